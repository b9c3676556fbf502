#pragma once
#include "BaseScreenFixture.h"
#include "Basescape/SoldierInfoState.h"
#include "Basescape/SoldiersState.h"
#include "Campaign/Craft.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Rules/UnitStats.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// Armours over the base rules: the plain one of every recruit, a suit that goes into the
/// stores as an item and takes 80 time units, another that needs no item, and the rovers'
/// hull of the base rules, which names no item; the psionic laboratory needs a topic.
inline const char *soldierRules()
{
	return R"(
items:
  - {type: SUIT_ITEM, size: 1}
  - {type: VEST_ITEM, size: 1}
armors:
  - {type: STR_NONE_UC, storeItem: STR_NONE}
  - {type: SUIT, storeItem: SUIT_ITEM, stats: {tu: -80, strength: 5}}
  - {type: VEST, storeItem: VEST_ITEM}
  - {type: CAPE, storeItem: STR_NONE}
facilities:
  - {type: PSI_LAB, requires: [PSI_THEORY]}
research:
  - {name: PSI_THEORY, cost: 10}
)";
}

/// A campaign with one base, Camp: a lift, quarters, stores, a psionic laboratory and two
/// hangars; none of its soldiers yet.
struct SoldierScreenTest : BaseScreenTest
{
	Campaign *campaign = nullptr;
	Base *camp = nullptr;

	void SetUp() override
	{
		BaseScreenTest::SetUp();
		data.write("Ruleset/Soldiers.rul", soldierRules());
		Options::rulesets = {"Base", "Sprites", "Research", "Soldiers"};
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		campaign = makeCampaign(0);
		// A campaign under way, not the battle set-up's.
		campaign->setMonthsPassed(0);
		camp = loadBase(R"(
name: Camp
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: QUARTERS, x: 1, y: 0}
  - {type: STORES, x: 2, y: 0}
  - {type: PSI_LAB, x: 3, y: 0}
  - {type: HANGAR, x: 0, y: 1}
  - {type: HANGAR, x: 2, y: 1}
)");
		campaign->getBases()->push_back(camp);
	}
	void TearDown() override
	{
		SoldiersState::openers = SoldiersState::Openers();
		BaseScreenTest::TearDown();
	}

	/// A soldier of the rules' one kind in that armour, with all statistics at the value.
	Soldier *makeSoldier(const std::wstring &name, const std::string &armour = "STR_NONE_UC", int stats = 50) const
	{
		auto *soldier = new Soldier(rules()->getSoldier("KERU"), rules()->getArmor(armour), nullptr, 0);
		soldier->setName(name);
		UnitStats block;
		for (int UnitStats::*stat : {&UnitStats::tu, &UnitStats::stamina, &UnitStats::health, &UnitStats::bravery,
				 &UnitStats::reactions, &UnitStats::firing, &UnitStats::throwing, &UnitStats::strength,
				 &UnitStats::melee})
			block.*stat = stats;
		soldier->setInitialStats(block);
		soldier->setCurrentStats(block);
		return soldier;
	}
	Soldier *addSoldier(const std::wstring &name, Craft *craft = nullptr, const std::string &armour = "STR_NONE_UC")
	{
		Soldier *soldier = makeSoldier(name, armour);
		soldier->setCraft(craft);
		camp->getSoldiers()->push_back(soldier);
		return soldier;
	}
	/// A soldier who died on that date, appended to the dead: the newest death so far.
	Soldier *addDead(const std::wstring &name, int day, int month, int year, int rank = 0)
	{
		Soldier *soldier = makeSoldier(name);
		soldier->setRank(rank);
		soldier->markDead(new DeathRecord(GameClock(0, 0, 12, 1, day, month, year)));
		campaign->getDeadSoldiers()->push_back(soldier);
		return soldier;
	}
	Craft *addCraft(const std::string &status, int id)
	{
		auto *craft = new Craft(rules()->getCraft("TRANSPORT"), camp, id);
		craft->setStatus(status);
		camp->getCrafts()->push_back(craft);
		return craft;
	}
	int stock(const std::string &item) const { return camp->getItems()->getItem(item); }

	/// A click on the list's row, scrolled into view.
	static void clickRow(State &state, TextList *list, unsigned row)
	{
		list->scrollTo(row);
		state.blit();
		clickAt(state, list->getX() + 20, list->getY() + list->getRowY(row) + 2);
	}
	std::wstring text(const std::string &key, const std::wstring &value) const
	{
		return game->getLanguage()->lookup(key).withArg(value).text();
	}
	/// The screen that many places below the top, as that kind; none when it is another.
	template <class T>
	T *stateAt(size_t fromTop) const
	{
		const std::vector<State *> &states = game->getStates();
		return fromTop < states.size() ? dynamic_cast<T *>(states[states.size() - 1 - fromTop]) : nullptr;
	}
};

}
}
