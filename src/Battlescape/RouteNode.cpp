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

void RouteNode::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKey(out, "id") << _id;
	saveKey(out, "position") << _position;
	saveKey(out, "type") << _type;
	saveKey(out, "rank") << _rank;
	saveKey(out, "flags") << _flags;
	saveKey(out, "reserved") << _reserved;
	saveKey(out, "priority") << _priority;
	saveKey(out, "allocated") << _allocated;
	saveKey(out, "links") << YAML::Flow << YAML::BeginSeq;
	for (int link : _links)
		out << link;
	out << YAML::EndSeq << YAML::EndMap;
}

YAML::Node RouteNode::save() const
{
	return savedNode(*this);
}

}
