/*
 * Checks the behaviour of battle units: their making from soldiers or rules, turning, stepping,
 * damage, the start of a turn, morale, spending time units, accuracy, reloading, experience and
 * records. Most tests put a unit into a small battle, force it into a state with setters, run one
 * operation and compare the result with numbers worked out by hand. Where chance is involved they
 * check a range, or read the coming roll in advance and restore the random seed. The record tests
 * use the standard battle and rebuild units from their saved form, constructor first and load
 * second.
 */
#include <gtest/gtest.h>
#include <fstream>
#include "BattleTestSupport.h"
#include "Engine/Exception.h"
#include "Battlescape/BattleAIState.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleSoldier.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

/// Rules with round numbers beside the rule set's own: units A and B, a large armour with
/// one shape, and an item that costs its time units flat.
const char *const TEST_RULES = R"(
armors:
  - type: B_ARMOR
    corpseBattle: [STR_ROVER_WRECK]
    size: 2
    loftempsSet: [5]
  - type: EMPTY_ARMOR
    corpseBattle: [STR_ROVER_WRECK]
    size: 2
    loftempsSet: []
  - type: TOUGH_ARMOR
    corpseItem: STR_KERU_CORPSE
    loftempsSet: [3]
    stats: {health: 10}
units:
  - type: A
    race: STR_PALID
    rank: STR_LIVE_SOLDIER
    armor: STR_PALID_ARMOR
    stats: {tu: 50, stamina: 60, health: 30, bravery: 40, reactions: 60, firing: 50, throwing: 40, strength: 30, psiStrength: 30, psiSkill: 20, melee: 40}
    standHeight: 16
    kneelHeight: 12
    spawnUnit: B
    energyRecovery: 20
  - type: B
    race: STR_PALID
    rank: STR_LIVE_SOLDIER
    armor: STR_PALID_ARMOR
    stats: {tu: 40, health: 0}
    spawnUnit: A
items:
  - type: ITEM_A
    flatRate: true
    tuSnap: 20
    tuAimed: 30
    battleType: 1
)";

// Adds the test rules to the fixture's own and makes a battle of 10 by 10 cells on two levels.
// Level 0 gets a map part in each cell while level 1 stays bare, which the floating test depends
// on.
struct UnitTest : BattleTest
{
	Battlefield *b = nullptr;

	void SetUp() override
	{
		BattleTest::SetUp();
		TempDir rules;
		// Loaded before the battle is made, so units A and B, the three armours and ITEM_A can be
		// used by name in each test. A and B name each other as spawn unit, and B has no health;
		// both facts are used below.
		fixture->rules().loadFile(rules.write("test.rul", TEST_RULES));
		b = &fixture->newBattle(10, 10, 2);
		for (int x = 0; x < 10; ++x)
			for (int y = 0; y < 10; ++y)
				fixture->setPart(Position(x, y, 0), Fixtures::BattleFixture::SET_URBAN, 1);
	}
	// Adds a unit built from a rule to the battle. Its id is 1000000 plus the number of units so
	// far, so ids stay distinct as long as none is removed from the list. The unit is on no tile
	// until place is called.
	CombatUnit *unit(const std::string &type, int faction, int difficulty = 0)
	{
		const RuleUnit *rule = fixture->rules().getUnit(type);
		auto *u = new CombatUnit(rule, faction, 1000000 + int(b->getUnits().size()),
			fixture->rules().getArmor(rule->getArmor()), difficulty);
		b->addUnit(u);
		return u;
	}
	CombatUnit *place(CombatUnit *u, const Position &p)
	{
		// The position comes first, because placeUnitsOnTiles is given no cell and has to work
		// from what the units hold.
		u->setPosition(p);
		b->placeUnitsOnTiles();
		return u;
	}
};

// Sends the log to a temporary folder for as long as the object lives. The path is shared by the
// whole program: the old one is kept when the member is initialised, before the constructor's body
// replaces it, and the destructor puts it back. Make one before the code whose messages are
// wanted.
struct LogCapture
{
	TempDir folder;
	std::string oldPath = Logger::logFilePath();
	LogCapture() { Logger::logFilePath() = folder.path() + "test.log"; }
	~LogCapture() { Logger::logFilePath() = oldPath; }
	std::string text() { return folder.read("test.log"); }
};

}

TEST_F(UnitTest, SoldiersAreWorthTheirRankAndMissions)
{
	Soldier *veteran = fixture->soldier(5);
	veteran->setRank(5);
	veteran->setMissions(12);
	Soldier *rookie = fixture->soldier(6);
	rookie->setRank(0);
	rookie->setMissions(0);
	// With no missions a soldier is worth 20, and the ranks from 0 to 5 add 0, 0, 1, 3, 6 and 10.
	const int expected[] = {20, 20, 21, 23, 26, 30};
	for (int rank = 0; rank <= 5; ++rank)
	{
		rookie->setRank(rank);
		EXPECT_EQ(CombatUnit(rookie, 0).getValue(), expected[rank]) << rank;
	}
	CombatUnit commander(veteran, 0);
	// The highest rank gives 30 and the 12 missions add one each: 42.
	EXPECT_EQ(commander.getValue(), 42);
	EXPECT_EQ(commander.getType(), "SOLDIER");
	EXPECT_EQ(commander.getRank(), "STR_COMMANDER");
	// The rank number stays at -1 until setRankNumber is called; making the unit does not set it.
	EXPECT_EQ(commander.getRankInt(), -1);
	commander.setRankNumber();
	EXPECT_EQ(commander.getRankInt(), 5);
	EXPECT_EQ(commander.getDeathSound(), 0);
	EXPECT_EQ(commander.getAggroSound(), -1);
	EXPECT_EQ(commander.getIntelligence(), 2);
	EXPECT_EQ(commander.getAggression(), 1);
	EXPECT_EQ(commander.getMorale(), 100);
	EXPECT_EQ(commander.getTurnsSinceSpotted(), 255);
	EXPECT_EQ(commander.getActiveHand(), "STR_RIGHT_HAND");
	EXPECT_EQ(commander.getFaceDirection(), -1);
	EXPECT_TRUE(commander.isCacheInvalid());
	EXPECT_EQ(commander.getTurretType(), -1);
	// The flying suit adds its stats and its armour values.
	CombatUnit flyer(fixture->soldier(2), 0);
	EXPECT_EQ(flyer.getStats().strength, 30 + 6);
	EXPECT_EQ(flyer.getStats().stamina, 50 + 10);
	// Energy starts from the stamina with the armour's share included, 50 + 10.
	EXPECT_EQ(flyer.getEnergy(), 60);
	EXPECT_EQ(flyer.getArmor(CombatUnit::SIDE_FRONT), 110);
	EXPECT_EQ(flyer.getArmor(CombatUnit::SIDE_LEFT), 90);
	EXPECT_EQ(flyer.getArmor(CombatUnit::SIDE_RIGHT), 90);
	EXPECT_EQ(flyer.getArmor(CombatUnit::SIDE_UNDER), 80);
	EXPECT_EQ(flyer.getMovementType(), 1);
	// An alien's rank number is not a soldier's.
	CombatUnit *alien = unit("A", 1);
	alien->setRankNumber();
	EXPECT_EQ(alien->getRankInt(), -1);
}

