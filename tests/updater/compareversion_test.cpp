/*
 * Checks the static comparison of dotted version strings against a table of pairs. Each pair is
 * run in both orders, and swapping the arguments must negate the result.
 */
#include "readermodulemanager.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase
{
    const char *a;
    const char *b;
    // -1, 0 or 1: a is before, equal to or after b. Parts that are not numbers count as 0, as
    // "a.b" against "0" shows.
    int expected;
};

// Missing parts count as 0; whatever follows the third dot is the fourth part.
const VersionCase kCases[] = {
    {"12.1.0.5678", "12.1.0.5679", -1},
    {"12.1", "12.1.1.1", -1},
    {"12.1", "12.1.0.0", 0},
    {"12.1.5", "12.1.5.0", 0},
    {"12", "12.0.0.0", 0},
    {"12.1.5", "12.1.5.1", -1},
    {"1.2.3.4.5", "1.2.3.0", 0},
    {"10.0", "9.9", 1},
    {"2.10", "2.9", 1},
    {"12.1.0.100", "12.1.0.99", 1},
    {"", "0.0.0.0", 0},
    {"", "0.0.0.1", -1},
    {"a.b", "0", 0},
    {"1.x.3", "1.0.3", 0},
    {"11.2.1.53537", "11.2.1.53537", 0},
    {"13", "12.99.99.99", 1},
};

TEST(CompareVersion, OrdersDottedVersionsPartByPart)
{
    for (const VersionCase &c : kCases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CReaderModuleManager::CompareVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  c.expected);
        EXPECT_EQ(CReaderModuleManager::CompareVersion(QString::fromLatin1(c.b), QString::fromLatin1(c.a)),
                  -c.expected);
    }
}

} // namespace
