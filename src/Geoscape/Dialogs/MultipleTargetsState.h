#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Craft;
class GeoscapeState;
class Target;
class TextButton;
class Window;

/// The choice among the globe objects under one click: one button per target, or, with a
/// single target, no window at all. With a craft the target becomes its destination after
/// a confirmation; without, the screen that suits the target opens.
class MultipleTargetsState : public State
{
public:
	MultipleTargetsState(Craft *craft, GeoscapeState *map, std::vector<Target *> targets);
	/// Deletes a new waypoint of the destination chooser that was never chosen.
	~MultipleTargetsState() override;

	/// A single target is chosen here, before the chooser is ever drawn.
	void init() override;

	/// Closes the chooser and opens what follows from the target.
	void choose(Target *target);
	void onTarget(InputEvent *action);
	void onCancel(InputEvent *action);

	Window *getWindow() const { return _window; }
	const std::vector<TextButton *> &getButtons() const { return _buttons; }

private:
	std::vector<Target *> _targets;
	Craft *_craft;
	GeoscapeState *_map;
	Window *_window = nullptr;
	std::vector<TextButton *> _buttons;
	bool _chosen = false;
};

}
