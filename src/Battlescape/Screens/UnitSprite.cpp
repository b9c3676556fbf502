/*
 * Composes the picture of one battle unit, or of one part of a large one, from numbered frames of
 * sprite sets. The setters store the unit, its hand items and the sets and mark the surface for
 * redrawing; setBattleUnit() forgets the items, so they have to be given after it. draw() chooses
 * a routine by the number in the unit's armour. Each routine works out frame numbers and offsets
 * from facing, walk phase, status and held items, then lays the pieces from back to front through
 * drawPiece(). A collapsing unit is shown by a single picture instead in the routines that have
 * one.
 */
#include "UnitSprite.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Campaign/Soldier.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

namespace
{

const char *const RIGHT_HAND = "STR_RIGHT_HAND";
const char *const LEFT_HAND = "STR_LEFT_HAND";

/// Piece slots of the figures with separate torso, legs and arms.
constexpr int T = 0, L = 1, LA = 2, RA = 3, IR = 4, IL = 5;
/// Piece slots of the figures of one body piece with items.
constexpr int BODY = 0, B_IR = 1, B_IL = 2;

// The bob tables are indexed by walk phase, the offset tables that follow by facing. Offsets are
// in pixels, and a positive y moves a piece down.
const int bobSoldier[8] = {1, 0, -1, 0, 1, 0, -1, 0};
const int bobRoutine10[8] = {1, 1, 0, 0, 1, 1, 0, 0};
const int aimRightX[8] = {8, 10, 7, 4, -9, -11, -7, -3};
const int aimRightY[8] = {-6, -3, 0, 2, 0, -4, -7, -9};
const int r10TwoHandedX[8] = {0, 0, 2, 2, 0, 0, 0, 0};
const int r10TwoHandedY[8] = {-3, -3, -1, -1, -1, -3, -3, -2};
const int r10OneHandedX[8] = {-1, 1, 1, 2, 0, -1, 0, 0};
const int r10OneHandedY[8] = {1, -1, -1, -1, -1, -1, -3, 0};
const int r10LeftX[8] = {-8, 2, 7, 14, 7, -2, -4, -8};
const int r10LeftY[8] = {-3, -3, -1, 0, 3, 3, 0, 1};
const int leftX[8] = {-8, 3, 5, 12, 6, -1, -5, -13};
const int leftY[8] = {1, -4, -2, 0, 3, 3, 5, 0};
const int r10AimLeftX[8] = {0, 6, 8, 12, 2, -5, -5, -13};
const int r10AimLeftY[8] = {-4, -6, -1, 0, 3, 0, 1, 0};
const int aimLeftX[8] = {0, 6, 6, 12, -4, -5, -5, -13};
const int aimLeftY[8] = {-4, -4, -1, 0, 5, 0, 1, 0};

// One row per facing, listing the pieces from back to front. Facing 0 draws both items first and
// the right arm last, so the body hides the items.
const int soldierOrder[8][6] = {{IR, IL, LA, L, T, RA}, {LA, L, IL, T, IR, RA}, {LA, L, T, IL, IR, RA},
	{L, T, LA, RA, IR, IL}, {L, RA, T, LA, IR, IL}, {RA, L, IR, IL, T, LA}, {RA, IR, IL, L, T, LA},
	{IR, IL, LA, RA, L, T}};
// Differs from soldierOrder in facings 3, 5 and 7 only. In facing 3, for instance, the right arm
// comes after the items and covers them.
const int soldierOrderTwoHanded[8][6] = {{IR, IL, LA, L, T, RA}, {LA, L, IL, T, IR, RA}, {LA, L, T, IL, IR, RA},
	{L, T, LA, IR, IL, RA}, {L, RA, T, LA, IR, IL}, {RA, L, T, LA, IR, IL}, {RA, IR, IL, L, T, LA},
	{RA, IR, IL, LA, L, T}};

/// Routine 1 uses the slots of the soldier without the legs: body in T's place.
const int r1LeftX[8] = {-8, 3, 7, 13, 6, -3, -5, -13};
const int r1LeftY[8] = {1, -4, -1, 0, 3, 3, 5, 0};
const int r1Order[8][5] = {{IR, IL, LA, T, RA}, {LA, T, RA, IR, IL}, {LA, T, RA, IR, IL}, {T, LA, RA, IR, IL},
	{T, LA, RA, IR, IL}, {RA, T, LA, IR, IL}, {RA, IR, IL, T, LA}, {RA, IR, IL, LA, T}};

// Indexed by the facing of the body, not by that of the turret.
const int roverFlyingTurretX[8] = {-2, -7, -5, 0, 5, 7, 2, 0};
const int roverFlyingTurretY[8] = {-5, -7, -8, -9, -8, -7, -5, -5};

/// The standing frames of routine 16 run the other way round.
const int routine16Direction[8] = {3, 2, 1, 0, 7, 6, 5, 4};
// In facings 3 and 4 the body is drawn first and both items lie over it; in 0 and 7 it is drawn
// last and covers them.
const int oneBodyOrder[8][3] = {{B_IL, B_IR, BODY}, {B_IL, BODY, B_IR}, {BODY, B_IL, B_IR}, {BODY, B_IR, B_IL},
	{BODY, B_IR, B_IL}, {B_IR, BODY, B_IL}, {B_IR, BODY, B_IL}, {B_IR, B_IL, BODY}};

const int r6Bob[8] = {3, 3, 2, 1, 0, 0, 1, 2};
const int r6Sway[8] = {0, 0, 1, 2, 3, 3, 2, 1};
const int r6OneHandedY[8] = {2, 1, 1, 0, 0, 0, 0, 0};
const int r6AimRightX[8] = {8, 10, 5, 2, -8, -10, -5, -2};
const int r6AimRightY[8] = {-6, -3, 0, 0, 2, -3, -7, -9};
const int r6LeftX[8] = {-8, 2, 7, 13, 7, 0, -3, -15};
const int r6LeftY[8] = {1, -4, -2, 0, 3, 3, 5, 0};
const int r6Order[8][6] = {{IR, IL, LA, L, T, RA}, {LA, L, IL, T, IR, RA}, {LA, L, T, RA, IR, IL},
	{L, T, LA, RA, IR, IL}, {RA, L, T, LA, IR, IL}, {RA, L, T, LA, IR, IL}, {RA, L, IR, IL, T, LA},
	{IR, IL, LA, RA, L, T}};

const int r7Order[8][4] = {{LA, L, T, RA}, {LA, L, T, RA}, {LA, L, T, RA}, {L, T, LA, RA}, {RA, L, T, LA},
	{RA, L, T, LA}, {RA, L, T, LA}, {LA, RA, L, T}};

const int r8Frames[8] = {0, 1, 2, 3, 4, 3, 2, 1};

const int r11BodyY[8] = {6, 1, 4, 1, 4, 1, 6, 1};
const int r11TurretX[8] = {-3, -2, 0, 0, 0, 2, 3, 0};
const int r11TurretY[8] = {-3, -5, -4, -2, -4, -5, -3, -3};
// Offsets of the turret picture for parts 0 to 3. Part 1, for example, draws it 16 pixels further
// left and 8 higher than part 0.
const int r11PartX[4] = {0, -16, 16, 0};
const int r11PartY[4] = {0, -8, -8, -16};

// Brings a value into 0 to 7, also a negative one, for which % alone gives a negative remainder:
// -1 becomes 7 and 8 becomes 0. The results index the eight-entry tables.
int wrap8(int value)
{
	return ((value % 8) + 8) % 8;
}

// An empty hand counts as not two-handed, so callers need no test of their own.
bool twoHanded(const CombatItem *item)
{
	return item != nullptr && item->getRules()->isTwoHanded();
}

// A two-handed item being aimed uses the picture two facings further on, going round at the end:
// facing 7 takes picture 1. The item must not be null.
int handFrame(const CombatItem *item, int dir, bool aimedTwoHanded)
{
	return item->getRules()->getHandSprite() + (aimedTwoHanded ? (dir + 2) % 8 : dir);
}

}

