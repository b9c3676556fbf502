#pragma once
#include <cstdint>
#include <memory>

namespace Orvane
{

/// Software model of the OPL2 FM chip, widened from nine channels to twelve. It renders into
/// every second 16-bit value, so that two instances fill the two sides of one stereo stream.
/// All rendering is integer and table-driven, and update() never allocates.
/// Register writes and updates of one instance must come from one thread at a time.
class OplEmulator
{
public:
	static const int CLOCK = 3579545;
	static const int CHANNELS = 12;

	/// A chip rendering at the given output rate (samples per second, 1000 to 1000000).
	static std::unique_ptr<OplEmulator> create(int rate);
	~OplEmulator();
	OplEmulator(const OplEmulator &) = delete;
	OplEmulator &operator=(const OplEmulator &) = delete;

	/// Silences every operator and writes 0 to every register.
	void reset();
	/// Selects a register through the address latch and writes a value to it.
	void write(int reg, int value);
	/// The last value written to a register (0 after a reset).
	int getRegister(int reg) const { return _registers[reg & 0xFF]; }
	/// The status flags (no timer ever fires, so only writes to 0x04 change them).
	int getStatus() const { return _status; }
	int getRate() const { return _rate; }
	/// Renders samples into buffer[0], buffer[2], ... for every even index below count,
	/// leaving the values in between untouched. The volume scales the output (1 = full).
	void update(int16_t *buffer, int count, float volume);

	struct Tables;

private:
	struct Operator
	{
		uint32_t phase, increment;
		uint32_t counter, end, speed; // envelope
		int mode;
		int totalLevel, scaledLevel; // in envelope steps, the second with key scaling
		int tremoloMask;             // all ones when tremolo is on
		bool vibrato, sustained;
		int ksrShift, kslShift, keyScaleIndex, multiplier, waveform;
		int attackRate, decayRate, releaseRate; // 4-bit register values
		uint32_t attackSpeed, decaySpeed, releaseSpeed, sustainLevel;
	};
	struct Channel
	{
		Operator op[2]; // modulator, carrier
		int blockFrequency, keyScaleBase, keyCode;
		uint32_t frequency;
		bool keyOn, additive;
		int feedbackShift;
		int32_t history[2]; // the modulator's last two outputs
	};

	std::shared_ptr<const Tables> _tables;
	int _rate;
	double _frequencyBase;
	uint32_t _attackTable[76], _decayTable[76];
	uint32_t _frequencyTable[1024];
	uint32_t _tremoloIncrement, _vibratoIncrement, _tremoloCounter, _vibratoCounter;
	int _tremoloDepth, _vibratoDepth; // which half of each table
	bool _waveSelect;
	int _rhythm;
	int _status, _statusMask, _timer1, _timer2, _timerStart;
	int _latch;
	uint32_t _noise;
	Channel _channels[CHANNELS];
	uint8_t _registers[256];

	explicit OplEmulator(int rate);
	void writeLatched(int value);
	void refreshOperator(Channel &ch, Operator &op);
	void refreshRates(Operator &op);
	void setFrequency(Channel &ch, int blockFrequency);
	void keyOn(Channel &ch, int slot);
	void keyOff(Operator &op);
	void renderChannels(const int *channels, int n, int32_t *mix, const int *tremolo, const int *vibrato, int count);
	void renderRhythm(int32_t *mix, const int *tremolo, const int *vibrato, const int *noise, int count);
};

}
