#pragma once
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class CombatUnit;
class SpriteSet;
class Text;

/// The patient's body, one picture per part; wounded parts show in the wound colours. A
/// click on a part selects it, and the two texts give its name and its wounds.
class MedikitView : public InteractiveSurface
{
public:
	static constexpr int WIDTH = 52, HEIGHT = 58;
	/// Colour group of wounded parts.
	static constexpr int WOUND_GROUP = 32;

	/// The body parts come from the set; none draws an empty view.
	MedikitView(const SpriteSet *bodyParts, CombatUnit *unit, Text *partName, Text *woundCount);

	void draw() override;
	void onMouseClick(InputEvent *action, State *state) override;
	/// The first wounded part; the selection stays when no part is wounded.
	void autoSelectPart();
	int getSelectedPart() const { return _selectedPart; }
	/// The part under the view's pixel: the first frame that has a pixel there, or -1. Only the
	/// six body parts count; frames beyond them are drawn only.
	int partAt(int x, int y) const;

private:
	const SpriteSet *_parts;
	CombatUnit *_unit;
	int _selectedPart = 0;
	Text *_partName, *_woundCount;
};

}
