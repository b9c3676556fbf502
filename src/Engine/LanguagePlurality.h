#pragma once
#include <memory>
#include <string>

namespace Orvane
{

/// Chooses, for a count, which plural form of a language string to use.
class LanguagePlurality
{
public:
	virtual ~LanguagePlurality();
	/// One of "_one", "_few", "_many", "_other"; static text.
	virtual const char *formSuffix(unsigned n) const = 0;
	/// The rule of a language id (matched exactly); other ids get OneSingular.
	static std::unique_ptr<LanguagePlurality> forLanguage(const std::string &id);
};

/// 1 is singular, everything else plural.
class OneSingular : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

/// 0 and 1 are singular.
class ZeroOneSingular : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

/// Nouns do not change with the count.
class NoSingular : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

/// By the last digit (1; 2 to 4) unless the last two are 11 to 14.
class CyrillicPlurality : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

/// 1; 2 to 4; the rest.
class CzechPlurality : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

/// Only 1 itself is singular; 2 to 4 by the last digit, except 12 to 14.
class PolishPlurality : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

/// 1; 0 and counts ending in 01 to 19; the rest.
class RomanianPlurality : public LanguagePlurality
{
public:
	const char *formSuffix(unsigned n) const override;
	static std::unique_ptr<LanguagePlurality> newInstance();
};

}
