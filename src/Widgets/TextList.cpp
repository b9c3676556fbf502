/*
 * Shows rows of Text cells in columns, with scrolling, a highlight under the pointer and an
 * optional pair of arrow buttons for each row. _lineIndex maps every display line to its row and
 * holds a wrapped row twice; _scroll and _selectedLine count lines, while cell access and colours
 * count rows. Fonts and columns have to be set before addRow. draw paints the visible cells into
 * the list's own surface, and blit puts the highlight beneath it and the arrows and scroll bar on
 * top. Changes of font or height go through updateVisible, which recounts the lines that fit.
 */
#include "TextList.h"
#include <algorithm>
#include <cmath>
#include "ArrowButton.h"
#include "ComboBox.h"
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "ScrollBar.h"
#include "Text.h"

namespace Orvane
{

namespace
{

/// Lines of a font that take no height would make every count of lines divide by zero.
void checkFont(const Font *font, const char *which)
{
	if (font == nullptr)
		throw Exception(std::string("Language/Font.dat: the ") + which + " font is missing");
	if (font->getHeight() + font->getSpacing() <= 0)
		throw Exception(std::string("Language/Font.dat: the ") + which + " font's height plus spacing is not above 0");
}

// Sets all three handlers on every arrow given. It serves both existing arrows and a newly made
// pair, so handlers may be set before or after rows are added.
void setArrowHandlers(std::vector<ArrowButton *> &arrows, InputHandler click, InputHandler press, InputHandler release)
{
	for (ArrowButton *arrow : arrows)
	{
		arrow->setClickHandler(click, 0);
		arrow->setPressHandler(press, 0);
		arrow->setReleaseHandler(release, 0);
	}
}

}

TextList::TextList(int width, int height, int x, int y) : InteractiveSurface(width, height, x, y)
{
	_up = new ArrowButton(ARROW_LARGE_UP, 13, 14, x + width + _margin, y);
	_down = new ArrowButton(ARROW_LARGE_DOWN, 13, 14, x + width + _margin, y + height - 14);
	_up->setVisible(false);
	_down->setVisible(false);
	_up->setTextList(this);
	_down->setTextList(this);
	// The bar fills the gap between the buttons: in a list 100 high it gets 100 - 14 - 14 = 72. A
	// list of 28 or less would leave nothing, hence the minimum of 1.
	const int barHeight = std::max(1, _down->getY() - _up->getY() - _up->getHeight());
	_scrollBar = new ScrollBar(_up->getWidth(), barHeight, x + width + _margin, _up->getY() + _up->getHeight());
	_scrollBar->setVisible(false);
	_scrollBar->setTextList(this);
}

TextList::~TextList()
{
	// Cells, arrows, selector and scroll bar belong to the list; fonts, language, background and
	// combo box are borrowed and left alone.
	for (auto &row : _cells)
		for (Text *cell : row)
			delete cell;
	for (ArrowButton *arrow : _arrowLeft)
		delete arrow;
	for (ArrowButton *arrow : _arrowRight)
		delete arrow;
	delete _selector;
	delete _up;
	delete _down;
	delete _scrollBar;
}

SDL_Color *TextList::palette() const
{
	return getSurface()->format->palette->colors;
}

// Distance from one line to the next, or 0 before the fonts are set, so callers that divide by it
// test for that first.
int TextList::lineHeight() const
{
	return _font == nullptr ? 0 : _font->getHeight() + _font->getSpacing();
}

void TextList::setX(int x)
{
	// The shift has to be taken before the base class stores the new position. Cells need no move,
	// since their coordinates are relative to the list's surface, while the arrows and the
	// column's edges are in screen coordinates.
	const int dx = x - getX();
	Surface::setX(x);
	_up->setX(x + getWidth() + _margin);
	_down->setX(x + getWidth() + _margin);
	_scrollBar->setX(x + getWidth() + _margin);
	if (_selector != nullptr)
		_selector->setX(x);
	// The arrow column moves with its rows.
	for (ArrowButton *arrow : _arrowLeft)
		arrow->setX(arrow->getX() + dx);
	for (ArrowButton *arrow : _arrowRight)
		arrow->setX(arrow->getX() + dx);
	if (_arrowPos != -1)
	{
		_arrowsLeftEdge += dx;
		_arrowsRightEdge += dx;
	}
}

void TextList::setY(int y)
{
	// The row arrows are left out because blit sets their y each time it shows them.
	const int dy = y - getY();
	Surface::setY(y);
	_up->setY(y);
	_down->setY(y + getHeight() - _down->getHeight());
	_scrollBar->setY(_up->getY() + _up->getHeight());
	if (_selector != nullptr)
		_selector->setY(_selector->getY() + dy);
}

void TextList::setHeight(int height)
{
	Surface::setHeight(height);
	// Placing the list again at its own y moves the down button to the new bottom edge, which the
	// bar height below is measured from.
	setY(getY());
	_scrollBar->setHeight(std::max(1, _down->getY() - _up->getY() - _up->getHeight()));
	updateVisible();
}

void TextList::setMargin(int margin)
{
	_margin = margin;
	const int x = getX() + getWidth() + margin;
	_up->setX(x);
	_down->setX(x);
	_scrollBar->setX(x);
}

void TextList::appendColumns(int count, const std::vector<int> &widths)
{
	// Stops at the shorter of count and widths, and adds to the columns already there.
	for (int i = 0; i < count && static_cast<size_t>(i) < widths.size(); ++i)
		_columns.push_back(widths[i]);
}

// Builds one row: a cell for each text, wrapped to two lines or padded with dots where asked, then
// its entries in _lineIndex and, if needed, its arrow pair. Alignment, colours, font and contrast
// are taken as they stand at the call.
void TextList::addRow(int count, const std::vector<std::wstring> &texts)
{
	if (_font == nullptr || _lang == nullptr)
		throw Exception("A list gets rows only after its fonts");
	// Surplus counts are cut to the texts given. A row without cells is allowed and still takes
	// one line.
	const int n = std::min<int>(count, static_cast<int>(texts.size()));
	if (static_cast<size_t>(std::max(n, 0)) > _columns.size())
		throw Exception("A list row has more cells than the list has columns");
	const Font &f = *_font;
	std::vector<Text *> row;
	int lines = 1;
	// Relative to the list, because draw blits the cells onto the list's surface.
	int x = _leftMargin;
	for (int i = 0; i < n; ++i)
	{
		const int width = _columns[i];
		Text *cell = new Text(width, f.getHeight(), x, getY());
		row.push_back(cell);
		cell->setPalette(palette());
		// This makes the small font current in the cell, so the choice of font has to follow it,
		// and the text comes last to be measured in that font.
		cell->setFonts(_big, _small, _lang);
		cell->setColor(_color);
		cell->setSecondaryColor(_color2);
		auto align = _align.find(i);
		if (align != _align.end() && align->second != 0)
			cell->setAlign(align->second);
		cell->setHighContrast(_contrast);
		if (_font == _big)
			cell->setBig();
		else
			cell->setSmall();
		cell->setText(texts[i]);

		if (_wrap && cell->getTextWidth() > cell->getWidth())
		{
			// Two lines and the spacing between them: with a font 8 high and spacing 1 the cell is
			// 17 high, and rowHeight adds 1 more to make 18, exactly two lines of 9. One wrapped
			// cell makes the whole row count as two lines.
			cell->setHeight(2 * f.getHeight() + f.getSpacing());
			// Resizing keeps only 255 palette entries, and a blit between unequal palettes
			// remaps the colours: the cell takes the list's whole palette again.
			cell->setPalette(palette());
			cell->setWordWrap(true, true);
			lines = 2;
		}

		// The last column gets no dots. In a column 60 wide, a text of 41 with dots 3 wide gets
		// seven of them and reaches 62, past the edge by less than one dot.
		if (_dot && i != n - 1)
		{
			std::wstring padded = cell->getText();
			int w = cell->getTextWidth();
			// A font without a dot of any width could never reach the column's edge.
			const int step = f.glyphExtent(L'.').width;
			while (step > 0 && w < width)
			{
				w += step;
				padded += L'.';
			}
			cell->setText(padded);
		}
		x += width;
	}
	// With one plain row followed by a wrapped one, _lineIndex becomes 0, 1, 1.
	const unsigned rowNumber = static_cast<unsigned>(_cells.size());
	_cells.push_back(row);
	for (int i = 0; i < lines; ++i)
		_lineIndex.push_back(rowNumber);

	// Rows refilled after clearList use the pairs made before.
	if (_arrowPos != -1 && _arrowLeft.size() <= rowNumber)
	{
		const bool horizontal = _arrowOrientation == ARROW_HORIZONTAL;
		ArrowButton *left = new ArrowButton(horizontal ? ARROW_SMALL_LEFT : ARROW_SMALL_UP, 11, 8, getX() + _arrowPos, getY());
		ArrowButton *right =
			new ArrowButton(horizontal ? ARROW_SMALL_RIGHT : ARROW_SMALL_DOWN, 11, 8, getX() + _arrowPos + 12, getY());
		for (ArrowButton *arrow : {left, right})
		{
			arrow->setListButton(true);
			arrow->setPalette(palette());
			arrow->setColor(_up->getColor());
		}
		// The pair's index is taken as the row number when the list is shown, so the arrow column
		// has to be set before the first row.
		_arrowLeft.push_back(left);
		_arrowRight.push_back(right);
		std::vector<ArrowButton *> one = {left};
		setArrowHandlers(one, _leftClick, _leftPress, _leftRelease);
		one = {right};
		setArrowHandlers(one, _rightClick, _rightPress, _rightRelease);
	}
	_redraw = true;
	updateArrows();
}

// Deletes the cells, so pointers obtained from getCell become invalid. The arrow pairs stay for
// the next filling.
void TextList::clearList()
{
	for (auto &row : _cells)
		for (Text *cell : row)
			delete cell;
	_cells.clear();
	// Straight to the top, also while scrolling is off: no line would be left to show.
	_scroll = 0;
	_lineIndex.clear();
	_redraw = true;
	updateArrows();
}

std::wstring TextList::getCellText(unsigned row) const
{
	if (row >= _cells.size() || _cells[row].empty())
		return std::wstring();
	return _cells[row][0]->getText();
}

void TextList::setRowColor(unsigned row, Uint8 color)
{
	if (row >= _cells.size())
		return;
	for (Text *cell : _cells[row])
		cell->setColor(color);
	_redraw = true;
}

void TextList::setCellColor(unsigned row, unsigned column, Uint8 color)
{
	if (Text *cell = getCell(row, column))
	{
		cell->setColor(color);
		_redraw = true;
	}
}

// Replaces the text only: the row keeps the number of lines addRow gave it, and no dots are added.
void TextList::setCellText(unsigned row, unsigned column, const std::wstring &text)
{
	if (Text *cell = getCell(row, column))
	{
		cell->setText(text);
		_redraw = true;
	}
}

// Returns null outside the rows or the row's cells, which the setters above take as nothing to do.
// The list keeps ownership.
Text *TextList::getCell(unsigned row, unsigned column) const
{
	if (row >= _cells.size() || column >= _cells[row].size())
		return nullptr;
	return _cells[row][column];
}

// The result is relative to the list's top and negative for rows above it. With lines of 9 and the
// scroll on the second line of wrapped row 2, that row is at -9 and row 3 at -9 + 18 = 9.
int TextList::getRowY(unsigned row) const
{
	// As draw lays the rows out: from the first visible row, which a scroll into the middle
	// of a wrapped row starts one line above the list.
	unsigned first, end;
	visibleRowRange(first, end);
	int y = 0;
	if (_scroll > 0 && _scroll < _lineIndex.size() && _lineIndex[_scroll] == _lineIndex[_scroll - 1])
		y = -lineHeight();
	for (unsigned r = first; r < row && r < _cells.size(); ++r)
		y += rowHeight(r);
	for (unsigned r = row; r < first; ++r)
		y -= rowHeight(r);
	return y;
}

unsigned TextList::getSelectedRow() const
{
	if (_lineIndex.empty() || _selectedLine >= _lineIndex.size())
		return static_cast<unsigned>(-1);
	return _lineIndex[_selectedLine];
}

void TextList::replaceSelector(int height, int y)
{
	delete _selector;
	// Cleared before the allocation, so that an exception there does not leave a pointer the
	// destructor would delete again.
	_selector = nullptr;
	_selector = new Surface(getWidth(), height, getX(), y);
	_selector->setPalette(palette());
	_selector->setVisible(false);
}

void TextList::setFonts(Font *big, Font *small, Language *lang)
{
	// Both fonts are checked before anything is stored, so a failure leaves the list as it was.
	// The big font may be null until setBig asks for it.
	checkFont(small, "small");
	if (big != nullptr)
		checkFont(big, "big");
	_big = big;
	_small = small;
	_lang = lang;
	_font = _small;
	replaceSelector(lineHeight(), getY());
	updateVisible();
}

// Cells already present keep their font while the line height changes for the whole list, so this
// belongs before the first row.
void TextList::setBig()
{
	checkFont(_big, "big");
	_font = _big;
	replaceSelector(lineHeight(), getY());
	updateVisible();
}

void TextList::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	for (auto &row : _cells)
		for (Text *cell : row)
			cell->setPalette(colors, firstcolor, ncolors);
	if (_selector != nullptr)
		_selector->setPalette(colors, firstcolor, ncolors);
	_up->setPalette(colors, firstcolor, ncolors);
	_down->setPalette(colors, firstcolor, ncolors);
	_scrollBar->setPalette(colors, firstcolor, ncolors);
	for (ArrowButton *arrow : _arrowLeft)
		arrow->setPalette(colors, firstcolor, ncolors);
	for (ArrowButton *arrow : _arrowRight)
		arrow->setPalette(colors, firstcolor, ncolors);
}

