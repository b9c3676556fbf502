#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class TextList;
class Window;

/// The funding countries' table over the world map: each country's monthly funding and its
/// change at the last month end, then the total. It only reads the campaign.
class FundingState : public State
{
public:
	FundingState();
	~FundingState() override;

	void onOk(InputEvent *action);

	TextList *getList() const { return _lstCountries; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtCountry, *_txtFunding, *_txtChange;
	TextList *_lstCountries;
};

}
