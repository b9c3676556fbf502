/*
 * Builds a UFO's page in one constructor: surfaces are created, added once palette and layout are
 * set, and then filled with picture, texts and figures. The article's id is also the key of the
 * UFO in the ruleset, and a page without such a UFO still shows its title and body. The picture is
 * the rule's own sprite if it names one, else a strip cut from a shared sheet.
 */
#include "ArticleStateUfo.h"
#include <algorithm>
#include <cstdint>
#include <string>
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

/// The UFO pictures of the interception window: one strip each, from this row down.
const int STRIPS_TOP = 140, STRIP_WIDTH = 160, STRIP_HEIGHT = 52;

}

ArticleStateUfo::ArticleStateUfo(ArticleDefinitionUfo *article) : ArticleState(article->getId())
{
	const RuleUfo *ufo = game->getRuleset()->getUfo(article->getId());

	_txtTitle = new Text(155, 32, 5, 24);
	_image = new Surface(STRIP_WIDTH, STRIP_HEIGHT, 160, 6);
	_txtInfo = new Text(300, 50, 10, 140);
	_lstInfo = new TextList(310, 64, 10, 68);

	setPalette("PAL_GEOSCAPE");
	initLayout();
	add(_txtTitle);
	add(_image);
	add(_txtInfo);
	add(_lstInfo);

	drawPicture("BACK11.SCR");

	// Fills the whole picture first, so a plain box remains when no strip can be drawn.
	SDL_FillRect(_image->getSurface(), nullptr, 15);
	if (ufo != nullptr && !ufo->getModSprite().empty())
	{
		drawPicture(ufo->getModSprite(), _image);
	}
	else if (ufo != nullptr)
	{
		Surface *strips = game->getResourcePack()->getSurface("INTERWIN.DAT");
		// In 64 bits, since the sprite number may be any int: sprite 2 gives 140 + 52 * 2 = 244,
		// and a huge one reaches the check below without overflowing.
		const long long top = STRIPS_TOP + static_cast<long long>(STRIP_HEIGHT) * ufo->getSprite();
		if (strips == nullptr)
		{
			warn("picture INTERWIN.DAT not found");
		}
		else if (ufo->getSprite() < 0 || top + STRIP_HEIGHT > std::min(strips->getHeight(), INT16_MAX))
		{
			warn("no UFO picture " + std::to_string(ufo->getSprite()) + " in INTERWIN.DAT");
		}
		else
		{
			// The check above keeps top within 16 bits, so the cast to Sint16 loses nothing.
			SDL_Rect strip = {0, static_cast<Sint16>(top), STRIP_WIDTH, STRIP_HEIGHT};
			SDL_Rect corner = {0, 0, 0, 0};
			SDL_BlitSurface(strips->getSurface(), &strip, _image->getSurface(), &corner);
		}
	}

	setButtonColor(133);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(133);
	_txtTitle->setBig();
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(133);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	_lstInfo->setColor(133);
	_lstInfo->setBig();
	_lstInfo->setColumns(2, 200, 110);
	_lstInfo->setDot(true);
	if (ufo == nullptr)
	{
		warn("no UFO of that name");
	}
	else
	{
		_lstInfo->addRow(2, language->lookup("STR_DAMAGE_CAPACITY").text(), Text::formatNumber(ufo->getDamageMax()));
		_lstInfo->addRow(2, language->lookup("STR_WEAPON_POWER").text(), Text::formatNumber(ufo->getPower()));
		_lstInfo->addRow(2, language->lookup("STR_WEAPON_RANGE").text(),
			language->lookup("STR_KILOMETERS").withArg(ufo->getRange()).text());
		_lstInfo->addRow(2, language->lookup("STR_MAXIMUM_SPEED").text(),
			language->lookup("STR_KNOTS").withArg(Text::formatNumber(ufo->getSpeedMax())).text());
	}

	centerAllSurfaces();
}

}
