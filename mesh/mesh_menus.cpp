// The Mesh menu, the mesh command frame and the mapped-region panels ("2 Edge Surf",
// "4 Edge Surf", "3 Edge Surf", "Box Edges", "Prism Edges", "Tetra Edges").
// LEAST: most duplication panels, extrusion to a surface primitive, the
// intersection, carving and operation panels and the mesh refinement and
// special treatment menus are not built yet: their items say so plainly. The automatic
// panels come from the meshers that register them (registerMeshCommandPanel).
#include "mesh/mesh_menus.h"

#include "mesh/mesh_carving.h"

#include "mesh/element_removal.h"
#include "mesh/mesh_deformation.h"

#include "mesh/mesh_editing.h"
#include "mesh/duplication_panels.h"
#include "mesh/marked_edge_chains.h"

#include "mesh/surface_mesh_intersection.h"

#include "analysis/options/results_discard.h"
#include "attributes/records/embedded_bars.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/division_settings.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/defining_line.h"
#include "mesh/edge_sweep_panel.h"
#include "mesh/auto_meshing.h"
#include "mesh/bound_extrusion_panels.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_operation.h"
#include "mesh/mesh_regions.h"
#include "mesh/surface_mesh_intersection.h"
#include "mesh/surface_meshing.h"
#include "mesh/sweep_panels.h"
#include "mesh/translate_panels.h"
#include "model/model_change_record.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/stage_object_lists.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_validators.h"
#include "platform/dialog_templates.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_states.h"

#include <cmath>
#include <vector>

// Runs the mesh menu and its command panels, from the opening of a window to the generation of a
// mesh and its Undo and Redo. Panel records sit in a registry keyed by command code;
// openMeshCommandPanel opens one, window messages and picks reach its callbacks, and closePanel
// puts back the tool and division it displaced. The Generate buttons handled here go through
// runMeshGeneration, which marks the table counts, calls the generator and then either records an
// undo step or clears the leftovers. The parts share curveDivision, selectionState, toolState and
// meshWorkLists, so the shape code and division must be set before a generator runs. Edit stamps
// decide whether a mesh step or a model change is undone first.
MeshPanelSettings meshPanelSettings = {};
WindowRef activeMeshPanel = nullptr;
// The tool in use when the current panel was opened. closePanel selects it again, except when the
// command that follows is a deletion.
int16_t savedToolMode = 0;
// The kind of mesh step Undo would take back, none when there is nothing to undo. It is kept in
// step with meshStepStamp, which orders it against the recorded model changes.
MeshUndoStep meshUndoStep = MeshUndoStep::none;
// Non-zero lets afterTwoEdgePick enable the << and >> buttons. openMeshCommandPanel clears it
// before the panel's first afterPick call, so a shift is not offered on the strength of an earlier
// panel.
uint8_t meshPanelAdjustReady = 0;
// Shared by the four-edge and three-edge panels, and set back to 0 whenever one of them is
// initialised, so the tick does not carry over from one panel to the next.
uint8_t observeFirstCurveSelection = 0;

void initMeshPanelSettings() {
    MeshPanelSettings& s = meshPanelSettings;
    s.twoEdgeShape = s.fourEdgeShape = s.threeEdgeShape = shapeTriangle3;
    s.boxShape = shapeHexa8;
    s.prismShape = shapeWedge6;
    s.tetraShape = shapeTetra4;
    s.triangleArrangement = 0;
    // Zero stands for "nothing remembered yet": the first saveMeshPanelDivision then stores the
    // current division here instead of replacing that division with it.
    s.panelDivisionMemory = 0;
    // Any value but 0 makes checkSeedSurfaceElements accept the seed surfaces without looking at
    // them.
    s.volumeElementKind = 1;
    s.volumeMeshAlgorithm = 0;
    s.alternateElementFamily = isGeotechnicalVariant() ? 1 : 0;
}

