#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class RuleResearch;
class Text;
class TextButton;
class TextList;
class Window;

/// The topics a base can start now, one row each; a row opens the allocation of a new
/// project on it.
class NewResearchListState : public State
{
public:
	explicit NewResearchListState(Base *base);
	~NewResearchListState() override;

	/// The list is read afresh every time the pop-up is back on top.
	void init() override;
	void refreshList();

	void onOk(InputEvent *action);
	void onSelectTopic(InputEvent *action);

	TextList *getList() const { return _lstResearch; }
	const std::vector<const RuleResearch *> &getTopics() const { return _topics; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Base *_base;
	std::vector<const RuleResearch *> _topics;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle;
	TextList *_lstResearch;
};

}
