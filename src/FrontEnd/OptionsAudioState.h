#pragma once
#include <string>
#include <vector>
#include "OptionsBaseState.h"

namespace Orvane
{

class ComboBox;
class Slider;
class Text;

/// The volumes, which act at once, and from the main menu the sample rate and the preferred
/// formats, which need the data loaded again.
class OptionsAudioState : public OptionsBaseState
{
public:
	/// Labels of the mixer's music types, and of the sound archive kinds loaded.
	static const std::vector<std::wstring> musicFormatLabels;
	static const std::vector<std::wstring> soundFormatLabels;
	/// The label at index; "?" for an index the table does not hold.
	static std::wstring formatLabel(const std::vector<std::wstring> &labels, int index);

	explicit OptionsAudioState(ScreenOrigin origin);
	~OptionsAudioState() override;

	void onMusicVolumeChange(InputEvent *action);
	void onSoundVolumeChange(InputEvent *action);
	void onUiVolumeChange(InputEvent *action);
	void onSoundSliderRelease(InputEvent *action);
	void onUiSliderRelease(InputEvent *action);
	void onSampleRateChange(InputEvent *action);
	void onMusicFormatChange(InputEvent *action);
	void onSoundFormatChange(InputEvent *action);

	Slider *getMusicVolume() const { return _sldMusic; }
	ComboBox *getSampleRate() const { return _cbxSampleRate; }
	ComboBox *getMusicFormat() const { return _cbxMusicFormat; }
	ComboBox *getSoundFormat() const { return _cbxSoundFormat; }
	Text *getCurrentMusic() const { return _txtCurrentMusic; }
	Text *getCurrentSound() const { return _txtCurrentSound; }

private:
	void applyVolumes();

	std::vector<int> _sampleRates;
	Slider *_sldMusic, *_sldSound, *_sldUi;
	ComboBox *_cbxSampleRate, *_cbxMusicFormat, *_cbxSoundFormat;
	Text *_txtCurrentMusic, *_txtCurrentSound;
};

/// Stands in for the audio tab when no audio device could be opened.
class OptionsNoAudioState : public OptionsBaseState
{
public:
	explicit OptionsNoAudioState(ScreenOrigin origin);
};

}
