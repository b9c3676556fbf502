/*
 * Fills a three-column list from the campaign's bases and their soldiers while the window is being
 * built, then waits for OK, which pops the state. The soldiers' promotion flags carry the data:
 * the constructor tests each one and clears it as the row is added, so building the window uses
 * the promotions up, and a second window built straight after would list nobody.
 */
#include "PromotionsState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

PromotionsState::PromotionsState() : State(true)
{
	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(288, 16, 16, 176);
	auto *title = new Text(300, 17, 10, 8);
	// The name column is as wide as the other soldier lists make it: the longest names fit.
	auto *name = new Text(126, 9, 16, 32);
	// The headings are lined up with the list by hand: it starts at 8 with a margin of 8, so names
	// begin at 16, ranks at 16 + 126 = 142 and bases at 142 + 78 = 220. A new column width means
	// moving these too.
	auto *rank = new Text(78, 9, 142, 32);
	auto *base = new Text(80, 9, 220, 32);
	_lstSoldiers = new TextList(288, 128, 8, 40);

	setPalette("PAL_GEOSCAPE", 0);
	add(_window);
	add(_btnOk);
	add(title);
	add(name);
	add(rank);
	add(base);
	add(_lstSoldiers);
	centerAllSurfaces();

	const Language &language = *game->getLanguage();
	_window->setColor(239);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));
	_btnOk->setColor(239);
	_btnOk->setText(language.lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&PromotionsState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&PromotionsState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&PromotionsState::onOk), Options::keyCancel);
	title->setColor(133);
	title->setSecondaryColor(133);
	title->setBig();
	title->setAlign(1);
	title->setText(language.lookup("STR_PROMOTIONS"));
	const std::pair<Text *, const char *> headings[] = {{name, "STR_NAME"}, {rank, "STR_NEW_RANK"}, {base, "STR_BASE"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(239);
		heading.first->setSecondaryColor(239);
		heading.first->setText(language.lookup(heading.second));
	}
	_lstSoldiers->setColor(138);
	_lstSoldiers->setSecondaryColor(138);
	// The three widths add up to the list's own 288.
	_lstSoldiers->setColumns(3, 126, 78, 84);
	_lstSoldiers->setSelectable(true);
	_lstSoldiers->setBackground(_window);
	_lstSoldiers->setLeftMargin(8);

	for (Base *home : *game->getCampaign()->getBases())
	{
		for (Soldier *soldier : *home->getSoldiers())
		{
			if (!soldier->isRecentlyPromoted())
				continue;
			soldier->setRecentlyPromoted(false);
			_lstSoldiers->addRow(3, soldier->getDisplayName(false, 20), language.lookup(soldier->getRankWord()).text(),
				home->getName(&language));
		}
	}
}

PromotionsState::~PromotionsState() = default;

void PromotionsState::onOk(InputEvent *)
{
	game->popState();
}

}
