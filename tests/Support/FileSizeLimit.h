#pragma once
#include <csignal>
#include <sys/resource.h>

namespace Orvane
{

/// While it lives, no file of this process grows past the limit: a write beyond it fails
/// with EFBIG, as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
	explicit FileSizeLimit(rlim_t bytes)
	{
		_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
		getrlimit(RLIMIT_FSIZE, &_old);
		rlimit limit = _old;
		limit.rlim_cur = bytes;
		setrlimit(RLIMIT_FSIZE, &limit);
	}
	~FileSizeLimit()
	{
		setrlimit(RLIMIT_FSIZE, &_old);
		std::signal(SIGXFSZ, _oldHandler);
	}
	FileSizeLimit(const FileSizeLimit &) = delete;
	FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
	rlimit _old;
	void (*_oldHandler)(int);
};

}
