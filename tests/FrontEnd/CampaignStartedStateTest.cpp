#include "SaveScreensFixture.h"
#include "FrontEnd/CampaignStartedState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"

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
	EXPECT_NE(topAs<ListSaveState>(), nullptr);
	game->popState();
	map->init();
	EXPECT_TRUE(game->isTopState(map));
	key(*map, Options::keyQuickSave);
	key(*map, Options::keyQuickLoad);
	EXPECT_TRUE(game->isTopState(map));
}

}
