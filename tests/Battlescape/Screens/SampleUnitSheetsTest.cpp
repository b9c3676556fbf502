/*
 * Checks that the sample sprite sheets hold the frames their armours and hand items need, and that
 * the units really show up when drawn. The sheets are tested first against the rule set. Then a
 * battle built on the same rules is filled with soldiers and other units, and MapAnimation draws
 * them into their caches in four poses. The log text added by the drawing must hold no warning.
 */
#include <gtest/gtest.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/MapAnimation.h"
#include "Campaign/Soldier.h"
#include "Engine/Logger.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Resources/ResourcePackFixture.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

/// Frames each drawing routine of the rule set reads, from frame 0.
int framesRead(int routine)
{
	// A count of 283 covers frames 0 to 282. A routine missing here gives -1, which stops the test
	// at its assertion instead of passing after a loop over no frames.
	switch (routine)
	{
	case 0: case 10: return 283;
	case 13: return 302;
	case 4: return 80;
	case 16: return 76;
	case 17: return 152;
	case 7: return 232;
	case 8: return 12;
	case 9: return 28;
	case 2: return 128;
	default: return -1;
	}
}

struct SampleSheetsTest : DataFolderTest
{
};

}

TEST_F(SampleSheetsTest, EveryArmourHasTheFramesOfItsRoutineAndEveryUnitIsDrawn)
{
	Fixtures::BattleFixture fixture(sampleFolder());
	// The lists of extra sprites and sounds are empty, so the frames must come from the pack's own
	// files.
	KeruResourcePack pack({}, {});
	const Ruleset &rules = fixture.rules();
	for (const std::string &type : rules.getArmorsList())
	{
		const RuleArmor *armor = rules.getArmor(type);
		const int frames = framesRead(armor->getDrawingRoutine());
		ASSERT_GT(frames, 0) << type << " uses routine " << armor->getDrawingRoutine();
		const SpriteSet *sheet = pack.getSpriteSet(armor->getSpriteSheet());
		ASSERT_NE(sheet, nullptr) << armor->getSpriteSheet();
		for (int i = 0; i < frames; ++i)
			EXPECT_NE(sheet->getFrame(i), nullptr) << armor->getSpriteSheet() << " " << i;
	}
	const SpriteSet *hands = pack.getSpriteSet("HANDOB.PCK");
	ASSERT_NE(hands, nullptr);
	for (const std::string &type : rules.getItemsList())
	{
		// Only the last of eight frames, counted from the item's hand sprite, is looked up.
		const int sprite = rules.getItem(type)->getHandSprite();
		EXPECT_NE(hands->getFrame(sprite + 7), nullptr) << type;
	}

	// Every kind of unit in a few poses: each image shows something, and nothing is reported.
	Battlefield &battle = fixture.newBattle(20, 20, 2);
	int x = 0;
	for (const char *armour : {"STR_NONE_UC", "STR_PERSONAL_ARMOR_UC", "STR_POWER_SUIT_UC", "STR_FLYING_SUIT_UC"})
	{
		Soldier *soldier = fixture.soldier(1 + x);
		soldier->setArmor(rules.getArmor(armour));
		soldier->setLook(x % 4);
		CombatUnit *unit = fixture.addSoldier(1 + x, Position(x, 0, 0), x);
		fixture.addItem(x % 2 == 0 ? "STR_CARBINE" : "STR_SIDEARM", unit, "STR_RIGHT_HAND");
		x += 2;
	}
	for (const char *type : {"STR_PALID_SOLDIER", "STR_VORRIN_SOLDIER", "STR_OSSUAN_SOLDIER", "STR_GNASHER_TERRORIST",
			 "STR_BROODER_TERRORIST", "STR_HUSK", "STR_SENTRY_DRONE", "MALE_CIVILIAN", "FEMALE_CIVILIAN",
			 "STR_ROVER_CANNON", "STR_ROVER_BEAM"})
	{
		// Units stand 3 cells apart, which leaves room for the larger ones, and wrap after column
		// 19: x = 17 gives cell 17, 4 and x = 20 gives cell 0, 7.
		fixture.addUnit(type, CombatUnit::FACTION_HOSTILE, Position(x % 20, 4 + x / 20 * 3, 0), x % 8);
		x += 3;
	}
	for (CombatUnit *unit : battle.getUnits())
		unit->setTurretType(unit->getSize() > 1 ? 0 : -1);
	MapAnimation animation(&battle, &pack);
	// Taken after the setup, so that only messages from the drawing are judged.
	const std::string before = log();
	for (int pose = 0; pose < 4; ++pose)
	{
		for (CombatUnit *unit : battle.getUnits())
		{
			// Pose 0 stands, 1 aims, 2 collapses, and 3 stands again with the soldiers kneeling.
			unit->setStatus(pose == 1 ? CombatUnit::STATUS_AIMING : pose == 2 ? CombatUnit::STATUS_COLLAPSING
																	 : CombatUnit::STATUS_STANDING);
			unit->setKneeled(pose == 3 && unit->getType() == "SOLDIER");
			// Steps of 3 give each unit a different facing in every pose: from 6 it goes to 1, 4,
			// 7 and 2.
			unit->setDirection((unit->getDirection() + 3) % 8);
			// Marks the image as out of date, so that the new pose is drawn and not the last one
			// reused.
			unit->setCacheInvalid(true);
		}
		animation.cacheUnits();
		for (CombatUnit *unit : battle.getUnits())
		{
			for (int part = 0; part < (unit->getSize() == 1 ? 1 : 4); ++part)
			{
				const Surface *image = unit->getCache(part);
				ASSERT_NE(image, nullptr);
				// Colour 0 counts as empty, and the search stops at the first pixel of another
				// colour.
				bool drawn = false;
				for (int py = 0; py < image->getHeight() && !drawn; ++py)
					for (int px = 0; px < image->getWidth() && !drawn; ++px)
						drawn = image->getPixel(px, py) != 0;
				EXPECT_TRUE(drawn) << unit->getType() << " " << unit->getArmorRule()->getType() << " part " << part
								   << " pose " << pose;
			}
		}
	}
	const std::string after = log().substr(before.size());
	EXPECT_EQ(after.find("[WARN]"), std::string::npos) << after;
}
