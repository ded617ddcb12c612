// The Project Setup dialog of the structural editions, the dual edition and the flow
// variant. The dialog edits the live analysis settings; the caller applies them after a
// change or restores the copy taken when the dialog opened.
#include "model/project_setup_dialog.h"

#include "analysis/solvers/solution_storage.h"
#include "exchange/geotechnical_project_setting.h"
#include "model/analysis_settings_change.h"
#include "model/destruction_settings_dialog.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/units_setting_dialog.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Runs the modal setup dialog in one of three layouts and turns each click into a matching set of
// analysis settings. showProjectSetupDialog picks the template and procedure; the procedure passes
// a command to its handler, whose nonzero result closes the dialog. The handler changes the
// settings, adjusts those that depend on them and the enabled state of controls, then redraws the
// checks. projectSetup holds the opening copy for comparison and the last kinds chosen, which
// decide what coupling and uncoupling fall back to. After O.K. the settings are compared with that
// copy, confirmed and applied.
ProjectSetupState projectSetup{};

namespace {

// The numbers carry meaning: the kind radios 3 to 18 are read as kind code plus 3, and the
// geotechnical modes 24 to 27 and gravity axes 58 to 60 as offsets from their first item, so these
// runs must stay unbroken and in order.
#define COMMON_SETUP_ITEMS                                                                          \
    {-1, itemGroupBox, "Structural Analysis", 4, 4, 112, 128, 0},                                    \
    {3, itemRadioButton, "Plane stress", 10, 16, 74, 10, itemStyleGroup},                          \
    {4, itemRadioButton, "Plane strain", 10, 27, 74, 10, 0},                                       \
    {5, itemRadioButton, "Axisymmetric", 10, 38, 74, 10, 0},                                       \
    {6, itemRadioButton, "Plate bending", 10, 49, 79, 10, 0},                                      \
    {7, itemRadioButton, "Shell", 10, 60, 39, 10, 0},                                              \
    {8, itemRadioButton, "3-D solid", 10, 71, 59, 10, 0},                                          \
    {9, itemRadioButton, "2-D truss", 10, 82, 59, 10, 0},                                          \
    {10, itemRadioButton, "3-D truss", 10, 93, 59, 10, 0},                                         \
    {11, itemRadioButton, "2-D frame", 10, 104, 59, 10, 0},                                        \
    {12, itemRadioButton, "3-D frame", 10, 115, 59, 10, 0},                                        \
    {-1, itemGroupBox, "Heat Analysis", 122, 4, 184, 64, 0},                                         \
    {13, itemRadioButton, "2-D plane heat", 128, 16, 84, 10, 0},                                    \
    {14, itemRadioButton, "Axisymmetric heat", 128, 27, 99, 10, 0},                                 \
    {15, itemRadioButton, "3-D volume heat", 128, 38, 89, 10, 0},                                   \
    {28, itemCheckBox, "Transient", 246, 16, 59, 10, 0},                                            \
    {29, itemCheckBox, "Nonlinear", 246, 27, 59, 10, 0},                                            \
    {55, itemCheckBox, "Destructive", 128, 52, 69, 10, 0},                                          \
    {56, itemPushButton, "Method", 202, 50, 40, 13, 0},                                             \
    {-1, itemGroupBox, "Seepage Analysis", 122, 70, 184, 62, 0},                                     \
    {16, itemRadioButton, "2-D seepage", 128, 82, 69, 10, 0},                                       \
    {17, itemRadioButton, "Axisymmetric seepage", 128, 93, 114, 10, 0},                              \
    {18, itemRadioButton, "3-D seepage", 128, 104, 69, 10, 0},                                      \
    {30, itemCheckBox, "Transient", 246, 82, 59, 10, 0},                                            \
    {31, itemCheckBox, "Consolidation settlement", 128, 117, 134, 10, 0},                           \
    {19, itemCheckBox, "Material nonlinear", 4, 138, 104, 10, 0},                                    \
    {20, itemCheckBox, "Geometric nonlinear", 4, 174, 109, 10, 0},                                   \
    {21, itemCheckBox, "Dynamic", 4, 186, 49, 10, 0},                                               \
    {22, itemCheckBox, "Sequentially staged", 4, 198, 109, 10, 0},                                   \
    {32, itemCheckBox, "Coupled Analysis", 4, 210, 94, 10, 0},                                      \
    {23, itemCheckBox, "Geotechnical", 122, 138, 74, 10, 0},                                        \
    {24, itemRadioButton, "Normal", 128, 150, 44, 10, itemStyleGroup},                              \
    {25, itemRadioButton, "Drained / Undrained", 128, 161, 109, 10, 0},                              \
    {26, itemRadioButton, "Consolidation", 128, 172, 79, 10, 0},                                    \
    {27, itemRadioButton, "Slope Stability", 128, 183, 89, 10, 0},                                  \
    {57, itemGroupBox, "Gravity Direction", 246, 138, 60, 56, 0},                                    \
    {58, itemRadioButton, "X", 252, 150, 19, 10, itemStyleGroup},                                   \
    {59, itemRadioButton, "Y", 252, 161, 19, 10, 0},                                                \
    {60, itemRadioButton, "Z", 252, 172, 19, 10, 0},                                                \
    {33, itemStaticText, "", 4, 228, 220, 10, 0},                                                   \
    {34, itemPushButton, "Change Units", 240, 226, 66, 14, 0},                                      \
    {itemOk, itemDefaultButton, "O.K.", 204, 246, 48, 14, 0},                                       \
    {itemCancel, itemPushButton, "Cancel", 258, 246, 48, 14, 0}

// Of the three layouts this one alone has the elasto-plastic and visco-plastic radios, which is
// why showSwitches looks for them before checking one.
const DialogItemTemplate setupItems[] = {
    COMMON_SETUP_ITEMS,
    {64, itemRadioButton, "Elasto-plastic", 14, 149, 84, 10, itemStyleGroup},
    {65, itemRadioButton, "Visco-plastic", 14, 160, 79, 10, 0},
};
const DialogItemTemplate dualSetupItems[] = {
    COMMON_SETUP_ITEMS,
    {38, itemPushButton, "Switch to Talmuro", 4, 246, 80, 14, 0},
};
// Items 3 to 9 mean other things here than in the structural layouts, so this template works only
// with flowProjectSetupDialogProc. The units label 33 and button 34 keep their numbers, which lets
// both dialogs share changeUnits.
const DialogItemTemplate flowSetupItems[] = {
    {-1, itemGroupBox, "Analysis Subject", 4, 4, 170, 48, 0},
    {3, itemRadioButton, "Fluid analysis", 10, 16, 84, 10, itemStyleGroup},
    {4, itemRadioButton, "Heat transfer analysis", 10, 27, 124, 10, 0},
    {5, itemRadioButton, "Fluid-heat coupled Analysis", 10, 38, 149, 10, 0},
    {-1, itemGroupBox, "Spatial Dimension", 4, 56, 170, 36, 0},
    {6, itemRadioButton, "2-dimensional", 10, 68, 79, 10, itemStyleGroup},
    {7, itemRadioButton, "3-dimensional", 10, 79, 79, 10, 0},
    {-1, itemGroupBox, "Time Dependence", 4, 96, 170, 36, 0},
    {8, itemRadioButton, "Steady state", 10, 108, 74, 10, itemStyleGroup},
    {9, itemRadioButton, "Transient", 10, 119, 59, 10, 0},
    {33, itemStaticText, "", 4, 138, 170, 10, 0},
    {34, itemPushButton, "Change Units", 108, 152, 66, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 4, 172, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 56, 172, 48, 14, 0},
};
#undef COMMON_SETUP_ITEMS

const DialogTemplate setupTemplates[] = {
    {projectSetupTemplate, "Project Setup", 310, 264, DIALOG_ITEMS(setupItems), nullptr},
    {dualProjectSetupTemplate, "Project Setup", 310, 264, DIALOG_ITEMS(dualSetupItems), nullptr},
    {flowProjectSetupTemplate, "Project Setup", 178, 190, DIALOG_ITEMS(flowSetupItems), nullptr},
};
DialogTemplateTable setupTemplateTable(setupTemplates, 3);

// Gives the live record, not a copy: a write through it takes effect while the dialog is still
// open.
AnalysisSettings& settings() { return analysisSettings; }

void enableItem(WindowRef dialog, int16_t item, bool on) {
    if (on) enableDialogItem(dialog, item);
    else disableDialogItem(dialog, item);
}

void enableItems(WindowRef dialog, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) enableItem(dialog, item, on);
}

