/*
 * Runs the briefing screen on a loaded battle and compares what it shows with a table of missions,
 * then follows the way out of it when the hostile side is already dead. The fixture adds a craft
 * with a destination to the first base, because the screen takes its lines from the craft or base
 * it is given and the rest from the battle's mission type. The table test builds screens without
 * pushing them. The other pushes one and drives it by key and click, so the game's stack of states
 * shows where each step leads.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/MapGen/BriefingState.h"
#include "Battlescape/Screens/AliensCrashState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/SavedBattleFixture.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Engine/Language.h"
#include "Engine/Palette.h"
#include "FrontEnd/MainMenuState.h"
#include "Widgets/Text.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The saved battle with the campaign's base and a craft of it bound for a terror site.
struct BriefingStateTest : SavedBattleTest
{
	// Both pointers lead into the loaded campaign, so they hold only as long as it does.
	Base *base = nullptr;
	Craft *craft = nullptr;

	void SetUp() override
	{
		SavedBattleTest::SetUp();
		// A fatal failure inside load() returns from load() alone; the wrapper stops SetUp before
		// the campaign is used.
		ASSERT_NO_FATAL_FAILURE(load(sampleFolder()));
		Campaign *campaign = game->getCampaign();
		ASSERT_FALSE(campaign->getBases()->empty());
		base = campaign->getBases()->front();
		craft = new Craft(game->getRuleset()->getCraft("STR_KESTREL"), base, 7);
		base->getCrafts()->push_back(craft);
		auto site = std::make_unique<TerrorSite>();
		site->setId(3);
		// The destination has to be set before release(), after which site.get() is null.
		craft->setDestination(site.get());
		campaign->getTerrorSites()->push_back(site.release());
		// The two sizes differ so that a test can tell which one was applied: 320 by 200 for the
		// world map, 400 by 250 for the battle.
		Options::baseXGeoscape = 320;
		Options::baseYGeoscape = 200;
		Options::baseXBattlescape = 400;
		Options::baseYBattlescape = 250;
	}
	std::wstring text(const std::string &key) const { return game->getLanguage()->lookup(key).text(); }
	// Compares the last 16 of the 256 colours shown with one block of 16 in BACKPALS.DAT: block 6,
	// for example, starts at colour 96. Only red, green and blue count.
	bool hasBlock(State &state, int block) const
	{
		const SDL_Color *shown = state.getPalette() + 224;
		const SDL_Color *wanted = game->getResourcePack()->getPalette("BACKPALS.DAT")->getColors(16 * block);
		for (int i = 0; i < 16; ++i)
			if (shown[i].r != wanted[i].r || shown[i].g != wanted[i].g || shown[i].b != wanted[i].b)
				return false;
		return true;
	}
};

}

TEST_F(BriefingStateTest, ThePictureColoursMusicAndLinesFollowTheMission)
{
	Options::audioMuted = false;
	const std::wstring craftLine = game->getLanguage()->lookup("STR_CRAFT_").withArg(craft->getName(game->getLanguage())).text();
	const std::wstring baseLine = game->getLanguage()->lookup("STR_BASE_UC_").withArg(base->getName(game->getLanguage())).text();
	const std::wstring site = craft->getDestination()->getName(game->getLanguage());
	// What the screen is given comes first, then what it must show. Text and visibility are
	// separate columns because a hidden target line still holds its text, as in the two rows with
	// the craft at 40.
	const struct
	{
		const char *mission;
		bool withCraft, withBase;
		const char *picture;
		int block;
		const char *music;
		bool targetShown;
		std::wstring target, craftOrBase;
		bool craftShown;
		int craftY, briefingY;
	} cases[] = {
		{"STR_TERROR_MISSION", true, false, "BACK16.SCR", 2, "GMENBASE", true, site, craftLine, true, 56, 72},
		// A base defence names no target and clears the base's call for retaliation.
		{"STR_BASE_DEFENSE", false, true, "BACK16.SCR", 2, "GMENBASE", true, L"", baseLine, true, 56, 72},
		// The craft line takes the target's place, the text 16 higher.
		{"STR_ALIEN_BASE_ASSAULT", true, false, "BACK01.SCR", 0, "GMDEFEND", false, site, craftLine, true, 40, 56},
		{"STR_MARS_CYDONIA_LANDING", true, false, "BACK16.SCR", 6, "GMNEWMAR", false, site, craftLine, true, 40, 56},
		// The next stage: neither craft nor base.
		{"STR_MARS_THE_FINAL_ASSAULT", false, false, "BACK01.SCR", 6, "GMNEWMAR", true, L"", L"", false, 56, 72},
		{"STR_UFO_CRASH_RECOVERY", true, false, "BACK16.SCR", 0, "GMDEFEND", true, site, craftLine, true, 56, 72},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.mission);
		battle->setMissionType(c.mission);
		// Set anew on each pass: the base defence row clears it, and the rows after that one
		// expect it still set.
		base->setRetaliationTarget(true);
		// The screen is never pushed, so the pointer here owns it and destroys it at the end of
		// the pass.
		auto briefing = std::make_unique<BriefingState>(c.withCraft ? craft : nullptr, c.withBase ? base : nullptr);
		EXPECT_EQ(briefing->getWindow()->getBackground(), game->getResourcePack()->getSurface(c.picture));
		EXPECT_TRUE(hasBlock(*briefing, c.block));
		EXPECT_EQ(game->getResourcePack()->getCurrentMusic(), c.music);
		EXPECT_EQ(briefing->getTitle()->getText(), text(c.mission));
		EXPECT_EQ(briefing->getBriefing()->getText(), text(std::string(c.mission) + "_BRIEFING"));
		EXPECT_EQ(briefing->getTarget()->getVisible(), c.targetShown);
		EXPECT_EQ(briefing->getTarget()->getText(), c.target);
		EXPECT_EQ(briefing->getCraftOrBase()->getVisible(), c.craftShown);
		EXPECT_EQ(briefing->getCraftOrBase()->getText(), c.craftOrBase);
		EXPECT_EQ(briefing->getCraftOrBase()->getY(), c.craftY);
		EXPECT_EQ(briefing->getBriefing()->getY(), c.briefingY);
		EXPECT_EQ(base->getRetaliationTarget(), std::string(c.mission) != "STR_BASE_DEFENSE");
	}
	// Every mission of the rules has its title and its text.
	std::vector<std::string> missions = game->getRuleset()->getDeploymentsList();
	missions.insert(missions.end(), {"STR_UFO_CRASH_RECOVERY", "STR_UFO_GROUND_ASSAULT"});
	for (const std::string &type : missions)
	{
		SCOPED_TRACE(type);
		// A text equal to its own key counts as missing.
		EXPECT_NE(text(type), Language::utf8ToWide(type));
		EXPECT_NE(text(type + "_BRIEFING"), Language::utf8ToWide(type + "_BRIEFING"));
	}
}

TEST_F(BriefingStateTest, ACrewAllDeadInTheCrashGetsTheNoticeAtTheWorldMapSize)
{
	for (CombatUnit *unit : battle->getUnits())
		if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
		{
			unit->setHealth(0);
			unit->setStatus(CombatUnit::STATUS_DEAD);
		}
	auto *briefing = new BriefingState(craft, nullptr);
	game->pushState(briefing);
	key(*briefing, Options::keyOk);
	ASSERT_EQ(game->getStates().size(), 1u);
	auto *notice = topAs<AliensCrashState>();
	ASSERT_NE(notice, nullptr);
	EXPECT_EQ(notice->getMessage()->getText(), text("STR_ALL_ALIENS_KILLED_IN_CRASH"));
	// The world map's size from SetUp, not the battle's 400 by 250.
	EXPECT_EQ(Options::baseXResolution, 320);
	EXPECT_EQ(Options::baseYResolution, 200);
	EXPECT_EQ(battle->getBattleScreen(), nullptr);

	// Its OK opens the debriefing at once.
	static int debriefings = 0;
	// The counter is static, so the lambda can raise it without a capture.
	BattlescapeState::makeDebriefing = []() -> State * { ++debriefings; return new BlankState(); };
	key(*notice, Options::keyCancel);
	// Cleared again so that the second notice below finds no debriefing to open.
	BattlescapeState::makeDebriefing = nullptr;
	EXPECT_EQ(debriefings, 1);
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<BlankState>(), nullptr);

	// Without a debriefing a quick battle ends on the main menu, its battle gone.
	game->getCampaign()->setMonthsPassed(-1);
	// The old notice is no longer on the stack, so the pointer is given the new one before the
	// click.
	game->setState(notice = new AliensCrashState());
	click(*notice, 110, 160);
	EXPECT_NE(topAs<MainMenuState>(), nullptr);
	EXPECT_EQ(game->getCampaign(), nullptr);
}
