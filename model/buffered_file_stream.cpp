// The buffered file stream: a read window reloaded from the current position whenever a
// piece would leave it, a write window flushed before it would become full, typed readers
// with byte reversal and float widening, and file copies.
#include "model/buffered_file_stream.h"

#include "model/model_file_layout.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <climits>
#include <cstring>

BufferedFileStream bufferedStream = {};

static void openWindow(int32_t pieceSize) {
    BufferedFileStream& s = bufferedStream;
    freeBlock(s.window);
    s.window = static_cast<uint8_t*>(allocateZeroedBlock(pieceSize > 0 ? pieceSize : 1, 1));
    s.pieceSize = pieceSize;
    s.windowOffset = 0;
    s.windowFilled = 0;
    s.failed = false;
}

bool endBufferedTransfer() {
    BufferedFileStream& s = bufferedStream;
    s.window = static_cast<uint8_t*>(releaseBlock(s.window));
    bool sound = !s.failed;
    s.failed = false;
    return sound;
}

// ---- Reading -----------------------------------------------------------------------

bool beginBufferedRead(FILE* file, int64_t start, int64_t end) {
    if (end <= start || start < 0) return false;
    BufferedFileStream& s = bufferedStream;
    int64_t span = end - start;
    openWindow(span <= streamWindowSize - 1 ? (int32_t)span : streamWindowSize);
    s.readLimit = end;
    s.position = start;
    return fillReadWindow(file, s.pieceSize);
}

bool fillReadWindow(FILE* file, int32_t length) {
    BufferedFileStream& s = bufferedStream;
    if (length <= 0) return true;
    seekFileFromStart(file, s.position);
    size_t got = fread(s.window, 1, (size_t)length, file);
    s.windowStart = s.position;
    s.windowFilled = (int32_t)got;
    return got == (size_t)length;
}

bool readBufferedPiece(FILE* file, void* destination, int32_t n) {
    BufferedFileStream& s = bufferedStream;
    if (n <= 0) return true;
    if (!s.window || s.readLimit < s.position) {
        s.failed = true;
        return false;
    }
    int64_t distance = s.position - s.windowStart;
    int32_t offset = distance < 0 || distance > s.pieceSize ? -1 : (int32_t)distance;
    if (offset < 0 || offset + n > s.pieceSize) {
        fillReadWindow(file, (int32_t)std::min<int64_t>(s.pieceSize, s.readLimit - s.position));
        offset = 0;
    }
    // Only bytes the file delivered within the read limit are served.
    int64_t available = std::min<int64_t>(s.windowFilled - offset, s.readLimit - s.position);
    int32_t served = (int32_t)std::max<int64_t>(0, std::min<int64_t>(n, available));
    if (served > 0) std::memcpy(destination, s.window + offset, (size_t)served);
    s.windowOffset = offset;
    s.position += n;
    if (served < n) {
        s.failed = true;
        return false;
    }
    return true;
}

bool readFileChunked(FILE* file, void* destination, int32_t byteCount) {
    BufferedFileStream& s = bufferedStream;
    uint8_t* at = static_cast<uint8_t*>(destination);
    int32_t remaining = byteCount;
    bool sound = true;
    if (s.pieceSize <= 0) return byteCount <= 0;
    while (remaining >= s.pieceSize) {
        sound = readBufferedPiece(file, at, s.pieceSize) && sound;
        at += s.pieceSize;
        remaining -= s.pieceSize;
    }
    if (remaining > 0) sound = readBufferedPiece(file, at, remaining) && sound;
    return sound;
}

int64_t setBufferedPosition(int64_t newPosition) {
    if (newPosition >= 0) bufferedStream.position = newPosition;
    return newPosition;
}

void getBufferedPosition(int64_t* out) {
    *out = bufferedStream.position;
}

// ---- Writing -----------------------------------------------------------------------

bool beginBufferedWrite(FILE* file, int64_t start) {
    BufferedFileStream& s = bufferedStream;
    seekFileFromStart(file, start);
    openWindow(streamWindowSize);
    s.windowStart = start;
    s.position = start;
    return true;
}

bool flushWriteWindow(FILE* file, int32_t length) {
    BufferedFileStream& s = bufferedStream;
    if (length <= 0) return true;
    seekFileFromStart(file, s.windowStart);
    int32_t count = length;
    bool failed = writeFileData(file, &count, s.window) || fflush(file) != 0;
    s.windowStart += length;
    if (failed) s.failed = true;
    return !failed;
}

bool writeBufferedPiece(FILE* file, const void* source, int32_t n) {
    BufferedFileStream& s = bufferedStream;
    if (n <= 0) return true;
    if (!s.window || n > s.pieceSize) {
        s.failed = true;
        return false;
    }
    bool sound = true;
    if (s.windowOffset + n >= s.pieceSize) {
        sound = flushWriteWindow(file, s.windowOffset);
        s.windowOffset = 0;
    }
    std::memcpy(s.window + s.windowOffset, source, (size_t)n);
    s.windowOffset += n;
    s.position += n;
    return sound;
}