UnitSprite::UnitSprite(int width, int height, int x, int y, bool underwater)
	: Surface(width, height, x, y), _unit(nullptr), _part(0), _itemA(nullptr), _itemB(nullptr),
	  _unitSurface(nullptr), _itemSurfaceA(nullptr), _itemSurfaceB(nullptr), _animationFrame(0),
	  _underwater(underwater), _drawingRoutine(0), _recolour()
{
}

// Dropping the items keeps the previous unit's weapons from appearing in the hands of the new one.
void UnitSprite::setBattleUnit(CombatUnit *unit, int part)
{
	_unit = unit;
	_part = part;
	_itemA = _itemB = nullptr;
	_redraw = true;
}

// The item's slot decides the hand. Null, or an item in some other slot, leaves both hands as they
// were, so a hand is emptied only through setBattleUnit().
void UnitSprite::setBattleItem(CombatItem *item)
{
	if (item != nullptr && item->getSlot() != nullptr)
	{
		if (item->getSlot()->getId() == RIGHT_HAND)
			_itemA = item;
		else if (item->getSlot()->getId() == LEFT_HAND)
			_itemB = item;
	}
	_redraw = true;
}

void UnitSprite::setSurfaces(SpriteSet *unitSurface, SpriteSet *itemSurfaceA, SpriteSet *itemSurfaceB)
{
	_unitSurface = unitSurface;
	_itemSurfaceA = itemSurfaceA;
	_itemSurfaceB = itemSurfaceB;
	_redraw = true;
}