bool isHeatFieldCode(int16_t kind) { return kind >= elementPlaneHeat && kind <= elementVolumeHeat; }
bool isSeepageFieldCode(int16_t kind) { return kind >= elementPlaneSeepage && kind <= elementVolumeSeepage; }

// Clears the flag before the refresh, because updateGeotechnicalModeControls reads it to uncheck
// the box and grey the modes. The chosen mode itself stays and applies again when geotechnical is
// switched back on.
void setGeotechnicalOff(WindowRef dialog) {
    settings().geotechnical = 0;
    updateGeotechnicalModeControls(dialog);
}

// The kind radios show the two kinds: in a coupled analysis one of each group is checked.
void showKindRadios(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    for (int16_t item = setupPlaneStress; item <= setupVolumeSeepage; item++) {
        // Item 8, the 3-D solid, gives kind 5; chooseStructuralKind and chooseFieldKind use the
        // same offset.
        int16_t kind = (int16_t)(item - 3);
        setCheckBox(dialog, item, kind == s.structuralKind || kind == s.fieldKind);
    }
}

void showSwitches(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    setCheckBox(dialog, setupMaterialNonlinear, s.materialNonlinear);
    setCheckBox(dialog, setupGeometricNonlinear, s.geometricNonlinear);
    setCheckBox(dialog, setupDynamic, s.dynamic);
    setCheckBox(dialog, setupStaged, s.staged);
    setCheckBox(dialog, setupConsolidationSettlement, s.consolidationSettlement);
    setCheckBox(dialog, setupCoupled, s.coupled);
    setCheckBox(dialog, setupDestructive, s.destructive);
    if (getDialogItem(dialog, setupElastoPlastic))
        checkRadioButton(dialog, setupElastoPlastic, setupViscoPlastic, s.viscoPlastic ? setupViscoPlastic : setupElastoPlastic);
    bool heat = isHeatFieldCode(s.fieldKind);
    bool seepage = isSeepageFieldCode(s.fieldKind);
    // Heat and seepage share the one transient flag. It shows in the box of the current field
    // group, so a transient seepage model leaves the heat box clear.
    setCheckBox(dialog, setupHeatTransient, heat && s.transient);
    setCheckBox(dialog, setupHeatNonlinear, heat && s.heatNonlinear);
    setCheckBox(dialog, setupSeepageTransient, seepage && s.transient);
    setCheckBox(dialog, setupGeotechnical, s.geotechnical);
}

