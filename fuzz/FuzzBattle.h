#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Engine/Logger.h"
#include "FuzzFile.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/QuietBattleScreen.h"

namespace Orvane
{

/// The battle fixture on sample data of the process's own, made once for all inputs.
inline Fixtures::BattleFixture &fuzzBattleFixture()
{
	static std::unique_ptr<Fixtures::BattleFixture> shared;
	if (!shared)
	{
		Logger::logThreshold = LOG_FATAL;
		const std::string folder = makeFuzzFolder();
		Fixtures::BattleFixture::writeData(folder);
		shared = std::make_unique<Fixtures::BattleFixture>(folder);
	}
	return *shared;
}

/// An 8 x 8 x 3 ASCII battle drawn from bytes: the cells in runs (a byte gives a kind of cell
/// from `cells` and how many follow, so that a short input still makes a whole map), then up to
/// between minUnits and maxUnits units of the `units` types at cells, levels and facings the bytes give.
template <class Bytes, size_t CellKinds, size_t UnitKinds>
Fixtures::BattleFixture::AsciiMap fuzzedAsciiBattle(Bytes &in, const char (&cells)[CellKinds],
	const char *const (&units)[UnitKinds], int minUnits, int maxUnits)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels.assign(3, std::vector<std::string>(8, std::string(8, ' ')));
	char kind = ' ';
	int run = 0;
	for (auto &level : map.levels)
		for (std::string &row : level)
			for (char &c : row)
			{
				if (run-- <= 0)
				{
					const uint8_t b = in.next();
					kind = cells[b % (CellKinds - 1)];
					run = b / (CellKinds - 1);
				}
				c = kind;
			}
	const int count = minUnits + in.next() % (maxUnits - minUnits + 1);
	for (int u = 0; u < count; ++u)
	{
		const std::string type = units[in.next() % UnitKinds];
		map.units.push_back({type, Position(in.next() % 8, in.next() % 8, in.next() % 3), in.next() % 3, in.next() % 8});
	}
	return map;
}


}
