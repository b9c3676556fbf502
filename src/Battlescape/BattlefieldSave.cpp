#include "Battlefield.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <yaml-cpp/yaml.h>
#include "AlienBAIState.h"
#include "Campaign/Campaign.h"
#include "Campaign/SaveNode.h"
#include "Campaign/YamlWrite.h"
#include "Campaign/Soldier.h"
#include "CivilianBAIState.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleInventory.h"
#include "Rules/Ruleset.h"
#include "RouteNode.h"
#include "YamlKeep.h"

namespace Orvane
{

namespace
{

const char *const BASE_DEFENSE = "STR_BASE_DEFENSE";
/// The largest map a save may hold, in cells.
const int64_t MAX_TILES = 1000000;
/// The deepest battle with a palette of its own.
const int MAX_DEPTH = 3;
/// Far beyond any battle played; the count must be able to grow at each new turn.
const int MAX_TURN = 1000000;
/// Smoke spreads at most this thick; a fire burns at most a byte's worth of turns.
const int MAX_SMOKE = 15, MAX_FIRE = 255;
/// Soldiers have ids below this; units made from a unit rule have it and above.
const int FIRST_RULE_UNIT_ID = CombatUnit::FIRST_RULE_UNIT_ID;

[[noreturn]] void fail(const std::string &message)
{
	throw Exception("battleGame: " + message);
}

std::string text(const Position &p)
{
	std::ostringstream out;
	out << p;
	return out.str();
}

/// A width key holds one character whose code is the width.
int readWidth(const SaveNode &node, const char *key, int fallback)
{
	const SaveNode &width = node[key];
	if (!width.IsScalar() || width.Scalar().size() != 1)
		return fallback;
	return static_cast<unsigned char>(width.Scalar()[0]);
}

/// Whether the text holds only the characters of base64 and blanks: the YAML library's
/// decoder reads outside its table for a byte above 127.
bool isBase64Text(const std::string &text)
{
	for (const char c : text)
	{
		const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
		const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
		if (!letter && !blank && c != '+' && c != '/' && c != '=')
			return false;
	}
	return true;
}

void putLittleEndian(unsigned char *out, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		out[i] = static_cast<unsigned char>(value >> (8 * i));
}

/// The unit's place in a message: its entry and its id.
std::string unitPlace(size_t entry, int id)
{
	return "units[" + std::to_string(entry) + "] (id " + std::to_string(id) + ")";
}

void checkRange(const std::string &place, const char *what, int value, int low, int high)
{
	if (value < low || value > high)
		fail(place + (place.empty() ? "" : ": ") + what + " " + std::to_string(value) + " is out of range ("
			+ std::to_string(low) + " to " + std::to_string(high) + ")");
}

/// A key of the battle's own map, read as readOrKeep does; a value of the wrong kind
/// refuses the battle.
template <typename T>
bool keep(const SaveNode &node, const char *key, T &value)
{
	try
	{
		return readOrKeep(node, key, value);
	}
	catch (const Exception &e)
	{
		fail(e.what());
	}
}

/// Runs the reading of one record; what it refuses is told with the record's place.
template <typename Read>
void readRecord(const std::string &place, Read read)
{
	try
	{
		read();
	}
	catch (const Exception &e)
	{
		fail(place + ": " + e.what());
	}
}

/// How many items one unit can carry: a cell of a section takes at most one item, a hand one.
int unitCapacity(const Ruleset &rules)
{
	int cells = 0;
	for (const std::string &name : rules.getInvsList())
	{
		const RuleInventory *section = rules.getInventory(name);
		if (section == nullptr)
			continue;
		if (section->getType() == RuleInventory::HAND)
			++cells;
		else if (section->getType() == RuleInventory::SLOT)
			cells += int(section->getSlots().size());
	}
	return cells;
}

}

void Battlefield::save(YAML::Emitter &out) const
{
	const auto key = [&out](const char *name) -> YAML::Emitter &
	{
		beginKey(out, name);
		return out;
	};
	out << YAML::BeginMap;
	if (_objectiveDestroyed)
		key("objectiveDestroyed") << true;
	key("width") << _width;
	key("length") << _length;
	key("height") << _height;
	key("missionType") << _missionType;
	key("globalshade") << _globalShade;
	key("turn") << _turn;
	key("selectedUnit") << (_selectedUnit != nullptr ? _selectedUnit->getId() : -1);
	if (!_mapDataSets.empty())
	{
		key("mapdatasets") << YAML::BeginSeq;
		for (const MapDataSet *set : _mapDataSets)
			out << set->getName();
		out << YAML::EndSeq;
	}
	// The widths are single characters whose codes are the numbers.
	const MapTile::RecordWidths widths;
	key("tileIndexSize") << char(widths.index);
	key("tileTotalBytesPer") << MapTile::RECORD_BYTES;
	key("tileFireSize") << char(widths.fire);
	key("tileSmokeSize") << char(widths.smoke);
	key("tileIDSize") << char(widths.id);
	key("tileSetIDSize") << char(widths.setId);
	key("tileBoolFieldsSize") << char(widths.flags);

	// Only the cells that hold something are written, in index order.
	std::vector<unsigned char> block(_tiles.size() * size_t(MapTile::RECORD_BYTES));
	unsigned char *write = block.data();
	for (size_t i = 0; i < _tiles.size(); ++i)
	{
		if (!_tiles[i].isSaved())
			continue;
		putLittleEndian(write, uint32_t(i));
		write += 4;
		_tiles[i].writeBinary(write);
	}
	const size_t used = size_t(write - block.data());
	key("totalTiles") << unsigned(used / MapTile::RECORD_BYTES);
	// As the emitter writes binary data, without its test of each of the ~90,000
	// characters of base64 for the need of an escape: none of them needs one.
	key("binTiles") << YAML::SecondaryTag("binary");
	out.WriteIntegralType('"' + YAML::EncodeBase64(block.data(), used) + '"');

	if (!_nodes.empty())
	{
		key("nodes") << YAML::BeginSeq;
		for (const RouteNode *node : _nodes)
			node->save(out);
		out << YAML::EndSeq;
	}
	if (_missionType == BASE_DEFENSE)
	{
		key("moduleMap") << YAML::BeginSeq;
		for (const auto &column : _moduleMap)
		{
			out << YAML::Flow << YAML::BeginSeq;
			for (const auto &cell : column)
				out << YAML::BeginSeq << cell.first << cell.second << YAML::EndSeq;
			out << YAML::EndSeq;
		}
		out << YAML::EndSeq;
	}
	if (!_units.empty())
	{
		key("units") << YAML::BeginSeq;
		for (const CombatUnit *unit : _units)
			unit->save(out);
		out << YAML::EndSeq;
	}
	if (!_items.empty())
	{
		key("items") << YAML::BeginSeq;
		for (const CombatItem *item : _items)
			item->save(out);
		out << YAML::EndSeq;
	}
	key("tuReserved") << _tuReserved;
	key("kneelReserved") << _kneelReserved;
	key("depth") << _depth;
	out << YAML::EndMap;
}

void Battlefield::load(const SaveNode &node, const Ruleset &rules, const Campaign &campaign)
{
	if (!node.IsMap())
		fail("not a map");
	keep(node, "width", _width);
	keep(node, "length", _length);
	keep(node, "height", _height);
	const int64_t cells = int64_t(_width) * _length * _height;
	if (_width < 1 || _length < 1 || _height < 1 || cells > MAX_TILES)
		fail("a map of " + std::to_string(_width) + " x " + std::to_string(_length) + " x " + std::to_string(_height)
			+ " cells is out of range (1 to " + std::to_string(MAX_TILES) + " cells)");
	const std::string size = std::to_string(_width) + " x " + std::to_string(_length) + " x " + std::to_string(_height);
	keep(node, "missionType", _missionType);
	keep(node, "globalshade", _globalShade);
	keep(node, "turn", _turn);
	checkRange("", "turn", _turn, 1, MAX_TURN);
	const int selectedId = node["selectedUnit"].as<int>();

	// The sets join the battle only once it has loaded: a battle that failed on the way
	// must not unload the sets of the battle still in play when it goes.
	std::vector<MapDataSet *> sets;
	for (const SaveNode &entry : node["mapdatasets"])
	{
		// Only sets of the rules: the name becomes the path of the set's files.
		const std::string name = entry.as<std::string>();
		MapDataSet *set = rules.findMapDataSet(name);
		if (set == nullptr)
			fail("unknown terrain set " + name);
		sets.push_back(set);
	}
	initMap(_width, _length, _height);

	// The record's place is put into words only for a message.
	const auto checkSets = [&sets](const MapTile &tile, const auto &place)
	{
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const int id = tile.getDataId(part), set = tile.getDataSetIndex(part);
			if (id != -1 && set != -1 && (set < 0 || size_t(set) >= sets.size()))
				fail(place() + " at " + text(tile.getPosition()) + " names terrain set " + std::to_string(set) + " of "
					+ std::to_string(sets.size()));
		}
	};
	// The new-turn step works within these and sums smoke from neighbours: wider fields
	// could run it over.
	const auto boundFireAndSmoke = [](MapTile &tile)
	{
		tile.setSmoke(std::clamp(tile.getSmoke(), 0, MAX_SMOKE));
		tile.setFire(std::clamp(tile.getFire(), 0, MAX_FIRE));
	};
	if (node["tileTotalBytesPer"])
	{
		const unsigned records = node["totalTiles"].as<unsigned>();
		MapTile::RecordWidths widths;
		widths.index = readWidth(node, "tileIndexSize", 0);
		int recordBytes = 0;
		keep(node, "tileTotalBytesPer", recordBytes);
		widths.fire = readWidth(node, "tileFireSize", 0);
		widths.smoke = readWidth(node, "tileSmokeSize", 0);
		widths.id = readWidth(node, "tileIDSize", 0);
		widths.setId = readWidth(node, "tileSetIDSize", 0);
		widths.flags = readWidth(node, "tileBoolFieldsSize", 1);
		// A record of no bytes would read nothing at all: a map without terrain.
		if (recordBytes < 1)
			fail("tileTotalBytesPer " + std::to_string(recordBytes) + " is out of range (1 or more)");
		const uint64_t length = uint64_t(records) * uint64_t(recordBytes);
		if (length > 0 && widths.total() > recordBytes)
			fail("the fields of a binTiles record take " + std::to_string(widths.total()) + " bytes, more than its "
				+ std::to_string(recordBytes));
		std::vector<unsigned char> bytes;
		if (const SaveNode &encoded = node["binTiles"])
		{
			if (!encoded.IsScalar() || !isBase64Text(encoded.Scalar()))
				fail("binTiles is not base64");
			bytes = YAML::DecodeBase64(encoded.Scalar());
			// The decoder answers nothing for a text it cannot read.
			if (bytes.empty() && encoded.Scalar().find_first_not_of(" \t\n\r\v\f") != std::string::npos)
				fail("binTiles is not base64");
		}
		if (bytes.size() < length)
			fail("binTiles holds " + std::to_string(bytes.size()) + " bytes, fewer than totalTiles x tileTotalBytesPer ("
				+ std::to_string(length) + ")");
		ByteReader in(bytes.data(), bytes.size(), "binTiles");
		size_t record = 0;
		for (uint64_t start = 0; start < length; start += uint64_t(recordBytes), ++record)
		{
			in.seek(size_t(start));
			int64_t index;
			switch (widths.index)
			{
			case 1: index = in.u8(); break;
			case 2: index = in.s16(); break;
			case 4: index = in.s32(); break;
			default:
				in.skip(size_t(widths.index));
				index = 0;
				break;
			}
			const auto place = [record] { return "binTiles record " + std::to_string(record); };
			if (index < 0 || index >= int64_t(_tiles.size()))
				fail(place() + " names cell " + std::to_string(index) + ", outside the map of " + size);
			MapTile &tile = _tiles[size_t(index)];
			tile.readBinary(in, widths);
			checkSets(tile, place);
			boundFireAndSmoke(tile);
		}
	}
	else
	{
		size_t entry = 0;
		for (const SaveNode &cell : node["tiles"])
		{
			const Position position = requiredPosition(cell["position"]);
			const auto place = [entry] { return "tiles[" + std::to_string(entry) + "]"; };
			++entry;
			MapTile *tile = tileAt(position);
			if (tile == nullptr)
				fail(place() + " at " + text(position) + " lies outside the map of " + size);
			readRecord(place(), [&] { tile->loadYaml(cell); });
			checkSets(*tile, place);
			boundFireAndSmoke(*tile);
		}
	}

