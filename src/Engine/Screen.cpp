#include "Screen.h"
#include "Options.h"
#include "PlatformFiles.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Orvane
{

Screen::Geometry Screen::computeGeometry(int displayWidth, int displayHeight, int baseWidth, int baseHeight)
{
	Geometry g;
	g.scaleX = displayWidth / static_cast<double>(baseWidth);
	g.scaleY = displayHeight / static_cast<double>(baseHeight);
	if (!Options::keepAspectRatio)
		return g;

	// A resizable window has no fixed shape to stretch into.
	const double pixelRatio = (Options::nonSquarePixelRatio && !Options::allowResize) ? 1.2 : 1.0;
	bool cursorInBands;
	if (Options::fullscreen)
		cursorInBands = Options::cursorInBlackBandsInFullscreen;
	else if (Options::borderless)
		cursorInBands = Options::cursorInBlackBandsInBorderlessWindow;
	else
		cursorInBands = Options::cursorInBlackBandsInWindow;

	if (g.scaleX > g.scaleY)
	{
		const int pictureWidth = static_cast<int>(std::floor(baseWidth * g.scaleY));
		g.leftBlackBand = std::max(0, (displayWidth - pictureWidth) / 2);
		g.rightBlackBand = displayWidth - g.leftBlackBand - pictureWidth;
		if (cursorInBands)
		{
			g.scaleX = g.scaleY;
			g.cursorLeftBlackBand = g.leftBlackBand;
		}
	}
	else if (g.scaleY > g.scaleX)
	{
		const int pictureHeight = static_cast<int>(std::floor(baseHeight * g.scaleX * pixelRatio));
		g.topBlackBand = std::max(0, (displayHeight - pictureHeight) / 2);
		g.bottomBlackBand = std::max(0, displayHeight - g.topBlackBand - pictureHeight);
		if (cursorInBands)
		{
			// The picture's rows are pixelRatio times as tall as its columns are wide, so the
			// mouse must be divided by that height to land on the row it points at.
			g.scaleY = g.scaleX * pixelRatio;
			g.cursorTopBlackBand = g.topBlackBand;
		}
	}
	return g;
}

void Screen::updateScale(int &scaleOption, int mode, int &baseWidthOption, int &baseHeightOption, bool change)
{
	const double pixelRatio = Options::nonSquarePixelRatio ? 1.2 : 1.0;
	scaleOption = mode;
	int width, height;
	switch (mode)
	{
	case 1:
		width = 480;
		height = 300;
		break;
	case 2:
		width = 640;
		height = 400;
		break;
	case 3:
		width = Options::displayWidth / 3;
		height = static_cast<int>(Options::displayHeight / pixelRatio / 3);
		break;
	case 4:
		width = Options::displayWidth / 2;
		height = static_cast<int>(Options::displayHeight / pixelRatio * 0.5);
		break;
	case 5:
		width = Options::displayWidth;
		height = static_cast<int>(Options::displayHeight / pixelRatio);
		break;
	default:
		width = 320;
		height = 200;
		break;
	}
	baseWidthOption = std::max(width, 320);
	baseHeightOption = std::max(height, 200);
	if (change)
	{
		Options::baseXResolution = baseWidthOption;
		Options::baseYResolution = baseHeightOption;
	}
}

bool Screen::hqFilterCondition()
{
	if (!Options::useHQXFilter)
		return false;
	for (int factor = 2; factor <= 4; ++factor)
	{
		if (Options::displayWidth == Options::baseXResolution * factor &&
			Options::displayHeight == Options::baseYResolution * factor)
			return true;
	}
	return false;
}

std::string Screen::nextScreenshotPath(const std::string &folder)
{
	for (unsigned n = 0;; ++n)
	{
		char number[16];
		std::snprintf(number, sizeof(number), "%03u", n);
		const std::string path = folder + "screen" + number + ".png";
		if (!PlatformFiles::fileExists(path))
			return path;
	}
}

}
