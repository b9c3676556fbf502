/*
 * Drives the world map's notices about alien bases, terror sites, UFOs, crafts and a destroyed
 * base, and checks their texts, their layout and what an answer does to the game. The usual path
 * is to queue a notice on the map, tick the map so that the notice's screen comes up, answer it by
 * key or button, and then read the selected clock speed and the globe's centre. Other tests build
 * a state directly, because some of the work, such as numbering a UFO or removing a retaliation,
 * is done in the constructor. The helpers put their UFOs and missions into the campaign's own
 * lists, so tests hold plain pointers to them and don't delete them.
 */
#include <algorithm>
#include <cmath>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/Region.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "DialogFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/AlienBaseState.h"
#include "Geoscape/Dialogs/AlienTerrorState.h"
#include "Geoscape/Dialogs/BaseDestroyedState.h"
#include "Geoscape/Dialogs/CraftErrorState.h"
#include "Geoscape/Dialogs/LowFuelState.h"
#include "Geoscape/Dialogs/SiteAndCraftNotices.h"
#include "Geoscape/Dialogs/UfoDetectedState.h"
#include "Geoscape/Dialogs/UfoLostState.h"
#include "Geoscape/Globe.h"
#include "Geoscape/GlobeView.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Stands for the interception list: only where it was opened on is kept.
struct InterceptStandIn : State
{
	InterceptStandIn() : State(false) {}
};

struct SiteAndCraftNoticesTest : DialogTest
{
	// What the last intercept press asked to intercept; null until then.
	Target *interceptTarget = nullptr;
	int interceptCalls = 0;

	void SetUp() override
	{
		DialogTest::SetUp();
		setSiteAndCraftNoticeMakers();
		map = openWorldMap();
		// The opener is static but its lambda holds this fixture's address, so it has to be
		// assigned again for every test. The notices open the list on a target alone, hence the
		// null base expected here.
		GeoscapeState::openers.intercept = [this](GeoscapeState &, Base *base, Target *target) {
			EXPECT_EQ(base, nullptr);
			interceptTarget = target;
			++interceptCalls;
			game->pushState(new InterceptStandIn());
		};
	}

	/// A click in the middle of the widget.
	static void press(State &state, const Surface *widget)
	{
		click(state, widget->getX() + widget->getWidth() / 2, widget->getY() + widget->getHeight() / 2);
	}
	/// The notice drawn once its window is open; kept as a picture when asked for.
	void look(State &notice, const std::string &name)
	{
		open(notice);
		draw(name);
	}
	/// The world map at a speed other than 5 seconds.
	void speedUp()
	{
		// Speeds are indexed from 0, so the fourth key selects 3, and 0 is the 5 second speed.
		// Starting at 3 is what makes a drop to 0, or its absence, visible after an answer.
		key(*map, Options::keyGeoSpeed4);
		ASSERT_EQ(map->getSelectedSpeed(), 3);
	}
	/// The globe's centre is the point.
	void expectCentredOn(double lon, double lat) const
	{
		EXPECT_NEAR(campaign().getGlobeLongitude(), lon, 1e-9);
		EXPECT_NEAR(campaign().getGlobeLatitude(), lat, 1e-9);
	}
	/// The notice the world map shows next, with its init run.
	template <class T>
	T *shown(const Notice &notice)
	{
		// Queueing only adds the notice to the pending ones; the tick turns it into a screen. The
		// result is null when the screen on top is of another type, so a test has to rule that out
		// before using it.
		map->queueNotice(notice);
		map->tick();
		T *screen = topAs<T>();
		if (screen != nullptr)
			screen->init();
		return screen;
	}
	// With an empty type the first UFO of the rules is taken. It is placed 0.1 radians from the
	// first base at the same latitude, so that centring on the UFO can't be mistaken for centring
	// on the base. No mission is set, and numbering is left to the notice.
	Ufo *addUfo(const std::string &type = "")
	{
		const Ruleset *rules = game->getRuleset();
		auto *ufo = new Ufo(rules->getUfo(type.empty() ? rules->getUfosList().front() : type));
		ufo->setLongitude(firstBase()->getLongitude() + 0.1);
		ufo->setLatitude(firstBase()->getLatitude());
		campaign().getUfos()->push_back(ufo);
		return ufo;
	}
	// The race is filled in because the hyperwave list of the UFO notice shows it along with the
	// mission's type and region. Missions are appended, so the lists a test expects follow the
	// order of its calls.
	AlienMission *addMission(const std::string &type, const std::string &region)
	{
		auto *mission = new AlienMission(game->getRuleset()->getAlienMission(type));
		mission->setRegion(game->getRuleset(), region);
		mission->setRace(game->getRuleset()->getAlienRacesList().front());
		campaign().getAlienMissions().push_back(mission);
		return mission;
	}
	// Gives an empty string when no region holds the base.
	std::string regionOfFirstBase() const
	{
		const Region *region = campaign().findRegionAt(firstBase()->getLongitude(), firstBase()->getLatitude());
		return region != nullptr ? region->getRules()->getType() : std::string();
	}
	std::wstring tr(const std::string &key) const { return game->getLanguage()->lookup(key).text(); }
};

