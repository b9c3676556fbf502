#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// The research of one base: its projects with their scientists and progress, and the free
/// scientists and laboratory space. A project's row opens its allocation; New Project lists
/// what the base can start.
class ResearchState : public State
{
public:
	explicit ResearchState(Base *base);
	~ResearchState() override;

	/// Rows and figures are read afresh every time the screen is back on top.
	void init() override;
	void refreshList();

	void onNewProject(InputEvent *action);
	void onOk(InputEvent *action);
	void onSelectProject(InputEvent *action);

	TextList *getList() const { return _lstResearch; }
	TextButton *getNewProjectButton() const { return _btnNew; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getFreeScientists() const { return _txtAvailable; }
	Text *getAllocatedScientists() const { return _txtAllocated; }
	Text *getFreeSpace() const { return _txtSpace; }

private:
	Base *_base;
	Window *_window;
	TextButton *_btnNew, *_btnOk;
	Text *_txtTitle, *_txtAvailable, *_txtAllocated, *_txtSpace, *_txtProject, *_txtScientists, *_txtProgress;
	TextList *_lstResearch;
};

}
