#pragma once

#include <QString>

// One entry of a package's "Setup.xml". path is the unpack folder followed by
// the entry's file name; it is empty for an element that is not a "file".
struct _SetupInfo
{
    QString path;
    QString parameter;
    bool iscommon = false;
};
