#include "processcheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

// The process's arguments joined by blanks, as a process listing shows them;
// empty for a process without a command line (a kernel thread) or one that
// ended meanwhile.
QString commandLineOf(const QString &pid)
{
    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    bytes.replace('\0', ' ');
    return QString::fromLocal8Bit(bytes);
}

// A listing filtered with grep -v .pkg drops every line where "pkg" follows some character.
bool mentionsPackage(const QString &commandLine)
{
    return commandLine.indexOf(QLatin1String("pkg"), 1) > 0;
}

} // namespace

bool CheckMacProcessRunning(const QString &name, QList<quint64> &ids)
{
    if (name.isEmpty())
        return false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const quint64 pid = entry.toULongLong(&isPid);
        if (!isPid)
            continue;
        const QString commandLine = commandLineOf(entry);
        if (!commandLine.contains(name) || mentionsPackage(commandLine))
            continue;
        ids.append(pid);
        qDebug().noquote() << "id:" << pid << commandLine;
        if (commandLine.endsWith(name))
            return true;
    }
    return false;
}

bool IsBrenmarRun()
{
    QList<quint64> ids;
    return CheckMacProcessRunning(QStringLiteral("Zelvar PDF Reader"), ids);
}
