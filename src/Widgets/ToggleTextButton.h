#pragma once
#include "TextButton.h"

namespace Orvane
{

/// A text button that stays pressed or released on each left or right click.
class ToggleTextButton : public TextButton
{
public:
	ToggleTextButton(int width, int height, int x = 0, int y = 0);

	void setPressed(bool pressed);
	bool getPressed() const { return _isPressed; }
	/// Shows the pressed state as the raised face inverted around this colour; -1: the
	/// ordinary pressed look.
	void setInvertColor(int color);
	int getInvertColor() const { return _invertColor; }

	void draw() override;
	void onMousePress(InputEvent *action, State *state) override;

private:
	bool _isPressed = false;
	int _invertColor = -1;
	/// The button's own one-member group: names the button while it is pressed.
	TextButton *_selection = nullptr;
};

}
