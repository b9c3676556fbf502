#pragma once
#include <cstdint>
#include <string>
#include "MotionTable.h"
#include "MovingTarget.h"

namespace Orvane
{

class RuleUfo;
class RuleUfoTrajectory;
class AlienMission;
class Ruleset;
class Campaign;

/// An alien craft on the globe, flying its mission's trajectory from waypoint to waypoint.
class Ufo : public MovingTarget
{
public:
	enum Status
	{
		FLYING = 0,
		LANDED = 1,
		CRASHED = 2,
		DESTROYED = 3
	};
	/// The altitude word of a UFO on the ground.
	static const char *const GROUND;

	/// Flying north, high, undamaged, with no mission and no destination.
	explicit Ufo(const RuleUfo *rule);
	/// Sends chasing crafts home, leaves the mission's count and deletes a waypoint destination.
	~Ufo() override;

	/// Throws Exception when the mission it names is not in the campaign (unless the
	/// campaign is a throw-away one, months passed -1).
	void load(const SaveNode &node, const Ruleset *rules, Campaign *campaign);
	/// The moving part alone; the campaign writes a UFO with the flag below.
	/// Without the mission and trajectory keys for a throw-away campaign.
	void save(YAML::Emitter &out, bool newBattle) const;
	void saveId(YAML::Emitter &out) const override;
	std::wstring getName(const Language *language) const override;
	Ufo *asUfo() override { return this; }
	/// A waypoint left behind is deleted.
	void setDestination(Target *destination) override;

	/// The 5-second step; a flying UFO takes its step through the table when one is given.
	/// True when the UFO flew and is at its destination.
	bool advanceFiveSeconds(MotionTable *steps = nullptr)
	{
		switch (_status)
		{
		case FLYING:
			if (MotionTable::moveStep(steps, *this))
				return false;
			return stopAtDestination();
		case LANDED:
			// Stops at 0, so a ground time that is not a multiple of 5 still ends.
			_secondsRemaining = _secondsRemaining > 5 ? _secondsRemaining - 5 : 0;
			break;
		case CRASHED:
			// A wreck is always visible.
			_detected = true;
			break;
		default:
			break;
		}
		return false;
	}
	/// Detection modifier in percent, by size and altitude.
	int getVisibility() const;

	const RuleUfo *getRules() const { return _rule; }
	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	int getCrashId() const { return _crashId; }
	void setCrashId(int id) { _crashId = id; }
	int getLandId() const { return _landId; }
	void setLandId(int id) { _landId = id; }
	int getDamage() const { return _damage; }
	/// At least 0; half the rule's maximum brings it down, the maximum destroys it.
	void setDamage(int damage);
	/// The heading word of the speed vector: "STR_NORTH" until a speed is first worked out.
	std::string getDirection() const;
	std::string getAltitude() const { return _altitude; }
	/// "STR_GROUND" lands it (crashed when damaged past half); any other word makes it fly.
	void setAltitude(const std::string &altitude);
	int getStatus() const { return _status; }
	void setStatus(int status) { _status = status; }
	uint32_t getSecondsRemaining() const { return _secondsRemaining; }
	void setSecondsRemaining(uint32_t seconds) { _secondsRemaining = seconds; }
	bool isInBattlescape() const { return _inBattlescape; }
	void setInBattlescape(bool inBattlescape) { _inBattlescape = inBattlescape; }
	int getShotDownByCraftId() const { return _shotDownByCraftId; }
	void setShotDownByCraftId(int id) { _shotDownByCraftId = id; }
	AlienMission *getMission() const { return _mission; }
	/// Does not change the mission's count of live UFOs.
	void setMission(AlienMission *mission) { _mission = mission; }
	const RuleUfoTrajectory *getTrajectory() const { return _trajectory; }
	void setTrajectory(const RuleUfoTrajectory *trajectory) { _trajectory = trajectory; }
	uint32_t getTrajectoryPoint() const { return _trajectoryPoint; }
	void setTrajectoryPoint(uint32_t point) { _trajectoryPoint = point; }
	bool getDetected() const { return _detected; }
	void setDetected(bool detected) { _detected = detected; }
	bool getHyperDetected() const { return _hyperDetected; }
	void setHyperDetected(bool hyperDetected) { _hyperDetected = hyperDetected; }
	int getShootingAt() const { return _shootingAt; }
	void setShootingAt(int window) { _shootingAt = window; }
	int getHitFrame() const { return _hitFrame; }
	void setHitFrame(int frames) { _hitFrame = frames; }

private:
	/// Standing on its destination, it stays there; true then.
	bool stopAtDestination();

	// What the clock's five-second step reads comes first, in the cache line after the mover's.
	int _status;
	uint32_t _secondsRemaining;
	bool _detected, _hyperDetected;
	bool _inBattlescape;
	const RuleUfo *_rule;
	int _id, _crashId, _landId, _damage;
	std::string _altitude;
	int _shotDownByCraftId;
	AlienMission *_mission;
	const RuleUfoTrajectory *_trajectory;
	uint32_t _trajectoryPoint;
	int _shootingAt, _hitFrame;
};

}
