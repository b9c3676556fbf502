#pragma once
#include <string>
#include "InterceptionHost.h"
#include "NoticeSink.h"

namespace Orvane
{

/// A world map with no screen: it takes what the clock's updates send, shows nothing, opens
/// no fight and lets the clock run on. For the model run headless (scoring a battle, timing
/// the clock); override what should be heard.
class QuietWorldMap : public NoticeSink, public InterceptionHost
{
public:
	void queueNotice(const Notice &) override {}
	void dropNoticesNaming(const void *) override {}
	void resetTimeSpeed() override {}
	size_t getInterceptionCount() const override { return 0; }
	bool hasQueuedInterceptions() const override { return false; }
	bool isZooming() const override { return false; }
	bool isInterceptionStarting() const override { return false; }
	bool queueInterception(Craft &, Ufo &) override { return false; }
	void startInterceptions(double, double) override {}
	void closeInterceptionsOf(const void *) override {}
	void playMusic(const std::string &) override {}
};

}
