#include "Engine/Logger.h"

int main(int, char **)
{
	Orvane::Logger::logThreshold = Orvane::LOG_INFO;
	return 0;
}
