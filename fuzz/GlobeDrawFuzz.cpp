/*
 * Loads the input as the land polygons of a globe and draws it from several views, with zoom
 * steps, blinking markers and point queries after that. The game and its campaign are made once
 * and kept, while each input brings its own resource pack. The pack has to be set before the globe
 * is made from the game.
 */
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Engine/State.h"
#include "FuzzFile.h"
#include "Geoscape/Globe.h"
#include "Geoscape/LandPolygon.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleUfo.h"

using namespace Orvane;

namespace
{

/// The land of the input with a texture set of only 20 frames, so that some zoom bands
/// find their frames missing.
class FuzzPack : public ResourcePack
{
public:
	explicit FuzzPack(const std::string &world)
	{
		// A refused file does not end the input: the globe is then drawn with whatever polygons
		// were read.
		try
		{
			LandPolygon::readWorldFile(world, _polygons);
		}
		catch (const Exception &)
		{
		}
		auto textures = std::make_unique<SpriteSet>(32, 32);
		for (int n = 0; n < 20; ++n)
		{
			Surface *frame = textures->addFrame(n);
			// Only the diagonal is set, in colours 48 to 67, one for each frame.
			for (int i = 0; i < 32; ++i)
				frame->setPixel(i, i, static_cast<Uint8>(48 + n));
		}
		_sets["TEXTURE.DAT"] = std::move(textures);
		for (const char *name : {"FONT_BIG", "FONT_SMALL"})
		{
			auto font = std::make_unique<Font>();
			font->loadBuiltIn();
			_fonts[name] = std::move(font);
		}
	}
};

/// One game on the dummy drivers for every input, with a campaign that has something of
/// each kind on the globe.
Game *fuzzGame()
{
	static Game *game = [] {
		// The last argument of 0 keeps a driver already set in the environment. Both must be set
		// before the Game is made, which may start SDL.
		setenv("SDL_VIDEODRIVER", "dummy", 0);
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		Options::declareOptions();
		Options::resetDefault();
		const std::string folder = makeFuzzFolder();
		Options::userFolder = Options::configFolder = Options::dataFolder = folder;
		Options::searchFolders.clear();
		Logger::logFilePath() = folder + "orvane.log";
		Logger::logThreshold = LOG_ERROR;
		auto *g = new Game("fuzz");
		State::game = g;
		// Static, because the craft and UFOs built on these rules stay in use after this lambda
		// returns.
		static RuleCraft craftRule("STR_FUZZ_CRAFT");
		static RuleUfo ufoRule("STR_FUZZ_UFO");
		craftRule.load(YAML::Load("{type: STR_FUZZ_CRAFT, radarRange: 900}"), nullptr, 0, 0);
		auto *campaign = new Campaign();
		for (int b = 0; b < 3; ++b)
		{
			auto *base = new Base(nullptr);
			// The three bases stand at longitudes 0, 1.3 and 2.6 and latitudes -0.5, -0.1 and 0.3,
			// in radians; the UFOs are spread in the same way and take statuses 0, 1 and 2.
			base->setLongitude(b * 1.3);
			base->setLatitude(b * 0.4 - 0.5);
			campaign->getBases()->push_back(base);
			auto *ufo = new Ufo(&ufoRule);
			ufo->setLongitude(b * 2.1 + 0.2);
			ufo->setLatitude(0.3 - b * 0.5);
			ufo->setStatus(b % 3);
			ufo->setDetected(true);
			campaign->getUfos()->push_back(ufo);
			auto *craft = new Craft(&craftRule, base, b + 1);
			craft->setLongitude(b * 0.9);
			craft->setLatitude(0.1);
			craft->setStatus(Craft::OUT);
			craft->setDestination(ufo);
			base->getCrafts()->push_back(craft);
		}
		auto *waypoint = new Waypoint();
		waypoint->setLongitude(3.1415926535897931);
		campaign->getWaypoints()->push_back(waypoint);
		// The first craft heads for the waypoint half way round the globe, the other two keep
		// their UFOs as destinations.
		campaign->getBases()->front()->getCrafts()->front()->setDestination(waypoint);
		campaign->getTerrorSites()->push_back(new TerrorSite());
		g->setCampaign(campaign);
		return g;
	}();
	return game;
}

}

// The input is a land polygon file, drawn on a 256 x 200 globe at a few views.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Game *game = fuzzGame();
	{
		// The pack reads the file in its constructor, so the file can go at the end of this block.
		FuzzFile file("globe-world.dat", data, size);
		game->setResourcePack(new FuzzPack(file.path()));
	}
	Globe globe(game, 128, 100, 256, 200);
	struct View
	{
		double lon, lat;
		int zoom;
	};
	// Latitude 1.55 lies just short of the pole at about 1.571, where the projection is most
	// strained.
	const View views[] = {{0.0, 0.0, 0}, {2.0, -0.9, 2}, {-1.0, 1.55, 5}, {5.5, 0.4, 3}};
	for (const View &view : views)
	{
		globe.setZoomLevel(view.zoom);
		globe.centerOn(view.lon, view.lat);
		globe.draw();
	}
	globe.setZoomLevel(0);
	globe.saveInterceptionZoom();
	globe.stepZoomToInterception();
	// The second call starts from the zoom the first one left.
	globe.stepZoomToInterception();
	globe.draw();
	globe.blinkMarkers();
	Surface screen(256, 200);
	globe.blit(&screen);
	const TextureAndShade at = globe.getTextureAndShadeAt(0.1, 0.2);
	// The texture is the file's own number (or -1 over sea); only its 16-bit range is known.
	if (at.texture < -32768 || at.texture > 32767 || at.shade < 0 || at.shade > 15)
		__builtin_trap();
	(void)globe.getTargetsNearPoint(128, 100, false);
	return 0;
}
