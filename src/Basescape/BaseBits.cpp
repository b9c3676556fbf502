#include "BaseBits.h"
#include <climits>
#include <set>
#include "Engine/Logger.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"

namespace Orvane
{

namespace
{

/// A frame missing once is missing on every redraw: it is reported the first time only.
void warnOnce(int64_t frame)
{
	static std::set<int64_t> warned;
	if (warned.insert(frame).second)
	{
		Log(LOG_WARNING) << "BASEBITS.PCK has no frame " << frame << "; it is left out";
	}
}

}

bool BaseBits::draw(const SpriteSet *set, int64_t frame, Surface *target, int x, int y)
{
	Surface *picture = nullptr;
	if (set != nullptr && frame >= INT_MIN && frame <= INT_MAX)
		picture = set->getFrame(static_cast<int>(frame));
	if (picture == nullptr)
	{
		warnOnce(frame);
		return false;
	}
	picture->setX(x);
	picture->setY(y);
	picture->blit(target);
	return true;
}

}
