#pragma once
#include <vector>
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Base;
class SpriteSet;

/// The strip of eight base slots for switching between bases: each slot a 16 x 16 miniature
/// of a base's grid, finished facilities and those being built in different colours, the
/// slot of the shown base highlighted. It reports the slot under the mouse; its screen
/// switches the bases.
class MiniBaseView : public InteractiveSurface
{
public:
	static constexpr int SLOTS = 8;
	static constexpr int SLOT_SIZE = 16;

	MiniBaseView(int width, int height, int x = 0, int y = 0);
	~MiniBaseView() override;

	/// The campaign's base list (not owned); none draws every slot empty.
	void setBases(const std::vector<Base *> *bases) { _bases = bases; _redraw = true; }
	void setSpriteSet(SpriteSet *sprites) { _sprites = sprites; _redraw = true; }
	/// The slot drawn highlighted; its owner marks the strip for redrawing.
	void setSelectedBase(size_t slot) { _selected = slot; _redraw = true; }
	size_t getSelectedBase() const { return _selected; }
	/// The slot last under the mouse.
	size_t getHoveredBase() const { return _hovered; }
	void setRedraw() { _redraw = true; }

	void draw() override;
	void onMouseOver(InputEvent *action, State *state) override;

private:
	const std::vector<Base *> *_bases = nullptr;
	SpriteSet *_sprites = nullptr;
	size_t _selected = 0;
	size_t _hovered = 0;
};

}
