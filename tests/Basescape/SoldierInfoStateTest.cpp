/*
 * Checks the screen with one soldier's details, both for the living of a base and for the dead of
 * the memorial. A base pointer selects the living, in list order; a null base selects the dead,
 * with index 0 as the newest. The tests change a soldier, an option or the campaign, then open the
 * screen or call init again, and compare its texts, bars and visible buttons. Some also draw it
 * and read pixels, or press a button and look at which states are on the stack. The later tests
 * cover when sacking and armour are refused and what OK does when the stores are too full.
 */
#include "SoldierScreensFixture.h"
#include "Basescape/SackSoldierState.h"
#include "Basescape/SoldierArmorState.h"
#include "Basescape/Trade/SellState.h"
#include "Engine/Screen.h"
#include "Rules/RuleResearch.h"
#include "Widgets/Bar.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using Row = SoldierInfoState::StatRow;

struct SoldierInfoStateTest : SoldierScreenTest
{
	// Without a base the index is a row of the memorial, not a position in the list of the dead.
	SoldierInfoState *open(size_t index, Base *base = nullptr) { return show(new SoldierInfoState(base, index)); }
	SoldierInfoState *openAt(size_t index) { return open(index, camp); }
	/// The screen drawn on the display, as the main loop draws it.
	Surface &drawn(State &state)
	{
		// The display is cleared first, so that pixels left by an earlier drawing cannot pass for
		// part of this one. The surface belongs to the game's screen, and the next call overwrites
		// it.
		Surface *display = game->getScreen()->getSurface();
		SDL_FillRect(display->getSurface(), nullptr, 0);
		state.blit();
		return *display;
	}
	std::wstring name(const SoldierInfoState &screen) const { return screen.getSoldier()->getName(); }
};

TEST_F(SoldierInfoStateTest, TheTimeUnitsBarShowsTheGainAndTheBadgeTheRank)
{
	Soldier *soldier = addSoldier(L"Ada");
	UnitStats initial = soldier->getInitialStats();
	// The current time units are 50, so an initial value of 40 leaves a gain of 10 for the bar to
	// show.
	initial.tu = 40;
	soldier->setInitialStats(initial);
	soldier->setRank(3);
	SoldierInfoState *screen = openAt(0);
	Surface &display = drawn(*screen);
	// The bar of row 0 at (150, 80): its outline spans the 50 units, inside it the first 40
	// are the initial value and the next 10 the gain.
	EXPECT_EQ(display.getPixel(150 + 20, 80), 48) << "outline";
	EXPECT_EQ(display.getPixel(150 + 50, 83), 48) << "outline's end";
	EXPECT_EQ(display.getPixel(150 + 20, 83), 56) << "the initial value";
	EXPECT_EQ(display.getPixel(150 + 45, 83), 52) << "the gain";
	EXPECT_EQ(display.getPixel(150 + 60, 83), 0) << "beyond the outline";
	EXPECT_EQ(screen->getStatValue(Row::TIME_UNITS)->getText(), L"50");
	// The base pack draws frame n in colour 100 + n.
	EXPECT_EQ(display.getPixel(4 + 13, 4 + 11), 145);
	EXPECT_EQ(display.getPixel(4 + 25, 4 + 22), 145);
	EXPECT_NE(display.getPixel(4 + 26, 4 + 11), 145) << "the badge is 26 x 23";

	soldier->setRank(0);
	// The badge is chosen in init, so a rank changed behind the screen's back needs another init
	// before drawing.
	screen->init();
	EXPECT_EQ(drawn(*screen).getPixel(4 + 13, 4 + 11), 142);
}

TEST_F(SoldierInfoStateTest, ArmourBelowZeroShowsTheNegativeValueAndEmptyFills)
{
	addSoldier(L"Ada", nullptr, "SUIT");
	SoldierInfoState *screen = openAt(0);
	// The suit takes 80 off the soldier's 50. The text shows the true -30, while both values of
	// the bar stop at 0 because a bar cannot be filled backwards.
	EXPECT_EQ(screen->getStatValue(Row::TIME_UNITS)->getText(), L"-30");
	Bar *bar = screen->getStatBar(Row::TIME_UNITS);
	EXPECT_EQ(bar->getValue(), 0.0);
	EXPECT_EQ(bar->getValue2(), 0.0);
	Surface &display = drawn(*screen);
	EXPECT_EQ(display.getPixel(150 + 20, 80), 48) << "the outline still spans the soldier's own 50";
	EXPECT_EQ(display.getPixel(150 + 20, 83), 0) << "nothing filled";
	// The suit's strength: 55 of the soldier's 50, all of it over the initial 50.
	EXPECT_EQ(screen->getStatValue(Row::STRENGTH)->getText(), L"55");
	// The first value includes the suit's bonus and the second is the initial 50, so the 5 between
	// them is drawn as gain.
	EXPECT_EQ(screen->getStatBar(Row::STRENGTH)->getValue(), 55.0);
	EXPECT_EQ(screen->getStatBar(Row::STRENGTH)->getValue2(), 50.0);
	EXPECT_EQ(screen->getArmorButton()->getText(), L"SUIT");
	EXPECT_EQ(screen->getStatValue(Row::STAMINA)->getText(), L"50");
}

