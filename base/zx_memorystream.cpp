/*
 * Implements the memory streams in two layouts. In a consecutive stream all bytes sit in block 0,
 * which growth reallocates or replaces. In block mode the data is split into equal blocks of
 * m_nGrowSize bytes, and byte n lives in block n / m_nGrowSize at n % m_nGrowSize. Reads and
 * writes go through ForEachPiece, which turns an absolute offset into pieces of blocks; writes
 * first grow the capacity, then zero any gap, then copy. Offsets given to the interface count from
 * the window while one is set, and WindowStart adds it back.
 */
#include "zx_memorystream.h"

#include "zx_allocator_p.h"
#include "zx_array.h"
#include "zx_streamlock_p.h"
#include "zx_xmlallocation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using zx_streams::Locker;

// Starting block size in block mode, and the rounding step of a consecutive stream's capacity,
// until ReserveSize changes it.
constexpr uint64_t kDefaultGrowSize = 65536;
// Lowest value ReserveSize accepts for a first block and for the grow size.
constexpr uint64_t kMinGrowSize = 4096;
// Flag: all bytes sit in m_Blocks[0]; without it, block i holds bytes i * m_nGrowSize up to (i +
// 1) * m_nGrowSize.
constexpr uint32_t kConsecutive = 1;
// Flag: the stream frees its blocks when destroyed, and may reallocate block 0 in place.
constexpr uint32_t kOwning = 2;

// The position is kept from the start of the data; the interface speaks
// relative to the window while one is in force.
class CZX_MemoryStream : public IZX_MemoryStream, public CZX_Object {
public:
    // The block array keeps the allocator, which serves every block and is used again to delete
    // the stream; the reference count starts at one for the creator.
    CZX_MemoryStream(IZX_Allocator* pAllocator, uint32_t flags)
        : m_Blocks(pAllocator), m_Flags(flags)
    {
    }
    ~CZX_MemoryStream() override;

    bool AttachFirst(uint8_t* pBuffer, size_t size);

    // Once DropReference returns true, the stream is deleted through the allocator it was made
    // with, and its destructor frees owned blocks.
    void Release() override
    {
        if (zx_streams::DropReference(m_Mutex, m_nRefCount))
            ZX_XML_Delete(m_Blocks.GetAllocator(), this);
    }

    bool IsEOF() override
    {
        Locker lock(m_Mutex);
        // GetPosition and GetSize lock the mutex again inside this lock, which needs the mutex to
        // be recursive.
        return GetPosition() >= GetSize();
    }

    int64_t GetPosition() override
    {
        Locker lock(m_Mutex);
        // m_nPosition counts from the start of the data, so the window start is taken off;
        // SetWindow puts the position at the window start and positioned calls add it back, so
        // this stays non-negative.
        return int64_t(m_nPosition - WindowStart());
    }

    size_t ReadBlock(void* pBuffer, size_t size) override;
    int64_t SetPosition(int64_t position) override;

    int64_t GetSize() override
    {
        Locker lock(m_Mutex);
        // With a window the size is the window's length, so SetPosition and the unpositioned
        // WriteBlock treat the window as the whole stream.
        return int64_t(m_bWindow ? m_nWindowSize : m_nDataSize);
    }

    bool SetWindow(int64_t offset, int64_t size) override;

    void ClearWindow() override
    {
        Locker lock(m_Mutex);
        // The absolute position is kept, so after clearing, GetPosition reports it from the start
        // of the data.
        m_bWindow = false;
    }

    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override;

    IZX_FileStream* Retain() override
    {
        Locker lock(m_Mutex);
        ++m_nRefCount;
        return this;
    }

    bool WriteBlock(const void* pData, int64_t offset, size_t size) override;

    bool WriteBlock(const void* pData, size_t size) override
    {
        Locker lock(m_Mutex);
        // Appends at the size GetSize reports, which with a window is the window's end rather than
        // the end of the data.
        return WriteBlock(pData, GetSize(), size);
    }

    // Every byte already lives in the blocks, so there is nothing to flush.
    bool Flush() override { return true; }

    bool IsConsecutive() override
    {
        Locker lock(m_Mutex);
        return m_Flags & kConsecutive;
    }

    void ReserveSize(size_t initialSize, size_t growSize) override;

    uint8_t* GetBuffer() override
    {
        Locker lock(m_Mutex);
        // In block mode this is only the first block of the data.
        return m_Blocks.GetSize() > 0 ? m_Blocks[0] : nullptr;
    }

