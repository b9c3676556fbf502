#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "fixtures/BattleFixture.h"

namespace Orvane
{

/// The battle fixture's data folder, written once and removed when the program ends.
inline const std::string &battleBenchFolder()
{
	static struct Folder
	{
		std::string path;
		Folder()
		{
			std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
			if (mkdtemp(pattern.data()) == nullptr)
				std::abort();
			path = pattern + "/";
			Fixtures::BattleFixture::writeData(path);
		}
		~Folder()
		{
			std::error_code ignored;
			std::filesystem::remove_all(path, ignored);
		}
	} folder;
	return folder.path;
}

}