void TextList::setColor(Uint8 color)
{
	_color = color;
	// Overwrites any separate arrow colour, so setArrowColor has to come after this call to have
	// an effect.
	setArrowColor(color);
	for (auto &row : _cells)
		for (Text *cell : row)
			cell->setColor(color);
	_redraw = true;
}

void TextList::setArrowColor(Uint8 color)
{
	// Row arrows copy the up button's colour when they are made; existing pairs keep theirs.
	_up->setColor(color);
	_down->setColor(color);
	_scrollBar->setColor(color);
}

void TextList::setHighContrast(bool contrast)
{
	_contrast = contrast;
	for (auto &row : _cells)
		for (Text *cell : row)
			cell->setHighContrast(contrast);
	_scrollBar->setHighContrast(contrast);
	_redraw = true;
}

// Stores the alignment for rows added later; existing cells stay as they are. Without a column it
// covers just the columns appended so far.
void TextList::setAlign(int align, int column)
{
	if (column != -1)
	{
		_align[column] = align;
		return;
	}
	for (size_t i = 0; i < _columns.size(); ++i)
		_align[static_cast<int>(i)] = align;
}

void TextList::setBackground(Surface *background)
{
	_bg = background;
	_scrollBar->setBackground(background);
}

void TextList::scrollTo(unsigned line)
{
	if (!_scrolling)
		return;
	const unsigned lines = getLines();
	if (lines <= _visibleRows)
		_scroll = 0;
	else
		_scroll = std::min(line, lines - _visibleRows);
	draw();
	updateArrows();
}

