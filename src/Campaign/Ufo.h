#pragma once
#include "Target.h"

namespace Orvane
{

class RuleUfo;

/// An alien craft on the globe.
class Ufo : public Target
{
public:
	explicit Ufo(const RuleUfo *rule);
	~Ufo() override;
	void load(const YAML::Node &node);
	YAML::Node save() const override;
	YAML::Node saveId() const override;
	std::wstring getName(const Language *language) const override;

	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	const RuleUfo *getRules() const { return _rule; }

private:
	const RuleUfo *_rule;
	int _id;
};

}
