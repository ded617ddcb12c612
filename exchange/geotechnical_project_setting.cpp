// The geotechnical Project Setting dialog and its record.
#include "exchange/geotechnical_project_setting.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "exchange/sibling_solvers.h"
#include "geometry/geometry_editing.h"
#include "graphics/views/stored_views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/analysis_settings_change.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/project_setup_dialog.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/device_contexts.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "results/result_menus.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/frame_window.h"
#include "shell/solver_switch.h"
#include "shell/units_setting_dialog.h"

// Edits the geotechnical solver settings in a modal dialog and carries an accepted choice into the
// model. The dialog procedure writes choices straight into GeotechnicalProjectSetting and
// analysisSettings, so keepProjectSetting takes copies when the dialog opens and puts them back on
// Cancel. After O.K. the runner compares the live values with those copies and drops the data tied
// to the former analysis type. Applying the setting is a separate step that rebuilds menus and
// degrees of freedom and converts the property sets, unlinking elements the converted sets no
// longer fit. The help sketches reach their own dialog through a file-level bitmap.
GeotechnicalProjectSettingRecord GeotechnicalProjectSetting = {2, 2, 4, consolidationType, 0, 0, 50, 0, 0.01, 0};
uint8_t geotechnicalSettingActive = 0;

namespace {

// The radio buttons of a group need consecutive item numbers, because the procedure turns a button
// into a scheme by subtracting the first number. With the first out-of-balance item at 6, item 8
// gives scheme 2, Newton-Raphson. The five "?" buttons follow the same rule in the order of the
// help topics.
const DialogItemTemplate settingItems[] = {
    {-1, itemStaticText, "Analysis Dimension", 8, 8, 80, 10, 0},
    {settingDimension, itemComboBox, "", 92, 6, 100, 60, 0},
    {-1, itemStaticText, "Analysis Type", 8, 24, 80, 10, 0},
    {settingAnalysisType, itemComboBox, "", 92, 22, 100, 40, 0},
    {-1, itemStaticText, "Solver Type", 8, 40, 80, 10, 0},
    {settingSolverType, itemComboBox, "", 92, 38, 100, 110, 0},
    {settingFirstHelp, itemPushButton, "?", 198, 6, 14, 12, 0},
    {settingFirstHelp + 1, itemPushButton, "?", 198, 22, 14, 12, 0},
    {settingFirstHelp + 2, itemPushButton, "?", 198, 38, 14, 12, 0},
    {-1, itemGroupBox, "Out-of-balance Load", 4, 56, 232, 46, 0},
    {settingFirstHelp + 3, itemPushButton, "?", 216, 66, 14, 12, 0},
    {settingFirstOutOfBalance, itemRadioButton, "No correcting load applied", 10, 67, 200, 10, itemStyleGroup},
    {settingFirstOutOfBalance + 1, itemRadioButton, "Apply correcting load in next increment", 10, 78, 200, 10, 0},
    {settingFirstOutOfBalance + 2, itemRadioButton, "Newton-Raphson's scheme", 10, 89, 200, 10, 0},
    {-1, itemStaticText, "Max iteration", 8, 110, 56, 10, 0},
    {settingMaximumIterations, itemEdit, "", 66, 108, 40, 12, 0},
    {-1, itemStaticText, "Tolerance", 118, 110, 46, 10, 0},
    {settingTolerance, itemEdit, "", 166, 108, 50, 12, 0},
    {-1, itemGroupBox, "Geometry Update", 4, 126, 232, 46, 0},
    {settingFirstHelp + 4, itemPushButton, "?", 216, 136, 14, 12, 0},
    {settingFirstGeometryUpdate, itemRadioButton, "Coordinates not updated", 10, 137, 200, 10, itemStyleGroup},
    {settingFirstGeometryUpdate + 1, itemRadioButton, "Coordinates updated", 10, 148, 200, 10, 0},
    {settingFirstGeometryUpdate + 2, itemRadioButton, "Apply Updated Lagrangian scheme", 10, 159, 200, 10, 0},
    {settingUnitsLabel, itemStaticText, "", 8, 182, 150, 10, 0},
    {settingChangeUnits, itemPushButton, "Change Units", 166, 179, 66, 14, 0},
    {settingSwitchToStructural, itemPushButton, "Switch to Trelvane", 8, 200, 80, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 126, 200, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 182, 200, 50, 14, 0},
};
// The help picture item's size, dialog units.
constexpr int16_t helpWidth = 220, helpHeight = 120;
const DialogItemTemplate helpItems[] = {
    {projectSettingHelpPictureItem, itemPicture, "", 6, 6, helpWidth, helpHeight, 0},
    {itemOk, itemDefaultButton, "Close", 91, helpHeight + 12, 50, 14, 0},
};
const DialogTemplate settingTemplates[] = {
    {geotechnicalProjectSettingDialog, "Project Setting", 240, 220, DIALOG_ITEMS(settingItems), nullptr},
    {projectSettingHelpDialog, "Help", 232, helpHeight + 32, DIALOG_ITEMS(helpItems), nullptr},
};
// The count has to match the entries of settingTemplates; a template added there needs it raised.
DialogTemplateTable settingTemplateTable(settingTemplates, 2);

const char* const dimensionNames[] = {"Plane Strain", "Axisymmetric", "3-dimensional"};
// Parallel to dimensionNames: the chosen row indexes this array, so both must keep one order, and
// initSettingDialog repeats that order when it picks the row to show.
const int16_t dimensionKinds[] = {elementPlaneStrain, elementAxisymmetric, elementSolid};
const char* const analysisTypeNames[] = {"Drained/Undrained", "Consolidation"};
// The row number itself is stored as solverType, so reordering the names would change the meaning
// of stored settings. The default 4 is GJ-SQMR, counting Auto Select as 0.
const char* const solverNames[] = {"Auto Select", "Frontal",     "MJ-PCG",        "MJ-SQMR",     "GJ-SQMR",
                                   "GJ-SQMR-SP",  "MSSOR-SQMR-SP", "GJ-BiCGStab", "GJ-GMRES(m)"};

// Differs from the 1 of O.K. and the -1 of Cancel, so the runner can tell that the structural
// setup has already taken over and leave its values alone.
constexpr intptr_t switchedToStructural = -2;

// The values Cancel puts back; the dimension and analysis type are kept in the record.
struct KeptValues {
    // A field added to the dialog has to be added here and in both branches of keepProjectSetting,
    // or Cancel would leave its edited value in the record.
    int16_t solverType, outOfBalanceScheme, geometryUpdateScheme, maximumIterations;
    double tolerance;
};
KeptValues kept{};

// Clears the list before filling it, so a second call does not double the rows. The selection is
// set last, once the row it names exists.
void fillCombo(WindowRef dialog, int16_t item, const char* const* names, int32_t count, int32_t selected) {
    WindowRef combo = getDialogItem(dialog, item);
    clearControlStrings(combo);
    for (int32_t i = 0; i < count; ++i) addControlString(combo, names[i]);
    setControlSelection(combo, selected);
}

// Shows the live record and then takes the copies for Cancel. Scheme values must lie in 0 to 2,
// since they are added to the first radio item: scheme 1 of the geometry update checks item 9 + 1
// = 10.
void initSettingDialog(WindowRef dialog) {
    GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    checkRadioButton(dialog, settingFirstOutOfBalance, settingFirstOutOfBalance + 2,
                     settingFirstOutOfBalance + s.outOfBalanceScheme);
    checkRadioButton(dialog, settingFirstGeometryUpdate, settingFirstGeometryUpdate + 2,
                     settingFirstGeometryUpdate + s.geometryUpdateScheme);
    setUnitsLabel(dialog, settingUnitsLabel, true);
    const int16_t kind = analysisSettings.structuralKind;
    // Kinds other than axisymmetric and solid are shown as Plane Strain, row 0. This changes the
    // display alone; structuralKind is written when the user selects a row.
    fillCombo(dialog, settingDimension, dimensionNames, 3, kind == elementAxisymmetric ? 1 : kind == elementSolid ? 2 : 0);
    fillCombo(dialog, settingAnalysisType, analysisTypeNames, 2, s.analysisType == consolidationType ? 1 : 0);
    fillCombo(dialog, settingSolverType, solverNames, 9, s.solverType);
    // Solids already meshed keep their dimension, except in a new model.
    if (!s.dimensionMayChange && modelTables.volumeMeshCount > 0) disableDialogItem(dialog, settingDimension);
    setDialogItemInt(dialog, settingMaximumIterations, s.maximumIterations);
    setDialogItemReal(dialog, settingTolerance, s.tolerance);
    // Only the edition with both solvers has the structural one to turn to, and only
    // while it does not run already (the setting was opened from its Project Setup).
    if (editionBrand != structuralBrand || !isGeotechnicalVariant()) hideDialogItem(dialog, settingSwitchToStructural);
    // Everything the user changes from here on goes directly into the record, so this is the state
    // that Cancel restores.
    keepProjectSetting(0);
}

// The units dialog runs over the hidden setting.
void changeUnits(WindowRef dialog) {
    // Raised again although the runner has set it: a cancelled visit to the structural Project
    // Setup in between may have cleared it, and the units dialog chooses its form by it.
    geotechnicalSettingActive = 1;
    showWindow(dialog, showHide);
    bool changed = showUnitsSettingDialog();
    showWindow(dialog, showNormal);
    // The label is rewritten only after an accepted change; otherwise it still shows the units in
    // force.
    if (changed) setUnitsLabel(dialog, settingUnitsLabel, true);
}

// Returns 1 for messages it has dealt with and 0 for those left to the default handling. Commands
// are told apart by the item number in the low word and the notification in the high word of the
// word parameter.
intptr_t settingDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initSettingDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    const int16_t item = lowWordSigned((intptr_t)word);
    // Combo boxes send other notifications too, such as opening the list; acting on those would
    // read a row the user has not chosen yet.
    const bool selected = highWord(word) == notifySelectionChange;
    switch (item) {
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel:
        // Restores before closing. The runner restores once more for any answer other than O.K. or
        // the switch, which is harmless because the copies have not changed.
        keepProjectSetting(1);
        endDialog(dialog, -1);
        return 1;
    case settingDimension:
        if (selected) {
            int32_t entry = getControlSelection(getDialogItem(dialog, item));
            // No selection gives a negative row, which the test rejects before it can index the
            // array.
            if (entry >= 0 && entry < 3) analysisSettings.structuralKind = dimensionKinds[entry];
        }
        return 1;
    case settingAnalysisType:
        if (selected)
            s.analysisType = getControlSelection(getDialogItem(dialog, item)) == 0 ? drainedUndrainedType
                                                                                  : consolidationType;
        return 1;
    case settingSolverType:
        if (selected) {
            int32_t entry = getControlSelection(getDialogItem(dialog, item));
            if (entry >= 0 && entry < 9) s.solverType = (int16_t)entry;
        }
        return 1;
    case settingMaximumIterations: {
        int32_t value = 0;
        // Text that is no number, zero, negative or above 32767 leaves the last good value in the
        // record. Emptying the field of a setting of 50 and pressing O.K. therefore keeps 50, and
        // the narrowing to int16_t cannot overflow.
        if (getDialogItemInt(dialog, item, &value) && value > 0 && value <= INT16_MAX) s.maximumIterations = (int16_t)value;
        return 1;
    }
    case settingTolerance: {
        double value = 0;
        if (getDialogItemReal(dialog, item, &value)) s.tolerance = value;
        return 1;
    }
    case settingChangeUnits: changeUnits(dialog); return 1;
    case settingFirstHelp:
    case settingFirstHelp + 1:
    case settingFirstHelp + 2:
    case settingFirstHelp + 3:
    // Topics count from 1: the third button, settingFirstHelp + 2, asks for topic 3, the solver
    // types.
    case settingFirstHelp + 4: showProjectSettingHelp((int16_t)(item - settingFirstHelp + 1)); return 1;
    case settingSwitchToStructural: {
        // The structural Project Setup over the hidden setting; its Cancel comes back here.
        showWindow(dialog, showHide);
        // The answer steers three ways: zero returns to this setting, a positive one switches and
        // applies the structural settings, and a negative one switches without applying them.
        const int32_t answer = showProjectSetupDialog(false);
        if (answer == 0) {
            // Undoes what the structural setup changed in the analysis settings before this dialog
            // is shown again with its own choices intact.
            restoreAnalysisSettings();
            showWindow(dialog, showNormal);
            return 1;
        }
        // The setting's own choices are dropped; the dimension is the structural setup's now.
        const int16_t structuralKind = analysisSettings.structuralKind;
        // Mode 1 also puts back the dimension this dialog opened with, so the one chosen in the
        // structural setup is saved before the call and written again after it. Without that pair
        // of lines the structural choice would be lost.
        keepProjectSetting(1);
        analysisSettings.structuralKind = structuralKind;
        switchToStructuralSolver();
        if (answer > 0) applyAnalysisSettings();
        endDialog(dialog, switchedToStructural);
        return 1;
    }
    default: break;
    }
    // The radio buttons are handled outside the switch as two ranges of three. Items in neither
    // range fall through and still count as handled.
    if (item >= settingFirstOutOfBalance && item < settingFirstOutOfBalance + 3) {
        s.outOfBalanceScheme = (int16_t)(item - settingFirstOutOfBalance);
        checkRadioButton(dialog, settingFirstOutOfBalance, settingFirstOutOfBalance + 2, item);
    } else if (item >= settingFirstGeometryUpdate && item < settingFirstGeometryUpdate + 3) {
        s.geometryUpdateScheme = (int16_t)(item - settingFirstGeometryUpdate);
        checkRadioButton(dialog, settingFirstGeometryUpdate, settingFirstGeometryUpdate + 2, item);
    }
    return 1;
}

