#pragma once
#include <cstddef>
#include <string>

namespace Orvane
{

class Craft;
class Ufo;

/// What the clock's updates need of the interception windows and the globe around them.
class InterceptionHost
{
public:
	virtual ~InterceptionHost() = default;
	/// Open and waiting windows together.
	virtual size_t getInterceptionCount() const = 0;
	virtual bool hasQueuedInterceptions() const = 0;
	/// The zoom-in before a fight or the zoom-out after one runs: nothing moves meanwhile.
	virtual bool isZooming() const = 0;
	/// The windows wait for the globe to zoom in.
	virtual bool isInterceptionStarting() const = 0;
	/// Makes a waiting window for the fight; false while no window can be made.
	virtual bool queueInterception(Craft &craft, Ufo &ufo) = 0;
	/// Centres the globe, opens what is waiting or starts the zoom, and starts the timer that
	/// opens the rest.
	virtual void startInterceptions(double lon, double lat) = 0;
	/// Deletes the windows, open and waiting, that involve the craft or UFO.
	virtual void closeInterceptionsOf(const void *object) = 0;
	virtual void playMusic(const std::string &track) = 0;
};

}
