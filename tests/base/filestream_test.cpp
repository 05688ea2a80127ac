// Reference-counted file streams: factories, windows, exact positional
// transfers, one operation through either base, and file-access objects.
#include "countingallocator.h"
#include "scratchfolder.h"
#include "zx_filestream.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override { umask(022); }
    ScratchFolder folder;
};

TEST_F(FileStreamTest, Factories)
{
    const std::string path = folder / "file";
    // Both a missing file opened for reading and a null path give null.
    EXPECT_EQ(ZX_CreateFileRead(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(ZX_CreateFileStream(static_cast<const char*>(nullptr), 0, nullptr), nullptr);

    IZX_FileWrite* pWrite = ZX_CreateFileWrite(path.c_str(), nullptr);
    ASSERT_NE(pWrite, nullptr);
    EXPECT_EQ(ScratchFolder::Permissions(path), 0644u);
    EXPECT_TRUE(pWrite->WriteBlock("hello", 5));
    pWrite->Release();

    IZX_FileRead* pRead = ZX_CreateFileRead(path.c_str(), nullptr);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetSize(), 5);
    pRead->Release();

    const std::wstring widePath(path.begin(), path.end());
    pWrite = ZX_CreateFileWrite(widePath.c_str(), nullptr);
    ASSERT_NE(pWrite, nullptr);
    // Opening the 5-byte file for writing leaves it empty.
    EXPECT_EQ(pWrite->GetSize(), 0) << "an existing file is emptied";
    pWrite->Release();
    pRead = ZX_CreateFileRead(widePath.c_str(), nullptr);
    ASSERT_NE(pRead, nullptr);
    pRead->Release();
}

TEST_F(FileStreamTest, Window)
{
    const std::string path = folder / "window";
    const std::string bytes = ScratchFolder::Pattern(300);
    ScratchFolder::Write(path, bytes);
    IZX_FileStream* pStream = ZX_CreateFileStream(path.c_str(), 1, nullptr);
    ASSERT_NE(pStream, nullptr);

    // Negative values are refused, and so is 250 + 51 = 301, which runs past the 300-byte end; 50
    // + 100 = 150 fits.
    EXPECT_FALSE(pStream->SetWindow(-1, 10));
    EXPECT_FALSE(pStream->SetWindow(10, -1));
    EXPECT_FALSE(pStream->SetWindow(250, 51));
    ASSERT_TRUE(pStream->SetWindow(50, 100));
    // Size and position are now relative to the window: 100 bytes starting at file byte 50.
    EXPECT_EQ(pStream->GetSize(), 100);
    EXPECT_EQ(pStream->GetPosition(), 0);

    std::string buffer(200, '\0');
    // Only the window's 100 bytes come back, file bytes 50 to 149, and the stream is then at its
    // end.
    EXPECT_EQ(pStream->ReadBlock(&buffer[0], buffer.size()), 100u);
    EXPECT_EQ(buffer.substr(0, 100), bytes.substr(50, 100));
    EXPECT_TRUE(pStream->IsEOF());
    EXPECT_EQ(pStream->ReadBlock(&buffer[0], buffer.size()), 0u);

    // 90 + 20 = 110 runs past the window's 100 bytes and fails. 80 + 20 ends exactly at the
    // window's end and reads file bytes 130 to 149.
    EXPECT_FALSE(pStream->ReadBlock(&buffer[0], int64_t(90), 20));
    EXPECT_FALSE(pStream->ReadBlock(&buffer[0], int64_t(-1), 1));
    ASSERT_TRUE(pStream->ReadBlock(&buffer[0], int64_t(80), 20));
    EXPECT_EQ(buffer.substr(0, 20), bytes.substr(130, 20));

    // 101 lies beyond the window; window position 10 is file byte 60.
    EXPECT_EQ(pStream->SetPosition(101), -1);
    EXPECT_EQ(pStream->SetPosition(-1), -1);
    EXPECT_EQ(pStream->SetPosition(10), 10);
    EXPECT_EQ(pStream->GetPosition(), 10);
    EXPECT_EQ(pStream->ReadBlock(&buffer[0], 1), 1u);
    EXPECT_EQ(buffer[0], bytes[60]);

    pStream->ClearWindow();
    // After the one-byte read, the window position is 11, which without the window is file
    // position 50 + 11 = 61.
    EXPECT_EQ(pStream->GetPosition(), 61) << "the file's position stays";
    EXPECT_EQ(pStream->GetSize(), 300);
    pStream->Release();
}

TEST_F(FileStreamTest, PositionalTransfersAreExact)
{
    const std::string path = folder / "exact";
    IZX_FileStream* pStream = ZX_CreateFileStream(path.c_str(), 2, nullptr);
    ASSERT_NE(pStream, nullptr);
    EXPECT_TRUE(pStream->WriteBlock("0123456789", 10));
    // The positional write replaces "45" with "ab". The plain write that follows still lands at
    // offset 10.
    EXPECT_TRUE(pStream->WriteBlock("ab", int64_t(4), 2));
    EXPECT_TRUE(pStream->WriteBlock("!", 1)) << "appends";
    EXPECT_FALSE(pStream->WriteBlock("x", int64_t(-1), 1));
    // A negative offset and a zero length are both refused.
    EXPECT_FALSE(pStream->WriteBlock("x", int64_t(0), 0));
    EXPECT_EQ(ScratchFolder::Read(path), "0123ab6789!");

    char buffer[8] = {};
    // Offset 3 plus 8 is exactly the 11-byte size. From offset 4 the read would need byte 11, so
    // it fails.
    EXPECT_TRUE(pStream->ReadBlock(buffer, int64_t(3), 8)) << "up to the end";
    EXPECT_EQ(std::string(buffer, 8), "3ab6789!");
    EXPECT_FALSE(pStream->ReadBlock(buffer, int64_t(4), 8)) << "a read past the end is not a success";
    EXPECT_FALSE(pStream->ReadBlock(buffer, int64_t(11), 1));
    EXPECT_EQ(pStream->SetPosition(11), 11);
    EXPECT_TRUE(pStream->IsEOF());
    EXPECT_TRUE(pStream->Flush());
    pStream->Release();
}

TEST_F(FileStreamTest, BothBasesShareTheOperations)
{
    CountingAllocator allocator;
    const std::string path = folder / "bases";
    IZX_FileStream* pStream = ZX_CreateFileStream(path.c_str(), 2, allocator.get());
    ASSERT_NE(pStream, nullptr);
    EXPECT_EQ(allocator.allocations, 2) << "the file object and the stream";

    IZX_FileWrite* pWrite = pStream;
    IZX_FileRead* pRead = pStream;
    // The stream has more than one base, so the conversion shifts the pointer; the calls below
    // still reach one object.
    EXPECT_NE(static_cast<void*>(pWrite), static_cast<void*>(pStream));
    EXPECT_TRUE(pWrite->WriteBlock("abc", 3));
    // Through the more general IZX_StreamWrite base, the write appends the same way, giving 5
    // bytes.
    EXPECT_TRUE(static_cast<IZX_StreamWrite*>(pWrite)->WriteBlock("de", 2));
    EXPECT_EQ(pWrite->GetSize(), 5);
    EXPECT_EQ(pRead->GetSize(), 5);
    EXPECT_TRUE(pWrite->Flush());

    // Retain adds a hold and returns the same pointer. The two Releases, through different bases,
    // each drop one hold.
    EXPECT_EQ(pStream->Retain(), pStream);
    pWrite->Release();
    EXPECT_EQ(allocator.live(), 2) << "one hold is left";
    pRead->Release();
    EXPECT_EQ(allocator.live(), 0);
    EXPECT_EQ(ScratchFolder::Read(path), "abcde");

    // The folder "no" does not exist, so the open fails.
    EXPECT_EQ(ZX_CreateFileStream((folder / "no/such").c_str(), 0, allocator.get()), nullptr);
    EXPECT_EQ(allocator.live(), 0) << "a failed open gives its file object back";
}

TEST_F(FileStreamTest, ConcurrentAppendsAllLand)
{
    const std::string path = folder / "threads";
    IZX_FileStream* pStream = ZX_CreateFileStream(path.c_str(), 2, nullptr);
    ASSERT_NE(pStream, nullptr);
    const int threads = 4;
    const int appends = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Each thread appends 200 records of 16 copies of its own letter.
        workers.emplace_back([pStream, t] {
            const std::string record(16, char('a' + t));
            for (int i = 0; i < appends; ++i)
                pStream->WriteBlock(record.data(), record.size());
        });
    }
    for (auto& worker : workers)
        worker.join();
    // 4 × 200 × 16 = 12800 bytes.
    EXPECT_EQ(pStream->GetSize(), int64_t(threads) * appends * 16);
    const std::string written = ScratchFolder::Read(path);
    // Each 16-byte slot must hold a single letter, showing that every append landed whole and on a
    // record boundary.
    for (size_t at = 0; at + 16 <= written.size(); at += 16)
        ASSERT_EQ(written.substr(at, 16), std::string(16, written[at])) << "records interleaved";
    pStream->Release();
}

