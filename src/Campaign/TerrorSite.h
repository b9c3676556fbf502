/*
 * Declares a globe target with an id, a race, a countdown in seconds and a battle flag, all plain
 * values that the setters store unchecked.
 */
#pragma once
#include <cstdint>
#include <string>
#include "Target.h"

namespace Orvane
{

/// A city held by the aliens for a while.
class TerrorSite : public Target
{
public:
	TerrorSite();
	~TerrorSite() override;
	// Not virtual, and it hides Target::load: called through a Target, only the place would be
	// read.
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;
	void saveId(YAML::Emitter &out) const override;
	std::wstring getName(const Language *language) const override;

	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	/// Seconds of game time until the aliens leave.
	uint32_t getSecondsRemaining() const { return _secondsRemaining; }
	void setSecondsRemaining(uint32_t seconds) { _secondsRemaining = seconds; }
	std::string getRace() const { return _race; }
	void setRace(const std::string &race) { _race = race; }
	bool isInBattlescape() const { return _inBattlescape; }
	void setInBattlescape(bool inBattlescape) { _inBattlescape = inBattlescape; }

private:
	int _id;
	// Unsigned, so whoever counts it down must stop at 0 rather than subtract past it.
	uint32_t _secondsRemaining;
	std::string _race;
	bool _inBattlescape;
};

}
