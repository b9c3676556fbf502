#pragma once
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Frame;
class Text;
class TextButton;

/// An integer chosen by dragging a thumb along a track between a "-" and a "+" label. The
/// range may run backwards: the left end's value may be the larger one.
class Slider : public InteractiveSurface
{
public:
	Slider(int width, int height, int x = 0, int y = 0);
	~Slider() override;

	/// Clamps the value into the range and moves the thumb to it.
	void setValue(int value);
	int getValue() const { return _value; }
	/// The values at the left and at the right end; the current value is clamped into them.
	void setRange(int left, int right);
	void setColor(Uint8 color);
	void setHighContrast(bool contrast);
	/// Called at every motion or press while the thumb is dragged.
	void onChange(InputHandler handler) { _change = handler; }
	TextButton *getThumb() const { return _thumb; }
	Frame *getTrack() const { return _track; }
	Text *getMinusLabel() const { return _minus; }
	Text *getPlusLabel() const { return _plus; }

	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setX(int x) override;
	void setY(int y) override;
	void blit(Surface *surface) override;
	void handle(InputEvent *action, State *state) override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;

private:
	Frame *_track;
	Text *_minus, *_plus;
	TextButton *_thumb;
	double _pos = 0.0;
	int _min = 0, _max = 100;
	int _value = 0;
	bool _pressed = false;
	InputHandler _change;
	int _thickness = 5, _textness = 8;
	int _minX = 0, _maxX = 0;
	int _offsetX = 0;

	/// The thumb limits from the track's place.
	void setLimits();
	/// The thumb at the stored fraction of the track.
	void placeThumb();
};

}
