#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>
#include <SDL.h>
#include "Campaign/MonthlySettlement.h"

namespace Orvane
{

class AlienBase;
class Base;
class Craft;
class GeoscapeState;
class RuleItem;
class RuleManufacture;
class RuleResearch;
class State;
class TerrorSite;
class Ufo;
class Waypoint;
enum class SaveKind;

// What the clock's updates tell the player: one record per notice screen, holding what that
// screen is made from. The world map makes the screen at once, while the objects named are
// sure to exist, and shows it when its turn comes.

/// No base is left.
struct DefeatNotice
{
};

/// A tracked UFO left the radars; the name is a copy, since the UFO may go.
struct UfoLostNotice
{
	std::wstring ufoName;
};

struct UfoDetectedNotice
{
	Ufo *ufo;
	bool newlyDetected;
	bool hyperDetected;
};

/// A new terror site; city is the language key of the city there, empty when none lies there.
struct AlienTerrorNotice
{
	TerrorSite *site;
	std::string city;
};

/// A craft lost the UFO it chased. The waypoint at the UFO's last position is not in the
/// campaign: the screen made from this notice owns it and hands it over or deletes it.
struct GeoscapeCraftNotice
{
	Craft *craft;
	Waypoint *waypoint;
};

/// A craft with a crew over a landing target; texture and shade of the globe there.
struct ConfirmLandingNotice
{
	Craft *craft;
	int texture;
	int shade;
};

/// A craft reached its waypoint and patrols there.
struct CraftPatrolNotice
{
	Craft *craft;
};

struct LowFuelNotice
{
	Craft *craft;
};

/// A craft cannot rearm or refuel; the message is translated already.
struct CraftErrorNotice
{
	std::wstring message;
};

struct BaseDestroyedNotice
{
	Base *base;
};

/// A UFO on the assault run reached a base that has defences.
struct BaseDefenseNotice
{
	Base *base;
	Ufo *ufo;
};

/// Either topic may be none.
struct ResearchCompleteNotice
{
	const RuleResearch *topic;
	const RuleResearch *bonus;
};

/// The ammunition of the weapon must be researched first.
struct ResearchRequiredNotice
{
	const RuleItem *weapon;
};

struct NewPossibleResearchNotice
{
	Base *base;
	std::vector<const RuleResearch *> topics;
};

struct NewPossibleManufactureNotice
{
	Base *base;
	std::vector<const RuleManufacture *> projects;
};

/// Production and construction news; name is the translated item or facility.
struct ProductionCompleteNotice
{
	enum Kind
	{
		FINISHED = 1,
		NOT_ENOUGH_MONEY = 2,
		NOT_ENOUGH_MATERIALS = 3,
		FACILITY_BUILT = 5
	};
	Base *base;
	std::wstring name;
	int kind;
};

/// Transfers were delivered.
struct ItemsArrivingNotice
{
};

struct MonthlyReportNotice
{
	/// The psionic training screen follows the report.
	bool psi;
	/// The month as it was settled when the report was made.
	MonthlySettlement settlement;
};

struct AlienBaseNotice
{
	AlienBase *alienBase;
};

/// The world map's own saves (quick, automatic, ironman).
struct SaveGameNotice
{
	SaveKind kind;
};

/// A translated message over the world map, in the colour, picture and background-palette
/// block given.
struct ErrorMessageNotice
{
	std::wstring message;
	Uint8 color;
	std::string background;
	int backgroundBlock;
};

/// The stores of the base are overfull: the sell screen.
struct SellNotice
{
	Base *base;
};

using Notice = std::variant<DefeatNotice, UfoLostNotice, UfoDetectedNotice, AlienTerrorNotice, GeoscapeCraftNotice,
	ConfirmLandingNotice, CraftPatrolNotice, LowFuelNotice, CraftErrorNotice, BaseDestroyedNotice, BaseDefenseNotice,
	ResearchCompleteNotice, ResearchRequiredNotice, NewPossibleResearchNotice, NewPossibleManufactureNotice,
	ProductionCompleteNotice, ItemsArrivingNotice, MonthlyReportNotice, AlienBaseNotice, SaveGameNotice,
	ErrorMessageNotice, SellNotice>;

/// Makes the screen of one kind of notice over the world map.
template <class Record>
using NoticeMaker = std::function<State *(GeoscapeState &map, const Record &notice)>;

/// The maker of a kind, which the screens' own code sets at start-up. Every kind but the
/// world map's own saves and error messages needs one: without it the notice is dropped
/// as the program's fault.
template <class Record>
NoticeMaker<Record> &noticeMaker()
{
	static NoticeMaker<Record> maker;
	return maker;
}

/// Empties every maker.
void clearNoticeMakers();

/// The campaign objects the notice names: once one of them is deleted, the notice must not
/// be shown any more.
std::vector<const void *> noticeNames(const Notice &notice);

/// A notice as the log names it.
const char *noticeKind(const Notice &notice);

}
