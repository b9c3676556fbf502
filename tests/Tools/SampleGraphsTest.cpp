#include <gtest/gtest.h>
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include "fixtures/GraphsPicture.h"
#include "fixtures/SpkWriter.h"

using namespace Orvane;

// The graphs' frame leaves the plot area see-through, so the grid drawn under it shows, and
// each of its seven pictures has something to see.
TEST(SampleGraphs, PlotAreaSeeThroughAndPicturesDrawn)
{
	TempDir folder;
	const std::string path = folder.path() + "GRAPHS.SPK";
	Fixtures::writeSpk(path, Fixtures::graphsPicture().pixels());
	Surface picture(320, 200);
	picture.loadSpk(path);
	int opaque = 0;
	for (int y = 49; y < 49 + 127; ++y)
		for (int x = 125; x < 125 + 188; ++x)
			opaque += picture.getPixel(x, y) != 0;
	EXPECT_EQ(opaque, 0);
	EXPECT_NE(picture.getPixel(124, 48), 0);
	EXPECT_NE(picture.getPixel(0, 199), 0);
	for (int i = 0; i < 7; ++i)
	{
		int label = 0;
		for (int y = 0; y < 24; ++y)
			for (int x = 96 + 32 * i; x < 128 + 32 * i; ++x)
				label += picture.getPixel(x, y) == 1;
		EXPECT_GT(label, 20) << "picture " << i;
	}
}
