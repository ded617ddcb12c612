// Element matrix records of the ".mtx" scratch file. Positions are 64-bit: the
// file passes 2 GB for large three-dimensional models. While the records of a solve
// fit the memory budget they are kept in memory blocks instead: a write to the file
// and a read back per element cost about as much as forming the matrices. A position
// with memoryPositionTag set names a place in those blocks; the records beyond the
// budget go to the file as before. A record written again for the same element (each
// stiffness reform of a nonlinear run) takes the place of its earlier one when it fits,
// so that the store holds one model's worth however many reforms there are.
#include "analysis/solvers/element_matrix_file.h"

#include "analysis/drivers/analysis_control.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/library_element.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

int64_t elementRecordMemoryBudget = (int64_t)1 << 30;

namespace {

constexpr int64_t memoryPositionTag = (int64_t)1 << 62;
constexpr int32_t chunkShift = 32;
// Blocks grow from 1 MB to 32 MB, so that small models take little.
constexpr int32_t firstChunkDoubles = 1 << 17, chunkDoubles = 1 << 22;

struct RecordMemory {
    std::vector<double*> chunks;
    std::vector<int32_t> sizes;   // doubles per chunk
    int32_t lastUsed = 0;      // doubles used in the last chunk
    int64_t bytes = 0;         // bytes of all chunks
    int64_t limit = -1;        // bytes this solve's records may take, set at its first record
    // The blocks written since the store was made anew, memory and file alike, by
    // position: whose they are and how many doubles they have room for. Only the
    // owner's own position is overwritten, never a stale one from an earlier store.
    struct OwnedBlock {
        const LibraryElement* owner;
        int32_t capacity;
    };
    std::unordered_map<int64_t, OwnedBlock> owners;
    int64_t fileEnd = 0;   // end of the last block written to the file
};
// The store outlives every solve; the program's end hands its chunks back.
struct RecordMemoryOwner {
    RecordMemory records;
    ~RecordMemoryOwner() {
        for (double* chunk : records.chunks) freeBlock(chunk);
    }
};
RecordMemoryOwner memoryOwner;
RecordMemory& memory = memoryOwner.records;
ElementRecordBlockCounts blockCounts;

// Under the lock.
void noteStoreSize() { blockCounts.largestBytes = std::max(blockCounts.largestBytes, memory.bytes + memory.fileEnd); }

bool seekTo(int64_t position) { return fseeko(elementMatrixFile, (off_t)position, SEEK_SET) == 0; }

// A block in memory is one slot holding its count, then its doubles, all in one chunk.
// Room is taken under the lock, so that worker threads forming element matrices store
// their records side by side; each copies its own block outside it.
std::mutex memoryLock;

// Room for blocks of the given counts, all in one chunk; false (nothing taken) when
// the budget or the chunk size refuses them.
bool reserveInMemory(const LibraryElement* owner, const int32_t* counts, int32_t blocks, double** at,
                     int64_t* positions) {
    int32_t slots = 0;
    for (int32_t b = 0; b < blocks; ++b) slots += 1 + (counts[b] > 0 ? counts[b] : 0);
    if (slots > chunkDoubles) return false;
    std::lock_guard<std::mutex> hold(memoryLock);
    // The solver needs the memory more: the records take at most a quarter of what
    // the system has free when they begin.
    if (memory.limit < 0) {
        int64_t available = availablePhysicalMemoryBytes();
        memory.limit = available > 0 ? std::min(elementRecordMemoryBudget, available / 4) : elementRecordMemoryBudget;
    }
    if (memory.chunks.empty() || memory.lastUsed + slots > memory.sizes.back()) {
        int32_t size = memory.chunks.empty() ? firstChunkDoubles : std::min(2 * memory.sizes.back(), chunkDoubles);
        while (size < slots) size *= 2;
        int64_t chunkBytes = (int64_t)size * (int64_t)sizeof(double);
        if (memory.bytes + chunkBytes > memory.limit) return false;
        auto* chunk = static_cast<double*>(tryAllocateZeroedBlock(size, (int32_t)sizeof(double)));
        // No large-page advice: on a busy machine the kernel compacts memory at each
        // first touch to find large pages, which cost more than the records' copies.
        if (!chunk) return false;
        memory.chunks.push_back(chunk);
        memory.sizes.push_back(size);
        memory.lastUsed = 0;
        memory.bytes += chunkBytes;
        noteStoreSize();
    }
    int64_t chunkBits = (int64_t)(memory.chunks.size() - 1) << chunkShift;
    for (int32_t b = 0; b < blocks; ++b) {
        at[b] = memory.chunks.back() + memory.lastUsed;
        positions[b] = memoryPositionTag | chunkBits | memory.lastUsed;
        memory.lastUsed += 1 + (counts[b] > 0 ? counts[b] : 0);
        memory.owners[positions[b]] = {owner, counts[b] > 0 ? counts[b] : 0};
    }
    blockCounts.inMemory += blocks;
    return true;
}

void copyBlock(double* at, int32_t count, const double* values) {
    std::memcpy(at, &count, sizeof count);
    if (count > 0) std::memcpy(at + 1, values, (size_t)count * sizeof(double));
}

int64_t storeInMemory(const LibraryElement* owner, int32_t count, const double* values) {
    double* at = nullptr;
    int64_t position = 0;
    if (!reserveInMemory(owner, &count, 1, &at, &position)) return 0;
    copyBlock(at, count, values);
    return position;
}

int64_t storeInFile(const LibraryElement* owner, int32_t count, const double* values) {
    fseeko(elementMatrixFile, 0, SEEK_END);
    int64_t position = (int64_t)ftello(elementMatrixFile);
    writeScratchBytes(elementMatrixFile, &count, sizeof count);
    writeScratchBytes(elementMatrixFile, values, (int64_t)count * (int64_t)sizeof(double));
    std::lock_guard<std::mutex> hold(memoryLock);
    memory.owners[position] = {owner, count > 0 ? count : 0};
    memory.fileEnd = std::max(memory.fileEnd, (int64_t)ftello(elementMatrixFile));
    noteStoreSize();
    return position;
}

// Where the owner's block at this position may be written again with count doubles:
// its place in memory (null for a block in the file); false when the position is
// not the owner's or the block has too little room.
bool findOwnBlock(const LibraryElement* owner, int64_t position, int32_t count, double** at) {
    *at = nullptr;
    if (position <= 0 || count < 0) return false;
    std::lock_guard<std::mutex> hold(memoryLock);
    auto found = memory.owners.find(position);
    if (found == memory.owners.end() || found->second.owner != owner || found->second.capacity < count) return false;
    if (position & memoryPositionTag) {
        size_t chunk = (size_t)((position & ~memoryPositionTag) >> chunkShift);
        if (chunk >= memory.chunks.size()) return false;
        *at = memory.chunks[chunk] + (position & (((int64_t)1 << chunkShift) - 1));
    }
    return true;
}

// Writes the block in place of the owner's earlier one; false when it must go elsewhere.
bool rewriteBlock(const LibraryElement* owner, int64_t position, int32_t count, const double* values) {
    double* at = nullptr;
    if (!findOwnBlock(owner, position, count, &at)) return false;
    if (at) {
        copyBlock(at, count, values);
        std::lock_guard<std::mutex> hold(memoryLock);
        ++blockCounts.inMemory;
        return true;
    }
    if (fseeko(elementMatrixFile, (off_t)position, SEEK_SET) != 0) return false;
    writeScratchBytes(elementMatrixFile, &count, sizeof count);
    writeScratchBytes(elementMatrixFile, values, (int64_t)count * (int64_t)sizeof(double));
    fseeko(elementMatrixFile, 0, SEEK_END);
    ++blockCounts.inFile;
    return true;
}

// The element's block: in place of its earlier one, else in memory, else in the file.
int64_t storeBlock(const LibraryElement* owner, int64_t earlier, int32_t count, const double* values) {
    if (rewriteBlock(owner, earlier, count, values)) return earlier;
    int64_t position = storeInMemory(owner, count, values);
    if (position) return position;
    ++blockCounts.inFile;
    return storeInFile(owner, count, values);
}

// The block a memory position names; null when no such block is kept (an earlier
// solve's position, or a damaged one).
const double* memoryBlock(int64_t position) {
    size_t chunk = (size_t)((position & ~memoryPositionTag) >> chunkShift);
    int64_t offset = position & (((int64_t)1 << chunkShift) - 1);
    if (chunk >= memory.chunks.size()) return nullptr;
    int64_t used = chunk + 1 == memory.chunks.size() ? memory.lastUsed : memory.sizes[chunk];
    if (offset >= used) return nullptr;
    const double* at = memory.chunks[chunk] + offset;
    int32_t count = 0;
    std::memcpy(&count, at, sizeof count);
    return count > 0 && offset + 1 + count <= used ? at : nullptr;
}

// Reads the block at a position: its count, then that many doubles into the buffer
// that reserve makes room in.
bool readBlock(int64_t position, int32_t* count, double* (*reserve)(int32_t)) {
    *count = 0;
    if (!elementMatrixFile || position <= 0) return false;
    int32_t n = 0;
    if (position & memoryPositionTag) {
        const double* at = memoryBlock(position);
        if (!at) return false;
        std::memcpy(&n, at, sizeof n);
        std::memcpy(reserve(n), at + 1, (size_t)n * sizeof(double));
        *count = n;
        return true;
    }
    if (!seekTo(position)) return false;
    if (!readScratchBytes(elementMatrixFile, &n, sizeof n) || n <= 0) return false;
    double* buffer = reserve(n);
    if (!readScratchBytes(elementMatrixFile, buffer, (int64_t)n * (int64_t)sizeof(double))) return false;
    *count = n;
    return true;
}

double* reserveRecordBuffer(int32_t n) {
    reserveElementRecordBuffer(n);
    return elementRecordBuffer;
}

double* reserveMatrix(int32_t n) {
    reservePackedElementMatrix(n);
    return packedElementMatrix;
}

}  // namespace