// Every link of an element to the set, its own and those of the stages.
void unlinkElement(Element* element, const PropertySet* set) {
    // Clears just the links that point to the given set, so an element using another set in some
    // stage keeps that one. The stage array is optional; where present it must hold at least
    // stageCount entries.
    if (!element) return;
    if (element->propertySet == set) element->propertySet = nullptr;
    if (element->stagePropertySets)
        for (int16_t k = 0; k < stageTables.stageCount; ++k)
            if (element->stagePropertySets[k] == set) element->stagePropertySets[k] = nullptr;
}

void unlinkSurfaceMeshElements(const PropertySet* set) {
    // Walks every surface mesh for each call, and empty table slots are skipped. The cost grows
    // with sets times elements, since the conversion calls it once for each set concerned.
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (SurfaceMesh* mesh = modelTables.surfaceMeshTable[i])
            for (int32_t e = 0; e < mesh->elementCount; ++e) unlinkElement(mesh->elements[e], set);
}

void unlinkLineElements(const PropertySet* set) {
    // A table slot holds a chain of curves, so the inner loop follows next; stopping at the first
    // curve would leave stale links on the others.
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        for (Curve* c = modelTables.curveTable[i]; c; c = c->next)
            for (int16_t e = 0; e < c->lineElementCount; ++e) unlinkElement(c->lineElements[e], set);
}

