#pragma once

#include <optional>
#include <string>

namespace TarnLib {

// The whole content of the plain file at path (a wide path, opened by its UTF-8 form), or
// nothing when the path cannot be converted or names no readable regular file. Folders,
// devices and pipes are refused, as they give no size and may block.
std::optional<std::string> ReadFileBytes(const std::wstring &path);

} // namespace TarnLib
