/*
 * Shows a unit's carried items and the ground under it as a grid of sections, and moves items
 * between them. Sections, contents and the held item are drawn to separate layers that blit stacks
 * up, so a change redraws just the layer it touches. layOutGround gives the tile's items their
 * cells and rebuilds the stack counts, which setHeldItem lowers and drawContents reads.
 * drawContents also collects the positions of primed items for the pulse timer. placeItem changes
 * ownership and slots without drawing, so a layout or redraw has to follow it.
 */
#include "Inventory.h"
#include <algorithm>
#include <cmath>
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Engine/Font.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/SpriteSet.h"
#include "Engine/Timer.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"
#include "WarningMessage.h"

namespace Orvane
{

namespace
{

const int CELL = RuleInventory::SLOT_W;
const int HAND_W = RuleInventory::HAND_W * CELL, HAND_H = RuleInventory::HAND_H * CELL;
// Rises and falls by single steps and joins up at the ends, so the pulse has no jump. Its eight
// entries match the wrap in pulsePrimedMarkers.
const int PULSE[] = {0, 1, 2, 3, 4, 3, 2, 1};

void fill(Surface *surface, int x, int y, int w, int h, Uint8 color)
{
	SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
	SDL_FillRect(surface->getSurface(), &r, color);
}

void clear(Surface *surface)
{
	SDL_FillRect(surface->getSurface(), nullptr, 0);
}

/// A cell's outline shared with its neighbours: 17 x 17 with the inside one pixel in.
void drawCell(Surface *surface, int x, int y)
{
	fill(surface, x, y, CELL + 1, CELL + 1, Inventory::OUTLINE);
	fill(surface, x + 1, y + 1, CELL - 1, CELL - 1, Inventory::INSIDE);
}

// A dead unit's body item carries a unit too, hence the test of its status.
bool isUnconsciousBody(const CombatItem *item)
{
	return item->getUnit() != nullptr && item->getUnit()->getStatus() == CombatUnit::STATUS_UNCONSCIOUS;
}

}

Inventory::Inventory(const Ruleset &rules, const ResourcePack *pack, bool outsideBattleScreen)
	: InteractiveSurface(WIDTH, HEIGHT, 0, 0), _pack(pack), _outsideBattleScreen(outsideBattleScreen)
{
	for (const std::string &id : rules.getInvsList())
	{
		RuleInventory *section = rules.getInventory(id);
		if (section != nullptr)
			_sectionList.push_back(section);
	}
	// The order by id decides which section wins in sectionAt where two overlap, which is drawn
	// first, and which becomes the ground if there are several.
	std::sort(_sectionList.begin(), _sectionList.end(),
		[](const RuleInventory *a, const RuleInventory *b) { return a->getId() < b->getId(); });
	for (RuleInventory *section : _sectionList)
	{
		if (section->getType() == RuleInventory::GROUND && _ground == nullptr)
			_ground = section;
	}

	_sections = new Surface(WIDTH, HEIGHT, 0, 0);
	_contents = new Surface(WIDTH, HEIGHT, 0, 0);
	_heldPicture = new Surface(HAND_W, HAND_H, 0, 0);
	_warning = new WarningMessage(48, 176);
	_warning->setColor(32);
	_warning->setTextColor(15);
	_stackNumber = new NumberText(15, 15, 0, 0);
	_stackNumber->setBordered(true);
	_stackNumber->setColor(STACK_NUMBER);
	_label = new Text(80, 9, 0, 0);
	_label->setColor(LABEL);
	_label->setHighContrast(true);
	_pulseTimer = new Timer(PULSE_INTERVAL);
	_pulseTimer->onTimer(SurfaceHandler(&Inventory::pulsePrimedMarkers));
	_pulseTimer->start();
}

Inventory::~Inventory()
{
	delete _sections;
	delete _contents;
	delete _heldPicture;
	delete _warning;
	delete _stackNumber;
	delete _label;
	delete _pulseTimer;
}

// On the ground every item of the tile is tested, whatever its slot; elsewhere the carried items
// of the same section are. A unit without a tile has no overlap on the ground.
bool Inventory::overlapsItem(const CombatUnit *unit, const CombatItem *item, const RuleInventory *section, int x,
	int y)
{
	if (section->getType() == RuleInventory::GROUND)
	{
		const MapTile *tile = unit->getTile();
		if (tile == nullptr)
			return false;
		for (const CombatItem *other : tile->getItems())
		{
			if (other->coversCell(x, y, item))
				return true;
		}
		return false;
	}
	for (const CombatItem *other : unit->getInventory())
	{
		if (other->getSlot() == section && other->coversCell(x, y, item))
			return true;
	}
	return false;
}

// Items stack when a player could not tell them apart: same rule, same load, same medical
// supplies, neither primed nor a body. Two rifles with 20 and 19 rounds stay apart, and so do a
// loaded and an empty one.
bool Inventory::stacksWith(const CombatItem *existing, const CombatItem *item)
{
	if (existing == nullptr || item == nullptr || existing->getRules() != item->getRules())
		return false;
	const CombatItem *a = existing->getAmmoItem(), *b = item->getAmmoItem();
	if ((a == nullptr) != (b == nullptr))
		return false;
	// One loaded and one empty item were sorted out above, so b is set whenever a is.
	if (a != nullptr && (a->getRules() != b->getRules() || a->getAmmoQuantity() != b->getAmmoQuantity()))
		return false;
	return existing->getFuseTimer() == -1 && item->getFuseTimer() == -1 && existing->getUnit() == nullptr
		&& item->getUnit() == nullptr && existing->getPainKillerQuantity() == item->getPainKillerQuantity()
		&& existing->getHealQuantity() == item->getHealQuantity()
		&& existing->getStimulantQuantity() == item->getStimulantQuantity();
}

// Takes pixels and, on a hit, returns the section with x and y changed to its column and row. On a
// miss both keep their values.
RuleInventory *Inventory::sectionAt(int &x, int &y) const
{
	for (RuleInventory *section : _sectionList)
	{
		// slotAtPosition may write to its arguments, so each section gets fresh copies of the
		// point.
		int cx = x, cy = y;
		if (section->slotAtPosition(&cx, &cy))
		{
			x = cx;
			y = cy;
			return section;
		}
	}
	return nullptr;
}

// Handles three moves: out of the inventory altogether (no section), onto the ground, and from the
// ground or from nowhere to the unit. A move between two carried sections, or within one, changes
// just the slot and the cell. The item's old slot selects the case, so it is overwritten last.
void Inventory::placeItem(CombatItem *item, RuleInventory *section, int x, int y)
{
	const bool onGround = item->getSlot() != nullptr && item->getSlot()->getType() == RuleInventory::GROUND;
	MapTile *tile = _unit != nullptr ? _unit->getTile() : nullptr;
	if (section == nullptr)
	{
		if (onGround)
		{
			if (item->getTile() != nullptr)
				item->getTile()->removeItem(item);
		}
		else
			item->moveToOwner(nullptr);
	}
	else if (section != item->getSlot())
	{
		if (section->getType() == RuleInventory::GROUND)
		{
			item->moveToOwner(nullptr);
			if (tile != nullptr)
				tile->addItem(item, section);
			if (isUnconsciousBody(item) && _unit != nullptr)
			{
				CombatUnit *body = item->getUnit();
				// The old position is saved before it is replaced; the other way round both would
				// be the new one.
				body->setLastPosition(body->getPosition());
				body->setPosition(_unit->getPosition());
			}
		}
		else if (onGround || item->getSlot() == nullptr)
		{
			item->moveToOwner(_unit);
			if (item->getTile() != nullptr)
				item->getTile()->removeItem(item);
			item->setDroppedOnAlienTurn(false);
			// A carried body has no place on the map; dropping it gives it the carrier's position.
			if (isUnconsciousBody(item))
				item->getUnit()->setPosition(Position(-1, -1, -1));
		}
	}
	item->setSlot(section);
	item->setSlotX(x);
	item->setSlotY(y);
}

int Inventory::getStackCount(int column, int row) const
{
	// Keys are columns from the start of the ground, not from the scrolled view.
	auto i = _stackCounts.find({column, row});
	return i == _stackCounts.end() ? 0 : i->second;
}

// Places the tile's items anew from the left, stacking like with like, and recounts the stacks, so
// it has to run after items come to or leave the ground. With advance set, the view moves on along
// the ground or wraps to column 0.
void Inventory::layOutGround(bool advance)
{
	_stackCounts.clear();
	int right = 0;
	int perPage = 1;
	if (_ground != nullptr)
	{
		// Whole cells alone count: a ground 320 pixels wide has 20 columns and one 48 high has 3
		// rows. At least one column keeps the remainders below from dividing by 0.
		perPage = std::max(1, (WIDTH - _ground->getX()) / CELL);
		const int rows = std::max(0, (HEIGHT - _ground->getY()) / CELL);
		MapTile *tile = _unit != nullptr ? _unit->getTile() : nullptr;
		if (tile != nullptr)
		{
			std::vector<CombatItem *> &items = tile->getItems();
			for (CombatItem *item : items)
			{
				item->setSlot(_ground);
				// A placeholder until take assigns the real cell.
				item->setSlotX(OUT_OF_THE_WAY);
				item->setSlotY(0);
			}
			// Which item first covers each cell, a column of rows at a time: the search asks
			// every cell, so the answers are kept rather than asked of the whole tile again.
			_occupancy.assign(static_cast<size_t>(rows) * static_cast<size_t>(perPage), nullptr);
			// Cells are stored column by column, so growing the vector adds columns without
			// renumbering the old ones. With 3 rows, cell (4, 1) is entry 13 and needs a size of
			// 15. The returned reference is void after another call that grows the vector.
			const auto at = [&](int c, int r) -> const CombatItem *& {
				const size_t need = static_cast<size_t>(c + 1) * static_cast<size_t>(rows);
				if (_occupancy.size() < need)
					_occupancy.resize(std::max(need, _occupancy.size() * 2), nullptr);
				return _occupancy[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r)];
			};
			const auto take = [&](CombatItem *item, int c, int r) {
				const RuleItem *rule = item->getRules();
				item->setSlotX(c);
				item->setSlotY(r);
				// The height is cut at the last row, because an oversized item would otherwise run
				// into the entries of the next column.
				for (int x = c; x < c + rule->getInventoryWidth(); ++x)
					for (int y = r; y < std::min(rows, r + rule->getInventoryHeight()); ++y)
					{
						const CombatItem *&cell = at(x, y);
						// The first item keeps the cell, so later ones are compared with the
						// bottom of the stack.
						if (cell == nullptr)
							cell = item;
					}
				if (rule->getInventoryWidth() != 0)
					++_stackCounts[{c, r}];
				// One past the last column used, and so the first column that is surely free.
				right = std::max(right, c + rule->getInventoryWidth());
			};
			for (CombatItem *item : items)
			{
				const RuleItem *rule = item->getRules();
				const int w = rule->getInventoryWidth(), h = rule->getInventoryHeight();
				if (w > perPage || h > rows)
				{
					// It can fit nowhere on a page: alone, after everything else.
					if (_oversizeWarned.insert(rule->getType()).second)
					{
						Log(LOG_WARNING) << "Item " << rule->getType() << " (" << w << " x " << h
										 << " cells) is larger than a page of the ground (" << perPage << " x "
										 << rows << ")";
					}
					take(item, right, 0);
					continue;
				}
				int column = 0, row = 0;
				// Tries the rows of a column from the top, then the next column. It ends because
				// columns beyond those in use are empty and an item no wider than a page fits at
				// the start of a new page.
				for (;;)
				{
					bool fits = true;
					for (int c = column; fits && c < column + w; ++c)
					{
						// Refuses a place that crosses a page boundary. With 20 columns to a page,
						// an item 2 wide at column 19 reaches column 20, and 20 % 20 = 0 is below
						// 19.
						if (c % perPage < column % perPage)
							fits = false;
						for (int r = row; fits && r < row + h; ++r)
						{
							const CombatItem *found = at(c, r);
							if (found != nullptr && !stacksWith(found, item))
								fits = false;
						}
					}
					if (fits)
						break;
					// An item 2 high on 3 rows can start at row 0 or 1; after that the next column
					// begins.
					if (++row > rows - h)
					{
						row = 0;
						++column;
					}
				}
				take(item, column, row);
			}
		}
	}
	if (advance)
	{
		if (right < _groundScrollColumn + perPage - 1)
			_groundScrollColumn = 0;
		else
			_groundScrollColumn += perPage - 1;
	}
	drawContents();
}

