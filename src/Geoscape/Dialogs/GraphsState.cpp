/*
 * Shows six graphs on one screen, with toggle buttons that choose the lines. The constructor
 * builds the widgets of all modes at once, each line on its own surface, and restores the toggles
 * of the last visit; setMode then hides everything and shows the group that the mode needs. A
 * toggle writes its state into an entry or the finance flags and redraws, because the choice of
 * lines also changes the scale. Entries, line surfaces and the lines from GraphData::compute share
 * one order with the total last, and drawing relies on it. The destructor writes the toggles back
 * to the campaign.
 */
#include "GraphsState.h"
#include <SDL_gfxPrimitives.h>
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"
#include "Widgets/ToggleTextButton.h"

namespace Orvane
{

namespace
{

const Uint8 TEXT_COLOR = 135, SCALE_COLOR = 103, BUTTON_COLOR = 151;
const Uint8 REGION_TOTAL_COLOR = 18, COUNTRY_TOTAL_COLOR = 22;
const Uint8 REGION_TOTAL_LINE = 136, COUNTRY_TOTAL_LINE = 144;
// At most sixteen entries have a button at once. At 11 pixels a row they end at 176, and the total
// below them ends at 187, inside the 200-pixel layout.
const size_t BUTTONS = 16;
const int ROW = 11;
// In the order of the finance lines that GraphData computes; the index is also that of the button,
// the flag and the surface.
const char *const FINANCE_KEYS[GraphData::FINANCE_LINES] = {
	"STR_INCOME", "STR_EXPENDITURE", "STR_MAINTENANCE", "STR_BALANCE", "STR_SCORE"};
const char *const MONTH_KEYS[12] = {"STR_JAN", "STR_FEB", "STR_MAR", "STR_APR", "STR_MAY", "STR_JUN", "STR_JUL",
	"STR_AUG", "STR_SEP", "STR_OCT", "STR_NOV", "STR_DEC"};

Surface *newLine()
{
	// As large as the whole 320x200 layout, so the plot coordinates of GraphData can be used on it
	// directly.
	return new Surface(320, 200, 0, 0);
}

void clearSurface(Surface *surface)
{
	SDL_FillRect(surface->getSurface(), nullptr, 0);
}

void fillRect(Surface *surface, int x, int y, int w, int h, Uint8 colour)
{
	// SDL may clip the rectangle it is given in place, so it gets a local one.
	SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
	SDL_FillRect(surface->getSurface(), &rect, colour);
}

}

GraphsState::GraphsState() : State(true)
{
	_bg = new InteractiveSurface(320, 200, 0, 0);
	// Seven areas of 32 pixels side by side from x 96 to 320: the first six choose a graph, the
	// last one closes the screen.
	for (size_t i = 0; i < _areas.size(); ++i)
		_areas[i] = new InteractiveSurface(32, 24, static_cast<int>(96 + 32 * i), 0);
	_lstMonths = new TextList(205, 8, 115, 183);
	_lstYears = new TextList(200, 8, 121, 191);
	_txtTitle = new Text(220, 16, 100, 28);
	_txtFactor = new Text(38, 11, 96, 28);

	setPalette("PAL_GRAPHS");

	add(_bg);
	for (InteractiveSurface *area : _areas)
		add(area);
	add(_lstMonths);
	add(_lstYears);
	add(_txtTitle);
	add(_txtFactor);
	for (size_t i = 0; i < _txtScale.size(); ++i)
	{
		// Label 0 is the lowest. The 14-pixel spacing is a ninth of the 126 rows between the
		// plot's bottom and top, so each label stands beside a grid line.
		_txtScale[i] = new Text(42, 16, 80, static_cast<int>(171 - 14 * i));
		add(_txtScale[i]);
	}

	const Language *language = game->getLanguage();
	Campaign *campaign = game->getCampaign();
	// All three button groups are stacked from the top left and overlap, so only one group may be
	// visible at a time.
	auto makeButton = [this](size_t row, Uint8 pressed, const std::wstring &text) {
		ToggleTextButton *button = new ToggleTextButton(80, ROW, 0, static_cast<int>(ROW * row));
		button->setColor(BUTTON_COLOR);
		button->setInvertColor(pressed);
		add(button);
		button->getTextWidget()->setWordWrap(false);
		button->setText(text);
		return button;
	};
	// SDL reports wheel turns as button presses, so on the buttons of a scrolling list they get a
	// handler of their own and do not toggle anything.
	auto bindToggle = [](ToggleTextButton *button, void (GraphsState::*handler)(InputEvent *), bool wheel) {
		for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT})
			button->setPressHandler(InputHandler(handler), b);
		if (wheel)
			for (Uint8 b : {SDL_BUTTON_WHEELUP, SDL_BUTTON_WHEELDOWN})
				button->setPressHandler(InputHandler(&GraphsState::onWheel), b);
	};

	// The regions, then their total.
	const std::vector<Region *> &regions = *campaign->getRegions();
	for (size_t i = 0; i < regions.size(); ++i)
	{
		// Every region gets an entry and its lines, even beyond the sixteenth, where it has no
		// button until the list is scrolled. The screen owns the entries and deletes them in its
		// destructor.
		GraphEntry *entry = new GraphEntry{language->lookup(regions[i]->getRules()->getType()).text(), GraphData::entryColour(i), false};
		_regionEntries.push_back(entry);
		if (i < BUTTONS)
		{
			_regionButtons.push_back(makeButton(i, entry->colour, entry->name));
			bindToggle(_regionButtons.back(), &GraphsState::onRegionToggle, true);
		}
		for (GraphData::Mode mode : {GraphData::UFO_AREAS, GraphData::PLAYER_AREAS})
		{
			_lines[mode].push_back(newLine());
			add(_lines[mode].back());
		}
	}
	// The total must come after all regions: toggle and scrollButtons treat the last entry as the
	// total, and drawGraph does the same with the last surface.
	_regionEntries.push_back(new GraphEntry{language->lookup("STR_TOTAL_UC").text(), REGION_TOTAL_COLOR, false});
	for (GraphData::Mode mode : {GraphData::UFO_AREAS, GraphData::PLAYER_AREAS})
	{
		_lines[mode].push_back(newLine());
		add(_lines[mode].back());
	}
	// Directly below the last button: with 12 regions at row 12, y 132, and with 16 or more at row
	// 16, y 176.
	_regionTotal = makeButton(std::min(regions.size(), BUTTONS), REGION_TOTAL_COLOR, _regionEntries.back()->name);
	bindToggle(_regionTotal, &GraphsState::onRegionToggle, false);

	// The countries, then their total.
	const GraphData::Mode countryModes[] = {GraphData::UFO_COUNTRIES, GraphData::PLAYER_COUNTRIES, GraphData::INCOME};
	const std::vector<Country *> &countries = *campaign->getCountries();
	for (size_t i = 0; i < countries.size(); ++i)
	{
		GraphEntry *entry =
			new GraphEntry{language->lookup(countries[i]->getRules()->getType()).text(), GraphData::entryColour(i), false};
		_countryEntries.push_back(entry);
		if (i < BUTTONS)
		{
			_countryButtons.push_back(makeButton(i, entry->colour, entry->name));
			bindToggle(_countryButtons.back(), &GraphsState::onCountryToggle, true);
		}
		for (GraphData::Mode mode : countryModes)
		{
			_lines[mode].push_back(newLine());
			add(_lines[mode].back());
		}
	}
	_countryEntries.push_back(new GraphEntry{language->lookup("STR_TOTAL_UC").text(), COUNTRY_TOTAL_COLOR, false});
	for (GraphData::Mode mode : countryModes)
	{
		_lines[mode].push_back(newLine());
		add(_lines[mode].back());
	}
	_countryTotal = makeButton(std::min(countries.size(), BUTTONS), COUNTRY_TOTAL_COLOR, _countryEntries.back()->name);
	bindToggle(_countryTotal, &GraphsState::onCountryToggle, false);

	// Finance has five fixed lines, no total and no scrolling, so plain flags take the place of
	// entries.
	for (size_t i = 0; i < _financeButtons.size(); ++i)
	{
		_financeButtons[i] = makeButton(i, GraphData::entryColour(i), language->lookup(FINANCE_KEYS[i]).text());
		bindToggle(_financeButtons[i], &GraphsState::onFinanceToggle, false);
		_lines[GraphData::FINANCE].push_back(newLine());
		add(_lines[GraphData::FINANCE].back());
	}

	// The choices of the last visit.
	const std::vector<bool> regionFlags = GraphData::readToggles(campaign->getGraphRegionToggles(), _regionEntries.size());
	const std::vector<bool> countryFlags = GraphData::readToggles(campaign->getGraphCountryToggles(), _countryEntries.size());
	const std::vector<bool> financeFlags = GraphData::readToggles(campaign->getGraphFinanceToggles(), _financeToggles.size());
	for (size_t i = 0; i < _regionEntries.size(); ++i)
		_regionEntries[i]->pushed = regionFlags[i];
	for (size_t i = 0; i < _countryEntries.size(); ++i)
		_countryEntries[i]->pushed = countryFlags[i];
	for (size_t i = 0; i < _financeToggles.size(); ++i)
	{
		_financeToggles[i] = financeFlags[i];
		_financeButtons[i]->setPressed(_financeToggles[i]);
	}
	// The buttons still stand at the start of the list here, so button i shows entry i.
	for (size_t i = 0; i < _regionButtons.size(); ++i)
		_regionButtons[i]->setPressed(_regionEntries[i]->pushed);
	_regionTotal->setPressed(_regionEntries.back()->pushed);
	for (size_t i = 0; i < _countryButtons.size(); ++i)
		_countryButtons[i]->setPressed(_countryEntries[i]->pushed);
	_countryTotal->setPressed(_countryEntries.back()->pushed);

	// The grid, once: four nested frames round a see-through centre in every cell.
	fillRect(_bg, 125, 49, 188, 127, 160);
	// Each pass lays a rectangle one pixel further in over the last, from 16x13 down to 8x5, in 11
	// columns and 9 rows. The loop limits move with g, so the count of cells stays the same.
	for (int g = 0; g <= 4; ++g)
		for (int y = 50 + g; y <= 163 + g; y += 14)
			for (int x = 126 + g; x <= 297 + g; x += 17)
				fillRect(_bg, x, y, 16 - 2 * g, 13 - 2 * g, g == 4 ? 0 : static_cast<Uint8>(161 + g));

	// The months up to this one, and the years under their Januaries.
	_lstMonths->setColumns(12, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17);
	_lstYears->setColumns(6, 34, 34, 34, 34, 34, 34);
	const GameClock *clock = campaign->getTime();
	const GraphData::Months months = GraphData::months(clock->getMonth(), clock->getYear());
	// Cells without a year stay empty strings, so that the years after them keep their column.
	std::vector<std::wstring> monthTexts, yearTexts(6);
	for (int m : months.month)
		monthTexts.push_back(language->lookup(MONTH_KEYS[m]).text());
	for (size_t i = 0; i < yearTexts.size(); ++i)
		if (months.hasYear[i])
			yearTexts[i] = std::to_wstring(months.year[i]);
	_lstMonths->addRow(12, monthTexts);
	_lstYears->addRow(6, yearTexts);
	_lstMonths->setRowColor(0, SCALE_COLOR);
	_lstYears->setRowColor(0, SCALE_COLOR);

	for (Text *label : _txtScale)
	{
		label->setAlign(2);
		label->setColor(SCALE_COLOR);
	}

	// Computes and draws the first graph, so the entries, surfaces, buttons, labels and restored
	// toggles must all be in place by now. The handler ignores its event, which makes the null
	// pointer harmless.
	onUfoAreasClick(nullptr);

	// Blitted after the grid, so the picture lies over it; if it is missing, the grid stands
	// alone.
	Surface *picture = game->getResourcePack()->getSurface("GRAPHS.SPK");
	if (picture != nullptr)
		picture->blit(_bg);
	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setAlign(1);
	_txtFactor->setColor(TEXT_COLOR);
	_txtFactor->setText(L"$1000's");

	// In the order of GraphData::Mode, followed by closing for the seventh area.
	const std::array<void (GraphsState::*)(InputEvent *), 7> handlers = {&GraphsState::onUfoAreasClick,
		&GraphsState::onUfoCountriesClick, &GraphsState::onPlayerAreasClick, &GraphsState::onPlayerCountriesClick,
		&GraphsState::onIncomeClick, &GraphsState::onFinanceClick, &GraphsState::onClose};
	for (size_t i = 0; i < _areas.size(); ++i)
		_areas[i]->setPressHandler(InputHandler(handlers[i]), 0);
	_areas[6]->setKeyPressHandler(InputHandler(&GraphsState::onClose), Options::keyCancel);
	_areas[6]->setKeyPressHandler(InputHandler(&GraphsState::onClose), Options::keyGeoGraphs);
	// The wheel also scrolls the list when it is turned over the background instead of a button.
	for (Uint8 b : {SDL_BUTTON_WHEELUP, SDL_BUTTON_WHEELDOWN})
		_bg->setPressHandler(InputHandler(&GraphsState::onWheel), b);

	// Comes last because everything above is placed in 320x200 coordinates; a surface added later
	// would not be moved along with the rest.
	centerAllSurfaces();
}

