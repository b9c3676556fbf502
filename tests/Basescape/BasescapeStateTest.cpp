/*
 * Drives the base screen through mouse and key events and checks what it shows, which base it
 * selects and which screen it opens next. Each test makes a campaign, pushes the screen over a
 * blank state and sends events straight to it. The outcome is read from the screen's widgets, from
 * the campaign's selected base and from the top of the state stack. Docked crafts are worked out
 * when the grid is drawn, so tests that change a craft draw it again before they look.
 */
#include "BaseScreenFixture.h"
#include <algorithm>
#include <cwctype>
#include "Basescape/BaseView.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/DismantleFacilityState.h"
#include "Basescape/MiniBaseView.h"
#include "Basescape/Trade/SellState.h"
#include "Campaign/Craft.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Widgets/Text.h"
#include "Widgets/TextEdit.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using Screen = BasescapeState::FacilityScreen;

/// The base screen over a stand-in world map.
struct BasescapeStateTest : BaseScreenTest
{
	void TearDown() override
	{
		// The openers are static, and a test may have stored a lambda that refers to its own
		// locals, so they are emptied before the next test.
		BasescapeState::openers = BasescapeState::Openers();
		BaseScreenTest::TearDown();
	}
	// No globe is given here; the test that follows one through builds its screen itself.
	BasescapeState *open(Base *base) { return show(new BasescapeState(base, nullptr)); }
	// The grid starts at (0, 8) on the screen, so the middle of cell (2, 2) is at (80, 88).
	static void hoverCell(State &state, int cx, int cy) { move(state, cx * 32 + 16, 8 + cy * 32 + 16); }
	static void clickCell(State &state, int cx, int cy, Uint8 button = SDL_BUTTON_LEFT)
	{
		clickAt(state, cx * 32 + 16, 8 + cy * 32 + 16, button);
	}
	// Slots count from 0 and are 16 pixels wide from x = 192 on, so slot 1 is clicked at x = 216.
	static void clickSlot(State &state, int slot) { clickAt(state, 192 + slot * 16 + 8, 49); }
	std::wstring fundsLine(int funds) const
	{
		return game->getLanguage()->lookup("STR_FUNDS").withArg(Text::formatFunding(funds)).text();
	}
};

TEST_F(BasescapeStateTest, ShowsTheRememberedBaseWithItsNameAreaAndFunds)
{
	Campaign *campaign = makeCampaign();
	campaign->setFunds(1234567);
	Base *beta = campaign->getBases()->at(1);
	BasescapeState *screen = open(alpha());
	EXPECT_EQ(screen->getBase(), alpha());
	EXPECT_EQ(screen->getGrid()->getBase(), alpha());
	EXPECT_EQ(screen->getNameEdit()->getText(), L"Alpha");
	EXPECT_EQ(screen->getAreaLine()->getText(), tr("STR_NORTH_AMERICA"));
	EXPECT_EQ(screen->getFundsLine()->getText(), fundsLine(1234567));
	EXPECT_EQ(campaign->getSelectedBase(), 0u);
	EXPECT_EQ(screen->getStrip()->getSelectedBase(), 0u);

	// Beta lies in no region: the area line must not keep Alpha's.
	clickSlot(*screen, 1);
	EXPECT_EQ(screen->getBase(), beta);
	EXPECT_EQ(screen->getAreaLine()->getText(), L"");
	EXPECT_EQ(campaign->getSelectedBase(), 1u);
	EXPECT_EQ(screen->getStrip()->getSelectedBase(), 1u);

	// A base the campaign no longer holds gives way to the first.
	screen->selectBase(nullptr);
	EXPECT_EQ(screen->getBase(), alpha());
	EXPECT_EQ(campaign->getSelectedBase(), 0u);
	// This base is in no campaign and dies with the test body, while the screen is still on the
	// stack, so the screen must not take it up.
	auto stray = std::make_unique<Base>(rules());
	screen->selectBase(stray.get());
	EXPECT_EQ(screen->getBase(), alpha());
}