TEST_F(SiteAndCraftNoticesTest, TheLocationTextNamesTheCountryAndTheRegionOrTheRegionOrNothing)
{
	// Points of the globe sorted by what holds them: a country (and so a region), a region
	// alone, nothing.
	const Country *country = nullptr;
	const Region *countryRegion = nullptr, *seaRegion = nullptr;
	double countryLon = 0, countryLat = 0, seaLon = 0, seaLat = 0;
	// A flag rather than a pointer, as a point outside everything has no object to remember.
	bool uncovered = false;
	double freeLon = 0, freeLat = 0;
	for (int i = 0; i < 180; ++i)
		for (int j = 1; j < 90; ++j)
		{
			// Both angles go in steps of 2 degrees, in radians. Longitude runs from 0 to 358
			// degrees; latitude runs from -88 (j = 1, -44 * pi / 90) over the equator (j = 45) to
			// 88 (j = 89), leaving out the poles.
			const double lon = i * 2 * M_PI / 180, lat = (j - 45) * M_PI / 90;
			const Country *c = nullptr;
			for (const Country *candidate : *campaign().getCountries())
				if (candidate->getRules()->containsPoint(lon, lat))
				{
					c = candidate;
					break;
				}
			const Region *r = campaign().findRegionAt(lon, lat);
			// Each branch keeps the first point of its kind and ignores later ones. A point in a
			// country but in no region fits none of the three and is passed over.
			if (c != nullptr && r != nullptr && country == nullptr)
			{
				country = c, countryRegion = r, countryLon = lon, countryLat = lat;
			}
			else if (c == nullptr && r != nullptr && seaRegion == nullptr)
			{
				seaRegion = r, seaLon = lon, seaLat = lat;
			}
			else if (c == nullptr && r == nullptr && !uncovered)
			{
				uncovered = true, freeLon = lon, freeLat = lat;
			}
		}
	ASSERT_NE(country, nullptr);
	ASSERT_NE(seaRegion, nullptr);
	const Language &language = *game->getLanguage();
	const std::wstring countryName = tr(country->getRules()->getType()), regionName = tr(countryRegion->getRules()->getType());
	EXPECT_EQ(AlienBaseState::locationText(campaign(), language, countryLon, countryLat), countryName + L", " + regionName);
	EXPECT_EQ(AlienBaseState::locationText(campaign(), language, seaLon, seaLat), tr(seaRegion->getRules()->getType()));
	// Regions may cover every sampled point, and then there is nothing to check here. The empty
	// campaign below tests the unknown place in any case.
	if (uncovered)
	{
		EXPECT_EQ(AlienBaseState::locationText(campaign(), language, freeLon, freeLat), tr("STR_UNKNOWN"));
	}
	// A campaign of no countries and regions holds no point at all.
	Campaign empty;
	EXPECT_EQ(AlienBaseState::locationText(empty, language, countryLon, countryLat), tr("STR_UNKNOWN"));
}

