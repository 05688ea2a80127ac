// The small-object pool and the grow-only pool against malloc, and the hash
// and compact maps against the standard containers.
#include "zx_compactmap.h"
#include "zx_growonlypool.h"
#include "zx_map.h"
#include "zx_smallobjectpool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Requests per round; RequestSizes produces exactly this many.
constexpr int kBlocks = 4096;

// Small request sizes as the strings and XML nodes make them.
const std::vector<size_t>& RequestSizes()
{
    // Built once with seed 1 on the first call, so every benchmark and every iteration sees the
    // same sequence: about one request in eight is 1..1024 bytes, the rest are 8..103.
    static const std::vector<size_t> sizes = [] {
        std::mt19937 random(1);
        std::vector<size_t> result;
        for (int i = 0; i < kBlocks; ++i)
            result.push_back(random() % 8 == 0 ? random() % 1024 + 1 : random() % 96 + 8);
        return result;
    }();
    return sizes;
}

// Allocate kBlocks blocks, then free them in an interleaved order.

template <class Allocate, class Free>
void AllocateAndFree(benchmark::State& state, Allocate allocate, Free release)
{
    // The pointer slots are reused across iterations; only the blocks they point at change.
    std::vector<void*> blocks(kBlocks);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            blocks[size_t(i)] = allocate(RequestSizes()[size_t(i)]);
        // Even-indexed blocks are freed first and odd ones after, so frees don't follow allocation
        // order.
        for (int i = 0; i < kBlocks; i += 2)
            release(blocks[size_t(i)]);
        for (int i = 1; i < kBlocks; i += 2)
            release(blocks[size_t(i)]);
        // Keeps the compiler from dropping the loop as work with no visible result.
        benchmark::DoNotOptimize(blocks.data());
    }
    // Counts requests rather than iterations, so rates compare per block across benchmarks.
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

void SmallObjectPool(benchmark::State& state)
{
    // Value-initialised, as the pool tests start their state; _PyObject_Discard lets the pool go
    // once the timed loop is done.
    ZX_PyPoolState pool{};
    AllocateAndFree(
        state, [&](size_t size) { return _PyObject_Malloc(&pool, size); },
        [&](void* block) { _PyObject_Free(&pool, block); });
    _PyObject_Discard(&pool);
}
BENCHMARK(SmallObjectPool);

void Malloc(benchmark::State& state)
{
    AllocateAndFree(
        state, [](size_t size) { return malloc(size); }, [](void* block) { free(block); });
}
BENCHMARK(Malloc);

// The grow-only pool frees everything at once.

void GrowOnlyPool(benchmark::State& state)
{
    // FreeAll at the end of each round releases every block at once, with no free per block.
    CZX_GrowOnlyPool pool(nullptr, 65536);
    for (auto _ : state) {
        for (size_t size : RequestSizes())
            benchmark::DoNotOptimize(pool.Alloc(size));
        pool.FreeAll();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(GrowOnlyPool);

// The malloc baseline for GrowOnlyPool: the same requests, each freed one by one in allocation
// order.
void MallocThenFreeAll(benchmark::State& state)
{
    std::vector<void*> blocks(kBlocks);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            blocks[size_t(i)] = malloc(RequestSizes()[size_t(i)]);
        for (void* block : blocks)
            free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(MallocThenFreeAll);

// Maps: insert n keys, then look each up.

const std::vector<std::string>& Keys(int count)
{
    // One key list per count, built on first use and kept, so building it stays outside the timed
    // loop; key i is "module/<i * 7919>/version", distinct for every i.
    static std::map<int, std::vector<std::string>> cache;
    std::vector<std::string>& keys = cache[count];
    if (keys.empty()) {
        for (int i = 0; i < count; ++i)
            keys.push_back("module/" + std::to_string(i * 7919) + "/version");
    }
    return keys;
}

void MapByteStringToPtr(benchmark::State& state)
{
    const auto& keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        // The map is rebuilt each round, so the timing covers inserting every key as well as the
        // lookups; &map only serves as a non-null value.
        CZX_MapByteStringToPtr map;
        for (size_t i = 0; i < keys.size(); ++i)
            map[CZX_ByteStringC(keys[i].data(), int(keys[i].size()))] = &map;
        void* value = nullptr;
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(map.Lookup(CZX_ByteStringC(key.data(), int(key.size())), value));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MapByteStringToPtr)->Arg(16)->Arg(1000)->Arg(20000);

void CMapByteStringToPtr(benchmark::State& state)
{
    const auto& keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        CZX_CMapByteStringToPtr map;
        for (size_t i = 0; i < keys.size(); ++i)
            map.SetAt(CZX_ByteStringC(keys[i].data(), int(keys[i].size())), &map);
        void* value = nullptr;
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(map.Lookup(CZX_ByteStringC(key.data(), int(key.size())), value));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CMapByteStringToPtr)->Arg(16)->Arg(1000);

void StdUnorderedMap(benchmark::State& state)
{
    const auto& keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, void*> map;
        for (const std::string& key : keys)
            map[key] = &map;
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(map.find(key));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdUnorderedMap)->Arg(16)->Arg(1000)->Arg(20000);

void MapPtrToPtr(benchmark::State& state)
{
    // The keys are the addresses of distinct vector elements, stable for the whole benchmark, and
    // each maps to itself.
    std::vector<int> objects(size_t(state.range(0)));
    for (auto _ : state) {
        CZX_MapPtrToPtr map;
        for (int& object : objects)
            map[&object] = &object;
        for (int& object : objects)
            benchmark::DoNotOptimize(map.GetValueAt(&object));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MapPtrToPtr)->Arg(16)->Arg(1000)->Arg(20000);

void StdUnorderedMapOfPointers(benchmark::State& state)
{
    std::vector<int> objects(size_t(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<void*, void*> map;
        for (int& object : objects)
            map[&object] = &object;
        for (int& object : objects)
            benchmark::DoNotOptimize(map.find(&object));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdUnorderedMapOfPointers)->Arg(16)->Arg(1000)->Arg(20000);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
