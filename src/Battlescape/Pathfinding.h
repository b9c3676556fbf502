#pragma once
#include <vector>
#include "PathNode.h"
#include "Position.h"

namespace Orvane
{

class Battlefield;

/// How units walk, fly or slide across the battle map: the direction table and one search
/// node per map position.
class Pathfinding
{
public:
	/// Directions 0-7 clockwise from north, then 8 up and 9 down.
	static constexpr int DIR_UP = 8, DIR_DOWN = 9, DIRECTIONS = 10;

	/// Builds one node per map position, in index order.
	explicit Pathfinding(Battlefield *battle);

	/// The unit vector of a direction 0-9; (0, 0, 0) for any other number.
	static Position directionVector(int direction);
	/// The direction 0-7 of a vector by its x and y; -1 when none matches.
	static int vectorDirection(const Position &vector);

	/// The node of a map position; none outside the map.
	PathNode *getNode(const Position &position);
	size_t getNodeCount() const { return _nodes.size(); }

private:
	Battlefield *_battle;
	std::vector<PathNode> _nodes;
};

}
