#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Battlescape/BattleState.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/MapGen/BriefingState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "Geoscape/Dialogs/DefeatState.h"
#include "Geoscape/Dialogs/VictoryState.h"
#include "SavedBattleFixture.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// What the debriefing would be.
struct Debriefing : State
{
};

/// A screen that does nothing, to stand for a pop-up over the battle.
struct PopUp : State
{
	PopUp() : State(false) {}
};

/// A step of the controller that ends the battle and looks at the stack while it still runs.
struct EndingStep : BattleState
{
	BattleScreen *screen;
	bool *screenOnTop;
	EndingStep(BattlescapeGame *parent, BattleScreen *s, bool *onTop) : BattleState(parent, UnitAction()), screen(s), screenOnTop(onTop) {}
	void tick() override
	{
		screen->finishBattle(false, 3);
		*screenOnTop = State::game->isTopState(dynamic_cast<State *>(screen));
	}
};

/// The saved battle on its screen over a world-map stand-in, with a debriefing to go to.
struct BattleEndTest : SavedBattleTest
{
	BlankState *below = nullptr;
	BattlescapeState *screen = nullptr;

	void SetUp() override
	{
		SavedBattleTest::SetUp();
		BattlescapeState::makeDebriefing = []() -> State * { return new Debriefing(); };
	}
	void TearDown() override
	{
		BattlescapeState::makeDebriefing = nullptr;
		SavedBattleTest::TearDown();
	}
	void showBattle(const std::string &folder, const std::string &mission, int monthsPassed)
	{
		game->setState(below = new BlankState());
		if (game->getRuleset() == nullptr || Options::dataFolder != folder)
			ASSERT_NO_FATAL_FAILURE(load(folder));
		else
			ASSERT_NO_FATAL_FAILURE(loadBattle(folder));
		battle->setMissionType(mission);
		game->getCampaign()->setMonthsPassed(monthsPassed);
		screen = new BattlescapeState();
		game->pushState(screen);
		screen->init();
	}
	/// Two pop-ups open over the battle screen and one waiting in its queue.
	void openPopUps()
	{
		screen->queuePopup(new PopUp());
		game->pushState(new PopUp());
		game->pushState(new PopUp());
	}
};

}