// The base class call comes first, so a unit that is missing, out of play or without armour leaves
// no figure drawn. A routine number without a case draws nothing either.
void UnitSprite::draw()
{
	Surface::draw();
	if (_unit == nullptr || _unit->isOutOfPlay() || _unit->getArmorRule() == nullptr)
		return;
	// Kept in a member because several numbers share one routine, which then tells them apart by
	// it.
	_drawingRoutine = _unit->getArmorRule()->getDrawingRoutine();
	switch (_drawingRoutine)
	{
	case 0: case 10: case 13: case 14: drawRoutine0(); break;
	case 1: drawRoutine1(); break;
	case 2: drawRoutine2(); break;
	case 3: drawRoutine3(); break;
	case 4: case 16: case 17: drawRoutine4(); break;
	case 5: drawRoutine5(); break;
	case 6: drawRoutine6(); break;
	case 7: drawRoutine7(); break;
	case 8: drawRoutine8(); break;
	case 9: drawRoutine9(); break;
	case 11: drawRoutine11(); break;
	case 12: case 15: drawRoutine12(); break;
	case 18: drawRoutine18(); break;
	case 19: drawRoutine19(); break;
	case 20: drawRoutine20(); break;
	default: break;
	}
}

// Copies one frame onto this surface, leaving out colour 0. A missing set or frame, a negative
// frame number and a frame that is not 8 bits deep are passed over silently. The target is written
// one byte per pixel, so it has to be 8 bits deep as well.
void UnitSprite::drawPiece(const Piece &piece)
{
	if (piece.set == nullptr || piece.frame < 0)
		return;
	const Surface *frame = piece.set->getFrame(piece.frame);
	if (frame == nullptr)
		return;
	const SDL_Surface *src = frame->getSurface();
	SDL_Surface *dst = _surface;
	if (src->format->BitsPerPixel != 8)
		return;
	// Limits the copy to the overlap of both surfaces, in the frame's coordinates. A piece at x =
	// -9 starts at its column 9; a frame 32 wide at x = 16 on a surface 40 wide stops at column
	// 24. A piece wholly outside gives an empty range.
	const int x0 = std::max(0, -piece.x), x1 = std::min(src->w, dst->w - piece.x);
	const int y0 = std::max(0, -piece.y), y1 = std::min(src->h, dst->h - piece.y);
	const Uint8 *map = piece.recolour ? _recolour.data() : nullptr;
	for (int y = y0; y < y1; ++y)
	{
		const Uint8 *from = static_cast<const Uint8 *>(src->pixels) + y * src->pitch;
		Uint8 *to = static_cast<Uint8 *>(dst->pixels) + (y + piece.y) * dst->pitch + piece.x;
		// Frames are mostly transparent: runs of eight clear pixels are passed over at once.
		for (int x = x0; x < x1; x += 8)
		{
			const int end = std::min(x + 8, x1);
			if (end - x == 8)
			{
				uint64_t run;
				// Copying the bytes avoids reading a 64-bit value from an address that may not be
				// aligned for it. Only full runs of eight are tested, so nothing beyond x1 is
				// read.
				std::memcpy(&run, from + x, sizeof run);
				if (run == 0)
					continue;
			}
			for (int k = x; k < end; ++k)
			{
				if (from[k] != 0)
					to[k] = map != nullptr ? map[from[k]] : from[k];
			}
		}
	}
}

void UnitSprite::drawInOrder(const Piece *pieces, const int *order, int count)
{
	for (int i = 0; i < count; ++i)
		drawPiece(pieces[order[i]]);
}

// Decides which held items are drawn, changing the caller's pointers and not the members. Two
// one-handed items both stay. A two-handed item beside a one-handed one hides it, except while
// aiming, when both are drawn. Of two two-handed items one is left. Callers must use the sorted
// pointers for arms, items and drawing order alike.
void UnitSprite::sortRifles(CombatItem *&right, CombatItem *&left) const
{
	const bool aiming = _unit->getStatus() == CombatUnit::STATUS_AIMING;
	if (!twoHanded(right))
	{
		if (twoHanded(left) && !aiming)
			right = nullptr;
	}
	else if (twoHanded(left))
	{
		// One rifle is shown, in the right-hand place: the one of the hand that fires.
		if (_unit->getWeaponHand() == LEFT_HAND)
			right = left;
		left = nullptr;
	}
	else if (!aiming)
		left = nullptr;
}

