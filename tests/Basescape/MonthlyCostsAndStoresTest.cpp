/*
 * Checks the monthly costs and the stores screens by comparing their lists, row by row, with text
 * built from the same rules and translations. A test first makes a campaign, changes a base, the
 * research or the countries, and then opens a screen on one base; rowsOf gives each row as its
 * cells joined by a bar. The costs tests also compare the total on the screen with the sum the
 * base itself reports. The last test needs no screen and calls the number formatting directly.
 */
#include "BaseInfoFixture.h"
#include "Basescape/MonthlyCostsState.h"
#include "Basescape/StoresState.h"
#include "Campaign/Country.h"
#include "Campaign/ItemStock.h"
#include "Rules/RuleResearch.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct MonthlyCostsTest : BaseInfoTest
{
	MonthlyCostsState *open(Base *base) { return show(new MonthlyCostsState(base)); }
	// Builds the expected row as name, cost of one, head count and product. The cost is widened to
	// 64 bits before the multiplication, so a large product cannot overflow an int.
	std::wstring salaryRow(const std::string &key, int cost, int quantity) const
	{
		return tr(key) + L"|" + money(cost) + L"|" + std::to_wstring(quantity) + L"|" + money(int64_t(cost) * quantity);
	}
};

TEST_F(MonthlyCostsTest, EveryDiscoveredRentableCraftIsListedAlsoWhenTheBaseHasNone)
{
	Campaign *campaign = makeCampaign();
	Base *beta = campaign->getBases()->at(1);
	MonthlyCostsState *screen = open(beta);
	// A craft the base lacks still gets a row, with quantity 0 and a cost of 0, so the price of
	// renting one can be read on any base.
	const std::vector<std::wstring> none = {tr("INTERCEPTOR") + L"|" + money(600000) + L"|0|" + money(0),
		tr("TRANSPORT") + L"|" + money(500000) + L"|0|" + money(0)};
	EXPECT_EQ(rowsOf(*screen->getCraftList()), none) << "the craft behind a topic and the free one are not listed";
	game->popState();

	// With THEORY discovered, GATED_CRAFT gains a row although alpha has none. Alpha's single
	// interceptor makes 1 x 600000.
	campaign->getDiscoveredResearch().push_back(rules()->getResearch("THEORY"));
	screen = open(alpha());
	const std::vector<std::wstring> alphas = {tr("INTERCEPTOR") + L"|" + money(600000) + L"|1|" + money(600000),
		tr("TRANSPORT") + L"|" + money(500000) + L"|0|" + money(0),
		tr("GATED_CRAFT") + L"|" + money(900000) + L"|0|" + money(0)};
	EXPECT_EQ(rowsOf(*screen->getCraftList()), alphas);
}

TEST_F(MonthlyCostsTest, SoldiersOnTheirWayAreNotPaidEngineersAndScientistsAre)
{
	makeCampaign();
	// One record serves for two soldiers in the base and one on the way, so only the place where
	// it stands can decide whether it is paid.
	const std::string soldier = "{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, "
								"armor: STR_NONE_UC}";
	Base *base = loadBase(R"(
name: Gamma
engineers: 3
scientists: 10
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: HANGAR, x: 1, y: 0}
  - {type: LONG_RADAR, x: 3, y: 0, buildTime: 5}
crafts:
  - {type: TRANSPORT, id: 1, status: STR_READY}
  - {type: GATED_CRAFT, id: 1, status: STR_READY}
soldiers: [)" + soldier + ", " + soldier + R"(]
transfers:
  - {hours: 5, soldier: )" + soldier + R"(}
  - {hours: 5, engineers: 2}
  - {hours: 5, scientists: 4}
)");
	game->getCampaign()->getBases()->push_back(base);
	MonthlyCostsState *screen = open(base);
	// The base's 3 engineers and the 2 on their way make 5, its 10 scientists and 4 more make 14,
	// while the soldiers stay at 2 and not 3.
	const std::vector<std::wstring> salaries = {salaryRow("STR_SOLDIERS", 20000, 2),
		salaryRow("STR_ENGINEERS", 25000, 5), salaryRow("STR_SCIENTISTS", 30000, 14)};
	EXPECT_EQ(rowsOf(*screen->getSalaryList()), salaries);
	// The lift and the hangar; the radar being built costs nothing yet.
	const std::vector<std::wstring> upkeep = {tr("STR_BASE_MAINTENANCE") + L"|" + money(4000 + 25000)};
	EXPECT_EQ(rowsOf(*screen->getMaintenanceList()), upkeep);
	EXPECT_EQ(screen->getMaintenanceList()->getCell(0, 0)->getColor(), 241);
	EXPECT_EQ(screen->getMaintenanceList()->getCell(0, 1)->getColor(), 218);
	// The craft behind an undiscovered topic is not listed but still paid for.
	EXPECT_EQ(rowsOf(*screen->getCraftList()).size(), 2u);
	// Crafts 1400000, salaries 40000 + 125000 + 420000 = 585000 and upkeep 29000 give 2014000. The
	// 900000 of the unlisted craft is part of it, so the total is more than the visible rows add
	// up to.
	const int64_t total = 500000 + 900000 + 2 * 20000 + 5 * 25000 + 14 * 30000 + 29000;
	EXPECT_EQ(base->getMonthlyMaintenance(), total);
	const std::vector<std::wstring> totals = {tr("STR_TOTAL") + L"|" + money(total)};
	EXPECT_EQ(rowsOf(*screen->getTotalList()), totals);
}

