// Dialog 137, the options of the outside 3-D seepage solver. Its controls write the
// model's option set as they are used; the set as the dialog found it waits aside for
// Cancel.
#include "exchange/outside_solver_options_dialog.h"

#include "analysis/solvers/solution_storage.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/stage_files.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/reporting.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

const DialogItemTemplate optionItems[] = {
    {-1, itemGroupBox, "Solution Stage", 4, 4, 120, 36, 0},
    {4, itemRadioButton, "Solve", 10, 16, 100, 10, itemStyleGroup},
    {5, itemRadioButton, "Data check only", 10, 27, 100, 10, 0},
    {-1, itemGroupBox, "Time Integration", 130, 4, 130, 36, 0},
    {6, itemRadioButton, "Backward", 136, 16, 110, 10, itemStyleGroup},
    {7, itemRadioButton, "Central difference", 136, 27, 110, 10, 0},
    {-1, itemStaticText, "Maximum number of iterations", 4, 46, 130, 10, 0},
    {8, itemEdit, "", 140, 44, 50, 12, 0},
    {-1, itemStaticText, "Error tolerance (%)", 4, 60, 130, 10, 0},
    {9, itemEdit, "", 140, 58, 50, 12, 0},
    {10, itemCheckBox, "The maximum number of iterations", 4, 74, 180, 10, 0},
    {-1, itemStaticText, "overides the error tolerance.", 16, 85, 170, 10, 0},
    {-1, itemGroupBox, "Output", 266, 4, 150, 36, 0},
    {16, itemRadioButton, "3D only", 272, 16, 60, 10, itemStyleGroup},
    {17, itemRadioButton, "2D only", 336, 16, 60, 10, 0},
    {18, itemRadioButton, "3D and 2D", 272, 27, 70, 10, 0},
    {11, itemCheckBox, "Delete all KORMAT output files", 200, 46, 216, 10, 0},
    {12, itemCheckBox, "Output data for every iteration", 200, 58, 216, 10, 0},
    {13, itemCheckBox, "Create directory for KORMAT output files", 200, 70, 216, 10, 0},
    {14, itemStaticText, "Directory name", 212, 84, 60, 10, 0},
    {15, itemEdit, "", 276, 82, 140, 12, 0},
    {-1, itemGroupBox, "Solution Time Step Interval", 4, 100, 204, 124, 0},
    {19, itemListView, "", 10, 112, 150, 90, 0},
    {23, itemPushButton, "Add", 166, 112, 36, 14, 0},
    {24, itemPushButton, "Delete", 166, 130, 36, 14, 0},
    {25, itemPushButton, "Save", 166, 154, 36, 14, 0},
    {26, itemPushButton, "Read", 166, 172, 36, 14, 0},
    {20, itemStaticText, "", 10, 208, 40, 10, 0},
    {21, itemEdit, "", 54, 206, 60, 12, 0},
    {22, itemEdit, "", 120, 206, 40, 12, 0},
    {-1, itemGroupBox, "Output Time Step Interval", 212, 100, 204, 124, 0},
    {27, itemListView, "", 218, 112, 150, 90, 0},
    {31, itemPushButton, "Add", 374, 112, 36, 14, 0},
    {32, itemPushButton, "Delete", 374, 130, 36, 14, 0},
    {33, itemPushButton, "Save", 374, 154, 36, 14, 0},
    {34, itemPushButton, "Read", 374, 172, 36, 14, 0},
    {28, itemStaticText, "", 218, 208, 40, 10, 0},
    {29, itemEdit, "", 262, 206, 60, 12, 0},
    {30, itemEdit, "", 328, 206, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 314, 230, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 368, 230, 48, 14, 0},
};
#define SOLVER_OPTION_ITEMS                                                                         \
    {-1, itemGroupBox, "Solution Stage", 4, 4, 120, 48, 0},                                          \
    {4, itemRadioButton, "Solve", 10, 16, 100, 10, itemStyleGroup},                                  \
    {5, itemRadioButton, "Reanalysis", 10, 27, 100, 10, 0},                                          \
    {6, itemRadioButton, "Data check only", 10, 38, 100, 10, 0},                                     \
    {17, itemCheckBox, "Skip input data generation", 4, 58, 150, 10, 0},                             \
    {8, itemCheckBox, "Output echo list", 4, 70, 150, 10, 0},                                        \
    {7, itemCheckBox, "Delete all KORMAT output files", 170, 4, 216, 10, 0},                         \
    {9, itemCheckBox, "Create directory for KORMAT output files", 170, 16, 216, 10, 0},              \
    {10, itemStaticText, "Directory name", 182, 30, 60, 10, 0},                                      \
    {11, itemEdit, "", 246, 28, 140, 12, 0},                                                         \
    {-1, itemStaticText, WATER_WEIGHT_TEXT, 170, 48, 150, 10, 0},                                    \
    {21, itemEdit, "", 326, 46, 60, 12, 0},                                                          \
    {-1, itemStaticText, WATER_LEVEL_TEXT, 170, 62, 150, 10, 0},                                     \
    {22, itemEdit, "", 326, 60, 60, 12, 0},                                                          \
    {itemOk, itemDefaultButton, "O.K.", 284, OK_TOP, 48, 14, 0},                                     \
    {itemCancel, itemPushButton, "Cancel", 338, OK_TOP, 48, 14, 0}

