#include "HqxFilter.h"
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>
#include "HqxTables.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvane
{

uint32_t HqxFilter::rgbToYuv[1 << 24];
bool HqxFilter::_yuvReady = false;

void HqxFilter::initYuvTable()
{
	if (_yuvReady)
		return;
	for (uint32_t r = 0; r < 256; ++r)
		for (uint32_t g = 0; g < 256; ++g)
		{
			// Same operations in the same order as per colour; only the shared part is hoisted.
			const double yRG = 0.587 * g + 0.299 * r;
			const double uRG = 0.169 * r + 0.331 * g;
			const double vRG = 0.5 * r - 0.419 * g;
			uint32_t *entry = rgbToYuv + ((r << 16) | (g << 8));
			for (uint32_t b = 0; b < 256; ++b)
			{
				const int y = int(yRG + 0.114 * b);
				const int u = int(0.5 * b - uRG);
				const int v = int(vRG - 0.081 * b);
				entry[b] = uint32_t(y * 65536 + (u + 128) * 256 + (v + 128));
			}
		}
	_yuvReady = true;
}

namespace
{

/// The neighbourhood of one pixel, indexed 1..9 row by row (w5 the pixel itself), with the
/// table entries of the four edge neighbours, the only ones the rules test against each other.
struct Neighbours
{
	uint32_t w[10];
	uint32_t yuv[10];
};

const uint64_t channelMask = 0x00FF00FF00FF00FFull;

/// 0xAARRGGBB as 0x00AA00GG00RR00BB: weighted sums of up to 16 then fit in each channel's
/// 16 bits, so one multiply weighs all four channels.
ORVANE_HQX_INLINE uint64_t spread(uint32_t c)
{
	return (uint64_t(c) | (uint64_t(c) << 24)) & channelMask;
}

ORVANE_HQX_INLINE uint32_t unspread(uint64_t s)
{
	return uint32_t(s | (s >> 24));
}

/// The blend of three spread colours with weights adding up to 16, rounded down per channel
/// exactly as mix2 and mix3 round (a blend with weights adding up to 2^k is scaled to 16).
template <unsigned Wa, unsigned Wb, unsigned Wc>
ORVANE_HQX_INLINE uint32_t blend16(uint64_t a, uint64_t b, uint64_t c)
{
	static_assert(Wa + Wb + Wc == 16, "weights must add up to 16");
	uint64_t sum = a * Wa + b * Wb;
	if constexpr (Wc != 0)
		sum += c * Wc;
	return unspread((sum >> 4) & channelMask);
}

template <int K>
struct Rules;

template <>
struct Rules<2>
{
	static constexpr int count = HqxTables::hq2xRuleCount;
	static constexpr const auto &pixels = HqxTables::hq2xRules;
	static constexpr const auto &ruleOf = HqxTables::hq2xRuleOfPattern;
};

template <>
struct Rules<3>
{
	static constexpr int count = HqxTables::hq3xRuleCount;
	static constexpr const auto &pixels = HqxTables::hq3xRules;
	static constexpr const auto &ruleOf = HqxTables::hq3xRuleOfPattern;
};

template <>
struct Rules<4>
{
	static constexpr int count = HqxTables::hq4xRuleCount;
	static constexpr const auto &pixels = HqxTables::hq4xRules;
	static constexpr const auto &ruleOf = HqxTables::hq4xRuleOfPattern;
};

// Each rule of the tables becomes one function, compiled from its constant entries: the blend
// choice folds away and only the arithmetic of that rule is left. A pattern then costs one
// indirect call through a 256-entry table.

template <int K, size_t R, size_t I, bool Then>
ORVANE_HQX_INLINE uint32_t blendOf(const Neighbours &n)
{
	constexpr HqxMix m = Then ? Rules<K>::pixels[R][I].then : Rules<K>::pixels[R][I].otherwise;
	constexpr unsigned a = m.a, b = m.b, c = m.c;
	static_assert(a >= 1 && a <= 9 && b <= 9 && c <= 9, "neighbour out of range");
	// mix2's shortcut for equal colours needs no test here: weights adding up to a power
	// of two give an equal colour back exactly.
	if constexpr (m.blend == 0)
		return n.w[a];
	else if constexpr (m.blend == 1)
		return blend16<12, 4, 0>(spread(n.w[a]), spread(n.w[b]), 0);
	else if constexpr (m.blend == 2)
		return blend16<8, 4, 4>(spread(n.w[a]), spread(n.w[b]), spread(n.w[c]));
	else if constexpr (m.blend == 3)
		return blend16<14, 2, 0>(spread(n.w[a]), spread(n.w[b]), 0);
	else if constexpr (m.blend == 4)
		return blend16<2, 7, 7>(spread(n.w[a]), spread(n.w[b]), spread(n.w[c]));
	else if constexpr (m.blend == 5)
		return blend16<8, 8, 0>(spread(n.w[a]), spread(n.w[b]), 0);
	else if constexpr (m.blend == 6)
		return blend16<10, 4, 2>(spread(n.w[a]), spread(n.w[b]), spread(n.w[c]));
	else if constexpr (m.blend == 7)
		return blend16<12, 2, 2>(spread(n.w[a]), spread(n.w[b]), spread(n.w[c]));
	else if constexpr (m.blend == 8)
		return blend16<10, 6, 0>(spread(n.w[a]), spread(n.w[b]), 0);
	else if constexpr (m.blend == 9)
		return blend16<4, 6, 6>(spread(n.w[a]), spread(n.w[b]), spread(n.w[c]));
	else
	{
		static_assert(m.blend == 10, "unknown blend");
		return blend16<14, 1, 1>(spread(n.w[a]), spread(n.w[b]), spread(n.w[c]));
	}
}

template <int K, size_t R, size_t I>
ORVANE_HQX_INLINE uint32_t pixelOf(const Neighbours &n)
{
	constexpr HqxPixel p = Rules<K>::pixels[R][I];
	if constexpr (p.testA == 0)
		return blendOf<K, R, I, true>(n);
	else
	{
		static_assert(p.testA % 2 == 0 && p.testB % 2 == 0 && p.testB != 0, "only edge neighbours are tested");
		return HqxFilter::yuvDiff(n.yuv[p.testA], n.yuv[p.testB]) ? blendOf<K, R, I, true>(n)
																	: blendOf<K, R, I, false>(n);
	}
}

template <int K, size_t R, size_t... I>
ORVANE_HQX_INLINE void writeBlock(const Neighbours &n, uint32_t *out, size_t pitch, std::index_sequence<I...>)
{
	// Built in a local block first so that the difference tests shared by several pixels
	// are computed once rather than after every store.
	const uint32_t block[K * K] = {pixelOf<K, R, I>(n)...};
	for (int row = 0; row < K; ++row)
		std::memcpy(out + row * pitch, block + row * K, K * sizeof(uint32_t));
}

template <int K, size_t R>
void applyRule(const Neighbours &n, uint32_t *out, size_t pitch)
{
	writeBlock<K, R>(n, out, pitch, std::make_index_sequence<K * K>());
}

using RuleFunction = void (*)(const Neighbours &, uint32_t *, size_t);

template <int K, size_t... R>
constexpr std::array<RuleFunction, sizeof...(R)> ruleFunctions(std::index_sequence<R...>)
{
	return {{&applyRule<K, R>...}};
}

template <int K>
constexpr std::array<RuleFunction, 256> patternFunctions()
{
	constexpr std::array<RuleFunction, Rules<K>::count> rules =
		ruleFunctions<K>(std::make_index_sequence<Rules<K>::count>());
	std::array<RuleFunction, 256> table{};
	for (size_t pattern = 0; pattern < 256; ++pattern)
		table[pattern] = rules[Rules<K>::ruleOf[pattern]];
	return table;
}

template <int K>
struct Jump
{
	static constexpr std::array<RuleFunction, 256> table = patternFunctions<K>();
};

template <int K>
ORVANE_HQX_INLINE void fillBlock(uint32_t colour, uint32_t *out, size_t pitch)
{
	for (int row = 0; row < K; ++row)
		for (int col = 0; col < K; ++col)
			out[row * pitch + col] = colour;
}

/// The pattern from the table entries of the neighbours 1, 2, 3, 4, 6, 7, 8, 9 and of the
/// centre c: bit i set when neighbour i differs visibly. Equal pixels have equal entries,
/// so they never set a bit.
ORVANE_HQX_INLINE unsigned patternOf(uint32_t y1, uint32_t y2, uint32_t y3, uint32_t y4, uint32_t c, uint32_t y6,
	uint32_t y7, uint32_t y8, uint32_t y9)
{
#if defined(__SSE2__)
	// The fields of an entry are separate bytes: per-byte distances against the thresholds.
	// The vectors are built from registers; reading them back from just-written memory would
	// stall on store forwarding.
	const __m128i centre = _mm_set1_epi32(int(c));
	const __m128i limits = _mm_set1_epi32(0x300706);
	auto differs = [&](__m128i e) {
		const __m128i distance = _mm_sub_epi8(_mm_max_epu8(e, centre), _mm_min_epu8(e, centre));
		const __m128i beyond = _mm_subs_epu8(distance, limits);
		return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())))) ^ 15u;
	};
	return differs(_mm_set_epi32(int(y4), int(y3), int(y2), int(y1))) |
		differs(_mm_set_epi32(int(y9), int(y8), int(y7), int(y6))) << 4;
