#include "DiscoveryTree.h"
#include <algorithm>
#include <array>
#include <memory>

namespace Orvane
{

namespace
{

const int RADIUS = 100;

/// A line being laid into the tree: its target and where its followers' drifts stand.
struct Line
{
	uint8_t u, v, w;
	int16_t driftV, driftW;
};

struct Builder
{
	std::vector<Line> lines, scratch;
	std::vector<uint8_t> moveOf;
	std::vector<DiscoveryTree::Node> &nodes;
	std::vector<DiscoveryTree::Span> &spans;
	std::vector<DiscoveryTree::Target> &targets;

	/// The node of the lines in [first, last), all at the cell (depth, v, w) after a step of
	/// the kind given by move, and below it the nodes of their next steps.
	void build(size_t first, size_t last, int depth, int v, int w, int move)
	{
		const size_t self = nodes.size();
		nodes.emplace_back();
		spans.emplace_back();
		DiscoveryTree::Node node{};
		DiscoveryTree::Span span{};
		uint8_t flags = uint8_t(move);
		span.firstTarget = int32_t(targets.size());
		uint8_t least[3] = {255, 255, 255};
		for (size_t i = first; i < last; ++i)
		{
			const uint8_t t[3] = {lines[i].u, lines[i].v, lines[i].w};
			for (int a = 0; a < 3; ++a)
			{
				least[a] = std::min(least[a], t[a]);
				span.most[a] = std::max(span.most[a], t[a]);
			}
		}
		for (size_t i = first; i < last; ++i)
		{
			if (lines[i].u == least[0] && lines[i].v == least[1] && lines[i].w == least[2])
				flags |= DiscoveryTree::LEAST_IS_TARGET;
		}
		// At most one line ends here: the one whose target this cell is.
		for (size_t i = first; i < last; ++i)
		{
			if (lines[i].u == depth)
			{
				std::swap(lines[i], lines[first]);
				flags |= DiscoveryTree::ENDS_HERE;
				targets.push_back(DiscoveryTree::Target(depth) | DiscoveryTree::Target(v) << 8
					| DiscoveryTree::Target(w) << 16);
				++first;
				break;
			}
		}
		// The next step of each line that goes on, by the followers that move on it.
		std::array<size_t, 4> counts{};
		for (size_t i = first; i < last; ++i)
		{
			Line &l = lines[i];
			int move = 0;
			l.driftV = int16_t(l.driftV - l.v);
			if (l.driftV < 0)
			{
				l.driftV = int16_t(l.driftV + l.u);
				move |= 1;
			}
			l.driftW = int16_t(l.driftW - l.w);
			if (l.driftW < 0)
			{
				l.driftW = int16_t(l.driftW + l.u);
				move |= 2;
			}
			scratch[i] = l;
			moveOf[i] = uint8_t(move);
			++counts[size_t(move)];
		}
		std::array<size_t, 4> start{};
		for (size_t m = 1; m < 4; ++m)
			start[m] = start[m - 1] + counts[m - 1];
		std::array<size_t, 4> at = start;
		for (size_t i = first; i < last; ++i)
			lines[first + at[moveOf[i]]++] = scratch[i];
		for (size_t m = 0; m < 4; ++m)
		{
			if (counts[m] > 0)
				build(first + start[m], first + start[m] + counts[m], depth + 1, v + int(m & 1), w + int(m >> 1), int(m));
		}
		node.end = int32_t(nodes.size());
		node.word = uint32_t(least[0]) | uint32_t(least[1]) << 8 | uint32_t(least[2]) << 16 | uint32_t(flags) << 24;
		nodes[self] = node;
		spans[self] = span;
	}
};

}

DiscoveryTree::DiscoveryTree(int length, int rise) : _length(std::clamp(length, 0, RADIUS)), _rise(std::max(0, rise))
{
	Builder builder{{}, {}, {}, _nodes, _spans, _targets};
	for (int u = 0; u <= _length; ++u)
	{
		for (int v = 0; v <= u && u * u + v * v <= RADIUS * RADIUS; ++v)
		{
			for (int w = 0; w <= std::min(_rise, u); ++w)
				builder.lines.push_back({uint8_t(u), uint8_t(v), uint8_t(w), int16_t(u / 2), int16_t(u / 2)});
		}
	}
	builder.scratch.resize(builder.lines.size());
	builder.moveOf.resize(builder.lines.size());
	_nodes.reserve(builder.lines.size() * 8);
	_spans.reserve(builder.lines.size() * 8);
	_targets.reserve(builder.lines.size());
	builder.build(0, builder.lines.size(), 0, 0, 0, 0);
	_nodes.shrink_to_fit();
	_spans.shrink_to_fit();
}

const DiscoveryTree &DiscoveryTree::forReach(int length, int rise)
{
	static std::unique_ptr<DiscoveryTree> tree;
	length = std::clamp(length, 0, RADIUS);
	if (tree == nullptr || tree->length() < length || tree->rise() < rise)
	{
		// Grown in steps, so that maps growing one by one do not make it again each time.
		const int made = tree != nullptr ? tree->length() : 0, madeRise = tree != nullptr ? tree->rise() : 0;
		tree = std::make_unique<DiscoveryTree>(std::min(RADIUS, std::max(length, std::max(15, made * 2))),
			std::max(rise, madeRise));
	}
	return *tree;
}

}
