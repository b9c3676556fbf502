#pragma once
#include "Target.h"

namespace Orvane
{

/// A target that travels: it heads for a destination along the great circle, one step
/// per 5 seconds of game time.
class MovingTarget : public Target
{
public:
	MovingTarget();
	/// Leaves the destination's followers.
	~MovingTarget() override;
	/// Renews the speed vector toward the destination.
	virtual void calculateSpeed();
	/// Leaves the old destination's followers and joins the new one's (none: no destination).
	virtual void setDestination(Target *destination);

	/// Target::load, then the speed fields; each owner resolves its own `dest`.
	void load(const SaveNode &node);

	Target *getDestination() const { return _destination; }
	/// Knots; also sets the distance per step and renews the speed vector.
	void setSpeed(int speed);
	int getSpeed() const { return _speed; }
	double getSpeedLon() const { return _speedLon; }
	double getSpeedLat() const { return _speedLat; }
	double getSpeedRadian() const { return _speedRadian; }
	/// True when a destination exists and lies within 2^-52 in both angles.
	bool isAtDestination() const;
	/// One 5-second step toward the destination; the last one lands exactly on it.
	void moveStep();

	/// Called by a destination that is going away: drops it without touching its list.
	void forgetDestination(const Target *destination);

protected:
	/// Target's keys, then `dest` when there is one and the speed fields.
	void saveKeys(YAML::Emitter &out) const;

	Target *_destination;
	double _speedLon, _speedLat, _speedRadian;
	int _speed;
};

}
