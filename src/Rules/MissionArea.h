#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A rectangle of a mission zone, kept in degrees as the rule file gives it.
struct MissionArea
{
	double lonMin, lonMax, latMin, latMax;

	MissionArea() : lonMin(0.0), lonMax(0.0), latMin(0.0), latMax(0.0) {}
	MissionArea(double lonMin_, double lonMax_, double latMin_, double latMax_)
		: lonMin(lonMin_), lonMax(lonMax_), latMin(latMin_), latMax(latMax_) {}

	/// Equal when every bound differs by at most the double epsilon.
	bool operator==(const MissionArea &other) const;
	/// True for an area of a single point.
	bool isPoint() const;
};

}

namespace YAML
{

template <>
struct convert<Orvane::MissionArea>
{
	/// Exactly four numbers: lonMin, lonMax, latMin, latMax.
	static bool decode(const Node &node, Orvane::MissionArea &area)
	{
		if (!node.IsSequence() || node.size() != 4)
			return false;
		double v[4];
		for (size_t i = 0; i < 4; ++i)
		{
			if (!convert<double>::decode(node[i], v[i]))
				return false;
		}
		area = Orvane::MissionArea(v[0], v[1], v[2], v[3]);
		return true;
	}
};

}