// Draws nothing without a pack, sprite set or frame. The frame is shared, so its position is set
// before each blit.
void Inventory::drawBigSprite(int frame, Surface *target, int x, int y) const
{
	SpriteSet *bigObs = _pack != nullptr ? _pack->getSpriteSet("BIGOBS.PCK") : nullptr;
	Surface *picture = bigObs != nullptr ? bigObs->getFrame(frame) : nullptr;
	if (picture == nullptr)
		return;
	picture->setX(x);
	picture->setY(y);
	picture->blit(target);
}

void Inventory::drawSections()
{
	clear(_sections);
	const int labelOffset = _smallFont != nullptr ? _smallFont->getHeight() + _smallFont->getSpacing() : 9;
	for (const RuleInventory *section : _sectionList)
	{
		const int sx = section->getX(), sy = section->getY();
		switch (section->getType())
		{
		case RuleInventory::SLOT:
			for (const RuleSlot &slot : section->getSlots())
				drawCell(_sections, sx + CELL * slot.x, sy + CELL * slot.y);
			break;
		case RuleInventory::HAND:
			fill(_sections, sx, sy, HAND_W, HAND_H, OUTLINE);
			fill(_sections, sx + 1, sy + 1, HAND_W - 2, HAND_H - 2, INSIDE);
			break;
		case RuleInventory::GROUND:
			// The grid runs up to the edges, and SDL_FillRect clips whatever passes them.
			for (int x = sx; x <= WIDTH; x += CELL)
				for (int y = sy; y <= HEIGHT; y += CELL)
					drawCell(_sections, x, y);
			break;
		default:
			break;
		}
		if (_lang != nullptr && _smallFont != nullptr)
		{
			// One text widget serves all sections: it is moved, given the new name and copied to
			// the layer in turn.
			_label->setX(sx);
			_label->setY(sy - labelOffset);
			_label->setText(_lang->lookup(section->getId()));
			_label->blit(_sections);
		}
	}
}

