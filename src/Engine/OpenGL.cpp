/*
 * Turns the pixels of a work surface into a textured quad on the window, with or without a GLSL
 * program. init comes first: it fills the file-wide table gl with driver entry points, decides
 * whether shaders can be used and, through resize, makes the texture and the surface. setShader
 * may then attach and link shaders, and refresh uploads and draws each frame. resize leaves the
 * texture bound, and refresh relies on that binding. A shader name of 0 means none; with both at 0
 * the fixed-function path draws.
 */
#include "OpenGL.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <GL/glext.h>
#include <SDL.h>
#include <yaml-cpp/yaml.h>
#include "Logger.h"
#include "Options.h"
#include "Surface.h"

namespace Orvane
{

bool OpenGL::checkErrors = false;

namespace
{

// A lost context can report errors for ever: every drain stops after this many.
const int MaxErrorsDrained = 64;

// The window system's swap control, called through our own types so that no window-system
// header is needed: the display and the drawable are opaque here.
using GetCurrentDisplayFn = void *(*)();
using GetCurrentDrawableFn = unsigned long (*)();
using GetCurrentContextFn = void *(*)();
using QueryContextFn = int (*)(void *, void *, int, int *);
using QueryExtensionsStringFn = const char *(*)(void *, int);
using GlxSwapIntervalFn = void (*)(void *, unsigned long, int);
using WglSwapIntervalFn = int(APIENTRY *)(int);

// The attribute setVSync asks glXQueryContext for; the answer is the screen number whose extension
// list is then read.
const int GlxScreen = 0x800C;

/// The entry points looked up at every reset; null where the driver lacks one.
struct EntryPoints
{
	PFNGLCREATEPROGRAMPROC createProgram;
	PFNGLUSEPROGRAMPROC useProgram;
	PFNGLCREATESHADERPROC createShader;
	PFNGLDELETESHADERPROC deleteShader;
	PFNGLSHADERSOURCEPROC shaderSource;
	PFNGLCOMPILESHADERPROC compileShader;
	PFNGLATTACHSHADERPROC attachShader;
	PFNGLDETACHSHADERPROC detachShader;
	PFNGLLINKPROGRAMPROC linkProgram;
	PFNGLGETUNIFORMLOCATIONPROC getUniformLocation;
	PFNGLUNIFORM1IPROC uniform1i;
	PFNGLUNIFORM2FVPROC uniform2fv;
	PFNGLUNIFORM4FVPROC uniform4fv;
	// Needed to delete a program at a reset and to read compile and link results.
	PFNGLDELETEPROGRAMPROC deleteProgram;
	PFNGLGETSHADERIVPROC getShaderiv;
	PFNGLGETSHADERINFOLOGPROC getShaderInfoLog;
	PFNGLGETPROGRAMIVPROC getProgramiv;
	PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog;