	if (_missionType == BASE_DEFENSE)
	{
		// A map of another shape is left empty, and built once the parts are linked.
		_moduleMap.clear();
		const size_t columns = size_t(_width / 10), rows = size_t(_length / 10);
		if (const SaveNode &saved = node["moduleMap"])
		{
			std::vector<std::vector<std::pair<int, int>>> read;
			bool fits = saved.IsSequence() && saved.size() == columns;
			for (size_t x = 0; fits && x < columns; ++x)
			{
				const SaveNode &column = saved.begin()[x];
				fits = column.IsSequence() && column.size() == rows;
				read.emplace_back();
				for (size_t y = 0; fits && y < rows; ++y)
				{
					const SaveNode &cell = column.begin()[y];
					std::pair<int, int> counts;
					fits = cell.IsSequence() && cell.size() == 2 && readValue(cell.begin()[0], counts.first)
						&& readValue(cell.begin()[1], counts.second);
					read.back().push_back(counts);
				}
			}
			if (fits)
				_moduleMap = std::move(read);
			else
				Log(LOG_WARNING) << "battleGame: the moduleMap does not fit a map of " << size
								 << "; it is counted again from the map";
		}
	}

	size_t entry = 0;
	for (const SaveNode &saved : node["nodes"])
	{
		auto routeNode = std::make_unique<RouteNode>(0, Position(), 0, 0, 0, 0, 0, 0);
		const std::string place = "nodes[" + std::to_string(entry) + "]";
		readRecord(place, [&] { routeNode->load(saved); });
		// What the route network of a generated map holds to, which the unit placement and
		// the patrols rely on: ids in list order, cells on the map, links to nodes or codes.
		if (routeNode->getId() != int(entry))
			fail(place + " has the id " + std::to_string(routeNode->getId()));
		if (!inside(routeNode->getPosition()))
			fail(place + " at " + text(routeNode->getPosition()) + " lies outside the map of " + size);
		_nodes.push_back(routeNode.release());
		++entry;
	}
	for (const RouteNode *routeNode : _nodes)
	{
		for (int link : routeNode->getLinks())
		{
			if (link >= int(_nodes.size()))
				fail("nodes[" + std::to_string(routeNode->getId()) + "] links to node " + std::to_string(link) + " of "
					+ std::to_string(_nodes.size()));
		}
	}

