/*
 * Checks that the sample pictures match the ones the rule set's articles name, then that each
 * picture file loads back as it was drawn. The first part compares names in both directions; the
 * second writes the files to a temporary folder and compares pixels.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include "Almanor/ArticleDefinition.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "fixtures/AlmanorPictures.h"

using namespace Orvane;

namespace
{

/// The picture an article names, for the kinds that name one.
std::string imageOf(const ArticleDefinition *article)
{
	if (const auto *a = dynamic_cast<const ArticleDefinitionCraft *>(article))
		return a->getImageId();
	if (const auto *a = dynamic_cast<const ArticleDefinitionCraftWeapon *>(article))
		return a->getImageId();
	if (const auto *a = dynamic_cast<const ArticleDefinitionTextImage *>(article))
		return a->getImageId();
	if (const auto *a = dynamic_cast<const ArticleDefinitionVETH *>(article))
		return a->getImageId();
	// Other kinds of article give an empty name, which the test leaves out.
	return "";
}

TEST(AlmanorPictures, TheSampleDataHasEveryPictureTheBaseRuleSetsArticlesName)
{
	Options::declareOptions();
	Options::resetDefault();
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	std::set<std::string> named;
	{
		// The inner block destroys the rules before the data folder is cleared; only the names
		// outlive it.
		Ruleset rules;
		ASSERT_TRUE(rules.loadRulesets({"Keru1Ruleset"}).empty());
		for (const std::string &id : rules.getArticleIds())
		{
			const std::string image = imageOf(rules.getArticle(id));
			if (!image.empty())
				named.insert(image);
		}
	}
	Options::dataFolder.clear();
	const std::vector<std::string> &written = Fixtures::almanorPictureNames();
	// Comparing sets ignores order and repeats, but fails on a missing picture as well as on a
	// surplus one.
	EXPECT_EQ(named, std::set<std::string>(written.begin(), written.end()));

	TempDir dir;
	Fixtures::writeAlmanorPictures(dir.path());
	for (const std::string &name : written)
	{
		Surface picture(320, 200);
		ASSERT_NO_THROW(picture.loadSpk(dir.path() + "GEOGRAPH/" + name)) << name;
		const Fixtures::Canvas drawn = Fixtures::almanorPicture(name);
		ASSERT_EQ(drawn.width(), 320) << name;
		// Counting the differences gives one failure per picture instead of up to 64000.
		int differ = 0;
		for (int y = 0; y < 200; ++y)
			for (int x = 0; x < 320; ++x)
				differ += picture.getPixel(x, y) != drawn.get(x, y);
		EXPECT_EQ(differ, 0) << name;
	}
}

}
