#include "exchange/sibling_options_dialog.h"
#include "analysis/options/sequential_analysis_options.h"

#include "exchange/geotechnical_project_setting.h"
#include "exchange/sibling_solvers.h"
#include "model/model_file_commands.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/stage_table.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/reporting.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

#define SIBLING_OPTION_ITEMS                                                                                  \
    {-1, itemGroupBox, "Processing Stages", 4, 4, 162, 58, 0},                                               \
    {3, itemRadioButton, "Process in a single session", 10, 16, 150, 10, itemStyleGroup},                    \
    {4, itemRadioButton, "Process in multiple sessions", 10, 28, 150, 10, 0},                                \
    {-1, itemStaticText, "From", 10, 44, 20, 10, 0},                                                         \
    {16, itemComboBox, "", 32, 42, 40, 80, 0},                                                               \
    {-1, itemStaticText, "to", 80, 44, 12, 10, 0},                                                           \
    {5, itemEdit, "", 94, 42, 40, 12, 0},                                                                    \
    {-1, itemGroupBox, "Output Data Saving", 4, 66, 162, 52, 0},                                             \
    {12, itemRadioButton, "Append to the end of data", 10, 78, 150, 10, itemStyleGroup},                     \
    {13, itemRadioButton, "Save to a new file", 10, 90, 150, 10, 0},                                         \
    {14, itemRadioButton, "Save to multiple files, 1 for", 10, 102, 110, 10, 0},                             \
    {15, itemEdit, "", 122, 100, 36, 12, 0},                                                                 \
    {-1, itemGroupBox, "Work Flow Options", 4, 122, 162, 50, 0},                                             \
    {28, itemRadioButton, "Analysis and output extraction", 10, 134, 150, 10, itemStyleGroup},               \
    {29, itemRadioButton, "Analysis only (No output extraction)", 10, 146, 150, 10, 0},                      \
    {30, itemRadioButton, "Output extraction from previous analysis", 10, 158, 154, 10, 0},                  \
    {27, itemCheckBox, "Use existing input files(brenwick.gpd,brenwick.gad)", 4, 176, 184, 10, 0},           \
    {25, itemCheckBox, "Generate input files only", 4, 188, 150, 10, 0},                                     \
    {26, itemCheckBox, "Delete data extraction (.prn) files", 4, 200, 150, 10, 0},                           \
    {-1, itemGroupBox, "Output File Options", 4, 1123, 162, 36, 0},                                          \
    {21, itemCheckBox, "Delete all auxiliary output files", 10, 1123, 150, 10, 0},                           \
    {22, itemCheckBox, "Create directory for auxiliary files", 10, 1135, 150, 10, 0},                        \
    {23, itemStaticText, "Directory name", 10, 1147, 50, 10, 0},                                             \
    {24, itemEdit, "", 62, 1145, 100, 12, 0},                                                                \
    {1, itemDefaultButton, "O.K.", 4, 224, 48, 14, 0},                                                       \
    {2, itemPushButton, "Cancel", 60, 224, 48, 14, 0},                                                       \
    {32, itemPushButton, "Save Options", 116, 224, 50, 14, 0}

#define ITEM_BOX(n, x, y) {(int16_t)(40 + (n)), itemCheckBox, "", x, y, 136, 10, itemStyleHidden}
#define ITEM_COLUMN(first, x) \
    ITEM_BOX(first, x, 16), ITEM_BOX(first + 1, x, 26), ITEM_BOX(first + 2, x, 36), ITEM_BOX(first + 3, x, 46), \
    ITEM_BOX(first + 4, x, 56), ITEM_BOX(first + 5, x, 66), ITEM_BOX(first + 6, x, 76), ITEM_BOX(first + 7, x, 86), \
    ITEM_BOX(first + 8, x, 96), ITEM_BOX(first + 9, x, 106), ITEM_BOX(first + 10, x, 116), \
    ITEM_BOX(first + 11, x, 126), ITEM_BOX(first + 12, x, 136), ITEM_BOX(first + 13, x, 146), \
    ITEM_BOX(first + 14, x, 156), ITEM_BOX(first + 15, x, 166), ITEM_BOX(first + 16, x, 176), \
    ITEM_BOX(first + 17, x, 186), ITEM_BOX(first + 18, x, 196), ITEM_BOX(first + 19, x, 206)

