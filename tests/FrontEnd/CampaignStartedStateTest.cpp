/*
 * Drives the world map screen with made-up key events and a clock moved by hand, then checks which
 * screen lies on top of the game and what became of the campaign's globe values. Each test starts
 * a campaign, sets the screen as the game's state and calls init itself, since no main loop runs
 * here. Screens that a key has opened are popped again before the next check.
 */
#include "SaveScreensFixture.h"
#include "FrontEnd/CampaignStartedState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Geoscape/Globe.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using CampaignStartedStateTest = SaveScreensTest;

TEST_F(CampaignStartedStateTest, TheWorldMapKeysOpenTheMenuTheQuickSaveAndTheQuickLoad)
{
	startCampaign(L"Mine");
	auto *map = new CampaignStartedState();
	game->setState(map);
	map->init();
	EXPECT_TRUE(game->isTopState(map));

	key(*map, Options::keyGeoOptions);
	EXPECT_NE(topAs<PauseState>(), nullptr);
	game->popState();
	key(*map, Options::keyQuickSave);
	auto *saving = topAs<SaveGameState>();
	ASSERT_NE(saving, nullptr);
	EXPECT_EQ(saving->getSaveKind(), SaveKind::Quick);
	game->popState();
	key(*map, Options::keyQuickLoad);
	auto *loading = topAs<LoadGameState>();
	ASSERT_NE(loading, nullptr);
	EXPECT_EQ(loading->getFileName(), Campaign::QUICKSAVE);
}

TEST_F(CampaignStartedStateTest, ANewIronmanCampaignIsNamedInTheSaveListOnceAndHasNoQuickSave)
{
	startCampaign(L"", true);
	auto *map = new CampaignStartedState();
	game->setState(map);
	map->init();
	// The campaign starts without a name, so the first init puts the save list on top. The list is
	// popped with no name given, and the second init must still not ask again.
	EXPECT_NE(topAs<ListSaveState>(), nullptr);
	game->popState();
	map->init();
	EXPECT_TRUE(game->isTopState(map));
	key(*map, Options::keyQuickSave);
	key(*map, Options::keyQuickLoad);
	EXPECT_TRUE(game->isTopState(map));
}

}

namespace
{

TEST_F(CampaignStartedStateTest, TheGlobeFillsAllButTheSidePanelAndTheWorldMapKeysTurnAndZoomIt)
{
	Campaign *campaign = startCampaign(L"Turning");
	auto *map = new CampaignStartedState();
	game->setState(map);
	map->init();
	Globe *globe = map->getGlobe();
	ASSERT_NE(globe, nullptr);
	EXPECT_EQ(globe->getWidth(), 256);
	EXPECT_EQ(globe->getHeight(), 200);
	EXPECT_EQ(globe->getView().getCenterX(), 128);

	key(*map, Options::keyGeoRight);
	// The globe turns from a timer in tick, so the clock has to move on before each tick for a
	// held key to show.
	now() += 10;
	map->tick();
	const double turned = campaign->getGlobeLongitude();
	EXPECT_GT(turned, 0.0);
	SDL_Event up = {};
	up.type = SDL_KEYUP;
	up.key.type = SDL_KEYUP;
	up.key.keysym.sym = Options::keyGeoRight;
	send(*map, up);
	now() += 10;
	map->tick();
	EXPECT_EQ(campaign->getGlobeLongitude(), turned);

	key(*map, Options::keyGeoUp);
	now() += 10;
	map->tick();
	EXPECT_LT(campaign->getGlobeLatitude(), 0.0);

	key(*map, Options::keyGeoZoomIn);
	EXPECT_EQ(campaign->getGlobeZoom(), 1);
	// The zoom stands at 1 and six more steps would make 7, so 5 shows where it stops. One step
	// out from there gives 4.
	for (int i = 0; i < 6; ++i)
		key(*map, Options::keyGeoZoomIn);
	EXPECT_EQ(globe->getZoom(), 5u);
	key(*map, Options::keyGeoZoomOut);
	EXPECT_EQ(campaign->getGlobeZoom(), 4);
	// The globe draws on a pack without land or textures.
	map->blit();
}

}
