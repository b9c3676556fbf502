#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane
{

/// The cell-step lines from one cell to every cell of an eighth of the view cone, laid out as
/// a tree whose paths are the lines: a prefix that many lines share is one path, so that a
/// look walks it once. In the tree's frame a line runs along u, follows by v (0 ≤ v ≤ u) and
/// rises by w (0 ≤ w ≤ u), the cell at step k being where the line rules put it; the cone's
/// cells are those with u² + v² ≤ 100². Every eighth of the cone, and the lines that go down,
/// are the same lines mirrored, which the caller maps back onto the map.
///
/// Nodes are kept in depth-first order: a node's subtree is the range from it to its end, its
/// first child follows it and each further child follows the end of the one before. Each
/// node knows the targets of the lines through it (a range of the target list, in the same
/// order) and the least and greatest u, v and w among them.
class DiscoveryTree
{
public:
	/// Small, for the walk: the end of the node's subtree, and in one word the least u, v and w
	/// of the targets below it (a byte each, as a Target) with, in the top byte, the flags: the
	/// step from its parent (FOLLOWS by v, CLIMBS by w), whether a line ends here and whether
	/// the least target is one of the targets below (it always has been, which makes a test of
	/// it a test of them all).
	struct Node
	{
		int32_t end;
		uint32_t word;
		uint32_t least() const { return word & 0xffffffu; }
		uint8_t flags() const { return uint8_t(word >> 24); }
	};
	static constexpr uint8_t FOLLOWS = 1, CLIMBS = 2, ENDS_HERE = 4, LEAST_IS_TARGET = 8;
	/// What a node's subtree spans, for the tests of whole subtrees: the greatest u, v and w
	/// of its targets and the first of them in the target list.
	struct Span
	{
		int32_t firstTarget;
		uint8_t most[3];
	};
	/// A target as u | v << 8 | w << 16.
	using Target = uint32_t;

	/// A tree of the lines of length up to length (at most 100) that rise by up to rise
	/// levels, kept for the whole program: the one made for the largest map so far serves
	/// every smaller one.
	static const DiscoveryTree &forReach(int length, int rise);

	int length() const { return _length; }
	int rise() const { return _rise; }
	const std::vector<Node> &nodes() const { return _nodes; }
	const std::vector<Span> &spans() const { return _spans; }
	const std::vector<Target> &targets() const { return _targets; }
	/// The end of a node's targets: where the next subtree's begin.
	int32_t targetEnd(int32_t node) const
	{
		const int32_t end = _nodes[size_t(node)].end;
		return end < int32_t(_nodes.size()) ? _spans[size_t(end)].firstTarget : int32_t(_targets.size());
	}

	DiscoveryTree(int length, int rise);

private:
	int _length, _rise;
	std::vector<Node> _nodes;
	std::vector<Span> _spans;
	std::vector<Target> _targets;
};

}
