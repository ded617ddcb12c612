// The "Excel Output Items" dialogs: the input-data items, the result items of the
// analysis kind, the step choice shared with the text report and the data format.
#include "exchange/excel_output_items.h"

#include "analysis/drivers/analysis_control.h"
#include "exchange/report_choices_by_kind.h"
#include "session/view_requests.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/result_reports.h"
#include "results/spreadsheet_book.h"
#include "results/spreadsheet_reports.h"

#include <vector>

namespace {

// Lets the user choose, in a modal dialog, which model data and results go into the workbooks,
// then has them written. The analysis kind picks one of four dialogs that share a frame and differ
// in their result boxes. Tables tie a box number to a switch in spreadsheetExport() or
// ReportOptions, and those records, not the controls, hold the choices. Opening the dialog resets
// the switches and greys what does not apply; a command changes the records first and then
// repaints the boxes from them. exportStageWorkbooks must set openDialog before the dialog runs,
// because the handlers read it to find the right table.
constexpr int16_t inputAllBox = 16, resultsAllBox = 50, dataFormatList = 36, dataFormatCaption = 40, firstInputBox = 51;

// Lets the two "Select all" boxes pass over greyed boxes, so they cannot switch on something the
// model does not offer. A box the dialog lacks counts as disabled.
bool isBoxEnabled(WindowRef dialog, int16_t box) {
    WindowRef item = getDialogItem(dialog, box);
    return item && isWindowEnabled(item);
}

// Ties a check box to its switch by member pointer, so one loop can set, show or test the whole
// column.
struct InputBox {
    int16_t box;
    uint8_t SpreadsheetExportRecord::*field;
};
// These numbers must match the boxes in frameItems. They do not overlap the result boxes (17 to
// 35), so onCommand can search both tables with the same control number.
const InputBox inputBoxes[] = {
    {51, &SpreadsheetExportRecord::nodalData},        {52, &SpreadsheetExportRecord::elementData},
    {53, &SpreadsheetExportRecord::propertyData},     {54, &SpreadsheetExportRecord::boundaryConditions},
    {55, &SpreadsheetExportRecord::loadConditions},   {56, &SpreadsheetExportRecord::dynamicMotions},
    {57, &SpreadsheetExportRecord::insituStresses},
};

// Box numbers are reused between the result tables: 19 is member force in a line model, normal
// stresses in a continuum model and flux norm in a field model. A number therefore has a meaning
// only together with openDialog, and look-ups go through resultBoxesOf.
struct ResultBox {
    int16_t box;
    uint8_t ReportOptionsRecord::*field;
    int16_t group;   // the stored result group that backs it; -1 none asked
};
const ResultBox lineResults[] = {
    {18, &ReportOptionsRecord::reportDisplacements, resultNodalValues},
    {17, &ReportOptionsRecord::reportReactions, resultReactions},
    {19, &ReportOptionsRecord::reportMemberForces, resultLineElements},
    {28, &ReportOptionsRecord::reportVelocities, resultVelocities},
    {29, &ReportOptionsRecord::reportAccelerations, resultAccelerations},
};
// The last row has no result group behind it (-1), so initDialog cannot tell whether it was
// stored: its box stays enabled but starts unchecked.
const ResultBox continuumResults[] = {
    {18, &ReportOptionsRecord::reportDisplacements, resultNodalValues},
    {17, &ReportOptionsRecord::reportReactions, resultReactions},
    {28, &ReportOptionsRecord::reportVelocities, resultVelocities},
    {29, &ReportOptionsRecord::reportAccelerations, resultAccelerations},
    {19, &ReportOptionsRecord::reportNormalStresses, resultStresses},
    {20, &ReportOptionsRecord::reportNormalStrains, resultStrains},
    {21, &ReportOptionsRecord::reportPrincipalStresses, resultPrincipalStresses},
    {22, &ReportOptionsRecord::reportPrincipalStrains, resultPrincipalStrains},
    {23, &ReportOptionsRecord::reportPrincipalStressDirections, resultPrincipalStressDirections},
    {24, &ReportOptionsRecord::reportPrincipalStrainDirections, resultPrincipalStrainDirections},
    {25, &ReportOptionsRecord::reportEquivalentStresses, resultEquivalentStress},
    {26, &ReportOptionsRecord::reportEffectivePlasticStrains, resultEffectivePlasticStrain},
    {27, &ReportOptionsRecord::reportYieldFactors, resultYieldFactor},
    {30, &ReportOptionsRecord::reportMemberForces, resultLineElements},
    {35, &ReportOptionsRecord::reportStructuralPorePressure, resultPorePressures},
    {31, &ReportOptionsRecord::reportEmbeddedMemberForces, -1},
};
// The order matters here: the first six rows serve both heat and seepage, the last two seepage
// alone. A row inserted among the first six would also change the heat dialog.
const ResultBox fieldResults[] = {
    {17, &ReportOptionsRecord::reportTemperatureOrHead, resultFieldValues},
    {18, &ReportOptionsRecord::reportFluxOrVelocity, resultFluxes},
    {19, &ReportOptionsRecord::reportFluxNorm, resultFluxNorm},
    {20, &ReportOptionsRecord::reportFluxDirection, resultFluxDirections},
    {21, &ReportOptionsRecord::reportGradient, resultGradients},
    {22, &ReportOptionsRecord::reportGradientNorm, resultGradientNorm},
    {23, &ReportOptionsRecord::reportFieldPorePressure, resultSeepagePorePressures},
    {24, &ReportOptionsRecord::reportSettlement, resultSettlement},
};

// The frame every one of the four shares; the result boxes go in the right column.
std::vector<DialogItemTemplate> frameItems(const char* loadText) {
    return {
        {itemHeadline, itemStaticText, "Excel Output Items", 6, 4, 220, 12, 0},
        {inputAllBox, itemCheckBox, "Input Data     (Select all)", 10, 20, 150, 10, 0},
        {51, itemCheckBox, "Nodal data (NODE)", 20, 34, 140, 10, 0},
        {52, itemCheckBox, "Element data (ELEM)", 20, 46, 140, 10, 0},
        {53, itemCheckBox, "Property data (PROP)", 20, 58, 140, 10, 0},
        {54, itemCheckBox, "Boundary conditions (BOUND)", 20, 70, 140, 10, 0},
        {55, itemCheckBox, loadText, 20, 82, 140, 10, 0},
        {56, itemCheckBox, "Dynamic motion (DYNA)", 20, 94, 140, 10, 0},
        {57, itemCheckBox, "Insitu stresses (INSITU)", 20, 106, 140, 10, 0},
        {reportSelectedObjectsBox, itemCheckBox, "Selected objects only", 10, 126, 150, 10, 0},
        {reportSelectedStepsBox, itemCheckBox, "Selected step(s)", 10, 140, 90, 10, 0},
        {reportStepRangeButton, itemPushButton, "Set Step Range", 100, 138, 64, 14, 0},
        {reportOneFilePerStepBox, itemCheckBox, "One file for each step", 10, 156, 150, 10, 0},
        {dataFormatCaption, itemStaticText, "Data format", 10, 174, 50, 10, 0},
        {dataFormatList, itemComboBox, "", 62, 172, 98, 120, 0},
        {itemOk, itemDefaultButton, "O.K.", 120, 240, 50, 14, 0},
        {itemCancel, itemPushButton, "Cancel", 186, 240, 50, 14, 0},
        {resultsAllBox, itemCheckBox, "Computed Results    (Select all)", 176, 20, 170, 10, 0},
    };
}

struct ResultText {
    int16_t box;
    const char* text;
};

// Appends the result boxes below the right column's heading in the order given, which is the order
// on screen and need not follow the box numbers.
std::vector<DialogItemTemplate> itemsWith(const char* loadText, std::initializer_list<ResultText> results) {
    std::vector<DialogItemTemplate> items = frameItems(loadText);
    int16_t y = 34;
    for (const ResultText& r : results) {
        items.push_back({r.box, itemCheckBox, r.text, 186, y, 160, 10, 0});
        // Rows are 12 units apart. The continuum list, with 16 results, puts its last box at 34 +
        // 15 * 12 = 214, ending at 224 and clear of the buttons at 240. A 17th would still fit, an
        // 18th would start at 238 and run into them.
        y = (int16_t)(y + 12);
    }
    return items;
}

// The lists are function statics, built on the first call and unchanged afterwards. The templates
// below keep pointers into them, so they must neither be rebuilt nor grow.
const std::vector<DialogItemTemplate>& itemsOf(uint16_t dialog) {
    static const std::vector<DialogItemTemplate> line =
        itemsWith("Load conditions (LOAD)", {{18, "Displacements (DSP)"}, {17, "Reactions (REA)"}, {19, "Member force (FMF)"},
                                             {28, "Velocities (VEL)"}, {29, "Accelerations (ACC)"}});
    static const std::vector<DialogItemTemplate> continuum = itemsWith(
        "Equivalent nodal load (EQNL)",
        {{18, "Displacements (DSP)"}, {17, "Reactions (REA)"}, {28, "Velocities (VEL)"}, {29, "Accelerations (ACC)"},
         {19, "Normal stresses (NSS)"}, {20, "Normal strains (NSN)"}, {21, "Pricipal stresses (PSS)"},
         {22, "Pricipal strains (PSN)"}, {23, "Princ stress direct. (PSD)"}, {24, "Princ strain direct. (PND)"},
         {25, "Equivalent stresses (EQS)"}, {26, "Effective plastic strains (EPN)"}, {27, "Yield factor (YLF)"},
         {30, "Frame member force (FMF)"}, {35, "Pore pressure (PPS)"}, {31, "Embedded member force (EMF)"}});
    static const std::vector<DialogItemTemplate> heat = itemsWith(
        "Equivalent nodal load (EQNL)", {{17, "Temperature (TEMP)"}, {18, "Flux (FLUX)"}, {19, "Flux norm (FLUX NORM)"},
                                         {20, "Flux Dir. (FLDR)"}, {21, "Gradient (GRAD)"}, {22, "Gradient Norm (GRAD NORM)"}});
    static const std::vector<DialogItemTemplate> seepage = itemsWith(
        "Equivalent nodal load (EQNL)",
        {{17, "Hydraulic Head (HEAD)"}, {18, "Velocity (VEL)"}, {19, "Flux norm (FLUX NORM)"}, {20, "Flow Dir. (FLDR)"},
         {21, "Gradient (GRAD)"}, {22, "Gradient Norm (GRAD NORM)"}, {23, "Pore Pressure(PORE)"}, {24, "Settlement(SETTL)"}});
    switch (dialog) {
    case lineExcelItemsDialog: return line;
    case heatExcelItemsDialog: return heat;
    case seepageExcelItemsDialog: return seepage;
    default: return continuum;
    }
}

// Must choose the same dialog for an id as itemsOf does, including the continuum default;
// otherwise switches would be tied to boxes that are not on screen.
std::vector<ResultBox> resultBoxesOf(uint16_t dialog) {
    switch (dialog) {
    case lineExcelItemsDialog: return {std::begin(lineResults), std::end(lineResults)};
    // Stops after box 22, leaving out pore pressure and settlement, for which the heat dialog has
    // no boxes.
    case heatExcelItemsDialog: return {fieldResults, fieldResults + 6};
    case seepageExcelItemsDialog: return {std::begin(fieldResults), std::end(fieldResults)};
    default: return {std::begin(continuumResults), std::end(continuumResults)};
    }
}

// The range is tested before the directory is indexed, so a group of -1 gives false instead of a
// read before the array. A zero entry means the group was not stored.
bool isStored(int16_t group) {
    return group >= 0 && group < resultDirectoryCapacity && resultArea.resultDirectory[group] != 0;
}

// The id of the dialog being shown. The dialog procedure is shared by all four and is not told
// which one it serves.
uint16_t openDialog = continuumExcelItemsDialog;

// Gives the state of the "Input Data" heading box: on when at least one item is on, not when all
// are.
bool anyInputOn() {
    for (const InputBox& b : inputBoxes)
        if (spreadsheetExport().*b.field) return true;
    return false;
}

// Copies from the records to the controls, never back, so any code that changes a switch has to
// call this afterwards for the user to see it.
void showSwitches(WindowRef dialog) {
    SpreadsheetExportRecord& x = spreadsheetExport();
    for (const InputBox& b : inputBoxes) setCheckBox(dialog, b.box, x.*b.field != 0);
    for (const ResultBox& b : resultBoxesOf(openDialog)) setCheckBox(dialog, b.box, ReportOptions.*b.field != 0);
    setCheckBox(dialog, inputAllBox, x.inputData != 0);
    setCheckBox(dialog, resultsAllBox, x.computedResults != 0);
    setCheckBox(dialog, reportSelectedObjectsBox, ReportOptions.reportSelectedObjectsOnly != 0);
}

// Starts from defaults at each opening: the item switches are set afresh, and only the data format
// is carried over from the last choice. Switches are settled before showSwitches paints them at
// the end.
void initDialog(WindowRef dialog) {
    SpreadsheetExportRecord& x = spreadsheetExport();
    const bool field = openDialog == heatExcelItemsDialog || openDialog == seepageExcelItemsDialog;
    for (const InputBox& b : inputBoxes) x.*b.field = 1;
    // For heat and seepage these two start off, but their boxes stay enabled and can still be
    // ticked.
    if (field) x.loadConditions = x.dynamicMotions = 0;
    // In-situ stresses apply only to a staged continuum model. Elsewhere the switch is 0 and the
    // box is greyed, which also keeps "Select all" from turning it on.
    x.insituStresses = openDialog == continuumExcelItemsDialog && analysisSettings.staged ? 1 : 0;
    if (!x.insituStresses) disableDialogItem(dialog, 57);
    x.inputData = anyInputOn() ? 1 : 0;
    x.computedResults = 1;
    // A result the run did not store starts off and greyed; a line model checks only once solved.
    const bool checkStored = openDialog != lineExcelItemsDialog || isSolutionAvailable();
    for (const ResultBox& b : resultBoxesOf(openDialog)) {
        // A line solution held in memory can supply these three results without a stored group, so
        // they are offered even when the directory has no entry for them.
        const bool kept = openDialog == lineExcelItemsDialog && isLineSolutionKeptInMemory() &&
                          (b.group == resultReactions || b.group == resultNodalValues || b.group == resultLineElements);
        const bool offered = b.group < 0 || !checkStored || isStored(b.group) || kept;
        // Three outcomes: a stored group starts on and enabled; a missing one starts off and
        // greyed; a row with group -1 starts off but enabled, for the user to ask for.
        ReportOptions.*b.field = offered && b.group >= 0 ? 1 : 0;
        if (!offered) disableDialogItem(dialog, b.box);
    }
    // Has to follow the loop above, which may just have turned these on: in an unsolved line model
    // nothing is checked against storage, so velocities and accelerations would otherwise start
    // on.
    if (!isDynamicStructural()) {
        disableDialogItem(dialog, 28);
        disableDialogItem(dialog, 29);
        ReportOptions.reportVelocities = ReportOptions.reportAccelerations = 0;
    }
    ReportOptions.reportSelectedObjectsOnly = 0;
    const bool steps = analysisSettings.staged || isDynamicStructural() || isFluidAnalysis() || isTransientFieldAnalysis() ||
                       isNonlinearLoadCombination();
    initReportStepBoxes(dialog, steps, false);
    WindowRef list = getDialogItem(dialog, dataFormatList);
    clearControlStrings(list);
    // Entries are added in index order because the list position itself is stored as
    // dataFormatChoice.
    for (int16_t i = 0; i < dataFormatCount; ++i) addControlString(list, dataFormatListText(i));
    setControlSelection(list, spreadsheetBook().dataFormatChoice);
    showSwitches(dialog);
}

// Returns 0 to keep the dialog open, 1 to close and write, -1 to close without writing. Changes go
// straight into the shared records, so Cancel prevents the writing but does not restore earlier
// choices.
int32_t onCommand(WindowRef dialog, int16_t control) {
    SpreadsheetExportRecord& x = spreadsheetExport();
    if (control == itemOk) return 1;
    if (control == itemCancel) return -1;
    if (control == dataFormatList) {
        const int32_t chosen = getControlSelection(getDialogItem(dialog, dataFormatList));
        // A position outside the list, such as no selection, leaves the previous format in place.
        if (chosen >= 0 && chosen < dataFormatCount) spreadsheetBook().dataFormatChoice = (int16_t)chosen;
        return 0;
    }
    // The step controls are handled by the code shared with the text report, and must be taken out
    // before the check box handling below.
    if (onReportStepCommand(dialog, control)) return 0;
    const bool on = isCheckBoxChecked(dialog, control);
    if (control == inputAllBox) {
        x.inputData = on ? 1 : 0;
        for (const InputBox& b : inputBoxes)
            if (isBoxEnabled(dialog, b.box)) x.*b.field = x.inputData;
    } else if (control == resultsAllBox) {
        x.computedResults = on ? 1 : 0;
        for (const ResultBox& b : resultBoxesOf(openDialog))
            if (isBoxEnabled(dialog, b.box)) ReportOptions.*b.field = x.computedResults;
    } else if (control == reportSelectedObjectsBox) {
        ReportOptions.reportSelectedObjectsOnly = on ? 1 : 0;
    } else {
        for (const InputBox& b : inputBoxes)
            if (b.box == control) x.*b.field = on ? 1 : 0;
        for (const ResultBox& b : resultBoxesOf(openDialog))
            if (b.box == control) ReportOptions.*b.field = on ? 1 : 0;
        // The heading follows its items: with only box 52 on, unticking it clears the heading, and
        // ticking any item sets it again. The results heading is not derived this way and changes
        // only through its own box.
        if (control >= firstInputBox && control <= 57) x.inputData = anyInputOn() ? 1 : 0;
    }
    showSwitches(dialog);
    return 0;
}

intptr_t itemsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initDialog(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low 16 bits of the command word carry the control number; the notification code above
    // them is dropped.
    const int32_t end = onCommand(dialog, (int16_t)(word & 0xffff));
    if (end != 0) endDialog(dialog, end);
    return 1;
}

// itemsOf is called twice but returns the same static list, so the pointer and the count agree.
#define TEMPLATE(id) {id, "Excel Output Items", 356, 262, itemsOf(id).data(), (int32_t)itemsOf(id).size(), itemsProc}
const DialogTemplate templates[] = {TEMPLATE(lineExcelItemsDialog), TEMPLATE(continuumExcelItemsDialog),
                                    TEMPLATE(heatExcelItemsDialog), TEMPLATE(seepageExcelItemsDialog)};
#undef TEMPLATE
// The count must be kept equal to the number of entries in templates.
DialogTemplateTable excelOutputTemplates(templates, 4);

}  // namespace

// Kinds not listed fall to the continuum dialog, so a new line, heat or seepage kind has to be
// added here to get its own boxes.
uint16_t excelItemsDialogOfKind() {
    switch (analysisSettings.activeAnalysisKind) {
    case 6: case 7: case 8: case 9: case 22: return lineExcelItemsDialog;
    case 10: case 11: case 12: case 21: return heatExcelItemsDialog;
    case 13: case 14: case 15: return seepageExcelItemsDialog;
    default: return continuumExcelItemsDialog;
    }
}

bool exportStageWorkbooks() {
    // Without an open model there is nothing to write.
    if (!currentViewWindow) return false;
    // Stays set through the writing as well as the dialog, and is cleared on the one path out,
    // whether the user cancels or the save fails.
    spreadsheetExport().dialogActive = 1;
    openDialog = excelItemsDialogOfKind();
    const intptr_t result = runModalDialog(openDialog, currentViewWindow, itemsProc);
    bool written = false;
    // Cancel ends the dialog with -1, so only O.K., which gives 1, leads to writing.
    if (result >= 1) written = generateStageWorkbooks();
    spreadsheetExport().dialogActive = 0;
    return written;
}