TEST_F(BasescapeStateTest, TheNewBaseButtonNeedsTheSiteChoiceAndFewerThanEightBases)
{
	Campaign *campaign = makeCampaign(8);
	BasescapeState *screen = open(alpha());
	EXPECT_FALSE(screen->getNewBaseButton()->getVisible()) << "no site choice yet";

	std::unique_ptr<Base> handed;
	// A made-up address will do, because the test only compares it and never follows it.
	Globe *const globe = reinterpret_cast<Globe *>(0x1234);
	Globe *passed = nullptr;
	BasescapeState::openers.newBase = [&](Base *base, Globe *g) -> State * {
		// The opener receives a base that nobody else owns, so the test keeps it here to free it.
		handed.reset(base);
		passed = g;
		return new BlankState();
	};
	// init() decides whether the button shows, so it is run again after each change to the opener
	// or the number of bases.
	screen->init();
	EXPECT_FALSE(screen->getNewBaseButton()->getVisible()) << "eight bases";

	// The list holds plain pointers, so the last base is deleted by hand. Seven remain, one below
	// the limit.
	delete campaign->getBases()->back();
	campaign->getBases()->pop_back();
	screen->init();
	ASSERT_TRUE(screen->getNewBaseButton()->getVisible());
	game->popState();
	screen = show(new BasescapeState(alpha(), globe));
	press(*screen, screen->getNewBaseButton());
	ASSERT_NE(handed, nullptr);
	EXPECT_EQ(passed, globe);
	EXPECT_TRUE(handed->getFacilities()->empty());
	EXPECT_EQ(std::count(campaign->getBases()->begin(), campaign->getBases()->end(), handed.get()), 0);
	// The top is the opener's blank state. Had the base screen not been taken off first, it would
	// be the entry just below.
	EXPECT_EQ(dynamic_cast<BasescapeState *>(game->getStates().at(game->getStates().size() - 2)), nullptr)
		<< "the base screen made way for the site choice";
}

TEST_F(BasescapeStateTest, OnlyTheKeysAndSlotsOfExistingBasesSelect)
{
	Campaign *campaign = makeCampaign(3);
	BasescapeState *screen = open(alpha());
	for (SDLKey k : {SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8})
	{
		key(*screen, k);
		EXPECT_EQ(screen->getBase(), alpha()) << k;
	}
	clickSlot(*screen, 5);
	EXPECT_EQ(screen->getBase(), alpha());
	key(*screen, SDLK_2);
	EXPECT_EQ(screen->getBase(), campaign->getBases()->at(1));
	EXPECT_EQ(campaign->getSelectedBase(), 1u);
	// The third base is another copy of Beta, so the pointer and not the name tells the two apart.
	clickSlot(*screen, 2);
	EXPECT_EQ(screen->getBase(), campaign->getBases()->at(2));
	EXPECT_EQ(screen->getNameEdit()->getText(), L"Beta");
	// Changed while the screen is open: the option has to be read when the key arrives, not when
	// the screen is made.
	Options::keyBaseSelect3 = SDLK_F3;
	// The third base is already selected, so key 1 goes back to Alpha first; otherwise F3 would
	// prove nothing.
	key(*screen, SDLK_1);
	key(*screen, SDLK_F3);
	EXPECT_EQ(campaign->getSelectedBase(), 2u) << "the keys of the options";
}

