#pragma once
#include <exception>
#include <string>

namespace Orvane
{

/// The program's one error type: loaders and the display throw it with a message
/// (usually naming the file), and the operation that started the work catches it.
class Exception : public std::exception
{
public:
	explicit Exception(const std::string &message);
	~Exception() noexcept override;
	const char *what() const noexcept override;

private:
	std::string _message;
};

}
