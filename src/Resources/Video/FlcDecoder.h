#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{

/// The 16-byte header that precedes every frame of an FLI/FLC file.
struct FlcFrameHeader
{
	uint32_t size = 0; ///< the whole frame, header included
	uint16_t type = 0;
	uint16_t chunks = 0;
	uint16_t delay = 0; ///< milliseconds, 0 for the file's speed
};

/// Reads an FLI or FLC animation held in memory frame by frame into an 8-bit index
/// picture and a 256-colour palette. Knows nothing of the display, so it runs headless.
/// Every count and offset is checked against the chunk, the frame and the picture;
/// a malformed file gives an Exception naming the file, never a read or write out of bounds.
class FlcDecoder
{
public:
	static constexpr uint16_t TypeFli = 0xAF11;
	static constexpr uint16_t TypeFlc = 0xAF12;
	static constexpr uint16_t FrameType = 0xF1FA;
	static constexpr uint16_t PrefixType = 0xF100;
	static constexpr size_t HeaderSize = 128;
	static constexpr size_t FrameHeaderSize = 16;
	/// The largest picture side accepted: enough for any display, and it bounds the memory
	/// a hostile header can make us allocate.
	static constexpr int MaxSide = 4096;

	enum ChunkType
	{
		ChunkColour256 = 4,
		ChunkWordDelta = 7,
		ChunkColour64 = 11,
		ChunkByteDelta = 12,
		ChunkBlack = 13,
		ChunkByteRun = 15,
		ChunkCopy = 16,
		ChunkStamp = 18
	};

	/// Takes the file's bytes and checks the header. Throws Exception "fileName: ..." for a
	/// short header, a type other than FLI or FLC, or a picture too large.
	FlcDecoder(std::string data, const std::string &fileName);

	uint16_t getType() const { return _type; }
	bool isFli() const { return _type == TypeFli; }
	int getFrames() const { return _frames; }
	int getWidth() const { return _width; }
	int getHeight() const { return _height; }
	/// Milliseconds per frame (an FLI's 1/70 s units already converted).
	double getSpeed() const { return _speed; }
	const std::string &getFileName() const { return _fileName; }

	/// Goes back to the first frame and reads its header.
	void rewind();
	/// The header of the frame that readFrame reads next.
	const FlcFrameHeader &getHeader() const { return _header; }
	/// True when the next header is a frame or a prefix frame.
	bool hasFrame() const { return _header.type == FrameType || _header.type == PrefixType; }
	/// Reads the frame whose header was read last, together with the next frame's header,
	/// and decodes its chunks when it is a picture frame (prefix frames are skipped).
	/// Throws Exception naming the file, the frame and the chunk for malformed data.
	void readFrame();

	/// The picture: width x height indices, one row after the other.
	const std::vector<uint8_t> &getPixels() const { return _pixels; }
	const SDL_Color *getPalette() const { return _palette; }
	/// The palette range changed by the last readFrame: count is 0 when it was left alone.
	int getPaletteFirst() const { return _paletteFirst; }
	int getPaletteCount() const { return _paletteCount; }

private:
	std::string _data;
	std::string _fileName;
	uint16_t _type = 0;
	int _frames = 0, _width = 0, _height = 0;
	double _speed = 0;
	size_t _pos = HeaderSize; ///< where the header of the next frame starts
	int _frameIndex = 0;      ///< frames read since the last rewind, for error messages
	FlcFrameHeader _header;
	std::vector<uint8_t> _pixels;
	SDL_Color _palette[256];
	int _paletteFirst = 0, _paletteCount = 0;

	class Packets;

	void readHeaderAt(size_t offset);
	/// "file: frame N", for error messages.
	std::string frameName() const;
	void decodeChunks(const uint8_t *data, size_t size, int chunks);
	void setColours(int first, int count, const uint8_t *rgb, int shift);
	void decodePalette(Packets &in, int shift);
	void decodeWordDelta(Packets &in);
	void decodeByteDelta(Packets &in);
	void decodeByteRun(Packets &in);
	void decodeCopy(Packets &in);
};

}
