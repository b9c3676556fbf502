#pragma once
#include <map>
#include <string>
#include <vector>
#include "Engine/InteractiveSurface.h"
#include "ScrollableList.h"

namespace Orvane
{

class ArrowButton;
class ComboBox;
class Font;
class Language;
class ScrollBar;
class Text;

/// Which pair of small arrows the arrow column shows on every row.
enum ArrowOrientation
{
	ARROW_VERTICAL,
	ARROW_HORIZONTAL
};

/// A list of rows of text cells in fixed-width columns. Rows take one line, or two when a
/// cell wraps; scrolling and the highlight count lines. Large arrows and a scroll bar show
/// right of the list while it has more lines than fit, and an optional arrow column gives
/// every row a pair of small arrows whose handlers the screen sets.
class TextList : public InteractiveSurface, public ScrollableList
{
public:
	TextList(int width, int height, int x = 0, int y = 0);
	~TextList() override;

	void setX(int x) override;
	void setY(int y) override;
	void setHeight(int height) override;
	/// The gap between the list and its large arrows and scroll bar.
	void setMargin(int margin);
	/// Where the first column starts inside the list, for rows added later.
	void setLeftMargin(int margin) { _leftMargin = margin; }

	/// Appends count column widths in pixels to the ones set so far.
	template <class... Widths>
	void setColumns(int count, Widths... widths)
	{
		appendColumns(count, {static_cast<int>(widths)...});
	}
	/// Appends a row of count texts, one per column.
	template <class... Texts>
	void addRow(int count, const Texts &...texts)
	{
		addRow(count, std::vector<std::wstring>{std::wstring(texts)...});
	}
	void addRow(int count, const std::vector<std::wstring> &texts);
	/// Deletes every row; the arrow column's buttons stay for the rows added next.
	void clearList();
	/// The text of the row's first cell; empty for a row that does not exist.
	std::wstring getCellText(unsigned row) const;
	/// Both colours of every cell of the row.
	void setRowColor(unsigned row, Uint8 color);
	/// Both colours of one cell; nothing for a cell that does not exist.
	void setCellColor(unsigned row, unsigned column, Uint8 color);
	/// Replaces the text of one cell; nothing for a cell that does not exist.
	void setCellText(unsigned row, unsigned column, const std::wstring &text);
	/// The text widget of one cell (its x is relative to the list), or none.
	Text *getCell(unsigned row, unsigned column) const;
	/// The top of the row relative to the list at the current scroll, as it is drawn; the
	/// row need not be visible.
	int getRowY(unsigned row) const;
	/// The row of the line under the mouse, or unsigned -1 when there is none.
	unsigned getSelectedRow() const;
	unsigned getScroll() const { return _scroll; }
	unsigned getRows() const { return static_cast<unsigned>(_cells.size()); }
	unsigned getLines() const { return static_cast<unsigned>(_lineIndex.size()); }
	/// Lines that fit in the height, a partly visible last one included.
	unsigned getVisibleRows() const { return _visibleRows; }

	/// Refuses a missing small font and a font whose lines take no height.
	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	/// Lays out the rows added later in the big font; refused like setFonts.
	void setBig();
	/// The list's colour, its large arrows', its scroll bar's and every cell's.
	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	/// The secondary colour of the cells added later.
	void setSecondaryColor(Uint8 color) { _color2 = color; }
	/// The large arrows' and the scroll bar's colour; new arrow-column buttons take it too.
	void setArrowColor(Uint8 color);
	void setHighContrast(bool contrast);
	/// The horizontal alignment of one column, or of every column set so far (column -1),
	/// for rows added later.
	void setAlign(int align, int column = -1);
	void setDot(bool dot) { _dot = dot; }
	void setSelectable(bool selectable) { _selectable = selectable; }
	void setWordWrap(bool wrap) { _wrap = wrap; }
	/// The picture under the list, which the highlight and the scroll bar's track show.
	void setBackground(Surface *background);

