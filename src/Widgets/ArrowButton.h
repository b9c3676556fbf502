#pragma once
#include "ImageButton.h"

namespace Orvane
{

class ScrollableList;
class Timer;

enum ArrowShape
{
	ARROW_NONE,
	ARROW_LARGE_UP,
	ARROW_LARGE_DOWN,
	ARROW_SMALL_UP,
	ARROW_SMALL_DOWN,
	ARROW_SMALL_LEFT,
	ARROW_SMALL_RIGHT
};

/// An image button that draws an arrow on a small bevel. Attached to a list, the large
/// arrows scroll it: held left button one line per 50 ms, right click to the top or the
/// bottom, the wheel by the wheel speed.
class ArrowButton : public ImageButton
{
public:
	ArrowButton(ArrowShape shape, int width, int height, int x = 0, int y = 0);
	~ArrowButton() override;

	/// Stores the colour and requests a redraw, since the arrow draws its own picture.
	void setColor(Uint8 color);
	ArrowShape getShape() const { return _shape; }
	void setShape(ArrowShape shape);
	void setTextList(ScrollableList *list) { _list = list; }
	ScrollableList *getTextList() const { return _list; }
	bool isScrolling() const;

	void tick() override;
	void draw() override;
	bool hasHandlerFor(Uint8 button) const override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;
	void onMouseClick(InputEvent *action, State *state) override;

private:
	ArrowShape _shape;
	ScrollableList *_list = nullptr;
	Timer *_timer;

	/// One line towards the arrow's end, while the left button is held.
	void scroll();
};

}
