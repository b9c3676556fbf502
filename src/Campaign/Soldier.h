#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"
#include "Rules/UnitStats.h"

namespace Orvane
{

class RuleSoldier;
class RuleArmor;
class SoldierNamePool;
class StatString;
class Craft;
class Campaign;
class Ruleset;
class Language;
class LayoutEntry;
class DeathRecord;

/// One recruited soldier of the player: name, look, statistics, rank, experience,
/// craft, wounds, psi training, remembered equipment and, once dead, the date of death.
class Soldier
{
public:
	/// With names given (even an empty list) the stats, name, gender and look are
	/// drawn; with none only the defaults are set, for a soldier about to be loaded.
	Soldier(const RuleSoldier *rule, const RuleArmor *armor, const std::vector<SoldierNamePool *> *names, int id);
	~Soldier();
	Soldier(const Soldier &) = delete;
	Soldier &operator=(const Soldier &) = delete;

	/// The craft link is read by the base that holds the soldier.
	void load(const SaveNode &node, Campaign *campaign, const Ruleset *rules);
	void save(YAML::Emitter &out) const;

	/// The language key of the rank; empty for a rank outside 0 to 5.
	std::string getRankWord() const;
	void promoteRank();
	/// The name, with "/" and the stat string when asked; the name is cut so that name
	/// and stat string fit maxLength (the "/" is not counted).
	std::wstring getDisplayName(bool withStatString, size_t maxLength) const;
	/// "Wounded", the craft's name or "None", in that language.
	std::wstring getAssignmentText(const Language *language) const;
	/// Keeps the record (deleting any earlier one) and clears what only the living need.
	void markDead(DeathRecord *death);
	void refreshStatString(const std::vector<StatString *> &statStrings, bool psiStrengthKnown);
	/// The month-end training step.
	void monthlyPsiTraining();
	/// The daily training step; gains accumulate until training stops or the month ends.
	void dailyPsiTraining();

	const std::wstring &getName() const { return _name; }
	void setName(const std::wstring &name) { _name = name; }
	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	int getImprovement() const { return _improvement; }
	void setImprovement(int improvement) { _improvement = improvement; }
	int getPsiStrImprovement() const { return _psiStrImprovement; }
	void setPsiStrImprovement(int improvement) { _psiStrImprovement = improvement; }
	const RuleSoldier *getRules() const { return _rule; }
	const UnitStats &getInitialStats() const { return _initialStats; }
	void setInitialStats(const UnitStats &stats) { _initialStats = stats; }
	const UnitStats &getCurrentStats() const { return _currentStats; }
	void setCurrentStats(const UnitStats &stats) { _currentStats = stats; }
	int getRank() const { return _rank; }
	void setRank(int rank) { _rank = rank; }
	Craft *getCraft() const { return _craft; }
	void setCraft(Craft *craft) { _craft = craft; }
	int getGender() const { return _gender; }
	void setGender(int gender) { _gender = gender; }
	int getLook() const { return _look; }
	void setLook(int look) { _look = look; }
	int getMissions() const { return _missions; }
	void setMissions(int missions) { _missions = missions; }
	int getKills() const { return _kills; }
	void setKills(int kills) { _kills = kills; }
	/// Days of wound recovery left.
	int getWoundRecovery() const { return _recovery; }
	void setWoundRecovery(int recovery) { _recovery = recovery; }
	bool isRecentlyPromoted() const { return _recentlyPromoted; }
	void setRecentlyPromoted(bool promoted) { _recentlyPromoted = promoted; }
	bool isInPsiTraining() const { return _psiTraining; }
	void setPsiTraining(bool psiTraining) { _psiTraining = psiTraining; }
	const RuleArmor *getArmor() const { return _armor; }
	void setArmor(const RuleArmor *armor) { _armor = armor; }
	/// The soldier owns the entries: whoever replaces them deletes the old ones.
	std::vector<LayoutEntry *> *getEquipmentLayout() { return &_equipmentLayout; }
	const std::vector<LayoutEntry *> *getEquipmentLayout() const { return &_equipmentLayout; }
	DeathRecord *getDeath() const { return _death; }
	const std::wstring &getStatString() const { return _statString; }
	void setStatString(const std::wstring &statString) { _statString = statString; }

private:
	std::wstring _name;
	int _id;
	int _improvement, _psiStrImprovement;
	const RuleSoldier *_rule;
	UnitStats _initialStats, _currentStats;
	int _rank;
	Craft *_craft;
	int _gender, _look;
	int _missions, _kills, _recovery;
	bool _recentlyPromoted, _psiTraining;
	const RuleArmor *_armor;
	std::vector<LayoutEntry *> _equipmentLayout;
	DeathRecord *_death;
	std::wstring _statString;

	void clearLayout();
	const UnitStats &minStats() const;
	const UnitStats &maxStats() const;
	const UnitStats &statCaps() const;
};

}
