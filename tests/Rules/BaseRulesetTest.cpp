/*
 * Checks that the project's own rule set is complete and agrees with itself. The rules are loaded
 * once for the whole suite, together with the text of the load log, and the tests then only read
 * them. Most checks take the names from the rule lists, follow what each rule refers to, and
 * collect each broken reference in a Problems list, so that one run reports them all. ASSERT is
 * kept for places where the next step could not go on, such as a grid index out of range. Further
 * tests cover the map blocks of the base, geography, the starting base and the English strings.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Almanor/ArticleDefinition.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/MapBlock.h"
#include "Rules/MapDataSet.h"
#include "Rules/MissionArea.h"
#include "Rules/MissionZone.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleAlienRace.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleResearch.h"
#include "Rules/RuleSoldier.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUfo.h"
#include "Rules/RuleUfoTrajectory.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

// Zone areas are written in degrees, while containsPoint() is given radians.
const double DEG = 3.141592653589793 / 180;

/// Collects the broken references of one check so that a failure lists all of them.
struct Problems
{
	std::vector<std::string> list;

	void add(const std::string &what) { list.push_back(what); }
	// Each entry starts with a line break, so the list begins below the failure message of the
	// test.
	std::string text() const
	{
		std::ostringstream out;
		for (const std::string &p : list)
			out << "\n  " << p;
		return out.str();
	}
};

// Does not stop the test, and prints the list only on failure. The argument is evaluated twice, so
// pass a plain variable.
#define EXPECT_NO_PROBLEMS(p) EXPECT_TRUE((p).list.empty()) << (p).text()

/// The project's own rule set, loaded once through the ordinary loader.
class BaseRuleset : public ::testing::Test
{
protected:
	// Shared by all tests of the suite. Set in SetUpTestSuite and deleted in TearDownTestSuite, so
	// a test must not change it.
	static Ruleset *rules;
	// What the loader gave back, printed by the first test as two parts joined by a colon.
	static std::vector<std::pair<std::string, std::string>> failed;
	// The whole load log, kept as text because its file goes away with the temporary folder.
	static std::string log;

	// The options and the logger are global, so their old values are saved, replaced for the load
	// alone and put back before a test runs.
	static void SetUpTestSuite()
	{
		const std::string oldData = Options::dataFolder;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		const std::string oldLog = Logger::logFilePath();
		const int oldLevel = Logger::logThreshold;
		// Lives until the end of this method, so the log has to be read before it returns.
		TempDir logs;
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::searchFolders.clear();
		Logger::logFilePath() = logs.path() + "load.log";
		// Set before the loader runs, so that it holds for all that the loader logs.
		Logger::logThreshold = LOG_DEBUG;
		rules = new Ruleset();
		failed = rules->loadRulesets({"Keru1Ruleset"});
		// Done after loading, so that the tests see the name lists in their sorted order.
		rules->sortLists();
		Logger::logThreshold = oldLevel;
		Logger::logFilePath() = oldLog;
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		std::ifstream in(logs.path() + "load.log");
		std::ostringstream text;
		text << in.rdbuf();
		log = text.str();
	}
	static void TearDownTestSuite()
	{
		delete rules;
		// Left null so that no pointer to the deleted rules remains.
		rules = nullptr;
	}

	// A look-up of an unknown name gives null, which is what these three helpers turn into a yes
	// or no.
	bool item(const std::string &name) const { return rules->getItem(name) != nullptr; }
	bool research(const std::string &name) const { return rules->getResearch(name) != nullptr; }
	bool unit(const std::string &name) const { return rules->getUnit(name) != nullptr; }
	/// Every name of the list is a research topic.
	void needResearch(Problems &p, const std::string &where, const std::vector<std::string> &names) const
	{
		// An empty list passes, so callers need not test whether a rule has any requirements.
		for (const std::string &n : names)
		{
			if (!research(n))
				p.add(where + " -> research " + n);
		}
	}
	// The set drops names that several races share and returns the rest in order. The names need
	// not have a unit rule behind them: a race may refer to a missing one, which callers have to
	// expect.
	static std::vector<std::string> unitNames()
	{
		// Units have no index list: collect every name a rule gives them.
		std::set<std::string> names;
		for (const std::string &race : rules->getAlienRacesList())
		{
			for (int rank = 0; rank < 8; ++rank)
			{
				// An empty string means that the race has no unit for this rank.
				const std::string member = rules->getAlienRace(race)->getMember(rank);
				if (!member.empty())
					names.insert(member);
			}
		}
		// These units are added by name, in addition to the members of the races.
		for (const char *name : {"MALE_CIVILIAN", "FEMALE_CIVILIAN", "STR_HUSK", "STR_ROVER_CANNON", "STR_ROVER_BEAM"})
			names.insert(name);
		return std::vector<std::string>(names.begin(), names.end());
	}
};

Ruleset *BaseRuleset::rules = nullptr;
std::vector<std::pair<std::string, std::string>> BaseRuleset::failed;
std::string BaseRuleset::log;

}

// A load counts as good only if the loader reports no failure and the log has no line at warning
// level or above. Both are needed, since a warning alone need not show up in the list of failures.
TEST_F(BaseRuleset, LoadsWithoutFailuresOrWarnings)
{
	ASSERT_NE(rules, nullptr);
	for (const auto &f : failed)
		ADD_FAILURE() << f.first << ": " << f.second;
	for (const char *level : {"[FATAL]", "[ERROR]", "[WARN]"})
		EXPECT_EQ(log.find(level), std::string::npos) << log;
	// An empty rule set would also load without complaint, so at least one item has to be there.
	EXPECT_FALSE(rules->getItemsList().empty());
}

TEST_F(BaseRuleset, NamesTheGameLooksUpExist)
{
	Problems p;
	// Takes the result of a look-up and notes the name when it failed, so that the checks go on to
	// the next name.
	const auto need = [&p](bool found, const std::string &what) { if (!found) p.add(what); };
	need(rules->getSoldier("KERU") != nullptr, "soldier KERU");
	need(rules->getArmor("STR_NONE_UC") != nullptr, "armour STR_NONE_UC");
	// The facility must exist before it can be asked whether it is a lift; && keeps that order.
	need(rules->getBaseFacility("STR_ACCESS_LIFT") && rules->getBaseFacility("STR_ACCESS_LIFT")->isLift(), "lift STR_ACCESS_LIFT");
	for (const char *ufo : {"STR_TERROR_SHIP", "STR_SUPPLY_SHIP", "STR_BATTLESHIP"})
		need(rules->getUfo(ufo) != nullptr, std::string("UFO ") + ufo);
	need(rules->getUfoTrajectory("__RETALIATION_ASSAULT_RUN") != nullptr, "trajectory __RETALIATION_ASSAULT_RUN");
	for (const char *mission : {"STR_ALIEN_TERROR", "STR_ALIEN_BASE", "STR_ALIEN_SUPPLY", "STR_ALIEN_RETALIATION", "STR_ALIEN_INFILTRATION"})
		need(rules->getAlienMission(mission) != nullptr, std::string("mission ") + mission);
	for (const char *deployment : {"STR_TERROR_MISSION", "STR_BASE_DEFENSE", "STR_ALIEN_BASE_ASSAULT",
		"STR_MARS_CYDONIA_LANDING", "STR_MARS_THE_FINAL_ASSAULT"})
		need(rules->getAlienDeployment(deployment) != nullptr, std::string("deployment ") + deployment);
	// Debriefing recovery lines name these items; the alien fuel is the last of them.
	const std::vector<std::string> items = {"STR_UFO_POWER_SOURCE", "STR_UFO_NAVIGATION", "STR_UFO_CONSTRUCTION",
		"STR_ALIEN_FOOD", "STR_ALIEN_REPRODUCTION", "STR_ALIEN_ENTERTAINMENT", "STR_ALIEN_SURGERY",
		"STR_EXAMINATION_ROOM", "STR_ALIEN_ALLOYS", rules->getAlienFuel(), "ALIEN_PSI_WEAPON"};
	for (const std::string &name : items)
		need(item(name), "item " + name);
	for (const char *section : {"STR_GROUND", "STR_RIGHT_HAND", "STR_LEFT_HAND", "STR_BELT", "STR_BACK_PACK"})
		need(rules->getInventory(section) != nullptr, std::string("inventory ") + section);
	for (const char *race : {"STR_PALID", "STR_MIXED"})
		need(rules->getAlienRace(race) != nullptr, std::string("race ") + race);
	for (const char *topic : {"STR_THE_MARTIAN_SOLUTION", "STR_CYDONIA_OR_BUST", "STR_LEADER_PLUS", "STR_COMMANDER_PLUS"})
		need(research(topic), std::string("research ") + topic);
	need(unit("MALE_CIVILIAN") && unit("FEMALE_CIVILIAN"), "civilian units");
	need(rules->getTerrain("FOREST") != nullptr, "terrain FOREST");
	// The first name in the mission list stands for the opening mission here, so the order of that
	// list matters.
	need(rules->getAlienMission(rules->getAlienMissionList().front())->getWaveCount() > 0, "opening mission with a wave");
	EXPECT_NO_PROBLEMS(p);

	// The ground and the hands are what the inventory code expects them to be.
	EXPECT_EQ(rules->getInventory("STR_GROUND")->getType(), 2);
	EXPECT_EQ(rules->getInventory("STR_RIGHT_HAND")->getType(), 1);
	EXPECT_EQ(rules->getInventory("STR_LEFT_HAND")->getType(), 1);
	EXPECT_FALSE(rules->getPsiRequirements().empty());
	EXPECT_GT(rules->getInitialFunding(), 0);
}

TEST_F(BaseRuleset, ItemsCoverEveryBattleType)
{
	std::set<int> types;
	for (const std::string &name : rules->getItemsList())
		types.insert(rules->getItem(name)->getBattleType());
	// Types 0 to 11 must each have at least one item. The set holds a type once however many items
	// share it, so the count is 1 or 0.
	for (int type = 0; type <= 11; ++type)
		EXPECT_EQ(types.count(type), 1u) << "no item of battle type " << type;
}

// Walks through the rule lists one kind after another and looks up the names that each rule holds.
// A name that may be left out is tested for being empty first; one without such a test is
// required.
TEST_F(BaseRuleset, EveryNameARuleRefersToExists)
{
	Problems p;
	for (const std::string &name : rules->getBaseFacilitiesList())
		needResearch(p, name, rules->getBaseFacility(name)->getRequirements());
	for (const std::string &name : rules->getCraftsList())
	{
		const RuleCraft *craft = rules->getCraft(name);
		needResearch(p, name, craft->getRequirements());
		// A craft may go without a refuel item, but a name that is given must exist.
		if (!craft->getRefuelItem().empty() && !item(craft->getRefuelItem()))
			p.add(name + " -> refuel item " + craft->getRefuelItem());
		// Only a craft that carries soldiers needs a map of its own and a place on it for each of
		// them: 14 soldiers need at least 14 places.
		if (craft->getSoldiers() > 0)
		{
			const RuleTerrain *terrain = craft->getBattlescapeTerrainData();
			if (terrain == nullptr || terrain->getMapBlocks().empty())
				p.add(name + " carries soldiers but has no map block");
			if (static_cast<int>(craft->getDeployment().size()) < craft->getSoldiers())
				p.add(name + " has fewer deployment places than soldiers");
		}
	}
	for (const std::string &name : rules->getCraftWeaponsList())
	{
		const RuleCraftWeapon *weapon = rules->getCraftWeapon(name);
		// The launcher is required, whereas a weapon without a clip is allowed.
		if (!item(weapon->getLauncherItem()))
			p.add(name + " -> launcher " + weapon->getLauncherItem());
		if (!weapon->getClipItem().empty() && !item(weapon->getClipItem()))
			p.add(name + " -> clip " + weapon->getClipItem());
	}
	for (const std::string &name : rules->getItemsList())
	{
		const RuleItem *rule = rules->getItem(name);
		needResearch(p, name, rule->getRequirements());
		for (const std::string &ammo : rule->getCompatibleAmmo())
		{
			if (!item(ammo))
				p.add(name + " -> ammunition " + ammo);
		}
		if (!rule->getZombieUnit().empty() && !unit(rule->getZombieUnit()))
			p.add(name + " -> zombie unit " + rule->getZombieUnit());
	}
	for (const std::string &name : rules->getUfosList())
	{
		const RuleTerrain *terrain = rules->getUfo(name)->getBattlescapeTerrainData();
		if (terrain == nullptr || terrain->getMapBlocks().empty())
			p.add(name + " has no map block");
		// The deployment of a UFO is found by the UFO's own name, so the two names must match.
		if (rules->getAlienDeployment(name) == nullptr)
			p.add(name + " has no deployment of its name");
	}
	for (const std::string &name : rules->getInvsList())
	{
		// Compares all ordered pairs, because the cost from one section to another is separate
		// from the cost of the way back. Five sections need 20 costs.
		for (const std::string &other : rules->getInvsList())
		{
			if (other != name && rules->getInventory(name)->getCosts().count(other) == 0)
				p.add(name + " has no cost to " + other);
		}
	}
	for (const std::string &name : rules->getArmorsList())
	{
		const RuleArmor *armor = rules->getArmor(name);
		// Both STR_NONE and an empty name mean that the armour does not come from the stores.
		if (armor->getStoreItem() != "STR_NONE" && !armor->getStoreItem().empty() && !item(armor->getStoreItem()))
			p.add(name + " -> store item " + armor->getStoreItem());
		if (armor->getCorpseBattlescape().empty())
			p.add(name + " has no corpse");
		for (const std::string &corpse : armor->getCorpseBattlescape())
		{
			if (!item(corpse))
				p.add(name + " -> corpse " + corpse);
		}
		if (!item(armor->getCorpseGeo()))
			p.add(name + " -> stores corpse " + armor->getCorpseGeo());
		// One corpse piece per map cell: size 1 needs 1 piece and size 2 needs 4.
		if (static_cast<int>(armor->getCorpseBattlescape().size()) != armor->getSize() * armor->getSize())
			p.add(name + " has a corpse piece count unlike its size");
	}
	if (rules->getArmor(rules->getSoldier("KERU")->getArmor()) == nullptr)
		p.add("KERU -> armour " + rules->getSoldier("KERU")->getArmor());
	for (const std::string &name : unitNames())
	{
		const RuleUnit *rule = rules->getUnit(name);
		if (rule == nullptr)
		{
			// Without the rule there is nothing further to check, and the lines below would use a
			// null pointer.
			p.add("unit " + name + " is missing");
			continue;
		}
		if (rules->getArmor(rule->getArmor()) == nullptr)
			p.add(name + " -> armour " + rule->getArmor());
		if (!rule->getSpawnUnit().empty() && !unit(rule->getSpawnUnit()))
			p.add(name + " -> spawn unit " + rule->getSpawnUnit());
		// Only a unit marked as a living weapon has to have this item.
		if (rule->isLivingWeapon() && !item(rule->getLivingWeaponItem()))
			p.add(name + " -> built-in weapon " + rule->getLivingWeaponItem());
	}
	// One more than the highest level in the table, so that it can be compared with a number of
	// sets: if the highest level is 2, the sets 0, 1 and 2 are needed and this becomes 3.
	size_t itemLevels = 0;
	for (const std::vector<int> &row : rules->getAlienItemLevels())
	{
		if (row.size() < 10)
			p.add("an alien item level row has fewer than 10 columns");
		for (int level : row)
			itemLevels = std::max(itemLevels, static_cast<size_t>(level) + 1);
	}
	for (const std::string &name : rules->getDeploymentsList())
	{
		const RuleAlienDeployment *deployment = rules->getAlienDeployment(name);
		for (const std::string &terrain : deployment->getTerrains())
		{
			if (rules->getTerrain(terrain) == nullptr)
				p.add(name + " -> terrain " + terrain);
		}
		// An empty name ends the chain of stages.
		if (!deployment->getNextStage().empty() && rules->getAlienDeployment(deployment->getNextStage()) == nullptr)
			p.add(name + " -> next stage " + deployment->getNextStage());
		for (const DeploymentData &data : deployment->getDeploymentData())
		{
			// A deployment does not say here which race will fill it, so each race must have a
			// member for each rank that it uses.
			for (const std::string &race : rules->getAlienRacesList())
			{
				if (rules->getAlienRace(race)->getMember(data.alienRank).empty())
					p.add(name + " -> rank " + std::to_string(data.alienRank) + " of " + race);
			}
			// The level picks the set, so a shorter list would leave the higher levels without
			// one.
			if (data.itemSets.size() < itemLevels)
				p.add(name + " has fewer item sets than the item levels reach");
			for (const ItemSet &set : data.itemSets)
			{
				for (const std::string &i : set.items)
				{
					if (!item(i))
						p.add(name + " -> item " + i);
				}
			}
		}
	}
	for (const std::string &name : rules->getResearchList())
	{
		const RuleResearch *topic = rules->getResearch(name);
		needResearch(p, name, topic->getDependencies());
		needResearch(p, name, topic->getUnlocked());
		needResearch(p, name, topic->getGetOneFree());
		needResearch(p, name, topic->getRequirements());
		// The look-up topic is a single optional name, wrapped in a list for the shared helper.
		if (!topic->getLookup().empty())
			needResearch(p, name, {topic->getLookup()});
		// A topic named like an item can only be studied when that item exists.
		if (topic->needItem() && !item(name))
			p.add(name + " needs an item of its name");
	}
	for (const std::string &name : rules->getManufactureList())
	{
		const RuleManufacture *project = rules->getManufacture(name);
		needResearch(p, name, project->getRequirements());
		for (const auto &used : project->getRequiredItems())
		{
			if (!item(used.first))
				p.add(name + " -> material " + used.first);
		}
		for (const auto &made : project->getProducedItems())
		{
			// The category decides where a product is looked up: under STR_CRAFT it names a craft,
			// otherwise an item.
			const bool craft = project->getCategory() == "STR_CRAFT";
			if (craft ? rules->getCraft(made.first) == nullptr : !item(made.first))
				p.add(name + " -> product " + made.first);
		}
	}
	for (const std::string &name : rules->getAlienMissionList())
	{
		const RuleAlienMission *mission = rules->getAlienMission(name);
		// Month 0 must have an entry of its own, so that a race can be chosen from the start of a
		// game.
		if (mission->getRaceWeights().count(0) == 0)
			p.add(name + " has no race weights for month 0");
		for (const auto &month : mission->getRaceWeights())
		{
			for (const auto &race : month.second.getChoices())
			{
				if (rules->getAlienRace(race.first) == nullptr)
					p.add(name + " -> race " + race.first);
			}
		}
		for (size_t i = 0; i < mission->getWaveCount(); ++i)
		{
			const MissionWave &wave = mission->getWave(i);
			if (rules->getUfo(wave.ufo) == nullptr)
				p.add(name + " -> UFO " + wave.ufo);
			// Tested for null before its points are counted. With fewer than two points there
			// would be no way to fly from one to the next.
			const RuleUfoTrajectory *trajectory = rules->getUfoTrajectory(wave.trajectory);
			if (trajectory == nullptr)
				p.add(name + " -> trajectory " + wave.trajectory);
			else if (trajectory->getWaypointCount() < 2)
				p.add(wave.trajectory + " has fewer than two points");
		}
	}
	for (const std::string &name : rules->getRegionsList())
	{
		const RuleRegion *region = rules->getRegion(name);
		for (const auto &mission : region->getMissionWeights().getChoices())
		{
			if (rules->getAlienMission(mission.first) == nullptr)
				p.add(name + " -> mission " + mission.first);
		}
	}
	for (const std::string &name : rules->getTerrainList())
	{
		const RuleTerrain *terrain = rules->getTerrain(name);
		// The emptiness test comes first because front() needs at least one element. The set must
		// be the first one, not just present.
		if (terrain->getMapDataSets().empty() || terrain->getMapDataSets().front()->getName() != "BLANKS")
			p.add(name + " does not start with the tile set BLANKS");
		for (const std::string &civilian : terrain->getCivilianTypes())
		{
			if (!unit(civilian))
				p.add(name + " -> civilian " + civilian);
		}
		// The items meant here are those laid out on single map blocks.
		for (const auto &block : terrain->getMapBlocks())
		{
			for (const auto &laid : block->getItems())
			{
				if (!item(laid.first))
					p.add(block->getName() + " -> item " + laid.first);
			}
		}
	}
	for (const std::string &id : rules->getArticleIds())
	{
		const ArticleDefinition *article = rules->getArticle(id);
		needResearch(p, id, article->getRequirements());
		// Stays true for type numbers without a case below, so those articles are not checked
		// against a rule.
		bool shows = true;
		switch (article->getTypeId())
		{
		case 1: shows = rules->getCraft(id) != nullptr; break;
		case 2: shows = rules->getCraftWeapon(id) != nullptr; break;
		// The article's id must be a unit and its weapon an item. The cast is unchecked and relies
		// on type 3 belonging to vehicle articles only.
		case 3: shows = unit(id) && item(static_cast<const ArticleDefinitionVehicle *>(article)->getWeapon()); break;
		case 4: shows = item(id); break;
		case 5: shows = rules->getArmor(id) != nullptr; break;
		case 6: shows = rules->getBaseFacility(id) != nullptr; break;
		case 9: shows = rules->getUfo(id) != nullptr; break;
		default: break;
		}
		if (!shows)
			p.add("article " + id + " names no rule of its kind");
	}
	EXPECT_NO_PROBLEMS(p);
}

// Each cell of a facility has a map block of its own, numbered on from the two digits at the end
// of the facility's map name.
TEST_F(BaseRuleset, BaseDefenceHasAMapBlockForEveryFacilityCell)
{
	// Only the first terrain of the deployment is looked at.
	const RuleTerrain *base = rules->getTerrain(rules->getAlienDeployment("STR_BASE_DEFENSE")->getTerrains().front());
	std::set<std::string> blocks;
	for (const auto &block : base->getMapBlocks())
		blocks.insert(block->getName());
	Problems p;
	for (const std::string &name : rules->getBaseFacilitiesList())
	{
		const RuleBaseFacility *facility = rules->getBaseFacility(name);
		const std::string mapName = facility->getMapName();
		// The name must end in two digits; std::stoi throws if no number can be read there.
		const int first = std::stoi(mapName.substr(mapName.size() - 2));
		for (int cell = 0; cell < facility->getSize() * facility->getSize(); ++cell)
		{
			const int number = first + cell;
			// Puts the leading zero back: a facility of size 2 whose name ends in 09 needs the
			// blocks 09, 10, 11 and 12.
			const std::string block = mapName.substr(0, mapName.size() - 2) + (number < 10 ? "0" : "") + std::to_string(number);
			if (blocks.count(block) == 0)
				p.add(name + " -> block " + block);
		}
	}
	EXPECT_NO_PROBLEMS(p);
}

TEST_F(BaseRuleset, GeographyIsConsistent)
{
	Problems p;
	for (const std::string &name : rules->getCountriesList())
	{
		const RuleCountry *country = rules->getCountry(name);
		// The label position is passed on unchanged, so unlike the zone bounds below it is not
		// converted from degrees.
		if (!country->containsPoint(country->getLabelLongitude(), country->getLabelLatitude()))
			p.add(name + " has its label outside its areas");
		// The base must be above zero and the cap no lower than the base; equal values pass.
		if (country->getFundingBase() <= 0 || country->getFundingCap() < country->getFundingBase())
			p.add(name + " has no sound funding");
	}
	for (const std::string &name : rules->getRegionsList())
	{
		const RuleRegion *region = rules->getRegion(name);
		const std::vector<MissionZone> &zones = region->getMissionZones();
		// The checks below pick zones by index, so a region with too few of them is reported and
		// skipped.
		if (zones.size() < 5)
		{
			p.add(name + " has fewer than five mission zones");
			continue;
		}
		if (region->getCities().empty())
			p.add(name + " has no city");
		for (const RuleCity *city : region->getCities())
		{
			// Cities must lie inside the region that lists them.
			if (!region->containsPoint(city->getLongitude(), city->getLatitude()))
				p.add(city->getName() + " lies outside " + name);
		}
		// The city zone holds one point per place that has a city.
		if (zones[RuleRegion::CITY_ZONE].areas.empty())
			p.add(name + " has an empty city zone");
		// Covers the city zone too, so an empty one is reported twice, once by its role and once
		// by its number.
		for (size_t z = 0; z < zones.size(); ++z)
		{
			if (zones[z].areas.empty())
				p.add(name + " zone " + std::to_string(z) + " is empty");
			for (const MissionArea &area : zones[z].areas)
			{
				// Random points are drawn between the bounds as written, so a zone area never wraps.
				if (area.lonMin > area.lonMax || area.latMin > area.latMax)
					p.add(name + " zone " + std::to_string(z) + " has reversed bounds");
				// Only the middle of an area is tested: bounds of 10 and 30 degrees give 20
				// degrees, or about 0.35 radians.
				const double lon = (area.lonMin + area.lonMax) / 2, lat = (area.latMin + area.latMax) / 2;
				if (!region->containsPoint(lon * DEG, lat * DEG))
					p.add(name + " zone " + std::to_string(z) + " reaches outside the region");
			}
		}
	}
	// Every trajectory stays inside the zones that every region has.
	for (const std::string &name : rules->getAlienMissionList())
	{
		const RuleAlienMission *mission = rules->getAlienMission(name);
		for (size_t w = 0; w < mission->getWaveCount(); ++w)
		{
			const RuleUfoTrajectory *trajectory = rules->getUfoTrajectory(mission->getWave(w).trajectory);
			// A missing trajectory ends the loop at once; it is reported by the test of names, not
			// here.
			for (size_t i = 0; trajectory && i < trajectory->getWaypointCount(); ++i)
			{
				// Zones 0 to 4 match the five zones that each region must have, and altitudes run
				// from 0 to 4.
				if (trajectory->getZone(i) < 0 || trajectory->getZone(i) >= 5 || trajectory->getWaypoint(i).altitude < 0
					|| trajectory->getWaypoint(i).altitude > 4)
					p.add(trajectory->getId() + " point " + std::to_string(i) + " leaves the zones or altitudes");
			}
		}
	}
	EXPECT_NO_PROBLEMS(p);
}

// Places the facilities on a grid, checks that they are connected, and compares staff and craft
// with the room that these facilities offer.
TEST_F(BaseRuleset, StartingBaseIsBuildableAndConnected)
{
	const YAML::Node base = rules->getStartingBase();
	ASSERT_TRUE(base["facilities"].IsSequence());
	// Facility cells on the 6 x 6 grid, marked with the facility's index.
	int grid[6][6];
	// -1 marks a free cell, because 0 is already the index of the first facility.
	for (auto &row : grid)
		std::fill(std::begin(row), std::end(row), -1);
	std::vector<const RuleBaseFacility *> facilities;
	int lift = -1, hangars = 0, quarters = 0, labs = 0, workshops = 0;
	for (const YAML::Node &entry : base["facilities"])
	{
		const RuleBaseFacility *rule = rules->getBaseFacility(entry["type"].as<std::string>());
		ASSERT_NE(rule, nullptr) << entry["type"].as<std::string>();
		// The position in the vector is the mark on the grid, so it has to be taken before the
		// facility is added.
		const int index = static_cast<int>(facilities.size());
		facilities.push_back(rule);
		if (rule->isLift())
			lift = index;
		// The room for craft, staff and work is added up over all facilities and compared with the
		// starting numbers further down.
		hangars += rule->getCrafts();
		quarters += rule->getPersonnel();
		labs += rule->getLaboratories();
		workshops += rule->getWorkshops();
		const int x = entry["x"].as<int>(), y = entry["y"].as<int>();
		for (int dx = 0; dx < rule->getSize(); ++dx)
		{
			for (int dy = 0; dy < rule->getSize(); ++dy)
			{
				// Must come before the grid is touched, since a cell outside 0 to 5 would be read
				// past the array.
				ASSERT_TRUE(x + dx < 6 && y + dy < 6 && x >= 0 && y >= 0) << rule->getType() << " leaves the grid";
				ASSERT_EQ(grid[x + dx][y + dy], -1) << rule->getType() << " overlaps another facility";
				grid[x + dx][y + dy] = index;
			}
		}
	}
	// Without a lift the search below would have no place to start from.
	ASSERT_NE(lift, -1);
	// Flood from the lift through neighbouring cells: every facility must be reached.
	std::set<int> reached{lift};
	bool grew = true;
	// Repeats until a whole pass finds nothing new. Each repeated pass has added at least one
	// facility, so the loop ends.
	while (grew)
	{
		grew = false;
		for (int x = 0; x < 6; ++x)
		{
			for (int y = 0; y < 6; ++y)
			{
				// Only cells of a facility already reached pass the connection on. All cells of a
				// large facility share one index, so reaching one of them opens its other sides as
				// well.
				if (grid[x][y] < 0 || reached.count(grid[x][y]) == 0)
					continue;
				const int near[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
				for (const auto &n : near)
				{
					// The bounds are tested before the neighbour is read. The insertion reports
					// true only for an index that is new, which is what asks for another pass.
					if (n[0] >= 0 && n[0] < 6 && n[1] >= 0 && n[1] < 6 && grid[n[0]][n[1]] >= 0)
						grew |= reached.insert(grid[n[0]][n[1]]).second;
				}
			}
		}
	}
	// Both sides count facilities and not cells, so the sizes are equal only if each facility was
	// reached.
	EXPECT_EQ(reached.size(), facilities.size()) << "facilities not connected to the lift";

	const int crafts = static_cast<int>(base["crafts"].size());
	const int scientists = base["scientists"].as<int>(), engineers = base["engineers"].as<int>();
	const int soldiers = base["randomSoldiers"].as<int>();
	EXPECT_LE(crafts, hangars);
	// Scientists, engineers and soldiers share the same living quarters, so their sum counts.
	EXPECT_LE(scientists + engineers + soldiers, quarters);
	EXPECT_LE(scientists, labs);
	EXPECT_LE(engineers, workshops);
	// Guards the access to the first craft below.
	ASSERT_GT(crafts, 0);
	const RuleCraft *first = rules->getCraft(base["crafts"][0]["type"].as<std::string>());
	ASSERT_NE(first, nullptr);
	// All starting soldiers have to fit into the first craft, whatever other craft the base has.
	EXPECT_LE(soldiers, first->getSoldiers()) << "the first craft takes every starting soldier";

	Problems p;
	for (const YAML::Node &craft : base["crafts"])
	{
		const std::string type = craft["type"].as<std::string>();
		const RuleCraft *rule = rules->getCraft(type);
		if (rule == nullptr)
		{
			p.add("craft " + type);
			// The mounts of an unknown craft cannot be looked up, so its weapons and items are
			// passed over.
			continue;
		}
		// A craft may have no weapons entry at all; one with as many weapons as mounts still
		// passes.
		if (craft["weapons"] && static_cast<int>(craft["weapons"].size()) > rule->getWeapons())
			p.add(type + " has more weapons than mounts");
		for (const YAML::Node &weapon : craft["weapons"])
		{
			if (rules->getCraftWeapon(weapon["type"].as<std::string>()) == nullptr)
				p.add(type + " -> weapon " + weapon["type"].as<std::string>());
		}
		// The item name is the key of each entry; the value beside it is not checked.
		for (const auto &carried : craft["items"])
		{
			if (!item(carried.first.as<std::string>()))
				p.add(type + " -> item " + carried.first.as<std::string>());
		}
	}
	for (const auto &stored : base["items"])
	{
		if (!item(stored.first.as<std::string>()))
			p.add("stores -> item " + stored.first.as<std::string>());
	}
	EXPECT_NO_PROBLEMS(p);
}

// Gathers the names and text keys that need an English string and reports those that the language
// file lacks.
TEST_F(BaseRuleset, EveryNameHasAnEnglishString)
{
	const YAML::Node language = YAML::LoadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/en-US.yml")["en-US"];
	// Keys are read from a map, so a file without the en-US section stops the test here.
	ASSERT_TRUE(language.IsMap());
	std::set<std::string> keys;
	for (const auto &entry : language)
		keys.insert(entry.first.as<std::string>());
	// A set, because lists overlap: a craft, for instance, can also be a research topic, and is
	// then reported once.
	std::set<std::string> names;
	const auto addAll = [&names](const std::vector<std::string> &list) { names.insert(list.begin(), list.end()); };
	addAll(rules->getCountriesList());
	addAll(rules->getRegionsList());
	for (const std::string &region : rules->getRegionsList())
	{
		for (const RuleCity *city : rules->getRegion(region)->getCities())
			names.insert(city->getName());
	}
	addAll(rules->getBaseFacilitiesList());
	addAll(rules->getCraftsList());
	addAll(rules->getCraftWeaponsList());
	// Items are shown by the name in their rule, which can differ from the name they are listed
	// under.
	for (const std::string &item : rules->getItemsList())
		names.insert(rules->getItem(item)->getName());
	addAll(rules->getUfosList());
	addAll(rules->getInvsList());
	// Terrain names have no prefix of their own, so FOREST needs the string STR_FOREST.
	for (const std::string &terrain : rules->getTerrainList())
		names.insert("STR_" + terrain);
	addAll(rules->getArmorsList());
	addAll(rules->getAlienRacesList());
	addAll(rules->getDeploymentsList());
	addAll(rules->getResearchList());
	addAll(rules->getAlienMissionList());
	for (const std::string &name : rules->getManufactureList())
	{
		names.insert(name);
		// STR_CRAFT is left out, so that category does not need a string.
		if (rules->getManufacture(name)->getCategory() != "STR_CRAFT")
			names.insert(rules->getManufacture(name)->getCategory());
	}
	for (const std::string &name : unitNames())
	{
		// Used without a null test, so each collected unit name must have a rule.
		const RuleUnit *unit = rules->getUnit(name);
		// A name without STR_, such as MALE_CIVILIAN, needs no string, but the unit's race and
		// rank are still collected.
		if (name.find("STR_") != std::string::npos)
			names.insert(name);
		names.insert(unit->getRace());
		names.insert(unit->getRank());
	}
	for (const std::string &id : rules->getArticleIds())
	{
		const ArticleDefinition *article = rules->getArticle(id);
		names.insert(article->getTitle());
		// The text is read through the concrete article class, so the casts are tried in turn
		// until one fits. An article that fits none keeps an empty text and fails the check below.
		std::string text;
		if (const auto *a = dynamic_cast<const ArticleDefinitionCraft *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionCraftWeapon *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionVehicle *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionTextImage *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionVETH *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionText *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionItem *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionArmor *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionBaseFacility *>(article))
			text = a->getText();
		else if (const auto *a = dynamic_cast<const ArticleDefinitionUfo *>(article))
			text = a->getText();
		EXPECT_FALSE(text.empty()) << "article " << id << " has no text";
		names.insert(text);
	}
	// An empty race, rank or title adds the empty name, which is no key to look for.
	names.erase("");
	Problems p;
	for (const std::string &name : names)
	{
		if (keys.count(name) == 0)
			p.add(name);
	}
	EXPECT_NO_PROBLEMS(p);
}
