#include "StatString.h"

namespace Orvane
{

namespace
{

/// The stats a rule can test, in the order their conditions are made.
struct TestedStat
{
	const char *name;
	int UnitStats::*value;
};

const TestedStat TESTED[] = {
	{"psiStrength", &UnitStats::psiStrength},
	{"psiSkill", &UnitStats::psiSkill},
	{"bravery", &UnitStats::bravery},
	{"strength", &UnitStats::strength},
	{"firing", &UnitStats::firing},
	{"reactions", &UnitStats::reactions},
	{"stamina", &UnitStats::stamina},
	{"tu", &UnitStats::tu},
	{"health", &UnitStats::health},
	{"throwing", &UnitStats::throwing},
};

const int DEFAULT_MIN = 0;
const int DEFAULT_MAX = 255;

int bound(const YAML::Node &range, size_t index, int fallback)
{
	if (!range.IsSequence() || index >= range.size())
		return fallback;
	return range[index].as<int>(fallback);
}

const TestedStat *testedStat(const std::string &name)
{
	for (const TestedStat &stat : TESTED)
	{
		if (name == stat.name)
			return &stat;
	}
	return nullptr;
}

}

StatString::StatString() = default;

StatString::~StatString() = default;

void StatString::load(const YAML::Node &node)
{
	_string = node["string"].as<std::string>(_string);
	for (const TestedStat &stat : TESTED)
	{
		if (const YAML::Node range = node[stat.name])
			_conditions.push_back(std::make_unique<StatStringCondition>(stat.name,
				bound(range, 0, DEFAULT_MIN), bound(range, 1, DEFAULT_MAX)));
	}
}

std::vector<StatStringCondition *> StatString::getConditions() const
{
	std::vector<StatStringCondition *> list;
	for (const auto &condition : _conditions)
		list.push_back(condition.get());
	return list;
}

std::wstring StatString::calcStatString(const std::vector<StatString *> &statStrings, const UnitStats &stats,
	bool psiStrengthKnown)
{
	std::wstring result;
	for (const StatString *statString : statStrings)
	{
		if (statString->_conditions.empty())
			continue;
		size_t met = 0;
		for (const auto &condition : statString->_conditions)
		{
			const TestedStat *stat = testedStat(condition->getConditionName());
			const int value = stats.*(stat->value);
			bool ok = value >= condition->getMinVal() && value <= condition->getMaxVal();
			// A psi strength the player cannot see yet must not show in the nickname.
			if (stat->value == &UnitStats::psiStrength)
				ok = ok && (stats.psiSkill > 0 || psiStrengthKnown);
			if (ok)
				++met;
		}
		if (met != statString->_conditions.size())
			continue;
		// Widened byte by byte: each byte counts as one character.
		for (unsigned char byte : statString->_string)
			result.push_back(static_cast<wchar_t>(byte));
		// A longer piece is a whole nickname: nothing more is added after it.
		if (statString->_string.size() > 1)
			break;
	}
	return result;
}

}
