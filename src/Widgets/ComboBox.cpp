/*
 * Builds a drop-down from a button, an arrow, a window and a list, which it owns and keeps in step
 * for colour, palette, position, ticks and drawing. toggle opens and closes the window and list
 * together and makes the box the state's modal element while open. A close is only noted there;
 * handle reports it through the change callback once the parts have dealt with the event. The
 * selected row is kept apart from the list, so it survives new options.
 */
#include "ComboBox.h"
#include <algorithm>
#include "Bevels.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Text.h"
#include "TextButton.h"
#include "TextList.h"
#include "Window.h"

namespace Orvane
{

namespace
{

const int boxHeight = 16;
const int maxRows = 10;

}

ComboBox::ComboBox(State *state, int width, int x, int y)
	: InteractiveSurface(width, boxHeight, x, y), _state(state)
{
	_button = new TextButton(width, boxHeight, x, y);
	_button->setComboBox(this);
	// The caption keeps clear of the arrow.
	_button->getTextWidget()->setX(-6);
	_arrow = new Surface(11, 8, x + width - 14, y + 4);
	_window = new Window(state, width, 86, x, y + boxHeight, POPUP_NONE);
	_window->setThinBorder();
	_list = new TextList(width - 17, 78, x + 2, y + boxHeight + 3);
	_list->setComboBox(this);
	_list->setColumns(1, width - 17);
	_list->setSelectable(true);
	_list->setBackground(_window);
	_list->setAlign(1);
	_list->setScrolling(true);
	_list->setMargin(0);
	// toggle flips whatever visibility the parts have. Passing true keeps this first flip from
	// being taken for a close by the user.
	toggle(true);
}

ComboBox::~ComboBox()
{
	// Releases the modal slot only if this box holds it, so another modal element is not dropped
	// and no pointer to this one remains.
	if (_state != nullptr && _state->getModal() == this)
		_state->setModal(nullptr);
	delete _button;
	delete _arrow;
	delete _window;
	delete _list;
}

void ComboBox::setColor(Uint8 color)
{
	_color = color;
	drawArrow();
	_button->setColor(color);
	_window->setColor(color);
	_list->setColor(color);
}

void ComboBox::drawArrow()
{
	_arrow->draw();
	// With colour 255 the shades would wrap onto the transparent entry 0.
	const Uint8 light = _color == 255 ? 1 : static_cast<Uint8>(_color + 1);
	const Uint8 dark = _color == 255 ? 3 : static_cast<Uint8>(_color + 3);
	auto triangle = [this](int x, int y, int width, Uint8 color)
	{
		// Width 9 gives rows of 9, 7, 5 and 3; the tip pixel is set separately.
		for (; width > 1; ++x, ++y, width -= 2)
			Bevels::fill(*_arrow, {x, y, width, 1}, color);
	};
	_arrow->lock();
	triangle(1, 2, 9, dark);
	_arrow->setPixel(5, 6, dark);
	triangle(2, 2, 7, light);
	_arrow->setPixel(5, 5, light);
	_arrow->unlock();
}

void ComboBox::setHighContrast(bool contrast)
{
	_button->setHighContrast(contrast);
	_window->setHighContrast(contrast);
	_list->setHighContrast(contrast);
}

void ComboBox::setDropdown(int n)
{
	const int line = _button->getTextWidget()->getTextHeight(0);
	// The bottom edge of a 200-pixel-high area centred on the screen: a base height of 400 gives
	// 100 + 200 = 300.
	const int limit = (Options::baseYResolution - 200) / 2 + 200;
	int rows = std::min(n, maxRows);
	// Rows are dropped until the window fits. With the window at y 150, lines of 9 and a limit of
	// 200, four rows end at 192, while five would end at 201.
	while (rows > 0 && _window->getY() + rows * line + 6 > limit)
		--rows;
	rows = std::max(rows, 0);
	// The extra 6 pixels are a margin of 3 above and 3 below, matching the list's offset of 3 from
	// the window's top.
	_window->setHeight(rows * line + 6);
	_list->setHeight(rows * line);
}

void ComboBox::setOptions(const std::vector<std::string> &keys)
{
	std::vector<std::wstring> texts;
	// Until setFonts has supplied a language, the keys themselves are shown. Texts already added
	// are not translated later.
	for (const std::string &key : keys)
		texts.push_back(_lang != nullptr ? _lang->lookup(key).text() : Language::utf8ToWide(key));
	setOptionTexts(texts);
	_list->draw();
}

void ComboBox::setOptionTexts(const std::vector<std::wstring> &texts)
{
	setDropdown(static_cast<int>(texts.size()));
	_list->clearList();
	for (const std::wstring &text : texts)
		_list->addRow(1, text);
	// A selection beyond the new options is kept, and the caption then stays as it was.
	if (_selected < texts.size())
		_button->setText(texts[_selected]);
}

void ComboBox::setSelected(unsigned row)
{
	// Stored even when the list has no such row yet, so a selection may be made before the
	// options; setOptionTexts then sets the caption. The change callback is not run from here.
	_selected = row;
	if (row < _list->getRows())
		_button->setText(_list->getCellText(row));
}

void ComboBox::toggle(bool first)
{
	_window->setVisible(!_window->getVisible());
	_list->setVisible(!_list->getVisible());
	if (_state != nullptr)
		_state->setModal(_window->getVisible() ? this : nullptr);
	if (!first && !_window->getVisible())
		_closedByUser = true;
	if (_list->getVisible())
	{
		// Puts the selection near the middle: with 10 visible rows, row 12 scrolls to 7 and row 3
		// to 0. The comparison keeps the unsigned subtraction from wrapping below 0.
		const unsigned half = _list->getVisibleRows() / 2;
		_list->scrollTo(_selected < half ? 0 : _selected - half);
	}
}

void ComboBox::setFonts(Font *big, Font *small, Language *lang)
{
	_lang = lang;
	_button->setFonts(big, small, lang);
	_list->setFonts(big, small, lang);
}

void ComboBox::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_button->setPalette(colors, firstcolor, ncolors);
	_arrow->setPalette(colors, firstcolor, ncolors);
	_window->setPalette(colors, firstcolor, ncolors);
	_list->setPalette(colors, firstcolor, ncolors);
}

