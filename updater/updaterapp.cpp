/*
 * Drives one updater run. runUpdate starts the loopback listener and hands over to
 * runUpdateVisible. That method first makes a fresh unpack folder and the module manager, then
 * picks one mode from the command line: a forced update, an update check, a component request or
 * an install. The update check runs the checking dialog modally and reports to the reader itself
 * when the dialog did not.
 */
#include "updaterapp.h"

#include "dlgupdatechecking.h"
#include "readermodulemanager.h"
#include "register.h"
#include "setupcommandline.h"
#include "updatelistener.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTextStream>

// Null until a run object is assigned; the trust-list mode checks for null before using it.
UpdaterApp *theApp = nullptr;

UpdaterApp::UpdaterApp(CSetup_CommandLine *cmdLine, QObject *parent)
    : QObject(parent)
    , m_pCmdLine(cmdLine)
    // The command line is parsed before the run exists; its rollback request becomes ours.
    , m_bRollback(cmdLine && cmdLine->IsRollback())
    , m_pUpdateListener(new UpdateListener)
{
}

UpdaterApp::~UpdaterApp()
{
    // Guarded: null when a checking dialog has already deleted the manager.
    delete m_pModuleMgr;
    delete m_pUpdateListener;
    if (m_pStateSocket) {
        m_pStateSocket->close();
        m_pStateSocket->deleteLater();
    }
}

void UpdaterApp::runUpdate(int language, int country)
{
    m_nLanguage = language;
    m_nCountry = country;
    // This is the only difference from runUpdateVisible: the listener starts answering first.
    m_pUpdateListener->startListener();
    runUpdateVisible(language, country);
}

void UpdaterApp::runUpdateVisible(int language, int country)
{
    m_nLanguage = language;
    m_nCountry = country;
    // Without an unpack folder no mode runs and no module manager is made.
    if (!makeUnpackFolder())
        return;
    createModuleManager();

    // Order matters: a forced update wins over run, run wins over updater, and install is tried
    // only when none of these is set.
    if (m_pCmdLine->IsInsForceUpdate()) {
        runForcedUpdate();
        return;
    }
    if (m_pCmdLine->IsRun()) {
        runUpdateCheck();
        return;
    }
    if (m_pCmdLine->IsUpdater()) {
        const QString type = QString::fromStdString(m_pCmdLine->GetUpdaterType());
        // Any other non-empty type names components to fetch. An empty type does nothing.
        if (type == QLatin1String("Update List") || type == QLatin1String("Auto Updater"))
            runUpdateCheck();
        else if (!type.isEmpty())
            runComponentRequest();
        return;
    }
    if (m_pCmdLine->IsInsatll())
        runInstallFromPath();
}

QString UpdaterApp::unpackFolder() const
{
    return m_strUnpackFolder;
}

bool UpdaterApp::makeUnpackFolder()
{
    const QString root = GetAppDateRootPath() + QStringLiteral("updater/uncompress/");
    // Unpack folders of earlier runs are of no further use.
    Comm::deleteDir(root);
    // The folder is named by the current seconds since the epoch. An existing folder of that name
    // is reused.
    const QString path = root + QString::number(QDateTime::currentSecsSinceEpoch());
    if (!QFileInfo::exists(path) && !QDir().mkpath(path)) {
        qDebug().noquote() << "can not make path for uncompress the updater:" << path;
        return false;
    }
    m_strUnpackFolder = path;
    return true;
}

void UpdaterApp::createModuleManager()
{
    // The manager is parented to this object and is also deleted in the destructor. The QPointer
    // member keeps that from touching a manager that is already gone.
    m_pModuleMgr = new CReaderModuleManager(QString::fromStdString(m_pCmdLine->GetUpdaterType()), this);
    m_pModuleMgr->setLangParm(m_nLanguage, m_nCountry);
}

void UpdaterApp::runForcedUpdate()
{
    const QString appName = CRegister::regGetString(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelvar Software\\Zelvar PDF Reader\\InstallAppName"),
        QStringLiteral("Zelvar PDF Reader.app"));
    if (!QFileInfo::exists(appName)) {
        qDebug() << "qsAppName文件不存在";
        return;
    }
    // A relative name, so the list is looked up in the working directory; its lines are only
    // logged.
    QFile file(QStringLiteral("ForceUpdateList.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open the file!";
        return;
    }
    QTextStream stream(&file);
    while (!stream.atEnd())
        qDebug().noquote() << stream.readLine();
}

// The check, the list of updates and the downloads all run inside the checking dialog's loop.
void UpdaterApp::runUpdateCheck()
{
    DlgUpdateChecking dialog(QStringLiteral("Update List"));
    dialog.setModuleManager(m_pModuleMgr);
    dialog.startUpdateCheck();
    // Minimized and then hidden, so the modal loop runs without a visible window.
    dialog.showMinimized();
    dialog.setVisible(false);
    dialog.exec();
    // Set however the dialog ended.
    m_bQuit = true;
    // An answer that offered nothing to list has not been reported yet.
    if (dialog.m_nCheckState == 1 && !m_bCheckEnded && m_pCmdLine->GetUpdaterType() == "Update List")
        NotifyMainCallBack(UPDATE_CHECK_FINISHED);
}

bool UpdaterApp::RunCommandLine(const std::string &, bool &)
{
    return true;
}

bool RunUpdaterFromService(const QString &)
{
    return true;
}
