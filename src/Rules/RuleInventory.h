#pragma once
#include <map>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "RuleSlot.h"

namespace Orvane
{

class RuleItem;

/// An inventory section of a battle unit: a hand, the ground under the unit or a
/// section made of a list of cells, placed on the 320 x 200 inventory screen.
class RuleInventory
{
public:
	enum Type
	{
		SLOT = 0,
		HAND = 1,
		GROUND = 2
	};
	/// Cells are this many pixels square.
	static const int SLOT_W = 16;
	static const int SLOT_H = 16;
	/// A hand is a box of 2 x 3 cells.
	static const int HAND_W = 2;
	static const int HAND_H = 3;

	explicit RuleInventory(const std::string &id);
	/// Reads the keys the entry gives. The section takes listOrder whenever the entry
	/// gives none of its own. A ground too far right to hold one column is refused.
	void load(const YAML::Node &node, int listOrder);

	/// When (x, y) in screen pixels lies in a cell of the section, replaces them by the
	/// cell's column and row and answers true; else leaves them and answers false.
	bool slotAtPosition(int *x, int *y) const;
	/// Whether the item, with its top-left cell at (x, y), lies inside the section.
	bool itemFits(const RuleItem *item, int x, int y) const;
	/// Time units for moving an item from here to slot; 0 within the section, and 0 when
	/// the rules give no cost for that move.
	int getMoveCost(const RuleInventory *slot) const;

	/// The ground's columns on one page and its rows.
	int getGroundColumns() const;
	int getGroundRows() const;

	const std::string &getId() const { return _id; }
	int getX() const { return _x; }
	int getY() const { return _y; }
	int getType() const { return _type; }
	const std::vector<RuleSlot> &getSlots() const { return _slots; }
	const std::map<std::string, int> &getCosts() const { return _costs; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _id;
	int _x, _y, _type;
	std::vector<RuleSlot> _slots;
	std::map<std::string, int> _costs;
	int _listOrder;
};

}
