#include "ArticleStatsFixture.h"
#include "Almanor/ArticleStateItem.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Firearms, their ammunition and other items. The ammunition A2 has an article that needs
/// R1, which is not discovered; A3 and A6 have none and are judged by their own research
/// (R2 discovered, R4 not).
const char *const ITEMS =
	"items:\n"
	"  - {type: RIFLE, battleType: 1, bigSprite: 3, invWidth: 1, invHeight: 3, accuracyAuto: 35, accuracySnap: 60,"
	" accuracyAimed: 110, tuAuto: 35, tuSnap: 0, tuAimed: 80, compatibleAmmo: [A1, A3, A5, A4]}\n"
	"  - {type: FLAT, battleType: 1, flatRate: true, accuracyAimed: 80, tuAimed: 15, compatibleAmmo: [A1, A3]}\n"
	"  - {type: LOCKED, battleType: 1, tuSnap: 20, compatibleAmmo: [A2, A6, A3]}\n"
	"  - {type: BADAMMO, battleType: 1, tuSnap: 20, compatibleAmmo: [NOWHERE, A1]}\n"
	"  - {type: SHOTGUN, battleType: 1, tuSnap: 20, power: 8, damageType: 1, shotgunPellets: 6}\n"
	"  - {type: A1, battleType: 2, bigSprite: 4, power: 30, damageType: 1}\n"
	"  - {type: A2, battleType: 2, bigSprite: 5, power: 40, damageType: 2}\n"
	"  - {type: A3, battleType: 2, bigSprite: 6, power: 9, damageType: 3, shotgunPellets: 4, requires: [R2]}\n"
	"  - {type: A4, battleType: 2, bigSprite: 7, power: 70, damageType: 4}\n"
	"  - {type: A5, battleType: 2, bigSprite: 8, power: 55, damageType: 5}\n"
	"  - {type: A6, battleType: 2, bigSprite: 9, power: 66, damageType: 6, requires: [R4]}\n"
	"  - {type: GRENADE, battleType: 4, bigSprite: 2, power: 50, damageType: 3, shotgunPellets: 3}\n"
	"  - {type: MEDKIT, battleType: 6, bigSprite: 1}\n";

const char *const ARTICLES = "  - {id: RIFLE, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT, title: STR_TITLE, text: STR_BODY}\n"
							 "  - {id: FLAT, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT}\n"
							 "  - {id: LOCKED, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT}\n"
							 "  - {id: BADAMMO, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT}\n"
							 "  - {id: SHOTGUN, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT}\n"
							 "  - {id: GRENADE, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT, text: STR_BODY}\n"
							 "  - {id: MEDKIT, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT, text: STR_BODY}\n"
							 "  - {id: NO_RULE, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT, title: STR_TITLE, text: STR_BODY}\n"
							 "  - {id: A2, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT, requires: [R1]}\n";

struct ArticleStateItemTest : ArticleStatsTest
{
	void SetUp() override
	{
		ArticleStatsTest::SetUp();
		loadRules(ITEMS, ARTICLES);
	}

	/// The damage type and power a slot shows; both empty for an empty slot.
	static std::pair<std::wstring, std::wstring> slot(const ArticleStateItem *item, int k)
	{
		return {item->getSlotDamageType(k)->getText(), item->getSlotPower(k)->getText()};
	}
	static bool emptyPicture(const Surface *picture)
	{
		for (int y = 0; y < picture->getHeight(); ++y)
			for (int x = 0; x < picture->getWidth(); ++x)
				if (picture->getPixel(x, y) != 0)
					return false;
		return true;
	}
};