	// Used only by setVSync: the GLX entries serve its first branch, the WGL one its second. They
	// have no part in the shaderSupport test.
	GetCurrentDisplayFn glXGetCurrentDisplay;
	GetCurrentDrawableFn glXGetCurrentDrawable;
	GlxSwapIntervalFn glXSwapIntervalEXT;
	GetCurrentContextFn glXGetCurrentContext;
	QueryContextFn glXQueryContext;
	QueryExtensionsStringFn glXQueryExtensionsString;
	WglSwapIntervalFn wglSwapIntervalEXT;
};

// Shared by all OpenGL objects and refilled by each init. It starts out all null, so setVSync does
// nothing before the first init.
EntryPoints gl = {};

// The field's own type drives the cast, so a name must be paired with the field of the matching
// signature; the compiler cannot check that.
template <typename T>
void fetch(T &entry, const char *name)
{
	entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

/// Whole names in a space-separated extension list.
bool hasExtension(const char *list, const char *name)
{
	if (list == nullptr)
		return false;
	const size_t length = std::strlen(name);
	for (const char *p = list; (p = std::strstr(p, name)) != nullptr; p += length)
	{
		// A plain substring match is not enough: "GLX_EXT_swap_control" is also the start of
		// "GLX_EXT_swap_control_tear", where the next character is '_' and the search goes on. The
		// test for the list's start comes first so that p[-1] is never read before it.
		const bool starts = p == list || p[-1] == ' ';
		const bool ends = p[length] == ' ' || p[length] == '\0';
		if (starts && ends)
			return true;
	}
	return false;
}

/// The context's version; the lookup alone proves nothing, as some drivers return an
/// address for any name.
bool versionAtLeast(int major, int minor)
{
	const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
	if (version == nullptr)
		return false;
	// "4.6.0" is read as 4 and 6. Text that does not begin with a number is read as 0 and so fails
	// any check for version 2.0.
	char *end = nullptr;
	const long have = std::strtol(version, &end, 10);
	const long haveMinor = (end != nullptr && *end == '.') ? std::strtol(end + 1, nullptr, 10) : 0;
	return have > major || (have == major && haveMinor >= minor);
}

// Empties the GL error flags so that later checks report only errors raised after this point. The
// work is all in the loop condition.
void drainErrors()
{
	for (int i = 0; i < MaxErrorsDrained && glGetError() != GL_NO_ERROR; ++i)
	{
	}
}

std::string lowered(std::string text)
{
	// The character is taken as unsigned because std::tolower is undefined for negative values,
	// which a plain char can hold for non-ASCII bytes.
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
	return text;
}

/// The canonical form of an existing path; empty when it does not resolve.
std::string resolved(const std::string &path)
{
	// With a null second argument realpath allocates the result, which is why it is copied and
	// freed here. Links and ".." are resolved, so two results can be compared as text.
	char *real = realpath(path.c_str(), nullptr);
	if (real == nullptr)
		return "";
	std::string result = real;
	std::free(real);
	return result;
}

std::string parentOf(const std::string &path)
{
	const size_t slash = path.find_last_of('/');
	// "/a/b" gives "/a". For "/a" the slash is at 0 and the parent is the root itself; cutting
	// there would give an empty string instead.
	return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
	const size_t slash = path.find_last_of('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

}

// With GL_BGRA, the pixel type reads each pixel as one 32-bit word with blue in its lowest byte,
// whatever the machine's byte order. It has to agree with bpp, which sets the depth of the work
// surface.
OpenGL::OpenGL()
	: texture(0), program(0), fragmentShader(0), linear(false), vertexShader(0), shaderSupport(false),
	  buffer(nullptr), width(0), height(0), pixelType(GL_UNSIGNED_INT_8_8_8_8_REV), bpp(32)
{
}

// Needs the context current when a texture exists. buffer only points into the surface's pixels,
// so it is cleared and not freed; the surface releases them.
OpenGL::~OpenGL()
{
	if (texture != 0)
	{
		glDeleteTextures(1, &texture);
		texture = 0;
	}
	if (buffer != nullptr)
	{
		buffer = nullptr;
		width = height = 0;
	}
	surface.reset();
}

void OpenGL::init(int w, int h)
{
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_POLYGON_SMOOTH);
	glDisable(GL_STENCIL_TEST);
	glEnable(GL_DITHER);
	glEnable(GL_TEXTURE_2D);

	fetch(gl.createProgram, "glCreateProgram");
	fetch(gl.useProgram, "glUseProgram");
	fetch(gl.createShader, "glCreateShader");
	fetch(gl.deleteShader, "glDeleteShader");
	fetch(gl.shaderSource, "glShaderSource");
	fetch(gl.compileShader, "glCompileShader");
	fetch(gl.attachShader, "glAttachShader");
	fetch(gl.detachShader, "glDetachShader");
	fetch(gl.linkProgram, "glLinkProgram");
	fetch(gl.getUniformLocation, "glGetUniformLocation");
	fetch(gl.uniform1i, "glUniform1i");
	fetch(gl.uniform2fv, "glUniform2fv");
	fetch(gl.uniform4fv, "glUniform4fv");
	fetch(gl.deleteProgram, "glDeleteProgram");
	fetch(gl.getShaderiv, "glGetShaderiv");
	fetch(gl.getShaderInfoLog, "glGetShaderInfoLog");
	fetch(gl.getProgramiv, "glGetProgramiv");
	fetch(gl.getProgramInfoLog, "glGetProgramInfoLog");
	fetch(gl.glXGetCurrentDisplay, "glXGetCurrentDisplay");
	fetch(gl.glXGetCurrentDrawable, "glXGetCurrentDrawable");
	fetch(gl.glXSwapIntervalEXT, "glXSwapIntervalEXT");
	fetch(gl.glXGetCurrentContext, "glXGetCurrentContext");
	fetch(gl.glXQueryContext, "glXQueryContext");
	fetch(gl.glXQueryExtensionsString, "glXQueryExtensionsString");
	fetch(gl.wglSwapIntervalEXT, "wglSwapIntervalEXT");

	// The program and shaders of the previous reset go; their names may belong to a context
	// that no longer exists, so the errors that deleting them raises are dropped.
	if (shaderSupport && gl.deleteProgram != nullptr)
	{
		// shaderSupport still holds the answer of the previous init here, so a first call skips
		// this block. The shaders go before the program because detaching them needs its name.
		deleteShaders();
		if (program != 0)
			gl.deleteProgram(program);
		drainErrors();
	}
	program = fragmentShader = vertexShader = 0;

	// All or nothing: with one entry missing no program is made, and setShader returns at once.
	// The other shader code can therefore call these pointers without testing each one.
	shaderSupport = versionAtLeast(2, 0) && gl.createProgram && gl.useProgram && gl.createShader &&
		gl.deleteShader && gl.shaderSource && gl.compileShader && gl.attachShader && gl.detachShader &&
		gl.linkProgram && gl.getUniformLocation && gl.uniform1i && gl.uniform2fv && gl.uniform4fv &&
		gl.deleteProgram && gl.getShaderiv && gl.getShaderInfoLog && gl.getProgramiv && gl.getProgramInfoLog;
	if (shaderSupport)
		program = gl.createProgram();

	resize(w, h);
}

void OpenGL::resize(int w, int h)
{
	if (texture == 0)
	{
		glGenTextures(1, &texture);
		ORVANE_GL_CHECK();
	}
	width = unsigned(w);
	height = unsigned(h);
	// The old surface goes before the new one is built, and buffer is cleared with it. If building
	// the new one throws, no pointer to freed pixels remains and refresh returns early.
	surface.reset();
	buffer = nullptr;
	surface = std::make_unique<Surface>(w, h, 0, 0, bpp);
	buffer = surface->getSurface()->pixels;

	// The texture stays bound after this; refresh never binds it again, so other code that binds a
	// different one must restore it.
	glBindTexture(GL_TEXTURE_2D, texture);
	ORVANE_GL_CHECK();
	glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
	ORVANE_GL_CHECK();
	// Allocates the texture's storage at the surface's size. The partial upload in refresh covers
	// the same width and height and needs this storage to exist.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, w, h, 0, GL_BGRA, pixelType, buffer);
	ORVANE_GL_CHECK();
}

// Detaches each shader first, since GL keeps a deleted shader alive while it is attached to a
// program. Setting the names to 0 makes usesShaders false and a second call harmless; the program
// itself stays for the next link.
void OpenGL::deleteShaders()
{
	for (GLuint *shader : {&fragmentShader, &vertexShader})
	{
		if (*shader != 0)
		{
			gl.detachShader(program, *shader);
			gl.deleteShader(*shader);
			*shader = 0;
		}
	}
}

// Expects a path from resolved. With the data folder at "/data", "/data/Shaders/a.yaml" passes,
// but "/data/Shaders/sub/a.yaml" does not, because the file must lie directly in the folder. Only
// the folder's own name is compared without regard to case. An empty data folder setting stands
// for the working directory.
bool OpenGL::insideShaderFolder(const std::string &file)
{
	const std::string root = resolved(Options::dataFolder.empty() ? "." : Options::dataFolder);
	if (root.empty())
		return false;
	const std::string folder = parentOf(file);
	return parentOf(folder) == root && lowered(nameOf(folder)) == "shaders";
}

void OpenGL::setShader(const std::string &path)
{
	if (!shaderSupport)
		return;
	// The old shaders go before the new file is looked at, so a refused file or an empty path ends
	// with no shader and not with the previous one.
	deleteShaders();
	if (!path.empty())
	{
		// Any fault of the file leaves the fixed-function quad: the choice is saved in the
		// options, so ending the program here would end it at every start.
		const std::string file = resolved(path);
		if (file.empty())
			Log(LOG_WARNING) << path << ": not found; drawing without a shader";
		else if (!insideShaderFolder(file))
			Log(LOG_WARNING) << path << ": not a file of the data folder's Shaders/; drawing without a shader";
		else
		{
			try
			{
				const YAML::Node doc = YAML::LoadFile(file);
				const YAML::Node language = doc.IsMap() ? doc["language"] : YAML::Node();
				// The test for a missing key comes first because yaml-cpp throws when an absent
				// node is asked for its type.
				if (!language || !language.IsScalar())
					Log(LOG_WARNING) << path << ": no language; drawing without a shader";
				else
				{
					linear = doc["linear"].as<bool>(false);
					const std::string fragment = doc["fragment"].as<std::string>("");
					const std::string vertex = doc["vertex"].as<std::string>("");
					if (language.Scalar() == "GLSL")
					{
						// Either part may be absent, but a part that is present must compile. If
						// the fragment shader compiles and the vertex shader does not, both are
						// dropped, so half a file is never drawn with.
						bool compiled = true;
						if (!fragment.empty())
							compiled = compileShader(GL_FRAGMENT_SHADER, fragment.c_str(), fragmentShader, path);
						if (compiled && !vertex.empty())
							compiled = compileShader(GL_VERTEX_SHADER, vertex.c_str(), vertexShader, path);
						if (!compiled)
							deleteShaders();
					}
				}
			}
			catch (const YAML::Exception &e)
			{
				Log(LOG_WARNING) << path << ": " << e.what() << "; drawing without a shader";
			}
		}
	}
	// Linking also runs when no shader is attached, which takes the removed ones out of the
	// program's linked state. A failure is reported only if there are shaders to blame.
	gl.linkProgram(program);
	GLint linked = GL_FALSE;
	gl.getProgramiv(program, GL_LINK_STATUS, &linked);
	if (linked != GL_TRUE && (fragmentShader != 0 || vertexShader != 0))
	{
		GLint length = 0;
		gl.getProgramiv(program, GL_INFO_LOG_LENGTH, &length);
		// At least one zero byte is kept, so text.data() is a valid empty string even when the
		// driver reports a log length of 0.
		std::vector<char> text(size_t(std::max(length, 1)), '\0');
		gl.getProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
		Log(LOG_WARNING) << path << ": the shaders do not link; drawing without a shader: " << text.data();
		deleteShaders();
	}
}

// The new name is stored and attached before the compile status is read, so after a failure the
// shader is still on the program. The caller must then run deleteShaders, as setShader does.
bool OpenGL::compileShader(GLenum kind, const char *source, GLuint &shader, const std::string &file)
{
	shader = gl.createShader(kind);
	// The null length array means the source is zero-terminated. GL copies the text, so the
	// caller's string may go away afterwards.
	gl.shaderSource(shader, 1, &source, nullptr);
	gl.compileShader(shader);
	gl.attachShader(program, shader);
	GLint compiled = GL_FALSE;
	gl.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
	if (compiled == GL_TRUE)
		return true;
	GLint length = 0;
	gl.getShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
	std::vector<char> text(size_t(std::max(length, 1)), '\0');
	gl.getShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
	Log(LOG_WARNING) << file << ": the " << (kind == GL_FRAGMENT_SHADER ? "fragment" : "vertex")
					 << " shader does not compile; drawing without a shader: " << text.data();
	return false;
}

void OpenGL::setFragmentShader(const char *source)
{
	compileShader(GL_FRAGMENT_SHADER, source, fragmentShader, "fragment shader");
}

void OpenGL::setVertexShader(const char *source)
{
	compileShader(GL_VERTEX_SHADER, source, vertexShader, "vertex shader");
}

bool OpenGL::usesShaders() const
{
	// No link status is read here: setShader sets both names to 0 when compiling or linking fails,
	// and this test depends on that.
	return shaderSupport && (fragmentShader != 0 || vertexShader != 0);
}

void OpenGL::setVSync()
{
	const int interval = Options::vSyncForOpenGL ? 1 : 0;
	if (gl.glXGetCurrentDisplay && gl.glXGetCurrentDrawable && gl.glXSwapIntervalEXT)
	{
		void *display = gl.glXGetCurrentDisplay();
		const unsigned long drawable = gl.glXGetCurrentDrawable();
		// Without a current display and drawable there is nothing to set the interval on, and
		// without the extension list support cannot be confirmed.
		if (display == nullptr || drawable == 0 || !gl.glXQueryExtensionsString)
			return;
		// Screen 0 is kept when the context cannot be asked for its own.
		int screen = 0;
		if (gl.glXGetCurrentContext && gl.glXQueryContext)
			gl.glXQueryContext(display, gl.glXGetCurrentContext(), GlxScreen, &screen);
		// The lookup finds the name even where the server lacks the extension.
		if (hasExtension(gl.glXQueryExtensionsString(display, screen), "GLX_EXT_swap_control"))
			gl.glXSwapIntervalEXT(display, drawable, interval);
	}
	else if (gl.wglSwapIntervalEXT &&
		hasExtension(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), "WGL_EXT_swap_control"))
		gl.wglSwapIntervalEXT(interval);
}

void OpenGL::clear()
{
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	glFlush();
	ORVANE_GL_CHECK();
}

void OpenGL::refresh(bool smooth, unsigned inputWidth, unsigned inputHeight, unsigned outputWidth,
	unsigned outputHeight, unsigned topBand, unsigned bottomBand, unsigned leftBand, unsigned rightBand)
{
	if (!surface)
		return;
	// Errors left by other code are dropped first, so the checks below speak only of this frame.
	drainErrors();
	// The whole window is cleared, and the quad then covers just the inner area; what remains
	// black is the bands.
	clear();
	if (usesShaders())
	{
		// The program has to be in use before the uniforms are set, because glUniform2fv acts on
		// the current program. A shader that lacks one of the names yields location -1, which GL
		// ignores.
		gl.useProgram(program);
		const struct
		{
			const char *name;
			unsigned x, y;
		} uniforms[] = {
			{"rubyInputSize", inputWidth, inputHeight},
			{"rubyOutputSize", outputWidth, outputHeight},
			{"rubyTextureSize", width, height},
		};
		for (const auto &u : uniforms)
		{
			const GLfloat values[2] = {GLfloat(u.x), GLfloat(u.y)};
			gl.uniform2fv(gl.getUniformLocation(program, u.name), 1, values);
		}
	}
	ORVANE_GL_CHECK();

	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
	// Only level 0 is ever uploaded. The default minifying filter expects mipmaps and would leave
	// the texture incomplete, so a plain filter must be set.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
	ORVANE_GL_CHECK();

	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// One unit is one window pixel, with the origin at the bottom left and y growing upwards.
	glOrtho(0, outputWidth, 0, outputHeight, -1.0, 1.0);
	glViewport(0, 0, GLsizei(outputWidth), GLsizei(outputHeight));
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	ORVANE_GL_CHECK();

	// GL counts the row length in pixels while the pitch is in bytes: 2560 bytes at 4 bytes a
	// pixel give 640. Any padding at the end of a row is thereby skipped.
	glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->getSurface()->pitch / surface->getSurface()->format->BytesPerPixel);
	ORVANE_GL_CHECK();

	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_BGRA, pixelType, buffer);

