// The "Revolve Surf" and "Twist Surf" panels of the Mesh menu: picked curves are turned
// about an axis (and, for a twist, moved along it) into one surface mesh. Generate first
// asks for the axis, drawn, picked or the last one used, then sweeps.
// LEAST: the volume panels ("Revolve Vol", "Twist Vol") wait for the layered volume builder.
#include "mesh/sweep_panels.h"

#include "geometry/vector_math.h"
#include "graphics/model_drawing.h"
#include "graphics/selection.h"
#include "mesh/defining_line.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "mesh/sweep_generators.h"
#include "geometry/division_settings.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/reporting.h"
#include "shell/tool_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The pick step and the remembered axis mode are shared by the sweep panels, so a step
// left in Last mode carries over to the next opening.
int16_t panelPickStep = 0;      // 0 the source curves, 1 the axis
int16_t axisLineModeMemory = lineInputDraw;
uint8_t sourcesPicked = 0;
// The curves the axis step was entered with, and those of the last run (for Reverse).
std::vector<Curve*> sweepSources, lastRunSources;

constexpr int16_t itemPickButton = 1, itemFirstShape = 2, itemFirstArrangement = 6, itemLastArrangement = 9,
                  itemAxisInput = 10, itemAxisLast = 12;
constexpr const char* axisRefusal = "This outline is not a valid axis of rotation!";

struct SweepPanel {
    int16_t code;
    bool twist;
    int16_t heightItem, angleItem, divisionItem, firstWeightItem, lastWeightItem, reverseItem;
    int16_t shape;   // the panel's own surface shape code
};
SweepPanel revolvePanel = {meshRevolvedSurface, false, 0, 13, 14, 15, 16, 17, shapeTriangle3};
SweepPanel twistPanel = {meshTwistedSurface, true, 13, 14, 15, 16, 17, 18, shapeTriangle3};

#define SWEEP_SHAPES_AND_ARRANGEMENTS                                                                       \
    {2, itemRadioButton, "Tria 3", 6, 6, 36, 10, itemStyleGroup}, {3, itemRadioButton, "Tria 6", 44, 6, 36, 10, 0}, \
        {4, itemRadioButton, "Quad 4", 82, 6, 36, 10, 0}, {5, itemRadioButton, "Quad 8", 120, 6, 36, 10, 0},      \
        {6, itemRadioButton, "Optimal", 6, 20, 36, 10, itemStyleGroup},                                     \
        {7, itemRadioButton, "Union Jack", 44, 20, 44, 10, 0}, {8, itemRadioButton, "Left", 90, 20, 28, 10, 0}, \
        {9, itemRadioButton, "Right", 120, 20, 30, 10, 0}, {30, itemGroupBox, "Axis Setting", 4, 32, 152, 24, 0}, \
        {10, itemRadioButton, "Input", 10, 42, 36, 10, itemStyleGroup},                                     \
        {11, itemRadioButton, "Select", 56, 42, 40, 10, 0}, {12, itemRadioButton, "Last", 106, 42, 36, 10, 0}

const DialogItemTemplate revolveItems[] = {
    SWEEP_SHAPES_AND_ARRANGEMENTS,
    {31, itemStaticText, "Angle", 6, 62, 30, 10, 0},
    {13, itemEdit, "", 42, 60, 40, 12, 0},
    {32, itemStaticText, "(Degree)", 86, 62, 40, 10, 0},
    {33, itemStaticText, "Division", 6, 78, 34, 10, 0},
    {14, itemEdit, "", 42, 76, 24, 12, 0},
    {34, itemStaticText, "Weight", 72, 78, 28, 10, 0},
    {15, itemEdit, "", 100, 76, 22, 12, 0},
    {35, itemStaticText, ":", 123, 78, 4, 10, 0},
    {16, itemEdit, "", 128, 76, 22, 12, 0},
    {17, itemPushButton, "Reverse", 6, 94, 44, 14, 0},
    {itemPickButton, itemDefaultButton, "Set Curve", 100, 94, 54, 14, 0},
};
const DialogItemTemplate twistItems[] = {
    SWEEP_SHAPES_AND_ARRANGEMENTS,
    {36, itemStaticText, "Height", 6, 62, 30, 10, 0},
    {13, itemEdit, "", 42, 60, 40, 12, 0},
    {31, itemStaticText, "Angle", 6, 78, 30, 10, 0},
    {14, itemEdit, "", 42, 76, 40, 12, 0},
    {32, itemStaticText, "(Degree)", 86, 78, 40, 10, 0},
    {33, itemStaticText, "Division", 6, 94, 34, 10, 0},
    {15, itemEdit, "", 42, 92, 24, 12, 0},
    {34, itemStaticText, "Weight", 72, 94, 28, 10, 0},
    {16, itemEdit, "", 100, 92, 22, 12, 0},
    {35, itemStaticText, ":", 123, 94, 4, 10, 0},
    {17, itemEdit, "", 128, 92, 22, 12, 0},
    {18, itemPushButton, "Reverse", 6, 110, 44, 14, 0},
    {itemPickButton, itemDefaultButton, "Set Curve", 100, 110, 54, 14, 0},
};
const DialogTemplate sweepTemplates[] = {
    {574, "Revolve Surf", 160, 114, DIALOG_ITEMS(revolveItems), nullptr},
    {577, "Twist Surf", 160, 130, DIALOG_ITEMS(twistItems), nullptr},
};
DialogTemplateTable sweepTemplateTable(sweepTemplates, (int32_t)(sizeof sweepTemplates / sizeof sweepTemplates[0]));