TEST_F(SoldierInfoStateTest, ThePsionicRowsFollowTheSkillTheOptionAndTheResearch)
{
	// Psi strength shows when the soldier has some skill, or when the option and the research are
	// both there; either alone is not enough. The skill row looks at the skill only. The last case
	// has neither option nor research, and 30 skill still opens both rows.
	const struct
	{
		int skill;
		bool option, researched;
		bool strength, skillRow;
	} cases[] = {
		{0, false, false, false, false},
		{0, true, false, false, false},
		{0, false, true, false, false},
		{0, true, true, true, false},
		{30, false, false, true, true},
	};
	Soldier *soldier = addSoldier(L"Ada");
	SoldierInfoState *screen = openAt(0);
	for (const auto &c : cases)
	{
		UnitStats stats = soldier->getCurrentStats();
		stats.psiSkill = c.skill;
		stats.psiStrength = 40;
		soldier->setCurrentStats(stats);
		Options::psiStrengthEval = c.option;
		campaign->getDiscoveredResearch().clear();
		if (c.researched)
			campaign->getDiscoveredResearch().push_back(rules()->getResearch("PSI_THEORY"));
		// One screen serves all the cases: init has to read the skill, the option and the research
		// afresh and also hide rows that an earlier case showed.
		screen->init();
		const std::string at = "skill " + std::to_string(c.skill) + (c.option ? ", option" : "") + (c.researched ? ", researched" : "");
		EXPECT_EQ(screen->getStatLabel(Row::PSI_STRENGTH)->getVisible(), c.strength) << at;
		EXPECT_EQ(screen->getStatValue(Row::PSI_STRENGTH)->getVisible(), c.strength) << at;
		EXPECT_EQ(screen->getStatBar(Row::PSI_STRENGTH)->getVisible(), c.strength) << at;
		EXPECT_EQ(screen->getStatLabel(Row::PSI_SKILL)->getVisible(), c.skillRow) << at;
		EXPECT_EQ(screen->getStatBar(Row::PSI_SKILL)->getVisible(), c.skillRow) << at;
		// The value is compared only where the row is visible, as the text of a hidden row is of
		// no account.
		if (c.strength)
		{
			EXPECT_EQ(screen->getStatValue(Row::PSI_STRENGTH)->getText(), L"40") << at;
		}
	}
}

TEST_F(SoldierInfoStateTest, TheLinesOfTheSoldier)
{
	Craft *transport = addCraft(Craft::READY, 1);
	Soldier *soldier = addSoldier(L"Ada", transport);
	soldier->setRank(2);
	soldier->setMissions(7);
	soldier->setKills(3);
	// One day is used so that the line has to take the singular form.
	soldier->setWoundRecovery(1);
	soldier->setPsiTraining(true);
	addSoldier(L"Bo");
	SoldierInfoState *screen = openAt(0);
	const Language *language = game->getLanguage();
	EXPECT_EQ(screen->getNameEdit()->getText(), L"Ada");
	EXPECT_EQ(screen->getRankText()->getText(), text("STR_RANK_", tr("STR_SERGEANT")));
	EXPECT_EQ(screen->getMissionsText()->getText(), language->lookup("STR_MISSIONS").withArg(7).text());
	EXPECT_EQ(screen->getKillsText()->getText(), language->lookup("STR_KILLS").withArg(3).text());
	EXPECT_EQ(screen->getCraftText()->getText(), text("STR_CRAFT_", transport->getName(language)));
	EXPECT_EQ(screen->getRecoveryText()->getText(), text("STR_WOUND_RECOVERY", screen->translatePlural("STR_DAY", 1)));
	EXPECT_TRUE(screen->getPsiText()->getVisible());
	EXPECT_EQ(screen->getArmorButton()->getText(), text("STR_ARMOR_", tr("STR_NONE_UC")));
	EXPECT_TRUE(screen->getSackButton()->getVisible());

	key(*screen, Options::keyBattleNextUnit);
	// Stepping to Bo must clear what Ada left behind: no craft gives the "none" text, and no wound
	// gives an empty recovery line.
	EXPECT_EQ(name(*screen), L"Bo");
	EXPECT_EQ(screen->getCraftText()->getText(), text("STR_CRAFT_", tr("STR_NONE_UC")));
	EXPECT_EQ(screen->getRecoveryText()->getText(), L"");
	EXPECT_FALSE(screen->getPsiText()->getVisible());

	// The name field renames at every key.
	clickAt(*screen, 60, 12);
	ASSERT_TRUE(screen->getNameEdit()->isEditing());
	key(*screen, SDLK_BACKSPACE);
	// The backspace has to reach the soldier now shown, Bo, and leave Ada, with whom the screen
	// was opened, alone. No confirming key is pressed, so the name changes at once.
	EXPECT_EQ(soldier->getName(), L"Ada");
	EXPECT_EQ(camp->getSoldiers()->at(1)->getName(), L"B");
}