// Fills the colour map and returns true only when the option is on and the unit is a soldier with
// look 1, 2 or 3. After false the map must not be used, as it may be blank or belong to an earlier
// soldier.
bool UnitSprite::prepareRecolour()
{
	if (!Options::battleHairBleach)
		return false;
	const Soldier *soldier = _unit->getSoldier();
	if (soldier == nullptr)
		return false;
	int hair, face;
	switch (soldier->getLook())
	{
	case 1: hair = 164; face = 96; break;
	case 2: hair = 245; face = 160; break;
	case 3: hair = 166; face = 163; break;
	default: return false;
	}
	for (int c = 0; c < 256; ++c)
	{
		// With look 2, colour 150 becomes 245 + 6 = 251 and colour 100 becomes 160 + 4 = 164;
		// colours outside the two ranges map to themselves.
		int to = c;
		if (c >= 144 && c <= 159)
			to = hair + c % 16;
		else if (c >= 96 && c <= 111)
			to = face + c % 16;
		// Past the last colour stays on it: a wrap would reach colour 0, which is transparent.
		_recolour[c] = static_cast<Uint8>(std::min(to, 255));
	}
	return true;
}

// Returns true when it has drawn the falling picture, and the caller must then stop, or the
// upright figure would be drawn over it. The fall phase counts on from the base frame.
bool UnitSprite::drawCollapse(int base, bool recolour)
{
	if (_unit->getStatus() != CombatUnit::STATUS_COLLAPSING)
		return false;
	Piece collapse;
	collapse.set = _unitSurface;
	collapse.frame = base + _unit->getFallPhase();
	collapse.recolour = recolour;
	drawPiece(collapse);
	return true;
}

void UnitSprite::drawBody(int frame, int x, int y)
{
	Piece body;
	body.set = _unitSurface;
	body.frame = frame;
	body.x = x;
	body.y = y;
	drawPiece(body);
}