GraphsState::~GraphsState()
{
	// The toggles are saved on leaving and not on each press. The strings have to be written
	// before the entries they are read from are deleted.
	Campaign *campaign = game->getCampaign();
	if (campaign != nullptr)
	{
		campaign->setGraphRegionToggles(GraphData::writeToggles(pushedOf(_regionEntries)));
		campaign->setGraphCountryToggles(GraphData::writeToggles(pushedOf(_countryEntries)));
		campaign->setGraphFinanceToggles(
			GraphData::writeToggles(std::vector<bool>(_financeToggles.begin(), _financeToggles.end())));
	}
	for (GraphEntry *entry : _regionEntries)
		delete entry;
	for (GraphEntry *entry : _countryEntries)
		delete entry;
}

std::vector<bool> GraphsState::pushedOf(const std::vector<GraphEntry *> &entries)
{
	// The flag of the total comes last, at the index where GraphData looks for it.
	std::vector<bool> flags;
	for (const GraphEntry *entry : entries)
		flags.push_back(entry->pushed);
	return flags;
}

Surface *GraphsState::getLine(size_t i) const
{
	const std::vector<Surface *> &lines = _lines[_mode];
	// The index after the last region or country gives the total's line, anything beyond it null.
	return i < lines.size() ? lines[i] : nullptr;
}

