// The one buffered stream over the model file and the stage result files: a window of
// up to 2,000,000 bytes, typed readers that convert the file's byte order and widen
// stored floats, and whole-file and range copies. Every transfer reports whether all
// its bytes went through: a read past the end or a failed write is never silent.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t streamWindowSize = 2000000;
constexpr int32_t fileCopyPiece = 10000;
constexpr int32_t rangeCopyPiece = 500000;

struct BufferedFileStream {
    uint8_t* window;
    int32_t pieceSize;      // window size
    int64_t readLimit;      // the window is never loaded past it
    int64_t position;       // logical position of the next byte
    int64_t windowStart;    // file position of the window's first byte
    int32_t windowOffset;   // reading: offset of the last piece served; writing: bytes waiting
    int32_t windowFilled;   // reading: bytes the last load actually delivered
    bool failed;            // a piece of this transfer was short or could not be written
};
extern BufferedFileStream bufferedStream;

// Values are read in the byte order and real width of modelFileState.

// Reading. end must lie beyond start.
bool beginBufferedRead(FILE* file, int64_t start, int64_t end);
bool fillReadWindow(FILE* file, int32_t length);
// True when every byte came from the file within the read limit.
bool readFileChunked(FILE* file, void* destination, int32_t byteCount);
bool readBufferedPiece(FILE* file, void* destination, int32_t byteCount);
// Negative positions are ignored; returns newPosition.
int64_t setBufferedPosition(int64_t newPosition);
void getBufferedPosition(int64_t* out);

// Writing. A writer finishes with flushWriteWindow (file, windowOffset) and then
// endBufferedTransfer.
bool beginBufferedWrite(FILE* file, int64_t start);
bool writeFileChunked(FILE* file, const void* source, int32_t byteCount);
bool writeBufferedPiece(FILE* file, const void* source, int32_t byteCount);
bool flushWriteWindow(FILE* file, int32_t length);

// Releases the window; true when no piece of the transfer failed.
bool endBufferedTransfer();

// Typed readers; true when all values were read.
bool readBufferedShorts(FILE* file, int16_t* destination, int32_t n);
bool readBufferedLongs(FILE* file, int32_t* destination, int32_t n);
bool readBufferedFloat(FILE* file, float* destination);
bool readBufferedReals(FILE* file, double* destination, int32_t n);
bool readBufferedBytes(FILE* file, void* destination, int32_t n);
bool readBufferedDoubles(FILE* file, double* destination, int32_t n);

#include "platform/file_primitives.h"   // reverseValueBytes

// Raw helpers at the file's current position.
int32_t readBytesIfAny(FILE* file, void* buffer, int32_t length);   // 0 when read or nothing asked
bool writeFileBytes(FILE* file, const void* buffer, int32_t length);
void readPackedBytes(FILE* file, void* buffer, int32_t length);
void writePackedBytes(FILE* file, const void* buffer, int32_t length);

// Copies the whole source into the target (which then ends there); refused while a
// buffered transfer is open. False when a read or write failed.
bool copyFileSection(FILE* source, FILE* target);
bool copyFileRange(FILE* source, FILE* target, int64_t sourcePosition, int64_t targetPosition, int64_t byteCount);