// Assembles a figure from torso, legs, two arms and two items. The order of the steps matters: the
// bare arms are chosen first, held items then replace their frames, and the shifts for kneeling,
// height and aiming are applied to the result.
void UnitSprite::drawRoutine0()
{
	const CombatUnit *u = _unit;
	const std::string &armour = u->getArmorRule()->getType();
	const int routine = _drawingRoutine;
	const int dir = wrap8(u->getDirection());
	const int phase = wrap8(u->getWalkPhase());
	const bool walking = u->getStatus() == CombatUnit::STATUS_WALKING;
	const bool aiming = u->getStatus() == CombatUnit::STATUS_AIMING;

	// Frame bases: collapse, torso A and B, floating legs, right arm with a one-handed
	// item, left arm with a two-handed one, right arm with a two-handed one, aiming it.
	int collapse = 264, torsoA = 32, torsoB = 267, legsFloat = 275, rightOne = 232, leftTwo = 240, rightTwo = 248,
		rightAim = 256;
	if (routine == 10)
		rightOne = 248;
	else if (routine == 13 || routine == 14)
	{
		collapse = 256;
		torsoA = routine == 13 ? 270 : 32;
		torsoB = 262;
		legsFloat = 294;
		rightOne = 248;
		leftTwo = 232;
		rightTwo = rightAim = 240;
		if (routine == 13 && _underwater)
		{
			// Underwater, routine 13 has its own collapse frames, and the second torso falls back
			// to the first for two armour types.
			collapse = 259;
			torsoA = 32;
			torsoB = (armour == "STR_NONE_UC" || armour == "STR_PERSONAL_ARMOR_UC") ? 32 : 286;
		}
	}

	// Prepared before the collapse test because the falling picture is recoloured too.
	const bool recolour = prepareRecolour();
	if (drawCollapse(collapse, recolour))
		return;

	Piece p[6];
	p[T].set = p[L].set = p[LA].set = p[RA].set = _unitSurface;
	p[IR].set = _itemSurfaceA;
	p[IL].set = _itemSurfaceB;

	// The second torso is for gender 1 and for the flying suit, but the power suit has the first
	// whatever the gender.
	const bool torsoTwo = (u->getGender() == 1 || armour == "STR_FLYING_SUIT_UC") && armour != "STR_POWER_SUIT_UC";
	p[T].frame = (torsoTwo ? torsoB : torsoA) + dir;
	const int bob = walking ? (routine == 10 ? bobRoutine10 : bobSoldier)[phase] : 0;
	if (walking)
	{
		p[T].y = bob;
		// Each facing has 24 walking frames: eight of the left arm, eight of the right arm, eight
		// of the legs. Facing 2 in phase 3 takes legs 56 + 48 + 3 = 107.
		p[L].frame = 56 + 24 * dir + phase;
		p[LA].frame = 40 + 24 * dir + phase;
		p[RA].frame = 48 + 24 * dir + phase;
		if (routine == 10 && dir == 3)
			p[LA].y = -1;
	}
	else
	{
		// Kneeling is tested first, so it wins over floating.
		if (u->isKneeled())
			p[L].frame = 24 + dir;
		else if (u->isFloating() && u->getMovementType() == 1)
			p[L].frame = legsFloat + dir;
		else
			p[L].frame = 16 + dir;
		p[LA].frame = dir;
		p[RA].frame = 8 + dir;
	}

	CombatItem *right = _itemA, *left = _itemB;
	sortRifles(right, left);

	if (right != nullptr)
	{
		const bool two = twoHanded(right);
		if (aiming && two)
		{
			p[IR].frame = handFrame(right, dir, true);
			p[IR].x = aimRightX[dir];
			p[IR].y = aimRightY[dir];
		}
		else
		{
			p[IR].frame = handFrame(right, dir, false);
			if (routine == 10)
			{
				p[IR].x = two ? r10TwoHandedX[dir] : r10OneHandedX[dir];
				p[IR].y = two ? r10TwoHandedY[dir] : r10OneHandedY[dir];
			}
		}
		if (two)
		{
			p[LA].frame = leftTwo + dir;
			p[RA].frame = (aiming ? rightAim : rightTwo) + dir;
		}
		else
			p[RA].frame = rightOne + dir;
		if (walking)
		{
			// The arms that hold something are still pictures without a swing of their own, so
			// they and the item follow the torso's bob.
			p[IR].y += bob;
			p[RA].y = bob;
			if (two)
				p[LA].y = bob;
		}
	}

	if (left != nullptr)
	{
		const bool two = twoHanded(left);
		// The left arm has the same picture for a one-handed item and for a two-handed one.
		p[LA].frame = leftTwo + dir;
		if (!two)
		{
			p[IL].frame = handFrame(left, dir, false);
			p[IL].x = (routine == 10 ? r10LeftX : leftX)[dir];
			p[IL].y = (routine == 10 ? r10LeftY : leftY)[dir];
		}
		else if (aiming)
		{
			p[IL].frame = handFrame(left, dir, true);
			p[IL].x = (routine == 10 ? r10AimLeftX : aimLeftX)[dir];
			p[IL].y = (routine == 10 ? r10AimLeftY : aimLeftY)[dir];
			p[RA].frame = rightAim + dir;
		}
		else
		{
			p[IL].frame = handFrame(left, dir, false);
			p[RA].frame = rightTwo + dir;
		}
		if (walking)
		{
			p[LA].y = bob;
			p[IL].y += bob;
			if (two)
				p[RA].y = bob;
		}
	}

	if (u->isKneeled())
	{
		// Replaces the body's offsets but adds to those of the items, which already carry their
		// place in the hand.
		p[T].y = p[LA].y = p[RA].y = 4;
		p[IR].y += 4;
		p[IL].y += 4;
	}
	else if (!walking)
		p[T].y = p[LA].y = p[RA].y = 0;

	// A standing height of 22 needs no correction. Height 18 gives 4, which moves the items down;
	// a taller unit gives a negative value, which moves them up.
	const int heldHigher = 22 - u->getStandHeight();
	p[IR].y += heldHigher;
	p[IL].y += heldHigher;

	if (routine == 0 && recolour)
		p[T].recolour = p[L].recolour = p[LA].recolour = p[RA].recolour = true;

	if (aiming)
	{
		// Aiming moves the whole figure 16 pixels right, making room for offsets that reach left:
		// an aimed item at -11 ends up at 5. Items are shifted by addition to keep those offsets.
		p[T].x = p[L].x = p[LA].x = p[RA].x = 16;
		p[IR].x += 16;
		p[IL].x += 16;
	}
	else if (routine == 10 && walking && dir == 2 && right == nullptr)
		p[RA].x = -6;

	const bool twoHandedOrder = !aiming && (twoHanded(right) || twoHanded(left));
	drawInOrder(p, (twoHandedOrder ? soldierOrderTwoHanded : soldierOrder)[dir], 6);
}

