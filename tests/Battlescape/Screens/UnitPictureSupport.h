#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/BattleTestSupport.h"
#include "Campaign/Soldier.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"

namespace Orvane
{

/// Armours and units of the drawing routines the rule set does not use, and of data that
/// cannot be drawn.
inline const char *const PICTURE_RULES = R"(
armors:
  - type: TURRET_ARMOR
    spriteSheet: TEST.PCK
    corpseBattle: [STR_ROVER_WRECK, STR_ROVER_WRECK, STR_ROVER_WRECK, STR_ROVER_WRECK]
    drawingRoutine: 11
    size: 2
    loftempsSet: [5, 5, 5, 5]
  - type: BAD_ROUTINE_ARMOR
    spriteSheet: TEST.PCK
    corpseItem: STR_KERU_CORPSE
    drawingRoutine: 21
    loftempsSet: [3]
  - type: NO_SHEET_ARMOR
    spriteSheet: NOPE.PCK
    corpseItem: STR_KERU_CORPSE
    drawingRoutine: 0
    loftempsSet: [3]
units:
  - type: TURRET_UNIT
    race: STR_ROVER
    rank: STR_LIVE_SOLDIER
    armor: TURRET_ARMOR
    standHeight: 12
  - type: BAD_UNIT
    race: STR_PALID
    rank: STR_LIVE_SOLDIER
    armor: BAD_ROUTINE_ARMOR
    standHeight: 16
  - type: LOST_UNIT
    race: STR_PALID
    rank: STR_LIVE_SOLDIER
    armor: NO_SHEET_ARMOR
    standHeight: 16
)";

/// Sprite sets whose frames tell each other apart: frame i holds a 3 x 3 block of colour
/// base + i % range at a place of its own. Body frames also hold, on their top row, a hair
/// pixel (150, 159) and a face pixel (100), for the soldiers' looks.
inline std::unique_ptr<SpriteSet> patternSet(int count, int base, int range, bool body)
{
	auto set = std::make_unique<SpriteSet>(32, 40);
	for (int i = 0; i < count; ++i)
	{
		Surface *frame = set->addFrame(i);
		const int x = 3 + i % 26, y = 3 + (i / 26) % 34;
		for (int dy = 0; dy < 3; ++dy)
			for (int dx = 0; dx < 3; ++dx)
				frame->setPixel(x + dx, y + dy, static_cast<Uint8>(base + i % range));
		if (body)
		{
			frame->setPixel(i % 29, 0, 150);
			frame->setPixel(i % 29 + 1, 0, 100);
			frame->setPixel(i % 29 + 2, 0, 159);
		}
	}
	return set;
}

/// A picture as rows of palette indices.
using Picture = std::vector<std::vector<int>>;

inline Picture pictureOf(const Surface &surface)
{
	Picture out(static_cast<size_t>(surface.getHeight()), std::vector<int>(static_cast<size_t>(surface.getWidth())));
	for (int y = 0; y < surface.getHeight(); ++y)
		for (int x = 0; x < surface.getWidth(); ++x)
			out[y][x] = surface.getPixel(x, y);
	return out;
}

/// One frame placed in an expected picture.
struct Layer
{
	const SpriteSet *set;
	int frame;
	int x = 0, y = 0;
};

/// The picture the layers make, drawn in order, colour 0 transparent.
inline Picture compose(int width, int height, const std::vector<Layer> &layers)
{
	Picture out(static_cast<size_t>(height), std::vector<int>(static_cast<size_t>(width)));
	for (const Layer &layer : layers)
	{
		const Surface *frame = layer.set->getFrame(layer.frame);
		if (frame == nullptr)
			continue;
		for (int y = 0; y < frame->getHeight(); ++y)
			for (int x = 0; x < frame->getWidth(); ++x)
			{
				const int tx = x + layer.x, ty = y + layer.y;
				if (frame->getPixel(x, y) != 0 && tx >= 0 && ty >= 0 && tx < width && ty < height)
					out[ty][tx] = frame->getPixel(x, y);
			}
	}
	return out;
}

