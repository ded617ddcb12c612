// File primitives of the program's binary and text files.
#pragma once

#include <cstdio>

// Opens a buffered stream by path and mode text, as the standard library does; null on failure.
FILE* openFileStream(const char* path, const char* mode);