void GraphsState::setMode(GraphData::Mode mode)
{
	static const char *const titles[GraphData::MODES] = {"STR_UFO_ACTIVITY_IN_AREAS", "STR_UFO_ACTIVITY_IN_COUNTRIES",
		"STR_KERU_ACTIVITY_IN_AREAS", "STR_KERU_ACTIVITY_IN_COUNTRIES", "STR_INCOME", "STR_FINANCE"};
	_mode = mode;
	// Must run before drawLines, which makes the pushed lines visible; the other way round they
	// would be hidden again.
	resetScreen();
	drawLines();
	switch (mode)
	{
	case GraphData::UFO_AREAS:
	case GraphData::PLAYER_AREAS:
		for (ToggleTextButton *button : _regionButtons)
			button->setVisible(true);
		_regionTotal->setVisible(true);
		break;
	case GraphData::FINANCE:
		for (ToggleTextButton *button : _financeButtons)
			button->setVisible(true);
		break;
	// The three country graphs; only the income graph is in thousands and shows the factor.
	default:
		for (ToggleTextButton *button : _countryButtons)
			button->setVisible(true);
		_countryTotal->setVisible(true);
		_txtFactor->setVisible(mode == GraphData::INCOME);
		break;
	}
	_txtTitle->setBig();
	_txtTitle->setText(game->getLanguage()->lookup(titles[mode]).text());
}

