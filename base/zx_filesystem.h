// Whole-file operations and folders. File paths go to the system in UTF-8,
// folder paths in the C library's multibyte encoding.
#ifndef ZX_FILESYSTEM_H
#define ZX_FILESYSTEM_H

#include "zx_bytestring.h"
#include "zx_widestring.h"

bool ZX_File_Exist(const CZX_ByteStringC& path);
bool ZX_File_Exist(const CZX_WideStringC& path);
// A file or an empty folder.
bool ZX_File_Delete(const CZX_ByteStringC& path);
bool ZX_File_Delete(const CZX_WideStringC& path);
// Creates or empties the destination; false when not every byte arrived.
bool ZX_File_Copy(const CZX_ByteStringC& source, const CZX_ByteStringC& destination);
bool ZX_File_Copy(const CZX_WideStringC& source, const CZX_WideStringC& destination);
bool ZX_File_Move(const CZX_ByteStringC& source, const CZX_ByteStringC& destination);
bool ZX_File_Move(const CZX_WideStringC& source, const CZX_WideStringC& destination);

// A folder handle is the platform's folder stream; null on failure.
void* ZX_OpenFolder(const char* path);
void* ZX_OpenFolder(const wchar_t* path);
// The next entry in the platform's order, "." and ".." included; false at
// the end. The folder's path finds the entry's type where the platform does
// not tell it.
bool ZX_GetNextFile(void* hFolder, CZX_ByteString& name, bool& isFolder, const char* folderPath);
bool ZX_GetNextFile(void* hFolder, CZX_WideString& name, bool& isFolder, const char* folderPath);
void ZX_CloseFolder(void* hFolder);
char ZX_GetFolderSeparator();
bool ZX_CreateFolder(const char* path);
bool ZX_CreateFolder(const wchar_t* path);
bool ZX_IsFilePathExist(const wchar_t* path);

#endif
