/*
 * Works the world map with keys, clicks and clock ticks and checks which screen, time, layout or
 * globe position comes out. Tests send input to a GeoscapeState, move the fixture's time on and
 * call tick() themselves, so they decide when the map reacts to time. Notices wait in a queue, and
 * a tick that shows one lets no campaign time pass. Interception windows go from a queue of their
 * own to the list of open ones, with the globe zooming in before and out after. Tests of notice
 * screens first call setWorldMapScreens(), since the notices tried without it are dropped.
 */
#include "WorldMapFixture.h"
#include "Campaign/AlienMission.h"
#include <algorithm>
#include <set>
#include <variant>
#include "Almanor/AlmanorStartState.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/SellState.h"
#include "Campaign/AlienBase.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Timer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/NewGameState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Geoscape/BaseDefenseState.h"
#include "Geoscape/Dialogs/AlienBaseState.h"
#include "Geoscape/Dialogs/AlienTerrorState.h"
#include "Geoscape/Dialogs/BaseDestroyedState.h"
#include "Geoscape/Dialogs/BuildNewBaseState.h"
#include "Geoscape/Dialogs/ConfirmLandingState.h"
#include "Geoscape/Dialogs/CraftErrorState.h"
#include "Geoscape/Dialogs/CraftOrdersFixture.h"
#include "Geoscape/Dialogs/CraftPatrolState.h"
#include "Geoscape/Dialogs/DefeatState.h"
#include "Geoscape/Dialogs/FundingState.h"
#include "Geoscape/Dialogs/GeoscapeCraftState.h"
#include "Geoscape/Dialogs/GraphsState.h"
#include "Geoscape/Dialogs/InterceptState.h"
#include "Geoscape/Dialogs/ItemsArrivingState.h"
#include "Geoscape/Dialogs/LowFuelState.h"
#include "Geoscape/Dialogs/MonthlyReportState.h"
#include "Geoscape/Dialogs/NewPossibleManufactureState.h"
#include "Geoscape/Dialogs/NewPossibleResearchState.h"
#include "Geoscape/Dialogs/ProductionCompleteState.h"
#include "Geoscape/Dialogs/ResearchCompleteState.h"
#include "Geoscape/Dialogs/ResearchRequiredState.h"
#include "Geoscape/Dialogs/UfoDetectedState.h"
#include "Geoscape/Dialogs/UfoLostState.h"
#include "Geoscape/Dialogs/WorldMapScreens.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Geoscape/Globe.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleResearch.h"
#include "Rules/RuleUfo.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// Position and size in pixels, in the order x, y, width, height.
struct Place
{
	int x, y, w, h;
};

// The checks are EXPECTs, so one wrong number does not hide the other three; the last argument
// names the part in the message.
void expectPlace(const Surface *s, const Place &p, const char *what)
{
	EXPECT_EQ(s->getX(), p.x) << what;
	EXPECT_EQ(s->getY(), p.y) << what;
	EXPECT_EQ(s->getWidth(), p.w) << what;
	EXPECT_EQ(s->getHeight(), p.h) << what;
}

