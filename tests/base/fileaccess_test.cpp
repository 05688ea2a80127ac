// The platform file object, its handle API, whole-file operations and folders.
#include "countingallocator.h"
#include "scratchfolder.h"
#include "zx_fileaccess.h"
#include "zx_filesystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Releases with a null allocator, matching the objects these tests make with
// ZXCRT_FileAccess_Create(nullptr).
struct FileDeleter {
    void operator()(IZXCRT_FileAccess* pFile) const { pFile->Release(nullptr); }
};
using FilePtr = std::unique_ptr<IZXCRT_FileAccess, FileDeleter>;

// Returns an empty pointer when Open fails; the reset releases the object that was created for the
// attempt.
FilePtr OpenFile(const std::string& path, uint32_t modes)
{
    FilePtr file(ZXCRT_FileAccess_Create(nullptr));
    if (!file->Open(CZX_ByteStringC(path.c_str()), modes))
        file.reset();
    return file;
}

class FileAccessTest : public ::testing::Test {
protected:
    // Fixes the creation mask so the 0644 expected for new files does not depend on the mask the
    // test run inherits.
    void SetUp() override { umask(022); }
    ScratchFolder folder;
};

TEST_F(FileAccessTest, OpenModes)
{
    // Each case gives the open flags, whether the file already holds "hello", and what the open,
    // the size on disk and a two-byte write should give. Going by the rows, flags 1 mean read only
    // and need the file, 2 empties it, 3 acts as read only, and 0x10 changes nothing.
    const struct {
        uint32_t modes;
        bool existing;
        bool opens;
        long long sizeAfter; // -1: no file
        bool writable;
    } cases[] = {
        {1, false, false, -1, false}, // read only needs the file
        {1, true, true, 5, false},
        {3, true, true, 5, false},    // read only wins over truncation
        {0, false, true, 0, true},    // created
        {0, true, true, 5, true},     // kept
        {2, true, true, 0, true},     // emptied
        {2, false, true, 0, true},
        {0x10, true, true, 5, true},  // other bits are ignored
    };
    // Numbers each case for the trace and gives it its own file, so no case sees another case's
    // leftovers.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string path = folder / ("mode" + std::to_string(n++));
        if (c.existing)
            ScratchFolder::Write(path, "hello");
        FilePtr file = OpenFile(path, c.modes);
        ASSERT_EQ(bool(file), c.opens);
        // Checked before any write, so the size is the one the open left: 5 for a kept "hello", 0
        // for an emptied or new file.
        EXPECT_EQ(ScratchFolder::Size(path), c.sizeAfter);
        if (!file)
            continue;
        EXPECT_EQ(file->GetSize(), c.sizeAfter);
        // A read-only open takes no bytes; every other open takes both.
        EXPECT_EQ(file->Write("ab", 2), c.writable ? 2u : 0u);
        // Permissions are checked only on files that this open created.
        if (!c.existing) {
            EXPECT_EQ(ScratchFolder::Permissions(path), 0644u);
        }
    }
}

TEST_F(FileAccessTest, ClosedObjectAnswersWithClosedValues)
{
    FilePtr file(ZXCRT_FileAccess_Create(nullptr));
    char buffer[4];
    // A never-opened object answers size 0 and position -1, moves zero bytes, and fails flush and
    // truncation.
    EXPECT_EQ(file->GetSize(), 0);
    EXPECT_EQ(file->GetPosition(), -1);
    EXPECT_EQ(file->SetPosition(0), -1);
    EXPECT_EQ(file->Read(buffer, 4), 0u);
    EXPECT_EQ(file->Write("x", 1), 0u);
    EXPECT_EQ(file->ReadPos(buffer, 4, 0), 0u);
    EXPECT_EQ(file->WritePos("x", 1, 0), 0u);
    EXPECT_FALSE(file->Flush());
    EXPECT_FALSE(file->Truncate(0));

    const std::string first = folder / "first";
    const std::string second = folder / "second";
    ASSERT_TRUE(file->Open(CZX_ByteStringC(first.c_str()), 0));
    // A second Open on an already open object must fail without creating the second file; after
    // Close the same object opens it.
    EXPECT_FALSE(file->Open(CZX_ByteStringC(second.c_str()), 0)) << "an open object is not reopened";
    EXPECT_FALSE(ScratchFolder::Exists(second));
    file->Close();
    EXPECT_EQ(file->GetPosition(), -1);
    EXPECT_TRUE(file->Open(CZX_ByteStringC(second.c_str()), 0));
}

