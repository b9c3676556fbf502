/*
 * Builds a table of what countries pay, filled once in the constructor and then left alone until a
 * key or the button closes it. GraphData::fundingRows supplies the rows, as indices into the
 * campaign's country list with their amounts, and gives the total through a reference; this code
 * turns them into text and colour. The total row comes last and is recoloured by its position.
 */
#include "FundingState.h"
#include <string>
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "GraphData.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCountry.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 239, HEADER_COLOR = 133, VALUE_COLOR = 138;
/// Switches a text between its first and second colour.
const wchar_t MARK = L'\x01';

}

FundingState::FundingState() : State(false)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_BOTH);
	_btnOk = new TextButton(50, 12, 135, 180);
	_txtTitle = new Text(320, 17, 0, 8);
	_txtCountry = new Text(100, 9, 32, 30);
	_txtFunding = new Text(100, 9, 140, 30);
	_txtChange = new Text(72, 9, 240, 30);
	// Whole rows only: a font taller than the list was laid out for would show the last
	// visible row cut in half.
	int listHeight = 136;
	// Without the font the list keeps its full 136 pixels.
	if (const Font *small = game->getResourcePack()->getFont("FONT_SMALL"))
	{
		// Integer division drops the part row: a line of 10 gives 136 / 10 * 10 = 130, or 13 rows,
		// while a line of 8 keeps 136, or 17 rows. The test for a positive line avoids dividing by
		// zero.
		const int line = small->getHeight() + small->getSpacing();
		if (line > 0)
			listHeight = listHeight / line * line;
	}
	_lstCountries = new TextList(260, listHeight, 32, 40);

	setPalette("PAL_GEOSCAPE", 0);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtCountry);
	add(_txtFunding);
	add(_txtChange);
	add(_lstCountries);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(WINDOW_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&FundingState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&FundingState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&FundingState::onOk), Options::keyCancel);
	// The funding key closes the table as well, next to the OK and cancel keys.
	_btnOk->setKeyPressHandler(InputHandler(&FundingState::onOk), Options::keyGeoFunding);

	_txtTitle->setColor(WINDOW_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_INTERNATIONAL_RELATIONS"));

	const std::pair<Text *, const char *> headers[] = {
		{_txtCountry, "STR_COUNTRY"}, {_txtFunding, "STR_FUNDING"}, {_txtChange, "STR_CHANGE"}};
	for (const auto &header : headers)
	{
		header.first->setColor(HEADER_COLOR);
		header.first->setText(language->lookup(header.second));
	}

	_lstCountries->setColor(WINDOW_COLOR);
	_lstCountries->setArrowColor(WINDOW_COLOR);
	_lstCountries->setSecondaryColor(VALUE_COLOR);
	// The widths add up to the list's 260 pixels (108 + 100 + 52), so a change to one has to be
	// made up in another.
	_lstCountries->setColumns(3, 108, 100, 52);
	_lstCountries->setDot(true);

	Campaign &campaign = *game->getCampaign();
	const std::vector<Country *> &countries = *campaign.getCountries();
	int64_t total = 0;
	// The total is set before the loop body first runs. row.country indexes the same list that
	// countries refers to, so that list must stay as it is meanwhile.
	for (const GraphData::FundingRow &row : GraphData::fundingRows(campaign, total))
	{
		const std::wstring name = language->lookup(countries[row.country]->getRules()->getType()).text();
		// The first mark turns the amount to the value colour and the second turns back, so the
		// marks must come in pairs.
		const std::wstring funding = MARK + Text::formatFunding(row.funding) + MARK;
		// No recorded change gives an unmarked zero in the first colour. A rise such as 50000 gets
		// a plus sign put in front; a fall gets no sign from this code.
		std::wstring change = Text::formatFunding(0);
		if (row.hasChange)
			change = MARK + std::wstring(row.change > 0 ? L"+" : L"") + Text::formatFunding(row.change) + MARK;
		_lstCountries->addRow(3, name, funding, change);
	}
	_lstCountries->addRow(2, language->lookup("STR_TOTAL_UC").text(), Text::formatFunding(total));
	// The last index is the total row just added, so this must follow it.
	_lstCountries->setRowColor(_lstCountries->getRows() - 1, HEADER_COLOR);
}

FundingState::~FundingState() = default;

void FundingState::onOk(InputEvent *)
{
	game->popState();
}

}
