#pragma once
#include <functional>
#include <memory>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Battlescape/MapGen/BattleLaunch.h"

namespace Orvane
{

class AlienBase;
class Base;
class Campaign;
class Craft;
class Game;
class TerrorSite;
class Ufo;
class QuickBattleSetup;
class RuleCraft;
class Ruleset;
class Soldier;

/// The throw-away campaign behind a quick battle: one base with a craft, a crew, one of
/// every recoverable item and every research finished, built fresh or from the base the
/// set-up file kept.
class QuickBattleCampaign
{
public:
	static constexpr int SOLDIERS = 30;
	/// Each new soldier's tries at a promotion with better stats.
	static constexpr int TRIES = 5;
	/// The chance of a try that changes nothing, in percent.
	static constexpr int NOTHING_CHANCE = 70;

	using Launch = BattleLaunch;
	/// Makes the campaign's battle of the launch's mission type and depth, gives the
	/// generator the launch's settings (setting the craft stops it and marks it in battle),
	/// generates the battle, logs what it holds and opens the briefing with the launch's
	/// craft and base. A generation that fails is logged, the battle deleted, the targets
	/// taken out of battle, and the main menu shown with the error over it (from the world
	/// map: the craft sent home and the error over the world map).
	static void launchBattle(Game &game, const Launch &launch);

	/// The starting base of the rules, emptied, with a new craft of craftRule (id 1; none
	/// without a rule) and thirty new soldiers, the first ones in the craft.
	static std::unique_ptr<Campaign> makeFresh(const Ruleset &rules, const RuleCraft *craftRule, Craft *&craft);
	/// The base as the set-up file kept it, its stores refilled; its first craft, or a new
	/// one of craftRule when it has none. Throws what Base::load throws for a bad node.
	static std::unique_ptr<Campaign> makeFromBase(const Ruleset &rules, const YAML::Node &base,
		const RuleCraft *craftRule, Craft *&craft);
	/// Reads the set-up file into the choices and builds the campaign from the base it kept,
	/// or a fresh one when it has none or does not exist. A file that does not read is
	/// logged as a warning and gives a fresh campaign with the choices made so far.
	static std::unique_ptr<Campaign> load(const std::string &name, QuickBattleSetup &setup, const Ruleset &rules,
		Craft *&craft);
	/// The craft takes the new kind (its weapons go); a crew beyond the new capacity leaves
	/// it, the last soldiers of the base first.
	static void changeCraft(Craft &craft, const RuleCraft *rule);
	/// Everything the launch needs before the generator runs: false, with nothing changed,
	/// when the craft has neither soldiers nor vehicles (a base defence needs no crew) or
	/// the mission names no UFO that the battle could be about. Otherwise the mission's
	/// target joins the campaign, the craft stops and the campaign takes the difficulty.
	static bool prepareLaunch(const Ruleset &rules, Campaign &campaign, Craft *craft, const QuickBattleSetup &setup,
		Launch &launch);
	/// Five tries: with 70 % nothing happens, otherwise a promotion and random gains of
	/// every stat; then the bravery is rounded up to a multiple of ten.
	static void train(Soldier &soldier);

private:
	/// One of every recoverable item that is not of the last battle type into the stores;
	/// with a craft, the weapons and equipment among them into the craft as well.
	static void fillStores(const Ruleset &rules, Campaign &campaign, Craft *craft);
	/// The battle goes and the launch's targets leave it; the main menu comes back, or from
	/// the world map the craft turns home, with the message over it when there is one.
	static void abandonLaunch(Game &game, const Launch &launch, const std::string &message);
	static void finishResearch(const Ruleset &rules, Campaign &campaign);
};

}
