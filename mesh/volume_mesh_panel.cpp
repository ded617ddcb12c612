// The "Auto Mesh(Volume)" panel: pick the closing surface meshes, choose the options,
// press "Generate Mesh". The panel is a mesh command panel
// of its own: the Mesh menu finds it by its code. Its lower part, shown while
// "Use <Surface Selection Aid>" is on, is the closing-set aid (mesh/closure_aid.h).
#include "mesh/volume_mesh_panel.h"

#include "mesh/closure_aid.h"
#include "mesh/mesh_menus.h"
#include "mesh/step_pause.h"
#include "graphics/views/selection.h"
#include "mesh/surface_meshing.h"
#include "mesh/advancing_front.h"
#include "mesh/volume_front.h"
#include "mesh/volume_meshing.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// The aid's items stay in the table even when the aid is off; fitSelectionAidPanel then shortens
// the window so that they fall below its edge. The three reserved radios hold consecutive numbers,
// 20 to 22, because the handler treats them as a range and takes the display mode from the item's
// distance to the first one.
const DialogItemTemplate panelItems[] = {
    {volumeGenerateItem, itemDefaultButton, "Generate Mesh", 6, 6, 70, 14, 0},
    {volumeOptionsItem, itemPushButton, "Options", 82, 6, 50, 14, 0},
    {aidBox, itemCheckBox, "Use <Surface Selection Aid>", 6, 24, 140, 10, 0},
    {selectedCountText, itemStaticText, "", 6, 38, 150, 10, 0},
    {selectedOnlyBox, itemCheckBox, "Display the selected surface(s) only", 6, 50, 150, 10, 0},
    {markGapsBox, itemCheckBox, "Mark the unclosed suface gap", 6, 62, 150, 10, 0},
    {adjacentBox, itemCheckBox, "Display the surface(s) adjacent to the gap", 6, 74, 160, 10, 0},
    {reservedShownRadio, itemRadioButton, "Display the reserved surface(s)", 6, 90, 150, 10, itemStyleGroup},
    {reservedOnlyRadio, itemRadioButton, "Display the reserved surface(s) only", 6, 102, 150, 10, 0},
    {reservedHiddenRadio, itemRadioButton, "Hide the reserved surface(s)", 6, 114, 150, 10, 0},
    {reserveButton, itemPushButton, "Reserve the selected surface(s)", 6, 130, 160, 14, 0},
    {excludeButton, itemPushButton, "Exclude from reservation", 6, 148, 160, 14, 0},
    {clearReservationButton, itemPushButton, "Clear the reservation", 6, 166, 160, 14, 0},
    {reservedCountText, itemStaticText, "", 6, 184, 150, 10, 0},
};
// Three radio groups are addressed by number range: 7 to 10 for smoothing, 12 to 14 for the
// algorithm and 21 to 23 for the element size. fillOptions and optionsProc go from value to item
// and back by adding or subtracting the first number, so a group's numbers must stay consecutive
// and in the order of its values.
const DialogItemTemplate optionsItems[] = {
    {11, itemGroupBox, "", 4, 2, 150, 46, 0},
    {delaunayRadio, itemRadioButton, "Delaunay Tetronhedron", 10, 10, 120, 10, itemStyleGroup},
    {advancingFrontRadio, itemRadioButton, "Modified advancing front", 10, 22, 120, 10, 0},
    {recursiveRadio, itemRadioButton, "Recursive subdivision", 10, 34, 120, 10, 0},
    {sizeGroup, itemGroupBox, "Variation of Element Size", 4, 52, 150, 24, 0},
    {21, itemRadioButton, "Small", 10, 62, 40, 10, itemStyleGroup},
    {22, itemRadioButton, "Medium", 54, 62, 44, 10, 0},
    {23, itemRadioButton, "Large", 102, 62, 40, 10, 0},
    {smoothingGroup, itemGroupBox, "Level of Smoothing", 4, 80, 150, 24, 0},
    {7, itemRadioButton, "1", 10, 90, 24, 10, itemStyleGroup},
    {8, itemRadioButton, "2", 40, 90, 24, 10, 0},
    {9, itemRadioButton, "3", 70, 90, 24, 10, 0},
    {10, itemRadioButton, "4", 100, 90, 24, 10, 0},
    {interferenceBox, itemCheckBox, "Check interference", 6, 108, 120, 10, 0},
    {aspectRatioBox, itemCheckBox, "Check aspect ratio", 6, 120, 120, 10, 0},
    {visualizeBox, itemCheckBox, "Visualize process", 6, 132, 120, 10, 0},
    {keepFrontBox, itemCheckBox, "Keep a failed front for inspection", 6, 144, 146, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 30, 160, 44, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 84, 160, 44, 14, 0},
};
const DialogTemplate volumeMeshTemplates[] = {
    {autoMeshVolumePanel, "Auto Mesh(Volume)", 172, 198, DIALOG_ITEMS(panelItems), nullptr},
    {volumeMeshOptionsDialog, "Volume Auto Mesh Options", 158, 178, DIALOG_ITEMS(optionsItems), nullptr},
};
// The count is taken from the array, so a dialog added above is included without another change.
DialogTemplateTable volumeMeshTemplateTable(volumeMeshTemplates, (int32_t)(sizeof volumeMeshTemplates / sizeof volumeMeshTemplates[0]));

