#pragma once
#include "Engine/State.h"

namespace Orvane
{

class CombatItem;
class CombatUnit;
class InteractiveSurface;
class MedikitButton;
class MedikitTitle;
class MedikitTxt;
class MedikitView;
class Surface;
class Text;
struct UnitAction;

/// The medi-kit in use on a patient: the body with its wounded parts, and the kit's three
/// uses (pain killer, stimulant, heal) with their charges. Each use costs the user the kit's
/// time units and takes effect at once.
class MedikitState : public State
{
public:
	/// The action's actor uses its weapon, the medi-kit, on the target.
	MedikitState(CombatUnit *target, UnitAction *action);

	void handle(InputEvent *action) override;

	void onEndClick(InputEvent *action);
	void onHealClick(InputEvent *action);
	void onStimulantClick(InputEvent *action);
	void onPainKillerClick(InputEvent *action);
	/// The three counts show the kit's charges.
	void update();

	CombatUnit *getTarget() const { return _target; }
	MedikitView *getView() const { return _view; }
	InteractiveSurface *getEndButton() const { return _endButton; }
	MedikitButton *getHealButton() const { return _healButton; }
	MedikitButton *getStimulantButton() const { return _stimulantButton; }
	MedikitButton *getPainKillerButton() const { return _painKillerButton; }
	MedikitTxt *getHealCount() const { return _healTxt; }
	Text *getPartName() const { return _partTxt; }
	Text *getWoundCount() const { return _woundTxt; }
	Surface *getBackground() const { return _bg; }

private:
	CombatUnit *_target, *_unit;
	CombatItem *_item;
	UnitAction *_action;
	Surface *_bg;
	MedikitView *_view;
	InteractiveSurface *_endButton;
	MedikitTitle *_painKillerTitle, *_stimulantTitle, *_healTitle;
	MedikitButton *_healButton, *_stimulantButton, *_painKillerButton;
	MedikitTxt *_painKillerTxt, *_stimulantTxt, *_healTxt;
	Text *_partTxt, *_woundTxt;

	/// Whether a use may go ahead: it needs a charge and the kit's time units, which it
	/// takes. Too few time units close the screen with the message.
	bool spendUse(int charges);
	/// An unconscious patient whose stun has fallen below its health comes round.
	bool patientWakes() const;
};

}