TEST_F(ArticleStateItemTest, AFirearmShowsItsShotsWithACostAboveZeroAndItsFirstThreeAmmunitions)
{
	auto *item = show<ArticleStateItem>("RIFLE");
	ASSERT_NE(item, nullptr);
	expectPalette(*item, PaletteBattlepedia);
	EXPECT_EQ(item->getBackground()->getPixel(100, 190), 50);
	EXPECT_EQ(item->getOkButton()->getColor(), 144);
	expectBox(item->getTitle(), 5, 24, 148, 32);
	EXPECT_EQ(item->getTitle()->getText(), L"The Title");
	EXPECT_EQ(item->getTitle()->getFont(), pack->getFont("FONT_BIG"));
	const std::pair<Text *, const wchar_t *> headers[] = {{item->getShotTypeHeader(), L"STR_SHOT_TYPE"},
		{item->getAccuracyHeader(), L"STR_ACCURACY_UC"}, {item->getCostHeader(), L"STR_TIME_UNIT_COST"},
		{item->getDamageHeader(), L"STR_DAMAGE_UC"}, {item->getAmmoHeader(), L"STR_AMMO"}};
	for (const auto &header : headers)
	{
		ASSERT_NE(header.first, nullptr) << header.second;
		EXPECT_EQ(header.first->getText(), header.second);
		EXPECT_EQ(header.first->getColor(), 239);
	}
	expectBox(item->getShotTypeHeader(), 8, 66, 100, 17);
	expectBox(item->getDamageHeader(), 194, 7, 82, 10);
	expectBox(item->getAmmoHeader(), 268, 7, 50, 10);

	// No snap shot: auto, then aimed, the names in 239 and the figures in 244.
	const TextList *shots = item->getShots();
	expectBox(shots, 8, 82, 204, 55);
	ASSERT_EQ(shots->getRows(), 2u);
	const wchar_t *const expected[2][3] = {{L"STR_SHOT_TYPE_AUTO", L"35%", L"35%"}, {L"STR_SHOT_TYPE_AIMED", L"110%", L"80%"}};
	for (unsigned row = 0; row < 2; ++row)
	{
		for (unsigned column = 0; column < 3; ++column)
		{
			EXPECT_EQ(cell(shots, row, column), expected[row][column]) << row << "," << column;
			EXPECT_EQ(cellColor(shots, row, column), column == 0 ? 239 : 244) << row << "," << column;
		}
	}
	EXPECT_EQ(shots->getCell(0, 1)->getFont(), pack->getFont("FONT_BIG"));

	// Four kinds of ammunition: the first three in the slots, the body beside them.
	const std::pair<std::wstring, std::wstring> slots[] = {
		{L"STR_DAMAGE_ARMOR_PIERCING", L"30"}, {L"STR_DAMAGE_HIGH_EXPLOSIVE", L"9x4"}, {L"STR_DAMAGE_PLASMA_BEAM", L"55"}};
	for (int k = 0; k < 3; ++k)
	{
		EXPECT_EQ(slot(item, k), slots[k]) << k;
		expectBox(item->getSlotDamageType(k), 194, 20 + 49 * k, 82, 16);
		expectBox(item->getSlotPower(k), 194, 40 + 49 * k, 82, 17);
		expectBox(item->getSlotPicture(k), 280, 16 + 49 * k, 32, 48);
		EXPECT_EQ(item->getSlotDamageType(k)->getColor(), 239);
		EXPECT_EQ(item->getSlotPower(k)->getColor(), 32);
		EXPECT_EQ(item->getSlotPower(k)->getFont(), pack->getFont("FONT_BIG"));
	}
	expectBox(item->getBody(), 8, 138, 180, 56);
	EXPECT_EQ(item->getBody()->getText(), L"The body text of the article.");
}

TEST_F(ArticleStateItemTest, PicturesAreTheLargeSpritesCentredInTheirHandBoxes)
{
	auto *item = show<ArticleStateItem>("RIFLE");
	ASSERT_NE(item, nullptr);
	// One cell wide: eight pixels in from the left of the two-cell box.
	expectBox(item->getPicture(), 157, 5, 32, 48);
	EXPECT_EQ(item->getPicture()->getPixel(8, 0), 203);
	EXPECT_EQ(item->getPicture()->getPixel(23, 15), 203);
	EXPECT_EQ(item->getPicture()->getPixel(7, 0), 0);
	// The ammunition, one cell square: eight pixels in and a cell down.
	const int frames[] = {204, 206, 208};
	for (int k = 0; k < 3; ++k)
	{
		EXPECT_EQ(item->getSlotPicture(k)->getPixel(8, 16), frames[k]) << k;
		EXPECT_EQ(item->getSlotPicture(k)->getPixel(7, 16), 0) << k;
		EXPECT_EQ(item->getSlotPicture(k)->getPixel(8, 15), 0) << k;
	}

	// Without the sprite set the pictures stay empty, with one warning.
	stats->removeSet("BIGOBS.PCK");
	item = show<ArticleStateItem>("RIFLE");
	ASSERT_NE(item, nullptr);
	EXPECT_TRUE(emptyPicture(item->getPicture()));
	EXPECT_TRUE(emptyPicture(item->getSlotPicture(0)));
	EXPECT_EQ(slot(item, 0).second, L"30");
	EXPECT_EQ(warningsAbout("RIFLE"), 1);
}

