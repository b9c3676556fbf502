#include "GenerationTestSupport.h"
#include "Battlescape/TileEngine.h"

using namespace Orvane;

namespace
{

struct GeneratedLightAndVisionTest : GenerationTest
{
	/// Every cell's light layers and seen count, in map order.
	std::vector<int> lightAndCounts()
	{
		std::vector<int> all;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			const MapTile *t = battle().getTile(i);
			for (int layer = 0; layer < MapTile::LIGHT_LAYERS; ++layer)
				all.push_back(t->getLight(layer));
			all.push_back(t->getVisible());
		}
		return all;
	}
};

}

TEST_F(GeneratedLightAndVisionTest, AGeneratedBattleIsLitAndLookedAroundByTheEnginesOwnRules)
{
	for (int shade : {0, 12})
	{
		SCOPED_TRACE(shade);
		RNG::setSeed(11);
		BattleMapGenerator &g = start("STR_TERROR_MISSION");
		g.setCraft(craft());
		g.setGlobeShade(shade);
		g.generateBattle();

		// The sun lights every open cell by the shade: full light by day, some by night.
		// The town's lamps light their streets.
		int sunlit = 0, lamplit = 0;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			sunlit = std::max(sunlit, battle().getTile(i)->getLight(MapTile::LIGHT_SUN));
			lamplit = std::max(lamplit, battle().getTile(i)->getLight(MapTile::LIGHT_TERRAIN));
		}
		EXPECT_EQ(sunlit, 15 - shade);
		EXPECT_GT(lamplit, 0);

		// What the generator left is what the engine's own rules give: running them again
		// changes no light and no count.
		const std::vector<int> before = lightAndCounts();
		TileEngine *engine = battle().getTileEngine();
		engine->applySunLight();
		engine->applyTerrainLight();
		engine->applyUnitLight();
		engine->updateAllVision();
		EXPECT_EQ(lightAndCounts(), before);
	}
}
