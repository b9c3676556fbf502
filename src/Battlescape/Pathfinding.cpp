#include "Pathfinding.h"
#include "Battlefield.h"

namespace Orvane
{

namespace
{

const Position vectors[Pathfinding::DIRECTIONS] = {Position(0, -1, 0), Position(1, -1, 0), Position(1, 0, 0),
	Position(1, 1, 0), Position(0, 1, 0), Position(-1, 1, 0), Position(-1, 0, 0), Position(-1, -1, 0),
	Position(0, 0, 1), Position(0, 0, -1)};

}

Pathfinding::Pathfinding(Battlefield *battle) : _battle(battle)
{
	const int width = battle->getWidth(), length = battle->getLength(), height = battle->getHeight();
	const int layer = width * length;
	_nodes.reserve(size_t(layer) * height);
	for (int i = 0; i < layer * height; ++i)
		_nodes.emplace_back(Position(i % layer % width, i % layer / width, i / layer));
}

Position Pathfinding::directionVector(int direction)
{
	if (direction < 0 || direction >= DIRECTIONS)
		return Position(0, 0, 0);
	return vectors[direction];
}

int Pathfinding::vectorDirection(const Position &vector)
{
	for (int direction = 0; direction < 8; ++direction)
	{
		if (vectors[direction].x == vector.x && vectors[direction].y == vector.y)
			return direction;
	}
	return -1;
}

PathNode *Pathfinding::getNode(const Position &position)
{
	if (_battle->tileAt(position) == nullptr)
		return nullptr;
	return &_nodes[_battle->tileIndex(position)];
}

}