// The help sketches, one a topic.
void drawDimensionHelp(int32_t w, int32_t h) {
    drawTextAt(6, 14, "Analysis Dimension");
    const int32_t y = h - 30, third = w / 3;
    sketchBox(10, y - 40, third - 10, y);
    drawTextAt(10, h - 10, "Plane Strain");
    sketchLine(third + 10, y - 50, third + 10, y + 6);
    sketchBox(third + 10, y - 40, 2 * third - 20, y);
    sketchArcArrow(third + 10, y - 48, 10, 200, 340);
    drawTextAt(third + 10, h - 10, "Axisymmetric");
    sketchBox(2 * third + 10, y - 34, w - 24, y);
    sketchLine(2 * third + 10, y - 34, 2 * third + 24, y - 46);
    sketchLine(w - 24, y - 34, w - 10, y - 46);
    sketchLine(2 * third + 24, y - 46, w - 10, y - 46);
    sketchLine(w - 24, y, w - 10, y - 12);
    sketchLine(w - 10, y - 12, w - 10, y - 46);
    drawTextAt(2 * third + 10, h - 10, "3-dimensional");
}

void drawAnalysisTypeHelp(int32_t w, int32_t h) {
    drawTextAt(6, 14, "Analysis Type");
    const int32_t left = 30, top = 30, bottom = h - 24;
    sketchArrow(left, top - 6, left, bottom);
    sketchArrow(left, top - 6, w - 10, top - 6);
    drawTextAt(w - 40, top + 8, "time");
    drawTextAt(4, bottom + 14, "settlement");
    // Drained/undrained: the settlement at once; consolidation: growing with time.
    sketchLine(left, bottom - 30, w - 20, bottom - 30);
    drawTextAt(left + 8, bottom - 36, "Drained/Undrained");
    // Draws the consolidation curve as 20 straight pieces, each starting where the last one ended.
    int32_t px = left, py = top - 6;
    for (int32_t k = 1; k <= 20; ++k) {
        const int32_t x = left + k * (w - 30 - left) / 20;
        // Screen y grows downwards, so a larger value means more settlement. The factor rises from
        // 1 - 1/1.3 = 0.23 at k = 1 to 1 - 1/7 = 0.86 at k = 20, quick at first and then
        // flattening. Its limit lies at bottom - 42, above the drained line at bottom - 30, so the
        // two do not cross.
        const int32_t y = top - 6 + (int32_t)((bottom - 36 - top) * (1.0 - 1.0 / (1.0 + 0.3 * k)));
        sketchLine(px, py, x, y);
        px = x;
        py = y;
    }
    drawTextAt(w / 2, top + 24, "Consolidation");
}

