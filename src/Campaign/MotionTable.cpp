#include "MotionTable.h"
#include <array>
#include "StepLanes.h"

namespace Orvane
{

using namespace StepMath;

MotionTable::~MotionTable()
{
	for (const std::unique_ptr<Block> &block : _blocks)
		for (size_t lane = 0; lane < Width; ++lane)
			if (block->held & (1u << lane))
				giveBack(*block, lane);
}

namespace
{

/// Byte l set to 1 where bit l of the mask is, for each of the 256 masks.
constexpr std::array<uint64_t, 256> byteLanes()
{
	std::array<uint64_t, 256> out{};
	for (size_t mask = 0; mask < out.size(); ++mask)
		for (size_t lane = 0; lane < 8; ++lane)
			if (mask & (size_t(1) << lane))
				out[mask] |= uint64_t(1) << (8 * lane);
	return out;
}
constexpr std::array<uint64_t, 256> ByteLanes = byteLanes();

/// Eight lanes' flags in one word: the flag in each lane set in the mask.
uint64_t flagged(uint8_t mask, uint8_t flag)
{
	return ByteLanes[mask] * flag;
}

void putSteps(uint8_t (&steps)[8], uint64_t word)
{
	std::memcpy(steps, &word, sizeof word);
}

/// Bit 0 of each byte of the word, one bit a lane.
uint8_t lowBits(uint64_t word)
{
	// Bit 0 of byte l gathered to bit 56 + l, with no carries between them.
	word &= 0x0101010101010101ull;
	return static_cast<uint8_t>((word * 0x0102040810204080ull) >> 56);
}

/// The lanes whose steps have any of the flags.
uint8_t lanesWith(const uint8_t (&steps)[8], uint8_t flags)
{
	uint64_t word;
	std::memcpy(&word, steps, sizeof word);
	// A flag set in a byte carries into its bit 7, never past it.
	return lowBits(((word & flagged(0xff, flags)) + flagged(0xff, 0x7f)) >> 7);
}

}

void MotionTable::giveBack(Block &block, size_t lane)
{
	MovingTarget &mover = *block.movers[lane];
	const double(&v)[Columns][Width] = block.values;
	const size_t now = static_cast<size_t>(nowSet(block, lane));
	mover._carried = static_cast<uint8_t>(block.carried[lane] + (tookStep(block, lane) ? 1 : 0));
	// Values due to be taken afresh were never kept: the mover keeps those of the place the
	// step started from, which its own step finds do not match.
	const size_t here = mover._carried >= MovingTarget::CarryLimit ? block.from * SetColumns : now;
	mover._here = {v[here + Lon][lane], v[here + Lat][lane], v[here + SinLon][lane], v[here + CosLon][lane],
		v[here + SinLat][lane], v[here + CosLat][lane]};
	mover._speedLon = v[now + SpeedLon][lane];
	mover._speedLat = v[now + SpeedLat][lane];
	mover._mirrorBlock = nullptr;
	mover._mirrorTable = nullptr;
	--mover._rowsHere;
	--block.destinations[lane]->_rowsHere;
	block.held &= static_cast<uint8_t>(~(1u << lane));
	block.movers[lane] = nullptr;
}

void MotionTable::placeSet(Target &target)
{
	// Each follower heads here; those with rows give them up.
	for (Target *follower : target._followers)
	{
		const MovingTarget &mover = static_cast<const MovingTarget &>(*follower);
		if (mover._mirrorBlock != nullptr)
			release(mover);
	}
	// What is left is its own.
	if (target._rowsHere != 0)
		if (const MovingTarget *mover = dynamic_cast<const MovingTarget *>(&target); mover && mover->_mirrorBlock)
			release(*mover);
}

double MotionTable::keptSpeed(const MovingTarget &mover, int column)
{
	const Block &block = *static_cast<const Block *>(mover._mirrorBlock);
	return block.values[nowSet(block, mover._mirrorLane) + column][mover._mirrorLane];
}

void MotionTable::release(const MovingTarget &mover)
{
	giveBack(*static_cast<Block *>(mover._mirrorBlock), mover._mirrorLane);
}

void MotionTable::renew(Block &block, size_t lane)
{
	double(&v)[Columns][Width] = block.values;
	const int from = block.from * SetColumns;
	put(v, lane, from + Lon, MovingTarget::trigOf(v[from + Lon][lane], v[from + Lat][lane]));
	block.carried[lane] = 0;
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
		_blocks.back()->from = _from;
	}
	Block &block = *_blocks[b];
	size_t lane = 0;
	while (block.held & (1u << lane))
		++lane;
	const uint8_t bit = static_cast<uint8_t>(1u << lane);
	block.held |= bit;
	// In step with its mover, with no step worked out yet.
	block.step[lane] = Joined;
	block.carried[lane] = mover._carried;
	block.movers[lane] = &mover;
	if (mover._destinationMover != nullptr)
		block.chasing |= bit;
	else
		block.chasing &= static_cast<uint8_t>(~bit);
	mover._mirrorBlock = &block;
	mover._mirrorTable = this;
	mover._mirrorLane = static_cast<uint8_t>(lane);
	// Its values as they are now, in the set the step to be worked out starts from.
	double(&v)[Columns][Width] = block.values;
	const int now = (block.from ^ 1) * SetColumns;
	put(v, lane, now + Lon, mover._here);
	v[now + SpeedLon][lane] = mover._speedLon;
	v[now + SpeedLat][lane] = mover._speedLat;
	put(v, lane, ThereLon, mover._there);
	v[SpeedRadian][lane] = mover._speedRadian;
	v[CosStep][lane] = mover._cosStep;
	block.destinations[lane] = mover._destination;
	++mover._rowsHere;
	++mover._destination->_rowsHere;
	// Its own step has just matched the destination's place.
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
	/// Lanes that hold no mover may be worked out any way.
	template <typename L, int In>
	__attribute__((always_inline)) static int heading(Block &b, int first)
	{
		const L lon = at<L>(b, In + Lon, first), thereLon = at<L>(b, ThereLon, first);
		const L hereSinLon = at<L>(b, In + SinLon, first), hereCosLon = at<L>(b, In + CosLon, first);
		const L thereSinLon = at<L>(b, ThereSinLon, first), thereCosLon = at<L>(b, ThereCosLon, first);
		const L delta = thereLon - lon;
		const L small = less(abs(delta), L::all(SmallAngle));
		L sinDelta = thereSinLon * hereCosLon - thereCosLon * hereSinLon;
		L cosDelta = thereCosLon * hereCosLon + thereSinLon * hereSinLon;
		if ((bits(small) << first) & b.held)
		{
			const L x2 = delta * delta;
			const L s = delta + delta * x2 * (L::all(-1.0 / 6) + x2 * (L::all(1.0 / 120) + x2 * (L::all(-1.0 / 5040) +
																									 x2 * L::all(1.0 / 362880))));
			const L c = L::all(1.0) + x2 * (L::all(-0.5) + x2 * (L::all(1.0 / 24) + x2 * (L::all(-1.0 / 720) +
																				x2 * (L::all(1.0 / 40320) + x2 * L::all(-1.0 / 3628800)))));
			sinDelta = choose(small, s, sinDelta);
			cosDelta = choose(small, c, cosDelta);
		}
		const L hereSinLat = at<L>(b, In + SinLat, first), hereCosLat = at<L>(b, In + CosLat, first);
		const L thereSinLat = at<L>(b, ThereSinLat, first), thereCosLat = at<L>(b, ThereCosLat, first);
		const L nx = sinDelta * thereCosLat;
		const L ny = hereCosLat * thereSinLat - cosDelta * hereSinLat * thereCosLat;
		store(b, HeadingLon, first, nx);
		store(b, HeadingLat, first, ny);
		store(b, HeadingSquare, first, ny * ny + nx * nx);
		// fartherThanOneStep: clearly farther than a step of a length in [0, pi).
		const L cosine = hereSinLat * thereSinLat + hereCosLat * thereCosLat * cosDelta;
		// A row's step length is in [0, pi): a mover joins only once its own step has taken the
		// cosine of it, which it takes for no other length.
		const L cosStep = at<L>(b, CosStep, first);
		return bits(less(L::all(CosineMargin), abs(cosine - cosStep)) & less(cosine, cosStep));
	}

