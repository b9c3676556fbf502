#pragma once
#include "Position.h"

namespace Orvane
{

/// The search record of one map position, reused by every path search of the battle.
class PathNode
{
public:
	explicit PathNode(const Position &position) : _position(position) {}

	const Position &getPosition() const { return _position; }
	bool isClosed() const { return _closed; }
	void setClosed(bool closed) { _closed = closed; }
	/// Time units from the start; 0 when asked for a missile.
	int pathCost(bool missile) const { return missile ? 0 : _cost; }
	int getCost() const { return _cost; }
	void setCost(int cost) { _cost = cost; }
	PathNode *getPrevious() const { return _previous; }
	int getPreviousDirection() const { return _previousDirection; }
	void setPrevious(PathNode *previous, int direction)
	{
		_previous = previous;
		_previousDirection = direction;
	}
	int getEstimate() const { return _estimate; }
	void setEstimate(int estimate) { _estimate = estimate; }
	/// The node's live entry in the open set, or none.
	void *getOpenEntry() const { return _openEntry; }
	void setOpenEntry(void *entry) { _openEntry = entry; }
	/// Forgets the last search.
	void reset()
	{
		_closed = false;
		_openEntry = nullptr;
	}

private:
	Position _position;
	bool _closed = false;
	int _cost = 0;
	PathNode *_previous = nullptr;
	int _previousDirection = 0;
	int _estimate = 0;
	void *_openEntry = nullptr;
};

}
