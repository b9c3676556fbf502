/*
 * Checks how extra sprites, sounds and strings from mods are merged into a resource pack. Pictures
 * and sounds are written into a copy of the sample data, described by short YAML entries and
 * handed to the pack, whose frames, sounds and log text are then examined. Much of it concerns
 * numbering: an index already in use is replaced in place, while a new one usually moves up by the
 * mod's offset. The remaining tests cover unusable files, a muted game and paths that leave the
 * data folder.
 */
#include "ResourcePackFixture.h"
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/Audio/Sound.h"
#include "Resources/Audio/SoundBank.h"
#include "Resources/ExtraSounds.h"
#include "Resources/ExtraSprites.h"
#include "Resources/ExtraStrings.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"
#include "fixtures/SoundWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

Canvas filled(int w, int h, uint8_t color)
{
	Canvas c(w, h, color);
	return c;
}

struct ExtrasTest : DataFolderTest
{
	TempDir data;
	int oldThreshold = LOG_DEBUG;
	// These vectors own the entries, while the lists below hold plain pointers to them. The
	// entries must outlive the pack's construction, and both must be cleared together. Each entry
	// is allocated separately, so a growing vector does not move it.
	std::vector<std::unique_ptr<ExtraSprites>> sprites;
	std::vector<std::unique_ptr<ExtraSounds>> sounds;
	KeruResourcePack::ExtraSpritesList spriteList;
	KeruResourcePack::ExtraSoundsList soundList;

	void SetUp() override
	{
		DataFolderTest::SetUp();
		copySample(data);
		useFolder(data.path());
		oldThreshold = Logger::logThreshold;
		// The tests look for messages in the log, some of which may be below the normal threshold.
		Logger::logThreshold = LOG_DEBUG;
	}
	void TearDown() override
	{
		Logger::logThreshold = oldThreshold;
		DataFolderTest::TearDown();
	}
	// Adds one entry as a rule file would describe it. The offset is what new indices of this mod
	// are moved up by, and calls with the same type add further entries for the same set.
	void sprite(const std::string &type, const std::string &yaml, int offset)
	{
		sprites.push_back(std::make_unique<ExtraSprites>());
		sprites.back()->load(YAML::Load(yaml), offset);
		spriteList.emplace_back(type, sprites.back().get());
	}
	void sound(const std::string &type, const std::string &yaml, int offset)
	{
		sounds.push_back(std::make_unique<ExtraSounds>());
		sounds.back()->load(YAML::Load(yaml), offset);
		soundList.emplace_back(type, sounds.back().get());
	}
	std::string image(const std::string &relative, int w, int h, uint8_t color)
	{
		return writeBmp(data.path() + relative, filled(w, h, color));
	}
};

