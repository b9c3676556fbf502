/*
 * Builds the frame shared by the article screens and gives the kinds their drawing helpers. The
 * constructor makes the background and three buttons; a kind then picks its palette, calls
 * initLayout to add and wire them, and draws pictures into the background or a surface of its own.
 * The button handlers either close the screen or let Almanor move to a neighbouring article.
 */
#include "ArticleState.h"
#include <algorithm>
#include "Almanor.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

ArticleState::ArticleState(const std::string &id) : State(true), _id(id)
{
	_bg = new Surface(320, 200, 0, 0);
	_btnOk = new TextButton(30, 14, 5, 5);
	_btnPrev = new TextButton(30, 14, 40, 5);
	_btnNext = new TextButton(30, 14, 75, 5);
}

ArticleState::~ArticleState() = default;

std::string ArticleState::getDamageTypeText(int damageType)
{
	static const char *const keys[] = {"STR_DAMAGE_ARMOR_PIERCING", "STR_DAMAGE_INCENDIARY",
		"STR_DAMAGE_HIGH_EXPLOSIVE", "STR_DAMAGE_LASER_BEAM", "STR_DAMAGE_PLASMA_BEAM", "STR_DAMAGE_STUN",
		"STR_DAMAGE_MELEE", "STR_DAMAGE_ACID", "STR_DAMAGE_SMOKE"};
	// Types count from 1 while the array counts from 0: type 1 gives keys[0], type 9 gives
	// keys[8], and 0 or 10 falls through to the unknown key.
	if (damageType >= 1 && damageType <= 9)
		return keys[damageType - 1];
	return "STR_UNKNOWN";
}

void ArticleState::initLayout()
{
	add(_bg);
	add(_btnOk);
	add(_btnPrev);
	add(_btnNext);

	_btnOk->setText(game->getLanguage()->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ArticleState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ArticleState::onOkClick), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&ArticleState::onOkClick), Options::keyCancel);
	_btnPrev->setText(L"<<");
	_btnPrev->setClickHandler(InputHandler(&ArticleState::onPrevClick), SDL_BUTTON_LEFT);
	_btnNext->setText(L">>");
	_btnNext->setClickHandler(InputHandler(&ArticleState::onNextClick), SDL_BUTTON_LEFT);
}

void ArticleState::drawPicture(const std::string &name)
{
	drawPicture(name, _bg);
}

void ArticleState::drawPicture(const std::string &name, Surface *target)
{
	Surface *picture = game->getResourcePack()->getSurface(name);
	if (picture == nullptr)
	{
		warn("picture " + name + " not found");
		return;
	}
	// The whole picture at the target's corner: a window that showed the same picture may
	// have left it cropped and moved.
	SDL_Rect corner = {0, 0, 0, 0};
	// SDL writes the clipped rectangle back into corner, so it has to be a local made afresh for
	// each call.
	SDL_BlitSurface(picture->getSurface(), nullptr, target->getSurface(), &corner);
}

void ArticleState::warn(const std::string &what) const
{
	Log(LOG_WARNING) << "Article " << _id << ": " << what;
}

void ArticleState::setButtonColor(Uint8 color)
{
	for (TextButton *button : {_btnOk, _btnPrev, _btnNext})
		button->setColor(color);
}

int ArticleState::clampToScreen(int size, int screenSize)
{
	// A negative size becomes 0 and one above the screen becomes its limit, so 400 against 320
	// gives 320.
	return std::clamp(size, 0, screenSize);
}

void ArticleState::onOkClick(InputEvent *)
{
	game->popState();
}

void ArticleState::onPrevClick(InputEvent *)
{
	Almanor::openPrevArticle(game);
}

void ArticleState::onNextClick(InputEvent *)
{
	Almanor::openNextArticle(game);
}

}
