#pragma once
#include <string>
#include <vector>

namespace Orvane
{

class Base;
class Ufo;

/// The base's defences firing at the UFO that attacks it, one step at a time and with no
/// window: each facility of the defence list is announced, fires and hits or misses, a
/// finished grav shield grants one more pass of them all, and the sequence ends when the UFO
/// is destroyed or the passes are done. The base's defences must be set up already.
class BaseDefenseSequence
{
public:
	/// What one step shows and plays. Cells hold language keys (a facility's type name
	/// among them); an empty cell stays blank.
	struct Step
	{
		/// The line under the title appears.
		bool showInit = false;
		/// The sequence is over: the way out appears.
		bool showOk = false;
		/// The cells of a row added to the list; none when no row is added.
		std::vector<std::string> newRow;
		/// A cell of a row already shown that is filled; row -1 when none is.
		int row = -1;
		int column = -1;
		std::string cell;
		/// Index in the world map's sound set; -1 for silence.
		int sound = -1;
	};

	/// The sound of the UFO going down.
	static constexpr int UFO_DESTROYED_SOUND = 11;

	BaseDefenseSequence(Base &base, Ufo &ufo);

	/// The next step; nothing once the sequence is over.
	Step nextStep();
	/// The way out has been shown.
	bool isOver() const { return _stepCount == -1; }

	int getGravShieldCount() const { return _gravShieldCount; }
	int getDefenceCount() const { return _defenceCount; }

private:
	enum Action
	{
		ANNOUNCE,
		FIRE,
		RESOLVE,
		REPORT_DESTROYED,
		FINISH
	};

	Base &_base;
	Ufo &_ufo;
	int _stepCount = 0;
	int _currentRow = -1;
	int _shieldPasses = 0;
	int _gravShieldCount = 0;
	int _defenceCount = 0;
	int _shotsThisPass = 0;
	Action _action = ANNOUNCE;
};

}
