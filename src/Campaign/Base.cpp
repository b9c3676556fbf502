/*
 * Keeps a base's lists of facilities, people, crafts, goods and work, and computes capacities, use
 * and upkeep from them on demand instead of caching totals. Scientists and engineers are either in
 * a free pool or assigned to a job, so code that shrinks or drops a job must pay its staff back
 * into the pool. Loading fills the lists in an order where later entries can refer to earlier
 * ones. Destroying a facility compares the used capacity with what will remain and cancels work or
 * deliveries until it fits, before the facility leaves the list. The defence setup borrows
 * vehicles from crafts at home and builds others out of stored items.
 */
#include "Base.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include "BaseFacility.h"
#include "Craft.h"
#include "CraftWeapon.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "ItemStock.h"
#include "Production.h"
#include "ResearchJob.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleResearch.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Soldier.h"
#include "Transfer.h"
#include "Vehicle.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

// Counts and costs are summed in 64 bits and handed out as 32-bit values, so that a
// hostile save wraps around instead of overflowing.

namespace
{
// Category that marks a production run as building crafts; such runs take hangar room in
// getUsedHangars and can be given up in destroyHangarContents.
const char *const CRAFT_CATEGORY = "STR_CRAFT";

/// Units of a run already finished; a rule without a time finishes none.
int unitsDone(const Production *production)
{
	// Whole units only: 250 spent at 100 per unit gives 2. The test on time also keeps the
	// division away from zero.
	const int time = production->getRules()->getManufactureTime();
	return time > 0 ? production->getTimeSpent() / time : 0;
}

// Takes the pointer out of the list without deleting what it points to; a pointer that is not in
// the list changes nothing.
template <typename T>
void eraseFirst(std::vector<T *> &list, const T *item)
{
	auto found = std::find(list.begin(), list.end(), item);
	if (found != list.end())
		list.erase(found);
}
}

// The rules are only borrowed and must outlive the base, while the item stock is created here and
// deleted by the destructor.
Base::Base(const Ruleset *rules)
	: _rules(rules), _items(new ItemStock()), _scientists(0), _engineers(0), _inBattlescape(false),
	  _retaliationTarget(false)
{
}

Base::~Base()
{
	for (BaseFacility *facility : _facilities)
		delete facility;
	for (Soldier *soldier : _soldiers)
		delete soldier;
	for (ResearchJob *research : _research)
		delete research;
	for (Craft *craft : _crafts)
	{
		// A craft owns its vehicles, yet setupDefenses may have listed them in _vehicles too. They
		// are struck from that list before the craft goes, so that the last loop deletes only
		// vehicles made from the stores.
		for (Vehicle *vehicle : *craft->getVehicles())
			eraseFirst(_vehicles, vehicle);
		delete craft;
	}
	for (Transfer *transfer : _transfers)
		delete transfer;
	delete _items;
	for (Production *production : _productions)
		delete production;
	for (Vehicle *vehicle : _vehicles)
		delete vehicle;
}