// The gravity group: shown only for geotechnical analyses, Z only for 3-D solids.
void updateGravityControls(WindowRef dialog) {
    AnalysisSettings& s = settings();
    for (int16_t item = setupGravityGroup; item <= setupGravityZ; item++) {
        if (s.geotechnical) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
    if (!s.geotechnical) return;
    // Directions 0, 1 and 2 are X, Y and Z. Z is offered for solids only, so leaving the solid
    // kind turns 2 into 1 before the radio is checked. With geotechnical off the function has
    // already returned and the direction stays as it was.
    if (s.structuralKind != elementSolid && s.gravityDirection == 2) s.gravityDirection = 1;
    enableItem(dialog, setupGravityZ, s.structuralKind == elementSolid);
    checkRadioButton(dialog, setupGravityX, setupGravityZ, setupGravityX + s.gravityDirection);
}

// Trying a kind: its model class decides; a refusal puts the layout back.
bool tryKind(int16_t kind, bool structural) {
    AnalysisSettings& s = settings();
    // Called before setAnalysisKindParameters so that the refusal branch can go back with
    // keepDofLayout(0) and resolveAnalysisKind. On acceptance neither of those runs, and storing
    // the kind in the settings is left to the caller.
    keepDofLayout(1);
    int16_t family = 0, newClass = 0;
    setAnalysisKindParameters(kind, &family, &newClass);
    // A new model skips the refusals. Otherwise the existing meshes decide: a structural change to
    // trusses or frames is refused while surface meshes exist, and leaving the volume class is
    // refused while volume meshes exist. A field kind passes the first test because structural is
    // false, but still has to pass the second.
    if (!projectSetup.newModelMode) {
        const char* refusal = nullptr;
        if (structural && s.modelClass != modelLineElements && newClass == modelLineElements &&
            modelTables.surfaceMeshCount > 0)
            refusal = "The surface and volume objects should be removed to modify the analysis subject.";
        else if (s.modelClass == modelVolume && newClass != modelVolume && modelTables.volumeMeshCount > 0)
            refusal = "The volume objects should be removed to modify the analysis subject.";
        if (refusal) {
            showNotice(refusal);
            keepDofLayout(0);
            resolveAnalysisKind();
            return false;
        }
    }
    return true;
}

// Greys what the current field kind cannot use and enables nothing, so controls greyed earlier
// stay so until chooseFieldKind or toggleCoupled opens them.
void showFieldGroupForKind(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    if (isHeatFieldCode(s.fieldKind)) {
        disableDialogItem(dialog, setupSeepageTransient);
    } else if (isSeepageFieldCode(s.fieldKind)) {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive, setupDestructiveMethod}, false);
    } else {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive, setupDestructiveMethod,
                             setupSeepageTransient, setupConsolidationSettlement}, false);
    }
}

void chooseStructuralKind(WindowRef dialog, int16_t id) {
    AnalysisSettings& s = settings();
    int16_t kind = (int16_t)(id - 3);
    // The kinds have not been touched yet, so after a refusal the handler's redraw shows the old
    // choice again.
    if (!tryKind(kind, true)) return;
    s.structuralKind = kind;
    // Uncoupled, a structural choice ends the field analysis. The kind is noted so that
    // toggleCoupled can tell, on uncoupling, that the structure is the half to keep.
    if (!s.coupled) {
        projectSetup.lastStructuralKind = kind;
        s.fieldKind = kindNone;
    } else {
        // kindNone here means that the structure was added to a field analysis. That mark must
        // survive a structural choice, or uncoupling would drop the field instead of the
        // structure.
        if (projectSetup.lastStructuralKind != kindNone) projectSetup.lastStructuralKind = kind;
        bool heat = isHeatFieldCode(s.fieldKind);
        // The field follows the structure's geometry and keeps its subject: volume heat becomes
        // plane heat when plane strain is picked. A field kind that is not heat is taken as
        // seepage.
        if (kind == elementPlaneStrain) s.fieldKind = heat ? elementPlaneHeat : elementPlaneSeepage;
        else if (kind == elementAxisymmetric) s.fieldKind = heat ? elementAxisymmetricHeat : elementAxisymmetricSeepage;
        else if (kind == elementSolid) s.fieldKind = heat ? elementVolumeHeat : elementVolumeSeepage;
        else {
            s.fieldKind = kindNone;
            s.heatNonlinear = 0;
            disableDialogItem(dialog, setupGeotechnical);
            disableDialogItem(dialog, setupCoupled);
            setGeotechnicalOff(dialog);
        }
    }
    showFieldGroupForKind(dialog);
    // chooseFieldKind may have greyed these for a field-only analysis, so a structural choice
    // opens them again.
    enableItems(dialog, {setupMaterialNonlinear, setupGeometricNonlinear, setupDynamic, setupStaged}, true);
    if (kind == elementPlaneStress) {
        enableItems(dialog, {setupGeotechnical, setupCoupled}, false);
        setGeotechnicalOff(dialog);
    } else if (kind == elementPlaneStrain || kind == elementAxisymmetric || kind == elementSolid) {
        enableItems(dialog, {setupGeotechnical, setupCoupled}, true);
    } else {
        s.fieldKind = kindNone;
        enableItems(dialog, {setupGeotechnical, setupCoupled}, false);
        setGeotechnicalOff(dialog);
    }
}

