// Zero-filled (unless the caller overwrites them), 4-byte-rounded allocations with a log
// line on failure.
#include "base/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/log.h"

namespace qx {

namespace {

constexpr long kLargestRequest = std::numeric_limits<long>::max() - 3;

void logFailure(long size) { LOG_Printf("Memory alloc fail (%ld)\n", size); }

// The failure hook: 0 unless a test set a limit. Atomic, so that hosts running engines
// in several threads read it without a race; only the tests ever write it.
std::atomic<long> failFrom{0};
std::atomic<long> counted{0};
std::atomic<long> exhausted{0};

void noteExhausted(long size) {
    exhausted.fetch_add(1, std::memory_order_relaxed);
    logFailure(size);
}

// Counts the allocation while a limit is set; true when it is to be refused.
bool refusedByHook() {
    const long limit = failFrom.load(std::memory_order_relaxed);
    if (limit == 0) return false;
    return counted.fetch_add(1, std::memory_order_relaxed) + 1 >= limit;
}

}  // namespace

void MEM_FailAllocationsFrom(long n) {
    counted.store(0, std::memory_order_relaxed);
    failFrom.store(n > 0 ? n : 0, std::memory_order_relaxed);
}

long MEM_AllocationsCounted() { return counted.load(std::memory_order_relaxed); }

long MEM_ExhaustedCount() { return exhausted.load(std::memory_order_relaxed); }

void* MEM_RawAlloc(size_t size) {
    if (size == 0) return nullptr;
    void* block = refusedByHook() ? nullptr : std::malloc(size);
    if (!block) exhausted.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void MEM_RawFree(void* block) { std::free(block); }

namespace {

void* allocate(long size, bool zeroed) {
    if (size == 0) return nullptr;
    if (size < 0 || size > kLargestRequest) {
        logFailure(size);
        return nullptr;
    }
    const long rounded = (size + 3) & ~3L;
    void* block = nullptr;
    if (!refusedByHook()) block = zeroed ? std::calloc(1, static_cast<size_t>(rounded)) : std::malloc(static_cast<size_t>(rounded));
    if (!block) noteExhausted(rounded);
    return block;
}

}  // namespace

void* MEM_Alloc(long size) { return allocate(size, true); }

// Not cleared: for a picture's copy, clearing is a second pass over megabytes that the
// copy then overwrites.
void* MEM_AllocForOverwrite(long size) { return allocate(size, false); }

void* MEM_Calloc(long count, long size) {
    if (count == 0 || size == 0) return nullptr;
    if (count < 0 || size < 0 || count > kLargestRequest / size) {
        logFailure(count < 0 || size < 0 ? -1 : kLargestRequest);
        return nullptr;
    }
    return MEM_Alloc(count * size);
}

void MEM_Free(void* block) {
    if (block) std::free(block);
}

void* MEM_Realloc(void* block, long newSize, long oldSize) {
    void* fresh = MEM_Alloc(newSize);
    if (fresh && block && oldSize > 0) {
        const long kept = newSize < oldSize ? newSize : oldSize;
        std::memcpy(fresh, block, static_cast<size_t>(kept));
    }
    MEM_Free(block);
    return fresh;
}

int MEM_Replace(void** holder, long size) {
    if (!holder) return 0;
    MEM_Free(*holder);
    *holder = MEM_Alloc(size);
    return *holder != nullptr;
}

unsigned char** MEM_AllocMatrix(int columns, int rows, int elementSize, int border) {
    return detail::buildMatrix<unsigned char>(columns, rows, elementSize, border);
}

void MEM_FreeMatrix(unsigned char** table, int columns, int rows, int border) {
    if (table) MEM_Free(border ? table - 1 : table);
}

}  // namespace qx
