#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Base;
class Transfer;
class TextList;

/// Lists every delivery that reached its base this hour and clears those transfers; on the
/// way, ammunition that arrived sets the base's crafts to rearm and refills their vehicles
/// from the stores.
class ItemsArrivingState : public GeoscapeNoticeState
{
public:
	/// Runs the arrival pass at once: by the time the notice shows, the resupply is done.
	explicit ItemsArrivingState(GeoscapeState *map);
	~ItemsArrivingState() override;

	/// 5-second steps and the base screen of the last arrival listed.
	void onGoToBase(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getGoToBaseButton() const { return _btnGoToBase; }
	TextList *getList() const { return _lstTransfers; }
	/// The base of the last arrival listed; none when nothing arrived.
	Base *getBase() const { return _base; }

private:
	Base *_base = nullptr;
	TextButton *_btnOk, *_btnGoToBase;
	TextList *_lstTransfers;

	/// Lists the arrived transfers of every base and deletes them.
	void listArrivals();
	/// What the arrived items give the crafts of the base.
	void resupplyCrafts(Base &base, const Transfer &transfer);
};

}
