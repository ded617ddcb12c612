// The project setup of the edition for outside solvers (dialog 132). Its clicks change the
// settings at once; O.K. only decides what follows and Cancel what is put back.
#include "exchange/outside_solver_setup.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/attribute_set_tables.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "exchange/outside_solvers.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/analysis_settings_change.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/stage_table.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/product_variants.h"

#include <initializer_list>

namespace {

// Holds the Project Setup dialog and applies its choices to the model. A click goes from the
// dialog procedure to the command handler, which writes straight into the model file's words or
// analysisSettings and, for a solver radio, lays the dialog out again.
// showOutsideSolverProjectSetup frames this: it takes a snapshot before the dialog opens, restores
// from it unless the dialog ends with 1, and otherwise compares against it to decide which model
// data must be cleared or converted. The snapshot has to come first, since opening the dialog can
// already write settings.
const DialogItemTemplate setupItems[] = {
    {-1, itemGroupBox, "Solver", 4, 4, 190, 100, 0},
    {3, itemRadioButton, "2D Stress Analysis (ZEPH-2D)", 10, 16, 180, 10, itemStyleGroup},
    {4, itemRadioButton, "3D Stress Analysis (ZEPH-3D)", 10, 27, 180, 10, 0},
    {5, itemRadioButton, "2D Consolidation Analysis (MORVEN-2D)", 10, 38, 180, 10, 0},
    {6, itemRadioButton, "3D Consolidation Analysis (MORVEN-3D)", 10, 49, 180, 10, 0},
    {7, itemRadioButton, "2D Seepage Analysis (PERCOLA-2D)", 10, 60, 180, 10, 0},
    {8, itemRadioButton, "3D Seepage Analysis (PERCOLA-3D)", 10, 71, 180, 10, 0},
    {9, itemRadioButton, "Dynamic Analysis (TARKA)", 10, 82, 180, 10, 0},
    {10, itemRadioButton, "Liquifaction Analysis (MORVEN-D)", 10, 93, 180, 10, 0},
    // The groups of different solvers share their places; the layout shows those of the
    // chosen one, the stress solvers' at first.
    {11, itemGroupBox, "Model Type", 200, 4, 170, 92, 0},
    {12, itemRadioButton, "Linear Elastic", 206, 16, 160, 10, itemStyleGroup},
    {13, itemRadioButton, "Nonlinear Elastic(Duncan-Chang)", 206, 27, 160, 10, 0},
    {14, itemRadioButton, "Nonlinear Elastic(Modified Mohr-Coulomb)", 206, 38, 160, 10, 0},
    {15, itemRadioButton, "Elasto-plastic(Drucker-Prager)", 206, 49, 160, 10, 0},
    {16, itemRadioButton, "Elasto-plastic(Mohr-Coulomb)", 206, 60, 160, 10, 0},
    {17, itemRadioButton, "Visco-elastic", 206, 71, 160, 10, 0},
    {18, itemRadioButton, "No-tension", 206, 82, 160, 10, 0},
    {19, itemGroupBox, "Analysis Space", 200, 4, 170, 48, itemStyleHidden},
    {20, itemRadioButton, "Plane Strain", 206, 16, 100, 10, itemStyleGroup | itemStyleHidden},
    {21, itemRadioButton, "Axisymmetric", 206, 27, 100, 10, itemStyleHidden},
    {22, itemRadioButton, "3D Solid", 206, 38, 100, 10, itemStyleHidden},
    {23, itemGroupBox, "Material Model", 200, 56, 170, 36, itemStyleHidden},
    {24, itemRadioButton, "Elasto-viscoplastic", 206, 68, 100, 10, itemStyleGroup | itemStyleHidden},
    {25, itemRadioButton, "Elasto-plastic", 206, 79, 100, 10, itemStyleHidden},
    {26, itemCheckBox, "Consolidation analysis", 200, 98, 170, 10, itemStyleHidden},
    {126, itemStaticText, "(With hydraulic degrees of freedom)", 212, 109, 158, 10, itemStyleHidden},
    {29, itemCheckBox, "Use Lame's constants instead of ", 200, 122, 170, 10, itemStyleHidden},
    {129, itemStaticText, "Young's modulus and Poisson's ratio", 212, 133, 158, 10, itemStyleHidden},
    {30, itemCheckBox, "Staged analysis", 4, 108, 100, 10, 0},
    {31, itemGroupBox, "Unit System", 4, 122, 190, 26, 0},
    {32, itemRadioButton, "MKS", 10, 134, 50, 10, itemStyleGroup},
    {33, itemRadioButton, "SI", 70, 134, 50, 10, 0},
    {34, itemGroupBox, "Unit System", 4, 122, 190, 38, itemStyleHidden},
    {35, itemRadioButton, "m/sec", 10, 134, 56, 10, itemStyleGroup | itemStyleHidden},
    {36, itemRadioButton, "m/hour", 70, 134, 56, 10, itemStyleHidden},
    {37, itemRadioButton, "m/day", 130, 134, 56, 10, itemStyleHidden},
    {38, itemRadioButton, "cm/sec", 10, 145, 56, 10, itemStyleHidden},
    {39, itemRadioButton, "cm/hour", 70, 145, 56, 10, itemStyleHidden},
    {40, itemRadioButton, "cm/day", 130, 145, 56, 10, itemStyleHidden},
    {41, itemGroupBox, "Time Dependence", 200, 56, 170, 36, itemStyleHidden},
    {42, itemRadioButton, "Steady State Analysis", 206, 68, 150, 10, itemStyleGroup | itemStyleHidden},
    {43, itemRadioButton, "Transient Analysis", 206, 79, 150, 10, itemStyleHidden},
    {itemOk, itemDefaultButton, "O.K.", 268, 168, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 322, 168, 48, 14, 0},
};
const DialogTemplate setupTemplates[] = {
    {outsideSolverSetupTemplate, "Project Setup", 374, 186, DIALOG_ITEMS(setupItems), nullptr},
};
DialogTemplateTable setupTemplateTable(setupTemplates, 1);

// What the dialog changes, as it opened: the change test after O.K. and Cancel's restore.
struct OutsideSetupSnapshot {
    // Held by word index. The chosen solver kind is among them, because outsideSolverKind is a
    // reference into the same words, so it needs no field of its own.
    int16_t words[8];
    int16_t structuralKind, fieldKind, staged, transient, analysisDimension, coupled;
    int16_t analysisFamily;
};

struct OutsideSetupState {
    OutsideSetupSnapshot opened{};
};

// One static state, built at the first call. A second setup opened while one is up would overwrite
// the first one's snapshot, so the dialog must not be nested.
OutsideSetupState& setupState() {
    static OutsideSetupState state;
    return state;
}

// These accessors return references: assigning through one changes the model file's word at once,
// with no dialog copy to commit later.
int16_t& modelType() { return outsideSetupWord(editionWordModelType); }
int16_t& unitSystem() { return outsideSetupWord(editionWordUnitSystem); }
int16_t& analysisSpace() { return outsideSetupWord(editionWordAnalysisSpace); }
// Stored inverted: 0 means consolidation is on, which is why its check box is ticked when the word
// equals 0.
int16_t& consolidationOff() { return outsideSetupWord(editionWordConsolidationOff); }
int16_t& materialModel() { return outsideSetupWord(editionWordMaterialModel); }
// 1 stands for Young's modulus and Poisson's ratio, 0 for Lame's constants. The check box asks for
// Lame's constants, so it is ticked at 0.
int16_t& youngsModulusInput() { return outsideSetupWord(editionWordYoungsModulusInput); }
int16_t& permeabilityUnit() { return outsideSetupWord(editionWordPermeabilityUnit); }

// The solver kinds the dialog offers, 1 to 8 (dynamic and liquefaction last).
constexpr int16_t setupLastSolverKind = outsideSetupLastSolver - 2;

bool isStressOrConsolidation(int16_t kind) { return isOutsideStressOrConsolidationKind(kind); }

void showItems(WindowRef dialog, int16_t first, int16_t last, bool on) {
    for (int16_t item = first; item <= last; ++item) {
        if (!getDialogItem(dialog, item)) continue;
        if (on) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
}

void showItem(WindowRef dialog, int16_t item, bool on) { showItems(dialog, item, item, on); }

// Takes single ids instead of a range and, unlike showItems, does not test whether an item exists,
// so list only ids found in the item table.
void enableItems(WindowRef dialog, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) {
        if (on) enableDialogItem(dialog, item);
        else disableDialogItem(dialog, item);
    }
}

// The radios do not stand in the order of the stored types, so no fixed offset would do: type 3,
// Drucker-Prager, is item 15, while type 4, Modified Mohr-Coulomb, is item 14. Types 0 and 1 both
// land on Linear Elastic through the default.
int16_t modelTypeRadio(int16_t type) {
    switch (type) {
    case outsideModelDuncanChang: return outsideSetupDuncanChang;
    case outsideModelDruckerPrager: return outsideSetupDruckerPrager;
    case outsideModelModifiedMohrCoulomb: return outsideSetupModifiedMohrCoulomb;
    case outsideModelMohrCoulomb: return outsideSetupMohrCoulomb;
    case outsideModelViscoElastic: return outsideSetupViscoElastic;
    case outsideModelNoTension: return outsideSetupNoTension;
    default: return outsideSetupLinearElastic;
    }
}

// Needed wherever the word may have changed without a click on its radio, as in chooseSolver,
// which can replace the model type.
void showModelType(WindowRef dialog) {
    checkRadioButton(dialog, outsideSetupLinearElastic, outsideSetupNoTension, modelTypeRadio(modelType()));
}

// Copies values, not references, so later clicks leave the snapshot as it was. It must run before
// the dialog opens.
OutsideSetupSnapshot takeSnapshot() {
    OutsideSetupSnapshot s{};
    for (int16_t w = 0; w < 8; ++w) s.words[w] = outsideSetupWord(w);
    const AnalysisSettings& a = analysisSettings;
    s.structuralKind = a.structuralKind;
    s.fieldKind = a.fieldKind;
    s.staged = a.staged;
    s.transient = a.transient;
    s.analysisDimension = a.analysisDimension;
    s.coupled = a.coupled;
    s.analysisFamily = a.analysisFamily;
    return s;
}

// Returns 1 for messages it has handled and 0 for the rest. While messageSuppressionFlag is set
// nothing is handled, not even the opening message.
intptr_t outsideSolverSetupDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initOutsideSolverSetupDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleOutsideSolverSetupCommand(dialog, lowWordSigned((intptr_t)word));
    // Only O.K. (1) and Cancel (-1) give a result other than 0. Every other command leaves the
    // dialog open.
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// Kind and item differ by 2, so item 10 gives kind 8. The kind is stored before the layout call,
// which reads it back from outsideSolverKind to choose the visible groups.
void chooseSolver(WindowRef dialog, int16_t item) {
    const int16_t kind = (int16_t)(item - 2);
    outsideSolverKind = kind;
    checkRadioButton(dialog, outsideSetupFirstSolver, outsideSetupLastSolver, item);
    AnalysisSettings& a = analysisSettings;
    switch (kind) {
    case outsidePlaneStress:
        // Linear elastic has two stored values, 1 for the plane stress solver and 0 elsewhere.
        // Switching solvers translates between them, so the same radio stays checked.
        if (modelType() == outsideModelLinearElastic) modelType() = outsideModelPlaneLinearElastic;
        a.analysisDimension = 2;
        break;
    // The three types this solver does not offer are numbered 5, 6 and 7, so one comparison
    // catches them and each becomes 4. Types 2 to 4 are kept.
    case outsideSolidStress:
        // The 3-D stress solver offers neither Mohr-Coulomb, visco-elastic nor no-tension.
        if (modelType() == outsideModelPlaneLinearElastic) modelType() = outsideModelLinearElastic;
        else if (modelType() >= outsideModelMohrCoulomb) modelType() = outsideModelModifiedMohrCoulomb;
        a.analysisDimension = 3;
        break;
    case outsidePlaneConsolidation:
        // Whatever was chosen before is replaced, since the layout hides the model type group for
        // the consolidation solvers. Going back to a stress solver therefore shows Drucker-Prager,
        // not the earlier choice.
        modelType() = outsideModelDruckerPrager;
        a.analysisDimension = 2;
        break;
    case outsideSolidConsolidation:
        modelType() = outsideModelDruckerPrager;
        a.analysisDimension = 3;
        break;
    default: break;
    }
    // Both calls follow the switch because they read the kind and the model type that it may just
    // have changed.
    layoutOutsideSolverSetupDialog(dialog);
    showModelType(dialog);
}

void chooseModelType(WindowRef dialog, int16_t item) {
    switch (item) {
    case outsideSetupLinearElastic:
        // One radio stands for two stored values, so the chosen solver decides which is written: 1
        // for plane stress, 0 otherwise.
        modelType() = outsideSolverKind == outsidePlaneStress ? outsideModelPlaneLinearElastic : outsideModelLinearElastic;
        break;
    case outsideSetupDuncanChang: modelType() = outsideModelDuncanChang; break;
    case outsideSetupModifiedMohrCoulomb: modelType() = outsideModelModifiedMohrCoulomb; break;
    case outsideSetupDruckerPrager: modelType() = outsideModelDruckerPrager; break;
    case outsideSetupMohrCoulomb: modelType() = outsideModelMohrCoulomb; break;
    case outsideSetupViscoElastic: modelType() = outsideModelViscoElastic; break;
    // The caller passes only items 12 to 18, so what reaches the default is item 18.
    default: modelType() = outsideModelNoTension; break;
    }
    checkRadioButton(dialog, outsideSetupLinearElastic, outsideSetupNoTension, item);
}

// Counts the 3-D seepage solver as solid, because the view depends on the dimension alone.
// convertPropertyTypesForSolver has a narrower test of its own, as seepage takes another branch
// there.
bool isSolidKind(int16_t kind) {
    return kind == outsideSolidStress || kind == outsideSolidConsolidation || kind == outsideVolumeSeepage;
}

}  // namespace

