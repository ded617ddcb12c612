// The "Auto Mesh(Surface)" panel: element shape and order, automatic curve division, and
// Generate, which meshes the regions picked with the region tool in a plane model, or the
// region the picked curves enclose in a 3-D model; a failure for want of a
// fitting division offers to make the curve divisions compatible and mesh again. Also the
// "Auto Mesh(Terrain)" panel, its contour file and its "Terrain Adjustment" dialog.
// Quadrilaterals are paved (rows from the boundary inwards) and triangles laid by the
// triangle front, or both made by the recursive subdivision, as the algorithm choice says.
#include "mesh/auto_meshing.h"
#include "graphics/views/selection.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "mesh/region_mesh_records.h"
#include "mesh/relief_data.h"
#include "mesh/relief_mesh.h"
#include "model/model_records.h"
#include "platform/file_references.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "platform/sketch_strokes.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/window_wrappers.h"
#include "session/view_requests.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Zero means the division is automatic, so both panels show their check box as the inverse of this
// flag. The surface and terrain panels toggle the same variable, and each reads it again when it
// is initialised.
uint8_t autoCurveDivisionOff = 0;

namespace {

constexpr uint16_t autoSurfaceTemplate = 596;
// The four shapes must stay consecutive, 2 to 5, with the linear ones first: the radio group is
// given as a range, and handleAutoSurfaceControl takes any shape up to itemQuad4 as first order.
// The two algorithm items are likewise used as a range.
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

// Turns the shared shape and order back into a radio button. Any order other than 1 counts as
// quadratic, so quadrilaterals of order 2 give itemQuad8.
int16_t shapeItem() {
    bool quads = autoMeshElementShape == autoShapeQuadrilaterals;
    return autoMeshElementOrder == 1 ? (quads ? itemQuad4 : itemTria3) : (quads ? itemQuad8 : itemTria6);
}

// Any algorithm value other than paving shows as the subdivision, so one of the two buttons is
// marked whatever is stored.
int16_t algorithmItem() { return autoMeshChoice().algorithm == autoMeshByPaving ? itemPaving : itemSubdivision; }

// The preset size belongs to the automatic division: greyed while that is off, the size
// itself only while it is applied.
void showSizeControls(WindowRef panel) {
    // Both flags are tested because applyPresetSize may still be set while the automatic division
    // is off. The box then shows unchecked, but the stored flag is not altered here.
    bool automatic = autoCurveDivisionOff == 0;
    setCheckBox(panel, itemPresetSize, automatic && applyPresetSize);
    for (int16_t item : {itemPresetSize, itemSizeLabel, itemSizeField}) {
        bool on = automatic && (item == itemPresetSize || applyPresetSize);
        if (on) enableDialogItem(panel, item);
        else disableDialogItem(panel, item);
    }
}

// Text that does not read as a number leaves averageElementSize as it was. The lower limit is not
// tested here but in generateAutoMesh, so a half-typed size can be stored meanwhile.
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
// Items 1 and 2 end the dialog; the two reason lines are empty in the template and filled when the
// dialog opens.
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

// Picks the reason from autoMeshErrorCode and the shared shape and order, so these must still hold
// the values of the failed run when the dialog opens. For example, order 1 with a code other than
// autoMeshOddCurveDivisions asks for an even total, while order 2 with such a code asks for a
// multiple of 4.
intptr_t compatibleDivisionProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        bool quads = autoMeshElementShape == autoShapeQuadrilaterals;
        // This is the text for an odd division with quadrilaterals; the branches below replace
        // only what differs from it.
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
    // Other commands are taken as handled but leave the dialog open.
    if (item == itemMakeCompatible || item == 2) endDialog(dialog, item == itemMakeCompatible ? 1 : -1);
    return 1;
}

// Any result but 1 counts as a refusal, so Cancel, which gives -1, leaves the curve divisions
// alone.
bool askForCompatibleDivision() { return runModalDialog(compatibleDivisionDialog, mainFrameWindow, compatibleDivisionProc) == 1; }

// One meshing of what is picked: 1 meshed, 0 failed, -1 refused and told already.
// With the advancing front chosen, quadrilaterals are paved and triangles laid by the triangle front.
int16_t meshPicked(bool regions) {
    autoMeshChoice().paveThisRun = autoMeshChoice().algorithm == autoMeshByPaving;
    int16_t result = regions ? meshSelectedRegions() : autoMeshSelectedRegion(false) ? 1 : 0;
    // Cleared on success and failure alike, so that a later meshing which does not come through
    // here does not find the paving request of this one.
    autoMeshChoice().paveThisRun = 0;
    return result;
}

