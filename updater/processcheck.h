#pragma once

#include <QList>
#include <QString>

// Whether a process whose command line ends with name runs. The ids of the
// processes whose command line mentions the name are appended to ids, up to
// and including the one that matched. Command lines of installer processes
// (they mention a ".pkg") are left out.
bool CheckMacProcessRunning(const QString &name, QList<quint64> &ids);

// Whether the Zelvar PDF Reader runs.
bool IsBrenmarRun();
