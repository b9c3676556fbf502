#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Battlescape/BattleTestSupport.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/MapExplosion.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/Projectile.h"
#include "Battlescape/RecordingBattleScreen.h"
#include "Battlescape/Screens/BattlescapeMessage.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/Map.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Rules/MapData.h"
#include "UnitPictureSupport.h"

using namespace Orvane;

namespace
{

/// Frames that tell each other apart: frame n fills a 4 x 4 block at (14, 20) with colour
/// base + n, which shade 0 leaves as it is.
std::unique_ptr<SpriteSet> solidSet(int width, int height, int count, int base)
{
	auto set = std::make_unique<SpriteSet>(width, height);
	for (int n = 0; n < count; ++n)
	{
		Surface *frame = set->addFrame(n);
		for (int y = 0; y < 4 && y < height; ++y)
			for (int x = 0; x < 4 && x < width; ++x)
				frame->setPixel(std::min(width - 4, 14) + x, std::min(height - 4, 20) + y, Uint8(base + n));
	}
	return set;
}

/// Colour groups the fixture's terrain does not use.
constexpr int CURSOR = 144, SMOKE = 192, BIG = 64, HIT = 72, SHOT = 224, PATH = 16;

/// The fixture's 10 x 10 x 3 battle on a 320 x 200 map view, every cell lit and discovered,
/// with sprite sets whose frames show their numbers as colours.
struct MapTest : BattleTest
{
	PicturePack pack;
	std::unique_ptr<Map> map;

	void SetUp() override
	{
		BattleTest::SetUp();
		Options::battleSmoothCamera = false;
		Options::battleNewPreviewPath = 0;
		Options::traceAI = false;
		Options::battleRangeAccuracy = false;
		fixture->standard();
		pack.add("CURSOR.PCK", solidSet(32, 40, 17, CURSOR));
		pack.add("SMOKE.PCK", solidSet(32, 40, 16, SMOKE));
		pack.add("X1.PCK", solidSet(128, 64, 8, BIG));
		pack.add("HIT.PCK", solidSet(32, 40, 4, HIT));
		// The trail: every frame one pixel of the low group.
		auto trail = std::make_unique<SpriteSet>(3, 3);
		for (int n = 0; n < 35; ++n)
			trail->addFrame(n)->setPixel(1, 1, SHOT);
		pack.add("Projectiles", std::move(trail));
		pack.add("Pathfinding", solidSet(32, 40, 24, PATH));
		for (int z = 0; z < battle().getHeight(); ++z)
			for (int y = 0; y < battle().getLength(); ++y)
				for (int x = 0; x < battle().getWidth(); ++x)
					light(x, y, z, true);
		map = std::make_unique<Map>(&pack, &battle(), 320, 200, 0, 0, 144);
		SDL_Color grey[256];
		for (int i = 0; i < 256; ++i)
			grey[i] = {Uint8(i), Uint8(i), Uint8(i), 0};
		map->setPalette(grey);
		map->init();
		map->getCamera()->centerOnPosition(Position(5, 5, 0), false);
		map->setCursorType(0);
	}
	void TearDown() override
	{
		map.reset();
		BattleTest::TearDown();
		Options::resetDefault();
	}
	void light(int x, int y, int z, bool discovered)
	{
		MapTile *t = tile(x, y, z);
		t->setLight(MapTile::LIGHT_SUN, 15);
		for (int i = 0; i < 3; ++i)
			t->setDiscovered(i, discovered);
	}
	std::vector<Uint8> draw()
	{
		map->invalidate();
		map->draw();
		std::vector<Uint8> out;
		for (int y = 0; y < map->getHeight(); ++y)
			for (int x = 0; x < map->getWidth(); ++x)
				out.push_back(map->getPixel(x, y));
		return out;
	}
	/// A cell of the ground cleared, with its neighbours up to two cells further in x and y,
	/// of everything but the ground's floors: whatever is drawn there stays in sight.
	Position openCell()
	{
		const Position open(4, 4, 0);
		for (int z = 0; z < 3; ++z)
			for (int dy = -1; dy <= 2; ++dy)
				for (int dx = -1; dx <= 2; ++dx)
				{
					MapTile *t = tile(open.x + dx, open.y + dy, z);
					for (int part = z == 0 ? 1 : 0; part < MapTile::PARTS; ++part)
						t->setPart(nullptr, -1, -1, part);
					t->setUnit(nullptr);
					t->getItems().clear();
				}
		return open;
	}
	Position screenOf(const Position &cell) const { return map->getCamera()->convertMapToScreen(cell); }
	/// Pixels of the colour where a frame of the solid sets drawn at the cell puts its block
	/// (the whole view for no cell).
	int count(const std::vector<Uint8> &picture, int colour, const Position *cell = nullptr) const
	{
		int x0 = 0, y0 = 0, x1 = map->getWidth(), y1 = map->getHeight();
		if (cell != nullptr)
		{
			const Position s = screenOf(*cell);
			x0 = std::max(0, s.x + 14);
			y0 = std::max(0, s.y + 20);
			x1 = std::min(map->getWidth(), s.x + 18);
			y1 = std::min(map->getHeight(), s.y + 24);
		}
		int n = 0;
		for (int y = y0; y < y1; ++y)
			for (int x = x0; x < x1; ++x)
				n += picture[size_t(y * map->getWidth() + x)] == colour;
		return n;
	}
};

}

