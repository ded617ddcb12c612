// Step counts typed with the function keys.
#include "attributes/windows/function_key_counts.h"

#include "geometry/division_settings.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_aids.h"
#include "mesh/curve_division.h"
#include "platform/keys_and_time.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

namespace {

// The tools that snap picks to the grid.
bool snapsToGrid(int16_t tool) {
    // The range test takes in the tools numbered from toolStraightLine to toolTorus, so their
    // numbers must stay contiguous.
    return (tool >= toolStraightLine && tool <= toolTorus) || tool == toolReshapeCurve || tool == toolReshapeSurface ||
           tool == toolMoveMesh || tool == toolResizeMesh || tool == toolMoveGridPlane || tool == 30 ||
           tool == toolPlanePointPick;
}

}  // namespace

void setStepCountFromFunctionKey(int16_t n) {
    int16_t tool = toolState[wordCurrentTool];
    if (snapsToGrid(tool)) {
        // Compared before the new count is stored, so pressing the same key twice costs no second
        // redraw; a hidden grid needs none either.
        bool changed = subdivisionCount != n;
        subdivisionCount = n;
        if (changed && gridPlanes.gridShown) requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, true, false);
        return;
    }
    if (tool == toolSelectCurve) {
        curveDivision.divisionCount = n;
        // Alt is read at the moment of the key press. The count is stored first because neither
        // call is handed n.
        if (isKeyDown(keyAlt)) divideSelectedCurvesAsWhole();
        else divideSelectedCurves();
    }
}
