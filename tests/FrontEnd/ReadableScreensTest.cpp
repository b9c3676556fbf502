/*
 * Opens a table of game screens one at a time on generated sample data, draws them in memory and
 * measures the texts of the topmost screen on the finished pixels. Each table entry drives the
 * fixture, whose helpers build a campaign, a battle or saves and push screens on the state stack.
 * draw() then composes the stack into the palette-based display, collect() breaks the top screen's
 * widgets down into texts, and problems() compares each text with the display for visibility,
 * contrast and fit. The drawing must come before the measuring, since both the display and the
 * glyph surfaces are read. Static hooks and the loading phase are shared between tests, so the
 * fixture puts them back.
 */
#include "FrontEndFixture.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include "Engine/Language.h"
#include "Engine/Screen.h"
#include "FrontEnd/AbandonGameState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/InfoboxOKState.h"
#include "Battlescape/Screens/InfoboxState.h"
#include "Battlescape/Screens/NextTurnState.h"
#include "Battlescape/Screens/InventoryState.h"
#include "FrontEnd/ConfirmLoadState.h"
#include "FrontEnd/DeleteGameState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/NewBattleState.h"
#include "FrontEnd/NewGameState.h"
#include "FrontEnd/OptionsAdvancedState.h"
#include "FrontEnd/OptionsAudioState.h"
#include "FrontEnd/OptionsBattlescapeState.h"
#include "FrontEnd/OptionsConfirmState.h"
#include "FrontEnd/OptionsControlsState.h"
#include "FrontEnd/OptionsDefaultsState.h"
#include "FrontEnd/OptionsGeoscapeState.h"
#include "FrontEnd/OptionsModsState.h"
#include "FrontEnd/OptionsVideoState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "FrontEnd/StartState.h"
#include "FrontEnd/TestState.h"
#include "Almanor/Almanor.h"
#include "Geoscape/GeoscapeState.h"
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Geoscape/Dialogs/AlienBaseState.h"
#include "Geoscape/Dialogs/AlienTerrorState.h"
#include "Geoscape/Dialogs/BaseDestroyedState.h"
#include "Geoscape/Dialogs/CraftErrorState.h"
#include "Geoscape/Dialogs/LowFuelState.h"
#include "Geoscape/Dialogs/UfoDetectedState.h"
#include "Geoscape/Dialogs/UfoLostState.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Almanor/AlmanorSelectState.h"
#include "Almanor/AlmanorStartState.h"
#include "Almanor/ArticleState.h"
#include "Basescape/BaseInfoState.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/BuildFacilitiesState.h"
#include "Basescape/DismantleFacilityState.h"
#include "Basescape/PlaceFacilityState.h"
#include "Basescape/PlaceLiftState.h"
#include "Basescape/PlaceStartFacilityState.h"
#include "Basescape/SelectStartFacilityState.h"
#include "Basescape/CraftArmorState.h"
#include "Basescape/CraftEquipmentState.h"
#include "Basescape/CraftInfoState.h"
#include "Basescape/CraftSoldiersState.h"
#include "Basescape/CraftWeaponsState.h"
#include "Basescape/CraftsState.h"
#include "Basescape/MonthlyCostsState.h"
#include "Geoscape/Dialogs/FundingState.h"
#include "Geoscape/Dialogs/GraphsState.h"
#include "Basescape/SackSoldierState.h"
#include "Basescape/SoldierArmorState.h"
#include "Basescape/SoldierInfoState.h"
#include "Basescape/SoldierMemorialState.h"
#include "Basescape/SoldiersState.h"
#include "Basescape/StoresState.h"
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/ManufactureInfoState.h"
#include "Basescape/Trade/ManufactureStartState.h"
#include "Basescape/Trade/ManufactureState.h"
#include "Basescape/Trade/NewManufactureListState.h"
#include "Basescape/Trade/NewResearchListState.h"
#include "Basescape/Trade/PurchaseState.h"
#include "Basescape/Trade/ResearchInfoState.h"
#include "Basescape/Trade/ResearchState.h"
#include "Basescape/Trade/TransferBaseState.h"
#include "Basescape/Trade/TransferConfirmState.h"
#include "Basescape/Trade/TransferItemsState.h"
#include "Basescape/Trade/TransfersState.h"
#include "Basescape/Trade/SellState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "Campaign/Soldier.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Transfer.h"
#include "Resources/KeruResourcePack.h"
#include "Battlescape/Battlefield.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/TextList.h"
#include "fixtures/BattleFixture.h"
#include "Geoscape/BaseDefenseState.h"
#include "Geoscape/Dialogs/CraftPatrolState.h"
#include "Geoscape/Dialogs/GeoscapeCraftState.h"
#include "Geoscape/Dialogs/InterceptState.h"
#include "Geoscape/Dialogs/TargetInfoState.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "fixtures/SampleData.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/CannotReequipState.h"
#include "Battlescape/MapGen/DebriefingState.h"
#include "Battlescape/MapGen/NoContainmentState.h"
#include "Battlescape/MapGen/PromotionsState.h"

// Every built screen on the sample data, as a player without the original data sees it: each
// text stands out from what it is drawn on, and each fits its box.

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The sample data with two mods beside the base rule set, one of them broken, written once
/// for the executable.
const std::string &sampleData()
{
	// Static, so the folder lasts until the program ends and tests in one process share it. Tests
	// must therefore not change its files.
	static TempDir folder;
	static bool written = false;
	if (!written)
	{
		Fixtures::writeSampleData(folder.path());
		folder.write("Ruleset/Night_Raids.rul", "items: []\n");
		// The bracket is left open, so the YAML parser fails on this file. The ModsFailed screen
		// asks for it by its name without the extension.
		folder.write("Ruleset/Broken_Raids.rul", "items: [\n");
		// Set only after the writing, so that a write that throws is tried again at the next call.
		written = true;
	}
	return folder.path();
}

// A rectangle in pixels whose right and bottom edges are outside it: x 10 with w 5 covers columns
// 10 to 14.
struct Area
{
	int x, y, w, h;

	bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
	// The common part of two areas. Without an overlap the size is cut to 0 instead of going
	// negative, which problems() needs when it makes a buffer of w * h: columns 0 to 9 cut with
	// columns 20 to 24 give left 20, right 10 and a width of 0.
	Area cut(const Area &o) const
	{
		const int left = std::max(x, o.x), top = std::max(y, o.y);
		const int right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
		return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
	}
};

Area areaOf(const Surface *s)
{
	return {s->getX(), s->getY(), s->getWidth(), s->getHeight()};
}

// A widget is drawn only when neither of its two separate flags takes it off the screen.
bool shown(const Surface *s)
{
	return s->getVisible() && !s->getHidden();
}

/// One text as it lies on the display: the surface that holds its glyphs (colour 0 between
/// them) and where that surface is drawn, the box it is read in, and its layout when known.
struct ShownText
{
	std::wstring label;
	// Borrowed from the widget, like the layout below, so a ShownText must not outlive its screen.
	// The label is a copy. The layout is null for an edit field, which switches off the checks for
	// missing text and for size.
	const Surface *ink;
	int inkX, inkY;
	Area box;
	const Text *layout;
	/// A caption is centred on its own surface, which a combo box puts 6 pixels left of its
	/// button; the caption must fit the button.
	bool centredCaption;
};

