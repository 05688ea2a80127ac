/*
 * Checks CZX_Update_URLEncode. URLEncode keeps ASCII letters and digits and writes every other
 * UTF-8 byte as '%' plus two lowercase hex digits. URLEncodeAll encodes every byte, and the
 * single-character helpers classify and convert one QChar.
 */
#include "urlencode.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase
{
    QString text;
    QString encoded;
};

TEST(URLEncode, EncodesEverythingButLettersAndDigitsAsUtf8Bytes)
{
    // For example, 'é' is U+00E9 with the UTF-8 bytes C3 A9, written "%c3%a9"; even '-', '_', '.'
    // and '~' are encoded.
    const EncodeCase cases[] = {
        {QStringLiteral("Update List"), QStringLiteral("Update%20List")},
        {QStringLiteral("a-b_c.d~e"), QStringLiteral("a%2db%5fc%2ed%7ee")},
        {QStringLiteral("AZaz09"), QStringLiteral("AZaz09")},
        {QString(), QString()},
        {QStringLiteral("OCR_ru-RU,de"), QStringLiteral("OCR%5fru%2dRU%2cde")},
        // A value cannot add parameters of its own.
        {QStringLiteral("a&b=c#d+e"), QStringLiteral("a%26b%3dc%23d%2be")},
        {QStringLiteral("/?%"), QStringLiteral("%2f%3f%25")},
        {QString(QChar(0x7f)) + QChar(0x01), QStringLiteral("%7f%01")},
        {QString::fromUtf8("\xc3\xa9"), QStringLiteral("%c3%a9")},
        {QString::fromUtf8("\xc3\xbf"), QStringLiteral("%c3%bf")},
        {QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"), QStringLiteral("%e4%b8%ad%e6%96%87")},
        {QString::fromUtf8("\xf0\x9f\x98\x80"), QStringLiteral("%f0%9f%98%80")},
    };
    for (const EncodeCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CZX_Update_URLEncode::URLEncode(c.text), c.encoded);
    }
}

TEST(URLEncode, EncodeAllLeavesNothingPlain)
{
    // Letters and digits are encoded too: 'A' becomes "%41" and '1' becomes "%31".
    EXPECT_EQ(CZX_Update_URLEncode::URLEncodeAll(QStringLiteral("A1 ")), QStringLiteral("%41%31%20"));
    EXPECT_EQ(CZX_Update_URLEncode::URLEncodeAll(QString::fromUtf8("\xc3\xa9")), QStringLiteral("%c3%a9"));
}

TEST(URLEncode, SingleCharacters)
{
    const struct
    {
        QChar c;
        bool unsafe;
        QString hex;
    } cases[] = {
        {QLatin1Char('a'), false, QStringLiteral("%61")},
        {QLatin1Char('Z'), false, QStringLiteral("%5a")},
        {QLatin1Char('0'), false, QStringLiteral("%30")},
        {QLatin1Char(' '), true, QStringLiteral("%20")},
        {QLatin1Char('@'), true, QStringLiteral("%40")},
        {QLatin1Char('`'), true, QStringLiteral("%60")},
        {QLatin1Char('{'), true, QStringLiteral("%7b")},
        {QChar(0xe9), true, QStringLiteral("%c3%a9")},
        {QChar(0x4e2d), true, QStringLiteral("%e4%b8%ad")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex.toStdString());
        // In these rows IsUnsafe is false only for letters and digits, while ConvertToHexString
        // encodes any character, safe or not.
        EXPECT_EQ(CZX_Update_URLEncode::IsUnsafe(c.c), c.unsafe);
        EXPECT_EQ(CZX_Update_URLEncode::ConvertToHexString(c.c), c.hex);
    }
}

} // namespace
