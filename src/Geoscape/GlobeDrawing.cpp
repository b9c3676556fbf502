#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/Region.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/LineClip.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Globe.h"
#include "GlobePolyline.h"
#include "LandMap.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"

namespace Orvane
{

int Globe::debugAreaMode = 0;
bool Globe::_debugAreasShown = false;

namespace
{

const double PI = 3.141592653589793;
const double Epsilon = 2.220446049250313e-16;
const Uint8 OceanColor = 192;
/// Nautical miles to radians: 60 to the degree.
const double MileAngle = (1 / 60.0) * (PI / 180);
/// A debug area's edge is drawn in at most this many segments, however wide the rule makes it.
const int MaxLonLatSegments = 1000;

bool isOcean(Uint8 c)
{
	return c >= 192 && c < 224;
}

/// The colour of a pixel in each shade 0 (lit) to 31 (night), as the shading writes it:
/// ocean runs along its ramp, land darkens by a third of the shade within its group.
struct ShadedColors
{
	std::array<std::array<Uint8, 256>, 32> color;
	ShadedColors()
	{
		for (int q = 0; q < 32; ++q)
		{
			for (int p = 0; p < 256; ++p)
			{
				Uint8 out;
				if (p == 0)
					out = 0;
				else if (isOcean(static_cast<Uint8>(p)))
					out = static_cast<Uint8>(OceanColor + q);
				else
					out = static_cast<Uint8>(std::min(p + q / 3, (p & 0xF0) + 15));
				color[q][p] = out;
			}
		}
	}
};
const ShadedColors shaded;

/// A pixel's shade before its noise, as a code: 0 fully lit, 1 to 241 the shade table's
/// entries for the indices -120 to 120, 242 fully dark.
inline int shadeCode(double v)
{
	return v > 120 ? 242 : (v >= -110 ? static_cast<int>(v) + 121 : 0);
}

/// The shade 0-31 of each code less each noise value 0-3, at code x 4 + noise. Beside it each
/// code's shade before the noise, a negative one as 0, from which the shade less a noise value
/// is the difference (at least 0) capped at 31: alone, and sixteen times over to load as one
/// register; and the masks of the first 0 to 16 bytes of a register.
struct NoisyShades
{
	Uint8 shade[243 * 4];
	Uint8 before[243];
	alignas(16) Uint8 beforeSixteen[243][16];
	alignas(16) Uint8 firstBytes[17][16];
	NoisyShades()
	{
		const int16_t *table = globeShadeTable() + 120;
		for (int c = 0; c < 243; ++c)
		{
			const int h = c == 0 ? -31 : (c == 242 ? 50 : table[c - 121]);
			before[c] = static_cast<Uint8>(std::max(h, 0));
			std::memset(beforeSixteen[c], before[c], 16);
			for (int n = 0; n < 4; ++n)
				shade[c * 4 + n] = static_cast<Uint8>(std::clamp(h - n, 0, 31));
		}
		for (int n = 0; n <= 16; ++n)
			for (int i = 0; i < 16; ++i)
				firstBytes[n][i] = i < n ? 0xFF : 0;
	}
};

/// Made on first use: the shade table belongs to another file's start-up.
const NoisyShades &noisyShades()
{
	static const NoisyShades shades;
	return shades;
}

const int Block = 16;
static_assert(Block == 16, "the shading works a block of pixels in one SSE2 register");
/// Fully lit is at most -67 (shade 0 whatever the noise), fully dark at least 99 (shade 31
/// whatever the noise).
const double LitLimit = -67 - 1e-6, DarkLimit = 99 + 1e-6;
/// Blocks judged together by the ends of their span before any is judged alone.
const int SpanBlocks = 4;

#if defined(__SSE2__)
inline __m128i isOceanColor(__m128i p)
{
	// 192 to 223 are the colours whose top three bits are 110.
	return _mm_cmpeq_epi8(_mm_and_si128(p, _mm_set1_epi8(static_cast<char>(0xE0))), _mm_set1_epi8(static_cast<char>(0xC0)));
}

/// Sixteen pixels in their shades 0-31 (each at most 31), with the values of `shaded`.
inline __m128i shadedColors(__m128i p, __m128i q)
{
	const __m128i ocean = isOceanColor(p);
	// A third of the shade, by 16-bit lanes: 11 q >> 5 is q / 3 for q up to 31.
	const __m128i lowThird =
		_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(q, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(11)), 5);
	const __m128i highThird =
		_mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(q, 8), _mm_set1_epi16(88)), _mm_set1_epi16(static_cast<short>(0xFF00)));
	const __m128i third = _mm_or_si128(lowThird, highThird);
	// Land darkens within its group of 16: p | 15 is the group's last colour.
	const __m128i land = _mm_min_epu8(_mm_adds_epu8(p, third), _mm_or_si128(p, _mm_set1_epi8(0x0F)));
	const __m128i ramp = _mm_add_epi8(q, _mm_set1_epi8(static_cast<char>(OceanColor)));
	const __m128i out = _mm_or_si128(_mm_and_si128(ocean, ramp), _mm_andnot_si128(ocean, land));
	return _mm_andnot_si128(_mm_cmpeq_epi8(p, _mm_setzero_si128()), out);
}

/// Sixteen pixels shaded from their shades before the noise (0-50) less their noise.
inline void shadeSixteen(Uint8 *pixel, const Uint8 *noise, __m128i before)
{
	const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i *>(noise));
	const __m128i q = _mm_min_epu8(_mm_subs_epu8(before, n), _mm_set1_epi8(31));
	const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel));
	_mm_storeu_si128(reinterpret_cast<__m128i *>(pixel), shadedColors(p, q));
}
#endif

/// Lit pixels: land keeps its colour, ocean is the brightest blue.
void litOcean(Uint8 *row, int count)
{
	int x = 0;
#if defined(__SSE2__)
	for (; x + 16 <= count; x += 16)
	{
		const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
		const __m128i ocean = isOceanColor(p);
		_mm_storeu_si128(reinterpret_cast<__m128i *>(row + x),
			_mm_or_si128(_mm_andnot_si128(ocean, p), _mm_and_si128(ocean, _mm_set1_epi8(static_cast<char>(OceanColor)))));
	}
#endif
	for (; x < count; ++x)
		if (row[x] > OceanColor && row[x] < 224)
			row[x] = OceanColor;
}

/// Night pixels: the darkest shade, whatever the noise.
void darkRun(Uint8 *row, int count)
{
	int x = 0;
#if defined(__SSE2__)
	for (; x + 16 <= count; x += 16)
		_mm_storeu_si128(reinterpret_cast<__m128i *>(row + x),
			shadedColors(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), _mm_set1_epi8(31)));
#endif
	for (; x < count; ++x)
		row[x] = shaded.color[31][row[x]];
}

/// A block of pixels in the code code0 before the pixel split and code1 from it on.
inline void shadeBlock(const NoisyShades &shades, Uint8 *pixel, const Uint8 *noise, int count, int code0, int code1,
	int split)
{
#if defined(__SSE2__)
	if (count == Block)
	{
		auto load = [](const Uint8 *bytes) { return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes)); };
		const __m128i first = load(shades.firstBytes[split]);
		const __m128i before = _mm_or_si128(_mm_and_si128(first, load(shades.beforeSixteen[code0])),
			_mm_andnot_si128(first, load(shades.beforeSixteen[code1])));
		shadeSixteen(pixel, noise, before);
		return;
	}
