#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleAlienDeployment;
class RuleCraft;
class Ruleset;

/// The choices of the quick battle set-up without its widgets: the lists taken from the
/// rules, the rows and values chosen, which controls the chosen mission and terrain leave
/// visible, and the set-up file that keeps the choices between visits. A list the rules
/// leave empty has no choice: its name is empty and its rule none.
class QuickBattleSetup
{
public:
	static const char *const DIFFICULTIES[5];
	static constexpr int MAX_DARKNESS = 15;

	/// Fills the lists in rule order.
	explicit QuickBattleSetup(const Ruleset &rules);

	const std::vector<std::string> &getMissionTypes() const { return _missionTypes; }
	const std::vector<std::string> &getCraftTypes() const { return _craftTypes; }
	const std::vector<std::string> &getTerrainTypes() const { return _terrainTypes; }
	const std::vector<int> &getTerrainTextures() const { return _terrainTextures; }
	const std::vector<std::string> &getAlienRaces() const { return _alienRaces; }

	// Rows of the lists. A row beyond the last, or a negative one, selects the last.
	size_t getMission() const { return _mission; }
	void setMission(int row);
	size_t getCraft() const { return _craft; }
	void setCraft(int row);
	size_t getTerrain() const { return _terrain; }
	void setTerrain(int row);
	size_t getAlienRace() const { return _alienRace; }
	void setAlienRace(int row);
	size_t getDifficulty() const { return _difficulty; }
	void setDifficulty(int row);

	// Slider values, kept within their ranges.
	int getDarkness() const { return _darkness; }
	void setDarkness(int value);
	int getAlienTech() const { return _alienTech; }
	void setAlienTech(int value);
	/// The highest tech level: the rows of the rules' alien item levels less one.
	int getMaxAlienTech() const;
	int getDepth() const { return _depth; }
	void setDepth(int value);
	int getMinDepth() const { return _minDepth; }
	int getMaxDepth() const { return _maxDepth; }

	bool isDarknessShown() const { return _darknessShown; }
	bool isTerrainShown() const { return _terrainShown; }
	bool isDepthShown() const { return _depthShown; }

	/// The names and rules of the chosen rows.
	std::string getMissionType() const;
	const RuleAlienDeployment *getDeployment() const;
	std::string getCraftType() const;
	const RuleCraft *getCraftRule() const;
	std::string getTerrainType() const;
	/// The chosen terrain's globe texture, raised to 0 when negative.
	int getTerrainTexture() const;
	std::string getAlienRaceName() const;

	/// The mission decides whether darkness and terrain can be chosen; then the terrain
	/// change follows.
	void onMissionChange();
	/// The depth range of the chosen terrain, or of the mission's own first terrain; the
	/// depth goes to its minimum.
	void onTerrainChange();
	/// Draws mission, craft, darkness, terrain, race, difficulty and tech in that order,
	/// then runs the mission change. The depth follows only from the terrain.
	void randomize();

	/// The configuration folder's name + ".cfg".
	static std::string getPath(const std::string &name);
	/// The set-up document, its keys in file order, with the base when it is defined.
	YAML::Node toYaml(const YAML::Node &base) const;
	/// Takes the rows and values of a set-up document (an integer key absent or not an
	/// integer counts as 0), then runs the mission change. Throws YAML exceptions for a
	/// document that is not a map.
	void fromYaml(const YAML::Node &document);
	/// Writes the set-up file; false, after a warning in the log, when it cannot be written.
	bool save(const std::string &name, const YAML::Node &base) const;

private:
	const Ruleset &_rules;
	std::vector<std::string> _missionTypes, _craftTypes, _terrainTypes, _alienRaces;
	std::vector<int> _terrainTextures;
	size_t _mission = 0, _craft = 0, _terrain = 0, _alienRace = 0, _difficulty = 0;
	int _darkness = 0, _alienTech = 0, _depth = 0, _minDepth = 0, _maxDepth = 3;
	bool _darknessShown = true, _terrainShown = true, _depthShown = true;
};

}
