#include "BattleScreenFixture.h"
#include <yaml-cpp/yaml.h>
#include "Battlescape/BattleTestSupport.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/ExplosionBState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Engine/RNG.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/SaveGameState.h"
#include "Rules/MapDataSet.h"

using namespace Orvane;
using namespace Orvane::Testing;
using Fixtures::BattleFixture;

namespace
{

/// A saved battle opened on the battle screen, whose controller runs with the program's own
/// action states.
struct UnitDeathBattleScreenTest : BattleScreenTest
{
};

}

TEST_F(UnitDeathBattleScreenTest, APalidAtOneHealthShotInASoldiersSightLiesDeadWithItsCorpseAndWeaponInTheQuickSave)
{
	Position palidAt;
	{
		BattleFixture fixture(battleDataFolder());
		Battlefield &b = fixture.standard();
		CombatUnit *palid = nullptr;
		for (CombatUnit *unit : b.getUnits())
		{
			if (palid == nullptr && unit->getType() == "STR_PALID_SOLDIER" && !unit->isOutOfPlay())
				palid = unit;
		}
		ASSERT_NE(palid, nullptr);
		palid->setHealth(1);
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			palid->setArmor(side, 0);
		for (CombatItem *item : std::vector<CombatItem *>(palid->getInventory()))
			b.discardItem(item);
		fixture.addItem("STR_ION_PISTOL", palid, "STR_RIGHT_HAND");
		palidAt = palid->getPosition();
		fixture.writeSave(user.path(), "Palid.sav");
	}
	useVoxelShapes();
	startCampaign(L"Running");
	begin(new LoadGameState(ScreenOrigin::MainMenu, "Palid.sav", top()->getPalette()));
	work();
	auto *screen = topAs<BattlescapeState>();
	ASSERT_NE(screen, nullptr);
	Battlefield *b = battle();
	size_t row = 0;
	while (row < b->getUnits().size() && b->getUnits()[row]->getPosition() != palidAt)
		++row;
	ASSERT_LT(row, b->getUnits().size());
	CombatUnit *palid = b->getUnits()[row];
	CombatUnit *soldier = b->getUnits()[0];
	ASSERT_EQ(soldier->getFaction(), CombatUnit::FACTION_PLAYER);

	// The impact of the soldier's snap shot on the Palid, as the shot would queue it.
	auto *bullet = new CombatItem(game->getRuleset()->getItem("STR_CARBINE_MAG"), b->getItemIdCounter());
	b->getItems().push_back(bullet);
	BattlescapeGame *controller = screen->getBattleGame();
	// A bullet's damage is drawn from 0 to twice its power, so one roll in sixty-one leaves the
	// Palid standing: a fixed random state makes the hit a wounding one on every run.
	RNG::setSeed(1);
	controller->queueBack(new ExplosionBState(controller, Position(16 * palidAt.x + 8, 16 * palidAt.y + 8,
		24 * palidAt.z + 10), bullet, soldier));
	for (int n = 0; n < 100 && controller->isBusy(); ++n)
		screen->onStateTimer();
	ASSERT_FALSE(controller->isBusy());
	EXPECT_EQ(palid->getStatus(), CombatUnit::STATUS_DEAD);

	key(*screen, Options::keyQuickSave);
	ASSERT_NE(topAs<SaveGameState>(), nullptr);
	work();
	const YAML::Node saved = YAML::LoadAll(user.read(Campaign::QUICKSAVE))[1]["battleGame"];
	std::vector<std::string> onCell;
	for (const YAML::Node &item : saved["items"])
	{
		const std::vector<int> p = item["position"].as<std::vector<int>>();
		if (p == std::vector<int>{palidAt.x, palidAt.y, palidAt.z})
			onCell.push_back(item["type"].as<std::string>());
	}
	EXPECT_NE(std::find(onCell.begin(), onCell.end(), "STR_ION_PISTOL"), onCell.end());
	EXPECT_NE(std::find(onCell.begin(), onCell.end(), "STR_PALID_CORPSE"), onCell.end());
}
