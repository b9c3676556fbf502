#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Battlefield;
class Camera;
class InteractiveSurface;
class MiniMapView;
class Surface;
class Text;
class Timer;

/// The battle map from above, over the battle screen. Its level buttons, clicks and drags
/// move the battle camera itself, so the map view below follows.
class MiniMapState : public State
{
public:
	static constexpr int ANIMATION_INTERVAL = 125;

	MiniMapState(Camera *camera, Battlefield *battle);
	~MiniMapState() override;

	void handle(InputEvent *action) override;
	void tick() override;

	void onLevelUp(InputEvent *action);
	void onLevelDown(InputEvent *action);
	void onClose(InputEvent *action);
	void animate();

	MiniMapView *getView() const { return _view; }
	InteractiveSurface *getOkButton() const { return _btnOk; }
	InteractiveSurface *getLevelUpButton() const { return _btnLevelUp; }
	InteractiveSurface *getLevelDownButton() const { return _btnLevelDown; }
	Text *getLevelText() const { return _txtLevel; }
	Surface *getBackground() const { return _bg; }

private:
	Camera *_camera;
	Battlefield *_battle;
	Surface *_bg;
	MiniMapView *_view;
	InteractiveSurface *_btnLevelUp, *_btnLevelDown, *_btnOk;
	Text *_txtLevel;
	Timer *_timer;

	void showLevel();
};

}
