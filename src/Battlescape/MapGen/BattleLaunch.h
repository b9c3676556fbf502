#pragma once
#include <functional>
#include <string>

namespace Orvane
{

class AlienBase;
class Base;
class Craft;
class Game;
class TerrorSite;
class Ufo;

/// What the battle map generator is given to start a battle, from the quick battle's set-up or
/// from the world map, and what the briefing then shows. The targets belong to the campaign.
struct BattleLaunch
{
	/// The battle's mission type.
	std::string missionType;
	/// The globe texture under the target, 0 or more.
	int worldTexture = 0;
	/// 0 to 15.
	int worldShade = 0;
	std::string alienRace;
	/// The quick battle's alien equipment row; a campaign's battle takes it from its months.
	int alienItemLevel = 0;
	int depth = 0;
	/// The craft flying the mission; none for a base defence.
	Craft *craft = nullptr;
	/// The base defended; none for every other mission.
	Base *base = nullptr;
	Ufo *ufo = nullptr;
	TerrorSite *terrorSite = nullptr;
	AlienBase *alienBase = nullptr;
	/// A battle the world map starts: a failure sends the craft home and shows the error over
	/// the world map; a quick battle's goes back to the main menu.
	bool fromWorldMap = false;

	/// The hand-over to the battle map generator, which the program entry fills; no battle
	/// starts without it.
	static std::function<void(Game &, const BattleLaunch &)> start;
};

}
