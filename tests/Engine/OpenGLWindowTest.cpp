/*
 * Draws through OpenGL into a real window and checks the pixels that come out, for shader files
 * that work, that are broken or that are absent. A test makes an OpenGL object, calls init, picks
 * a shader with setShader, draws one frame with drawPicture and reads it back before any buffer
 * swap. The window and its context are shared by the whole suite, while the data folder, the log
 * and the error checks are set afresh for each test. Broken shader files must still give the exact
 * picture.
 */
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <SDL.h>
#include <sstream>
#include <string>
#include <vector>
#include "Engine/Logger.h"
#include "Engine/OpenGL.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"

using namespace Orvane;

namespace
{

// The picture (base resolution) and a window twice its size plus black bands.
const int PictureWidth = 64, PictureHeight = 40;
// The numbers must fit together: 2 * 64 + 16 + 16 = 160 across and 2 * 40 + 10 + 10 = 100 down.
const int WindowWidth = 160, WindowHeight = 100;
const int Top = 10, Bottom = 10, Left = 16, Right = 16;

/// What the window shows at (x, y), counted from the top, for the picture drawn at twice its size.
Rgb expectedAt(int x, int y)
{
	if (x < Left || x >= WindowWidth - Right || y < Top || y >= WindowHeight - Bottom)
		return {0, 0, 0};
	// Whole-number division maps each 2 by 2 block to one picture pixel: (16, 10) and (17, 11)
	// both show pixel (0, 0).
	return paletteColour(pictureIndex((x - Left) / 2, (y - Top) / 2));
}

// Needs a video driver with OpenGL. The window is opened once, before the first test, and each
// test's OpenGL object works in that one context.
class OpenGLWindow : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(startVideo()) << SDL_GetError();
		// SDL reads these attributes when the window is made, so they must come before
		// SDL_SetVideoMode. Eight bits per colour let the read-back values be compared exactly.
		SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		ASSERT_NE(SDL_SetVideoMode(WindowWidth, WindowHeight, 32, SDL_OPENGL), nullptr) << SDL_GetError();
	}
	// No SDL_Quit: it unloads the GL library, and the leak checker could then no longer tell
	// the driver's own leftovers (which the suppressions name by library) from ours.

	void SetUp() override
	{
		oldDataFolder = Options::dataFolder;
		oldLogPath = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Options::dataFolder = data.path();
		Logger::logFilePath() = logs.path() + "orvane.log";
		Logger::logThreshold = LOG_INFO;
		// A static switch shared by all OpenGL objects, so it is reset both before and after a
		// test.
		OpenGL::checkErrors = false;
	}
	void TearDown() override
	{
		Options::dataFolder = oldDataFolder;
		Logger::logFilePath() = oldLogPath;
		Logger::logThreshold = oldThreshold;
		OpenGL::checkErrors = false;
	}

	std::string log() const { return logs.read("orvane.log"); }

	/// The display's flip: the 8-bit picture converted into the work surface, then one frame.
	void drawPicture(OpenGL &gl)
	{
		Surface picture(PictureWidth, PictureHeight);
		// All 256 entries are filled, so whatever index pictureIndex gives has a known colour.
		SDL_Color colours[256] = {};
		for (int i = 0; i < 256; ++i)
		{
			const Rgb c = paletteColour(i);
			colours[i] = {Uint8(c.r), Uint8(c.g), Uint8(c.b), 0};
		}
		picture.setPalette(colours);
		for (int y = 0; y < PictureHeight; ++y)
			for (int x = 0; x < PictureWidth; ++x)
				picture.setPixel(x, y, Uint8(pictureIndex(x, y)));
		// The surface exists only after init, so a test must call that first.
		ASSERT_NE(gl.surface, nullptr);
		// SDL looks up the palette during this blit and turns the 8-bit indexes into 32-bit
		// colours.
		ASSERT_EQ(SDL_BlitSurface(picture.getSurface(), nullptr, gl.surface->getSurface(), nullptr), 0);
		gl.refresh(gl.linear, PictureWidth, PictureHeight, WindowWidth, WindowHeight, Top, Bottom, Left, Right);
	}

	/// The frame just drawn, top row first (OpenGL counts rows from the bottom).
	std::vector<Rgb> readBack()
	{
		std::vector<unsigned char> bytes(WindowWidth * WindowHeight * 3);
		// The frame is still in the back buffer. After a swap its contents are undefined, so
		// reading must come first.
		glReadBuffer(GL_BACK);
		// Rows must follow each other without padding, as the index sum below assumes. At this
		// width a row has 480 bytes and would fit the default alignment of 4 too, but another
		// width might not.
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, WindowWidth, WindowHeight, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
		std::vector<Rgb> frame;
		// Walks the rows from last to first, which puts the top row at the front of the result.
		for (int y = WindowHeight - 1; y >= 0; --y)
			for (int x = 0; x < WindowWidth; ++x)
			{
				const unsigned char *p = &bytes[(y * WindowWidth + x) * 3];
				frame.push_back({p[0], p[1], p[2]});
			}
		return frame;
	}

	void expectPicture(const std::string &what)
	{
		const std::vector<Rgb> frame = readBack();
		// Counts every wrong pixel but describes only the first three, so a wholly wrong frame
		// does not flood the output.
		int wrong = 0;
		for (int y = 0; y < WindowHeight; ++y)
			for (int x = 0; x < WindowWidth; ++x)
				if (!(frame[y * WindowWidth + x] == expectedAt(x, y)) && wrong++ < 3)
					ADD_FAILURE() << what << ": at " << x << "," << y << " " << frame[y * WindowWidth + x]
								  << " instead of " << expectedAt(x, y);
		EXPECT_EQ(wrong, 0) << what;
	}

	TempDir data, logs;
	std::string oldDataFolder, oldLogPath;
	int oldThreshold = 0;
};

