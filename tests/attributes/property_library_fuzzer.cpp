// Fuzz target of the property library file. An input the reader refuses leaves no set
// behind; one it takes is written, read back and written again: the read-back must take
// it and both writings must be the same text.
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_library.h"
#include "model/model_tables.h"
#include "platform/notices.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "property library fuzzer: %s\n", what);
    abort();
}

std::string written(const std::vector<PropertySet*>& sets) {
    return formatPropertyLibrary(std::vector<const PropertySet*>(sets.begin(), sets.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    noticeSuppressionFlag = 1;
    initialiseModelObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<PropertySet*> sets;
    if (!parsePropertyLibrary(text, &sets)) {
        if (!sets.empty()) fail("a refused library left sets behind");
        return 0;
    }
    const std::string once = written(sets);
    std::vector<PropertySet*> again;
    if (!parsePropertyLibrary(once, &again)) fail("a written library is refused on reading");
    const std::string twice = written(again);
    if (once != twice) {
        fprintf(stderr, "first writing:\n%s\nsecond writing:\n%s\n", once.c_str(), twice.c_str());
        fail("the second writing differs from the first");
    }
    freeLibrarySets(&sets);
    freeLibrarySets(&again);
    return 0;
}
