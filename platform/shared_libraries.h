// Outside libraries loaded while the program runs: opened from a whole path, their entry
// points found by name, unloaded again. Nothing is looked up along a search path, so a
// library of the same name elsewhere (the working folder among them) is never the one taken.
#pragma once

#include <string>

struct SharedLibrary {
    void* handle = nullptr;   // the loader's handle, null while nothing is loaded
    std::string path;         // the file loaded, or last asked for
};

// Loads the library at the whole path; false (and nothing loaded) when the path is not
// whole or the file cannot be loaded.
bool loadSharedLibrary(SharedLibrary& library, const std::string& path);
// The entry point of that name, null when the library has none or nothing is loaded.
void* findLibraryEntry(const SharedLibrary& library, const char* name);
// Unloads it; nothing when nothing is loaded.
void unloadSharedLibrary(SharedLibrary& library);
