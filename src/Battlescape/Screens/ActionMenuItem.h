#pragma once
#include <string>
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Frame;
class Text;

/// One framed entry of the action menu: the action's name, its accuracy and its cost.
/// Entry 0 is the lowest; higher entries stack upwards.
class ActionMenuItem : public InteractiveSurface
{
public:
	static constexpr int WIDTH = 270, HEIGHT = 40;
	/// Frame colours; the fill lightens while the mouse is over the entry.
	static constexpr Uint8 FRAME_COLOR = 7, BACKGROUND = 14, HIGHLIGHT = 11;

	ActionMenuItem(int index, int x, int y);
	~ActionMenuItem() override;

	void setEntry(int kind, const std::wstring &description, const std::wstring &accuracy,
		const std::wstring &timeUnits, int tu);
	int getAction() const { return _action; }
	int getTimeUnits() const { return _tu; }
	bool isHighlighted() const { return _highlighted; }
	Text *getDescription() const { return _txtDescription; }
	Text *getAccuracy() const { return _txtAcc; }
	Text *getTimeUnitsText() const { return _txtTU; }

	void draw() override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setFonts(Font *big, Font *small, Language *lang) override;
	void onMouseEnter(InputEvent *action, State *state) override;
	void onMouseLeave(InputEvent *action, State *state) override;

private:
	bool _highlighted = false;
	int _action = 0, _tu = 0;
	Frame *_frame;
	Text *_txtDescription, *_txtAcc, *_txtTU;

	void setHighlight(bool on);
};

}