void Base::load(const SaveNode &node, Campaign *campaign, bool newGame, bool newBattleGame)
{
	Target::load(node);
	if (const SaveNode &name = node["name"])
		_name = Language::utf8ToWide(name.as<std::string>());

	// The player places the starting facilities himself.
	const bool placeByHand = newGame && Options::customInitialBase && !newBattleGame;
	if (const SaveNode &facilities = node["facilities"]; facilities && !placeByHand)
	{
		for (const SaveNode &entry : facilities)
		{
			const RuleBaseFacility *rule = _rules->getBaseFacility(entry["type"].as<std::string>());
			if (!rule)
				continue;
			// The unique_ptr holds the new object while its own load runs, so a malformed entry
			// that throws does not leak it. The other lists below are read the same way.
			auto facility = std::make_unique<BaseFacility>(rule, this);
			facility->load(entry);
			_facilities.push_back(facility.release());
		}
	}

	// Crafts come before the soldiers, whose craft links name them.
	for (const SaveNode &entry : node["crafts"])
	{
		const RuleCraft *rule = _rules->getCraft(entry["type"].as<std::string>());
		if (!rule)
			continue;
		auto craft = std::make_unique<Craft>(rule, this, 0);
		craft->load(entry, _rules, campaign);
		_crafts.push_back(craft.release());
	}

	for (const SaveNode &entry : node["soldiers"])
	{
		auto soldier = std::make_unique<Soldier>(_rules->getSoldier("KERU"), _rules->getArmor("STR_NONE_UC"), nullptr, 0);
		soldier->load(entry, campaign, _rules);
		// The link is settled here and not by the soldier's own load: it starts at none and is set
		// only when a loaded craft matches both type and id. A soldier whose craft was dropped for
		// lack of a rule thus stays without one.
		soldier->setCraft(nullptr);
		if (const SaveNode &link = entry["craft"]; link && link.IsMap())
		{
			const std::string type = link["type"].as<std::string>();
			const int id = link["id"].as<int>();
			for (Craft *craft : _crafts)
			{
				if (craft->getRules()->getType() == type && craft->getId() == id)
				{
					soldier->setCraft(craft);
					break;
				}
			}
		}
		_soldiers.push_back(soldier.release());
	}

	if (const SaveNode &items = node["items"])
	{
		_items->load(items);
		const std::vector<std::string> &known = _rules->getItemsList();
		// Unknown types are gathered first and removed in a second loop, because removing them
		// during the walk would change the container being walked.
		std::vector<std::string> unknown;
		for (const auto &entry : _items->getContents())
			if (std::find(known.begin(), known.end(), entry.first) == known.end())
				unknown.push_back(entry.first);
		for (const std::string &type : unknown)
			_items->removeItem(type, _items->getItem(type));
	}

	// Both pools must be read before the research and production loops, which add the staff of
	// dropped entries to them.
	readKeyNotNegative(node, "scientists", _scientists);
	readKeyNotNegative(node, "engineers", _engineers);
	readKey(node, "inBattlescape", _inBattlescape);

	for (const SaveNode &entry : node["transfers"])
	{
		auto transfer = std::make_unique<Transfer>(entry["hours"].as<int>());
		// A transfer whose load returns false is not kept; the unique_ptr deletes it at the end of
		// the pass.
		if (transfer->load(entry, this, _rules, campaign))
			_transfers.push_back(transfer.release());
	}

	for (const SaveNode &entry : node["research"])
	{
		const RuleResearch *rule = _rules->getResearch(entry["project"].as<std::string>());
		if (rule)
		{
			auto research = std::make_unique<ResearchJob>(rule);
			research->load(entry);
			_research.push_back(research.release());
		}
		else
		{
			// The staff of a project the rules lack goes back to the base.
			int assigned = 0;
			readKeyNotNegative(entry, "assigned", assigned);
			// The sum is made in 64 bits and capped: a pool of 2147483600 with 100 more assigned
			// ends at 2147483647 instead of turning negative.
			_scientists = int(std::min<int64_t>(INT_MAX, int64_t(_scientists) + assigned));
		}
	}

	for (const SaveNode &entry : node["productions"])
	{
		const RuleManufacture *rule = _rules->getManufacture(entry["item"].as<std::string>());
		if (rule)
		{
			auto production = std::make_unique<Production>(rule, 0);
			production->load(entry);
			_productions.push_back(production.release());
		}
		else
		{
			// As with research, the engineers of a run without a rule return to the pool, with the
			// same cap.
			int assigned = 0;
			readKeyNotNegative(entry, "assigned", assigned);
			_engineers = int(std::min<int64_t>(INT_MAX, int64_t(_engineers) + assigned));
		}
	}

	readKey(node, "retaliationTarget", _retaliationTarget);
}

