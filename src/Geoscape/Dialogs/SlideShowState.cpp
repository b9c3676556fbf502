#include "SlideShowState.h"
#include <algorithm>
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "Engine/Timer.h"
#include "FrontEnd/MainMenuState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

const Uint8 TEXT_COLOR = 249;
const int SCREEN_WIDTH = 320, SCREEN_HEIGHT = 200;

}

const SlideShowState::Show &SlideShowState::defeat()
{
	static const Show show{
		{{"PICT4.LBM", "STR_GAME_OVER_1", 190, 104, 0, 0}, {"PICT5.LBM", "STR_GAME_OVER_2", 200, 34, 32, 0}}, "GMLOSE"};
	return show;
}

const SlideShowState::Show &SlideShowState::victory()
{
	static const Show show{{{"PICT1.LBM", "STR_VICTORY_1", 195, 56, 5, 0}, {"PICT2.LBM", "STR_VICTORY_2", 232, 64, 88, 136},
							   {"PICT3.LBM", "STR_VICTORY_3", 254, 48, 66, 152}, {"PICT6.LBM", "STR_VICTORY_4", 300, 200, 5, 0},
							   {"PICT7.LBM", "STR_VICTORY_5", 310, 42, 5, 158}},
		"GMWIN"};
	return show;
}

SlideShowState::SlideShowState(const Show &show) : State(true)
{
	Options::baseXResolution = SCREEN_WIDTH;
	Options::baseYResolution = SCREEN_HEIGHT;
	if (game->getScreen() != nullptr)
		game->getScreen()->resetDisplay(false);

	_timer = new Timer(SLIDE_TIME);
	_timer->onTimer(StateHandler(&SlideShowState::onTimer));

	ResourcePack *pack = game->getResourcePack();
	const Language *language = game->getLanguage();
	for (size_t i = 0; i < show.slides.size(); ++i)
	{
		const Slide &slide = show.slides[i];
		Surface *picture = pack != nullptr ? pack->getSurface(slide.picture) : nullptr;
		std::vector<SDL_Color> colors(256, SDL_Color{0, 0, 0, 0});
		if (picture != nullptr && picture->getSurface()->format->palette != nullptr)
		{
			const SDL_Palette *palette = picture->getSurface()->format->palette;
			std::copy(palette->colors, palette->colors + std::min(palette->ncolors, 256), colors.begin());
		}
		else
		{
			// Black, with the text still readable.
			Log(LOG_WARNING) << "The slide " << slide.picture << " is missing: it is shown black";
			colors[TEXT_COLOR] = SDL_Color{255, 255, 255, 0};
			picture = nullptr;
		}
		_colors.push_back(colors);

		auto *surface = new InteractiveSurface(SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0);
		auto *text = new Text(slide.width, slide.height, slide.x, slide.y);
		setPaletteColors(colors.data(), 0, 256);
		if (pack != nullptr)
			pack->setPalette(colors.data());
		add(surface);
		add(text);
		if (picture != nullptr)
			picture->blit(surface);
		surface->setVisible(false);
		surface->setClickHandler(InputHandler(&SlideShowState::onSlideClick), SDL_BUTTON_LEFT);
		text->setText(language->lookup(slide.text));
		text->setColor(TEXT_COLOR);
		text->setWordWrap(true);
		text->setVisible(false);
		_slides.push_back(surface);
		_texts.push_back(text);
	}
	if (pack != nullptr)
		pack->playMusic(show.music);
	centerAllSurfaces();

	_timer->start();
	nextSlide();

	// The save of a lost or won ironman campaign must not outlive the show, even if the
	// program is closed before the end. The campaign's own file name is used, never one made
	// again from its name, which may be another campaign's.
	// Quitting during the show must not write it back either: the campaign is over.
	Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && campaign->isIronman())
	{
		if (!campaign->getFileName().empty())
			PlatformFiles::deleteFile(Options::getUserFolder() + campaign->getFileName());
		campaign->setIronman(false);
	}
}

SlideShowState::~SlideShowState()
{
	delete _timer;
}

void SlideShowState::tick()
{
	_timer->tick(this, nullptr);
}

void SlideShowState::onSlideClick(InputEvent *)
{
	nextSlide();
}

void SlideShowState::onTimer()
{
	advance();
}

void SlideShowState::nextSlide()
{
	// Restarting from within the timer's own call would leave it a whole period late.
	_timer->start();
	advance();
}

void SlideShowState::advance()
{
	if (_slideIndex >= static_cast<int>(_slides.size()))
		return;
	if (_slideIndex >= 0)
	{
		_slides[_slideIndex]->setVisible(false);
		_texts[_slideIndex]->setVisible(false);
	}
	++_slideIndex;
	if (_slideIndex < static_cast<int>(_slides.size()))
	{
		setPaletteColors(_colors[_slideIndex].data(), 0, 256, true);
		_slides[_slideIndex]->setVisible(true);
		_texts[_slideIndex]->setVisible(true);
		init();
		return;
	}
	_timer->stop();
	// Replaces every screen, this one too; the campaign goes only after them (the world map's
	// interception windows still read its crafts as they are deleted).
	MainMenuState::returnToMenu();
}

}
