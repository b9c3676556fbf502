#include <gtest/gtest.h>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct TileEngineWindowsTest : BattleTest
{
};

}

TEST_F(TileEngineWindowsTest, AWindowOnAnySideOfTheCellGivesItsDirectionNorthFirstAndASolidWallNone)
{
	// Windows north of (1, 1), west of (4, 1) (so east of (3, 1)) and north of (6, 2) (so
	// south of (6, 1)); (10, 1) has a solid wall north and a window east; (11, 3) a window
	// north and one east, and north is asked first.
	const BattleFixture::AsciiMap map{{{".............", ".w..W.....^W.", "......w......", "...........wW"}}, {}, {}};
	fixture->fromAscii(map);
	TileEngine *engine = battle().getTileEngine();
	ASSERT_NE(engine, nullptr);
	const struct
	{
		Position at;
		int direction;
	} cases[] = {{{1, 1, 0}, 0}, {{3, 1, 0}, 2}, {{6, 1, 0}, 4}, {{4, 1, 0}, 6}, {{10, 1, 0}, 2}, {{11, 3, 0}, 0},
		{{0, 0, 0}, -1}, {{9, 1, 0}, -1}, {{12, 3, 0}, 6}, {{12, 0, 0}, -1}, {{20, 20, 0}, -1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.at);
		EXPECT_EQ(engine->windowDirection(c.at), c.direction);
	}
}
