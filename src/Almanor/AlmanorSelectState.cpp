/*
 * Lists one section's available articles and opens the one clicked. The constructor lays out the
 * widgets and ends by filling the list; from then on rows and _articles are matched by number
 * alone, so a click turns its row straight into an article. The article's screen goes on the stack
 * above this list, which OK or the cancel key pops.
 */
#include "AlmanorSelectState.h"
#include "Almanor.h"
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

AlmanorSelectState::AlmanorSelectState(const std::string &section) : State(false), _section(section)
{
	_window = new Window(this, 256, 180, 32, 10, POPUP_NONE);
	_txtTitle = new Text(224, 17, 48, 26);
	_btnOk = new TextButton(224, 16, 48, 166);
	_lstSelection = new TextList(224, 104, 40, 50);

	setPalette("PAL_GEOSCAPE", 0);

	add(_window);
	add(_txtTitle);
	add(_btnOk);
	add(_lstSelection);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(239);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	_txtTitle->setColor(138);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SELECT_ITEM"));

	_btnOk->setColor(239);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&AlmanorSelectState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&AlmanorSelectState::onOkClick), Options::keyCancel);

	_lstSelection->setColor(133);
	_lstSelection->setArrowColor(239);
	// The column's 206 pixels and the left margin of 18 together fill the list's width of 224.
	_lstSelection->setColumns(1, 206);
	_lstSelection->setAlign(1);
	// The one column sits in the middle of the list, 18 pixels in from its left edge.
	_lstSelection->setLeftMargin(18);
	_lstSelection->setSelectable(true);
	_lstSelection->setBackground(_window);
	_lstSelection->setClickHandler(InputHandler(&AlmanorSelectState::onListClick), SDL_BUTTON_LEFT);

	loadArticles();
}

AlmanorSelectState::~AlmanorSelectState() = default;

void AlmanorSelectState::loadArticles()
{
	// Rows are added in the order of _articles, one for each, so row n is _articles[n]; sorting or
	// filtering just one of them would make clicks open the wrong article.
	_articles = Almanor::getSectionArticles(game->getCampaign(), game->getRuleset(), _section);
	_lstSelection->clearList();
	const Language *language = game->getLanguage();
	for (const ArticleDefinition *article : _articles)
		_lstSelection->addRow(1, language->lookup(article->getTitle()).text());
}

void AlmanorSelectState::onListClick(InputEvent *)
{
	// The bound also covers a section with no articles, where no row number passes.
	const unsigned row = _lstSelection->getSelectedRow();
	if (row < _articles.size())
		Almanor::openArticle(game, _articles[row]);
}

void AlmanorSelectState::onOkClick(InputEvent *)
{
	game->popState();
}

}
