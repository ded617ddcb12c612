// The "Auto Mesh(Primitive)" panel. "Region on primitive surface": a click on the
// primitive picks the region of the curves on it that holds the click, and Generate
// meshes it, the rest, or all of the primitive. "Primitive surface + boundary curves":
// the boundary curves are picked with the curve tool and set by the panel's button, then
// the primitive is picked and Generate meshes the part of it the curves bound. Each part
// becomes surface meshes of its own.
// In region mode the view shows the part Generate would mesh in light blue.
// The "?" buttons show help pictures of the parts to mesh and of the two modes.
// Each opening turns the automatic curve division and the preset element size on, as the
// undivided curves on a primitive have no division of their own to keep.
#include "mesh/auto_meshing.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/rendering/primitive_region_preview.h"
#include "graphics/views/selection.h"
#include "mesh/mesh_menus.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/primitive_regions.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "platform/sketch_strokes.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/window_wrappers.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

int16_t primitivePartToMesh = 1;
uint8_t primitiveObjectMode = 0;

namespace {

constexpr uint16_t primitivePanelTemplate = 598;
constexpr int16_t itemGenerate = 1, itemTria3 = 2, itemQuad4 = 3, itemTria6 = 4, itemQuad8 = 5, itemPartHelp = 14,
                  itemModeHelp = 20, itemInside = 15,
                  itemOutside = 16, itemAll = 17, itemRegionMode = 21, itemCurveMode = 22, itemAutoDivision = 23,
                  itemPresetSize = 24, itemSizeLabel = 25, itemSizeField = 26, itemFirstLine = 27,
                  itemSecondLine = 28, itemThirdLine = 29;

const DialogItemTemplate primitivePanelItems[] = {
    {itemTria3, itemRadioButton, "Tria 3", 6, 6, 36, 10, itemStyleGroup},
    {itemQuad4, itemRadioButton, "Quad 4", 44, 6, 42, 10, 0},
    {itemTria6, itemRadioButton, "Tria 6", 88, 6, 36, 10, 0},
    {itemQuad8, itemRadioButton, "Quad 8", 126, 6, 42, 10, 0},
    {itemInside, itemRadioButton, "Inside", 6, 22, 50, 10, itemStyleGroup},
    {itemOutside, itemRadioButton, "Outside", 60, 22, 50, 10, 0},
    {itemAll, itemRadioButton, "All", 114, 22, 24, 10, 0},
    {itemPartHelp, itemPushButton, "?", 154, 21, 14, 12, 0},
    {itemRegionMode, itemRadioButton, "Region on primitive surface", 6, 36, 144, 10, itemStyleGroup},
    {itemModeHelp, itemPushButton, "?", 154, 35, 14, 12, 0},
    {itemCurveMode, itemRadioButton, "Primitive surface + boundary curves", 6, 48, 166, 10, 0},
    {itemAutoDivision, itemCheckBox, "Automatic curve division", 6, 62, 120, 10, 0},
    {itemPresetSize, itemCheckBox, "Apply preset element size", 6, 74, 120, 10, 0},
    {itemSizeLabel, itemStaticText, "Element size", 16, 88, 50, 10, 0},
    {itemSizeField, itemEdit, "", 68, 86, 46, 12, 0},
    {itemFirstLine, itemStaticText, "", 6, 102, 166, 10, 0},
    {itemSecondLine, itemStaticText, "", 6, 114, 166, 10, 0},
    {itemThirdLine, itemStaticText, "", 6, 126, 166, 10, 0},
    {itemGenerate, itemDefaultButton, "Set Boundary Curve", 90, 140, 78, 14, 0},
};
// The help pictures of the "?" buttons: the parts to mesh and the two ways of choosing
// what is meshed, as sketches drawn when the dialog opens.
constexpr uint16_t modeHelpTemplate = 291, partHelpTemplate = 292;
constexpr int16_t helpPicture = 2, pictureWidth = 200, pictureHeight = 96;
const DialogItemTemplate primitiveHelpItems[] = {
    {helpPicture, itemPicture, "", 6, 6, pictureWidth, pictureHeight, 0},
    {1, itemDefaultButton, "Close", 80, pictureHeight + 12, 50, 14, 0},
};
intptr_t primitiveHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
const DialogTemplate primitivePanelTemplates[] = {
    {primitivePanelTemplate, "Auto Mesh(Primitive)", 174, 160, DIALOG_ITEMS(primitivePanelItems), nullptr},
    {modeHelpTemplate, "Help", 212, pictureHeight + 32, DIALOG_ITEMS(primitiveHelpItems), primitiveHelpProc},
    {partHelpTemplate, "Help", 212, pictureHeight + 32, DIALOG_ITEMS(primitiveHelpItems), primitiveHelpProc},
};
DialogTemplateTable primitivePanelTemplateTable(primitivePanelTemplates, 3);

// A square primitive unrolled with a closed curve on it; the part to mesh hatched.
void sketchPart(int32_t left, int32_t top, int32_t size, bool inside, bool outside, const char* label) {
    const int32_t cx = left + size / 2, cy = top + size / 2, r = size / 4;
    sketchBox(left, top, left + size, top + size);
    for (int32_t y = top + 3; y < top + size; y += 4) {
        const int32_t dy = y - cy;
        const int32_t half = std::abs(dy) < r ? static_cast<int32_t>(std::sqrt(double(r * r - dy * dy))) : -1;
        if (half < 0) {
            if (outside) sketchLine(left + 1, y, left + size - 1, y);
            continue;
        }
        if (outside) sketchLine(left + 1, y, cx - half, y), sketchLine(cx + half, y, left + size - 1, y);
        if (inside) sketchLine(cx - half, y, cx + half, y);
    }
    for (int k = 0; k < 48; ++k) {
        const double a = k * 3.141592653589793 / 24, b = (k + 1) * 3.141592653589793 / 24;
        sketchLine(cx + int32_t(r * std::cos(a)), cy + int32_t(r * std::sin(a)), cx + int32_t(r * std::cos(b)),
                   cy + int32_t(r * std::sin(b)));
    }
    drawTextAt(left + 2, top + size + 14, label);
}

void drawPartHelp(int32_t width, int32_t height) {
    const int32_t size = std::min(width / 3 - 16, height - 24);
    sketchPart(8, 4, size, true, false, "Inside");
    sketchPart(8 + width / 3, 4, size, false, true, "Outside");
    sketchPart(8 + 2 * width / 3, 4, size, true, true, "All");
}

// Left: a click inside a region; right: the boundary curves picked, then the primitive.
void drawModeHelp(int32_t width, int32_t height) {
    const int32_t size = std::min(width / 2 - 24, height - 24);
    sketchPart(12, 4, size, true, false, "");
    const int32_t cx = 12 + size / 2, cy = 4 + size / 2;
    sketchLine(cx - 4, cy - 4, cx + 4, cy + 4);
    sketchLine(cx - 4, cy + 4, cx + 4, cy - 4);
    const int32_t left = width / 2 + 12;
    sketchPart(left, 4, size, true, false, "");
    drawTextAt(left + size / 2 - size / 4 - 10, 4 + size / 2 + 4, "1");
    drawTextAt(left + size / 2 + size / 4 + 4, 4 + size / 2 + 4, "2");
}

BitmapRef shownHelpPicture = nullptr;

intptr_t primitiveHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        const bool part = getDialogTemplateNumber(dialog) == partHelpTemplate;
        shownHelpPicture = drawSketchBitmap(dialogUnitsToPixelsX(pictureWidth), dialogUnitsToPixelsY(pictureHeight),
                                            part ? drawPartHelp : drawModeHelp);
        if (shownHelpPicture) setDialogItemBitmap(dialog, helpPicture, shownHelpPicture);
        return 1;
    }
    if (message == msgCommand && !messageSuppressionFlag && (int16_t)(word & 0xffff) == 1) endDialog(dialog, 1);
    return message == msgCommand;
}

