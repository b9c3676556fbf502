#pragma once
#include <array>
#include "Engine/State.h"

namespace Orvane
{

class CombatItem;
class Frame;
class InteractiveSurface;
class Text;
struct UnitAction;

/// The small pop-up that sets a grenade's timer: a title over 24 numbered buttons. Opened
/// from the action menu, the number becomes the action's value and the battle primes the
/// grenade later; opened from the inventory, it goes straight into the grenade's fuse.
class PrimeGrenadeState : public State
{
public:
	static constexpr int BUTTONS = 24, PER_ROW = 8;

	/// In inventory mode only the grenade is used, otherwise only the action.
	PrimeGrenadeState(UnitAction *action, bool inInventory, CombatItem *grenade);

	void handle(InputEvent *action) override;
	void onTimerClick(InputEvent *action);

	InteractiveSurface *getButton(int i) const { return _buttons[static_cast<size_t>(i)]; }
	Text *getTitle() const { return _title; }

private:
	UnitAction *_action;
	bool _inInventory;
	CombatItem *_grenade;
	Surface *_bg;
	Frame *_frame;
	Text *_title;
	std::array<InteractiveSurface *, BUTTONS> _buttons{};
	std::array<Text *, BUTTONS> _numbers{};

	/// Closes the dialog without a choice; the action menu below stays.
	void cancel();
};

}