inline bool empty(const Picture &picture)
{
	for (const auto &row : picture)
		for (int p : row)
			if (p != 0)
				return false;
	return true;
}

/// The log of the test, in a file of its own.
struct LogCapture
{
	TempDir folder;
	std::string oldPath = Logger::logFilePath();
	LogCapture() { Logger::logFilePath() = folder.path() + "test.log"; }
	~LogCapture() { Logger::logFilePath() = oldPath; }
	std::string text() { return folder.read("test.log"); }
	size_t count(const std::string &part)
	{
		const std::string all = text();
		size_t n = 0;
		for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1))
			++n;
		return n;
	}
};

/// A pack that holds the sets it is given.
struct PicturePack : ResourcePack
{
	SpriteSet *add(const std::string &name, std::unique_ptr<SpriteSet> set)
	{
		SpriteSet *raw = set.get();
		_sets[name] = std::move(set);
		return raw;
	}
};

/// A battle with a floor everywhere, the picture rules, and the pattern sets as the unit
/// sets of every armour and as the two hand sets.
struct PictureTest : BattleTest
{
	PicturePack pack;
	SpriteSet *body = nullptr, *right = nullptr, *left = nullptr;
	bool oldBleach = true;

	void SetUp() override
	{
		BattleTest::SetUp();
		oldBleach = Options::battleHairBleach;
		Options::battleHairBleach = true;
		TempDir rules;
		fixture->rules().loadFile(rules.write("pictures.rul", PICTURE_RULES));
		fixture->newBattle(10, 10, 2);
		for (int x = 0; x < 10; ++x)
			for (int y = 0; y < 10; ++y)
				fixture->setPart(Position(x, y, 0), Fixtures::BattleFixture::SET_URBAN, 1);
		body = pack.add("TEST.PCK", patternSet(320, 1, 90, true));
		right = pack.add("HANDOB.PCK", patternSet(128, 200, 40, false));
		left = pack.add("HANDOB2.PCK", patternSet(128, 170, 20, false));
		for (const char *sheet : {"KERU_0.PCK", "KERU_1.PCK", "KERU_2.PCK", "KERU_3.PCK", "ROVER.PCK", "PALID.PCK",
				 "VORRIN.PCK", "OSSUAN.PCK", "GNASH.PCK", "BROODER.PCK", "HUSK.PCK", "SENTRY.PCK", "CIVM.PCK", "CIVF.PCK"})
			pack.add(sheet, patternSet(320, 1, 90, true));
	}
	void TearDown() override
	{
		Options::battleHairBleach = oldBleach;
		BattleTest::TearDown();
	}
	SpriteSet *sheet(const CombatUnit *unit) { return pack.getSpriteSet(unit->getArmorRule()->getSpriteSheet()); }
	/// A soldier of the given look, on the battle's floor.
	CombatUnit *soldier(int id, int direction, int look = 0, const std::string &armour = "STR_NONE_UC")
	{
		Soldier *s = fixture->soldier(id);
		s->setLook(look);
		s->setArmor(fixture->rules().getArmor(armour));
		CombatUnit *unit = fixture->addSoldier(id, Position(2 + id % 5, 2 + id / 5, 0), direction);
		battle().placeUnitsOnTiles();
		return unit;
	}
	CombatUnit *alien(const std::string &type, int direction, const Position &at = Position(6, 6, 0))
	{
		CombatUnit *unit = fixture->addUnit(type, CombatUnit::FACTION_HOSTILE, at, direction);
		battle().placeUnitsOnTiles();
		return unit;
	}
	/// Walks the unit one step towards its direction, stopped at the phase.
	void walk(CombatUnit *unit, int phase)
	{
		const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
		const int d = unit->getDirection();
		unit->beginStep(d, unit->getPosition() + Position(dx[d], dy[d], 0), nullptr, true);
		for (int i = 0; i < phase; ++i)
			unit->advanceStep(nullptr, true);
	}
};

}
