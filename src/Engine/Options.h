#pragma once
#include <map>
#include <string>
#include <vector>
#include <SDL.h>
#include "OptionDef.h"

namespace Orvane
{

/// Every user setting, as plain globals named after their keys, with the folders,
/// the command line and the options file that hold them.
namespace Options
{
	// Settings the options screens set through dedicated controls (or only the file
	// and the command line do). Key options hold SDL key numbers.
	extern int displayWidth;
	extern int displayHeight;
	extern bool fullscreen;
	extern bool asyncBlit;
	extern int keyboardMode;
	extern int maxFrameSkip;
	extern bool traceAI;
	extern int baseXResolution;
	extern int baseYResolution;
	extern int baseXGeoscape;
	extern int baseYGeoscape;
	extern int baseXBattlescape;
	extern int baseYBattlescape;
	extern int geoscapeScale;
	extern int battlescapeScale;
	extern bool useScaleFilter;
	extern bool useHQXFilter;
	extern bool useOpenGL;
	extern bool checkOpenGLErrors;
	extern std::string useOpenGLShader;
	extern bool vSyncForOpenGL;
	extern bool useOpenGLSmoothing;
	extern bool debug;
	extern bool debugUi;
	extern int soundVolume;
	extern int musicVolume;
	extern int uiVolume;
	extern std::string language;
	extern int battleScrollSpeed;
	extern int battleEdgeScroll;
	extern int battleDragScrollButton;
	extern int dragScrollTimeTolerance;
	extern int dragScrollPixelTolerance;
	extern int battleFireSpeed;
	extern int battleKeruSpeed;
	extern int battleAlienSpeed;
	extern int battleNewPreviewPath;
	extern bool fpsCounter;
	extern bool globeDetail;
	extern bool globeRadarLines;
	extern bool globeFlightPaths;
	extern bool globeAllRadarsOnBaseBuild;
	extern int audioSampleRate;
	extern int audioBitDepth;
	extern int pauseMode;
	extern bool battleNotifyDeath;
	extern bool showFundsOnGeoscape;
	extern bool allowResize;
	extern int windowedModePositionX;
	extern int windowedModePositionY;
	extern bool borderless;
	extern bool captureMouse;
	extern bool battleTooltips;
	extern bool keepAspectRatio;
	extern bool nonSquarePixelRatio;
	extern bool cursorInBlackBandsInFullscreen;
	extern bool cursorInBlackBandsInWindow;
	extern bool cursorInBlackBandsInBorderlessWindow;
	extern int saveOrder;
	extern int geoClockSpeed;
	extern int dogfightSpeed;
	extern int geoScrollSpeed;
	extern int geoDragScrollButton;
	extern int preferredMusic;
	extern int preferredSound;
	extern bool musicAlwaysLoop;

