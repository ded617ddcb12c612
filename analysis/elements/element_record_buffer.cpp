// The element record buffer, scratch-file block transfers and directional permeabilities.
#include "analysis/elements/element_record_buffer.h"

#include "attributes/records/property_set_records.h"
#include "platform/memory_blocks.h"

// Pointer and capacity change together: capacity 0 goes with a null pointer, which tells the next
// reservation to allocate afresh.
thread_local double* elementRecordBuffer = nullptr;
thread_local int32_t elementRecordBufferCapacity = 0;

namespace {

// Factor on the permeability of points whose pore pressure is negative.
constexpr double dryPermeabilityFactor = 1.0e9;

}  // namespace

// Growth may move the block, so pointers taken into the buffer before a call must be fetched again
// after it.
void reserveElementRecordBuffer(int32_t n) {
    if (n <= elementRecordBufferCapacity) return;
    if (elementRecordBufferCapacity == 0) elementRecordBuffer = allocateArray<double>(n);
    else elementRecordBuffer = reallocateArray<double>(elementRecordBuffer, n);
    elementRecordBufferCapacity = n;
}

void resetElementRecordBuffer() {
    freeBlock(elementRecordBuffer);
    elementRecordBuffer = nullptr;
    elementRecordBufferCapacity = 0;
}

void writeScratchBytes(FILE* file, const void* buffer, int64_t n) {
    if (!file || n <= 0) return;
    fwrite(buffer, 1, (size_t)n, file);
}

bool readScratchBytes(FILE* file, void* buffer, int64_t n) {
    // Testing n before the cast keeps a negative count from becoming a huge size_t.
    if (!file || n <= 0) return false;
    return fread(buffer, 1, (size_t)n, file) == (size_t)n;
}

void getDirectionalPermeabilities(const PropertySet* set, int16_t flag, double out[3]) {
    const PropertyParameters& p = set->parameters;
    out[0] = p.conductivityX[0];
    // An isotropic set ignores its stored y and z values: kx = 2 with ky = 3 gives 2 three times,
    // or 2e9 at flag 0.
    out[1] = set->choiceFlag ? p.conductivityX[0] : p.conductivityY[0];
    out[2] = set->choiceFlag ? p.conductivityX[0] : p.conductivityZ[0];
    if (flag == 0)
        for (int i = 0; i < 3; ++i) out[i] *= dryPermeabilityFactor;
}
