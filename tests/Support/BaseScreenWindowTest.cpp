#include "Support/BaseScreenWindowTest.h"
#include <utility>

namespace Orvane
{

namespace
{

/// Each palette of the palette file takes 774 bytes; the base screens' is the second.
const int PAL_BASESCAPE_OFFSET = 774;

}

BaseScreenWindowTest::BaseScreenWindowTest(std::string shotFolder, Misses misses)
	: ProgramWindowTest(std::move(shotFolder), misses)
{
}

void BaseScreenWindowTest::SetUp()
{
	ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
	basescape.loadDat(data + "GEODATA/PALETTES.DAT", 256, PAL_BASESCAPE_OFFSET);
}

bool BaseScreenWindowTest::shows(const Picture &p, int px, int py, int index) const
{
	return ProgramWindowTest::shows(p, px, py, basescape, index);
}

}
