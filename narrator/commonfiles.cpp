// Common: files, folders and paths.

#include "common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>

#include <dlfcn.h>
#include <sys/vfs.h>

namespace {

QString toQString(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

// A free hidden name in the target's folder, never the target itself: ".<file name>.<random>".
QString temporaryPathBeside(const QFileInfo &target)
{
    // Random numbers in base 36 are tried until a name neither exists nor is a symlink; the
    // symlink test catches dangling links, which exists() does not see.
    const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.');
    QString path;
    do {
        path = stem + QString::number(QRandomGenerator::global()->generate(), 36);
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    return path;
}

} // namespace

namespace Common {

bool PathFileExists(const std::wstring &path)
{
    return QFile::exists(toQString(path));
}

bool PathIsDirectory(const std::wstring &path)
{
    return QFileInfo(toQString(path)).isDir();
}

bool CreateDirectory(const std::wstring &path)
{
    return QDir().mkpath(toQString(path));
}

bool DeleteFile(const std::wstring &path)
{
    return QFile::remove(toQString(path));
}

bool CopyFile(const std::wstring &source, const std::wstring &target, bool failIfExists)
{
    // A failed removal is ignored here, and QFile::copy then fails because it never overwrites;
    // the QString overload below returns false at once instead.
    if (!failIfExists)
        QFile::remove(toQString(target));
    return QFile::copy(toQString(source), toQString(target));
}

bool CopyFile(const QString &source, const QString &target, bool failIfExists)
{
    if (!failIfExists && QFile::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

// When failIfExists is false this moves the source instead of copying it. The source is renamed to
// a hidden name beside the target, the target is removed, and the hidden file takes the target's
// name, so on success the source path is gone. With failIfExists true it is a plain copy that
// fails on an existing target.
bool SafeCopyFile(const std::wstring &source, const std::wstring &target, bool failIfExists)
{
    const QString from = toQString(source);
    const QString to = toQString(target);
    if (failIfExists)
        return QFile::copy(from, to);
    const QString temporary = temporaryPathBeside(QFileInfo(to));
    if (!QFile::rename(from, temporary))
        return false;
    bool moved = !QFile::exists(to) || QFile::remove(to);
    if (moved) {
        // Waits up to 1000 rounds of 10 ms, ten seconds in all, for the removed target to
        // disappear.
        for (int wait = 0; wait < 1000 && QFile::exists(to); ++wait)
            QThread::msleep(10);
        moved = QFile::rename(temporary, to);
    }
    // A failed move leaves the source where it was rather than under a hidden name.
    if (!moved)
        QFile::rename(temporary, from);
    return moved;
}

void Getwsplitpaths(const std::wstring &path, std::wstring &folder, std::wstring &name, std::wstring &extension)
{
    const QFileInfo info(toQString(path));
    folder = (info.absolutePath() + QLatin1Char('/')).toStdWString();
    name = info.completeBaseName().toStdWString();
    // For /a/b/song.tar.gz this gives folder /a/b/, name song.tar and extension .gz; a path with
    // no suffix gets an extension of a lone dot.
    extension = (QLatin1Char('.') + info.suffix()).toStdWString();
}

std::wstring GetTempPath()
{
    return (QDir::tempPath() + QLatin1Char('/')).toStdWString();
}

std::wstring GetTempFileName(const std::wstring &folder, const std::wstring &prefix, unsigned)
{
    // The unsigned argument is ignored; an empty result means no file could be made.
    QTemporaryFile file(toQString(folder) + toQString(prefix) + QStringLiteral("XXXXXX"));
    if (!file.open())
        return std::wstring();
    return file.fileName().toStdWString();
}

std::wstring GetLongPathName(const std::wstring &path)
{
    return path;
}

void SetFileAttributes(const std::wstring &, unsigned)
{
}

bool CheckSpace(int64_t)
{
    return true;
}

// Gives the free disk space of the home folder's file system in MiB, not memory: 262144 free
// blocks of 4096 bytes give 1024. The division truncates before conversion, and 0 means statfs
// failed.
double GetAvailMem()
{
    struct statfs info;
    if (statfs(QDir::homePath().toLocal8Bit().constData(), &info) != 0)
        return 0;
    const unsigned long long bytes =
        static_cast<unsigned long long>(info.f_bsize) * static_cast<unsigned long long>(info.f_bfree);
    return static_cast<double>(bytes / 1048576ULL);
}

int freeLibrary(void *library)
{
    return library ? dlclose(library) : -1;
}

} // namespace Common