void showHeatControls(WindowRef dialog) {
    enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive}, true);
    enableItems(dialog, {setupSeepageTransient, setupGeotechnical}, false);
    enableItem(dialog, setupDestructiveMethod, settings().destructive != 0);
    // Clears the flag alone; chooseFieldKind refreshes the geotechnical controls afterwards.
    settings().geotechnical = 0;
}

void showSeepageControls(WindowRef dialog) {
    AnalysisSettings& s = settings();
    enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive, setupDestructiveMethod}, false);
    // Geotechnical is enabled first and greyed again below when there is no coupling, so the order
    // of the two steps matters.
    enableItems(dialog, {setupSeepageTransient, setupGeotechnical}, true);
    if (!s.coupled) {
        s.geotechnical = 0;
        disableDialogItem(dialog, setupGeotechnical);
    }
}

void chooseFieldKind(WindowRef dialog, int16_t id) {
    AnalysisSettings& s = settings();
    int16_t kind = (int16_t)(id - 3);
    if (!tryKind(kind, false)) return;
    // Noted for toggleCoupled, which rebuilds a field kind from it when coupling is switched on
    // for a structure alone.
    projectSetup.lastFieldKind = s.fieldKind = kind;
    bool heat = isHeatFieldCode(kind);
    // A field analysis alone has no structural kind, so the nonlinear and dynamic switches are
    // greyed. Staging stays available for seepage but not for heat.
    if (!s.coupled) {
        s.structuralKind = kindNone;
        enableItems(dialog, {setupMaterialNonlinear, setupGeometricNonlinear, setupDynamic}, false);
        enableItem(dialog, setupCoupled, true);
        enableItems(dialog, {setupStaged, setupConsolidationSettlement}, !heat);
    } else if (kind == elementPlaneHeat || kind == elementPlaneSeepage) {
        // Plane fields keep a structure of plane stress, plane strain, plate or shell; anything
        // else, such as a solid, becomes plane strain. Axisymmetric and volume fields leave no
        // choice and set the structure themselves.
        int16_t k = s.structuralKind;
        if (k != elementPlaneStress && k != elementPlaneStrain && k != elementPlate && k != elementShell)
            s.structuralKind = elementPlaneStrain;
        disableDialogItem(dialog, setupConsolidationSettlement);
    } else {
        bool axisymmetric = kind == elementAxisymmetricHeat || kind == elementAxisymmetricSeepage;
        s.structuralKind = axisymmetric ? elementAxisymmetric : elementSolid;
        enableDialogItem(dialog, setupConsolidationSettlement);
    }
    if (heat) showHeatControls(dialog);
    else showSeepageControls(dialog);
    updateGeotechnicalModeControls(dialog);
}

// Switching this on clears geometric nonlinearity. Geotechnical analysis relies on material
// nonlinearity, which its own switch turns on, so switching this off ends geotechnical too.
void setMaterialNonlinear(WindowRef dialog, bool on) {
    AnalysisSettings& s = settings();
    s.materialNonlinear = on ? 1 : 0;
    enableItems(dialog, {setupElastoPlastic, setupViscoPlastic}, on);
    if (on) s.geometricNonlinear = 0;
    else setGeotechnicalOff(dialog);
}

