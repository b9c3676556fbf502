#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Craft;
class Globe;
class Language;
class Waypoint;

/// A craft in flight: its status, speed, altitude, fuel, damage, weapons and crew, and its
/// orders: home, a new target, patrol here, or carry on. After its UFO was lost, the last
/// button sends it to the UFO's last known position: the waypoint there is this screen's
/// until a button decides, handed to the campaign by that one and deleted by the others.
class GeoscapeCraftState : public GeoscapeNoticeState
{
public:
	GeoscapeCraftState(Craft *craft, Globe *globe, Waypoint *waypoint);
	/// Deletes a waypoint that no button handed over (a notice dropped before its turn).
	~GeoscapeCraftState() override;

	/// The untranslated key of the status line and its argument, by the first rule that
	/// applies; the argument is empty when the key takes none.
	static std::pair<std::string, std::wstring> statusOf(const Craft &craft, const Waypoint *waypoint,
		const Language *language);

	void onReturn(InputEvent *action);
	void onSelectTarget(InputEvent *action);
	void onPatrol(InputEvent *action);
	/// Closes; with a waypoint, first makes it the craft's destination in the campaign.
	void onCancel(InputEvent *action);

	TextButton *getReturnButton() const { return _btnReturn; }
	TextButton *getTargetButton() const { return _btnTarget; }
	TextButton *getPatrolButton() const { return _btnPatrol; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getStatus() const { return _txtStatus; }
	Text *getWeapon(int slot) const { return slot == 0 ? _txtW1Name : _txtW2Name; }
	Text *getRounds(int slot) const { return slot == 0 ? _txtW1Ammo : _txtW2Ammo; }
	Text *getRedirect() const { return _txtRedirect; }
	Text *getSoldiers() const { return _txtSoldier; }
	Text *getVehicles() const { return _txtHwp; }

private:
	Craft *_craft;
	Globe *_globe;
	Waypoint *_waypoint;
	bool _decided = false;
	TextButton *_btnReturn, *_btnTarget, *_btnPatrol, *_btnCancel;
	Text *_txtStatus, *_txtW1Name, *_txtW1Ammo, *_txtW2Name, *_txtW2Ammo, *_txtRedirect, *_txtSoldier, *_txtHwp;

	/// Once only: the first button pressed decides, and the waypoint goes.
	bool decide();
};

}
