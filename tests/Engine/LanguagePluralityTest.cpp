/*
 * Runs a table of language ids, expected plural suffixes and counts through
 * LanguagePlurality::forLanguage and the formSuffix of the rule it returns. The counts sit where a
 * rule changes its answer: for "ru", 21 takes _one again while 11 takes _many, and for "pl-PL" 21
 * takes _many as well. Failures name the id and the count.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Engine/LanguagePlurality.h"

using namespace Orvane;

namespace
{
// One table row: with the rule for `id`, each of `counts` must give the same `suffix`.
struct Forms
{
	const char *id;
	const char *suffix;
	std::vector<unsigned> counts;
};
}

TEST(LanguagePlurality, RulesByLanguageId)
{
	const Forms cases[] = {
		{"ru", "_one", {1, 21, 101}},
		{"ru", "_few", {2, 3, 4, 22, 104}},
		{"ru", "_many", {0, 5, 10, 11, 12, 13, 14, 20, 25, 111, 112}},
		{"uk", "_few", {22}},
		{"pl-PL", "_one", {1}},
		{"pl-PL", "_few", {2, 22, 24}},
		{"pl-PL", "_many", {0, 5, 12, 14, 21, 31, 101}},
		{"ro", "_one", {1}},
		{"ro", "_few", {0, 2, 19, 101, 119}},
		{"ro", "_other", {20, 100, 120}},
		{"cs-CZ", "_one", {1}},
		{"cs-CZ", "_few", {2, 3, 4}},
		{"cs-CZ", "_other", {0, 5, 22}},
		{"sk-SK", "_few", {3}},
		{"fr", "_one", {0, 1}},
		{"fr", "_other", {2}},
		{"en-US", "_one", {1}},
		{"en-US", "_other", {0, 2, 4294967295u}},
		{"zh-TW", "_other", {0, 1, 2}},
		{"hu-HU", "_other", {1}},
		{"ja-JP", "_other", {1}},
		// Only the whole id counts: these fall back to the one-singular rule.
		{"pt-BR", "_other", {0}},
		{"fr-CA", "_other", {0}},
		{"ru-RU", "_other", {5}},
		{"hu", "_one", {1}},
		{"", "_one", {1}},
	};
	for (const Forms &c : cases)
	{
		const auto rule = LanguagePlurality::forLanguage(c.id);
		for (unsigned n : c.counts)
			EXPECT_STREQ(rule->formSuffix(n), c.suffix) << c.id << " " << n;
	}
}
