/*
 * Tests the article screens made of text and pictures: the plain text, the text with a picture and
 * the sibling layout. The fixture loads a short list of articles, puts a blank state at the bottom
 * and opens screens through Almanor::openArticle(), then settles the game so that palettes and the
 * top state can be read. Besides layout and colours, the tests cover widths outside the screen, a
 * larger display, missing pictures, and closing or stepping through articles by key and button.
 */
#include <utility>
#include "AlmanorFixture.h"
#include "Almanor/Almanor.h"
#include "Almanor/ArticleDefinition.h"
#include "Almanor/ArticleStateText.h"
#include "Almanor/ArticleStateTextImage.h"
#include "Almanor/ArticleStateVETH.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// STR_IMAGE must directly follow STR_TEXT, since the last test steps from one to the other and
// back. The text_width values include an absent, a negative and a far too large one.
const char *const ARTICLES =
	"  - {id: STR_TEXT, type_id: 8, section: STR_UFOS, title: STR_TITLE, text: STR_BODY}\n"
	"  - {id: STR_IMAGE, type_id: 7, section: STR_UFOS, title: STR_TITLE, image_id: PIC.SPK, text_width: 150, text: STR_BODY}\n"
	"  - {id: STR_SIBLING, type_id: 10, section: STR_UFOS, title: STR_TITLE, image_id: HALF.SPK, text_width: 999, text: STR_BODY}\n"
	"  - {id: STR_TALL, type_id: 7, section: STR_UFOS, title: STR_THREE_LINES, image_id: PIC.SPK, text_width: 150, text: STR_BODY}\n"
	"  - {id: STR_NO_WIDTH, type_id: 7, section: STR_UFOS, title: STR_TITLE, image_id: PIC.SPK, text: STR_BODY}\n"
	"  - {id: STR_NEGATIVE, type_id: 7, section: STR_UFOS, title: STR_TITLE, image_id: PIC.SPK, text_width: -5}\n"
	"  - {id: STR_HUGE, type_id: 7, section: STR_UFOS, title: STR_TITLE, image_id: PIC.SPK, text_width: 100000}\n"
	"  - {id: STR_NO_PICTURE, type_id: 7, section: STR_UFOS, image_id: NOWHERE.SPK, text_width: 150}\n";

// Holds a game with the articles above and nothing discovered, since none of them asks for
// research.
struct ArticleStateTest : AlmanorTest
{
	int oldThreshold = 0;

	void SetUp() override
	{
		AlmanorTest::SetUp();
		// The threshold is static and outlives the test, so its old value is kept for TearDown().
		// The missing-picture test reads warnings from the log and needs them written.
		oldThreshold = Logger::logThreshold;
		Logger::logThreshold = LOG_WARNING;
		loadArticles(ARTICLES);
		discover({});
		// Gives the articles a state to lie on, so that closing one uncovers a state the tests can
		// compare with.
		game->setState(new BlankState());
	}
	void TearDown() override
	{
		Logger::logThreshold = oldThreshold;
		// The index is static too; without the reset the next test would start with the position
		// of an article from this one.
		Almanor::currentArticleIndex = -1;
		AlmanorTest::TearDown();
	}

