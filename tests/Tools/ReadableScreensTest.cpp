#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <cstdio>
#include <map>
#include <sstream>
#include <yaml-cpp/yaml.h>
#include "Basescape/BaseView.h"
#include "Battlescape/Screens/ActionMenuItem.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Battlescape/Screens/BattlescapeMessage.h"
#include "Battlescape/Screens/WarningMessage.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/OptionDef.h"
#include "Engine/PlatformFiles.h"
#include "Engine/State.h"
#include "Engine/Surface.h"
#include "FrontEnd/OptionsAdvancedState.h"
#include "FrontEnd/OptionsBaseState.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/InterceptionWindow.h"
#include "Engine/InteractiveSurface.h"
#include "Resources/ResourcePack.h"
#include "Engine/SpriteSet.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Rules/SoldierNamePool.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/ComboBox.h"
#include "Widgets/ScrollBar.h"
#include "Widgets/NumberText.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/TextList.h"
#include "Widgets/ToggleTextButton.h"
#include "screens/ScreenCatalogue.h"
#include "screens/ScreenStage.h"

// Every screen of the game on the sample data, as a player without the original data sees
// it: each glyph of each text is drawn whole, stands out from what lies around it, fits its
// box, and exists in the font.

using namespace Orvane;

namespace
{

std::unique_ptr<ScreenStage> &sharedStage()
{
	static std::unique_ptr<ScreenStage> shared;
	return shared;
}

/// The stage for the whole executable: the rules, the language and the pictures load once.
ScreenStage &stage()
{
	if (!sharedStage())
		sharedStage() = std::make_unique<ScreenStage>();
	return *sharedStage();
}

/// The stage goes with the tests, before the program's own statics that its screens use
/// as they close.
struct StageEnvironment : ::testing::Environment
{
	void TearDown() override { sharedStage().reset(); }
};
const ::testing::Environment *const stageEnvironment = ::testing::AddGlobalTestEnvironment(new StageEnvironment);

struct Area
{
	int x, y, w, h;

	bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
	Area cut(const Area &o) const
	{
		const int left = std::max(x, o.x), top = std::max(y, o.y);
		const int right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
		return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
	}
};

Area areaOf(const Surface &s, int dx = 0, int dy = 0)
{
	return {s.getX() + dx, s.getY() + dy, s.getWidth(), s.getHeight()};
}

bool shown(const Surface *s)
{
	return s != nullptr && s->getVisible() && !s->getHidden();
}

/// One text as it lies on the display.
struct ShownText
{
	/// The widget's kind, for the messages.
	const char *kind;
	/// Its layout, which draws it alone; none for a number in built-in digits.
	const Text *layout;
	const NumberText *number;
	/// Where the layout's top left lies on the display.
	int x, y;
	/// Where its glyphs may show: its own box, cut to the widget or the column that holds it.
	Area box;
	/// The colour a toggle button inverts its pressed face around, or -1.
	int invertedAround;
	/// A cell of a list's column but the last, which must leave a space before the next column.
	bool column;
	/// Whether it shows at the list's scroll; the rows scrolled away show only on scrolling.
	bool onScreen;
};

/// Texts that a widget makes as it draws, kept while they are read.
std::vector<std::unique_ptr<Text>> &drawnTexts()
{
	static std::vector<std::unique_ptr<Text>> texts;
	return texts;
}

void collect(const Surface *surface, int dx, int dy, std::vector<ShownText> &out)
{
	if (!shown(surface))
		return;
	if (auto *view = dynamic_cast<const BaseView *>(surface))
	{
		// The days left, over the pictures of the facilities under construction.
		for (const BaseFacility *facility : *view->getBase()->getFacilities())
			if (std::unique_ptr<Text> days = view->makeDaysText(*facility))
			{
				drawnTexts().push_back(std::move(days));
				collect(drawnTexts().back().get(), dx + view->getX(), dy + view->getY(), out);
			}
	}
	else if (auto *box = dynamic_cast<const ComboBox *>(surface))
	{
		collect(box->getButton(), dx, dy, out);
		collect(box->getList(), dx, dy, out);
	}
	else if (auto *slider = dynamic_cast<const Slider *>(surface))
	{
		collect(slider->getMinusLabel(), dx, dy, out);
		collect(slider->getPlusLabel(), dx, dy, out);
	}
	else if (auto *list = dynamic_cast<const TextList *>(surface))
	{
		const Area whole = areaOf(*list, dx, dy);
		for (unsigned r = 0; r < list->getRows(); ++r)
		{
			for (unsigned c = 0; list->getCell(r, c) != nullptr; ++c)
			{
				const Text *cell = list->getCell(r, c);
				const Area at{whole.x + cell->getX(), whole.y + list->getRowY(r), cell->getWidth(), cell->getHeight()};
				// Rows scrolled away, whole or partly (a row above the list's top, or one below
				// its first that its bottom cuts, as a list shows while it scrolls), show on
				// scrolling: their layout is read, not their pixels.
				const bool away = at.cut(whole).h == 0 || at.y < whole.y || (at.y > whole.y && at.y + at.h > whole.y + whole.h);
				const bool last = list->getCell(r, c + 1) == nullptr;
				out.push_back({"list cell", cell, nullptr, at.x, at.y, at.cut(whole), -1, !last, !away});
			}
		}
	}
	else if (auto *button = dynamic_cast<const TextButton *>(surface))
	{
		const Text *caption = button->getTextWidget();
		const Area at = areaOf(*button, dx, dy);
		int inverted = -1;
		if (auto *toggle = dynamic_cast<const ToggleTextButton *>(button); toggle != nullptr && toggle->getPressed())
			inverted = toggle->getInvertColor();
		// The caption shows on the face, inside the two-pixel bevel.
		const Area face{at.x + 2, at.y + 2, at.w - 4, at.h - 4};
		out.push_back({"button", caption, nullptr, at.x + caption->getX(), at.y + caption->getY(),
			areaOf(*caption, at.x, at.y).cut(face), inverted, false, true});
	}
	else if (auto *edit = dynamic_cast<const TextEdit *>(surface))
	{
		const Text *value = edit->getTextWidget();
		const Area at = areaOf(*edit, dx, dy);
		out.push_back({"edit", value, nullptr, at.x + value->getX(), at.y + value->getY(), areaOf(*value, at.x, at.y).cut(at), -1, false, true});
	}
	else if (auto *text = dynamic_cast<const Text *>(surface))
	{
		const Area at = areaOf(*text, dx, dy);
		out.push_back({"text", text, nullptr, at.x, at.y, at, -1, false, true});
	}
	else if (auto *number = dynamic_cast<const NumberText *>(surface))
	{
		const Area at = areaOf(*number, dx, dy);
		out.push_back({"number", nullptr, number, at.x, at.y, at, -1, false, true});
	}
	else if (auto *entry = dynamic_cast<const ActionMenuItem *>(surface))
	{
		for (const Text *part : {entry->getDescription(), entry->getAccuracy(), entry->getTimeUnitsText()})
			collect(part, dx + entry->getX(), dy + entry->getY(), out);
	}
	else if (auto *message = dynamic_cast<const BattlescapeMessage *>(surface))
	{
		collect(message->getText(), dx, dy, out);
	}
	else if (auto *warning = dynamic_cast<const WarningMessage *>(surface))
	{
		collect(warning->getText(), dx + warning->getX(), dy + warning->getY(), out);
	}
}

std::string shownText(const std::wstring &text)
{
	std::string out;
	for (wchar_t c : text)
		out += c == L'\n' || c == L'\x02' ? std::string("|") : c == L'\x01' ? std::string() : Language::wideToUtf8(std::wstring(1, c));
	return out;
}

std::string label(const ShownText &t)
{
	std::ostringstream out;
	if (t.layout != nullptr)
		out << t.kind << " \"" << shownText(t.layout->getText()) << "\"";
	else
		out << t.kind << " " << t.number->getValue();
	out << " at " << t.box.x << "," << t.box.y;
	return out.str();
}

/// Relative luminance, sRGB linearised, as the web's contrast rule computes it.
double luminance(const SDL_Color &c)
{
	auto channel = [](Uint8 v) {
		const double s = v / 255.0;
		return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
	};
	return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const SDL_Color &a, const SDL_Color &b)
{
	const double la = luminance(a), lb = luminance(b);
	return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The glyphs as the text alone draws them, on a blank surface with room on every side,
/// and where that surface's top left lies on the display.
struct Alone
{
	std::unique_ptr<Surface> canvas;
	int left, top;
};

Alone alone(const ShownText &t)
{
	Alone a;
	if (t.layout != nullptr)
	{
		// Room for a text as wide or as high again as it is, on either side of its box.
		const int mx = t.layout->getTextWidth() + 8, my = t.layout->getTextHeight() + 8;
		a.canvas = std::make_unique<Surface>(t.layout->getWidth() + 2 * mx, t.layout->getHeight() + 2 * my);
		t.layout->drawGlyphs(*a.canvas, mx, my);
		a.left = t.x - mx;
		a.top = t.y - my;
		if (t.invertedAround >= 0)
			a.canvas->invert(static_cast<Uint8>(t.invertedAround));
	}
	else
	{
		auto twin = std::make_unique<NumberText>(t.number->getWidth(), t.number->getHeight());
		twin->setBordered(t.number->getBordered());
		twin->setColor(t.number->getColor());
		twin->setValue(t.number->getValue());
		twin->draw();
		a.canvas = std::move(twin);
		a.left = t.x;
		a.top = t.y;
	}
	return a;
}

/// Below this the glyphs do not stand out from what lies around them.
constexpr double LEAST_CONTRAST = 3.0;
/// The share of a text's edges that may fall below it: a stray pixel of a picture behind
/// the text does not make it unreadable.
constexpr double EDGE_TOLERANCE = 0.05;

void pixelFaults(const ShownText &t, const std::string &what, const Surface &display, const SDL_Color *palette,
	bool coverAllowed, std::vector<std::string> &out);
void widthFaults(const ShownText &t, const std::string &what, std::vector<std::string> &out);

/// What is wrong with the text as the display shows it, one line a fault; empty when nothing is.
std::vector<std::string> faults(const ShownText &t, const Surface &display, const SDL_Color *palette, bool coverAllowed)
{
	std::vector<std::string> out;
	const std::string what = label(t);
	if (t.onScreen)
		pixelFaults(t, what, display, palette, coverAllowed, out);
	widthFaults(t, what, out);
	return out;
}

void pixelFaults(const ShownText &t, const std::string &what, const Surface &display, const SDL_Color *palette,
	bool coverAllowed, std::vector<std::string> &out)
{
	const Area screen = areaOf(display);
	const Area box = t.box.cut(screen);
	const Alone a = alone(t);
	const Surface &glyphs = *a.canvas;
	auto glyphAt = [&](int sx, int sy) {
		const int cx = sx - a.left, cy = sy - a.top;
		return cx >= 0 && cy >= 0 && cx < glyphs.getWidth() && cy < glyphs.getHeight() ? glyphs.getPixel(cx, cy) : Uint8(0);
	};

	int total = 0, outside = 0, under = 0, edges = 0, weak = 0;
	int firstOutsideRow = 1 << 20, lastOutsideRow = -(1 << 20);
	std::map<std::pair<Uint8, Uint8>, int> weakPairs;
	for (int cy = 0; cy < glyphs.getHeight(); ++cy)
	{
		for (int cx = 0; cx < glyphs.getWidth(); ++cx)
		{
			const Uint8 ink = glyphs.getPixel(cx, cy);
			if (ink == 0)
				continue;
			++total;
			const int sx = a.left + cx, sy = a.top + cy;
			if (!box.contains(sx, sy))
			{
				++outside;
				firstOutsideRow = std::min(firstOutsideRow, sy - t.y);
				lastOutsideRow = std::max(lastOutsideRow, sy - t.y);
				continue;
			}
			const Uint8 seen = display.getPixel(sx, sy);
			if (seen != ink)
			{
				++under;
				continue;
			}
			for (int ny = sy - 1; ny <= sy + 1; ++ny)
				for (int nx = sx - 1; nx <= sx + 1; ++nx)
				{
					if ((nx == sx && ny == sy) || !screen.contains(nx, ny) || glyphAt(nx, ny) != 0)
						continue;
					const Uint8 around = display.getPixel(nx, ny);
					++edges;
					if (contrast(palette[seen], palette[around]) < LEAST_CONTRAST)
					{
						++weak;
						++weakPairs[{seen, around}];
					}
				}
		}
	}
	const bool hasText = t.layout == nullptr || t.layout->getText().find_first_not_of(L" \x01\x02\n\xA0") != std::wstring::npos;
	if (total == 0 && hasText)
		out.push_back("[cut] " + what + " draws no glyph at all");
	if (outside > 0)
	{
		const bool button = t.kind == std::string("button");
		std::ostringstream why;
		why << "[cut] " << what << ": " << outside << " of " << total << " glyph pixels fall outside "
			<< (button ? "the face of the button" : "its box") << " (" << t.box.w << "x" << t.box.h << "; rows "
			<< firstOutsideRow << " to " << lastOutsideRow << " of the " << (button ? "button" : "text's box") << ")";
		out.push_back(why.str());
	}
	if (under > 0 && !coverAllowed)
	{
		std::ostringstream why;
		why << "[cut] " << what << ": " << under << " of " << total << " glyph pixels are drawn over by a bevel or a neighbour";
		out.push_back(why.str());
	}
	if (edges > 0 && weak > EDGE_TOLERANCE * edges)
	{
		auto worst = std::max_element(weakPairs.begin(), weakPairs.end(),
			[](const auto &p, const auto &q) { return p.second < q.second; });
		const Uint8 ink = worst->first.first, back = worst->first.second;
		char ratio[16];
		std::snprintf(ratio, sizeof ratio, "%.2f", contrast(palette[ink], palette[back]));
		std::ostringstream why;
		why << "[contrast] " << what << ": " << weak << " of " << edges << " glyph edges below 3:1, most of them colour "
			<< int(ink) << " on " << int(back) << " (" << ratio << ":1)";
		out.push_back(why.str());
	}
}

void widthFaults(const ShownText &t, const std::string &what, std::vector<std::string> &out)
{
	if (t.layout != nullptr && t.layout->getFont() != nullptr)
	{
		// Line widths count the spacing after the last glyph, which draws nothing. A column's
		// text leaves a space before the next column, or the two read as one; a row of dots
		// leads up to the next column on purpose.
		const std::wstring shown = t.layout->getText();
		const bool leader = shown.size() > 2 && shown.compare(shown.size() - 2, 2, L"..") == 0;
		const int spacing = t.layout->getFont()->getSpacing();
		const int gap = t.column && !leader ? t.layout->getFont()->glyphExtent(L' ').width : 0;
		const int room = t.layout->getWidth() - gap;
		for (int line = 0; t.layout->getTextHeight(line) > 0; ++line)
		{
			const int width = t.layout->getTextWidth(line) - spacing;
			if (width > room)
			{
				std::ostringstream why;
				why << "[width] " << what << ": line " << line + 1 << " is " << width << " wide in ";
				if (gap > 0)
					why << "a column of " << t.layout->getWidth() << ", which leaves it " << room << " to keep a space of " << gap
						<< " before the next column";
				else
					why << "a box of " << room;
				out.push_back(why.str());
			}
		}
		const int height = t.layout->getTextHeight() - spacing;
		if (height > t.layout->getHeight())
		{
			std::ostringstream why;
			why << "[width] " << what << ": its lines are " << height << " high in a box of " << t.layout->getHeight();
			out.push_back(why.str());
		}
	}
}

std::string kindOf(const Surface &surface)
{
	int status = 0;
	char *name = abi::__cxa_demangle(typeid(surface).name(), nullptr, nullptr, &status);
	std::string out = status == 0 && name != nullptr ? name : typeid(surface).name();
	std::free(name);
	const size_t colons = out.rfind("::");
	return colons == std::string::npos ? out : out.substr(colons + 2);
}

/// The controls of the surface that run off the screen: buttons, edits, and a list's arrows
/// and scroll bar. Texts and lists may reach past it as long as their glyphs do not, which
/// the glyphs' own check sees.
void offScreen(const Surface *surface, const Area &screen, std::vector<std::string> &found)
{
	if (!shown(surface))
		return;
	if (auto *list = dynamic_cast<const TextList *>(surface))
	{
		for (const Surface *part : std::initializer_list<const Surface *>{list->getUpArrow(), list->getDownArrow(), list->getScrollBar()})
			offScreen(part, screen, found);
		return;
	}
	// The world map's blank filler bars lie past the layout's edges at this size on purpose.
	auto *button = dynamic_cast<const TextButton *>(surface);
	if (dynamic_cast<const InteractiveSurface *>(surface) == nullptr || (button != nullptr && button->getText().empty()))
		return;
	const Area at = areaOf(*surface);
	if (at.cut(screen).w < at.w || at.cut(screen).h < at.h)
	{
		std::ostringstream why;
		why << "[width] " << kindOf(*surface) << " at " << at.x << "," << at.y << " of " << at.w << "x" << at.h
			<< " runs off the screen";
		found.push_back(why.str());
	}
}

/// The characters of the text that the fonts lack: the one in effect, and the small font
/// after a switch to it.
std::wstring missingGlyphs(const std::wstring &text, Font *font, Font *small)
{
	std::wstring missing;
	for (wchar_t c : text)
	{
		if (c == L'\x02')
			font = small;
		if (c == L'\n' || c == L'\x01' || c == L'\x02' || Font::isBlank(c))
			continue;
		if (font->glyphSurface(c) == nullptr && missing.find(c) == std::wstring::npos)
			missing += c;
	}
	return missing;
}

std::string characters(const std::wstring &chars)
{
	std::ostringstream out;
	for (wchar_t c : chars)
	{
		char code[12];
		std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
		out << " '" << Language::wideToUtf8(std::wstring(1, c)) << "' (" << code << ")";
	}
	return out.str();
}

/// The tooltips an options screen shows in its tooltip line while the mouse is over a control
/// or, on the advanced tab, over a setting.
std::vector<std::string> tooltipKeys(State &state)
{
	std::vector<std::string> keys;
	for (Surface *surface : state.getSurfaces())
		if (!surface->getTooltip().empty() && shown(surface))
			keys.push_back(surface->getTooltip());
	if (auto *advanced = dynamic_cast<OptionsAdvancedState *>(&state))
	{
		for (unsigned row = 0; row < advanced->getList()->getRows(); ++row)
			if (const OptionDef *setting = advanced->settingAtRow(row))
				keys.push_back(setting->getDescriptionKey() + "_DESC");
	}
	return keys;
}

}

TEST(ReadableScreens, EveryTextOfEveryScreenIsWholeStandsOutFitsAndHasItsGlyphs)
{
	ScreenStage &f = stage();
	for (const ScreenCase &screen : screenCatalogue())
	{
		if (!screen.checked)
			continue;
		try
		{
			f.reset();
			screen.open(f);
		}
		catch (const std::exception &e)
		{
			ADD_FAILURE() << screen.name << ": did not open: " << e.what();
			continue;
		}
		drawnTexts().clear();
		State *state = f.top();
		// The start-up's loading makes a new resource pack.
		Font *small = f.game().getResourcePack()->getFont("FONT_SMALL");
		std::vector<std::string> found;
		auto check = [&](const std::vector<ShownText> &texts, const std::string &prefix) {
			const Surface &display = f.draw();
			for (const ShownText &t : texts)
			{
				for (const std::string &fault : faults(t, display, f.palette(), screen.coverAllowed))
					found.push_back(prefix + fault);
				if (t.layout != nullptr && t.layout->getFont() != nullptr)
				{
					const std::wstring missing = missingGlyphs(t.layout->getText(), t.layout->getFont(), small);
					if (!missing.empty())
						found.push_back(prefix + "[glyph] " + label(t) + ": the font has no glyph for" + characters(missing));
				}
			}
		};
		// The world map draws its air fights' windows, which are not on the stack.
		std::vector<const State *> shownStates = {state};
		if (auto *map = dynamic_cast<GeoscapeState *>(state))
			for (const InterceptionWindow *window : map->getOpenInterceptions())
				shownStates.push_back(window);
		std::vector<ShownText> texts;
		const Area screenArea = areaOf(f.draw());
		for (const State *shownState : shownStates)
			for (Surface *surface : shownState->getSurfaces())
			{
				collect(surface, 0, 0, texts);
				offScreen(surface, screenArea, found);
			}
		check(texts, "");

		if (auto *options = dynamic_cast<OptionsBaseState *>(state))
		{
			Text *line = options->getTooltipText();
			for (const std::string &key : tooltipKeys(*state))
			{
				line->setText(f.game().getLanguage()->lookup(key));
				std::vector<ShownText> tooltip;
				collect(line, 0, 0, tooltip);
				check(tooltip, "tooltip " + key + ": ");
			}
		}
		for (const std::string &fault : found)
			ADD_FAILURE() << screen.name << ": " << fault;
	}
}

namespace
{

/// Every text of the language file under its key, the forms of a plural or gendered entry
/// each under the key and the form's name.
std::vector<std::pair<std::string, std::wstring>> languageTexts(const std::string &file)
{
	std::vector<std::pair<std::string, std::wstring>> texts;
	const YAML::Node strings = YAML::LoadFile(file).begin()->second;
	for (const auto &entry : strings)
	{
		const std::string key = entry.first.as<std::string>();
		if (entry.second.IsMap())
			for (const auto &form : entry.second)
				texts.emplace_back(key + "_" + form.first.as<std::string>(), Language::utf8ToWide(form.second.as<std::string>()));
		else
			texts.emplace_back(key, Language::utf8ToWide(entry.second.as<std::string>()));
	}
	return texts;
}

/// The words of the text, its "{...}" fields left out.
std::vector<std::wstring> words(const std::wstring &text)
{
	std::vector<std::wstring> out;
	std::wstring word;
	bool field = false;
	for (wchar_t c : text + L' ')
	{
		if (c == L'{')
			field = true;
		else if (c == L'}')
			field = false;
		else if (!field && std::iswalpha(static_cast<wint_t>(c)))
		{
			word += c;
			continue;
		}
		if (!word.empty())
			out.push_back(word);
		word.clear();
	}
	return out;
}

bool capitals(const std::wstring &word)
{
	return std::none_of(word.begin(), word.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; });
}

}

