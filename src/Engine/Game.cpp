#include "Game.h"
#include "Exception.h"
#include "InputEvent.h"
#include "Language.h"
#include "Logger.h"
#include "Options.h"
#include "PlatformFiles.h"
#include "Screen.h"
#include "State.h"
#include "Resources/Audio/Music.h"
#include "Resources/ResourcePack.h"
#include "Resources/ExtraStrings.h"
#include "Rules/Ruleset.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Campaign/Campaign.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <SDL_mixer.h>

namespace Orvane
{

Game::CampaignHooks Game::defaultCampaignHooks()
{
	return {
		[](Campaign *campaign) { delete campaign; },
		[](const Campaign &campaign) { return campaign.ironmanFileName(); },
		[](Campaign &campaign, const std::string &fileName) {
			// Through a copy, as the saving screen does: a failed write keeps the last good save.
			const std::string folder = Options::getUserFolder(), backup = fileName + ".bak";
			campaign.save(backup);
			if (!PlatformFiles::moveReplace(folder + backup, folder + fileName))
				throw Exception("Save backed up in " + backup);
		},
	};
}

Game::CampaignHooks Game::campaignHooks = Game::defaultCampaignHooks();
std::vector<std::string> Game::failedRulesets;
State *(*Game::makeTestState)() = nullptr;

namespace
{

/// The run state on losing input focus (first) and on being minimised (second), by pauseMode.
const int PAUSE_TABLE[4][2] = {
	{0, 1},
	{0, 2},
	{1, 2},
	{2, 2},
};

/// A small picture for the window's icon, drawn by code: a globe-blue disc on black.
void setWindowIcon()
{
	SDL_Surface *icon = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 8, 0, 0, 0, 0);
	if (icon == nullptr)
		return;
	SDL_Color colors[2] = {{0, 0, 0, 0}, {40, 110, 200, 0}};
	SDL_SetColors(icon, colors, 0, 2);
	SDL_LockSurface(icon);
	for (int y = 0; y < 32; ++y)
	{
		Uint8 *row = static_cast<Uint8 *>(icon->pixels) + y * icon->pitch;
		for (int x = 0; x < 32; ++x)
			row[x] = ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 14 * 14) ? 1 : 0;
	}
	SDL_UnlockSurface(icon);
	SDL_WM_SetIcon(icon, nullptr);
	SDL_FreeSurface(icon);
}

}

int Game::volumeCurve(int volume)
{
	volume = std::clamp(volume, 0, 128);
	// (e^(ln 11 * v / 128) - 1) / 10 * 128, written as a power so that 128 maps exactly to 128.
	return static_cast<int>((std::pow(11.0, volume / 128.0) - 1.0) / 10.0 * 128.0);
}

Game::Game(const std::string &title)
{
	Options::reloadRequested = false;
	Options::audioMuted = false;

	if (SDL_Init(SDL_INIT_VIDEO) < 0)
		throw Exception(SDL_GetError());
	Log(LOG_INFO) << "SDL initialized successfully.";

	if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
	{
		Log(LOG_ERROR) << SDL_GetError();
		Log(LOG_WARNING) << "No sound device detected, audio disabled.";
		Options::audioMuted = true;
	}
	else
	{
		openAudio();
	}

	SDL_WM_GrabInput(Options::captureMouse ? SDL_GRAB_ON : SDL_GRAB_OFF);
	// The icon must be given before the video mode is set.
	setWindowIcon();
	SDL_WM_SetCaption(title.c_str(), nullptr);
	SDL_EnableUNICODE(1);

	_screen = new Screen();

	_cursor = new Cursor(9, 13, 0, 0);
	_cursor->setColor(252);
	// The system pointer stays on, so that it is back whenever the mouse leaves the window,
	// but shows nothing: only the game's cursor is seen. SDL wants cursor widths in whole bytes.
	SDL_ShowCursor(SDL_ENABLE);
	Uint8 blank = 0;
	SDL_Cursor *pointer = SDL_CreateCursor(&blank, &blank, 8, 1, 0, 0);
	if (pointer != nullptr)
		SDL_SetCursor(pointer);

	_fpsCounter = new FpsCounter(15, 5, 0, 0);
	_language = new Language();
}

