#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapTile.h"
#include "Support/ProgramWindowTest.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;

namespace
{

const Position HUT_DOOR(1, 2, 0), UFO_DOOR(6, 7, 0);

/// The fields of a cell's record in a saved battle's block of cells.
struct CellRecord
{
	int ids[MapTile::PARTS] = {-1, -1, -1, -1};
	int flags = 0;
	bool found = false;
};

CellRecord findCell(const YAML::Node &battle, int index)
{
	const std::vector<unsigned char> bytes = YAML::DecodeBase64(battle["binTiles"].as<std::string>());
	CellRecord cell;
	for (size_t at = 0; at + MapTile::RECORD_BYTES <= bytes.size(); at += MapTile::RECORD_BYTES)
	{
		const int named = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
		if (named != index)
			continue;
		cell.found = true;
		for (int part = 0; part < MapTile::PARTS; ++part)
			cell.ids[part] = int16_t(bytes[at + 4 + 2 * size_t(part)] | bytes[at + 5 + 2 * size_t(part)] << 8);
		cell.flags = bytes[at + 22];
	}
	return cell;
}

/// The program on the sample data, opened on a save of the fixture's battle with the hut's
/// door and the UFO's door open: the end of the turn shuts the UFO door, not the hut's.
struct TileEngineDoorsWindowTest : ProgramWindowTest
{
	TileEngineDoorsWindowTest() : ProgramWindowTest("Doors-screenshots", Misses::Apart) {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		ASSERT_NO_FATAL_FAILURE(writeFixtureBattle([](Battlefield &battle) {
			ASSERT_EQ(battle.tileAt(HUT_DOOR)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_OPENED);
			ASSERT_EQ(battle.tileAt(UFO_DOOR)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::UFO_DOOR_OPENING);
		}));
	}

	static bool windowDiffers(const Picture &a, const Picture &b)
	{
		for (int py = 30; py < 170; py += 2)
			for (int px = 40; px < 280; px += 2)
				if (!sameAt(a, b, px, py))
					return true;
		return false;
	}
};

}

TEST_F(TileEngineDoorsWindowTest, TheEndOfTheTurnShutsTheUfoDoorAndLeavesTheHutDoorOpen)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	Picture standIn;
	ASSERT_TRUE(openFirstSave(window, program, "stand-in", &standIn));

	// Loaded, both doors are as saved: the hut's open form in its place, the UFO door open.
	const int width = Fixtures::BattleFixture::WIDTH, length = Fixtures::BattleFixture::LENGTH;
	const int hutIndex = HUT_DOOR.x + HUT_DOOR.y * width + HUT_DOOR.z * width * length;
	const int ufoIndex = UFO_DOOR.x + UFO_DOOR.y * width + UFO_DOOR.z * width * length;
	YAML::Node battle = freshQuickSaveBattle(window);
	ASSERT_TRUE(battle.IsMap()) << "no quick save";
	CellRecord hut = findCell(battle, hutIndex), ufo = findCell(battle, ufoIndex);
	ASSERT_TRUE(hut.found && ufo.found);
	EXPECT_EQ(hut.ids[MapTile::WEST_WALL], -1);
	EXPECT_EQ(hut.ids[MapTile::OBJECT], Fixtures::Urban::OPEN_DOOR);
	EXPECT_NE(ufo.flags & 8, 0);

	// The end-turn key: the aliens' turn pop-up; the UFO door has shut behind the player.
	press(window, XK_BackSpace);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && windowDiffers(p, standIn) && sameAt(p, standIn, 5, 195); },
		"hostile-turn"));
	// The aliens' moves redraw the screen for as long as they take, which a slow build
	// stretches: the pop-ups are closed and the quick save asked for until turn 2's comes.
	battle = battleAtTurn(window, program, 2);
	ASSERT_TRUE(battle.IsMap()) << "no quick save after the turn";
	EXPECT_EQ(battle["turn"].as<int>(), 2);
	hut = findCell(battle, hutIndex);
	ufo = findCell(battle, ufoIndex);
	EXPECT_EQ(hut.ids[MapTile::OBJECT], Fixtures::Urban::OPEN_DOOR);
	EXPECT_EQ(ufo.flags & 8, 0);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