TEST_F(ArticleStateItemTest, AmmunitionSlotsFollowTheListAndWhatIsDiscovered)
{
	struct Case
	{
		const char *id;
		std::pair<std::wstring, std::wstring> slots[3];
		int bodyWidth;
		int warnings;
		bool pictures;
	};
	const std::pair<std::wstring, std::wstring> none = {L"", L""};
	const Case cases[] = {
		// Two kinds: the third slot empty, the body full width.
		{"FLAT", {{L"STR_DAMAGE_ARMOR_PIERCING", L"30"}, {L"STR_DAMAGE_HIGH_EXPLOSIVE", L"9x4"}, none}, 300, 0, true},
		// A2's article needs R1; A6 has no article and needs R4: both slots stay empty, and A3
		// keeps its own place.
		{"LOCKED", {none, none, {L"STR_DAMAGE_HIGH_EXPLOSIVE", L"9x4"}}, 180, 0, true},
		// An ammunition that names no item leaves its slot empty, with a warning.
		{"BADAMMO", {none, {L"STR_DAMAGE_ARMOR_PIERCING", L"30"}, none}, 300, 1, true},
		// A firearm without ammunition shows its own damage, with the pellets of a shot; its
		// picture is the large one only.
		{"SHOTGUN", {{L"STR_DAMAGE_ARMOR_PIERCING", L"8x6"}, none, none}, 300, 0, false},
	};
	for (const Case &c : cases)
	{
		auto *item = show<ArticleStateItem>(c.id);
		ASSERT_NE(item, nullptr) << c.id;
		for (int k = 0; k < 3; ++k)
		{
			EXPECT_EQ(slot(item, k), c.slots[k]) << c.id << " slot " << k;
			EXPECT_EQ(emptyPicture(item->getSlotPicture(k)), !c.pictures || c.slots[k].first.empty()) << c.id << " slot " << k;
		}
		EXPECT_EQ(item->getBody()->getWidth(), c.bodyWidth) << c.id;
		EXPECT_EQ(warningsAbout(c.id), c.warnings) << c.id;
		ASSERT_NE(item->getAmmoHeader(), nullptr) << c.id;
	}
}

TEST_F(ArticleStateItemTest, AFlatRateCostsTimeUnitsWithoutAPercentSign)
{
	auto *item = show<ArticleStateItem>("FLAT");
	ASSERT_NE(item, nullptr);
	ASSERT_EQ(item->getShots()->getRows(), 1u);
	EXPECT_EQ(cell(item->getShots(), 0, 0), L"STR_SHOT_TYPE_AIMED");
	EXPECT_EQ(cell(item->getShots(), 0, 1), L"80%");
	EXPECT_EQ(cell(item->getShots(), 0, 2), L"15");
}

TEST_F(ArticleStateItemTest, OtherItemsShowTheirOwnDamageOrNoneAndNoShots)
{
	// A grenade: its damage under the damage header, no ammunition header and no pellets.
	auto *grenade = show<ArticleStateItem>("GRENADE");
	ASSERT_NE(grenade, nullptr);
	ASSERT_NE(grenade->getDamageHeader(), nullptr);
	EXPECT_EQ(grenade->getDamageHeader()->getText(), L"STR_DAMAGE_UC");
	EXPECT_EQ(grenade->getAmmoHeader(), nullptr);
	EXPECT_EQ(grenade->getShots(), nullptr);
	EXPECT_EQ(grenade->getShotTypeHeader(), nullptr);
	EXPECT_EQ(slot(grenade, 0), (std::pair<std::wstring, std::wstring>{L"STR_DAMAGE_HIGH_EXPLOSIVE", L"50"}));
	EXPECT_TRUE(emptyPicture(grenade->getSlotPicture(0)));
	expectBox(grenade->getBody(), 8, 67, 300, 125);
	EXPECT_EQ(grenade->getPicture()->getPixel(8, 16), 202);

	// Another kind of item: no header, empty slots.
	auto *medkit = show<ArticleStateItem>("MEDKIT");
	ASSERT_NE(medkit, nullptr);
	EXPECT_EQ(medkit->getDamageHeader(), nullptr);
	EXPECT_EQ(medkit->getAmmoHeader(), nullptr);
	for (int k = 0; k < 3; ++k)
		EXPECT_EQ(slot(medkit, k), (std::pair<std::wstring, std::wstring>{L"", L""})) << k;
	expectBox(medkit->getBody(), 8, 67, 300, 125);
	EXPECT_EQ(warningsAbout("GRENADE") + warningsAbout("MEDKIT"), 0);
}

TEST_F(ArticleStateItemTest, AnArticleOfNoItemShowsItsTitleAndBodyOnly)
{
	auto *item = show<ArticleStateItem>("NO_RULE");
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->getTitle()->getText(), L"The Title");
	EXPECT_EQ(item->getBody()->getText(), L"The body text of the article.");
	EXPECT_EQ(item->getShots(), nullptr);
	EXPECT_EQ(item->getDamageHeader(), nullptr);
	EXPECT_EQ(item->getAmmoHeader(), nullptr);
	EXPECT_TRUE(emptyPicture(item->getPicture()));
	for (int k = 0; k < 3; ++k)
		EXPECT_TRUE(item->getSlotPower(k)->getText().empty()) << k;
	EXPECT_EQ(warningsAbout("NO_RULE"), 1);
	item->blit();
}

}
