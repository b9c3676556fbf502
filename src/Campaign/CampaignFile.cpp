#include "Campaign.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <yaml-cpp/yaml.h>
#include "AlienBase.h"
#include "AlienMission.h"
#include "AlienStrategy.h"
#include "Base.h"
#include "Country.h"
#include "GameClock.h"
#include "Region.h"
#include "SaveNode.h"
#include "Soldier.h"
#include "Battlescape/Battlefield.h"
#include "TerrorSite.h"
#include "Ufo.h"
#include "Waypoint.h"
#include "YamlRead.h"
#include "YamlWrite.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

const std::string Campaign::QUICKSAVE = "_quick_.asav";
const std::string Campaign::AUTOSAVE_GEOSCAPE = "_autogeo_.asav";
const std::string Campaign::AUTOSAVE_BATTLESCAPE = "_autobattle_.asav";

namespace
{

/// The reserved files and the language keys of their slots.
const struct
{
	const std::string *file;
	const char *label;
} RESERVED[] = {
	{&Campaign::QUICKSAVE, "STR_QUICK_SAVE_SLOT"},
	{&Campaign::AUTOSAVE_GEOSCAPE, "STR_AUTO_SAVE_GEOSCAPE_SLOT"},
	{&Campaign::AUTOSAVE_BATTLESCAPE, "STR_AUTO_SAVE_BATTLESCAPE_SLOT"},
};

/// Saves larger than this are refused unread: a campaign takes a small part of it.
const uint64_t MAX_SAVE_SIZE = uint64_t(64) << 20;

/// The keys a record of the save always has, and the records nested in it.
struct RecordKeys
{
	std::vector<const char *> keys;
	/// Keys holding a list of records of that kind.
	std::vector<std::pair<const char *, const RecordKeys *>> lists;
	/// Keys holding one record of that kind, when present.
	std::vector<std::pair<const char *, const RecordKeys *>> records;
};

std::vector<const char *> join(std::vector<const char *> a, const std::vector<const char *> &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// The keys the writer always writes, record by record; the others it leaves out when
// they hold a default.
const std::vector<const char *> TARGET_KEYS = {"lon", "lat"};
const std::vector<const char *> MOVING_KEYS = join(TARGET_KEYS, {"speedLon", "speedLat", "speedRadian", "speed"});
const RecordKeys CLOCK_RECORD = {{"second", "minute", "hour", "weekday", "day", "month", "year"}, {}, {}};
const RecordKeys STATS_RECORD = {{"tu", "stamina", "health", "bravery", "reactions", "firing", "throwing", "strength",
									 "psiStrength", "psiSkill", "melee", "nightvision"},
	{}, {}};
const RecordKeys LAYOUT_RECORD = {{"itemType", "slot"}, {}, {}};
const RecordKeys DEATH_RECORD = {{"time"}, {}, {{"time", &CLOCK_RECORD}}};
const RecordKeys SOLDIER_RECORD = {{"id", "name", "initialStats", "currentStats", "rank", "gender", "look", "missions",
									   "kills", "improvement", "psiStrImprovement"},
	{{"equipmentLayout", &LAYOUT_RECORD}},
	{{"initialStats", &STATS_RECORD}, {"currentStats", &STATS_RECORD}, {"death", &DEATH_RECORD}}};
const RecordKeys FACILITY_RECORD = {{"type", "x", "y"}, {}, {}};
const RecordKeys CRAFT_WEAPON_RECORD = {{"type"}, {}, {}};
const RecordKeys VEHICLE_RECORD = {{"type", "ammo", "size"}, {}, {}};
const RecordKeys CRAFT_RECORD = {join(MOVING_KEYS, {"type", "id", "fuel", "damage", "items", "status"}),
	{{"weapons", &CRAFT_WEAPON_RECORD}, {"vehicles", &VEHICLE_RECORD}}, {}};
const RecordKeys TRANSFER_RECORD = {{"hours"}, {}, {{"soldier", &SOLDIER_RECORD}, {"craft", &CRAFT_RECORD}}};
const RecordKeys RESEARCH_RECORD = {{"project", "assigned", "spent", "cost"}, {}, {}};
const RecordKeys PRODUCTION_RECORD = {{"item", "assigned", "spent", "amount", "infinite"}, {}, {}};
const RecordKeys BASE_RECORD = {
	join(TARGET_KEYS, {"name", "items", "scientists", "engineers", "inBattlescape", "retaliationTarget"}),
	{{"facilities", &FACILITY_RECORD}, {"soldiers", &SOLDIER_RECORD}, {"crafts", &CRAFT_RECORD},
		{"transfers", &TRANSFER_RECORD}, {"research", &RESEARCH_RECORD}, {"productions", &PRODUCTION_RECORD}},
	{}};
const RecordKeys COUNTRY_RECORD = {{"type", "funding", "activityKeru", "activityAlien"}, {}, {}};
const RecordKeys REGION_RECORD = {{"type", "activityKeru", "activityAlien"}, {}, {}};
const RecordKeys WAYPOINT_RECORD = {join(TARGET_KEYS, {"id"}), {}, {}};
const RecordKeys SITE_RECORD = {join(TARGET_KEYS, {"id", "race"}), {}, {}};
const RecordKeys MISSION_RECORD = {
	{"type", "region", "race", "nextWave", "nextUfoCounter", "spawnCountdown", "liveUfos", "uniqueID"}, {}, {}};
const RecordKeys UFO_RECORD = {join(MOVING_KEYS, {"type", "id", "damage", "altitude", "direction", "status"}), {}, {}};
const RecordKeys REGION_MISSIONS_RECORD = {{"region", "missions"}, {}, {}};
const RecordKeys STRATEGY_RECORD = {{"regions"}, {{"possibleMissions", &REGION_MISSIONS_RECORD}}, {}};
// A battle's record; its cells come in one of two forms, so only the keys both have count.
const RecordKeys NODE_RECORD = {{"id", "position", "type", "rank", "flags", "reserved", "priority", "allocated", "links"},
	{}, {}};
const RecordKeys UNIT_RECORD = {{"id", "faction", "soldierId", "genUnitType", "genUnitArmor", "name", "status",
									"position", "direction", "directionTurret", "tu", "health", "stunlevel", "energy",
									"morale", "kneeled", "floating", "armor", "fatalWounds", "fire", "expBravery",
									"expReactions", "expFiring", "expThrowing", "expPsiSkill", "expPsiStrength", "expMelee",
									"turretType", "visible", "turnsSinceSpotted", "rankInt", "moraleRestored", "killedBy",
									"specab", "motionPoints"},
	{}, {}};
const RecordKeys ITEM_RECORD = {{"id", "type", "owner", "unit", "inventoryslot", "inventoryX", "inventoryY", "position",
									"ammoqty", "ammoItem", "painKiller", "heal", "stimulant", "fuseTimer"},
	{}, {}};
const RecordKeys BATTLE_RECORD = {{"width", "length", "height", "missionType", "globalshade", "turn", "selectedUnit",
									  "tuReserved", "kneelReserved", "depth"},
	{{"nodes", &NODE_RECORD}, {"units", &UNIT_RECORD}, {"items", &ITEM_RECORD}}, {}};
const RecordKeys BODY_RECORD = {
	{"difficulty", "monthsPassed", "graphRegionToggles", "graphCountryToggles", "graphFinanceToggles", "rng", "funds",
		"maintenance", "researchScores", "incomes", "expenditures", "warned", "globeLon", "globeLat", "globeZoom", "ids",
		"alienStrategy"},
	{{"countries", &COUNTRY_RECORD}, {"regions", &REGION_RECORD}, {"bases", &BASE_RECORD},
		{"waypoints", &WAYPOINT_RECORD}, {"terrorSites", &SITE_RECORD}, {"alienBases", &SITE_RECORD},
		{"alienMissions", &MISSION_RECORD}, {"ufos", &UFO_RECORD}, {"deadSoldiers", &SOLDIER_RECORD}},
	{{"alienStrategy", &STRATEGY_RECORD}, {"battleGame", &BATTLE_RECORD}}};

/// A save cut short, or a record that lost a key, is refused rather than read as part of
/// a campaign. Throws Exception naming the first missing key by its place in the body.
void checkRecord(const SaveNode &node, const RecordKeys &record, const std::string &place)
{
	const std::string prefix = place.empty() ? "" : place + ".";
	if (!node.IsMap())
		throw Exception(place + " is not a map");
	for (const char *key : record.keys)
		if (!node[key])
			throw Exception("the key '" + prefix + key + "' is missing");
	for (const auto &list : record.lists)
	{
		const SaveNode &entries = node[list.first];
		if (!entries)
			continue;
		if (!entries.IsSequence())
			throw Exception(prefix + list.first + " is not a list");
		for (size_t i = 0; i < entries.size(); ++i)
			checkRecord(entries.begin()[i], *list.second, prefix + list.first + "[" + std::to_string(i) + "]");
	}
	for (const auto &nested : record.records)
		if (const SaveNode &entry = node[nested.first])
			checkRecord(entry, *nested.second, prefix + nested.first);
}

/// The research rules of the names, in file order; names the rules lack are dropped.
void loadResearch(const SaveNode &node, const Ruleset *rules, std::vector<const RuleResearch *> &research)
{
	for (const SaveNode &entry : node)
		if (const RuleResearch *rule = rules->getResearch(entry.as<std::string>()))
			research.push_back(rule);
}

}

void Campaign::save(const std::string &fileName) const
{
	// Each object writes itself straight into the one emitter: no tree is built.
	YAML::Emitter out;
	out.SetDoublePrecision(15);
	out << YAML::BeginMap;
	writeKey(out, "name", Language::wideToUtf8(_name));
	writeKey(out, "version", "1.0");
	writeKey(out, "build", "");
	beginKey(out, "time");
	_time->save(out);
	if (_battle != nullptr)
	{
		writeKey(out, "mission", _battle->getMissionType());
		writeKey(out, "turn", _battle->getTurn());
	}
	writeKey(out, "rulesets", Options::rulesets);
	if (_ironman)
		writeKey(out, "ironman", true);
	out << YAML::EndMap << YAML::BeginDoc << YAML::BeginMap;
	writeKey(out, "difficulty", _difficulty);
	writeKey(out, "monthsPassed", _monthsPassed);
	writeKey(out, "graphRegionToggles", _graphRegionToggles);
	writeKey(out, "graphCountryToggles", _graphCountryToggles);
	writeKey(out, "graphFinanceToggles", _graphFinanceToggles);
	writeKey(out, "rng", RNG::getSeed());
	writeKey(out, "funds", _funds);
	writeKey(out, "maintenance", _maintenance);
	writeKey(out, "researchScores", _researchScores);
	writeKey(out, "incomes", _incomes);
	writeKey(out, "expenditures", _expenditures);
	writeKey(out, "warned", _warned);
	writeKey(out, "globeLon", _globeLon);
	writeKey(out, "globeLat", _globeLat);
	writeKey(out, "globeZoom", _globeZoom);
	writeKey(out, "ids", _ids);
	writeList(out, "countries", _countries, [&out](const Country &country) { country.save(out); });
	writeList(out, "regions", _regions, [&out](const Region &region) { region.save(out); });
	writeList(out, "bases", _bases, [&out](const Base &base) { base.save(out); });
	writeList(out, "waypoints", _waypoints, [&out](const Waypoint &waypoint) { waypoint.save(out); });
	writeList(out, "terrorSites", _terrorSites, [&out](const TerrorSite &site) { site.save(out); });
	writeList(out, "alienBases", _alienBases, [&out](const AlienBase &base) { base.save(out); });
	writeList(out, "alienMissions", _alienMissions, [&out](const AlienMission &mission) { mission.save(out); });
	// A throw-away campaign (one that never reached the world map) leaves out what only
	// the world map needs of a UFO.
	const bool newBattle = _monthsPassed == -1;
	writeList(out, "ufos", _ufos, [&out, newBattle](const Ufo &ufo) { ufo.save(out, newBattle); });
	writeList(out, "discovered", _discovered, [&out](const RuleResearch &research) { out << research.getName(); });
	writeList(out, "poppedResearch", _poppedResearch, [&out](const RuleResearch &research) { out << research.getName(); });
	beginKey(out, "alienStrategy");
	_alienStrategy->save(out);
	writeList(out, "deadSoldiers", _deadSoldiers, [&out](const Soldier &soldier) { soldier.save(out); });
	// The battle in progress writes itself, last.
	if (_battle != nullptr)
	{
		beginKey(out, "battleGame");
		_battle->save(out);
	}
	out << YAML::EndMap;
	if (!out.good())
		throw Exception("Failed to save " + fileName + ": " + out.GetLastError());
	const std::string data = std::string(out.c_str(), out.size()) + "\n";
	// Exactly the file named: the saving screen writes a copy and replaces the save with it.
	try
	{
		PlatformFiles::writeFileAtomic(Options::getUserFolder() + fileName, data);
	}
	catch (const Exception &e)
	{
		// The player is shown the save's name and why it failed; the folder goes to the log.
		// The writer's message ends with the system's reason.
		Log(LOG_ERROR) << e.what();
		const std::string message = e.what();
		const size_t reason = message.rfind(": ");
		throw Exception("Failed to save " + fileName + (reason == std::string::npos ? "" : message.substr(reason)));
	}
}

void Campaign::load(const std::string &fileName, const Ruleset *rules)
{
	const std::string text = PlatformFiles::readRegularFile(Options::getUserFolder() + fileName, MAX_SAVE_SIZE);
	// The generator takes the saved state only after everything else was read.
	bool haveRng = false;
	uint64_t rng = 0;
	try
	{
		// Every document is read, for its errors, but only the header and the body are kept.
		const std::vector<SaveNode> docs = parseDocuments(text, fileName, 2, SIZE_MAX);
		if (docs.size() < 2 || !docs[0].IsMap() || !docs[1].IsMap())
			throw Exception(fileName + " is not a vaild save file");
		const SaveNode &header = docs[0];
		const SaveNode &body = docs[1];
		checkRecord(body, BODY_RECORD, "");
		// A save made in battle names its turn in the header.
		if (header["turn"] && !body["battleGame"])
			throw Exception("the key 'battleGame' is missing");

		// The clock reads only a map: anything else would leave it silently at the start.
		if (const SaveNode &time = header["time"])
		{
			if (!time.IsMap())
				throw Exception("time: " + (time.IsScalar() ? time.Scalar() : std::string("a list")) + " is not a map");
		}
		_time->load(header["time"]);
		if (const SaveNode &name = header["name"])
			_name = Language::utf8ToWide(name.as<std::string>());
		else
			_name = Language::fileNameToWide(fileName);
		readKey(header, "ironman", _ironman);

		readKeyInRange(body, "difficulty", _difficulty, 0, 4);
		if (const SaveNode &seed = body["rng"])
		{
			if (_ironman || !Options::newSeedOnLoad)
			{
				rng = seed.as<uint64_t>();
				haveRng = true;
			}
		}
		// -1 marks a campaign made for a single battle.
		readKeyInRange(body, "monthsPassed", _monthsPassed, -1, INT_MAX);
		readKey(body, "graphRegionToggles", _graphRegionToggles);
		readKey(body, "graphCountryToggles", _graphCountryToggles);
		readKey(body, "graphFinanceToggles", _graphFinanceToggles);
		readKey(body, "funds", _funds);
		readKey(body, "maintenance", _maintenance);
		readKey(body, "researchScores", _researchScores);
		readKey(body, "incomes", _incomes);
		readKey(body, "expenditures", _expenditures);
		// Every other part reads the current month as the last entry of these lists.
		for (std::vector<int> *list : {&_funds, &_maintenance, &_researchScores, &_incomes, &_expenditures})
			if (list->empty())
				list->push_back(0);
		readKey(body, "warned", _warned);
		readKey(body, "globeLon", _globeLon);
		readKey(body, "globeLat", _globeLat);
		readKey(body, "globeZoom", _globeZoom);
		// The globe opens on this view: a point it cannot draw or a zoom level it lacks is reset.
		if (!std::isfinite(_globeLon) || !std::isfinite(_globeLat) || _globeZoom < 0 || _globeZoom > 5)
		{
			Log(LOG_WARNING) << fileName << ": globe view " << _globeLon << ", " << _globeLat << " at zoom "
							 << _globeZoom << " is out of range, using a default";
			_globeLon = std::isfinite(_globeLon) ? _globeLon : 0.0;
			_globeLat = std::isfinite(_globeLat) ? _globeLat : 0.0;
			_globeZoom = std::clamp(_globeZoom, 0, 5);
		}
		readKey(body, "ids", _ids);
		for (const auto &id : _ids)
			if (id.second < 0)
				throw Exception("'ids' " + id.first + " " + std::to_string(id.second) + " is out of range (0 or more)");

		for (const SaveNode &entry : body["countries"])
		{
			if (const RuleCountry *rule = rules->getCountry(entry["type"].as<std::string>()))
			{
				auto country = std::make_unique<Country>(rule);
				country->load(entry);
				_countries.push_back(country.release());
			}
		}
		for (const SaveNode &entry : body["regions"])
		{
			if (const RuleRegion *rule = rules->getRegion(entry["type"].as<std::string>()))
			{
				auto region = std::make_unique<Region>(rule);
				region->load(entry);
				_regions.push_back(region.release());
			}
		}
		for (const SaveNode &entry : body["alienBases"])
		{
			auto base = std::make_unique<AlienBase>();
			base->load(entry);
			_alienBases.push_back(base.release());
		}
		for (const SaveNode &entry : body["alienMissions"])
		{
			std::string type;
			readKey(entry, "type", type);
			auto mission = std::make_unique<AlienMission>(rules->getAlienMission(type));
			mission->load(entry, this);
			_alienMissions.push_back(mission.release());
		}
		// A UFO names its mission, so the missions come first.
		for (const SaveNode &entry : body["ufos"])
		{
			if (const RuleUfo *rule = rules->getUfo(entry["type"].as<std::string>()))
			{
				auto ufo = std::make_unique<Ufo>(rule);
				ufo->load(entry, rules, this);
				_ufos.push_back(ufo.release());
			}
		}
		for (const SaveNode &entry : body["waypoints"])
		{
			auto waypoint = std::make_unique<Waypoint>();
			waypoint->load(entry);
			_waypoints.push_back(waypoint.release());
		}
		for (const SaveNode &entry : body["terrorSites"])
		{
			auto site = std::make_unique<TerrorSite>();
			site->load(entry);
			_terrorSites.push_back(site.release());
		}
		// The crafts of the bases name their destinations among the objects above.
		for (const SaveNode &entry : body["bases"])
		{
			auto base = std::make_unique<Base>(rules);
			base->load(entry, this, false, false);
			_bases.push_back(base.release());
		}
		loadResearch(body["discovered"], rules, _discovered);
		loadResearch(body["poppedResearch"], rules, _poppedResearch);
		if (const SaveNode &strategy = body["alienStrategy"])
			_alienStrategy->load(strategy);
		for (const SaveNode &entry : body["deadSoldiers"])
		{
			auto soldier = std::make_unique<Soldier>(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 0);
			soldier->load(entry, this, rules);
			_deadSoldiers.push_back(soldier.release());
		}
		// The battle in progress names the soldiers of the bases.
		if (const SaveNode &battle = body["battleGame"])
		{
			auto loaded = std::make_unique<Battlefield>();
			loaded->load(battle, *rules, *this);
			setBattle(loaded.release());
		}
	}
	catch (const YAML::Exception &e)
	{
		throw Exception(fileName + ": " + e.what());
	}
	catch (const Exception &e)
	{
		// The objects' own errors do not know the file.
		const std::string message = e.what();
		if (message.compare(0, fileName.size(), fileName) == 0)
			throw;
		throw Exception(fileName + ": " + message);
	}
	if (haveRng)
		RNG::setSeed(rng);
}

SaveListEntry Campaign::getSaveInfo(const std::string &fileName, const Language *language)
{
	const std::string path = Options::getUserFolder() + fileName;
	SaveListEntry entry;
	entry.fileName = fileName;
	try
	{
		// The first document only: the lists never need the body.
		const std::string text = PlatformFiles::readRegularFile(path, MAX_SAVE_SIZE);
		const std::vector<SaveNode> docs = parseDocuments(text, fileName, 1, 1);
		if (docs.empty() || !docs[0].IsMap())
			throw Exception(fileName + " is not a vaild save file");
		const SaveNode &header = docs[0];
		entry.displayName.clear();
		for (const auto &reserved : RESERVED)
		{
			if (fileName == *reserved.file)
			{
				entry.displayName = language->lookup(reserved.label).text();
				entry.reserved = true;
			}
		}
		if (!entry.reserved)
		{
			if (const SaveNode &name = header["name"])
				entry.displayName = Language::utf8ToWide(name.as<std::string>());
			else
				entry.displayName = Language::fileNameToWide(PlatformFiles::stripExtension(fileName));
		}
		entry.timestamp = PlatformFiles::fileModificationTime(path);
		const std::pair<std::wstring, std::wstring> stamp = PlatformFiles::formatDateTime(entry.timestamp);
		entry.date = stamp.first;
		entry.time = stamp.second;

		std::wostringstream details;
		if (const SaveNode &turn = header["turn"])
		{
			details << language->lookup("STR_BATTLESCAPE").text() << L": "
					<< language->lookup(header["mission"].as<std::string>()).text() << L", "
					<< language->lookup("STR_TURN").withArg(turn.as<int>()).text();
		}
		else
		{
			GameClock clock(0, 0, 12, 6, 1, 1, 1999);
			clock.load(header["time"]);
			details << language->lookup("STR_GEOSCAPE").text() << L": " << clock.getDayString(language) << L" "
					<< language->lookup(clock.getMonthString()).text() << L" " << clock.getYear() << L", "
					<< clock.getHour() << L":";
			if (clock.getMinute() < 10)
				details << L"0";
			details << clock.getMinute();
		}
		bool ironman = false;
		readKey(header, "ironman", ironman);
		if (ironman)
			details << L" (" << language->lookup("STR_IRONMAN").text() << L")";
		entry.details = details.str();
		readKey(header, "rulesets", entry.mods);
	}
	catch (const YAML::Exception &e)
	{
		throw Exception(fileName + ": " + e.what());
	}
	return entry;
}

std::vector<SaveListEntry> Campaign::getList(const Language *language, bool reserved)
{
	std::vector<SaveListEntry> list;
	const std::string folder = Options::getUserFolder();
	std::vector<std::string> extensions;
	if (reserved)
		extensions.push_back("asav");
	extensions.push_back("sav");
	for (const std::string &extension : extensions)
	{
		for (const std::string &file : PlatformFiles::listFolder(folder, extension))
		{
			// A folder, pipe or device of that name is no save (a pipe would never end).
			if (!PlatformFiles::isRegularFile(folder + file))
				continue;
			try
			{
				list.push_back(getSaveInfo(file, language));
			}
			catch (const Exception &e)
			{
				Log(LOG_ERROR) << e.what();
			}
			catch (const YAML::Exception &e)
			{
				Log(LOG_ERROR) << e.what();
			}
		}
	}
	return list;
}

}