// Rebuilds the layer, the primed positions and the stack numbers together, so they can't disagree.
// The held item is left out because it has its own layer.
void Inventory::drawContents()
{
	clear(_contents);
	_primedMarkers.clear();
	_stackNumbers.clear();
	if (_unit == nullptr)
		return;
	for (const CombatItem *item : _unit->getInventory())
	{
		const RuleInventory *section = item->getSlot();
		if (item == _heldItem || section == nullptr)
			continue;
		const RuleItem *rule = item->getRules();
		int x, y;
		if (section->getType() == RuleInventory::HAND)
		{
			// Centres the picture in the hand whatever cell the item records: an item one cell
			// narrower than the hand moves 8 pixels right.
			x = section->getX() + (RuleInventory::HAND_W - rule->getInventoryWidth()) * CELL / 2;
			y = section->getY() + (RuleInventory::HAND_H - rule->getInventoryHeight()) * CELL / 2;
		}
		else
		{
			x = section->getX() + CELL * item->getSlotX();
			y = section->getY() + CELL * item->getSlotY();
		}
		drawBigSprite(rule->getBigSprite(), _contents, x, y);
		if (item->getFuseTimer() >= 0)
			_primedMarkers.emplace_back(x, y);
	}
	const MapTile *tile = _unit->getTile();
	if (tile != nullptr && _ground != nullptr)
	{
		for (const CombatItem *item : tile->getItems())
		{
			const RuleItem *rule = item->getRules();
			if (item == _heldItem || item->getSlotX() < _groundScrollColumn || rule->getInventoryWidth() == 0
				|| rule->getInventoryHeight() == 0)
				continue;
			const int column = item->getSlotX() - _groundScrollColumn;
			// Past the page it would only fall off the right edge.
			if (column * CELL >= WIDTH)
				continue;
			const int x = _ground->getX() + CELL * column, y = _ground->getY() + CELL * item->getSlotY();
			drawBigSprite(rule->getBigSprite(), _contents, x, y);
			if (item->getFuseTimer() >= 0)
				_primedMarkers.emplace_back(x, y);
			const int count = getStackCount(item->getSlotX(), item->getSlotY());
			if (count > 1)
			{
				// Puts the number near the lower right corner of the item, with 4 more pixels for
				// a second digit. An item 1 wide and 2 high in view column 2, row 0, gets x = 48 -
				// 4 = 44 for a count of 3 but 40 for 12, and y = 32 - 6 = 26, from the ground's
				// corner.
				const int nx = _ground->getX() + CELL * (rule->getInventoryWidth() + column) - 4 - (count > 9 ? 4 : 0);
				const int ny = _ground->getY() + CELL * (rule->getInventoryHeight() + item->getSlotY()) - 6;
				_stackNumbers.push_back({nx, ny, count});
			}
		}
		// The numbers go on last, above every ground picture.
		for (const StackNumber &n : _stackNumbers)
		{
			_stackNumber->setX(n.x);
			_stackNumber->setY(n.y);
			_stackNumber->setValue(static_cast<unsigned>(n.count));
			_stackNumber->blit(_contents);
		}
	}
}