TEST_F(FileStreamTest, FileAccessObjects)
{
    // An empty path gives no object.
    EXPECT_EQ(ZX_CreateDefaultFileAccess(CZX_WideStringC(), nullptr), nullptr);

    CountingAllocator allocator;
    const std::string path = folder / "access";
    const std::wstring widePath(path.begin(), path.end());
    IZX_FileAccess* pAccess = ZX_CreateDefaultFileAccess(widePath.c_str(), allocator.get());
    ASSERT_NE(pAccess, nullptr);
    CZX_WideString kept;
    pAccess->GetPath(kept);
    EXPECT_EQ(kept, widePath.c_str());

    // Flags 1 need an existing file; flags 0 create it.
    EXPECT_EQ(pAccess->CreateFileStream(1), nullptr) << "the file is not there yet";
    IZX_FileStream* pStream = pAccess->CreateFileStream(0);
    ASSERT_NE(pStream, nullptr);
    EXPECT_TRUE(pStream->WriteBlock("x", 1));
    pStream->Release();
    EXPECT_EQ(ScratchFolder::Read(path), "x");

    EXPECT_EQ(pAccess->Retain(), pAccess);
    pAccess->Release();
    // After the stream's release and the release of one of the access object's two holds, one
    // block stays live until the last hold goes.
    EXPECT_EQ(allocator.live(), 1);
    pAccess->Release();
    EXPECT_EQ(allocator.live(), 0);
}

} // namespace
