/*
 * Runs each case of the screen catalogue on one shared stage, which is reset before the case opens
 * its screen, and turns the drawn display into a picture. The pictures are written one by one and
 * also kept for the contact sheet at the end. A case that throws is counted and skipped, and any
 * such failure makes the exit code 1.
 */
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>
#include "Engine/Logger.h"
#include "Engine/Surface.h"
#include "screens/ScreenCatalogue.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenStage.h"

// Opens every screen of the game headless on the sample data and writes one PNG a screen and
// a contact sheet of all of them: orvane-screens [-data PATH] OUT
int main(int argc, char **argv)
{
	using namespace Orvane;
	std::string data, out;
	// An unknown option or a second output path clears the output and ends the loop, so the one
	// test for an empty path below covers every bad command line.
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "-data" && i + 1 < argc)
			data = argv[++i];
		else if (out.empty() && !arg.empty() && arg[0] != '-')
			out = arg;
		else
			out.clear(), i = argc;
	}
	if (out.empty())
	{
		std::cerr << "usage: " << argv[0] << " [-data PATH] OUT" << std::endl;
		return 2;
	}
	// SDL reads these when its subsystems start, so they must be set before the stage is made.
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	Logger::logThreshold = LOG_WARNING;
	try
	{
		std::filesystem::create_directories(out);
		const std::string folder = out.back() == '/' ? out : out + "/";
		ScreenStage stage(data);
		std::vector<ScreenPicture> pictures;
		int failed = 0;
		for (const ScreenCase &screen : screenCatalogue())
		{
			try
			{
				stage.reset();
				screen.open(stage);
				Surface &display = stage.draw();
				pictures.push_back(ScreenPicture::of(screen.name, display, stage.palette()));
				ScreenPictures::writePng(pictures.back(), folder + screen.name + ".png");
			}
			catch (const std::exception &e)
			{
				std::cerr << screen.name << ": " << e.what() << std::endl;
				++failed;
			}
		}
		ScreenPictures::writePng(ScreenPictures::contactSheet(pictures, 8), folder + "contact-sheet.png");
		std::cout << pictures.size() << " screens written to " << folder << ", with contact-sheet.png";
		if (failed > 0)
			std::cout << "; " << failed << " did not open";
		std::cout << std::endl;
		for (const UnopenedScreen &left : unopenedScreens())
			std::cout << "not opened: " << left.screen << " (" << left.why << ")" << std::endl;
		return failed == 0 ? 0 : 1;
	}
	catch (const std::exception &e)
	{
		std::cerr << "orvane-screens: " << e.what() << std::endl;
		return 1;
	}
}
