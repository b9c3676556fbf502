#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Craft;
struct BattleLaunch;

/// A craft with a crew has reached a UFO on the ground, a terror site or an alien base: land
/// and start the battle, or turn home.
class ConfirmLandingState : public GeoscapeNoticeState
{
public:
	/// texture: the globe texture under the target, -1 at sea; shade: the globe's shade there.
	ConfirmLandingState(Craft *craft, int texture, int shade);
	~ConfirmLandingState() override;

	/// Closes at once when the craft's orders changed while the pop-up waited in the queue.
	void init() override;
	void onYes(InputEvent *action);
	void onNo(InputEvent *action);

	/// Whether the craft is at a destination that a crew can land on, and the battle's
	/// launch for it; false for any other destination.
	static bool makeLaunch(Craft &craft, int texture, int shade, BattleLaunch &launch);

	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }
	Text *getMessage() const { return _txtMessage; }

private:
	Craft *_craft;
	int _texture, _shade;
	bool _closed = false;
	TextButton *_btnYes, *_btnNo;
	Text *_txtMessage, *_txtBegin;
};

}
