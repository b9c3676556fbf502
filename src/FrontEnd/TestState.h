#pragma once
#include "Engine/State.h"

namespace Orvane
{

class ComboBox;
class NumberText;
class Slider;
class SpriteSet;
class Text;
class TextButton;
class TextList;
class Window;

/// A developer's screen with one of each common widget, to check drawing, palettes and
/// fonts. Nothing on it leads anywhere.
class TestState : public State
{
public:
	TestState();

	/// Draws the screen, then a sprite straight onto the display at its own position.
	void blit() override;

	ComboBox *getComboBox() const { return _comboBox; }
	TextList *getList() const { return _list; }

private:
	SpriteSet *_set;
	TextButton *_button;
	Window *_window;
	Text *_text;
	NumberText *_number;
	TextList *_list;
	Slider *_slider;
	ComboBox *_comboBox;
};

}
