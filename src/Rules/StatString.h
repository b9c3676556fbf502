#pragma once
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "StatStringCondition.h"
#include "UnitStats.h"

namespace Orvane
{

/// One nickname rule: a piece of text added when a soldier's stats fall in its ranges.
class StatString
{
public:
	StatString();
	virtual ~StatString();
	StatString(const StatString &) = delete;
	StatString &operator=(const StatString &) = delete;

	void load(const YAML::Node &node);
	std::string getString() const { return _string; }
	std::vector<StatStringCondition *> getConditions() const;

	/// The nickname the rules give a soldier with these stats. psiStrengthKnown lets
	/// psiStrength ranges match before the soldier has any psi skill.
	static std::wstring calcStatString(const std::vector<StatString *> &statStrings, const UnitStats &stats,
		bool psiStrengthKnown);

private:
	std::string _string;
	std::vector<std::unique_ptr<StatStringCondition>> _conditions;
};

}
