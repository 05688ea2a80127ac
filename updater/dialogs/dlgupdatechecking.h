#pragma once

#include "moduleinfo.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <string>

class CReaderModuleManager;
class QTimer;

namespace Ui {
class DlgUpdateChecking;
}

// The hidden dialog of one update check: it asks the module manager for the module list, waits
// for the answer at most for the time-out, tells the reader how the check ended and opens the
// list of available updates when there is something to offer. Its modal loop is the event loop
// in which the query, the list and the downloads run; every path ends in reject().
class DlgUpdateChecking : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 60000;

    // The type text is accepted for the run's sake; the run type comes from the command line.
    explicit DlgUpdateChecking(const QString &type, QWidget *parent = nullptr);
    ~DlgUpdateChecking() override;

    void setModuleManager(CReaderModuleManager *manager);
    // The time-out of the next check (tests use a short one).
    void setTimeoutInterval(int milliseconds);
    // Starts the time-out and the query; nothing without a manager.
    void startUpdateCheck();
    void startTimer(int interval);

    // Decides what the reader is told and whether the list opens; always true.
    bool OnUpdateQueryResult(QueryResultInfo result);
    // Whether the version is newer than the reader's own, part by part.
    bool CheckMajorVersionUpgrade(const std::string &version);

    // -1 while the check is pending (and after a failure), 1 once the answer arrived,
    // 0 once the user cancelled. The run reads it after the modal loop.
    int m_nCheckState = -1;

public slots:
    void ErrFinish();
    void ErrNetwork();
    void checkFinsh();
    void on_cancelButton_clicked();
    void timeOut();

private:
    void stopTimer();
    void releaseModuleManager();
    bool onlySilentInstalls() const;
    bool isRejectedMajorUpgrade(const MODULEINFO *module) const;
    void showUpdateList(bool automatic);

    Ui::DlgUpdateChecking *m_pUi = nullptr;
    QTimer *m_pTimer = nullptr;
    // Guarded: the list of updates deletes the manager when the user closes it.
    QPointer<CReaderModuleManager> m_pModuleManager;
    int m_nTimeoutMs = kDefaultTimeoutMs;
};
