#pragma once

#include <QApplication>

#include <memory>

class QLocalServer;
class QLockFile;

// The updater's application object. While it is constructed it settles which
// updater is the running one: a later updater hands its last argument to the
// running one and reports isRunning().
class MyApplication : public QApplication
{
    Q_OBJECT

public:
    MyApplication(int &argc, char **argv);
    ~MyApplication() override;

    bool isRunning() const;

    // Reads the hand-overs that reached the local server and were not read yet,
    // so that a run can end without leaving them unanswered.
    void answerQueuedHandOvers();

    // Name of the local server that the running updater keeps open.
    static QString serverName();
    // The lock file that the running updater holds beside its socket.
    static QString instanceLockPath();

public slots:
    void newLocalConnection();

private:
    bool handOverToRunningUpdater();
    bool handOverOnceListening();
    void becomeRunningUpdater();

    QLocalServer *m_pLocalServer = nullptr;
    std::unique_ptr<QLockFile> m_pInstanceLock;
    bool m_bRunning = false;
};
