// The cached read stream against direct positional reads and plain buffered
// C reads, for small reads clustered the way a parser touches a file.
#include "benchfile.h"
#include "zx_cachedfileread.h"
#include "zx_filestream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// The test file is 16 MiB. Each benchmark reads 64 bytes per iteration, which is small next to
// either chunk size tried below.
constexpr size_t kFileSize = 16 << 20;
constexpr size_t kReadSize = 64;

// The function-local static creates the file once, on first use. All three benchmarks then read
// the same file.
const BenchFile& File()
{
    static const BenchFile file(kFileSize);
    return file;
}

// Runs of nearby reads: a jump, then reads within the next 256 KiB.
std::vector<int64_t> ClusteredOffsets()
{
    // The fixed seed makes every run, and every benchmark, visit the same sequence of offsets.
    std::mt19937_64 random(5);
    // 65536 reads, grouped as 256 runs of 256 nearby reads each.
    std::vector<int64_t> offsets(1 << 16);
    int64_t base = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        // At every 256th read a new base is drawn below kFileSize minus 256 KiB, so a base plus
        // its 256 KiB window stays inside the file.
        if (i % 256 == 0)
            base = int64_t(random() % (kFileSize - (1 << 18)));
        // The window offset is below 256 KiB minus kReadSize. At the largest base and offset, the
        // 64-byte read still ends before kFileSize.
        offsets[i] = base + int64_t(random() % ((1 << 18) - kReadSize));
    }
    return offsets;
}

template <class Read>
void RunReads(benchmark::State& state, Read read)
{
    // Each lambda type gets its own static copy, but the fixed seed makes all copies equal.
    static const std::vector<int64_t> offsets = ClusteredOffsets();
    char buffer[kReadSize];
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(buffer, offsets[next]));
        // The index wraps, so long runs cycle through the same offsets again.
        next = (next + 1) % offsets.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_SmallReads_CachedFileRead(benchmark::State& state)
{
    const int chunkSize = int(state.range(0));
    // The cache is 4 MiB in every case: 1024 chunks of 4096 bytes, or 64 chunks of 65536 bytes.
    const int chunkCount = int((4 << 20) / chunkSize);
    std::vector<uint8_t> memory(size_t(chunkSize) * size_t(chunkCount));
    auto* pStream = new CZX_CachedFileRead;
    pStream->Init(chunkSize, chunkCount, memory.data(), nullptr);
    // Init must come before AttachFile, because attaching fails on an uninitialised stream. The
    // true argument makes the stream release the opened file when the stream itself is released.
    pStream->AttachFile(ZX_CreateFileRead(File().path(), nullptr), true);
    RunReads(state, [pStream](char* buffer, int64_t offset) {
        return pStream->ReadBlock(buffer, offset, kReadSize);
    });
    // This Release runs while memory is still alive, since the stream was given that vector's
    // buffer as its chunk storage.
    pStream->Release();
}
BENCHMARK(BM_SmallReads_CachedFileRead)->Arg(4096)->Arg(65536);

void BM_SmallReads_FileStream(benchmark::State& state)
{
    // This is the baseline: the same positional reads, sent straight to the file with no cache.
    IZX_FileRead* pFile = ZX_CreateFileRead(File().path(), nullptr);
    RunReads(state, [pFile](char* buffer, int64_t offset) {
        return pFile->ReadBlock(buffer, offset, kReadSize);
    });
    pFile->Release();
}
BENCHMARK(BM_SmallReads_FileStream);

void BM_SmallReads_Stdio(benchmark::State& state)
{
    FILE* pFile = fopen(File().path(), "rb");
    RunReads(state, [pFile](char* buffer, int64_t offset) {
        // Each read costs a seek plus a buffered fread. The lambda returns the count of bytes
        // read.
        fseeko(pFile, offset, SEEK_SET);
        return fread(buffer, 1, kReadSize, pFile);
    });
    fclose(pFile);
}
BENCHMARK(BM_SmallReads_Stdio);

} // namespace

BENCHMARK_MAIN();
