// The "Auto Mesh(Surface)" panel: element shape and order, automatic curve division, and
// Generate, which meshes the regions picked with the region tool in a plane model, or the
// region the picked curves enclose in a 3-D model; a failure for want of a
// fitting division offers to make the curve divisions compatible and mesh again.
// Quadrilaterals are paved (rows from the boundary inwards) and triangles laid by the
// triangle front, or both made by the recursive subdivision, as the algorithm choice says.
#include "mesh/auto_meshing.h"
#include "graphics/views/selection.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "mesh/region_mesh_records.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"

#include <vector>

uint8_t autoCurveDivisionOff = 0;

namespace {

constexpr uint16_t autoSurfaceTemplate = 596;
constexpr int16_t itemGenerate = 1, itemTria3 = 2, itemQuad4 = 3, itemTria6 = 4, itemQuad8 = 5, itemAutoDivision = 8,
                  itemPresetSize = 9, itemSizeLabel = 10, itemSizeField = 11, itemPaving = 13, itemSubdivision = 14;

const DialogItemTemplate autoSurfaceItems[] = {
    {itemTria3, itemRadioButton, "Tria 3", 6, 6, 40, 10, itemStyleGroup},
    {itemQuad4, itemRadioButton, "Quad 4", 50, 6, 46, 10, 0},
    {itemTria6, itemRadioButton, "Tria 6", 100, 6, 40, 10, 0},
    {itemQuad8, itemRadioButton, "Quad 8", 144, 6, 46, 10, 0},
    {itemPaving, itemRadioButton, "Advancing front (paving)", 6, 20, 104, 10, itemStyleGroup},
    {itemSubdivision, itemRadioButton, "Recursive subdivision", 112, 20, 92, 10, 0},
    {itemAutoDivision, itemCheckBox, "Automatic curve division", 6, 36, 120, 10, 0},
    {itemPresetSize, itemCheckBox, "Apply preset element size", 6, 50, 120, 10, 0},
    {itemSizeLabel, itemStaticText, "Element size", 16, 66, 50, 10, 0},
    {itemSizeField, itemEdit, "", 68, 64, 46, 12, 0},
    {itemGenerate, itemDefaultButton, "Generate", 140, 64, 56, 14, 0},
};
const DialogTemplate autoSurfaceTemplates[] = {
    {autoSurfaceTemplate, "Auto Mesh(Surface)", 210, 84, autoSurfaceItems,
     (int32_t)(sizeof autoSurfaceItems / sizeof autoSurfaceItems[0]), nullptr},
};
DialogTemplateTable autoSurfaceTemplateTable(autoSurfaceTemplates, 1);

int16_t shapeItem() {
    bool quads = autoMeshElementShape == autoShapeQuadrilaterals;
    return autoMeshElementOrder == 1 ? (quads ? itemQuad4 : itemTria3) : (quads ? itemQuad8 : itemTria6);
}

int16_t algorithmItem() { return autoMeshChoice().algorithm == autoMeshByPaving ? itemPaving : itemSubdivision; }

// The preset size belongs to the automatic division: greyed while that is off, the size
// itself only while it is applied.
void showSizeControls(WindowRef panel) {
    bool automatic = autoCurveDivisionOff == 0;
    setCheckBox(panel, itemPresetSize, automatic && applyPresetSize);
    for (int16_t item : {itemPresetSize, itemSizeLabel, itemSizeField}) {
        bool on = automatic && (item == itemPresetSize || applyPresetSize);
        if (on) enableDialogItem(panel, item);
        else disableDialogItem(panel, item);
    }
}

void readPresetSize(WindowRef panel) {
    double size = 0;
    if (getDialogItemReal(panel, itemSizeField, &size)) averageElementSize = size;
}

void initialiseAutoSurfacePanel(WindowRef panel) {
    checkRadioButton(panel, itemTria3, itemQuad8, shapeItem());
    checkRadioButton(panel, itemPaving, itemSubdivision, algorithmItem());
    setCheckBox(panel, itemAutoDivision, autoCurveDivisionOff == 0);
    setDialogItemReal(panel, itemSizeField, averageElementSize);
    showSizeControls(panel);
}

// Dialog 423: why the curve division does not suit the elements, and the offer to fix it.
constexpr uint16_t compatibleDivisionDialog = 423;
constexpr int16_t itemMakeCompatible = 1, itemFirstReason = 10, itemSecondReason = 11;

const DialogItemTemplate compatibleDivisionItems[] = {
    {itemFirstReason, itemStaticText, "", 8, 8, 230, 10, 0},
    {itemSecondReason, itemStaticText, "", 8, 20, 230, 10, 0},
    {itemMakeCompatible, itemDefaultButton, "Make compatible division", 20, 40, 110, 14, 0},
    {2, itemPushButton, "Cancel", 150, 40, 70, 14, 0},
};
const DialogTemplate compatibleDivisionTemplates[] = {
    {compatibleDivisionDialog, "Incompatible Curve Division!", 246, 62, DIALOG_ITEMS(compatibleDivisionItems), nullptr},
};
DialogTemplateTable compatibleDivisionTemplateTable(compatibleDivisionTemplates, 1);

intptr_t compatibleDivisionProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        bool quads = autoMeshElementShape == autoShapeQuadrilaterals;
        const char* first = "curves are not compatible for 8 node quadrilateral elements.";
        const char* second = "";
        if (autoMeshErrorCode == autoMeshOddCurveDivisions && !quads)
            first = "curves are not compatible for 6 node triangular elements.";
        else if (autoMeshErrorCode != autoMeshOddCurveDivisions && autoMeshElementOrder == 1)
            first = "curves are not compatible for 4 node quadrilateral elements.",
            second = "- Total number of divisions for all curves should be even.";
        else if (autoMeshErrorCode != autoMeshOddCurveDivisions)
            second = "- Total number of divisions for all curves should be in multiple of 4.";
        setDialogItemText(dialog, itemFirstReason, first);
        setDialogItemText(dialog, itemSecondReason, second);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    if (item == itemMakeCompatible || item == 2) endDialog(dialog, item == itemMakeCompatible ? 1 : -1);
    return 1;
}

