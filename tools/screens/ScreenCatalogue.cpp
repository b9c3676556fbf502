/*
 * Holds the table of screens that can be opened on a stage, each entry pairing a picture name with
 * a function that builds the needed world and shows the screen. Most functions first ask the stage
 * for a setting, such as the main menu, the world map or a battle, then change the campaign, and
 * only then make the screen, because a screen may read its data as it is built or opened. Helpers
 * cover battle dialogs, UFOs and craft, and a failed check throws so that a wrong screen is not
 * taken for the wanted one. A second table names the classes left out, with reasons.
 */
#include "ScreenCatalogue.h"
#include <fstream>
#include <vector>
#include "Almanor/AlmanorSelectState.h"
#include "Almanor/AlmanorStartState.h"
#include "Basescape/BaseInfoState.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/BuildFacilitiesState.h"
#include "Basescape/CraftArmorState.h"
#include "Basescape/CraftEquipmentState.h"
#include "Basescape/CraftInfoState.h"
#include "Basescape/CraftSoldiersState.h"
#include "Basescape/CraftWeaponsState.h"
#include "Basescape/CraftsState.h"
#include "Basescape/DismantleFacilityState.h"
#include "Basescape/MonthlyCostsState.h"
#include "Basescape/PlaceFacilityState.h"
#include "Basescape/PlaceLiftState.h"
#include "Basescape/PlaceStartFacilityState.h"
#include "Basescape/SackSoldierState.h"
#include "Basescape/SelectStartFacilityState.h"
#include "Basescape/SoldierArmorState.h"
#include "Basescape/SoldierInfoState.h"
#include "Basescape/SoldierMemorialState.h"
#include "Basescape/SoldiersState.h"
#include "Basescape/StoresState.h"
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/ManufactureInfoState.h"
#include "Basescape/Trade/ManufactureStartState.h"
#include "Basescape/Trade/ManufactureState.h"
#include "Basescape/Trade/NewManufactureListState.h"
#include "Basescape/Trade/NewResearchListState.h"
#include "Basescape/Trade/PurchaseState.h"
#include "Basescape/Trade/ResearchInfoState.h"
#include "Basescape/Trade/ResearchState.h"
#include "Basescape/Trade/SellState.h"
#include "Basescape/Trade/TransferBaseState.h"
#include "Basescape/Trade/TransferConfirmState.h"
#include "Basescape/Trade/TransferItemsState.h"
#include "Basescape/Trade/TransfersState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BriefingState.h"
#include "Battlescape/MapGen/CannotReequipState.h"
#include "Battlescape/MapGen/DebriefingState.h"
#include "Battlescape/MapGen/NoContainmentState.h"
#include "Battlescape/MapGen/PromotionsState.h"
#include "Battlescape/Screens/AbortMissionState.h"
#include "Battlescape/Screens/ActionMenuState.h"
#include "Battlescape/Screens/AliensCrashState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/InfoboxOKState.h"
#include "Battlescape/Screens/InfoboxState.h"
#include "Battlescape/Screens/InventoryState.h"
#include "Battlescape/Screens/MedikitState.h"
#include "Battlescape/Screens/MiniMapState.h"
#include "Battlescape/Screens/NextTurnState.h"
#include "Battlescape/Screens/PrimeGrenadeState.h"
#include "Battlescape/Screens/ScannerState.h"
#include "Battlescape/Screens/UnitInfoState.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/MonthlySettlement.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Transfer.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/AbandonGameState.h"
#include "FrontEnd/ConfirmLoadState.h"
#include "FrontEnd/DeleteGameState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/NewBattleState.h"
#include "FrontEnd/NewGameState.h"
#include "FrontEnd/OptionsAdvancedState.h"
#include "FrontEnd/OptionsAudioState.h"
#include "FrontEnd/OptionsBattlescapeState.h"
#include "FrontEnd/OptionsConfirmState.h"
#include "FrontEnd/OptionsControlsState.h"
#include "FrontEnd/OptionsDefaultsState.h"
#include "FrontEnd/OptionsGeoscapeState.h"
#include "FrontEnd/OptionsModsState.h"
#include "FrontEnd/OptionsVideoState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "FrontEnd/StartState.h"
#include "FrontEnd/TestState.h"
#include "Geoscape/BaseDefenseState.h"
#include "Geoscape/Dialogs/AlienBaseState.h"
#include "Geoscape/Dialogs/AlienTerrorState.h"
#include "Geoscape/Dialogs/AllocatePsiTrainingState.h"
#include "Geoscape/Dialogs/BaseDestroyedState.h"
#include "Geoscape/Dialogs/BaseNameState.h"
#include "Geoscape/Dialogs/BuildNewBaseState.h"
#include "Geoscape/Dialogs/ConfirmCydoniaState.h"
#include "Geoscape/Dialogs/ConfirmDestinationState.h"
#include "Geoscape/Dialogs/ConfirmLandingState.h"
#include "Geoscape/Dialogs/ConfirmNewBaseState.h"
#include "Geoscape/Dialogs/CraftErrorState.h"
#include "Geoscape/Dialogs/CraftPatrolState.h"
#include "Geoscape/Dialogs/DefeatState.h"
#include "Geoscape/Dialogs/FundingState.h"
#include "Geoscape/Dialogs/GeoscapeCraftState.h"
#include "Geoscape/Dialogs/GraphsState.h"
#include "Geoscape/Dialogs/InterceptState.h"
#include "Geoscape/Dialogs/ItemsArrivingState.h"
#include "Geoscape/Dialogs/LowFuelState.h"
#include "Geoscape/Dialogs/MonthlyReportState.h"
#include "Geoscape/Dialogs/MultipleTargetsState.h"
#include "Geoscape/Dialogs/NewPossibleManufactureState.h"
#include "Geoscape/Dialogs/NewPossibleResearchState.h"
#include "Geoscape/Dialogs/ProductionCompleteState.h"
#include "Geoscape/Dialogs/PsiTrainingState.h"
#include "Geoscape/Dialogs/ResearchCompleteState.h"
#include "Geoscape/Dialogs/ResearchRequiredState.h"
#include "Geoscape/Dialogs/SelectDestinationState.h"
#include "Geoscape/Dialogs/TargetInfoState.h"
#include "Geoscape/Dialogs/UfoDetectedState.h"
#include "Geoscape/Dialogs/UfoLostState.h"
#include "Geoscape/Dialogs/VictoryState.h"
#include "Geoscape/DogfightState.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Globe.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Widgets/ComboBox.h"
#include "Widgets/TextEdit.h"
#include "Widgets/TextList.h"
#include "ScreenStage.h"

