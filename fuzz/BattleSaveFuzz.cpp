// The input is the battle's record of a campaign save: it goes under the key battleGame of
// the fixture campaign's save, whose bases hold the soldiers it may name, and is loaded with
// the fixture's rules; a battle that loads reads its terrain (BLANKS, URBAN and UFOHULL),
// is saved again and that save loaded. Nothing may crash, read out of bounds or loop;
// refusals are Exceptions or the YAML library's errors. Whatever of it the block reader
// takes, it must read as the YAML library does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RouteNode.h"
#include "Campaign/BlockReader.h"
#include "Campaign/Campaign.h"
#include "Campaign/SaveNode.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "FuzzFile.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/ByteWriter.h"

namespace
{

using Orvane::Fixtures::BattleFixture;

struct Shared
{
	std::string folder;
	std::unique_ptr<BattleFixture> fixture;
	/// The fixture's save up to its battle's record.
	std::string campaign;
};

Shared &shared()
{
	static Shared s;
	if (!s.fixture)
	{
		Orvane::Logger::logThreshold = Orvane::LOG_FATAL;
		s.folder = Orvane::makeFuzzFolder();
		BattleFixture::writeData(s.folder);
		s.fixture = std::make_unique<BattleFixture>(s.folder);
		s.fixture->writeSave(s.folder, "fixture.sav");
		Orvane::Options::userFolder = s.folder;
		const std::string text = Orvane::PlatformFiles::readFile(s.folder + "fixture.sav");
		s.campaign = text.substr(0, text.find("\nbattleGame:")) + "\nbattleGame:\n";
	}
	return s;
}

/// What the battle's engines take for granted of a loaded battle.
void check(Orvane::Battlefield &battle)
{
	const size_t sets = battle.getMapDataSets().size();
	for (int i = 0; i < battle.getTileCount(); ++i)
	{
		const Orvane::MapTile *tile = battle.getTile(i);
		for (int part = 0; part < Orvane::MapTile::PARTS; ++part)
		{
			if (tile->partData(part) != nullptr && size_t(tile->getDataSetIndex(part)) >= sets)
				__builtin_trap();
		}
	}
	for (const Orvane::CombatUnit *unit : battle.getUnits())
	{
		if (!unit->isOutOfPlay() && unit->getTile() == nullptr)
			__builtin_trap();
		if (unit->getFaction() < 0 || unit->getFaction() > 2 || unit->getDirection() < 0 || unit->getDirection() > 7)
			__builtin_trap();
	}
	for (const Orvane::CombatItem *item : battle.getItems())
	{
		if (item->getTile() != nullptr && !battle.inside(item->getTile()->getPosition()))
			__builtin_trap();
	}
	for (const Orvane::RouteNode *node : battle.getNodes())
	{
		for (int link : node->getLinks())
		{
			if (link >= int(battle.getNodes().size()))
				__builtin_trap();
		}
	}
}

/// The save's trees from the block reader, when it takes the text, against the library's.
void compareReaders(const std::string &text)
{
	std::vector<Orvane::SaveNode> fast;
	if (!Orvane::BlockReader::read(text, 2, fast))
		return;
	std::vector<Orvane::SaveNode> library;
	try
	{
		library = Orvane::parseDocumentsWithLibrary(text, "fuzz.sav", 2, SIZE_MAX);
	}
	catch (const std::exception &)
	{
		// The library refuses a text the block reader took.
		__builtin_trap();
	}
	if (fast != library)
		__builtin_trap();
}

/// Loads the save of the user folder; none when it is refused.
std::unique_ptr<Orvane::Campaign> load(const std::string &file, Shared &s)
{
	auto campaign = std::make_unique<Orvane::Campaign>();
	try
	{
		campaign->load(file, &s.fixture->rules());
		if (Orvane::Battlefield *battle = campaign->getBattle())
			battle->loadMapResources(s.fixture->rules(), &s.fixture->pack());
		return campaign;
	}
	catch (const Orvane::Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	// The fixture's battle keeps the sets loaded for the next input.
	if (Orvane::Battlefield *battle = campaign->getBattle())
		battle->releaseSharedDataSets(s.fixture->battle());
	return nullptr;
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
	// The record, indented under its key.
	std::string text = s.campaign + "  ";
	for (size_t i = 0; i < size; ++i)
	{
		text += char(data[i]);
		if (data[i] == '\n')
			text += "  ";
	}
	text += "\n";
	compareReaders(text);
	const std::string file = "fuzz-" + std::to_string(getpid()) + ".sav";
	Orvane::Fixtures::writeFile(s.folder + file, text);
	std::unique_ptr<Orvane::Campaign> campaign = load(file, s);
	if (campaign && campaign->getBattle() != nullptr)
	{
		check(*campaign->getBattle());
		// What loaded saves and loads again.
		campaign->save(file);
		std::unique_ptr<Orvane::Campaign> again = load(file, s);
		if (!again || again->getBattle() == nullptr)
			__builtin_trap();
		check(*again->getBattle());
		release(again, s);
	}
	release(campaign, s);
	return 0;
}