// Hands out the live word in the model file without checking the index, so the caller must pass
// one of the editionWord constants or stay within 0 to 7 as the loops here do.
int16_t& outsideSetupWord(int16_t word) { return modelFileState.modelSummarySettings.editionWords[word]; }

void layoutOutsideSolverSetupDialog(WindowRef dialog) {
    const int16_t kind = outsideSolverKind;
    // Everything from the model type group to the Lame's constants box is hidden first, and each
    // case then shows its own part. Without this the groups sharing one place would overlap after
    // a change of solver.
    showItems(dialog, outsideSetupModelTypeGroup, outsideSetupLameConstants, false);
    switch (kind) {
    case outsidePlaneStress:
    case outsideSolidStress:
        showItems(dialog, outsideSetupModelTypeGroup, outsideSetupNoTension, true);
        // Both stress solvers show the whole group. The three types that only the plane solver
        // takes are greyed for the solid one, in step with chooseSolver, which moves the stored
        // type away from them.
        enableItems(dialog, {outsideSetupMohrCoulomb, outsideSetupViscoElastic, outsideSetupNoTension},
                    kind == outsidePlaneStress);
        showItem(dialog, outsideSetupConsolidationLine, false);
        showItem(dialog, outsideSetupLameLine, false);
        break;
    case outsidePlaneConsolidation:
    case outsideSolidConsolidation: {
        const bool solid = kind == outsideSolidConsolidation;
        showItems(dialog, outsideSetupSpaceGroup, outsideSetupLameConstants, true);
        showItem(dialog, outsideSetupConsolidationLine, true);
        showItem(dialog, outsideSetupLameLine, true);
        // Exactly one side can be clicked: plane strain and axisymmetric for the 2-D solver, 3D
        // Solid for the other.
        enableItems(dialog, {outsideSetupPlaneStrain, outsideSetupAxisymmetric}, !solid);
        enableItems(dialog, {outsideSetupSolid}, solid);
        // The 3-D consolidation solver takes Lame's constants only; the 2-D one either form.
        enableItems(dialog, {outsideSetupLameConstants, outsideSetupLameLine}, !solid);
        if (solid) {
            // The layout writes a setting here, not just the screen, so merely opening the dialog
            // on this solver can change the word. Cancel undoes it from the snapshot.
            youngsModulusInput() = 0;
            checkRadioButton(dialog, outsideSetupPlaneStrain, outsideSetupSolid, outsideSetupSolid);
        } else {
            // Only the value 1 reads as axisymmetric; any other word shows Plane Strain.
            checkRadioButton(dialog, outsideSetupPlaneStrain, outsideSetupSolid,
                             analysisSpace() == 1 ? outsideSetupAxisymmetric : outsideSetupPlaneStrain);
        }
        setCheckBox(dialog, outsideSetupLameConstants, youngsModulusInput() == 0);
        setCheckBox(dialog, outsideSetupConsolidation, consolidationOff() == 0);
        checkRadioButton(dialog, outsideSetupViscoplastic, outsideSetupElastoPlastic,
                         materialModel() == 1 ? outsideSetupElastoPlastic : outsideSetupViscoplastic);
        break;
    }
    case outsideVolumeSeepage:
        showItem(dialog, outsideSetupConsolidationLine, false);
        showItem(dialog, outsideSetupLameLine, false);
        showItem(dialog, outsideSetupStaged, false);
        break;
    default: break;
    }
    if (isStressOrConsolidation(kind)) {
        showItems(dialog, outsideSetupUnitGroup, outsideSetupSi, true);
        showItems(dialog, outsideSetupPermeabilityGroup, outsideSetupTransient, false);
    } else if (kind == outsideVolumeSeepage) {
        showItems(dialog, outsideSetupUnitGroup, outsideSetupSi, false);
        showItems(dialog, outsideSetupPermeabilityGroup, outsideSetupTransient, true);
        // The word is an offset from the first radio: 2 checks item 37, m/day. It has to lie
        // between 0 and 5 to hit a radio of the group.
        checkRadioButton(dialog, outsideSetupFirstPermeability, outsideSetupLastPermeability,
                         outsideSetupFirstPermeability + permeabilityUnit());
        checkRadioButton(dialog, outsideSetupSteady, outsideSetupTransient,
                         analysisSettings.transient ? outsideSetupTransient : outsideSetupSteady);
    }
    if (kind != outsideVolumeSeepage) showItem(dialog, outsideSetupStaged, true);
}