namespace {

// Mesh menu positions (1-based, separators counted).
enum MeshMenuPosition : int16_t {
    // These numbers must follow the menu as it is built, since handleMeshMenu switches on the raw
    // position. A position without a case there is reported as not available, so an item inserted
    // in the menu shifts every number after it.
    itemAutoSurface = 1, itemAutoVolume = 2, itemTwoEdges = 5, itemThreeEdges = 6, itemFourEdges = 7,
    itemExtrudeSurface = 8, itemExtrudeToCurve = 9, itemTranslateSurface = 10, itemRevolveSurface = 11,
    itemTwistSurface = 12, itemBoxEdges = 14, itemPrismEdges = 15, itemTetraEdges = 16, itemExtrudeVolume = 17,
    itemTranslateVolume = 19, itemRevolveVolume = 20, itemTwistVolume = 21, itemSurfAndEdges = 22,
    itemIntersect = 24, itemCarve = 25, itemOperate = 26, itemDeform = 27, itemIdentifyExistingNodes = 31
};

// Panel items.
constexpr int16_t itemGenerate = 1, itemFirstShape = 2, itemFirstArrangement = 6, itemLastArrangement = 9,
                  itemDivision = 10, itemObserveFirst = 10, itemFirstWeight = 11, itemLastWeight = 12,
                  itemShiftLeft = 13, itemShiftRight = 14;

// Each number ties a template in mappedTemplates to the record in mappedPanels that names it;
// openMeshCommandPanel hands the record's number to createPlacedDialog.
enum : uint16_t {
    twoEdgeTemplate = 571, fourEdgeTemplate = 572, threeEdgeTemplate = 573, boxTemplate = 582,
    prismTemplate = 583, tetraTemplate = 588
};

// The item numbers 2 to 5 carry meaning: a click stores item + 1 as the shape code and
// initSurfacePanel shows shape - 1, so they must stay consecutive and in this order. The argument
// is the vertical position, which lets panels place the row at different heights.
#define SURFACE_SHAPES(x)                                                                                \
    {2, itemRadioButton, "Tria 3", 4, (x), 36, 10, itemStyleGroup}, {3, itemRadioButton, "Tria 6", 41, (x), 36, 10, 0}, \
        {4, itemRadioButton, "Quad 4", 78, (x), 38, 10, 0}, {5, itemRadioButton, "Quad 8", 117, (x), 38, 10, 0}
// Items 6 to 9 stand for arrangements 0 to 3: the click handler subtracts itemFirstArrangement and
// showArrangement adds it again. Reordering the buttons would change what a stored arrangement
// means.
#define ARRANGEMENTS(x)                                                                                    \
    {6, itemRadioButton, "Optimal", 4, (x), 40, 10, itemStyleGroup},                                      \
        {7, itemRadioButton, "Union Jack", 45, (x), 50, 10, 0}, {8, itemRadioButton, "Left", 96, (x), 28, 10, 0}, \
        {9, itemRadioButton, "Right", 125, (x), 31, 10, 0}

// Item 10 is the division field here, while in the four-edge and three-edge panels the same number
// is the check box. handleSurfaceControl therefore tests the panel code before it interprets the
// item. Labels 20 to 22 lie outside the numbers that handler acts on.
const DialogItemTemplate twoEdgeItems[] = {
    SURFACE_SHAPES(6),
    ARRANGEMENTS(20),
    {20, itemStaticText, "Division", 6, 36, 34, 10, 0},
    {itemDivision, itemEdit, "", 42, 34, 24, 12, 0},
    {21, itemStaticText, "Weight", 72, 36, 28, 10, 0},
    {itemFirstWeight, itemEdit, "", 100, 34, 22, 12, 0},
    {22, itemStaticText, ":", 123, 36, 4, 10, 0},
    {itemLastWeight, itemEdit, "", 128, 34, 22, 12, 0},
    {itemShiftLeft, itemPushButton, "<<", 6, 52, 20, 14, 0},
    {itemShiftRight, itemPushButton, ">>", 28, 52, 20, 14, 0},
    {itemGenerate, itemDefaultButton, "Generate", 106, 52, 48, 14, 0},
};
const DialogItemTemplate fourEdgeItems[] = {
    SURFACE_SHAPES(6),
    ARRANGEMENTS(20),
    {itemObserveFirst, itemCheckBox, "Observe the 1st curve selection", 6, 34, 140, 10, 0},
    {itemGenerate, itemDefaultButton, "Generate", 106, 48, 48, 14, 0},
};
const DialogItemTemplate threeEdgeItems[] = {
    SURFACE_SHAPES(6),
    {itemObserveFirst, itemCheckBox, "Observe the 1st curve selection", 6, 20, 140, 10, 0},
    {itemGenerate, itemDefaultButton, "Generate", 106, 34, 48, 14, 0},
};
// Numbers 4 and 5, the wedge buttons of the prism panel, are left out rather than closed up,
// because the handler turns item + 5 into a shape. Here item 6 gives code 11, Hexa 8; renumbered
// to 4 it would give 9, a wedge.
const DialogItemTemplate boxItems[] = {
    {2, itemRadioButton, "Tetr 4", 6, 6, 36, 10, itemStyleGroup},
    {3, itemRadioButton, "Tetr 10", 44, 6, 38, 10, 0},
    {6, itemRadioButton, "Hexa 8", 84, 6, 37, 10, 0},
    {7, itemRadioButton, "Hexa 20", 122, 6, 42, 10, 0},
    {itemGenerate, itemDefaultButton, "Generate", 112, 22, 48, 14, 0},
};
// The full set of solid buttons, 2 to 7, which elementShapeOfSolidButton maps as codes 7 to 12:
// Tetr 4, Tetr 10, Pris 6, Pris 15, Hex 8, Hex 20.
const DialogItemTemplate prismItems[] = {
    {2, itemRadioButton, "Tetr 4", 6, 6, 36, 10, itemStyleGroup},
    {3, itemRadioButton, "Tetr 10", 44, 6, 38, 10, 0},
    {4, itemRadioButton, "Pris 6", 84, 6, 36, 10, 0},
    {5, itemRadioButton, "Pris 15", 6, 20, 36, 10, 0},
    {6, itemRadioButton, "Hex 8", 44, 20, 36, 10, 0},
    {7, itemRadioButton, "Hex 20", 84, 20, 37, 10, 0},
    {itemGenerate, itemDefaultButton, "Generate", 112, 36, 48, 14, 0},
};
// The box and tetra panels show the same item list, so a change to boxItems alters both. Their
// choices stay apart all the same, because solidShapeOf keeps one setting for each command code.
const DialogTemplate mappedTemplates[] = {
    {twoEdgeTemplate, "2 Edge Surf", 160, 72, DIALOG_ITEMS(twoEdgeItems), nullptr},
    {fourEdgeTemplate, "4 Edge Surf", 160, 68, DIALOG_ITEMS(fourEdgeItems), nullptr},
    {threeEdgeTemplate, "3 Edge Surf", 160, 54, DIALOG_ITEMS(threeEdgeItems), nullptr},
    {boxTemplate, "Box Edges", 166, 42, DIALOG_ITEMS(boxItems), nullptr},
    {prismTemplate, "Prism Edges", 166, 56, DIALOG_ITEMS(prismItems), nullptr},
    {tetraTemplate, "Tetra Edges", 166, 42, DIALOG_ITEMS(boxItems), nullptr},
};
DialogTemplateTable mappedTemplateTable(mappedTemplates, (int32_t)(sizeof mappedTemplates / sizeof mappedTemplates[0]));

// The vector is a local static so that it is built on the first call. Panels register from
// constructors of global objects, whose order across source files is not fixed; a plain global
// vector could be used before it was constructed.
std::vector<MeshCommandPanel*>& panelRegistry() {
    static std::vector<MeshCommandPanel*> panels;
    return panels;
}

// The record whose open window is the active panel. The test for a non-null window matters when no
// panel is active: activeMeshPanel is then null too, and a closed record would otherwise match.
MeshCommandPanel* activePanelRecord() {
    for (MeshCommandPanel* p : panelRegistry())
        if (p->window && p->window == activeMeshPanel) return p;
    return nullptr;
}

// The division kept while a panel with its own division is open.
int16_t keptDivisionCount = 0;
// Holds the outside weights from saveMeshPanelDivision until restoreMeshPanelDivision. Unlike the
// division count, the weights used inside the panel are not remembered for its next opening.
double keptWeights[2] = {1, 1};

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

// ---- Shared pieces of the panels ------------------------------------------------------

int16_t* surfaceShapeOf(int16_t code) {
    // Returns a pointer so that callers can both read and store the choice. Any code other than
    // the two-edge and four-edge ones gets the three-edge setting, so a new surface panel needs
    // its own line here.
    MeshPanelSettings& s = meshPanelSettings;
    if (code == meshTwoEdgeSurface) return &s.twoEdgeShape;
    if (code == meshFourEdgeSurface) return &s.fourEdgeShape;
    return &s.threeEdgeShape;
}

// The solid counterpart of surfaceShapeOf: each command has its own stored shape, and any code
// other than box and prism falls through to the tetra setting.
int16_t* solidShapeOf(int16_t code) {
    MeshPanelSettings& s = meshPanelSettings;
    if (code == meshBoxEdges) return &s.boxShape;
    if (code == meshPrismEdges) return &s.prismShape;
    return &s.tetraShape;
}

// Solid shape codes of the panels' buttons (button + 5): 11 Hexa 8, 12 Hexa 20, 10 Pris 15.
int16_t elementShapeOfSolidButton(int16_t code) {
    // The default branch serves code 12 and also any code outside 7 to 12, so callers must keep to
    // buttons 2 to 7. Button 3, for example, arrives as 8 and gives shapeTetra10.
    switch (code) {
    case 7: return shapeTetra4;
    case 8: return shapeTetra10;
    case 9: return shapeWedge6;
    case 10: return shapeWedge15;
    case 11: return shapeHexa8;
    default: return shapeHexa20;
    }
}

void showArrangement(WindowRef panel) {
    checkRadioButton(panel, itemFirstArrangement, itemLastArrangement,
                     itemFirstArrangement + meshPanelSettings.triangleArrangement);
}

bool pickedCurvesAreDivided() { return collectSelectedDividedCurves(true, false); }

void setGenerateEnabled(WindowRef panel, bool on) {
    if (on) enableDefaultButton(panel);
    else disableDefaultButton(panel);
}

// The division a curve can take: its seed positions fill the division table.
constexpr int32_t largestTwoEdgeDivision = divisionTableSize - 2;

// While typing: only a count the curves can take is kept, never one cut to 16 bits.
void readTwoEdgeFields(WindowRef panel) {
    // Runs at each edit, so half-typed input is normal: a field that does not read as a number
    // leaves its old value in place. Weights are stored here without a lower bound;
    // checkTwoEdgeFields applies that when Generate is pressed.
    int32_t n;
    double w;
    if (getDialogItemInt(panel, itemDivision, &n) && n >= 1 && n <= largestTwoEdgeDivision)
        curveDivision.divisionCount = (int16_t)n;
    if (getDialogItemReal(panel, itemFirstWeight, &w)) curveDivision.weightFirst = w;
    if (getDialogItemReal(panel, itemLastWeight, &w)) curveDivision.weightSecond = w;
}

// For Generate: every field a number, the division within its bounds, or a notice naming
// the field and nothing made.
bool checkTwoEdgeFields(WindowRef panel) {
    // All three fields are read into locals and stored together at the end, so a refusal leaves
    // curveDivision as it was on entry. The || chain stops at the first field that fails, which
    // keeps the user to one notice at a time.
    int32_t n;
    double first, last;
    if (!readCountForCommand(panel, itemDivision, "Division", 1, largestTwoEdgeDivision, &n) ||
        !readRealForCommand(panel, itemFirstWeight, "Weight", &first) ||
        !readRealForCommand(panel, itemLastWeight, "Weight", &last))
        return false;
    // The same threshold as in isDivisionInputInvalid and in front of the weight ratio in
    // runMeshGeneration, where the first weight is the divisor. A weight of 0 or -1 is refused
    // here, 0.5 passes.
    if (first <= 1e-6 || last <= 1e-6) {
        reportNotice("Weight takes numbers greater than 0. The value is kept.");
        return false;
    }
    curveDivision.divisionCount = (int16_t)n;
    curveDivision.weightFirst = first;
    curveDivision.weightSecond = last;
    return true;
}

// ---- Surface panels ---------------------------------------------------------------------

void afterSurfacePick(WindowRef panel, int32_t minimum, int32_t extraChains) {
    // The order of the && chain matters: the curves are collected first, then the count and the
    // list are read, and the chain test runs only once there are enough curves. Generate is
    // switched off again as soon as a pick breaks one of the conditions.
    bool ok = pickedCurvesAreDivided() && selectionState.pickedCurveCount >= minimum &&
              curvesFormChains(selectionState.pickedCurveList, selectionState.pickedCurveCount, extraChains);
    setGenerateEnabled(panel, ok);
}

void afterTwoEdgePick(WindowRef panel) {
    // Two curves are the least this mapping takes, and 300 is passed as the chain allowance where
    // the four-edge and three-edge panels pass 0.
    afterSurfacePick(panel, 2, 300);
    if (meshPanelAdjustReady) {
        enableDialogItem(panel, itemShiftLeft);
        enableDialogItem(panel, itemShiftRight);
    } else {
        disableDialogItem(panel, itemShiftLeft);
        disableDialogItem(panel, itemShiftRight);
    }
}
// The current tool decides, not the tool stored in the panel record, so the answer follows the
// user when another selection tool is chosen while the panel stays open.
bool picksRegions() { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }
// With the region tool the pick is judged by checkSelectedRegionsForCommand and no curves are
// collected; otherwise at least four divided curves in chains are needed.
void afterFourEdgePick(WindowRef panel) {
    if (picksRegions()) checkSelectedRegionsForCommand();
    else afterSurfacePick(panel, 4, 0);
}
void afterThreeEdgePick(WindowRef panel) {
    if (picksRegions()) checkSelectedRegionsForCommand();
    else afterSurfacePick(panel, 3, 0);
}

void initSurfacePanel(WindowRef panel, int16_t code) {
    int16_t shape = *surfaceShapeOf(code);
    // Shape codes 3 to 6 belong to buttons 2 to 5, hence the - 1. Quad 4 is button 4, is stored as
    // 5 by the click handler and is shown here as 5 - 1 = 4 again.
    checkRadioButton(panel, itemFirstShape, itemFirstShape + 3, shape - 1);
    // The three-edge panel has no arrangement row. For the others enableArrangementForShape must
    // come before showArrangement: in a line element model it can raise the stored arrangement
    // from 0 to 1, and the button shown has to be the one that is stored.
    if (code != meshThreeEdgeSurface) {
        enableArrangementForShape(panel, shape);
        showArrangement(panel);
    }
    if (code == meshTwoEdgeSurface) {
        setDialogItemInt(panel, itemDivision, curveDivision.divisionCount);
        setDialogItemReal(panel, itemFirstWeight, curveDivision.weightFirst);
        setDialogItemReal(panel, itemLastWeight, curveDivision.weightSecond);
    } else {
        observeFirstCurveSelection = 0;
        setCheckBox(panel, itemObserveFirst, false);
    }
}

void initTwoEdgeSurfacePanel(WindowRef panel) { initSurfacePanel(panel, meshTwoEdgeSurface); }
void initFourEdgeSurfacePanel(WindowRef panel) { initSurfacePanel(panel, meshFourEdgeSurface); }
void initThreeEdgeSurfacePanel(WindowRef panel) { initSurfacePanel(panel, meshThreeEdgeSurface); }

bool runTwoEdge() { return generateTwoEdgeSurface(); }
bool runFourEdge() { return mapFourEdgeRegion(false); }
bool runThreeEdge() { return mapThreeEdgeRegion(false); }

// The picked regions, each mapped on its own curves; the selection is let go when none was.
bool mapSelectedRegions(const char* refusal) {
    // Success is judged in two ways. The result code chooses the message and the return value,
    // while the surface count tells whether anything was really made. With the count unchanged the
    // selection is cleared and redrawn, whatever the code was.
    int32_t surfaces = modelTables.surfaceMeshCount;
    int16_t result = meshSelectedRegions();
    // Already meshed or unsuitable regions were told of by the check.
    if (result == 0) reportNotice(refusal);
    if (modelTables.surfaceMeshCount == surfaces) {
        clearRegionSelection();
        drawSelectedRegions(true);
    }
    return result == 1;
}
bool runFourEdgeRegions() { return mapSelectedRegions("Incompatible region selection for transfinite mapping!"); }
bool runThreeEdgeRegions() { return mapSelectedRegions("Incompatible region selection for triangular mapping!"); }

bool runMappedGenerate(int16_t code) {
    // The shape code goes into meshWorkLists before the generation starts, since the generator
    // functions take no shape argument.
    MeshCommandPanel* record = findMeshCommandPanel(code);
    meshWorkLists.elementShapeCode = *surfaceShapeOf(code);
    // The region variants pass no failure text, because mapSelectedRegions gives its own notice; a
    // text here would tell the user twice. The curve variants leave the notice to
    // runMeshGeneration.
    if (code == meshFourEdgeSurface)
        return picksRegions() ? runMeshGeneration(record, runFourEdgeRegions, nullptr)
                              : runMeshGeneration(record, runFourEdge, "Incompatible curve selection for transfinite mapping!");
    return picksRegions() ? runMeshGeneration(record, runThreeEdgeRegions, nullptr)
                          : runMeshGeneration(record, runThreeEdge, "Incompatible curve selection for triangular mapping!");
}

// Removes what the last two-edge generation made, for a shifted try.
void removeLastTwoEdgeResult() {
    // In a line element model the two-edge command made curves instead of a surface, so the curves
    // added since the last run's mark are taken off the end of the table. This relies on
    // firstNewCurveIndex still holding that run's mark, so it must be called before the next
    // runMeshGeneration.
    if (isLineElementModel()) {
        while (modelTables.curveCount > firstNewCurveIndex) {
            Curve* curve = modelTables.curveTable[--modelTables.curveCount];
            // The slot is emptied before the curve is destroyed. meshTablesFingerprint also looks
            // at slots beyond curveCount, so a pointer to a destroyed curve must not stay there.
            modelTables.curveTable[modelTables.curveCount] = nullptr;
            destroyCurve(curve);
        }
        return;
    }
    removeLastSurfaceGeneration();
}

void handleSurfaceControl(WindowRef panel, int16_t code, int16_t item, int16_t notification) {
    MeshCommandPanel* record = findMeshCommandPanel(code);
    // Handled before the click test, because edit fields report changes with another notification.
    // The return also keeps item 10 of this panel from reaching the check box branch below, which
    // uses the same number.
    if (code == meshTwoEdgeSurface && item >= itemDivision && item <= itemLastWeight) {
        if (notification == notifyEditChange) {
            readTwoEdgeFields(panel);
            // After an edit of the fields, Undo no longer offers the last mesh step.
            meshUndoStep = MeshUndoStep::none;
        }
        return;
    }
    if (notification != notifyClicked) return;
    if (item >= itemFirstShape && item <= itemFirstShape + 3) {
        *surfaceShapeOf(code) = (int16_t)(item + 1);
        // The arrangement applies to triangles only, so its buttons are switched on or off at once
        // when the shape changes.
        if (code != meshThreeEdgeSurface) enableArrangementForShape(panel, *surfaceShapeOf(code));
        return;
    }
    if (code != meshThreeEdgeSurface && item >= itemFirstArrangement && item <= itemLastArrangement) {
        meshPanelSettings.triangleArrangement = (int16_t)(item - itemFirstArrangement);
        return;
    }
    if (code != meshTwoEdgeSurface && item == itemObserveFirst) {
        observeFirstCurveSelection = !observeFirstCurveSelection;
        setCheckBox(panel, itemObserveFirst, observeFirstCurveSelection != 0);
        return;
    }
    if (code == meshTwoEdgeSurface && (item == itemShiftLeft || item == itemShiftRight)) {
        // The shift adds up over repeated clicks: << twice and >> once leaves it at -1. Generate
        // sets it back to 0.
        alignmentShift = (int16_t)(alignmentShift + (item == itemShiftLeft ? -1 : 1));
        // The saved count tells how many curves the last run was given; zero means there is
        // nothing to generate again from.
        if (selectionState.pickedCurveSavedCount == 0) {
            reportNotice("The alignment cannot be shifted for this mesh.");
            return;
        }
        // The curves of the last run become the picked ones again, then its result is removed, and
        // only then is the mesh generated anew. Running the generator first would move the marks
        // by which the old result is found.
        selectionState.pickedCurveCount = (int16_t)selectionState.pickedCurveSavedCount;
        removeLastTwoEdgeResult();
        // The shift is held in a local across the run and written back only when the run succeeds,
        // so the next click counts on from the value this mesh was made with.
        int16_t kept = alignmentShift;
        if (runMeshGeneration(record, runTwoEdge, nullptr)) alignmentShift = kept;
        return;
    }
    if (item != itemGenerate) return;
    meshWorkLists.elementShapeCode = *surfaceShapeOf(code);
    if (code == meshTwoEdgeSurface) {
        if (!checkTwoEdgeFields(panel)) return;
        alignmentShift = 0;
        // Six-node triangles and eight-node quads have a mid-side node, so each element side takes
        // two intervals of the division. A division of 4 gives two sides, while 5 would leave one
        // interval over.
        if (curveDivision.divisionCount % 2 == 1 &&
            (meshWorkLists.elementShapeCode == shapeTriangle6 || meshWorkLists.elementShapeCode == shapeQuad8)) {
            reportNotice("Odd division is not allowed for this element type!");
            return;
        }
        runMeshGeneration(record, runTwoEdge, nullptr);
    } else {
        runMappedGenerate(code);
    }
}

void handleTwoEdgeSurfaceControl(WindowRef panel, int16_t item, int16_t n) {
    handleSurfaceControl(panel, meshTwoEdgeSurface, item, n);
}
void handleFourEdgeSurfaceControl(WindowRef panel, int16_t item, int16_t n) {
    handleSurfaceControl(panel, meshFourEdgeSurface, item, n);
}
void handleThreeEdgeSurfaceControl(WindowRef panel, int16_t item, int16_t n) {
    handleSurfaceControl(panel, meshThreeEdgeSurface, item, n);
}

// ---- Volume panels ----------------------------------------------------------------------

void afterVolumePick(WindowRef panel, int32_t minimum, bool (*formsRegion)()) {
    // formsRegion is called only when enough curves are picked, so the region tests can count on
    // the minimum being present.
    bool ok = pickedCurvesAreDivided() && selectionState.pickedCurveCount >= minimum && formsRegion();
    setGenerateEnabled(panel, ok);
}
// The minimum is the number of edges of the solid: 12 for a box, and below 9 for a triangular
// prism and 6 for a tetrahedron. More curves are allowed, since one edge may be made of several.
void afterBoxPick(WindowRef panel) { afterVolumePick(panel, 12, boxEdgesFormRegion); }
void afterPrismPick(WindowRef panel) { afterVolumePick(panel, 9, prismEdgesFormRegion); }
void afterTetraPick(WindowRef panel) { afterVolumePick(panel, 6, tetraEdgesFormRegion); }

void initVolumePanel(WindowRef panel, int16_t code) {
    int16_t shape = *solidShapeOf(code);
    // Finds the button by trying each one through the same mapping the click handler uses, so the
    // two cannot disagree. A stored shapeHexa8 is found at b = 6, because 6 + 5 = 11. When no
    // button matches, button 2 stays selected.
    int16_t button = 2;
    for (int16_t b = 2; b <= 7; b++)
        if (elementShapeOfSolidButton((int16_t)(b + 5)) == shape) button = b;
    checkRadioButton(panel, 2, 7, button);
}
void initBoxEdgesPanel(WindowRef panel) { initVolumePanel(panel, meshBoxEdges); }
void initPrismEdgesPanel(WindowRef panel) { initVolumePanel(panel, meshPrismEdges); }
void initTetraEdgesPanel(WindowRef panel) { initVolumePanel(panel, meshTetraEdges); }

bool runBox() { return generateBoxVolume(); }
bool runPrism() { return generatePrismEdgeVolume(); }
bool runTetra() { return generateTetraVolume(); }

// The window argument has no name because the panel's state lives in the settings and not in its
// controls: a click on a shape is stored straight away, and Generate reads it back through
// solidShapeOf.
void handleVolumeControl(WindowRef, int16_t code, int16_t item, int16_t notification) {
    if (notification != notifyClicked) return;
    if (item >= 2 && item <= 7) {
        *solidShapeOf(code) = elementShapeOfSolidButton((int16_t)(item + 5));
        return;
    }
    if (item != itemGenerate) return;
    meshWorkLists.elementShapeCode = *solidShapeOf(code);
    // Asked before runMeshGeneration, so a user who declines leaves the marks, the undo step and
    // the model as they were.
    if (!confirmSolidConversion()) return;
    MeshCommandPanel* record = findMeshCommandPanel(code);
    if (code == meshBoxEdges)
        runMeshGeneration(record, runBox, "The number of nodes on the selected curves are not compatible for transfinite mapping!");
    else if (code == meshPrismEdges)
        runMeshGeneration(record, runPrism,
                          "The number of nodes on the selected curves are not compatible for prism edge mapping!");
    else
        runMeshGeneration(record, runTetra,
                          "The number of nodes on the selected curves are not compatible for tetra edge mapping!");
}
void handleBoxEdgesControl(WindowRef p, int16_t item, int16_t n) { handleVolumeControl(p, meshBoxEdges, item, n); }
void handlePrismEdgesControl(WindowRef p, int16_t item, int16_t n) { handleVolumeControl(p, meshPrismEdges, item, n); }
void handleTetraEdgesControl(WindowRef p, int16_t item, int16_t n) { handleVolumeControl(p, meshTetraEdges, item, n); }

// The registry stores the addresses of these entries, so the array must live as long as the
// program. It is not const: opening and closing write the window, and pickCurvesOrRegionsFor
// replaces the tool of the four-edge and three-edge entries. After the tool come the volume and
// keepsDivision flags; of these panels only "2 Edge Surf" has a division of its own.
MeshCommandPanel mappedPanels[] = {
    {meshTwoEdgeSurface, twoEdgeTemplate, "2 Edge Surf", toolSelectCurve, false, true, initTwoEdgeSurfacePanel,
     handleTwoEdgeSurfaceControl, afterTwoEdgePick, nullptr, nullptr},
    {meshFourEdgeSurface, fourEdgeTemplate, "4 Edge Surf", toolSelectCurve, false, false, initFourEdgeSurfacePanel,
     handleFourEdgeSurfaceControl, afterFourEdgePick, nullptr, nullptr},
    {meshThreeEdgeSurface, threeEdgeTemplate, "3 Edge Surf", toolSelectCurve, false, false,
     initThreeEdgeSurfacePanel, handleThreeEdgeSurfaceControl, afterThreeEdgePick, nullptr, nullptr},
    {meshBoxEdges, boxTemplate, "Box Edges", toolSelectCurve, true, false, initBoxEdgesPanel, handleBoxEdgesControl,
     afterBoxPick, nullptr, nullptr},
    {meshPrismEdges, prismTemplate, "Prism Edges", toolSelectCurve, true, false, initPrismEdgesPanel,
     handlePrismEdgesControl, afterPrismPick, nullptr, nullptr},
    {meshTetraEdges, tetraTemplate, "Tetra Edges", toolSelectCurve, true, false, initTetraEdgesPanel,
     handleTetraEdgesControl, afterTetraPick, nullptr, nullptr},
};

// The constructor of the global object below registers the panels during static initialisation, so
// no start-up call is needed. It is defined after mappedPanels, which it walks through.
struct RegisterMappedPanels {
    RegisterMappedPanels() {
        for (MeshCommandPanel& p : mappedPanels) registerMeshCommandPanel(&p);
    }
} registerMappedPanels;

// ---- The panel window ------------------------------------------------------------------

MeshCommandPanel* panelOfWindow(WindowRef window) {
    for (MeshCommandPanel* p : panelRegistry())
        if (p->window == window) return p;
    return nullptr;
}

void closePanel(MeshCommandPanel* panel, int16_t nextCode);

intptr_t meshPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Null when no record owns the window, which is the case while closePanel destroys it, because
    // the record has been detached by then.
    MeshCommandPanel* panel = panelOfWindow(window);
    // Handled ahead of the suppression test, so that a window destroyed while messages are
    // suppressed still leaves no stale handle in the record or in activeMeshPanel.
    if (message == msgDestroy && panel) {
        panel->window = nullptr;
        if (activeMeshPanel == window) activeMeshPanel = nullptr;
    }
    if (messageSuppressionFlag || !panel) return 0;
    switch (message) {
    case msgCommand: {
        // The low 16 bits hold the item and the high 16 bits the notification: a word of
        // 0x0300000A gives item 10 and notification 0x0300.
        int16_t item = (int16_t)(word & 0xffff), notification = (int16_t)(word >> 16);
        // Escape arrives with the number of the cancel item, which the panels also use for their
        // first shape button. A real click carries the control in lng, so only a zero there means
        // leaving the command.
        if (item == itemCancel && lng == 0) {
            leaveCurrentCommand(commandNone);
            return 1;
        }
        if (panel->control) panel->control(window, item, notification);
        return 1;
    }
    case msgClose:
        // The window is not destroyed here. Leaving the command runs its registered exit, which
        // reaches closePanel, so the close box gets the same restoring of tool and division as any
        // other way out.
        leaveCurrentCommand(commandNone);
        return 1;
    default: return 0;
    }
}