#define WATER_WEIGHT_TEXT "Unit weight of water"
#define WATER_LEVEL_TEXT "Initial water level"
#define OK_TOP 150
const DialogItemTemplate stressItems[] = {
    SOLVER_OPTION_ITEMS,
    {12, itemCheckBox, "Automatic constraint", 4, 82, 150, 10, 0},
    {13, itemStaticText, "Ignore stiffness less than", 170, 76, 150, 10, 0},
    {14, itemEdit, "", 326, 74, 60, 12, 0},
    {15, itemStaticText, "Atmospheric pressure", 170, 76, 150, 10, itemStyleHidden},
    {16, itemEdit, "", 326, 74, 60, 12, itemStyleHidden},
    {33, itemGroupBox, "Safety Factor", 4, 96, 160, 48, 0},
    {34, itemRadioButton, "Formula 1", 10, 108, 100, 10, itemStyleGroup},
    {35, itemRadioButton, "Formula 2", 10, 119, 100, 10, 0},
    {36, itemRadioButton, "Formula 3", 10, 130, 100, 10, 0},
    {37, itemGroupBox, "Nonlinear Solution", 170, 96, 216, 48, 0},
    {38, itemRadioButton, "Runge-Kutta", 176, 108, 100, 10, itemStyleGroup},
    {39, itemRadioButton, "Newton-Raphson", 176, 119, 100, 10, 0},
};
#undef WATER_WEIGHT_TEXT
#undef WATER_LEVEL_TEXT
#undef OK_TOP
#define WATER_WEIGHT_TEXT "Unit weight of pore water"
#define WATER_LEVEL_TEXT "Reference elevation"
#define OK_TOP 172
const DialogItemTemplate consolidationItems[] = {
    SOLVER_OPTION_ITEMS,
    {13, itemStaticText, "Ignore water creeping length <", 170, 76, 150, 10, 0},
    {14, itemEdit, "", 326, 74, 60, 12, 0},
    {18, itemCheckBox, "New material data for reanalysis", 4, 82, 160, 10, 0},
    {30, itemCheckBox, "Optimize node number", 4, 82, 160, 10, itemStyleHidden},
    {19, itemCheckBox, "Apply L-yielding criterion", 4, 94, 160, 10, 0},
    {20, itemCheckBox, "Apply total stress", 4, 106, 160, 10, 0},
    {-1, itemGroupBox, "Output", 4, 120, 160, 46, 0},
    {23, itemCheckBox, "Displacements", 10, 132, 70, 10, 0},
    {24, itemCheckBox, "Stresses", 84, 132, 70, 10, 0},
    {25, itemCheckBox, "Strains", 10, 144, 70, 10, 0},
    {26, itemCheckBox, "Strain increment", 84, 144, 76, 10, 0},
    {-1, itemStaticText, "Number of files for reanalysis", 170, 92, 150, 10, 0},
    {27, itemEdit, "", 326, 90, 60, 12, 0},
    {-1, itemStaticText, "Number of files for output", 170, 106, 150, 10, 0},
    {28, itemEdit, "", 326, 104, 60, 12, 0},
};
#undef WATER_WEIGHT_TEXT
#undef WATER_LEVEL_TEXT
#undef OK_TOP
#undef SOLVER_OPTION_ITEMS

const DialogTemplate optionTemplates[] = {
    {outsideStressOptionsTemplate, "ZEPH Analysis Options", 390, 168, DIALOG_ITEMS(stressItems), nullptr},
    {outsideConsolidationOptionsTemplate, "MORVEN Analysis Options", 390, 190, DIALOG_ITEMS(consolidationItems), nullptr},
    {outsideSeepageOptionsTemplate, "PERCOLA-3D Analysis Options", 420, 248, DIALOG_ITEMS(optionItems), nullptr},
};
DialogTemplateTable optionTemplateTable(optionTemplates, 3);