void initOutsideSolverSetupDialog(WindowRef dialog) {
    layoutOutsideSolverSetupDialog(dialog);
    const int16_t kind = outsideSolverKind;
    // A kind outside the offered range, such as no solver chosen, leaves all the solver radios
    // unchecked.
    if (kind >= outsidePlaneStress && kind <= setupLastSolverKind)
        checkRadioButton(dialog, outsideSetupFirstSolver, outsideSetupLastSolver, (int16_t)(kind + 2));
    showItems(dialog, outsideSetupFirstSolver, outsideSetupLastSolver, true);
    for (int16_t item = outsideSetupFirstSolver; item <= outsideSetupLastSolver; ++item) enableDialogItem(dialog, item);
    if (isStressOrConsolidation(kind)) {
        // As the dialog opens on these kinds the box shows the staged switch but cannot be
        // clicked.
        disableDialogItem(dialog, outsideSetupStaged);
        showModelType(dialog);
        setCheckBox(dialog, outsideSetupConsolidation, consolidationOff() == 0);
        setCheckBox(dialog, outsideSetupLameConstants, youngsModulusInput() == 0);
        checkRadioButton(dialog, outsideSetupViscoplastic, outsideSetupElastoPlastic,
                         materialModel() == 1 ? outsideSetupElastoPlastic : outsideSetupViscoplastic);
        setCheckBox(dialog, outsideSetupStaged, analysisSettings.staged != 0);
        // Any value other than MKS is stored as SI, so one of the two radios is sure to be checked
        // and the later unit comparison sees a known value.
        if (unitSystem() != outsideUnitsMks) unitSystem() = outsideUnitsSi;
        checkRadioButton(dialog, outsideSetupMks, outsideSetupSi,
                         unitSystem() == outsideUnitsMks ? outsideSetupMks : outsideSetupSi);
    }
}