TEST_F(ExtrasTest, ModInATestFolderAddsSpritesSoundsAndStrings)
{
	image("mod/hand.bmp", 32, 48, 77);
	image("mod/frames/a.bmp", 32, 48, 81);
	image("mod/frames/b.bmp", 32, 48, 82);
	image("mod/frames/c.bmp", 32, 48, 83);
	// A file that is no picture must take no frame number and cause no warning.
	data.write("mod/frames/readme.txt", "not a picture");
	data.write("mod/boom.wav", writeWav(11025, std::vector<uint8_t>(300, 150)));
	data.write("SoldierName/none.txt", "");
	data.write("Ruleset/base.rul", "extraSounds:\n  - type: BATTLE.CAT\n    files:\n      60: mod/boom.wav\n");
	data.write("Ruleset/mod.rul",
			   "extraSprites:\n"
			   "  - type: BIGOBS.PCK\n    width: 32\n    height: 48\n    files:\n"
			   "      85: mod/hand.bmp\n      5: mod/hand.bmp\n      90: mod/frames/\n"
			   "extraStrings:\n  - type: en-US\n    strings:\n      STR_MOD_GREETING: Hello from the mod\n");
	openAudio();
	Ruleset rules;
	// The order matters for the numbers: base comes first and keeps its own, so its sound stays at
	// 60, while new frames of mod move up by 1000.
	const auto failed = rules.loadRulesets({"base", "mod"});
	ASSERT_TRUE(failed.empty()) << failed.front().second;
	KeruResourcePack pack(rules.getExtraSprites(), rules.getExtraSounds());

	SpriteSet *bigobs = pack.getSpriteSet("BIGOBS.PCK");
	// Frame 85 is not in the original set, so it is added as 85 + 1000 = 1085. Frame 5 exists and
	// is replaced where it stands.
	EXPECT_EQ(bigobs->getFrame(85), nullptr);
	ASSERT_NE(bigobs->getFrame(1085), nullptr);
	EXPECT_EQ(bigobs->getFrame(1085)->getPixel(3, 3), 77);
	EXPECT_EQ(bigobs->getFrame(5)->getPixel(3, 3), 77);
	// The folder's pictures are numbered in the order a, b, c from 90 + 1000; the text file leaves
	// no gap and adds no frame 1093.
	EXPECT_EQ(bigobs->getFrame(1090)->getPixel(1, 1), 81);
	EXPECT_EQ(bigobs->getFrame(1091)->getPixel(1, 1), 82);
	EXPECT_EQ(bigobs->getFrame(1092)->getPixel(1, 1), 83);
	EXPECT_EQ(bigobs->getFrame(1093), nullptr);
	ASSERT_NE(pack.getSound("BATTLE.CAT", 60), nullptr);
	EXPECT_FALSE(pack.getSound("BATTLE.CAT", 60)->empty());

	const std::string text = log();
	for (const char *line : {"Adding/Replacing items in surface set: BIGOBS.PCK", "Replacing frame: 5",
							 "Adding frame: 85, using index: 1085",
							 "Loading surface set from folder: mod/frames/ starting at frame: 90", "Adding frame: 1090",
							 "Adding frame: 1092", "Adding/Replacing items in sound set: BATTLE.CAT", "Adding index: 60"})
		EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
	EXPECT_EQ(text.find("[WARN]"), std::string::npos) << text;

	Language language;
	language.loadFile(data.path() + "Language/en-US.yml", rules.getExtraStrings().at("en-US"));
	EXPECT_EQ(language.lookup("STR_MOD_GREETING").text(), L"Hello from the mod");
}

TEST_F(ExtrasTest, NewSetsKeepTheirOwnNumbersFromFolders)
{
	image("my/one/a.bmp", 320, 200, 11);
	image("my/one/b.bmp", 320, 200, 12);
	image("my/single.bmp", 320, 200, 13);
	// Without a width and height the entry uses 320x200, the size of these pictures.
	sprite("MYSPRITES.PCK", "{files: {0: my/one/}}", 2000);
	sprite("MYSPRITES.PCK", "{files: {0: my/single.bmp}}", 2000);
	KeruResourcePack pack(spriteList, soundList);
	SpriteSet *mine = pack.getSpriteSet("MYSPRITES.PCK");
	ASSERT_NE(mine, nullptr);
	EXPECT_EQ(mine->getWidth(), 320);
	// The first entry made the set: its frames keep their numbers. The second finds frame 0
	// taken and replaces it.
	EXPECT_EQ(mine->getFrame(0)->getPixel(0, 0), 13);
	// The single file replaced frame 0 alone; frame 1 is still the folder's second picture.
	EXPECT_EQ(mine->getFrame(1)->getPixel(0, 0), 12);
	EXPECT_NE(log().find("Creating new surface set: MYSPRITES.PCK"), std::string::npos);
}

TEST_F(ExtrasTest, ASingleFileInANewSetTakesTheOffset)
{
	image("my/single.bmp", 32, 40, 13);
	sprite("MYSPRITES.PCK", "{width: 32, height: 40, files: {0: my/single.bmp}}", 2000);
	KeruResourcePack pack(spriteList, soundList);
	SpriteSet *mine = pack.getSpriteSet("MYSPRITES.PCK");
	// Unlike a folder that starts a new set, a single file is moved by the offset even when the
	// set is empty: 0 + 2000 = 2000.
	EXPECT_EQ(mine->getFrame(0), nullptr);
	ASSERT_NE(mine->getFrame(2000), nullptr);
	EXPECT_NE(log().find("Adding frame: 0, using index: 2000"), std::string::npos);
}

