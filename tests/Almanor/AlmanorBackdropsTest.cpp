#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include "fixtures/AlmanorBackdrops.h"
#include "fixtures/AlmanorPictures.h"

using namespace Orvane;

namespace
{

struct Box
{
	int x, y, w, h;
};

/// Where the article screens of each backdrop put their texts: there the ground is black,
/// with no frame or rule across a line of text.
struct Backdrop
{
	const char *name;
	std::vector<Box> texts;
};

TEST(AlmanorBackdrops, TheTextsOfTheStatisticsArticlesLieOnBlackGround)
{
	const Backdrop backdrops[] = {
		// Item: title, shot headers and shots, the two bodies, the three slots and the headers.
		{"BACK08.SCR",
			{{5, 24, 148, 32}, {8, 66, 210, 17}, {8, 82, 204, 55}, {8, 138, 300, 56}, {8, 67, 180, 125}, {194, 7, 82, 10},
				{268, 7, 50, 9}, {194, 20, 82, 37}, {194, 69, 82, 37}, {194, 118, 82, 37}}},
		// Facility: title, figures, body.
		{"BACK09.SCR", {{10, 24, 200, 17}, {10, 42, 200, 50}, {10, 104, 300, 90}}},
		// Rover, and the text articles: title, figures, bodies.
		{"BACK10.SCR", {{5, 23, 310, 17}, {10, 48, 300, 89}, {10, 140, 300, 56}, {10, 48, 296, 150}}},
		// UFO: title, figures (their last column ends at the screen's frame), body.
		{"BACK11.SCR", {{5, 24, 152, 32}, {10, 68, 309, 64}, {10, 140, 300, 50}}},
	};
	TempDir dir;
	Fixtures::writeAlmanorPictures(dir.path());
	Fixtures::writeAlmanorBackdrops(dir.path());
	for (const Backdrop &backdrop : backdrops)
	{
		Surface picture(320, 200);
		ASSERT_NO_THROW(picture.loadScr(dir.path() + "GEOGRAPH/" + backdrop.name)) << backdrop.name;
		for (const Box &box : backdrop.texts)
		{
			for (int y = box.y; y < box.y + box.h; ++y)
				for (int x = box.x; x < box.x + box.w; ++x)
					ASSERT_EQ(picture.getPixel(x, y), 0) << backdrop.name << " at " << x << "," << y;
		}
	}
	EXPECT_EQ(Fixtures::almanorBackdrop("BACK08.SCR").pixels().size(), 320u * 200u);
	EXPECT_EQ(Fixtures::almanorBackdrop("BACK01.SCR").width(), 0);
}

}
