// The geotechnical Project Setting dialog and its record.
#include "exchange/geotechnical_project_setting.h"

#include "analysis/analysis_control.h"
#include "attributes/attribute_set_tables.h"
#include "attributes/boundary_conditions.h"
#include "attributes/field_conditions.h"
#include "attributes/in_situ_stress.h"
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/analysis_settings_change.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/project_setup_dialog.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "shell/analysis_menus.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/solver_switch.h"
#include "shell/tool_state.h"
#include "shell/units_setting_dialog.h"

GeotechnicalProjectSettingRecord GeotechnicalProjectSetting = {2, 2, 4, consolidationType, 0, 0, 50, 0.01, 0};
uint8_t geotechnicalSettingActive = 0;

namespace {

const DialogItemTemplate settingItems[] = {
    {-1, itemStaticText, "Analysis Dimension", 8, 8, 80, 10, 0},
    {settingDimension, itemComboBox, "", 92, 6, 100, 60, 0},
    {-1, itemStaticText, "Analysis Type", 8, 24, 80, 10, 0},
    {settingAnalysisType, itemComboBox, "", 92, 22, 100, 40, 0},
    {-1, itemStaticText, "Solver Type", 8, 40, 80, 10, 0},
    {settingSolverType, itemComboBox, "", 92, 38, 100, 110, 0},
    {-1, itemGroupBox, "Out-of-balance Load", 4, 56, 232, 46, 0},
    {settingFirstOutOfBalance, itemRadioButton, "No correcting load applied", 10, 67, 200, 10, itemStyleGroup},
    {settingFirstOutOfBalance + 1, itemRadioButton, "Apply correcting load in next increment", 10, 78, 200, 10, 0},
    {settingFirstOutOfBalance + 2, itemRadioButton, "Newton-Raphson's scheme", 10, 89, 200, 10, 0},
    {-1, itemStaticText, "Max iteration", 8, 110, 56, 10, 0},
    {settingMaximumIterations, itemEdit, "", 66, 108, 40, 12, 0},
    {-1, itemStaticText, "Tolerance", 118, 110, 46, 10, 0},
    {settingTolerance, itemEdit, "", 166, 108, 50, 12, 0},
    {-1, itemGroupBox, "Geometry Update", 4, 126, 232, 46, 0},
    {settingFirstGeometryUpdate, itemRadioButton, "Coordinates not updated", 10, 137, 200, 10, itemStyleGroup},
    {settingFirstGeometryUpdate + 1, itemRadioButton, "Coordinates updated", 10, 148, 200, 10, 0},
    {settingFirstGeometryUpdate + 2, itemRadioButton, "Apply Updated Lagrangian scheme", 10, 159, 200, 10, 0},
    {settingUnitsLabel, itemStaticText, "", 8, 182, 150, 10, 0},
    {settingChangeUnits, itemPushButton, "Change Units", 166, 179, 66, 14, 0},
    {settingSwitchToStructural, itemPushButton, "Switch to Trelvane", 8, 200, 80, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 126, 200, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 182, 200, 50, 14, 0},
};
const DialogTemplate settingTemplates[] = {
    {geotechnicalProjectSettingDialog, "Project Setting", 240, 220, DIALOG_ITEMS(settingItems), nullptr},
};
DialogTemplateTable settingTemplateTable(settingTemplates, 1);

const char* const dimensionNames[] = {"Plane Strain", "Axisymmetric", "3-dimensional"};
const int16_t dimensionKinds[] = {elementPlaneStrain, elementAxisymmetric, elementSolid};
const char* const analysisTypeNames[] = {"Drained/Undrained", "Consolidation"};
const char* const solverNames[] = {"Auto Select", "Frontal",     "MJ-PCG",        "MJ-SQMR",     "GJ-SQMR",
                                   "GJ-SQMR-SP",  "MSSOR-SQMR-SP", "GJ-BiCGStab", "GJ-GMRES(m)"};

constexpr intptr_t switchedToStructural = -2;

// The values Cancel puts back.
struct KeptValues {
    GeotechnicalProjectSettingRecord setting;
    int16_t structuralKind;
};
KeptValues kept{};

void fillCombo(WindowRef dialog, int16_t item, const char* const* names, int32_t count, int32_t selected) {
    WindowRef combo = getDialogItem(dialog, item);
    clearControlStrings(combo);
    for (int32_t i = 0; i < count; ++i) addControlString(combo, names[i]);
    setControlSelection(combo, selected);
}

void initSettingDialog(WindowRef dialog) {
    GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    checkRadioButton(dialog, settingFirstOutOfBalance, settingFirstOutOfBalance + 2,
                     settingFirstOutOfBalance + s.outOfBalanceScheme);
    checkRadioButton(dialog, settingFirstGeometryUpdate, settingFirstGeometryUpdate + 2,
                     settingFirstGeometryUpdate + s.geometryUpdateScheme);
    setUnitsLabel(dialog, settingUnitsLabel, true);
    const int16_t kind = analysisSettings.structuralKind;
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
    kept = KeptValues{s, kind};
    s.keptDimension = kind;
    s.keptAnalysisType = s.analysisType;
}

// The units dialog runs over the hidden setting.
void changeUnits(WindowRef dialog) {
    geotechnicalSettingActive = 1;
    showWindow(dialog, showHide);
    bool changed = showUnitsSettingDialog();
    showWindow(dialog, showNormal);
    if (changed) setUnitsLabel(dialog, settingUnitsLabel, true);
}

intptr_t settingDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initSettingDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    const int16_t item = lowWordSigned((intptr_t)word);
    const bool selected = highWord(word) == notifySelectionChange;
    switch (item) {
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel:
        s = kept.setting;
        analysisSettings.structuralKind = kept.structuralKind;
        endDialog(dialog, -1);
        return 1;
    case settingDimension:
        if (selected) {
            int32_t entry = getControlSelection(getDialogItem(dialog, item));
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
        if (getDialogItemInt(dialog, item, &value) && value > 0 && value <= INT16_MAX) s.maximumIterations = (int16_t)value;
        return 1;
    }
    case settingTolerance: {
        double value = 0;
        if (getDialogItemReal(dialog, item, &value)) s.tolerance = value;
        return 1;
    }
    case settingChangeUnits: changeUnits(dialog); return 1;
    case settingSwitchToStructural: {
        // The structural Project Setup over the hidden setting; its Cancel comes back here.
        showWindow(dialog, showHide);
        const int32_t answer = showProjectSetupDialog(false);
        if (answer == 0) {
            restoreAnalysisSettings();
            showWindow(dialog, showNormal);
            return 1;
        }
        s = kept.setting;
        switchToStructuralSolver();
        if (answer > 0) applyAnalysisSettings();
        endDialog(dialog, switchedToStructural);
        return 1;
    }
    default: break;
    }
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
    if (!element) return;
    if (element->propertySet == set) element->propertySet = nullptr;
    if (element->stagePropertySets)
        for (int16_t k = 0; k < stageCount; ++k)
            if (element->stagePropertySets[k] == set) element->stagePropertySets[k] = nullptr;
}