// Switching on supplies the missing half of the pair; switching off removes one half again. The
// enabling by field kind after both branches depends on the kinds being settled by then.
void toggleCoupled(WindowRef dialog) {
    AnalysisSettings& s = settings();
    s.coupled = s.coupled ? 0 : 1;
    if (s.coupled) {
        enableItems(dialog, {setupMaterialNonlinear, setupGeometricNonlinear, setupDynamic, setupStaged, setupGeotechnical},
                    true);
        // Items 9 to 12 are the trusses and frames, which are not offered while coupling is on.
        enableItems(dialog, {9, 10, 11, 12}, false);
        // A field analysis gets a structure of the same geometry: axisymmetric seepage brings an
        // axisymmetric structure, volume heat a solid.
        if (s.structuralKind == kindNone) {
            int16_t f = s.fieldKind;
            if (f == elementPlaneHeat || f == elementPlaneSeepage) s.structuralKind = elementPlaneStrain;
            else if (f == elementAxisymmetricHeat || f == elementAxisymmetricSeepage) s.structuralKind = elementAxisymmetric;
            else if (f == elementVolumeHeat || f == elementVolumeSeepage) s.structuralKind = elementSolid;
            if (isSeepageFieldCode(f)) enableDialogItem(dialog, setupGeotechnical);
            projectSetup.lastStructuralKind = -1;
        }
        // Rebuilds the field from the last one noted, matched to the structure: volume heat noted
        // earlier becomes plane heat for a plane strain model. If the noted kind is neither heat
        // nor seepage, the field stays empty until a field radio is clicked.
        if (s.fieldKind == kindNone) {
            int16_t last = projectSetup.lastFieldKind;
            bool heat = isHeatFieldCode(last), seepage = isSeepageFieldCode(last);
            if (heat || seepage) {
                int16_t k = s.structuralKind;
                if (k == elementAxisymmetric) s.fieldKind = heat ? elementAxisymmetricHeat : elementAxisymmetricSeepage;
                else if (k == elementSolid) s.fieldKind = heat ? elementVolumeHeat : elementVolumeSeepage;
                else if (k == elementPlaneStress || k == elementPlaneStrain || k == elementPlate || k == elementShell)
                    s.fieldKind = heat ? elementPlaneHeat : elementPlaneSeepage;
                if (heat) s.geotechnical = 0;
                else enableDialogItem(dialog, setupConsolidationSettlement);
            }
        }
    } else {
        // The noted structural kind decides which half goes. kindNone means that the field
        // analysis stays alone; otherwise the structure stays and the field goes, with its
        // controls greyed.
        if (projectSetup.lastStructuralKind == kindNone) {
            s.structuralKind = kindNone;
            s.geotechnical = 0;
            enableItems(dialog, {setupMaterialNonlinear, setupGeometricNonlinear, setupDynamic, setupGeotechnical}, false);
            enableItem(dialog, setupStaged, !isHeatFieldCode(s.fieldKind));
        } else {
            s.fieldKind = kindNone;
            enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupSeepageTransient, setupDestructive,
                                 setupDestructiveMethod}, false);
        }
        enableItems(dialog, {9, 10, 11, 12}, true);
    }
    // Both branches meet here: heat ends geotechnical, seepage keeps it only when coupled, and
    // without a field the field switches are greyed.
    if (isHeatFieldCode(s.fieldKind)) {
        enableItems(dialog, {setupHeatTransient, setupDestructive, setupHeatNonlinear}, true);
        enableItems(dialog, {setupSeepageTransient, setupConsolidationSettlement, setupGeotechnical}, false);
        s.geotechnical = 0;
    } else if (isSeepageFieldCode(s.fieldKind)) {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive}, false);
        enableItems(dialog, {setupSeepageTransient, setupConsolidationSettlement, setupGeotechnical}, true);
        if (!s.coupled) {
            s.geotechnical = 0;
            disableDialogItem(dialog, setupGeotechnical);
        }
    } else {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive, setupSeepageTransient,
                             setupConsolidationSettlement}, false);
        enableDialogItem(dialog, setupGeotechnical);
    }
    updateGeotechnicalModeControls(dialog);
}

// Runs once before the dialog opens and again at the end of initialisation; after a normal opening
// the later copy is the one that O.K. is compared with.
void takeBeforeCopy() {
    projectSetup.before = analysisSettings;
    projectSetup.unitsBefore = currentUnitSystem;
    projectSetup.autoSolveBefore = solveState.autoSolveSwitch;
}

// The handler's result goes straight to endDialog, so 0 must mean that the dialog stays open; 1,
// -1 and setupSwitchedToGeotechnical close it. Messages that arrive while messageSuppressionFlag
// is set are left unhandled.
intptr_t projectSetupDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initProjectSetupDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleProjectSetupCommand(dialog, lowWordSigned((intptr_t)word));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

intptr_t flowProjectSetupDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initFlowProjectSetupDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleFlowProjectSetupCommand(dialog, lowWordSigned((intptr_t)word));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// A setting missing from this list would let O.K. pass over a change to it. The flow dialog's
// dimension needs no entry, because deriveFlowKinds turns it into different kinds: going from 2-D
// to 3-D replaces plane fluid with volume fluid.
bool settingsDiffer(const AnalysisSettings& a, const AnalysisSettings& b) {
    return a.structuralKind != b.structuralKind || a.fieldKind != b.fieldKind ||
           a.materialNonlinear != b.materialNonlinear || a.geometricNonlinear != b.geometricNonlinear ||
           a.heatNonlinear != b.heatNonlinear || a.consolidationSettlement != b.consolidationSettlement ||
           a.dynamic != b.dynamic || a.staged != b.staged || a.viscoPlastic != b.viscoPlastic ||
           a.transient != b.transient || a.destructive != b.destructive || a.coupled != b.coupled ||
           a.geotechnical != b.geotechnical || a.geotechnicalMode != b.geotechnicalMode ||
           a.gravityDirection != b.gravityDirection;
}

}  // namespace

// The units dialog runs over the hidden setup dialog.
void changeUnits(WindowRef dialog, int32_t labelItem, bool withPrefix) {
    // Cleared first so that the new label names the temperature unit, even where it had been
    // hidden.
    projectSetup.temperatureUnitHidden = 0;
    showWindow(dialog, showHide);
    bool changed = showUnitsSettingDialog();
    showWindow(dialog, showNormal);
    if (!changed) return;
    // Stays set even if a second visit puts the old units back, so O.K. then still counts as a
    // change.
    projectSetup.unitsChanged = 1;
    setUnitsLabel(dialog, labelItem, withPrefix);
}

