/*
 * Plays the sale screen through its widgets: a test stocks Depot, opens the screen, clicks the
 * arrows of rows found by name, then reads the plan, and after OK the base and the campaign.
 * Planning changes only the figures on the screen, so space, total and cell texts are read while
 * it is up, and stock, crew and funds once OK has carried the plan out. Options and stock are set
 * before a screen opens, because its rows and whether it may be left depend on them. The origin
 * counts too: after a battle, cargo and items in transit are for sale.
 */
#include "TradeFixture.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/SellState.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/CraftWeapon.h"
#include "Rules/RuleCraftWeapon.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct SellStateTest : TradeTest
{
	SellState *open(int origin = SellState::ORIGIN_BASE) { return show(new SellState(depot, origin)); }
	/// A click on the row's "sell more" (or "sell fewer") arrow.
	void sell(SellState &screen, const std::wstring &name, Uint8 button = SDL_BUTTON_LEFT, bool more = true)
	{
		// The row is looked up anew for each click, so tests need no indexes. A missing name gives
		// -1 and stops the helper here, before the cast to unsigned would turn it into a huge row
		// number. ASSERT leaves only this helper; the calling test runs on.
		const int row = rowNamed(screen.getList(), name);
		ASSERT_GE(row, 0) << "no row " << std::string(name.begin(), name.end());
		arrow(screen, screen.getList(), unsigned(row), more, button);
	}
	int planned(const SellState &screen, const std::wstring &name) const
	{
		return screen.getQuantity(rowNamed(screen.getList(), name));
	}
	// The name cells in list order, with the two spaces that indent ammunition kept: a clip reads
	// as "  CLIP".
	static std::vector<std::wstring> names(const SellState &screen)
	{
		std::vector<std::wstring> out;
		for (unsigned r = 0; r < screen.getList()->getRows(); ++r)
			out.push_back(screen.getList()->getCellText(r));
		return out;
	}
	/// The interceptor with a cannon of 200 rounds (four clips) and a crate as cargo.
	Craft *armedCraft(int id)
	{
		// The weapon goes straight into slot 0 without touching the stores, so a launcher or clips
		// found there after a sale can only have come off the craft.
		Craft *craft = addCraft(Craft::READY, id);
		(*craft->getWeapons())[0] = new CraftWeapon(rules()->getCraftWeapon("CANNON"), 200);
		craft->getItems()->addItem("CRATE", 1);
		return craft;
	}
};

// Bo Crew and the craft that is out are there to be left out, and so is the live alien while
// canSellLiveAliens is off. What remains is Ada Free, the craft, one row for all three scientists,
// CRATE and CLIP: five rows.
TEST_F(SellStateTest, RowsAreTheFreeSoldiersTheCraftsAtHomeThePersonnelAndTheStores)
{
	Craft *home = addCraft(Craft::READY, 1);
	addCraft(Craft::OUT, 2);
	addSoldier("SUIT", L"Ada Free");
	addSoldier("SUIT", L"Bo Crew", home);
	depot->setScientists(3);
	depot->getItems()->addItem("CRATE", 2);
	depot->getItems()->addItem("CLIP", 5);
	depot->getItems()->addItem("LIVE_ALIEN", 1);
	SellState *screen = open();
	const std::vector<std::wstring> rows = names(*screen);
	ASSERT_EQ(rows.size(), 5u);
	EXPECT_EQ(rows[0].substr(0, 8), L"Ada Free");
	EXPECT_EQ(rows[1], home->getName(game->getLanguage()));
	EXPECT_EQ(rows[2], tr("STR_SCIENTIST"));
	EXPECT_EQ(rows[3], L"CRATE");
	EXPECT_EQ(rows[4], L"  CLIP");
	const SellState::RowKind kinds[] = {SellState::RowKind::Soldier, SellState::RowKind::Craft,
		SellState::RowKind::Scientist, SellState::RowKind::Item, SellState::RowKind::Item};
	for (int r = 0; r < 5; ++r)
		EXPECT_EQ(screen->getRowType(r), kinds[r]) << r;
	// The item index counts from the first item row and not from the top of the list: CLIP is row
	// 4 but item 1, after CRATE at 0.
	EXPECT_EQ(screen->getItemIndex(4), 1);
	EXPECT_EQ(screen->getStock(2), 3);
	EXPECT_EQ(screen->getList()->getCell(1, 3)->getText(), Text::formatFunding(250000));
	EXPECT_EQ(screen->getList()->getCell(4, 0)->getColor(), 246);
	game->popState();

	// The engineers' row pushes the items down by one, so CRATE is row 4 and the alien, now
	// allowed, row 5, ahead of the clip.
	Options::canSellLiveAliens = true;
	depot->setEngineers(2);
	screen = open();
	EXPECT_EQ(names(*screen)[3], tr("STR_ENGINEER"));
	EXPECT_EQ(screen->getRowType(3), SellState::RowKind::Engineer);
	EXPECT_EQ(rowNamed(screen->getList(), L"LIVE_ALIEN"), 5);
	EXPECT_EQ(screen->getPrice(5), 9000);
}

