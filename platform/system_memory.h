// The system's memory services under the memory blocks: a private heap and
// movable global memory that is locked to an address while in use.
#pragma once

#include <cstddef>
#include <cstdint>

struct PrivateHeap;
typedef PrivateHeap* HeapRef;

HeapRef createPrivateHeap(size_t initialBytes);
void* heapAllocateZeroed(HeapRef heap, size_t bytes);
void* heapReallocate(HeapRef heap, void* block, size_t bytes);   // added bytes are not zeroed
bool heapFree(HeapRef heap, void* block);
size_t heapBytesInUse(HeapRef heap);
size_t systemPageSize();
// Asks the system to back the untouched block with large pages where it can: each first
// touch of a small page costs a fault, which dominates the filling of blocks of many MB.
void adviseLargePages(void* block, size_t bytes);

struct MovableMemory;
typedef MovableMemory* MovableRef;

MovableRef allocateMovableZeroed(size_t bytes);
void* lockMovable(MovableRef memory);
bool unlockMovable(MovableRef memory);
MovableRef reallocateMovable(MovableRef memory, size_t bytes);   // must be unlocked
MovableRef movableFromAddress(const void* address);              // address from lockMovable
void freeMovable(MovableRef memory);