void GraphsState::onUfoAreasClick(InputEvent *)
{
	setMode(GraphData::UFO_AREAS);
}

void GraphsState::onUfoCountriesClick(InputEvent *)
{
	setMode(GraphData::UFO_COUNTRIES);
}

void GraphsState::onPlayerAreasClick(InputEvent *)
{
	setMode(GraphData::PLAYER_AREAS);
}

void GraphsState::onPlayerCountriesClick(InputEvent *)
{
	setMode(GraphData::PLAYER_COUNTRIES);
}

void GraphsState::onIncomeClick(InputEvent *)
{
	setMode(GraphData::INCOME);
}

void GraphsState::onFinanceClick(InputEvent *)
{
	setMode(GraphData::FINANCE);
}

void GraphsState::onClose(InputEvent *)
{
	game->popState();
}

void GraphsState::resetScreen()
{
	// Lines of all modes are hidden, so the mode that was shown before need not be known.
	for (const std::vector<Surface *> &lines : _lines)
		for (Surface *line : lines)
			line->setVisible(false);
	for (ToggleTextButton *button : _regionButtons)
		button->setVisible(false);
	for (ToggleTextButton *button : _countryButtons)
		button->setVisible(false);
	for (ToggleTextButton *button : _financeButtons)
		button->setVisible(false);
	_regionTotal->setVisible(false);
	_countryTotal->setVisible(false);
	_txtFactor->setVisible(false);
}

