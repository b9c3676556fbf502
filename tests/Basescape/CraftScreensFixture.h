#pragma once
#include "BaseScreenFixture.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Vehicle.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// The crafts over the base rules: the interceptor with two weapon slots and no crew, the
/// transport with one slot, crew and tanks, a glider with neither; craft weapons on launchers
/// listed in the order missiles, cannon, laser (the laser without ammunition of its own) and a
/// decoy that no launcher stands for.
inline const char *craftRules()
{
	return R"(
crafts:
  - {type: INTERCEPTOR, sprite: 0, weapons: 2, damageMax: 100, fuelMax: 1000, repairRate: 2, refuelRate: 25}
  - {type: TRANSPORT, sprite: 1, weapons: 1, soldiers: 14, vehicles: 3, damageMax: 200, fuelMax: 1500, repairRate: 5, refuelRate: 10}
  - {type: GLIDER, sprite: 2, weapons: 0, damageMax: 0, fuelMax: 0}
craftWeapons:
  - {type: CANNON, sprite: 1, ammoMax: 200, rearmRate: 50, launcher: CANNON_POD, clip: CANNON_ROUNDS}
  - {type: LASER, sprite: 3, ammoMax: 100, rearmRate: 100, launcher: LASER_POD}
  - {type: DECOY, sprite: 2, ammoMax: 10, rearmRate: 1}
  - {type: MISSILES, sprite: 0, ammoMax: 6, rearmRate: 1, launcher: MISSILE_POD, clip: MISSILE}
items:
  - {type: MISSILE_POD, size: 1}
  - {type: CANNON_POD, size: 1}
  - {type: LASER_POD, size: 1}
  - {type: MISSILE, size: 1, clipSize: 1}
)";
}

/// The base pack with the craft screens' background.
class CraftPack : public BasePack
{
public:
	CraftPack() { _surfaces["BACK14.SCR"] = std::make_unique<Surface>(320, 200); }
};

/// A campaign in its first month with one base, Depot: a lift, stores for 10, two hangars,
/// quarters; crafts are added by the test.
struct CraftScreensTest : BaseScreenTest
{
	Campaign *campaign = nullptr;
	Base *depot = nullptr;

	void SetUp() override
	{
		BaseScreenTest::SetUp();
		data.write("Ruleset/Crafts.rul", craftRules());
		Options::rulesets = {"Base", "Sprites", "Research", "Crafts"};
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		pack = new CraftPack();
		game->setResourcePack(pack);
		campaign = makeCampaign(0);
		campaign->setMonthsPassed(0);
		depot = loadBase(R"(
name: Depot
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: STORES, x: 1, y: 0}
  - {type: QUARTERS, x: 2, y: 0}
  - {type: HANGAR, x: 0, y: 1}
  - {type: HANGAR, x: 2, y: 1}
)");
		campaign->getBases()->push_back(depot);
	}

	Craft *addCraft(const std::string &type, const std::string &status = Craft::READY, int id = 1)
	{
		auto *craft = new Craft(rules()->getCraft(type), depot, id);
		craft->setStatus(status);
		depot->getCrafts()->push_back(craft);
		return craft;
	}
	static CraftWeapon *mount(Craft &craft, size_t slot, const RuleCraftWeapon *rule, int ammo)
	{
		CraftWeapon *&mounted = (*craft.getWeapons())[slot];
		delete mounted;
		mounted = new CraftWeapon(rule, ammo);
		return mounted;
	}
	CraftWeapon *mount(Craft &craft, size_t slot, const std::string &type, int ammo) const
	{
		return mount(craft, slot, rules()->getCraftWeapon(type), ammo);
	}
	Soldier *addSoldier(Craft *craft)
	{
		auto *soldier = new Soldier(rules()->getSoldier("KERU"), rules()->getArmor("STR_NONE_UC"), nullptr, 0);
		soldier->setCraft(craft);
		depot->getSoldiers()->push_back(soldier);
		return soldier;
	}
	void addTank(Craft &craft) const { craft.getVehicles()->push_back(new Vehicle(rules()->getItem("ROVER"), 255, 4)); }

	/// The mouse onto the row of the list, then a click there.
	static void clickRow(State &state, TextList *list, unsigned row)
	{
		clickAt(state, list->getX() + 20, list->getY() + list->getRowY(row) + 2);
	}
	static std::vector<std::wstring> row(const TextList *list, unsigned r)
	{
		std::vector<std::wstring> cells;
		for (unsigned c = 0; list->getCell(r, c) != nullptr; ++c)
			cells.push_back(list->getCell(r, c)->getText());
		return cells;
	}
	/// The language's text of the key with its arguments.
	template <typename... Args>
	std::wstring trArgs(const std::string &key, Args... args) const
	{
		TranslatedText text = game->getLanguage()->lookup(key);
		((text = text.withArg(args)), ...);
		return text.text();
	}
	static TextButton *buttonLabelled(State &state, const std::wstring &label)
	{
		for (Surface *surface : state.getSurfaces())
			if (auto *button = dynamic_cast<TextButton *>(surface); button != nullptr && button->getText() == label)
				return button;
		return nullptr;
	}
	/// The pixel of a surface as it was last drawn.
	static Uint8 pixel(Surface *surface, int x, int y)
	{
		if (surface->getRedraw())
			surface->draw();
		return surface->getPixel(x, y);
	}
};

}
}
