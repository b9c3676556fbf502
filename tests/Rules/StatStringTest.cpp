/*
 * Stat strings are built from inline YAML or rule files, then run over chosen unit stats to see
 * which nickname comes out. Rules are tried in list order: a matching one-character piece is added
 * and the scan goes on, a longer piece is added and ends it. The stats sit on or just past the
 * bounds, so each expected text shows which rules matched.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "RulesetFixture.h"
#include "Rules/Ruleset.h"
#include "Rules/StatString.h"
#include "Rules/UnitStats.h"

using namespace Orvane;

namespace
{

/// Stat strings read from one YAML list, kept alive for the test.
struct Rules
{
	// Owns the rules on the heap, so the plain pointers in the list stay valid while this vector
	// grows.
	std::vector<std::unique_ptr<StatString>> owned;
	std::vector<StatString *> list;

	explicit Rules(const std::string &yaml)
	{
		for (const YAML::Node &entry : YAML::Load(yaml))
		{
			owned.push_back(std::make_unique<StatString>());
			owned.back()->load(entry);
			list.push_back(owned.back().get());
		}
	}
};

UnitStats stats(int bravery, int tu, int health)
{
	UnitStats s;
	s.bravery = bravery;
	s.tu = tu;
	s.health = health;
	return s;
}

}

TEST(StatString, ConditionsAreMadeInStatOrderWithDefaultBounds)
{
	StatString rule;
	// Conditions follow the stat order, not the order written here. A missing or unreadable bound
	// falls back to 0 or 255, so [five, 90] gives 0 to 90 and [40] gives 40 to 255. A value that
	// is no list gives the full range, while melee and colour make no condition.
	rule.load(YAML::Load("{string: x, tu: [40], melee: [1, 2], health: [], bravery: [five, 90],"
		" psiStrength: [10, 20], firing: [30, lots], strength: 7, colour: [1, 2]}"));
	EXPECT_EQ(rule.getString(), "x");
	struct Expected
	{
		const char *name;
		int min, max;
	};
	const Expected expected[] = {
		{"psiStrength", 10, 20},
		{"bravery", 0, 90},
		{"strength", 0, 255},
		{"firing", 30, 255},
		{"tu", 40, 255},
		{"health", 0, 255},
	};
	const auto conditions = rule.getConditions();
	ASSERT_EQ(conditions.size(), 6u);
	for (size_t i = 0; i < 6; ++i)
	{
		EXPECT_EQ(conditions[i]->getConditionName(), expected[i].name) << i;
		EXPECT_EQ(conditions[i]->getMinVal(), expected[i].min) << i;
		EXPECT_EQ(conditions[i]->getMaxVal(), expected[i].max) << i;
	}
	rule.load(YAML::Load("{tu: [1, 2]}"));
	EXPECT_EQ(rule.getString(), "x") << "an absent string keeps its value";
}

TEST(StatString, LettersAccumulateUntilALongerPieceEndsTheNickname)
{
	const char *const letters = "- {string: b, bravery: [0, 10]}\n- {string: t, tu: [0, 50]}\n";
	const char *const word = "- {string: Sniper, health: [0, 255]}\n";
	Rules lettersFirst(std::string(letters) + word);
	// Bravery 10 and tu 50 equal the upper bounds, which count as inside.
	EXPECT_EQ(StatString::calcStatString(lettersFirst.list, stats(10, 50, 40), false), L"btSniper");
	EXPECT_EQ(StatString::calcStatString(lettersFirst.list, stats(20, 50, 40), false), L"tSniper");
	// Health 300 lies above 255, so even the widest range written here can fail.
	EXPECT_EQ(StatString::calcStatString(lettersFirst.list, stats(10, 51, 300), false), L"b");
	Rules wordFirst(std::string(word) + letters);
	EXPECT_EQ(StatString::calcStatString(wordFirst.list, stats(10, 50, 40), false), L"Sniper");
	// Every condition of a rule must hold.
	Rules both("- {string: x, bravery: [0, 10], tu: [60, 70]}\n- {string: y}\n");
	EXPECT_EQ(StatString::calcStatString(both.list, stats(10, 50, 0), false), L"");
	// The second rule has no conditions and adds nothing, otherwise this would be "xy".
	EXPECT_EQ(StatString::calcStatString(both.list, stats(10, 60, 0), false), L"x");
}

TEST(StatString, PsiStrengthCountsOnlyWhenItIsKnown)
{
	Rules rules("- {string: p, psiStrength: [50, 100]}\n- {string: s, psiSkill: [0, 0]}\n");
	UnitStats s;
	s.psiStrength = 70;
	EXPECT_EQ(StatString::calcStatString(rules.list, s, false), L"s");
	EXPECT_EQ(StatString::calcStatString(rules.list, s, true), L"ps");
	s.psiSkill = 1;
	// A psiSkill above 0 makes the strength count even with the flag false; the second rule drops
	// out because it wants exactly 0.
	EXPECT_EQ(StatString::calcStatString(rules.list, s, false), L"p");
}

TEST(StatString, TextIsWidenedBytePerByte)
{
	// "é" is two bytes in UTF-8: two characters, so the scan ends after it.
	Rules rules("- {string: \"\xC3\xA9\", tu: [0, 255]}\n- {string: z, tu: [0, 255]}\n");
	const std::wstring nickname = StatString::calcStatString(rules.list, UnitStats(), false);
	EXPECT_EQ(nickname, (std::wstring{wchar_t(0xC3), wchar_t(0xA9)}));
}

TEST_F(RulesetFiles, StatStringsFromRuleFilesAppendInFileOrder)
{
	rules("Base.rul", "statStrings:\n  - {string: a, tu: [0, 60]}\n  - {string: b, health: [50]}\n");
	rules("Mod.rul", "statStrings:\n  - {string: Rookie, bravery: [0, 10]}\n  - {string: c, tu: [0, 255]}\n");
	Ruleset r;
	// The returned list holds the failures, so empty means both files loaded.
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	// Both letters match at their bounds, then "Rookie" ends the scan before the last rule, which
	// would match too. In the next check tu 61, health 49 and bravery 20 each miss by a little or
	// more, leaving only "c".
	EXPECT_EQ(StatString::calcStatString(r.getStatStrings(), stats(10, 60, 50), false), L"abRookie");
	EXPECT_EQ(StatString::calcStatString(r.getStatStrings(), stats(20, 61, 49), false), L"c");
}