namespace {
thread_local CapturedElementRecord* recordCapture = nullptr;
}  // namespace

void captureElementRecordsOnThisThread(CapturedElementRecord* capture) { recordCapture = capture; }

void storeCapturedElementRecord(LibraryElement* element, CapturedElementRecord* capture) {
    if (!capture->held || !elementMatrixFile) return;
    capture->held = false;
    element->pointDataPosition =
        storeBlock(element, element->pointDataPosition, (int32_t)capture->pointData.size(), capture->pointData.data());
    element->matrixPosition =
        storeBlock(element, element->matrixPosition, (int32_t)capture->matrix.size(), capture->matrix.data());
}

void writeElementMatrixRecord(LibraryElement* element, int32_t pointValueCount, int32_t packedCount) {
    if (!elementMatrixFile) return;
    if (recordCapture) {
        // A worker thread stores in memory itself; the file takes records from the
        // assembling thread only, in element order.
        int32_t counts[2] = {pointValueCount, packedCount};
        const double* values[2] = {elementRecordBuffer, packedElementMatrix};
        double* at[2];
        int64_t positions[2];
        double* own[2];
        if (findOwnBlock(element, element->pointDataPosition, pointValueCount, &own[0]) && own[0] &&
            findOwnBlock(element, element->matrixPosition, packedCount, &own[1]) && own[1]) {
            for (int32_t b = 0; b < 2; ++b) copyBlock(own[b], counts[b], values[b]);
            std::lock_guard<std::mutex> hold(memoryLock);
            blockCounts.inMemory += 2;
            recordCapture->held = false;
            return;
        }
        if (reserveInMemory(element, counts, 2, at, positions)) {
            for (int32_t b = 0; b < 2; ++b) copyBlock(at[b], counts[b], values[b]);
            element->pointDataPosition = positions[0];
            element->matrixPosition = positions[1];
            recordCapture->held = false;
            return;
        }
        recordCapture->pointData.assign(elementRecordBuffer, elementRecordBuffer + std::max(pointValueCount, 0));
        recordCapture->matrix.assign(packedElementMatrix, packedElementMatrix + std::max(packedCount, 0));
        recordCapture->held = true;
        return;
    }
    element->pointDataPosition = storeBlock(element, element->pointDataPosition, pointValueCount, elementRecordBuffer);
    element->matrixPosition = storeBlock(element, element->matrixPosition, packedCount, packedElementMatrix);
}

bool readElementMatrixRecord(const LibraryElement* element, int32_t* pointValueCount) {
    return readBlock(element->pointDataPosition, pointValueCount, reserveRecordBuffer);
}

bool readElementMatrixBlock(const LibraryElement* element, int32_t* packedCount) {
    return readBlock(element->matrixPosition, packedCount, reserveMatrix);
}

void forgetElementRecordsInMemory() {
    for (double* chunk : memory.chunks) freeBlock(chunk);
    memory = RecordMemory();
}

void noteElementRecordFileEnd(int64_t end) {
    std::lock_guard<std::mutex> hold(memoryLock);
    memory.fileEnd = std::max(memory.fileEnd, end);
    noteStoreSize();
}

int64_t getElementRecordFileEnd() {
    std::lock_guard<std::mutex> hold(memoryLock);
    return memory.fileEnd;
}

int64_t getElementRecordMemoryBytes() { return memory.bytes; }

ElementRecordBlockCounts getElementRecordBlockCounts() { return blockCounts; }

void resetElementRecordBlockCounts() { blockCounts = ElementRecordBlockCounts(); }
