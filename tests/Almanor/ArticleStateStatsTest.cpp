/*
 * Opens the articles that show figures (craft, craft weapon, vehicle, armour, facility, UFO) and
 * compares their texts, boxes, colours and pixels with fixed values. SetUp feeds two YAML strings,
 * RULES and ARTICLES, to the fixture, where an article finds its rule by having the same id as the
 * rule's type. The tests then open a screen with show() and read its surfaces, lists and log
 * lines. Expected pixels follow from the flat colours that StatsPack paints, so a change to the
 * pack, to either string or to a layout moves the numbers here.
 */
#include <typeinfo>
#include "ArticleStatsFixture.h"
#include "Almanor/ArticleStateArmor.h"
#include "Almanor/ArticleStateBaseFacility.h"
#include "Almanor/ArticleStateCraft.h"
#include "Almanor/ArticleStateCraftWeapon.h"
#include "Almanor/ArticleStateItem.h"
#include "Almanor/ArticleStateUfo.h"
#include "Almanor/ArticleStateVehicle.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// The vehicle tests need ROVER, ROVER_PLAIN and ROVER_BARE both as a unit and as an item, since
// the screen draws figures from each. Numbers differ wherever two sources could be confused: ROVER
// has power 12, SHELLS 60 and OTHER_SHELLS 99, so a row taken from the wrong rule shows up.
const char *const RULES =
	"crafts:\n"
	"  - {type: CRAFT, speedMax: 2100, accel: 4, fuelMax: 1500, weapons: 2, damageMax: 1200, soldiers: 14, vehicles: 3}\n"
	"craftWeapons:\n"
	"  - {type: CANNON, damage: 1400, range: 65, accuracy: 50, reloadStandard: 24}\n"
	"units:\n"
	"  - {type: ROVER, armor: ROVER_ARMOR, stats: {tu: 60, health: 90}}\n"
	"  - {type: ROVER_PLAIN, armor: ROVER_ARMOR, stats: {tu: 70, health: 110}}\n"
	"  - {type: ROVER_BARE, armor: NOWHERE, stats: {tu: 50, health: 80}}\n"
	"items:\n"
	"  - {type: ROVER, battleType: 1, power: 12, compatibleAmmo: [SHELLS, OTHER_SHELLS]}\n"
	"  - {type: SHELLS, name: STR_SHELLS, battleType: 2, power: 60, clipSize: 30}\n"
	"  - {type: OTHER_SHELLS, battleType: 2, power: 99, clipSize: 9}\n"
	"  - {type: ROVER_PLAIN, battleType: 1, power: 85}\n"
	"  - {type: ROVER_BARE, battleType: 1, power: 20, compatibleAmmo: [NO_SHELLS]}\n"
	"armors:\n"
	"  - {type: ROVER_ARMOR, frontArmor: 90, sideArmor: 70, rearArmor: 50, underArmor: 40}\n"
	"  - type: SUIT\n"
	"    spriteInv: MAN_1\n"
	"    frontArmor: 12\n"
	"    sideArmor: 8\n"
	"    rearArmor: 5\n"
	"    damageModifier: [2.0, 1.0, 1.5, 0.8, 1.0, -0.125, 1.0, 1.0, 1.0, 1.004]\n"
	"    stats: {tu: 5, strength: -3, psiSkill: 1}\n"
	"  - {type: PLAIN, spriteInv: MAN_2}\n"
	"facilities:\n"
	"  - {type: LAB, size: 1, spriteShape: 1, spriteFacility: 9, buildTime: 26, buildCost: 750000, monthlyCost: 30000}\n"
	"  - {type: BAY, size: 2, spriteShape: 24, spriteFacility: 9, buildTime: 1, buildCost: 200000, monthlyCost: 25000}\n"
	"  - {type: BATTERY, size: 1, spriteShape: 1, spriteFacility: 19, defense: 500, hitRatio: 60}\n"
	"  - {type: HUGE, size: 100000, spriteShape: 2147483600, spriteFacility: 9}\n"
	"ufos:\n"
	"  - {type: UFO, sprite: 3, damageMax: 1500, power: 800, range: 65, speedMax: 4000}\n"
	"  - {type: UFO_FAR, sprite: 8}\n"
	"  - {type: UFO_NONE}\n"
	"  - {type: UFO_MOD, sprite: 1, modSprite: MODUFO.SPK}\n";

