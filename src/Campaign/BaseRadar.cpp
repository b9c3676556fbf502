// A base's radar watch and the aliens' chance of finding the base.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Base.h"
#include "BaseFacility.h"
#include "Engine/RNG.h"
#include "Rules/RuleBaseFacility.h"
#include "Ufo.h"

namespace Orvane
{

namespace
{
/// Great-circle distance in nautical miles.
double distanceTo(const Base &base, const Target &target)
{
	// Spherical law of cosines on radians. The angle is then turned into degrees, at 60 nautical
	// miles each.
	const double cosAngle = std::cos(target.getLongitude() - base.getLongitude()) * std::cos(target.getLatitude())
			* std::cos(base.getLatitude())
		+ std::sin(target.getLatitude()) * std::sin(base.getLatitude());
	// Rounding can take the cosine just past 1 for a target over the base, where acos has no value.
	return std::acos(std::min(1.0, std::max(-1.0, cosAngle))) * 60.0 * 57.29577951308232;
}

bool covers(const BaseFacility *facility, double distance)
{
	return facility->isFinished() && double(facility->getRules()->getRadarRange()) >= distance;
}
}

// Gives 2 for a hyperwave contact, 1 for a successful radar roll and 0 for none.
int Base::detect(const Target *target) const
{
	const double distance = distanceTo(*this, *target);
	int64_t chance = 0;
	for (const BaseFacility *facility : _facilities)
	{
		if (!covers(facility, distance))
			continue;
		// One hyperwave facility in range settles it, without a roll and whatever chance was
		// summed before.
		if (facility->getRules()->isHyperwave())
			return 2;
		chance += facility->getRules()->getRadarChance();
	}
	// With nothing in range, no random number is drawn.
	if (chance == 0)
		return 0;
	// Visibility shifts the chance in percent: a sum of 20 with visibility -30 gives 70 * 20 / 100
	// = 14.
	if (const Ufo *ufo = dynamic_cast<const Ufo *>(target))
		chance = ((int64_t(ufo->getVisibility()) + 100) * chance) / 100;
	return RNG::generate(0, 99) < chance ? 1 : 0;
}

// Same range test and codes as detect, but without chance or roll.
int Base::insideRadarRange(const Target *target) const
{
	const double distance = distanceTo(*this, *target);
	int result = 0;
	for (const BaseFacility *facility : _facilities)
	{
		if (!covers(facility, distance))
			continue;
		if (facility->getRules()->isHyperwave())
			return 2;
		result = 1;
	}
	return result;
}

int Base::getDetectionChance(int difficulty) const
{
	int64_t finished = 0, shields = 0;
	for (const BaseFacility *facility : _facilities)
	{
		if (!facility->isFinished())
			continue;
		finished++;
		if (facility->getRules()->isMindShield())
			shields++;
	}
	// Whole-number divisions throughout: difficulty 4 with 12 finished facilities, one a shield,
	// gives 3 * (17 / 2) = 24. The added 1 keeps the divisor above zero without shields.
	return int((difficulty / 2 + 1) * ((finished / 6 + 15) / (shields + 1)));
}

}
