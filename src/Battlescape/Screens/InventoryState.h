#pragma once
#include <string>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class BattleScreen;
class Battlefield;
class CombatUnit;
class Inventory;
class InteractiveSurface;
class LayoutEntry;
class Text;

/// The equipment screen of one unit: its paper doll, the inventory widget with the ground
/// under it, a column of statistics, what the item under the pointer holds, and buttons for
/// the previous and next unit, unloading, the ground's pages, the unit's statistics and an
/// equipment template copied from one unit and pasted onto another.
class InventoryState : public State
{
public:
	/// Moves cost time units during a battle; the parent is the battle's screen, or none when
	/// the screen is opened away from a battle screen (before a battle, from a base).
	InventoryState(bool movesCostTimeUnits, BattleScreen *parent);
	~InventoryState() override;

	void init() override;
	void handle(InputEvent *action) override;

	void onOk(InputEvent *action);
	void onPreviousUnit(InputEvent *action);
	void onNextUnit(InputEvent *action);
	void onUnload(InputEvent *action);
	void onGroundScroll(InputEvent *action);
	void onUnitStats(InputEvent *action);
	void onCopyTemplate(InputEvent *action);
	void onPasteTemplate(InputEvent *action);
	void onInventoryClick(InputEvent *action);
	void onInventoryHover(InputEvent *action);
	void onInventoryLeave(InputEvent *action);
	void onTooltipEnter(InputEvent *action);
	void onTooltipLeave(InputEvent *action);

	/// The unit's time units, weight, accuracy, reactions and psionics.
	void refreshStats();
	/// Records every soldier's equipment as its layout for the next battle.
	void storeLayouts();

	/// The paper doll's picture name for the armour's inventory picture, the soldier's gender
	/// (0 male) and look; empty when the name could reach outside the data folder.
	static std::string paperDollName(const std::string &inventorySprite, int gender, int look);

	Inventory *getInventory() const { return _inv; }
	Text *getName() const { return _txtName; }
	Text *getTimeUnits() const { return _txtTus; }
	Text *getWeight() const { return _txtWeight; }
	Text *getAccuracy() const { return _txtFAcc; }
	Text *getReactions() const { return _txtReact; }
	Text *getPsiSkill() const { return _txtPSkill; }
	Text *getPsiStrength() const { return _txtPStr; }
	Text *getItemName() const { return _txtItem; }
	Text *getRounds() const { return _txtAmmo; }
	Surface *getPaperDoll() const { return _soldier; }
	Surface *getClipPicture() const { return _selAmmo; }
	InteractiveSurface *getCopyButton() const { return _btnCreateTemplate; }
	InteractiveSurface *getPasteButton() const { return _btnApplyTemplate; }
	InteractiveSurface *getGroundButton() const { return _btnGround; }
	InteractiveSurface *getNextButton() const { return _btnNext; }
	InteractiveSurface *getOkButton() const { return _btnOk; }
	const std::vector<LayoutEntry *> &getTemplate() const { return _template; }
	/// The last paper doll drawn: its picture name, empty when none.
	const std::string &getPaperDollShown() const { return _dollShown; }
	bool isClosed() const { return _closed; }

private:
	Surface *_bg, *_soldier, *_selAmmo;
	Text *_txtName, *_txtTus, *_txtWeight, *_txtFAcc, *_txtReact, *_txtPSkill, *_txtPStr, *_txtItem, *_txtAmmo;
	InteractiveSurface *_btnOk, *_btnPrev, *_btnNext, *_btnUnload, *_btnGround, *_btnRank;
	InteractiveSurface *_btnCreateTemplate, *_btnApplyTemplate;
	Inventory *_inv;
	std::vector<LayoutEntry *> _template;
	std::string _currentTooltip, _dollShown;
	BattleScreen *_parent;
	Battlefield *_battle;
	bool _tu, _closed = false;

	/// The selected unit; none when it has no inventory or nobody is selected.
	CombatUnit *unit() const;
	void clearTemplate();
	void updateTemplateButtons();
	/// Template buttons back, unless moves cost time units.
	void showTemplateButtons();
	void drawSurface(const std::string &name, Surface *target) const;
	void drawPaperDoll(CombatUnit *unit);
	/// The entries a unit's carried items make, in inventory order.
	static std::vector<LayoutEntry *> layoutOf(const CombatUnit *unit);
};

}