const DialogItemTemplate plainItems[] = {SIBLING_OPTION_ITEMS};
const DialogItemTemplate twentyItems[] = {
    SIBLING_OPTION_ITEMS,
    {-1, itemGroupBox, "Output Items", 192, 4, 144, 218, 0},
    ITEM_COLUMN(1, 196),
    {40, itemPushButton, "Default", 192, 224, 48, 14, 0},
    {39, itemPushButton, "Reverse", 246, 224, 48, 14, 0},
};
const DialogItemTemplate fortyItems[] = {
    SIBLING_OPTION_ITEMS,
    {-1, itemGroupBox, "Output Items", 192, 4, 274, 218, 0},
    ITEM_COLUMN(1, 196),
    ITEM_COLUMN(21, 330),
    {40, itemPushButton, "Default", 192, 224, 48, 14, 0},
    {39, itemPushButton, "Reverse", 246, 224, 48, 14, 0},
};
#undef ITEM_COLUMN
#undef ITEM_BOX
#undef SIBLING_OPTION_ITEMS

const DialogTemplate siblingTemplates[] = {
    {siblingOptionsTemplate, "Analysis Options", 192, 245, DIALOG_ITEMS(plainItems), nullptr},
    {siblingOptionsItemsTemplate, "Analysis Options", 340, 245, DIALOG_ITEMS(twentyItems), nullptr},
    {siblingOptionsManyItemsTemplate, "Analysis Options", 470, 245, DIALOG_ITEMS(fortyItems), nullptr},
};
DialogTemplateTable siblingTemplateTable(siblingTemplates, 3);

struct SiblingOptionsState {
    SiblingRunOptions options;
    SiblingStageRange range;
    std::vector<SiblingOutputItemChoice> items;
    // What the dialog found, for Cancel ("Save Options" renews it).
    SiblingRunOptions kept;
    int16_t keptWorkFlow = 0;
};

SiblingOptionsState& optionsState() {
    static SiblingOptionsState state;
    return state;
}

int32_t stageCount() { return stageTables.stageCount > 0 ? stageTables.stageCount : 1; }

void keepOptions(bool keep) {
    SiblingOptionsState& s = optionsState();
    if (keep) {
        s.kept = s.options;
        s.keptWorkFlow = WorkFlowOption;
    } else {
        // The two input-file switches are the dialog's own: they stay as it left them.
        bool useExisting = s.options.useExistingInputFiles, inputOnly = s.options.generateInputFilesOnly;
        s.options = s.kept;
        s.options.useExistingInputFiles = useExisting;
        s.options.generateInputFilesOnly = inputOnly;
        WorkFlowOption = s.keptWorkFlow;
    }
}

void showItem(WindowRef dialog, int16_t item, bool on) {
    if (on) showDialogItem(dialog, item);
    else hideDialogItem(dialog, item);
}

void showDirectoryItems(WindowRef dialog) {
    const SiblingRunOptions& o = optionsState().options;
    setCheckBox(dialog, siblingOptionsDeleteFiles, o.deleteAuxiliaryFiles != 0);
    setCheckBox(dialog, siblingOptionsCreateDirectory, o.createAuxiliaryDirectory != 0);
    showItem(dialog, siblingOptionsCreateDirectory, !o.deleteAuxiliaryFiles);
    bool named = !o.deleteAuxiliaryFiles && o.createAuxiliaryDirectory;
    showItem(dialog, siblingOptionsDirectoryLabel, named);
    showItem(dialog, siblingOptionsDirectoryName, named);
}

