#include "updaterapp.h"

#include "dlgdownload.h"
#include "setupcommandline.h"

#include <QString>

#include <string>
#include <vector>

void UpdaterApp::runInstallFromPath()
{
    DlgDownload window;
    const std::vector<std::string> packages = m_pCmdLine->GetVecZelpakPath();
    int number = 0;
    for (const std::string &package : packages) {
        if (package.empty())
            continue;
        // Packages tend to carry the same file names, so each one unpacks into a folder of its own.
        const QString folder = unpackFolder() + QLatin1Char('/') + QString::number(++number);
        Comm::deleteDir(folder);
        window.InstallZelpak(QString::fromStdString(package), folder, true, false);
    }
    m_bQuit = true;
}
