#pragma once

namespace Orvane
{

class Base;
class Campaign;
class InterceptionHost;
class NoticeSink;

/// What the aliens' destruction of an undefended base does to the campaign. Whatever is
/// deleted first loses its interception windows and the waiting notices that name it.
class BaseDestruction
{
public:
	/// The retaliation mission of the first region holding the base goes, with every UFO of
	/// it; the other UFOs and missions keep their order. A base in no region, or a region with
	/// no such mission, changes nothing.
	static void removeRetaliation(Campaign &campaign, const Base &base, NoticeSink &notices,
		InterceptionHost &interceptions);
	/// The base leaves the campaign and is deleted with its crafts; the other bases keep
	/// their order. Nothing happens for a base the campaign no longer holds.
	static void removeBase(Campaign &campaign, Base *base, NoticeSink &notices, InterceptionHost &interceptions);
};

}
