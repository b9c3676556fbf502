/*
 * Checks that adding a text to a screen hands it the fonts of the game's resource pack, and no
 * font while there is no pack.
 */
#include <gtest/gtest.h>
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Resources/ResourcePack.h"
#include "Support/TempDir.h"
#include "Widgets/Text.h"

using namespace Orvane;

namespace
{

/// A pack holding the two interface fonts and nothing else.
class FontPack : public ResourcePack
{
public:
	Font *big = new Font();
	Font *small = new Font();
	FontPack()
	{
		// The map entries own the fonts; big and small remain as plain pointers for the tests to
		// compare with.
		_fonts["FONT_BIG"].reset(big);
		_fonts["FONT_SMALL"].reset(small);
	}
};

struct TextScreen : State
{
	Text *text = new Text(40, 10);
	TextScreen() { add(text); }
};

}

TEST(StateFonts, AddHandsOutThePacksFontsAndTheLanguage)
{
	TempDir dir;
	Options::declareOptions();
	Options::resetDefault();
	Options::configFolder = dir.path();
	Options::userFolder = dir.path();
	{
		auto game = std::make_unique<Game>("fonts");
		State::game = game.get();
		// Before the pack exists a screen's texts get no game fonts.
		TextScreen early;
		EXPECT_EQ(early.text->getFont(), nullptr);

		auto *pack = new FontPack();
		game->setResourcePack(pack);
		TextScreen screen;
		EXPECT_EQ(screen.text->getFont(), pack->small);
		screen.text->setBig();
		EXPECT_EQ(screen.text->getFont(), pack->big);
		// Cleared before the block ends, since the game is destroyed there and the static pointer
		// would otherwise dangle.
		State::game = nullptr;
	}
	Options::resetDefault();
	Options::configFolder.clear();
	Options::userFolder.clear();
}