TEST_F(SoldierInfoStateTest, SteppingWrapsAndTheMemorialsOrderIsKept)
{
	for (const wchar_t *n : {L"Ada", L"Bo", L"Cy"})
		addSoldier(n);
	SoldierInfoState *screen = openAt(0);
	// The steps run on one another: from Ada, previous wraps to Cy, next wraps back to Ada, and so
	// on. A null button means that the step is made with the key.
	const struct
	{
		TextButton *button;
		SDLKey key;
		const wchar_t *shown;
	} steps[] = {
		{screen->getPreviousButton(), SDLK_UNKNOWN, L"Cy"},
		{screen->getNextButton(), SDLK_UNKNOWN, L"Ada"},
		{screen->getNextButton(), SDLK_UNKNOWN, L"Bo"},
		{nullptr, Options::keyBattlePrevUnit, L"Ada"},
		{nullptr, Options::keyBattlePrevUnit, L"Cy"},
		{nullptr, Options::keyBattleNextUnit, L"Ada"},
	};
	for (const auto &s : steps)
	{
		if (s.button != nullptr)
			press(*screen, s.button);
		else
			key(*screen, s.key);
		EXPECT_EQ(name(*screen), s.shown);
	}
	game->popState();

	// The dead, oldest first: Dee, Eve, Fay. The memorial's row 1 is Eve; "<<" is the row
	// above it, a later death.
	addDead(L"Dee", 1, 1, 2030);
	addDead(L"Eve", 2, 1, 2030);
	addDead(L"Fay", 3, 1, 2030);
	screen = open(1);
	// Row 1 of three dead is position 3 - 1 - 1 = 1 in the list, which is Eve. The index stays a
	// row number, as the next check shows.
	EXPECT_EQ(name(*screen), L"Eve");
	EXPECT_EQ(screen->getIndex(), 1u);
	// Previous goes one row up, which is one position later in the list of the dead; for the
	// living it goes to an earlier position.
	press(*screen, screen->getPreviousButton());
	EXPECT_EQ(name(*screen), L"Fay");
	press(*screen, screen->getPreviousButton());
	EXPECT_EQ(name(*screen), L"Dee") << "wraps from the newest to the oldest";
	press(*screen, screen->getNextButton());
	EXPECT_EQ(name(*screen), L"Fay");
	key(*screen, Options::keyBattleNextUnit);
	EXPECT_EQ(name(*screen), L"Eve") << "the key stays with its button";
	game->popState();

	EXPECT_EQ(name(*open(0)), L"Fay") << "row 0 is the newest";
	game->popState();
	// Here the first entry is the oldest of the dead, and not row 0, which would be Fay.
	EXPECT_EQ(name(*open(7)), L"Dee") << "a row past the end is the first entry";
}

TEST_F(SoldierInfoStateTest, TheDeadHaveNoArmourSackOrCraftAndKeepTheirName)
{
	Craft *transport = addCraft(Craft::READY, 1);
	addSoldier(L"Ada", transport);
	Soldier *dead = addDead(L"Dee", 1, 1, 2030);
	SoldierInfoState *screen = open(0);
	EXPECT_FALSE(screen->getArmorButton()->getVisible());
	EXPECT_FALSE(screen->getSackButton()->getVisible());
	EXPECT_FALSE(screen->getCraftText()->getVisible());
	// The same spot starts the editing for a living soldier, so this proves that the field is
	// locked and not that the click missed.
	clickAt(*screen, 60, 12);
	EXPECT_FALSE(screen->getNameEdit()->isEditing());
	key(*screen, SDLK_BACKSPACE);
	key(*screen, SDLK_a);
	EXPECT_EQ(dead->getName(), L"Dee");
	// A hidden button must not react either: the soldier screen stays on top.
	press(*screen, screen->getArmorButton());
	EXPECT_EQ(topAs<SoldierInfoState>(), screen);

	// OK closes without looking at any stores.
	Options::storageLimitsEnforced = true;
	// 100 crates of 3 are far over the camp's 10, and limits are enforced, so a check of the
	// stores would open another screen here.
	camp->getItems()->addItem("CRATE", 100);
	key(*screen, Options::keyCancel);
	EXPECT_NE(topAs<BlankState>(), nullptr);
}

