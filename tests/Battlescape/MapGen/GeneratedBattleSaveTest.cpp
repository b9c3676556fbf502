/*
 * Follows one generated terror battle through play, save and load, and compares the AI state of
 * its units before and after. The first battle runs one turn of the other sides, has its alien
 * modes varied and is written out as YAML; a second battle is loaded from that text and matched by
 * unit id. The loaded copy is then played on: a soldier shoots an alien until its mind records a
 * hit, which shows that the restored minds also work in play.
 */
#include <map>
#include <yaml-cpp/yaml.h>
#include "GenerationTestSupport.h"
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CivilianBAIState.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/ProjectileFlyBState.h"
#include "Battlescape/RecordingBattleScreen.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/ItemStock.h"
#include "Campaign/SaveNode.h"
#include "Campaign/Soldier.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{

// A missing node becomes -1, so minds without a node compare like the others.
int nodeId(const RouteNode *node)
{
	return node != nullptr ? node->getId() : -1;
}

/// What a mind keeps in the save.
struct Mind
{
	int mode, from, to;
	bool operator==(const Mind &other) const { return mode == other.mode && from == other.from && to == other.to; }
};

// Civilian modes are moved up by 10, so a civilian in mode 1 gives 11 and cannot equal an alien in
// mode 1. A unit with neither mind gives -1 throughout.
Mind mindOf(const CombatUnit *unit)
{
	if (const auto *alien = dynamic_cast<const AlienBAIState *>(unit->getAIState()))
		return {alien->getMode(), nodeId(alien->getFromNode()), nodeId(alien->getToNode())};
	if (const auto *civilian = dynamic_cast<const CivilianBAIState *>(unit->getAIState()))
		return {civilian->getMode() + 10, nodeId(civilian->getFromNode()), nodeId(civilian->getToNode())};
	return {-1, -1, -1};
}

/// Steps the controller until the side in play is the player's on the next turn, or the limit.
void playOtherSides(BattlescapeGame &controller, Battlefield &battle)
{
	const int turn = battle.getTurn();
	controller.requestEndTurn();
	for (long step = 0; step < 100000 && battle.getTurn() == turn; ++step)
	{
		controller.tick();
		if (controller.isBusy())
			controller.stepFrontState();
	}
}

}

TEST_F(GenerationTest, TheComputersMindsComeBackFromASaveAndAHitReachesTheAlienMind)
{
	// A terror site fought by four armed soldiers, after one turn of the other sides.
	Base &home = fixture->base();
	auto *kestrel = new Craft(rules().getCraft("STR_KESTREL"), &home, int(home.getCrafts()->size()) + 1);
	home.getCrafts()->push_back(kestrel);
	for (int id = 1; id <= 4; ++id)
		fixture->soldier(id)->setCraft(kestrel);
	kestrel->getItems()->addItem("STR_CARBINE", 4);
	kestrel->getItems()->addItem("STR_CARBINE_MAG", 8);
	BattleMapGenerator &g = start("STR_TERROR_MISSION");
	g.setCraft(kestrel);
	g.generateBattle();
	Battlefield &b = battle();
	RecordingBattleScreen screen;
	{
		// This controller ends with the block, before the battle is saved; the screen is given a
		// new one for the shooting further down.
		BattlescapeGame controller(&b, &screen);
		screen.game = &controller;
		playOtherSides(controller, b);
	}
	// Each alien in a mode of its own choosing, varied so that a fresh mind would not match.
	std::map<int, Mind> minds;
	int aliens = 0;
	for (CombatUnit *unit : b.getUnits())
	{
		// The modes run 0, 1, 2, 3 and start again, so the fifth alien gets 0. With at least four
		// aliens each of the modes occurs.
		if (auto *alien = dynamic_cast<AlienBAIState *>(unit->getAIState()))
			alien->setMode(aliens++ % 4);
		// Units out of play are left out on purpose: the check after loading expects a unit
		// without an entry here to have no mind at all.
		if (unit->getAIState() != nullptr && !unit->isOutOfPlay())
			minds[unit->getId()] = mindOf(unit);
	}
	ASSERT_GE(aliens, 4);

	YAML::Emitter out;
	b.save(out);
	Battlefield copy;
	copy.load(SaveNode(YAML::Load(out.c_str())), rules(), campaign());
	copy.loadMapResources(rules(), &fixture->pack());
	for (const CombatUnit *unit : copy.getUnits())
	{
		const auto saved = minds.find(unit->getId());
		if (saved != minds.end())
			EXPECT_TRUE(mindOf(unit) == saved->second) << unit->getId() << " in mode " << mindOf(unit).mode;
		else
			EXPECT_EQ(unit->getAIState(), nullptr) << unit->getId();
	}

	// A soldier beside an alien shoots it until a shot hits: the alien's mind knows, and
	// knows the shooter.
	CombatUnit *target = nullptr, *shooter = nullptr;
	for (CombatUnit *unit : copy.getUnits())
	{
		// The first alien in play that fills one cell will do, since the shooter is put exactly
		// one cell to its west.
		if (target == nullptr && unit->getFaction() == CombatUnit::FACTION_HOSTILE && !unit->isOutOfPlay()
			&& unit->getSize() == 1)
			target = unit;
		if (shooter == nullptr && unit->getSoldier() != nullptr && unit->getItem("STR_RIGHT_HAND") != nullptr)
			shooter = unit;
	}
	ASSERT_NE(target, nullptr);
	ASSERT_NE(shooter, nullptr);
	auto *mind = dynamic_cast<AlienBAIState *>(target->getAIState());
	ASSERT_NE(mind, nullptr);
	mind->setWasHit(false);
	// Beside it to the west, facing east.
	const Position beside = target->getPosition() + Position(-1, 0, 0);
	MapTile *cell = copy.tileAt(beside);
	ASSERT_NE(cell, nullptr);
	if (CombatUnit *other = cell->getUnit())
		other->setTile(nullptr);
	// The old tile has to let go of the shooter before setTile below changes what getTile returns.
	shooter->getTile()->setUnit(nullptr);
	shooter->setPosition(beside);
	shooter->setTile(cell);
	cell->setUnit(shooter);
	shooter->setDirection(2);
	// Starting from 9 makes the 0 expected at the end a change that the shooting caused.
	shooter->setTurnsSinceSpotted(9);
	BattlescapeGame controller(&copy, &screen);
	screen.game = &controller;
	CombatItem *weapon = shooter->getItem("STR_RIGHT_HAND");
	for (int shot = 0; shot < 20 && !mind->getWasHit(); ++shot)
	{
		// Health is refilled before each shot so that the target outlasts the hits.
		target->setHealth(1000);
		UnitAction action;
		action.type = UnitAction::SNAP_SHOT;
		action.actor = shooter;
		action.weapon = weapon;
		action.target = target->getPosition();
		action.tuCost = shooter->getActionTUs(UnitAction::SNAP_SHOT, weapon);
		// The shooter gets exactly the cost of one snap shot each time, so earlier shots cannot
		// leave him short.
		shooter->setTU(action.tuCost);
		controller.queueBack(new ProjectileFlyBState(&controller, action));
		for (int n = 0; n < 5000 && controller.isBusy(); ++n)
			controller.stepFrontState();
	}
	EXPECT_TRUE(mind->getWasHit());
	EXPECT_EQ(shooter->getTurnsSinceSpotted(), 0);
	copy.releaseSharedDataSets(b);
}