// Generate: the selected regions with the region tool, else the region the picked curves
// enclose; a failure for want of a fitting division offers to make the divisions compatible.
bool generateAutoMesh() {
    // The comparison is negated so that a size which is not a number is refused as well as one
    // that is too small. Without the automatic division or the preset, the size is not tested at
    // all.
    if (!autoCurveDivisionOff && applyPresetSize && !(averageElementSize >= smallestPresetElementSize)) {
        reportNotice("The preset element size is too small.");
        return false;
    }
    bool regions = toolState[wordCurrentTool] == toolSelectRegionBoundary;
    // The selected regions are noted before the first run because the retries below set their
    // selection again. The pointers are kept across the runs, so the regions must outlive them.
    std::vector<MeshRegion*> chosen;
    for (MeshRegion* r : meshRegionList)
        if (r->selected) chosen.push_back(r);
    if (regions && chosen.empty()) {
        autoMeshErrorCode = 6;
        reportNotice("No region selected!");
        return false;
    }
    // A copy of the picked curves, so that the retries divide the curves of the original pick even
    // if the selection list changes during the first run.
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    // Reset before the run, so that the code examined after a failure comes from this run and not
    // from an earlier one.
    autoMeshErrorCode = 0;
    int16_t result = meshPicked(regions);
    if (result == 1) return true;
    // Already meshed or not usable: told already, nothing to re-divide.
    if (result == -1) return false;
    // Codes 3, 4 and 5 end here with their own message, since the offer of a new division is not
    // made for them. Every other code, 0 included, goes on to that offer.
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
    // At most two rounds of dividing and meshing. The first keeps the error code the failed run
    // left; the second sets it to 2 before dividing, so what the division and the meshing find
    // there differs between the rounds.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) autoMeshErrorCode = 2;
        bool divided = true;
        if (regions) {
            for (MeshRegion* region : chosen) {
                std::vector<Curve*> curves = regionMeshCurves(region);
                // The call stands before "&& divided" on purpose: the other way round, one region
                // that fails would stop the remaining regions from being divided in this round.
                divided = makeCompatibleDivisionOfCurves(curves.data(), static_cast<int32_t>(curves.size())) && divided;
            }
        } else {
            divided = makeCompatibleDivisionOfCurves(picked.data(), static_cast<int32_t>(picked.size()));
        }
        // A division that fails ends the retries at once and leads to the message below; the
        // second round follows only a division that succeeded and a meshing that still failed.
        if (!divided) break;
        // meshSelectedRegions works from the selection, so the regions noted at the start are
        // selected again in case the previous run dropped them.
        for (MeshRegion* region : chosen) region->selected = 1;
        int16_t again = meshPicked(regions);
        if (again == 1) return true;
        if (again == -1) return false;
    }
    // The error code picks the wording: 0 is told as a cancelled triangulation, anything else as a
    // failure of the curve division.
    reportNotice(autoMeshErrorCode == 0 ? "Automatic triangulation was canceled!"
                                        : "Modification of curve division failed.  Automatic triangulation failed!");
    return false;
}

// The size field is handled before the test for a click, because an edit field sends other
// notifications; each one that arrives here reads the size again.
void handleAutoSurfaceControl(WindowRef panel, int16_t item, int16_t notification) {
    if (item == itemSizeField) {
        readPresetSize(panel);
        return;
    }
    if (notification != notifyClicked) return;
    if (item >= itemTria3 && item <= itemQuad8) {
        // Items 3 and 5 are the quadrilaterals, and items 2 and 3 are first order. Item 5, for
        // example, gives quadrilaterals of order 2.
        autoMeshElementShape = item == itemQuad4 || item == itemQuad8 ? autoShapeQuadrilaterals : autoShapeTriangles;
        autoMeshElementOrder = item <= itemQuad4 ? 1 : 2;
        checkRadioButton(panel, itemTria3, itemQuad8, item);
        // A change of element shape or order also withdraws the undo; the other choices in this
        // panel leave it available.
        selectionState.undoAvailable = 0;
    } else if (item == itemPaving || item == itemSubdivision) {
        autoMeshChoice().algorithm = item == itemPaving ? autoMeshByPaving : autoMeshBySubdivision;
        checkRadioButton(panel, itemPaving, itemSubdivision, item);
    } else if (item == itemAutoDivision) {
        autoCurveDivisionOff = !autoCurveDivisionOff;
        // Switching the automatic division off drops the preset as well, and switching it on again
        // does not bring the preset back: the user has to tick it anew.
        if (autoCurveDivisionOff) applyPresetSize = 0;
        setCheckBox(panel, itemAutoDivision, autoCurveDivisionOff == 0);
        showSizeControls(panel);
    } else if (item == itemPresetSize) {
        applyPresetSize = !applyPresetSize;
        showSizeControls(panel);
    } else if (item == itemGenerate) {
        // The field is read once more, so that the run uses the size now shown and not one stored
        // at an earlier notification.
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
    // The collection comes first because the count and the list tested after it are read from
    // selectionState. While the division is automatic, one picked curve is enough and the chain
    // test is skipped.
    bool ready = collectSelectedDividedCurves(autoCurveDivisionOff != 0, false) &&
                 selectionState.pickedCurveCount >= 1 &&
                 (!autoCurveDivisionOff ||
                  curvesFormChains(selectionState.pickedCurveList, selectionState.pickedCurveCount, 300));
    if (ready) enableDefaultButton(panel);
    else disableDefaultButton(panel);
}

// Registered by address, so it must live as long as the program. Its window member is what
// checkSelectedRegionsForCommand uses to reach the open panel.
MeshCommandPanel autoSurfacePanel = {meshAutoSurface, autoSurfaceTemplate, "Auto Mesh(Surface)", toolSelectRegionBoundary,
                                     false, false, initialiseAutoSurfacePanel, handleAutoSurfaceControl, afterPick, nullptr, nullptr};

// The constructor of this namespace-scope object registers the panel during static initialisation.
// It has to stand below autoSurfacePanel, so that the record is already built when its address is
// handed over.
struct RegisterAutoSurfacePanel {
    RegisterAutoSurfacePanel() { registerMeshCommandPanel(&autoSurfacePanel); }
} registerAutoSurfacePanel;

}  // namespace

