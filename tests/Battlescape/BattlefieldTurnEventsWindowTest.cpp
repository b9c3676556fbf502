#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

const Position CRATE(1, 6, 0);
/// Offsets of smoke and fire in a saved cell's record.
const size_t SMOKE_BYTE = 20, FIRE_BYTE = 21;

/// A cell's record in a saved battle's block of cells, empty when the save leaves it out.
std::vector<unsigned char> cellRecord(const YAML::Node &battle, const Position &p)
{
	const int index = p.x + p.y * battle["width"].as<int>() + p.z * battle["width"].as<int>() * battle["length"].as<int>();
	const std::vector<unsigned char> bytes = YAML::DecodeBase64(battle["binTiles"].as<std::string>());
	for (size_t at = 0; at + MapTile::RECORD_BYTES <= bytes.size(); at += MapTile::RECORD_BYTES)
	{
		if ((bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24) == index)
			return std::vector<unsigned char>(bytes.begin() + long(at), bytes.begin() + long(at + MapTile::RECORD_BYTES));
	}
	return {};
}

YAML::Node unitOf(const YAML::Node &battle, int id)
{
	for (const YAML::Node &unit : battle["units"])
	{
		if (unit["id"].as<int>() == id)
			return unit;
	}
	return YAML::Node();
}

/// Turn 2 of the fixture's battle: the crate burns, the unconscious Palid's stun has worn off
/// and the first soldier panics.
struct TurnEventsWindowTest : ProgramWindowTest
{
	TurnEventsWindowTest() : ProgramWindowTest("TurnEvents-screenshots", Misses::Apart) {}
	int soldierId = -1, palidId = -1, morale = 20;

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		ASSERT_NO_FATAL_FAILURE(writeFixtureBattle([this](Battlefield &b) {
			b.setTurn(2);
			b.tileAt(CRATE)->setFire(3);
			b.tileAt(CRATE)->setSmoke(10);
			for (CombatUnit *unit : b.getUnits())
			{
				// Nobody armed: an alien's shot could put the crate's fire out before the new turn
				// is seen, and a soldier's reaction shot could kill the Palid once it wakes.
				const std::vector<CombatItem *> carried = unit->getInventory();
				for (CombatItem *item : carried)
					b.discardItem(item);
				if (soldierId < 0 && unit->getSoldier() != nullptr)
				{
					soldierId = unit->getId();
					unit->setStatus(CombatUnit::STATUS_PANICKING);
					unit->setMorale(morale);
				}
				if (unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
				{
					palidId = unit->getId();
					unit->setStunlevel(0);
				}
			}
			ASSERT_GE(soldierId, 0);
			ASSERT_GE(palidId, 0);
		}));
	}
};

}

TEST_F(TurnEventsWindowTest, APanicIsHandledOnLoadAndTheNewTurnBurnsSmokesAndWakes)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(openFirstSave(window, program, "turn-two"));

	// The panic comes first: its pop-up, then the soldier's turn is over. A quick save may
	// come before the closing state has run: ask again a few times.
	YAML::Node soldier;
	for (int attempt = 0; attempt < 10; ++attempt)
	{
		const YAML::Node panicked = battleAtTurn(window, program, 2);
		ASSERT_TRUE(panicked.IsMap()) << "no quick save of turn 2";
		soldier = unitOf(panicked, soldierId);
		ASSERT_TRUE(soldier.IsMap());
		if (soldier["tu"].as<int>() == 0)
			break;
	}
	EXPECT_EQ(soldier["status"].as<int>(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(soldier["tu"].as<int>(), 0);
	EXPECT_EQ(soldier["morale"].as<int>(), morale + 15);

	press(window, XK_BackSpace);
	const YAML::Node next = battleAtTurn(window, program, 3);
	ASSERT_TRUE(next.IsMap()) << "no quick save of turn 3";
	EXPECT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.width == 640; }, "turn-three"));
	const std::vector<unsigned char> crate = cellRecord(next, CRATE);
	ASSERT_FALSE(crate.empty());
	// The fire burns down (or out, when what fed it burned away: the draws depend on what the
	// other sides did first).
	EXPECT_LE(crate[FIRE_BYTE], 2);
	// The crate's own sides hold smoke in, as big walls do: it rises.
	bool smokes = false;
	for (const Position &side : {Position(1, 5, 0), Position(2, 6, 0), Position(1, 7, 0), Position(0, 6, 0), Position(1, 6, 1)})
	{
		const std::vector<unsigned char> cell = cellRecord(next, side);
		smokes = smokes || (!cell.empty() && cell[SMOKE_BYTE] > 0);
	}
	EXPECT_TRUE(smokes) << "no neighbour of the crate smokes";

	const YAML::Node palid = unitOf(next, palidId);
	ASSERT_TRUE(palid.IsMap());
	EXPECT_EQ(palid["status"].as<int>(), CombatUnit::STATUS_STANDING);
	const Position at = palid["position"].as<Position>();
	EXPECT_LE(std::abs(at.x - 6), 1);
	EXPECT_LE(std::abs(at.y - 8), 1);
	EXPECT_EQ(at.z, 0);
	for (const YAML::Node &item : next["items"])
		EXPECT_NE(item["unit"].as<int>(), palidId) << "the body is still there";

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
