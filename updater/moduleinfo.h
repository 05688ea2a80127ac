#pragma once

#include <QList>
#include <QString>

#include <string>

// One module offered by the update service. Texts hold UTF-8 as the reply carried it.
struct MODULEINFO
{
    std::string queryName;
    std::string name;
    std::string version;
    std::string description;
    std::string size;
    std::string url;
    std::string level;
    std::string regkey;
    bool result = false;
    std::string tempFileName;
    bool chosen = false;
    std::string module_type;
    std::string parent;
    std::string title;
    bool plugin = false;
    bool isnew = false;
    bool iscommon = false;
    int update_mode = 0;
    std::string isInternalService;
    std::string editorStandard;
    std::string BrenmarPDFStandard;
    bool forcedUpgrade = false;
    bool SilentInstall = false;
    std::string releaseDate;
    std::string md5;
    bool bMajorUpgrade = false;
    bool ocrPack = false;
    bool is_push = false;
    std::string upgTipBtn;
    std::string upgTipTitle;
    std::string upgTipContent;
    bool autoCheck = false;
    bool pushUpdateTip = false;
    // The url as the reply wrote it; an internal service's url keeps only its path.
    std::string originUrl;
};

// Outcome of the last module query.
struct QueryResultInfo
{
    bool bSuccess = false;
    QString strText;
    bool bHasResult = false;
    bool bModeTwo = false;
};

// One module the reader lists as installed in "UpdaterInfo.xml".
struct _UpdaterInfo
{
    std::string name;
    std::string version;
    QList<QString> paths;
};

// A forced upgrade the user turned down.
struct _HasRejectForceUpdaterInfo
{
    std::string name;
    std::string version;
    std::string text;
};

// A second form of rejection record; no store fills it.
struct _HasRejectAutoUpdaterInfo
{
    std::string name;
    std::string version;
    std::string readerVersion;
    std::string text;
};
