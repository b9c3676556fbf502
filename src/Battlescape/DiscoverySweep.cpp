#include "DiscoverySweep.h"
#include <algorithm>
#include <memory>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "DiscoveryTree.h"

namespace Orvane
{

namespace
{

/// Whether every byte of least is within the byte of limit (0x80 + the farthest value).
inline bool fits(uint32_t limit, uint32_t least)
{
	return ((limit - least) & 0x808080u) == 0x808080u;
}

/// The greatest and the least of each byte of two least words.
inline uint32_t mostOf(uint32_t a, uint32_t b)
{
	uint32_t r = 0;
	for (int s = 0; s < 24; s += 8)
		r |= std::max(a >> s & 0xffu, b >> s & 0xffu) << s;
	return r;
}
inline uint32_t leastOf(uint32_t a, uint32_t b)
{
	uint32_t r = 0;
	for (int s = 0; s < 24; s += 8)
		r |= std::min(a >> s & 0xffu, b >> s & 0xffu) << s;
	return r;
}

/// The bits of x where mask has them, packed from bit 0: in one instruction where the
/// processor has it.
template <bool Bmi2> inline uint64_t extract(uint64_t x, uint64_t mask)
{
#if defined(__x86_64__)
	if constexpr (Bmi2)
	{
		uint64_t r;
		__asm__("pextq %2, %1, %0" : "=r"(r) : "r"(x), "rm"(mask));
		return r;
	}
#endif
	uint64_t r = 0;
	for (uint64_t bit = 1; mask != 0; mask &= mask - 1, bit <<= 1)
	{
		if ((x & mask & (~mask + 1)) != 0)
			r |= bit;
	}
	return r;
}

/// Puts packed bits into a mask of WORDS words from bit to on, across two words where they
/// reach the next.
inline void land(uint64_t *mask, uint64_t bits, int to)
{
	const int shift = to & 63;
	mask[to >> 6] |= bits << shift;
	if (to < 64 * (DiscoverySweep::WORDS - 1))
		mask[(to >> 6) + 1] |= (bits >> 1) >> (63 - shift);
}

bool hasBmi2()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
	static const bool has = __builtin_cpu_supports("bmi2");
	return has;
#else
	return false;
#endif
}

}

