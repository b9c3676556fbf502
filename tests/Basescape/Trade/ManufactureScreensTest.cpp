/*
 * Drives the manufacture screens with simulated clicks, keys and wheel notches on one base, Alpha,
 * and checks widget texts, productions, stores and funds after each step. Control passes along a
 * stack of states: the running productions, the list of startable rules, the requirements, then
 * the allocation pop-up, with a refusal put on top where a start or an order is turned down. Free
 * workshop space is 10 less the engineers at work and less the space of each running rule, and
 * most expected figures follow from that sum. The table-driven tests reuse one base, so each case
 * sets or restores engineers, crafts, stores and productions before the next. Clicks go to an
 * allocation pop-up only once it has been opened.
 */
#include "../BaseScreenFixture.h"
#include <algorithm>
#include <climits>
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/ManufactureInfoState.h"
#include "Basescape/Trade/ManufactureStartState.h"
#include "Basescape/Trade/ManufactureState.h"
#include "Basescape/Trade/NewManufactureListState.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleResearch.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"
#include "Widgets/ToggleTextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The base pack with the manufacture screens' background.
class ManufacturePack : public BasePack
{
public:
	ManufacturePack() { _surfaces["BACK17.SCR"] = std::make_unique<Surface>(320, 200); }
};

/// Beside the base rules' BUILD_TRANSPORT (a craft: 100 hours, space 10) and GADGET (10 hours,
/// space 5), which costs 3000 here and needs two SMALL and a CRATE: a 24-hour WIDGET of space 0,
/// SHELLS without a time, and a kit of space 0 that wants THEORY first.
const char *manufactureRules()
{
	// The GADGET entry names only what changes, so its category, time and space stay those of the
	// base rules. GATED_KIT has space 0, so at work it uses up workshop space by its engineers
	// alone.
	return R"(
manufacture:
  - {name: GADGET, cost: 3000, requiredItems: {SMALL: 2, CRATE: 1}}
  - {name: WIDGET, category: STR_EQUIPMENT, time: 24, space: 0, cost: 100}
  - {name: SHELLS, category: STR_AMMO, time: 0, space: 2, cost: 50}
  - {name: GATED_KIT, category: STR_KITS, requires: [THEORY], time: 5, space: 0}
)";
}

/// Alpha with its workshop of 10, its one hangar taken by the interceptor, ten free engineers
/// and the campaign's funds at 100000.
struct ManufactureScreensTest : BaseScreenTest
{
	void SetUp() override
	{
		BaseScreenTest::SetUp();
		data.write("Ruleset/Manufacture.rul", manufactureRules());
		Options::rulesets.push_back("Manufacture");
		// The ruleset name has to be in the options and its file written before this call, or the
		// rules the tests look up would not be built.
		game->buildRuleset();
		// A fatal failure here keeps the test body from running. The streamed message is evaluated
		// only on failure, so back() is not called on an empty list.
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		pack = new ManufacturePack();
		game->setResourcePack(pack);
		makeCampaign();
		alpha()->setEngineers(10);
		game->getCampaign()->setFunds(100000);
	}