// Paints the mark over the finished contents. Shades start from the mark's own pixels and not from
// what is on the layer, so repeated pulses don't add up.
void Inventory::pulsePrimedMarkers()
{
	if (_pulseStep >= 8)
		_pulseStep = 0;
	SpriteSet *scang = _pack != nullptr ? _pack->getSpriteSet("SCANG.DAT") : nullptr;
	Surface *mark = scang != nullptr ? scang->getFrame(6) : nullptr;
	if (mark != nullptr && !_primedMarkers.empty())
	{
		const int shade = PULSE[_pulseStep];
		for (const auto &at : _primedMarkers)
		{
			for (int y = 0; y < mark->getHeight(); ++y)
				for (int x = 0; x < mark->getWidth(); ++x)
				{
					const Uint8 p = mark->getPixel(x, y);
					const int tx = at.first + x, ty = at.second + y;
					if (p == 0 || tx < 0 || ty < 0 || tx >= WIDTH || ty >= HEIGHT)
						continue;
					// The low four bits are the shade, the high four the colour group. Pixel 0x2D
					// with 4 added would be 17 and is held at 15, giving 0x2F; without the limit
					// it would spill into the next group.
					const int raised = std::min(15, (p & 15) + shade);
					_contents->setPixel(tx, ty, static_cast<Uint8>((p & 0xF0) | raised));
				}
		}
	}
	++_pulseStep;
}

