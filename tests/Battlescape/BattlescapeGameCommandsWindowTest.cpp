#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/UnitAction.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/CameraHost.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";
const Position WALKER(0, 0, 0), WALK_TO(3, 0, 0), LIFT(8, 8, 0);

/// The battle screen's map view as its camera sees it on the 320 x 200 layout.
struct ViewOfTheMap : CameraHost
{
	void invalidate() override {}
	void draw() override {}
	int getViewWidth() const override { return 320; }
	int getViewHeight() const override { return 200; }
	bool isMouseButtonHeld(Uint8) const override { return false; }
	int getMouseX() const override { return 0; }
	int getMouseY() const override { return 0; }
	void setSelectorPosition(int, int) override {}
	int getCursorType() const override { return 1; }
};

/// The program on the sample data, opened on a save of the fixture's battle with the first
/// soldier in the open north-west corner and the second on the UFO's lift, the second one
/// selected: clicks on the battle screen's map, its kneel and reserve keys and its unit-up
/// button.
struct CommandsWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;
	int walkerId = 0, lifterId = 0, roverId = 0, walkerTU = 0, walkCost = 0, aimedCost = 0;
	/// The cell the screen's camera was last centred on.
	Position centre = LIFT;

	void SetUp() override
	{
		data = dir.path() + "data/";
		config = dir.path() + "config/";
		user = dir.path() + "user/";
		for (const std::string &folder : {data, config, user})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
		Fixtures::writeSampleData(data);
		Options::declareOptions();
		Options::resetDefault();
		Fixtures::BattleFixture fixture(data);
		Battlefield &battle = fixture.standard();
		CombatUnit *walker = battle.getUnits()[0], *lifter = battle.getUnits()[1];
		// The gnasher waits inside the UFO, out of the walker's sight.
		CombatUnit *gnasher = nullptr;
		for (CombatUnit *unit : battle.getUnits())
		{
			if (unit->getType() == "STR_GNASHER_TERRORIST")
				gnasher = unit;
		}
		ASSERT_NE(gnasher, nullptr);
		const auto place = [&battle](CombatUnit *unit, const Position &to, int direction)
		{
			unit->getTile()->setUnit(nullptr);
			unit->setPosition(to);
			unit->setLastPosition(to);
			unit->setDirection(direction);
			unit->setTile(battle.tileAt(to));
			battle.tileAt(to)->setUnit(unit);
		};
		place(gnasher, Position(9, 8, 0), 6);
		place(walker, WALKER, 2);
		place(lifter, LIFT, 0);
		battle.setSelectedUnit(lifter);
		for (CombatUnit *unit : battle.getUnits())
		{
			if (unit->getType() == "STR_ROVER_CANNON")
				roverId = unit->getId();
		}
		ASSERT_NE(roverId, 0);
		walkerId = walker->getId();
		lifterId = lifter->getId();
		walkerTU = walker->getTU();
		aimedCost = walker->getActionTUs(UnitAction::AIMED_SHOT, walker->pickHandWeapon(false));
		battle.getPathfinding()->findPath(walker, WALK_TO, nullptr, 1000);
		walkCost = battle.getPathfinding()->getTotalCost();
		ASSERT_GT(walkCost, 0);
		fixture.writeSave(user, "Fixture.sav");
	}

	void click(XClient::WindowId window, int px, int py, int button = 1)
	{
		x.click(window, px * 2 + 1, py * 2 + 1, button);
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}
	/// A click on the middle of the part of the cell's floor that shows above the panel,
	/// through the camera as the screen has it, centred on the centre cell.
	void clickCell(XClient::WindowId window, const Position &cell)
	{
		ViewOfTheMap view;
		Camera camera(32, 40, 10, 10, 3, &view, 200 - 56);
		camera.centerOnPosition(centre, false);
		camera.setViewLevel(cell.z);
		// The points of the cell's picture that the screen takes for the cell; their middle.
		const Position corner = camera.convertMapToScreen(cell);
		int sumX = 0, sumY = 0, count = 0;
		for (int py = std::max(corner.y, 6); py < std::min(corner.y + 40, 140); ++py)
			for (int px = std::max(corner.x, 6); px < std::min(corner.x + 32, 314); ++px)
			{
				const Position under = camera.convertScreenToMap(px, py + 40 / 4);
				if (under.x == cell.x && under.y == cell.y)
				{
					sumX += px;
					sumY += py;
					++count;
				}
			}
		ASSERT_GT(count, 0) << "the cell is off the view";
		click(window, sumX / count, sumY / count);
	}
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	/// Takes screenshots until one passes the check; the ones checked are kept in the build
	/// folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program, const std::function<bool(const Picture &)> &check,
		const std::string &keepAs)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < end && !program.exited())
		{
			char name[32];
			std::snprintf(name, sizeof(name), "screen%03d.png", shots);
			const std::string shot = user + name;
			x.pressKey(window, XK_F12);
			if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
				continue;
			++shots;
			Picture taken;
			if (!waitFor([&] { return taken.load(shot); }, 2000))
				continue;
			const bool passed = check(taken);
			std::error_code error;
			std::filesystem::create_directories("Commands-screenshots", error);
			std::filesystem::copy_file(shot, "Commands-screenshots/" + keepAs + (passed ? "" : "-last-miss") + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
	static bool black(const Picture &p, int px, int py) { return p.black(unsigned(px * 2), unsigned(py * 2)); }
	/// Quick saves until the battle passes the check or time runs out; the last one.
	YAML::Node quickSaveUntil(XClient::WindowId window, const std::function<bool(const YAML::Node &)> &check)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		YAML::Node battle;
		do
			battle = quickSave(window);
		while (!(battle.IsMap() && check(battle)) && std::chrono::steady_clock::now() < end);
		return battle;
	}
	/// The quick save's battle, once the program has written it.
	YAML::Node quickSave(XClient::WindowId window)
	{
		const std::string path = user + Campaign::QUICKSAVE;
		std::remove(path.c_str());
		press(window, XK_F5);
		std::string text;
		waitFor([&] {
			text = PlatformFiles::fileExists(path) ? dir.read("user/" + Campaign::QUICKSAVE) : "";
			return text.find("depth:") != std::string::npos;
		}, 20000);
		const std::vector<YAML::Node> docs = YAML::LoadAll(text);
		return docs.size() == 2 ? docs[1]["battleGame"] : YAML::Node();
	}
	static YAML::Node unit(const YAML::Node &battle, int id)
	{
		for (const YAML::Node &u : battle["units"])
		{
			if (u["id"].as<int>() == id)
				return u;
		}
		return YAML::Node();
	}
	static Position position(const YAML::Node &u)
	{
		const YAML::Node p = u["position"];
		return Position(p[0].as<int>(), p[1].as<int>(), p[2].as<int>());
	}
};

}