	// Settings listed by the advanced options and controls screens.
	extern bool playIntro;
	extern bool autosave;
	extern int autosaveFrequency;
	extern bool newSeedOnLoad;
	extern int mousewheelSpeed;
	extern int changeValueByMouseWheel;
	extern bool maximizeInfoScreens;
	extern bool geoDragScrollInvert;
	extern bool aggressiveRetaliation;
	extern bool customInitialBase;
	extern bool allowBuildingQueue;
	extern bool craftLaunchAlways;
	extern bool storageLimitsEnforced;
	extern bool canSellLiveAliens;
	extern bool anytimePsiTraining;
	extern bool globeSeasons;
	extern bool psiStrengthEval;
	extern bool canTransferCraftsWhileAirborne;
	extern bool canManufactureMoreItemsPerHour;
	extern bool spendResearchedItems;
	extern bool fieldPromotions;
	extern bool battleDragScrollInvert;
	extern bool sneakyAI;
	extern bool battleRangeAccuracy;
	extern bool showMoreStatsInInventoryView;
	extern bool battleHairBleach;
	extern bool battleInstantGrenade;
	extern bool includePrimeStateInSavedLayout;
	extern int battleExplosionHeight;
	extern bool battleAutoEnd;
	extern bool battleSmoothCamera;
	extern bool disableAutoEquip;
	extern bool battleConfirmFireMode;
	extern bool weaponSelfDestruction;
	extern bool allowPsionicCapture;
	extern bool allowPsiStrengthImprovement;
	extern bool strafe;
	extern bool forceFire;
	extern bool skipNextTurnScreen;
	extern bool VETHDamage;
	extern bool noAlienPanicMessages;
	extern bool alienBleeding;
	extern SDLKey keyOk;
	extern SDLKey keyCancel;
	extern SDLKey keyScreenshot;
	extern SDLKey keyFps;
	extern SDLKey keyQuickSave;
	extern SDLKey keyQuickLoad;
	extern SDLKey keyGeoLeft;
	extern SDLKey keyGeoRight;
	extern SDLKey keyGeoUp;
	extern SDLKey keyGeoDown;
	extern SDLKey keyGeoZoomIn;
	extern SDLKey keyGeoZoomOut;
	extern SDLKey keyGeoSpeed1;
	extern SDLKey keyGeoSpeed2;
	extern SDLKey keyGeoSpeed3;
	extern SDLKey keyGeoSpeed4;
	extern SDLKey keyGeoSpeed5;
	extern SDLKey keyGeoSpeed6;
	extern SDLKey keyGeoIntercept;
	extern SDLKey keyGeoBases;
	extern SDLKey keyGeoGraphs;
	extern SDLKey keyGeoAlmanor;
	extern SDLKey keyGeoOptions;
	extern SDLKey keyGeoFunding;
	extern SDLKey keyGeoToggleDetail;
	extern SDLKey keyGeoToggleRadar;
	extern SDLKey keyBaseSelect1;
	extern SDLKey keyBaseSelect2;
	extern SDLKey keyBaseSelect3;
	extern SDLKey keyBaseSelect4;
	extern SDLKey keyBaseSelect5;
	extern SDLKey keyBaseSelect6;
	extern SDLKey keyBaseSelect7;
	extern SDLKey keyBaseSelect8;
	extern SDLKey keyBattleLeft;
	extern SDLKey keyBattleRight;
	extern SDLKey keyBattleUp;
	extern SDLKey keyBattleDown;
	extern SDLKey keyBattleLevelUp;
	extern SDLKey keyBattleLevelDown;
	extern SDLKey keyBattleCenterUnit;
	extern SDLKey keyBattlePrevUnit;
	extern SDLKey keyBattleNextUnit;
	extern SDLKey keyBattleDeselectUnit;
	extern SDLKey keyBattleUseLeftHand;
	extern SDLKey keyBattleUseRightHand;
	extern SDLKey keyBattleInventory;
	extern SDLKey keyBattleMap;
	extern SDLKey keyBattleOptions;
	extern SDLKey keyBattleEndTurn;
	extern SDLKey keyBattleAbort;
	extern SDLKey keyBattleStats;
	extern SDLKey keyBattleKneel;
	extern SDLKey keyBattleReload;
	extern SDLKey keyBattlePersonalLighting;
	extern SDLKey keyBattleReserveNone;
	extern SDLKey keyBattleReserveSnap;
	extern SDLKey keyBattleReserveAimed;
	extern SDLKey keyBattleReserveAuto;
	extern SDLKey keyBattleReserveKneel;
	extern SDLKey keyBattleZeroTUs;
	extern SDLKey keyBattleCenterEnemy1;
	extern SDLKey keyBattleCenterEnemy2;
	extern SDLKey keyBattleCenterEnemy3;
	extern SDLKey keyBattleCenterEnemy4;
	extern SDLKey keyBattleCenterEnemy5;
	extern SDLKey keyBattleCenterEnemy6;
	extern SDLKey keyBattleCenterEnemy7;
	extern SDLKey keyBattleCenterEnemy8;
	extern SDLKey keyBattleCenterEnemy9;
	extern SDLKey keyBattleCenterEnemy10;
	extern SDLKey keyBattleVoxelView;
	extern SDLKey keyInvCreateTemplate;
	extern SDLKey keyInvApplyTemplate;
	extern int FPS;
	extern int FPSInactive;

	/// Copies of the display settings that the video options edit while the live ones
	/// stay in force; switchDisplay exchanges the two.
	extern int pendingDisplayWidth;
	extern int pendingDisplayHeight;
	extern bool pendingUseOpenGL;
	extern bool pendingUseScaleFilter;
	extern bool pendingUseHQXFilter;
	extern std::string pendingUseOpenGLShader;
	extern int pendingGeoscapeScale;
	extern int pendingBattlescapeScale;

	/// The declaration table, in declaration order: the file's order and the screens'.
	extern std::vector<OptionDef> optionDefs;

	/// The data folder: empty until "-data" gives it or a data-file lookup adopts one.
	extern std::string dataFolder;
	/// Folder of saves, screenshots and the log file; empty means the current folder.
	extern std::string userFolder;
	/// Folder of options.cfg; empty means the current folder.
	extern std::string configFolder;
	/// The data-folder candidates, in search order; each ends with a separator.
	extern std::vector<std::string> searchFolders;
	/// Lower-cased option name to the value exactly as given on the command line.
	extern std::map<std::string, std::string> commandLine;
	/// The rule sets to load, in order.
	extern std::vector<std::string> rulesets;
	/// Items hidden from the purchase list.
	extern std::vector<std::string> purchaseExclusions;
	/// Set when the rule sets or data changed and loading must run again; never saved.
	extern bool reloadRequested;
	/// Set while no audio device is open; never saved.
	extern bool audioMuted;

	/// Starts the option set; false when the usage text was shown and the program should end.
	bool init(int argc, char *argv[]);
	/// Prints the usage text when any argument asks for it; true when it did.
	bool showHelp(int argc, char *argv[]);
	void parseCommandLine(int argc, char *argv[]);
	void chooseFolders();
	void declareOptions();
	void resetDefault();
	void switchDisplay();
	/// Copies the live display options into their pending copies, which the video options edit.
	void backupDisplay();
	/// Reads configFolder + name + ".cfg"; never throws.
	void load(const std::string &name);
	/// Writes configFolder + name + ".cfg" in one step; never throws.
	void save(const std::string &name);
	void loadOrCreate();
	/// Logs a warning and takes 22050 when audioSampleRate is not a rate the Adlib music
	/// driver has timing for (8000 to 48000): others crash the mixer's conversion or leave
	/// it unable to close.
	void checkAudioSampleRate();
	std::string getDataFolder();
	std::string getUserFolder();
	std::string getConfigFolder();
}

}
