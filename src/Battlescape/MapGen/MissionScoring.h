#pragma once
#include <map>
#include <string>
#include <vector>
#include "MissingItem.h"
#include "StatLine.h"

namespace Orvane
{

class Base;
class Battlefield;
class Campaign;
class CombatItem;
class CombatUnit;
class Country;
class Craft;
class InterceptionHost;
class Language;
class NoticeSink;
class Region;
class RuleItem;
class Ruleset;

/// What a finished battle changes on the world map: the tally lines, the outcome, the dead
/// and missing soldiers, what reaches the base stores, lost crafts or base, the UFO, site or
/// alien base fought over, and what the crafts lack afterwards. Runs headless on the
/// campaign's battle; the debriefing screen shows the result.
class MissionScoring
{
public:
	/// The campaign must hold its battle. The language names crafts in the missing list;
	/// notices and interceptions, when given, forget the objects scoring deletes.
	MissionScoring(Campaign &campaign, const Ruleset &rules, const Language *language = nullptr,
		NoticeSink *notices = nullptr, InterceptionHost *interceptions = nullptr);
	MissionScoring(const MissionScoring &) = delete;
	MissionScoring &operator=(const MissionScoring &) = delete;

	/// Scores the battle once; the options storageLimitsEnforced, canSellLiveAliens and
	/// psiStrengthEval are read as they stand.
	void scoreMission();
	/// Adds to the first line of that key; an unknown key changes nothing.
	void tallyStat(const std::string &key, int quantity, int score);
	/// Books one list of items (a tile's or a unit's) and stores what it yields.
	void collectItems(Base *base, const std::vector<CombatItem *> &items);
	/// Refills the craft's cargo and vehicles from the stores, recording what is missing.
	/// ownsVehicles: the craft that carried the squad, whose vehicles are its own.
	void restockCraft(Base *base, Craft *craft, bool ownsVehicles);

	const std::vector<StatLine> &getStatLines() const { return _statLines; }
	const std::vector<MissingItem> &getMissingItems() const { return _missingItems; }
	Base *getBase() const { return _base; }
	Region *getRegion() const { return _region; }
	Country *getCountry() const { return _country; }
	bool getNoContainment() const { return _noContainment; }
	bool getContainmentExceeded() const { return _containmentExceeded; }
	bool getBaseLost() const { return _baseLost; }
	const std::string &getTitle() const { return _title; }
	const std::string &getRecoveryHeading() const { return _recoveryHeading; }

	/// The sum of the scores of the lines with a quantity (those shown).
	int getTotal() const;
	/// Adds the total to the current month of the region's and the country's activity.
	void bookActivity(int total) const;
	/// The rating key of a mission's total.
	static const char *ratingKey(int total);

private:
	Campaign &_campaign;
	const Ruleset &_rules;
	const Language *_language;
	NoticeSink *_notices;
	InterceptionHost *_interceptions;
	Battlefield *_battle;
	std::vector<StatLine> _statLines;
	std::vector<MissingItem> _missingItems;
	std::map<const RuleItem *, int> _clipRounds;
	Base *_base = nullptr;
	Region *_region = nullptr;
	Country *_country = nullptr;
	Craft *_craft = nullptr;
	bool _noContainment = false, _containmentExceeded = false, _baseLost = false;
	int _containmentFactor = 0;
	bool _aborted = false, _success = false;
	/// Player units alive at the end (0 when all of them are out or taken over); those coming home.
	int _survivors = 0, _returning = 0;
	std::string _title, _recoveryHeading;
	bool _warnedNoBase = false;

	void findMission();
	void resolveUfo();
	void resolveTerrorSite();
	void countSurvivors();
	void resolveAlienBase();
	void tallyUnit(CombatUnit *unit);
	void soldierDies(CombatUnit *unit);
	void returnUnit(CombatUnit *unit);
	void recoverControlledAlien(CombatUnit *unit, const std::string &type);
	/// A live alien whose project the campaign can start is kept (or dies for want of room)
	/// and true is given; otherwise nothing happens and false is given.
	bool keepLiveAlien(const std::string &type, const std::string &corpse, int value);
	void recoverTiles(bool exitAreaOnly);
	void storeClips();
	void storeRecoveryLines();
	void removeLostBase();
	/// Adds to the mission base's stores; with no base there is nowhere to put it.
	void store(const std::string &item, int quantity);
	/// Sets where the mission took place from a point of the globe.
	void locate(double lon, double lat);
	/// The corpse item of the unit's armour, or of its spawn unit's.
	std::string corpseOf(const CombatUnit &unit, bool spawn) const;
	bool inExitArea(const CombatUnit &unit) const;
	void forget(const void *object) const;
	/// The title key of the outcome.
	std::string outcomeTitle(bool won) const;
};

}
