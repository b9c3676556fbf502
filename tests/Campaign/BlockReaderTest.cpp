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
	const std::string texts[] = {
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
		// Lists in brackets: flat, nested, empty, as list items, with words, texts and nulls.
		"a: [2, 2, 0]\n---\nlinks: [1, -1, -1]\nmodules:\n  - [[1, 2], [-1, -1]]\n  - [[], []]\n  - []\n"
		"words: [a b, \"\", \"x, y\", \"NULL\", NULL, ~, -0.5, \xc3\x89t\xc3\xa9, O'Brien (2)]\ndeep: [[[[1]]], 2]\n"
		"\"\xc3\xa9\": [\xc3\xa9, 1, \"\xe2\x82\xac\\x41\", 2, [\xf0\x9f\x98\x80], 3]\n",
		// Quoted texts with the writer's escapes: one-character widths, quotes, controls,
		// code points in all three forms, a raw delete and UTF-8.
		"tileIndexSize: \"\\x04\"\n---\nw: \"\\x00\"\nq: \"\\\"\"\nb: \"\\\\\"\nname: \"\"\nslot: \"NULL\"\n"
		"ctl: \"\\b\\t\\n\\f\\r\\x1f\\x7F\x7f\"\nc1: \"\\x80\\x85\\xa0\\ufeff\\u20AC\\U0001F600\\U0010ffff\"\n"
		"mixed: \"\\\"a\\\\b\\\" \xc3\xa9\\x41\"\n\"\\x6b\": [\"\\x04\", \"\\\\\"]\n",
		// The binary tag, as a value and a list item, empty or long; long values of all kinds.
		"a: 1\n---\nbinTiles: !!binary \"QUJD\"\nnone: !!binary \"\"\nlist:\n  - !!binary \"QQ==\"\n"
		"long: !!binary \"" + std::string(100000, 'A') + "\"\nplain: " + std::string(5000, 'x') + "\nquoted: \""
		+ std::string(5000, 'y') + "\"\nflow: [" + std::string(2000, '1') + ", \"" + std::string(2000, 'z') + "\"]\n",
	};
	for (const std::string &text : texts)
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
		// Lists in brackets other than the writer's.
		"name: x\n---\na: [1,2]\n",
		"name: x\n---\na: [1 , 2]\n",
		"name: x\n---\na: [ 1]\n",
		"name: x\n---\na: [1, ]\n",
		"name: x\n---\na: [1, 2\n",
		"name: x\n---\na: [1, [2]\n",
		"name: x\n---\na: [1]]\n",
		"name: x\n---\na: [1] \n",
		"name: x\n---\na: [1,\n  2]\n",
		"name: x\n---\na: [{}]\n",
		"name: x\n---\na: [{b: 1}]\n",
		"name: x\n---\na: [b: 1]\n",
		"name: x\n---\na: [b:c]\n",
		"name: x\n---\na: [1, \"2\" ]\n",
		"name: x\n---\na: [1] # note\n",
		"name: x\n---\n[1]: 2\n",
		// Tags other than the binary one before a quoted text, and escapes the writer never gives.
		"name: x\n---\na: !!binary QUJD\n",
		"name: x\n---\na: !binary \"QUJD\"\n",
		"name: x\n---\na: !!str \"x\"\n",
		"name: x\n---\na: !!binary  \"x\"\n",
		"name: x\n---\na: [!!binary \"QQ==\"]\n",
		"name: x\n---\n!!binary \"QQ==\": 1\n",
		"name: x\n---\na: \"\\x4\"\n",
		"name: x\n---\na: \"\\xg0\"\n",
		"name: x\n---\na: \"\\u00e\"\n",
		"name: x\n---\na: \"\\uD800\"\n",
		"name: x\n---\na: \"\\U00110000\"\n",
		"name: x\n---\na: \"\\0\"\n",
		"name: x\n---\na: \"\\N\"\n",
		"name: x\n---\na: \"\\_\"\n",
		"name: x\n---\na: \"\\ \"\n",
		"name: x\n---\na: \"\\/\"\n",
		"name: x\n---\na: \"x\\\"\n",
		"name: x\n---\na: \"x\" y\n",
		"name: x\n---\na: 1 # note\n",
		"name: x\n---\n# note\na: 1\n",
		"name: x\n---\n\na: 1\n",
		"name: x\r\n---\r\na: 1\r\n",
		"name: x\n---\na:\t1\n",
		"name: &n x\n---\na: *n\n",
		"name: !tag x\n---\na: 1\n",
		"name: 'x'\n---\na: 1\n",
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
	// Keys as long as the library's limit; values may be longer.
	EXPECT_FALSE(BlockReader::read(std::string(1000, 'x') + ": 1\n---\na: 1\n", 2, fast));
	EXPECT_FALSE(BlockReader::read("\"" + std::string(998, 'x') + "\": 1\n---\na: 1\n", 2, fast));
	// Lists nested without end on one line: refused before they run the stack out.
	std::string deep = "name: x\n---\na:\n  ";
	for (int i = 0; i < 100000; ++i)
		deep += "- ";
	EXPECT_FALSE(BlockReader::read(deep + "1\n", 2, fast));
	std::string brackets = "name: x\n---\na: ";
	for (int i = 0; i < 100000; ++i)
		brackets += "[";
	EXPECT_FALSE(BlockReader::read(brackets + "\n", 2, fast));
}

}