Game::~Game()
{
	if (!Options::audioMuted)
	{
		Mix_HaltChannel(-1);
		Music::stopAll();
	}
	// Screens removed in the last pass have not reached the start of another one; the open
	// screens go next, and only then the campaigns they may have read.
	std::vector<Campaign *> retired;
	retired.swap(_retired);
	deleteQueuedStates();
	for (State *state : _states)
		delete state;
	_states.clear();
	_retired.swap(retired);
	deleteQueuedStates();

	SDL_Cursor *pointer = SDL_GetCursor();
	if (pointer != nullptr)
		SDL_FreeCursor(pointer);
	delete _cursor;

	delete _language;
	delete _resourcePack;
	setCampaign(nullptr);
	delete _ruleset;
	delete _screen;
	delete _fpsCounter;

	Mix_CloseAudio();
	SDL_Quit();
}

void Game::openAudio()
{
	Options::checkAudioSampleRate();
	const Uint16 format = Options::audioBitDepth == 8 ? AUDIO_S8 : AUDIO_S16LSB;
	if (Mix_OpenAudio(Options::audioSampleRate, format, 2, 1024) != 0)
	{
		Log(LOG_ERROR) << Mix_GetError();
		Log(LOG_WARNING) << "No sound device detected, audio disabled.";
		Options::audioMuted = true;
		return;
	}
	// Reopened after an earlier failure: the device works again.
	Options::audioMuted = false;
	Mix_AllocateChannels(16);
	Mix_ReserveChannels(3);
	Mix_GroupChannels(1, 2, 0);
	Log(LOG_INFO) << "SDL_mixer initialized successfully.";
	setVolume(Options::uiVolume);
}

void Game::setVolume(int ui)
{
	if (Options::audioMuted)
		return;
	if (Options::soundVolume >= 0)
		Mix_Volume(-1, volumeCurve(Options::soundVolume));
	if (Options::musicVolume >= 0)
		Mix_VolumeMusic(volumeCurve(Options::musicVolume));
	if (ui >= 0)
	{
		Mix_Volume(1, volumeCurve(ui));
		Mix_Volume(2, volumeCurve(ui));
	}
}

void Game::pushState(State *state)
{
	_states.push_back(state);
	_initialized = false;
}

void Game::popState()
{
	if (_states.empty())
		throw Exception("No screen to close");
	_deleted.push_back(_states.back());
	_states.pop_back();
	_initialized = false;
}

void Game::setState(State *state)
{
	while (!_states.empty())
		popState();
	pushState(state);
}

bool Game::isTopState(const State *state) const
{
	return !_states.empty() && _states.back() == state;
}

void Game::setResourcePack(ResourcePack *resourcePack)
{
	delete _resourcePack;
	_resourcePack = resourcePack;
}

void Game::setCampaign(Campaign *campaign)
{
	// Screens of the old campaign (a battle's queued actions among them) may still read it
	// while they are deleted: it goes after them.
	if (_campaign != nullptr && campaignHooks.destroy)
	{
		if (_states.empty() && _deleted.empty())
			campaignHooks.destroy(_campaign);
		else
			_retired.push_back(_campaign);
	}
	_campaign = campaign;
}

void Game::quit()
{
	if (_campaign != nullptr && campaignHooks.ironmanFile && campaignHooks.save)
	{
		const std::string file = campaignHooks.ironmanFile(*_campaign);
		if (!file.empty())
		{
			// The save writes beside the old one and replaces it only once complete, so a
			// failed save leaves the last good one in place; the game still quits.
			try
			{
				campaignHooks.save(*_campaign, file);
			}
			catch (const std::exception &e)
			{
				Log(LOG_ERROR) << "Saving " << Options::getUserFolder() << file << " failed: " << e.what();
			}
		}
	}
	_quitRequested = true;
}

void Game::deleteQueuedStates()
{
	while (!_deleted.empty())
	{
		State *state = _deleted.back();
		_deleted.pop_back();
		delete state;
	}
	for (Campaign *campaign : _retired)
		campaignHooks.destroy(campaign);
	_retired.clear();
}

