/*
 * Runs one update query against the module manager with a time-out, and records how it ended in
 * two integers that callers read through checkState() and done(). startUpdateCheck arms the timer,
 * connects the manager's finish and error signals and starts the query; the slots then set the
 * flags and stop the timer.
 */
#include "updatechecking.h"

#include "dlgupdatechecking.h"
#include "readermodulemanager.h"

#include <QDebug>
#include <QTimer>

UpdateChecking::UpdateChecking(const QString &type)
    : m_qsType(type)
{
}

void UpdateChecking::setModuleManager(CReaderModuleManager *manager)
{
    m_pModuleManager = manager;
}

// Network errors are not followed: only the time-out ends such a check.
void UpdateChecking::startUpdateCheck()
{
    if (!m_pModuleManager)
        return;
    startTimer(DlgUpdateChecking::kDefaultTimeoutMs);
    connect(m_pModuleManager, &CReaderModuleManager::sQueryModuleInfoFinish, this, &UpdateChecking::checkFinsh);
    connect(m_pModuleManager, &CReaderModuleManager::sErrorFinish, this, &UpdateChecking::ErrorFinished);
    // Signals are connected before the query starts so that an answer delivered at once is not
    // lost.
    m_pModuleManager->QueryModuleInfo(nullptr, m_bSynchronous);
}

void UpdateChecking::startTimer(int interval)
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &UpdateChecking::timeOut);
    }
    // Reuses the one timer; starting it again restarts the count with the new interval.
    m_pTimer->start(interval);
}

void UpdateChecking::stopTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    // Deleted later because this can run from inside the timer's own timeout signal.
    m_pTimer->deleteLater();
    m_pTimer = nullptr;
}

void UpdateChecking::checkFinsh()
{
    qDebug() << "检查完成";
    m_nCheckState = 1;
    stopTimer();
    m_nDone = 1;
}

void UpdateChecking::timeOut()
{
    qDebug() << "Update Time out";
    // A time-out after the answer has arrived changes nothing.
    if (m_nCheckState != -1)
        return;
    stopTimer();
    // In asynchronous mode, which is the default, the timer only stops and the check is not marked
    // done.
    if (!m_bSynchronous)
        return;
    qDebug() << "更新失败 网络链接有问题";
    m_nDone = 1;
}

void UpdateChecking::ErrorFinished()
{
    m_nDone = 1;
}