	// Each unit in play covers cells of its own, so a map holds no more units than cells;
	// the check comes first, before a hostile list costs the memory of its units.
	const SaveNode &unitList = node["units"];
	if (int64_t(unitList.size()) > int64_t(_tiles.size()))
		fail("units: " + std::to_string(unitList.size()) + " units, more than the " + std::to_string(_tiles.size())
			+ " cells of the map of " + size);
	std::vector<int> standing(_tiles.size(), -1);
	entry = 0;
	for (const SaveNode &saved : unitList)
	{
		const int faction = saved["faction"].as<int>();
		const int id = saved["soldierId"].as<int>();
		const std::string place = unitPlace(entry++, id);
		checkRange(place, "faction", faction, SIDE_PLAYER, SIDE_NEUTRAL);
		std::unique_ptr<CombatUnit> unit;
		if (id < FIRST_RULE_UNIT_ID)
		{
			Soldier *soldier = campaign.findSoldierById(id);
			if (soldier == nullptr)
				fail(place + ": soldier " + std::to_string(id) + " is not in the campaign");
			if (soldier->getRules() == nullptr || soldier->getArmor() == nullptr)
				fail(place + ": soldier " + std::to_string(id) + " has no soldier rule or no armour");
			unit = std::make_unique<CombatUnit>(soldier, faction);
		}
		else
		{
			const std::string type = saved["genUnitType"].as<std::string>();
			const std::string armorName = saved["genUnitArmor"].as<std::string>();
			const RuleUnit *rule = rules.getUnit(type);
			if (rule == nullptr)
				fail(place + ": unknown unit type " + type);
			const RuleArmor *armor = rules.getArmor(armorName);
			if (armor == nullptr)
				fail(place + ": unknown armour " + armorName);
			unit = std::make_unique<CombatUnit>(rule, faction, id, armor, campaign.getDifficulty());
		}
		readRecord(place, [&] { unit->load(saved); });
		// Both are written from the one id: a unit whose two differ would come back as another.
		if (unit->getId() != id)
			fail(place + ": the id " + std::to_string(unit->getId()) + " is not the soldierId");
		checkRange(place, "faction", unit->getFaction(), SIDE_PLAYER, SIDE_NEUTRAL);
		checkRange(place, "originalFaction", unit->getOriginalFaction(), SIDE_PLAYER, SIDE_NEUTRAL);
		checkRange(place, "killedBy", unit->getKilledBy(), SIDE_PLAYER, SIDE_NEUTRAL);
		checkRange(place, "status", unit->getStatus(), CombatUnit::STATUS_STANDING, CombatUnit::STATUS_BERSERK);
		checkRange(place, "direction", unit->getDirection(), 0, 7);
		checkRange(place, "directionTurret", unit->getDirectionTurret(), 0, 7);
		if (!unit->isOutOfPlay())
		{
			// A unit in play stands on the map with every cell it covers.
			const int s = unit->getSize() - 1;
			if (!inside(unit->getPosition()) || !inside(unit->getPosition() + Position(s, s, 0)))
				fail(place + " at " + text(unit->getPosition()) + " lies outside the map of " + size);
			for (int x = 0; x <= s; ++x)
			{
				for (int y = 0; y <= s; ++y)
				{
					const Position cell = unit->getPosition() + Position(x, y, 0);
					int &other = standing[size_t(tileIndex(cell))];
					if (other != -1)
						fail(place + " at " + text(unit->getPosition()) + " stands on " + text(cell) + " with "
							+ unitPlace(size_t(other), _units[size_t(other)]->getId()));
					other = int(_units.size());
				}
			}
		}
		CombatUnit *joined = unit.get();
		addUnit(unit.release());
		if (faction == SIDE_PLAYER)
		{
			if (joined->getId() == selectedId || (_selectedUnit == nullptr && !joined->isOutOfPlay()))
				_selectedUnit = joined;
			// The constructor did not strengthen an alien that fights for the player.
			if (joined->getOriginalFaction() == SIDE_HOSTILE)
				joined->applyDifficulty(campaign.getDifficulty());
		}
		// A hostile or neutral unit the computer played gets its mind back as it was saved.
		const SaveNode &ai = saved["AI"];
		if (ai && joined->getStatus() != CombatUnit::STATUS_DEAD
			&& (faction == SIDE_HOSTILE || faction == SIDE_NEUTRAL))
		{
			std::unique_ptr<BattleAIState> mind;
			if (faction == SIDE_HOSTILE)
				mind = std::make_unique<AlienBAIState>(this, joined, nullptr);
			else
				mind = std::make_unique<CivilianBAIState>(this, joined, nullptr);
			if (ai.IsMap())
				readRecord(place + ": AI", [&] { mind->load(ai); });
			joined->replaceAIState(mind.release());
		}
	}
	placeUnitsOnTiles();