TEST_F(UnitTest, DifficultyBoostsOnlyHostileUnits)
{
	struct Case
	{
		int faction, difficulty, tu, reactions, firing, strength, melee, health;
	};
	// Base values of unit A are 50 time units, 60 reactions and 50 firing. A hostile unit at
	// difficulty 4 gets 58, 74 and 62, at difficulty 2 it gets 54, 67 and 56, with fractions cut
	// off. At difficulty 0 its firing is halved to 25. Factions 0 and 2 keep the base values even
	// at difficulty 4, and health and bravery do not change for anyone.
	const Case cases[] = {
		{1, 0, 50, 60, 25, 30, 40, 30},
		{1, 4, 58, 74, 62, 32, 46, 30},
		{1, 2, 54, 67, 56, 31, 43, 30},
		{0, 4, 50, 60, 50, 30, 40, 30},
		{2, 4, 50, 60, 50, 30, 40, 30},
	};
	for (const Case &c : cases)
	{
		CombatUnit *u = unit("A", c.faction, c.difficulty);
		EXPECT_EQ(u->getStats().tu, c.tu) << c.faction << "/" << c.difficulty;
		// The time units in hand start at the raised figure too, not at the rule's 50.
		EXPECT_EQ(u->getTU(), c.tu);
		EXPECT_EQ(u->getStats().reactions, c.reactions);
		EXPECT_EQ(u->getStats().firing, c.firing);
		EXPECT_EQ(u->getStats().strength, c.strength);
		EXPECT_EQ(u->getStats().melee, c.melee);
		EXPECT_EQ(u->getStats().health, c.health);
		EXPECT_EQ(u->getStats().bravery, 40);
	}
}

TEST_F(UnitTest, ArmoursShortOfShapesRepeatTheirLast)
{
	// Has to exist before the units are made, since their constructors write the warnings looked
	// for at the end.
	LogCapture log;
	const RuleUnit *rule = fixture->rules().getUnit("A");
	CombatUnit one(rule, 1, 1000000, fixture->rules().getArmor("B_ARMOR"), 0);
	// An armour of size 2 covers 2 by 2 cells and needs four shapes; its single 5 is repeated for
	// the rest. With no shape to repeat, all four become 0.
	EXPECT_EQ(one.getLoftemps(), (std::vector<int>{5, 5, 5, 5}));
	EXPECT_EQ(one.loftempsAt(3), 5);
	// Indices run from 0 to 3; going past them throws instead of reading beyond the list.
	EXPECT_THROW(one.loftempsAt(4), std::out_of_range);
	CombatUnit none(rule, 1, 1000001, fixture->rules().getArmor("EMPTY_ARMOR"), 0);
	EXPECT_EQ(none.getLoftemps(), (std::vector<int>{0, 0, 0, 0}));
	const std::string text = log.text();
	EXPECT_NE(text.find("[WARN]"), std::string::npos) << text;
	EXPECT_NE(text.find("B_ARMOR"), std::string::npos) << text;
	EXPECT_NE(text.find("EMPTY_ARMOR"), std::string::npos) << text;
}

TEST_F(UnitTest, Names)
{
	Language language;
	language.loadFile(battleDataFolder() + "Language/en-US.yml", nullptr);
	fixture->standard();
	// The second argument asks for the id after the name. It has no effect on a soldier, but gives
	// the civilian further down its number.
	EXPECT_EQ(battle().getUnits()[0]->getName(&language, true), L"Soldier A");
	CombatUnit *palid = unitOfType("STR_PALID_SOLDIER");
	EXPECT_EQ(palid->getName(&language, false), L"Palid Soldier");
	// Without a language there is nothing to translate with, and the name is empty rather than an
	// error.
	EXPECT_EQ(palid->getName(nullptr, true), L"");
	// A type without "STR_" is named by its race.
	CombatUnit *civilian = unitOfType("MALE_CIVILIAN");
	EXPECT_EQ(civilian->getName(&language, false), L"Civilian");
	EXPECT_EQ(civilian->getName(&language, true), L"Civilian " + std::to_wstring(civilian->getId()));
	EXPECT_TRUE(civilian->hasInventory());
	EXPECT_FALSE(unitOfType("STR_GNASHER_TERRORIST")->hasInventory());
	EXPECT_FALSE(unitOfType("STR_ROVER_CANNON")->hasInventory());
	// The first argument makes the don't-reselect mark count, the second demands an inventory.
	// With the mark set, the civilian fails only when the first is true; the terrorist, having no
	// inventory, fails on the second. An unconscious unit fails even with both switched off.
	EXPECT_TRUE(civilian->isSelectable(true, true));
	civilian->setDontReselect(true);
	EXPECT_FALSE(civilian->isSelectable(true, false));
	EXPECT_TRUE(civilian->isSelectable(false, true));
	EXPECT_FALSE(unitOfType("STR_GNASHER_TERRORIST")->isSelectable(false, true));
	civilian->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	EXPECT_FALSE(civilian->isSelectable(false, false));
}

TEST_F(UnitTest, DirectionsTowardsPoints)
{
	CombatUnit *u = unit("A", 1);
	u->setPosition(Position(5, 5, 0));
	// The unit's own cell has no direction and yields 4. Height is ignored, so a point straight
	// above gives the same.
	EXPECT_EQ(u->directionTo(Position(5, 5, 0)), 4);
	EXPECT_EQ(u->directionTo(Position(5, 5, 3)), 4);
	struct Case
	{
		int x, y, direction;
	};
	// Directions run clockwise from 0 at north, where y falls. Each spans an eighth of the circle:
	// (6, 2) is one east and three north, about 18 degrees off north, and still counts as 0, while
	// (7, 6) is about 27 degrees off east and already counts as 3.
	for (const Case &c : {Case{5, 4, 0}, Case{6, 4, 1}, Case{7, 5, 2}, Case{7, 6, 3}, Case{5, 9, 4}, Case{4, 6, 5},
			 Case{4, 5, 6}, Case{2, 2, 7}, Case{6, 2, 0}, Case{8, 4, 2}})
		EXPECT_EQ(u->directionTo(Position(c.x, c.y, 0)), c.direction) << c.x << "," << c.y;
}

TEST_F(UnitTest, TurningByEighths)
{
	CombatUnit *u = unit("A", 1);
	u->setPosition(Position(5, 5, 0));
	u->setDirection(0);
	// Only sets the turn going; each turnStep then moves the unit by one eighth, and the status
	// leaves TURNING when the wanted direction is reached.
	u->faceTowards(Position(5, 9, 0), false);
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_TURNING);
	std::vector<int> passed;
	while (u->getStatus() == CombatUnit::STATUS_TURNING)
	{
		u->turnStep(false);
		passed.push_back(u->getDirection());
	}
	// A half turn goes clockwise.
	EXPECT_EQ(passed, (std::vector<int>{1, 2, 3, 4}));
	u->faceTowards(Position(5, 1, 0), false);
	passed.clear();
	while (u->getStatus() == CombatUnit::STATUS_TURNING)
	{
		u->turnStep(false);
		passed.push_back(u->getDirection());
	}
	EXPECT_EQ(passed, (std::vector<int>{5, 6, 7, 0}));
	// Counter-clockwise when that is shorter; a tank's turret turns with its hull.
	u->setTurretType(0);
	u->setDirectionTurret(0);
	// From 0 to 6 is two steps counter-clockwise against six clockwise, so the unit passes 7.
	u->faceTowards(Position(4, 5, 0), false);
	u->turnStep(false);
	EXPECT_EQ(u->getDirection(), 7);
	EXPECT_EQ(u->getDirectionTurret(), 7);
	u->turnStep(false);
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_STANDING);
	// The turret alone.
	u->faceTowards(Position(6, 5, 0), true);
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_TURNING);
	u->turnStep(true);
	// The turret stood at 6 and is sent to 2, a half turn, so it goes clockwise to 7 while the
	// hull stays at 6.
	EXPECT_EQ(u->getDirectionTurret(), 7);
	EXPECT_EQ(u->getDirection(), 6);
	// Facing where it faces already changes nothing.
	u->setStatus(CombatUnit::STATUS_STANDING);
	// West is where the hull points already. The status was set to standing just before because
	// the turret's turn was left unfinished, and it must not go back to turning.
	u->faceTowards(Position(4, 5, 0), false);
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_STANDING);
}

