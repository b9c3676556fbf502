/*
 * Presents a finished month from its MonthlySettlement: rating, funding change and a verdict with
 * the countries whose mood stands out. The constructor writes all texts at once and keeps the
 * failure text and the big button hidden. While the game goes on, onOk closes the report and
 * stacks the training and save screens that apply. When the game is over, the first press swaps
 * the report for the failure text and the next one opens the defeat screen; the visibility of
 * _txtFailure tells the two presses apart.
 */
#include "MonthlyReportState.h"
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "DefeatState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/SaveGameState.h"
#include "PsiTrainingState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 TEXT_COLOR = 239, VALUE_COLOR = 138;
const char *const MONTHS[] = {"STR_JAN", "STR_FEB", "STR_MAR", "STR_APR", "STR_MAY", "STR_JUN", "STR_JUL", "STR_AUG",
	"STR_SEP", "STR_OCT", "STR_NOV", "STR_DEC"};

}

MonthlyReportState::MonthlyReportState(bool openPsiTraining, Globe *globe, const MonthlySettlement &month)
	: State(true), _psi(openPsiTraining), _globe(globe), _month(month)
{
	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(50, 12, 135, 180);
	_btnBigOk = new TextButton(120, 18, 100, 174);
	_txtTitle = new Text(300, 17, 16, 8);
	_txtMonth = new Text(110, 9, 16, 24);
	_txtRating = new Text(180, 9, 125, 24);
	_txtChange = new Text(300, 9, 16, 32);
	_txtDesc = new Text(280, 140, 16, 40);
	_txtFailure = new Text(290, 160, 15, 10);

	setPalette("PAL_GEOSCAPE", 3);
	add(_window);
	add(_btnOk);
	add(_btnBigOk);
	add(_txtTitle);
	add(_txtMonth);
	add(_txtRating);
	add(_txtChange);
	add(_txtDesc);
	add(_txtFailure);
	centerAllSurfaces();

	const Language &lang = *game->getLanguage();
	const Campaign &campaign = *game->getCampaign();
	_window->setColor(TEXT_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	// Both buttons get the same handler and keys, as the big one takes the place of the small one
	// on the failure view.
	for (TextButton *button : {_btnOk, _btnBigOk})
	{
		button->setColor(VALUE_COLOR);
		button->setText(lang.lookup("STR_OK"));
		button->setClickHandler(InputHandler(&MonthlyReportState::onOk), SDL_BUTTON_LEFT);
		button->setKeyPressHandler(InputHandler(&MonthlyReportState::onOk), Options::keyOk);
		button->setKeyPressHandler(InputHandler(&MonthlyReportState::onOk), Options::keyCancel);
	}
	_btnBigOk->setVisible(false);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setText(lang.lookup("STR_KERU_PROJECT_MONTHLY_REPORT"));

	// The month that ended, not the one begun.
	int monthIndex = campaign.getTime()->getMonth() - 2, year = campaign.getTime()->getYear();
	// Months count from 1 and the table from 0, so the month before is getMonth() - 2: June, 6,
	// gives 4, STR_MAY. January gives -1, which becomes December of the year before.
	if (monthIndex < 0)
	{
		monthIndex = 11;
		--year;
	}
	for (Text *text : {_txtMonth, _txtRating, _txtChange})
	{
		text->setColor(TEXT_COLOR);
		text->setSecondaryColor(VALUE_COLOR);
	}
	_txtMonth->setText(lang.lookup("STR_MONTH").withArg(lang.lookup(MONTHS[monthIndex % 12])).withArg(year));

	const int dissatisfied = MonthlySettlement::dissatisfiedAt(campaign.getDifficulty());
	_txtRating->setText(lang.lookup("STR_MONTHLY_RATING").withArg(_month.rating).withArg(lang.lookup(ratingWord(_month.rating, dissatisfied))));

	// Only a gain gets a plus in front; zero and losses stay as formatFunding writes them.
	const std::wstring change = (_month.fundingChange > 0 ? L"+" : L"") + Text::formatFunding(_month.fundingChange);
	_txtChange->setText(lang.lookup("STR_FUNDING_CHANGE").withArg(change));

	std::wstring description;
	if (_month.gameOver)
		description = lang.lookup("STR_YOU_HAVE_NOT_SUCCEEDED").text();
	else
	{
		// Later tests override earlier ones, so the highest bound has to come last. A rating equal
		// to the threshold still counts as dissatisfied, and exactly 500 is not yet very pleased.
		const char *verdict = "STR_COUNCIL_IS_DISSATISFIED";
		if (_month.rating > dissatisfied)
			verdict = "STR_COUNCIL_IS_GENERALLY_SATISFIED";
		if (_month.rating > 500)
			verdict = "STR_COUNCIL_IS_VERY_PLEASED";
		description = lang.lookup(verdict).text();
		if (_month.debtWarning)
			description += L"\n\n" + lang.lookup("STR_COUNCIL_REDUCE_DEBTS").text();
		// An empty list adds nothing and a filled one brings its own blank line in front, so the
		// three parts are joined without further tests.
		description += countryList(lang, _month.happy, "STR_COUNTRIES_ARE_PARTICULARLY_HAPPY", "STR_COUNTRY_IS_PARTICULARLY_PLEASED");
		description += countryList(lang, _month.unhappy, "STR_COUNTRIES_ARE_UNHAPPY_WITH_YOUR_ABILITY", "STR_COUNTRY_IS_UNHAPPY_WITH_YOUR_ABILITY");
		description += countryList(lang, _month.pact, "STR_COUNTRIES_HAVE_SIGNED_A_SECRET_PACT", "STR_COUNTRY_HAS_SIGNED_A_SECRET_PACT");
	}
	_txtDesc->setColor(VALUE_COLOR);
	_txtDesc->setWordWrap(true);
	_txtDesc->setText(description);

	_txtFailure->setColor(VALUE_COLOR);
	_txtFailure->setBig();
	_txtFailure->setAlign(1);
	_txtFailure->setVerticalAlign(1);
	_txtFailure->setWordWrap(true);
	_txtFailure->setText(lang.lookup("STR_YOU_HAVE_FAILED"));
	_txtFailure->setVisible(false);
}

MonthlyReportState::~MonthlyReportState() = default;

const char *MonthlyReportState::ratingWord(int rating, int dissatisfiedAt)
{
	// The last test that holds wins, so the bounds must rise from top to bottom. With
	// dissatisfiedAt at -400, a rating of -700 stays terrible, -500 is poor, 0 is OK, 1 is good
	// and 501 is excellent.
	const char *word = "STR_RATING_TERRIBLE";
	if (rating > dissatisfiedAt - 300)
		word = "STR_RATING_POOR";
	if (rating > dissatisfiedAt)
		word = "STR_RATING_OK";
	if (rating > 0)
		word = "STR_RATING_GOOD";
	if (rating > 500)
		word = "STR_RATING_EXCELLENT";
	return word;
}

std::wstring MonthlyReportState::countryList(const Language &language, const std::vector<std::string> &countries,
	const std::string &plural, const std::string &singular)
{
	if (countries.empty())
		return std::wstring();
	// A single country has a sentence of its own, which takes the name directly.
	if (countries.size() == 1)
		return L"\n\n" + language.lookup(singular).withArg(language.lookup(countries.front())).text();
	std::wstring names = language.lookup(countries.front()).text();
	// Joins all but the last name with the comma phrase; the last one follows with the "and"
	// phrase. For A, B, C, D the loop adds B and C, then D is joined below. With two names the
	// loop doesn't run.
	for (size_t i = 1; i + 1 < countries.size(); ++i)
		names = language.lookup("STR_COUNTRIES_COMMA").withArg(names).withArg(language.lookup(countries[i])).text();
	names = language.lookup("STR_COUNTRIES_AND").withArg(names).withArg(language.lookup(countries.back())).text();
	return L"\n\n" + language.lookup(plural).withArg(names).text();
}

void MonthlyReportState::onOk(InputEvent *)
{
	// An ironman campaign is saved here whatever the autosave option says; other campaigns are
	// saved only with the option on.
	if (!_month.gameOver)
	{
		game->popState();
		if (_psi)
			game->pushState(new PsiTrainingState());
		// The save goes on top, so it is written before the training screen shows.
		if (game->getCampaign()->isIronman())
			game->pushState(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Ironman, getPalette()));
		else if (Options::autosave)
			game->pushState(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::AutoWorldMap, getPalette()));
		return;
	}
	// True from the second press on, since the first one makes this text visible at the end of the
	// function.
	if (_txtFailure->getVisible())
	{
		game->popState();
		game->pushState(new DefeatState());
		return;
	}
	// First press after a lost game: the window stays, in another colour, while the report's texts
	// and small button give way to the failure text and the big button.
	_window->setColor(VALUE_COLOR);
	for (Surface *surface : {static_cast<Surface *>(_txtTitle), static_cast<Surface *>(_txtMonth),
			 static_cast<Surface *>(_txtRating), static_cast<Surface *>(_txtChange), static_cast<Surface *>(_txtDesc),
			 static_cast<Surface *>(_btnOk)})
		surface->setVisible(false);
	_btnBigOk->setVisible(true);
	_txtFailure->setVisible(true);
	game->getResourcePack()->playMusic("GMLOSE");
}

}