// The keys written here are the ones load reads back, so a field added to one needs its
// counterpart in the other.
void Base::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "name", Language::wideToUtf8(_name));
	writeList(out, "facilities", _facilities, [&out](const BaseFacility &facility) { facility.save(out); });
	writeList(out, "soldiers", _soldiers, [&out](const Soldier &soldier) { soldier.save(out); });
	writeList(out, "crafts", _crafts, [&out](const Craft &craft) { craft.save(out); });
	beginKey(out, "items");
	_items->save(out);
	writeKey(out, "scientists", _scientists);
	writeKey(out, "engineers", _engineers);
	writeKey(out, "inBattlescape", _inBattlescape);
	writeList(out, "transfers", _transfers, [&out](const Transfer &transfer) { transfer.save(out); });
	writeList(out, "research", _research, [&out](const ResearchJob &research) { research.save(out); });
	writeList(out, "productions", _productions, [&out](const Production &production) { production.save(out); });
	writeKey(out, "retaliationTarget", _retaliationTarget);
	out << YAML::EndMap;
}

YAML::Node Base::save() const
{
	// Goes through the emitter version, so both forms share one list of keys.
	return recordNode([this](YAML::Emitter &out) { save(out); });
}

// Writes a short reference instead of the full record. Type and id are the same for every base, so
// only what saveKeys writes can tell two bases apart.
void Base::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "type", "STR_BASE");
	writeKey(out, "id", 0);
	out << YAML::EndMap;
}

std::wstring Base::getName(const Language *) const
{
	return _name;
}

namespace
{
// Adds up one figure, picked by the value callback, over the finished facilities; one still being
// built adds nothing. The capacity getters and the upkeep of facilities all rest on it.
template <typename Value>
int sumFinished(const std::vector<BaseFacility *> &facilities, Value value)
{
	int64_t total = 0;
	for (const BaseFacility *facility : facilities)
		if (facility->isFinished())
			total += value(facility->getRules());
	return int(total);
}
}

int Base::getAvailableQuarters() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getPersonnel(); });
}

int Base::getAvailableStores() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getStorage(); });
}

int Base::getAvailableLaboratories() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getLaboratories(); });
}

int Base::getAvailableWorkshops() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getWorkshops(); });
}

int Base::getAvailableHangars() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getCrafts(); });
}

int Base::getAvailablePsiLabs() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getPsiLabs(); });
}

int Base::getAvailableContainment() const
{
	return sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getAliens(); });
}

int Base::getTotalSoldiers() const
{
	int64_t total = int(_soldiers.size());
	for (const Transfer *transfer : _transfers)
		if (transfer->getType() == TRANSFER_SOLDIER)
			total += transfer->getQuantity();
	return int(total);
}

// Free, travelling and assigned scientists are separate groups, so none is counted twice: 10 free,
// 5 on their way and 20 at work give 35.
int Base::getTotalScientists() const
{
	int64_t total = _scientists;
	for (const Transfer *transfer : _transfers)
		if (transfer->getType() == TRANSFER_SCIENTIST)
			total += transfer->getQuantity();
	return int(total + getUsedLaboratories());
}

// Built like getTotalScientists, but the engineers at work are summed from the runs directly,
// since getUsedWorkshops also includes the floor space of the runs.
int Base::getTotalEngineers() const
{
	int64_t total = _engineers;
	for (const Transfer *transfer : _transfers)
		if (transfer->getType() == TRANSFER_ENGINEER)
			total += transfer->getQuantity();
	for (const Production *production : _productions)
		total += production->getAssignedEngineers();
	return int(total);
}

int Base::getUsedLaboratories() const
{
	int64_t total = 0;
	for (const ResearchJob *research : _research)
		total += research->getAssigned();
	return int(total);
}

// A run takes room for its engineers and for the work itself: 10 engineers on a run that requires
// 15 spaces use 25.
int Base::getUsedWorkshops() const
{
	int64_t total = 0;
	for (const Production *production : _productions)
		total += int64_t(production->getAssignedEngineers()) + production->getRules()->getRequiredSpace();
	return int(total);
}

int Base::getUsedHangars() const
{
	int64_t total = int(_crafts.size());
	for (const Transfer *transfer : _transfers)
		if (transfer->getType() == TRANSFER_CRAFT)
			total += transfer->getQuantity();
	// A craft run reserves a hangar for each unit still to be built: an order of 3 with 1 done
	// holds 2.
	for (const Production *production : _productions)
		if (production->getRules()->getCategory() == CRAFT_CATEGORY)
			total += int64_t(production->getAmountTotal()) - unitsDone(production);
	return int(total);
}