DiscoverySweep::DiscoverySweep(const DiscoveryTree &tree) : _length(tree.length()), _rise(tree.rise())
{
	const std::vector<DiscoveryTree::Node> &nodes = tree.nodes();
	const size_t count = nodes.size();
	const int span = _length + 1, rises = _rise + 1;
	const auto place = [&](int u, int v, int w)
	{ return (size_t(u) * size_t(span) + size_t(v)) * size_t(rises) + size_t(w); };
	// Each node's cell, as u | v << 8 | w << 16, and its children by the kind of step.
	std::vector<uint32_t> cellOf(count);
	std::vector<int32_t> childOf(count * 4, -1);
	{
		struct Open
		{
			int32_t node, end;
		};
		std::vector<Open> open;
		cellOf[0] = 0;
		open.push_back({0, nodes[0].end});
		for (int32_t i = 1; i < int32_t(count); ++i)
		{
			while (i >= open.back().end)
				open.pop_back();
			const int32_t parent = open.back().node;
			const int move = nodes[size_t(i)].flags() & (DiscoveryTree::FOLLOWS | DiscoveryTree::CLIMBS);
			cellOf[size_t(i)] = cellOf[size_t(parent)] + 1u + (uint32_t(move & 1) << 8) + (uint32_t(move >> 1) << 16);
			childOf[size_t(parent) * 4 + size_t(move)] = i;
			open.push_back({i, nodes[size_t(i)].end});
		}
	}
	// The nodes of each cell in bit order, layer by layer: those coming from the cell before by
	// each kind of step in turn, each run in that cell's order.
	std::vector<int32_t> cellAt(place(_length, _length, _rise) + 1, -1);
	std::vector<std::vector<int32_t>> order;
	std::vector<int32_t> layer, next;
	std::vector<int32_t> bitOf(count, 0);
	cellAt[place(0, 0, 0)] = 0;
	order.push_back({0});
	layer.push_back(0);
	std::vector<uint32_t> coords{0};
	while (!layer.empty())
	{
		next.clear();
		// The cells of the next layer, in the order they are first reached.
		for (int32_t cell : layer)
		{
			for (int32_t node : order[size_t(cell)])
			{
				for (int move = 0; move < 4; ++move)
				{
					const int32_t child = childOf[size_t(node) * 4 + size_t(move)];
					if (child < 0)
						continue;
					const uint32_t c = cellOf[size_t(child)];
					int32_t &at = cellAt[place(int(c & 0xff), int(c >> 8 & 0xff), int(c >> 16))];
					if (at < 0)
					{
						at = int32_t(order.size());
						order.emplace_back();
						coords.push_back(c);
						next.push_back(at);
					}
				}
			}
		}
		for (int32_t cell : next)
		{
			const uint32_t c = coords[size_t(cell)];
			const int u = int(c & 0xff), v = int(c >> 8 & 0xff), w = int(c >> 16);
			for (int move = 0; move < 4; ++move)
			{
				const int pv = v - (move & 1), pw = w - (move >> 1);
				if (pv < 0 || pw < 0 || pv > u - 1)
					continue;
				const int32_t from = cellAt[place(u - 1, pv, pw)];
				if (from < 0)
					continue;
				for (int32_t node : order[size_t(from)])
				{
					const int32_t child = childOf[size_t(node) * 4 + size_t(move)];
					if (child >= 0)
					{
						bitOf[size_t(child)] = int32_t(order[size_t(cell)].size());
						order[size_t(cell)].push_back(child);
					}
				}
			}
		}
		std::swap(layer, next);
	}
	// Per cell its nodes' least targets, by runs of 16: their u, their v, their w.
	const size_t cells = order.size();
	std::vector<int32_t> firstLeast(cells), firstStep(cells);
	std::vector<uint8_t> stepCount(cells), words(cells);
	for (size_t cell = 0; cell < cells; ++cell)
	{
		const std::vector<int32_t> &list = order[cell];
		if (list.size() > size_t(64 * WORDS))
		{
			_usable = false;
			return;
		}
		words[cell] = uint8_t((list.size() + 63) / 64);
		firstLeast[cell] = int32_t(_leasts.size());
		_leasts.resize(_leasts.size() + (list.size() + 15) / 16 * 48, 0);
		for (size_t bit = 0; bit < list.size(); ++bit)
		{
			const uint32_t least = nodes[size_t(list[bit])].least();
			for (size_t a = 0; a < 3; ++a)
				_leasts[size_t(firstLeast[cell]) + bit / 16 * 48 + a * 16 + bit % 16] = uint8_t(least >> (8 * a));
		}
	}
	// Per cell its steps, by the kind of step: the bits they take and where those land.
	std::vector<int32_t> nextOf;
	for (size_t cell = 0; cell < cells; ++cell)
	{
		firstStep[cell] = int32_t(_steps.size());
		const uint32_t at = coords[cell];
		for (int move = 0; move < 4; ++move)
		{
			Step step{};
			uint64_t select[WORDS] = {};
			uint8_t counts[WORDS] = {};
			step.move = uint8_t(move);
			int32_t first = -1;
			for (int32_t node : order[cell])
			{
				const int32_t child = childOf[size_t(node) * 4 + size_t(move)];
				if (child < 0)
					continue;
				if (first < 0)
					first = child;
				const int32_t bit = bitOf[size_t(node)];
				select[bit >> 6] |= uint64_t(1) << (bit & 63);
				++counts[bit >> 6];
			}
			if (first < 0)
				continue;
			const uint32_t n = at + 1u + (uint32_t(move & 1) << 8) + (uint32_t(move >> 1) << 16);
			nextOf.push_back(cellAt[place(int(n & 0xff), int(n >> 8 & 0xff), int(n >> 16))]);
			step.select = select[0];
			step.at = uint8_t(bitOf[size_t(first)]);
			_steps.push_back(step);
			_wideSelects.push_back(select[1]);
			_wideSelects.push_back(select[2]);
			_wideCounts.insert(_wideCounts.end(), counts, counts + WORDS);
		}
		stepCount[cell] = uint8_t(_steps.size() - size_t(firstStep[cell]));
	}
	// What a step into each cell passes on: its steps, its words, whether one of its steps goes
	// into a cell of more than one word.
	std::vector<uint64_t> nextOfCell(cells);
	for (size_t cell = 0; cell < cells; ++cell)
	{
		nextOfCell[cell] =
			uint64_t(uint32_t(firstStep[cell])) | uint64_t(stepCount[cell]) << 32 | uint64_t(words[cell]) << 40;
		for (int32_t t = firstStep[cell]; t < firstStep[cell] + stepCount[cell]; ++t)
		{
			if (words[size_t(nextOf[size_t(t)])] != 1)
				nextOfCell[cell] |= INTO_WIDE;
		}
	}
	_rootNext = nextOfCell[0];
	for (size_t s = 0; s < _steps.size(); ++s)
	{
		Step &step = _steps[s];
		const size_t next = size_t(nextOf[s]);
		step.next = nextOfCell[next];
		step.nextFirstLeast = firstLeast[next];
		// Over the nodes the step reaches, the greatest and least of their least targets.
		step.most = 0;
		step.least = 0xffffffu;
		const uint8_t *const counts = _wideCounts.data() + s * WORDS;
		step.end = uint8_t(step.at + counts[0] + counts[1] + counts[2]);
		for (int bit = step.at; bit < step.end; ++bit)
		{
			const uint8_t *run = _leasts.data() + firstLeast[next] + bit / 16 * 48 + bit % 16;
			const uint32_t least = uint32_t(run[0]) | uint32_t(run[16]) << 8 | uint32_t(run[32]) << 16;
			step.most = mostOf(step.most, least);
			step.least = leastOf(step.least, least);
		}
	}
	_steps.shrink_to_fit();
	_wideSelects.shrink_to_fit();
	_wideCounts.shrink_to_fit();
	_leasts.shrink_to_fit();
}

