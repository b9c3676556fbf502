/*
 * Splits the command line in two: the tool's own double-dash arguments are read here, and
 * single-dash pairs are handed to the game's option parser. It then loads the rules and the land
 * map, starts a simulated campaign and advances it month by month, printing the counts gathered
 * since the last line. Options must be settled before the rules load, since they name the data
 * folder and the rulesets. A failure anywhere ends in one message and exit code 1.
 */
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Engine/Language.h"
#include "Engine/OptionDef.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Geoscape/CampaignSimulator.h"
#include "Geoscape/LandMap.h"
#include "Rules/Ruleset.h"

// Plays a campaign with no window and prints a line a month:
// orvane-simulate -data DIR [-user DIR] [--months N] [--seed S] [--base LON,LAT] [--save FILE]
//                 [--checkpoint-month M FILE] [-KEY VALUE]...
// The options start at their defaults and -KEY VALUE sets one as on the game's command line.
// Saves, automatic ones included, go to the user folder (the current one without -user).
int main(int argc, char **argv)
{
	using namespace Orvane;
	std::string save, checkpoint;
	// The program name goes first because the game's parser is given an ordinary argument array,
	// with the options after it.
	std::vector<char *> gameArgs{argv[0]};
	int months = 12, checkpointMonth = -1;
	uint64_t seed = 1;
	bool placed = false;
	std::pair<double, double> base;
	try
	{
		for (int i = 1; i < argc; ++i)
		{
			const std::string arg = argv[i];
			// Moves the loop's own index on, so the value is not read again as an argument. A
			// value may thus begin with a dash, as in --base -70,40.
			auto value = [&]() -> std::string {
				if (i + 1 >= argc)
					throw std::runtime_error(arg + " needs a value");
				return argv[++i];
			};
			if (arg == "--months")
				months = std::stoi(value());
			else if (arg == "--seed")
				seed = std::stoull(value());
			else if (arg == "--save")
				save = value();
			else if (arg == "--checkpoint-month")
			{
				checkpointMonth = std::stoi(value());
				checkpoint = value();
			}
			else if (arg == "--base")
			{
				const std::string v = value();
				const size_t comma = v.find(',');
				if (comma == std::string::npos)
					throw std::runtime_error("--base needs LON,LAT");
				// Coordinates are kept in radians: --base 10,50 becomes about 0.1745 and 0.8727.
				const double degree = 3.141592653589793 / 180;
				base = {std::stod(v.substr(0, comma)) * degree, std::stod(v.substr(comma + 1)) * degree};
				placed = true;
			}
			else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-')
			{
				if (i + 1 >= argc)
					throw std::runtime_error(arg + " needs a value");
				gameArgs.push_back(argv[i]);
				gameArgs.push_back(argv[++i]);
			}
			else
				throw std::runtime_error("unknown argument " + arg);
		}
		// The order matters: the options are declared, set to defaults, parsed from the collected
		// pairs, and only then does each definition take its command-line value.
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder.clear();
		Options::userFolder.clear();
		Options::commandLine.clear();
		Options::parseCommandLine(static_cast<int>(gameArgs.size()), gameArgs.data());
		for (const OptionDef &def : Options::optionDefs)
			def.applyCommandLine();
		if (Options::dataFolder.empty())
			throw std::runtime_error("-data DIR is needed");
		const std::string data = Options::dataFolder;
		if (!Options::userFolder.empty() && !PlatformFiles::folderExists(Options::userFolder))
			PlatformFiles::createFolder(Options::userFolder);
		Options::searchFolders.clear();
		Ruleset rules;
		// The call returns the rulesets that failed with their messages, so the loop body runs
		// only on failure and the first one ends the program.
		for (const auto &failed : rules.loadRulesets(Options::rulesets))
			throw std::runtime_error(failed.first + ": " + failed.second);
		rules.sortLists();
		const LandMap land = LandMap::fromWorldFile(data + "GEODATA/WORLD.DAT");
		Language language;
		CampaignSimulator sim(rules, land, language);
		sim.setAutosaves(true);
		sim.start(seed, placed ? &base : nullptr);
		for (int month = 1; month <= months; ++month)
		{
			// False means that the campaign is lost. The month's line is still printed before the
			// loop ends.
			const bool going = sim.runUntilMonths(month);
			Campaign &c = sim.getCampaign();
			const GameClock &t = *c.getTime();
			std::cout << t.getYear() << '-' << t.getMonth() << '-' << t.getDay() << " funds " << c.getFunds()
					  << " rating " << sim.getCounts().rating << " spawned " << sim.getCounts().ufosSpawned
					  << " missions " << c.getAlienMissions().size()
					  << " alienBases " << c.getAlienBases()->size()
					  << " detected " << sim.getCounts().ufosDetected << " downed " << sim.getCounts().ufosDowned
					  << " fights " << sim.getCounts().fights << " notices";
			for (const auto &kind : sim.getCounts().notices)
				std::cout << ' ' << kind.first << '=' << kind.second;
			std::cout << std::endl;
			sim.clearCounts();
			// Months count from 1, so the default of -1 never matches and no checkpoint is
			// written.
			if (month == checkpointMonth)
				c.save(checkpoint);
			if (!going)
			{
				std::cout << "campaign lost" << std::endl;
				break;
			}
		}
		if (!save.empty())
			sim.getCampaign().save(save);
	}
	catch (const std::exception &e)
	{
		std::cerr << "orvane-simulate: " << e.what() << std::endl;
		return 1;
	}
	return 0;
}
