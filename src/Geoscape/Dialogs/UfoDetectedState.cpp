/*
 * Shows what the radars know of a UFO, in one of two layouts chosen by the hyper-wave flag. The
 * constructor first gives the UFO the numbers it lacks, then places the widgets, then fills them.
 * Both layouts create the same widgets, and the hyper-wave ones are hidden when they do not apply,
 * so the filling code and the getters need no null checks. The two buttons that act on the UFO
 * hand it to the base class.
 */
#include "UfoDetectedState.h"
#include <algorithm>
#include "Campaign/AlienMission.h"
#include "Campaign/Campaign.h"
#include "Campaign/Ufo.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleUfo.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 133, VALUE_COLOR = 138;

// Columns of 87 and 120 pixels fill the 207 pixels of the list's width.
void styleList(TextList &list)
{
	list.setColor(COLOR);
	list.setColumns(2, 87, 120);
	list.setDot(true);
}

// The row is added first, so the last row, getRows() - 1, is the one whose value gets the second
// colour.
void addDetail(TextList &list, const Language &language, const char *label, const std::wstring &value)
{
	list.addRow(2, language.lookup(label).text(), value);
	list.setCellColor(list.getRows() - 1, 1, VALUE_COLOR);
}

// An empty key gives an empty value instead of being looked up.
std::wstring translated(const Language &language, const std::string &key)
{
	return key.empty() ? std::wstring() : language.lookup(key).text();
}

}

