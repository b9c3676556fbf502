#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleSoldier;
class RuleArmor;
class SoldierNamePool;
class Craft;
class Campaign;
class Ruleset;

/// One recruited soldier of the player.
class Soldier
{
public:
	Soldier(const RuleSoldier *rule, const RuleArmor *armor, const std::vector<SoldierNamePool *> *names, int id);
	~Soldier();

	/// The craft link is read by the base that holds the soldier.
	void load(const YAML::Node &node, Campaign *campaign, const Ruleset *rules);
	YAML::Node save() const;

	const RuleSoldier *getRules() const { return _rule; }
	const RuleArmor *getArmor() const { return _armor; }
	int getId() const { return _id; }
	Craft *getCraft() const { return _craft; }
	void setCraft(Craft *craft) { _craft = craft; }
	/// Days of wound recovery left.
	int getWoundRecovery() const { return _recovery; }
	void setWoundRecovery(int recovery) { _recovery = recovery; }
	bool isInPsiTraining() const { return _psiTraining; }
	void setPsiTraining(bool psiTraining) { _psiTraining = psiTraining; }

private:
	const RuleSoldier *_rule;
	const RuleArmor *_armor;
	int _id;
	Craft *_craft;
	int _recovery;
	bool _psiTraining;
};

}
