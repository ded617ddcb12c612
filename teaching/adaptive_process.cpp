// The "Adaptive Process" window: its handle, teaching item 6 and the step navigation,
// which skips the cycles an adaptive run overwrote (catalogue offset -1). Stepping reads
// the cycle's whole model back; closing returns to the cycle shown at the opening, so that
// the model in memory is the one the user left.
#include "teaching/adaptive_process.h"

#include "analysis/drivers/adaptive_solution.h"
#include "graphics/rendering/stock_pens.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/result_area_reader.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_wrappers.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_templates.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_steps.h"
#include "session/view_requests.h"
#include "teaching/teaching_drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

WindowRef adaptiveProcessWindow = nullptr;

namespace {

constexpr int32_t stripHeight = 20;

struct AdaptiveProcessState {
    WindowRef bar = nullptr;
    WindowRef itemCombo = nullptr;    // the result items, entry k for catalogue item k + 1
    OffscreenImage image{};
    int16_t displayKind = 1;          // 1 mesh, 2 results, 3 both
    uint8_t recording = 0;
    std::vector<uint8_t> writtenSteps;
    std::string baseName, folder;
    int32_t openedStep = 0;
    PixelPoint panOffset{0, 0};       // added to the picture's place
    bool panning = false;             // a right drag in the picture runs
    PixelPoint panPress{0, 0}, panBase{0, 0};
};
AdaptiveProcessState adaptiveProcess;

const ToolBarButtonSpec adaptiveButtons[] = {
    {adaptiveNothing, 0, "?"},      {adaptivePrevious, 0, "<"},     {adaptiveNext, 0, ">"},
    {adaptivePlay, 0, ">>"},        {adaptiveRecord, 1, "REC"},     {adaptiveShowMesh, 1, "M"},
    {adaptiveShowResults, 1, "R"},  {adaptiveShowBoth, 1, "RM"},
};

const ResultStepList& steps() { return resultArea.resultStepCatalogue[adaptiveStepList]; }

bool hasData(const ResultStepList& list, int32_t k) {
    return list.offsets && k >= 0 && k < list.count && list.offsets[k] >= 0;
}

void showKindOnButtons() {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!s.bar) return;
    for (int16_t k = 1; k <= 3; ++k)
        setToolBarButtonState(s.bar, (int16_t)(adaptiveShowMesh + k - 1), true, s.displayKind == k, false);
}

// The outlines of the surface elements, the model's bounding box fitted to the picture.
void drawMesh(int32_t width, int32_t height) {
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], modelTables.nodeTable[i]->coordinates[k]);
            high[k] = std::max(high[k], modelTables.nodeTable[i]->coordinates[k]);
        }
    if (!(high[0] >= low[0])) return;
    const int32_t margin = 20;
    double span = std::max(high[0] - low[0], high[1] - low[1]);
    if (span <= 0.0) span = 1.0;
    double scale = std::min(width - 2 * margin, height - 2 * margin) / span;
    const PixelPoint pan = adaptiveProcess.panOffset;
    auto at = [&](const Node* n, int32_t* x, int32_t* y) {
        *x = pan.x + margin + (int32_t)((n->coordinates[0] - low[0]) * scale + 0.5);
        *y = pan.y + stripHeight + height - margin - (int32_t)((n->coordinates[1] - low[1]) * scale + 0.5);
    };
    selectForegroundPen();
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            int32_t corners = element->nodeCount == 6 || element->nodeCount == 8 ? element->nodeCount / 2 : element->nodeCount;
            int32_t step = corners == element->nodeCount ? 1 : 2;
            if (corners < 2) continue;
            int32_t x, y;
            at(element->nodes[0], &x, &y);
            moveToPoint(x, y);
            for (int32_t k = 1; k <= corners; ++k) {
                at(element->nodes[(k % corners) * step], &x, &y);
                lineToPoint(x, y);
            }
        }
    }
}

void saveStepImage() {
    AdaptiveProcessState& s = adaptiveProcess;
    int32_t step = adaptiveProcessStep();
    if (step < 0 || step >= (int32_t)s.writtenSteps.size() || s.writtenSteps[(size_t)step]) return;
    // A file that cannot be written is tried again at the cycle's next drawing.
    if (!saveBitmapAsBmpFile(s.image.bitmap, adaptiveStepImagePath(step).c_str())) {
        showNotice("File opening error 2!");
        return;
    }
    s.writtenSteps[(size_t)step] = 1;
}