TEST_F(SellStateTest, SackingPlansTheArmoursItemAndBringsItBack)
{
	Options::storageLimitsEnforced = true;
	// SUIT goes back into the stores as SUIT_ITEM of size 2, hence 2.0 more space and one item.
	// BARE names STR_NONE and GHOST_SUIT an item the rules lack; neither may add space, leave an
	// item or stop the sacking.
	const struct
	{
		const char *armour;
		double space;
		int items;
	} cases[] = {{"SUIT", 2.0, 1}, {"BARE", 0.0, 0}, {"STR_NONE_UC", 0.0, 0}, {"GHOST_SUIT", 0.0, 0}};
	for (const auto &c : cases)
	{
		// Emptying the stores drops the item the previous case brought back. Its soldier went with
		// OK, so the new one is again row 0, the row whose cells are read below.
		depot->getItems()->load(YAML::Load("{}"));
		addSoldier(c.armour, L"Cy Sacked");
		SellState *screen = open();
		sell(*screen, L"Cy Sacked");
		EXPECT_DOUBLE_EQ(screen->getSpaceChange(), c.space) << c.armour;
		EXPECT_EQ(screen->getList()->getCell(0, 1)->getText(), L"0") << c.armour;
		EXPECT_EQ(screen->getList()->getCell(0, 2)->getText(), L"1") << c.armour;
		press(*screen, screen->getOkButton());
		// Once OK has closed the screen, its pointer is only compared and no longer followed.
		EXPECT_NE(top(), screen) << c.armour;
		EXPECT_TRUE(depot->getSoldiers()->empty()) << c.armour;
		EXPECT_EQ(depot->getItems()->getItem("SUIT_ITEM"), c.items) << c.armour;
		EXPECT_EQ(depot->getItems()->getTotalQuantity(), c.items) << c.armour;
	}
	// Sacking alone books nothing, as an income of 0.
	EXPECT_EQ(campaign->getFunds(), 0);
	EXPECT_EQ(campaign->getIncomes().back(), 0);
	EXPECT_EQ(campaign->getExpenditures().back(), 0);
}

TEST_F(SellStateTest, ACraftPlansItsWeaponsAndClipsAndTakesItsCargoAndCrewHome)
{
	Options::storageLimitsEnforced = true;
	// The second stores raise the capacity to 20. They are added behind the four facilities Depot
	// was loaded with, so index 3 is still the hangar.
	addStores(1);
	Craft *craft = armedCraft(5);
	BaseFacility *hangar = (*depot->getFacilities())[3];
	hangar->setCraft(craft);
	// Aboard the craft, Di Crew has no row of her own, which leaves the craft as row 0.
	Soldier *crew = addSoldier("SUIT", L"Di Crew", craft);
	campaign->setFunds(1000);
	SellState *screen = open();
	ASSERT_EQ(screen->getRowType(0), SellState::RowKind::Craft);
	// The launcher (1.5) and four clips of 0.5; the crate on board is in the stores' count already.
	sell(*screen, craft->getName(game->getLanguage()));
	EXPECT_DOUBLE_EQ(screen->getSpaceChange(), 3.5);
	EXPECT_EQ(screen->getSpaceText()->getText(), figure("STR_SPACE_USED", L"3(+3.5):20"));
	EXPECT_EQ(screen->getTotal(), 250000);
	EXPECT_EQ(screen->getSalesText()->getText(), figure("STR_VALUE_OF_SALES", Text::formatFunding(250000)));
	// A right click plans as many as the row allows. The one craft is planned already, so the
	// quantity must stay at 1.
	sell(*screen, craft->getName(game->getLanguage()), SDL_BUTTON_RIGHT);
	EXPECT_EQ(screen->getQuantity(0), 1);
	press(*screen, screen->getOkButton());

	// Only the craft itself is paid for: 1000 + 250000 = 251000. Launcher, clips and cargo land in
	// the stores unsold, and the crew member and the hangar lose their link to the craft.
	EXPECT_TRUE(depot->getCrafts()->empty());
	EXPECT_EQ(hangar->getCraft(), nullptr);
	EXPECT_EQ(crew->getCraft(), nullptr);
	EXPECT_EQ(depot->getItems()->getItem("CANNON_ITEM"), 1);
	EXPECT_EQ(depot->getItems()->getItem("CANNON_ROUNDS"), 4);
	EXPECT_EQ(depot->getItems()->getItem("CRATE"), 1);
	EXPECT_EQ(campaign->getFunds(), 251000);
	EXPECT_EQ(campaign->getIncomes().back(), 250000);
}