// A figure without separate legs. It uses the soldier's slot numbers, so the legs slot stays
// unfilled and the order table lists five pieces.
void UnitSprite::drawRoutine1()
{
	const CombatUnit *u = _unit;
	if (drawCollapse(64))
		return;
	const int dir = wrap8(u->getDirection());
	const int phase = wrap8(u->getWalkPhase());
	const bool walking = u->getStatus() == CombatUnit::STATUS_WALKING;
	const bool aiming = u->getStatus() == CombatUnit::STATUS_AIMING;

	CombatItem *right = _itemA, *left = _itemB;
	sortRifles(right, left);
	const bool anyTwo = twoHanded(right) || twoHanded(left);

	Piece p[6];
	p[T].set = p[LA].set = p[RA].set = _unitSurface;
	p[IR].set = _itemSurfaceA;
	p[IL].set = _itemSurfaceB;
	// Spreads eight phases over five frames: 0, 0, 1, 1, 2, 3, 3, 4. The last walking frame is 24
	// + 35 + 4 = 63, directly before the collapse frames.
	p[T].frame = walking ? 24 + 5 * dir + static_cast<int>(phase / 1.6) : dir + 16;
	p[LA].frame = (left != nullptr || anyTwo) ? 67 + dir : dir + 8;
	if (anyTwo)
		p[RA].frame = (aiming ? 83 : 75) + dir;
	else if (right != nullptr)
		p[RA].frame = 91 + dir;
	else
		p[RA].frame = dir;

	if (right != nullptr)
	{
		const bool aimed = aiming && twoHanded(right);
		p[IR].frame = handFrame(right, dir, aimed);
		if (aimed)
		{
			p[IR].x = aimRightX[dir];
			p[IR].y = aimRightY[dir];
		}
	}
	if (left != nullptr)
	{
		const bool two = twoHanded(left);
		p[IL].frame = handFrame(left, dir, aiming && two);
		if (!two)
		{
			p[IL].x = r1LeftX[dir];
			p[IL].y = r1LeftY[dir];
		}
		else if (aiming)
		{
			p[IL].x = aimLeftX[dir];
			p[IL].y = aimLeftY[dir];
		}
	}
	if (aiming)
	{
		p[T].x = p[LA].x = p[RA].x = 16;
		p[IR].x += 16;
		p[IL].x += 16;
	}
	drawInOrder(p, r1Order[dir], 5);
}

// Draws one part of a large unit with eight facings per part; flying bodies start 32 frames later,
// so part 2 in facing 5 takes 5 + 16 + 32 = 53. The animated picture goes beneath the body, and
// the turret goes on last, with part 3 alone.
void UnitSprite::drawRoutine2()
{
	const CombatUnit *u = _unit;
	const int dir = wrap8(u->getDirection());
	const bool flying = u->getMovementType() == 1;
	if (flying && _part >= 1)
		drawBody(96 + 8 * _part + wrap8(_animationFrame));
	drawBody(dir + 8 * _part + (flying ? 32 : 0));
	if (_part == 3 && u->getTurretType() != -1)
	{
		const int turret = 64 + 8 * u->getTurretType() + wrap8(u->getDirectionTurret());
		if (flying)
			drawBody(turret, roverFlyingTurretX[dir], roverFlyingTurretY[dir]);
		else
			drawBody(turret, 0, -4);
	}
}

void UnitSprite::drawRoutine3()
{
	const int dir = wrap8(_unit->getDirection());
	// Parts from 1 up have an animated picture under the body; part 1 uses frames 32 to 39.
	if (_part >= 1)
		drawBody(wrap8(_animationFrame) + 8 * _part + 24);
	drawBody(dir + 8 * _part);
}