TEST_F(UnitTest, StepsAndTheirPhases)
{
	CombatUnit *u = place(unit("A", 1), Position(5, 5, 0));
	// Stays null in the whole test: the steps have to work without a tile beneath.
	const MapTile *below = nullptr;
	// Not drawn: two frames, on the destination from the first.
	u->beginStep(2, Position(6, 5, 0), below, false);
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_WALKING);
	EXPECT_EQ(u->getLastPosition(), Position(5, 5, 0));
	u->advanceStep(below, false);
	EXPECT_EQ(u->getPosition(), Position(6, 5, 0));
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_WALKING);
	u->advanceStep(below, false);
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_STANDING);
	// One straight step that is not drawn leaves 3 motion points on unit A.
	EXPECT_EQ(u->getMotionPoints(), 3);

	// Drawn: a straight step moves at phase 4 of 8, a diagonal one at 8 of 16.
	struct Case
	{
		int direction, middle, end;
	};
	// The destination (1, 1) is not a neighbour of (5, 5) in either direction. The cell given to
	// beginStep is taken as it is, and the direction decides the number of phases.
	for (const Case &c : {Case{0, 4, 8}, Case{3, 8, 16}})
	{
		u->setPosition(Position(5, 5, 0));
		u->beginStep(c.direction, Position(1, 1, 0), below, true);
		for (int phase = 1; phase <= c.end; ++phase)
		{
			u->advanceStep(below, true);
			// Comparing two truth values checks both sides: the unit may be on the new cell
			// neither too early nor too late.
			EXPECT_EQ(u->getPosition() == Position(1, 1, 0), phase >= c.middle) << c.direction << " " << phase;
			EXPECT_EQ(u->getStatus() == CombatUnit::STATUS_STANDING, phase == c.end) << c.direction << " " << phase;
		}
	}
	// The end turns a strafing unit back to its facing.
	u->setFaceDirection(6);
	u->beginStep(2, Position(6, 5, 0), below, false);
	u->advanceStep(below, false);
	u->advanceStep(below, false);
	// It walked east but looks west again at the end, and the stored facing returns to -1, which
	// means none.
	EXPECT_EQ(u->getDirection(), 6);
	EXPECT_EQ(u->getFaceDirection(), -1);

	// A large unit going north changes cells only at the last phase.
	CombatUnit *rover = place(unit("STR_ROVER_CANNON", 0), Position(2, 2, 0));
	// A large unit is placed by one corner of its 2 by 2 cells, which is why the phase of the
	// change depends on the way it goes.
	rover->beginStep(0, Position(2, 1, 0), below, true);
	for (int phase = 1; phase <= 8; ++phase)
	{
		rover->advanceStep(below, true);
		EXPECT_EQ(rover->getPosition() == Position(2, 1, 0), phase == 8) << phase;
	}
	EXPECT_EQ(rover->getMotionPoints(), 30);
	// Eastwards it changes at the first.
	rover->beginStep(2, Position(3, 1, 0), below, true);
	rover->advanceStep(below, true);
	EXPECT_EQ(rover->getPosition(), Position(3, 1, 0));

	// Up and down is flying, four of eight frames to the middle.
	u->beginStep(8, Position(6, 5, 1), below, true);
	// Direction 8 leaves the ground: the status is FLYING from the start, and the vertical
	// direction holds 8 until the step ends and puts it back to 0.
	EXPECT_EQ(u->getStatus(), CombatUnit::STATUS_FLYING);
	EXPECT_TRUE(u->isFloating());
	EXPECT_EQ(u->getVerticalDirection(), 8);
	for (int phase = 1; phase <= 8; ++phase)
		u->advanceStep(below, true);
	EXPECT_EQ(u->getVerticalDirection(), 0);
	EXPECT_EQ(u->getPosition(), Position(6, 5, 1));
}

TEST_F(UnitTest, FloatingOverOpenGround)
{
	CombatUnit *flyer = place(unit("STR_OSSUAN_SOLDIER", 1), Position(3, 3, 1));
	CombatUnit *walker = place(unit("A", 1), Position(4, 4, 1));
	const MapTile *below = b->tileAt(Position(3, 3, 0));
	flyer->setStatus(CombatUnit::STATUS_WALKING);
	flyer->updateFloatingState(below);
	EXPECT_EQ(flyer->getStatus(), CombatUnit::STATUS_FLYING);
	EXPECT_TRUE(flyer->isFloating());
	// Same height and same open cell as the flyer, but this unit cannot fly, so its status stays
	// as it was.
	walker->setStatus(CombatUnit::STATUS_WALKING);
	walker->updateFloatingState(b->tileAt(Position(4, 4, 0)));
	EXPECT_EQ(walker->getStatus(), CombatUnit::STATUS_WALKING);
	// Landed on a floor, flying ends.
	place(flyer, Position(3, 3, 0));
	// The status goes back to WALKING, not to standing, so a unit that lands in the middle of its
	// way can go on.
	flyer->updateFloatingState(nullptr);
	EXPECT_EQ(flyer->getStatus(), CombatUnit::STATUS_WALKING);
	EXPECT_FALSE(flyer->isFloating());
	// An unconscious flyer floats over open ground, not over a floor.
	flyer->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	flyer->updateFloatingState(nullptr);
	EXPECT_FALSE(flyer->isFloating());
	// Only the tile is changed here; the position still says level 0. The floating mark follows
	// the tile the unit holds.
	flyer->setTile(b->tileAt(Position(3, 3, 1)));
	flyer->updateFloatingState(below);
	EXPECT_TRUE(flyer->isFloating());
}

TEST_F(UnitTest, DamageBySideAndPart)
{
	CombatUnit *u = unit("A", 1);
	u->setDirection(0);
	// Smoke counts as stun once the smoke modifier has been applied.
	EXPECT_EQ(u->takeDamage(Position(0, 0, 0), 10, 9, true), 10);
	// The damage is added to stun in full and leaves health at 30. The last argument of takeDamage
	// makes it pass the armour by.
	EXPECT_EQ(u->getStunlevel(), 10);
	EXPECT_EQ(u->getHealth(), 30);
	// Incendiary: health only.
	EXPECT_EQ(u->takeDamage(Position(0, 0, 0), 8, 2, true), 8);
	EXPECT_EQ(u->getHealth(), 22);
	EXPECT_EQ(u->getStunlevel(), 10);
	// Fire that eats 8 health leaves no fatal wounds, costs no morale and does not wear down the
	// armour, which is still 4 in front.
	EXPECT_EQ(u->totalFatalWounds(), 0);
	EXPECT_EQ(u->getMorale(), 100);
	EXPECT_EQ(u->getArmor(CombatUnit::SIDE_FRONT), 4);
	// No power or negative power gives 0 damage, so a hit cannot heal.
	EXPECT_EQ(u->takeDamage(Position(0, 0, 0), 0, 1, false), 0);
	EXPECT_EQ(u->takeDamage(Position(0, 0, 0), -4, 1, false), 0);

	// From exactly below: the under armour, worn down by the hit.
	CombatUnit *soldier = new CombatUnit(fixture->soldier(1), 0);
	b->addUnit(soldier);
	const int health = soldier->getHealth();
	// The under armour is 2, so 22 lets 20 through. The hit wears the plate by 20 / 10 + 1 = 3,
	// more than the 2 there were, and it stops at 0. The front plate keeps its 12.
	EXPECT_EQ(soldier->takeDamage(Position(0, 0, 0), 22, 1, false), 20);
	EXPECT_EQ(soldier->getHealth(), health - 20);
	EXPECT_EQ(soldier->getArmor(CombatUnit::SIDE_UNDER), 0);
	EXPECT_EQ(soldier->getArmor(CombatUnit::SIDE_FRONT), 12);

	// From the side: the right side of a unit facing north is east of it; the arm above 4.
	CombatUnit *target = new CombatUnit(fixture->soldier(3), 0);
	b->addUnit(target);
	target->setDirection(0);
	const int right = target->getArmor(CombatUnit::SIDE_RIGHT);
	// Five more than the plate holds, so exactly 5 reaches the health and the plate loses 5 / 10 +
	// 1 = 1 in whole numbers.
	target->takeDamage(Position(10, 0, 10), right + 5, 1, false);
	EXPECT_EQ(target->getArmor(CombatUnit::SIDE_RIGHT), std::max(0, right - 5 / 10 - 1));
	EXPECT_EQ(target->getHealth(), target->getStats().health - 5);
	// Above the head.
	const int front = target->getArmor(CombatUnit::SIDE_FRONT);
	target->takeDamage(Position(0, -10, 30), front + 50, 1, false);
	// A hit from the north meets the front of a unit facing 0. Of the power 50 gets through, which
	// wears the plate by 50 / 10 + 1 = 6.
	EXPECT_EQ(target->getArmor(CombatUnit::SIDE_FRONT), std::max(0, front - 5 - 1));
}