// loadRules() appends these lines directly after "almanor:", so they must stay list items indented
// by two spaces. The type_id picks the class of the screen: 1 craft, 2 craft weapon, 3 vehicle, 5
// armour, 6 facility, 9 UFO. The order matters where a test presses Next, and the ids beginning
// with NO_ must stay without a rule in RULES.
const char *const ARTICLES =
	"  - {id: CRAFT, type_id: 1, section: STR_KERU_CRAFT_ARMAMENT, title: STR_TITLE, text: STR_BODY, image_id: PIC.SPK,"
	" rect_stats: {x: 5, y: 40, width: 140, height: 72}, rect_text: {x: 5, y: 120, width: 310, height: 70}}\n"
	"  - {id: CRAFT_WIDE, type_id: 1, section: STR_KERU_CRAFT_ARMAMENT, image_id: PIC.SPK,"
	" rect_stats: {x: -40, y: 500, width: 100000, height: -3}}\n"
	"  - {id: CANNON, type_id: 2, section: STR_KERU_CRAFT_ARMAMENT, title: STR_TITLE, text: STR_BODY, image_id: HALF.SPK}\n"
	"  - {id: ROVER, type_id: 3, section: STR_HEAVY_WEAPONS_PLATFORMS, title: STR_TITLE, text: STR_BODY, weapon: STR_GUN}\n"
	"  - {id: ROVER_PLAIN, type_id: 3, section: STR_HEAVY_WEAPONS_PLATFORMS, weapon: STR_GUN}\n"
	"  - {id: ROVER_BARE, type_id: 3, section: STR_HEAVY_WEAPONS_PLATFORMS, weapon: STR_GUN}\n"
	"  - {id: SUIT, type_id: 5, section: STR_WEAPONS_AND_EQUIPMENT, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: PLAIN, type_id: 5, section: STR_WEAPONS_AND_EQUIPMENT}\n"
	"  - {id: LAB, type_id: 6, section: STR_BASE_FACILITIES, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: BAY, type_id: 6, section: STR_BASE_FACILITIES}\n"
	"  - {id: BATTERY, type_id: 6, section: STR_BASE_FACILITIES}\n"
	"  - {id: HUGE, type_id: 6, section: STR_BASE_FACILITIES}\n"
	"  - {id: UFO, type_id: 9, section: STR_UFOS, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: UFO_FAR, type_id: 9, section: STR_UFOS}\n"
	"  - {id: UFO_NONE, type_id: 9, section: STR_UFOS}\n"
	"  - {id: UFO_MOD, type_id: 9, section: STR_UFOS}\n"
	"  - {id: NO_CRAFT, type_id: 1, section: STR_KERU_CRAFT_ARMAMENT, image_id: PIC.SPK, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: NO_WEAPON, type_id: 2, section: STR_KERU_CRAFT_ARMAMENT, image_id: PIC.SPK, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: NO_UNIT, type_id: 3, section: STR_HEAVY_WEAPONS_PLATFORMS, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: NO_ARMOR, type_id: 5, section: STR_WEAPONS_AND_EQUIPMENT, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: NO_FACILITY, type_id: 6, section: STR_BASE_FACILITIES, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: NO_UFO, type_id: 9, section: STR_UFOS, title: STR_TITLE, text: STR_BODY}\n";

// Adds to the shared fixture the loaded rules and the helpers that turn lists and pictures into
// values a test can compare in one step.
struct ArticleStateStatsTest : ArticleStatsTest
{
	void SetUp() override
	{
		// The base part must run first: it installs the StatsPack, the test language and the log
		// threshold, and loadRules() then builds on that game.
		ArticleStatsTest::SetUp();
		// A ruleset that fails to build is a fatal failure inside loadRules(), and googletest then
		// skips the test body, so the tests may rely on the rules being there.
		loadRules(RULES, ARTICLES);
	}

