/*
 * Creates, loads, saves, promotes, trains and buries a soldier. A new recruit is drawn in the
 * constructor, while a saved one is built with no names and then filled by load. The soldier owns
 * the layout entries and the death record and deletes them, but only points to the rule, armor and
 * craft. The stat string is derived from the current stats and is not saved: load rebuilds it, and
 * after any later change of stats refreshStatString must be called. Both training steps work on
 * the current psi stats and note their gains in the same two improvement fields.
 */
#include "Soldier.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include "Campaign.h"
#include "Craft.h"
#include "DeathRecord.h"
#include "GameClock.h"
#include "LayoutEntry.h"
#include "YamlRead.h"
#include "YamlWrite.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleSoldier.h"
#include "Rules/Ruleset.h"
#include "Rules/SoldierNamePool.h"
#include "Rules/StatString.h"

namespace Orvane
{

namespace
{

// Indexed by the rank number, and its length is the limit load checks against, so the order must
// match the ranks in saves.
const char *const RANK_WORDS[] = {
	"STR_ROOKIE", "STR_SQUADDIE", "STR_SERGEANT", "STR_CAPTAIN", "STR_COLONEL", "STR_COMMANDER",
};

/// A psi stat climbs by one on a day when stat x a roll of 1 to 100 stays within this.
const int64_t DAILY_PSI_THRESHOLD = 800;

/// Bounds for a soldier without a rule: nothing to draw, nothing to train towards.
const UnitStats NO_STATS;

int draw(int lower, int upper)
{
	return RNG::generate(lower, upper);
}

/// The twelve statistics with their keys, in block order.
const struct
{
	const char *key;
	// One table of member pointers serves both saveStats and readStats, so a stat added here is
	// both written and read. Reading goes by key, so the order matters only for the output.
	int UnitStats::*value;
} STAT_KEYS[] = {
	{"tu", &UnitStats::tu},
	{"stamina", &UnitStats::stamina},
	{"health", &UnitStats::health},
	{"bravery", &UnitStats::bravery},
	{"reactions", &UnitStats::reactions},
	{"firing", &UnitStats::firing},
	{"throwing", &UnitStats::throwing},
	{"strength", &UnitStats::strength},
	{"psiStrength", &UnitStats::psiStrength},
	{"psiSkill", &UnitStats::psiSkill},
	{"melee", &UnitStats::melee},
	{"nightvision", &UnitStats::nightvision},
};

void saveStats(YAML::Emitter &out, const char *key, const UnitStats &stats)
{
	beginKey(out, key);
	out << YAML::BeginMap;
	for (const auto &stat : STAT_KEYS)
		writeKey(out, stat.key, stats.*stat.value);
	out << YAML::EndMap;
}

/// A required stat block, read over the values already there.
void readStats(const SaveNode &node, const char *key, UnitStats &stats)
{
	const SaveNode &block = node[key];
	if (!block)
		throw YAML::InvalidNode(key);
	// A list or a null would answer each lookup below with an undefined node, and all the old
	// values would be kept without an error.
	if (!block.IsMap())
		throw YAML::TypedBadConversion<UnitStats>(block.Mark());
	// A value that is no number keeps the one already there.
	for (const auto &stat : STAT_KEYS)
		stats.*stat.value = block[stat.key].as<int>(stats.*stat.value);
}

}

Soldier::Soldier(const RuleSoldier *rule, const RuleArmor *armor, const std::vector<SoldierNamePool *> *names, int id)
	: _id(id), _improvement(0), _psiStrImprovement(0), _rule(rule), _rank(0), _craft(nullptr), _gender(0),
	  _look(0), _missions(0), _kills(0), _recovery(0), _recentlyPromoted(false), _psiTraining(false),
	  _armor(armor), _death(nullptr)
{
	if (names == nullptr)
		return;
	const UnitStats &lo = minStats();
	const UnitStats &hi = maxStats();
	// The order of the draws is part of the game: the same seed gives the same recruit.
	_initialStats.tu = draw(lo.tu, hi.tu);
	_initialStats.stamina = draw(lo.stamina, hi.stamina);
	_initialStats.health = draw(lo.health, hi.health);
	// Bravery comes in tens: bounds of 10 and 60 draw 1 to 6, giving 10 to 60.
	_initialStats.bravery = 10 * draw(lo.bravery / 10, hi.bravery / 10);
	_initialStats.reactions = draw(lo.reactions, hi.reactions);
	_initialStats.firing = draw(lo.firing, hi.firing);
	_initialStats.throwing = draw(lo.throwing, hi.throwing);
	_initialStats.strength = draw(lo.strength, hi.strength);
	_initialStats.psiStrength = draw(lo.psiStrength, hi.psiStrength);
	_initialStats.melee = draw(lo.melee, hi.melee);
	_initialStats.nightvision = draw(lo.nightvision, hi.nightvision);
	// Psi skill is not drawn: it starts at the minimum, which may be 0 or below, where
	// dailyPsiTraining treats it as untrained.
	_initialStats.psiSkill = lo.psiSkill;
	_currentStats = _initialStats;

	// With no pools there is no name to draw, so the name stays empty and only gender and look are
	// rolled.
	if (names->empty())
	{
		_gender = RNG::generate(0, 1);
		_look = RNG::generate(0, 3);
	}
	else
	{
		SoldierNamePool *pool = (*names)[RNG::generate(0, static_cast<int>(names->size()) - 1)];
		// The name comes before the look, and this order too is part of the sequence of draws.
		_name = pool->genName(&_gender);
		_look = pool->pickLook();
	}
}

Soldier::~Soldier()
{
	clearLayout();
	delete _death;
}

void Soldier::clearLayout()
{
	for (LayoutEntry *entry : _equipmentLayout)
		delete entry;
	// Emptied as well as deleted, since markDead leaves the soldier in use afterwards.
	_equipmentLayout.clear();
}

const UnitStats &Soldier::minStats() const
{
	return _rule ? _rule->getMinStats() : NO_STATS;
}

const UnitStats &Soldier::maxStats() const
{
	return _rule ? _rule->getMaxStats() : NO_STATS;
}

const UnitStats &Soldier::statCaps() const
{
	return _rule ? _rule->getStatCaps() : NO_STATS;
}

void Soldier::load(const SaveNode &node, Campaign *campaign, const Ruleset *rules)
{
	readKeyNotNegative(node, "id", _id);
	_name = Language::utf8ToWide(node["name"].as<std::string>());
	readStats(node, "initialStats", _initialStats);
	readStats(node, "currentStats", _currentStats);
	// The rank names its title and insignia; gender and look pick the soldier's pictures.
	_rank = valueInRange(node["rank"], "rank", 0, int(std::size(RANK_WORDS)) - 1);
	_gender = valueInRange(node["gender"], "gender", 0, 1);
	_look = valueInRange(node["look"], "look", 0, 3);
	readKeyNotNegative(node, "missions", _missions);
	readKeyNotNegative(node, "kills", _kills);
	readKeyNotNegative(node, "recovery", _recovery);

	const std::string armor = node["armor"].as<std::string>();
	_armor = rules->getArmor(armor);
	// An armor the rules do not know becomes STR_NONE_UC instead of failing the load.
	if (_armor == nullptr)
		_armor = rules->getArmor("STR_NONE_UC");

	// The next three keys may be absent, and then the fields keep what they hold.
	if (const SaveNode &psiTraining = node["psiTraining"])
		_psiTraining = psiTraining.as<bool>();
	if (const SaveNode &improvement = node["improvement"])
		_improvement = improvement.as<int>();
	if (const SaveNode &improvement = node["psiStrImprovement"])
		_psiStrImprovement = improvement.as<int>();

	if (const SaveNode &layout = node["equipmentLayout"])
	{
		// Looping over a scalar or a null would give no entries, so a malformed layout would pass
		// as an empty one.
		if (!layout.IsSequence())
			throw YAML::TypedBadConversion<std::vector<YAML::Node>>(layout.Mark());
		for (const SaveNode &item : layout)
		{
			// Held by a unique_ptr until its slot is found in the rules, so an entry is freed if
			// its load throws or its slot is unknown. Entries of unknown slots are dropped.
			auto entry = std::make_unique<LayoutEntry>("", "", 0, 0, "NONE", -1);
			entry->load(item);
			if (rules->getInventory(entry->getSlot()) != nullptr)
				_equipmentLayout.push_back(entry.release());
		}
	}
	if (const SaveNode &death = node["death"])
	{
		// The earlier record is deleted only once the new one has loaded, so an exception leaves
		// _death as it was.
		auto record = std::make_unique<DeathRecord>(GameClock(0, 0, 0, 0, 0, 0, 0));
		record->load(death);
		delete _death;
		_death = record.release();
	}

	// Without a campaign no research can be checked, so psi strength counts as unknown.
	const bool psiKnown = Options::psiStrengthEval && campaign != nullptr
		&& campaign->hasDiscoveredAll(rules->getPsiRequirements());
	refreshStatString(rules->getStatStrings(), psiKnown);
}

void Soldier::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "id", _id);
	writeKey(out, "name", Language::wideToUtf8(_name));
	saveStats(out, "initialStats", _initialStats);
	saveStats(out, "currentStats", _currentStats);
	writeKey(out, "rank", _rank);
	if (_craft != nullptr)
	{
		beginKey(out, "craft");
		_craft->saveId(out);
	}
	writeKey(out, "gender", _gender);
	writeKey(out, "look", _look);
	writeKey(out, "missions", _missions);
	writeKey(out, "kills", _kills);
	if (_recovery > 0)
		writeKey(out, "recovery", _recovery);
	if (_armor != nullptr)
		writeKey(out, "armor", _armor->getType());
	// Written only when true, since load leaves the constructor's false when the key is absent.
	if (_psiTraining)
		writeKey(out, "psiTraining", true);
	writeKey(out, "improvement", _improvement);
	writeKey(out, "psiStrImprovement", _psiStrImprovement);
	writeList(out, "equipmentLayout", _equipmentLayout, [&out](const LayoutEntry &entry) { entry.save(out); });
	if (_death != nullptr)
	{
		beginKey(out, "death");
		_death->save(out);
	}
	out << YAML::EndMap;
}