// Adds the texts of one widget to the list and goes into the widgets that are made of others. A
// surface of no known kind, such as a window or a picture, adds nothing. A new widget type that
// draws text needs its own branch here, or its text goes unchecked.
void collect(Surface *surface, std::vector<ShownText> &out)
{
	if (!shown(surface))
		return;
	if (auto *box = dynamic_cast<ComboBox *>(surface))
	{
		// Both parts go through collect() again and so through the shown() test at its top. The
		// rows of a closed drop-down are thus left out, and those of an open one are included.
		collect(box->getButton(), out);
		collect(box->getList(), out);
	}
	else if (auto *slider = dynamic_cast<Slider *>(surface))
	{
		collect(slider->getMinusLabel(), out);
		collect(slider->getPlusLabel(), out);
	}
	else if (auto *list = dynamic_cast<TextList *>(surface))
	{
		// The list is the window onto its rows: cells are placed relative to it and cut to it.
		const Area whole = areaOf(list);
		for (unsigned r = 0; r < list->getRows(); ++r)
		{
			// The column count is not asked for. The walk along a row ends at the first cell that
			// is null.
			for (unsigned c = 0; list->getCell(r, c) != nullptr; ++c)
			{
				const Text *cell = list->getCell(r, c);
				// The height on the display comes from the row and not from the cell, because
				// scrolling moves the rows. The column position does come from the cell.
				const Area at{list->getX() + cell->getX(), list->getY() + list->getRowY(r), cell->getWidth(),
					cell->getHeight()};
				// Rows scrolled away, and a wrapped row whose first line is above the list.
				if (at.cut(whole).h == 0 || at.y < whole.y)
					continue;
				// The ink keeps the full position of the cell while the box is cut to the list.
				// For a row that is half visible at the bottom, only the visible pixels count.
				out.push_back({cell->getText(), cell, at.x, at.y, at.cut(whole), cell, false});
			}
		}
	}
	else if (auto *button = dynamic_cast<TextButton *>(surface))
	{
		// The caption's position is relative to its button, so the two are added to get display
		// coordinates. The box is the whole button, since that is what the words are read on.
		const Text *caption = button->getTextWidget();
		out.push_back({caption->getText(), caption, button->getX() + caption->getX(),
			button->getY() + caption->getY(), areaOf(button), caption, true});
	}
	else if (auto *edit = dynamic_cast<TextEdit *>(surface))
	{
		// The edit refuses characters that would not fit, so only its colours need a look.
		out.push_back({edit->getText(), edit, edit->getX(), edit->getY(), areaOf(edit), nullptr, false});
	}
	else if (auto *text = dynamic_cast<Text *>(surface))
	{
		out.push_back({text->getText(), text, text->getX(), text->getY(), areaOf(text), text, false});
	}
}

