#include "State.h"
#include <algorithm>
#include <cstring>
#include "Exception.h"
#include "Game.h"
#include "InputEvent.h"
#include "InteractiveSurface.h"
#include "Language.h"
#include "Options.h"
#include "Palette.h"
#include "Screen.h"
#include "Surface.h"
#include "Resources/ResourcePack.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

Game *State::game = nullptr;

namespace
{

// What a screen needs of the game object: its display, its game-wide drawables, its language
// and its resource pack. Each is asked for here and nowhere else; while there is no game
// object (tests, tools) there is none of them.

/// The display's render surface, into which every screen draws.
Surface *gameRenderSurface()
{
	if (State::game == nullptr || State::game->getScreen() == nullptr)
		return nullptr;
	return State::game->getScreen()->getSurface();
}

/// Tells the display of the screen palette.
void gameSetDisplayPalette(SDL_Color *colors)
{
	if (State::game != nullptr && State::game->getScreen() != nullptr)
		State::game->getScreen()->setPalette(colors, 0, 256, false);
}

/// The surfaces drawn over every screen: the cursor and then the frame counter.
std::vector<Surface *> gameDrawables()
{
	std::vector<Surface *> drawables;
	if (State::game != nullptr)
	{
		if (State::game->getCursor() != nullptr)
			drawables.push_back(State::game->getCursor());
		if (State::game->getFpsCounter() != nullptr)
			drawables.push_back(State::game->getFpsCounter());
	}
	return drawables;
}

/// Gives the resource pack's fonts, surfaces and sprite sets the screen palette.
void gameSetResourcePalette(SDL_Color *colors)
{
	if (State::game != nullptr && State::game->getResourcePack() != nullptr)
		State::game->getResourcePack()->setPalette(colors);
}

/// The fonts "FONT_BIG" and "FONT_SMALL" and the language, once the game has a language and a
/// resource pack; false before.
bool gameFonts(Font *&big, Font *&small, Language *&language)
{
	big = small = nullptr;
	language = nullptr;
	if (State::game == nullptr || State::game->getLanguage() == nullptr || State::game->getResourcePack() == nullptr)
		return false;
	big = State::game->getResourcePack()->getFont("FONT_BIG");
	small = State::game->getResourcePack()->getFont("FONT_SMALL");
	language = State::game->getLanguage();
	return true;
}

/// A palette of the resource pack by name; none when there is no such palette.
Palette *gamePalette(const std::string &name)
{
	if (State::game == nullptr || State::game->getResourcePack() == nullptr)
		return nullptr;
	return State::game->getResourcePack()->getPalette(name);
}

/// A picture of the resource pack by name; none when there is no pack or no such picture.
Surface *gameResourceSurface(const std::string &name)
{
	if (State::game == nullptr || State::game->getResourcePack() == nullptr)
		return nullptr;
	return State::game->getResourcePack()->getSurface(name);
}

/// The game's language; none before the game object exists.
const Language *gameLanguage()
{
	return State::game == nullptr ? nullptr : State::game->getLanguage();
}

}

State::State(bool fullScreen) : _fullScreen(fullScreen)
{
	std::memset(_palette, 0, sizeof(_palette));
}

State::~State()
{
	for (Surface *surface : _surfaces)
		delete surface;
}

void State::add(Surface *surface)
{
	surface->setPalette(_palette, 0, 256);
	Font *big, *small;
	Language *language;
	if (gameFonts(big, small, language))
		surface->setFonts(big, small, language);
	_surfaces.push_back(surface);
}

void State::passPaletteToGame()
{
	for (Surface *drawable : gameDrawables())
	{
		drawable->setPalette(_palette, 0, 256);
		drawable->draw();
	}
	gameSetResourcePalette(_palette);
}

void State::init()
{
	gameSetDisplayPalette(_palette);
	passPaletteToGame();
}

void State::handle(InputEvent *action)
{
	if (_modal != nullptr)
	{
		_modal->handle(action, this);
		return;
	}
	for (auto i = _surfaces.rbegin(); i != _surfaces.rend(); ++i)
	{
		if (InteractiveSurface *widget = dynamic_cast<InteractiveSurface *>(*i))
			widget->handle(action, this);
	}
}

void State::tick()
{
	for (Surface *surface : _surfaces)
		surface->tick();
}

void State::blit()
{
	Surface *target = gameRenderSurface();
	if (target == nullptr)
		return;
	for (Surface *surface : _surfaces)
		surface->blit(target);
}

