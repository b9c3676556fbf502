/*
 * Restores and writes one facility's place and build time, and decides whether its base could do
 * without it. The capacity check draws on the rule for what this facility provides and on the base
 * for totals and use, so both pointers must be valid when it runs.
 */
#include "BaseFacility.h"
#include <cstdint>
#include "Base.h"
#include "Rules/RuleBaseFacility.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

BaseFacility::BaseFacility(const RuleBaseFacility *rule, Base *base)
	: _rule(rule), _base(base), _x(-1), _y(-1), _buildTime(0), _craft(nullptr)
{
}

void BaseFacility::load(const SaveNode &node)
{
	readKeyInRange(node, "x", _x, 0, Base::GRID_SIZE - 1);
	readKeyInRange(node, "y", _y, 0, Base::GRID_SIZE - 1);
	readKeyNotNegative(node, "buildTime", _buildTime);
}

void BaseFacility::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "type", _rule->getType());
	writeKey(out, "x", _x);
	writeKey(out, "y", _y);
	// A finished facility gets no buildTime key; 0 is also what the constructor sets.
	if (_buildTime != 0)
		writeKey(out, "buildTime", _buildTime);
	out << YAML::EndMap;
}

bool BaseFacility::inUse() const
{
	// An unfinished facility is never in use, whatever its rule provides.
	if (!isFinished())
		return false;
	// Each test takes this facility's share off the base's total. With 100 quarters, 50 of them
	// here, 50 people still fit (50 < 50 is false), but 51 make it in use.
	const Base &b = *_base;
	// In 64 bits: the capacities and the counts of a hostile save may be anything.
	if (_rule->getPersonnel() > 0
		&& int64_t(b.getAvailableQuarters()) - _rule->getPersonnel()
			< int64_t(b.getTotalScientists()) + b.getTotalEngineers() + b.getTotalSoldiers())
		return true;
	if (_rule->getStorage() > 0 && b.getAvailableStores() - _rule->getStorage() < b.getUsedStores())
		return true;
	if (_rule->getLaboratories() > 0 && int64_t(b.getAvailableLaboratories()) - _rule->getLaboratories() < b.getUsedLaboratories())
		return true;
	if (_rule->getWorkshops() > 0 && int64_t(b.getAvailableWorkshops()) - _rule->getWorkshops() < b.getUsedWorkshops())
		return true;
	if (_rule->getCrafts() > 0 && int64_t(b.getAvailableHangars()) - _rule->getCrafts() < b.getUsedHangars())
		return true;
	if (_rule->getPsiLabs() > 0 && int64_t(b.getAvailablePsiLabs()) - _rule->getPsiLabs() < b.getUsedPsiLabs())
		return true;
	if (_rule->getAliens() > 0 && int64_t(b.getAvailableContainment()) - _rule->getAliens() < b.getUsedContainment())
		return true;
	return false;
}

}
