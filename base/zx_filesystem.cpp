/*
 * Implements whole-file operations and folder listing over POSIX calls. File operations first turn
 * the caller's path into a terminated system path through SystemPath, which refuses text with an
 * embedded NUL and encodes wide text as UTF-8, then run one small helper on the result. Folder
 * functions instead convert wide paths with FromUnicode and hand out the C library's DIR stream as
 * an opaque handle, to be walked with ZX_GetNextFile and closed with ZX_CloseFolder.
 */
#include "zx_filesystem.h"

#include "zx_filepath_p.h"
#include "zx_memory.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes moved per read while copying a file.
constexpr size_t kCopyBlock = 32768;

template <class Path, class Action>
bool WithSystemPath(const Path& path, Action action)
{
    CZX_ByteString systemPath;
    // The && keeps action from running on a path that failed to convert; systemPath lives until
    // action returns, so the pointer it receives stays valid.
    return zx_files::SystemPath(path, systemPath) && action(systemPath.GetCStr());
}

template <class Path, class Action>
bool WithSystemPaths(const Path& first, const Path& second, Action action)
{
    CZX_ByteString firstPath;
    CZX_ByteString secondPath;
    // Both paths must convert before the action runs; a failed first path skips converting the
    // second.
    return zx_files::SystemPath(first, firstPath) && zx_files::SystemPath(second, secondPath)
        && action(firstPath.GetCStr(), secondPath.GetCStr());
}

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    // Negative values mean nothing was opened, so open's -1 result needs no special case.
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        // An interrupted call wrote nothing and is retried unchanged.
        if (written < 0 && errno == EINTR)
            continue;
        // A zero count is taken as failure so the loop cannot spin without progress.
        if (written <= 0)
            return false;
        data += written;
        // Partial writes advance: 20000 of 32768 bytes written leaves 12768 for the next round.
        size -= size_t(written);
    }
    return true;
}

bool CopyBytes(int source, int destination)
{
    // The block is freed on every exit from the loop below.
    auto* buffer = static_cast<uint8_t*>(ZXMEM_DefaultAlloc2(kCopyBlock, 1, 0));
    if (!buffer)
        return false;
    bool ok = true;
    for (;;) {
        ssize_t count = read(source, buffer, kCopyBlock);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A read of 0 marks the end of the source and means success; a negative count other
            // than EINTR means failure.
            ok = count == 0;
            break;
        }
        if (!WriteAll(destination, buffer, size_t(count))) {
            ok = false;
            break;
        }
    }
    ZXMEM_DefaultFree(buffer, 0);
    return ok;
}

// The destination is emptied only once it is known not to be the source,
// which emptying would destroy.
bool CopyFile(const char* sourcePath, const char* destinationPath)
{
    Descriptor source(open(sourcePath, O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo;
    // Folders are refused as sources even when open succeeds on them.
    if (!source.valid() || fstat(source.get(), &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode))
        return false;
    // Opened without O_TRUNC so that a destination which is the source itself can be detected
    // before anything is lost; both descriptors close on every return.
    Descriptor destination(open(destinationPath, O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    struct stat destinationInfo;
    if (!destination.valid() || fstat(destination.get(), &destinationInfo) != 0)
        return false;
    // Same device and inode means both paths name one file, even through links.
    if (sourceInfo.st_dev == destinationInfo.st_dev && sourceInfo.st_ino == destinationInfo.st_ino)
        return false;
    // A copy that fails midway leaves the destination holding the bytes written so far.
    return ftruncate(destination.get(), 0) == 0 && CopyBytes(source.get(), destination.get());
}

bool Exists(const char* path)
{
    return access(path, F_OK) == 0;
}

bool Delete(const char* path)
{
    return remove(path) == 0;
}

bool Move(const char* source, const char* destination)
{
    // rename replaces an existing destination and fails across file systems.
    return rename(source, destination) == 0;
}

CZX_ByteString LocalPath(const wchar_t* path)
{
    // Converts through the C library's multibyte encoding, unlike SystemPath's UTF-8.
    return CZX_ByteString::FromUnicode(path);
}

bool IsFolder(const dirent* entry, const char* folderPath)
{
#ifdef _DIRENT_HAVE_D_TYPE
    // Platforms that fill d_type answer without a system call; DT_UNKNOWN falls through to stat.
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
#endif
    if (!folderPath)
        return false;
    CZX_ByteString path(folderPath);
    path += '/';
    path += entry->d_name;
    struct stat info;
    // stat follows links, so on this path an entry linking to a folder counts as a folder.
    return stat(path.GetCStr(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool ZX_File_Exist(const CZX_ByteStringC& path)
{
    return WithSystemPath(path, Exists);
}

bool ZX_File_Exist(const CZX_WideStringC& path)
{
    return WithSystemPath(path, Exists);
}

bool ZX_File_Delete(const CZX_ByteStringC& path)
{
    return WithSystemPath(path, Delete);
}

bool ZX_File_Delete(const CZX_WideStringC& path)
{
    return WithSystemPath(path, Delete);
}

bool ZX_File_Copy(const CZX_ByteStringC& source, const CZX_ByteStringC& destination)
{
    return WithSystemPaths(source, destination, CopyFile);
}

bool ZX_File_Copy(const CZX_WideStringC& source, const CZX_WideStringC& destination)
{
    return WithSystemPaths(source, destination, CopyFile);
}

bool ZX_File_Move(const CZX_ByteStringC& source, const CZX_ByteStringC& destination)
{
    return WithSystemPaths(source, destination, Move);
}

bool ZX_File_Move(const CZX_WideStringC& source, const CZX_WideStringC& destination)
{
    return WithSystemPaths(source, destination, Move);
}

void* ZX_OpenFolder(const char* path)
{
    return path ? opendir(path) : nullptr;
}

void* ZX_OpenFolder(const wchar_t* path)
{
    return path ? opendir(LocalPath(path).GetCStr()) : nullptr;
}

bool ZX_GetNextFile(void* hFolder, CZX_ByteString& name, bool& isFolder, const char* folderPath)
{
    // A null handle ends the walk at once.
    const dirent* entry = hFolder ? readdir(static_cast<DIR*>(hFolder)) : nullptr;
    if (!entry)
        return false;
    name = entry->d_name;
    isFolder = IsFolder(entry, folderPath);
    return true;
}

bool ZX_GetNextFile(void* hFolder, CZX_WideString& name, bool& isFolder, const char* folderPath)
{
    const dirent* entry = hFolder ? readdir(static_cast<DIR*>(hFolder)) : nullptr;
    if (!entry)
        return false;
    // Entry names arrive in the local multibyte encoding and are widened with it.
    name = CZX_WideString::FromLocal(entry->d_name);
    isFolder = IsFolder(entry, folderPath);
    return true;
}

void ZX_CloseFolder(void* hFolder)
{
    if (hFolder)
        closedir(static_cast<DIR*>(hFolder));
}

char ZX_GetFolderSeparator()
{
    return '/';
}

bool ZX_CreateFolder(const char* path)
{
    // mkdir fails on an existing path, so a folder already there reports false; the mode is
    // further narrowed by the process umask.
    return path && mkdir(path, 0755) == 0;
}

bool ZX_CreateFolder(const wchar_t* path)
{
    return path && mkdir(LocalPath(path).GetCStr(), 0755) == 0;
}

bool ZX_IsFilePathExist(const wchar_t* path)
{
    // A null path gives false; conversion goes through LocalPath, not the UTF-8 used by
    // ZX_File_Exist.
    return path && Exists(LocalPath(path).GetCStr());
}
