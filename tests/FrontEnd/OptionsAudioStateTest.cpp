/*
 * Covers the audio options: a volume change takes effect at once, while a music format change asks
 * for the game data to be loaded again. The origin decides whether the format boxes are shown, and
 * Cancel puts back what SetUp saved.
 */
#include <gtest/gtest.h>
#include "FrontEnd/OptionsAudioState.h"
#include "OptionsFixture.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

TEST_F(OptionsScreens, AudioVolumeActsAtOnceAndCancelPutsItBack)
{
	OptionsAudioState *screen = open(new OptionsAudioState(ScreenOrigin::WorldMap));
	const int volume = Options::musicVolume;
	// Halved rather than set to a fixed number, so that it differs from the default whatever that
	// is.
	screen->getMusicVolume()->setValue(volume / 2);
	screen->onMusicVolumeChange(nullptr);
	EXPECT_EQ(Options::musicVolume, volume / 2);
	EXPECT_FALSE(screen->getSampleRate()->getVisible());
	EXPECT_FALSE(screen->getMusicFormat()->getVisible());
	screen->onCancel(nullptr);
	EXPECT_EQ(Options::musicVolume, volume);
}

TEST_F(OptionsScreens, AudioFormatsFromTheMenuAskForAReload)
{
	// These values are set before the screen is built, because it picks its rows while being
	// constructed. Both boxes are expected to start on row 0.
	Options::audioSampleRate = 96000;
	Options::preferredMusic = 99;
	OptionsAudioState *screen = open(new OptionsAudioState(ScreenOrigin::MainMenu));
	EXPECT_EQ(screen->getSampleRate()->getSelected(), 0u);
	EXPECT_EQ(screen->getMusicFormat()->getSelected(), 0u);
	EXPECT_TRUE(screen->getMusicFormat()->getVisible());
	screen->getMusicFormat()->setSelected(2);
	screen->onMusicFormatChange(nullptr);
	EXPECT_EQ(Options::preferredMusic, 2);
	EXPECT_TRUE(Options::reloadRequested);
	screen->getSampleRate()->setSelected(5);
	screen->onSampleRateChange(nullptr);
	EXPECT_EQ(Options::audioSampleRate, 44100);
	// The pending reload makes OK open the start-up screen instead of the main menu.
	screen->onOk(nullptr);
	EXPECT_EQ(opened, std::vector<std::string>{"start"});
}

TEST(OptionsAudioLabels, AKindOutsideTheTablesShowsAQuestionMark)
{
	EXPECT_EQ(OptionsAudioState::formatLabel(OptionsAudioState::musicFormatLabels, 0), L"Adlib");
	// An index past the end, like the negative one below, must be caught before the table is read.
	EXPECT_EQ(OptionsAudioState::formatLabel(OptionsAudioState::musicFormatLabels, 10), L"?");
	EXPECT_EQ(OptionsAudioState::formatLabel(OptionsAudioState::soundFormatLabels, -1), L"?");
	EXPECT_EQ(OptionsAudioState::formatLabel(OptionsAudioState::soundFormatLabels, 2), L"1.0");
}