constexpr double timeBound = 1e29;

struct OptionsDialogState {
    OutsideSolverOptionSet kept{};
};

OptionsDialogState& dialogState() {
    static OptionsDialogState state;
    return state;
}

OutsideSolverOptionSet& optionSet() { return modelFileState.outsideSolverOptions; }
OutsideSolverOptions& options() { return optionSet().options; }

// One table's rows, limit, items and notice, whichever table it is.
struct TableView {
    TimeStepTableRow* rows;
    int32_t& rowCount;
    int32_t& selected;
    int32_t limit;
    int16_t list, rowLabel, time, divisions;
    const char* limitNotice;
    int32_t leastRead;
    const char* tooFewNotice;
    const char* tooManyNotice;
};

TableView tableView(bool solution) {
    OutsideSolverOptionSet& set = optionSet();
    if (solution)
        return {set.solutionSteps.rows, set.solutionSteps.rowCount, set.solutionSteps.selectedRow, solutionTimeStepLimit,
                seepageOptionsSolutionList, seepageOptionsSolutionRow, seepageOptionsSolutionTime,
                seepageOptionsSolutionDivisions, "The number of time steps should not exceed %d.", 2,
                "The number of interval steps should be greater than 1.",
                "The number of interval steps should not exceed %d."};
    return {set.outputSteps.rows, set.outputSteps.rowCount, set.outputSteps.selectedRow, outputTimeStepLimit,
            seepageOptionsOutputList, seepageOptionsOutputRow, seepageOptionsOutputTime, seepageOptionsOutputDivisions,
            "The number of output steps should not exceed %d.", 1, "The number of interval steps should be greater than 0.",
            "The number of output steps should not exceed %d."};
}

void fillTableList(WindowRef dialog, bool solution) {
    TableView t = tableView(solution);
    WindowRef list = getDialogItem(dialog, t.list);
    if (!list) return;
    clearListView(list);
    char text[64];
    for (int32_t r = 0; r < t.rowCount; ++r) {
        snprintf(text, sizeof text, "%d", (int)(r + 1));
        int32_t row = addListViewRow(list, text);
        snprintf(text, sizeof text, "%f", t.rows[r].endTime);
        setListViewCell(list, row, 1, text);
        snprintf(text, sizeof text, "%d", (int)t.rows[r].divisions);
        setListViewCell(list, row, 2, text);
    }
}

