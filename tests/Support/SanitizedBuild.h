#pragma once

// Whether the tests run under the address sanitizer, whose slowness some window runs' timed
// key presses do not survive; the plain build runs them in full.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#endif

namespace Orvane
{
#ifdef ORVANE_ADDRESS_SANITIZER
constexpr bool SLOW_SANITIZED_BUILD = true;
#else
constexpr bool SLOW_SANITIZED_BUILD = false;
#endif
}
