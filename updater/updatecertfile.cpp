/*
 * Refreshes the two certificate trust lists named on the command line and prints one combined
 * status for the reader. UpdateFile picks the lists that have an address, and UpdateFileEx fetches
 * each one under a lock file into a partial file. The download's finish signal lets
 * slotQueryModuleInfoFinish rename that file over the target, and UpdateFileEx learns of the
 * rename through m_bListReplaced.
 */
#include "updatecertfile.h"

#include "httpcheckexist.h"
#include "httpdownloads.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"

#include <QDebug>
#include <QFile>
#include <QLockFile>
#include <QUrl>

#include <cstdio>

namespace {

// A list is downloaded beside its target under this suffix and renamed over it only when complete.
const QString kPartialSuffix = QStringLiteral(".part");

// Bits saying which list was handled. The EU result sits in the low byte and the maker's result in
// the next byte.
const int kHandledEu = 0x10000;
const int kHandledMaker = 0x1000000;
const int kAutomatic = 0x10000000;

} // namespace

CUpdateCertFile::CUpdateCertFile(QObject *parent)
    : QObject(parent)
{
}

void CUpdateCertFile::UpdateFile()
{
    const CSetup_CommandLine *commandLine = theApp ? theApp->m_pCmdLine : nullptr;
    if (!commandLine)
        return;
    QString makerUrl = commandLine->getzatlcerturl();
    QString euUrl = commandLine->geteutlcerturl();
    qDebug() << "url:" << makerUrl;
    qDebug() << "url:" << euUrl;
    QString makerTarget = commandLine->getzatlfile();
    QString euTarget = commandLine->geteutlfile();
    const QString downloadType = commandLine->getdowntype();

    int status = 0;
    // Example: EU list replaced (0) and maker list locked (2) give 0 | 0x10000 | (2 << 8) |
    // 0x1000000 = 16843264. When neither address is given, nothing is printed.
    if (!euUrl.isEmpty() && !makerUrl.isEmpty()) {
        CUP_Log::PrintLog(QStringLiteral("eutlurl: ") + euUrl);
        CUP_Log::PrintLog(QStringLiteral("url: ") + makerUrl);
        const int eu = UpdateFileEx(euUrl, euTarget);
        const int maker = UpdateFileEx(makerUrl, makerTarget);
        status = eu | kHandledEu | (maker << 8) | kHandledMaker;
    } else if (!euUrl.isEmpty()) {
        status = UpdateFileEx(euUrl, euTarget) | kHandledEu;
    } else if (!makerUrl.isEmpty()) {
        status = (UpdateFileEx(makerUrl, makerTarget) << 8) | kHandledMaker;
    } else {
        return;
    }
    if (downloadType == QLatin1String("auto"))
        status |= kAutomatic;
    // The status goes to standard output and is flushed at once for the reader.
    std::printf("%d\n", status);
    std::fflush(stdout);
}

int CUpdateCertFile::UpdateFileEx(QString &url, QString &target)
{
    if (target.isEmpty())
        return 2;
    // The lock file sits beside the target, so two updaters never write the same list at once.
    // tryLock(0) gives up immediately instead of waiting.
    QLockFile lock(target + QStringLiteral(".tmp"));
    // A download may take longer than Qt's default of 30 s; only a lock whose owner has ended is stale.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 2;

    {
        QHttpCheckExist probe(nullptr, url);
        probe.checkExit();
        // Nothing newer on the service counts as success and leaves the old list untouched.
        if (probe.m_bNothingToFetch)
            return 0;
    }

    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    downloader.m_bFollowRedirects = true;
    const QString partial = target + kPartialSuffix;
    if (!downloader.setUrlAndFilePath(QUrl(url, QUrl::TolerantMode), partial))
        return 2;
    connect(&downloader, &QHttpDownLoadS::oneDownLoadFinish, this, &CUpdateCertFile::slotQueryModuleInfoFinish);
    // Reset before each download, so a rename from the other list's run does not count for this
    // one. The check below reads the flag right after startDownLoads returns.
    m_bListReplaced = false;
    const bool started = downloader.startDownLoads(true);
    // Whatever is left here is an incomplete list.
    QFile::remove(partial);
    if (started && m_bListReplaced)
        return 0;
    CUP_Log::PrintLog(QStringLiteral("the list %1 could not be fetched; the old one stays").arg(target));
    return 2;
}

void CUpdateCertFile::slotQueryModuleInfoFinish(QString filePath)
{
    // Finishes for files without the partial suffix are ignored. For example, "eutl.xml.part"
    // yields the target "eutl.xml".
    if (!filePath.endsWith(kPartialSuffix))
        return;
    const QString target = filePath.chopped(kPartialSuffix.size());
    // rename() replaces the old list in one step, so a reader never sees a half-written one.
    if (std::rename(QFile::encodeName(filePath).constData(), QFile::encodeName(target).constData()) != 0) {
        CUP_Log::PrintLog(QStringLiteral("cannot replace %1 with %2").arg(target, filePath));
        return;
    }
    m_bListReplaced = true;
}