TEST_F(WorldMapTest, ThePanelAndTheGlobeTakeTheirPlacesAt320x200And640x400)
{
	for (const auto &size : {std::make_pair(320, 200), std::make_pair(640, 400)})
	{
		// The map lays itself out for the size in force, so the size is set before the map is
		// opened.
		useSize(size.first, size.second);
		GeoscapeState *map = openWorldMap();
		const int W = size.first, H = size.second;
		SCOPED_TRACE(W);
		Globe *globe = map->getGlobe();
		// The globe gets what the 64 columns of the panel leave: 256 by 200 or 576 by 400, with
		// its middle at 128, 100 or 288, 200.
		expectPlace(globe, {0, 0, W - 64, H}, "globe");
		EXPECT_EQ(globe->getView().getCenterX(), (W - 64) / 2);
		EXPECT_EQ(globe->getView().getCenterY(), H / 2);
		// The panel keeps its 200 rows and is centred: it starts at row 0 on the small screen and
		// at row 100 on the large one.
		expectPlace(map->getSidebar(), {W - 64, H / 2 - 100, 64, 200}, "sidebar");
		// The border picture tiled three by three, centred on the globe.
		expectPlace(map->getBackground(), {(W - 64 - 768) / 2, (H - 600) / 2, 768, 600}, "background");
		// The fillers are 10 rows high at height 200, where they lie wholly outside the screen,
		// and 110 at height 400. The top one begins at row -11 in both sizes, the bottom one at
		// row 201 or 301.
		const int h = (H - 200) / 2 + 10;
		expectPlace(map->getSideTop(), {W - 63, H / 2 - 100 - h - 1, 63, h}, "top filler");
		expectPlace(map->getSideBottom(), {W - 63, H / 2 + 101, 63, h}, "bottom filler");
		const TextButton *commands[] = {map->getInterceptButton(), map->getBasesButton(), map->getGraphsButton(),
			map->getAlmanorButton(), map->getOptionsButton(), map->getFundingButton()};
		// Buttons 11 high and 12 apart leave one free row between them.
		for (int i = 0; i < 6; ++i)
			expectPlace(commands[i], {W - 63, H / 2 - 100 + 12 * i, 63, 11}, "command");
		// Row by row, left before right, which is also the order from the slowest speed to the
		// fastest.
		const Place speeds[] = {{W - 63, H / 2 + 12, 31, 13}, {W - 31, H / 2 + 12, 31, 13}, {W - 63, H / 2 + 26, 31, 13},
			{W - 31, H / 2 + 26, 31, 13}, {W - 63, H / 2 + 40, 31, 13}, {W - 31, H / 2 + 40, 31, 13}};
		for (int i = 0; i < 6; ++i)
			expectPlace(map->getSpeedButton(i), speeds[i], "speed");
		expectPlace(map->getRotateLeftButton(), {W - 61, H / 2 + 76, 12, 10}, "rotate left");
		expectPlace(map->getZoomInButton(), {W - 25, H / 2 + 56, 23, 23}, "zoom in");
		expectPlace(map->getZoomOutButton(), {W - 20, H / 2 + 82, 13, 17}, "zoom out");
		EXPECT_EQ(map->getHourText()->getX(), W - 61);
		EXPECT_EQ(map->getHourText()->getY(), H / 2 - 26);
		EXPECT_EQ(map->getYearText()->getY(), H / 2 + 1);

		// The sidebar holds the panel of the frame picture: its rightmost 64 columns.
		Surface *bord = game->getResourcePack()->getSurface("GEOBORD.SCR");
		// Column 256 + x of the picture is column x of the panel. A sample of every 7th row and
		// 5th column is compared, and ASSERT stops at the first mismatch so that a shifted picture
		// does not fill the log.
		for (int y = 0; y < 200; y += 7)
			for (int x = 0; x < 64; x += 5)
				ASSERT_EQ(map->getSidebar()->getPixel(x, y), bord->getPixel(256 + x, y)) << x << "," << y;

		// A new campaign of the rule set: noon on Wednesday 1 January 2031, the 5-second speed pressed.
		EXPECT_EQ(map->getHourText()->getText(), L"12");
		EXPECT_EQ(map->getMinuteText()->getText(), L"00");
		EXPECT_EQ(map->getSecondText()->getText(), L"00");
		EXPECT_EQ(map->getWeekdayText()->getText(), L"Wednesday");
		EXPECT_EQ(map->getDayText()->getText(), L"1st");
		EXPECT_EQ(map->getMonthText()->getText(), L"Jan");
		EXPECT_EQ(map->getYearText()->getText(), L"2031");
		EXPECT_EQ(map->getSelectedSpeed(), 0);
		// Either way of not showing the text will do: not visible, or hidden.
		EXPECT_FALSE(map->getFundsText()->getVisible() && !map->getFundsText()->getHidden());
		map->tick();
		draw("world-map-" + std::to_string(W));
	}
}

TEST_F(WorldMapTest, WithTheFundsShownTheTimeMovesDownInTheSmallFont)
{
	// Set before the map is opened, because the layout depends on it; for the same reason a second
	// map is opened below with the option off.
	Options::showFundsOnGeoscape = true;
	GeoscapeState *map = openWorldMap();
	EXPECT_FALSE(map->getFundsText()->getHidden());
	EXPECT_EQ(map->getFundsText()->getText(), Text::formatFunding(campaign().getFunds()));
	// Six rows lower than without the funds: row 80 against row 74.
	EXPECT_EQ(map->getHourText()->getY(), 100 - 20);
	EXPECT_EQ(map->getMinuteSeparator()->getX(), 320 - 27);
	EXPECT_EQ(map->getMinuteSeparator()->getY(), 100 - 20);
	EXPECT_EQ(map->getSecondText()->getX(), 320 - 23);
	Font *small = game->getResourcePack()->getFont("FONT_SMALL");
	EXPECT_EQ(map->getHourText()->getFont(), small);
	EXPECT_EQ(map->getMinuteText()->getFont(), small);
	draw("world-map-funds");

	Options::showFundsOnGeoscape = false;
	map = openWorldMap();
	EXPECT_NE(map->getHourText()->getFont(), small);
	EXPECT_EQ(map->getHourText()->getY(), 100 - 26);
}

TEST_F(WorldMapTest, TheWorldMapKeysOpenTheMenuTheQuickSaveAndTheQuickLoad)
{
	GeoscapeState *map = openWorldMap();
	key(*map, Options::keyGeoOptions);
	EXPECT_NE(topAs<PauseState>(), nullptr);
	game->popState();

	// The quick save and load wait their turn in the queue, shown by the next tick.
	key(*map, Options::keyQuickSave);
	// The key by itself opens nothing. Until tick() takes the notice from the queue, the map stays
	// on top.
	EXPECT_TRUE(game->isTopState(map));
	EXPECT_EQ(map->getPendingPopupCount(), 1u);
	map->tick();
	auto *saving = topAs<SaveGameState>();
	ASSERT_NE(saving, nullptr);
	EXPECT_EQ(saving->getSaveKind(), SaveKind::Quick);
	game->popState();
	key(*map, Options::keyQuickLoad);
	map->tick();
	auto *loading = topAs<LoadGameState>();
	ASSERT_NE(loading, nullptr);
	EXPECT_EQ(loading->getFileName(), Campaign::QUICKSAVE);
}

TEST_F(WorldMapTest, ANewIronmanCampaignIsNamedFirstAndHasNoQuickKeys)
{
	GeoscapeState *map = openWorldMap(true, L"");
	// A second init while the save list waits does not ask twice.
	map->init();
	EXPECT_EQ(map->getPendingPopupCount(), 1u);
	map->tick();
	EXPECT_NE(topAs<ListSaveState>(), nullptr);
	game->popState();
	// Once the campaign has a name, init() asks for nothing more. The quick keys still add
	// nothing, so the queue stays empty to the end.
	campaign().setName(L"Iron");
	map->init();
	EXPECT_EQ(map->getPendingPopupCount(), 0u);
	key(*map, Options::keyQuickSave);
	key(*map, Options::keyQuickLoad);
	EXPECT_EQ(map->getPendingPopupCount(), 0u);
}