int Base::getUsedPsiLabs() const
{
	int64_t total = 0;
	for (const Soldier *soldier : _soldiers)
		if (soldier->isInPsiTraining())
			total++;
	return int(total);
}

// Counts live aliens in the stores and in item transfers. Items without a rule are passed over, as
// nothing tells whether they are aliens.
int Base::getUsedContainment() const
{
	int64_t total = 0;
	for (const auto &entry : _items->getContents())
	{
		const RuleItem *rule = _rules->getItem(entry.first);
		if (rule && rule->isAlien())
			total += entry.second;
	}
	for (const Transfer *transfer : _transfers)
	{
		if (transfer->getType() != TRANSFER_ITEM)
			continue;
		const RuleItem *rule = _rules->getItem(transfer->getItemId());
		if (rule && rule->isAlien())
			total += transfer->getQuantity();
	}
	if (Options::storageLimitsEnforced)
	{
		// A live alien under interrogation still takes its cell.
		for (const ResearchJob *research : _research)
			if (research->getRules()->needItem() && _rules->getUnit(research->getRules()->getName()))
				total++;
	}
	return int(total);
}

// The result is negative when more is in use than the finished facilities offer. destroyFacility
// relies on this: the shortfall then adds to the staff it has to release.
int Base::getFreeLaboratories() const
{
	return int(int64_t(getAvailableLaboratories()) - getUsedLaboratories());
}

int Base::getFreeWorkshops() const
{
	return int(int64_t(getAvailableWorkshops()) - getUsedWorkshops());
}

int Base::getFreePsiLabs() const
{
	return int(int64_t(getAvailablePsiLabs()) - getUsedPsiLabs());
}

int Base::getCraftCount(const std::string &craft) const
{
	int64_t total = 0;
	for (const Craft *c : _crafts)
		if (c->getRules()->getType() == craft)
			total++;
	return int(total);
}

// Goods aboard crafts and on their way take store space like those on the shelves. Clips about to
// be loaded by rearming crafts are taken off at the end, so they do not count against the limit.
double Base::getUsedStores() const
{
	double total = _items->getTotalSize(_rules);
	for (Craft *craft : _crafts)
	{
		total += craft->getItems()->getTotalSize(_rules);
		for (const Vehicle *vehicle : *craft->getVehicles())
			total += vehicle->getRules()->getSize();
	}
	for (const Transfer *transfer : _transfers)
	{
		if (transfer->getType() == TRANSFER_ITEM)
		{
			if (const RuleItem *rule = _rules->getItem(transfer->getItemId()))
				total += rule->getSize() * transfer->getQuantity();
		}
		else if (transfer->getType() == TRANSFER_CRAFT)
		{
			total += transfer->getCraft()->getItems()->getTotalSize(_rules);
		}
	}
	return total - getIgnoredStores();
}

double Base::getIgnoredStores() const
{
	double space = 0.0;
	for (Craft *craft : _crafts)
	{
		if (craft->getStatus() != Craft::REARMING)
			continue;
		for (const CraftWeapon *weapon : *craft->getWeapons())
		{
			if (!weapon || !weapon->isRearming())
				continue;
			// A weapon without a clip item, or one whose clip is out of stock or has no rule, has
			// nothing to take from the stores and frees no space.
			const std::string clip = weapon->getRules()->getClipItem();
			const int available = _items->getItem(clip);
			const RuleItem *clipRule = clip.empty() ? nullptr : _rules->getItem(clip);
			if (!clipRule || available <= 0)
				continue;
			const int clipSize = clipRule->getClipSize();
			const int64_t missing = int64_t(weapon->getRules()->getAmmoMax()) - weapon->getAmmo();
			// Only whole clips count, and no more than are in stock: with a maximum of 100, 40
			// loaded and clips of 25, the missing 60 need 2 clips, and a stock of 1 lowers that to
			// 1. A clip size of zero or less gives none.
			const int64_t needed = clipSize > 0 ? missing / clipSize : 0;
			space += clipRule->getSize() * double(std::min<int64_t>(needed, available));
		}
	}
	return space;
}

