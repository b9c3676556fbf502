#pragma once
#include <string>
#include <vector>
#include "BaseScreenFixture.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// The base pack with the overview's two pictures, each of one colour of its own.
class BaseInfoPack : public BasePack
{
public:
	static constexpr Uint8 PLAIN = 70, WITH_CONTAINMENT = 71;

	BaseInfoPack()
	{
		const std::pair<const char *, Uint8> pictures[] = {{"BACK07.SCR", PLAIN}, {"ALTBACK07.SCR", WITH_CONTAINMENT}};
		for (const auto &picture : pictures)
		{
			auto surface = std::make_unique<Surface>(320, 200);
			fill(*surface, 0, 0, 320, 200, picture.second);
			_surfaces[picture.first] = std::move(surface);
		}
	}
};

/// Beside the base rules: a long-range radar, a rentable craft behind a topic and one that
/// costs nothing, items of a hundredth, of a sliver with six digits after its zeros and of no
/// size, and three funding countries.
inline const char *baseInfoRules()
{
	return R"(
facilities:
  - {type: LONG_RADAR, spriteShape: 1, spriteFacility: 20, size: 1, buildTime: 25, radarRange: 2500, monthlyCost: 15000}
crafts:
  - {type: GATED_CRAFT, costRent: 900000, requires: [THEORY]}
  - {type: FREE_CRAFT}
items:
  - {type: HUNDREDTH, size: 0.01}
  - {type: SLIVER, size: 0.0123456}
  - {type: WEIGHTLESS, size: 0}
countries:
  - {type: STR_LANDIA}
  - {type: STR_OCEANIA}
  - {type: STR_NOWHERE}
)";
}

/// The base screens' game with those rules and pictures.
struct BaseInfoTest : BaseScreenTest
{
	void SetUp() override
	{
		BaseScreenTest::SetUp();
		data.write("Ruleset/Info.rul", baseInfoRules());
		Options::rulesets.push_back("Info");
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		pack = new BaseInfoPack();
		game->setResourcePack(pack);
	}

	/// Every row of the list, its cells joined by "|", without the dots that fill the cells.
	static std::vector<std::wstring> rowsOf(const TextList &list)
	{
		std::vector<std::wstring> rows;
		for (unsigned r = 0; r < list.getRows(); ++r)
		{
			std::wstring row;
			for (unsigned c = 0; list.getCell(r, c) != nullptr; ++c)
			{
				std::wstring cell = list.getCell(r, c)->getText();
				cell.erase(cell.find_last_not_of(L'.') + 1);
				row += (c > 0 ? L"|" : L"") + cell;
			}
			rows.push_back(row);
		}
		return rows;
	}
	static std::wstring money(int64_t value) { return Text::formatFunding(value); }
};

}
}
