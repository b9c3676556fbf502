#include "UnitPictureSupport.h"
#include "Battlescape/Screens/UnitSprite.h"

using namespace Orvane;

namespace
{

struct UnitSpriteTest : PictureTest
{
	Picture draw(CombatUnit *unit, int part = 0, int anim = 0, int width = 32, bool underwater = false)
	{
		UnitSprite sprite(width, 40, 0, 0, underwater);
		sprite.setBattleUnit(unit, part);
		sprite.setBattleItem(unit->getItem("STR_RIGHT_HAND"));
		sprite.setBattleItem(unit->getItem("STR_LEFT_HAND"));
		sprite.setSurfaces(sheet(unit), right, left);
		sprite.setAnimationFrame(anim);
		sprite.draw();
		return pictureOf(sprite);
	}
	Picture expect(const CombatUnit *unit, const std::vector<std::pair<int, Position>> &bodyAndItems,
		int width = 32)
	{
		std::vector<Layer> layers;
		for (const auto &[frame, at] : bodyAndItems)
		{
			// Frames of the hand sets are written as 1000 + frame (right) and 2000 + frame (left).
			const SpriteSet *set = frame >= 2000 ? left : frame >= 1000 ? right : sheet(unit);
			layers.push_back({set, frame % 1000, at.x, at.y});
		}
		return compose(width, 40, layers);
	}
};

const Position O(0, 0, 0);

Position at(int x, int y)
{
	return Position(x, y, 0);
}

}

TEST_F(UnitSpriteTest, UnitsOutOfPlayDrawNothing)
{
	CombatUnit *unit = soldier(1, 2);
	fixture->addItem("STR_CARBINE", unit, "STR_RIGHT_HAND");
	EXPECT_FALSE(empty(draw(unit)));
	for (int status : {CombatUnit::STATUS_DEAD, CombatUnit::STATUS_UNCONSCIOUS})
	{
		unit->setStatus(status);
		EXPECT_TRUE(empty(draw(unit))) << status;
	}
	// So does an armour whose routine does not exist.
	EXPECT_TRUE(empty(draw(alien("BAD_UNIT", 0))));
}

TEST_F(UnitSpriteTest, CollapsingShowsOnlyTheCollapseFrame)
{
	struct Case
	{
		const char *type;
		int base;
	};
	const Case cases[] = {{"STR_PALID_SOLDIER", 72}, {"MALE_CIVILIAN", 72}, {"FEMALE_CIVILIAN", 148},
		{"STR_GNASHER_TERRORIST", 224}, {"STR_BROODER_TERRORIST", 6}, {"STR_SENTRY_DRONE", 25},
		{"STR_OSSUAN_SOLDIER", 256}, {"STR_VORRIN_SOLDIER", 264}, {"STR_HUSK", 264}};
	int x = 0;
	for (const Case &c : cases)
	{
		CombatUnit *unit = alien(c.type, 3, Position(x, 8, 0));
		x += 2;
		fixture->addItem("STR_SIDEARM", unit, "STR_RIGHT_HAND");
		unit->setStatus(CombatUnit::STATUS_COLLAPSING);
		unit->setFallPhase(2);
		EXPECT_EQ(draw(unit), expect(unit, {{c.base + 2, O}})) << c.type;
	}
	CombatUnit *keru = soldier(1, 5);
	fixture->addItem("STR_CARBINE", keru, "STR_RIGHT_HAND");
	keru->setStatus(CombatUnit::STATUS_COLLAPSING);
	keru->setFallPhase(1);
	EXPECT_EQ(draw(keru), expect(keru, {{265, O}}));
}

TEST_F(UnitSpriteTest, AStandingSoldierIsDrawnInTheOrderOfItsDirection)
{
	// Left arm d, right arm 8 + d, legs 16 + d, torso 32 + d, by the order of each direction.
	const char *const orders[8] = {"ALTR", "ALTR", "ALTR", "LTAR", "LRTA", "RLTA", "RLTA", "ARLT"};
	for (int d = 0; d < 8; ++d)
	{
		CombatUnit *unit = soldier(1 + d, d);
		unit->getSoldier()->setGender(0);
		std::vector<std::pair<int, Position>> pieces;
		for (const char *p = orders[d]; *p != 0; ++p)
		{
			const int frame = *p == 'A' ? d : *p == 'R' ? 8 + d : *p == 'L' ? 16 + d : 32 + d;
			pieces.push_back({frame, O});
		}
		// The gender is read from the soldier when the unit is made.
		CombatUnit male(unit->getSoldier(), CombatUnit::FACTION_PLAYER);
		male.setDirection(d);
		EXPECT_EQ(draw(&male), expect(&male, pieces)) << d;
	}
}

