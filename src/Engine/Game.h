#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <SDL.h>

namespace Orvane
{

class Campaign;
class Cursor;
class FpsCounter;
class InputEvent;
class Language;
class ResourcePack;
class Ruleset;
class Screen;
class State;

/// The one application object: owns the display, the cursor, the frame counter, the
/// language, the rule set, the resource pack, the current campaign and the screen stack,
/// and runs the main loop.
class Game
{
public:
	/// What the game object needs of the campaign code, which fills these in. Until it does,
	/// no campaign can exist and none of them is called.
	struct CampaignHooks
	{
		/// Deletes a campaign with everything it owns.
		std::function<void(Campaign *)> destroy;
		/// The file of the user folder an ironman campaign saves itself to on quit; empty
		/// when the campaign is not ironman or has no name.
		std::function<std::string(const Campaign &)> ironmanFile;
		/// Saves the campaign under a bare file name of the user folder, written beside the
		/// old save (".bak") and then moved over it. Throws on failure, the old save intact.
		std::function<void(Campaign &, const std::string &)> save;
	};
	static CampaignHooks campaignHooks;
	/// The hooks for the campaign model of this program, which campaignHooks starts with.
	static CampaignHooks defaultCampaignHooks();
	/// Makes the developer test screen that Ctrl+T opens under the debug option; none until
	/// the front end gives one.
	static State *(*makeTestState)();

	/// The audio volume curve, 0 to 128 in and out: quiet settings stay distinguishable.
	static int volumeCurve(int volume);

	explicit Game(const std::string &title);
	~Game();
	Game(const Game &) = delete;
	Game &operator=(const Game &) = delete;

	/// The main loop; returns once a quit was requested, after saving the options.
	void run();
	/// Requests the end of the loop, saving an ironman campaign first.
	void quit();
	/// Applies the sound and music volume options and the interface volume ui (negative
	/// values leave that volume as it is).
	void setVolume(int ui);
	/// Opens the mixer; on failure the game runs muted.
	void openAudio();

	/// Replaces the whole stack; the old screens are deleted at the start of the next pass.
	void setState(State *state);
	void pushState(State *state);
	/// Removes the top screen, which is deleted at the start of the next pass.
	void popState();
	bool isTopState(const State *state) const;
	/// The screen stack, bottom first.
	const std::vector<State *> &getStates() const { return _states; }

	Screen *getScreen() const { return _screen; }
	Cursor *getCursor() const { return _cursor; }
	FpsCounter *getFpsCounter() const { return _fpsCounter; }
	Language *getLanguage() const { return _language; }
	ResourcePack *getResourcePack() const { return _resourcePack; }
	/// Deletes the current resource pack, if any, and keeps the given one.
	void setResourcePack(ResourcePack *resourcePack);
	Campaign *getCampaign() const { return _campaign; }
	/// Deletes the current campaign, if any, and keeps the given one (which may be null).
	void setCampaign(Campaign *campaign);
	Ruleset *getRuleset() const { return _ruleset; }
	/// The rule sets that failed in the last buildRuleset: for each, its name and then the
	/// error message. The start-up screen shows them once and empties the list.
	static std::vector<std::string> failedRulesets;
	/// Loads "Language/" + id + ".yml" with the mods' strings for it and, once it loaded,
	/// makes id the language option. Throws when the id names no installed language or
	/// its file does not load; the option and the language then stay as they were.
	void switchLanguage(const std::string &id);
	/// Loads the language of the option, else of the system locale, falling back to "en-US".
	void chooseLanguage();
	/// Replaces the rule set by one built from Options::rulesets. The rule sets that fail
	/// are left out of it and of the option and listed in failedRulesets; throws when none
	/// is left.
	void buildRuleset();
	bool isQuitRequested() const { return _quitRequested; }

private:
	/// The pace of the loop while the window is in the background.
	enum RunState
	{
		RUNNING = 0,
		SLOWED = 1,
		PAUSED = 2
	};

	SDL_Event _event;
	Screen *_screen = nullptr;
	Cursor *_cursor = nullptr;
	Language *_language = nullptr;
	std::vector<State *> _states, _deleted;
	/// Campaigns replaced while screens were open, deleted after the screens removed with them.
	std::vector<Campaign *> _retired;
	ResourcePack *_resourcePack = nullptr;
	Campaign *_campaign = nullptr;
	Ruleset *_ruleset = nullptr;
	bool _quitRequested = false;
	bool _initialized = false;
	FpsCounter *_fpsCounter = nullptr;
	uint32_t _lastFrameTicks = 0;
	int32_t _timeUntilNextFrame = 0;

	/// Deletes the removed screens, the one removed last first.
	void deleteQueuedStates();
	/// Runs the new top screen's init, lets go of its buttons and shows it the mouse.
	void initTopState();
	/// The event with the display's scales and bands.
	InputEvent wrap(SDL_Event *event) const;
	/// Hands _event to the display, the cursor, the frame counter, the top screen and the
	/// global keys, in that order.
	void dispatchEvent();
	void resizeDisplay(int width, int height);
	void drawFrame();
	void computeFrameBudget();
	static RunState pauseFor(bool minimised);
};

}
