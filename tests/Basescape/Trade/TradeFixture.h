#pragma once
#include "../BaseScreenFixture.h"
#include "Basescape/Trade/QuantityControls.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// Prices, sizes and kinds for the trade screens over the base rules: the interceptor for
/// sale, a craft that needs research, a cannon with its launcher, and items of sizes 0, 0.1,
/// 2 and 3, one of a negative size and one of a negative price; armours that go back into
/// the stores as an item, and one whose item the rules lack.
inline const char *tradeRules()
{
	return R"(
timePersonnel: 72
crafts:
  - {type: INTERCEPTOR, costBuy: 300000, costSell: 250000, transferTime: 96}
  - {type: PROTOTYPE, costBuy: 900000, requires: [THEORY]}
craftWeapons:
  - {type: CANNON, launcher: CANNON_ITEM}
items:
  - {type: CANNON_ITEM, size: 1.5, costBuy: 1000, costSell: 800}
  - {type: CANNON_ROUNDS, costBuy: 40, costSell: 30}
  - {type: CRATE, costBuy: 300, costSell: 150, transferTime: 30}
  - {type: SMALL, costBuy: 10, costSell: 5}
  - {type: BLOCK, size: 2, costBuy: 50, costSell: 20}
  - {type: WEIGHTLESS, size: 0, costBuy: 5}
  - {type: SHRINKING, size: -1, costBuy: 5}
  - {type: REBATE, size: 1, costBuy: -100}
  - {type: CLIP, battleType: 2, size: 0.1, costBuy: 2, costSell: 1}
  - {type: SUIT_ITEM, size: 2, costSell: 700}
  - {type: LIVE_ALIEN, costSell: 9000}
armors:
  - {type: SUIT, storeItem: SUIT_ITEM}
  - {type: GHOST_SUIT, storeItem: NO_SUCH_ITEM}
  - {type: BARE, storeItem: STR_NONE}
)";
}

/// A campaign with one base of the trade rules, Depot: a lift, quarters for 10, stores for 10
/// and an empty hangar.
struct TradeTest : BaseScreenTest
{
	Campaign *campaign = nullptr;
	Base *depot = nullptr;

	void SetUp() override
	{
		BaseScreenTest::SetUp();
		useTradeRules({});
	}
	/// The trade rules, with further rule files after them.
	void useTradeRules(const std::vector<std::pair<std::string, std::string>> &more)
	{
		data.write("Ruleset/Trade.rul", tradeRules());
		Options::rulesets = {"Base", "Sprites", "Research", "Trade"};
		for (const auto &file : more)
		{
			data.write("Ruleset/" + file.first + ".rul", file.second);
			Options::rulesets.push_back(file.first);
		}
		game->setCampaign(nullptr);
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		campaign = makeCampaign(0);
		depot = loadBase(R"(
name: Depot
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: QUARTERS, x: 1, y: 0}
  - {type: STORES, x: 2, y: 0}
  - {type: HANGAR, x: 0, y: 1}
)");
		campaign->getBases()->push_back(depot);
	}

	/// A soldier of the base in that armour, on the craft or none.
	Soldier *addSoldier(const std::string &armour, const std::wstring &name, Craft *craft = nullptr)
	{
		auto *soldier = new Soldier(rules()->getSoldier("KERU"), rules()->getArmor(armour), nullptr, 0);
		soldier->setName(name);
		soldier->setCraft(craft);
		depot->getSoldiers()->push_back(soldier);
		return soldier;
	}
	Craft *addCraft(const std::string &status, int id)
	{
		auto *craft = new Craft(rules()->getCraft("INTERCEPTOR"), depot, id);
		craft->setStatus(status);
		depot->getCrafts()->push_back(craft);
		return craft;
	}
	/// Items on their way to the base.
	Transfer *addItemTransfer(const std::string &type, int quantity, int hours = 10)
	{
		auto *transfer = new Transfer(hours);
		transfer->setItems(type, quantity);
		depot->getTransfers()->push_back(transfer);
		return transfer;
	}
	/// More stores, 10 each.
	void addStores(int count)
	{
		for (int i = 0; i < count; ++i)
			place(*depot, "STORES", 3 + i % 3, i / 3);
	}

	/// The row's first or second arrow, the row scrolled into view and the mouse on it.
	static void arrow(QuantityControls &screen, TextList *list, unsigned row, bool first, Uint8 button = SDL_BUTTON_LEFT)
	{
		list->scrollTo(row);
		screen.blit();
		const ArrowButton *b = first ? list->getLeftArrow(row) : list->getRightArrow(row);
		ASSERT_NE(b, nullptr) << "no arrows on row " << row;
		clickAt(screen, b->getX() + 5, b->getY() + 4, button);
	}
	/// The row whose name is that text (an indented one without its spaces); -1 for none.
	static int rowNamed(const TextList *list, const std::wstring &name)
	{
		for (unsigned r = 0; r < list->getRows(); ++r)
		{
			std::wstring cell = list->getCellText(r);
			if (cell == name || cell == L"  " + name)
				return static_cast<int>(r);
		}
		return -1;
	}
	static TextButton *buttonLabelled(State &state, const std::wstring &label)
	{
		for (Surface *surface : state.getSurfaces())
			if (auto *button = dynamic_cast<TextButton *>(surface); button != nullptr && button->getText() == label)
				return button;
		return nullptr;
	}
	/// The message of the refusal on top, or empty when none is.
	std::wstring refusal() const
	{
		auto *error = topAs<ErrorMessageState>();
		return error != nullptr ? error->getMessage()->getText() : std::wstring();
	}
	std::wstring figure(const std::string &key, const std::wstring &value) const
	{
		return game->getLanguage()->lookup(key).withArg(value).text();
	}
};

}
}
