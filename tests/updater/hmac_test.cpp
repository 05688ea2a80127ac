/*
 * Checks CReaderModuleManager::HMac against a table of key, message and hex digest rows. Each row
 * runs under a trace naming its expected digest, so a failing row shows which vector broke while
 * the others still run.
 */
#include "readermodulemanager.h"

#include <gtest/gtest.h>

namespace {

// One vector: the raw key and message bytes, and the expected digest as hex text.
struct HmacCase
{
    QByteArray key;
    QByteArray message;
    const char *digest;
};

// The HMAC-MD5 vectors of RFC 2104 and RFC 2202; the last two have keys longer than a block.
TEST(HMac, MatchesPublishedVectors)
{
    const HmacCase cases[] = {
        {QByteArray(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {QByteArray(16, '\xaa'), QByteArray(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const HmacCase &c : cases) {
        SCOPED_TRACE(c.digest);
        // The result is compared as text with the row's hex digest, so a digest in another letter
        // case or encoding does not match.
        EXPECT_EQ(CReaderModuleManager::HMac(c.key, c.message), QLatin1String(c.digest));
    }
}

} // namespace
