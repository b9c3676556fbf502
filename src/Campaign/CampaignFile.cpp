#include "Campaign.h"
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>
#include "AlienBase.h"
#include "AlienMission.h"
#include "AlienStrategy.h"
#include "Base.h"
#include "Country.h"
#include "GameClock.h"
#include "Region.h"
#include "Soldier.h"
#include "Battlescape/Battlefield.h"
#include "TerrorSite.h"
#include "Ufo.h"
#include "Waypoint.h"
#include "YamlRead.h"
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

/// The shortest of 15, 16 or 17 significant digits that reads back as the same value.
std::string shortestDouble(double value)
{
	char text[40];
	for (int digits = 15; digits <= 17; ++digits)
	{
		std::snprintf(text, sizeof(text), "%.*g", digits, value);
		if (std::strtod(text, nullptr) == value)
			break;
	}
	return text;
}

/// True for the form the YAML library gives a double: a decimal point or an exponent and
/// all 17 significant digits.
bool isFullPrecisionDouble(const std::string &text)
{
	size_t i = 0, digits = 0;
	bool point = false, leading = true;
	if (i < text.size() && text[i] == '-')
		++i;
	for (; i < text.size(); ++i)
	{
		const char c = text[i];
		if (c >= '0' && c <= '9')
		{
			if (c != '0')
				leading = false;
			if (!leading)
				++digits;
		}
		else if (c == '.' && !point)
			point = true;
		else
			break;
	}
	if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
	{
		point = true;
		++i;
		if (i < text.size() && (text[i] == '-' || text[i] == '+'))
			++i;
		if (i == text.size())
			return false;
		for (; i < text.size(); ++i)
			if (text[i] < '0' || text[i] > '9')
				return false;
	}
	return i == text.size() && point && digits == 17;
}

/// The objects' records hold doubles as the YAML library wrote them (0.1 as
/// 0.10000000000000001); the file gets the short form that reads back as the same value.
void shortenDoubles(YAML::Node node)
{
	if (node.IsScalar())
	{
		const std::string &text = node.Scalar();
		if (isFullPrecisionDouble(text))
		{
			const double value = std::strtod(text.c_str(), nullptr);
			if (std::isfinite(value))
				node = shortestDouble(value);
		}
	}
	else if (node.IsSequence())
	{
		for (YAML::Node child : node)
			shortenDoubles(child);
	}
	else if (node.IsMap())
	{
		for (YAML::iterator it = node.begin(); it != node.end(); ++it)
			shortenDoubles(it->second);
	}
}

/// Each entry's record, under key, when there is any.
template <typename T, typename Save>
void saveList(YAML::Node &node, const char *key, const std::vector<T *> &list, Save save)
{
	for (const T *object : list)
		node[key].push_back(save(object));
}

/// Notes where each document starts and whether it holds an alias, and nothing else.
class DocumentStarts : public YAML::EventHandler
{
public:
	bool stalled = false;
	bool alias = false;
	YAML::Mark mark, aliasMark;

