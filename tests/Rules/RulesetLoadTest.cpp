/*
 * Exercises Ruleset as a whole: rule files written into the fixture's data folder go through
 * loadRulesets, and the getters show what came out. Three things run through the tests: the
 * counters that hand out list orders, the mod offset that grows by 1000 for each file loaded, and
 * the returned pairs of failed rule set and message. A rule set is one unit: if one of its files
 * fails, its changes are undone and loading goes on with the next name. A Ruleset can be
 * constructed only once the fixture has set up the data folder, because the constructor needs the
 * name pool in it.
 */
#include "RulesetFixture.h"
#include "Almanor/ArticleDefinition.h"
#include "Engine/Exception.h"
#include "Resources/ExtraSprites.h"
#include "Resources/ExtraStrings.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Rules/StatString.h"
#include "Rules/RuleTerrain.h"
#include "Engine/Logger.h"
#include "Engine/PlatformFiles.h"
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orvane;

namespace
{
using Names = std::vector<std::string>;
using Failures = std::vector<std::pair<std::string, std::string>>;
}

TEST_F(RulesetFiles, KindsAreReadInFixedOrderWhateverTheFileOrder)
{
	// Both keys are broken: the error shows which one was read first.
	rules("Base.rul", "items: 5\ncountries: 7\n");
	Ruleset r;
	// 'items' stands first in the file, yet the message names 'countries', because the order of
	// kinds is fixed in the code. An error in one kind ends the reading of the file, so there is
	// one message and not two.
	Failures failed = r.loadRulesets({"Base"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_NE(failed[0].second.find("'countries'"), std::string::npos) << failed[0].second;

	rules("Good.rul", "items:\n  - type: I\ncountries:\n  - type: C\n");
	Ruleset good;
	EXPECT_TRUE(good.loadRulesets({"Good"}).empty());
	EXPECT_NE(good.getItem("I"), nullptr);
	EXPECT_NE(good.getCountry("C"), nullptr);
}

TEST_F(RulesetFiles, CreateModifyDeleteAndIndexOrder)
{
	rules("Base.rul",
		"countries: [{type: C}, {type: A}, {type: B}]\n"
		"items:\n  - type: X\n  - type: Y\n  - type: Z\n");
	// Deleting an unknown name and an entry without a name are both ignored, not errors. The
	// second Y comes after its delete, so it makes a new item instead of changing the old one.
	rules("Mod.rul",
		"items:\n"
		"  - type: X\n    listOrder: 5\n"
		"  - delete: Y\n"
		"  - delete: NOBODY\n"
		"  - {}\n"
		"  - type: Y\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	// Creation order, not name order.
	EXPECT_EQ(r.getCountriesList(), (Names{"C", "A", "B"}));
	EXPECT_EQ(r.getItem("X")->getListOrder(), 5);
	EXPECT_EQ(r.getItem("Z")->getListOrder(), 300);
	// Created anew at the end; the delete and the ignored entries raised no counter.
	EXPECT_EQ(r.getItemsList(), (Names{"X", "Z", "Y"}));
	// The base file uses 100, 200 and 300 for X, Y and Z. The mod's X entry raises the counter to
	// 400 although it sets its own order, so the new Y gets 500.
	EXPECT_EQ(r.getItem("Y")->getListOrder(), 500);
	EXPECT_EQ(r.getItem("NOBODY"), nullptr);
	EXPECT_EQ(r.getItem(""), nullptr);
}

TEST_F(RulesetFiles, ListOrdersCountOverAllFiles)
{
	rules("Base.rul",
		"facilities: [{type: F1}, {type: F2}]\n"
		"items: [{type: I1, listOrder: 7}]\n"
		"invs: [{id: S1}, {id: S2, listOrder: 3}]\n"
		"research: [{name: R1}]\n"
		"almanor: [{id: A1, type_id: 8}, {id: A2, type_id: 8, listOrder: 0}]\n");
	rules("Mod.rul",
		"facilities: [{type: F1}, {type: F3}]\n"
		"items: [{type: I1}]\n"
		"invs: [{id: S2}]\n"
		"almanor: [{id: A1}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	// A later entry without listOrder leaves a facility's order alone: F1 stays at 100 even though
	// the mod's entry moved the counter to 300.
	EXPECT_EQ(r.getBaseFacility("F1")->getListOrder(), 100);
	EXPECT_EQ(r.getBaseFacility("F2")->getListOrder(), 200);
	// The mod's entry for F1 raised the counter too.
	EXPECT_EQ(r.getBaseFacility("F3")->getListOrder(), 400);
	EXPECT_EQ(r.getItem("I1")->getListOrder(), 7);
	// Inventory sections count in steps of 10: S1 gets 10, and S2 would get 20 but sets 3 itself.
	EXPECT_EQ(r.getInventory("S1")->getListOrder(), 10);
	// A section without its own listOrder takes the counter again.
	EXPECT_EQ(r.getInventory("S2")->getListOrder(), 30);
	EXPECT_EQ(r.getResearch("R1") != nullptr, true);
	EXPECT_EQ(r.getArticle("A1")->getListOrder(), 100);
	// A list order of 0 counts as not given, so A2 takes the counter's 200.
	EXPECT_EQ(r.getArticle("A2")->getListOrder(), 200);
}

TEST_F(RulesetFiles, ModOffsetsGrowPerFileOverAllRuleSets)
{
	// Written out of order: the folder is read in name order.
	rules("Base/c.rul", "extraSprites: [{type: C}]\n");
	rules("Base/a.rul", "extraSprites: [{type: A}]\n");
	rules("Base/b.rul", "extraSprites: [{type: B}]\n");
	// Only .rul files are read from a folder. If this one took an offset too, M would end at 4000
	// instead of 3000.
	rules("Base/notes.txt", "extraSprites: [{type: NOT_A_RULE_FILE}]\n");
	rules("Mod.rul", "extraSprites: [{type: M}, {type: M}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	// Sprite entries are kept as a list in load order, not keyed by type, so M appears twice. Both
	// entries share 3000 because the offset belongs to the file, not to the entry.
	auto sprites = r.getExtraSprites();
	ASSERT_EQ(sprites.size(), 5u);
	const std::vector<std::pair<std::string, int>> expected = {{"A", 0}, {"B", 1000}, {"C", 2000}, {"M", 3000}, {"M", 3000}};
	for (size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(sprites[i].first, expected[i].first);
		EXPECT_EQ(sprites[i].second->getModIndex(), expected[i].second);
	}
	EXPECT_EQ(r.getExtraSpritesList(), (Names{"A", "B", "C", "M", "M"}));
}

TEST_F(RulesetFiles, FailedModIsListedAndUndone)
{
	rules("Base.rul",
		"items: [{type: A}, {type: B}]\n"
		"startingBase: {name: home}\n"
		"costSoldier: 20\n"
		"facilities: [{type: PSI, psiLabs: 1, requires: [R1]}]\n");
	// Changes, creations and deletions first, then an entry whose name is no text.
	rules("Bad.rul",
		"items:\n  - type: A\n    listOrder: 5\n  - delete: B\n  - type: C\n"
		"facilities: [{type: PSI, requires: [R2]}]\n"
		"costSoldier: 99\n"
		"startingBase: {name: away}\n"
		"extraSprites: [{type: BAD}]\n"
		"research:\n  - name: [1, 2]\n");
	rules("Mod.rul", "items: [{type: D}]\nextraSprites: [{type: MOD}]\n");
	Ruleset r;
	// Failures come back in the order the names were listed, and Mod is still loaded after two of
	// them. A rule set that cannot be found is reported in the same way as one with a broken file.
	Failures failed = r.loadRulesets({"Base", "Bad", "Missing", "Mod"});
	ASSERT_EQ(failed.size(), 2u);
	EXPECT_EQ(failed[0].first, "Bad");
	EXPECT_NE(failed[0].second.find("Bad.rul"), std::string::npos) << failed[0].second;
	EXPECT_EQ(failed[1].first, "Missing");
	EXPECT_NE(failed[1].second.find("Missing.rul not found"), std::string::npos) << failed[1].second;

	EXPECT_EQ(r.getItem("A")->getListOrder(), 100);
	EXPECT_NE(r.getItem("B"), nullptr);
	EXPECT_EQ(r.getItem("C"), nullptr);
	EXPECT_EQ(r.getItemsList(), (Names{"A", "B", "D"}));
	// The list-order counter is back where the base rule set left it.
	EXPECT_EQ(r.getItem("D")->getListOrder(), 300);
	EXPECT_EQ(r.getCostSoldier(), 20);
	EXPECT_EQ(r.getStartingBase()["name"].as<std::string>(), "home");
	// The requirements follow the facility back to R1, although the failed file had already
	// replaced them with R2.
	EXPECT_EQ(r.getPsiRequirements(), (Names{"R1"}));
	auto sprites = r.getExtraSprites();
	ASSERT_EQ(sprites.size(), 1u);
	EXPECT_EQ(sprites[0].first, "MOD");
	// The failing file takes no offset and the missing rule set reads no file.
	EXPECT_EQ(sprites[0].second->getModIndex(), 1000);
}

namespace
{

/// What a test can see of the rules that rule sets change.
std::string fingerprint(const Ruleset &r)
{
	// Everything goes into one text so that two Rulesets can be compared at once and a mismatch
	// prints both sides. Names are written in the order the lists give them, so a changed order
	// shows up as well as a changed value.
	std::ostringstream out;
	for (const std::string &name : r.getItemsList())
		out << "item " << name << " " << r.getItem(name)->getListOrder() << " " << r.getItem(name)->getBigSprite() << "\n";
	for (const std::string &name : r.getArticleIds())
		out << "article " << name << " " << r.getArticle(name)->getSection() << " " << r.getArticle(name)->getListOrder() << "\n";
	for (const std::string &name : r.getTerrainList())
	{
		out << "terrain " << name;
		for (const MapDataSet *set : r.getTerrain(name)->getMapDataSets())
			out << " " << set->getName();
		out << "\n";
	}
	for (const auto &strings : r.getExtraStrings())
		for (const auto &text : strings.second->getStrings())
			out << "string " << strings.first << " " << text.first << " " << text.second << "\n";
	for (const auto &sprites : r.getExtraSprites())
		out << "sprites " << sprites.first << " " << sprites.second->getModIndex() << "\n";
	// Patches and stat strings enter only as counts; a change to their contents that keeps the
	// number would not be seen here.
	out << "patches " << r.getMCDPatchesList().size() << " stats " << r.getStatStrings().size() << " cost "
		<< r.getCostSoldier() << " fuel " << r.getAlienFuel() << " base " << YAML::Dump(r.getStartingBase()) << "\n";
	for (const std::string &name : r.getPsiRequirements())
		out << "psi " << name << "\n";
	return out.str();
}

}

TEST_F(RulesetFiles, FailedRuleSetLeavesTheRulesAsIfItWasNeverListed)
{
	rules("Base.rul",
		"items: [{type: A, bigSprite: 3}, {type: B}, {type: GONE}]\n"
		"almanor: [{id: ART, type_id: 8, section: STR_BASE_FACILITIES}]\n"
		"terrains: [{name: T, mapDataSets: [D1]}]\n"
		"extraStrings: [{type: en, strings: {K: base}}]\n"
		"MCDPatches: [{type: P, data: []}]\n"
		"facilities: [{type: PSI, psiLabs: 1, requires: [R1]}]\n"
		"startingBase: {name: home}\n"
		"alienFuel: F\n");
	// Every kind of change, then an error at the end of the file.
	rules("Bad.rul",
		"items: [{type: A, bigSprite: 90, listOrder: 1}, {delete: B}, {type: NEW}, {type: B}, {delete: GONE}]\n"
		"almanor: [{id: ART, section: STR_UFOS}, {id: NEWART, type_id: 8}]\n"
		"terrains: [{name: T, mapDataSets: [D2]}, {name: T2, mapDataSets: [D3]}]\n"
		"extraStrings: [{type: en, strings: {K: bad, L: bad}}, {type: de, strings: {K: bad}}]\n"
		"MCDPatches: [{type: P2, data: []}]\n"
		"extraSprites: [{type: BAD}]\n"
		"statStrings: [{string: X}]\n"
		"facilities: [{type: PSI, requires: [R2]}]\n"
		"startingBase: {name: away, extra: 1}\n"
		"alienFuel: G\n"
		"costSoldier: 5\n"
		"alienMissions: [{type: [broken]}]\n");
	rules("Mod.rul", "items: [{type: M, bigSprite: 57}]\nextraSprites: [{type: MOD}]\n");
	// Both load the same files except that one also meets Bad.rul. Comparing them covers leftovers
	// of any kind in the fingerprint without spelling out the expected values.
	Ruleset with, without;
	Failures failed = with.loadRulesets({"Base", "Bad", "Mod"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_EQ(failed[0].first, "Bad");
	ASSERT_TRUE(without.loadRulesets({"Base", "Mod"}).empty());
	EXPECT_EQ(fingerprint(with), fingerprint(without));
	// Mod.rul is the second file that loads, so its offset is 1000 and sprite 57 becomes 1057. An
	// offset left over from Bad.rul would give 2057.
	EXPECT_EQ(with.getItem("M")->getBigSprite(), 1057);
	// The data sets only the failed rule set named are gone with it.
	EXPECT_EQ(with.getTerrain("T")->getMapDataSets().at(0), with.getMapDataSet("D1"));
	EXPECT_EQ(with.getTerrain("T2"), nullptr);
}

TEST_F(RulesetFiles, FailedRuleSetDoesNotLoadTheOthersAgain)
{
	rules("Base.rul", "items: [{type: A, listOrder: 5}, {type: B}]\nterrains: [{name: T, mapDataSets: [D1]}]\n");
	rules("Bad.rul", "items: [{type: B, listOrder: 9}]\nalmanor: [{id: X}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base"}).empty());
	// The addresses are kept to be compared after the failed load: equal values alone would not
	// show that the objects survived, and pointers held elsewhere depend on that.
	const RuleItem *a = r.getItem("A");
	const RuleTerrain *t = r.getTerrain("T");
	// The base rule set's file is gone: loading it again would fail.
	std::filesystem::remove(data.path() + "Ruleset/Base.rul");
	// Bad.rul first sets B to 9 and then fails on an article without type_id, so there is a change
	// to undo. Calling loadRulesets a second time adds to what is loaded and does not start
	// afresh.
	ASSERT_EQ(r.loadRulesets({"Bad"}).size(), 1u);
	// Untouched rules are the same objects; the touched one is built again from its loads.
	EXPECT_EQ(r.getItem("A"), a);
	EXPECT_EQ(r.getTerrain("T"), t);
	EXPECT_EQ(r.getItem("B")->getListOrder(), 200);
	EXPECT_EQ(r.getItemsList(), (Names{"A", "B"}));
}

TEST_F(RulesetFiles, LaterRuleSetsKeepTheOffsetsOfTheFilesThatLoaded)
{
	// Files read at 0 to 3000, a fifth that fails, then a mod: its sprite 57 is 4057.
	for (const char *file : {"Base/1.rul", "Base/2.rul", "Base/3.rul", "Base/4.rul"})
		rules(file, "extraSprites: [{type: S}]\n");
	rules("Bad.rul", "extraSprites: [{type: BAD}]\nitems: [{type: [x]}]\n");
	// A folder whose first file loads and whose second fails keeps the first one's offset.
	rules("Half/1.rul", "items: [{type: H, bigSprite: 60}]\n");
	rules("Half/2.rul", "items: [{type: [x]}]\n");
	rules("Mod.rul", "items: [{type: M, bigSprite: 57}]\nextraSprites: [{type: MOD}]\n");
	Ruleset r;
	// Neither the failed file nor the rule set that was not found moves the offset, so Mod.rul is
	// read at 4000, right after the four base files.
	Failures failed = r.loadRulesets({"Base", "Bad", "Missing", "Mod"});
	ASSERT_EQ(failed.size(), 2u);
	EXPECT_EQ(r.getItem("M")->getBigSprite(), 4057);
	EXPECT_EQ(r.getExtraSprites().back().second->getModIndex(), 4000);
	Ruleset half;
	// Half/1.rul is read at 4000 and its item is undone when Half/2.rul fails, but its offset
	// stays used. Mod.rul is therefore read at 5000 and 57 becomes 5057. Rules are rolled back,
	// offsets of files that loaded are not.
	ASSERT_EQ(half.loadRulesets({"Base", "Half", "Mod"}).size(), 1u);
	EXPECT_EQ(half.getItem("H"), nullptr);
	EXPECT_EQ(half.getItem("M")->getBigSprite(), 5057);
}

TEST_F(RulesetFiles, ManyMissingRuleSetsLeaveTheOthersAsTheyWere)
{
	rules("Base.rul", "items: [{type: A}]\nextraStrings: [{type: en, strings: {K: v}}]\n");
	rules("Mod.rul", "items: [{type: M}]\n");
	Names names = {"Base"};
	// With this many failures, work that grows with the rules already loaded would be repeated
	// 10000 times, so undoing a rule set that changed nothing has to stay cheap.
	for (int i = 0; i < 10000; ++i)
		names.push_back("Missing" + std::to_string(i));
	names.push_back("Mod");
	Ruleset r;
	const int threshold = Logger::logThreshold;
	// The threshold is shared by the whole process and is put back right after the call. The check
	// in between is an EXPECT, which lets the test go on to that line even when the count is
	// wrong.
	Logger::logThreshold = LOG_ERROR;
	EXPECT_EQ(r.loadRulesets(names).size(), 10000u);
	Logger::logThreshold = threshold;
	EXPECT_EQ(r.getItemsList(), (Names{"A", "M"}));
	EXPECT_EQ(r.getExtraStrings().at("en")->getStrings().at("K"), "v");
}

TEST_F(RulesetFiles, RuleSetsAreLookedForInTheDataFoldersOnly)
{
	TempDir current;
	current.write("Ruleset/Here.rul", "items: [{type: CWD}]\n");
	current.write("Ruleset/There/a.rul", "items: [{type: CWD}]\n");
	char old[4096];
	ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
	// The working folder now holds both names under Ruleset/, one as a file and one as a folder,
	// while the data folder holds neither. A path resolved against the working folder would load
	// CWD.
	ASSERT_EQ(::chdir(current.path().c_str()), 0);
	Ruleset r;
	Failures failed = r.loadRulesets({"Here", "There"});
	// The old folder is restored before the results are checked, because a failing ASSERT leaves
	// the test at once and later tests would run in a temporary folder.
	ASSERT_EQ(::chdir(old), 0);
	ASSERT_EQ(failed.size(), 2u);
	EXPECT_EQ(failed[0].second, "Ruleset/Here.rul not found");
	EXPECT_EQ(failed[1].second, "Ruleset/There.rul not found");
	EXPECT_EQ(r.getItem("CWD"), nullptr);
}

TEST_F(RulesetFiles, StopRequestEndsTheLoading)
{
	rules("Base.rul", "items: [{type: A}]\n");
	Ruleset r;
	// The flag is static and so applies to every Ruleset in the process; left set, it would end
	// the loads of later tests too. A stop is thrown to the caller and not listed as a failed rule
	// set, so the names after it are not tried.
	Ruleset::stopLoading = true;
	EXPECT_THROW(r.loadRulesets({"Base", "Missing"}), Exception);
	Ruleset::stopLoading = false;
	EXPECT_EQ(r.getItem("A"), nullptr);
}

TEST_F(RulesetFiles, PipeInThePlaceOfARuleFileFailsAtOnce)
{
	// mkfifo creates no parent folders, and the fixture makes Ruleset/ only when a rule file is
	// written.
	PlatformFiles::createFolder(data.path() + "Ruleset/");
	ASSERT_EQ(::mkfifo((data.path() + "Ruleset/Pipe.rul").c_str(), 0644), 0);
	Ruleset r;
	// Opening a pipe for reading normally blocks until something opens it for writing. The kind of
	// file has to be checked before the open, or this call would hang instead of failing.
	Failures failed = r.loadRulesets({"Pipe"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_NE(failed[0].second.find("Pipe.rul is not a regular file"), std::string::npos) << failed[0].second;
}

TEST_F(RulesetFiles, FailingFileUndoesTheEarlierFilesOfItsFolder)
{
	rules("Base.rul", "items: [{type: A}]\n");
	rules("Mod/1.rul", "items: [{type: A, listOrder: 9}, {type: NEW}]\n");
	// The list is never closed, so the parser fails before any entry of this file is applied. What
	// has to be undone comes from 1.rul, which had loaded completely.
	rules("Mod/2.rul", "items: [{type: X}\n");
	Ruleset r;
	Failures failed = r.loadRulesets({"Base", "Mod"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_NE(failed[0].second.find("2.rul"), std::string::npos) << failed[0].second;
	EXPECT_EQ(r.getItem("A")->getListOrder(), 100);
	EXPECT_EQ(r.getItem("NEW"), nullptr);
	EXPECT_EQ(r.getItemsList(), (Names{"A"}));
}

TEST_F(RulesetFiles, NamesMustStayBelowTheRulesetFolder)
{
	// This file really exists one level above Ruleset/, so a name that climbs out would find it
	// and load LEAKED. A refusal can thus be told apart from a file that is simply not there.
	data.write("Outside.rul", "items: [{type: LEAKED}]\n");
	data.write("Ruleset/Sub/Inner.rul", "items: [{type: INNER}]\n");
	const std::string absolute = data.path() + "Outside";
	Ruleset r;
	// Refused are a leading "..", one hidden behind a subfolder, an absolute path, the backslash
	// form and the empty name. A plain subfolder stays allowed, which is why Sub/Inner is the one
	// name that loads.
	Failures failed = r.loadRulesets({"../Outside", "Sub/../../Outside", absolute, "..\\Outside", "", "Sub/Inner"});
	ASSERT_EQ(failed.size(), 5u);
	for (const auto &f : failed)
		EXPECT_NE(f.first, "Sub/Inner");
	EXPECT_EQ(r.getItem("LEAKED"), nullptr);
	EXPECT_NE(r.getItem("INNER"), nullptr);
	// Called directly, load throws; loadRulesets is what turns such an exception into a list
	// entry.
	EXPECT_THROW(r.load("../Outside"), Exception);
}

TEST_F(RulesetFiles, BadRuleFilesGiveMessagesNamingTheFile)
{
	const struct
	{
		const char *yaml;
		const char *message;
	} cases[] = {
		{"- just\n- a list\n", "top level is not a map"},
		{"items: {type: A}\n", "'items' at line 1 is not a list"},
		{"items:\n  - A\n", "'items' entry at line 2 is not a map"},
		{"almanor: [{id: X, type_id: 11}]\n", "unknown type_id 11"},
		{"almanor: [{id: X}]\n", "has no 'type_id'"},
		{"almanor: [{id: X, type_id: one}]\n", "bad conversion"},
		{"extraSprites: [{files: {1: a.png}}]\n", "has no 'type'"},
		{"startingBase: [1, 2]\n", "'startingBase' at line 1 is not a map"},
		{"items: [{type: A}\n", "line"},
	};
	for (const auto &c : cases)
	{
		// The same file is overwritten for each case, and a fresh Ruleset keeps the cases
		// independent.
		rules("Broken.rul", c.yaml);
		Ruleset r;
		Failures failed = r.loadRulesets({"Broken"});
		ASSERT_EQ(failed.size(), 1u) << c.yaml;
		EXPECT_NE(failed[0].second.find("Ruleset/Broken.rul: "), std::string::npos) << failed[0].second;
		EXPECT_NE(failed[0].second.find(c.message), std::string::npos) << failed[0].second;
	}
}

TEST_F(RulesetFiles, EmptyFileChangesNothingButTakesAnOffset)
{
	rules("Empty.rul", "");
	rules("Mod.rul", "extraSprites: [{type: M}]\nunknownKey: 3\n");
	Ruleset r;
	// An empty file is no error, unlike a top level that is a list. It is read at 0 and moves the
	// next file to 1000. The unknown key in Mod.rul is ignored as well.
	ASSERT_TRUE(r.loadRulesets({"Empty", "Mod"}).empty());
	EXPECT_EQ(r.getExtraSprites().at(0).second->getModIndex(), 1000);
}

TEST_F(RulesetFiles, ArticlesKeepTheirKind)
{
	rules("Base.rul",
		"almanor:\n"
		"  - {id: CRAFT, type_id: 1, section: STR_UFOS}\n"
		"  - {id: GONE, type_id: 4}\n");
	rules("Mod.rul",
		"almanor:\n"
		"  - {id: CRAFT, type_id: 8, title: STR_T}\n"
		"  - delete: GONE\n"
		"  - {section: STR_NOTHING}\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	// The kind is fixed when the article is created with type_id 1; the mod's type_id 8 does not
	// change it. The rest of the entry still applies, so the title is new and the section is kept.
	// The mod's entry without an id creates nothing.
	ASSERT_NE(dynamic_cast<ArticleDefinitionCraft *>(r.getArticle("CRAFT")), nullptr);
	EXPECT_EQ(r.getArticle("CRAFT")->getTitle(), "STR_T");
	EXPECT_EQ(r.getArticle("CRAFT")->getSection(), "STR_UFOS");
	EXPECT_EQ(r.getArticle("GONE"), nullptr);
	EXPECT_EQ(r.getArticleIds(), (Names{"CRAFT"}));
}

TEST_F(RulesetFiles, SettingsAndExtraEntriesMerge)
{
	rules("Base.rul",
		"startingBase: {facilities: [{type: LIFT}], crafts: [1], randomSoldiers: 4}\n"
		"startingTime: {hour: 8, year: 2001}\n"
		"costSoldier: 10\ncostEngineer: 20\ncostScientist: 30\ntimePersonnel: 72\ninitialFunding: 5000\n"
		"alienFuel: STR_FUEL\n"
		"alienItemLevels: [[0, 1], [2]]\n"
		"extraStrings: [{type: en-US, strings: {STR_A: a, STR_B: b}}]\n"
		"statStrings: [{string: x}, {string: y}]\n"
		"MCDPatches: [{type: SET, data: []}]\n");
	rules("Mod.rul",
		"startingBase: {randomSoldiers: 2}\n"
		"startingTime: {minute: 30}\n"
		"costEngineer: lots\n"
		"alienItemLevels: [[0, {x: 1}]]\n"
		"extraStrings: [{type: en-US, strings: {STR_B: changed}}, {type: de-DE, strings: {STR_A: d}}]\n"
		"statStrings: [{string: z}]\n"
		"MCDPatches: [{type: SET}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	// The starting base merges by key: the mod replaces randomSoldiers and leaves facilities and
	// crafts in place.
	const YAML::Node base = r.getStartingBase();
	EXPECT_EQ(base["randomSoldiers"].as<int>(), 2);
	EXPECT_EQ(base["facilities"][0]["type"].as<std::string>(), "LIFT");
	EXPECT_TRUE(base["crafts"].IsSequence());
	const GameClock &time = r.getStartingTime();
	EXPECT_EQ(time.getHour(), 8);
	EXPECT_EQ(time.getMinute(), 30);
	EXPECT_EQ(time.getYear(), 2001);
	// Neither file names a day, so this is the clock's value from before loading.
	EXPECT_EQ(time.getDay(), 1);
	EXPECT_EQ(r.getCostSoldier(), 10);
	// "lots" is no number, so the earlier 20 stays and the rule set still loads.
	EXPECT_EQ(r.getCostEngineer(), 20);
	EXPECT_EQ(r.getCostScientist(), 30);
	EXPECT_EQ(r.getTimePersonnel(), 72);
	EXPECT_EQ(r.getInitialFunding(), 5000);
	EXPECT_EQ(r.getAlienFuel(), "STR_FUEL");
	// One bad element makes the mod's whole table be ignored; no row of it is mixed into the old
	// one.
	EXPECT_EQ(r.getAlienItemLevels(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
	auto strings = r.getExtraStrings();
	ASSERT_EQ(strings.size(), 2u);
	EXPECT_EQ(strings.at("en-US")->getStrings().at("STR_A"), "a");
	EXPECT_EQ(strings.at("en-US")->getStrings().at("STR_B"), "changed");
	// Strings merge by language and key, with new languages added at the end, while stat strings
	// are appended. A second entry for patch SET reuses the first, so its name is listed once.
	EXPECT_EQ(r.getExtraStringsList(), (Names{"en-US", "de-DE"}));
	auto stats = r.getStatStrings();
	ASSERT_EQ(stats.size(), 3u);
	EXPECT_EQ(stats[2]->getString(), "z");
	EXPECT_NE(r.getMCDPatch("SET"), nullptr);
	EXPECT_EQ(r.getMCDPatchesList(), (Names{"SET"}));
}

TEST_F(RulesetFiles, PsionicsRequirementsFollowTheFirstPsiLab)
{
	rules("Base.rul", "facilities: [{type: LAB, requires: [R0]}, {type: PSI, psiLabs: 1, requires: [R1]}]\n");
	rules("NoPsi.rul", "facilities: [{type: OTHER, requires: [R9]}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"NoPsi"}).empty());
	// OTHER has requirements but no psi labs, so it does not count, and without a lab the list is
	// empty.
	EXPECT_TRUE(r.getPsiRequirements().empty());
	rules("Mod.rul", "facilities: [{type: PSI, requires: [R2, R3]}]\n");
	Ruleset s;
	ASSERT_TRUE(s.loadRulesets({"Base", "NoPsi", "Mod"}).empty());
	// The mod's list replaces R1 and is not added to it. Its entry does not repeat psiLabs, but
	// PSI keeps the 1 from the base file and still counts as the lab.
	EXPECT_EQ(s.getPsiRequirements(), (Names{"R2", "R3"}));
}

TEST_F(RulesetFiles, MapDataSetsAreMadeOnDemandAndShared)
{
	Ruleset r;
	// Unlike getItem, which returns null for an unknown name, this creates the set on the first
	// request. Later calls must return the same object, because terrains that name a set share it.
	MapDataSet *set = r.getMapDataSet("BLANKS");
	ASSERT_NE(set, nullptr);
	EXPECT_EQ(set->getName(), "BLANKS");
	EXPECT_EQ(r.getMapDataSet("BLANKS"), set);
	EXPECT_EQ(r.getCityAt(0.0, 0.0), nullptr);
}

TEST_F(RulesetFiles, ConstructorNeedsTheNamePoolFolder)
{
	TempDir bare;
	// The fixture has already cleared the search folders, so no SoldierName folder can be found
	// anywhere. TearDown puts the old data folder back.
	Options::dataFolder = bare.path();
	EXPECT_THROW(Ruleset(), Exception);
}