TEST_F(MapTest, UndiscoveredCellsAreSilhouettesButASeenDoorShowsInItsLight)
{
	// The hut's door, and the cell whose wall it is.
	Position door(-1, -1, -1);
	int part = -1;
	for (int y = 0; y < 10 && part < 0; ++y)
		for (int x = 0; x < 10 && part < 0; ++x)
			for (int p : {MapTile::WEST_WALL, MapTile::NORTH_WALL})
				if (const MapData *d = tile(x, y, 0)->partData(p); d != nullptr && d->isDoor() && part < 0)
				{
					door = Position(x, y, 0);
					part = p;
				}
	ASSERT_GE(part, 0) << "the fixture has no door";
	const std::vector<Uint8> lit = draw();
	for (int z = 0; z < 3; ++z)
		for (int y = 0; y < 10; ++y)
			for (int x = 0; x < 10; ++x)
				light(x, y, z, false);
	// Nothing discovered: every part is a flat shape in colour 15, the colour of the empty view.
	const std::vector<Uint8> dark = draw();
	EXPECT_EQ(count(dark, 15), 320 * 200);
	EXPECT_LT(count(lit, 15), 320 * 200 - 10000);

	tile(door.x, door.y, 0)->setDiscovered(part == MapTile::WEST_WALL ? 0 : 1, true);
	const std::vector<Uint8> doorSeen = draw();
	const int shown = 320 * 200 - count(doorSeen, 15);
	EXPECT_GT(shown, 20);
	// Only the door's own cell changed.
	const Position s = screenOf(door);
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 320; ++x)
		{
			if (doorSeen[size_t(y * 320 + x)] != 15)
			{
				ASSERT_TRUE(x >= s.x && x < s.x + 32 && y >= s.y - 40 && y < s.y + 40) << x << "," << y;
			}
		}
}

TEST_F(MapTest, TheSelectorIsTheCellUnderTheMouseInBasePixels)
{
	const Position cell(3, 6, 0);
	const Position s = screenOf(cell);
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	// A display twice the base size: the middle of the cell's diamond, a quarter of the
	// sprite height above it.
	InputEvent event(&motion, 2.0, 2.0, 0, 0);
	event.setMouseAction(2 * (s.x + 16), 2 * (s.y + 22), 0, 0);
	map->onMouseOver(&event, nullptr);
	EXPECT_EQ(map->getMouseX(), s.x + 16);
	EXPECT_EQ(map->getMouseY(), s.y + 22);
	EXPECT_EQ(map->getSelectorPosition(), Position(3, 6, 0));
}