TEST_F(UnitSpriteTest, TorsoByGenderAndArmour)
{
	struct Case
	{
		int gender;
		const char *armour;
		int torso;
	};
	const Case cases[] = {{0, "STR_NONE_UC", 32}, {1, "STR_NONE_UC", 267}, {0, "STR_FLYING_SUIT_UC", 267},
		{1, "STR_POWER_SUIT_UC", 32}, {1, "STR_PERSONAL_ARMOR_UC", 267}};
	for (const Case &c : cases)
	{
		Soldier *s = fixture->soldier(9);
		s->setGender(c.gender);
		s->setArmor(fixture->rules().getArmor(c.armour));
		s->setLook(0);
		CombatUnit unit(s, CombatUnit::FACTION_PLAYER);
		unit.setDirection(3);
		EXPECT_EQ(draw(&unit), expect(&unit, {{19, O}, {c.torso + 3, O}, {3, O}, {11, O}})) << c.armour;
	}
}

TEST_F(UnitSpriteTest, TwoRiflesShowTheOneOfTheWeaponHand)
{
	CombatUnit *unit = soldier(1, 1);
	fixture->addItem("STR_CARBINE", unit, "STR_RIGHT_HAND");
	fixture->addItem("STR_BEAM_RIFLE", unit, "STR_LEFT_HAND");
	// Direction 1: left arm, legs, left item, torso, right item, right arm.
	EXPECT_EQ(draw(unit), expect(unit, {{241, O}, {17, O}, {33, O}, {1000 + 0 + 1, O}, {249, O}}));
	unit->setActiveHand("STR_LEFT_HAND");
	EXPECT_EQ(draw(unit), expect(unit, {{241, O}, {17, O}, {33, O}, {1000 + 48 + 1, O}, {249, O}}));
}

TEST_F(UnitSpriteTest, ARifleInTheLeftHandHidesAPistolInTheRight)
{
	CombatUnit *unit = soldier(1, 3);
	fixture->addItem("STR_SIDEARM", unit, "STR_RIGHT_HAND");
	fixture->addItem("STR_CARBINE", unit, "STR_LEFT_HAND");
	// The two-handed order of direction 3: legs, torso, left arm, (right item), left item, right arm.
	EXPECT_EQ(draw(unit), expect(unit, {{19, O}, {35, O}, {243, O}, {2000 + 0 + 3, O}, {251, O}}));
	// Aiming shows both; the rifle is aimed from the left hand.
	unit->setStatus(CombatUnit::STATUS_AIMING);
	EXPECT_EQ(draw(unit, 0, 0, 64),
		expect(unit,
			{{19, at(16, 0)}, {35, at(16, 0)}, {243, at(16, 0)}, {259, at(16, 0)}, {1000 + 8 + 3, at(16, 0)},
				{2000 + 0 + 5, at(12 + 16, 0)}},
			64));
}

TEST_F(UnitSpriteTest, AKneelingSoldierSitsFourPixelsLower)
{
	CombatUnit *unit = soldier(1, 2);
	fixture->addItem("STR_SIDEARM", unit, "STR_RIGHT_HAND");
	EXPECT_EQ(draw(unit), expect(unit, {{2, O}, {18, O}, {34, O}, {1000 + 8 + 2, O}, {234, O}}));
	unit->setKneeled(true);
	EXPECT_EQ(draw(unit), expect(unit, {{2, at(0, 4)}, {26, O}, {34, at(0, 4)}, {1000 + 8 + 2, at(0, 4)}, {234, at(0, 4)}}));
}

TEST_F(UnitSpriteTest, TallUnitsHoldTheirItemsHigher)
{
	// Standing height 24: items two pixels up. Routine 13 without depth: torso 270 + d.
	CombatUnit *unit = alien("STR_OSSUAN_SOLDIER", 4);
	ASSERT_EQ(unit->getStandHeight(), 24);
	fixture->addItem("STR_SIDEARM", unit, "STR_RIGHT_HAND");
	const std::vector<std::pair<int, Position>> dry = {{20, O}, {252, O}, {274, O}, {4, O}, {1000 + 12, at(0, -2)}};
	EXPECT_EQ(draw(unit), expect(unit, dry));
	// Under water the torso comes from the first block.
	std::vector<std::pair<int, Position>> wet = dry;
	wet[2].first = 36;
	EXPECT_EQ(draw(unit, 0, 0, 32, true), expect(unit, wet));
}

