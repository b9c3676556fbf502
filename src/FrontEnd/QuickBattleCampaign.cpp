/*
 * Builds a one-base campaign for quick battles and turns the chosen mission into a generated
 * battle. load reads the saved set-up and picks makeFromBase or makeFresh, and changeCraft swaps
 * the craft's type. prepareLaunch creates the mission's target, hands it to the campaign and notes
 * it in a Launch, from which launchBattle generates the map and opens the briefing; on failure
 * abandonLaunch undoes the marks and provides a screen to return to. The craft pointer and Launch
 * refer to objects in the campaign, so the campaign must outlive their use.
 */
#include "QuickBattleCampaign.h"
#include "ErrorMessageState.h"
#include "MainMenuState.h"
#include "QuickBattleSetup.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapGen/BriefingState.h"
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleResearch.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include <algorithm>
#include <cmath>

namespace Orvane
{

namespace
{

/// The battle type of items that never reach a battle or the stores here.
const int UNUSED_BATTLE_TYPE = 11;
/// The world map's warnings' text colour.
const Uint8 WORLD_MAP_ERROR_COLOR = 241;

void emptyStock(ItemStock &stock)
{
	stock.load(YAML::Node(YAML::NodeType::Map));
}

Base *makeBase(const Ruleset &rules, Campaign &campaign, const YAML::Node &node, bool fresh)
{
	// The unique_ptr frees the base if loading or push_back throws; after that the campaign's list
	// holds it, and the returned pointer is for use alone.
	auto base = std::make_unique<Base>(&rules);
	base->load(node, &campaign, fresh, fresh);
	campaign.getBases()->push_back(base.get());
	return base.release();
}

}

void QuickBattleCampaign::train(Soldier &soldier)
{
	// Gains pile up over the tries: each one that is not skipped promotes and adds 0 to 5 to a
	// stat, or up to 20 to psi skill.
	for (int i = 0; i < TRIES; ++i)
	{
		if (RNG::percent(NOTHING_CHANCE))
			continue;
		soldier.promoteRank();
		UnitStats stats = soldier.getCurrentStats();
		// The order of the draws is part of the game.
		stats.tu += RNG::generate(0, 5);
		stats.stamina += RNG::generate(0, 5);
		stats.health += RNG::generate(0, 5);
		stats.bravery += RNG::generate(0, 5);
		stats.reactions += RNG::generate(0, 5);
		stats.firing += RNG::generate(0, 5);
		stats.throwing += RNG::generate(0, 5);
		stats.strength += RNG::generate(0, 5);
		stats.psiStrength += RNG::generate(0, 5);
		stats.melee += RNG::generate(0, 5);
		stats.psiSkill += RNG::generate(0, 20);
		soldier.setCurrentStats(stats);
	}
	UnitStats stats = soldier.getCurrentStats();
	// Rounds bravery up to a multiple of 10, once, after all gains: 43 becomes 50 and 40 stays.
	// Dividing by 10.0 matters, as whole-number division would already have cut 43 to 4.
	stats.bravery = static_cast<int>(std::ceil(stats.bravery / 10.0)) * 10;
	soldier.setCurrentStats(stats);
}

void QuickBattleCampaign::fillStores(const Ruleset &rules, Campaign &campaign, Craft *craft)
{
	// Needs a campaign that already has its base, as front() on an empty list is undefined.
	Base *base = campaign.getBases()->front();
	for (const std::string &name : rules.getItemsList())
	{
		const RuleItem *item = rules.getItem(name);
		if (item == nullptr || item->getBattleType() == UNUSED_BATTLE_TYPE || !item->isRecoverable())
			continue;
		base->getItems()->addItem(name);
		// The craft takes a narrower choice than the base: no fixed items, none of battle type 0
		// and none with a big sprite of -1 or less.
		if (craft != nullptr && item->getBattleType() != 0 && !item->isFixed() && item->getBigSprite() > -1)
			craft->getItems()->addItem(name);
	}
}

void QuickBattleCampaign::finishResearch(const Ruleset &rules, Campaign &campaign)
{
	for (const std::string &name : rules.getResearchList())
	{
		if (const RuleResearch *research = rules.getResearch(name))
			campaign.recordResearchDone(research, nullptr);
	}
}

std::unique_ptr<Campaign> QuickBattleCampaign::makeFresh(const Ruleset &rules, const RuleCraft *craftRule, Craft *&craft)
{
	craft = nullptr;
	auto campaign = std::make_unique<Campaign>();
	Base *base = makeBase(rules, *campaign, rules.getStartingBase(), true);

	// The lists hold plain pointers, so the starting base's soldiers and craft are deleted before
	// the lists are cleared; clearing alone would leak them.
	for (Soldier *soldier : *base->getSoldiers())
		delete soldier;
	base->getSoldiers()->clear();
	for (Craft *old : *base->getCrafts())
		delete old;
	base->getCrafts()->clear();
	emptyStock(*base->getItems());

	if (craftRule != nullptr)
	{
		craft = new Craft(craftRule, base, 1);
		base->getCrafts()->push_back(craft);
	}

	for (int i = 0; i < SOLDIERS; ++i)
	{
		std::unique_ptr<Soldier> soldier(rules.genSoldier(campaign.get()));
		train(*soldier);
		// With room for 14, soldiers 0 to 13 board and the others stay at the base. Testing craft
		// first also keeps a null craftRule from being read.
		if (craft != nullptr && i < craftRule->getSoldiers())
			soldier->setCraft(craft);
		base->getSoldiers()->push_back(soldier.release());
	}

	// Comes after the craft is made, so that one of each fitting item goes aboard too.
	fillStores(rules, *campaign, craft);
	finishResearch(rules, *campaign);
	return campaign;
}

std::unique_ptr<Campaign> QuickBattleCampaign::makeFromBase(const Ruleset &rules, const YAML::Node &node,
	const RuleCraft *craftRule, Craft *&craft)
{
	craft = nullptr;
	auto campaign = std::make_unique<Campaign>();
	Base *base = makeBase(rules, *campaign, node, false);
	finishResearch(rules, *campaign);
	// The saved stock is replaced by one of each item that fillStores accepts. Passing no craft
	// leaves the load of a saved craft out of this.
	emptyStock(*base->getItems());
	fillStores(rules, *campaign, nullptr);

	// A saved craft wins over craftRule, which counts just for a base without any; the first craft
	// in the list is the one used.
	if (base->getCrafts()->empty())
	{
		if (craftRule != nullptr)
		{
			craft = new Craft(craftRule, base, campaign->takeNextId(craftRule->getType()));
			base->getCrafts()->push_back(craft);
		}
	}
	else
	{
		craft = base->getCrafts()->front();
		// Items a removed mod brought along go.
		ItemStock *items = craft->getItems();
		// A copy, because removeItem changes the stock while the loop runs.
		const std::map<std::string, int> contents = items->getContents();
		for (const auto &entry : contents)
			if (rules.getItem(entry.first) == nullptr)
				items->removeItem(entry.first, entry.second);
	}
	return campaign;
}

std::unique_ptr<Campaign> QuickBattleCampaign::load(const std::string &name, QuickBattleSetup &setup,
	const Ruleset &rules, Craft *&craft)
{
	craft = nullptr;
	const std::string path = QuickBattleSetup::getPath(name);
	if (!PlatformFiles::fileExists(path))
	{
		// The controls must match the first mission from the start.
		setup.onMissionChange();
		return makeFresh(rules, setup.getCraftRule(), craft);
	}
	try
	{
		const YAML::Node document = YAML::LoadFile(path);
		// Must come before getCraftRule is asked, so that the craft is the one chosen in the file.
		setup.fromYaml(document);
		if (const YAML::Node base = document["base"])
			return makeFromBase(rules, base, setup.getCraftRule(), craft);
		return makeFresh(rules, setup.getCraftRule(), craft);
	}
	catch (const YAML::Exception &e)
	{
		Log(LOG_WARNING) << path << ": " << e.what();
	}
	catch (const Exception &e)
	{
		Log(LOG_WARNING) << path << ": " << e.what();
	}
	// Reached after a failed read. craft may already point into the campaign that was dropped, but
	// makeFresh sets it to null first.
	return makeFresh(rules, setup.getCraftRule(), craft);
}

void QuickBattleCampaign::changeCraft(Craft &craft, const RuleCraft *rule)
{
	if (rule == nullptr)
		return;
	craft.changeRules(rule);
	if (rule->getSoldiers() <= 0 || craft.getBase() == nullptr)
		return;
	std::vector<Soldier *> &soldiers = *craft.getBase()->getSoldiers();
	int crew = craft.getNumSoldiers();
	// Works from the end of the list, so the soldiers listed first keep their seats: with 14
	// aboard and room for 10, the last four aboard leave.
	for (auto i = soldiers.rbegin(); i != soldiers.rend() && crew > rule->getSoldiers(); ++i)
	{
		if ((*i)->getCraft() == &craft)
		{
			(*i)->setCraft(nullptr);
			--crew;
		}
	}
}

bool QuickBattleCampaign::prepareLaunch(const Ruleset &rules, Campaign &campaign, Craft *craft,
	const QuickBattleSetup &setup, Launch &launch)
{
	const std::string mission = setup.getMissionType();
	if (mission.empty())
		return false;
	const bool baseDefence = mission == "STR_BASE_DEFENSE";
	// Defending a base needs no craft; each other mission needs one with a soldier or vehicle
	// aboard. The branches below use craft unchecked on the strength of this.
	if (!baseDefence && (craft == nullptr || (craft->getNumSoldiers() == 0 && craft->getVehicles()->empty())))
		return false;
	const bool special = baseDefence || mission == "STR_TERROR_MISSION" || mission == "STR_ALIEN_BASE_ASSAULT" ||
		mission == "STR_MARS_CYDONIA_LANDING" || mission == "STR_MARS_THE_FINAL_ASSAULT";
	const RuleUfo *ufoRule = special ? nullptr : rules.getUfo(mission);
	if (!special && ufoRule == nullptr)
	{
		// A UFO battle needs its UFO; a mission of no known kind cannot be generated.
		Log(LOG_WARNING) << "No UFO for the quick battle mission " << mission;
		return false;
	}

	// Refusals all happen above, so a false result leaves launch and campaign as they were.
	launch = Launch();
	launch.missionType = mission;
	launch.worldTexture = setup.getTerrainTexture();
	if (mission == "STR_TERROR_MISSION")
	{
		// The target is held by a unique_ptr until the campaign's list has it; craft and launch
		// keep plain pointers to the same object. The alien base and the UFO follow the same
		// steps.
		auto site = std::make_unique<TerrorSite>();
		site->setId(1);
		site->setInBattlescape(true);
		craft->setDestination(site.get());
		launch.terrorSite = site.get();
		launch.craft = craft;
		campaign.getTerrorSites()->push_back(site.release());
	}
	else if (baseDefence)
	{
		Base *base = craft != nullptr ? craft->getBase() : campaign.getBases()->front();
		base->setInBattlescape(true);
		launch.base = base;
	}
	else if (mission == "STR_ALIEN_BASE_ASSAULT")
	{
		auto alienBase = std::make_unique<AlienBase>();
		alienBase->setId(1);
		alienBase->setInBattlescape(true);
		craft->setDestination(alienBase.get());
		launch.alienBase = alienBase.get();
		launch.craft = craft;
		campaign.getAlienBases()->push_back(alienBase.release());
	}
	else if (special)
	{
		// Left over here are the two Mars missions, for which no target is created.
		launch.craft = craft;
	}
	else
	{
		auto ufo = std::make_unique<Ufo>(ufoRule);
		ufo->setId(1);
		craft->setDestination(ufo.get());
		if (setup.getTerrainType() == "FOREST")
			ufo->setLatitude(-0.5);
		// Replaces the UFO's name by a coin toss between landed and crashed; the UFO type can
		// still be read from launch.ufo.
		launch.missionType = RNG::generate(0, 1) == 1 ? "STR_UFO_GROUND_ASSAULT" : "STR_UFO_CRASH_RECOVERY";
		launch.ufo = ufo.get();
		launch.craft = craft;
		campaign.getUfos()->push_back(ufo.release());
	}
	if (craft != nullptr)
		craft->setSpeed(0);
	campaign.setDifficulty(static_cast<int>(setup.getDifficulty()));
	launch.worldShade = std::clamp(setup.getDarkness(), 0, QuickBattleSetup::MAX_DARKNESS);
	launch.alienRace = setup.getAlienRaceName();
	launch.alienItemLevel = setup.getAlienTech();
	launch.depth = setup.getDepth();
	return true;
}


void QuickBattleCampaign::abandonLaunch(Game &game, const Launch &launch, const std::string &message)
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
	// Pushed first, so the error lands above the menu and takes its palette from it.
	game.pushState(menu);
	if (!message.empty())
		game.pushState(new ErrorMessageState(Language::utf8ToWide(message), menu->getPalette(), 138, "BACK01.SCR", 6));
}

void QuickBattleCampaign::launchBattle(Game &game, const Launch &launch)
{
	Campaign *campaign = game.getCampaign();
	if (campaign == nullptr || game.getRuleset() == nullptr)
	{
		abandonLaunch(game, launch, "");
		return;
	}
	auto *battle = new Battlefield();
	// Set before generating, as the generator works on the campaign; abandonLaunch takes it out
	// again on failure.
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
		abandonLaunch(game, launch, e.what());
		return;
	}
	// missionType says landed or crashed for a UFO, so the log names the UFO type instead.
	const std::string deployment = launch.ufo != nullptr ? launch.ufo->getRules()->getType() : launch.missionType;
	int soldiers = 0, vehicles = 0, aliens = 0, civilians = 0;
	for (const CombatUnit *unit : battle->getUnits())
	{
		// The conditional picks which counter to raise: a player unit without a soldier record
		// counts as a vehicle, and a unit neither player nor hostile as a civilian.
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