	const RuleManufacture *rule(const std::string &name) const { return rules()->getManufacture(name); }
	/// A running production of Alpha, its engineers taken from the free ones.
	Production *running(const std::string &name, int amount, int spent = 0, int engineers = 0)
	{
		// The production goes to the base as a raw pointer. A test that takes it out with
		// removeProduction() deletes it itself, and must do so in that order, or the base would
		// keep a dangling pointer.
		auto *production = new Production(rule(name), amount);
		production->setTimeSpent(spent);
		production->setAssignedEngineers(engineers);
		// Nothing is checked against the free engineers or the workshop space, so a test can set
		// up states that the screens would refuse to create.
		alpha()->setEngineers(alpha()->getEngineers() - engineers);
		alpha()->addProduction(production);
		return production;
	}
	/// The allocation pop-up, opened.
	ManufactureInfoState *allocate(ManufactureInfoState *info)
	{
		show(info);
		open(*info);
		return info;
	}
	/// Alpha's interceptor leaves, so that its hangar is free.
	void emptyHangar()
	{
		// Deletes the last craft, whichever it is, so the list must not be empty. The pointer is
		// popped right after, before anything can reach the deleted craft through the base.
		delete alpha()->getCrafts()->back();
		alpha()->getCrafts()->pop_back();
	}
	static void clickButton(State &state, const ArrowButton *button, Uint8 which = SDL_BUTTON_LEFT)
	{
		clickAt(state, button->getX() + 6, button->getY() + 7, which);
	}
	static void notch(State &state, const InteractiveSurface *area, bool upward)
	{
		// The wheel arrives as a press of its own mouse button, so a notch can be sent through the
		// same path as a click.
		clickAt(state, area->getX() + 20, area->getY() + 75, upward ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN);
	}
	static void clickRow(State &state, const TextList *list, unsigned row)
	{
		// The row's offset counts from the top of the list, and two pixels more put the pointer
		// inside the row instead of on its border.
		clickAt(state, list->getX() + 20, list->getY() + list->getRowY(row) + 2);
	}
	std::wstring figure(const std::string &key, int value) const
	{
		return game->getLanguage()->lookup(key).withArg(value).text();
	}
	/// The text as a widget holds it once laid out in the test font, which lacks some signs.
	std::wstring shown(const std::wstring &text) const
	{
		Text probe(300, 9);
		probe.setFonts(pack->getFont("FONT_BIG"), pack->getFont("FONT_SMALL"), game->getLanguage());
		probe.setText(text);
		return probe.getText();
	}
	std::wstring funds(int value) const
	{
		return game->getLanguage()->lookup("STR_CURRENT_FUNDS").withArg(Text::formatFunding(value)).text();
	}
	static std::vector<std::wstring> row(const TextList *list, unsigned r)
	{
		std::vector<std::wstring> cells;
		// The end of a row is the first column without a cell, so the number of columns need not
		// be known here.
		for (unsigned c = 0; list->getCell(r, c) != nullptr; ++c)
			cells.push_back(list->getCell(r, c)->getText());
		return cells;
	}
	static std::vector<std::wstring> column(const TextList *list)
	{
		std::vector<std::wstring> out;
		for (unsigned r = 0; r < list->getRows(); ++r)
			out.push_back(list->getCellText(r));
		return out;
	}
	/// The refusal on top, with its message; empty when the top is no refusal.
	std::wstring refusal() const
	{
		auto *error = topAs<ErrorMessageState>();
		return error != nullptr ? error->getMessage()->getText() : L"";
	}
	/// Picks the category option through the box, as the player does.
	void chooseCategory(NewManufactureListState &list, unsigned option)
	{
		ComboBox *box = list.getCategoryBox();
		press(list, box->getButton());
		// A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
		// on with the old category and fails at its own checks.
		ASSERT_TRUE(box->getList()->getVisible());
		clickRow(list, box->getList(), option);
		ASSERT_FALSE(box->getList()->getVisible());
	}
};

TEST_F(ManufactureScreensTest, EachProductionShowsItsEngineersUnitsCostAndTimeLeft)
{
	// Units finished are the hours spent divided by the rule's time: 62 / 24 gives 2, and the
	// remaining 72 - 62 = 10 hours shared by two engineers give 0 days and 5 hours. Without
	// engineers the time left is a dash. The INT_MAX row needs INT_MAX * 24 hours, more than a
	// 32-bit int holds, yet must come out as INT_MAX days.
	const struct
	{
		const char *rule;
		int amount, spent, engineers;
		bool endless, sell;
		const wchar_t *units, *left;
	} cases[] = {
		{"WIDGET", 3, 10, 2, false, false, L"0/3", L"1/7"},		// (72 - 10) / 2 = 31 hours
		{"WIDGET", 3, 62, 2, false, false, L"2/3", L"0/5"},
		{"WIDGET", 1, 0, 1, true, true, L"$0/\u221E", L"\u221E"},
		{"WIDGET", 1, 30, 1, true, false, L"1/\u221E", L"\u221E"},
		{"WIDGET", 5, 30, 0, false, false, L"1/5", L"-"},
		{"SHELLS", 4, 100, 3, false, false, L"0/4", L"0/0"},	// no time: nothing finished, nothing left
		{"WIDGET", INT_MAX, 0, 1, false, false, L"0/2147483647", L"2147483647/0"},
	};
	for (const auto &c : cases)
	{
		Production *production = running(c.rule, c.amount, c.spent, c.engineers);
		production->setInfiniteAmount(c.endless);
		production->setSellItems(c.sell);
		// The cell functions are compared with the plain strings. The list's cells further down
		// have gone through the font, so there the expected text goes through shown() too.
		EXPECT_EQ(ManufactureState::unitsCell(*production), c.units);
		EXPECT_EQ(ManufactureState::timeLeftCell(*production), c.left);
	}
	auto *screen = show(new ManufactureState(alpha()));
	const TextList *list = screen->getList();
	// Has to be fatal: the loop uses the row number as an index into the cases, which were added
	// to the base in that same order.
	ASSERT_EQ(list->getRows(), std::size(cases));
	for (unsigned r = 0; r < list->getRows(); ++r)
	{
		const auto &c = cases[r];
		const std::vector<std::wstring> expected = {tr(c.rule), std::to_wstring(c.engineers), shown(c.units),
			Text::formatFunding(rule(c.rule)->getManufactureCost()), shown(c.left)};
		EXPECT_EQ(row(list, r), expected) << "row " << r;
	}
	// The cases assign 2 + 2 + 1 + 1 + 0 + 3 + 1 = 10 engineers, which is all that Alpha had free.
	EXPECT_EQ(screen->getFreeEngineers()->getText(), figure("STR_ENGINEERS_AVAILABLE", 10 - 10));
	// WIDGET takes no space and the one SHELLS production takes 2, so the figure ends at -2. An
	// overfull workshop shows a negative number and is not cut off at zero.
	EXPECT_EQ(screen->getAllocatedEngineers()->getText(), figure("STR_ENGINEERS_ALLOCATED", 10));
	// Twelve engineers and the space of two SHELLS-like rules over a workshop of 10.
	EXPECT_EQ(screen->getFreeSpace()->getText(), figure("STR_WORKSHOP_SPACE_AVAILABLE", 10 - 10 - 2));
	EXPECT_EQ(screen->getFunds()->getText(), funds(100000));
}

