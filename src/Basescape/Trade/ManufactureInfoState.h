#pragma once
#include "QuantityControls.h"

namespace Orvane
{

class ArrowButton;
class Base;
class InteractiveSurface;
class Production;
class RuleManufacture;
class Text;
class TextButton;
class ToggleTextButton;
class Window;

/// The allocation of one production: engineers in and out, the units to make or an endless
/// run, whether the units are sold, and stopping it. Opened on a rule, it makes a production
/// of one unit and adds it to the base at once; opened on a running production, it changes
/// that one. Engineers and units change the base at once; the sell choice waits for OK,
/// which also pays for the first unit of a new production.
class ManufactureInfoState : public QuantityControls
{
public:
	/// A new production of the rule.
	ManufactureInfoState(Base *base, const RuleManufacture *rule);
	/// A running production of the base.
	ManufactureInfoState(Base *base, Production *production);
	~ManufactureInfoState() override;

	void refreshFigures();
	/// Moves up to n free engineers into the production, as far as the workshops have room.
	void addEngineers(int n);
	/// Sends up to n of the production's engineers back to the free ones.
	void removeEngineers(int n);
	/// Orders up to n units more, as far as the largest count and, for a craft, the free
	/// hangars allow; a craft without a free hangar is refused.
	void addUnits(int n);
	/// Orders up to n units fewer, never fewer than one unit beyond those finished.
	void removeUnits(int n);
	/// Pays for the first unit of a new production, sets the sell choice and closes.
	void confirm();
	/// Takes the production off the base (its engineers go back, its work is lost) and closes.
	void stopProduction();

	void onOk(InputEvent *action);
	void onStop(InputEvent *action);
	void onUnitsMoreClick(InputEvent *action);
	void onUnitsLessClick(InputEvent *action);

	Production *getProduction() const { return _production; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getStopButton() const { return _btnStop; }
	ToggleTextButton *getSellButton() const { return _btnSell; }
	ArrowButton *getEngineersMore() const { return _btnEngineersMore; }
	ArrowButton *getEngineersLess() const { return _btnEngineersLess; }
	ArrowButton *getUnitsMore() const { return _btnUnitsMore; }
	ArrowButton *getUnitsLess() const { return _btnUnitsLess; }
	InteractiveSurface *getEngineersWheelArea() const { return _engineersArea; }
	InteractiveSurface *getUnitsWheelArea() const { return _unitsArea; }
	Text *getFreeEngineers() const { return _txtAvailable; }
	Text *getFreeSpace() const { return _txtSpace; }
	Text *getEngineersCount() const { return _txtEngineers; }
	Text *getUnitsCount() const { return _txtUnits; }

private:
	Base *_base;
	/// The rule when the pop-up was opened for a new production; none for a running one.
	const RuleManufacture *_newRule;
	Production *_production;
	InteractiveSurface *_engineersArea, *_unitsArea;
	Window *_window;
	Text *_txtTitle, *_txtAvailable, *_txtSpace, *_txtEngineersLabel, *_txtEngineers, *_txtUnitsLabel, *_txtUnits,
		*_txtEngineersMore, *_txtEngineersLess, *_txtUnitsMore, *_txtUnitsLess;
	ArrowButton *_btnEngineersMore, *_btnEngineersLess, *_btnUnitsMore, *_btnUnitsLess;
	TextButton *_btnOk, *_btnStop;
	ToggleTextButton *_btnSell;
	size_t _unitsMoreButton = 0;

	void build();
	/// Closes the pop-up, and for a new production the requirements below it too.
	void close();
	bool isCraft() const;
	/// The fewest units the order may come down to: one beyond those finished.
	int leastAmount() const;
};

}