const DiscoverySweep *DiscoverySweep::forTree(const DiscoveryTree &tree)
{
	// Made again whenever the tree is: it depends on nothing else.
	static std::unique_ptr<DiscoverySweep> sweep;
	if (sweep == nullptr || sweep->_length != tree.length() || sweep->_rise != tree.rise())
		sweep = std::make_unique<DiscoverySweep>(tree);
	return sweep->usable() ? sweep.get() : nullptr;
}

/// A limit of the least targets, as a word and broadcast for the tests of sixteen nodes at once.
struct DiscoverySweep::Limit
{
	uint32_t word;
	int farthest[3];
#if defined(__SSE2__)
	__m128i most[3];
#endif
	void set(uint32_t limit)
	{
		word = limit;
		for (int a = 0; a < 3; ++a)
		{
			farthest[a] = int(limit >> (8 * a) & 0xffu) - 0x80;
#if defined(__SSE2__)
			most[a] = _mm_set1_epi8(char(farthest[a]));
#endif
		}
	}
};

inline __attribute__((always_inline)) void DiscoverySweep::dropOffMap(const uint8_t *leasts, const Limit &limit, int at,
	int end, uint64_t *beyond) const
{
#if defined(__SSE2__)
	// Sixteen nodes at a time: a node is off the map when one of its least u, v, w is beyond.
	const __m128i *const most = limit.most;
	for (int run = at & ~15; run < end; run += 16)
	{
		const __m128i *const runs = reinterpret_cast<const __m128i *>(leasts + run * 3);
		__m128i out = _mm_cmpgt_epi8(_mm_loadu_si128(runs), most[0]);
		out = _mm_or_si128(out, _mm_cmpgt_epi8(_mm_loadu_si128(runs + 1), most[1]));
		out = _mm_or_si128(out, _mm_cmpgt_epi8(_mm_loadu_si128(runs + 2), most[2]));
		beyond[run >> 6] |= uint64_t(unsigned(_mm_movemask_epi8(out))) << (run & 63);
	}
#else
	for (int bit = at; bit < end; ++bit)
	{
		const uint8_t *const run = leasts + bit / 16 * 48 + bit % 16;
		if (run[0] > limit.farthest[0] || run[16] > limit.farthest[1] || run[32] > limit.farthest[2])
			beyond[bit >> 6] |= uint64_t(1) << (bit & 63);
	}
#endif
}

