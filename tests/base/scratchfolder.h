// A fresh folder under the test's temporary folder, with helpers to make and
// inspect files in it.
#ifndef ZX_TESTS_SCRATCHFOLDER_H
#define ZX_TESTS_SCRATCHFOLDER_H

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

class ScratchFolder {
public:
    ScratchFolder()
    {
        // TMPDIR is used when set and non-empty; otherwise /tmp.
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zxfiles-XXXXXX";
        // mkdtemp fills in the XXXXXX in place and creates the folder. If that fails, m_Path is
        // left empty.
        m_Path = mkdtemp(&pattern[0]) ? pattern : std::string();
    }

    const std::string& path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

    static void Write(const std::string& path, const std::string& bytes)
    {
        // The temporary stream truncates the file, writes, and closes at the end of the statement.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // The whole file is read into a string; a file that cannot be opened gives an empty
        // string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    static long long Size(const std::string& path)
    {
        struct stat info;
        // -1 when stat fails, which tells a missing file apart from an empty one.
        return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
    }

    static unsigned Permissions(const std::string& path)
    {
        struct stat info;
        // Only the permission bits are kept, and 0 is returned when stat fails.
        return stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0;
    }

    // Bytes 0, 1, 2... wrapping at a prime so that no two chunks look alike.
    static std::string Pattern(size_t size)
    {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) % 251);
        return bytes;
    }

private:
    std::string m_Path;
};

#endif
