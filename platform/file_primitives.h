// File primitives of the program's binary and text files: handles, positions,
// raw and typed reads with the byte order of the file being read, the safe
// exchange of two files and two small numeric helpers. Statuses: 0 success, 1 failure.
#pragma once

#include <cstdint>
#include <cstdio>

struct FileSpec;
struct OpenFileRecord;
typedef OpenFileRecord* FileHandle;     // null: no file

// True while the file being read has this machine's byte order; while false the
// typed readers reverse the bytes of every 2-, 4- and 8-byte value.
extern uint8_t modelFileNativeByteOrder;
// True while the file being read stores reals as 8-byte doubles, false for 4-byte floats.
extern uint8_t modelFileStoresDoubles;

// Temporary name of the exchange of two files, in the folder of the first file.
extern const char* const exchangeTemporaryName;

enum FileAccess : int32_t {
    fileAccessRead = 0,               // existing file, reading
    fileAccessReadWrite = 1,          // existing file, reading and writing
    fileAccessOpenAlways = 2,         // reading and writing, created when missing
    fileAccessCreateAlways = 3        // reading and writing, emptied or created
};
// Opens a handle by path; null when it cannot be opened.
FileHandle openFileByPath(const char* path, int32_t access);
void closeFileHandle(FileHandle handle);

// Positions are 32-bit signed byte counts (files up to 2 GiB). The seeks return
// the new position, -1 when the move fails.
int32_t seekFileFromStart(FileHandle handle, int32_t offset);
int32_t seekFileTo(FileHandle handle, int32_t offset);
int32_t seekFileFromEnd(FileHandle handle, int32_t offset);
int32_t seekFileRelative(FileHandle handle, int32_t offset);
int32_t getFilePosition(FileHandle handle, int32_t* position);
// True when the length cannot be taken (then -1 is stored).
bool getFileLength(FileHandle handle, int32_t* length);

// Creates the file empty (replacing any), for reading and writing, and closes it.
int16_t createEmptyFile(FileSpec spec);
// Whether a writer could make the file at the path: an existing file is only checked
// for writing and kept as it is; a new one is made and taken away again.
bool canWriteFileAt(const char* path);
// Opens a buffered stream by path and mode text, as the standard library does; null on failure.
FILE* openFileStream(const char* path, const char* mode);

// Positions are 64-bit byte offsets from the start of the file: result files pass 2 GiB.
void seekFileFromStart(FILE* file, int64_t offset);
// The stream's position; -1 when it cannot be taken.
int64_t fileStreamPosition(FILE* file);
// Stores the size in bytes; true on failure.
bool getFileSize(FILE* file, int64_t* size);
// Makes the file end at the position and leaves it positioned there; true on failure.
bool setFileEnd(FILE* file, int64_t position);
// Reads n bytes at the current position; 0 when all were read.
int32_t readFileBytes(FILE* file, void* buffer, int32_t n);
// Writes *count bytes at the current position; *count receives the number written.
// True on failure.
bool writeFileData(FILE* file, int32_t* count, const void* buffer);
// Writes n bytes at the current position as writeFileData does, but leaves whole pages of
// zeros that lie past the file's end unwritten: they stay holes, which read back as
// zeros and take no disk writes. Bytes over the file's present data are all written.
// True on failure.
bool writeFileDataLeavingHoles(FILE* file, const void* buffer, int64_t n);
// Reads length bytes; a read that meets the end of the file first fails.
int16_t readFileBytes(FileHandle handle, void* buffer, int32_t length);
// Writes count bytes; count becomes the number written.
int16_t writeFileCounted(FileHandle handle, int32_t* count, const void* buffer);
int16_t readFileChars(FileHandle handle, char* buffer, int32_t n);
int16_t readFileCharsChunked(FileHandle handle, char* buffer, int32_t n);

// Typed readers of n values.
int16_t readFileShorts(FileHandle handle, int16_t* buffer, int32_t n);
int16_t readFileLongs(FileHandle handle, int32_t* buffer, int32_t n);
int16_t readFileDoubles(FileHandle handle, double* buffer, int32_t n);
int16_t readFileDoubleValues(FileHandle handle, double* buffer, int32_t n);
int16_t readFileFloat(FileHandle handle, float* value);
int16_t readFileDoublesChunked(FileHandle handle, double* buffer, int32_t n);
// n reals into n doubles, read as doubles or as floats by modelFileStoresDoubles.
int16_t readFileReals(FileHandle handle, double* buffer, int32_t n);
// Reverses the bytes of each of count values of width bytes, in place.
void reverseValueBytes(void* buffer, int32_t count, int32_t width);

// Swaps the contents of the two files. Every step is checked and a failed one
// is rolled back, so that neither file is ever lost: 0 success, 1 failure with
// both files as they were.
int16_t exchangeFiles(FileSpec a, FileSpec b);
// The same through the temporary name alone, for file systems that cannot swap
// two names at once.
int16_t exchangeFilesThroughTemporaryName(FileSpec a, FileSpec b);

int32_t absoluteIntValue(int32_t value);
void copyDoubleArray(const double* source, double* destination, int16_t n);
void copyDoubleArrayPlain(const double* source, double* destination, int16_t n);
