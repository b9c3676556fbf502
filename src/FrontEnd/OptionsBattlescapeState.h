/*
 * Declares the battle tab, which keeps pointers to its toggles and boxes because its handlers read
 * them again on every change, while its sliders live in the base class's list.
 */
#pragma once
#include "OptionsBaseState.h"

namespace Orvane
{

class ComboBox;
class Slider;
class ToggleTextButton;

/// The battle settings: edge and drag scroll, speeds, path preview, tooltips, death notices.
class OptionsBattlescapeState : public OptionsBaseState
{
public:
	explicit OptionsBattlescapeState(ScreenOrigin origin);
	~OptionsBattlescapeState() override;

	void onPathPreviewClick(InputEvent *action);
	void onToggleClick(InputEvent *action);
	void onEdgeScrollChange(InputEvent *action);
	void onDragScrollChange(InputEvent *action);

	// Follows the order of the constructor's addOptionSlider calls: 0 scroll, 1 fire, 2 player
	// movement, 3 computer movement. The index is not checked.
	Slider *getSlider(int i) const { return _sliders[i].slider; }
	ToggleTextButton *getArrowsToggle() const { return _btnArrows; }
	ToggleTextButton *getCostToggle() const { return _btnCost; }
	ComboBox *getEdgeScroll() const { return _cbxEdgeScroll; }
	ComboBox *getDragScroll() const { return _cbxDragScroll; }

private:
	ToggleTextButton *_btnArrows, *_btnCost, *_btnTooltips, *_btnDeaths;
	ComboBox *_cbxEdgeScroll, *_cbxDragScroll;
};

}
