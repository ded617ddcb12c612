// The "Nodal Value" window (template 312): the picked node's values by the mode of its
// combo, refreshed when the node or the shown step changes.
// Resultant forces come from the stored reactions, the members' result rows, or else are
// recomputed from the node's elements.
#include "results/nodal_value_window.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/clipboard_text.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "results/multi_step_graph.h"
#include "results/nodal_reaction_computation.h"
#include "results/multi_step_view.h"
#include "results/result_items.h"
#include "results/result_windows.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/file_types.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

WindowRef nodalValueWindow = nullptr;
int16_t nodalValueMode = 0;
int16_t nodalValueShownMode = -1;
int16_t nodalValueComponent = -1;

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t nodalValueDialog = 312;
constexpr int16_t textFileType = 44;
constexpr int16_t valueLabels = 6;

const DialogItemTemplate nodalValueItems[] = {
    {20, itemStaticText, "Node No.", 6, 6, 34, 10, 0},
    {nodalNumberField, itemEdit, "", 42, 4, 36, 12, 0},
    {nodalNumberSpin, itemSpinControl, "", 78, 4, 10, 12, itemStyleSpinBuddy},
    {nodalModeCombo, itemComboBox, "", 92, 4, 80, 80, 0},
    {6, itemStaticText, "", 8, 22, 140, 10, 0},
    {7, itemStaticText, "", 8, 34, 140, 10, 0},
    {8, itemStaticText, "", 8, 46, 140, 10, 0},
    {9, itemStaticText, "", 8, 58, 140, 10, 0},
    {10, itemStaticText, "", 8, 70, 140, 10, 0},
    {11, itemStaticText, "", 8, 82, 140, 10, 0},
    {12, itemRadioButton, "", 154, 22, 12, 10, itemStyleGroup},
    {13, itemRadioButton, "", 154, 34, 12, 10, 0},
    {14, itemRadioButton, "", 154, 46, 12, 10, 0},
    {15, itemRadioButton, "", 154, 58, 12, 10, 0},
    {16, itemRadioButton, "", 154, 70, 12, 10, 0},
    {17, itemRadioButton, "", 154, 82, 12, 10, 0},
    {18, itemStaticText, "Click the right mouse button", 8, 98, 160, 10, 0},
    {19, itemStaticText, "to copy or save the text.", 8, 108, 160, 10, 0},
};

intptr_t nodalValueProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate nodalValueTemplate[] = {
    {nodalValueDialog, "Nodal Value", 176, 120, nodalValueItems, COUNT(nodalValueItems), nodalValueProc}};
DialogTemplateTable nodalValueTemplates(nodalValueTemplate, 1);

int16_t modeOfEntry[4] = {0, 1, 2, 3};
int16_t toolBeforeOpening = toolNone;
MenuRef popup = nullptr;

bool isStructuralKind(int16_t kind) { return isStructuralKindCode(kind); }
bool isFieldKind(int16_t kind) { return kind >= 10 && kind <= 15; }

// The names of the lines, each followed by its value; the plate's first force has two
// blanks in the window and one in the copies.
struct LineNames {
    const char* displacements[6];
    const char* forces[6];
    int16_t count;
};
LineNames namesOfKind(int16_t kind) {
    switch (kind) {
    case 3: return {{"w  = ", "Rx = ", "Ry = "}, {"Fz  = ", "Mx = ", "My = "}, 3};
    case 4: return {{"u  = ", "v  = ", "w  = ", "Rx = ", "Ry = "}, {"Fx = ", "Fy = ", "Fz = ", "Mx = ", "My = "}, 5};
    case 5: case 7: return {{"u = ", "v = ", "w = "}, {"Fx = ", "Fy = ", "Fz = "}, 3};
    case 8: case 22: return {{"u  = ", "v  = ", "Rz = "}, {"Fx = ", "Fy = ", "Mz = "}, 3};
    case 9:
        return {{"u  = ", "v  = ", "w  = ", "Rx = ", "Ry = ", "Rz = "},
                {"Fx = ", "Fy = ", "Fz = ", "Mx = ", "My = ", "Mz = "},
                6};
    default: return {{"u = ", "v = "}, {"Fx = ", "Fy = "}, 2};
    }
}