	/// Makes line the first visible one, as far as the lines allow; nothing while scrolling is off.
	void scrollTo(unsigned line);
	void scrollUp(bool toTop = false, bool byWheel = false) override;
	void scrollDown(bool toBottom = false, bool byWheel = false) override;
	void setScrolling(bool scrolling) { _scrolling = scrolling; }
	/// Shows the large arrows and the scroll bar exactly while not every line fits.
	void updateArrows();
	/// Recounts the lines that fit.
	void updateVisible();

	/// Puts an arrow column at x = position inside the list; rows added later get a pair.
	void setArrowColumn(int position, ArrowOrientation orientation);
	int getArrowsLeftEdge() const { return _arrowsLeftEdge; }
	int getArrowsRightEdge() const { return _arrowsRightEdge; }
	/// Handlers of the arrow column for any mouse button, on every pair made so far and later.
	void setLeftArrowClickHandler(InputHandler handler);
	void setLeftArrowPressHandler(InputHandler handler);
	void setLeftArrowReleaseHandler(InputHandler handler);
	void setRightArrowClickHandler(InputHandler handler);
	void setRightArrowPressHandler(InputHandler handler);
	void setRightArrowReleaseHandler(InputHandler handler);

	/// Serves as that combo box's drop-down: a click on a row chooses it and closes the box.
	void setComboBox(ComboBox *comboBox) { _comboBox = comboBox; }
	ComboBox *getComboBox() const { return _comboBox; }
	ArrowButton *getUpArrow() const { return _up; }
	ArrowButton *getDownArrow() const { return _down; }
	ScrollBar *getScrollBar() const { return _scrollBar; }
	/// The highlight of the line under the mouse; none before the fonts are set.
	Surface *getSelector() const { return _selector; }
	/// The arrow pair shown beside a row; none where the list made no pair.
	ArrowButton *getLeftArrow(unsigned row) const { return row < _arrowLeft.size() ? _arrowLeft[row] : nullptr; }
	ArrowButton *getRightArrow(unsigned row) const { return row < _arrowRight.size() ? _arrowRight[row] : nullptr; }

	void tick() override;
	void draw() override;
	/// The highlight under the list, the list, then the arrows and the scroll bar.
	void blit(Surface *surface) override;
	void handle(InputEvent *action, State *state) override;
	void releaseButtons(State *state) override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;
	void onMouseClick(InputEvent *action, State *state) override;
	void onMouseOver(InputEvent *action, State *state) override;
	void onMouseLeave(InputEvent *action, State *state) override;

private:
	std::vector<std::vector<Text *>> _cells;
	std::vector<int> _columns;
	std::vector<unsigned> _lineIndex;
	Font *_big = nullptr, *_small = nullptr, *_font = nullptr;
	Language *_lang = nullptr;
	unsigned _scroll = 0, _visibleRows = 0, _selectedLine = 0;
	Uint8 _color = 0, _color2 = 0;
	std::map<int, int> _align;
	bool _dot = false, _selectable = false, _contrast = false, _wrap = false;
	Surface *_bg = nullptr;
	Surface *_selector = nullptr;
	ArrowButton *_up, *_down;
	ScrollBar *_scrollBar;
	int _leftMargin = 0;
	bool _scrolling = true;
	std::vector<ArrowButton *> _arrowLeft, _arrowRight;
	int _arrowPos = -1;
	int _margin = 4;
	ArrowOrientation _arrowOrientation = ARROW_VERTICAL;
	InputHandler _leftClick, _leftPress, _leftRelease, _rightClick, _rightPress, _rightRelease;
	int _arrowsLeftEdge = -1, _arrowsRightEdge = -1;
	ComboBox *_comboBox = nullptr;

	void appendColumns(int count, const std::vector<int> &widths);
	/// Height plus spacing of the current font; 0 without fonts.
	int lineHeight() const;
	/// The height a row takes, spacing below it included.
	int rowHeight(unsigned row) const;
	/// A fresh, hidden highlight of the list's width and the given height at (x, y).
	void replaceSelector(int height, int y);
	/// The rows shown, from the first visible line's row: [first, end).
	void visibleRowRange(unsigned &first, unsigned &end) const;
	/// The list's palette, passed to what it makes.
	SDL_Color *palette() const;
	/// Whether the press or release may reach the screen's handlers.
	bool onALine() const { return !_selectable || _selectedLine < _lineIndex.size(); }
};

}
