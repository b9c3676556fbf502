#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class BaseFacility;
class BaseView;
class Text;
class TextButton;
class Window;

/// Asks whether to dismantle one facility and does it: a facility still waiting in the
/// building queue is refunded; the lift of a base that holds nothing else takes the whole
/// base with it.
class DismantleFacilityState : public State
{
public:
	/// The grid is the base screen's, which must forget the facility; it may be none.
	DismantleFacilityState(Base *base, BaseView *grid, BaseFacility *facility);
	~DismantleFacilityState() override;

	void onOk(InputEvent *action);
	void onCancel(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getTitle() const { return _txtTitle; }
	Text *getFacilityText() const { return _txtFacility; }

private:
	Base *_base;
	BaseView *_view;
	BaseFacility *_fac;
	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtFacility;
};

}
