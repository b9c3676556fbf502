/*
 * Exercises the pop-up that changes the weapon in one slot of a craft: the rows it offers, and
 * what a choice does to the slot, the depot's stores and the craft's status. The rows follow from
 * what is stored, so a test fills the depot and mounts the old weapon before it opens the pop-up.
 * Row 0 is "none" and the weapons start at row 1. Closing is read from the height of the game's
 * state stack.
 */
#include "CraftScreensFixture.h"
#include "Basescape/CraftWeaponsState.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct CraftWeaponsStateTest : CraftScreensTest
{
	CraftWeaponsState *open(size_t craft, size_t slot) { return show(new CraftWeaponsState(depot, craft, slot)); }
	int stock(const std::string &type) const { return depot->getItems()->getItem(type); }
	/// Chooses the row and checks that the pop-up closed.
	void choose(CraftWeaponsState &screen, unsigned r)
	{
		// The height is read before the click, since the choice itself takes the pop-up off the
		// stack.
		const size_t before = game->getStates().size();
		clickRow(screen, screen.getList(), r);
		EXPECT_EQ(game->getStates().size(), before - 1) << "the pop-up closes";
	}
};

TEST_F(CraftWeaponsStateTest, WithoutLaunchersOnlyNoneIsOfferedAndItEmptiesTheSlot)
{
	Craft *craft = addCraft("INTERCEPTOR");
	mount(*craft, 0, "MISSILES", 6);
	CraftWeaponsState *screen = open(0, 0);
	ASSERT_EQ(screen->getList()->getRows(), 1u);
	EXPECT_EQ(row(screen->getList(), 0), std::vector<std::wstring>({tr("STR_NONE_UC")}));
	choose(*screen, 0);
	EXPECT_EQ(craft->getWeapons()->at(0), nullptr);
	// The mounted weapon is split up again: one launcher, plus one stored missile for each of the
	// 6 loaded, which makes 7 items in all.
	EXPECT_EQ(stock("MISSILE_POD"), 1);
	EXPECT_EQ(stock("MISSILE"), 6);
	EXPECT_EQ(craft->getStatus(), Craft::READY) << "nothing mounted, nothing to rearm";

	// On an empty slot "none" changes nothing.
	choose(*open(0, 1), 0);
	EXPECT_EQ(craft->getWeapons()->at(1), nullptr);
	EXPECT_EQ(depot->getItems()->getTotalQuantity(), 7);
}

TEST_F(CraftWeaponsStateTest, TheRowsAreTheWeaponsWhoseLaunchersAreStoredInLauncherOrder)
{
	addCraft("INTERCEPTOR");
	for (const char *item : {"CANNON_POD", "LASER_POD", "MISSILE_POD"})
		depot->getItems()->addItem(item, 2);
	// With 1 missile launcher against 2 of the others, the second column is seen to show the
	// launcher count. The pods were added as cannon, laser, missile, so the expected rows prove
	// the list follows neither arrival nor the alphabet.
	depot->getItems()->removeItem("MISSILE_POD", 1);
	depot->getItems()->addItem("CANNON_ROUNDS", 9);
	CraftWeaponsState *screen = open(0, 0);
	const TextList *list = screen->getList();
	ASSERT_EQ(list->getRows(), 4u) << "the decoy has no launcher";
	const std::vector<std::vector<std::wstring>> expected = {{tr("STR_NONE_UC")}, {L"MISSILES", L"1", L"0"},
		{L"CANNON", L"2", L"9"}, {L"LASER", L"2", tr("STR_NOT_AVAILABLE")}};
	for (unsigned r = 0; r < 4; ++r)
		EXPECT_EQ(row(list, r), expected[r]) << r;
	// Entry r belongs to row r; the null pointer stands for "none" and keeps the two in step.
	const std::vector<const RuleCraftWeapon *> offered = {nullptr, rules()->getCraftWeapon("MISSILES"),
		rules()->getCraftWeapon("CANNON"), rules()->getCraftWeapon("LASER")};
	EXPECT_EQ(screen->getOffered(), offered);
	EXPECT_EQ(list->getCell(0, 0)->getX(), 8);
}

