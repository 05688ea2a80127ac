/*
 * Runs one update check. startUpdateCheck arms a time-out, then has the module manager query while
 * it drives the progress bar; the finish, error and network-error signals each end the dialog. A
 * finished query ends in one of five ways: failure, nothing new, silent installs only, a lone
 * major upgrade held back, or the list shown in DlgUpdatesTree. setModuleManager must be called
 * before startUpdateCheck.
 */
#include "dlgupdatechecking.h"

#include "dialogresources.h"
#include "dlgupdatestree.h"
#include "readermodulemanager.h"
#include "register.h"
#include "setupcommandline.h"
#include "ui_dlgupdatechecking.h"
#include "updaterapp.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

#include <array>

namespace {

// Any other type text behaves as the manual check.
bool isAutomaticCheck()
{
    return theApp && theApp->m_pCmdLine && theApp->m_pCmdLine->GetUpdaterType() == "Auto Updater";
}

void notifyReader(UPDATE_CHECK_STATE state)
{
    if (theApp)
        theApp->NotifyMainCallBack(state);
}

void markCheckHandled()
{
    if (theApp)
        theApp->m_bCheckEnded = true;
}

void reportStage(const char *stage)
{
    if (theApp)
        theApp->SendProcData(std::string("Zelvar_Updater:_cstate") + stage);
}

// Four numbers of a dotted version; a missing or non-numeric part counts as 0 and the fourth
// takes whatever is left.
std::array<int, 4> versionParts(const QString &version)
{
    // "12.1.3.45.6" gives 12, 1, 3 and "45.6", which toInt cannot read, so the fourth is 0; "12.1"
    // gives 12, 1, 0, 0.
    const QStringList parts = version.split(QLatin1Char('.'));
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        const QString part = i < 3 ? parts.at(i) : parts.mid(3).join(QLatin1Char('.'));
        numbers[size_t(i)] = part.toInt();
    }
    return numbers;
}

} // namespace

DlgUpdateChecking::DlgUpdateChecking(const QString &, QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::DlgUpdateChecking)
{
    initDialogResources();
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Window);
}

DlgUpdateChecking::~DlgUpdateChecking()
{
    delete m_pUi;
}

void DlgUpdateChecking::setModuleManager(CReaderModuleManager *manager)
{
    m_pModuleManager = manager;
}

void DlgUpdateChecking::setTimeoutInterval(int milliseconds)
{
    m_nTimeoutMs = milliseconds;
}

void DlgUpdateChecking::startUpdateCheck()
{
    // Without a manager nothing starts, and no signal will end the dialog.
    if (!m_pModuleManager)
        return;
    startTimer(m_nTimeoutMs);
    connect(m_pModuleManager, &CReaderModuleManager::sQueryModuleInfoFinish, this, &DlgUpdateChecking::checkFinsh);
    connect(m_pModuleManager, &CReaderModuleManager::sErrorFinish, this, &DlgUpdateChecking::ErrFinish);
    connect(m_pModuleManager, &CReaderModuleManager::sErrorNetwork, this, &DlgUpdateChecking::ErrNetwork);
    m_pModuleManager->QueryModuleInfo(m_pUi->progressBar, false);
}

void DlgUpdateChecking::startTimer(int interval)
{
    // The timer is made once and reused; after stopTimer drops it, the next start makes a fresh
    // one.
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &DlgUpdateChecking::timeOut);
    }
    m_pTimer->start(interval);
}

// The timer may be the sender of the running slot, so it goes once control is back in the loop.
void DlgUpdateChecking::stopTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    m_pTimer->deleteLater();
    m_pTimer = nullptr;
}

// The manager has already shown its warning; a late time-out must not add a second report.
void DlgUpdateChecking::ErrFinish()
{
    stopTimer();
    reject();
}

void DlgUpdateChecking::ErrNetwork()
{
    stopTimer();
    // A manual check tells the reader about the network error; an automatic one only marks the
    // check handled.
    if (!isAutomaticCheck())
        notifyReader(UPDATE_CHECK_ERRORNETWORK);
    m_nCheckState = -1;
    markCheckHandled();
    reject();
}