// The reads of the window leave the contour's notion of the loaded item as it was.
struct LoadedItemKept {
    int32_t item = currentResultItem, component = currentResultComponent, selector = currentResultSelector,
            location = currentResultLocation;
    ~LoadedItemKept() {
        currentResultItem = item;
        currentResultComponent = component;
        currentResultSelector = selector;
        currentResultLocation = location;
    }
};

// A static truss or frame model keeps its solution in the members' result rows (six a
// node, in its DOF order); null for other models or a node no member numbered.
const double* memberResultRow(const Node* node, bool displacements) {
    const LineElementResults& r = lineElementResults;
    if (!isLineElementModel() || isDynamicStructural() || !r.allocated) return nullptr;
    if (node->numberedNodeIndex < 0 || node->numberedNodeIndex >= r.nodeCount) return nullptr;
    if (displacements) return r.nodalDisplacements ? nodalDisplacementsOf(node->numberedNodeIndex) : nullptr;
    return r.nodalReactions ? nodalReactionsOf(node->numberedNodeIndex) : nullptr;
}

// The values of the picked node in the mode, with their names; false with none to show.
bool collectValues(int16_t target, std::vector<std::string>* names, std::vector<double>* values) {
    names->clear();
    values->clear();
    const Node* node = pickedNode;
    if (!node) return false;
    int16_t kind = analysisSettings.activeAnalysisKind;
    LineNames kindNames = namesOfKind(kind);
    switch (nodalValueMode) {
    case 0:
        for (int k = 0; k < 3; ++k) {
            static const char* const axes[3] = {"X = ", "Y = ", "Z = "};
            double c = node->coordinates[k];
            names->push_back(axes[k]);
            values->push_back(std::fabs(c) < 1e-15 ? 0.0 : c);
        }
        return true;
    case 1: {
        if (const double* row = memberResultRow(node, true)) {
            for (int16_t d = 0; d < kindNames.count && d < node->dofCount; ++d) {
                names->push_back(kindNames.displacements[d]);
                values->push_back(row[d]);
            }
            return !values->empty();
        }
        LoadedItemKept kept;
        int32_t count = 0;
        if (!loadCurrentResultStep()) return false;
        // Asked of the loaded step: an imported step names its displacement block.
        const int16_t group = nodalDisplacementGroup();
        if (resultArea.resultDirectory[group] == 0 ||
            !loadResultComponent(group, 0, 1, evaluateStoredComponent, &count))
            return false;
        double u[16];
        const int16_t stored = storedNodeValueCount(node);
        int16_t n = stored < 16 ? stored : (int16_t)16;
        getStoredNodeValuesInGlobalAxes(node, storedNodeValueStart(node, node->index), count, n, u);
        for (int16_t d = 0; d < kindNames.count && d < n; ++d) {
            names->push_back(kindNames.displacements[d]);
            values->push_back(u[d]);
        }
        return !values->empty();
    }
    case 2: {
        std::vector<double> forces;
        if (const double* row = memberResultRow(node, false)) {
            for (int16_t d = 0; d < kindNames.count && d < node->dofCount; ++d) forces.push_back(row[d]);
        } else {
            LoadedItemKept kept;
            int32_t count = 0;
            // Asked only when the step holds them: the reader takes a missing item for damage.
            // An imported step keeps them apart, in its reaction entry, if at all.
            const int16_t group = loadCurrentResultStep() ? nodalReactionGroup() : (int16_t)-1;
            bool stored = group >= 0 && resultArea.resultDirectory[group] != 0 &&
                          loadResultComponent(group, 0, 1, evaluateStoredComponent, &count);
            double computed[6] = {};
            // Without stored reactions the force is recomputed from the node's elements.
            // (a nonlinear run gets a notice and the springs' part alone).
            if (!stored && !computeNodeReactionFromElements(node, computed) && !analysisSettings.materialNonlinear)
                return false;
            for (int16_t d = 0; d < kindNames.count && d < node->dofCount; ++d) {
                int32_t at = d < storedReactionCount(node) ? storedReactionStart(node, node->index) + d : -1;
                forces.push_back(!stored ? computed[d < 6 ? d : 5] : at >= 0 && at < count ? getResultValue(at) : 0.0);
            }
        }
        for (size_t d = 0; d < forces.size(); ++d) {
            names->push_back(kind == elementPlate && d == 0 && target != 0 ? "Fz = " : kindNames.forces[d]);
            values->push_back(forces[d]);
        }
        return !values->empty();
    }
    case 3: {
        double found[6];
        int32_t n = DisplayMode == displayContours ? contourValuesAtNode(node, found, 6) : 0;
        for (int32_t k = 0; k < n; ++k) {
            char name[16];
            if (n == 1) std::snprintf(name, sizeof name, "f = ");
            else std::snprintf(name, sizeof name, "f%d = ", (int)k + 1);
            names->push_back(name);
            values->push_back(found[k]);
        }
        return n > 0;
    }
    default: return false;
    }
}