bool isAxisStep() { return panelPickStep == 1 && lineInputMode != lineInputLast; }

void setPickButtonLabelForAxis(WindowRef panel) {
    panelPickStep = 1;
    setDialogItemText(panel, itemPickButton, "Set Axis");
}
void setPickButtonLabelForObject(WindowRef panel) {
    panelPickStep = 0;
    setDialogItemText(panel, itemPickButton, "Set Curve");
}
void enablePickButton(WindowRef panel, bool on) {
    if (on) enableDefaultButton(panel);
    else disableDefaultButton(panel);
}

void usePickedCurves(const std::vector<Curve*>& curves) {
    ensurePickedCurveListCapacity((int32_t)curves.size());
    std::copy(curves.begin(), curves.end(), pickedCurveList);
    pickedCurveCount = (int16_t)curves.size();
    pickedCurveSavedCount = pickedCurveCount;
}

// In the source step (or with the last axis) the picked curves must be divided and form
// one chain; in the axis step the drawn or picked line is taken.
void pickSweepObjectOrAxis(WindowRef panel, const SweepPanel& p) {
    if (!isAxisStep()) {
        sourcesPicked = collectSelectedDividedCurves(true, false) && pickedCurveCount >= 1 &&
                        curvesFormChains(pickedCurveList, pickedCurveCount, 0);
        enablePickButton(panel, sourcesPicked != 0);
    } else {
        enablePickButton(panel, takeDefiningLine(axisRefusal));
    }
    if (meshPanelAdjustReady) enableDialogItem(panel, p.reverseItem);
    else disableDialogItem(panel, p.reverseItem);
}

void afterRevolvePick(WindowRef panel) { pickSweepObjectOrAxis(panel, revolvePanel); }
void afterTwistPick(WindowRef panel) { pickSweepObjectOrAxis(panel, twistPanel); }

void initSweepPanel(WindowRef panel, const SweepPanel& p) {
    lineInputMode = axisLineModeMemory;
    if (lineInputMode != lineInputLast) {
        panelPickStep = 0;
    } else if (panelPickStep == 0) {
        // A Last mode left without a stored step falls back to drawing a new axis.
        lineInputMode = lineInputDraw;
        lastLineAvailable = 0;
    }
    lastRunSources.clear();
    sweepSources.clear();
    sourcesPicked = 0;
    pickedLineCurve = nullptr;
    endDefiningLineStep();
    checkRadioButton(panel, itemFirstShape, itemFirstShape + 3, p.shape - 1);
    enableArrangementForShape(panel, p.shape);
    checkRadioButton(panel, itemFirstArrangement, itemLastArrangement,
                     itemFirstArrangement + meshPanelSettings.triangleArrangement);
    checkRadioButton(panel, itemAxisInput, itemAxisLast, itemAxisInput + lineInputMode);
    if (lastLineAvailable) enableDialogItem(panel, itemAxisLast);
    else disableDialogItem(panel, itemAxisLast);
    if (p.twist) setDialogItemReal(panel, p.heightItem, sweepSettings.extrusionHeight);
    setDialogItemReal(panel, p.angleItem, sweepSettings.revolveAngle);
    setDialogItemInt(panel, p.divisionItem, curveDivision.divisionCount);
    setDialogItemReal(panel, p.firstWeightItem, curveDivision.weightFirst);
    setDialogItemReal(panel, p.lastWeightItem, curveDivision.weightSecond);
}
void initRevolveSurfacePanel(WindowRef panel) { initSweepPanel(panel, revolvePanel); }
void initTwistSurfacePanel(WindowRef panel) { initSweepPanel(panel, twistPanel); }