bool askForCompatibleDivision() { return runModalDialog(compatibleDivisionDialog, mainFrameWindow, compatibleDivisionProc) == 1; }

// One meshing of what is picked: 1 meshed, 0 failed, -1 refused and told already.
// With the advancing front chosen, quadrilaterals are paved and triangles laid by the triangle front.
int16_t meshPicked(bool regions) {
    autoMeshChoice().paveThisRun = autoMeshChoice().algorithm == autoMeshByPaving;
    int16_t result = regions ? meshSelectedRegions() : autoMeshSelectedRegion(false) ? 1 : 0;
    autoMeshChoice().paveThisRun = 0;
    return result;
}

// Generate: the selected regions with the region tool, else the region the picked curves
// enclose; a failure for want of a fitting division offers to make the divisions compatible.
bool generateAutoMesh() {
    if (!autoCurveDivisionOff && applyPresetSize && !(averageElementSize >= smallestPresetElementSize)) {
        reportNotice("The preset element size is too small.");
        return false;
    }
    bool regions = toolState[wordCurrentTool] == toolSelectRegionBoundary;
    std::vector<MeshRegion*> chosen;
    for (MeshRegion* r : meshRegionList)
        if (r->selected) chosen.push_back(r);
    if (regions && chosen.empty()) {
        autoMeshErrorCode = 6;
        reportNotice("No region selected!");
        return false;
    }
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    autoMeshErrorCode = 0;
    int16_t result = meshPicked(regions);
    if (result == 1) return true;
    // Already meshed or not usable: told already, nothing to re-divide.
    if (result == -1) return false;
    switch (autoMeshErrorCode) {
    case 3: reportNotice("Selected curves are not compatible for automatic generation of quadratic elements!"); return false;
    case 4: reportNotice("Automatic mesh generation failed due to mismatching nodes!"); return false;
    case 5: reportNotice("Automatic triangulation failed!"); return false;
    default: break;
    }
    if (!askForCompatibleDivision()) {
        autoMeshErrorCode = 0;
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) autoMeshErrorCode = 2;
        bool divided = true;
        if (regions) {
            for (MeshRegion* region : chosen) {
                std::vector<Curve*> curves = regionMeshCurves(region);
                divided = makeCompatibleDivisionOfCurves(curves.data(), static_cast<int32_t>(curves.size())) && divided;
            }
        } else {
            divided = makeCompatibleDivisionOfCurves(picked.data(), static_cast<int32_t>(picked.size()));
        }
        if (!divided) break;
        for (MeshRegion* region : chosen) region->selected = 1;
        int16_t again = meshPicked(regions);
        if (again == 1) return true;
        if (again == -1) return false;
    }
    reportNotice(autoMeshErrorCode == 0 ? "Automatic triangulation was canceled!"
                                        : "Modification of curve division failed.  Automatic triangulation failed!");
    return false;
}