TEST_F(UnitTest, LegWoundsCostTimeUnits)
{
	CombatUnit *u = unit("A", 0);
	struct Case
	{
		int right, left, tu;
	};
	// Each leg wound takes a tenth of the 50 time units, whichever leg it is on: one leaves 45,
	// two leave 40. Eleven would make the sum negative, and it stops at 0.
	for (const Case &c : {Case{0, 0, 50}, Case{1, 0, 45}, Case{0, 1, 45}, Case{2, 0, 40}, Case{11, 0, 0},
			 Case{20, 20, 0}})
	{
		u->setFatalWounds(CombatUnit::BODY_RIGHT_LEG, c.right);
		u->setFatalWounds(CombatUnit::BODY_LEFT_LEG, c.left);
		// Wounds also bleed at the start of a turn. Health is topped up in each round, as forty
		// wounds would kill a unit that has 30.
		u->setHealth(100);
		u->startTurn();
		EXPECT_EQ(u->getTU(), c.tu) << c.right << "+" << c.left;
	}
}

TEST_F(UnitTest, CarriedWeightSlowsAndNothingCarriedKeepsTheFullTime)
{
	CombatUnit *u = unit("A", 0);
	EXPECT_EQ(u->getCarriedWeight(), 0);
	u->startTurn();
	EXPECT_EQ(u->getTU(), 50);
	// Strength 30 against 45: two thirds of the time units.
	for (int i = 0; i < 3; ++i)
		fixture->loadItem(fixture->addItem("STR_ROCKET_TUBE", u, "STR_BACK_PACK"), "STR_ROCKET_HE");
	CombatItem *tube = u->getInventory()[0];
	// A loaded tube weighs 16, rocket included, so three come to 48. The argument of
	// getCarriedWeight leaves one item out together with its clip: 48 - 16 = 32.
	EXPECT_EQ(u->getCarriedWeight(), 48);
	EXPECT_EQ(u->getCarriedWeight(tube), 32);
	u->startTurn();
	// 50 * 30 / 48 is 31.25, cut to 31. Up to the unit's strength of 30, weight would cost
	// nothing.
	EXPECT_EQ(u->getTU(), int(50 * (30.0f / 48.0f)));
	// A weapon that fires from itself counts once.
	CombatUnit *v = unit("A", 0);
	fixture->addItem("STR_BEAM_RIFLE", v, "STR_RIGHT_HAND");
	// The rifle is its own ammunition item, so adding the clip's weight without a check would give
	// 16 instead of 8.
	EXPECT_EQ(v->getCarriedWeight(), 8);
}

TEST_F(UnitTest, PanicAtTheStartOfATurn)
{
	CombatUnit *u = unit("A", 0);
	struct Case
	{
		int morale;
		bool canPanic, gainsBravery;
	};
	// The chance in percent is twice the distance below 50: none at 50, 2 at 49 and 100 at 0. A
	// unit that could have panicked and held out gains one point of bravery experience; one that
	// was never at risk gains nothing.
	for (const Case &c : {Case{100, false, false}, Case{50, false, false}, Case{49, true, true}, Case{0, true, false}})
	{
		// Each morale many times: the result must agree with the chance every time.
		for (int i = 0; i < 40; ++i)
		{
			u->setStatus(CombatUnit::STATUS_STANDING);
			u->setMorale(c.morale);
			const int bravery = u->getExpBravery();
			// Looks at the next roll and puts the seed back, so startTurn draws the same number.
			// This works only while the panic roll is the first random number startTurn draws for
			// a unit that is not burning.
			const uint64_t seed = RNG::getSeed();
			const int roll = RNG::generate(1, 100);
			RNG::setSeed(seed);
			u->startTurn();
			const bool panicked = u->getStatus() == CombatUnit::STATUS_PANICKING
				|| u->getStatus() == CombatUnit::STATUS_BERSERK;
			EXPECT_EQ(panicked, c.canPanic && roll <= (50 - c.morale) * 2) << c.morale;
			// Bravery is compared only when the unit held out; at morale 0 this branch is not
			// reached.
			if (!panicked)
			{
				EXPECT_EQ(u->getExpBravery(), bravery + (c.gainsBravery ? 1 : 0)) << c.morale;
			}
		}
	}
	// At morale 0 the chance is 100.
	u->setMorale(0);
	u->setStatus(CombatUnit::STATUS_STANDING);
	u->startTurn();
	EXPECT_TRUE(u->getStatus() == CombatUnit::STATUS_PANICKING || u->getStatus() == CombatUnit::STATUS_BERSERK);
}

TEST_F(UnitTest, TheNewTurnBleedsBurnsAndRecovers)
{
	CombatUnit *u = unit("A", 1);
	// Stands for a unit whose side was changed for a while: the new turn returns it to its first
	// faction, 1.
	u->setFaction(0);
	u->setFatalWounds(CombatUnit::BODY_TORSO, 2);
	u->setEnergy(30);
	u->setStunlevel(3);
	u->setDontReselect(true);
	u->startTurn();
	EXPECT_EQ(u->getFaction(), 1);
	// Two torso wounds take 2 from the 30 health.
	EXPECT_EQ(u->getHealth(), 28);
	// 30 less 20 % for the torso wounds, plus the rule's recovery of 20.
	EXPECT_EQ(u->getEnergy(), 44);
	EXPECT_EQ(u->getStunlevel(), 2);
	EXPECT_FALSE(u->getDontReselect());

	// Burning: 5 to 10 of health and one turn less to burn...
	u->setFatalWounds(CombatUnit::BODY_TORSO, 0);
	u->setFire(2);
	u->startTurn();
	// From 28, a loss of 5 to 10 leaves 18 to 23. With the torso healed beforehand, bleeding does
	// not blur the range.
	EXPECT_GE(u->getHealth(), 18);
	EXPECT_LE(u->getHealth(), 23);
	EXPECT_EQ(u->getFire(), 1);
	// ...but not after a burning cell has hurt it this turn; the mark goes.
	const int health = u->getHealth();
	u->setHitByFire(true);
	u->startTurn();
	EXPECT_EQ(u->getHealth(), health);
	EXPECT_EQ(u->getFire(), 1);
	EXPECT_FALSE(u->getHitByFire());

	// Bled to death, the AI goes.
	struct Watch : BattleAIState
	{
		// Points at a counter in the test body, so the state has to be gone before the test ends.
		int *exits;
		Watch(CombatUnit *unit, int *e) : BattleAIState(nullptr, unit), exits(e) {}
		void exit() override { ++*exits; }
	};
	int exits = 0;
	u->replaceAIState(new Watch(u, &exits));
	u->setHealth(1);
	// With the fire out, the death can only come from bleeding. Three wounds against 1 health stop
	// at 0, not at -2.
	u->setFire(0);
	u->setFatalWounds(CombatUnit::BODY_HEAD, 3);
	u->startTurn();
	EXPECT_EQ(u->getHealth(), 0);
	EXPECT_EQ(u->getAIState(), nullptr);
	// The state is told to leave exactly once when the unit dies, and the unit then holds none.
	EXPECT_EQ(exits, 1);
}

