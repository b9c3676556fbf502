#pragma once
#include <memory>
#include <string>
#include "AlmanorFixture.h"
#include "Almanor/Almanor.h"
#include "Almanor/ArticleState.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// The articles' pack with what the statistics articles draw, every part in colours of its
/// own so that probes can tell them apart:
/// - backgrounds "BACK08.SCR" 50, "BACK09.SCR" 51, "BACK11.SCR" 52;
/// - "INTERWIN.DAT": the window in 99, UFO strip u in 100 + u with its first row 150 + u and
///   its first four columns transparent;
/// - "BIGOBS.PCK" frame n: a 16 x 16 square of 200 + n at its top left;
/// - "BASEBITS.PCK" frame n: its 32 x 32 cell in 100 + n, but the facility pictures 9 to 22
///   only the 16 x 16 square in the middle of it;
/// - "MAN_1M0.SPK" 60 and "MAN_1.SPK" 61 on the left half, "MAN_2.SPK" 62 (no worn form);
///   "MODUFO.SPK" 77 in its top left 20 x 10.
class StatsPack : public AlmanorPack
{
public:
	StatsPack()
	{
		const std::pair<const char *, Uint8> backgrounds[] = {{"BACK08.SCR", 50}, {"BACK09.SCR", 51}, {"BACK11.SCR", 52}};
		for (const auto &background : backgrounds)
			picture(background.first, 320, 200, 0, 0, 320, 200, background.second);

		Surface *strips = picture("INTERWIN.DAT", 160, 556, 0, 0, 160, 140, 99);
		for (int u = 0; u < 8; ++u)
		{
			const int top = 140 + 52 * u;
			fill(*strips, 4, top, 156, 52, static_cast<Uint8>(100 + u));
			fill(*strips, 4, top, 156, 1, static_cast<Uint8>(150 + u));
		}
		picture("MODUFO.SPK", 320, 200, 0, 0, 20, 10, 77);
		picture("MAN_1M0.SPK", 320, 200, 0, 0, 160, 200, 60);
		picture("MAN_1.SPK", 320, 200, 0, 0, 160, 200, 61);
		picture("MAN_2.SPK", 320, 200, 0, 0, 160, 200, 62);

		auto bigObs = std::make_unique<SpriteSet>(32, 48);
		for (int n = 0; n < 10; ++n)
			fill(*bigObs->addFrame(n), 0, 0, 16, 16, static_cast<Uint8>(200 + n));
		_sets["BIGOBS.PCK"] = std::move(bigObs);

		auto bits = std::make_unique<SpriteSet>(32, 40);
		for (int n = 0; n < 40; ++n)
		{
			const bool facility = n >= 9 && n <= 22;
			fill(*bits->addFrame(n), facility ? 8 : 0, facility ? 8 : 0, facility ? 16 : 32, facility ? 16 : 32,
				static_cast<Uint8>(100 + n));
		}
		_sets["BASEBITS.PCK"] = std::move(bits);
	}

	void removeSet(const std::string &name) { _sets.erase(name); }

private:
	static void fill(Surface &surface, int x, int y, int w, int h, Uint8 color)
	{
		for (int j = y; j < y + h; ++j)
			for (int i = x; i < x + w; ++i)
				surface.setPixel(i, j, color);
	}
	Surface *picture(const std::string &name, int width, int height, int x, int y, int w, int h, Uint8 color)
	{
		auto surface = std::make_unique<Surface>(width, height);
		fill(*surface, x, y, w, h, color);
		Surface *made = surface.get();
		_surfaces[name] = std::move(surface);
		return made;
	}
};

