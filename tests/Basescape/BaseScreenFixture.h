#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/CampaignRules.h"
#include "Campaign/Region.h"
#include "Engine/Language.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Widgets/TextButton.h"

namespace Orvane
{
namespace Testing
{

/// The menus' pack with the base pictures, each frame of "BASEBITS.PCK" drawn in its own colour
/// 100 + n so that a probe names the frame it sees:
/// - frames 0 to 52 fill their 32 x 32 cell;
/// - the links 7 and 8 only the 8 x 8 square in the middle of the frame, which lies on the
///   edge between the two cells they join;
/// - the facility pictures 9 to 22 only the 16 x 16 square in the middle of the cell;
/// - the crafts 33 to 36 an 8 x 8 square at their top left;
/// - the empty slot 41 the edge of its 16 x 16 slot.
/// The frames from 53 on are missing.
class BasePack : public MenuPack
{
public:
	BasePack()
	{
		for (const char *name : {"BACK05.SCR", "BACK13.SCR"})
			_surfaces[name] = std::make_unique<Surface>(320, 200);
		auto bits = std::make_unique<SpriteSet>(32, 40);
		for (int n = 0; n <= 52; ++n)
		{
			Surface *frame = bits->addFrame(n);
			const Uint8 color = static_cast<Uint8>(100 + n);
			if (n == 7 || n == 8)
				fill(*frame, 12, 12, 8, 8, color);
			else if (n >= 9 && n <= 22)
				fill(*frame, 8, 8, 16, 16, color);
			else if (n >= 33 && n <= 36)
				fill(*frame, 0, 0, 8, 8, color);
			else if (n == 41)
			{
				fill(*frame, 0, 0, 16, 16, color);
				fill(*frame, 1, 1, 14, 14, 0);
			}
			else
				fill(*frame, 0, 0, 32, 32, color);
		}
		_sets["BASEBITS.PCK"] = std::move(bits);
	}

	static void fill(Surface &s, int x, int y, int w, int h, Uint8 color)
	{
		for (int py = y; py < y + h; ++py)
			for (int px = x; px < x + w; ++px)
				s.setPixel(px, py, color);
	}
};

/// The frames of the base rules: every 1x1 facility on shape 1 with its own picture from 9,
/// the hangar on 24 (a 2x2 shape), a 3x3 facility on 26; the crafts on 33 and 34.
inline const char *baseSpriteRules()
{
	return R"(
facilities:
  - {type: LIFT, spriteShape: 1, spriteFacility: 9}
  - {type: CORRIDOR, spriteShape: 1, spriteFacility: 10}
  - {type: QUARTERS, spriteShape: 1, spriteFacility: 11}
  - {type: STORES, spriteShape: 1, spriteFacility: 12}
  - {type: LAB, spriteShape: 1, spriteFacility: 13}
  - {type: WORKSHOP, spriteShape: 1, spriteFacility: 14}
  - {type: HANGAR, spriteShape: 24, spriteFacility: 24}
  - {type: PSI_LAB, spriteShape: 1, spriteFacility: 15}
  - {type: CONTAINMENT, spriteShape: 1, spriteFacility: 16}
  - {type: DEFENSE, spriteShape: 1, spriteFacility: 17}
  - {type: STORE_ROOMS, spriteShape: 1, spriteFacility: 18}
  - {type: RADAR, spriteShape: 1, spriteFacility: 19, size: 1, buildTime: 12, radarRange: 1500}
  - {type: DOME, spriteShape: 26, spriteFacility: 26, size: 3, buildTime: 30}
  - {type: OFF_FRAMES, spriteShape: 60, spriteFacility: 61, size: 1, buildTime: 5}
crafts:
  - {type: INTERCEPTOR, sprite: 0}
  - {type: TRANSPORT, sprite: 1}
regions:
  - {type: STR_NORTH_AMERICA, areas: [[190, 310, -72, -25]]}
)";
}

/// Topics for the research screens beside the base rules' LIVE_ALIEN and THEORY: costs of
/// 100, 1 and twenty million, one that requires THEORY, and one that needs a plain item.
inline const char *researchRules()
{
	return R"(
research:
  - {name: COST_100, cost: 100}
  - {name: COST_1, cost: 1}
  - {name: COSTLY, cost: 20000000}
  - {name: GATED, cost: 10, requires: [THEORY]}
  - {name: CRATE, cost: 10, needItem: true}
)";
}

