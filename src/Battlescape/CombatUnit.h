#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Position.h"
#include "Rules/UnitStats.h"

namespace Orvane
{

class SaveNode;

class BattleAIState;
class Campaign;
class CombatItem;
class Language;
class MapTile;
class RuleArmor;
class RuleInventory;
class RuleUnit;
class Soldier;
class Surface;

/// One fighter on the battle map: a soldier, an alien, a civilian or a tank, with its place
/// and facing, time units, energy, health, morale and wounds, its experience of the battle,
/// what it carries, its AI and its pre-rendered frames.
class CombatUnit
{
public:
	static constexpr int FACTION_PLAYER = 0, FACTION_HOSTILE = 1, FACTION_NEUTRAL = 2;
	enum Status
	{
		STATUS_STANDING = 0,
		STATUS_WALKING = 1,
		STATUS_FLYING = 2,
		STATUS_TURNING = 3,
		STATUS_AIMING = 4,
		STATUS_COLLAPSING = 5,
		STATUS_DEAD = 6,
		STATUS_UNCONSCIOUS = 7,
		STATUS_PANICKING = 8,
		STATUS_BERSERK = 9
	};
	/// Armour sides.
	static constexpr int SIDE_FRONT = 0, SIDE_LEFT = 1, SIDE_RIGHT = 2, SIDE_REAR = 3, SIDE_UNDER = 4, SIDES = 5;
	/// Body parts.
	static constexpr int BODY_HEAD = 0, BODY_TORSO = 1, BODY_RIGHT_ARM = 2, BODY_LEFT_ARM = 3, BODY_RIGHT_LEG = 4,
		BODY_LEFT_LEG = 5, BODY_PARTS = 6;
	/// Cached frames, one per cell of the largest unit.
	static constexpr int CACHE_FRAMES = 5;
	/// Units made from a unit rule take ids from here up.
	static constexpr int FIRST_RULE_UNIT_ID = 1000000;

	/// A soldier of the campaign, fighting for the faction.
	CombatUnit(Soldier *soldier, int faction);
	/// An alien, civilian or tank; a hostile unit is made stronger by the difficulty (0-4).
	CombatUnit(const RuleUnit *rule, int faction, int id, const RuleArmor *armor, int difficulty);
	/// Deletes the cached frames and the AI state.
	~CombatUnit();
	CombatUnit(const CombatUnit &) = delete;
	CombatUnit &operator=(const CombatUnit &) = delete;

	/// Overwrites the fields the record gives (every field keeps its value for a missing key).
	void load(const SaveNode &node);
	/// Writes the record, a map, into the emitter.
	void save(YAML::Emitter &out) const;
	YAML::Node save() const;

	/// Raises the stats of a hostile unit by the difficulty (0-4).
	void applyDifficulty(int difficulty);

	// Steps and turns.
	void beginStep(int direction, const Position &destination, const MapTile *below, bool redraw);
	void advanceStep(const MapTile *below, bool redraw);
	void faceTowards(const Position &point, bool turret);
	void turnStep(bool turret);
	/// Direction 0-7 from the unit's position to the point; 4 for the unit's own position.
	int directionTo(const Position &point) const;
	void updateFloatingState(const MapTile *below);