void GraphsState::drawLines()
{
	Campaign &campaign = *game->getCampaign();
	switch (_mode)
	{
	case GraphData::FINANCE:
	{
		// Flags and graph are made afresh on each call, since switching one line can change the
		// scale and with it the rows of all others.
		const std::vector<bool> pushed(_financeToggles.begin(), _financeToggles.end());
		// The total colour 0 is never used, because drawGraph knows no total in finance mode.
		drawGraph(_lines[_mode], GraphData::compute(campaign, _mode, pushed), pushed, 0);
		_txtFactor->setVisible(true);
		break;
	}
	case GraphData::UFO_AREAS:
	case GraphData::PLAYER_AREAS:
	{
		const std::vector<bool> pushed = pushedOf(_regionEntries);
		drawGraph(_lines[_mode], GraphData::compute(campaign, _mode, pushed), pushed, REGION_TOTAL_LINE);
		_txtFactor->setVisible(false);
		break;
	}
	default:
	{
		const std::vector<bool> pushed = pushedOf(_countryEntries);
		drawGraph(_lines[_mode], GraphData::compute(campaign, _mode, pushed), pushed, COUNTRY_TOTAL_LINE);
		_txtFactor->setVisible(_mode == GraphData::INCOME);
		break;
	}
	}
}

