// File primitives: streams and handles of the program's files.
#include "platform/file_primitives.h"

FILE* openFileStream(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return fopen(path, mode);
}