TEST_F(FileAccessTest, TransfersAndPositions)
{
    const std::string path = folder / "data";
    // Flags 2 create the file empty, so the ten bytes written are its whole content.
    FilePtr file = OpenFile(path, 2);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write("0123456789", 10), 10u);
    EXPECT_EQ(file->GetPosition(), 10);
    EXPECT_EQ(file->SetPosition(2), 2);
    char buffer[16] = {};
    EXPECT_EQ(file->Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    // From position 5 only bytes 5 to 9 remain, so 5 of the 16 asked for arrive.
    EXPECT_EQ(file->Read(buffer, 16), 5u) << "a read stops at the end";

    EXPECT_EQ(file->ReadPos(buffer, 4, 10), 0u) << "nothing to read at the end";
    // At offset 8 of a 10-byte file, two bytes are left.
    EXPECT_EQ(file->ReadPos(buffer, 4, 8), 2u);
    EXPECT_EQ(file->SetPosition(-1), -1);

    // Writing at 14 in a 10-byte file extends it to 16 bytes; bytes 10 to 13 read back as zeros.
    EXPECT_EQ(file->WritePos("xy", 2, 14), 2u) << "the gap is the system's to fill";
    EXPECT_EQ(file->GetSize(), 16);
    EXPECT_EQ(ScratchFolder::Read(path), std::string("0123456789\0\0\0\0xy", 16));
    EXPECT_TRUE(file->Flush());
    // Truncation keeps the first four bytes, "0123".
    EXPECT_TRUE(file->Truncate(4));
    EXPECT_EQ(file->GetSize(), 4);
}

TEST_F(FileAccessTest, PathsAreTakenExactly)
{
    // A wide path goes to the system in UTF-8.
    const std::wstring wideName = L"\u017eluv\u00e9.txt";
    const std::wstring widePath =
        std::wstring(folder.path().begin(), folder.path().end()) + L"/" + wideName;
    FilePtr wide(ZXCRT_FileAccess_Create(nullptr));
    ASSERT_TRUE(wide->Open(CZX_WideStringC(widePath.c_str()), 0));
    EXPECT_TRUE(ScratchFolder::Exists(folder / "\xC5\xBEluv\xC3\xA9.txt"));

    // A view is taken up to its length, without needing a terminator.
    const std::string longer = folder / "viewed-and-more";
    // "viewed" is a prefix of "viewed-and-more", so the view ends just before "-and-more". The
    // byte after the view is '-', not a terminator.
    const int viewLength = int((folder / "viewed").size());
    FilePtr viewed(ZXCRT_FileAccess_Create(nullptr));
    ASSERT_TRUE(viewed->Open(CZX_ByteStringC(longer.c_str(), viewLength), 0));
    EXPECT_TRUE(ScratchFolder::Exists(folder / "viewed"));
    EXPECT_FALSE(ScratchFolder::Exists(longer));

    // A NUL inside would open the path's first part instead.
    const std::string withNul = folder / std::string("cut\0tail", 8);
    FilePtr cut(ZXCRT_FileAccess_Create(nullptr));
    EXPECT_FALSE(cut->Open(CZX_ByteStringC(withNul.data(), int(withNul.size())), 0));
    EXPECT_FALSE(ScratchFolder::Exists(folder / "cut"));
    EXPECT_FALSE(ZX_File_Exist(CZX_ByteStringC(withNul.data(), int(withNul.size()))));
}

