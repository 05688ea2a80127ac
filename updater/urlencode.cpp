/*
 * Percent-encodes text byte by byte after converting it to UTF-8. URLEncode keeps the bytes
 * outside the unsafe ranges and URLEncodeAll encodes every byte; both rely on isUnsafeByte and
 * appendHex. MaskPersonalQueryValues hides two query values so a URL can be logged.
 */
#include "urlencode.h"

#include <QRegularExpression>

const int CZX_Update_URLEncode::m_enum_unsafe_ascii_char_range[4][2] = {
    {0, 47}, {58, 64}, {91, 96}, {123, 255}};

CZX_Update_URLEncode::CZX_Update_URLEncode(QObject *parent)
    : QObject(parent)
{
}

QString CZX_Update_URLEncode::URLEncode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    // Each byte grows to at most three characters, so this reservation always suffices.
    out.reserve(utf8.size() * 3);
    // Works on UTF-8 bytes, e.g. "a b" gives "a%20b" and "é" (bytes C3 A9) gives "%c3%a9".
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnsafeByte(byte))
            appendHex(out, byte);
        else
            out.append(QLatin1Char(c));
    }
    return out;
}

QString CZX_Update_URLEncode::URLEncodeAll(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8)
        appendHex(out, static_cast<unsigned char>(c));
    return out;
}

bool CZX_Update_URLEncode::IsUnsafe(QChar c)
{
    // A character outside Latin-1 always needs several UTF-8 bytes, all of them unsafe.
    return c.unicode() > 0xFF || isUnsafeByte(static_cast<unsigned char>(c.unicode()));
}

// Encodes every UTF-8 byte of the character, even a letter: 'A' gives "%41".
QString CZX_Update_URLEncode::ConvertToHexString(QChar c)
{
    return URLEncodeAll(QString(c));
}

bool CZX_Update_URLEncode::isUnsafeByte(unsigned char byte)
{
    for (const auto &range : m_enum_unsafe_ascii_char_range) {
        if (byte >= range[0] && byte <= range[1])
            return true;
    }
    return false;
}

void CZX_Update_URLEncode::appendHex(QString &out, unsigned char byte)
{
    // Lower-case hex digits, high nibble first: byte 0x2F gives "%2f".
    static const char digits[] = "0123456789abcdef";
    out.append(QLatin1Char('%'));
    out.append(QLatin1Char(digits[byte >> 4]));
    out.append(QLatin1Char(digits[byte & 0x0F]));
}

QString MaskPersonalQueryValues(QString url)
{
    // Group 1 keeps the "?Mac=" or "&email=" prefix, and the value is replaced up to the next '&'
    // or the end. For example, "?a=1&email=x@y&b=2" gives "?a=1&email=***&b=2". The match is
    // case-sensitive.
    static const QRegularExpression personal(QStringLiteral("([?&](?:Mac|email)=)[^&]*"));
    return url.replace(personal, QStringLiteral("\\1***"));
}
