#pragma once
#include <string>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class ArticleDefinition;
class Text;
class TextButton;
class TextList;
class Window;

/// The available articles of one section, one row each by title; a click opens one over
/// the list. A pop-up over the section menu.
class AlmanorSelectState : public State
{
public:
	explicit AlmanorSelectState(const std::string &section);
	~AlmanorSelectState() override;

	/// Opens the article of the row under the mouse; a click beside the rows does nothing.
	void onListClick(InputEvent *action);
	void onOkClick(InputEvent *action);

	const std::string &getSection() const { return _section; }
	const std::vector<ArticleDefinition *> &getArticles() const { return _articles; }
	Window *getWindow() const { return _window; }
	Text *getTitle() const { return _txtTitle; }
	TextButton *getOkButton() const { return _btnOk; }
	TextList *getList() const { return _lstSelection; }

private:
	std::string _section;
	Window *_window;
	Text *_txtTitle;
	TextButton *_btnOk;
	TextList *_lstSelection;
	/// The rows' articles, in the rows' order; the rule set owns them.
	std::vector<ArticleDefinition *> _articles;

	void loadArticles();
};

}