TEST_F(FileAccessTest, HandleApiUsesTheGivenAllocator)
{
    CountingAllocator allocator;
    const std::string path = folder / "handle";
    // Flags 1 on a missing file fail, yet one block was taken for the file object and then given
    // back.
    EXPECT_EQ(ZX_File_Open(CZX_ByteStringC(path.c_str()), 1, allocator.get()), nullptr);
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.live(), 0) << "a failed open gives its object back";

    _ZX_HFILE* hFile = ZX_File_Open(CZX_ByteStringC(path.c_str()), 0, allocator.get());
    ASSERT_NE(hFile, nullptr);
    // Traced: the file holds "abcdef", "bcd" is read from 1, "ef" is read at 4, "Z" overwrites
    // byte 0, and truncation to 3 leaves "Zbc".
    EXPECT_EQ(ZX_File_Write(hFile, "abcdef", 6), 6u);
    EXPECT_EQ(ZX_File_GetSize(hFile), 6);
    EXPECT_EQ(ZX_File_GetPosition(hFile), 6);
    EXPECT_EQ(ZX_File_SetPosition(hFile, 1), 1);
    char buffer[3];
    EXPECT_EQ(ZX_File_Read(hFile, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "bcd");
    EXPECT_EQ(ZX_File_ReadPos(hFile, buffer, 2, 4), 2u);
    EXPECT_EQ(ZX_File_WritePos(hFile, "Z", 1, 0), 1u);
    EXPECT_TRUE(ZX_File_Flush(hFile));
    EXPECT_TRUE(ZX_File_Truncate(hFile, 3));
    // Closing with the same allocator frees the handle's block, bringing live() back to 0.
    ZX_File_Close(hFile, allocator.get());
    EXPECT_EQ(allocator.live(), 0);
    EXPECT_EQ(ScratchFolder::Read(path), "Zbc");

    const std::wstring widePath(path.begin(), path.end());
    // A null allocator is accepted too; flags 1 now open the existing 3-byte file.
    hFile = ZX_File_Open(CZX_WideStringC(widePath.c_str()), 1, nullptr);
    ASSERT_NE(hFile, nullptr);
    EXPECT_EQ(ZX_File_GetSize(hFile), 3);
    ZX_File_Close(hFile, nullptr);
}

TEST_F(FileAccessTest, ExistDeleteMove)
{
    const std::string file = folder / "file";
    const std::string moved = folder / "moved";
    const std::string sub = folder / "sub";
    ScratchFolder::Write(file, "x");
    EXPECT_TRUE(ZX_File_Exist(CZX_ByteStringC(file.c_str())));
    EXPECT_FALSE(ZX_File_Exist(CZX_ByteStringC(moved.c_str())));

    EXPECT_TRUE(ZX_File_Move(CZX_ByteStringC(file.c_str()), CZX_ByteStringC(moved.c_str())));
    EXPECT_FALSE(ScratchFolder::Exists(file));
    // The first move took the source away, so a second move finds nothing.
    EXPECT_FALSE(ZX_File_Move(CZX_ByteStringC(file.c_str()), CZX_ByteStringC(moved.c_str())))
        << "nothing left to move";

    const std::wstring wideMoved(moved.begin(), moved.end());
    EXPECT_TRUE(ZX_File_Exist(CZX_WideStringC(wideMoved.c_str())));
    EXPECT_TRUE(ZX_File_Delete(CZX_WideStringC(wideMoved.c_str())));
    // The wide delete already removed the file, so the narrow delete fails.
    EXPECT_FALSE(ZX_File_Delete(CZX_ByteStringC(moved.c_str())));

    ASSERT_TRUE(ZX_CreateFolder(sub.c_str()));
    // Creating a folder that already exists fails.
    EXPECT_FALSE(ZX_CreateFolder(sub.c_str()));
    EXPECT_TRUE(ZX_File_Delete(CZX_ByteStringC(sub.c_str()))) << "an empty folder goes too";
}

