#pragma once
#include <array>
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class ActionMenuItem;
class CombatUnit;
struct UnitAction;

/// The menu of what the selected unit can do with the item in the hand clicked: up to six
/// framed entries stacked over the panel. A choice fills in the controller's action; some
/// first open a further screen, or refuse with a message in the action's result text.
class ActionMenuState : public State
{
public:
	static constexpr int ENTRIES = 6;

	/// The action's actor and weapon are set; (x, y) is the bottom entry's corner less 25 in x.
	ActionMenuState(UnitAction *action, int x, int y);

	void handle(InputEvent *action) override;
	void resize(int &dX, int &dY) override;

	void onEntryClick(InputEvent *action);
	ActionMenuItem *getEntry(int index) const { return _entries[size_t(index)]; }
	/// How many entries the item has.
	int getEntryCount() const { return _used; }

private:
	UnitAction *_action;
	std::array<ActionMenuItem *, ENTRIES> _entries{};
	int _used = 0;

	void addEntry(int kind, const std::string &name);
	/// Closes the menu; the choice, if any, is in the action.
	void close();
	/// The unit the medi-kit treats: an unconscious one on the actor's cell, else the one in
	/// front; none without one.
	CombatUnit *findPatient();
};

}