TEST_F(SiteAndCraftNoticesTest, TheAlienBaseNoticeCentresOnTheBaseAtFiveSecondsByEnterAndByEscape)
{
	// Both keys must do the same: close the notice, drop the speed from 3 to 0 and centre the
	// globe.
	for (SDLKey answer : {Options::keyOk, Options::keyCancel})
	{
		auto *alienBase = new AlienBase();
		alienBase->setLongitude(1.0);
		alienBase->setLatitude(0.3);
		campaign().getAlienBases()->push_back(alienBase);
		speedUp();
		auto *notice = shown<AlienBaseState>(AlienBaseNotice{alienBase});
		ASSERT_NE(notice, nullptr);
		EXPECT_TRUE(notice->isFullScreen());
		look(*notice, "alien-base");
		// Finding the text at position 0 checks the start of the message only; the place named
		// after it depends on what holds the point.
		EXPECT_EQ(notice->getMessage()->getText().rfind(L"Keru agents have located an alien base in ", 0), 0u);
		key(*notice, answer);
		EXPECT_EQ(top(), map);
		EXPECT_EQ(map->getSelectedSpeed(), 0);
		expectCentredOn(1.0, 0.3);
	}
}

TEST_F(SiteAndCraftNoticesTest, TheTerrorNoticeStaysBelowTheInterceptionListAndCentresOnTheSite)
{
	auto *site = new TerrorSite();
	site->setLongitude(2.0);
	site->setLatitude(-0.2);
	campaign().getTerrorSites()->push_back(site);
	// The notice gets the city as a language key apart from the site, so any city of the rules
	// will do and it needn't lie at the site's coordinates.
	const std::string city = game->getRuleset()->getRegion(game->getRuleset()->getRegionsList().front())->getCities().front()->getName();
	speedUp();
	auto *notice = shown<AlienTerrorState>(AlienTerrorNotice{site, city});
	ASSERT_NE(notice, nullptr);
	EXPECT_FALSE(notice->isFullScreen());
	EXPECT_EQ(notice->getCity()->getText(), tr(city));
	EXPECT_EQ(notice->getTitle()->getText(), tr("STR_ALIENS_TERRORISE"));
	look(*notice, "terror");

	// Interception slows the clock and centres the globe at once, but leaves the notice on the
	// stack under the list, so that popping the list uncovers it again.
	press(*notice, notice->getInterceptButton());
	ASSERT_NE(topAs<InterceptStandIn>(), nullptr);
	EXPECT_EQ(interceptTarget, site);
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	expectCentredOn(2.0, -0.2);
	// Cancelling the list comes back to the notice.
	game->popState();
	EXPECT_EQ(top(), notice);

	// Enter does nothing; Escape closes at the clock's speed.
	speedUp();
	key(*notice, Options::keyOk);
	EXPECT_EQ(top(), notice);
	// The intercept press has already centred the globe on the site. Turning it away first makes
	// the check below prove that the centre button does so too.
	campaign().setGlobeLongitude(0);
	press(*notice, notice->getCentreButton());
	EXPECT_EQ(top(), map);
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	expectCentredOn(2.0, -0.2);

	speedUp();
	// The centre button closed the previous notice, so its pointer is done with and a new screen
	// is fetched.
	notice = shown<AlienTerrorState>(AlienTerrorNotice{site, city});
	key(*notice, Options::keyCancel);
	EXPECT_EQ(top(), map);
	EXPECT_EQ(map->getSelectedSpeed(), 3);
}