TEST_F(MapTest, SmokeShowsItsFrameAndFireOnlyWithSmoke)
{
	const Position cell = openCell();
	const struct
	{
		int smoke, fire, offset, frame;
	} cases[] = {{0, 5, 0, -1}, {5, 0, 0, 8}, {5, 5, 0, 0}, {13, 0, 1, 11}, {5, 5, 3, 3}, {5, 5, 4, 0}};
	for (const auto &c : cases)
	{
		MapTile *t = tile(cell.x, cell.y, 0);
		t->setSmoke(c.smoke);
		t->setFire(c.fire);
		t->setAnimationOffset(c.offset);
		const std::vector<Uint8> picture = draw();
		for (int frame = 0; frame < 16; ++frame)
			EXPECT_EQ(count(picture, SMOKE + frame, &cell) > 0, frame == c.frame)
				<< "smoke " << c.smoke << " fire " << c.fire << " offset " << c.offset << " frame " << frame;
	}
	// An undiscovered cell hides its smoke.
	light(cell.x, cell.y, 0, false);
	EXPECT_EQ(count(draw(), SMOKE + 3, &cell), 0);
}

TEST_F(MapTest, TheCursorCoversItsSizeAndShowsOnlyTheLevelMarksBelowTheView)
{
	const Position open = openCell();
	map->getCamera()->centerOnPosition(Position(open.x, open.y, 1), false);
	map->setSelectorPosition(open.x, open.y);
	map->setCursorType(1, 2);
	const std::vector<Uint8> picture = draw();
	for (int y = open.y - 1; y <= open.y + 2; ++y)
		for (int x = open.x - 1; x <= open.x + 2; ++x)
		{
			const Position at(x, y, 1), below(x, y, 0);
			const bool covered = x >= open.x && x <= open.x + 1 && y >= open.y && y <= open.y + 1;
			// At the view level the back and front frames of the normal cursor; below it 2 and 5.
			EXPECT_EQ(count(picture, CURSOR + 3, &at) + count(picture, CURSOR + 4, &at) > 0, covered) << x << "," << y;
			EXPECT_EQ(count(picture, CURSOR + 5, &below) > 0, covered) << x << "," << y;
		}
	// A use cursor adds its mark at the view level only.
	map->setCursorType(3, 1);
	const std::vector<Uint8> use = draw();
	EXPECT_GT(count(use, CURSOR + 11), 0);
	const Position below(open.x, open.y, 0);
	EXPECT_GT(count(use, CURSOR + 5, &below), 0);
	// Off the map: no cell is marked.
	for (const Position &selector : {Position(-1, 4, 0), Position(10, 10, 0)})
	{
		map->setSelectorPosition(selector.x, selector.y);
		const std::vector<Uint8> none = draw();
		for (int frame = 0; frame < 17; ++frame)
			EXPECT_EQ(count(none, CURSOR + frame), 0) << frame;
	}
	// Over the button panel neither.
	map->setSelectorPosition(open.x, open.y);
	map->setMouseOverPanel(true);
	EXPECT_EQ(count(draw(), CURSOR + 5), 0);
}

TEST_F(MapTest, ThePreviewSettingChoosesArrowsAndNumbers)
{
	const std::vector<Uint8> plain = draw();
	CombatUnit *unit = battle().getUnits()[0];
	battle().setSelectedUnit(unit);
	Pathfinding *path = battle().getPathfinding();
	path->findPath(unit, unit->getPosition() + Position(3, 0, 0), nullptr, 1000);
	ASSERT_TRUE(path->showPreview(false));
	ASSERT_TRUE(path->isPreviewShown());

	map->setPreviewSetting(0);
	EXPECT_EQ(draw(), plain);

	map->setPreviewSetting(1);
	const std::vector<Uint8> arrows = draw();
	EXPECT_NE(arrows, plain);

	// Numbers only: recoloured to the cell's marker colour, 29 rows below the cell's corner.
	map->setPreviewSetting(2);
	const std::vector<Uint8> numbers = draw();
	EXPECT_NE(numbers, plain);
	int changed = 0;
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 10; ++x)
		{
			const MapTile *t = tile(x, y, 0);
			if (t->getPreview() == -1 || t->getTUMarker() < 0)
				continue;
			const Position s = screenOf(t->getPosition());
			const int d = t->getTUMarker() < 10 ? 3 : 5, top = s.y + t->surfaceLevel() + 29;
			for (int py = top; py < top + 15; ++py)
				for (int px = s.x + 16 - d; px < s.x + 16 - d + 15; ++px)
				{
					const size_t i = size_t(py * 320 + px);
					if (numbers[i] != plain[i])
					{
						++changed;
						EXPECT_EQ(numbers[i] / 16, t->getMarkerColor() - 1);
					}
				}
		}
	EXPECT_GT(changed, 0);
	int total = 0;
	for (size_t i = 0; i < plain.size(); ++i)
		total += numbers[i] != plain[i];
	EXPECT_EQ(total, changed);
}

