// The "Text Output Items" dialog of structural continua, plates, shells and fluids: the
// save dialogs of the text report open it for those kinds. Opened over a heat or seepage
// model, its field items are named for them.
#include "exchange/text_output_items.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/embedded_bars.h"
#include "exchange/outside_solvers.h"
#include "exchange/report_choices_by_kind.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/program_hooks.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/product_variants.h"
#include "results/result_reports.h"
#include "session/view_requests.h"

namespace {

constexpr uint16_t continuumOutputItemsDialog = 142;

struct Switch {
    int16_t item;
    uint8_t ReportOptionsRecord::*field;
};
const Switch switches[] = {
    {3, &ReportOptionsRecord::reportInputData},          {4, &ReportOptionsRecord::reportReactions},
    {5, &ReportOptionsRecord::reportDisplacements},      {6, &ReportOptionsRecord::reportVelocities},
    {7, &ReportOptionsRecord::reportAccelerations},      {8, &ReportOptionsRecord::reportNormalStresses},
    {9, &ReportOptionsRecord::reportNormalStrains},      {10, &ReportOptionsRecord::reportPrincipalStresses},
    {11, &ReportOptionsRecord::reportPrincipalStrains},  {12, &ReportOptionsRecord::reportPrincipalStressDirections},
    {13, &ReportOptionsRecord::reportPrincipalStrainDirections}, {14, &ReportOptionsRecord::reportEquivalentStresses},
    {15, &ReportOptionsRecord::reportYieldFactors},      {16, &ReportOptionsRecord::reportEffectivePlasticStrains},
    {17, &ReportOptionsRecord::reportTemperatureOrHead}, {18, &ReportOptionsRecord::reportNoHeading},
    {19, &ReportOptionsRecord::reportSelectedObjectsOnly},
    {20, &ReportOptionsRecord::reportFluxOrVelocity},    {21, &ReportOptionsRecord::reportFluxNorm},
    {22, &ReportOptionsRecord::reportFluxDirection},     {23, &ReportOptionsRecord::reportGradient},
    {24, &ReportOptionsRecord::reportGradientNorm},      {25, &ReportOptionsRecord::reportFieldPorePressure},
    {26, &ReportOptionsRecord::reportSettlement},
    {27, &ReportOptionsRecord::reportMemberForces},      {28, &ReportOptionsRecord::reportEmbeddedMemberForces},
};

const DialogItemTemplate items[] = {
    {itemHeadline, itemStaticText, "Text Output Items", 6, 4, 200, 12, 0},
    {3, itemCheckBox, "Input data", 12, 20, 100, 10, 0},
    {4, itemCheckBox, "Reactions", 12, 32, 100, 10, 0},
    {5, itemCheckBox, "Displacements", 12, 44, 100, 10, 0},
    {6, itemCheckBox, "Velocities", 12, 56, 100, 10, 0},
    {7, itemCheckBox, "Accelerations", 12, 68, 100, 10, 0},
    {8, itemCheckBox, "Normal stresses", 12, 80, 100, 10, 0},
    {9, itemCheckBox, "Normal strains", 12, 92, 100, 10, 0},
    {10, itemCheckBox, "Pricipal stresses", 12, 104, 100, 10, 0},
    {11, itemCheckBox, "Pricipal strains", 120, 20, 100, 10, 0},
    {12, itemCheckBox, "Princ stress dir.", 120, 32, 100, 10, 0},
    {13, itemCheckBox, "Princ strain dir.", 120, 44, 100, 10, 0},
    {14, itemCheckBox, "Equivalent stresses", 120, 56, 100, 10, 0},
    {15, itemCheckBox, "Yield factor", 120, 68, 100, 10, 0},
    {16, itemCheckBox, "Effective plastic strains", 120, 80, 100, 10, 0},
    {17, itemCheckBox, "Temperature", 120, 92, 100, 10, 0},
    {18, itemCheckBox, "No heading", 120, 104, 100, 10, 0},
    {19, itemCheckBox, "Selected objects only", 12, 116, 100, 10, 0},
    {20, itemCheckBox, "Flux", 228, 20, 100, 10, 0},
    {21, itemCheckBox, "Flux norm", 228, 32, 100, 10, 0},
    {22, itemCheckBox, "Flux dir.", 228, 44, 100, 10, 0},
    {23, itemCheckBox, "Gradient", 228, 56, 100, 10, 0},
    {24, itemCheckBox, "Gradient Norm", 228, 68, 100, 10, 0},
    {25, itemCheckBox, "Pore Pressure", 228, 80, 100, 10, 0},
    {26, itemCheckBox, "Settlement", 228, 92, 100, 10, 0},
    {27, itemCheckBox, "Member forces", 228, 104, 100, 10, 0},
    {28, itemCheckBox, "Embedded member force", 228, 116, 100, 10, 0},
    {reportSelectedStepsBox, itemCheckBox, "Selected step(s)", 12, 132, 72, 10, 0},
    {reportStepRangeButton, itemPushButton, "More", 86, 130, 34, 14, 0},
    {reportOneFilePerStepBox, itemCheckBox, "One file for each step", 124, 132, 108, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 100, 152, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 160, 152, 50, 14, 0},
};

constexpr int16_t porePressureItem = 25;

// Structural runs store their pore pressures apart from those of heat and seepage runs, so
// the one box sets the switch of the dialog's analysis family.
bool isFieldDialog() { return isSeepageKind() || isHeatKind(); }

uint8_t ReportOptionsRecord::*switchOf(const Switch& s) {
    if (s.item == porePressureItem && !isFieldDialog()) return &ReportOptionsRecord::reportStructuralPorePressure;
    return s.field;
}

// The step boxes: offered in staged, dynamic, fluid and load-combination runs, greyed
// otherwise; offered, the report starts on the current stage or step when there is one.
void initStepBoxes(WindowRef dialog) {
    const bool steps = !isFieldDialog() && (analysisSettings.staged || isDynamicStructural() || isFluidAnalysis() ||
                                            isNonlinearLoadCombination());
    initReportStepBoxes(dialog, steps, true);
}

bool isStoredGroup(int16_t group) {
    return group >= 0 && group < resultDirectoryCapacity && resultArea.resultDirectory[group] != 0;
}

// The structural items each stored result group backs; a group the run did not store
// leaves its item off and greyed.
struct StoredItem {
    int16_t item, group;
};
const StoredItem structuralItems[] = {
    {4, resultReactions},           {5, resultNodalValues},           {6, resultVelocities},
    {7, resultAccelerations},       {8, resultStresses},              {9, resultStrains},
    {10, resultPrincipalStresses},  {11, resultPrincipalStrains},     {12, resultPrincipalStressDirections},
    {13, resultPrincipalStrainDirections}, {14, resultEquivalentStress}, {15, resultYieldFactor},
    {16, resultEffectivePlasticStrain}, {27, resultLineElements},
};
constexpr int16_t embeddedMemberForceItem = 28;
constexpr int16_t firstFieldItem = 20, lastFieldItem = 26;

void setItem(WindowRef dialog, int16_t item, bool on, bool offered) {
    for (const Switch& s : switches)
        if (s.item == item) ReportOptions.*switchOf(s) = on ? 1 : 0;
    if (!offered) disableDialogItem(dialog, item);
}

// A structural run opens on every result it stored, the input data, and the pore pressure
// and embedded members where the run or the model has them.
void initStructuralDefaults(WindowRef dialog) {
    ReportOptions.reportInputData = 1;
    ReportOptions.reportSelectedObjectsOnly = 0;
    for (const StoredItem& i : structuralItems) {
        const bool stored = isStoredGroup(i.group);
        setItem(dialog, i.item, stored, stored);
    }
    const bool pore = isPreAndPostProcessingVariant() ? outsideSolverKind == outsideSolidConsolidation
                                                      : isStoredGroup(resultPorePressures);
    setItem(dialog, porePressureItem, pore, pore);
    if (embeddedBarsStale) buildAllEmbeddedBars();
    const bool embedded = embeddedBarCount > 0;
    setItem(dialog, embeddedMemberForceItem, embedded, embedded);
    // The field items start off; ticked, a structural run's report gives the loader's notice.
    ReportOptions.reportTemperatureOrHead = 0;
    for (int16_t item = firstFieldItem; item <= lastFieldItem; ++item)
        if (item != porePressureItem) setItem(dialog, item, false, true);
    if (!isDynamicStructural()) {
        disableDialogItem(dialog, 6);
        disableDialogItem(dialog, 7);
    }
}

intptr_t itemsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initStepBoxes(dialog);
        if (!isFieldDialog()) initStructuralDefaults(dialog);
        for (const Switch& s : switches) setCheckBox(dialog, s.item, ReportOptions.*switchOf(s) != 0);
        setItemHeadlineFont(dialog, itemHeadline);
        if (!isFieldDialog()) setDialogItemText(dialog, porePressureItem, "Pore pressure");
        if (isSeepageKind()) {
            setDialogItemText(dialog, 17, "Hydraulic Head");
            setDialogItemText(dialog, 20, "Velocity");
            setDialogItemText(dialog, 21, "Velocity norm");
            setDialogItemText(dialog, 22, "Flow direction");
        }
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    if (control == itemOk || control == itemCancel) {
        // A negative end tells the save dialog to make no file; the switches keep what the
        // user toggled, as in the other kinds' dialogs.
        endDialog(dialog, control == itemOk ? itemOk : -1);
        return 1;
    }
    if (onReportStepCommand(dialog, control)) return 1;
    for (const Switch& s : switches)
        if (s.item == control) ReportOptions.*switchOf(s) = isCheckBoxChecked(dialog, control) ? 1 : 0;
    return 1;
}

const DialogTemplate templates[] = {{continuumOutputItemsDialog, "Text Output Items", 336, 172, items,
                                     (int32_t)(sizeof items / sizeof items[0]), itemsProc}};
DialogTemplateTable textOutputTemplates(templates, 1);

}  // namespace

bool showTextOutputItemsDialog() {
    return runModalDialog(continuumOutputItemsDialog, currentViewWindow, itemsProc) == itemOk;
}