void showOutputItems(WindowRef dialog) {
    SiblingOptionsState& s = optionsState();
    for (int16_t item = siblingOptionsFirstItem; item <= 80; ++item)
        if (getDialogItem(dialog, item)) hideDialogItem(dialog, item);
    for (size_t k = 0; k < s.items.size(); ++k) {
        const SiblingOutputItemChoice& choice = s.items[k];
        int16_t box = (int16_t)(40 + choice.number);
        if (!choice.applicable || !getDialogItem(dialog, box)) continue;
        showDialogItem(dialog, box);
        setDialogItemText(dialog, box, choice.label.c_str());
        setCheckBox(dialog, box, k < s.options.itemSelection.size() && s.options.itemSelection[k] != 0);
    }
}

std::string modelFolderPath() {
    return modelFilePath[0] ? fs::path(modelFilePath).parent_path().string() : fs::current_path().string();
}

void initDialog(WindowRef dialog) {
    SiblingOptionsState& s = optionsState();
    SiblingRunOptions& o = s.options;
    o.useExistingInputFiles = false;
    o.generateInputFilesOnly = false;
    if (o.auxiliaryDirectoryName.empty()) {
        std::string base = modelFileName;
        size_t dot = base.rfind('.');
        if (dot != std::string::npos) base.resize(dot);
        o.auxiliaryDirectoryName = base + "_P";
    }
    fs::path previous = fs::path(modelFolderPath()) / o.auxiliaryDirectoryName;
    o.previousNbiPath = (previous / "Brenwick.nbi").string();
    o.previousGplPath = (previous / "Brenwick.gpl").string();
    std::error_code failed;
    if (!fs::exists(o.previousNbiPath, failed) || !fs::exists(o.previousGplPath, failed)) {
        disableDialogItem(dialog, siblingOptionsExtractionOnly);
        if (WorkFlowOption == siblingExtractionOnly) WorkFlowOption = siblingAnalysisAndExtraction;
    }
    setDialogItemText(dialog, siblingOptionsDirectoryName, o.auxiliaryDirectoryName.c_str());
    showDirectoryItems(dialog);
    checkRadioButton(dialog, siblingOptionsAnalysisAndExtraction, siblingOptionsExtractionOnly,
                     siblingOptionsAnalysisAndExtraction + WorkFlowOption);
    SiblingStageRange& r = s.range;
    r.lastStage = stageCount() - 1;
    // A run may start where a stored one ended.
    fillRestartPointList(dialog);
    r.firstStage = analysisSetup.sequentialProcessing.restartPoints[0];
    r.multipleSessions = false;
    checkRadioButton(dialog, siblingOptionsSingleSession, siblingOptionsMultipleSessions, siblingOptionsSingleSession);
    if (r.savingMode < 1 || r.savingMode > 3) r.savingMode = 1;
    checkRadioButton(dialog, siblingOptionsAppend, siblingOptionsMultipleFiles, siblingOptionsAppend + r.savingMode - 1);
    setDialogItemInt(dialog, siblingOptionsLastStage, r.lastStage + 1);
    r.stagesPerFile = r.lastStage - r.firstStage + 1;
    setDialogItemInt(dialog, siblingOptionsStagesPerFile, r.stagesPerFile);
    setCheckBox(dialog, siblingOptionsInputOnly, false);
    setCheckBox(dialog, siblingOptionsUseExisting, false);
    setCheckBox(dialog, siblingOptionsDeletePrn, o.deletePrnFiles != 0);
    if (o.outputItemsOn && WorkFlowOption != siblingAnalysisOnly) showOutputItems(dialog);
}

// The first failing check's notice, or null when O.K. may close the dialog.
const char* refusedRange() {
    const SiblingStageRange& r = optionsState().range;
    const int32_t count = stageCount();
    if (r.multipleSessions && r.lastStage < r.firstStage)
        return "The ending stage number should be greater than or equal to the starting stage number!";
    if (r.multipleSessions && r.lastStage >= count) return "The ending stage number is out of range!";
    if (analysisSetup.sequentialProcessing.restartPointCount >= 99 && r.lastStage < count - 1)
        return "The processing has been splitted into too many files!";
    if (r.stagesPerFile <= 0) return "The number of stages in a file should be greater than 0!";
    int32_t first = r.multipleSessions ? r.firstStage : 0, last = r.multipleSessions ? r.lastStage : count - 1;
    int32_t files = (last - first + 1 + r.stagesPerFile - 1) / r.stagesPerFile;
    if (countStoredResultFiles() + files >= 98) return "Too many files for output data!";
    return nullptr;
}

