#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Campaign/BlockReader.h"
#include "Campaign/SaveNode.h"

using namespace Orvane;

namespace
{

/// The library's trees of the text's first documents.
std::vector<SaveNode> library(const std::string &text, size_t documents)
{
	return parseDocumentsWithLibrary(text, "test.sav", documents, documents == 1 ? 1 : SIZE_MAX);
}

TEST(BlockReader, ReadsTheWritersLayoutAsTheLibraryDoes)
{
	const char *const texts[] = {
		"name: x\n---\na: 1\n",
		// Nested maps and lists, empty ones, quoted texts, null words, UTF-8, signs.
		"name: \"Orbit: \xc3\x89 #1\"\nversion: 1.0\nbuild: \"\"\ntime:\n  second: 5\nrulesets:\n  - Keru1Ruleset\n---\n"
		"funds:\n  - -2147483648\n  - 0\nids:\n  {}\nlist:\n  []\ninline: []\nmap: {}\n"
		"bases:\n  - lon: -0.5\n    name: \" Alpha\"\n    soldiers:\n      - id: 1\n        name: O'Brien\n"
		"        stats:\n          tu: 50\n  - lon: 1e-20\n    name: \xc3\x9cnal (2) = x/y + z\n"
		"nested:\n  - - a\n    - b\n  - - c\n"
		"nulls:\n  - ~\n  - null\n  - Null\n  - NULL\n  - \"null\"\n~: 5\n\"quoted key\": \"say \\\"hi\\\" \\\\ o\"\n",
		// A list of maps whose entries hold lists.
		"a: b\n---\nx:\n  - k:\n      - 1\n    l: 2\n",
	};
	for (const char *text : texts)
	{
		for (size_t documents : {1, 2})
		{
			std::vector<SaveNode> fast;
			ASSERT_TRUE(BlockReader::read(text, documents, fast)) << documents << ":\n" << text;
			EXPECT_EQ(fast.size(), documents) << text;
			EXPECT_TRUE(fast == library(text, documents)) << documents << ":\n" << text;
		}
	}
	// The header alone, as the save lists read it, needs no body.
	std::vector<SaveNode> header;
	ASSERT_TRUE(BlockReader::read("name: x\n", 1, header));
	EXPECT_EQ(header[0]["name"].as<std::string>(), "x");
}

TEST(BlockReader, LeavesEverythingElseToTheLibrary)
{
	const char *const texts[] = {
		"",
		"name: x\n",
		"name: x\n---\na: 1",
		"name: x\n---\na: 1\n---\nb: 2\n",
		"---\nname: x\n---\na: 1\n",
		"%YAML 1.2\n---\nname: x\n---\na: 1\n",
		"name: x\n...\n---\na: 1\n",
		"\xef\xbb\xbfname: x\n---\na: 1\n",
		"name: x\n---\na: {b: 1}\n",
		"name: x\n---\na: [1, 2]\n",
		"name: x\n---\na: 1 # note\n",
		"name: x\n---\n# note\na: 1\n",
		"name: x\n---\n\na: 1\n",
		"name: x\r\n---\r\na: 1\r\n",
		"name: x\n---\na:\t1\n",
		"name: &n x\n---\na: *n\n",
		"name: !tag x\n---\na: 1\n",
		"name: 'x'\n---\na: 1\n",
		"name: \"x\\ty\"\n---\na: 1\n",
		"name: x \n---\na: 1\n",
		"name: a  b\n---\na: 1\n",
		"name: x\n  more\n---\na: 1\n",
		"name: x\n---\na:\n- 1\n",
		"name: x\n---\na:\n    b: 1\n",
		"name: x\n---\na:\n  -\n    b: 1\n",
		"name: x\n---\na:\nb: 1\n",
		"name: x\n---\na: |\n  text\n",
		"name: x\n---\n? a\n: 1\n",
		"name: x\n---\n- 1\n",
		"name: x\n---\na: b: c\n",
		"name: x\n---\na: \xc2\x85\n",
		"name: x\n---\na: \xe2\x80\xa8\n",
		"name: x\n---\na: \xc3\n",
		"name: x\n---\na: \x01\n",
	};
	for (const char *text : texts)
	{
		std::vector<SaveNode> fast;
		EXPECT_FALSE(BlockReader::read(text, 2, fast)) << text;
		EXPECT_TRUE(fast.empty());
	}
	std::vector<SaveNode> fast;
	EXPECT_FALSE(BlockReader::read(std::string("name: ") + std::string(1000, 'x') + "\n---\na: 1\n", 2, fast));
	// Lists nested without end on one line: refused before they run the stack out.
	std::string deep = "name: x\n---\na:\n  ";
	for (int i = 0; i < 100000; ++i)
		deep += "- ";
	EXPECT_FALSE(BlockReader::read(deep + "1\n", 2, fast));
}

}
