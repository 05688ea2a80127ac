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

    // One list: 0 when the service has nothing newer or the new list replaced the old one; 2 when another
    // updater holds its lock, the address or the target is unusable, or the list could not be fetched
    // whole (then the old list stays as it is).
    int UpdateFileEx(QString &url, QString &target);

public slots:
    // A list arrived whole in its partial file: it replaces the old list.
    void slotQueryModuleInfoFinish(QString filePath);

private:
    bool m_bListReplaced = false;
};
