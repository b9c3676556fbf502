/*
 * Draws a base as a grid of cells and tracks which cell and facility the mouse is over. setBase
 * copies the facility list into a grid of pointers, and hovering, placement tests, queue times and
 * links all read that grid, so it must be rebuilt when facilities change. The placement tests take
 * the hovered cell as the top-left corner of the new facility. The selector is a separate surface
 * laid over the view at blit time, blinking by timer. Drawing also decides which craft stands in
 * which hangar.
 */
#include "BaseView.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>
#include "BaseBits.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Craft.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCraft.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

const int BLINK_INTERVAL = 100;
const Uint8 SELECTOR_COLOR = 16;
const Uint8 DAYS_COLOR = 213;

/// The cells of a facility that lie inside the grid: [x0, x1) x [y0, y1), empty for a size
/// below 1. Saved facilities and mod rules may reach past the edge; only the grid is drawn.
struct Cells
{
	int x0, y0, x1, y1;
	bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Computed in 64 bits, then clipped, so corner plus size cannot overflow. A facility of size 2 at
// x = -1 spans -1 to 1 and keeps only column 0.
Cells cellsOf(const BaseFacility *facility)
{
	const int64_t s = facility->getRules()->getSize();
	if (s < 1)
		return {0, 0, 0, 0};
	const int64_t x = facility->getX(), y = facility->getY();
	const auto clip = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, BaseView::GRID)); };
	return {clip(x), clip(y), clip(x + s), clip(y + s)};
}

// Accepts null as not finished, so an empty cell can be passed without a check.
bool finished(const BaseFacility *facility)
{
	return facility != nullptr && facility->getBuildTime() == 0;
}

/// A queued facility waits beyond its own building time.
bool queued(const BaseFacility *facility)
{
	// With a building time of 10 days, a facility showing 25 is queued; at 10 or below it is under
	// construction.
	return facility->getBuildTime() > facility->getRules()->getBuildTime();
}

}

BaseView::BaseView() : InteractiveSurface(GRID * CELL, GRID * CELL, 0, 8)
{
	for (auto &column : _grid)
		std::fill(std::begin(column), std::end(column), nullptr);
	_timer = new Timer(BLINK_INTERVAL);
	_timer->onTimer(SurfaceHandler(&BaseView::blink));
	_timer->start();
}

BaseView::~BaseView()
{
	// The view owns its selector and timer; the base and its facilities belong to others.
	delete _selector;
	delete _timer;
}

// Rebuilds the grid from nothing; null leaves it empty. Where facilities overlap, the later one in
// the list holds the cell. The hovered facility is forgotten until the next mouse movement.
void BaseView::setBase(Base *base)
{
	_base = base;
	_hovered = nullptr;
	for (auto &column : _grid)
		std::fill(std::begin(column), std::end(column), nullptr);
	if (_base != nullptr)
	{
		for (BaseFacility *facility : *_base->getFacilities())
		{
			const Cells c = cellsOf(facility);
			for (int x = c.x0; x < c.x1; ++x)
				for (int y = c.y0; y < c.y1; ++y)
					_grid[x][y] = facility;
		}
	}
	_redraw = true;
}

BaseFacility *BaseView::getFacilityAt(int x, int y) const
{
	if (x < 0 || x >= GRID || y < 0 || y >= GRID)
		return nullptr;
	return _grid[x][y];
}

// Replaces the old selector; a size of 0 or less leaves none. The view needs its palette
// beforehand, since the selector takes its colours from it.
void BaseView::setSelectorSize(int size)
{
	delete _selector;
	_selector = nullptr;
	_selectorSize = size;
	if (size <= 0)
		return;
	// A selector wider than the grid never fits and stays hidden, so its surface need not grow
	// beyond one cell more than the grid. The size asked for is kept uncapped for the fit test.
	const int side = CELL * std::min(size, GRID + 1);
	_selector = new Surface(side, side, _x, _y);
	_selector->setPalette(getSurface()->format->palette->colors);
	drawSelectorFrame();
	_selector->setVisible(false);
}