void DiscoverySweep::sweep(Look &look, Layers &layers) const
{
	if (hasBmi2())
		sweepWith<true>(look, layers);
	else
		sweepWith<false>(look, layers);
}

/// What the sweep of one look keeps while it goes. The sweep's own copy never leaves it, so
/// that its values can stay in registers; the steps out of cells of more than one word get
/// another.
struct DiscoverySweep::State
{
	uint64_t *steps;
	unsigned *discovered;
	unsigned pass;
	int *fresh;
	int freshCount;
	/// The limits of the lines that keep to the eye's level, go up and go down.
	Limit limits[3];
	unsigned (*outcomeOf)(const void *, int, int);
	const void *context;
	/// By whether a step follows by v and the level it goes to (-1, 0, 1, from 0): how it
	/// moves the cell's index and its place in the layer, and where its outcome is kept.
	struct Move
	{
		int index, place, shift;
	} moves[3][2];
	uint64_t *nextMasks;
	Layers::Live *nextLive;
	int nextCount;
};

template <int W, int Dz, int Bound>
inline __attribute__((always_inline)) uint64_t DiscoverySweep::carry(State &state, const Here at, uint64_t outcomes,
	const Step &step, const uint64_t *carried, int dv) const
{
	const State::Move &move = state.moves[Dz + 1][dv];
	unsigned outcome = unsigned(outcomes >> move.shift) & 3u;
	if (outcome == STEP_STOPS)
		return outcomes;
	uint64_t kept[W];
	for (int k = 0; k < W; ++k)
		kept[k] = carried[k];
	// Only lines to cells on the map count: where some of the nodes the step reaches do not,
	// each of them is tested.
	const Limit &within = state.limits[Bound];
	if (!fits(within.word, step.most))
	{
		if (!fits(within.word, step.least))
			return outcomes;
		uint64_t beyond[WORDS] = {};
		dropOffMap(_leasts.data() + step.nextFirstLeast, within, step.at, step.end, beyond);
		uint64_t any = 0;
		for (int k = 0; k < W; ++k)
		{
			kept[k] &= ~beyond[k];
			any |= kept[k];
		}
		if (any == 0)
			return outcomes;
	}
	const int to = at.index + move.index;
	if (outcome == STEP_UNKNOWN)
	{
		outcome = state.outcomeOf(state.context, at.index, to);
		outcomes |= uint64_t(outcome) << move.shift;
		if (outcome == STEP_STOPS)
			return outcomes;
	}
	const auto mark = [&]()
	{
		state.fresh[state.freshCount] = to;
		state.freshCount += state.discovered[to] != state.pass;
		state.discovered[to] = state.pass;
	};
	const uint64_t next = step.next;
	if (outcome != STEP_PASSES || stepsOf(next) == 0)
	{
		mark();
		return outcomes;
	}
	const uint32_t place = uint32_t(int(at.place) + move.place);
	uint64_t *const into = state.nextMasks + size_t(place) * WORDS;
	uint64_t before = 0;
	for (int k = 0; k < W; ++k)
		before |= into[k];
	if (before == 0)
	{
		// A cell with bits in the next layer was marked when it got its first: only the
		// first step into it marks it.
		mark();
		// Its steps are read a layer later: they are on their way by then.
		state.nextLive[state.nextCount++] = {place, to, next | uint64_t(uint8_t(int8_t(at.w + Dz))) << 48};
		__builtin_prefetch(_steps.data() + firstStepOf(next));
		__builtin_prefetch(_steps.data() + firstStepOf(next) + 2);
		__builtin_prefetch(state.steps + to);
	}
	for (int k = 0; k < W; ++k)
		into[k] |= kept[k];
	return outcomes;
}