// The choices Cancel puts back (the element size is not among them).
struct RememberedOptions {
    // Filled from the live options when the dialog opens. One copy is enough because the dialog is
    // modal.
    int16_t algorithm, smoothing;
    uint8_t interference, aspectRatio, visualize, keepFront;
} remembered;

// The Delaunay algorithm takes the element size, the others the smoothing level.
void greyGroups(WindowRef dialog) {
    // The choice is read from the stored option and not from the radios, so the option has to be
    // set before this is called.
    bool delaunay = volumeMeshAlgorithm == delaunayVolumeMeshing;
    for (int16_t item = firstSmoothingRadio; item <= lastSmoothingRadio; ++item)
        delaunay ? disableDialogItem(dialog, item) : enableDialogItem(dialog, item);
    delaunay ? disableDialogItem(dialog, smoothingGroup) : enableDialogItem(dialog, smoothingGroup);
    // The size group box is item 20 and its radios are 21 to 23, so one loop covers frame and
    // buttons. The smoothing frame, item 19, is not next to its radios and needs the separate line
    // above.
    for (int16_t item = sizeGroup; item <= largeSizeRadio; ++item)
        delaunay ? enableDialogItem(dialog, item) : disableDialogItem(dialog, item);
}

// Each radio number is the first of its group plus the stored value. Smoothing counts from 1,
// hence the extra -1: level 3 gives 7 - 1 + 3 = 9, the button labelled "3".
void fillOptions(WindowRef dialog) {
    checkRadioButton(dialog, delaunayRadio, recursiveRadio, delaunayRadio + volumeMeshAlgorithm);
    checkRadioButton(dialog, smallSizeRadio, largeSizeRadio, smallSizeRadio + sizeVariation);
    checkRadioButton(dialog, firstSmoothingRadio, lastSmoothingRadio, firstSmoothingRadio - 1 + smoothingLevel);
    setCheckBox(dialog, interferenceBox, checkInterference);
    setCheckBox(dialog, aspectRatioBox, checkAspectRatio);
    setCheckBox(dialog, visualizeBox, visualizeProcess);
    setCheckBox(dialog, keepFrontBox, meshDiagnosticPreference);
    greyGroups(dialog);
}

// Clicks write straight into the live options, so O.K. has nothing to store and just closes, while
// Cancel has to put the remembered values back.
intptr_t optionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        remembered = {volumeMeshAlgorithm, smoothingLevel, checkInterference, checkAspectRatio, visualizeProcess,
                      meshDiagnosticPreference};
        fillOptions(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low 16 bits of the command word carry the item number.
    int16_t item = (int16_t)(word & 0xffff);
    switch (item) {
    case itemOk: endDialog(dialog, itemOk); return 1;
    case itemCancel:
        volumeMeshAlgorithm = remembered.algorithm, smoothingLevel = remembered.smoothing;
        checkInterference = remembered.interference, checkAspectRatio = remembered.aspectRatio;
        visualizeProcess = remembered.visualize;
        meshDiagnosticPreference = remembered.keepFront;
        endDialog(dialog, itemCancel);
        return 1;
    case interferenceBox: checkInterference = isCheckBoxChecked(dialog, item); return 1;
    case aspectRatioBox: checkAspectRatio = isCheckBoxChecked(dialog, item); return 1;
    case visualizeBox: visualizeProcess = isCheckBoxChecked(dialog, item); return 1;
    case keepFrontBox: meshDiagnosticPreference = isCheckBoxChecked(dialog, item); return 1;
    case delaunayRadio:
    case advancingFrontRadio:
    case recursiveRadio:
        volumeMeshAlgorithm = item == delaunayRadio       ? delaunayVolumeMeshing
                              : item == advancingFrontRadio ? advancingFrontVolumeMeshing
                                                            : recursiveSubdivisionVolumeMeshing;
        // The algorithm decides which of the two groups applies, so the greying follows at once.
        greyGroups(dialog);
        return 1;
    default: break;
    }
    // The reverse of fillOptions: item 9 gives 9 - 7 + 1 = level 3, and item 22 gives size value
    // 22 - 21 = 1. Other items fall through both ranges without effect.
    if (item >= firstSmoothingRadio && item <= lastSmoothingRadio) smoothingLevel = (int16_t)(item - firstSmoothingRadio + 1);
    else if (item >= smallSizeRadio && item <= largeSizeRadio) sizeVariation = (int16_t)(item - smallSizeRadio);
    return 1;
}

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