TEST_F(CommandsWindowTest, ASoldierIsSelectedWalksKneelsKeepsTheReserveAndTheOtherRidesTheLift)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(shootUntil(window, program,
		[](const Picture &p) { return p.width == 640 && black(p, 10, 10) && !black(p, 160, 100); }, "main-menu"));
	click(window, 110, 128);
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.width == 640 && !black(p, 10, 10); },
		"load-list"));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	ASSERT_TRUE(shootUntil(window, program,
		[](const Picture &p) { return p.width == 640 && !black(p, 160, 150) && !black(p, 160, 190); }, "battle"));

	// A click on the rover, in view of the second soldier, selects it; the next-unit key goes
	// on to the first soldier and centres the view on him; three cells east he walks.
	clickCell(window, Position(3, 7, 0));
	YAML::Node selected
		= quickSaveUntil(window, [this](const YAML::Node &b) { return b["selectedUnit"].as<int>(-1) == roverId; });
	ASSERT_TRUE(selected.IsMap());
	EXPECT_EQ(selected["selectedUnit"].as<int>(), roverId);
	for (int n = 0; n < 8 && quickSave(window)["selectedUnit"].as<int>(-1) != walkerId; ++n)
		press(window, XK_Tab);
	ASSERT_EQ(quickSave(window)["selectedUnit"].as<int>(-1), walkerId);
	centre = WALKER;
	clickCell(window, WALK_TO);
	YAML::Node battle = quickSaveUntil(window, [this](const YAML::Node &b) {
		const YAML::Node u = unit(b, walkerId);
		return u.IsMap() && position(u) == WALK_TO && u["status"].as<int>() == 0;
	});
	ASSERT_TRUE(battle.IsMap()) << "no quick save";
	EXPECT_EQ(battle["selectedUnit"].as<int>(), walkerId);
	YAML::Node walker = unit(battle, walkerId);
	ASSERT_TRUE(walker.IsMap());
	EXPECT_EQ(position(walker), WALK_TO);
	EXPECT_EQ(walker["tu"].as<int>(), walkerTU - walkCost);
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &) { return true; }, "walked"));

	// The kneel key: down for 4 time units.
	press(window, XK_k);
	battle = quickSave(window);
	walker = unit(battle, walkerId);
	ASSERT_TRUE(walker.IsMap());
	EXPECT_TRUE(walker["kneeled"].as<bool>());
	EXPECT_EQ(walker["tu"].as<int>(), walkerTU - walkCost - 4);

	// With an aimed shot reserved, the first soldier stands up and walks east until only the
	// shot's time units are left.
	press(window, XK_F3);
	press(window, XK_Home);
	centre = WALK_TO;
	clickCell(window, Position(9, 0, 0));
	battle = quickSaveUntil(window, [this](const YAML::Node &b) {
		const YAML::Node u = unit(b, walkerId);
		return u.IsMap() && position(u) != WALK_TO && u["status"].as<int>() == 0;
	});
	walker = unit(battle, walkerId);
	ASSERT_TRUE(walker.IsMap());
	EXPECT_FALSE(walker["kneeled"].as<bool>());
	EXPECT_NE(position(walker), Position(9, 0, 0));
	EXPECT_GE(walker["tu"].as<int>(), aimedCost);
	EXPECT_EQ(battle["tuReserved"].as<int>(), UnitAction::AIMED_SHOT);
	press(window, XK_F1);

	// The second soldier, on the lift, selected by the next-unit key, goes up with the unit-up
	// button.
	for (int n = 0; n < 8 && quickSave(window)["selectedUnit"].as<int>(-1) != lifterId; ++n)
		press(window, XK_Tab);
	ASSERT_EQ(quickSave(window)["selectedUnit"].as<int>(-1), lifterId);
	click(window, 64, 152);
	battle = quickSaveUntil(window, [this](const YAML::Node &b) {
		const YAML::Node u = unit(b, lifterId);
		return u.IsMap() && position(u) == LIFT + Position(0, 0, 1) && u["status"].as<int>() == 0;
	});
	const YAML::Node lifter = unit(battle, lifterId);
	ASSERT_TRUE(lifter.IsMap());
	EXPECT_EQ(position(lifter), LIFT + Position(0, 0, 1));
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &) { return true; }, "lifted"));

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
