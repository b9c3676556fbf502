/*
 * Checks that loading a save repairs a globe view that cannot be shown and logs a warning for it.
 * The test saves a fresh campaign, rewrites the three view lines of that text for each case, loads
 * the result and compares the view. Saves and log both go to a temporary user folder.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include "Campaign/Campaign.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "CampaignRules.h"

using namespace Orvane;

namespace
{

/// Saves whose globe view the world map could not show.
struct GlobeViewSave : CampaignRules
{
	TempDir user;
	std::string oldUser, oldLog;

	void SetUp() override
	{
		// The base is set up first and torn down last, so the paths stored here are those it left,
		// and they are back in place when its own TearDown runs.
		CampaignRules::SetUp();
		oldUser = Options::userFolder;
		Options::userFolder = user.path();
		oldLog = Logger::logFilePath();
		Logger::logFilePath() = user.path() + "orvane.log";
	}
	void TearDown() override
	{
		Logger::logFilePath() = oldLog;
		Options::userFolder = oldUser;
		CampaignRules::TearDown();
	}
	std::string log() const
	{
		std::ifstream in(user.path() + "orvane.log");
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}
};

TEST_F(GlobeViewSave, ANonFiniteCentreOrAZoomOutOfRangeIsResetWithAWarning)
{
	struct Case
	{
		const char *lon, *lat, *zoom;
		double expectedLon, expectedLat;
		int expectedZoom;
	};
	// A coordinate that is not finite becomes 0 while the other is kept; a finite 40.0 stays. Zoom
	// is held to 0 to 5, so 9 gives 5 and -4 gives 0. The last case is valid throughout.
	const Case cases[] = {{".nan", "0.5", "2", 0.0, 0.5, 2},	{"1.5", "-.inf", "3", 1.5, 0.0, 3},
						  {"40.0", "0.1", "9", 40.0, 0.1, 5}, {"0.2", "0.3", "-4", 0.2, 0.3, 0},
						  {"0.2", "0.3", "4", 0.2, 0.3, 4}};
	// A complete save of its own, whose view lines each case rewrites.
	Campaign().save("plain.sav");
	std::ifstream plainFile(user.path() + "plain.sav");
	std::ostringstream plainText;
	plainText << plainFile.rdbuf();
	const std::string plain = plainText.str();
	// Works on its own copy of the text, so the plain save serves every case. The leading newline
	// ties the key to the start of a line, and the replacement stops before the next newline.
	const auto withValue = [](std::string text, const std::string &key, const std::string &value) {
		const size_t at = text.find("\n" + key + ": ");
		EXPECT_NE(at, std::string::npos) << key;
		const size_t end = text.find('\n', at + 1);
		return text.replace(at + 1, end - at - 1, key + ": " + value);
	};
	for (const Case &c : cases)
	{
		// The stream is a temporary, closed at the end of this statement, so the file is complete
		// before it is loaded.
		std::ofstream(user.path() + "view.sav")
			<< withValue(withValue(withValue(plain, "globeLon", c.lon), "globeLat", c.lat), "globeZoom", c.zoom);
		Campaign campaign;
		campaign.load("view.sav", rules.get());
		// NaN equals nothing, so one that got through would fail here.
		EXPECT_EQ(campaign.getGlobeLongitude(), c.expectedLon) << c.lon;
		EXPECT_EQ(campaign.getGlobeLatitude(), c.expectedLat) << c.lat;
		EXPECT_EQ(campaign.getGlobeZoom(), c.expectedZoom) << c.zoom;
	}
	const std::string text = log();
	EXPECT_NE(text.find("view.sav: globe view"), std::string::npos) << text;
	// The sound save said nothing.
	size_t warnings = 0;
	for (size_t at = text.find("globe view"); at != std::string::npos; at = text.find("globe view", at + 1))
		++warnings;
	// Four of the five cases need a repair, and each is warned of once.
	EXPECT_EQ(warnings, 4u);
}

}
