#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CReaderModuleManager;
class QTimer;

// The windowless form of the update check: it runs the query with the same time-out as the
// checking dialog but decides nothing afterwards and never talks to the reader. Nothing in the
// update flow constructs it.
class UpdateChecking : public QObject
{
    Q_OBJECT

public:
    explicit UpdateChecking(const QString &type);

    void setModuleManager(CReaderModuleManager *manager);
    void startUpdateCheck();
    void startTimer(int interval);

    int checkState() const { return m_nCheckState; }
    int done() const { return m_nDone; }

public slots:
    void checkFinsh();
    void timeOut();
    void ErrorFinished();

private:
    void stopTimer();

    QTimer *m_pTimer = nullptr;
    QString m_qsType;
    QPointer<CReaderModuleManager> m_pModuleManager;
    int m_nCheckState = -1;
    bool m_bSynchronous = false;
    int m_nDone = 0;
};
