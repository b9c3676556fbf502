/*
 * Exercises looking up, opening and stepping through encyclopaedia articles, then the section menu
 * and article lists, against a small rule set written as text. Each test loads its articles and
 * discovers research before it acts, because together these decide which articles exist for the
 * player and at what index. The calls then change the game's stack of screens and the shared
 * Almanor::currentArticleIndex, and the tests check both, since a failed open changes the index
 * but leaves the stack alone. An index counts through the available articles of all sections, not
 * through the rows of one section.
 */
#include "AlmanorFixture.h"
#include "Almanor/Almanor.h"
#include "Almanor/AlmanorSelectState.h"
#include "Almanor/AlmanorStartState.h"
#include "Almanor/ArticleDefinition.h"
#include "Almanor/ArticleState.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// With R1, R2 and R5 discovered the available order is STR_FIRST, R3_UC, STR_A, STR_ITEM,
/// STR_B, STR_C, R5: sections first, then list order. STR_ITEM is an item article of no item.
const char *const ARTICLES = "  - {id: STR_A, type_id: 8, section: STR_UFOS, listOrder: 10}\n"
							 "  - {id: STR_B, type_id: 8, section: STR_UFOS, requires: [R1], listOrder: 20}\n"
							 "  - {id: STR_C, type_id: 8, section: STR_UFOS, requires: [R2], listOrder: 30}\n"
							 "  - {id: STR_GONE, type_id: 8, section: STR_NOT_AVAILABLE}\n"
							 "  - {id: STR_ITEM, type_id: 4, section: STR_UFOS, listOrder: 15}\n"
							 "  - {id: R3_UC, type_id: 8, section: STR_BASE_FACILITIES}\n"
							 "  - {id: STR_FIRST, type_id: 8, section: STR_ALIEN_ARTIFACTS, requires: [R5]}\n"
							 "  - {id: R5, type_id: 8, section: STR_UFOS, requires: [R5]}\n";

// Reduces articles to their ids in the order given, so one comparison checks membership and order
// together. Every pointer is dereferenced, so none may be null.
std::vector<std::string> ids(const std::vector<ArticleDefinition *> &articles)
{
	std::vector<std::string> out;
	for (const ArticleDefinition *article : articles)
		out.push_back(article->getId());
	return out;
}

// Puts a blank screen under everything a test opens, so a stack height of 2 means exactly one
// article or menu above it.
struct AlmanorNavigationTest : AlmanorTest
{
	// The bottom screen, kept to check what is uncovered when things close. The fixture hands it
	// to the game and does not delete it itself.
	State *below = nullptr;

	void SetUp() override
	{
		AlmanorTest::SetUp();
		// The index outlives a single test, so it is set to "no article" on the way in and again
		// on the way out. A leftover value would change where next and previous start.
		Almanor::currentArticleIndex = -1;
		below = new BlankState();
		game->setState(below);
	}
	void TearDown() override
	{
		Almanor::currentArticleIndex = -1;
		AlmanorTest::TearDown();
	}

	// Asks the game for its campaign and rules at every call, so the result follows a later
	// discover or setCampaign(nullptr).
	std::vector<std::string> available() const
	{
		return ids(Almanor::getAvailableArticles(game->getCampaign(), game->getRuleset()));
	}
	/// The id of the article shown on top, or empty when the top screen is none.
	std::string shown() const
	{
		auto *article = topAs<ArticleState>();
		return article != nullptr ? article->getId() : std::string();
	}
};

