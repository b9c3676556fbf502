/*
 * Moves scientists between a base's free pool and one research project, writing each step straight
 * to both. The two constructors share build(), and _newTopic tells a new project from a running
 * one. A new project gets its cost and joins the base before the player confirms, so starting
 * merely closes the pop-up while cancelling has to take the project out again. The counting
 * buttons of QuantityControls call addScientists and removeScientists, which end by redrawing the
 * figures.
 */
#include "ResearchInfoState.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include "Campaign/Base.h"
#include "Campaign/ItemStock.h"
#include "Campaign/ResearchJob.h"
#include "Engine/Game.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 213, BUTTON_COLOR = 218, TEXT_COLOR = 213, FIGURE_COLOR = 208;
const int BACKGROUND_BLOCK = 1;

/// The points a new project needs: the topic's cost times a draw of 50 to 150 percent. In 64
/// bits and kept to the int range, so that a large cost does not wrap.
int drawCost(const RuleResearch *topic)
{
	// Multiplied before dividing, since the draw divided by 100 alone would give just 0 or 1. A
	// cost of 7 with a draw of 90 gives 630 / 100 = 6, the fraction dropped.
	const int64_t cost = int64_t(topic->getCost()) * RNG::generate(50, 150) / 100;
	return static_cast<int>(std::clamp<int64_t>(cost, INT_MIN, INT_MAX));
}

}

bool ResearchInfoState::usesItem(const RuleResearch *topic)
{
	// Starting and cancelling both ask this one test, so a change here alters the taking and the
	// giving back together.
	return topic->needItem() && (game->getRuleset()->getUnit(topic->getName()) != nullptr || Options::spendResearchedItems);
}

ResearchInfoState::ResearchInfoState(Base *base, const RuleResearch *topic)
	: QuantityControls(false), _base(base), _newTopic(topic), _project(new ResearchJob(topic))
{
	// build() reads the title through _project, so the initialiser list has to set that pointer
	// first.
	build();
	_project->setCost(drawCost(topic));
	// From here on the base's list refers to the project, which is why cancelProject removes it
	// there before deleting it.
	_base->addResearch(_project);
	if (usesItem(topic))
		_base->getItems()->removeItem(topic->getName(), 1);
	refreshFigures();
}

ResearchInfoState::ResearchInfoState(Base *base, ResearchJob *project)
	: QuantityControls(false), _base(base), _newTopic(nullptr), _project(project)
{
	// No cost is drawn and no item taken, as the project is already under way; the null _newTopic
	// makes build() choose the texts and keys for a running project.
	build();
	refreshFigures();
}

ResearchInfoState::~ResearchInfoState() = default;

void ResearchInfoState::build()
{
	// Has the same position and size as the window, so the wheel area spans the whole pop-up.
	_wheelArea = new InteractiveSurface(230, 140, 45, 30);
	_window = new Window(this, 230, 140, 45, 30, POPUP_NONE);
	_btnOk = new TextButton(83, 16, 169, 145);
	_btnCancel = new TextButton(90, 16, 61, 145);
	_txtTitle = new Text(210, 17, 61, 40);
	_txtAvailable = new Text(210, 9, 61, 60);
	_txtSpace = new Text(210, 9, 61, 70);
	_txtAssigned = new Text(210, 17, 61, 80);
	_txtMore = new Text(110, 17, 85, 100);
	_txtLess = new Text(110, 17, 85, 120);
	_btnMore = new ArrowButton(ARROW_LARGE_UP, 13, 14, 195, 100);
	_btnLess = new ArrowButton(ARROW_LARGE_DOWN, 13, 14, 195, 120);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_wheelArea);
	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtAvailable);
	add(_txtSpace);
	add(_txtAssigned);
	add(_txtMore);
	add(_txtLess);
	add(_btnMore);
	add(_btnLess);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const bool fresh = _newTopic != nullptr;
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK05.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup(fresh ? "STR_START_PROJECT" : "STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ResearchInfoState::onStart), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ResearchInfoState::onStart), Options::keyOk);

	_btnCancel->setColor(BUTTON_COLOR);
	_btnCancel->setText(language->lookup(fresh ? "STR_CANCEL_UC" : "STR_CANCEL_PROJECT"));
	_btnCancel->setClickHandler(InputHandler(&ResearchInfoState::onCancel), SDL_BUTTON_LEFT);
	// Escape leaves a new topic unstarted, but never ends a running project.
	if (fresh)
		_btnCancel->setKeyPressHandler(InputHandler(&ResearchInfoState::onCancel), Options::keyCancel);
	else
		_btnOk->setKeyPressHandler(InputHandler(&ResearchInfoState::onStart), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup(_project->getRules()->getName()));

	for (Text *figure : {_txtAvailable, _txtSpace, _txtAssigned})
	{
		figure->setColor(TEXT_COLOR);
		figure->setSecondaryColor(FIGURE_COLOR);
	}
	_txtAssigned->setBig();

	_txtMore->setColor(TEXT_COLOR);
	_txtMore->setBig();
	_txtMore->setText(language->lookup("STR_INCREASE"));
	_txtLess->setColor(TEXT_COLOR);
	_txtLess->setBig();
	_txtLess->setText(language->lookup("STR_DECREASE"));

	_btnMore->setColor(WINDOW_COLOR);
	_btnLess->setColor(WINDOW_COLOR);
	// The decrease timer ticks before the increase timer.
	const size_t less = addQuantityButton(_btnLess, [this](int n) { removeScientists(n); });
	const size_t more = addQuantityButton(_btnMore, [this](int n) { addScientists(n); });
	// The increase button was added second and has number 1, the decrease button number 0; they
	// are passed as more and less, so wheel up adds scientists and wheel down removes them.
	addWheelArea(_wheelArea, more, less);
}

