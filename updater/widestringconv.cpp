/*
 * Converts the wide string through its wchar_t pointer conversion.
 */
#include "widestringconv.h"

#include "zx_widestring.h"

QString Comm::ws2qs(const CZX_WideString &text)
{
    return QString::fromWCharArray(static_cast<const wchar_t *>(text));
}
