/*
 * Checks how option values pass between the statics of Options and options.cfg: defaults,
 * conversion, clamping, lists, broken files and failed saves. The fixture resets the options and
 * points the config folder and log at a temporary folder. Many tests then write a file by hand,
 * call load and compare the statics, the log and the file on disk. The last ones cover typed
 * access through OptionDef and the exchange of display settings with their pending copies.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Support/FileSizeLimit.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

/// The whole first-run file: every option's default, in declaration order.
const char *const DEFAULT_FILE = R"(options:
  displayWidth: 640
  displayHeight: 400
  fullscreen: false
  asyncBlit: true
  keyboardMode: 1
  maxFrameSkip: 0
  traceAI: false
  baseXResolution: 320
  baseYResolution: 200
  baseXGeoscape: 320
  baseYGeoscape: 200
  baseXBattlescape: 320
  baseYBattlescape: 200
  geoscapeScale: 0
  battlescapeScale: 0
  useScaleFilter: false
  useHQXFilter: false
  useOpenGL: false
  checkOpenGLErrors: false
  useOpenGLShader: Shaders/Orvane.OpenGL.shader
  vSyncForOpenGL: true
  useOpenGLSmoothing: true
  debug: false
  debugUi: false
  soundVolume: 128
  musicVolume: 128
  uiVolume: 64
  language: ""
  battleScrollSpeed: 8
  battleEdgeScroll: 2
  battleDragScrollButton: 2
  dragScrollTimeTolerance: 300
  dragScrollPixelTolerance: 10
  battleFireSpeed: 6
  battleKeruSpeed: 30
  battleAlienSpeed: 30
  battleNewPreviewPath: 0
  fpsCounter: false
  globeDetail: true
  globeRadarLines: true
  globeFlightPaths: true
  globeAllRadarsOnBaseBuild: true
  audioSampleRate: 22050
  audioBitDepth: 16
  pauseMode: 0
  battleNotifyDeath: false
  showFundsOnGeoscape: false
  allowResize: false
  windowedModePositionX: -1
  windowedModePositionY: -1
  borderless: false
  captureMouse: false
  battleTooltips: true
  keepAspectRatio: true
  nonSquarePixelRatio: false
  cursorInBlackBandsInFullscreen: false
  cursorInBlackBandsInWindow: true
  cursorInBlackBandsInBorderlessWindow: false
  saveOrder: 3
  geoClockSpeed: 80
  dogfightSpeed: 20
  geoScrollSpeed: 20
  geoDragScrollButton: 2
  preferredMusic: 0
  preferredSound: 0
  musicAlwaysLoop: false
  playIntro: true
  autosave: true
  autosaveFrequency: 5
  newSeedOnLoad: false
  mousewheelSpeed: 3
  changeValueByMouseWheel: 0
  maximizeInfoScreens: false
  geoDragScrollInvert: false
  aggressiveRetaliation: false
  customInitialBase: false
  allowBuildingQueue: false
  craftLaunchAlways: false
  storageLimitsEnforced: false
  canSellLiveAliens: false
  anytimePsiTraining: false
  globeSeasons: false
  psiStrengthEval: false
  canTransferCraftsWhileAirborne: false
  canManufactureMoreItemsPerHour: false
  spendResearchedItems: false
  fieldPromotions: false
  battleDragScrollInvert: false
  sneakyAI: false
  battleRangeAccuracy: false
  showMoreStatsInInventoryView: false
  battleHairBleach: true
  battleInstantGrenade: false
  includePrimeStateInSavedLayout: false
  battleExplosionHeight: 0
  battleAutoEnd: false
  battleSmoothCamera: false
  disableAutoEquip: false
  battleConfirmFireMode: false
  weaponSelfDestruction: false
  allowPsionicCapture: false
  allowPsiStrengthImprovement: false
  strafe: false
  forceFire: true
  skipNextTurnScreen: false
  VETHDamage: false
  noAlienPanicMessages: false
  alienBleeding: false
  keyOk: 13
  keyCancel: 27
  keyScreenshot: 293
  keyFps: 288
  keyQuickSave: 286
  keyQuickLoad: 290
  keyGeoLeft: 276
  keyGeoRight: 275
  keyGeoUp: 273
  keyGeoDown: 274
  keyGeoZoomIn: 43
  keyGeoZoomOut: 45
  keyGeoSpeed1: 49
  keyGeoSpeed2: 50
  keyGeoSpeed3: 51
  keyGeoSpeed4: 52
  keyGeoSpeed5: 53
  keyGeoSpeed6: 54
  keyGeoIntercept: 105
  keyGeoBases: 98
  keyGeoGraphs: 103
  keyGeoAlmanor: 117
  keyGeoOptions: 27
  keyGeoFunding: 102
  keyGeoToggleDetail: 9
  keyGeoToggleRadar: 114
  keyBaseSelect1: 49
  keyBaseSelect2: 50
  keyBaseSelect3: 51
  keyBaseSelect4: 52
  keyBaseSelect5: 53
  keyBaseSelect6: 54
  keyBaseSelect7: 55
  keyBaseSelect8: 56
  keyBattleLeft: 276
  keyBattleRight: 275
  keyBattleUp: 273
  keyBattleDown: 274
  keyBattleLevelUp: 280
  keyBattleLevelDown: 281
  keyBattleCenterUnit: 278
  keyBattlePrevUnit: 304
  keyBattleNextUnit: 9
  keyBattleDeselectUnit: 92
  keyBattleUseLeftHand: 113
  keyBattleUseRightHand: 101
  keyBattleInventory: 105
  keyBattleMap: 109
  keyBattleOptions: 27
  keyBattleEndTurn: 8
  keyBattleAbort: 97
  keyBattleStats: 115
  keyBattleKneel: 107
  keyBattleReload: 114
  keyBattlePersonalLighting: 108
  keyBattleReserveNone: 282
  keyBattleReserveSnap: 283
  keyBattleReserveAimed: 284
  keyBattleReserveAuto: 285
  keyBattleReserveKneel: 106
  keyBattleZeroTUs: 127
  keyBattleCenterEnemy1: 49
  keyBattleCenterEnemy2: 50
  keyBattleCenterEnemy3: 51
  keyBattleCenterEnemy4: 52
  keyBattleCenterEnemy5: 53
  keyBattleCenterEnemy6: 54
  keyBattleCenterEnemy7: 55
  keyBattleCenterEnemy8: 56
  keyBattleCenterEnemy9: 57
  keyBattleCenterEnemy10: 48
  keyBattleVoxelView: 291
  keyInvCreateTemplate: 99
  keyInvApplyTemplate: 118
  FPS: 60
  FPSInactive: 30
purchaseexclusions:
  []
rulesets:
  - Keru1Ruleset
)";

struct OptionsFile : ::testing::Test
{
	TempDir dir;
	// The log path and config folder are statics shared with other tests, so both are kept here
	// and put back in TearDown.
	std::string oldLog;
	std::string oldConfig;

	void SetUp() override
	{
		oldLog = Logger::logFilePath();
		oldConfig = Options::configFolder;
		Logger::logFilePath() = dir.path() + "test.log";
		Options::declareOptions();
		Options::resetDefault();
		Options::commandLine.clear();
		Options::configFolder = dir.path() + "cfg/";
		// Created here because save does not make a missing folder; loadOrCreate does.
		PlatformFiles::createFolder(Options::configFolder);
	}
	void TearDown() override
	{
		Logger::logFilePath() = oldLog;
		Options::configFolder = oldConfig;
		Options::commandLine.clear();
		Options::resetDefault();
	}

	std::string file() const { return dir.read("cfg/options.cfg"); }
	void writeFile(const std::string &text) const { dir.write("cfg/options.cfg", text); }
	std::string log() const { return dir.read("test.log"); }
	// Looks the key up in the option table and returns a reference into it, which must not be used
	// after the table is rebuilt. An unknown key throws, so a misspelt name fails the test instead
	// of yielding some other option.
	const OptionDef &def(const std::string &key) const
	{
		for (const OptionDef &d : Options::optionDefs)
		{
			if (d.getKey() == key)
				return d;
		}
		throw std::runtime_error("no option " + key);
	}
};

}

TEST_F(OptionsFile, FirstRunWritesDefaultsAndSecondRunReadsThemBack)
{
	// There is no file yet, so this call writes the defaults. The one further down finds the file
	// and reads it.
	Options::loadOrCreate();
	const std::string first = file();
	// An exact text comparison: order, quoting and indentation count, so a new option or a changed
	// default has to be entered in DEFAULT_FILE as well.
	EXPECT_EQ(first, DEFAULT_FILE);

	// A second start reads the file and writes it again unchanged.
	Options::displayWidth = 1;
	Options::rulesets.clear();
	Options::resetDefault();
	Options::loadOrCreate();
	Options::save("options");
	EXPECT_EQ(file(), first);
}

TEST_F(OptionsFile, TableShape)
{
	// The total is the sum of the four counts below: 66 + 42 + 2 + 74 = 184. A new option changes
	// the total and the count of its type, and one without a label also moves the limit of 66.
	ASSERT_EQ(Options::optionDefs.size(), 184u);
	// Indexed by the option type, so the type constants must lie between 0 and 3.
	int counts[4] = {};
	for (size_t i = 0; i < Options::optionDefs.size(); ++i)
	{
		const OptionDef &d = Options::optionDefs[i];
		++counts[d.getType()];
		// The first 66 have no label; the rest have both keys.
		EXPECT_EQ(d.getDescriptionKey().empty(), i < 66) << d.getKey();
		EXPECT_EQ(d.getCategoryKey().empty(), i < 66) << d.getKey();
	}
	// The same number as the unlabelled options, but not the same set: displayWidth, the first in
	// the table, is an integer without a label.
	EXPECT_EQ(counts[OPTION_BOOL], 66);
	EXPECT_EQ(counts[OPTION_INT], 42);
	EXPECT_EQ(counts[OPTION_STRING], 2);
	EXPECT_EQ(counts[OPTION_KEY], 74);
	EXPECT_EQ(def("battleRangeAccuracy").getDescriptionKey(), "STR_BATTLERANGEACCURACY");
	EXPECT_EQ(def("keyOk").getCategoryKey(), "STR_GENERAL");
}

TEST_F(OptionsFile, ChangedValuesSurviveSaveAndLoad)
{
	Options::displayWidth = 1024;
	Options::fullscreen = true;
	Options::keyOk = SDLK_SPACE;
	// A colon, quotes, a line break and a letter outside ASCII would break or change an unquoted
	// YAML value, so this checks that the text is escaped on writing.
	Options::language = "de: \"x\"\nä";
	// The default is not empty, so this shows that an empty text is stored and read as such and
	// not replaced by the default.
	Options::useOpenGLShader = "";
	// Unquoted, "- dashed" could be taken for a nested list and the "null" below for a missing
	// value. Both have to come back as plain text.
	Options::rulesets = {"Keru1Ruleset", "my mod", "- dashed"};
	Options::purchaseExclusions = {"STR_PISTOL", "null"};
	Options::save("options");
	const std::string saved = file();

	// Without the reset the checks would pass on the values still in memory, even if load read
	// nothing.
	Options::resetDefault();
	Options::load("options");
	EXPECT_EQ(Options::displayWidth, 1024);
	EXPECT_TRUE(Options::fullscreen);
	EXPECT_EQ(Options::keyOk, SDLK_SPACE);
	EXPECT_EQ(Options::language, "de: \"x\"\nä");
	EXPECT_EQ(Options::useOpenGLShader, "");
	EXPECT_EQ(Options::rulesets, (std::vector<std::string>{"Keru1Ruleset", "my mod", "- dashed"}));
	EXPECT_EQ(Options::purchaseExclusions, (std::vector<std::string>{"STR_PISTOL", "null"}));
	// Saving what was just loaded must give the same text, so repeated starts do not alter the
	// file.
	Options::save("options");
	EXPECT_EQ(file(), saved);
}

TEST_F(OptionsFile, ValuesThatDoNotConvertTakeTheDefault)
{
	// Changed first, so that a value kept from before would show.
	Options::displayWidth = 1000;
	Options::displayHeight = 1000;
	Options::fullscreen = true;
	Options::asyncBlit = false;
	Options::language = "en-US";
	Options::keyCancel = SDLK_a;
	Options::keyOk = SDLK_a;
	Options::soundVolume = 5;
	// Covers wrong text, a number for a boolean, a list for a single value, an empty value and
	// numbers at the limits. 2147483647 is the largest int and still reads, while 99999999999 does
	// not fit and gives the default 128. displayHeight is left out on purpose, to test a missing
	// key.
	writeFile("options:\n"
		"  displayWidth: wide\n"
		"  fullscreen: 1\n"
		"  asyncBlit: [true]\n"
		"  language:\n"
		"  keyCancel: 100000\n"
		"  keyOk: -3\n"
		"  musicVolume: -7\n"
		"  uiVolume: 2147483647\n"
		"  soundVolume: 99999999999\n");
	Options::load("options");
	EXPECT_EQ(Options::displayWidth, 640);
	EXPECT_EQ(Options::displayHeight, 400) << "a missing key gives the default";
	EXPECT_FALSE(Options::fullscreen) << "1 is no YAML boolean";
	EXPECT_TRUE(Options::asyncBlit);
	EXPECT_EQ(Options::language, "");
	EXPECT_EQ(Options::keyCancel, SDLK_ESCAPE) << "no SDL key";
	EXPECT_EQ(Options::keyOk, SDLK_RETURN);
	// No range checks elsewhere.
	EXPECT_EQ(Options::musicVolume, -7);
	EXPECT_EQ(Options::uiVolume, 2147483647);
	EXPECT_EQ(Options::soundVolume, 128) << "beyond int";
	// Each one that did not convert says so; an empty value is none.
	const std::string text = log();
	for (const char *line : {"Option displayWidth: wide is not a whole number; its default 640 is taken",
			 "Option fullscreen: 1 is not true or false; its default false is taken",
			 "Option asyncBlit: a list is not true or false; its default true is taken",
			 "Option keyCancel: 100000 is no key; its default 27 is taken",
			 "Option keyOk: -3 is no key; its default 13 is taken",
			 "Option soundVolume: 99999999999 is not a whole number; its default 128 is taken"})
		EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
	// The empty language and the negative music volume were both accepted, so neither may be
	// reported as a failed conversion.
	EXPECT_EQ(text.find("Option language"), std::string::npos);
	EXPECT_EQ(text.find("Option musicVolume"), std::string::npos);
}

TEST_F(OptionsFile, TableIndexOptionsAreClamped)
{
	// Out of range values go to the nearest limit, not to the default: 9 for pauseMode gives 3
	// although its default is 0. The second file tries the other ends, where 8 for preferredMusic
	// gives 7 and 40 for autosaveFrequency is kept.
	writeFile("options:\n  pauseMode: 9\n  preferredMusic: -2\n  autosaveFrequency: 0\n");
	Options::load("options");
	EXPECT_EQ(Options::pauseMode, 3);
	EXPECT_EQ(Options::preferredMusic, 0);
	EXPECT_EQ(Options::autosaveFrequency, 1);
	writeFile("options:\n  pauseMode: -1\n  preferredMusic: 8\n  autosaveFrequency: 40\n");
	Options::load("options");
	EXPECT_EQ(Options::pauseMode, 0);
	EXPECT_EQ(Options::preferredMusic, 7);
	EXPECT_EQ(Options::autosaveFrequency, 40);
}

TEST_F(OptionsFile, RulesetsAndExclusionsLists)
{
	struct Case
	{
		const char *text;
		std::vector<std::string> rulesets;
	};
	// A missing key, a single text and an empty value leave the default list in place. An empty
	// list is a real choice and clears it, and the order of the names in the file is kept.
	const Case cases[] = {
		{"options: {}\n", {"Keru1Ruleset"}},
		{"rulesets: []\n", {}},
		{"rulesets: Other\n", {"Keru1Ruleset"}},
		{"rulesets:\n", {"Keru1Ruleset"}},
		{"rulesets: [B, A]\n", {"B", "A"}},
	};
	for (const Case &c : cases)
	{
		// Values that are no list leave the current one untouched, so without this reset the empty
		// list of the second case would still be there in the third.
		Options::resetDefault();
		writeFile(c.text);
		Options::load("options");
		EXPECT_EQ(Options::rulesets, c.rulesets) << c.text;
	}
	// A value that differs from the default shows that a text in place of a list keeps the current
	// entries. The list loaded afterwards replaces them and is not appended.
	Options::purchaseExclusions = {"KEEP"};
	writeFile("purchaseexclusions: STR_X\n");
	Options::load("options");
	EXPECT_EQ(Options::purchaseExclusions, std::vector<std::string>{"KEEP"});
	writeFile("purchaseexclusions: [STR_X]\n");
	Options::load("options");
	EXPECT_EQ(Options::purchaseExclusions, std::vector<std::string>{"STR_X"});
}

TEST_F(OptionsFile, UnknownKeysAreDroppedAtTheNextSave)
{
	// One stray key stands inside the options map and one at the top level. Neither stops the
	// load, and both are gone after the save, which writes known options only.
	writeFile("options:\n  displayWidth: 800\n  noSuchOption: 3\nextra: [1, 2]\n");
	Options::load("options");
	EXPECT_EQ(Options::displayWidth, 800);
	Options::save("options");
	const std::string saved = file();
	EXPECT_EQ(saved.find("noSuchOption"), std::string::npos);
	EXPECT_EQ(saved.find("extra"), std::string::npos);
	EXPECT_NE(saved.find("  displayWidth: 800\n"), std::string::npos);
}

TEST_F(OptionsFile, QuickBattleFileIsIgnored)
{
	Options::displayWidth = 1000;
	const std::string text = "options:\n  NewBattleMission: STR_UFO_CRASH_RECOVERY\n  displayWidth: 800\nrulesets: []\n";
	writeFile(text);
	Options::load("options");
	// Neither the file's 800 nor the default 640: the NewBattleMission key makes load skip the
	// whole file, including its empty ruleset list, without a log line.
	EXPECT_EQ(Options::displayWidth, 1000);
	EXPECT_EQ(Options::rulesets, std::vector<std::string>{"Keru1Ruleset"});
	EXPECT_EQ(file(), text);
	EXPECT_EQ(log(), "");
}

TEST_F(OptionsFile, MalformedFileIsReportedAndKeptAside)
{
	// The list opened on the third line is not closed, which the parser notices on the fourth; the
	// logged line number counts from one.
	const std::string text = "options:\n  displayWidth: 800\n  displayHeight: [1, 2\nrulesets: [Mine]\n";
	writeFile(text);
	Options::load("options");
	// Although displayWidth stands before the error, its 800 is not taken, because the text must
	// parse as a whole before values are assigned.
	EXPECT_EQ(Options::displayWidth, 640);
	EXPECT_EQ(Options::rulesets, std::vector<std::string>{"Keru1Ruleset"});
	const std::string logged = log();
	EXPECT_NE(logged.find("[WARN]"), std::string::npos);
	EXPECT_NE(logged.find(Options::configFolder + "options.cfg"), std::string::npos);
	EXPECT_NE(logged.find("line 4, column"), std::string::npos) << logged;
	// The copy keeps the user's text, since the next save overwrites options.cfg with the values
	// in memory.
	EXPECT_EQ(dir.read("cfg/options.cfg.bad"), text);
	EXPECT_EQ(file(), text) << "rewritten only by the next save";
}

TEST_F(OptionsFile, StructuralErrorsKeepWhatWasRead)
{
	// A scalar where the options map should be, and a list element that is no text.
	writeFile("options: 5\n");
	Options::load("options");
	EXPECT_EQ(Options::displayWidth, 640);
	// This text is valid YAML, so reading starts and fails midway at the nested list. The
	// exclusions stay empty, and the rulesets, which are read after them, keep their default.
	writeFile("options:\n  displayWidth: 800\npurchaseexclusions: [[a]]\nrulesets: [Mine]\n");
	Options::load("options");
	EXPECT_EQ(Options::displayWidth, 800) << "assigned before the error";
	EXPECT_TRUE(Options::purchaseExclusions.empty());
	EXPECT_EQ(Options::rulesets, std::vector<std::string>{"Keru1Ruleset"});
	EXPECT_NE(log().find("[WARN]"), std::string::npos);
}

TEST_F(OptionsFile, FailedSaveKeepsTheOldFile)
{
	const std::string old = "options:\n  displayWidth: 800\n";
	writeFile(old);
	Options::displayWidth = 1024;
	{
		// Room for the log's lines, not for the options.
		FileSizeLimit full(1024);
		Options::save("options");
	}
	// The old content is intact, so a failed write must not have touched the real file.
	EXPECT_EQ(file(), old);
	EXPECT_NE(log().find("Failed to save options.cfg"), std::string::npos);

	Options::configFolder = dir.path() + "missing/";
	// The folder does not exist. The save must neither throw nor leave a file behind.
	Options::save("options");
	EXPECT_FALSE(PlatformFiles::fileExists(Options::configFolder + "options.cfg"));
}

TEST_F(OptionsFile, LoadOrCreateMakesTheConfigFolder)
{
	// Not created by the test, unlike the fixture's folder, so loadOrCreate has to make it before
	// it can write the defaults.
	Options::configFolder = dir.path() + "new/";
	Options::loadOrCreate();
	EXPECT_EQ(dir.read("new/options.cfg"), DEFAULT_FILE);
}

TEST_F(OptionsFile, AccessorsRefuseOtherKinds)
{
	struct Case
	{
		const char *key;
		// The accessor to try, which is deliberately not the option's own type.
		int kind;
		const char *message;
	};
	const Case cases[] = {
		{"keyOk", OPTION_INT, "keyOk is not an integer!"},
		{"displayWidth", OPTION_BOOL, "displayWidth is not a boolean!"},
		{"fullscreen", OPTION_KEY, "fullscreen is not a key!"},
		{"language", OPTION_INT, "language is not an integer!"},
	};
	for (const Case &c : cases)
	{
		const OptionDef &d = def(c.key);
		try
		{
			if (c.kind == OPTION_INT)
				d.asInt();
			else if (c.kind == OPTION_BOOL)
				d.asBool();
			else
				d.asKey();
			// Reached when the accessor did not throw. It records the failure without leaving the
			// test, so the remaining cases still run.
			ADD_FAILURE() << c.key;
		}
		catch (const Exception &e)
		{
			EXPECT_STREQ(e.what(), c.message);
		}
	}
	// The accessors return references to the option variables, so assigning through the table
	// changes the static itself.
	def("displayWidth").asInt() = 800;
	EXPECT_EQ(Options::displayWidth, 800);
	def("keyOk").asKey() = SDLK_F1;
	EXPECT_EQ(Options::keyOk, SDLK_F1);
}

TEST_F(OptionsFile, SwitchDisplayExchangesPendingCopies)
{
	// After a reset the pending copies equal the current values, so a switch with nothing changed
	// has no effect.
	EXPECT_EQ(Options::pendingUseOpenGLShader, Options::useOpenGLShader);
	EXPECT_EQ(Options::pendingDisplayWidth, 640);
	// The values set here differ from the defaults, so a pair left out of the exchange would show
	// up below.
	Options::pendingDisplayWidth = 1280;
	Options::pendingDisplayHeight = 800;
	Options::pendingUseOpenGL = true;
	Options::pendingUseScaleFilter = true;
	Options::pendingUseHQXFilter = true;
	Options::pendingUseOpenGLShader = "Shaders/Other.shader";
	Options::pendingGeoscapeScale = 4;
	Options::pendingBattlescapeScale = 5;
	Options::switchDisplay();
	EXPECT_EQ(Options::displayWidth, 1280);
	EXPECT_EQ(Options::displayHeight, 800);
	EXPECT_TRUE(Options::useOpenGL);
	EXPECT_TRUE(Options::useScaleFilter);
	EXPECT_TRUE(Options::useHQXFilter);
	EXPECT_EQ(Options::useOpenGLShader, "Shaders/Other.shader");
	EXPECT_EQ(Options::geoscapeScale, 4);
	EXPECT_EQ(Options::battlescapeScale, 5);
	// The old values are now the pending ones, which is what makes it possible to go back.
	EXPECT_EQ(Options::pendingDisplayWidth, 640);
	EXPECT_EQ(Options::pendingUseOpenGLShader, "Shaders/Orvane.OpenGL.shader");
	// A second switch undoes the first: 640 is current again and 1280 is pending.
	Options::switchDisplay();
	EXPECT_EQ(Options::displayWidth, 640);
	EXPECT_EQ(Options::pendingDisplayWidth, 1280);
	EXPECT_EQ(Options::pendingBattlescapeScale, 5);
	EXPECT_FALSE(Options::useOpenGL);
}
