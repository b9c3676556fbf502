/*
 * Runs a Game through building its rule set, choosing a language and opening the mixer, and checks
 * the outcome when input is missing, broken or out of range. Input goes in through global Options
 * fields, environment variables and small files; results come back in the same fields, in
 * Game::failedRulesets and in looked-up texts. This state outlives a single test, so the fixture
 * saves or resets it around each one.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include <SDL_mixer.h>

using namespace Orvane;

namespace
{

using Names = std::vector<std::string>;

/// A game whose data folder is a temporary one holding the files each test writes.
struct GameServices : ::testing::Test
{
	TempDir data;
	TempDir user;
	std::unique_ptr<Game> game;
	std::string oldLog;
	std::vector<std::string> oldSearch;
	std::vector<std::pair<std::string, std::string>> oldEnv;

	void SetUp() override
	{
		// logFilePath() returns a reference, so assigning to it redirects the log; the old path is
		// kept for TearDown.
		oldLog = Logger::logFilePath();
		Logger::logFilePath() = user.path() + "orvane.log";
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = user.path();
		Options::userFolder = user.path();
		Options::dataFolder = data.path();
		oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		// The locale of the machine running the tests could otherwise decide the language. An
		// empty saved value makes TearDown unset the variable.
		for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
		{
			const char *value = std::getenv(name);
			oldEnv.emplace_back(name, value != nullptr ? value : "");
			unsetenv(name);
		}
		data.write("SoldierName/none.txt", "");
		game = std::make_unique<Game>("test");
		State::game = game.get();
		Game::failedRulesets.clear();
	}
	void TearDown() override
	{
		game.reset();
		State::game = nullptr;
		Game::failedRulesets.clear();
		for (const auto &env : oldEnv)
		{
			if (env.second.empty())
				unsetenv(env.first.c_str());
			else
				setenv(env.first.c_str(), env.second.c_str(), 1);
		}
		Options::resetDefault();
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
	}

	/// A language file whose STR_WHO names the file it came from.
	void language(const std::string &id)
	{
		// STR_BASE has the same text in each language, which lets a test see that the language's
		// own strings survive when mod strings are added.
		data.write("Language/" + id + ".yml", id + ":\n  STR_WHO: " + id + "\n  STR_BASE: base\n");
	}
	std::wstring text(const std::string &key) const
	{
		return game->getLanguage()->lookup(key).text();
	}
};

}

TEST_F(GameServices, FailingRulesetsAreDroppedAndListedWhileTheOthersLoad)
{
	data.write("Ruleset/Base.rul", "items:\n  - type: BASE_ITEM\n");
	data.write("Ruleset/Bad.rul", "items: [unclosed\n");
	data.write("Ruleset/Mod.rul", "items:\n  - type: MOD_ITEM\n");
	// Outside "Ruleset/": must fail rather than be read.
	data.write("x.rul", "items:\n  - type: OUTSIDE\n");
	// The bad names fail in different ways: broken YAML, no such file, a path leading out of the
	// folder. Mod comes last to show that loading goes on after them.
	Options::rulesets = {"Base", "Bad", "Missing", "../x", "Mod"};

	game->buildRuleset();

	EXPECT_EQ(Options::rulesets, (Names{"Base", "Mod"}));
	// Each failure adds two entries, the name and then the message: 3 failures * 2 = 6, with names
	// at 0, 2 and 4.
	ASSERT_EQ(Game::failedRulesets.size(), 6u);
	EXPECT_EQ(Game::failedRulesets[0], "Bad");
	EXPECT_NE(Game::failedRulesets[1].find("Bad.rul"), std::string::npos) << Game::failedRulesets[1];
	EXPECT_EQ(Game::failedRulesets[2], "Missing");
	EXPECT_FALSE(Game::failedRulesets[3].empty());
	EXPECT_EQ(Game::failedRulesets[4], "../x");
	Ruleset *rules = game->getRuleset();
	ASSERT_NE(rules, nullptr);
	EXPECT_NE(rules->getItem("BASE_ITEM"), nullptr);
	EXPECT_NE(rules->getItem("MOD_ITEM"), nullptr);
	EXPECT_EQ(rules->getItem("OUTSIDE"), nullptr);

	// A second build starts a fresh list and a fresh rule set.
	game->buildRuleset();
	// The first build cut the option down to Base and Mod, so nothing is left to fail; two items,
	// not four, show the old rules are gone.
	EXPECT_TRUE(Game::failedRulesets.empty());
	EXPECT_EQ(game->getRuleset()->getItemsList(), (Names{"BASE_ITEM", "MOD_ITEM"}));
}

TEST_F(GameServices, NoRulesetLeftFails)
{
	Options::rulesets = {"Missing", "../Missing"};
	try
	{
		game->buildRuleset();
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.what(), "Failed to load ruleset");
	}
	// The list is emptied even though the call throws, and both names are reported: 2 * 2 = 4
	// entries.
	EXPECT_TRUE(Options::rulesets.empty());
	EXPECT_EQ(Game::failedRulesets.size(), 4u);
}

TEST_F(GameServices, EmptyListLoadsTheBaseRuleset)
{
	data.write("Ruleset/Keru1Ruleset.rul", "items:\n  - type: I\n");
	Options::rulesets.clear();
	game->buildRuleset();
	EXPECT_EQ(Options::rulesets, (Names{"Keru1Ruleset"}));
	EXPECT_NE(game->getRuleset()->getItem("I"), nullptr);
}

TEST_F(GameServices, ChooseLanguageFallsBack)
{
	struct Case
	{
		const char *what;
		Names installed;
		std::string option;
		std::string locale;
		std::string loaded;
	};
	// A set option wins over the locale even when it is not installed: "xx-XX" with de_DE gives
	// en-US, not de-DE. With an empty option, pt_BR.UTF-8 loses its encoding and becomes pt-BR,
	// and pt_PT falls back to plain pt.
	const std::vector<Case> cases = {
		{"option", {"en-US", "de-DE"}, "de-DE", "fr_FR.UTF-8", "de-DE"},
		{"option not installed", {"en-US", "de-DE"}, "xx-XX", "de_DE", "en-US"},
		{"hostile option", {"en-US"}, "../x", "", "en-US"},
		{"system locale", {"en-US", "pt-BR"}, "", "pt_BR.UTF-8", "pt-BR"},
		{"language of the locale", {"en-US", "pt"}, "", "pt_PT", "pt"},
		{"no locale", {"en-US", "de-DE"}, "", "C", "en-US"},
		{"unknown locale", {"en-US", "de-DE"}, "", "fi_FI", "en-US"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		TempDir folder;
		Options::dataFolder = folder.path();
		folder.write("SoldierName/none.txt", "");
		for (const std::string &id : c.installed)
			folder.write("Language/" + id + ".yml", id + ":\n  STR_WHO: " + id + "\n");
		// What "../x" would reach if it became a path.
		folder.write("x.yml", "x:\n  STR_WHO: hostile\n");
		Options::language = c.option;
		// LC_ALL and LC_MESSAGES take precedence over LANG by convention; SetUp has unset them, so
		// LANG alone counts.
		setenv("LANG", c.locale.c_str(), 1);

		game->chooseLanguage();

		EXPECT_EQ(text("STR_WHO"), Language::utf8ToWide(c.loaded));
		EXPECT_EQ(Options::language, c.loaded);
	}
}

TEST_F(GameServices, ChooseLanguageWithoutEnglishThrows)
{
	language("de-DE");
	Options::language = "fr-FR";
	EXPECT_THROW(game->chooseLanguage(), Exception);
	EXPECT_EQ(Options::language, "fr-FR");
}

TEST_F(GameServices, FailedSwitchKeepsLanguageAndOption)
{
	language("en-US");
	data.write("Language/de-DE.yml", "de-DE: [broken\n");
	game->switchLanguage("en-US");
	try
	{
		game->switchLanguage("de-DE");
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("de-DE.yml"), std::string::npos) << e.what();
	}
	// Joined to the Language folder, this id would reach the existing en-US.yml, so a missing file
	// cannot be the cause of the throw.
	EXPECT_THROW(game->switchLanguage("../Language/en-US"), Exception);
	EXPECT_EQ(Options::language, "en-US");
	EXPECT_EQ(text("STR_WHO"), L"en-US");
}

TEST_F(GameServices, ModStringsOfTheLanguageElseEnglishElseTheFirst)
{
	for (const char *id : {"en-US", "en-GB", "de-DE", "pt-BR"})
		language(id);
	const auto extra = [](const std::string &id) {
		return "  - type: " + id + "\n    strings:\n      STR_MOD: mod " + id + "\n";
	};
	data.write("Ruleset/Base.rul", "extraStrings:\n" + extra("fr-FR") + extra("en-GB") + extra("de-DE"));
	Options::rulesets = {"Base"};
	game->buildRuleset();

	game->switchLanguage("de-DE");
	EXPECT_EQ(text("STR_MOD"), L"mod de-DE");
	EXPECT_EQ(text("STR_BASE"), L"base");
	game->switchLanguage("pt-BR");
	// There is no pt-BR block, so the English one is taken although fr-FR comes before it in the
	// file.
	EXPECT_EQ(text("STR_MOD"), L"mod en-GB");

	data.write("Ruleset/Base.rul", "extraStrings:\n" + extra("it-IT") + extra("fr-FR"));
	game->buildRuleset();
	game->switchLanguage("pt-BR");
	// With neither pt-BR nor English, fr-FR wins over it-IT, which stands first in the file: the
	// first by name, not by position.
	EXPECT_EQ(text("STR_MOD"), L"mod fr-FR");
}

TEST_F(GameServices, MixerOpensOnlyAtARateItCanUse)
{
	for (int rate : {1, -22050, 2147483647})
	{
		// Mix_QuerySpec returns how often the device was opened, so it is closed before each round
		// for the count to be 1.
		Mix_CloseAudio();
		Options::audioSampleRate = rate;
		game->openAudio();
		EXPECT_EQ(Options::audioSampleRate, 22050);
		int frequency = 0, channels = 0;
		Uint16 format = 0;
		if (!Options::audioMuted)
		{
			ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
			EXPECT_EQ(frequency, 22050);
		}
	}
	EXPECT_NE(user.read("orvane.log").find("[WARN]\tAudio sample rate -22050 is not supported, using 22050 instead."),
		std::string::npos);
}
