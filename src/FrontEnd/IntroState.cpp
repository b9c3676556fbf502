/*
 * Plays the introduction film from start to end inside init, then moves on to the main menu. The
 * constructor finds the files and raises the volumes; init plays the film, fades sound and
 * picture, and restores the volumes whether or not a film was shown. While the film plays, the
 * player's frame callback drives the cue table, which exists only during playFilm.
 */
#include "IntroState.h"
#include "IntroCueState.h"
#include "MainMenuState.h"
#include "Engine/Game.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "Resources/Audio/AdlibPlayer.h"
#include "Resources/Audio/Music.h"
#include "Resources/Video/FlcPlayer.h"
#include "Resources/Video/FlcScreenDisplay.h"
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>

namespace Orvane
{

namespace
{

State *makeMainMenuState()
{
	return new MainMenuState();
}

// 20 steps of 45 ms make 900 ms, the length of the sound fade, so picture and sound fade out
// together.
const int FadeSteps = 20;
const uint32_t FadeStepMs = 45;
const int SoundFadeMs = 900;

}

// init makes the next screen through this pointer, so another function can be put in its place.
State *(*IntroState::makeMainMenu)() = makeMainMenuState;

IntroState::IntroState(bool letterbox) : State(true), _letterbox(letterbox)
{
	_videoPath = PlatformFiles::locateDataFile("UFOINTRO/UFOINT.FLI");
	_introSoundsPath = PlatformFiles::locateDataFile("SOUND/INTRO.CAT");
	_sampleSoundsPath = PlatformFiles::locateDataFile("SOUND/SAMPLE3.CAT");
	// Kept for init to restore. Old volumes of 40 and 90 make both 90 during the film.
	_oldMusic = Options::musicVolume;
	_oldSound = Options::soundVolume;
	// The film's music and effects play equally loud.
	Options::musicVolume = Options::soundVolume = std::max(_oldMusic, _oldSound);
	game->setVolume(-1);
}

IntroState::~IntroState() = default;

std::unique_ptr<FlcScreenDisplay> IntroState::makeDisplay()
{
	Game *g = game;
	return std::make_unique<FlcScreenDisplay>(*g->getScreen(), [g]() { g->quit(); });
}

void IntroState::runFrameCues()
{
	if (_cues)
		_cues->run(FlcPlayer::getFrameNumber());
}

void IntroState::init()
{
	State::init();
	// The display keeps its mode until it is reset below.
	Options::keepAspectRatio = _letterbox;

	// The film needs its video and at least one of the two sound banks; otherwise init goes
	// straight to restoring the volumes and the menu.
	if (PlatformFiles::fileExists(_videoPath) &&
		(PlatformFiles::fileExists(_introSoundsPath) || PlatformFiles::fileExists(_sampleSoundsPath)))
	{
		std::unique_ptr<FlcScreenDisplay> display = makeDisplay();
		playFilm(*display);
		fadeSound();
		// A window closed during the film wants the program to end, not a fade.
		if (!game->isQuitRequested())
			fadePicture(*display);
		Screen *screen = game->getScreen();
		screen->clear();
		screen->flip();
		if (!Options::audioMuted)
		{
			Mix_HaltChannel(-1);
			Music::stopAll();
			// Removes the hook set by the last music cue, or the end of later music would still
			// call FlcPlayer::stop.
			Mix_HookMusicFinished(nullptr);
		}
	}

	Options::musicVolume = _oldMusic;
	Options::soundVolume = _oldSound;
	game->setVolume(Options::uiVolume);

	Screen::updateScale(Options::geoscapeScale, Options::geoscapeScale, Options::baseXGeoscape, Options::baseYGeoscape,
		true);
	game->getScreen()->resetDisplay(false);
	game->setState(makeMainMenu());
}

void IntroState::playFilm(FlcScreenDisplay &display)
{
	// The cues must exist before play, whose callback uses them, and go only after the player has
	// shut down.
	_cues = std::make_unique<IntroCueState>(game->getResourcePack());
	if (FlcPlayer::init(_videoPath, display) == 0)
	{
		// Centres a picture of 320 by 200: a base resolution of 640 by 400 gives the offset (160,
		// 100).
		FlcPlayer::setOffset((Options::baseXResolution - 320) / 2, (Options::baseYResolution - 200) / 2);
		FlcPlayer::setLoop(false);
		FlcPlayer::setFrameCallback([this]() { runFrameCues(); });
		FlcPlayer::play();
	}
	FlcPlayer::deInit();
	_cues.reset();
}

void IntroState::fadeSound()
{
	if (Options::audioMuted)
		return;
	Mix_FadeOutChannel(-1, SoundFadeMs);
	// MIDI music is cut at once; other music fades over the same time as the effects.
	if (Mix_GetMusicType(nullptr) == MUS_MID)
	{
		Mix_HaltMusic();
	}
	else
	{
		Mix_FadeOutMusic(SoundFadeMs);
		AdlibPlayer::fadeOut();
	}
}

void IntroState::fadePicture(FlcScreenDisplay &display)
{
	Screen &screen = display.getScreen();
	SDL_Color original[256];
	// Each step scales this copy, since the screen's own palette is overwritten and repeated
	// scaling would darken it too fast. A value of 200 goes from 200 through 100 at step 10 to 10
	// at step 1; init's clear finishes the job.
	std::memcpy(original, screen.getPalette(), sizeof(original));
	for (int i = FadeSteps; i > 0; --i)
	{
		SDL_Event event;
		// One event is taken per step, and a key press ends the fade early.
		if (display.pollEvent(event) && event.type == SDL_KEYDOWN)
			break;
		SDL_Color faded[256];
		for (int c = 0; c < 256; ++c)
		{
			faded[c].r = static_cast<Uint8>(original[c].r * i / FadeSteps);
			faded[c].g = static_cast<Uint8>(original[c].g * i / FadeSteps);
			faded[c].b = static_cast<Uint8>(original[c].b * i / FadeSteps);
			faded[c].unused = original[c].unused;
		}
		screen.setPalette(faded, 0, 256, true);
		display.flip();
		display.delay(FadeStepMs);
	}
}

}
