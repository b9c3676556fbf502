/*
 * Tests the screen that loads a craft with items and tanks from its base's stores, by clicking its
 * arrows and buttons and then reading the craft, the stores and the texts. The fixture puts one
 * capped craft into a rebuilt base; a test fills crew, stores and craft first and opens the screen
 * afterwards. The months passed select the set-up game: -1 turns it on, and loading and unloading
 * then leave the stores as they are. Tests with a table of cases share one base, so a case first
 * clears what the last one left.
 */
#include "CraftScreensFixture.h"
#include "Basescape/CraftEquipmentState.h"
#include "Battlescape/Battlefield.h"
#include "Engine/Timer.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleItem.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The base rules' items made fit for battle, with those that get no row: one without a
/// picture, a corpse, craft equipment and one behind research; tanks whose rounds come in no
/// clip or name no item, one whose unit wears an armour of size 0; a craft that caps its cargo.
const char *equipmentRules()
{
	// Loaded after the other rule files, so these entries add to the kinds defined there. GEAR's
	// battle type 0 and CORPSE's 11 keep them off the list, as do NO_PICTURE's sprite of -1 and
	// SECRET's requirement. FLAT_TANK gets its armour through the unit that shares its name.
	return R"(
items:
  - {type: CRATE, battleType: 1}
  - {type: SMALL, battleType: 1}
  - {type: TANK, battleType: 1}
  - {type: TANK_SHELLS, battleType: 2}
  - {type: ROVER, battleType: 1}
  - {type: NO_PICTURE, battleType: 1, bigSprite: -1}
  - {type: CORPSE, battleType: 11}
  - {type: GEAR, battleType: 0}
  - {type: SECRET, battleType: 1, requires: [THEORY]}
  - {type: DUD_TANK, fixedWeapon: true, battleType: 1, compatibleAmmo: [DUD_SHELLS]}
  - {type: DUD_SHELLS, battleType: 2}
  - {type: LOST_TANK, fixedWeapon: true, battleType: 1, compatibleAmmo: [NO_SUCH_SHELLS]}
  - {type: FLAT_TANK, fixedWeapon: true, battleType: 1, clipSize: 5}
units:
  - {type: FLAT_TANK, armor: FLAT_HULL}
armors:
  - {type: FLAT_HULL, size: 0}
crafts:
  - {type: CARRIER, sprite: 1, soldiers: 12, vehicles: 3, maxItems: 20}
)";
}

/// Stands in for the battle inventory.
class InventoryStandIn : public State
{
};

struct CraftEquipmentStateTest : CraftScreensTest
{
	Craft *carrier = nullptr;

	void SetUp() override
	{
		CraftScreensTest::SetUp();
		data.write("Ruleset/Equipment.rul", equipmentRules());
		Options::rulesets = {"Base", "Sprites", "Research", "Crafts", "Equipment"};
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		// The rebuilt rules leave the base with the old ones' facilities: build it again.
		for (Base *base : *campaign->getBases())
			delete base;
		// The bases are already deleted, so their pointers must leave the list before the new
		// depot goes in.
		campaign->getBases()->clear();
		depot = loadBase("{name: Depot, facilities: [{type: LIFT, x: 0, y: 0}, {type: HANGAR, x: 0, y: 1}]}");
		campaign->getBases()->push_back(depot);
		carrier = addCraft("CARRIER");
	}
	void TearDown() override
	{
		// The openers are static and outlive the test, so one set by a test would still be there
		// for the next.
		CraftEquipmentState::openers = CraftEquipmentState::Openers();
		CraftScreensTest::TearDown();
	}