	/// The step's latitude part and the sine and cosine of the latitude reached.
	template <typename L, int In, int Out>
	__attribute__((always_inline)) static void latitude(Block &b, int first)
	{
		const L perLength = at<L>(b, SpeedRadian, first) / sqrt(at<L>(b, HeadingSquare, first));
		const L speedLat = at<L>(b, HeadingLat, first) * perLength;
		const L y2 = speedLat * speedLat;
		const L sinStep = speedLat + speedLat * y2 * (L::all(-1.0 / 6) + y2 * L::all(1.0 / 120));
		const L cosStepLat = L::all(1.0) + y2 * (L::all(-0.5) + y2 * (L::all(1.0 / 24) + y2 * L::all(-1.0 / 720)));
		const L hereSinLat = at<L>(b, In + SinLat, first), hereCosLat = at<L>(b, In + CosLat, first);
		store(b, Out + SpeedLat, first, speedLat);
		store(b, EastStep, first, at<L>(b, HeadingLon, first) * perLength);
		store(b, Out + SinLat, first, hereSinLat * cosStepLat + hereCosLat * sinStep);
		store(b, Out + CosLat, first, hereCosLat * cosStepLat - hereSinLat * sinStep);
	}

	/// The step's longitude part, the place reached and the sine and cosine of its longitude;
	/// bit l of the result is set where the rest of a plain step holds in lane first + l.
	template <typename L, int In, int Out>
	__attribute__((always_inline)) static int longitude(Block &b, int first)
	{
		// Divided by the cosine of the latitude reached.
		const L speedLon = at<L>(b, EastStep, first) / at<L>(b, Out + CosLat, first);
		const L speedLat = at<L>(b, Out + SpeedLat, first);
		const L newLon = at<L>(b, In + Lon, first) + speedLon, newLat = at<L>(b, In + Lat, first) + speedLat;
		const L z2 = speedLon * speedLon;
		const L sinLonStep = speedLon + speedLon * z2 * (L::all(-1.0 / 6) + z2 * L::all(1.0 / 120));
		const L cosLonStep = L::all(1.0) + z2 * (L::all(-0.5) + z2 * (L::all(1.0 / 24) + z2 * L::all(-1.0 / 720)));
		const L hereSinLon = at<L>(b, In + SinLon, first), hereCosLon = at<L>(b, In + CosLon, first);
		// Both parts of the speed vector tiny (so neither is not-a-number), no wrap of the
		// longitude, no pole; nor where the mover's own look would find it at its destination,
		// which has the same place as here when the step is taken: a plain step never arrives.
		const L epsilon = L::all(PositionEpsilon);
		const L plain = less(abs(speedLat), L::all(TinyAngle)) & less(abs(speedLon), L::all(TinyAngle)) &
			atMost(L::all(0.0), newLon) & less(newLon, L::all(TwoPi)) & atMost(abs(newLat), L::all(Pi / 2)) &
			(less(epsilon, abs(at<L>(b, ThereLon, first) - newLon)) | less(epsilon, abs(at<L>(b, ThereLat, first) - newLat)));
		store(b, Out + SpeedLon, first, speedLon);
		store(b, Out + SinLon, first, hereSinLon * cosLonStep + hereCosLon * sinLonStep);
		store(b, Out + CosLon, first, hereCosLon * cosLonStep - hereSinLon * sinLonStep);
		store(b, Out + Lon, first, newLon);
		store(b, Out + Lat, first, newLat);
		return bits(plain);
	}

