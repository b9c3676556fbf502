#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class TextList;
class Window;

/// Every soldier the campaign has lost, newest first, with the date of death, and the
/// totals of soldiers recruited and lost. A row opens the dead soldier's details.
class SoldierMemorialState : public State
{
public:
	/// Plays the memorial's music; what it shows is read here, once.
	SoldierMemorialState();
	~SoldierMemorialState() override;

	void onOk(InputEvent *action);
	void onSoldierClick(InputEvent *action);

	TextList *getList() const { return _lstSoldiers; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getRecruitedText() const { return _txtRecruited; }
	Text *getLostText() const { return _txtLost; }

private:
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtName, *_txtRank, *_txtDate, *_txtRecruited, *_txtLost;
	TextList *_lstSoldiers;
};

}
