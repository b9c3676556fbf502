// Loads the input as a rule file and runs the operations of the battle rules on what it
// made: inventory cells, fits and move costs, explosion radii, hand sprites, race members,
// living weapons and deployment counts. Only crashes and sanitizer reports count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleAlienRace.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "FuzzFile.h"

namespace
{

std::string prepare()
{
	const std::string root = Orvane::makeFuzzFolder();
	std::filesystem::create_directories(root + "SoldierName");
	std::filesystem::create_directories(root + "Ruleset");
	// An empty first file, so that the input is read with a mod offset.
	std::ofstream(root + "Ruleset/Base.rul") << "";
	return root;
}

// The ends of the int range, and values on or next to cell and screen sized edges such as 16, 32,
// 48, 200 and 320. The lowest int is written as a subtraction because 2147483648 does not fit an
// int before the minus applies. The list serves as pixel positions and as race ranks.
const int POINTS[] = {-2147483647 - 1, -17, -1, 0, 1, 15, 16, 31, 32, 47, 48, 150, 199, 200, 304, 319, 320, 2147483647};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const std::string root = prepare();
	// The sprite set outlives the call, and the flag makes sure its frames are added for the first
	// input only.
	static Orvane::SpriteSet bigObs(32, 48);
	static bool framed = false;
	if (!framed)
	{
		// Frames 0 to 3 each get one coloured pixel, so drawing has something to copy; a sprite
		// number from the input may still lie outside them.
		for (int i = 0; i < 4; ++i)
			bigObs.addFrame(i)->setPixel(0, 0, 1);
		framed = true;
	}
	Orvane::Logger::logThreshold = -1;
	Orvane::Options::dataFolder = root;
	Orvane::Options::searchFolders.clear();
	{
		std::ofstream out(root + "Ruleset/Fuzz.rul", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	Orvane::Ruleset ruleset;
	// The result is not looked at: when the input is refused, the loops below run over whatever
	// the rule set still holds.
	ruleset.loadRulesets({"Base", "Fuzz"});
	ruleset.sortLists();

	for (const std::string &name : ruleset.getItemsList())
	{
		const Orvane::RuleItem *item = ruleset.getItem(name);
		item->getExplosionRadius();
		// Each item draws on a new surface, so nothing is carried over from the item before.
		Orvane::Surface hand(32, 48);
		item->drawHandSprite(&bigObs, &hand);
	}
	for (const std::string &name : ruleset.getInvsList())
	{
		const Orvane::RuleInventory *inv = ruleset.getInventory(name);
		for (int px : POINTS)
		{
			// With 18 values on each axis, every inventory is asked about 324 points, and about
			// each item at each of them.
			for (int py : POINTS)
			{
				// slotAtPosition gets pointers and may change what they point to, so it works on
				// copies while itemFits below still sees the original point.
				int x = px, y = py;
				inv->slotAtPosition(&x, &y);
				for (const std::string &itemName : ruleset.getItemsList())
					inv->itemFits(ruleset.getItem(itemName), px, py);
			}
		}
		// The inner loop also meets the inventory itself, so a move within one section is covered.
		for (const std::string &other : ruleset.getInvsList())
			inv->getMoveCost(ruleset.getInventory(other));
	}
	for (const std::string &name : ruleset.getArmorsList())
	{
		const Orvane::RuleArmor *armor = ruleset.getArmor(name);
		armor->getCorpseGeo();
		armor->getDamageModifier(armor->getMovementType());
	}
	for (const std::string &name : ruleset.getAlienRacesList())
	{
		const Orvane::RuleAlienRace *race = ruleset.getAlienRace(name);
		for (int rank : POINTS)
		{
			// The ranks include negative and huge ones, and the member may name no known unit; a
			// null unit is skipped.
			if (const Orvane::RuleUnit *unit = ruleset.getUnit(race->getMember(rank)))
				unit->getLivingWeaponItem();
		}
	}
	for (const std::string &name : ruleset.getDeploymentsList())
	{
		for (const Orvane::DeploymentData &group : ruleset.getAlienDeployment(name)->getDeploymentData())
		{
			for (int difficulty = 0; difficulty <= 4; ++difficulty)
				group.getQuantity(difficulty);
		}
	}
	return 0;
}