/// WCAG 2 relative luminance.
double luminance(const SDL_Color &c)
{
	auto channel = [](Uint8 v) {
		const double s = v / 255.0;
		return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
	};
	// The weights add up to 1, so black gives 0 and white gives 1. Each channel is first made
	// linear, because the stored values are not proportional to light.
	return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The WCAG contrast ratio. The lighter colour goes on top, so the order of the arguments does not
// matter. It runs from 1 for equal colours to 21 for black and white: 1.05 / 0.05.
double contrast(const SDL_Color &a, const SDL_Color &b)
{
	const double la = luminance(a), lb = luminance(b);
	return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour index with the highest count. The map runs in rising order and only a higher count
// replaces the best, so a tie goes to the lower index: {3: 10, 8: 10} gives 3. An empty map gives
// 0.
Uint8 mostCommon(const std::map<Uint8, int> &counts)
{
	Uint8 best = 0;
	int most = -1;
	for (const auto &c : counts)
	{
		if (c.second > most)
		{
			best = c.first;
			most = c.second;
		}
	}
	return best;
}

// Makes a label printable on one line of a failure message. Line breaks and the \x02 code become a
// bar, other control codes a space, and characters outside printable ASCII a question mark, so
// L"Café\nBar" reads "Caf?|Bar". The result is for messages only and is not compared.
std::string narrow(const std::wstring &text)
{
	std::string out;
	for (wchar_t c : text)
		out += c == L'\n' || c == L'\x02' ? '|' : c < 32 ? ' ' : c < 127 ? static_cast<char>(c) : '?';
	return out;
}

/// What is wrong with the text as the display shows it; empty when nothing is.
std::string problems(const ShownText &t, const Surface &display, const SDL_Color *palette, bool coverAllowed)
{
	const Area screen = areaOf(&display);
	// Limits the reading to the display. Glyph pixels beyond its edge are not counted, and the
	// indexes into isInk stay in range.
	const Area box = t.box.cut(screen);
	std::map<Uint8, int> inkColours;
	// Marks each box pixel that belongs to a glyph, visible or covered, so that the search for the
	// background can leave both out.
	std::vector<bool> isInk(static_cast<size_t>(box.w * box.h), false);
	int inkPixels = 0, covered = 0;
	for (int y = 0; y < t.ink->getHeight(); ++y)
	{
		for (int x = 0; x < t.ink->getWidth(); ++x)
		{
			const Uint8 p = t.ink->getPixel(x, y);
			// Turns a position on the glyph surface into one on the display, where the box and the
			// finished picture are measured.
			const int dx = t.inkX + x, dy = t.inkY + y;
			if (p == 0 || !box.contains(dx, dy))
				continue;
			++inkPixels;
			// Row by row from the corner of the cut box: with the box at 10,20 and 50 wide, the
			// pixel at 12,21 has the index 1 * 50 + 2 = 52.
			isInk[static_cast<size_t>((dy - box.y) * box.w + (dx - box.x))] = true;
			// If the display still holds the glyph's own colour, the pixel counts as visible. Any
			// other colour means that something was drawn over it later. The glyph surface and the
			// display must share one palette numbering for this comparison.
			if (display.getPixel(dx, dy) == p)
				++inkColours[p];
			else
				++covered;
		}
	}
	std::ostringstream why;
	if (inkPixels == 0)
	{
		// Text of nothing but spaces, line breaks and the codes \x01 and \x02 has no ink to show
		// and is no problem. An edit field has no layout and may be empty.
		if (t.layout != nullptr && t.layout->getText().find_first_not_of(L" \x01\x02\n") != std::wstring::npos)
			why << " shows none of its text;";
		// Without ink there is no colour to compare, and nothing that could be measured on the
		// display.
		return why.str();
	}
	if (covered > 0 && !coverAllowed)
		why << " lies partly under other widgets (" << covered << " of " << inkPixels << " pixels);";

	// Empty when the glyphs are covered completely. With coverAllowed that is accepted, and there
	// is no contrast to judge.
	if (!inkColours.empty())
	{
		std::map<Uint8, int> boxColours;
		for (int y = 0; y < box.h; ++y)
			for (int x = 0; x < box.w; ++x)
				if (!isInk[static_cast<size_t>(y * box.w + x)])
					++boxColours[display.getPixel(box.x + x, box.y + y)];
		// Glyphs can use several shades and a background can have a pattern or a border, so the
		// most frequent colour stands for each. A few odd pixels do not decide the result.
		const Uint8 ink = mostCommon(inkColours), back = mostCommon(boxColours);
		const double ratio = contrast(palette[ink], palette[back]);
		// 4.5 is the WCAG AA minimum for text of normal size. The test uses the exact ratio and
		// only the message is rounded, so a ratio of 4.496 fails although it is printed as 4.5.
		if (ratio < 4.5)
			why << " contrast " << std::round(ratio * 100) / 100 << " (colour " << int(ink) << " on " << int(back) << ");";
	}

	if (t.layout != nullptr && t.layout->getFont() != nullptr)
	{
		// The spacing comes off once for the whole text. A text that touches the edge with its
		// last glyph still fits, although its layout counts the empty gap after it.
		const int spacing = t.layout->getFont()->getSpacing();
		// Line widths and heights count the spacing after the last glyph, which draws nothing.
		const int inkWidth = t.layout->getTextWidth() - spacing;
		const int inkHeight = t.layout->getTextHeight() - spacing;
		// Apart from captions, only the width counts and not the alignment, so the text is
		// measured as if it began at the left edge of its surface.
		int left = 0, right = inkWidth, room = t.layout->getWidth();
		if (t.centredCaption)
		{
			const int w = t.layout->getWidth();
			// Finds where the centred glyphs begin, seen from the button's left edge. With a
			// caption 60 wide lying 6 pixels left of the button, a text 41 wide and a spacing of
			// 1, that is -6 + (1 + 60 - 41 + 1) / 2 = 4. The ink is 40 wide and ends at 44. A
			// caption that is too long makes this negative or runs past the button's width.
			left = t.inkX - t.box.x + (spacing + w - t.layout->getTextWidth() + 1) / 2;
			right = left + inkWidth;
			room = t.box.w;
		}
		if (left < 0 || right > room)
			why << " is " << inkWidth << " wide in a box of " << room << ";";
		// Compared with the height of the text's own surface, also for captions, since glyphs
		// below its last row are not drawn.
		if (inkHeight > t.layout->getHeight())
			why << " is " << inkHeight << " high in a box of " << t.layout->getHeight() << ";";
	}
	return why.str();
}

// Declared ahead because the table entry takes the fixture as a parameter, while the fixture in
// turn names the entry as its test parameter.
struct ReadableScreens;

/// A screen of the table: its name and how the fixture opens it on top of the game's stack.
struct ScreenCase
{
	// Also becomes the last part of the test's name, so it must be unique in the table and use
	// only letters, digits and underscores, as GoogleTest requires.
	const char *name;
	std::function<void(ReadableScreens &)> open;
	/// Texts under an open drop-down, or under what the screen draws over its widgets, are
	/// not to be read.
	bool coverAllowed = false;
};

// GoogleTest finds this when it prints the parameter of a test. Without it a failure would show
// the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const ScreenCase &c)
{
	return out << c.name;
}

/// A game on the sample data at 320 x 200, with the English texts.
struct ReadableScreens : FrontEndTest, ::testing::WithParamInterface<ScreenCase>
{
	void SetUp() override
	{
		// Goes first, since the steps below already work on the game.
		FrontEndTest::SetUp();
		Options::dataFolder = sampleData();
		Options::audioMuted = true;
		// Must come before the resource pack, which is given the extra sprites and sounds of this
		// rule set.
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		// The hooks decide which screen the options open when they return. Blank screens take that
		// place, so an options case does not pull in a real main menu or world map.
		OptionsBaseState::openers.mainMenu = [] { return new BlankState(); };
		OptionsBaseState::openers.geoscape = [] { return new BlankState(); };
	}
	void TearDown() override
	{
		// The loading phase is global and the ModsFailed case runs the real loading, so it is put
		// back for the tests that follow.
		loadingPhase = LoadingPhase::Loading;
		// Also static. A default object drops the lambdas that SetUp() installed.
		OptionsBaseState::openers = OptionsBaseState::Openers();
		FrontEndTest::TearDown();
	}

	/// Pushes the screen and lets it settle as the main loop would: init, then the window opening.
	template <class T>
	T *show(T *state, bool tick = true)
	{
		// Returns the screen under its own type, so that a case can press its buttons or hand it
		// to the next screen. Pass false for tick to keep a load or save screen as it first
		// appears: ticks carry its work on, as LoadFailed shows, and would bring another screen to
		// the top.
		game->pushState(state);
		state->init();
		if (tick)
			open(*state);
		return state;
	}
	// Needs at least one screen on the stack, because back() on an empty vector is undefined.
	State *top() const { return game->getStates().back(); }

	/// A campaign of the rule set with a name, made the game's, and the world map over it.
	void onWorldMap(bool ironman = false)
	{
		// The campaign is made the game's before GeoscapeState is constructed, so the screen finds
		// it from the start. Cases that use getCampaign() need this helper, or one that calls it,
		// first.
		Campaign *campaign = game->getRuleset()->newSave();
		campaign->setName(L"Northern Watch");
		campaign->setIronman(ironman);
		game->setCampaign(campaign);
		show(new GeoscapeState());
	}
	/// Three saves in the user folder: the quick save and two of the player's own.
	void writeSaves()
	{
		for (const auto &save : {std::make_pair("_quick_.asav", L"Quick save"),
				 std::make_pair("Northern_Watch.sav", L"Northern Watch"),
				 std::make_pair("Second_try.sav", L"Second try, harder")})
		{
			// A fresh campaign for each file, with nothing set but the name, which is enough for
			// the save lists.
			Campaign campaign;
			campaign.setName(save.second);
			campaign.save(save.first);
		}
	}
	void onMainMenu() { show(new MainMenuState()); }
	/// The fixture's standard battle as the game's campaign, with its map resources.
	void onBattle()
	{
		{
			// The inner block ends the fixture's life before anything is loaded into the game.
			// Only the save file it wrote is used afterwards.
			Fixtures::BattleFixture fixture(sampleData());
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		// Emptied first, so that the table holds the shapes of the sample file and nothing from
		// before.
		shapes.clear();
		MapDataSet::loadLOFTEMPS(sampleData() + "GEODATA/LOFTEMPS.DAT", shapes);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", game->getRuleset());
		// The battle exists only once the save is loaded, so its map resources come last. This
		// helper pushes no screen. The caller puts a battle screen on top.
		campaign->getBattle()->loadMapResources(*game->getRuleset(), game->getResourcePack());
	}
	/// The research of the first base, with one project under way; gives the base.
	Base *onResearch()
	{
		onWorldMap();
		Base *base = game->getCampaign()->getBases()->front();
		auto *project = new ResearchJob(game->getRuleset()->getResearch("STR_ALIEN_ALLOYS"));
		project->setAssigned(4);
		// The four scientists at work are taken from the free ones, which keeps the base's total
		// as it was. The base must have at least four.
		base->setScientists(base->getScientists() - 4);
		base->addResearch(project);
		show(new ResearchState(base));
		return base;
	}
	/// The world map with a second base beside the first, which holds two kinds of live aliens;
	/// gives the first.
	Base *withTwoBases()
	{
		// Builds what the transfer and containment screens need: a destination and something alive
		// to hold.
		onWorldMap();
		Base *first = game->getCampaign()->getBases()->front();
		auto *second = new Base(game->getRuleset());
		second->setName(L"Southern Reach");
		// Placed apart from the first base, further along and with the latitude mirrored, so that
		// the two do not share one spot.
		second->setLongitude(first->getLongitude() + 2.0);
		second->setLatitude(-first->getLatitude());
		game->getCampaign()->getBases()->push_back(second);
		first->getItems()->addItem("STR_PALID_SOLDIER", 3);
		first->getItems()->addItem("STR_PALID_NAVIGATOR", 1);
		return first;
	}
	/// The message over the sale screen that removing aliens with the stores over capacity brings.
	void storageExceeded(int origin)
	{
		// Switched on before the containment screen is built and confirmed. The message depends on
		// the limits being enforced.
		Options::storageLimitsEnforced = true;
		Base *base = withTwoBases();
		base->getItems()->addItem("STR_PALID_CORPSE", 1000);
		// The handler is called directly, without an input event. It leaves a new screen on top
		// that did not pass through show(), which is why init() and open() follow by hand.
		show(new ManageAlienContainmentState(base, origin))->onOkClick(nullptr);
		top()->init();
		open(*top());
	}
	/// The first base with soldiers of the longest names the name pools give, the first
	/// also with a stat string, wounded, in training and of every statistic row; the last
	/// three of its soldiers dead, the newest a commander who died in September.
	Base *onSoldiers()
	{
		onWorldMap();
		Base *base = game->getCampaign()->getBases()->front();
		for (Soldier *soldier : *base->getSoldiers())
			soldier->setName(L"Christopher Montgomery");
		// The soldier at row 0, the row that the soldier screens here are opened at. The values
		// set on it below fill parts of those screens that a fresh recruit would leave empty.
		Soldier *first = base->getSoldiers()->front();
		first->setStatString(L"bftq");
		first->setWoundRecovery(12);
		first->setPsiTraining(true);
		first->setMissions(14);
		first->setKills(27);
		first->setRank(4);
		// A copy is changed and then stored back, so that the other statistics keep their values.
		UnitStats stats = first->getCurrentStats();
		stats.psiSkill = 40;
		first->setCurrentStats(stats);
		for (int i = 0; i < 3; ++i)
		{
			// Taken out of the base before joining the dead, so that one soldier is not in both
			// lists. The base needs more than three soldiers for the first one to remain.
			Soldier *dead = base->getSoldiers()->back();
			base->getSoldiers()->pop_back();
			// The ranks run 5, 4, 3 while the months run 9, 8, 7, so the list of the dead starts
			// with the newest and highest.
			dead->setRank(5 - i);
			dead->markDead(new DeathRecord(GameClock(0, 0, 9, 4, 20 + i, 9 - i, 2031)));
			game->getCampaign()->getDeadSoldiers()->push_back(dead);
		}
		return base;
	}
	/// The manufacture of the first base with everything discovered, alloys and aetherium in
	/// store and two productions, one of them endless and selling; gives the base.
	Base *onManufacture()
	{
		onWorldMap();
		Ruleset *rules = game->getRuleset();
		// Productions can depend on research, so the whole list counts as discovered and the
		// choice is not cut down.
		for (const std::string &name : rules->getResearchList())
			game->getCampaign()->getDiscoveredResearch().push_back(rules->getResearch(name));
		Base *base = game->getCampaign()->getBases()->front();
		base->getItems()->addItem("STR_ALIEN_ALLOYS", 12);
		base->getItems()->addItem("STR_AETHERIUM", 3);
		auto *smoke = new Production(rules->getManufacture("STR_SMOKE_CANISTER_PACK"), 3);
		smoke->setAssignedEngineers(4);
		smoke->setTimeSpent(50);
		auto *torpedo = new Production(rules->getManufacture("STR_FUSION_TORPEDO_LAUNCHER"), 1);
		// Gives the list a row with an endless amount next to the smoke production, which has a
		// plain count of 3.
		torpedo->setInfiniteAmount(true);
		torpedo->setSellItems(true);
		torpedo->setAssignedEngineers(2);
		// The sum of the two assignments, 4 and 2, leaves the free engineers.
		base->setEngineers(base->getEngineers() - 6);
		base->addProduction(smoke);
		base->addProduction(torpedo);
		show(new ManufactureState(base));
		return base;
	}
	/// The encyclopaedia's article of that id, over the world map of a campaign that has
	/// discovered everything.
	void showArticle(const std::string &id)
	{
		onWorldMap();
		Campaign *campaign = game->getCampaign();
		for (const std::string &name : game->getRuleset()->getResearchList())
			campaign->getDiscoveredResearch().push_back(game->getRuleset()->getResearch(name));
		// Gives null when no screen exists for the article. ASSERT_NE then leaves only this
		// helper: the test is marked as failed but carries on with the world map on top.
		ArticleState *article = Almanor::createArticleState(game->getRuleset()->getArticle(id));
		ASSERT_NE(article, nullptr) << id;
		show(article);
	}

	/// The whole stack drawn as the main loop draws it, from the topmost full-screen screen.
	Surface &draw()
	{
		// As at every init of the top screen: the display takes its palette.
		game->getScreen()->setPalette(top()->getPalette());
		Surface *display = game->getScreen()->getSurface();
		// Wiped at each call, since the tooltip check draws many times on the same display and old
		// pixels would be read as background.
		SDL_FillRect(display->getSurface(), nullptr, 0);
		const std::vector<State *> &states = game->getStates();
		size_t first = states.size() - 1;
		// Screens below a full-screen one cannot be seen and are skipped. With the world map, the
		// pause menu and the question on top, neither window fills the screen, so the search goes
		// down to the map. It stops at the bottom screen at the latest.
		while (first > 0 && !states[first]->isFullScreen())
			--first;
		// From the bottom up, so that windows cover what lies below them.
		for (size_t i = first; i < states.size(); ++i)
			states[i]->blit();
		return *display;
	}
};

// The screens to check, each opened on a game that SetUp() has just prepared. Only the screen left
// on top is read, while those beneath serve as its background. An entry must therefore bring along
// what its screen needs and push that screen last. The trailing true is coverAllowed.
const ScreenCase screens[] = {
	{"StartUp", [](ReadableScreens &f) {
		 auto *start = new StartState();
		 // Not its init, which would start the loading.
		 f.game->pushState(start);
		 // Moves the start screen on by hand, because neither init() nor ticks run here.
		 for (int i = 0; i < 12; ++i)
			 start->animate();
	 }},
	{"MainMenu", [](ReadableScreens &f) { f.onMainMenu(); }},
	{"NewGame", [](ReadableScreens &f) { f.show(new NewGameState()); }},
	{"NewBattle", [](ReadableScreens &f) { f.show(new NewBattleState()); }},
	{"NewBattleMissionList", [](ReadableScreens &f) { f.show(new NewBattleState())->getMissionBox()->toggle(); }, true},
	{"OptionsVideo", [](ReadableScreens &f) { f.show(new OptionsVideoState(ScreenOrigin::MainMenu)); }},
	{"OptionsAudio", [](ReadableScreens &f) { f.show(new OptionsAudioState(ScreenOrigin::MainMenu)); }},
	{"OptionsNoAudio", [](ReadableScreens &f) { f.show(new OptionsNoAudioState(ScreenOrigin::MainMenu)); }},
	{"OptionsControls", [](ReadableScreens &f) { f.show(new OptionsControlsState(ScreenOrigin::MainMenu)); }},
	{"OptionsWorldMap", [](ReadableScreens &f) { f.show(new OptionsGeoscapeState(ScreenOrigin::MainMenu)); }},
	{"OptionsBattle", [](ReadableScreens &f) { f.show(new OptionsBattlescapeState(ScreenOrigin::MainMenu)); }},
	{"OptionsAdvanced", [](ReadableScreens &f) { f.show(new OptionsAdvancedState(ScreenOrigin::MainMenu)); }},
	{"OptionsMods", [](ReadableScreens &f) { f.show(new OptionsModsState(ScreenOrigin::MainMenu)); }},
	{"OptionsKeepDisplay", [](ReadableScreens &f) {
		 f.show(new OptionsVideoState(ScreenOrigin::MainMenu));
		 f.show(new OptionsConfirmState(ScreenOrigin::MainMenu));
	 }},
	{"OptionsDefaults", [](ReadableScreens &f) {
		 // The question about the defaults takes a pointer to the options screen it was opened
		 // from, which therefore has to be on the stack below it.
		 auto *video = f.show(new OptionsVideoState(ScreenOrigin::MainMenu));
		 f.show(new OptionsDefaultsState(ScreenOrigin::MainMenu, video));
	 }},
	{"LoadList", [](ReadableScreens &f) {
		 f.writeSaves();
		 f.onMainMenu();
		 f.show(new ListLoadState(ScreenOrigin::MainMenu));
	 }},
	{"SaveList", [](ReadableScreens &f) {
		 f.writeSaves();
		 f.onWorldMap();
		 f.show(new ListSaveState(ScreenOrigin::WorldMap));
	 }},
	{"SaveListNaming", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *list = f.show(new ListSaveState(ScreenOrigin::WorldMap));
		 TextList *rows = list->getList();
		 // A few pixels inside the first row, so that the click lands on the row and not on its
		 // border.
		 f.click(*list, rows->getX() + 20, rows->getY() + rows->getRowY(0) + 2);
		 // Shows that the click reached the row and opened the name field. Otherwise the text
		 // below would go into a field that is not displayed.
		 ASSERT_TRUE(list->getNameEdit()->getVisible());
		 list->getNameEdit()->setText(L"Northern Watch");
	 }},
	{"Loading", [](ReadableScreens &f) {
		 f.writeSaves();
		 f.onMainMenu();
		 auto *list = f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 // Not ticked, so that the notice is caught before the load runs. It takes over the
		 // palette of the list below it.
		 f.show(new LoadGameState(ScreenOrigin::MainMenu, "Northern_Watch.sav", list->getPalette()), false);
	 }},
	{"Saving", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.show(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Quick, f.top()->getPalette()), false);
	 }},
	{"ConfirmLoad", [](ReadableScreens &f) {
		 f.writeSaves();
		 f.onMainMenu();
		 f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 f.show(new ConfirmLoadState(ScreenOrigin::MainMenu, "Northern_Watch.sav"));
	 }},
	{"DeleteSave", [](ReadableScreens &f) {
		 f.writeSaves();
		 f.onMainMenu();
		 f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 f.show(new DeleteGameState(ScreenOrigin::MainMenu, "Northern_Watch.sav"));
	 }},
	{"LoadFailed", [](ReadableScreens &f) {
		 // The open bracket makes the file invalid YAML, so the load has to end in an error
		 // message.
		 f.user.write("Broken.sav", "name: [\n");
		 f.onMainMenu();
		 auto *list = f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 f.show(new LoadGameState(ScreenOrigin::MainMenu, "Broken.sav", list->getPalette()), false);
		 // The load screen waits a number of ticks before it works. After eleven of them the error
		 // message must be on top.
		 for (int i = 0; i < 11; ++i)
			 f.top()->tick();
		 ASSERT_NE(dynamic_cast<ErrorMessageState *>(f.top()), nullptr);
		 // The load screen pushed the message itself, so it did not pass through show() and its
		 // window still has to be opened.
		 f.open(*f.top());
	 }},
	{"ModsFailed", [](ReadableScreens &f) {
		 // The start-up's own road: the loading ends with a mod that failed.
		 Options::playIntro = false;
		 Options::language = "en-US";
		 // Added to the list of active rule sets before the loading starts. This is the file with
		 // the open bracket from sampleData().
		 Options::rulesets.push_back("Broken_Raids");
		 auto *start = new StartState();
		 f.game->setState(start);
		 // Called directly instead of through init(), so that the loading is finished when the
		 // next line runs. The tick then reacts to its result and brings up the message.
		 StartState::load(f.game.get());
		 start->tick();
		 ASSERT_NE(dynamic_cast<ErrorMessageState *>(f.top()), nullptr);
		 f.open(*f.top());
	 }},
	{"WorldMap", [](ReadableScreens &f) { f.onWorldMap(); }},
	{"PauseMenu", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.show(new PauseState(ScreenOrigin::WorldMap));
	 }},
	{"PauseMenuIronman", [](ReadableScreens &f) {
		 f.onWorldMap(true);
		 f.show(new PauseState(ScreenOrigin::WorldMap));
	 }},
	{"AbandonGame", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.show(new PauseState(ScreenOrigin::WorldMap));
		 f.show(new AbandonGameState(ScreenOrigin::WorldMap));
	 }},
	{"Encyclopaedia", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.show(new AlmanorStartState());
	 }},
	{"EncyclopaediaSection", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.show(new AlmanorStartState());
		 f.show(new AlmanorSelectState("STR_BASE_FACILITIES"));
	 }},
	{"CraftArticle", [](ReadableScreens &f) { f.showArticle("STR_KESTREL"); }},
	{"CraftWeaponArticle", [](ReadableScreens &f) { f.showArticle("STR_LANCE_MISSILE_POD"); }},
	{"RoverArticle", [](ReadableScreens &f) { f.showArticle("STR_ROVER_CANNON"); }},
	{"FirearmArticle", [](ReadableScreens &f) { f.showArticle("STR_CARBINE"); }},
	{"GrenadeArticle", [](ReadableScreens &f) { f.showArticle("STR_FRAG_GRENADE"); }},
	{"ArmourArticle", [](ReadableScreens &f) { f.showArticle("STR_PERSONAL_ARMOR_UC"); }},
	{"FacilityArticle", [](ReadableScreens &f) { f.showArticle("STR_MISSILE_BATTERY"); }},
	{"UfoArticle", [](ReadableScreens &f) { f.showArticle("STR_GLEANER"); }},
	{"TextArticle", [](ReadableScreens &f) { f.showArticle("STR_ALIEN_ALLOYS"); }},
	{"PictureArticle", [](ReadableScreens &f) { f.showArticle("STR_PALID"); }},
	{"SiblingArticle", [](ReadableScreens &f) { f.showArticle("STR_BEAM_WEAPONS"); }},
	{"BaseScreen", [](ReadableScreens &f) { f.onWorldMap(); f.show(new BasescapeState(f.game->getCampaign()->getBases()->front(), nullptr)); }},
	{"BuildFacilities", [](ReadableScreens &f) { f.onWorldMap(); f.show(new BuildFacilitiesState(f.game->getCampaign()->getBases()->front(), nullptr)); }},
	{"PlaceFacility", [](ReadableScreens &f) { f.onWorldMap(); f.show(new PlaceFacilityState(f.game->getCampaign()->getBases()->front(), f.game->getRuleset()->getBaseFacility("STR_SUPPLY_DEPOT"))); }},
	{"DismantleFacility", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 f.show(new DismantleFacilityState(base, nullptr, base->getFacilities()->back()));
	 }},
	{"PlaceLift", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 // The base holds plain pointers, so the facilities are deleted first and the list is
		 // cleared after. Clearing alone would leak them, and deleting alone would leave dangling
		 // pointers for the screen to draw.
		 for (BaseFacility *facility : *base->getFacilities())
			 delete facility;
		 base->getFacilities()->clear();
		 f.show(new PlaceLiftState(base, nullptr, true));
	 }},
	{"SelectStartFacility", [](ReadableScreens &f) { f.onWorldMap(); f.show(new SelectStartFacilityState(f.game->getCampaign()->getBases()->front(), nullptr, nullptr)); }},
	{"PlaceStartFacility", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // Kept because the placing screen is given the list it was opened from. The list has to
		 // stay below it on the stack.
		 auto *list = f.show(new SelectStartFacilityState(f.game->getCampaign()->getBases()->front(), nullptr, nullptr));
		 f.show(new PlaceStartFacilityState(f.game->getCampaign()->getBases()->front(), list, f.game->getRuleset()->getBaseFacility("STR_SUPPLY_DEPOT")));
	 }},
	{"Research", [](ReadableScreens &f) { f.onResearch(); }},
	{"NewResearchProjects", [](ReadableScreens &f) { f.show(new NewResearchListState(f.onResearch())); }},
	{"ResearchAllocation", [](ReadableScreens &f) { f.show(new ResearchInfoState(f.onResearch(), f.game->getRuleset()->getResearch("STR_BEAM_WEAPONS"))); }},
	{"BaseInformation", [](ReadableScreens &f) { f.onWorldMap(); f.show(new BaseInfoState(f.game->getCampaign()->getBases()->front(), nullptr)); }},
	{"BaseInformationWithContainment", [](ReadableScreens &f) { Options::storageLimitsEnforced = true; f.onWorldMap(); f.show(new BaseInfoState(f.game->getCampaign()->getBases()->front(), nullptr)); }},
	{"Stores", [](ReadableScreens &f) { f.onWorldMap(); f.show(new StoresState(f.game->getCampaign()->getBases()->front())); }},
	{"Graphs", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // Set before the screen is built, so that it starts out with these toggles.
		 f.game->getCampaign()->setGraphRegionToggles("1111111111111111111");
		 f.show(new GraphsState());
	 }, true},
	{"GraphsCountries", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // Changes the view through the button's handler after the screen has settled. The screen
		 // on the stack stays the same.
		 f.show(new GraphsState())->onIncomeClick(nullptr);
	 }, true},
	{"GraphsFinance", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.game->getCampaign()->setGraphFinanceToggles("11111");
		 f.show(new GraphsState())->onFinanceClick(nullptr);
	 }, true},
	{"Funding", [](ReadableScreens &f) { f.onWorldMap(); f.show(new FundingState()); }},
	{"Intercept", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // Has to be fetched before another screen is pushed: the cast succeeds only while the
		 // world map is on top. The other cases that pass the globe or the map do the same.
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 f.show(new InterceptState(map->getGlobe(), nullptr, nullptr));
	 }},
	{"CraftOrders", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 f.show(new GeoscapeCraftState(f.game->getCampaign()->getBases()->front()->getCrafts()->front(), map->getGlobe(), nullptr));
	 }},
	{"CraftOrdersToALostUfo", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 // This waypoint is the only difference from CraftOrders, which passes null and so shows
		 // the screen without a lost target.
		 auto *waypoint = new Waypoint();
		 f.show(new GeoscapeCraftState(f.game->getCampaign()->getBases()->front()->getCrafts()->front(), map->getGlobe(), waypoint));
	 }},
	{"CraftPatrol", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 f.show(new CraftPatrolState(f.game->getCampaign()->getBases()->front()->getCrafts()->front(), map->getGlobe()));
	 }},
	{"TargetInfo", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 f.show(new TargetInfoState(f.game->getCampaign()->getBases()->front(), map->getGlobe()));
	 }},
	{"BaseDefense", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 auto *ufo = new Ufo(f.game->getRuleset()->getUfo("STR_BATTLESHIP"));
		 // The campaign's list gets the same UFO as the screen, as it would during play.
		 f.game->getCampaign()->getUfos()->push_back(ufo);
		 f.show(new BaseDefenseState(f.game->getCampaign()->getBases()->front(), ufo, map));
	 }},
	{"MonthlyCosts", [](ReadableScreens &f) { f.onWorldMap(); f.show(new MonthlyCostsState(f.game->getCampaign()->getBases()->front())); }},
	{"Transfers", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 // One row with people and one with goods, since the two are worded differently. The
		 // arrival values differ too, 24 and 25.
		 for (int i = 0; i < 2; ++i)
			 base->getTransfers()->push_back(new Transfer(24 + i));
		 base->getTransfers()->at(0)->setScientists(5);
		 base->getTransfers()->at(1)->setItems("STR_CARBINE_MAG", 120);
		 f.show(new TransfersState(base));
	 }},
	{"Purchase", [](ReadableScreens &f) { f.onWorldMap(); f.show(new PurchaseState(f.game->getCampaign()->getBases()->front())); }},
	{"Sell", [](ReadableScreens &f) { f.onWorldMap(); f.show(new SellState(f.game->getCampaign()->getBases()->front(), SellState::ORIGIN_BASE)); }},
	{"SellWithStoreLimits", [](ReadableScreens &f) {
		 // Set before the screen is built, so that the variant with store limits is the one laid
		 // out.
		 Options::storageLimitsEnforced = true;
		 f.onWorldMap();
		 f.show(new SellState(f.game->getCampaign()->getBases()->front(), SellState::ORIGIN_BASE));
	 }},
	{"SellAfterBattle", [](ReadableScreens &f) { f.onWorldMap(); f.show(new SellState(f.game->getCampaign()->getBases()->front(), SellState::ORIGIN_BATTLE)); }},
	{"TransferDestination", [](ReadableScreens &f) { f.show(new TransferBaseState(f.withTwoBases())); }},
	{"TransferList", [](ReadableScreens &f) { Base *b = f.withTwoBases(); f.show(new TransferItemsState(b, f.game->getCampaign()->getBases()->back())); }},
	{"TransferConfirm", [](ReadableScreens &f) { Base *b = f.withTwoBases(); f.show(new TransferConfirmState(b, f.show(new TransferItemsState(b, f.game->getCampaign()->getBases()->back())))); }},
	{"Containment", [](ReadableScreens &f) { f.show(new ManageAlienContainmentState(f.withTwoBases(), SellState::ORIGIN_BASE)); }},
	{"ContainmentOvercrowded", [](ReadableScreens &f) { Options::storageLimitsEnforced = true; f.show(new ManageAlienContainmentState(f.withTwoBases(), SellState::ORIGIN_BASE)); }},
	{"ContainmentAfterBattle", [](ReadableScreens &f) { f.show(new ManageAlienContainmentState(f.withTwoBases(), SellState::ORIGIN_BATTLE)); }},
	{"StorageExceeded", [](ReadableScreens &f) { f.storageExceeded(SellState::ORIGIN_BASE); }},
	{"StorageExceededAfterBattle", [](ReadableScreens &f) { f.storageExceeded(SellState::ORIGIN_BATTLE); }},
	{"SoldierList", [](ReadableScreens &f) { f.show(new SoldiersState(f.onSoldiers())); }},
	{"SoldierListWithTraining", [](ReadableScreens &f) {
		 Base *base = f.onSoldiers();
		 // The laboratory and the option below are both set before the screen is built, and the
		 // hook gives the training button something to open.
		 auto *lab = new BaseFacility(f.game->getRuleset()->getBaseFacility("STR_PSI_CHAMBER"), base);
		 lab->setX(5);
		 base->getFacilities()->push_back(lab);
		 Options::anytimePsiTraining = true;
		 SoldiersState::openers.psiTraining = [](Base *) -> State * { return new BlankState(); };
		 f.show(new SoldiersState(base));
		 // These hooks are static too, and TearDown() resets only those of the options screens, so
		 // the case clears its own.
		 SoldiersState::openers = SoldiersState::Openers();
	 }},
	{"SoldierInfo", [](ReadableScreens &f) { f.show(new SoldierInfoState(f.onSoldiers(), 0)); }},
	{"SoldierInfoOfTheDead", [](ReadableScreens &f) { f.onSoldiers(); f.show(new SoldierInfoState(nullptr, 0)); }},
	{"SoldierArmour", [](ReadableScreens &f) {
		 Base *base = f.onSoldiers();
		 // More than one kind of armour in store, so that the list has several rows to judge.
		 base->getItems()->addItem("STR_PERSONAL_ARMOR", 12);
		 base->getItems()->addItem("STR_POWER_SUIT", 3);
		 f.show(new SoldierArmorState(base, 0));
	 }},
	{"SackSoldier", [](ReadableScreens &f) { f.show(new SackSoldierState(f.onSoldiers(), 0)); }},
	{"Memorial", [](ReadableScreens &f) { f.onSoldiers(); f.show(new SoldierMemorialState()); }},
	{"AlienBaseNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 // At the label of the country whose place reads longest.
		 auto *alienBase = new AlienBase();
		 // Measures the location text itself, in characters, since it is what has to fit the
		 // notice. Only a longer text replaces the last one, so of equal lengths the first country
		 // stays.
		 size_t longest = 0;
		 for (const std::string &name : f.game->getRuleset()->getCountriesList())
		 {
			 const RuleCountry *country = f.game->getRuleset()->getCountry(name);
			 const double lon = country->getLabelLongitude(), lat = country->getLabelLatitude();
			 const size_t length = AlienBaseState::locationText(*f.game->getCampaign(), *f.game->getLanguage(), lon, lat).size();
			 if (length > longest)
			 {
				 longest = length;
				 alienBase->setLongitude(lon);
				 alienBase->setLatitude(lat);
			 }
		 }
		 f.game->getCampaign()->getAlienBases()->push_back(alienBase);
		 f.show(new AlienBaseState(alienBase, map));
	 }},
	{"TerrorNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *map = dynamic_cast<GeoscapeState *>(f.top());
		 std::string city;
		 // Looks for the longest city name as it is displayed. The translated names are compared
		 // and not the keys, whose length says nothing about the room needed.
		 for (const std::string &region : f.game->getRuleset()->getRegionsList())
			 for (const RuleCity *candidate : f.game->getRuleset()->getRegion(region)->getCities())
				 if (f.game->getLanguage()->lookup(candidate->getName()).text().size() > f.game->getLanguage()->lookup(city).text().size())
					 city = candidate->getName();
		 auto *site = new TerrorSite();
		 f.game->getCampaign()->getTerrorSites()->push_back(site);
		 f.show(new AlienTerrorState(site, city, map));
	 }},
	{"BaseDestroyedNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 // A long name, because the notice writes it into a running sentence.
		 base->setName(L"Northern Watch Outpost");
		 f.show(new BaseDestroyedState(base, dynamic_cast<GeoscapeState *>(f.top())));
	 }},
	{"UfoDetectedNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 auto *ufo = new Ufo(f.game->getRuleset()->getUfo("STR_BATTLESHIP"));
		 // A long altitude name and a speed of four digits, to test the width of the table.
		 ufo->setAltitude("STR_VERY_HIGH");
		 ufo->setSpeed(4800);
		 f.game->getCampaign()->getUfos()->push_back(ufo);
		 f.show(new UfoDetectedState(ufo, dynamic_cast<GeoscapeState *>(f.top()), true, false));
	 }},
	{"UfoDetectedHyperwave", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Campaign &campaign = *f.game->getCampaign();
		 auto *mission = new AlienMission(f.game->getRuleset()->getAlienMission("STR_ALIEN_INFILTRATION"));
		 std::string zone;
		 // Compares the translated region names, as TerrorNotice does with the cities, to get a
		 // long entry into the window.
		 for (const std::string &region : f.game->getRuleset()->getRegionsList())
			 if (f.game->getLanguage()->lookup(region).text().size() > f.game->getLanguage()->lookup(zone).text().size())
				 zone = region;
		 mission->setRegion(f.game->getRuleset(), zone);
		 mission->setRace(f.game->getRuleset()->getAlienRacesList().front());
		 // The campaign and the UFO share this one mission. Its region and race are filled in
		 // before the window is built.
		 campaign.getAlienMissions().push_back(mission);
		 auto *ufo = new Ufo(f.game->getRuleset()->getUfo("STR_BATTLESHIP"));
		 ufo->setMission(mission);
		 ufo->setAltitude("STR_GROUND");
		 campaign.getUfos()->push_back(ufo);
		 f.show(new UfoDetectedState(ufo, dynamic_cast<GeoscapeState *>(f.top()), true, true));
	 }},
	{"UfoLostNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 f.show(new UfoLostState(L"Landing Site-12"));
	 }},
	{"CraftErrorNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // Longer than any one line of the window, so that the height of the wrapped text is
		 // tested and not only its width.
		 f.show(new CraftErrorState(dynamic_cast<GeoscapeState *>(f.top()),
			 L"Not enough Avalanche Launchers to rearm the craft Interceptor-12 at Northern Watch Outpost"));
	 }},
	{"LowFuelNotice", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Craft *craft = f.game->getCampaign()->getBases()->front()->getCrafts()->front();
		 f.show(new LowFuelState(craft, dynamic_cast<GeoscapeState *>(f.top())));
	 }},
	{"BattleScreen", [](ReadableScreens &f) {
		 {
			 // The same steps as in onBattle(): the fixture is gone at the end of the block, and
			 // only the save file is used afterwards.
			 Fixtures::BattleFixture fixture(sampleData());
			 fixture.writeSave(f.user.path(), "Battle.sav");
		 }
		 // The fixture took the voxel shapes along.
		 std::vector<uint16_t> &shapes = f.game->getResourcePack()->getVoxelData();
		 shapes.clear();
		 MapDataSet::loadLOFTEMPS(sampleData() + "GEODATA/LOFTEMPS.DAT", shapes);
		 auto *campaign = new Campaign();
		 f.game->setCampaign(campaign);
		 campaign->load("Battle.sav", f.game->getRuleset());
		 campaign->getBattle()->loadMapResources(*f.game->getRuleset(), f.game->getResourcePack());
		 f.show(new BattlescapeState());
	 }},
	{"NextTurn", [](ReadableScreens &f) {
		 f.onBattle();
		 // The inner show() runs while the arguments are evaluated, so the battle screen is on the
		 // stack before the turn notice is built and pushed over it.
		 f.show(new NextTurnState(f.game->getCampaign()->getBattle(), f.show(new BattlescapeState())));
	 }},
	{"Infobox", [](ReadableScreens &f) { f.onBattle(); f.show(new BattlescapeState()); f.show(new InfoboxState(L"Private Ayla Moreno has gone berserk")); }},
	{"InfoboxOK", [](ReadableScreens &f) { f.onBattle(); f.show(new BattlescapeState()); f.show(new InfoboxOKState(L"Corporal Daniel Okafor has died from a fatal wound")); }},
	{"Inventory", [](ReadableScreens &f) {
		 // Adds the extra statistics to the inventory, the fuller layout of the two. It is set
		 // before the screen is built.
		 Options::showMoreStatsInInventoryView = true;
		 f.onBattle();
		 f.show(new InventoryState(false, nullptr));
	 }},
	{"InventoryInBattle", [](ReadableScreens &f) {
		 f.onBattle();
		 // True opens the inventory as during a turn. The case before passes false, as for
		 // equipping ahead of the battle.
		 f.show(new InventoryState(true, nullptr));
	 }},
	{"Manufacture", [](ReadableScreens &f) { f.onManufacture(); }},
	{"NewProduction", [](ReadableScreens &f) { f.show(new NewManufactureListState(f.onManufacture())); }},
	{"NewProductionCategories", [](ReadableScreens &f) { f.show(new NewManufactureListState(f.onManufacture()))->getCategoryBox()->toggle(); }, true},
	{"ProductionRequirements", [](ReadableScreens &f) { f.show(new ManufactureStartState(f.onManufacture(), f.game->getRuleset()->getManufacture("STR_ION_CANNON"))); }},
	{"ProductionAllocation", [](ReadableScreens &f) { f.show(new ManufactureInfoState(f.onManufacture(), f.game->getRuleset()->getManufacture("STR_BEAM_RIFLE"))); }},
	{"CraftList", [](ReadableScreens &f) { f.onWorldMap(); f.show(new CraftsState(f.game->getCampaign()->getBases()->front())); }},
	{"CraftRefuelling", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 base->getCrafts()->front()->setStatus(Craft::REFUELLING);
		 // A partly filled tank goes with the status, so that the screen has refuelling left to
		 // report.
		 base->getCrafts()->front()->setFuel(100);
		 f.show(new CraftInfoState(base, 0));
	 }},
	{"CraftRepairs", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 // This case and the next use the second craft. at() throws if the sample campaign has
		 // fewer than two, which is clearer than reading past the end.
		 base->getCrafts()->at(1)->setStatus(Craft::REPAIRS);
		 base->getCrafts()->at(1)->setDamage(95);
		 f.show(new CraftInfoState(base, 1));
	 }},
	{"CraftRearming", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 Craft *craft = base->getCrafts()->at(1);
		 craft->setStatus(Craft::REARMING);
		 // Both mounts are emptied. The craft must carry a weapon in each, because a null entry
		 // would be dereferenced here.
		 craft->getWeapons()->at(0)->setAmmo(0);
		 craft->getWeapons()->at(1)->setAmmo(0);
		 f.show(new CraftInfoState(base, 1));
	 }},
	{"CraftWeapons", [](ReadableScreens &f) {
		 f.onWorldMap();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 // Puts each launcher in store, so that the selection has a row with a stock for each of
		 // them.
		 for (const char *launcher : {"STR_LANCE_MISSILE_POD", "STR_RAPTOR_CANNON", "STR_PHOTON_LANCE", "STR_FUSION_TORPEDO_LAUNCHER"})
			 base->getItems()->addItem(launcher, 2);
		 f.show(new CraftInfoState(base, 1));
		 f.show(new CraftWeaponsState(base, 1, 0));
	 }},
	{"CraftCrew", [](ReadableScreens &f) { f.show(new CraftSoldiersState(f.onSoldiers(), 0)); }},
	{"CraftArmour", [](ReadableScreens &f) { f.show(new CraftArmorState(f.onSoldiers(), 0)); }},
	{"CraftEquipment", [](ReadableScreens &f) {
		 Base *base = f.onSoldiers();
		 // A vehicle and its shells are added, so that the list also shows a row that is not
		 // carried by a soldier.
		 base->getItems()->addItem("STR_ROVER_CANNON", 2);
		 base->getItems()->addItem("STR_ROVER_SHELLS", 100);
		 f.show(new CraftEquipmentState(base, 0));
	 }},
	{"CraftEquipmentSetUpGame", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // The month count of -1 is the only thing that differs from a running campaign. It is set
		 // before the screen reads it.
		 f.game->getCampaign()->setMonthsPassed(-1);
		 f.show(new CraftEquipmentState(f.game->getCampaign()->getBases()->front(), 0));
	 }},
	{"CraftEquipmentRefusals", [](ReadableScreens &f) {
		 f.onWorldMap();
		 State *screen = f.show(new CraftEquipmentState(f.game->getCampaign()->getBases()->front(), 0));
		 const Language *language = f.game->getLanguage();
		 // The sentence gets the translated name of the shells filled in. Measuring the bare
		 // pattern would say nothing about the finished length.
		 f.show(new ErrorMessageState(language->lookup("STR_NOT_ENOUGH_AMMO_TO_ARM_HWP").withArg(language->lookup("STR_ROVER_SHELLS")),
			 screen->getPalette(), 241, "BACK04.SCR", 2));
		 f.show(new ErrorMessageState(language->lookupPlural("STR_NO_MORE_EQUIPMENT_ALLOWED", 80), screen->getPalette(), 241, "BACK04.SCR", 2));
	 }},
	{"Debriefing", [](ReadableScreens &f) {
		 f.onBattle();
		 Base *base = f.game->getCampaign()->getBases()->front();
		 auto *craft = new Craft(f.game->getRuleset()->getCraft("STR_KESTREL"), base, 1);
		 // Marks the new craft as the one in the battle, so that the debriefing has a craft to
		 // settle up with.
		 craft->setInBattlescape(true);
		 base->getCrafts()->push_back(craft);
		 // Hostile units that are not unconscious are marked as killed by the player. The
		 // unconscious ones keep their status, so that they are not counted among the dead.
		 for (CombatUnit *unit : f.game->getCampaign()->getBattle()->getUnits())
			 if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && unit->getStatus() != CombatUnit::STATUS_UNCONSCIOUS)
			 {
				 unit->setStatus(CombatUnit::STATUS_DEAD);
				 unit->setKilledBy(CombatUnit::FACTION_PLAYER);
			 }
		 f.show(new DebriefingState());
	 }},
	{"Promotions", [](ReadableScreens &f) {
		 // onSoldiers() is evaluated once, before the loop starts. The three soldiers it moved to
		 // the dead are no longer in this list and are not promoted.
		 for (Soldier *soldier : *f.onSoldiers()->getSoldiers())
			 soldier->setRecentlyPromoted(true);
		 f.show(new PromotionsState());
	 }},
	{"CannotReequip", [](ReadableScreens &f) {
		 f.onWorldMap();
		 // Two lines for one craft, with a count of two digits and a long item name, to test the
		 // columns.
		 f.show(new CannotReequipState({{"STR_ROVER_SHELLS", 13, L"Kestrel-12"}, {"STR_FUSION_TORPEDO_LAUNCHER", 2, L"Kestrel-12"}}));
	 }},
	{"NoContainment", [](ReadableScreens &f) { f.onWorldMap(); f.show(new NoContainmentState()); }},
	// Its own blit draws a sprite over the corner of its list, as the screen is meant to.
	{"TestScreen", [](ReadableScreens &f) { f.show(new TestState()); }, true},
};

