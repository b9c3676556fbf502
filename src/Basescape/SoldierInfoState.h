#pragma once
#include <cstddef>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Bar;
class Base;
class Soldier;
class Surface;
class Text;
class TextButton;
class TextEdit;

/// One soldier's details: name, rank badge, the statistics with the armour's bonus, rank,
/// missions, kills, craft, wounds and psionic training. It steps through the soldiers of a
/// base, or, with no base, through the dead, newest first, and then shows them read-only.
class SoldierInfoState : public State
{
public:
	/// The statistic rows, top to bottom.
	enum StatRow
	{
		TIME_UNITS,
		STAMINA,
		HEALTH,
		BRAVERY,
		REACTIONS,
		FIRING,
		THROWING,
		MELEE,
		STRENGTH,
		PSI_STRENGTH,
		PSI_SKILL,
		STAT_ROWS
	};

	/// With a base, index is a position in its soldier list; with none, a row of the
	/// memorial, which lists the dead newest first.
	SoldierInfoState(Base *base, size_t index);
	~SoldierInfoState() override;

	/// Shows the soldier at the index, read afresh; closes the screen when no soldier is left.
	void init() override;

	void onOk(InputEvent *action);
	/// "<<" and ">>": towards the list's start and its end, or the other way round on the
	/// memorial's newest-first order, wrapping at both ends.
	void onPrevious(InputEvent *action);
	void onNext(InputEvent *action);
	void onArmor(InputEvent *action);
	void onSack(InputEvent *action);
	void onNamePress(InputEvent *action);
	void onNameChange(InputEvent *action);

	/// The position in the list walked: the base's soldiers or the dead, oldest first.
	size_t getIndex() const { return _index; }
	/// The soldier shown since the last init; none before it.
	Soldier *getSoldier() const { return _soldier; }

	Surface *getRankBadge() const { return _rank; }
	TextEdit *getNameEdit() const { return _edtSoldier; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getPreviousButton() const { return _btnPrev; }
	TextButton *getNextButton() const { return _btnNext; }
	TextButton *getArmorButton() const { return _btnArmor; }
	TextButton *getSackButton() const { return _btnSack; }
	Text *getRankText() const { return _txtRank; }
	Text *getMissionsText() const { return _txtMissions; }
	Text *getKillsText() const { return _txtKills; }
	Text *getCraftText() const { return _txtCraft; }
	Text *getRecoveryText() const { return _txtRecovery; }
	Text *getPsiText() const { return _txtPsi; }
	Text *getStatLabel(StatRow row) const { return _rows[row].label; }
	Text *getStatValue(StatRow row) const { return _rows[row].value; }
	Bar *getStatBar(StatRow row) const { return _rows[row].bar; }

private:
	struct Row
	{
		Text *label = nullptr, *value = nullptr;
		Bar *bar = nullptr;
	};

	Base *_base;
	size_t _index;
	Soldier *_soldier = nullptr;

	Surface *_bg, *_rank;
	TextButton *_btnOk, *_btnPrev, *_btnNext, *_btnArmor, *_btnSack;
	TextEdit *_edtSoldier;
	Text *_txtRank, *_txtMissions, *_txtKills, *_txtCraft, *_txtRecovery, *_txtPsi;
	Row _rows[STAT_ROWS];

	/// The base's soldiers or the dead.
	std::vector<Soldier *> *soldiers() const;
	void step(int direction);
	/// Fills the row from the soldier's own value, the one with armour and the initial one.
	void showRow(StatRow row, int current, int withArmor, int initial);
	void showRowWidgets(StatRow row, bool shown);
};

}