void BaseView::drawSelectorFrame()
{
	SDL_Rect all = {0, 0, static_cast<Uint16>(_selector->getWidth()), static_cast<Uint16>(_selector->getHeight())};
	// Fills everything, then blanks all but the outermost pixel on each side, which leaves a thin
	// frame.
	SDL_FillRect(_selector->getSurface(), &all, SELECTOR_COLOR);
	SDL_Rect inside = {1, 1, static_cast<Uint16>(all.w - 2), static_cast<Uint16>(all.h - 2)};
	SDL_FillRect(_selector->getSurface(), &inside, 0);
}

// Visits the cells that share an edge with a square of size s at (x, y), stopping at the first
// true. A square of 2 at (1, 1) looks at columns 0 and 3 for rows 1 and 2, and at rows 0 and 3 for
// columns 1 and 2; diagonal cells are left out. Visitors must accept null, and may see a large
// neighbour more than once.
template <class Visit>
bool BaseView::anyEdgeNeighbour(int x, int y, int s, Visit visit) const
{
	// In 64 bits: a facility's corner and size may be anything a save or a mod gives.
	const int64_t left = x, top = y, size = s;
	const auto at = [this](int64_t cx, int64_t cy) {
		return cx < 0 || cx >= GRID || cy < 0 || cy >= GRID ? nullptr : _grid[cx][cy];
	};
	// A square wider than the grid has no more edge cells inside it than the grid has.
	const int64_t n = std::min<int64_t>(size, GRID);
	for (int64_t i = 0; i < n; ++i)
	{
		if (left > 0 && visit(at(left - 1, top + i)))
			return true;
		if (top > 0 && visit(at(left + i, top - 1)))
			return true;
		if (left + size < GRID && visit(at(left + size, top + i)))
			return true;
		if (top + size < GRID && visit(at(left + i, top + size)))
			return true;
	}
	return false;
}

bool BaseView::canPlace(const RuleBaseFacility *rule) const
{
	const int s = rule->getSize();
	// Tested before the loops, which index the grid directly. It also rejects the -1 that stands
	// for no hovered cell.
	if (s < 1 || _gridX < 0 || _gridY < 0 || int64_t(_gridX) + s > GRID || int64_t(_gridY) + s > GRID)
		return false;
	for (int x = _gridX; x < _gridX + s; ++x)
		for (int y = _gridY; y < _gridY + s; ++y)
			if (_grid[x][y] != nullptr)
				return false;
	// The new facility must touch a finished one; with the building queue allowed, one still being
	// built will do.
	return anyEdgeNeighbour(_gridX, _gridY, s, [](const BaseFacility *f) {
		return f != nullptr && (finished(f) || Options::allowBuildingQueue);
	});
}

// Tells whether no finished facility touches the place. It does not test whether the place is free
// or inside the grid; canPlace does that.
bool BaseView::wouldQueue(const RuleBaseFacility *rule) const
{
	const int s = rule->getSize();
	if (s < 1)
		return true;
	return !anyEdgeNeighbour(_gridX, _gridY, s, [](const BaseFacility *f) { return finished(f); });
}

// Works out waiting times like a shortest-path search. With 5 days left on one facility, a queued
// neighbour that takes 10 gets 15, and the next one behind it that takes 8 gets 23.
void BaseView::recomputeQueue()
{
	setBase(_base);
	if (_base == nullptr)
		return;
	std::vector<BaseFacility *> work;
	for (BaseFacility *facility : *_base->getFacilities())
	{
		if (facility->getBuildTime() <= 0)
			continue;
		// Old waiting times are discarded, so that a removed link in the chain cannot live on in
		// them.
		if (queued(facility))
			facility->setBuildTime(INT_MAX);
		work.push_back(facility);
	}
	while (!work.empty())
	{
		// Searched afresh on each round, because the visitor below changes the times of facilities
		// still in the list.
		auto least = std::min_element(work.begin(), work.end(),
			[](const BaseFacility *a, const BaseFacility *b) { return a->getBuildTime() < b->getBuildTime(); });
		const BaseFacility *taken = *least;
		work.erase(least);
		// No chain of building reaches it: it has no finishing day to pass on.
		if (taken->getBuildTime() == INT_MAX || taken->getRules()->getSize() < 1)
			continue;
		anyEdgeNeighbour(taken->getX(), taken->getY(), taken->getRules()->getSize(), [taken](BaseFacility *n) {
			if (n != nullptr && queued(n))
			{
				const int64_t days = int64_t(n->getRules()->getBuildTime()) + taken->getBuildTime();
				// Keeps the shortest way when several neighbours lead to the same facility.
				if (days < n->getBuildTime())
					n->setBuildTime(static_cast<int>(std::max<int64_t>(days, INT_MIN)));
			}
			// Never stops the walk: every neighbour has to be offered the new time.
			return false;
		});
	}
}

