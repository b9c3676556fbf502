#pragma once
#include "SaveScreensFixture.h"
#include <functional>
#include <string>
#include "Battlescape/BattleTestSupport.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "FrontEnd/OptionsBaseState.h"
#include "Resources/ResourcePack.h"
#include "Rules/MapDataSet.h"

namespace Orvane
{
namespace Testing
{

/// The save and load screens with the battle fixture's rules and terrain, and the battle
/// screen opened as the program opens it.
struct BattleScreenTest : SaveScreensTest
{
	void SetUp() override
	{
		SaveScreensTest::SetUp();
		Options::dataFolder = battleDataFolder();
		game->buildRuleset();
		game->switchLanguage("en-US");
		OptionsBaseState::openers.battlescape = []() -> State * { return BattlescapeState::open(); };
		Options::baseXBattlescape = 320;
		Options::baseYBattlescape = 200;
		useVoxelShapes();
	}

	/// The shapes every unit's armour names; the fixture that writes a save takes them along.
	void useVoxelShapes()
	{
		game->getResourcePack()->getVoxelData().clear();
		MapDataSet::loadLOFTEMPS(battleDataFolder() + "GEODATA/LOFTEMPS.DAT", game->getResourcePack()->getVoxelData());
	}
	/// The fixture's standard battle, changed first, as a save of the user folder.
	void writeBattle(const std::string &file, const std::function<void(Fixtures::BattleFixture &)> &change = nullptr)
	{
		{
			Fixtures::BattleFixture fixture(battleDataFolder());
			fixture.standard();
			if (change)
				change(fixture);
			fixture.writeSave(user.path(), file);
		}
		useVoxelShapes();
	}
	Battlefield *battle() const { return game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr; }
};

}
}