// The panel steps aside while its help is shown.
void showPrimitiveHelp(WindowRef panel, uint16_t dialog) {
    withdrawWindow(panel);
    runModalDialog(dialog, programFrameWindow(), nullptr);
    if (shownHelpPicture) deleteGdiObject(shownHelpPicture);
    shownHelpPicture = nullptr;
    showWindow(panel, showNormal);
}

// The boundary curves set by the button, kept while the primitive is picked.
std::vector<Curve*> boundaryCurves;
SurfacePrimitive* chosenPrimitive = nullptr;

int16_t shapeItem() {
    bool quads = autoMeshElementShape == autoShapeQuadrilaterals;
    return autoMeshElementOrder == 1 ? (quads ? itemQuad4 : itemTria3) : (quads ? itemQuad8 : itemTria6);
}

void showLines(WindowRef panel, const char* first, const char* second, const char* third, bool emphasis = false) {
    setDialogItemText(panel, itemFirstLine, first);
    setDialogItemText(panel, itemSecondLine, second);
    setDialogItemText(panel, itemThirdLine, third);
    for (int16_t item : {itemFirstLine, itemSecondLine, itemThirdLine}) {
        if (emphasis) applyEmphasisFont(panel, item);
        else applyDialogFont(getDialogItemWindow(panel, item));
    }
}