#endif
	const Uint8 *withNoise = shades.shade + code0 * 4;
	for (int i = 0; i < split; ++i)
		pixel[i] = shaded.color[withNoise[noise[i]]][pixel[i]];
	withNoise = shades.shade + code1 * 4;
	for (int i = split; i < count; ++i)
		pixel[i] = shaded.color[withNoise[noise[i]]][pixel[i]];
}

/// A block of pixels each in its own code.
void shadeBlockByCodes(const NoisyShades &shades, Uint8 *pixel, const Uint8 *noise, int count, const int *code)
{
#if defined(__SSE2__)
	if (count == Block)
	{
		alignas(16) Uint8 before[16];
		for (int i = 0; i < 16; ++i)
			before[i] = shades.before[code[i]];
		shadeSixteen(pixel, noise, _mm_load_si128(reinterpret_cast<const __m128i *>(before)));
		return;
	}
#endif
	for (int i = 0; i < count; ++i)
		pixel[i] = shaded.color[shades.shade[code[i] * 4 + noise[i]]][pixel[i]];
}

/// The shade codes of a block of pixels of one row, from the first pixel's distance s across
/// the middle: the code of the index k (s sx + row part + sz sqrt(rest - s^2)), two at a time
/// where the processor allows, with the same values as one at a time.
void blockCodes(int *out, int count, double s, double k, const SunDirection &sun, double rowPart, double rest)
{
	int i = 0;
#if defined(__SSE2__)
	const __m128d vk = _mm_set1_pd(k), sx = _mm_set1_pd(sun.x), sz = _mm_set1_pd(sun.z), part = _mm_set1_pd(rowPart);
	const __m128d remaining = _mm_set1_pd(rest), zero = _mm_setzero_pd(), two = _mm_set1_pd(2.0);
	const __m128d lowest = _mm_set1_pd(-110.0), highest = _mm_set1_pd(120.0);
	const __m128i offset = _mm_set1_epi32(121), dark = _mm_set1_epi32(242);
	__m128d vs = _mm_set_pd(s + 1, s);
	for (; i + 1 < count; i += 2)
	{
		const __m128d root = _mm_sqrt_pd(_mm_max_pd(zero, _mm_sub_pd(remaining, _mm_mul_pd(vs, vs))));
		const __m128d v = _mm_mul_pd(vk, _mm_add_pd(_mm_add_pd(_mm_mul_pd(vs, sx), part), _mm_mul_pd(root, sz)));
		// The truncated index + 121; 0 below -110 (and for no number), 242 above 120.
		__m128i code = _mm_add_epi32(_mm_cvttpd_epi32(v), offset);
		const __m128i inRange = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(v, lowest)), _MM_SHUFFLE(3, 3, 2, 0));
		const __m128i above = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(v, highest)), _MM_SHUFFLE(3, 3, 2, 0));
		code = _mm_and_si128(code, inRange);
		code = _mm_or_si128(_mm_andnot_si128(above, code), _mm_and_si128(above, dark));
		_mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), code);
		vs = _mm_add_pd(vs, two);
	}
#endif
	for (; i < count; ++i)
	{
		const double si = s + i;
		out[i] = shadeCode(k * (si * sun.x + rowPart + std::sqrt(std::max(0.0, rest - si * si)) * sun.z));
	}
}

/// The index k (s sx + row part + sz sqrt(rest - s^2)) of each of n pixels of a row, s being
/// x - cx + 0.5: two at a time where the processor allows, with the same values as one at a time.
void indexesAt(const int *xs, int n, double *out, double cx, double k, const SunDirection &sun, double rowPart, double rest)
{
	int i = 0;
#if defined(__SSE2__)
	const __m128d vk = _mm_set1_pd(k), sx = _mm_set1_pd(sun.x), sz = _mm_set1_pd(sun.z), part = _mm_set1_pd(rowPart);
	const __m128d remaining = _mm_set1_pd(rest), zero = _mm_setzero_pd(), middle = _mm_set1_pd(cx), half = _mm_set1_pd(0.5);
	for (; i + 1 < n; i += 2)
	{
		const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(xs + i));
		const __m128d s = _mm_add_pd(_mm_sub_pd(_mm_cvtepi32_pd(x), middle), half);
		const __m128d root = _mm_sqrt_pd(_mm_max_pd(zero, _mm_sub_pd(remaining, _mm_mul_pd(s, s))));
		_mm_storeu_pd(out + i, _mm_mul_pd(vk, _mm_add_pd(_mm_add_pd(_mm_mul_pd(s, sx), part), _mm_mul_pd(root, sz))));
	}
#endif
	for (; i < n; ++i)
	{
		const double s = xs[i] - cx + 0.5;
		out[i] = k * (s * sun.x + rowPart + std::sqrt(std::max(0.0, rest - s * s)) * sun.z);
	}
}

/// The least index with the code, for a code above 0: where a rising index enters it.
/// Codes 1 to 241 truncate the index toward 0, so code 121 holds from -1 to 1 (ends excluded).
double codeEntry(int code)
{
	if (code >= 242)
		return 120;
	if (code > 121)
		return code - 121;
	return code - 122;
}

/// Where the code may change in a block of pixels x0 to end along which the index runs one
/// way, from code0 at x0 to the neighbouring code1 at end: the pixel where the straight line
/// between the ends reaches code1's bound; -1 when the codes are not neighbours.
int crossingGuess(int x0, int end, double v0, double v1, int code0, int code1)
{
	if (std::abs(code1 - code0) != 1 || code0 == 0 || code1 == 0 || end <= x0)
		return -1;
	const double t = (codeEntry(std::max(code0, code1)) - v0) / (v1 - v0);
	if (!(t > 0 && t <= 1))
		return -1;
	// Rounded up; the product lies within (0, end - x0].
	const double along = t * (end - x0);
	const int whole = static_cast<int>(along);
	return std::clamp(x0 + whole + (whole < along ? 1 : 0), x0 + 1, end);
}

/// The first pixel with code1 after the guess missed it by one, confirmed by its code and
/// the code of the pixel before it (which, the codes running one way, settles it); -1 if
/// neither neighbour of the guess is it.
template <class Index>
int crossingNear(int guess, int x0, int end, int code0, int code1, const Index &index)
{
	for (int j : {guess - 1, guess + 1})
		if (j > x0 && j <= end && shadeCode(index(j)) == code1 && shadeCode(index(j - 1)) == code0)
			return j;
	return -1;
}

/// Warns of a missing texture frame once per program run.
void warnMissingTexture(int frame)
{
	static bool warned = false;
	if (!warned)
	{
		warned = true;
		Log(LOG_WARNING) << "TEXTURE.DAT has no frame " << frame << ": land polygons that need it are not drawn";
	}
}

bool isPlaced(const Target *target)
{
	return std::fabs(target->getLongitude()) > Epsilon || std::fabs(target->getLatitude()) > Epsilon;
}

}

