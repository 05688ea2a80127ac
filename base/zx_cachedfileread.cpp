/*
 * Wraps a file reader as a reference-counted read stream whose reads pass through a chunk cache,
 * with every call serialized on one recursive mutex. Init creates the private State, which holds
 * the allocator, the cache, the file and the current position; until Init succeeds, every other
 * call fails or returns zero. AttachFile then installs the file and empties the cache. Each read
 * is checked against the attached file's size before the cache fetches it. Retain and Release
 * count holders, and the last Release deletes the object through the allocator given to Init.
 */
#include "zx_cachedfileread.h"

#include "zx_filecache.h"
#include "zx_xmlallocation.h"

#include <algorithm>

namespace {

constexpr int kMinChunkSize = 4096;

} // namespace

using zx_streams::Locker;

// Lives from a successful Init until the destructor, and is allocated from and freed through the
// allocator it stores.
struct CZX_CachedFileRead::State : public CZX_Object {
    explicit State(IZX_Allocator* pAllocator) : pAllocator(pAllocator), cache(pAllocator) {}
    ~State()
    {
        // Only a file taken over is released; a file attached without bTakeOver stays the
        // caller's.
        if (pFile && bTakeOver)
            pFile->Release();
    }

    IZX_Allocator* pAllocator;
    CZX_FileCache cache;
    IZX_FileRead* pFile = nullptr;
    int64_t position = 0;
    bool bTakeOver = false;
};

CZX_CachedFileRead::CZX_CachedFileRead() = default;

CZX_CachedFileRead::~CZX_CachedFileRead()
{
    if (m_pState)
        ZX_XML_Delete(m_pState->pAllocator, m_pState);
}

bool CZX_CachedFileRead::Init(int chunkSize, int chunkCount, uint8_t* pBuffer,
                              IZX_Allocator* pAllocator)
{
    Locker lock(m_Mutex);
    // A second Init is refused, so the existing State and the file it holds are never replaced.
    if (m_pState)
        return false;
    // For example, chunkSize 1024 with chunkCount 8 becomes 0, 0 and no buffer, which is the
    // uncached form.
    if (chunkSize < kMinChunkSize || chunkCount < 1) {
        chunkSize = chunkCount = 0;
        pBuffer = nullptr;
    }
    State* pState = ZX_XML_New<State>(pAllocator, pAllocator);
    if (!pState)
        return false;
    // If the cache cannot be set up, the new State is freed and m_pState stays null, so Init may
    // be tried again.
    if (!pState->cache.InitChunk(chunkSize, chunkCount, pBuffer)) {
        ZX_XML_Delete(pAllocator, pState);
        return false;
    }
    m_pState = pState;
    return true;
}

// Attaching the file held already keeps it and only changes who releases it.
bool CZX_CachedFileRead::AttachFile(IZX_FileRead* pFile, bool bTakeOver)
{
    Locker lock(m_Mutex);
    if (!m_pState)
        return false;
    if (m_pState->pFile && m_pState->bTakeOver && m_pState->pFile != pFile)
        m_pState->pFile->Release();
    m_pState->pFile = pFile;
    m_pState->bTakeOver = bTakeOver;
    // The cache is emptied because its chunks were read from the previous file.
    m_pState->cache.Reset();
    return true;
}

bool CZX_CachedFileRead::PreCache(int64_t offset, int count)
{
    Locker lock(m_Mutex);
    return File() && m_pState->cache.PreCache(m_pState->pFile, offset, count);
}

IZX_FileRead* CZX_CachedFileRead::File() const
{
    return m_pState ? m_pState->pFile : nullptr;
}

void CZX_CachedFileRead::Release()
{
    if (!zx_streams::DropReference(m_Mutex, m_nRefCount))
        return;
    // The allocator is read before the delete because the destructor frees the State that holds
    // it; without Init it is null.
    IZX_Allocator* pAllocator = m_pState ? m_pState->pAllocator : nullptr;
    ZX_XML_Delete(pAllocator, this);
}

bool CZX_CachedFileRead::IsEOF()
{
    Locker lock(m_Mutex);
    // No file counts as end of stream.
    return !File() || m_pState->position >= m_pState->pFile->GetSize();
}

int64_t CZX_CachedFileRead::GetPosition()
{
    Locker lock(m_Mutex);
    return m_pState ? m_pState->position : 0;
}

size_t CZX_CachedFileRead::ReadBlock(void* pBuffer, size_t size)
{
    Locker lock(m_Mutex);
    if (!File())
        return 0;
    const int64_t left = m_pState->pFile->GetSize() - m_pState->position;
    if (left <= 0)
        return 0;
    // For example, size 100 at position 950 in a 1000-byte file becomes 50; the positional
    // ReadBlock then re-locks the recursive mutex, reads, and moves the position to 1000.
    size = size_t(std::min<uint64_t>(size, uint64_t(left)));
    return ReadBlock(pBuffer, m_pState->position, size) ? size : 0;
}

int64_t CZX_CachedFileRead::GetSize()
{
    Locker lock(m_Mutex);
    return File() ? m_pState->pFile->GetSize() : 0;
}

bool CZX_CachedFileRead::ReadBlock(void* pBuffer, int64_t offset, size_t size)
{
    Locker lock(m_Mutex);
    if (!File() || offset < 0 || size == 0)
        return false;
    const int64_t fileSize = m_pState->pFile->GetSize();
    // Any part past the end is rejected before the cache is asked: offset 990 with size 20 in a
    // 1000-byte file fails because 20 > 10.
    if (offset > fileSize || size > uint64_t(fileSize - offset))
        return false;
    if (!m_pState->cache.ReadBlock(m_pState->pFile, pBuffer, offset, size))
        return false;
    // The position moves only after a successful read, to just past the bytes read.
    m_pState->position = offset + int64_t(size);
    return true;
}

IZX_FileStream* CZX_CachedFileRead::Retain()
{
    Locker lock(m_Mutex);
    ++m_nRefCount;
    return this;
}