void closePanel(MeshCommandPanel* panel, int16_t nextCode) {
    // A panel that is missing or already closed needs nothing, and one whose own command comes
    // next stays open. Callers can therefore pass the result of findMeshCommandPanel without
    // testing it.
    if (!panel || !panel->window || nextCode == panel->code) return;
    // Called while the window still exists, so the panel's own clean-up can read its controls.
    if (panel->cleanUp) panel->cleanUp(nextCode);
    WindowRef window = panel->window;
    // The record lets go of the window before it is destroyed. Messages sent during the
    // destruction then find no panel, and a second closePanel for the same record returns at once.
    panel->window = nullptr;
    if (activeMeshPanel == window) activeMeshPanel = nullptr;
    destroyWindowIfAny(window);
    // Closing a panel ends the Undo and Redo of the mesh steps made with it.
    forgetMeshSteps();
    if (panel->keepsDivision) restoreMeshPanelDivision();
    // A deletion works on the selection of the current tool: putting back the tool the panel
    // was opened from would end that tool and drop the selection to be deleted.
    if (nextCode != commandDeleteObjects && toolState[wordCurrentTool] != savedToolMode) selectTool(savedToolMode);
    removeEmptySurfaceMeshes();
    if (panel->volume) removeEmptyVolumeMeshes();
}

