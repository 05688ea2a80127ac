#pragma once

#include <QString>

class CZX_WideString;

namespace Comm {

// The wide string's characters up to its first 0, as a QString.
QString ws2qs(const CZX_WideString &text);

} // namespace Comm
