#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include "Exception.h"

namespace Orvane
{

/// A member function of some subclass of Owner, kept without losing its type: it is called
/// on an Owner only after a checked conversion to the class it was taken from.
template <class Owner, class... Args>
class MemberHandler
{
public:
	MemberHandler() = default;
	MemberHandler(std::nullptr_t) {}
	template <class T, class = std::enable_if_t<std::is_base_of_v<Owner, T>>>
	MemberHandler(void (T::*method)(Args...))
	{
		if (method != nullptr)
		{
			_call = [method](Owner &owner, Args... args)
			{
				T *target = dynamic_cast<T *>(&owner);
				// Handlers are registered by the object that later passes itself back;
				// anything else is a wiring mistake that must not run on the wrong type.
				if (target == nullptr)
					throw Exception("Handler called on an object of another class");
				(target->*method)(args...);
			};
		}
	}

	explicit operator bool() const { return static_cast<bool>(_call); }
	void operator()(Owner &owner, Args... args) const { _call(owner, args...); }

private:
	std::function<void(Owner &, Args...)> _call;
};

}
