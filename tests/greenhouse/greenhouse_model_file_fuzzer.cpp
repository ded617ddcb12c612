// Fuzz target of the greenhouse model file. Before every input the same house is open. A
// refused input must leave it exactly as it was; an accepted one, written again, must be
// read back and written to the same bytes (apart from the save time).
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_tables.h"
#include "platform/notices.h"
#include "tests/greenhouse/house_bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> baseHouse;

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "greenhouse model file fuzzer: %s\n", what);
    abort();
}

std::vector<uint8_t> written() {
    return withoutHouseSaveTime(encodeGreenhouseModel());
}

void openBaseHouse() {
    const char* notice = nullptr;
    if (!decodeGreenhouseModel(baseHouse.data(), baseHouse.size(), &notice)) fail("the base house is refused");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    noticeSuppressionFlag = 1;
    initialiseModelObjects();
    resetGreenhouseDefinition();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.sectionUnit = 2;
    createDefaultMemberPropertySets();
    baseHouse = encodeGreenhouseModel();
    // A first seed: the house itself, where the test asks for one.
    if (const char* seed = getenv("QUADRIVEL_GREENHOUSE_SEED")) {
        if (FILE* f = fopen(seed, "wb")) {
            fwrite(baseHouse.data(), 1, baseHouse.size(), f);
            fclose(f);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    openBaseHouse();
    const std::vector<uint8_t> before = written();
    const char* notice = nullptr;
    if (!decodeGreenhouseModel(data, size, &notice)) {
        if (!notice) fail("a refusal without a notice");
        if (written() != before) fail("a refused input changed the open house");
        return 0;
    }
    const std::vector<uint8_t> first = written();
    if (!decodeGreenhouseModel(first.data(), first.size(), &notice)) fail("a written house is refused");
    if (written() != first) fail("a house read back is written differently");
    return 0;
}
