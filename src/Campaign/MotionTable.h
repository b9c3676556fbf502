#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include "MovingTarget.h"

namespace Orvane
{

/// The coming steps of the movers one update of the clock moves, kept in columns from step
/// to step, a row a mover: the step arithmetic of several movers side by side then loads its
/// values as it stored them the step before, instead of gathering them from each mover.
/// A mover joins when it takes a step of its own through the table, and keeps its row while
/// it takes every step the table works out for it; anything that changes its kept values
/// (a new destination or speed, its place or its destination's set, a step of its own
/// elsewhere, a load) or a step it did not take gives the row up; when a destination that
/// travels has stepped through a table since, the row's step gives way to the mover's own.
/// While it holds the row, its kept sines and cosines and its speed vector live there
/// alone, and it takes them back when it leaves. Each mover is still moved
/// on its own, when and in the order the update moves it, with the numbers its own moveStep
/// would reach.
class MotionTable
{
public:
	MotionTable() = default;
	/// The movers leave the table.
	~MotionTable();
	MotionTable(const MotionTable &) = delete;
	MotionTable &operator=(const MotionTable &) = delete;

	/// Works out the coming steps of the movers in the table; those that did not take the
	/// last step worked out for them leave it first.
	void workOut();
	/// The mover's moveStep: the step worked out when it still starts from the mover's
	/// place toward its destination's at its speed; otherwise a step of its own, after which
	/// it joins the table when its next step can be worked out there. True when the step
	/// was the one worked out, which never ends at the destination.
	bool moveStep(MovingTarget &mover)
	{
		if (holds(mover))
		{
			if (takeWorkedOut(mover))
				return true;
			moveAlone(mover);
		}
		else if (mover._destination == nullptr)
		{
			// Standing still, as most crafts in their hangars do: nothing to join the table for.
			mover.moveStep();
		}
		else
		{
			moveAlone(mover);
		}
		return false;
	}
	/// The mover's step through the table when there is one, else its own; true when the
	/// step was one the table worked out.
	static bool moveStep(MotionTable *steps, MovingTarget &mover)
	{
		if (steps != nullptr)
			return steps->moveStep(mover);
		mover.moveStep();
		return false;
	}
	/// Whether the mover's coming step is worked out here, waiting for its move.
	bool hasStepFor(const MovingTarget &mover) const
	{
		if (!holds(mover))
			return false;
		const Block &block = *static_cast<const Block *>(mover._mirrorBlock);
		return (block.step[mover._mirrorLane] & Plain) != 0;
	}
	/// Called by a mover whose kept values change or that goes away, with its row.
	static void release(const MovingTarget &mover);
	/// Called by a target whose place is set, with rows worked out from it: they give way.
	static void placeSet(Target &target);

private:
	/// A mover reads the values its row keeps for it.
	friend class MovingTarget;
	static constexpr size_t Width = 8;
	/// A row's values. The mover's place, its sines and cosines and its speed vector come in
	/// two sets: a step worked out reads one and writes the other, and the sets change places
	/// at each working out, so that both the place a step starts from and the place it
	/// reaches are at hand. While a mover holds its row, these are its values: it takes them
	/// back when it leaves.
	enum Column
	{
		Lon,
		Lat,
		SinLon,
		CosLon,
		SinLat,
		CosLat,
		SpeedLon,
		SpeedLat,
		/// The columns of one set; the other set follows.
		SetColumns,
		ThereLon = 2 * SetColumns,
		ThereLat,
		ThereSinLon,
		ThereCosLon,
		ThereSinLat,
		ThereCosLat,
		SpeedRadian,
		CosStep,
		// What the arithmetic hands from one stage to the next: the heading's parts toward
		// east and north, not yet to length, the square of its length, and the east part to
		// the step's length.
		HeadingLon,
		HeadingLat,
		HeadingSquare,
		EastStep,
		Columns
	};
	/// What a lane's step is, in flags.
	enum Step : uint8_t
	{
		/// Worked out and not taken: a row still pending at the next working out no longer
		/// matches its mover. A row taken, or just joined, has its values in the set reached.
		Pending = 1,
		/// The step is a plain one, the mover's to take.
		Plain = 2,
		/// The destination's values were taken afresh for it.
		NewThere = 4,
		/// Joined since the last working out: it has taken no step of the table's yet.
		Joined = 8,
		/// The destination travels: it may have stepped through its own table since.
		Chases = 16,
	};
	/// Eight rows side by side, which the step arithmetic takes four lanes at a time; bit l of
	/// each mask stands for lane l.
	struct alignas(64) Block
	{
		double values[Columns][Width];
		MovingTarget *movers[Width];
		Target *destinations[Width];
		/// A travelling destination's count of changes of place when its values were taken.
		uint32_t therePlace[Width];
		/// The mover's count of steps on carried values up to the last working out (its own
		/// when it joined); the steps taken since are counted at the next one.
		uint8_t carried[Width] = {};
		/// Each lane's step, in flags of Step: what the mover's move reads first.
		uint8_t step[Width] = {};
		/// Where the step worked out leads: the first column of that set.
		const double *reached = nullptr;
		/// A mover holds the row.
		uint8_t held = 0;
		/// While the steps are worked out: the step is a plain one; the destination's values
		/// were taken afresh for it.
		uint8_t plain = 0;
		uint8_t newThere = 0;
		/// The destination travels too: its values are compared before each step is worked
		/// out. Those of any other destination stay until it is set, which gives the row up.
		uint8_t chasing = 0;
		/// The set of values the step worked out starts from (0 or 1); it reaches the other.
		uint8_t from = 0;
	};
	/// Each block where it was made, so that its movers can keep its address.
	std::vector<std::unique_ptr<Block>> _blocks;
	/// Every block's set of values the step worked out starts from.
	uint8_t _from = 0;

