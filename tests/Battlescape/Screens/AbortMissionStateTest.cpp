#include <gtest/gtest.h>
#include <string>
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RecordingBattleScreen.h"
#include "Battlescape/Screens/AbortMissionState.h"
#include "Rules/MapData.h"
#include "SavedBattleFixture.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The saved battle's squad of three: the first on an end point, the second in the exit
/// area, the third on an ordinary floor; an alien on an end point too.
struct AbortMissionStateTest : SavedBattleTest
{
	MapData endPoint{nullptr}, exitArea{nullptr}, plain{nullptr};
	RecordingBattleScreen screen;
	BlankState *below = nullptr;

	void SetUp() override
	{
		SavedBattleTest::SetUp();
		ASSERT_NO_FATAL_FAILURE(load(sampleFolder()));
		endPoint.setSpecialType(BattleMapGenerator::END_POINT);
		exitArea.setSpecialType(BattleMapGenerator::START_AREA);
		const std::vector<CombatUnit *> units = squad();
		ASSERT_EQ(units.size(), 3u);
		MapData *floors[] = {&endPoint, &exitArea, &plain};
		for (size_t i = 0; i < 3; ++i)
			units[i]->getTile()->setPart(floors[i], 0, 0, MapTile::FLOOR);
		for (CombatUnit *unit : battle->getUnits())
			if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && unit->getTile() != nullptr)
			{
				unit->getTile()->setPart(&endPoint, 0, 0, MapTile::FLOOR);
				break;
			}
		game->pushState(below = new BlankState());
	}
	AbortMissionState *open(const std::string &mission)
	{
		battle->setMissionType(mission);
		auto *dialog = new AbortMissionState(battle, &screen);
		game->pushState(dialog);
		return dialog;
	}
};

}

TEST_F(AbortMissionStateTest, OnlyTheConsciousSquadCountsOnTheFloorsItLeavesBy)
{
	const struct
	{
		const char *mission;
		int exit, outside;
	} cases[] = {
		// A stage that goes on is left from its end points only, not from the exit area.
		{"STR_MARS_CYDONIA_LANDING", 1, 2},
		{"STR_TERROR_MISSION", 1, 2},
		{"STR_UFO_CRASH_RECOVERY", 1, 2},
		// Saved under other rules: no next stage, so the exit area.
		{"STR_OLD_RULES_MISSION", 1, 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.mission);
		AbortMissionState *dialog = open(c.mission);
		EXPECT_EQ(dialog->getExitCount(), c.exit);
		EXPECT_EQ(dialog->getOutsideCount(), c.outside);
		EXPECT_TRUE(dialog->getExitText()->getVisible());
		game->popState();
	}
	EXPECT_NE(user.read("orvane.log").find("no alien deployment STR_OLD_RULES_MISSION"), std::string::npos);

	// The fallen are in neither count; a unit without a tile stays outside.
	const std::vector<CombatUnit *> units = squad();
	units[0]->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	units[1]->setStatus(CombatUnit::STATUS_DEAD);
	units[2]->getTile()->setUnit(nullptr);
	units[2]->setTile(nullptr);
	for (const char *mission : {"STR_MARS_CYDONIA_LANDING", "STR_TERROR_MISSION"})
	{
		SCOPED_TRACE(mission);
		AbortMissionState *dialog = open(mission);
		EXPECT_EQ(dialog->getExitCount(), 0);
		EXPECT_EQ(dialog->getOutsideCount(), 1);
		EXPECT_EQ(dialog->getExitText()->getText(), L"0 units in exit area");
		EXPECT_EQ(dialog->getOutsideText()->getText(), L"1 unit outside exit area");
		game->popState();
	}
}

TEST_F(AbortMissionStateTest, ABaseDefenceShowsNoCounts)
{
	AbortMissionState *dialog = open("STR_BASE_DEFENSE");
	EXPECT_FALSE(dialog->getExitText()->getVisible());
	EXPECT_FALSE(dialog->getOutsideText()->getVisible());
	EXPECT_EQ(dialog->getOkButton()->getX(), 16);
	EXPECT_EQ(dialog->getCancelButton()->getX(), 184);
}

TEST_F(AbortMissionStateTest, OkAbortsWithTheExitCountAndCancelOrTheAbortKeyChangeNothing)
{
	// OK by click or key, also with nobody in the exit area: the battle ends all the same.
	const struct
	{
		const char *mission;
		bool byKey;
		const char *call;
	} oks[] = {{"STR_TERROR_MISSION", false, "finishBattle true 1"}, {"STR_TERROR_MISSION", true, "finishBattle true 1"}};
	for (const auto &c : oks)
	{
		SCOPED_TRACE(c.byKey);
		screen.calls.clear();
		battle->setAborted(false);
		AbortMissionState *dialog = open(c.mission);
		if (c.byKey)
			key(*dialog, Options::keyOk);
		else
			click(*dialog, 20, 115);
		EXPECT_EQ(topAs<BlankState>(), below);
		EXPECT_TRUE(battle->isAborted());
		EXPECT_EQ(screen.callsTo("finishBattle"), std::vector<std::string>{c.call});
	}
	screen.calls.clear();
	squad()[1]->setStatus(CombatUnit::STATUS_DEAD);
	key(*open("STR_TERROR_MISSION"), Options::keyOk);
	EXPECT_EQ(screen.callsTo("finishBattle"), std::vector<std::string>{"finishBattle true 0"});

	for (SDLKey cancel : {SDLK_UNKNOWN, Options::keyCancel, Options::keyBattleAbort})
	{
		SCOPED_TRACE(int(cancel));
		screen.calls.clear();
		battle->setAborted(false);
		AbortMissionState *dialog = open("STR_TERROR_MISSION");
		if (cancel == SDLK_UNKNOWN)
			click(*dialog, 190, 115);
		else
			key(*dialog, cancel);
		EXPECT_EQ(topAs<BlankState>(), below);
		EXPECT_FALSE(battle->isAborted());
		EXPECT_TRUE(screen.callsTo("finishBattle").empty());
	}
}
