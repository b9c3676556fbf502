#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane
{

class DiscoveryTree;

/// The discovery tree's lines swept layer by layer along u, every cell of the tree's frame
/// visited once a look: the tree's nodes at a cell are bits of a mask, the lines that are
/// still going on, and a step to a next cell carries all of them at once. For looks without
/// smoke, where a line ends only at a wall or a floor, which stops every line of the step.
///
/// A cell's bits are laid out so that the nodes coming from one cell before form one run, in
/// that cell's own bit order: the bits a step carries are then picked out of the cell's mask
/// by one fixed select mask and land, packed, at a fixed place in the next cell's mask.
class DiscoverySweep
{
public:
	/// At most this many words of 64 nodes in a cell; a tree with fuller cells has no sweep.
	static constexpr int WORDS = 3;
	/// How a step between two cells ends, as the cached outcomes keep it, two bits a step: not
	/// worked out yet, the lines go on, or they stop before the next cell; the fourth value
	/// (the lines show the next cell and stop there) is 2.
	static constexpr unsigned STEP_UNKNOWN = 0, STEP_PASSES = 1, STEP_STOPS = 3;

	/// The sweep of the tree, made with it and kept as long as it; null when a cell of it
	/// holds more nodes than a mask does.
	static const DiscoverySweep *forTree(const DiscoveryTree &tree);

	explicit DiscoverySweep(const DiscoveryTree &tree);
	bool usable() const { return _usable; }

	/// What the sweep from one eye along one eighth of the cone needs to know of the map and
	/// of the look, and where it marks the cells it reaches.
	struct Look
	{
		/// The eye's cell, and how a step along u, along v and up a level moves the cell's
		/// index and the code of a neighbour step (-1, 0 or 1 on x, y and z as 1, 3, 9).
		int origin, stepU, stepV, levelSize, codeU, codeV;
		/// The limits of the least targets of the lines that go up, go down and keep to the
		/// eye's level, as the walk tests them: a byte each of 0x80 + the farthest u, v, w.
		uint32_t limitUp, limitDown, limitLevel;
		/// The cached step outcomes by cell, two bits a neighbour, and the worker for those
		/// not worked out yet.
		uint64_t *steps;
		unsigned (*outcome)(const void *context, int from, int to);
		const void *context;
		/// The pass's marks by cell, and the list of the cells marked first in this pass.
		unsigned *discovered;
		unsigned pass;
		int *fresh;
		int freshCount;
	};
	/// The masks of two layers of cells, kept between looks so that a look allocates nothing.
	struct Layers
	{
		std::vector<uint64_t> masks[2];
		/// A cell with bits in a layer: its place in the layer (by v, then w from -rise), its
		/// index on the map, and what the sweep needs of it there, as a step keeps it (Next)
		/// with its w, below the eye when negative, in the byte above.
		struct Live
		{
			uint32_t place;
			int32_t index;
			uint64_t next;
		};
		std::vector<Live> live[2];
		/// How the layers are laid out: this many places a v, from w = -rise to rise.
		int across = 0;
	};
	/// Sweeps the lines of the look, as the walk does them when no smoke is about.
	void sweep(Look &look, Layers &layers) const;

private:
	/// A step to a next cell: the bits of the first word of the cell's mask it takes (those of
	/// further words are kept aside), where they land in the next cell (to end) and the kind of
	/// step (bit 0 follows by v, bit 1 climbs); over the nodes it reaches the greatest and the
	/// least of their least targets (as the tree's least words); of the next cell, what the
	/// sweep needs when it gets there, in one word so that a step passes it on in one go: its
	/// first step, how many steps it has (from bit 32), how many words its mask takes (from
	/// bit 40) and whether a step out of it goes into a cell of more than one word (INTO_WIDE).
	struct alignas(32) Step
	{
		uint64_t select;
		uint64_t next;
		uint32_t most, least;
		int32_t nextFirstLeast;
		uint8_t at, end, move;
	};
	static constexpr uint64_t INTO_WIDE = uint64_t(1) << 56;
	static int32_t firstStepOf(uint64_t next) { return int32_t(uint32_t(next)); }
	static unsigned stepsOf(uint64_t next) { return unsigned(next >> 32) & 0xffu; }
	static unsigned wordsOf(uint64_t next) { return unsigned(next >> 40) & 0xffu; }
	static int wOf(uint64_t next) { return int8_t(uint8_t(next >> 48)); }

	struct Limit;
	/// Sets in beyond the bits from at to end of the nodes of the cell whose least targets
	/// begin at leasts that lie beyond the limit.
	void dropOffMap(const uint8_t *leasts, const Limit &limit, int at, int end, uint64_t *beyond) const;
	struct State;
	/// The cell a sweep is at: its index on the map, its place in the layer, its w and how
	/// many words its mask takes.
	struct Here
	{
		int index;
		uint32_t place;
		int w, words;
	};
	/// Carries a step's bits, W words of them packed where they land, to the next cell on the
	/// way dv, Dz (0 or 1 across, -1, 0 or 1 a level) within the limit Bound (of the eye's
	/// level, up, down); marks the cell and makes it live. Gives back the cell's step outcomes
	/// with those worked out.
	template <int W, int Dz, int Bound>
	uint64_t carry(State &state, Here at, uint64_t outcomes, const Step &step, const uint64_t *carried, int dv) const;
	/// The same on the way or ways the step takes from a cell at the eye's level (0), above
	/// it (1) or below it (2).
	template <int W, int Level>
	uint64_t carryAny(State &state, Here at, uint64_t outcomes, const Step &step, const uint64_t *carried) const;
	/// A step out of a cell of more than one word, with a state of its own.
	template <bool Bmi2>
	uint64_t carryWide(State &state, Here at, uint64_t outcomes, const Step &step, const uint64_t *mask) const;
	/// The steps out of a cell of one word on that level, into cells of one word or more, or
	/// of one word only when Narrow.
	template <bool Bmi2, int Level, bool Narrow>
	uint64_t carryOut(State &state, Here at, uint64_t outcomes, const Step *step, const Step *end,
		uint64_t bits) const;
	template <bool Bmi2> void sweepWith(Look &look, Layers &layers) const;

	int _length, _rise;
	bool _usable = true;
	/// The steps cell by cell, the root's first; for each, the select masks of the second and
	/// third words of its cell, and how many bits it takes of each word.
	std::vector<Step> _steps;
	std::vector<uint64_t> _wideSelects;
	std::vector<uint8_t> _wideCounts;
	uint64_t _rootNext = 0;
	/// The u, v and w of each node's least target, cell by cell in bit order, by runs of 16
	/// nodes (their u, their v, their w), the last run filled up.
	std::vector<uint8_t> _leasts;
};

}