TEST_F(WorldMapTest, CtrlDTogglesTheDebugModeOnlyWithTheDebugOption)
{
	GeoscapeState *map = openWorldMap();
	// Without the option the keys must do nothing. Further down the left Ctrl switches the mode on
	// and the right one switches it off, so both are covered.
	key(*map, SDLK_d, KMOD_LCTRL);
	EXPECT_FALSE(campaign().getDebugMode());
	Options::debug = true;
	key(*map, SDLK_d, KMOD_LCTRL);
	EXPECT_TRUE(campaign().getDebugMode());
	EXPECT_EQ(map->getDebugText()->getText(), L"DEBUG MODE");
	// A click on the globe now shows where it fell.
	click(*map, 128, 100);
	// Only the start is compared, since the numbers after it depend on where the click fell on the
	// globe.
	EXPECT_EQ(map->getDebugText()->getText().substr(0, 5), L"rad: ");
	key(*map, SDLK_d, KMOD_RCTRL);
	EXPECT_FALSE(campaign().getDebugMode());
	EXPECT_EQ(map->getDebugText()->getText(), L"");
}

TEST_F(WorldMapTest, TheGlobeTurnsAndZoomsByTheWorldMapKeysAndItsHotSpots)
{
	GeoscapeState *map = openWorldMap();
	Globe *globe = map->getGlobe();
	// A known starting point, so that the signs below tell the direction: right raises the
	// longitude, and up lowers the latitude, north being negative.
	campaign().setGlobeLongitude(0.0);
	globe->centerOn(0.0, 0.0);
	key(*map, Options::keyGeoRight);
	// The key only sets the turning going; the globe moves when a tick finds that time has passed.
	now() += 10;
	map->tick();
	const double turned = campaign().getGlobeLongitude();
	EXPECT_GT(turned, 0.0);
	release(*map, Options::keyGeoRight);
	// The same time passes again after the release, and the longitude must not move at all, so the
	// two values are compared for exact equality.
	now() += 10;
	map->tick();
	EXPECT_EQ(campaign().getGlobeLongitude(), turned);

	key(*map, Options::keyGeoUp);
	now() += 10;
	map->tick();
	EXPECT_LT(campaign().getGlobeLatitude(), 0.0);
	release(*map, Options::keyGeoUp);

	// Held with the mouse, the left arrow turns the other way until let go.
	InteractiveSurface *left = map->getRotateLeftButton();
	// Press and release are sent apart, so that a tick falls between them while the button is
	// held.
	SDL_Event press = {};
	press.type = SDL_MOUSEBUTTONDOWN;
	press.button.button = SDL_BUTTON_LEFT;
	press.button.x = static_cast<Uint16>(left->getX() + 2);
	press.button.y = static_cast<Uint16>(left->getY() + 2);
	send(*map, press);
	const double before = campaign().getGlobeLongitude();
	now() += 10;
	map->tick();
	EXPECT_LT(campaign().getGlobeLongitude(), before);
	// A copy of the press, so the release falls on the same spot of the arrow.
	SDL_Event up = press;
	up.type = SDL_MOUSEBUTTONUP;
	send(*map, up);

	// The zoom runs from 0 to 5. It goes to 1 with the key, straight to 5 with a right click on
	// zoom in, stays there on a left click, drops to 4 with a left click on zoom out and to 0 with
	// a right click; the last key press cannot go below 0.
	key(*map, Options::keyGeoZoomIn);
	EXPECT_EQ(campaign().getGlobeZoom(), 1);
	InteractiveSurface *in = map->getZoomInButton(), *out = map->getZoomOutButton();
	click(*map, in->getX() + 10, in->getY() + 10, SDL_BUTTON_RIGHT);
	EXPECT_EQ(globe->getZoom(), 5u);
	click(*map, in->getX() + 10, in->getY() + 10);
	EXPECT_EQ(globe->getZoom(), 5u);
	click(*map, out->getX() + 5, out->getY() + 5);
	EXPECT_EQ(globe->getZoom(), 4u);
	click(*map, out->getX() + 5, out->getY() + 5, SDL_BUTTON_RIGHT);
	EXPECT_EQ(campaign().getGlobeZoom(), 0);
	key(*map, Options::keyGeoZoomOut);
	EXPECT_EQ(globe->getZoom(), 0u);
}

