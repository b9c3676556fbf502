#pragma once

namespace Orvane
{

/// Keeps an option at a value for as long as the guard lives, then puts the old value back.
template <class T>
struct OptionGuard
{
	T &option;
	T old;
	OptionGuard(T &o, T value) : option(o), old(o) { option = value; }
	~OptionGuard() { option = old; }
	OptionGuard(const OptionGuard &) = delete;
	OptionGuard &operator=(const OptionGuard &) = delete;
};

}
