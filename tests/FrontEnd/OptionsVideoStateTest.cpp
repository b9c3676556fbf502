/*
 * Tests the video options: picking a resolution from a mode list, typing a size, choosing a filter
 * and switching to full screen. Sizes and filters are written to the pending options, while the
 * full screen choice shows in Options at once and relies on Cancel to undo it.
 */
#include <gtest/gtest.h>
#include "FrontEnd/OptionsVideoState.h"
#include "OptionsFixture.h"
#include "Widgets/ComboBox.h"
#include "Widgets/TextEdit.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

namespace
{

// Ordered from largest to smallest, so a higher index means a smaller mode.
const std::vector<SDL_Rect> MODES = {{0, 0, 1920, 1080}, {0, 0, 1280, 720}, {0, 0, 640, 480}};

}

TEST_F(OptionsScreens, ResolutionArrowsStepThroughTheModesAndWrap)
{
	Options::displayWidth = 1024;
	Options::displayHeight = 768;
	OptionsVideoState screen(ScreenOrigin::MainMenu);
	screen.setModes(MODES);
	// 1024x768 is not in the list. 1280x720 is too wide for it, so the choice falls to 640x480 at
	// index 2.
	EXPECT_EQ(screen.getModeIndex(), 2);
	screen.onResolutionUp(nullptr);
	EXPECT_EQ(Options::pendingDisplayWidth, 1280);
	EXPECT_EQ(screen.getWidthEdit()->getText(), L"1280");
	// Up moved from index 2 to 1. The first Down returns to 2 and the second wraps to 0, the
	// 1920x1080 mode.
	screen.onResolutionDown(nullptr);
	screen.onResolutionDown(nullptr);
	EXPECT_EQ(Options::pendingDisplayWidth, 1920);
	EXPECT_EQ(Options::pendingDisplayHeight, 1080);
}

TEST_F(OptionsScreens, TypedSizesPickTheNearestModeBelowAndAnEmptyEditGivesZero)
{
	EXPECT_EQ(OptionsVideoState::findMode(MODES, 800, 600), 2);
	EXPECT_EQ(OptionsVideoState::findMode(MODES, 1280, 720), 1);
	// No mode fits within 100x100, which gives -1 rather than the smallest mode.
	EXPECT_EQ(OptionsVideoState::findMode(MODES, 100, 100), -1);
	OptionsVideoState screen(ScreenOrigin::MainMenu);
	screen.getWidthEdit()->setText(L"");
	screen.onWidthEdited(nullptr);
	EXPECT_EQ(Options::pendingDisplayWidth, 0);
}

TEST_F(OptionsScreens, ShaderFilesGetRowsAndAMissingFolderGivesNone)
{
	std::vector<std::string> paths;
	std::vector<std::wstring> rows;
	OptionsVideoState::listShaders(paths, rows);
	EXPECT_TRUE(paths.empty());

	dir.write("Shaders/Soft.OpenGL.shader", "");
	dir.write("Shaders/readme.txt", "");
	OptionsVideoState screen(ScreenOrigin::MainMenu);
	// Three built-in rows come first, so the single shader file is entry 3. The text file gets no
	// row.
	ASSERT_EQ(screen.getFilterPaths().size(), 4u);
	EXPECT_EQ(screen.getFilterPaths()[3], "Shaders/Soft.OpenGL.shader");
	screen.getFilterBox()->setSelected(3);
	screen.onFilterChange(nullptr);
	EXPECT_TRUE(Options::pendingUseOpenGL);
	// Picking a shader must also switch the scale filter off.
	EXPECT_FALSE(Options::pendingUseScaleFilter);
	EXPECT_EQ(Options::pendingUseOpenGLShader, "Shaders/Soft.OpenGL.shader");
}

TEST_F(OptionsScreens, AFullScreenChoiceIsUndoneByCancel)
{
	OptionsVideoState *screen = open(new OptionsVideoState(ScreenOrigin::MainMenu));
	screen->getDisplayModeBox()->setSelected(1);
	screen->onDisplayModeChange(nullptr);
	EXPECT_TRUE(Options::fullscreen);
	screen->onCancel(nullptr);
	EXPECT_FALSE(Options::fullscreen);
}