TEST_F(WorldMapTest, EachSpeedRunsItsStepsPerClockTick)
{
	GeoscapeState *map = openWorldMap();
	const SDLKey keys[6] = {Options::keyGeoSpeed1, Options::keyGeoSpeed2, Options::keyGeoSpeed3, Options::keyGeoSpeed4,
		Options::keyGeoSpeed5, Options::keyGeoSpeed6};
	// Steps of five seconds per clock tick: 1 makes 5 seconds, 12 a minute, 60 five minutes, 360
	// half an hour, 720 an hour and 17280 a day.
	const int steps[6] = {1, 12, 60, 360, 720, 17280};
	map->tick();
	// Without the aliens' first missions no UFO comes to stop the clock.
	for (AlienMission *mission : campaign().getAlienMissions())
		delete mission;
	// The objects are gone, so their pointers must leave the list before the clock runs again.
	campaign().getAlienMissions().clear();
	for (int i = 0; i < 6; ++i)
	{
		key(*map, keys[i]);
		EXPECT_EQ(map->getSelectedSpeed(), i);
		const int before = clockSeconds();
		// One interval of the clock timer.
		now() += static_cast<uint32_t>(Options::geoClockSpeed);
		// One interval is worth one clock tick, whatever the speed; the speed only sets how many
		// steps that tick runs.
		map->tick();
		EXPECT_EQ(clockSeconds() - before, 5 * steps[i]) << i;
	}
	// The six ticks add up to 92165 seconds, which is 25 hours, 36 minutes and 5 seconds: noon on
	// the 1st becomes 13:36:05 on the 2nd.
	EXPECT_EQ(map->getHourText()->getText(), L"13");
	EXPECT_EQ(map->getDayText()->getText(), L"2nd");
	// The dialogs' way back to the slowest speed.
	map->resetTimeSpeed();
	EXPECT_EQ(map->getSelectedSpeed(), 0);
}

TEST_F(WorldMapTest, TwoNoticesShowOnePerFrameWithNoStepBetween)
{
	setWorldMapScreens();
	GeoscapeState *map = openWorldMap();
	map->tick();
	key(*map, Options::keyGeoSpeed2);
	map->queueNotice(ItemsArrivingNotice{});
	map->queueNotice(UfoLostNotice{L"UFO-7"});
	const int start = clockSeconds();
	// Time for the clock has passed, yet the waiting notice takes the tick: its screen opens and
	// the campaign's time stays where it was.
	now() += 1000;
	map->tick();
	auto *first = topAs<ItemsArrivingState>();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(map->getPendingPopupCount(), 1u);
	// Closing the first screen does not bring up the second at once; that takes another tick.
	key(*first, Options::keyCancel);
	EXPECT_TRUE(game->isTopState(map));
	now() += 1000;
	map->tick();
	auto *second = topAs<UfoLostState>();
	ASSERT_NE(second, nullptr);
	EXPECT_NE(second->getMessage()->getText().find(L"UFO-7"), std::wstring::npos);
	EXPECT_EQ(clockSeconds(), start);
	key(*second, Options::keyCancel);
	// The first clock tick after the notices only lifts the pause they set.
	for (int i = 0; i < 3 && clockSeconds() == start; ++i)
	{
		// The loop ends with the first tick that moves the clock, so the check below sees exactly
		// one tick of the second speed: 12 steps of 5 seconds, 60 in all.
		now() += static_cast<uint32_t>(Options::geoClockSpeed);
		map->tick();
	}
	EXPECT_EQ(clockSeconds(), start + 60);
}

TEST_F(WorldMapTest, ANoticeNamingADeletedObjectIsDropped)
{
	setWorldMapScreens();
	GeoscapeState *map = openWorldMap();
	map->tick();
	// A second base with a craft, lost to the aliens while news of its craft still waits.
	auto *doomed = new Base(game->getRuleset());
	doomed->setName(L"Doomed");
	doomed->setLongitude(firstBase()->getLongitude() + 0.5);
	doomed->setLatitude(firstBase()->getLatitude());
	auto *craft = new Craft(game->getRuleset()->getCraft(game->getRuleset()->getCraftsList().front()), doomed, 77);
	// The base's list takes the craft and the campaign's list takes the base, so the test deletes
	// neither.
	doomed->getCrafts()->push_back(craft);
	campaign().getBases()->push_back(doomed);
	// Counts the deletions of the waypoint, which tells a notice that was dropped properly from
	// one that leaks its waypoint.
	int deleted = 0;
	// The order matters: this notice has to be shown while the others still wait. Two of those
	// name the craft that goes with the base, and the last names nothing that is deleted.
	map->queueNotice(BaseDestroyedNotice{doomed});
	map->queueNotice(LowFuelNotice{craft});
	map->queueNotice(GeoscapeCraftNotice{craft, new CountedWaypoint(&deleted)});
	map->queueNotice(ItemsArrivingNotice{});
	ASSERT_EQ(map->getPendingPopupCount(), 4u);
	map->tick();
	auto *lost = topAs<BaseDestroyedState>();
	ASSERT_NE(lost, nullptr);
	// OK is what removes the base and its craft. The notices that name the craft have to go at the
	// same moment, or a later tick would open a screen on a deleted object.
	key(*lost, Options::keyOk);
	EXPECT_EQ(campaign().getBases()->size(), 1u);
	// The craft's notices went with it, the waypoint of its orders deleted; the rest stays.
	EXPECT_EQ(map->getPendingPopupCount(), 1u);
	EXPECT_EQ(deleted, 1);
	map->tick();
	EXPECT_NE(topAs<ItemsArrivingState>(), nullptr);
}

TEST_F(WorldMapTest, ANoticeWithoutAScreenIsDroppedAsAnError)
{
	// The makers are empty: a fault of the program, which the log names.
	GeoscapeState *map = openWorldMap();
	int deleted = 0;
	// Both notices are turned away inside queueNotice(): the count is 0 without a tick in between.
	map->queueNotice(GeoscapeCraftNotice{firstBase()->getCrafts()->front(), new CountedWaypoint(&deleted)});
	map->queueNotice(ItemsArrivingNotice{});
	EXPECT_EQ(map->getPendingPopupCount(), 0u);
	EXPECT_EQ(deleted, 1) << "the waypoint has nobody to own it";
	const std::string log = user.read("orvane.log");
	EXPECT_NE(log.find("[ERROR]\tNo screen shows the notice of kind craft orders"), std::string::npos) << log;
	EXPECT_NE(log.find("[ERROR]\tNo screen shows the notice of kind items arriving"), std::string::npos) << log;
}

