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

/// One step of every row, as stepAlone works it out, in three stages, each over every four
/// lanes that hold a mover before the next begins. A mover's step is one long chain of
/// operations, two divisions and a square root among them; four lanes at a time through the
/// whole chain leave the processor waiting on it, whereas the lanes of a stage do not wait on
/// each other. Each lane does the operations of the single mover's arithmetic in its order.
struct MotionTable::Stages
{
	using Blocks = std::vector<std::unique_ptr<Block>>;

#if defined(__SSE2__)
	static_assert(Width % StepLanes == 0, "whole sets of lanes in a block");

	template <typename L>
	__attribute__((always_inline)) static L at(const Block &block, int column, int first)
	{
		return L::load(block.values[column] + first);
	}
	template <typename L>
	__attribute__((always_inline)) static void store(Block &block, int column, int first, const L &lanes)
	{
		lanes.store(block.values[column] + first);
	}

	/// speedTowardDestination up to the heading's length, and the cosine of the remaining
	/// angle; bit l of the result is set where lane first + l may yet take a plain step.
	template <typename L>
	__attribute__((always_inline)) static int heading(Block &b, int first)
	{
		const L lon = at<L>(b, Lon, first), thereLon = at<L>(b, ThereLon, first);
		const L hereSinLon = at<L>(b, SinLon, first), hereCosLon = at<L>(b, CosLon, first);
		const L thereSinLon = at<L>(b, ThereSinLon, first), thereCosLon = at<L>(b, ThereCosLon, first);
		const L delta = thereLon - lon;
		const L small = less(abs(delta), L::all(SmallAngle));
		L sinDelta = thereSinLon * hereCosLon - thereCosLon * hereSinLon;
		L cosDelta = thereCosLon * hereCosLon + thereSinLon * hereSinLon;
		if (bits(small) != 0)
		{
			const L x2 = delta * delta;
			const L s = delta + delta * x2 * (L::all(-1.0 / 6) + x2 * (L::all(1.0 / 120) + x2 * (L::all(-1.0 / 5040) +
																									 x2 * L::all(1.0 / 362880))));
			const L c = L::all(1.0) + x2 * (L::all(-0.5) + x2 * (L::all(1.0 / 24) + x2 * (L::all(-1.0 / 720) +
																				x2 * (L::all(1.0 / 40320) + x2 * L::all(-1.0 / 3628800)))));
			sinDelta = choose(small, s, sinDelta);
			cosDelta = choose(small, c, cosDelta);
		}
		const L hereSinLat = at<L>(b, SinLat, first), hereCosLat = at<L>(b, CosLat, first);
		const L thereSinLat = at<L>(b, ThereSinLat, first), thereCosLat = at<L>(b, ThereCosLat, first);
		const L nx = sinDelta * thereCosLat;
		const L ny = hereCosLat * thereSinLat - cosDelta * hereSinLat * thereCosLat;
		store(b, HeadingLon, first, nx);
		store(b, HeadingLat, first, ny);
		store(b, HeadingSquare, first, ny * ny + nx * nx);
		// fartherThanOneStep: clearly farther than a step of a length in [0, pi).
		const L cosine = hereSinLat * thereSinLat + hereCosLat * thereCosLat * cosDelta;
		const L cosStep = at<L>(b, CosStep, first), speedRadian = at<L>(b, SpeedRadian, first);
		const L plain = less(L::all(CosineMargin), abs(cosine - cosStep)) & less(cosine, cosStep) &
			atMost(L::all(0.0), speedRadian) & less(speedRadian, L::all(Pi));
		return bits(plain);
	}

	/// The step's latitude part and the sine and cosine of the latitude reached.
	template <typename L>
	__attribute__((always_inline)) static void latitude(Block &b, int first)
	{
		const L perLength = at<L>(b, SpeedRadian, first) / sqrt(at<L>(b, HeadingSquare, first));
		const L speedLat = at<L>(b, HeadingLat, first) * perLength;
		const L y2 = speedLat * speedLat;
		const L sinStep = speedLat + speedLat * y2 * (L::all(-1.0 / 6) + y2 * L::all(1.0 / 120));
		const L cosStepLat = L::all(1.0) + y2 * (L::all(-0.5) + y2 * (L::all(1.0 / 24) + y2 * L::all(-1.0 / 720)));
		const L hereSinLat = at<L>(b, SinLat, first), hereCosLat = at<L>(b, CosLat, first);
		store(b, SpeedLat, first, speedLat);
		store(b, EastStep, first, at<L>(b, HeadingLon, first) * perLength);
		store(b, SinLat, first, hereSinLat * cosStepLat + hereCosLat * sinStep);
		store(b, CosLat, first, hereCosLat * cosStepLat - hereSinLat * sinStep);
	}

