#include <gtest/gtest.h>
#include "Battlescape/GeneratedBattleSupport.h"
#include "Rules/MapData.h"

using namespace Orvane;

namespace
{

const int OBJECTIVE = 14;

int objectiveParts(Battlefield &battle)
{
	int parts = 0;
	for (int i = 0; i < battle.getTileCount(); ++i)
	{
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const MapData *data = battle.getTile(i)->partData(part);
			parts += data != nullptr && data->getSpecialType() == OBJECTIVE ? 1 : 0;
		}
	}
	return parts;
}

}

// The blasts of a crashed UFO's power sources come before the battle: when they take its
// objective part with them, the battle still goes on past its first turn.
TEST_F(GeneratedBattleTest, ACrashThatDestroyedTheObjectiveDoesNotEndTheBattle)
{
	bool blownAway = false;
	for (uint64_t seed = 1; seed <= 8 && !blownAway; ++seed)
	{
		SCOPED_TRACE(seed);
		ASSERT_TRUE(launch("STR_UFO_CRASH_RECOVERY", seed));
		EXPECT_FALSE(battle->isObjectiveDestroyed());
		if (objectiveParts(*battle) != 0)
			continue;
		blownAway = true;
		controller->requestEndTurn();
		EXPECT_GE(runSide(1000), 0);
		EXPECT_EQ(battle->getSide(), Battlefield::SIDE_HOSTILE);
		EXPECT_FALSE(screen.finished);
	}
	EXPECT_TRUE(blownAway) << "no crash of these took the objective part with it";
}
