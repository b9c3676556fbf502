/*
 * Builds route nodes from plain values and moves them to and from save records. The emitter
 * overload of save holds the list of keys, and the other overload runs it through recordNode to
 * get the same record as a YAML node.
 */
#include "RouteNode.h"
#include "YamlKeep.h"
#include "Campaign/YamlWrite.h"

namespace Orvane
{

RouteNode::RouteNode(int id, const Position &position, int segment, int type, int rank, int flags, int reserved,
	int priority)
	: _id(id), _position(position), _segment(segment), _type(type), _rank(rank), _flags(flags),
	  _reserved(reserved), _priority(priority), _allocated(false)
{
}

void RouteNode::load(const SaveNode &node)
{
	// The segment is neither read here nor written by save, so it keeps the value given to the
	// constructor.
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
	writeKey(out, "id", _id);
	writeKey(out, "position", _position);
	writeKey(out, "type", _type);
	writeKey(out, "rank", _rank);
	writeKey(out, "flags", _flags);
	writeKey(out, "reserved", _reserved);
	writeKey(out, "priority", _priority);
	writeKey(out, "allocated", _allocated);
	beginKey(out, "links");
	// Flow style writes the ids as one bracketed list, which is empty for a node without links.
	out << YAML::Flow << YAML::BeginSeq;
	for (int link : _links)
		out << link;
	out << YAML::EndSeq << YAML::EndMap;
}

YAML::Node RouteNode::save() const
{
	return recordNode([this](YAML::Emitter &out) { save(out); });
}

}