namespace Orvane
{

namespace
{

/// A screen that does nothing, to stand for what a screen would open.
class BlankState : public State
{
};

// Ends the running case by throwing. The caller can then report that case and go on with the next,
// instead of drawing whichever screen happens to be on top.
void expect(bool holds, const std::string &what)
{
	if (!holds)
		throw Exception(what);
}

// Binary mode keeps line endings as given on every platform. The stream closes as the function
// returns, so the contents can be read back straight afterwards.
void writeFile(const std::string &path, const std::string &contents)
{
	std::ofstream out(path, std::ios::binary);
	out << contents;
}

/// The battle screen over the fixture's standard battle, its first soldier selected.
BattlescapeState *onBattleScreen(ScreenStage &f)
{
	// The battle has to exist before the battle screen is constructed over it, so these two steps
	// cannot be swapped.
	f.onBattle();
	return f.show(new BattlescapeState());
}

/// The screen the last call pushed, settled as the main loop would settle it.
void settleTop(ScreenStage &f)
{
	// For screens that the game's own handlers pushed, which did not pass through the stage's
	// show. The top is asked for again after init, so the state settled is the one on top by then.
	f.top()->init();
	f.open(*f.top());
}

/// The battle screen's pause menu, opened by its options button.
void onBattlePause(ScreenStage &f)
{
	// The handler is called directly with no event. The cast below gives null for any other kind
	// of screen, so a button that opened nothing, or something else, ends the case.
	onBattleScreen(f)->onOptions(nullptr);
	expect(dynamic_cast<PauseState *>(f.top()) != nullptr, "the battle's options button opened no pause menu");
	settleTop(f);
}

/// A soldier of the battle's squad: the one with the full kit has the most on him.
CombatUnit *soldierWith(Battlefield &battle, const std::string &item)
{
	// The first pass looks for a player's unit that already carries an item of the wanted type and
	// returns the first match in unit order.
	for (CombatUnit *unit : battle.getUnits())
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
			for (CombatItem *carried : unit->getInventory())
				if (carried->getRules()->getType() == item)
					return unit;
	// Second choice when nobody carries the item: the first player's unit of size 1, which leaves
	// out larger units. A battle without one ends in the exception below.
	for (CombatUnit *unit : battle.getUnits())
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER && unit->getSize() == 1)
			return unit;
	throw Exception("no soldier in the battle");
}

/// An item of that type in the hands of a soldier of the battle, made for it when none carries one.
CombatItem *inHand(ScreenStage &f, BattlescapeState &screen, const std::string &type)
{
	Battlefield &battle = *f.game().getCampaign()->getBattle();
	// The unit found is also made the selected one, so that the battle screen's item actions work
	// on the soldier whose item is returned.
	CombatUnit *soldier = soldierWith(battle, type);
	battle.setSelectedUnit(soldier);
	// The soldier may be the fallback choice and carry no such item. The loop then finds nothing
	// and a new item is made.
	for (CombatItem *carried : soldier->getInventory())
		if (carried->getRules()->getType() == type)
			return carried;
	// The id is drawn from the battle's own counter, which keeps the new item in the same
	// numbering as those already in the battle.
	auto *item = new CombatItem(f.game().getRuleset()->getItem(type), battle.getItemIdCounter());
	battle.getItems().push_back(item);
	(void)screen;
	return item;
}

/// The item's action menu over the battle screen, as a click on the hand opens it; gives
/// the battle's current action, which the menu fills in.
UnitAction *actionMenu(ScreenStage &f, const std::string &type)
{
	BattlescapeState *screen = onBattleScreen(f);
	screen->openItemActions(inHand(f, *screen, type));
	// The menu need not be on top right after the call, so the battle screen is settled up to ten
	// times, stopping as soon as the menu appears. Without the limit a menu that never came would
	// hang the run.
	for (int i = 0; i < 10 && dynamic_cast<ActionMenuState *>(f.top()) == nullptr; ++i)
		f.open(*screen);
	auto *menu = dynamic_cast<ActionMenuState *>(f.top());
	expect(menu != nullptr, "no action menu opened for " + type);
	settleTop(f);
	// The result points into the battle screen's game and is usable only while that screen stays
	// open. Callers hand it to the dialogs they stack on top.
	return &screen->getBattleGame()->getCurrentAction();
}

/// A UFO of that kind on the world map, detected, at the first base.
Ufo *ufoAtBase(ScreenStage &f, const std::string &kind, int status)
{
	Base *base = f.firstBase();
	auto *ufo = new Ufo(f.game().getRuleset()->getUfo(kind));
	ufo->setId(12);
	// The offset of 0.01 on both axes, about half a degree, puts the UFO beside the base instead
	// of exactly on it.
	ufo->setLongitude(base->getLongitude() + 0.01);
	ufo->setLatitude(base->getLatitude() + 0.01);
	ufo->setDetected(true);
	ufo->setStatus(status);
	// The UFO joins the campaign's list before it is returned, so screens that look through the
	// campaign find it as they would any other.
	f.game().getCampaign()->getUfos()->push_back(ufo);
	return ufo;
}

/// A craft of the first base, armed when one is, out and bound for the target, which it has reached.
Craft *craftBoundFor(ScreenStage &f, Target *target)
{
	// The first craft is the fallback, so the base must have at least one. It is used when no
	// craft has a weapon in its first slot.
	Craft *craft = f.firstBase()->getCrafts()->front();
	for (Craft *armed : *f.firstBase()->getCrafts())
		if (!armed->getWeapons()->empty() && armed->getWeapons()->front() != nullptr)
		{
			// A weapon slot can exist and still be null, so a craft counts as armed only if its
			// slot list is not empty and the first slot is filled. The first such craft wins.
			craft = armed;
			break;
		}
	// Status, destination and position are set together: the craft is away from its base, bound
	// for the target and standing on the target's own coordinates, which makes it arrived.
	craft->setStatus(Craft::OUT);
	craft->setDestination(target);
	craft->setLongitude(target->getLongitude());
	craft->setLatitude(target->getLatitude());
	return craft;
}


// Building the table stores functions and opens nothing; the work happens when a case is run. A
// name also becomes a picture's file name, so two entries with the same name would overwrite each
// other's picture. The order here is the order of the contact sheet. Each case sets up its own
// world and should not count on an earlier one having run.
const std::vector<ScreenCase> catalogue = {
	{"StartUp", [](ScreenStage &f) {
		 // Pushed straight onto the game's stack instead of through the stage's show.
		 auto *start = new StartState();
		 // Not its init, which would start the loading.
		 f.game().pushState(start);
		 // Twelve animation calls take the start-up screen past its first frame without any
		 // loading.
		 for (int i = 0; i < 12; ++i)
			 start->animate();
	 }},
	{"MainMenu", [](ScreenStage &f) { f.onMainMenu(); }},
	{"NewGame", [](ScreenStage &f) { f.show(new NewGameState()); }},
	{"NewBattle", [](ScreenStage &f) { f.show(new NewBattleState()); }},
	{"NewBattleMissionList", [](ScreenStage &f) { f.show(new NewBattleState())->getMissionBox()->toggle(); }, true},
	{"OptionsVideo", [](ScreenStage &f) { f.show(new OptionsVideoState(ScreenOrigin::MainMenu)); }},
	{"OptionsAudio", [](ScreenStage &f) { f.show(new OptionsAudioState(ScreenOrigin::MainMenu)); }},
	{"OptionsNoAudio", [](ScreenStage &f) { f.show(new OptionsNoAudioState(ScreenOrigin::MainMenu)); }},
	{"OptionsControls", [](ScreenStage &f) { f.show(new OptionsControlsState(ScreenOrigin::MainMenu)); }},
	{"OptionsWorldMap", [](ScreenStage &f) { f.show(new OptionsGeoscapeState(ScreenOrigin::MainMenu)); }},
	{"OptionsBattle", [](ScreenStage &f) { f.show(new OptionsBattlescapeState(ScreenOrigin::MainMenu)); }},
	{"OptionsAdvanced", [](ScreenStage &f) { f.show(new OptionsAdvancedState(ScreenOrigin::MainMenu)); }},
	{"OptionsMods", [](ScreenStage &f) { f.show(new OptionsModsState(ScreenOrigin::MainMenu)); }},
	{"OptionsKeepDisplay", [](ScreenStage &f) {
		 // The options tab is opened first so that the question lies over it, as it does in play.
		 f.show(new OptionsVideoState(ScreenOrigin::MainMenu));
		 f.show(new OptionsConfirmState(ScreenOrigin::MainMenu));
	 }},
	{"OptionsDefaults", [](ScreenStage &f) {
		 // The defaults question receives a pointer to the tab it was opened from, so that tab
		 // must be made first and stay on the stack below it.
		 auto *video = f.show(new OptionsVideoState(ScreenOrigin::MainMenu));
		 f.show(new OptionsDefaultsState(ScreenOrigin::MainMenu, video));
	 }},
	{"LoadList", [](ScreenStage &f) {
		 // The saves must be on disk before the list opens, or the list would have none of them to
		 // show.
		 f.writeSaves();
		 f.onMainMenu();
		 f.show(new ListLoadState(ScreenOrigin::MainMenu));
	 }},
	{"SaveList", [](ScreenStage &f) {
		 // Saving needs a running campaign, so this list opens over the world map, with earlier
		 // saves already written for it to show.
		 f.writeSaves();
		 f.onWorldMap();
		 f.show(new ListSaveState(ScreenOrigin::WorldMap));
	 }},
	{"SaveListNaming", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *list = f.show(new ListSaveState(ScreenOrigin::WorldMap));
		 TextList *rows = list->getList();
		 // Clicks a point 20 pixels in from the list's left edge and 2 pixels below the top of row
		 // 0, which lies inside that first row wherever the list is placed.
		 f.click(*list, rows->getX() + 20, rows->getY() + rows->getRowY(0) + 2);
		 // The name field must have been opened by the click. Without this check the text below
		 // would go into a hidden field and the picture would show an ordinary list.
		 expect(list->getNameEdit()->getVisible(), "the screen did not open as it should");
		 list->getNameEdit()->setText(L"Northern Watch");
	 }},
	{"Loading", [](ScreenStage &f) {
		 f.writeSaves();
		 f.onMainMenu();
		 auto *list = f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 // This state does its loading when it is ticked, as the LoadFailed case below relies on.
		 // Here it is shown and not ticked, so the picture catches it while it waits.
		 f.show(new LoadGameState(ScreenOrigin::MainMenu, "Northern_Watch.sav", list->getPalette()), false);
	 }},
	{"Saving", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The palette is read from the top state before the new one is pushed, since arguments
		 // are evaluated before the call. It is therefore the world map's palette.
		 f.show(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Quick, f.top()->getPalette()), false);
	 }},
	{"ConfirmLoad", [](ScreenStage &f) {
		 // The file named in the question is expected among the saves written here, so a renamed
		 // sample save has to be renamed in these cases too.
		 f.writeSaves();
		 f.onMainMenu();
		 f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 f.show(new ConfirmLoadState(ScreenOrigin::MainMenu, "Northern_Watch.sav"));
	 }},
	{"DeleteSave", [](ScreenStage &f) {
		 // The same stack as for the load question: menu, list, then the dialog, so the list stays
		 // visible around it.
		 f.writeSaves();
		 f.onMainMenu();
		 f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 f.show(new DeleteGameState(ScreenOrigin::MainMenu, "Northern_Watch.sav"));
	 }},
	{"LoadFailed", [](ScreenStage &f) {
		 // The text opens a YAML list and never closes it, so parsing fails. That failure is what
		 // this case is after.
		 writeFile(f.userFolder() + "Broken.sav", "name: [\n");
		 f.onMainMenu();
		 auto *list = f.show(new ListLoadState(ScreenOrigin::MainMenu));
		 f.show(new LoadGameState(ScreenOrigin::MainMenu, "Broken.sav", list->getPalette()), false);
		 // The load is tried during these ticks, and the failed attempt brings up an error message
		 // in place of the loading screen. With too few ticks the check below would fail.
		 for (int i = 0; i < 11; ++i)
			 f.top()->tick();
		 expect(dynamic_cast<ErrorMessageState *>(f.top()) != nullptr, "no error message came");
		 // The message was pushed by the loading screen and not by this case, so it is settled
		 // here by hand.
		 f.open(*f.top());
	 }},
	{"ModsFailed", [](ScreenStage &f) {
		 // The start-up's own road: the loading ends with a mod that failed.
		 Options::playIntro = false;
		 Options::language = "en-US";
		 // Names a ruleset that cannot be loaded. It has to be on the list before the loading
		 // below runs.
		 Options::rulesets.push_back("Broken_Raids");
		 auto *start = new StartState();
		 // Replaces the whole state stack, so the start-up screen is the only one there, as when
		 // the program begins.
		 f.game().setState(start);
		 // Called directly, so the loading has ended by the time the next line ticks the screen.
		 // That tick finds the result and moves on to the error message.
		 StartState::load(&f.game());
		 start->tick();
		 expect(dynamic_cast<ErrorMessageState *>(f.top()) != nullptr, "no error message came");
		 f.open(*f.top());
	 }},
	{"WorldMap", [](ScreenStage &f) { f.onWorldMap(); }},
	{"PauseMenu", [](ScreenStage &f) {
		 f.onWorldMap();
		 f.show(new PauseState(ScreenOrigin::WorldMap));
	 }},
	{"PauseMenuIronman", [](ScreenStage &f) {
		 // The argument is the one difference from the plain pause menu above: it asks for a
		 // campaign of the ironman kind.
		 f.onWorldMap(true);
		 f.show(new PauseState(ScreenOrigin::WorldMap));
	 }},
	{"AbandonGame", [](ScreenStage &f) {
		 // Three screens are stacked in the order a player would open them, so the question is
		 // drawn over the menu and the map.
		 f.onWorldMap();
		 f.show(new PauseState(ScreenOrigin::WorldMap));
		 f.show(new AbandonGameState(ScreenOrigin::WorldMap));
	 }},
	{"Encyclopaedia", [](ScreenStage &f) {
		 f.onWorldMap();
		 f.show(new AlmanorStartState());
	 }},
	{"EncyclopaediaSection", [](ScreenStage &f) {
		 // The section list is opened over the start page of the encyclopaedia, which stays below
		 // it on the stack.
		 f.onWorldMap();
		 f.show(new AlmanorStartState());
		 f.show(new AlmanorSelectState("STR_BASE_FACILITIES"));
	 }},
	{"CraftArticle", [](ScreenStage &f) { f.showArticle("STR_KESTREL"); }},
	{"CraftWeaponArticle", [](ScreenStage &f) { f.showArticle("STR_LANCE_MISSILE_POD"); }},
	{"RoverArticle", [](ScreenStage &f) { f.showArticle("STR_ROVER_CANNON"); }},
	{"FirearmArticle", [](ScreenStage &f) { f.showArticle("STR_CARBINE"); }},
	{"GrenadeArticle", [](ScreenStage &f) { f.showArticle("STR_FRAG_GRENADE"); }},
	{"ArmourArticle", [](ScreenStage &f) { f.showArticle("STR_PERSONAL_ARMOR_UC"); }},
	{"FacilityArticle", [](ScreenStage &f) { f.showArticle("STR_MISSILE_BATTERY"); }},
	{"UfoArticle", [](ScreenStage &f) { f.showArticle("STR_GLEANER"); }},
	{"TextArticle", [](ScreenStage &f) { f.showArticle("STR_ALIEN_ALLOYS"); }},
	{"PictureArticle", [](ScreenStage &f) { f.showArticle("STR_PALID"); }},
	{"SiblingArticle", [](ScreenStage &f) { f.showArticle("STR_BEAM_WEAPONS"); }},
	{"BaseScreen", [](ScreenStage &f) { f.onWorldMap(); f.show(new BasescapeState(f.firstBase(), nullptr)); }},
	{"BaseScreenBuilding", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Barracks and a laboratory under construction in the first free cells.
		 bool used[Base::GRID_SIZE][Base::GRID_SIZE] = {};
		 // Marks each cell that a facility covers, not just its corner: one of size 2 at (3, 4)
		 // marks (3, 4), (3, 5), (4, 4) and (4, 5). The bounds test keeps a facility at the edge
		 // from writing outside the array.
		 for (const BaseFacility *facility : *base->getFacilities())
			 for (int dx = 0; dx < facility->getRules()->getSize(); ++dx)
				 for (int dy = 0; dy < facility->getRules()->getSize(); ++dy)
					 if (facility->getX() + dx < Base::GRID_SIZE && facility->getY() + dy < Base::GRID_SIZE)
						 used[facility->getX() + dx][facility->getY() + dy] = true;
		 const char *rules[2] = {"STR_BARRACKS", "STR_RESEARCH_LAB"};
		 int placed = 0;
		 // Scans row by row from the top left. Both loops test the count, so the search stops
		 // right after the second building and the two-entry name array is not read past its end.
		 for (int y = 0; y < Base::GRID_SIZE && placed < 2; ++y)
			 for (int x = 0; x < Base::GRID_SIZE && placed < 2; ++x)
				 if (!used[x][y])
				 {
					 auto *building = new BaseFacility(f.game().getRuleset()->getBaseFacility(rules[placed]), base);
					 building->setX(x);
					 building->setY(y);
					 // Gives the two buildings different remaining times, 6 for the first and 16
					 // for the second, so the picture shows two distinct numbers.
					 building->setBuildTime(6 + 10 * placed);
					 // The base's list takes the raw pointer. The base screen is made only after
					 // both buildings are in, so that it draws them.
					 base->getFacilities()->push_back(building);
					 ++placed;
				 }
		 f.show(new BasescapeState(base, nullptr));
	 }},
	{"BuildFacilities", [](ScreenStage &f) { f.onWorldMap(); f.show(new BuildFacilitiesState(f.firstBase(), nullptr)); }},
	{"PlaceFacility", [](ScreenStage &f) { f.onWorldMap(); f.show(new PlaceFacilityState(f.firstBase(), f.game().getRuleset()->getBaseFacility("STR_SUPPLY_DEPOT"))); }},
	{"DismantleFacility", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Takes the facility last in the base's list, so the base must have at least one.
		 f.show(new DismantleFacilityState(base, nullptr, base->getFacilities()->back()));
	 }},
	{"PlaceLift", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // The lift is the first thing placed in a base, so the base is emptied first. The
		 // facilities are deleted and the list cleared straight after, before anything can follow
		 // the dangling pointers.
		 for (BaseFacility *facility : *base->getFacilities())
			 delete facility;
		 base->getFacilities()->clear();
		 f.show(new PlaceLiftState(base, nullptr, true));
	 }},
	{"SelectStartFacility", [](ScreenStage &f) { f.onWorldMap(); f.show(new SelectStartFacilityState(f.firstBase(), nullptr, nullptr)); }},
	{"PlaceStartFacility", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The placing screen keeps a link to the list it came from, so the list is opened first
		 // and passed on.
		 auto *list = f.show(new SelectStartFacilityState(f.firstBase(), nullptr, nullptr));
		 f.show(new PlaceStartFacilityState(f.firstBase(), list, f.game().getRuleset()->getBaseFacility("STR_SUPPLY_DEPOT")));
	 }},
	{"Research", [](ScreenStage &f) { f.onResearch(); }},
	{"NewResearchProjects", [](ScreenStage &f) { f.show(new NewResearchListState(f.onResearch())); }},
	{"ResearchAllocation", [](ScreenStage &f) { f.show(new ResearchInfoState(f.onResearch(), f.game().getRuleset()->getResearch("STR_BEAM_WEAPONS"))); }},
	{"BaseInformation", [](ScreenStage &f) { f.onWorldMap(); f.show(new BaseInfoState(f.firstBase(), nullptr)); }},
	{"BaseInformationWithContainment", [](ScreenStage &f) { Options::storageLimitsEnforced = true; f.onWorldMap(); f.show(new BaseInfoState(f.firstBase(), nullptr)); }},
	{"Stores", [](ScreenStage &f) { f.onWorldMap(); f.show(new StoresState(f.firstBase())); }},
	{"Graphs", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The toggles are stored in the campaign as text, one character for each line of the
		 // graph. They are set before the screen is made so that it starts with them.
		 f.game().getCampaign()->setGraphRegionToggles("1111111111111111111");
		 f.show(new GraphsState());
	 }, true},
	{"GraphsCountries", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The button's handler is called on the screen that show returns, after it has opened, to
		 // move it from its first view to this one.
		 f.show(new GraphsState())->onIncomeClick(nullptr);
	 }, true},
	{"GraphsFinance", [](ScreenStage &f) {
		 f.onWorldMap();
		 // As with the regions, the toggles go into the campaign before the screen is made, and
		 // the handler then switches to the finance view.
		 f.game().getCampaign()->setGraphFinanceToggles("11111");
		 f.show(new GraphsState())->onFinanceClick(nullptr);
	 }, true},
	{"Funding", [](ScreenStage &f) { f.onWorldMap(); f.show(new FundingState()); }},
	{"Intercept", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The dialog takes the globe of the world map below it, so the map has to be open before
		 // it is made.
		 auto *map = f.worldMap();
		 f.show(new InterceptState(map->getGlobe(), nullptr, nullptr));
	 }},
	{"CraftOrders", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 f.show(new GeoscapeCraftState(f.firstBase()->getCrafts()->front(), map->getGlobe(), nullptr));
	 }},
	{"CraftOrdersToALostUfo", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 // A waypoint takes the place of the null that CraftOrders passes, and that alone sets the
		 // two cases apart.
		 auto *waypoint = new Waypoint();
		 f.show(new GeoscapeCraftState(f.firstBase()->getCrafts()->front(), map->getGlobe(), waypoint));
	 }},
	{"CraftPatrol", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 f.show(new CraftPatrolState(f.firstBase()->getCrafts()->front(), map->getGlobe()));
	 }},
	{"TargetInfo", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 // The first base itself serves as the target, so no UFO or site has to be made.
		 f.show(new TargetInfoState(f.firstBase(), map->getGlobe()));
	 }},
	{"BaseDefense", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 // The attacker is entered in the campaign before the screen gets it, so the campaign and
		 // the screen refer to the same UFO.
		 auto *ufo = new Ufo(f.game().getRuleset()->getUfo("STR_BATTLESHIP"));
		 f.game().getCampaign()->getUfos()->push_back(ufo);
		 f.show(new BaseDefenseState(f.firstBase(), ufo, map));
	 }},
	{"MonthlyCosts", [](ScreenStage &f) { f.onWorldMap(); f.show(new MonthlyCostsState(f.firstBase())); }},
	{"Transfers", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Makes two transfers with different times, 24 and 25. They are filled through at(0) and
		 // at(1) below, which are the new ones only as long as the base starts with no transfers.
		 for (int i = 0; i < 2; ++i)
			 base->getTransfers()->push_back(new Transfer(24 + i));
		 base->getTransfers()->at(0)->setScientists(5);
		 base->getTransfers()->at(1)->setItems("STR_CARBINE_MAG", 120);
		 f.show(new TransfersState(base));
	 }},
	{"Purchase", [](ScreenStage &f) { f.onWorldMap(); f.show(new PurchaseState(f.firstBase())); }},
	{"Sell", [](ScreenStage &f) { f.onWorldMap(); f.show(new SellState(f.firstBase(), SellState::ORIGIN_BASE)); }},
	{"SellWithStoreLimits", [](ScreenStage &f) {
		 // The option is set before the world map and the sell screen are made, so both are built
		 // with store limits on.
		 Options::storageLimitsEnforced = true;
		 f.onWorldMap();
		 f.show(new SellState(f.firstBase(), SellState::ORIGIN_BASE));
	 }},
	{"SellAfterBattle", [](ScreenStage &f) { f.onWorldMap(); f.show(new SellState(f.firstBase(), SellState::ORIGIN_BATTLE)); }},
	{"TransferDestination", [](ScreenStage &f) { f.show(new TransferBaseState(f.withTwoBases())); }},
	{"TransferList", [](ScreenStage &f) { Base *b = f.withTwoBases(); f.show(new TransferItemsState(b, f.game().getCampaign()->getBases()->back())); }},
	{"TransferConfirm", [](ScreenStage &f) { Base *b = f.withTwoBases(); f.show(new TransferConfirmState(b, f.show(new TransferItemsState(b, f.game().getCampaign()->getBases()->back())))); }},
	{"Containment", [](ScreenStage &f) { f.show(new ManageAlienContainmentState(f.withTwoBases(), SellState::ORIGIN_BASE)); }},
	{"ContainmentOvercrowded", [](ScreenStage &f) { Options::storageLimitsEnforced = true; f.show(new ManageAlienContainmentState(f.withTwoBases(), SellState::ORIGIN_BASE)); }},
	{"ContainmentAfterBattle", [](ScreenStage &f) { f.show(new ManageAlienContainmentState(f.withTwoBases(), SellState::ORIGIN_BATTLE)); }},
	{"StorageExceeded", [](ScreenStage &f) { f.storageExceeded(SellState::ORIGIN_BASE); }},
	{"StorageExceededAfterBattle", [](ScreenStage &f) { f.storageExceeded(SellState::ORIGIN_BATTLE); }},
	{"SoldierList", [](ScreenStage &f) { f.show(new SoldiersState(f.onSoldiers())); }},
	{"SoldierListWithTraining", [](ScreenStage &f) {
		 Base *base = f.onSoldiers();
		 // The extra facility goes into the base before the list is made, because a base without a
		 // psi chamber has no training to offer.
		 auto *lab = new BaseFacility(f.game().getRuleset()->getBaseFacility("STR_PSI_CHAMBER"), base);
		 lab->setX(5);
		 base->getFacilities()->push_back(lab);
		 Options::anytimePsiTraining = true;
		 SoldiersState::openers.psiTraining = [](Base *) -> State * { return new BlankState(); };
		 f.show(new SoldiersState(base));
		 // The openers are static and shared by every soldier list. They go back to their defaults
		 // once this list is up, so that later cases are not affected.
		 SoldiersState::openers = SoldiersState::Openers();
	 }},
	{"SoldierInfo", [](ScreenStage &f) { f.show(new SoldierInfoState(f.onSoldiers(), 0)); }},
	{"SoldierInfoOfTheDead", [](ScreenStage &f) { f.onSoldiers(); f.show(new SoldierInfoState(nullptr, 0)); }},
	{"SoldierArmour", [](ScreenStage &f) {
		 Base *base = f.onSoldiers();
		 // The suits are put into the base's stores first, so that the armour screen has some to
		 // offer and counts to show.
		 base->getItems()->addItem("STR_PERSONAL_ARMOR", 12);
		 base->getItems()->addItem("STR_POWER_SUIT", 3);
		 f.show(new SoldierArmorState(base, 0));
	 }},
	{"SackSoldier", [](ScreenStage &f) { f.show(new SackSoldierState(f.onSoldiers(), 0)); }},
	{"Memorial", [](ScreenStage &f) { f.onSoldiers(); f.show(new SoldierMemorialState()); }},
	{"AlienBaseNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 // At the label of the country whose place reads longest.
		 auto *alienBase = new AlienBase();
		 // Keeps the longest place text seen so far and moves the alien base to its country. The
		 // comparison is strict, so with lengths 12, 18 and 18 the second country stays chosen.
		 size_t longest = 0;
		 for (const std::string &name : f.game().getRuleset()->getCountriesList())
		 {
			 const RuleCountry *country = f.game().getRuleset()->getCountry(name);
			 const double lon = country->getLabelLongitude(), lat = country->getLabelLatitude();
			 // Measures the finished text in the current language, as the notice would show it.
			 // The length of the country's id would say nothing about the width on screen.
			 const size_t length = AlienBaseState::locationText(*f.game().getCampaign(), *f.game().getLanguage(), lon, lat).size();
			 if (length > longest)
			 {
				 longest = length;
				 alienBase->setLongitude(lon);
				 alienBase->setLatitude(lat);
			 }
		 }
		 // Added to the campaign only after the search, when its coordinates are final.
		 f.game().getCampaign()->getAlienBases()->push_back(alienBase);
		 f.show(new AlienBaseState(alienBase, map));
	 }},
	{"TerrorNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *map = f.worldMap();
		 std::string city;
		 // Goes through the cities of each region and keeps the id of the one whose translated
		 // name is longest, so the notice is drawn with a demanding text. Names of equal length
		 // leave the earlier city in place.
		 for (const std::string &region : f.game().getRuleset()->getRegionsList())
			 for (const RuleCity *candidate : f.game().getRuleset()->getRegion(region)->getCities())
				 if (f.game().getLanguage()->lookup(candidate->getName()).text().size() > f.game().getLanguage()->lookup(city).text().size())
					 city = candidate->getName();
		 auto *site = new TerrorSite();
		 // The site is entered in the campaign first. The notice gets the city as a separate id,
		 // not from the site.
		 f.game().getCampaign()->getTerrorSites()->push_back(site);
		 f.show(new AlienTerrorState(site, city, map));
	 }},
	{"BaseDestroyedNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Renamed before the notice is made, so that the text has a long base name to fit.
		 base->setName(L"Northern Watch Outpost");
		 f.show(new BaseDestroyedState(base, f.worldMap()));
	 }},
	{"UfoDetectedNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 auto *ufo = new Ufo(f.game().getRuleset()->getUfo("STR_BATTLESHIP"));
		 // Altitude and speed are set by hand because the UFO follows no mission here that would
		 // give it any.
		 ufo->setAltitude("STR_VERY_HIGH");
		 ufo->setSpeed(4800);
		 f.game().getCampaign()->getUfos()->push_back(ufo);
		 f.show(new UfoDetectedState(ufo, f.worldMap(), true, false));
	 }},
	{"UfoDetectedHyperwave", [](ScreenStage &f) {
		 f.onWorldMap();
		 Campaign &campaign = *f.game().getCampaign();
		 // The hyperwave form of the notice also tells of the mission, so this UFO needs one with
		 // a region and a race. The plain detection above does without.
		 auto *mission = new AlienMission(f.game().getRuleset()->getAlienMission("STR_ALIEN_INFILTRATION"));
		 std::string zone;
		 // Picks the region whose translated name is longest, again by the text shown and not by
		 // the id, so that the widest line is drawn.
		 for (const std::string &region : f.game().getRuleset()->getRegionsList())
			 if (f.game().getLanguage()->lookup(region).text().size() > f.game().getLanguage()->lookup(zone).text().size())
				 zone = region;
		 mission->setRegion(f.game().getRuleset(), zone);
		 mission->setRace(f.game().getRuleset()->getAlienRacesList().front());
		 // The mission is entered in the campaign before the UFO is linked to it, so the UFO never
		 // points at a mission that the campaign does not hold.
		 campaign.getAlienMissions().push_back(mission);
		 auto *ufo = new Ufo(f.game().getRuleset()->getUfo("STR_BATTLESHIP"));
		 ufo->setMission(mission);
		 ufo->setAltitude("STR_GROUND");
		 campaign.getUfos()->push_back(ufo);
		 // The last argument is what asks for the hyperwave form; the case above passes false
		 // there.
		 f.show(new UfoDetectedState(ufo, f.worldMap(), true, true));
	 }},
	{"UfoLostNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The notice takes only the name as text, so no UFO has to be made for it.
		 f.show(new UfoLostState(L"Landing Site-12"));
	 }},
	{"CraftErrorNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 f.show(new CraftErrorState(f.worldMap(),
			 L"Not enough Avalanche Launchers to rearm the craft Interceptor-12 at Northern Watch Outpost"));
	 }},
	{"LowFuelNotice", [](ScreenStage &f) {
		 f.onWorldMap();
		 Craft *craft = f.firstBase()->getCrafts()->front();
		 f.show(new LowFuelState(craft, f.worldMap()));
	 }},
	{"BattleScreen", [](ScreenStage &f) { f.onBattle(); f.show(new BattlescapeState()); }},
	{"NextTurn", [](ScreenStage &f) {
		 f.onBattle();
		 // The inner show runs before the outer screen is constructed, because it is one of its
		 // arguments. The battle screen therefore ends up below the turn screen and is passed to
		 // it.
		 f.show(new NextTurnState(f.game().getCampaign()->getBattle(), f.show(new BattlescapeState())));
	 }},
	{"Infobox", [](ScreenStage &f) { f.onBattle(); f.show(new BattlescapeState()); f.show(new InfoboxState(L"Private Ayla Moreno has gone berserk")); }},
	{"InfoboxOK", [](ScreenStage &f) { f.onBattle(); f.show(new BattlescapeState()); f.show(new InfoboxOKState(L"Corporal Daniel Okafor has died from a fatal wound")); }},
	{"Inventory", [](ScreenStage &f) {
		 // Set before the inventory is made, so that the screen is laid out with the additional
		 // figures.
		 Options::showMoreStatsInInventoryView = true;
		 f.onBattle();
		 f.show(new InventoryState(false, nullptr));
	 }},
	{"InventoryInBattle", [](ScreenStage &f) {
		 f.onBattle();
		 // Passes true where the case above passes false: this is the inventory during a battle,
		 // not the one before it.
		 f.show(new InventoryState(true, nullptr));
	 }},
	{"Manufacture", [](ScreenStage &f) { f.onManufacture(); }},
	{"NewProduction", [](ScreenStage &f) { f.show(new NewManufactureListState(f.onManufacture())); }},
	{"NewProductionCategories", [](ScreenStage &f) { f.show(new NewManufactureListState(f.onManufacture()))->getCategoryBox()->toggle(); }, true},
	{"ProductionRequirements", [](ScreenStage &f) { f.show(new ManufactureStartState(f.onManufacture(), f.game().getRuleset()->getManufacture("STR_ION_CANNON"))); }},
	{"ProductionAllocation", [](ScreenStage &f) { f.show(new ManufactureInfoState(f.onManufacture(), f.game().getRuleset()->getManufacture("STR_BEAM_RIFLE"))); }},
	{"CraftList", [](ScreenStage &f) { f.onWorldMap(); f.show(new CraftsState(f.firstBase())); }},
	{"CraftRefuelling", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Status and fuel are changed together, since a craft that is refuelling with a full tank
		 // would show nothing of the process.
		 base->getCrafts()->front()->setStatus(Craft::REFUELLING);
		 base->getCrafts()->front()->setFuel(100);
		 f.show(new CraftInfoState(base, 0));
	 }},
	{"CraftRepairs", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Uses the base's second craft. The checked access throws when the base has fewer than
		 // two, which ends the case with a message instead of reading past the list.
		 base->getCrafts()->at(1)->setStatus(Craft::REPAIRS);
		 base->getCrafts()->at(1)->setDamage(95);
		 f.show(new CraftInfoState(base, 1));
	 }},
	{"CraftRearming", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 Craft *craft = base->getCrafts()->at(1);
		 craft->setStatus(Craft::REARMING);
		 // Both weapons are emptied so that rearming has something to do. The craft must have its
		 // first two slots filled, as a slot may hold null.
		 craft->getWeapons()->at(0)->setAmmo(0);
		 craft->getWeapons()->at(1)->setAmmo(0);
		 f.show(new CraftInfoState(base, 1));
	 }},
	{"CraftWeapons", [](ScreenStage &f) {
		 f.onWorldMap();
		 Base *base = f.firstBase();
		 // Two of each launcher go into the stores before the screen opens, so that the choice has
		 // several rows with a count.
		 for (const char *launcher : {"STR_LANCE_MISSILE_POD", "STR_RAPTOR_CANNON", "STR_PHOTON_LANCE", "STR_FUSION_TORPEDO_LAUNCHER"})
			 base->getItems()->addItem(launcher, 2);
		 // The craft's page is opened first and stays below. The weapon choice then works on the
		 // same craft, number 1, and its slot 0.
		 f.show(new CraftInfoState(base, 1));
		 f.show(new CraftWeaponsState(base, 1, 0));
	 }},
	{"CraftCrew", [](ScreenStage &f) { f.show(new CraftSoldiersState(f.onSoldiers(), 0)); }},
	{"CraftArmour", [](ScreenStage &f) { f.show(new CraftArmorState(f.onSoldiers(), 0)); }},
	{"CraftEquipment", [](ScreenStage &f) {
		 Base *base = f.onSoldiers();
		 // The rover and its shells are stocked together, because a rover without ammunition would
		 // be refused when loaded.
		 base->getItems()->addItem("STR_ROVER_CANNON", 2);
		 base->getItems()->addItem("STR_ROVER_SHELLS", 100);
		 f.show(new CraftEquipmentState(base, 0));
	 }},
	{"CraftEquipmentSetUpGame", [](ScreenStage &f) {
		 f.onWorldMap();
		 // A month count of -1 marks a game still being set up. It is changed after the world map
		 // has made the campaign and before the screen reads it.
		 f.game().getCampaign()->setMonthsPassed(-1);
		 f.show(new CraftEquipmentState(f.firstBase(), 0));
	 }},
	{"CraftEquipmentRefusals", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The screen is kept because both messages below borrow its palette, and so match the
		 // colours they are drawn over.
		 State *screen = f.show(new CraftEquipmentState(f.firstBase(), 0));
		 const Language *language = f.game().getLanguage();
		 // Two refusals are stacked on one equipment screen. The inner lookup translates the
		 // ammunition's name before it is put into the sentence, so the text does not show a raw
		 // id.
		 f.show(new ErrorMessageState(language->lookup("STR_NOT_ENOUGH_AMMO_TO_ARM_HWP").withArg(language->lookup("STR_ROVER_SHELLS")),
			 screen->getPalette(), 241, "BACK04.SCR", 2));
		 // The plural form is chosen by the number, here 80, which is also the limit the message
		 // names.
		 f.show(new ErrorMessageState(language->lookupPlural("STR_NO_MORE_EQUIPMENT_ALLOWED", 80), screen->getPalette(), 241, "BACK04.SCR", 2));
	 }},
	{"Debriefing", [](ScreenStage &f) {
		 f.onBattle();
		 Base *base = f.firstBase();
		 auto *craft = new Craft(f.game().getRuleset()->getCraft("STR_KESTREL"), base, 1);
		 // Marks the new craft as the one away in battle, so that the debriefing can tell which
		 // craft of the base the mission belongs to.
		 craft->setInBattlescape(true);
		 base->getCrafts()->push_back(craft);
		 // Goes by the original faction, so an alien under the player's control counts too.
		 // Unconscious ones are left as they are, which keeps them as captives for the results.
		 for (CombatUnit *unit : f.game().getCampaign()->getBattle()->getUnits())
			 if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && unit->getStatus() != CombatUnit::STATUS_UNCONSCIOUS)
			 {
				 unit->setStatus(CombatUnit::STATUS_DEAD);
				 // The kill is credited to the player, since a death without a killer on the
				 // player's side could be scored differently.
				 unit->setKilledBy(CombatUnit::FACTION_PLAYER);
			 }
		 f.show(new DebriefingState());
	 }},
	{"Promotions", [](ScreenStage &f) {
		 // Marks every soldier as just promoted, so the screen has rows to list. The flags must be
		 // set before it is made.
		 for (Soldier *soldier : *f.onSoldiers()->getSoldiers())
			 soldier->setRecentlyPromoted(true);
		 f.show(new PromotionsState());
	 }},
	{"CannotReequip", [](ScreenStage &f) {
		 f.onWorldMap();
		 // Each row is an item id, the number missing and the craft's name. Two rows with a long
		 // item name and counts of 13 and 2 fill the columns unevenly.
		 f.show(new CannotReequipState({{"STR_ROVER_SHELLS", 13, L"Kestrel-12"}, {"STR_FUSION_TORPEDO_LAUNCHER", 2, L"Kestrel-12"}}));
	 }},
	{"NoContainment", [](ScreenStage &f) { f.onWorldMap(); f.show(new NoContainmentState()); }},
	// The developer's screen of test patterns, which the debug option opens: its own blit
	// draws a sprite over the corner of its list, as the screen is meant to.
	{"TestScreen", [](ScreenStage &f) { f.show(new TestState()); }, true, false},
	// The battle's own dialogs, in the battle's palette, opened by the battle screen's buttons.
	{"BattlePauseMenu", [](ScreenStage &f) { onBattlePause(f); }},
	{"BattleSaveList", [](ScreenStage &f) {
		 // Saves are written before the battle is set up, so that they are in place when the list
		 // opens over the battle's pause menu.
		 f.writeSaves();
		 onBattlePause(f);
		 f.show(new ListSaveState(ScreenOrigin::Battle));
	 }},
	{"BattleLoadList", [](ScreenStage &f) {
		 f.writeSaves();
		 onBattlePause(f);
		 f.show(new ListLoadState(ScreenOrigin::Battle));
	 }},
	{"BattleOptions", [](ScreenStage &f) {
		 onBattlePause(f);
		 // The origin tells the screen that it was opened from a battle. The same class appears
		 // above with the main menu as its origin.
		 f.show(new OptionsBattlescapeState(ScreenOrigin::Battle));
	 }},
	{"BattleAbandonGame", [](ScreenStage &f) {
		 onBattlePause(f);
		 f.show(new AbandonGameState(ScreenOrigin::Battle));
	 }},
	{"BattleSaving", [](ScreenStage &f) {
		 // The battle screen's palette is handed over, since the saving screen is drawn in the
		 // colours of whatever it was opened from. Like the other saving case it is left unticked.
		 BattlescapeState *screen = onBattleScreen(f);
		 f.show(new SaveGameState(ScreenOrigin::Battle, SaveKind::Quick, screen->getPalette()), false);
	 }},
	{"AbortMission", [](ScreenStage &f) {
		 // The dialog is opened by the battle screen's own handler, so it gets the same arguments
		 // as in play. The check and the settling then follow as for the pause menu.
		 onBattleScreen(f)->onAbort(nullptr);
		 expect(dynamic_cast<AbortMissionState *>(f.top()) != nullptr, "the abort button opened no dialog");
		 settleTop(f);
	 }},
	{"MiniMap", [](ScreenStage &f) {
		 onBattleScreen(f)->onMiniMap(nullptr);
		 expect(dynamic_cast<MiniMapState *>(f.top()) != nullptr, "the map button opened no mini-map");
		 settleTop(f);
	 }},
	{"UnitSheet", [](ScreenStage &f) {
		 BattlescapeState *screen = onBattleScreen(f);
		 // The unit is the one that the battle screen has selected, which is why that screen must
		 // be opened first.
		 f.show(new UnitInfoState(f.game().getCampaign()->getBattle()->getSelectedUnit(), screen, false, false));
	 }},
	{"UnitSheetOfAnAlien", [](ScreenStage &f) {
		 BattlescapeState *screen = onBattleScreen(f);
		 // Shows the first hostile unit in the battle and returns at once, since showing a sheet
		 // for each alien would stack them on top of each other.
		 for (CombatUnit *unit : f.game().getCampaign()->getBattle()->getUnits())
			 if (unit->getFaction() == CombatUnit::FACTION_HOSTILE)
			 {
				 f.show(new UnitInfoState(unit, screen, false, true));
				 return;
			 }
	 }},
	{"ActionMenu", [](ScreenStage &f) { actionMenu(f, "STR_CARBINE"); }},
	{"ActionMenuOfAGrenade", [](ScreenStage &f) { actionMenu(f, "STR_FRAG_GRENADE"); }},
	{"PrimeGrenade", [](ScreenStage &f) {
		 // The action menu is opened first, as an argument, and its action tells the dialog which
		 // grenade is meant. The menu stays below the dialog.
		 f.show(new PrimeGrenadeState(actionMenu(f, "STR_FRAG_GRENADE"), false, nullptr));
	 }},
	{"Medikit", [](ScreenStage &f) {
		 // The action is kept in a variable because two arguments need it: its actor, who is also
		 // the patient here, and the action itself.
		 UnitAction *action = actionMenu(f, "STR_FIELD_MEDKIT");
		 f.show(new MedikitState(action->actor, action));
	 }},
	{"MotionScanner", [](ScreenStage &f) {
		 f.show(new ScannerState(actionMenu(f, "STR_MOTION_TRACKER")));
	 }},
	{"InventoryFromTheBattle", [](ScreenStage &f) {
		 BattlescapeState *screen = onBattleScreen(f);
		 // Passes the battle screen along, where the InventoryInBattle case passes null and opens
		 // with no battle screen below.
		 f.show(new InventoryState(true, screen));
	 }},
	{"Briefing", [](ScreenStage &f) {
		 f.onBattle();
		 // Both arguments may be null because the battle already holds what this briefing shows.
		 f.show(new BriefingState(nullptr, nullptr));
	 }},
	{"AliensCrash", [](ScreenStage &f) {
		 f.onBattle();
		 f.show(new AliensCrashState());
	 }},
	// The world map's notices and questions.
	{"ConfirmLanding", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The calls run from the inside out: the UFO is made first, then a craft is sent to it
		 // and placed on its position. The question therefore finds a craft that has arrived at a
		 // landed target.
		 Craft *craft = craftBoundFor(f, ufoAtBase(f, "STR_BATTLESHIP", Ufo::LANDED));
		 f.show(new ConfirmLandingState(craft, 3, 4));
	 }},
	{"ConfirmFinalMission", [](ScreenStage &f) {
		 f.onWorldMap();
		 // Borrows the landed UFO only to have somewhere for the craft to be; the question is
		 // about the craft.
		 Craft *craft = craftBoundFor(f, ufoAtBase(f, "STR_BATTLESHIP", Ufo::LANDED));
		 f.show(new ConfirmCydoniaState(craft));
	 }},
	{"ConfirmDestination", [](ScreenStage &f) {
		 f.onWorldMap();
		 // The UFO is flying here, and the craft is still where the campaign put it, because the
		 // order to go has yet to be confirmed.
		 Ufo *ufo = ufoAtBase(f, "STR_BATTLESHIP", Ufo::FLYING);
		 f.show(new ConfirmDestinationState(f.firstBase()->getCrafts()->front(), ufo));
	 }},
	{"SelectDestination", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 f.show(new SelectDestinationState(f.firstBase()->getCrafts()->front(), map->getGlobe()));
	 }},
	{"MultipleTargets", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 Ufo *ufo = ufoAtBase(f, "STR_BATTLESHIP", Ufo::FLYING);
		 // Three targets of different kinds, a base, a UFO and a craft, give the list a row each.
		 // The UFO stands close to the base, as it would for one click to hit them all.
		 f.show(new MultipleTargetsState(nullptr, map, {f.firstBase(), ufo, f.firstBase()->getCrafts()->front()}));
	 }},
	{"BuildNewBase", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 // The new base is not in the campaign's list yet, so it is handed to the stage to keep
		 // while the screen uses it.
		 f.show(new BuildNewBaseState(f.keep(new Base(f.game().getRuleset())), map->getGlobe(), false));
	 }},
	{"ConfirmNewBase", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 auto *base = f.keep(new Base(f.game().getRuleset()));
		 // Placed 0.3 radians, about 17 degrees, east of the first base and at the same latitude,
		 // so the question is asked about a spot apart from the existing base.
		 base->setLongitude(f.firstBase()->getLongitude() + 0.3);
		 base->setLatitude(f.firstBase()->getLatitude());
		 f.show(new ConfirmNewBaseState(base, map->getGlobe()));
	 }},
	{"NameNewBase", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 auto *base = f.keep(new Base(f.game().getRuleset()));
		 // The name is typed in after the screen has opened, because opening comes before the
		 // player can write in the field.
		 f.show(new BaseNameState(base, map->getGlobe(), false))->getNameEdit()->setText(L"Southern Reach");
	 }},
	{"ItemsArriving", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 // A time of 0 means that the transfer is due, which is what this notice lists. The
		 // Transfers case uses 24 and 25 for ones still on the way.
		 auto *transfer = new Transfer(0);
		 transfer->setItems("STR_CARBINE_MAG", 120);
		 f.firstBase()->getTransfers()->push_back(transfer);
		 f.firstBase()->getTransfers()->push_back(new Transfer(0));
		 // Here back() is the transfer pushed on the line above, so the scientists do not end up
		 // with the magazines.
		 f.firstBase()->getTransfers()->back()->setScientists(5);
		 f.show(new ItemsArrivingState(map));
	 }},
	{"ProductionComplete", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 // The product is given as ready text and not as an id, so no production has to be running
		 // in the base.
		 f.show(new ProductionCompleteState(f.firstBase(), L"Fusion Torpedo Launcher", map, 1));
	 }},
	{"ResearchComplete", [](ScreenStage &f) {
		 f.onWorldMap();
		 const Ruleset *rules = f.game().getRuleset();
		 // Both projects are looked up in the ruleset by id, so the case depends on the sample
		 // rules defining them.
		 f.show(new ResearchCompleteState(rules->getResearch("STR_BEAM_PISTOL"), rules->getResearch("STR_BEAM_WEAPONS")));
	 }},
	{"ResearchRequired", [](ScreenStage &f) {
		 f.onWorldMap();
		 f.show(new ResearchRequiredState(f.game().getRuleset()->getItem("STR_BEAM_RIFLE")));
	 }},
	{"NewResearchPossible", [](ScreenStage &f) {
		 f.onWorldMap();
		 const Ruleset *rules = f.game().getRuleset();
		 // Two projects are passed so that the notice draws a list and not just a single line.
		 f.show(new NewPossibleResearchState(f.firstBase(), {rules->getResearch("STR_BEAM_WEAPONS"), rules->getResearch("STR_ALIEN_ALLOYS")}));
	 }},
	{"NewProductionPossible", [](ScreenStage &f) {
		 f.onWorldMap();
		 const Ruleset *rules = f.game().getRuleset();
		 f.show(new NewPossibleManufactureState(f.firstBase(), {rules->getManufacture("STR_BEAM_RIFLE"), rules->getManufacture("STR_ION_CANNON")}));
	 }},
	{"MonthlyReport", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 // The month's result is filled in by hand, so no month has to be played. A rating of 240
		 // after 120 shows a rise, and the funding change is a gain.
		 MonthlySettlement month;
		 month.rating = 240;
		 month.lastMonthsRating = 120;
		 month.fundingChange = 150000;
		 const std::vector<std::string> &countries = f.game().getRuleset()->getCountriesList();
		 // Three different countries go into the three lists, so that each kind of sentence
		 // appears once. The checked access ends the case if the rules have fewer than three.
		 month.happy = {countries.at(0)};
		 month.unhappy = {countries.at(1)};
		 month.pact = {countries.at(2)};
		 f.show(new MonthlyReportState(false, map->getGlobe(), month));
	 }},
	{"PsiTraining", [](ScreenStage &f) { f.onSoldiers(); f.show(new PsiTrainingState()); }},
	{"AllocatePsiTraining", [](ScreenStage &f) { f.show(new AllocatePsiTrainingState(f.onSoldiers())); }},
	{"AirFight", [](ScreenStage &f) {
		 GeoscapeState *map = f.onWorldMap();
		 Ufo *ufo = ufoAtBase(f, "STR_BATTLESHIP", Ufo::FLYING);
		 // Puts a craft, an armed one if there is any, on the UFO's own position, so that the two
		 // are within reach of each other for the fight.
		 Craft *craft = craftBoundFor(f, ufo);
		 map->getGlobe()->setZoomLevel(3);
		 // The fight is first queued, which can be refused, and then launched. Both steps are
		 // checked, so a refusal is told apart from a launch that opened no window.
		 expect(map->queueInterception(*craft, *ufo), "the air fight was refused");
		 map->launchQueuedDogfights();
		 expect(!map->getOpenInterceptions().empty(), "no air fight opened");
		 // The fight's windows belong to the world map and are not a state of their own, so the
		 // map itself is settled again.
		 f.open(*map);
	 }},
	{"Victory", [](ScreenStage &f) { f.onWorldMap(); f.show(new VictoryState()); }},
	{"Defeat", [](ScreenStage &f) { f.onWorldMap(); f.show(new DefeatState()); }},

};

}

// Returns a reference to the table above, which is built during static initialisation. Another
// source file's static initialiser must not call this, as the table may not exist yet.
const std::vector<ScreenCase> &screenCatalogue()
{
	return catalogue;
}

// The list is built on the first call and kept, so the reference stays valid until the program
// ends. A new screen class needs either a case above or a row with its reason here.
const std::vector<UnopenedScreen> &unopenedScreens()
{
	static const std::vector<UnopenedScreen> unopened = {
		{"ArticleState", "the base of the articles, each kind of which is in the catalogue"},
		{"GeoscapeNoticeState", "the base of the world map's notices, each of which is in the catalogue"},
		{"NewPossibilityNoticeState", "the base of the new research and new production notices"},
		{"ListGamesState", "the base of the save and load lists"},
		{"OptionsBaseState", "the base of the options tabs"},
		{"SlideShowState", "the base of the victory and defeat slides"},
		{"QuantityControls", "the base of the screens on which a count is set"},
		{"GlobePickControls", "the base of the screens that pick a place on the globe"},
		{"InterceptionWindow", "the base of the air fight's window"},
		{"IntroState", "plays the introduction film, blocking, in its init, and has no widget"},
	};
	return unopened;
}

}