// Eleven crates are within reach: 1 in the stores, 2 and 1 on the crafts, 3 and 4 on their way.
// Nine sold take the 1, then the 2 and the 1, then the whole transfer of 3, and 2 of the last 4.
TEST_F(SellStateTest, AfterABattleTheStoresThenTheCargoThenTheTransfersAreSold)
{
	Options::storageLimitsEnforced = true;
	addStores(3);
	depot->getItems()->addItem("CRATE", 1);
	Craft *first = addCraft(Craft::OUT, 1);
	first->getItems()->addItem("CRATE", 2);
	Craft *second = addCraft(Craft::READY, 2);
	second->getItems()->addItem("CRATE", 1);
	addItemTransfer("SMALL", 9);
	Transfer *covered = addItemTransfer("CRATE", 3);
	Transfer *cut = addItemTransfer("CRATE", 4);
	addItemTransfer("BLOCK", 2);

	// Seen from the base, the same stock offers just the crate in the stores, and the blocks in
	// transit have no row.
	SellState *base = open();
	EXPECT_EQ(base->getStock(rowNamed(base->getList(), L"CRATE")), 1);
	EXPECT_EQ(rowNamed(base->getList(), L"BLOCK"), -1);
	game->popState();

	SellState *screen = open(SellState::ORIGIN_BATTLE);
	const int crate = rowNamed(screen->getList(), L"CRATE");
	EXPECT_EQ(screen->getStock(crate), 11);
	EXPECT_GE(rowNamed(screen->getList(), L"BLOCK"), 0);
	for (int i = 0; i < 9; ++i)
		sell(*screen, L"CRATE");
	EXPECT_EQ(screen->getList()->getCell(unsigned(crate), 1)->getText(), L"2");
	press(*screen, screen->getOkButton());

	EXPECT_EQ(depot->getItems()->getItem("CRATE"), 0);
	EXPECT_EQ(first->getItems()->getItem("CRATE"), 0);
	EXPECT_EQ(second->getItems()->getItem("CRATE"), 0);
	const std::vector<Transfer *> &transfers = *depot->getTransfers();
	// The transfer that was sold out must leave the list, while the one cut short keeps its place
	// between SMALL and BLOCK. The covered pointer is compared by address only.
	EXPECT_EQ(std::find(transfers.begin(), transfers.end(), covered), transfers.end());
	ASSERT_EQ(transfers.size(), 3u);
	EXPECT_EQ(transfers[1], cut);
	EXPECT_EQ(cut->getQuantity(), 2);
	EXPECT_EQ(transfers[0]->getItemId(), "SMALL");
	EXPECT_EQ(campaign->getFunds(), 9 * 150);
}

// Thirty blocks of size 2 take 60 of the 50 that five stores hold. The limit itself still fits:
// five blocks sold give exactly 50 and show OK, and one taken back gives 52 and hides it again.
TEST_F(SellStateTest, OverfullStoresKeepThePlayerUntilThePlanFits)
{
	Options::storageLimitsEnforced = true;
	addStores(4);
	depot->getItems()->addItem("BLOCK", 30);
	SellState *screen = open();
	ASSERT_TRUE(screen->isLocked());
	EXPECT_FALSE(screen->getCancelButton()->getVisible());
	EXPECT_FALSE(screen->getOkButton()->getVisible());
	// With Cancel out of the way, OK is laid out over the whole width, from x 16 to 304, even
	// while it is hidden.
	EXPECT_EQ(screen->getOkButton()->getWidth(), 288);
	EXPECT_EQ(screen->getOkButton()->getX(), 16);
	EXPECT_EQ(screen->getSpaceText()->getText(), figure("STR_SPACE_USED", L"60:50"));
	sell(*screen, L"BLOCK");
	sell(*screen, L"BLOCK");
	EXPECT_EQ(screen->getSpaceText()->getText(), figure("STR_SPACE_USED", L"60(-4.0):50"));
	keyDown(*screen, Options::keyCancel);
	EXPECT_EQ(top(), screen);
	for (int i = 0; i < 3; ++i)
		sell(*screen, L"BLOCK");
	EXPECT_TRUE(screen->getOkButton()->getVisible());
	sell(*screen, L"BLOCK", SDL_BUTTON_LEFT, false);
	EXPECT_FALSE(screen->getOkButton()->getVisible());
	sell(*screen, L"BLOCK");
	keyDown(*screen, Options::keyOk);
	EXPECT_NE(top(), screen);
	EXPECT_EQ(depot->getItems()->getItem("BLOCK"), 25);
}