TEST_F(BasescapeStateTest, ARightClickLeadsToTheScreenOfTheFacilityKind)
{
	makeCampaign();
	Base &base = *alpha();
	place(base, "RADAR", 4, 3);
	place(base, "PSI_LAB", 4, 1);
	place(base, "DEFENSE", 1, 3);
	place(base, "STORE_ROOMS", 1, 4);
	BasescapeState *screen = open(&base);
	// The lookups below go through the grid's cells, so it is drawn first to take in the four
	// added facilities.
	screen->getGrid()->draw();
	const BaseView &grid = *screen->getGrid();
	// An empty cell gives a null facility, which leads to the base information. The lift and the
	// radar share the world map, and the two kinds of stores share the sale.
	const struct
	{
		int cx, cy;
		Screen expected;
	} cells[] = {{5, 5, Screen::BaseInfo}, {0, 0, Screen::CraftInfo}, {1, 2, Screen::Sell}, {2, 1, Screen::Soldiers},
		{3, 2, Screen::Research}, {2, 3, Screen::Manufacture}, {3, 3, Screen::Containment}, {2, 2, Screen::WorldMap},
		{4, 3, Screen::WorldMap}, {4, 1, Screen::None}, {1, 3, Screen::None}, {1, 4, Screen::Sell},
		{4, 2, Screen::None}};
	for (const auto &cell : cells)
		EXPECT_EQ(screen->screenFor(grid.getFacilityAt(cell.cx, cell.cy)), cell.expected) << cell.cx << "," << cell.cy;

	// The option alone gives the psi laboratory a screen; the grid is not drawn again for it.
	Options::anytimePsiTraining = true;
	EXPECT_EQ(screen->screenFor(grid.getFacilityAt(4, 1)), Screen::PsiTraining);
	base.getCrafts()->at(0)->setStatus("STR_OUT");
	// The hangar keeps its craft until the next drawing, so without this call the answer would
	// still be CraftInfo.
	screen->getGrid()->draw();
	EXPECT_EQ(screen->screenFor(grid.getFacilityAt(0, 0)), Screen::Crafts) << "no craft docked";

	// The screens of the other kinds are not there yet: those clicks leave the base screen on top.
	clickCell(*screen, 1, 3, SDL_BUTTON_RIGHT);
	EXPECT_EQ(top(), screen);
	clickCell(*screen, 1, 2, SDL_BUTTON_RIGHT);
	EXPECT_NE(dynamic_cast<SellState *>(top()), nullptr) << "the stores open the sale";
	game->popState();
	clickCell(*screen, 2, 2, SDL_BUTTON_RIGHT);
	EXPECT_NE(top(), screen) << "the lift goes back to the world map";
}

TEST_F(BasescapeStateTest, TheFacilityLineNamesTheHoveredFacilityAndTheCraftDockedInIt)
{
	makeCampaign();
	BasescapeState *screen = open(alpha());
	screen->getGrid()->draw();
	Craft *craft = alpha()->getCrafts()->at(0);
	// The hangar is placed at (0, 0) and covers two cells each way, so (1, 1) must name the same
	// facility and craft.
	hoverCell(*screen, 1, 1);
	EXPECT_EQ(screen->getFacilityLine()->getText(),
		tr("HANGAR") + L" " + game->getLanguage()->lookup("STR_CRAFT_").withArg(craft->getName(game->getLanguage())).text());
	hoverCell(*screen, 2, 2);
	EXPECT_EQ(screen->getFacilityLine()->getText(), tr("LIFT"));
	hoverCell(*screen, 5, 5);
	EXPECT_EQ(screen->getFacilityLine()->getText(), L"");
	// A facility still being built is named like a finished one.
	hoverCell(*screen, 4, 2);
	EXPECT_EQ(screen->getFacilityLine()->getText(), tr("CORRIDOR"));
	// x = 300 lies to the right of the grid, which ends at 192. The line must be emptied and not
	// keep the corridor's name.
	move(*screen, 300, 190);
	EXPECT_EQ(screen->getFacilityLine()->getText(), L"");

	craft->setStatus("STR_OUT");
	screen->getGrid()->draw();
	hoverCell(*screen, 0, 1);
	EXPECT_EQ(screen->getFacilityLine()->getText(), tr("HANGAR")) << "the craft is out";
}

