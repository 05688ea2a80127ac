#pragma once

#include <QObject>
#include <QString>

// The trust-list mode: fetches the maker's approved trust list and the EU trusted list named on the
// command line and prints one status number for the reader on standard output.
class CUpdateCertFile : public QObject
{
    Q_OBJECT

public:
    explicit CUpdateCertFile(QObject *parent = nullptr);

    // The whole mode; reads the command line through theApp.
    void UpdateFile();

    // One list: 0 when it was probed or downloaded (whatever the outcome), 2 when another updater holds
    // its lock or the address or the target is unusable. A failed download leaves the old list as it is.
    int UpdateFileEx(QString &url, QString &target);

public slots:
    // A list arrived whole in its partial file: it replaces the old list.
    void slotQueryModuleInfoFinish(QString filePath);
};
