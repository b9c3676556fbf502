/*
 * Times three parts of showing the globe: a full redraw after a small move, a marker blink, and
 * the blit to a screen surface. A single World, built on first use, holds the game and its
 * campaign, and each benchmark makes its own Globe over it before its loop starts. The campaign is
 * shared, so a change made by one benchmark stays for those that run later. The hour set for the
 * full redraw is such a change: the other two do not set it.
 */
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/Ufo.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/State.h"
#include "Geoscape/Globe.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

// Degrees to radians; the positions below are written in degrees and multiplied by this.
const double DEG = 3.141592653589793 / 180;

/// A game on the dummy drivers, on the sample data, with a campaign of 8 bases with radars,
/// 40 crafts out chasing 50 UFOs; made once for all the benchmarks.
struct World
{
	std::string folder;
	std::unique_ptr<Game> game;

	World()
	{
		// The last argument keeps a driver already chosen in the environment. Both must be set
		// before the Game is made, since SDL reads them when it starts its video and audio.
		setenv("SDL_VIDEODRIVER", "dummy", 0);
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		// The process id keeps runs at the same time apart. The closing slash is needed because
		// file names are appended directly.
		folder = (std::filesystem::temp_directory_path() / ("orvane-bench-globe-" + std::to_string(getpid()))).string() + "/";
		Fixtures::writeSampleData(folder);
		Options::declareOptions();
		Options::resetDefault();
		// These come after resetDefault, which could otherwise put the defaults back over them.
		Options::dataFolder = folder;
		Options::userFolder = folder;
		Options::configFolder = folder;
		Options::searchFolders.clear();
		Options::audioMuted = true;
		Logger::logFilePath() = folder + "orvane.log";
		game = std::make_unique<Game>("bench");
		State::game = game.get();
		// The rules have to be built before the new campaign and the lookups by name further down.
		game->buildRuleset();
		game->switchLanguage("en-US");
		game->setResourcePack(new KeruResourcePack({}, {}));

		Campaign *campaign = game->getRuleset()->newSave();
		const Ruleset *rules = game->getRuleset();
		campaign->setGlobeLongitude(10 * DEG);
		campaign->setGlobeLatitude(-40 * DEG);
		for (int b = 0; b < 8; ++b)
		{
			auto *base = new Base(rules);
			base->setName(L"Base " + std::to_wstring(b));
			// Longitudes run from -40 to 121 degrees in steps of 23, and latitudes cycle through
			// -45, -33 and -21, so several bases lie near the view's centre at 10, -40.
			base->setLongitude((b * 23 - 40) * DEG);
			base->setLatitude((b % 3 * 12 - 45) * DEG);
			base->getFacilities()->push_back(new BaseFacility(rules->getBaseFacility("STR_LONG_RANGE_RADAR"), base));
			campaign->getBases()->push_back(base);
		}
		for (int u = 0; u < 50; ++u)
		{
			auto *ufo = new Ufo(rules->getUfo("STR_SKIFF"));
			// 37 and 360 share no factor, so all 50 longitudes differ. UFO 10 lands on 370 % 360 =
			// 10 degrees, with latitude 130 % 120 - 60 = -50.
			ufo->setLongitude((u * 37 % 360) * DEG);
			ufo->setLatitude((u * 13 % 120 - 60) * DEG);
			ufo->setDetected(true);
			ufo->setStatus(u % 5 == 0 ? Ufo::LANDED : Ufo::FLYING);
			campaign->getUfos()->push_back(ufo);
		}
		for (int c = 0; c < 40; ++c)
		{
			// Indexes 1 to 8 count on newSave having put one base at index 0, ahead of the eight
			// added above. With an empty list, index 8 would be past the end.
			Base *base = (*campaign->getBases())[static_cast<size_t>(c % 8 + 1)];
			auto *craft = new Craft(rules->getCraft("STR_KESTREL"), base, c + 100);
			// The five crafts of a base have numbers 8 apart, which gives each a different
			// remainder by 5 and so its own longitude. Craft 8 sits 12 degrees east and 6 north of
			// its base.
			craft->setLongitude(base->getLongitude() + (c % 5) * 4 * DEG);
			craft->setLatitude(base->getLatitude() + (c % 3) * 3 * DEG);
			craft->setStatus(Craft::OUT);
			// The UFOs must already be in the campaign, as each craft takes one for its
			// destination.
			craft->setDestination((*campaign->getUfos())[static_cast<size_t>(c)]);
			base->getCrafts()->push_back(craft);
		}
		game->setCampaign(campaign);
	}
	~World()
	{
		// The game goes while State::game still points to it, then the pointer is cleared. The
		// folder is removed last, with errors ignored so that the destructor does not throw.
		game.reset();
		State::game = nullptr;
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
	}
};