TEST_F(UnitTest, AiStatesAreReplacedInTurn)
{
	struct Watch : BattleAIState
	{
		// Every call is written to the test's own list, so the order across two states can be read
		// from one place. As the destructor writes there too, no Watch may outlive the list.
		std::vector<std::string> *log;
		std::string name;
		Watch(CombatUnit *unit, std::vector<std::string> *l, const std::string &n)
			: BattleAIState(nullptr, unit), log(l), name(n)
		{
		}
		~Watch() override { log->push_back("delete " + name); }
		void enter() override { log->push_back("enter " + name); }
		void exit() override { log->push_back("exit " + name); }
	};
	std::vector<std::string> log;
	CombatUnit *u = unit("A", 1);
	u->replaceAIState(new Watch(u, &log, "first"));
	u->replaceAIState(new Watch(u, &log, "second"));
	// The old state leaves and is deleted before the new one enters. The unit deletes its states,
	// so callers hand them over and must not keep a pointer.
	EXPECT_EQ(log, (std::vector<std::string>{"enter first", "exit first", "delete first", "enter second"}));
	// A state that does not override save writes an empty node.
	EXPECT_TRUE(u->getAIState()->save().IsNull());
	// Passing null takes the last state away without entering another, and does so while the list
	// still exists.
	u->replaceAIState(nullptr);
	EXPECT_EQ(log.back(), "delete second");
	EXPECT_EQ(u->getAIState(), nullptr);
}

TEST_F(UnitTest, MoraleAndPainKillers)
{
	CombatUnit *u = unit("A", 0);
	u->changeMorale(-30);
	EXPECT_EQ(u->getMorale(), 70);
	// Morale is held between 0 and 100, so neither the -300 nor the +250 is carried over to the
	// next change.
	u->changeMorale(-300);
	EXPECT_EQ(u->getMorale(), 0);
	u->changeMorale(250);
	EXPECT_EQ(u->getMorale(), 100);
	// Large units keep their morale.
	CombatUnit *rover = unit("STR_ROVER_CANNON", 0);
	rover->changeMorale(-50);
	EXPECT_EQ(rover->getMorale(), 100);

	u->setMorale(50);
	u->setHealth(20);
	// Gives back as much morale as health has been lost and not yet paid for: 30 - 20 = 10. The
	// sum paid is remembered in the restored morale, which is why a second dose adds 0.
	u->applyPainKiller();
	EXPECT_EQ(u->getMorale(), 60);
	EXPECT_EQ(u->getMoraleRestored(), 10);
	// A second one without new injuries gives nothing.
	u->applyPainKiller();
	EXPECT_EQ(u->getMorale(), 60);
	u->setHealth(15);
	// 15 health lost less the 10 already restored leaves 5, so 60 becomes 65.
	u->applyPainKiller();
	EXPECT_EQ(u->getMorale(), 65);
	u->setMorale(98);
	u->setHealth(5);
	// 25 lost less 15 restored would add 10 to 98; the result is held at 100.
	u->applyPainKiller();
	EXPECT_EQ(u->getMorale(), 100);
}

TEST_F(UnitTest, KnockOuts)
{
	CombatUnit *u = unit("STR_PALID_SOLDIER", 1);
	u->fallUnconscious(nullptr);
	// Stun is raised to the height of the health, the point at which a unit is out. The rover
	// loses its health instead.
	EXPECT_EQ(u->getStunlevel(), u->getHealth());
	CombatUnit *rover = unit("STR_ROVER_CANNON", 0);
	rover->fallUnconscious(nullptr);
	EXPECT_EQ(rover->getHealth(), 0);

	// A spawn unit takes the fall; a chain that comes back to a type it made stops there.
	std::vector<CombatUnit *> made;
	// Plays the part of the battle: it ends the old unit, makes one of the wanted type on the same
	// side and records the order in which they were made.
	const CombatUnit::SpawnConverter convert = [&](CombatUnit *from, const std::string &type)
	{
		from->setHealth(0);
		CombatUnit *to = unit(type, from->getFaction());
		made.push_back(to);
		return to;
	};
	CombatUnit *a = unit("A", 1);
	a->setSpecab(3);
	a->fallUnconscious(convert);
	// The first A turns into B, and B into a new A. That one would turn into B again, but B has
	// been made already, so the chain ends with two new units; the type it started from does not
	// count as made.
	ASSERT_EQ(made.size(), 2u);
	EXPECT_EQ(made[0]->getType(), "B");
	EXPECT_EQ(made[1]->getType(), "A");
	// Cleared on the unit that was replaced, so its special ability does not act a second time.
	EXPECT_EQ(a->getSpecab(), 0);
	// Only the last of the chain takes the stun; B was passed over and has none.
	EXPECT_EQ(made[1]->getStunlevel(), made[1]->getHealth());
	EXPECT_EQ(made[0]->getStunlevel(), 0);
}

TEST_F(UnitTest, SeenUnitsTilesAndTheViewSector)
{
	CombatUnit *u = unit("A", 1), *other = unit("A", 0);
	// True means the unit was not in the visible list yet. The list of units spotted this turn is
	// kept apart: emptying the visible list makes the same unit new again, but it is not listed as
	// spotted twice.
	EXPECT_TRUE(u->noteVisibleUnit(other));
	EXPECT_FALSE(u->noteVisibleUnit(other));
	EXPECT_EQ(u->getUnitsSpottedThisTurn().size(), 1u);
	u->getVisibleUnits().clear();
	EXPECT_TRUE(u->noteVisibleUnit(other));
	EXPECT_EQ(u->getUnitsSpottedThisTurn().size(), 1u);
	MapTile *t = b->tileAt(Position(1, 1, 0));
	t->addVisible(2);
	EXPECT_TRUE(u->noteVisibleTile(t));
	// Unlike units, a tile noted a second time still answers true.
	EXPECT_TRUE(u->noteVisibleTile(t));
	u->forgetVisibleTiles();
	// Forgetting the tiles also lowers the count held by the tile itself, here from 2 to 0.
	EXPECT_EQ(t->getVisible(), 0);
	EXPECT_TRUE(u->getVisibleTiles().empty());
	u->startTurn();
	EXPECT_TRUE(u->getUnitsSpottedThisTurn().empty());

	u->setPosition(Position(5, 5, 0));
	struct Case
	{
		int direction, x, y;
		bool inside;
	};
	// The sector is a quarter circle with its edges included. Facing north from (5, 5), the cell
	// (8, 2) is three across and three up and still inside, while (9, 2) is four across and
	// outside. Facing a diagonal, it is the whole quadrant on that side.
	const Case cases[] = {{0, 5, 2, true}, {0, 8, 2, true}, {0, 9, 2, false}, {0, 5, 6, false}, {1, 9, 0, true},
		{1, 4, 4, false}, {2, 9, 1, true}, {3, 6, 9, true}, {4, 5, 9, true}, {4, 5, 4, false}, {5, 1, 9, true},
		{6, 0, 5, true}, {7, 0, 0, true}, {7, 6, 4, false}};
	for (const Case &c : cases)
	{
		u->setDirection(c.direction);
		EXPECT_EQ(u->inViewSector(c.x, c.y), c.inside) << c.direction << ": " << c.x << "," << c.y;
		// The unit's own cell is inside for each direction.
		EXPECT_TRUE(u->inViewSector(5, 5));
	}
}

