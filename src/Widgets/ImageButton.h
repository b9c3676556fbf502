#pragma once
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

/// A button whose picture the screen paints into it; pressed or selected, its colours are
/// inverted around colour + 3. Optionally one of a radio group.
class ImageButton : public InteractiveSurface
{
public:
	ImageButton(int width, int height, int x = 0, int y = 0);
	~ImageButton() override;

	void setColor(Uint8 color) { _color = color; }
	Uint8 getColor() const { return _color; }
	/// The variable that holds the group's selected button; it names one of the group's
	/// buttons before the first joins, and that button shows selected at once.
	void setGroup(ImageButton **group);
	/// A button of its own (no group) held pressed or let go; its picture follows.
	void toggle(bool pressed);
	bool isPressed() const { return _toggled; }

	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;

protected:
	Uint8 _color = 0;
	ImageButton **_group = nullptr;
	bool _inverted = false;
	bool _toggled = false;
};

}