	/// The step's longitude part, the place reached and the sine and cosine of its longitude;
	/// bit l of the result is set where the rest of a plain step holds in lane first + l.
	template <typename L>
	__attribute__((always_inline)) static int longitude(Block &b, int first)
	{
		// Divided by the cosine of the latitude reached.
		const L speedLon = at<L>(b, EastStep, first) / at<L>(b, CosLat, first);
		const L speedLat = at<L>(b, SpeedLat, first);
		const L newLon = at<L>(b, Lon, first) + speedLon, newLat = at<L>(b, Lat, first) + speedLat;
		const L z2 = speedLon * speedLon;
		const L sinLonStep = speedLon + speedLon * z2 * (L::all(-1.0 / 6) + z2 * L::all(1.0 / 120));
		const L cosLonStep = L::all(1.0) + z2 * (L::all(-0.5) + z2 * (L::all(1.0 / 24) + z2 * L::all(-1.0 / 720)));
		const L hereSinLon = at<L>(b, SinLon, first), hereCosLon = at<L>(b, CosLon, first);
		// Both parts of the speed vector tiny (so neither is not-a-number), no wrap of the
		// longitude, no pole; nor where the mover's own look would find it at its destination,
		// which has the same place as here when the step is taken: a plain step never arrives.
		const L epsilon = L::all(PositionEpsilon);
		const L plain = less(abs(speedLat), L::all(TinyAngle)) & less(abs(speedLon), L::all(TinyAngle)) &
			atMost(L::all(0.0), newLon) & less(newLon, L::all(TwoPi)) & atMost(L::all(-Pi / 2), newLat) &
			atMost(newLat, L::all(Pi / 2)) &
			(less(epsilon, abs(at<L>(b, ThereLon, first) - newLon)) | less(epsilon, abs(at<L>(b, ThereLat, first) - newLat)));
		store(b, SpeedLon, first, speedLon);
		store(b, SinLon, first, hereSinLon * cosLonStep + hereCosLon * sinLonStep);
		store(b, CosLon, first, hereCosLon * cosLonStep - hereSinLon * sinLonStep);
		store(b, Lon, first, newLon);
		store(b, Lat, first, newLat);
		return bits(plain);
	}

	/// Each stage over every four lanes that hold a mover; plain is left set where a lane's
	/// step is a plain one.
	template <typename L>
	__attribute__((always_inline)) static void run(const Blocks &blocks)
	{
		constexpr uint8_t Quad = (1u << StepLanes) - 1;
		for (const std::unique_ptr<Block> &owned : blocks)
		{
			Block &b = *owned;
			b.plain = 0;
			for (int first = 0; first < int(Width); first += StepLanes)
				if ((b.held >> first) & Quad)
					b.plain |= static_cast<uint8_t>(heading<L>(b, first) << first);
		}
		for (const std::unique_ptr<Block> &owned : blocks)
			for (int first = 0; first < int(Width); first += StepLanes)
				if ((owned->held >> first) & Quad)
					latitude<L>(*owned, first);
		for (const std::unique_ptr<Block> &owned : blocks)
		{
			Block &b = *owned;
			uint8_t plain = 0;
			for (int first = 0; first < int(Width); first += StepLanes)
				if ((b.held >> first) & Quad)
					plain |= static_cast<uint8_t>(longitude<L>(b, first) << first);
			b.plain &= plain & b.held;
		}
	}

	static void runSse2(const Blocks &blocks) { run<SseLanes>(blocks); }
#if defined(ORVANE_STEP_AVX)
	ORVANE_AVX static void runAvx(const Blocks &blocks) { run<AvxLanes>(blocks); }
#endif
#endif

	static void run(const Blocks &blocks)
	{
#if defined(ORVANE_STEP_AVX)
		if (hasAvx())
			return runAvx(blocks);
#endif
#if defined(__SSE2__)
		runSse2(blocks);
#else
		for (const std::unique_ptr<Block> &owned : blocks)
			owned->plain = 0;
#endif
	}
};

void MotionTable::workOut()
{
	for (const std::unique_ptr<Block> &owned : _blocks)
	{
		Block &block = *owned;
		// A row whose step was not taken no longer matches its mover.
		for (uint8_t stale = block.held & static_cast<uint8_t>(~block.taken); stale != 0; stale &= stale - 1)
			leave(block, static_cast<size_t>(__builtin_ctz(stale)));
		block.taken = 0;
		block.newThere = 0;
		// What the mover's own step would take afresh before it reads them.
		for (uint8_t due = block.renew & block.held; due != 0; due &= due - 1)
			renew(block, static_cast<size_t>(__builtin_ctz(due)));
		block.renew = 0;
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
	}
	Stages::run(_blocks);
}

void MotionTable::moveAlone(MovingTarget &mover)
{
	mover.moveStep();
	join(mover);
}

}