TEST_F(MapTest, ShotsDrawTheirTrailAndTheViewJumpsAfterOneThatLeavesIt)
{
	battle().setSide(Battlefield::SIDE_PLAYER);
	CombatUnit *unit = battle().getUnits()[0];
	UnitAction action;
	action.type = UnitAction::SNAP_SHOT;
	action.actor = unit;
	const Position open = openCell();
	const std::vector<Uint8> plain = draw();
	// Without a path the shot stays at its target: a voxel in the middle of the view.
	const Position target(open.x * 16 + 8, open.y * 16 + 8, 12);
	Projectile none(&pack, &battle(), action, unit->getPosition(), target, -1);
	map->setProjectile(&none);
	EXPECT_EQ(draw(), plain);
	Projectile bullet(&pack, &battle(), action, unit->getPosition(), target, 0);
	map->setProjectile(&bullet);
	EXPECT_GT(count(draw(), SHOT), 0);

	// Far to the right of the view: whole widths at a time, until it is inside.
	map->getCamera()->centerOnPosition(Position(0, 9, 0), false);
	const Position before = map->getCamera()->getMapOffset();
	const Position far(9 * 16 + 8, 0 * 16 + 8, 12);
	Projectile away(&pack, &battle(), action, unit->getPosition(), far, 0);
	ASSERT_GT(map->getCamera()->convertVoxelToScreen(far).x, 320);
	map->setProjectile(&away);
	draw();
	const Position after = map->getCamera()->getMapOffset();
	EXPECT_NE(after.x, before.x);
	EXPECT_EQ((after.x - before.x) % 320, 0);
	EXPECT_EQ((after.y - before.y) % 144, 0);
	const Position point = map->getCamera()->convertVoxelToScreen(far);
	EXPECT_GE(point.x, 0);
	EXPECT_LE(point.x, 320);
	EXPECT_GE(point.y, 0);
	EXPECT_LE(point.y, 144);
	map->setProjectile(nullptr);
}

TEST_F(MapTest, WithTheSmoothCameraTheViewKeepsAShotThatLeavesItInTheMiddle)
{
	Options::battleSmoothCamera = true;
	// A small view, for the shot to leave it.
	map = std::make_unique<Map>(&pack, &battle(), 160, 100, 0, 0, 72);
	SDL_Color grey[256];
	for (int i = 0; i < 256; ++i)
		grey[i] = {Uint8(i), Uint8(i), Uint8(i), 0};
	map->setPalette(grey);
	map->init();
	battle().setSide(Battlefield::SIDE_PLAYER);
	CombatUnit *unit = battle().getUnits()[0];
	UnitAction action;
	action.type = UnitAction::SNAP_SHOT;
	action.actor = unit;
	map->getCamera()->centerOnPosition(unit->getPosition(), false);
	const Position open = openCell();
	const Position far((open.x + 2) * 16 + 8, (open.y + 2) * 16 + 8, 12);
	Projectile shot(&pack, &battle(), action, unit->getPosition(), far, 0);
	ASSERT_NE(shot.aimShot(1.0), -1);
	map->setProjectile(&shot);
	const auto inView = [&](const Position &p) { return p.x >= 1 && p.x <= 159 && p.y >= 1 && p.y <= 71; };
	bool engaged = false;
	for (int step = 0; step < 500 && shot.advance(); ++step)
	{
		draw();
		const Position point = map->getCamera()->convertVoxelToScreen(shot.getPosition(0));
		// From the frame after it first left the view, each frame puts it in the middle.
		if (engaged)
		{
			EXPECT_NEAR(point.x, 80, 1) << step;
			EXPECT_NEAR(point.y, 36, 1) << step;
		}
		engaged = engaged || !inView(point);
	}
	EXPECT_TRUE(engaged);
	map->setProjectile(nullptr);
}