void drawStep() {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!adaptiveProcessWindow) return;
    PixelRect client{};
    if (!beginTeachingPicture(&s.image, adaptiveProcessWindow, &client)) return;
    // Every display kind shows the mesh: the result picture is not drawn here.
    drawMesh(client.right - client.left, client.bottom - client.top - stripHeight);
    endTeachingPicture(&s.image, adaptiveProcessWindow, client, stripHeight);
    if (s.recording) saveStepImage();
}

// The cycle's model and results read back; false when it holds none.
bool showStep(int32_t step) {
    if (!hasData(steps(), step)) return false;
    if (step != currentAdaptiveCycle() && !showAdaptiveCycleModel((int16_t)step)) return false;
    CurrentResultStep.adaptiveCycle = (int16_t)step;
    drawStep();
    return true;
}

void goTo(int32_t direction) {
    int32_t current = adaptiveProcessStep();
    int32_t last = steps().count - 1;
    if ((direction < 0 && current <= 0) || (direction > 0 && current >= last)) {
        beepWarning();
        return;
    }
    int32_t next = findAdaptiveStepWithData(steps(), current, direction);
    if (next != current) showStep(next);
}

// The result items of the run in the combo, the contour item chosen; false when the stored
// list cannot be read.
bool createItemCombo() {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!fillContourItemCatalogue()) return false;
    s.itemCombo = createWindowItem(adaptiveProcessWindow, adaptiveItemComboId, itemComboBox, 0, 0, 0, 130, 300);
    if (!s.itemCombo) return false;
    const int16_t count = resultItemCatalogue.resultItemCount;
    for (int16_t k = 1; k <= count; ++k) {
        const ResultItem* item = resultItemAt(k);
        addControlString(s.itemCombo, item && item->name ? item->name : "");
    }
    if (count <= 0) {
        resultItemCatalogue.items[1].dataGroup = -1;
        resultItemCatalogue.items[1].component = 0;
        addControlString(s.itemCombo, "No Data Available");
    }
    setControlSelection(s.itemCombo, 0);
    const int16_t current = ContourSettings.contourItem;
    if (current >= 1 && current <= count) setControlSelection(s.itemCombo, current - 1);
    return true;
}

}  // namespace

int32_t adaptiveResultItem() { return ContourSettings.contourItem; }

WindowRef adaptiveItemCombo() { return adaptiveProcess.itemCombo; }

void setAdaptiveResultItem(int16_t item) {
    if (item == 0 || item == ContourSettings.contourItem) return;
    ContourSettings.contourItem = item;
    redrawAdaptiveProcessWindow();
}

int32_t findAdaptiveStepWithData(const ResultStepList& list, int32_t current, int32_t direction) {
    for (int32_t k = current + direction; k >= 0 && k < list.count; k += direction)
        if (hasData(list, k)) return k;
    return current;
}

int32_t adaptiveProcessStep() { return currentAdaptiveCycle(); }

WindowRef adaptiveProcessToolBar() { return adaptiveProcess.bar; }

std::string adaptiveStepImagePath(int32_t step) {
    const AdaptiveProcessState& s = adaptiveProcess;
    std::string name = s.baseName + std::to_string(step + 1) + ".BMP";
    return s.folder.empty() ? name : s.folder + "/" + name;
}