// The four- and three-edge and the automatic surface panels pick curves in a 3-D model
// and regions in a plane one.
void pickCurvesOrRegionsFor(int16_t code) {
    // Writes the choice into the panel record, so it must run before openMeshCommandPanel, which
    // selects the tool from there. Nothing happens when no panel is registered for the code.
    if (MeshCommandPanel* panel = findMeshCommandPanel(code))
        panel->tool = getModelDimension() == 3 ? toolSelectCurve : toolSelectRegionBoundary;
}

void openMappedCommand(int16_t code) {
    if (code == meshFourEdgeSurface || code == meshThreeEdgeSurface) pickCurvesOrRegionsFor(code);
    openMeshCommandPanel(code);
}

}  // namespace

intptr_t handleMeshToolPanelMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng,
                                    WindowRef* slot, void (*control)(int16_t item)) {
    // The caller's window variable is cleared before the suppression test, so it never outlives
    // the window. This serves panels that keep their window in a variable of their own instead of
    // a registry record; their control function gets the item without the notification.
    if (message == msgDestroy && window == *slot) *slot = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand: {
        const int16_t item = (int16_t)(word & 0xffff);
        // Escape and the close box come without a control; button 2 is a pick button.
        if (item == itemCancel && lng == 0) {
            leaveCurrentCommand(commandNone);
            return 1;
        }
        control(item);
        return 1;
    }
    case msgClose: leaveCurrentCommand(commandNone); return 1;
    default: return 0;
    }
}