TEST(ReadableScreens, EveryCharacterOfTheLanguageAndTheNamePoolsHasAGlyphInBothFonts)
{
	ScreenStage &f = stage();
	ResourcePack *pack = f.game().getResourcePack();
	const struct
	{
		const char *name;
		Font *font;
	} fonts[] = {{"big", pack->getFont("FONT_BIG")}, {"small", pack->getFont("FONT_SMALL")}};

	for (const auto &text : languageTexts(f.dataFolder() + "Language/en-US.yml"))
		for (const auto &font : fonts)
		{
			const std::wstring missing = missingGlyphs(text.second, font.font, font.font);
			EXPECT_TRUE(missing.empty()) << "en-US.yml " << text.first << ": the " << font.name << " font has no glyph for"
										 << characters(missing);
		}

	const std::vector<std::string> pools = PlatformFiles::listDataFolder("SoldierName/", "nam");
	ASSERT_FALSE(pools.empty());
	for (const std::string &file : pools)
	{
		const std::string pool = file.substr(0, file.rfind('.'));
		SoldierNamePool names;
		names.load(pool);
		std::wstring all;
		for (const auto *part : {&names.getMaleFirst(), &names.getFemaleFirst(), &names.getMaleLast(), &names.getFemaleLast()})
			for (const std::wstring &name : *part)
				all += name;
		for (const auto &font : fonts)
		{
			const std::wstring missing = missingGlyphs(all, font.font, font.font);
			EXPECT_TRUE(missing.empty()) << "SoldierName/" << pool << ".nam: the " << font.name << " font has no glyph for"
										 << characters(missing);
		}
	}
}

