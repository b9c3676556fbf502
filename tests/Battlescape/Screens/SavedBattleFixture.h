#pragma once
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Campaign/Campaign.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"

namespace Orvane
{
namespace Testing
{

/// The battle fixture's standard battle, saved to the user folder and loaded as the game's
/// campaign, on the sample data (or on a copy of it) in English.
struct SavedBattleTest : FrontEndTest
{
	Battlefield *battle = nullptr;

	/// The folder's rules, pictures and the English language; the battle then.
	void load(const std::string &folder)
	{
		Options::dataFolder = folder;
		Options::audioMuted = true;
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		loadBattle(folder);
	}
	/// A fresh campaign with the battle, under the rules already loaded (the battles of
	/// earlier campaigns, deleted only with the game, still use them).
	void loadBattle(const std::string &folder)
	{
		Ruleset *rules = game->getRuleset();
		{
			Fixtures::BattleFixture fixture(folder);
			fixture.standard();
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		shapes.clear();
		MapDataSet::loadLOFTEMPS(folder + "GEODATA/LOFTEMPS.DAT", shapes);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", rules);
		battle = campaign->getBattle();
		ASSERT_NE(battle, nullptr);
		battle->loadMapResources(*rules, game->getResourcePack());
	}
	template <typename T> T *topAs() const
	{
		return game->getStates().empty() ? nullptr : dynamic_cast<T *>(game->getStates().back());
	}
	/// The player's units of the battle, in its order.
	std::vector<CombatUnit *> squad() const
	{
		std::vector<CombatUnit *> units;
		for (CombatUnit *unit : battle->getUnits())
			if (unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER)
				units.push_back(unit);
		return units;
	}
};

}
}
