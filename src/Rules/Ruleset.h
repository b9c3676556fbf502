#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/GameClock.h"

namespace Orvane
{

class SoldierNamePool;
class RuleCountry;
class RuleRegion;
class RuleCity;
class RuleBaseFacility;
class RuleCraft;
class RuleCraftWeapon;
class RuleItem;
class RuleUfo;
class RuleTerrain;
class MapDataSet;
class RuleSoldier;
class RuleUnit;
class RuleAlienRace;
class RuleAlienDeployment;
class RuleArmor;
class ArticleDefinition;
class RuleInventory;
class RuleResearch;
class RuleManufacture;
class RuleUfoTrajectory;
class RuleAlienMission;
class MCDPatch;
class ExtraSprites;
class ExtraSounds;
class ExtraStrings;
class StatString;
class Campaign;
class Soldier;

/// All game content, loaded from the rule files of the base rule set and the mods.
/// Later files create rules, change the keys they give of existing ones, or delete them.
class Ruleset
{
public:
	/// An empty rule set with the soldier name pools of "SoldierName/".
	Ruleset();
	~Ruleset();
	Ruleset(const Ruleset &) = delete;
	Ruleset &operator=(const Ruleset &) = delete;

	/// Loads the rule sets in order. A rule set that fails to load for any reason is
	/// undone completely and left out; the names and messages of those that failed are
	/// returned, in the order they failed. Nothing is thrown for a failing rule set; the
	/// files of the failing set that loaded keep their mod offsets, the failing file takes
	/// none. Throws Exception when stopLoading is set: the rule sets after the last
	/// one that loaded are then not read.
	std::vector<std::pair<std::string, std::string>> loadRulesets(const std::vector<std::string> &names);
	/// Loads "Ruleset/" + name + ".rul", or every ".rul" file of the folder "Ruleset/" + name,
	/// found in the data folder or a search folder. Throws Exception for a name that would
	/// leave "Ruleset/", one found in no data folder and for bad rule files; what the
	/// failing rule set already changed stays (loadRulesets undoes it).
	void load(const std::string &name);
	void loadFiles(const std::string &folder);
	void loadFile(const std::string &path);
	/// Puts the index lists that have a sort order into it; once, after the last rule set.
	/// Ends the loading: a later failing rule set could not be undone.
	void sortLists();
	/// Set from another thread (a quit during start-up) to end loadRulesets at the next
	/// rule file; cleared by whoever starts a loading.
	static std::atomic<bool> stopLoading;

	RuleCountry *getCountry(const std::string &name) const;
	RuleRegion *getRegion(const std::string &name) const;
	RuleBaseFacility *getBaseFacility(const std::string &name) const;
	RuleCraft *getCraft(const std::string &name) const;
	RuleCraftWeapon *getCraftWeapon(const std::string &name) const;
	RuleItem *getItem(const std::string &name) const;
	RuleUfo *getUfo(const std::string &name) const;
	RuleTerrain *getTerrain(const std::string &name) const;
	RuleSoldier *getSoldier(const std::string &name) const;
	RuleUnit *getUnit(const std::string &name) const;
	RuleAlienRace *getAlienRace(const std::string &name) const;
	RuleAlienDeployment *getAlienDeployment(const std::string &name) const;
	RuleArmor *getArmor(const std::string &name) const;
	ArticleDefinition *getArticle(const std::string &name) const;
	RuleInventory *getInventory(const std::string &name) const;
	RuleResearch *getResearch(const std::string &name) const;
	RuleManufacture *getManufacture(const std::string &name) const;
	RuleUfoTrajectory *getUfoTrajectory(const std::string &name) const;
	RuleAlienMission *getAlienMission(const std::string &name) const;
	MCDPatch *getMCDPatch(const std::string &name) const;
	/// The terrain data set of that name, created empty the first time it is asked for.
	MapDataSet *getMapDataSet(const std::string &name);
	/// The terrain data set of that name that the rules already know, or none.
	MapDataSet *findMapDataSet(const std::string &name) const;
	/// The city standing at that point (radians), or none.
	RuleCity *getCityAt(double lon, double lat) const;

	/// A new campaign in its starting state, owned by the caller: the countries with
	/// their first funding, the regions, the first base with its crafts and recruits,
	/// the alien strategy and the starting date. Throws Exception for rules that cannot
	/// make one (funding out of range, a starting base that does not read).
	Campaign *newSave() const;
	/// A new recruit, owned by the caller and in no base yet, with the campaign's next
	/// soldier id and, if it can be had in ten tries, a name no other soldier bears.
	Soldier *genSoldier(Campaign *campaign) const;
	/// The starting facilities the player places by hand: every one but the access lift,
	/// none for a type that no rule bears.
	std::vector<RuleBaseFacility *> getStartingFacilities() const;