/// Whether the screen is one of the kind.
template <class T>
bool is(const State *screen)
{
	// The cast gives null for a screen of another type. As a template this yields one plain
	// function per screen type, whose address the table of notices below can hold.
	return dynamic_cast<const T *>(screen) != nullptr;
}

TEST_F(WorldMapTest, EveryKindOfNoticeOpensItsOwnScreen)
{
	setWorldMapScreens();
	GeoscapeState *map = openWorldMap();
	map->tick();
	const Ruleset *rules = game->getRuleset();
	Base *base = firstBase();
	Craft *craft = base->getCrafts()->front();
	// The notices below carry bare pointers. Put into the campaign's lists, the UFO, the terror
	// site and the alien base stay alive while their notices wait.
	auto *ufo = new Ufo(rules->getUfo(rules->getUfosList().front()));
	ufo->setId(9);
	ufo->setLongitude(base->getLongitude() + 0.3);
	ufo->setLatitude(base->getLatitude());
	campaign().getUfos()->push_back(ufo);
	auto *site = new TerrorSite();
	site->setId(1);
	campaign().getTerrorSites()->push_back(site);
	auto *alienBase = new AlienBase();
	alienBase->setId(1);
	campaign().getAlienBases()->push_back(alienBase);
	const RuleResearch *topic = rules->getResearch(rules->getResearchList().front());
	const RuleManufacture *project = rules->getManufacture(rules->getManufactureList().front());
	const RuleItem *weapon = rules->getItem(rules->getItemsList().front());

	// Each row pairs a notice with the check for its screen. Notices are shown in the order they
	// were queued, which lets the last loop walk the same table beside the queue.
	const std::vector<std::pair<Notice, bool (*)(const State *)>> notices = {
		{DefeatNotice{}, &is<DefeatState>},
		{UfoLostNotice{L"UFO-3"}, &is<UfoLostState>},
		{UfoDetectedNotice{ufo, true, false}, &is<UfoDetectedState>},
		{AlienTerrorNotice{site, ""}, &is<AlienTerrorState>},
		{GeoscapeCraftNotice{craft, new Waypoint()}, &is<GeoscapeCraftState>},
		{ConfirmLandingNotice{craft, 0, 0}, &is<ConfirmLandingState>},
		{CraftPatrolNotice{craft}, &is<CraftPatrolState>},
		{LowFuelNotice{craft}, &is<LowFuelState>},
		{CraftErrorNotice{L"No rounds"}, &is<CraftErrorState>},
		{BaseDestroyedNotice{base}, &is<BaseDestroyedState>},
		{BaseDefenseNotice{base, ufo}, &is<BaseDefenseState>},
		{ResearchCompleteNotice{topic, nullptr}, &is<ResearchCompleteState>},
		{ResearchRequiredNotice{weapon}, &is<ResearchRequiredState>},
		{NewPossibleResearchNotice{base, {topic}}, &is<NewPossibleResearchState>},
		{NewPossibleManufactureNotice{base, {project}}, &is<NewPossibleManufactureState>},
		{ProductionCompleteNotice{base, L"Box", ProductionCompleteNotice::FINISHED}, &is<ProductionCompleteState>},
		{ItemsArrivingNotice{}, &is<ItemsArrivingState>},
		{MonthlyReportNotice{false, MonthlySettlement()}, &is<MonthlyReportState>},
		{AlienBaseNotice{alienBase}, &is<AlienBaseState>},
		{SaveGameNotice{SaveKind::Quick}, &is<SaveGameState>},
		{ErrorMessageNotice{L"Full", 241, "BACK13.SCR", 6}, &is<ErrorMessageState>},
		{SellNotice{base}, &is<SellState>},
	};
	// Holds which alternatives of the variant were queued. Its size matches the number of
	// alternatives only if the table has them all, so a new kind of notice fails this test until
	// it gets a row.
	std::set<size_t> kinds;
	for (const auto &entry : notices)
	{
		kinds.insert(entry.first.index());
		map->queueNotice(entry.first);
	}
	EXPECT_EQ(kinds.size(), std::variant_size_v<Notice>) << "one notice of every kind";
	ASSERT_EQ(map->getPendingPopupCount(), notices.size());
	for (const auto &entry : notices)
	{
		SCOPED_TRACE(noticeKind(entry.first));
		map->tick();
		// Stops the test if no screen came up; popState() would otherwise take the world map
		// itself off.
		ASSERT_NE(top(), map);
		EXPECT_TRUE(entry.second(top()));
		// Taken off without pressing OK. On the base-destroyed screen OK removes the base, which
		// later rows still name.
		game->popState();
	}
	EXPECT_EQ(map->getPendingPopupCount(), 0u);
}