TEST_F(AlmanorNavigationTest, AvailableArticlesFollowTheDiscoveredResearchAndSkipTheHiddenSection)
{
	loadArticles(ARTICLES);
	// Nothing discovered: the articles that need no research, never the hidden one.
	discover({});
	EXPECT_EQ(available(), (std::vector<std::string>{"R3_UC", "STR_A", "STR_ITEM"}));
	// Three topics add four articles, because R5 opens both STR_FIRST and the article R5.
	// STR_FIRST goes to the front since its section comes before the others used here, though it
	// has no listOrder.
	discover({"R1", "R2", "R5"});
	EXPECT_EQ(available(), (std::vector<std::string>{"STR_FIRST", "R3_UC", "STR_A", "STR_ITEM", "STR_B", "STR_C", "R5"}));
	// Having no campaign counts as having discovered nothing: only the articles without
	// requirements remain.
	game->setCampaign(nullptr);
	EXPECT_EQ(available(), (std::vector<std::string>{"R3_UC", "STR_A", "STR_ITEM"}));

	discover({"R1", "R2", "R5"});
	// Fetched only after discover, as the campaign was null just before.
	const Campaign *campaign = game->getCampaign();
	const Ruleset *rules = game->getRuleset();
	// The same articles as places 2 to 6 of the full list, in the same order.
	EXPECT_EQ(ids(Almanor::getSectionArticles(campaign, rules, "STR_UFOS")),
		(std::vector<std::string>{"STR_A", "STR_ITEM", "STR_B", "STR_C", "R5"}));
	for (const std::string &section : Almanor::SECTION_NAMES)
	{
		for (const std::string &id : ids(Almanor::getSectionArticles(campaign, rules, section)))
			EXPECT_NE(id, "STR_GONE") << section;
	}
	// The hidden section stays empty even when it is asked for by name.
	EXPECT_TRUE(Almanor::getSectionArticles(campaign, rules, "STR_NOT_AVAILABLE").empty());
	// The place of a name in this array is also the number of its button in the section menu, so
	// UFOs is button 8.
	EXPECT_EQ(Almanor::SECTION_NAMES[0], "STR_KERU_CRAFT_ARMAMENT");
	EXPECT_EQ(Almanor::SECTION_NAMES[8], "STR_UFOS");
}

TEST_F(AlmanorNavigationTest, FindArticleIndexTriesRequirementsThenTheIdThenTheIdInCapitals)
{
	loadArticles(ARTICLES);
	discover({"R1", "R2", "R5"});
	// The id asked for, the index expected, and what the id argument must hold after the call.
	struct Case
	{
		const char *id;
		int index;
		const char *rewritten;
	};
	const Case cases[] = {
		{"STR_A", 2, "STR_A"},
		{"STR_ITEM", 3, "STR_ITEM"},
		// A research name means the first article that requires it...
		{"R1", 4, "STR_B"},
		// ...even when an article of that very name stands later.
		{"R5", 0, "STR_FIRST"},
		{"R3", 1, "R3_UC"},
		{"STR_GONE", -1, "STR_GONE"},
		{"NOWHERE", -1, "NOWHERE"},
	};
	for (const Case &c : cases)
	{
		// findArticleIndex writes the id of the article it found back into its argument, so each
		// case needs its own string. R1 comes back as STR_B, while an id that finds nothing comes
		// back unchanged.
		std::string id = c.id;
		EXPECT_EQ(Almanor::findArticleIndex(game->getCampaign(), game->getRuleset(), id), c.index) << c.id;
		EXPECT_EQ(id, c.rewritten) << c.id;
	}
}

TEST_F(AlmanorNavigationTest, OpeningByIdShowsTheArticleMeantOrNothing)
{
	loadArticles(ARTICLES);
	discover({"R1", "R2", "R5"});
	struct Case
	{
		const char *id;
		const char *shown;
		int index;
	};
	const Case cases[] = {
		{"R1", "STR_B", 4},
		{"R5", "STR_FIRST", 0},
		{"R3", "R3_UC", 1},
		{"STR_C", "STR_C", 5},
	};
	for (const Case &c : cases)
	{
		Almanor::openArticle(game.get(), std::string(c.id));
		EXPECT_EQ(shown(), c.shown) << c.id;
		EXPECT_EQ(Almanor::currentArticleIndex, c.index) << c.id;
		// Back to the blank screen, so that the next case cannot pass on an article left over from
		// this one.
		game->popState();
	}

	// An id that means nothing opens nothing and forgets the article shown.
	Almanor::openArticle(game.get(), std::string("STR_C"));
	Almanor::openArticle(game.get(), std::string("NOWHERE"));
	EXPECT_EQ(Almanor::currentArticleIndex, -1);
	EXPECT_EQ(shown(), "STR_C");
	// The blank screen and STR_C: the failed open neither added a screen nor removed one.
	EXPECT_EQ(game->getStates().size(), 2u);
	// Research not yet discovered opens nothing either.
	Almanor::openArticle(game.get(), std::string("R4"));
	EXPECT_EQ(game->getStates().size(), 2u);
}