template <int W, int Level>
inline __attribute__((always_inline)) uint64_t DiscoverySweep::carryAny(State &state, const Here at, uint64_t outcomes,
	const Step &step, const uint64_t *carried) const
{
	// The lines of a level step keep their way, and so do those of a climb off the eye's
	// level; the first climb parts those that go up from those that go down.
	const int dv = step.move & 1;
	if ((step.move & 2) == 0)
		return carry<W, 0, Level>(state, at, outcomes, step, carried, dv);
	if (Level == 1)
		return carry<W, 1, 1>(state, at, outcomes, step, carried, dv);
	if (Level == 2)
		return carry<W, -1, 2>(state, at, outcomes, step, carried, dv);
	outcomes = carry<W, 1, 1>(state, at, outcomes, step, carried, dv);
	return carry<W, -1, 2>(state, at, outcomes, step, carried, dv);
}

template <bool Bmi2>
__attribute__((noinline)) uint64_t DiscoverySweep::carryWide(State &state, const Here at, uint64_t outcomes,
	const Step &step, const uint64_t *mask) const
{
	// The step's bits, packed, where they land in the next cell.
	uint64_t carried[WORDS] = {};
	const auto put = [&](uint64_t bits, int to) { land(carried, bits, to); };
	const size_t s = size_t(&step - _steps.data());
	const uint64_t *const wide = _wideSelects.data() + 2 * s;
	const uint8_t *const counts = _wideCounts.data() + WORDS * s;
	put(extract<Bmi2>(mask[0], step.select), step.at);
	put(extract<Bmi2>(mask[1], wide[0]), step.at + counts[0]);
	put(extract<Bmi2>(mask[2], wide[1]), step.at + counts[0] + counts[1]);
	if ((carried[0] | carried[1] | carried[2]) == 0)
		return outcomes;
	if (at.w > 0)
		return carryAny<WORDS, 1>(state, at, outcomes, step, carried);
	if (at.w < 0)
		return carryAny<WORDS, 2>(state, at, outcomes, step, carried);
	return carryAny<WORDS, 0>(state, at, outcomes, step, carried);
}

template <bool Bmi2, int Level, bool Narrow>
inline __attribute__((always_inline)) uint64_t DiscoverySweep::carryOut(State &state, const Here at,
	uint64_t outcomes, const Step *step, const Step *end, uint64_t bits) const
{
	for (; step != end; ++step)
	{
		if (!Narrow && wordsOf(step->next) != 1)
		{
			// Into a cell of more than one word, where the bits may land across two words.
			const uint64_t low = extract<Bmi2>(bits, step->select);
			if (low != 0)
			{
				uint64_t carried[WORDS] = {};
				land(carried, low, step->at);
				outcomes = carryAny<WORDS, Level>(state, at, outcomes, *step, carried);
			}
			continue;
		}
		const uint64_t carried[1] = {extract<Bmi2>(bits, step->select) << step->at};
		if (carried[0] != 0)
			outcomes = carryAny<1, Level>(state, at, outcomes, *step, carried);
	}
	return outcomes;
}

