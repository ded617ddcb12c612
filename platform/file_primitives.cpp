// File primitives: streams and handles of the program's files.
#include "platform/file_primitives.h"

#include <unistd.h>

FILE* openFileStream(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return fopen(path, mode);
}

void seekFileFromStart(FILE* file, int32_t offset) {
    fseek(file, offset, SEEK_SET);
}

bool getFileSize(FILE* file, int32_t* size) {
    long kept = ftell(file);
    if (kept < 0 || fseek(file, 0, SEEK_END) != 0) return true;
    long end = ftell(file);
    fseek(file, kept, SEEK_SET);
    if (end < 0 || end > INT32_MAX) return true;
    *size = (int32_t)end;
    return false;
}

bool setFileEnd(FILE* file, int32_t position) {
    if (fflush(file) != 0) return true;
    if (ftruncate(fileno(file), position) != 0) return true;
    return fseek(file, position, SEEK_SET) != 0;
}

int32_t readFileBytes(FILE* file, void* buffer, int32_t n) {
    if (n <= 0) return 0;
    return fread(buffer, 1, (size_t)n, file) == (size_t)n ? 0 : 1;
}

bool writeFileData(FILE* file, int32_t* count, const void* buffer) {
    if (*count <= 0) {
        *count = 0;
        return false;
    }
    size_t written = fwrite(buffer, 1, (size_t)*count, file);
    bool failed = written != (size_t)*count;
    *count = (int32_t)written;
    return failed;
}