	void crew(int count)
	{
		for (int i = 0; i < count; ++i)
			addSoldier(carrier);
	}
	void stock(const std::map<std::string, int> &items)
	{
		for (const auto &item : items)
			depot->getItems()->addItem(item.first, item.second);
	}
	void aboard(const std::map<std::string, int> &items)
	{
		for (const auto &item : items)
			carrier->getItems()->addItem(item.first, item.second);
	}
	// Puts a tank straight into the craft, taking nothing from the stores and checking neither
	// space nor slots.
	void tank(const std::string &type, int ammo, int size = 4)
	{
		carrier->getVehicles()->push_back(new Vehicle(rules()->getItem(type), ammo, size));
	}
	CraftEquipmentState *open() { return show(new CraftEquipmentState(depot, 0)); }
	// Gives the number of items when the item has no row, so compare the result with the size
	// before relying on it.
	static unsigned rowOf(const CraftEquipmentState &screen, const std::string &item)
	{
		const std::vector<std::string> &items = screen.getItems();
		return unsigned(std::find(items.begin(), items.end(), item) - items.begin());
	}
	/// A click on the row's right arrow (to the craft) or left arrow (to the stores).
	void move(CraftEquipmentState &screen, const std::string &item, bool toCraft, Uint8 button = SDL_BUTTON_LEFT)
	{
		const unsigned row = rowOf(screen, item);
		ASSERT_LT(row, screen.getItems().size()) << item;
		// Drawn first, as the arrows' positions are read right after it.
		screen.blit();
		TextList *list = screen.getList();
		const ArrowButton *arrow = toCraft ? list->getRightArrow(row) : list->getLeftArrow(row);
		clickAt(screen, arrow->getX() + 3, arrow->getY() + 3, button);
	}
	int stores(const std::string &item) const { return depot->getItems()->getItem(item); }
	// An empty text means that no error message is on top, so comparing it with an expected
	// message also tests that one was opened.
	std::wstring refusal() const
	{
		const auto *message = topAs<ErrorMessageState>();
		return message != nullptr ? message->getMessage()->getText() : std::wstring();
	}
};

TEST_F(CraftEquipmentStateTest, TheButtonsFollowTheCrewAndTheSetUpGame)
{
	// With neither inventory nor unload button the OK button is 288 wide at x 16; when one of them
	// shows, it is 148 wide at 164. The inventory needs a crew outside the set-up game, while
	// unloading needs the set-up game, crew or not.
	const struct
	{
		int crew;
		bool setup;
		int okWidth, okX;
		bool inventory, unload;
	} cases[] = {{0, false, 288, 16, false, false}, {2, false, 148, 164, true, false}, {0, true, 148, 164, false, true},
		{2, true, 148, 164, false, true}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.crew) + (c.setup ? " set-up" : ""));
		for (Soldier *s : *depot->getSoldiers())
			delete s;
		depot->getSoldiers()->clear();
		crew(c.crew);
		campaign->setMonthsPassed(c.setup ? -1 : 0);
		CraftEquipmentState *screen = open();
		EXPECT_EQ(screen->getOkButton()->getWidth(), c.okWidth);
		EXPECT_EQ(screen->getOkButton()->getX(), c.okX);
		EXPECT_EQ(screen->getInventoryButton()->getVisible(), c.inventory);
		EXPECT_EQ(screen->getUnloadButton()->getVisible(), c.unload);
		EXPECT_EQ(screen->getCrewText()->getText(), tr("STR_SOLDIERS_UC") + L">\x01" + std::to_wstring(c.crew));
		game->popState();
	}
}

TEST_F(CraftEquipmentStateTest, RowsForWhatIsInStoresOrAboardAndFitForBattle)
{
	// Of these, TANK and TANK_SHELLS get rows; the other four must stay out although the stores
	// hold them.
	stock({{"TANK", 2}, {"TANK_SHELLS", 13}, {"NO_PICTURE", 5}, {"CORPSE", 5}, {"GEAR", 5}, {"SECRET", 5}});
	// CRATE gets its row from the craft alone. NO_PICTURE gets none, yet its 4 and the 3 CRATE
	// make the cargo count of 7.
	aboard({{"CRATE", 3}, {"NO_PICTURE", 4}});
	CraftEquipmentState *screen = open();
	EXPECT_EQ(screen->getItems(), (std::vector<std::string>{"CRATE", "TANK", "TANK_SHELLS"}));
	// Every item aboard that is no tank counts against the cap, listed or not.
	EXPECT_EQ(screen->getCargoCount(), 7);
	TextList *list = screen->getList();
	// The cells are name, count in stores and count aboard; rounds are indented below their tank.
	EXPECT_EQ(row(list, 0), (std::vector<std::wstring>{tr("CRATE"), L"0", L"3"}));
	EXPECT_EQ(row(list, 2), (std::vector<std::wstring>{L"  " + tr("TANK_SHELLS"), L"13", L"0"}));
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 208);
	EXPECT_EQ(list->getCell(1, 0)->getColor(), 218);
	EXPECT_EQ(list->getCell(2, 0)->getColor(), 246);
	game->popState();

	// Once the research is done its item gets a row; the set-up game shows no stores.
	campaign->recordResearchDone(rules()->getResearch("THEORY"), rules());
	campaign->setMonthsPassed(-1);
	screen = open();
	EXPECT_EQ(rowOf(*screen, "SECRET") < screen->getItems().size(), true);
	EXPECT_EQ(screen->getList()->getCell(0, 1)->getText(), L"-");
}