void State::resize(int &dX, int &dY)
{
	recenter(dX, dY);
}

void State::recenter(int dX, int dY)
{
	for (Surface *surface : _surfaces)
	{
		surface->setX(surface->getX() + dX / 2);
		surface->setY(surface->getY() + dY / 2);
	}
}

void State::centerAllSurfaces()
{
	// Screens lay themselves out in the display's base resolution, which follows these options.
	int dX = (Options::baseXResolution - 320) / 2;
	int dY = (Options::baseYResolution - 200) / 2;
	for (Surface *surface : _surfaces)
	{
		surface->setX(surface->getX() + dX);
		surface->setY(surface->getY() + dY);
	}
}

void State::releaseAllButtons()
{
	for (Surface *surface : _surfaces)
	{
		if (InteractiveSurface *widget = dynamic_cast<InteractiveSurface *>(surface))
			widget->releaseButtons(this);
	}
}

void State::applyBattlescapeTheme()
{
	// A widget of more than one kind gets each treatment.
	for (Surface *surface : _surfaces)
	{
		if (Window *window = dynamic_cast<Window *>(surface))
		{
			window->setColor(255);
			window->setHighContrast(true);
			window->setBackground(gameResourceSurface("TAC00.SCR"));
		}
		if (Text *text = dynamic_cast<Text *>(surface))
		{
			text->setColor(255);
			text->setHighContrast(true);
		}
		if (TextButton *button = dynamic_cast<TextButton *>(surface))
		{
			button->setColor(255);
			button->setHighContrast(true);
		}
		if (TextEdit *edit = dynamic_cast<TextEdit *>(surface))
		{
			edit->setColor(255);
			edit->setHighContrast(true);
		}
		if (TextList *list = dynamic_cast<TextList *>(surface))
		{
			list->setColor(255);
			list->setArrowColor(0);
			list->setHighContrast(true);
		}
		if (ArrowButton *arrow = dynamic_cast<ArrowButton *>(surface))
			arrow->setColor(0);
		if (Slider *slider = dynamic_cast<Slider *>(surface))
		{
			slider->setColor(255);
			slider->setHighContrast(true);
		}
		if (ComboBox *combo = dynamic_cast<ComboBox *>(surface))
		{
			combo->setColor(255);
			combo->getList()->setArrowColor(0);
			combo->setHighContrast(true);
		}
	}
}

void State::redrawText()
{
	for (Surface *surface : _surfaces)
	{
		if (dynamic_cast<Text *>(surface) != nullptr || dynamic_cast<TextButton *>(surface) != nullptr ||
			dynamic_cast<TextEdit *>(surface) != nullptr || dynamic_cast<TextList *>(surface) != nullptr)
			surface->draw();
	}
}

TranslatedText State::translatePlural(const std::string &key, unsigned count) const
{
	const Language *language = gameLanguage();
	if (language == nullptr)
	{
		// Without a language every key is missing, and a missing key reads as itself.
		static const Language none;
		return none.lookupPlural(key, count);
	}
	return language->lookupPlural(key, count);
}

void State::setPaletteColors(const SDL_Color *colors, int first, int count, bool immediately)
{
	if (colors != nullptr)
	{
		// Only entries of the palette are written.
		int begin = std::max(first, 0);
		int end = std::min(first + count, 256);
		for (int i = begin; i < end; ++i)
			_palette[i] = colors[i - first];
	}
	if (immediately)
		passPaletteToGame();
}

void State::setPalette(const std::string &name, int backgroundBlock)
{
	Palette *palette = gamePalette(name);
	if (palette == nullptr || palette->getColorCount() < 256)
		throw Exception("Palette " + name + " is not loaded");
	std::copy(palette->getColors(), palette->getColors() + 256, _palette);
	if (backgroundBlock != -1)
	{
		Palette *backgrounds = gamePalette("BACKPALS.DAT");
		// Blocks repeat every sixteen; a negative one is folded in too, so no colour outside is read.
		int block = ((backgroundBlock % 16) + 16) % 16;
		if (backgrounds == nullptr || backgrounds->getColorCount() < 16 * (block + 1))
			throw Exception("Palette BACKPALS.DAT has no background block " + std::to_string(block));
		std::copy(backgrounds->getColors(16 * block), backgrounds->getColors(16 * block) + 16, _palette + 224);
	}
	passPaletteToGame();
}

}
