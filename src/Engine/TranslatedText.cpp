/*
 * Fills numbered placeholders one at a time: each call targets the lowest number not yet filled
 * and advances the counter only when that number was found. The withArg calls work on a copy and
 * leave the original reusable, while the fillArg calls change the text in place and return it for
 * chaining.
 */
#include "TranslatedText.h"
#include <sstream>

namespace Orvane
{

TranslatedText::TranslatedText() : _nextArg(0)
{
}

TranslatedText::TranslatedText(const std::wstring &text, unsigned nextArg) : _text(text), _nextArg(nextArg)
{
}

// When the placeholder is absent, neither text nor counter changes, so the next argument tries the
// same number again.
template <typename Format>
void TranslatedText::fill(Format format)
{
	const std::wstring placeholder = L"{" + std::to_wstring(_nextArg) + L"}";
	size_t pos = _text.find(placeholder);
	if (pos == std::wstring::npos)
		return;
	const std::wstring value = format();
	while (pos != std::wstring::npos)
	{
		_text.replace(pos, placeholder.size(), value);
		// The search resumes behind the inserted value, so a value that itself contains {0} is not
		// expanded again and cannot cause an endless loop.
		pos = _text.find(placeholder, pos + value.size());
	}
	++_nextArg;
}

namespace
{
template <typename T>
std::wstring streamed(const T &value)
{
	std::wostringstream os;
	os << value;
	return os.str();
}
}

TranslatedText TranslatedText::withArg(int value) const
{
	TranslatedText copy(*this);
	return copy.fillArg(value);
}

TranslatedText TranslatedText::withArg(unsigned value) const
{
	TranslatedText copy(*this);
	copy.fill([value] { return streamed(value); });
	return copy;
}

TranslatedText TranslatedText::withArg(const TranslatedText &value) const
{
	TranslatedText copy(*this);
	return copy.fillArg(value);
}

TranslatedText TranslatedText::withArg(const std::wstring &value) const
{
	TranslatedText copy(*this);
	return copy.fillArg(value);
}

TranslatedText TranslatedText::withArg(const wchar_t *value) const
{
	TranslatedText copy(*this);
	copy.fill([value] { return std::wstring(value ? value : L""); });
	return copy;
}

TranslatedText &TranslatedText::fillArg(int value)
{
	fill([value] { return streamed(value); });
	return *this;
}

TranslatedText &TranslatedText::fillArg(const TranslatedText &value)
{
	// The lambda returns a copy made before any replacing starts, so a text can be filled with
	// itself.
	fill([&value] { return value.text(); });
	return *this;
}

TranslatedText &TranslatedText::fillArg(const std::wstring &value)
{
	fill([&value] { return value; });
	return *this;
}

std::wostream &operator<<(std::wostream &os, const TranslatedText &text)
{
	return os << text.text();
}

}