TEST_F(UnitTest, ExperienceAfterTheMission)
{
	for (int count : {1, 2, 3, 5, 6, 10, 11, 40})
	{
		// The count of useful actions is turned into a level from 1 to 4, and the gain lies
		// between half the level and one and a half times it, in whole numbers: 0 to 1, 1 to 3, 1
		// to 4 and 2 to 6.
		const int k = count <= 2 ? 1 : count <= 5 ? 2 : count <= 10 ? 3 : 4;
		for (int i = 0; i < 30; ++i)
		{
			const int gain = CombatUnit::experienceGain(count);
			EXPECT_GE(gain, k / 2) << count;
			EXPECT_LE(gain, k + k / 2) << count;
		}
	}
	// No unit of the campaign: no change.
	EXPECT_FALSE(unit("A", 1)->updateSoldierAfterMission(&fixture->campaign()));

	// Only throwing: the rookie becomes a squaddie and grows.
	Soldier *s = fixture->soldier(7);
	s->setRank(0);
	s->setMissions(2);
	s->setKills(1);
	const UnitStats before = s->getCurrentStats();
	CombatUnit thrower(s, 0);
	// Six actions reach level 3, whose smallest gain is 1. With one or two the gain could be 0,
	// and the check that throwing has grown would fail by chance.
	for (int i = 0; i < 6; ++i)
		thrower.addThrowingExp();
	thrower.setKills(2);
	thrower.setHealth(thrower.getHealth() - 4);
	EXPECT_TRUE(thrower.updateSoldierAfterMission(&fixture->campaign()));
	EXPECT_EQ(s->getRank(), 1);
	EXPECT_FALSE(s->isRecentlyPromoted());
	EXPECT_EQ(s->getMissions(), 3);
	EXPECT_EQ(s->getKills(), 3);
	// For 4 health lost the stay is between half of that and one and a half times it, 2 to 6.
	EXPECT_GE(s->getWoundRecovery(), 2);
	EXPECT_LE(s->getWoundRecovery(), 6);
	EXPECT_GT(s->getCurrentStats().throwing, before.throwing);
	EXPECT_EQ(s->getCurrentStats().firing, before.firing);
	EXPECT_GE(s->getCurrentStats().tu, before.tu);
	// Time units grow by chance as well, by at most a tenth of what is missing to 80, plus 2. With
	// 50 that would be 5, so 55 at most.
	EXPECT_LE(s->getCurrentStats().tu, before.tu + (80 - before.tu) / 10 + 2);

	// Nothing learnt: the mission counts, nothing grows.
	CombatUnit idle(s, 0);
	const UnitStats now = s->getCurrentStats();
	EXPECT_FALSE(idle.updateSoldierAfterMission(&fixture->campaign()));
	EXPECT_EQ(s->getMissions(), 4);
	EXPECT_EQ(s->getCurrentStats().tu, now.tu);
	// The unhurt second mission replaces the earlier stay with 0 rather than leaving it.
	EXPECT_EQ(s->getWoundRecovery(), 0);
}

TEST_F(UnitTest, ArmourThatAddsHealthSendsNobodyToHospital)
{
	Soldier *s = fixture->soldier(8);
	// Set before the unit is made, because the unit adds the armour's 10 health to its own in the
	// constructor.
	s->setArmor(fixture->rules().getArmor("TOUGH_ARMOR"));
	CombatUnit armoured(s, 0);
	// Hurt by less than the armour adds, the soldier has lost nothing of his own.
	armoured.setHealth(armoured.getHealth() - 4);
	// Makes sure the case is the one wanted: 10 added and 4 lost leaves the unit above the
	// soldier's own health.
	ASSERT_GT(armoured.getHealth(), s->getCurrentStats().health);
	armoured.updateSoldierAfterMission(&fixture->campaign());
	EXPECT_EQ(s->getWoundRecovery(), 0);
}

TEST_F(UnitTest, CostsOfActions)
{
	CombatUnit *u = unit("A", 0);
	u->setTU(50);
	CombatItem *carbine = fixture->addItem("STR_CARBINE", u, "STR_RIGHT_HAND");
	CombatItem *flat = fixture->addItem("ITEM_A", u, "STR_LEFT_HAND");
	struct Case
	{
		int kind;
		CombatItem *item;
		int cost;
	};
	// Costs are shares of the unit's 50 time units, cut to whole numbers: a quarter is 12. ITEM_A
	// has a flat rate, so its 20 and 30 are taken as they stand, yet kinds 3 and 4 cost the same
	// 25 and 12 with it as with the carbine. No item means no cost.
	const Case cases[] = {{3, carbine, 25}, {4, carbine, 12}, {5, carbine, 17}, {6, carbine, 12}, {7, carbine, 40},
		{11, carbine, 40}, {8, carbine, 10}, {9, carbine, 10}, {10, carbine, 0}, {0, carbine, 0}, {2, carbine, 0},
		{6, nullptr, 0}, {6, flat, 20}, {7, flat, 30}, {3, flat, 25}, {4, flat, 12}};
	for (const Case &c : cases)
		EXPECT_EQ(u->getActionTUs(c.kind, c.item), c.cost) << c.kind;
	// 25 % of 57 is 14.
	CombatUnit *tall = unit("A", 0);
	// Changes the full time units but not those left, which stay at 50. The cost of 14 shows that
	// the share is taken from the full figure; from 50 it would be 12.
	const_cast<UnitStats &>(tall->getStats()).tu = 57;
	EXPECT_EQ(tall->getActionTUs(6, carbine), 14);

	// Asking for more than there is fails and takes nothing; spending the exact rest, or 0 with
	// nothing left, succeeds.
	EXPECT_FALSE(u->spendTU(51));
	EXPECT_EQ(u->getTU(), 50);
	EXPECT_TRUE(u->spendTU(50));
	EXPECT_EQ(u->getTU(), 0);
	EXPECT_TRUE(u->spendTU(0));
}

TEST_F(UnitTest, Accuracy)
{
	CombatUnit *u = unit("A", 0);
	ASSERT_EQ(u->getStats().firing, 50);
	CombatItem *carbine = fixture->addItem("STR_CARBINE", u, "STR_RIGHT_HAND");
	// With a firing skill of 50, the results 30, 55 and 17 match 60, 110 and 35 percent for the
	// three kinds of shot, so an aimed one can exceed the skill.
	EXPECT_EQ(u->getFiringAccuracy(6, carbine), 30);
	EXPECT_EQ(u->getFiringAccuracy(7, carbine), 55);
	EXPECT_EQ(u->getFiringAccuracy(5, carbine), 17);
	u->setKneeled(true);
	// Kneeling raises 30 by 15 percent to 34.5, cut to 34.
	EXPECT_EQ(u->getFiringAccuracy(6, carbine), 34);
	// Two hands full with a two-handed weapon.
	fixture->addItem("STR_FLARE", u, "STR_LEFT_HAND");
	// Still kneeling: a fifth off 34 leaves 27.2, cut to 27.
	EXPECT_EQ(u->getFiringAccuracy(6, carbine), 27);
	// Melee: the carbine's butt with the melee skill of 40; the baton without it.
	EXPECT_EQ(u->getFiringAccuracy(9, carbine), 24);
	CombatItem *baton = fixture->addItem("STR_SHOCK_BATON", u, "STR_BACK_PACK");
	EXPECT_EQ(u->getFiringAccuracy(8, baton), 100);

	// Wounds: head for everything, arms for what they hold.
	EXPECT_EQ(u->woundAccuracyFactor(nullptr), 100);
	u->setHealth(0);
	// Lost health costs up to 25 points in proportion, so a unit at 0 keeps 75.
	EXPECT_EQ(u->woundAccuracyFactor(nullptr), 75);
	u->setHealth(30);
	u->setFatalWounds(CombatUnit::BODY_RIGHT_ARM, 1);
	// A wound in the right arm takes 10 points from an item held in the right hand, and nothing
	// when no item is named.
	EXPECT_EQ(u->woundAccuracyFactor(carbine), 90);
	EXPECT_EQ(u->woundAccuracyFactor(nullptr), 100);
	u->setFatalWounds(CombatUnit::BODY_HEAD, 20);
	// Twenty head wounds would go far below zero; the factor does not fall under 10.
	EXPECT_EQ(u->woundAccuracyFactor(nullptr), 10);
	EXPECT_DOUBLE_EQ(u->getThrowingAccuracy(), 40 * 10 / 100.0);
	u->setFatalWounds(CombatUnit::BODY_HEAD, 0);
	// The arm wound is still there, but throwing does not count it.
	EXPECT_DOUBLE_EQ(u->getThrowingAccuracy(), 40.0);

	// A rule of no health counts no share of it.
	CombatUnit *zero = unit("B", 0);
	// B has a health of 0 in its rule, so the share cannot be worked out by division; the full 25
	// points are taken off.
	EXPECT_EQ(zero->woundAccuracyFactor(nullptr), 75);
	zero->setFatalWounds(CombatUnit::BODY_HEAD, 7);
	// 75 less 70 for seven wounds would be 5 and is raised to 10.
	EXPECT_EQ(zero->woundAccuracyFactor(nullptr), 10);
}