void ResearchInfoState::refreshFigures()
{
	// cancelProject leaves the pointer null, and nothing may read the deleted project after that.
	if (_project == nullptr)
		return;
	const Language *language = game->getLanguage();
	_txtAvailable->setText(language->lookup("STR_SCIENTISTS_AVAILABLE_UC").withArg(_base->getScientists()));
	_txtSpace->setText(language->lookup("STR_LABORATORY_SPACE_AVAILABLE_UC").withArg(_base->getFreeLaboratories()));
	_txtAssigned->setText(language->lookup("STR_SCIENTISTS_ALLOCATED").withArg(_project->getAssigned()));
}

void ResearchInfoState::addScientists(int n)
{
	if (_project == nullptr)
		return;
	const int free = _base->getScientists(), space = _base->getFreeLaboratories();
	if (n < 1 || free <= 0 || space <= 0)
		return;
	// The smallest of the three limits wins: a right click with 12 free scientists and room for 5
	// moves 5, leaving 7 free.
	const int k = std::min({n, free, space});
	// Added in 64 bits and capped at INT_MAX, so the sum cannot wrap.
	_project->setAssigned(static_cast<int>(std::min<int64_t>(int64_t(_project->getAssigned()) + k, INT_MAX)));
	_base->setScientists(free - k);
	refreshFigures();
}

void ResearchInfoState::removeScientists(int n)
{
	if (_project == nullptr)
		return;
	const int assigned = _project->getAssigned();
	if (n < 1 || assigned <= 0)
		return;
	// A right click asks for INT_MAX and so returns everyone: with 8 assigned, k is 8 and the
	// project is left with 0.
	const int k = std::min(n, assigned);
	_project->setAssigned(assigned - k);
	_base->setScientists(static_cast<int>(std::min<int64_t>(int64_t(_base->getScientists()) + k, INT_MAX)));
	refreshFigures();
}

void ResearchInfoState::cancelProject()
{
	// The topic is fetched while the project still exists. A running project gives its item back
	// by the same test as a new one.
	const RuleResearch *topic = _newTopic != nullptr ? _newTopic : _project->getRules();
	if (usesItem(topic))
		_base->getItems()->addItem(topic->getName(), 1);
	// The base drops its pointer before the project is deleted, so its list never holds a dangling
	// entry.
	_base->removeResearch(_project);
	delete _project;
	// Marks the project as gone, so the counting methods, refreshFigures and onCancel do nothing
	// if they are called again.
	_project = nullptr;
	game->popState();
}

void ResearchInfoState::onStart(InputEvent *)
{
	// Nothing is left to apply, as the constructor and each step have already changed the base.
	game->popState();
}

void ResearchInfoState::onCancel(InputEvent *)
{
	// A second cancel must neither delete the project twice nor pop another state.
	if (_project != nullptr)
		cancelProject();
}

}
