#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Campaign/MotionTable.h"
#include "Notices.h"

namespace Orvane
{

class AlienMission;
class Base;
class Campaign;
class Craft;
class InterceptionHost;
class LandMap;
class Language;
class NoticeSink;
class Region;
class ResearchJob;
class RuleResearch;
class RuleAlienMission;
class Ruleset;
class TerrorSite;
class Ufo;

/// The campaign's clock and the updates its steps run, with no window: the world map owns
/// one and a test or a headless run drives one alike. Time passes in steps of 5 seconds;
/// after each step the updates of every period it reached run, the longest first, and a
/// notice stops the remaining steps of the tick at once.
class GeoscapeUpdates
{
public:
	/// Steps of 5 seconds per clock tick for each of the six speeds, slowest first.
	static constexpr std::array<int, 6> STEPS_PER_TICK = {1, 12, 60, 360, 720, 17280};
	/// The trajectory of a UFO that flies to attack a base.
	static const char *const RETALIATION_ASSAULT_RUN;
	/// Great-circle angle within which a patrolling craft may find an alien base (1696 nautical miles).
	static constexpr double DISCOVERY_RADIUS = 0.4933464018970638;
	/// Great-circle angle within which a UFO may spot a base for retaliation (80 nautical miles).
	static constexpr double SPOTTING_RADIUS = 0.023271056693257727;

	GeoscapeUpdates(Campaign &campaign, const Ruleset &rules, const LandMap &land, const Language &language,
		NoticeSink &notices, InterceptionHost &interceptions);

	/// Up to steps steps, stopping before the next one once the clock is paused; afterwards the
	/// clock stays paused only while interception windows wait to open.
	void advanceClockTick(int steps);
	/// The first tick of a new campaign: its first missions, and the month's costs charged.
	void runFirstTick();

	void runMonthlyUpdate();
	void runDailyUpdate();
	void runHourlyUpdate();
	void runHalfHourUpdate();
	void runTenMinuteUpdate();
	/// UFOs and crafts move and arrive; wrecks and waypoints nobody follows are cleared.
	void runFiveSecondUpdate();

	/// One mission of the alien strategy; the first month's is the first mission kind, in the
	/// region of the first base.
	void createMonthlyAlienMissions(bool firstMonth);
	/// A terror mission in a region with cities that has none yet, if one is drawn in 40 tries.
	void createMonthlyTerrorMission();
	/// Each alien base orders a supply mission to its region at a chance of 6 in 100.
	void spawnAlienSupplyMissions();
	/// Points to the first region and the first country at the place.
	static void addAlienActivity(Campaign &campaign, double lon, double lat, int points);

	/// The first UFO of the list that spots the base for a retaliation, or none.
	static Ufo *findRetaliationSpotter(const std::vector<Ufo *> &ufos, const Base &base, int difficulty);
	/// Region name (empty for none) to the base spotted there: each base becomes a target.
	static void markRetaliationTargets(const std::map<std::string, Base *> &spotted);
	/// Wrecks lose half an hour; one with less left is gone.
	static void advanceCrashSites(std::vector<Ufo *> &ufos);
	/// Half an hour of a terror site; true when it expired and was deleted.
	bool advanceTerrorSite(TerrorSite *site);
	/// A UFO on the assault run reached a base that has no defences, or survived them: the
	/// UFO goes, and a base with nobody to defend it is lost, any other fights the battle.
	void resolveBaseAttack(Base &base, Ufo &ufo);
	/// Builds the battle of the mission type at the base, which is in battle already, against
	/// the race, and shows its briefing. While it is empty the world map says so and the base stands.
	static std::function<void(const std::string &missionType, Base &base, const std::string &race)> startBaseDefence;

	/// Queues the notice and pauses the clock.
	void queue(const Notice &notice);
	/// Drops the waiting notices and the interception windows that name the object, before
	/// it is deleted.
	void forget(const void *object);
	bool isClockPaused() const { return _clockPaused; }
	void setClockPaused(bool paused) { _clockPaused = paused; }

	/// Whether a craft at its UFO's position is close enough to fight: the great-circle angle
	/// between them, its cosine kept within [-1, 1], is below 1e-7.
	static bool closeEnoughToFight(const Craft &craft, const Ufo &ufo);

	Campaign &getCampaign() const { return _campaign; }
	const LandMap &getLandMap() const { return _land; }

private:
	Campaign &_campaign;
	const Ruleset &_rules;
	const LandMap &_land;
	const Language &_language;
	NoticeSink &_notices;
	InterceptionHost &_interceptions;
	bool _clockPaused = false;
	bool _warnedNoTerrorRule = false;
	bool _warnedNoAlienBaseRule = false;
	bool _warnedNoSupplyRule = false;
	/// Whether the world map zooms to a fight, as the five-second update last saw it.
	bool _zooming = false;
	/// The steps of the flying UFOs and of the crafts under way, from one step to the next.
	MotionTable _ufoSteps, _craftSteps;

	/// Works out together the steps of the flying UFOs, or of the crafts leaving their
	/// take-off behind, that the coming loop moves one by one.
	void prepareUfoSteps();
	void prepareCraftSteps();
	/// Step B; false when the update must end here.
	bool advanceUfos();
	/// Step C for the crafts of one base.
	void advanceCrafts(Base &base);
	/// A craft at its destination.
	void craftArrived(Craft &craft);
	/// A craft shot down: the score lost where it fell, its crew dead with it.
	void destroyCraft(Craft &craft);
	/// Steps D and E.
	void removeDestroyedUfos();
	void removeUnusedWaypoints();
	/// The landing question at the target's position.
	void confirmLanding(Craft &craft, double lon, double lat);
	/// A patrolling craft's chance at every alien base within reach.
	void discoverAlienBases(const Craft &craft);
	void spotRetaliationTargets();
	void refuelCrafts(Base &base);
	/// Alien activity where the UFO is, and whether the radars see it.
	void watchUfo(Ufo &ufo);
	/// A retaliation against the base's region unless one is under way there; true once the
	/// month's retaliation is settled (made, or impossible).
	bool retaliateAgainst(const Base &base);
	/// Month-end psionic training of the base; true when its labs train at the month's end.
	bool trainPsionics(Base &base);
	/// The hourly passes over the bases.
	void repairAndRearm(Base &base);
	/// True when a transfer of the base was delivered this hour.
	bool advanceTransfers(Base &base);
	void advanceProductions(Base &base);
	/// The daily steps of one base.
	void advanceConstruction(Base &base);
	void advanceResearch(Base &base);
	/// The finished project's results, its notices, and the same project elsewhere stopped;
	/// projects of the finished list that stop with it are taken off that list.
	void completeResearch(Base &base, ResearchJob *project, std::vector<ResearchJob *> &finished);
	/// The topic's firearm needs ammunition not yet researched.
	bool needsAmmunitionResearch(const RuleResearch &topic) const;
	void trainPsionicsDaily(Base &base);
	/// The alien bases' daily points.
	void addAlienBaseActivity();
	/// The mission rule of that kind, or none with a warning.
	const RuleAlienMission *missionRule(const std::string &type) const;
};

}