	// Damage, the new turn, morale.
	/// The impact point relative to the unit's centre, in voxels; (0, 0, 0) is a hit from
	/// below. Returns the damage done.
	int takeDamage(const Position &relative, int power, int damageType, bool ignoreArmor);
	bool takesFatalWounds() const;
	/// The battle controller's replacement of a unit by a new one of the type, or none.
	using SpawnConverter = std::function<CombatUnit *(CombatUnit *unit, const std::string &type)>;
	/// A knock-out: a large unit dies; a unit that turns into its spawn unit is replaced
	/// through the converter and the replacement is knocked out in turn.
	void fallUnconscious(const SpawnConverter &convert);
	void startTurn();
	void changeMorale(int change);
	void applyPainKiller();
	/// Takes the state over; the old one is told and deleted.
	void replaceAIState(BattleAIState *state);
	/// True when the unit was not seen before.
	bool noteVisibleUnit(CombatUnit *unit);
	// Inline: a look notes a few thousand cells.
	bool noteVisibleTile(MapTile *tile)
	{
		_visibleTiles.push_back(tile);
		return true;
	}
	void forgetVisibleTiles();
	/// Whether the map cell lies in the eighth of the plane the unit faces.
	bool inViewSector(int x, int y) const;
	/// The debriefing's update of the campaign soldier; true when any experience was gained.
	bool updateSoldierAfterMission(Campaign *campaign);
	static int experienceGain(int count);

	// Equipment, costs and accuracy.
	int getActionTUs(int actionKind, const CombatItem *item) const;
	bool spendTU(int tu);
	int getFiringAccuracy(int actionKind, const CombatItem *item) const;
	int woundAccuracyFactor(const CombatItem *item) const;
	double getThrowingAccuracy() const;
	int getCarriedWeight(const CombatItem *leaveOut = nullptr) const;
	CombatItem *getItemBySlot(const RuleInventory *slot, int column, int row) const;
	CombatItem *getItem(const std::string &slot, int column = 0, int row = 0) const;
	/// The loaded hand weapon to use: the quicker one, or the slower one.
	CombatItem *pickHandWeapon(bool quickest) const;
	CombatItem *findGrenade() const;
	/// The hand shown holding the weapon.
	std::string getWeaponHand() const;
	bool reloadFromInventory();

	// Accessors with a rule of their own.
	std::string getType() const { return _type; }
	std::string getRank() const { return _rank; }
	std::string getSpawnUnit() const { return _spawnUnit; }
	void setSpawnUnit(const std::string &spawnUnit) { _spawnUnit = spawnUnit; }
	const std::string &getActiveHand() const { return _activeHand; }
	void setActiveHand(const std::string &slot);
	/// Always true for the player's units.
	bool getVisible() const { return _faction == FACTION_PLAYER || _visible; }
	int currentHeight() const { return _kneeled ? _kneelHeight : _standHeight; }
	/// Throws std::out_of_range for an index beyond the shapes.
	int loftempsAt(size_t index) const { return _loftemps.at(index); }
	bool isOutOfPlay() const { return _status == STATUS_DEAD || _status == STATUS_UNCONSCIOUS; }
	int totalFatalWounds() const;
	bool hasInventory() const;
	bool isSelectable(bool checkReselect, bool checkInventory) const;
	void setRankNumber();
	/// A soldier's name; otherwise the translated type or race, with the id when asked.
	std::wstring getName(const Language *language, bool appendId) const;
	/// The armour's size, 1 or 2.
	int getSize() const;
	int getMovementType() const;

