#include "platformworkspace.h"

#include "platformsettings.h"

#include <QProcess>

bool PlatformWorkspace::openFile(const QString &application, const QString &file)
{
    // Arguments go to the program directly; no shell sees the names.
    if (application.isEmpty())
        return QProcess::startDetached(PlatformSettings::openProgram(), {file});
#ifdef Q_OS_MACOS
    return QProcess::startDetached(PlatformSettings::openProgram(), {QStringLiteral("-a"), application, file});
#else
    return QProcess::startDetached(application, {file});
#endif
}