// The three radio ranges, 3 to 10, 12 to 18 and 35 to 40, do not overlap, and group boxes or
// captions fall through to the empty default. Settings are already stored when 0 is returned.
int32_t handleOutsideSolverSetupCommand(WindowRef dialog, int16_t item) {
    AnalysisSettings& a = analysisSettings;
    if (item == itemOk) return 1;
    if (item == itemCancel) return -1;
    if (item >= outsideSetupFirstSolver && item <= outsideSetupLastSolver) {
        chooseSolver(dialog, item);
    } else if (item >= outsideSetupLinearElastic && item <= outsideSetupNoTension) {
        chooseModelType(dialog, item);
    } else if (item >= outsideSetupFirstPermeability && item <= outsideSetupLastPermeability) {
        // Inverse of the layout's offset: item 40, cm/day, stores 5.
        permeabilityUnit() = (int16_t)(item - outsideSetupFirstPermeability);
    } else {
        switch (item) {
        case outsideSetupPlaneStrain:
        case outsideSetupAxisymmetric:
            // Stores 0 for item 20 and 1 for item 21. 3D Solid has no case here, since the layout
            // checks it by itself for the 3-D solver.
            analysisSpace() = (int16_t)(item - outsideSetupPlaneStrain);
            checkRadioButton(dialog, outsideSetupPlaneStrain, outsideSetupAxisymmetric, item);
            break;
        case outsideSetupViscoplastic:
        case outsideSetupElastoPlastic: materialModel() = (int16_t)(item - outsideSetupViscoplastic); break;
        case outsideSetupConsolidation:
            // The word says off while the box says on, so the flipped word is compared with 0 to
            // set the tick.
            consolidationOff() = consolidationOff() ? 0 : 1;
            setCheckBox(dialog, item, consolidationOff() == 0);
            break;
        case outsideSetupLameConstants:
            youngsModulusInput() = youngsModulusInput() ? 0 : 1;
            setCheckBox(dialog, item, youngsModulusInput() == 0);
            break;
        case outsideSetupStaged:
            a.staged = a.staged ? 0 : 1;
            setCheckBox(dialog, item, a.staged != 0);
            break;
        case outsideSetupMks:
        case outsideSetupSi: unitSystem() = item == outsideSetupMks ? outsideUnitsMks : outsideUnitsSi; break;
        case outsideSetupSteady:
        case outsideSetupTransient: a.transient = item == outsideSetupTransient ? 1 : 0; break;
        default: break;
        }
    }
    return 0;
}

