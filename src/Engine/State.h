#pragma once
#include <string>
#include <vector>
#include <SDL.h>
#include "TranslatedText.h"

namespace Orvane
{

class Game;
class InputEvent;
class InteractiveSurface;
class Surface;

/// Base of every screen: owns its widgets, a 256-colour palette and the flag that says
/// whether it covers the whole display; gets the input, ticks and draws its widgets.
class State
{
public:
	/// The one game object; screens reach the display, the cursor, the language and the
	/// resource pack through it. Null until the program entry creates the game.
	static Game *game;

	explicit State(bool fullScreen = true);
	State(const State &) = delete;
	State &operator=(const State &) = delete;
	/// Deletes every surface, first to last.
	virtual ~State();
	/// Pushes the screen palette to the display and the game-wide drawables.
	virtual void init();
	/// Gives the event to the modal widget, or to every interactive widget, last added first.
	virtual void handle(InputEvent *action);
	/// Ticks every surface, first to last.
	virtual void tick();
	/// Blits every surface, first to last, onto the display's render surface.
	virtual void blit();
	/// Follows a change of the base resolution; the base moves by the change so far.
	virtual void resize(int &dX, int &dY);
	/// Moves every surface by half the change, halves truncated towards zero.
	virtual void recenter(int dX, int dY);

	/// Adopts a widget: gives it the screen palette and, once the game has them, its fonts.
	void add(Surface *surface);
	/// Centres a layout made for 320 x 200 on the current base resolution.
	void centerAllSurfaces();
	/// Lets go of every button held on the screen's interactive widgets.
	void releaseAllButtons();
	/// Restyles the widgets for the screens opened over a battle: colour 255 in high contrast,
	/// battle windows over the picture "TAC00.SCR".
	void applyBattlescapeTheme();
	/// Draws every text-bearing widget again, as after a change of the debug frames.
	void redrawText();
	TranslatedText translatePlural(const std::string &key, unsigned count) const;
	/// Copies count colours into the palette from entry first; immediately also passes the
	/// palette to the game-wide drawables (the display hears of it at the next init).
	void setPaletteColors(const SDL_Color *colors, int first, int count, bool immediately = false);
	/// Takes a named palette of the resource pack, with background block 224-239 unless -1.
	void setPalette(const std::string &name, int backgroundBlock = -1);

	bool isFullScreen() const { return _fullScreen; }
	/// A pop-up window clears the flag while it opens so that the screens below show through.
	void setFullScreen(bool fullScreen) { _fullScreen = fullScreen; }
	InteractiveSurface *getModal() const { return _modal; }
	void setModal(InteractiveSurface *modal) { _modal = modal; }
	SDL_Color *getPalette() { return _palette; }
	const std::vector<Surface *> &getSurfaces() const { return _surfaces; }

protected:
	std::vector<Surface *> _surfaces;
	bool _fullScreen;
	InteractiveSurface *_modal = nullptr;
	SDL_Color _palette[256];

private:
	/// Palette and drawing of the game-wide drawables (cursor, frame counter, resource pack).
	void passPaletteToGame();
};

}