TEST_F(SiteAndCraftNoticesTest, ADestroyedBaseTakesOnlyItsRegionsRetaliationAndThenItself)
{
	// Held by pointer, and its region looked up now, because another base is put in front of it
	// below.
	Base *doomed = firstBase();
	const std::string region = regionOfFirstBase();
	ASSERT_FALSE(region.empty());
	std::string elsewhere;
	for (const std::string &name : game->getRuleset()->getRegionsList())
		if (name != region)
			elsewhere = name;
	// Two more bases around it, the doomed one in the middle of the list.
	auto *before = new Base(game->getRuleset()), *after = new Base(game->getRuleset());
	before->setName(L"Before");
	after->setName(L"After");
	std::vector<Base *> &bases = *campaign().getBases();
	// With a neighbour on either side, removing the first or the last base by mistake would show
	// in the final list.
	bases.insert(bases.begin(), before);
	bases.push_back(after);

	// Missions and UFOs that must stay: another kind here, a retaliation elsewhere.
	AlienMission *recon = addMission("STR_ALIEN_RECON", region);
	AlienMission *farRetaliation = addMission("STR_ALIEN_RETALIATION", elsewhere);
	Ufo *reconUfo = addUfo(), *farUfo = addUfo();
	reconUfo->setMission(recon);
	farUfo->setMission(farRetaliation);
	{
		// No retaliation in the base's region: nothing goes but the notice.
		auto *notice = new BaseDestroyedState(doomed, map);
		EXPECT_EQ(campaign().getAlienMissions().size(), 2u);
		EXPECT_EQ(campaign().getUfos()->size(), 2u);
		// The notice was never pushed or answered, so the counts above show the effect of its
		// constructor alone, and the base is still in the campaign.
		delete notice;
	}

	AlienMission *retaliation = addMission("STR_ALIEN_RETALIATION", region);
	Ufo *first = addUfo(), *second = addUfo();
	first->setMission(retaliation);
	second->setMission(retaliation);
	// The list goes from recon, far, first, second to recon, first, far, second. A UFO that stays
	// now lies between the two that go, so removal has to keep its place right while erasing.
	std::swap(campaign().getUfos()->at(1), campaign().getUfos()->at(2));
	// A notice waiting on one of them goes with it, and one waiting on the base with the base.
	map->queueNotice(UfoDetectedNotice{second, true, false});
	// This one waits on a craft of the base, not on a retaliation UFO, so it must last until the
	// base itself is removed.
	map->queueNotice(LowFuelNotice{doomed->getCrafts()->front()});
	map->queueNotice(UfoDetectedNotice{reconUfo, true, false});
	ASSERT_EQ(map->getPendingPopupCount(), 3u);
	// So do the windows of fights: one with a retaliation UFO, one of the base's own craft;
	// the one of another base's craft with a UFO that stays is kept.
	GeoscapeState::makeInterception = [](GeoscapeState &, Craft &craft, Ufo &ufo) -> InterceptionWindow * {
		return new FakeInterception(&craft, &ufo);
	};
	auto *otherCraft = new Craft(game->getRuleset()->getCraft(game->getRuleset()->getCraftsList().front()), after, 9);
	after->getCrafts()->push_back(otherCraft);
	// Of these three fights the first goes with its UFO when the notice is built, the second goes
	// with the base when the notice is closed, and the third stays, which gives counts of 3, 2 and
	// 1.
	ASSERT_TRUE(map->queueInterception(*otherCraft, *first));
	ASSERT_TRUE(map->queueInterception(*doomed->getCrafts()->front(), *reconUfo));
	ASSERT_TRUE(map->queueInterception(*otherCraft, *reconUfo));

	// Building the notice removes the retaliation mission of this region, its two UFOs, and the
	// notice and the fight that depend on them. The base must outlive this step, since its name
	// goes into the message and its own notice and fight are still pending.
	auto *notice = new BaseDestroyedState(doomed, map);
	EXPECT_EQ(campaign().getAlienMissions(), (std::vector<AlienMission *>{recon, farRetaliation}));
	EXPECT_EQ(*campaign().getUfos(), (std::vector<Ufo *>{reconUfo, farUfo}));
	EXPECT_EQ(map->getPendingPopupCount(), 2u);
	EXPECT_EQ(map->getInterceptionCount(), 2u);
	EXPECT_NE(notice->getMessage()->getText().find(doomed->getName()), std::wstring::npos);
	push(notice);
	look(*notice, "base-destroyed");
	// Closing is what removes the base. Its low fuel notice and its craft's fight go along,
	// leaving the notice on the recon UFO and the other base's fight.
	key(*notice, Options::keyCancel);
	EXPECT_EQ(*campaign().getBases(), (std::vector<Base *>{before, after}));
	EXPECT_EQ(map->getPendingPopupCount(), 1u);
	ASSERT_EQ(map->getQueuedInterceptions().size(), 1u);
	EXPECT_EQ(map->getQueuedInterceptions().front()->getCraft(), otherCraft);
	// A second press before the notice is gone deletes nothing more.
	key(*notice, Options::keyOk);
	EXPECT_EQ(campaign().getBases()->size(), 2u);
}