// Checks the selected regions for the current command and sets the Generate button of that
// command's panel, whichever panel it is. For a command that does not mesh regions it returns
// false and leaves every button alone.
bool checkSelectedRegionsForCommand() {
    if (!isRegionMeshCommand()) return false;
    std::vector<MeshRegion*> chosen;
    for (MeshRegion* r : meshRegionList)
        if (r->selected) chosen.push_back(r);
    // One region stays selected whatever its check says; Generate then tells why.
    if (chosen.size() == 1) checkRegionForCommand(chosen[0]);
    else if (chosen.size() > 1) checkSeveralRegionsForCommand();
    bool usable = false;
    // The selection is counted again instead of using the size of chosen, because the checks above
    // may have deselected regions. With three regions picked and all of them dropped, the result
    // is false and the button is greyed.
    for (MeshRegion* r : meshRegionList) usable = usable || r->selected;
    MeshCommandPanel* command = findMeshCommandPanel(toolState[wordCurrentCommand]);
    // A command without a registered panel, or whose panel has no window, has no button to set;
    // the result is returned all the same.
    if (WindowRef panel = command ? command->window : nullptr) {
        if (usable) enableDefaultButton(panel);
        else disableDefaultButton(panel);
    }
    return usable;
}

// No failure text is passed, unlike in the terrain panel, because generateAutoMesh reports its own
// reasons.
bool runAutoMeshGenerate() { return runMeshGeneration(&autoSurfacePanel, generateAutoMesh, nullptr); }

