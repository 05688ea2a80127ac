#pragma once

#include <QString>

// Opening files the way the system's workspace does.
class PlatformWorkspace
{
public:
    // Opens the file with the given application, or with its default
    // application when none is given. True when the opener could be started.
    static bool openFile(const QString &application, const QString &file);
};