TEST_F(SoldierInfoStateTest, TheStorageCheckAndTheSetUpGame)
{
	Options::storageLimitsEnforced = true;
	addSoldier(L"Ada");
	// Crates of 3 in stores of 10.
	camp->getItems()->addItem("CRATE", 4);
	// Four crates need 12 of the 10 available in every case, so only the months and the option
	// decide. At -1 months the sack button is hidden and the check is skipped even with limits
	// enforced.
	const struct
	{
		int monthsPassed;
		bool limits;
		bool sackShown, checked;
	} cases[] = {
		{0, true, true, true},
		{0, false, true, false},
		{-1, true, false, false},
	};
	for (const auto &c : cases)
	{
		campaign->setMonthsPassed(c.monthsPassed);
		Options::storageLimitsEnforced = c.limits;
		SoldierInfoState *screen = openAt(0);
		const std::string at = "months " + std::to_string(c.monthsPassed) + (c.limits ? ", limits" : "");
		EXPECT_EQ(screen->getSackButton()->getVisible(), c.sackShown) << at;
		press(*screen, screen->getOkButton());
		if (c.checked)
		{
			auto *message = topAs<ErrorMessageState>();
			ASSERT_NE(message, nullptr) << at;
			EXPECT_EQ(message->getMessage()->getText(), text("STR_STORAGE_EXCEEDED", L"Camp")) << at;
			// The soldier screen is gone and two others stand in its place: the message on top and
			// the sale below it, which comes into view once the message is closed.
			auto *sale = stateAt<SellState>(1);
			ASSERT_NE(sale, nullptr) << at;
			EXPECT_EQ(sale->getOrigin(), SellState::ORIGIN_BASE) << at;
			EXPECT_EQ(stateAt<SoldierInfoState>(2), nullptr) << at;
			// Removes the message and then the sale, so that each case ends on the blank state.
			game->popState();
			game->popState();
		}
		EXPECT_NE(topAs<BlankState>(), nullptr) << at;
	}

	// Stores within their capacity lead nowhere.
	campaign->setMonthsPassed(0);
	Options::storageLimitsEnforced = true;
	// Three crates take 9 of 10, so OK closes the screen without a message.
	camp->getItems()->removeItem("CRATE", 1);
	SoldierInfoState *screen = openAt(0);
	press(*screen, screen->getOkButton());
	EXPECT_NE(topAs<BlankState>(), nullptr);
}

TEST_F(SoldierInfoStateTest, ACraftThatIsOutHidesSackAndRefusesArmour)
{
	Craft *away = addCraft(Craft::OUT, 1);
	Craft *home = addCraft(Craft::READY, 2);
	addSoldier(L"Ada", away);
	addSoldier(L"Bo", home);
	SoldierInfoState *screen = openAt(0);
	// With the craft out, the two buttons differ: sacking is hidden, while the armour button stays
	// visible, as it also names the armour worn, but does nothing when pressed.
	EXPECT_FALSE(screen->getSackButton()->getVisible());
	EXPECT_TRUE(screen->getArmorButton()->getVisible());
	press(*screen, screen->getArmorButton());
	EXPECT_EQ(topAs<SoldierInfoState>(), screen) << "no armour while away";

	// Bo's craft is at home, so stepping to him must bring back both actions on the same screen.
	press(*screen, screen->getNextButton());
	EXPECT_TRUE(screen->getSackButton()->getVisible());
	press(*screen, screen->getArmorButton());
	auto *armour = topAs<SoldierArmorState>();
	ASSERT_NE(armour, nullptr);
	game->popState();
	settle();
	press(*screen, screen->getSackButton());
	ASSERT_NE(topAs<SackSoldierState>(), nullptr);
	// The sack screen has to get the soldier now shown, not the one with whom the screen was
	// opened.
	EXPECT_EQ(topAs<SackSoldierState>()->getSoldierText()->getText(), L"Bo");
}

TEST_F(SoldierInfoStateTest, AnEmptyListClosesTheScreen)
{
	// With nobody to show, the screen removes itself and has no soldier, so code that uses
	// getSoldier must expect null.
	SoldierInfoState *screen = show(new SoldierInfoState(camp, 0));
	EXPECT_EQ(screen->getSoldier(), nullptr);
	EXPECT_NE(topAs<BlankState>(), nullptr);
	show(new SoldierInfoState(nullptr, 0));
	EXPECT_NE(topAs<BlankState>(), nullptr) << "no dead";
	addSoldier(L"Ada");
	// An index past the end falls back to the first soldier, provided that the list is not empty.
	EXPECT_EQ(name(*openAt(5)), L"Ada");
}

}
