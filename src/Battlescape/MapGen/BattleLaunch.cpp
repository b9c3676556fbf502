#include "BattleLaunch.h"
#include "BattleMapGenerator.h"
#include "BriefingState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "Rules/RuleUfo.h"

namespace Orvane
{

std::function<void(Game &, const BattleLaunch &)> BattleLaunch::start;

namespace
{

/// The world map's warnings' text colour.
const Uint8 WORLD_MAP_ERROR_COLOR = 241;

/// The battle goes and the launch's targets leave it; the main menu comes back, or from the
/// world map the craft turns home, with the message over it when there is one.
void abandon(Game &game, const BattleLaunch &launch, const std::string &message)
{
	if (Campaign *campaign = game.getCampaign())
		campaign->setBattle(nullptr);
	if (launch.craft != nullptr)
		launch.craft->setInBattlescape(false);
	if (launch.ufo != nullptr)
		launch.ufo->setInBattlescape(false);
	if (launch.base != nullptr)
		launch.base->setInBattlescape(false);
	if (launch.terrorSite != nullptr)
		launch.terrorSite->setInBattlescape(false);
	if (launch.alienBase != nullptr)
		launch.alienBase->setInBattlescape(false);
	if (launch.fromWorldMap && !game.getStates().empty())
	{
		// The world map is below: the crew flies home and the player reads what went wrong.
		if (launch.craft != nullptr)
			launch.craft->setDestination(launch.craft->getBase());
		if (!message.empty())
			game.pushState(new ErrorMessageState(Language::utf8ToWide(message), game.getStates().back()->getPalette(),
				WORLD_MAP_ERROR_COLOR, "BACK13.SCR", 6));
		return;
	}
	// The set-up and the menu below it are gone: the stack must not stay empty.
	MainMenuState *menu = new MainMenuState();
	game.pushState(menu);
	if (!message.empty())
		game.pushState(new ErrorMessageState(Language::utf8ToWide(message), menu->getPalette(), 138, "BACK01.SCR", 6));
}


}

void BattleLaunch::launch(Game &game, const BattleLaunch &launch)
{
	Campaign *campaign = game.getCampaign();
	if (campaign == nullptr || game.getRuleset() == nullptr)
	{
		abandon(game, launch, "");
		return;
	}
	auto *battle = new Battlefield();
	campaign->setBattle(battle);
	battle->setMissionType(launch.missionType);
	battle->setDepth(launch.depth);
	try
	{
		BattleMapGenerator generator(*game.getRuleset(), *campaign, game.getResourcePack());
		generator.setCraft(launch.craft);
		generator.setUfo(launch.ufo);
		generator.setTargetBase(launch.base);
		generator.setTargetSite(launch.terrorSite);
		generator.setTargetAlienBase(launch.alienBase);
		generator.setGlobeTexture(launch.worldTexture);
		generator.setGlobeShade(launch.worldShade);
		generator.setRaceName(launch.alienRace);
		generator.setItemLevel(launch.alienItemLevel);
		generator.generateBattle();
	}
	catch (const Exception &e)
	{
		Log(LOG_ERROR) << "The battle could not be generated: " << e.what();
		abandon(game, launch, e.what());
		return;
	}
	const std::string deployment = launch.ufo != nullptr ? launch.ufo->getRules()->getType() : launch.missionType;
	int soldiers = 0, vehicles = 0, aliens = 0, civilians = 0;
	for (const CombatUnit *unit : battle->getUnits())
	{
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
			++(unit->getSoldier() != nullptr ? soldiers : vehicles);
		else if (unit->getFaction() == CombatUnit::FACTION_HOSTILE)
			++aliens;
		else
			++civilians;
	}
	Log(LOG_INFO) << "Battle generated: " << deployment << " " << battle->getWidth() << "x" << battle->getLength() << "x"
				  << battle->getHeight() << ", " << soldiers << " soldiers, " << vehicles << " vehicles, " << aliens
				  << " aliens, " << civilians << " civilians, " << battle->getItems().size() << " items";
	game.pushState(new BriefingState(launch.craft, launch.base));
}

}
