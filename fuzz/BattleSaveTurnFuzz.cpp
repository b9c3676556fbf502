// The input is a list of changes to the fixture battle's record in a campaign save: keys of
// the battle, its units, items and route nodes set to values the bytes choose, keys removed,
// entries repeated, cells of its tile block changed. The changed save is loaded through the
// campaign's load with its terrain, as the load screen does, and a loaded battle plays one
// turn of each side with the battle's own minds. Nothing may crash, read out of bounds or grow
// without bound; refusals are Exceptions or the YAML library's errors. A turn gets many times
// the steps a turn takes: one that still does not end is a finding, as is a unit in play that
// stands on no cell of its own. A battle of more than twice the fixture's units or four times
// its cells is only loaded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "FuzzBattle.h"
#include "FuzzFile.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/ByteWriter.h"

namespace
{

using Orvane::Battlefield;
using Orvane::CombatUnit;
using Orvane::Fixtures::BattleFixture;

/// A turn of the fixture battle takes a few hundred steps.
const int STEP_LIMIT = 50000;
/// Twice the fixture battle's units, four times its cells.
const size_t MAX_PLAYED_UNITS = 24;
const int MAX_PLAYED_CELLS = 1200;

const char *const BATTLE_KEYS[] = {"width", "length", "height", "missionType", "globalshade", "turn", "selectedUnit",
	"tileIndexSize", "tileTotalBytesPer", "tileFireSize", "tileSmokeSize", "tileIDSize", "tileSetIDSize",
	"tileBoolFieldsSize", "totalTiles", "tuReserved", "kneelReserved", "depth", "objectiveDestroyed", "moduleMap"};
const char *const UNIT_KEYS[] = {"id", "faction", "soldierId", "genUnitType", "genUnitArmor", "status", "position",
	"direction", "directionTurret", "tu", "health", "stunlevel", "energy", "morale", "kneeled", "floating", "armor",
	"fatalWounds", "fire", "expBravery", "expPsiSkill", "turretType", "visible", "turnsSinceSpotted", "rankInt",
	"moraleRestored", "killedBy", "specab", "motionPoints", "originalFaction", "kills", "spawnUnit", "AI"};
const char *const ITEM_KEYS[] = {"id", "type", "owner", "unit", "inventoryslot", "inventoryX", "inventoryY",
	"position", "ammoqty", "ammoItem", "painKiller", "heal", "stimulant", "fuseTimer", "droppedOnAlienTurn"};
const char *const NODE_KEYS[] = {"id", "position", "type", "rank", "flags", "reserved", "priority", "allocated", "links"};
/// Values worth trying in any key, as YAML.
const char *const VALUES[] = {"-1", "0", "1", "2", "3", "4", "6", "7", "8", "9", "15", "16", "255", "256", "1000",
	"30000", "65535", "1000000", "2147483647", "-2147483648", "abc", "''", "~", "true", "false", "[1, 2, 3]",
	"[0, 0, 0]", "[-1, -1, -1]", "[9, 9, 2]", "[5, 5, 1]", "{}", "{AIMode: 2, fromNode: 0, toNode: 5, wasHit: true}",
	"{AIMode: 3, fromNode: -1, toNode: 2}", "STR_PALID_SOLDIER", "STR_ROVER_CANNON", "MALE_CIVILIAN", "STR_GROUND",
	"STR_RIGHT_HAND", "STR_BELT", "STR_FRAG_GRENADE", "STR_CARBINE_MAG", "STR_NONE_UC", "STR_BASE_DEFENSE"};

struct Shared
{
	std::string folder;
	std::unique_ptr<BattleFixture> fixture;
	/// The fixture's save up to its battle's record, and the record.
	std::string campaign;
	YAML::Node record;
};

Shared &shared()
{
	static Shared s;
	if (!s.fixture)
	{
		Orvane::Logger::logThreshold = Orvane::LOG_FATAL;
		Orvane::Options::traceAI = false;
		s.folder = Orvane::makeFuzzFolder();
		BattleFixture::writeData(s.folder);
		s.fixture = std::make_unique<BattleFixture>(s.folder);
		s.fixture->standard();
		s.fixture->writeSave(s.folder, "fixture.sav");
		Orvane::Options::userFolder = s.folder;
		const std::string text = Orvane::PlatformFiles::readFile(s.folder + "fixture.sav");
		const size_t battle = text.find("\nbattleGame:");
		s.campaign = text.substr(0, battle) + "\nbattleGame:\n";
		s.record = YAML::Load(text.substr(text.find("\n---") + 4))["battleGame"];
	}
	return s;
}

/// The input's bytes, one change after another; a change cut short reads zeros for the rest,
/// so that every byte makes a change.
struct Changes
{
	const uint8_t *data;
	size_t size, at = 0;
	bool more() const { return at < size; }
	uint8_t next() { return at < size ? data[at++] : 0; }
};

YAML::Node value(uint8_t choice, uint8_t low, uint8_t high)
{
	const size_t count = sizeof(VALUES) / sizeof(VALUES[0]);
	// Past the table: a whole number of the two bytes, of either sign.
	if (choice < count)
		return YAML::Load(VALUES[choice]);
	return YAML::Node(int(int16_t(uint16_t(low) | uint16_t(high) << 8)));
}

/// An entry of the list the byte picks; none when the list is empty.
YAML::Node entryOf(YAML::Node list, uint8_t b)
{
	if (!list.IsSequence() || list.size() == 0)
		return YAML::Node();
	return list[b % list.size()];
}

template <size_t N>
const char *keyOf(const char *const (&keys)[N], uint8_t b)
{
	return keys[b % N];
}

/// One change the bytes describe.
void change(YAML::Node &record, Changes &in)
{
	const uint8_t op = in.next(), a = in.next(), b = in.next(), c = in.next(), d = in.next();
	switch (op % 9)
	{
	case 0:
		record[keyOf(BATTLE_KEYS, a)] = value(b, c, d);
		break;
	case 1:
		if (YAML::Node unit = entryOf(record["units"], a))
			unit[keyOf(UNIT_KEYS, b)] = value(c, d, a);
		break;
	case 2:
		if (YAML::Node item = entryOf(record["items"], a))
			item[keyOf(ITEM_KEYS, b)] = value(c, d, a);
		break;
	case 3:
		if (YAML::Node node = entryOf(record["nodes"], a))
			node[keyOf(NODE_KEYS, b)] = value(c, d, a);
		break;
	case 4:
	case 5:
	{
		// An entry repeated a few times, or many for the bounds of the load.
		YAML::Node list = record[op % 9 == 4 ? "units" : "items"];
		if (YAML::Node entry = entryOf(list, a))
		{
			const YAML::Node copy = YAML::Clone(entry);
			const int times = b < 250 ? b % 8 : 400;
			for (int i = 0; i <= times; ++i)
				list.push_back(YAML::Clone(copy));
		}
		break;
	}
	case 6:
	{
		YAML::Node target = a % 3 == 0 ? record : entryOf(record[a % 3 == 1 ? "units" : "items"], b);
		if (target.IsMap())
		{
			const char *key = a % 3 == 0 ? keyOf(BATTLE_KEYS, c) : a % 3 == 1 ? keyOf(UNIT_KEYS, c) : keyOf(ITEM_KEYS, c);
			target.remove(key);
		}
		break;
	}
	case 7:
	{
		// A byte of the tile block.
		if (!record["binTiles"].IsScalar())
			break;
		std::vector<unsigned char> bytes = YAML::DecodeBase64(record["binTiles"].Scalar());
		if (bytes.empty())
			break;
		bytes[(size_t(a) | size_t(b) << 8) % bytes.size()] = c;
		record["binTiles"] = YAML::Binary(bytes.data(), bytes.size());
		break;
	}
	default:
	{
		// A unit or an item moved to a cell of the bytes.
		YAML::Node entry = entryOf(record[a % 2 == 0 ? "units" : "items"], b);
		if (entry.IsMap())
			entry["position"] = YAML::Load("[" + std::to_string(c % 12) + ", " + std::to_string(d % 12) + ", "
				+ std::to_string(d / 64) + "]");
		break;
	}
	}
}

/// What the battle's engines and screens take for granted at each safe point.
void check(Battlefield &battle)
{
	for (const CombatUnit *unit : battle.getUnits())
	{
		if (unit->isOutOfPlay())
			continue;
		const Orvane::MapTile *tile = battle.tileAt(unit->getPosition());
		if (tile == nullptr || unit->getTile() == nullptr || tile->getUnit() != unit)
		{
			std::fprintf(stderr, "unit %d in play at (%d,%d,%d) stands on no cell of its own\n", unit->getId(),
				unit->getPosition().x, unit->getPosition().y, unit->getPosition().z);
			__builtin_trap();
		}
		if (unit->getFaction() < 0 || unit->getFaction() > 2)
			__builtin_trap();
	}
	if (battle.getSide() < 0 || battle.getSide() > 2)
		__builtin_trap();
}

/// The player's side ends its turn; the others play theirs until the player's comes again.
void playOneRound(Battlefield &battle, const Orvane::Ruleset &rules, int difficulty)
{
	Orvane::QuietBattleScreen screen;
	Orvane::BattlescapeGame game(&battle, &screen);
	screen.game = &game;
	game.setRules(&rules, difficulty);
	const int turn = battle.getTurn();
	game.requestEndTurn();
	int side = battle.getSide();
	for (int step = 0; step < STEP_LIMIT; ++step)
	{
		if (screen.finished || battle.getTurn() != turn)
		{
			check(battle);
			return;
		}
		game.tick();
		if (game.isBusy())
			game.stepFrontState();
		// The map's animation runs beside the controller, as on the battle screen: doors open.
		for (int i = 0; i < battle.getTileCount(); ++i)
			battle.getTile(i)->animate();
		game.deleteFinishedStates();
		if (battle.getSide() != side && !game.isBusy())
		{
			side = battle.getSide();
			check(battle);
		}
	}
	std::fprintf(stderr, "turn %d did not end in %d steps, side %d in play\n", turn, STEP_LIMIT, battle.getSide());
	__builtin_trap();
}

void release(std::unique_ptr<Orvane::Campaign> &campaign, Shared &s)
{
	if (campaign && campaign->getBattle() != nullptr)
		campaign->getBattle()->releaseSharedDataSets(s.fixture->battle());
	campaign.reset();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Shared &s = shared();
	YAML::Node record = YAML::Clone(s.record);
	Changes in{data, size};
	while (in.more())
		change(record, in);
	YAML::Emitter out;
	out << record;
	if (!out.good())
		return 0;
	// The record, indented under its key.
	std::string text = s.campaign + "  ";
	for (const char c : std::string(out.c_str(), out.size()))
	{
		text += c;
		if (c == '\n')
			text += "  ";
	}
	text += "\n";
	const std::string file = "turn-" + std::to_string(getpid()) + ".sav";
	Orvane::Fixtures::writeFile(s.folder + file, text);

	auto campaign = std::make_unique<Orvane::Campaign>();
	try
	{
		campaign->load(file, &s.fixture->rules());
		if (campaign->getBattle() == nullptr)
			__builtin_trap();
		campaign->getBattle()->loadMapResources(s.fixture->rules(), &s.fixture->pack());
	}
	catch (const Orvane::Exception &)
	{
		release(campaign, s);
		return 0;
	}
	catch (const YAML::Exception &)
	{
		release(campaign, s);
		return 0;
	}
	Battlefield &battle = *campaign->getBattle();
	check(battle);
	// Each input plays the same way again. A crowd or a map at the load's bounds is loaded
	// only: its round would take the sanitized build minutes.
	Orvane::RNG::setSeed(12345);
	if (battle.getUnits().size() <= MAX_PLAYED_UNITS && battle.getTileCount() <= MAX_PLAYED_CELLS)
		playOneRound(battle, s.fixture->rules(), campaign->getDifficulty());
	release(campaign, s);
	return 0;
}
