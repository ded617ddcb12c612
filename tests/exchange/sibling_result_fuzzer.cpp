// Fuzz target of the reader of the sibling programs' result sections: the first byte
// chooses the kind and the dimension, the rest is the file. Any bytes are read or refused
// without reading past them, and every record read holds the values its kind asks for.
#include "exchange/sibling_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int16_t kind = (int16_t)(1 + data[0] % 6), dimension = (int16_t)(2 + (data[0] >> 3) % 2);
    std::vector<uint8_t> bytes(data + 1, data + size);
    size_t offset = 0;
    std::vector<SiblingResultRecord> records;
    while (offset < bytes.size() && readSiblingResultSection(bytes, offset, kind, dimension, records)) {
        if (offset > bytes.size()) abort();
        for (const SiblingResultRecord& record : records) {
            size_t perPoint = kind == 4 || kind == 5 ? (dimension == 2 ? 2 : 4) : 1;
            size_t expected = kind == 1 ? (size_t)dimension : (size_t)record.pointCount * perPoint;
            if (record.values.size() != expected) {
                fprintf(stderr, "sibling result fuzzer: a record of the wrong size\n");
                abort();
            }
        }
    }
    return 0;
}