// One body picture with up to two items. The three routine numbers differ in where their frames
// begin, and 16 also in the order of its standing frames.
void UnitSprite::drawRoutine4()
{
	const CombatUnit *u = _unit;
	int standing = 0, walkingBase = 8, collapse = 72;
	if (_drawingRoutine == 16)
	{
		standing = 64;
		walkingBase = 0;
	}
	else if (_drawingRoutine == 17)
	{
		standing = 140;
		walkingBase = 76;
		collapse = 148;
	}
	if (drawCollapse(collapse))
		return;
	const int dir = wrap8(u->getDirection());
	const int phase = wrap8(u->getWalkPhase());
	const bool walking = u->getStatus() == CombatUnit::STATUS_WALKING;
	const bool aiming = u->getStatus() == CombatUnit::STATUS_AIMING;

	CombatItem *right = _itemA, *left = _itemB;
	sortRifles(right, left);
	// Built-in weapons are part of the body's picture.
	if (right != nullptr && right->getRules()->isFixed())
		right = nullptr;
	if (left != nullptr && left->getRules()->isFixed())
		left = nullptr;

	Piece p[3];
	p[BODY].set = _unitSurface;
	p[B_IR].set = _itemSurfaceA;
	p[B_IL].set = _itemSurfaceB;
	if (walking)
		p[BODY].frame = walkingBase + 8 * dir + phase;
	else
		p[BODY].frame = standing + (_drawingRoutine == 16 ? routine16Direction[dir] : dir);

	if (right != nullptr)
	{
		const bool aimed = aiming && twoHanded(right);
		p[B_IR].frame = handFrame(right, dir, aimed);
		if (aimed)
		{
			p[B_IR].x = aimRightX[dir];
			p[B_IR].y = aimRightY[dir];
		}
		else if (right->getSlot() == nullptr || right->getSlot()->getId() != RIGHT_HAND)
		{
			// sortRifles() can move the left hand's item into this place. The slot tells the two
			// apart, and such an item gets the left-hand offsets.
			p[B_IR].x = leftX[dir];
			p[B_IR].y = leftY[dir];
		}
	}
	if (left != nullptr)
	{
		const bool two = twoHanded(left);
		p[B_IL].frame = handFrame(left, dir, aiming && two);
		if (!two)
		{
			p[B_IL].x = leftX[dir];
			p[B_IL].y = leftY[dir];
		}
		else if (aiming)
		{
			p[B_IL].x = aimLeftX[dir];
			p[B_IL].y = aimLeftY[dir];
		}
	}
	if (aiming)
	{
		p[BODY].x = 16;
		p[B_IR].x += 16;
		p[B_IL].x += 16;
	}
	drawInOrder(p, oneBodyOrder[dir], 3);
}

void UnitSprite::drawRoutine5()
{
	const int dir = wrap8(_unit->getDirection());
	// Walking takes 16 frames per facing and four per part, each held for two phases: facing 3,
	// part 2, phase 5 gives 32 + 48 + 8 + 2 = 90.
	if (_unit->getStatus() == CombatUnit::STATUS_WALKING)
		drawBody(32 + 16 * dir + 4 * _part + (wrap8(_unit->getWalkPhase()) / 2) % 4);
	else
		drawBody(dir + 8 * _part);
}

// Works like the soldier's figure with its own tables, but the upper body also sways sideways in
// walking. Arm frames are settled before the bob and the aiming shift are applied.
void UnitSprite::drawRoutine6()
{
	const CombatUnit *u = _unit;
	if (drawCollapse(96))
		return;
	const int dir = wrap8(u->getDirection());
	const int phase = wrap8(u->getWalkPhase());
	const bool walking = u->getStatus() == CombatUnit::STATUS_WALKING;
	const bool aiming = u->getStatus() == CombatUnit::STATUS_AIMING;

	CombatItem *right = _itemA, *left = _itemB;
	sortRifles(right, left);

	Piece p[6];
	p[T].set = p[L].set = p[LA].set = p[RA].set = _unitSurface;
	p[IR].set = _itemSurfaceA;
	p[IL].set = _itemSurfaceB;
	p[T].frame = dir + 24;
	p[L].frame = walking ? 32 + 8 * dir + phase : dir + 16;
	p[LA].frame = (left != nullptr || twoHanded(right) || twoHanded(left)) ? 107 + dir : dir;
	if (twoHanded(right))
		p[RA].frame = (aiming ? 123 : 115) + dir;
	else if (right != nullptr)
		p[RA].frame = 99 + dir;
	else
		p[RA].frame = dir + 8;

	const int bob = walking ? r6Bob[phase] : 0;
	if (right != nullptr)
	{
		const bool two = twoHanded(right);
		p[IR].frame = handFrame(right, dir, aiming && two);
		if (aiming && two)
		{
			p[IR].x = r6AimRightX[dir];
			p[IR].y = r6AimRightY[dir];
		}
		else if (!two)
			p[IR].y = r6OneHandedY[dir];
		p[IR].y += bob;
	}
	if (left != nullptr)
	{
		const bool two = twoHanded(left);
		p[IL].frame = handFrame(left, dir, aiming && two);
		if (!two)
		{
			p[IL].x = r6LeftX[dir];
			p[IL].y = r6LeftY[dir] + bob;
		}
		else if (aiming)
		{
			p[IL].x = aimLeftX[dir];
			p[IL].y = aimLeftY[dir];
		}
	}
	if (walking)
	{
		p[T].y = p[LA].y = p[RA].y = bob;
		// Facings 0 to 2 sway to the right, 4 to 6 to the left, and 3 and 7 not at all. In phase 4
		// that is 3, -3 or 0 pixels.
		const int sway = dir <= 2 ? r6Sway[phase] : (dir >= 4 && dir <= 6) ? -r6Sway[phase] : 0;
		p[T].x = p[LA].x = p[RA].x = sway;
	}
	if (aiming)
	{
		p[T].x = p[L].x = p[LA].x = p[RA].x = 16;
		p[IR].x += 16;
		p[IL].x += 16;
	}
	drawInOrder(p, r6Order[dir], 6);
}