// The axis may touch the source curves but not cross them: the nodes, measured across
// the axis in the direction they spread most, lie on one side (a negligible overlap kept).
bool checkAxisCrossesSource() {
    if (lineInputMode != lineInputLast) storeDefiningLinePoints();
    const double* a = extrusionDirectionPoints[0];
    const double* b = extrusionDirectionPoints[1];
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    int smallest = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(d[k]) < std::fabs(d[smallest])) smallest = k;
    double axis[3] = {0, 0, 0}, e[2][3];
    axis[smallest] = 1;
    computeUnitCrossProduct(axis, d, e[0]);
    computeUnitCrossProduct(d, e[0], e[1]);
    double lo[2] = {1e29, 1e29}, hi[2] = {-1e29, -1e29};
    for (Curve* first : sweepSources)
        for (Curve* c = first; c; c = c->next)
            for (int32_t n = 0; n < c->nodeCount; ++n) {
                const double* p = c->nodes[n]->coordinates;
                double r[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
                for (int k = 0; k < 2; ++k) {
                    double s = computeDotProduct(r, e[k]);
                    lo[k] = std::min(lo[k], s), hi[k] = std::max(hi[k], s);
                }
            }
    int k = std::fabs(hi[0] - lo[0]) < std::fabs(hi[1] - lo[1]) ? 1 : 0;
    if ((lo[k] >= 0 && hi[k] >= 0) || (lo[k] <= 0 && hi[k] <= 0)) return false;
    double range = hi[k] - lo[k];
    if (std::fabs(lo[k] / range) <= 1e-4) return false;
    reportNotice("Invalid axis of revolution crossing the source curve(s).");
    return true;
}

bool runRevolve() { return revolveCurvesIntoSurface(); }
bool runTwist() { return twistCurvesIntoSurface(); }

// The sweep with the axis stored: the sources picked again for the generator, and the
// state the panel keeps after a run.
void runSweep(WindowRef panel, const SweepPanel& p) {
    pickedLineCurve = nullptr;
    meshWorkLists.elementShapeCode = p.shape;
    usePickedCurves(sweepSources);
    bool ok = runMeshGeneration(findMeshCommandPanel(p.code), p.twist ? runTwist : runRevolve, nullptr);
    if (ok) {
        lastRunSources = sweepSources;
        meshPanelAdjustReady = 1;
        sourcesPicked = 0;
        enableDialogItem(panel, p.reverseItem);
    }
    lastLineAvailable = 1;
    enableDialogItem(panel, itemAxisLast);
    selectTool(toolSelectCurve);
    pickSweepObjectOrAxis(panel, p);
}

void generateSweep(WindowRef panel, const SweepPanel& p) {
    if (p.twist && std::fabs(sweepSettings.extrusionHeight) < 1e-15) {
        reportNotice("Wrong extrusion height");
        return;
    }
    if (std::fabs(sweepSettings.revolveAngle) < 1e-15) {
        reportNotice(p.twist ? "Wrong twisting angle" : "Wrong spin angle");
        return;
    }
    if (panelPickStep == 0 || lineInputMode == lineInputLast)
        sweepSources.assign(pickedCurveList, pickedCurveList + pickedCurveCount);
    if (panelPickStep == 0) {
        // The picks now give the axis; the sources are kept aside meanwhile.
        setPickButtonLabelForAxis(panel);
        disableDefaultButton(panel);
        clearCurveMarks();
        redrawGraphicView(0, false, true);
        startDefiningLinePick();
        return;
    }
    if (isDivisionInputInvalid()) return;
    if (!p.twist && checkAxisCrossesSource()) {
        // A drawn axis is removed: a new one must be drawn (or picked) before the next try.
        if (lineInputMode == lineInputDraw) {
            discardTemporaryLine();
            restartDefiningLineStep();
        }
        pickedLineCurve = nullptr;
        if (lineInputMode != lineInputLast) disableDefaultButton(panel);
        redrawGraphicView(0, false, true);
        return;
    }
    if (lineInputMode != lineInputLast) {
        storeDefiningLinePoints();
        if (lineInputMode == lineInputDraw) discardTemporaryLine();
        endDefiningLineStep();
        setPickButtonLabelForObject(panel);
    }
    runSweep(panel, p);
}

void reverseSweep(WindowRef panel, const SweepPanel& p) {
    if (lastRunSources.empty()) {
        reportNotice("The direction of this surface cannot be reversed.");
        return;
    }
    removeLastSurfaceGeneration();
    sweepSettings.revolveAngle = -sweepSettings.revolveAngle;
    setDialogItemReal(panel, p.angleItem, sweepSettings.revolveAngle);
    sweepSources = lastRunSources;
    runSweep(panel, p);
}

