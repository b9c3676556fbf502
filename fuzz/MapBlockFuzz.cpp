// The first byte picks the file and the block: bit 0 an RMP file (else a MAP file), bit 1 a
// block of 20 x 20 at the corner (else 10 x 10 in the middle), bit 2 the craft's block,
// bit 3 a block read over the fixture's ground with its upper floor, bits 4-5 the rule's
// height. The rest of the input is the file, read into a 20 x 20 x 4 battle with the
// BLANKS, URBAN and UFOHULL sets. Nothing may crash, read out of bounds or loop; refusals
// are Exceptions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RouteNode.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "FuzzFile.h"
#include "Rules/MapBlock.h"
#include "Rules/MapData.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/UrbanTerrain.h"

namespace
{

using Orvane::Fixtures::BattleFixture;

struct Shared
{
	std::string folder;
	std::unique_ptr<BattleFixture> fixture;
	std::vector<Orvane::MapDataSet *> sets;
};

/// The fixture with its battle, whose sets stay loaded from one input to the next.
Shared &shared()
{
	static Shared s;
	if (!s.fixture)
	{
		Orvane::Logger::logThreshold = Orvane::LOG_FATAL;
		s.folder = Orvane::makeFuzzFolder();
		BattleFixture::writeData(s.folder);
		s.fixture = std::make_unique<BattleFixture>(s.folder);
		s.sets = s.fixture->newBattle(20, 20, 4).getMapDataSets();
	}
	return s;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	Shared &s = shared();
	const uint8_t how = data[0];
	const bool routes = how & 1, large = how & 2, craft = how & 4, overGround = how & 8;
	const int height = (how >> 4) & 3;
	const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
	Orvane::Fixtures::writeFile(s.folder + (routes ? "ROUTES/FUZZ.RMP" : "MAPS/FUZZ.MAP"), bytes);

	Orvane::Battlefield &battle = s.fixture->battle();
	battle.initMap(20, 20, 4);
	battle.getMapDataSets() = s.sets;
	if (overGround)
	{
		for (int y = 0; y < 20; ++y)
		{
			for (int x = 0; x < 20; ++x)
				s.fixture->setPart(Orvane::Position(x, y, 0), BattleFixture::SET_URBAN, Orvane::Fixtures::Urban::GRASS);
		}
		s.fixture->setPart(Orvane::Position(10, 10, 1), BattleFixture::SET_URBAN, Orvane::Fixtures::Urban::UPPER_FLOOR);
	}
	Orvane::MapBlock block("FUZZ", large ? 20 : 10, large ? 20 : 10, 0);
	block.setHeight(height);
	const int offset = large ? 0 : 10;
	Orvane::BattleMapGenerator generator(s.fixture->rules(), s.fixture->campaign());
	try
	{
		if (routes)
			generator.readRouteBlock(&block, offset, offset, 0, overGround ? 1 : 0);
		else
			generator.readMapBlock(&block, offset, offset, battle.getMapDataSets(), 0, craft, craft);
	}
	catch (const Orvane::Exception &)
	{
	}
	// What was read must hold together: parts from the sets, links to nodes or codes.
	for (int i = 0; i < battle.getTileCount(); ++i)
	{
		const Orvane::MapTile *tile = battle.getTile(i);
		for (int part = 0; part < Orvane::MapTile::PARTS; ++part)
		{
			if (tile->partData(part) != nullptr && size_t(tile->getDataSetIndex(part)) >= battle.getMapDataSets().size())
				__builtin_trap();
		}
	}
	for (const Orvane::RouteNode *node : battle.getNodes())
	{
		if (!battle.inside(node->getPosition()))
			__builtin_trap();
		for (int link : node->getLinks())
		{
			if (link >= int(battle.getNodes().size()))
				__builtin_trap();
		}
	}
	return 0;
}
