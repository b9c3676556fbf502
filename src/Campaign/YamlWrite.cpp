#include "YamlWrite.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Orvane
{

namespace
{

/// The shortest of 15, 16 or 17 significant digits that reads back as the same value.
std::string shortestDouble(double value)
{
	char text[40];
	for (int digits = 15; digits <= 17; ++digits)
	{
		std::snprintf(text, sizeof(text), "%.*g", digits, value);
		if (std::strtod(text, nullptr) == value)
			break;
	}
	return text;
}

/// True for a decimal point or an exponent and all 17 significant digits.
bool isFullPrecisionDouble(const char *text)
{
	size_t i = 0, digits = 0;
	bool point = false, leading = true;
	if (text[i] == '-')
		++i;
	for (; text[i]; ++i)
	{
		const char c = text[i];
		if (c >= '0' && c <= '9')
		{
			if (c != '0')
				leading = false;
			if (!leading)
				++digits;
		}
		else if (c == '.' && !point)
			point = true;
		else
			break;
	}
	if (text[i] == 'e' || text[i] == 'E')
	{
		point = true;
		++i;
		if (text[i] == '-' || text[i] == '+')
			++i;
		if (!text[i])
			return false;
		for (; text[i]; ++i)
			if (text[i] < '0' || text[i] > '9')
				return false;
	}
	return !text[i] && point && digits == 17;
}

}

std::string savedDouble(double value)
{
	if (std::isnan(value))
		return ".nan";
	if (std::isinf(value))
		return value < 0 ? "-.inf" : ".inf";
	// The plain form is the YAML library's own: %g with 17 significant digits.
	char text[40];
	std::snprintf(text, sizeof(text), "%.17g", value);
	if (isFullPrecisionDouble(text))
		return shortestDouble(value);
	return text;
}

}