void drawSolverHelp(int32_t, int32_t h) {
    drawTextAt(6, 14, "Solver Type");
    sketchBox(10, 24, 70, h - 14);
    // Six dots down the diagonal of the box suggest the matrix; the vertical step follows the
    // height, the horizontal one is fixed at 10.
    for (int32_t k = 0; k < 6; ++k) sketchDot(16 + k * 10, 30 + k * (h - 50) / 6);
    drawTextAt(80, 40, "Frontal: direct elimination");
    drawTextAt(80, 58, "PCG, SQMR, BiCGStab, GMRES(m):");
    drawTextAt(80, 72, "iterations with a preconditioner");
    drawTextAt(80, 90, "Auto Select: by the model's size");
}

void drawOutOfBalanceHelp(int32_t w, int32_t h) {
    drawTextAt(6, 14, "Out-of-balance Load");
    const int32_t left = 20, bottom = h - 14;
    sketchArrow(left, bottom, left, 20);
    sketchArrow(left, bottom, w - 10, bottom);
    int32_t px = left, py = bottom;
    for (int32_t k = 1; k <= 4; ++k) {
        // Load steps end on a straight line from the origin, then drop back by 8 and 10 pixels.
        // For w = 440 and h = 240 the first step ends at (120, 179) and the next starts from (112,
        // 189).
        const int32_t x = left + k * (w - 40) / 4, y = bottom - k * (h - 50) / 4;
        sketchLine(px, py, x, y);
        // The correcting load of each increment brings the path back to the curve.
        sketchArrow(x, y, x - 8, y + 10);
        px = x - 8;
        py = y + 10;
    }
    drawTextAt(left + 8, 34, "load");
    drawTextAt(w - 80, bottom - 6, "displacement");
}