TEST_F(SiteAndCraftNoticesTest, ABaseInNoRegionLeavesEveryMission)
{
	Base *base = firstBase();
	// The region has to be looked up before the regions are taken away below.
	AlienMission *retaliation = addMission("STR_ALIEN_RETALIATION", regionOfFirstBase());
	addUfo()->setMission(retaliation);
	// Regions gone from the campaign: the base lies in none.
	std::vector<Region *> regions;
	// The regions are out of the campaign only while the constructor runs, and the second swap
	// hands the same objects back. Even a retaliation aimed at the base's usual region must then
	// stay, as the base's position no longer leads to it.
	regions.swap(*campaign().getRegions());
	auto *notice = new BaseDestroyedState(base, map);
	regions.swap(*campaign().getRegions());
	EXPECT_EQ(campaign().getAlienMissions().size(), 1u);
	EXPECT_EQ(campaign().getUfos()->size(), 1u);
	delete notice;
}

TEST_F(SiteAndCraftNoticesTest, AUfoIsNumberedOnItsFirstNoticeAndALandedOneGetsOneLandingNumber)
{
	Ufo *flying = addUfo(), *landed = addUfo();
	landed->setAltitude("STR_GROUND");
	// Numbering happens in the constructor, so the state can be deleted straight away. A flying
	// UFO gets an id but keeps landing number 0.
	delete new UfoDetectedState(flying, map, true, false);
	const int id = flying->getId();
	EXPECT_GT(id, 0);
	EXPECT_EQ(flying->getLandId(), 0);
	// A UFO that already has an id keeps it on later notices.
	delete new UfoDetectedState(flying, map, false, false);
	EXPECT_EQ(flying->getId(), id);

	delete new UfoDetectedState(landed, map, true, false);
	// Ids run on from one UFO to the next: if the flying one got 1, this one gets 2. The landing
	// number is held apart from the id, and both must survive a second notice.
	EXPECT_EQ(landed->getId(), id + 1);
	const int landing = landed->getLandId();
	EXPECT_GT(landing, 0);
	delete new UfoDetectedState(landed, map, false, false);
	EXPECT_EQ(landed->getLandId(), landing);
	EXPECT_EQ(landed->getId(), id + 1);
}

TEST_F(SiteAndCraftNoticesTest, TheUfoNoticeHasTwoLayouts)
{
	// One expected layout: the window's height and top, then the tops of the details list and of
	// the intercept button.
	struct Case
	{
		bool hyperwave;
		int height, y, detailsY, interceptY;
		/// Where the details list must end: the next list or the buttons.
		int below;
		int block;
	};
	const Case cases[] = {{true, 180, 10, 60, 136, 96, 2}, {false, 128, 44, 80, 118, 118, 7}};
	AlienMission *mission = addMission("STR_ALIEN_RECON", regionOfFirstBase());
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.hyperwave);
		Ufo *ufo = addUfo();
		// The mission has to be set before the state is built, as the hyperwave rows show its
		// race, type and region.
		ufo->setMission(mission);
		auto *notice = push(new UfoDetectedState(ufo, map, true, c.hyperwave));
		look(*notice, c.hyperwave ? "ufo-hyperwave" : "ufo-detected");
		EXPECT_EQ(notice->getWindow()->getWidth(), 224);
		EXPECT_EQ(notice->getWindow()->getHeight(), c.height);
		EXPECT_EQ(notice->getWindow()->getX(), 16);
		EXPECT_EQ(notice->getWindow()->getY(), c.y);
		// Four whole rows each, at the layout's places unless the font's rows need more room.
		for (TextList *list : {notice->getDetails(), notice->getHyperwaveDetails()})
		{
			// The distance between two rows stands for the height of a row, so the fourth row's
			// top plus one such distance must still fit in the list.
			const int row = list->getRowY(1) - list->getRowY(0);
			EXPECT_LE(list->getRowY(3) + row, list->getHeight());
		}
		// A list too tall for its place moves up until it ends at the limit. With hyperwave, a
		// height of 40 gives min(60, 96 - 40) = 56, while a height of 30 leaves it at 60.
		EXPECT_EQ(notice->getDetails()->getY(), std::min(c.detailsY, c.below - notice->getDetails()->getHeight()));
		EXPECT_EQ(notice->getInterceptButton()->getY(), c.interceptY);
		// The hyperwave list has the same place in both layouts; only its visibility changes.
		EXPECT_EQ(notice->getHyperwaveDetails()->getY(), 96);
		EXPECT_EQ(notice->getHyperwaveDetails()->getVisible(), c.hyperwave);
		EXPECT_EQ(notice->getHyperwave()->getVisible(), c.hyperwave);
		EXPECT_EQ(notice->getName()->getText(), ufo->getName(game->getLanguage()));
		EXPECT_EQ(notice->getDetected()->getText(), tr("STR_DETECTED"));

		TextList &details = *notice->getDetails();
		ASSERT_EQ(details.getRows(), 4u);
		// Checks that the label is followed directly by a dot, without fixing how many there are.
		EXPECT_EQ(details.getCellText(0).rfind(tr("STR_SIZE_UC") + L".", 0), 0u);
		EXPECT_EQ(details.getCell(0, 1)->getText(), tr(ufo->getRules()->getSize()));
		EXPECT_EQ(details.getCell(1, 1)->getText(), tr(ufo->getAltitude()));
		EXPECT_EQ(details.getCell(2, 1)->getText(), tr(ufo->getDirection()));
		EXPECT_EQ(details.getCell(3, 1)->getText(), Text::formatNumber(ufo->getSpeed()));
		for (unsigned row = 0; row < 4; ++row)
		{
			EXPECT_EQ(details.getCell(row, 0)->getColor(), 133);
			EXPECT_EQ(details.getCell(row, 1)->getColor(), 138);
		}
		// The rows are checked in both layouts, so the list has to be filled even when it is
		// hidden.
		TextList &hyper = *notice->getHyperwaveDetails();
		ASSERT_EQ(hyper.getRows(), 4u);
		EXPECT_EQ(hyper.getCell(0, 1)->getText(), tr(ufo->getRules()->getType()));
		EXPECT_EQ(hyper.getCell(1, 1)->getText(), tr(mission->getRace()));
		EXPECT_EQ(hyper.getCell(2, 1)->getText(), tr("STR_ALIEN_RECON"));
		EXPECT_EQ(hyper.getCell(3, 1)->getText(), tr(mission->getRegion()));
		EXPECT_EQ(hyper.getCell(3, 1)->getColor(), 138);
		game->popState();
	}
}

