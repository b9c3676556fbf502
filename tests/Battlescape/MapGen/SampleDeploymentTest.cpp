/*
 * Generates whole battles from the sample rules with generateBattle and then looks at the units
 * standing in the resulting battle. Each test calls start with a mission, hands the generator its
 * UFO, craft, base, texture or race, and only then generates, because the checks read what that
 * call leaves behind. One sweep crosses deployments, terrains and races and bounds the alien
 * count. The other tests check civilians, the soldiers of a new campaign's base, and two craft
 * crews cell by cell.
 */
#include <set>
#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Campaign/Soldier.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{

struct SampleDeploymentTest : GenerationTest
{
	void SetUp() override
	{
		GenerationTest::SetUp();
		// The bounds of the alien sweep belong to this setting: a group with highQty 4 and dQty 2
		// must yield 4 to 6 aliens.
		campaign().setDifficulty(4);
		campaign().setMonthsPassed(0);
	}
	std::vector<const CombatUnit *> ofFaction(int faction)
	{
		// The list is built anew on each call and borrows its pointers from the current battle, so
		// it has to be taken after generateBattle.
		std::vector<const CombatUnit *> out;
		for (const CombatUnit *u : battle().getUnits())
		{
			if (u->getFaction() == faction)
				out.push_back(u);
		}
		return out;
	}
	/// A craft of the fixture's base with that many new soldiers aboard.
	Craft *crewed(const std::string &type, int crew, int firstId)
	{
		Base &home = fixture->base();
		// The craft's number is one more than the count of crafts already in the base, so a base
		// with two crafts gets number 3.
		auto *c = new Craft(rules().getCraft(type), &home, int(home.getCrafts()->size()) + 1);
		home.getCrafts()->push_back(c);
		// Ids run upwards from firstId: a crew of 8 from id 9 takes 9 to 16. Crews that must stay
		// apart need ranges that don't overlap, since setCraft on a shared soldier would reassign
		// it.
		for (int i = 0; i < crew; ++i)
			fixture->soldier(firstId + i)->setCraft(c);
		return c;
	}
};

}

TEST_F(SampleDeploymentTest, AtTheHardestEveryDeploymentPlacesAllItsAliensOnEveryTerrainForEveryRace)
{
	// The globe's terrains, each with a texture and a latitude that choose it.
	struct Site
	{
		std::string terrain;
		int texture;
		double latitude;
	};
	std::vector<Site> globe;
	for (const std::string &name : rules().getTerrainList())
	{
		// A terrain without textures can't be picked through the globe and is left out. A
		// hemisphere of zero counts as positive here and gets latitude 0.5.
		const RuleTerrain *t = rules().getTerrain(name);
		if (!t->getTextures().empty())
			globe.push_back({name, t->getTextures().front(), t->getHemisphere() < 0 ? -0.5 : 0.5});
	}
	ASSERT_FALSE(globe.empty());
	int battles = 0;
	for (const std::string &name : rules().getDeploymentsList())
	{
		const RuleAlienDeployment *deployment = rules().getAlienDeployment(name);
		int least = 0, most = 0;
		for (const DeploymentData &d : deployment->getDeploymentData())
		{
			least += d.highQty;
			most += d.highQty + d.dQty;
		}
		// A deployment named after a UFO is played as a ground assault with that UFO set; the
		// others use their own name as the mission.
		const bool byUfo = rules().getUfo(name) != nullptr;
		// A deployment that lists its own terrains gets a single site without a terrain name. The
		// globe then has no say, so the terrain check below is skipped for it.
		std::vector<Site> sites = deployment->getTerrains().empty() ? globe : std::vector<Site>{{"", 0, 0.0}};
		for (const Site &site : sites)
		{
			for (const std::string &race : rules().getAlienRacesList())
			{
				SCOPED_TRACE(name + " on " + site.terrain + " of " + race);
				BattleMapGenerator &g = start(byUfo ? "STR_UFO_GROUND_ASSAULT" : name);
				if (byUfo)
					g.setUfo(ufo(name, site.latitude));
				if (name == "STR_BASE_DEFENSE")
					g.setTargetBase(base());
				else
					g.setCraft(craft());
				g.setGlobeTexture(site.texture);
				g.setRaceName(race);
				// The log is made anew for each battle, so a message is reported under the trace
				// of the combination that caused it.
				MapGenLog log;
				ASSERT_NO_THROW(g.generateBattle());
				if (!site.terrain.empty())
				{
					EXPECT_EQ(g.getTerrain()->getName(), site.terrain);
				}
				const size_t aliens = ofFaction(CombatUnit::FACTION_HOSTILE).size();
				EXPECT_GE(aliens, size_t(least));
				EXPECT_LE(aliens, size_t(most));
				EXPECT_EQ(log.text().find("left out"), std::string::npos) << log.text();
				++battles;
			}
		}
	}
	// Guards against a sweep that passes because its lists were nearly empty.
	EXPECT_GT(battles, 20);
}