	/// Each stage over every four lanes that hold a mover; plain is left set where a lane's
	/// step is a plain one.
	template <typename L, int From>
	__attribute__((always_inline)) static void run(const Blocks &blocks)
	{
		constexpr uint8_t Quad = (1u << StepLanes) - 1;
		constexpr int In = From * SetColumns, Out = (From ^ 1) * SetColumns;
		for (const std::unique_ptr<Block> &owned : blocks)
		{
			Block &b = *owned;
			b.plain = 0;
			for (int first = 0; first < int(Width); first += StepLanes)
				if ((b.held >> first) & Quad)
					b.plain |= static_cast<uint8_t>(heading<L, In>(b, first) << first);
		}
		for (const std::unique_ptr<Block> &owned : blocks)
			for (int first = 0; first < int(Width); first += StepLanes)
				if ((owned->held >> first) & Quad)
					latitude<L, In, Out>(*owned, first);
		for (const std::unique_ptr<Block> &owned : blocks)
		{
			Block &b = *owned;
			uint8_t plain = 0;
			for (int first = 0; first < int(Width); first += StepLanes)
				if ((b.held >> first) & Quad)
					plain |= static_cast<uint8_t>(longitude<L, In, Out>(b, first) << first);
			b.plain &= plain & b.held;
			settle(b);
		}
	}

