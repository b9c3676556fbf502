#pragma once
#include "Engine/State.h"

namespace Orvane
{

class InteractiveSurface;
class ScannerView;
class Surface;
class Timer;
struct UnitAction;

/// The motion scanner in use: the radar around the action's actor, pulsing every 125 ms.
/// It changes nothing in the battle.
class ScannerState : public State
{
public:
	static constexpr int ANIMATION_INTERVAL = 125;

	explicit ScannerState(UnitAction *action);
	~ScannerState() override;

	void handle(InputEvent *action) override;
	void tick() override;

	void onExitClick(InputEvent *action);
	void animate();

	ScannerView *getView() const { return _view; }
	InteractiveSurface *getFrame() const { return _frame; }

private:
	UnitAction *_action;
	Surface *_under;
	ScannerView *_view;
	InteractiveSurface *_frame;
	Timer *_timer;
};

}
