#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "SaveListEntry.h"

namespace Orvane
{

class GameClock;
class Country;
class Region;
class Base;
class Ufo;
class Waypoint;
class TerrorSite;
class AlienBase;
class AlienStrategy;
class AlienMission;
class Soldier;
class RuleResearch;
class RuleManufacture;
class Ruleset;
class Language;
class Battlefield;

/// The whole state of one game: calendar, money history, every object on the globe,
/// the research state, the fallen soldiers and the aliens' plans.
class Campaign
{
public:
	/// Month-by-month lists keep at most this many entries.
	static const size_t MONTHS_KEPT = 12;
	/// The reserved save files of the quick save and the two automatic saves.
	static const std::string QUICKSAVE, AUTOSAVE_GEOSCAPE, AUTOSAVE_BATTLESCAPE;

	/// 12:00:00 on Friday 1 January 1999, every money list holding one month of 0.
	Campaign();
	~Campaign();
	Campaign(const Campaign &) = delete;
	Campaign &operator=(const Campaign &) = delete;

	/// The next identifier of that kind: 1 for a kind never asked for, never reused.
	int takeNextId(const std::string &kind);
	/// The last month's funding of every country together.
	int64_t getCountriesFunding() const;
	/// Books the month's funding and running costs and opens the next month.
	void closeMonthFinances();
	/// Running costs of all bases for one month.
	int getTotalMaintenance() const;
	/// True for an empty list, in debug mode, or when each entry has a finished project of its
	/// own: a name listed twice needs two entries in the finished list.
	bool hasDiscoveredAll(const std::vector<std::string> &research) const;
	/// The first soldier of any base with that id (not those in transfer or dead), or none.
	Soldier *findSoldierById(int id) const;
	/// Fills the officer ranks by their quotas after a mission; true when anyone was promoted.
	bool promoteSoldiers(const std::vector<Soldier *> &participants);
	/// How many soldiers of the bases and their transfers hold the rank, and the best of them.
	std::pair<int, Soldier *> inspectRank(int rank) const;
	/// The first region whose rule holds the point (radians), or none.
	Region *findRegionAt(double lon, double lat) const;

	/// Writes the campaign to the user folder's fileName, through fileName + ".bak" so that
	/// a failure leaves the old file as it was. Throws Exception on failure.
	void save(const std::string &fileName) const;
	/// Fills this freshly made campaign from the user folder's fileName. Throws Exception
	/// naming the file on a bad save; the campaign must then be discarded. The random
	/// generator takes the saved state only once the whole file has been read.
	void load(const std::string &fileName, const Ruleset *rules);
	/// The save list's record of one save, from its header alone.
	static SaveListEntry getSaveInfo(const std::string &fileName, const Language *language);
	/// Every save of the user folder, the reserved ones first and only when asked for;
	/// unreadable files are left out and logged.
	static std::vector<SaveListEntry> getList(const Language *language, bool reserved);

	std::wstring getName() const { return _name; }
	void setName(const std::wstring &name) { _name = name; }
	/// The save file this campaign was last loaded from or saved to under a name of its own;
	/// empty until then. Not saved: it is the file's own name.
	const std::string &getFileName() const { return _fileName; }
	void setFileName(const std::string &fileName) { _fileName = fileName; }
	/// The file of the user folder an ironman campaign saves itself to: its own file once it
	/// has one, else its name made safe for the file system + ".sav", with "_" appended while
	/// another save has that name. Empty when the campaign is not ironman or has no name.
	std::string ironmanFileName() const;
	int getDifficulty() const { return _difficulty; }
	void setDifficulty(int difficulty) { _difficulty = difficulty; }
	bool isIronman() const { return _ironman; }
	void setIronman(bool ironman) { _ironman = ironman; }
	GameClock *getTime() const { return _time; }
	/// Keeps a copy of the clock.
	void setTime(const GameClock &time);

	/// The last entry of funds is the current balance; the last of each other list
	/// belongs to the current month.
	std::vector<int> &getFundsList() { return _funds; }
	const std::vector<int> &getFundsList() const { return _funds; }
	int getFunds() const { return _funds.back(); }
	/// Sets the current balance only; the caller books the change.
	void setFunds(int funds) { _funds.back() = funds; }
	/// Adds to the balance (negative to spend) and books the change as this month's income
	/// or expenditure; the balance stops at the int range's ends.
	void changeFunds(int64_t change);
	std::vector<int> &getMaintenances() { return _maintenance; }
	std::vector<int> &getResearchScores() { return _researchScores; }
	std::vector<int> &getIncomes() { return _incomes; }
	std::vector<int> &getExpenditures() { return _expenditures; }
	std::vector<int> getMaintenanceHistory() const { return _maintenance; }
	std::vector<int> getIncomeHistory() const { return _incomes; }
	std::vector<int> getExpenditureHistory() const { return _expenditures; }

	double getGlobeLongitude() const { return _globeLon; }
	void setGlobeLongitude(double lon) { _globeLon = lon; }
	double getGlobeLatitude() const { return _globeLat; }
	void setGlobeLatitude(double lat) { _globeLat = lat; }
	int getGlobeZoom() const { return _globeZoom; }
	void setGlobeZoom(int zoom) { _globeZoom = zoom; }
	std::map<std::string, int> &getIds() { return _ids; }

