/*
 * Puts the defence sequence on screen: at each timer interval nextStep() takes one step from
 * BaseDefenseSequence and turns it into visible text, list rows, cells and sounds. Hits and damage
 * are decided in the sequence, and this class translates its language keys. When the sequence is
 * over the OK button appears, and onOk() closes the screen and hands a UFO that got through to the
 * world map.
 */
#include "BaseDefenseState.h"
#include "Campaign/Base.h"
#include "Campaign/Ufo.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "GeoscapeState.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 246, TEXT_COLOR = 218;
const int BACKGROUND_BLOCK = 2;

}

BaseDefenseState::BaseDefenseState(Base *base, Ufo *ufo, GeoscapeState *map)
	: State(true), _base(base), _ufo(ufo), _map(map), _sequence(*base, *ufo)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_txtTitle = new Text(300, 17, 16, 6);
	_txtInit = new Text(300, 10, 16, 24);
	_lstDefences = new TextList(300, 130, 16, 40);
	_btnOk = new TextButton(120, 18, 100, 170);
	_stepTimer = std::make_unique<Timer>(STEP_INTERVAL);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);
	add(_window);
	add(_txtTitle);
	add(_txtInit);
	add(_lstDefences);
	add(_btnOk);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK04.SCR") : nullptr);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_BASE_UNDER_ATTACK").withArg(_base->getName(language)).text());

	_txtInit->setColor(TEXT_COLOR);
	_txtInit->setVisible(false);
	_txtInit->setText(language->lookup("STR_BASE_DEFENSES_INITIATED"));

	_lstDefences->setColor(TEXT_COLOR);
	_lstDefences->setColumns(3, 134, 70, 50);

	_btnOk->setColor(TEXT_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&BaseDefenseState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&BaseDefenseState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&BaseDefenseState::onOk), Options::keyCancel);
	_btnOk->setVisible(false);

	_stepTimer->onTimer(StateHandler(&BaseDefenseState::nextStep));
	_stepTimer->start();
}

// Defined here because unique_ptr needs the complete Timer type to delete it, and the header only
// declares that class.
BaseDefenseState::~BaseDefenseState() = default;

void BaseDefenseState::tick()
{
	State::tick();
	_stepTimer->tick(this, nullptr);
}

// The timer runs on until onOk(). Steps taken after the end are empty, so these calls change
// nothing.
void BaseDefenseState::nextStep()
{
	const BaseDefenseSequence::Step step = _sequence.nextStep();
	const Language *language = game->getLanguage();
	// An empty key marks a blank cell, such as the two behind a facility's name in a new row, and
	// is not looked up.
	auto say = [language](const std::string &key) {
		return key.empty() ? std::wstring() : language->lookup(key).text();
	};
	if (step.showInit)
		_txtInit->setVisible(true);
	if (!step.newRow.empty())
	{
		std::vector<std::wstring> cells;
		for (const std::string &key : step.newRow)
			cells.push_back(say(key));
		_lstDefences->addRow(static_cast<int>(cells.size()), cells);
	}
	// Firing fills column 1 and the result column 2 of the row announced last.
	if (step.row >= 0)
		_lstDefences->setCellText(static_cast<unsigned>(step.row), static_cast<unsigned>(step.column), say(step.cell));
	if (step.sound >= 0)
		playSound(step.sound);
	if (step.showOk)
		_btnOk->setVisible(true);
}

void BaseDefenseState::playSound(int index) const
{
	// A facility may name a sound the set lacks: it stays silent.
	ResourcePack *pack = game->getResourcePack();
	if (Sound *sound = pack != nullptr ? pack->getSound("GEO.CAT", index) : nullptr)
		sound->play();
}

void BaseDefenseState::onOk(InputEvent *)
{
	// Once only: a second press may come before the screen is gone.
	if (_settled)
		return;
	_settled = true;
	_stepTimer->stop();
	// Members are still read below, which relies on popState() not deleting the screen within the
	// call.
	game->popState();
	// The status is the only sign of who won, so it is tested before it is overwritten. A UFO that
	// got through is marked destroyed as well, and only then is the attack on the base resolved.
	if (_ufo->getStatus() == Ufo::DESTROYED)
		return;
	_ufo->setStatus(Ufo::DESTROYED);
	if (_map != nullptr)
		_map->resolveBaseAttack(_base, _ufo);
}

}