void unlinkSurfaceMeshElements(const PropertySet* set) {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (SurfaceMesh* mesh = modelTables.surfaceMeshTable[i])
            for (int32_t e = 0; e < mesh->elementCount; ++e) unlinkElement(mesh->elements[e], set);
}

void unlinkLineElements(const PropertySet* set) {
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        for (Curve* c = modelTables.curveTable[i]; c; c = c->next)
            for (int16_t e = 0; e < c->lineElementCount; ++e) unlinkElement(c->lineElements[e], set);
}

}  // namespace

void convertPropertySetTypesToDimension() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    const int16_t count = attributeSetTables.propertySetCount;
    PropertySet** sets = attributeSetTables.propertySetTable;
    if (kind != elementPlaneStrain && kind != elementAxisymmetric) {
        for (int16_t i = (int16_t)(count - 1); i >= 0; --i) {
            PropertySet* set = sets[i];
            if (!set) continue;
            if (set->elementType == elementPlaneStrain) {
                set->elementType = elementSolid;
                unlinkSurfaceMeshElements(set);
            } else if (set->elementType == elementSurfaceInterface || set->elementType == elementCutoff) {
                set->elementType = set->elementType == elementSurfaceInterface ? elementVolumeInterface : elementCutoff3d;
                unlinkLineElements(set);
            }
        }
        return;
    }
    for (int16_t i = 0; i < count; ++i) {
        PropertySet* set = sets[i];
        if (!set) continue;
        if (set->elementType == elementSolid) {
            set->elementType = elementPlaneStrain;
        } else if (set->elementType == elementVolumeInterface || set->elementType == elementCutoff3d) {
            set->elementType = set->elementType == elementVolumeInterface ? elementSurfaceInterface : elementCutoff;
            unlinkSurfaceMeshElements(set);
        }
    }
}

void setGeotechnicalProjectSettingDefaults() {
    GeotechnicalProjectSetting = {2, 2, 4, consolidationType, 0, 0, 50, 0.01, 0};
}

int32_t showGeotechnicalProjectSettingDialog(int16_t mode) {
    toolState[wordLastAction] = -109;
    GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    s.dimensionMayChange = mode == 1 ? 1 : 0;
    geotechnicalSettingActive = 1;
    // The geotechnical solvers take no temperatures: the units label leaves the scale out.
    projectSetup.temperatureUnitHidden = 1;
    intptr_t answer = runModalDialog(geotechnicalProjectSettingDialog, mainFrameWindow, settingDialogProc);
    if (answer == switchedToStructural) return switchedToStructural;
    if (answer != 1) {
        // Closed otherwise than by O.K.: as Cancel.
        s = kept.setting;
        analysisSettings.structuralKind = kept.structuralKind;
        return -1;
    }
    analysisSettings.activeAnalysisKind = analysisSettings.structuralKind;
    // The property sets and results of one analysis type do not fit the other.
    if (s.analysisType != s.keptAnalysisType) {
        resetAllSolutionStates();
        clearAllPropertySets();
        for (int16_t table = 0; table < 3; ++table) emptyFieldConditionTable(table);
        relabelAttributeMenuItems();
    }
    // The in-situ stress table of the dimension: its vertical coordinate, row width and
    // the values of a row in use.
    const bool solid = analysisSettings.activeAnalysisKind == elementSolid;
    if (solid || analysisSettings.activeAnalysisKind == elementPlaneStrain ||
        analysisSettings.activeAnalysisKind == elementAxisymmetric) {
        inSituStressField.verticalDirection = 1;
        inSituStressField.tableColumnCapacity = solid ? 11 : 9;
        inSituStressField.valuesPerRow = solid ? 10 : 8;
    }
    return 1;
}

void applyGeotechnicalProjectSetting() {
    resolveAnalysisKind();
    installAnalysisMenus();
    assignNodeDofCounts();
    computeMaxDofCounts();
    analysisSettings.activeAnalysisKind = analysisSettings.structuralKind;
    convertPropertySetTypesToDimension();
    relabelAttributeMenuItems();
    modelModifiedFlag = 1;
}
