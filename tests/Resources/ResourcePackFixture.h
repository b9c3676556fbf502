#pragma once
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Support/TempDir.h"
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
