/*
 * Checks how Language reads YAML string files, looks texts up by key, count or gender, lists the
 * installed languages and converts between UTF-8 and wide text. The fixture tests write small
 * files into a temporary data folder, load them into one Language object and compare the looked-up
 * texts and the log. Several tests load more than one file into the same object, because a load
 * must replace the strings and layout of the one before, while a failed load must leave them
 * alone. The plain tests at the end need no files.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/ExtraStrings.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{
// Logger and Options keep their settings in globals, so each test saves them, points them into its
// own temporary folder and restores them afterwards. Otherwise later tests would log and search in
// a folder that belongs to this one.
struct LanguageFiles : ::testing::Test
{
	TempDir dir;
	std::string oldLog;
	int oldThreshold;
	std::string oldData;
	std::vector<std::string> oldSearch;
	Language lang;

	void SetUp() override
	{
		oldLog = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		Logger::logFilePath() = dir.path() + "orvane.log";
		Logger::logThreshold = LOG_INFO;
		Options::dataFolder = dir.path();
		// With no search folders left, the temporary data folder is the only place set here for
		// language files.
		Options::searchFolders.clear();
	}
	void TearDown() override
	{
		Logger::logFilePath() = oldLog;
		Logger::logThreshold = oldThreshold;
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	// Writes a file into the Language folder, where listLanguages and isInstalled look, and gives
	// back its path for loadFile.
	std::string file(const std::string &name, const std::string &contents)
	{
		return dir.write("Language/" + name, contents);
	}
	std::wstring text(const std::string &key) const
	{
		return lang.lookup(key).text();
	}
	// The tests expect this to be empty as long as nothing has been logged.
	std::string log() const
	{
		return dir.read("orvane.log");
	}
};

// Each entry stands for one shape of value: plain text, plural forms with and without {N}, a form
// named "zero", gender forms written flat and as a map, a list, an empty value, escapes and
// non-ASCII letters.
const char *const english =
	"en-US:\n"
	"  STR_A: Alpha\n"
	"  STR_B:\n"
	"    one: \"{N} thing\"\n"
	"    other: \"{N} things, {N} in all\"\n"
	"  STR_C:\n"
	"    zero: none\n"
	"    one: one\n"
	"    other: many\n"
	"  STR_HERO_MALE: him\n"
	"  STR_HERO:\n"
	"    FEMALE: her\n"
	"  STR_LIST: [a, b]\n"
	"  STR_EMPTY:\n"
	"  STR_ESC: \"A{NEWLINE}{NEWLINE}B{SMALLLINE}C{ALT}D {{ALT}NEWLINE}\"\n"
	"  STR_GREEK: \"Ελληνικά\"\n";
}

TEST_F(LanguageFiles, FlattensMapsAndDecodesEscapes)
{
	lang.loadFile(file("en-US.yml", english), nullptr);
	EXPECT_EQ(text("STR_A"), L"Alpha");
	EXPECT_EQ(text("STR_B_one"), L"{N} thing");
	EXPECT_EQ(text("STR_B_other"), L"{N} things, {N} in all");
	EXPECT_EQ(text("STR_HERO_FEMALE"), L"her");
	// The map itself, sequences and empty values give no key.
	EXPECT_EQ(text("STR_B"), L"STR_B");
	EXPECT_EQ(text("STR_LIST"), L"STR_LIST");
	EXPECT_EQ(text("STR_EMPTY"), L"STR_EMPTY");
	// Escapes are replaced one kind after the other, so a later one cannot form an earlier.
	EXPECT_EQ(text("STR_ESC"), L"A\n\nB\x02" L"C\x01" L"D {\x01NEWLINE}");
	EXPECT_EQ(text("STR_GREEK"), L"\x0395\x03bb\x03bb\x03b7\x03bd\x03b9\x03ba\x03ac");
	EXPECT_EQ(lang.lookup("STR_A").nextArg(), 0u);
	EXPECT_EQ(lang.getDirection(), 0);
	EXPECT_EQ(lang.getWrapping(), 0);
}

TEST_F(LanguageFiles, RootKeyDecidesRuleAndLayout)
{
	lang.loadFile(file("xx.yml", "he:\n  STR_A: a\n"), nullptr);
	// Direction 1 comes from the root key "he"; the file is called xx.yml, so its name plays no
	// part.
	EXPECT_EQ(lang.getDirection(), 1);
	EXPECT_EQ(lang.getWrapping(), 0);
	lang.loadFile(file("yy.yml", "zh-TW:\n  STR_B: {one: single, other: plural}\n"), nullptr);
	EXPECT_EQ(lang.getDirection(), 0);
	EXPECT_EQ(lang.getWrapping(), 1);
	// The zh-TW rule gives _other even for 1, so the "one" form in the file is not used.
	EXPECT_EQ(lang.lookupPlural("STR_B", 1).text(), L"plural");
	// STR_A came from the file loaded before, and a new load drops the old strings, so the lookup
	// falls back to the key.
	EXPECT_EQ(text("STR_A"), L"STR_A");
	lang.loadFile(file("zh.yml", "zh:\n  STR_A: a\n"), nullptr);
	// Wrapping goes by the whole id: "zh" does not get what "zh-TW" gets.
	EXPECT_EQ(lang.getWrapping(), 0);
}

TEST_F(LanguageFiles, PluralLookup)
{
	lang.loadFile(file("en-US.yml", english), nullptr);
	EXPECT_EQ(lang.lookupPlural("STR_B", 1).text(), L"1 thing");
	EXPECT_EQ(lang.lookupPlural("STR_B", 0).text(), L"0 things, 0 in all");
	// The largest 32-bit unsigned count must be printed in full, not as -1.
	EXPECT_EQ(lang.lookupPlural("STR_B", 4294967295u).text(), L"4294967295 things, 4294967295 in all");
	// A "zero" form is taken for 0 ahead of the rule's own answer, which for English would be
	// _other. STR_B has no such form, so 0 gives its "other" text above.
	EXPECT_EQ(lang.lookupPlural("STR_C", 0).text(), L"none");
	EXPECT_EQ(lang.lookupPlural("STR_C", 1).text(), L"one");
	// The stored text keeps its {N} for the next lookup.
	EXPECT_EQ(text("STR_B_one"), L"{N} thing");

	lang.loadFile(file("fr.yml", "fr:\n  STR_B: {one: \"{N} chose\", other: \"{N} choses\"}\n"), nullptr);
	// French counts 0 as singular, so the loaded language's rule decides here and not the English
	// one.
	EXPECT_EQ(lang.lookupPlural("STR_B", 0).text(), L"0 chose");
	EXPECT_EQ(lang.lookupPlural("STR_B", 2).text(), L"2 choses");
}

TEST_F(LanguageFiles, MissingPluralShowsBareKey)
{
	lang.loadFile(file("ru.yml", "ru:\n  STR_B: {one: \"{N} a\", few: \"{N} b\"}\n"), nullptr);
	EXPECT_EQ(lang.lookupPlural("STR_B", 3).text(), L"3 b");
	// In Russian 5 needs the _many form, which this file lacks. The result is the key without a
	// suffix, and the warning names it the same way.
	EXPECT_EQ(lang.lookupPlural("STR_B", 5).text(), L"STR_B");
	EXPECT_NE(log().find("[WARN]\tSTR_B not found in ru\n"), std::string::npos) << log();
}

TEST_F(LanguageFiles, MissingAndEmptyKeys)
{
	lang.loadFile(file("en-US.yml", english), nullptr);
	// An empty key gives an empty text and is not reported as missing.
	EXPECT_EQ(text(""), L"");
	EXPECT_EQ(log(), "");
	// Held by reference on purpose: the lookups that follow add more missing keys, and this text
	// must stay valid and unchanged.
	const TranslatedText &first = lang.lookup("STR_X");
	EXPECT_EQ(first.text(), L"STR_X");
	EXPECT_EQ(first.nextArg(), 0u);
	// A later miss must not change the text a caller still holds.
	EXPECT_EQ(text("STR_Y"), L"STR_Y");
	EXPECT_EQ(first.text(), L"STR_X");
	EXPECT_EQ(text(""), L"");
	EXPECT_EQ(text("STR_X"), L"STR_X");
	const std::string lines = log();
	EXPECT_NE(lines.find("[WARN]\tSTR_X not found in en-US\n"), std::string::npos) << lines;
	EXPECT_NE(lines.find("[WARN]\tSTR_Y not found in en-US\n"), std::string::npos) << lines;
	// Logged once per key, not on every lookup.
	EXPECT_EQ(lines.find("STR_X"), lines.rfind("STR_X")) << lines;
}

TEST_F(LanguageFiles, GenderedLookup)
{
	lang.loadFile(file("en-US.yml", english), nullptr);
	EXPECT_EQ(lang.lookupGendered("STR_HERO", 0).text(), L"him");
	EXPECT_EQ(lang.lookupGendered("STR_HERO", 1).text(), L"her");
	// Gender 0 takes the _MALE form and the other values tried, even a negative one, take _FEMALE.
	EXPECT_EQ(lang.lookupGendered("STR_HERO", -3).text(), L"her");
	// Unlike a missing plural, a missing gender form shows the key with its suffix.
	EXPECT_EQ(lang.lookupGendered("STR_A", 0).text(), L"STR_A_MALE");
}

TEST_F(LanguageFiles, ExtraStringsReplaceFileStrings)
{
	ExtraStrings extra;
	// Extra strings go through the same steps as those of a file: {NEWLINE} is decoded and the
	// plural map is flattened into suffixed keys.
	extra.load(YAML::Load("strings: {STR_A: \"Mod{NEWLINE}A\", STR_NEW: {one: x, other: \"{N} y\"}}"));
	lang.loadFile(file("en-US.yml", english), &extra);
	EXPECT_EQ(text("STR_A"), L"Mod\nA");
	EXPECT_EQ(lang.lookupPlural("STR_NEW", 7).text(), L"7 y");
	// The eight Greek letters show that file strings the extra ones do not name are still there.
	EXPECT_EQ(text("STR_GREEK").size(), 8u);

	// A first key that holds no map loads no file strings, but the mods' still count.
	lang.loadFile(file("de.yml", "de: nothing\n"), &extra);
	EXPECT_EQ(text("STR_A"), L"Mod\nA");
	EXPECT_EQ(text("STR_GREEK"), L"STR_GREEK");
}

TEST_F(LanguageFiles, BadFileKeepsPreviousLanguage)
{
	// Hebrew is loaded first because its direction, 1, differs from the default 0. A failed load
	// that had already reset the layout, the strings or the plural rule would then show in the
	// checks below.
	lang.loadFile(file("he.yml", "he:\n  STR_A: a\n  STR_B: {one: \"{N} one\", other: o}\n"), nullptr);
	// These fail at different depths: no document, a syntax error, a root that is no map or an
	// empty one, a key that is no plain text, and a bad plural form. In form.yml the valid STR_A
	// comes before the bad entry, so a load that stored strings as it went would leave "x" behind.
	const struct
	{
		const char *name;
		const char *contents;
	} bad[] = {
		{"empty.yml", ""},
		{"syntax.yml", "en-US:\n  STR_A: [unclosed\n"},
		{"list.yml", "- en-US\n"},
		{"scalar.yml", "en-US\n"},
		{"emptymap.yml", "{}\n"},
		{"idmap.yml", "? [a, b]\n: {STR_A: x}\n"},
		{"keylist.yml", "en-US:\n  [a]: x\n"},
		{"form.yml", "en-US:\n  STR_A: x\n  STR_B: {one: [a], other: b}\n"},
		{"formkey.yml", "en-US:\n  STR_B: {[one]: a}\n"},
	};
	for (const auto &b : bad)
	{
		const std::string path = file(b.name, b.contents);
		try
		{
			lang.loadFile(path, nullptr);
			ADD_FAILURE() << b.name << " loaded";
		}
		catch (const Exception &e)
		{
			// The message has to name the file, so that a user can tell which one to mend.
			EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
		}
		EXPECT_EQ(text("STR_A"), L"a") << b.name;
		EXPECT_EQ(lang.getDirection(), 1) << b.name;
		EXPECT_EQ(lang.lookupPlural("STR_B", 1).text(), L"1 one") << b.name;
	}
	const std::string absent = dir.path() + "Language/absent.yml";
	try
	{
		lang.loadFile(absent, nullptr);
		ADD_FAILURE() << "absent file loaded";
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find(absent), std::string::npos) << e.what();
	}
	EXPECT_EQ(text("STR_A"), L"a");
}

TEST_F(LanguageFiles, ListsInstalledLanguages)
{
	file("he.yml", "he: {}\n");
	file("grk.yml", "grk: {}\n");
	file("en-US.yml", english);
	file("Font.dat", "");
	// The old contents must be gone afterwards, so the lists are replaced and not appended to.
	std::vector<std::string> codes = {"stale"};
	std::vector<std::wstring> names = {L"stale"};
	Language::listLanguages(codes, names);
	EXPECT_EQ(codes, (std::vector<std::string>{"en-US", "grk", "he"}));
	// Names stand in the same order as the codes. "he" has no display name and shows its id, and
	// Font.dat is left out of both lists.
	EXPECT_EQ(names, (std::vector<std::wstring>{L"English (US)", L"\x0395\x03bb\x03bb\x03b7\x03bd\x03b9\x03ba\x03ac", L"he"}));

	EXPECT_TRUE(Language::isInstalled("en-US"));
	EXPECT_TRUE(Language::isInstalled("he"));
	// An id must match a language exactly, in upper and lower case too. Extensions and path parts
	// are refused even where the path would lead to an existing file, as "./en-US" does.
	for (const char *id : {"", "fr", "en-us", "en-US.yml", "Font", "../Language/en-US", "./en-US", "/etc/passwd"})
		EXPECT_FALSE(Language::isInstalled(id)) << id;
}

TEST_F(LanguageFiles, NoLanguageFolder)
{
	Options::dataFolder = dir.path() + "nowhere/";
	EXPECT_FALSE(Language::isInstalled("en-US"));
}

TEST_F(LanguageFiles, ShippedEnglishLoads)
{
	lang.loadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/en-US.yml", nullptr);
	for (const char *key : {"STR_OK", "STR_CANCEL", "STR_MOD_UNSUCCESSFUL"})
		EXPECT_NE(text(key), Language::utf8ToWide(key)) << key;
	// An empty log shows that none of the three lookups missed.
	EXPECT_EQ(log(), "");
}

TEST(Language, ReplaceAllNeverRescans)
{
	// The replacement contains the search text, so scanning it again would never end. Three
	// letters must become exactly six.
	std::string narrow = "aaa";
	Language::replaceAll(narrow, "a", "aa");
	EXPECT_EQ(narrow, "aaaaaa");
	std::wstring wide = L"x{N}y{N}";
	Language::replaceAll(wide, L"{N}", L"{N}{N}");
	EXPECT_EQ(wide, L"x{N}{N}y{N}{N}");
	std::string none = "abc";
	Language::replaceAll(none, "z", "q");
	EXPECT_EQ(none, "abc");
}

TEST(Language, Utf8Conversions)
{
	// One character each of one, two, three and four bytes: A, U+00E9, U+65E5 and U+1F600.
	const std::string mixed = "A\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80";
	const std::wstring wide = Language::utf8ToWide(mixed);
	// Where wchar_t has two bytes, U+1F600 does not fit one element, so the exact comparison holds
	// only for four-byte wchar_t. The round trip below is checked on both.
	if (sizeof(wchar_t) == 4)
	{
		EXPECT_EQ(wide, (std::wstring{L'A', wchar_t(0xe9), wchar_t(0x65e5), wchar_t(0x1f600)}));
	}
	EXPECT_EQ(Language::wideToUtf8(wide), mixed);
	EXPECT_EQ(Language::wideToFileName(Language::fileNameToWide(mixed)), mixed);
	EXPECT_EQ(Language::utf8ToWide(""), L"");
	EXPECT_EQ(Language::wideToUtf8(L""), "");

	// Malformed input: each broken sequence becomes U+FFFD, nothing is read past the end.
	const std::wstring bad = L"\xfffd";
	// A sequence cut short gives one mark for all its bytes: E6 97 becomes a single U+FFFD.
	// Overlong forms, encoded surrogates and values above U+10FFFF give one mark per byte, so C0
	// AF becomes two.
	const struct
	{
		std::string in;
		std::wstring out;
	} cases[] = {
		{"\x80", bad},
		{"a\xc3", L"a" + bad},
		{"\xe6\x97", bad},
		{"\xe6\x97x", bad + L"x"},
		{"\xc0\xaf", bad + bad},
		{"\xe0\x80\xaf", bad + bad + bad},
		{"\xed\xa0\x80", bad + bad + bad},
		{"\xf4\x90\x80\x80", bad + bad + bad + bad},
		{"\xff", bad},
	};
	for (const auto &c : cases)
		EXPECT_EQ(Language::utf8ToWide(c.in), c.out) << c.in;
	// Lone surrogates cannot be written as UTF-8.
	EXPECT_EQ(Language::wideToUtf8(std::wstring(1, wchar_t(0xd800)) + L"x"), "\xef\xbf\xbdx");
	// A surrogate pair is joined even where wchar_t could hold the character whole: D83D DE00
	// becomes U+1F600, written in four bytes.
	EXPECT_EQ(Language::wideToUtf8(std::wstring{wchar_t(0xd83d), wchar_t(0xde00)}), "\xf0\x9f\x98\x80");
}

TEST(Language, NeverLoadedLanguage)
{
	// Without a load, lookups must still work and give back the key, and the layout is that of a
	// left-to-right language without special wrapping.
	Language empty;
	EXPECT_EQ(empty.lookup("STR_OK").text(), L"STR_OK");
	EXPECT_EQ(empty.lookupPlural("STR_OK", 2).text(), L"STR_OK");
	EXPECT_EQ(empty.getDirection(), 0);
	EXPECT_EQ(empty.getWrapping(), 0);
}