    void AttachBuffer(uint8_t* pBuffer, size_t size, bool bTakeOver) override;
    void DetachBuffer() override;

private:
    uint64_t WindowStart() const { return m_bWindow ? m_nWindowStart : 0; }
    IZX_Allocator* Allocator() const { return m_Blocks.GetAllocator(); }
    uint8_t* AllocateBlock(size_t size);
    void FreeBlock(uint8_t* pBlock);
    bool GrowConsecutive(uint64_t end);
    bool AddBlocks(uint64_t end);
    // Runs copy (block bytes, bytes done, count) over the blocks that hold
    // the range.
    template <class Copy>
    void ForEachPiece(uint64_t offset, size_t size, Copy copy);

    zx_streams::RecursiveMutex m_Mutex;
    CZX_ArrayTemplate<uint8_t*> m_Blocks;
    int32_t m_nRefCount = 1;
    // Bytes the blocks can hold: the size of block 0 in consecutive mode, and the block count
    // times m_nGrowSize in block mode.
    uint64_t m_nCapacity = 0;
    // End of the furthest write; writes never shrink it.
    uint64_t m_nDataSize = 0;
    // Absolute position, counted from the start of the data even while a window is set.
    uint64_t m_nPosition = 0;
    uint64_t m_nGrowSize = kDefaultGrowSize;
    uint32_t m_Flags;
    bool m_bWindow = false;
    uint64_t m_nWindowStart = 0;
    uint64_t m_nWindowSize = 0;
};

// Blocks are freed only when owned; an attached buffer without kOwning stays the caller's.
CZX_MemoryStream::~CZX_MemoryStream()
{
    if (m_Flags & kOwning) {
        for (int32_t i = 0; i < m_Blocks.GetSize(); ++i)
            FreeBlock(m_Blocks[i]);
    }
    m_Blocks.RemoveAll();
}

// A null buffer leaves the stream empty and counts as success; otherwise the buffer becomes block
// 0 and its whole size counts as data.
bool CZX_MemoryStream::AttachFirst(uint8_t* pBuffer, size_t size)
{
    if (!pBuffer)
        return true;
    if (!m_Blocks.Add(pBuffer))
        return false;
    m_nCapacity = m_nDataSize = size;
    return true;
}

uint8_t* CZX_MemoryStream::AllocateBlock(size_t size)
{
    IZX_Allocator* pAllocator = Allocator();
    void* pBlock = zx_allocator::Allocate(pAllocator, size, 1);
    return static_cast<uint8_t*>(pBlock);
}

// Null is skipped, so callers can pass the result of a failed AllocateBlock.
void CZX_MemoryStream::FreeBlock(uint8_t* pBlock)
{
    IZX_Allocator* pAllocator = Allocator();
    if (!pBlock)
        return;
    zx_allocator::Free(pAllocator, pBlock);
}

template <class Copy>
void CZX_MemoryStream::ForEachPiece(uint64_t offset, size_t size, Copy copy)
{
    // A consecutive stream copies in one piece because the checks in the callers keep the range
    // inside block 0.
    if (m_Flags & kConsecutive) {
        copy(m_Blocks[0] + offset, size_t(0), size);
        return;
    }
    size_t done = 0;
    while (done < size) {
        const uint64_t at = offset + done;
        // Pieces are cut at block edges: with m_nGrowSize 65536, offset 65000 and size 1000 give
        // 536 bytes at the end of block 0, then 464 bytes at the start of block 1.
        const uint64_t inBlock = at % m_nGrowSize;
        const size_t count = size_t(std::min<uint64_t>(size - done, m_nGrowSize - inBlock));
        copy(m_Blocks[int32_t(at / m_nGrowSize)] + inBlock, done, count);
        done += count;
    }
}

size_t CZX_MemoryStream::ReadBlock(void* pBuffer, size_t size)
{
    Locker lock(m_Mutex);
    // Reading at or past the end gives zero bytes, not an error.
    if (m_nDataSize <= m_nPosition)
        return 0;
    uint64_t count = std::min<uint64_t>(size, m_nDataSize - m_nPosition);
    if (m_bWindow) {
        const uint64_t windowEnd = m_nWindowStart + m_nWindowSize;
        // The window also limits the count: with window start 100, size 50 and position 120, a
        // request for 100 bytes reads 30.
        count = std::min(count, windowEnd > m_nPosition ? windowEnd - m_nPosition : 0);
    }
    if (count == 0)
        return 0;
    const int64_t offset = int64_t(m_nPosition - WindowStart());
    // The positioned ReadBlock adds the window start back and moves the position past the bytes
    // read; if it fails, 0 is returned.
    return ReadBlock(pBuffer, offset, size_t(count)) ? size_t(count) : 0;
}

