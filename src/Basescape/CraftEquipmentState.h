#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include "Basescape/Trade/QuantityControls.h"

namespace Orvane
{

class Base;
class Craft;
class RuleItem;
class Text;
class TextButton;
class TextList;
class Window;

/// Loads one craft: items and tanks move between the base's stores and the craft, one row
/// per kind, with the press-and-hold arrows (left to the stores, right to the craft). Tanks
/// take crew space and a tank slot and are armed from the stores as they board; the craft's
/// rule may cap the items it carries. The inventory button dresses the crew from the load
/// over a throw-away battle that lives exactly while the inventory is open.
///
/// In the quick battle's set-up game the stores are no limit and never change.
class CraftEquipmentState : public QuantityControls
{
public:
	/// What a right click on a right arrow loads in the set-up game.
	static constexpr int SETUP_GAME_LOAD = 10;
	/// The rounds handed back for a tank whose ammunition count is unknown (-1).
	static constexpr int UNKNOWN_AMMO = 255;
	/// The size of a tank whose kind names no unit.
	static constexpr int DEFAULT_TANK_SIZE = 4;
	/// The cursor's and frame counter's colour over the inventory, and everywhere else.
	static constexpr Uint8 INVENTORY_CURSOR = 144, CURSOR = 252;

	/// Screens of other subsystems that this one opens; the program sets them at start-up.
	struct Openers
	{
		/// The battle inventory over the campaign's current battle, moves costing no time
		/// units and with no battle screen below. Without it the inventory button does nothing.
		std::function<State *()> inventory;
	};
	static Openers openers;

	/// The list is filled here once; items that reach stores or craft later get no row.
	CraftEquipmentState(Base *base, size_t craft);
	~CraftEquipmentState() override;

	/// Deletes the inventory's throw-away battle, if any, and takes the craft out of battle.
	void init() override;

	/// The change operations of the current row.
	void moveToStores(int n);
	void moveToCraft(int n);
	void onOk(InputEvent *action);
	/// Every row's whole load back to the stores.
	void unloadCraft(InputEvent *action = nullptr);
	/// Builds the throw-away battle of the crew and the load and opens the inventory over it.
	void openInventory(InputEvent *action = nullptr);

	/// The crew spaces a tank of that item takes: the square of its unit's armour size, or
	/// DEFAULT_TANK_SIZE; never below 1.
	int tankSize(const RuleItem *item) const;
	/// The craft at the index, or none when the base no longer has it.
	Craft *getCraft() const;
	/// Items aboard that are no tanks, as compared with the craft's cap.
	int getCargoCount() const { return _cargo; }
	/// The item of each row.
	const std::vector<std::string> &getItems() const { return _items; }
	TextList *getList() const { return _lstEquipment; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getUnloadButton() const { return _btnUnload; }
	TextButton *getInventoryButton() const { return _btnInventory; }
	Text *getSpaceAvailable() const { return _txtAvailable; }
	Text *getSpaceUsed() const { return _txtUsed; }
	Text *getCrewText() const { return _txtCrew; }

private:
	Base *_base;
	size_t _craftIndex;
	bool _setupGame;
	int _crew;
	int _cargo;
	std::vector<std::string> _items;
	Window *_window;
	TextButton *_btnOk, *_btnUnload, *_btnInventory;
	Text *_txtTitle, *_txtItem, *_txtStores, *_txtAvailable, *_txtUsed, *_txtCrew;
	TextList *_lstEquipment;

	void toStores(size_t row, int n);
	void toCraft(size_t row, int n);
	/// Its stores and craft cells, its colour and the space texts.
	void updateRow(size_t row);
	void showSpace();
	/// The item's count aboard: its tanks or its cargo.
	int onCraft(const Craft *craft, const RuleItem *item) const;
	Uint8 rowColor(const RuleItem *item, int aboard) const;
	void refuse(const std::wstring &message);
};

}