InputEvent Game::wrap(SDL_Event *event) const
{
	return InputEvent(event, _screen->getXScale(), _screen->getYScale(), _screen->getCursorTopBlackBand(),
		_screen->getCursorLeftBlackBand());
}

void Game::initTopState()
{
	_initialized = true;
	_states.back()->init();
	if (_states.empty())
		return;
	_states.back()->releaseAllButtons();
	// Widgets under the mouse learn of it at once, not at its next move.
	int x, y;
	SDL_GetMouseState(&x, &y);
	SDL_Event motion;
	motion.type = SDL_MOUSEMOTION;
	motion.motion.state = 0;
	motion.motion.x = static_cast<Uint16>(x);
	motion.motion.y = static_cast<Uint16>(y);
	motion.motion.xrel = 0;
	motion.motion.yrel = 0;
	InputEvent action = wrap(&motion);
	_states.back()->handle(&action);
}

Game::RunState Game::pauseFor(bool minimised)
{
	const int mode = std::clamp(Options::pauseMode, 0, 3);
	return static_cast<RunState>(PAUSE_TABLE[mode][minimised ? 1 : 0]);
}

void Game::resizeDisplay(int width, int height)
{
	Options::displayWidth = Options::pendingDisplayWidth = std::max(width, 320);
	Options::displayHeight = Options::pendingDisplayHeight = std::max(height, 200);
	Screen::updateScale(Options::battlescapeScale, Options::battlescapeScale, Options::baseXBattlescape,
		Options::baseYBattlescape, false);
	Screen::updateScale(Options::geoscapeScale, Options::geoscapeScale, Options::baseXGeoscape,
		Options::baseYGeoscape, false);
	int dX = 0, dY = 0;
	for (State *state : _states)
		state->resize(dX, dY);
	_screen->resetDisplay(true);
}

void Game::dispatchEvent()
{
	InputEvent action = wrap(&_event);
	_screen->handle(&action);
	_cursor->handle(&action);
	const bool keyDown = _event.type == SDL_KEYDOWN;
	if (keyDown && _event.key.keysym.sym == Options::keyFps)
	{
		_fpsCounter->setVisible(!_fpsCounter->getVisible());
		Options::fpsCounter = _fpsCounter->getVisible();
	}
	if (!_states.empty())
		_states.back()->handle(&action);
	if (!keyDown)
		return;
	const SDLKey key = _event.key.keysym.sym;
	const bool ctrl = (_event.key.keysym.mod & KMOD_CTRL) != 0;
	if (key == SDLK_g && ctrl)
	{
		Options::captureMouse = !Options::captureMouse;
		SDL_WM_GrabInput(Options::captureMouse ? SDL_GRAB_ON : SDL_GRAB_OFF);
	}
	else if (Options::debug)
	{
		if (key == SDLK_t && ctrl && makeTestState != nullptr)
			setState(makeTestState());
		else if (key == SDLK_u && ctrl)
		{
			Options::debugUi = !Options::debugUi;
			if (!_states.empty())
				_states.back()->redrawText();
		}
	}
}

void Game::computeFrameBudget()
{
	if (Options::FPS <= 0 || (Options::useOpenGL && Options::vSyncForOpenGL))
	{
		_timeUntilNextFrame = 0;
		return;
	}
	const int target = (SDL_GetAppState() & SDL_APPINPUTFOCUS) ? Options::FPS : Options::FPSInactive;
	if (target <= 0)
	{
		_timeUntilNextFrame = 0;
		return;
	}
	const uint32_t since = SDL_GetTicks() - _lastFrameTicks;
	_timeUntilNextFrame = static_cast<int32_t>(1000.0 / target - since);
}

void Game::drawFrame()
{
	_lastFrameTicks = SDL_GetTicks();
	_fpsCounter->addFrame();
	_screen->clear();
	// From the topmost full-screen screen up, so pop-ups lie over what they cover.
	size_t first = _states.size() - 1;
	while (first > 0 && !_states[first]->isFullScreen())
		--first;
	for (size_t i = first; i < _states.size(); ++i)
		_states[i]->blit();
	_fpsCounter->blit(_screen->getSurface());
	_cursor->blit(_screen->getSurface());
	_screen->flip();
}

