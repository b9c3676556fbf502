/*
 * Checks how world map records become LandPolygon objects and how such an object is copied. The
 * reading tests encode records, write them to a temporary folder and pass the path to
 * readWorldFile, which appends to the caller's list and throws when it cannot read.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include "Engine/Exception.h"
#include "Geoscape/LandPolygon.h"
#include "Support/TempDir.h"
#include "fixtures/WorldDatWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

// One unit of the file's coordinates in radians: 8 units are a degree, so 400 units are 50
// degrees.
const double eighth = 0.125 * 3.141592653589793 / 180.0;

// The corners get the longitudes 100 to 400 and the latitudes -50 to -200, all different, so a
// swapped corner or axis shows up.
WorldRecord quad(int16_t texture)
{
	WorldRecord r;
	for (int i = 0; i < 4; ++i)
	{
		r.lon[i] = static_cast<int16_t>(100 * (i + 1));
		r.lat[i] = static_cast<int16_t>(-50 * (i + 1));
	}
	r.texture = texture;
	return r;
}

TEST(LandPolygon, ReadsQuadsAndTrianglesInFileOrder)
{
	TempDir dir;
	WorldRecord triangle = quad(12);
	// The record keeps its four corners, but the flag makes the reader take only the first three.
	triangle.triangle = true;
	const std::string path = dir.write("WORLD.DAT", encodeWorldDat({quad(3), triangle}));
	std::vector<std::unique_ptr<LandPolygon>> list;
	LandPolygon::readWorldFile(path, list);
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[0]->getPoints(), 4);
	EXPECT_EQ(list[0]->getTexture(), 3);
	EXPECT_DOUBLE_EQ(list[0]->getLongitude(3), 400 * eighth);
	EXPECT_DOUBLE_EQ(list[0]->getLatitude(1), -100 * eighth);
	EXPECT_EQ(list[1]->getPoints(), 3);
	EXPECT_EQ(list[1]->getTexture(), 12);
	EXPECT_DOUBLE_EQ(list[1]->getLongitude(2), 300 * eighth);
}

TEST(LandPolygon, AppendsAndDropsAShortTail)
{
	TempDir dir;
	std::vector<std::unique_ptr<LandPolygon>> list;
	// The polygon already in the list must stay: 1 + 2 records = 3.
	list.push_back(std::make_unique<LandPolygon>(3));
	// 41 bytes: two records and one stray byte.
	LandPolygon::readWorldFile(dir.write("a.dat", encodeWorldDat({quad(0), quad(1)}) + "x"), list);
	EXPECT_EQ(list.size(), 3u);
	LandPolygon::readWorldFile(dir.write("empty.dat", ""), list);
	EXPECT_EQ(list.size(), 3u);
}

TEST(LandPolygon, KeepsEveryTextureNumber)
{
	TempDir dir;
	const std::string path =
		dir.write("WORLD.DAT", encodeWorldDat({quad(2), quad(-5), quad(13), quad(-1), quad(int16_t(-32768))}));
	std::vector<std::unique_ptr<LandPolygon>> list;
	LandPolygon::readWorldFile(path, list);
	std::vector<int> textures;
	for (const auto &polygon : list)
		textures.push_back(polygon->getTexture());
	EXPECT_EQ(textures, (std::vector<int>{2, -5, 13, -1, -32768}));
}

TEST(LandPolygon, AMissingFileIsNotFoundAnUnreadableOneAnInvalidMap)
{
	TempDir dir;
	// A directory of that name exists but cannot be read as a file, which leads to the second
	// message instead of "not found".
	std::filesystem::create_directory(dir.path() + "WORLD.DAT");
	const std::pair<std::string, std::string> cases[] = {
		{"/no/such/WORLD.DAT", "/no/such/WORLD.DAT not found"},
		{dir.path() + "WORLD.DAT", dir.path() + "WORLD.DAT: Invalid globe map"},
	};
	for (const auto &[path, message] : cases)
	{
		std::vector<std::unique_ptr<LandPolygon>> list;
		try
		{
			LandPolygon::readWorldFile(path, list);
			ADD_FAILURE() << path << " read";
		}
		catch (const Exception &e)
		{
			EXPECT_EQ(e.what(), message);
		}
		EXPECT_TRUE(list.empty());
	}
}

TEST(LandPolygon, CopiesEveryArray)
{
	LandPolygon a(4);
	a.setLatitude(2, 0.5);
	a.setLongitude(3, 1.5);
	a.setX(1, -7);
	a.setY(0, 9);
	a.setTexture(6);
	LandPolygon b(a);
	// Changing the source after the copy shows that the copy has arrays of its own.
	a.setLatitude(2, 0);
	EXPECT_EQ(b.getPoints(), 4);
	EXPECT_EQ(b.getLatitude(2), 0.5);
	EXPECT_EQ(b.getLongitude(3), 1.5);
	EXPECT_EQ(b.getX(1), -7);
	EXPECT_EQ(b.getY(0), 9);
	EXPECT_EQ(b.getTexture(), 6);
}

}
