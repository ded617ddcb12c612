// Fuzz target of the model file reader: every input is read as a model file from
// memory; a model that reads is cleared again, a refused one must leave nothing behind.
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "platform/notices.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        noticeSuppressionFlag = 1;
        initialiseModelObjects();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    modelFileHandle = file;
    if (readModelFile()) clearModelTables();
    modelFileHandle = nullptr;
    fclose(file);
    return 0;
}