	/// The mover has a row in this table.
	bool holds(const MovingTarget &mover) const
	{
		return mover._mirrorTable == this;
	}
	/// Not zero where the two values differ in any bit.
	static uint64_t differ(double a, double b)
	{
		uint64_t x, y;
		std::memcpy(&x, &a, sizeof x);
		std::memcpy(&y, &b, sizeof y);
		return x ^ y;
	}
	/// A point's values into the six columns from first on (a set's Lon, or ThereLon), in
	/// their order.
	static void put(double (&values)[Columns][Width], size_t lane, int first, const MovingTarget::Trig &trig);
	/// The first column of the set that holds the mover's values now: the one its step reached
	/// once it took the step (or joined), else the one it starts from.
	static int nowSet(const Block &block, size_t lane)
	{
		return (block.step[lane] & Pending) != 0 ? block.from * SetColumns : (block.from ^ 1) * SetColumns;
	}
	/// The mover has taken the step worked out for it since the last working out.
	static bool tookStep(const Block &block, size_t lane) { return (block.step[lane] & (Pending | Joined)) == 0; }
	/// The mover's own values have been carried as long as they may: its next step takes them
	/// afresh, as the mover's own step would.
	static bool renewDue(const Block &block, size_t lane)
	{
		return block.carried[lane] + (tookStep(block, lane) ? 1 : 0) >= MovingTarget::CarryLimit;
	}
	/// The mover's values as it would keep them itself: the sines and cosines of its place
	/// (none when they are due to be taken afresh), and a part of its speed vector.
	static const MovingTarget::Trig *keptHere(const MovingTarget &mover, MovingTarget::Trig &here)
	{
		if (mover._mirrorBlock == nullptr)
			return &mover._here;
		const double *kept = keptInRow(mover);
		if (kept == nullptr)
			return nullptr;
		here = {kept[Lon * Width], kept[Lat * Width], kept[SinLon * Width], kept[CosLon * Width], kept[SinLat * Width],
			kept[CosLat * Width]};
		return &here;
	}
	/// The first of the six values the row of a mover that holds one keeps of its place, each
	/// a column after the one before (none when they are due to be taken afresh).
	static const double *keptInRow(const MovingTarget &mover)
	{
		const Block &block = *static_cast<const Block *>(mover._mirrorBlock);
		const size_t lane = mover._mirrorLane;
		if (renewDue(block, lane))
			return nullptr;
		return &block.values[nowSet(block, lane)][lane];
	}
	static double keptSpeed(const MovingTarget &mover, int column);
	/// The row's values back into its mover, which leaves it.
	static void giveBack(Block &block, size_t lane);
	/// The step worked out for the mover, which holds a row, as moveStep would take it; false
	/// when the step is left to the mover.
	inline bool takeWorkedOut(MovingTarget &mover);
	/// A step of the mover's own; then it joins the table when its next step can be worked
	/// out there.
	void moveAlone(MovingTarget &mover);
	/// The mover takes a free row, when its next step can be worked out there.
	void join(MovingTarget &mover);
	/// The sines and cosines of the row's place taken afresh, as the mover's own step takes
	/// them once they have been carried as long as they may.
	static void renew(Block &block, size_t lane);
	/// The step arithmetic over the blocks' lanes, in stages.
	struct Stages;
};

inline MovingTarget::Trig MovingTarget::thereNow() const
{
	const double lon = _destination->getLongitude(), lat = _destination->getLatitude();
	if (_destinationMover != nullptr)
	{
		Trig row;
		const Trig *kept = MotionTable::keptHere(*_destinationMover, row);
		if (kept != nullptr && kept->lon == lon && kept->lat == lat)
			return *kept;
	}
	return trigOf(lon, lat);
}

inline bool MotionTable::takeWorkedOut(MovingTarget &mover)
{
	const size_t lane = mover._mirrorLane;
	Block &block = *static_cast<Block *>(mover._mirrorBlock);
	const double(&v)[Columns][Width] = block.values;
	const uint8_t step = block.step[lane];
	// The step still starts from the mover's place, toward its destination's: setting either
	// place, a new destination or step length would have given the row up. A destination that
	// travels may have stepped through a table since.
	if ((step & Plain) == 0)
		return false;
	if (step & Chases)
	{
		if (mover._destination->getPlaceChanges() != block.therePlace[lane])
			return false;
		// Only a travelling destination's values are taken afresh.
		if (step & NewThere)
			mover._there = {v[ThereLon][lane], v[ThereLat][lane], v[ThereSinLon][lane], v[ThereCosLon][lane],
				v[ThereSinLat][lane], v[ThereCosLat][lane]};
	}
	// Where the mover's own step would leave it; its sines, cosines and speed vector stay in
	// the row, which holds them from now on in the set the step reached.
	block.step[lane] = 0;
	// A plain step: within [0, 2pi) and short of the poles, so the setters would keep it as it is.
	mover._lon = block.reached[Lon * Width + lane];
	mover._lat = block.reached[Lat * Width + lane];
	// A change of place like any other, for the rows that chase this mover. The next working
	// out counts the step among those on carried values.
	++mover._placeChanges;
	return true;
}

}