void restoreOutsideSolverSetup() {
    const OutsideSetupSnapshot& s = setupState().opened;
    // This also brings back the solver kind, which is one of the eight words.
    for (int16_t w = 0; w < 8; ++w) outsideSetupWord(w) = s.words[w];
    AnalysisSettings& a = analysisSettings;
    a.structuralKind = s.structuralKind;
    a.fieldKind = s.fieldKind;
    a.staged = s.staged;
    a.transient = s.transient;
    a.analysisDimension = s.analysisDimension;
    // Runs after the kinds and the dimension are back, so that it works from the restored values.
    resolveAnalysisKind();
    a.coupled = 0;
}

void setOutsideSolverDefaults() {
    AnalysisSettings& a = analysisSettings;
    a.analysisFamily = analysisStructural;
    a.analysisDimension = 3;
    a.activeAnalysisKind = a.structuralKind = elementSolid;
    a.fieldKind = kindNone;
    a.coupled = 0;
    a.coupledPass = structuralPass;
    a.materialNonlinear = a.geometricNonlinear = a.dynamic = a.consolidationSettlement = 0;
    a.transient = 0;
    a.staged = 1;
    // Clearing comes before the assignments below, because the solver kind, the unit system and
    // the form of the elastic constants are themselves among these words. The model type stays 0,
    // linear elastic.
    for (int16_t w = 0; w < 8; ++w) outsideSetupWord(w) = 0;
    outsideSolverKind = outsideSolidStress;
    unitSystem() = outsideUnitsSi;
    youngsModulusInput() = 1;
    modelFileState.outsideSolverOptions.options.viewDimension = 2;
    resolveAnalysisKind();
}