	// The picture may fill only part of the texture: an input 320 wide in a texture 512 wide gives
	// s = 0.625.
	const GLfloat s = GLfloat(inputWidth) / GLfloat(width), t = GLfloat(inputHeight) / GLfloat(height);
	const GLint left = GLint(leftBand), right = GLint(outputWidth) - GLint(rightBand);
	// The bands are measured from the window's edges, so the top one is taken off the height: a
	// height of 480 with bands of 40 puts top at 440 and bottom at 40. The casts come before the
	// subtraction so that it is done on signed values.
	const GLint top = GLint(outputHeight) - GLint(topBand), bottom = GLint(bottomBand);
	// The buffer's first row is the top of the picture: texture row 0 goes to the window's top.
	glBegin(GL_TRIANGLE_STRIP);
	glTexCoord2f(0, 0);
	glVertex3i(left, top, 0);
	glTexCoord2f(s, 0);
	glVertex3i(right, top, 0);
	glTexCoord2f(0, t);
	glVertex3i(left, bottom, 0);
	glTexCoord2f(s, t);
	glVertex3i(right, bottom, 0);
	glEnd();
	ORVANE_GL_CHECK();

	glFlush();
	ORVANE_GL_CHECK();

	// Back to fixed-function drawing, so the program does not affect what is drawn next. The entry
	// point is known to exist only when shaderSupport is true.
	if (shaderSupport)
		gl.useProgram(0);
}

