// Selection by number: the object alone, or added to the selection with Shift.
#include "graphics/selection_by_number.h"

#include "graphics/selection.h"
#include "graphics/selection_tools.h"
#include "graphics/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"

namespace {

// Numbers count from 1, so zero and negatives fail, and an empty table with count 0 refuses every
// number. The notice is shown here, so callers just return false, leaving the selection as it was.
bool inRange(int32_t n, int32_t count, const char* notice) {
    if (n >= 1 && n <= count) return true;
    showNotice(notice);
    return false;
}

// Reads the key at the moment of the call, which the callers make only once the number is
// accepted.
bool adding() { return isKeyDown(keyShift); }

}  // namespace

bool selectNodeByNumber(int32_t n) {
    if (!inRange(n, modelTables.nodeCount, "Invalid node number!")) return false;
    // Clearing must come before marking: object n may be selected already, and clearing afterwards
    // would drop it again.
    if (!adding()) clearNodeSelection();
    // Number 1 is table entry 0. The flag is set, not toggled, so Shift with an already selected
    // node keeps it selected.
    modelTables.nodeTable[n - 1]->selected = 1;
    redrawSelectedNodesHighlight(1);
    return true;
}

bool selectCurveByNumber(int32_t n) {
    if (!inRange(n, modelTables.curveCount, "Invalid curve number!")) return false;
    if (!adding()) clearCurveMarks();
    modelTables.curveTable[n - 1]->selected = 1;
    redrawSelectedCurvesHighlight(1);
    return true;
}

bool selectSurfacePrimitiveByNumber(int32_t n) {
    if (!inRange(n, modelTables.surfacePrimitiveCount, "Invalid primitive number!")) return false;
    if (!adding()) clearPrimitiveSelection();
    modelTables.surfacePrimitiveTable[n - 1]->selected = 1;
    redrawSelectionHighlight();
    return true;
}

bool selectSurfaceMeshByNumber(int32_t n) {
    if (!inRange(n, modelTables.surfaceMeshCount, "Invalid surface number!")) return false;
    // Only surface mesh flags are cleared in this loop; it leaves the flags of other kinds of
    // object alone.
    if (!adding())
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i]->selected = 0;
    modelTables.surfaceMeshTable[n - 1]->selected = 1;
    redrawSelectedSurfacesHighlight(1);
    return true;
}

bool selectVolumeMeshByNumber(int32_t n) {
    if (!inRange(n, modelTables.volumeMeshCount, "Invalid volume number!")) return false;
    if (!adding())
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) modelTables.volumeMeshTable[i]->selected = 0;
    modelTables.volumeMeshTable[n - 1]->selected = 1;
    redrawSelectedVolumesHighlight(1);
    return true;
}

bool selectElementByNumber(int32_t n) {
    if (!inRange(n, modelTables.elementCount, "Invalid element number!")) return false;
    // Without Shift the whole element table is walked, so the cost grows with the model, not with
    // the selection.
    if (!adding())
        for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->selected = 0;
    modelTables.elementTable[n - 1]->selected = 1;
    redrawSelectedElementsHighlight(1);
    return true;
}
