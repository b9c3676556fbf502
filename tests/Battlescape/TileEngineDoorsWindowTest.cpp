#include <gtest/gtest.h>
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
#include "Battlescape/MapTile.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";
const Position HUT_DOOR(1, 2, 0), UFO_DOOR(6, 7, 0);

/// The fields of a cell's record in a saved battle's block of cells.
struct CellRecord
{
	int ids[MapTile::PARTS] = {-1, -1, -1, -1};
	int flags = 0;
	bool found = false;
};

CellRecord findCell(const YAML::Node &battle, int index)
{
	const std::vector<unsigned char> bytes = YAML::DecodeBase64(battle["binTiles"].as<std::string>());
	CellRecord cell;
	for (size_t at = 0; at + MapTile::RECORD_BYTES <= bytes.size(); at += MapTile::RECORD_BYTES)
	{
		const int named = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
		if (named != index)
			continue;
		cell.found = true;
		for (int part = 0; part < MapTile::PARTS; ++part)
			cell.ids[part] = int16_t(bytes[at + 4 + 2 * size_t(part)] | bytes[at + 5 + 2 * size_t(part)] << 8);
		cell.flags = bytes[at + 22];
	}
	return cell;
}

/// The program on the sample data, opened on a save of the fixture's battle with the hut's
/// door and the UFO's door open: the end of the turn shuts the UFO door, not the hut's.
struct TileEngineDoorsWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;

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
		ASSERT_EQ(battle.tileAt(HUT_DOOR)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_OPENED);
		ASSERT_EQ(battle.tileAt(UFO_DOOR)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::UFO_DOOR_OPENING);
		fixture.writeSave(user, "Fixture.sav");
	}

	void click(XClient::WindowId window, int px, int py)
	{
		x.click(window, px * 2 + 1, py * 2 + 1);
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	/// Takes screenshots until one passes the check; the ones checked are kept in the build
	/// folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program, const std::function<bool(const Picture &)> &check,
		const std::string &keepAs, Picture *kept = nullptr)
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
			std::filesystem::create_directories("Doors-screenshots", error);
			std::filesystem::copy_file(shot, "Doors-screenshots/" + keepAs + (passed ? "" : "-last-miss") + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
			{
				if (kept != nullptr)
					*kept = taken;
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
	static bool black(const Picture &p, int px, int py) { return p.black(unsigned(px * 2), unsigned(py * 2)); }
	static bool same(const Picture &a, const Picture &b, int px, int py)
	{
		return a.at(unsigned(px * 2), unsigned(py * 2)) == b.at(unsigned(px * 2), unsigned(py * 2));
	}
	static bool isMainMenu(const Picture &p)
	{
		return p.width == 640 && black(p, 10, 10) && black(p, 310, 195) && !black(p, 160, 100) && black(p, 160, 12);
	}
	static bool windowDiffers(const Picture &a, const Picture &b)
	{
		for (int py = 30; py < 170; py += 2)
			for (int px = 40; px < 280; px += 2)
				if (!same(a, b, px, py))
					return true;
		return false;
	}
	/// The quick save's battle, once the program has written it.
	YAML::Node quickSave(XClient::WindowId window, int waitMs = 20000)
	{
		const std::string path = user + Campaign::QUICKSAVE;
		std::remove(path.c_str());
		press(window, XK_F5);
		std::string text;
		waitFor([&] {
			text = PlatformFiles::fileExists(path) ? dir.read("user/" + Campaign::QUICKSAVE) : "";
			return text.find("depth:") != std::string::npos;
		}, waitMs);
		const std::vector<YAML::Node> docs = YAML::LoadAll(text);
		return docs.size() == 2 ? docs[1]["battleGame"] : YAML::Node();
	}
};

}

TEST_F(TileEngineDoorsWindowTest, TheEndOfTheTurnShutsTheUfoDoorAndLeavesTheHutDoorOpen)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(shootUntil(window, program, isMainMenu, "main-menu"));
	click(window, 110, 128);
	Picture list;
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.width == 640 && !black(p, 10, 10); },
		"load-list", &list));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	Picture standIn;
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && !same(p, list, 10, 10) && !black(p, 260, 80) && !black(p, 230, 50); },
		"stand-in", &standIn));

	// Loaded, both doors are as saved: the hut's open form in its place, the UFO door open.
	const int width = Fixtures::BattleFixture::WIDTH, length = Fixtures::BattleFixture::LENGTH;
	const int hutIndex = HUT_DOOR.x + HUT_DOOR.y * width + HUT_DOOR.z * width * length;
	const int ufoIndex = UFO_DOOR.x + UFO_DOOR.y * width + UFO_DOOR.z * width * length;
	YAML::Node battle = quickSave(window);
	ASSERT_TRUE(battle.IsMap()) << "no quick save";
	CellRecord hut = findCell(battle, hutIndex), ufo = findCell(battle, ufoIndex);
	ASSERT_TRUE(hut.found && ufo.found);
	EXPECT_EQ(hut.ids[MapTile::WEST_WALL], -1);
	EXPECT_EQ(hut.ids[MapTile::OBJECT], Fixtures::Urban::OPEN_DOOR);
	EXPECT_NE(ufo.flags & 8, 0);

	// The end-turn key: the aliens' turn pop-up; the UFO door has shut behind the player.
	press(window, XK_BackSpace);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && windowDiffers(p, standIn) && same(p, standIn, 5, 195); },
		"hostile-turn"));
	// The aliens' moves redraw the screen for as long as they take, which a slow build
	// stretches: the pop-ups are closed and the quick save asked for until turn 2's comes.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
	do {
		press(window, XK_Return);
		battle = quickSave(window, 3000);
	} while (!(battle.IsMap() && battle["turn"].as<int>() == 2) && !program.exited()
		&& std::chrono::steady_clock::now() < deadline);
	ASSERT_TRUE(battle.IsMap()) << "no quick save after the turn";
	EXPECT_EQ(battle["turn"].as<int>(), 2);
	hut = findCell(battle, hutIndex);
	ufo = findCell(battle, ufoIndex);
	EXPECT_EQ(hut.ids[MapTile::OBJECT], Fixtures::Urban::OPEN_DOOR);
	EXPECT_EQ(ufo.flags & 8, 0);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
