#pragma once
#include "Target.h"

namespace Orvane
{

/// A bare point on the globe: a patrol point or a UFO's destination.
class Waypoint : public Target
{
public:
	Waypoint();
	~Waypoint() override;
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;
	void saveId(YAML::Emitter &out) const override;
	std::wstring getName(const Language *language) const override;

	int getId() const { return _id; }
	void setId(int id) { _id = id; }

private:
	int _id;
};

}