TEST_F(AlmanorNavigationTest, AStatisticsArticleOpensAndIsSteppedOnto)
{
	loadArticles(ARTICLES);
	discover({"R1", "R2", "R5"});
	Almanor::openArticle(game.get(), game->getRuleset()->getArticle("STR_ITEM"));
	EXPECT_EQ(shown(), "STR_ITEM");
	EXPECT_EQ(Almanor::currentArticleIndex, 3);
	// Opening puts the article on top of the one already shown instead of replacing it, which is
	// why two pops follow.
	Almanor::openArticle(game.get(), std::string("STR_A"));
	ASSERT_EQ(Almanor::currentArticleIndex, 2);
	game->popState();
	game->popState();

	// Steps from index 2 to 3 and 4, then back to 2. STR_ITEM must be a stop on the way even
	// though no item belongs to it.
	Almanor::openArticle(game.get(), std::string("STR_A"));
	Almanor::openNextArticle(game.get());
	EXPECT_EQ(shown(), "STR_ITEM");
	Almanor::openNextArticle(game.get());
	EXPECT_EQ(shown(), "STR_B");
	EXPECT_EQ(Almanor::currentArticleIndex, 4);
	Almanor::openPrevArticle(game.get());
	Almanor::openPrevArticle(game.get());
	EXPECT_EQ(shown(), "STR_A");
	EXPECT_EQ(Almanor::currentArticleIndex, 2);
	// Next and previous replace the article: the stack keeps its height.
	EXPECT_EQ(game->getStates().size(), 2u);
	EXPECT_EQ(game->getStates().front(), below);
}

TEST_F(AlmanorNavigationTest, NextAndPreviousWrapAndStartFromEitherEndAfterNothingWasFound)
{
	loadArticles(ARTICLES);
	discover({"R1", "R2", "R5"});
	// For the wrap, next from 6 gives 0 and previous from 0 gives 6. From -1, next also gives 0
	// and previous gives 6, so both ends can be reached after a failed open.
	struct Case
	{
		const char *from; // opened by id first; "NOWHERE" leaves the index at -1
		bool next;
		const char *shown;
		int index;
	};
	const Case cases[] = {
		{"STR_C", true, "R5", 6},
		{"R5", true, "STR_FIRST", 0},
		{"R5", false, "STR_C", 5},
		{"STR_FIRST", false, "R5", 6},
		{"NOWHERE", true, "STR_FIRST", 0},
		{"NOWHERE", false, "R5", 6},
	};
	for (const Case &c : cases)
	{
		// An article is on top, as when the notice's second open found nothing.
		Almanor::openArticle(game.get(), game->getRuleset()->getArticle("STR_A"));
		// R5 has to be opened by its definition. As a string it would be read as research first
		// and lead to STR_FIRST at 0, not to its own place at 6.
		if (std::string(c.from) == "R5")
			Almanor::openArticle(game.get(), game->getRuleset()->getArticle("R5"));
		else
			Almanor::openArticle(game.get(), std::string(c.from));
		// In the NOWHERE cases the index has gone from 2 to -1 while STR_A is still on top. Had
		// the index stayed at 2, next would show STR_ITEM.
		c.next ? Almanor::openNextArticle(game.get()) : Almanor::openPrevArticle(game.get());
		EXPECT_EQ(shown(), c.shown) << c.from << (c.next ? " next" : " previous");
		EXPECT_EQ(Almanor::currentArticleIndex, c.index) << c.from;
		// Each case begins over a new blank screen, and the pointer is moved along with it.
		game->setState(below = new BlankState());
	}
}