void drawGeometryUpdateHelp(int32_t w, int32_t h) {
    drawTextAt(6, 14, "Geometry Update");
    const int32_t top = 30, bottom = h - 20, mid = w / 2;
    sketchBox(16, top, mid - 16, bottom);
    // The middle of the box, which runs from 16 to mid - 16, so the expression comes to mid / 2.
    sketchLine((16 + mid - 16) / 2, top, (16 + mid - 16) / 2, bottom);
    drawTextAt(16, h - 6, "original");
    sketchLine(mid + 16, bottom, w - 16, bottom);
    sketchLine(mid + 16, bottom, mid + 26, top + 10);
    sketchLine(w - 16, bottom, w - 26, top + 10);
    sketchLine(mid + 26, top + 10, w - 26, top + 10);
    sketchArrow(mid - 8, (top + bottom) / 2, mid + 10, (top + bottom) / 2);
    drawTextAt(mid + 16, h - 6, "coordinates updated");
}

// Passed to the help dialog's procedure through this variable, since runModalDialog is given no
// argument for it. Set and cleared by showProjectSettingHelp and null at other times.
BitmapRef helpBitmap = nullptr;
uint8_t helpOpening = 0;   // set while the picture is put in: a Close then is ignored

intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        helpOpening = 1;
        // A sketch that could not be drawn leaves the dialog open without a picture instead of
        // failing.
        if (helpBitmap) {
            setStaticItemBitmap(dialog, projectSettingHelpPictureItem, helpBitmap);
            refreshDialogItemBitmap(dialog, projectSettingHelpPictureItem);
        }
        helpOpening = 0;
        return 1;
    }
    // Commands arriving while the picture is being set are turned away, so the dialog cannot end
    // inside its own initialisation.
    if (message != msgCommand || helpOpening) return 0;
    // Close, and Escape or the close box, which come as Cancel.
    const int16_t item = lowWordSigned((intptr_t)word);
    if (item == itemOk || item == itemCancel) endDialog(dialog, 1);
    return 1;
}

}  // namespace