void TextList::scrollUp(bool toTop, bool byWheel)
{
	if (!_scrolling || getLines() <= _visibleRows || _scroll == 0)
		return;
	if (toTop)
		scrollTo(0);
	else if (byWheel)
		scrollTo(_scroll - std::min(_scroll, static_cast<unsigned>(std::max(0, Options::mousewheelSpeed))));
	else
		scrollTo(_scroll - 1);
}

void TextList::scrollDown(bool toBottom, bool byWheel)
{
	// Testing for more lines than fit comes first, so the subtraction cannot go below zero. Steps
	// past the end are cut in scrollTo.
	if (!_scrolling || getLines() <= _visibleRows || _scroll >= getLines() - _visibleRows)
		return;
	if (toBottom)
		scrollTo(getLines() - _visibleRows);
	else if (byWheel)
		scrollTo(_scroll + static_cast<unsigned>(std::max(0, Options::mousewheelSpeed)));
	else
		scrollTo(_scroll + 1);
}

void TextList::updateArrows()
{
	const bool show = getLines() > _visibleRows;
	_up->setVisible(show);
	_down->setVisible(show);
	_scrollBar->setVisible(show);
	// The thumb follows the scroll at once.
	if (show)
		_scrollBar->draw();
}

void TextList::updateVisible()
{
	const int height = getHeight(), line = lineHeight();
	// Rounds up so that a partly visible last line counts: 50 pixels with lines of 9 give 6, and
	// 45 give 5.
	_visibleRows = height <= 0 || line <= 0 ? 0 : static_cast<unsigned>((height + line - 1) / line);
	updateArrows();
}

