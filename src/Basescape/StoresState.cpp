/*
 * Lists what a base holds in its stores, with the quantity and the space each type takes. The
 * constructor reads the stock once, in the order of the ruleset's item list, and formatSpace()
 * turns each product of size and quantity into short text. There is no refresh, so a later change
 * in stock shows only when the screen is opened anew.
 */
#include "StoresState.h"
#include <cmath>
#include <cstdio>
#include "Campaign/Base.h"
#include "Campaign/ItemStock.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 218;
const int BACKGROUND_BLOCK = 0;
const int SIGNIFICANT_DIGITS = 6;

}

std::wstring StoresState::formatSpace(double space)
{
	// Zero has to leave here, because its logarithm is minus infinity, which cannot be converted
	// to an int; infinities and NaN would fail the same way.
	if (!std::isfinite(space) || space == 0)
		return L"0";
	// The six digits count from the first that is not 0: those before the point take from
	// them, and below 1 the zeros after the point come on top.
	const int whole = static_cast<int>(std::floor(std::log10(std::fabs(space)))) + 1;
	// 12.5 has whole = 2 and gets 4 decimals, "12.5000"; 0.05 has whole = -1 and gets 7,
	// "0.0500000"; 1234567 has whole = 7 and gets none, so digits before the point are never cut.
	const int decimals = whole >= SIGNIFICANT_DIGITS ? 0 : SIGNIFICANT_DIGITS - whole;
	// Large enough for any double: the greatest has 309 digits before the point, and the smallest
	// needs about 330 characters after "0.".
	char buffer[400];
	std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, space);
	std::string text = buffer;
	// Zeros are trimmed only behind a point, otherwise 100000 would shrink to "1". "12.5000"
	// becomes "12.5", and "2.00000" first becomes "2." and then loses the point.
	if (text.find('.') != std::string::npos)
	{
		text.erase(text.find_last_not_of('0') + 1);
		if (text.back() == '.')
			text.pop_back();
	}
	if (text == "-0")
		text = "0";
	// Widening one character at a time is enough, as the text holds only plain ASCII digits, a
	// sign and a point.
	return std::wstring(text.begin(), text.end());
}

StoresState::StoresState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(300, 16, 10, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtItem = new Text(142, 9, 10, 32);
	_txtQuantity = new Text(88, 9, 152, 32);
	_txtSpace = new Text(74, 9, 240, 32);
	_lstStores = new TextList(288, 128, 8, 40);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtItem);
	add(_txtQuantity);
	add(_txtSpace);
	add(_lstStores);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const Ruleset *rules = game->getRuleset();

	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&StoresState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&StoresState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&StoresState::onOk), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_STORES"));

	const std::pair<Text *, const char *> headings[] = {
		{_txtItem, "STR_ITEM"}, {_txtQuantity, "STR_QUANTITY_UC"}, {_txtSpace, "STR_SPACE_USED_UC"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(COLOR);
		heading.first->setText(language->lookup(heading.second));
	}

	_lstStores->setColor(COLOR);
	_lstStores->setArrowColor(COLOR);
	// The three widths and the margin of 2 add up to the list's 288.
	_lstStores->setColumns(3, 162, 92, 32);
	_lstStores->setSelectable(true);
	_lstStores->setBackground(_window);
	_lstStores->setLeftMargin(2);

	const ItemStock &stores = *_base->getItems();
	// Walking the ruleset's list gives a fixed order, but a type in stock that this list lacks
	// gets no row.
	for (const std::string &type : rules->getItemsList())
	{
		const int quantity = stores.getItem(type);
		const RuleItem *item = rules->getItem(type);
		if (type.empty() || quantity <= 0 || item == nullptr)
			continue;
		// Multiplying can leave binary rounding noise: 3 items of 0.1 come to slightly more than
		// 0.3, and formatSpace() brings that back to "0.3".
		_lstStores->addRow(3, language->lookup(type).text(), std::to_wstring(quantity), formatSpace(item->getSize() * quantity));
	}
}

StoresState::~StoresState() = default;

void StoresState::onOk(InputEvent *)
{
	game->popState();
}

}
