/*
 * Checks the monthly report and the psi training screens inside the test process, by pushing
 * states and reading their widgets. A report is built from a settlement filled in by hand, with
 * the calendar already in the following month, so rating, funding, countries and defeat can be set
 * independently. Closing it leads to the defeat, or to a save and the training list, or straight
 * back to the map. The training tests add bases with psi chambers and soldiers to the campaign,
 * then click through the list of labs and the soldiers' rows. Campaign and options are shared by
 * the cases of a test, so the loops pop their screens and set what they depend on each time round.
 */
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Campaign/Soldier.h"
#include "DialogFixture.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/SaveGameState.h"
#include "Geoscape/Dialogs/AllocatePsiTrainingState.h"
#include "Geoscape/Dialogs/DefeatState.h"
#include "Geoscape/Dialogs/MonthlyReportState.h"
#include "Geoscape/Dialogs/PsiTrainingState.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct MonthlyReportTest : DialogTest
{
	const Language &lang() const { return *game->getLanguage(); }
	std::wstring say(const std::string &key) const { return lang().lookup(key).text(); }
	/// The report of a settled month, the calendar just past the month end.
	MonthlyReportState *report(const MonthlySettlement &month, int calendarMonth = 3, bool psi = false)
	{
		// Midnight on the first of the given month: the report has to work out for itself that the
		// month before is the one it is about.
		campaign().setTime(GameClock(0, 0, 0, 1, 1, calendarMonth, 2027));
		return push(new MonthlyReportState(psi, globe(), month));
	}
	void SetUp() override
	{
		DialogTest::SetUp();
		newCampaign();
		// The limit for a dissatisfied council depends on the difficulty, so it is fixed for the
		// ratings used below.
		campaign().setDifficulty(0);
	}
};

TEST_F(MonthlyReportTest, TheRatingWordAndTheVerdictFollowTheRating)
{
	// At difficulty 0 the council is dissatisfied at -900 or below.
	const struct
	{
		// The pairs -1200/-1199, -900/-899 and 500/501 sit on both sides of a limit. Word and
		// verdict change at different places: -1200 and -1199 differ only in the word, while 0 and
		// 500 differ in the word but share a verdict.
		int rating;
		const char *word, *verdict;
	} cases[] = {
		{-1200, "STR_RATING_TERRIBLE", "STR_COUNCIL_IS_DISSATISFIED"},
		{-1199, "STR_RATING_POOR", "STR_COUNCIL_IS_DISSATISFIED"},
		{-900, "STR_RATING_POOR", "STR_COUNCIL_IS_DISSATISFIED"},
		{-899, "STR_RATING_OK", "STR_COUNCIL_IS_GENERALLY_SATISFIED"},
		{0, "STR_RATING_OK", "STR_COUNCIL_IS_GENERALLY_SATISFIED"},
		{500, "STR_RATING_GOOD", "STR_COUNCIL_IS_GENERALLY_SATISFIED"},
		{501, "STR_RATING_EXCELLENT", "STR_COUNCIL_IS_VERY_PLEASED"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.rating);
		MonthlySettlement month;
		month.rating = c.rating;
		auto *screen = report(month);
		EXPECT_EQ(screen->getRatingText()->getText(),
			lang().lookup("STR_MONTHLY_RATING").withArg(c.rating).withArg(lang().lookup(c.word)).text());
		EXPECT_EQ(screen->getDescription()->getText(), say(c.verdict));
		// Takes the report away so that the next case starts from the map again.
		game->popState();
	}
}

TEST_F(MonthlyReportTest, TheMonthShownIsTheOneThatEnded)
{
	MonthlySettlement month;
	month.fundingChange = 25000;
	// A calendar in January 2027 must give December 2026, so the year steps back together with the
	// month.
	auto *january = report(month, 1);
	EXPECT_EQ(january->getMonthText()->getText(), lang().lookup("STR_MONTH").withArg(lang().lookup("STR_DEC")).withArg(2026).text());
	// A gain gets a plus sign in front of the formatted sum; the loss further down relies on the
	// minus sign that the formatting gives.
	EXPECT_EQ(january->getChangeText()->getText(), lang().lookup("STR_FUNDING_CHANGE").withArg(L"+" + Text::formatFunding(25000)).text());
	game->popState();
	month.fundingChange = -5000;
	auto *june = report(month, 6);
	EXPECT_EQ(june->getMonthText()->getText(), lang().lookup("STR_MONTH").withArg(lang().lookup("STR_MAY")).withArg(2027).text());
	EXPECT_EQ(june->getChangeText()->getText(), lang().lookup("STR_FUNDING_CHANGE").withArg(Text::formatFunding(-5000)).text());
}