int64_t CZX_MemoryStream::SetPosition(int64_t position)
{
    Locker lock(m_Mutex);
    // The position may equal the size, which places it at the end.
    if (position < 0 || position > GetSize())
        return -1;
    m_nPosition = uint64_t(position) + WindowStart();
    return position;
}

bool CZX_MemoryStream::SetWindow(int64_t offset, int64_t size)
{
    Locker lock(m_Mutex);
    // The window must lie wholly inside the data; size is compared with the bytes left after
    // offset, so offset plus size cannot overflow.
    if (offset < 0 || size < 0 || uint64_t(offset) > m_nDataSize
        || uint64_t(size) > m_nDataSize - uint64_t(offset))
        return false;
    m_bWindow = true;
    m_nWindowStart = uint64_t(offset);
    m_nWindowSize = uint64_t(size);
    m_nPosition = m_nWindowStart;
    return true;
}

bool CZX_MemoryStream::ReadBlock(void* pBuffer, int64_t offset, size_t size)
{
    Locker lock(m_Mutex);
    if (offset < 0 || !pBuffer || size == 0)
        return false;
    const uint64_t start = uint64_t(offset) + WindowStart();
    // The whole range must be data; a range that runs past the end fails instead of giving fewer
    // bytes.
    if (start > m_nDataSize || size > m_nDataSize - start)
        return false;
    // The position moves before the copy, which cannot fail once the range has been checked.
    m_nPosition = start + size;
    auto* bytes = static_cast<uint8_t*>(pBuffer);
    ForEachPiece(start, size, [bytes](const uint8_t* pBlock, size_t done, size_t count) {
        memcpy(bytes + done, pBlock, count);
    });
    return true;
}

// A block the stream does not own is never reallocated: the stream moves
// its bytes into a block of its own, which it owns from then on. A block
// that cannot grow stays as it was, data and all.
bool CZX_MemoryStream::GrowConsecutive(uint64_t end)
{
    // The first test keeps the rounding below from overflowing; the second keeps the capacity
    // within size_t for the allocator calls.
    if (end > UINT64_MAX - m_nGrowSize || end > SIZE_MAX)
        return false;
    // Capacity rounds up to a multiple of m_nGrowSize: end 5000 with a grow size of 4096 gives
    // 8192.
    const uint64_t capacity = (end + m_nGrowSize - 1) / m_nGrowSize * m_nGrowSize;
    uint8_t* pOld = m_Blocks.GetSize() > 0 ? m_Blocks[0] : nullptr;
    IZX_Allocator* pAllocator = Allocator();
    if (pOld && (m_Flags & kOwning)) {
        // A null allocator means the default manager, asked for capacity units of one byte with no
        // flags.
        void* pNew = pAllocator ? pAllocator->Realloc(pAllocator, pOld, size_t(capacity))
                                : ZXMEM_DefaultRealloc2(pOld, size_t(capacity), 1, 0);
        if (!pNew)
            return false;
        m_Blocks[0] = static_cast<uint8_t*>(pNew);
    } else {
        uint8_t* pNew = AllocateBlock(size_t(capacity));
        // A first block is added to the empty array; if the allocation or the add fails, the new
        // block is freed and nothing changes.
        if (!pNew || (!pOld && !m_Blocks.Add(pNew))) {
            FreeBlock(pNew);
            return false;
        }
        if (pOld) {
            // Only the data bytes are copied; the old block is not freed because the stream did
            // not own it.
            memcpy(pNew, pOld, size_t(m_nDataSize));
            m_Blocks[0] = pNew;
        }
        m_Flags |= kOwning;
    }
    m_nCapacity = capacity;
    return true;
}

bool CZX_MemoryStream::AddBlocks(uint64_t end)
{
    // Whole blocks needed past the capacity: with capacity 0, grow size 65536 and end 70000 this
    // is (70000 - 1 + 65536) / 65536 = 2.
    const uint64_t count = (end - m_nCapacity - 1 + m_nGrowSize) / m_nGrowSize;
    // Block indexes are int32_t, so the array must stay within INT32_MAX entries.
    if (count > uint64_t(INT32_MAX - m_Blocks.GetSize()))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t* pBlock = AllocateBlock(size_t(m_nGrowSize));
        // Blocks added before a failure stay, and their capacity is already counted.
        if (!pBlock)
            return false;
        if (!m_Blocks.Add(pBlock)) {
            FreeBlock(pBlock);
            return false;
        }
        m_nCapacity += m_nGrowSize;
    }
    return true;
}