// Stores filled exactly to the limit are not overfull. The extra is space to be reckoned as used
// on top, such as incoming goods or the capacity of a facility about to go.
bool Base::storesOverfull(double extra) const
{
	return getUsedStores() + extra > getAvailableStores();
}

// Without combatReady this counts the soldiers assigned to no craft. With it, a soldier with a
// craft is judged by whether that craft is out, and one without by having no recovery time left.
int Base::getAvailableSoldiers(bool combatReady) const
{
	int64_t total = 0;
	for (const Soldier *soldier : _soldiers)
	{
		const Craft *craft = soldier->getCraft();
		if (!combatReady)
		{
			if (!craft)
				total++;
		}
		else if (craft ? craft->getStatus() != Craft::OUT : soldier->getWoundRecovery() == 0)
		{
			total++;
		}
	}
	return int(total);
}

int Base::getMonthlyMaintenance() const
{
	int64_t total = 0;
	// Rent is due for the crafts in the base's own list; those still in transfer are not in it.
	for (const Craft *craft : _crafts)
		total += craft->getRules()->getCostRent();
	total += int64_t(getTotalEngineers()) * _rules->getCostEngineer();
	total += int64_t(getTotalScientists()) * _rules->getCostScientist();
	// Soldiers on their way are not paid yet; engineers and scientists are.
	total += int64_t(_soldiers.size()) * _rules->getCostSoldier();
	total += sumFinished(_facilities, [](const RuleBaseFacility *rule) { return rule->getMonthlyCost(); });
	return int(total);
}

void Base::addResearch(ResearchJob *research)
{
	_research.push_back(research);
}

// A job that is not in the list changes nothing, so calling this twice for the same job cannot
// credit its scientists twice.
void Base::removeResearch(ResearchJob *research)
{
	auto found = std::find(_research.begin(), _research.end(), research);
	if (found == _research.end())
		return;
	_scientists = int(int64_t(_scientists) + research->getAssigned());
	_research.erase(found);
}

void Base::addProduction(Production *production)
{
	_productions.push_back(production);
}

// Works like removeResearch: the engineers are credited only if the run was found in the list.
void Base::removeProduction(Production *production)
{
	auto found = std::find(_productions.begin(), _productions.end(), production);
	if (found == _productions.end())
		return;
	_engineers = int(int64_t(_engineers) + production->getAssignedEngineers());
	_productions.erase(found);
}

