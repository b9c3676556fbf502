#pragma once
#include <memory>
#include "Campaign/Base.h"
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class BaseFacility;
class Font;
class Language;
class RuleBaseFacility;
class SpriteSet;
class Text;
class Timer;

/// The 6 x 6 layout grid of one base: ground, facilities finished or being built, the links
/// between finished neighbours, the crafts docked in the hangars and the days left. It follows
/// the mouse cell by cell, shows a blinking selector the size of a facility about to be placed
/// and answers whether that facility may go at the hovered cell and whether it would queue.
class BaseView : public InteractiveSurface
{
public:
	/// Side of one grid cell, in pixels.
	static constexpr int CELL = 32;
	static constexpr int GRID = Base::GRID_SIZE;

	BaseView();
	~BaseView() override;

	/// The base pictures to draw from; set before the first draw.
	void setSpriteSet(SpriteSet *sprites) { _sprites = sprites; }
	/// Shows the base (not owned) and reads its facility list into the grid again.
	void setBase(Base *base);
	Base *getBase() const { return _base; }
	/// A selector of size x size cells for a facility about to be placed; 0 or less: none.
	void setSelectorSize(int size);
	Surface *getSelector() const { return _selector; }

	/// Whether a facility of the rule may be built at the hovered cell: inside the grid, on
	/// empty cells and beside a finished facility (or, with the building queue, any facility).
	bool canPlace(const RuleBaseFacility *rule) const;
	/// Whether such a facility would have to wait for a neighbour under construction.
	bool wouldQueue(const RuleBaseFacility *rule) const;
	/// Gives every queued facility the days until the neighbours it waits for are built.
	void recomputeQueue();

	BaseFacility *getHoveredFacility() const { return _hovered; }
	int getGridX() const { return _gridX; }
	int getGridY() const { return _gridY; }
	/// The facility in a cell of the grid, or none (also for a cell outside it).
	BaseFacility *getFacilityAt(int x, int y) const;
	/// Drops the hovered facility from the grid, as when it is dismantled.
	void forgetFacility();
	/// Flips the selector between its frame and nothing; every 100 ms while ticked.
	void blink();

	/// The days left of a facility under construction as the view draws them over its picture,
	/// placed in the view; none for a finished facility, one off the grid, or before the fonts.
	std::unique_ptr<Text> makeDaysText(const BaseFacility &facility) const;

	void tick() override;
	void draw() override;
	/// The grid, then the selector over it.
	void blit(Surface *surface) override;
	void setFonts(Font *big, Font *small, Language *lang) override;
	void onMouseOver(InputEvent *action, State *state) override;
	void onMouseLeave(InputEvent *action, State *state) override;

private:
	Base *_base = nullptr;
	SpriteSet *_sprites = nullptr;
	BaseFacility *_grid[GRID][GRID];
	BaseFacility *_hovered = nullptr;
	Font *_big = nullptr, *_small = nullptr;
	Language *_lang = nullptr;
	int _gridX = 0, _gridY = 0;
	int _selectorSize = 0;
	Surface *_selector = nullptr;
	bool _blink = true;
	Timer *_timer;

	/// The facilities in the cells along the edges of the square of size s at (x, y), in the
	/// placement test's order, until visit returns true; whether it did.
	template <class Visit>
	bool anyEdgeNeighbour(int x, int y, int s, Visit visit) const;
	/// The selector's one-pixel frame in colour 16 around a transparent inside.
	void drawSelectorFrame();
};

}
