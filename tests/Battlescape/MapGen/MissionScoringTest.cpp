/*
 * Plays small finished battles through MissionScoring and checks the score lines, the title and
 * what happens to the stores, soldiers, crafts, UFOs and bases. A test calls map() for a new
 * battle, then adds items or changes units, then calls score(), which runs scoreMission and hands
 * back the object that holds the results. Items and unit states must come after map(), since it
 * replaces the battle. The campaign and the base outlive a battle, so tests that loop over cases
 * clear what the pass before left in the stores or lists.
 */
#include "GenerationTestSupport.h"
#include <algorithm>
#include "Battlescape/CombatItem.h"
#include "Battlescape/MapGen/MissionScoring.h"
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Country.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/Vehicle.h"
#include "Engine/Options.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "fixtures/UfoHullTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
using Unit = BattleFixture::UnitPlacement;

namespace
{

/// The exit area of the test maps: the grav lift floors of the left column.
const Position EXIT(0, 0, 0), FIELD(4, 4, 0);

// Base, stores, craft and options for the scoring tests on top of the generation fixture. Whatever
// place takes part in the battle must be flagged before score(): map() does so for the craft,
// while a base defence flags the base itself.
struct MissionScoringTest : GenerationTest
{
	// The options are shared by the whole program, so the values found are kept here and put back
	// in TearDown.
	bool oldStorage = false, oldSell = false;
	/// The craft that carried the squad, flagged by every new map while withCraft holds.
	Craft *craft = nullptr;
	// Set to false before map() when no craft should be in the battle, as in a base defence.
	bool withCraft = true;

	void SetUp() override
	{
		// Comes first, because campaign() below needs the fixture that the base class makes.
		GenerationTest::SetUp();
		oldStorage = Options::storageLimitsEnforced;
		oldSell = Options::canSellLiveAliens;
		// Tests start without storage limits and without selling live aliens; the containment
		// cases switch them on one by one.
		Options::storageLimitsEnforced = false;
		Options::canSellLiveAliens = false;
		// Not -1, a value under which a lost base stays in the campaign.
		campaign().setMonthsPassed(0);
	}
	void TearDown() override
	{
		Options::storageLimitsEnforced = oldStorage;
		Options::canSellLiveAliens = oldSell;
		GenerationTest::TearDown();
	}

	Base &base() { return fixture->base(); }
	// The base's own stock, which keeps its contents from one map() to the next.
	ItemStock &stores() { return *base().getItems(); }

