#pragma once

namespace Orvane
{

/// The aliens' plan: which regions and missions are still to come.
class AlienStrategy
{
public:
	AlienStrategy();
	~AlienStrategy();
};

}
