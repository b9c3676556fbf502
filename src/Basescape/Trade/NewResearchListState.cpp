/*
 * Lists the research a base can start and opens the allocation for the topic that is clicked. The
 * constructor only builds and styles the widgets; init() brings in the rows through refreshList().
 * Topics and rows are rebuilt together and in the same order, so a row number is also the index of
 * its topic.
 */
#include "NewResearchListState.h"
#include <algorithm>
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "ResearchInfoState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleResearch.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 218, BUTTON_COLOR = 246, TEXT_COLOR = 218, LIST_COLOR = 208;
const int BACKGROUND_BLOCK = 1;

}

NewResearchListState::NewResearchListState(Base *base) : State(false), _base(base)
{
	_window = new Window(this, 230, 140, 45, 30, POPUP_BOTH);
	_btnOk = new TextButton(214, 16, 53, 146);
	_txtTitle = new Text(214, 16, 53, 38);
	_lstResearch = new TextList(198, 88, 53, 54);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_lstResearch);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK05.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&NewResearchListState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&NewResearchListState::onOk), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_NEW_RESEARCH_PROJECTS"));

	_lstResearch->setColor(LIST_COLOR);
	_lstResearch->setArrowColor(WINDOW_COLOR);
	// The column of 190 and the left margin of 8 together make up the list's width of 198.
	_lstResearch->setColumns(1, 190);
	_lstResearch->setAlign(1);
	_lstResearch->setSelectable(true);
	_lstResearch->setLeftMargin(8);
	_lstResearch->setBackground(_window);
	_lstResearch->setClickHandler(InputHandler(&NewResearchListState::onSelectTopic), SDL_BUTTON_LEFT);
}

NewResearchListState::~NewResearchListState() = default;

void NewResearchListState::init()
{
	State::init();
	refreshList();
}

void NewResearchListState::refreshList()
{
	// Topics and rows are emptied together; without a campaign both stay empty.
	_topics.clear();
	_lstResearch->clearList();
	if (const Campaign *campaign = game->getCampaign())
		campaign->listStartableResearch(_base, game->getRuleset(), _topics);
	// Topics that still want other research first are never offered here.
	_topics.erase(std::remove_if(_topics.begin(), _topics.end(),
					  [](const RuleResearch *topic) { return !topic->getRequirements().empty(); }),
		_topics.end());
	const Language *language = game->getLanguage();
	// Rows are made after the filtering, which keeps them level with _topics. If B of A, B, C has
	// requirements, the rows are A and C, and row 1 opens C.
	for (const RuleResearch *topic : _topics)
		_lstResearch->addRow(1, language->lookup(topic->getName()).text());
}

void NewResearchListState::onOk(InputEvent *)
{
	game->popState();
}

void NewResearchListState::onSelectTopic(InputEvent *)
{
	const unsigned row = _lstResearch->getSelectedRow();
	// The bounds test covers a click with no topic behind it, as in an empty list.
	if (row < _topics.size())
		game->pushState(new ResearchInfoState(_base, _topics[row]));
}

}