	/// A 6 x 6 field whose left column is the exit area, with the units, for the mission.
	Battlefield &map(const std::vector<Unit> &units, const std::string &mission = "STR_UFO_CRASH_RECOVERY",
		int width = 6, int length = 6)
	{
		// A row is one g for the exit floor and dots for the rest: with width 6, g and five dots.
		std::vector<std::string> level(size_t(length), "g" + std::string(size_t(width - 1), '.'));
		Battlefield &b = fixture->fromAscii({{level}, units, {}});
		// This special type is what makes the grav lift floors of the left column count as the
		// exit area.
		b.getMapDataSets()[BattleFixture::SET_UFOHULL]->getRecord(Fixtures::UfoHull::GRAV_LIFT)->setSpecialType(1);
		b.setMissionType(mission);
		std::vector<Craft *> &crafts = *base().getCrafts();
		// An earlier score() may have lost the craft and left this pointer stale, so it is only
		// compared with the base's list, and a new craft is added when it is not found there.
		if (withCraft && std::find(crafts.begin(), crafts.end(), craft) == crafts.end())
			craft = addCraft(false);
		// Set again for each battle, because scoring takes the flag off a craft that comes home.
		if (withCraft)
			craft->setInBattlescape(true);
		return b;
	}
	// Goes by the tile, so it finds nobody once a unit has been taken off it. Tests that move a
	// unit away keep the pointer first.
	CombatUnit *unitAt(const Position &p) { return campaign().getBattle()->tileAt(p)->getUnit(); }
	// Puts a craft that is out on a mission into the base's list, with the list's size plus one as
	// its id. The local variable hides the fixture's craft of the same name, so callers that want
	// map() to use the new craft must assign the result.
	Craft *addCraft(bool inBattle, const std::wstring &name = L"Kestrel-1")
	{
		auto *craft = new Craft(rules().getCraft("STR_KESTREL"), &base(), int(base().getCrafts()->size()) + 1);
		craft->setName(name);
		craft->setStatus(Craft::OUT);
		craft->setInBattlescape(inBattle);
		base().getCrafts()->push_back(craft);
		return craft;
	}
	// The UFO counts as part of the battle from the start; a test that wants it elsewhere takes
	// the flag off again.
	Ufo *addUfo(int status)
	{
		auto *ufo = new Ufo(rules().getUfo("STR_SKIFF"));
		ufo->setStatus(status);
		ufo->setInBattlescape(true);
		campaign().getUfos()->push_back(ufo);
		return ufo;
	}
	void addContainment()
	{
		auto *vault = new BaseFacility(rules().getBaseFacility("STR_SPECIMEN_VAULT"), &base());
		base().getFacilities()->push_back(vault);
	}
	// Creates and runs the scoring in one step. Stores, soldiers and crafts are changed by the
	// time it returns, so values to compare with have to be read before.
	std::unique_ptr<MissionScoring> score()
	{
		auto scoring = std::make_unique<MissionScoring>(campaign(), rules());
		scoring->scoreMission();
		return scoring;
	}
	// Finds a line by its key and returns a copy. A missing key fails the test and gives an empty
	// line, so the caller goes on to its other checks instead of crashing.
	static StatLine line(const MissionScoring &s, const std::string &key)
	{
		for (const StatLine &l : s.getStatLines())
			if (l.item == key)
				return l;
		ADD_FAILURE() << "no line " << key;
		return {};
	}
	// Soldiers are matched by id, since a dead one is moved from the base's list to the
	// campaign's.
	bool isDead(int soldierId)
	{
		for (const Soldier *s : *campaign().getDeadSoldiers())
			if (s->getId() == soldierId)
				return true;
		return false;
	}
};

TEST_F(MissionScoringTest, TheLinesComeInTheirOrderWithTheRecoveryLinesLast)
{
	map({{"SOLDIER", FIELD}});
	std::unique_ptr<MissionScoring> s = score();
	const std::vector<StatLine> &lines = s->getStatLines();
	// Twelve lines for points, 0 to 11, are followed by ten for recovery, 12 to 21.
	ASSERT_EQ(lines.size(), 22u);
	EXPECT_EQ(lines[0].item, "STR_ALIENS_KILLED");
	EXPECT_EQ(lines[11].item, "STR_KERU_CRAFT_LOST");
	EXPECT_EQ(lines[12].item, "STR_UFO_POWER_SOURCE");
	EXPECT_EQ(lines[21].item, rules().getAlienFuel());
	for (size_t i = 0; i < lines.size(); ++i)
		EXPECT_EQ(lines[i].recovery, i >= 12) << lines[i].item;
	// A key without a line is ignored: no line is added and the 30 points do not reach the total.
	s->tallyStat("STR_NO_SUCH_LINE", 3, 30);
	EXPECT_EQ(s->getTotal(), 0);
}

TEST_F(MissionScoringTest, ASquadAllOutOrTakenOverDiesAndTheCraftIsLost)
{
	// Neither way kills anybody during the battle. With no soldier awake and on the player's side,
	// scoring itself must count the squad as dead.
	for (bool controlled : {false, true})
	{
		SCOPED_TRACE(controlled ? "controlled" : "unconscious");
		// The list owns its soldiers, so they are deleted before it is cleared. Without this the
		// second pass would find the dead of the first.
		for (Soldier *dead : *campaign().getDeadSoldiers())
			delete dead;
		campaign().getDeadSoldiers()->clear();
		Battlefield &b = map({{"SOLDIER", FIELD}, {"SOLDIER", Position(3, 3, 0)}});
		for (CombatUnit *unit : b.getUnits())
		{
			if (controlled)
				unit->setFaction(CombatUnit::FACTION_HOSTILE);
			else
				unit->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
			// A soldier's unit has the soldier's id. Each is put aboard the craft that is about to
			// be lost.
			campaign().findSoldierById(unit->getId())->setCraft(craft);
		}
		// Nobody is left to bring this home, so the stores must not get it.
		fixture->addGroundItem("STR_SIDEARM", FIELD);
		const size_t soldiersBefore = base().getSoldiers()->size();
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_EQ(line(*s, "STR_KERU_OPERATIVES_KILLED").quantity, 2);
		EXPECT_EQ(line(*s, "STR_KERU_CRAFT_LOST").quantity, 1);
		// The line costs the craft's full score, as a negative number.
		EXPECT_EQ(line(*s, "STR_KERU_CRAFT_LOST").score, -rules().getCraft("STR_KESTREL")->getScore());
		EXPECT_EQ(s->getTitle(), "STR_CRAFT_IS_LOST");
		EXPECT_TRUE(isDead(1) && isDead(2));
		EXPECT_EQ(base().getSoldiers()->size(), soldiersBefore - 2);
		EXPECT_TRUE(base().getCrafts()->empty());
		EXPECT_EQ(stores().getItem("STR_SIDEARM"), 0);
		for (const CombatUnit *unit : b.getUnits())
			EXPECT_EQ(unit->getStatus(), CombatUnit::STATUS_DEAD);
	}
}

TEST_F(MissionScoringTest, AnAbortBringsHomeOnlyTheExitArea)
{
	Ufo *landed = addUfo(Ufo::LANDED);
	// Soldiers are numbered in the order given: 1 stands in the exit area, 2 in the field.
	map({{"SOLDIER", EXIT}, {"SOLDIER", FIELD}});
	campaign().getBattle()->setAborted(true);
	// The same split for items: what lies on an exit floor is stored, what lies in the field is
	// left behind.
	fixture->addGroundItem("STR_SIDEARM", EXIT);
	fixture->addGroundItem("STR_CARBINE", FIELD);
	std::unique_ptr<MissionScoring> s = score();

	EXPECT_EQ(s->getTitle(), "STR_UFO_IS_NOT_RECOVERED");
	EXPECT_EQ(line(*s, "STR_KERU_OPERATIVES_MISSING_IN_ACTION").quantity, 1);
	EXPECT_FALSE(isDead(1));
	EXPECT_TRUE(isDead(2));
	// The expected number of missions is 1 % 4 + 1 = 2.
	EXPECT_EQ(campaign().findSoldierById(1)->getMissions(), 1 % 4 + 1);
	EXPECT_EQ(stores().getItem("STR_SIDEARM"), 1);
	EXPECT_EQ(stores().getItem("STR_CARBINE"), 0);
	// The UFO stays and lifts off at the next five-second step.
	ASSERT_EQ(campaign().getUfos()->size(), 1u);
	EXPECT_EQ(landed->getSecondsRemaining(), 5u);
	EXPECT_FALSE(landed->isInBattlescape());
	// The craft survives because one soldier made it to the exit: it leaves the battle, its
	// mission is marked complete and it heads for its base.
	EXPECT_EQ(base().getCrafts()->size(), 1u);
	EXPECT_FALSE(craft->isInBattlescape());
	EXPECT_TRUE(craft->getMissionComplete());
	EXPECT_EQ(craft->getDestination(), &base());
}

TEST_F(MissionScoringTest, AnAbortWithNobodyInTheExitAreaLosesTheCraft)
{
	// A crashed UFO cannot lift off, so it is gone after the battle, unlike the landed one in the
	// test before.
	addUfo(Ufo::CRASHED);
	map({{"SOLDIER", FIELD}});
	campaign().getBattle()->setAborted(true);
	std::unique_ptr<MissionScoring> s = score();
	EXPECT_EQ(s->getTitle(), "STR_CRAFT_IS_LOST");
	EXPECT_EQ(line(*s, "STR_KERU_OPERATIVES_MISSING_IN_ACTION").quantity, 1);
	EXPECT_TRUE(base().getCrafts()->empty());
	EXPECT_TRUE(campaign().getUfos()->empty());
}

TEST_F(MissionScoringTest, AnAbortedBaseDefenceLosesTheBaseAndItsCrafts)
{
	for (const std::string &name : rules().getRegionsList())
		campaign().getRegions()->push_back(new Region(rules().getRegion(name)));
	// A place inside a region, for the retaliation mission of that region.
	Region *region = nullptr;
	// Scans the globe in steps of 0.1 until a region is found. Both loop conditions look at
	// region, so the first hit ends the search and the base keeps that place.
	for (double lon = 0.05; lon < 6.2 && region == nullptr; lon += 0.1)
		for (double lat = -1.2; lat < 1.2 && region == nullptr; lat += 0.1)
			if ((region = campaign().findRegionAt(lon, lat)) != nullptr)
			{
				base().setLongitude(lon);
				base().setLatitude(lat);
			}
	ASSERT_NE(region, nullptr);
	auto *retaliation = new AlienMission(rules().getAlienMission("STR_ALIEN_RETALIATION"));
	retaliation->setRegion(&rules(), region->getRules()->getType());
	campaign().getAlienMissions().push_back(retaliation);
	Ufo *attacker = addUfo(Ufo::FLYING);
	// The battle is at the base and not at this UFO, so the flag that addUfo sets is taken off.
	attacker->setInBattlescape(false);
	attacker->setMission(retaliation);
	// A craft of another base on its way to the base that falls.
	auto *other = new Base(&rules());
	campaign().getBases()->push_back(other);
	auto *visitor = new Craft(rules().getCraft("STR_KESTREL"), other, 9);
	other->getCrafts()->push_back(visitor);
	visitor->setDestination(&base());

	// Otherwise map() would add a craft of its own, and the count of two lost crafts below would
	// be wrong.
	withCraft = false;
	// The order matters: the pass with -1 keeps the base for the next one, while the pass with 0
	// takes it out of the campaign.
	for (int monthsPassed : {-1, 0})
	{
		SCOPED_TRACE(monthsPassed);
		campaign().setMonthsPassed(monthsPassed);
		// The first pass loses both crafts though the base stays, so they are replaced before the
		// second.
		if (base().getCrafts()->empty())
		{
			addCraft(false, L"Kestrel-1");
			addCraft(false, L"Kestrel-2");
		}
		// Here the base carries the flag that tells scoring where the battle took place.
		base().setInBattlescape(true);
		map({{"SOLDIER", EXIT}}, "STR_BASE_DEFENSE");
		campaign().getBattle()->setAborted(true);
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_TRUE(s->getBaseLost());
		EXPECT_EQ(s->getTitle(), "STR_BASE_IS_LOST");
		EXPECT_EQ(line(*s, "STR_KERU_CRAFT_LOST").quantity, 2);
		// The base is looked up by address alone, so nothing is read from it after it may have
		// been removed.
		const bool gone = std::find(campaign().getBases()->begin(), campaign().getBases()->end(), &base()) ==
			campaign().getBases()->end();
		EXPECT_EQ(gone, monthsPassed != -1);
		if (!gone)
			continue;
		// The retaliation goes with its UFO; the visitor keeps no link to the lost base.
		EXPECT_TRUE(campaign().getAlienMissions().empty());
		EXPECT_TRUE(campaign().getUfos()->empty());
		EXPECT_EQ(visitor->getDestination(), other);
	}
}

TEST_F(MissionScoringTest, AlloysCountOnePerTenPartsOrOnePerHundredFiftyInAnAlienBase)
{
	struct Case
	{
		int parts;
		const char *mission;
		int quantity;
	};
	// Whole division, with the cases just below or at a step: 9 / 10 = 0, 19 / 10 = 1, 149 / 150 =
	// 0 and 150 / 150 = 1.
	for (const Case &c : {Case{9, "STR_UFO_CRASH_RECOVERY", 0}, Case{19, "STR_UFO_CRASH_RECOVERY", 1},
			 Case{149, "STR_ALIEN_BASE_ASSAULT", 0}, Case{150, "STR_ALIEN_BASE_ASSAULT", 1}})
	{
		SCOPED_TRACE(c.parts);
		// The alloys of the pass before are still in the stores and would be added to this one's.
		stores().removeItem("STR_ALIEN_ALLOYS", stores().getItem("STR_ALIEN_ALLOYS"));
		Battlefield &b = map({{"SOLDIER", EXIT}}, c.mission, 15, 10);
		// Fills the 15 x 10 map row by row: part 15 goes to (0, 1) and the last of 150 to (14, 9),
		// so the largest case uses every cell.
		for (int i = 0; i < c.parts; ++i)
			fixture->setPart(Position(i % 15, i / 15, 0), BattleFixture::SET_UFOHULL, Fixtures::UfoHull::ALLOYS);
		// Makes sure that the alloys lie in the object part before their count is judged.
		ASSERT_NE(b.getTile(0)->partData(MapTile::OBJECT), nullptr);
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_EQ(line(*s, "STR_ALIEN_ALLOYS").quantity, c.quantity);
		// One point for each alloy, so the score equals the quantity.
		EXPECT_EQ(line(*s, "STR_ALIEN_ALLOYS").score, c.quantity);
		EXPECT_EQ(stores().getItem("STR_ALIEN_ALLOYS"), c.quantity);
		EXPECT_EQ(s->getRecoveryHeading(),
			std::string(c.mission) == "STR_ALIEN_BASE_ASSAULT" ? "STR_ALIEN_BASE_RECOVERY" : "STR_UFO_RECOVERY");
	}
}

TEST_F(MissionScoringTest, TheRoomsOfTheUfoScoreByTheirParts)
{
	map({{"SOLDIER", EXIT}});
	fixture->setPart(Position(2, 2, 0), BattleFixture::SET_UFOHULL, Fixtures::UfoHull::POWER_CELL);
	fixture->setPart(Position(3, 2, 0), BattleFixture::SET_UFOHULL, Fixtures::UfoHull::POWER_CELL);
	fixture->setPart(Position(2, 3, 0), BattleFixture::SET_UFOHULL, Fixtures::UfoHull::NAVIGATION);
	fixture->setPart(Position(3, 3, 0), BattleFixture::SET_UFOHULL, Fixtures::UfoHull::EXAMINATION);
	std::unique_ptr<MissionScoring> s = score();
	EXPECT_EQ(line(*s, "STR_UFO_POWER_SOURCE").quantity, 2);
	// Two power sources at 20 points each. The other two rooms have one part each and show the
	// points for one.
	EXPECT_EQ(line(*s, "STR_UFO_POWER_SOURCE").score, 40);
	EXPECT_EQ(line(*s, "STR_UFO_NAVIGATION").score, 5);
	EXPECT_EQ(line(*s, "STR_EXAMINATION_ROOM").score, 2);
	EXPECT_EQ(stores().getItem("STR_UFO_POWER_SOURCE"), 2);
	EXPECT_EQ(s->getTitle(), "STR_UFO_IS_RECOVERED");
}

TEST_F(MissionScoringTest, LiveAliensGoToContainmentOnlyWithAProjectAndRoom)
{
	// One alien's way through recovery. A controlled alien is awake on the player's side,
	// otherwise it lies knocked out; stored is the item that must arrive, or null when there is
	// none; funds is what a sale brings in.
	struct Case
	{
		const char *name;
		const char *type;
		bool controlled, sell, containment, limits, discovered;
		int score;
		const char *stored;
		bool noContainment, exceeded;
		int funds;
	};
	// A husk's project needs its corpse researched first; a drifter has no project at all.
	addRules("items:\n  - {type: TEST_DRIFTER, costSell: 7000, liveAlien: true}\n"
			 "units:\n  - {type: TEST_DRIFTER, race: STR_PALID, rank: STR_LIVE_SOLDIER, armor: STR_PALID_ARMOR, value: 10,"
			 " standHeight: 16, kneelHeight: 12, stats: {tu: 50, stamina: 60, health: 25}}\n");
	// The first two rows show that a finished project still lets an alien into containment.
	// Without an open project or a vault, the corpse is stored instead. A full vault still takes
	// the alien but sets the exceeded flag. Selling applies to the controlled drifter, which has
	// no project, for its costSell of 7000, and not to the soldier in the last row, which has one.
	const Case cases[] = {
		{"body with a project", "STR_PALID_SOLDIER", false, false, true, false, false, 20, "STR_PALID_SOLDIER", false, false, 0},
		{"finished project", "STR_PALID_SOLDIER", false, false, true, false, true, 20, "STR_PALID_SOLDIER", false, false, 0},
		{"body, project not open", "STR_HUSK", false, false, true, false, false, 10, "STR_HUSK_CORPSE", false, false, 0},
		{"no containment", "STR_PALID_SOLDIER", false, false, false, false, false, 20, "STR_PALID_CORPSE", true, false, 0},
		{"containment full", "STR_PALID_SOLDIER", false, false, true, true, false, 20, "STR_PALID_SOLDIER", false, true, 0},
		{"controlled, no project", "TEST_DRIFTER", true, false, true, false, false, 10, "STR_PALID_CORPSE", false, false, 0},
		{"controlled and sold", "TEST_DRIFTER", true, true, true, false, false, 10, nullptr, false, false, 7000},
		{"controlled with a project", "STR_PALID_SOLDIER", true, true, true, false, false, 20, "STR_PALID_SOLDIER", false, false, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// Research, facilities, stores and funds all last from case to case, so they are set anew
		// before each battle.
		campaign().getDiscoveredResearch().clear();
		if (c.discovered)
			campaign().getDiscoveredResearch().push_back(rules().getResearch(c.type));
		// The list owns the facilities, hence the deletes. It must be empty because the case
		// without containment needs a base without a vault.
		for (BaseFacility *facility : *base().getFacilities())
			delete facility;
		base().getFacilities()->clear();
		// Goes over a copy, because removeItem changes the contents that the loop would otherwise
		// be walking through.
		for (const auto &entry : std::map<std::string, int>(stores().getContents()))
			stores().removeItem(entry.first, entry.second);
		if (c.containment)
			addContainment();
		// Ten captives in the stock are enough for the newcomer to set the exceeded flag once the
		// limits are enforced.
		if (c.limits)
			stores().addItem("STR_PALID_NAVIGATOR", 10);
		Options::storageLimitsEnforced = c.limits;
		Options::canSellLiveAliens = c.sell;
		campaign().setFunds(0);

		Battlefield &b = map({{"SOLDIER", EXIT}, {c.type, FIELD, CombatUnit::FACTION_HOSTILE}});
		CombatUnit *alien = unitAt(FIELD);
		ASSERT_NE(alien, nullptr);
		if (c.controlled)
			alien->setFaction(CombatUnit::FACTION_PLAYER);
		else
		{
			// Knocked out, it lies as its body on its tile.
			alien->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
			CombatItem *body = fixture->addGroundItem(alien->getArmorRule()->getCorpseGeo(), FIELD);
			body->setUnit(alien);
			// From here the alien can be reached through its body item but not through a tile, so
			// unitAt(FIELD) no longer serves to find its position.
			alien->setTile(nullptr);
			alien->setPosition(Position(-1, -1, -1));
		}
		(void)b;
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_EQ(line(*s, "STR_LIVE_ALIENS_RECOVERED").quantity, 1);
		// The 20 in the table is a mark and not a number of points: it stands for twice the
		// alien's value. In the other cases the line must be worth a flat 10.
		EXPECT_EQ(line(*s, "STR_LIVE_ALIENS_RECOVERED").score, c.score == 20 ? 2 * alien->getValue() : 10);
		if (c.stored != nullptr)
		{
			EXPECT_EQ(stores().getItem(c.stored), 1);
		}
		EXPECT_EQ(s->getNoContainment(), c.noContainment);
		EXPECT_EQ(s->getContainmentExceeded(), c.exceeded);
		EXPECT_EQ(campaign().getFunds(), c.funds);
	}
}

TEST_F(MissionScoringTest, ClipsComeBackWhole)
{
	map({{"SOLDIER", EXIT}});
	// With the empty clip loaded below, three clips hold 12 + 13 + 0 = 25 rounds, and two whole
	// ones come back.
	for (int rounds : {12, 13})
		fixture->addGroundItem("STR_SIDEARM_MAG", FIELD)->setAmmoQuantity(rounds);
	CombatItem *pistol = fixture->addGroundItem("STR_SIDEARM", FIELD);
	fixture->loadItem(pistol, "STR_SIDEARM_MAG")->setAmmoQuantity(0);
	score();
	EXPECT_EQ(stores().getItem("STR_SIDEARM_MAG"), 2);
	EXPECT_EQ(stores().getItem("STR_SIDEARM"), 1);
}

TEST_F(MissionScoringTest, CiviliansKilledByTheSquadCostMoreThanTheirValue)
{
	addRules("units:\n"
			 "  - {type: TEN_CIVILIAN, race: STR_CIVILIAN, rank: STR_CIVILIAN, armor: STR_CIVILIAN_M_ARMOR, value: 10,"
			 " standHeight: 22, kneelHeight: 14, stats: {tu: 50, stamina: 60, health: 25}}\n"
			 "  - {type: FIVE_CIVILIAN, race: STR_CIVILIAN, rank: STR_CIVILIAN, armor: STR_CIVILIAN_M_ARMOR, value: 5,"
			 " standHeight: 22, kneelHeight: 14, stats: {tu: 50, stamina: 60, health: 25}}\n");
	struct Case
	{
		const char *type;
		int killedBy;
		const char *key;
		int score;
	};
	// The costs fit value + 2 * (value / 3) in whole numbers: 10 + 2 * 3 = 16 and 5 + 2 * 1 = 7.
	// Killed by aliens, the same civilian costs just the value of 10, and saved it earns 10.
	for (const Case &c : {Case{"TEN_CIVILIAN", CombatUnit::FACTION_PLAYER, "STR_CIVILIANS_KILLED_BY_KERU_OPERATIVES", -16},
			 Case{"FIVE_CIVILIAN", CombatUnit::FACTION_PLAYER, "STR_CIVILIANS_KILLED_BY_KERU_OPERATIVES", -7},
			 Case{"TEN_CIVILIAN", CombatUnit::FACTION_HOSTILE, "STR_CIVILIANS_KILLED_BY_ALIENS", -10},
			 Case{"TEN_CIVILIAN", -1, "STR_CIVILIANS_SAVED", 10}})
	{
		SCOPED_TRACE(std::string(c.type) + " " + c.key);
		map({{"SOLDIER", EXIT}, {c.type, FIELD, CombatUnit::FACTION_NEUTRAL}});
		// A killer of -1 leaves the civilian alive, to be counted as saved.
		if (c.killedBy >= 0)
		{
			unitAt(FIELD)->setStatus(CombatUnit::STATUS_DEAD);
			// The dead civilian's line is chosen by the faction of the killer, so status and
			// killer are set together.
			unitAt(FIELD)->setKilledBy(c.killedBy);
		}
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_EQ(line(*s, c.key).quantity, 1);
		EXPECT_EQ(line(*s, c.key).score, c.score);
	}
}

TEST_F(MissionScoringTest, TanksCountAsLostOrComeHomeWithTheirRounds)
{
	for (bool killed : {true, false})
	{
		SCOPED_TRACE(killed ? "killed" : "returning");
		for (const auto &entry : std::map<std::string, int>(stores().getContents()))
			stores().removeItem(entry.first, entry.second);
		map({{"SOLDIER", EXIT}, {"STR_ROVER_CANNON", Position(2, 2, 0)}});
		CombatUnit *rover = unitAt(Position(2, 2, 0));
		// The rover is a unit and its cannon an item in its hand. The rounds that come home are
		// those of the clip loaded into that item.
		CombatItem *gun = fixture->addItem("STR_ROVER_CANNON", rover, "STR_RIGHT_HAND");
		fixture->loadItem(gun, "STR_ROVER_SHELLS")->setAmmoQuantity(17);
		if (killed)
			rover->setStatus(CombatUnit::STATUS_DEAD);
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_EQ(line(*s, "STR_TANKS_DESTROYED").quantity, killed ? 1 : 0);
		EXPECT_EQ(line(*s, "STR_TANKS_DESTROYED").score, killed ? -rover->getValue() : 0);
		EXPECT_EQ(stores().getItem("STR_ROVER_CANNON"), killed ? 0 : 1);
		// The shells are stored by the round: 17 left in the gun make 17 items.
		EXPECT_EQ(stores().getItem("STR_ROVER_SHELLS"), killed ? 0 : 17);
	}
}

TEST_F(MissionScoringTest, TheCraftIsRefilledFromTheStoresAndWhatLacksIsListed)
{
	// Made before map(), which finds it in the base's list and flags it instead of adding a second
	// craft.
	craft = addCraft(false);
	craft->getItems()->addItem("STR_CARBINE", 3);
	craft->getItems()->addItem("STR_FRAG_GRENADE", 2);
	const RuleItem *rover = rules().getItem("STR_ROVER_CANNON");
	craft->getVehicles()->push_back(new Vehicle(rover, 30, 4));
	// The craft wants 3 carbines and 2 grenades. One carbine in the stores leaves 2 missing, while
	// 5 grenades cover the need and leave 3.
	stores().addItem("STR_CARBINE", 1);
	stores().addItem("STR_FRAG_GRENADE", 5);
	// The rover comes home with 17 rounds, short of the 30 it carries.
	map({{"SOLDIER", EXIT}, {"STR_ROVER_CANNON", Position(2, 2, 0)}});
	CombatItem *gun = fixture->addItem("STR_ROVER_CANNON", unitAt(Position(2, 2, 0)), "STR_RIGHT_HAND");
	fixture->loadItem(gun, "STR_ROVER_SHELLS")->setAmmoQuantity(17);
	std::unique_ptr<MissionScoring> s = score();

	ASSERT_EQ(s->getMissingItems().size(), 2u);
	EXPECT_EQ(s->getMissingItems()[0].item, "STR_CARBINE");
	EXPECT_EQ(s->getMissingItems()[0].quantity, 2);
	EXPECT_EQ(s->getMissingItems()[1].item, "STR_ROVER_SHELLS");
	// The rover carries 30 rounds and 17 came home, so 30 - 17 = 13 are missing.
	EXPECT_EQ(s->getMissingItems()[1].quantity, 13);
	EXPECT_EQ(craft->getItems()->getItem("STR_CARBINE"), 1);
	EXPECT_EQ(stores().getItem("STR_CARBINE"), 0);
	EXPECT_EQ(stores().getItem("STR_FRAG_GRENADE"), 3);
	// Short of rounds, the rover is not put back aboard; it stays in the stores.
	EXPECT_TRUE(craft->getVehicles()->empty());
	EXPECT_EQ(stores().getItem("STR_ROVER_CANNON"), 1);
}

TEST_F(MissionScoringTest, FuelCountsFiftyAPieceAndNothingIsStoredWithoutSurvivors)
{
	for (bool survivor : {true, false})
	{
		SCOPED_TRACE(survivor ? "a survivor" : "no survivor");
		for (const auto &entry : std::map<std::string, int>(stores().getContents()))
			stores().removeItem(entry.first, entry.second);
		map({{"SOLDIER", EXIT}});
		if (!survivor)
			unitAt(EXIT)->setStatus(CombatUnit::STATUS_DEAD);
		// Two pieces at 50 make the 100 expected for both the line and the stores, for 10 points.
		for (int i = 0; i < 2; ++i)
			fixture->addGroundItem(rules().getAlienFuel(), FIELD);
		fixture->addGroundItem("STR_SIDEARM", FIELD);
		std::unique_ptr<MissionScoring> s = score();
		EXPECT_EQ(line(*s, rules().getAlienFuel()).quantity, survivor ? 100 : 0);
		EXPECT_EQ(line(*s, rules().getAlienFuel()).score, survivor ? 10 : 0);
		EXPECT_EQ(stores().getItem(rules().getAlienFuel()), survivor ? 100 : 0);
		EXPECT_EQ(stores().getItem("STR_SIDEARM"), survivor ? 1 : 0);
		EXPECT_EQ(s->getTitle(), survivor ? "STR_UFO_IS_RECOVERED" : "STR_CRAFT_IS_LOST");
	}
}

TEST_F(MissionScoringTest, WithoutACraftOrBaseInTheBattleTheLinesAreScoredAndNothingStored)
{
	MapGenLog log;
	// With neither a craft nor the base flagged, scoring finds no base to store things in, and
	// getBase() gives null.
	withCraft = false;
	map({{"SOLDIER", EXIT}, {"STR_PALID_SOLDIER", FIELD, CombatUnit::FACTION_HOSTILE}});
	unitAt(FIELD)->setStatus(CombatUnit::STATUS_DEAD);
	unitAt(FIELD)->setKilledBy(CombatUnit::FACTION_PLAYER);
	fixture->addGroundItem("STR_SIDEARM", FIELD);
	fixture->addGroundItem("STR_SIDEARM_MAG", FIELD);
	std::unique_ptr<MissionScoring> s = score();
	EXPECT_EQ(line(*s, "STR_ALIENS_KILLED").quantity, 1);
	EXPECT_EQ(s->getBase(), nullptr);
	EXPECT_TRUE(stores().getContents().empty());
	const std::string text = log.text();
	EXPECT_NE(text.find("nothing is stored"), std::string::npos) << text;
	// Two kinds of items lie on the field, but the warning must come once and not for each of
	// them.
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(MissionScoringTest, BadRulesSkipTheirBookingWithAWarning)
{
	MapGenLog log;
	// A clip size of 0 gives nothing to divide the rounds by, and TEST_TANK is a unit without an
	// item of the same name to store. Both must be skipped and named in the log while the rest of
	// the scoring goes on.
	addRules("items:\n"
			 "  - {type: TEST_EMPTY_CLIP, battleType: 2, clipSize: 0}\n"
			 "units:\n"
			 "  - {type: TEST_TANK, race: STR_ROVER, rank: STR_ROVER, armor: STR_ROVER_ARMOR, value: 20,"
			 " standHeight: 20, kneelHeight: 20, stats: {tu: 60, stamina: 100, health: 90}}\n");
	map({{"SOLDIER", EXIT}, {"TEST_TANK", Position(2, 2, 0)}});
	fixture->addGroundItem("TEST_EMPTY_CLIP", FIELD)->setAmmoQuantity(5);
	score();
	EXPECT_EQ(stores().getItem("TEST_EMPTY_CLIP"), 0);
	EXPECT_EQ(stores().getItem("TEST_TANK"), 0);
	const std::string text = log.text();
	EXPECT_NE(text.find("TEST_EMPTY_CLIP"), std::string::npos) << text;
	EXPECT_NE(text.find("TEST_TANK"), std::string::npos) << text;
}

TEST_F(MissionScoringTest, AControlledAlienOnNoTileKeepsItsItems)
{
	Battlefield &b = map({{"SOLDIER", EXIT}, {"STR_HUSK", FIELD, CombatUnit::FACTION_HOSTILE}});
	CombatUnit *alien = unitAt(FIELD);
	alien->setFaction(CombatUnit::FACTION_PLAYER);
	CombatItem *pistol = fixture->addItem("STR_SIDEARM", alien, "STR_RIGHT_HAND");
	// The link runs both ways, so the tile must forget the alien as well as the alien its tile.
	b.tileAt(FIELD)->setUnit(nullptr);
	alien->setTile(nullptr);
	alien->setPosition(Position(-1, -1, -1));
	score();
	// There is no tile to drop the pistol on, so it stays in the alien's hand, and scoring must
	// get through this without using the absent tile.
	EXPECT_EQ(pistol->getOwner(), alien);
	EXPECT_EQ(pistol->getTile(), nullptr);
}

TEST_F(MissionScoringTest, TheTotalIsBookedOnTheMonthOfTheRegionAndCountry)
{
	for (const std::string &name : rules().getRegionsList())
	{
		campaign().getRegions()->push_back(new Region(rules().getRegion(name)));
		// Two months of zeros, the last being the current one, so a booking in the wrong month
		// would show.
		campaign().getRegions()->back()->getActivityKeru().assign(2, 0);
	}
	for (const std::string &name : rules().getCountriesList())
	{
		campaign().getCountries()->push_back(new Country(rules().getCountry(name)));
		campaign().getCountries()->back()->getActivityKeru().assign(2, 0);
	}
	// Scoring takes the place of the battle from the craft, so it is made here and moved into a
	// country before map() picks it up.
	craft = addCraft(false);
	bool placed = false;
	// The flag is tested in all three loops, so the craft stays at the first point that lies
	// inside a country.
	for (double lon = 0.05; lon < 6.2 && !placed; lon += 0.1)
		for (double lat = -1.2; lat < 1.2 && !placed; lat += 0.1)
			for (const Country *country : *campaign().getCountries())
				if (!placed && country->getRules()->containsPoint(lon, lat))
				{
					craft->setLongitude(lon);
					craft->setLatitude(lat);
					placed = true;
				}
	ASSERT_TRUE(placed);
	map({{"SOLDIER", EXIT}, {"STR_PALID_SOLDIER", FIELD, CombatUnit::FACTION_HOSTILE}});
	unitAt(FIELD)->setStatus(CombatUnit::STATUS_DEAD);
	unitAt(FIELD)->setKilledBy(CombatUnit::FACTION_PLAYER);
	std::unique_ptr<MissionScoring> s = score();
	ASSERT_NE(s->getCountry(), nullptr);
	const int total = s->getTotal();
	// One alien killed by the squad is the sole thing that scores, so the total is its value.
	EXPECT_EQ(total, unitAt(FIELD)->getValue());
	s->bookActivity(total);
	// The total goes to the last entry, and the month before stays at 0.
	EXPECT_EQ(s->getCountry()->getActivityKeru(), (std::vector<int>{0, total}));
	// The search above looked for a country and not for a region, so this point may lie in none.
	if (s->getRegion() != nullptr)
	{
		EXPECT_EQ(s->getRegion()->getActivityKeru(), (std::vector<int>{0, total}));
	}
}

TEST_F(MissionScoringTest, RatingsByTotal)
{
	// Pairs at the edges of the steps: -200 is still terrible and -199 already poor; 500 is still
	// good and 501 excellent.
	const std::pair<int, const char *> cases[] = {{-200, "STR_RATING_TERRIBLE"}, {-199, "STR_RATING_POOR"},
		{0, "STR_RATING_POOR"}, {200, "STR_RATING_OK"}, {500, "STR_RATING_GOOD"}, {501, "STR_RATING_EXCELLENT"}};
	for (const auto &c : cases)
		EXPECT_STREQ(MissionScoring::ratingKey(c.first), c.second) << c.first;
}

}
