#pragma once
#include <memory>
#include "BaseDefenseSequence.h"
#include "Engine/State.h"

namespace Orvane
{

class Base;
class GeoscapeState;
class Text;
class TextButton;
class TextList;
class Timer;
class Ufo;
class Window;

/// The base's defences firing at the UFO that attacks it, a row of the list per facility
/// and per shield pass, one step every 750 ms; OK, shown once it is over, settles the attack.
class BaseDefenseState : public State
{
public:
	static constexpr int STEP_INTERVAL = 750;

	/// The base's defences must be set up already; map is the world map that queued the
	/// screen and settles the attack.
	BaseDefenseState(Base *base, Ufo *ufo, GeoscapeState *map);
	~BaseDefenseState() override;

	void tick() override;

	/// The timer's step.
	void nextStep();
	/// The timer stops, the screen closes and an attack not ended by the defences is settled.
	void onOk(InputEvent *action);

	Text *getTitle() const { return _txtTitle; }
	Text *getInitText() const { return _txtInit; }
	TextList *getList() const { return _lstDefences; }
	TextButton *getOkButton() const { return _btnOk; }
	Timer *getStepTimer() const { return _stepTimer.get(); }

private:
	Base *_base;
	Ufo *_ufo;
	GeoscapeState *_map;
	BaseDefenseSequence _sequence;
	Window *_window;
	Text *_txtTitle, *_txtInit;
	TextList *_lstDefences;
	TextButton *_btnOk;
	std::unique_ptr<Timer> _stepTimer;
	bool _settled = false;

	void playSound(int index) const;
};

}
