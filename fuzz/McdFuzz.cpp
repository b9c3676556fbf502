// The first byte gives the voxel shape file's length in shapes, the following bytes are
// that file and the rest is the MCD file of the tile set "BLANKS"; a set that loads is
// patched, then unloaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Rules/MCDPatch.h"
#include "Rules/MapDataSet.h"
#include "fixtures/PckWriter.h"
#include "FuzzFile.h"

namespace
{

std::string prepare()
{
	const std::string root = Orvane::makeFuzzFolder();
	Orvane::Fixtures::writePck(root + "TERRAIN/BLANKS.PCK", root + "TERRAIN/BLANKS.TAB", 32, 40,
		{std::vector<uint8_t>(32 * 40, 1)});
	return root;
}

void write(const std::string &path, const uint8_t *data, size_t size)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

const Orvane::MCDPatch &patch()
{
	static Orvane::MCDPatch p;
	static bool loaded = false;
	if (!loaded)
	{
		p.load(YAML::Load("{type: BLANKS, data: [{MCDIndex: 0, deathTile: 1, armor: 9, LOFTS: [1, 0]},"
			" {MCDIndex: 1, HEBlock: 3, terrainHeight: -4, noFloor: true}]}"));
		loaded = true;
	}
	return p;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const std::string root = prepare();
	if (size < 1)
		return 0;
	Orvane::Options::dataFolder = root;
	Orvane::Options::searchFolders.clear();
	const size_t loftSize = std::min(size_t(data[0]) * 32, size - 1);
	write(root + "LOFTEMPS.DAT", data + 1, loftSize);
	write(root + "TERRAIN/BLANKS.MCD", data + 1 + loftSize, size - 1 - loftSize);
	std::vector<uint16_t> voxels;
	Orvane::MapDataSet set("BLANKS");
	try
	{
		Orvane::MapDataSet::loadLOFTEMPS(root + "LOFTEMPS.DAT", voxels);
		set.loadData();
		patch().modifyData(&set);
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