// Passes the position and texture coordinate through the fixed matrices, for tests that need a
// vertex shader that compiles.
const char *const PassVertex = "#version 110\n"
							   "void main()\n"
							   "{\n"
							   "\tgl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
							   "\tgl_TexCoord[0] = gl_MultiTexCoord0;\n"
							   "}\n";

/// A shader file in YAML with the given fragment and vertex texts (omitted when empty).
std::string shaderFile(const std::string &language, const std::string &fragment, const std::string &vertex = "",
	const std::string &linear = "")
{
	// Writes the text as a YAML literal block, which keeps its line breaks. GLSL needs them, as
	// #version must stand on a line of its own. The two added spaces mark the lines as part of the
	// block.
	auto block = [](const std::string &key, const std::string &text) {
		std::string out = key + ": |\n";
		std::istringstream lines(text);
		for (std::string line; std::getline(lines, line);)
			out += "  " + line + "\n";
		return out;
	};
	std::string yaml = "language: " + language + "\n";
	if (!linear.empty())
		yaml += "linear: " + linear + "\n";
	if (!fragment.empty())
		yaml += block("fragment", fragment);
	if (!vertex.empty())
		yaml += block("vertex", vertex);
	return yaml;
}

}

TEST_F(OpenGLWindow, DefaultShaderDrawsThePicture)
{
	// Uses the shipped data instead of the temporary folder, so that the real shader file is
	// tested.
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	OpenGL gl;
	gl.init(PictureWidth, PictureHeight);
	ASSERT_TRUE(gl.shaderSupport) << "llvmpipe offers GLSL";
	EXPECT_EQ(gl.width, unsigned(PictureWidth));
	EXPECT_EQ(gl.surface->getSurface()->format->BitsPerPixel, 32);
	// Set to the opposite of what is expected, so the false below can only have come from the
	// file.
	gl.linear = true;
	gl.setShader(PlatformFiles::findDataFile("Shaders/Orvane.OpenGL.shader"));
	EXPECT_TRUE(gl.usesShaders()) << log();
	EXPECT_FALSE(gl.linear) << "the file's linear replaces the option's";
	gl.setVSync();
	drawPicture(gl);
	expectPicture("default shader");
	SDL_GL_SwapBuffers();
}

TEST_F(OpenGLWindow, OurOtherShadersCompile)
{
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	OpenGL gl;
	gl.init(PictureWidth, PictureHeight);
	for (const char *name : {"Shaders/SharpBilinear.OpenGL.shader", "Shaders/Scanlines.OpenGL.shader"})
	{
		gl.setShader(PlatformFiles::findDataFile(name));
		EXPECT_TRUE(gl.usesShaders()) << name << "\n" << log();
		drawPicture(gl);
	}
	// One search at the end covers both shaders, because the log gathers the whole test's lines.
	EXPECT_EQ(log().find("WARN"), std::string::npos) << log();
}