TEST_F(ExtrasTest, SheetsAreCutLeftToRightThenDown)
{
	Canvas sheet(64, 48);
	// The quarters are coloured 1 to 4 in reading order, so frame 10 + i must hold colour i + 1.
	sheet.fill(0, 0, 32, 24, 1);
	sheet.fill(32, 0, 32, 24, 2);
	sheet.fill(0, 24, 32, 24, 3);
	sheet.fill(32, 24, 32, 24, 4);
	writeBmp(data.path() + "sheet.bmp", sheet);
	sprite("SHEET.PCK", "{width: 64, height: 48, subX: 32, subY: 24, files: {10: sheet.bmp}}", 0);
	// With subY 0 the sheet is not cut, and frame 0 is the whole 64x48 picture.
	sprite("FLAT.PCK", "{width: 64, height: 48, subX: 32, subY: 0, files: {0: sheet.bmp}}", 0);
	KeruResourcePack pack(spriteList, soundList);
	SpriteSet *set = pack.getSpriteSet("SHEET.PCK");
	EXPECT_EQ(set->getWidth(), 32);
	EXPECT_EQ(set->getHeight(), 24);
	for (int i = 0; i < 4; ++i)
	{
		ASSERT_NE(set->getFrame(10 + i), nullptr);
		EXPECT_EQ(set->getFrame(10 + i)->getPixel(5, 5), i + 1) << i;
		// The last pixel of a 32x24 piece; a cut that is off by one would show the neighbour's
		// colour or miss the piece.
		EXPECT_EQ(set->getFrame(10 + i)->getPixel(31, 23), i + 1) << i;
	}
	EXPECT_NE(log().find("Subdividing into 4 frames."), std::string::npos);
	SpriteSet *flat = pack.getSpriteSet("FLAT.PCK");
	EXPECT_EQ(flat->getWidth(), 64);
	// (40, 30) lies in the lower right quarter, beyond the size of a cut piece.
	EXPECT_EQ(flat->getFrame(0)->getPixel(40, 30), 4);
}

TEST_F(ExtrasTest, SingleImageReplacesThePicture)
{
	image("back.bmp", 320, 200, 99);
	// A single image is stored by name, so neither the file number 0 nor the offset 1000 matters
	// here.
	sprite("BACK01.SCR", "{singleImage: true, files: {0: back.bmp}}", 1000);
	sprite("NEWPIC.SCR", "{singleImage: true, files: {0: back.bmp}}", 1000);
	KeruResourcePack pack(spriteList, soundList);
	EXPECT_EQ(pack.getSurface("BACK01.SCR")->getPixel(100, 100), 99);
	EXPECT_EQ(pack.getSurface("NEWPIC.SCR")->getPixel(0, 0), 99);
	const std::string text = log();
	EXPECT_NE(text.find("Adding/Replacing single image: BACK01.SCR"), std::string::npos);
	EXPECT_NE(text.find("Creating new single image: NEWPIC.SCR"), std::string::npos);
}

TEST_F(ExtrasTest, HandObjectCopyHoldsTheModsFrames)
{
	image("hand.bmp", 32, 40, 66);
	sprite("HANDOB.PCK", "{width: 32, height: 40, files: {3: hand.bmp}}", 0);
	KeruResourcePack pack(spriteList, soundList);
	// The mod names just HANDOB.PCK; its frame shows up in HANDOB2.PCK because that copy is made
	// after the extras are applied.
	EXPECT_EQ(pack.getSpriteSet("HANDOB2.PCK")->getFrame(3)->getPixel(2, 2), 66);
}

TEST_F(ExtrasTest, BadFilesInFoldersAreSkippedButASingleBadFileFails)
{
	image("frames/a.bmp", 32, 40, 21);
	// The name passes as a picture, so the failure comes when the contents are read.
	data.write("frames/b.png", "not really a picture");
	image("frames/c.bmp", 32, 40, 23);
	// Frames past the sample's hand frames, so that they are added under the offset.
	sprite("HANDOB.PCK", "{width: 32, height: 40, files: {300: frames/}}", 1000);
	{
		KeruResourcePack pack(spriteList, soundList);
		SpriteSet *hands = pack.getSpriteSet("HANDOB.PCK");
		// The first file of the folder goes to 300 + 1000 = 1300.
		ASSERT_NE(hands->getFrame(1300), nullptr);
		EXPECT_EQ(hands->getFrame(1300)->getPixel(0, 0), 21);
		// The broken file took no number; its frame stays, empty, for the next file.
		ASSERT_NE(hands->getFrame(1301), nullptr);
		EXPECT_EQ(hands->getFrame(1301)->getPixel(0, 0), 23);
		EXPECT_NE(log().find("[WARN]"), std::string::npos);
	}
	// The same broken file is now named directly. Here skipping would leave a frame the mod asked
	// for missing, so loading throws.
	sprite("HANDOB.PCK", "{width: 32, height: 40, files: {200: frames/b.png}}", 1000);
	EXPECT_THROW(KeruResourcePack(spriteList, soundList), Exception);
}

