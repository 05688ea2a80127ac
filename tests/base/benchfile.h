// A temporary file of patterned bytes for the file benchmarks, removed when
// the program ends.
#ifndef ZX_TESTS_BENCHFILE_H
#define ZX_TESTS_BENCHFILE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// The file is created at construction and unlinked at destruction. Copying is deleted so that two
// objects never unlink the same path.
class BenchFile {
public:
    explicit BenchFile(size_t size) : m_Size(size)
    {
        const char* tmp = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkstemp replaces the six X's in place,
        // which is why a writable pointer into the string is passed.
        m_Path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zxbench-XXXXXX";
        const int fd = mkstemp(&m_Path[0]);
        std::vector<char> block(65536);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 31 + i / 256);
        // Nothing is written when mkstemp failed. The last block is cut to what remains, so a size
        // of 100000 writes 65536 and then 34464 bytes.
        for (size_t done = 0; fd >= 0 && done < size; done += block.size()) {
            if (write(fd, block.data(), std::min(block.size(), size - done)) < 0)
                break;
        }
        if (fd >= 0)
            close(fd);
    }
    ~BenchFile() { unlink(m_Path.c_str()); }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    const char* path() const { return m_Path.c_str(); }
    size_t size() const { return m_Size; }

private:
    std::string m_Path;
    size_t m_Size;
};

#endif
