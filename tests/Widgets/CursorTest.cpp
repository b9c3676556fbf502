/*
 * Checks the mouse cursor's picture and how it follows the pointer. The drawing test turns pixels
 * into digits above the base colour and compares them with a text picture. The motion test hands
 * events straight to the cursor, with no screen between, and reads its position back.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Engine/InputEvent.h"
#include "Widgets/Cursor.h"

using namespace Orvane;

TEST(CursorTest, ArrowInFourShades)
{
	Cursor cursor(9, 13);
	// Distinct colours, so that each line's colour maps back to its own entry.
	SDL_Color colors[256];
	for (int i = 0; i < 256; ++i)
		colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(255 - i), 255};
	cursor.setPalette(colors);
	cursor.setColor(100);
	cursor.draw();
	std::vector<std::string> rows;
	for (int y = 0; y < 13; ++y)
	{
		std::string row;
		for (int x = 0; x < 9; ++x)
		{
			Uint8 p = cursor.getPixel(x, y);
			row += p == 0 ? '.' : static_cast<char>('0' + (p - 100));
		}
		rows.push_back(row);
	}
	const std::vector<std::string> expected = {
		"0........",
		"00.......",
		"010......",
		"0110.....",
		"01210....",
		"012210...",
		"0123210..",
		"01233210.",
		"012333210",
		"0123.....",
		"012......",
		"01.......",
		"0........",
	};
	EXPECT_EQ(expected, rows);
}

TEST(CursorTest, FollowsMouseMotionOnlyInBasePixels)
{
	Cursor cursor(9, 13);
	SDL_Event event = {};
	event.type = SDL_MOUSEMOTION;
	event.motion.x = 95;
	event.motion.y = 1;
	// Top band 20, left band 40; a position above the picture rounds down, not towards zero.
	InputEvent motion(&event, 2.0, 2.0, 20, 40);
	// Each axis loses its band and is then divided by the scale: (95 - 40) / 2 = 27.5 gives 27,
	// and (1 - 20) / 2 = -9.5 gives -10.
	cursor.handle(&motion);
	EXPECT_EQ(27, cursor.getX());
	EXPECT_EQ(-10, cursor.getY());

	SDL_Event other = {};
	other.type = SDL_MOUSEBUTTONDOWN;
	other.button.x = 300;
	other.button.y = 300;
	// With scale 1 and no bands, a press that counted as motion would put the cursor at 300, 300.
	InputEvent button(&other, 1.0, 1.0, 0, 0);
	cursor.handle(&button);
	other.type = SDL_KEYDOWN;
	cursor.handle(&button);
	EXPECT_EQ(27, cursor.getX());
	EXPECT_EQ(-10, cursor.getY());
}