TEST_F(CraftWeaponsStateTest, TheOldWeaponGoesBackWithItsWholeClipsAndTheNewOneStartsEmpty)
{
	Craft *craft = addCraft("INTERCEPTOR");
	depot->getItems()->addItem("MISSILE_POD", 1);
	const struct
	{
		// A cannon clip holds 50 rounds and a started clip is lost: 75 / 50 gives 1, 200 / 50
		// gives 4 and 49 / 50 gives 0.
		int ammo, clips;
	} cases[] = {{0, 0}, {75, 1}, {200, 4}, {49, 0}};
	for (const auto &c : cases)
	{
		mount(*craft, 1, "CANNON", c.ammo);
		// Cannon launchers pile up over the passes, so the checks compare with the counts taken
		// just before the choice.
		const int rounds = stock("CANNON_ROUNDS"), pods = stock("CANNON_POD");
		CraftWeaponsState *screen = open(0, 1);
		EXPECT_EQ(row(screen->getList(), 1)[1], L"1") << "the stores before the choice";
		EXPECT_EQ(stock("MISSILE_POD"), 1);
		choose(*screen, 1);
		EXPECT_EQ(stock("CANNON_ROUNDS") - rounds, c.clips) << c.ammo << " rounds";
		EXPECT_EQ(stock("CANNON_POD") - pods, 1);
		EXPECT_EQ(stock("MISSILE_POD"), 0);
		const CraftWeapon *mounted = craft->getWeapons()->at(1);
		ASSERT_NE(mounted, nullptr);
		EXPECT_EQ(mounted->getRules(), rules()->getCraftWeapon("MISSILES"));
		EXPECT_EQ(mounted->getAmmo(), 0);
		EXPECT_TRUE(mounted->isRearming());
		// Back to the stores for the next round.
		depot->getItems()->addItem("MISSILE_POD", 1);
	}
	// A weapon without ammunition of its own leaves no nameless item in the stores.
	mount(*craft, 0, "LASER", 100);
	choose(*open(0, 0), 0);
	EXPECT_EQ(stock(""), 0);
	EXPECT_EQ(stock("LASER_POD"), 1);
}

TEST_F(CraftWeaponsStateTest, AReadyCraftBecomesRearmingAndOtherStatusesStay)
{
	const struct
	{
		const char *before, *after;
	} cases[] = {{Craft::READY, Craft::REARMING}, {Craft::REPAIRS, Craft::REPAIRS},
		{Craft::REFUELLING, Craft::REFUELLING}, {Craft::REARMING, Craft::REARMING}};
	for (const auto &c : cases)
	{
		Craft *craft = addCraft("TRANSPORT", c.before);
		depot->getItems()->addItem("CANNON_POD", 1);
		// The newest craft is the last in the depot. The pass before used up its own pod, so the
		// cannon is the one weapon on offer, at row 1.
		choose(*open(depot->getCrafts()->size() - 1, 0), 1);
		EXPECT_EQ(craft->getStatus(), c.after) << c.before;
		EXPECT_NE(craft->getWeapons()->at(0), nullptr);
	}
}

TEST_F(CraftWeaponsStateTest, CancelChangesNothing)
{
	Craft *craft = addCraft("INTERCEPTOR");
	CraftWeapon *cannon = mount(*craft, 0, "CANNON", 100);
	depot->getItems()->addItem("MISSILE_POD", 1);
	CraftWeaponsState *screen = open(0, 0);
	const size_t below = game->getStates().size() - 1;
	press(*screen, screen->getCancelButton());
	EXPECT_EQ(game->getStates().size(), below);
	keyDown(*open(0, 0), Options::keyCancel);
	EXPECT_EQ(game->getStates().size(), below);
	// Comparing pointers shows that the very same weapon object stayed mounted.
	EXPECT_EQ(craft->getWeapons()->at(0), cannon);
	EXPECT_EQ(stock("MISSILE_POD"), 1);
	EXPECT_EQ(craft->getStatus(), Craft::READY);
}

}
