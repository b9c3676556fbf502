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

const int MOD_OFFSET_STEP = 1000;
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

void requireMap(const YAML::Node &entry, const char *key)
{
	if (!entry.IsMap())
		throw Exception(std::string("'") + key + "' entry at " + where(entry) + " is not a map");
}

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
	bool safe = name[0] != '/' && name[0] != '\\' && name.find('\0') == std::string::npos
		&& !(name.size() >= 2 && name[1] == ':');
	size_t start = 0;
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

template <typename T>
T *find(const std::map<std::string, std::unique_ptr<T>> &map, const std::string &name)
{
	auto found = map.find(name);
	return found == map.end() ? nullptr : found->second.get();
}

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
			_pools.push_back(pool.get());
			pool.release();
		}
	}
	catch (...)
	{
		for (SoldierNamePool *pool : _pools)
			delete pool;
		throw;
	}
}

Ruleset::~Ruleset()
{
	for (SoldierNamePool *pool : _pools)
		delete pool;
	clear();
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
	_startingTime = GameClock(0, 0, 12, 6, 1, 1, 1999);
	for (std::vector<std::string> *index : {&_countriesIndex, &_regionsIndex, &_facilitiesIndex, &_craftsIndex,
		&_craftWeaponsIndex, &_itemsIndex, &_invsIndex, &_ufosIndex, &_alienRacesIndex, &_alienDeploymentsIndex,
		&_armorsIndex, &_articlesIndex, &_researchIndex, &_manufactureIndex, &_MCDPatchesIndex,
		&_alienMissionsIndex, &_terrainsIndex, &_extraSpritesIndex, &_extraSoundsIndex, &_extraStringsIndex})
	{
		index->clear();
	}
	_alienItemLevels.clear();
	_modOffset = 0;
	_facilityListOrder = _craftListOrder = _itemListOrder = _researchListOrder = 0;
	_manufactureListOrder = _articleListOrder = _invListOrder = 0;
	_psiRequirements.clear();
}

std::vector<std::pair<std::string, std::string>> Ruleset::loadRulesets(const std::vector<std::string> &names)
{
	std::vector<std::pair<std::string, std::string>> failed;
	// The rule sets that loaded, each with the mod offset of its first file.
	std::vector<std::pair<std::string, int>> loaded;
	for (const std::string &name : names)
	{
		const int start = _modOffset;
		std::string error;
		if (tryLoad(name, error))
		{
			loaded.emplace_back(name, start);
			continue;
		}
		Log(LOG_WARNING) << error;
		failed.emplace_back(name, error);
		// Rules change in place, so a failed rule set is undone by loading the good ones
		// again into an empty rule set. The failing file's offset stays spent, so the
		// next rule set's sprite and sound numbers never meet the failed one's.
		const int next = _modOffset + MOD_OFFSET_STEP;
		bool replay = true;
		while (replay)
		{
			replay = false;
			clear();
			for (auto i = loaded.begin(); i != loaded.end(); ++i)
			{
				_modOffset = i->second;
				if (!tryLoad(i->first, error))
				{
					// Only if its files changed meanwhile; it is then dropped as well.
					Log(LOG_WARNING) << error;
					failed.emplace_back(i->first, error);
					loaded.erase(i);
					replay = true;
					break;
				}
			}
		}
		_modOffset = next;
	}
	return failed;
}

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
	checkRulesetName(name);
	const std::string folder = PlatformFiles::findDataFolder("Ruleset/" + name + "/");
	if (PlatformFiles::folderExists(folder))
		loadFiles(folder);
	else
		loadFile(PlatformFiles::findDataFile("Ruleset/" + name + ".rul"));
}

void Ruleset::loadFiles(const std::string &folder)
{
	const std::string path = PlatformFiles::withTrailingSeparator(folder);
	for (const std::string &file : PlatformFiles::listFolder(path, "rul"))
		loadFile(path + file);
}

void Ruleset::loadFile(const std::string &path)
{
	if (!PlatformFiles::fileExists(path))
		throw Exception(path + " not found");
	try
	{
		const YAML::Node document = YAML::LoadFile(path);
		if (document.IsNull())
			loadDocument(YAML::Node(YAML::NodeType::Map));
		else if (document.IsMap())
			loadDocument(document);
		else
			throw Exception("the top level is not a map");
	}
	catch (const std::exception &e)
	{
		throw Exception(path + ": " + e.what());
	}
}