void composeUnitsLabel(bool withPrefix, char* text, int32_t capacity) {
    const UnitSystem& u = currentUnitSystem;
    if (!u.unitsOn) {
        snprintf(text, (size_t)capacity, "%s", withPrefix ? "Units: None" : "None");
        return;
    }
    const char* scales[3] = {", Centigrade", ", Fahrenheit", ", Kelvin"};
    bool hideTemperature = isGeotechnicalVariant() && projectSetup.temperatureUnitHidden;
    // An index outside 0 to 2 gives no scale rather than reading past the array. Each scale text
    // brings its own comma, so leaving it out does not end the label in one.
    const char* scale = !hideTemperature && u.temperatureUnit >= 0 && u.temperatureUnit < 3 ? scales[u.temperatureUnit] : "";
    snprintf(text, (size_t)capacity, "%s%s, %s, %s%s", withPrefix ? "Units: " : "", unitCodeName(0, u.forceUnit),
             unitCodeName(1, u.lengthUnit), unitCodeName(2, u.timeUnit), scale);
}

void setUnitsLabel(WindowRef dialog, int32_t item, bool withPrefix) {
    char text[128];
    composeUnitsLabel(withPrefix, text, sizeof text);
    setDialogItemText(dialog, item, text);
}

void updateGeotechnicalModeControls(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    setCheckBox(dialog, setupGeotechnical, s.geotechnical);
    if (s.geotechnical) {
        // The mode is the offset from the first radio: mode 2 checks Consolidation.
        checkRadioButton(dialog, setupModeNormal, setupModeSlopeStability, setupModeNormal + s.geotechnicalMode);
        // Drained / Undrained is absent from this list, so it stays greyed as initialisation left
        // it; the other branch greys all four.
        enableItems(dialog, {setupModeNormal, setupModeConsolidation, setupModeSlopeStability}, true);
    } else {
        enableItems(dialog, {setupModeNormal, setupModeDrainedUndrained, setupModeConsolidation, setupModeSlopeStability},
                    false);
    }
}

void initProjectSetupDialog(WindowRef dialog) {
    AnalysisSettings& s = settings();
    int16_t k = s.structuralKind;
    // Trusses and frames have codes above elementSolid, so the comparison leaves them neither
    // coupling nor geotechnical.
    if (k >= elementPlaneStress && k <= elementFrame3d) {
        enableItems(dialog, {setupCoupled, setupGeotechnical}, k <= elementSolid);
        if (k > elementSolid) s.geotechnical = 0;
    } else if (k == elementAxisymmetricShell) {
        s.geotechnical = 0;
        enableItems(dialog, {setupCoupled, setupGeotechnical}, false);
    } else {
        s.geotechnical = 0;
        disableDialogItem(dialog, setupGeotechnical);
    }
    showKindRadios(dialog);
    showSwitches(dialog);
    enableItems(dialog, {setupElastoPlastic, setupViscoPlastic}, s.materialNonlinear != 0);
    // Line heat has no radio in this dialog but still gets the heat switches.
    if (isHeatFieldCode(s.fieldKind) || s.fieldKind == elementLineHeat) {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive}, true);
        enableItem(dialog, setupDestructiveMethod, s.destructive != 0);
        enableItems(dialog, {setupSeepageTransient, setupConsolidationSettlement}, false);
    } else if (isSeepageFieldCode(s.fieldKind)) {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive, setupDestructiveMethod}, false);
        enableItems(dialog, {setupSeepageTransient, setupConsolidationSettlement}, true);
    } else {
        enableItems(dialog, {setupHeatTransient, setupHeatNonlinear, setupDestructive, setupDestructiveMethod,
                             setupSeepageTransient, setupConsolidationSettlement}, false);
    }
    disableDialogItem(dialog, setupModeDrainedUndrained);
    // Needed here as well, because updateGravityControls returns before its own check when
    // geotechnical is off.
    if (s.structuralKind != elementSolid && s.gravityDirection == 2) s.gravityDirection = 1;
    updateGravityControls(dialog);
    updateGeotechnicalModeControls(dialog);
    setUnitsLabel(dialog, setupUnitsLabel, true);
    // Run from the geotechnical setting, whose Cancel already goes back to it.
    if (isGeotechnicalVariant()) hideDialogItem(dialog, setupSwitchEdition);
    // Copied after the corrections above, so clearing geotechnical or moving gravity from Z to Y
    // during initialisation does not count as a change at O.K.
    takeBeforeCopy();
    projectSetup.lastStructuralKind = s.structuralKind;
    projectSetup.lastFieldKind = s.fieldKind;
}

namespace {

// "Switch to Talmuro": the geotechnical setting over the hidden dialog, from the settings
// as the dialog opened. Its O.K. ends this dialog; its Cancel brings back this dialog
// with the choices made in it.
int32_t switchToGeotechnicalSetting(WindowRef dialog) {
    // Both copies must be taken before restoreAnalysisSettings puts the opening state back; they
    // are used only when the geotechnical setting does not end with 1.
    const AnalysisSettings chosen = analysisSettings;
    const UnitSystem chosenUnits = currentUnitSystem;
    showWindow(dialog, showHide);
    restoreAnalysisSettings();
    // The code travels through the handler and the dialog procedure to showProjectSetupDialog,
    // which returns it at once without comparing or applying anything.
    if (showGeotechnicalProjectSettingDialog(projectSetup.newModelMode ? 1 : 0) == 1) return setupSwitchedToGeotechnical;
    analysisSettings = chosen;
    currentUnitSystem = chosenUnits;
    geotechnicalSettingActive = 0;
    projectSetup.temperatureUnitHidden = 0;
    showWindow(dialog, showNormal);
    return 0;
}

}  // namespace

