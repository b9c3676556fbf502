#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane
{

class MovingTarget;
class Target;

/// The coming steps of the movers one update of the clock moves, kept in columns from step
/// to step, a row a mover: the step arithmetic of several movers side by side then loads its
/// values as it stored them the step before, instead of gathering them from each mover.
/// A mover joins when it takes a step of its own through the table, and keeps its row while
/// it takes every step the table works out for it; anything that changes its kept values
/// (a new destination or speed, a step of its own elsewhere, a load) or a step it did not
/// take gives the row up. Each mover is still moved on its own, when and in the order the
/// update moves it, with the numbers its own moveStep would reach.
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
	/// it joins the table when its next step can be worked out there.
	void moveStep(MovingTarget &mover);
	/// Called by a mover whose kept values change or that goes away.
	void release(size_t row);

private:
	static constexpr size_t Width = 8;
	/// A row's values: the mover's place and its sines and cosines, which a step worked out
	/// replaces with those of the place reached, and the place it started from.
	enum Column
	{
		Lon,
		Lat,
		SinLon,
		CosLon,
		SinLat,
		CosLat,
		FromLon,
		FromLat,
		ThereLon,
		ThereLat,
		ThereSinLon,
		ThereCosLon,
		ThereSinLat,
		ThereCosLat,
		SpeedRadian,
		CosStep,
		SpeedLon,
		SpeedLat,
		CosDelta,
		Columns
	};
	/// Eight rows side by side, as one pass of the step arithmetic takes them; bit l of each
	/// mask stands for lane l.
	struct alignas(64) Block
	{
		double values[Columns][Width];
		MovingTarget *movers[Width];
		const Target *destinations[Width];
		int carried[Width];
		/// A mover holds the row.
		uint8_t held = 0;
		/// The mover took the last step worked out for it.
		uint8_t taken = 0;
		/// The step worked out is a plain one.
		uint8_t plain = 0;
		/// The destination's values were taken afresh for the step worked out.
		uint8_t newThere = 0;
	};
	std::vector<Block> _blocks;
	std::vector<size_t> _free;

	/// The mover takes a free row, when its next step can be worked out there.
	void join(MovingTarget &mover);
	/// The row is free again and its mover out of the table.
	void leave(Block &block, size_t lane);
};

}