void handleAutoSurfaceControl(WindowRef panel, int16_t item, int16_t notification) {
    if (item == itemSizeField) {
        readPresetSize(panel);
        return;
    }
    if (notification != notifyClicked) return;
    if (item >= itemTria3 && item <= itemQuad8) {
        autoMeshElementShape = item == itemQuad4 || item == itemQuad8 ? autoShapeQuadrilaterals : autoShapeTriangles;
        autoMeshElementOrder = item <= itemQuad4 ? 1 : 2;
        checkRadioButton(panel, itemTria3, itemQuad8, item);
    } else if (item == itemPaving || item == itemSubdivision) {
        autoMeshChoice().algorithm = item == itemPaving ? autoMeshByPaving : autoMeshBySubdivision;
        checkRadioButton(panel, itemPaving, itemSubdivision, item);
    } else if (item == itemAutoDivision) {
        autoCurveDivisionOff = !autoCurveDivisionOff;
        if (autoCurveDivisionOff) applyPresetSize = 0;
        setCheckBox(panel, itemAutoDivision, autoCurveDivisionOff == 0);
        showSizeControls(panel);
    } else if (item == itemPresetSize) {
        applyPresetSize = !applyPresetSize;
        showSizeControls(panel);
    } else if (item == itemGenerate) {
        readPresetSize(panel);
        runAutoMeshGenerate();
    }
}

// With the curve tool (a 3-D model) Generate needs a picked outline: divided curves that
// join end to end while "Automatic curve division" is off.
void afterPick(WindowRef panel) {
    if (toolState[wordCurrentTool] == toolSelectRegionBoundary) {
        checkSelectedRegionsForCommand();
        return;
    }
    bool ready = collectSelectedDividedCurves(autoCurveDivisionOff != 0, false) &&
                 selectionState.pickedCurveCount >= 1 &&
                 (!autoCurveDivisionOff ||
                  curvesFormChains(selectionState.pickedCurveList, selectionState.pickedCurveCount, 300));
    if (ready) enableDefaultButton(panel);
    else disableDefaultButton(panel);
}

MeshCommandPanel autoSurfacePanel = {meshAutoSurface, autoSurfaceTemplate, "Auto Mesh(Surface)", toolSelectRegionBoundary,
                                     false, false, initialiseAutoSurfacePanel, handleAutoSurfaceControl, afterPick, nullptr, nullptr};

struct RegisterAutoSurfacePanel {
    RegisterAutoSurfacePanel() { registerMeshCommandPanel(&autoSurfacePanel); }
} registerAutoSurfacePanel;

}  // namespace

bool checkSelectedRegionsForCommand() {
    if (!isRegionMeshCommand()) return false;
    std::vector<MeshRegion*> chosen;
    for (MeshRegion* r : meshRegionList)
        if (r->selected) chosen.push_back(r);
    // One region stays selected whatever its check says; Generate then tells why.
    if (chosen.size() == 1) checkRegionForCommand(chosen[0]);
    else if (chosen.size() > 1) checkSeveralRegionsForCommand();
    bool usable = false;
    for (MeshRegion* r : meshRegionList) usable = usable || r->selected;
    MeshCommandPanel* command = findMeshCommandPanel(toolState[wordCurrentCommand]);
    if (WindowRef panel = command ? command->window : nullptr) {
        if (usable) enableDefaultButton(panel);
        else disableDefaultButton(panel);
    }
    return usable;
}

bool runAutoMeshGenerate() { return runMeshGeneration(&autoSurfacePanel, generateAutoMesh, nullptr); }
