#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class RuleCraftWeapon;
class Text;
class TextButton;
class TextList;
class Window;

/// The choice of what one weapon slot of a craft carries: nothing, or a weapon whose launcher
/// is in the base's stores. The weapon taken off goes back to the stores with the whole clips
/// it still carries; the new one starts empty and is rearmed at the base.
class CraftWeaponsState : public State
{
public:
	/// The list is filled once, from the stores as they are now.
	CraftWeaponsState(Base *base, size_t craft, size_t slot);
	~CraftWeaponsState() override;

	void onCancel(InputEvent *action);
	/// Mounts the weapon of the row (or none, on the first) and closes the pop-up.
	void onSelectWeapon(InputEvent *action);

	/// The weapon of each row, none for the first.
	const std::vector<const RuleCraftWeapon *> &getOffered() const { return _weapons; }
	TextList *getList() const { return _lstWeapons; }
	TextButton *getCancelButton() const { return _btnCancel; }

private:
	Base *_base;
	size_t _craft, _slot;
	std::vector<const RuleCraftWeapon *> _weapons;
	Window *_window;
	TextButton *_btnCancel;
	Text *_txtTitle, *_txtArmament, *_txtQuantity, *_txtAmmunition;
	TextList *_lstWeapons;
};

}