void Globe::Bounds::clear()
{
	x0 = y0 = INT_MAX;
	x1 = y1 = INT_MIN;
}

void Globe::Bounds::add(int x, int y, int w, int h)
{
	x0 = std::min(x0, x);
	y0 = std::min(y0, y);
	x1 = std::max(x1, x + w);
	y1 = std::max(y1, y + h);
}

void Globe::makeMarkers()
{
	const bool ring[9] = {1, 1, 1, 1, 0, 1, 1, 1, 1};
	const bool plus[9] = {0, 1, 0, 1, 0, 1, 0, 1, 0};
	const bool plusCentre[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
	const bool cross[9] = {1, 0, 1, 0, 1, 0, 1, 0, 1};
	const bool all[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
	struct Design
	{
		const bool *pattern;
		Uint8 color;
	};
	const Design designs[MARKER_COUNT] = {{ring, 9}, {ring, 1},	 {plus, 11}, {cross, 3}, {all, 14},
										  {plusCentre, 13}, {cross, 7}, {cross, 5}, {plusCentre, 1}};
	for (int m = 0; m < MARKER_COUNT; ++m)
	{
		auto image = std::make_unique<Surface>(3, 3);
		for (int i = 0; i < 9; ++i)
			if (designs[m].pattern[i])
				image->setPixel(i % 3, i / 3, designs[m].color);
		_markerImages[m] = std::move(image);
	}
	_markerImages[CITY_MARKER]->setPixel(1, 1, 11);
}

void Globe::cachePolygons()
{
	// The lists keep their room from one view to the next.
	_cache.clear();
	_cacheX.clear();
	_cacheY.clear();
	for (size_t i = 0; i < _land->size(); ++i)
	{
		const LandPolygon &polygon = _land->getPolygon(i);
		const GlobeVector *vertices = _land->getVertices(i);
		double most = 0.0, least = 0.0;
		for (int j = 0; j < polygon.getPoints(); ++j)
		{
			const double f = _view.facing(vertices[j]);
			if (f > most)
				most = f;
			else if (f < least)
				least = f;
		}
		// The most averted vertex lies further behind the rim than the most facing one lies before it.
		if (-least > most)
			continue;
		_cache.push_back({i, polygon.getTexture(), _cacheX.size(), polygon.getPoints()});
		for (int j = 0; j < polygon.getPoints(); ++j)
		{
			int16_t x, y;
			_view.toScreen(vertices[j], x, y);
			_cacheX.push_back(x);
			_cacheY.push_back(y);
		}
	}
}

void Globe::draw()
{
	if (_redraw)
		cachePolygons();
	_redraw = false;
	// Clearing the surface is part of the ocean's drawing: each pixel is written once.
	drawOcean();
	drawLand();
	// The radar circles darken the land and ocean before the shading; the flight paths
	// darken the shaded globe.
	drawRadars();
	drawShade();
	drawMarkers();
	drawDetail();
	drawFlights();
}

void Globe::drawOcean()
{
	// Larger than the sphere: the shading clears what lies outside it.
	const int radius = static_cast<Uint16>(_view.getRadius() + 20);
	const int cx = _view.getCenterX() + 1, cy = _view.getCenterY();
	const int width = getWidth(), height = getHeight();
	if (width <= 0)
		return;
	lock();
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	for (int y = 0; y < height; ++y)
	{
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		const double dy = y - cy;
		int left = width, right = -1;
		if (y >= cy - radius && y <= cy + radius)
		{
			const int half = static_cast<int>(std::sqrt(static_cast<double>(radius) * radius - dy * dy));
			left = std::max(0, cx - half);
			right = std::min(width - 1, cx + half);
		}
		if (left > right)
		{
			std::memset(row, 0, static_cast<size_t>(width));
			continue;
		}
		std::memset(row, 0, static_cast<size_t>(std::max(0, left)));
		std::memset(row + left, OceanColor, static_cast<size_t>(right - left + 1));
		std::memset(row + right + 1, 0, static_cast<size_t>(std::max(0, width - 1 - right)));
	}
	unlock();
}

void Globe::drawLand()
{
	const int band = static_cast<int>(_zoom * 0.5);
	lock();
	for (const CachedPolygon &polygon : _cache)
	{
		const int frame = polygon.texture + (2 - band) * LandPolygon::TextureCount;
		Surface *texture = _textures->getFrame(frame);
		if (texture == nullptr)
		{
			warnMissingTexture(frame);
			continue;
		}
		fillTexturedPolygon(polygon, texture);
	}
	unlock();
}

void Globe::fillTexturedPolygon(const CachedPolygon &polygon, Surface *texture)
{
	const int n = polygon.count;
	if (n < 3)
		return;
	const int16_t *xs = &_cacheX[polygon.first], *ys = &_cacheY[polygon.first];
	int top = ys[0], bottom = ys[0], left = xs[0], right = xs[0];
	for (int i = 1; i < n; ++i)
	{
		top = std::min<int>(top, ys[i]);
		bottom = std::max<int>(bottom, ys[i]);
		left = std::min<int>(left, xs[i]);
		right = std::max<int>(right, xs[i]);
	}
	const int width = getWidth(), height = getHeight();
	const int first = std::max(top, 0), last = std::min(bottom, height - 1);
	if (first > last || right < 0 || left >= width)
		return;
	SDL_Surface *tex = texture->getSurface();
	const int tw = tex->w, th = tex->h;
	if (tw <= 0 || th <= 0)
		return;
	const bool wrapByMask = (tw & (tw - 1)) == 0;
	const Uint8 *texels = static_cast<const Uint8 *>(tex->pixels);
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);

	// The edges that are not level, each from its upper end, with its slope.
	_edges.resize(static_cast<size_t>(n));
	_crossings.resize(static_cast<size_t>(n));
	Edge *edges = _edges.data();
	int edgeCount = 0;
	for (int i = 0; i < n; ++i)
	{
		const int j = i == 0 ? n - 1 : i - 1;
		int y1 = ys[j], y2 = ys[i], x1 = xs[j], x2 = xs[i];
		if (y1 == y2)
			continue;
		if (y1 > y2)
		{
			std::swap(y1, y2);
			std::swap(x1, x2);
		}
		edges[edgeCount++] = {y1, y2, static_cast<double>(x1), static_cast<double>(x2 - x1) / (y2 - y1)};
	}
	double *crossings = _crossings.data();
	// Corners are 16-bit: rounding through an offset needs no library call.
	auto nearest = [](double x) { return static_cast<int>(x + 65536.5) - 65536; };
	for (int y = first; y <= last; ++y)
	{
		// Edges hold their upper end but not their lower one, except on the last row, so
		// that polygons sharing an edge meet without a gap.
		int count = 0;
		for (int e = 0; e < edgeCount; ++e)
		{
			const Edge &edge = edges[e];
			if ((y >= edge.y1 && y < edge.y2) || (y == bottom && y > edge.y1 && y <= edge.y2))
			{
				// In order as they come: the lists are short.
				const double x = edge.x1 + (y - edge.y1) * edge.slope;
				int k = count++;
				while (k > 0 && crossings[k - 1] > x)
				{
					crossings[k] = crossings[k - 1];
					--k;
				}
				crossings[k] = x;
			}
		}
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		// The texture is anchored at the surface's corner.
		const Uint8 *texRow = texels + static_cast<size_t>((th & (th - 1)) == 0 ? y & (th - 1) : y % th) * tex->pitch;
		for (int k = 0; k + 1 < count; k += 2)
		{
			const int from = std::max(0, nearest(crossings[k]));
			const int to = std::min(width - 1, nearest(crossings[k + 1]));
			if (wrapByMask && to - from >= 16)
			{
				// Whole stretches of the texture's row at once.
				for (int x = from; x <= to;)
				{
					const int at = x & (tw - 1);
					const int length = std::min(tw - at, to - x + 1);
					std::memcpy(row + x, texRow + at, static_cast<size_t>(length));
					x += length;
				}
			}
			else if (wrapByMask)
			{
				for (int x = from; x <= to; ++x)
					row[x] = texRow[x & (tw - 1)];
			}
			else
			{
				for (int x = from; x <= to; ++x)
					row[x] = texRow[x % tw];
			}
		}
	}
}

/// What the shading of one row of the globe works from.
struct Globe::ShadeRow
{
	Uint8 *row;
	/// The row's pixels inside the sphere.
	int first, last;
	/// The index at pixel x is k (s sun.x + rowPart + sqrt(rest - s^2) sun.z), s = x - cx + 0.5.
	double cx, k, rowPart, rest;
	/// Where the index turns along the row; away from it the index runs one way only.
	double turn;
	SunDirection sun;
	/// The sun lies before the globe.
	bool convex;
	const Uint8 *noiseRow;
};

void Globe::drawShade()
{
	const SunDirection sun = computeSunDirection(_view.getCenterLongitude(), _view.getCenterLatitude());
	// The normals are those of the current level's sphere, also while the zoom animates.
	const double r = _radii[_zoom];
	const double r2 = r * r;
	// Minus 250 times the cosine between the normal and the sun, the normal being
	// (s, u, sqrt(r2 - s2 - u2)) / r for the pixel at s across and u down from the middle.
	const double k = -250 / r;
	const int width = getWidth(), height = getHeight();
	const double cx = _view.getCenterX(), cy = _view.getCenterY();
	// Along a row the index is convex while the sun lies before the globe and concave while
	// it lies behind: a block whose two ends are both fully lit, or both fully dark, is so
	// throughout.
	const bool convex = sun.z >= 0;
	// Where the index changes by about a code or less per block, as on a large globe seen
	// close, a row's indexes are best worked out side by side and each block's one change of
	// code found by a probe; where it changes faster, in turn, block by block. The picture
	// is the same either way.
	const bool sideBySide = std::fabs(k) * Block <= 1.25;
	const double spread = std::sqrt(sun.x * sun.x + sun.z * sun.z);
	lock();
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	for (int y = 0; y < height; ++y)
	{
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		const double u = y - cy + 0.5;
		const double u2 = u * u;
		if (!(u2 < r2))
		{
			std::memset(row, 0, static_cast<size_t>(width));
			continue;
		}
		// The row's part inside the sphere, from its half width, widened by a pixel and
		// then trimmed by the exact test.
		const double half = std::sqrt(r2 - u2);
		int first = std::max(0, static_cast<int>(std::floor(cx - 0.5 - half)));
		int last = std::min(width - 1, static_cast<int>(std::ceil(cx - 0.5 + half)));
		auto inside = [&](int x) {
			const double s = x - cx + 0.5;
			return s * s + u2 < r2;
		};
		while (first <= last && !inside(first))
			++first;
		while (last >= first && !inside(last))
			--last;
		if (first > last)
		{
			std::memset(row, 0, static_cast<size_t>(width));
			continue;
		}
		std::memset(row, 0, static_cast<size_t>(first));
		std::memset(row + last + 1, 0, static_cast<size_t>(width - 1 - last));

		const ShadeRow shadeRow{row, first, last, cx, k, u * sun.y, r2 - u2,
			spread > 0 && sun.z != 0 ? (sun.z > 0 ? 1 : -1) * sun.x * std::sqrt(r2 - u2) / spread + cx - 0.5 : -1e9, sun,
			convex, &_noiseRows[static_cast<size_t>(((y + _y) % 60 + 60) % 60) * NoiseRowLength]};
		if (sideBySide)
			shadeRowSideBySide(shadeRow);
		else
			shadeRowInTurn(shadeRow);
	}
	unlock();
}

void Globe::shadeRowInTurn(const ShadeRow &r)
{
	Uint8 *row = r.row;
	const int first = r.first, last = r.last;
	const double cx = r.cx, k = r.k, rowPart = r.rowPart, rest = r.rest, turn = r.turn;
	const SunDirection sun = r.sun;
	const bool convex = r.convex;
	const double litLimit = LitLimit, darkLimit = DarkLimit;
	const Uint8 *noiseRow = r.noiseRow;
	const NoisyShades &shades = noisyShades();
	auto index = [&](int x) {
		const double s = x - cx + 0.5;
		return k * (s * sun.x + rowPart + std::sqrt(std::max(0.0, rest - s * s)) * sun.z);
	};
	// Each block is judged by the index at its first pixel and at the first pixel after
	// it (the last pixel of the row ends the last block): one new index per block.
	double v0 = index(first);
	bool lastLit = true;
	for (int x0 = first; x0 <= last;)
	{
		// Far from the night a long stretch is lit at once: one test for four blocks.
		if (convex && lastLit && v0 <= litLimit && x0 + 4 * Block <= last)
		{
			const double v = index(x0 + 4 * Block);
			if (v <= litLimit)
			{
				if (_texturesHaveOceanShades)
					litOcean(row + x0, 4 * Block);
				x0 += 4 * Block;
				v0 = v;
				continue;
			}
		}
		const int x1 = std::min(x0 + Block - 1, last);
		const int end = std::min(x1 + 1, last);
		const double v1 = index(end);
		const int next = x1 + 1;
		lastLit = false;
		if (convex && v0 <= litLimit && v1 <= litLimit)
		{
			if (_texturesHaveOceanShades)
				litOcean(row + x0, x1 - x0 + 1);
			lastLit = true;
		}
		else if (!convex && v0 >= darkLimit && v1 >= darkLimit)
		{
			darkRun(row + x0, x1 - x0 + 1);
		}
		else
		{
			const Uint8 *noise = noiseRow + ((x0 + _x) % 60 + 60) % 60;
			const int count = x1 - x0 + 1;
			const int code0 = shadeCode(v0);
			Uint8 *pixel = row + x0;
			// Running one way with the same code at both ends, the block has it throughout.
			if ((turn < x0 - 1 || turn > end + 1) && code0 == shadeCode(v1))
			{
				shadeBlock(shades, pixel, noise, count, code0, code0, count);
			}
			else
			{
				int code[Block];
				blockCodes(code, count, x0 - cx + 0.5, k, sun, rowPart, rest);
				shadeBlockByCodes(shades, pixel, noise, count, code);
			}
		}
		x0 = next;
		v0 = v1;
	}
}

void Globe::shadeRowSideBySide(const ShadeRow &r)
{
	Uint8 *row = r.row;
	const int first = r.first, last = r.last;
	const double cx = r.cx, k = r.k, rowPart = r.rowPart, rest = r.rest, turn = r.turn;
	const SunDirection sun = r.sun;
	const bool convex = r.convex;
	const double litLimit = LitLimit, darkLimit = DarkLimit;
	const Uint8 *noiseRow = r.noiseRow;
	const NoisyShades &shades = noisyShades();
	auto index = [&](int x) {
		const double s = x - cx + 0.5;
		return k * (s * sun.x + rowPart + std::sqrt(std::max(0.0, rest - s * s)) * sun.z);
	};
	// Each block is judged by the index at its first pixel and at the first pixel after
	// it (the last pixel of the row ends the last block), and a span of four blocks whose
	// ends are both fully lit (or both dark, the sun behind) is so throughout. The indexes
	// are worked out a row at a time, each on its own and so with the same value as one
	// at a time, but side by side rather than waiting for one another: first the spans'
	// ends, then the block ends inside the spans that are neither, then the probes.
	const int blocks = (last - first) / Block + 1;
	const int spans = (blocks + SpanBlocks - 1) / SpanBlocks;
	const size_t scratch = static_cast<size_t>(4 * blocks + 4);
	if (_shadeAt.size() < scratch)
	{
		_shadeAt.resize(scratch);
		_shadeIndex.resize(scratch);
		_shadeCode.resize(scratch);
	}
	// Per block end e (pixel min(first + e Block, last)): its index and code; after them
	// the list of pixels being worked out, with the block end each is for.
	double *v = _shadeIndex.data();
	int *code = _shadeCode.data();
	int *list = _shadeAt.data(), *listFor = list + (blocks + 1);
	double *listIndex = v + (blocks + 1);
	auto endAt = [&](int e) { return std::min(first + e * Block, last); };
	auto spanEnd = [&](int span) { return std::min((span + 1) * SpanBlocks, blocks); };
	auto uniform = [&](double v0, double v1) {
		return convex ? v0 <= litLimit && v1 <= litLimit : v0 >= darkLimit && v1 >= darkLimit;
	};
	auto workOut = [&](int count) {
		indexesAt(list, count, listIndex, cx, k, sun, rowPart, rest);
		for (int i = 0; i < count; ++i)
		{
			v[listFor[i]] = listIndex[i];
			code[listFor[i]] = shadeCode(listIndex[i]);
		}
	};
	int listed = 0;
	for (int span = 0; span <= spans; ++span)
	{
		const int e = std::min(span * SpanBlocks, blocks);
		list[listed] = endAt(e);
		listFor[listed++] = e;
	}
	workOut(listed);
	// Whether each span is fully lit or dark throughout, after the probes' places.
	int *whole = code + (2 * blocks + 2);
	listed = 0;
	for (int span = 0; span < spans; ++span)
	{
		whole[span] = uniform(v[span * SpanBlocks], v[spanEnd(span)]);
		if (whole[span])
			continue;
		for (int e = span * SpanBlocks + 1; e < spanEnd(span); ++e)
		{
			list[listed] = endAt(e);
			listFor[listed++] = e;
		}
	}
	if (listed == 0 && uniform(v[0], v[blocks]))
	{
		// The whole row at once.
		if (!convex)
			darkRun(row + first, last - first + 1);
		else if (_texturesHaveOceanShades)
			litOcean(row + first, last - first + 1);
		return;
	}
	workOut(listed);
	// A block running one way between neighbouring codes changes code once: where the
	// straight line between its ends says, to be confirmed by the codes either side. The
	// probes of block b, if any, are list entries probe[b] and probe[b] + 1.
	int *probe = code + (blocks + 1);
	int probes = 0;
	for (int span = 0; span < spans; ++span)
	{
		if (whole[span])
			continue;
		for (int b = span * SpanBlocks; b < spanEnd(span); ++b)
		{
			probe[b] = -1;
			const int x0 = first + b * Block, end = endAt(b + 1);
			if (uniform(v[b], v[b + 1]) || !(turn < x0 - 1 || turn > end + 1))
				continue;
			const int guess = crossingGuess(x0, end, v[b], v[b + 1], code[b], code[b + 1]);
			if (guess < 0)
				continue;
			probe[b] = probes;
			list[probes++] = guess - 1;
			list[probes++] = guess;
		}
	}
	indexesAt(list, probes, listIndex, cx, k, sun, rowPart, rest);
	// The pixels: a fully lit or dark span at once, and its neighbours with it.
	const unsigned noiseFirst = static_cast<unsigned>(((first + _x) % 60 + 60) % 60);
	auto plainRun = [&](int from, int to) {
		if (!convex)
			darkRun(row + from, to - from + 1);
		else if (_texturesHaveOceanShades)
			litOcean(row + from, to - from + 1);
	};
	for (int span = 0; span < spans; ++span)
	{
		if (whole[span])
		{
			int next = span + 1;
			while (next < spans && whole[next])
				++next;
			plainRun(first + span * SpanBlocks * Block, std::min(first + next * SpanBlocks * Block - 1, last));
			span = next - 1;
			continue;
		}
		for (int b = span * SpanBlocks; b < spanEnd(span); ++b)
		{
			const int x0 = first + b * Block;
			const int x1 = std::min(x0 + Block - 1, last);
			if (uniform(v[b], v[b + 1]))
			{
				plainRun(x0, x1);
				continue;
			}
			const int count = x1 - x0 + 1;
			Uint8 *pixel = row + x0;
			const Uint8 *noise = noiseRow + (noiseFirst + static_cast<unsigned>(b * Block)) % 60;
			const int end = endAt(b + 1);
			const int code0 = code[b], code1 = code[b + 1];
			// Running one way, the codes change only where the index crosses their bounds:
			// the same code at both ends holds throughout.
			int split = -1;
			if ((turn < x0 - 1 || turn > end + 1) && code0 == code1)
			{
				split = count;
			}
			else if (probe[b] >= 0)
			{
				const int guess = list[probe[b] + 1];
				const int j = shadeCode(listIndex[probe[b]]) == code0 && shadeCode(listIndex[probe[b] + 1]) == code1
								  ? guess
								  : crossingNear(guess, x0, end, code0, code1, index);
				split = j < 0 ? -1 : j - x0;
			}
			if (split >= 0)
			{
				shadeBlock(shades, pixel, noise, count, code0, code1, split);
			}
			else
			{
				int blockCode[Block];
				blockCodes(blockCode, count, x0 - cx + 0.5, k, sun, rowPart, rest);
				shadeBlockByCodes(shades, pixel, noise, count, blockCode);
			}
		}
	}
}

void Globe::drawShadedLine(Surface *layer, Bounds &bounds, int shade, double x1, double y1, double x2, double y2)
{
	const double w = getWidth(), h = getHeight();
	const bool inside = x1 >= 0 && x1 <= w && y1 >= 0 && y1 <= h && x2 >= 0 && x2 <= w && y2 >= 0 && y2 <= h;
	if (!inside && _clip->clipLine(x1, y1, x2, y2) == 0)
		return;
	// Inside the rectangle the ends are not negative: truncation is a plain conversion.
	const int tx1 = static_cast<int>(x1), ty1 = static_cast<int>(y1), tx2 = static_cast<int>(x2), ty2 = static_cast<int>(y2);
	const int n = std::max(std::abs(tx2 - tx1), std::abs(ty2 - ty1));
	if (n == 0)
		return;
	auto unitStep = [](double a, double b) { return b < a ? -1.0 : (std::fabs(b - a) <= Epsilon ? 0.0 : 1.0); };
	double stepX, stepY;
	if (std::abs(tx2 - tx1) >= std::abs(ty2 - ty1))
	{
		stepX = unitStep(x1, x2);
		stepY = (y2 - y1) / n;
	}
	else
	{
		stepY = unitStep(y1, y2);
		stepX = (x2 - x1) / n;
	}
	bounds.add(std::min(tx1, tx2), std::min(ty1, ty2), std::abs(tx2 - tx1) + 1, std::abs(ty2 - ty1) + 1);
	const int width = getWidth(), height = getHeight();
	const Uint8 *globe = static_cast<const Uint8 *>(_surface->pixels);
	Uint8 *target = static_cast<Uint8 *>(layer->getSurface()->pixels);
	const size_t pitch = _surface->pitch, targetPitch = layer->getSurface()->pitch;
	double x = x1, y = y1;
	for (int i = 0; i < n; ++i)
	{
		const int px = static_cast<int>(x), py = static_cast<int>(y);
		if (px >= 0 && px < width && py >= 0 && py < height)
		{
			const Uint8 c = globe[static_cast<size_t>(py) * pitch + px];
			if (c != 0)
				target[static_cast<size_t>(py) * targetPitch + px] =
					static_cast<Uint8>(isOcean(c) ? 200 + shade : std::min(c + shade, (c & 0xF0) + 15));
		}
		x += stepX;
		y += stepY;
	}
}

namespace
{

/// The cosines and sines of the steps round a circle of n segments, for the usual counts.
const std::vector<std::pair<double, double>> &circleSteps(int n)
{
	static std::vector<std::pair<double, double>> steps[2];
	static std::vector<std::pair<double, double>> other;
	auto make = [](std::vector<std::pair<double, double>> &out, int segments) {
		out.clear();
		for (int k = 0;; ++k)
		{
			const double theta = k * (2 * PI / segments);
			if (!(theta <= 6.293185307179586))
				break;
			out.push_back({std::cos(theta), std::sin(theta)});
		}
	};
	if (n == 24 || n == 48)
	{
		std::vector<std::pair<double, double>> &s = steps[n == 48 ? 1 : 0];
		if (s.empty())
			make(s, n);
		return s;
	}
	make(other, n);
	return other;
}

}

void Globe::drawRadarCircle(int segments, double lat, double lon, double angle)
{
	// The points at the angle from the centre, bearing theta from the south towards the east.
	const GlobeVector c = toGlobeVector(lon, lat);
	const double sinLat = std::sin(lat), cosLat = std::cos(lat), sinLon = std::sin(lon), cosLon = std::cos(lon);
	const GlobeVector south = {-sinLat * cosLon, -sinLat * sinLon, cosLat};
	const GlobeVector east = {-sinLon, cosLon, 0.0};
	const double sinAngle = std::sin(angle), cosAngle = std::cos(angle);
	double prevX = 0, prevY = 0;
	bool firstPoint = true;
	for (const auto &step : circleSteps(segments))
	{
		const double a = sinAngle * step.first, b = sinAngle * step.second;
		const GlobeVector p = {cosAngle * c.x + a * south.x + b * east.x, cosAngle * c.y + a * south.y + b * east.y,
							   cosAngle * c.z + a * south.z};
		double x, y;
		_view.toScreenExact(p, x, y);
		if (!firstPoint && _view.facing(p) >= 0)
			drawShadedLine(_radars.get(), _radarBounds, 4, x, y, prevX, prevY);
		firstPoint = false;
		prevX = x;
		prevY = y;
	}
}

void Globe::clearLayer(Surface *layer, Bounds &bounds)
{
	SDL_Surface *surface = layer->getSurface();
	const int x0 = std::max(bounds.x0, 0), y0 = std::max(bounds.y0, 0);
	const int x1 = std::min(bounds.x1, surface->w), y1 = std::min(bounds.y1, surface->h);
	if (!bounds.empty() && x0 < x1 && y0 < y1)
	{
		// Row by row through memset, which clears the wide rows of a large window faster
		// than SDL's fill.
		layer->lock();
		Uint8 *pixels = static_cast<Uint8 *>(surface->pixels);
		for (int y = y0; y < y1; ++y)
			std::memset(pixels + static_cast<size_t>(y) * surface->pitch + x0, 0, static_cast<size_t>(x1 - x0));
		layer->unlock();
	}
	bounds.clear();
}

void Globe::drawRadars()
{
	clearLayer(_radars.get(), _radarBounds);
	if (!Options::globeRadarLines)
		return;
	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	const Ruleset *rules = _game != nullptr ? _game->getRuleset() : nullptr;
	_radars->lock();
	_radarAngles.clear();
	const bool allRadars = _placementMode && Options::globeAllRadarsOnBaseBuild;
	if (_placementMode && rules != nullptr)
	{
		// Every radar the new base could build, around the point under the mouse.
		for (const std::string &type : rules->getBaseFacilitiesList())
		{
			const RuleBaseFacility *facility = rules->getBaseFacility(type);
			if (facility == nullptr)
				continue;
			const double angle = facility->getRadarRange() * MileAngle;
			drawRadarCircle(48, _placementLat, _placementLon, angle);
			if (Options::globeAllRadarsOnBaseBuild)
				_radarAngles.push_back(angle);
		}
	}
	if (campaign != nullptr)
	{
		for (Base *base : *campaign->getBases())
		{
			if (!isPlaced(base))
				continue;
			if (allRadars)
			{
				for (double angle : _radarAngles)
					drawRadarCircle(48, base->getLatitude(), base->getLongitude(), angle);
				continue;
			}
			int range = 0;
			for (const BaseFacility *facility : *base->getFacilities())
				if (facility->getBuildTime() == 0)
					range = std::max(range, facility->getRules()->getRadarRange());
			if (range > 0)
				drawRadarCircle(48, base->getLatitude(), base->getLongitude(), range * MileAngle);
		}
		// Crafts out also carry their radars from bases not yet placed.
		for (Base *base : *campaign->getBases())
		{
			for (Craft *craft : *base->getCrafts())
			{
				if (craft->getStatus() != Craft::OUT)
					continue;
				const double angle = craft->getRules()->getRadarRange() * MileAngle;
				if (angle > 0)
					drawRadarCircle(24, craft->getLatitude(), craft->getLongitude(), angle);
			}
		}
	}
	_radars->unlock();
}

void Globe::drawFlightPath(double lon1, double lat1, double lon2, double lat2)
{
	GlobeVector p = toGlobeVector(lon1, lat1);
	const GlobeVector q = toGlobeVector(lon2, lat2);
	// Antipodes: every way round is as short, so none is drawn.
	if (std::fabs(p.x + q.x) <= Epsilon && std::fabs(p.y + q.y) <= Epsilon && std::fabs(p.z + q.z) <= Epsilon)
		return;
	// Straight through the globe in equal steps, each point seen where it stands above.
	const GlobeVector d = {q.x - p.x, q.y - p.y, q.z - p.z};
	const int n = static_cast<uint16_t>(15 * (d.x * d.x + d.y * d.y + d.z * d.z) + 1);
	const GlobeVector step = {d.x / n, d.y / n, d.z / n};
	auto onSphere = [](const GlobeVector &v) {
		const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
		return GlobeVector{v.x / length, v.y / length, v.z / length};
	};
	double x, y;
	_view.toScreenExact(onSphere(p), x, y);
	bool hidden = _view.facing(p) < 0;
	for (int i = 0; i < n; ++i)
	{
		p = {p.x + step.x, p.y + step.y, p.z + step.z};
		double nextX, nextY;
		_view.toScreenExact(onSphere(p), nextX, nextY);
		const bool nextHidden = _view.facing(p) < 0;
		if (!hidden && !nextHidden)
			drawShadedLine(_radars.get(), _radarBounds, 8, x, y, nextX, nextY);
		x = nextX;
		y = nextY;
		hidden = nextHidden;
	}
}

void Globe::drawFlights()
{
	if (!Options::globeFlightPaths)
		return;
	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	if (campaign == nullptr)
		return;
	_radars->lock();
	for (Base *base : *campaign->getBases())
	{
		for (Craft *craft : *base->getCrafts())
		{
			const Target *destination = craft->getDestination();
			if (craft->getStatus() != Craft::OUT || destination == nullptr)
				continue;
			drawFlightPath(craft->getLongitude(), craft->getLatitude(), destination->getLongitude(), destination->getLatitude());
		}
	}
	_radars->unlock();
}

void Globe::drawLine(Surface *layer, Bounds &bounds, Uint8 color, int x1, int y1, int x2, int y2)
{
	double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
	// The clipping rectangle reaches one past the last pixel: keep to the layer itself.
	LineClip clip(0.0, layer->getWidth() - 1, 0.0, layer->getHeight() - 1);
	if (clip.clipLine(fx1, fy1, fx2, fy2) == 0)
		return;
	int ax = static_cast<int>(std::lround(fx1)), ay = static_cast<int>(std::lround(fy1));
	const int bx = static_cast<int>(std::lround(fx2)), by = static_cast<int>(std::lround(fy2));
	bounds.add(std::min(ax, bx), std::min(ay, by), std::abs(bx - ax) + 1, std::abs(by - ay) + 1);
	const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
	const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
	int error = dx + dy;
	for (;;)
	{
		layer->setPixel(ax, ay, color);
		if (ax == bx && ay == by)
			break;
		const int e2 = 2 * error;
		if (e2 >= dy)
		{
			error += dy;
			ax += sx;
		}
		if (e2 <= dx)
		{
			error += dx;
			ay += sy;
		}
	}
}

void Globe::drawLonLatLine(Surface *layer, Bounds &bounds, Uint8 color, double lon1, double lat1, double lon2, double lat2)
{
	double dLon = lon2 - lon1;
	if (dLon < 0)
		dLon += 2 * PI;
	const double dLat = lat2 - lat1;
	const double segments = std::fabs(dLon) < 0.01 ? std::fabs(dLat / (2 * PI) * 48) : std::fabs(dLon / (2 * PI) * 96);
	const int n = static_cast<int>(std::clamp(std::trunc(segments), 1.0, static_cast<double>(MaxLonLatSegments)));
	for (int k = 0; k < n; ++k)
	{
		const double aLon = lon1 + k * dLon / n, aLat = lat1 + k * dLat / n;
		const double bLon = lon1 + (k + 1) * dLon / n, bLat = lat1 + (k + 1) * dLat / n;
		if (_view.facing(bLon, bLat) < 0 || isPointHidden(aLon, aLat))
			continue;
		int16_t ax, ay, bx, by;
		lonLatToScreen(aLon, aLat, ax, ay);
		lonLatToScreen(bLon, bLat, bx, by);
		drawLine(layer, bounds, color, ax, ay, bx, by);
	}
}

void Globe::drawLabel(Text &label, int x, int y, const std::wstring &text)
{
	const int w = label.getWidth(), h = label.getHeight();
	const int layerWidth = _detail->getWidth(), layerHeight = _detail->getHeight();
	// Off the layer nothing would show.
	if (x >= layerWidth || y >= layerHeight || x + w <= 0 || y + h <= 0)
		return;
	// Names do not change while the globe lives: each is laid out and drawn once.
	auto found = _labelPictures.find({label.getColor() + 256 * w, text});
	if (found == _labelPictures.end())
	{
		label.setText(text);
		label.draw();
		std::vector<Uint8> picture(static_cast<size_t>(w) * h);
		for (int j = 0; j < h; ++j)
			for (int i = 0; i < w; ++i)
				picture[static_cast<size_t>(j) * w + i] = label.getPixel(i, j);
		found = _labelPictures.emplace(std::make_pair(label.getColor() + 256 * w, text), std::move(picture)).first;
	}
	const std::vector<Uint8> &picture = found->second;
	Uint8 *pixels = static_cast<Uint8 *>(_detail->getSurface()->pixels);
	const size_t pitch = _detail->getSurface()->pitch;
	const int i0 = std::max(0, -x), i1 = std::min(w, layerWidth - x);
	for (int j = std::max(0, -y); j < std::min(h, layerHeight - y); ++j)
	{
		const Uint8 *from = &picture[static_cast<size_t>(j) * w];
		Uint8 *to = pixels + static_cast<size_t>(y + j) * pitch + x;
		for (int i = i0; i < i1; ++i)
			if (from[i] != 0)
				to[i] = from[i];
	}
	_detailBounds.add(x, y, w, h);
}

void Globe::drawDebugAreas()
{
	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	if (campaign == nullptr)
		return;
	if (!campaign->getDebugMode())
	{
		if (_debugAreasShown)
		{
			debugAreaMode = (debugAreaMode + 1) % 3;
			_debugAreasShown = false;
		}
		return;
	}
	_debugAreasShown = true;
	auto rectangle = [&](Uint8 color, double lon1, double lon2, double lat1, double lat2) {
		// Along the longitudes eastwards, so that an area across the zero meridian is drawn
		// the short way.
		drawLonLatLine(_detail.get(), _detailBounds, color, lon1, lat1, lon2, lat1);
		drawLonLatLine(_detail.get(), _detailBounds, color, lon1, lat2, lon2, lat2);
		drawLonLatLine(_detail.get(), _detailBounds, color, lon1, lat1, lon1, lat2);
		drawLonLatLine(_detail.get(), _detailBounds, color, lon2, lat1, lon2, lat2);
	};
	if (debugAreaMode == 0)
	{
		int k = 1;
		for (const Country *country : *campaign->getCountries())
		{
			const RuleCountry *rule = country->getRules();
			for (size_t a = 0; a < rule->getLonMin().size(); ++a)
				rectangle(static_cast<Uint8>(10 * k), rule->getLonMin()[a], rule->getLonMax()[a], rule->getLatMin()[a],
					rule->getLatMax()[a]);
			++k;
		}
	}
	else if (debugAreaMode == 1)
	{
		int k = 1;
		for (const Region *region : *campaign->getRegions())
		{
			const RuleRegion *rule = region->getRules();
			for (size_t a = 0; a < rule->getLonMin().size(); ++a)
				rectangle(static_cast<Uint8>(10 * k), rule->getLonMin()[a], rule->getLonMax()[a], rule->getLatMin()[a],
					rule->getLatMax()[a]);
			++k;
		}
	}
	else
	{
		const double toRadians = PI / 180;
		for (const Region *region : *campaign->getRegions())
		{
			const std::vector<MissionZone> &zones = region->getRules()->getMissionZones();
			for (size_t z = 0; z < zones.size(); ++z)
			{
				for (const MissionArea &area : zones[z].areas)
					rectangle(static_cast<Uint8>(2 * z + 1), area.lonMin * toRadians, area.lonMax * toRadians,
						area.latMin * toRadians, area.latMax * toRadians);
			}
		}
	}
}

void Globe::drawDetail()
{
	clearLayer(_detail.get(), _detailBounds);
	if (!Options::globeDetail)
		return;
	_detail->lock();
	if (_zoom >= 1 && _game != nullptr && _game->getResourcePack() != nullptr)
	{
		const auto &lines = _game->getResourcePack()->getPolylines();
		if (_polylines.size() != lines.size())
		{
			_polylines.clear();
			for (const auto &line : lines)
			{
				std::vector<GlobeVector> points;
				for (int k = 0; k < line->getPoints(); ++k)
					points.push_back(toGlobeVector(line->getLongitude(k), line->getLatitude(k)));
				_polylines.push_back(std::move(points));
			}
		}
		for (const std::vector<GlobeVector> &line : _polylines)
		{
			for (size_t k = 0; k + 1 < line.size(); ++k)
			{
				if (_view.facing(line[k]) < 0 || _view.facing(line[k + 1]) < 0)
					continue;
				int16_t x1, y1, x2, y2;
				_view.toScreen(line[k], x1, y1);
				_view.toScreen(line[k + 1], x2, y2);
				drawLine(_detail.get(), _detailBounds, 162, x1, y1, x2, y2);
			}
		}
	}
	_detail->unlock();

	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	if (campaign != nullptr && _countryLabel != nullptr)
	{
		const Language *language = _game->getLanguage();
		if (_zoom >= 2)
		{
			for (const Country *country : *campaign->getCountries())
			{
				const RuleCountry *rule = country->getRules();
				const double lon = rule->getLabelLongitude(), lat = rule->getLabelLatitude();
				if (isPointHidden(lon, lat))
					continue;
				int16_t x, y;
				lonLatToScreen(lon, lat, x, y);
				drawLabel(*_countryLabel, x - 40, y, language->lookup(rule->getType()));
			}
		}
		if (_zoom >= 3)
		{
			Surface *city = _markerImages[CITY_MARKER].get();
			for (const Region *region : *campaign->getRegions())
			{
				for (const RuleCity *rule : region->getRules()->getCities())
				{
					if (_view.facing(rule->getLongitude(), rule->getLatitude()) < 0)
						continue;
					int16_t x, y;
					lonLatToScreen(rule->getLongitude(), rule->getLatitude(), x, y);
					city->setX(x - 1);
					city->setY(y - 1);
					city->blit(_detail.get());
					_detailBounds.add(x - 1, y - 1, 3, 3);
					_cityLabel->setColor(138);
					drawLabel(*_cityLabel, x - 40, y + 2, language->lookup(rule->getName()));
				}
			}
			_cityLabel->setColor(133);
			for (const Base *base : *campaign->getBases())
			{
				// A base not yet placed has no name on the map either.
				if (!isPlaced(base) || _view.facing(base->getLongitude(), base->getLatitude()) < 0)
					continue;
				int16_t x, y;
				lonLatToScreen(base->getLongitude(), base->getLatitude(), x, y);
				drawLabel(*_cityLabel, x - 40, y + 2, base->getName(language));
			}
		}
	}
	_detail->lock();
	drawDebugAreas();
	_detail->unlock();
}

void Globe::putMarker(Marker marker, double lon, double lat)
{
	if (isPointHidden(lon, lat))
		return;
	int16_t x, y;
	lonLatToScreen(lon, lat, x, y);
	const int left = x - 1, top = y - 1;
	const int width = _markers->getWidth(), height = _markers->getHeight();
	if (left >= width || top >= height || left + 3 <= 0 || top + 3 <= 0)
		return;
	const Surface *image = _markerImages[marker].get();
	for (int j = 0; j < 3; ++j)
		for (int i = 0; i < 3; ++i)
			if (const Uint8 c = image->getPixel(i, j))
				_markers->setPixel(left + i, top + j, c);
	// Kept on the layer, for the blit and the next clearing.
	const int x0 = std::max(0, left), y0 = std::max(0, top);
	const int x1 = std::min(width, left + 3), y1 = std::min(height, top + 3);
	_markerRects.push_back({static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0), static_cast<Uint16>(y1 - y0)});
}

