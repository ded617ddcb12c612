// Fuzz target of the reader of the sibling programs' output table: any text is read or
// refused, and a table read keeps within the program's limits.
#include "exchange/sibling_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SiblingOutputTable table;
    std::string refusal;
    if (!parseSiblingOutputTable(std::string(reinterpret_cast<const char*>(data), size), table, refusal)) return 0;
    bool fits = table.components.size() <= (size_t)siblingTableRoom && !table.items.empty() &&
                table.items.size() <= (size_t)siblingTableRoom;
    for (const SiblingTableItem& item : table.items)
        for (int16_t component : item.components)
            fits = fits && component >= 1 && (size_t)component <= table.components.size() && item.label.size() <= 255;
    if (!fits) {
        fprintf(stderr, "sibling output table fuzzer: a table beyond the limits\n");
        abort();
    }
    return 0;
}
