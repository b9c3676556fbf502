#pragma once
#include <SDL.h>
#include <string>
#include <vector>
#include "BattleControllerSupport.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitFallBState.h"
#include "Battlescape/UnitTurnBState.h"
#include "Battlescape/UnitWalkBState.h"

namespace Orvane
{

/// A controller test whose walks, turns and falls are the real states; the shots stay
/// probes, and the sounds played are written down.
struct MoveTest : ControllerTest
{
	std::vector<int> sounds;
	int oldPreview = 0;
	bool oldStrafe = false, oldConfirm = false;
	SDLMod oldMods = KMOD_NONE;

	void SetUp() override
	{
		ControllerTest::SetUp();
		oldPreview = Options::battleNewPreviewPath;
		oldStrafe = Options::strafe;
		oldConfirm = Options::battleConfirmFireMode;
		oldMods = SDL_GetModState();
		Options::battleNewPreviewPath = 0;
		Options::strafe = false;
		Options::battleConfirmFireMode = false;
		BattlescapeGame::Links &links = BattlescapeGame::links;
		links.walk = [](BattlescapeGame *g, const UnitAction &a) { return new UnitWalkBState(g, a); };
		links.turn = [](BattlescapeGame *g, const UnitAction &a) { return new UnitTurnBState(g, a); };
		links.fall = [](BattlescapeGame *g) { return new UnitFallBState(g); };
		links.playSound = [this](int sound) { sounds.push_back(sound); };
	}
	void TearDown() override
	{
		Options::battleNewPreviewPath = oldPreview;
		Options::strafe = oldStrafe;
		Options::battleConfirmFireMode = oldConfirm;
		SDL_SetModState(oldMods);
		ControllerTest::TearDown();
	}

	Battlefield &draw(const std::vector<std::vector<std::string>> &levels,
		const std::vector<Fixtures::BattleFixture::UnitPlacement> &units)
	{
		Fixtures::BattleFixture::AsciiMap map;
		map.levels = levels;
		map.units = units;
		Battlefield &b = fixture->fromAscii(map);
		// Daylight: sight reaches across the map.
		b.setGlobalShade(0);
		b.getTileEngine()->applySunLight();
		return b;
	}
	/// Moves the unit to the cell at once.
	void place(CombatUnit *unit, const Position &to)
	{
		if (unit->getTile() != nullptr && unit->getTile()->getUnit() == unit)
			unit->getTile()->setUnit(nullptr);
		unit->setPosition(to);
		unit->setLastPosition(to);
		unit->setTile(battle().tileAt(to));
		battle().tileAt(to)->setUnit(unit);
	}
	/// Steps the front state until the queue is empty; the steps taken, or -1 past the limit.
	int runStates(int limit = 2000)
	{
		for (int n = 0; n < limit; ++n)
		{
			if (!game->isBusy())
				return n;
			game->stepFrontState();
		}
		return -1;
	}
	/// Plans the unit's path to the cell and queues its walk as the player's commands do.
	void walk(CombatUnit *unit, const Position &to, bool running = false)
	{
		UnitAction action;
		action.type = UnitAction::WALK;
		action.actor = unit;
		action.target = to;
		action.running = running;
		battle().getPathfinding()->findPath(unit, to, nullptr, 1000);
		game->queueBack(new UnitWalkBState(game.get(), action));
	}
	/// A turn of that kind towards the cell.
	void turn(CombatUnit *unit, const Position &to, int kind = UnitAction::NONE)
	{
		UnitAction action;
		action.type = kind;
		action.actor = unit;
		action.target = to;
		game->queueBack(new UnitTurnBState(game.get(), action));
	}
	static bool has(const std::vector<int> &list, int value)
	{
		return std::find(list.begin(), list.end(), value) != list.end();
	}
};

}
