/*
 * Drives a one-line text edit with synthetic mouse and key events and compares its text, caret and
 * drawn pixels. Keystrokes are pushed into SDL's event queue and drained into a recording screen,
 * while mouse events go straight to the screen. A test makes an edit, starts editing and then
 * feeds input. The keyboard option, the key repeat and the event queue are process-wide, so the
 * fixture starts SDL before each test and shuts it down after.
 */
#include <memory>
#include <gtest/gtest.h>
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/SyntheticEvents.h"
#include "Widgets/TextEdit.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct Keystroke
{
	int sym;
	wchar_t unicode;
};

const Keystroke kBackspace = {8, 8}, kReturn = {13, 13}, kDelete = {127, 127}, kUp = {273, 0}, kDown = {274, 0},
				kRight = {275, 0}, kLeft = {276, 0}, kHome = {278, 0}, kEnd = {279, 0};

// A capital takes the key code of its small letter, as SDL reports it: 'A' gives sym 97 with
// unicode 65. Characters from 128 up have no key code here and get 0.
Keystroke typed(wchar_t c)
{
	return {c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : (c < 128 ? c : 0), c};
}

/// Edits 100 pixels wide in the built-in font (9 pixels a character), fed through SDL's own
/// event queue as the main loop would.
class TextEditTest : public ::testing::Test
{
protected:
	Font font;
	Language lang;
	RecordingScreen screen;

	void SetUp() override
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
		font.loadBuiltIn();
	}
	void TearDown() override
	{
		Options::keyboardMode = 1;
		SDL_Quit();
	}

	TextEdit *makeEdit(int width = 100, int x = 0)
	{
		TextEdit *edit = new TextEdit(&screen, width, 16, x, 0);
		screen.add(edit);
		edit->setFonts(&font, &font, &lang);
		return edit;
	}

	// The whole batch is queued before any of it is handled. A failed push returns from this
	// helper alone; the calling test runs on.
	void type(const std::vector<Keystroke> &keys)
	{
		for (const Keystroke &k : keys)
		{
			SDL_Event ev = keyEvent(SDL_KEYDOWN, k.sym);
			ev.key.keysym.unicode = static_cast<Uint16>(k.unicode);
			ASSERT_EQ(SDL_PushEvent(&ev), 0);
		}
		SDL_Event ev;
		while (SDL_PollEvent(&ev))
			screen.send(ev);
	}
	void type(const std::wstring &text)
	{
		std::vector<Keystroke> keys;
		for (wchar_t c : text)
			keys.push_back(typed(c));
		type(keys);
	}
};

}

TEST_F(TextEditTest, CaretModeEditsAtTheCaret)
{
	TextEdit *edit = makeEdit();
	edit->setEditing(true);
	type(L"Ab");
	type({kLeft});
	type(L"c");
	EXPECT_EQ(edit->getText(), L"Acb");
	EXPECT_EQ(edit->getCaretPosition(), 2u);

	type({kHome, kBackspace});
	EXPECT_EQ(edit->getText(), L"Acb");
	type({kEnd, kDelete});
	EXPECT_EQ(edit->getText(), L"Acb");
	// From "Acb" with the caret at 3: two lefts go to 1, delete takes the 'c', the second right
	// stops at the end, and backspace takes the 'b'.
	type({kLeft, kLeft, kDelete, kRight, kRight, kBackspace});
	EXPECT_EQ(edit->getText(), L"A");

	// Eleven characters of 9 pixels fit in 100, a twelfth does not.
	type(L"0123456789xy");
	EXPECT_EQ(edit->getText(), L"A0123456789");
	EXPECT_TRUE(edit->isEditing());
}

TEST_F(TextEditTest, CaretModeAcceptsPrintableCharactersOnly)
{
	struct Case
	{
		wchar_t c;
		bool accepted;
	} cases[] = {{L' ', true}, {L'~', true}, {31, false}, {127, false}, {128, false}, {159, false},
				 {160, true}, {0xE9, true}, {0x416, true}, {0, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.c));
		TextEdit *edit = makeEdit();
		edit->setEditing(true);
		// Key code 300 matches none of the constants above, so the character alone decides; 127 as
		// a key code would mean delete. The vector is spelled out because bare nested braces could
		// also build a std::wstring.
		type(std::vector<Keystroke>{{300, c.c}});
		EXPECT_EQ(edit->getText(), c.accepted ? std::wstring(1, c.c) : L"");
		edit->setEditing(false);
	}

	TextEdit *digits = makeEdit();
	digits->setNumerical(true);
	digits->setEditing(true);
	type(L"1a 2");
	EXPECT_EQ(digits->getText(), L"12");
}

TEST_F(TextEditTest, PendingCharacterModeBuildsTheText)
{
	Options::keyboardMode = 0;
	TextEdit *edit = makeEdit();
	edit->setEditing(true);
	EXPECT_EQ(edit->getPendingCharacter(), L'A');
	// Right appends the pending 'A', up moves on to 'B', right appends that.
	type({kRight, kUp, kRight});
	EXPECT_EQ(edit->getText(), L"AB");
	// Typed characters do nothing in this mode.
	type(L"xy");
	EXPECT_EQ(edit->getText(), L"AB");
	type({kLeft});
	EXPECT_EQ(edit->getText(), L"A");

	// Removing a character left 'B' pending: 66 - 32 = 34 steps down reach the blank, and one more
	// wraps round to '~'.
	for (int i = 0; i < 'B' - ' '; ++i)
		type({kDown});
	EXPECT_EQ(edit->getPendingCharacter(), L' ');
	type({kDown});
	EXPECT_EQ(edit->getPendingCharacter(), L'~');
	type({kUp});
	EXPECT_EQ(edit->getPendingCharacter(), L' ');
	type({kRight});
	EXPECT_EQ(edit->getText(), L"A ");
}