void showProjectSettingHelp(int16_t topic) {
    void (*const sketches[])(int32_t, int32_t) = {drawDimensionHelp, drawAnalysisTypeHelp, drawSolverHelp,
                                                   drawOutOfBalanceHelp, drawGeometryUpdateHelp};
    // Guards the array of sketch functions, which is indexed with topic - 1 below.
    if (topic < 1 || topic > 5) return;
    GeotechnicalProjectSetting.helpPicture = (int16_t)(firstProjectSettingHelpPicture + topic - 1);
    // The pixel size comes from the same dialog units as the picture item, so the sketch fits the
    // item at the user's font size.
    helpBitmap = drawSketchBitmap(dialogUnitsToPixelsX(helpWidth), dialogUnitsToPixelsY(helpHeight), sketches[topic - 1]);
    // Runs until the help is closed, so the bitmap stays valid for as long as the dialog may ask
    // for it and can be deleted straight afterwards.
    runModalDialog(projectSettingHelpDialog, currentViewWindow ? currentViewWindow : mainFrameWindow, helpDialogProc);
    // The item keeps its own copy of the image.
    if (helpBitmap) deleteGdiObject(helpBitmap);
    helpBitmap = nullptr;
}

// Retypes the sets in place, so their positions in the table stay the same. It reads
// activeAnalysisKind, which must already hold the new dimension. Sets that fit it, and types such
// as shells that serve both dimensions, are left alone, so a second call changes nothing.
void convertPropertySetTypesToDimension() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    const int16_t count = attributeSetTables.propertySetCount;
    PropertySet** sets = attributeSetTables.propertySetTable;
    // Any kind but the two plane ones is treated as 3-D here.
    if (kind != elementPlaneStrain && kind != elementAxisymmetric) {
        for (int16_t i = (int16_t)(count - 1); i >= 0; --i) {
            PropertySet* set = sets[i];
            if (!set) continue;
            if (set->elementType == elementPlaneStrain) {
                set->elementType = elementSolid;
                // In 3-D this set belongs to solids, so the surface-mesh elements that carried it
                // as plane strain must let go of it.
                unlinkSurfaceMeshElements(set);
            } else if (set->elementType == elementSurfaceInterface || set->elementType == elementCutoff) {
                set->elementType = set->elementType == elementSurfaceInterface ? elementVolumeInterface : elementCutoff3d;
                // Plane interfaces and cut-offs lie on line elements, while their 3-D forms lie on
                // surfaces; the line elements therefore lose the set.
                unlinkLineElements(set);
            }
        }
        return;
    }
    for (int16_t i = 0; i < count; ++i) {
        PropertySet* set = sets[i];
        if (!set) continue;
        if (set->elementType == elementSolid) {
            // Axisymmetric models get this type as well: property sets use plane strain for both
            // plane kinds.
            set->elementType = elementPlaneStrain;
        } else if (set->elementType == elementVolumeInterface || set->elementType == elementCutoff3d) {
            set->elementType = set->elementType == elementVolumeInterface ? elementSurfaceInterface : elementCutoff;
            // The reverse of the 3-D case: these sets sat on surface-mesh elements and now belong
            // to lines.
            unlinkSurfaceMeshElements(set);
        }
    }
}

void setGeotechnicalProjectSettingDefaults() {
    GeotechnicalProjectSetting = {2, 2, 4, consolidationType, 0, 0, 50, 0, 0.01, 0};
}

// Returns after O.K. with the kind active and outdated data dropped, but does not rebuild menus or
// convert property sets; applyGeotechnicalProjectSetting does that.
int32_t showGeotechnicalProjectSettingDialog(int16_t mode) {
    toolState[wordLastAction] = -109;
    GeotechnicalProjectSetting.dimensionMayChange = mode == 1 ? 1 : 0;
    geotechnicalSettingActive = 1;
    // The geotechnical solvers take no temperatures: the units label leaves the scale out.
    projectSetup.temperatureUnitHidden = 1;
    intptr_t answer = runModalDialog(geotechnicalProjectSettingDialog, mainFrameWindow, settingDialogProc);
    // Leaves before any restoring or comparing, because the analysis settings now belong to the
    // structural setup.
    if (answer == switchedToStructural) return switchedToStructural;
    if (answer != 1) {
        // Closed otherwise than by O.K.: as Cancel.
        keepProjectSetting(1);
        return -1;
    }
    // Compared with the copy taken when the dialog opened, so changing the dimension and then
    // changing it back counts as no change.
    const bool dimensionChanged = analysisSettings.structuralKind != GeotechnicalProjectSetting.keptDimension;
    // The dialog edits structuralKind alone; the active kind follows here, after acceptance, and
    // the in-situ table below is sized from it.
    analysisSettings.activeAnalysisKind = analysisSettings.structuralKind;
    // The property sets and results of one analysis type do not fit the other.
    const bool typeChanged = keepProjectSetting(2);
    // Changing from consolidation (3) to drained/undrained (2) comes here and empties the sets. A
    // change of dimension alone does not: the sets survive and are retyped later.
    if (typeChanged) {
        resetAllSolutionStates();
        clearAllPropertySets();
        for (int16_t table = 0; table < 3; ++table) emptyFieldConditionTable(table);
        relabelAttributeMenuItems();
    }
    // Water tables and rainfall given for one analysis are not carried into another.
    if (typeChanged || dimensionChanged) initStageWaterTableRecords();
    sizeInSituTableForKind(analysisSettings.activeAnalysisKind);
    return 1;
}

