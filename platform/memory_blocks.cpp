// The four memory helpers over the three allocators. Count times size is taken
// in 64 bits: a product that a 32-bit size could not hold is a failure, never a
// short block.
#include "platform/memory_blocks.h"

#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/system_memory.h"

#include <cstdlib>
#include <cstring>

int16_t memoryMode = 0;
HeapRef privateHeap = nullptr;

namespace {

// The largest block a caller may ask for: the stored formats and the callers count in 32 bits.
constexpr uint64_t largestBlockBytes = 0x7fffffffULL;

bool blockBytes(int32_t count, int32_t size, size_t* bytes) {
    if (count < 0 || size < 0) return false;
    uint64_t product = (uint64_t)count * (uint64_t)size;
    if (product > largestBlockBytes) return false;
    *bytes = (size_t)product;
    return true;
}

void* allocateInMode(size_t bytes) {
    switch (memoryMode) {
    case 1:
        return heapAllocateZeroed(privateHeap, bytes);
    case 2: {
        MovableRef memory = allocateMovableZeroed(bytes);
        return memory ? lockMovable(memory) : nullptr;
    }
    default:
        return calloc(bytes, 1);
    }
}

void releaseInMode(void* block) {
    switch (memoryMode) {
    case 1:
        heapFree(privateHeap, block);
        break;
    case 2: {
        MovableRef memory = movableFromAddress(block);
        unlockMovable(memory);
        freeMovable(memory);
        break;
    }
    default:
        free(block);
        break;
    }
}

void* resizeInMode(void* block, size_t bytes) {
    switch (memoryMode) {
    case 1:
        return heapReallocate(privateHeap, block, bytes);
    case 2: {
        MovableRef memory = movableFromAddress(block);
        unlockMovable(memory);
        MovableRef moved = reallocateMovable(memory, bytes);
        if (!moved) {
            lockMovable(memory);   // the old block stays as it was
            return nullptr;
        }
        return lockMovable(moved);
    }
    default:
        return realloc(block, bytes);
    }
}

[[noreturn]] void failForMemory(const char* text) {
    showNotice(text);
    if (programHooks.memoryExhausted) programHooks.memoryExhausted();
    exitAfterFatalError();
}

}  // namespace

void* allocateZeroedBlock(int32_t count, int32_t size) {
    if (count == 0) return nullptr;
    void* block = tryAllocateZeroedBlock(count, size);
    if (!block) failForMemory("Insufficient memory space!");
    return block;
}

void* tryAllocateZeroedBlock(int32_t count, int32_t size) {
    if (count == 0) return nullptr;
    size_t bytes;
    if (!blockBytes(count, size, &bytes)) return nullptr;
    // A zero size still yields a distinct block, as the runtime does.
    return allocateInMode(bytes == 0 ? 1 : bytes);
}

void* allocateLargeZeroedBlock(int32_t count, int32_t size) {
    void* block = allocateZeroedBlock(count, size);
    size_t bytes;
    if (block && blockBytes(count, size, &bytes)) adviseLargePages(block, bytes);
    return block;
}

void freeBlock(void* block) {
    if (block) releaseInMode(block);
}

void* releaseBlock(void* block) {
    freeBlock(block);
    return nullptr;
}

void* reallocateBlock(void* block, int32_t count, int32_t size) {
    if (!block) return allocateZeroedBlock(count, size);
    size_t bytes;
    if (!blockBytes(count, size, &bytes)) failForMemory("Insufficient memory space!  Memory reallocation failed.");
    if (bytes == 0) {
        freeBlock(block);
        return nullptr;
    }
    void* resized = resizeInMode(block, bytes);
    if (!resized) failForMemory("Insufficient memory space!  Memory reallocation failed.");
    return resized;
}
