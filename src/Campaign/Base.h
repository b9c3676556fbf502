#pragma once
#include <string>
#include <vector>
#include "Target.h"

namespace Orvane
{

class Ruleset;
class Campaign;
class BaseFacility;
class Soldier;
class Craft;
class Transfer;
class ItemStock;
class ResearchJob;
class Production;
class Vehicle;

/// One of the player's bases: its facility grid, personnel, crafts, stores, the
/// deliveries on their way to it and the work it carries out.
class Base : public Target
{
public:
	/// Side of the facility grid, in cells.
	static const int GRID_SIZE = 6;

	explicit Base(const Ruleset *rules);
	~Base() override;
	Base(const Base &) = delete;
	Base &operator=(const Base &) = delete;

	/// Facilities, crafts, items, projects and runs the rules lack are dropped; the staff
	/// of a dropped project or run go back to the free pool.
	void load(const SaveNode &node, Campaign *campaign, bool newGame, bool newBattleGame = false);
	void save(YAML::Emitter &out) const;
	/// The record save writes, as a node.
	YAML::Node save() const;
	void saveId(YAML::Emitter &out) const override;
	std::wstring getName(const Language *language = nullptr) const override;
	void setName(const std::wstring &name) { _name = name; }

	const Ruleset *getRuleset() const { return _rules; }
	/// Owned, in building order.
	std::vector<BaseFacility *> *getFacilities() { return &_facilities; }
	const std::vector<BaseFacility *> *getFacilities() const { return &_facilities; }
	std::vector<Soldier *> *getSoldiers() { return &_soldiers; }
	const std::vector<Soldier *> *getSoldiers() const { return &_soldiers; }
	std::vector<Craft *> *getCrafts() { return &_crafts; }
	const std::vector<Craft *> *getCrafts() const { return &_crafts; }
	/// The craft at the index in the hangar list; none past its end (a list changed under a screen).
	Craft *getCraftAt(size_t index) const { return index < _crafts.size() ? _crafts[index] : nullptr; }
	std::vector<Transfer *> *getTransfers() { return &_transfers; }
	const std::vector<Transfer *> *getTransfers() const { return &_transfers; }
	ItemStock *getItems() { return _items; }
	const ItemStock *getItems() const { return _items; }
	std::vector<ResearchJob *> *getResearch() { return &_research; }
	const std::vector<ResearchJob *> *getResearch() const { return &_research; }
	std::vector<Production *> *getProductions() { return &_productions; }
	const std::vector<Production *> *getProductions() const { return &_productions; }
	/// Free scientists and engineers: those not assigned to any work.
	int getScientists() const { return _scientists; }
	void setScientists(int scientists) { _scientists = scientists; }
	int getEngineers() const { return _engineers; }
	void setEngineers(int engineers) { _engineers = engineers; }
	bool isInBattlescape() const { return _inBattlescape; }
	void setInBattlescape(bool inBattlescape) { _inBattlescape = inBattlescape; }
	bool getRetaliationTarget() const { return _retaliationTarget; }
	void setRetaliationTarget(bool retaliationTarget) { _retaliationTarget = retaliationTarget; }
	/// Filled by setupDefenses.
	const std::vector<Vehicle *> &getVehicles() const { return _vehicles; }
	const std::vector<BaseFacility *> &getDefenses() const { return _defenses; }

	// Capacities of the finished facilities.
	int getAvailableQuarters() const;
	int getAvailableStores() const;
	int getAvailableLaboratories() const;
	int getAvailableWorkshops() const;
	int getAvailableHangars() const;
	int getAvailablePsiLabs() const;
	int getAvailableContainment() const;

	// Personnel and use of the capacities; people in transfer and at work count.
	int getTotalSoldiers() const;
	int getTotalScientists() const;
	int getTotalEngineers() const;
	int getUsedLaboratories() const;
	int getUsedWorkshops() const;
	int getUsedHangars() const;
	int getUsedPsiLabs() const;
	int getUsedContainment() const;
	int getFreeLaboratories() const;
	int getFreeWorkshops() const;
	int getFreePsiLabs() const;
	int getCraftCount(const std::string &craft) const;

	double getUsedStores() const;
	/// Space of the clips that rearming crafts are about to take from the stores.
	double getIgnoredStores() const;
	bool storesOverfull(double extra = 0.0) const;

	/// Soldiers fit for a base defence.
	int getAvailableSoldiers(bool combatReady = false) const;
	int getMonthlyMaintenance() const;

	/// The base owns what is added; the removers hand the staff back to the free pool
	/// and leave the deleting to the caller.
	void addResearch(ResearchJob *research);
	void removeResearch(ResearchJob *research);
	void addProduction(Production *production);
	void removeProduction(Production *production);

	/// Positions in the facility list of the facilities that would lose their way to the
	/// access lift without the given one (none: as the base stands).
	std::vector<size_t> getDisconnectedFacilities(const BaseFacility *removed) const;
	void destroyDisconnectedFacilities();
	/// Destroys the facility at that position and resolves the capacity lost with it.
	void destroyFacility(size_t position);
	/// Fills the defence and vehicle lists for a base defence, turning stored tanks into vehicles.
	void setupDefenses();
	/// After a base defence: deletes every vehicle of the defence list, those of the crafts
	/// at home among them, and empties it.
	void deleteDefenseVehicles();

	// Radar: 0 not seen, 1 seen, 2 seen by a hyper-wave facility (identified).
	/// One radar roll of the finished facilities for the target; draws only when one covers it.
	int detect(const Target *target) const;
	/// Coverage of the finished facilities, without a roll.
	int insideRadarRange(const Target *target) const;
	/// Percentage chance that the aliens find the base at that difficulty level.
	int getDetectionChance(int difficulty) const;

private:
	const Ruleset *_rules;
	std::wstring _name;
	std::vector<BaseFacility *> _facilities;
	std::vector<Soldier *> _soldiers;
	std::vector<Craft *> _crafts;
	std::vector<Transfer *> _transfers;
	ItemStock *_items;
	int _scientists, _engineers;
	std::vector<ResearchJob *> _research;
	std::vector<Production *> _productions;
	bool _inBattlescape, _retaliationTarget;
	/// Vehicles of the crafts at home (owned by them) and those made from the stores (owned here).
	std::vector<Vehicle *> _vehicles;
	std::vector<BaseFacility *> _defenses;

	/// Whether the vehicle rides on one of the base's crafts.
	bool isCraftVehicle(const Vehicle *vehicle) const;
	/// Deletes the transfers for which drop holds.
	template <typename Pred>
	void cancelTransfers(Pred drop);
	void destroyHangarContents(BaseFacility *hangar);
};

}