TEST_F(WorldMapTest, OverfullStoresAtTheHourWarnThenOpenTheSaleScreen)
{
	Options::storageLimitsEnforced = true;
	setWorldMapScreens();
	GeoscapeState *map = openWorldMap();
	map->tick();
	Base *base = firstBase();
	const Ruleset *rules = game->getRuleset();
	for (const std::string &type : rules->getItemsList())
	{
		// An item of size 0 takes no room, however many are added. From size 1 up, ten more than
		// the free space always overfills the stores: with 40 free, 50 pieces take at least 50.
		if (rules->getItem(type)->getSize() < 1)
			continue;
		base->getItems()->addItem(type, static_cast<int>(base->getAvailableStores()) + 10);
		break;
	}
	ASSERT_TRUE(base->storesOverfull());
	// Five seconds before one o'clock, at the 5-second speed.
	*campaign().getTime() = GameClock(55, 59, 12, 4, 1, 1, 2031);
	// A single step of five seconds goes from 12:59:55 to 13:00:00 and so runs the hourly check.
	// This tick only queues the warning and the sale; the next two show them in turn.
	now() += static_cast<uint32_t>(Options::geoClockSpeed);
	map->tick();
	ASSERT_EQ(campaign().getTime()->getHour(), 13);
	ASSERT_EQ(map->getPendingPopupCount(), 2u);

	map->tick();
	auto *warning = topAs<ErrorMessageState>();
	ASSERT_NE(warning, nullptr);
	EXPECT_EQ(warning->getMessage()->getText(),
		game->getLanguage()->lookup("STR_STORAGE_EXCEEDED").withArg(base->getName(game->getLanguage())).text());
	// The warning has to be closed first; the sale screen then comes with the next tick.
	key(*warning, Options::keyOk);
	map->tick();
	auto *sale = topAs<SellState>();
	ASSERT_NE(sale, nullptr);
	EXPECT_EQ(sale->getBase(), base);
	EXPECT_EQ(sale->getOrigin(), SellState::ORIGIN_BASE);
	// Over capacity: the player leaves only by selling enough.
	EXPECT_FALSE(sale->getCancelButton()->getVisible());
	EXPECT_FALSE(sale->getOkButton()->getVisible());
	// Called by hand, as no game loop runs here to prepare the screen before it is drawn.
	sale->init();
	draw("hourly-sale");
}

TEST_F(WorldMapTest, TheCommandButtonsOpenTheirScreens)
{
	setWorldMapScreens();
	GeoscapeState *map = openWorldMap();
	// The encyclopaedia is there, by the button and by its key.
	click(*map, map->getAlmanorButton()->getX() + 5, map->getAlmanorButton()->getY() + 5);
	EXPECT_NE(topAs<AlmanorStartState>(), nullptr);
	game->popState();
	key(*map, Options::keyGeoAlmanor);
	EXPECT_NE(topAs<AlmanorStartState>(), nullptr);
	game->popState();

	key(*map, Options::keyGeoGraphs);
	EXPECT_NE(topAs<GraphsState>(), nullptr);
	game->popState();
	key(*map, Options::keyGeoFunding);
	EXPECT_NE(topAs<FundingState>(), nullptr);
	game->popState();

	// The base screen, of the selected base, at 5-second speed.
	key(*map, Options::keyGeoSpeed4);
	// The map runs at the fourth speed at this point, so the return to the first one, checked
	// below, can only come from opening the bases.
	key(*map, Options::keyGeoBases);
	auto *bases = topAs<BasescapeState>();
	ASSERT_NE(bases, nullptr);
	EXPECT_EQ(bases->getBase(), firstBase());
	EXPECT_EQ(map->getSelectedSpeed(), 0) << "the base screen opens at 5-second speed";
	game->popState();
	// A selected base that no longer exists gives the first.
	campaign().setSelectedBase(5);
	// The campaign has one base here, so number 5 points past the list, and the button must fall
	// back to the first instead of reading there.
	click(*map, map->getBasesButton()->getX() + 5, map->getBasesButton()->getY() + 5);
	bases = topAs<BasescapeState>();
	ASSERT_NE(bases, nullptr);
	EXPECT_EQ(bases->getBase(), firstBase());
	game->popState();
	click(*map, map->getInterceptButton()->getX() + 5, map->getInterceptButton()->getY() + 5);
	auto *intercept = topAs<InterceptState>();
	ASSERT_NE(intercept, nullptr);
	game->popState();
	click(*map, map->getOptionsButton()->getX() + 5, map->getOptionsButton()->getY() + 5);
	EXPECT_NE(topAs<PauseState>(), nullptr);
}

TEST_F(WorldMapTest, AClickOnABaseListsWhatLiesThere)
{
	GeoscapeState *map = openWorldMap();
	Globe *globe = map->getGlobe();
	int16_t x, y;
	// The click has to hit the spot where the globe shows the base in its present view, so the
	// base's position is turned into pixels first.
	globe->lonLatToScreen(firstBase()->getLongitude(), firstBase()->getLatitude(), x, y);
	std::vector<Target *> listed;
	// Without the chooser nothing opens.
	click(*map, x, y);
	EXPECT_EQ(top(), map);
	// This chooser only records what it is given. The null craft shows that the click was not made
	// to choose where a craft should go.
	GeoscapeState::openers.targets = [&](GeoscapeState &, const std::vector<Target *> &targets, Craft *craft) {
		listed = targets;
		EXPECT_EQ(craft, nullptr);
	};
	click(*map, x, y);
	ASSERT_FALSE(listed.empty());
	EXPECT_EQ(listed.front(), firstBase());
}

