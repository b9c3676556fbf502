#pragma once
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Battlefield;
class CombatUnit;
class SpriteSet;

/// The motion scanner's radar: a blob for every unit within nine cells that has moved this
/// turn, on any level, sized by how far it moved, and the user's facing in the middle.
class ScannerView : public InteractiveSurface
{
public:
	static constexpr int SIZE = 152, RANGE = 9;

	/// The blobs and arrows come from the set; none draws an empty view.
	ScannerView(const SpriteSet *blobs, Battlefield *battle, CombatUnit *unit);

	void draw() override;
	/// The frame over the view takes the clicks.
	void onMouseClick(InputEvent *, State *) override {}
	/// The pulse: 0, 1, 0, 1 ...
	void animate();
	int getFrame() const { return _frame; }

private:
	const SpriteSet *_blobs;
	Battlefield *_battle;
	CombatUnit *_unit;
	int _frame = 0;

	void drawFrame(int index, int x, int y);
};

}