TEST_F(ExtrasTest, SoundsGoToNewAndExistingBanks)
{
	data.write("snd/one.wav", writeWav(11025, std::vector<uint8_t>(300, 140)));
	data.write("snd/two.wav", writeWav(11025, std::vector<uint8_t>(300, 160)));
	// Sounds from a folder take the offset even in a new bank, unlike sprites: the two files
	// become 1000 and 1001.
	sound("MYSOUNDS.CAT", "{files: {0: snd/}}", 1000);
	// Index 2 is in the bank already and is replaced there; 19 is new and becomes 1019.
	sound("GEO.CAT", "{files: {2: snd/one.wav, 19: snd/two.wav}}", 1000);
	// Audio must be open before the pack is built, since a muted game loads no sound sets.
	openAudio();
	KeruResourcePack pack(spriteList, soundList);
	EXPECT_NE(pack.getSound("MYSOUNDS.CAT", 1000), nullptr);
	EXPECT_NE(pack.getSound("MYSOUNDS.CAT", 1001), nullptr);
	EXPECT_NE(pack.getSound("GEO.CAT", 1019), nullptr);
	const std::string text = log();
	EXPECT_NE(text.find("Creating new sound set: MYSOUNDS.CAT, this will likely have no in-game use."), std::string::npos);
	EXPECT_NE(text.find("Loading sound set from folder: snd/ starting at index: 0"), std::string::npos);
	EXPECT_NE(text.find("Replacing index: 2"), std::string::npos);
	EXPECT_NE(text.find("Adding index: 19"), std::string::npos);
}

TEST_F(ExtrasTest, MutedGameSkipsTheModsSounds)
{
	// The file does not exist, so a pack that builds without an exception shows that the entry was
	// not read.
	sound("GEO.CAT", "{files: {9: snd/missing.wav}}", 0);
	KeruResourcePack pack(spriteList, soundList);
	EXPECT_EQ(pack.getSoundSet("GEO.CAT"), nullptr);
}

TEST_F(ExtrasTest, ModPathsMustStayInsideTheDataFolder)
{
	// The refused forms are steps up to a parent folder, also in the middle of a path, absolute
	// paths, drive letters, and backslashes used as separators.
	for (const std::string path : {"../outside.png", "/etc/passwd", "mod/../../up/", "C:/x.png", "a\\..\\b.png"})
	{
		EXPECT_THROW(KeruResourcePack::checkModPath(path, "extraSprites X"), Exception) << path;
		// Both go together, because the list still points at the entries just destroyed; the next
		// pack then sees the new path alone.
		sprites.clear();
		spriteList.clear();
		// YAML takes backslashes literally between single quotes, so the path arrives unchanged.
		sprite("HANDOB.PCK", "{files: {3: '" + path + "'}}", 0);
		try
		{
			KeruResourcePack pack(spriteList, soundList);
			// Reached when the pack accepts the path; the failure is recorded and the loop goes on
			// to the next path.
			ADD_FAILURE() << path;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("extraSprites HANDOB.PCK"), std::string::npos) << e.what();
		}
	}
	// Two dots count as a step up only when they are a whole path part; inside a name, as in
	// a..b.png, they are ordinary characters.
	for (const std::string path : {"mod/a..b.png", "..hidden/x.png", "mod/./x.png"})
		EXPECT_NO_THROW(KeruResourcePack::checkModPath(path, "extraSprites X")) << path;
	sound("GEO.CAT", "{files: {1: ../x.wav}}", 0);
	// The last refused sprite would throw by itself, so it is removed to leave the sound's path as
	// the sole cause.
	sprites.clear();
	spriteList.clear();
	EXPECT_THROW(KeruResourcePack(spriteList, soundList), Exception);
}

TEST(ExtrasImageTest, ImageFilesAreKnownByTheirLastFourCharacters)
{
	// Case does not matter, and the four characters need not start with a dot: scan.tiff is known
	// by "tiff".
	for (const char *name : {"a.bmp", "B.PNG", "c.Tga", "scan.tiff", "x.gif", "y.pcx", "z.lbm", "w.iff", "v.tif"})
		EXPECT_TRUE(KeruResourcePack::isImageFile(name)) << name;
	// A bare "png" is too short to match, and image.png.bak is judged by its ending, ".bak".
	for (const char *name : {"a.txt", "png", "bmp", "x.jpg", ".pn", "image.png.bak"})
		EXPECT_FALSE(KeruResourcePack::isImageFile(name)) << name;
}

}