std::string Soldier::getRankWord() const
{
	// setRank takes any number, so the index is checked here before it reaches the array.
	if (_rank < 0 || _rank >= static_cast<int>(std::size(RANK_WORDS)))
		return std::string();
	return RANK_WORDS[_rank];
}

void Soldier::promoteRank()
{
	_rank++;
	// The step from 0 to 1 is not flagged; from rank 2 up it is.
	if (_rank > 1)
		_recentlyPromoted = true;
}

std::wstring Soldier::getDisplayName(bool withStatString, size_t maxLength) const
{
	if (!withStatString || _statString.empty())
		return _name;
	// With a limit of 24, a name of 20 and a stat string of 6, the name is cut to 18, and the "/"
	// makes 25 in all.
	if (_name.size() + _statString.size() > maxLength)
	{
		// A stat string longer than the limit leaves no room for the name at all.
		const size_t room = maxLength > _statString.size() ? maxLength - _statString.size() : 0;
		return _name.substr(0, room) + L"/" + _statString;
	}
	return _name + L"/" + _statString;
}

std::wstring Soldier::getAssignmentText(const Language *language) const
{
	// Wounds come first: a wounded soldier who has a craft is still shown as wounded.
	if (_recovery > 0)
		return language->lookup("STR_WOUNDED");
	if (_craft != nullptr)
		return _craft->getName(language);
	return language->lookup("STR_NONE_UC");
}