TEST_F(ManufactureScreensTest, TheCategoryBoxFiltersTheStartableRulesAndKeepsItsOptions)
{
	auto *list = show(new NewManufactureListState(alpha()));
	open(*list);
	// STR_KITS is missing because its only rule, GATED_KIT, still waits for THEORY. The options
	// come from what can be started at the opening.
	const std::vector<std::string> categories = {"STR_ALL_ITEMS", "STR_CRAFT", "STR_EQUIPMENT", "STR_AMMO"};
	EXPECT_EQ(list->getCategories(), categories);
	const std::vector<std::string> all = {"BUILD_TRANSPORT", "GADGET", "WIDGET", "SHELLS"};
	EXPECT_EQ(list->getShownNames(), all);
	EXPECT_EQ(row(list->getList(), 2), (std::vector<std::wstring>{tr("WIDGET"), tr("STR_EQUIPMENT")}));

	chooseCategory(*list, 2);
	EXPECT_EQ(list->getShownNames(), (std::vector<std::string>{"GADGET", "WIDGET"}));
	EXPECT_EQ(column(list->getList()), (std::vector<std::wstring>{tr("GADGET"), tr("WIDGET")}));

	// What the base produces already, and what it has just discovered, shows at the next
	// init; the options stay those of the opening.
	running("GADGET", 1);
	game->getCampaign()->getDiscoveredResearch().push_back(rules()->getResearch("THEORY"));
	// Option 2, STR_EQUIPMENT, is still chosen when the list is filled again, so only WIDGET is
	// left of the pair once GADGET is in production.
	settle();
	EXPECT_EQ(list->getShownNames(), (std::vector<std::string>{"WIDGET"}));
	// GATED_KIT can be seen only under all items, since its category did not exist when the
	// options were made.
	chooseCategory(*list, 0);
	EXPECT_EQ(list->getShownNames(), (std::vector<std::string>{"BUILD_TRANSPORT", "WIDGET", "SHELLS", "GATED_KIT"}));
	EXPECT_EQ(list->getCategories(), categories);
}

