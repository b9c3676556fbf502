#pragma once
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Support/TempDir.h"
#include "fixtures/Canvas.h"
#include "fixtures/SampleData.h"

namespace Orvane
{

/// The generated sample data folder, written once for all the tests of the executable.
inline const std::string &sampleFolder()
{
	static TempDir folder;
	static bool written = false;
	if (!written)
	{
		Fixtures::writeSampleData(folder.path());
		written = true;
	}
	return folder.path();
}

/// A copy of the sample folder that a test may change.
inline void copySample(const TempDir &target)
{
	std::filesystem::copy(sampleFolder(), target.path(),
						  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

/// An 8-bit BMP of the canvas, grey palette; returns the path.
inline std::string writeBmp(const std::string &path, const Fixtures::Canvas &canvas)
{
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, canvas.width(), canvas.height(), 8, 0, 0, 0, 0);
	SDL_Color grey[256];
	for (int i = 0; i < 256; ++i)
		grey[i].r = grey[i].g = grey[i].b = static_cast<Uint8>(i);
	SDL_SetColors(s, grey, 0, 256);
	for (int y = 0; y < canvas.height(); ++y)
		for (int x = 0; x < canvas.width(); ++x)
			static_cast<Uint8 *>(s->pixels)[y * s->pitch + x] = canvas.get(x, y);
	SDL_SaveBMP(s, path.c_str());
	SDL_FreeSurface(s);
	return path;
}

/// A test on a data folder, with the audio device open (dummy driver) unless muted, and
/// the log written to a file of its own.
struct DataFolderTest : ::testing::Test
{
	TempDir logDir;
	std::string oldData, oldLog;
	std::vector<std::string> oldSearch;
	bool audioOpen = false;

	void useFolder(const std::string &folder) { Options::dataFolder = folder; }

	void openAudio()
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
		ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
		audioOpen = true;
		Options::audioMuted = false;
	}

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		oldLog = Logger::logFilePath();
		Options::searchFolders.clear();
		Logger::logFilePath() = logDir.path() + "test.log";
		Options::audioMuted = true;
	}

	void TearDown() override
	{
		if (audioOpen)
		{
			Mix_CloseAudio();
			SDL_Quit();
		}
		Options::audioMuted = false;
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
	}

	std::string log() const
	{
		std::ifstream in(logDir.path() + "test.log");
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
};

}