// The panel's sizes as opened: full, and folded to just below the aid's check box.
void measureSelectionAidPanel(WindowRef panel) {
    // Has to run before the first fitSelectionAidPanel, which resizes the very window measured
    // here; a later call would take a folded panel's height for the full one.
    SelectionAidState& aid = selectionAid();
    PixelRect outer{}, box{};
    getWindowRect(panel, &outer);
    getWindowRect(getDialogItem(panel, aidBox), &box);
    aid.fullWidth = outer.right - outer.left;
    aid.fullHeight = outer.bottom - outer.top;
    // Measured from the window's outer top, so the title bar is included, with 15 pixels left
    // under the check box.
    aid.foldedHeight = box.bottom - outer.top + 15;
}

void fitSelectionAidPanel(WindowRef panel) {
    const SelectionAidState& aid = selectionAid();
    resizeWindow(panel, (int16_t)aid.fullWidth, (int16_t)(aid.aidOn ? aid.fullHeight : aid.foldedHeight), 1);
}

void enableItems(WindowRef panel, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) on ? enableDialogItem(panel, item) : disableDialogItem(panel, item);
}

// Does nothing while the aid is off, when the items it writes to are folded away. Otherwise it
// brings the two count lines and the enabled state of the aid's controls in step with the present
// selection and reservation.
void updateSelectionAidCounts(WindowRef panel) {
    SelectionAidState& aid = selectionAid();
    if (!aid.aidOn) return;
    SelectionAidCounts n = countSelectionAid();
    char text[64];
    std::snprintf(text, sizeof text, "Number of selected surface(s): %5d", (int)n.selected);
    setDialogItemText(panel, selectedCountText, text);
    std::snprintf(text, sizeof text, "Number of reserved surface(s): %5d", (int)n.reserved);
    setDialogItemText(panel, reservedCountText, text);
    enableItems(panel, {selectedOnlyBox, markGapsBox, adjacentBox, reserveButton}, n.selected > 0);
    // With nothing selected the box has just been disabled and the user could no longer untick it,
    // so the option is switched off here together with its tick.
    if (n.selected == 0) {
        aid.selectedOnly = 0;
        setCheckBox(panel, selectedOnlyBox, false);
    }
    enableItems(panel, {reservedShownRadio, reservedOnlyRadio, reservedHiddenRadio, clearReservationButton}, n.reserved > 0);
    // Excluding works on marked surfaces within the reservation, so both counts must be above
    // zero.
    enableItems(panel, {excludeButton}, n.marked > 0 && n.reserved > 0);
}

// Generate needs at least one surface to mesh: picked, or reserved while the aid is on.
void enableGenerate(WindowRef panel) {
    SelectionAidCounts n = countSelectionAid();
    bool some = selectionState.pickedSurfaceCount > 0 || (selectionAid().aidOn && n.reserved > 0);
    some ? enableDefaultButton(panel) : disableDefaultButton(panel);
}

// The common last step after a change of selection, reservation or display option. Callers run
// collectSelectedSurfaces first, because enableGenerate reads the picked count which that call
// brings up to date.
void refreshAid(WindowRef panel) {
    markUnclosedSurfaceGaps();
    applySelectionAidFilter();
    updateSelectionAidCounts(panel);
    enableGenerate(panel);
    redrawModel();
}