int32_t handleProjectSetupCommand(WindowRef dialog, int16_t id) {
    AnalysisSettings& s = settings();
    // Set by several cases and carried out once after the switch, in time for the redraw.
    bool clearDynamicAndGeometric = false;
    if (id == itemOk) return 1;
    if (id == itemCancel) return -1;
    if (id >= setupPlaneStress && id <= setupLastStructural) chooseStructuralKind(dialog, id);
    else if (id >= setupPlaneHeat && id <= setupVolumeSeepage) chooseFieldKind(dialog, id);
    else switch (id) {
    case setupMaterialNonlinear: setMaterialNonlinear(dialog, !s.materialNonlinear); break;
    case setupElastoPlastic:
    case setupViscoPlastic: s.viscoPlastic = id == setupViscoPlastic ? 1 : 0; break;
    case setupGeometricNonlinear:
        s.geometricNonlinear = s.geometricNonlinear ? 0 : 1;
        // Geometric nonlinearity excludes dynamics and material nonlinearity, and therefore
        // geotechnical, which depends on the latter.
        if (s.geometricNonlinear) {
            s.materialNonlinear = s.dynamic = 0;
            enableItems(dialog, {setupElastoPlastic, setupViscoPlastic}, false);
            setGeotechnicalOff(dialog);
        }
        break;
    case setupDynamic:
        s.dynamic = s.dynamic ? 0 : 1;
        // Dynamic analysis clears staging and geometric nonlinearity but does not touch material
        // nonlinearity.
        if (s.dynamic) {
            s.geometricNonlinear = s.staged = 0;
            setGeotechnicalOff(dialog);
        }
        break;
    case setupStaged:
        s.staged = s.staged ? 0 : 1;
        if (s.staged) {
            s.dynamic = s.geometricNonlinear = 0;
            // Staging a heat analysis ends its transient setting, and the heat transient switch
            // clears staging in turn. Seepage may have both.
            if (isHeatFieldCode(s.fieldKind)) s.transient = 0;
        } else {
            enableDialogItem(dialog, setupModeConsolidation);
        }
        break;
    case setupGeotechnical:
        s.geotechnical = s.geotechnical ? 0 : 1;
        if (s.geotechnical) {
            // Geotechnical forces material nonlinearity on. A mode other than Normal, kept from
            // earlier, also rules out dynamics and geometric nonlinearity.
            s.materialNonlinear = 1;
            enableItems(dialog, {setupElastoPlastic, setupViscoPlastic}, true);
            if (s.geotechnicalMode != geotechnicalNormal) clearDynamicAndGeometric = true;
        }
        updateGeotechnicalModeControls(dialog);
        break;
    case setupModeNormal:
    case setupModeDrainedUndrained:
    case setupModeConsolidation:
    case setupModeSlopeStability:
        // Offset from the Normal radio: Slope Stability, item 27, gives 3.
        s.geotechnicalMode = (int16_t)(id - setupModeNormal);
        clearDynamicAndGeometric = id != setupModeNormal;
        break;
    case setupHeatTransient:
        s.transient = s.transient ? 0 : 1;
        if (s.transient) s.staged = 0;
        break;
    case setupHeatNonlinear: s.heatNonlinear = s.heatNonlinear ? 0 : 1; break;
    case setupSeepageTransient: s.transient = s.transient ? 0 : 1; break;
    case setupConsolidationSettlement:
        s.consolidationSettlement = s.consolidationSettlement ? 0 : 1;
        // Settlement in a seepage analysis brings transient with it; switching settlement off
        // leaves transient as it is.
        if (s.consolidationSettlement && isSeepageFieldCode(s.fieldKind)) s.transient = 1;
        break;
    case setupDestructive:
        s.destructive = s.destructive ? 0 : 1;
        enableItem(dialog, setupDestructiveMethod, s.destructive != 0);
        break;
    case setupDestructiveMethod:
        // Project Setup steps aside while the options are chosen.
        showWindow(dialog, showHide);
        showDestructiveOptionsDialog(mainFrameWindow);
        showWindow(dialog, showNormal);
        break;
    // Item 59, Y, gives direction 1; the redraw below checks the radio from that value.
    case 58:
    case 59:
    case 60: s.gravityDirection = (int16_t)(id - setupGravityX); break;
    case setupCoupled: toggleCoupled(dialog); break;
    case setupChangeUnits: changeUnits(dialog, setupUnitsLabel, true); break;
    case setupSwitchEdition: return switchToGeotechnicalSetting(dialog);
    default: return 0;
    }
    if (clearDynamicAndGeometric) s.dynamic = s.geometricNonlinear = 0;
    // Everything is redrawn, since one choice can move kinds, switches and modes at once.
    // updateGravityControls also corrects a Z direction after the kind has left the solid.
    showKindRadios(dialog);
    showSwitches(dialog);
    updateGeotechnicalModeControls(dialog);
    updateGravityControls(dialog);
    return 0;
}