	/// The rows of a list as label and value.
	static std::vector<std::pair<std::wstring, std::wstring>> rows(const TextList *list)
	{
		std::vector<std::pair<std::wstring, std::wstring>> out;
		for (unsigned row = 0; row < list->getRows(); ++row)
		{
			// An empty row keeps its place as a pair of empty strings. Leaving it out would hide a
			// missing or misplaced gap between groups of rows.
			if (list->getCell(row, 0) == nullptr)
				out.emplace_back(L"", L"");
			else
				out.emplace_back(label(list, row), cell(list, row, 1));
		}
		return out;
	}
	/// Whether the cells of every row but the empty ones are coloured: labels as the list,
	/// values as given.
	static void expectColors(const TextList *list, int labels, int values)
	{
		// A list without rows passes, which the vehicle test relies on for NO_UNIT; the number of
		// rows has to be checked separately.
		for (unsigned row = 0; row < list->getRows(); ++row)
		{
			if (list->getCell(row, 0) == nullptr)
				continue;
			EXPECT_EQ(cellColor(list, row, 0), labels) << "row " << row;
			// cellColor() gives -1 for a cell that does not exist, so a row with a label but no
			// value fails here too.
			EXPECT_EQ(cellColor(list, row, 1), values) << "row " << row;
		}
	}
	// The rectangle excludes its far edges: 16, 16, 32, 8 covers columns 16 to 47 and rows 16 to
	// 23. One differing pixel makes the answer false, and a width or height of 0 gives true
	// without looking at a pixel.
	static bool filledWith(const Surface *s, int x, int y, int w, int h, int color)
	{
		for (int j = y; j < y + h; ++j)
			for (int i = x; i < x + w; ++i)
				if (s->getPixel(i, j) != color)
					return false;
		return true;
	}
};

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

TEST_F(ArticleStateStatsTest, EachKindHasItsScreenPaletteBackgroundAndButtonColour)
{
	struct Case
	{
		const char *id;
		// A reference, because std::type_info cannot be copied; the object that typeid yields
		// lives until the program ends.
		const std::type_info &kind;
		int palette;
		int backgroundColor;
		int buttonColor;
	};
	const Case cases[] = {
		{"CRAFT", typeid(ArticleStateCraft), PaletteAlmanor, 30, 239},
		{"CANNON", typeid(ArticleStateCraftWeapon), PaletteBattlepedia, 40, 16},
		{"ROVER", typeid(ArticleStateVehicle), PaletteAlmanor, 10, 80},
		{"SUIT", typeid(ArticleStateArmor), PaletteBattlepedia, 0, 15},
		{"LAB", typeid(ArticleStateBaseFacility), PaletteBasescape, 51, 64},
		{"UFO", typeid(ArticleStateUfo), PaletteGeoscape, 52, 133},
	};
	for (const Case &c : cases)
	{
		// Asks for the base class so that every kind passes through the same loop; the exact class
		// is checked by typeid below.
		ArticleState *article = show<ArticleState>(c.id);
		ASSERT_NE(article, nullptr) << c.id;
		// Compares the dynamic type exactly, so a class derived from the expected one would fail
		// where a dynamic_cast would let it pass.
		EXPECT_EQ(typeid(*article), c.kind) << c.id;
		expectPalette(*article, c.palette);
		EXPECT_TRUE(article->isFullScreen()) << c.id;
		// The facility's 51 and the UFO's 52 are the colours StatsPack gives BACK09.SCR and
		// BACK11.SCR. The armour screen has nothing drawn at this point of its background, hence
		// 0.
		EXPECT_EQ(article->getBackground()->getPixel(10, 100), c.backgroundColor) << c.id;
		for (TextButton *button : {article->getOkButton(), article->getPrevButton(), article->getNextButton()})
			EXPECT_EQ(button->getColor(), c.buttonColor) << c.id;
		EXPECT_EQ(article->getSurfaces().front(), article->getBackground()) << c.id;
		// warningsAbout() looks for the id with a colon after it, so lines about CRAFT_WIDE are
		// not counted for CRAFT.
		EXPECT_EQ(warningsAbout(c.id), 0) << c.id;
	}
	// Next from the second craft steps on to the craft weapon.
	ArticleState *craft = show<ArticleState>("CRAFT_WIDE");
	press(*craft, craft->getNextButton());
	// Holds only while CANNON directly follows CRAFT_WIDE in ARTICLES; an article put between them
	// would be the one on top.
	ASSERT_NE(topAs<ArticleStateCraftWeapon>(), nullptr);
}