TEST_F(UnitSpriteTest, AnAimingSoldierIsDrawnSixteenPixelsIntoADoubleImage)
{
	CombatUnit *unit = soldier(1, 2);
	fixture->addItem("STR_CARBINE", unit, "STR_RIGHT_HAND");
	unit->setStatus(CombatUnit::STATUS_AIMING);
	// The aimed rifle is its frame two directions on, at the aimed offsets (7, 0) of direction 2.
	EXPECT_EQ(draw(unit, 0, 0, 64),
		expect(unit, {{242, at(16, 0)}, {18, at(16, 0)}, {34, at(16, 0)}, {1000 + 4, at(7 + 16, 0)}, {258, at(16, 0)}},
			64));
}

TEST_F(UnitSpriteTest, AWalkingSoldierBobs)
{
	CombatUnit *unit = soldier(1, 2);
	fixture->addItem("STR_SIDEARM", unit, "STR_RIGHT_HAND");
	walk(unit, 2);
	ASSERT_EQ(unit->getStatus(), CombatUnit::STATUS_WALKING);
	// Phase 2 bobs by -1; walking frames 40, 48 and 56 + 24 d + phase.
	EXPECT_EQ(draw(unit),
		expect(unit, {{40 + 48 + 2, O}, {56 + 48 + 2, O}, {34, at(0, -1)}, {1000 + 10, at(0, -1)}, {234, at(0, -1)}}));
}

TEST_F(UnitSpriteTest, LooksRecolourCopiesOfTheHairAndFace)
{
	struct Case
	{
		bool bleach;
		int look;
		int hair, face, lastHair;
	};
	// The pattern's hair pixels are 150 and 159 and its face pixel 100.
	const Case cases[] = {{false, 2, 150, 100, 159}, {true, 0, 150, 100, 159}, {true, 1, 170, 100, 179},
		{true, 2, 251, 164, 255}, {true, 3, 172, 167, 181}};
	for (const Case &c : cases)
	{
		Options::battleHairBleach = c.bleach;
		CombatUnit *unit = soldier(1, 0, c.look);
		unit->getSoldier()->setGender(0);
		CombatUnit male(unit->getSoldier(), CombatUnit::FACTION_PLAYER);
		Picture wanted = expect(&male, {{0, O}, {16, O}, {32, O}, {8, O}});
		for (auto &row : wanted)
			for (int &p : row)
				p = p == 150 ? c.hair : p == 100 ? c.face : p == 159 ? c.lastHair : p;
		EXPECT_EQ(draw(&male), wanted) << c.bleach << " " << c.look;
		// The shared frames keep their colours.
		EXPECT_EQ(body->getFrame(32)->getPixel(3, 0), 150);
		EXPECT_EQ(sheet(&male)->getFrame(32)->getPixel(3, 0), 150);

		male.setStatus(CombatUnit::STATUS_COLLAPSING);
		Picture fallen = expect(&male, {{264, O}});
		for (auto &row : fallen)
			for (int &p : row)
				p = p == 150 ? c.hair : p == 100 ? c.face : p == 159 ? c.lastHair : p;
		EXPECT_EQ(draw(&male), fallen) << c.bleach << " " << c.look;
	}
}

TEST_F(UnitSpriteTest, TheFourPartsOfATurretUnitLineUpIntoOneTurret)
{
	CombatUnit *unit = alien("TURRET_UNIT", 0, Position(4, 4, 0));
	unit->setTurretType(1);
	const int tx[8] = {-3, -2, 0, 0, 0, 2, 3, 0}, ty[8] = {-3, -5, -4, -2, -4, -5, -3, -3};
	const int by[8] = {6, 1, 4, 1, 4, 1, 6, 1};
	// Where each part's cell is drawn relative to part 0.
	const int cellX[4] = {0, 16, -16, 0}, cellY[4] = {0, 8, 8, 16};
	for (int d = 0; d < 8; ++d)
	{
		unit->setDirection(d);
		unit->setDirectionTurret((d + 3) % 8);
		const Surface *turret = body->getFrame(256 + 8 + (d + 3) % 8);
		int shown = 0;
		for (int part = 0; part < 4; ++part)
		{
			const Picture image = draw(unit, part);
			// The body of the part, 4 (part + 4 d), under the turret.
			EXPECT_EQ(image[3 + (4 * (part + 4 * d)) / 26 % 34 + by[d]][3 + (4 * (part + 4 * d)) % 26],
				1 + (4 * (part + 4 * d)) % 90);
			for (int y = 0; y < 40; ++y)
				for (int x = 0; x < 32; ++x)
				{
					if (turret->getPixel(x, y) == 0 || x < 3)
						continue;
					// The turret pixel's place in this part's image.
					const int ix = tx[d] + x - cellX[part], iy = ty[d] + by[d] + y - cellY[part];
					if (ix < 0 || iy < 0 || ix >= 32 || iy >= 40)
						continue;
					EXPECT_EQ(image[iy][ix], turret->getPixel(x, y)) << d << " part " << part;
					++shown;
				}
		}
		EXPECT_GT(shown, 0) << d;
	}
	// Without a turret only the bodies are drawn.
	unit->setTurretType(-1);
	unit->setDirection(2);
	EXPECT_EQ(draw(unit, 1), expect(unit, {{4 * (1 + 8), at(0, 4)}}));
}