TEST_F(BattleEndTest, TheMissionTheOutcomeAndTheCampaignChooseWhatComesNext)
{
	// A deployment under a UFO mission's name that names a stage is not looked at.
	const std::string extra = user.write("ufo-stage.rul",
		"alienDeployments:\n  - {type: STR_UFO_CRASH_RECOVERY, width: 10, length: 10, height: 1, nextStage: "
		"STR_MARS_THE_FINAL_ASSAULT}\n");
	enum Next
	{
		STAGE,
		VICTORY,
		DEFEAT,
		DEBRIEFING
	};
	const struct
	{
		const char *mission;
		int months;
		bool aborted;
		int exitCount;
		Next next;
	} cases[] = {
		{"STR_UFO_CRASH_RECOVERY", 3, false, 3, DEBRIEFING},
		{"STR_UFO_GROUND_ASSAULT", 3, true, 2, DEBRIEFING},
		{"STR_MARS_CYDONIA_LANDING", 3, false, 3, STAGE},
		{"STR_MARS_CYDONIA_LANDING", 3, true, 1, STAGE},
		{"STR_MARS_CYDONIA_LANDING", 3, true, 0, DEFEAT},
		{"STR_MARS_CYDONIA_LANDING", 3, false, 0, DEFEAT},
		{"STR_MARS_THE_FINAL_ASSAULT", 3, false, 3, VICTORY},
		{"STR_MARS_THE_FINAL_ASSAULT", 3, true, 2, DEFEAT},
		{"STR_MARS_THE_FINAL_ASSAULT", 3, false, 0, DEFEAT},
		// The same missions as a quick battle are debriefed.
		{"STR_MARS_THE_FINAL_ASSAULT", -1, false, 3, DEBRIEFING},
		{"STR_MARS_THE_FINAL_ASSAULT", -1, true, 2, DEBRIEFING},
		{"STR_MARS_CYDONIA_LANDING", -1, true, 0, DEBRIEFING},
		{"STR_TERROR_MISSION", 3, true, 2, DEBRIEFING},
		// Saved under other rules: no next stage, and a warning.
		{"STR_OLD_RULES_MISSION", 3, false, 3, DEBRIEFING},
	};
	ASSERT_NO_FATAL_FAILURE(load(sampleFolder()));
	game->getRuleset()->loadFile(extra);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.mission) + " " + std::to_string(c.months) + (c.aborted ? " aborted " : " ")
			+ std::to_string(c.exitCount));
		ASSERT_NO_FATAL_FAILURE(showBattle(sampleFolder(), c.mission, c.months));
		openPopUps();
		game->getCursor()->setVisible(false);
		screen->finishBattle(c.aborted, c.exitCount);

		// The pop-ups above and the battle screen are gone; the queued one is never shown.
		ASSERT_EQ(game->getStates().size(), 2u);
		EXPECT_EQ(game->getStates()[0], below);
		EXPECT_EQ(screen->getPopupCount(), 0u);
		EXPECT_TRUE(game->getCursor()->getVisible());
		State *top = game->getStates()[1];
		switch (c.next)
		{
		case STAGE:
			ASSERT_NE(dynamic_cast<BriefingState *>(top), nullptr);
			// Only the title and the text: no craft and no base.
			EXPECT_EQ(dynamic_cast<BriefingState *>(top)->getCraftOrBase()->getText(), L"");
			EXPECT_EQ(battle->getMissionType(), "STR_MARS_THE_FINAL_ASSAULT");
			EXPECT_EQ(battle->getWidth(), 50);
			EXPECT_EQ(battle->getHeight(), 2);
			EXPECT_EQ(game->getCampaign()->getBattle(), battle);
			break;
		case VICTORY:
			EXPECT_NE(dynamic_cast<VictoryState *>(top), nullptr);
			break;
		case DEFEAT:
			EXPECT_NE(dynamic_cast<DefeatState *>(top), nullptr);
			break;
		case DEBRIEFING:
			EXPECT_NE(dynamic_cast<Debriefing *>(top), nullptr);
			// The debriefing scores the battle: it is still there.
			EXPECT_EQ(game->getCampaign()->getBattle(), battle);
			EXPECT_EQ(battle->getMissionType(), c.mission);
			break;
		}
		if (c.next != STAGE)
		{
			EXPECT_EQ(game->getCursor()->getColor(), 252);
			EXPECT_EQ(game->getFpsCounter()->getColor(), 252);
		}
	}
	EXPECT_NE(user.read("orvane.log").find("no alien deployment STR_OLD_RULES_MISSION"), std::string::npos);
}

TEST_F(BattleEndTest, ANextStageThatCannotBeBuiltLeavesTheMenuWithItsErrorAndTheSaveAsItWas)
{
	TempDir copy;
	copySample(copy);
	for (const auto &entry : std::filesystem::directory_iterator(copy.path() + "MAPS"))
		if (entry.path().filename().string().rfind("MBASE", 0) == 0)
			std::filesystem::remove(entry.path());
	ASSERT_NO_FATAL_FAILURE(showBattle(copy.path(), "STR_MARS_CYDONIA_LANDING", 3));
	const std::string saved = user.read("Battle.sav");
	openPopUps();
	screen->finishBattle(false, 3);
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_NE(dynamic_cast<MainMenuState *>(game->getStates()[0]), nullptr);
	auto *error = dynamic_cast<ErrorMessageState *>(game->getStates()[1]);
	ASSERT_NE(error, nullptr);
	EXPECT_NE(error->getMessage()->getText().find(L"MBASE"), std::wstring::npos);
	EXPECT_EQ(game->getCampaign(), nullptr);
	EXPECT_NE(user.read("orvane.log").find("[ERROR]"), std::string::npos);
	EXPECT_EQ(user.read("Battle.sav"), saved);
	// A later tick of the screen, still alive until the next pass, does nothing.
	screen->tick();
}

TEST_F(BattleEndTest, AnEndAskedForInTheControllersStepWaitsUntilTheStepIsBack)
{
	ASSERT_NO_FATAL_FAILURE(showBattle(sampleFolder(), "STR_TERROR_MISSION", 3));
	bool onTop = false;
	screen->getBattleGame()->queueFront(new EndingStep(screen->getBattleGame(), screen, &onTop));
	for (int i = 0; i < 20 && game->isTopState(screen); ++i)
	{
		now() += 200;
		screen->tick();
	}
	EXPECT_TRUE(onTop);
	EXPECT_NE(topAs<Debriefing>(), nullptr);
}