TEST_F(ManufactureScreensTest, ACraftWantsAFreeHangarBeforeTheWorkshopSpaceIsLookedAt)
{
	// The first case fails both tests, hangar and space (10 wanted, 9 free), so its message proves
	// which is looked at first. A rule fits when its space equals what is free: 10 of 10 passes,
	// 10 of 9 does not, and 0 of 0 passes here although the requirements screen will not start it.
	const struct
	{
		const char *what;
		const char *rule;
		int crafts;		   // at Alpha, with its one hangar
		int engineersAtWork; // on a kit, which takes no space of its own
		const char *refusal; // none: the requirements open
	} cases[] = {
		{"full hangar, no space either", "BUILD_TRANSPORT", 1, 1, "STR_NO_FREE_HANGARS_FOR_CRAFT_PRODUCTION"},
		{"more crafts than hangars", "BUILD_TRANSPORT", 2, 0, "STR_NO_FREE_HANGARS_FOR_CRAFT_PRODUCTION"},
		{"free hangar, space 10 of 10", "BUILD_TRANSPORT", 0, 0, nullptr},
		{"free hangar, space 10 of 9", "BUILD_TRANSPORT", 0, 1, "STR_NOT_ENOUGH_WORK_SPACE"},
		{"space 5 of 9", "GADGET", 1, 1, nullptr},
		{"space 0 of none", "WIDGET", 1, 10, nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Base &base = *alpha();
		// At most one of the two loops does anything. The count is brought to the case's number
		// from whatever the case before left.
		while (static_cast<int>(base.getCrafts()->size()) > c.crafts)
			emptyHangar();
		while (static_cast<int>(base.getCrafts()->size()) < c.crafts)
			base.getCrafts()->push_back(new Craft(rules()->getCraft("INTERCEPTOR"), &base, 10));
		// A kit does this job because a rule that is already in production drops out of the list,
		// and the case's own rule has to be there to be clicked.
		Production *busy = c.engineersAtWork > 0 ? running("GATED_KIT", 1, 0, c.engineersAtWork) : nullptr;
		auto *list = show(new NewManufactureListState(&base));
		open(*list);
		const auto &names = list->getShownNames();
		const unsigned r = static_cast<unsigned>(std::find(names.begin(), names.end(), c.rule) - names.begin());
		// A name that is not found gives an index equal to the size, which would click below the
		// last row.
		ASSERT_LT(r, names.size());
		clickRow(*list, list->getList(), r);
		if (c.refusal != nullptr)
			EXPECT_EQ(refusal(), tr(c.refusal));
		else
			EXPECT_NE(topAs<ManufactureStartState>(), nullptr);
		// Removes whatever the click opened, refusal or requirements, and then the list itself, so
		// that the next case builds a fresh list from the base as it then is.
		while (top() != list)
			game->popState();
		game->popState();
		if (busy != nullptr)
		{
			base.removeProduction(busy);
			delete busy;
		}
		// Undoes what running() took, so that the next case starts from ten free engineers again.
		base.setEngineers(10);
	}
}

TEST_F(ManufactureScreensTest, StartNeedsMoreFundsThanTheCostFreeSpaceAndEveryMaterial)
{
	ItemStock &stores = *alpha()->getItems();
	// The funds must exceed the cost: 3001 starts a GADGET of 3000, while 3000 does not. A rule of
	// space 0 still needs one free place, since an engineer takes one: with 10 of 10 taken WIDGET
	// is refused, with 9 taken it starts.
	const struct
	{
		const char *what;
		const char *rule;
		int funds, small, crate, spaceTaken;
		bool start;
	} cases[] = {
		{"all there", "GADGET", 3001, 2, 1, 0, true},
		{"funds equal to the cost", "GADGET", 3000, 2, 1, 0, false},
		{"one SMALL short", "GADGET", 100000, 1, 1, 0, false},
		{"no CRATE", "GADGET", 100000, 2, 0, 0, false},
		{"space 0, no free space", "WIDGET", 100000, 0, 0, 10, false},
		{"space 0, free space", "WIDGET", 100000, 0, 0, 9, true},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		game->getCampaign()->setFunds(c.funds);
		// Removes all that is held before adding, so the stock is exactly the case's and does not
		// depend on the one before.
		stores.removeItem("SMALL", stores.getItem("SMALL"));
		stores.removeItem("CRATE", stores.getItem("CRATE"));
		stores.addItem("SMALL", c.small);
		stores.addItem("CRATE", c.crate);
		Production *busy = c.spaceTaken > 0 ? running("WIDGET", 1, 0, c.spaceTaken) : nullptr;
		auto *start = show(new ManufactureStartState(alpha(), rule(c.rule)));
		EXPECT_EQ(start->getStartButton()->getVisible(), c.start);
		// The key reaches the state even when the start button is hidden, so the handler needs its
		// own check of the conditions.
		key(*start, SDLK_RETURN);
		EXPECT_EQ(topAs<ManufactureInfoState>() != nullptr, c.start) << "keyOk starts only what can start";
		// Stopping the new production closes the pop-up and the requirements under it, while
		// Escape closes the requirements alone. Either way only the bottom state may remain.
		if (auto *info = topAs<ManufactureInfoState>())
			info->stopProduction();
		else
			key(*start, SDLK_ESCAPE);
		EXPECT_EQ(top(), game->getStates().front());
		if (busy != nullptr)
		{
			alpha()->removeProduction(busy);
			delete busy;
		}
	}
}

TEST_F(ManufactureScreensTest, TheMaterialsAreListedByItemNameAndOnlyWhenThereAreAny)
{
	alpha()->getItems()->addItem("SMALL", 5);
	auto *gadget = show(new ManufactureStartState(alpha(), rule("GADGET")));
	ASSERT_EQ(gadget->getMaterials()->getRows(), 2u);
	// The columns are the item, the amount needed for a unit and the amount in stores. CRATE comes
	// first although the rule names SMALL first.
	EXPECT_EQ(row(gadget->getMaterials(), 0), (std::vector<std::wstring>{tr("CRATE"), L"1", L"0"}));
	EXPECT_EQ(row(gadget->getMaterials(), 1), (std::vector<std::wstring>{tr("SMALL"), L"2", L"5"}));
	EXPECT_TRUE(gadget->getMaterials()->getVisible());
	EXPECT_TRUE(gadget->getMaterialsTitle()->getVisible());
	game->popState();

	auto *widget = show(new ManufactureStartState(alpha(), rule("WIDGET")));
	EXPECT_FALSE(widget->getMaterials()->getVisible());
	EXPECT_FALSE(widget->getMaterialsTitle()->getVisible());
	EXPECT_TRUE(widget->getStartButton()->getVisible());
}

TEST_F(ManufactureScreensTest, EngineersMoveWithinTheFreeOnesAndTheWorkshopSpace)
{
	// A left click moves one engineer, a right click as many as fit, and a notch the number set in
	// the options. With 30 free and 4 places taken, a right click assigns min(30, 10 - 4) = 6 and
	// leaves 24. A button of 0 stands for the wheel.
	const struct
	{
		int free, spaceTaken;
		Uint8 button;
		int wheel;
		bool more;
		int assigned, left;
	} cases[] = {
		{10, 0, SDL_BUTTON_LEFT, 0, true, 1, 9},
		{0, 0, SDL_BUTTON_LEFT, 0, true, 0, 0},		// no free engineers
		{10, 10, SDL_BUTTON_LEFT, 0, true, 0, 10},	// no free workshop space
		{10, 0, SDL_BUTTON_LEFT, 0, false, 0, 10},	// nobody to take away
		{30, 4, SDL_BUTTON_RIGHT, 0, true, 6, 24},	// min(free, space)
		{3, 0, SDL_BUTTON_RIGHT, 0, true, 3, 0},
		{10, 0, 0, 4, true, 4, 6},
		{10, 0, 0, 0, true, 0, 10},					// the wheel without a step
	};
	for (const auto &c : cases)
	{
		Options::changeValueByMouseWheel = c.wheel;
		// running() takes the engineers of the busy production out of this number, which leaves
		// exactly c.free.
		alpha()->setEngineers(c.free + c.spaceTaken);
		Production *busy = c.spaceTaken > 0 ? running("WIDGET", 1, 0, c.spaceTaken) : nullptr;
		ManufactureInfoState *info = allocate(new ManufactureInfoState(alpha(), rule("WIDGET")));
		if (c.button != 0)
			clickButton(*info, c.more ? info->getEngineersMore() : info->getEngineersLess(), c.button);
		else
			notch(*info, info->getEngineersWheelArea(), c.more);
		// The button is converted to int because a Uint8 would be streamed as a character.
		EXPECT_EQ(info->getProduction()->getAssignedEngineers(), c.assigned) << c.free << " " << int(c.button) << " " << c.wheel;
		EXPECT_EQ(alpha()->getEngineers(), c.left) << c.free << " " << int(c.button) << " " << c.wheel;
		EXPECT_EQ(info->getFreeEngineers()->getText(), figure("STR_ENGINEERS_AVAILABLE_UC", c.left));
		EXPECT_EQ(info->getEngineersCount()->getText(), L">\x01" + std::to_wstring(c.assigned));
		clickButton(*info, info->getEngineersLess(), SDL_BUTTON_RIGHT);
		EXPECT_EQ(alpha()->getEngineers(), c.free) << "a right click takes every one back";
		info->stopProduction();
		if (busy != nullptr)
		{
			alpha()->removeProduction(busy);
			delete busy;
		}
	}
}

TEST_F(ManufactureScreensTest, FewerUnitsNeverGoBelowOneBeyondThoseFinished)
{
	// Seven ordered of 24 hours each, three finished.
	Production *production = running("WIDGET", 7, 3 * 24 + 5);
	ManufactureInfoState *info = allocate(new ManufactureInfoState(alpha(), production));
	clickButton(*info, info->getUnitsLess(), SDL_BUTTON_RIGHT);
	EXPECT_EQ(production->getAmountTotal(), 4);
	production->setAmountTotal(6);
	// From 6, the first two clicks reach 4 and the other two must change nothing.
	for (int i = 0; i < 4; ++i)
		clickButton(*info, info->getUnitsLess());
	EXPECT_EQ(production->getAmountTotal(), 4);
	// The literal is split because a hex escape takes in every hex digit that follows it: written
	// together, \x014 would be a single character.
	EXPECT_EQ(info->getUnitsCount()->getText(), L">\x01" L"4");

	// An endless run past its order: the wheel and the held button leave the amount as it is.
	Options::changeValueByMouseWheel = 1;
	// The order of 2 is now below the 3 units finished. A reduction that merely clamped to the
	// floor of 4 would raise it, so these two paths must not touch an endless run at all.
	production->setInfiniteAmount(true);
	production->setAmountTotal(2);
	notch(*info, info->getUnitsWheelArea(), false);
	info->removeUnits(1);
	EXPECT_EQ(production->getAmountTotal(), 2);
	EXPECT_TRUE(production->getInfiniteAmount());
}

TEST_F(ManufactureScreensTest, ARightClickMakesTheRunEndlessAndTheLessArrowMakesItFiniteAgain)
{
	// Seven ordered, three finished.
	Production *production = running("WIDGET", 7, 3 * 24);
	ManufactureInfoState *info = allocate(new ManufactureInfoState(alpha(), production));
	clickButton(*info, info->getUnitsMore(), SDL_BUTTON_RIGHT);
	EXPECT_TRUE(production->getInfiniteAmount());
	EXPECT_EQ(info->getUnitsCount()->getText(), shown(L">\x01\u221E"));
	clickButton(*info, info->getUnitsMore());
	EXPECT_EQ(production->getAmountTotal(), 7) << "more does nothing while endless";

	// Going back to finite by a right click drops the order to the floor, 3 finished + 1 = 4, and
	// does not bring back the 7 from before.
	clickButton(*info, info->getUnitsLess(), SDL_BUTTON_RIGHT);
	EXPECT_FALSE(production->getInfiniteAmount());
	EXPECT_EQ(production->getAmountTotal(), 4);
	EXPECT_EQ(info->getUnitsCount()->getText(), L">\x01" L"4");

	clickButton(*info, info->getUnitsMore());
	clickButton(*info, info->getUnitsMore());
	EXPECT_EQ(production->getAmountTotal(), 6);
	// Endless again, then a left click on less: finite and one fewer.
	clickButton(*info, info->getUnitsMore(), SDL_BUTTON_RIGHT);
	clickButton(*info, info->getUnitsLess());
	EXPECT_FALSE(production->getInfiniteAmount());
	EXPECT_EQ(production->getAmountTotal(), 5);
	EXPECT_EQ(info->getUnitsCount()->getText(), L">\x01" L"5");

	// Endless past its order (the amount at F): the left click lifts it to F + 1 and no further.
	production->setInfiniteAmount(true);
	production->setAmountTotal(2);
	// One fewer than 2 would be 1, below what is already finished, so the floor of 3 + 1 = 4 wins
	// and the click raises the amount.
	clickButton(*info, info->getUnitsLess());
	EXPECT_FALSE(production->getInfiniteAmount());
	EXPECT_EQ(production->getAmountTotal(), 4);

	// The first click reaches INT_MAX. The second has to stop there, since one more would overflow
	// the int.
	production->setAmountTotal(INT_MAX - 1);
	clickButton(*info, info->getUnitsMore());
	clickButton(*info, info->getUnitsMore());
	EXPECT_EQ(production->getAmountTotal(), INT_MAX);
}

TEST_F(ManufactureScreensTest, AHeldMoreArrowRepeatsOnlyBelowTheLargestAmount)
{
	Production *production = running("WIDGET", INT_MAX);
	ManufactureInfoState *info = allocate(new ManufactureInfoState(alpha(), production));
	const int x = info->getUnitsMore()->getX() + 6, y = info->getUnitsMore()->getY() + 7;
	auto pressAt = [&](Uint8 type) {
		SDL_Event event = {};
		event.type = type;
		event.button.type = type;
		event.button.button = SDL_BUTTON_LEFT;
		event.button.x = static_cast<Uint16>(x);
		event.button.y = static_cast<Uint16>(y);
		send(*info, event);
	};
	move(*info, x, y);
	pressAt(SDL_MOUSEBUTTONDOWN);
	// With the amount at its limit there is nothing to repeat, so the press must not start the
	// timer of the units' more arrow.
	EXPECT_FALSE(info->getButtonTimer(2)->isRunning());
	pressAt(SDL_MOUSEBUTTONUP);

	production->setAmountTotal(5);
	pressAt(SDL_MOUSEBUTTONDOWN);
	EXPECT_TRUE(info->getButtonTimer(2)->isRunning());
	// Twenty steps of 50 add 1000 to the test clock, with a tick after each, so the timer can pass
	// its delay and fire several times.
	for (int i = 0; i < 20; ++i)
	{
		now() += 50;
		info->tick();
	}
	pressAt(SDL_MOUSEBUTTONUP);
	// A single click would give 6. Only a larger amount proves that holding the arrow repeats.
	EXPECT_GT(production->getAmountTotal(), 5 + 1);
	EXPECT_FALSE(info->getButtonTimer(2)->isRunning());
}

TEST_F(ManufactureScreensTest, ACraftTakesTheOneFreeHangarAndMoreIsRefused)
{
	emptyHangar();
	Options::changeValueByMouseWheel = 3;
	ManufactureInfoState *info = allocate(new ManufactureInfoState(alpha(), rule("BUILD_TRANSPORT")));
	Production *production = info->getProduction();
	EXPECT_EQ(production->getAmountTotal(), 1);
	// No craft is left at Alpha, so this one hangar is held by the order itself. The next unit
	// therefore finds 1 - 1 = 0 free.
	EXPECT_EQ(alpha()->getUsedHangars(), 1);
	for (bool wheel : {false, true})
	{
		if (wheel)
			notch(*info, info->getUnitsWheelArea(), true);
		else
			clickButton(*info, info->getUnitsMore());
		EXPECT_EQ(refusal(), tr("STR_NO_FREE_HANGARS_FOR_CRAFT_PRODUCTION")) << wheel;
		EXPECT_EQ(production->getAmountTotal(), 1) << wheel;
		// Takes the refusal away, so that the next click reaches the pop-up again.
		game->popState();
	}

	// More crafts than hangars: refused the same way, and the order never shrinks.
	alpha()->getCrafts()->push_back(new Craft(rules()->getCraft("INTERCEPTOR"), alpha(), 10));
	// One hangar now faces two crafts and the ordered one: 1 - 3 = -2 free. Limiting the step to
	// the free hangars without a check would add a negative number to the order.
	alpha()->getCrafts()->push_back(new Craft(rules()->getCraft("INTERCEPTOR"), alpha(), 11));
	clickButton(*info, info->getUnitsMore());
	EXPECT_EQ(refusal(), tr("STR_NO_FREE_HANGARS_FOR_CRAFT_PRODUCTION"));
	EXPECT_EQ(production->getAmountTotal(), 1);
	game->popState();
	// The largest step is refused too, before 1 + INT_MAX can overflow.
	info->addUnits(INT_MAX);
	EXPECT_EQ(production->getAmountTotal(), 1);
	game->popState();

	// Two hangars free: a wheel step of three orders as many as they hold.
	emptyHangar();
	emptyHangar();
	for (int i = 0; i < 2; ++i)
		place(*alpha(), "HANGAR", 4, 2 * i);
	EXPECT_EQ(alpha()->getAvailableHangars() - alpha()->getUsedHangars(), 2);
	// The new hangars make three, and the order holds one. The step of 3 is cut to the 2 that are
	// free, 1 + 2 = 3, and such a partial order brings no refusal.
	notch(*info, info->getUnitsWheelArea(), true);
	EXPECT_EQ(production->getAmountTotal(), 3);
	EXPECT_EQ(refusal(), L"");
}

TEST_F(ManufactureScreensTest, OkAndEscapeChargeANewProductionAndCloseTheRequirementsToo)
{
	ItemStock &stores = *alpha()->getItems();
	for (SDLKey confirm : {SDLK_RETURN, SDLK_ESCAPE})
	{
		// Exactly the materials for one GADGET. The round before used up its own, so the stock is
		// the same for both keys.
		stores.addItem("SMALL", 2);
		stores.addItem("CRATE", 1);
		game->getCampaign()->setFunds(10000);
		game->getCampaign()->getExpenditures().back() = 0;
		// Lies under the requirements, so that finding it on top after the confirmation shows that
		// both states above it have closed.
		auto *list = show(new NewManufactureListState(alpha()));
		auto *start = show(new ManufactureStartState(alpha(), rule("GADGET")));
		press(*start, start->getStartButton());
		auto *info = topAs<ManufactureInfoState>();
		ASSERT_NE(info, nullptr);
		open(*info);
		Production *production = info->getProduction();
		// Fatal because front() on the next line needs an entry. The production joins the base
		// when the pop-up opens, so a stop has to take it out again, while payment waits for the
		// confirmation.
		ASSERT_EQ(alpha()->getProductions()->size(), 1u) << "in the base from the opening";
		EXPECT_EQ(alpha()->getProductions()->front(), production);
		EXPECT_EQ(game->getCampaign()->getFunds(), 10000) << "nothing paid yet";
		press(*info, info->getSellButton());
		EXPECT_FALSE(production->getSellItems()) << "the sell choice waits for OK";
		key(*info, confirm);
		EXPECT_EQ(top(), list);
		EXPECT_TRUE(production->getSellItems());
		EXPECT_EQ(game->getCampaign()->getFunds(), 7000);
		EXPECT_EQ(game->getCampaign()->getExpenditures().back(), 3000);
		EXPECT_EQ(stores.getItem("SMALL"), 0);
		EXPECT_EQ(stores.getItem("CRATE"), 0);

		// A running production is not charged again; Escape sets its sell choice as OK does.
		info = allocate(new ManufactureInfoState(alpha(), production));
		press(*info, info->getSellButton());
		key(*info, SDLK_ESCAPE);
		EXPECT_EQ(top(), list);
		EXPECT_FALSE(production->getSellItems());
		EXPECT_EQ(game->getCampaign()->getFunds(), 7000);
		// The next round expects exactly one production in the base, so this one has to go first.
		alpha()->removeProduction(production);
		delete production;
		game->popState();
	}
}

TEST_F(ManufactureScreensTest, StoppingReturnsTheEngineersAndLeavesNothingBehind)
{
	auto *list = show(new NewManufactureListState(alpha()));
	auto *start = show(new ManufactureStartState(alpha(), rule("WIDGET")));
	press(*start, start->getStartButton());
	auto *info = topAs<ManufactureInfoState>();
	ASSERT_NE(info, nullptr);
	open(*info);
	// WIDGET takes no space, so all ten engineers fit into the workshop of 10.
	clickButton(*info, info->getEngineersMore(), SDL_BUTTON_RIGHT);
	EXPECT_EQ(alpha()->getEngineers(), 0);
	press(*info, info->getSellButton());
	press(*info, info->getStopButton());
	EXPECT_EQ(top(), list) << "the requirements close too";
	EXPECT_TRUE(alpha()->getProductions()->empty());
	EXPECT_EQ(alpha()->getEngineers(), 10);
	EXPECT_EQ(game->getCampaign()->getFunds(), 100000);

	// A running one: its engineers come back, its hours are lost, only the pop-up closes.
	Production *production = running("WIDGET", 3, 30, 4);
	auto *screen = show(new ManufactureState(alpha()));
	clickRow(*screen, screen->getList(), 0);
	info = topAs<ManufactureInfoState>();
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->getProduction(), production);
	open(*info);
	press(*info, info->getStopButton());
	// settle() lets the screen below refresh its list, so the row of the stopped production is
	// gone when the rows are counted.
	EXPECT_EQ(settle(), screen);
	EXPECT_TRUE(alpha()->getProductions()->empty());
	EXPECT_EQ(alpha()->getEngineers(), 10);
	EXPECT_EQ(screen->getList()->getRows(), 0u);
}