// "Auto Mesh(Terrain)": panel 601 and the "Terrain Adjustment" dialog 170.
namespace {

constexpr uint16_t terrainPanelTemplate = 601, terrainAdjustmentDialog = 170, terrainGuideDialog = 190;
// The shapes are ordered differently from the surface panel: both triangles come first, then both
// quadrilaterals. The item numbers of the two panels must therefore not be mixed. The axes X, Y
// and Z are 15, 16 and 17, so an item less terrainAxisX is the axis index 0, 1 or 2.
constexpr int16_t terrainGuide = 18, terrainGenerate = 1, terrainTria3 = 2, terrainTria6 = 3, terrainQuad4 = 4, terrainQuad8 = 5,
                  terrainAutoDivision = 8, terrainPaving = 13, terrainSubdivision = 14, terrainAxisX = 15, terrainAxisZ = 17,
                  terrainAxisGroup = 19;

const DialogItemTemplate terrainPanelItems[] = {
    {terrainTria3, itemRadioButton, "Tria 3", 6, 6, 40, 10, itemStyleGroup},
    {terrainTria6, itemRadioButton, "Tria 6", 50, 6, 40, 10, 0},
    {terrainQuad4, itemRadioButton, "Quad 4", 94, 6, 46, 10, 0},
    {terrainQuad8, itemRadioButton, "Quad 8", 144, 6, 46, 10, 0},
    {terrainPaving, itemRadioButton, "Advancing front (paving)", 6, 20, 104, 10, itemStyleGroup | itemStyleDisabled},
    {terrainSubdivision, itemRadioButton, "Recursive subdivision", 112, 20, 92, 10, itemStyleDisabled},
    {terrainAutoDivision, itemCheckBox, "Automatic curve division", 6, 34, 120, 10, 0},
    {terrainAxisGroup, itemGroupBox, "Direction of Elevation", 6, 48, 120, 26, 0},
    {terrainAxisX, itemRadioButton, "X", 14, 59, 24, 10, itemStyleGroup},
    {16, itemRadioButton, "Y", 44, 59, 24, 10, 0},
    {terrainAxisZ, itemRadioButton, "Z", 74, 59, 24, 10, 0},
    {terrainGuide, itemPushButton, "?", 176, 36, 20, 14, 0},
    {terrainGenerate, itemDefaultButton, "Generate", 140, 58, 56, 14, 0},
};

// The guide: the procedure and an example contour file, with an open and a closed contour.
constexpr int16_t guidePicture = 2, guideWidth = 300, guideHeight = 200;
const DialogItemTemplate terrainGuideItems[] = {
    {guidePicture, itemPicture, "", 6, 6, guideWidth, guideHeight, 0},
    {1, itemDefaultButton, "Close", guideWidth / 2 - 19, guideHeight + 12, 50, 14, 0},
};
// Declared ahead because the template table below holds its address.
intptr_t terrainMeshGuideDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

constexpr int16_t adjustOffsetX = 8, adjustOffsetY = 9, adjustScale = 11, adjustRegionX = 20, adjustRegionY = 21,
                  adjustContourX = 22, adjustContourY = 23, adjustContourZ = 24, adjustPicture = 40;
// These are dialog units and serve both the template and the mouse arithmetic, which converts them
// to pixels. Moving the picture in the template by other means would put the pointer reading and
// the drawing out of step.
constexpr int16_t previewLeft = 206, previewTop = 6, previewWidth = 164, previewHeight = 158, adjustPointer = 41;
const DialogItemTemplate terrainAdjustmentItems[] = {
    {30, itemStaticText, "Range of Mesh Region", 8, 6, 120, 10, 0},
    {adjustRegionX, itemStaticText, "", 14, 18, 180, 10, 0},
    {adjustRegionY, itemStaticText, "", 14, 30, 180, 10, 0},
    {31, itemStaticText, "Range of Terrain Contour", 8, 46, 120, 10, 0},
    {adjustContourX, itemStaticText, "", 14, 58, 180, 10, 0},
    {adjustContourY, itemStaticText, "", 14, 70, 180, 10, 0},
    {adjustContourZ, itemStaticText, "", 14, 82, 180, 10, 0},
    {32, itemStaticText, "Terrain Contour Offset", 8, 98, 100, 10, 0},
    {33, itemStaticText, "X", 14, 112, 10, 10, 0},
    {adjustOffsetX, itemEdit, "", 26, 110, 60, 12, 0},
    {34, itemStaticText, "Y", 96, 112, 10, 10, 0},
    {adjustOffsetY, itemEdit, "", 108, 110, 60, 12, 0},
    {35, itemStaticText, "Terrain Contour Scale", 8, 130, 90, 10, 0},
    {adjustScale, itemEdit, "", 108, 128, 60, 12, 0},
    {adjustPicture, itemPicture, "", previewLeft, previewTop, previewWidth, previewHeight, 0},
    {adjustPointer, itemStaticText, "", previewLeft, previewTop + previewHeight + 4, previewWidth, 10, 0},
    {1, itemDefaultButton, "O.K.", 40, 150, 56, 14, 0},
    {2, itemPushButton, "Cancel", 110, 150, 56, 14, 0},
};
// The guide carries its procedure in this table, so it is run with a null procedure. The
// adjustment dialog has none here and is given its procedure when it is run.
const DialogTemplate terrainTemplates[] = {
    {terrainPanelTemplate, "Auto Mesh(Terrain)", 210, 80, DIALOG_ITEMS(terrainPanelItems), nullptr},
    {terrainAdjustmentDialog, "Terrain Adjustment", previewLeft + previewWidth + 6, previewTop + previewHeight + 20, DIALOG_ITEMS(terrainAdjustmentItems), nullptr},
    {terrainGuideDialog, "Auto Mesh(Terrain)", guideWidth + 12, guideHeight + 32, DIALOG_ITEMS(terrainGuideItems), terrainMeshGuideDialogProc},
};
DialogTemplateTable terrainTemplateTable(terrainTemplates, 3);

// Works in pixels of the bitmap, with y growing downwards. The text is set in rows 15 pixels apart
// whatever the size; the two sample contours scale with the width and height.
void drawTerrainGuide(int32_t width, int32_t height) {
    static const char* const steps[] = {"1. Select the regions or curves of the mesh boundary.", "2. Click the Generate button.",
                                        "3. Choose the terrain data file.", "4. Adjust scale and position of the contours if necessary.",
                                        "5. Click O.K. in the \"Terrain Adjustment\" dialog."};
    const int32_t line = 15;
    int32_t y = 14;
    for (const char* step : steps) drawTextAt(6, y, step), y += line;
    y += 6;
    static const char* const example[][2] = {{"34", "code number"},
                                             {"2", "number of contour curves"},
                                             {"4    10.0", "points, elevation"},
                                             {"0 0    1 1    2 1    3 2", "x y, start to end (open)"},
                                             {"5    20.0", "points, elevation"},
                                             {"1 0    2 0    2 1    1 1    1 0", "x y, start to end (closed)"}};
    for (const auto& row : example) drawTextAt(6, y, row[0]), drawTextAt(width / 3, y, row[1]), y += line;
    // An open contour and a closed one whose end meets its start.
    const int32_t left = width * 5 / 8, top = height / 2, size = std::min(width / 3, height / 3);
    sketchLine(left, top + size, left + size / 3, top + size * 2 / 3);
    sketchLine(left + size / 3, top + size * 2 / 3, left + size * 2 / 3, top + size * 2 / 3);
    sketchLine(left + size * 2 / 3, top + size * 2 / 3, left + size, top + size / 3);
    sketchDot(left, top + size), sketchDot(left + size, top + size / 3);
    drawTextAt(left, top + size + 14, "open");
    const int32_t cx = left + size / 2, cy = top - size / 3, r = size / 4;
    // The circle is made of 36 chords of 10 degrees. The last ends at 36 * pi / 18, a full turn,
    // and so meets the start of the first.
    for (int k = 0; k < 36; ++k) {
        const double a = k * 3.141592653589793 / 18, b = (k + 1) * 3.141592653589793 / 18;
        sketchLine(cx + int32_t(r * std::cos(a)), cy + int32_t(r * std::sin(a)), cx + int32_t(r * std::cos(b)), cy + int32_t(r * std::sin(b)));
    }
    sketchDot(cx + r, cy);
    drawTextAt(cx - r, cy + r + 14, "closed");
}

// Holds the guide's bitmap while the dialog shows it; showTerrainMeshGuide deletes it.
BitmapRef shownTerrainGuide = nullptr;

intptr_t terrainMeshGuideDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        // The bitmap is drawn at the picture item's size in pixels. If none could be made, the
        // dialog still opens, with the picture left empty.
        shownTerrainGuide = drawSketchBitmap(dialogUnitsToPixelsX(guideWidth), dialogUnitsToPixelsY(guideHeight), drawTerrainGuide);
        if (shownTerrainGuide) setDialogItemBitmap(dialog, guidePicture, shownTerrainGuide);
        return 1;
    }
    if (message == msgCommand && (int16_t)(word & 0xffff) == 1) endDialog(dialog, 1);
    return message == msgCommand;
}

