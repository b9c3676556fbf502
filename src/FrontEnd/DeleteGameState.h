#pragma once
#include <string>
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Asks whether to delete a saved game; yes deletes its file.
class DeleteGameState : public State
{
public:
	/// fileName: the save's file in the user folder.
	DeleteGameState(ScreenOrigin origin, const std::string &fileName);
	~DeleteGameState() override;

	void onYes(InputEvent *action);
	void onNo(InputEvent *action);

	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }
	const std::string &getFilePath() const { return _filePath; }

private:
	TextButton *_btnNo, *_btnYes;
	Window *_window;
	Text *_txtMessage;
	std::string _filePath;
	ScreenOrigin _origin;
};

}