void ComboBox::setX(int x)
{
	Surface::setX(x);
	_button->setX(x);
	// These offsets repeat those in the constructor and must change together with them, as must
	// those in setY.
	_arrow->setX(x + getWidth() - 14);
	_window->setX(x);
	_list->setX(x + 2);
}

void ComboBox::setY(int y)
{
	Surface::setY(y);
	_button->setY(y);
	_arrow->setY(y + 4);
	_window->setY(y + boxHeight);
	_list->setY(y + boxHeight + 3);
}

void ComboBox::tick()
{
	_button->tick();
	_arrow->tick();
	_window->tick();
	_list->tick();
}

void ComboBox::blit(Surface *surface)
{
	Surface::blit(surface);
	if (!_visible || _hidden)
		return;
	_button->blit(surface);
	_arrow->blit(surface);
	_window->blit(surface);
	// The list is drawn afresh over the window every frame while it shows.
	if (_list->getVisible())
		_list->draw();
	_list->blit(surface);
}

void ComboBox::handle(InputEvent *action, State *state)
{
	// The parts see the event first, so a choice made in the list is in place before the callback
	// below runs.
	_button->handle(action, state);
	_list->handle(action, state);
	InteractiveSurface::handle(action, state);

	const SDL_Event *ev = action->getDetails();
	if (_window->getVisible() && ev->type == SDL_MOUSEBUTTONDOWN)
	{
		// The event is in screen pixels, so the black band and the scale are taken out before
		// comparing with the box's own coordinates.
		const double mx = (ev->button.x - action->getLeftBlackBand()) / action->getXScale();
		const double my = (ev->button.y - action->getTopBlackBand()) / action->getYScale();
		// The button counts as inside, so a press on it is not also treated here as a press
		// elsewhere.
		const bool outside = mx < getX() || mx >= getX() + getWidth() || my < getY() ||
							 my >= getY() + boxHeight + _window->getHeight();
		if (outside)
			toggle();
	}
	// Runs after any noted close, even if the selection is unchanged. A close made outside handle
	// is reported at the next event.
	if (_closedByUser)
	{
		if (_change && state != nullptr)
			_change(*state, action);
		// Cleared after the callback, so a close that the callback itself causes is not reported
		// again.
		_closedByUser = false;
	}
}

}