// The panel steps aside while the guide is shown.
void showTerrainMeshGuide(WindowRef panel) {
    withdrawWindow(panel);
    runModalDialog(terrainGuideDialog, currentViewWindow ? currentViewWindow : mainFrameWindow, nullptr);
    // Deleted only after the modal dialog has returned, because until then its picture item uses
    // the bitmap. Clearing the pointer prevents a second deletion when the next guide gets no
    // bitmap.
    if (shownTerrainGuide) deleteGdiObject(shownTerrainGuide);
    shownTerrainGuide = nullptr;
    showWindow(panel, showNormal);
}

// The range is given as low and high end. A very large value, such as 1e300 written with two
// decimals, would need over 300 characters; snprintf cuts the text to fit the buffer.
void showRange(WindowRef dialog, int16_t item, const char* axis, const double range[2]) {
    char text[96];
    std::snprintf(text, sizeof text, "%s = %-10.2f %10.2f", axis, range[0], range[1]);
    setDialogItemText(dialog, item, text);
}

// The contours' range after the adjustment the fields give.
void showContourRanges(WindowRef dialog) {
    const TerrainContourSet& set = terrainContourSet();
    const PlacementAdjustment& a = set.previewAdjustment;
    double x[2], y[2];
    for (int k = 0; k < 2; ++k) {
        // Scaling is about the centre and the offset is added afterwards, unscaled. With centre
        // 50, scale 2 and offset 10, a range of 40 to 60 becomes 40 to 80. The elevation range is
        // shown as read, since the adjustment does not touch it.
        x[k] = a.centre[0] + a.scale * (set.contourRange[0][k] - a.centre[0]) + a.offset[0];
        y[k] = a.centre[1] + a.scale * (set.contourRange[1][k] - a.centre[1]) + a.offset[1];
    }
    showRange(dialog, adjustContourX, "x", x);
    showRange(dialog, adjustContourY, "y", y);
    showRange(dialog, adjustContourZ, "z", set.contourRange[2]);
}

// The picture: the region's curves and the contours where the fields put them, in the
// frame of the combined range read at opening (y up), 6 pixels of margin.
void drawTerrainPreview(int32_t width, int32_t height) {
    const TerrainContourSet& set = terrainContourSet();
    // Two adjustments are in use: the frame comes from the accepted one, which stays fixed while
    // the dialog is open, and the contours from the one being previewed. Taking the frame from the
    // preview would make the region shift and rescale during a drag.
    const PlacementAdjustment& frame = set.adjustment;
    const PlacementAdjustment& shown = set.previewAdjustment;
    // The small lower bound keeps the scale finite when all points share one x or one y.
    const double dx = std::max(frame.combinedRange[0][1] - frame.combinedRange[0][0], 1e-12);
    const double dy = std::max(frame.combinedRange[1][1] - frame.combinedRange[1][0], 1e-12);
    // One scale serves both directions, so shapes are not distorted, and the drawing is centred.
    // In a picture of 212 by 212, a range of 100 by 50 gives s = 2, left = 6 and bottom = 156; the
    // top of the range falls on row 56.
    const double s = std::min((width - 12) / dx, (height - 12) / dy);
    const double left = 0.5 * (width - s * dx), bottom = 0.5 * (height + s * dy);
    auto pixel = [&](double x, double y) {
        return std::array<int32_t, 2>{static_cast<int32_t>(std::lround(left + s * (x - frame.combinedRange[0][0]))),
                                      static_cast<int32_t>(std::lround(bottom - s * (y - frame.combinedRange[1][0])))};
    };
    // Each curve is drawn as segments between neighbouring points; starting at 1 also means that a
    // curve with no point or a single one draws nothing.
    for (const auto& curve : set.regionCurves)
        for (size_t k = 1; k < curve.size(); ++k) {
            auto a = pixel(curve[k - 1][0], curve[k - 1][1]), b = pixel(curve[k][0], curve[k][1]);
            sketchLine(a[0], a[1], b[0], b[1]);
        }
    // The same placement as in showContourRanges and showPointerInPreview. All three must agree,
    // or the picture, the listed ranges and the level under the pointer contradict each other.
    auto moved = [&](const std::array<double, 2>& p) {
        return pixel(shown.centre[0] + shown.scale * (p[0] - shown.centre[0]) + shown.offset[0],
                     shown.centre[1] + shown.scale * (p[1] - shown.centre[1]) + shown.offset[1]);
    };
    for (const TerrainContour& c : set.contours)
        for (size_t k = 1; k < c.points.size(); ++k) {
            auto a = moved(c.points[k - 1]), b = moved(c.points[k]);
            sketchLine(a[0], a[1], b[0], b[1]);
        }
}

// Holds the preview bitmap on display. It is replaced at each redraw and released when the dialog
// is destroyed.
BitmapRef shownTerrainPreview = nullptr;

void followAdjustmentFields(WindowRef dialog);

// A drag of the picture moves the contours: its start and the offsets then.
struct TerrainPreviewDrag {
    bool dragging = false;
    int32_t start[2] = {0, 0};
    double startOffset[2] = {0, 0};
} terrainPreviewDrag;

// Model units per picture pixel, as the picture is drawn.
double terrainPreviewUnitsPerPixel() {
    const PlacementAdjustment& frame = terrainContourSet().adjustment;
    const double dx = std::max(frame.combinedRange[0][1] - frame.combinedRange[0][0], 1e-12);
    const double dy = std::max(frame.combinedRange[1][1] - frame.combinedRange[1][0], 1e-12);
    return 1 / std::min((dialogUnitsToPixelsX(previewWidth) - 12) / dx, (dialogUnitsToPixelsY(previewHeight) - 12) / dy);
}