TEST_F(WorldMapTest, ANewCampaignStartsOnTheWorldMapWithTheSiteOfItsFirstBaseToChoose)
{
	game->setState(new BlankState());
	auto *newGame = new NewGameState();
	game->pushState(newGame);
	newGame->init();
	key(*newGame, Options::keyOk);
	// The blank screen and the new-game screen are gone: the world map is at the bottom and the
	// chooser of the base site on top of it.
	ASSERT_EQ(game->getStates().size(), 2u);
	auto *map = dynamic_cast<GeoscapeState *>(game->getStates().front());
	ASSERT_NE(map, nullptr);
	auto *chooser = topAs<BuildNewBaseState>();
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(chooser->getBase(), firstBase());
	EXPECT_EQ(chooser->getGlobe(), map->getGlobe());
	EXPECT_TRUE(chooser->isFirst());
	// The first base lies at 0, 0 until its site is chosen.
	EXPECT_EQ(firstBase()->getLongitude(), 0.0);
	EXPECT_EQ(firstBase()->getLatitude(), 0.0);

	// The first tick charges the month and starts the clock, once the base is placed.
	EXPECT_EQ(campaign().getMonthsPassed(), -1);
	// Called on the map directly, although the chooser lies above it. The count starts at -1, so
	// the first tick brings it to 0, not to 1.
	map->tick();
	EXPECT_EQ(campaign().getMonthsPassed(), 0);
}

/// Three fights, as the five-second update makes them, with the globe zoomed in already.
struct Interceptions : WorldMapTest
{
	GeoscapeState *map = nullptr;
	Ufo *ufo = nullptr;
	// The windows in the order they were made; the map owns them. A closed window is deleted but
	// its pointer stays, so that later ones keep their index. Do not read such an entry any more.
	std::vector<FakeInterception *> made;

	void SetUp() override
	{
		WorldMapTest::SetUp();
		map = openWorldMap();
		// Gets the start of the first month over before a test looks at the clock.
		map->tick();
		ufo = new Ufo(game->getRuleset()->getUfo(game->getRuleset()->getUfosList().front()));
		campaign().getUfos()->push_back(ufo);
		// Puts fakes in place of real fights, so that a test ends or minimises a window by setting
		// a flag on it. The function holds this and is good only while the fixture lives.
		GeoscapeState::makeInterception = [this](GeoscapeState &, Craft &craft, Ufo &target) -> InterceptionWindow * {
			made.push_back(new FakeInterception(&craft, &target));
			return made.back();
		};
	}
	void fight()
	{
		// This only queues a window. It opens with launchQueuedDogfights(), or once the zoom set
		// off by startInterceptions() is done. The same craft and UFO serve for all the windows of
		// a test.
		ASSERT_TRUE(map->queueInterception(*firstBase()->getCrafts()->front(), *ufo));
	}
	std::vector<int> numbers() const
	{
		std::vector<int> n;
		for (InterceptionWindow *w : map->getOpenInterceptions())
			n.push_back(w->getInterceptionNumber());
		return n;
	}
	FakeInterception *numbered(int n) const
	{
		// The cast holds because the maker set in SetUp makes nothing but fakes. The result is
		// null if no open window has the number, so callers have to know that it is there.
		for (InterceptionWindow *w : map->getOpenInterceptions())
			if (w->getInterceptionNumber() == n)
				return static_cast<FakeInterception *>(w);
		return nullptr;
	}
};

TEST_F(Interceptions, AClosedWindowsNumberIsTheNextOneGiven)
{
	map->getGlobe()->setZoomLevel(3);
	for (int i = 0; i < 3; ++i)
		fight();
	map->launchQueuedDogfights();
	// The last made opens first.
	EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3}));
	// Queued last, it opened first and got number 1, which leaves number 3 to made[0].
	EXPECT_EQ(made[2]->getInterceptionNumber(), 1);
	for (FakeInterception *w : made)
		EXPECT_EQ(w->count, 3);

	// Windows 2 and 3 stay open, so the next one gets the free 1 and not 4. Closing number 3
	// afterwards shows that a gap at the end is filled in the same way.
	numbered(1)->finished = true;
	map->updateDogfights();
	EXPECT_EQ(map->getOpenInterceptions().size(), 2u);
	fight();
	map->launchQueuedDogfights();
	EXPECT_EQ(made[3]->getInterceptionNumber(), 1);

	numbered(3)->finished = true;
	map->updateDogfights();
	fight();
	map->launchQueuedDogfights();
	EXPECT_EQ(made[4]->getInterceptionNumber(), 3);
	EXPECT_EQ(numbers().size(), 3u);
}

TEST_F(Interceptions, UnderAnOpenWindowTheSpeedKeysAreDeadButTheQuickSaveWorks)
{
	map->getGlobe()->setZoomLevel(3);
	fight();
	map->launchQueuedDogfights();
	key(*map, Options::keyGeoSpeed5);
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	// The quick save only joins the queue of notices, which an open window does not block.
	key(*map, Options::keyQuickSave);
	EXPECT_EQ(map->getPendingPopupCount(), 1u);
	// Minimised, the window lets the keys through, and time passes behind it once no notice waits.
	made[0]->minimized = true;
	key(*map, Options::keyGeoSpeed5);
	EXPECT_EQ(map->getSelectedSpeed(), 4);
	EXPECT_EQ(map->getMinimizedCount(), 1);
	const int before = clockSeconds();
	now() += static_cast<uint32_t>(Options::geoClockSpeed);
	map->tick();
	EXPECT_EQ(clockSeconds(), before) << "the quick save waits to be shown";
	EXPECT_NE(topAs<SaveGameState>(), nullptr);
	game->popState();
	now() += static_cast<uint32_t>(Options::geoClockSpeed);
	map->tick();
	// The fifth speed runs 720 steps of 5 seconds in one tick, an hour in all.
	EXPECT_EQ(clockSeconds(), before + 720 * 5);
	EXPECT_GT(made[0]->ticks, 0);
}

