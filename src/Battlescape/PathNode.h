#pragma once
#include <cstdint>
#include "Position.h"

namespace Orvane
{

/// The search record of one map position, reused by every path search of the battle.
class PathNode
{
public:
	/// The open entry of a node that is not queued.
	static constexpr int NO_ENTRY = -1;

	explicit PathNode(const Position &position) : _position(position) {}

	const Position &getPosition() const { return _position; }
	bool isClosed() const { return _closed; }
	void setClosed(bool closed) { _closed = closed; }
	/// Time units from the start; 0 when asked for a missile.
	int pathCost(bool missile) const { return missile ? 0 : _cost; }
	int getCost() const { return _cost; }
	void setCost(int cost) { _cost = cost; }
	/// The node the step came from, of the same grid; none for the start.
	PathNode *getPrevious() { return _previousOffset != 0 ? this + _previousOffset : nullptr; }
	const PathNode *getPrevious() const { return _previousOffset != 0 ? this + _previousOffset : nullptr; }
	/// The direction of the step that reached this node.
	int getPreviousDirection() const { return _previousDirection; }
	void setPrevious(PathNode *previous, int direction)
	{
		_previousOffset = previous != nullptr ? int32_t(previous - this) : 0;
		_previousDirection = int8_t(direction);
	}
	/// Time units guessed from here to the end of the search.
	int getEstimate() const { return _estimate; }
	void setEstimate(int estimate) { _estimate = estimate; }
	/// The node's live entry in the open set (see PathNodeQueue), or NO_ENTRY.
	int getOpenEntry() const { return _openEntry; }
	void setOpenEntry(int entry) { _openEntry = entry; }
	bool isQueued() const { return _openEntry != NO_ENTRY; }
	/// Forgets the last search.
	void reset()
	{
		_closed = false;
		_openEntry = NO_ENTRY;
	}

private:
	// Small, for the linear pass that resets the grid before each search.
	Position _position;
	int _cost = 0;
	int _estimate = 0;
	int _openEntry = NO_ENTRY;
	/// From this node to the previous one within the grid; 0 for none.
	int32_t _previousOffset = 0;
	int8_t _previousDirection = 0;
	bool _closed = false;
};

}