TEST_F(AlmanorNavigationTest, AnArticleOpenedFromItsListGoesOnFromItsOwnPlace)
{
	loadArticles(ARTICLES);
	discover({"R1", "R2", "R5"});
	// R5 is also the research STR_FIRST requires; its own place is the last.
	Almanor::openArticle(game.get(), game->getRuleset()->getArticle("R5"));
	EXPECT_EQ(shown(), "R5");
	EXPECT_EQ(Almanor::currentArticleIndex, 6);
	Almanor::openPrevArticle(game.get());
	EXPECT_EQ(shown(), "STR_C");

	// A definition that is not available is looked for by its id, and not shown.
	Almanor::openArticle(game.get(), game->getRuleset()->getArticle("STR_GONE"));
	EXPECT_EQ(Almanor::currentArticleIndex, -1);
	EXPECT_EQ(shown(), "STR_C");
}

TEST_F(AlmanorNavigationTest, FromTheMiddleArticleNextTwiceShowsTheLastThenTheFirst)
{
	// Without a listOrder the articles keep the order in which they are written, so B is at 1,
	// next gives 2 and the one after wraps to 0.
	loadArticles("  - {id: A, type_id: 8, section: STR_UFOS}\n"
				 "  - {id: B, type_id: 8, section: STR_UFOS}\n"
				 "  - {id: C, type_id: 8, section: STR_UFOS}\n");
	discover({});
	Almanor::openArticle(game.get(), game->getRuleset()->getArticle("B"));
	Almanor::openNextArticle(game.get());
	EXPECT_EQ(shown(), "C");
	Almanor::openNextArticle(game.get());
	EXPECT_EQ(shown(), "A");
	EXPECT_EQ(game->getStates().size(), 2u);
}

TEST_F(AlmanorNavigationTest, NextOnTheOnlyArticleShowsItAgain)
{
	loadArticles("  - {id: A, type_id: 8, section: STR_UFOS}\n");
	discover({});
	Almanor::openArticle(game.get(), std::string("A"));
	// Kept only to compare addresses. The step replaces this screen, so the pointer must not be
	// dereferenced afterwards.
	ArticleState *first = topAs<ArticleState>();
	Almanor::openNextArticle(game.get());
	// The one article is shown again, in a new screen.
	EXPECT_EQ(shown(), "A");
	EXPECT_NE(top(), first);
	EXPECT_EQ(game->getStates().size(), 2u);
}

// Adds nothing of its own. It groups the menu tests under another name while they keep the blank
// screen and the index reset.
struct AlmanorMenuTest : AlmanorNavigationTest
{
};

TEST_F(AlmanorMenuTest, TheSectionMenuOpensOverTheScreenBelowAndClosesByItsKeys)
{
	loadArticles(ARTICLES);
	discover({});
	Almanor::open(game.get());
	auto *menu = topAs<AlmanorStartState>();
	ASSERT_NE(menu, nullptr);
	settle();
	EXPECT_FALSE(menu->isFullScreen());
	// PAL_GEOSCAPE with the first background block at 224.
	EXPECT_EQ(menu->getPalette()[100].g, PaletteGeoscape);
	EXPECT_EQ(menu->getPalette()[224].g, 3);
	EXPECT_EQ(menu->getTitle()->getText(), L"Encyclopaedia");
	EXPECT_EQ(menu->getWindow()->getColor(), 239);
	// Nine buttons 13 apart, from 50 for the first to 50 + 13 * 8 = 154 for the last.
	for (int i = 0; i < 9; ++i)
	{
		EXPECT_EQ(menu->getSectionButton(i)->getY(), 50 + 13 * i);
		EXPECT_EQ(menu->getSectionButton(i)->getColor(), 133);
	}
	EXPECT_EQ(menu->getSectionButton(8)->getText(), L"UFOs");
	EXPECT_EQ(menu->getSectionButton(0)->getText(), L"STR_KERU_CRAFT_ARMAMENT");

	// Each round closes the menu and opens a new one, so the pointer must be fetched again. The
	// menu left after the last round is the one the OK button closes.
	for (SDLKey closing : {Options::keyCancel, Options::keyGeoAlmanor})
	{
		open(*menu);
		key(*menu, closing);
		EXPECT_EQ(top(), below) << closing;
		Almanor::open(game.get());
		menu = topAs<AlmanorStartState>();
	}
	open(*menu);
	press(*menu, menu->getOkButton());
	EXPECT_EQ(top(), below);
}