	void OnDocumentStart(const YAML::Mark &start) override
	{
		stalled = seen && start.pos == mark.pos;
		seen = true;
		mark = start;
	}
	void OnDocumentEnd() override {}
	void OnNull(const YAML::Mark &, YAML::anchor_t) override {}
	void OnAlias(const YAML::Mark &where, YAML::anchor_t) override
	{
		if (!alias)
			aliasMark = where;
		alias = true;
	}
	void OnScalar(const YAML::Mark &, const std::string &, YAML::anchor_t, const std::string &) override {}
	void OnSequenceStart(const YAML::Mark &, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override {}
	void OnSequenceEnd() override {}
	void OnMapStart(const YAML::Mark &, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override {}
	void OnMapEnd() override {}

private:
	bool seen = false;
};

std::string lineAndColumn(const YAML::Mark &mark)
{
	return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

/// Checks the first documents of the text before anything is built from them. The YAML
/// library's parser stops moving on a ',' where a document's value should begin and hands
/// out empty documents without end; a document that starts where the one before it
/// started is that, and makes the file bad. Our writer never writes an alias, and a few
/// of them nested can stand for more objects than memory holds: a file with one is bad.
void checkDocuments(const std::string &text, const std::string &fileName, size_t documents)
{
	std::istringstream in(text);
	YAML::Parser parser(in);
	DocumentStarts starts;
	for (size_t i = 0; i < documents && parser.HandleNextDocument(starts); ++i)
	{
		if (starts.stalled)
			throw Exception(fileName + ": unexpected text at " + lineAndColumn(starts.mark));
		if (starts.alias)
			throw Exception(fileName + ": an alias at " + lineAndColumn(starts.aliasMark) + "; saves never hold one");
	}
}

/// The documents of the text, checked first.
std::vector<YAML::Node> loadDocuments(const std::string &text, const std::string &fileName)
{
	checkDocuments(text, fileName, SIZE_MAX);
	return YAML::LoadAll(text);
}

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
void checkRecord(const YAML::Node &node, const RecordKeys &record, const std::string &place)
{
	const std::string prefix = place.empty() ? "" : place + ".";
	if (!node.IsMap())
		throw Exception(place + " is not a map");
	for (const char *key : record.keys)
		if (!node[key])
			throw Exception("the key '" + prefix + key + "' is missing");
	for (const auto &list : record.lists)
	{
		const YAML::Node entries = node[list.first];
		if (!entries)
			continue;
		if (!entries.IsSequence())
			throw Exception(prefix + list.first + " is not a list");
		for (size_t i = 0; i < entries.size(); ++i)
			checkRecord(entries[i], *list.second, prefix + list.first + "[" + std::to_string(i) + "]");
	}
	for (const auto &nested : record.records)
		if (const YAML::Node entry = node[nested.first])
			checkRecord(entry, *nested.second, prefix + nested.first);
}

/// The research rules of the names, in file order; names the rules lack are dropped.
void loadResearch(const YAML::Node &node, const Ruleset *rules, std::vector<const RuleResearch *> &research)
{
	for (const YAML::Node &entry : node)
		if (const RuleResearch *rule = rules->getResearch(entry.as<std::string>()))
			research.push_back(rule);
}

}

void Campaign::save(const std::string &fileName) const
{
	YAML::Node header;
	header["name"] = Language::wideToUtf8(_name);
	header["version"] = "1.0";
	header["build"] = "";
	header["time"] = _time->save();
	if (_battle != nullptr)
	{
		header["mission"] = _battle->getMissionType();
		header["turn"] = _battle->getTurn();
	}
	header["rulesets"] = Options::rulesets;
	if (_ironman)
		header["ironman"] = true;

	YAML::Node body;
	body["difficulty"] = _difficulty;
	body["monthsPassed"] = _monthsPassed;
	body["graphRegionToggles"] = _graphRegionToggles;
	body["graphCountryToggles"] = _graphCountryToggles;
	body["graphFinanceToggles"] = _graphFinanceToggles;
	body["rng"] = RNG::getSeed();
	body["funds"] = _funds;
	body["maintenance"] = _maintenance;
	body["researchScores"] = _researchScores;
	body["incomes"] = _incomes;
	body["expenditures"] = _expenditures;
	// The emitter writes an empty list as [] only when the node is a sequence already.
	for (const char *key : {"funds", "maintenance", "researchScores", "incomes", "expenditures"})
		if (!body[key].IsSequence())
			body[key] = YAML::Node(YAML::NodeType::Sequence);
	body["warned"] = _warned;
	body["globeLon"] = _globeLon;
	body["globeLat"] = _globeLat;
	body["globeZoom"] = _globeZoom;
	body["ids"] = YAML::Node(YAML::NodeType::Map);
	for (const auto &id : _ids)
		body["ids"][id.first] = id.second;
	saveList(body, "countries", _countries, [](const Country *c) { return c->save(); });
	saveList(body, "regions", _regions, [](const Region *r) { return r->save(); });
	saveList(body, "bases", _bases, [](const Base *b) { return b->save(); });
	saveList(body, "waypoints", _waypoints, [](const Waypoint *w) { return w->save(); });
	saveList(body, "terrorSites", _terrorSites, [](const TerrorSite *t) { return t->save(); });
	saveList(body, "alienBases", _alienBases, [](const AlienBase *a) { return a->save(); });
	saveList(body, "alienMissions", _alienMissions, [](const AlienMission *m) { return m->save(); });
	// A throw-away campaign (one that never reached the world map) leaves out what only
	// the world map needs of a UFO.
	const bool newBattle = _monthsPassed == -1;
	saveList(body, "ufos", _ufos, [newBattle](const Ufo *u) { return u->save(newBattle); });
	for (const RuleResearch *research : _discovered)
		body["discovered"].push_back(research->getName());
	for (const RuleResearch *research : _poppedResearch)
		body["poppedResearch"].push_back(research->getName());
	body["alienStrategy"] = _alienStrategy->save();
	saveList(body, "deadSoldiers", _deadSoldiers, [](const Soldier *s) { return s->save(); });

	shortenDoubles(header);
	shortenDoubles(body);
	YAML::Emitter out;
	out.SetDoublePrecision(15);
	out << header << YAML::BeginDoc << YAML::BeginMap;
	for (const auto &entry : body)
		out << YAML::Key << entry.first << YAML::Value << entry.second;
	// The battle in progress writes itself, last.
	if (_battle != nullptr)
	{
		out << YAML::Key << "battleGame" << YAML::Value;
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
		// The player is shown the save's name; the folder and the reason go to the log.
		Log(LOG_ERROR) << e.what();
		throw Exception("Failed to save " + fileName);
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
		const std::vector<YAML::Node> docs = loadDocuments(text, fileName);
		if (docs.size() < 2 || !docs[0].IsMap() || !docs[1].IsMap())
			throw Exception(fileName + " is not a vaild save file");
		const YAML::Node &header = docs[0];
		const YAML::Node &body = docs[1];
		checkRecord(body, BODY_RECORD, "");
		// A save made in battle names its turn in the header.
		if (header["turn"] && !body["battleGame"])
			throw Exception("the key 'battleGame' is missing");

		_time->load(header["time"]);
		if (const YAML::Node name = header["name"])
			_name = Language::utf8ToWide(name.as<std::string>());
		else
			_name = Language::fileNameToWide(fileName);
		readKey(header, "ironman", _ironman);

		readKeyInRange(body, "difficulty", _difficulty, 0, 4);
		if (const YAML::Node seed = body["rng"])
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
		readKey(body, "ids", _ids);
		for (const auto &id : _ids)
			if (id.second < 0)
				throw Exception("'ids' " + id.first + " " + std::to_string(id.second) + " is out of range (0 or more)");

		for (const YAML::Node &entry : body["countries"])
		{
			if (const RuleCountry *rule = rules->getCountry(entry["type"].as<std::string>()))
			{
				auto country = std::make_unique<Country>(rule);
				country->load(entry);
				_countries.push_back(country.release());
			}
		}
		for (const YAML::Node &entry : body["regions"])
		{
			if (const RuleRegion *rule = rules->getRegion(entry["type"].as<std::string>()))
			{
				auto region = std::make_unique<Region>(rule);
				region->load(entry);
				_regions.push_back(region.release());
			}
		}
		for (const YAML::Node &entry : body["alienBases"])
		{
			auto base = std::make_unique<AlienBase>();
			base->load(entry);
			_alienBases.push_back(base.release());
		}
		for (const YAML::Node &entry : body["alienMissions"])
		{
			std::string type;
			readKey(entry, "type", type);
			auto mission = std::make_unique<AlienMission>(rules->getAlienMission(type));
			mission->load(entry, this);
			_alienMissions.push_back(mission.release());
		}
		// A UFO names its mission, so the missions come first.
		for (const YAML::Node &entry : body["ufos"])
		{
			if (const RuleUfo *rule = rules->getUfo(entry["type"].as<std::string>()))
			{
				auto ufo = std::make_unique<Ufo>(rule);
				ufo->load(entry, rules, this);
				_ufos.push_back(ufo.release());
			}
		}
		for (const YAML::Node &entry : body["waypoints"])
		{
			auto waypoint = std::make_unique<Waypoint>();
			waypoint->load(entry);
			_waypoints.push_back(waypoint.release());
		}
		for (const YAML::Node &entry : body["terrorSites"])
		{
			auto site = std::make_unique<TerrorSite>();
			site->load(entry);
			_terrorSites.push_back(site.release());
		}
		// The crafts of the bases name their destinations among the objects above.
		for (const YAML::Node &entry : body["bases"])
		{
			auto base = std::make_unique<Base>(rules);
			base->load(entry, this, false, false);
			_bases.push_back(base.release());
		}
		loadResearch(body["discovered"], rules, _discovered);
		loadResearch(body["poppedResearch"], rules, _poppedResearch);
		if (const YAML::Node strategy = body["alienStrategy"])
			_alienStrategy->load(strategy);
		for (const YAML::Node &entry : body["deadSoldiers"])
		{
			auto soldier = std::make_unique<Soldier>(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 0);
			soldier->load(entry, this, rules);
			_deadSoldiers.push_back(soldier.release());
		}
		// The battle in progress names the soldiers of the bases.
		if (const YAML::Node battle = body["battleGame"])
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
		checkDocuments(text, fileName, 1);
		const YAML::Node header = YAML::Load(text);
		if (!header.IsMap())
			throw Exception(fileName + " is not a vaild save file");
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
			if (const YAML::Node name = header["name"])
				entry.displayName = Language::utf8ToWide(name.as<std::string>());
			else
				entry.displayName = Language::fileNameToWide(PlatformFiles::stripExtension(fileName));
		}
		entry.timestamp = PlatformFiles::fileModificationTime(path);
		const std::pair<std::wstring, std::wstring> stamp = PlatformFiles::formatDateTime(entry.timestamp);
		entry.date = stamp.first;
		entry.time = stamp.second;

		std::wostringstream details;
		if (const YAML::Node turn = header["turn"])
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