void DlgUpdateChecking::checkFinsh()
{
    m_nCheckState = 1;
    // reject hides the dialog and ends exec, and the result is still processed afterwards, which
    // may open the update list.
    reject();
    stopTimer();
    if (m_pModuleManager)
        OnUpdateQueryResult(m_pModuleManager->GetQueryResultInfo());
}

void DlgUpdateChecking::on_cancelButton_clicked()
{
    m_nCheckState = 0;
    stopTimer();
    if (m_pModuleManager)
        m_pModuleManager->stopDownload();
    reject();
}

void DlgUpdateChecking::timeOut()
{
    qDebug() << "Update Time out";
    // Acts only when the state is -1; otherwise the repeating timer fires again after another
    // interval.
    if (m_nCheckState != -1)
        return;
    stopTimer();
    notifyReader(UPDATE_CHECK_ERRORNETWORK);
    markCheckHandled();
    reject();
}

bool DlgUpdateChecking::OnUpdateQueryResult(QueryResultInfo result)
{
    const bool automatic = isAutomaticCheck();
    if (!result.bSuccess) {
        if (!automatic)
            notifyReader(UPDATE_CHECK_ERRORNETWORK);
        markCheckHandled();
        m_nCheckState = -1;
        reject();
        releaseModuleManager();
        return true;
    }
    if (!result.bHasResult) {
        if (!automatic)
            notifyReader(UPDATE_CHECK_FINISHED);
        releaseModuleManager();
        markCheckHandled();
        reject();
        return true;
    }
    // When every available module installs silently, or none is available, the manager is released
    // with no report and the dialog is not ended.
    if (onlySilentInstalls()) {
        releaseModuleManager();
        return true;
    }
    // Both stage messages go out before the major-upgrade check, so they are sent even when no
    // list follows.
    reportStage("checking-complete");
    reportStage("downloading-begin");

    const MODULEINFO *single =
        m_pModuleManager->CountAvailableModule() == 1 ? m_pModuleManager->GetAvailabletModule(0) : nullptr;
    // A lone major upgrade is held back on a manual check, and on an automatic one only when its
    // version is the one stored as rejected.
    if (single && single->bMajorUpgrade && (!automatic || isRejectedMajorUpgrade(single))) {
        notifyReader(UPDATE_CHECK_FINISHED);
        markCheckHandled();
        close();
        reject();
        return true;
    }
    showUpdateList(automatic);
    return true;
}

bool DlgUpdateChecking::CheckMajorVersionUpgrade(const std::string &version)
{
    const std::string reader = theApp && theApp->m_pCmdLine ? theApp->m_pCmdLine->GetReaderVersion() : std::string();
    return versionParts(QString::fromStdString(version)) > versionParts(QString::fromStdString(reader));
}

// The manager may be the sender of the running slot (and its query transfer the sender of that),
// so it goes once control is back in the event loop.
void DlgUpdateChecking::releaseModuleManager()
{
    if (m_pModuleManager)
        m_pModuleManager->deleteLater();
    m_pModuleManager = nullptr;
}

// Also true when nothing is available at all.
bool DlgUpdateChecking::onlySilentInstalls() const
{
    if (!m_pModuleManager)
        return true;
    for (int i = 0; i < m_pModuleManager->CountAvailableModule(); ++i) {
        const MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        if (module && !module->SilentInstall)
            return false;
    }
    return true;
}

bool DlgUpdateChecking::isRejectedMajorUpgrade(const MODULEINFO *module) const
{
    const QString rejected =
        CRegister::regGetString(QLatin1String(kUpdaterSettingsKey), QStringLiteral("UpdateRejectVersion"));
    return !rejected.isEmpty() && rejected.toStdString() == module->version;
}

void DlgUpdateChecking::showUpdateList(bool automatic)
{
    if (!automatic)
        notifyReader(UPDATE_CHECK_CLOSE);
    // The list gets the manager, which this path does not release, and runs its own modal loop.
    DlgUpdatesTree list(m_pModuleManager, theApp, nullptr);
    markCheckHandled();
    list.exec();
    // This dialog is rejected only when the list reports it was closed.
    if (list.m_bClosed)
        reject();
}
