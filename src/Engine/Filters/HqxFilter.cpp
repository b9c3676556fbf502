#include "HqxFilter.h"
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>
#include "HqxTables.h"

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

/// The neighbourhood of one pixel, indexed 1..9 row by row (w5 the pixel itself), with
/// the table entries of the same pixels.
struct Neighbours
{
	uint32_t w[10];
	uint32_t yuv[10];
};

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
inline uint32_t blendOf(const Neighbours &n)
{
	constexpr HqxMix m = Then ? Rules<K>::pixels[R][I].then : Rules<K>::pixels[R][I].otherwise;
	constexpr unsigned a = m.a, b = m.b, c = m.c;
	static_assert(a >= 1 && a <= 9 && b <= 9 && c <= 9, "neighbour out of range");
	if constexpr (m.blend == 0)
		return n.w[a];
	else if constexpr (m.blend == 1)
		return HqxFilter::mix2(n.w[a], 3, n.w[b], 1, 2);
	else if constexpr (m.blend == 2)
		return HqxFilter::mix3(n.w[a], 2, n.w[b], 1, n.w[c], 1, 2);
	else if constexpr (m.blend == 3)
		return HqxFilter::mix2(n.w[a], 7, n.w[b], 1, 3);
	else if constexpr (m.blend == 4)
		return HqxFilter::mix3(n.w[a], 2, n.w[b], 7, n.w[c], 7, 4);
	else if constexpr (m.blend == 5)
		return HqxFilter::mix2(n.w[a], 1, n.w[b], 1, 1);
	else if constexpr (m.blend == 6)
		return HqxFilter::mix3(n.w[a], 5, n.w[b], 2, n.w[c], 1, 3);
	else if constexpr (m.blend == 7)
		return HqxFilter::mix3(n.w[a], 6, n.w[b], 1, n.w[c], 1, 3);
	else if constexpr (m.blend == 8)
		return HqxFilter::mix2(n.w[a], 5, n.w[b], 3, 3);
	else if constexpr (m.blend == 9)
		return HqxFilter::mix3(n.w[a], 2, n.w[b], 3, n.w[c], 3, 3);
	else
	{
		static_assert(m.blend == 10, "unknown blend");
		return HqxFilter::mix3(n.w[a], 14, n.w[b], 1, n.w[c], 1, 4);
	}
}

template <int K, size_t R, size_t I>
inline uint32_t pixelOf(const Neighbours &n)
{
	constexpr HqxPixel p = Rules<K>::pixels[R][I];
	if constexpr (p.testA == 0)
		return blendOf<K, R, I, true>(n);
	else
		return HqxFilter::yuvDiff(n.yuv[p.testA], n.yuv[p.testB]) ? blendOf<K, R, I, true>(n)
																	: blendOf<K, R, I, false>(n);
}

template <int K, size_t R, size_t... I>
inline void writeBlock(const Neighbours &n, uint32_t *out, size_t pitch, std::index_sequence<I...>)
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
		for (int x = 0; x < width; ++x)
		{
			const int left = x > 0 ? x - 1 : x;
			const int right = x < width - 1 ? x + 1 : x;
			n.w[1] = above[left];
			n.w[2] = above[x];
			n.w[3] = above[right];
			n.w[4] = row[left];
			n.w[5] = row[x];
			n.w[6] = row[right];
			n.w[7] = below[left];
			n.w[8] = below[x];
			n.w[9] = below[right];
			const uint32_t centre = n.w[5];
			const uint32_t centreYuv = yuv[centre & 0xFFFFFF];
			n.yuv[5] = centreYuv;
			unsigned pattern = 0;
			static constexpr int order[8] = {1, 2, 3, 4, 6, 7, 8, 9};
			for (int bit = 0; bit < 8; ++bit)
			{
				const int i = order[bit];
				// An identical pixel needs no lookup and never differs.
				if (n.w[i] == centre)
					n.yuv[i] = centreYuv;
				else
				{
					n.yuv[i] = yuv[n.w[i] & 0xFFFFFF];
					if (HqxFilter::yuvDiff(centreYuv, n.yuv[i]))
						pattern |= 1u << bit;
				}
			}
			Jump<K>::table[pattern](n, out + size_t(K) * x, outPitch);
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
