#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Craft;
struct BattleLaunch;

/// Whether the craft should fly the final mission: Yes starts its battle at once, with no
/// flight on the globe.
class ConfirmCydoniaState : public GeoscapeNoticeState
{
public:
	explicit ConfirmCydoniaState(Craft *craft);
	~ConfirmCydoniaState() override;

	/// Closes this and the destination chooser under it, then starts the battle.
	void onYes(InputEvent *action);
	/// Back to the destination chooser.
	void onNo(InputEvent *action);

	/// The final mission's launch for the craft.
	static BattleLaunch makeLaunch(Craft &craft);

	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }

private:
	Craft *_craft;
	bool _closed = false;
	TextButton *_btnYes, *_btnNo;
};

}
