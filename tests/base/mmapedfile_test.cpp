// The memory-mapped file: growth to granules, remapping in 65536-byte steps,
// transfers across the mapping's end, and files shorter than the mapping.
#include "scratchfolder.h"
#include "zx_mmapedfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Deleter that ends a mapped file through Release.
struct Releaser {
    void operator()(CZX_MMapedFile* pFile) const { pFile->Release(); }
};
using MappedPtr = std::unique_ptr<CZX_MMapedFile, Releaser>;

// Paths are kept as UTF-8 and converted with their byte length, both for Create and for the
// GetName comparison.
CZX_WideString Wide(const std::string& path)
{
    return CZX_WideString::FromUTF8(path.c_str(), int(path.size()));
}

MappedPtr Map(const std::string& path, int64_t offset, size_t size)
{
    return MappedPtr(CZX_MMapedFile::Create(Wide(path), offset, size));
}

class MappedFileTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // The system page size, which these tests use as the mapping granule.
    const int64_t page = getpagesize();
};

TEST_F(MappedFileTest, GrowsToWholeGranules)
{
    // The rows are written in pages, so they hold only when the default mapping size is one page.
    ASSERT_EQ(ZX_DEFAULT_MMAP_SIZE, page);
    const struct {
        long long before; // -1: no file
        long long after;
    } cases[] = {
        {-1, page},
        {0, page},
        {page, page},
        {2 * page, 2 * page},
        {page + 1, 2 * page},
        {2 * page - 1, 2 * page},
    };
    // n gives each case a file of its own and names the failing row in the trace.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string path = folder / ("grow" + std::to_string(n++));
        const std::string content =
            c.before < 0 ? std::string() : ScratchFolder::Pattern(size_t(c.before));
        // A before of -1 writes no file, so Create has to make one.
        if (c.before >= 0)
            ScratchFolder::Write(path, content);
        MappedPtr file = Map(path, 0, size_t(page));
        ASSERT_TRUE(file->IsValid());
        // Mapping one page grows the file to a whole number of pages, at least one: page + 1 bytes
        // becomes 2 * page, while exactly 2 * page stays as it is.
        EXPECT_EQ(file->GetSize(), c.after);
        EXPECT_EQ(ScratchFolder::Size(path), c.after);
        const std::string onDisk = ScratchFolder::Read(path);
        // The old bytes survive and the added tail reads as zeros.
        EXPECT_EQ(onDisk.substr(0, content.size()), content);
        EXPECT_EQ(onDisk.substr(content.size()), std::string(onDisk.size() - content.size(), '\0'));
        EXPECT_EQ(file->GetName(), Wide(path));
    }
}

TEST_F(MappedFileTest, MappingIsSharedWithTheFile)
{
    const std::string path = folder / "shared";
    ScratchFolder::Write(path, "hello");
    MappedPtr file = Map(path, 0, size_t(page));
    ASSERT_TRUE(file->IsValid());
    auto* memory = static_cast<char*>(file->GetMemory());
    EXPECT_EQ(std::string(memory, 5), "hello");
    memory[0] = 'J';
    // The mapping is shared with the file: a write through memory is on disk once Flush returns.
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ(ScratchFolder::Read(path).substr(0, 5), "Jello");
}

TEST_F(MappedFileTest, RemapsInSteps)
{
    const std::string path = folder / "remap";
    MappedPtr file = Map(path, 0, size_t(page));
    ASSERT_TRUE(file->IsValid());

    // Offset 70000 is mapped from 65536, the multiple of 65536 at or below it, and the file grows
    // to 131072 so that it covers the mapping.
    ASSERT_TRUE(file->ReMap(70000, 10));
    EXPECT_EQ(file->GetSize(), 131072);
    ASSERT_TRUE(file->WriteBlock("abcdefghij", 70000, 10));
    // GetMemory points at file offset 65536, so offset 70000 lies 4464 bytes in.
    EXPECT_EQ(std::string(static_cast<char*>(file->GetMemory()) + (70000 - 65536), 10), "abcdefghij")
        << "the mapping starts at 65536";
    // 70002..70005 is inside the current mapping, so no remap happens and the same memory still
    // shows the earlier bytes.
    EXPECT_TRUE(file->ReMap(70002, 4)) << "a range inside the mapping keeps it";
    EXPECT_EQ(std::string(static_cast<char*>(file->GetMemory()) + (70000 - 65536), 2), "ab");

    // A range over the mapping's end goes in two pieces and grows the file.
    const std::string bytes = "0123456789";
    // Bytes 131070..131079 cross 131072: two go into the current mapping, then the mapping moves
    // and the other eight follow; the file grows to 196608, three steps of 65536.
    ASSERT_TRUE(file->WriteBlock(bytes.data(), 131070, bytes.size()));
    EXPECT_EQ(file->GetPosition(), 131080);
    EXPECT_EQ(file->GetSize(), 196608);
    char back[10] = {};
    // With the mapping moved back to offset 0, the read of the same range has to cross the edge as
    // well.
    ASSERT_TRUE(file->ReMap(0, 10));
    ASSERT_TRUE(file->ReadBlock(back, 131070, sizeof(back)));
    EXPECT_EQ(std::string(back, sizeof(back)), bytes);
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ(ScratchFolder::Read(path).substr(131070, 10), bytes);
    EXPECT_EQ(ScratchFolder::Read(path).substr(70000, 10), "abcdefghij");

    // A zero-sized remap is refused and leaves the file invalid; the next transfer maps again on
    // its own.
    EXPECT_FALSE(file->ReMap(0, 0));
    EXPECT_FALSE(file->IsValid());
    EXPECT_TRUE(file->ReadBlock(back, 2, 2)) << "a transfer maps again";
}

