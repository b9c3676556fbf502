#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Engine/Options.h"
#include "Support/ProgramWindowTest.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

/// The discovered flags of every cell in a saved battle's block of cells, by cell index;
/// -1 for the cells of air the block leaves out.
std::vector<int> savedDiscovery(const YAML::Node &battle, int cells)
{
	const std::vector<unsigned char> bytes = YAML::DecodeBase64(battle["binTiles"].as<std::string>());
	std::vector<int> flags(size_t(cells), -1);
	for (size_t at = 0; at + MapTile::RECORD_BYTES <= bytes.size(); at += MapTile::RECORD_BYTES)
	{
		const int index = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
		if (index >= 0 && index < cells)
			flags[size_t(index)] = bytes[at + 22] & 7;
	}
	return flags;
}

/// The program on the sample data with a save of the fixture's battle, its wounded soldier
/// stepped out of the hut, whose door is shut: nobody has looked around in it yet.
struct TileEngineVisionWindowTest : ProgramWindowTest
{
	TileEngineVisionWindowTest() : ProgramWindowTest("Vision-screenshots", Misses::Apart) {}

	static constexpr int WIDTH = Fixtures::BattleFixture::WIDTH, LENGTH = Fixtures::BattleFixture::LENGTH;
	/// What the soldiers' lines discover as the battle opens, worked out here.
	std::vector<int> expected;

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		Options::declareOptions();
		Options::resetDefault();
		Fixtures::BattleFixture fixture(data);
		Battlefield &battle = fixture.standard();
		CombatUnit *wounded = battle.getUnits().front();
		wounded->setPosition(Position(0, 4, 0));
		wounded->setDirection(2);
		battle.placeUnitsOnTiles();
		for (int i = 0; i < battle.getTileCount(); ++i)
			ASSERT_FALSE(battle.getTile(i)->isDiscovered(2));
		fixture.writeSave(user, "Fixture.sav");
		battle.loadMapResources(fixture.rules(), &fixture.pack());
		for (int i = 0; i < battle.getTileCount(); ++i)
		{
			const MapTile *tile = battle.getTile(i);
			expected.push_back((tile->isDiscovered(0) ? 1 : 0) | (tile->isDiscovered(1) ? 2 : 0)
				| (tile->isDiscovered(2) ? 4 : 0));
		}
	}
	int cell(int x, int y, int z) const { return x + WIDTH * (y + LENGTH * z); }
};

TEST_F(TileEngineVisionWindowTest, TheLoadedBattleIsDiscoveredInFrontOfTheSoldiersAndDarkInsideTheHut)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, "main-menu", why)) << why;

	// Load, then the only save: the battle opens.
	click(window, 110, 128);
	auto isLoadList = [](const Picture &p, std::string &reason) {
		reason = "no full-screen list";
		return p.width == 640 && !p.black(20, 20) && !p.black(620, 390);
	};
	ASSERT_TRUE(shootUntil(window, program, isLoadList, "load-list", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	const Picture list = [&] {
		Picture p;
		screenshot(window, p);
		return p;
	}();
	click(window, 40, 45);
	auto isBattle = [&](const Picture &p, std::string &reason) {
		reason = "still the list";
		return p.width == 640 && !(p.at(320, 200) == list.at(320, 200) && p.at(40, 40) == list.at(40, 40));
	};
	ASSERT_TRUE(shootUntil(window, program, isBattle, "battle", why)) << why;

	const std::vector<YAML::Node> documents = freshQuickSave(window);
	ASSERT_EQ(documents.size(), 2u) << "no quick save";
	const YAML::Node battle = documents[1]["battleGame"];
	ASSERT_TRUE(battle.IsMap()) << quickSaveFile();
	const std::vector<int> saved = savedDiscovery(battle, WIDTH * LENGTH * Fixtures::BattleFixture::HEIGHT);

	// In front of the soldier by the hut, looking east along its south wall, and of the one
	// north of the hedge, looking south over it to the road.
	for (const Position &p : {Position(1, 4, 0), Position(3, 4, 0), Position(5, 3, 0), Position(7, 4, 0),
			 Position(7, 5, 0)})
		EXPECT_EQ(saved[size_t(cell(p.x, p.y, p.z))] & 4, 4) << p;
	// Inside the hut, its door shut, nothing.
	for (int y = 1; y <= 3; ++y)
		for (int x = 1; x <= 3; ++x)
			EXPECT_EQ(saved[size_t(cell(x, y, 0))] & 4, 0) << x << "," << y;
	// And cell for cell what the lines discover here.
	int written = 0;
	for (size_t i = 0; i < saved.size(); ++i)
	{
		if (saved[i] < 0)
			continue;
		++written;
		EXPECT_EQ(saved[i], expected[i]) << "cell " << i;
	}
	EXPECT_GE(written, WIDTH * LENGTH);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

}