// The picked node becomes the one selected node, as a click on it would leave it; the
// step window's graph takes its records from the selection.
void markPickedNode(Node* node) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
    node->selected = 1;
    setSelectedNodeNumber(node);
    refreshMultiStepGraph();
    redrawGraphicView(-1, false, false);
}

void setLabel(int16_t label, const char* text) { setDialogItemText(nodalValueWindow, label, text); }

void writeNoValues() {
    if (nodalValueMode == 3) {
        setLabel(valueLabels, "No contour");
        setLabel(valueLabels + 1, "at this node.");
    }
}

void updateComponentButtons() {
    int16_t n = nodalValueMode == 1 && pickedNode ? namesOfKind(analysisSettings.activeAnalysisKind).count : 0;
    for (int16_t k = 0; k < 6; ++k) {
        WindowRef radio = getDialogItem(nodalValueWindow, (int16_t)(nodalFirstRadio + k));
        k < n ? showDialogItem(nodalValueWindow, nodalFirstRadio + k) : hideDialogItem(nodalValueWindow, nodalFirstRadio + k);
        if (radio) setButtonCheckState(radio, k == nodalValueComponent ? 1 : 0);
    }
}

void fillModeCombo() {
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    clearControlStrings(combo);
    int16_t entries = 0;
    addControlString(combo, "Coordinates");
    modeOfEntry[entries++] = 0;
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (isSolutionAvailable() && isStructuralKind(kind)) {
        addControlString(combo, "Displacements");
        modeOfEntry[entries++] = 1;
        addControlString(combo, "Resultant forces");
        modeOfEntry[entries++] = 2;
        addControlString(combo, "Contour value");
        modeOfEntry[entries++] = 3;
    } else if (isSolutionAvailable() && isFieldKind(kind)) {
        addControlString(combo, "Contour value");
        modeOfEntry[entries++] = 3;
    }
    setControlSelection(combo, 0);
}

void selectMode(int16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t entry = getControlSelection(getDialogItem(nodalValueWindow, nodalModeCombo));
    if (entry < 0 || entry > 3) return;
    nodalValueMode = modeOfEntry[entry];
    nodalValueComponent = -1;
    refreshNodalValueWindow(true);
}

// A number typed into the field, clamped to the nodes.
void takeNodeNumber() {
    int32_t n;
    if (modelTables.nodeCount <= 0 || !getDialogItemInt(nodalValueWindow, nodalNumberField, &n)) return;
    int32_t clamped = n < 1 ? 1 : n > modelTables.nodeCount ? modelTables.nodeCount : n;
    if (clamped != n) setDialogItemInt(nodalValueWindow, nodalNumberField, clamped);
    Node* node = modelTables.nodeTable[clamped - 1];
    if (node == pickedNode) return;
    pickedNode = node;
    refreshNodalValueWindow(false);
    markPickedNode(node);
}

void chooseComponent(int16_t k) {
    nodalValueComponent = nodalValueComponent == k ? (int16_t)-1 : k;
    updateComponentButtons();
    refreshMultiStepGraph();
}

