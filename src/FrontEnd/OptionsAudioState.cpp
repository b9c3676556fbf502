/*
 * Builds the audio tab of the options and writes its choices to Options as soon as a control
 * changes. The three volume handlers store their slider's value first and then share one method
 * that passes the volumes on from Options. The sample rate and format handlers also raise the
 * reload request, which the base class acts on when OK is pressed and drops on Cancel. A second,
 * plain screen shows a message in place of these controls.
 */
#include "OptionsAudioState.h"
#include <SDL_mixer.h>
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/Audio/AdlibPlayer.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

// Indexed by the mixer's Mix_MusicType, so the order is fixed. Type 0 means that the mixer has no
// music, which is shown as Adlib; MP3 and MOD appear twice because the mixer has two types for
// each.
const std::vector<std::wstring> OptionsAudioState::musicFormatLabels = {
	L"Adlib", L"?", L"WAV", L"MOD", L"MIDI", L"OGG", L"MP3", L"MP3", L"FLAC", L"MOD"};
// Indexed by loadedSoundFormat; 0 is shown as unknown.
const std::vector<std::wstring> OptionsAudioState::soundFormatLabels = {L"?", L"1.4", L"1.0"};

std::wstring OptionsAudioState::formatLabel(const std::vector<std::wstring> &labels, int index)
{
	// The mixer or a loader may report a kind this table does not know.
	return index >= 0 && static_cast<size_t>(index) < labels.size() ? labels[index] : L"?";
}

namespace
{

/// The row of a value that indexes a box; a value the rows do not hold shows the first.
unsigned boxRow(int value, size_t rows)
{
	// With the eight music rows, a stored 9 or -1 selects row 0, the automatic choice; the option
	// itself is not corrected here.
	return value >= 0 && static_cast<size_t>(value) < rows ? static_cast<unsigned>(value) : 0;
}

}

OptionsAudioState::OptionsAudioState(ScreenOrigin origin)
	: OptionsBaseState(origin), _sampleRates{8000, 11025, 16000, 22050, 32000, 44100, 48000}
{
	markActiveTab(_tabs[TAB_AUDIO]);
	Language *lang = game->getLanguage();
	auto label = [&](const char *key, int x, int y) { return addLabel(key, x, y); };
	// The three volume sliders share the mixer's own range, 0 to 128.
	auto slider = [&](int x, int y, int value, InputHandler handler, const char *tooltip)
	{
		return addSlider(x, y, 0, 128, value, handler, tooltip);
	};

	label("STR_MUSIC_VOLUME", 94, 8);
	_sldMusic = slider(94, 18, Options::musicVolume, &OptionsAudioState::onMusicVolumeChange, "STR_MUSIC_VOLUME_DESC");
	label("STR_SFX_VOLUME", 206, 8);
	_sldSound = slider(206, 18, Options::soundVolume, &OptionsAudioState::onSoundVolumeChange, "STR_SFX_VOLUME_DESC");
	// The sample sound is tied to letting go of the slider, while the volume itself follows each
	// change.
	_sldSound->setReleaseHandler(&OptionsAudioState::onSoundSliderRelease, 0);
	label("STR_UI_VOLUME", 94, 40);
	_sldUi = slider(94, 50, Options::uiVolume, &OptionsAudioState::onUiVolumeChange, "STR_UI_VOLUME_DESC");
	_sldUi->setReleaseHandler(&OptionsAudioState::onUiSliderRelease, 0);
	Text *rateLabel = label("STR_AUDIO_SAMPLE_RATE", 206, 40);
	Text *musicLabel = label("STR_PREFERRED_MUSIC_FORMAT", 94, 72);
	_txtCurrentMusic = new Text(114, 9, 94, 100);
	add(_txtCurrentMusic);
	Text *soundLabel = label("STR_PREFERRED_SFX_FORMAT", 206, 72);
	_txtCurrentSound = new Text(114, 9, 206, 100);
	add(_txtCurrentSound);
	for (Text *text : {_txtCurrentMusic, _txtCurrentSound})
		text->setColor(138);
	// A null argument asks the mixer for the type of the music playing now, which may differ from
	// the preferred format.
	_txtCurrentMusic->setText(lang->lookup("STR_CURRENT_FORMAT").withArg(formatLabel(musicFormatLabels, Mix_GetMusicType(nullptr))));
	_txtCurrentSound->setText(lang->lookup("STR_CURRENT_FORMAT").withArg(formatLabel(soundFormatLabels, loadedSoundFormat)));

	_cbxMusicFormat = new ComboBox(this, 104, 94, 82);
	add(_cbxMusicFormat);
	// The row number is what Options::preferredMusic stores, so these rows must keep their order.
	// It is not the order of musicFormatLabels: 2 is OGG here but WAV there.
	const std::vector<std::wstring> musicRows = {lang->lookup("STR_PREFERRED_FORMAT_AUTO"), L"FLAC", L"OGG", L"MP3",
		L"MOD", L"WAV", L"Adlib", L"MIDI"};
	_cbxMusicFormat->setOptionTexts(musicRows);
	// The row is chosen before the change handler is attached, so opening the tab does not ask for
	// a reload.
	_cbxMusicFormat->setSelected(boxRow(Options::preferredMusic, musicRows.size()));
	_cbxMusicFormat->onChange(&OptionsAudioState::onMusicFormatChange);
	setTooltipFor(_cbxMusicFormat, "STR_PREFERRED_MUSIC_FORMAT_DESC");

	_cbxSoundFormat = new ComboBox(this, 104, 206, 82);
	add(_cbxSoundFormat);
	// The row number is stored in Options::preferredSound: 0 automatic, 1 for "1.4" and 2 for
	// "1.0".
	const std::vector<std::wstring> soundRows = {lang->lookup("STR_PREFERRED_FORMAT_AUTO"), L"1.4", L"1.0"};
	_cbxSoundFormat->setOptionTexts(soundRows);
	_cbxSoundFormat->setSelected(boxRow(Options::preferredSound, soundRows.size()));
	_cbxSoundFormat->onChange(&OptionsAudioState::onSoundFormatChange);
	setTooltipFor(_cbxSoundFormat, "STR_PREFERRED_SFX_FORMAT_DESC");

	_cbxSampleRate = new ComboBox(this, 104, 206, 50);
	add(_cbxSampleRate);
	std::vector<std::wstring> rateRows;
	// A configured rate that is not in the table shows the first row, 8000 Hz, but stays as it is
	// in Options until the player picks a row.
	unsigned rateRow = 0;
	for (size_t i = 0; i < _sampleRates.size(); ++i)
	{
		rateRows.push_back(std::to_wstring(_sampleRates[i]) + L" Hz");
		if (_sampleRates[i] == Options::audioSampleRate)
			rateRow = static_cast<unsigned>(i);
	}
	_cbxSampleRate->setOptionTexts(rateRows);
	_cbxSampleRate->setSelected(rateRow);
	_cbxSampleRate->onChange(&OptionsAudioState::onSampleRateChange);
	setTooltipFor(_cbxSampleRate, "STR_AUDIO_SAMPLE_RATE_DESC");

	for (ComboBox *box : {_cbxMusicFormat, _cbxSoundFormat, _cbxSampleRate})
		box->setColor(239);
	// Formats and rates need a reload, which only the main menu can start.
	if (origin != ScreenOrigin::MainMenu)
	{
		// The controls are built in any case and only hidden, so the getters return valid pointers
		// from every origin.
		for (Surface *s : std::initializer_list<Surface *>{rateLabel, musicLabel, soundLabel, _txtCurrentMusic,
			_txtCurrentSound, _cbxMusicFormat, _cbxSoundFormat, _cbxSampleRate})
			s->setVisible(false);
	}
	centerAllSurfaces();
}

