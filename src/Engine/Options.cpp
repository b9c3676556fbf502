/*
 * Holds the game's settings as plain globals and fills them at startup in layers: built-in
 * default, then the options file, then the command line, so the later source wins. A table of
 * OptionDef entries points at those globals, which lets reset, load, save and the command line
 * loop over one list instead of naming each setting. init fixes the order: the table must exist
 * before it is reset, the arguments must be parsed before the folders are chosen, and the folders
 * must be known before the options file is read. Values used as indexes or divisors are clamped
 * after each source. Display settings also have pending copies, which are swapped or overwritten
 * as a set.
 */
#include "Options.h"
#include "Exception.h"
#include "Logger.h"
#include "PlatformFiles.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <iostream>
#include <utility>
#include <yaml-cpp/yaml.h>

namespace Orvane
{
namespace Options
{

namespace
{

// Printed by showHelp; neither written to the options file nor compared with anything when one is
// loaded.
const char *const VERSION = "1.0";

/// Options that later code uses as an index into a fixed table (or as a divisor):
/// a hand-edited value outside the range is pulled back into it.
struct IndexRange
{
	// Points at the live global and does not own it, so a clamp takes effect at once for every
	// reader of the option.
	int *option;
	// Lowest value allowed, itself included.
	int min;
	// Highest value allowed, itself included.
	int max;
};

// An option that becomes a table index or a divisor needs a row here, since OptionDef checks only
// the kind of a value and not its size. INT_MAX as the upper bound means that only the lower one
// has an effect: autosaveFrequency may be as large as an int holds but not below 1.
const IndexRange INDEX_RANGES[] = {
	{&pauseMode, 0, 3},
	{&preferredMusic, 0, 7},
	{&autosaveFrequency, 1, INT_MAX},
};

// Runs at the end of load and again after the command line is applied, because either source can
// bring in a number outside the range. Values already inside are left alone, so repeated calls
// change nothing.
void clampIndexOptions()
{
	// Example: pauseMode read as 9 becomes 3, preferredMusic read as -4 becomes 0, and
	// autosaveFrequency read as 0 becomes 1.
	for (const IndexRange &range : INDEX_RANGES)
	{
		// Out-of-range values go to the nearest bound, not to the option's default: an
		// autosaveFrequency of 0 ends as 1 although its default is 5.
		if (*range.option < range.min)
			*range.option = range.min;
		else if (*range.option > range.max)
			*range.option = range.max;
	}
}

/// The option name an argument gives ("-name", "--name" or "/name", lower-cased),
/// or empty when the argument names none.
std::string optionName(const std::string &arg)
{
	// A lone "-" or "/" has no name behind it, and the size test also keeps arg[1] below from
	// reading past a real character.
	if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
		return "";
	// "--debug" loses two characters and "-debug" one. The size test matters for a bare "--": it
	// takes the second branch and gives the name "-" instead of an empty one. A slash is only
	// taken once, so "//x" gives "/x".
	std::string name = (arg[1] == '-' && arg.size() > 2) ? arg.substr(2) : arg.substr(1);
	// Lower-casing makes names match whatever case the player types; applyCommandLine lower-cases
	// the option's key in the same way before its lookup. The cast to unsigned char is needed
	// because tolower is undefined for negative values, which a plain char can hold for non-ASCII
	// bytes.
	for (char &c : name)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return name;
}

/// An empty folder path means the current folder, which always exists.
bool folderPresent(const std::string &path)
{
	// The empty test comes first so that the platform is not asked about an empty path. A file
	// name appended to an empty folder path is relative to the current folder, which is why it
	// counts as present.
	return path.empty() || PlatformFiles::folderExists(path);
}

}

// Initialised to their defaults too, so that code running before resetDefault (and
// tests that never call it) sees sane values.
int displayWidth = 640;
int displayHeight = 400;
bool fullscreen = false;
bool asyncBlit = true;
int keyboardMode = 1;
int maxFrameSkip = 0;
bool traceAI = false;
// These resolution values are independent options: nothing in this file derives one from another
// or keeps a pair in step.
int baseXResolution = 320;
int baseYResolution = 200;
int baseXGeoscape = 320;
int baseYGeoscape = 200;
int baseXBattlescape = 320;
int baseYBattlescape = 200;
int geoscapeScale = 0;
int battlescapeScale = 0;
bool useScaleFilter = false;
bool useHQXFilter = false;
bool useOpenGL = false;
bool checkOpenGLErrors = false;
// The default text stands in three places that have to agree: here, in the pending copy below and
// in the table entry that resetDefault uses.
std::string useOpenGLShader = "Shaders/Orvane.OpenGL.shader";
bool vSyncForOpenGL = true;
bool useOpenGLSmoothing = true;
bool debug = false;
bool debugUi = false;
int soundVolume = 128;
int musicVolume = 128;
int uiVolume = 64;
std::string language;
int battleScrollSpeed = 8;
int battleEdgeScroll = 2;
int battleDragScrollButton = 2;
int dragScrollTimeTolerance = 300;
int dragScrollPixelTolerance = 10;
int battleFireSpeed = 6;
int battleKeruSpeed = 30;
int battleAlienSpeed = 30;
int battleNewPreviewPath = 0;
bool fpsCounter = false;
bool globeDetail = true;
bool globeRadarLines = true;
bool globeFlightPaths = true;
bool globeAllRadarsOnBaseBuild = true;
// Not clamped like the index options, because the allowed rates are separate values and not a
// range; checkAudioSampleRate replaces an unlisted one during init.
int audioSampleRate = 22050;
int audioBitDepth = 16;
// Kept within 0 to 3 by INDEX_RANGES.
int pauseMode = 0;
bool battleNotifyDeath = false;
bool showFundsOnGeoscape = false;
bool allowResize = false;
int windowedModePositionX = -1;
int windowedModePositionY = -1;
bool borderless = false;
bool captureMouse = false;
bool battleTooltips = true;
bool keepAspectRatio = true;
bool nonSquarePixelRatio = false;
bool cursorInBlackBandsInFullscreen = false;
bool cursorInBlackBandsInWindow = true;
bool cursorInBlackBandsInBorderlessWindow = false;
int saveOrder = 3;
int geoClockSpeed = 80;
int dogfightSpeed = 20;
int geoScrollSpeed = 20;
int geoDragScrollButton = 2;
// Kept within 0 to 7 by INDEX_RANGES; preferredSound has no such row.
int preferredMusic = 0;
int preferredSound = 0;
bool musicAlwaysLoop = false;
bool playIntro = true;
bool autosave = true;
// Kept at 1 or more by INDEX_RANGES, so code may divide by it after the options are loaded.
int autosaveFrequency = 5;
bool newSeedOnLoad = false;
int mousewheelSpeed = 3;
int changeValueByMouseWheel = 0;
bool maximizeInfoScreens = false;
bool geoDragScrollInvert = false;
bool aggressiveRetaliation = false;
bool customInitialBase = false;
bool allowBuildingQueue = false;
bool craftLaunchAlways = false;
bool storageLimitsEnforced = false;
bool canSellLiveAliens = false;
bool anytimePsiTraining = false;
bool globeSeasons = false;
bool psiStrengthEval = false;
bool canTransferCraftsWhileAirborne = false;
bool canManufactureMoreItemsPerHour = false;
bool spendResearchedItems = false;
bool fieldPromotions = false;
bool battleDragScrollInvert = false;
bool sneakyAI = false;
bool battleRangeAccuracy = false;
bool showMoreStatsInInventoryView = false;
bool battleHairBleach = true;
bool battleInstantGrenade = false;
bool includePrimeStateInSavedLayout = false;
int battleExplosionHeight = 0;
bool battleAutoEnd = false;
bool battleSmoothCamera = false;
bool disableAutoEquip = false;
bool battleConfirmFireMode = false;
bool weaponSelfDestruction = false;
bool allowPsionicCapture = false;
bool allowPsiStrengthImprovement = false;
bool strafe = false;
bool forceFire = true;
bool skipNextTurnScreen = false;
bool VETHDamage = false;
bool noAlienPanicMessages = false;
bool alienBleeding = false;
// Key options hold SDLKey values, which the options file stores as their integer numbers. Two
// options may share a key: SDLK_ESCAPE is the default of keyCancel, keyGeoOptions and
// keyBattleOptions, and SDLK_1 serves keyGeoSpeed1, keyBaseSelect1 and keyBattleCenterEnemy1.
// Nothing here looks for clashes.
SDLKey keyOk = SDLK_RETURN;
SDLKey keyCancel = SDLK_ESCAPE;
SDLKey keyScreenshot = SDLK_F12;
SDLKey keyFps = SDLK_F7;
SDLKey keyQuickSave = SDLK_F5;
SDLKey keyQuickLoad = SDLK_F9;
SDLKey keyGeoLeft = SDLK_LEFT;
SDLKey keyGeoRight = SDLK_RIGHT;
SDLKey keyGeoUp = SDLK_UP;
SDLKey keyGeoDown = SDLK_DOWN;
SDLKey keyGeoZoomIn = SDLK_PLUS;
SDLKey keyGeoZoomOut = SDLK_MINUS;
SDLKey keyGeoSpeed1 = SDLK_1;
SDLKey keyGeoSpeed2 = SDLK_2;
SDLKey keyGeoSpeed3 = SDLK_3;
SDLKey keyGeoSpeed4 = SDLK_4;
SDLKey keyGeoSpeed5 = SDLK_5;
SDLKey keyGeoSpeed6 = SDLK_6;
SDLKey keyGeoIntercept = SDLK_i;
SDLKey keyGeoBases = SDLK_b;
SDLKey keyGeoGraphs = SDLK_g;
SDLKey keyGeoAlmanor = SDLK_u;
SDLKey keyGeoOptions = SDLK_ESCAPE;
SDLKey keyGeoFunding = SDLK_f;
SDLKey keyGeoToggleDetail = SDLK_TAB;
SDLKey keyGeoToggleRadar = SDLK_r;
SDLKey keyBaseSelect1 = SDLK_1;
SDLKey keyBaseSelect2 = SDLK_2;
SDLKey keyBaseSelect3 = SDLK_3;
SDLKey keyBaseSelect4 = SDLK_4;
SDLKey keyBaseSelect5 = SDLK_5;
SDLKey keyBaseSelect6 = SDLK_6;
SDLKey keyBaseSelect7 = SDLK_7;
SDLKey keyBaseSelect8 = SDLK_8;
SDLKey keyBattleLeft = SDLK_LEFT;
SDLKey keyBattleRight = SDLK_RIGHT;
SDLKey keyBattleUp = SDLK_UP;
SDLKey keyBattleDown = SDLK_DOWN;
SDLKey keyBattleLevelUp = SDLK_PAGEUP;
SDLKey keyBattleLevelDown = SDLK_PAGEDOWN;
SDLKey keyBattleCenterUnit = SDLK_HOME;
SDLKey keyBattlePrevUnit = SDLK_LSHIFT;
SDLKey keyBattleNextUnit = SDLK_TAB;
SDLKey keyBattleDeselectUnit = SDLK_BACKSLASH;
SDLKey keyBattleUseLeftHand = SDLK_q;
SDLKey keyBattleUseRightHand = SDLK_e;
SDLKey keyBattleInventory = SDLK_i;
SDLKey keyBattleMap = SDLK_m;
SDLKey keyBattleOptions = SDLK_ESCAPE;
SDLKey keyBattleEndTurn = SDLK_BACKSPACE;
SDLKey keyBattleAbort = SDLK_a;
SDLKey keyBattleStats = SDLK_s;
SDLKey keyBattleKneel = SDLK_k;
SDLKey keyBattleReload = SDLK_r;
SDLKey keyBattlePersonalLighting = SDLK_l;
SDLKey keyBattleReserveNone = SDLK_F1;
SDLKey keyBattleReserveSnap = SDLK_F2;
SDLKey keyBattleReserveAimed = SDLK_F3;
SDLKey keyBattleReserveAuto = SDLK_F4;
SDLKey keyBattleReserveKneel = SDLK_j;
SDLKey keyBattleZeroTUs = SDLK_DELETE;
SDLKey keyBattleCenterEnemy1 = SDLK_1;
SDLKey keyBattleCenterEnemy2 = SDLK_2;
SDLKey keyBattleCenterEnemy3 = SDLK_3;
SDLKey keyBattleCenterEnemy4 = SDLK_4;
SDLKey keyBattleCenterEnemy5 = SDLK_5;
SDLKey keyBattleCenterEnemy6 = SDLK_6;
SDLKey keyBattleCenterEnemy7 = SDLK_7;
SDLKey keyBattleCenterEnemy8 = SDLK_8;
SDLKey keyBattleCenterEnemy9 = SDLK_9;
// The number row ends with 0, so the tenth entry takes SDLK_0 where the nine before it follow
// their own digit.
SDLKey keyBattleCenterEnemy10 = SDLK_0;
SDLKey keyBattleVoxelView = SDLK_F10;
SDLKey keyInvCreateTemplate = SDLK_c;
SDLKey keyInvApplyTemplate = SDLK_v;
int FPS = 60;
int FPSInactive = 30;

// Second copies of the eight display options. They have no table entry, so they are neither saved
// nor loaded nor set from the command line. resetDefault and backupDisplay make them equal to the
// live values, and switchDisplay exchanges the two sets.
int pendingDisplayWidth = 640;
int pendingDisplayHeight = 400;
bool pendingUseOpenGL = false;
bool pendingUseScaleFilter = false;
bool pendingUseHQXFilter = false;
std::string pendingUseOpenGLShader = "Shaders/Orvane.OpenGL.shader";
int pendingGeoscapeScale = 0;
int pendingBattlescapeScale = 0;

// Empty until declareOptions runs, and with an empty table reset, load, save and the command line
// pass touch no option. Each entry holds a pointer to its global, so a copied entry still controls
// the same setting.
std::vector<OptionDef> optionDefs;

// Set by "-data" and otherwise left empty by the code here; the platform's candidate folders go
// into searchFolders instead.
std::string dataFolder;
// Folder paths are joined to file names by plain concatenation, so a path that is not empty has to
// end in a separator. parseCommandLine adds one to the paths it takes.
std::string userFolder;
std::string configFolder;
// In order of preference: a folder given with "-data" is put ahead of the platform's candidates.
std::vector<std::string> searchFolders;
// Maps a lower-cased name to its raw text. The text is not converted until applyCommandLine, when
// the kind of the option is known. The folder arguments are kept out of it.
std::map<std::string, std::string> commandLine;
// A list and not one of the kinds OptionDef handles, so it is reset, loaded and saved by separate
// lines, as purchaseExclusions is.
std::vector<std::string> rulesets = {"Keru1Ruleset"};
std::vector<std::string> purchaseExclusions;
// Run-time state, not a setting: it has no table entry, so it does not reach the options file and
// resetDefault leaves it as it is. The same holds for audioMuted.
bool reloadRequested = false;
bool audioMuted = false;

// Builds the table that ties each option's key to its global and default. The key is the name in
// the options file, case included, and in lower case the name on the command line: "VETHDamage" in
// the file, "-vethdamage" or any other casing as an argument. Keys must therefore differ even when
// case is ignored. Each default repeats the initialiser of the global above, so a change has to be
// made in both places.
void declareOptions()
{
	// Makes a second call rebuild the table instead of doubling it.
	optionDefs.clear();
	// Equals the number of entries below, so the vector is allocated once. A number that no longer
	// fits would cost a reallocation and nothing else.
	optionDefs.reserve(184);
	// The type of the pointer selects the OptionDef constructor and so the kind of the option.
	// Entries without the last two arguments, from here down to musicAlwaysLoop, have empty
	// description and category keys.
	optionDefs.push_back(OptionDef("displayWidth", &displayWidth, 640));
	optionDefs.push_back(OptionDef("displayHeight", &displayHeight, 400));
	optionDefs.push_back(OptionDef("fullscreen", &fullscreen, false));
	optionDefs.push_back(OptionDef("asyncBlit", &asyncBlit, true));
	optionDefs.push_back(OptionDef("keyboardMode", &keyboardMode, 1));
	optionDefs.push_back(OptionDef("maxFrameSkip", &maxFrameSkip, 0));
	optionDefs.push_back(OptionDef("traceAI", &traceAI, false));
	optionDefs.push_back(OptionDef("baseXResolution", &baseXResolution, 320));
	optionDefs.push_back(OptionDef("baseYResolution", &baseYResolution, 200));
	optionDefs.push_back(OptionDef("baseXGeoscape", &baseXGeoscape, 320));
	optionDefs.push_back(OptionDef("baseYGeoscape", &baseYGeoscape, 200));
	optionDefs.push_back(OptionDef("baseXBattlescape", &baseXBattlescape, 320));
	optionDefs.push_back(OptionDef("baseYBattlescape", &baseYBattlescape, 200));
	optionDefs.push_back(OptionDef("geoscapeScale", &geoscapeScale, 0));
	optionDefs.push_back(OptionDef("battlescapeScale", &battlescapeScale, 0));
	optionDefs.push_back(OptionDef("useScaleFilter", &useScaleFilter, false));
	optionDefs.push_back(OptionDef("useHQXFilter", &useHQXFilter, false));
	optionDefs.push_back(OptionDef("useOpenGL", &useOpenGL, false));
	optionDefs.push_back(OptionDef("checkOpenGLErrors", &checkOpenGLErrors, false));
	// OptionDef keeps this default as a bare pointer and reads it on later resets and loads. A
	// string literal lives as long as the program; the c_str() of a temporary string would dangle.
	optionDefs.push_back(OptionDef("useOpenGLShader", &useOpenGLShader, "Shaders/Orvane.OpenGL.shader"));
	optionDefs.push_back(OptionDef("vSyncForOpenGL", &vSyncForOpenGL, true));
	optionDefs.push_back(OptionDef("useOpenGLSmoothing", &useOpenGLSmoothing, true));
	optionDefs.push_back(OptionDef("debug", &debug, false));
	optionDefs.push_back(OptionDef("debugUi", &debugUi, false));
	optionDefs.push_back(OptionDef("soundVolume", &soundVolume, 128));
	optionDefs.push_back(OptionDef("musicVolume", &musicVolume, 128));
	optionDefs.push_back(OptionDef("uiVolume", &uiVolume, 64));
	optionDefs.push_back(OptionDef("language", &language, ""));
	optionDefs.push_back(OptionDef("battleScrollSpeed", &battleScrollSpeed, 8));
	optionDefs.push_back(OptionDef("battleEdgeScroll", &battleEdgeScroll, 2));
	optionDefs.push_back(OptionDef("battleDragScrollButton", &battleDragScrollButton, 2));
	optionDefs.push_back(OptionDef("dragScrollTimeTolerance", &dragScrollTimeTolerance, 300));
	optionDefs.push_back(OptionDef("dragScrollPixelTolerance", &dragScrollPixelTolerance, 10));
	optionDefs.push_back(OptionDef("battleFireSpeed", &battleFireSpeed, 6));
	optionDefs.push_back(OptionDef("battleKeruSpeed", &battleKeruSpeed, 30));
	optionDefs.push_back(OptionDef("battleAlienSpeed", &battleAlienSpeed, 30));
	optionDefs.push_back(OptionDef("battleNewPreviewPath", &battleNewPreviewPath, 0));
	optionDefs.push_back(OptionDef("fpsCounter", &fpsCounter, false));
	optionDefs.push_back(OptionDef("globeDetail", &globeDetail, true));
	optionDefs.push_back(OptionDef("globeRadarLines", &globeRadarLines, true));
	optionDefs.push_back(OptionDef("globeFlightPaths", &globeFlightPaths, true));
	optionDefs.push_back(OptionDef("globeAllRadarsOnBaseBuild", &globeAllRadarsOnBaseBuild, true));
	optionDefs.push_back(OptionDef("audioSampleRate", &audioSampleRate, 22050));
	optionDefs.push_back(OptionDef("audioBitDepth", &audioBitDepth, 16));
	optionDefs.push_back(OptionDef("pauseMode", &pauseMode, 0));
	optionDefs.push_back(OptionDef("battleNotifyDeath", &battleNotifyDeath, false));
	optionDefs.push_back(OptionDef("showFundsOnGeoscape", &showFundsOnGeoscape, false));
	optionDefs.push_back(OptionDef("allowResize", &allowResize, false));
	optionDefs.push_back(OptionDef("windowedModePositionX", &windowedModePositionX, -1));
	optionDefs.push_back(OptionDef("windowedModePositionY", &windowedModePositionY, -1));
	optionDefs.push_back(OptionDef("borderless", &borderless, false));
	optionDefs.push_back(OptionDef("captureMouse", &captureMouse, false));
	optionDefs.push_back(OptionDef("battleTooltips", &battleTooltips, true));
	optionDefs.push_back(OptionDef("keepAspectRatio", &keepAspectRatio, true));
	optionDefs.push_back(OptionDef("nonSquarePixelRatio", &nonSquarePixelRatio, false));
	optionDefs.push_back(OptionDef("cursorInBlackBandsInFullscreen", &cursorInBlackBandsInFullscreen, false));
	optionDefs.push_back(OptionDef("cursorInBlackBandsInWindow", &cursorInBlackBandsInWindow, true));
	optionDefs.push_back(OptionDef("cursorInBlackBandsInBorderlessWindow", &cursorInBlackBandsInBorderlessWindow, false));
	optionDefs.push_back(OptionDef("saveOrder", &saveOrder, 3));
	optionDefs.push_back(OptionDef("geoClockSpeed", &geoClockSpeed, 80));
	optionDefs.push_back(OptionDef("dogfightSpeed", &dogfightSpeed, 20));
	optionDefs.push_back(OptionDef("geoScrollSpeed", &geoScrollSpeed, 20));
	optionDefs.push_back(OptionDef("geoDragScrollButton", &geoDragScrollButton, 2));
	optionDefs.push_back(OptionDef("preferredMusic", &preferredMusic, 0));
	optionDefs.push_back(OptionDef("preferredSound", &preferredSound, 0));
	optionDefs.push_back(OptionDef("musicAlwaysLoop", &musicAlwaysLoop, false));
	// From here on the entries carry a description key and a category key, which getDescriptionKey
	// and getCategoryKey hand out.
	optionDefs.push_back(OptionDef("playIntro", &playIntro, true, "STR_PLAYINTRO", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("autosave", &autosave, true, "STR_AUTOSAVE", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("autosaveFrequency", &autosaveFrequency, 5, "STR_AUTOSAVE_FREQUENCY", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("newSeedOnLoad", &newSeedOnLoad, false, "STR_NEWSEEDONLOAD", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("mousewheelSpeed", &mousewheelSpeed, 3, "STR_MOUSEWHEEL_SPEED", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("changeValueByMouseWheel", &changeValueByMouseWheel, 0, "STR_CHANGEVALUEBYMOUSEWHEEL", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("maximizeInfoScreens", &maximizeInfoScreens, false, "STR_MAXIMIZE_INFO_SCREENS", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("geoDragScrollInvert", &geoDragScrollInvert, false, "STR_DRAGSCROLLINVERT", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("aggressiveRetaliation", &aggressiveRetaliation, false, "STR_AGGRESSIVERETALIATION", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("customInitialBase", &customInitialBase, false, "STR_CUSTOMINITIALBASE", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("allowBuildingQueue", &allowBuildingQueue, false, "STR_ALLOWBUILDINGQUEUE", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("craftLaunchAlways", &craftLaunchAlways, false, "STR_CRAFTLAUNCHALWAYS", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("storageLimitsEnforced", &storageLimitsEnforced, false, "STR_STORAGELIMITSENFORCED", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("canSellLiveAliens", &canSellLiveAliens, false, "STR_CANSELLLIVEALIENS", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("anytimePsiTraining", &anytimePsiTraining, false, "STR_ANYTIMEPSITRAINING", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("globeSeasons", &globeSeasons, false, "STR_GLOBESEASONS", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("psiStrengthEval", &psiStrengthEval, false, "STR_PSISTRENGTHEVAL", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("canTransferCraftsWhileAirborne", &canTransferCraftsWhileAirborne, false, "STR_CANTRANSFERCRAFTSWHILEAIRBORNE", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("canManufactureMoreItemsPerHour", &canManufactureMoreItemsPerHour, false, "STR_CANMANUFACTUREMOREITEMSPERHOUR", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("spendResearchedItems", &spendResearchedItems, false, "STR_SPENDRESEARCHEDITEMS", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("fieldPromotions", &fieldPromotions, false, "STR_FIELDPROMOTIONS", "STR_GEOSCAPE"));
	// Shares its description key with geoDragScrollInvert. That is allowed, since only the first
	// argument identifies an option; the category key tells the two apart.
	optionDefs.push_back(OptionDef("battleDragScrollInvert", &battleDragScrollInvert, false, "STR_DRAGSCROLLINVERT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("sneakyAI", &sneakyAI, false, "STR_SNEAKYAI", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleRangeAccuracy", &battleRangeAccuracy, false, "STR_BATTLERANGEACCURACY", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("showMoreStatsInInventoryView", &showMoreStatsInInventoryView, false, "STR_SHOWMORESTATSININVENTORYVIEW", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleHairBleach", &battleHairBleach, true, "STR_BATTLEHAIRBLEACH", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleInstantGrenade", &battleInstantGrenade, false, "STR_BATTLEINSTANTGRENADE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("includePrimeStateInSavedLayout", &includePrimeStateInSavedLayout, false, "STR_INCLUDE_PRIMESTATE_IN_SAVED_LAYOUT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleExplosionHeight", &battleExplosionHeight, 0, "STR_BATTLEEXPLOSIONHEIGHT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleAutoEnd", &battleAutoEnd, false, "STR_BATTLEAUTOEND", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleSmoothCamera", &battleSmoothCamera, false, "STR_BATTLESMOOTHCAMERA", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("disableAutoEquip", &disableAutoEquip, false, "STR_DISABLEAUTOEQUIP", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("battleConfirmFireMode", &battleConfirmFireMode, false, "STR_BATTLECONFIRMFIREMODE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("weaponSelfDestruction", &weaponSelfDestruction, false, "STR_WEAPONSELFDESTRUCTION", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("allowPsionicCapture", &allowPsionicCapture, false, "STR_ALLOWPSIONICCAPTURE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("allowPsiStrengthImprovement", &allowPsiStrengthImprovement, false, "STR_ALLOWPSISTRENGTHIMPROVEMENT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("strafe", &strafe, false, "STR_STRAFE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("forceFire", &forceFire, true, "STR_FORCE_FIRE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("skipNextTurnScreen", &skipNextTurnScreen, false, "STR_SKIPNEXTTURNSCREEN", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("VETHDamage", &VETHDamage, false, "STR_VETHDAMAGE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("noAlienPanicMessages", &noAlienPanicMessages, false, "STR_NOALIENPANICMESSAGES", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("alienBleeding", &alienBleeding, false, "STR_ALIENBLEEDING", "STR_BATTLESCAPE"));
	// An SDLKey pointer selects the key kind, so a number from the file or the command line is
	// accepted only from 0 up to just below SDLK_LAST. asInt refuses these options although they
	// are stored as integers.
	optionDefs.push_back(OptionDef("keyOk", &keyOk, SDLK_RETURN, "STR_OK", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("keyCancel", &keyCancel, SDLK_ESCAPE, "STR_CANCEL", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("keyScreenshot", &keyScreenshot, SDLK_F12, "STR_SCREENSHOT", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("keyFps", &keyFps, SDLK_F7, "STR_FPS_COUNTER", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("keyQuickSave", &keyQuickSave, SDLK_F5, "STR_QUICK_SAVE", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("keyQuickLoad", &keyQuickLoad, SDLK_F9, "STR_QUICK_LOAD", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("keyGeoLeft", &keyGeoLeft, SDLK_LEFT, "STR_ROTATE_LEFT", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoRight", &keyGeoRight, SDLK_RIGHT, "STR_ROTATE_RIGHT", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoUp", &keyGeoUp, SDLK_UP, "STR_ROTATE_UP", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoDown", &keyGeoDown, SDLK_DOWN, "STR_ROTATE_DOWN", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoZoomIn", &keyGeoZoomIn, SDLK_PLUS, "STR_ZOOM_IN", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoZoomOut", &keyGeoZoomOut, SDLK_MINUS, "STR_ZOOM_OUT", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoSpeed1", &keyGeoSpeed1, SDLK_1, "STR_5_SECONDS", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoSpeed2", &keyGeoSpeed2, SDLK_2, "STR_1_MINUTE", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoSpeed3", &keyGeoSpeed3, SDLK_3, "STR_5_MINUTES", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoSpeed4", &keyGeoSpeed4, SDLK_4, "STR_30_MINUTES", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoSpeed5", &keyGeoSpeed5, SDLK_5, "STR_1_HOUR", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoSpeed6", &keyGeoSpeed6, SDLK_6, "STR_1_DAY", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoIntercept", &keyGeoIntercept, SDLK_i, "STR_INTERCEPT", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoBases", &keyGeoBases, SDLK_b, "STR_BASES", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoGraphs", &keyGeoGraphs, SDLK_g, "STR_GRAPHS", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoAlmanor", &keyGeoAlmanor, SDLK_u, "STR_ALMANOR_UC", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoOptions", &keyGeoOptions, SDLK_ESCAPE, "STR_OPTIONS_UC", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoFunding", &keyGeoFunding, SDLK_f, "STR_FUNDING_UC", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoToggleDetail", &keyGeoToggleDetail, SDLK_TAB, "STR_TOGGLE_COUNTRY_DETAIL", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyGeoToggleRadar", &keyGeoToggleRadar, SDLK_r, "STR_TOGGLE_RADAR_RANGES", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect1", &keyBaseSelect1, SDLK_1, "STR_SELECT_BASE_1", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect2", &keyBaseSelect2, SDLK_2, "STR_SELECT_BASE_2", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect3", &keyBaseSelect3, SDLK_3, "STR_SELECT_BASE_3", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect4", &keyBaseSelect4, SDLK_4, "STR_SELECT_BASE_4", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect5", &keyBaseSelect5, SDLK_5, "STR_SELECT_BASE_5", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect6", &keyBaseSelect6, SDLK_6, "STR_SELECT_BASE_6", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect7", &keyBaseSelect7, SDLK_7, "STR_SELECT_BASE_7", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBaseSelect8", &keyBaseSelect8, SDLK_8, "STR_SELECT_BASE_8", "STR_GEOSCAPE"));
	optionDefs.push_back(OptionDef("keyBattleLeft", &keyBattleLeft, SDLK_LEFT, "STR_SCROLL_LEFT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleRight", &keyBattleRight, SDLK_RIGHT, "STR_SCROLL_RIGHT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleUp", &keyBattleUp, SDLK_UP, "STR_SCROLL_UP", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleDown", &keyBattleDown, SDLK_DOWN, "STR_SCROLL_DOWN", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleLevelUp", &keyBattleLevelUp, SDLK_PAGEUP, "STR_VIEW_LEVEL_ABOVE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleLevelDown", &keyBattleLevelDown, SDLK_PAGEDOWN, "STR_VIEW_LEVEL_BELOW", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterUnit", &keyBattleCenterUnit, SDLK_HOME, "STR_CENTER_SELECTED_UNIT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattlePrevUnit", &keyBattlePrevUnit, SDLK_LSHIFT, "STR_PREVIOUS_UNIT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleNextUnit", &keyBattleNextUnit, SDLK_TAB, "STR_NEXT_UNIT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleDeselectUnit", &keyBattleDeselectUnit, SDLK_BACKSLASH, "STR_DESELECT_UNIT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleUseLeftHand", &keyBattleUseLeftHand, SDLK_q, "STR_USE_LEFT_HAND", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleUseRightHand", &keyBattleUseRightHand, SDLK_e, "STR_USE_RIGHT_HAND", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleInventory", &keyBattleInventory, SDLK_i, "STR_INVENTORY", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleMap", &keyBattleMap, SDLK_m, "STR_MINIMAP", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleOptions", &keyBattleOptions, SDLK_ESCAPE, "STR_OPTIONS", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleEndTurn", &keyBattleEndTurn, SDLK_BACKSPACE, "STR_END_TURN", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleAbort", &keyBattleAbort, SDLK_a, "STR_ABORT_MISSION", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleStats", &keyBattleStats, SDLK_s, "STR_UNIT_STATS", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleKneel", &keyBattleKneel, SDLK_k, "STR_KNEEL", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleReload", &keyBattleReload, SDLK_r, "STR_RELOAD", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattlePersonalLighting", &keyBattlePersonalLighting, SDLK_l, "STR_TOGGLE_PERSONAL_LIGHTING", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleReserveNone", &keyBattleReserveNone, SDLK_F1, "STR_DONT_RESERVE_TIME_UNITS", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleReserveSnap", &keyBattleReserveSnap, SDLK_F2, "STR_RESERVE_TIME_UNITS_FOR_SNAP_SHOT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleReserveAimed", &keyBattleReserveAimed, SDLK_F3, "STR_RESERVE_TIME_UNITS_FOR_AIMED_SHOT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleReserveAuto", &keyBattleReserveAuto, SDLK_F4, "STR_RESERVE_TIME_UNITS_FOR_AUTO_SHOT", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleReserveKneel", &keyBattleReserveKneel, SDLK_j, "STR_RESERVE_TIME_UNITS_FOR_KNEEL", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleZeroTUs", &keyBattleZeroTUs, SDLK_DELETE, "STR_EXPEND_ALL_TIME_UNITS", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy1", &keyBattleCenterEnemy1, SDLK_1, "STR_CENTER_ON_ENEMY_1", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy2", &keyBattleCenterEnemy2, SDLK_2, "STR_CENTER_ON_ENEMY_2", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy3", &keyBattleCenterEnemy3, SDLK_3, "STR_CENTER_ON_ENEMY_3", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy4", &keyBattleCenterEnemy4, SDLK_4, "STR_CENTER_ON_ENEMY_4", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy5", &keyBattleCenterEnemy5, SDLK_5, "STR_CENTER_ON_ENEMY_5", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy6", &keyBattleCenterEnemy6, SDLK_6, "STR_CENTER_ON_ENEMY_6", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy7", &keyBattleCenterEnemy7, SDLK_7, "STR_CENTER_ON_ENEMY_7", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy8", &keyBattleCenterEnemy8, SDLK_8, "STR_CENTER_ON_ENEMY_8", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy9", &keyBattleCenterEnemy9, SDLK_9, "STR_CENTER_ON_ENEMY_9", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleCenterEnemy10", &keyBattleCenterEnemy10, SDLK_0, "STR_CENTER_ON_ENEMY_10", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyBattleVoxelView", &keyBattleVoxelView, SDLK_F10, "STR_SAVE_VOXEL_VIEW", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyInvCreateTemplate", &keyInvCreateTemplate, SDLK_c, "STR_CREATE_INVENTORY_TEMPLATE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("keyInvApplyTemplate", &keyInvApplyTemplate, SDLK_v, "STR_APPLY_INVENTORY_TEMPLATE", "STR_BATTLESCAPE"));
	optionDefs.push_back(OptionDef("FPS", &FPS, 60, "STR_FPS_LIMIT", "STR_GENERAL"));
	optionDefs.push_back(OptionDef("FPSInactive", &FPSInactive, 30, "STR_FPS_INACTIVE_LIMIT", "STR_GENERAL"));
}

// Puts options, pending copies and the two lists back to their defaults. It relies on
// declareOptions having run; before that the loop finds no entries and the options keep their
// current values. Folders and the parsed command line are not touched.
void resetDefault()
{
	// reset is const because it changes the global behind the entry's pointer and not the entry
	// itself.
	for (const OptionDef &def : optionDefs)
		def.reset();
	// Copied after the loop, so the pending values are the defaults too and not whatever the live
	// ones held before. A later load changes only the live side.
	pendingDisplayWidth = displayWidth;
	pendingDisplayHeight = displayHeight;
	pendingUseOpenGL = useOpenGL;
	pendingUseScaleFilter = useScaleFilter;
	pendingUseHQXFilter = useHQXFilter;
	pendingUseOpenGLShader = useOpenGLShader;
	pendingGeoscapeScale = geoscapeScale;
	pendingBattlescapeScale = battlescapeScale;
	// The default ruleset is the same as in the initialiser of the global. Clearing first drops
	// sets taken from an earlier file, so the list ends with exactly one entry.
	rulesets.clear();
	rulesets.push_back("Keru1Ruleset");
	purchaseExclusions.clear();
}

namespace
{

/// Calls f(live, pending) for each display option and its pending copy.
template <typename F>
void eachDisplayPair(F f)
{
	// The pairs are of type int, bool and std::string, so f has to accept each of these, as the
	// generic lambdas below do. A new display option needs a line here, or switching and backing
	// up would leave it behind; resetDefault has its own list of the same pairs.
	f(displayWidth, pendingDisplayWidth);
	f(displayHeight, pendingDisplayHeight);
	f(useOpenGL, pendingUseOpenGL);
	f(useScaleFilter, pendingUseScaleFilter);
	f(useHQXFilter, pendingUseHQXFilter);
	f(useOpenGLShader, pendingUseOpenGLShader);
	f(geoscapeScale, pendingGeoscapeScale);
	f(battlescapeScale, pendingBattlescapeScale);
}

}

// Exchanges the live and pending display values, so calling it twice restores the start. With
// displayWidth 640 and pendingDisplayWidth 1280, the first call makes 1280 live and keeps 640 as
// pending, and the second brings 640 back. It changes variables only and does not itself touch the
// screen.
void switchDisplay()
{
	eachDisplayPair([](auto &live, auto &pending) { std::swap(live, pending); });
}

// Copies one way, from live to pending, and so discards pending values that were not switched in.
// Directly afterwards both sides are equal and switchDisplay has no visible effect.
void backupDisplay()
{
	eachDisplayPair([](auto &live, auto &pending) { pending = live; });
}

// Reads an options file into the globals. Problems with the file are logged and not thrown, so the
// caller goes on with usable values. Options and lists treat absence differently: an option
// missing from the file returns to its default, while a missing list keeps what it had.
void load(const std::string &name)
{
	// The name comes without its extension, and configFolder must be empty or end in a separator
	// for this to name a file inside it.
	const std::string path = configFolder + name + ".cfg";
	try
	{
		// Throws before any option is changed, both for a file that cannot be opened and for text
		// that is not valid YAML. The values from before the call then stay.
		const YAML::Node doc = YAML::LoadFile(path);
		// A file without the options map gives every option its default.
		const YAML::Node found = doc["options"];
		// An empty map stands in so that each lookup in the loop below gives an undefined node,
		// which OptionDef::load answers with the default.
		const YAML::Node options = found.IsDefined() ? found : YAML::Node(YAML::NodeType::Map);
		// A quick-battle setup saved under this name is not an options file.
		if (options.IsMap() && options["NewBattleMission"])
			return;
		// Each entry writes its global whether or not the file has a value for it, so nothing from
		// an earlier load shows through. A single unusable value is logged and replaced by its
		// default without stopping the others.
		for (const OptionDef &def : optionDefs)
			def.load(options);
		// Looked up beside "options" and not inside it, matching the layout that save writes.
		const YAML::Node exclusions = doc["purchaseexclusions"];
		// Anything but a sequence is passed over and the current list stays. An empty sequence
		// does count and empties the list. The conversion finishes before the assignment, so an
		// element that is no text throws with the old list intact.
		if (exclusions.IsDefined() && exclusions.IsSequence())
			purchaseExclusions = exclusions.as<std::vector<std::string>>();
		const YAML::Node sets = doc["rulesets"];
		// Read last: if the exclusions above throw, the rulesets are left as they were, although
		// the options have already been taken from the file.
		if (sets.IsDefined() && sets.IsSequence())
			rulesets = sets.as<std::vector<std::string>>();
	}
	catch (const YAML::BadFile &e)
	{
		// BadFile derives from YAML::Exception, so this handler has to come first. The file could
		// not be opened, so there is no content to keep a copy of.
		Log(LOG_WARNING) << path << ": " << e.what();
	}
	catch (const YAML::Exception &e)
	{
		// Reached for malformed text and also for a document of the wrong shape, such as "options:
		// 5", where looking up a key inside a plain value throws.
		Log(LOG_WARNING) << path << ": " << e.what();
		// The next save would overwrite the player's file: keep the original beside it.
		try
		{
			// Both steps sit in their own try block because a failed copy should not stop startup.
			// For "options" the copy is named options.cfg.bad, and a later unreadable file
			// replaces it.
			PlatformFiles::writeFileAtomic(path + ".bad", PlatformFiles::readFile(path));
			Log(LOG_WARNING) << "Kept the unreadable options file as " << path << ".bad";
		}
		catch (const Exception &copyError)
		{
			// Without a copy the load still counts as handled; only the log tells of it.
			Log(LOG_WARNING) << copyError.what();
		}
	}
	// Also reached after the handlers above. The early return for a quick-battle setup skips it,
	// but in that case no option has been changed.
	clampIndexOptions();
}

// Writes the options and both lists in the layout that load reads. The whole text is built in
// memory first, so an error while building it returns before the existing file is touched. The
// live display values are saved, not the pending ones, and a value given on the command line is
// saved like any other once it has been applied.
void save(const std::string &name)
{
	const std::string path = configFolder + name + ".cfg";
	std::string text;
	try
	{
		// Given the map type explicitly, so that even an empty table is written as a map and not
		// as a null value.
		YAML::Node options(YAML::NodeType::Map);
		for (const OptionDef &def : optionDefs)
			def.save(options);
		YAML::Node doc;
		// A list with no entries is still written as an empty sequence, so loading the file later
		// clears the list instead of keeping its current content.
		doc["options"] = options;
		doc["purchaseexclusions"] = purchaseExclusions;
		doc["rulesets"] = rulesets;
		YAML::Emitter out;
		// yaml-cpp 0.7 writes doubles with max_digits10 by default (0.1 as 0.10000000000000001).
		out.SetDoublePrecision(15);
		out << doc;
		// The emitter records an error in its state instead of throwing, so this has to be asked
		// before its text is used.
		if (!out.good())
		{
			Log(LOG_WARNING) << path << ": " << out.GetLastError();
			return;
		}
		// The emitter leaves out the final line break, which is added here to end the file with a
		// complete line.
		text = std::string(out.c_str(), out.size()) + "\n";
	}
	catch (const YAML::Exception &e)
	{
		Log(LOG_WARNING) << path << ": " << e.what();
		return;
	}
	// Written beside and renamed over, so a crash or a full disk never leaves a
	// truncated file in place of the old one.
	try
	{
		PlatformFiles::writeFileAtomic(path, text);
	}
	catch (const Exception &e)
	{
		// The warning names only the file; the detailed reason goes out at debug level. The caller
		// gets no result, so the log is the only sign that the settings were not stored.
		Log(LOG_WARNING) << "Failed to save " << name << ".cfg";
		Log(LOG_DEBUG) << e.what();
	}
}

// Replaces a rate that is not in the list with the default. Only exact matches pass: 44100 stays,
// while 44000 becomes 22050 and not the nearest rate.
void checkAudioSampleRate()
{
	static const int rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
	if (std::find(std::begin(rates), std::end(rates), audioSampleRate) != std::end(rates))
		return;
	// Logged before the assignment, while the rejected number is still in the variable.
	Log(LOG_WARNING) << "Audio sample rate " << audioSampleRate << " is not supported, using 22050 instead.";
	audioSampleRate = 22050;
}

// Gives the options their starting values from the file and then from the command line. It expects
// the defaults to be set already, because a missing file is created from the current values.
void loadOrCreate()
{
	// An empty configFolder counts as present, and "options.cfg" is then looked for in the current
	// folder.
	if (folderPresent(configFolder))
	{
		// On a first run the file is written before the command line is applied, so it records the
		// plain defaults and not the arguments of that one run.
		if (PlatformFiles::fileExists(configFolder + "options.cfg"))
			load("options");
		else
			save("options");
	}
	else
	{
		// The folder has to exist before the file can be written into it. No file can be there to
		// load, so the defaults are saved directly.
		PlatformFiles::createFolder(configFolder);
		save("options");
	}
	// Comes after the file so that an argument overrides it: with displayWidth 800 in the file,
	// "-displayWidth 640" gives 640. Text that does not fit the option's kind leaves the file's
	// value in place.
	for (const OptionDef &def : optionDefs)
		def.applyCommandLine();
	// load has clamped the file's values, but the command line may have brought in new ones:
	// "-pauseMode 9" ends as 3.
	clampIndexOptions();
}

// Prints the usage text and returns true if any argument asks for it. init calls it before
// everything else, so asking for help creates no folders and no files.
bool showHelp(int argc, char *argv[])
{
	// Starts at 1 because argv[0] is the program and not an argument.
	for (int i = 1; i < argc; ++i)
	{
		// Going through optionName makes "-help", "--HELP" and "/?" all work. Values are looked at
		// as well, so "-language -help" prints the help.
		const std::string name = optionName(argv[i]);
		if (name == "help" || name == "?")
		{
			std::cout << "Orvane v" << VERSION << "\n"
				<< "Usage: orvane [OPTION]...\n"
				<< "\n"
				<< "-data PATH\n"
				<< "        use PATH as the default Data Folder instead of auto-detecting\n"
				<< "\n"
				<< "-user PATH\n"
				<< "        use PATH as the default User Folder instead of auto-detecting\n"
				<< "\n"
				<< "-cfg PATH\n"
				<< "        use PATH as the default Config Folder instead of auto-detecting\n"
				<< "\n"
				<< "-KEY VALUE\n"
				<< "        set option KEY to VALUE instead of default/loaded value (eg. -displayWidth 640)\n"
				<< "\n"
				<< "-help\n"
				<< "-?\n"
				<< "        show command-line help\n";
			// The text is pushed out at once and does not wait in the stream's buffer while the
			// program ends.
			std::cout.flush();
			return true;
		}
	}
	return false;
}

// Sorts the arguments into the three folder paths and the commandLine map. Nothing is converted or
// checked against the table here; applyCommandLine later looks up the keys it knows. If a name is
// given twice, the later value wins.
void parseCommandLine(int argc, char *argv[])
{
	// Each value is examined in its turn too, so "-x -1" also reads "-1" as a name.
	for (int i = 1; i < argc; ++i)
	{
		// An argument without a leading dash or slash names nothing and is passed over. This is
		// how ordinary values are skipped: in "-displayWidth 640" the second one gives an empty
		// name.
		const std::string name = optionName(argv[i]);
		if (name.empty())
			continue;
		// Every option takes a value, so a name in last place has nothing to store. The test also
		// keeps argv[i + 1] within the arguments.
		if (i + 1 >= argc)
		{
			Log(LOG_WARNING) << "Unknown option: " << name;
			continue;
		}
		const std::string value = argv[i + 1];
		// These three names are handled first and do not reach commandLine, so a table option
		// called "data", "user" or "cfg" could not be set by an argument. The separator is added
		// so that file names can simply be appended.
		if (name == "data")
			dataFolder = PlatformFiles::withTrailingSeparator(value);
		else if (name == "user")
			userFolder = PlatformFiles::withTrailingSeparator(value);
		else if (name == "cfg")
			configFolder = PlatformFiles::withTrailingSeparator(value);
		else
			commandLine[name] = value;
	}
}

// Settles the search, user and configuration folders from the command line and the platform's
// suggestions. It must run after parseCommandLine, whose values it tests for being empty, and
// before loadOrCreate, which needs configFolder.
void chooseFolders()
{
	// Replaces the whole list, so a repeated call does not gather duplicates.
	searchFolders = PlatformFiles::dataFolderCandidates();
	// Inserted at the front, so the player's folder comes before the platform's own, which stay in
	// the list behind it.
	if (!dataFolder.empty())
		searchFolders.insert(searchFolders.begin(), dataFolder);
	if (userFolder.empty())
	{
		// Without "-user" the configuration folder is the platform's, whatever "-cfg" said.
		configFolder = PlatformFiles::defaultConfigFolder();
		const std::vector<std::string> candidates = PlatformFiles::userFolderCandidates();
		// The first pass only looks for a folder that exists, and the pass below creates one only
		// if none was found. With candidates A and B where just B exists, B is taken and A is not
		// created.
		for (const std::string &candidate : candidates)
		{
			if (PlatformFiles::folderExists(candidate))
			{
				userFolder = candidate;
				break;
			}
		}
		if (userFolder.empty())
		{
			// Tries the candidates in the same order and stops at the first that can be created,
			// so at most one new folder is made per call. If none can be, userFolder stays empty.
			for (const std::string &candidate : candidates)
			{
				if (PlatformFiles::createFolder(candidate))
				{
					userFolder = candidate;
					break;
				}
			}
		}
	}
	// Covers "-user" without "-cfg", and a platform that has no separate configuration folder:
	// settings then live beside the user's other files.
	if (configFolder.empty())
		configFolder = userFolder;
}

// Prepares options, folders and the log at startup. False means that help was printed and nothing
// was set up, so the caller should not go on. A log file that cannot be opened ends it with an
// Exception.
bool init(int argc, char *argv[])
{
	if (showHelp(argc, argv))
		return false;
	// The table has to be filled first, since resetDefault and loadOrCreate work by looping over
	// it.
	declareOptions();
	resetDefault();
	// Only collects the values. They are applied in loadOrCreate, after the file, because applied
	// here they would be overwritten by it.
	parseCommandLine(argc, argv);
	chooseFolders();
	loadOrCreate();

	// The user folder is known only after chooseFolders, so the log cannot be placed earlier.
	const std::string logPath = userFolder + "orvane.log";
	Logger::logFilePath() = logPath;
	// Mode "w" creates the file or empties the one from the last session. Opening it here also
	// proves that the path can be written before the game goes on.
	FILE *file = std::fopen(logPath.c_str(), "w");
	// Unlike an options file that cannot be read or saved, this is not passed over: init stops
	// here.
	if (file == nullptr)
		throw Exception(logPath + " not found");
	// Closed at once, since the handle served only to create and test the file; the logger has the
	// path.
	std::fclose(file);

	// The folders are logged after they are settled and the log path is set, so the file shows
	// which ones this run uses.
	Log(LOG_INFO) << "Data folder is: " << dataFolder;
	Log(LOG_INFO) << "Data search is: ";
	for (const std::string &folder : searchFolders)
		Log(LOG_INFO) << "- " << folder;
	Log(LOG_INFO) << "User folder is: " << userFolder;
	Log(LOG_INFO) << "Config folder is: " << configFolder;
	// Checked only now, so that a warning reaches the log file in the user folder.
	checkAudioSampleRate();
	Log(LOG_INFO) << "Options loaded successfully.";
	return true;
}

// Returns a copy, so changing the result does not move the folder. It is empty if no data folder
// has been set.
std::string getDataFolder()
{
	return dataFolder;
}

// Meaningful only after chooseFolders has run; before that it is empty or just what "-user" gave.
std::string getUserFolder()
{
	return userFolder;
}

// The folder that load and save use. It can be the same as the user folder, when chooseFolders
// found no separate one.
std::string getConfigFolder()
{
	return configFolder;
}

}
}
