#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "LanguagePlurality.h"
#include "TranslatedText.h"

namespace Orvane
{

class ExtraStrings;

/// The strings of one display language, read from "Language/<id>.yml" with the mods'
/// extra strings over them; also the program's text-encoding conversions.
class Language
{
public:
	Language();
	~Language();
	Language(const Language &) = delete;
	Language &operator=(const Language &) = delete;

	/// Replaces the whole content with the file's (and the extra strings over it).
	/// Throws Exception naming the file when it cannot be read or is malformed;
	/// the language then keeps everything it held before.
	void loadFile(const std::string &path, const ExtraStrings *extraStrings);

	/// The stored text; a missing key gives the key itself, a text that stays valid and
	/// unchanged for the life of the language. An empty key gives an empty text.
	const TranslatedText &lookup(const std::string &key) const;
	/// The plural form for count ("_zero" first for 0) with every "{N}" filled in.
	TranslatedText lookupPlural(const std::string &key, unsigned count) const;
	/// key + "_MALE" for gender 0, key + "_FEMALE" otherwise.
	const TranslatedText &lookupGendered(const std::string &key, int gender) const;

	/// 0 left to right, 1 right to left.
	int getDirection() const { return _direction; }
	/// 0 lines break at spaces only, 1 lines may break between any two characters.
	int getWrapping() const { return _wrapping; }

	/// The ids of the files in the data's "Language/" folder and their display names.
	static void listLanguages(std::vector<std::string> &codes, std::vector<std::wstring> &names);
	/// Whether id names one of the listed language files. Ids from the options or the
	/// command line go through this before they become a path.
	static bool isInstalled(const std::string &id);
	/// Language id to the language's own name for itself.
	static const std::map<std::string, std::wstring> &nativeNames();

	static std::wstring utf8ToWide(const std::string &text);
	static std::string wideToUtf8(const std::wstring &text);
	/// The narrow system encoding is UTF-8 on every platform we build for.
	static std::wstring codePageToWide(const std::string &text);
	static std::string wideToCodePage(const std::wstring &text);
	/// File names are UTF-8.
	static std::wstring fileNameToWide(const std::string &name);
	static std::string wideToFileName(const std::wstring &name);

	/// Replaces every find by replacement, never searching inside an inserted replacement.
	static void replaceAll(std::string &text, const std::string &find, const std::string &replacement);
	static void replaceAll(std::wstring &text, const std::wstring &find, const std::wstring &replacement);
	/// Decodes the escapes "{NEWLINE}", "{SMALLLINE}" and "{ALT}" and converts to wide text.
	static std::wstring decodeText(const std::string &utf8);

private:
	std::string _id;
	std::map<std::string, TranslatedText> _strings;
	std::unique_ptr<LanguagePlurality> _pluralRule;
	int _direction;
	int _wrapping;
	/// Texts handed out for missing keys, one per key, so a caller's reference stays good.
	mutable std::map<std::string, TranslatedText> _missing;
	/// Missing keys already written to the log since the last load.
	mutable std::set<std::string> _reported;

	const TranslatedText *find(const std::string &key) const;
	const TranslatedText &missing(const std::string &key) const;
	static std::vector<std::string> installedIds();
};

}