void TextList::setArrowColumn(int position, ArrowOrientation orientation)
{
	_arrowPos = position;
	_arrowOrientation = orientation;
	_arrowsLeftEdge = getX() + position;
	// Two arrows 11 wide, the second starting 12 after the first, span 23. At list x 20 and
	// position 100 the edges are 120 and 143.
	_arrowsRightEdge = _arrowsLeftEdge + 23;
}

void TextList::setLeftArrowClickHandler(InputHandler handler)
{
	// Kept as well as applied, because addRow gives the stored handlers to pairs made later.
	_leftClick = handler;
	setArrowHandlers(_arrowLeft, _leftClick, _leftPress, _leftRelease);
}

void TextList::setLeftArrowPressHandler(InputHandler handler)
{
	_leftPress = handler;
	setArrowHandlers(_arrowLeft, _leftClick, _leftPress, _leftRelease);
}

void TextList::setLeftArrowReleaseHandler(InputHandler handler)
{
	_leftRelease = handler;
	setArrowHandlers(_arrowLeft, _leftClick, _leftPress, _leftRelease);
}

void TextList::setRightArrowClickHandler(InputHandler handler)
{
	_rightClick = handler;
	setArrowHandlers(_arrowRight, _rightClick, _rightPress, _rightRelease);
}

