#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Campaign/Campaign.h"
#include "Engine/Font.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Geoscape/Globe.h"
#include "Geoscape/LandPolygon.h"
#include "fixtures/WorldDatWriter.h"

namespace Orvane
{
namespace Testing
{

/// A square land polygon of the file, corners in degrees (latitude grows southwards).
inline Fixtures::WorldRecord landSquare(int lon, int lat, int size, int16_t texture)
{
	Fixtures::WorldRecord r;
	const int lons[4] = {lon, lon + size, lon + size, lon};
	const int lats[4] = {lat, lat, lat + size, lat + size};
	for (int i = 0; i < 4; ++i)
	{
		r.lon[i] = static_cast<int16_t>(lons[i] * 8);
		r.lat[i] = static_cast<int16_t>(lats[i] * 8);
	}
	r.texture = texture;
	return r;
}

/// Three land polygons near longitude 0, latitude 0: two squares and a triangle.
inline std::vector<Fixtures::WorldRecord> threePolygons()
{
	Fixtures::WorldRecord triangle;
	triangle.triangle = true;
	const int16_t lons[3] = {-8 * 20, -8 * 5, -8 * 12}, lats[3] = {-8 * 15, -8 * 15, -8 * 30};
	for (int i = 0; i < 3; ++i)
	{
		triangle.lon[i] = lons[i];
		triangle.lat[i] = lats[i];
	}
	triangle.texture = 3;
	return {landSquare(0, 0, 10, 1), landSquare(20, -10, 10, 2), triangle};
}

/// What the globe needs of a resource pack: land polygons from a land file, the texture
/// frames (frame n filled with colour 64 + n), the fonts and the world map's palette.
class GlobePack : public ResourcePack
{
public:
	GlobePack(const std::string &worldFile, int textureFrames = 39)
	{
		LandPolygon::readWorldFile(worldFile, _polygons);
		auto textures = std::make_unique<SpriteSet>(32, 32);
		for (int n = 0; n < textureFrames; ++n)
		{
			Surface *frame = textures->addFrame(n);
			SDL_Rect all = {0, 0, 32, 32};
			SDL_FillRect(frame->getSurface(), &all, static_cast<Uint32>(64 + n));
		}
		_sets["TEXTURE.DAT"] = std::move(textures);
		for (const char *name : {"FONT_BIG", "FONT_SMALL"})
		{
			auto font = std::make_unique<Font>();
			font->loadBuiltIn();
			_fonts[name] = std::move(font);
		}
		SDL_Color colors[256];
		for (int i = 0; i < 256; ++i)
			colors[i] = paletteColor(1, i);
		auto palette = std::make_unique<Palette>();
		palette->setColors(colors);
		_palettes["PAL_GEOSCAPE"] = std::move(palette);
	}
};

/// A screen whose handlers count what the globe passes on.
class GlobeScreen : public State
{
public:
	int clicks = 0, presses = 0, releases = 0, overs = 0;
	Uint8 lastButton = 0;
	void onClick(InputEvent *action)
	{
		++clicks;
		lastButton = action->getDetails()->button.button;
	}
	void onPress(InputEvent *) { ++presses; }
	void onRelease(InputEvent *) { ++releases; }
	void onOver(InputEvent *) { ++overs; }
};

/// A game on the dummy drivers with a globe pack and an empty campaign.
struct GlobeTest : FrontEndTest
{
	std::string worldFile;
	Campaign *campaign = nullptr;
	/// The mouse buttons the window system reports held.
	Uint8 held = 0;
	Uint32 ticks = 5000;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		worldFile = data.write("GEODATA/WORLD.DAT", Fixtures::encodeWorldDat(threePolygons()));
		game->setResourcePack(new GlobePack(worldFile));
		campaign = new Campaign();
		game->setCampaign(campaign);
		Globe::mouseButtons = [this] { return held; };
		Globe::mouseTicks = [this] { return ticks; };
	}
	void TearDown() override
	{
		Globe::mouseButtons = [] { return SDL_GetMouseState(nullptr, nullptr); };
		Globe::mouseTicks = [] { return SDL_GetTicks(); };
		FrontEndTest::TearDown();
	}

	static void mouse(State &state, Uint8 type, Uint8 button, int x, int y)
	{
		SDL_Event event = {};
		event.type = type;
		event.button.type = type;
		event.button.button = button;
		event.button.x = static_cast<Uint16>(x);
		event.button.y = static_cast<Uint16>(y);
		send(state, event);
	}
	static void motion(State &state, int x, int y, int dx, int dy)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.type = SDL_MOUSEMOTION;
		event.motion.x = static_cast<Uint16>(x);
		event.motion.y = static_cast<Uint16>(y);
		event.motion.xrel = static_cast<Sint16>(dx);
		event.motion.yrel = static_cast<Sint16>(dy);
		send(state, event);
	}
};

}
}
