#pragma once
#include <ostream>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A cell of the battle map; z is the level.
struct Position
{
	int x, y, z;

	Position() : x(0), y(0), z(0) {}
	Position(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

	bool operator==(const Position &other) const { return x == other.x && y == other.y && z == other.z; }
	bool operator!=(const Position &other) const { return !(*this == other); }
	Position operator+(const Position &other) const { return Position(x + other.x, y + other.y, z + other.z); }
	Position operator-(const Position &other) const { return Position(x - other.x, y - other.y, z - other.z); }
	Position &operator+=(const Position &other)
	{
		x += other.x;
		y += other.y;
		z += other.z;
		return *this;
	}
};

/// "(x,y,z)", as log lines and the battle's debug read-out show a cell.
inline std::ostream &operator<<(std::ostream &out, const Position &p)
{
	return out << '(' << p.x << ',' << p.y << ',' << p.z << ')';
}

inline std::wostream &operator<<(std::wostream &out, const Position &p)
{
	return out << L'(' << p.x << L',' << p.y << L',' << p.z << L')';
}

/// [x, y, z] into a record being written.
inline YAML::Emitter &operator<<(YAML::Emitter &out, const Position &p)
{
	return out << YAML::Flow << YAML::BeginSeq << p.x << p.y << p.z << YAML::EndSeq;
}

}

namespace YAML
{

template <>
struct convert<Orvane::Position>
{
	static Node encode(const Orvane::Position &p)
	{
		Node node;
		node.push_back(p.x);
		node.push_back(p.y);
		node.push_back(p.z);
		return node;
	}

	/// Exactly three integers, x, y and z in that order.
	static bool decode(const Node &node, Orvane::Position &p)
	{
		if (!node.IsSequence() || node.size() != 3)
			return false;
		Orvane::Position read;
		if (!convert<int>::decode(node[0], read.x) || !convert<int>::decode(node[1], read.y)
			|| !convert<int>::decode(node[2], read.z))
			return false;
		p = read;
		return true;
	}
};

}