/// The two bases of the screen's tests. Alpha (in the region): a lift at (2, 2) with the
/// hangar at (0, 0) holding its interceptor, quarters (2, 1), stores (1, 2), a laboratory
/// (3, 2), a workshop (2, 3), containment (3, 3) and a corridor (4, 2) being built, with ten
/// free scientists. Beta (in no region): a lift at (0, 0).
inline const char *alphaBase()
{
	return R"(
name: Alpha
lon: 4.3633
lat: -0.8727
scientists: 10
facilities:
  - {type: LIFT, x: 2, y: 2}
  - {type: HANGAR, x: 0, y: 0}
  - {type: QUARTERS, x: 2, y: 1}
  - {type: STORES, x: 1, y: 2}
  - {type: LAB, x: 3, y: 2}
  - {type: WORKSHOP, x: 2, y: 3}
  - {type: CONTAINMENT, x: 3, y: 3}
  - {type: CORRIDOR, x: 4, y: 2, buildTime: 3}
crafts:
  - {type: INTERCEPTOR, id: 1, status: STR_READY}
)";
}

inline const char *betaBase()
{
	return R"(
name: Beta
lon: 0.5
lat: 0.5
facilities:
  - {type: LIFT, x: 0, y: 0}
)";
}

/// A game of the base rules on the dummy drivers with the base pack and the English texts.
struct BaseScreenTest : FrontEndTest
{
	BasePack *pack = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		data.write("SoldierName/none.txt", "");
		data.write("Ruleset/Base.rul", campaignRules());
		data.write("Ruleset/Sprites.rul", baseSpriteRules());
		data.write("Ruleset/Research.rul", researchRules());
		Options::rulesets = {"Base", "Sprites", "Research"};
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		std::ifstream english(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/en-US.yml");
		std::ostringstream text;
		text << english.rdbuf();
		data.write("Language/en-US.yml", text.str());
		game->switchLanguage("en-US");
		pack = new BasePack();
		game->setResourcePack(pack);
	}

	Ruleset *rules() const { return game->getRuleset(); }
	std::wstring tr(const std::string &key) const { return game->getLanguage()->lookup(key); }

	/// A base read as a save gives it.
	Base *loadBase(const std::string &yaml) const
	{
		auto *base = new Base(rules());
		base->load(YAML::Load(yaml), game->getCampaign(), false);
		return base;
	}
	/// A campaign, made the game's, with the region of the rules, Alpha and Beta, and further
	/// bases of a lift each up to count bases in all (none: no base at all).
	Campaign *makeCampaign(size_t count = 2)
	{
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->getRegions()->push_back(new Region(rules()->getRegion("STR_NORTH_AMERICA")));
		const char *named[] = {alphaBase(), betaBase()};
		for (size_t i = 0; i < count; ++i)
			campaign->getBases()->push_back(loadBase(i < 2 ? named[i] : betaBase()));
		return campaign;
	}
	Base *alpha() const { return game->getCampaign()->getBases()->at(0); }

	/// A facility of the rule appended to the base: placed, with the days left.
	static BaseFacility *place(Base &base, const RuleBaseFacility *rule, int x, int y, int days = 0)
	{
		auto *facility = new BaseFacility(rule, &base);
		facility->setX(x);
		facility->setY(y);
		facility->setBuildTime(days);
		base.getFacilities()->push_back(facility);
		return facility;
	}
	BaseFacility *place(Base &base, const std::string &type, int x, int y, int days = 0) const
	{
		return place(base, rules()->getBaseFacility(type), x, y, days);
	}

	State *top() const { return game->getStates().empty() ? nullptr : game->getStates().back(); }
	template <class T>
	T *topAs() const
	{
		return dynamic_cast<T *>(top());
	}
	/// The screen pushed over a blank one (the world map's place) and initialised.
	template <class T>
	T *show(T *state)
	{
		if (game->getStates().empty())
			game->pushState(new BlankState());
		game->pushState(state);
		state->init();
		return state;
	}
	/// Runs the top screen's init, as the main loop does after every change of the stack.
	State *settle()
	{
		if (State *state = top())
			state->init();
		return top();
	}

	static void move(State &state, int x, int y)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.type = SDL_MOUSEMOTION;
		event.motion.x = static_cast<Uint16>(x);
		event.motion.y = static_cast<Uint16>(y);
		send(state, event);
	}
	/// The mouse onto the point, then a click there.
	static void clickAt(State &state, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
	{
		move(state, x, y);
		click(state, x, y, button);
	}
	static void press(State &state, TextButton *button, Uint8 which = SDL_BUTTON_LEFT)
	{
		clickAt(state, button->getX() + 3, button->getY() + 3, which);
	}
	static void keyDown(State &state, SDLKey sym) { key(state, sym); }

	std::string log() const { return user.read("orvane.log"); }
};

}
}
