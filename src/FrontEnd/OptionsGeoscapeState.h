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

	void onSliderChange(InputEvent *action);
	void onToggleClick(InputEvent *action);
	void onDragScrollChange(InputEvent *action);

	Slider *getScrollSpeed() const { return _sliders[0].slider; }
	Slider *getDogfightSpeed() const { return _sliders[1].slider; }
	Slider *getClockSpeed() const { return _sliders[2].slider; }
	ToggleTextButton *getToggle(int i) const { return _toggles[i].button; }
	ComboBox *getDragScroll() const { return _cbxDragScroll; }

private:
	struct SliderOption
	{
		Slider *slider;
		int *option;
		/// The value the slider showed last; only a change from it is the player's.
		int shown;
	};
	struct ToggleOption
	{
		ToggleTextButton *button;
		bool *option;
	};
	std::vector<SliderOption> _sliders;
	std::vector<ToggleOption> _toggles;
	ComboBox *_cbxDragScroll;
};

}
