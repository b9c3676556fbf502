/*
 * Builds a battle by writing it to a save and loading it back, then opens the inventory screen on
 * it for the tests that derive from the fixture. SetUp leaves the battle and three of its player
 * units in fields; a test passes one of them to open, then calls the state's handlers directly or
 * moves the pointer with hover. Nothing here runs an event loop, so a step happens when a test
 * asks for it.
 */
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Screens/Inventory.h"
#include "Battlescape/Screens/InventoryState.h"
#include "Battlescape/Screens/WarningMessage.h"
#include "Campaign/Campaign.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "fixtures/BattleFixture.h"


namespace Orvane
{
namespace Testing
{

/// The standard battle of the fixture (a wounded soldier, a soldier with a full kit, a rover
/// and aliens) as the game's own, on the sample data.
struct InventoryStateTest : FrontEndTest
{
	Battlefield *battle = nullptr;
	CombatUnit *wounded = nullptr, *kitted = nullptr, *rover = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = sampleFolder();
		Options::audioMuted = true;
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		{
			Fixtures::BattleFixture fixture(sampleFolder());
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		// Emptied first so that the table holds the sample file's shapes and nothing left from
		// before.
		shapes.clear();
		MapDataSet::loadLOFTEMPS(sampleFolder() + "GEODATA/LOFTEMPS.DAT", shapes);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", rules);
		battle = campaign->getBattle();
		ASSERT_NE(battle, nullptr);
		battle->loadMapResources(*rules, game->getResourcePack());
		for (CombatUnit *u : battle->getUnits())
		{
			if (u->getFaction() != CombatUnit::FACTION_PLAYER)
				continue;
			// The size picks the rover; of the others the first goes to wounded and a later one to
			// kitted, so a third soldier would replace kitted. As kitted is filled only once
			// wounded is set, the check on kitted below covers both.
			CombatUnit *&slot = u->getSize() == 2 ? rover : wounded == nullptr ? wounded : kitted;
			slot = u;
		}
		ASSERT_NE(kitted, nullptr);
		ASSERT_NE(rover, nullptr);
	}

	InventoryState *open(bool costs, CombatUnit *selected)
	{
		// The selection must come before the state, which finds its unit through the battle.
		battle->setSelectedUnit(selected);
		auto *state = new InventoryState(costs, nullptr);
		game->pushState(state);
		state->init();
		return state;
	}
	std::wstring tr(const std::string &key) const { return game->getLanguage()->lookup(key); }
	/// Moves the pointer over the widget at (x, y) of the 320 x 200 layout.
	static void hover(InventoryState *state, int x, int y)
	{
		SDL_Event motion{};
		motion.type = SDL_MOUSEMOTION;
		InputEvent event(&motion, 1.0, 1.0, 0, 0);
		Inventory *inv = state->getInventory();
		event.setMouseAction(x + inv->getX(), y + inv->getY(), 0, 0);
		event.setSender(inv);
		inv->onMouseOver(&event, state);
	}
	/// Pixels of the text in the colour group of first.
	static int pixelsInGroup(Surface *surface, int first)
	{
		// Palette indexes fall into groups of sixteen: a first of 32 counts 32 to 47, as 40 / 16
		// is 2.
		int count = 0;
		for (int y = 0; y < surface->getHeight(); ++y)
			for (int x = 0; x < surface->getWidth(); ++x)
				count += surface->getPixel(x, y) / 16 == first / 16;
		return count;
	}
	CombatItem *inHand(CombatUnit *u, const std::string &slot) const { return u->getItem(slot); }
};

}
}