// Floods the grid from the lift, leaving out the removed facility, and returns the positions of
// what was not reached in ascending order.
std::vector<size_t> Base::getDisconnectedFacilities(const BaseFacility *removed) const
{
	std::vector<size_t> result;
	// Without its lift the base has no way in, so everything else counts as cut off and no search
	// is needed.
	if (removed && removed->getRules()->isLift())
	{
		for (size_t i = 0; i < _facilities.size(); ++i)
			if (_facilities[i] != removed)
				result.push_back(i);
		return result;
	}

	// One entry for each grid cell a facility covers, naming that facility by its position;
	// reached is set once the flood has passed through.
	struct Cell
	{
		size_t facility;
		bool reached;
	};
	std::vector<Cell> cells;
	// Indices into cells; -1 for an empty grid cell.
	int grid[GRID_SIZE][GRID_SIZE];
	for (auto &column : grid)
		std::fill(std::begin(column), std::end(column), -1);
	const BaseFacility *lift = nullptr;
	cells.reserve(GRID_SIZE * GRID_SIZE);
	for (size_t i = 0; i < _facilities.size(); ++i)
	{
		const BaseFacility *facility = _facilities[i];
		if (facility == removed)
			continue;
		if (facility->getRules()->isLift())
			lift = facility;
		// Only the cells on the grid count: a broken save may place a facility past its edge.
		const int x0 = facility->getX(), y0 = facility->getY();
		const int64_t size = facility->getRules()->getSize();
		// The distance is taken in 64 bits because a far negative position would overflow an int.
		// A facility of size 2 at x0 = -1 covers only column 0 here.
		for (int x = std::max(x0, 0); x < GRID_SIZE && x - int64_t(x0) < size; ++x)
		{
			for (int y = std::max(y0, 0); y < GRID_SIZE && y - int64_t(y0) < size; ++y)
			{
				cells.push_back({i, false});
				grid[x][y] = int(cells.size() - 1);
			}
		}
	}
	// With no lift there is nothing to be connected to, so nothing is reported and
	// destroyDisconnectedFacilities leaves the base alone.
	if (!lift)
		return result;

	auto facilityAt = [&](int x, int y) -> const BaseFacility * {
		if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || grid[x][y] < 0)
			return nullptr;
		return _facilities[cells[grid[x][y]].facility];
	};
	// An explicit stack replaces recursion. Neighbours may be pushed off the grid, onto empty
	// cells or twice, because the check after popping discards them; marking a cell as reached is
	// what ends the search.
	std::vector<std::pair<int, int>> stack;
	stack.emplace_back(lift->getX(), lift->getY());
	while (!stack.empty())
	{
		const int x = stack.back().first, y = stack.back().second;
		stack.pop_back();
		if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || grid[x][y] < 0 || cells[grid[x][y]].reached)
			continue;
		cells[grid[x][y]].reached = true;
		const BaseFacility *here = _facilities[cells[grid[x][y]].facility];
		const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
		for (const auto &n : neighbours)
		{
			const BaseFacility *next = facilityAt(n[0], n[1]);
			// A finished facility opens on every side; one being built only into itself
			// and into facilities queued behind it.
			if (here->isFinished()
				|| (next && (next == here || next->getBuildTime() > next->getRules()->getBuildTime())))
				stack.emplace_back(n[0], n[1]);
		}
	}
	for (size_t i = 0; i < cells.size(); ++i)
	{
		if (cells[i].reached)
			continue;
		// The cells of one facility stand together in the list, so a facility is reported only at
		// its first one: four unreached cells of a size 2 facility give one position, not four.
		if (i == 0 || cells[i - 1].facility != cells[i].facility)
			result.push_back(cells[i].facility);
	}
	return result;
}

void Base::destroyDisconnectedFacilities()
{
	const std::vector<size_t> cut = getDisconnectedFacilities(nullptr);
	// Goes from the highest position down, since destroying a facility shifts those after it and
	// would make the remaining positions point at the wrong ones.
	for (auto i = cut.rbegin(); i != cut.rend(); ++i)
		destroyFacility(*i);
}

bool Base::isCraftVehicle(const Vehicle *vehicle) const
{
	for (Craft *craft : _crafts)
	{
		const std::vector<Vehicle *> &vehicles = *craft->getVehicles();
		if (std::find(vehicles.begin(), vehicles.end(), vehicle) != vehicles.end())
			return true;
	}
	return false;
}

// Erasing hands back the next transfer, so the iterator moves on by itself only when nothing was
// dropped.
template <typename Pred>
void Base::cancelTransfers(Pred drop)
{
	for (auto i = _transfers.begin(); i != _transfers.end();)
	{
		if (drop(*i))
		{
			delete *i;
			i = _transfers.erase(i);
		}
		else
		{
			++i;
		}
	}
}