int32_t handleCommand(WindowRef dialog, int16_t item) {
    SiblingOptionsState& s = optionsState();
    SiblingRunOptions& o = s.options;
    SiblingStageRange& r = s.range;
    int32_t whole = 0;
    switch (item) {
    case itemOk:
        if (const char* refused = refusedRange()) {
            showNotice(refused);
            return 0;
        }
        if (!r.multipleSessions) {
            r.firstStage = 0;
            r.lastStage = stageCount() - 1;
        }
        return 1;
    case itemCancel: return -1;
    case siblingOptionsSingleSession:
        r.multipleSessions = false;
        checkRadioButton(dialog, siblingOptionsSingleSession, siblingOptionsMultipleSessions, siblingOptionsSingleSession);
        setControlSelection(getDialogItem(dialog, siblingOptionsFirstStage), 0);
        r.firstStage = analysisSetup.sequentialProcessing.restartPoints[0];
        break;
    case siblingOptionsMultipleSessions:
        r.multipleSessions = true;
        checkRadioButton(dialog, siblingOptionsSingleSession, siblingOptionsMultipleSessions, siblingOptionsMultipleSessions);
        break;
    case siblingOptionsLastStage:
        if (getDialogItemInt(dialog, item, &whole)) {
            r.lastStage = whole - 1;
            if (r.lastStage < stageCount() - 1) {
                r.multipleSessions = true;
                checkRadioButton(dialog, siblingOptionsSingleSession, siblingOptionsMultipleSessions,
                                 siblingOptionsMultipleSessions);
            }
        }
        break;
    case siblingOptionsAppend:
    case siblingOptionsNewFile:
    case siblingOptionsMultipleFiles:
        r.savingMode = (int16_t)(item - siblingOptionsAppend + 1);
        checkRadioButton(dialog, siblingOptionsAppend, siblingOptionsMultipleFiles, item);
        break;
    case siblingOptionsStagesPerFile:
        if (getDialogItemInt(dialog, item, &whole)) {
            r.stagesPerFile = whole;
            r.savingMode = 3;
            checkRadioButton(dialog, siblingOptionsAppend, siblingOptionsMultipleFiles, siblingOptionsMultipleFiles);
        }
        break;
    case siblingOptionsFirstStage: {
        SequentialProcessing& q = analysisSetup.sequentialProcessing;
        q.continuation = r.multipleSessions ? 1 : 0;
        selectRestartPoint(dialog);
        r.firstStage = q.startStage;
        r.multipleSessions = q.continuation != 0;
        break;
    }
    case siblingOptionsDeleteFiles:
        o.deleteAuxiliaryFiles = o.deleteAuxiliaryFiles ? 0 : 1;
        showDirectoryItems(dialog);
        break;
    case siblingOptionsCreateDirectory:
        o.createAuxiliaryDirectory = o.createAuxiliaryDirectory ? 0 : 1;
        showDirectoryItems(dialog);
        break;
    case siblingOptionsDirectoryName: {
        char text[dialogTextCapacity] = {};
        if (getDialogItemText(dialog, item, text) && text[0]) o.auxiliaryDirectoryName = text;
        break;
    }
    case siblingOptionsInputOnly:
        o.generateInputFilesOnly = !o.generateInputFilesOnly;
        setCheckBox(dialog, item, o.generateInputFilesOnly);
        if (o.generateInputFilesOnly) {
            o.useExistingInputFiles = false;
            setCheckBox(dialog, siblingOptionsUseExisting, false);
        }
        break;
    case siblingOptionsUseExisting:
        o.useExistingInputFiles = !o.useExistingInputFiles;
        setCheckBox(dialog, item, o.useExistingInputFiles);
        if (o.useExistingInputFiles) {
            o.generateInputFilesOnly = false;
            setCheckBox(dialog, siblingOptionsInputOnly, false);
        }
        break;
    case siblingOptionsDeletePrn:
        o.deletePrnFiles = o.deletePrnFiles ? 0 : 1;
        setCheckBox(dialog, item, o.deletePrnFiles != 0);
        break;
    case siblingOptionsAnalysisAndExtraction:
    case siblingOptionsAnalysisOnly:
    case siblingOptionsExtractionOnly: {
        int16_t before = WorkFlowOption, after = (int16_t)(item - siblingOptionsAnalysisAndExtraction);
        WorkFlowOption = after;
        checkRadioButton(dialog, siblingOptionsAnalysisAndExtraction, siblingOptionsExtractionOnly, item);
        // The output items come and go with "Analysis only": the dialog is built again.
        if ((before == siblingAnalysisOnly) != (after == siblingAnalysisOnly)) return -2;
        break;
    }
    case siblingOptionsSave: keepOptions(true); break;
    case siblingOptionsReverse:
    case siblingOptionsDefault:
        o.itemSelection.resize(s.items.size(), 0);
        for (size_t k = 0; k < s.items.size(); ++k)
            if (s.items[k].applicable)
                o.itemSelection[k] = item == siblingOptionsDefault ? s.items[k].defaultSelection : !o.itemSelection[k];
        showOutputItems(dialog);
        break;
    default:
        if (item > 40 && item <= 80) {
            o.itemSelection.resize(s.items.size(), 0);
            for (size_t k = 0; k < s.items.size(); ++k)
                if (s.items[k].applicable && s.items[k].number == item - 40) {
                    o.itemSelection[k] = !o.itemSelection[k];
                    setCheckBox(dialog, item, o.itemSelection[k] != 0);
                    break;
                }
        }
        break;
    }
    return 0;
}

