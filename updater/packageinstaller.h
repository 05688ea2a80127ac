#pragma once

#include "setupinfo.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

// Installs one update package: checks its md5, unpacks it, runs the installers
// that its "Setup.xml" lists one after another and confirms each one in the
// install history. Checking and unpacking a large package take seconds: that
// work runs on a thread of its own while the caller waits in a local event
// loop, so windows keep answering. Progress goes out as install stages; a run
// ends with one finished(), which tells why a failed run failed. Questions to
// the user are the caller's, between unpack() and install().
class PackageInstaller : public QObject
{
    Q_OBJECT

public:
    // The install stages that the download list shows.
    enum Stage { Failed = -1, Unpacking = 0, Unpacked = 20, Confirmed = 90, Installed = 100 };
    Q_ENUM(Stage)

    enum class Result {
        Installed,
        ChecksumMismatch,
        UnpackFailed,
        NothingToInstall,
        UnsafeInstaller,
        InstallerFailed,
        NotConfirmed,
    };
    Q_ENUM(Result)

    explicit PackageInstaller(QObject *parent = nullptr);

    // True when md5 is empty or the file has it. Otherwise the run ends, and the
    // file is removed so that it is fetched afresh next time.
    bool verify(const QString &package, const QString &md5);
    // Unpacks the package into folder and reads the installers of its
    // "Setup.xml" (stages 0 and 20). False when the run has ended: the package
    // cannot be unpacked, or lists no installer or one outside the folder.
    bool unpack(const QString &package, const QString &folder);
    // The installers of the unpacked package, in the order "Setup.xml" lists them.
    QStringList installers() const { return m_installers; }
    // Runs the installers one after another and ends the run: stages 90 and 100
    // when the history confirms each of them, else -1.
    void install(const QStringList &installers);

    // Hands each installer to the program that opens files and leaves it to
    // itself, for a caller that ends right after.
    static void launch(const QStringList &installers);
    // Whether the file's md5 is md5 (any letter case); an empty md5 is no check.
    static bool hasMd5(const QString &path, const QString &md5);
    // Fills entries (new'ed, owned by the caller) from folder's "Setup.xml".
    static void parseSetupInfo(QString folder, QVector<_SetupInfo *> &entries);

signals:
    void stageReached(PackageInstaller::Stage stage);
    void installerStarted(const QString &path);
    // reason is empty when the package was installed.
    void finished(PackageInstaller::Result result, const QString &reason);

private:
    bool fail(Result result, QString reason);
    bool readInstallers(const QString &package, const QString &folder);
    void startNextInstaller();
    void installerEnded(const QString &path, int exitCode, QProcess::ExitStatus status);
    void installerDone(Result result, const QString &reason);
    void finishInstall();
    static bool historyConfirms(const QString &path, QString &reason);

    QStringList m_installers;
    QStringList m_pending;
    Result m_result = Result::Installed;
    QString m_reason;
};
