// Zero-filled memory blocks of count times size bytes. Every dynamic block of
// the program is obtained, resized and released here; an exhausted memory ends
// the program in order, so callers never test for null.
#pragma once

#include <cstdint>

#include "platform/system_memory.h"

// Allocator in use: 0 the C runtime, 1 the private heap, 2 movable global memory.
extern int16_t memoryMode;
// The private heap of mode 1, made at start-up.
extern HeapRef privateHeap;

// A count of 0 gives null. Any other failure (including a negative count or size)
// tells the user and ends the program.
void* allocateZeroedBlock(int32_t count, int32_t size);
// The same, but null on failure: for callers that have a fallback.
void* tryAllocateZeroedBlock(int32_t count, int32_t size);
// The same for a block of many MB that is filled at once, backed by large pages where
// the system allows.
void* allocateLargeZeroedBlock(int32_t count, int32_t size);
void freeBlock(void* block);
void* releaseBlock(void* block);                 // frees and returns null
// Null block: a new zeroed block. Count times size 0: frees and returns null.
// Otherwise resizes, keeping the old bytes; the added bytes are not zeroed.
void* reallocateBlock(void* block, int32_t count, int32_t size);

template <typename T>
inline T* allocateArray(int32_t count) {
    return static_cast<T*>(allocateZeroedBlock(count, (int32_t)sizeof(T)));
}

template <typename T>
inline T* reallocateArray(T* block, int32_t count) {
    return static_cast<T*>(reallocateBlock(block, count, (int32_t)sizeof(T)));
}
