/*
 * Writes small archives into a temporary directory and checks what CatFile reads back. Well-formed
 * archives come from writeCat; where the table itself is the subject, ByteWriter lays it out by
 * hand. The layout is a table of 8-byte pairs, offset then size, followed by the entries. Opening
 * and loading are tested apart: a bad table leaves the archive without entries and logs a warning,
 * while a bad entry throws only when it is loaded.
 */
#include <functional>
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Resources/Audio/CatFile.h"
#include "Support/TempDir.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/CatWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{
	std::vector<uint8_t> bytesOf(const std::string &s)
	{
		return std::vector<uint8_t>(s.begin(), s.end());
	}

	// Gives back the exception's text for the caller to search. If nothing is thrown, the test is
	// marked as failed and the empty result makes those searches fail as well.
	std::string expectThrow(const std::function<void()> &f)
	{
		try
		{
			f();
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		ADD_FAILURE() << "no Exception";
		return "";
	}
}

TEST(CatFile, CountComesFromTheFirstOffset)
{
	TempDir dir;
	const std::string two = writeCat({{"abcd", ""}, {"efgh", ""}});
	// The first entry starts right after the table, so its offset is also the table's length: 16
	// bytes / 8 per pair = 2 entries.
	ASSERT_EQ(two.substr(0, 1), std::string(1, '\x10'));
	CatFile cat(dir.write("TWO.CAT", two));
	ASSERT_FALSE(cat.fail());
	EXPECT_EQ(cat.getAmount(), 2u);
	EXPECT_EQ(cat.getObjectSize(1), 4u);
	EXPECT_EQ(*cat.load(1), bytesOf("efgh"));
	EXPECT_EQ(*cat.load(0), bytesOf("abcd"));

	// A first offset of 0 means no entries, whatever follows.
	CatFile none(dir.write("NONE.CAT", ByteWriter().u32(0).u32(999).fill(32, 0xAA).str()));
	EXPECT_FALSE(none.fail());
	EXPECT_EQ(none.getAmount(), 0u);
	EXPECT_FALSE(none.load(0).has_value());

	// Past the last entry: none and 0.
	EXPECT_FALSE(cat.load(2).has_value());
	EXPECT_EQ(cat.getObjectSize(2), 0u);
}

TEST(CatFile, NamePrefix)
{
	TempDir dir;
	const std::string data(100, 'x');
	const std::string raw = std::string(57, 'r') + "tail";
	CatFile cat(dir.write("NAMED.CAT", writeCat({{data, "EIGHTCHR"}, {raw, ""}, {"", ""}})));
	ASSERT_EQ(cat.getAmount(), 3u);
	EXPECT_EQ(cat.getObjectSize(0), 100u);
	EXPECT_EQ(*cat.load(0), bytesOf(data));
	const std::vector<uint8_t> kept = *cat.load(0, true);
	// 1 length byte + 8 name bytes + 100 data bytes = 109. The size in the table counts the data
	// alone.
	ASSERT_EQ(kept.size(), 109u);
	EXPECT_EQ(kept[0], 8);
	EXPECT_EQ(std::string(kept.begin() + 1, kept.begin() + 9), "EIGHTCHR");
	EXPECT_EQ(kept.back(), 'x');
	// A first byte of 57 or more is data, with or without keepName.
	EXPECT_EQ(*cat.load(1), bytesOf(raw));
	EXPECT_EQ(*cat.load(1, true), bytesOf(raw));
	// An empty entry at the very end of the file.
	EXPECT_TRUE(cat.load(2)->empty());
}

TEST(CatFile, MissingFileFailsTheStream)
{
	TempDir dir;
	CatFile cat(dir.path() + "ABSENT.CAT");
	EXPECT_TRUE(cat.fail());
	EXPECT_EQ(cat.getAmount(), 0u);
	EXPECT_FALSE(cat.load(0).has_value());
}

TEST(CatFile, ATableLongerThanTheFileGivesNoEntriesAndAWarning)
{
	TempDir dir;
	const std::string oldLog = Logger::logFilePath();
	Logger::logFilePath() = dir.path() + "cat.log";
	// 0x7FFFFFF8 / 8 = 268435455 entries, in a file of 8 bytes. The two-byte case passes its
	// length because the literal alone would end at its zero byte.
	const struct
	{
		const char *what;
		std::string file;
		const char *warning;
	} cases[] = {
		{"empty", "", "too short for an archive table (0 bytes)"},
		{"too short", std::string("\x08\x00", 2), "too short for an archive table (2 bytes)"},
		{"table longer than the file", ByteWriter().u32(0x7FFFFFF8).u32(0).str(), "table of 268435455 entries"},
	};
	for (const auto &c : cases)
	{
		const std::string path = dir.write("BAD.CAT", c.file);
		CatFile cat(path);
		EXPECT_FALSE(cat.fail()) << c.what;
		EXPECT_EQ(cat.getAmount(), 0u) << c.what;
		EXPECT_FALSE(cat.load(0).has_value()) << c.what;
		// The log is not cleared between cases, but the warnings differ, so a line from an earlier
		// case cannot satisfy a later one.
		EXPECT_NE(dir.read("cat.log").find("[WARN]\t" + path + ": " + c.warning), std::string::npos)
			<< c.what << ": " << dir.read("cat.log");
	}
	// The log path is shared by the whole process. A failed ASSERT above would return before this
	// line and leave it changed.
	Logger::logFilePath() = oldLog;
}

TEST(CatFile, AnEntryPastTheEndFailsOnlyWhenLoaded)
{
	TempDir dir;
	// The first bad entry ends at 17 + 5 = 22 in a file of 21 bytes. The second wraps in 32 bits,
	// 4294967295 + 2 = 1, and would then seem to fit. The third has nothing to read, yet its
	// offset 40 lies beyond the 17 bytes present.
	const struct
	{
		const char *what;
		std::string file;
		uint32_t bad;
		const char *message;
	} cases[] = {
		{"entry past the end", ByteWriter().u32(16).u32(1).u32(17).u32(5).u8('a').fill(4, 'z').str(), 1,
			"entry 1 (offset 17, size 5) runs past the end of the file (21 bytes)"},
		{"offset and size overflow 32 bits", ByteWriter().u32(16).u32(1).u32(0xFFFFFFFF).u32(2).u8('a').str(), 1,
			"entry 1 (offset 4294967295, size 2)"},
		{"empty entry past the end", ByteWriter().u32(16).u32(1).u32(40).u32(0).u8('a').str(), 1, "entry 1 (offset 40, size 0)"},
	};
	for (const auto &c : cases)
	{
		const std::string path = dir.write("BAD.CAT", c.file);
		CatFile cat(path);
		ASSERT_EQ(cat.getAmount(), 2u) << c.what;
		EXPECT_EQ(*cat.load(0), bytesOf("a")) << c.what;
		const std::string message = expectThrow([&] { cat.load(c.bad); });
		EXPECT_EQ(message.find(path + ": "), 0u) << c.what << ": " << message;
		EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
	}
}

TEST(CatFile, NameRunningPastTheEndIsRefusedAtLoad)
{
	TempDir dir;
	// The name byte says 20, but only 3 bytes follow; the table size 0 alone fits.
	const std::string path = dir.write("NAME.CAT", ByteWriter().u32(8).u32(0).u8(20).bytes("abc").str());
	CatFile cat(path);
	ASSERT_EQ(cat.getAmount(), 1u);
	// The name would end at 8 + 1 + 20 = 29, but the file has 12 bytes.
	const std::string message = expectThrow([&] { cat.load(0); });
	EXPECT_NE(message.find(path), std::string::npos);
}