std::vector<SurfacePrimitive*> selectedPrimitives() {
    std::vector<SurfacePrimitive*> picked;
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        if (modelTables.surfacePrimitiveTable[i]->selected) picked.push_back(modelTables.surfacePrimitiveTable[i]);
    return picked;
}

int16_t partItem() { return primitivePartToMesh == 3 ? itemAll : primitivePartToMesh == 2 ? itemOutside : itemInside; }

// Region mode: the one picked primitive, the region about the click on it and the loops
// Generate will mesh.
void afterRegionPick(WindowRef panel) {
    setDialogItemText(panel, itemGenerate, "Generate Mesh");
    std::vector<SurfacePrimitive*> picked = selectedPrimitives();
    if (picked.size() > 1) {
        reportNotice("Multiple selection is not allowed for the primitive surface mesh generation.");
        clearPrimitiveSelection();
        picked.clear();
    }
    // Only a click on the primitive says where the region is; a window pick does not.
    chosenPrimitive = picked.size() == 1 && picked[0] == currentSurfacePrimitive ? picked[0] : nullptr;
    freePrimitiveRegions();
    endPrimitiveRegionPreview();
    if (chosenPrimitive) {
        std::vector<Curve*> curves = curvesOnPrimitive(chosenPrimitive);
        if (curves.empty()) {
            showLines(panel, "No curves on", "the selected surface primitive.", "");
            disableDefaultButton(panel);
            chosenPrimitive = nullptr;
            return;
        }
        splitCurvesAtTouchingEnds(chosenPrimitive, curves);
        setUpPrimitiveRegions(chosenPrimitive, curves, true);
        collectPrimitiveMeshLoops(primitivePartToMesh);
        showLines(panel, "", "", "");
        enableDefaultButton(panel);
        drawPrimitiveRegionPreview();
        return;
    }
    showLines(panel, "1. Click a region on the primitive.", "2. Click \"Generate Mesh\" button.", "");
    disableDefaultButton(panel);
}

void afterPick(WindowRef panel) {
    if (primitiveObjectMode == 0) {
        afterRegionPick(panel);
        return;
    }
    if (toolState[wordCurrentTool] != toolSelectSurface) {
        setDialogItemText(panel, itemGenerate, "Set Boundary Curve");
        if (collectSelectedDividedCurves(false, false) && selectionState.pickedCurveCount >= 1) {
            showLines(panel, "", "", "");
            enableDefaultButton(panel);
        } else {
            showLines(panel, "1. Select the boundary curve(s).", "2. Select the primitive.", "3. Click \"Generate Mesh\" button.");
            disableDefaultButton(panel);
        }
        return;
    }
    setDialogItemText(panel, itemGenerate, "Generate Mesh");
    std::vector<SurfacePrimitive*> picked = selectedPrimitives();
    chosenPrimitive = picked.size() == 1 ? picked[0] : nullptr;
    if (chosenPrimitive) {
        bool allOn = true;
        for (const Curve* curve : boundaryCurves) allOn = allOn && liesOnPrimitive(curve, chosenPrimitive);
        if (!allOn) {
            // The curves are picked afresh.
            const bool one = boundaryCurves.size() == 1;
            boundaryCurves.clear();
            chosenPrimitive = nullptr;
            clearPrimitiveSelection();
            selectTool(toolSelectCurve);
            setDialogItemText(panel, itemGenerate, "Set Boundary Curve");
            showLines(panel, one ? "The selected curve is not" : "The selected curves are not", "on the primitive.",
                      "Select the boundary curve again.", true);
            beepWarning();
            disableDefaultButton(panel);
            return;
        }
        showLines(panel, "", "", "");
        enableDefaultButton(panel);
        return;
    }
    if (picked.size() > 1) {
        reportNotice("Multiple selection is not allowed for the primitive surface mesh generation.");
        clearPrimitiveSelection();
    }
    showLines(panel, "", "2. Select the primitive.", "3. Click \"Generate Mesh\" button.");
    disableDefaultButton(panel);
}

