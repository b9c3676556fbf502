#pragma once
#include <string>

namespace Orvane
{

/// A text from the language with numbered placeholders {0}, {1}, ... that are filled
/// strictly in number order by chained argument calls.
class TranslatedText
{
public:
	TranslatedText();
	explicit TranslatedText(const std::wstring &text, unsigned nextArg = 0);

	TranslatedText withArg(int value) const;
	TranslatedText withArg(unsigned value) const;
	TranslatedText withArg(const TranslatedText &value) const;
	TranslatedText withArg(const std::wstring &value) const;
	TranslatedText withArg(const wchar_t *value) const;

	TranslatedText &fillArg(int value);
	TranslatedText &fillArg(const TranslatedText &value);
	TranslatedText &fillArg(const std::wstring &value);

	operator const std::wstring &() const { return _text; }
	const std::wstring &text() const { return _text; }
	unsigned nextArg() const { return _nextArg; }
	const wchar_t *c_str() const { return _text.c_str(); }

private:
	std::wstring _text;
	unsigned _nextArg;

	/// Fills every occurrence of the current placeholder; the value is turned into text
	/// only when the placeholder is present.
	template <typename Format>
	void fill(Format format);
};

std::wostream &operator<<(std::wostream &os, const TranslatedText &text);

}