World &world()
{
	static World w;
	return w;
}

// The caller owns the globe, but it uses the shared game, so it must not outlive the World.
std::unique_ptr<Globe> makeGlobe(int width, int height, int zoom)
{
	Game *game = world().game.get();
	auto globe = std::make_unique<Globe>(game, width / 2, height / 2, width, height);
	globe->setPalette(game->getResourcePack()->getPalette("PAL_GEOSCAPE")->getColors());
	globe->setZoomLevel(zoom);
	return globe;
}

}

// The whole globe drawn again after the view moved: the polygons cached afresh, ocean,
// land, radars, shading, markers, detail and flight paths. At noon the view lies on the day
// side with the night at its edge; at 17:00 the night crosses its middle.
static void BM_GlobeFullRedraw(benchmark::State &state)
{
	const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
	world().game->getCampaign()->setTime(GameClock(0, 0, static_cast<int>(state.range(3)), 5, 1, 1, 1999));
	auto globe = makeGlobe(width, height, static_cast<int>(state.range(2)));
	double lon = 10 * DEG;
	for (auto _ : state)
	{
		// Each pass centres on a new longitude while the view hardly changes: 1000 passes move it
		// 0.001 radian, about 0.06 degrees.
		lon += 1e-6;
		globe->centerOn(lon, -40 * DEG);
		globe->draw();
		benchmark::ClobberMemory();
	}
}
// The arguments are read by position, so their order must stay width, height, zoom, hour.
BENCHMARK(BM_GlobeFullRedraw)
	->ArgNames({"width", "height", "zoom", "hour"})
	->Args({256, 200, 0, 12})
	->Args({256, 200, 3, 12})
	->Args({256, 200, 5, 12})
	->Args({256, 200, 0, 17})
	->Args({256, 200, 3, 17})
	->Args({256, 200, 5, 17})
	->Args({1856, 1080, 0, 12})
	->Args({1856, 1080, 5, 12})
	->Args({1856, 1080, 0, 17})
	->Args({1856, 1080, 5, 17})
	->Unit(benchmark::kMicrosecond);

// One blink: the marker images change colour and the marker layer is drawn again.
static void BM_GlobeBlink(benchmark::State &state)
{
	const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
	auto globe = makeGlobe(width, height, 0);
	// Drawn once beforehand, so that the first full draw is not timed as part of a blink.
	globe->draw();
	for (auto _ : state)
	{
		globe->blinkMarkers();
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_GlobeBlink)->Args({256, 200})->Args({1856, 1080})->Unit(benchmark::kMicrosecond);

// The picture of a frame: the globe and its three layers blitted onto the screen.
static void BM_GlobeBlit(benchmark::State &state)
{
	const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
	auto globe = makeGlobe(width, height, static_cast<int>(state.range(2)));
	globe->draw();
	Surface screen(width, height);
	// The same palette as the globe's, so that an index means the same colour on both surfaces.
	screen.setPalette(world().game->getResourcePack()->getPalette("PAL_GEOSCAPE")->getColors());
	for (auto _ : state)
	{
		globe->blit(&screen);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_GlobeBlit)->Args({256, 200, 3})->Args({1856, 1080, 0})->Unit(benchmark::kMicrosecond);