TEST_F(AlmanorMenuTest, ASectionButtonOpensItsListAndARowItsArticle)
{
	loadArticles(ARTICLES);
	discover({"R1"});
	Almanor::open(game.get());
	auto *menu = topAs<AlmanorStartState>();
	open(*menu);
	press(*menu, menu->getSectionButton(8));
	auto *list = topAs<AlmanorSelectState>();
	ASSERT_NE(list, nullptr);
	settle();
	EXPECT_FALSE(list->isFullScreen());
	EXPECT_EQ(list->getSection(), "STR_UFOS");
	EXPECT_EQ(list->getTitle()->getText(), L"Select Item");
	TextList *rows = list->getList();
	// With only R1 discovered the section holds STR_A, STR_ITEM and STR_B.
	ASSERT_EQ(rows->getRows(), 3u);
	EXPECT_EQ(rows->getCellText(0), L"Article A");
	EXPECT_EQ(rows->getCellText(2), L"STR_B");
	EXPECT_EQ(rows->getColor(), 133);
	EXPECT_EQ(list->getOkButton()->getColor(), 239);
	// The one column, 206 wide and 18 in from the left, centres its titles on the screen.
	const Text *cell = rows->getCell(0, 0);
	EXPECT_EQ(cell->getX(), 18);
	EXPECT_EQ(cell->getWidth(), 206);

	// A click below the last row opens nothing.
	clickAt(*list, rows->getX() + 100, rows->getY() + rows->getHeight() - 4);
	EXPECT_EQ(top(), list);
	// Two pixels into the third row.
	clickAt(*list, rows->getX() + 100, rows->getY() + rows->getRowY(2) + 2);
	auto *article = topAs<ArticleState>();
	ASSERT_NE(article, nullptr);
	EXPECT_EQ(article->getId(), "STR_B");
	// The row is 2 but the index is 3, because R3_UC from an earlier section comes first in the
	// full list.
	EXPECT_EQ(Almanor::currentArticleIndex, 3);
	game->popState();
	clickAt(*list, rows->getX() + 100, rows->getY() + rows->getRowY(1) + 2);
	EXPECT_EQ(shown(), "STR_ITEM");
	game->popState();

	// Cancel closes one level only: the menu is still under the list.
	key(*list, Options::keyCancel);
	EXPECT_EQ(top(), menu);
}

TEST_F(AlmanorMenuTest, AnEmptySectionListsNothingAndShowsNoArrows)
{
	loadArticles(ARTICLES);
	discover({});
	// Pushed directly, since only the section name matters here. No article of the rule set names
	// this section.
	game->pushState(new AlmanorSelectState("STR_UFO_COMPONENTS"));
	auto *list = topAs<AlmanorSelectState>();
	settle();
	EXPECT_EQ(list->getList()->getRows(), 0u);
	EXPECT_TRUE(list->getArticles().empty());
	EXPECT_FALSE(list->getList()->getUpArrow()->getVisible());
	EXPECT_FALSE(list->getList()->getDownArrow()->getVisible());
	// A click where the first row would be must not reach into the empty list of articles.
	clickAt(*list, list->getList()->getX() + 100, list->getList()->getY() + 2);
	EXPECT_EQ(top(), list);
}

}