// ---- Registry, opening and routing -----------------------------------------------------

void registerMeshCommandPanel(MeshCommandPanel* panel) {
    // The loop takes the entries by reference, so a second registration of a code replaces the
    // earlier record in place and there is never more than one record for a code. The pointer is
    // kept, not a copy, so the record must stay alive.
    for (MeshCommandPanel*& p : panelRegistry())
        if (p->code == panel->code) {
            p = panel;
            return;
        }
    panelRegistry().push_back(panel);
}

// A null result means that no mesher has registered this command; callers take it as the sign to
// report the item as not available.
MeshCommandPanel* findMeshCommandPanel(int16_t code) {
    for (MeshCommandPanel* p : panelRegistry())
        if (p->code == code) return p;
    return nullptr;
}

void openMeshCommandPanel(int16_t code) {
    MeshCommandPanel* panel = findMeshCommandPanel(code);
    if (!panel) {
        reportCommandNotAvailable("This mesh command");
        return;
    }
    // Choosing the command that is already running only brings its window forward. Opening it
    // again would reset the panel and lose its undo step.
    if (toolState[wordCurrentCommand] == code && panel->window) {
        raiseWindow(panel->window);
        return;
    }
    // Leaving another panel first puts its saved tool back, so that one stays the tool to return to.
    leaveCurrentCommand(code);
    // Read after the previous command has been left and before this panel selects its own tool; at
    // any other moment the wrong tool would be kept for the return.
    savedToolMode = toolState[wordCurrentTool];
    // Must come before the initialise callback, which fills the division field from curveDivision:
    // the saving step may first swap in the division this panel used last time.
    if (panel->keepsDivision) saveMeshPanelDivision();
    setRunningCommand(code);
    forgetMeshSteps();
    meshPanelAdjustReady = 0;
    panel->window = createPlacedDialog(panel->templateNumber, panel->caption, &anchorRightOfView, meshPanelProc);
    activeMeshPanel = panel->window;
    // The window is already in the record and in activeMeshPanel at this point, so messages caused
    // by filling the controls reach the panel. The tool follows, and afterPick comes last, so the
    // state of Generate reflects what is picked under the new tool.
    if (panel->initialise) panel->initialise(panel->window);
    if (panel->tool) selectTool(panel->tool);
    if (panel->afterPick) panel->afterPick(panel->window);
}

// Passes a pick on only while the active panel's command is the running one, so a panel whose
// window is still open does not react to the picks of another command.
void routePickToMeshCommand() {
    MeshCommandPanel* panel = activePanelRecord();
    if (panel && panel->afterPick && toolState[wordCurrentCommand] == panel->code) panel->afterPick(panel->window);
}

// The common frame round a generator. The panel may be null or closed, in which case no button is
// touched and afterPick is not called. Returns what the generator returned.
bool runMeshGeneration(MeshCommandPanel* panel, bool (*generator)(), const char* failure) {
    WindowRef window = panel ? panel->window : nullptr;
    if (window) disableDefaultButton(window);
    // The counts before the run mark where new objects begin: everything from these indexes on
    // belongs to this generation. They must be taken before the generator adds anything.
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    firstNewVolumeIndex = modelTables.volumeMeshCount;
    firstNewCurveIndex = modelTables.curveCount;
    meshWorkLists.firstNewNodeIndex = modelTables.nodeCount;
    meshCommandFirstNode = modelTables.nodeCount;
    // Nothing of an earlier intersection or carving is carried into this generation.
    releaseCutWorkLists();
    // A first weight at or below the threshold leaves the earlier ratio in place and avoids a
    // division by zero. Weights of 2 and 1 give a ratio of 0.5.
    if (curveDivision.weightFirst > 1e-6) curveDivision.weightRatio = curveDivision.weightSecond / curveDivision.weightFirst;
    int32_t kept = selectionState.pickedCurveCount;
    // Undo swaps the stage lists back to these counts, whether or not the command adds to them.
    saveStageListCounts();
    bool ok = generator();
    if (ok) {
        recordMeshUndoStep(panel && panel->volume ? MeshUndoStep::volumeGeneration : MeshUndoStep::surfaceGeneration);
        modelFileState.modelModifiedFlag = 1;
        analysisSettings.inSituStressApplied = 0;
        setLastCommand(panel ? panel->code : 0);
        redrawModel();
        updateEditMenuState();   // the generation can be undone even when no pick enabled Undo
    } else {
        // On failure the work lists and the empty meshes go, and the picked count gets back its
        // value from before the run, so the user can correct something and try again with the same
        // selection. No undo step is recorded.
        discardMeshWorkLists();
        removeEmptySurfaceMeshes();
        removeEmptyVolumeMeshes();
        if (failure) reportNotice(failure);
        selectionState.pickedCurveCount = (int16_t)kept;
    }
    // The node marks are cleared after either outcome. The surface, volume and curve marks stay,
    // because the two-edge shift uses the curve mark later to remove this run's result.
    meshWorkLists.firstNewNodeIndex = 0;
    meshCommandFirstNode = 0;
    if (window && panel->afterPick) {
        // A generator that clears the selection leaves the pick handler nothing to collect, but
        // the two-edge shift buttons generate again from the curves this run was given.
        std::vector<Curve*> given(selectionState.pickedCurveList,
                                  selectionState.pickedCurveList + selectionState.pickedCurveCount);
        // The saved count is copied along with the curves before afterPick runs, because the
        // handler collects into the same selection fields and may overwrite both.
        int32_t givenCount = selectionState.pickedCurveSavedCount;
        panel->afterPick(window);
        if (ok && selectionState.pickedCurveCount == 0 && !given.empty()) {
            // The list is made large enough before the copy, since afterPick may have left it in
            // another state. The curves are put back only if the run succeeded and the handler
            // collected none; a selection that is still there is left alone.
            ensurePickedCurveListCapacity((int32_t)given.size());
            for (size_t i = 0; i < given.size(); i++) selectionState.pickedCurveList[i] = given[i];
            selectionState.pickedCurveCount = (int16_t)given.size();
            selectionState.pickedCurveSavedCount = givenCount;
        }
    }
    return ok;
}

// Generates without needing the panel on screen: the record is found by its code, and
// runMeshGeneration accepts one without a window. The shape is the one last chosen in the panel.
bool runTransfiniteMappingGenerate() { return runMappedGenerate(meshFourEdgeSurface); }
bool runTriangularMappingGenerate() { return runMappedGenerate(meshThreeEdgeSurface); }