void Game::run()
{
	RunState runState = RUNNING;
	bool swallowStartupResize = Options::allowResize;
	while (!_quitRequested)
	{
		deleteQueuedStates();
		if (_states.empty())
			throw Exception("No screen to run");
		if (!_initialized)
			initTopState();

		while (SDL_PollEvent(&_event))
		{
			if (PlatformFiles::isQuitShortcut(_event))
				_event.type = SDL_QUIT;
			switch (_event.type)
			{
			case SDL_ACTIVEEVENT:
				if (_event.active.state == SDL_APPINPUTFOCUS)
					runState = _event.active.gain ? RUNNING : pauseFor(false);
				else if (_event.active.state == SDL_APPACTIVE)
					runState = _event.active.gain ? RUNNING : pauseFor(true);
				break;
			case SDL_QUIT:
				quit();
				break;
			case SDL_VIDEORESIZE:
				if (!Options::allowResize)
					break;
				if (swallowStartupResize)
					swallowStartupResize = false;
				else
					resizeDisplay(_event.resize.w, _event.resize.h);
				break;
			case SDL_MOUSEMOTION:
			case SDL_MOUSEBUTTONDOWN:
			case SDL_MOUSEBUTTONUP:
				runState = RUNNING;
				dispatchEvent();
				break;
			default:
				dispatchEvent();
				break;
			}
		}

		if (runState != PAUSED && !_states.empty())
		{
			_states.back()->tick();
			_fpsCounter->tick();
			computeFrameBudget();
			if (_initialized && _timeUntilNextFrame <= 0 && !_states.empty())
				drawFrame();
		}
		SDL_Delay(runState == RUNNING ? 1 : 100);
	}
	Options::save("options");
}

void Game::switchLanguage(const std::string &id)
{
	const std::string name = "Language/" + id + ".yml";
	// The id comes from the options or the command line: only an installed one becomes a path.
	if (!Language::isInstalled(id))
		throw Exception(name + ": no such language file");

	const ExtraStrings *extra = nullptr;
	if (_ruleset != nullptr)
	{
		const std::map<std::string, ExtraStrings *> strings = _ruleset->getExtraStrings();
		if (!strings.empty())
		{
			auto i = strings.find(id);
			if (i == strings.end())
				i = strings.find("en-US");
			if (i == strings.end())
				i = strings.find("en-GB");
			if (i == strings.end())
				i = strings.begin();
			extra = i->second;
		}
	}
	_language->loadFile(PlatformFiles::findDataFile(name), extra);
	Options::language = id;
}

void Game::chooseLanguage()
{
	if (!Options::language.empty())
	{
		try
		{
			switchLanguage(Options::language);
		}
		catch (const std::exception &)
		{
			switchLanguage("en-US");
		}
		return;
	}
	const std::string locale = PlatformFiles::systemLocale();
	try
	{
		switchLanguage(locale);
	}
	catch (const std::exception &)
	{
		try
		{
			switchLanguage(locale.substr(0, locale.find('-')));
		}
		catch (const std::exception &)
		{
			switchLanguage("en-US");
		}
	}
}

void Game::buildRuleset()
{
	failedRulesets.clear();
	// Nothing holds on to the old rule set by now: a rebuild starts from the main menu.
	delete _ruleset;
	_ruleset = nullptr;
	_ruleset = new Ruleset();

	if (Options::rulesets.empty())
		Options::rulesets.push_back("Keru1Ruleset");
	// Failures are already logged and undone by the rule set.
	for (const auto &failure : _ruleset->loadRulesets(Options::rulesets))
	{
		failedRulesets.push_back(failure.first);
		failedRulesets.push_back(failure.second);
		auto i = std::find(Options::rulesets.begin(), Options::rulesets.end(), failure.first);
		if (i != Options::rulesets.end())
			Options::rulesets.erase(i);
	}
	if (Options::rulesets.empty())
		throw Exception("Failed to load ruleset");
	_ruleset->sortLists();
}

}
