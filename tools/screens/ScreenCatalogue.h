#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Orvane
{

class ScreenStage;

/// One screen of the game as a player meets it: its name, and how it is opened on the
/// stage, with the state it needs, on top of the game's stack.
struct ScreenCase
{
	std::string name;
	std::function<void(ScreenStage &)> open;
	/// Texts under an open drop-down, or under what the screen draws over its widgets on
	/// purpose, are not to be read.
	bool coverAllowed = false;
	/// Whether the readability test reads it: the developer's test screen of patterns is
	/// only pictured.
	bool checked = true;
};

/// Every screen of the game, in the order a campaign meets them.
const std::vector<ScreenCase> &screenCatalogue();

/// A screen class the catalogue cannot open, and why.
struct UnopenedScreen
{
	std::string screen;
	std::string why;
};

/// The screen classes left out of the catalogue: bases that are never shown alone, and
/// screens that only the running program can reach.
const std::vector<UnopenedScreen> &unopenedScreens();

}
