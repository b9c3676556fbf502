/*
 * Exercises TranslatedText, a text whose numbered placeholders are filled from {0} upwards, one
 * number per argument. withArg returns a filled copy and leaves the text it is called on
 * unchanged, and fillArg carries on such a chain.
 */
#include <gtest/gtest.h>
#include "Engine/TranslatedText.h"

using namespace Orvane;

TEST(TranslatedText, FillsInNumberOrder)
{
	const TranslatedText of(L"{0} of {1}");
	EXPECT_EQ(of.withArg(3).fillArg(10).text(), L"3 of 10");
	EXPECT_EQ(of.withArg(3).text(), L"3 of {1}");
	EXPECT_EQ(of.text(), L"{0} of {1}");
	// The number decides and not the position: the first argument goes to {0}, although {1} stands
	// before it.
	EXPECT_EQ(TranslatedText(L"{1} {0}").withArg(std::wstring(L"a")).fillArg(std::wstring(L"b")).text(), L"b a");
}

TEST(TranslatedText, RepeatsAndAdvances)
{
	TranslatedText t = TranslatedText(L"{0}-{0} {1}").withArg(7);
	EXPECT_EQ(t.text(), L"7-7 {1}");
	EXPECT_EQ(t.nextArg(), 1u);
	EXPECT_EQ(t.fillArg(8).text(), L"7-7 8");
}

TEST(TranslatedText, MissingPlaceholderDropsArgument)
{
	TranslatedText plain(L"plain");
	TranslatedText copy = plain.withArg(5);
	EXPECT_EQ(copy.text(), L"plain");
	// The argument is dropped without using up a number.
	EXPECT_EQ(copy.nextArg(), 0u);
	// {0} and {2} but no {1}: advancing stops at {1}.
	TranslatedText gap = TranslatedText(L"{0}{2}").withArg(1).fillArg(2).fillArg(3);
	// The third argument is lost as well, because {1} is still the one looked for.
	EXPECT_EQ(gap.text(), L"1{2}");
	EXPECT_EQ(gap.nextArg(), 1u);
}

TEST(TranslatedText, InsertedTextIsNotSearched)
{
	TranslatedText t = TranslatedText(L"[{0}]").withArg(std::wstring(L"{0}"));
	EXPECT_EQ(t.text(), L"[{0}]");
	EXPECT_EQ(t.nextArg(), 1u);
}

TEST(TranslatedText, ValueForms)
{
	const TranslatedText t(L"{0}");
	EXPECT_EQ(t.withArg(-5).text(), L"-5");
	// The largest 32-bit unsigned value must not come out as -1.
	EXPECT_EQ(t.withArg(4294967295u).text(), L"4294967295");
	EXPECT_EQ(t.withArg(1234567).text(), L"1234567");
	EXPECT_EQ(TranslatedText(L"a{0}b").withArg(L"").text(), L"ab");
	TranslatedText inner = TranslatedText(L"{0}x").withArg(1);
	EXPECT_EQ(t.withArg(inner).text(), L"1x");
	const std::wstring &asText = t.withArg(2);
	EXPECT_EQ(asText, L"2");
}