// Takes the hovered facility off the grid without reading it. With nothing hovered the grid stays
// as it is, and build times are left to recomputeQueue.
void BaseView::forgetFacility()
{
	for (auto &column : _grid)
		for (BaseFacility *&cell : column)
			if (cell == _hovered)
				cell = nullptr;
	_hovered = nullptr;
	_redraw = true;
}

void BaseView::blink()
{
	_blink = !_blink;
	if (_selector == nullptr)
		return;
	if (_blink)
		drawSelectorFrame();
	else
		SDL_FillRect(_selector->getSurface(), nullptr, 0);
}

void BaseView::tick()
{
	_timer->tick(nullptr, this);
}

// Paints in layers, each over the last: ground, facility shapes, links, then pictures with craft
// and days.
void BaseView::draw()
{
	Surface::draw();
	for (int x = 0; x < GRID; ++x)
		for (int y = 0; y < GRID; ++y)
			BaseBits::draw(_sprites, BaseBits::GROUND, this, x * CELL, y * CELL);
	if (_base == nullptr)
		return;
	const std::vector<BaseFacility *> &facilities = *_base->getFacilities();

	for (const BaseFacility *facility : facilities)
	{
		const Cells c = cellsOf(facility);
		const int64_t s = facility->getRules()->getSize();
		// Unfinished shapes lie further on in the set, by the number of cells but at least 3: size
		// 1 adds 3, size 2 adds 4.
		const int64_t building = finished(facility) ? 0 : std::max<int64_t>(s * s, 3);
		for (int y = c.y0; y < c.y1; ++y)
		{
			for (int x = c.x0; x < c.x1; ++x)
			{
				// Counted row by row from the facility's true corner, so a clipped facility still
				// shows the right pieces. The bottom-right cell of a size 2 gives 1 * 2 + 1 = 3.
				const int64_t n = (y - int64_t(facility->getY())) * s + (x - facility->getX());
				BaseBits::draw(_sprites, facility->getRules()->getSpriteShape() + n + building, this, x * CELL, y * CELL);
			}
		}
	}

	// Each link is drawn by the facility on its left or above, and only between cells that
	// the two facilities really hold.
	for (const BaseFacility *facility : facilities)
	{
		if (!finished(facility))
			continue;
		const Cells c = cellsOf(facility);
		if (c.empty())
			continue;
		for (int y = c.y0; y < c.y1; ++y)
		{
			const BaseFacility *right = getFacilityAt(c.x1, y);
			// The picture starts half a cell before the border, so that it straddles both
			// facilities.
			if (c.x1 < GRID && _grid[c.x1 - 1][y] == facility && right != facility && finished(right))
				BaseBits::draw(_sprites, BaseBits::LINK_HORIZONTAL, this, c.x1 * CELL - CELL / 2, y * CELL);
		}
		for (int x = c.x0; x < c.x1; ++x)
		{
			const BaseFacility *below = getFacilityAt(x, c.y1);
			if (c.y1 < GRID && _grid[x][c.y1 - 1] == facility && below != facility && finished(below))
				BaseBits::draw(_sprites, BaseBits::LINK_VERTICAL, this, x * CELL, c.y1 * CELL - CELL / 2);
		}
	}

	// Craft are matched to finished hangars purely by the order of the two lists.
	size_t nextCraft = 0;
	const std::vector<Craft *> &crafts = *_base->getCrafts();
	for (BaseFacility *facility : facilities)
	{
		const RuleBaseFacility *rule = facility->getRules();
		const Cells c = cellsOf(facility);
		Craft *docked = nullptr;
		if (c.empty())
		{
			facility->setCraft(nullptr);
			continue;
		}
		const int x = facility->getX(), y = facility->getY();
		// Sizes past the grid's are drawn as if they fitted it; the pictures, the craft and the
		// days of a facility whose corner lies off the grid are not drawn at all.
		const int s = std::min(rule->getSize(), GRID);
		const bool anchored = x >= 0 && x < GRID && y >= 0 && y < GRID;
		if (rule->getSize() == 1)
			BaseBits::draw(_sprites, rule->getSpriteFacility(), this, x * CELL, y * CELL);
		if (finished(facility) && rule->getCrafts() > 0 && nextCraft < crafts.size())
		{
			// A craft that is out still uses up its hangar, so the others do not move when it
			// leaves.
			Craft *craft = crafts[nextCraft++];
			if (craft->getStatus() != "STR_OUT" && anchored)
			{
				// Centres a cell-sized picture: 0 for size 1, half a cell for size 2.
				const int offset = (CELL * s - CELL) / 2;
				BaseBits::draw(_sprites, int64_t(craft->getRules()->getSprite()) + BaseBits::FIRST_CRAFT, this,
					x * CELL + offset + 2, y * CELL + offset - 4);
				docked = craft;
			}
		}
		// Written for every facility, so that one without a docked craft loses any earlier link.
		facility->setCraft(docked);
		if (std::unique_ptr<Text> days = makeDaysText(*facility))
			days->blit(this);
	}
}

