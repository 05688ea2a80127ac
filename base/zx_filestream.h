// Reference-counted, thread-safe streams over files, and file-access objects
// that open streams on a path they keep.
#ifndef ZX_FILESTREAM_H
#define ZX_FILESTREAM_H

#include "zx_memory.h"
#include "zx_stream.h"
#include "zx_widestring.h"

#include <cstdint>

// Streams with the open modes of ZX_File_Open; null when the file cannot be
// opened. The allocator (null: the default manager) makes the stream.
IZX_FileStream* ZX_CreateFileStream(const char* path, uint32_t modes, IZX_Allocator* pAllocator);
IZX_FileStream* ZX_CreateFileStream(const wchar_t* path, uint32_t modes,
                                    IZX_Allocator* pAllocator);
// Created or emptied.
IZX_FileWrite* ZX_CreateFileWrite(const char* path, IZX_Allocator* pAllocator);
IZX_FileWrite* ZX_CreateFileWrite(const wchar_t* path, IZX_Allocator* pAllocator);
// Read only.
IZX_FileRead* ZX_CreateFileRead(const char* path, IZX_Allocator* pAllocator);
IZX_FileRead* ZX_CreateFileRead(const wchar_t* path, IZX_Allocator* pAllocator);

class IZX_FileAccess {
public:
    virtual void Release() = 0;
    virtual IZX_FileAccess* Retain() = 0;
    virtual void GetPath(CZX_WideString& path) = 0;
    virtual IZX_FileStream* CreateFileStream(uint32_t modes) = 0;
    virtual ~IZX_FileAccess() {}
    virtual bool Init(const CZX_WideStringC& path, IZX_Allocator* pAllocator) = 0;
};

// Null for an empty path.
IZX_FileAccess* ZX_CreateDefaultFileAccess(const CZX_WideStringC& path, IZX_Allocator* pAllocator);

#endif