void showPopup(int32_t x, int32_t y) {
    if (!popup) {
        popup = createPopupMenu();
        appendMenuEntry(popup, 0, nodalCopy, "Copy");
        appendMenuEntry(popup, 0, nodalCopyWithoutHeading, "Copy Without Heading");
        appendMenuEntry(popup, 0, nodalSaveAsText, "Save As Text");
    }
    PixelRect screen;
    getWindowRect(nodalValueWindow, &screen);
    showPopupMenuAt(popup, screen.left + x, screen.top + y, nodalValueWindow);
}

intptr_t nodalValueProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != nodalValueWindow) return 0;
    switch (message) {
    case msgRightButtonDown: showPopup(lowWordSigned(lng), highWordSigned(lng)); return 1;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header || header->code != notifyUpDownDelta || header->item != nodalNumberSpin) return 0;
        handleNodalValueCommand(((UpDownNotify*)lng)->delta > 0 ? nodalNextNode : nodalPreviousNode, 0);
        return 1;   // the field shows the node's number, not the control's position
    }
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        int16_t notification = (int16_t)((word >> 16) & 0xffff);
        if (control == itemCancel && lng == 0) {
            closeNodalValueWindow(0);
            return 1;
        }
        // Return reaches the window as command 1 too: only the field's changes count.
        if (control == nodalNumberField && notification != notifyEditChange) return 1;
        handleNodalValueCommand(control, notification);
        return 1;
    }
    case msgClose: closeNodalValueWindow(0); return 1;
    default: return 0;
    }
}

}  // namespace

void openNodalValueWindow() {
    if (modelTables.nodeCount <= 0) {
        showNotice("There are no nodes to select.");
        return;
    }
    updateSelectedNodeNumber();
    int32_t number = (int32_t)selectionState.selectedNumber;
    pickedNode = number >= 1 && number <= modelTables.nodeCount ? modelTables.nodeTable[number - 1] : nullptr;
    if (toolState[wordCurrentCommand] != commandNodalValueWindow) {
        leaveCurrentCommand(commandNodalValueWindow);
        setRunningCommand(commandNodalValueWindow);
    }
    if (nodalValueWindow) {
        raiseWindow(nodalValueWindow);
        return;
    }
    openStepBrowserForAnalysis();
    setRunningCommand(commandNodalValueWindow);
    nodalValueWindow = createPlacedDialog(nodalValueDialog, "Nodal Value", &anchorParentTopRight, nodalValueProc);
    if (!nodalValueWindow) {
        finishCommandExit();
        return;
    }
    // The step window opened with it goes just below it.
    if (WindowRef browser = multiStepViewWindow ? multiStepViewWindow : multiStepViewWindowB) {
        PixelRect own;
        getWindowRect(nodalValueWindow, &own);
        placeDialogRightOfFrame(browser, own.bottom);
    }
    setSpinRange(getDialogItem(nodalValueWindow, nodalNumberSpin), 1, 1000);
    nodalValueShownMode = -1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    nodalValueMode = 0;
    fillModeCombo();
    nodalValueComponent = -1;
    refreshNodalValueWindow(true);
    toolBeforeOpening = toolState[wordCurrentTool];
    selectTool(toolSelectNode);
}

void closeNodalValueWindow(int16_t newCode) {
    if (newCode == commandNodalValueWindow || newCode == toolSelectNode) return;
    // The step windows opened with it leave it open; so do their own commands.
    if (nodalValueWindow && (newCode == dynamicStepViewCommand || newCode == multiStepViewCommand)) return;
    bool current = toolState[wordCurrentCommand] == commandNodalValueWindow;
    if (!nodalValueWindow && !current) return;
    closeWindowQuietly(nodalValueWindow);
    nodalValueWindow = nullptr;
    nodalValueComponent = -1;
    if (current) finishCommandExit();
    setLastCommand(commandNodalValueWindow);
}

void refreshNodalValueWindow(bool writeNumber) {
    if (!nodalValueWindow) return;
    for (int16_t k = 0; k < 6; ++k) setLabel((int16_t)(valueLabels + k), " ");
    updateComponentButtons();
    if (!pickedNode) {
        setDialogItemInt(nodalValueWindow, nodalNumberField, 0);
        setLabel(valueLabels, "Select a node");
        setLabel(valueLabels + 1, "to display its values.");
        return;
    }
    if (writeNumber) setDialogItemInt(nodalValueWindow, nodalNumberField, pickedNode->index + 1);
    composeNodalValueText(0, nullptr, 0);
    nodalValueShownMode = nodalValueMode;
}

