#include "MiniBaseView.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "BaseBits.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Engine/InputEvent.h"
#include "Rules/RuleBaseFacility.h"

namespace Orvane
{

namespace
{

const Uint8 HIGHLIGHT = 1;
const int FINISHED_SHADES = 48, BUILDING_SHADES = 32;

/// Where a slot shows its base's grid: two pixels per cell, one pixel in from the slot's edge.
struct Area
{
	int64_t left, top, right, bottom;
};

}

MiniBaseView::MiniBaseView(int width, int height, int x, int y) : InteractiveSurface(width, height, x, y)
{
}

MiniBaseView::~MiniBaseView() = default;

void MiniBaseView::draw()
{
	Surface::draw();
	for (int i = 0; i < SLOTS; ++i)
	{
		if (static_cast<size_t>(i) == _selected)
		{
			SDL_Rect slot = {static_cast<Sint16>(i * SLOT_SIZE), 0, SLOT_SIZE, SLOT_SIZE};
			SDL_FillRect(_surface, &slot, HIGHLIGHT);
		}
		BaseBits::draw(_sprites, BaseBits::EMPTY_SLOT, this, i * SLOT_SIZE, 0);
		if (_bases == nullptr || static_cast<size_t>(i) >= _bases->size())
			continue;

		// Facilities of a hostile save may lie past the grid or be of any size: each fill is
		// cut to the slot's grid, so that nothing spills into the next slot.
		const int64_t gridLeft = int64_t(i) * SLOT_SIZE + 2;
		const Area grid = {gridLeft, 2, gridLeft + 2 * Base::GRID_SIZE, 2 + 2 * Base::GRID_SIZE};
		const auto fill = [this, &grid](int64_t x, int64_t y, int64_t w, int64_t h, int color) {
			const int64_t x0 = std::max(x, grid.left), y0 = std::max(y, grid.top);
			const int64_t x1 = std::min(x + w, grid.right), y1 = std::min(y + h, grid.bottom);
			for (int64_t py = y0; py < y1; ++py)
				for (int64_t px = x0; px < x1; ++px)
					setPixel(static_cast<int>(px), static_cast<int>(py), static_cast<Uint8>(color));
		};
		lock();
		for (const BaseFacility *facility : *(*_bases)[i]->getFacilities())
		{
			const int64_t size = facility->getRules()->getSize();
			if (size < 1)
				continue;
			const int shades = facility->getBuildTime() == 0 ? FINISHED_SHADES : BUILDING_SHADES;
			const int64_t x = gridLeft + 2 * int64_t(facility->getX()), y = 2 + 2 * int64_t(facility->getY());
			const int64_t side = 2 * size;
			fill(x, y, side, side, shades + 3);
			fill(x + 1, y + 1, side - 1, side - 1, shades + 5);
			fill(x, y, side - 1, side - 1, shades + 2);
			fill(x + 1, y + 1, side - 2, side - 2, shades + 3);
			fill(x, y, 1, 1, shades + 1);
		}
		unlock();
	}
}

void MiniBaseView::onMouseOver(InputEvent *action, State *state)
{
	const double x = action->getRelativeMouseX() / action->getXScale();
	_hovered = x < 0 ? 0 : static_cast<size_t>(std::floor(x / SLOT_SIZE));
	InteractiveSurface::onMouseOver(action, state);
}

}
