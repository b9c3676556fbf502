#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/UnitAction.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/CameraHost.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

const Position SHOOTER(1, 5, 0), TARGET(5, 5, 0);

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

/// The program on the sample data, opened on a save of the fixture's battle with the wounded
/// soldier selected on the road and a Palid four cells east of him: the use-right-hand key
/// opens the sidearm's action menu, its snap shot entry is chosen and a click on the Palid's
/// cell fires it.
struct ShotWindowTest : ProgramWindowTest
{
	ShotWindowTest() : ProgramWindowTest("Shot-screenshots", Misses::Apart) {}

	int shooterId = 0, clipId = 0, rounds = 0, tu = 0, snapCost = 0;

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		ASSERT_NO_FATAL_FAILURE(writeFixtureBattle([this](Battlefield &battle) {
			CombatUnit *shooter = battle.tileAt(Position(2, 2, 0))->getUnit();
			CombatUnit *palid = battle.tileAt(Position(7, 7, 0))->getUnit();
			ASSERT_NE(shooter, nullptr);
			ASSERT_NE(palid, nullptr);
			move(battle, shooter, SHOOTER, 2);
			move(battle, palid, TARGET, 6);
			battle.setSelectedUnit(shooter);
			CombatItem *sidearm = shooter->getItem("STR_RIGHT_HAND");
			ASSERT_NE(sidearm, nullptr);
			ASSERT_NE(sidearm->getAmmoItem(), nullptr);
			shooterId = shooter->getId();
			clipId = sidearm->getAmmoItem()->getId();
			rounds = sidearm->getAmmoItem()->getAmmoQuantity();
			tu = shooter->getTU();
			snapCost = shooter->getActionTUs(UnitAction::SNAP_SHOT, sidearm);
			ASSERT_GT(snapCost, 0);
		}));
	}
	static void move(Battlefield &battle, CombatUnit *unit, const Position &to, int direction)
	{
		unit->getTile()->setUnit(nullptr);
		unit->setPosition(to);
		unit->setLastPosition(to);
		unit->setDirection(direction);
		unit->setTile(battle.tileAt(to));
		battle.tileAt(to)->setUnit(unit);
	}
	/// A click on the middle of the cell's floor, through the camera centred on the centre cell.
	void clickCell(XClient::WindowId window, const Position &centre, const Position &cell)
	{
		ViewOfTheMap view;
		Camera camera(32, 40, 10, 10, 3, &view, 200 - 56);
		camera.centerOnPosition(centre, false);
		camera.setViewLevel(cell.z);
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
	static YAML::Node record(const YAML::Node &list, int id)
	{
		for (const YAML::Node &entry : list)
		{
			if (entry["id"].as<int>(-1) == id)
				return entry;
		}
		return YAML::Node();
	}
};

}

TEST_F(ShotWindowTest, TheHandKeyPicksTheSnapShotAndAClickOnThePalidFiresIt)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	Picture battleScreen;
	ASSERT_TRUE(openFirstSave(window, program, "battle", &battleScreen));

	// The use-right-hand key opens the sidearm's action menu (throw, snap, aimed from the
	// bottom up); a click on the snap shot's entry closes it and waits for the target.
	const auto changedIn = [&](const Picture &p, int top, int bottom)
	{
		int changed = 0;
		for (int py = top; py < bottom; py += 2)
			for (int px = 30; px < 290; px += 2)
				changed += !sameAt(p, battleScreen, px, py);
		return changed;
	};
	press(window, XK_e);
	ASSERT_TRUE(shootUntil(window, program, [&](const Picture &p) { return p.width == 640 && changedIn(p, 82, 118) > 500; },
		"action-menu"));
	click(window, 25 + 135, 160 - 40 + 20);
	ASSERT_TRUE(shootUntil(window, program, [&](const Picture &p) { return p.width == 640 && changedIn(p, 82, 118) < 100; },
		"snap-shot-chosen"));

	clickCell(window, SHOOTER, TARGET);
	// The time units are booked once the shot's explosion is over. A quick save stops the
	// battle for a few frames, so the saves are spaced to let a slow program get there.
	YAML::Node battle;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
	do
	{
		std::this_thread::sleep_for(std::chrono::seconds(1));
		battle = freshQuickSaveBattle(window);
		const YAML::Node shooter = record(battle["units"], shooterId);
		if (shooter.IsMap() && shooter["tu"].as<int>() != tu && shooter["status"].as<int>() == 0)
			break;
	} while (std::chrono::steady_clock::now() < deadline && !program.exited());
	ASSERT_TRUE(battle.IsMap()) << "no quick save";
	const YAML::Node shooter = record(battle["units"], shooterId);
	ASSERT_TRUE(shooter.IsMap());
	EXPECT_EQ(shooter["tu"].as<int>(), tu - snapCost);
	const YAML::Node clip = record(battle["items"], clipId);
	ASSERT_TRUE(clip.IsMap()) << "the magazine is still in the battle";
	EXPECT_EQ(clip["ammoqty"].as<int>(), rounds - 1);
	ASSERT_TRUE(shoot(window, program, "fired"));

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