void Soldier::markDead(DeathRecord *death)
{
	// Passing the record already held must not delete it, or _death would point to freed memory.
	if (death != _death)
		delete _death;
	_death = death;
	_craft = nullptr;
	_recentlyPromoted = false;
	_psiTraining = false;
	_recovery = 0;
	clearLayout();
}

void Soldier::refreshStatString(const std::vector<StatString *> &statStrings, bool psiStrengthKnown)
{
	_statString = StatString::calcStatString(statStrings, _currentStats, psiStrengthKnown);
}

void Soldier::monthlyPsiTraining()
{
	const UnitStats &lo = minStats();
	const UnitStats &hi = maxStats();
	const UnitStats &caps = statCaps();
	int &skill = _currentStats.psiSkill;
	int &strength = _currentStats.psiStrength;
	_improvement = 0;
	_psiStrImprovement = 0;
	// A skill more than ten below the minimum is only raised to the minimum this month, with no
	// gain noted.
	if (skill < lo.psiSkill - 10)
	{
		skill = lo.psiSkill;
	}
	else if (skill <= hi.psiSkill)
	{
		// A skill up to the rule's maximum gains at least that maximum: with 16, the roll is 16 to
		// 24, so a skill of 0 ends at 16 to 24.
		_improvement = RNG::generate(hi.psiSkill, hi.psiSkill + hi.psiSkill / 2);
	}
	else
	{
		// Past the maximum, growth slows towards the cap: with a cap of 100, a skill of 50 gains 5
		// to 12, one of 51 gains 1 to 3, and one at the cap nothing.
		if (skill <= caps.psiSkill / 2)
			_improvement = RNG::generate(5, 12);
		else if (skill < caps.psiSkill)
			_improvement = RNG::generate(1, 3);
		if (Options::allowPsiStrengthImprovement)
		{
			if (strength <= caps.psiStrength / 2)
				_psiStrImprovement = RNG::generate(5, 12);
			else if (strength < caps.psiStrength)
				_psiStrImprovement = RNG::generate(1, 3);
		}
	}
	strength += _psiStrImprovement;
	skill += _improvement;
	// Capped after the gain is added, so 99 plus 3 ends at a cap of 100.
	skill = std::min(skill, caps.psiSkill);
	strength = std::min(strength, caps.psiStrength);
}

