#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class CombatItem;
class CombatUnit;
class Language;
class NumberText;
class ResourcePack;
class RuleInventory;
class Ruleset;
class Text;
class Timer;
class WarningMessage;

/// A unit's inventory as the inventory screen shows it: the sections of the rules as
/// outlined cells with the item pictures in them, and the ground under the unit in pages of
/// columns. The tests of where an item may go need no widget: the squad's equipping runs them
/// before any screen exists.
class Inventory : public InteractiveSurface
{
public:
	static constexpr int WIDTH = 320, HEIGHT = 200;
	/// Milliseconds between two steps of the primed markers' throb.
	static constexpr int PULSE_INTERVAL = 125;
	/// Where an item on the unit's cell waits while the ground is laid out again.
	static constexpr int OUT_OF_THE_WAY = 1000000;
	/// Palette indices of the drawing.
	static constexpr Uint8 OUTLINE = 8, INSIDE = 0, LABEL = 63, STACK_NUMBER = 66;

	/// The sections come from the rules, the pictures from the pack (none: nothing drawn).
	Inventory(const Ruleset &rules, const ResourcePack *pack, bool outsideBattleScreen);
	~Inventory() override;
	Inventory(const Inventory &) = delete;
	Inventory &operator=(const Inventory &) = delete;

	/// Whether the item, with its top-left cell at (x, y) of the section, would overlap an
	/// item already there: on the ground, the items of the unit's cell (none when it stands
	/// on none); elsewhere, what the unit carries in that section. The item never overlaps
	/// itself; whatever is already in a hand overlaps anything put into that hand.
	static bool overlapsItem(const CombatUnit *unit, const CombatItem *item, const RuleInventory *section, int x,
		int y);
	/// Whether the new item may join the existing one's ground stack.
	static bool stacksWith(const CombatItem *existing, const CombatItem *item);

	/// The section under the widget pixel (x, y), which become that section's cell; none
	/// when no section is there. The ground's cell does not count the scrolled columns.
	RuleInventory *sectionAt(int &x, int &y) const;
	/// Moves the item into the section at the cell; with no section, out of the inventory.
	void placeItem(CombatItem *item, RuleInventory *section, int x, int y);
	/// Arranges the unit's ground items in columns of the ground; advancing turns the page.
	void layOutGround(bool advance);
	/// Picks the item up (a fixed weapon is none); none lets go of the held item.
	void setHeldItem(CombatItem *item);
	/// One step of the primed items' throb.
	void pulsePrimedMarkers();

	/// Time units of loading a clip into a weapon and of unloading one.
	static constexpr int LOAD_COST = 15, UNLOAD_COST = 8;
	/// Sounds of "BATTLE.CAT": an item put down, a weapon loaded.
	static constexpr int DROP_SOUND = 38, LOAD_SOUND = 17;
	/// Puts the item into the first free cell of the section that takes it, paying the move;
	/// the warning becomes the time-unit refusal when a cell was free but the move unpaid.
	bool autoPlace(RuleInventory *section, CombatItem *item, std::string &warning);
	/// Takes the held weapon's clip out into the left hand and the weapon into the right.
	bool unloadHeldWeapon();
	/// The key of the last refusal or notice shown; empty when none was.
	const std::string &getLastWarning() const { return _lastWarning; }

	void drawSections();
	void drawContents();

	void setUnit(CombatUnit *unit) { _unit = unit; }
	CombatUnit *getUnit() const { return _unit; }
	void setMovesCostTimeUnits(bool cost) { _movesCostTimeUnits = cost; }
	bool getMovesCostTimeUnits() const { return _movesCostTimeUnits; }
	bool isOutsideBattleScreen() const { return _outsideBattleScreen; }
	void setGroundScrollColumn(int column) { _groundScrollColumn = column; }
	int getGroundScrollColumn() const { return _groundScrollColumn; }
	CombatItem *getHeldItem() const { return _heldItem; }
	CombatItem *getHoverItem() const { return _hoverItem; }
	WarningMessage *getWarning() const { return _warning; }
	/// How many ground items have their top-left cell at (column, row).
	int getStackCount(int column, int row) const;
	/// The pixel positions at which primed items were last drawn.
	const std::vector<std::pair<int, int>> &getPrimedMarkers() const { return _primedMarkers; }
	int getPulseStep() const { return _pulseStep; }
	Surface *getSectionLayer() const { return _sections; }
	Surface *getContentsLayer() const { return _contents; }
	Surface *getHeldPicture() const { return _heldPicture; }
	/// The sections in ascending order of their ids.
	const std::vector<RuleInventory *> &getSections() const { return _sectionList; }
	/// The ground section; none when the rules have none.
	RuleInventory *getGround() const { return _ground; }

	void tick() override;
	void draw() override;
	void blit(Surface *surface) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setFonts(Font *big, Font *small, Language *lang) override;
	void onMouseOver(InputEvent *action, State *state) override;
	/// Picks up, puts down, stacks, loads, moves with Ctrl, cancels and primes.
	void onMouseClick(InputEvent *action, State *state) override;

private:
	const ResourcePack *_pack;
	std::vector<RuleInventory *> _sectionList;
	RuleInventory *_ground = nullptr;
	CombatUnit *_unit = nullptr;
	CombatItem *_heldItem = nullptr, *_hoverItem = nullptr;
	bool _movesCostTimeUnits = true, _outsideBattleScreen;
	int _groundScrollColumn = 0;
	std::map<std::pair<int, int>, int> _stackCounts;
	std::vector<std::pair<int, int>> _primedMarkers;
	int _pulseStep = 0;
	Surface *_sections, *_contents, *_heldPicture;
	struct StackNumber
	{
		int x, y, count;
	};
	/// The stack numbers of the page being drawn, put on after the pictures.
	std::vector<StackNumber> _stackNumbers;
	WarningMessage *_warning;
	NumberText *_stackNumber;
	Text *_label;
	Timer *_pulseTimer;
	Font *_smallFont = nullptr;
	Language *_lang = nullptr;
	/// Which ground item first covers each cell while the ground is laid out, column by column.
	std::vector<const CombatItem *> _occupancy;
	/// The item types already reported as too large for the ground.
	std::set<std::string> _oversizeWarned;

	std::string _lastWarning;

	/// Shows the key's translation in the warning strip.
	void warn(const std::string &key);
	void playSound(int index) const;
	/// Whether the move from the item's section to the target is paid (free moves always
	/// are); an unpaid one shows the time-unit refusal.
	bool payMove(const CombatItem *item, const RuleInventory *target);
	/// The section of that id; none when the rules have none.
	RuleInventory *sectionById(const std::string &id) const;
	/// The cells autoPlace tries, in order: the slots row by row, a hand's one cell, the ground's page.
	std::vector<std::pair<int, int>> placementCells(const RuleInventory *section) const;
	void pickUp(int x, int y, bool quick);
	void quickMove(CombatItem *item);
	void dropHeld(int x, int y);
	/// The held item joins the occupant's ground stack.
	void joinStack(RuleInventory *ground, CombatItem *occupant);
	void loadInto(CombatItem *weapon);
	/// The right button with nothing held: primes or unprimes the grenade under the pointer.
	void togglePriming(int x, int y);

	/// Draws frame of the pack's big item pictures with its top-left at (x, y) of the target.
	void drawBigSprite(int frame, Surface *target, int x, int y) const;
};

}
