#pragma once
// Counts every allocation of the process, so that a run can show how many it made. It
// replaces the global operators: include it from one benchmark file only, and only where the
// count is wanted. The replacements pair malloc with free, which the compiler cannot see through.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace Orvane
{

inline std::atomic<long> allocations{0};

}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size)
{
	++Orvane::allocations;
	if (void *p = std::malloc(size == 0 ? 1 : size))
		return p;
	throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
	std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
	std::free(p);
}

#pragma GCC diagnostic pop
