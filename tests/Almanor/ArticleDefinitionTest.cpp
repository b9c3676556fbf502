/*
 * Checks how article definitions take their fields from YAML, with no game or rule set behind
 * them. Several tests load the same object more than once, so what a later load must keep or reset
 * depends on the loads before it, and their order matters.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Almanor/ArticleDefinition.h"

using namespace Orvane;

TEST(ArticleDefinition, KindsCarryTheirNumbers)
{
	// The order is part of the test: the kind at place i must have type number i + 1, so an item
	// article is 4 and a plain text article 8.
	std::unique_ptr<ArticleDefinition> kinds[] = {
		std::make_unique<ArticleDefinitionCraft>(), std::make_unique<ArticleDefinitionCraftWeapon>(),
		std::make_unique<ArticleDefinitionVehicle>(), std::make_unique<ArticleDefinitionItem>(),
		std::make_unique<ArticleDefinitionArmor>(), std::make_unique<ArticleDefinitionBaseFacility>(),
		std::make_unique<ArticleDefinitionTextImage>(), std::make_unique<ArticleDefinitionText>(),
		std::make_unique<ArticleDefinitionUfo>(), std::make_unique<ArticleDefinitionVETH>()};
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_EQ(kinds[i]->getTypeId(), i + 1);
		EXPECT_EQ(kinds[i]->getListOrder(), 0);
		EXPECT_TRUE(kinds[i]->getId().empty());
	}
}

TEST(ArticleDefinition, BaseKeysAndTitleFromId)
{
	ArticleDefinitionText a;
	// The second argument is the list order to use when the YAML gives none, here 300.
	a.load(YAML::Load("{id: STR_X, section: STR_UFOS, requires: [R1, R2], text: STR_X_TEXT}"), 300);
	EXPECT_EQ(a.getTitle(), "STR_X");
	EXPECT_EQ(a.getSection(), "STR_UFOS");
	EXPECT_EQ(a.getRequirements(), (std::vector<std::string>{"R1", "R2"}));
	EXPECT_EQ(a.getListOrder(), 300);
	EXPECT_EQ(a.getText(), "STR_X_TEXT");

	a.load(YAML::Load("{id: STR_X, title: STR_T, listOrder: 0}"), 900);
	EXPECT_EQ(a.getTitle(), "STR_T");
	// A listOrder of 0 counts as none given.
	EXPECT_EQ(a.getListOrder(), 900);
	// Every load starts the title from the id again; wrong types keep the fields.
	a.load(YAML::Load("{requires: R3, section: [a], listOrder: x, text: {a: b}}"), 1200);
	EXPECT_EQ(a.getTitle(), "STR_X");
	EXPECT_EQ(a.getRequirements(), (std::vector<std::string>{"R1", "R2"}));
	EXPECT_EQ(a.getSection(), "STR_UFOS");
	// An unreadable listOrder keeps the 900 from the load before, and the 1200 offered now is not
	// used.
	EXPECT_EQ(a.getListOrder(), 900);
	EXPECT_EQ(a.getText(), "STR_X_TEXT");
	// One entry that is not a plain string rejects the whole list, so R4 is not taken either.
	a.load(YAML::Load("{requires: [R4, [nested]]}"), 1500);
	EXPECT_EQ(a.getRequirements(), (std::vector<std::string>{"R1", "R2"}));
}

TEST(ArticleDefinition, CraftBoxesAreReplacedWhole)
{
	ArticleDefinitionCraft a;
	a.load(YAML::Load("{id: C, image_id: PIC, text: T, rect_stats: {x: 1, y: 2, width: 3, height: 4},"
		" rect_text: [1, 2]}"), 100);
	EXPECT_EQ(a.getImageId(), "PIC");
	EXPECT_EQ(a.getRectStats().width, 3);
	EXPECT_EQ(a.getRectText().x, 0);
	// A new box does not merge with the old one: the unreadable width and the missing height
	// become 0, not the earlier 3 and 4. The text, which is not mentioned, stays.
	a.load(YAML::Load("{rect_stats: {x: 10, y: 20, width: w}, rect_text: 5}"), 200);
	EXPECT_EQ(a.getRectStats().x, 10);
	EXPECT_EQ(a.getRectStats().y, 20);
	EXPECT_EQ(a.getRectStats().width, 0);
	EXPECT_EQ(a.getRectStats().height, 0);
	EXPECT_EQ(a.getText(), "T");
}

TEST(ArticleDefinition, KindKeys)
{
	ArticleDefinitionVehicle v;
	v.load(YAML::Load("{id: V, weapon: GUN, text: VT}"), 100);
	EXPECT_EQ(v.getWeapon(), "GUN");
	EXPECT_EQ(v.getText(), "VT");
	ArticleDefinitionVETH t;
	t.load(YAML::Load("{id: T, image_id: BACK, text: TT, text_width: 150}"), 100);
	EXPECT_EQ(t.getImageId(), "BACK");
	EXPECT_EQ(t.getTextWidth(), 150);
	ArticleDefinitionTextImage i;
	// A width that is no number leaves the initial 0.
	i.load(YAML::Load("{id: I, text_width: wide}"), 100);
	EXPECT_EQ(i.getTextWidth(), 0);
	ArticleDefinitionCraftWeapon w;
	w.load(YAML::Load("{id: W, image_id: WP, text: WT}"), 100);
	EXPECT_EQ(w.getImageId(), "WP");
}

// The hidden section ranks after the nine shown ones, while an unknown name gets 0, the same rank
// as the first section.
TEST(ArticleDefinition, SectionRanks)
{
	EXPECT_EQ(ArticleDefinition::getSectionRank("STR_KERU_CRAFT_ARMAMENT"), 0);
	EXPECT_EQ(ArticleDefinition::getSectionRank("STR_UFOS"), 8);
	EXPECT_EQ(ArticleDefinition::getSectionRank("STR_NOT_AVAILABLE"), 9);
	EXPECT_EQ(ArticleDefinition::getSectionRank("STR_ELSEWHERE"), 0);
}
