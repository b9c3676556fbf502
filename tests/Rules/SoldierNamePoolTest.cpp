/*
 * Small name pool files are written to a test data folder, loaded through SoldierNamePool or a
 * whole Ruleset, and judged by their lists, their draws or the exception they raise. The draw
 * tests work by replay: a seed is set, the expected draws are made by hand, the same seed is set
 * again and the pool must give the same result. That ties them to the order and number of random
 * draws, not only to the names. The last test leaves the written files and loads the shipped pools
 * by pointing the global options at the source data folder.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "RulesetFixture.h"
#include "Engine/Exception.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Rules/Ruleset.h"
#include "Rules/SoldierNamePool.h"

using namespace Orvane;

namespace
{

struct SeedGuard
{
	// Taken when the fixture is built, before a test body sets its own seeds, so the destructor
	// puts back the state from before the test.
	uint64_t saved = RNG::getSeed();
	~SeedGuard() { RNG::setSeed(saved); }
};

struct NamePools : RulesetFiles
{
	SeedGuard guard;

	void pool(const std::string &stem, const std::string &yaml)
	{
		data.write("SoldierName/" + stem + ".nam", yaml);
	}
	SoldierNamePool loaded(const std::string &stem, const std::string &yaml)
	{
		pool(stem, yaml);
		SoldierNamePool names;
		names.load(stem);
		return names;
	}
};

const char *const BOTH = "maleFirst: [M1, M2, M3]\nfemaleFirst: [F1, F2]\n";

}

TEST_F(NamePools, ReadsTheListsAsWideTextAndAppendsOnASecondLoad)
{
	// Non-ASCII names show that the bytes are decoded to characters. The weights add up to 1 + 2 +
	// 3 + 4 = 10.
	SoldierNamePool names = loaded("a", "maleFirst: [Łukasz, Jan]\nfemaleFirst: [Åsa]\nmaleLast: [Wiśniewski]\n"
		"femaleLast: [Wiśniewska]\nlookWeights: [1, 2, 3, 4]\n");
	EXPECT_EQ(names.getMaleFirst(), (std::vector<std::wstring>{L"\u0141ukasz", L"Jan"}));
	EXPECT_EQ(names.getFemaleFirst(), (std::vector<std::wstring>{L"\u00c5sa"}));
	EXPECT_EQ(names.getMaleLast(), (std::vector<std::wstring>{L"Wi\u015bniewski"}));
	EXPECT_EQ(names.getFemaleLast(), (std::vector<std::wstring>{L"Wi\u015bniewska"}));
	EXPECT_EQ(names.getTotalWeight(), 10);

	// A second load adds to the name lists, 2 + 1 = 3 male first names, and leaves alone a list
	// the new file lacks. The weights are replaced instead, and stay a single 3 until a look is
	// picked.
	pool("b", "maleFirst: [Piotr]\nfemaleFirst: [Ewa]\nlookWeights: [3]\n");
	names.load("b");
	EXPECT_EQ(names.getMaleFirst().size(), 3u);
	EXPECT_EQ(names.getFemaleLast().size(), 1u);
	EXPECT_EQ(names.getLookWeights(), std::vector<int>{3});
	EXPECT_EQ(names.getTotalWeight(), 3);
}

TEST_F(NamePools, NamesFollowTheDrawOrderGenderFirstLast)
{
	SoldierNamePool names = loaded("a", "maleFirst: [M0, M1, M2]\nfemaleFirst: [F0, F1]\n"
		"maleLast: [ML0, ML1, ML2, ML3]\nfemaleLast: [FL0]\n");
	bool sawMale = false, sawFemale = false;
	for (uint64_t seed = 1; seed <= 40; ++seed)
	{
		RNG::setSeed(seed);
		// The replay must make the same calls with the same ranges as genName. Rolls 6 to 10 are
		// female, and both ends of a range are included, so two names need 0 to 1.
		const bool female = RNG::generate(1, 10) > 5;
		const int first = RNG::generate(0, female ? 1 : 2);
		const int last = RNG::generate(0, female ? 0 : 3);
		const std::wstring expected = female
			? L"F" + std::to_wstring(first) + L" FL" + std::to_wstring(last)
			: L"M" + std::to_wstring(first) + L" ML" + std::to_wstring(last);
		// Comparing this state with the one genName leaves catches a missing or extra draw even
		// when the name happens to match.
		const uint64_t after = RNG::getSeed();

		RNG::setSeed(seed);
		int gender = -1;
		EXPECT_EQ(names.genName(&gender), expected) << seed;
		EXPECT_EQ(gender, female ? 1 : 0);
		EXPECT_EQ(RNG::getSeed(), after) << "three draws, no more";
		(female ? sawFemale : sawMale) = true;
	}
	// Guards the loop itself: without both genders among the 40 seeds, one branch would pass
	// untested.
	EXPECT_TRUE(sawMale && sawFemale);
}

TEST_F(NamePools, MissingLastNames)
{
	// Without femaleLast the women take the men's last names.
	SoldierNamePool shared = loaded("a", "maleFirst: [M]\nfemaleFirst: [F]\nmaleLast: [Kowal]\n");
	EXPECT_EQ(shared.getFemaleLast(), std::vector<std::wstring>{L"Kowal"});
	// Without any last name the first name stands alone, with no trailing space, and
	// no last-name draw is made.
	SoldierNamePool alone = loaded("b", BOTH);
	for (uint64_t seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(seed);
		int gender = -1;
		const std::wstring name = alone.genName(&gender);
		const uint64_t after = RNG::getSeed();
		// Each first name in BOTH has two characters, so a trailing space would make three.
		EXPECT_EQ(name.size(), 2u) << seed;
		EXPECT_EQ(name[0], gender == 1 ? L'F' : L'M');
		RNG::setSeed(seed);
		// Two steps stand for the gender draw and the first-name draw.
		RNG::next();
		RNG::next();
		EXPECT_EQ(RNG::getSeed(), after);
	}
}

TEST_F(NamePools, LookWeightsAreBroughtToFourAndWalkedInOrder)
{
	struct Case
	{
		const char *weights;
		std::vector<int> four;
		// The sum after the list is brought to four: missing weights become 2 and those past the
		// fourth are dropped, so [10] gives 10 + 2 + 2 + 2 = 16.
		int total;
	};
	const Case cases[] = {
		{"", {2, 2, 2, 2}, 8},
		{"lookWeights: [10]\n", {10, 2, 2, 2}, 16},
		{"lookWeights: [1, 1, 1, 1, 5]\n", {1, 1, 1, 1}, 4},
		{"lookWeights: [0, 0, 3, 0]\n", {0, 0, 3, 0}, 3},
		// Negative weights push the roll on to the later looks.
		{"lookWeights: [-5, -5, -5, 20]\n", {-5, -5, -5, 20}, 5},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.weights);
		SoldierNamePool names = loaded("a", std::string(BOTH) + c.weights);
		std::vector<int> seen(4, 0);
		for (uint64_t seed = 1; seed <= 200; ++seed)
		{
			RNG::setSeed(seed);
			int roll = RNG::generate(0, c.total);
			int expected = 0;
			// With 0, 0, 3, 0 a roll of 2 passes two zeros and stops at look 2, while a roll of 0
			// stops at look 0. The roll is at most the total, so what is left at the fourth weight
			// never exceeds it and the index stays below 4.
			while (roll > c.four[expected])
				roll -= c.four[expected++];
			RNG::setSeed(seed);
			const int look = names.pickLook();
			ASSERT_EQ(look, expected) << seed;
			++seen[look];
			// Checked after each pick, since filling the list up must happen once and not grow it
			// again.
			EXPECT_EQ(names.getLookWeights(), c.four);
			EXPECT_EQ(names.getTotalWeight(), c.total);
		}
		for (int look = 0; look < 4; ++look)
		{
			// Only positive weights must turn up. A weight of 0 is not asserted to be absent,
			// because a roll of 0 can still land on the first look.
			if (c.four[look] > 0)
			{
				EXPECT_GT(seen[look], 0) << look;
			}
		}
	}
}

TEST_F(NamePools, UnusablePoolsAreRefusedNamingTheFile)
{
	// The weights are judged as they will be drawn: [-6] becomes -6 + 2 + 2 + 2 = 0, and the 9 in
	// the fifth place does not rescue a sum of 0. A lone 2147483647 is refused as well, because
	// the filling twos would overflow an int.
	const char *const cases[] = {
		"",
		"[a, b]\n",
		"maleFirst: [M]\n",
		"femaleFirst: [F]\n",
		"maleFirst: []\nfemaleFirst: [F]\n",
		"maleFirst: M\nfemaleFirst: [F]\n",
		"maleFirst: [[M]]\nfemaleFirst: [F]\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nmaleLast: {a: b}\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: [0, 0, 0, 0]\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: [-6]\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: [1, -1, 0, 0, 9]\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: [a]\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: 4\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: [2147483647, 2147483647]\n",
		"maleFirst: [M]\nfemaleFirst: [F]\nlookWeights: [2147483647]\n",
		"maleFirst: [M\n",
	};
	for (const char *yaml : cases)
	{
		pool("bad", yaml);
		SoldierNamePool names;
		try
		{
			names.load("bad");
			ADD_FAILURE() << "accepted: " << yaml;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("bad.nam"), std::string::npos) << e.what();
		}
	}
	SoldierNamePool missing;
	EXPECT_THROW(missing.load("absent"), Exception);
	// Weights that only look odd still leave something to draw.
	EXPECT_NO_THROW(loaded("ok", std::string(BOTH) + "lookWeights: [0]\n"));
	// A short list counts with its filling, so [0] above weighs 0 + 2 + 2 + 2 = 6.
	EXPECT_NO_THROW(loaded("ok", std::string(BOTH) + "lookWeights: []\n"));
}

TEST_F(NamePools, TheRulesetLoadsEveryPoolAndFailsOnABadOne)
{
	pool("a", BOTH);
	pool("b", "maleFirst: [X]\nfemaleFirst: [Y]\n");
	{
		// Constructing the rules is enough to read the pools; no rule file is loaded here.
		Ruleset rules;
		ASSERT_EQ(rules.getPools().size(), 2u);
	}
	pool("c", "maleFirst: [X]\n");
	try
	{
		Ruleset rules;
		ADD_FAILURE() << "a pool without women was accepted";
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("c.nam"), std::string::npos) << e.what();
	}
}

TEST(ProjectNamePools, EveryShippedPoolLoads)
{
	const std::string oldData = Options::dataFolder;
	const std::vector<std::string> oldSearch = Options::searchFolders;
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	// With no search folders left, the pools come from the source data folder alone.
	Options::searchFolders.clear();
	const std::vector<std::string> files = PlatformFiles::listFolder(std::string(ORVANE_SOURCE_DATA_DIR) + "SoldierName/", "nam");
	EXPECT_GE(files.size(), 3u);
	for (const std::string &file : files)
	{
		SCOPED_TRACE(file);
		SoldierNamePool names;
		// The pool is loaded by its stem, so the extension from the listing has to go.
		EXPECT_NO_THROW(names.load(PlatformFiles::stripExtension(file)));
		EXPECT_GE(names.getMaleFirst().size(), 10u);
		EXPECT_GE(names.getFemaleFirst().size(), 10u);
		EXPECT_FALSE(names.getMaleLast().empty());
	}
	// The checks above are EXPECTs, which do not leave the test, so these global options are put
	// back even after a failure.
	Options::dataFolder = oldData;
	Options::searchFolders = oldSearch;
}