TEST_F(MonthlyReportTest, CountrySentencesNameOneTwoOrThreeCountries)
{
	const std::string plural = "STR_COUNTRIES_ARE_PARTICULARLY_HAPPY", singular = "STR_COUNTRY_IS_PARTICULARLY_PLEASED";
	const std::wstring a = say("STR_USA"), b = say("STR_RUSSIA"), c = say("STR_UK");
	// No countries give an empty string, without even the blank line, so the result can be
	// appended to the description unconditionally.
	EXPECT_EQ(MonthlyReportState::countryList(lang(), {}, plural, singular), L"");
	EXPECT_EQ(MonthlyReportState::countryList(lang(), {"STR_USA"}, plural, singular),
		L"\n\n" + lang().lookup(singular).withArg(a).text());
	// Two names are joined first, and the joined text then fills the single place in the plural
	// sentence.
	EXPECT_EQ(MonthlyReportState::countryList(lang(), {"STR_USA", "STR_RUSSIA"}, plural, singular),
		L"\n\n" + lang().lookup(plural).withArg(lang().lookup("STR_COUNTRIES_AND").withArg(a).withArg(b)).text());
	// Three names nest: the comma form joins the first two, and its result becomes the first
	// argument of the "and" form, with the third name as the second.
	const std::wstring three = lang().lookup("STR_COUNTRIES_AND")
								   .withArg(lang().lookup("STR_COUNTRIES_COMMA").withArg(a).withArg(b))
								   .withArg(c)
								   .text();
	EXPECT_EQ(MonthlyReportState::countryList(lang(), {"STR_USA", "STR_RUSSIA", "STR_UK"}, plural, singular),
		L"\n\n" + lang().lookup(plural).withArg(three).text());

	// A pact is named in its own sentence only; the debt warning comes before the countries.
	MonthlySettlement month;
	month.happy = {"STR_USA"};
	month.pact = {"STR_UK"};
	month.debtWarning = true;
	auto *screen = report(month);
	// The rating is left at its default, which gives the middle verdict. The country sentences are
	// built with the same function as the report, since their wording has been checked above; what
	// counts here is the order of the parts.
	EXPECT_EQ(screen->getDescription()->getText(), say("STR_COUNCIL_IS_GENERALLY_SATISFIED") + L"\n\n" +
			say("STR_COUNCIL_REDUCE_DEBTS") + MonthlyReportState::countryList(lang(), {"STR_USA"}, plural, singular) +
			MonthlyReportState::countryList(lang(), {"STR_UK"}, "STR_COUNTRIES_HAVE_SIGNED_A_SECRET_PACT",
				"STR_COUNTRY_HAS_SIGNED_A_SECRET_PACT"));
}

TEST_F(MonthlyReportTest, ALostCampaignShowsTheFailureThenTheDefeat)
{
	MonthlySettlement month;
	month.rating = -2000;
	month.gameOver = true;
	auto *screen = report(month);
	// A lost campaign replaces the verdict: a rating of -2000 would otherwise give the
	// dissatisfied sentence.
	EXPECT_EQ(screen->getDescription()->getText(), say("STR_YOU_HAVE_NOT_SUCCEEDED"));
	EXPECT_FALSE(screen->getFailure()->getVisible());
	key(*screen, Options::keyOk);
	// The first OK only shows the failure, with its own button.
	ASSERT_EQ(top(), screen);
	// The same screen stays on top and swaps its widgets: the failure text and the big button
	// appear, the description and the ordinary button go.
	EXPECT_TRUE(screen->getFailure()->getVisible());
	EXPECT_TRUE(screen->getBigOkButton()->getVisible());
	EXPECT_FALSE(screen->getOkButton()->getVisible());
	EXPECT_FALSE(screen->getDescription()->getVisible());
	// Only this second confirmation, on the big button, opens the defeat.
	click(*screen, screen->getBigOkButton()->getX() + 5, screen->getBigOkButton()->getY() + 5);
	EXPECT_NE(topAs<DefeatState>(), nullptr);
}

