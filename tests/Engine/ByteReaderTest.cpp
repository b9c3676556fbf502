/*
 * Checks a byte reader on short in-memory buffers: both byte orders, signed bytes, and a read past
 * the end that throws without moving the position.
 */
#include <gtest/gtest.h>
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"

using namespace Orvane;

TEST(ByteReader, ReadsLittleAndBigEndian)
{
	ByteReader r(std::string("\x01\x02\x03\x04\x05\x06\xFF", 7), "test.bin");
	EXPECT_EQ(r.u16(), 0x0201);
	EXPECT_EQ(r.u16be(), 0x0304);
	EXPECT_EQ(r.remaining(), 3u);
	EXPECT_EQ(r.u8(), 5);
	EXPECT_EQ(r.u8(), 6);
	EXPECT_EQ(r.s8(), -1);
	EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, PastTheEndThrowsWithFileName)
{
	ByteReader r(std::string("\x01\x02\x03", 3), "GEODATA/X.DAT");
	try
	{
		r.u32();
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("GEODATA/X.DAT"), std::string::npos);
	}
	EXPECT_EQ(r.position(), 0u);
	EXPECT_THROW(r.seek(4), Exception);
	// The size itself is a valid position: 3 is the end of three bytes.
	EXPECT_NO_THROW(r.seek(3));
	EXPECT_THROW(r.skip(1), Exception);
	ByteReader copy = r;
	copy.seek(0);
	EXPECT_EQ(copy.u8(), 1);
}