TEST_F(CraftEquipmentStateTest, ItemsMoveAsFarAsStockAndCapAllow)
{
	// CARRIER's cap is 20. With 18 aboard and 5 asked, 2 go in and the message appears, leaving 28
	// of 30 in the stores. In the set-up game a right click loads 10 although the stores hold 1,
	// and that 1 stays. An askedBy of 1 is a plain click; another number is the wheel's step.
	const struct
	{
		const char *what;
		bool setup;
		int stock, aboard;
		Uint8 button;
		int askedBy;
		int craftAfter, storesAfter;
		bool refused;
	} cases[] = {
		{"a left click moves one", false, 30, 0, SDL_BUTTON_LEFT, 1, 1, 29, false},
		{"a right click the stock", false, 5, 0, SDL_BUTTON_RIGHT, 1, 5, 0, false},
		{"a right click cut by the cap", false, 30, 0, SDL_BUTTON_RIGHT, 1, 20, 10, true},
		{"18 aboard, 5 asked: refused and 2 added", false, 30, 18, SDL_BUTTON_LEFT, 5, 20, 28, true},
		{"at the cap", false, 30, 20, SDL_BUTTON_LEFT, 1, 20, 30, true},
		{"the set-up game loads 10 and keeps the stores", true, 1, 0, SDL_BUTTON_RIGHT, 1, 10, 1, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Both sides are brought back to 0, as stock() and aboard() add to what is there.
		depot->getItems()->removeItem("CRATE", stores("CRATE"));
		carrier->getItems()->removeItem("CRATE", carrier->getItems()->getItem("CRATE"));
		stock({{"CRATE", c.stock}});
		aboard({{"CRATE", c.aboard}});
		campaign->setMonthsPassed(c.setup ? -1 : 0);
		CraftEquipmentState *screen = open();
		if (c.askedBy == 1)
		{
			move(*screen, "CRATE", true, c.button);
		}
		else
		{
			// A wheel notch over the arrows asks for the option's step.
			Options::changeValueByMouseWheel = c.askedBy;
			move(*screen, "CRATE", true, SDL_BUTTON_WHEELUP);
			// The option is global; left at 5 it would reach the later cases and tests.
			Options::changeValueByMouseWheel = 0;
		}
		EXPECT_EQ(carrier->getItems()->getItem("CRATE"), c.craftAfter);
		EXPECT_EQ(stores("CRATE"), c.storesAfter);
		EXPECT_EQ(screen->getCargoCount(), c.craftAfter);
		if (c.refused)
		{
			EXPECT_EQ(refusal(), game->getLanguage()->lookupPlural("STR_NO_MORE_EQUIPMENT_ALLOWED", 20).text());
			// A refusal must stop the arrow's repeat, or a held button could go on asking behind
			// the message.
			EXPECT_FALSE(screen->getArrowTimer(QuantityControls::Arrow::Second)->isRunning());
			game->popState();
		}
		EXPECT_EQ(top(), screen);
		EXPECT_EQ(screen->getList()->getCell(rowOf(*screen, "CRATE"), 2)->getText(), std::to_wstring(c.craftAfter));
		// And all of it back.
		move(*screen, "CRATE", false, SDL_BUTTON_RIGHT);
		EXPECT_EQ(carrier->getItems()->getItem("CRATE"), 0);
		// What started aboard goes to the stores as well: 30 + 18 gives 48 in the fourth case. In
		// the set-up game the stores' count stays as it was.
		EXPECT_EQ(stores("CRATE"), c.setup ? c.stock : c.stock + c.aboard);
		EXPECT_EQ(screen->getCargoCount(), 0);
		game->popState();
	}
	// A craft without a cap takes the whole stock.
	campaign->setMonthsPassed(0);
	Craft *transport = addCraft("TRANSPORT", Craft::READY, 2);
	depot->getItems()->load(YAML::Load("{CRATE: 40}"));
	CraftEquipmentState *screen = show(new CraftEquipmentState(depot, 1));
	move(*screen, "CRATE", true, SDL_BUTTON_RIGHT);
	EXPECT_EQ(transport->getItems()->getItem("CRATE"), 40);
}

TEST_F(CraftEquipmentStateTest, TanksTakeSpaceAndSlotsAndAreArmedFromTheStores)
{
	// CARRIER has 12 spaces and 3 vehicle slots. Beside 8 soldiers one tank of 4 fills it, and
	// beside 10 none fits. With 23 rounds two tanks take a clip of 10 each, 3 rounds are left and
	// the third is refused. Lack of space or slots gives no message, lack of rounds does.
	// FLAT_TANK's size 0 counts as 1, so three fit beside 9 soldiers.
	const struct
	{
		const char *what;
		const char *tank;
		int soldiers, tankStock, shells, asked;
		int loaded, sizeEach, ammoEach, shellsLeft;
		bool refused;
	} cases[] = {
		{"one size-4 tank fits beside 8 soldiers", "TANK", 8, 3, 50, 3, 1, 4, 10, 40, false},
		{"none beside 10, silently", "TANK", 10, 3, 50, 3, 0, 0, 0, 50, false},
		{"the slots cap them", "TANK", 0, 5, 50, 5, 3, 4, 10, 20, false},
		{"13 rounds in clips of 10 arm one", "TANK", 0, 3, 13, 1, 1, 4, 10, 3, false},
		{"23 arm two and the third is refused", "TANK", 0, 3, 23, 3, 2, 4, 10, 3, true},
		{"a unit's armour gives the size, the tank's clip its rounds", "ROVER", 0, 3, 0, 3, 3, 4, 255, 0, false},
		{"an armour of size 0 still takes a space", "FLAT_TANK", 9, 3, 0, 3, 3, 1, 5, 0, false},
		{"rounds of no clip arm nothing", "DUD_TANK", 0, 3, 50, 1, 0, 0, 0, 50, true},
		{"rounds of no item arm nothing", "LOST_TANK", 0, 3, 0, 1, 0, 0, 0, 0, true},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		for (Soldier *s : *depot->getSoldiers())
			delete s;
		depot->getSoldiers()->clear();
		for (Vehicle *v : *carrier->getVehicles())
			delete v;
		carrier->getVehicles()->clear();
		// Loading an empty map clears the stores, so the counts below start from this case's stock
		// alone.
		depot->getItems()->load(YAML::Load("{}"));
		crew(c.soldiers);
		stock({{c.tank, c.tankStock}, {"TANK_SHELLS", c.shells}, {"DUD_SHELLS", c.shells}});
		CraftEquipmentState *screen = open();
		// One click asks for one tank. In the refused cases the refusal comes with the last click,
		// since the message would cover the screen for a further one.
		for (int i = 0; i < c.asked; ++i)
			move(*screen, c.tank, true);
		EXPECT_EQ(carrier->getVehicleCount(c.tank), c.loaded);
		EXPECT_EQ(stores(c.tank), c.tankStock - c.loaded);
		// Tanks of other kinds must leave TANK_SHELLS alone, so their full stock is expected and
		// shellsLeft is not used.
		EXPECT_EQ(stores("TANK_SHELLS"), c.tank == std::string("TANK") ? c.shellsLeft : c.shells);
		// With nothing loaded the loop does not run, so the zeros in those table rows are not
		// compared.
		for (const Vehicle *v : *carrier->getVehicles())
		{
			EXPECT_EQ(v->getSize(), c.sizeEach);
			EXPECT_EQ(v->getAmmo(), c.ammoEach);
		}
		EXPECT_EQ(screen->getSpaceUsed()->getText(), trArgs("STR_SPACE_USED", c.soldiers + c.loaded * c.sizeEach));
		if (c.refused)
		{
			const std::string ammo = c.tank == std::string("TANK") ? "TANK_SHELLS" : c.tank == std::string("DUD_TANK") ? "DUD_SHELLS" : "NO_SUCH_SHELLS";
			EXPECT_EQ(refusal(), trArgs("STR_NOT_ENOUGH_AMMO_TO_ARM_HWP", tr(ammo)));
			game->popState();
		}
		EXPECT_EQ(top(), screen);
		game->popState();
	}
}

TEST_F(CraftEquipmentStateTest, UnloadingOneOfThreeTanksReturnsAllRoundsAndRearmsTwo)
{
	tank("TANK", 10);
	tank("TANK", 5);
	// The -1 comes back as 255 rounds. The three TANKs give back 270 in all, one is unloaded and
	// the other two take 10 each, which leaves 250.
	tank("TANK", -1);
	tank("ROVER", 255);
	CraftEquipmentState *screen = open();
	move(*screen, "TANK", false);
	// 10 + 5 + 255 rounds came back, and two clips went out again.
	EXPECT_EQ(stores("TANK_SHELLS"), 250);
	EXPECT_EQ(stores("TANK"), 1);
	EXPECT_EQ(carrier->getVehicleCount("TANK"), 2);
	EXPECT_EQ(carrier->getVehicleCount("ROVER"), 1);
	// The two that stay hold full clips whatever they came with, and the ROVER keeps its own
	// rounds.
	for (const Vehicle *v : *carrier->getVehicles())
		EXPECT_EQ(v->getAmmo(), v->getRules()->getType() == "TANK" ? 10 : 255);
	// A tank without rounds to hand back goes alone.
	move(*screen, "ROVER", false, SDL_BUTTON_RIGHT);
	EXPECT_EQ(stores("ROVER"), 1);
	EXPECT_EQ(carrier->getVehicleCount("ROVER"), 0);
}

TEST_F(CraftEquipmentStateTest, TheSetUpGameUnloadsWithoutTouchingTheStores)
{
	campaign->setMonthsPassed(-1);
	tank("TANK", 10);
	tank("ROVER", 255);
	aboard({{"CRATE", 6}});
	// With one known item in the stores, comparing their whole contents shows that nothing
	// unloaded was added and nothing was taken.
	stock({{"SMALL", 1}});
	CraftEquipmentState *screen = open();
	press(*screen, screen->getUnloadButton());
	EXPECT_TRUE(carrier->getVehicles()->empty());
	EXPECT_EQ(carrier->getItems()->getTotalQuantity(), 0);
	EXPECT_EQ(depot->getItems()->getContents(), (std::map<std::string, int>{{"SMALL", 1}}));
	// Tanks load without stock or rounds.
	move(*screen, "TANK", true, SDL_BUTTON_RIGHT);
	// Without a crew, three tanks of size 4 fill both the 3 slots and the 12 spaces.
	EXPECT_EQ(carrier->getVehicleCount("TANK"), 3);
	EXPECT_EQ(depot->getItems()->getContents(), (std::map<std::string, int>{{"SMALL", 1}}));
}

TEST_F(CraftEquipmentStateTest, TheInventoryBattleLivesWhileTheInventoryIsOpen)
{
	crew(2);
	stock({{"CRATE", 1}});
	CraftEquipmentState *screen = open();
	// Without the inventory the button does nothing.
	press(*screen, screen->getInventoryButton());
	EXPECT_EQ(top(), screen);
	EXPECT_EQ(campaign->getBattle(), nullptr);

	// The crew's units take their voxel shapes from the pack: a few empty ones will do.
	const std::string shapes = data.write("GEODATA/LOFTEMPS.DAT", std::string(16 * 32, '\0'));
	// Has to come before the button is pressed with an opener set, because the units of the battle
	// made then use these shapes.
	MapDataSet::loadLOFTEMPS(shapes, pack->getVoxelData());
	CraftEquipmentState::openers.inventory = [] { return new InventoryStandIn(); };
	// The campaign already has a battle when the button is pressed, and one of two tiles has to
	// stand in its place. The test no longer uses this pointer after setBattle.
	auto *old = new Battlefield();
	campaign->setBattle(old);
	press(*screen, screen->getInventoryButton());
	ASSERT_NE(topAs<InventoryStandIn>(), nullptr);
	ASSERT_NE(campaign->getBattle(), nullptr);
	EXPECT_EQ(campaign->getBattle()->getTileCount(), 2);
	EXPECT_TRUE(carrier->isInBattlescape());
	ASSERT_NE(game->getCursor(), nullptr);
	EXPECT_EQ(game->getCursor()->getColor(), CraftEquipmentState::INVENTORY_CURSOR);
	game->popState();
	// Gives the equipment screen its turn on top again; by then the battle has to be gone, the
	// craft out of it and the cursor back in the screen's own colour.
	settle();
	EXPECT_EQ(campaign->getBattle(), nullptr);
	EXPECT_FALSE(carrier->isInBattlescape());
	EXPECT_EQ(game->getCursor()->getColor(), CraftEquipmentState::CURSOR);
}

}