#else
	return unsigned(HqxFilter::yuvDiff(c, y1)) | unsigned(HqxFilter::yuvDiff(c, y2)) << 1 |
		unsigned(HqxFilter::yuvDiff(c, y3)) << 2 | unsigned(HqxFilter::yuvDiff(c, y4)) << 3 |
		unsigned(HqxFilter::yuvDiff(c, y6)) << 4 | unsigned(HqxFilter::yuvDiff(c, y7)) << 5 |
		unsigned(HqxFilter::yuvDiff(c, y8)) << 6 | unsigned(HqxFilter::yuvDiff(c, y9)) << 7;
#endif
}

template <int K>
void filter(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height)
{
	if (width < 1 || height < 1)
		return;
	const size_t inPitch = size_t(srcPitch) / 4, outPitch = size_t(dstPitch) / 4;
	const uint32_t *yuv = HqxFilter::rgbToYuv;
	Neighbours n;
	for (int y = 0; y < height; ++y)
	{
		// Missing rows and columns at the edges are copies of the edge itself.
		const uint32_t *row = src + y * inPitch;
		const uint32_t *above = y > 0 ? row - inPitch : row;
		const uint32_t *below = y < height - 1 ? row + inPitch : row;
		uint32_t *out = dst + size_t(K) * y * outPitch;
		// A window of three columns slides along the row in locals; the neighbourhood is
		// written out, looked up and spread only for pixels that are not in a flat area.
		uint32_t w1 = above[0], w2 = w1, w4 = row[0], w5 = w4, w7 = below[0], w8 = w7;
		for (int x = 0; x < width; ++x)
		{
			const int right = x < width - 1 ? x + 1 : x;
			const uint32_t w3 = above[right], w6 = row[right], w9 = below[right];
			uint32_t *block = out + size_t(K) * x;
			if (((w1 ^ w5) | (w2 ^ w5) | (w3 ^ w5) | (w4 ^ w5) | (w6 ^ w5) | (w7 ^ w5) | (w8 ^ w5) | (w9 ^ w5)) == 0)
				fillBlock<K>(w5, block, outPitch);
			else
			{
				const uint32_t c = yuv[w5 & 0xFFFFFF];
				// An identical pixel has the same entry: no lookup.
				auto entry = [&](uint32_t w) { return w == w5 ? c : yuv[w & 0xFFFFFF]; };
				const uint32_t y1 = entry(w1), y2 = entry(w2), y3 = entry(w3), y4 = entry(w4), y6 = entry(w6),
							   y7 = entry(w7), y8 = entry(w8), y9 = entry(w9);
				n.w[1] = w1;
				n.w[2] = w2;
				n.w[3] = w3;
				n.w[4] = w4;
				n.w[5] = w5;
				n.w[6] = w6;
				n.w[7] = w7;
				n.w[8] = w8;
				n.w[9] = w9;
				n.yuv[2] = y2;
				n.yuv[4] = y4;
				n.yuv[6] = y6;
				n.yuv[8] = y8;
				Jump<K>::table[patternOf(y1, y2, y3, y4, c, y6, y7, y8, y9)](n, block, outPitch);
			}
			w1 = w2;
			w2 = w3;
			w4 = w5;
			w5 = w6;
			w7 = w8;
			w8 = w9;
		}
	}
}

}

void HqxFilter::hq2x(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height)
{
	filter<2>(src, srcPitch, dst, dstPitch, width, height);
}

void HqxFilter::hq3x(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height)
{
	filter<3>(src, srcPitch, dst, dstPitch, width, height);
}

void HqxFilter::hq4x(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height)
{
	filter<4>(src, srcPitch, dst, dstPitch, width, height);
}

}
