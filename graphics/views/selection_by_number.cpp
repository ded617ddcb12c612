// Selection by number: the object alone, or added to the selection with Shift.
#include "graphics/views/selection_by_number.h"

#include "graphics/views/hover_feedback.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "session/selection_state.h"
#include "shell/coordinate_bar.h"
#include "shell/view_menu.h"

namespace {

// Turns a typed 1-based number into a selection mark, clears the other marks of its kind unless
// Shift is held, and redraws the highlight. Nodes, curves, primitives and elements pass a range
// check before anything changes and have their mark set directly. Surfaces and volumes share one
// template that clears first, toggles, and then updates the single number, the bar and the tip.
bool inRange(int32_t n, int32_t count, const char* notice) {
    if (n >= 1 && n <= count) return true;
    showNotice(notice);
    return false;
}

bool adding() { return isKeyDown(keyShift); }

// In the OpenGL pictures the highlight comes with a whole redraw.
void redrawTypedSelection(void (*highlight)(uint8_t)) {
    // The argument 1 puts the view's picture back before drawing; without it the highlight of
    // objects just deselected would stay on the window.
    if (isOpenGlRenderedMode()) redrawGraphicView(-1, false, true);
    else highlight(1);
}

// The object's tip just above and left of the window point of its nodes' mean.
void showTypedObjectTip(Node* const* nodes, int32_t count, int32_t index) {
    // Without nodes there is no mean, and the tip would land on the projected origin.
    if (!showObjectTip || count <= 0) return;
    double mean[3] = {0, 0, 0};
    // Dividing each term by count sums straight to the mean: x values 0, 3 and 6 add 0, 1 and 2
    // and give 3.
    for (int32_t n = 0; n < count; ++n)
        for (int k = 0; k < 3; ++k) mean[k] += nodes[n]->coordinates[k] / count;
    int32_t w[2];
    projectPointToWindow(mean, w);
    showCursorInfoTip(w[0] - 5, w[1] - 10, index, -1, nullptr);
}

// A typed surface or volume number: without Shift the shown selection goes first, even
// when the number is refused; with Shift the object's selection flips.
template <typename Mesh>
bool selectMeshByNumber(int32_t n, Mesh** table, int32_t count, const char* notice, void (*saveAndClear)(),
                        void (*toggle)(Mesh*), void (*highlight)(uint8_t), void (*updateNumber)()) {
    if (!adding()) saveAndClear();
    if (showObjectTip) showCursorInfoTip(-10000, -10000, -1, -1, nullptr);
    // The result is kept because the index n - 1 is used again after the redraw, and a refused
    // number must not reach the table there either.
    bool valid = n >= 1 && n <= count;
    if (valid) toggle(table[n - 1]);
    else showNotice(notice);
    redrawTypedSelection(highlight);
    // Runs after the toggle, since it is derived from the marks: with Shift and a second object
    // selected the number becomes 0.
    updateNumber();
    showSelectedNumberInBar();
    // A Shift entry that took the object off shows no tip, yet the function still returns true
    // because the number was valid.
    if (valid && table[n - 1]->selected) showTypedObjectTip(table[n - 1]->nodes, table[n - 1]->nodeCount, n - 1);
    return valid;
}

}  // namespace

bool selectNodeByNumber(int32_t n) {
    if (!inRange(n, modelTables.nodeCount, "Invalid node number!")) return false;
    if (!adding()) clearNodeSelection();
    // Set directly and not toggled, so Shift never deselects here and pickUsable is not asked.
    modelTables.nodeTable[n - 1]->selected = 1;
    redrawSelectedNodesHighlight(1);
    return true;
}

bool selectCurveByNumber(int32_t n) {
    if (!inRange(n, modelTables.curveCount, "Invalid curve number!")) return false;
    if (!adding()) clearCurveMarks();
    // No order number is assigned, so the collected list places the curve by whatever number it
    // had before.
    modelTables.curveTable[n - 1]->selected = 1;
    redrawSelectedCurvesHighlight(1);
    return true;
}

bool selectSurfacePrimitiveByNumber(int32_t n) {
    if (!inRange(n, modelTables.surfacePrimitiveCount, "Invalid primitive number!")) return false;
    if (!adding()) clearPrimitiveSelection();
    // The click list is not extended, so a primitive not clicked before is collected behind the
    // clicked ones.
    modelTables.surfacePrimitiveTable[n - 1]->selected = 1;
    redrawSelectionHighlight();
    return true;
}

bool selectSurfaceMeshByNumber(int32_t n) {
    return selectMeshByNumber(n, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, "Invalid surface number!",
                              saveAndClearSurfaceSelection, toggleSurfaceSelection, redrawSelectedSurfacesHighlight,
                              updateSelectedSurfaceNumber);
}

bool selectVolumeMeshByNumber(int32_t n) {
    return selectMeshByNumber(n, modelTables.volumeMeshTable, modelTables.volumeMeshCount, "Invalid volume number!",
                              saveAndClearVolumeSelection, toggleVolumeSelection, redrawSelectedVolumesHighlight,
                              updateSelectedVolumeNumber);
}

bool selectElementByNumber(int32_t n) {
    if (!inRange(n, modelTables.elementCount, "Invalid element number!")) return false;
    // Clears the elements of the table without saving their previous marks.
    if (!adding())
        for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->selected = 0;
    modelTables.elementTable[n - 1]->selected = 1;
    redrawSelectedElementsHighlight(1);
    return true;
}