// Relies on activeAnalysisKind being settled for the new solver, so resolveAnalysisKind has to run
// before it.
void convertPropertyTypesForSolver() {
    const int16_t kind = outsideSolverKind;
    const int16_t active = analysisSettings.activeAnalysisKind;
    const bool plane = kind == outsidePlaneStress || kind == outsidePlaneConsolidation;
    const bool solid = kind == outsideSolidStress || kind == outsideSolidConsolidation;
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        PropertySet* set = attributeSetTables.propertySetTable[i];
        if (!set) continue;
        // A reference into the set, so the assignments below change the model's property set
        // itself. A type that no branch names is kept.
        int16_t& type = set->elementType;
        if (plane) {
            if (type == elementPlate || type == elementShell || type == elementSolid) type = active;
            else if (type == elementTruss3d) type = elementTruss2d;
            else if (type == elementFrame3d) type = elementFrame2d;
            else if (type == elementVolumeInterface) type = elementSurfaceInterface3d;
        } else if (solid) {
            // Plates and shells are left alone here, as they can also stand in a 3-D model. Only
            // the plane kinds and the 2-D trusses and frames are converted.
            if (type == elementPlaneStrain || type == elementAxisymmetric) type = active;
            else if (type == elementTruss2d) type = elementTruss3d;
            else if (type == elementFrame2d) type = elementFrame3d;
        } else if (isOutsideSeepageKind(kind)) {
            // Seepage makes no distinction by shape: each set takes the active kind.
            type = active;
        }
    }
}

