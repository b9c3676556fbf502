/*
 * Draws one menu entry by blitting a frame and three texts onto its own surface. The parts belong
 * to the entry alone, so it passes palette and fonts on to them and deletes them itself. Changes
 * to the content, fonts or highlight only raise the redraw flag, which draw clears.
 */
#include "ActionMenuItem.h"
#include "Widgets/Frame.h"
#include "Widgets/Text.h"

namespace Orvane
{

// Each index moves the entry up by one height: with y at 200, entry 0 sits at 200 and entry 2 at
// 120. The parts' positions are relative to the entry.
ActionMenuItem::ActionMenuItem(int index, int x, int y)
	: InteractiveSurface(WIDTH, HEIGHT, x + 25, y - HEIGHT * index), _frame(new Frame(WIDTH, HEIGHT, 0, 0)),
	  _txtDescription(new Text(200, 20, 10, 13)), _txtAcc(new Text(100, 20, 140, 13)), _txtTU(new Text(80, 20, 210, 13))
{
	_frame->setHighContrast(true);
	_frame->setColor(FRAME_COLOR);
	_frame->setSecondaryColor(BACKGROUND);
	_frame->setThickness(9);
	for (Text *t : {_txtDescription, _txtAcc, _txtTU})
	{
		t->setColor(255);
		t->setHighContrast(true);
	}
}

ActionMenuItem::~ActionMenuItem()
{
	delete _frame;
	delete _txtDescription;
	delete _txtAcc;
	delete _txtTU;
}

void ActionMenuItem::setEntry(int kind, const std::wstring &description, const std::wstring &accuracy,
	const std::wstring &timeUnits, int tu)
{
	_action = kind;
	_tu = tu;
	_txtDescription->setText(description);
	_txtAcc->setText(accuracy);
	_txtTU->setText(timeUnits);
	_redraw = true;
}

void ActionMenuItem::draw()
{
	// The frame goes first because its fill would otherwise cover the texts.
	for (Surface *part : std::initializer_list<Surface *>{_frame, _txtDescription, _txtAcc, _txtTU})
		part->blit(this);
	_redraw = false;
}

void ActionMenuItem::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	InteractiveSurface::setPalette(colors, firstcolor, ncolors);
	for (Surface *part : std::initializer_list<Surface *>{_frame, _txtDescription, _txtAcc, _txtTU})
		part->setPalette(colors, firstcolor, ncolors);
}

void ActionMenuItem::setFonts(Font *big, Font *small, Language *lang)
{
	for (Text *t : {_txtDescription, _txtAcc, _txtTU})
	{
		t->setFonts(big, small, lang);
		t->setBig();
	}
	_redraw = true;
}

void ActionMenuItem::setHighlight(bool on)
{
	_highlighted = on;
	// Only the fill colour changes; the border keeps its own.
	_frame->setSecondaryColor(on ? HIGHLIGHT : BACKGROUND);
	_redraw = true;
}

void ActionMenuItem::onMouseEnter(InputEvent *action, State *state)
{
	setHighlight(true);
	InteractiveSurface::onMouseEnter(action, state);
}

void ActionMenuItem::onMouseLeave(InputEvent *action, State *state)
{
	setHighlight(false);
	InteractiveSurface::onMouseLeave(action, state);
}

}