/// The language of the statistics tests: only the texts with a value in them, so that every
/// other label shows as its key.
const char *const STATS_LANGUAGE = "en-US:\n"
								   "  STR_OK: \"OK\"\n"
								   "  STR_TITLE: \"The Title\"\n"
								   "  STR_BODY: \"The body text of the article.\"\n"
								   "  STR_MAXIMUM_SPEED_UC: \"Speed {ALT}{0}{ALT}\"\n"
								   "  STR_ACCELERATION: \"Acceleration {ALT}{0}{ALT}\"\n"
								   "  STR_FUEL_CAPACITY: \"Fuel {ALT}{0}{ALT}\"\n"
								   "  STR_WEAPON_PODS: \"Pods {ALT}{0}{ALT}\"\n"
								   "  STR_DAMAGE_CAPACITY_UC: \"Hull {ALT}{0}{ALT}\"\n"
								   "  STR_CARGO_SPACE: \"Seats {ALT}{0}{ALT}\"\n"
								   "  STR_HWP_CAPACITY: \"Rovers {ALT}{0}{ALT}\"\n"
								   "  STR_KILOMETERS: \"{0} km\"\n"
								   "  STR_SECONDS: \"{0} s\"\n"
								   "  STR_KNOTS: \"{0} knots\"\n"
								   "  STR_DAY_one: \"{N} day\"\n"
								   "  STR_DAY_other: \"{N} days\"\n";

/// A game with the statistics pack, a rule file of the rules the articles show and the
/// articles themselves, and a campaign in which R2 is discovered.
struct ArticleStatsTest : AlmanorTest
{
	StatsPack *stats = nullptr;
	int oldThreshold = 0;

	void SetUp() override
	{
		AlmanorTest::SetUp();
		stats = new StatsPack();
		game->setResourcePack(stats);
		pack = stats;
		data.write("Language/en-US.yml", STATS_LANGUAGE);
		game->switchLanguage("en-US");
		oldThreshold = Logger::logThreshold;
		Logger::logThreshold = LOG_WARNING;
	}
	void TearDown() override
	{
		Logger::logThreshold = oldThreshold;
		Almanor::currentArticleIndex = -1;
		AlmanorTest::TearDown();
	}

	/// Loads the rules (top-level YAML) with research topics R1 to R5 and the articles, and
	/// starts a campaign in which R2 is discovered.
	void loadRules(const std::string &rules, const std::string &articles)
	{
		data.write("Ruleset/Test.rul", "research:\n"
									   "  - {name: R1, cost: 10}\n  - {name: R2, cost: 10}\n  - {name: R3, cost: 10}\n"
									   "  - {name: R4, cost: 10}\n  - {name: R5, cost: 10}\n" +
										   rules + "almanor:\n" + articles);
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		discover({"R2"});
		game->setState(new BlankState());
	}

	/// The article's screen, opened as its list opens it, with its palette passed on.
	template <class T>
	T *show(const std::string &id)
	{
		ArticleDefinition *article = game->getRuleset()->getArticle(id);
		EXPECT_NE(article, nullptr) << id;
		if (article == nullptr)
			return nullptr;
		Almanor::openArticle(game.get(), article);
		settle();
		return topAs<T>();
	}

	/// The lines of the log that name the article.
	int warningsAbout(const std::string &id) const
	{
		const std::string log = user.read("orvane.log");
		const std::string mark = "Article " + id + ":";
		int count = 0;
		for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
			++count;
		return count;
	}

	static std::wstring cell(const TextList *list, unsigned row, unsigned column)
	{
		const Text *text = list->getCell(row, column);
		return text != nullptr ? text->getText() : L"<none>";
	}
	static int cellColor(const TextList *list, unsigned row, unsigned column)
	{
		const Text *text = list->getCell(row, column);
		return text != nullptr ? text->getColor() : -1;
	}
	/// A first cell without the dots that lead to its value.
	static std::wstring label(const TextList *list, unsigned row)
	{
		std::wstring text = cell(list, row, 0);
		while (!text.empty() && text.back() == L'.')
			text.pop_back();
		return text;
	}
	static void expectPalette(State &state, int palette)
	{
		for (int i = 0; i < 256; ++i)
		{
			const SDL_Color have = state.getPalette()[i], want = paletteColor(palette, i);
			ASSERT_TRUE(have.r == want.r && have.g == want.g && have.b == want.b) << "colour " << i;
		}
	}
	static void expectBox(const Surface *s, int x, int y, int w, int h)
	{
		ASSERT_NE(s, nullptr);
		EXPECT_EQ(s->getX(), x);
		EXPECT_EQ(s->getY(), y);
		EXPECT_EQ(s->getWidth(), w);
		EXPECT_EQ(s->getHeight(), h);
	}
};

}
}
