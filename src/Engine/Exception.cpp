/*
 * Keeps its own copy of the message, which what() points into.
 */
#include "Exception.h"

namespace Orvane
{

Exception::Exception(const std::string &message) : _message(message)
{
}

Exception::~Exception() noexcept = default;

const char *Exception::what() const noexcept
{
	return _message.c_str();
}

}