namespace {

// Fluid or heat as last chosen, held here while the dialog runs. initFlowProjectSetupDialog sets
// it anew from the model, so nothing carries over from an earlier run.
int16_t flowFamily = analysisFluid;

// In this dialog the structural slot holds the fluid element and the field slot the heat element.
// Coupled 2-D gives plane fluid with plane heat, while 3-D heat alone gives kindNone with volume
// heat.
void deriveFlowKinds() {
    AnalysisSettings& s = settings();
    bool threeD = s.analysisDimension == 3;
    if (s.coupled) {
        s.structuralKind = threeD ? elementVolumeFluid : elementPlaneFluid;
        s.fieldKind = threeD ? elementVolumeHeat : elementPlaneHeat;
    } else if (flowFamily == analysisFluid) {
        s.fieldKind = kindNone;
        s.structuralKind = threeD ? elementVolumeFluid : elementPlaneFluid;
    } else {
        s.structuralKind = kindNone;
        s.fieldKind = threeD ? elementVolumeHeat : elementPlaneHeat;
    }
}

void showFlowChoices(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    // Coupled is tested first, since a coupled analysis also has the fluid family.
    int16_t subject = s.coupled ? flowCoupled : flowFamily == analysisFluid ? flowFluid : flowHeat;
    checkRadioButton(dialog, flowFluid, flowCoupled, subject);
    checkRadioButton(dialog, flowTwoD, flowThreeD, s.analysisDimension == 3 ? flowThreeD : flowTwoD);
    checkRadioButton(dialog, flowSteady, flowTransient, s.transient ? flowTransient : flowSteady);
}

}  // namespace

void initFlowProjectSetupDialog(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    // The two fluid kinds alone mean fluid; a model with any other structural kind opens as heat
    // unless it is coupled.
    flowFamily = s.structuralKind == elementPlaneFluid || s.structuralKind == elementVolumeFluid ? analysisFluid : analysisHeat;
    showFlowChoices(dialog);
    setUnitsLabel(dialog, setupUnitsLabel, true);
    takeBeforeCopy();
}

int32_t handleFlowProjectSetupCommand(WindowRef dialog, int16_t id) {
    AnalysisSettings& s = settings();
    switch (id) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case flowFluid: flowFamily = analysisFluid; s.coupled = 0; break;
    case flowHeat: flowFamily = analysisHeat; s.coupled = 0; break;
    case flowCoupled: s.coupled = 1; break;
    case flowTwoD: s.analysisDimension = 2; break;
    case flowThreeD: s.analysisDimension = 3; break;
    case flowSteady: s.transient = 0; break;
    case flowTransient: s.transient = 1; break;
    case setupChangeUnits: changeUnits(dialog, setupUnitsLabel, true); break;
    default: return 0;
    }
    // Precedes the assignment below, so a coupled analysis is stored under the fluid family even
    // when heat was chosen before.
    if (s.coupled) flowFamily = analysisFluid;
    s.analysisFamily = flowFamily;
    deriveFlowKinds();
    showFlowChoices(dialog);
    return 0;
}

// Returns 1 when changes were confirmed and applied, -1 for O.K. without a change,
// setupSwitchedToGeotechnical when the geotechnical setting took over, and 0 for any other answer
// or a declined confirmation. On 0 the live settings are not put back here; that is the caller's
// part.
int32_t showProjectSetupDialog(bool newModel) {
    toolState[wordLastAction] = -109;
    geotechnicalSettingActive = 0;
    projectSetup.temperatureUnitHidden = 0;
    // Without this, units changed in an earlier run would make an untouched O.K. look like a
    // change.
    projectSetup.unitsChanged = 0;
    projectSetup.newModelMode = newModel ? 1 : 0;
    // Cancel and a dialog that cannot be made both leave the copy to restore from.
    takeBeforeCopy();
    // The flow variant is tested first and takes its own template. The procedure chosen below uses
    // the same test and must stay in step with it, because the item numbers differ between the
    // layouts.
    uint16_t number = isFlowVariant()                                            ? flowProjectSetupTemplate
                      : isGeotechnicalVariant() || editionBrand == structuralBrand ? dualProjectSetupTemplate
                                                                                   : projectSetupTemplate;
    WindowProc procedure = isFlowVariant() ? flowProjectSetupDialogProc : projectSetupDialogProc;
    intptr_t answer = runModalDialog(number, mainFrameWindow, procedure);
    if (answer == setupSwitchedToGeotechnical) return setupSwitchedToGeotechnical;
    if (answer != 1) return 0;
    // No change means that the settings match, changeUnits reported nothing and the unit system
    // equals the copy. This case returns before the confirmation, so the user is not asked about
    // it.
    if (!settingsDiffer(analysisSettings, projectSetup.before) && !projectSetup.unitsChanged &&
        sameUnitSystem(currentUnitSystem, projectSetup.unitsBefore))
        return -1;
    // No: the change is dropped as with Cancel, and the model keeps everything.
    if (!confirmProjectSetupChanges()) return 0;
    applyProjectSetupChanges();
    return 1;
}
