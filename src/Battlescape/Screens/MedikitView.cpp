/*
 * Draws the patient from one picture per body part and turns clicks into a selected part. The
 * frame number in the sprite set is also the part number used for wounds and names. Drawing
 * refreshes the two texts as well, so a change of selection or wounds shows only after draw.
 */
#include "MedikitView.h"
#include <string>
#include "Battlescape/CombatUnit.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/SpriteSet.h"
#include "Engine/State.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

// Indexed by body part number, so the order must match the unit's wound indices.
const char *const PART_NAMES[CombatUnit::BODY_PARTS] = {
	"STR_HEAD", "STR_TORSO", "STR_RIGHT_ARM", "STR_LEFT_ARM", "STR_RIGHT_LEG", "STR_LEFT_LEG"};

}

MedikitView::MedikitView(const SpriteSet *bodyParts, CombatUnit *unit, Text *partName, Text *woundCount)
	: InteractiveSurface(WIDTH, HEIGHT, 95, 60), _parts(bodyParts), _unit(unit), _partName(partName),
	  _woundCount(woundCount)
{
	autoSelectPart();
	_redraw = true;
}

void MedikitView::autoSelectPart()
{
	for (int part = 0; part < CombatUnit::BODY_PARTS; ++part)
		if (_unit->getFatalWounds(part) != 0)
		{
			_selectedPart = part;
			return;
		}
}

void MedikitView::draw()
{
	SDL_FillRect(getSurface(), nullptr, 0);
	if (_parts != nullptr)
	{
		for (const auto &frame : _parts->getFrames())
		{
			const int part = frame.first;
			const bool wounded = part >= 0 && part < CombatUnit::BODY_PARTS && _unit->getFatalWounds(part) != 0;
			// Wounded parts pass 32 / 16 + 1 = 3 as their colour, the others 0.
			frame.second->blitShaded(this, getX(), getY(), 0, false, wounded ? WOUND_GROUP / 16 + 1 : 0);
		}
	}
	const Language *lang = State::game != nullptr ? State::game->getLanguage() : nullptr;
	if (_partName != nullptr && lang != nullptr)
		_partName->setText(lang->lookup(PART_NAMES[_selectedPart]));
	if (_woundCount != nullptr)
		_woundCount->setText(std::to_wstring(_unit->getFatalWounds(_selectedPart)));
	_redraw = false;
}

int MedikitView::partAt(int x, int y) const
{
	if (_parts == nullptr)
		return -1;
	for (const auto &frame : _parts->getFrames())
	{
		const Surface *picture = frame.second.get();
		// Pictures may differ in size, so each is checked against its own bounds before the pixel
		// is read.
		if (x < 0 || y < 0 || x >= picture->getWidth() || y >= picture->getHeight())
			continue;
		if (picture->getPixel(x, y) != 0)
			return frame.first >= 0 && frame.first < CombatUnit::BODY_PARTS ? frame.first : -1;
	}
	return -1;
}

void MedikitView::onMouseClick(InputEvent *action, State *)
{
	// Mouse positions are in scaled pixels: at scale 2, 60 becomes 30. A click beside the body
	// keeps the old selection.
	const int x = int(action->getRelativeMouseX() / action->getXScale());
	const int y = int(action->getRelativeMouseY() / action->getYScale());
	const int part = partAt(x, y);
	if (part < 0)
		return;
	_selectedPart = part;
	draw();
}

}
