// Stand-in for the system installer: takes one package, and when it can be read
// records its install in the install history, as the system's installer does.
//
//   zelvar-installer <package>
//
// Exit codes: 0 installed, 1 the package or the history cannot be used, 2 usage.

#include "platformsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

// Prefixes every error line and is also written into each history entry as the process name.
const char kProcessName[] = "zelvar-installer";

// Prints the message to standard error after the process name and returns exit code 1, so callers
// can simply return fail(...).
int fail(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", kProcessName, qPrintable(message));
    return 1;
}

// True only for a regular file that opens for reading; a folder, a missing path or an unreadable
// file gives false.
bool isReadableFile(const QString &path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// Writes a plist key followed by its value element, such as <key>date</key><date>…</date>.
void writeKey(QXmlStreamWriter &writer, const QString &key, const QString &element, const QString &value)
{
    writer.writeTextElement(QStringLiteral("key"), key);
    writer.writeTextElement(element, value);
}

// One history entry in the layout of the system's install history.
void writeEntry(QXmlStreamWriter &writer, const QFileInfo &package)
{
    // The entry holds the UTC install time, the package's file name and one identifier ending in
    // the name without its last suffix: for tools-2.pkg the display name is tools-2.pkg and the
    // identifier ends in tools-2.
    writer.writeStartElement(QStringLiteral("dict"));
    writeKey(writer, QStringLiteral("date"), QStringLiteral("date"),
             QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    writeKey(writer, QStringLiteral("displayName"), QStringLiteral("string"), package.fileName());
    writer.writeTextElement(QStringLiteral("key"), QStringLiteral("packageIdentifiers"));
    writer.writeStartElement(QStringLiteral("array"));
    writer.writeTextElement(QStringLiteral("string"),
                            QStringLiteral("com.zelvar-software.pkg.") + package.completeBaseName());
    writer.writeEndElement();
    writeKey(writer, QStringLiteral("processName"), QStringLiteral("string"), QLatin1String(kProcessName));
    writer.writeEndElement();
}

// Builds a whole history for a missing or empty file: a plist root holding an array with this one
// entry.
QByteArray newHistory(const QFileInfo &package)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("array"));
    writeEntry(writer, package);
    // Closing the document also closes the array and plist elements still open.
    writer.writeEndDocument();
    return bytes;
}

// Copies the history token by token and adds the entry at the end of the
// root's first child element (the list of entries); false when the history is
// not well-formed or not a plist.
bool appendToHistory(const QByteArray &history, const QFileInfo &package, QByteArray &result)
{
    QXmlStreamReader reader(history);
    QXmlStreamWriter writer(&result);
    // depth counts open elements, with 1 for the root; listsSeen counts the root's children, and
    // only the end of the first one receives the entry.
    int depth = 0;
    int listsSeen = 0;
    bool appended = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // A root other than plist, in any letter case, stops the copy with false.
            if (depth == 1 && reader.name().compare(QLatin1String("plist"), Qt::CaseInsensitive) != 0)
                return false;
            if (depth == 2)
                ++listsSeen;
        } else if (reader.isEndElement()) {
            // In <plist><array><dict/></array></plist> the dict ends at depth 3 and is only
            // copied, while the array ends at depth 2 as the first child, so the entry is written
            // just before its end tag. The first child gets the entry whatever its element name.
            const bool closesList = depth == 2 && listsSeen == 1 && !appended;
            // A root with no child elements gets a new array holding the entry, written just
            // before the root's end tag.
            const bool closesEmptyRoot = depth == 1 && listsSeen == 0;
            if (closesList) {
                writeEntry(writer, package);
                appended = true;
            } else if (closesEmptyRoot) {
                writer.writeStartElement(QStringLiteral("array"));
                writeEntry(writer, package);
                writer.writeEndElement();
                appended = true;
            }
            --depth;
        }
        // Tokens the reader could not parse are not copied; the reader's error then makes the
        // result false.
        if (reader.tokenType() != QXmlStreamReader::Invalid)
            writer.writeCurrentToken(reader);
    }
    return !reader.hasError() && appended;
}

int record(const QFileInfo &package)
{
    const QString historyPath = PlatformSettings::installHistoryFile();
    // The history's folder is made first so that both the lock file and the saved history can be
    // created in it.
    if (!QDir().mkpath(QFileInfo(historyPath).absolutePath()))
        return fail(QStringLiteral("cannot make the folder of %1").arg(historyPath));
    // Installers of one package may run at the same time.
    QLockFile lock(historyPath + QStringLiteral(".lock"));
    // Waits up to 30 seconds for another installer to release the lock, then gives up with exit
    // code 1.
    if (!lock.tryLock(30000))
        return fail(QStringLiteral("the install history %1 stays locked").arg(historyPath));

    QByteArray updated;
    QFile existing(historyPath);
    // A missing or zero-length history is started afresh rather than parsed.
    if (!existing.exists() || existing.size() == 0) {
        updated = newHistory(package);
    } else if (!existing.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read the install history %1").arg(historyPath));
    } else if (!appendToHistory(existing.readAll(), package, updated)) {
        return fail(QStringLiteral("the install history %1 is damaged; it is left as it is").arg(historyPath));
    }

    // QSaveFile replaces the history only on commit, so a failed write leaves the old history as
    // it was.
    QSaveFile file(historyPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(updated) != updated.size() || !file.commit())
        return fail(QStringLiteral("cannot write the install history %1").arg(historyPath));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Exactly one argument, the package path, is accepted; anything else is a usage error with
    // exit code 2.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s <package>\n", kProcessName);
        return 2;
    }
    const QString package = arguments.at(1);
    if (!isReadableFile(package))
        return fail(QStringLiteral("cannot read the package %1").arg(package));
    return record(QFileInfo(package));
}