std::unique_ptr<Text> BaseView::makeDaysText(const BaseFacility &facility) const
{
	// The days need the fonts, which the screen gives when it adds the view.
	const int x = facility.getX(), y = facility.getY();
	const bool anchored = x >= 0 && x < GRID && y >= 0 && y < GRID;
	// No text for a finished facility, one with its corner off the grid, or before the fonts are
	// set.
	if (facility.getBuildTime() <= 0 || !anchored || cellsOf(&facility).empty() || _big == nullptr || _lang == nullptr)
		return nullptr;
	const int s = std::min(facility.getRules()->getSize(), GRID);
	// In the middle of the facility; one cell large, its picture carries a label in the
	// middle, so the days go below it, their digits ending three pixels above the cell's
	// bottom.
	const int top = s == 1 ? CELL - 14 : (CELL * s - 16) / 2;
	auto days = std::make_unique<Text>(CELL * s, 16, x * CELL, y * CELL + top);
	days->setPalette(getSurface()->format->palette->colors);
	days->setFonts(_big, _small, _lang);
	days->setBig();
	days->setAlign(1);
	days->setColor(DAYS_COLOR);
	days->setText(std::to_wstring(facility.getBuildTime()));
	return days;
}

void BaseView::blit(Surface *surface)
{
	Surface::blit(surface);
	// Laid over the target, not drawn into the view, so moving or blinking it needs no redraw of
	// the base.
	if (_selector != nullptr)
		_selector->blit(surface);
}

void BaseView::setFonts(Font *big, Font *small, Language *lang)
{
	_big = big;
	_small = small;
	_lang = lang;
}

void BaseView::onMouseOver(InputEvent *action, State *state)
{
	if (action->getMouseX() == -1)
	{
		_gridX = _gridY = -1;
	}
	else
	{
		// Rounded down, not towards zero, so a position just left of the view gives -1 instead of
		// column 0.
		_gridX = static_cast<int>(std::floor(action->getRelativeMouseX() / action->getXScale() / CELL));
		_gridY = static_cast<int>(std::floor(action->getRelativeMouseY() / action->getYScale() / CELL));
	}
	_hovered = getFacilityAt(_gridX, _gridY);
	if (_selector != nullptr)
	{
		const bool fits = _gridX >= 0 && _gridY >= 0 && int64_t(_gridX) + _selectorSize <= GRID && int64_t(_gridY) + _selectorSize <= GRID;
		if (fits)
		{
			_selector->setX(_x + _gridX * CELL);
			_selector->setY(_y + _gridY * CELL);
		}
		_selector->setVisible(fits);
	}
	// Passed on last, so that handlers called from there find the new cell and facility.
	InteractiveSurface::onMouseOver(action, state);
}

// Clears the hovered facility and hides the selector, but keeps the last cell's coordinates.
void BaseView::onMouseLeave(InputEvent *action, State *state)
{
	_hovered = nullptr;
	if (_selector != nullptr)
		_selector->setVisible(false);
	InteractiveSurface::onMouseLeave(action, state);
}

}