// The preset size belongs to the automatic division: greyed while that is off, the size
// itself only while it is applied.
void showSizeControls(WindowRef panel) {
    const bool automatic = autoCurveDivisionOff == 0;
    setCheckBox(panel, itemAutoDivision, automatic);
    setCheckBox(panel, itemPresetSize, automatic && applyPresetSize);
    for (int16_t item : {itemPresetSize, itemSizeLabel, itemSizeField}) {
        if (automatic && (item == itemPresetSize || applyPresetSize)) enableDialogItem(panel, item);
        else disableDialogItem(panel, item);
    }
}

// The typed size, or false with the notice when it is too small to divide by.
bool takePresetSize(WindowRef panel) {
    double size = 0;
    if (getDialogItemReal(panel, itemSizeField, &size)) averageElementSize = size;
    if (!autoCurveDivisionOff && applyPresetSize && !(averageElementSize >= smallestPresetElementSize)) {
        reportNotice("The preset element size is too small.");
        return false;
    }
    return true;
}

void initialisePrimitivePanel(WindowRef panel) {
    boundaryCurves.clear();
    chosenPrimitive = nullptr;
    forgetPrimitivePickMarker();
    autoCurveDivisionOff = 0;
    applyPresetSize = 1;
    setDialogItemReal(panel, itemSizeField, averageElementSize);
    showSizeControls(panel);
    checkRadioButton(panel, itemTria3, itemQuad8, shapeItem());
    checkRadioButton(panel, itemInside, itemAll, partItem());
    checkRadioButton(panel, itemRegionMode, itemCurveMode, primitiveObjectMode == 0 ? itemRegionMode : itemCurveMode);
    afterPick(panel);
}

bool meshEachLoop();

// The regions the boundary curves bound, or, when they are only the primitive's own edges,
// the part of the primitive within them.
bool generatePrimitiveMesh() {
    primitiveMeshSelectionMode = 1;
    const bool regions = collectPrimitiveMeshLoopsFromCurves(chosenPrimitive, boundaryCurves, primitivePartToMesh);
    const bool meshed =
        regions ? meshEachLoop()
                : autoMeshPrimitiveCurves(chosenPrimitive, boundaryCurves.data(),
                                          static_cast<int32_t>(boundaryCurves.size()), primitivePartToMesh);
    freePrimitiveRegions();
    return meshed;
}

bool generatePrimitiveRegionMesh() {
    primitiveMeshSelectionMode = 0;
    return meshEachLoop();
}

// Each loop of the list meshed by its side code; true when any was.
bool meshEachLoop() {
    std::vector<PrimitiveMeshLoop> loops = primitiveMeshLoops;
    bool any = false;
    if (loops.empty()) reportNotice("Invalid curve boundary number!");
    if (!loops.empty()) showWaitCursor();
    for (PrimitiveMeshLoop& loop : loops)
        any = autoMeshPrimitiveCurves(chosenPrimitive, loop.curves.data(), static_cast<int32_t>(loop.curves.size()),
                                      loop.side) ||
              any;
    if (!loops.empty()) showArrowCursor();
    return any;
}

// The pick marker goes with the panel, while the panel still counts as open.
void cleanUpPrimitivePanel(int16_t) {
    movePrimitivePickMarker(PixelPoint{-10000, -10000});
    endPrimitiveRegionPreview();
}

MeshCommandPanel primitivePanel = {meshAutoPrimitive, primitivePanelTemplate, "Auto Mesh(Primitive)", toolSelectCurve, false,
                                   false, initialisePrimitivePanel, nullptr, afterPick, cleanUpPrimitivePanel, nullptr};

