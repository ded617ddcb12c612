// File primitives of the program's binary and text files.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens a buffered stream by path and mode text, as the standard library does; null on failure.
FILE* openFileStream(const char* path, const char* mode);

// Positions are byte offsets from the start of the file.
void seekFileFromStart(FILE* file, int32_t offset);
// Stores the size in bytes; true on failure.
bool getFileSize(FILE* file, int32_t* size);
// Makes the file end at the position and leaves it positioned there; true on failure.
bool setFileEnd(FILE* file, int32_t position);
// Reads n bytes at the current position; 0 when all were read.
int32_t readFileBytes(FILE* file, void* buffer, int32_t n);
// Writes *count bytes at the current position; *count receives the number written.
// True on failure.
bool writeFileData(FILE* file, int32_t* count, const void* buffer);
