#include <algorithm>
#include <cmath>
#include <vector>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Rules/MapData.h"
#include "Rules/RuleItem.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

const int FIRE_LIGHT = 15, PERSONAL_LIGHT = 6;
/// Up to this shade the sun shines, and a roof takes some of it away.
const int DAYLIGHT_SHADE = 4, UNDER_ROOF = 2;
const int BT_FLARE = 10;

/// The smallest and largest offset from c that reach [0, size) on one side or the other.
void offsetRange(int c, int size, int power, int &first, int &last)
{
	first = c < 0 ? -c : c >= size ? c - (size - 1) : 0;
	last = std::min(power, std::max(c, size - 1 - c));
}

/// Calls raise(x, y, value) for the cells of one level that a light of the power at the
/// centre brings above 0. Both offsets stop at the map's edges and at the light's reach, so
/// that a light of any power costs no more than the map has cells.
template <typename Raise>
void forEachLitCell(int cx, int cy, int power, int width, int length, Raise raise)
{
	if (power <= 0)
		return;
	int firstX, lastX, firstY, lastY;
	offsetRange(cx, width, power, firstX, lastX);
	offsetRange(cy, length, power, firstY, lastY);
	for (int dx = firstX; dx <= lastX; ++dx)
	{
		for (int dy = firstY; dy <= lastY; ++dy)
		{
			const int d = int(std::round(std::sqrt(float(dx * dx + dy * dy))));
			const int value = power - d;
			// Further along y the light only gets weaker.
			if (value <= 0)
				break;
			const int xs[2] = {cx + dx, cx - dx}, ys[2] = {cy + dy, cy - dy};
			for (int i = 0; i < (dx == 0 ? 1 : 2); ++i)
			{
				if (unsigned(xs[i]) >= unsigned(width))
					continue;
				for (int j = 0; j < (dy == 0 ? 1 : 2); ++j)
				{
					if (unsigned(ys[j]) < unsigned(length))
						raise(xs[i], ys[j], value);
				}
			}
		}
	}
}

/// One level's worth of a light layer: every light reaches every level alike.
struct LightPlane
{
	int width, length;
	std::vector<int> values;

	LightPlane(int w, int l) : width(w), length(l), values(size_t(std::max(0, w * l)), 0) {}
	void spread(const Position &centre, int power)
	{
		forEachLitCell(centre.x, centre.y, power, width, length, [this](int x, int y, int value)
			{
				int &cell = values[size_t(x + y * width)];
				cell = std::max(cell, value);
			});
	}
	void writeTo(Battlefield &battle, int layer) const
	{
		const int count = battle.getTileCount(), levelSize = width * length;
		for (int i = 0; i < count; ++i)
			battle.getTile(i)->setLight(layer, values[size_t(i % levelSize)]);
	}
};

}

void TileEngine::spreadLight(const Position &centre, int power, int layer)
{
	Battlefield &battle = *_battle;
	const int width = battle.getWidth(), length = battle.getLength(), height = battle.getHeight();
	forEachLitCell(centre.x, centre.y, power, width, length, [&](int x, int y, int value)
		{
			for (int z = 0; z < height; ++z)
			{
				MapTile *tile = battle.getTile(x + y * width + z * width * length);
				if (value > tile->getLight(layer))
					tile->setLight(layer, value);
			}
		});
}

void TileEngine::applySunLight()
{
	Battlefield &battle = *_battle;
	const int width = battle.getWidth(), length = battle.getLength(), height = battle.getHeight();
	const int shade = battle.getGlobalShade();
	const int sun = 15 - shade;
	const int levelSize = width * length;
	for (int column = 0; column < levelSize; ++column)
	{
		// What lies between the top level and each level below, summed from the top down.
		int above = 0;
		for (int z = height - 1; z >= 0; --z)
		{
			MapTile *tile = battle.getTile(column + z * levelSize);
			if (z < height - 1)
				above += levelBlockage(battle.getTile(column + (z + 1) * levelSize), tile, DT_NONE);
			int power = sun;
			if (shade <= DAYLIGHT_SHADE && above != 0)
				power -= UNDER_ROOF;
			tile->setLight(MapTile::LIGHT_SUN, std::max(0, power));
		}
	}
}

void TileEngine::applyTerrainLight()
{
	Battlefield &battle = *_battle;
	LightPlane plane(battle.getWidth(), battle.getLength());
	const int count = battle.getTileCount();
	for (int i = 0; i < count; ++i)
	{
		const MapTile *tile = battle.getTile(i);
		for (int part : {int(MapTile::FLOOR), int(MapTile::OBJECT)})
		{
			// Walls never give light.
			const MapData *data = tile->partData(part);
			if (data != nullptr)
				plane.spread(tile->getPosition(), data->getLightSource());
		}
		if (tile->getFire() != 0)
			plane.spread(tile->getPosition(), FIRE_LIGHT);
		for (const CombatItem *item : tile->getItems())
		{
			if (item->getRules() != nullptr && item->getRules()->getBattleType() == BT_FLARE)
				plane.spread(tile->getPosition(), item->getRules()->getPower());
		}
	}
	plane.writeTo(battle, MapTile::LIGHT_TERRAIN);
}

void TileEngine::applyUnitLight()
{
	Battlefield &battle = *_battle;
	LightPlane plane(battle.getWidth(), battle.getLength());
	for (const CombatUnit *unit : battle.getUnits())
	{
		if (_personalLights && unit->getFaction() == CombatUnit::FACTION_PLAYER && !unit->isOutOfPlay())
			plane.spread(unit->getPosition(), PERSONAL_LIGHT);
		if (unit->getFire() != 0)
			plane.spread(unit->getPosition(), FIRE_LIGHT);
	}
	plane.writeTo(battle, MapTile::LIGHT_UNITS);
}

void TileEngine::togglePersonalLights()
{
	_personalLights = !_personalLights;
	applyUnitLight();
}

}
