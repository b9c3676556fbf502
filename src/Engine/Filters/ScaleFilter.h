#pragma once
#include <cstddef>
#include <vector>

namespace Orvane
{

/// Scale2x, Scale3x and Scale4x pixel-art enlargement. The rules only compare pixels
/// and copy them, so they work on palette indexes as well as on 16- and 32-bit colours.
/// The caller guarantees 1, 2 or 4 bytes per pixel, a width of at least 2 and a height
/// of at least 2 (4 for scale4x); pitches are in bytes.
class ScaleFilter
{
public:
	static void scale2x(void *dst, unsigned dstPitch, const void *src, unsigned srcPitch,
		unsigned bytesPerPixel, unsigned width, unsigned height);
	static void scale3x(void *dst, unsigned dstPitch, const void *src, unsigned srcPitch,
		unsigned bytesPerPixel, unsigned width, unsigned height);
	/// Scale2x of Scale2x, streamed through six intermediate rows. Does nothing when
	/// it cannot get memory for them.
	static void scale4x(void *dst, unsigned dstPitch, const void *src, unsigned srcPitch,
		unsigned bytesPerPixel, unsigned width, unsigned height);

private:
	/// One output row of Scale2x; the second row of a pair swaps above and below.
	template <typename T>
	static void scale2xRow(T *dst, const T *above, const T *row, const T *below, unsigned count);
	/// The three output rows of Scale3x for one source row, in one walk along it.
	template <typename T>
	static void scale3xRows(T *top, T *mid, T *bottom, const T *above, const T *row, const T *below,
		unsigned count);

	/// The output rows for one source row, dispatched on the pixel size.
	static void stage2x(void *dst0, void *dst1, const void *above, const void *row, const void *below,
		unsigned bytesPerPixel, unsigned count);
	static void stage3x(void *dst0, void *dst1, void *dst2, const void *above, const void *row,
		const void *below, unsigned bytesPerPixel, unsigned count);
	static void scale4xRing(unsigned char *ring, size_t slot, void *dst, unsigned dstPitch, const void *src,
		unsigned srcPitch, unsigned bytesPerPixel, unsigned width, unsigned height);

	/// Scale4x's six intermediate rows: kept between calls, grown only for a wider image.
	static std::vector<unsigned char> _ring;
};

}
