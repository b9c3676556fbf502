/*
 * Checks how a country rule turns YAML into funding figures, a label position and areas in
 * radians, and how it then decides whether a point lies in one of its areas. The country() helper
 * loads one YAML string into a fresh rule. Calling load again on the same object plays the part of
 * a later rule file, which changes the keys it gives and keeps the rest.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Rules/RuleCountry.h"

using namespace Orvane;

namespace
{

// Multiplies before it divides, as the written-out expressions in the first test do, because
// results are compared with EXPECT_EQ and a precomputed factor could differ in the last bit.
double rad(double degrees)
{
	return degrees * 3.141592653589793 / 180;
}

RuleCountry country(const std::string &yaml)
{
	RuleCountry c("C");
	c.load(YAML::Load(yaml));
	return c;
}

}

TEST(RuleCountryTest, ReadsFundingAndConvertsDegrees)
{
	RuleCountry c = country("{fundingBase: 600, fundingCap: 6000, labelLon: 263, labelLat: -41.7,"
		" areas: [[230, 300, -48, -30]]}");
	EXPECT_EQ(c.getFundingBase(), 600);
	EXPECT_EQ(c.getFundingCap(), 6000);
	// Exactly this product and quotient, not a rounded constant.
	EXPECT_EQ(c.getLabelLongitude(), 263 * 3.141592653589793 / 180);
	EXPECT_EQ(c.getLabelLatitude(), -41.7 * 3.141592653589793 / 180);
	ASSERT_EQ(c.getLonMin().size(), 1u);
	EXPECT_EQ(c.getLonMin()[0], rad(230));
	EXPECT_EQ(c.getLatMax()[0], rad(-30));

	// Keys that do not convert keep their value.
	c.load(YAML::Load("{fundingBase: lots, labelLon: east}"));
	EXPECT_EQ(c.getFundingBase(), 600);
	EXPECT_EQ(c.getLabelLongitude(), rad(263));
}

TEST(RuleCountryTest, PointTestsWithBoundsAndTheZeroMeridian)
{
	RuleCountry none("N");
	EXPECT_FALSE(none.containsPoint(0, 0));

	// Across the zero meridian: 5.5 to 0.5 radians, given in degrees.
	const double lo = 5.5 * 180 / 3.141592653589793, hi = 0.5 * 180 / 3.141592653589793;
	// to_string keeps six decimals, so the bounds move by less than a millionth of a degree, far
	// less than their distance from the tested points.
	RuleCountry wrap = country("{areas: [[" + std::to_string(lo) + ", " + std::to_string(hi) + ", -10, 10]]}");
	EXPECT_TRUE(wrap.containsPoint(6.0, 0));
	EXPECT_TRUE(wrap.containsPoint(0.2, 0));
	EXPECT_FALSE(wrap.containsPoint(3.0, 0));
	// The wrap-around stops at 6.283, short of two pi.
	EXPECT_TRUE(wrap.containsPoint(6.2829, 0));
	// Two pi is about 6.28319, so this longitude is still below a full turn but lies in the gap
	// that neither half of the area covers.
	EXPECT_FALSE(wrap.containsPoint(6.2831, 0));

	RuleCountry box = country("{areas: [[10, 20, 0, 5]]}");
	struct Case
	{
		double lon, lat;
		bool inside;
	};
	// Lower bounds belong to the area and upper bounds do not, so two areas that share an edge
	// cannot both claim a point on it.
	const Case cases[] = {
		{rad(10), rad(0), true},   // on lonMin and latMin
		{rad(20), rad(2), false},  // on lonMax
		{rad(15), rad(5), false},  // on latMax
		{rad(15), rad(2), true},
		{rad(9), rad(2), false},
	};
	for (const Case &c : cases)
		EXPECT_EQ(box.containsPoint(c.lon, c.lat), c.inside) << c.lon << ", " << c.lat;
}

TEST(RuleCountryTest, LaterAreasAddToEarlierOnes)
{
	RuleCountry c = country("{areas: [[0, 10, 0, 10]]}");
	c.load(YAML::Load("{areas: [[20, 30, 0, 10]]}"));
	c.load(YAML::Load("{fundingCap: 5}"));
	ASSERT_EQ(c.getLonMin().size(), 2u);
	EXPECT_TRUE(c.containsPoint(rad(5), rad(5)));
	EXPECT_TRUE(c.containsPoint(rad(25), rad(5)));
}

TEST(RuleCountryTest, MalformedAreasFail)
{
	RuleCountry c("C");
	EXPECT_THROW(c.load(YAML::Load("{areas: [[0, 10, x, 10]]}")), YAML::BadConversion);
	EXPECT_THROW(c.load(YAML::Load("{areas: [7]}")), YAML::BadConversion);
	try
	{
		c.load(YAML::Load("{areas: [[0, 10, 5]]}"));
		FAIL() << "a short area loaded";
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("Country C"), std::string::npos) << e.what();
	}
	// Nothing half-added: the parallel lists stay the same length.
	EXPECT_EQ(c.getLonMin().size(), c.getLatMax().size());
}