namespace {

// The tables as a generation's Undo left them: its Redo is offered only while they stay so.
std::vector<const void*> meshTablesFingerprint() {
    // Compares tables by the identity of their objects only: an object changed in place gives the
    // same print, one that is added, removed or replaced gives another.
    std::vector<const void*> print;
    auto add = [&print](void* const* table, int32_t live, int32_t capacity) {
        print.push_back(reinterpret_cast<const void*>((intptr_t)live));
        // Live entries are taken as they are, and beyond them the slots that still hold something,
        // which is where undone objects are parked. With 2 live of 4 slots holding A, B, C and
        // null, the print gets 2, A, B, C and the closing null.
        for (int32_t i = 0; table && i < capacity && (i < live || table[i]); ++i) print.push_back(table[i]);
        print.push_back(nullptr);
    };
    // For points and nodes the live count is also given as the capacity, so no parked entries are
    // looked for; curves, surfaces and volumes are searched up to the full capacity of their
    // tables.
    add(reinterpret_cast<void* const*>(modelTables.pointTable), modelTables.pointCount, modelTables.pointCount);
    add(reinterpret_cast<void* const*>(modelTables.curveTable), modelTables.curveCount, modelTables.curveCapacity);
    add(reinterpret_cast<void* const*>(modelTables.nodeTable), modelTables.nodeCount, modelTables.nodeCount);
    add(reinterpret_cast<void* const*>(modelTables.surfaceMeshTable), modelTables.surfaceMeshCount,
        modelTables.surfaceMeshCapacity);
    add(reinterpret_cast<void* const*>(modelTables.volumeMeshTable), modelTables.volumeMeshCount,
        modelTables.volumeMeshCapacity);
    print.push_back(reinterpret_cast<const void*>((intptr_t)modelTables.surfacePrimitiveCount));
    return print;
}

// The stamp of the mesh step Undo would take back, and the generation Undo took back
// with what it parked, for Redo.
uint32_t meshStepStamp = 0;
// The counts say how many volumes, surfaces and curves Undo took off the tables, which is what
// redoMeshGeneration needs to bring them back. A default-constructed value has step none and means
// there is nothing to redo.
struct MeshRedo {
    MeshUndoStep step = MeshUndoStep::none;
    uint32_t stamp = 0;
    int32_t volumes = 0, surfaces = 0, curves = 0;
    std::vector<const void*> tables;
};
MeshRedo meshRedo;

}  // namespace

void recordMeshUndoStep(MeshUndoStep step) {
    // An intersection step keeps its own data for stepping back and forth. It is dropped when a
    // step of another kind is recorded, and must survive when the step is the intersection itself.
    if (step != MeshUndoStep::surfaceIntersection) forgetSurfaceMeshIntersection();
    meshUndoStep = step;
    meshStepStamp = takeEditStepStamp();
    forgetPrimitiveCopies();
    // A new step: what Undo took back before can no longer be made again.
    meshRedo = MeshRedo();
    // A new mesh step also ends the Redo of model changes, so the two histories cannot be mixed
    // into a state that never existed.
    forgetUndoneModelChange();
}

void forgetMeshSteps() {
    forgetSurfaceMeshIntersection();
    forgetPrimitiveCopies();
    meshUndoStep = MeshUndoStep::none;
    meshRedo = MeshRedo();
}

bool canRedoMeshStep() {
    // Redo is offered only if no model change was recorded after the Undo: with the Undo stamped
    // 12, a change stamped 13 blocks it. An intersection asks its own module whether it can step
    // forward, while a generation compares the fingerprint of the tables.
    if (meshRedo.step == MeshUndoStep::surfaceIntersection)
        return modelChangeRecordedStamp() < meshRedo.stamp && canStepSurfaceMeshIntersection(true);
    return meshRedo.step != MeshUndoStep::none && modelChangeRecordedStamp() < meshRedo.stamp &&
           meshRedo.tables == meshTablesFingerprint();
}

bool undoLastMeshStep() {
    MeshUndoStep step = meshUndoStep;
    // Taken before the undo so that the differences can be formed afterwards: 5 surfaces before
    // and 4 after mean that one was parked and that Redo must bring back one.
    int32_t volumes = modelTables.volumeMeshCount, surfaces = modelTables.surfaceMeshCount;
    int32_t curves = modelTables.curveCount;
    switch (step) {
    case MeshUndoStep::surfaceGeneration: undoSurfaceGeneration(); break;
    case MeshUndoStep::volumeGeneration: undoVolumeGeneration(); break;
    case MeshUndoStep::surfaceDeletion: undoSurfaceDeletion(); break;
    case MeshUndoStep::volumeDeletion: undoVolumeDeletion(); break;
    case MeshUndoStep::surfaceIntersection:
        // When the intersection cannot be stepped back, the function leaves before meshUndoStep is
        // cleared, so the step stays recorded.
        if (!stepSurfaceMeshIntersection(false)) return false;
        break;
    default: return false;
    }
    meshUndoStep = MeshUndoStep::none;
    meshRedo = MeshRedo();
    // Deletions are not in this list, so undoing one leaves nothing to redo.
    if (step == MeshUndoStep::surfaceGeneration || step == MeshUndoStep::volumeGeneration ||
        step == MeshUndoStep::surfaceIntersection) {
        meshRedo.step = step;
        meshRedo.volumes = volumes - modelTables.volumeMeshCount;
        meshRedo.surfaces = surfaces - modelTables.surfaceMeshCount;
        meshRedo.curves = curves - modelTables.curveCount;
        // The print must be taken after the undo has changed the tables, because canRedoMeshStep
        // compares it with them as they stand later.
        meshRedo.tables = meshTablesFingerprint();
        meshRedo.stamp = takeEditStepStamp();
    }
    rebuildRegionsOfTool();
    return true;
}

bool redoLastMeshStep() {
    if (!canRedoMeshStep()) return false;
    // Moving takes the table list out of meshRedo. A fingerprint is never empty, so the emptied
    // list no longer matches and the same generation is not offered for Redo a second time.
    MeshRedo redo = std::move(meshRedo);
    if (redo.step == MeshUndoStep::surfaceIntersection) stepSurfaceMeshIntersection(true);
    else redoMeshGeneration(redo.volumes, redo.surfaces, redo.curves);
    // The step that was redone can be undone again, under a new stamp that makes it the latest
    // edit.
    meshUndoStep = redo.step;
    meshStepStamp = takeEditStepStamp();
    modelFileState.modelModifiedFlag = 1;
    rebuildRegionsOfTool();
    return true;
}

bool stepRegionToolCleanUp(bool redo) {
    // When the model change cannot be stepped, nothing else is touched: no modified flag, no
    // rebuilt regions.
    if (!(redo ? redoModelChange() : undoModelChange())) return false;
    modelFileState.modelModifiedFlag = 1;
    // A line with embedded elements may have come back or gone again: the pieces cut from
    // them are built anew from the live curves when next needed.
    if (embeddedBarCount > 0) discardAllEmbeddedBars();
    // The regions were found among the curves of the other state.
    if (toolState[wordCurrentTool] == toolSelectRegionBoundary) rebuildRegionsOfTool();
    else forgetPrimitiveRegionPick(), requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    return true;
}

bool stepMeshOrModelChange(bool redo) {
    if (redo) {
        bool mesh = canRedoMeshStep();
        // With both kinds open to Redo, the one with the higher stamp goes first. A mesh redo that
        // is no longer valid does not hold back the model change.
        if (canRedoModelChange() && (!mesh || modelChangeStamp() > meshRedo.stamp)) return stepRegionToolCleanUp(true);
        return mesh && redoLastMeshStep();
    }
    bool mesh = meshUndoStep != MeshUndoStep::none;
    // The later edit is undone first. With a mesh step stamped 7 and a model change stamped 9, the
    // first Undo takes back the model change and the next one the mesh step.
    if (canUndoModelChange() && (!mesh || modelChangeStamp() > meshStepStamp)) return stepRegionToolCleanUp(false);
    return mesh && undoLastMeshStep();
}

// Delete while the region tool picks for the automatic mesher: the surface meshes that
// fill the selected regions. Their unused boundary curves go with them, so the regions
// are found again.
namespace {
bool deleteMeshesOfSelectedRegions() {
    // The checks run from cheap to final: the right command, the user's consent to discard
    // results, then a selection that holds meshes. Each can end the deletion before anything is
    // removed.
    if (!isRegionMeshCommand()) return false;
    if (!confirmDiscardResults(1, "Deleting a model object", 0)) return false;
    if (!selectSurfaceMeshesOfSelectedRegions()) return false;
    purgeDiscardedSurfaceMeshes();
    bool deleted = deleteSelectedSurfaceMeshes();
    // Done even when the deletion reports failure, so the regions shown always come from the
    // current curves.
    rebuildRegionsOfTool();
    return deleted;
}
}  // namespace

