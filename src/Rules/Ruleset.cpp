/*
 * Loads rule sets from YAML into maps of rules by name, and serves them as lookups, ordered name
 * lists, new campaigns and recruits. A rule set passes from loadRulesets through load and loadFile
 * to loadDocument, which layers each entry over the rule that earlier entries made. Loads are
 * remembered rule by rule, and a snapshot is taken before a set's first change, so that a set that
 * fails can be undone without loading the others again. sortLists ends the loading: it drops those
 * records and puts the name lists in order.
 */
#include "Ruleset.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include "Almanor/ArticleDefinition.h"
#include "Campaign/AlienStrategy.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Resources/ExtraSounds.h"
#include "Resources/ExtraSprites.h"
#include "Resources/ExtraStrings.h"
#include "MCDPatch.h"
#include "MapDataSet.h"
#include "RuleAlienDeployment.h"
#include "RuleAlienMission.h"
#include "RuleAlienRace.h"
#include "RuleArmor.h"
#include "RuleBaseFacility.h"
#include "RuleCity.h"
#include "RuleCountry.h"
#include "RuleCraft.h"
#include "RuleCraftWeapon.h"
#include "RuleInventory.h"
#include "RuleItem.h"
#include "RuleManufacture.h"
#include "RuleRegion.h"
#include "RuleResearch.h"
#include "RuleSoldier.h"
#include "RuleTerrain.h"
#include "RuleUfo.h"
#include "RuleUfoTrajectory.h"
#include "RuleUnit.h"
#include "SoldierNamePool.h"
#include "StatString.h"