void showSelectedRow(WindowRef dialog, bool solution) {
    TableView t = tableView(solution);
    const bool any = t.selected >= 0 && t.selected < t.rowCount;
    for (int16_t item : {t.rowLabel, t.time, t.divisions}) {
        if (any) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
    if (!any) return;
    setDialogItemInt(dialog, t.rowLabel, t.selected + 1);
    char text[64];
    snprintf(text, sizeof text, "%g", t.rows[t.selected].endTime);
    setDialogItemText(dialog, t.time, text);
    setDialogItemInt(dialog, t.divisions, t.rows[t.selected].divisions);
}

void showOutputFolderItems(WindowRef dialog) {
    const OutsideSolverOptions& o = options();
    const bool keep = !o.deleteOutputFiles;
    for (int16_t item : {seepageOptionsEveryIteration, seepageOptionsCreateFolder}) {
        if (keep) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
    for (int16_t item : {seepageOptionsFolderLabel, seepageOptionsFolderName}) {
        if (keep && o.createOutputFolder) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
}

void setDeleteOutputFiles(WindowRef dialog, bool on) {
    OutsideSolverOptions& o = options();
    o.deleteOutputFiles = on ? 1 : 0;
    if (on) o.solutionStage = outsideSolveStage;
    setCheckBox(dialog, seepageOptionsDeleteOutput, on);
    checkRadioButton(dialog, seepageOptionsSolve, seepageOptionsDataCheck,
                     o.solutionStage == outsideDataCheckStage ? seepageOptionsDataCheck : seepageOptionsSolve);
    showOutputFolderItems(dialog);
}

void editSelectedRow(WindowRef dialog, bool solution, bool time) {
    TableView t = tableView(solution);
    if (t.selected < 0 || t.selected >= t.rowCount) return;
    WindowRef list = getDialogItem(dialog, t.list);
    char text[64];
    if (time) {
        double value;
        if (!getDialogItemReal(dialog, t.time, &value) || value <= -timeBound || value >= timeBound) return;
        t.rows[t.selected].endTime = value;
        snprintf(text, sizeof text, "%g", value);
        if (list) setListViewCell(list, t.selected, 1, text);
    } else {
        int32_t value;
        if (!getDialogItemInt(dialog, t.divisions, &value) || value < leastTimeStepDivisions ||
            value > mostTimeStepDivisions)
            return;
        t.rows[t.selected].divisions = (int16_t)value;
        snprintf(text, sizeof text, "%d", (int)value);
        if (list) setListViewCell(list, t.selected, 2, text);
    }
}

void saveTableFile(WindowRef dialog, bool solution) {
    const char *filter, *extension;
    getDataFileFilter(timeStepTableFileCode, &filter, &extension);
    std::string path = chooseFilePath(true, dialog, filter, extension, "untitled.txt", 0);
    if (path.empty()) return;
    // Written aside and moved over the chosen file: a failed write leaves that file whole.
    if (!writeTextFileSafely(path.c_str(), timeStepTableText(solution))) reportNotice("File creation error!");
}

void readTableFile(WindowRef dialog, bool solution) {
    FILE* file = openCompanionDataFile(timeStepTableFileCode);
    if (!file || !readTimeStepTable(solution, file)) return;
    fillTableList(dialog, solution);
    showSelectedRow(dialog, solution);
}

void showItem(WindowRef dialog, int16_t item, bool on) {
    if (!getDialogItem(dialog, item)) return;
    if (on) showDialogItem(dialog, item);
    else hideDialogItem(dialog, item);
}

void enableItem(WindowRef dialog, int16_t item, bool on) {
    if (!getDialogItem(dialog, item)) return;
    if (on) enableDialogItem(dialog, item);
    else disableDialogItem(dialog, item);
}

// Dialogs 133 and 134: the echo list, folder box and folder name follow the delete box.
void showSolverFolderItems(WindowRef dialog) {
    const OutsideSolverOptions& o = options();
    const bool keep = !o.deleteOutputFiles;
    showItem(dialog, solverOptionsEchoList, keep);
    showItem(dialog, solverOptionsCreateFolder, keep);
    showItem(dialog, solverOptionsFolderLabel, keep && o.createOutputFolder);
    showItem(dialog, solverOptionsFolderName, keep && o.createOutputFolder);
}

void setSolverDeleteOutputFiles(WindowRef dialog, bool on) {
    OutsideSolverOptions& o = options();
    o.deleteOutputFiles = on ? 1 : 0;
    if (on) {
        o.solutionStage = outsideSolveStage;
        checkRadioButton(dialog, solverOptionsSolve, solverOptionsDataCheck, solverOptionsSolve);
    }
    setCheckBox(dialog, solverOptionsDeleteOutput, on);
    showSolverFolderItems(dialog);
}

intptr_t outsideSolverOptionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initOutsideSolverOptionsDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleOutsideSolverOptionsCommand(dialog, lowWordSigned((intptr_t)word),
                                                       (uint16_t)(((uint32_t)word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

intptr_t outsideSeepageOptionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lparam) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initOutsideSeepageOptionsDialog(dialog);
        return 1;
    }
    if (message == msgNotify) {
        const NotifyHeader* header = reinterpret_cast<const NotifyHeader*>(lparam);
        if (!header || header->code != notifyListViewClick) return 0;
        const bool solution = header->item == seepageOptionsSolutionList;
        if (!solution && header->item != seepageOptionsOutputList) return 0;
        tableView(solution).selected = getListViewCurrentRow(header->from);
        showSelectedRow(dialog, solution);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleOutsideSeepageOptionsCommand(dialog, lowWordSigned((intptr_t)word),
                                                        (uint16_t)(((uint32_t)word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

void copyModelBaseName(char* buffer, int32_t capacity) {
    if (capacity <= 0) return;
    const size_t length = strlen(modelFileName);
    const size_t kept = length > 4 ? length - 4 : 0;
    snprintf(buffer, (size_t)capacity, "%.*s", (int)kept, modelFileName);
}

void resetOutsideSolverRunOptions() {
    OutsideSolverOptions& o = options();
    o.skipInputGeneration = 0;
    o.deleteOutputFiles = 0;
    o.createOutputFolder = 1;
    o.solutionStage = outsideSolveStage;
    char base[sizeof o.outputFolderName];
    copyModelBaseName(base, (int32_t)sizeof base);
    snprintf(o.outputFolderName, sizeof o.outputFolderName, "%.*s_proj", (int)(sizeof o.outputFolderName - 6), base);
}

void keepOutsideSolverOptions(bool keep) {
    if (keep) dialogState().kept = optionSet();
    else optionSet() = dialogState().kept;
}

bool addTimeStepRow(bool solution) {
    TableView t = tableView(solution);
    if (t.rowCount >= t.limit) {
        reportNoticeFormat(t.limitNotice, (int)t.limit);
        return false;
    }
    // With no row selected there is none to copy: the new row follows the last.
    const int32_t from = t.selected >= 0 && t.selected < t.rowCount ? t.selected : t.rowCount - 1;
    const TimeStepTableRow copy = from >= 0 ? t.rows[from] : TimeStepTableRow{};
    for (int32_t r = t.rowCount; r > from + 1; --r) t.rows[r] = t.rows[r - 1];
    t.rows[from + 1] = copy;
    t.rowCount++;
    t.selected = from + 1;
    return true;
}

bool deleteTimeStepRow(bool solution) {
    TableView t = tableView(solution);
    if (t.rowCount <= 0 || t.selected < 0 || t.selected >= t.rowCount) return false;
    for (int32_t r = t.selected; r + 1 < t.rowCount; ++r) t.rows[r] = t.rows[r + 1];
    t.rowCount--;
    if (t.selected >= t.rowCount) t.selected = t.rowCount - 1;
    return true;
}

std::string timeStepTableText(bool solution) {
    TableView t = tableView(solution);
    std::string text = std::to_string(timeStepTableFileCode) + "\n" + std::to_string(t.rowCount) + "\n";
    char line[96];
    for (int32_t r = 0; r < t.rowCount; ++r) {
        snprintf(line, sizeof line, "%f %d\n", t.rows[r].endTime, (int)t.rows[r].divisions);
        text += line;
    }
    return text;
}

bool readTimeStepTable(bool solution, FILE* file) {
    TableView t = tableView(solution);
    int count = 0;
    const bool counted = fscanf(file, "%d", &count) == 1;
    if (counted && count < t.leastRead) {
        fclose(file);
        reportNotice(t.tooFewNotice);
        return false;
    }
    if (counted && count > t.limit) {
        fclose(file);
        reportNoticeFormat(t.tooManyNotice, (int)t.limit);
        return false;
    }
    std::vector<TimeStepTableRow> rows;
    double time;
    int divisions;
    while (counted && (int)rows.size() < count && fscanf(file, "%lf %d", &time, &divisions) == 2 &&
           time > -timeBound && time < timeBound && divisions >= leastTimeStepDivisions &&
           divisions <= mostTimeStepDivisions)
        rows.push_back({time, (int16_t)divisions});
    fclose(file);
    // A file cut short or holding a value out of range would leave the old rows behind it.
    if (!counted || (int)rows.size() < count) {
        reportNotice("The time step file is damaged: a row is missing or out of range.");
        return false;
    }
    for (size_t r = 0; r < rows.size(); ++r) t.rows[r] = rows[r];
    t.rowCount = count;
    t.selected = -1;
    return true;
}

void initOutsideSeepageOptionsDialog(WindowRef dialog) {
    OutsideSolverOptions& o = options();
    checkRadioButton(dialog, seepageOptionsSolve, seepageOptionsDataCheck,
                     o.solutionStage == outsideDataCheckStage ? seepageOptionsDataCheck : seepageOptionsSolve);
    checkRadioButton(dialog, seepageOptionsBackward, seepageOptionsCentral,
                     o.nonlinearSolution ? seepageOptionsCentral : seepageOptionsBackward);
    setDialogItemInt(dialog, seepageOptionsMaxIterations, o.maxIterations);
    setDialogItemReal(dialog, seepageOptionsTolerance, o.errorTolerance * 100.0);
    setCheckBox(dialog, seepageOptionsIterationsOverride, o.iterationsOverrideTolerance != 0);
    checkRadioButton(dialog, seepageOptions3dOnly, seepageOptionsBoth,
                     (int16_t)(seepageOptions3dOnly + (o.outputDimensions >= 0 && o.outputDimensions <= 2 ? o.outputDimensions : 0)));
    setDialogItemText(dialog, seepageOptionsFolderName, o.outputFolderName);
    setCheckBox(dialog, seepageOptionsDeleteOutput, o.deleteOutputFiles != 0);
    setCheckBox(dialog, seepageOptionsEveryIteration, o.listOutputFlag != 0);
    setCheckBox(dialog, seepageOptionsCreateFolder, o.createOutputFolder != 0);
    showOutputFolderItems(dialog);
    // A steady run has no time steps.
    if (!analysisSettings.transient) {
        for (int16_t item = seepageOptionsSolutionList; item <= seepageOptionsOutputRead; ++item)
            if (item != seepageOptionsSolutionRow && item != seepageOptionsOutputRow && getDialogItem(dialog, item))
                disableDialogItem(dialog, item);
    }
    for (bool solution : {true, false}) {
        TableView t = tableView(solution);
        if (WindowRef list = getDialogItem(dialog, t.list)) {
            addListViewColumn(list, "No.", 30);
            addListViewColumn(list, "Time", 63);
            addListViewColumn(list, "Divisions", 50);
        }
        fillTableList(dialog, solution);
        t.selected = t.rowCount - 1;
        showSelectedRow(dialog, solution);
    }
}

int32_t handleOutsideSeepageOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    OutsideSolverOptions& o = options();
    const bool edited = notification == notifyEditChange;
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case seepageOptionsSolve: o.solutionStage = outsideSolveStage; break;
    case seepageOptionsDataCheck:
        o.solutionStage = outsideDataCheckStage;
        setDeleteOutputFiles(dialog, false);
        break;
    case seepageOptionsBackward:
    case seepageOptionsCentral: o.nonlinearSolution = (int16_t)(item - seepageOptionsBackward); break;
    case seepageOptionsMaxIterations: {
        int32_t value;
        if (edited && getDialogItemInt(dialog, item, &value) && value >= 0 && value <= 32767) o.maxIterations = (int16_t)value;
        break;
    }
    case seepageOptionsTolerance: {
        double value;
        if (edited && getDialogItemReal(dialog, item, &value)) o.errorTolerance = value / 100.0;
        break;
    }
    case seepageOptionsIterationsOverride: o.iterationsOverrideTolerance = o.iterationsOverrideTolerance ? 0 : 1; break;
    case seepageOptionsDeleteOutput: setDeleteOutputFiles(dialog, !o.deleteOutputFiles); break;
    case seepageOptionsEveryIteration: o.listOutputFlag = o.listOutputFlag ? 0 : 1; break;
    case seepageOptionsCreateFolder:
        o.createOutputFolder = o.createOutputFolder ? 0 : 1;
        setCheckBox(dialog, item, o.createOutputFolder != 0);
        showOutputFolderItems(dialog);
        break;
    case seepageOptionsFolderName: {
        char text[dialogTextCapacity] = {};
        if (edited && getDialogItemText(dialog, item, text) && text[0])
            snprintf(o.outputFolderName, sizeof o.outputFolderName, "%s", text);
        break;
    }
    case seepageOptions3dOnly:
    case seepageOptions2dOnly:
    case seepageOptionsBoth: o.outputDimensions = (int16_t)(item - seepageOptions3dOnly); break;
    case seepageOptionsSolutionTime:
    case seepageOptionsOutputTime:
        if (edited) editSelectedRow(dialog, item == seepageOptionsSolutionTime, true);
        break;
    case seepageOptionsSolutionDivisions:
    case seepageOptionsOutputDivisions:
        if (edited) editSelectedRow(dialog, item == seepageOptionsSolutionDivisions, false);
        break;
    case seepageOptionsSolutionAdd:
    case seepageOptionsOutputAdd:
    case seepageOptionsSolutionDelete:
    case seepageOptionsOutputDelete: {
        const bool solution = item == seepageOptionsSolutionAdd || item == seepageOptionsSolutionDelete;
        const bool add = item == seepageOptionsSolutionAdd || item == seepageOptionsOutputAdd;
        if (add ? addTimeStepRow(solution) : deleteTimeStepRow(solution)) {
            fillTableList(dialog, solution);
            showSelectedRow(dialog, solution);
        }
        break;
    }
    case seepageOptionsSolutionSave:
    case seepageOptionsOutputSave: saveTableFile(dialog, item == seepageOptionsSolutionSave); break;
    case seepageOptionsSolutionRead:
    case seepageOptionsOutputRead: readTableFile(dialog, item == seepageOptionsSolutionRead); break;
    default: break;
    }
    return 0;
}

const char* outsideSolverInputFileName(int16_t solverKind) {
    // The decks as this program's writers name them.
    switch (solverKind) {
    case outsidePlaneStress: return "zeph.dat";
    case outsideSolidStress: return "zeph3d.dat";
    case outsidePlaneConsolidation: return "morven.dat";
    case outsideSolidConsolidation: return "morven3d.dat";
    default: return "";
    }
}

void initOutsideSolverOptionsDialog(WindowRef dialog) {
    OutsideSolverOptions& o = options();
    const int16_t kind = outsideSolverKind;
    const bool stress = kind == outsidePlaneStress || kind == outsideSolidStress;
    o.solutionStage = outsideSolveStage;
    if (stress) {
        disableDialogItem(dialog, solverOptionsReanalysis);
        const bool solid = kind == outsideSolidStress;
        showItem(dialog, solverOptionsCutoffLabel, solid);
        showItem(dialog, solverOptionsCutoff, solid);
        showItem(dialog, solverOptionsPressureLabel, !solid);
        showItem(dialog, solverOptionsPressure, !solid);
        enableItem(dialog, solverOptionsAutomaticConstraint, solid);
        for (int16_t item = solverOptionsSafetyGroup; item <= solverOptionsNewtonRaphson; ++item)
            enableItem(dialog, item, !solid);
        if (!solid) {
            checkRadioButton(dialog, solverOptionsFirstFormula, solverOptionsLastFormula,
                             solverOptionsFirstFormula + (o.safetyFactorFormula >= 0 && o.safetyFactorFormula <= 2 ? o.safetyFactorFormula : 0));
            checkRadioButton(dialog, solverOptionsRungeKutta, solverOptionsNewtonRaphson,
                             o.nonlinearSolution ? solverOptionsNewtonRaphson : solverOptionsRungeKutta);
        }
    } else {
        disableDialogItem(dialog, solverOptionsDataCheck);
        o.reanalysisFileCount = 10;
        const bool solid = kind == outsideSolidConsolidation;
        showItem(dialog, solverOptionsOptimizeNodes, solid);
        showItem(dialog, solverOptionsNewMaterial, !solid);
        if (solid) {
            setCheckBox(dialog, solverOptionsOptimizeNodes, o.optimizeNodeNumbers != 0);
            enableItem(dialog, solverOptionsLYielding, false);
        }
    }
    checkRadioButton(dialog, solverOptionsSolve, solverOptionsDataCheck, solverOptionsSolve);
    setDialogItemText(dialog, solverOptionsFolderName, o.outputFolderName);
    setCheckBox(dialog, solverOptionsDeleteOutput, o.deleteOutputFiles != 0);
    showSolverFolderItems(dialog);
    setDialogItemReal(dialog, solverOptionsCutoff, stress ? o.stiffnessCutoff : o.creepingLengthCutoff);
    if (getDialogItem(dialog, solverOptionsPressure)) setDialogItemReal(dialog, solverOptionsPressure, o.atmosphericPressure);
    if (getDialogItem(dialog, solverOptionsAutomaticConstraint))
        setCheckBox(dialog, solverOptionsAutomaticConstraint, o.automaticConstraintOff == 0);
    setCheckBox(dialog, solverOptionsEchoList, o.listOutputFlag == 0);
    setCheckBox(dialog, solverOptionsCreateFolder, o.createOutputFolder != 0);
    setCheckBox(dialog, solverOptionsSkipInput, o.skipInputGeneration != 0);
    if (!stress) {
        setCheckBox(dialog, solverOptionsNewMaterial, o.newMaterialDataForReanalysis != 0);
        setCheckBox(dialog, solverOptionsLYielding, o.lYieldingCriterion != 0);
        setCheckBox(dialog, solverOptionsTotalStress, o.totalStressOff == 0);
        for (int16_t k = 0; k < 4; ++k)
            setCheckBox(dialog, (int16_t)(solverOptionsFirstOutputSwitch + k), o.outputSwitchesOff[k] == 0);
        setDialogItemInt(dialog, solverOptionsReanalysisFiles, o.reanalysisFileCount);
        setDialogItemInt(dialog, solverOptionsOutputFiles, o.outputFileCount);
    }
    setDialogItemReal(dialog, solverOptionsWaterWeight, o.waterUnitWeight);
    setDialogItemReal(dialog, solverOptionsWaterLevel, o.initialWaterLevel);
}

int32_t handleOutsideSolverOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    OutsideSolverOptions& o = options();
    const bool edited = notification == notifyEditChange;
    auto toggle = [&](int16_t& field, bool inverse) {
        field = field ? 0 : 1;
        setCheckBox(dialog, item, inverse ? field == 0 : field != 0);
    };
    double real;
    int32_t whole;
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case solverOptionsSolve:
    case solverOptionsReanalysis: o.solutionStage = (int16_t)(item - solverOptionsSolve); break;
    case solverOptionsDataCheck:
        o.solutionStage = outsideDataCheckStage;
        setSolverDeleteOutputFiles(dialog, false);
        break;
    case solverOptionsDeleteOutput: setSolverDeleteOutputFiles(dialog, !o.deleteOutputFiles); break;
    case solverOptionsEchoList: toggle(o.listOutputFlag, true); break;
    case solverOptionsAutomaticConstraint: toggle(o.automaticConstraintOff, true); break;
    case solverOptionsTotalStress: toggle(o.totalStressOff, true); break;
    case solverOptionsFirstOutputSwitch:
    case solverOptionsFirstOutputSwitch + 1:
    case solverOptionsFirstOutputSwitch + 2:
    case solverOptionsLastOutputSwitch: toggle(o.outputSwitchesOff[item - solverOptionsFirstOutputSwitch], true); break;
    case solverOptionsCreateFolder:
        toggle(o.createOutputFolder, false);
        showSolverFolderItems(dialog);
        break;
    case solverOptionsNewMaterial: toggle(o.newMaterialDataForReanalysis, false); break;
    case solverOptionsLYielding: toggle(o.lYieldingCriterion, false); break;
    case solverOptionsOptimizeNodes: toggle(o.optimizeNodeNumbers, false); break;
    case solverOptionsFolderName: {
        char text[dialogTextCapacity] = {};
        if (edited && getDialogItemText(dialog, item, text) && text[0])
            snprintf(o.outputFolderName, sizeof o.outputFolderName, "%s", text);
        break;
    }
    case solverOptionsCutoff:
        if (edited && getDialogItemReal(dialog, item, &real)) {
            if (outsideSolverKind == outsideSolidStress) o.stiffnessCutoff = real;
            else o.creepingLengthCutoff = real;
        }
        break;
    case solverOptionsPressure:
        // What is typed is kept like the other values of the dialog.
        if (edited && getDialogItemReal(dialog, item, &real)) o.atmosphericPressure = real;
        break;
    case solverOptionsWaterWeight:
        if (edited && getDialogItemReal(dialog, item, &real)) o.waterUnitWeight = real;
        break;
    case solverOptionsWaterLevel:
        if (edited && getDialogItemReal(dialog, item, &real)) o.initialWaterLevel = real;
        break;
    case solverOptionsReanalysisFiles:
    case solverOptionsOutputFiles:
        if (edited && getDialogItemInt(dialog, item, &whole) && whole >= 0 && whole <= 32767)
            (item == solverOptionsReanalysisFiles ? o.reanalysisFileCount : o.outputFileCount) = (int16_t)whole;
        break;
    case solverOptionsSkipInput: {
        if (!o.skipInputGeneration) {
            const char* name = outsideSolverInputFileName(outsideSolverKind);
            std::error_code ignored;
            if (!std::filesystem::exists(std::filesystem::path(outsideSolverFolder()) / name, ignored)) {
                setCheckBox(dialog, item, false);
                reportNoticeFormat("%s should be placed in the program directory!", name);
                break;
            }
        }
        toggle(o.skipInputGeneration, false);
        break;
    }
    case solverOptionsFirstFormula:
    case solverOptionsFirstFormula + 1:
    case solverOptionsLastFormula: o.safetyFactorFormula = (int16_t)(item - solverOptionsFirstFormula); break;
    case solverOptionsRungeKutta:
    case solverOptionsNewtonRaphson: o.nonlinearSolution = (int16_t)(item - solverOptionsRungeKutta); break;
    default: break;
    }
    return 0;
}

bool showOutsideSolverAnalysisOptions(WindowRef owner) {
    if (solveState.silentSolveFlag) return true;
    const int16_t kind = outsideSolverKind;
    uint16_t number = 0;
    WindowProc procedure = outsideSolverOptionsDialogProc;
    if (kind == outsidePlaneStress || kind == outsideSolidStress) number = outsideStressOptionsTemplate;
    else if (kind == outsidePlaneConsolidation || kind == outsideSolidConsolidation)
        number = outsideConsolidationOptionsTemplate;
    else if (isOutsideSeepageKind(kind)) {
        number = outsideSeepageOptionsTemplate;
        procedure = outsideSeepageOptionsDialogProc;
    }
    // The dynamic and liquefaction solvers have no options.
    if (!number) return true;
    keepOutsideSolverOptions(true);
    resetOutsideSolverRunOptions();
    if (runModalDialog(number, owner, procedure) == 1) return true;
    keepOutsideSolverOptions(false);
    return false;
}
