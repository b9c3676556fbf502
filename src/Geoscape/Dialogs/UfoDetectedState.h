#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class TextList;
class Ufo;

/// A UFO on the radars: its name, size, altitude, heading and speed and, when a hyper-wave
/// decoder picked it up, its type, race, mission and zone. Intercept it, centre the globe on
/// it, or carry on. A UFO without its number gets one here, and a landed one its landing number.
class UfoDetectedState : public GeoscapeNoticeState
{
public:
	UfoDetectedState(Ufo *ufo, GeoscapeState *map, bool detected, bool hyperwave);
	~UfoDetectedState() override;

	void onIntercept(InputEvent *action);
	void onCentre(InputEvent *action);

	TextButton *getInterceptButton() const { return _btnIntercept; }
	TextButton *getCentreButton() const { return _btnCentre; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getName() const { return _txtUfo; }
	Text *getDetected() const { return _txtDetected; }
	Text *getHyperwave() const { return _txtHyperwave; }
	TextList *getDetails() const { return _lstInfo; }
	TextList *getHyperwaveDetails() const { return _lstInfo2; }

private:
	Ufo *_ufo;
	bool _hyperwave;
	TextButton *_btnIntercept, *_btnCentre, *_btnCancel;
	Text *_txtUfo, *_txtDetected, *_txtHyperwave;
	TextList *_lstInfo, *_lstInfo2;
};

}
