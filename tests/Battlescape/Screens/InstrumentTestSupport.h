#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <lodepng.h>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Campaign/Campaign.h"
#include "Campaign/SaveNode.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"

namespace Orvane
{
namespace Testing
{

/// The fixture's standard battle as the game's own, on the sample data: the wounded soldier
/// with a sidearm at (2, 2, 0), the soldier with the full kit at (7, 3, 0), the rover, aliens
/// and civilians.
struct InstrumentTest : FrontEndTest
{
	Battlefield *battle = nullptr;
	CombatUnit *wounded = nullptr, *kitted = nullptr, *rover = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = sampleFolder();
		Options::audioMuted = true;
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		{
			Fixtures::BattleFixture fixture(sampleFolder());
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		shapes.clear();
		MapDataSet::loadLOFTEMPS(sampleFolder() + "GEODATA/LOFTEMPS.DAT", shapes);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", rules);
		battle = campaign->getBattle();
		ASSERT_NE(battle, nullptr);
		battle->loadMapResources(*rules, game->getResourcePack());
		for (CombatUnit *u : battle->getUnits())
		{
			if (u->getFaction() != CombatUnit::FACTION_PLAYER)
				continue;
			CombatUnit *&slot = u->getSize() == 2 ? rover : wounded == nullptr ? wounded : kitted;
			slot = u;
		}
		ASSERT_NE(kitted, nullptr);
		ASSERT_NE(rover, nullptr);
	}

	/// The first item of the battle of that type.
	CombatItem *itemOfType(const std::string &type) const
	{
		for (CombatItem *item : battle->getItems())
			if (item->getRules()->getType() == type)
				return item;
		return nullptr;
	}
	/// A new item of the battle, carried by no one.
	CombatItem *newItem(const std::string &type)
	{
		auto *item = new CombatItem(game->getRuleset()->getItem(type), battle->getItemIdCounter());
		battle->getItems().push_back(item);
		return item;
	}
	/// Overwrites fields of the unit as its saved record would.
	static void setRecord(CombatUnit *unit, const std::string &yaml) { unit->load(SaveNode(YAML::Load(yaml))); }
	/// Moves the unit to the cell, its tile link with it.
	void moveUnit(CombatUnit *unit, const Position &to)
	{
		if (MapTile *from = battle->tileAt(unit->getPosition()); from != nullptr && from->getUnit() == unit)
			from->setUnit(nullptr);
		unit->setPosition(to);
		MapTile *tile = battle->tileAt(to);
		tile->setUnit(unit);
		unit->setTile(tile);
	}
	/// The screens from the last full-screen one up, drawn on the display's 320 x 200 base
	/// surface as the main loop draws them. With ORVANE_KEEP_PICTURES naming a folder, the
	/// picture is also written there for a person to look at.
	Surface &draw(const std::string &name)
	{
		const std::vector<State *> &states = game->getStates();
		game->getScreen()->setPalette(states.back()->getPalette());
		Surface *display = game->getScreen()->getSurface();
		SDL_FillRect(display->getSurface(), nullptr, 0);
		size_t first = states.size() - 1;
		while (first > 0 && !states[first]->isFullScreen())
			--first;
		for (size_t i = first; i < states.size(); ++i)
			states[i]->blit();
		if (const char *keep = std::getenv("ORVANE_KEEP_PICTURES"))
		{
			const SDL_Color *colors = states.back()->getPalette();
			std::vector<unsigned char> rgb;
			for (int y = 0; y < display->getHeight(); ++y)
				for (int x = 0; x < display->getWidth(); ++x)
				{
					const SDL_Color &c = colors[display->getPixel(x, y)];
					rgb.insert(rgb.end(), {c.r, c.g, c.b});
				}
			lodepng::encode(std::string(keep) + "/" + name + ".png", rgb, unsigned(display->getWidth()),
				unsigned(display->getHeight()), LCT_RGB);
		}
		return *display;
	}
	template <typename Screen> static bool onTop(const Game &g)
	{
		return !g.getStates().empty() && dynamic_cast<Screen *>(g.getStates().back()) != nullptr;
	}
};

}
}