// Under the picture: the model point under the pointer, and the level of a contour
// within 4 pixels of it.
void showPointerInPreview(WindowRef dialog, int32_t x, int32_t y) {
    const TerrainContourSet& set = terrainContourSet();
    const PlacementAdjustment& frame = set.adjustment;
    const PlacementAdjustment& shown = set.previewAdjustment;
    const int32_t width = dialogUnitsToPixelsX(previewWidth), height = dialogUnitsToPixelsY(previewHeight);
    // The mouse position is relative to the dialog, so the picture's corner is subtracted first.
    // Outside the picture the last text stays as it is.
    const int32_t px = x - dialogUnitsToPixelsX(previewLeft), py = y - dialogUnitsToPixelsY(previewTop);
    if (px < 0 || py < 0 || px >= width || py >= height) return;
    const double unit = terrainPreviewUnitsPerPixel();
    const double dx = std::max(frame.combinedRange[0][1] - frame.combinedRange[0][0], 1e-12);
    const double dy = std::max(frame.combinedRange[1][1] - frame.combinedRange[1][0], 1e-12);
    // Reverses the mapping of drawTerrainPreview. With the 212 by 212 picture and the range of 100
    // by 50, unit is 0.5; pixel (106, 106) then lies 50 units right of the low x and 25 above the
    // low y.
    const double left = 0.5 * (width - dx / unit), bottom = 0.5 * (height + dy / unit);
    const double mx = frame.combinedRange[0][0] + (px - left) * unit, my = frame.combinedRange[1][0] + (bottom - py) * unit;
    char text[96];
    int n = std::snprintf(text, sizeof text, "x = %.2f  y = %.2f", mx, my);
    // The four pixels are turned into model units because the distances below are measured there.
    // The limit shrinks to each nearer contour found, and at equal distance the later one wins.
    double nearest = 4 * unit;
    const TerrainContour* under = nullptr;
    for (const TerrainContour& c : set.contours)
        for (size_t k = 1; k < c.points.size(); ++k) {
            double a[2], b[2];
            for (int j = 0; j < 2; ++j)
                a[j] = shown.centre[j] + shown.scale * (c.points[k - 1][static_cast<size_t>(j)] - shown.centre[j]) + shown.offset[j],
                b[j] = shown.centre[j] + shown.scale * (c.points[k][static_cast<size_t>(j)] - shown.centre[j]) + shown.offset[j];
            const double ux = b[0] - a[0], uy = b[1] - a[1], l2 = ux * ux + uy * uy;
            // Projects the pointer onto the segment and clamps it to the ends. For a segment from
            // (0, 0) to (10, 0) and the pointer at (12, 3), t is 1.2 and becomes 1, so the
            // distance is that to the end, about 3.61. Two coinciding points have no length, and t
            // = 0 avoids dividing by zero.
            const double t = l2 > 0 ? std::clamp(((mx - a[0]) * ux + (my - a[1]) * uy) / l2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(mx - a[0] - t * ux, my - a[1] - t * uy);
            if (d <= nearest) nearest = d, under = &c;
        }
    if (under && n > 0) std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "  level %g", under->level);
    setDialogItemText(dialog, adjustPointer, text);
}

void dragTerrainPreview(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    TerrainPreviewDrag& drag = terrainPreviewDrag;
    TerrainContourSet& set = terrainContourSet();
    const int32_t x = lowWordSigned(lng), y = highWordSigned(lng);
    // Without a drag, a move only updates the text under the picture.
    if (message == msgMouseMove && !drag.dragging) {
        showPointerInPreview(dialog, x, y);
        return;
    }
    if (message == msgLeftButtonDown) {
        drag.dragging = true;
        drag.start[0] = x, drag.start[1] = y;
        drag.startOffset[0] = set.previewAdjustment.offset[0], drag.startOffset[1] = set.previewAdjustment.offset[1];
        return;
    }
    if (!drag.dragging) return;
    // A move that arrives without the left button held also ends the drag, since the release may
    // have gone to another window. The final position is still applied below.
    if (message == msgLeftButtonUp || !(word & mouseKeyLeft)) drag.dragging = false;
    const double unit = terrainPreviewUnitsPerPixel();
    // Pixel rows grow downwards and model y upwards, hence the minus sign for y. At 0.5 units per
    // pixel, a drag of 20 right and 10 down adds 10 to the x offset and takes 5 from the y offset.
    setDialogItemReal(dialog, adjustOffsetX, drag.startOffset[0] + (x - drag.start[0]) * unit);
    setDialogItemReal(dialog, adjustOffsetY, drag.startOffset[1] - (y - drag.start[1]) * unit);
    // Called once both fields are written, so that picture and ranges show the new x and y
    // together.
    followAdjustmentFields(dialog);
}

void redrawTerrainPreview(WindowRef dialog) {
    BitmapRef old = shownTerrainPreview;
    shownTerrainPreview = drawSketchBitmap(dialogUnitsToPixelsX(previewWidth), dialogUnitsToPixelsY(previewHeight), drawTerrainPreview);
    if (shownTerrainPreview) setDialogItemBitmap(dialog, adjustPicture, shownTerrainPreview);
    // The old bitmap goes last, after the picture item has been given the new one.
    if (old) deleteGdiObject(old);
}