// A figure in four pieces that never shows held items. Walking frames run up to 48 + 168 + 7 =
// 223, directly before the collapse frames.
void UnitSprite::drawRoutine7()
{
	const CombatUnit *u = _unit;
	if (drawCollapse(224))
		return;
	const int dir = wrap8(u->getDirection());
	const int phase = wrap8(u->getWalkPhase());
	Piece p[4];
	p[T].set = p[L].set = p[LA].set = p[RA].set = _unitSurface;
	p[T].frame = dir + 24;
	if (u->getStatus() == CombatUnit::STATUS_WALKING)
	{
		p[T].y = bobSoldier[phase];
		p[L].frame = 48 + 24 * dir + phase;
		p[LA].frame = 32 + 24 * dir + phase;
		p[RA].frame = 40 + 24 * dir + phase;
	}
	else
	{
		p[L].frame = dir + 16;
		p[LA].frame = dir;
		p[RA].frame = dir + 8;
	}
	drawInOrder(p, r7Order[dir], 4);
}

void UnitSprite::drawRoutine8()
{
	if (drawCollapse(6))
		return;
	// The idle frames run up to 4 and back down again, the same for every facing; aiming shows
	// frame 5.
	drawBody(_unit->getStatus() == CombatUnit::STATUS_AIMING ? 5 : r8Frames[wrap8(_animationFrame)]);
}

void UnitSprite::drawRoutine9()
{
	if (drawCollapse(25))
		return;
	drawBody(wrap8(_animationFrame));
}

void UnitSprite::drawRoutine11()
{
	const CombatUnit *u = _unit;
	const int dir = wrap8(u->getDirection());
	// Keeps the part within the four entries of the turret's part offsets.
	const int part = std::clamp(_part, 0, 3);
	int body;
	if (u->getMovementType() == 1)
		body = 128 + wrap8(_animationFrame) / 2 + 4 * (part + 4 * dir);
	else
	{
		// Each facing has four parts of four frames: facing 2, part 1, phase 5 gives 4 * 9 + 2 =
		// 38. The highest is 127, so the flying frames begin at 128 with the same layout, moved by
		// the animation instead of the walk.
		body = 4 * (part + 4 * dir);
		if (u->getStatus() == CombatUnit::STATUS_WALKING)
			body += (wrap8(u->getWalkPhase()) / 2) % 4;
	}
	drawBody(body, 0, r11BodyY[dir]);
	// Each part draws the whole turret, shifted so that the four pictures make one.
	if (u->getTurretType() != -1)
	{
		drawBody(256 + 8 * u->getTurretType() + wrap8(u->getDirectionTurret()), r11TurretX[dir] + r11PartX[part],
			r11TurretY[dir] + r11BodyY[dir] + r11PartY[part]);
	}
}

// Eight animation frames per part, whatever the facing. Only routine 15 has a collapse picture; 12
// goes on with its animation.
void UnitSprite::drawRoutine12()
{
	if (_drawingRoutine == 15 && drawCollapse(8))
		return;
	drawBody(wrap8(_animationFrame) + 8 * _part);
}

void UnitSprite::drawRoutine18()
{
	if (drawCollapse(16))
		return;
	const int dir = wrap8(_unit->getDirection());
	// Walking has a single picture per facing, so the walk phase plays no role.
	drawBody(_unit->getStatus() == CombatUnit::STATUS_WALKING ? dir + 8 : dir);
}

void UnitSprite::drawRoutine19()
{
	const int dir = wrap8(_unit->getDirection());
	// Each part has five frames, one standing and four walking. Facing 1, part 2 stands in frame
	// 30 and walks through 31 to 34.
	int frame = 20 * dir + 5 * _part;
	if (_unit->getStatus() == CombatUnit::STATUS_WALKING)
		frame += (wrap8(_unit->getWalkPhase()) / 2) % 4 + 1;
	drawBody(frame);
}

void UnitSprite::drawRoutine20()
{
	const int dir = wrap8(_unit->getDirection());
	// Runs through four frames per part whether the unit moves or not: animation 6, part 1, facing
	// 2 gives 2 + 4 * 9 = 38.
	drawBody(wrap8(_animationFrame) % 4 + 4 * (_part + 4 * dir));
}

}
