#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Campaign/Campaign.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// The palettes' numbers in the test pack, as paletteColor reads them.
enum : int
{
	PaletteGeoscape = 1,
	PaletteBasescape = 2,
	PaletteAlmanor = 5,
	PaletteBattlepedia = 6
};

/// The menus' pack with what the articles draw: their palettes and pictures of one colour
/// each, so that what is drawn where can be told by its colour. "HALF.SPK" covers only the
/// left half of the screen and leaves the rest transparent.
class AlmanorPack : public MenuPack
{
public:
	AlmanorPack()
	{
		for (const auto &named : {std::make_pair("PAL_ALMANOR", PaletteAlmanor), std::make_pair("PAL_BATTLEPEDIA", PaletteBattlepedia)})
		{
			SDL_Color colors[256];
			for (int i = 0; i < 256; ++i)
				colors[i] = paletteColor(named.second, i);
			auto palette = std::make_unique<Palette>();
			palette->setColors(colors);
			_palettes[named.first] = std::move(palette);
		}
		const std::pair<const char *, Uint8> pictures[] = {{"BACK10.SCR", 10}, {"UP030.BDY", 20}, {"PIC.SPK", 30}};
		for (const auto &picture : pictures)
		{
			auto surface = std::make_unique<Surface>(320, 200);
			fill(*surface, 0, 320, picture.second);
			_surfaces[picture.first] = std::move(surface);
		}
		auto half = std::make_unique<Surface>(320, 200);
		fill(*half, 0, 160, 40);
		_surfaces["HALF.SPK"] = std::move(half);
	}

	void remove(const std::string &name) { _surfaces.erase(name); }

private:
	static void fill(Surface &surface, int from, int to, Uint8 color)
	{
		for (int y = 0; y < 200; ++y)
			for (int x = from; x < to; ++x)
				surface.setPixel(x, y, color);
	}
};

/// A game with a small rule file of research and articles, its language and the articles'
/// pack; the campaign knows the research the test names.
struct AlmanorTest : FrontEndTest
{
	AlmanorPack *pack = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		pack = new AlmanorPack();
		game->setResourcePack(pack);
		data.write("Language/en-US.yml", "en-US:\n"
										 "  STR_OK: \"OK\"\n"
										 "  STR_ALMANOR: \"Encyclopaedia\"\n"
										 "  STR_SELECT_ITEM: \"Select Item\"\n"
										 "  STR_UFOS: \"UFOs\"\n"
										 "  STR_A: \"Article A\"\n"
										 "  STR_TITLE: \"The Title\"\n"
										 "  STR_BODY: \"The body text of the article.\"\n"
										 "  STR_THREE_LINES: \"AAAAAAAAAAAAAA BBBBBBBBBBBBBB CCCCCCCCCCCCCC\"\n");
		game->switchLanguage("en-US");
		// The rule set reads its name pools from this folder; these tests need none.
		data.write("SoldierName/none.txt", "");
		Options::rulesets = {"Test"};
	}

	/// Loads the article entries (YAML list items) with research topics R1 to R5.
	void loadArticles(const std::string &articles)
	{
		data.write("Ruleset/Test.rul", "research:\n"
									   "  - {name: R1, cost: 10}\n  - {name: R2, cost: 10}\n  - {name: R3, cost: 10}\n"
									   "  - {name: R4, cost: 10}\n  - {name: R5, cost: 10}\n"
									   "almanor:\n" +
										   articles);
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
	}

	/// A campaign, made the game's, in which the given research is done.
	Campaign *discover(const std::vector<std::string> &research)
	{
		auto *campaign = new Campaign();
		for (const std::string &name : research)
			campaign->getDiscoveredResearch().push_back(game->getRuleset()->getResearch(name));
		game->setCampaign(campaign);
		return campaign;
	}

	State *top() const { return game->getStates().empty() ? nullptr : game->getStates().back(); }
	template <class T>
	T *topAs() const
	{
		return dynamic_cast<T *>(top());
	}
	/// Runs the top screen's init, as the main loop does after every change of the stack.
	State *settle()
	{
		if (State *state = top())
			state->init();
		return top();
	}
	static void press(State &state, TextButton *button) { click(state, button->getX() + 3, button->getY() + 3); }
	/// Moves the mouse onto a point of the list, as the main loop does before a click.
	static void hover(State &state, int x, int y)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.type = SDL_MOUSEMOTION;
		event.motion.x = static_cast<Uint16>(x);
		event.motion.y = static_cast<Uint16>(y);
		send(state, event);
	}
	static void clickAt(State &state, int x, int y)
	{
		hover(state, x, y);
		click(state, x, y);
	}
};

}
}
