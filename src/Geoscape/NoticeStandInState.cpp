/*
 * Shows a plain pop-up with one text and an OK button in place of a notice's own screen. forNotice
 * picks the text by the kind of notice and gives it to the constructor with an optional callback.
 * The button and two keys all lead to onOkClick, which pops the state and then runs the callback
 * at most once.
 */
#include "NoticeStandInState.h"
#include <memory>
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

// Joins several lambdas into one visitor, among whose overloads std::visit chooses by the record's
// type.
template <class... Ts>
struct Overloaded : Ts...
{
	using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

struct StandIn
{
	std::wstring text;
	std::function<void()> onOk;
};

std::wstring nameOf(const Target *target, const Language &language)
{
	return target != nullptr ? target->getName(&language) : std::wstring();
}

}

NoticeStandInState::NoticeStandInState(const std::wstring &text, std::function<void()> onOk)
	: State(false), _onOk(std::move(onOk))
{
	_window = new Window(this, 256, 112, 32, 44, POPUP_BOTH);
	_txtMessage = new Text(232, 60, 44, 56);
	_btnOk = new TextButton(120, 16, 100, 132);

	setPalette("PAL_GEOSCAPE", 4);
	add(_window);
	add(_txtMessage);
	add(_btnOk);
	centerAllSurfaces();

	// The constructor gets by without a game and then sets neither background nor button text;
	// forNotice, however, needs both the game and its language.
	ResourcePack *pack = game != nullptr ? game->getResourcePack() : nullptr;
	_window->setColor(239);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK12.SCR") : nullptr);

	_txtMessage->setColor(239);
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(text);

	_btnOk->setColor(133);
	if (game != nullptr && game->getLanguage() != nullptr)
		_btnOk->setText(game->getLanguage()->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&NoticeStandInState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&NoticeStandInState::onOkClick), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&NoticeStandInState::onOkClick), Options::keyCancel);
}

NoticeStandInState::~NoticeStandInState() = default;

void NoticeStandInState::onOkClick(InputEvent *)
{
	// Popped before the callback runs, so that a state the callback pushes is not the one taken
	// off here.
	game->popState();
	// Once only: a second click may arrive before the pop-up is gone.
	std::function<void()> onOk = std::move(_onOk);
	_onOk = nullptr;
	if (onOk)
		onOk();
}

// Call it once for a GeoscapeCraftNotice: the visit frees the waypoint, and the notice's pointer
// to it dangles afterwards. Each arm returns a null callback, so OK merely closes the pop-up.
State *NoticeStandInState::forNotice(const Notice &notice)
{
	const Language &lang = *game->getLanguage();
	auto say = [&lang](const char *key) { return lang.lookup(key); };
	const std::string kind = noticeKind(notice);
	StandIn standIn = std::visit(Overloaded{
		[&](const GeoscapeCraftNotice &n) {
			// Without its screen nobody would hand the waypoint over or delete it.
			delete n.waypoint;
			return StandIn{say("STR_STANDIN_SCREEN").withArg(std::wstring(kind.begin(), kind.end())).text(), nullptr};
		},
		[&](const SaveGameNotice &) { return StandIn{std::wstring(), nullptr}; },
		[&](const ErrorMessageNotice &n) { return StandIn{n.message, nullptr}; },
		[&](const SellNotice &n) {
			return StandIn{say("STR_STANDIN_SELL").withArg(nameOf(n.base, lang)).text(), nullptr};
		},
		// The kinds that have screens of their own, should their maker be empty.
		[&](const auto &) {
			return StandIn{say("STR_STANDIN_SCREEN").withArg(std::wstring(kind.begin(), kind.end())).text(), nullptr};
		},
	}, notice);
	return new NoticeStandInState(standIn.text, std::move(standIn.onOk));
}

}
