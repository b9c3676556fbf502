#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Craft;
class Surface;
class Text;
class TextButton;
class TextEdit;
class Window;

/// One craft of a base: its name, which the player may change, damage and fuel with the time
/// still needed to mend them, its weapon slots and strips of icons for its crew and cargo.
/// The craft is looked up by its index in the base's list every time the screen comes back
/// on top, so it follows what the screens opened from here changed.
class CraftInfoState : public State
{
public:
	CraftInfoState(Base *base, size_t craft);
	~CraftInfoState() override;

	/// Shows the craft at the index afresh; closes the screen when the base has no such craft.
	void init() override;

	/// The time text appended to the damage, fuel and ammunition texts: a new line and
	/// "(days/hours)", each part only when it is not 0.
	std::wstring formatReadyTime(int hours) const;

	void onOk(InputEvent *action);
	void onWeapon1(InputEvent *action);
	void onWeapon2(InputEvent *action);
	void onCrew(InputEvent *action);
	void onEquipment(InputEvent *action);
	void onArmor(InputEvent *action);
	/// Renames the craft at every key; a name equal to the generated one is no name of its own.
	void onNameChange(InputEvent *action);

	/// The craft shown since the last init, or none.
	Craft *getCraft() const { return _craft; }
	const std::wstring &getDefaultName() const { return _defaultName; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getWeaponButton(int slot) const { return slot == 0 ? _btnW1 : _btnW2; }
	TextButton *getCrewButton() const { return _btnCrew; }
	TextButton *getEquipmentButton() const { return _btnEquip; }
	TextButton *getArmourButton() const { return _btnArmor; }
	TextEdit *getNameEdit() const { return _edtCraft; }
	Text *getDamageText() const { return _txtDamage; }
	Text *getFuelText() const { return _txtFuel; }
	Text *getWeaponName(int slot) const { return slot == 0 ? _txtW1Name : _txtW2Name; }
	Text *getWeaponAmmo(int slot) const { return slot == 0 ? _txtW1Ammo : _txtW2Ammo; }
	Surface *getCraftPicture() const { return _sprite; }
	Surface *getWeaponPicture(int slot) const { return slot == 0 ? _weapon1 : _weapon2; }
	Surface *getCrewStrip() const { return _crew; }
	Surface *getCargoStrip() const { return _equip; }
	Window *getWindow() const { return _window; }

private:
	Base *_base;
	size_t _craftIndex;
	Craft *_craft = nullptr;
	std::wstring _defaultName;
	Window *_window;
	TextButton *_btnOk, *_btnW1, *_btnW2, *_btnCrew, *_btnEquip, *_btnArmor;
	TextEdit *_edtCraft;
	Text *_txtDamage, *_txtFuel, *_txtW1Name, *_txtW1Ammo, *_txtW2Name, *_txtW2Ammo;
	Surface *_sprite, *_weapon1, *_weapon2, *_crew, *_equip;

	/// One weapon slot's picture and texts, or all of them hidden when the craft has no such slot.
	void showSlot(size_t slot, TextButton *button, Surface *picture, Text *name, Text *ammo);
	void showCrewAndCargo();
};

}
