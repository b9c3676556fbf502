/*
 * Tests the screen that lists a base's transfers. Each test makes a campaign, shows the screen for
 * a base, then checks either how it closes or its rows, read back as name, quantity and hours
 * joined by bars.
 */
#include "Basescape/BaseInfoFixture.h"
#include "Basescape/Trade/TransfersState.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct TransfersStateTest : BaseInfoTest
{
};

TEST_F(TransfersStateTest, WithoutTransfersTheListIsEmptyUnderItsHeadings)
{
	makeCampaign();
	auto *screen = show(new TransfersState(alpha()));
	EXPECT_FALSE(screen->isFullScreen());
	EXPECT_LT(screen->getWindow()->getPopupStep(), 1.0) << "the window opens growing";
	EXPECT_EQ(screen->getList()->getRows(), 0u);
	key(*screen, SDLK_RETURN);
	EXPECT_NE(top(), screen);
	// Return has taken the first screen off the top, so Escape needs a new one.
	screen = show(new TransfersState(alpha()));
	key(*screen, SDLK_ESCAPE);
	EXPECT_NE(top(), screen);
}

TEST_F(TransfersStateTest, PeopleBoughtTogetherShareARowAndEachSoldierAndCraftHasItsOwn)
{
	makeCampaign();
	// Both soldier transfers reuse this text, so they differ only in hours, 48 and 47, and must
	// still get separate rows.
	const std::string soldier = "{id: 1, name: Ann Lee, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, "
								"armor: STR_NONE_UC}";
	Base *base = loadBase(R"(
name: Gamma
facilities:
  - {type: LIFT, x: 0, y: 0}
transfers:
  - {hours: 72, scientists: 5}
  - {hours: 48, soldier: )" + soldier + R"(}
  - {hours: 47, soldier: )" + soldier + R"(}
  - {hours: 96, craft: {type: TRANSPORT, id: 2, name: Heron}}
  - {hours: 10, itemId: CRATE, itemQty: 7}
  - {hours: 3, engineers: 2}
)");
	game->getCampaign()->getBases()->push_back(base);
	ASSERT_EQ(base->getTransfers()->size(), 6u);
	auto *screen = show(new TransfersState(base));
	// Rows keep the order of the loaded transfers, not that of the hours; a soldier or craft shows
	// quantity 1.
	const std::vector<std::wstring> rows = {tr("STR_SCIENTISTS") + L"|5|72", L"Ann Lee|1|48", L"Ann Lee|1|47",
		L"Heron|1|96", tr("CRATE") + L"|7|10", tr("STR_ENGINEERS") + L"|2|3"};
	EXPECT_EQ(rowsOf(*screen->getList()), rows);
}

}
