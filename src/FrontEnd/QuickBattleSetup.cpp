/*
 * Turns lists from the rules into row-based choices for a quick battle, and carries those choices
 * to and from a configuration file. The constructor fills the lists; setters and random draws
 * store rows, and the getters look up the name or rule behind a row when asked. The setters leave
 * the visible controls and the depth range as they were, so a caller must follow them with
 * onMissionChange() or onTerrainChange(). Reading a file and drawing at random do so themselves.
 */
#include "QuickBattleSetup.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleTerrain.h"
#include "Rules/Ruleset.h"
#include <algorithm>
#include <fstream>

namespace Orvane
{

namespace
{

/// A row of a list of size entries: beyond the last (or negative) is the last.
size_t clampRow(int row, size_t size)
{
	// An empty list keeps row 0, which entry() finds past the end and answers with an empty name.
	// With four entries, rows -1, 4 and 9 all give 3.
	if (size == 0)
		return 0;
	if (row < 0 || static_cast<size_t>(row) >= size)
		return size - 1;
	return static_cast<size_t>(row);
}

std::string entry(const std::vector<std::string> &list, size_t row)
{
	return row < list.size() ? list[row] : std::string();
}

/// A uniform row of a list; an empty list draws nothing.
int randomRow(size_t size)
{
	return size == 0 ? 0 : RNG::generate(0, static_cast<int>(size) - 1);
}

int readInt(const YAML::Node &document, const char *key)
{
	const YAML::Node value = document[key];
	if (!value || !value.IsScalar())
		return 0;
	return value.as<int>(0);
}

}

// The position is the difficulty row, so setDifficulty() and randomize(), which write the count
// out as numbers, must change along with this list.
const char *const QuickBattleSetup::DIFFICULTIES[5] = {"STR_1_BEGINNER", "STR_2_EXPERIENCED", "STR_3_VETERAN",
	"STR_4_GENIUS", "STR_5_SUPERHUMAN"};

QuickBattleSetup::QuickBattleSetup(const Ruleset &rules) : _rules(rules)
{
	_missionTypes = rules.getDeploymentsList();
	for (const std::string &name : rules.getTerrainList())
	{
		const RuleTerrain *terrain = rules.getTerrain(name);
		if (terrain != nullptr && !terrain->getTextures().empty())
		{
			// Both lists grow together, so a terrain row is also the row of its first texture. A
			// terrain without textures enters neither.
			_terrainTypes.push_back(name);
			_terrainTextures.push_back(terrain->getTextures().front());
		}
	}
	_alienRaces = rules.getAlienRacesList();
	for (const std::string &name : rules.getCraftsList())
	{
		const RuleCraft *craft = rules.getCraft(name);
		if (craft != nullptr && craft->getSoldiers() > 0)
			_craftTypes.push_back(name);
	}
}

void QuickBattleSetup::setMission(int row)
{
	_mission = clampRow(row, _missionTypes.size());
}

void QuickBattleSetup::setCraft(int row)
{
	_craft = clampRow(row, _craftTypes.size());
}

void QuickBattleSetup::setTerrain(int row)
{
	_terrain = clampRow(row, _terrainTypes.size());
}

void QuickBattleSetup::setAlienRace(int row)
{
	_alienRace = clampRow(row, _alienRaces.size());
}

void QuickBattleSetup::setDifficulty(int row)
{
	_difficulty = clampRow(row, 5);
}

void QuickBattleSetup::setDarkness(int value)
{
	_darkness = std::clamp(value, 0, MAX_DARKNESS);
}

int QuickBattleSetup::getMaxAlienTech() const
{
	// The size becomes an int before the subtraction: no levels give -1, raised to 0, and three
	// levels give 2.
	return std::max(0, static_cast<int>(_rules.getAlienItemLevels().size()) - 1);
}

void QuickBattleSetup::setAlienTech(int value)
{
	_alienTech = std::clamp(value, 0, getMaxAlienTech());
}

void QuickBattleSetup::setDepth(int value)
{
	// std::clamp needs a lower bound no higher than the upper one, which the inner max ensures. In
	// a range of 1 to 3, a value of 5 gives 3.
	_depth = std::clamp(value, _minDepth, std::max(_minDepth, _maxDepth));
}

std::string QuickBattleSetup::getMissionType() const
{
	return entry(_missionTypes, _mission);
}

const RuleAlienDeployment *QuickBattleSetup::getDeployment() const
{
	return _missionTypes.empty() ? nullptr : _rules.getAlienDeployment(getMissionType());
}

std::string QuickBattleSetup::getCraftType() const
{
	return entry(_craftTypes, _craft);
}

const RuleCraft *QuickBattleSetup::getCraftRule() const
{
	return _craftTypes.empty() ? nullptr : _rules.getCraft(getCraftType());
}

std::string QuickBattleSetup::getTerrainType() const
{
	return entry(_terrainTypes, _terrain);
}

int QuickBattleSetup::getTerrainTexture() const
{
	return _terrain < _terrainTextures.size() ? std::max(0, _terrainTextures[_terrain]) : 0;
}

std::string QuickBattleSetup::getAlienRaceName() const
{
	return entry(_alienRaces, _alienRace);
}

void QuickBattleSetup::onMissionChange()
{
	const RuleAlienDeployment *deployment = getDeployment();
	_darknessShown = deployment == nullptr || deployment->getShade() == -1;
	_terrainShown = deployment == nullptr || deployment->getTerrains().empty();
	// Needed for a new mission too, since a mission with terrains of its own replaces the chosen
	// terrain's depth range.
	onTerrainChange();
}

void QuickBattleSetup::onTerrainChange()
{
	const RuleTerrain *terrain = _terrainTypes.empty() ? nullptr : _rules.getTerrain(getTerrainType());
	const RuleAlienDeployment *deployment = getDeployment();
	if (deployment != nullptr && !deployment->getTerrains().empty())
		terrain = _rules.getTerrain(deployment->getTerrains().front());
	_minDepth = terrain != nullptr ? terrain->getMinDepth() : 0;
	_maxDepth = terrain != nullptr ? terrain->getMaxDepth() : 0;
	// A range of 0 to 3 shows the control; 2 to 2 hides it, yet the depth still becomes 2.
	_depthShown = _minDepth != _maxDepth && _maxDepth != 0;
	_depth = _minDepth;
}

void QuickBattleSetup::randomize()
{
	_mission = static_cast<size_t>(randomRow(_missionTypes.size()));
	_craft = static_cast<size_t>(randomRow(_craftTypes.size()));
	_darkness = RNG::generate(0, MAX_DARKNESS);
	_terrain = static_cast<size_t>(randomRow(_terrainTypes.size()));
	_alienRace = static_cast<size_t>(randomRow(_alienRaces.size()));
	_difficulty = static_cast<size_t>(RNG::generate(0, 4));
	_alienTech = RNG::generate(0, getMaxAlienTech());
	onMissionChange();
}

std::string QuickBattleSetup::getPath(const std::string &name)
{
	return Options::getConfigFolder() + name + ".cfg";
}

YAML::Node QuickBattleSetup::toYaml(const YAML::Node &base) const
{
	YAML::Node node;
	// Depth is not kept: fromYaml() ends with the mission change, which puts it back at the
	// minimum.
	node["mission"] = _mission;
	node["craft"] = _craft;
	node["darkness"] = _darkness;
	node["terrain"] = _terrain;
	node["alienRace"] = _alienRace;
	node["difficulty"] = _difficulty;
	node["alienTech"] = _alienTech;
	if (base.IsDefined() && !base.IsNull())
		node["base"] = base;
	return node;
}

void QuickBattleSetup::fromYaml(const YAML::Node &document)
{
	// Checked before a field is touched, so a refused document leaves the earlier choices in
	// place.
	if (!document.IsMap())
		throw YAML::Exception(YAML::Mark::null_mark(), "the set-up is not a map");
	// The setters clamp against the present lists: a kept row 40 becomes 11 when there are twelve
	// missions.
	setMission(readInt(document, "mission"));
	setCraft(readInt(document, "craft"));
	setDarkness(readInt(document, "darkness"));
	setTerrain(readInt(document, "terrain"));
	setAlienRace(readInt(document, "alienRace"));
	setDifficulty(readInt(document, "difficulty"));
	setAlienTech(readInt(document, "alienTech"));
	onMissionChange();
}

bool QuickBattleSetup::save(const std::string &name, const YAML::Node &base) const
{
	std::ofstream out(getPath(name), std::ios::binary | std::ios::trunc);
	if (!out)
	{
		Log(LOG_WARNING) << "Failed to save " << name << ".cfg";
		return false;
	}
	YAML::Emitter emitter;
	emitter << toYaml(base);
	out << emitter.c_str() << "\n";
	// Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
	// in the check below.
	out.close();
	if (!out)
	{
		Log(LOG_WARNING) << "Failed to save " << name << ".cfg";
		return false;
	}
	return true;
}

}
