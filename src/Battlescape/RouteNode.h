#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Position.h"

namespace Orvane
{

class SaveNode;

/// One point of the route network of a battle map: where aliens and civilians may start,
/// and where they patrol to along its links.
class RouteNode
{
public:
	/// Bits of the node's unit type.
	static constexpr int TYPE_FLYING = 1, TYPE_SMALL = 2, TYPE_NO_PATROL = 4;
	/// The segment numbers of the UFO's block and of the craft's block, as the map assembly
	/// gives them.
	static constexpr int SEGMENT_UFO = 2000, SEGMENT_CRAFT = 1000;

	RouteNode(int id, const Position &position, int segment, int type, int rank, int flags, int reserved,
		int priority);

	/// Reads the keys the record gives; a missing or unreadable key keeps the field.
	void load(const SaveNode &node);
	/// Writes the record, a map, into the emitter.
	void save(YAML::Emitter &out) const;
	YAML::Node save() const;

	int getId() const { return _id; }
	const Position &getPosition() const { return _position; }
	int getSegment() const { return _segment; }
	/// The ids of the linked nodes; values below 1 stand for no link or an exit.
	std::vector<int> &getLinks() { return _links; }
	const std::vector<int> &getLinks() const { return _links; }
	int getType() const { return _type; }
	void setType(int type) { _type = type; }
	int getRank() const { return _rank; }
	int getFlags() const { return _flags; }
	int getReserved() const { return _reserved; }
	int getPriority() const { return _priority; }
	bool isAllocated() const { return _allocated; }
	void setAllocated(bool allocated) { _allocated = allocated; }

private:
	int _id;
	Position _position;
	int _segment;
	std::vector<int> _links;
	int _type, _rank, _flags, _reserved, _priority;
	bool _allocated;
};

}
