/*
 * Turns section entries from the rules into areas of the inventory screen, then answers where a
 * pixel falls, whether an item fits and what a move costs. load fills the position, type, cells
 * and costs that the other methods read. The cell that slotAtPosition finds is in the same column
 * and row units that itemFits takes. The type picks the arithmetic: a hand is one box, the ground
 * is a computed grid with pages, and any other type goes through its list of cells.
 */
#include "RuleInventory.h"
#include <cstdint>
#include "Engine/Exception.h"
#include "RuleItem.h"

namespace Orvane
{

namespace
{

// The inventory screen; the ground runs to its right and bottom edges.
const int SCREEN_W = 320;
const int SCREEN_H = 200;

}

// These definitions give the class constants storage, which they need once something binds a
// reference to one, as std::min does.
const int RuleInventory::SLOT_W;
const int RuleInventory::SLOT_H;
const int RuleInventory::HAND_W;
const int RuleInventory::HAND_H;

RuleInventory::RuleInventory(const std::string &id) : _id(id), _x(0), _y(0), _type(SLOT), _listOrder(0)
{
}

void RuleInventory::load(const YAML::Node &node, int listOrder)
{
	_id = node["id"].as<std::string>(_id);
	_x = node["x"].as<int>(_x);
	_y = node["y"].as<int>(_y);
	_type = node["type"].as<int>(_type);
	if (const YAML::Node slots = node["slots"]; slots && slots.IsSequence())
		_slots = slots.as<std::vector<RuleSlot>>();
	if (const YAML::Node costs = node["costs"]; costs && costs.IsMap())
		_costs = costs.as<std::map<std::string, int>>();
	_listOrder = node["listOrder"].as<int>(listOrder);
	// The ground's pages are counted by dividing by its width.
	if (_type == GROUND && getGroundColumns() < 1)
		throw Exception("inventory section " + _id + ": a ground at x " + std::to_string(_x) + " has no column per page");
}

int RuleInventory::getGroundColumns() const
{
	// Whole columns only: at x 0 there are 320 / 16 = 20, at x 310 there are none.
	return static_cast<int>((SCREEN_W - static_cast<int64_t>(_x)) / SLOT_W);
}

int RuleInventory::getGroundRows() const
{
	return static_cast<int>((SCREEN_H - static_cast<int64_t>(_y)) / SLOT_H);
}

bool RuleInventory::slotAtPosition(int *x, int *y) const
{
	// 64 bits throughout: positions and slots come from rule files.
	const int64_t px = *x, py = *y, left = _x, top = _y;
	if (_type == HAND)
	{
		if (px >= left && px < left + HAND_W * SLOT_W && py >= top && py < top + HAND_H * SLOT_H)
		{
			*x = 0;
			*y = 0;
			return true;
		}
	}
	else if (_type == GROUND)
	{
		if (px >= left && px < SCREEN_W && py >= top && py < SCREEN_H)
		{
			*x = static_cast<int>((px - left) / SLOT_W);
			*y = static_cast<int>((py - top) / SLOT_H);
			return true;
		}
	}
	else
	{
		for (const RuleSlot &slot : _slots)
		{
			const int64_t cellX = left + static_cast<int64_t>(SLOT_W) * slot.x;
			const int64_t cellY = top + static_cast<int64_t>(SLOT_H) * slot.y;
			if (px >= cellX && px < cellX + SLOT_W && py >= cellY && py < cellY + SLOT_H)
			{
				*x = slot.x;
				*y = slot.y;
				return true;
			}
		}
	}
	return false;
}

bool RuleInventory::itemFits(const RuleItem *item, int x, int y) const
{
	const int64_t w = item->getInventoryWidth(), h = item->getInventoryHeight();
	if (_type == HAND)
		return true;
	if (_type == GROUND)
	{
		if (w <= 0 || h <= 0)
			return true;
		const int64_t columns = getGroundColumns(), rows = getGroundRows();
		if (columns < 1)
			return false;
		// First column of the page that holds x: with 20 columns, x 22 gives 22 / 20 * 20 = 20. An
		// item 2 wide then ends at 24, within 40; at x 39 it would end at 41 and straddle two
		// pages.
		const int64_t page = x < columns ? 0 : x / columns * columns;
		return x >= page && x + w <= page + columns && y >= 0 && y + h <= rows;
	}
	// An item of 2 x 3 needs 6 listed cells under it; a gap or an edge leaves the count short.
	const int64_t needed = w * h;
	int64_t found = 0;
	for (const RuleSlot &slot : _slots)
	{
		if (found == needed)
			break;
		if (slot.x >= x && slot.x < x + w && slot.y >= y && slot.y < y + h)
			++found;
	}
	return found == needed;
}

int RuleInventory::getMoveCost(const RuleInventory *slot) const
{
	if (slot == this)
		return 0;
	auto cost = _costs.find(slot->getId());
	return cost == _costs.end() ? 0 : cost->second;
}

}