TEST(ReadableScreens, TheLanguageWritesCapitalKeysInCapitalsAndTheRestInMixedCase)
{
	// A word of four capitals or more outside a capitals key reads as shouting beside the
	// mixed case of the rest; shorter ones are the abbreviations (UFO, OK, HWP).
	const std::string file = stage().dataFolder() + "Language/en-US.yml";
	for (const auto &text : languageTexts(file))
	{
		const bool capitalKey = text.first.size() > 3 && text.first.compare(text.first.size() - 3, 3, "_UC") == 0;
		std::string wrong;
		for (const std::wstring &word : words(text.second))
			if (capitalKey ? !capitals(word) : word.size() >= 4 && capitals(word))
				wrong += " \"" + Language::wideToUtf8(word) + "\"";
		EXPECT_TRUE(wrong.empty()) << "en-US.yml " << text.first << " \"" << Language::wideToUtf8(text.second) << "\": "
								   << (capitalKey ? "a capitals key with words in mixed case:" : "words in capitals beside the mixed case of the rest:")
								   << wrong;
	}
}

TEST(ReadableScreens, TheLanguageSpellsItsWordsAsTheDictionaryDoes)
{
	// Misspellings that players have reported, with the spelling they expect.
	const struct
	{
		const wchar_t *wrong, *right;
	} misspellings[] = {{L"Targetted", L"Targeted"}};
	for (const auto &text : languageTexts(stage().dataFolder() + "Language/en-US.yml"))
		for (const auto &m : misspellings)
			EXPECT_EQ(text.second.find(m.wrong), std::wstring::npos)
				<< "en-US.yml " << text.first << " \"" << Language::wideToUtf8(text.second) << "\": \""
				<< Language::wideToUtf8(m.wrong) << "\" is spelt \"" << Language::wideToUtf8(m.right) << "\"";
}