TEST_F(BasescapeStateTest, DismantlingALiftWithOthersOrAFacilityInUseIsRefused)
{
	Campaign *campaign = makeCampaign();
	BasescapeState *screen = open(alpha());
	// A left click asks to dismantle. Alpha has seven facilities besides the lift, so the lift has
	// to stay.
	clickCell(*screen, 2, 2);
	auto *refusal = topAs<ErrorMessageState>();
	ASSERT_NE(refusal, nullptr);
	EXPECT_EQ(refusal->getMessage()->getText(), tr("STR_CANNOT_DISMANTLE_FACILITY"));
	EXPECT_EQ(refusal->getMessage()->getColor(), 241);
	// Taken off before the next click, or topAs() could find this message again and mistake it for
	// the second refusal.
	game->popState();

	// The quarters hold the ten scientists.
	clickCell(*screen, 2, 1);
	refusal = topAs<ErrorMessageState>();
	ASSERT_NE(refusal, nullptr);
	EXPECT_EQ(refusal->getMessage()->getText(), tr("STR_FACILITY_IN_USE"));
	game->popState();

	clickCell(*screen, 5, 5);
	EXPECT_EQ(top(), screen) << "an empty cell asks nothing";
	// Beta is a single lift with nobody living there, so neither reason to refuse applies and the
	// question is asked.
	screen->selectBase(campaign->getBases()->at(1));
	screen->init();
	clickCell(*screen, 0, 0);
	EXPECT_NE(topAs<DismantleFacilityState>(), nullptr) << "a lift alone may go";
}

TEST_F(BasescapeStateTest, RenamingChangesTheBaseAtEveryKey)
{
	makeCampaign();
	BasescapeState *screen = open(alpha());
	TextEdit *name = screen->getNameEdit();
	// The click starts the editing, and the letters typed afterwards go to the end of the name.
	clickAt(*screen, name->getX() + 60, name->getY() + 5);
	ASSERT_TRUE(name->isEditing());
	for (wchar_t c : std::wstring(L"Xy"))
	{
		SDL_Event event = {};
		event.type = SDL_KEYDOWN;
		event.key.type = SDL_KEYDOWN;
		// The symbol is the lower-case key and unicode the character typed. The capital X in the
		// result shows that the text comes from unicode.
		event.key.keysym.sym = static_cast<SDLKey>(std::towlower(c));
		event.key.keysym.unicode = static_cast<Uint16>(c);
		send(*screen, event);
		// No Enter is sent: the base must follow the field after each single key.
		EXPECT_EQ(alpha()->getName(), name->getText());
	}
	EXPECT_EQ(alpha()->getName(), L"AlphaXy");
	SDL_Event back = {};
	back.type = SDL_KEYDOWN;
	back.key.type = SDL_KEYDOWN;
	back.key.keysym.sym = SDLK_BACKSPACE;
	back.key.keysym.unicode = 8;
	send(*screen, back);
	EXPECT_EQ(alpha()->getName(), L"AlphaX");
}

TEST_F(BasescapeStateTest, WithoutBasesTheScreenShowsOneEmptyBaseOfItsOwn)
{
	Campaign *campaign = makeCampaign(0);
	BasescapeState *screen = open(nullptr);
	Base *own = screen->getBase();
	ASSERT_NE(own, nullptr);
	EXPECT_TRUE(own->getFacilities()->empty());
	// Running init() again must keep the same base, although the campaign's list is still empty
	// and offers none to replace it.
	screen->init();
	screen->init();
	EXPECT_EQ(screen->getBase(), own) << "made once";
	EXPECT_EQ(campaign->getSelectedBase(), 0u);
	EXPECT_EQ(screen->getStrip()->getSelectedBase(), 0u);
	// The screen's own base is not in the campaign's list, so neither the keys nor the first slot
	// have anything to select.
	for (int k : {SDLK_1, SDLK_2})
		key(*screen, static_cast<SDLKey>(k));
	clickSlot(*screen, 0);
	EXPECT_EQ(screen->getBase(), own);
}

TEST_F(BasescapeStateTest, TheWorldMapButtonAndItsKeyCloseTheScreen)
{
	makeCampaign();
	BasescapeState *screen = open(alpha());
	key(*screen, SDLK_ESCAPE);
	// Once the screen has closed, its old pointer is only compared with the top of the stack and
	// not followed.
	EXPECT_NE(top(), screen);
	screen = open(alpha());
	press(*screen, screen->getWorldMapButton());
	EXPECT_NE(top(), screen);
}

}
