#pragma once
#include <array>
#include "Engine/Surface.h"

namespace Orvane
{

class CombatItem;
class CombatUnit;
class SpriteSet;

/// The picture of one battle unit for one of the cells it covers, composed from the frames
/// of the unit's sprite set and of the two hand-item sets: body pieces in the pose of the
/// unit's direction, walking phase, kneeling, flying, aiming or collapsing, with the items
/// in its hands. The armour names one of 21 drawing routines, one per layout of unit art.
class UnitSprite : public Surface
{
public:
	/// Drawing routines are numbered from 0 to ROUTINES - 1.
	static constexpr int ROUTINES = 21;

	/// The underwater flag: the battle has a depth.
	UnitSprite(int width, int height, int x = 0, int y = 0, bool underwater = false);

	/// The unit and the part (dx + 2 dy of its footprint) to draw; both hands become empty.
	void setBattleUnit(CombatUnit *unit, int part = 0);
	/// The item goes to the hand its slot names; nothing for an item in no hand.
	void setBattleItem(CombatItem *item);
	void setSurfaces(SpriteSet *unitSurface, SpriteSet *itemSurfaceA, SpriteSet *itemSurfaceB);
	void setAnimationFrame(int frame) { _animationFrame = frame; }
	void setUnderwater(bool underwater) { _underwater = underwater; }

	/// Clears the picture and runs the armour's drawing routine; nothing for a routine out
	/// of range, a unit out of play or no unit.
	void draw() override;

private:
	/// One frame placed in the picture; recoloured pieces go through the colour map.
	struct Piece
	{
		SpriteSet *set = nullptr;
		int frame = -1;
		int x = 0, y = 0;
		bool recolour = false;
	};
	CombatUnit *_unit;
	int _part;
	CombatItem *_itemA, *_itemB;
	SpriteSet *_unitSurface, *_itemSurfaceA, *_itemSurfaceB;
	int _animationFrame;
	bool _underwater;
	int _drawingRoutine;
	/// The hair and face colours of the soldier's look, identity elsewhere.
	std::array<Uint8, 256> _recolour;

	void drawPiece(const Piece &piece);
	/// Draws the pieces in the order of the indices; -1 ends the list.
	void drawInOrder(const Piece *pieces, const int *order, int count);
	/// Which hand items are shown: see the rules of the soldier art.
	void sortRifles(CombatItem *&right, CombatItem *&left) const;
	/// Fills the colour map; false when the unit keeps its colours.
	bool prepareRecolour();

	void drawRoutine0();
	void drawRoutine1();
	void drawRoutine2();
	void drawRoutine3();
	void drawRoutine4();
	void drawRoutine5();
	void drawRoutine6();
	void drawRoutine7();
	void drawRoutine8();
	void drawRoutine9();
	void drawRoutine11();
	void drawRoutine12();
	void drawRoutine18();
	void drawRoutine19();
	void drawRoutine20();
	/// The collapse frame alone; true when the unit collapses.
	bool drawCollapse(int base, bool recolour = false);
	void drawBody(int frame, int x = 0, int y = 0);
};

}