intptr_t siblingAnalysisOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleCommand(dialog, lowWordSigned((intptr_t)word));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

void putWord(std::vector<uint8_t>& bytes, int32_t value) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), at, at + 4);
}
void putReal(std::vector<uint8_t>& bytes, double value) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), at, at + 8);
}

}  // namespace

SiblingRunOptions& siblingRunOptions() { return optionsState().options; }
SiblingStageRange& siblingStageRange() { return optionsState().range; }
std::vector<SiblingOutputItemChoice>& siblingOutputItemChoices() { return optionsState().items; }

bool showSiblingAnalysisOptions() {
    keepOptions(true);
    for (;;) {
        SiblingOptionsState& s = optionsState();
        uint16_t number = siblingOptionsTemplate;
        if (s.options.outputItemsOn && !s.items.empty()) {
            int16_t highest = 0;
            for (const SiblingOutputItemChoice& choice : s.items)
                if (choice.applicable && choice.number > highest) highest = choice.number;
            number = highest > 20 ? siblingOptionsManyItemsTemplate : siblingOptionsItemsTemplate;
        }
        intptr_t result = runModalDialog(number, programFrameWindow(), siblingAnalysisOptionsProc);
        if (result == 1) return true;
        if (result == -2) continue;
        keepOptions(false);
        return false;
    }
}

