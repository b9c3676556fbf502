#include <sstream>
#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Campaign/ItemStock.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "Campaign/Vehicle.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{

struct DeploymentFixtureTest : GenerationTest
{
	/// Each unit: type or soldier id, position, facing and what it carries.
	std::string units()
	{
		std::ostringstream out;
		for (const CombatUnit *u : battle().getUnits())
		{
			out << (u->getSoldier() != nullptr ? "soldier " + std::to_string(u->getSoldier()->getId()) : u->getType())
				<< " " << u->getPosition() << " " << u->getDirection() << ":";
			for (const CombatItem *item : u->getInventory())
			{
				out << " " << item->getRules()->getType() << "@" << item->getSlot()->getId();
				if (item->getSlot()->getType() != RuleInventory::HAND)
					out << "[" << item->getSlotX() << "," << item->getSlotY() << "]";
				if (item->getAmmoItem() != nullptr && item->getAmmoItem() != item)
					out << "+" << item->getAmmoItem()->getRules()->getType();
			}
			out << "\n";
		}
		return out.str();
	}
};

}

TEST_F(DeploymentFixtureTest, FourSoldiersARoverAndTwoAliensOnASmallTownWithASkiff)
{
	// The Skiff's deployment made small: two soldiers of rank 4 on four blocks of the town.
	addRules("alienDeployments:\n"
			 "  - type: STR_SKIFF\n"
			 "    width: 20\n"
			 "    length: 20\n"
			 "    height: 4\n"
			 "    terrains: [URBAN]\n"
			 "    data:\n"
			 "      - {alienRank: 4, lowQty: 2, highQty: 2, dQty: 0, itemSets: [[STR_ION_PISTOL, STR_ION_PISTOL_CELL]]}\n");
	campaign().setDifficulty(4);
	campaign().setMonthsPassed(0);
	Base &home = fixture->base();
	auto *kestrel = new Craft(rules().getCraft("STR_KESTREL"), &home, 1);
	home.getCrafts()->push_back(kestrel);
	for (int id = 1; id <= 4; ++id)
		fixture->soldier(id)->setCraft(kestrel);
	fixture->soldier(2)->getEquipmentLayout()->push_back(
		new LayoutEntry("STR_SIDEARM", "STR_BELT", 1, 0, "STR_SIDEARM_MAG", -1));
	kestrel->getVehicles()->push_back(new Vehicle(rules().getItem("STR_ROVER_CANNON"), 20, 4));
	for (const auto &stock : std::map<std::string, int>{{"STR_CARBINE", 3}, {"STR_CARBINE_MAG", 4},
			 {"STR_FRAG_GRENADE", 2}, {"STR_SIDEARM", 1}, {"STR_SIDEARM_MAG", 2}, {"STR_FLARE", 1}})
		kestrel->getItems()->addItem(stock.first, stock.second);

	BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
	g.setUfo(ufo("STR_SKIFF"));
	g.setCraft(kestrel);
	g.setRaceName("STR_PALID");
	g.setGlobeShade(3);
	ASSERT_NO_THROW(g.generateBattle());
	ASSERT_EQ(battle().getWidth(), 20);
	ASSERT_EQ(g.getCraftPosition(), Position(0, 0, 0));

	// The rover takes the first cell of the craft's list and covers the second, fifth and
	// sixth; the soldiers the next free cells, facing as listed. Soldier 2 takes only his
	// layout's sidearm, loaded from the ground; the carbines, loaded on the ground, go to the
	// others, then a clip to the first, then one grenade each; no flare by day.
	EXPECT_EQ(units(), "STR_ROVER_CANNON (3,3,0) 2: STR_ROVER_CANNON@STR_RIGHT_HAND+STR_ROVER_SHELLS\n"
					   "soldier 1 (3,5,0) 2: STR_CARBINE@STR_RIGHT_HAND+STR_CARBINE_MAG STR_CARBINE_MAG@STR_BELT[0,0] "
					   "STR_FRAG_GRENADE@STR_BELT[1,0]\n"
					   "soldier 2 (3,6,0) 2: STR_SIDEARM@STR_BELT[1,0]+STR_SIDEARM_MAG\n"
					   "soldier 3 (4,5,0) 2: STR_CARBINE@STR_RIGHT_HAND+STR_CARBINE_MAG STR_FRAG_GRENADE@STR_BELT[0,0]\n"
					   "soldier 4 (4,6,0) 2: STR_CARBINE@STR_RIGHT_HAND+STR_CARBINE_MAG\n"
					   "STR_PALID_SOLDIER (2,12,0) 0: STR_ION_PISTOL@STR_RIGHT_HAND+STR_ION_PISTOL_CELL\n"
					   "STR_PALID_SOLDIER (4,12,0) 0: STR_ION_PISTOL@STR_RIGHT_HAND+STR_ION_PISTOL_CELL\n");
	// The first listed cell holds what nobody took; every squad unit stands there until the
	// battle starts.
	MapTile *equipment = g.getEquipmentTile();
	ASSERT_EQ(equipment, tile(3, 3, 0));
	std::string ground;
	for (const CombatItem *item : equipment->getItems())
		ground += item->getRules()->getType() + "@" + item->getSlot()->getId() + " ";
	EXPECT_EQ(ground, "STR_FLARE@STR_GROUND STR_SIDEARM_MAG@STR_GROUND ");
	for (const CombatUnit *u : battle().getUnits())
		EXPECT_EQ(u->getTile() == equipment, u->getFaction() == CombatUnit::FACTION_PLAYER);
	EXPECT_EQ(battle().getSelectedUnit(), battle().getUnits()[0]);
	// The 13 of the cargo, the rover's two and the aliens' four, beside what the map lays.
	size_t deployed = 0;
	for (const CombatItem *item : battle().getItems())
		deployed += item->getTile() == nullptr || item->getTile() == equipment;
	EXPECT_EQ(deployed, 19u);
	for (int id = 1; id <= 4; ++id)
		fixture->soldier(id)->setCraft(nullptr);
}