TEST_F(MappedFileTest, SequentialTransfersMoveThePosition)
{
    MappedPtr file = Map(folder / "sequential", 0, size_t(page));
    ASSERT_TRUE(file->IsValid());
    EXPECT_FALSE(file->IsEOF());
    // The test expects Retain to give nullptr for this type.
    EXPECT_EQ(file->Retain(), nullptr);
    EXPECT_TRUE(file->WriteBlock("abc", 3));
    EXPECT_TRUE(file->WriteBlock("def", 3));
    EXPECT_EQ(file->GetPosition(), 6);
    // An explicit offset sets the position to offset + size, here 1, so the sequential read gives
    // bytes 1..5, "bcdef", and ends at 6.
    EXPECT_TRUE(file->WriteBlock("-", 0, 1));
    char buffer[5] = {};
    EXPECT_EQ(file->ReadBlock(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "bcdef");
    EXPECT_EQ(file->GetPosition(), 6);
    EXPECT_EQ(file->ReadBlock(nullptr, 5), 0u);
    EXPECT_FALSE(file->ReadBlock(buffer, -1, 1));
    EXPECT_FALSE(file->ReadBlock(buffer, 0, 0));
}

// A mapping that reaches past the end of the file would kill the process on
// its first touch there: the file always covers the whole mapping.
TEST_F(MappedFileTest, FileCoversTheWholeMapping)
{
    const std::string path = folder / "short";
    // 17 * 4096 = 69632 bytes, which ends inside the mapping that runs from 65536 to 131071.
    ScratchFolder::Write(path, std::string(size_t(17 * 4096), 'x'));
    MappedPtr file = Map(path, 0, size_t(page));
    ASSERT_TRUE(file->IsValid());
    // The remap grows the file to cover the mapping, so offset 100000 reads as zero, and 65536
    // still holds the old 'x'.
    ASSERT_TRUE(file->ReMap(65536, 10));
    EXPECT_GE(file->GetSize(), 131072);
    char byte = 0;
    EXPECT_TRUE(file->ReadBlock(&byte, 100000, 1));
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(file->ReadBlock(&byte, 65536, 1));
    EXPECT_EQ(byte, 'x');

    const std::string fresh = folder / "large";
    // 3 * page + 1 bytes needs four pages; the write at 3 * page touches the fourth, which the
    // file must cover.
    MappedPtr large = Map(fresh, 0, size_t(3 * page + 1));
    ASSERT_TRUE(large->IsValid());
    EXPECT_GE(large->GetSize(), 4 * page);
    static_cast<char*>(large->GetMemory())[3 * page] = 'z';
}

TEST_F(MappedFileTest, FailuresLeaveAnInvalidObject)
{
    // Create still returns an object when the file can't be opened; IsValid reports the failure,
    // and reads and Flush fail.
    MappedPtr missingFolder = Map(folder / "no/such/file", 0, size_t(page));
    ASSERT_TRUE(missingFolder);
    EXPECT_FALSE(missingFolder->IsValid());
    char byte;
    EXPECT_FALSE(missingFolder->ReadBlock(&byte, 0, 1));
    EXPECT_FALSE(missingFolder->Flush());

    // Offset 1 is not a multiple of the page size, and size 0 maps nothing; both give invalid
    // objects.
    MappedPtr oddOffset = Map(folder / "odd", 1, 10);
    EXPECT_FALSE(oddOffset->IsValid()) << "the offset must suit the page size";
    MappedPtr empty = Map(folder / "empty", 0, 0);
    EXPECT_FALSE(empty->IsValid());
}

} // namespace