void Soldier::dailyPsiTraining()
{
	if (!_psiTraining)
	{
		_improvement = 0;
		return;
	}
	const UnitStats &lo = minStats();
	const UnitStats &hi = maxStats();
	const UnitStats &caps = statCaps();
	int &skill = _currentStats.psiSkill;
	int &strength = _currentStats.psiStrength;
	// A skill of 0 or below counts the days until the trainee's talent shows.
	if (skill <= 0)
	{
		if (skill < lo.psiSkill)
		{
			skill++;
			// With a minimum of 0 and a maximum of 16, a skill of -40 reaches 0 on the fortieth
			// day and becomes 16 to 24 at once. The step for positive skills below then runs on
			// the same day.
			if (skill == lo.psiSkill)
			{
				const int gained = hi.psiSkill + RNG::generate(0, hi.psiSkill / 2);
				skill = gained;
				_improvement = gained;
			}
		}
		else
		{
			// A skill from the minimum up to 0 has not begun its wait: this sets it back by 30 to
			// 60, and the following days count it up again.
			skill -= RNG::generate(30, 60);
		}
	}
	if (skill > 0)
	{
		// A skill of 8 or less passes on every roll (8 x 100 = 800), while 40 needs a roll of 20
		// or less. The roll stands before the cap test, so it is drawn even at the cap, and
		// swapping the two would change the random sequence.
		if (int64_t(skill) * RNG::generate(1, 100) <= DAILY_PSI_THRESHOLD && skill < caps.psiSkill)
		{
			_improvement++;
			skill++;
		}
		if (Options::allowPsiStrengthImprovement)
		{
			// Strength has its own roll against the same threshold, drawn only with the option on,
			// so the option also changes the later draws.
			if (int64_t(strength) * RNG::generate(1, 100) <= DAILY_PSI_THRESHOLD && strength < caps.psiStrength)
			{
				_psiStrImprovement++;
				strength++;
			}
		}
	}
}

}
