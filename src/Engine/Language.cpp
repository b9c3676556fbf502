/*
 * Reads a language file into one flat table of wide texts and answers lookups from it. loadFile
 * builds the new table apart, lays the extra strings over it and then replaces the table, the
 * plural rule and the layout flags together. Lookups that find nothing end in missing, which logs
 * the key and returns it as the text, so a gap shows on screen instead of failing. The UTF-8
 * conversions put a replacement character for malformed input and never throw on it.
 */
#include "Language.h"
#include <algorithm>
#include <cstdint>
#include <yaml-cpp/yaml.h>
#include "Exception.h"
#include "Logger.h"
#include "PlatformFiles.h"
#include "Resources/ExtraStrings.h"

namespace Orvane
{

namespace
{
const std::set<std::string> &rightToLeftIds()
{
	static const std::set<std::string> ids = {"he"};
	return ids;
}

const std::set<std::string> &breakAnywhereIds()
{
	static const std::set<std::string> ids = {"ja-JP", "zh-CN", "zh-TW"};
	return ids;
}

const uint32_t replacementCharacter = 0xFFFD;

void appendWide(std::wstring &out, uint32_t cp)
{
	// Where wchar_t has 16 bits, a larger code point needs a surrogate pair: U+1F600 less 0x10000
	// is 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
	if (sizeof(wchar_t) == 2 && cp > 0xFFFF)
	{
		cp -= 0x10000;
		out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
		out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
	}
	else
	{
		out.push_back(static_cast<wchar_t>(cp));
	}
}

// U+00E9 takes the two-byte branch: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9. The caller must rule out
// surrogates and values above 0x10FFFF, as wideToUtf8 does.
void appendUtf8(std::string &out, uint32_t cp)
{
	if (cp < 0x80)
	{
		out.push_back(static_cast<char>(cp));
	}
	else if (cp < 0x800)
	{
		out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
		out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
	else if (cp < 0x10000)
	{
		out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
		out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
	else
	{
		out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
		out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
}

template <typename Text>
void replaceEvery(Text &text, const Text &find, const Text &replacement)
{
	// An empty search text matches at every position, so the loop below would never end.
	if (find.empty())
		return;
	size_t pos = text.find(find);
	while (pos != Text::npos)
	{
		text.replace(pos, find.size(), replacement);
		pos = text.find(find, pos + replacement.size());
	}
}

std::string where(const std::string &path, const YAML::Node &node)
{
	// yaml-cpp counts lines from 0, people from 1.
	return path + ", line " + std::to_string(node.Mark().line + 1);
}
}

// Starts with a plural rule, so lookupPlural has one to call before a file is loaded.
Language::Language() : _pluralRule(OneSingular::newInstance()), _direction(0), _wrapping(0)
{
}

Language::~Language() = default;

void Language::loadFile(const std::string &path, const ExtraStrings *extraStrings)
{
	const std::string contents = PlatformFiles::readFile(path);
	YAML::Node doc;
	try
	{
		doc = YAML::Load(contents);
	}
	catch (const YAML::Exception &e)
	{
		throw Exception(path + ": " + e.what());
	}
	if (!doc.IsMap() || doc.size() == 0)
		throw Exception(path + ": the file must be a map whose one key is the language id");
	// Only the first entry of the file is read. Its key, not the file name, becomes the id that
	// picks the plural rule, direction and wrapping.
	const YAML::const_iterator root = doc.begin();
	if (!root->first.IsScalar())
		throw Exception(where(path, root->first) + ": the language id is not a text");
	const std::string id = root->first.Scalar();

	// Filled apart and swapped in at the end, so a bad file leaves the old strings.
	std::map<std::string, TranslatedText> table;
	const YAML::Node entries = root->second;
	// An id with nothing under it is accepted and gives a table with only the extra strings.
	if (entries.IsMap())
	{
		for (YAML::const_iterator i = entries.begin(); i != entries.end(); ++i)
		{
			if (!i->first.IsScalar())
				throw Exception(where(path, i->first) + ": a key of " + id + " is not a text");
			const std::string key = i->first.Scalar();
			// An entry that is neither a text nor a map, such as a key with no value, is skipped,
			// so looking it up gives the key.
			if (i->second.IsScalar())
			{
				table[key] = TranslatedText(decodeText(i->second.Scalar()));
			}
			else if (i->second.IsMap())
			{
				for (YAML::const_iterator j = i->second.begin(); j != i->second.end(); ++j)
				{
					if (!j->first.IsScalar())
						throw Exception(where(path, j->first) + ": a form of " + key + " is not named by a text");
					// Nested forms are flattened: the form "one" under "STR_DAY" is stored as
					// "STR_DAY_one", the kind of key lookupPlural puts together.
					const std::string inner = key + "_" + j->first.Scalar();
					if (j->second.IsNull())
						continue;
					if (!j->second.IsScalar())
						throw Exception(where(path, j->second) + ": " + inner + " is not a text");
					table[inner] = TranslatedText(decodeText(j->second.Scalar()));
				}
			}
		}
	}
	// Added last so they win over the file. Their keys are taken as they come, so a plural form
	// must already carry its suffix.
	if (extraStrings != nullptr)
	{
		for (const auto &extra : extraStrings->getStrings())
			table[extra.first] = TranslatedText(decodeText(extra.second));
	}

	// Made before the swap, so an exception here still leaves the old language whole.
	std::unique_ptr<LanguagePlurality> rule = LanguagePlurality::forLanguage(id);
	// The old strings die with table at the end of this method, and with them the references
	// lookup gave out for found keys. Those for missing keys stay good, as _missing is not
	// cleared.
	_strings.swap(table);
	_id = id;
	_pluralRule = std::move(rule);
	_direction = rightToLeftIds().count(id) ? 1 : 0;
	_wrapping = breakAnywhereIds().count(id) ? 1 : 0;
	// Lets keys that are missing in the new language be logged again.
	_reported.clear();
}

const TranslatedText *Language::find(const std::string &key) const
{
	auto i = _strings.find(key);
	return i == _strings.end() ? nullptr : &i->second;
}

const TranslatedText &Language::missing(const std::string &key) const
{
	// insert reports true only for a new key, so each missing key is logged once per load, however
	// often it is drawn.
	if (_reported.insert(key).second)
	{
		Log(LOG_WARNING) << key << " not found in " << _id;
	}
	// A std::map does not move its entries when it grows, so references returned earlier survive
	// later additions.
	auto i = _missing.find(key);
	if (i == _missing.end())
		i = _missing.emplace(key, TranslatedText(utf8ToWide(key))).first;
	return i->second;
}

const TranslatedText &Language::lookup(const std::string &key) const
{
	// Static because a reference to it is returned.
	static const TranslatedText empty;
	if (key.empty())
		return empty;
	if (const TranslatedText *found = find(key))
		return *found;
	return missing(key);
}

TranslatedText Language::lookupPlural(const std::string &key, unsigned count) const
{
	const TranslatedText *found = nullptr;
	// For 0 the "_zero" form is tried first; without one, 0 goes through the plural rule like
	// other counts.
	if (count == 0)
		found = find(key + "_zero");
	if (found == nullptr)
		found = find(key + _pluralRule->formSuffix(count));
	if (found == nullptr)
		return missing(key);
	// Works on a copy, so the stored text keeps its "{N}" for the next count.
	std::wstring text = found->text();
	replaceAll(text, L"{N}", std::to_wstring(count));
	return TranslatedText(text);
}

const TranslatedText &Language::lookupGendered(const std::string &key, int gender) const
{
	return lookup(key + (gender == 0 ? "_MALE" : "_FEMALE"));
}

std::vector<std::string> Language::installedIds()
{
	std::vector<std::string> ids = PlatformFiles::listFolder(PlatformFiles::findDataFolder("Language/"), "yml");
	for (std::string &id : ids)
		id = PlatformFiles::stripExtension(id);
	return ids;
}

void Language::listLanguages(std::vector<std::string> &codes, std::vector<std::wstring> &names)
{
	codes = installedIds();
	names.clear();
	for (const std::string &id : codes)
	{
		// A language without an entry in the table is still listed, under its id, which keeps
		// names and codes the same length.
		auto i = nativeNames().find(id);
		names.push_back(i != nativeNames().end() ? i->second : fileNameToWide(id));
	}
}

bool Language::isInstalled(const std::string &id)
{
	if (id.empty())
		return false;
	std::vector<std::string> ids;
	// A language folder that cannot be listed counts as holding no languages, so the caller gets
	// false, not an exception.
	try
	{
		ids = installedIds();
	}
	catch (const Exception &)
	{
		return false;
	}
	return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const std::map<std::string, std::wstring> &Language::nativeNames()
{
	static const std::map<std::string, std::wstring> names = [] {
		const char *const table[][2] = {
			{"en-US", "English (US)"},
			{"en-GB", "English (UK)"},
			{"bg-BG", "Български"},
			{"cs-CZ", "Česky"},
			{"da", "Dansk"},
			{"de", "Deutsch"},
			{"es", "Español (ES)"},
			{"es-419", "Español (AL)"},
			{"fr", "Français"},
			{"fi", "Suomi"},
			{"grk", "Ελληνικά"},
			{"hu-HU", "Magyar"},
			{"it", "Italiano"},
			{"ja-JP", "日本語"},
			{"ko", "한국어"},
			{"nl", "Nederlands"},
			{"no", "Norsk"},
			{"pl-PL", "Polski"},
			{"pt-BR", "Português (BR)"},
			{"pt-PT", "Português (PT)"},
			{"ro", "Română"},
			{"ru", "Русский"},
			{"sk-SK", "Slovenčina"},
			{"sv", "Svenska"},
			{"tr-TR", "Türkçe"},
			{"uk", "Українська"},
			{"zh-CN", "中文"},
			{"zh-TW", "文言"},
		};
		// The literals are decoded as UTF-8, so this source must be saved and compiled as UTF-8 or
		// the names come out garbled.
		std::map<std::string, std::wstring> map;
		for (const auto &row : table)
			map[row[0]] = utf8ToWide(row[1]);
		return map;
	}();
	return names;
}

std::wstring Language::utf8ToWide(const std::string &text)
{
	std::wstring out;
	// Enough for the result, since no sequence yields more wide characters than it has bytes.
	out.reserve(text.size());
	const size_t size = text.size();
	size_t i = 0;
	while (i < size)
	{
		const unsigned char lead = static_cast<unsigned char>(text[i]);
		if (lead < 0x80)
		{
			out.push_back(static_cast<wchar_t>(lead));
			++i;
			continue;
		}
		size_t length;
		uint32_t cp;
		// The allowed range of the second byte keeps out overlong forms, surrogates
		// and values beyond U+10FFFF.
		unsigned char low = 0x80, high = 0xBF;
		if (lead >= 0xC2 && lead <= 0xDF)
		{
			length = 2;
			cp = lead & 0x1F;
		}
		else if (lead >= 0xE0 && lead <= 0xEF)
		{
			length = 3;
			cp = lead & 0x0F;
			if (lead == 0xE0)
				low = 0xA0;
			else if (lead == 0xED)
				high = 0x9F;
		}
		else if (lead >= 0xF0 && lead <= 0xF4)
		{
			length = 4;
			cp = lead & 0x07;
			if (lead == 0xF0)
				low = 0x90;
			else if (lead == 0xF4)
				high = 0x8F;
		}
		else
		{
			// Bytes 80 to C1 and F5 to FF cannot start a character; each becomes one replacement.
			appendWide(out, replacementCharacter);
			++i;
			continue;
		}
		size_t n = 1;
		for (; n < length && i + n < size; ++n)
		{
			const unsigned char c = static_cast<unsigned char>(text[i + n]);
			if (c < low || c > high)
				break;
			// The narrowed range holds for the second byte only. For E6 97 A5, cp goes from 6 to
			// 0x197 to 0x65E5.
			low = 0x80;
			high = 0xBF;
			cp = (cp << 6) | (c & 0x3F);
		}
		if (n < length)
		{
			// A broken sequence becomes one replacement; the byte that broke it starts anew.
			appendWide(out, replacementCharacter);
			// n is at least 1, so the loop always advances. E6 97 41 gives one replacement, skips
			// two bytes and then reads 41 as "A"; a text cut off mid-character ends the same way.
			i += n;
			continue;
		}
		appendWide(out, cp);
		i += length;
	}
	return out;
}

std::string Language::wideToUtf8(const std::wstring &text)
{
	std::string out;
	out.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i)
	{
		uint32_t cp = static_cast<uint32_t>(text[i]);
		// Pairs are joined whatever the size of wchar_t: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
		// which is U+1F600.
		if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size())
		{
			const uint32_t next = static_cast<uint32_t>(text[i + 1]);
			if (next >= 0xDC00 && next <= 0xDFFF)
			{
				cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
				++i;
			}
		}
		// Surrogates left without a partner and values out of range are replaced, so the output is
		// valid UTF-8.
		if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
			cp = replacementCharacter;
		appendUtf8(out, cp);
	}
	return out;
}

std::wstring Language::codePageToWide(const std::string &text)
{
	return utf8ToWide(text);
}

std::string Language::wideToCodePage(const std::wstring &text)
{
	return wideToUtf8(text);
}

std::wstring Language::fileNameToWide(const std::string &name)
{
	return codePageToWide(name);
}

std::string Language::wideToFileName(const std::wstring &name)
{
	return wideToCodePage(name);
}

void Language::replaceAll(std::string &text, const std::string &find, const std::string &replacement)
{
	replaceEvery(text, find, replacement);
}

void Language::replaceAll(std::wstring &text, const std::wstring &find, const std::wstring &replacement)
{
	replaceEvery(text, find, replacement);
}

std::wstring Language::decodeText(const std::string &utf8)
{
	std::string text = utf8;
	// Done before the conversion; the replacements are single bytes below 0x80, which utf8ToWide
	// passes through unchanged.
	replaceAll(text, "{NEWLINE}", "\n");
	replaceAll(text, "{SMALLLINE}", "\x02");
	replaceAll(text, "{ALT}", "\x01");
	return utf8ToWide(text);
}

}
