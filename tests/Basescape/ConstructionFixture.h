#pragma once
#include <string>
#include "BaseScreenFixture.h"
#include "Basescape/BaseView.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// The base rules with what building needs: an access lift under its own name, stores that
/// cost 150,000 and take 10 days, a kind that pays back, one that needs THEORY, and a starting
/// base that names the stores twice.
inline const char *constructionRules()
{
	return R"(
facilities:
  - {type: STR_ACCESS_LIFT, lift: true, size: 1, spriteShape: 1, spriteFacility: 9}
  - {type: STORES, buildCost: 150000, buildTime: 10, monthlyCost: 3000}
  - {type: REBATE, size: 1, buildCost: -5000, buildTime: 5, spriteShape: 1, spriteFacility: 20}
  - {type: GATED_LAB, size: 1, buildCost: 100, buildTime: 5, requires: [THEORY], spriteShape: 1, spriteFacility: 21}
startingBase:
  facilities:
    - {type: STR_ACCESS_LIFT, x: 2, y: 2}
    - {type: STORES, x: 1, y: 2}
    - {type: QUARTERS, x: 2, y: 1}
    - {type: STORES, x: 3, y: 2}
)";
}

/// The base screens' game with the construction rules added on top (extra: a further rule
/// file loaded after them).
struct ConstructionTest : BaseScreenTest
{
	void SetUp() override
	{
		BaseScreenTest::SetUp();
		useRules("");
	}
	void useRules(const std::string &extra)
	{
		// Nothing may hold on to the rules being replaced.
		if (game->getCampaign() != nullptr)
		{
			game->setState(new BlankState());
			game->setCampaign(nullptr);
		}
		data.write("Ruleset/Build.rul", constructionRules());
		Options::rulesets = {"Base", "Sprites", "Research", "Build"};
		if (!extra.empty())
		{
			data.write("Ruleset/Extra.rul", extra);
			Options::rulesets.push_back("Extra");
		}
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
	}

	static int cellX(int cx) { return cx * BaseView::CELL + 16; }
	static int cellY(int cy) { return 8 + cy * BaseView::CELL + 16; }
	static void hoverCell(State &state, int cx, int cy) { move(state, cellX(cx), cellY(cy)); }
	static void clickCell(State &state, int cx, int cy) { clickAt(state, cellX(cx), cellY(cy)); }
	/// Scrolls the row into view first.
	static void clickRow(State &state, TextList *list, unsigned row)
	{
		while (list->getRowY(row) + 8 > list->getHeight())
		{
			const unsigned before = list->getScroll();
			list->scrollDown(false, false);
			if (list->getScroll() == before)
				break;
		}
		clickAt(state, list->getX() + 20, list->getY() + list->getRowY(row) + 2);
	}
	/// The row showing the translated kind, or -1.
	int rowOf(const TextList *list, const std::string &type) const
	{
		for (unsigned r = 0; r < list->getRows(); ++r)
			if (list->getCellText(r) == tr(type))
				return static_cast<int>(r);
		return -1;
	}
	BaseFacility *facilityAt(Base &base, int x, int y) const
	{
		for (BaseFacility *facility : *base.getFacilities())
			if (facility->getX() == x && facility->getY() == y)
				return facility;
		return nullptr;
	}
};

}
}
