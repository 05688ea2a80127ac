/*
 * Checks, unpacks and installs downloaded packages and reports progress through signals. verify
 * hashes the package and unpack extracts it on worker threads through runOffGuiThread while the
 * GUI thread keeps its event loop. readInstallers then reads Setup.xml from the unpack folder and
 * keeps in m_installers only paths that stay inside it. install runs the given installers one at a
 * time as parentless QProcess objects, gathers failures in m_result and m_reason, and emits
 * finished once the queue is empty. An installer that exits with code zero must also be named by
 * the latest entry of the install history, and every failing step goes through fail.
 */
#include "packageinstaller.h"

#include "offguithread.h"
#include "platformsettings.h"
#include "uplog.h"
#include "widestringconv.h"
#include "zelpak.h"
#include "zx_xmlelement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

QString withSlash(const QString &folder)
{
    // A slash is added only when missing, so "a" and "a/" both become "a/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Names in "Setup.xml" come with the download: only a plain relative name that
// stays inside the unpack folder may name an installer. Empty when path is one.
QString unsafeInstallerReason(const QString &folder, const QString &path)
{
    const QString root = withSlash(folder);
    const QString outside = QStringLiteral("names an installer outside the package: ") + path;
    // Entries are built as folder plus name, so a path not starting with the folder root was not
    // built from that folder.
    if (!path.startsWith(root))
        return outside;
    const QString name = path.mid(root.size());
    if (name.isEmpty())
        return QStringLiteral("has a file entry without a name");
    // Backslashes are refused outright, since the split below only knows forward slashes.
    if (name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return outside;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // SkipEmptyParts turns "a//b" into two parts; any ".." part refuses the path, even "a/../b",
    // which would stay inside.
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return outside;
    const QFileInfo target(path);
    // A file that does not exist has no canonical path to compare, so the name checks alone
    // decide.
    if (!target.exists())
        return QString();
    // A link among the unpacked files must not lead out either.
    if (!target.canonicalFilePath().startsWith(withSlash(QFileInfo(root).canonicalFilePath())))
        return outside;
    return QString();
}

void readFileEntry(const CXML_Element &element, const QString &folder, _SetupInfo &entry)
{
    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    QString fileName;
    for (int i = 0; i < element.CountAttrs(); ++i) {
        // Attributes are matched by plain name whatever their namespace; unknown ones are ignored
        // and a repeated one overwrites the earlier value.
        element.GetAttrByIndex(i, space, name, value);
        if (name == "name")
            fileName = Comm::ws2qs(value);
        else if (name == "parameter")
            entry.parameter = Comm::ws2qs(value);
        else if (name == "iscommon")
            entry.iscommon = Comm::ws2qs(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    // Without a name attribute the path is the folder alone, which unsafeInstallerReason refuses
    // as a file entry without a name.
    entry.path = folder + fileName;
}

qint64 logInstallerStart(const QString &path)
{
    qDebug().noquote() << "excute shell:" << path;
    CUP_Log::PrintLog(QStringLiteral("fileinfo: %1").arg(QFileInfo(path).size()));
    // Seconds since the epoch, so the logged duration is in whole seconds.
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    CUP_Log::PrintLog(QStringLiteral("beign open: ") + path);
    return started;
}

void logInstallerStarted(qint64 started)
{
    CUP_Log::PrintLog(QStringLiteral("open have use seconds: %1").arg(QDateTime::currentSecsSinceEpoch() - started));
    qDebug() << "excute result:" << 0;
}

// The md5 of a file as hexadecimal digits, or why the file could not be read.
struct Digest
{
    QString md5;
    QString error;
};

Digest digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {QString(), file.errorString()};
    return {QString::fromLatin1(hash.result().toHex()), QString()};
}

bool sameMd5(const Digest &digest, const QString &md5)
{
    // An empty digest never matches, so a read failure cannot pass; the expected value is trimmed
    // and compared without case, so uppercase hex with a trailing newline still matches.
    return !digest.md5.isEmpty() && digest.md5.compare(md5.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

PackageInstaller::PackageInstaller(QObject *parent)
    : QObject(parent)
{
}

// Hashing a large package takes seconds; only locals are used while it runs.
bool PackageInstaller::verify(const QString &package, const QString &md5)
{
    // An empty md5 means there is nothing to check, and the package passes.
    if (md5.isEmpty())
        return true;
    const QPointer<PackageInstaller> alive(this);
    const Digest digest = runOffGuiThread([package] { return digestOf(package); });
    // runOffGuiThread runs an event loop in which this object may be deleted; then alive is null
    // and nothing more is touched.
    if (!alive)
        return false;
    if (sameMd5(digest, md5))
        return true;
    // On a mismatch or a read failure the package file is deleted before the failure is reported.
    QFile::remove(package);
    if (!digest.error.isEmpty())
        return fail(Result::ChecksumMismatch,
                    QStringLiteral("cannot read %1 to check its md5: %2; the file is removed").arg(package, digest.error));
    return fail(Result::ChecksumMismatch,
                QStringLiteral("the md5 of %1 is %2, not %3; the file is removed").arg(package, digest.md5, md5));
}

bool PackageInstaller::unpack(const QString &package, const QString &folder)
{
    const QPointer<PackageInstaller> alive(this);
    emit stageReached(Unpacking);
    QString reason;
    const int unpacked = runOffGuiThread([package, folder, &reason] {
        CZX_Zelpak zelpak;
        const int result = zelpak.Unzip2(package, folder);
        // reason is written on the worker thread and read only after runOffGuiThread has waited
        // for that thread.
        reason = zelpak.errorString();
        return result;
    });
    if (!alive)
        return false;
    // Any result below CZX_Zelpak::Unpacked counts as a failure, with the unpack library's own
    // error text as the reason.
    if (unpacked < CZX_Zelpak::Unpacked)
        return fail(Result::UnpackFailed, QStringLiteral("cannot unpack %1: %2").arg(package, reason));
    emit stageReached(Unpacked);
    return readInstallers(package, folder);
}

void PackageInstaller::install(const QStringList &installers)
{
    // The outcome of any earlier run is reset before the queue starts.
    m_result = Result::Installed;
    m_reason.clear();
    if (installers.isEmpty()) {
        fail(Result::NothingToInstall, QStringLiteral("no installer to run"));
        return;
    }
    m_pending = installers;
    startNextInstaller();
}

void PackageInstaller::launch(const QStringList &installers)
{
    for (const QString &path : installers) {
        const qint64 started = logInstallerStart(path);
        // Started detached and never waited for: launch reports no result, and the logged seconds
        // measure only the start.
        QProcess::startDetached(PlatformSettings::openProgram(), {path});
        logInstallerStarted(started);
    }
}

bool PackageInstaller::hasMd5(const QString &path, const QString &md5)
{
    // Short-circuit: an empty md5 gives true without starting a thread.
    return md5.isEmpty() || runOffGuiThread([path, md5] { return sameMd5(digestOf(path), md5); });
}

void PackageInstaller::parseSetupInfo(QString folder, QVector<_SetupInfo *> &entries)
{
    if (folder.isEmpty())
        return;
    // Cleared only after the empty-folder check, so an empty folder leaves the caller's list as it
    // was; the records are not deleted here, only dropped from the list.
    entries.clear();
    folder = withSlash(folder);
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);

    QFile file(folder + QStringLiteral("Setup.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return;
    const std::unique_ptr<CXML_Element> root(CXML_Element::Parse(bytes.constData(), size_t(bytes.size())));
    if (!root)
        return;
    for (uint32_t i = 0; i < root->CountChildren(); ++i) {
        const CXML_Element *element = root->GetElement(i);
        if (!element)
            continue;
        // Every child element gets a new'ed record, file or not; a non-file one keeps an empty
        // path, and the caller owns all of them.
        auto *entry = new _SetupInfo;
        if (element->GetTagName() == "file")
            readFileEntry(*element, folder, *entry);
        entries.append(entry);
    }
}

// Ends the run as failed; a receiver may delete the installer meanwhile.
bool PackageInstaller::fail(Result result, QString reason)
{
    const QPointer<PackageInstaller> alive(this);
    emit stageReached(Failed);
    if (alive)
        emit finished(result, reason);
    // Always false, so a caller can return fail(...) directly.
    return false;
}

bool PackageInstaller::readInstallers(const QString &package, const QString &folder)
{
    QVector<_SetupInfo *> entries;
    parseSetupInfo(folder, entries);
    QStringList installers;
    QString unsafe;
    for (const _SetupInfo *entry : qAsConst(entries)) {
        // Entries without a path, such as non-file elements, are skipped.
        if (entry->path.isEmpty())
            continue;
        unsafe = unsafeInstallerReason(folder, entry->path);
        // The first unsafe entry stops the loop, and the whole package is refused even if every
        // other entry was fine.
        if (!unsafe.isEmpty())
            break;
        installers << entry->path;
    }
    // The records are deleted before any of the returns below.
    qDeleteAll(entries);
    if (!unsafe.isEmpty())
        return fail(Result::UnsafeInstaller, QStringLiteral("Setup.xml of %1 %2").arg(package, unsafe));
    if (installers.isEmpty()) {
        // Setup.xml is checked again only to tell a missing file from one that lists nothing, for
        // the reason text.
        const bool listed = QFileInfo::exists(withSlash(folder) + QStringLiteral("Setup.xml"));
        return fail(Result::NothingToInstall, listed ? QStringLiteral("Setup.xml of %1 lists no installer").arg(package)
                                                     : QStringLiteral("%1 has no Setup.xml").arg(package));
    }
    m_installers = installers;
    return true;
}

// The installers run one after another, so that each one's end finds its own
// entry last in the install history.
void PackageInstaller::startNextInstaller()
{
    if (m_pending.isEmpty()) {
        finishInstall();
        return;
    }
    // takeFirst keeps the order of the list that install was given.
    const QString path = m_pending.takeFirst();
    const qint64 started = logInstallerStart(path);
    const QString program = PlatformSettings::installerProgram();

    // No parent: an installer goes on when the updater's objects go away.
    auto *process = new QProcess;
    // deleteLater defers the deletion, so the second finished handler below still runs with a live
    // process.
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, path](int exitCode, QProcess::ExitStatus status) { installerEnded(path, exitCode, status); });
    // A process that fails to start emits no finished signal, so this is its only cleanup; other
    // errors, such as a crash, are followed by finished.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, path, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString reason =
            QStringLiteral("the installer %1 did not start for %2: %3").arg(program, path, process->errorString());
        // Not inside the failed start: the next installer starts from the event loop.
        QTimer::singleShot(0, this, [this, reason] { installerDone(Result::InstallerFailed, reason); });
    });
    process->start(program, {path});
    // installerStarted is emitted even when the start failed, because installerDone for that
    // failure only comes later from the event loop.
    emit installerStarted(path);
    logInstallerStarted(started);
}

void PackageInstaller::installerEnded(const QString &path, int exitCode, QProcess::ExitStatus status)
{
    qDebug() << "[S/W Update] Finished install with exit code" << exitCode;
    // A crashed installer installed nothing, whatever its code.
    if (status != QProcess::NormalExit) {
        installerDone(Result::InstallerFailed, QStringLiteral("the installer crashed on %1").arg(path));
        return;
    }
    if (exitCode != 0) {
        installerDone(Result::InstallerFailed, QStringLiteral("the installer ended with exit code %1 on %2").arg(exitCode).arg(path));
        return;
    }
    QString reason;
    if (!historyConfirms(path, reason)) {
        installerDone(Result::NotConfirmed, reason);
        return;
    }
    installerDone(Result::Installed, QString());
}

// A run goes on after a failed installer; it keeps the first failure's result and every reason.
void PackageInstaller::installerDone(Result result, const QString &reason)
{
    // For example, a failed start and then exit code 1 leave m_result at InstallerFailed, with
    // both reasons joined by "; ".
    if (result != Result::Installed) {
        if (m_result == Result::Installed)
            m_result = result;
        m_reason += (m_reason.isEmpty() ? QString() : QStringLiteral("; ")) + reason;
    }
    startNextInstaller();
}

void PackageInstaller::finishInstall()
{
    // Any failure in the queue turns the end of the run into fail with the gathered reasons.
    if (m_result != Result::Installed) {
        fail(m_result, m_reason);
        return;
    }
    const QPointer<PackageInstaller> alive(this);
    emit stageReached(Confirmed);
    // Each later signal is guarded, because a receiver of the previous one may delete this object.
    if (alive)
        emit stageReached(Installed);
    if (alive)
        emit finished(Result::Installed, QString());
}

// The installer confirms an install by adding an entry to the history; its
// latest entry must name the installer's package.
bool PackageInstaller::historyConfirms(const QString &path, QString &reason)
{
    QFile file(PlatformSettings::installHistoryFile());
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("cannot read the install history %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    QDomDocument history;
    QString error;
    int line = 0;
    if (!history.setContent(QString::fromUtf8(file.readAll()), &error, &line)) {
        reason = QStringLiteral("the install history %1 is not XML: %2 in line %3").arg(file.fileName(), error).arg(line);
        return false;
    }
    const QDomElement root = history.documentElement();
    // The root tag is compared without case, so PLIST passes too.
    if (root.tagName().compare(QLatin1String("plist"), Qt::CaseInsensitive) != 0) {
        reason = QStringLiteral("the install history %1 is no plist").arg(file.fileName());
        return false;
    }
    // The latest entry is the last child of the root's first child; a root without children, or a
    // first child without children, gives a null node.
    const QDomNode latest = root.firstChild().lastChild();
    if (latest.isNull()) {
        reason = QStringLiteral("the install history %1 has no entry").arg(file.fileName());
        return false;
    }
    for (QDomElement value = latest.firstChildElement(); !value.isNull(); value = value.nextSiblingElement()) {
        // A string value confirms when the installer's path contains it, so a value naming only
        // pkg.zip confirms /tmp/u/pkg.zip; empty strings are skipped, since every path contains
        // them.
        if (value.tagName() == QLatin1String("string") && !value.text().isEmpty() && path.contains(value.text()))
            return true;
    }
    reason = QStringLiteral("the latest entry of the install history %1 does not name %2").arg(file.fileName(), path);
    return false;
}
