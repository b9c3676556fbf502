/*
 * Checks the unit images cached for the battle screen, the eight-frame animation of tiles and
 * units, and the pixel offsets that place walking, standing and aiming units. Expected images are
 * drawn by a separate sprite with the same unit, part, items and frame, then compared with the
 * cached ones. Caching is governed by a flag on the unit: a set flag makes the next caching draw
 * and is then cleared, so tests that change a unit set it again first. The offset tests raise
 * cells or step units by hand, and the last test runs its own model of tile frames beside the real
 * animation.
 */
#include "UnitPictureSupport.h"
#include "Battlescape/Screens/MapAnimation.h"
#include "Battlescape/Screens/UnitSprite.h"
#include "Rules/MapData.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;

namespace
{

struct MapAnimationTest : PictureTest
{
	std::unique_ptr<MapAnimation> animation;

	void SetUp() override
	{
		// The base set-up has to run first, because the animation is built on its battle and
		// picture pack.
		PictureTest::SetUp();
		animation = std::make_unique<MapAnimation>(&battle(), &pack);
	}
	/// What a sprite of the unit's part draws by itself.
	Picture alone(CombatUnit *unit, int part, int width = 32)
	{
		UnitSprite sprite(width, 40);
		sprite.setBattleUnit(unit, part);
		sprite.setBattleItem(unit->getItem("STR_RIGHT_HAND"));
		sprite.setBattleItem(unit->getItem("STR_LEFT_HAND"));
		sprite.setSurfaces(sheet(unit), right, left);
		// Taking the frame from the animation under test keeps the two pictures comparable after
		// it has been stepped.
		sprite.setAnimationFrame(animation->getAnimFrame());
		sprite.draw();
		return pictureOf(sprite);
	}
	void raise(int x, int y, int record) { fixture->setPart(Position(x, y, 0), Fixtures::BattleFixture::SET_URBAN, record); }
};

}

TEST_F(MapAnimationTest, RendersAUnitOnlyWhenItsCacheIsInvalid)
{
	CombatUnit *unit = soldier(1, 3);
	fixture->addItem("STR_CARBINE", unit, "STR_RIGHT_HAND");
	ASSERT_TRUE(unit->isCacheInvalid());
	SDL_Color colours[256] = {};
	colours[9] = {1, 2, 3, 0};
	// Set before caching, so that entry 9 can later be found in the palette of the cached image.
	animation->setPalette(colours);
	animation->cacheUnit(unit);
	EXPECT_FALSE(unit->isCacheInvalid());
	Surface *image = unit->getCache(0);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(unit->getCache(1), nullptr);
	EXPECT_EQ(image->getWidth(), 32);
	EXPECT_EQ(image->getHeight(), 40);
	EXPECT_EQ(image->getSurface()->format->palette->colors[9].b, 3);
	EXPECT_EQ(pictureOf(*image), alone(unit, 0));

	// A turn without the flag leaves the old picture; with it, the image is drawn again in place.
	unit->setDirection(5);
	animation->cacheUnit(unit);
	EXPECT_NE(pictureOf(*image), alone(unit, 0));
	unit->setCacheInvalid(true);
	animation->cacheUnit(unit);
	EXPECT_EQ(unit->getCache(0), image);
	EXPECT_EQ(pictureOf(*image), alone(unit, 0));
}

TEST_F(MapAnimationTest, AimingImagesAreTwiceAsWide)
{
	CombatUnit *unit = soldier(1, 2);
	fixture->addItem("STR_CARBINE", unit, "STR_RIGHT_HAND");
	unit->setStatus(CombatUnit::STATUS_AIMING);
	animation->cacheUnit(unit);
	EXPECT_EQ(unit->getCache(0)->getWidth(), 64);
	EXPECT_EQ(pictureOf(*unit->getCache(0)), alone(unit, 0, 64));
	unit->setStatus(CombatUnit::STATUS_STANDING);
	// The flag is needed for the narrower picture, as a unit with a valid cache is skipped. The
	// image is fetched anew after each caching, since one of another width need not be the same
	// surface.
	unit->setCacheInvalid(true);
	animation->cacheUnit(unit);
	EXPECT_EQ(unit->getCache(0)->getWidth(), 32);
	EXPECT_EQ(pictureOf(*unit->getCache(0)), alone(unit, 0));
}

TEST_F(MapAnimationTest, ALargeUnitGetsFourImages)
{
	CombatUnit *rover = alien("STR_ROVER_CANNON", 1, Position(4, 4, 0));
	rover->setTurretType(0);
	animation->cacheUnits();
	for (int part = 0; part < 4; ++part)
	{
		ASSERT_NE(rover->getCache(part), nullptr) << part;
		EXPECT_EQ(pictureOf(*rover->getCache(part)), alone(rover, part)) << part;
	}
	// Parts are numbered 0 to 3, one for each cell of the two by two footprint, so index 4 stays
	// empty.
	EXPECT_EQ(rover->getCache(4), nullptr);
	for (CombatUnit *unit : battle().getUnits())
		EXPECT_FALSE(unit->isCacheInvalid());
}