// A fixed item can't be picked up and counts as none. Call it once per pick-up and before the
// item's slot changes: the old slot tells which ground stack loses one. Passing null doesn't give
// the count back; layOutGround does.
void Inventory::setHeldItem(CombatItem *item)
{
	_heldItem = item != nullptr && item->getRules()->isFixed() ? nullptr : item;
	clear(_heldPicture);
	if (_heldItem != nullptr)
	{
		const RuleInventory *section = _heldItem->getSlot();
		if (section != nullptr && section->getType() == RuleInventory::GROUND)
		{
			auto i = _stackCounts.find({_heldItem->getSlotX(), _heldItem->getSlotY()});
			if (i != _stackCounts.end() && i->second > 0)
				--i->second;
		}
		SpriteSet *bigObs = _pack != nullptr ? _pack->getSpriteSet("BIGOBS.PCK") : nullptr;
		if (bigObs != nullptr)
			_heldItem->getRules()->drawHandSprite(bigObs, _heldPicture);
	}
	drawContents();
}

void Inventory::tick()
{
	_warning->tick();
	_pulseTimer->tick(nullptr, this);
}

void Inventory::draw()
{
	drawSections();
	drawContents();
}

// Joins the layers from the bottom up on this surface, so the held item covers the contents and
// the warning covers both. The clearing removes the held picture's previous position.
void Inventory::blit(Surface *surface)
{
	clear(this);
	_sections->blit(this);
	_contents->blit(this);
	_heldPicture->blit(this);
	_warning->blit(this);
	Surface::blit(surface);
}

void Inventory::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	for (Surface *child : {_sections, _contents, _heldPicture, static_cast<Surface *>(_label)})
		child->setPalette(colors, firstcolor, ncolors);
	_warning->setPalette(colors, firstcolor, ncolors);
	// Takes the complete palette from this surface, so it must follow Surface::setPalette above; a
	// partial change still leaves the number with all 256 colours.
	_stackNumber->setPalette(getSurface()->format->palette->colors, 0, 256);
}

// Section names need the small font and the language and appear at the next drawSections, which
// isn't called here.
void Inventory::setFonts(Font *big, Font *small, Language *lang)
{
	_smallFont = small;
	_lang = lang;
	_label->setFonts(big, small, lang);
	_warning->setFonts(big, small, lang);
}

// Centres the held picture on the mouse even without a unit; the search for the item under the
// mouse needs one.
void Inventory::onMouseOver(InputEvent *action, State *state)
{
	// Rounding down before the cast keeps a point half a pixel left of the surface at -1; a plain
	// cast would make it 0 and put it inside.
	const int px = static_cast<int>(std::floor(action->getAbsoluteMouseX())) - getX();
	const int py = static_cast<int>(std::floor(action->getAbsoluteMouseY())) - getY();
	_heldPicture->setX(px - HAND_W / 2);
	_heldPicture->setY(py - HAND_H / 2);
	if (_unit != nullptr)
	{
		int x = px, y = py;
		RuleInventory *section = sectionAt(x, y);
		CombatItem *item = nullptr;
		if (section != nullptr)
		{
			// The mouse gives a column of the view, while ground items record columns from the
			// start of the ground.
			if (section->getType() == RuleInventory::GROUND)
				x += _groundScrollColumn;
			item = _unit->getItemBySlot(section, x, y);
		}
		// Set before the event goes on to the base class, so that whatever it calls finds the new
		// item.
		_hoverItem = item != nullptr && item->getRules()->isFixed() ? nullptr : item;
		InteractiveSurface::onMouseOver(action, state);
	}
}

}