TEST_F(OpenGLWindow, BrokenShaderFilesFallBack)
{
	// A shader that would work and paint everything white. In the last two cases only the file's
	// place can be the reason for refusing it, and wrongly accepting it would spoil the picture.
	const std::string valid = shaderFile("GLSL", "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n");
	const struct
	{
		const char *what;
		std::string name, contents;
	} cases[] = {
		{"missing file", "Shaders/Missing.OpenGL.shader", ""},
		{"not YAML", "Shaders/Unclosed.OpenGL.shader", "language: [GLSL\nlinear: true\n"},
		{"not a map", "Shaders/List.OpenGL.shader", "- GLSL\n"},
		{"no language", "Shaders/Silent.OpenGL.shader", "linear: true\nfragment: x\n"},
		{"does not compile", "Shaders/Typo.OpenGL.shader", shaderFile("GLSL", "#version 110\nvoid main() { nonsense }\n")},
		{"does not link", "Shaders/NoMain.OpenGL.shader", shaderFile("GLSL", "#version 110\nvoid helper() {}\n")},
		{"vertex does not compile", "Shaders/BadVertex.OpenGL.shader",
			shaderFile("GLSL", "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n", "void main() { x }\n")},
		{"outside Shaders/", "Elsewhere.OpenGL.shader", valid},
		{"climbing out of Shaders/", "Shaders/../Elsewhere.OpenGL.shader", valid},
	};
	data.write("Elsewhere.OpenGL.shader", valid);
	for (const auto &c : cases)
	{
		// An empty text means the file is left out on purpose. The path with ".." is not written
		// either, as it leads to the file written before the loop.
		if (!c.contents.empty() && c.name.find("..") == std::string::npos)
			data.write(c.name, c.contents);
		OpenGL gl;
		gl.init(PictureWidth, PictureHeight);
		// Nearest filtering is needed for the exact comparison, since linear filtering would blend
		// neighbouring pixels.
		gl.linear = false;
		const std::string path = data.path() + c.name;
		gl.setShader(path);
		EXPECT_FALSE(gl.usesShaders()) << c.what;
		// The log is not cleared between cases. The search still proves something because each
		// case has a different path.
		EXPECT_NE(log().find(path), std::string::npos) << c.what << ": the warning names the file\n" << log();
		drawPicture(gl);
		expectPicture(c.what);
	}
}

TEST_F(OpenGLWindow, ShaderFileKeys)
{
	// Turns the sizes into a colour: a size divided by 255 comes back from the 8-bit buffer as the
	// same number.
	const std::string sizes = "#version 110\n"
							  "uniform vec2 rubyInputSize;\n"
							  "uniform vec2 rubyOutputSize;\n"
							  "uniform vec2 rubyTextureSize;\n"
							  "void main()\n"
							  "{\n"
							  "\tgl_FragColor = vec4(rubyInputSize.x / 255.0, rubyOutputSize.y / 255.0,\n"
							  "\t\trubyTextureSize.y / 255.0, 1.0);\n"
							  "}\n";
	OpenGL gl;
	gl.init(PictureWidth, PictureHeight);

	// Only a fragment shader: it is used, with the three sizes set.
	gl.setShader(data.write("Shaders/Sizes.OpenGL.shader", shaderFile("GLSL", sizes)));
	ASSERT_TRUE(gl.usesShaders()) << log();
	EXPECT_FALSE(gl.linear) << "no linear key means nearest";
	drawPicture(gl);
	const std::vector<Rgb> frame = readBack();
	// The middle of the window shows red 64 from the input width, green 100 from the output height
	// and blue 40 from the texture height.
	EXPECT_EQ(frame[50 * WindowWidth + 80], (Rgb{PictureWidth, WindowHeight, PictureHeight}));
	// Row 5 lies within the top band of 10 rows, which the shader must not paint.
	EXPECT_EQ(frame[5 * WindowWidth + 80], (Rgb{0, 0, 0})) << "the bands stay black";

	// Another language compiles nothing, but linear still comes from the file.
	gl.linear = false;
	// The language name is matched with its case, so "glsl" is not GLSL. That is no error, and the
	// check at the end finds no warning.
	gl.setShader(data.write("Shaders/Lower.OpenGL.shader", shaderFile("glsl", sizes, PassVertex, "true")));
	EXPECT_FALSE(gl.usesShaders());
	EXPECT_TRUE(gl.linear);

	// No file: the option's filtering stays.
	gl.setShader("");
	EXPECT_FALSE(gl.usesShaders());
	// Still true from the file before: an empty path leaves the filtering as it stands.
	EXPECT_TRUE(gl.linear);
	gl.linear = false;
	drawPicture(gl);
	expectPicture("empty path");
	EXPECT_EQ(log().find("WARN"), std::string::npos) << log();
}

