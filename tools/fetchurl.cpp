// Downloads one address into one file with the updater's downloader, the way the download window
// does (a byte counter, so the request carries "Range: bytes=0-"). Used by tools/bench-download.sh.
//
//   fetchurl <url> <file>
//
// Exit status: 0 the file arrived whole, 1 the download failed, 2 usage.
#include "httpdownloads.h"
#include "uplog.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: fetchurl <url> <file>\n";
        return 2;
    }
    CUP_Log::CreateLog();

    qint64 received = 0;
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, &received);
    downloader.m_bFollowRedirects = true;
    bool complete = false;
    QObject::connect(&downloader, &QHttpDownLoadS::oneDownLoadFinish, [&complete] { complete = true; });
    if (!downloader.setUrlAndFilePath(QUrl(arguments.at(1)), arguments.at(2)) || !downloader.startDownLoads(true)) {
        QTextStream(stderr) << "fetchurl: cannot download " << arguments.at(1) << " to " << arguments.at(2) << '\n';
        return 1;
    }
    if (!complete)
        QTextStream(stderr) << "fetchurl: " << downloader.errorString() << '\n';
    return complete ? 0 : 1;
}
