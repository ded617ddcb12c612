// The five custom views in the model file, 660 bytes: used flags and kinds as int16,
// then the zooms, scales, angles, pans and matrices of the slots.
#include "model/custom_view_section.h"

#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"

#include <cmath>
#include <cstdint>

namespace {

// Moves the custom view slots between modelFileState and the model file as parallel arrays, one
// field of all slots after another. Writer and reader must keep the same field order and lengths,
// as the block holds no tags. The reader loads and checks everything in local arrays before it
// touches a slot. With five slots, 10 int16 values take 20 bytes and 80 doubles take 640, which
// gives the 660.
constexpr int16_t n = customViewSlotCount;

bool isFiniteRun(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace

bool anyCustomViewStored() {
    for (const CustomViewSlot& slot : modelFileState.customViews)
        if (slot.used) return true;
    return false;
}

bool writeCustomViewSection() {
    const CustomViewSlot* s = modelFileState.customViews;
    int16_t used[n], kinds[n];
    double zooms[n], scales[n], angles[n][3], pans[n][2], matrices[n][9];
    for (int k = 0; k < n; ++k) {
        // Any nonzero flag is stored as 1, because the reader refuses values other than 0 and 1.
        used[k] = s[k].used ? 1 : 0;
        kinds[k] = s[k].kind;
        zooms[k] = s[k].zoom;
        scales[k] = s[k].scale;
        for (int i = 0; i < 3; ++i) angles[k][i] = s[k].angles[i];
        for (int i = 0; i < 2; ++i) pans[k][i] = s[k].pans[i];
        // The matrix is flattened row by row: i = 5 takes row 1, column 2. The reader undoes it
        // with the same indices.
        for (int i = 0; i < 9; ++i) matrices[k][i] = s[k].orientation[i / 3][i % 3];
    }
    return writeShorts(used, n) && writeShorts(kinds, n) && writeDoubles(zooms, n) && writeDoubles(scales, n) &&
           writeDoubles(&angles[0][0], 3 * n) && writeDoubles(&pans[0][0], 2 * n) && writeDoubles(&matrices[0][0], 9 * n);
}

bool readCustomViewSection() {
    int16_t used[n], kinds[n];
    double zooms[n], scales[n], angles[n][3], pans[n][2], matrices[n][9];
    if (!readShorts(used, n) || !readShorts(kinds, n) || !readReals(zooms, n) || !readReals(scales, n) ||
        !readReals(&angles[0][0], 3 * n) || !readReals(&pans[0][0], 2 * n) || !readReals(&matrices[0][0], 9 * n))
        return false;
    for (int k = 0; k < n; ++k) {
        // A used slot must hold a view: a zoom of its range and finite turns and pans.
        if (used[k] != 0 && used[k] != 1) return false;
        // The range is tested in the positive and then negated, so a NaN zoom, which fails both
        // comparisons, is refused too. Unused slots skip these tests and may hold any numbers.
        if (used[k] && !(zooms[k] > 1e-12 && zooms[k] < 1e12 && isFiniteRun(angles[k], 3) &&
                         isFiniteRun(pans[k], 2) && isFiniteRun(matrices[k], 9) && std::isfinite(scales[k])))
            return false;
    }
    // Storing waits for a second loop so that a bad last slot cannot leave the earlier ones
    // already replaced.
    for (int k = 0; k < n; ++k) {
        CustomViewSlot& slot = modelFileState.customViews[k];
        slot.used = (uint8_t)used[k];
        slot.kind = kinds[k];
        slot.zoom = zooms[k];
        slot.scale = scales[k];
        for (int i = 0; i < 3; ++i) slot.angles[i] = angles[k][i];
        for (int i = 0; i < 2; ++i) slot.pans[i] = pans[k][i];
        for (int i = 0; i < 9; ++i) slot.orientation[i / 3][i % 3] = matrices[k][i];
    }
    return true;
}