void sizeInSituTableForKind(int16_t kind) {
    const bool solid = kind == elementSolid;
    // Leaves the table as it was for kinds without an in-situ layout.
    if (!solid && kind != elementPlaneStrain && kind != elementAxisymmetric) return;
    inSituStress.inSituStressField.verticalDirection = 1;
    // The capacity is one column more than the values in use: 11 against 10 for solids, 9 against
    // 8 for the plane kinds.
    inSituStress.inSituStressField.tableColumnCapacity = solid ? 11 : 9;
    inSituStress.inSituStressField.valuesPerRow = solid ? 10 : 8;
}

void resetGeotechnicalProjectSetting() {
    setGeotechnicalProjectSettingDefaults();
    // The structural module keeps the analysis of its own reset.
    if (!isGeotechnicalVariant()) return;
    AnalysisSettings& a = analysisSettings;
    a.analysisFamily = analysisStructural;
    a.analysisDimension = 2;
    a.structuralKind = a.activeAnalysisKind = elementPlaneStrain;
    a.fieldKind = kindNone;
    a.materialNonlinear = a.staged = 1;
    a.geometricNonlinear = a.heatNonlinear = a.dynamic = a.consolidationSettlement = 0;
    a.transient = a.coupled = a.destructive = 0;
    WorkFlowOption = 0;
    // Comes last, so that the kind is resolved from the finished set of switches above.
    resolveAnalysisKind();
}

// The modes share one return value, but it can be true only for mode 2, which neither copies nor
// restores. After mode 0 or 1 the type equals its copy, so the result is false.
bool keepProjectSetting(int16_t what) {
    GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    if (what == 0) {
        kept = KeptValues{s.solverType, s.outOfBalanceScheme, s.geometryUpdateScheme, s.maximumIterations, s.tolerance};
        s.keptDimension = analysisSettings.structuralKind;
        s.keptAnalysisType = s.analysisType;
    } else if (what == 1) {
        s.solverType = kept.solverType;
        s.outOfBalanceScheme = kept.outOfBalanceScheme;
        s.geometryUpdateScheme = kept.geometryUpdateScheme;
        s.maximumIterations = kept.maximumIterations;
        s.tolerance = kept.tolerance;
        // The dimension lives in analysisSettings, not in the record, and has to be put back
        // there.
        analysisSettings.structuralKind = s.keptDimension;
        s.analysisType = s.keptAnalysisType;
    }
    return s.analysisType != s.keptAnalysisType;
}

void applyGeotechnicalProjectSetting() {
    clearViewStateWords();
    resolveAnalysisKind();
    installAnalysisMenus();
    updateResultMenus();
    assignNodeDofCounts();
    computeMaxDofCounts();
    // Has to precede the conversion of the property sets, which decides by the active kind. The
    // menu labels come after it, when the sets have their final types.
    analysisSettings.activeAnalysisKind = analysisSettings.structuralKind;
    resetProjectionSettings();
    convertPropertySetTypesToDimension();
    relabelAttributeMenuItems();
    modelFileState.modelModifiedFlag = 1;
}

void transformGeotechnicalModelTo3d() {
    // The caller must have set structuralKind to solid; this call copies it to the active kind,
    // from which the next line takes the table width.
    applyGeotechnicalProjectSetting();
    sizeInSituTableForKind(analysisSettings.activeAnalysisKind);
}
