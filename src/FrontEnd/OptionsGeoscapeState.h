/*
 * Declares the world-map tab, whose getters reach sliders and toggles by their position in the
 * lists, so they depend on the order in which the constructor adds them.
 */
#pragma once
#include <vector>
#include "OptionsBaseState.h"

namespace Orvane
{

class ComboBox;
class Slider;
class ToggleTextButton;

/// The world-map settings: scroll, air combat and clock speeds, globe details, funds, drag scroll.
class OptionsGeoscapeState : public OptionsBaseState
{
public:
	explicit OptionsGeoscapeState(ScreenOrigin origin);
	~OptionsGeoscapeState() override;

	void onToggleClick(InputEvent *action);
	void onDragScrollChange(InputEvent *action);

	Slider *getScrollSpeed() const { return _sliders[0].slider; }
	Slider *getDogfightSpeed() const { return _sliders[1].slider; }
	Slider *getClockSpeed() const { return _sliders[2].slider; }
	// 0 is countries, 1 radars, 2 flight paths and 3 funds; the index is not checked.
	ToggleTextButton *getToggle(int i) const { return _toggles[i].button; }
	ComboBox *getDragScroll() const { return _cbxDragScroll; }

private:
	struct ToggleOption
	{
		ToggleTextButton *button;
		// Points at the live setting, so writing through it takes effect without a copy step.
		bool *option;
	};
	std::vector<ToggleOption> _toggles;
	ComboBox *_cbxDragScroll;
};

}
