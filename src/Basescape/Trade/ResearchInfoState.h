#pragma once
#include "QuantityControls.h"

namespace Orvane
{

class ArrowButton;
class Base;
class InteractiveSurface;
class ResearchJob;
class RuleResearch;
class Text;
class TextButton;
class Window;

/// The allocation of one research project: scientists in and out with the arrows, start or
/// cancel. Opened on a new topic, it makes the project at once and adds it to the base, the
/// topic's item taken from the stores when the research uses it up; opened on a running
/// project, it changes that one. Every change acts on the base at once.
class ResearchInfoState : public QuantityControls
{
public:
	/// A new project on the topic, costing the topic's points times 50 to 150 percent.
	ResearchInfoState(Base *base, const RuleResearch *topic);
	/// A running project of the base.
	ResearchInfoState(Base *base, ResearchJob *project);
	~ResearchInfoState() override;

	void refreshFigures();
	/// Moves up to n free scientists into the project, as far as the laboratories have room.
	void addScientists(int n);
	/// Sends up to n of the project's scientists back to the free ones.
	void removeScientists(int n);
	/// Gives the topic's item back where starting took it, removes the project from the base
	/// (its points spent are lost) and closes the pop-up.
	void cancelProject();

	void onStart(InputEvent *action);
	void onCancel(InputEvent *action);

	ResearchJob *getProject() const { return _project; }
	TextButton *getStartButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	ArrowButton *getIncreaseButton() const { return _btnMore; }
	ArrowButton *getDecreaseButton() const { return _btnLess; }
	InteractiveSurface *getWheelArea() const { return _wheelArea; }
	Text *getFreeScientists() const { return _txtAvailable; }
	Text *getFreeSpace() const { return _txtSpace; }
	Text *getProjectScientists() const { return _txtAssigned; }

	/// Whether starting the topic takes one of its items from the stores (and cancelling
	/// gives it back): a live alien's, or any item with the option to spend them.
	static bool usesItem(const RuleResearch *topic);

private:
	Base *_base;
	/// The topic when the pop-up was opened for a new project; none for a running one.
	const RuleResearch *_newTopic;
	ResearchJob *_project;
	InteractiveSurface *_wheelArea;
	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtAvailable, *_txtSpace, *_txtAssigned, *_txtMore, *_txtLess;
	ArrowButton *_btnMore, *_btnLess;

	void build();
};

}
