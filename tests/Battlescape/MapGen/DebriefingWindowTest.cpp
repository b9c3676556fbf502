/*
 * Drives the real program through its X11 window, from a saved battle through an abort and the
 * debriefing to the world map. SetUp writes the save before the program starts; the test then
 * sends keys and compares pictures of the window to learn which screen is up.
 */
#include <gtest/gtest.h>
#include <string>
#include <X11/keysym.h>
#include "Battlescape/Battlefield.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"
#include "Support/WindowProbe.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

/// The program on the sample data, opened on a campaign save taken in the fixture's battle,
/// which the base's craft carried there.
struct DebriefingWindowTest : ProgramWindowTest
{
	DebriefingWindowTest() : ProgramWindowTest("Debriefing-screenshots", Misses::Apart) {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		// The options get their defaults before the fixture is built and saved.
		Options::declareOptions();
		Options::resetDefault();
		Fixtures::BattleFixture fixture(data);
		fixture.standard();
		auto *craft = new Craft(fixture.rules().getCraft("STR_KESTREL"), &fixture.base(), 1);
		craft->setStatus(Craft::OUT);
		craft->setInBattlescape(true);
		fixture.base().getCrafts()->push_back(craft);
		fixture.campaign().setMonthsPassed(0);
		fixture.writeSave(user, "Fixture.sav");
	}
};

}

TEST_F(DebriefingWindowTest, AnAbortedMissionIsDebriefedAndTheWorldMapSavesItself)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	Picture battle;
	ASSERT_TRUE(openFirstSave(window, program, "battle", &battle));
	press(window, XK_a);
	// The debriefing covers the battle's panel; the abort dialog, which asks first, does not.
	const auto debriefing = [&](const Picture &p, std::string &) {
		// Both points must differ from the battle picture; a dialog that leaves either one
		// uncovered does not pass.
		return p.width == 640 && !sameAt(p, battle, 20, 170) && !sameAt(p, battle, 300, 170);
	};
	std::string why;
	// Return is pressed only if no debriefing appears within three seconds, to answer the dialog.
	// Pressed on the debriefing itself, it would close it before the picture is taken.
	if (!shootUntil(window, program, debriefing, "asked", why, 3000))
		press(window, XK_Return);
	ASSERT_TRUE(shootUntil(window, program, debriefing, "debriefing", why, 20000));
	press(window, XK_Return);
	const std::string autosave = user + Campaign::AUTOSAVE_GEOSCAPE;
	EXPECT_TRUE(waitFor([&] { return PlatformFiles::fileExists(autosave); }, 20000));
	EXPECT_TRUE(shootUntil(window, program,
		[&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); }, "world-map", why))
		<< why;
}