void startAdaptiveProcessWindow() {
    if (adaptiveProcessWindow) return;
    const ResultStepList& list = steps();
    bool stored = false;
    for (int32_t k = 0; k < list.count && !stored; ++k) stored = hasData(list, k);
    if (!stored) {
        showNotice("Adaptive analysis option should be applied to solution in order to use this function. ");
        return;
    }
    AdaptiveProcessState& s = adaptiveProcess;
    s = AdaptiveProcessState{};
    PixelRect frame{}, view{};
    if (WindowRef owner = programFrameWindow()) getClientRect(owner, &frame);
    if (currentViewWindow) getClientRect(currentViewWindow, &view);
    int32_t width = std::clamp<int32_t>(view.right - view.left + 20, 400, 500), height = 400;
    // The class of the program's auxiliary windows passes its tool bar commands, paints
    // and closing on to this window.
    adaptiveProcessWindow = createWindow("AuxWindow", "Adaptive Process",
                                         windowStyleOverlapped | windowStyleTopMost | windowStyleClipChildren |
                                             windowStyleClipSiblings,
                                         std::max(0, frame.right - width), 0, width, height, nullptr, programMainView());
    if (!adaptiveProcessWindow) return;
    showWindow(adaptiveProcessWindow, showNormal);
    // The tool bar comes only with the combo: without result items there is nothing to step.
    if (!createItemCombo()) {
        drawStep();
        return;
    }
    s.bar = createToolBarWindow(adaptiveProcessWindow, 130, -2, 1000, 23, toolBarLine);
    if (s.bar) {
        addToolBarButtons(s.bar, adaptiveButtons, (int32_t)(sizeof adaptiveButtons / sizeof adaptiveButtons[0]));
        for (const ToolBarButtonSpec& button : adaptiveButtons) setToolBarButtonState(s.bar, button.command, true, false, false);
        showWindow(s.bar, showNormal);
    }
    showKindOnButtons();
    s.writtenSteps.assign((size_t)list.count, 0);
    // The model file's name up to its first "." (all of it without one), and its folder.
    std::string path = modelFilePath;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    s.folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    s.baseName = name.substr(0, std::min<size_t>(name.find('.'), 254));
    s.openedStep = adaptiveProcessStep();
    drawStep();
}

bool runAdaptiveProcessCommand(int16_t command) {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!adaptiveProcessWindow) return false;
    switch (command) {
    case adaptiveItemComboId:
        // The picture keeps the keys: the combo gives the focus back.
        setFocusWindow(adaptiveProcessWindow);
        if (s.itemCombo) setAdaptiveResultItem((int16_t)(getControlSelection(s.itemCombo) + 1));
        break;
    case adaptiveNothing: break;
    case adaptivePrevious: goTo(-1); break;
    case adaptiveNext: goTo(1); break;
    case adaptivePlay:
        for (int32_t k = adaptiveProcessStep(); k < steps().count; ++k)
            if (hasData(steps(), k)) showStep(k);
        break;
    case adaptiveRecord:
        s.recording = s.recording ? 0 : 1;
        if (s.bar) setToolBarButtonState(s.bar, adaptiveRecord, true, s.recording != 0, false);
        break;
    case adaptiveShowMesh: case adaptiveShowResults: case adaptiveShowBoth:
        s.displayKind = (int16_t)(command - adaptiveShowMesh + 1);
        showKindOnButtons();
        drawStep();
        break;
    default: return false;
    }
    return true;
}

void redrawAdaptiveProcessWindow() { drawStep(); }

void closeAdaptiveProcessWindow() {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!adaptiveProcessWindow) return;
    WindowRef window = adaptiveProcessWindow;
    adaptiveProcessWindow = nullptr;
    destroyWindowQuietly(window);
    deleteOffscreenImage(&s.image);
    const int32_t opened = s.openedStep;
    s = AdaptiveProcessState{};
    if (opened != currentAdaptiveCycle() && hasData(steps(), opened) && showAdaptiveCycleModel((int16_t)opened))
        CurrentResultStep.adaptiveCycle = (int16_t)opened;
    requestRedraw(viewRedrawModel);
}

PixelPoint adaptiveProcessPanOffset() { return adaptiveProcess.panOffset; }

bool handleAdaptiveProcessMouse(uint32_t message, PixelPoint at) {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!adaptiveProcessWindow) return false;
    switch (message) {
    case msgRightButtonDown:
        // Only the picture pans; the strip holds the combo and the tool bar.
        if (at.y < stripHeight) return true;
        s.panning = true, s.panPress = at, s.panBase = s.panOffset;
        return true;
    case msgMouseMove:
        if (!s.panning) return false;
        s.panOffset = {s.panBase.x + at.x - s.panPress.x, s.panBase.y + at.y - s.panPress.y};
        drawStep();
        return true;
    case msgRightButtonUp:
        if (!s.panning) return false;
        s.panOffset = {s.panBase.x + at.x - s.panPress.x, s.panBase.y + at.y - s.panPress.y};
        s.panning = false;
        drawStep();
        return true;
    case msgLeftButtonDown: case msgLeftButtonDoubleClick: case msgMiddleButtonDown:
        return true;   // other presses do nothing in the picture
    default: return false;
    }
}