UfoDetectedState::UfoDetectedState(Ufo *ufo, GeoscapeState *map, bool detected, bool hyperwave)
	: GeoscapeNoticeState(map, hyperwave ? 2 : 7), _ufo(ufo), _hyperwave(hyperwave)
{
	Campaign &campaign = *game->getCampaign();
	// Zero means not numbered yet. A UFO reported again keeps its number, and the campaign's
	// counter moves on only when one is handed out. This comes before the name is read for the
	// title.
	if (_ufo->getId() == 0)
		_ufo->setId(campaign.takeNextId("STR_UFO"));
	// The landing number comes from a counter of its own and is given only on the ground, so a UFO
	// that does not land uses none up.
	if (_ufo->getAltitude() == "STR_GROUND" && _ufo->getLandId() == 0)
		_ufo->setLandId(campaign.takeNextId("STR_LANDING_SITE"));

	// Four rows a list: a font with rows taller than 8 pixels makes the lists taller, and the
	// first list moves up by what the one below or the buttons leave no room for.
	int rows = 32;
	// Without a resource pack or the font the lists keep 32 pixels. A font of height 9 with
	// spacing 1 gives 4 * 10 = 40.
	if (ResourcePack *pack = game->getResourcePack())
		if (Font *font = pack->getFont("FONT_SMALL"))
			rows = std::max(rows, 4 * (font->getHeight() + font->getSpacing()));

	if (_hyperwave)
	{
		addWindow(224, 180, 16, 10, POPUP_BOTH, COLOR, "BACK15.SCR");
		_btnIntercept = addButton(200, 12, 28, 136, COLOR, "STR_INTERCEPT");
		_btnCentre = addButton(200, 12, 28, 152, COLOR, "STR_CENTER_ON_UFO_TIME_5_SECONDS");
		_btnCancel = addButton(200, 12, 28, 168, COLOR, "STR_CANCEL_UC");
		_txtUfo = addText(207, 17, 28, 20, COLOR);
		_txtDetected = addText(100, 9, 28, 36, COLOR);
		_txtHyperwave = addText(214, 17, 21, 44, COLOR);
		// Ends no lower than 96, where the second list begins: 32 pixels of rows leave it at 60,
		// while 40 move it up to 56.
		_lstInfo = new TextList(207, rows, 28, std::min(60, 96 - rows));
		_lstInfo2 = new TextList(207, rows, 28, 96);
	}
	else
	{
		addWindow(224, 128, 16, 44, POPUP_BOTH, COLOR, "BACK15.SCR");
		_btnIntercept = addButton(200, 12, 28, 118, COLOR, "STR_INTERCEPT");
		_btnCentre = addButton(200, 12, 28, 134, COLOR, "STR_CENTER_ON_UFO_TIME_5_SECONDS");
		_btnCancel = addButton(200, 12, 28, 150, COLOR, "STR_CANCEL_UC");
		_txtUfo = addText(207, 17, 28, 53, COLOR);
		_txtDetected = addText(100, 9, 28, 69, COLOR);
		// Hidden below in this layout, as is the second list, so their places may overlap the
		// other widgets.
		_txtHyperwave = addText(214, 17, 21, 44, COLOR);
		// Here the limit is the first button at 118: rows of 40 pixels put the list at 78 instead
		// of 80.
		_lstInfo = new TextList(207, rows, 28, std::min(80, 118 - rows));
		_lstInfo2 = new TextList(207, rows, 28, 96);
	}
	add(_lstInfo);
	add(_lstInfo2);
	centerAllSurfaces();

	_btnIntercept->setClickHandler(InputHandler(&UfoDetectedState::onIntercept), SDL_BUTTON_LEFT);
	_btnCentre->setClickHandler(InputHandler(&UfoDetectedState::onCentre), SDL_BUTTON_LEFT);
	_btnCancel->setClickHandler(InputHandler(&UfoDetectedState::onClose), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&UfoDetectedState::onClose), Options::keyCancel);

	const Language &language = *game->getLanguage();
	_txtUfo->setBig();
	_txtUfo->setText(_ufo->getName(&language));

	// Left blank when the UFO was already known.
	if (detected)
		_txtDetected->setText(language.lookup("STR_DETECTED"));

	_txtHyperwave->setAlign(1);
	_txtHyperwave->setWordWrap(true);
	_txtHyperwave->setText(language.lookup("STR_HYPER_WAVE_TRANSMISSIONS_ARE_DECODED"));
	_txtHyperwave->setVisible(_hyperwave);

	styleList(*_lstInfo);
	addDetail(*_lstInfo, language, "STR_SIZE_UC", translated(language, _ufo->getRules()->getSize()));
	addDetail(*_lstInfo, language, "STR_ALTITUDE",
		_ufo->getAltitude() == "STR_GROUND" ? language.lookup("STR_GROUNDED").text()
											 : translated(language, _ufo->getAltitude()));
	// A heading is given only in flight; in other states the direction is not shown.
	addDetail(*_lstInfo, language, "STR_HEADING",
		_ufo->getStatus() != Ufo::FLYING ? language.lookup("STR_NONE_UC").text()
										 : translated(language, _ufo->getDirection()));
	addDetail(*_lstInfo, language, "STR_SPEED", Text::formatNumber(_ufo->getSpeed()));

	styleList(*_lstInfo2);
	const AlienMission *mission = _ufo->getMission();
	addDetail(*_lstInfo2, language, "STR_CRAFT_TYPE", translated(language, _ufo->getRules()->getType()));
	// A UFO may have no mission; its race, mission and zone then stay blank, but the rows are
	// still added.
	addDetail(*_lstInfo2, language, "STR_RACE", mission != nullptr ? translated(language, mission->getRace()) : L"");
	addDetail(*_lstInfo2, language, "STR_MISSION",
		mission != nullptr ? translated(language, mission->getRules()->getType()) : L"");
	addDetail(*_lstInfo2, language, "STR_ZONE", mission != nullptr ? translated(language, mission->getRegion()) : L"");
	_lstInfo2->setVisible(_hyperwave);
}

UfoDetectedState::~UfoDetectedState() = default;

void UfoDetectedState::onIntercept(InputEvent *)
{
	interceptOn(*_ufo);
}

void UfoDetectedState::onCentre(InputEvent *)
{
	centreOn(*_ufo);
}

}