TEST_F(ManufactureScreensTest, FromTheWorkshopToARunningProductionOnTheBaseScreen)
{
	alpha()->getItems()->addItem("SMALL", 2);
	alpha()->getItems()->addItem("CRATE", 1);
	BasescapeState *base = show(new BasescapeState(alpha(), nullptr));
	// The centre of the square in column 2 and row 3 of the base view, whose squares are 32 pixels
	// wide and whose top lies 8 pixels down. A right click there opens the manufacture screen of
	// the workshop.
	clickAt(*base, 2 * 32 + 16, 8 + 3 * 32 + 16, SDL_BUTTON_RIGHT);
	auto *screen = topAs<ManufactureState>();
	ASSERT_NE(screen, nullptr);
	settle();
	EXPECT_EQ(screen->getList()->getRows(), 0u);

	press(*screen, screen->getNewProductionButton());
	auto *list = topAs<NewManufactureListState>();
	ASSERT_NE(list, nullptr);
	settle();
	open(*list);
	// With the equipment category chosen GADGET is the first row, so the click on row 0 below hits
	// it.
	chooseCategory(*list, 2);
	ASSERT_EQ(list->getShownNames().front(), "GADGET");
	clickRow(*list, list->getList(), 0);
	auto *start = topAs<ManufactureStartState>();
	ASSERT_NE(start, nullptr);
	press(*start, start->getStartButton());
	auto *info = topAs<ManufactureInfoState>();
	ASSERT_NE(info, nullptr);
	open(*info);
	// GADGET itself takes 5 of the 10 places, so the right click assigns min(10, 10 - 5) = 5. The
	// two clicks after it raise the units from 1 to 3, and no space is left.
	clickButton(*info, info->getEngineersMore(), SDL_BUTTON_RIGHT);
	clickButton(*info, info->getUnitsMore());
	clickButton(*info, info->getUnitsMore());
	EXPECT_EQ(info->getFreeSpace()->getText(), figure("STR_WORKSHOP_SPACE_AVAILABLE_UC", 0));
	press(*info, info->getOkButton());
	ASSERT_EQ(settle(), list);
	EXPECT_TRUE(std::find(list->getShownNames().begin(), list->getShownNames().end(), "GADGET") == list->getShownNames().end());
	press(*list, list->getOkButton());
	ASSERT_EQ(settle(), screen);

	ASSERT_EQ(screen->getList()->getRows(), 1u);
	// Five engineers (the workshop's 10 less GADGET's 5), 3 units of 10 hours: 6 hours.
	EXPECT_EQ(row(screen->getList(), 0),
		(std::vector<std::wstring>{tr("GADGET"), L"5", L"0/3", Text::formatFunding(3000), L"0/6"}));
	EXPECT_EQ(screen->getFreeEngineers()->getText(), figure("STR_ENGINEERS_AVAILABLE", 5));
	EXPECT_EQ(screen->getAllocatedEngineers()->getText(), figure("STR_ENGINEERS_ALLOCATED", 5));
	EXPECT_EQ(screen->getFreeSpace()->getText(), figure("STR_WORKSHOP_SPACE_AVAILABLE", 0));
	EXPECT_EQ(screen->getFunds()->getText(), funds(100000))
		<< "the funds as they were at the opening";
	// Three units are ordered but only one is paid for at the confirmation: 100000 - 3000 = 97000.
	EXPECT_EQ(game->getCampaign()->getFunds(), 97000);
	EXPECT_EQ(game->getCampaign()->getExpenditures().back(), 3000);
	EXPECT_EQ(alpha()->getItems()->getItem("SMALL"), 0);

	press(*screen, screen->getOkButton());
	ASSERT_EQ(settle(), base);
	// The second way in: the button of the base screen has to lead to the same screen as the right
	// click on the workshop.
	press(*base, base->getManufactureButton());
	EXPECT_NE(topAs<ManufactureState>(), nullptr);
}

}