	// Plain accessors.
	int getFaction() const { return _faction; }
	void setFaction(int faction) { _faction = faction; }
	int getOriginalFaction() const { return _originalFaction; }
	int getKilledBy() const { return _killedBy; }
	void setKilledBy(int faction) { _killedBy = faction; }
	int getId() const { return _id; }
	const Position &getPosition() const { return _position; }
	void setPosition(const Position &position) { _position = position; }
	MapTile *getTile() const { return _tile; }
	void setTile(MapTile *tile) { _tile = tile; }
	const Position &getLastPosition() const { return _lastPosition; }
	void setLastPosition(const Position &position) { _lastPosition = position; }
	int getDirection() const { return _direction; }
	void setDirection(int direction) { _direction = direction; }
	int getTargetDirection() const { return _targetDirection; }
	void setTargetDirection(int direction) { _targetDirection = direction; }
	int getDirectionTurret() const { return _directionTurret; }
	void setDirectionTurret(int direction) { _directionTurret = direction; }
	int getTargetDirectionTurret() const { return _targetDirectionTurret; }
	int getVerticalDirection() const { return _verticalDirection; }
	const Position &getDestination() const { return _destination; }
	void setDestination(const Position &destination) { _destination = destination; }
	int getStatus() const { return _status; }
	void setStatus(int status) { _status = status; }
	int getWalkPhase() const { return _walkPhase; }
	void setWalkPhase(int phase) { _walkPhase = phase; }
	int getFallPhase() const { return _fallPhase; }
	void setFallPhase(int phase) { _fallPhase = phase; }
	std::vector<CombatUnit *> &getVisibleUnits() { return _visibleUnits; }
	std::vector<CombatUnit *> &getUnitsSpottedThisTurn() { return _unitsSpottedThisTurn; }
	std::vector<MapTile *> &getVisibleTiles() { return _visibleTiles; }
	int getTU() const { return _tu; }
	void setTU(int tu) { _tu = tu; }
	int getEnergy() const { return _energy; }
	void setEnergy(int energy) { _energy = energy; }
	int getHealth() const { return _health; }
	void setHealth(int health) { _health = health; }
	int getMorale() const { return _morale; }
	void setMorale(int morale) { _morale = morale; }
	int getStunlevel() const { return _stunlevel; }
	void setStunlevel(int stunlevel) { _stunlevel = stunlevel; }
	bool isKneeled() const { return _kneeled; }
	void setKneeled(bool kneeled) { _kneeled = kneeled; }
	bool isFloating() const { return _floating; }
	void setFloating(bool floating) { _floating = floating; }
	bool getDontReselect() const { return _dontReselect; }
	void setDontReselect(bool dontReselect) { _dontReselect = dontReselect; }
	int getArmor(int side) const { return _armor[side]; }
	void setArmor(int side, int armor) { _armor[side] = armor; }
	int getFatalWounds(int part) const { return _fatalWounds[part]; }
	void setFatalWounds(int part, int wounds) { _fatalWounds[part] = wounds; }
	int getFire() const { return _fire; }
	void setFire(int fire) { _fire = fire; }
	std::vector<CombatItem *> &getInventory() { return _inventory; }
	const std::vector<CombatItem *> &getInventory() const { return _inventory; }
	BattleAIState *getAIState() const { return _aiState; }
	bool isVisibleFlag() const { return _visible; }
	void setVisible(bool visible) { _visible = visible; }
	Surface *getCache(int part) const { return _spriteCache[part]; }
	/// The unit owns the frame from then on; an earlier one is deleted.
	void setCache(int part, Surface *frame);
	bool isCacheInvalid() const { return _cacheInvalid; }
	void setCacheInvalid(bool invalid) { _cacheInvalid = invalid; }
	int getExpBravery() const { return _expBravery; }
	int getExpReactions() const { return _expReactions; }
	int getExpFiring() const { return _expFiring; }
	int getExpThrowing() const { return _expThrowing; }
	int getExpPsiSkill() const { return _expPsiSkill; }
	int getExpPsiStrength() const { return _expPsiStrength; }
	int getExpMelee() const { return _expMelee; }
	void addBraveryExp() { ++_expBravery; }
	void addReactionExp() { ++_expReactions; }
	void addFiringExp() { ++_expFiring; }
	void addThrowingExp() { ++_expThrowing; }
	void addPsiSkillExp() { ++_expPsiSkill; }
	void addPsiStrengthExp() { ++_expPsiStrength; }
	void addMeleeExp() { ++_expMelee; }
	int getMotionPoints() const { return _motionPoints; }
	int getKills() const { return _kills; }
	void setKills(int kills) { _kills = kills; }
	int getFaceDirection() const { return _faceDirection; }
	void setFaceDirection(int direction) { _faceDirection = direction; }
	bool getHitByFire() const { return _hitByFire; }
	void setHitByFire(bool hit) { _hitByFire = hit; }
	int getMoraleRestored() const { return _moraleRestored; }
	CombatUnit *getChargeTarget() const { return _chargeTarget; }
	void setChargeTarget(CombatUnit *unit) { _chargeTarget = unit; }
	int getTurnsSinceSpotted() const { return _turnsSinceSpotted; }
	void setTurnsSinceSpotted(int turns) { _turnsSinceSpotted = turns; }
	const std::string &getRace() const { return _race; }
	const std::wstring &getRawName() const { return _name; }
	const UnitStats &getStats() const { return _stats; }
	int getStandHeight() const { return _standHeight; }
	int getKneelHeight() const { return _kneelHeight; }
	int getFloatHeight() const { return _floatHeight; }
	int getValue() const { return _value; }
	int getDeathSound() const { return _deathSound; }
	int getAggroSound() const { return _aggroSound; }
	int getMoveSound() const { return _moveSound; }
	int getIntelligence() const { return _intelligence; }
	int getAggression() const { return _aggression; }
	int getSpecab() const { return _specab; }
	void setSpecab(int specab) { _specab = specab; }
	const RuleArmor *getArmorRule() const { return _armour; }
	int getGender() const { return _gender; }
	Soldier *getSoldier() const { return _soldier; }
	const std::vector<int> &getLoftemps() const { return _loftemps; }
	const RuleUnit *getUnitRule() const { return _unitRule; }
	int getRankInt() const { return _rankInt; }
	void setRankInt(int rank) { _rankInt = rank; }
	int getTurretType() const { return _turretType; }
	void setTurretType(int type) { _turretType = type; }
	bool getTurnAroundAfterMove() const { return _turnAroundAfterMove; }
	void setTurnAroundAfterMove(bool turn) { _turnAroundAfterMove = turn; }

private:
	int _faction, _originalFaction, _killedBy, _id;
	Position _position;
	MapTile *_tile;
	Position _lastPosition;
	int _direction, _targetDirection, _directionTurret, _targetDirectionTurret, _verticalDirection;
	Position _destination;
	int _status, _walkPhase, _fallPhase;
	std::vector<CombatUnit *> _visibleUnits, _unitsSpottedThisTurn;
	std::vector<MapTile *> _visibleTiles;
	int _tu, _energy, _health, _morale, _stunlevel;
	bool _kneeled, _floating, _dontReselect;
	std::array<int, SIDES> _armor;
	std::array<int, BODY_PARTS> _fatalWounds;
	int _fire;
	std::vector<CombatItem *> _inventory;
	BattleAIState *_aiState;
	bool _visible;
	std::array<Surface *, CACHE_FRAMES> _spriteCache;
	bool _cacheInvalid;
	int _expBravery, _expReactions, _expFiring, _expThrowing, _expPsiSkill, _expPsiStrength, _expMelee;
	int _motionPoints, _kills, _faceDirection;
	bool _hitByFire;
	int _moraleRestored;
	CombatUnit *_chargeTarget;
	int _turnsSinceSpotted;
	std::string _spawnUnit, _activeHand, _type, _rank, _race;
	std::wstring _name;
	UnitStats _stats;
	int _standHeight, _kneelHeight, _floatHeight, _value;
	int _deathSound, _aggroSound, _moveSound, _intelligence, _aggression, _specab;
	const RuleArmor *_armour;
	int _gender;
	Soldier *_soldier;
	std::vector<int> _loftemps;
	const RuleUnit *_unitRule;
	int _rankInt, _turretType;
	bool _turnAroundAfterMove;

	/// Every field at its starting value, before a constructor fills in its own.
	void clear();
	/// What both constructors do last.
	void finishConstruction();
	/// Whether the cell gives support, judged with the cell below.
	bool hasSupport(const MapTile *below) const;
	/// The item in a hand that counts as loaded, or none.
	CombatItem *loadedHandItem(const std::string &hand) const;
};

}