void takeNodalValuePick() {
    if (!nodalValueWindow) return;
    updateSelectedNodeNumber();
    int32_t number = (int32_t)selectionState.selectedNumber;
    pickedNode = number >= 1 && number <= modelTables.nodeCount ? modelTables.nodeTable[number - 1] : nullptr;
    refreshNodalValueWindow(true);
}

void handleNodalValueCommand(int16_t control, int16_t notification) {
    if (!nodalValueWindow) return;
    if (control >= nodalFirstRadio && control < nodalFirstRadio + 6) {
        chooseComponent((int16_t)(control - nodalFirstRadio));
        return;
    }
    switch (control) {
    case nodalNumberField: takeNodeNumber(); break;
    case nodalModeCombo: selectMode(notification); break;
    case nodalNextNode: case nodalPreviousNode: stepNodalValueNode(control == nodalNextNode); break;
    case nodalCopy: copyNodalValueText(1); break;
    case nodalCopyWithoutHeading: copyNodalValueText(2); break;
    case nodalSaveAsText: saveNodalValueText(); break;
    default: break;
    }
}

bool isNodalValueGraphShown() { return nodalValueWindow && (nodalValueMode == 1 || nodalValueMode == 2); }

void stepNodalValueNode(bool forward) {
    if (!pickedNode) return;
    int32_t at = pickedNode->index + (forward ? 1 : -1);
    if (at < 0 || at >= modelTables.nodeCount) return;
    Node* node = modelTables.nodeTable[at];
    pickedNode = node;
    refreshNodalValueWindow(true);
    markPickedNode(node);
}

bool composeNodalValueText(int16_t target, char* text, size_t capacity) {
    std::vector<std::string> names;
    std::vector<double> values;
    bool any = collectValues(target, &names, &values);
    if (target == 0) {
        if (!any) {
            writeNoValues();
            return false;
        }
        for (size_t k = 0; k < values.size() && k < 6; ++k) {
            char line[96];
            std::snprintf(line, sizeof line, "%s%g", names[k].c_str(), values[k]);
            setLabel((int16_t)(valueLabels + k), line);
        }
        return true;
    }
    std::string out;
    char piece[96];
    for (size_t k = 0; k < values.size(); ++k) {
        if (target == 1) std::snprintf(piece, sizeof piece, "%s%g  \n", names[k].c_str(), values[k]);
        else if (target == 3) std::snprintf(piece, sizeof piece, "%s%g\n", names[k].c_str(), values[k]);
        else if (k + 1 == values.size()) std::snprintf(piece, sizeof piece, "%g", values[k]);
        else std::snprintf(piece, sizeof piece, nodalValueMode == 0 ? "%g, " : "%g,  ", values[k]);
        out += piece;
    }
    if (text && capacity > 0) std::snprintf(text, capacity, "%s", out.c_str());
    return any;
}

void copyNodalValueText(int16_t target) {
    char text[256];
    if (!composeNodalValueText(target, text, sizeof text)) return;
    putTextOnClipboard(text);
}

bool writeNodalValueFile(const char* path) {
    char text[1024];
    composeNodalValueText(3, text, sizeof text);
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        if (fd >= 0) close(fd), std::remove(temporary.c_str());
        return false;
    }
    bool sound = std::fputs(text, file) >= 0;
    sound = std::fclose(file) == 0 && sound;
    if (sound) sound = std::rename(temporary.c_str(), path) == 0;
    if (!sound) std::remove(temporary.c_str());
    return sound;
}

void saveNodalValueText() {
    char name[512];
    composeModelBasedFileName(".txt", name, sizeof name);
    FileSpec chosen;
    if (!chooseSaveFileByType(textFileType, name, &chosen)) return;
    std::string path = chosen.path;
    releaseFileSpecBuffers(&chosen);
    if (!writeNodalValueFile(path.c_str())) showNotice("File creation error!");
}
