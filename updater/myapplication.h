#pragma once

#include <QApplication>

class QLocalServer;

// The updater's application object. While it is constructed it settles which
// updater is the running one: a later updater hands its last argument to the
// running one and reports isRunning().
class MyApplication : public QApplication
{
    Q_OBJECT

public:
    MyApplication(int &argc, char **argv);

    bool isRunning() const;

    // Name of the local server that the running updater keeps open.
    static QString serverName();

public slots:
    void newLocalConnection();

private:
    bool handOverToRunningUpdater();
    void becomeRunningUpdater();

    QLocalServer *m_pLocalServer = nullptr;
    bool m_bRunning = false;
};
