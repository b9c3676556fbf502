#pragma once
#include <string>
#include <vector>
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Language;
class TextButton;
class TextList;
class Window;

/// A drop-down choice: a button showing the chosen option with an arrow picture, and below
/// it a window with the list of options that opens as its screen's modal widget. Every
/// closing by the player calls the change handler.
class ComboBox : public InteractiveSurface
{
public:
	/// Always 16 pixels high; made closed.
	ComboBox(State *state, int width, int x = 0, int y = 0);
	/// Leaves no dangling modal widget on the screen when deleted open.
	~ComboBox() override;

	/// The colour of the button, the arrow, the window and the list.
	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	void setHighContrast(bool contrast);
	/// One row per language key, translated; the box must have its fonts and language.
	void setOptions(const std::vector<std::string> &keys);
	/// One row per ready text.
	void setOptionTexts(const std::vector<std::wstring> &texts);
	/// Stores the row number; shows the row's text on the button when the row exists.
	void setSelected(unsigned row);
	unsigned getSelected() const { return _selected; }
	void onChange(InputHandler handler) { _change = handler; }
	/// Opens or closes the drop-down; the first toggle (at construction) is not the player's.
	void toggle(bool first = false);
	TextButton *getButton() const { return _button; }
	TextList *getList() const { return _list; }
	Window *getWindow() const { return _window; }
	Surface *getArrow() const { return _arrow; }

	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setX(int x) override;
	void setY(int y) override;
	void tick() override;
	void blit(Surface *surface) override;
	void handle(InputEvent *action, State *state) override;

private:
	TextButton *_button;
	Surface *_arrow;
	Window *_window;
	TextList *_list;
	InputHandler _change;
	unsigned _selected = 0;
	State *_state;
	Language *_lang = nullptr;
	Uint8 _color = 0;
	bool _closedByUser = false;

	void drawArrow();
	/// Fits the drop-down to n rows, at most 10, ending within the centred 320 x 200 area.
	void setDropdown(int n);
};

}
