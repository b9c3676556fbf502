#pragma once
#include "Engine/State.h"
#include <memory>
#include <string>

namespace Orvane
{

class FlcScreenDisplay;
class IntroCueState;

/// Plays the introduction film with its music and sound cues, fades sound and picture out
/// and opens the main menu. All of it happens, blocking, in init.
class IntroState : public State
{
public:
	/// The screen that follows the introduction: the main menu.
	static State *(*makeMainMenu)();

	/// letterbox: the aspect option to restore, which the start-up screen changed for the film.
	explicit IntroState(bool letterbox);
	~IntroState() override;
	void init() override;
	/// The film's per-frame call: runs the cues due before the next frame.
	void runFrameCues();

protected:
	/// The display the film plays on: the game's own.
	virtual std::unique_ptr<FlcScreenDisplay> makeDisplay();

private:
	std::string _videoPath, _introSoundsPath, _sampleSoundsPath;
	bool _letterbox;
	int _oldMusic, _oldSound;
	std::unique_ptr<IntroCueState> _cues;

	void playFilm(FlcScreenDisplay &display);
	void fadeSound();
	void fadePicture(FlcScreenDisplay &display);
};

}