	const std::vector<std::string> &getCountriesList() const { return _countriesIndex; }
	const std::vector<std::string> &getRegionsList() const { return _regionsIndex; }
	const std::vector<std::string> &getBaseFacilitiesList() const { return _facilitiesIndex; }
	const std::vector<std::string> &getCraftsList() const { return _craftsIndex; }
	const std::vector<std::string> &getCraftWeaponsList() const { return _craftWeaponsIndex; }
	const std::vector<std::string> &getItemsList() const { return _itemsIndex; }
	const std::vector<std::string> &getInvsList() const { return _invsIndex; }
	const std::vector<std::string> &getUfosList() const { return _ufosIndex; }
	const std::vector<std::string> &getAlienRacesList() const { return _alienRacesIndex; }
	const std::vector<std::string> &getDeploymentsList() const { return _alienDeploymentsIndex; }
	const std::vector<std::string> &getArmorsList() const { return _armorsIndex; }
	const std::vector<std::string> &getArticleIds() const { return _articlesIndex; }
	const std::vector<std::string> &getResearchList() const { return _researchIndex; }
	const std::vector<std::string> &getManufactureList() const { return _manufactureIndex; }
	const std::vector<std::string> &getMCDPatchesList() const { return _MCDPatchesIndex; }
	const std::vector<std::string> &getAlienMissionList() const { return _alienMissionsIndex; }
	const std::vector<std::string> &getTerrainList() const { return _terrainsIndex; }
	const std::vector<std::string> &getExtraSpritesList() const { return _extraSpritesIndex; }
	const std::vector<std::string> &getExtraSoundsList() const { return _extraSoundsIndex; }
	const std::vector<std::string> &getExtraStringsList() const { return _extraStringsIndex; }

	int getCostSoldier() const { return _costSoldier; }
	int getCostEngineer() const { return _costEngineer; }
	int getCostScientist() const { return _costScientist; }
	int getTimePersonnel() const { return _timePersonnel; }
	int getInitialFunding() const { return _initialFunding; }
	std::string getAlienFuel() const { return _alienFuel; }
	const GameClock &getStartingTime() const { return _startingTime; }
	const YAML::Node &getStartingBase() const { return _startingBase; }
	const std::vector<std::vector<int>> &getAlienItemLevels() const { return _alienItemLevels; }
	const std::vector<SoldierNamePool *> &getPools() const { return _pools; }
	std::vector<std::string> getPsiRequirements() const { return _psiRequirements; }
	/// Copies of the lists; the entries stay owned by the rule set.
	std::vector<std::pair<std::string, ExtraSprites *>> getExtraSprites() const;
	std::vector<std::pair<std::string, ExtraSounds *>> getExtraSounds() const;
	std::map<std::string, ExtraStrings *> getExtraStrings() const;
	std::vector<StatString *> getStatStrings() const;

private:
	template <typename T>
	using RuleMap = std::map<std::string, std::unique_ptr<T>>;

	/// One load of a rule from an entry, with the numbers it was given.
	struct RuleLoad
	{
		YAML::Node entry;
		int modOffset;
		int listOrder;
	};
	using LoadHistory = std::vector<RuleLoad>;
	/// The loads of each rule of one kind since its creation: a rule that a failing rule
	/// set changed is built again from them, and nothing else is loaded again.
	struct KindHistory
	{
		std::map<std::string, LoadHistory> loads;
		/// The rules the rule set being loaded touched, with their loads before it; none
		/// for a rule that did not exist.
		std::map<std::string, std::optional<LoadHistory>> before;
	};
	/// What a rule set may change besides the rules, as it was before the rule set.
	struct Snapshot
	{
		explicit Snapshot(Ruleset &rules);
		std::vector<std::vector<std::string>> indexes;
		size_t extraSprites, extraSounds, statStrings;
		int costSoldier, costEngineer, costScientist, timePersonnel, initialFunding;
		std::string alienFuel;
		YAML::Node startingBase;
		GameClock startingTime;
		std::vector<std::vector<int>> alienItemLevels;
		std::vector<std::string> psiRequirements;
		std::vector<int> listOrders;
		std::vector<std::string> newMapDataSets;
	};

