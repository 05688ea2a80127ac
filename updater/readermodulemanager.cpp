/*
 * Builds the update query from the run's command line and settings, sends it with a fresh
 * downloader and turns the transfer's end into exactly one of three signals:
 * sQueryModuleInfoFinish, sErrorFinish or sErrorNetwork. isLateQueryEnd filters the end signals so
 * that a stale downloader or a second end of the same query is ignored. Every failure that stops
 * the query before it starts is reported later, as a network error, through failQueryLater.
 * Progress and install signals of the download engine are passed on under the manager's own signal
 * names.
 */
#include "readermodulemanager.h"

#include "dlgdownload.h"
#include "httpdownloads.h"
#include "platformsettings.h"
#include "register.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"
#include "urlencode.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QUrl>

namespace {

const char kReplyFile[] = "updater/update_tmpfile.xml";
const char kReaderKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelvar Software\\Zelvar PDF Reader";
const char kReaderInfoKey[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelvar Software\\Zelvar PDF Reader\\Zelvar Information";

// Values other than the add-on name are encoded too, so that no value can add parameters;
// characters that need no encoding stay as they are.
QString encodedValue(const QString &value)
{
    // For example "a&b=c" becomes "a%26b%3Dc", while letters, digits and "-._~" are left as they
    // are.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString encodedValue(const std::string &value)
{
    return encodedValue(QString::fromStdString(value));
}

int utcOffsetHours()
{
    // Whole hours only, truncated toward zero: +5:30 gives 5, and +8:45 gives 8, which
    // queryBaseUrl counts as the +8 zone.
    return QDateTime::currentDateTime().offsetFromUtc() / 3600;
}

} // namespace

// The engine has no Qt parent; the manager deletes it in its destructor, and the QPointer turns
// null if it is deleted elsewhere, which the pause, resume and stop calls check.
CReaderModuleManager::CReaderModuleManager(const QString &queryName, QObject *parent)
    : QObject(parent)
    , m_pDownloadEngine(new DlgDownload)
    , m_strQueryName(queryName)
    , m_strReaderPath(QString::fromStdString(commandLine().GetReaderPathFromcmd()))
{
    connect(m_pDownloadEngine, &DlgDownload::SignalCurrentProgress, this, &CReaderModuleManager::getDownProgress);
    connect(m_pDownloadEngine, &DlgDownload::SignalInstallProgress, this, &CReaderModuleManager::setInstallProgress);
    connect(m_pDownloadEngine, &DlgDownload::SignalStartInstall, this, &CReaderModuleManager::startInstall);
    connect(m_pDownloadEngine, &DlgDownload::SignalSetCurrentDownloadModule, this,
            &CReaderModuleManager::Slot_SetCurrentDownloadModule);
}

// The engine works on our records, so it goes before them.
CReaderModuleManager::~CReaderModuleManager()
{
    delete m_pDownloadEngine;
    delete m_pQueryDownloader;
    ReleaseModuleInfo();
}

DlgDownload *CReaderModuleManager::downloadEngine() const
{
    return m_pDownloadEngine;
}

const CSetup_CommandLine &CReaderModuleManager::commandLine()
{
    // A function-local static, so the fallback reference stays valid for the whole program.
    static const CSetup_CommandLine empty;
    return theApp && theApp->m_pCmdLine ? *theApp->m_pCmdLine : empty;
}

void CReaderModuleManager::ReleaseModuleInfo()
{
    // Collects a pointer to every owned record, so that releaseRecords is handed all of them in
    // one set.
    QSet<const MODULEINFO *> all;
    all.reserve(int(m_records.size()));
    for (const std::unique_ptr<MODULEINFO> &record : m_records)
        all.insert(record.get());
    releaseRecords(all);
}

void CReaderModuleManager::setLangParm(int language, int country)
{
    m_nLanguage = language;
    m_nCountry = country;
}

int CReaderModuleManager::QueryModuleInfo(QProgressBar *bar, bool synchronous)
{
    // The reply path is stored before any check, so the finish slot always parses this run's file,
    // even if it ignores its own argument.
    m_strReplyFile = UpdaterApp::GetAppDateRootPath() + QLatin1String(kReplyFile);

    QString query = GetHttpURL(m_strQueryName);
    // queryBaseUrl may append parameters to query, so it must run before query is joined to the
    // base below.
    const QString base = queryBaseUrl(query);
    if (base.isEmpty()) {
        const QString reason = QStringLiteral("QueryModuleInfo: no address of the update service is set");
        qWarning().noquote() << reason;
        CUP_Log::PrintLog(reason);
        failQueryLater();
        return 1;
    }
    const QString url = base + query;
    CUP_Log::PrintLog(QStringLiteral("QueryModuleInfo url: ") + MaskPersonalQueryValues(url));

    // Each query gets a new downloader. Deleting the old one means its signals can no longer
    // arrive, and isLateQueryEnd discards any that are already queued.
    delete m_pQueryDownloader;
    m_pQueryDownloader = new QHttpDownLoadS(nullptr, bar, nullptr, nullptr);
    // A reply is a short list of modules; a huge one is refused before it is stored.
    m_pQueryDownloader->setMaximumSize(PlatformSettings::maxReplySize());
    // Reset before any signal of the new transfer can arrive; otherwise isLateQueryEnd would drop
    // the first real end.
    m_bQueryEnded = false;
    CUP_Log::PrintLog(QStringLiteral("update_tmpfile.xml: ") + m_strReplyFile);

    if (!m_pQueryDownloader->setUrlAndFilePath(QUrl(url, QUrl::TolerantMode), m_strReplyFile)) {
        CUP_Log::PrintLog(QStringLiteral("QueryModuleInfo: the query address is not usable"));
        failQueryLater();
        return 1;
    }
    // The folder is made only when the file is missing; an existing file implies that its folder
    // exists.
    if (!QFile::exists(m_strReplyFile)) {
        const QString folder = m_strReplyFile.left(m_strReplyFile.lastIndexOf(QLatin1Char('/')));
        if (!QDir().mkpath(folder)) {
            qDebug().noquote() << "can not make path:" << folder;
            failQueryLater();
            return 1;
        }
    }

    // Connected only after every early return, so a query that failed before this point reports
    // solely through failQueryLater.
    connect(m_pQueryDownloader, &QHttpDownLoadS::oneDownLoadFinish, this,
            &CReaderModuleManager::slotQueryModuleInfoFinish);
    connect(m_pQueryDownloader, &QHttpDownLoadS::errorfinish, this, &CReaderModuleManager::errorfinish);
    connect(m_pQueryDownloader, &QHttpDownLoadS::error_network, this, &CReaderModuleManager::error_network);
    if (!m_pQueryDownloader->startDownLoads(synchronous)) {
        failQueryLater();
        return 1;
    }
    return 0;
}

// The base address for the query; with an internal service the query gets its own tail.
QString CReaderModuleManager::queryBaseUrl(QString &query)
{
    const CSetup_CommandLine &cmd = commandLine();
    const QString internalUrl = QString::fromStdString(cmd.GetInternalUpdateURL());
    if (!internalUrl.isEmpty()) {
        if (theApp)
            theApp->m_bInternalService = true;
        // An offset of exactly +8 hours selects "cn"; every other offset, including +5 or +9,
        // selects "us".
        query += utcOffsetHours() == 8 ? QStringLiteral("&domain_area=cn") : QStringLiteral("&domain_area=us");
        query += QStringLiteral("&Mac=") + encodedValue(theApp ? theApp->GetMacAddress() : std::string());
        query += QStringLiteral("&email=") + encodedValue(cmd.GetUserEmail());
        // Any updater type other than exactly "Auto Updater", an empty one included, is sent as 1.
        query += QStringLiteral("&updateType=")
            + (cmd.GetUpdaterType() == "Auto Updater" ? QStringLiteral("0") : QStringLiteral("1"));
        // The internal address takes precedence over both package-type branches below.
        return internalUrl + QLatin1Char('?');
    }
    if (UpdaterApp::GetPackageType() == QLatin1String("zh-CN")) {
        const QString base = PlatformSettings::updateServiceBase();
        // An empty base stays empty, with no path added, so QueryModuleInfo detects the missing
        // setting and fails.
        return base.isEmpty() ? base : base + QStringLiteral("/check?");
    }
    const QString base = PlatformSettings::addonServiceBase();
    return base.isEmpty() ? base : base + QStringLiteral("/addons/get_addons.php?");
}

QString CReaderModuleManager::GetHttpURL(const QString &queryName) const
{
    const CSetup_CommandLine &cmd = commandLine();
    // The add-on name goes through CZX_Update_URLEncode; every later value goes through
    // encodedValue.
    QString url = QStringLiteral("addon=") + CZX_Update_URLEncode::URLEncode(queryName);

    // Compared without regard to case, so "enterprise" in the store also counts.
    const bool enterprise = CRegister::regGetString(QLatin1String(kReaderKey), QStringLiteral("Edition"))
                                .compare(QLatin1String("Enterprise"), Qt::CaseInsensitive)
        == 0;
    url += QStringLiteral("&product=")
        + encodedValue(enterprise ? QStringLiteral("Enterprise Pagelet4Mac") : QStringLiteral("Pagelet4Mac"));

    const QString version = QString::fromStdString(cmd.GetReaderVersion());
    if (!version.isEmpty()) {
        const int firstDot = version.indexOf(QLatin1Char('.'));
        const int secondDot = firstDot < 0 ? -1 : version.indexOf(QLatin1Char('.'), firstDot + 1);
        const QString major = secondDot < 0 ? version : version.left(secondDot);
        const QString build = secondDot < 0 ? version : version.mid(secondDot + 1);
        url += QStringLiteral("&version=") + encodedValue(major);
        url += QStringLiteral("&build=") + encodedValue(build);
    }
    url += QStringLiteral("&platform=x64");

    const std::string language = cmd.GetReaderLang();
    if (!language.empty())
        url += QStringLiteral("&EmbededLanguage=") + encodedValue(language);
    const std::string edition = cmd.GetEdition();
    if (!edition.empty())
        url += QStringLiteral("&edition=") + encodedValue(edition);
    const QString agent = CRegister::regGetString(QLatin1String(kReaderInfoKey), QStringLiteral("AgentID"));
    if (!agent.isEmpty())
        url += QStringLiteral("&AgentID=") + encodedValue(agent);
    // Unlike language, edition and agent, the package type is sent even when it is empty.
    url += QStringLiteral("&PackageType=") + encodedValue(cmd.GetPackageType());
    return url;
}

// A query that could not be sent ends like one that met a network error, once the caller
// waits for the outcome.
void CReaderModuleManager::failQueryLater()
{
    // Queued, so the signal arrives after QueryModuleInfo has returned 1. There is no sender then,
    // so isLateQueryEnd lets it count without marking the query ended.
    QMetaObject::invokeMethod(this, &CReaderModuleManager::error_network, Qt::QueuedConnection);
}

// True for an end signal that must not count: one of an earlier downloader, or one after the
// query has already ended (a network error is followed by the failed end of the transfer).
bool CReaderModuleManager::isLateQueryEnd()
{
    // A null sender means a direct or queued call, such as the one from failQueryLater; it always
    // counts.
    QObject *origin = sender();
    if (!origin)
        return false;
    if (origin != m_pQueryDownloader || m_bQueryEnded)
        return true;
    m_bQueryEnded = true;
    return false;
}

void CReaderModuleManager::slotQueryModuleInfoFinish(QString filePath)
{
    if (isLateQueryEnd())
        return;
    qDebug().noquote() << "xml path:" << filePath;
    // The stored reply path is parsed, not filePath. The finish signal is emitted even when there
    // was nothing to parse.
    if (!m_strReplyFile.isEmpty())
        OnPaserModuleInfo(m_strReplyFile);
    emit sQueryModuleInfoFinish();
}

void CReaderModuleManager::errorfinish(QString)
{
    if (isLateQueryEnd())
        return;
    if (const auto *engine = qobject_cast<QHttpDownLoadS *>(sender()))
        CUP_Log::PrintLog(QStringLiteral("the update query failed: ") + engine->errorString());
    // The modal box blocks until the user closes it, so sErrorFinish is emitted only afterwards.
    QMessageBox::warning(nullptr, tr("Zelvar PDF Reader"),
                         tr("Cannot connect to the server. Please check your network connection."),
                         QMessageBox::Ok);
    emit sErrorFinish();
}

void CReaderModuleManager::error_network()
{
    if (isLateQueryEnd())
        return;
    emit sErrorNetwork();
}

void CReaderModuleManager::getDownProgress(QString name, double percent)
{
    emit sSendDownloadProgress(name, percent);
}

void CReaderModuleManager::setInstallProgress(QString name, int stage)
{
    emit sSendInstallProgress(name, stage);
}

void CReaderModuleManager::startInstall(QString path)
{
    emit sSendInstallPkg(path);
}

void CReaderModuleManager::Slot_SetCurrentDownloadModule(QString name)
{
    const std::string wanted = name.toStdString();
    // Matches by exact name; if several selected modules share it, the last one becomes the
    // current module.
    for (MODULEINFO *module : qAsConst(m_vecSelected)) {
        if (module && module->name == wanted)
            SetCurDownloadModuleInfo(module);
    }
}

void CReaderModuleManager::startDownload()
{
    // Only clears the stop flag; nothing is started here.
    m_bStopDownload = false;
}

void CReaderModuleManager::stopDownload()
{
    if (m_pDownloadEngine)
        m_pDownloadEngine->cancel();
}

void CReaderModuleManager::OnDownloadPause()
{
    if (m_pDownloadEngine)
        m_pDownloadEngine->pauseDown();
}

void CReaderModuleManager::OnDownloadResume()
{
    if (m_pDownloadEngine)
        m_pDownloadEngine->new_continue_download();
}

bool CReaderModuleManager::QueryStopDownload() const
{
    // Always true.
    return true;
}