TEST_F(FileAccessTest, Copy)
{
    const std::string source = folder / "source";
    const std::string destination = folder / "destination";
    const std::string bytes = ScratchFolder::Pattern(70000);
    ScratchFolder::Write(source, bytes);
    // The destination starts 30000 bytes longer than the source. Any 'z' bytes left past the
    // copied data would fail the comparison.
    ScratchFolder::Write(destination, std::string(100000, 'z'));
    EXPECT_TRUE(ZX_File_Copy(CZX_ByteStringC(source.c_str()), CZX_ByteStringC(destination.c_str())));
    EXPECT_EQ(ScratchFolder::Read(destination), bytes) << "an existing destination is replaced";
    EXPECT_EQ(ScratchFolder::Permissions(folder / "destination"), 0644u);

    const std::wstring wideSource(source.begin(), source.end());
    const std::wstring wideCopy = wideSource + L"-wide";
    EXPECT_TRUE(ZX_File_Copy(CZX_WideStringC(wideSource.c_str()), CZX_WideStringC(wideCopy.c_str())));
    EXPECT_EQ(ScratchFolder::Read(source + "-wide"), bytes);

    // Copying a file onto itself must not empty it.
    EXPECT_FALSE(ZX_File_Copy(CZX_ByteStringC(source.c_str()), CZX_ByteStringC(source.c_str())));
    EXPECT_EQ(ScratchFolder::Read(source), bytes);

    const std::string empty = folder / "empty";
    ScratchFolder::Write(empty, "");
    // Copying an empty source leaves the destination empty.
    EXPECT_TRUE(ZX_File_Copy(CZX_ByteStringC(empty.c_str()), CZX_ByteStringC(destination.c_str())));
    EXPECT_EQ(ScratchFolder::Size(destination), 0);

    const std::string missing = folder / "missing";
    const std::string never = folder / "never";
    // A missing source fails without creating the destination.
    EXPECT_FALSE(ZX_File_Copy(CZX_ByteStringC(missing.c_str()), CZX_ByteStringC(never.c_str())));
    EXPECT_FALSE(ScratchFolder::Exists(never));

    // A folder is no file to copy.
    EXPECT_FALSE(ZX_File_Copy(CZX_ByteStringC(folder.path().c_str()), CZX_ByteStringC(never.c_str())));
    EXPECT_FALSE(ScratchFolder::Exists(never));
}

TEST_F(FileAccessTest, Folders)
{
    ScratchFolder::Write(folder / "a", "x");
    ASSERT_TRUE(ZX_CreateFolder((folder / "d").c_str()));
    const std::wstring wideSub = std::wstring(folder.path().begin(), folder.path().end()) + L"/w";
    // The wide overload creates w, so the listing below holds entries made through both name
    // types.
    EXPECT_TRUE(ZX_CreateFolder(wideSub.c_str()));
    EXPECT_TRUE(ZX_IsFilePathExist(wideSub.c_str()));
    EXPECT_FALSE(ZX_IsFilePathExist((wideSub + L"x").c_str()));
    EXPECT_EQ(ZX_GetFolderSeparator(), '/');

    // Each entry maps to whether it is a folder; "." and ".." are listed and count as folders. A
    // map compares equal whatever order the listing returns.
    const std::map<std::string, bool> expected = {
        {".", true}, {"..", true}, {"a", false}, {"d", true}, {"w", true}};

    std::map<std::string, bool> narrow;
    void* hFolder = ZX_OpenFolder(folder.path().c_str());
    ASSERT_NE(hFolder, nullptr);
    CZX_ByteString name;
    bool isFolder = false;
    // The same folder is listed through narrow names here and through wide names below. The wide
    // names are encoded to UTF-8 so both listings compare against one map.
    while (ZX_GetNextFile(hFolder, name, isFolder, folder.path().c_str()))
        narrow[name.GetCStr()] = isFolder;
    ZX_CloseFolder(hFolder);
    EXPECT_EQ(narrow, expected);

    std::map<std::string, bool> wide;
    const std::wstring widePath(folder.path().begin(), folder.path().end());
    hFolder = ZX_OpenFolder(widePath.c_str());
    ASSERT_NE(hFolder, nullptr);
    CZX_WideString wideName;
    while (ZX_GetNextFile(hFolder, wideName, isFolder, folder.path().c_str()))
        wide[wideName.UTF8Encode().GetCStr()] = isFolder;
    ZX_CloseFolder(hFolder);
    EXPECT_EQ(wide, expected);

    name = "kept";
    // A null handle ends the listing at once and leaves name untouched.
    EXPECT_FALSE(ZX_GetNextFile(nullptr, name, isFolder, nullptr));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(ZX_OpenFolder((folder / "missing").c_str()), nullptr);
    // Closing a null handle must be accepted.
    ZX_CloseFolder(nullptr);
}

} // namespace
