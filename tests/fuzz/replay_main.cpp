// Feeds every file of the given folders to the fuzz target once, so that the
// normal test run keeps the committed corpus working without libFuzzer. Seeds in
// a folder named "valid" must be taken by the target, and there must be some.
#include "fuzzreplay.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    int replayed = 0;
    int valid = 0;
    int refused = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            zxfuzz::lastInputTaken() = false;
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
            if (entry.path().parent_path().filename() != "valid")
                continue;
            ++valid;
            if (!zxfuzz::lastInputTaken()) {
                std::printf("refused the valid seed %s\n", entry.path().c_str());
                ++refused;
            }
        }
    }
    std::printf("replayed %d inputs, %d of them valid\n", replayed, valid);
    return replayed > 0 && valid > 0 && refused == 0 ? 0 : 1;
}