void rebuildRegionsOfTool() {
    // Forgetting the primitive pick applies to every tool; the rest is for the region tool alone,
    // which makes the call harmless from Undo and Redo under other tools. The regions are built
    // first, since the check and the number shown depend on them.
    forgetPrimitiveRegionPick();
    if (toolState[wordCurrentTool] != toolSelectRegionBoundary) return;
    buildMeshRegions(false);
    checkSelectedRegionsForCommand();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    updateSelectedRegionNumber();
}

bool deleteSelectedMeshObjects() {
    // The current tool decides what is deleted. False is returned when it selects neither regions
    // nor meshes, or when the deletion did not take place, and then no undo step is recorded.
    int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectRegionBoundary) {
        if (!deleteMeshesOfSelectedRegions()) return false;
        recordMeshUndoStep(MeshUndoStep::surfaceDeletion);
        modelFileState.modelModifiedFlag = 1;
        return true;
    }
    if (tool == toolSelectSurfaceMesh) {
        if (!deleteSurfaceMeshesCommand()) return false;
        recordMeshUndoStep(MeshUndoStep::surfaceDeletion);
        return true;
    }
    if (tool == toolSelectVolumeMesh) {
        if (!deleteVolumeMeshesCommand()) return false;
        recordMeshUndoStep(MeshUndoStep::volumeDeletion);
        return true;
    }
    return false;
}

// ---- Shared helpers ---------------------------------------------------------------------

// The first volume of a plane model makes it a solid model and drops its attribute
// assignments: the user is asked before anything is generated.
bool confirmSolidConversion() {
    // Only a plane model without any volume needs the question; in every other case the answer is
    // true without a dialog.
    if (analysisSettings.modelClass != modelPlane || modelTables.volumeMeshCount > 0) return true;
    return reportQuestion("Model is to be transformed to 3D solid.  All attribute assignments will be cleared!!");
}

void saveMeshPanelDivision() {
    // Swaps the outside division for the panel's own. With 8 outside and no memory, the panel
    // opens with 8; if it is left at 12, restoreMeshPanelDivision remembers 12 and puts back 8,
    // and the next opening starts with 12.
    keptDivisionCount = curveDivision.divisionCount;
    keptWeights[0] = curveDivision.weightFirst;
    keptWeights[1] = curveDivision.weightSecond;
    if (meshPanelSettings.panelDivisionMemory != 0) curveDivision.divisionCount = meshPanelSettings.panelDivisionMemory;
    else meshPanelSettings.panelDivisionMemory = curveDivision.divisionCount;
}

void restoreMeshPanelDivision() {
    // The panel's division must be remembered before the next line overwrites it with the kept
    // one.
    meshPanelSettings.panelDivisionMemory = curveDivision.divisionCount;
    curveDivision.divisionCount = keptDivisionCount;
    setDivisionWeights(keptWeights[0], keptWeights[1]);
}

bool isDivisionInputInvalid() {
    return curveDivision.weightFirst <= 1e-6 || curveDivision.weightSecond <= 1e-6 || curveDivision.divisionCount <= 0;
}

bool checkSeedSurfaceElements() {
    // Only volume element kind 0 puts conditions on the seed surfaces; for the others the function
    // accepts any selection.
    if (meshPanelSettings.volumeElementKind != 0) return true;
    // Carries the node count of the first element through all picked surfaces, so a mixture is
    // found between surfaces as well as within one. It stays 0 when there are no elements, and
    // then neither curve test below applies.
    int32_t nodes = 0;
    for (int32_t i = 0; i < selectionState.pickedSurfaceCount; i++) {
        const SurfaceMesh* s = selectionState.pickedSurfaceList[i];
        for (int32_t e = 0; e < s->elementCount; e++) {
            int32_t n = s->elements[e]->nodeCount;
            if (n != 3 && n != 6) {
                reportNotice("The shape of seed surface elements is not triangle.");
                return false;
            }
            if (nodes && n != nodes) {
                reportNotice("The seed surface elements are not homogenious.");
                return false;
            }
            nodes = n;
        }
    }
    // The prisms' boundary cuts alternate along each curve: its intervals come in pairs
    // (fours for six-node triangles).
    for (int32_t i = 0; i < selectionState.pickedSurfaceCount; i++) {
        const SurfaceMesh* s = selectionState.pickedSurfaceList[i];
        for (int16_t c = 0; c < s->curveCount; c++) {
            int32_t count = countCurveChainNodes(s->curves[c]);
            // A chain with n nodes has n - 1 intervals, so an even node count means an odd
            // division: 5 nodes give 4 intervals and pass, 4 nodes give 3 and are refused.
            if (nodes == 3 && count % 2 == 0) {
                reportNotice("The bounding curves of seed surface should be divided in multiples of 2.");
                return false;
            }
            // The same reckoning in fours: 9 nodes make 8 intervals and leave remainder 1, while 7
            // nodes make 6 intervals, leave 3 and are refused.
            if (nodes == 6 && count % 4 != 1) {
                reportNotice("The bounding curves of seed surface should be divided in multiples of 4.");
                return false;
            }
        }
    }
    return true;
}

bool checkEvenDivisionForCompatibleMesh() {
    // An even division suits every element, so the surfaces are searched only for an odd one. A
    // single six-node or eight-node element is then enough to refuse it, because its mid-side
    // nodes need the intervals in pairs.
    if (curveDivision.divisionCount % 2 == 0) return true;
    for (int32_t i = 0; i < selectionState.pickedSurfaceCount; i++) {
        const SurfaceMesh* s = selectionState.pickedSurfaceList[i];
        for (int32_t e = 0; e < s->elementCount; e++)
            if (s->elements[e]->nodeCount == 6 || s->elements[e]->nodeCount == 8) {
                reportNotice("Even number of division is required for compatible mesh generation.");
                return false;
            }
    }
    return true;
}

bool checkEvenDivisionForShape(int32_t divisions) {
    // Tests both the shared curve division and the count the caller passes for the other
    // direction; for a shape with mid-side nodes either one being odd is enough to refuse.
    int16_t shape = meshWorkLists.elementShapeCode;
    if ((shape == shapeTriangle6 || shape == shapeQuad8) && (curveDivision.divisionCount % 2 == 1 || divisions % 2 == 1)) {
        reportNotice("Even number of division is required for the element shape.");
        return false;
    }
    return true;
}

void warnOddSeedCurveDivisions(int16_t shape) {
    // A warning only: nothing is returned and the command goes on. An even node count means an odd
    // number of intervals, and the first such curve ends the search, so the notice appears once.
    if (shape != shapeTriangle6 && shape != shapeQuad8) return;
    for (int32_t i = 0; i < selectionState.pickedCurveCount; i++)
        if (countCurveChainNodes(selectionState.pickedCurveList[i]) % 2 == 0) {
            reportNotice("Some of the seed curves have odd number of divisions. This mesh may not be used for future "
                         "3-D volume mesh genertation.");
            return;
        }
}

void enableArrangementForShape(WindowRef panel, int16_t shape) {
    bool triangles = shape == shapeTriangle3 || shape == shapeTriangle6;
    for (int16_t item = itemFirstArrangement; item <= itemLastArrangement; item++) {
        if (triangles) enableDialogItem(panel, item);
        else disableDialogItem(panel, item);
    }
    // In a line element model the "Optimal" arrangement is not offered, so a stored 0 is raised to
    // 1, "Union Jack". The setting itself changes, not just the button, which is why callers show
    // the arrangement after this call.
    if (triangles && isLineElementModel()) {
        disableDialogItem(panel, itemFirstArrangement);
        if (meshPanelSettings.triangleArrangement == 0) meshPanelSettings.triangleArrangement = 1;
    }
}

// ---- Menus ------------------------------------------------------------------------------