void TextList::setRightArrowPressHandler(InputHandler handler)
{
	_rightPress = handler;
	setArrowHandlers(_arrowRight, _rightClick, _rightPress, _rightRelease);
}

void TextList::setRightArrowReleaseHandler(InputHandler handler)
{
	_rightRelease = handler;
	setArrowHandlers(_arrowRight, _rightClick, _rightPress, _rightRelease);
}

// Gives the rows from first up to but not including end, or an empty range if the scroll is past
// the lines. Each row takes at least one line, so _visibleRows rows are enough to fill the list.
void TextList::visibleRowRange(unsigned &first, unsigned &end) const
{
	first = end = 0;
	if (_scroll >= _lineIndex.size())
		return;
	first = _lineIndex[_scroll];
	end = std::min<unsigned>(getRows(), first + _visibleRows);
}

int TextList::rowHeight(unsigned row) const
{
	// The tallest cell, so that a row whose later cell wraps is not overlapped by the next.
	int height = 0;
	for (const Text *cell : _cells[row])
		height = std::max(height, cell->getHeight());
	// Reading the font is possible here because addRow refuses rows until one is set.
	return _cells[row].empty() ? lineHeight() : height + _font->getSpacing();
}

void TextList::tick()
{
	_up->tick();
	_down->tick();
	_scrollBar->tick();
	for (ArrowButton *arrow : _arrowLeft)
		arrow->tick();
	for (ArrowButton *arrow : _arrowRight)
		arrow->tick();
}

void TextList::draw()
{
	Surface::draw();
	if (_lineIndex.empty() || _font == nullptr)
		return;
	const int line = lineHeight();
	int y = 0;
	// Starting on the second line of a wrapped row cuts its first line off above the list.
	if (_scroll > 0 && _scroll < _lineIndex.size() && _lineIndex[_scroll] == _lineIndex[_scroll - 1])
		y = -line;
	unsigned first, end;
	visibleRowRange(first, end);
	for (unsigned r = first; r < end; ++r)
	{
		for (Text *cell : _cells[r])
		{
			// Cells get their position on every draw, and onMouseOver reads it back to place the
			// highlight.
			cell->setY(y);
			cell->blit(this);
		}
		y += rowHeight(r);
	}
}

void TextList::blit(Surface *surface)
{
	// The highlight goes first so that the list's text lands on top of it.
	if (_visible && !_hidden && _selector != nullptr)
		_selector->blit(surface);
	Surface::blit(surface);
	if (!_visible || _hidden)
		return;
	if (_arrowPos != -1 && !_lineIndex.empty())
	{
		unsigned first, end;
		visibleRowRange(first, end);
		// The second bound covers rows that have no arrow pair.
		for (unsigned r = first; r < end && r < _arrowLeft.size(); ++r)
		{
			const int y = getY() + lineHeight() * (static_cast<int>(r) - static_cast<int>(_scroll));
			_arrowLeft[r]->setY(y);
			_arrowLeft[r]->blit(surface);
			_arrowRight[r]->setY(y);
			_arrowRight[r]->blit(surface);
		}
	}
	_up->blit(surface);
	_down->blit(surface);
	_scrollBar->blit(surface);
}