TEST_F(OpenGLWindow, ResetReplacesProgramAndShaders)
{
	using IsProgram = GLboolean(APIENTRY *)(GLuint);
	// OpenGL functions beyond the oldest ones have to be fetched at run time, and this works only
	// with a current context.
	auto isProgram = reinterpret_cast<IsProgram>(SDL_GL_GetProcAddress("glIsProgram"));
	ASSERT_NE(isProgram, nullptr);
	const std::string magenta = data.write("Shaders/Magenta.OpenGL.shader",
		shaderFile("GLSL", "#version 110\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n", PassVertex));
	OpenGL gl;
	gl.init(PictureWidth, PictureHeight);
	gl.setShader(magenta);
	// The number is kept so that the driver can be asked about the program after init has dropped
	// it.
	const GLuint first = gl.program;
	ASSERT_TRUE(isProgram(first));
	gl.init(PictureWidth / 2, PictureHeight / 2);
	EXPECT_FALSE(isProgram(first)) << "the old program is deleted";
	EXPECT_EQ(gl.width, unsigned(PictureWidth / 2));
	EXPECT_FALSE(gl.usesShaders());
	gl.setShader(magenta);
	ASSERT_TRUE(gl.usesShaders());
	// Called directly because drawPicture assumes the full picture size. With bands of 0 the
	// shader covers the whole window.
	gl.refresh(false, gl.width, gl.height, WindowWidth, WindowHeight, 0, 0, 0, 0);
	EXPECT_EQ(readBack()[WindowWidth * 50 + 20], (Rgb{255, 0, 255}));
}

TEST_F(OpenGLWindow, ErrorsAreLoggedOncePerPlace)
{
	// The caller owns this flag, one for each place in the code that checks. Once set, it silences
	// that place.
	bool complained = false;
	// An invalid capability, used to put GL_INVALID_ENUM into the error state.
	glEnable(0xFFFF);
	OpenGL::checkErrorsAt("here", 7, complained);
	EXPECT_FALSE(complained) << "checks off: nothing is read";
	// The error is still waiting, so the check did not read it. Reading it here also clears it for
	// the next part.
	EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));

	OpenGL::checkErrors = true;
	glEnable(0xFFFF);
	OpenGL::checkErrorsAt("here", 7, complained);
	glEnable(0xFFFF);
	OpenGL::checkErrorsAt("here", 7, complained);
	EXPECT_TRUE(complained);
	const std::string text = log();
	const std::string line = "here:7: glGetError() complaint: GL_INVALID_ENUM";
	ASSERT_NE(text.find(line), std::string::npos) << text;
	EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "one burst per place: " << text;
	// Clears the second error in case the silenced check left it waiting.
	glGetError();

	// A frame drops errors left pending before it.
	OpenGL gl;
	gl.init(PictureWidth, PictureHeight);
	glEnable(0xFFFF);
	drawPicture(gl);
	// The search starts at the length of the earlier log, so it sees only what was added since.
	// Checks are still on, so the error raised before the frame would be logged if it were not
	// dropped.
	EXPECT_EQ(log().find("GL_INVALID_ENUM", text.size()), std::string::npos) << log();
}

// Needs no window, as it only turns codes into names. 0x506 stands just past the known codes and
// gets the fallback text.
TEST(OpenGL, ErrorNames)
{
	const struct
	{
		GLenum code;
		const char *name;
	} cases[] = {
		{0, "No error! How did you even reach this code?"},
		{0x500, "GL_INVALID_ENUM"},
		{0x501, "GL_INVALID_VALUE"},
		{0x502, "GL_INVALID_OPERATION"},
		{0x503, "GL_STACK_OVERFLOW"},
		{0x504, "GL_STACK_UNDERFLOW"},
		{0x505, "GL_OUT_OF_MEMORY"},
		{0x506, "Unknown error code!"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(OpenGL::glErrorString(c.code), c.name);
}
