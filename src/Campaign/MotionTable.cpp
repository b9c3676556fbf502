#include "MotionTable.h"
#include "StepLanes.h"

namespace Orvane
{

using namespace StepMath;

MotionTable::~MotionTable()
{
	for (const std::unique_ptr<Block> &block : _blocks)
		for (size_t lane = 0; lane < Width; ++lane)
			if (block->held & (1u << lane))
				block->movers[lane]->_mirrorBlock = nullptr;
}

void MotionTable::release(const MovingTarget &mover)
{
	Block &block = *static_cast<Block *>(mover._mirrorBlock);
	block.held &= static_cast<uint8_t>(~(1u << mover._mirrorLane));
	block.movers[mover._mirrorLane] = nullptr;
}

void MotionTable::leave(Block &block, size_t lane)
{
	block.movers[lane]->_mirrorBlock = nullptr;
	block.held &= static_cast<uint8_t>(~(1u << lane));
	block.movers[lane] = nullptr;
}

void MotionTable::renew(Block &block, size_t lane)
{
	double(&v)[Columns][Width] = block.values;
	put(v, lane, Lon, MovingTarget::trigOf(v[Lon][lane], v[Lat][lane]));
	block.movers[lane]->_carried = 0;
}

void MotionTable::put(double (&values)[Columns][Width], size_t lane, int first, const MovingTarget::Trig &trig)
{
	static_assert(CosLat == Lon + 5 && ThereCosLat == ThereLon + 5, "a point's six columns follow each other");
	values[first][lane] = trig.lon;
	values[first + 1][lane] = trig.lat;
	values[first + 2][lane] = trig.sinLon;
	values[first + 3][lane] = trig.cosLon;
	values[first + 4][lane] = trig.sinLat;
	values[first + 5][lane] = trig.cosLat;
}

void MotionTable::join(MovingTarget &mover)
{
	// Values to take afresh of its own place and of the step length are left to its own step.
	if (mover._destination == nullptr || mover._here.lon != mover._lon || mover._here.lat != mover._lat ||
		mover._cosStepOf != mover._speedRadian || mover._mirrorBlock != nullptr)
		return;
	// The first free row, so that the rows stay together in as few blocks as they can.
	size_t b = 0;
	while (b < _blocks.size() && _blocks[b]->held == 0xff)
		++b;
	if (b == _blocks.size())
	{
		_blocks.push_back(std::make_unique<Block>());
		_blocks.back()->table = this;
	}
	Block &block = *_blocks[b];
	size_t lane = 0;
	while (block.held & (1u << lane))
		++lane;
	const uint8_t bit = static_cast<uint8_t>(1u << lane);
	block.held |= bit;
	// In step with its mover, with no step worked out yet.
	block.taken |= bit;
	block.plain &= static_cast<uint8_t>(~bit);
	block.renew &= static_cast<uint8_t>(~bit);
	block.movers[lane] = &mover;
	if (mover._destinationMover != nullptr)
		block.chasing |= bit;
	else
		block.chasing &= static_cast<uint8_t>(~bit);
	mover._mirrorBlock = &block;
	mover._mirrorLane = static_cast<uint8_t>(lane);
	double(&v)[Columns][Width] = block.values;
	put(v, lane, Lon, mover._here);
	put(v, lane, ThereLon, mover._there);
	v[SpeedRadian][lane] = mover._speedRadian;
	v[CosStep][lane] = mover._cosStep;
	block.destinations[lane] = mover._destination;
	// Its own step has just matched both places.
	block.moverPlace[lane] = mover._placeChanges;
	block.therePlace[lane] = mover._destination->getPlaceChanges();
}

void MotionTable::workOut()
{
#if defined(__SSE2__)
	static_assert(StepLanes == Width, "a block for each pass");
	static const int inputs[StepIn::Count] = {Lon, Lat, SinLon, CosLon, SinLat, CosLat, ThereLon, ThereLat, ThereSinLon,
		ThereCosLon, ThereSinLat, ThereCosLat, SpeedRadian, CosStep};
	static const int outputs[StepOut::Count] = {SpeedLon, SpeedLat, SinLat, CosLat, SinLon, CosLon, Lon, Lat};
#endif
	for (const std::unique_ptr<Block> &owned : _blocks)
	{
		Block &block = *owned;
		// A row whose step was not taken no longer matches its mover.
		for (uint8_t stale = block.held & static_cast<uint8_t>(~block.taken); stale != 0; stale &= stale - 1)
			leave(block, static_cast<size_t>(__builtin_ctz(stale)));
		block.taken = 0;
		block.newThere = 0;
		block.plain = 0;
		// What the mover's own step would take afresh before it reads them.
		for (uint8_t due = block.renew & block.held; due != 0; due &= due - 1)
			renew(block, static_cast<size_t>(__builtin_ctz(due)));
		block.renew = 0;
		if (block.held == 0)
			continue;
		double(&v)[Columns][Width] = block.values;
		for (uint8_t chasing = block.held & block.chasing; chasing != 0; chasing &= chasing - 1)
		{
			const size_t lane = static_cast<size_t>(__builtin_ctz(chasing));
			const Target &destination = *block.destinations[lane];
			block.therePlace[lane] = destination.getPlaceChanges();
			if ((differ(destination.getLongitude(), v[ThereLon][lane]) | differ(destination.getLatitude(), v[ThereLat][lane])) == 0)
				continue;
			put(v, lane, ThereLon, block.movers[lane]->thereNow());
			block.newThere |= static_cast<uint8_t>(1u << lane);
		}
#if defined(__SSE2__)
		auto input = [&](int quantity, int l) { return v[inputs[quantity]][l]; };
		double *out[StepOut::Count];
		for (int q = 0; q < StepOut::Count; ++q)
			out[q] = v[outputs[q]];
		block.plain = static_cast<uint8_t>(workOutSteps(input, out, block.held) & block.held);
#endif
	}
}

void MotionTable::moveAlone(MovingTarget &mover)
{
	mover.moveStep();
	join(mover);
}

}