void handlePrimitivePanelControl(WindowRef panel, int16_t item, int16_t notification) {
    if (notification != notifyClicked) return;
    if (item == itemPartHelp || item == itemModeHelp) {
        showPrimitiveHelp(panel, item == itemPartHelp ? partHelpTemplate : modeHelpTemplate);
    } else if (item >= itemTria3 && item <= itemQuad8) {
        autoMeshElementShape = item == itemQuad4 || item == itemQuad8 ? autoShapeQuadrilaterals : autoShapeTriangles;
        autoMeshElementOrder = item <= itemQuad4 ? 1 : 2;
        checkRadioButton(panel, itemTria3, itemQuad8, item);
    } else if (item >= itemInside && item <= itemAll) {
        primitivePartToMesh = static_cast<int16_t>(item - itemInside + 1);
        checkRadioButton(panel, itemInside, itemAll, item);
        afterPick(panel);
    } else if (item == itemRegionMode || item == itemCurveMode) {
        const uint8_t mode = item == itemRegionMode ? 0 : 1;
        checkRadioButton(panel, itemRegionMode, itemCurveMode, item);
        if (mode != primitiveObjectMode) {
            primitiveObjectMode = mode;
            boundaryCurves.clear();
            chosenPrimitive = nullptr;
            freePrimitiveRegions();
            endPrimitiveRegionPreview();
            clearPrimitiveSelection();
            selectTool(mode == 0 ? toolSelectSurface : toolSelectCurve);
        }
        afterPick(panel);
    } else if (item == itemAutoDivision) {
        autoCurveDivisionOff = !autoCurveDivisionOff;
        if (autoCurveDivisionOff) applyPresetSize = 0;
        showSizeControls(panel);
    } else if (item == itemPresetSize) {
        applyPresetSize = !applyPresetSize;
        showSizeControls(panel);
    } else if (item == itemGenerate && !takePresetSize(panel)) {
        return;
    } else if (item == itemGenerate && primitiveObjectMode == 0) {
        if (chosenPrimitive) {
            runMeshGeneration(&primitivePanel, generatePrimitiveRegionMesh, nullptr);
            // The region is clicked afresh for the next mesh.
            freePrimitiveRegions();
            endPrimitiveRegionPreview();
            clearPrimitiveSelection();
            setCurrentSurfacePrimitive(nullptr);
        }
        afterPick(panel);
    } else if (item == itemGenerate) {
        if (toolState[wordCurrentTool] != toolSelectSurface) {
            // The curves are kept and the primitive is picked next.
            if (!collectSelectedDividedCurves(false, false) || selectionState.pickedCurveCount < 1) return;
            boundaryCurves.assign(selectionState.pickedCurveList,
                                  selectionState.pickedCurveList + selectionState.pickedCurveCount);
            for (Curve* curve : boundaryCurves) curve->selected = 0;
            selectTool(toolSelectSurface);
        } else if (chosenPrimitive && !boundaryCurves.empty()) {
            runMeshGeneration(&primitivePanel, generatePrimitiveMesh, nullptr);
            boundaryCurves.clear();
            clearPrimitiveSelection();
            selectTool(toolSelectCurve);
        }
        afterPick(panel);
    }
}

}  // namespace

bool isPrimitiveMeshPanelOpen() {
    const MeshCommandPanel* panel = findMeshCommandPanel(meshAutoPrimitive);
    return panel && panel->window;
}

void forgetPrimitiveRegionPick() {
    const MeshCommandPanel* panel = findMeshCommandPanel(meshAutoPrimitive);
    if (!panel || !panel->window || primitiveObjectMode != 0) return;
    chosenPrimitive = nullptr;
    freePrimitiveRegions();
    endPrimitiveRegionPreview();
    clearPrimitiveSelection();
    setCurrentSurfacePrimitive(nullptr);
    afterPick(panel->window);
}

void openAutoMeshPrimitivePanel() {
    primitivePanel.control = handlePrimitivePanelControl;
    primitivePanel.tool = primitiveObjectMode == 0 ? toolSelectSurface : toolSelectCurve;
    registerMeshCommandPanel(&primitivePanel);
    openMeshCommandPanel(meshAutoPrimitive);
}