// The cargo counts as used space: five crates of 3 make 15 against 10. The one crate for sale here
// would bring that down to 12 only, so a locked screen could never be left; both buttons stay.
TEST_F(SellStateTest, StoresThatNoPlanCanEmptyLeaveTheWayOut)
{
	Options::storageLimitsEnforced = true;
	depot->getItems()->addItem("CRATE", 1);
	Craft *craft = addCraft(Craft::READY, 1);
	craft->getItems()->addItem("CRATE", 4);
	// At the base the cargo is not for sale, so the stores cannot be brought under 10.
	SellState *screen = open();
	EXPECT_FALSE(screen->isLocked());
	EXPECT_TRUE(screen->getCancelButton()->getVisible());
	EXPECT_TRUE(screen->getOkButton()->getVisible());
	sell(*screen, L"CRATE");
	EXPECT_TRUE(screen->getOkButton()->getVisible());
	keyDown(*screen, Options::keyCancel);
	EXPECT_NE(top(), screen);

	// After a battle the cargo is for sale: selling all of it would fit.
	screen = open(SellState::ORIGIN_BATTLE);
	EXPECT_TRUE(screen->isLocked());
	EXPECT_FALSE(screen->getCancelButton()->getVisible());
	game->popState();

	// A craft whose weapons would not fit keeps OK hidden while it is planned.
	depot->getItems()->load(YAML::Load("{BLOCK: 4}"));
	craft->getItems()->load(YAML::Load("{}"));
	(*craft->getWeapons())[0] = new CraftWeapon(rules()->getCraftWeapon("CANNON"), 200);
	screen = open();
	EXPECT_FALSE(screen->isLocked());
	// Four blocks take 8 of 10, and the planned craft would add 3.5 for its launcher and clips:
	// 11.5 does not fit. Selling a block makes it 9.5. Cancel stays, as the stores were not
	// overfull to begin with.
	sell(*screen, craft->getName(game->getLanguage()));
	EXPECT_FALSE(screen->getOkButton()->getVisible());
	EXPECT_TRUE(screen->getCancelButton()->getVisible());
	sell(*screen, L"BLOCK");
	EXPECT_TRUE(screen->getOkButton()->getVisible());
}

TEST_F(SellStateTest, AfterABattleTheScreenTakesTheWorldMapsLook)
{
	depot->getItems()->addItem("CRATE", 3);
	depot->getItems()->addItem("CLIP", 3);
	SellState *screen = open(SellState::ORIGIN_BATTLE);
	EXPECT_EQ(screen->getMainColor(), 239);
	EXPECT_EQ(screen->getSecondColor(), 138);
	EXPECT_EQ(screen->getAmmoColor(), 246);
	// The world map's palette, block 0 of the backgrounds in 224 to 239.
	EXPECT_EQ(screen->getPalette()[100].g, 1);
	EXPECT_EQ(screen->getPalette()[224].g, 3);
	EXPECT_EQ(screen->getSalesText()->getColor(), 239);
	EXPECT_EQ(screen->getOkButton()->getColor(), 239);
	const unsigned crate = unsigned(rowNamed(screen->getList(), L"CRATE"));
	const unsigned clip = unsigned(rowNamed(screen->getList(), L"CLIP"));
	EXPECT_EQ(screen->getList()->getCell(crate, 0)->getColor(), 239);
	EXPECT_EQ(screen->getList()->getCell(clip, 0)->getColor(), 246);
	// A planned row takes the second colour even if it is ammunition. Taking the plan back must
	// restore the ammunition colour and not the main one.
	sell(*screen, L"CLIP");
	EXPECT_EQ(screen->getList()->getCell(clip, 0)->getColor(), 138);
	sell(*screen, L"CLIP", SDL_BUTTON_LEFT, false);
	EXPECT_EQ(screen->getList()->getCell(clip, 0)->getColor(), 246);
	game->popState();

	SellState *base = open();
	// The green value of entry 100 tells the palettes apart: 1 after a battle, 2 at the base.
	EXPECT_EQ(base->getPalette()[100].g, 2);
	EXPECT_EQ(base->getSalesText()->getColor(), 218);
}

TEST_F(SellStateTest, TheBaseScreenOpensTheSaleFromItsButtonAndItsStores)
{
	auto *base = show(new BasescapeState(depot, nullptr));
	TextButton *button = buttonLabelled(*base, tr("STR_SELL_SACK_UC"));
	ASSERT_NE(button, nullptr);
	press(*base, button);
	ASSERT_NE(topAs<SellState>(), nullptr);
	EXPECT_EQ(topAs<SellState>()->getOrigin(), SellState::ORIGIN_BASE);
	// Closed first, so that the sale screen found below can only come from the right click. The
	// grid's squares are 32 pixels wide and start at y 8, which puts the middle of (2, 0) at (80,
	// 24).
	game->popState();
	// The stores at (2, 0) of the grid.
	clickAt(*base, 2 * 32 + 16, 8 + 16, SDL_BUTTON_RIGHT);
	EXPECT_NE(topAs<SellState>(), nullptr);
}

}
