/*
 * Checks the helpers behind the list of saves: comparing names, sorting rows, choosing file names,
 * renaming and building an error text. Sorting goes through namesAfter, which reduces the sorted
 * rows to their names, so one vector shows the whole order. The file tests work in a temporary
 * folder, so the only names taken are those the test wrote there.
 */
#include <gtest/gtest.h>
#include "FrontEnd/SaveList.h"
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

struct Row
{
	std::wstring displayName;
	int64_t timestamp;
	bool reserved;
};

// Works on a copy of the rows, because sort reorders its argument in place and sample is shared by
// all the checks.
std::vector<std::wstring> namesAfter(std::vector<Row> rows, int order)
{
	SaveList::sort(rows, order);
	std::vector<std::wstring> names;
	for (const Row &r : rows)
		names.push_back(r.displayName);
	return names;
}

const std::vector<Row> sample = {
	{L"base 10", 5, false},
	{L"_quick_.asav", 1, true},
	{L"Base 2", 30, false},
	{L"alpha", 20, false},
	{L"_autogeo_.asav", 40, true},
};

}

TEST(SaveListTest, NaturalCompareOrdersDigitRunsByValueAndIgnoresCase)
{
	struct Case { const wchar_t *a, *b; int sign; };
	// The digit runs of the long pair do not fit a 64-bit integer, so they need a comparison that
	// cannot overflow. Leading zeros do not count: 007 equals 7.
	const Case cases[] = {
		{L"Base 2", L"Base 10", -1},
		{L"base", L"BASE", 0},
		{L"abc", L"abd", -1},
		{L"Base", L"Base 1", -1},
		{L"x007", L"x7", 0},
		{L"x99999999999999999999999", L"x100000000000000000000000", -1},
		{L"", L"a", -1},
	};
	for (const Case &c : cases)
	{
		int r = SaveList::naturalCompare(c.a, c.b);
		int back = SaveList::naturalCompare(c.b, c.a);
		EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::string(c.a, c.a + wcslen(c.a));
		EXPECT_EQ((back > 0) - (back < 0), -c.sign);
	}
}

TEST(SaveListTest, EveryOrderPutsReservedSavesFirstAndDirectionWithinGroups)
{
	// Orders 0 and 1 go by name, up and down; 2 and 3 go by timestamp. In order 2 the reserved
	// rows come with times 1 and 40, then the others with 5, 20 and 30.
	EXPECT_EQ(namesAfter(sample, 0), (std::vector<std::wstring>{L"_autogeo_.asav", L"_quick_.asav", L"alpha", L"Base 2", L"base 10"}));
	EXPECT_EQ(namesAfter(sample, 1), (std::vector<std::wstring>{L"_quick_.asav", L"_autogeo_.asav", L"base 10", L"Base 2", L"alpha"}));
	EXPECT_EQ(namesAfter(sample, 2), (std::vector<std::wstring>{L"_quick_.asav", L"_autogeo_.asav", L"base 10", L"alpha", L"Base 2"}));
	EXPECT_EQ(namesAfter(sample, 3), (std::vector<std::wstring>{L"_autogeo_.asav", L"_quick_.asav", L"Base 2", L"alpha", L"base 10"}));
	// An unknown order leaves the rows as they came.
	EXPECT_EQ(namesAfter(sample, 7), (std::vector<std::wstring>{L"base 10", L"_quick_.asav", L"Base 2", L"alpha", L"_autogeo_.asav"}));
}

TEST(SaveListTest, FileNamesAreSafeAndAvoidTakenNames)
{
	EXPECT_EQ(SaveList::baseFileName(L"A:B?C"), "A_B_C");
	EXPECT_EQ(SaveList::baseFileName(L".hidden"), "_.hidden");
	EXPECT_EQ(SaveList::baseFileName(L""), "_");

	TempDir dir;
	EXPECT_EQ(SaveList::freeFileName(dir.path(), "Base"), "Base.sav");
	dir.write("Base.sav", "x");
	dir.write("Base_.sav", "x");
	// Both Base.sav and Base_.sav are taken, so a second underscore is added.
	EXPECT_EQ(SaveList::freeFileName(dir.path(), "Base"), "Base__.sav");
}

TEST(SaveListTest, RenamingThePickedSaveMovesItToAFreeNameOrKeepsIt)
{
	TempDir dir;
	dir.write("Base.sav", "base");
	// The picked file's own name must not count as taken, or this would give Base_.sav.
	EXPECT_EQ(SaveList::renamePicked(dir.path(), "Base.sav", "Base"), "Base.sav");
	EXPECT_EQ(dir.read("Base.sav"), "base");

	dir.write("Old.sav", "old");
	dir.write("New.sav", "other");
	EXPECT_EQ(SaveList::renamePicked(dir.path(), "Old.sav", "New"), "New_.sav");
	EXPECT_EQ(dir.read("New_.sav"), "old");
	EXPECT_EQ(dir.read("New.sav"), "other");
	EXPECT_FALSE(PlatformFiles::fileExists(dir.path() + "Old.sav"));

	// The picked save went away meanwhile: the free name is still the one to write.
	EXPECT_EQ(SaveList::renamePicked(dir.path(), "Gone.sav", "Other"), "Other.sav");
	EXPECT_FALSE(PlatformFiles::fileExists(dir.path() + "Other.sav"));
}

TEST(SaveListTest, FailureMessageJoinsHeadingAndErrorWithASmallLineBreak)
{
	EXPECT_EQ(SaveList::failureMessage(L"Save failed", "Save backed up in x.sav.bak"), L"Save failed\x02Save backed up in x.sav.bak");
}