TEST_F(TextEditTest, EditingTakesTheScreenAndTheKeyRepeat)
{
	auto repeat = []
	{
		int delay = -1, interval = -1;
		SDL_GetKeyRepeat(&delay, &interval);
		return std::make_pair(delay, interval);
	};
	TextEdit *edit = makeEdit(50, 10);
	edit->setText(L"ab");
	edit->onChange(&RecordingScreen::key);

	// Two pixels into the text would be caret 0, but the click that starts an edit leaves the
	// caret at the end.
	screen.send(buttonDown(SDL_BUTTON_LEFT, 12, 5));
	screen.send(buttonUp(SDL_BUTTON_LEFT, 12, 5));
	EXPECT_TRUE(edit->isEditing());
	EXPECT_EQ(edit->getCaretPosition(), 2u);
	EXPECT_EQ(screen.getModal(), edit);
	EXPECT_EQ(repeat(), std::make_pair(500, 30));

	type({kBackspace, kBackspace, kReturn});
	EXPECT_TRUE(edit->isEditing());
	EXPECT_EQ(screen.log, (Log{"key - 8", "key - 8", "key - 13"}));
	type(L"x");
	type(std::vector<Keystroke>{{271, 0}});
	EXPECT_FALSE(edit->isEditing());
	EXPECT_EQ(screen.getModal(), nullptr);
	EXPECT_EQ(repeat().first, 0);

	// A press outside ends a modal edit; a press inside does not.
	edit->setEditing(true);
	// The edit covers x 10 to 59 and y 0 to 15, so this is its last pixel and x 60 is the first
	// outside.
	screen.send(buttonDown(SDL_BUTTON_LEFT, 59, 15));
	EXPECT_TRUE(edit->isEditing());
	screen.send(buttonUp(SDL_BUTTON_LEFT, 59, 15));
	screen.send(buttonDown(SDL_BUTTON_RIGHT, 60, 5));
	EXPECT_FALSE(edit->isEditing());
	EXPECT_EQ(screen.getModal(), nullptr);

	edit->setEditing(true, false);
	EXPECT_EQ(screen.getModal(), nullptr);
	screen.send(buttonDown(SDL_BUTTON_LEFT, 100, 100));
	EXPECT_TRUE(edit->isEditing());
}

TEST_F(TextEditTest, ClickPutsTheCaretAtTheNearerSideOfACharacter)
{
	TextEdit *edit = makeEdit(100, 10);
	edit->setText(L"abcd");
	edit->setEditing(true);
	// The third character spans 18 to 27 pixels into the edit.
	struct Case
	{
		int x;
		unsigned caret;
	} cases[] = {{20, 2}, {22, 2}, {23, 3}, {0, 0}, {90, 4}};
	// The middle of the third character is at 22.5, which parts 22 from 23. At 90 the press is
	// past the 36 pixels of text and goes to its end.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.x);
		screen.send(buttonDown(SDL_BUTTON_LEFT, 10 + c.x, 5));
		screen.send(buttonUp(SDL_BUTTON_LEFT, 10 + c.x, 5));
		EXPECT_EQ(edit->getCaretPosition(), c.caret);
	}
	// On a display at twice the base size the same places are twice as far.
	screen.send(buttonDown(SDL_BUTTON_LEFT, 2 * (10 + 23), 10), 2.0);
	EXPECT_EQ(edit->getCaretPosition(), 3u);
}

TEST_F(TextEditTest, CaretBlinksWhileEditingAndIsDrawnAtItsPlace)
{
	ManualClock clock;
	TextEdit *edit = makeEdit();
	edit->setText(L"ab");
	edit->draw();
	const auto idle = picture(*edit);
	edit->setEditing(true);
	edit->draw();
	const auto withCaret = picture(*edit);
	EXPECT_NE(withCaret, idle);

	// The caret turns off or on at each 100 ms step, and the clock has to move before tick() looks
	// at it.
	clock.now += 100;
	edit->tick();
	edit->draw();
	EXPECT_EQ(picture(*edit), idle);
	clock.now += 100;
	edit->tick();
	edit->draw();
	EXPECT_EQ(picture(*edit), withCaret);

	// The caret after "ab" sits 18 pixels right of the caret at the start.
	type({kHome});
	edit->draw();
	const auto atStart = picture(*edit);
	int startColumn = -1, endColumn = -1;
	for (int x = 0; x < edit->getWidth() && (startColumn < 0 || endColumn < 0); ++x)
	{
		for (int y = 0; y < edit->getHeight(); ++y)
		{
			if (startColumn < 0 && atStart[y][x] != idle[y][x])
				startColumn = x;
			if (endColumn < 0 && withCaret[y][x] != idle[y][x])
				endColumn = x;
		}
	}
	// A missing start caret, left at -1, would still pass the check below with an end caret in
	// column 17.
	ASSERT_GE(startColumn, 0);
	EXPECT_EQ(endColumn - startColumn, 18);
}

TEST_F(TextEditTest, DeletingAnEditWhileEditingLeavesNoModalWidgetOrKeyRepeat)
{
	TextEdit *edit = new TextEdit(&screen, 100, 16);
	edit->setEditing(true);
	ASSERT_EQ(screen.getModal(), edit);
	delete edit;
	EXPECT_EQ(screen.getModal(), nullptr);
	int delay = -1, interval = -1;
	SDL_GetKeyRepeat(&delay, &interval);
	EXPECT_EQ(delay, 0);
}
