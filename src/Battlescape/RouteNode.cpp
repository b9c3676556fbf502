#include "RouteNode.h"
#include "YamlKeep.h"

namespace Orvane
{

RouteNode::RouteNode(int id, const Position &position, int segment, int type, int rank, int flags, int reserved,
	int priority)
	: _id(id), _position(position), _segment(segment), _type(type), _rank(rank), _flags(flags),
	  _reserved(reserved), _priority(priority), _allocated(false)
{
}

void RouteNode::load(const YAML::Node &node)
{
	readOrKeep(node, "id", _id);
	readOrKeep(node, "position", _position);
	readOrKeep(node, "type", _type);
	readOrKeep(node, "rank", _rank);
	readOrKeep(node, "flags", _flags);
	readOrKeep(node, "reserved", _reserved);
	readOrKeep(node, "priority", _priority);
	readOrKeep(node, "allocated", _allocated);
	readOrKeep(node, "links", _links);
}

YAML::Node RouteNode::save() const
{
	YAML::Node node;
	node["id"] = _id;
	node["position"] = _position;
	node["type"] = _type;
	node["rank"] = _rank;
	node["flags"] = _flags;
	node["reserved"] = _reserved;
	node["priority"] = _priority;
	node["allocated"] = _allocated;
	node["links"] = _links;
	return node;
}

}