// Gives up at most one thing: the craft standing in the hangar or, if there is none and room runs
// short, one craft run or one craft transfer.
void Base::destroyHangarContents(BaseFacility *hangar)
{
	if (Craft *craft = hangar->getCraft())
	{
		// Everything that points at the craft has to let go before it is deleted: soldiers, the
		// defence vehicle list, the craft list and the hangars. Its cargo goes back to the stores
		// first, while it can still be read.
		for (Soldier *soldier : _soldiers)
			if (soldier->getCraft() == craft)
				soldier->setCraft(nullptr);
		for (const auto &entry : craft->getItems()->getContents())
			_items->addItem(entry.first, entry.second);
		for (Vehicle *vehicle : *craft->getVehicles())
			eraseFirst(_vehicles, vehicle);
		eraseFirst(_crafts, craft);
		for (BaseFacility *facility : _facilities)
			if (facility->getCraft() == craft)
				facility->setCraft(nullptr);
		delete craft;
		return;
	}
	// An incoming craft or one being built is given up only when no hangar is left for
	// it; while another hangar is free it simply goes there.
	if (int64_t(getAvailableHangars()) - hangar->getRules()->getCrafts() - getUsedHangars() >= 0)
		return;
	// Runs are given up before deliveries. The whole run goes, its engineers return to the pool,
	// and the loop must end here because the erase has invalidated the iterator.
	for (auto i = _productions.begin(); i != _productions.end(); ++i)
	{
		if ((*i)->getRules()->getCategory() == CRAFT_CATEGORY)
		{
			_engineers = int(int64_t(_engineers) + (*i)->getAssignedEngineers());
			delete *i;
			_productions.erase(i);
			return;
		}
	}
	for (auto i = _transfers.begin(); i != _transfers.end(); ++i)
	{
		if ((*i)->getType() == TRANSFER_CRAFT)
		{
			delete *i;
			_transfers.erase(i);
			return;
		}
	}
}

// The facility stays in the list until the end, so the capacity getters used below still include
// it if it is finished. The checks form a chain: the first kind of capacity found decides what is
// resolved.
void Base::destroyFacility(size_t position)
{
	if (position >= _facilities.size())
		return;
	BaseFacility *facility = _facilities[position];
	const RuleBaseFacility *rule = facility->getRules();
	if (rule->getCrafts() > 0)
	{
		destroyHangarContents(facility);
	}
	else if (rule->getPsiLabs() > 0)
	{
		// The number of trainees who lose their place: a facility with 10 places while 4 are free
		// sends 6 soldiers out of training, the first in the list first.
		int64_t excess = int64_t(rule->getPsiLabs()) - getFreePsiLabs();
		for (auto i = _soldiers.begin(); i != _soldiers.end() && excess > 0; ++i)
		{
			if ((*i)->isInPsiTraining())
			{
				(*i)->setPsiTraining(false);
				excess--;
			}
		}
	}
	else if (rule->getLaboratories() != 0)
	{
		// With 50 places here and 20 free, 30 scientists must leave. Projects of 10 and 40 end at
		// 0 and 20, and the pool gains 30. An emptied project stays in the list, so it can be
		// staffed again.
		int64_t excess = int64_t(rule->getLaboratories()) - getFreeLaboratories();
		for (auto i = _research.begin(); i != _research.end() && excess > 0; ++i)
		{
			ResearchJob *research = *i;
			if (research->getAssigned() >= excess)
			{
				research->setAssigned(research->getAssigned() - excess);
				_scientists = int(int64_t(_scientists) + excess);
				break;
			}
			_scientists = int(int64_t(_scientists) + research->getAssigned());
			excess -= research->getAssigned();
			research->setAssigned(0);
		}
	}
	else if (rule->getWorkshops() != 0)
	{
		int64_t excess = int64_t(rule->getWorkshops()) - getFreeWorkshops();
		for (auto i = _productions.begin(); i != _productions.end() && excess > 0;)
		{
			Production *production = *i;
			// A run that keeps some engineers only shrinks; one that would be left with none is
			// deleted, unlike a research project.
			if (production->getAssignedEngineers() > excess)
			{
				production->setAssignedEngineers(production->getAssignedEngineers() - excess);
				_engineers = int(int64_t(_engineers) + excess);
				break;
			}
			_engineers = int(int64_t(_engineers) + production->getAssignedEngineers());
			excess -= production->getAssignedEngineers();
			delete production;
			i = _productions.erase(i);
		}
	}
	else if (rule->getStorage() != 0)
	{
		// Passing the lost storage as extra tests the stores as if the facility were already gone:
		// 80 used and 50 lost against 100 available is overfull.
		if (storesOverfull(rule->getStorage()))
			cancelTransfers([](const Transfer *t) { return t->getType() == TRANSFER_ITEM; });
	}
	else if (rule->getPersonnel() != 0)
	{
		// The totals include people on their way. Quarters for 100, less 50 here, with 60 people
		// give -10, and the staff deliveries are cancelled.
		if (int64_t(getAvailableQuarters()) - rule->getPersonnel() - getTotalScientists() - getTotalEngineers()
				- getTotalSoldiers()
			< 0)
		{
			cancelTransfers([](const Transfer *t) {
				return t->getType() == TRANSFER_ENGINEER || t->getType() == TRANSFER_SCIENTIST;
			});
		}
	}
	// The defence list only borrows its facilities, so the pointer has to leave it before the
	// delete.
	eraseFirst(_defenses, facility);
	_facilities.erase(_facilities.begin() + position);
	delete facility;
}

