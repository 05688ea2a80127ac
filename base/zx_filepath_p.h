// Paths handed to the system: a terminated copy of the caller's text. A path
// with a NUL inside would name another file than the one asked for, so it is
// refused.
#ifndef ZX_FILEPATH_P_H
#define ZX_FILEPATH_P_H

#include "zx_bytestring.h"
#include "zx_utf8.h"
#include "zx_widestring.h"

#include <cstring>

namespace zx_files {

inline bool SystemPath(const CZX_ByteStringC& view, CZX_ByteString& path)
{
    if (view.GetLength() > 0 && memchr(view.GetPtr(), 0, size_t(view.GetLength())))
        return false;
    path = view;
    return path.GetLength() == view.GetLength();
}

// Wide paths go to the system in UTF-8.
inline bool SystemPath(const CZX_WideStringC& view, CZX_ByteString& path)
{
    CZX_ByteString utf8 = ZX_UTF8Encode(view.GetPtr(), view.GetLength());
    return SystemPath(CZX_ByteStringC(utf8), path);
}

} // namespace zx_files

#endif