template <typename T>
T *Ruleset::loadRule(const YAML::Node &node, RuleMap<T> &map, std::vector<std::string> *index, const std::string &key)
{
	if (const YAML::Node nameNode = node[key])
	{
		const std::string name = nameNode.as<std::string>();
		auto found = map.find(name);
		if (found != map.end())
			return found->second.get();
		T *rule = map.emplace(name, std::make_unique<T>(name)).first->second.get();
		if (index != nullptr)
			index->push_back(name);
		return rule;
	}
	if (const YAML::Node deleted = node["delete"])
		deleteRule(deleted.as<std::string>(), map, index);
	return nullptr;
}

template <typename T, typename Load>
void Ruleset::loadKind(const YAML::Node &top, const char *key, RuleMap<T> &map, std::vector<std::string> *index,
	const char *nameKey, Load load)
{
	for (const YAML::Node &entry : entries(top, key))
	{
		requireMap(entry, key);
		if (T *rule = loadRule(entry, map, index, nameKey))
			load(rule, entry);
	}
}

void Ruleset::loadDocument(const YAML::Node &top)
{
	loadKind(top, "countries", _countries, &_countriesIndex, "type",
		[](RuleCountry *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "regions", _regions, &_regionsIndex, "type",
		[](RuleRegion *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "facilities", _facilities, &_facilitiesIndex, "type",
		[this](RuleBaseFacility *r, const YAML::Node &n)
		{
			_facilityListOrder += LIST_ORDER_STEP;
			r->load(n, _modOffset, _facilityListOrder);
		});
	loadKind(top, "crafts", _crafts, &_craftsIndex, "type",
		[this](RuleCraft *r, const YAML::Node &n)
		{
			_craftListOrder += LIST_ORDER_STEP;
			r->load(n, this, _modOffset, _craftListOrder);
		});
	loadKind(top, "craftWeapons", _craftWeapons, &_craftWeaponsIndex, "type",
		[this](RuleCraftWeapon *r, const YAML::Node &n) { r->load(n, _modOffset); });
	loadKind(top, "items", _items, &_itemsIndex, "type",
		[this](RuleItem *r, const YAML::Node &n)
		{
			_itemListOrder += LIST_ORDER_STEP;
			r->load(n, _modOffset, _itemListOrder);
		});
	loadKind(top, "ufos", _ufos, &_ufosIndex, "type",
		[this](RuleUfo *r, const YAML::Node &n) { r->load(n, this); });
	loadKind(top, "invs", _invs, &_invsIndex, "id",
		[this](RuleInventory *r, const YAML::Node &n)
		{
			_invListOrder += INVENTORY_LIST_ORDER_STEP;
			r->load(n, _invListOrder);
		});
	loadKind(top, "terrains", _terrains, &_terrainsIndex, "name",
		[this](RuleTerrain *r, const YAML::Node &n) { r->load(n, this); });
	loadKind(top, "armors", _armors, &_armorsIndex, "type",
		[](RuleArmor *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "soldiers", _soldiers, nullptr, "type",
		[](RuleSoldier *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "units", _units, nullptr, "type",
		[this](RuleUnit *r, const YAML::Node &n) { r->load(n, _modOffset); });
	loadKind(top, "alienRaces", _alienRaces, &_alienRacesIndex, "id",
		[](RuleAlienRace *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "alienDeployments", _alienDeployments, &_alienDeploymentsIndex, "type",
		[](RuleAlienDeployment *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "research", _research, &_researchIndex, "name",
		[this](RuleResearch *r, const YAML::Node &n)
		{
			_researchListOrder += LIST_ORDER_STEP;
			r->load(n, _researchListOrder);
		});
	loadKind(top, "manufacture", _manufacture, &_manufactureIndex, "name",
		[this](RuleManufacture *r, const YAML::Node &n)
		{
			_manufactureListOrder += LIST_ORDER_STEP;
			r->load(n, _manufactureListOrder);
		});

	loadArticles(top);

	if (const YAML::Node base = top["startingBase"])
	{
		if (!base.IsMap())
			throw Exception("'startingBase' at " + where(base) + " is not a map");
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

	loadKind(top, "ufoTrajectories", _ufoTrajectories, nullptr, "id",
		[](RuleUfoTrajectory *r, const YAML::Node &n) { r->load(n); });
	loadKind(top, "alienMissions", _alienMissions, &_alienMissionsIndex, "type",
		[](RuleAlienMission *r, const YAML::Node &n) { r->load(n); });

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

void Ruleset::loadArticles(const YAML::Node &top)
{
	for (const YAML::Node &entry : entries(top, "almanor"))
	{
		requireMap(entry, "almanor");
		if (const YAML::Node idNode = entry["id"])
		{
			const std::string id = idNode.as<std::string>();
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
				_articlesIndex.push_back(id);
			}
			_articleListOrder += LIST_ORDER_STEP;
			article->load(entry, _articleListOrder);
		}
		else if (const YAML::Node deleted = entry["delete"])
		{
			deleteRule(deleted.as<std::string>(), _articles, &_articlesIndex);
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
		if (MCDPatch *patch = find(_MCDPatches, type))
		{
			patch->load(entry);
		}
		else
		{
			auto created = std::make_unique<MCDPatch>();
			created->load(entry);
			_MCDPatches.emplace(type, std::move(created));
			_MCDPatchesIndex.push_back(type);
		}
	}
	for (const YAML::Node &entry : entries(top, "extraSprites"))
	{
		requireMap(entry, "extraSprites");
		const std::string type = requireText(entry, "type", "extraSprites");
		auto sprites = std::make_unique<ExtraSprites>();
		sprites->load(entry, _modOffset);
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
		if (ExtraStrings *strings = find(_extraStrings, type))
		{
			strings->load(entry);
		}
		else
		{
			auto created = std::make_unique<ExtraStrings>();
			created->load(entry);
			_extraStrings.emplace(type, std::move(created));
			_extraStringsIndex.push_back(type);
		}
	}
	for (const YAML::Node &entry : entries(top, "statStrings"))
	{
		requireMap(entry, "statStrings");
		auto statString = std::make_unique<StatString>();
		statString->load(entry);
		_statStrings.push_back(std::move(statString));
	}
}

void Ruleset::sortLists()
{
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
			const ArticleDefinition *article = _articles.at(name).get();
			return std::make_pair(ArticleDefinition::getSectionRank(article->getSection()), article->getListOrder());
		});
}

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

MapDataSet *Ruleset::getMapDataSet(const std::string &name)
{
	auto found = _mapDataSets.find(name);
	if (found == _mapDataSets.end())
		found = _mapDataSets.emplace(name, std::make_unique<MapDataSet>(name)).first;
	return found->second.get();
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

Campaign *Ruleset::newSave() const
{
	auto campaign = std::make_unique<Campaign>();

	for (const std::string &name : _countriesIndex)
	{
		const RuleCountry *rule = getCountry(name);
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
		const int64_t share = (static_cast<int64_t>(_initialFunding) - total / 1000)
			/ static_cast<int64_t>(countries.size()) * 1000;
		for (Country *country : countries)
		{
			const int64_t funding = country->getFunding().back() + share;
			if (funding >= 0)
				country->getFunding().back() = moneyValue(funding, "Funding of " + country->getRules()->getType());
		}
	}
	total = 0;
	for (const Country *country : countries)
		total += country->getFunding().back();
	const int funding = moneyValue(total, "The countries' total funding");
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
		throw Exception("startingBase of the rule sets: " + std::string(e.what()));
	}
	// The starting crafts use up their ids: the next craft of a type gets the following one.
	for (const Craft *craft : *base->getCrafts())
		campaign->takeNextId(craft->getRules()->getType());
	Craft *firstCraft = base->getCrafts()->empty() ? nullptr : base->getCrafts()->front();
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

Soldier *Ruleset::genSoldier(Campaign *campaign) const
{
	const RuleSoldier *rule = getSoldier("KERU");
	if (rule == nullptr)
		throw Exception("The rule sets define no soldier rule KERU");
	const RuleArmor *armor = getArmor("STR_NONE_UC");
	if (armor == nullptr)
		throw Exception("The rule sets define no armour STR_NONE_UC");
	const int id = campaign->takeNextId("STR_SOLDIER");
	std::unique_ptr<Soldier> soldier;
	for (int attempt = 0; attempt < 10; ++attempt)
	{
		soldier.reset();
		soldier = std::make_unique<Soldier>(rule, armor, &_pools, id);
		if (!nameTaken(*campaign, soldier->getDisplayName(false, 20)))
			break;
	}
	const bool psiKnown = Options::psiStrengthEval && campaign->hasDiscoveredAll(_psiRequirements);
	soldier->setStatString(StatString::calcStatString(getStatStrings(), soldier->getCurrentStats(), psiKnown));
	return soldier.release();
}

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
