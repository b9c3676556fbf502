/*
 * Reads the input as a YAML font file and, with each font that loads, renders every indexed glyph
 * and lays out a sample text. The pictures the fonts may name lie in a scratch data folder, made
 * at the first input and removed at exit. Font::charIndex is shared by all fonts, so it is
 * replaced before the first one loads.
 */
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include <lodepng.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/FontWriter.h"

using namespace Orvane;

namespace
{

/// A data folder with pictures of every pixel layout the font loader meets.
struct ScratchData
{
	const std::string path = "/tmp/orvane-font-fuzz-" + std::to_string(getpid()) + "/";

	ScratchData()
	{
		const Fixtures::InkPicture ink = Fixtures::drawCells(8, 8, 4, 2, {{"#"}, {"..##", ".5"}, {}, {"3.3"}});
		Fixtures::writeFile(path + "Language/pal.png", Fixtures::encodeInkPng(ink));
		for (LodePNGColorType type : {LCT_RGB, LCT_RGBA, LCT_GREY})
		{
			const unsigned channels = type == LCT_RGBA ? 4 : type == LCT_RGB ? 3 : 1;
			std::vector<unsigned char> pixels;
			// Each channel of a pixel gets the same byte, alpha included: ink 2 at index 9 gives 2
			// * 50 + 2 = 102.
			for (size_t i = 0; i < ink.pixels.size(); ++i)
				pixels.insert(pixels.end(), channels, static_cast<unsigned char>(ink.pixels[i] * 50 + (i % 7)));
			std::vector<unsigned char> png;
			// 4 cells of 8 pixels across and 2 down make the 32 x 16 given here; the buffer must
			// hold that many pixels times the channels.
			lodepng::encode(png, pixels, 32, 16, type, 8);
			const char *name = type == LCT_RGBA ? "rgba.png" : type == LCT_RGB ? "rgb.png" : "grey.png";
			Fixtures::writeFile(path + "Language/" + name, std::string(png.begin(), png.end()));
		}
		Fixtures::writeFile(path + "Language/term.bmp", Fixtures::terminalFontBmp());
		Options::dataFolder = path;
		Options::searchFolders.clear();
	}
	~ScratchData() { std::filesystem::remove_all(path); }
};

void exercise(Font &font, const std::wstring &sample, unsigned options)
{
	for (wchar_t c : Font::charIndex)
	{
		font.glyphSurface(c);
		font.glyphExtent(c);
	}
	Language lang;
	// The box is 1 to 61 wide and 1 to 23 high, often too small for the text. Options of 100 give
	// 40 x 2, no wrapping, align 1, vertical align 0 and inverted colours.
	Text text(1 + static_cast<int>(options % 61), 1 + static_cast<int>(options / 61 % 23));
	text.setFonts(&font, &font, &lang);
	text.setWordWrap(options & 1, options & 2);
	text.setAlign(static_cast<int>(options / 4 % 3));
	text.setVerticalAlign(static_cast<int>(options / 16 % 3));
	text.setInvert(options & 32);
	text.setText(sample);
	text.draw();
	text.getTextWidth();
	text.getTextHeight();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const ScratchData scratch;
	static bool quiet = [] {
		Logger::logThreshold = LOG_FATAL;
		return true;
	}();
	(void)quiet;
	const std::string input(reinterpret_cast<const char *>(data), size);
	// The layout is drawn from a hash of the input, so the same bytes repeat the same case;
	// unsigned overflow just wraps.
	unsigned options = 0;
	for (unsigned char c : input)
		options = options * 31 + c;
	try
	{
		const YAML::Node file = YAML::Load(input);
		if (!file.IsMap())
			return 0;
		// Without this an input that has no chars would use the index of the one before.
		Font::charIndex.clear();
		if (file["chars"] && file["chars"].IsScalar())
			Font::charIndex = Language::utf8ToWide(file["chars"].Scalar());
		// Texts of the index itself with every layout code between its characters.
		std::wstring sample = Font::charIndex.substr(0, 200);
		for (size_t i = 3; i < sample.size(); i += 7)
			sample[i] = std::wstring(L" \n\x01\x02-/ ")[i % 7];
		const YAML::Node fonts = file["fonts"];
		if (!fonts || !fonts.IsSequence())
			return 0;
		for (const YAML::Node &entry : fonts)
		{
			Font font;
			try
			{
				font.loadFromYaml(entry);
			}
			catch (const Exception &)
			{
				// A refused font leaves the others their turn, while a YAML error goes to the
				// outer catch and ends the input.
				continue;
			}
			exercise(font, sample, options);
		}
	}
	catch (const Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	return 0;
}