namespace Orvane
{

namespace
{

// Added to _modOffset after each complete file: the first file loads with 0, and after two
// complete files the next one loads with 2000.
const int MOD_OFFSET_STEP = 1000;
// Generated list orders leave gaps: the first two entries get 100 and 200, so a rule file can
// place another one between them by naming 150.
const int LIST_ORDER_STEP = 100;
const int INVENTORY_LIST_ORDER_STEP = 10;

std::string where(const YAML::Node &node)
{
	return "line " + std::to_string(node.Mark().line + 1);
}

/// The entries of a list key; an absent or empty key has none.
YAML::Node entries(const YAML::Node &top, const char *key)
{
	const YAML::Node list = top[key];
	if (!list || list.IsNull())
		return YAML::Node(YAML::NodeType::Sequence);
	if (!list.IsSequence())
		throw Exception(std::string("'") + key + "' at " + where(list) + " is not a list");
	return list;
}

// Called before an entry's keys are looked up, so that a plain value in the list gives an error
// with the list's name and the line.
void requireMap(const YAML::Node &entry, const char *key)
{
	if (!entry.IsMap())
		throw Exception(std::string("'") + key + "' entry at " + where(entry) + " is not a map");
}

// A value that is present but not plain text fails in as() with yaml-cpp's own error, to which
// loadFile adds the path.
std::string requireText(const YAML::Node &entry, const char *name, const char *key)
{
	const YAML::Node value = entry[name];
	if (!value)
		throw Exception(std::string("'") + key + "' entry at " + where(entry) + " has no '" + name + "'");
	return value.as<std::string>();
}

/// Rule-set names come from the options file: they must stay below "Ruleset/".
void checkRulesetName(const std::string &name)
{
	if (name.empty())
		throw Exception("Empty ruleset name");
	// A leading separator or a drive prefix such as C: would make the path absolute, and a zero
	// byte would end it early in C file functions.
	bool safe = name[0] != '/' && name[0] != '\\' && name.find('\0') == std::string::npos
		&& !(name.size() >= 2 && name[1] == ':');
	size_t start = 0;
	// Walks the name part by part, with both separators counting on every platform. The name
	// a/../b splits into a, .. and b and is refused at the second part, while a..b passes because
	// a whole part has to equal the two dots. After the last part start is size + 1, which ends
	// the loop.
	while (safe && start <= name.size())
	{
		size_t end = name.find_first_of("/\\", start);
		if (end == std::string::npos)
			end = name.size();
		if (name.compare(start, end - start, "..") == 0)
			safe = false;
		start = end + 1;
	}
	if (!safe)
		throw Exception("Ruleset name " + name + " leaves the Ruleset folder");
}

// An unknown number gives null, which the callers turn into an error. createRule builds an article
// again from its recorded type_id, so a number must keep giving the same class.
std::unique_ptr<ArticleDefinition> createArticle(int typeId)
{
	switch (typeId)
	{
	case 1: return std::make_unique<ArticleDefinitionCraft>();
	case 2: return std::make_unique<ArticleDefinitionCraftWeapon>();
	case 3: return std::make_unique<ArticleDefinitionVehicle>();
	case 4: return std::make_unique<ArticleDefinitionItem>();
	case 5: return std::make_unique<ArticleDefinitionArmor>();
	case 6: return std::make_unique<ArticleDefinitionBaseFacility>();
	case 7: return std::make_unique<ArticleDefinitionTextImage>();
	case 8: return std::make_unique<ArticleDefinitionText>();
	case 9: return std::make_unique<ArticleDefinitionUfo>();
	case 10: return std::make_unique<ArticleDefinitionVETH>();
	default: return nullptr;
	}
}

// Null for an unknown name; the map keeps ownership of what is returned.
template <typename T>
T *find(const std::map<std::string, std::unique_ptr<T>> &map, const std::string &name)
{
	auto found = map.find(name);
	return found == map.end() ? nullptr : found->second.get();
}

// The name has to leave the index together with the map: sortLists looks up each indexed name with
// at(), which throws for one that is left behind. Kinds without an index pass null.
template <typename T>
void deleteRule(const std::string &name, std::map<std::string, std::unique_ptr<T>> &map, std::vector<std::string> *index)
{
	map.erase(name);
	if (index != nullptr)
		index->erase(std::remove(index->begin(), index->end(), name), index->end());
}

template <typename Key>
void sortBy(std::vector<std::string> &list, Key key)
{
	// A stable sort, so names with equal keys keep the order they had, which is that of their
	// creation.
	std::stable_sort(list.begin(), list.end(),
		[&key](const std::string &a, const std::string &b) { return key(a) < key(b); });
}

}

Ruleset::Ruleset()
	: _costSoldier(0), _costEngineer(0), _costScientist(0), _timePersonnel(0), _initialFunding(0),
	  _startingTime(0, 0, 12, 6, 1, 1, 1999), _modOffset(0), _facilityListOrder(0), _craftListOrder(0),
	  _itemListOrder(0), _researchListOrder(0), _manufactureListOrder(0), _articleListOrder(0), _invListOrder(0)
{
	try
	{
		const std::string folder = PlatformFiles::findDataFolder("SoldierName/");
		for (const std::string &file : PlatformFiles::listFolder(folder, "nam"))
		{
			auto pool = std::make_unique<SoldierNamePool>();
			pool->load(PlatformFiles::stripExtension(file));
			// push_back may throw, so the unique_ptr gives up the pool only once the list holds
			// it.
			_pools.push_back(pool.get());
			pool.release();
		}
	}
	catch (...)
	{
		// The destructor does not run for an object whose constructor throws, so the pools
		// gathered so far are deleted here.
		for (SoldierNamePool *pool : _pools)
			delete pool;
		throw;
	}
}

Ruleset::~Ruleset()
{
	// The pools come from the constructor and not from a rule set; clear() leaves them alone, so
	// they are deleted separately.
	for (SoldierNamePool *pool : _pools)
		delete pool;
	clear();
}

// Makes the bare rule on which undoKind replays the recorded loads. This general form suits the
// kinds that are built from their name alone; the others are specialized below.
template <typename T>
std::unique_ptr<T> Ruleset::createRule(const std::string &name, const LoadHistory &)
{
	return std::make_unique<T>(name);
}

template <>
std::unique_ptr<ArticleDefinition> Ruleset::createRule(const std::string &name, const LoadHistory &loads)
{
	// The first load made the article, and its type_id chose the kind.
	std::unique_ptr<ArticleDefinition> article;
	// A type_id that is absent or not a number reads as 0, for which createArticle has no class,
	// and so ends in the exception below.
	if (!loads.empty())
		article = createArticle(loads.front().entry["type_id"].as<int>(0));
	if (!article)
		throw Exception("article " + name + " cannot be built again");
	return article;
}

// Patches and extra strings are built without a name; only their map key carries it.
template <>
std::unique_ptr<MCDPatch> Ruleset::createRule(const std::string &, const LoadHistory &)
{
	return std::make_unique<MCDPatch>();
}

template <>
std::unique_ptr<ExtraStrings> Ruleset::createRule(const std::string &, const LoadHistory &)
{
	return std::make_unique<ExtraStrings>();
}

// Each specialization hands on the parts of a load that its kind takes. Both the first loading and
// the replay in undoKind come through here, so a rule that is built again gets the same mod offset
// and list order as before. A new kind of rule needs its own line.
template <> void Ruleset::applyLoad(RuleCountry *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleRegion *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleBaseFacility *r, const RuleLoad &l) { r->load(l.entry, l.modOffset, l.listOrder); }
template <> void Ruleset::applyLoad(RuleCraft *r, const RuleLoad &l) { r->load(l.entry, this, l.modOffset, l.listOrder); }
template <> void Ruleset::applyLoad(RuleCraftWeapon *r, const RuleLoad &l) { r->load(l.entry, l.modOffset); }
template <> void Ruleset::applyLoad(RuleItem *r, const RuleLoad &l) { r->load(l.entry, l.modOffset, l.listOrder); }
template <> void Ruleset::applyLoad(RuleUfo *r, const RuleLoad &l) { r->load(l.entry, this); }
template <> void Ruleset::applyLoad(RuleInventory *r, const RuleLoad &l) { r->load(l.entry, l.listOrder); }
template <> void Ruleset::applyLoad(RuleTerrain *r, const RuleLoad &l) { r->load(l.entry, this); }
template <> void Ruleset::applyLoad(RuleArmor *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleSoldier *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleUnit *r, const RuleLoad &l) { r->load(l.entry, l.modOffset); }
template <> void Ruleset::applyLoad(RuleAlienRace *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleAlienDeployment *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleResearch *r, const RuleLoad &l) { r->load(l.entry, l.listOrder); }
template <> void Ruleset::applyLoad(RuleManufacture *r, const RuleLoad &l) { r->load(l.entry, l.listOrder); }
template <> void Ruleset::applyLoad(RuleUfoTrajectory *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(RuleAlienMission *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(ArticleDefinition *r, const RuleLoad &l) { r->load(l.entry, l.listOrder); }
template <> void Ruleset::applyLoad(MCDPatch *r, const RuleLoad &l) { r->load(l.entry); }
template <> void Ruleset::applyLoad(ExtraStrings *r, const RuleLoad &l) { r->load(l.entry); }

// Looked at between rule sets and between the files of a folder, so a file that has begun is
// finished first. As an atomic it can be set from another thread while loading runs.
std::atomic<bool> Ruleset::stopLoading{false};

// Snapshot saves the lists in this order and rollBack writes them back by position, so both have
// to go through this function. An index missing here would be neither cleared nor restored.
std::vector<std::vector<std::string> *> Ruleset::indexLists()
{
	return {&_countriesIndex, &_regionsIndex, &_facilitiesIndex, &_craftsIndex, &_craftWeaponsIndex, &_itemsIndex,
		&_invsIndex, &_ufosIndex, &_alienRacesIndex, &_alienDeploymentsIndex, &_armorsIndex, &_articlesIndex,
		&_researchIndex, &_manufactureIndex, &_MCDPatchesIndex, &_alienMissionsIndex, &_terrainsIndex,
		&_extraSpritesIndex, &_extraSoundsIndex, &_extraStringsIndex};
}

// The same contract as for indexLists: the position alone ties a saved counter to its member.
std::vector<int *> Ruleset::listOrderCounters()
{
	return {&_facilityListOrder, &_craftListOrder, &_itemListOrder, &_researchListOrder, &_manufactureListOrder,
		&_articleListOrder, &_invListOrder};
}

// Calls f with each map whose rules have a load history; rollBack undoes the maps this way. A kind
// that is loaded with loadKind but missing here would keep the changes of a failed rule set. Extra
// sprites, extra sounds and stat strings are not maps of this sort and are cut back by count
// instead.
template <typename F>
void Ruleset::forEachKind(F f)
{
	f(_countries);
	f(_regions);
	f(_facilities);
	f(_crafts);
	f(_craftWeapons);
	f(_items);
	f(_ufos);
	f(_terrains);
	f(_soldiers);
	f(_units);
	f(_alienRaces);
	f(_alienDeployments);
	f(_armors);
	f(_articles);
	f(_invs);
	f(_research);
	f(_manufacture);
	f(_ufoTrajectories);
	f(_alienMissions);
	f(_MCDPatches);
	f(_extraStrings);
}

void Ruleset::clear()
{
	// Rules go in the order of their maps; terrains before the data sets they name.
	_countries.clear();
	_regions.clear();
	_facilities.clear();
	_crafts.clear();
	_craftWeapons.clear();
	_items.clear();
	_ufos.clear();
	_terrains.clear();
	_mapDataSets.clear();
	_soldiers.clear();
	_units.clear();
	_alienRaces.clear();
	_alienDeployments.clear();
	_armors.clear();
	_articles.clear();
	_invs.clear();
	_research.clear();
	_manufacture.clear();
	_ufoTrajectories.clear();
	_alienMissions.clear();
	_MCDPatches.clear();
	_extraSprites.clear();
	_extraSounds.clear();
	_extraStrings.clear();
	_statStrings.clear();

	_costSoldier = _costEngineer = _costScientist = _timePersonnel = _initialFunding = 0;
	_alienFuel.clear();
	_startingBase.reset();
	// The same start time as in the constructor; the two have to be changed together.
	_startingTime = GameClock(0, 0, 12, 6, 1, 1, 1999);
	for (std::vector<std::string> *index : indexLists())
		index->clear();
	_alienItemLevels.clear();
	_modOffset = 0;
	for (int *counter : listOrderCounters())
		*counter = 0;
	_psiRequirements.clear();
	_histories.clear();
	_undo.reset();
}

// Saves what cannot be rebuilt from the load histories. Lists that only grow are saved as a
// length, values that get overwritten as full copies. The starting base is cloned because copies
// of a YAML node share their data, and loadDocument writes into that node.
Ruleset::Snapshot::Snapshot(Ruleset &rules)
	: extraSprites(rules._extraSprites.size()), extraSounds(rules._extraSounds.size()),
	  statStrings(rules._statStrings.size()), costSoldier(rules._costSoldier), costEngineer(rules._costEngineer),
	  costScientist(rules._costScientist), timePersonnel(rules._timePersonnel), initialFunding(rules._initialFunding),
	  alienFuel(rules._alienFuel), startingBase(YAML::Clone(rules._startingBase)), startingTime(rules._startingTime),
	  alienItemLevels(rules._alienItemLevels), psiRequirements(rules._psiRequirements)
{
	for (const std::vector<std::string> *index : rules.indexLists())
		indexes.push_back(*index);
	for (const int *counter : rules.listOrderCounters())
		listOrders.push_back(*counter);
}

// Called for each file once it has been parsed, but only the first call within a rule set takes
// the snapshot, so it shows the state before the whole set. Outside loadRulesets nothing is being
// recorded and no snapshot is made.
void Ruleset::beginChanges()
{
	if (_recording && !_undo)
		_undo = std::make_unique<Snapshot>(*this);
}

// Makes the rule set's changes final. The loads themselves stay in the histories, because a later
// set that fails may need them to build these rules again.
void Ruleset::commitChanges()
{
	_undo.reset();
	for (auto &history : _histories)
		history.second.before.clear();
}

// Notes a rule's loads as they were before the current rule set first changed it; further calls
// for the same name change nothing. An empty optional means that the rule did not exist, so
// undoing just removes it. It has to run before the change, or a new rule would be noted as an old
// one and the noted loads would include the new one.
template <typename T>
void Ruleset::touch(RuleMap<T> &map, const std::string &name)
{
	if (!_undo)
		return;
	KindHistory &history = historyOf(&map);
	if (history.before.count(name) != 0)
		return;
	if (map.count(name) == 0)
	{
		history.before.emplace(name, std::nullopt);
		return;
	}
	const auto loads = history.loads.find(name);
	history.before.emplace(name, loads == history.loads.end() ? LoadHistory() : loads->second);
}

// A load overwrites values in place and cannot be reversed, so a touched rule is thrown away and
// built again. If one set gave a rule its first load and the failing set a second, the new object
// gets the first load alone, and its history shrinks back to that one. Pointers to the old object
// are invalid afterwards.
template <typename T>
void Ruleset::undoKind(RuleMap<T> &map)
{
	KindHistory &history = historyOf(&map);
	for (auto &touched : history.before)
	{
		map.erase(touched.first);
		if (!touched.second)
		{
			history.loads.erase(touched.first);
			continue;
		}
		std::unique_ptr<T> rule = createRule<T>(touched.first, *touched.second);
		for (const RuleLoad &load : *touched.second)
			applyLoad(rule.get(), load);
		map.emplace(touched.first, std::move(rule));
		history.loads[touched.first] = std::move(*touched.second);
	}
	history.before.clear();
}

void Ruleset::rollBack()
{
	// No longer recording: the rules built again below add nothing to undo.
	const std::unique_ptr<Snapshot> undo = std::move(_undo);
	// Without a snapshot no file of the set got as far as being parsed, so no rule has changed.
	if (!undo)
	{
		commitChanges();
		return;
	}
	// The rules go back before the tile sets are erased: terrains that the failed set loaded hold
	// plain pointers to those tile sets, and must be gone first. Terrains built again here find
	// their tile sets still in the map from their earlier loads.
	forEachKind([this](auto &map) { undoKind(map); });
	for (const std::string &name : undo->newMapDataSets)
		_mapDataSets.erase(name);
	const std::vector<std::vector<std::string> *> indexes = indexLists();
	for (size_t i = 0; i < indexes.size(); ++i)
		*indexes[i] = undo->indexes[i];
	// New entries were only added at the end, so with 3 saved and 5 present the cut removes just
	// the failed set's two.
	_extraSprites.resize(undo->extraSprites);
	_extraSounds.resize(undo->extraSounds);
	_statStrings.resize(undo->statStrings);
	_costSoldier = undo->costSoldier;
	_costEngineer = undo->costEngineer;
	_costScientist = undo->costScientist;
	_timePersonnel = undo->timePersonnel;
	_initialFunding = undo->initialFunding;
	_alienFuel = undo->alienFuel;
	// reset points this node at the saved one. In yaml-cpp a plain assignment would instead change
	// the data that other copies of the node share.
	_startingBase.reset(undo->startingBase);
	_startingTime = undo->startingTime;
	_alienItemLevels = undo->alienItemLevels;
	_psiRequirements = undo->psiRequirements;
	const std::vector<int *> counters = listOrderCounters();
	for (size_t i = 0; i < counters.size(); ++i)
		*counters[i] = undo->listOrders[i];
}

// Loads the sets in the given order and returns the names of those that failed, each with its
// message. A failed set is undone whole, including those of its files that had loaded, and the
// next one goes on from there. A stop request ends the call with an exception instead of a result.
std::vector<std::pair<std::string, std::string>> Ruleset::loadRulesets(const std::vector<std::string> &names)
{
	std::vector<std::pair<std::string, std::string>> failed;
	for (const std::string &name : names)
	{
		if (stopLoading)
			throw Exception("Loading stopped");
		// Recording covers this one call, so it is already off when rollBack replays loads.
		_recording = true;
		std::string error;
		const bool loaded = tryLoad(name, error);
		_recording = false;
		if (loaded)
		{
			commitChanges();
			continue;
		}
		// Only the rules the failed rule set touched are built again, from their own loads.
		// The mod offset stays: the files of the set that loaded keep theirs, the failing
		// file raised none, so the next rule set's numbers are the same as without it.
		rollBack();
		// A set that was interrupted by the stop request also arrives here as failed. It is rolled
		// back like the others, but the call ends rather than listing it as broken.
		if (stopLoading)
			throw Exception("Loading stopped");
		Log(LOG_WARNING) << error;
		failed.emplace_back(name, error);
	}
	return failed;
}

// Turns an exception of whatever type into a message, so that loadRulesets gets the chance to roll
// back and go on with the next set.
bool Ruleset::tryLoad(const std::string &name, std::string &error)
{
	try
	{
		load(name);
		return true;
	}
	catch (const std::exception &e)
	{
		error = e.what();
	}
	catch (...)
	{
		error = "Unknown error while loading ruleset " + name;
	}
	return false;
}

void Ruleset::load(const std::string &name)
{
	// This has to come before the name becomes part of a path.
	checkRulesetName(name);
	// Only the data folders: a name found nowhere is not looked for in the current folder.
	const std::string folder = PlatformFiles::locateDataFolder("Ruleset/" + name + "/");
	// A folder goes before a single file: for the name x, Ruleset/x.rul is looked for only when
	// there is no folder Ruleset/x/.
	if (!folder.empty())
	{
		loadFiles(folder);
		return;
	}
	const std::string file = PlatformFiles::locateDataFile("Ruleset/" + name + ".rul");
	if (file.empty())
		throw Exception("Ruleset/" + name + ".rul not found");
	loadFile(file);
}

// The files load in the order in which listFolder gives them, so an entry in a later file
// overrides an earlier one. Each file gets its own mod offset, and the first that fails ends the
// whole set.
void Ruleset::loadFiles(const std::string &folder)
{
	const std::string path = PlatformFiles::withTrailingSeparator(folder);
	for (const std::string &file : PlatformFiles::listFolder(path, "rul"))
	{
		if (stopLoading)
			throw Exception("Loading stopped");
		loadFile(path + file);
	}
}

void Ruleset::loadFile(const std::string &path)
{
	if (!PlatformFiles::fileExists(path))
		throw Exception(path + " not found");
	try
	{
		// Read as a regular file first: a pipe in its place would never end.
		const YAML::Node document = YAML::Load(PlatformFiles::readRegularFile(path));
		beginChanges();
		// An empty file is valid. It is read as an empty map, so it still goes through
		// loadDocument and raises the mod offset.
		if (document.IsNull())
			loadDocument(YAML::Node(YAML::NodeType::Map));
		else if (document.IsMap())
			loadDocument(document);
		else
			throw Exception("the top level is not a map");
	}
	catch (const Exception &e)
	{
		const std::string message = e.what();
		// A message that already begins with the path is passed on as it is, so the path does not
		// appear twice.
		if (message.compare(0, path.size(), path) == 0)
			throw;
		throw Exception(path + ": " + message);
	}
	catch (const std::exception &e)
	{
		// Errors from yaml-cpp derive from std::runtime_error; they arrive here and leave as
		// Exception with the path in front.
		throw Exception(path + ": " + e.what());
	}
}

// The remembered load carries the mod offset and list order of its time, because the counters have
// moved on by the time it may be replayed. Its entry shares the parsed document's data and keeps
// it alive after loadFile returns.
template <typename T>
void Ruleset::loadInto(T *rule, RuleMap<T> &map, const std::string &name, const RuleLoad &load)
{
	// Remembered first: a load that fails half-way is undone with its rule set.
	historyOf(&map).loads[name].push_back(load);
	applyLoad(rule, load);
}

// Returns the rule that the entry is to be loaded into, or null when the entry deletes a rule or
// has neither key. A known name gives the existing rule, so that the entry is layered over it; a
// new name is created and put at the end of the index. A rule that is deleted and then named again
// starts afresh at the end. When an entry has both keys, the name key wins.
template <typename T>
T *Ruleset::loadRule(const YAML::Node &node, RuleMap<T> &map, std::vector<std::string> *index, const std::string &key,
	std::string &name)
{
	if (const YAML::Node nameNode = node[key])
	{
		name = nameNode.as<std::string>();
		// Before the lookup and the creation below, so that a new name is noted as not existing
		// yet.
		touch(map, name);
		auto found = map.find(name);
		if (found != map.end())
			return found->second.get();
		T *rule = map.emplace(name, std::make_unique<T>(name)).first->second.get();
		historyOf(&map).loads[name].clear();
		if (index != nullptr)
			index->push_back(name);
		return rule;
	}
	if (const YAML::Node deleted = node["delete"])
	{
		const std::string gone = deleted.as<std::string>();
		// Deleting a name that is not there is no error and leaves nothing to undo.
		if (map.count(gone) != 0)
			touch(map, gone);
		deleteRule(gone, map, index);
		historyOf(&map).loads.erase(gone);
	}
	return nullptr;
}

template <typename T>
void Ruleset::loadKind(const YAML::Node &top, const char *key, RuleMap<T> &map, std::vector<std::string> *index,
	const char *nameKey, int *counter, int step)
{
	for (const YAML::Node &entry : entries(top, key))
	{
		requireMap(entry, key);
		std::string name;
		if (T *rule = loadRule(entry, map, index, nameKey, name))
		{
			int listOrder = 0;
			// The counter moves for each entry that names a rule, also for one that exists
			// already, but not for a deletion. With a step of 100 the third such entry is offered
			// 300. What becomes of the offer is up to the rule: RuleResearch ignores it once it
			// has an order.
			if (counter != nullptr)
			{
				*counter += step;
				listOrder = *counter;
			}
			loadInto(rule, map, name, RuleLoad{entry, _modOffset, listOrder});
		}
	}
}

// Reads one file over the present state; settings and lists it does not mention stay as they are.
// The mod offset is raised last, so that all entries of the file share the same one.
void Ruleset::loadDocument(const YAML::Node &top)
{
	loadKind(top, "countries", _countries, &_countriesIndex, "type");
	loadKind(top, "regions", _regions, &_regionsIndex, "type");
	loadKind(top, "facilities", _facilities, &_facilitiesIndex, "type", &_facilityListOrder, LIST_ORDER_STEP);
	loadKind(top, "crafts", _crafts, &_craftsIndex, "type", &_craftListOrder, LIST_ORDER_STEP);
	loadKind(top, "craftWeapons", _craftWeapons, &_craftWeaponsIndex, "type");
	loadKind(top, "items", _items, &_itemsIndex, "type", &_itemListOrder, LIST_ORDER_STEP);
	loadKind(top, "ufos", _ufos, &_ufosIndex, "type");
	loadKind(top, "invs", _invs, &_invsIndex, "id", &_invListOrder, INVENTORY_LIST_ORDER_STEP);
	loadKind(top, "terrains", _terrains, &_terrainsIndex, "name");
	loadKind(top, "armors", _armors, &_armorsIndex, "type");
	loadKind(top, "soldiers", _soldiers, nullptr, "type");
	loadKind(top, "units", _units, nullptr, "type");
	loadKind(top, "alienRaces", _alienRaces, &_alienRacesIndex, "id");
	loadKind(top, "alienDeployments", _alienDeployments, &_alienDeploymentsIndex, "type");
	loadKind(top, "research", _research, &_researchIndex, "name", &_researchListOrder, LIST_ORDER_STEP);
	loadKind(top, "manufacture", _manufacture, &_manufactureIndex, "name", &_manufactureListOrder, LIST_ORDER_STEP);

	loadArticles(top);

	if (const YAML::Node base = top["startingBase"])
	{
		if (!base.IsMap())
			throw Exception("'startingBase' at " + where(base) + " is not a map");
		// Merged key by key: a later file that gives only facilities replaces that key and leaves
		// the others. The values are cloned so that the base does not share data with the
		// document, whose nodes are also held by the load histories.
		for (YAML::const_iterator i = base.begin(); i != base.end(); ++i)
			_startingBase[i->first.as<std::string>()] = YAML::Clone(i->second);
	}
	_startingTime.load(top["startingTime"]);
	_costSoldier = top["costSoldier"].as<int>(_costSoldier);
	_costEngineer = top["costEngineer"].as<int>(_costEngineer);
	_costScientist = top["costScientist"].as<int>(_costScientist);
	_timePersonnel = top["timePersonnel"].as<int>(_timePersonnel);
	_initialFunding = top["initialFunding"].as<int>(_initialFunding);
	_alienFuel = top["alienFuel"].as<std::string>(_alienFuel);

	loadKind(top, "ufoTrajectories", _ufoTrajectories, nullptr, "id");
	loadKind(top, "alienMissions", _alienMissions, &_alienMissionsIndex, "type");

	if (const YAML::Node levels = top["alienItemLevels"])
	{
		try
		{
			_alienItemLevels = levels.as<std::vector<std::vector<int>>>();
		}
		catch (const YAML::BadConversion &)
		{
			// A table that does not convert keeps the earlier one.
		}
	}

	loadExtras(top);

	// The first facility in the index with psi labs supplies the requirements, which genSoldier
	// uses later. This is looked up again after each file, since the file may have added, changed
	// or deleted facilities. If there is no such facility, the earlier requirements stay.
	for (const std::string &name : _facilitiesIndex)
	{
		const RuleBaseFacility *facility = getBaseFacility(name);
		if (facility->getPsiLabs() > 0)
		{
			_psiRequirements = facility->getRequirements();
			break;
		}
	}
	_modOffset += MOD_OFFSET_STEP;
}

// Does for articles what loadKind does for the other rules. They need their own path because the
// class depends on type_id, so a name alone is not enough to make one. Only the entry that creates
// an article has to give type_id; later entries load into the existing object.
void Ruleset::loadArticles(const YAML::Node &top)
{
	for (const YAML::Node &entry : entries(top, "almanor"))
	{
		requireMap(entry, "almanor");
		if (const YAML::Node idNode = entry["id"])
		{
			const std::string id = idNode.as<std::string>();
			touch(_articles, id);
			ArticleDefinition *article = find(_articles, id);
			if (article == nullptr)
			{
				const YAML::Node typeNode = entry["type_id"];
				if (!typeNode)
					throw Exception("article " + id + " at " + where(entry) + " has no 'type_id'");
				const int typeId = typeNode.as<int>();
				std::unique_ptr<ArticleDefinition> created = createArticle(typeId);
				if (!created)
					throw Exception("article " + id + " at " + where(entry) + " has the unknown type_id " + std::to_string(typeId));
				article = created.get();
				_articles.emplace(id, std::move(created));
				historyOf(&_articles).loads[id].clear();
				_articlesIndex.push_back(id);
			}
			_articleListOrder += LIST_ORDER_STEP;
			loadInto(article, _articles, id, RuleLoad{entry, _modOffset, _articleListOrder});
		}
		else if (const YAML::Node deleted = entry["delete"])
		{
			const std::string gone = deleted.as<std::string>();
			if (_articles.count(gone) != 0)
				touch(_articles, gone);
			deleteRule(gone, _articles, &_articlesIndex);
			historyOf(&_articles).loads.erase(gone);
		}
	}
}

void Ruleset::loadExtras(const YAML::Node &top)
{
	// A new entry is kept only once it has loaded, so nothing half-read is added.
	for (const YAML::Node &entry : entries(top, "MCDPatches"))
	{
		requireMap(entry, "MCDPatches");
		const std::string type = requireText(entry, "type", "MCDPatches");
		const RuleLoad load{entry, _modOffset, 0};
		// A known patch is changed in place, so its earlier loads are noted first. If the load
		// throws half-way, undoing the set builds the patch again from them.
		if (MCDPatch *patch = find(_MCDPatches, type))
		{
			touch(_MCDPatches, type);
			loadInto(patch, _MCDPatches, type, load);
		}
		else
		{
			auto created = std::make_unique<MCDPatch>();
			applyLoad(created.get(), load);
			touch(_MCDPatches, type);
			_MCDPatches.emplace(type, std::move(created));
			// A new patch does not pass through loadInto, so its first load is entered in the
			// history here. Without it, undoing a later set that touched the patch would bring
			// back an empty one.
			historyOf(&_MCDPatches).loads[type] = {load};
			_MCDPatchesIndex.push_back(type);
		}
	}
	for (const YAML::Node &entry : entries(top, "extraSprites"))
	{
		requireMap(entry, "extraSprites");
		const std::string type = requireText(entry, "type", "extraSprites");
		auto sprites = std::make_unique<ExtraSprites>();
		sprites->load(entry, _modOffset);
		// Sprites of the same type are not merged: each entry is appended, and the type then
		// stands in the index more than once. The sounds below work the same way.
		_extraSprites.emplace_back(type, std::move(sprites));
		_extraSpritesIndex.push_back(type);
	}
	for (const YAML::Node &entry : entries(top, "extraSounds"))
	{
		requireMap(entry, "extraSounds");
		const std::string type = requireText(entry, "type", "extraSounds");
		auto sounds = std::make_unique<ExtraSounds>();
		sounds->load(entry, _modOffset);
		_extraSounds.emplace_back(type, std::move(sounds));
		_extraSoundsIndex.push_back(type);
	}
	for (const YAML::Node &entry : entries(top, "extraStrings"))
	{
		requireMap(entry, "extraStrings");
		const std::string type = requireText(entry, "type", "extraStrings");
		const RuleLoad load{entry, _modOffset, 0};
		if (ExtraStrings *strings = find(_extraStrings, type))
		{
			touch(_extraStrings, type);
			loadInto(strings, _extraStrings, type, load);
		}
		else
		{
			auto created = std::make_unique<ExtraStrings>();
			applyLoad(created.get(), load);
			touch(_extraStrings, type);
			_extraStrings.emplace(type, std::move(created));
			historyOf(&_extraStrings).loads[type] = {load};
			_extraStringsIndex.push_back(type);
		}
	}
	for (const YAML::Node &entry : entries(top, "statStrings"))
	{
		requireMap(entry, "statStrings");
		auto statString = std::make_unique<StatString>();
		statString->load(entry);
		// Stat strings have no name to find them by, so entries can only add to the list, in
		// loading order.
		_statStrings.push_back(std::move(statString));
	}
}

// Has to follow the last rule set. Once the histories are gone, a set that failed later could not
// replay the earlier loads of the rules it touched.
void Ruleset::sortLists()
{
	// Loading is over: the loads kept for undoing a failed rule set are no longer needed.
	_histories.clear();
	// Gives the key function for a map's list orders. at() throws for a name without a rule, which
	// cannot happen as long as index and map are changed together.
	const auto listOrderOf = [](const auto &map)
	{
		return [&map](const std::string &name) { return map.at(name)->getListOrder(); };
	};
	sortBy(_itemsIndex, listOrderOf(_items));
	sortBy(_craftsIndex, listOrderOf(_crafts));
	sortBy(_facilitiesIndex, listOrderOf(_facilities));
	sortBy(_researchIndex, listOrderOf(_research));
	sortBy(_manufactureIndex, listOrderOf(_manufacture));
	sortBy(_invsIndex, listOrderOf(_invs));
	// A launcher or store item that is no item gives no list order: such craft weapons
	// go last, such armours first, each group in order of first creation.
	sortBy(_craftWeaponsIndex, [this](const std::string &name)
		{
			// Pairs compare by their first number, then by the second: a launcher with list order
			// 500 gives (0, 500) and goes before an unknown one with (1, 0).
			const RuleItem *item = getItem(_craftWeapons.at(name)->getLauncherItem());
			return item ? std::make_pair(0, item->getListOrder()) : std::make_pair(1, 0);
		});
	sortBy(_armorsIndex, [this](const std::string &name)
		{
			const RuleItem *item = getItem(_armors.at(name)->getStoreItem());
			return item ? std::make_pair(1, item->getListOrder()) : std::make_pair(0, 0);
		});
	sortBy(_articlesIndex, [this](const std::string &name)
		{
			// The section decides first and the list order only within it, so (2, 100) goes before
			// (3, 50).
			const ArticleDefinition *article = _articles.at(name).get();
			return std::make_pair(ArticleDefinition::getSectionRank(article->getSection()), article->getListOrder());
		});
}

// These lookups give null for an unknown name. The pointers belong to the maps and hold until the
// rule is deleted, rebuilt by a rollback or cleared.
RuleCountry *Ruleset::getCountry(const std::string &name) const { return find(_countries, name); }
RuleRegion *Ruleset::getRegion(const std::string &name) const { return find(_regions, name); }
RuleBaseFacility *Ruleset::getBaseFacility(const std::string &name) const { return find(_facilities, name); }
RuleCraft *Ruleset::getCraft(const std::string &name) const { return find(_crafts, name); }
RuleCraftWeapon *Ruleset::getCraftWeapon(const std::string &name) const { return find(_craftWeapons, name); }
RuleItem *Ruleset::getItem(const std::string &name) const { return find(_items, name); }
RuleUfo *Ruleset::getUfo(const std::string &name) const { return find(_ufos, name); }
RuleTerrain *Ruleset::getTerrain(const std::string &name) const { return find(_terrains, name); }
RuleSoldier *Ruleset::getSoldier(const std::string &name) const { return find(_soldiers, name); }
RuleUnit *Ruleset::getUnit(const std::string &name) const { return find(_units, name); }
RuleAlienRace *Ruleset::getAlienRace(const std::string &name) const { return find(_alienRaces, name); }
RuleAlienDeployment *Ruleset::getAlienDeployment(const std::string &name) const { return find(_alienDeployments, name); }
RuleArmor *Ruleset::getArmor(const std::string &name) const { return find(_armors, name); }
ArticleDefinition *Ruleset::getArticle(const std::string &name) const { return find(_articles, name); }
RuleInventory *Ruleset::getInventory(const std::string &name) const { return find(_invs, name); }
RuleResearch *Ruleset::getResearch(const std::string &name) const { return find(_research, name); }
RuleManufacture *Ruleset::getManufacture(const std::string &name) const { return find(_manufacture, name); }
RuleUfoTrajectory *Ruleset::getUfoTrajectory(const std::string &name) const { return find(_ufoTrajectories, name); }
RuleAlienMission *Ruleset::getAlienMission(const std::string &name) const { return find(_alienMissions, name); }
MCDPatch *Ruleset::getMCDPatch(const std::string &name) const { return find(_MCDPatches, name); }

// Makes the tile set on the first request, so it does not return null, and terrains that name the
// same set share one object. During a recorded load the new name is noted, so that rollBack can
// remove the set again.
MapDataSet *Ruleset::getMapDataSet(const std::string &name)
{
	auto found = _mapDataSets.find(name);
	if (found == _mapDataSets.end())
	{
		found = _mapDataSets.emplace(name, std::make_unique<MapDataSet>(name)).first;
		if (_undo)
			_undo->newMapDataSets.push_back(name);
	}
	return found->second.get();
}

// Only looks, and gives null where getMapDataSet would create the set.
MapDataSet *Ruleset::findMapDataSet(const std::string &name) const
{
	auto found = _mapDataSets.find(name);
	return found != _mapDataSets.end() ? found->second.get() : nullptr;
}

RuleCity *Ruleset::getCityAt(double lon, double lat) const
{
	for (const auto &region : _regions)
	{
		for (RuleCity *city : region.second->getCities())
		{
			// Positions on the globe are kept in [0, 2pi) while rule files give western
			// longitudes as negative degrees: compare the longitudes around the circle.
			double dLon = std::fmod(std::fabs(city->getLongitude() - lon), 2 * M_PI);
			// Takes the shorter way round. A city at -0.1 and a position at 2pi - 0.1 differ by
			// 2pi; rounding may leave a remainder of 0 or one just below 2pi, and both come out as
			// nearly 0.
			dLon = std::min(dLon, 2 * M_PI - dLon);
			if (dLon < 1e-14 && std::fabs(city->getLatitude() - lat) < 1e-14)
				return city;
		}
	}
	return nullptr;
}

namespace
{

const int64_t MONEY_MAX = std::numeric_limits<int>::max();
const int64_t MONEY_MIN = std::numeric_limits<int>::min();

/// Funding lives in 32-bit money counters; rules that would leave them are refused.
int moneyValue(int64_t value, const std::string &what)
{
	if (value < MONEY_MIN || value > MONEY_MAX)
		throw Exception(what + " of " + std::to_string(value) + " does not fit the money counters");
	return static_cast<int>(value);
}

bool nameTaken(const Campaign &campaign, const std::wstring &name)
{
	// A null soldier matches no name, so a transfer's soldier can be passed on without a check.
	// Names are compared in the same display form that genSoldier asks about.
	const auto same = [&name](const Soldier *other)
	{
		return other != nullptr && other->getDisplayName(false, 20) == name;
	};
	for (const Base *base : *campaign.getBases())
	{
		for (const Soldier *soldier : *base->getSoldiers())
		{
			if (same(soldier))
				return true;
		}
		for (const Transfer *transfer : *base->getTransfers())
		{
			if (same(transfer->getSoldier()))
				return true;
		}
	}
	return false;
}

}

// The caller owns the returned campaign. The countries' funding comes first, since the opening
// funds are their sum, and the starting base is loaded into a campaign that already has its
// countries and regions.
Campaign *Ruleset::newSave() const
{
	auto campaign = std::make_unique<Campaign>();

	for (const std::string &name : _countriesIndex)
	{
		const RuleCountry *rule = getCountry(name);
		// The draw gives up to twice the base, and that times 1000 is the base times 2000. So
		// 1073741 passes with 2147482000, while 1073742 would give 2147484000 and is refused.
		const int base = rule->getFundingBase();
		// The draw's upper end and the funding in money units must stay 32-bit.
		if (base < 0 || static_cast<int64_t>(base) * 2000 > MONEY_MAX)
			throw Exception("Country " + name + ": fundingBase " + std::to_string(base) + " is out of range");
		auto country = std::make_unique<Country>(rule);
		country->getFunding().push_back(RNG::generate(base, 2 * base) * 1000);
		country->getActivityKeru().push_back(0);
		country->getActivityAlien().push_back(0);
		campaign->getCountries()->push_back(country.release());
	}

	// The funding is moved as a whole towards the target; a country whose funding the
	// share would make negative keeps its own.
	std::vector<Country *> &countries = *campaign->getCountries();
	int64_t total = 0;
	for (const Country *country : countries)
		total += country->getFunding().back();
	if (!countries.empty())
	{
		// The target is in thousands and the funding in single units. With a target of 6000, a
		// total of 5400000 and 16 countries, the share is 600 / 16 = 37 thousand, and the total
		// becomes 5992000; the division drops the rest. An empty list would divide by zero, hence
		// the check around this.
		const int64_t share = (static_cast<int64_t>(_initialFunding) - total / 1000)
			/ static_cast<int64_t>(countries.size()) * 1000;
		for (Country *country : countries)
		{
			const int64_t funding = country->getFunding().back() + share;
			if (funding >= 0)
				country->getFunding().back() = moneyValue(funding, "Funding of " + country->getRules()->getType());
		}
	}
	// Added up again, because the dropped rest and the countries that kept their own funding can
	// leave the total off the target.
	total = 0;
	for (const Country *country : countries)
		total += country->getFunding().back();
	const int funding = moneyValue(total, "The countries' total funding");
	// A reference, so the assignment below changes the campaign's latest funds. The difference is
	// booked to keep the figures consistent: going from 4000000 to 5992000 adds 1992000 to the
	// incomes, and a drop goes to the expenditures.
	int &funds = campaign->getFundsList().back();
	if (funds > funding)
		campaign->getExpenditures().back() += funds - funding;
	else
		campaign->getIncomes().back() += funding - funds;
	funds = funding;

	for (const std::string &name : _regionsIndex)
		campaign->getRegions()->push_back(new Region(getRegion(name)));

	auto base = std::make_unique<Base>(this);
	try
	{
		base->load(_startingBase, campaign.get(), true, false);
	}
	catch (const YAML::Exception &e)
	{
		// The base was merged from the rule files, so a YAML error found only now has no path; the
		// prefix tells where to look.
		throw Exception("startingBase of the rule sets: " + std::string(e.what()));
	}
	// The starting crafts use up their ids: the next craft of a type gets the following one.
	for (const Craft *craft : *base->getCrafts())
		campaign->takeNextId(craft->getRules()->getType());
	Craft *firstCraft = base->getCrafts()->empty() ? nullptr : base->getCrafts()->front();
	// Without the key no recruits are made.
	const int recruits = _startingBase["randomSoldiers"].as<int>(0);
	for (int i = 0; i < recruits; ++i)
	{
		Soldier *soldier = genSoldier(campaign.get());
		soldier->setCraft(firstCraft);
		base->getSoldiers()->push_back(soldier);
	}
	// Joining only now: the recruits' names are checked against earlier bases, not each other.
	campaign->getBases()->push_back(base.release());

	campaign->getAlienStrategy().init(this);
	campaign->setTime(_startingTime);
	return campaign.release();
}

// Makes a recruit that belongs to the caller and is not yet in a base.
Soldier *Ruleset::genSoldier(Campaign *campaign) const
{
	const RuleSoldier *rule = getSoldier("KERU");
	if (rule == nullptr)
		throw Exception("The rule sets define no soldier rule KERU");
	const RuleArmor *armor = getArmor("STR_NONE_UC");
	if (armor == nullptr)
		throw Exception("The rule sets define no armour STR_NONE_UC");
	// Taken after both rules have been found, so a missing rule uses up no id, and taken once, so
	// all attempts below share it.
	const int id = campaign->takeNextId("STR_SOLDIER");
	std::unique_ptr<Soldier> soldier;
	// Each attempt makes a new soldier until its name is free. The tenth is kept even if its name
	// is taken, so the loop ends when a name pool is too small, at the price of a possible
	// duplicate.
	for (int attempt = 0; attempt < 10; ++attempt)
	{
		soldier.reset();
		soldier = std::make_unique<Soldier>(rule, armor, &_pools, id);
		if (!nameTaken(*campaign, soldier->getDisplayName(false, 20)))
			break;
	}
	// True only when the option is on and the campaign has discovered all the requirements that
	// loadDocument took from the facility with psi labs.
	const bool psiKnown = Options::psiStrengthEval && campaign->hasDiscoveredAll(_psiRequirements);
	soldier->setStatString(StatString::calcStatString(getStatStrings(), soldier->getCurrentStats(), psiKnown));
	return soldier.release();
}

// A type that is listed twice appears twice, since each entry stands for one building. The access
// lift is left out.
std::vector<RuleBaseFacility *> Ruleset::getStartingFacilities() const
{
	std::vector<RuleBaseFacility *> list;
	try
	{
		for (const YAML::Node &entry : _startingBase["facilities"])
		{
			const std::string type = entry["type"].as<std::string>();
			if (type != "STR_ACCESS_LIFT")
				list.push_back(getBaseFacility(type));
		}
	}
	catch (const YAML::Exception &e)
	{
		throw Exception("startingBase of the rule sets: facilities: " + std::string(e.what()));
	}
	return list;
}

// The list is a copy, but its pointers stay owned by the rule set. Entries come in loading order
// and a type can occur more than once, unlike in the map from getExtraStrings.
std::vector<std::pair<std::string, ExtraSprites *>> Ruleset::getExtraSprites() const
{
	std::vector<std::pair<std::string, ExtraSprites *>> list;
	for (const auto &entry : _extraSprites)
		list.emplace_back(entry.first, entry.second.get());
	return list;
}

std::vector<std::pair<std::string, ExtraSounds *>> Ruleset::getExtraSounds() const
{
	std::vector<std::pair<std::string, ExtraSounds *>> list;
	for (const auto &entry : _extraSounds)
		list.emplace_back(entry.first, entry.second.get());
	return list;
}

std::map<std::string, ExtraStrings *> Ruleset::getExtraStrings() const
{
	std::map<std::string, ExtraStrings *> map;
	for (const auto &entry : _extraStrings)
		map.emplace(entry.first, entry.second.get());
	return map;
}

std::vector<StatString *> Ruleset::getStatStrings() const
{
	std::vector<StatString *> list;
	for (const auto &statString : _statStrings)
		list.push_back(statString.get());
	return list;
}

}