	std::vector<Country *> *getCountries() { return &_countries; }
	std::vector<Region *> *getRegions() { return &_regions; }
	std::vector<Base *> *getBases() { return &_bases; }
	const std::vector<Base *> *getBases() const { return &_bases; }
	std::vector<Ufo *> *getUfos() { return &_ufos; }
	std::vector<Waypoint *> *getWaypoints() { return &_waypoints; }
	std::vector<TerrorSite *> *getTerrorSites() { return &_terrorSites; }
	std::vector<AlienBase *> *getAlienBases() { return &_alienBases; }
	AlienStrategy &getAlienStrategy() { return *_alienStrategy; }
	std::vector<const RuleResearch *> &getDiscoveredResearch() { return _discovered; }
	std::vector<AlienMission *> &getAlienMissions() { return _alienMissions; }
	bool getDebugMode() const { return _debugMode; }
	void setDebugMode(bool debugMode) { _debugMode = debugMode; }
	bool getWarned() const { return _warned; }
	void setWarned(bool warned) { _warned = warned; }
	int getMonthsPassed() const { return _monthsPassed; }
	void setMonthsPassed(int monthsPassed) { _monthsPassed = monthsPassed; }
	void addMonth() { _monthsPassed++; }
	const std::string &getGraphRegionToggles() const { return _graphRegionToggles; }
	void setGraphRegionToggles(const std::string &value) { _graphRegionToggles = value; }
	const std::string &getGraphCountryToggles() const { return _graphCountryToggles; }
	void setGraphCountryToggles(const std::string &value) { _graphCountryToggles = value; }
	const std::string &getGraphFinanceToggles() const { return _graphFinanceToggles; }
	void setGraphFinanceToggles(const std::string &value) { _graphFinanceToggles = value; }
	std::vector<const RuleResearch *> &getPoppedResearch() { return _poppedResearch; }
	std::vector<Soldier *> *getDeadSoldiers() { return &_deadSoldiers; }
	size_t getSelectedBase() const { return _selectedBase; }
	void setSelectedBase(size_t base) { _selectedBase = base; }
	/// The battle in progress, or none; the campaign owns it.
	Battlefield *getBattle() const { return _battle; }
	/// Takes the battle over (or none); the battle held before is deleted.
	void setBattle(Battlefield *battle);

	// What research has given and what a base may start. The lists hold rules of the rule
	// set; results are appended, so repeated calls add up.

	/// True for the empty name, in debug mode, or once a project of that name is finished.
	bool hasDiscovered(const std::string &research) const;
	/// Records a finished project with its score; with rules, the zero-cost projects it
	/// opens at any base are finished at once, chains included.
	void recordResearchDone(const RuleResearch *research, const Ruleset *rules);
	void removePoppedResearch(const RuleResearch *research);
	/// Whether the project is open for research, given the projects that finished ones unlock.
	bool canStartResearch(const RuleResearch *research, const Ruleset *rules,
		const std::vector<const RuleResearch *> &unlocked) const;
	void listStartableResearch(const Base *base, const Ruleset *rules, std::vector<const RuleResearch *> &out) const;
	void listStartableManufacture(const Base *base, const Ruleset *rules,
		std::vector<const RuleManufacture *> &out) const;
	/// The projects startable at the base that follow from the given one, through zero-cost ones.
	void listResearchUnlockedAtBase(std::vector<const RuleResearch *> &out, const RuleResearch *research,
		const Ruleset *rules, const Base *base) const;
	/// The same, also following the finished zero-cost projects that depend on the given one.
	void listResearchUnlockedBy(std::vector<const RuleResearch *> &out, const RuleResearch *research,
		const Ruleset *rules, const Base *base) const;
	void listManufactureUnlockedBy(std::vector<const RuleManufacture *> &out, const RuleResearch *research,
		const Ruleset *rules) const;

private:
	std::wstring _name;
	int _difficulty;
	bool _ironman;
	std::string _fileName;
	GameClock *_time;
	std::vector<int> _funds, _maintenance, _researchScores, _incomes, _expenditures;
	double _globeLon, _globeLat;
	int _globeZoom;
	std::map<std::string, int> _ids;
	std::vector<Country *> _countries;
	std::vector<Region *> _regions;
	std::vector<Base *> _bases;
	std::vector<Ufo *> _ufos;
	std::vector<Waypoint *> _waypoints;
	std::vector<TerrorSite *> _terrorSites;
	std::vector<AlienBase *> _alienBases;
	AlienStrategy *_alienStrategy;
	std::vector<const RuleResearch *> _discovered;
	std::vector<AlienMission *> _alienMissions;
	bool _debugMode;
	bool _warned;
	int _monthsPassed;
	std::string _graphRegionToggles, _graphCountryToggles, _graphFinanceToggles;
	std::vector<const RuleResearch *> _poppedResearch;
	std::vector<Soldier *> _deadSoldiers;
	size_t _selectedBase;
	Battlefield *_battle = nullptr;
};

}
