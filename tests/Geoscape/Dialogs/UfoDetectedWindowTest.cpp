#include <cmath>
#include <filesystem>
#include "Campaign/Ufo.h"
#include "DialogFixture.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Geoscape/Dialogs/SiteAndCraftNotices.h"
#include "Geoscape/Dialogs/UfoDetectedState.h"
#include "Geoscape/Globe.h"
#include "Support/WindowProbe.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The world map in a real window, on a campaign loaded from a save that holds a detected UFO.
struct UfoDetectedWindowTest : DialogTest
{
	/// The frame as the main loop draws it, written as a screenshot and kept in the build
	/// folder for a person to look at.
	Picture shoot(const std::string &name)
	{
		draw();
		game->getScreen()->flip();
		const std::string shot = user.path() + name + ".png";
		game->getScreen()->screenshot(shot);
		std::error_code error;
		std::filesystem::create_directories("Geoscape-screenshots", error);
		std::filesystem::copy_file(shot, "Geoscape-screenshots/" + name + ".png",
			std::filesystem::copy_options::overwrite_existing, error);
		Picture picture;
		EXPECT_TRUE(picture.load(shot)) << shot;
		return picture;
	}
};

TEST_F(UfoDetectedWindowTest, TheSavedUfoIsAnnouncedAndTheCentreButtonTurnsTheGlobeToIt)
{
	setSiteAndCraftNoticeMakers();
	map = openWorldMap();
	{
		auto *ufo = new Ufo(game->getRuleset()->getUfo("STR_BATTLESHIP"));
		ufo->setLongitude(firstBase()->getLongitude() + 0.3);
		ufo->setLatitude(firstBase()->getLatitude() - 0.1);
		ufo->setAltitude("STR_VERY_HIGH");
		ufo->setSpeed(2400);
		ufo->setDetected(true);
		campaign().getUfos()->push_back(ufo);
		campaign().save("detected.sav");
	}
	auto *loaded = new Campaign();
	loaded->load("detected.sav", game->getRuleset());
	game->setCampaign(loaded);
	map = new GeoscapeState();
	game->setState(map);
	map->init();
	ASSERT_EQ(loaded->getUfos()->size(), 1u);
	Ufo *ufo = loaded->getUfos()->front();
	ASSERT_TRUE(ufo->getDetected());
	EXPECT_EQ(ufo->getId(), 0);

	key(*map, Options::keyGeoSpeed3);
	map->queueNotice(UfoDetectedNotice{ufo, true, ufo->getHyperDetected()});
	map->tick();
	auto *notice = topAs<UfoDetectedState>();
	ASSERT_NE(notice, nullptr);
	notice->init();
	open(*notice);
	const Picture shown = shoot("ufo-detected-notice");
	EXPECT_EQ(shown.width, 640u);
	EXPECT_EQ(ufo->getId(), 1);

	// The window's frame, twice as large as the layout, lies over the world map.
	EXPECT_FALSE(shown.black(2 * 16 + 1, 2 * 44 + 1));

	TextButton *centre = notice->getCentreButton();
	click(*notice, centre->getX() + centre->getWidth() / 2, centre->getY() + centre->getHeight() / 2);
	ASSERT_EQ(top(), map);
	map->init();
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	EXPECT_NEAR(loaded->getGlobeLongitude(), ufo->getLongitude(), 0.01);
	EXPECT_NEAR(loaded->getGlobeLatitude(), ufo->getLatitude(), 0.01);
	const Picture after = shoot("ufo-detected-centred");
	EXPECT_NE(after.pixels, shown.pixels);
}

}