	const auto findUnit = [this](int unitId) -> CombatUnit *
	{
		for (CombatUnit *unit : _units)
		{
			if (unit->getId() == unitId)
				return unit;
		}
		return nullptr;
	};
	RuleInventory *ground = rules.getInventory("STR_GROUND");
	// What the battle can hold: each unit a full inventory, each carried item a clip loaded,
	// and each cell a page of ground; a longer list is no battle played.
	const SaveNode &itemList = node["items"];
	const int64_t groundPage =
		ground != nullptr ? std::max<int64_t>(1, int64_t(ground->getGroundColumns()) * ground->getGroundRows()) : 1;
	const int64_t itemRoom = int64_t(_units.size()) * unitCapacity(rules) * 2 + int64_t(_tiles.size()) * groundPage;
	if (int64_t(itemList.size()) > itemRoom)
		fail("items: " + std::to_string(itemList.size()) + " items, more than the " + std::to_string(itemRoom)
			+ " that the units can carry and the ground of the map of " + size + " holds");
	std::vector<CombatItem *> loaded;
	int greatestId = std::numeric_limits<int>::min();
	entry = 0;
	for (const SaveNode &saved : itemList)
	{
		const std::string place = "items[" + std::to_string(entry++) + "]";
		const RuleItem *rule = rules.getItem(saved["type"].as<std::string>());
		if (rule == nullptr)
			continue;
		readRecord(place, [&] { readOrKeep(saved, "id", _itemId); });
		// The next id is one above.
		if (_itemId == std::numeric_limits<int>::max())
			fail(place + ": the id " + std::to_string(_itemId) + " is out of range");
		auto item = std::make_unique<CombatItem>(rule, &_itemId);
		greatestId = std::max(greatestId, item->getId());
		readRecord(place + " (id " + std::to_string(item->getId()) + ")", [&] { item->load(saved); });
		const std::string slot = saved["inventoryslot"].as<std::string>();
		if (slot != "NULL")
			item->setSlot(rules.getInventory(slot));
		const int owner = saved["owner"].as<int>();
		const int standsFor = saved["unit"].as<int>();
		if (CombatUnit *unit = findUnit(owner))
			item->moveToOwner(unit);
		item->setUnit(findUnit(standsFor));
		if (item->getSlot() != nullptr && item->getSlot()->getType() == RuleInventory::GROUND)
		{
			const Position position = requiredPosition(saved["position"]);
			if (position.x != -1)
			{
				MapTile *tile = tileAt(position);
				if (tile == nullptr)
					fail(place + " (id " + std::to_string(item->getId()) + ") at " + text(position)
						+ " lies outside the map of " + size);
				tile->addItem(item.get(), ground);
			}
		}
		loaded.push_back(item.get());
		_items.push_back(item.release());
	}
	// Clips name their weapons by id, so they are linked once every item exists.
	size_t cursor = 0;
	for (const SaveNode &saved : node["items"])
	{
		if (rules.getItem(saved["type"].as<std::string>()) == nullptr)
			continue;
		CombatItem *weapon = loaded[cursor++];
		const int clipId = saved["ammoItem"].as<int>();
		if (clipId == -1)
			continue;
		for (CombatItem *clip : _items)
		{
			if (clip->getId() == clipId)
			{
				weapon->setAmmoItem(clip);
				break;
			}
		}
	}
	// New items take ids after every loaded one, whatever order the ids came in.
	if (!loaded.empty())
		_itemId = std::max(_itemId, greatestId + 1);

	keep(node, "objectiveDestroyed", _objectiveDestroyed);
	keep(node, "tuReserved", _tuReserved);
	keep(node, "depth", _depth);
	checkRange("", "depth", _depth, 0, MAX_DEPTH);
	keep(node, "kneelReserved", _kneelReserved);
	_mapDataSets = std::move(sets);
}

void Battlefield::releaseSharedDataSets(const Battlefield &other)
{
	const std::vector<MapDataSet *> &kept = other._mapDataSets;
	_mapDataSets.erase(std::remove_if(_mapDataSets.begin(), _mapDataSets.end(), [&kept](MapDataSet *set)
						   { return std::find(kept.begin(), kept.end(), set) != kept.end(); }),
		_mapDataSets.end());
}

}