/// The tooltips an options screen shows in its tooltip line while the mouse is over a control
/// or, on the advanced tab, over a setting.
std::vector<std::string> tooltipKeys(State &state)
{
	std::vector<std::string> keys;
	// Controls that are not displayed are left out, since the mouse cannot reach them.
	for (Surface *surface : state.getSurfaces())
		if (!surface->getTooltip().empty() && shown(surface))
			keys.push_back(surface->getTooltip());
	if (auto *advanced = dynamic_cast<OptionsAdvancedState *>(&state))
	{
		// A row without a setting gives null, as a heading does, and has no description to show.
		for (unsigned row = 0; row < advanced->getList()->getRows(); ++row)
			if (const OptionDef *setting = advanced->settingAtRow(row))
				keys.push_back(setting->getDescriptionKey() + "_DESC");
	}
	return keys;
}

// Reads the screen's texts first and then, on an options screen, puts each tooltip into the
// tooltip line and draws again. EXPECT is used for the texts, so that one run reports all
// unreadable ones of a screen.
TEST_P(ReadableScreens, EveryTextStandsOutAndFitsItsBox)
{
	GetParam().open(*this);
	// A reference to the live display. A later draw() changes its pixels, so the texts are judged
	// before the tooltips.
	Surface &display = draw();
	State *state = top();
	std::vector<ShownText> texts;
	for (Surface *surface : state->getSurfaces())
		collect(surface, texts);
	// Guards against an empty pass: a screen whose widgets collect() does not recognise would
	// otherwise succeed without a single check.
	EXPECT_FALSE(texts.empty());
	for (const ShownText &t : texts)
	{
		const std::string why = problems(t, display, state->getPalette(), GetParam().coverAllowed);
		EXPECT_TRUE(why.empty()) << "\"" << narrow(t.label) << "\" at " << t.box.x << "," << t.box.y << ":" << why;
	}

	if (auto *options = dynamic_cast<OptionsBaseState *>(state))
	{
		Text *line = options->getTooltipText();
		for (const std::string &key : tooltipKeys(*state))
		{
			// Sets the line directly, which saves moving the mouse over each control. The longest
			// descriptions are covered this way too.
			line->setText(game->getLanguage()->lookup(key));
			std::vector<ShownText> tooltip;
			collect(line, tooltip);
			// The draw() among the arguments runs before problems() does, so the display already
			// shows the new text when it is measured. at(0) throws if the tooltip line itself is
			// hidden.
			const std::string why = problems(tooltip.at(0), draw(), state->getPalette(), GetParam().coverAllowed);
			EXPECT_TRUE(why.empty()) << "tooltip " << key << " \"" << narrow(line->getText()) << "\":" << why;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(BuiltScreens, ReadableScreens, ::testing::ValuesIn(screens),
	[](const ::testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.name); });

}