void afterSurfacePick(WindowRef panel) {
    // The aid's own click marks reserved surfaces; one selected some other way (a window,
    // Select All) is marked for exclusion instead.
    if (selectionAid().aidOn)
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            SurfaceAidFlags& f = aidFlags(surface);
            if (f.reserved && surface->selected) f.marked = 1, surface->selected = 0;
        }
    // Comes after the loop above, so that reserved surfaces whose selected flag was just cleared
    // do not enter the picked list.
    collectSelectedSurfaces();
    if (selectionAid().aidOn) refreshAid(panel);
    else enableGenerate(panel);
}

// The surfaces picked before the panel opened stay picked across the tool change.
void initialisePanel(WindowRef panel) {
    // The order matters: the aid's state is reset, then the panel is measured at its opened size,
    // and after that it may be folded.
    resetSelectionAid();
    measureSelectionAidPanel(panel);
    fitSelectionAidPanel(panel);
    checkRadioButton(panel, reservedShownRadio, reservedHiddenRadio, reservedShownRadio);
    // The flags are saved by table position before selectTool and written back after it, since the
    // tool change would otherwise lose them.
    std::vector<uint8_t> kept;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) kept.push_back(modelTables.surfaceMeshTable[s]->selected);
    selectTool(toolSelectSurfaceMesh);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->selected = kept[(size_t)s];
    // Treats the restored selection like a fresh pick, so the picked list and the Generate button
    // are right from the start.
    afterSurfacePick(panel);
}

// Defined empty ahead of the handlers because handlePanelControl passes its address to the run;
// the registering object below fills it in.
MeshCommandPanel autoVolumePanel = {};

// The aid goes off before a run: the reserved surfaces are meshed with the selected ones.
void leaveSelectionAid(WindowRef panel) {
    if (!selectionAid().aidOn) return;
    // Switching off returns the reserved surfaces to the selection, so the picked list has to be
    // collected again afterwards and not before.
    switchSelectionAid(false);
    setCheckBox(panel, aidBox, false);
    fitSelectionAidPanel(panel);
    collectSelectedSurfaces();
}

void handlePanelControl(WindowRef panel, int16_t item, int16_t notification) {
    if (notification != notifyClicked) return;
    SelectionAidState& aid = selectionAid();
    switch (item) {
    // The generator's checks report their own refusals.
    case volumeGenerateItem:
        // Must precede the run, so that the mesher sees reserved and selected surfaces as one
        // picked set. The reservation is cleared once the run is over.
        leaveSelectionAid(panel);
        runMeshGeneration(&autoVolumePanel, generateVolumeMesh, nullptr);
        clearSurfaceReservation();
        return;
    case volumeOptionsItem: runVolumeMeshOptionsDialog(); return;
    case aidBox:
        // Collecting follows the switch because turning the aid on or off changes which surfaces
        // count as selected.
        switchSelectionAid(isCheckBoxChecked(panel, aidBox));
        fitSelectionAidPanel(panel);
        collectSelectedSurfaces();
        refreshAid(panel);
        return;
    case selectedOnlyBox: aid.selectedOnly = isCheckBoxChecked(panel, item); break;
    case markGapsBox: aid.markGaps = isCheckBoxChecked(panel, item); break;
    case adjacentBox: aid.adjacent = isCheckBoxChecked(panel, item); break;
    case reservedShownRadio: case reservedOnlyRadio: case reservedHiddenRadio:
        // The mode is the distance from the first radio: 0 shows the reserved surfaces, 1 shows
        // them alone, 2 hides them.
        aid.reservedMode = (int16_t)(item - reservedShownRadio);
        checkRadioButton(panel, reservedShownRadio, reservedHiddenRadio, item);
        break;
    case reserveButton:
        reserveSelectedSurfaces();
        setCheckBox(panel, selectedOnlyBox, false);
        break;
    case excludeButton: excludeMarkedFromReservation(); break;
    case clearReservationButton: clearSurfaceReservation(); break;
    default: return;
    }
    // Reached by the cases that break; the ones that return have done their own updating. With the
    // aid off there is no display to refresh.
    if (!aid.aidOn) return;
    collectSelectedSurfaces();
    refreshAid(panel);
}

// Closing the panel gives the reserved surfaces back to the selection.
void cleanUpPanel(int16_t) {
    // The aid is switched off before its state is reset, while the reservation it has to give back
    // is still recorded.
    if (selectionAid().aidOn) switchSelectionAid(false);
    resetSelectionAid();
}