TEST_F(ArticleStateStatsTest, TheCraftShowsSevenLinesOfFiguresInItsBox)
{
	auto *craft = show<ArticleStateCraft>("CRAFT");
	ASSERT_NE(craft, nullptr);
	expectBox(craft->getTitle(), 5, 24, 155, 32);
	EXPECT_EQ(craft->getTitle()->getColor(), 239);
	EXPECT_EQ(craft->getTitle()->getFont(), pack->getFont("FONT_BIG"));
	expectBox(craft->getBody(), 5, 120, 310, 70);
	EXPECT_EQ(craft->getBody()->getText(), L"The body text of the article.");
	expectBox(craft->getStats(), 5, 40, 140, 72);
	EXPECT_EQ(craft->getStats()->getColor(), 239);
	// Each value between colour switches, so that it shows in the second colour.
	const std::wstring expected = L"Speed \x01" + Text::formatNumber(2100) + L"\x01\nAcceleration \x01" L"4\x01\nFuel \x01" +
		Text::formatNumber(1500) + L"\x01\nPods \x01" L"2\x01\nHull \x01" + Text::formatNumber(1200) +
		L"\x01\nSeats \x01" L"14\x01\nRovers \x01" L"3\x01";
	// The language file's {ALT} arrives as \x01. The literals above are split after it where a
	// digit follows, because a hex escape takes in every hex digit it meets: "\x014" would be one
	// character instead of the switch and a 4. The large figures go through formatNumber(), so the
	// check does not depend on how thousands are grouped.
	EXPECT_EQ(craft->getStats()->getText(), expected);
	EXPECT_EQ(craft->getBackground()->getPixel(200, 100), 30);

	// A box beyond the screen is kept to it.
	auto *wide = show<ArticleStateCraft>("CRAFT_WIDE");
	ASSERT_NE(wide, nullptr);
	// Each value is brought into range: x from -40 to 0, y from 500 to 200, the width from 100000
	// to 320 and the height from -3 to 0.
	expectBox(wide->getStats(), 0, 200, 320, 0);
	// CRAFT_WIDE has no rect_text, and a missing box counts as all zeros.
	expectBox(wide->getBody(), 0, 0, 0, 0);
	// Nothing is compared here: the test passes if drawing surfaces without any area returns
	// normally.
	wide->blit();
}

TEST_F(ArticleStateStatsTest, TheCraftWeaponShowsFourRowsWithDotsToTheirValues)
{
	auto *weapon = show<ArticleStateCraftWeapon>("CANNON");
	ASSERT_NE(weapon, nullptr);
	expectBox(weapon->getTitle(), 5, 24, 200, 32);
	expectBox(weapon->getBody(), 5, 160, 310, 32);
	expectBox(weapon->getStats(), 5, 80, 250, 111);
	const TextList *list = weapon->getStats();
	// The units come from the language file: STR_KILOMETERS is "{0} km" and STR_SECONDS "{0} s".
	// The labels have no entry there and therefore show as their keys.
	EXPECT_EQ(rows(list), (Rows{{L"STR_DAMAGE", Text::formatNumber(1400)}, {L"STR_RANGE", L"65 km"},
							  {L"STR_ACCURACY", L"50%"}, {L"STR_RE_LOAD_TIME", L"24 s"}}));
	expectColors(list, 239, 244);
	EXPECT_EQ(list->getCell(0, 0)->getFont(), pack->getFont("FONT_BIG"));
	EXPECT_EQ(list->getCell(0, 0)->getWidth(), 180);
	// The two columns, 180 and 70, add up to the list's width of 250.
	EXPECT_EQ(list->getCell(0, 1)->getWidth(), 70);
	// The dots lead the name to its column's edge.
	EXPECT_NE(cell(list, 0, 0), L"STR_DAMAGE");
	// The dots need not end exactly at the edge: 172 of the 180 pixels are enough. cell() is used
	// above because label() would strip the dots.
	EXPECT_GE(list->getCell(0, 0)->getTextWidth(), 180 - 8);
	// The picture shows where it is not transparent, over nothing else.
	EXPECT_EQ(weapon->getBackground()->getPixel(10, 100), 40);
	EXPECT_EQ(weapon->getBackground()->getPixel(200, 100), 0);
}