void TextList::handle(InputEvent *action, State *state)
{
	InteractiveSurface::handle(action, state);
	_up->handle(action, state);
	_down->handle(action, state);
	_scrollBar->handle(action, state);
	if (_arrowPos != -1 && !_lineIndex.empty())
	{
		unsigned first, end;
		visibleRowRange(first, end);
		// Only pairs in view receive events; the others still hold the position of an earlier blit
		// and could react where they are not shown.
		for (unsigned r = first; r < end && r < _arrowLeft.size(); ++r)
		{
			_arrowLeft[r]->handle(action, state);
			_arrowRight[r]->handle(action, state);
		}
	}
}

void TextList::releaseButtons(State *state)
{
	InteractiveSurface::releaseButtons(state);
	// Covers pairs scrolled out of view too, so an arrow held while the list moves does not stay
	// down.
	for (ArrowButton *arrow : _arrowLeft)
		arrow->releaseButtons(state);
	for (ArrowButton *arrow : _arrowRight)
		arrow->releaseButtons(state);
}

void TextList::onMousePress(InputEvent *action, State *state)
{
	const Uint8 button = action->getDetails()->button.button;
	if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN)
	{
		// Over the arrow column the screen's arrow handlers may take the wheel instead.
		const double x = action->getAbsoluteMouseX();
		const bool overArrows =
			Options::changeValueByMouseWheel != 0 && x >= _arrowsLeftEdge && x <= _arrowsRightEdge;
		if (!overArrows)
		{
			if (button == SDL_BUTTON_WHEELUP)
				scrollUp(false, true);
			else
				scrollDown(false, true);
		}
	}
	if (onALine())
		InteractiveSurface::onMousePress(action, state);
}

void TextList::onMouseRelease(InputEvent *action, State *state)
{
	if (onALine())
		InteractiveSurface::onMouseRelease(action, state);
}

void TextList::onMouseClick(InputEvent *action, State *state)
{
	if (!_selectable)
	{
		InteractiveSurface::onMouseClick(action, state);
		return;
	}
	// In a selectable list, a click with no line selected is dropped before any handler sees it.
	if (_selectedLine >= _lineIndex.size())
		return;
	// Click handlers run before the combo box takes the new selection and toggles.
	InteractiveSurface::onMouseClick(action, state);
	if (_comboBox != nullptr && action->getDetails()->button.button == SDL_BUTTON_LEFT)
	{
		_comboBox->setSelected(_selectedLine);
		_comboBox->toggle();
	}
}

void TextList::onMouseOver(InputEvent *action, State *state)
{
	const int line = lineHeight();
	if (_selectable && line > 0)
	{
		const double y = action->getRelativeMouseY() / action->getYScale();
		_selectedLine = _scroll + static_cast<unsigned>(std::max(0.0, std::floor(y / line)));
		if (_selectedLine < _lineIndex.size() && !_cells[_lineIndex[_selectedLine]].empty())
		{
			const Text *cell = _cells[_lineIndex[_selectedLine]][0];
			int top = getY() + cell->getY();
			int height = rowHeight(_lineIndex[_selectedLine]);
			// A row cut by the list's edge gets half the highlight. With the list at y 50 and a
			// wrapped row of 18 starting at -9, the top of 41 moves down to 50 and the height
			// becomes 9.
			if (top < getY() || top + height > getY() + getHeight())
				height /= 2;
			top = std::max(top, getY());
			if (_selector == nullptr || _selector->getHeight() != height)
				replaceSelector(height, top);
			_selector->setY(top);
			_selector->draw();
			// The background is copied in before the offsets below, since they recolour the pixels
			// the selector holds at that moment.
			if (_bg != nullptr)
				_selector->copy(_bg);
			if (_contrast)
				_selector->offset(-10, 1);
			else if (_comboBox != nullptr)
				_selector->offset(1, 224);
			else
				_selector->offset(-10, 224);
			_selector->setVisible(true);
		}
		else if (_selector != nullptr)
		{
			_selector->setVisible(false);
		}
	}
	// Comes last so that handlers already find the new selected line.
	InteractiveSurface::onMouseOver(action, state);
}

void TextList::onMouseLeave(InputEvent *action, State *state)
{
	// Only the highlight goes; _selectedLine keeps its value after the pointer has left.
	if (_selectable && _selector != nullptr)
		_selector->setVisible(false);
	InteractiveSurface::onMouseLeave(action, state);
}

}
