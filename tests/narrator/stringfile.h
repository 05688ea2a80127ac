#pragma once

// Writes the plug-in's resource files as the UI library reads them: enciphered, under the
// plug-in folder's "Resources/" (string files in lang/<language>/speech_strings_<language>.xml.zx).

#include "encrypter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <vector>

namespace narratortest {

inline QString stringFilePath(const QString &pluginFolder, const QString &language)
{
    return pluginFolder + QStringLiteral("Resources/lang/%1/speech_strings_%1.xml.zx").arg(language);
}

// Writes bytes as the UI library's enciphered container, making the folders on the way.
inline bool writeEncipheredFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<unsigned char> bytes(content.begin(), content.end());
    TarnLib::Encrypter::RC4CryptBlock(bytes);
    unsigned char digest[16];
    TarnLib::Encrypter::MD5Generate(bytes.data(), static_cast<unsigned>(bytes.size()), digest);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.write(reinterpret_cast<const char *>(digest), sizeof(digest));
    return true;
}

inline bool writeStringFile(const QString &pluginFolder, const QString &language, const QString &xml)
{
    return writeEncipheredFile(stringFilePath(pluginFolder, language), xml.toUtf8());
}

// A string table of the "speech" module with the given <string> elements and extra root children.
inline QString stringTable(const QString &language, const QString &strings, const QString &extra = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings language=\"%1\">%2"
                          "<StringTable>%3</StringTable></Strings>")
        .arg(language, extra, strings);
}

} // namespace narratortest