void handleMeshMenu(int16_t position) {
    // Tested before the question about discarding results, so a command that cannot run does not
    // first make the user give them up.
    if (position == itemIntersect && ElementOrder < 2) {
        reportNotice("This model is not compatible for surface mesh intersection.");
        return;
    }
    if (!confirmDiscardResults(1, "Generating a new mesh", 0)) return;
    switch (position) {
    case itemTwoEdges: openMappedCommand(meshTwoEdgeSurface); break;
    case itemThreeEdges: openMappedCommand(meshThreeEdgeSurface); break;
    case itemFourEdges: openMappedCommand(meshFourEdgeSurface); break;
    case itemBoxEdges: openMappedCommand(meshBoxEdges); break;
    case itemPrismEdges: openMappedCommand(meshPrismEdges); break;
    case itemTetraEdges: openMappedCommand(meshTetraEdges); break;
    case itemRevolveSurface: openSweepPanel(meshRevolvedSurface); break;
    case itemTwistSurface: openSweepPanel(meshTwistedSurface); break;
    case itemRevolveVolume: openSweepPanel(meshRevolvedVolume); break;
    case itemExtrudeSurface: openSweepPanel(meshExtrudedSurface); break;
    case itemExtrudeVolume: openSweepPanel(meshExtrudedVolume); break;
    case itemTwistVolume: openSweepPanel(meshTwistedVolume); break;
    case itemTranslateSurface: openTranslatePanel(meshTranslatedSurface); break;
    case itemTranslateVolume: openTranslatePanel(meshTranslatedVolume); break;
    case itemSurfAndEdges: openSurfaceAndEdgesPanel(); break;
    case itemExtrudeToCurve: openExtrudeToCurvePanel(); break;
    case itemCarve: openMeshCarvingPanel(); break;
    case itemOperate: openMeshOperationPanel(); break;
    case itemDeform: openMeshDeformationWindow(); break;
    case itemAutoSurface:
        // The tool is written into the record before the panel is opened, because opening selects
        // it. The call does nothing when no automatic mesher is registered, and the next line then
        // reports the item.
        pickCurvesOrRegionsFor(meshAutoSurface);
        if (findMeshCommandPanel(meshAutoSurface)) openMeshCommandPanel(meshAutoSurface);
        else reportChosenItemNotAvailable(position);
        break;
    case itemAutoVolume:
        if (findMeshCommandPanel(meshAutoVolume)) openMeshCommandPanel(meshAutoVolume);
        else reportChosenItemNotAvailable(position);
        break;
    case itemIdentifyExistingNodes:
        // A switch rather than a command: the flag is turned over and the menu tick is set from
        // the new value, so the two agree.
        identifyExistingNodes = !identifyExistingNodes;
        checkMenuItemAt(menuHandles.mesh, position, identifyExistingNodes != 0);
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
}

void handleAutoMeshOverMenu(int16_t position) {
    // Position 1 opens the primitive panel; every other position is taken as the terrain mesher,
    // which is reported as not available unless it has registered a panel.
    if (position == 1) {
        openAutoMeshPrimitivePanel();
        return;
    }
    int16_t code = meshAutoTerrain;
    if (findMeshCommandPanel(code)) openMeshCommandPanel(code);
    else reportChosenItemNotAvailable(position);
}
void handleExtrudeToMenu(int16_t position) {
    // 1 "Surface Primitive", 2 "Surface Mesh", 3 "XYZ Plane".
    if (position < 1 || position > 3) {
        reportChosenItemNotAvailable(position);
        return;
    }
    // The position is checked before this question, so an unknown item never leads to results
    // being discarded.
    if (!confirmDiscardResults(1, "Generating a new mesh", 0)) return;
    if (position == 1) openExtrudeToPrimitivePanel();
    else if (position == 2) openExtrudeToSurfaceMeshPanel();
    else openExtrudeToPlanePanel();
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
}
void handleMeshRefinementMenu(int16_t position) { runMeshRefinementCommand(position); }
void handleGeotechnicalMeshRefinementMenu(int16_t position) { runMeshRefinementCommandReduced(position); }
void handleSpecialTreatmentMenu(int16_t position) { reportChosenItemNotAvailable(position); }

namespace {

// The objects holding selected elements, and whether one of them has all its elements selected.
struct ElementSelectionOwners {
    // The running total over all objects of one kind. whole stays true once a single object is
    // completely selected, even when others are selected only in part.
    int32_t owners = 0;
    bool whole = false;
};

// Takes the total so far by value and returns the new one, so the caller must assign the result.
// An object with 40 elements and 12 selected adds an owner; with all 40 selected it also sets
// whole. A null entry counts as not selected, so an object holding one is never whole.
ElementSelectionOwners ownersOfSelectedElements(Element* const* elements, int32_t count, ElementSelectionOwners so) {
    int32_t picked = 0;
    for (int32_t e = 0; e < count; ++e) picked += elements[e] && elements[e]->selected ? 1 : 0;
    if (picked > 0) {
        ++so.owners;
        so.whole = so.whole || picked == count;
    }
    return so;
}

}  // namespace

void separateSelectedObjects(SeparationKind kind) {
    ElementSelectionOwners so;
    switch (kind) {
    case SeparationKind::curves: {
        bool any = false;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            any = true;
            // Walks the whole chain behind a selected curve: one piece with nodes is enough to
            // count the curve as meshed and refuse the command.
            for (const Curve* s = curve; s; s = s->next)
                if (s->nodeCount > 0) {
                    reportNotice("Meshed curves cannot be separated!");
                    return;
                }
        }
        if (!any) {
            reportNotice("Select surface, volume or curve elements to separate an object.");
            return;
        }
        break;
    }
    case SeparationKind::lineElements:
        // Counts curves, not elements: the search within a curve stops at its first selected
        // element, so owners goes up by at most one for each curve.
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            bool picked = false;
            for (const Curve* s = modelTables.curveTable[c]; s && !picked; s = s->next)
                for (int32_t e = 0; e < s->lineElementCount && !picked; ++e)
                    picked = s->lineElements[e] && s->lineElements[e]->selected;
            so.owners += picked ? 1 : 0;
        }
        if (so.owners > 1) reportNotice("Only one curve can be separated at once.");
        else if (so.owners == 0) reportNotice("Select line elements to separate.");
        // The notices above only explain; this line does the refusing. Separation goes on only
        // with exactly one owner, so none and several both end here.
        if (so.owners != 1) return;
        separateLineElements();
        return;
    case SeparationKind::surfaceElements:
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
            so = ownersOfSelectedElements(modelTables.surfaceMeshTable[m]->elements,
                                          modelTables.surfaceMeshTable[m]->elementCount, so);
        if (so.owners > 1) reportNotice("Only one surface can be separated at once.");
        else if (so.owners == 0) reportNotice("Select surface elements to separate.");
        else if (so.whole) reportNotice("Select a part of the surface elements to separate.");
        // Besides a single owner, a part of the elements must remain unselected, since separating
        // all of them would leave nothing behind in the original object.
        if (so.owners != 1 || so.whole) return;
        separateSurfaceElements();
        return;
    case SeparationKind::volumeElements:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            so = ownersOfSelectedElements(modelTables.volumeMeshTable[v]->elements,
                                          modelTables.volumeMeshTable[v]->elementCount, so);
        if (so.owners > 1) reportNotice("Only one volume can be separated at once.");
        else if (so.owners == 0) reportNotice("Select volume elements to separate.");
        else if (so.whole) reportNotice("Select a part of the volume elements to separate.");
        if (so.owners != 1 || so.whole) return;
        separateVolumeElements();
        return;
    case SeparationKind::other:
        reportNotice("Select surface, volume or curve elements to separate an object.");
        return;
    }
    // Of the cases above only selected curves without nodes break out of the switch to reach this
    // notice; the others return on their own.
    reportNotice("Separating the selected objects is not available in this version of the program yet.");
}

void closeMeshCommandPanel(int16_t panelCode, int16_t newCode) {
    if (panelCode == newCode) return;
    // The panels pick with the selection tools: choosing one keeps the command.
    if (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) return;
    // The axis of a sweep panel may be drawn with the line tool.
    if (newCode == toolStraightLine && isDefiningLineBeingDrawn()) return;
    finishCommandExit();
    // The new code is handed on because closePanel treats a following deletion differently and
    // passes the code to the panel's cleanUp.
    closePanel(findMeshCommandPanel(panelCode), newCode);
}

void registerMeshCommandExits() {
    registerCommandExit(commandEdgeToCurve, commandEdgeToCurve, closeEdgeToCurvePanel);
    registerCommandExitOfCode(meshExtrudedToPlane, meshExtrudedToPlane, closeMeshCommandPanel);
    registerCommandExit(commandMeshDeformation, commandMeshDeformation, closeMeshDeformationWindow);
    registerCommandExitOfCode(meshAutoTerrain, meshAutoTerrain, closeMeshCommandPanel);
    // Registers a whole range of codes with one handler, so it depends on the numeric order of the
    // mesh command codes. The handler is given the code being left and finds the panel from it.
    registerCommandExitOfCode(meshSurfaceAndEdges, meshTwoEdgeSurface, closeMeshCommandPanel);
    registerCommandExit(commandMeshReshaping, commandMeshReshaping, closeMeshReshapingWindow);
    registerCommandExit(commandMeshCarving, commandMeshCarving, closeMeshCarvingPanel);
    registerCommandExit(commandMeshOperation, commandMeshOperation, closeMeshOperationPanel);
}