TEST_F(MonthlyCostsTest, TheIncomeIsTheOrganisationsAndACountryWithoutFundingAddsNothing)
{
	Campaign *campaign = makeCampaign();
	// The last entry of each funding list is the one that counts: 200 + 0 + 50000 = 50200. Adding
	// the first entries would give 7100.
	const char *records[] = {"{funding: [100, 200]}", "{funding: []}", "{funding: [7000, 50000]}"};
	const char *types[] = {"STR_LANDIA", "STR_OCEANIA", "STR_NOWHERE"};
	for (int i = 0; i < 3; ++i)
	{
		auto *country = new Country(rules()->getCountry(types[i]));
		country->load(YAML::Load(records[i]));
		campaign->getCountries()->push_back(country);
	}
	// Makes sure that the empty list survives loading; otherwise the case of a country with no
	// last entry would go untested.
	ASSERT_TRUE(campaign->getCountries()->at(1)->getFunding().empty());
	const std::wstring income = tr("STR_INCOME") + L"=" + money(50200);
	// Each base's screen must show the same income, since the funding belongs to the campaign and
	// is not split between bases.
	for (Base *base : *campaign->getBases())
	{
		MonthlyCostsState *screen = open(base);
		EXPECT_EQ(screen->getIncome()->getText(), income);
		key(*screen, SDLK_RETURN);
		EXPECT_NE(top(), screen) << "keyOk closes it";
	}
	MonthlyCostsState *screen = open(alpha());
	key(*screen, SDLK_ESCAPE);
	EXPECT_NE(top(), screen) << "so does keyCancel";
}

struct StoresTest : BaseInfoTest
{
};

TEST_F(StoresTest, ItemsShowInTheRuleOrderWithTheirSpaceInTheShortestForm)
{
	makeCampaign();
	ItemStock &stores = *alpha()->getItems();
	EXPECT_EQ(show(new StoresState(alpha()))->getList()->getRows(), 0u) << "an empty store";
	game->popState();

	// 3 x 0.1 is a hair above 0.3 in binary.
	stores.addItem("SMALL", 3);
	stores.addItem("CRATE", 4);
	stores.addItem("CANNON_ROUNDS", 5);
	stores.addItem("WEIGHTLESS", 7);
	stores.addItem("SLIVER", 1);
	stores.addItem("NOT_IN_THE_RULES", 2);
	// Each value is the quantity and the space of the whole stack, not of one item: 4 crates take
	// 12 and 5 rounds take 2.5.
	const std::map<std::string, std::wstring> expected = {{"SMALL", L"3|0.3"}, {"CRATE", L"4|12"},
		{"CANNON_ROUNDS", L"5|2.5"}, {"WEIGHTLESS", L"7|0"}, {"SLIVER", L"1|0.0123456"}};
	std::vector<std::wstring> rows;
	// Takes the order from the rules and not from the order of the addItem calls. NOT_IN_THE_RULES
	// is in neither list, so the comparison also proves that an unknown item gets no row.
	for (const std::string &type : rules()->getItemsList())
		if (expected.count(type))
			rows.push_back(tr(type) + L"|" + expected.at(type));
	StoresState *screen = show(new StoresState(alpha()));
	EXPECT_EQ(rowsOf(*screen->getList()), rows);
	key(*screen, SDLK_ESCAPE);
	EXPECT_NE(top(), screen);
}

TEST(StoreSpace, IsWrittenInTheShortestPlainForm)
{
	// Six significant digits, below 1 counted from the first that is not 0.
	const std::pair<double, const wchar_t *> cases[] = {{0.1 * 3, L"0.3"}, {12.0, L"12"}, {2.5, L"2.5"}, {0.0, L"0"},
		{99.96, L"99.96"}, {1.0 / 3, L"0.333333"}, {0.0123456789, L"0.0123457"}, {0.9999996, L"1"},
		{2.0 / 3, L"0.666667"}, {123456.7, L"123457"}, {2500000.0, L"2500000"}, {-0.0, L"0"}};
	// The table covers the edges: 0.9999996 rounds up to a bare 1, 2500000 has seven digits yet
	// gets no exponent, 123456.7 loses its fraction to the six digits, and -0.0 drops its sign.
	for (const auto &c : cases)
		EXPECT_EQ(StoresState::formatSpace(c.first), c.second) << c.first;
}

}