// The constructor of the one object below runs during static initialisation, which registers the
// panel without a call from elsewhere.
struct RegisterAutoVolumePanel {
    RegisterAutoVolumePanel() {
        autoVolumePanel = {meshAutoVolume, autoMeshVolumePanel, "Auto Mesh(Volume)", 0, true, false,
                           initialisePanel, handlePanelControl, afterSurfacePick, cleanUpPanel, nullptr};
        registerMeshCommandPanel(&autoVolumePanel);
    }
} registerAutoVolumePanel;

}  // namespace

void runVolumeMeshOptionsDialog() { runModalDialog(volumeMeshOptionsDialog, mainFrameWindow, optionsProc); }

void resetVolumeMeshOptions() {
    volumeMeshAlgorithm = delaunayVolumeMeshing;
    sizeVariation = mediumElementSize;
    smoothingLevel = 3;
    checkInterference = checkAspectRatio = visualizeProcess = 0;
    meshDiagnosticPreference = 0;
    resetStepPause();
}

namespace {

// The click a visualized run waits for, in a nested event loop: the view's press handler
// gives it (takeViewPressForFront).
void waitForStepClickInView() {
    AdvancingFrontRun& run = frontRun();
    // The flag is cleared before waiting is announced, so a click left over from an earlier step
    // cannot end this wait. The loop watches the same flag.
    run.clicked = false;
    run.waitingForClick = 1;
    runModalLoop(&run.clicked);
    run.waitingForClick = 0;
}

// The advancing front; with the front drawn live while visualizing.
int32_t meshByAdvancingFront() {
    AdvancingFrontRun& run = frontRun();
    // Drops a front that an earlier run kept for inspection before the new one is built.
    freeVolumeFront();
    tetraMesherDisplayActive = visualizeProcess;
    // A start element of -1 stands for a run that is not drawn.
    run.visualizeFromElement = visualizeProcess ? run.waitFromElement : -1;
    // Installs the click wait if no other hook has been set; an existing one is respected.
    if (!run.waitForStepClick) run.waitForStepClick = waitForStepClickInView;
    int32_t result = meshVolumeByAdvancingFront();
    // A front kept for inspection stays on the view, in place of the model, until the next run.
    if (result < 0 && meshDiagnosticMode && !volumeFront.frontFaces.empty()) {
        tetraMesherDisplayActive = 1;
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    } else {
        // Without a front to inspect, the view goes back to the model and the front's records are
        // released. This covers success as well as the failures that keep nothing.
        tetraMesherDisplayActive = 0;
        freeVolumeFront();
    }
    return result;
}

}  // namespace

bool generateVolumeMesh() {
    // Remembered so that the end of the run can tell by the table's length whether a volume was
    // really added.
    int32_t volumesBefore = modelTables.volumeMeshCount;
    collectSelectedSurfaces();
    int32_t result = 0;
    // A front kept from an earlier run goes with the next run of any mesher.
    if (volumeMeshAlgorithm != advancingFrontVolumeMeshing && tetraMesherDisplayActive) {
        tetraMesherDisplayActive = 0;
        meshDiagnosticMode = 0;
        freeVolumeFront();
    }
    if (volumeMeshAlgorithm == advancingFrontVolumeMeshing) {
        result = meshByAdvancingFront();
        // Given up without a front kept for inspection: recursive subdivision tries.
        if (result == 0) {
            visualizeProcess = 0;
            meshDiagnosticMode = 0;
            // The picked list is built again from the surfaces' selected flags, so the second
            // mesher starts from the same choice as the first.
            collectSelectedSurfaces();
            result = meshVolumeRecursively() ? 1 : -1;
        }
    } else if (volumeMeshAlgorithm == recursiveSubdivisionVolumeMeshing) result = meshVolumeRecursively() ? 1 : -1;
    else result = meshVolumeWithGenerator();
    // A positive result alone is not enough: meshVolumeWithGenerator also returns 1 when the
    // generator ran and failed. The grown volume count settles it, and with it whether the model
    // is marked as modified.
    bool made = result > 0 && modelTables.volumeMeshCount > volumesBefore;
    if (made) modelFileState.modelModifiedFlag = 1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->selected = 0;
    // A refusal that drew the open edges keeps them on the view until the next redraw.
    if (result > 0) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    return made;
}
