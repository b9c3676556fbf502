/*
 * Paints a raised bevel into its own surface and blits an owned Text child over it as the caption.
 * Setters hand colour, contrast, fonts, palette and size on to that child, so both parts stay in
 * step. Mouse presses and releases redraw at once, and draw works out the pressed look from the
 * held buttons or from the group variable that radio buttons share.
 */
#include "TextButton.h"
#include <SDL_mixer.h>
#include "Bevels.h"
#include "ComboBox.h"
#include "Engine/InputEvent.h"
#include "Resources/Audio/Sound.h"
#include "Text.h"

namespace Orvane
{

Sound *TextButton::soundPress = nullptr;

TextButton::TextButton(int width, int height, int x, int y) : InteractiveSurface(width, height, x, y)
{
	_text = new Text(width, height, 0, 0);
	_text->setSmall();
	_text->setAlign(1);
	_text->setVerticalAlign(1);
	_text->setWordWrap(true);
}

TextButton::~TextButton()
{
	delete _text;
}

void TextButton::setColor(Uint8 color)
{
	_color = color;
	_text->setColor(color);
	_redraw = true;
}

void TextButton::setText(const std::wstring &text)
{
	_text->setText(text);
	_redraw = true;
}

std::wstring TextButton::getText() const
{
	return _text->getText();
}

void TextButton::setHighContrast(bool contrast)
{
	_contrast = contrast;
	_text->setHighContrast(contrast);
	_redraw = true;
}

void TextButton::setGroup(TextButton **group)
{
	_group = group;
	_redraw = true;
}

void TextButton::setFonts(Font *big, Font *small, Language *lang)
{
	_text->setFonts(big, small, lang);
	_redraw = true;
}

void TextButton::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_text->setPalette(colors, firstcolor, ncolors);
}

void TextButton::setWidth(int width)
{
	Surface::setWidth(width);
	_text->setWidth(width);
}

void TextButton::setHeight(int height)
{
	Surface::setHeight(height);
	_text->setHeight(height);
}

bool TextButton::hasHandlerFor(Uint8 button) const
{
	// The drop-down is toggled from onMousePress, so the left button counts as handled even when
	// no handler is registered for it.
	if (_comboBox != nullptr)
		return button == SDL_BUTTON_LEFT;
	return InteractiveSurface::hasHandlerFor(button);
}

void TextButton::draw()
{
	Surface::draw();
	const int m = _contrast ? 2 : 1;
	Bevels::drawBevel(*this, {0, 0, getWidth(), getHeight()}, _color, m);

	// In a group the shared variable alone decides, so the button stays pressed after the mouse is
	// released.
	const bool pressed = _group != nullptr ? *_group == this : isButtonDown(0);
	// Colour 32 passes 35 to invert, or 38 in high contrast, in step with the bevel spacing m.
	if (pressed)
		invert(static_cast<Uint8>(_color + 3 * m));
	_text->setInvert(pressed);
	_text->blit(this);
}

void TextButton::onMousePress(InputEvent *action, State *state)
{
	const Uint8 button = action->getDetails()->button.button;
	if (button == SDL_BUTTON_LEFT && _group != nullptr)
	{
		// draw compares *_group with this, so the variable has to change before the old button is
		// redrawn; otherwise that button would still be drawn pressed.
		TextButton *old = *_group;
		*_group = this;
		if (old != nullptr)
			old->draw();
		draw();
	}
	if (hasHandlerFor(button))
	{
		// Radio buttons and the wheel are silent.
		if (soundPress != nullptr && _group == nullptr && button != SDL_BUTTON_WHEELUP && button != SDL_BUTTON_WHEELDOWN)
			soundPress->play(Mix_GroupAvailable(0));
		if (_comboBox != nullptr)
			_comboBox->toggle();
		draw();
	}
	InteractiveSurface::onMousePress(action, state);
}

void TextButton::onMouseRelease(InputEvent *action, State *state)
{
	if (hasHandlerFor(action->getDetails()->button.button))
		draw();
	InteractiveSurface::onMouseRelease(action, state);
}

}