void Base::deleteDefenseVehicles()
{
	for (Vehicle *vehicle : _vehicles)
		delete vehicle;
	_vehicles.clear();
}

// Can be called again: both lists are rebuilt from the present state. Tanks turned into vehicles
// have left the stores, so a repeated call finds only what was not converted before.
void Base::setupDefenses()
{
	_defenses.clear();
	for (BaseFacility *facility : _facilities)
		if (facility->isFinished() && facility->getRules()->getDefenseValue() != 0)
			_defenses.push_back(facility);

	// The vehicles made from the stores by an earlier call are the base's own.
	for (Vehicle *vehicle : _vehicles)
		if (!isCraftVehicle(vehicle))
			delete vehicle;
	_vehicles.clear();
	for (Craft *craft : _crafts)
		if (craft->getStatus() != Craft::OUT)
			for (Vehicle *vehicle : *craft->getVehicles())
				_vehicles.push_back(vehicle);

	const std::map<std::string, int> &stores = _items->getContents();
	for (auto i = stores.begin(); i != stores.end();)
	{
		// A copy, because the removals below can take away the entry the iterator stands on while
		// the name is still needed.
		const std::string type = i->first;
		const int tanks = i->second;
		const RuleItem *rule = _rules->getItem(type);
		if (!rule || !rule->isFixed())
		{
			++i;
			continue;
		}
		// Stays at 4 unless both a unit of the same name and its armor are found.
		int size = 4;
		if (const RuleUnit *unit = _rules->getUnit(type))
			if (const RuleArmor *armor = _rules->getArmor(unit->getArmor()))
				size = armor->getSize();
		const std::vector<std::string> ammo = rule->getCompatibleAmmo();
		// A tank that takes no separate ammunition is filled to its own clip size, and the whole
		// stock of it becomes vehicles.
		if (ammo.empty())
		{
			for (int n = 0; n < tanks; ++n)
				_vehicles.push_back(new Vehicle(rule, rule->getClipSize(), size));
			_items->removeItem(type, tanks);
		}
		else
		{
			const RuleItem *ammoRule = _rules->getItem(ammo.front());
			const int per = ammoRule ? ammoRule->getClipSize() : 0;
			// Each tank takes a full load of the first compatible ammunition. With 3 tanks, 45
			// rounds and a load of 20, usable is 2: two vehicles are made, 40 rounds go, and one
			// tank stays in the stores.
			const int usable = per > 0 ? _items->getItem(ammo.front()) / per : 0;
			// Without a full load the tank is passed over and the walk goes on. This also ends the
			// restarts for a type whose ammunition has run out, as with the 5 rounds left in that
			// case.
			if (usable == 0)
			{
				++i;
				continue;
			}
			const int count = std::min(tanks, usable);
			for (int n = 0; n < count; ++n)
			{
				_vehicles.push_back(new Vehicle(rule, per, size));
				_items->removeItem(ammo.front(), per);
			}
			_items->removeItem(type, count);
		}
		// The stores changed under the walk: start it again.
		i = stores.begin();
	}
}

}