bool CZX_MemoryStream::WriteBlock(const void* pData, int64_t offset, size_t size)
{
    Locker lock(m_Mutex);
    if (!pData || size == 0 || offset < 0)
        return false;
    const uint64_t start = uint64_t(offset) + WindowStart();
    // Positions stay within int64_t so that GetPosition and GetSize can return them.
    if (start > uint64_t(INT64_MAX) || size > uint64_t(INT64_MAX) - start)
        return false;
    const uint64_t end = start + size;
    if (end > m_nCapacity) {
        const bool grown = (m_Flags & kConsecutive) ? GrowConsecutive(end) : AddBlocks(end);
        if (!grown)
            return false;
    }
    // A gap before the write reads as zeros, not as whatever the memory held.
    if (start > m_nDataSize) {
        ForEachPiece(m_nDataSize, size_t(start - m_nDataSize),
                     [](uint8_t* pBlock, size_t, size_t count) { memset(pBlock, 0, count); });
    }
    // An overwrite inside the data keeps the data size; only a write past its end raises it.
    m_nDataSize = std::max(m_nDataSize, end);
    m_nPosition = end;
    auto* bytes = static_cast<const uint8_t*>(pData);
    ForEachPiece(start, size, [bytes](uint8_t* pBlock, size_t done, size_t count) {
        memcpy(pBlock, bytes + done, count);
    });
    return true;
}

void CZX_MemoryStream::ReserveSize(size_t initialSize, size_t growSize)
{
    Locker lock(m_Mutex);
    const bool consecutive = m_Flags & kConsecutive;
    // A consecutive stream gets a first block here only when it has none, of at least kMinGrowSize
    // bytes; if the add fails, the block is freed again.
    if (consecutive && m_Blocks.GetSize() == 0) {
        uint8_t* pBlock = AllocateBlock(std::max<size_t>(initialSize, kMinGrowSize));
        if (pBlock && !m_Blocks.Add(pBlock))
            FreeBlock(pBlock);
    }
    // Block mode may change the block size only before any block exists, since every offset is
    // split by m_nGrowSize; a consecutive stream only rounds its capacity with it, so it may
    // change at any time.
    if (consecutive || m_Blocks.GetSize() == 0)
        m_nGrowSize = std::max<uint64_t>(growSize, kMinGrowSize);
}

void CZX_MemoryStream::AttachBuffer(uint8_t* pBuffer, size_t size, bool bTakeOver)
{
    Locker lock(m_Mutex);
    // Block-mode streams ignore the call.
    if (!(m_Flags & kConsecutive))
        return;
    // The old blocks are dropped without being freed, which leaves them to the caller; size,
    // position and window start over with the new buffer.
    m_Blocks.RemoveAll();
    m_nCapacity = m_nDataSize = m_nPosition = 0;
    m_Flags = kConsecutive | (bTakeOver ? kOwning : 0);
    m_bWindow = false;
    AttachFirst(pBuffer, size);
}

void CZX_MemoryStream::DetachBuffer()
{
    Locker lock(m_Mutex);
    if (!(m_Flags & kConsecutive))
        return;
    m_Blocks.RemoveAll();
    m_nCapacity = m_nDataSize = m_nPosition = 0;
    // Without kConsecutive the stream goes on in block mode with blocks of its own, using the grow
    // size already set.
    m_Flags = kOwning;
    m_bWindow = false;
}

} // namespace

IZX_MemoryStream* ZX_CreateMemoryStream(uint8_t* pBuffer, size_t size, bool bTakeOver,
                                        IZX_Allocator* pAllocator)
{
    auto* pStream = ZX_XML_New<CZX_MemoryStream>(pAllocator, pAllocator,
                                                 kConsecutive | (bTakeOver ? kOwning : 0));
    // When the buffer cannot be added, Release deletes the stream; the buffer was never recorded,
    // so it is not freed even when taken over.
    if (pStream && !pStream->AttachFirst(pBuffer, size)) {
        pStream->Release();
        return nullptr;
    }
    return pStream;
}

IZX_MemoryStream* ZX_CreateMemoryStream(bool bConsecutive, IZX_Allocator* pAllocator)
{
    // An empty stream always owns its blocks.
    return ZX_XML_New<CZX_MemoryStream>(pAllocator, pAllocator,
                                        kOwning | (bConsecutive ? kConsecutive : 0));
}