namespace {

// The record's three parts: 30 words, the item flags, 30 reals.
struct RunOptionsRecordParts {
    int32_t words[30] = {};
    std::vector<int32_t> selection;
    double reals[30] = {};
};

RunOptionsRecordParts composeRunOptionsRecord() {
    const SiblingRunOptions& o = siblingRunOptions();
    const GeotechnicalProjectSettingRecord& p = GeotechnicalProjectSetting;
    RunOptionsRecordParts r;
    r.words[0] = o.deleteAuxiliaryFiles;
    r.words[1] = o.createAuxiliaryDirectory;
    r.words[2] = p.geometryUpdateScheme;
    r.words[3] = p.outOfBalanceScheme;
    r.words[4] = p.maximumIterations;
    r.words[5] = p.analysisType;
    r.words[6] = p.solverType;
    r.words[7] = WorkFlowOption;
    r.words[8] = o.outputItemsOn ? 2 : 1;
    r.words[9] = o.tableVersion;
    r.words[10] = o.tableDimension;
    r.words[11] = o.itemCount;
    r.words[12] = o.deletePrnFiles;
    for (int32_t k = 0; k < o.itemCount; ++k)
        r.selection.push_back(k < (int32_t)o.itemSelection.size() ? o.itemSelection[(size_t)k] : 0);
    r.reals[0] = p.tolerance;
    return r;
}

// A damaged count must not reach past the record.
bool itemCountSound(int32_t count) { return count >= 0 && count <= siblingComponentRoom; }

void applyRunOptionsRecord(const RunOptionsRecordParts& r) {
    SiblingRunOptions& o = siblingRunOptions();
    GeotechnicalProjectSettingRecord& p = GeotechnicalProjectSetting;
    o.deleteAuxiliaryFiles = (int16_t)r.words[0];
    o.createAuxiliaryDirectory = (int16_t)r.words[1];
    p.geometryUpdateScheme = (int16_t)r.words[2];
    p.outOfBalanceScheme = (int16_t)r.words[3];
    p.maximumIterations = (int16_t)r.words[4];
    // Older files wrote the drained/undrained type as 1.
    p.analysisType = r.words[5] == 1 ? drainedUndrainedType : (int16_t)r.words[5];
    p.solverType = (int16_t)r.words[6];
    WorkFlowOption = (int16_t)r.words[7];
    o.outputItemsOn = r.words[8] == 0 || r.words[8] == 2;
    o.tableVersion = (int16_t)r.words[9];
    o.tableDimension = (int16_t)r.words[10];
    o.itemCount = (int16_t)r.words[11];
    o.deletePrnFiles = (int16_t)r.words[12];
    o.itemSelection = r.selection;
    p.tolerance = r.reals[0];
}

}  // namespace

std::vector<uint8_t> siblingRunOptionsRecord() {
    const RunOptionsRecordParts r = composeRunOptionsRecord();
    std::vector<uint8_t> bytes;
    for (int32_t word : r.words) putWord(bytes, word);
    for (int32_t flag : r.selection) putWord(bytes, flag);
    for (double real : r.reals) putReal(bytes, real);
    return bytes;
}

bool readSiblingRunOptionsRecord(const std::vector<uint8_t>& bytes) {
    RunOptionsRecordParts r;
    if (bytes.size() < sizeof r.words + sizeof r.reals) return false;
    memcpy(r.words, bytes.data(), sizeof r.words);
    if (!itemCountSound(r.words[11]) || bytes.size() < sizeof r.words + (size_t)r.words[11] * 4 + sizeof r.reals)
        return false;
    r.selection.assign((size_t)r.words[11], 0);
    if (!r.selection.empty()) memcpy(r.selection.data(), bytes.data() + sizeof r.words, (size_t)r.words[11] * 4);
    memcpy(r.reals, bytes.data() + sizeof r.words + (size_t)r.words[11] * 4, sizeof r.reals);
    applyRunOptionsRecord(r);
    return true;
}

void resetSiblingRunOptions() {
    if (!isGeotechnicalVariant()) return;
    // The work flow is kept: it is the module's, not the model's.
    siblingRunOptions() = SiblingRunOptions{};
}

bool writeSiblingRunOptions(bool) {
    if (!isGeotechnicalVariant()) return true;
    RunOptionsRecordParts r = composeRunOptionsRecord();
    return writeLongs(r.words, 30) && (r.selection.empty() || writeLongs(r.selection.data(), (int32_t)r.selection.size())) &&
           writeDoubles(r.reals, 30);
}

bool readSiblingRunOptions() {
    if (!isGeotechnicalVariant()) return true;
    RunOptionsRecordParts r;
    if (!readLongs(r.words, 30) || !itemCountSound(r.words[11])) return false;
    r.selection.assign((size_t)r.words[11], 0);
    if ((!r.selection.empty() && !readLongs(r.selection.data(), r.words[11])) || !readReals(r.reals, 30)) return false;
    applyRunOptionsRecord(r);
    return true;
}