OptionsAudioState::~OptionsAudioState() = default;

// Reads the volumes from Options and not from the sliders, so a handler must store its value
// before calling this.
void OptionsAudioState::applyVolumes()
{
	game->setVolume(Options::uiVolume);
	AdlibPlayer::setMusicVolume(Options::musicVolume);
}

void OptionsAudioState::onMusicVolumeChange(InputEvent *)
{
	Options::musicVolume = _sldMusic->getValue();
	applyVolumes();
}

void OptionsAudioState::onSoundVolumeChange(InputEvent *)
{
	Options::soundVolume = _sldSound->getValue();
	applyVolumes();
}

void OptionsAudioState::onUiVolumeChange(InputEvent *)
{
	Options::uiVolume = _sldUi->getValue();
	applyVolumes();
}

void OptionsAudioState::onSoundSliderRelease(InputEvent *)
{
	ResourcePack *pack = game->getResourcePack();
	// Without a resource pack or without this sound the release stays silent.
	Sound *sound = pack != nullptr ? pack->getSound("GEO.CAT", 5) : nullptr;
	if (sound != nullptr)
		sound->play();
}

void OptionsAudioState::onUiSliderRelease(InputEvent *)
{
	ResourcePack *pack = game->getResourcePack();
	Sound *sound = pack != nullptr ? pack->getSound("GEO.CAT", 0) : nullptr;
	// The channel is taken from the mixer's group 0; Mix_GroupAvailable gives -1 when none of that
	// group is free.
	if (sound != nullptr)
		sound->play(Mix_GroupAvailable(0));
}

void OptionsAudioState::onSampleRateChange(InputEvent *)
{
	// The row is an index into _sampleRates, from which the box was filled in the same order.
	const unsigned row = _cbxSampleRate->getSelected();
	if (row < _sampleRates.size())
		Options::audioSampleRate = _sampleRates[row];
	Options::reloadRequested = true;
}

void OptionsAudioState::onMusicFormatChange(InputEvent *)
{
	Options::preferredMusic = static_cast<int>(_cbxMusicFormat->getSelected());
	Options::reloadRequested = true;
}

void OptionsAudioState::onSoundFormatChange(InputEvent *)
{
	Options::preferredSound = static_cast<int>(_cbxSoundFormat->getSelected());
	Options::reloadRequested = true;
}

// createTab chooses this screen when audio is muted. It marks the same tab as the full audio
// screen, so the player can move on to the other tabs as usual.
OptionsNoAudioState::OptionsNoAudioState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_AUDIO]);
	Text *text = new Text(218, 136, 94, 8);
	add(text);
	text->setColor(138);
	text->setBig();
	text->setAlign(1);
	text->setVerticalAlign(1);
	text->setWordWrap(true);
	text->setText(game->getLanguage()->lookup("STR_NO_AUDIO_HARDWARE_DETECTED"));
	centerAllSurfaces();
}

}