TEST_F(SampleDeploymentTest, ATerrorMissionPlacesEveryCivilianItDraws)
{
	// The set keeps distinct counts, so the last check fails if all four runs give the same
	// number, even one between 8 and 16.
	std::set<size_t> counts;
	for (int run = 0; run < 4; ++run)
	{
		BattleMapGenerator &g = start("STR_TERROR_MISSION");
		g.setCraft(craft());
		MapGenLog log;
		ASSERT_NO_THROW(g.generateBattle());
		const size_t civilians = ofFaction(CombatUnit::FACTION_NEUTRAL).size();
		EXPECT_GE(civilians, 8u);
		EXPECT_LE(civilians, 16u);
		EXPECT_EQ(log.text().find("civilian"), std::string::npos) << log.text();
		counts.insert(civilians);
	}
	EXPECT_GT(counts.size(), 1u);
}

TEST_F(SampleDeploymentTest, TheStartingBaseDefendsWithItsSoldiersOnTheSquadsNodes)
{
	std::unique_ptr<Campaign> fresh(rules().newSave());
	Base *home = fresh->getBases()->front();
	const size_t soldiers = home->getSoldiers()->size();
	ASSERT_GT(soldiers, 0u);
	fresh->setBattle(new Battlefield());
	fresh->getBattle()->setMissionType("STR_BASE_DEFENSE");
	{
		// The generator lives only in this block, so the checks below read what remains in the
		// battle once it is gone.
		BattleMapGenerator g(rules(), *fresh, &fixture->pack());
		g.setTargetBase(home);
		g.setRaceName("STR_PALID");
		g.generateBattle();
	}
	Battlefield &b = *fresh->getBattle();
	size_t placed = 0;
	for (const CombatUnit *u : b.getUnits())
	{
		// Units without a soldier are passed over, so the total can be compared with the base's
		// roster.
		if (u->getSoldier() == nullptr)
			continue;
		++placed;
		bool onSquadNode = false;
		// Position and rank must match on the same node; standing on a node of another rank
		// doesn't count.
		for (const RouteNode *n : b.getNodes())
			onSquadNode = onSquadNode || (n->getPosition() == u->getPosition() && n->getRank() == BattleMapGenerator::SQUAD_RANK);
		EXPECT_TRUE(onSquadNode) << u->getPosition();
	}
	EXPECT_EQ(placed, soldiers);
	fresh->setBattle(nullptr);
}

TEST_F(SampleDeploymentTest, TheKestrelAndTheArgosyPutTheirCrewsOnTheirDeploymentCellsFacingAsListed)
{
	int firstId = 1;
	for (const char *type : {"STR_KESTREL", "STR_ARGOSY"})
	{
		SCOPED_TRACE(type);
		const RuleCraft *rule = rules().getCraft(type);
		Craft *craft = crewed(type, rule->getSoldiers(), firstId);
		// From here firstId is the next crew's first id, so the loop at the end counts back: a
		// crew of 8 from id 1 leaves 9, and 9 - 8 = 1 starts the release.
		firstId += rule->getSoldiers();
		BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
		g.setUfo(ufo("STR_SKIFF"));
		g.setCraft(craft);
		g.setRaceName("STR_PALID");
		ASSERT_NO_THROW(g.generateBattle());
		const std::vector<const CombatUnit *> squad = ofFaction(CombatUnit::FACTION_PLAYER);
		ASSERT_EQ(squad.size(), size_t(rule->getSoldiers()));
		// This position counts blocks of ten cells in x and y but plain levels in z. A listed cell
		// (3, 4, 1) with the block at (2, 1, 0) gives (23, 14, 1).
		const Position &block = g.getCraftPosition();
		const std::vector<std::vector<int>> &cells = rule->getDeployment();
		for (size_t i = 0; i < squad.size(); ++i)
		{
			// Stops the test before cells is read past its end if the craft holds more soldiers
			// than it lists places.
			ASSERT_LT(i, cells.size());
			const Position expected(cells[i][0] + 10 * block.x, cells[i][1] + 10 * block.y, cells[i][2] + block.z);
			EXPECT_EQ(squad[i]->getPosition(), expected);
			EXPECT_EQ(squad[i]->getDirection(), cells[i][3]);
			// Each soldier's tile is expected to be the shared equipment tile, although its
			// position is its own cell. That tile is the one under the first soldier.
			EXPECT_EQ(squad[i]->getTile(), g.getEquipmentTile());
		}
		EXPECT_EQ(g.getEquipmentTile(), battle().tileAt(squad[0]->getPosition()));
		for (int id = firstId - rule->getSoldiers(); id < firstId; ++id)
			fixture->soldier(id)->setCraft(nullptr);
	}
}
