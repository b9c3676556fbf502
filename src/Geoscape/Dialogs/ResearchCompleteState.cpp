/*
 * Announces a finished research topic and, on request, opens its article together with that of a
 * bonus topic. Either topic may be null: the constructor then leaves the topic line empty, and
 * onViewReports skips the article. The articles open through a hook that other code has to set.
 */
#include "ResearchCompleteState.h"
#include "BaseWorkOpeners.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/RuleResearch.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

/// The article that tells of the topic: the one it files under, else its own.
std::string articleOf(const RuleResearch &topic)
{
	// A topic with an empty lookup uses its own name as the article's key; otherwise the lookup
	// wins.
	return topic.getLookup().empty() ? topic.getName() : topic.getLookup();
}

}

ResearchCompleteState::ResearchCompleteState(const RuleResearch *topic, const RuleResearch *bonus)
	: GeoscapeNoticeState(nullptr, 0), _topic(topic), _bonus(bonus)
{
	addWindow(230, 140, 45, 30, POPUP_BOTH, 239, "BACK05.SCR");
	_btnOk = addButton(80, 16, 64, 146, 133, "STR_OK");
	_btnReports = addButton(80, 16, 176, 146, 133, "STR_VIEW_REPORTS");
	_txtTitle = addText(230, 17, 45, 70, 239);
	_txtTopic = addText(230, 32, 45, 96, 138);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&ResearchCompleteState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ResearchCompleteState::onClose), Options::keyCancel);
	_btnReports->setClickHandler(InputHandler(&ResearchCompleteState::onViewReports), SDL_BUTTON_LEFT);
	// The OK key opens the reports, while the cancel key just closes the notice.
	_btnReports->setKeyPressHandler(InputHandler(&ResearchCompleteState::onViewReports), Options::keyOk);

	const Language &language = *game->getLanguage();
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language.lookup("STR_RESEARCH_COMPLETED"));

	_txtTopic->setBig();
	_txtTopic->setAlign(1);
	_txtTopic->setWordWrap(true);
	if (_topic != nullptr)
		_txtTopic->setText(language.lookup(_topic->getName()));
}

ResearchCompleteState::~ResearchCompleteState() = default;

void ResearchCompleteState::onViewReports(InputEvent *)
{
	// Done before the hook is checked, so the notice closes even when no article can open, and
	// before the articles are pushed, so the pop cannot take one of them.
	game->popState();
	if (!BaseWorkOpeners::openArticle)
	{
		Log(LOG_INFO) << "The encyclopaedia cannot be opened from here yet: no research report is shown";
		return;
	}
	// Pushed in reverse: the finished topic's article ends on top.
	if (_bonus != nullptr)
		BaseWorkOpeners::openArticle(articleOf(*_bonus));
	// Has to come after the bonus article to lie above it; with no bonus it is the single article
	// opened.
	if (_topic != nullptr)
		BaseWorkOpeners::openArticle(articleOf(*_topic));
}

}