TEST_F(UnitTest, HandWeaponsAndSlots)
{
	CombatUnit *u = place(unit("A", 0), Position(2, 2, 0));
	EXPECT_EQ(u->pickHandWeapon(true), nullptr);
	CombatItem *pistol = fixture->addItem("STR_SIDEARM", u, "STR_RIGHT_HAND");
	CombatItem *clip = fixture->loadItem(pistol, "STR_SIDEARM_MAG");
	CombatItem *rifle = fixture->addItem("STR_ION_RIFLE", u, "STR_LEFT_HAND");
	// The rifle is in hand but has no clip, so it is not a candidate yet.
	EXPECT_EQ(u->pickHandWeapon(true), pistol);
	CombatItem *cell = fixture->loadItem(rifle, "STR_ION_RIFLE_CELL");
	// Snap shots of 18 and 30: the quickest and the slowest.
	EXPECT_EQ(u->pickHandWeapon(true), pistol);
	EXPECT_EQ(u->pickHandWeapon(false), rifle);
	// An empty clip counts as none.
	clip->setAmmoQuantity(0);
	EXPECT_EQ(u->pickHandWeapon(true), rifle);
	cell->setAmmoQuantity(0);
	EXPECT_EQ(u->pickHandWeapon(false), nullptr);
	// The right hand is the unit's active hand from the start, and setActiveHand changes the
	// answer even though both weapons are empty here.
	EXPECT_EQ(u->getWeaponHand(), "STR_RIGHT_HAND");
	u->setActiveHand("STR_LEFT_HAND");
	EXPECT_EQ(u->getWeaponHand(), "STR_LEFT_HAND");

	EXPECT_EQ(u->getItem("STR_RIGHT_HAND"), pistol);
	// In a hand the cell is ignored, so (5, 5) finds the rifle, whereas in the belt only the cells
	// an item covers count.
	EXPECT_EQ(u->getItemBySlot(fixture->rules().getInventory("STR_LEFT_HAND"), 5, 5), rifle);
	CombatItem *grenade = fixture->addItem("STR_FRAG_GRENADE", u, "STR_BELT", 2, 0);
	EXPECT_EQ(u->getItem("STR_BELT", 2, 0), grenade);
	EXPECT_EQ(u->getItem("STR_BELT", 1, 0), nullptr);
	EXPECT_EQ(u->findGrenade(), grenade);
	CombatItem *lying = fixture->addGroundItem("STR_ROCKET_TUBE", Position(2, 2, 0));
	// Two cells wide, the tube now covers columns 3 and 4 of the ground, so column 4 finds it and
	// column 2 does not.
	lying->setSlotX(3);
	EXPECT_EQ(u->getItem("STR_GROUND", 4, 2), lying);
	EXPECT_EQ(u->getItemBySlot(fixture->ground(), 4, 2), lying);
	EXPECT_EQ(u->getItemBySlot(fixture->ground(), 2, 2), nullptr);
	// The ground section is read from the tile the unit stands on; without one there is nothing to
	// find.
	u->setTile(nullptr);
	EXPECT_EQ(u->getItem("STR_GROUND", 4, 2), nullptr);
}

TEST_F(UnitTest, ReloadingFromTheInventory)
{
	CombatUnit *u = unit("A", 0);
	CombatItem *pistol = fixture->addItem("STR_SIDEARM", u, "STR_RIGHT_HAND");
	CombatItem *spare = fixture->addItem("STR_SIDEARM_MAG", u, "STR_BELT");
	// Reloading costs 15. With 14 the call fails and neither the weapon nor the time units change.
	u->setTU(14);
	EXPECT_FALSE(u->reloadFromInventory());
	EXPECT_EQ(pistol->getAmmoItem(), nullptr);
	u->setTU(15);
	EXPECT_TRUE(u->reloadFromInventory());
	EXPECT_EQ(u->getTU(), 0);
	EXPECT_EQ(pistol->getAmmoItem(), spare);
	// A loaded clip belongs to the weapon: it loses its owner and leaves the unit's inventory.
	EXPECT_EQ(spare->getOwner(), nullptr);
	EXPECT_EQ(u->getInventory(), (std::vector<CombatItem *>{pistol}));
	// Loaded, or nothing that fits: nothing to do; a melee weapon in the right hand is passed over.
	u->setTU(40);
	EXPECT_FALSE(u->reloadFromInventory());
	CombatUnit *v = unit("A", 0);
	fixture->addItem("STR_SHOCK_BATON", v, "STR_RIGHT_HAND");
	CombatItem *carbine = fixture->addItem("STR_CARBINE", v, "STR_LEFT_HAND");
	EXPECT_FALSE(v->reloadFromInventory());
	CombatItem *mag = fixture->addItem("STR_CARBINE_MAG", v, "STR_BACK_PACK");
	EXPECT_TRUE(v->reloadFromInventory());
	EXPECT_EQ(carbine->getAmmoItem(), mag);
	// Of 50 time units only 15 are gone, so the failed attempt before the magazine was there cost
	// nothing.
	EXPECT_EQ(v->getTU(), 35);
}