// The fields' offsets and scale, when they read, shown in the picture and the ranges.
void followAdjustmentFields(WindowRef dialog) {
    TerrainContourSet& set = terrainContourSet();
    double x = 0, y = 0, scale = 1;
    // While a number is half typed or the scale is too small, the last good preview stays and no
    // message disturbs the typing. The negated comparison also refuses a scale that is not a
    // number.
    if (!getDialogItemReal(dialog, adjustOffsetX, &x) || !getDialogItemReal(dialog, adjustOffsetY, &y) ||
        !getDialogItemReal(dialog, adjustScale, &scale) || !(scale >= smallestContourScale))
        return;
    // Only the preview copy is changed; the accepted adjustment waits for O.K., so Cancel has
    // nothing to undo.
    set.previewAdjustment.offset[0] = x, set.previewAdjustment.offset[1] = y, set.previewAdjustment.scale = scale;
    redrawTerrainPreview(dialog);
    showContourRanges(dialog);
}

intptr_t terrainAdjustmentProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    TerrainContourSet& set = terrainContourSet();
    // The dialog is going away, so its bitmap is freed here. Clearing the pointer keeps the
    // release in openTerrainContourFile from freeing it again.
    if (message == msgDestroy) {
        if (shownTerrainPreview) deleteGdiObject(shownTerrainPreview);
        shownTerrainPreview = nullptr;
        return 0;
    }
    if (message == msgLeftButtonDown || message == msgMouseMove || message == msgLeftButtonUp) {
        if (!messageSuppressionFlag) dragTerrainPreview(dialog, message, word, lng);
        return 0;
    }
    if (message == msgInitDialog) {
        // The drag state outlives the dialog, so a drag left unfinished in an earlier one is
        // forgotten here.
        terrainPreviewDrag = TerrainPreviewDrag{};
        // The preview must start from the accepted values before the first drawing and before the
        // fields and ranges are filled, since those steps show it.
        set.previewAdjustment = set.adjustment;
        redrawTerrainPreview(dialog);
        showRange(dialog, adjustRegionX, "x", set.regionRange[0]);
        showRange(dialog, adjustRegionY, "y", set.regionRange[1]);
        setDialogItemReal(dialog, adjustOffsetX, set.adjustment.offset[0]);
        setDialogItemReal(dialog, adjustOffsetY, set.adjustment.offset[1]);
        setDialogItemReal(dialog, adjustScale, set.adjustment.scale);
        showContourRanges(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    // The upper half of word holds the notification. Changes that arrive while messages are
    // suppressed are ignored, so that a field being filled by the program does not trigger a
    // redraw from incomplete values.
    if ((item == adjustOffsetX || item == adjustOffsetY || item == adjustScale) && (int16_t)(word >> 16) == (int16_t)notifyEditChange && !messageSuppressionFlag) {
        followAdjustmentFields(dialog);
        return 1;
    }
    if (item == 2) {
        endDialog(dialog, -1);
        return 1;
    }
    if (item != 1) return 0;
    double x = 0, y = 0, scale = 1;
    // O.K. reads the fields afresh instead of taking the preview, which may lag behind an entry
    // that does not read. On a bad entry the dialog stays open, because endDialog is not reached.
    if (!getDialogItemReal(dialog, adjustOffsetX, &x) || !getDialogItemReal(dialog, adjustOffsetY, &y)) {
        reportNotice("The offsets must be numbers.");
        return 1;
    }
    if (!getDialogItemReal(dialog, adjustScale, &scale) || !(scale >= smallestContourScale)) {
        reportNotice("The scale must be a number of at least 0.00001.");
        return 1;
    }
    set.adjustment.offset[0] = x, set.adjustment.offset[1] = y, set.adjustment.scale = scale;
    endDialog(dialog, 1);
    return 1;
}

MeshCommandPanel* terrainPanelRecord();

// The boundary curves of Generate: the selected regions' with the region tool, else the picked curves.
std::vector<Curve*> terrainBoundaryCurves() {
    std::vector<Curve*> curves;
    if (toolState[wordCurrentTool] == toolSelectRegionBoundary) {
        for (MeshRegion* r : meshRegionList)
            if (r->selected) {
                std::vector<Curve*> own = regionMeshCurves(r);
                curves.insert(curves.end(), own.begin(), own.end());
            }
        return curves;
    }
    curves.assign(selectionState.pickedCurveList, selectionState.pickedCurveList + selectionState.pickedCurveCount);
    return curves;
}

// The file chosen and read and the adjustment dialog answered O.K.; nothing changes otherwise.
bool openTerrainContourFile(const std::vector<Curve*>& curves) {
    // The filter is a list of strings closed by an empty one: the written null ends the pattern,
    // and the literal's own null ends the list.
    static const char filter[] = "Terrain Contour Data in Text {*.txt}\0*.txt\0";
    std::string path = chooseFilePath(false, mainFrameWindow, filter, "txt", "", 0);
    if (path.empty() || !loadTerrainContourFile(path)) return false;
    std::vector<std::array<double, 3>> points;
    for (Curve* c : curves)
        for (Curve* segment = c; segment; segment = segment->next)
            for (int16_t k = 0; k < segment->nodeCount; ++k)
                points.push_back({segment->nodes[k]->coordinates[0], segment->nodes[k]->coordinates[1], segment->nodes[k]->coordinates[2]});
    computeTerrainRanges(points);
    int32_t axes[3];
    // The first two entries of axes say which node coordinates serve as x and y on the plan, so
    // the preview looks along the chosen elevation axis.
    planAxesOf(terrainContourSet().elevationAxis, axes);
    // The contour set is kept between runs, so the curves of an earlier region have to go before
    // the new ones are added.
    terrainContourSet().regionCurves.clear();
    for (Curve* c : curves) {
        std::vector<std::array<double, 2>> line;
        for (Curve* segment = c; segment; segment = segment->next)
            for (int16_t k = 0; k < segment->nodeCount; ++k)
                line.push_back({segment->nodes[k]->coordinates[axes[0]], segment->nodes[k]->coordinates[axes[1]]});
        terrainContourSet().regionCurves.push_back(line);
    }
    WindowRef panel = terrainPanelRecord()->window;
    // The panel is hidden while the modal dialog is open and shown again whatever the answer.
    if (panel) showWindow(panel, 0);
    bool accepted = runModalDialog(terrainAdjustmentDialog, mainFrameWindow, terrainAdjustmentProc) == 1;
    if (shownTerrainPreview) deleteGdiObject(shownTerrainPreview);
    shownTerrainPreview = nullptr;
    if (panel) showWindow(panel, 1);
    return accepted;
}

// runMeshGeneration is given a function without arguments, so the curves travel through
// terrainMeshRun.
bool generateTerrain() {
    std::vector<Curve*>& curves = terrainMeshRun().boundaryCurves;
    return generateTerrainMesh(curves.data(), static_cast<int32_t>(curves.size()));
}

void generateTerrainFromPanel() {
    // A reference to the shared list and not a copy: filling it here is what hands the curves to
    // generateTerrain.
    std::vector<Curve*>& terrainCurves = terrainMeshRun().boundaryCurves;
    terrainCurves = terrainBoundaryCurves();
    if (terrainCurves.empty()) {
        reportNotice("No region selected!");
        return;
    }
    if (!openTerrainContourFile(terrainCurves)) return;
    runMeshGeneration(terrainPanelRecord(), generateTerrain, "Incompatible curve selection for automatic triangulation!");
    // Emptied only after the run, which reads the same list; clearing it keeps no pointers to
    // curves that may be deleted later.
    terrainCurves.clear();
}

// The terrain panel's counterpart of shapeItem, needed because its item numbers are ordered
// differently. Quadrilaterals of order 1 give item 4 here but 3 there.
int16_t terrainShapeItem() {
    bool quads = autoMeshElementShape == autoShapeQuadrilaterals;
    return autoMeshElementOrder == 1 ? (quads ? terrainQuad4 : terrainTria3) : (quads ? terrainQuad8 : terrainTria6);
}

void initialiseTerrainPanel(WindowRef panel) {
    checkRadioButton(panel, terrainTria3, terrainQuad8, terrainShapeItem());
    // Terrain meshes stay on the recursive subdivision.
    checkRadioButton(panel, terrainPaving, terrainSubdivision, terrainSubdivision);
    setCheckBox(panel, terrainAutoDivision, autoCurveDivisionOff == 0);
    // The axis index 0, 1 or 2 is added to the X button, so that 2 marks item 17, Z.
    checkRadioButton(panel, terrainAxisX, terrainAxisZ, static_cast<int16_t>(terrainAxisX + terrainContourSet().elevationAxis));
}

void handleTerrainControl(WindowRef panel, int16_t item, int16_t notification) {
    if (notification != notifyClicked) return;
    if (item >= terrainTria3 && item <= terrainQuad8) {
        // Items 4 and 5 are the quadrilaterals, and items 3 and 5 are second order. The shape and
        // order set here are shared with the surface panel, which shows them when it is next
        // initialised.
        autoMeshElementShape = item >= terrainQuad4 ? autoShapeQuadrilaterals : autoShapeTriangles;
        autoMeshElementOrder = item == terrainTria6 || item == terrainQuad8 ? 2 : 1;
        checkRadioButton(panel, terrainTria3, terrainQuad8, item);
    } else if (item >= terrainAxisX && item <= terrainAxisZ) {
        terrainContourSet().elevationAxis = static_cast<int16_t>(item - terrainAxisX);
        checkRadioButton(panel, terrainAxisX, terrainAxisZ, item);
    } else if (item == terrainAutoDivision) {
        // Unlike the surface panel, this leaves applyPresetSize as it is.
        autoCurveDivisionOff = !autoCurveDivisionOff;
        setCheckBox(panel, terrainAutoDivision, autoCurveDivisionOff == 0);
    } else if (item == terrainGuide) {
        showTerrainMeshGuide(panel);
    } else if (item == terrainGenerate) {
        generateTerrainFromPanel();
    }
}

MeshCommandPanel terrainPanel = {meshAutoTerrain, terrainPanelTemplate, "Auto Mesh(Terrain)", toolSelectRegionBoundary,
                                 false, false, initialiseTerrainPanel, handleTerrainControl, afterPick, nullptr, nullptr};

// Lets the functions above reach the record, which is defined after them because it holds the
// address of handleTerrainControl.
MeshCommandPanel* terrainPanelRecord() { return &terrainPanel; }

// Registers the panel during static initialisation and must stay below terrainPanel, as with the
// surface panel.
struct RegisterTerrainPanel {
    RegisterTerrainPanel() { registerMeshCommandPanel(&terrainPanel); }
} registerTerrainPanel;

}  // namespace
