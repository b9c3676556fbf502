/*
 * Prints a mock DOS boot log while a worker thread builds the game data, then opens the next
 * screen or shows why loading failed. The constructor sets up a display and texts that need no
 * loaded resources, init() starts the thread, and tick() polls the atomic loadingPhase. The thread
 * writes the game object and loadingError before it stores the phase, and the screen joins the
 * thread before it reads them, so no lock is needed. animate() runs off the timer and changes only
 * what is displayed.
 */
#include "StartState.h"
#include <exception>
#include <system_error>
#include <SDL_mixer.h>
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "ErrorMessageState.h"
#include "IntroState.h"
#include "MainMenuState.h"
#include "Resources/Audio/AdlibPlayer.h"
#include "Resources/Audio/Music.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Text.h"

namespace Orvane
{

std::atomic<LoadingPhase> loadingPhase{LoadingPhase::Loading};
std::string loadingError;

namespace
{

const wchar_t *const VERSION = L"1.0";

}

StartState::StartState() : State(true)
{
	// The console is drawn one base pixel per window pixel.
	Options::pendingDisplayWidth = Options::displayWidth;
	Options::pendingDisplayHeight = Options::displayHeight;
	Options::baseXResolution = Options::displayWidth;
	Options::baseYResolution = Options::displayHeight;
	if (game != nullptr && game->getScreen() != nullptr)
		game->getScreen()->resetDisplay(false);

	// These globals outlive the screen, so a restart has to clear the result of the previous run
	// before tick() can act on it.
	loadingPhase = LoadingPhase::Loading;
	loadingError.clear();

	_font = new Font();
	_font->loadBuiltIn();
	_language = new Language();
	// The log spans the whole display, while the cursor is a second text one glyph in size, so it
	// can blink and move without the log being set again.
	_text = new Text(Options::baseXResolution, Options::baseYResolution, 0, 0);
	_cursor = new Text(_font->getWidth(), _font->getHeight(), 0, 0);
	_timer = new Timer(150);

	// The colours come from the font's own sheet, so the console needs no resource pack.
	const SDL_Color *terminal = _font->getSheet()->getSurface()->format->palette->colors;
	setPaletteColors(terminal, 0, 2, true);

	add(_text);
	add(_cursor);
	for (Text *text : {_text, _cursor})
	{
		text->setFonts(_font, _font, _language);
		text->setColor(0);
	}
	_text->setWordWrap(true);
	_cursor->setText(L"_");

	_timer->onTimer(StateHandler(&StartState::animate));
	_timer->start();

	if (game != nullptr)
	{
		game->getCursor()->setVisible(false);
		game->getFpsCounter()->setVisible(false);
	}

	// A restart skips the mock prompt here, the boot messages in animate() and, later, the
	// introduction.
	if (Options::reloadRequested)
	{
		addLine(L"Restarting...");
		addLine(L"");
	}
	else
	{
		addLine(Language::utf8ToWide(PlatformFiles::dosStylePath()) + L">orvane");
	}
}

StartState::~StartState()
{
	// The thread has to be joined before the members go: destroying a std::thread that is still
	// joinable terminates the program.
	stopLoading();
	delete _font;
	delete _timer;
	delete _language;
}

void StartState::init()
{
	State::init();
	// Loading happens once per console, even if the screen becomes the top one again.
	if (_loadingStarted)
		return;
	_loadingStarted = true;
	if (!Options::audioMuted)
	{
		// Channel -1 means every channel. Playback ends before the resource pack is dropped below,
		// since what is playing may come from it.
		Mix_HaltChannel(-1);
		AdlibPlayer::clearSong();
		AdlibPlayer::stopAll();
		Mix_HookMusic(nullptr, nullptr);
		Mix_HaltMusic();
	}
	// Nothing may use the old data while the thread builds the new.
	if (game != nullptr)
		game->setResourcePack(nullptr);
	if (!Options::audioMuted && Options::reloadRequested && game != nullptr)
	{
		Mix_CloseAudio();
		game->openAudio();
	}
	Ruleset::stopLoading = false;
	// std::thread throws std::system_error when no thread can be started. load() then blocks here
	// until it is finished, but it stores the same phases, so tick() carries on in the same way.
	try
	{
		_thread = std::thread(load, static_cast<void *>(game));
	}
	catch (const std::system_error &e)
	{
		Log(LOG_WARNING) << "No loading thread (" << e.what() << "): loading at once.";
		load(game);
	}
}

// Keys count only in phase Done, which showFailure() sets, so one pressed during loading cannot
// quit before the error is on screen.
void StartState::handle(InputEvent *action)
{
	State::handle(action);
	if (action->getDetails()->type == SDL_KEYDOWN && loadingPhase == LoadingPhase::Done && game != nullptr)
		game->quit();
}

// A thread stays joinable until it is joined, even when load() has returned. Without a thread,
// after an inline load or after an earlier join this does nothing, so it may be called repeatedly.
void StartState::stopLoading()
{
	// Never cut the thread off: it may be half-way through writing the game object. It
	// stops at the next rule file instead.
	if (!_thread.joinable())
		return;
	Ruleset::stopLoading = true;
	_thread.join();
	Ruleset::stopLoading = false;
}

void StartState::tick()
{
	// A quit (the window closed, a signal) need not wait for every rule set to load.
	if (game != nullptr && game->isQuitRequested())
	{
		stopLoading();
		// Returning before the phase is looked at keeps a load that has just ended, or was cut
		// short, from opening a screen on the way out.
		return;
	}
	State::tick();
	_timer->tick(this, nullptr);

	switch (loadingPhase.load())
	{
	case LoadingPhase::Failed:
		showFailure();
		break;
	case LoadingPhase::Successful:
		openNextScreen();
		break;
	default:
		break;
	}
}

void StartState::showFailure()
{
	// Everything the thread wrote is ours to read from here on.
	if (_thread.joinable())
		_thread.join();
	PlatformFiles::flashWindow();
	addLine(L"");
	addLine(L"ERROR: " + Language::utf8ToWide(loadingError));
	addLine(L"Make sure you installed Orvane correctly.");
	addLine(L"Check the wiki documentation for more details.");
	addLine(L"");
	addLine(L"Press any key to continue.");
	// Done stops tick() from reporting the failure again and lets handle() accept a key.
	loadingPhase = LoadingPhase::Done;
}

void StartState::openNextScreen()
{
	if (_thread.joinable())
		_thread.join();
	PlatformFiles::flashWindow();
	Log(LOG_INFO) << "Orvane started successfully!";

	if (!Options::reloadRequested && Options::playIntro)
	{
		// The film is made for 320 x 200 with its aspect kept; the introduction puts the
		// player's letterbox choice back when it ends.
		const bool letterbox = Options::keepAspectRatio;
		Options::keepAspectRatio = true;
		Options::baseXResolution = 320;
		Options::baseYResolution = 200;
		game->getScreen()->resetDisplay(false);
		game->setState(new IntroState(letterbox));
	}
	else
	{
		// The console ran at window resolution, so the scale is set anew and the display reset
		// before the menu is created.
		Screen::updateScale(Options::geoscapeScale, Options::geoscapeScale, Options::baseXGeoscape,
			Options::baseYGeoscape, true);
		game->getScreen()->resetDisplay(false);
		MainMenuState *menu = new MainMenuState();
		// The menu is set first and the error pushed over it, so that closing the error leads to
		// the menu.
		game->setState(menu);
		if (!Game::failedRulesets.empty())
		{
			std::wstring message = game->getLanguage()->lookup("STR_MOD_UNSUCCESSFUL").text();
			message += L'\x02';
			for (const std::string &entry : Game::failedRulesets)
				message += Language::fileNameToWide(entry) + L"\n";
			Game::failedRulesets.clear();
			game->pushState(new ErrorMessageState(message, menu->getPalette(), 138, "BACK01.SCR", 6));
		}
		// Dropped only now, because animate() and the choice above still read it; in the other
		// branch it is false already.
		Options::reloadRequested = false;
	}

	game->getCursor()->setVisible(true);
	game->getFpsCounter()->setVisible(Options::fpsCounter);
}

// Each call flips the cursor and counts one tick. At an interval of 150 ms the last boot line, due
// at tick 9, appears after about 1.35 seconds; a faster load cuts the list short.
void StartState::animate()
{
	_cursor->setVisible(!_cursor->getVisible());
	++_tickCount;
	// The cursor goes on blinking after a failure, but boot lines must not land behind the error
	// text.
	if (loadingPhase != LoadingPhase::Loading)
		return;

	const std::wstring loadingLine = std::wstring(L"Loading Orvane ") + VERSION + L"...";
	if (Options::reloadRequested)
	{
		if (_tickCount == 2)
			addLine(loadingLine);
		return;
	}
	switch (_tickCount)
	{
	case 1:
		addLine(L"Kestrel/32 Protected Mode Run-Time  Version 1.97");
		addLine(L"Copyright (c) Tessaline Systems Ltd. 1990-1994");
		break;
	case 6:
		addLine(L"");
		addLine(L"Orvane initialisation");
		break;
	case 7:
		addLine(L"");
		if (Options::audioMuted)
		{
			addLine(L"No Sound Detected");
		}
		else
		{
			addLine(L"Sound Card Sound Effects");
			addLine(Options::preferredMusic == 7 ? L"General MIDI Music" : L"Sound Card Music");
			addLine(L"Base Port 220  Irq 7  Dma 1");
		}
		addLine(L"");
		break;
	case 9:
		addLine(loadingLine);
		break;
	default:
		break;
	}
}

void StartState::addLine(const std::wstring &line)
{
	_output << L'\n' << line;
	_text->setText(_output.str());
	// The cursor goes to the last row of the text as laid out, not to a count of addLine() calls.
	// With glyphs 8 pixels high and a text height of 24, top is 16, and 16 / 8 picks row 2, the
	// third and last.
	const int glyph = _font->getHeight();
	const int top = _text->getTextHeight() - glyph;
	_cursor->setY(top);
	_cursor->setX(_text->getTextWidth(top / glyph));
}

// The rule set comes first because the resource pack is built from its extra sprites and sounds.
// The result is 0 even after a failure: the outcome travels through loadingPhase and loadingError.
int StartState::load(void *data)
{
	Game *game = static_cast<Game *>(data);
	try
	{
		Log(LOG_INFO) << "Loading ruleset...";
		game->buildRuleset();
		Log(LOG_INFO) << "Ruleset loaded successfully.";

		Log(LOG_INFO) << "Loading resources...";
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		Log(LOG_INFO) << "Resources loaded successfully.";

		Log(LOG_INFO) << "Loading language...";
		game->chooseLanguage();
		Log(LOG_INFO) << "Language loaded successfully.";

		loadingPhase = LoadingPhase::Successful;
	}
	catch (const std::exception &e)
	{
		// Our Exception and the YAML library's, and anything else a loader lets through:
		// an error escaping the thread would end the program without a word.
		loadingError = e.what();
		Log(LOG_ERROR) << loadingError;
		// Stored after the message, which the screen may read as soon as it sees this phase.
		loadingPhase = LoadingPhase::Failed;
	}
	return 0;
}

}
