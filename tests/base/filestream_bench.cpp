// File streams against plain buffered C reads: whole-file sequential reads
// in blocks, and block reads at random offsets.
#include "benchfile.h"
#include "zx_filestream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// 32 << 20 is 33554432 bytes.
constexpr size_t kFileSize = 32 << 20;

const BenchFile& File()
{
    // Built on the first call, then shared by every benchmark after it.
    static const BenchFile file(kFileSize);
    return file;
}

std::vector<int64_t> Offsets(size_t block)
{
    // The fixed seed gives both readers of one block size the same 4096 offsets on every run.
    std::mt19937_64 random(3);
    std::vector<int64_t> offsets(4096);
    for (auto& offset : offsets)
        offset = int64_t(random() % (kFileSize - block));
    return offsets;
}

void BM_Sequential_FileStream(benchmark::State& state)
{
    std::vector<char> buffer(size_t(state.range(0)));
    // Each iteration opens the file, reads it in blocks until none are left, and releases it, so
    // opening counts toward the time.
    for (auto _ : state) {
        IZX_FileRead* pFile = ZX_CreateFileRead(File().path(), nullptr);
        while (pFile->ReadBlock(buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        pFile->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_Sequential_FileStream)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_Sequential_Stdio(benchmark::State& state)
{
    std::vector<char> buffer(size_t(state.range(0)));
    for (auto _ : state) {
        // Same loop as the stream version, with fopen and fread in place of the stream calls, so
        // both include the cost of opening.
        FILE* pFile = fopen(File().path(), "rb");
        while (fread(buffer.data(), 1, buffer.size(), pFile) > 0)
            benchmark::DoNotOptimize(buffer.data());
        fclose(pFile);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_Sequential_Stdio)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_Positional_FileStream(benchmark::State& state)
{
    std::vector<char> buffer(size_t(state.range(0)));
    const std::vector<int64_t> offsets = Offsets(buffer.size());
    // Opened once, outside the timed loop. Each iteration reads one block at the next offset and
    // wraps after 4096 offsets.
    IZX_FileRead* pFile = ZX_CreateFileRead(File().path(), nullptr);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pFile->ReadBlock(buffer.data(), offsets[next], buffer.size()));
        next = (next + 1) % offsets.size();
    }
    pFile->Release();
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Positional_FileStream)->Arg(64)->Arg(4096);

void BM_Positional_Stdio(benchmark::State& state)
{
    std::vector<char> buffer(size_t(state.range(0)));
    const std::vector<int64_t> offsets = Offsets(buffer.size());
    FILE* pFile = fopen(File().path(), "rb");
    size_t next = 0;
    for (auto _ : state) {
        // stdio needs a seek and a read for each block, while the stream's ReadBlock takes the
        // offset in the same call.
        fseeko(pFile, offsets[next], SEEK_SET);
        benchmark::DoNotOptimize(fread(buffer.data(), 1, buffer.size(), pFile));
        next = (next + 1) % offsets.size();
    }
    fclose(pFile);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Positional_Stdio)->Arg(64)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
