#pragma once
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class TextList;

/// The bar between a list's large arrows: a track that shows the list's background picture
/// shaded, and a bevelled thumb as long as the visible part of the list, dragged with the
/// left button to scroll the list.
class ScrollBar : public InteractiveSurface
{
public:
	ScrollBar(int width, int height, int x = 0, int y = 0);
	~ScrollBar() override;

	void setTextList(TextList *list) { _list = list; }
	TextList *getTextList() const { return _list; }
	void setColor(Uint8 color) { _color = color; }
	Uint8 getColor() const { return _color; }
	void setHighContrast(bool contrast) { _contrast = contrast; }
	void setBackground(Surface *background) { _bg = background; }
	/// The thumb's place on the bar as last drawn: x, y, width, height.
	const SDL_Rect &getThumbRect() const { return _thumbRect; }

	void setX(int x) override;
	void setY(int y) override;
	void setHeight(int height) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void draw() override;
	/// Draws afresh at every blit, since the list may have scrolled by other means.
	void blit(Surface *surface) override;
	void handle(InputEvent *action, State *state) override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;

private:
	TextList *_list = nullptr;
	Uint8 _color = 0;
	bool _pressed = false;
	bool _contrast = false;
	Surface *_track, *_thumb;
	SDL_Rect _thumbRect = {0, 0, 0, 0};
	int _offset = 0;
	Surface *_bg = nullptr;

	void drawTrack();
	void drawThumb();
	/// The pointer's distance below the bar's top, in base pixels, truncated.
	int pointerY(const InputEvent *action) const;
};

}
