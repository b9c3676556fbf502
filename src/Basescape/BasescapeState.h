#pragma once
#include <functional>
#include <memory>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class BaseFacility;
class BaseView;
class Globe;
class MiniBaseView;
class Text;
class TextButton;
class TextEdit;

/// The hub of the base screens: the layout grid of one base, its name, area and the funds,
/// the strip of the player's bases and the buttons to the screens of the base. The grid is a
/// menu too: a left click asks to dismantle a facility, a right click opens the screen of its
/// kind, and the facility under the mouse is named above the grid.
class BasescapeState : public State
{
public:
	/// Where a right click on the grid leads, for what the mouse is over.
	enum class FacilityScreen
	{
		None,
		BaseInfo,
		Crafts,
		CraftInfo,
		Sell,
		Soldiers,
		PsiTraining,
		Research,
		Manufacture,
		Containment,
		WorldMap
	};

	/// Screens of other subsystems that this one opens; the program sets them at start-up.
	struct Openers
	{
		/// The world map's site choice for a new base: takes over the new base; the globe
		/// is the one this screen was given. Without it there is no new-base button.
		std::function<State *(Base *newBase, Globe *globe)> newBase;
	};
	static Openers openers;

	/// The most bases a campaign may hold: the strip's slots.
	static constexpr size_t MAX_BASES = 8;

	/// The base (or none) is only remembered; the first init shows it. The globe is only
	/// passed on to the new-base site choice.
	BasescapeState(Base *base, Globe *globe);
	~BasescapeState() override;

	/// Shows the remembered base with everything about it, read afresh.
	void init() override;
	/// Makes the base the shown one: the campaign's first when it is not in the campaign's
	/// list, or an empty base of the screen's own when the campaign has none.
	void selectBase(Base *base);
	Base *getBase() const { return _base; }

	/// Where a right click on the facility leads (none: an empty cell).
	FacilityScreen screenFor(const BaseFacility *facility) const;

	void onNewBase(InputEvent *action);
	void onBaseInfo(InputEvent *action);
	void onSoldiers(InputEvent *action);
	void onFacilities(InputEvent *action);
	void onCrafts(InputEvent *action);
	void onResearch(InputEvent *action);
	void onTransfer(InputEvent *action);
	void onPurchase(InputEvent *action);
	void onSell(InputEvent *action);
	void onManufacture(InputEvent *action);
	void onWorldMap(InputEvent *action);
	void onGridLeftClick(InputEvent *action);
	void onGridRightClick(InputEvent *action);
	void onGridOver(InputEvent *action);
	void onGridLeave(InputEvent *action);
	void onStripClick(InputEvent *action);
	void onStripKey(InputEvent *action);
	void onNameChange(InputEvent *action);

	BaseView *getGrid() const { return _view; }
	MiniBaseView *getStrip() const { return _mini; }
	Text *getFacilityLine() const { return _txtFacility; }
	TextEdit *getNameEdit() const { return _edtBase; }
	Text *getAreaLine() const { return _txtLocation; }
	Text *getFundsLine() const { return _txtFunds; }
	TextButton *getNewBaseButton() const { return _btnNewBase; }
	TextButton *getSoldiersButton() const { return _btnSoldiers; }
	TextButton *getResearchButton() const { return _btnResearch; }
	TextButton *getManufactureButton() const { return _btnManufacture; }
	TextButton *getWorldMapButton() const { return _btnGeoscape; }

private:
	Base *_base;
	/// The empty base shown while the campaign has none; made once and kept.
	std::unique_ptr<Base> _ownBase;
	Globe *_globe;
	BaseView *_view;
	MiniBaseView *_mini;
	Text *_txtFacility, *_txtLocation, *_txtFunds;
	TextEdit *_edtBase;
	TextButton *_btnNewBase, *_btnBaseInfo, *_btnSoldiers, *_btnCrafts, *_btnFacilities, *_btnResearch,
		*_btnManufacture, *_btnTransfer, *_btnPurchase, *_btnSell, *_btnGeoscape;

	/// Pushes the refusal pop-up with the translated key.
	void refuse(const std::string &key);
};

}
