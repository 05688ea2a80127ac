#pragma once

#include <QObject>
#include <QString>

// Percent-encoder for the values of the update query. Every character goes out as the
// bytes of its UTF-8 form; ASCII letters and digits stay as they are.
class CZX_Update_URLEncode : public QObject
{
    Q_OBJECT

public:
    explicit CZX_Update_URLEncode(QObject *parent = nullptr);

    static QString URLEncode(const QString &text);
    static QString URLEncodeAll(const QString &text);
    static bool IsUnsafe(QChar c);
    static QString ConvertToHexString(QChar c);

    // Inclusive ranges of byte values that are encoded: all but 0-9, A-Z and a-z.
    static const int m_enum_unsafe_ascii_char_range[4][2];

private:
    static bool isUnsafeByte(unsigned char byte);
    static void appendHex(QString &out, unsigned char byte);
};

// The query with the values that identify the user (e-mail and hardware addresses)
// replaced by "***", for logs.
QString MaskPersonalQueryValues(QString url);
