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
	std::string log() const
	{
		return PlatformFiles::fileExists(user + "orvane.log") ? dir.read("user/orvane.log") : std::string();
	}
	bool debriefed(int milliseconds) const
	{
		return waitFor([&] { return log().find("Debriefing: ") != std::string::npos; }, milliseconds);
	}
};

}

// Enabled once the end of the battle and the abort dialog lead to the debriefing.
TEST_F(DebriefingWindowTest, DISABLED_AnAbortedMissionIsDebriefedAndTheWorldMapSavesItself)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(openFirstSave(window, program, "battle"));
	press(window, XK_a);
	// The abort is confirmed in its dialog.
	if (!debriefed(3000))
		press(window, XK_Return);
	ASSERT_TRUE(debriefed(10000)) << log();
	ASSERT_TRUE(shoot(window, program, "debriefing"));
	press(window, XK_Return);
	const std::string autosave = user + Campaign::AUTOSAVE_GEOSCAPE;
	EXPECT_TRUE(waitFor([&] { return PlatformFiles::fileExists(autosave); }, 20000));
	std::string why;
	EXPECT_TRUE(shootUntil(window, program,
		[&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); }, "world-map", why))
		<< why;
}
