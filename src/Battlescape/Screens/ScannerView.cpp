/*
 * Draws the radar by scanning the square of map columns around the unit and stamping one frame per
 * moving unit it finds. animate() flips the pulse and calls draw(), which clears and rebuilds the
 * whole picture from the battle's present state.
 */
#include "ScannerView.h"
#include <algorithm>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Engine/SpriteSet.h"

namespace Orvane
{

namespace
{

/// Frames of the set: blobs of increasing size from 0, the eight facings from 7.
constexpr int ARROWS = 7, LARGEST_BLOB = 5;

}

ScannerView::ScannerView(const SpriteSet *blobs, Battlefield *battle, CombatUnit *unit)
	: InteractiveSurface(SIZE, SIZE, 56, 24), _blobs(blobs), _battle(battle), _unit(unit)
{
	_redraw = true;
}

void ScannerView::drawFrame(int index, int x, int y)
{
	const Surface *frame = _blobs != nullptr ? _blobs->getFrame(index) : nullptr;
	if (frame != nullptr)
		frame->blitShaded(this, getX() + x, getY() + y, 0);
}

void ScannerView::draw()
{
	SDL_FillRect(getSurface(), nullptr, 0);
	_redraw = false;
	if (_battle == nullptr || _unit == nullptr)
		return;
	const Position &at = _unit->getPosition();
	for (int dx = -RANGE; dx <= RANGE; ++dx)
		for (int dy = -RANGE; dy <= RANGE; ++dy)
			for (int z = 0; z < _battle->getHeight(); ++z)
			{
				// Near the map's edge the square reaches outside it, hence the test for a missing
				// tile.
				const MapTile *tile = _battle->tileAt(Position(at.x + dx, at.y + dy, z));
				const CombatUnit *unit = tile != nullptr ? tile->getUnit() : nullptr;
				if (unit == nullptr || unit->getMotionPoints() == 0)
					continue;
				// Motion of 4 gives size 0, 12 gives 2, and 25 or more gives 5. The pulse adds at
				// most 1, so the highest blob frame is 6, just below the arrows.
				const int size = std::min(LARGEST_BLOB, unit->getMotionPoints() / 5);
				// Cells are 8 pixels apart around 68, so dx = -9 lands at -4 and dx = 9 at 140.
				drawFrame(_frame + size, 8 * dx + 68, 8 * dy + 68);
			}
	// Drawn last so that the arrow stays above a blob in the middle.
	drawFrame(ARROWS + _unit->getDirection(), 68, 68);
}

void ScannerView::animate()
{
	_frame = 1 - _frame;
	draw();
}

}