TEST_F(MonthlyReportTest, OkClosesOrOpensTheTrainingAndTheSaves)
{
	const struct
	{
		bool ironman, autosave, psi;
		bool save;
		// Compared only when a save is expected; in the other cases the value merely fills the
		// field.
		SaveKind kind;
	} cases[] = {
		{false, false, false, false, SaveKind::Named},
		{false, true, false, true, SaveKind::AutoWorldMap},
		{true, true, true, true, SaveKind::Ironman},
		{false, false, true, false, SaveKind::Named},
	};
	for (const auto &c : cases)
	{
		// The three flags form the label of a failing case, for example "010" for autosave alone.
		SCOPED_TRACE(std::to_string(c.ironman) + std::to_string(c.autosave) + std::to_string(c.psi));
		campaign().setIronman(c.ironman);
		Options::autosave = c.autosave;
		report(MonthlySettlement(), 3, c.psi);
		// The cancel key closes the report just as OK does, and the follow-up screens still come.
		key(*top(), Options::keyCancel);
		// The save lies above the training, so it is met and popped first. With ironman on, its
		// kind wins although autosave is on too.
		if (c.save)
		{
			auto *save = topAs<SaveGameState>();
			ASSERT_NE(save, nullptr);
			EXPECT_EQ(save->getSaveKind(), c.kind);
			game->popState();
		}
		if (c.psi)
		{
			EXPECT_NE(topAs<PsiTrainingState>(), nullptr);
			game->popState();
		}
		// Once the expected screens are popped nothing else may be left over the map.
		EXPECT_EQ(top(), map);
	}
	// The options are global, so the changed values are put back.
	campaign().setIronman(false);
	Options::autosave = false;
}

struct PsiTrainingTest : MonthlyReportTest
{
	// A build time of 0 means a finished chamber; a positive one leaves it under construction. The
	// base is added to the campaign's list, where the training screen looks for it.
	Base *addBase(const std::wstring &name, int buildTime = 0)
	{
		auto *base = new Base(game->getRuleset());
		base->setName(name);
		auto *chamber = new BaseFacility(game->getRuleset()->getBaseFacility("STR_PSI_CHAMBER"), base);
		chamber->setBuildTime(buildTime);
		base->getFacilities()->push_back(chamber);
		campaign().getBases()->push_back(base);
		return base;
	}
	// A soldier with some psi skill also gets an improvement of 4, which the list shows as "+4";
	// one without skill gets 0. The strength is 60 either way, so a hidden strength can be told
	// from a missing one.
	Soldier *addSoldier(Base *base, const std::wstring &name, int psiSkill = 0)
	{
		auto *soldier = new Soldier(game->getRuleset()->getSoldier("KERU"), game->getRuleset()->getArmor("STR_NONE_UC"), nullptr, 0);
		soldier->setName(name);
		// Works on a copy of the stats, which takes effect only when it is set back on the
		// soldier.
		UnitStats stats = soldier->getCurrentStats();
		stats.psiSkill = psiSkill;
		stats.psiStrength = 60;
		soldier->setCurrentStats(stats);
		soldier->setImprovement(psiSkill > 0 ? 4 : 0);
		base->getSoldiers()->push_back(soldier);
		return soldier;
	}
	/// A click on a row of the list, with the button given.
	void clickRow(AllocatePsiTrainingState &screen, unsigned row, Uint8 which = SDL_BUTTON_LEFT)
	{
		// The point lies 20 pixels into the list and 3 below the row's top edge, so it falls
		// inside the row and not on its border.
		TextList *list = screen.getList();
		click(screen, list->getX() + 20, list->getY() + list->getRowY(row) + 3, which);
	}
};

