#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleAlienMission;
class RuleRegion;
class RuleUfo;
class RuleUfoTrajectory;
class Ruleset;
class Campaign;
class GlobeQueries;
class AlienBase;
class Ufo;
struct MissionWave;

/// One alien operation in progress in a region: it sends UFOs wave by wave and turns
/// some of their landings into terror sites, base assaults and alien bases.
class AlienMission
{
public:
	/// The most alien bases the campaign holds.
	static constexpr size_t MAX_ALIEN_BASES = 8;

	/// A mission of that kind (none when a save names a kind the rules lack), with no
	/// region, race or alien base and every count 0.
	explicit AlienMission(const RuleAlienMission *rule);
	~AlienMission();
	AlienMission(const AlienMission &) = delete;
	AlienMission &operator=(const AlienMission &) = delete;

	/// A new mission of that kind in the region, appended to the campaign's missions with the
	/// next mission id, every count 0 and the first UFO due in countdown minutes. None, with a
	/// warning, for a kind without waves.
	static AlienMission *start(Campaign &campaign, const Ruleset &rules, const RuleAlienMission &rule,
		const std::string &region, const std::string &race, uint32_t countdown);

	/// Throws Exception when the alien base it names is not in the campaign.
	void load(const SaveNode &node, Campaign *campaign);
	void save(YAML::Emitter &out) const;

	/// Stores the region's mission region instead when its rule names one.
	void setRegion(const Ruleset *rules, const std::string &region);
	/// The last wave is out and its last UFO gone; infiltrations never end.
	bool isOver() const;
	/// The 30-minute step: counts down and sends the next UFO.
	void think(Campaign &campaign, const Ruleset &rules, const GlobeQueries &globe);
	/// The UFO stands on its destination: next leg, landing, terror site or base assault.
	void ufoReachedWaypoint(Ufo &ufo, Campaign &campaign, const Ruleset &rules);
	/// The UFO's time on the ground is up (or its wreck is cleared).
	void ufoLifting(Ufo &ufo, Campaign &campaign);

	/// The speed a UFO of that kind flies at when it sets out from that trajectory point.
	static int getTrajectorySpeed(const RuleUfoTrajectory &trajectory, size_t point, const RuleUfo &ufo);

	const RuleAlienMission *getRules() const { return _rule; }
	const std::string &getRegion() const { return _region; }
	const std::string &getRace() const { return _race; }
	void setRace(const std::string &race) { _race = race; }
	uint32_t getNextWave() const { return _nextWave; }
	uint32_t getNextUfoCounter() const { return _nextUfoCounter; }
	/// Minutes of game time until the next UFO.
	uint32_t getSpawnCountdown() const { return _spawnCountdown; }
	void setSpawnCountdown(uint32_t minutes) { _spawnCountdown = minutes; }
	uint32_t getLiveUfos() const { return _liveUfos; }
	/// Called by a UFO of this mission that goes away.
	void decreaseLiveUfos();
	int getId() const { return _uniqueID; }
	void setId(int id) { _uniqueID = id; }
	AlienBase *getAlienBase() const { return _alienBase; }
	void setAlienBase(AlienBase *base) { _alienBase = base; }
	/// A countdown from a wave's timer: (generate(0, t / 30) + t / 60) x 30 minutes.
	static uint32_t waveCountdown(uint32_t timer);

private:
	const RuleAlienMission *_rule;
	std::string _region, _race;
	uint32_t _nextWave, _nextUfoCounter, _spawnCountdown, _liveUfos;
	int _uniqueID;
	AlienBase *_alienBase;

	std::string type() const;
	size_t waveCount() const;
	/// The UFO of one spawn, or none.
	Ufo *spawnUfo(Campaign &campaign, const Ruleset &rules, const GlobeQueries &globe, const MissionWave &wave);
	/// Gives the new UFO this mission, its trajectory, altitude, speed, place and destination.
	void launch(Ufo &ufo, const RuleUfoTrajectory &trajectory, const std::pair<double, double> &start,
		const std::pair<double, double> &destination);
	void buildAlienBase(Campaign &campaign, const Ruleset &rules, const GlobeQueries &globe);
	/// Adds the mission's points to the region and the country at that point.
	void addScore(Campaign &campaign, double lon, double lat) const;
	/// A point of the zone over land and inside the region; the last try after 100 misses.
	std::pair<double, double> getLandPoint(const GlobeQueries &globe, const RuleRegion &region, int zone) const;
};

}
