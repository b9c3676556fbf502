#pragma once
#include "Notices.h"

namespace Orvane
{

/// Where the clock's updates send what the player must hear of: the world map queues the
/// notices and shows them one at a time; a test records them.
class NoticeSink
{
public:
	virtual ~NoticeSink() = default;
	/// Queues the notice behind the others.
	virtual void queueNotice(const Notice &notice) = 0;
	/// Drops the waiting notices that name the object, which is about to be deleted.
	virtual void dropNoticesNaming(const void *object) = 0;
	/// Back to 5-second steps, as if the player had pressed that speed.
	virtual void resetTimeSpeed() = 0;
};

}