TEST_F(SiteAndCraftNoticesTest, ALandedUfoIsGroundedWithNoHeadingAndACrashedOneHasNoHeading)
{
	Ufo *landed = addUfo(), *crashed = addUfo();
	landed->setAltitude("STR_GROUND");
	// Full damage is what makes the UFO crashed. The assertion on its status below matters because
	// otherwise the second round would only repeat the landed case.
	crashed->setDamage(crashed->getRules()->getDamageMax());
	crashed->setAltitude("STR_GROUND");
	ASSERT_EQ(crashed->getStatus(), Ufo::CRASHED);
	for (Ufo *ufo : {landed, crashed})
	{
		auto *notice = push(new UfoDetectedState(ufo, map, false, false));
		// The third constructor argument is false here, which leaves the detected line empty; the
		// layout test passes true and expects the text. Neither UFO has a mission, so the notice
		// must also open without one.
		EXPECT_EQ(notice->getDetected()->getText(), L"");
		EXPECT_EQ(notice->getDetails()->getCell(1, 1)->getText(), tr("STR_GROUNDED"));
		EXPECT_EQ(notice->getDetails()->getCell(2, 1)->getText(), tr("STR_NONE_UC"));
		game->popState();
	}
}

TEST_F(SiteAndCraftNoticesTest, TheUfoNoticeCentresInterceptsOrClosesAndOnlyTheLostOneTakesEnter)
{
	Ufo *ufo = addUfo();
	speedUp();
	auto *notice = shown<UfoDetectedState>(UfoDetectedNotice{ufo, true, false});
	ASSERT_NE(notice, nullptr);
	// Enter must leave this notice open, unlike the lost notice further down, which either key
	// closes.
	key(*notice, Options::keyOk);
	EXPECT_EQ(top(), notice);
	press(*notice, notice->getInterceptButton());
	EXPECT_EQ(interceptTarget, ufo);
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	expectCentredOn(ufo->getLongitude(), ufo->getLatitude());
	game->popState();
	ASSERT_EQ(top(), notice);
	speedUp();
	key(*notice, Options::keyCancel);
	EXPECT_EQ(top(), map);
	EXPECT_EQ(map->getSelectedSpeed(), 3);

	notice = shown<UfoDetectedState>(UfoDetectedNotice{ufo, false, false});
	// The globe still looks at the UFO from the intercept press, so it is turned away before the
	// centre button is tried. The speed is still 3 from the Escape above, which makes the drop to
	// 0 visible.
	campaign().setGlobeLongitude(0);
	press(*notice, notice->getCentreButton());
	EXPECT_EQ(top(), map);
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	expectCentredOn(ufo->getLongitude(), ufo->getLatitude());

	for (SDLKey answer : {Options::keyOk, Options::keyCancel})
	{
		speedUp();
		// This notice carries just a name, so no UFO has to exist for it. There is nothing to
		// centre on, and both keys keep the speed.
		auto *lost = shown<UfoLostState>(UfoLostNotice{L"UFO-7"});
		ASSERT_NE(lost, nullptr);
		EXPECT_EQ(lost->getMessage()->getText(), L"UFO-7\n" + tr("STR_TRACKING_LOST"));
		look(*lost, "ufo-lost");
		key(*lost, answer);
		EXPECT_EQ(top(), map);
		EXPECT_EQ(map->getSelectedSpeed(), 3);
	}
}

