#include "Soldier.h"
#include "Craft.h"
#include "YamlRead.h"

namespace Orvane
{

Soldier::Soldier(const RuleSoldier *rule, const RuleArmor *armor, const std::vector<SoldierNamePool *> *names, int id)
	: _rule(rule), _armor(armor), _id(id), _craft(nullptr), _recovery(0), _psiTraining(false)
{
	(void)names;
}

Soldier::~Soldier()
{
}

void Soldier::load(const YAML::Node &node, Campaign *campaign, const Ruleset *rules)
{
	(void)campaign;
	(void)rules;
	readKey(node, "id", _id);
	readKey(node, "recovery", _recovery);
	readKey(node, "psiTraining", _psiTraining);
}

YAML::Node Soldier::save() const
{
	YAML::Node node;
	node["id"] = _id;
	if (_craft)
		node["craft"] = _craft->saveId();
	if (_recovery > 0)
		node["recovery"] = _recovery;
	if (_psiTraining)
		node["psiTraining"] = _psiTraining;
	return node;
}

}
