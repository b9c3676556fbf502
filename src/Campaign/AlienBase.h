/*
 * Adds to a Target what tells one alien base from another, its id and race, and two flags on its
 * state that other code sets and reads.
 */
#pragma once
#include <string>
#include "Target.h"

namespace Orvane
{

/// An alien base, discovered by the player or not.
class AlienBase : public Target
{
public:
	AlienBase();
	~AlienBase() override;
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;
	void saveId(YAML::Emitter &out) const override;
	std::wstring getName(const Language *language) const override;

	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	std::string getRace() const { return _race; }
	void setRace(const std::string &race) { _race = race; }
	bool isInBattlescape() const { return _inBattlescape; }
	void setInBattlescape(bool inBattlescape) { _inBattlescape = inBattlescape; }
	bool isDiscovered() const { return _discovered; }
	void setDiscovered(bool discovered) { _discovered = discovered; }

private:
	// A saved mission finds its base again by this number and takes the first match, so it must be
	// unique.
	int _id;
	std::string _race;
	bool _inBattlescape, _discovered;
};

}