	/// Finds or creates the rule an entry names (its name in name), or deletes the rule its
	/// "delete" names.
	template <typename T>
	T *loadRule(const YAML::Node &node, RuleMap<T> &map, std::vector<std::string> *index, const std::string &key,
		std::string &name);
	/// Loads each entry of top[key] into the rule it names; a counted kind raises counter
	/// by step first and hands the value on as the list order.
	template <typename T>
	void loadKind(const YAML::Node &top, const char *key, RuleMap<T> &map, std::vector<std::string> *index,
		const char *nameKey, int *counter = nullptr, int step = 0);
	/// Loads one entry into a rule and remembers it in the rule's history.
	template <typename T>
	void loadInto(T *rule, RuleMap<T> &map, const std::string &name, const RuleLoad &load);
	/// The rule's own load, given what its kind takes.
	template <typename T>
	void applyLoad(T *rule, const RuleLoad &load);
	/// A new rule of the kind, as its first load makes it.
	template <typename T>
	std::unique_ptr<T> createRule(const std::string &name, const LoadHistory &loads);
	KindHistory &historyOf(const void *map) { return _histories[map]; }
	/// Notes what a rule was before the rule set being loaded first changes it.
	template <typename T>
	void touch(RuleMap<T> &map, const std::string &name);
	/// Calls f on each rule map that has a history.
	template <typename F>
	void forEachKind(F f);
	template <typename T>
	void undoKind(RuleMap<T> &map);
	std::vector<std::vector<std::string> *> indexLists();
	std::vector<int *> listOrderCounters();
	void loadDocument(const YAML::Node &top);
	void loadArticles(const YAML::Node &top);
	void loadExtras(const YAML::Node &top);
	/// Loads one rule set; false (with the message) when anything fails.
	bool tryLoad(const std::string &name, std::string &error);
	/// Takes the snapshot when a rule set that loadRulesets loads starts changing things.
	void beginChanges();
	/// Keeps what the rule set changed.
	void commitChanges();
	/// Puts back what the rule set changed.
	void rollBack();
	/// Back to the empty rule set; the name pools stay.
	void clear();

	std::vector<SoldierNamePool *> _pools;

	RuleMap<RuleCountry> _countries;
	RuleMap<RuleRegion> _regions;
	RuleMap<RuleBaseFacility> _facilities;
	RuleMap<RuleCraft> _crafts;
	RuleMap<RuleCraftWeapon> _craftWeapons;
	RuleMap<RuleItem> _items;
	RuleMap<RuleUfo> _ufos;
	RuleMap<RuleTerrain> _terrains;
	RuleMap<MapDataSet> _mapDataSets;
	RuleMap<RuleSoldier> _soldiers;
	RuleMap<RuleUnit> _units;
	RuleMap<RuleAlienRace> _alienRaces;
	RuleMap<RuleAlienDeployment> _alienDeployments;
	RuleMap<RuleArmor> _armors;
	RuleMap<ArticleDefinition> _articles;
	RuleMap<RuleInventory> _invs;
	RuleMap<RuleResearch> _research;
	RuleMap<RuleManufacture> _manufacture;
	RuleMap<RuleUfoTrajectory> _ufoTrajectories;
	RuleMap<RuleAlienMission> _alienMissions;
	RuleMap<MCDPatch> _MCDPatches;

	std::vector<std::pair<std::string, std::unique_ptr<ExtraSprites>>> _extraSprites;
	std::vector<std::pair<std::string, std::unique_ptr<ExtraSounds>>> _extraSounds;
	RuleMap<ExtraStrings> _extraStrings;
	std::vector<std::unique_ptr<StatString>> _statStrings;

	int _costSoldier, _costEngineer, _costScientist, _timePersonnel, _initialFunding;
	std::string _alienFuel;
	YAML::Node _startingBase;
	GameClock _startingTime;

	std::vector<std::string> _countriesIndex, _regionsIndex, _facilitiesIndex, _craftsIndex,
		_craftWeaponsIndex, _itemsIndex, _invsIndex, _ufosIndex, _alienRacesIndex,
		_alienDeploymentsIndex, _armorsIndex, _articlesIndex, _researchIndex, _manufactureIndex,
		_MCDPatchesIndex, _alienMissionsIndex, _terrainsIndex, _extraSpritesIndex,
		_extraSoundsIndex, _extraStringsIndex;
	std::vector<std::vector<int>> _alienItemLevels;

	int _modOffset;
	int _facilityListOrder, _craftListOrder, _itemListOrder, _researchListOrder,
		_manufactureListOrder, _articleListOrder, _invListOrder;
	std::vector<std::string> _psiRequirements;

	/// By the address of the rule map.
	std::map<const void *, KindHistory> _histories;
	/// Set while loadRulesets loads a rule set.
	bool _recording = false;
	std::unique_ptr<Snapshot> _undo;
};

}
