/*
 * Puts a unit into panic or berserk, hands it to the controller, and checks the states that get
 * queued, the items dropped and what the closing UnitPanicBState leaves behind. Walks, turns and
 * shots appear in the queue as probe states that carry a name and an action, so a test can read
 * the plan without playing it out. Stepping the queue afterwards shows the closing state's own
 * work. Where chance decides between fleeing and freezing, the generator is reseeded so that the
 * test knows the draw beforehand. The last test calls the controller's dropItem() directly.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "BattleControllerSupport.h"
#include "Battlescape/UnitPanicBState.h"
#include "Engine/Language.h"
#include "Engine/RNG.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int HOSTILE = CombatUnit::FACTION_HOSTILE;

struct PanicTest : ControllerTest
{
	// A member, so it spans the whole of each test, including the one that assigns the option by
	// hand.
	OptionGuard<bool> alienMessages{Options::noAlienPanicMessages, false};

	// One level of 12 x 12 floor cells, so x and y run from 0 to 11.
	Battlefield &open(const std::vector<BattleFixture::UnitPlacement> &units)
	{
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(12, "............")};
		map.units = units;
		return fixture->fromAscii(map);
	}
	// Looks the unit up by where it stands now, so call it before the unit moves. The cell must be
	// on the map.
	CombatUnit *at(const Position &cell) { return battle().tileAt(cell)->getUnit(); }
	/// The names of the queued probe states, then "panic" for the closing state.
	std::vector<std::string> queued() const
	{
		std::vector<std::string> names;
		// Front first, which is the order they will run in. A state of another kind becomes "?"
		// and fails the comparison instead of being skipped.
		for (BattleState *state : game->getStates())
		{
			if (auto *probe = dynamic_cast<ProbeState *>(state))
				names.push_back(probe->name());
			else if (dynamic_cast<UnitPanicBState *>(state) != nullptr)
				names.push_back("panic");
			else
				names.push_back("?");
		}
		return names;
	}
	/// The controller's draw of the panic, made ahead with the same seed.
	static int nextPanicDraw(uint64_t seed)
	{
		RNG::setSeed(seed);
		const int draw = RNG::generate(0, 100);
		// Winds the generator back, so the next draw from 0 to 100 gives the same number. This
		// holds only while nothing else draws in between.
		RNG::setSeed(seed);
		return draw;
	}
};

}

TEST_F(PanicTest, APanickingUnitDropsItsWeaponsAndFleesAtFiftyOrLessAndFreezesAbove)
{
	Language language;
	bool fled = false, froze = false;
	// Tries seeds until one has fled and one has frozen, as the test can't name a seed for either.
	for (uint64_t seed = 1; seed < 200 && !(fled && froze); ++seed)
	{
		const int draw = nextPanicDraw(seed);
		// The limit belongs to fleeing: a draw of 50 runs, 51 freezes.
		const bool flees = draw <= 50;
		if ((flees && fled) || (!flees && froze))
			continue;
		(flees ? fled : froze) = true;
		SCOPED_TRACE(draw);
		Battlefield &b = open({{"SOLDIER", Position(6, 6, 0)}, {"STR_PALID_SOLDIER", Position(0, 0, 0), HOSTILE}});
		start(b).setLanguage(&language);
		CombatUnit *soldier = at(Position(6, 6, 0));
		CombatItem *carbine = fixture->addItem("STR_CARBINE", soldier, "STR_RIGHT_HAND");
		CombatItem *knife = fixture->addItem("STR_COMBAT_KNIFE", soldier, "STR_LEFT_HAND");
		soldier->setStatus(CombatUnit::STATUS_PANICKING);
		soldier->setMorale(30);
		// Called for its reseeding alone: the draw above was made before the map and items were
		// set up, and any random number used there would have shifted the sequence.
		nextPanicDraw(seed);

		ASSERT_TRUE(game->handlePanickingUnit(soldier));
		EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_STANDING);
		// Panicking gives back 15 morale: 30 + 15 = 45.
		EXPECT_EQ(soldier->getMorale(), 45);
		EXPECT_EQ(b.getSelectedUnit(), soldier);
		EXPECT_EQ(screen.callsTo("setCursorType"), (std::vector<std::string>{"setCursorType 0 1"}));
		EXPECT_EQ(screen.callsTo("centerOnPosition"), (std::vector<std::string>{"centerOnPosition (6,6,0) true"}));
		EXPECT_EQ(screen.callsTo("showInfobox"), (std::vector<std::string>{"showInfobox STR_HAS_PANICKED_MALE"}));
		if (flees)
		{
			// The flight must come before the closing state, which takes the time units that the
			// walk would need.
			EXPECT_EQ(queued(), (std::vector<std::string>{"walk", "panic"}));
			EXPECT_TRUE(soldier->getInventory().empty());
			EXPECT_EQ(b.tileAt(Position(6, 6, 0))->getItems(), (std::vector<CombatItem *>{carbine, knife}));
			EXPECT_EQ(carbine->getOwner(), nullptr);
			// The item has no owner on the ground but still knows who dropped it.
			EXPECT_EQ(carbine->getPreviousOwner(), soldier);
		}
		else
		{
			EXPECT_EQ(queued(), (std::vector<std::string>{"panic"}));
			EXPECT_EQ(soldier->getInventory().size(), 2u);
		}
		// The closing state takes what time units are left.
		for (int n = 0; n < 10 && game->isBusy(); ++n)
			game->stepFrontState();
		EXPECT_FALSE(game->isBusy());
		EXPECT_EQ(soldier->getTU(), 0);
		EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_STANDING);
	}
	// Without this the test would pass even if no seed had led to one of the two outcomes.
	EXPECT_TRUE(fled && froze);
}

TEST_F(PanicTest, ABerserkUnitTurnsAboutThenEmptiesItsWeaponAtTheLastPointItFaced)
{
	// A grenade in hand holds no ammunition, so the hand-weapon choice never picks it: only a
	// firearm fires.
	for (bool seesTwo : {true, false})
	{
		SCOPED_TRACE(seesTwo);
		Battlefield &b = open({{"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}, {"SOLDIER", Position(1, 1, 0)},
			{"SOLDIER", Position(10, 2, 0)}});
		start(b);
		b.setSide(Battlefield::SIDE_HOSTILE);
		CombatUnit *alien = at(Position(6, 6, 0));
		if (seesTwo)
			alien->getVisibleUnits() = {at(Position(1, 1, 0)), at(Position(10, 2, 0))};
		CombatItem *carbine = fixture->addItem("STR_CARBINE", alien, "STR_RIGHT_HAND");
		fixture->loadItem(carbine, "STR_CARBINE_MAG");
		alien->setStatus(CombatUnit::STATUS_BERSERK);
		const int fullTU = alien->getStats().tu;
		alien->setTU(fullTU);
		const int cost = alien->getActionTUs(UnitAction::SNAP_SHOT, carbine);
		// The cost divides the time units below, so it must not be 0.
		ASSERT_GT(cost, 0);
		// Whole shots only, and ten at most. With 60 time units and a cost of 25, 60 / 25 gives 2
		// shots.
		const size_t shots = size_t(std::min(10, fullTU / cost));

		ASSERT_TRUE(game->handlePanickingUnit(alien));
		// Six turns with two enemies in sight, four with none, then the shots and the closing
		// state.
		std::vector<std::string> expected(seesTwo ? 6 : 4, "turn");
		expected.insert(expected.end(), shots, "shot");
		expected.push_back("panic");
		EXPECT_EQ(queued(), expected);
		// Its time units are given back for the turn the panic state then takes.
		EXPECT_EQ(alien->getTU(), fullTU);
		const std::vector<BattleState *> states(game->getStates().begin(), game->getStates().end());
		// The closing state is last and the shots lie just before it. With 6 turns and 3 shots the
		// list has 10 entries: the last shot is at 10 - 2 = 8 and the last turn at 8 - 3 = 5.
		const UnitAction lastTurn = states[expected.size() - 2 - shots]->getAction();
		const UnitAction shot = states[expected.size() - 2]->getAction();
		// The last turn faces the second enemy in the list. With none in sight the test can't
		// foretell the point, so it only compares turn and shot below.
		if (seesTwo)
		{
			EXPECT_EQ(lastTurn.target, Position(10, 2, 0));
		}
		EXPECT_EQ(shot.target, lastTurn.target);
		EXPECT_EQ(shot.weapon, carbine);
		EXPECT_EQ(shot.type, UnitAction::SNAP_SHOT);
	}
}

TEST_F(PanicTest, AnAlienThePlayerDoesNotSeePanicsWithoutAPopUpWhenAsked)
{
	for (bool quiet : {false, true})
	{
		SCOPED_TRACE(quiet);
		Options::noAlienPanicMessages = quiet;
		Battlefield &b = open({{"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}, {"SOLDIER", Position(1, 1, 0)}});
		start(b);
		CombatUnit *alien = at(Position(6, 6, 0));
		alien->setVisible(false);
		alien->setStatus(CombatUnit::STATUS_PANICKING);
		ASSERT_TRUE(game->handlePanickingUnit(alien));
		// The option silences both the message and the camera; the panic itself is still queued.
		EXPECT_EQ(screen.callsTo("showInfobox").size(), quiet ? 0u : 1u);
		EXPECT_EQ(screen.callsTo("centerOnPosition").size(), quiet ? 0u : 1u);
		EXPECT_EQ(queued().back(), "panic");
		// A unit that is neither panicking nor berserk is turned down.
		EXPECT_FALSE(game->handlePanickingUnit(at(Position(1, 1, 0))));
	}
}

TEST_F(PanicTest, TheClosingStateLeavesAFallenUnitDownAndTakesEveryonesTimeUnits)
{
	for (int status : {int(CombatUnit::STATUS_DEAD), int(CombatUnit::STATUS_UNCONSCIOUS), int(CombatUnit::STATUS_PANICKING)})
	{
		SCOPED_TRACE(status);
		Battlefield &b = open({{"SOLDIER", Position(6, 6, 0)}, {"STR_PALID_SOLDIER", Position(1, 1, 0), HOSTILE}});
		start(b);
		CombatUnit *soldier = at(Position(6, 6, 0));
		soldier->setStatus(status);
		game->queueBack(new UnitPanicBState(game.get(), soldier));
		// A closing state without a unit must also finish in one step, hence the two steps for two
		// states.
		game->queueBack(new UnitPanicBState(game.get(), nullptr));
		game->stepFrontState();
		game->stepFrontState();
		EXPECT_FALSE(game->isBusy());
		EXPECT_EQ(soldier->getTU(), 0);
		// Only the panicking unit is stood up again; a dead or unconscious one keeps its status.
		EXPECT_EQ(soldier->getStatus(), status == CombatUnit::STATUS_PANICKING ? int(CombatUnit::STATUS_STANDING) : status);
	}
}

TEST_F(PanicTest, ADroppedItemLiesOnTheGroundAndLeavesItsOwnerAsAsked)
{
	Battlefield &b = open({{"SOLDIER", Position(6, 6, 0)}, {"STR_PALID_SOLDIER", Position(1, 1, 0), HOSTILE}});
	start(b);
	CombatUnit *soldier = at(Position(6, 6, 0));
	CombatItem *carbine = fixture->addItem("STR_CARBINE", soldier, "STR_RIGHT_HAND");
	CombatItem *grenade = fixture->addItem("STR_FRAG_GRENADE", soldier, "STR_BELT");
	CombatItem *fixed = fixture->addItem("GNASHER_WEAPON", soldier, "STR_LEFT_HAND");
	const Position cell(6, 6, 0);

	// Off the map and a fixed weapon: nothing.
	game->dropItem(Position(20, 6, 0), carbine, false, true);
	game->dropItem(cell, fixed, false, true);
	// x = 20 lies beyond the 12 columns, and the fixed weapon stays in hand, so all three items
	// are still carried.
	EXPECT_EQ(soldier->getInventory().size(), 3u);
	EXPECT_TRUE(b.tileAt(cell)->getItems().empty());

	// Kept: the caller empties the inventory; a grenade keeps its owner.
	game->dropItem(cell, grenade, false, false);
	EXPECT_EQ(grenade->getOwner(), soldier);
	EXPECT_EQ(grenade->getTile(), b.tileAt(cell));
	// The player's side is in play here; the same flag comes out true for the carbine once the
	// side has changed.
	EXPECT_FALSE(grenade->isDroppedOnAlienTurn());
	b.setSide(Battlefield::SIDE_HOSTILE);
	game->dropItem(cell, carbine, false, true);
	EXPECT_EQ(carbine->getOwner(), nullptr);
	EXPECT_EQ(carbine->getPreviousOwner(), soldier);
	EXPECT_TRUE(carbine->isDroppedOnAlienTurn());
	// The grenade is still listed although it lies on the tile, since its drop asked for no
	// removal. A caller that passes false has to clear the inventory itself.
	EXPECT_EQ(soldier->getInventory(), (std::vector<CombatItem *>{grenade, fixed}));
	EXPECT_EQ(b.tileAt(cell)->getItems(), (std::vector<CombatItem *>{grenade, carbine}));
	EXPECT_EQ(carbine->getSlot(), fixture->ground());

	// A body joins the battle and takes its unit along.
	CombatUnit *alien = at(Position(1, 1, 0));
	auto *body = new CombatItem(fixture->rules().getItem("STR_PALID_CORPSE"), b.getItemIdCounter());
	body->setUnit(alien);
	// Counted after the body is made, so the extra item can only come from the drop.
	const size_t items = b.getItems().size();
	game->dropItem(Position(3, 4, 0), body, true, false);
	EXPECT_EQ(b.getItems().size(), items + 1);
	EXPECT_EQ(b.getItems().back(), body);
	// The alien moves from (1,1,0) with its body, through the link made by setUnit().
	EXPECT_EQ(alien->getPosition(), Position(3, 4, 0));
	// The hostile side is still in play, yet the body is not marked as the carbine was.
	EXPECT_FALSE(body->isDroppedOnAlienTurn());
}