	static void runSse2(const Blocks &blocks, int from)
	{
		from != 0 ? run<SseLanes, 1>(blocks) : run<SseLanes, 0>(blocks);
	}
#if defined(ORVANE_STEP_AVX)
	ORVANE_AVX static void runAvx(const Blocks &blocks, int from)
	{
		from != 0 ? run<AvxLanes, 1>(blocks) : run<AvxLanes, 0>(blocks);
	}
#endif
#endif

	/// Every block's steps, from the set of values from.
	static void run(const Blocks &blocks, int from)
	{
#if defined(ORVANE_STEP_AVX)
		if (hasAvx())
			return runAvx(blocks, from);
#endif
#if defined(__SSE2__)
		runSse2(blocks, from);
#else
		for (const std::unique_ptr<Block> &owned : blocks)
		{
			owned->plain = 0;
			settle(*owned);
		}
#endif
	}

	/// Each lane's step as the moves read it, once the block's are worked out.
	static void settle(Block &b)
	{
		putSteps(b.step, flagged(b.held, Pending) | flagged(b.plain, Plain) | flagged(b.newThere & b.held, NewThere) |
				flagged(b.chasing & b.held, Chases));
	}
};

void MotionTable::workOut()
{
	for (const std::unique_ptr<Block> &owned : _blocks)
	{
		Block &block = *owned;
		// A row whose step was not taken no longer matches its mover.
		const uint8_t untaken = lanesWith(block.step, Pending | Joined);
		for (uint8_t stale = block.held & lanesWith(block.step, Pending); stale != 0; stale &= stale - 1)
			giveBack(block, static_cast<size_t>(__builtin_ctz(stale)));
		// Each step taken on carried values counts; what has been carried as long as it may is
		// taken afresh, as the mover's own step would before it reads it.
		static_assert(MovingTarget::CarryLimit == 64, "a count reaches the limit when it sets its bit 6");
		uint64_t counts;
		std::memcpy(&counts, block.carried, sizeof counts);
		counts += flagged(block.held & ~untaken, 1);
		std::memcpy(block.carried, &counts, sizeof counts);
		// The values the rows' movers hold now are those the next step starts from.
		block.from = static_cast<uint8_t>(_from ^ 1);
		block.reached = block.values[_from * SetColumns];
		putSteps(block.step, flagged(block.held, Pending));
		block.newThere = 0;
		for (uint8_t due = block.held & lowBits(counts >> 6); due != 0; due &= due - 1)
			renew(block, static_cast<size_t>(__builtin_ctz(due)));
		double(&v)[Columns][Width] = block.values;
		for (uint8_t chasing = block.held & block.chasing; chasing != 0; chasing &= chasing - 1)
		{
			const size_t lane = static_cast<size_t>(__builtin_ctz(chasing));
			// The destination of a row that chases is a mover.
			const MovingTarget &quarry = static_cast<const MovingTarget &>(*block.destinations[lane]);
			block.therePlace[lane] = quarry.getPlaceChanges();
			const double lon = quarry.getLongitude(), lat = quarry.getLatitude();
			if ((differ(lon, v[ThereLon][lane]) | differ(lat, v[ThereLat][lane])) == 0)
				continue;
			block.newThere |= static_cast<uint8_t>(1u << lane);
			// As thereNow takes them, read where the quarry's row keeps them when it holds one.
			const double *kept = quarry._mirrorBlock != nullptr ? keptInRow(quarry) : nullptr;
			if (kept != nullptr && kept[Lon * Width] == lon && kept[Lat * Width] == lat)
			{
				for (int c = 0; c < 6; ++c)
					v[ThereLon + c][lane] = kept[c * Width];
				continue;
			}
			put(v, lane, ThereLon, block.movers[lane]->thereNow());
		}
	}
	_from ^= 1;
	Stages::run(_blocks, _from);
}

void MotionTable::moveAlone(MovingTarget &mover)
{
	mover.moveStep();
	join(mover);
}

}