TEST(ReadableScreens, ItemsOnTheGroundShowAsPicturesOfThemNotNumberedBoxes)
{
	// A picture of an item lies on the floor with the floor showing all round it; a box that
	// fills its frame to the edges is a stand-in, whatever it shows inside.
	ScreenStage &f = stage();
	f.reset();
	const SpriteSet *floor = f.game().getResourcePack()->getSpriteSet("FLOOROB.PCK");
	ASSERT_NE(floor, nullptr);
	const Ruleset *rules = f.game().getRuleset();
	for (const std::string &type : rules->getItemsList())
	{
		const RuleItem *item = rules->getItem(type);
		const Surface *picture = item->getFloorSprite() >= 0 ? floor->getFrame(item->getFloorSprite()) : nullptr;
		if (picture == nullptr)
			continue;
		int edge = 0, opaque = 0;
		const int w = picture->getWidth(), h = picture->getHeight();
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
				if (picture->getPixel(x, y) != 0)
				{
					++opaque;
					edge += x == 0 || y == 0 || x == w - 1 || y == h - 1;
				}
		EXPECT_TRUE(edge == 0 && opaque < w * h / 2)
			<< type << ": its floor picture " << item->getFloorSprite() << " fills " << opaque << " of " << w * h
			<< " pixels, " << edge << " of them on the frame's edge";
	}
}
