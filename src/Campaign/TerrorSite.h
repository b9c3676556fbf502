#pragma once
#include "Target.h"

namespace Orvane
{

/// A city held by the aliens for a while.
class TerrorSite : public Target
{
public:
	TerrorSite();
	~TerrorSite() override;
	void load(const YAML::Node &node);
	YAML::Node save() const override;
	YAML::Node saveId() const override;
	std::wstring getName(const Language *language) const override;

	int getId() const { return _id; }
	void setId(int id) { _id = id; }

private:
	int _id;
};

}
