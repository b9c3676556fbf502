/*
 * Draws one fixed globe scene and compares it, pixel by pixel, with a stored PNG. The fixture
 * writes sample land, textures and palette to temporary files, loads them into a resource pack and
 * fills its rules from short YAML texts; the campaign built on these sets time, view and markers.
 * The comparison is of palette indices, not colours, so two entries of equal colour still count as
 * different. When the picture is written afresh, the test goes on to read it back, so both runs
 * end in the same check.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <lodepng.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "Campaign/Ufo.h"
#include "Geoscape/GlobePolyline.h"
#include "GlobeFixture.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "fixtures/DatStripWriter.h"
#include "fixtures/PaletteWriter.h"
#include "fixtures/SampleGlobe.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

const double DEG = 3.141592653589793 / 180;

/// The committed picture; ORVANE_UPDATE_GOLDEN=1 in the environment writes it afresh.
const std::string goldenPath = std::string(ORVANE_SOURCE_DATA_DIR) + "../tests/Geoscape/golden/globe-256x200.png";

/// The sample data's globe: its land, textures and palette; the engine's own font.
class SampleGlobePack : public ResourcePack
{
public:
	// Each data file is written first and then read by the engine's own loader, so the directory
	// has to exist before the pack is built.
	explicit SampleGlobePack(const TempDir &dir)
	{
		Fixtures::writeWorldDat(dir.path() + "WORLD.DAT", Fixtures::sampleWorld());
		LandPolygon::readWorldFile(dir.path() + "WORLD.DAT", _polygons);
		Fixtures::writeDatStrip(dir.path() + "TEXTURE.DAT", Fixtures::globeTextures());
		auto textures = std::make_unique<SpriteSet>(32, 32);
		textures->loadDat(dir.path() + "TEXTURE.DAT");
		_sets["TEXTURE.DAT"] = std::move(textures);
		Fixtures::writePalette(dir.path() + "PALETTES.DAT", Fixtures::globePalette());
		auto palette = std::make_unique<Palette>();
		palette->loadDat(dir.path() + "PALETTES.DAT", 256);
		_palettes["PAL_GEOSCAPE"] = std::move(palette);
		for (const char *name : {"FONT_BIG", "FONT_SMALL"})
		{
			auto font = std::make_unique<Font>();
			font->loadBuiltIn();
			_fonts[name] = std::move(font);
		}
		// Two borders across the view.
		const double lines[2][4][2] = {{{5, -60}, {12, -50}, {14, -44}, {20, -36}},
									   {{0, -47}, {10, -48}, {22, -47}, {40, -50}}};
		// The points are pairs of longitude and latitude in degrees, turned to radians here.
		// Latitudes grow southwards, so -60 lies further north than -36.
		for (const auto &line : lines)
		{
			auto polyline = std::make_unique<GlobePolyline>(4);
			for (int i = 0; i < 4; ++i)
			{
				polyline->setLongitude(i, line[i][0] * DEG);
				polyline->setLatitude(i, line[i][1] * DEG);
			}
			_polylines.push_back(std::move(polyline));
		}
	}
};

struct GlobeGolden : FrontEndTest
{
	TempDir files;
	// The campaign's objects keep pointers to these rules, so the rules have to live as long as
	// the campaign does.
	RuleBaseFacility radar{"STR_RADAR"};
	RuleCraft interceptor{"STR_INTERCEPTOR"};
	RuleUfo scout{"STR_SCOUT"};
	RuleCountry norland{"NORLAND"}, sudland{"SUDLAND"};
	RuleRegion region{"TESTREGION"};

	void SetUp() override
	{
		FrontEndTest::SetUp();
		game->setResourcePack(new SampleGlobePack(files));
		radar.load(YAML::Load("{type: STR_RADAR, radarRange: 600}"), 0, 0);
		interceptor.load(YAML::Load("{type: STR_INTERCEPTOR, radarRange: 300}"), nullptr, 0, 0);
		norland.load(YAML::Load("{type: NORLAND, labelLon: 8, labelLat: -53}"));
		sudland.load(YAML::Load("{type: SUDLAND, labelLon: 24, labelLat: -42}"));
		region.load(YAML::Load("{type: TESTREGION, missionZones: [[], [], [], []], cities: [{name: OLDPORT, lon: 10, lat: -48},"
							   " {name: HIGHTOWN, lon: 21, lat: -39}, {name: LAKESIDE, lon: 28, lat: -53}]}"));
	}
	void TearDown() override
	{
		// Members of this struct are destroyed before those of its bases, so a campaign still held
		// by the game at that point would outlive the rules it points to.
		game->setCampaign(nullptr);
		FrontEndTest::TearDown();
	}

	/// Late afternoon in spring over Europe: the night comes in from the east.
	Campaign *fixedCampaign()
	{
		auto *campaign = new Campaign();
		// This is 16:00 on 22 March 1999. The shading is worked out from the clock, so another
		// time gives another picture.
		campaign->setTime(GameClock(0, 0, 16, 1, 22, 3, 1999));
		campaign->setGlobeLongitude(18 * DEG);
		campaign->setGlobeLatitude(-46 * DEG);
		// Level 3 has a radius of 1.4 times the height, here 280 pixels. The corners are about 162
		// pixels from the centre, so the disc fills the whole picture.
		campaign->setGlobeZoom(3);
		campaign->getCountries()->push_back(new Country(&norland));
		campaign->getCountries()->push_back(new Country(&sudland));
		campaign->getRegions()->push_back(new Region(&region));

		// Alpha gets a radar facility and beta none, so the scene holds a base of each kind.
		auto *alpha = new Base(nullptr);
		alpha->setName(L"Alpha");
		alpha->setLongitude(13 * DEG);
		alpha->setLatitude(-45 * DEG);
		alpha->getFacilities()->push_back(new BaseFacility(&radar, alpha));
		campaign->getBases()->push_back(alpha);
		auto *beta = new Base(nullptr);
		beta->setName(L"Beta");
		beta->setLongitude(25 * DEG);
		beta->setLatitude(-50 * DEG);
		campaign->getBases()->push_back(beta);

		const double ufos[3][2] = {{19, -41}, {23, -46}, {8, -51}};
		const int statuses[3] = {Ufo::FLYING, Ufo::LANDED, Ufo::CRASHED};
		for (int i = 0; i < 3; ++i)
		{
			auto *ufo = new Ufo(&scout);
			ufo->setLongitude(ufos[i][0] * DEG);
			ufo->setLatitude(ufos[i][1] * DEG);
			ufo->setStatus(statuses[i]);
			// The flying and the landed UFO are detected, the crashed one is not, though it too
			// lies within the view.
			ufo->setDetected(i != 2);
			campaign->getUfos()->push_back(ufo);
		}
		// Alpha's interceptor on its way to the flying UFO.
		auto *craft = new Craft(&interceptor, alpha, 1);
		craft->setLongitude(15 * DEG);
		craft->setLatitude(-44 * DEG);
		craft->setStatus(Craft::OUT);
		// The front UFO is the flying one, so the loop above has to run before this.
		craft->setDestination(campaign->getUfos()->front());
		alpha->getCrafts()->push_back(craft);
		return campaign;
	}
};

TEST_F(GlobeGolden, AFixedCampaignDrawsAsTheCommittedPicture)
{
	// The campaign goes in before the globe is made, as a new globe takes its centre and zoom from
	// it.
	game->setCampaign(fixedCampaign());
	// A fixed seed gives code that calls std::rand the same numbers on each run.
	std::srand(1999);
	Globe globe(game.get(), 128, 100, 256, 200);
	SDL_Color *colors = game->getResourcePack()->getPalette("PAL_GEOSCAPE")->getColors();
	globe.setPalette(colors);
	globe.draw();
	Surface picture(256, 200);
	picture.setPalette(colors);
	globe.blit(&picture);

	std::vector<unsigned char> indices;
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 256; ++x)
			indices.push_back(picture.getPixel(x, y));

	const char *update = std::getenv("ORVANE_UPDATE_GOLDEN");
	// The null test comes first because a std::string must not be made from a null pointer. Values
	// other than 1 leave the stored picture alone.
	if (update != nullptr && std::string(update) == "1")
	{
		lodepng::State state;
		for (int i = 0; i < 256; ++i)
		{
			// The same palette goes into the file's colour mode and the input's: lodepng stores
			// the indices unconverted only when the two modes are equal.
			lodepng_palette_add(&state.info_png.color, colors[i].r, colors[i].g, colors[i].b, 255);
			lodepng_palette_add(&state.info_raw, colors[i].r, colors[i].g, colors[i].b, 255);
		}
		state.info_png.color.colortype = LCT_PALETTE;
		state.info_png.color.bitdepth = 8;
		state.info_raw.colortype = LCT_PALETTE;
		state.info_raw.bitdepth = 8;
		// Left on, this would let lodepng choose a colour mode itself and perhaps renumber the
		// palette.
		state.encoder.auto_convert = 0;
		std::vector<unsigned char> png;
		ASSERT_EQ(lodepng::encode(png, indices, 256, 200, state), 0u);
		// save_file creates no directories; a directory that already exists is no error here.
		std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
		ASSERT_EQ(lodepng::save_file(png, goldenPath), 0u);
	}

	std::vector<unsigned char> png, golden;
	ASSERT_EQ(lodepng::load_file(png, goldenPath), 0u) << goldenPath << " is missing: run with ORVANE_UPDATE_GOLDEN=1";
	lodepng::State state;
	state.info_raw.colortype = LCT_PALETTE;
	state.info_raw.bitdepth = 8;
	// The decoder then hands out the file's own indices, one byte a pixel for an 8-bit palette,
	// instead of converting them.
	state.decoder.color_convert = 0;
	unsigned width = 0, height = 0;
	ASSERT_EQ(lodepng::decode(golden, width, height, state, png), 0u);
	ASSERT_EQ(width, 256u);
	ASSERT_EQ(height, 200u);
	size_t differing = 0, first = indices.size();
	for (size_t i = 0; i < indices.size(); ++i)
	{
		if (indices[i] != golden[i])
		{
			// The old count is tested, so only the first difference sets the position.
			if (differing++ == 0)
				first = i;
		}
	}
	// Pixels were stored row by row, so index 25700 is reported as 100, 100. The message is
	// evaluated only on failure, when the position is a valid index.
	EXPECT_EQ(differing, 0u) << "first at " << first % 256 << ", " << first / 256 << ": " << int(indices[first]) << " for "
							 << int(golden[first]) << " (ORVANE_UPDATE_GOLDEN=1 writes the picture afresh)";
}

}
