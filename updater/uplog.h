#pragma once

#include <QString>

class QFile;

// The updater's diagnostic log "Update.log" in the reader's per-user data
// folder. Lines are written only while the reader's debug mode
// ("Preferences/General/bDebugMode") is 1; it is read anew for every line.
class CUP_Log
{
public:
    // Makes the log folder and prepares the file; called first thing in a run.
    static void CreateLog();

    // Appends "[CUP_Log][<date>]<message>\n" when logging is on.
    static void PrintLog(QString message);

    // The folder that holds "Update.log".
    static QString LogFolder();

private:
    static QFile *m_pFile;
};
