#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include "Target.h"

namespace Orvane
{

class MotionTable;

/// A target that travels: it heads for a destination along the great circle, one step
/// per 5 seconds of game time. The sines and cosines of its own position and of its
/// destination's are kept from step to step, so that a step needs no trigonometry of its own.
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
	/// The speed vector, radians per step; a mover in a table keeps it in its row.
	double getSpeedLon() const { return _mirrorBlock == nullptr ? _speedLon : speedInRow(true); }
	double getSpeedLat() const { return _mirrorBlock == nullptr ? _speedLat : speedInRow(false); }
	double getSpeedRadian() const { return _speedRadian; }
	/// True when a destination exists and lies within 2^-52 in both angles.
	bool isAtDestination() const
	{
		return _destination != nullptr && std::fabs(_destination->getLongitude() - _lon) <= POSITION_EPSILON &&
			   std::fabs(_destination->getLatitude() - _lat) <= POSITION_EPSILON;
	}
	/// One 5-second step toward the destination; the last one lands exactly on it. The
	/// speed vector is renewed first, at the place the step starts from.
	void moveStep()
	{
		// A craft in its hangar takes this step too, every five seconds.
		if (renewSpeed())
			stepAlone();
	}
	/// Called by a destination that is going away: drops it without touching its list.
	void forgetDestination(const Target *destination);

protected:
	/// Target's keys, then `dest` when there is one and the speed fields.
	void saveKeys(YAML::Emitter &out) const;

private:
	friend class MotionTable;
	/// The sines and cosines of a point, valid while the point stays where they were taken.
	struct Trig
	{
		double lon, lat;
		double sinLon, cosLon, sinLat, cosLat;
	};
	void leaveTable()
	{
		if (_mirrorBlock != nullptr)
			leaveTableNow();
	}
	void leaveTableNow();

	/// How many steps carried values serve before they are taken afresh.
	static constexpr int CarryLimit = 64;

	/// Makes the kept values match the current positions.
	void updateHere()
	{
		if (_here.lon != _lon || _here.lat != _lat)
			takeHere();
	}
	void updateThere()
	{
		if (_there.lon != _destination->getLongitude() || _there.lat != _destination->getLatitude())
			takeThere();
	}
	void takeHere();
	void takeThere();
	/// The speed vector from the kept values; a destination is set and the values match.
	void speedTowardDestination();
	/// The remaining great-circle angle is longer than one step.
	bool fartherThanOneStep();
	/// The speed vector is being renewed, out of the table; with no destination it is
	/// nothing. True when there is a destination to work it out toward.
	bool renewSpeed()
	{
		_speedWorkedOut = true;
		leaveTable();
		if (_destination != nullptr)
			return true;
		_speedLon = 0.0;
		_speedLat = 0.0;
		return false;
	}
	/// The step as moveStep works it out, one mover alone; a destination is set.
	void stepAlone();
	/// The destination's values as takeThere would take them now, without keeping them
	/// (with the table, which keeps a travelling destination's own).
	inline Trig thereNow() const;
	/// A part of the speed vector, from the row that holds it.
	double speedInRow(bool lon) const;
	/// The sines and cosines of the point, taken afresh.
	static Trig trigOf(double lon, double lat);

	// The fields a step taken from the clock's table reads and writes come first, the small
	// ones in the place's tail. What the mover's own step and the setters alone read follows.
	uint8_t _mirrorLane = 0;

protected:
	/// The speed vector has been worked out at least once (or loaded and then worked out).
	/// A craft in its hangar reads and writes nothing of its step past its destination.
	bool _speedWorkedOut = false;

private:
	/// Steps taken on sines and cosines carried forward since they were last taken afresh.
	uint8_t _carried = 0;

protected:
	Target *_destination;

private:
	/// The block of the table whose row holds this mover's kept values and speed vector
	/// (none: no row), the row's lane in it and the table; any change of them but the
	/// table's own gives the row up, and the mover takes them back. The table and the readers
	/// of those values alone read them, so that a step taken from the table goes straight to
	/// its row.
	void *_mirrorBlock = nullptr;
	const MotionTable *_mirrorTable = nullptr;
	/// Changed only where the mover leaves its row, so that a row's step length stays its own.
	double _speedRadian;
	/// The speed vector and the kept values of its own place, while the mover holds no row.
	double _speedLon, _speedLat;
	Trig _here;

protected:
	int _speed;

private:
	Trig _there;
	/// The destination when it travels too: its own sines and cosines serve.
	MovingTarget *_destinationMover = nullptr;
	/// The cosine of the step length, for the step length it was taken for.
	double _cosStepOf, _cosStep;
	/// The sine and cosine of the latitude the last speed vector leads to, and the cosine of
	/// the longitude between here and the destination it was worked out from: each step works
	/// them out before it reads them, and a step taken from a table leaves them as they were.
	double _nextSinLat = 0.0, _nextCosLat = 1.0, _cosDelta = 1.0;
};

}
