#pragma once
#include <functional>
#include <string>

namespace Orvane
{

class Base;
class State;

/// The research, manufacture and encyclopaedia screens that the research and production
/// notices lead to. The program fills them in at start-up; while one is empty the notice
/// closes and says so in the log.
struct BaseWorkOpeners
{
	/// The research allocation of the base.
	static std::function<State *(Base *base)> openResearch;
	/// The manufacture allocation of the base.
	static std::function<State *(Base *base)> openManufacture;
	/// Pushes the encyclopaedia article of the id (or of the id with "_UC" appended).
	static std::function<void(const std::string &id)> openArticle;
};

}
