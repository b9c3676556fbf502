#pragma once
#include <array>
#include "Engine/State.h"

namespace Orvane
{

class Bar;
class BattlescapeState;
class Battlefield;
class CombatUnit;
class InteractiveSurface;
class Text;
class TextButton;

/// The statistics sheet of one battle unit: its rank and name over eighteen rows of a
/// label, a number and a bar, from time units down to the armour of each side. It steps
/// to the previous and next unit, except when a mind probe shows an enemy.
class UnitInfoState : public State
{
public:
	static constexpr int ROWS = 18;

	/// The parent is the battle screen, or none away from one.
	UnitInfoState(CombatUnit *unit, BattlescapeState *parent, bool fromInventory, bool mindProbe);

	void init() override;
	void handle(InputEvent *action) override;

	void onExit(InputEvent *action);
	void onPrevious(InputEvent *action);
	void onNext(InputEvent *action);

	CombatUnit *getUnit() const { return _unit; }
	Text *getTitle() const { return _txtTitle; }
	Text *getLabel(int row) const { return _labels[static_cast<size_t>(row)]; }
	Text *getValue(int row) const { return _values[static_cast<size_t>(row)]; }
	Bar *getBar(int row) const { return _bars[static_cast<size_t>(row)]; }
	TextButton *getPreviousButton() const { return _btnPrev; }
	TextButton *getNextButton() const { return _btnNext; }

private:
	CombatUnit *_unit;
	BattlescapeState *_parent;
	Battlefield *_battle;
	bool _fromInventory, _mindProbe;
	Surface *_bg;
	InteractiveSurface *_exit;
	Text *_txtTitle;
	std::array<Text *, ROWS> _labels{}, _values{};
	std::array<Bar *, ROWS> _bars{};
	TextButton *_btnPrev, *_btnNext;

	/// Shows the battle's newly selected unit, or closes when there is none.
	void showSelected();
	void setRow(int row, int value, int max, bool shown = true);
};

}