void Globe::drawMarkers()
{
	// Only what the last drawing put there is cleared, unless the layer changed since.
	if (_markersClearAll)
	{
		_markers->draw();
		_markersClearAll = false;
	}
	else
	{
		for (SDL_Rect r : _markerRects)
			SDL_FillRect(_markers->getSurface(), &r, 0);
	}
	_markerRects.clear();
	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	if (campaign == nullptr)
		return;
	_markers->lock();
	for (const Base *base : *campaign->getBases())
		if (base->getLongitude() != 0.0 || base->getLatitude() != 0.0)
			putMarker(BASE_MARKER, base->getLongitude(), base->getLatitude());
	for (const Waypoint *waypoint : *campaign->getWaypoints())
		putMarker(WAYPOINT_MARKER, waypoint->getLongitude(), waypoint->getLatitude());
	for (const TerrorSite *site : *campaign->getTerrorSites())
		putMarker(TERROR_SITE_MARKER, site->getLongitude(), site->getLatitude());
	for (const AlienBase *base : *campaign->getAlienBases())
		if (base->isDiscovered())
			putMarker(ALIEN_BASE_MARKER, base->getLongitude(), base->getLatitude());
	for (const Ufo *ufo : *campaign->getUfos())
	{
		switch (ufo->getStatus())
		{
		case Ufo::FLYING:
			if (ufo->getDetected())
				putMarker(FLYING_UFO_MARKER, ufo->getLongitude(), ufo->getLatitude());
			break;
		case Ufo::LANDED:
			if (ufo->getDetected())
				putMarker(LANDED_UFO_MARKER, ufo->getLongitude(), ufo->getLatitude());
			break;
		case Ufo::CRASHED:
			putMarker(CRASHED_UFO_MARKER, ufo->getLongitude(), ufo->getLatitude());
			break;
		default:
			break;
		}
	}
	for (const Base *base : *campaign->getBases())
		for (const Craft *craft : *base->getCrafts())
			if (craft->getStatus() == Craft::OUT)
				putMarker(CRAFT_MARKER, craft->getLongitude(), craft->getLatitude());
	_markers->unlock();
}

}
