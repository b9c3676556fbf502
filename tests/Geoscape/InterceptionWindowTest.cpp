/*
 * Plays an interception in the running program through its X window, with key presses, clicks and
 * screenshots. It starts a campaign, rewrites the quick save so that a Talon is already upon a
 * UFO, and loads it again with F9. The course of the fight is read from the colours of a few
 * pixels, its outcome from a second quick save. Each step waits for the picture it needs, since a
 * click before the interception window is up would land on the world map.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Palette.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

struct InterceptionWindowTest : ProgramWindowTest
{
	InterceptionWindowTest() : ProgramWindowTest("Geoscape-screenshots", Misses::Apart) {}
};

/// The first Talon of the new base one step from a flying Skiff it chases; the Skiff's id,
/// and the Talon's.
int setUpChase(std::vector<YAML::Node> &documents, int &talonId)
{
	// Nodes are handles to shared data, so what is written through campaign changes documents[1]
	// of the caller.
	YAML::Node campaign = documents[1];
	YAML::Node base = campaign["bases"][0];
	// The UFO and the craft are both put at this point, just beside the base, so the chase ends as
	// soon as time runs.
	const double lon = base["lon"].as<double>() + 0.0001, lat = base["lat"].as<double>();
	YAML::Node ufo;
	ufo["type"] = "STR_SKIFF";
	ufo["id"] = 900;
	ufo["lon"] = lon;
	ufo["lat"] = lat;
	ufo["speed"] = 0;
	ufo["crashId"] = 0;
	ufo["landId"] = 0;
	ufo["damage"] = 0;
	ufo["hyperDetected"] = false;
	ufo["secondsRemaining"] = 0;
	ufo["inBattlescape"] = false;
	ufo["speedLon"] = 0.0;
	ufo["speedLat"] = 0.0;
	ufo["speedRadian"] = 0.0;
	ufo["altitude"] = "STR_HIGH_UC";
	ufo["direction"] = "STR_NORTH";
	ufo["status"] = 0;
	ufo["detected"] = true;
	// The UFO borrows the id of a mission that the save already holds, so the reference can be
	// resolved on loading.
	ufo["mission"] = campaign["alienMissions"][0]["uniqueID"].as<int>();
	ufo["trajectory"] = "RECON_FLYBY";
	ufo["trajectoryPoint"] = 0;
	campaign["ufos"].push_back(ufo);
	for (YAML::Node craft : campaign["bases"][0]["crafts"])
	{
		// The loop stops after the first Talon. If there is none, talonId keeps the 0 of the
		// caller, who checks for it.
		if (craft["type"].as<std::string>() != "STR_TALON")
			continue;
		craft["lon"] = lon;
		craft["lat"] = lat;
		craft["status"] = "STR_OUT";
		craft["takeoff"] = 0;
		craft["speed"] = 1000;
		YAML::Node dest;
		dest["type"] = "STR_UFO";
		// Type and id together must match the UFO entry written above.
		dest["id"] = 900;
		craft["dest"] = dest;
		talonId = craft["id"].as<int>();
		break;
	}
	return 900;
}

TEST_F(InterceptionWindowTest, ATalonReachesASkiffAndFightsItOut)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program, "interception-"));
	std::string why;
	auto worldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, worldMap, "interception-start", why)) << why;

	std::vector<YAML::Node> documents = freshQuickSave(window);
	ASSERT_EQ(documents.size(), 2u);
	int talonId = 0;
	const int skiff = setUpChase(documents, talonId);
	ASSERT_NE(talonId, 0);
	{
		// Both documents go back in their old order, each with its own start mark. The block
		// closes the file before F9 is pressed, so the program reads the whole text and not a part
		// still in the buffer.
		YAML::Emitter out;
		out << YAML::BeginDoc << documents[0] << YAML::BeginDoc << documents[1];
		std::ofstream file(quickSaveFile(), std::ios::trunc);
		file << out.c_str() << "\n";
	}
	press(window, XK_F9);
	ASSERT_TRUE(shootUntil(window, program, worldMap, "interception-loaded", why)) << why;
	press(window, XK_1);

	// The window, centred on the 320 x 200 layout: its panel, and an unselected mode button.
	Palette geoscape;
	geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	auto fightShown = [&](const Picture &p, std::string &reason) {
		// The corner (80, 52) leaves a centred window of 320 - 2 * 80 = 160 by 200 - 2 * 52 = 96.
		// All three pixels must match, since the panel's colour alone could also turn up on the
		// map.
		reason = "no interception window at (80, 52)";
		return shows(p, 80 + 86, 52 + 60, geoscape, 3) && shows(p, 80 + 152, 52 + 8, geoscape, 87) &&
			shows(p, 80 + 150, 52 + 60, geoscape, 87);
	};
	ASSERT_TRUE(shootUntil(window, program, fightShown, "interception-window", why)) << why;
	// Aggressive: the button turns inverted and the fight is on.
	click(window, 80 + 152, 52 + 24);
	auto attacking = [&](const Picture &p, std::string &reason) {
		reason = "the aggressive button is not selected";
		// Inverting maps a colour c to 168 - c, so the button's 87 becomes 81.
		return shows(p, 80 + 122, 52 + 22, geoscape, 168 - 87);
	};
	EXPECT_TRUE(shootUntil(window, program, attacking, "interception-aggressive", why, 10000)) << why;
	// Closing in, for a person to look at: the UFO and the shots in the view.
	std::this_thread::sleep_for(std::chrono::milliseconds(4500));
	shoot(window, program, "interception-closing-in");
	auto closed = [&](const Picture &p, std::string &reason) {
		reason = "the interception window is still open";
		// One differing pixel is enough to count as closed. The fight may take up to two minutes.
		return !shows(p, 80 + 86, 52 + 60, geoscape, 3) || !shows(p, 80 + 150, 52 + 60, geoscape, 87);
	};
	ASSERT_TRUE(shootUntil(window, program, closed, "interception-over", why, 120000)) << why;

	documents = freshQuickSave(window);
	ASSERT_EQ(documents.size(), 2u);
	// The Skiff came down: a crash site with its id, or gone.
	for (const YAML::Node &ufo : documents[1]["ufos"])
	{
		if (ufo["id"].as<int>(0) != skiff)
			continue;
		EXPECT_EQ(ufo["status"].as<int>(-1), 2);
		EXPECT_GT(ufo["crashId"].as<int>(0), 0);
	}
	// The Talon fired: rounds are missing from its weapons, unless it was lost.
	for (const YAML::Node &craft : documents[1]["bases"][0]["crafts"])
	{
		if (craft["type"].as<std::string>("") != "STR_TALON" || craft["id"].as<int>(0) != talonId)
			continue;
		ASSERT_TRUE(craft["weapons"].IsSequence());
		// A missing ammo entry counts as a full load of 6 or 200, so it cannot pass for a shot.
		// One missile fired gives 5 + 200 = 205, which is below 206.
		const int missiles = craft["weapons"][0]["ammo"].as<int>(6), rounds = craft["weapons"][1]["ammo"].as<int>(200);
		EXPECT_LT(missiles + rounds, 206);
	}
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