void chooseAxisMode(WindowRef panel, int16_t mode) {
    if (mode == lineInputMode) return;
    checkRadioButton(panel, itemAxisInput, itemAxisLast, itemAxisInput + mode);
    bool axisStep = isAxisStep();
    if (mode != lineInputDraw && axisStep && lineInputMode == lineInputDraw) discardTemporaryLine();
    pickedLineCurve = nullptr;
    endDefiningLineStep();
    lineInputMode = mode;
    if (mode == lineInputLast) {
        panelPickStep = 1;
        enablePickButton(panel, sourcesPicked != 0);
        selectTool(toolSelectCurve);
        return;
    }
    if (sourcesPicked && panelPickStep == 1) {
        setPickButtonLabelForAxis(panel);
        disableDefaultButton(panel);
        startDefiningLinePick();
    } else {
        setPickButtonLabelForObject(panel);
        enablePickButton(panel, sourcesPicked != 0);
    }
}

// An edit's value, taken only strictly inside +-1e29.
bool readPanelValue(WindowRef panel, int16_t item, double* value) {
    double v;
    if (!getDialogItemReal(panel, item, &v) || !(v > -1e29 && v < 1e29)) return false;
    *value = v;
    return true;
}

void readEdit(WindowRef panel, const SweepPanel& p, int16_t item) {
    double v;
    if (!readPanelValue(panel, item, &v)) return;
    if (p.twist && item == p.heightItem) sweepSettings.extrusionHeight = v;
    if (item == p.angleItem) {
        sweepSettings.revolveAngle = v;
        sweepSettings.fullRevolution = 360 - std::fabs(v) < 1e-5 ? 1 : 0;
    }
    if (item == p.divisionItem) curveDivision.divisionCount = (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0);
    if (item == p.firstWeightItem) curveDivision.weightFirst = v;
    if (item == p.lastWeightItem) curveDivision.weightSecond = v;
    meshUndoStep = MeshUndoStep::none;
}

void handleSweepControl(WindowRef panel, SweepPanel& p, int16_t item, int16_t notification) {
    int16_t firstEdit = p.twist ? p.heightItem : p.angleItem;
    if (item >= firstEdit && item <= p.lastWeightItem) {
        if (notification == notifyEditChange) readEdit(panel, p, item);
        return;
    }
    if (notification != notifyClicked) return;
    if (item >= itemFirstShape && item <= itemFirstShape + 3) {
        p.shape = (int16_t)(item + 1);
        enableArrangementForShape(panel, p.shape);
    } else if (item >= itemFirstArrangement && item <= itemLastArrangement) {
        meshPanelSettings.triangleArrangement = (int16_t)(item - itemFirstArrangement);
    } else if (item >= itemAxisInput && item <= itemAxisLast) {
        chooseAxisMode(panel, (int16_t)(item - itemAxisInput));
    } else if (item == p.reverseItem) {
        reverseSweep(panel, p);
    } else if (item == itemPickButton) {
        generateSweep(panel, p);
    }
}
void handleRevolveSurfaceControl(WindowRef panel, int16_t item, int16_t n) {
    handleSweepControl(panel, revolvePanel, item, n);
}
void handleTwistSurfaceControl(WindowRef panel, int16_t item, int16_t n) {
    handleSweepControl(panel, twistPanel, item, n);
}

// A line drawn for the axis and never used goes with the panel.
void closeSweepPanel(int16_t) {
    if (isAxisStep() && lineInputMode == lineInputDraw) discardTemporaryLine();
    endDefiningLineStep();
    pickedLineCurve = nullptr;
    axisLineModeMemory = lineInputMode;
}

MeshCommandPanel sweepPanels[] = {
    {meshRevolvedSurface, 574, "Revolve Surf", toolSelectCurve, false, true, initRevolveSurfacePanel,
     handleRevolveSurfaceControl, afterRevolvePick, closeSweepPanel, nullptr},
    {meshTwistedSurface, 577, "Twist Surf", toolSelectCurve, false, true, initTwistSurfacePanel,
     handleTwistSurfaceControl, afterTwistPick, closeSweepPanel, nullptr},
};

struct RegisterSweepPanels {
    RegisterSweepPanels() {
        for (MeshCommandPanel& p : sweepPanels) registerMeshCommandPanel(&p);
    }
} registerSweepPanels;

}  // namespace

void openSweepSurfacePanel(int16_t code) { openMeshCommandPanel(code); }