	/// The article's screen, opened as the list opens it, with its palette passed on.
	template <class T>
	T *show(const std::string &id)
	{
		// The article is not checked for null here, so an id must be one of those in ARTICLES.
		Almanor::openArticle(game.get(), game->getRuleset()->getArticle(id));
		settle();
		return topAs<T>();
	}
	// Only red, green and blue count; the fourth byte of SDL_Color is left out of the comparison.
	static bool sameColor(const SDL_Color &a, const SDL_Color &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
	static void expectPalette(State &state, int palette)
	{
		// The first wrong colour ends the loop instead of reporting up to 256 failures.
		// ASSERT_TRUE leaves only this helper, so the calling test goes on.
		for (int i = 0; i < 256; ++i)
			ASSERT_TRUE(sameColor(state.getPalette()[i], paletteColor(palette, i))) << "colour " << i;
	}
	static void expectBox(const Surface *s, int x, int y, int w, int h)
	{
		EXPECT_EQ(s->getX(), x);
		EXPECT_EQ(s->getY(), y);
		EXPECT_EQ(s->getWidth(), w);
		EXPECT_EQ(s->getHeight(), h);
	}
};

TEST_F(ArticleStateTest, DamageTypesHaveTheirKeys)
{
	// Covers 0 and the values just outside the named types, -1 and 10: all three must give
	// STR_UNKNOWN rather than read beyond the keys.
	const std::pair<int, const char *> cases[] = {{0, "STR_UNKNOWN"}, {1, "STR_DAMAGE_ARMOR_PIERCING"},
		{2, "STR_DAMAGE_INCENDIARY"}, {3, "STR_DAMAGE_HIGH_EXPLOSIVE"}, {4, "STR_DAMAGE_LASER_BEAM"},
		{5, "STR_DAMAGE_PLASMA_BEAM"}, {6, "STR_DAMAGE_STUN"}, {7, "STR_DAMAGE_MELEE"}, {8, "STR_DAMAGE_ACID"},
		{9, "STR_DAMAGE_SMOKE"}, {10, "STR_UNKNOWN"}, {-1, "STR_UNKNOWN"}};
	for (const auto &c : cases)
		EXPECT_EQ(ArticleState::getDamageTypeText(c.first), c.second) << c.first;
}

TEST_F(ArticleStateTest, TheTextArticleShowsItsTextsOverThePlainBackground)
{
	auto *article = show<ArticleStateText>("STR_TEXT");
	ASSERT_NE(article, nullptr);
	EXPECT_TRUE(article->isFullScreen());
	expectPalette(*article, PaletteAlmanor);
	EXPECT_EQ(article->getBackground()->getPixel(100, 100), 10);
	for (TextButton *button : {article->getOkButton(), article->getPrevButton(), article->getNextButton()})
		EXPECT_EQ(button->getColor(), 80);
	EXPECT_EQ(article->getOkButton()->getText(), L"OK");
	EXPECT_EQ(article->getPrevButton()->getText(), L"<<");
	EXPECT_EQ(article->getNextButton()->getText(), L">>");
	expectBox(article->getOkButton(), 5, 5, 30, 14);
	expectBox(article->getPrevButton(), 40, 5, 30, 14);
	expectBox(article->getNextButton(), 75, 5, 30, 14);

	expectBox(article->getTitle(), 5, 23, 296, 17);
	EXPECT_EQ(article->getTitle()->getText(), L"The Title");
	EXPECT_EQ(article->getTitle()->getColor(), 244);
	EXPECT_EQ(article->getTitle()->getFont(), pack->getFont("FONT_BIG"));
	expectBox(article->getBody(), 10, 48, 296, 150);
	EXPECT_EQ(article->getBody()->getText(), L"The body text of the article.");
	EXPECT_EQ(article->getBody()->getColor(), 239);
	// The background and the buttons lie under the texts.
	EXPECT_EQ(article->getSurfaces().front(), article->getBackground());
	// Surfaces are drawn from front to back of this list, so the body, being last, lies on top.
	EXPECT_EQ(article->getSurfaces().back(), article->getBody());
}

TEST_F(ArticleStateTest, TheTextAndPictureArticlePutsItsBodyBelowTheTitlesLines)
{
	auto *article = show<ArticleStateTextImage>("STR_IMAGE");
	ASSERT_NE(article, nullptr);
	expectPalette(*article, PaletteAlmanor);
	EXPECT_EQ(article->getBackground()->getPixel(300, 190), 30);
	EXPECT_EQ(article->getOkButton()->getColor(), 83);
	EXPECT_EQ(article->getNextButton()->getColor(), 83);
	expectBox(article->getTitle(), 5, 22, 150, 48);
	EXPECT_EQ(article->getTitle()->getColor(), 244);
	const int line = article->getTitle()->getTextHeight(0);
	// Fatal, because with a line height of 0 the checks on the three-line title would hold without
	// proving anything.
	ASSERT_GT(line, 0);
	// The title starts at 22 and the body one pixel below its last line, at 22 + height + 1. If a
	// line were 16 high, the body would start at 39, and at 71 under the three lines of STR_TALL.
	expectBox(article->getBody(), 5, 23 + line, 150, 162);
	EXPECT_EQ(article->getBody()->getColor(), 239);
	EXPECT_EQ(article->getBody()->getText(), L"The body text of the article.");

	auto *tall = show<ArticleStateTextImage>("STR_TALL");
	ASSERT_NE(tall, nullptr);
	EXPECT_EQ(tall->getTitle()->getFont(), pack->getFont("FONT_BIG"));
	// Three lines at the same line height show that a long title wraps and keeps its big font
	// instead of shrinking.
	EXPECT_EQ(tall->getTitle()->getTextHeight(), 3 * line);
	EXPECT_EQ(tall->getBody()->getY(), 23 + 3 * line);
}

TEST_F(ArticleStateTest, TextWidthsOutsideTheScreenAreKeptToIt)
{
	// An absent width counts as 0, -5 is raised to 0, and 100000 is cut to the screen's 320.
	const std::pair<const char *, int> cases[] = {{"STR_NO_WIDTH", 0}, {"STR_NEGATIVE", 0}, {"STR_HUGE", 320}};
	for (const auto &c : cases)
	{
		auto *article = show<ArticleStateTextImage>(c.first);
		ASSERT_NE(article, nullptr) << c.first;
		EXPECT_EQ(article->getTitle()->getWidth(), c.second) << c.first;
		EXPECT_EQ(article->getBody()->getWidth(), c.second) << c.first;
		// Drawing must also cope with texts of width 0; nothing is compared afterwards.
		article->blit();
	}
}

TEST_F(ArticleStateTest, TheSiblingLayoutHasItsFrameAndSmallButtonsAtTheBottomRight)
{
	auto *article = show<ArticleStateVETH>("STR_SIBLING");
	ASSERT_NE(article, nullptr);
	expectPalette(*article, PaletteBasescape);
	// The picture over the backdrop, which shows where the picture is transparent.
	EXPECT_EQ(article->getBackground()->getPixel(10, 100), 40);
	EXPECT_EQ(article->getBackground()->getPixel(200, 100), 20);
	// The buttons are 23 wide and their left edges 27 apart, which leaves gaps of 4 pixels.
	const int xs[] = {227, 254, 281};
	TextButton *buttons[] = {article->getOkButton(), article->getPrevButton(), article->getNextButton()};
	for (int i = 0; i < 3; ++i)
	{
		expectBox(buttons[i], xs[i], 179, 23, 11);
		EXPECT_EQ(buttons[i]->getColor(), 2);
	}
	TextButton *frame = article->getFrame();
	expectBox(frame, 34, 6, 288, 27);
	EXPECT_EQ(frame->getColor(), 148);
	EXPECT_TRUE(frame->getHighContrast());
	EXPECT_TRUE(frame->getText().empty());
	// The text width of the rule file is not read: the sizes are fixed.
	expectBox(article->getTitle(), 36, 14, 284, 16);
	EXPECT_EQ(article->getTitle()->getColor(), 2);
	expectBox(article->getBody(), 168, 40, 152, 64);
	EXPECT_EQ(article->getBody()->getColor(), 2);
	EXPECT_EQ(article->getBody()->getText(), L"The body text of the article.");

	// The frame does nothing when clicked.
	const size_t height = game->getStates().size();
	press(*article, frame);
	// The same state on top and an unchanged stack height together rule out both a closed article
	// and a newly opened screen.
	EXPECT_EQ(top(), article);
	EXPECT_EQ(game->getStates().size(), height);
}

TEST_F(ArticleStateTest, OnALargerDisplayEverySurfaceMovesByTheSameOffset)
{
	for (const char *id : {"STR_TEXT", "STR_IMAGE", "STR_SIBLING"})
	{
		// Set again in every round, because the round before left the resolution at 640 x 400.
		Options::baseXResolution = 320;
		Options::baseYResolution = 200;
		auto *small = show<ArticleState>(id);
		ASSERT_NE(small, nullptr) << id;
		std::vector<std::pair<int, int>> places;
		for (const Surface *s : small->getSurfaces())
			places.emplace_back(s->getX(), s->getY());

		Options::baseXResolution = 640;
		Options::baseYResolution = 400;
		auto *large = show<ArticleState>(id);
		// Must be fatal: the loop below uses the same index for both lists.
		ASSERT_EQ(large->getSurfaces().size(), places.size()) << id;
		for (size_t i = 0; i < places.size(); ++i)
		{
			// Half of the added space goes to each side: (640 - 320) / 2 = 160 across and (400 -
			// 200) / 2 = 100 down.
			EXPECT_EQ(large->getSurfaces()[i]->getX(), places[i].first + 160) << id << " surface " << i;
			EXPECT_EQ(large->getSurfaces()[i]->getY(), places[i].second + 100) << id << " surface " << i;
		}
	}
}

TEST_F(ArticleStateTest, AMissingPictureIsDrawnAsNothingWithAWarning)
{
	// Has to happen before the article is opened, since the screen looks for its background then.
	pack->remove("BACK10.SCR");
	auto *text = show<ArticleStateText>("STR_TEXT");
	ASSERT_NE(text, nullptr);
	auto *missing = show<ArticleStateTextImage>("STR_NO_PICTURE");
	ASSERT_NE(missing, nullptr);
	// The casts give both pointers the common base type, which a braced list in a range-for needs
	// to deduce its element type.
	for (ArticleState *article : {static_cast<ArticleState *>(text), static_cast<ArticleState *>(missing)})
	{
		// Probing every seventh pixel covers the whole screen with 29 x 46 points, enough to
		// notice any picture drawn.
		for (int y = 0; y < 200; y += 7)
			for (int x = 0; x < 320; x += 7)
				ASSERT_EQ(article->getBackground()->getPixel(x, y), 0) << x << "," << y;
	}
	const std::string log = user.read("orvane.log");
	EXPECT_NE(log.find("BACK10.SCR"), std::string::npos) << log;
	EXPECT_NE(log.find("NOWHERE.SPK"), std::string::npos) << log;
}

TEST_F(ArticleStateTest, OkAndItsKeysCloseTheArticleAndTheArrowsStep)
{
	for (SDLKey closing : {Options::keyOk, Options::keyCancel})
	{
		State *below = top();
		auto *article = show<ArticleStateText>("STR_TEXT");
		key(*article, closing);
		// Comparing with the state that was on top before shows that the key closed just the
		// article and nothing under it.
		EXPECT_EQ(top(), below) << closing;
	}
	auto *article = show<ArticleStateText>("STR_TEXT");
	press(*article, article->getOkButton());
	// Only the address is compared, as the closed article may no longer be used.
	EXPECT_NE(top(), article);

	article = show<ArticleStateText>("STR_TEXT");
	press(*article, article->getNextButton());
	auto *next = topAs<ArticleState>();
	ASSERT_NE(next, nullptr);
	EXPECT_EQ(next->getId(), "STR_IMAGE");
	// The new screen was opened by the button and not by show(), so it has to be settled here
	// before it is pressed.
	settle();
	press(*next, next->getPrevButton());
	ASSERT_NE(topAs<ArticleState>(), nullptr);
	EXPECT_EQ(topAs<ArticleState>()->getId(), "STR_TEXT");
}

}
