#pragma once
#include <functional>

namespace Orvane
{

class Base;
class Globe;
class State;

/// The base screens that the world-map dialogs open. They belong to the base screens, which
/// the program fills in at start-up; while one is empty the dialog goes on without it.
struct BaseScreenOpeners
{
	/// The base screen of the base.
	static std::function<State *(Base *base, Globe *globe)> openBaseScreen;
	/// The placing of a new base's access lift on its grid.
	static std::function<State *(Base *base, Globe *globe, bool first)> openPlaceLift;
};

}
