/*
 * Sacks the second of eight soldiers in a new sample campaign and follows the change through the
 * soldier, armour, memorial and list screens back to the base. Past the base screen, each screen
 * is opened by a press or click on the one beneath it, so every step relies on the stack of
 * screens the step before left. Pointers to the lower screens are kept meanwhile, and settle()
 * must return the same pointer once the upper one has closed. Soldiers are told apart by ids read
 * before anything is pressed.
 */
#include "BaseScreenFixture.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/SackSoldierState.h"
#include "Basescape/SoldierArmorState.h"
#include "Basescape/SoldierInfoState.h"
#include "Basescape/SoldierMemorialState.h"
#include "Basescape/SoldiersState.h"
#include "Campaign/Soldier.h"
#include "Resources/KeruResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"
#include "fixtures/SampleData.h"

// The way of the window test through the soldier screens, on the same sample data and
// without a window.

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct SoldierScreensSampleTest : BaseScreenTest
{
	void SetUp() override
	{
		BaseScreenTest::SetUp();
		// The sample files and the rule set's name must be in place before buildRuleset() runs.
		// The resource pack and the campaign are both made from the finished rules, so they come
		// after it.
		Fixtures::writeSampleData(data.path());
		Options::rulesets = {"Keru1Ruleset"};
		Options::audioMuted = true;
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		game->setCampaign(rules->newSave());
		// Under way, as the world map's first tick leaves a new campaign: not the battle set-up's.
		game->getCampaign()->setMonthsPassed(0);
	}
	std::wstring text(const std::string &key, const std::wstring &value) const
	{
		return game->getLanguage()->lookup(key).withArg(value).text();
	}
};

TEST_F(SoldierScreensSampleTest, SackingTheSecondSoldierOfANewCampaign)
{
	Base *base = game->getCampaign()->getBases()->front();
	ASSERT_EQ(base->getSoldiers()->size(), 8u);
	// Positions shift once a soldier is sacked: the third moves from index 2 to index 1, so only
	// the ids still identify both.
	const int second = base->getSoldiers()->at(1)->getId(), third = base->getSoldiers()->at(2)->getId();

	auto *baseScreen = show(new BasescapeState(base, nullptr));
	press(*baseScreen, baseScreen->getSoldiersButton());
	auto *list = topAs<SoldiersState>();
	ASSERT_NE(list, nullptr);
	list->init();
	list->blit();
	clickAt(*list, list->getList()->getX() + 20, list->getList()->getY() + list->getList()->getRowY(0) + 2);
	auto *info = topAs<SoldierInfoState>();
	ASSERT_NE(info, nullptr);
	info->init();
	press(*info, info->getNextButton());
	EXPECT_EQ(info->getSoldier()->getId(), second);
	press(*info, info->getSackButton());
	auto *sack = topAs<SackSoldierState>();
	ASSERT_NE(sack, nullptr);
	press(*sack, sack->getOkButton());
	ASSERT_EQ(settle(), info);
	EXPECT_EQ(info->getSoldier()->getId(), third) << "the same index shows the next soldier";

	// Nobody wears armour and the stores hold none: only the armour of no armour.
	press(*info, info->getArmorButton());
	auto *armour = topAs<SoldierArmorState>();
	ASSERT_NE(armour, nullptr);
	EXPECT_EQ(armour->getList()->getRows(), 1u);
	press(*armour, armour->getCancelButton());
	ASSERT_EQ(settle(), info);
	press(*info, info->getOkButton());
	ASSERT_EQ(settle(), list);
	EXPECT_EQ(list->getList()->getRows(), 7u);

	press(*list, list->getMemorialButton());
	auto *memorial = topAs<SoldierMemorialState>();
	ASSERT_NE(memorial, nullptr);
	EXPECT_EQ(memorial->getLostText()->getText(), text("STR_SOLDIERS_LOST", L"0"));
	// The sacked soldier is in neither figure: nobody is lost, and seven are recruited, not eight.
	EXPECT_EQ(memorial->getRecruitedText()->getText(), text("STR_SOLDIERS_RECRUITED", L"7"));
	EXPECT_EQ(memorial->getList()->getRows(), 0u);
	press(*memorial, memorial->getOkButton());
	ASSERT_EQ(settle(), list);
	key(*list, SDLK_ESCAPE);
	ASSERT_EQ(settle(), baseScreen);
	EXPECT_EQ(base->getSoldiers()->size(), 7u);
	// The size alone would not tell who has gone.
	for (const Soldier *soldier : *base->getSoldiers())
		EXPECT_NE(soldier->getId(), second);
}

}
