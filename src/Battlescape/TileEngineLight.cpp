#include <algorithm>
#include <cmath>
#include <vector>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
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

/// round(√(dx² + dy²)) in single precision, from a table for the offsets that most lights
/// reach.
const int TABLE_SIDE = 64;

const std::vector<uint8_t> &distanceTable()
{
	static const int SIDE = TABLE_SIDE;
	static const std::vector<uint8_t> table = []()
	{
		std::vector<uint8_t> t(SIDE * SIDE);
		for (int y = 0; y < SIDE; ++y)
			for (int x = 0; x < SIDE; ++x)
				t[size_t(x + y * SIDE)] = uint8_t(std::round(std::sqrt(float(x * x + y * y))));
		return t;
	}();
	return table;
}

int lightDistance(int dx, int dy)
{
	if (dx < TABLE_SIDE && dy < TABLE_SIDE)
		return distanceTable()[size_t(dx + dy * TABLE_SIDE)];
	return int(std::round(std::sqrt(float(dx) * float(dx) + float(dy) * float(dy))));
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
			const int value = power - lightDistance(dx, dy);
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
	void spread(int cx, int cy, int power)
	{
		if (power >= TABLE_SIDE)
		{
			forEachLitCell(cx, cy, power, width, length, [this](int x, int y, int value)
				{
					int &cell = values[size_t(x + y * width)];
					cell = std::max(cell, value);
				});
			return;
		}
		if (power <= 0)
			return;
		// Row by row over the light's square; outside its circle the values are 0 or less,
		// which raise nothing.
		const uint8_t *table = distanceTable().data();
		const int left = std::max(0, cx - power), right = std::min(width - 1, cx + power);
		for (int y = std::max(0, cy - power); y <= std::min(length - 1, cy + power); ++y)
		{
			const uint8_t *distances = table + size_t(std::abs(y - cy) * TABLE_SIDE);
			int *row = values.data() + size_t(y * width);
			for (int x = left; x <= right; ++x)
				row[x] = std::max(row[x], power - int(distances[std::abs(x - cx)]));
		}
	}
	void writeTo(Battlefield &battle, int layer) const
	{
		const int count = battle.getTileCount(), levelSize = width * length;
		for (int i = 0; i < count; ++i)
			battle.getTile(i)->setLight(layer, values[size_t(i % levelSize)]);
	}
};

}

void TileEngine::applySunLight()
{
	Battlefield &battle = *_battle;
	const int width = battle.getWidth(), length = battle.getLength(), height = battle.getHeight();
	const int shade = battle.getGlobalShade();
	const int sun = 15 - shade;
	const int levelSize = width * length;
	// At night roofs make no difference.
	if (shade > DAYLIGHT_SHADE)
	{
		const int count = battle.getTileCount();
		for (int i = 0; i < count; ++i)
			battle.getTile(i)->setLight(MapTile::LIGHT_SUN, std::max(0, sun));
		return;
	}
	for (int column = 0; column < levelSize; ++column)
	{
		// What lies between the top level and each level below, summed from the top down:
		// between two levels of a column, the floor and the object of the upper cell.
		int above = 0;
		for (int z = height - 1; z >= 0; --z)
		{
			MapTile *tile = battle.getTile(column + z * levelSize);
			tile->setLight(MapTile::LIGHT_SUN, std::max(0, above != 0 ? sun - UNDER_ROOF : sun));
			above += partBlockage(tile, MapTile::FLOOR, DT_NONE, -1)
				+ partBlockage(tile, MapTile::OBJECT, DT_NONE, Pathfinding::DIR_DOWN);
		}
	}
}

void TileEngine::applyTerrainLight()
{
	Battlefield &battle = *_battle;
	LightPlane plane(battle.getWidth(), battle.getLength());
	const int count = battle.getTileCount(), levelSize = battle.getWidth() * battle.getLength();
	for (int i = 0; i < count; ++i)
	{
		const MapTile *tile = battle.getTile(i);
		// Walls never give light. Lights at one place add up to the brightest of them.
		const MapData *floor = tile->partData(MapTile::FLOOR), *object = tile->partData(MapTile::OBJECT);
		int power = tile->getFire() != 0 ? FIRE_LIGHT : 0;
		if (floor != nullptr)
			power = std::max(power, floor->getLightSource());
		if (object != nullptr)
			power = std::max(power, object->getLightSource());
		if (power > 0)
			plane.spread(i % levelSize % plane.width, i % levelSize / plane.width, power);
	}
	// Flares lying on a cell; one in a hand or a pocket lights nothing.
	for (const CombatItem *item : battle.getItems())
	{
		const RuleItem *rule = item->getRules();
		const MapTile *tile = item->getTile();
		if (rule == nullptr || rule->getBattleType() != BT_FLARE || tile == nullptr)
			continue;
		const std::vector<CombatItem *> &lying = tile->getItems();
		if (std::find(lying.begin(), lying.end(), item) != lying.end())
			plane.spread(tile->getPosition().x, tile->getPosition().y, rule->getPower());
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
			plane.spread(unit->getPosition().x, unit->getPosition().y, PERSONAL_LIGHT);
		if (unit->getFire() != 0)
			plane.spread(unit->getPosition().x, unit->getPosition().y, FIRE_LIGHT);
	}
	plane.writeTo(battle, MapTile::LIGHT_UNITS);
}

void TileEngine::togglePersonalLights()
{
	_personalLights = !_personalLights;
	applyUnitLight();
}

}
