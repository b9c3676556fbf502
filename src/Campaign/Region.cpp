/*
 * Keeps a region's activity for two sides as lists with one entry per month, oldest first and the
 * current month last. A new month appends to both lists, while the setters overwrite just the last
 * entry.
 */
#include "Region.h"
#include "Campaign.h"
#include "Rules/RuleRegion.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{
void setCurrent(std::vector<int> &list, int value)
{
	if (list.empty())
		list.push_back(value);
	else
		list.back() = value;
}
}

Region::Region(const RuleRegion *rule) : _rule(rule), _activityKeru(1, 0), _activityAlien(1, 0)
{
}

void Region::load(const SaveNode &node)
{
	readKey(node, "activityKeru", _activityKeru);
	readKey(node, "activityAlien", _activityAlien);
}

void Region::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "type", _rule->getType());
	writeKey(out, "activityKeru", _activityKeru);
	writeKey(out, "activityAlien", _activityAlien);
	out << YAML::EndMap;
}

void Region::beginMonth()
{
	_activityAlien.push_back(0);
	_activityKeru.push_back(0);
	// Each call adds one month, so dropping one from the front holds a list already within the
	// limit there.
	for (std::vector<int> *list : {&_activityAlien, &_activityKeru})
		if (list->size() > Campaign::MONTHS_KEPT)
			list->erase(list->begin());
}

void Region::setActivityKeru(int activity)
{
	setCurrent(_activityKeru, activity);
}

void Region::setActivityAlien(int activity)
{
	setCurrent(_activityAlien, activity);
}

}