TEST_F(BattleTest, EveryFixtureUnitComesBackFromItsRecord)
{
	fixture->standard();
	int n = 0;
	for (CombatUnit *unit : battle().getUnits())
	{
		// Values of their own, so that nothing passes by accident.
		++n;
		unit->setTU(unit->getTU() - n);
		unit->setEnergy(n);
		unit->setMorale(100 - n);
		unit->setStunlevel(n % 3);
		unit->setKneeled(n % 2 == 0);
		unit->setArmor(CombatUnit::SIDE_REAR, n);
		unit->setFatalWounds(CombatUnit::BODY_LEFT_ARM, n % 4);
		unit->setFire(n % 2);
		unit->addMeleeExp();
		for (int i = 0; i < n; ++i)
			unit->addReactionExp();
		unit->setTurnsSinceSpotted(n * 10);
		unit->setKills(n % 3);
		unit->setDontReselect(n % 2 == 1);
		unit->setDirectionTurret(n % 8);
		// A unit as its own target is enough to show that the target is not recorded: the copy has
		// none.
		unit->setChargeTarget(unit);
	}
	// Changed after the unit was made, the state in which the current and the original faction can
	// differ.
	battle().getUnits()[3]->setFaction(CombatUnit::FACTION_PLAYER);

	for (CombatUnit *unit : battle().getUnits())
	{
		const YAML::Node record = YAML::Load(YAML::Dump(unit->save()));
		// As the battle reader makes it.
		const int id = record["soldierId"].as<int>();
		std::unique_ptr<CombatUnit> copy;
		// The id decides how to build the unit. From FIRST_RULE_UNIT_ID on it comes from a rule,
		// with its type and armour taken from the record; below that it is the id of a soldier in
		// the campaign.
		if (id >= CombatUnit::FIRST_RULE_UNIT_ID)
			copy = std::make_unique<CombatUnit>(fixture->rules().getUnit(record["genUnitType"].as<std::string>()),
				record["faction"].as<int>(), id, fixture->rules().getArmor(record["genUnitArmor"].as<std::string>()),
				fixture->campaign().getDifficulty());
		else
			copy = std::make_unique<CombatUnit>(fixture->campaign().findSoldierById(id), record["faction"].as<int>());
		// Only fills an existing unit, so rule or soldier must have been found before.
		copy->load(record);
		const std::string what = unit->getType() + " " + std::to_string(unit->getId());
		EXPECT_EQ(copy->getId(), unit->getId()) << what;
		EXPECT_EQ(copy->getFaction(), unit->getFaction()) << what;
		EXPECT_EQ(copy->getOriginalFaction(), unit->getOriginalFaction()) << what;
		EXPECT_EQ(copy->getKilledBy(), unit->getKilledBy()) << what;
		EXPECT_EQ(copy->getStatus(), unit->getStatus()) << what;
		EXPECT_EQ(copy->getPosition(), unit->getPosition()) << what;
		EXPECT_EQ(copy->getDirection(), unit->getDirection()) << what;
		// The record holds no target direction; the copy takes its direction for both, and does
		// not go on turning.
		EXPECT_EQ(copy->getTargetDirection(), unit->getDirection()) << what;
		EXPECT_EQ(copy->getDirectionTurret(), unit->getDirectionTurret()) << what;
		EXPECT_EQ(copy->getTU(), unit->getTU()) << what;
		EXPECT_EQ(copy->getHealth(), unit->getHealth()) << what;
		EXPECT_EQ(copy->getStunlevel(), unit->getStunlevel()) << what;
		EXPECT_EQ(copy->getEnergy(), unit->getEnergy()) << what;
		EXPECT_EQ(copy->getMorale(), unit->getMorale()) << what;
		EXPECT_EQ(copy->isKneeled(), unit->isKneeled()) << what;
		EXPECT_EQ(copy->isFloating(), unit->isFloating()) << what;
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			EXPECT_EQ(copy->getArmor(side), unit->getArmor(side)) << what;
		for (int part = 0; part < CombatUnit::BODY_PARTS; ++part)
			EXPECT_EQ(copy->getFatalWounds(part), unit->getFatalWounds(part)) << what;
		EXPECT_EQ(copy->getFire(), unit->getFire()) << what;
		EXPECT_EQ(copy->getExpBravery(), unit->getExpBravery()) << what;
		EXPECT_EQ(copy->getExpReactions(), unit->getExpReactions()) << what;
		EXPECT_EQ(copy->getExpMelee(), unit->getExpMelee()) << what;
		EXPECT_EQ(copy->getTurretType(), unit->getTurretType()) << what;
		EXPECT_EQ(copy->isVisibleFlag(), unit->isVisibleFlag()) << what;
		EXPECT_EQ(copy->getTurnsSinceSpotted(), unit->getTurnsSinceSpotted()) << what;
		EXPECT_EQ(copy->getRankInt(), unit->getRankInt()) << what;
		EXPECT_EQ(copy->getMoraleRestored(), unit->getMoraleRestored()) << what;
		EXPECT_EQ(copy->getKills(), unit->getKills()) << what;
		// The mark is kept only for units of faction 0; the others come back without it.
		EXPECT_EQ(copy->getDontReselect(), unit->getFaction() == 0 && unit->getDontReselect()) << what;
		EXPECT_EQ(copy->getSpecab(), unit->getSpecab()) << what;
		EXPECT_EQ(copy->getSpawnUnit(), unit->getSpawnUnit()) << what;
		EXPECT_EQ(copy->getMotionPoints(), unit->getMotionPoints()) << what;
		EXPECT_EQ(copy->getType(), unit->getType()) << what;
		EXPECT_EQ(copy->getRawName(), unit->getRawName()) << what;
		EXPECT_EQ(copy->getChargeTarget(), nullptr) << what;
		// Saving the copy must give the same text, which also covers recorded values not compared
		// one by one above.
		EXPECT_EQ(YAML::Dump(copy->save()), YAML::Dump(unit->save())) << what;
	}
}

TEST_F(BattleTest, UnitRecordsWriteOnlyWhatTellsAndReadWithDefaults)
{
	fixture->standard();
	CombatUnit *soldier = battle().getUnits()[0];
	soldier->setDontReselect(false);
	YAML::Node record = soldier->save();
	// These keys are left out when they would say nothing, so a reader has to expect them to be
	// missing.
	for (const char *absent : {"originalFaction", "kills", "dontReselect", "spawnUnit", "AI"})
		EXPECT_FALSE(record[absent]) << absent;
	std::vector<std::string> keys;
	for (const auto &entry : record)
		keys.push_back(entry.first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"id", "faction", "soldierId", "genUnitType", "genUnitArmor", "name",
						"status", "position", "direction", "directionTurret", "tu", "health", "stunlevel", "energy",
						"morale", "kneeled", "floating", "armor", "fatalWounds", "fire", "expBravery", "expReactions",
						"expFiring", "expThrowing", "expPsiSkill", "expPsiStrength", "expMelee", "turretType",
						"visible", "turnsSinceSpotted", "rankInt", "moraleRestored", "killedBy", "specab",
						"motionPoints"}));
	EXPECT_EQ(record["name"].as<std::string>(), "Soldier A");
	EXPECT_EQ(record["genUnitArmor"].as<std::string>(), "STR_NONE_UC");

	// A record without motionPoints gives 0; without originalFaction, the saved faction.
	CombatUnit *alien = unitOfType("STR_PALID_LEADER");
	// A step onto its own cell, made only to collect motion points that the next load has to
	// remove.
	alien->beginStep(2, alien->getPosition(), nullptr, false);
	alien->advanceStep(nullptr, false);
	alien->advanceStep(nullptr, false);
	ASSERT_GT(alien->getMotionPoints(), 0);
	alien->load(YAML::Load("{faction: 0, armor: [1]}"));
	EXPECT_EQ(alien->getMotionPoints(), 0);
	EXPECT_EQ(alien->getFaction(), 0);
	EXPECT_EQ(alien->getOriginalFaction(), 0);
	// Most missing keys leave the unit as it is, so the time units keep their full value;
	// motionPoints, which goes to 0, is an exception.
	EXPECT_EQ(alien->getTU(), alien->getStats().tu);
	EXPECT_EQ(alien->getArmor(0), 1);
	// A short list changes only the sides it reaches, and side 1 keeps the 3 it had.
	EXPECT_EQ(alien->getArmor(1), 3);
	// A value there that does not convert is refused, naming its key.
	for (const auto &[record, message] : {std::make_pair("{tu: many}", "'tu' many is not a whole number"),
			 std::make_pair("{armor: [1, x, 3]}", "'armor[1]' x is not a whole number"),
			 std::make_pair("{fatalWounds: 2}", "'fatalWounds' 2 is not a list"),
			 std::make_pair("{position: abc}", "'position' abc is not a cell of three whole numbers"),
			 std::make_pair("{kneeled: [1]}", "'kneeled' a list is not true or false")})
	{
		try
		{
			alien->load(YAML::Load(record));
			ADD_FAILURE() << record << " loaded";
		}
		catch (const Exception &e)
		{
			EXPECT_STREQ(e.what(), message);
		}
	}
	// With both factions given, they are kept apart. The original differs from the current one, so
	// it is written again on saving.
	alien->load(YAML::Load("{faction: 1, originalFaction: 0, spawnUnit: STR_X}"));
	EXPECT_EQ(alien->getOriginalFaction(), 0);
	EXPECT_EQ(alien->getSpawnUnit(), "STR_X");
	EXPECT_TRUE(alien->save()["originalFaction"]);
	EXPECT_EQ(alien->save()["spawnUnit"].as<std::string>(), "STR_X");
}
