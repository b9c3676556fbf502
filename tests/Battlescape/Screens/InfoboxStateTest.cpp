/*
 * Drives the two message boxes of the battle screens on a real state stack, with the clock moved
 * by hand. Each test pushes a box over a plain bottom state, sends it events or ticks, and reads
 * from the top of the stack whether the box has closed. The last test draws both boxes' text and
 * measures where the ink lies.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "Battlescape/Screens/InfoboxOKState.h"
#include "Battlescape/Screens/InfoboxState.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct Below : State
{
	Below() : State(true) {}
};

struct InfoboxTest : FrontEndTest
{
	// The state under each box; a box has closed once this is on top again.
	State *below = nullptr;
	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		game->buildRuleset();
		game->switchLanguage("en-US");
		useMenuPack();
		game->setState(below = new Below());
	}
	// Calls init() itself, as no main loop runs here to do it.
	template <class T> T *push(T *box)
	{
		game->pushState(box);
		box->init();
		return box;
	}
	State *top() const { return game->getStates().back(); }
	static void send(State &state, Uint8 type, SDLKey sym = SDLK_a)
	{
		SDL_Event event = {};
		event.type = type;
		event.key.keysym.sym = sym;
		if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP)
			event.button.button = SDL_BUTTON_LEFT;
		FrontEndTest::send(state, event);
	}
};

}

TEST_F(InfoboxTest, TheTimedBoxClosesOnceAtTheFirstPressOrAfterTwoSeconds)
{
	auto *box = push(new InfoboxState(L"Private Kim has panicked"));
	EXPECT_FALSE(box->isFullScreen());
	// None of these may close the box; one that did would fail the check at 1999 ms.
	for (Uint8 type : {Uint8(SDL_MOUSEMOTION), Uint8(SDL_KEYUP), Uint8(SDL_MOUSEBUTTONUP)})
		send(*box, type);
	now() += 1999;
	box->tick();
	EXPECT_EQ(top(), box);
	now() += 1;
	box->tick();
	EXPECT_EQ(top(), below);

	for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_MOUSEBUTTONDOWN)})
	{
		box = push(new InfoboxState(L"Private Kim has panicked"));
		send(*box, type);
		EXPECT_EQ(top(), below) << int(type);
		// The timer's later firing pops nothing more.
		now() += 3000;
		// A second pop would take the bottom state too, leaving 0 states instead of 1.
		box->tick();
		EXPECT_EQ(game->getStates().size(), 1u);
	}
}

TEST_F(InfoboxTest, TheConfirmedBoxClosesByItsButtonAndItsKeysOnly)
{
	// A case with SDLK_UNKNOWN is a click at (x, y); the others send the key and ignore the point.
	// The clicks at x 104 and 96 bracket the button's left edge.
	const struct
	{
		int x, y;
		SDLKey key;
		bool closes;
	} cases[] = {{0, 0, Options::keyOk, true}, {0, 0, Options::keyCancel, true}, {0, 0, SDLK_a, false},
		{104, 116, SDLK_UNKNOWN, true}, {40, 60, SDLK_UNKNOWN, false}, {96, 116, SDLK_UNKNOWN, false}};
	for (const auto &c : cases)
	{
		auto *box = push(new InfoboxOKState(L"Private Kim has become unconscious"));
		EXPECT_EQ(box->getOkButton()->getText(), L"OK");
		if (c.key != SDLK_UNKNOWN)
			send(*box, SDL_KEYDOWN, c.key);
		else
			click(*box, c.x, c.y);
		EXPECT_EQ(top() == below, c.closes) << c.key << " " << c.x;
		// A box that stayed open is removed, so the next case starts from the bottom state alone.
		if (top() != below)
			game->popState();
	}
}

TEST_F(InfoboxTest, ALongMessageWrapsAndStaysCentredInBothBoxes)
{
	const std::wstring message = L"Sergeant Annelise Vandermeer Okonkwo has died from a fatal wound after the blast";
	auto *timed = push(new InfoboxState(message));
	auto *confirmed = push(new InfoboxOKState(message));
	for (Text *text : {timed->getMessage(), confirmed->getMessage()})
	{
		// Taller than its first line alone means the text has wrapped.
		EXPECT_GT(text->getTextHeight(), text->getTextHeight(0));
		EXPECT_LE(text->getTextWidth(), text->getWidth());
		text->draw();
		// The bounds start inside out, so the first inked pixel sets all four; a bottom still at
		// -1 means nothing was drawn.
		int top = text->getHeight(), bottom = -1, left = text->getWidth(), right = -1;
		for (int y = 0; y < text->getHeight(); ++y)
			for (int x = 0; x < text->getWidth(); ++x)
				if (text->getPixel(x, y) != 0)
				{
					top = std::min(top, y);
					bottom = std::max(bottom, y);
					left = std::min(left, x);
					right = std::max(right, x);
				}
		ASSERT_GE(bottom, 0);
		// The inked block stands in the middle both ways, give or take the glyphs' spacing.
		EXPECT_NEAR(top, text->getHeight() - 1 - bottom, 3);
		// With a width of 100 and ink in columns 10 to 87, the margins are 10 and 12, which
		// passes.
		EXPECT_NEAR(left, text->getWidth() - 1 - right, 3);
	}
}
