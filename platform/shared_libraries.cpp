// Outside libraries through the system loader.
#include "platform/shared_libraries.h"

#include <dlfcn.h>

bool loadSharedLibrary(SharedLibrary& library, const std::string& path) {
    unloadSharedLibrary(library);
    library.path = path;
    // A name without a folder would make the loader search for it.
    if (path.empty() || path.front() != '/') return false;
    library.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return library.handle != nullptr;
}

void* findLibraryEntry(const SharedLibrary& library, const char* name) {
    if (!library.handle) return nullptr;
    return dlsym(library.handle, name);
}

void unloadSharedLibrary(SharedLibrary& library) {
    if (library.handle) dlclose(library.handle);
    library.handle = nullptr;
}
