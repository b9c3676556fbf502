#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>
#include "Support/TempDir.h"

namespace Orvane
{

class Base;
class Game;
class GeoscapeState;
class State;
class Surface;

/// One game on the dummy drivers, on the sample data at 320 x 200 with the English texts,
/// on which the screens of the catalogue are opened one after the other: the rules, the
/// language and the pictures load once, and each screen starts from an empty stack, no
/// campaign and the options at their defaults.
class ScreenStage
{
public:
	/// dataFolder holds the sample data; when empty it is written afresh into a temporary
	/// folder. The user files go to a temporary folder of their own.
	explicit ScreenStage(const std::string &dataFolder = "");
	~ScreenStage();
	ScreenStage(const ScreenStage &) = delete;
	ScreenStage &operator=(const ScreenStage &) = delete;

	/// Empties the stack and the campaign and puts the options back, for the next screen.
	void reset();

	Game &game() const { return *_game; }
	const std::string &dataFolder() const { return _dataFolder; }
	const std::string &userFolder() const { return _user.path(); }
	/// The stage's own clock, in milliseconds, on which the screens' timers run.
	static uint32_t &now();

	/// Pushes the screen and lets it settle as the main loop would: init, then the window opening.
	template <class T>
	T *show(T *state, bool settle = true)
	{
		push(state, settle);
		return state;
	}
	State *top() const;
	/// Keeps what a screen is given but does not own (a base still being placed) until the
	/// stage goes, after every screen.
	template <class T>
	T *keep(T *object)
	{
		_kept.push_back(std::shared_ptr<T>(object));
		return object;
	}
	/// Ticks the screen until its pop-up window has opened.
	static void open(State &state);
	static void click(State &state, int x, int y, Uint8 button = SDL_BUTTON_LEFT);
	static void key(State &state, SDLKey sym);

	/// A campaign of the rule set named "Northern Watch", made the game's, and the world map
	/// over it; gives the world map.
	GeoscapeState *onWorldMap(bool ironman = false);
	/// The world map under the top screens.
	GeoscapeState *worldMap() const;
	Base *firstBase() const;
	/// Three saves in the user folder: the quick save and two of the player's own.
	void writeSaves() const;
	void onMainMenu();
	/// The battle fixture's standard battle as the game's campaign, with its map resources.
	void onBattle();
	/// The research of the first base, with one project under way; gives the base.
	Base *onResearch();
	/// The world map with a second base beside the first, which holds two kinds of live
	/// aliens; gives the first.
	Base *withTwoBases();
	/// The message over the sale screen that removing aliens with the stores over capacity brings.
	void storageExceeded(int origin);
	/// The first base with soldiers of the longest names the name pools give, the first
	/// also with a stat string, wounded, in training and of every statistic row; the last
	/// three of its soldiers dead, the newest a commander who died in September.
	Base *onSoldiers();
	/// The manufacture of the first base with everything discovered, alloys and aetherium in
	/// store and two productions, one of them endless and selling; gives the base.
	Base *onManufacture();
	/// Every research topic of the rules discovered in the campaign.
	void discoverEverything();
	/// The encyclopaedia's article of that id, over the world map of a campaign that has
	/// discovered everything.
	void showArticle(const std::string &id);

	/// The whole stack drawn as the main loop draws it, from the topmost full-screen screen,
	/// in the palette of the top screen, which the display takes at its init.
	Surface &draw();
	/// The display's palette as the last draw left it.
	const SDL_Color *palette() const;

private:
	TempDir _scratch, _user;
	std::vector<std::shared_ptr<void>> _kept;
	std::string _dataFolder;
	std::unique_ptr<Game> _game;
	/// The rules the stage built; a screen that rebuilds them leaves others behind.
	const void *_rules = nullptr;

	void push(State *state, bool settle);
	void setOptions();
	void loadRules();
};

}