void GraphsState::drawGraph(const std::vector<Surface *> &lines, const GraphData::Graph &graph,
	const std::vector<bool> &pushed, Uint8 totalColour)
{
	const bool finance = _mode == GraphData::FINANCE;
	for (size_t i = 0; i < lines.size() && i < graph.lines.size(); ++i)
	{
		Surface *surface = lines[i];
		// The surface still holds the curve of the previous scale.
		clearSurface(surface);
		const bool total = !finance && i + 1 == lines.size();
		const Uint8 index = total ? totalColour : GraphData::lineColour(i);
		// SDL_gfx takes a colour as RGBA and not as a palette index, so the index is looked up in
		// the surface's palette first. Red 16, green 32 and blue 48 become 0x102030FF, with the
		// last byte for full opacity.
		const SDL_Color &c = surface->getSurface()->format->palette->colors[index];
		const Uint32 rgba = (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | 0xFF;
		const GraphData::Points &points = graph.lines[i];
		// Eleven segments, each from an older month to the next newer one: k = 1 runs from x 295
		// to 312, k = 11 from 125 to 142.
		for (int k = 1; k < GraphData::SLOTS; ++k)
		{
			const int x = GraphData::slotX(k);
			lineColor(surface->getSurface(), static_cast<Sint16>(x), static_cast<Sint16>(points[k]),
				static_cast<Sint16>(x + GraphData::COLUMN), static_cast<Sint16>(points[k - 1]), rgba);
		}
		// Hidden lines are drawn as well and merely not shown; a missing flag counts as hidden.
		surface->setVisible(i < pushed.size() && pushed[i]);
	}
	updateScale(graph);
}

void GraphsState::updateScale(const GraphData::Graph &graph)
{
	// Texts and labels both count from the bottom up, so the indices agree.
	for (size_t i = 0; i < _txtScale.size(); ++i)
		_txtScale[i]->setText(Text::formatNumber(graph.labels[i]));
}

void GraphsState::toggle(InputEvent *action, std::vector<GraphEntry *> &entries,
	const std::vector<ToggleTextButton *> &buttons, ToggleTextButton *total, int offset)
{
	InteractiveSurface *sender = action->getSender();
	if (sender == total)
		entries.back()->pushed = total->getPressed();
	// Button b stands for entry b + offset: after scrolling by 3, button 2 sets entry 5. The extra
	// 1 in the test keeps a button from ever reaching the total. The state is copied from the
	// button and not flipped, so the two cannot drift apart.
	for (size_t b = 0; b < buttons.size(); ++b)
		if (sender == buttons[b] && b + offset + 1 < entries.size())
			entries[b + offset]->pushed = buttons[b]->getPressed();
	drawLines();
}

void GraphsState::onRegionToggle(InputEvent *action)
{
	toggle(action, _regionEntries, _regionButtons, _regionTotal, _regionOffset);
}

void GraphsState::onCountryToggle(InputEvent *action)
{
	toggle(action, _countryEntries, _countryButtons, _countryTotal, _countryOffset);
}

void GraphsState::onFinanceToggle(InputEvent *action)
{
	// The flags are in button order, so the sender's index is also that of its line.
	for (size_t i = 0; i < _financeButtons.size(); ++i)
		if (action->getSender() == _financeButtons[i])
			_financeToggles[i] = _financeButtons[i]->getPressed();
	drawLines();
}

void GraphsState::onWheel(InputEvent *action)
{
	const Uint8 button = action->getDetails()->button.button;
	const int delta = button == SDL_BUTTON_WHEELUP ? -1 : button == SDL_BUTTON_WHEELDOWN ? 1 : 0;
	// The finance list fits on the screen whole and does not scroll.
	if (delta == 0 || _mode == GraphData::FINANCE)
		return;
	if (_mode == GraphData::UFO_AREAS || _mode == GraphData::PLAYER_AREAS)
		scrollButtons(_regionEntries, _regionButtons, _regionOffset, delta);
	else
		scrollButtons(_countryEntries, _countryButtons, _countryOffset, delta);
}

void GraphsState::scrollButtons(std::vector<GraphEntry *> &entries, std::vector<ToggleTextButton *> &buttons,
	int &offset, int delta)
{
	// The buttons stay within the entries before the total.
	const int next = offset + delta;
	// The last entry is the total, so the subtraction cannot wrap. With 20 countries there are 21
	// entries and the offset goes up to 4, showing entries 4 to 19; with fewer than 16 no offset
	// passes and the list stands still.
	if (next < 0 || static_cast<size_t>(next) + BUTTONS > entries.size() - 1)
		return;
	offset = next;
	// The entries keep the toggles of rows scrolled out of sight, so each button only takes on the
	// name, colour and state of its new entry. The choice of lines is unchanged and needs no
	// redraw.
	for (size_t b = 0; b < buttons.size(); ++b)
	{
		const GraphEntry *entry = entries[offset + b];
		buttons[b]->setText(entry->name);
		buttons[b]->setInvertColor(entry->colour);
		buttons[b]->setPressed(entry->pushed);
	}
}

}
