// A private heap and movable memory over the C allocator. Each block carries a
// small header that names its owner, so a block can be traced back and freed.
#include "platform/system_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

// The count covers the bytes callers asked for, without the headers in front of them.
struct PrivateHeap {
    size_t bytesInUse;
};

namespace {

// The alignment pads the header to a multiple of 16 bytes, so the data behind it is aligned as
// well as the block itself.
struct alignas(16) HeapBlockHeader {
    PrivateHeap* heap;
    size_t bytes;
};

struct alignas(16) MovableHeader {
    MovableMemory* owner;
};

}  // namespace

// The handle given to callers is this record, which stays in place while the block behind it may
// move on a reallocation.
struct MovableMemory {
    MovableHeader* block;    // header followed by the data
    size_t bytes;
    // Locks nest: the memory is free to move again once there have been as many unlocks as locks.
    int32_t lockCount;
};

size_t systemPageSize() {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? (size_t)page : 4096;
}

void adviseLargePages(void* block, size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Only the whole large pages inside the block; the advice is a hint and may be refused.
    constexpr uintptr_t largePage = (uintptr_t)2 << 20;
    // The start is rounded up and the end down to 2 MB: a 6 MB block at address 3 MB is advised
    // from 4 MB to 8 MB. In a small block the end does not pass the start, and nothing is asked.
    uintptr_t first = ((uintptr_t)block + largePage - 1) & ~(largePage - 1);
    uintptr_t end = ((uintptr_t)block + bytes) & ~(largePage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block, (void)bytes;
#endif
}

// The initial size is ignored, since blocks come one by one from the C allocator.
HeapRef createPrivateHeap(size_t) {
    auto* heap = new (std::nothrow) PrivateHeap;
    if (heap) heap->bytesInUse = 0;
    return heap;
}

void* heapAllocateZeroed(HeapRef heap, size_t bytes) {
    // The limit keeps the sum of header and data from wrapping round to a tiny allocation.
    if (!heap || bytes > SIZE_MAX - sizeof(HeapBlockHeader)) return nullptr;
    auto* header = static_cast<HeapBlockHeader*>(calloc(1, sizeof(HeapBlockHeader) + bytes));
    if (!header) return nullptr;
    header->heap = heap;
    header->bytes = bytes;
    heap->bytesInUse += bytes;
    return header + 1;
}

void* heapReallocate(HeapRef heap, void* block, size_t bytes) {
    if (!heap || !block || bytes > SIZE_MAX - sizeof(HeapBlockHeader)) return nullptr;
    // Steps back over the header, so the address must be one handed out by this heap code; the
    // owner test that follows already reads it.
    HeapBlockHeader* header = static_cast<HeapBlockHeader*>(block) - 1;
    if (header->heap != heap) return nullptr;
    // Read now because the old header may be gone after realloc.
    size_t oldBytes = header->bytes;
    auto* moved = static_cast<HeapBlockHeader*>(realloc(header, sizeof(HeapBlockHeader) + bytes));
    // When realloc fails the old block is still valid and still counted, so the caller keeps it.
    if (!moved) return nullptr;
    moved->bytes = bytes;
    heap->bytesInUse = heap->bytesInUse - oldBytes + bytes;
    return moved + 1;
}

bool heapFree(HeapRef heap, void* block) {
    if (!heap || !block) return false;
    HeapBlockHeader* header = static_cast<HeapBlockHeader*>(block) - 1;
    if (header->heap != heap) return false;
    heap->bytesInUse -= header->bytes;
    free(header);
    return true;
}

size_t heapBytesInUse(HeapRef heap) { return heap ? heap->bytesInUse : 0; }

MovableRef allocateMovableZeroed(size_t bytes) {
    if (bytes > SIZE_MAX - sizeof(MovableHeader)) return nullptr;
    auto* memory = new (std::nothrow) MovableMemory;
    if (!memory) return nullptr;
    memory->block = static_cast<MovableHeader*>(calloc(1, sizeof(MovableHeader) + bytes));
    if (!memory->block) {
        // The record is given back when its block cannot be had, so a failure leaves nothing
        // allocated.
        delete memory;
        return nullptr;
    }
    // The way back from a data address to the handle. realloc copies it along with the block, so
    // it needs no renewal after a move.
    memory->block->owner = memory;
    memory->bytes = bytes;
    memory->lockCount = 0;
    return memory;
}

void* lockMovable(MovableRef memory) {
    if (!memory) return nullptr;
    memory->lockCount++;
    return memory->block + 1;
}

bool unlockMovable(MovableRef memory) {
    if (!memory || memory->lockCount == 0) return false;
    memory->lockCount--;
    return true;
}

MovableRef reallocateMovable(MovableRef memory, size_t bytes) {
    // A locked block is refused because someone may be using its address, which realloc can
    // change.
    if (!memory || memory->lockCount != 0 || bytes > SIZE_MAX - sizeof(MovableHeader)) return nullptr;
    auto* moved = static_cast<MovableHeader*>(realloc(memory->block, sizeof(MovableHeader) + bytes));
    if (!moved) return nullptr;
    memory->block = moved;
    memory->bytes = bytes;
    return memory;
}

MovableRef movableFromAddress(const void* address) {
    if (!address) return nullptr;
    // Reads the header just before the address, so an address inside the data would give nonsense.
    return (static_cast<const MovableHeader*>(address) - 1)->owner;
}

void freeMovable(MovableRef memory) {
    if (!memory) return;
    free(memory->block);
    delete memory;
}
