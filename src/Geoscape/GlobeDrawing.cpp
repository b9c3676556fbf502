#include <algorithm>
#include <cmath>
#include "Engine/Logger.h"
#include "Engine/SpriteSet.h"
#include "Globe.h"
#include "LandMap.h"

namespace Orvane
{

namespace
{

const Uint8 OceanColor = 192;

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

}

void Globe::cachePolygons()
{
	_cache.clear();
	for (size_t i = 0; i < _land->size(); ++i)
	{
		const LandPolygon &polygon = _land->getPolygon(i);
		double most = 0.0, least = 0.0;
		for (int j = 0; j < polygon.getPoints(); ++j)
		{
			const double f = _view.facing(polygon.getLongitude(j), polygon.getLatitude(j));
			if (f > most)
				most = f;
			else if (f < least)
				least = f;
		}
		// The most averted vertex lies further behind the rim than the most facing one lies before it.
		if (-least > most)
			continue;
		_cache.push_back(polygon);
		LandPolygon &copy = _cache.back();
		for (int j = 0; j < copy.getPoints(); ++j)
		{
			int16_t x, y;
			_view.lonLatToScreen(copy.getLongitude(j), copy.getLatitude(j), x, y);
			copy.setX(j, x);
			copy.setY(j, y);
		}
	}
}

void Globe::draw()
{
	if (_redraw)
		cachePolygons();
	Surface::draw();
	drawOcean();
	drawLand();
	drawRadars();
	drawShade();
	drawMarkers();
	drawDetail();
}

void Globe::drawOcean()
{
	// Larger than the sphere: the shading clears what lies outside it.
	const int radius = static_cast<Uint16>(_view.getRadius() + 20);
	const int cx = _view.getCenterX() + 1, cy = _view.getCenterY();
	const int width = getWidth(), height = getHeight();
	lock();
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	const int top = std::max(0, cy - radius), bottom = std::min(height - 1, cy + radius);
	for (int y = top; y <= bottom; ++y)
	{
		const int dy = y - cy;
		const int half = static_cast<int>(std::sqrt(static_cast<double>(radius) * radius - static_cast<double>(dy) * dy));
		const int left = std::max(0, cx - half), right = std::min(width - 1, cx + half);
		if (left <= right)
			std::fill(pixels + static_cast<size_t>(y) * _surface->pitch + left,
				pixels + static_cast<size_t>(y) * _surface->pitch + right + 1, OceanColor);
	}
	unlock();
}

void Globe::drawLand()
{
	const int band = static_cast<int>(_zoom * 0.5);
	lock();
	for (const LandPolygon &polygon : _cache)
	{
		const int frame = polygon.getTexture() + (2 - band) * LandPolygon::TextureCount;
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

void Globe::fillTexturedPolygon(const LandPolygon &polygon, Surface *texture)
{
	const int n = polygon.getPoints();
	if (n < 3)
		return;
	int top = polygon.getY(0), bottom = polygon.getY(0);
	for (int i = 1; i < n; ++i)
	{
		top = std::min<int>(top, polygon.getY(i));
		bottom = std::max<int>(bottom, polygon.getY(i));
	}
	const int width = getWidth(), height = getHeight();
	const int first = std::max(top, 0), last = std::min(bottom, height - 1);
	if (first > last)
		return;
	SDL_Surface *tex = texture->getSurface();
	const int tw = tex->w, th = tex->h;
	if (tw <= 0 || th <= 0)
		return;
	const Uint8 *texels = static_cast<const Uint8 *>(tex->pixels);
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	_crossings.resize(static_cast<size_t>(n));
	for (int y = first; y <= last; ++y)
	{
		// Edges hold their upper end but not their lower one, except on the last row, so
		// that polygons sharing an edge meet without a gap.
		int count = 0;
		for (int i = 0; i < n; ++i)
		{
			const int j = i == 0 ? n - 1 : i - 1;
			int y1 = polygon.getY(j), y2 = polygon.getY(i);
			int x1 = polygon.getX(j), x2 = polygon.getX(i);
			if (y1 == y2)
				continue;
			if (y1 > y2)
			{
				std::swap(y1, y2);
				std::swap(x1, x2);
			}
			if ((y >= y1 && y < y2) || (y == bottom && y > y1 && y <= y2))
				_crossings[count++] = x1 + static_cast<double>(y - y1) * (x2 - x1) / (y2 - y1);
		}
		std::sort(_crossings.begin(), _crossings.begin() + count);
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		const Uint8 *texRow = texels + static_cast<size_t>(y % th) * tex->pitch;
		for (int k = 0; k + 1 < count; k += 2)
		{
			const int left = std::max(0, static_cast<int>(std::lround(_crossings[k])));
			const int right = std::min(width - 1, static_cast<int>(std::lround(_crossings[k + 1])));
			for (int x = left; x <= right; ++x)
				row[x] = texRow[x % tw];
		}
	}
}

void Globe::drawShade()
{
	// Everything outside the sphere goes back to colour 0.
	const double r = _view.getRadius();
	const int width = getWidth(), height = getHeight();
	lock();
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	for (int y = 0; y < height; ++y)
	{
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		const double u = y - _view.getCenterY() + 0.5;
		for (int x = 0; x < width; ++x)
		{
			const double s = x - _view.getCenterX() + 0.5;
			if (s * s + u * u >= r * r)
				row[x] = 0;
		}
	}
	unlock();
}

void Globe::drawRadars()
{
	_radars->draw();
}

void Globe::drawDetail()
{
	_detail->draw();
}

void Globe::drawMarkers()
{
	_markers->draw();
}

}