TEST_F(PsiTrainingTest, OnlyFinishedLabsAreListedAndAtMostEight)
{
	// The campaign's own bases go first so that the counts below are exact. The list holds plain
	// pointers, so the bases are deleted before it is cleared.
	for (Base *base : *campaign().getBases())
		delete base;
	campaign().getBases()->clear();
	addBase(L"Building", 5);
	for (int i = 0; i < 9; ++i)
		addBase(L"Base " + std::to_wstring(i));
	auto *list = push(new PsiTrainingState());
	// Of ten bases one is unfinished and nine qualify, but the list stops at eight: "Base 0" to
	// "Base 7".
	ASSERT_EQ(list->getBases().size(), 8u);
	// Entry 0 of the campaign is the base still building, so the first one listed is entry 1.
	EXPECT_EQ(list->getBases().front(), campaign().getBases()->at(1));
	// Eight buttons spaced 16 pixels apart leave 112 between the first and the last.
	EXPECT_EQ(list->getBaseButtons().back()->getY() - list->getBaseButtons().front()->getY(), 16 * 7);
	TextButton *third = list->getBaseButtons()[2];
	click(*list, third->getX() + 5, third->getY() + 5);
	auto *allocate = topAs<AllocatePsiTrainingState>();
	ASSERT_NE(allocate, nullptr);
	game->popState();
	key(*list, Options::keyCancel);
	EXPECT_EQ(top(), map);
}

TEST_F(PsiTrainingTest, ClicksTrainWithinTheCapacityAndAlwaysFreeAPlace)
{
	Base *base = addBase(L"Psi");
	for (int i = 0; i < 11; ++i)
		addSoldier(base, L"Soldier " + std::to_wstring(i), i == 0 ? 30 : 0);
	std::vector<Soldier *> &soldiers = *base->getSoldiers();
	// Ten of the eleven soldiers are put in training before the screen is made, so it opens with
	// the lab full.
	for (size_t i = 0; i < 10; ++i)
		soldiers[i]->setPsiTraining(true);
	auto *screen = push(new AllocatePsiTrainingState(base));
	TextList *list = screen->getList();
	EXPECT_EQ(screen->getFreeCapacity(), 0);
	// The colour of a row shows its state: 213 for a soldier in training, 218 for one who was not
	// when the screen opened.
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 213);
	EXPECT_EQ(list->getCell(10, 0)->getColor(), 218);
	// No psi skill: strength unknown and no skill; with skill both show.
	EXPECT_EQ(list->getCell(10, 1)->getText(), say("STR_UNKNOWN"));
	EXPECT_EQ(list->getCell(10, 2)->getText(), L"0/+0");
	EXPECT_EQ(list->getCell(0, 1)->getText(), L"   60");
	EXPECT_EQ(list->getCell(0, 2)->getText(), L"30/+4");

	// Full: the last soldier stays out; a right click changes nothing.
	clickRow(*screen, 10);
	EXPECT_FALSE(soldiers[10]->isInPsiTraining());
	clickRow(*screen, 0, SDL_BUTTON_RIGHT);
	EXPECT_TRUE(soldiers[0]->isInPsiTraining());
	// Out of training: shown in its own colour, a place free, which the last soldier takes.
	clickRow(*screen, 0);
	EXPECT_FALSE(soldiers[0]->isInPsiTraining());
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 246);
	EXPECT_EQ(list->getCell(0, 3)->getText(), say("STR_NO"));
	EXPECT_EQ(screen->getFreeCapacity(), 1);
	EXPECT_EQ(screen->getRemainingText()->getText(), lang().lookup("STR_REMAINING_PSI_LAB_CAPACITY").withArg(1).text());
	clickRow(*screen, 10);
	EXPECT_TRUE(soldiers[10]->isInPsiTraining());
	EXPECT_EQ(list->getCell(10, 3)->getText(), say("STR_YES"));
	EXPECT_EQ(screen->getFreeCapacity(), 0);
	// The lab is full again at this point, yet taking a soldier out must still work, since it
	// needs no free place.
	clickRow(*screen, 0);
	EXPECT_FALSE(soldiers[0]->isInPsiTraining());
}

}