std::string OpenGL::glErrorString(GLenum code)
{
	switch (code)
	{
	case GL_NO_ERROR:
		return "No error! How did you even reach this code?";
	case GL_INVALID_ENUM:
		return "GL_INVALID_ENUM";
	case GL_INVALID_VALUE:
		return "GL_INVALID_VALUE";
	case GL_INVALID_OPERATION:
		return "GL_INVALID_OPERATION";
	case GL_STACK_OVERFLOW:
		return "GL_STACK_OVERFLOW";
	case GL_STACK_UNDERFLOW:
		return "GL_STACK_UNDERFLOW";
	case GL_OUT_OF_MEMORY:
		return "GL_OUT_OF_MEMORY";
	default:
		return "Unknown error code!";
	}
}

void OpenGL::checkErrorsAt(const char *file, int line, bool &complained)
{
	// A place that has already complained, or a run with checks off, leaves the error flags
	// unread, so a later place may report an error raised before it.
	if (!checkErrors || complained)
		return;
	GLenum error = glGetError();
	if (error == GL_NO_ERROR)
		return;
	// The flag is set before the loop, so this place logs one batch of at most MaxErrorsDrained
	// lines. The loop ends at GL_NO_ERROR, so that value is never passed to glErrorString here.
	complained = true;
	for (int i = 0; i < MaxErrorsDrained && error != GL_NO_ERROR; ++i, error = glGetError())
		Log(LOG_WARNING) << file << ":" << line << ": glGetError() complaint: " << glErrorString(error);
}

}
