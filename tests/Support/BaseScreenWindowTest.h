#pragma once
#include <string>
#include "Engine/Palette.h"
#include "Support/ProgramWindowTest.h"

namespace Orvane
{

/// A program window test that looks at the base screens, drawn in the second palette of the
/// data folder's palette file.
class BaseScreenWindowTest : public ProgramWindowTest
{
public:
	explicit BaseScreenWindowTest(std::string shotFolder, Misses misses = Misses::UnderTheName);

	void SetUp() override;

	using ProgramWindowTest::shows;
	/// Whether the pixel of the layout point shows the colour of the base screens' palette.
	bool shows(const Picture &p, int px, int py, int index) const;

	Palette basescape;
};

}