TEST_F(ArticleStateStatsTest, TheVehicleShowsItsUnitArmourWeaponAndAmmunition)
{
	struct Case
	{
		const char *id;
		Rows rows;
		int warnings;
	};
	// The rule has a single sideArmor, 70, which fills both the left and the right row. ROVER and
	// ROVER_PLAIN name the same armour and so share these five rows.
	const Rows armor = {{L"STR_FRONT_ARMOR", L"90"}, {L"STR_LEFT_ARMOR", L"70"}, {L"STR_RIGHT_ARMOR", L"70"},
		{L"STR_REAR_ARMOR", L"50"}, {L"STR_UNDER_ARMOR", L"40"}};
	// Takes the first list by value, so appending to it leaves the caller's rows, such as the
	// shared armour rows, as they were.
	auto join = [](Rows a, const Rows &b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	// For ROVER the power 60 and the 30 rounds are those of SHELLS, not the weapon's own 12 nor
	// the 99 and 9 of OTHER_SHELLS. ROVER_BARE names two things that no rule defines, NOWHERE and
	// NO_SHELLS, and expects two warnings; its own power of 20 does not stand in for the
	// ammunition's.
	const Case cases[] = {
		// The first of the weapon's ammunition.
		{"ROVER",
			join(join({{L"STR_TIME_UNITS", L"60"}, {L"STR_HEALTH", L"90"}}, armor),
				{{L"STR_WEAPON", L"STR_GUN"}, {L"STR_WEAPON_POWER", L"60"}, {L"STR_AMMUNITION", L"STR_SHELLS"},
					{L"STR_ROUNDS", L"30"}}),
			0},
		// No ammunition: the weapon's own power, one row.
		{"ROVER_PLAIN",
			join(join({{L"STR_TIME_UNITS", L"70"}, {L"STR_HEALTH", L"110"}}, armor),
				{{L"STR_WEAPON", L"STR_GUN"}, {L"STR_WEAPON_POWER", L"85"}}),
			0},
		// No armour of that name, no item for the ammunition: those rows are left out.
		{"ROVER_BARE", {{L"STR_TIME_UNITS", L"50"}, {L"STR_HEALTH", L"80"}, {L"STR_WEAPON", L"STR_GUN"}}, 2},
		{"NO_UNIT", {}, 1},
	};
	for (const Case &c : cases)
	{
		auto *vehicle = show<ArticleStateVehicle>(c.id);
		ASSERT_NE(vehicle, nullptr) << c.id;
		EXPECT_EQ(rows(vehicle->getStats()), c.rows) << c.id;
		expectColors(vehicle->getStats(), 244, 244);
		EXPECT_EQ(warningsAbout(c.id), c.warnings) << c.id;
	}
	// Layout is checked on one article only, opened afresh after the loop has finished counting
	// warnings.
	auto *vehicle = show<ArticleStateVehicle>("ROVER");
	expectBox(vehicle->getTitle(), 5, 23, 310, 17);
	EXPECT_EQ(vehicle->getTitle()->getColor(), 244);
	expectBox(vehicle->getBody(), 10, 160, 300, 40);
	EXPECT_EQ(vehicle->getBody()->getColor(), 239);
	expectBox(vehicle->getStats(), 10, 48, 290, 110);
	EXPECT_EQ(vehicle->getStats()->getCell(0, 0)->getWidth(), 175);
	EXPECT_EQ(vehicle->getStats()->getCell(0, 1)->getWidth(), 115);
}

TEST_F(ArticleStateStatsTest, TheArmourShowsItsValuesModifiersAndBonusesWithTwoEmptyRows)
{
	// The modifiers are indexed by damage type: 1.5 at 2 is incendiary, 0.8 at 3 high explosive,
	// -0.125 at 5 plasma. The last is exactly -12.5%, so the expected -13% pins rounding halves
	// away from zero; cutting off would give -12%. The 2.0 at index 0 gets no row although it
	// differs from 1.
	auto *suit = show<ArticleStateArmor>("SUIT");
	ASSERT_NE(suit, nullptr);
	// No row for under armour 0, for damage type 0, nor for factors of 1 (1.004 is 100%).
	EXPECT_EQ(rows(suit->getStats()),
		(Rows{{L"STR_FRONT_ARMOR", L"12"}, {L"STR_LEFT_ARMOR", L"8"}, {L"STR_RIGHT_ARMOR", L"8"}, {L"STR_REAR_ARMOR", L"5"},
			{L"", L""}, {L"STR_DAMAGE_INCENDIARY", L"150%"}, {L"STR_DAMAGE_HIGH_EXPLOSIVE", L"80%"},
			{L"STR_DAMAGE_PLASMA_BEAM", L"-13%"}, {L"", L""}, {L"STR_TIME_UNITS", L"+5"}, {L"STR_STRENGTH", L"-3"},
			{L"STR_PSIONIC_SKILL", L"+1"}}));
	expectColors(suit->getStats(), 239, 244);
	// An empty row has no cell at all, rather than one with an empty text. Row 4 is the first of
	// them, after the four armour rows.
	EXPECT_EQ(suit->getStats()->getCell(4, 0), nullptr);
	expectBox(suit->getStats(), 150, 46, 150, 96);
	expectBox(suit->getTitle(), 5, 24, 300, 17);
	expectBox(suit->getBody(), 8, 150, 300, 56);
	EXPECT_EQ(suit->getBody()->getText(), L"The body text of the article.");
	// The worn form of the picture, over the title and the buttons.
	expectBox(suit->getPicture(), 0, 0, 320, 200);
	// 60 is MAN_1M0.SPK; the plain MAN_1.SPK also exists in the pack and would give 61, so this
	// proves which of the two was chosen.
	EXPECT_EQ(suit->getPicture()->getPixel(10, 10), 60);
	EXPECT_EQ(suit->getPicture()->getPixel(200, 10), 0);
	const auto &surfaces = suit->getSurfaces();
	// Positions in the surface list give the drawing order. If the picture were not in the list,
	// find() would return the end and the positions would not match.
	EXPECT_EQ(std::find(surfaces.begin(), surfaces.end(), suit->getPicture()) - surfaces.begin(),
		std::find(surfaces.begin(), surfaces.end(), suit->getTitle()) - surfaces.begin() + 1);

	// Nothing but zeros and factors of 1: the two empty rows; no worn form: the plain picture.
	auto *plain = show<ArticleStateArmor>("PLAIN");
	ASSERT_NE(plain, nullptr);
	// The empty rows are there even when the groups around them have nothing to show, so row
	// numbers must not be taken as a sign of content.
	EXPECT_EQ(rows(plain->getStats()), (Rows{{L"", L""}, {L"", L""}}));
	// MAN_2 has no worn form in the pack, and falling back to the plain picture, colour 62, logs
	// no warning.
	EXPECT_EQ(plain->getPicture()->getPixel(10, 10), 62);
	EXPECT_EQ(warningsAbout("PLAIN"), 0);
}

TEST_F(ArticleStateStatsTest, TheFacilityShowsItsFramesOnTheGridAndItsCosts)
{
	auto *lab = show<ArticleStateBaseFacility>("LAB");
	ASSERT_NE(lab, nullptr);
	expectBox(lab->getPicture(), 232, 16, 64, 64);
	// One cell in the middle of the picture: the shape, with the facility's own picture over it.
	const Surface *picture = lab->getPicture();
	EXPECT_TRUE(filledWith(picture, 0, 0, 64, 16, 0));
	// A cell is 32 x 32, so a single one is centred at 16, 16 in the 64 x 64 picture. Shape frame
	// 1 has colour 101, and the first 8 rows of the cell lie above the facility's own square.
	EXPECT_TRUE(filledWith(picture, 16, 16, 32, 8, 101));
	// Facility frame 9 has colour 109 and fills only the middle 16 x 16 of its cell: 16 + 8 puts
	// it at 24, 24. The probe at 20, 30 below lies left of it, where the shape must still show.
	EXPECT_TRUE(filledWith(picture, 24, 24, 16, 16, 109));
	EXPECT_EQ(picture->getPixel(20, 30), 101);
	EXPECT_EQ(rows(lab->getStats()), (Rows{{L"STR_CONSTRUCTION_TIME", L"26 days"},
										 {L"STR_CONSTRUCTION_COST", Text::formatFunding(750000)},
										 {L"STR_MAINTENANCE_COST", Text::formatFunding(30000)}}));
	expectColors(lab->getStats(), 218, 208);
	expectBox(lab->getStats(), 10, 42, 200, 50);
	expectBox(lab->getTitle(), 10, 24, 200, 17);
	EXPECT_EQ(lab->getTitle()->getColor(), 218);
	expectBox(lab->getBody(), 10, 104, 300, 90);

	// Two cells square: four shape frames from the corner, no facility frame.
	auto *bay = show<ArticleStateBaseFacility>("BAY");
	ASSERT_NE(bay, nullptr);
	picture = bay->getPicture();
	// Frames run on from spriteShape 24 row by row: 124 and 125 above, 126 and 127 below. Had
	// facility frame 9 been drawn as well, 109 would break one of these squares.
	EXPECT_TRUE(filledWith(picture, 0, 0, 32, 32, 124));
	EXPECT_TRUE(filledWith(picture, 32, 0, 32, 32, 125));
	EXPECT_TRUE(filledWith(picture, 0, 32, 32, 32, 126));
	EXPECT_TRUE(filledWith(picture, 32, 32, 32, 32, 127));
	EXPECT_EQ(label(bay->getStats(), 0), L"STR_CONSTRUCTION_TIME");
	// A count of 1 takes the text STR_DAY_one, where the 26 of LAB takes STR_DAY_other.
	EXPECT_EQ(cell(bay->getStats(), 0, 1), L"1 day");

	// A defence adds its value and its hit ratio.
	auto *battery = show<ArticleStateBaseFacility>("BATTERY");
	ASSERT_NE(battery, nullptr);
	const Rows defence = rows(battery->getStats());
	// Must be fatal, because the next lines index rows 3 and 4. BATTERY sets no build time or
	// costs, yet those three rows still come first.
	ASSERT_EQ(defence.size(), 5u);
	EXPECT_EQ(defence[3], (std::pair<std::wstring, std::wstring>{L"STR_DEFENSE_VALUE", L"500"}));
	EXPECT_EQ(defence[4], (std::pair<std::wstring, std::wstring>{L"STR_HIT_RATIO", L"60%"}));
	// The point lies in the middle square of the single cell, so it shows facility frame 19,
	// colour 119, rather than the shape's 101.
	EXPECT_EQ(battery->getPicture()->getPixel(30, 30), 119);

	// Frames beyond the set, and beyond what a number holds, are skipped.
	auto *huge = show<ArticleStateBaseFacility>("HUGE");
	ASSERT_NE(huge, nullptr);
	// A size of 100000 asks for 10,000,000,000 cells, more than a 32-bit count holds, and
	// spriteShape 2147483600 is only 47 below the largest int. Adding the cell number to it in an
	// int would overflow, and BASEBITS.PCK has just the frames 0 to 39.
	EXPECT_TRUE(filledWith(huge->getPicture(), 0, 0, 64, 64, 0));
	EXPECT_EQ(warningsAbout("HUGE"), 0);
}

TEST_F(ArticleStateStatsTest, TheUfoShowsItsStripOfTheInterceptionPictureOnColour15)
{
	auto *ufo = show<ArticleStateUfo>("UFO");
	ASSERT_NE(ufo, nullptr);
	expectBox(ufo->getPicture(), 160, 6, 160, 52);
	const Surface *picture = ufo->getPicture();
	// The strip of sprite 3 starts at row 296, with its marked first row; its transparent
	// columns show the colour 15 under it.
	EXPECT_TRUE(filledWith(picture, 4, 0, 156, 1, 153));
	// StatsPack starts strip u at row 140 + 52 * u and paints it in 100 + u with 150 + u in its
	// first row, so sprite 3 gives 103 under a line of 153. An offset wrong by a single row would
	// move that line.
	EXPECT_TRUE(filledWith(picture, 4, 1, 156, 51, 103));
	EXPECT_TRUE(filledWith(picture, 0, 0, 4, 52, 15));
	EXPECT_EQ(rows(ufo->getStats()), (Rows{{L"STR_DAMAGE_CAPACITY", Text::formatNumber(1500)},
										 {L"STR_WEAPON_POWER", Text::formatNumber(800)}, {L"STR_WEAPON_RANGE", L"65 km"},
										 {L"STR_MAXIMUM_SPEED", Text::formatNumber(4000) + L" knots"}}));
	expectColors(ufo->getStats(), 133, 133);
	EXPECT_EQ(ufo->getStats()->getCell(0, 0)->getFont(), pack->getFont("FONT_BIG"));
	expectBox(ufo->getStats(), 10, 68, 310, 64);
	expectBox(ufo->getTitle(), 5, 24, 155, 32);
	EXPECT_EQ(ufo->getTitle()->getColor(), 133);
	expectBox(ufo->getBody(), 10, 140, 300, 50);

	// A strip beyond the picture, or none, draws nothing over the colour 15.
	for (const char *id : {"UFO_FAR", "UFO_NONE"})
	{
		auto *missing = show<ArticleStateUfo>(id);
		ASSERT_NE(missing, nullptr) << id;
		// Sprite 8 would start at 140 + 52 * 8 = 556, exactly the height of INTERWIN.DAT and so
		// the first row outside it. UFO_NONE names no sprite at all.
		EXPECT_TRUE(filledWith(missing->getPicture(), 0, 0, 160, 52, 15)) << id;
		EXPECT_EQ(warningsAbout(id), 1) << id;
	}
	// A picture of its own in place of the strip.
	auto *mod = show<ArticleStateUfo>("UFO_MOD");
	ASSERT_NE(mod, nullptr);
	// UFO_MOD also sets sprite 1, whose strip would show 101 and 151; seeing 77 means that
	// modSprite wins over it.
	EXPECT_TRUE(filledWith(mod->getPicture(), 0, 0, 20, 10, 77));
	EXPECT_TRUE(filledWith(mod->getPicture(), 20, 10, 140, 42, 15));
}

TEST_F(ArticleStateStatsTest, AnArticleOfNoRuleShowsItsTitleAndBodyWithOneWarning)
{
	for (const char *id : {"NO_CRAFT", "NO_WEAPON", "NO_UNIT", "NO_ARMOR", "NO_FACILITY", "NO_UFO"})
	{
		ArticleState *article = show<ArticleState>(id);
		ASSERT_NE(article, nullptr) << id;
		int texts = 0;
		for (const Surface *surface : article->getSurfaces())
		{
			// Lists are tested first and must be empty; only other surfaces are tried as a Text.
			// Each Text holding exactly the title or the body adds 1, so any other wording counts
			// for nothing.
			if (const auto *list = dynamic_cast<const TextList *>(surface))
			{
				EXPECT_EQ(list->getRows(), 0u) << id;
			}
			else if (const auto *text = dynamic_cast<const Text *>(surface))
			{
				texts += text->getText() == L"The Title" || text->getText() == L"The body text of the article.";
			}
		}
		// The craft keeps its figures in one Text instead of a TextList, so the check for empty
		// lists above does not reach them.
		if (const auto *craft = dynamic_cast<const ArticleStateCraft *>(article))
		{
			EXPECT_TRUE(craft->getStats()->getText().empty()) << id;
		}
		EXPECT_EQ(texts, 2) << id;
		EXPECT_EQ(warningsAbout(id), 1) << id;
		article->blit();
	}
}

}
