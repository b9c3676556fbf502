/*
 * Picks the plural-form suffix for a count under one language's rule. forLanguage looks the id up
 * in a fixed table of factories and hands the caller a new rule object, whose formSuffix then
 * makes the choice. The rules hold no state: an answer depends on the count alone and is a string
 * literal, so nobody frees it.
 */
#include "LanguagePlurality.h"
#include <map>

namespace Orvane
{

LanguagePlurality::~LanguagePlurality() = default;

std::unique_ptr<LanguagePlurality> LanguagePlurality::forLanguage(const std::string &id)
{
	using Factory = std::unique_ptr<LanguagePlurality> (*)();
	// Built once, on the first call. Some keys carry a region and some do not, so "fr" finds its
	// rule while "fr-FR" falls through to the default.
	static const std::map<std::string, Factory> factories = {
		{"fr", &ZeroOneSingular::newInstance},
		{"hu-HU", &NoSingular::newInstance},
		{"tr-TR", &NoSingular::newInstance},
		{"cs-CZ", &CzechPlurality::newInstance},
		{"pl-PL", &PolishPlurality::newInstance},
		{"ro", &RomanianPlurality::newInstance},
		{"ru", &CyrillicPlurality::newInstance},
		{"sk-SK", &CzechPlurality::newInstance},
		{"uk", &CyrillicPlurality::newInstance},
		{"ja-JP", &NoSingular::newInstance},
		{"ko", &NoSingular::newInstance},
		{"zh-CN", &NoSingular::newInstance},
		{"zh-TW", &NoSingular::newInstance},
	};
	auto i = factories.find(id);
	if (i == factories.end())
		return OneSingular::newInstance();
	return i->second();
}

const char *OneSingular::formSuffix(unsigned n) const
{
	return n == 1 ? "_one" : "_other";
}

std::unique_ptr<LanguagePlurality> OneSingular::newInstance()
{
	return std::make_unique<OneSingular>();
}

const char *ZeroOneSingular::formSuffix(unsigned n) const
{
	return n <= 1 ? "_one" : "_other";
}

std::unique_ptr<LanguagePlurality> ZeroOneSingular::newInstance()
{
	return std::make_unique<ZeroOneSingular>();
}

const char *NoSingular::formSuffix(unsigned) const
{
	return "_other";
}

std::unique_ptr<LanguagePlurality> NoSingular::newInstance()
{
	return std::make_unique<NoSingular>();
}

const char *CyrillicPlurality::formSuffix(unsigned n) const
{
	// 21 and 101 give "_one"; 11 and 111 do not, because their last two digits are 11.
	if (n % 10 == 1 && n % 100 != 11)
		return "_one";
	if (n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14))
		return "_few";
	return "_many";
}

std::unique_ptr<LanguagePlurality> CyrillicPlurality::newInstance()
{
	return std::make_unique<CyrillicPlurality>();
}

const char *CzechPlurality::formSuffix(unsigned n) const
{
	if (n == 1)
		return "_one";
	if (n >= 2 && n <= 4)
		return "_few";
	return "_other";
}

std::unique_ptr<LanguagePlurality> CzechPlurality::newInstance()
{
	return std::make_unique<CzechPlurality>();
}

const char *PolishPlurality::formSuffix(unsigned n) const
{
	if (n == 1)
		return "_one";
	// 22 gives "_few" but 12 gives "_many", and so does 21, since only the exact count 1 is
	// singular here.
	if (n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14))
		return "_few";
	return "_many";
}

std::unique_ptr<LanguagePlurality> PolishPlurality::newInstance()
{
	return std::make_unique<PolishPlurality>();
}

const char *RomanianPlurality::formSuffix(unsigned n) const
{
	if (n == 1)
		return "_one";
	// Zero needs its own test because its remainder lies outside 1 to 19. The same remainder sends
	// 100 to "_other", while 101 and 119 give "_few".
	if (n == 0 || (n % 100 >= 1 && n % 100 <= 19))
		return "_few";
	return "_other";
}

std::unique_ptr<LanguagePlurality> RomanianPlurality::newInstance()
{
	return std::make_unique<RomanianPlurality>();
}

}