bool writeFileChunked(FILE* file, const void* source, int32_t byteCount) {
    BufferedFileStream& s = bufferedStream;
    const uint8_t* at = static_cast<const uint8_t*>(source);
    int32_t remaining = byteCount;
    bool sound = true;
    while (remaining > 0) {
        int32_t piece = std::min(remaining, s.pieceSize);
        if (piece <= 0) return false;
        sound = writeBufferedPiece(file, at, piece) && sound;
        at += piece;
        remaining -= piece;
    }
    return sound;
}

// ---- Typed readers -----------------------------------------------------------------

static bool readValues(FILE* file, void* destination, int32_t n, int32_t width) {
    if (n <= 0) return true;
    // A short read leaves what it could not fill as it was, unconverted.
    bool sound = readFileChunked(file, destination, n * width);
    if (sound && modelFileState.modelFileByteSwap) reverseValueBytes(destination, n, width);
    return sound;
}

bool readBufferedShorts(FILE* file, int16_t* destination, int32_t n) {
    return readValues(file, destination, n, 2);
}

bool readBufferedLongs(FILE* file, int32_t* destination, int32_t n) {
    return readValues(file, destination, n, 4);
}

bool readBufferedFloat(FILE* file, float* destination) {
    return readValues(file, destination, 1, 4);
}

bool readBufferedDoubles(FILE* file, double* destination, int32_t n) {
    return readValues(file, destination, n, 8);
}

bool readBufferedBytes(FILE* file, void* destination, int32_t n) {
    if (n <= 0) return true;
    return readFileChunked(file, destination, n);
}

bool readBufferedReals(FILE* file, double* destination, int32_t n) {
    if (modelFileState.realsStoredAsDoubles) return readBufferedDoubles(file, destination, n);
    // Floats are read a run at a time and widened in order.
    constexpr int32_t run = 1024;
    float floats[run];
    bool sound = true;
    for (int32_t done = 0; done < n; done += run) {
        int32_t count = std::min(run, n - done);
        if (!readValues(file, floats, count, 4)) {
            sound = false;
            continue;
        }
        for (int32_t i = 0; i < count; i++) destination[done + i] = floats[i];
    }
    return sound;
}

// ---- Raw helpers and copies --------------------------------------------------------

int32_t readBytesIfAny(FILE* file, void* buffer, int32_t length) {
    if (length <= 0) return 0;
    return readFileBytes(file, buffer, length);
}

bool writeFileBytes(FILE* file, const void* buffer, int32_t length) {
    if (length <= 0) return true;
    int32_t count = length;
    return !writeFileData(file, &count, buffer) && count == length;
}

void readPackedBytes(FILE*, void*, int32_t) {}
void writePackedBytes(FILE*, const void*, int32_t) {}

bool copyFileSection(FILE* source, FILE* target) {
    if (bufferedStream.window) return false;
    int64_t remaining = 0;
    if (getFileSize(source, &remaining)) return false;
    openWindow(fileCopyPiece);
    int64_t copied = 0;
    int32_t piece = fileCopyPiece;
    bool sound = true;
    while (remaining > 0 && sound) {
        piece = (int32_t)std::min<int64_t>(piece, remaining);
        seekFileFromStart(source, copied);
        seekFileFromStart(target, copied);
        sound = readFileBytes(source, bufferedStream.window, piece) == 0 &&
                writeFileBytes(target, bufferedStream.window, piece);
        copied += piece;
        remaining -= piece;
    }
    if (sound) sound = !setFileEnd(target, copied);
    endBufferedTransfer();
    return sound;
}

bool copyFileRange(FILE* source, FILE* target, int64_t sourcePosition, int64_t targetPosition, int64_t byteCount) {
    if (byteCount <= 0) return true;
    bool sound = true;
    void* block = byteCount <= INT32_MAX ? tryAllocateZeroedBlock((int32_t)byteCount, 1) : nullptr;
    if (block) {
        seekFileFromStart(source, sourcePosition);
        sound = readBytesIfAny(source, block, (int32_t)byteCount) == 0;
        seekFileFromStart(target, targetPosition);
        if (sound) sound = writeFileBytes(target, block, (int32_t)byteCount);
    } else {
        block = allocateZeroedBlock(rangeCopyPiece, 1);
        for (int64_t done = 0; done < byteCount && sound; done += rangeCopyPiece) {
            int32_t piece = (int32_t)std::min<int64_t>(rangeCopyPiece, byteCount - done);
            seekFileFromStart(source, sourcePosition + done);
            sound = readBytesIfAny(source, block, piece) == 0;
            seekFileFromStart(target, targetPosition + done);
            if (sound) sound = writeFileBytes(target, block, piece);
        }
    }
    freeBlock(block);
    if (sound) sound = fflush(target) == 0;
    return sound;
}
