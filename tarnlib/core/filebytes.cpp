/*
 * Converts the wide path to UTF-8 and checks with stat that it names a regular file. It then opens
 * the file at its end so tellg gives the size, and reads that many bytes from the start in one
 * call.
 */
#include "filebytes.h"

#include "utf8.h"

#include <sys/stat.h>

#include <fstream>

namespace TarnLib {

std::optional<std::string> ReadFileBytes(const std::wstring &path)
{
    const std::optional<std::string> utf8Path = Utf8::Encode(path);
    if (!utf8Path)
        return std::nullopt;
    struct stat status;
    if (::stat(utf8Path->c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::ifstream file(*utf8Path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

} // namespace TarnLib
