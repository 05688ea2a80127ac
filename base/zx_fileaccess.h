// The lowest file layer: a platform file object behind an interface, and a
// C-style handle API over it.
#ifndef ZX_FILEACCESS_H
#define ZX_FILEACCESS_H

#include "zx_bytestring.h"
#include "zx_memory.h"
#include "zx_widestring.h"

#include <cstddef>
#include <cstdint>

// Open modes. Bit 0 opens read only and makes bit 1 meaningless; bit 1
// empties the file; without either the file is opened for reading and
// writing and created when missing.
constexpr uint32_t ZX_FILEMODE_READONLY = 1;
constexpr uint32_t ZX_FILEMODE_TRUNCATE = 2;

// The open flags and permission bits of a mode word.
void ZXCRT_Posix_GetFileMode(uint32_t modes, int& flags, int& permissions);

class IZXCRT_FileAccess {
public:
    virtual ~IZXCRT_FileAccess() {}
    // Fails on an object that is open already.
    virtual bool Open(const CZX_ByteStringC& path, uint32_t modes) = 0;
    // The path goes to the 8-bit form in UTF-8.
    virtual bool Open(const CZX_WideStringC& path, uint32_t modes) = 0;
    virtual void Close() = 0;
    // Destroys the object; the allocator must be the one that made it.
    virtual void Release(IZX_Allocator* pAllocator) = 0;
    virtual int64_t GetSize() const = 0;
    // -1 while closed.
    virtual int64_t GetPosition() const = 0;
    virtual int64_t SetPosition(int64_t position) = 0;
    // The bytes transferred; fewer than asked only at the end of the file or
    // on an error.
    virtual size_t Read(void* pBuffer, size_t size) = 0;
    virtual size_t Write(const void* pBuffer, size_t size) = 0;
    // 0 for a position at or past the end.
    virtual size_t ReadPos(void* pBuffer, size_t size, int64_t position) = 0;
    virtual size_t WritePos(const void* pBuffer, size_t size, int64_t position) = 0;
    virtual bool Flush() = 0;
    virtual bool Truncate(int64_t size) = 0;
};

// A closed file object from the allocator (null: the default manager).
IZXCRT_FileAccess* ZXCRT_FileAccess_Create(IZX_Allocator* pAllocator);

// A handle of the handle API is a file object.
using _ZX_HFILE = IZXCRT_FileAccess;

// Null when the file cannot be opened.
_ZX_HFILE* ZX_File_Open(const CZX_ByteStringC& path, uint32_t modes, IZX_Allocator* pAllocator);
_ZX_HFILE* ZX_File_Open(const CZX_WideStringC& path, uint32_t modes, IZX_Allocator* pAllocator);
// The allocator must be the one given to ZX_File_Open.
void ZX_File_Close(_ZX_HFILE* hFile, IZX_Allocator* pAllocator);
int64_t ZX_File_GetSize(_ZX_HFILE* hFile);
int64_t ZX_File_GetPosition(_ZX_HFILE* hFile);
int64_t ZX_File_SetPosition(_ZX_HFILE* hFile, int64_t position);
size_t ZX_File_Read(_ZX_HFILE* hFile, void* pBuffer, size_t size);
size_t ZX_File_ReadPos(_ZX_HFILE* hFile, void* pBuffer, size_t size, int64_t position);
size_t ZX_File_Write(_ZX_HFILE* hFile, const void* pBuffer, size_t size);
size_t ZX_File_WritePos(_ZX_HFILE* hFile, const void* pBuffer, size_t size, int64_t position);
bool ZX_File_Flush(_ZX_HFILE* hFile);
bool ZX_File_Truncate(_ZX_HFILE* hFile, int64_t size);

#endif