template <bool Bmi2> void DiscoverySweep::sweepWith(Look &look, Layers &layers) const
{
	const int rise = _rise, across = 2 * rise + 1;
	const size_t places = size_t(_length + 2) * size_t(across);
	if (layers.across != across || layers.masks[0].size() < places * WORDS)
	{
		// Only when the tree grows: the masks start clear and are cleared as they are used.
		layers.across = across;
		for (int i = 0; i < 2; ++i)
		{
			layers.masks[i].assign(places * WORDS, 0);
			layers.live[i].assign(places, Layers::Live{});
		}
	}
	State state;
	state.steps = look.steps;
	state.discovered = look.discovered;
	state.pass = look.pass;
	state.fresh = look.fresh;
	state.freshCount = look.freshCount;
	state.limits[0].set(look.limitLevel);
	state.limits[1].set(look.limitUp);
	state.limits[2].set(look.limitDown);
	state.outcomeOf = look.outcome;
	state.context = look.context;
	for (int dv = 0; dv < 2; ++dv)
	{
		for (int dz = -1; dz <= 1; ++dz)
			state.moves[dz + 1][dv] = {look.stepU + dv * look.stepV + dz * look.levelSize, dv * across + dz,
				2 * (13 + look.codeU + dv * look.codeV + dz * 9)};
	}
	state.nextMasks = nullptr;
	state.nextLive = nullptr;
	state.nextCount = 0;
	// The steps out of cells of more than one word take a copy of their own, and what changes
	// as the sweep goes there and back.
	State wide = state;
	const Step *const allSteps = _steps.data();
	uint64_t *const masks[2] = {layers.masks[0].data(), layers.masks[1].data()};
	Layers::Live *const lives[2] = {layers.live[0].data(), layers.live[1].data()};
	int cur = 0, count = 1;
	masks[0][size_t(rise) * WORDS] = 1;
	lives[0][0] = {uint32_t(rise), look.origin, _rootNext};
	while (count > 0)
	{
		uint64_t *const here = masks[cur];
		const Layers::Live *const live = lives[cur];
		state.nextMasks = masks[cur ^ 1];
		state.nextLive = lives[cur ^ 1];
		state.nextCount = 0;
		for (int l = 0; l < count; ++l)
		{
			const uint64_t next = live[l].next;
			const Here at{live[l].index, live[l].place, wOf(next), int(wordsOf(next))};
			uint64_t *const mask = here + size_t(at.place) * WORDS;
			uint64_t outcomes = state.steps[at.index];
			const uint64_t known = outcomes;
			const Step *const step = allSteps + firstStepOf(next);
			const Step *const end = step + stepsOf(next);
			if (at.words == 1)
			{
				// Most cells hold one word of nodes.
				const uint64_t bits = mask[0];
				mask[0] = 0;
				// Most of them step only into cells of one word too.
				const bool narrow = (next & INTO_WIDE) == 0;
				if (at.w > 0)
					outcomes = narrow ? carryOut<Bmi2, 1, true>(state, at, outcomes, step, end, bits)
									  : carryOut<Bmi2, 1, false>(state, at, outcomes, step, end, bits);
				else if (at.w < 0)
					outcomes = narrow ? carryOut<Bmi2, 2, true>(state, at, outcomes, step, end, bits)
									  : carryOut<Bmi2, 2, false>(state, at, outcomes, step, end, bits);
				else
					outcomes = narrow ? carryOut<Bmi2, 0, true>(state, at, outcomes, step, end, bits)
									  : carryOut<Bmi2, 0, false>(state, at, outcomes, step, end, bits);
			}
			else
			{
				const uint64_t wideBits[WORDS] = {mask[0], mask[1], mask[2]};
				mask[0] = mask[1] = mask[2] = 0;
				wide.freshCount = state.freshCount;
				wide.nextMasks = state.nextMasks;
				wide.nextLive = state.nextLive;
				wide.nextCount = state.nextCount;
				for (const Step *s = step; s != end; ++s)
					outcomes = carryWide<Bmi2>(wide, at, outcomes, *s, wideBits);
				state.freshCount = wide.freshCount;
				state.nextCount = wide.nextCount;
			}
			if (outcomes != known)
				state.steps[at.index] = outcomes;
		}
		cur ^= 1;
		count = state.nextCount;
	}
	look.freshCount = state.freshCount;
}

}
