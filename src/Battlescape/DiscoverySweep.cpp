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
				++step.counts[bit >> 6];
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
		}
		stepCount[cell] = uint8_t(_steps.size() - size_t(firstStep[cell]));
	}
	_rootSteps = stepCount[0];
	for (size_t s = 0; s < _steps.size(); ++s)
	{
		Step &step = _steps[s];
		const size_t next = size_t(nextOf[s]);
		step.nextFirstStep = firstStep[next];
		step.nextFirstLeast = firstLeast[next];
		step.nextSteps = stepCount[next];
		step.nextWords = words[next];
		// Over the nodes the step reaches, the greatest and least of their least targets.
		step.most = 0;
		step.least = 0xffffffu;
		step.end = uint8_t(step.at + step.counts[0] + step.counts[1] + step.counts[2]);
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

/// What the sweep of one look keeps while it goes, for the steps that take a way of their own.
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
	} moves[2][3];
	uint64_t *nextMasks;
	Layers::Live *nextLive;
	int nextCount;
};

template <int W>
inline __attribute__((always_inline)) void DiscoverySweep::carry(State &state, const Layers::Live &at, uint64_t &outcomes,
	const Step &step, const uint64_t *carried, int dz, const Limit &limit) const
{
	const State::Move &move = state.moves[step.move & 1][dz + 1];
	unsigned outcome = unsigned(outcomes >> move.shift) & 3u;
	if (outcome == STEP_STOPS)
		return;
	uint64_t kept[W];
	for (int k = 0; k < W; ++k)
		kept[k] = carried[k];
	// Only lines to cells on the map count: where some of the nodes the step reaches do not,
	// each of them is tested.
	if (!fits(limit.word, step.most))
	{
		if (!fits(limit.word, step.least))
			return;
		uint64_t beyond[WORDS] = {};
		dropOffMap(_leasts.data() + step.nextFirstLeast, limit, step.at, step.end, beyond);
		uint64_t any = 0;
		for (int k = 0; k < W; ++k)
		{
			kept[k] &= ~beyond[k];
			any |= kept[k];
		}
		if (any == 0)
			return;
	}
	const int to = at.index + move.index;
	if (outcome == STEP_UNKNOWN)
	{
		outcome = state.outcomeOf(state.context, at.index, to);
		outcomes |= uint64_t(outcome) << move.shift;
		if (outcome == STEP_STOPS)
			return;
	}
	state.fresh[state.freshCount] = to;
	state.freshCount += state.discovered[to] != state.pass;
	state.discovered[to] = state.pass;
	if (outcome != STEP_PASSES || step.nextSteps == 0)
		return;
	const uint32_t place = uint32_t(int(at.place) + move.place);
	uint64_t *const into = state.nextMasks + size_t(place) * WORDS;
	uint64_t before = 0;
	for (int k = 0; k < W; ++k)
		before |= into[k];
	if (before == 0)
	{
		// Its steps are read a layer later: they are on their way by then.
		state.nextLive[state.nextCount++] = {place, to, step.nextFirstStep, int8_t(at.w + dz), step.nextSteps,
			step.nextWords};
		__builtin_prefetch(_steps.data() + step.nextFirstStep);
		__builtin_prefetch(_steps.data() + step.nextFirstStep + 2);
		__builtin_prefetch(state.steps + to);
	}
	for (int k = 0; k < W; ++k)
		into[k] |= kept[k];
}