TEST_F(MapAnimationTest, AnimationRunsEightFramesAndMovesTilesAndAnimatedUnits)
{
	CombatUnit *drone = alien("STR_SENTRY_DRONE", 0, Position(4, 4, 0));
	CombatUnit *palid = alien("STR_PALID_SOLDIER", 0, Position(1, 1, 0));
	animation->cacheUnits();
	Surface *palidImage = palid->getCache(0);
	const Picture still = pictureOf(*palidImage);
	MapTile *grass = battle().tileAt(Position(0, 0, 0));
	std::vector<int> frames;
	// Nine steps take the counter past its wrap: the eighth gives (7 + 1) % 8 = 0 and the ninth
	// gives 1 again.
	for (int step = 0; step < 9; ++step)
	{
		animation->animate();
		frames.push_back(animation->getAnimFrame());
		EXPECT_EQ(grass->getFrame(MapTile::FLOOR), (step + 1) % 8);
		// The drone shows the frame of the animation; the alien is left alone.
		EXPECT_FALSE(drone->isCacheInvalid());
		EXPECT_EQ(pictureOf(*drone->getCache(0)), compose(32, 40, {{body, animation->getAnimFrame()}}));
		EXPECT_EQ(pictureOf(*palidImage), still);
	}
	EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

TEST_F(MapAnimationTest, UndrawableArmoursGetEmptyImagesAndOneWarning)
{
	LogCapture log;
	CombatUnit *bad = alien("BAD_UNIT", 0, Position(1, 1, 0));
	CombatUnit *otherBad = alien("BAD_UNIT", 0, Position(2, 1, 0));
	CombatUnit *lost = alien("LOST_UNIT", 0, Position(3, 1, 0));
	CombatUnit *otherLost = alien("LOST_UNIT", 0, Position(4, 1, 0));
	for (int round = 0; round < 2; ++round)
	{
		for (CombatUnit *unit : {bad, otherBad, lost, otherLost})
		{
			// Setting the flag again sends the second round through the failing path too. Eight
			// attempts must still log just two warnings, one for each armour and not one for each
			// unit or try.
			unit->setCacheInvalid(true);
			animation->cacheUnit(unit);
			ASSERT_NE(unit->getCache(0), nullptr);
			EXPECT_TRUE(empty(pictureOf(*unit->getCache(0))));
			// The flag is cleared even when nothing could be drawn, so a faulty armour is not
			// tried again until the unit is next invalidated.
			EXPECT_FALSE(unit->isCacheInvalid());
		}
	}
	EXPECT_EQ(log.count("[WARN]"), 2u) << log.text();
	EXPECT_EQ(log.count("BAD_ROUTINE_ARMOR names drawing routine 21"), 1u) << log.text();
	EXPECT_EQ(log.count("NO_SHEET_ARMOR: sprite sheet NOPE.PCK not found"), 1u) << log.text();
}

// Levels are negative for raised ground, so the lowest number is the highest ground. Size 2 at (5,
// 5) covers (5, 5) at -8 and (6, 6) at -16, giving -16; at (4, 4) it reaches only the -8 cell.
TEST_F(MapAnimationTest, TerrainLevelIsTheLowestUnderTheFootprint)
{
	namespace U = Fixtures::Urban;
	raise(5, 5, U::RAISED_FLOOR);
	raise(6, 6, U::STAIRS);
	raise(9, 9, U::RAISED_FLOOR);
	EXPECT_EQ(animation->getTerrainLevel(Position(0, 0, 0), 1), 0);
	EXPECT_EQ(animation->getTerrainLevel(Position(5, 5, 0), 1), -8);
	EXPECT_EQ(animation->getTerrainLevel(Position(5, 5, 0), 2), -16);
	EXPECT_EQ(animation->getTerrainLevel(Position(4, 4, 0), 2), -8);
	EXPECT_EQ(animation->getTerrainLevel(Position(5, 5, 1), 2), 0);
	// Cells past the map count as level 0: a large unit at the edge, a place off the map.
	EXPECT_EQ(animation->getTerrainLevel(Position(9, 9, 0), 2), -8);
	EXPECT_EQ(animation->getTerrainLevel(Position(-1, -1, 0), 2), 0);
	EXPECT_EQ(animation->getTerrainLevel(Position(40, 3, 7), 1), 0);
}

TEST_F(MapAnimationTest, WalkingEastSlidesTwoRightAndOneDownPerPhase)
{
	// The unit takes its new cell at phase 4, and offsets are then measured from there. One cell
	// east is 16 right and 8 down, so phase 4 gives 8 - 16 = -8 and 4 - 8 = -4.
	const Position expected[8] = {{0, 0, 0}, {2, 1, 0}, {4, 2, 0}, {6, 3, 0}, {-8, -4, 0}, {-6, -3, 0}, {-4, -2, 0},
		{-2, -1, 0}};
	for (int phase = 0; phase < 8; ++phase)
	{
		CombatUnit *unit = soldier(1 + phase, 2);
		walk(unit, phase);
		EXPECT_EQ(animation->calculateWalkingOffset(unit), expected[phase]) << phase;
	}
	// North-east, a diagonal: sixteen phases, half of them before the cell changes.
	CombatUnit *diagonal = soldier(10, 1);
	walk(diagonal, 5);
	EXPECT_EQ(animation->calculateWalkingOffset(diagonal), Position(10, 0, 0));
	walk(diagonal, 0);
	for (int i = 0; i < 12; ++i)
		diagonal->advanceStep(nullptr, true);
	// A diagonal step north-east spans 32 pixels across and none down. At phase 12 the unit has
	// slid 24 and already counts from the new cell: 24 - 32 = -8.
	EXPECT_EQ(animation->calculateWalkingOffset(diagonal), Position(-8, 0, 0));
	// A large unit heading east changes cells after its first phase.
	CombatUnit *rover = alien("STR_ROVER_CANNON", 2, Position(3, 6, 0));
	walk(rover, 1);
	// Phase 1 is already past the change of cell, hence 2 - 16 = -14 and 1 - 8 = -7.
	EXPECT_EQ(animation->calculateWalkingOffset(rover), Position(-14, -7, 0));
}

TEST_F(MapAnimationTest, StepsBetweenLevelsInterpolateTheHeight)
{
	namespace U = Fixtures::Urban;
	// Down: from level 1 to the flat ground of level 0, four pixels lower per phase.
	CombatUnit *down = soldier(1, 2);
	down->setPosition(Position(3, 3, 1));
	down->beginStep(2, Position(4, 3, 0), nullptr, true);
	std::vector<int> heights;
	for (int phase = 0; phase < 8; ++phase)
	{
		// Read before the step advances, so the first entry is phase 0.
		heights.push_back(animation->calculateWalkingOffset(down).y);
		down->advanceStep(nullptr, true);
	}
	// Each phase adds 3 for the drop of 24 pixels between levels and 1 for the slide east. From
	// phase 4 the new cell lies 24 + 8 = 32 lower on the screen, so 16 becomes -16.
	EXPECT_EQ(heights, (std::vector<int>{0, 4, 8, 12, -16, -12, -8, -4}));

	// Up: from a raised cell of level 0 onto level 1.
	raise(3, 5, U::RAISED_FLOOR);
	CombatUnit *up = soldier(2, 2);
	up->setPosition(Position(3, 5, 0));
	up->beginStep(2, Position(4, 5, 1), nullptr, true);
	heights.clear();
	for (int phase = 0; phase < 8; ++phase)
	{
		heights.push_back(animation->calculateWalkingOffset(up).y);
		up->advanceStep(nullptr, true);
	}
	// The ground rises from -8 to -24, 2 per phase, while the slide east lowers the unit by 1, a
	// net rise of 1. At phase 4 that is -12 from the old cell; the new one is 16 higher, which
	// leaves 4.
	EXPECT_EQ(heights, (std::vector<int>{-8, -9, -10, -11, 4, 3, 2, 1}));

	// On flat ground of level 0 the height stays 0.
	CombatUnit *flat = soldier(3, 4);
	walk(flat, 3);
	EXPECT_EQ(animation->calculateWalkingOffset(flat), Position(-6, 3, 0));

	// A lift straight up: no slide, the height runs over eight phases.
	CombatUnit *lift = soldier(4, 0);
	lift->beginStep(8, lift->getPosition() + Position(0, 0, 1), nullptr, true);
	lift->advanceStep(nullptr, true);
	lift->advanceStep(nullptr, true);
	// Two of eight phases over 24 pixels give 2 * 3 = 6 upwards.
	EXPECT_EQ(animation->calculateWalkingOffset(lift), Position(0, -6, 0));
}

TEST_F(MapAnimationTest, StandingAndAimingUnitsSitOnTheirCells)
{
	namespace U = Fixtures::Urban;
	raise(5, 5, U::RAISED_FLOOR);
	raise(6, 6, U::STAIRS);
	CombatUnit *rover = alien("STR_ROVER_CANNON", 0, Position(5, 5, 0));
	EXPECT_EQ(animation->calculateWalkingOffset(rover), Position(0, -16, 0));
	rover->setStatus(CombatUnit::STATUS_AIMING);
	EXPECT_EQ(animation->calculateWalkingOffset(rover), Position(0, -16, 0));

	CombatUnit *keru = soldier(1, 0);
	keru->setPosition(Position(5, 5, 0));
	EXPECT_EQ(animation->calculateWalkingOffset(keru), Position(0, -8, 0));
	keru->setStatus(CombatUnit::STATUS_AIMING);
	// The aiming image is 64 wide instead of 32, so it moves left by half the difference, 16, to
	// keep the soldier centred on the cell. The large unit above gets no such shift.
	EXPECT_EQ(animation->calculateWalkingOffset(keru), Position(-16, -8, 0));
	keru->setStatus(CombatUnit::STATUS_TURNING);
	EXPECT_EQ(animation->calculateWalkingOffset(keru), Position(0, -8, 0));
}

TEST_F(MapAnimationTest, AStepMovesEveryPartAsEachCellsOwnStepWould)
{
	// The town with its UFO: every part of every cell, over two dozen steps, shows the frame
	// that stepping the cell by itself gives: ordinary parts run through their eight frames,
	// a UFO door opened before the first step and the ramp opened halfway run to open and
	// stay there, closed doors stay shut, and a frame set by hand goes on from there.
	Battlefield &b = fixture->large();
	// The animation from the set-up was built on the small battle, so the large one needs its own.
	MapAnimation map(&b, &pack);
	const Position door(27, 30, 0), ramp(30, 34, 0);
	ASSERT_TRUE(b.tileAt(door)->partData(MapTile::WEST_WALL)->isUfoDoor());
	ASSERT_TRUE(b.tileAt(ramp)->partData(MapTile::NORTH_WALL)->isUfoDoor());
	// One entry per part of each cell, at cell index * PARTS + part. It starts from the real
	// frames, so the model does not depend on every part beginning at 0.
	std::vector<int> expected;
	for (int i = 0; i < b.getTileCount(); ++i)
		for (int part = 0; part < MapTile::PARTS; ++part)
			expected.push_back(b.getTile(i)->getFrame(part));
	const auto frameOf = [&](const Position &p, int part) -> int &
	{ return expected[size_t(b.tileIndex(p) * MapTile::PARTS + part)]; };
	ASSERT_EQ(b.tileAt(door)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::UFO_DOOR_OPENING);
	// Opening a door puts it on frame 1 outside the animation, so the model has to be told by
	// hand.
	frameOf(door, MapTile::WEST_WALL) = 1;
	for (int step = 0; step < 24; ++step)
	{
		// These changes come before the animation step, so the floor set to 5 must show 6 in the
		// same round.
		if (step == 9)
		{
			ASSERT_EQ(b.tileAt(ramp)->tryOpenDoor(MapTile::NORTH_WALL, nullptr, 0), MapTile::UFO_DOOR_OPENING);
			frameOf(ramp, MapTile::NORTH_WALL) = 1;
			b.tileAt(Position(5, 5, 0))->setFrame(MapTile::FLOOR, 5);
			frameOf(Position(5, 5, 0), MapTile::FLOOR) = 5;
		}
		map.animate();
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			const MapTile *t = b.getTile(i);
			for (int part = 0; part < MapTile::PARTS; ++part)
			{
				int &frame = expected[size_t(i * MapTile::PARTS + part)];
				const MapData *data = t->partData(part);
				if (data == nullptr)
					continue;
				// Ordinary parts wrap after eight frames. A UFO door moves only between closed (0)
				// and its open frame; with special type 1 it runs 1, 2, 3 and then jumps straight
				// to the open frame.
				if (!data->isUfoDoor())
					frame = (frame + 1) % 8;
				else if (frame != 0 && frame != MapTile::UFO_DOOR_OPEN_FRAME)
					frame = data->getSpecialType() == 1 && frame == 3 ? MapTile::UFO_DOOR_OPEN_FRAME : (frame + 1) % 8;
				ASSERT_EQ(t->getFrame(part), frame) << "step " << step << " cell " << t->getPosition() << " part " << part;
			}
		}
	}
	// Agreement with the model alone would not show that the doors finished opening. The ramp,
	// opened at step 9, still had 15 steps to do so.
	EXPECT_EQ(b.tileAt(door)->getFrame(MapTile::WEST_WALL), MapTile::UFO_DOOR_OPEN_FRAME);
	EXPECT_EQ(b.tileAt(ramp)->getFrame(MapTile::NORTH_WALL), MapTile::UFO_DOOR_OPEN_FRAME);
}
