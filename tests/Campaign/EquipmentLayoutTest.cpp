/*
 * Checks which fields of a layout entry are written to a save and what reading them back does with
 * absent or odd values. Entries are saved to YAML, dumped to text and read into an entry that
 * already holds other values.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/LayoutEntry.h"
#include "SavedRecord.h"

using namespace Orvane;

namespace
{

// The entry starts with values unlike the defaults, so a result shows whether load kept a field,
// reset it or read it.
LayoutEntry read(const std::string &yaml)
{
	LayoutEntry entry("OLD", "OLD_SLOT", 5, 6, "OLD_AMMO", 7);
	entry.load(YAML::Load(yaml));
	return entry;
}

}

TEST(LayoutEntry, DefaultsAreLeftOutAndComeBack)
{
	const LayoutEntry plain("STR_RIFLE", "STR_RIGHT_HAND", 0, 0, "NONE", -1);
	const YAML::Node saved = savedRecord(plain);
	ASSERT_EQ(saved.size(), 2u);
	EXPECT_EQ(saved["itemType"].as<std::string>(), "STR_RIFLE");
	EXPECT_EQ(saved["slot"].as<std::string>(), "STR_RIGHT_HAND");

	// The record has two keys, so the other four fields must be reset by load: slotX goes from 5
	// to 0 and the fuse from 7 to -1.
	const LayoutEntry back = read(YAML::Dump(saved));
	EXPECT_EQ(back.getItemType(), "STR_RIFLE");
	EXPECT_EQ(back.getSlot(), "STR_RIGHT_HAND");
	EXPECT_EQ(back.getSlotX(), 0);
	EXPECT_EQ(back.getSlotY(), 0);
	EXPECT_EQ(back.getAmmoItem(), "NONE");
	EXPECT_EQ(back.getFuseTimer(), -1);
}

TEST(LayoutEntry, EveryFieldRoundTripsInKeyOrder)
{
	const LayoutEntry full("STR_GRENADE", "STR_BELT", 2, 1, "STR_CLIP", 0);
	const YAML::Node saved = savedRecord(full);
	const char *const order[] = {"itemType", "slot", "slotX", "slotY", "ammoItem", "fuseTimer"};
	size_t i = 0;
	for (const auto &pair : saved)
		EXPECT_EQ(pair.first.as<std::string>(), order[i++]);
	// Catches a record with too few keys, which the loop alone would pass.
	EXPECT_EQ(i, 6u);
	// A fuse of 0 is a primed grenade, not "no fuse".
	EXPECT_EQ(saved["fuseTimer"].as<int>(), 0);

	const LayoutEntry back = read(YAML::Dump(saved));
	EXPECT_EQ(back.getSlotX(), 2);
	EXPECT_EQ(back.getSlotY(), 1);
	EXPECT_EQ(back.getAmmoItem(), "STR_CLIP");
	EXPECT_EQ(back.getFuseTimer(), 0);
}

TEST(LayoutEntry, AbsentTextsKeepAndOddAmmoReadsAsNone)
{
	const LayoutEntry kept = read("{}");
	EXPECT_EQ(kept.getItemType(), "OLD");
	EXPECT_EQ(kept.getSlot(), "OLD_SLOT");
	EXPECT_EQ(kept.getSlotX(), 0);
	EXPECT_EQ(kept.getAmmoItem(), "NONE");
	EXPECT_EQ(kept.getFuseTimer(), -1);
	EXPECT_EQ(read("{ammoItem: [A, B]}").getAmmoItem(), "NONE");
	EXPECT_EQ(read("{ammoItem: {a: b}}").getAmmoItem(), "NONE");
	// Unlike odd ammo, a slot that is not a number is an error.
	EXPECT_THROW(read("{slotX: left}"), YAML::BadConversion);
}