void resetViewForSolverDimension() {
    // Other product variants keep their view and their stored view dimension.
    if (!isPreAndPostProcessingVariant()) return;
    const bool solid = isSolidKind(outsideSolverKind);
    ViewState.viewAngles[0] = solid ? -90.0 : 0.0;
    ViewState.viewAngles[1] = ViewState.viewAngles[2] = 0.0;
    modelFileState.outsideSolverOptions.options.viewDimension = solid ? 2 : 1;
    // The angles only take effect through the orientation matrix, and the scaled matrix is updated
    // after it. The redraw comes last so that it shows both.
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, true, true);
}

int32_t showOutsideSolverProjectSetup(WindowRef owner) {
    OutsideSetupState& state = setupState();
    state.opened = takeSnapshot();
    const OutsideSetupSnapshot& before = state.opened;
    // Anything but 1 counts as Cancel, and the settings are put back before returning.
    if (runModalDialog(outsideSolverSetupTemplate, owner, outsideSolverSetupDialogProc) != 1) {
        restoreOutsideSolverSetup();
        return 0;
    }
    AnalysisSettings& a = analysisSettings;
    // Compares end states, not clicks. Going from plane stress with linear elastic to solid stress
    // and back turns type 1 into 0 and into 1 again, so nothing counts as changed. A detour over a
    // consolidation solver leaves type 3 and does count.
    const bool unchanged = a.structuralKind == before.structuralKind && a.fieldKind == before.fieldKind &&
                           outsideSolverKind == before.words[editionWordSolverKind] &&
                           modelType() == before.words[editionWordModelType] && a.staged == before.staged &&
                           a.transient == before.transient;
    if (unchanged) return -1;
    OutsideSolverOptions& options = modelFileState.outsideSolverOptions.options;
    // Only a change of units replaces these two values with the defaults of the new system;
    // otherwise values entered by the user remain.
    if (unitSystem() != before.words[editionWordUnitSystem]) {
        options.waterUnitWeight = defaultWaterUnitWeight(unitSystem());
        options.atmosphericPressure = defaultAtmosphericPressure(unitSystem());
    }
    resetAllSolutionStates();
    // Must precede the comparisons below, which look at the dimension and family as they stand
    // after it.
    resolveAnalysisKind();
    if (a.analysisDimension != before.analysisDimension) resetViewForSolverDimension();
    // Between structural and other analyses nothing can be converted: the conditions of the family
    // being left go, and with them all property sets and stages. Within one family the property
    // sets survive with adapted element types.
    if (a.analysisFamily != before.analysisFamily) {
        if (a.analysisFamily == analysisStructural) {
            freeWaterTableData();
            clearAllFieldConditionSets();
        } else {
            clearStructuralAttributeSets();
        }
        clearAllPropertySets();
        clearStageTable();
    } else {
        convertPropertyTypesForSolver();
        // Field conditions given for a steady run are not kept for a transient one, nor the other
        // way round.
        if (a.transient != before.transient) clearAllFieldConditionSets();
    }
    // Types 0 and 1 are the two linear elastic ones, so everything from 2, Duncan-Chang, upward is
    // nonlinear.
    a.materialNonlinear = modelType() >= outsideModelDuncanChang ? 1 : 0;
    // Water tables and rainfall given for one analysis are not carried into another.
    initStageWaterTableRecords();
    releaseKeptSolution();
    relabelAttributeMenuItems();
    return 1;
}