template <bool Bmi2>
__attribute__((noinline)) void DiscoverySweep::carryWide(State &state, const Layers::Live &at, uint64_t &outcomes,
	const Step &step, const uint64_t *mask) const
{
	// The step's bits, packed, where they land in the next cell.
	uint64_t carried[WORDS] = {};
	const auto put = [&](uint64_t bits, int to)
	{
		const int shift = to & 63;
		const uint64_t low = bits << shift, high = (bits >> 1) >> (63 - shift);
		if (to < 64)
		{
			carried[0] |= low;
			carried[1] |= high;
		}
		else if (to < 128)
		{
			carried[1] |= low;
			carried[2] |= high;
		}
		else
			carried[2] |= low;
	};
	put(extract<Bmi2>(mask[0], step.select), step.at);
	if (at.words > 1)
	{
		const uint64_t *const wide = _wideSelects.data() + 2 * size_t(&step - _steps.data());
		put(extract<Bmi2>(mask[1], wide[0]), step.at + step.counts[0]);
		put(extract<Bmi2>(mask[2], wide[1]), step.at + step.counts[0] + step.counts[1]);
	}
	if ((carried[0] | carried[1] | carried[2]) == 0)
		return;
	const Limit &limitHere = state.limits[at.w > 0 ? 1 : at.w < 0 ? 2 : 0];
	if ((step.move & 2) == 0)
		carry<WORDS>(state, at, outcomes, step, carried, 0, limitHere);
	else if (at.w != 0)
		carry<WORDS>(state, at, outcomes, step, carried, at.w > 0 ? 1 : -1, limitHere);
	else
	{
		carry<WORDS>(state, at, outcomes, step, carried, 1, state.limits[1]);
		carry<WORDS>(state, at, outcomes, step, carried, -1, state.limits[2]);
	}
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
			state.moves[dv][dz + 1] = {look.stepU + dv * look.stepV + dz * look.levelSize, dv * across + dz,
				2 * (13 + look.codeU + dv * look.codeV + dz * 9)};
	}
	const Step *const allSteps = _steps.data();
	uint64_t *const masks[2] = {layers.masks[0].data(), layers.masks[1].data()};
	Layers::Live *const lives[2] = {layers.live[0].data(), layers.live[1].data()};
	int cur = 0, count = 1;
	masks[0][size_t(rise) * WORDS] = 1;
	lives[0][0] = {uint32_t(rise), look.origin, 0, 0, _rootSteps, 1};
	while (count > 0)
	{
		uint64_t *const here = masks[cur];
		const Layers::Live *const live = lives[cur];
		state.nextMasks = masks[cur ^ 1];
		state.nextLive = lives[cur ^ 1];
		state.nextCount = 0;
		for (int l = 0; l < count; ++l)
		{
			const Layers::Live &at = live[l];
			uint64_t *const mask = here + size_t(at.place) * WORDS;
			uint64_t outcomes = state.steps[at.index];
			const uint64_t known = outcomes;
			const Step *step = allSteps + at.firstStep;
			const Step *const end = step + at.steps;
			if (at.words == 1)
			{
				// Most cells hold one word of nodes, and so do the cells they step to.
				const uint64_t bits = mask[0];
				mask[0] = 0;
				// The lines of a level step keep their way, and so do those of a climb off
				// the eye's level; the first climb parts those that go up from those that go
				// down.
				const Limit &limitHere = state.limits[at.w > 0 ? 1 : at.w < 0 ? 2 : 0];
				for (; step != end; ++step)
				{
					if (step->nextWords != 1)
					{
						const uint64_t wide[WORDS] = {bits, 0, 0};
						carryWide<Bmi2>(state, at, outcomes, *step, wide);
						continue;
					}
					const uint64_t carried[1] = {extract<Bmi2>(bits, step->select) << step->at};
					if (carried[0] == 0)
						continue;
					if ((step->move & 2) == 0)
						carry<1>(state, at, outcomes, *step, carried, 0, limitHere);
					else if (at.w != 0)
						carry<1>(state, at, outcomes, *step, carried, at.w > 0 ? 1 : -1, limitHere);
					else
					{
						carry<1>(state, at, outcomes, *step, carried, 1, state.limits[1]);
						carry<1>(state, at, outcomes, *step, carried, -1, state.limits[2]);
					}
				}
			}
			else
			{
				const uint64_t wide[WORDS] = {mask[0], mask[1], mask[2]};
				mask[0] = mask[1] = mask[2] = 0;
				for (; step != end; ++step)
					carryWide<Bmi2>(state, at, outcomes, *step, wide);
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