TEST_F(SiteAndCraftNoticesTest, CraftNoticesTakeEnterForFiveSecondsAndEscapeForTheSameSpeed)
{
	Craft *craft = firstBase()->getCrafts()->front();
	const std::wstring message = L"Not enough fuel\nto refuel the craft\nat the base\nfor now";
	struct Case
	{
		SDLKey key;
		int speed;
	};
	// Enter closes both craft notices and drops the speed to 0; Escape closes them and leaves it
	// at 3.
	for (const Case &c : {Case{Options::keyOk, 0}, Case{Options::keyCancel, 3}})
	{
		speedUp();
		auto *error = shown<CraftErrorState>(CraftErrorNotice{message});
		ASSERT_NE(error, nullptr);
		EXPECT_EQ(error->getMessage()->getText(), message);
		key(*error, c.key);
		EXPECT_EQ(top(), map);
		EXPECT_EQ(map->getSelectedSpeed(), c.speed);

		speedUp();
		auto *fuel = shown<LowFuelState>(LowFuelNotice{craft});
		ASSERT_NE(fuel, nullptr);
		EXPECT_EQ(fuel->getCraftName()->getText(), craft->getName(game->getLanguage()));
		EXPECT_EQ(fuel->getMessage()->getText(), tr("STR_IS_LOW_ON_FUEL_RETURNING_TO_BASE"));
		look(*fuel, "low-fuel");
		key(*fuel, c.key);
		EXPECT_EQ(top(), map);
		EXPECT_EQ(map->getSelectedSpeed(), c.speed);
	}
	// The buttons as the keys.
	speedUp();
	auto *fuel = shown<LowFuelState>(LowFuelNotice{craft});
	// This button matches Enter. The OK button tried next matches Escape and keeps the speed, even
	// though Enter's option is called keyOk.
	press(*fuel, fuel->getOkFiveSecondsButton());
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	speedUp();
	auto *error = shown<CraftErrorState>(CraftErrorNotice{message});
	press(*error, error->getOkButton());
	EXPECT_EQ(top(), map);
	EXPECT_EQ(map->getSelectedSpeed(), 3);
}

TEST_F(SiteAndCraftNoticesTest, AFourLineCraftErrorStaysCentredInItsBox)
{
	auto *error = push(new CraftErrorState(map, L"One\nTwo\nThree\nFour"));
	look(*error, "craft-error");
	// The rows of the text's own picture that hold ink: as many above as below.
	const Text &text = *error->getMessage();
	// -1 means that no inked row was found yet. The local name hides the fixture's top() for the
	// rest of this test.
	int top = -1, bottom = -1;
	for (int y = 0; y < text.getHeight(); ++y)
		for (int x = 0; x < text.getWidth(); ++x)
			if (text.getPixel(x, y) != 0)
			{
				// Rows are scanned downwards, so the first ink fixes the top and every later ink
				// moves the bottom.
				if (top < 0)
					top = y;
				bottom = y;
			}
	ASSERT_GE(top, 0);
	// For a text 60 high with ink in rows 14 to 44, 14 rows are free above and 60 - 1 - 44 = 15
	// below, which is within the 3 allowed.
	const int above = top, below = text.getHeight() - 1 - bottom;
	EXPECT_NEAR(above, below, 3);
	// Rules out a text that fills the box, where the two margins would be about equal without any
	// centring.
	EXPECT_GT(above, 10);
}

}
