#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include "fixtures/AlmanorBackdrops.h"

using namespace Orvane;

namespace
{

struct Box
{
	int x, y, w, h;
};

/// Where the article screens of each backdrop put their texts, and the colours the ground
/// under them may have: dark shades or black, no frame or rule across a line of text.
struct Backdrop
{
	const char *name;
	std::vector<Box> texts;
	std::vector<int> ground;
};

TEST(AlmanorBackdrops, TheTextsOfTheStatisticsArticlesLieOnPlainDarkGround)
{
	const std::vector<int> blue = {4 * 16 + 13, 4 * 16 + 14, 4 * 16 + 15};
	const Backdrop backdrops[] = {
		// Item: title, shot headers and shots, the two bodies, the three slots and the headers.
		{"BACK08.SCR",
			{{5, 24, 148, 32}, {8, 66, 210, 17}, {8, 82, 204, 55}, {8, 138, 300, 56}, {8, 67, 180, 125}, {194, 7, 82, 10},
				{268, 7, 50, 9}, {194, 20, 82, 37}, {194, 69, 82, 37}, {194, 118, 82, 37}},
			blue},
		// Facility: title, figures, body.
		{"BACK09.SCR", {{10, 24, 200, 17}, {10, 42, 200, 50}, {10, 104, 300, 90}}, {0}},
		// UFO: title, figures (their last column ends at the screen's frame), body.
		{"BACK11.SCR", {{5, 24, 152, 32}, {10, 68, 309, 64}, {10, 140, 300, 50}}, {0}},
	};
	TempDir dir;
	Fixtures::writeAlmanorBackdrops(dir.path());
	for (const Backdrop &backdrop : backdrops)
	{
		Surface picture(320, 200);
		ASSERT_NO_THROW(picture.loadScr(dir.path() + "GEOGRAPH/" + backdrop.name)) << backdrop.name;
		EXPECT_EQ(Fixtures::almanorBackdrop(backdrop.name).pixels().size(), 320u * 200u) << backdrop.name;
		for (const Box &box : backdrop.texts)
		{
			for (int y = box.y; y < box.y + box.h; ++y)
			{
				for (int x = box.x; x < box.x + box.w; ++x)
				{
					const int color = picture.getPixel(x, y);
					bool plain = false;
					for (int g : backdrop.ground)
						plain = plain || color == g;
					ASSERT_TRUE(plain) << backdrop.name << " colour " << color << " at " << x << "," << y;
				}
			}
		}
	}
	EXPECT_EQ(Fixtures::almanorBackdrop("BACK01.SCR").width(), 0);
}

}