TEST_F(Interceptions, TheGlobeZoomsInBeforeTheWindowsOpenAndOutAfterTheLastCloses)
{
	Globe *globe = map->getGlobe();
	// Below the level of 3 that the windows need, so the map has to zoom in first. It must come
	// back to exactly this level at the end.
	globe->setZoomLevel(1);
	// The counter is shared by all fakes and goes on from test to test, so only the difference
	// tells something.
	const int deleted = FakeInterception::deleted;
	fight();
	map->startInterceptions(ufo->getLongitude(), ufo->getLatitude());
	EXPECT_TRUE(map->getOpenInterceptions().empty());
	EXPECT_TRUE(map->isZooming());
	EXPECT_TRUE(map->isInterceptionStarting());
	const int before = clockSeconds();
	for (int i = 0; i < 200 && map->getOpenInterceptions().empty(); ++i)
	{
		// The limit of 200 passes keeps a zoom that never finishes from hanging the test; the
		// assertion after the loop reports it instead.
		now() += 40;
		map->tick();
	}
	ASSERT_EQ(map->getOpenInterceptions().size(), 1u);
	EXPECT_GE(globe->getZoom(), 3u);
	EXPECT_EQ(clockSeconds(), before) << "no time passes while zooming";
	EXPECT_FALSE(map->isInterceptionStarting());

	made[0]->finished = true;
	// One tick both removes the finished window and, as it was the last, starts the zoom back out.
	map->tick();
	EXPECT_TRUE(map->getOpenInterceptions().empty());
	EXPECT_TRUE(map->getZoomOutTimer()->isRunning());
	for (int i = 0; i < 200 && map->getZoomOutTimer()->isRunning(); ++i)
	{
		now() += 40;
		map->tick();
	}
	EXPECT_EQ(globe->getZoom(), 1u);
	EXPECT_EQ(FakeInterception::deleted, deleted + 1);
}

TEST_F(Interceptions, AWindowWhoseUfoOrCraftGoesIsDeletedWaitingOrOpen)
{
	map->getGlobe()->setZoomLevel(3);
	fight();
	map->launchQueuedDogfights();
	fight();
	// One window is open and one still queued; the count covers both.
	EXPECT_EQ(map->getInterceptionCount(), 2u);
	const int deleted = FakeInterception::deleted;
	// Destroyed, the UFO is taken off the globe by the next five-second update.
	ufo->setStatus(Ufo::DESTROYED);
	// Run by hand instead of waiting for the clock. It deletes the UFO, so both windows that point
	// to it must go too. The fixture's own pointer is stale afterwards, which is why a new UFO is
	// made below.
	map->getUpdates()->runFiveSecondUpdate();
	ASSERT_TRUE(campaign().getUfos()->empty());
	EXPECT_EQ(map->getInterceptionCount(), 0u);
	EXPECT_EQ(FakeInterception::deleted, deleted + 2);
	// Windows still there go with the world map.
	ufo = new Ufo(game->getRuleset()->getUfo(game->getRuleset()->getUfosList().front()));
	campaign().getUfos()->push_back(ufo);
	fight();
	map->launchQueuedDogfights();
	fight();
	// One window is open and one waits when the map is replaced. Nothing is checked after this;
	// the test only has to run through to its end.
	game->setState(new BlankState());
	game->setCampaign(nullptr);
}

TEST_F(WorldMapTest, AScaleOtherThan3To5LeavesTheLayoutAndABattleKeepsIt)
{
	GeoscapeState *map = openWorldMap();
	// Neither value is 0 at the start, so the zeros below show that resize() wrote them and did
	// not just leave them alone.
	int dX = 5, dY = 5;
	Options::geoscapeScale = 2;
	map->resize(dX, dY);
	EXPECT_EQ(dX, 0);
	EXPECT_EQ(dY, 0);
	EXPECT_EQ(map->getSidebar()->getX(), 256);

	Options::geoscapeScale = 5;
	Options::displayWidth = 640;
	Options::displayHeight = 400;
	Options::baseXGeoscape = 640;
	Options::baseYGeoscape = 400;
	// From 320 by 200 to 640 by 400 the screen grows by 320 and 200. The parts then lie as in the
	// layout test: the sidebar at 640 - 64 = 576 and 400 / 2 - 100 = 100, the bottom filler at 200
	// + 101 = 301.
	map->resize(dX, dY);
	EXPECT_EQ(dX, 320);
	EXPECT_EQ(dY, 200);
	EXPECT_EQ(Options::baseXResolution, 640);
	EXPECT_EQ(map->getSidebar()->getX(), 576);
	EXPECT_EQ(map->getSidebar()->getY(), 100);
	EXPECT_EQ(map->getGlobe()->getWidth(), 576);
	EXPECT_EQ(map->getSideTop()->getHeight(), 110);
	EXPECT_EQ(map->getSideBottom()->getY(), 301);
	// This comes to -96: the 768 columns of the tiled picture stay centred on a globe 576 wide,
	// with 96 hanging over on each side.
	EXPECT_EQ(map->getBackground()->getX(), (576 - 768) / 2);
}

}
