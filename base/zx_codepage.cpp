#include "zx_codepage.h"

#include "zx_system.h"
#include "zx_widestring.h"

namespace {

// Code page 0: the C library's multibyte conversion of the current locale.
// Each direction measures first, then converts into a block of that size;
// text the locale cannot convert gives an empty result.
void SystemBytesToWide(CZX_WideString& result, CZX_CharMap*, const CZX_ByteString& source)
{
    result.Empty();
    int len = ZXSYS_MultiByteToWideChar(0, 0, source.GetCStr(), source.GetLength(), nullptr, 0);
    wchar_t* buffer = len > 0 ? result.GetBuffer(len) : nullptr;
    if (buffer)
        result.ReleaseBuffer(ZXSYS_MultiByteToWideChar(0, 0, source.GetCStr(), source.GetLength(), buffer, len));
}

void SystemWideToBytes(CZX_ByteString& result, CZX_CharMap*, const CZX_WideString& source)
{
    result.Empty();
    int len = ZXSYS_WideCharToMultiByte(0, 0, source.GetPtr(), source.GetLength(), nullptr, 0);
    char* buffer = len > 0 ? result.GetBuffer(len) : nullptr;
    if (buffer)
        result.ReleaseBuffer(ZXSYS_WideCharToMultiByte(0, 0, source.GetPtr(), source.GetLength(), buffer, len));
}

CZX_CharMap g_SystemMap = {SystemBytesToWide, SystemWideToBytes, nullptr};

} // namespace

CZX_CharMap* CZX_CharMap::GetDefaultMapper(int codePage)
{
    return codePage == 0 ? &g_SystemMap : nullptr;
}
