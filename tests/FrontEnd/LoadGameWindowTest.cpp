#include "SaveScreensFixture.h"
#include "FrontEnd/LoadGameState.h"
#include "Support/WindowProbe.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The load screens in a real window, where the window manager can be asked for attention.
struct LoadGameWindowTest : SaveScreensTest
{
	XClient x;
	XClient::WindowId window = 0;

	void SetUp() override
	{
		SaveScreensTest::SetUp();
		ASSERT_TRUE(x.ready()) << "no X display";
		const std::string title = "Orvane load " + user.path();
		SDL_WM_SetCaption(title.c_str(), nullptr);
		ASSERT_TRUE(waitFor([&] { return (window = x.find(title)) != 0; }, 5000));
		ASSERT_FALSE(x.urgent(window));
	}
	/// Loads the file as the load list would and lets the screen do its work.
	void load(const std::string &file)
	{
		begin(new LoadGameState(ScreenOrigin::WorldMap, file, worldMap->getPalette()));
		work();
	}
};

TEST_F(LoadGameWindowTest, AFinishedLoadAsksForAttention)
{
	writeSave("Alpha.sav", L"Alpha");
	load("Alpha.sav");
	ASSERT_NE(topAs<WorldMapMarker>(), nullptr);
	EXPECT_TRUE(waitFor([&] { return x.urgent(window); }, 2000));
}

TEST_F(LoadGameWindowTest, AFailedLoadAsksForAttentionToo)
{
	user.write("broken.sav", "not a save");
	load("broken.sav");
	ASSERT_NE(topAs<ErrorMessageState>(), nullptr);
	EXPECT_TRUE(waitFor([&] { return x.urgent(window); }, 2000));
}

}
