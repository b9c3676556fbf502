#pragma once
#include <memory>
#include <string>
#include <GL/gl.h>

namespace Orvane
{

class Surface;

/// The OpenGL output: the finished picture, converted to 32-bit pixels in a work surface,
/// is uploaded every frame into one texture and drawn as one quad inside the black bands,
/// optionally through a GLSL program from a shader file. The display owns one and calls it
/// with its OpenGL context current.
class OpenGL
{
public:
	OpenGL();
	~OpenGL();
	OpenGL(const OpenGL &) = delete;
	OpenGL &operator=(const OpenGL &) = delete;

	/// Sets the fixed GL state, looks up the shader and swap-interval entry points, creates a
	/// fresh program when shaders are supported (deleting the one of an earlier reset), then
	/// resize(width, height).
	void init(int width, int height);
	/// Creates the texture if there is none and a new work surface of width by height.
	void resize(int width, int height);
	/// Replaces the shaders by those of a shader file (YAML) below the data folder's "Shaders/"
	/// and links the program. A file that cannot be used, or GLSL that does not compile or link,
	/// logs a warning and leaves the fixed-function quad; it never throws.
	void setShader(const std::string &path);
	void setFragmentShader(const char *source);
	void setVertexShader(const char *source);
	/// Swap interval 1 or 0 from the option vSyncForOpenGL, where the driver offers swap control.
	void setVSync();
	/// Clears the frame to opaque black.
	void clear();
	/// Draws one frame from the work surface; does not swap buffers.
	void refresh(bool smooth, unsigned inputWidth, unsigned inputHeight, unsigned outputWidth,
		unsigned outputHeight, unsigned topBand, unsigned bottomBand, unsigned leftBand, unsigned rightBand);

	/// True while a compiled and linked program is drawn with.
	bool usesShaders() const;

	static std::string glErrorString(GLenum code);
	/// Logs pending GL errors at one place, once per place and run, while checkErrors is on.
	static void checkErrorsAt(const char *file, int line, bool &complained);

	/// The display copies the option checkOpenGLErrors here at every reset.
	static bool checkErrors;

	GLuint texture;
	GLuint program;
	GLuint fragmentShader;
	/// Texture filtering: linear when true, nearest otherwise.
	bool linear;
	GLuint vertexShader;
	bool shaderSupport;
	/// The work surface's pixels, 0x00RRGGBB words.
	void *buffer;
	/// 32 bits per pixel, the texture's size; none before init.
	std::unique_ptr<Surface> surface;
	unsigned width, height;
	GLenum pixelType;
	int bpp;

private:
	/// Compiles one shader and attaches it; false (with a warning naming file) when it fails.
	bool compileShader(GLenum kind, const char *source, GLuint &shader, const std::string &file);
	void deleteShaders();
	/// True when a resolved path lies in the "Shaders/" folder of the data folder.
	static bool insideShaderFolder(const std::string &file);
};

}

/// One error-check place: its own complained-once flag, the file and line of the check.
#define ORVANE_GL_CHECK() \
	do \
	{ \
		static bool orvaneGlComplained = false; \
		::Orvane::OpenGL::checkErrorsAt(__FILE__, __LINE__, orvaneGlComplained); \
	} while (0)