TEST_F(UnitSpriteTest, ARoverCarriesItsTurretOnItsLastPart)
{
	CombatUnit *rover = alien("STR_ROVER_CANNON", 5, Position(4, 4, 0));
	rover->setTurretType(1);
	rover->setDirectionTurret(6);
	for (int part = 0; part < 3; ++part)
		EXPECT_EQ(draw(rover, part), expect(rover, {{5 + 8 * part, O}})) << part;
	EXPECT_EQ(draw(rover, 3), expect(rover, {{5 + 24, O}, {64 + 8 + 6, at(0, -4)}}));
}

TEST_F(UnitSpriteTest, OneBodyRoutinesPickTheirFrame)
{
	struct Case
	{
		const char *type;
		int direction, status, walkPhase, anim, frame;
	};
	const int standing = CombatUnit::STATUS_STANDING, walking = CombatUnit::STATUS_WALKING,
		aiming = CombatUnit::STATUS_AIMING;
	const Case cases[] = {
		{"STR_BROODER_TERRORIST", 2, standing, 0, 5, 3},
		{"STR_BROODER_TERRORIST", 2, standing, 0, 3, 3},
		{"STR_BROODER_TERRORIST", 2, aiming, 0, 1, 5},
		{"STR_SENTRY_DRONE", 6, standing, 0, 6, 6},
		{"MALE_CIVILIAN", 1, standing, 0, 0, 64 + 2},
		{"MALE_CIVILIAN", 4, standing, 0, 0, 64 + 7},
		{"MALE_CIVILIAN", 1, walking, 3, 0, 8 + 3},
		{"FEMALE_CIVILIAN", 1, standing, 0, 0, 141},
		{"FEMALE_CIVILIAN", 5, walking, 6, 0, 76 + 40 + 6},
		{"STR_PALID_SOLDIER", 2, walking, 1, 0, 8 + 16 + 1},
		{"STR_PALID_SOLDIER", 7, standing, 0, 0, 7},
	};
	int x = 0;
	for (const Case &c : cases)
	{
		CombatUnit *unit = alien(c.type, c.direction, Position(x, 7, 0));
		x = (x + 2) % 10;
		if (c.status == walking)
			walk(unit, c.walkPhase);
		else
			unit->setStatus(c.status);
		const int width = c.status == aiming ? 64 : 32;
		EXPECT_EQ(draw(unit, 0, c.anim, width), expect(unit, {{c.frame, O}}, width)) << c.type << " " << c.frame;
	}
}

TEST_F(UnitSpriteTest, AGnasherWalksOnItsOwnFrames)
{
	CombatUnit *unit = alien("STR_GNASHER_TERRORIST", 4);
	EXPECT_EQ(draw(unit), expect(unit, {{12, O}, {20, O}, {28, O}, {4, O}}));
	walk(unit, 2);
	EXPECT_EQ(draw(unit), expect(unit, {{40 + 96 + 2, O}, {48 + 96 + 2, O}, {28, at(0, -1)}, {32 + 96 + 2, O}}));
}

TEST_F(UnitSpriteTest, HiddenFixedWeaponsAndItemsHeldByCivilianArt)
{
	// A built-in weapon is part of the body's picture; a pistol is drawn in the hand.
	CombatUnit *gnasher = alien("MALE_CIVILIAN", 0);
	fixture->addItem("GNASHER_WEAPON", gnasher, "STR_RIGHT_HAND");
	EXPECT_EQ(draw(gnasher), expect(gnasher, {{64 + 3, O}}));
	CombatUnit *palid = alien("STR_PALID_SOLDIER", 3, Position(1, 1, 0));
	fixture->addItem("STR_SIDEARM", palid, "STR_LEFT_HAND");
	// Direction 3: body, right item, left item at the left-hand offsets (12, 0).
	EXPECT_EQ(draw(palid), expect(palid, {{3, O}, {2000 + 8 + 3, at(12, 0)}}));
}
