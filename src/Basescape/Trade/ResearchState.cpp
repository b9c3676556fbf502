/*
 * Lists a base's research projects with their scientists and progress, and opens the screens that
 * start or change one. The constructor lays out the widgets and fills them through refreshList(),
 * and init() fills them again. Rows are added in the order of the base's research list, and
 * onSelectProject uses the row number as an index into that same list, so the two have to stay in
 * step. The screen keeps no copy of the projects and changes none itself.
 */
#include "ResearchState.h"
#include <cstdint>
#include <string>
#include "Campaign/Base.h"
#include "Campaign/ResearchJob.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "NewResearchListState.h"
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

const Uint8 WINDOW_COLOR = 218, BUTTON_COLOR = 246, TEXT_COLOR = 218, FIGURE_COLOR = 208, LIST_COLOR = 246;
const int BACKGROUND_BLOCK = 1;

}

ResearchState::ResearchState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnNew = new TextButton(148, 16, 8, 176);
	_btnOk = new TextButton(148, 16, 164, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtAvailable = new Text(150, 9, 10, 24);
	_txtAllocated = new Text(150, 9, 160, 24);
	_txtSpace = new Text(300, 9, 10, 34);
	_txtProject = new Text(110, 17, 10, 44);
	_txtScientists = new Text(106, 17, 120, 44);
	_txtProgress = new Text(84, 9, 226, 44);
	_lstResearch = new TextList(288, 112, 8, 62);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnNew);
	add(_btnOk);
	add(_txtTitle);
	add(_txtAvailable);
	add(_txtAllocated);
	add(_txtSpace);
	add(_txtProject);
	add(_txtScientists);
	add(_txtProgress);
	add(_lstResearch);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK05.SCR"));

	_btnNew->setColor(BUTTON_COLOR);
	_btnNew->setText(language->lookup("STR_NEW_PROJECT"));
	_btnNew->setClickHandler(InputHandler(&ResearchState::onNewProject), SDL_BUTTON_LEFT);

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ResearchState::onOk), SDL_BUTTON_LEFT);
	// There is no separate cancel button, so the cancel key is tied to OK and closes the screen.
	_btnOk->setKeyPressHandler(InputHandler(&ResearchState::onOk), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_CURRENT_RESEARCH"));

	for (Text *figure : {_txtAvailable, _txtAllocated, _txtSpace})
	{
		figure->setColor(TEXT_COLOR);
		figure->setSecondaryColor(FIGURE_COLOR);
	}

	_txtProject->setColor(TEXT_COLOR);
	_txtProject->setWordWrap(true);
	_txtProject->setText(language->lookup("STR_RESEARCH_PROJECT"));
	_txtScientists->setColor(TEXT_COLOR);
	_txtScientists->setWordWrap(true);
	_txtScientists->setText(language->lookup("STR_SCIENTISTS_ALLOCATED_UC"));
	_txtProgress->setColor(TEXT_COLOR);
	_txtProgress->setText(language->lookup("STR_PROGRESS"));

	_lstResearch->setColor(LIST_COLOR);
	_lstResearch->setArrowColor(WINDOW_COLOR);
	// The widths add up to 286, which together with the left margin of 2 fills the list's width of
	// 288.
	_lstResearch->setColumns(3, 158, 58, 70);
	_lstResearch->setSelectable(true);
	_lstResearch->setWordWrap(true);
	_lstResearch->setLeftMargin(2);
	_lstResearch->setBackground(_window);
	_lstResearch->setClickHandler(InputHandler(&ResearchState::onSelectProject), SDL_BUTTON_LEFT);

	// Comes last because it writes into the columns and texts set up above.
	refreshList();
}

ResearchState::~ResearchState() = default;

void ResearchState::init()
{
	State::init();
	// The pop-ups opened from here change the base directly, so the rows and figures may be out of
	// date when the screen returns.
	refreshList();
}

void ResearchState::refreshList()
{
	const Language *language = game->getLanguage();
	// Without this each refresh would append a second set of rows, and row numbers would no longer
	// match the project list.
	_lstResearch->clearList();
	// Summed in 64 bits, so that many int counts cannot overflow; projects with 10 and 15
	// scientists show 25.
	int64_t allocated = 0;
	for (const ResearchJob *job : *_base->getResearch())
	{
		allocated += job->getAssigned();
		// The 3 is the number of cells that follow and has to match the three columns set in the
		// constructor.
		_lstResearch->addRow(3, language->lookup(job->getRules()->getName()).text(), std::to_wstring(job->getAssigned()),
			language->lookup(job->getProgressWord()).text());
	}
	_txtAvailable->setText(language->lookup("STR_SCIENTISTS_AVAILABLE").withArg(_base->getScientists()));
	_txtAllocated->setText(language->lookup("STR_SCIENTISTS_ALLOCATED").withArg(std::to_wstring(allocated)));
	_txtSpace->setText(language->lookup("STR_LABORATORY_SPACE_AVAILABLE").withArg(_base->getFreeLaboratories()));
}

void ResearchState::onNewProject(InputEvent *)
{
	// A project started there gets its row when init() next refreshes the list.
	game->pushState(new NewResearchListState(_base));
}

void ResearchState::onOk(InputEvent *)
{
	game->popState();
}

void ResearchState::onSelectProject(InputEvent *)
{
	const std::vector<ResearchJob *> &jobs = *_base->getResearch();
	const unsigned row = _lstResearch->getSelectedRow();
	// With 3 projects, rows 0 to 2 open the allocation; any higher number, or any row of an empty
	// list, does nothing.
	if (row < jobs.size())
		game->pushState(new ResearchInfoState(_base, jobs[row]));
}

}
