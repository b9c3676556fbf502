#pragma once
#include <string>
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class ComboBox;
class Font;
class Language;
class Sound;
class Text;

/// The push button with a centred small-font caption on a raised bevel, shown pressed while
/// a mouse button is held on it or, in a radio group, while the group names it.
class TextButton : public InteractiveSurface
{
public:
	/// Played when a button outside any group is pressed; set by the resource pack, may be none.
	static Sound *soundPress;
	static void setSoundPress(Sound *sound) { soundPress = sound; }

	TextButton(int width, int height, int x = 0, int y = 0);
	~TextButton() override;

	/// The bevel colour and both caption colours.
	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	void setText(const std::wstring &text);
	std::wstring getText() const;
	Text *getTextWidget() const { return _text; }
	/// Doubles the spacing of the bevel shades, and sets the caption's contrast.
	void setHighContrast(bool contrast);
	bool getHighContrast() const { return _contrast; }
	/// The variable that holds the selected button of a radio group; none leaves the group.
	void setGroup(TextButton **group);
	void setComboBox(ComboBox *comboBox) { _comboBox = comboBox; }
	ComboBox *getComboBox() const { return _comboBox; }

	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setWidth(int width) override;
	void setHeight(int height) override;
	/// A button that opens a drop-down reacts to the left button only.
	bool hasHandlerFor(Uint8 button) const override;
	void draw() override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;

protected:
	Uint8 _color = 0;
	Text *_text;
	TextButton **_group = nullptr;
	bool _contrast = false;
	ComboBox *_comboBox = nullptr;
};

}