TEST_F(MapTest, AnUnseenSelectedEnemyHidesTheMapBehindTheMessage)
{
	CombatUnit *enemy = nullptr;
	for (CombatUnit *unit : battle().getUnits())
		if (unit->getFaction() == CombatUnit::FACTION_HOSTILE && !unit->getVisible())
			enemy = unit;
	ASSERT_NE(enemy, nullptr);
	const Position open = openCell();
	const std::vector<Uint8> shown = draw();
	battle().setSide(Battlefield::SIDE_HOSTILE);
	battle().setSelectedUnit(enemy);
	const std::vector<Uint8> hidden = draw();
	EXPECT_NE(hidden, shown);
	// Nothing of the map shows through.
	tile(open.x, open.y, 0)->setSmoke(5);
	EXPECT_EQ(draw(), hidden);
	// A unit dying, or debug mode, shows the map.
	map->setUnitDying(true);
	EXPECT_NE(draw(), hidden);
	map->setUnitDying(false);
	battle().setDebugMode(true);
	EXPECT_NE(draw(), hidden);
}

TEST_F(MapTest, ExplosionsShowTheirFrameButABigOneWaitsWhileNegative)
{
	const Position voxel(5 * 16 + 8, 5 * 16 + 8, 12);
	MapExplosion waiting(voxel, -2, true, false), big(voxel, 3, true, false), hit(voxel, 1, false, true);
	map->getExplosions().push_back(&waiting);
	const std::vector<Uint8> picture = draw();
	EXPECT_TRUE(map->isExplosionVisible());
	for (int frame = 0; frame < 8; ++frame)
		EXPECT_EQ(count(picture, BIG + frame), 0);
	map->getExplosions().push_back(&big);
	map->getExplosions().push_back(&hit);
	const std::vector<Uint8> both = draw();
	EXPECT_GT(count(both, BIG + 3), 0);
	EXPECT_GT(count(both, HIT + 1), 0);
	map->getExplosions().clear();

	// A battle left while a blast still shows: the map frees its sprites.
	map->getExplosions().push_back(new MapExplosion(voxel, 0, true, false));
	map.reset();
}

TEST_F(MapTest, WaypointNumbersWrapToANewRowPast25Pixels)
{
	RecordingBattleScreen screen;
	BattlescapeGame game(&battle(), &screen);
	game.getCurrentAction().type = UnitAction::LAUNCH_MISSILE;
	map->setBattleGame(&game);
	const Position cell = openCell();
	const Position s = screenOf(cell);
	const std::vector<Uint8> plain = draw();
	const auto rows = [&](const std::vector<Uint8> &picture) {
		std::vector<int> changed(40);
		for (int y = 0; y < 40; ++y)
			for (int x = 0; x < 32; ++x)
			{
				const size_t i = size_t((s.y + y) * 320 + s.x + x);
				changed[size_t(y)] += picture[i] != plain[i] && picture[i] != CURSOR + 7;
			}
		return changed;
	};
	// Four numbers fit on the first row (x 2, 8, 14, 20); the fifth starts a row 8 lower.
	for (int n = 0; n < 4; ++n)
		map->getWaypoints().push_back(cell);
	const std::vector<int> four = rows(draw());
	EXPECT_GT(count(draw(), CURSOR + 7, &cell), 0);
	map->getWaypoints().push_back(cell);
	const std::vector<int> five = rows(draw());
	int firstRow = 0;
	for (int y = 0; y < 40; ++y)
	{
		if (y >= 2 && y < 10)
			firstRow += four[size_t(y)];
		else
			EXPECT_EQ(four[size_t(y)], 0) << y;
	}
	EXPECT_GT(firstRow, 0);
	int secondRow = 0;
	for (int y = 10; y < 18; ++y)
		secondRow += five[size_t(y)];
	EXPECT_GT(secondRow, 0);
	map->setBattleGame(nullptr);
}

TEST_F(MapTest, ACellBeyondAUnitsImagesDrawsNothingOfIt)
{
	CombatUnit *unit = battle().getUnits()[0];
	const std::vector<Uint8> before = draw();
	// The unit claims a cell three rows and columns from its own: part 9 of five.
	MapTile *far = tile(unit->getPosition().x + 3 < 10 ? unit->getPosition().x + 3 : 0,
		unit->getPosition().y + 3 < 10 ? unit->getPosition().y + 3 : 0, unit->getPosition().z);
	CombatUnit *old = far->getUnit();
	far->setUnit(unit);
	draw();
	far->setUnit(old);
	EXPECT_EQ(draw(), before);
}
