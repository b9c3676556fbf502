/*
 * Feeds short YAML snippets to the extra sprite, sound and string loaders and checks which values
 * are kept, left at their defaults or dropped.
 */
#include <gtest/gtest.h>
#include "Resources/ExtraSounds.h"
#include "Resources/ExtraSprites.h"
#include "Resources/ExtraStrings.h"

using namespace Orvane;

TEST(ExtraEntries, SpritesDefaultsAndKeys)
{
	ExtraSprites s;
	EXPECT_EQ(s.getWidth(), 320);
	EXPECT_EQ(s.getHeight(), 200);
	s.load(YAML::Load("{files: {1: a.png, 8: sub/}, width: 32, singleImage: true, subX: bad}"), 2000);
	EXPECT_EQ(s.getSprites().size(), 2u);
	EXPECT_EQ(s.getSprites().at(8), "sub/");
	EXPECT_EQ(s.getWidth(), 32);
	EXPECT_EQ(s.getHeight(), 200);
	EXPECT_TRUE(s.getSingleImage());
	// "bad" is not a number, so the default stays and the load goes on.
	EXPECT_EQ(s.getSubX(), 0);
	EXPECT_EQ(s.getModIndex(), 2000);
	ExtraSounds snd;
	snd.load(YAML::Load("{files: {3: boom.wav}}"), 1000);
	EXPECT_EQ(snd.getSounds().at(3), "boom.wav");
	EXPECT_EQ(snd.getModIndex(), 1000);
}

TEST(ExtraEntries, StringsFlattenPluralsAndMerge)
{
	ExtraStrings s;
	s.load(YAML::Load("{strings: {STR_A: \"one{NEWLINE}two\", STR_X: {one: a, other: b}, STR_BAD: [1, 2]}}"));
	s.load(YAML::Load("{strings: {STR_A: replaced}}"));
	EXPECT_EQ(s.getStrings().at("STR_A"), "replaced");
	// Each plural form becomes its own string, named key + "_" + form, and survives the second
	// load, which replaces only STR_A.
	EXPECT_EQ(s.getStrings().at("STR_X_one"), "a");
	EXPECT_EQ(s.getStrings().at("STR_X_other"), "b");
	EXPECT_EQ(s.getStrings().count("STR_BAD"), 0u);
}
