// The "Adaptive Process" window: its handle, teaching item 6 and the step navigation,
// which skips the cycles an adaptive run overwrote (catalogue offset -1). Stepping reads
// the cycle's whole model back; closing returns to the cycle shown at the opening, so that
// the model in memory is the one the user left.
#include "teaching/adaptive_process.h"

#include "analysis/drivers/adaptive_solution.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_scrolling.h"
#include "graphics/views/view_slots.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/result_area_reader.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_templates.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "teaching/teaching_drawing.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

WindowRef adaptiveProcessWindow = nullptr;

namespace {

constexpr int32_t stripHeight = 20;
// At the opening the model's projected top left comes this far from the picture's corner.
// The scroll bars run from there to the mirror place, the bottom right as far from the far
// corner; arrows step 10 pixels across and 100 down.
constexpr PixelPoint openingCorner{80, 20};
constexpr int32_t scrollBarThickness = 16, lineAcross = 10, lineDown = 100;
constexpr int16_t adaptiveBandCount = 21;
// What a picture shows: the mesh, the result bands, or the mesh over the bands.
constexpr int16_t pictureOfMesh = 1, pictureOfResults = 2;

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
    // One set of levels over every kept cycle, so that the cycles' pictures compare.
    std::vector<double> levels;
    int16_t keptBandCount = 0, keptCurrentItem = 0;
    // What the opening changed and the closing puts back: the legend's switch, the contouring
    // algorithm (low byte of its tool-state word), and the tool, when the window took the
    // command (beside the element stiffness view it keeps that view's).
    uint8_t keptScaleShown = 0, keptAlgorithm = 0;
    bool ownsCommand = false;
    int16_t savedTool = 0;
    // Across and down: the bar, the part of the model with its margins the picture hides,
    // and the thumb's place that the picture's place gives (outside 0..hidden after a pan).
    WindowRef bars[2] = {nullptr, nullptr};
    int32_t hidden[2] = {0, 0}, position[2] = {0, 0};
    // While a play runs, a command that comes waits until the cycle shown is drawn.
    bool playing = false;
    int16_t pendingCommand = 0;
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

// The picture is the model through the secondary view, which starts as the main view's
// turn and scale: the model's middle at the picture's middle moved by the pan. Positions
// are in the window's image, whose picture starts below the strip.
struct PictureFit {
    bool sound = false;
    PixelPoint at(const Node* n) const {
        int32_t window[2];
        projectPointToSecondaryWindow(n->coordinates, window);
        return {window[0], window[1]};
    }
};

PictureFit placePicture(int32_t width, int32_t height) {
    PictureFit fit;
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], modelTables.nodeTable[i]->coordinates[k]);
            high[k] = std::max(high[k], modelTables.nodeTable[i]->coordinates[k]);
        }
    if (!(high[0] >= low[0])) return fit;
    SecondaryViewRecord& view = secondaryViewState;
    for (int k = 0; k < 3; ++k) view.origin[k] = (low[k] + high[k]) / 2;
    const PixelPoint pan = adaptiveProcess.panOffset;
    const double print = OutputTarget == outputToPrinter ? printScale : 1.0;
    view.pan[0] = (width / 2 + pan.x) * print;
    view.pan[1] = (height / 2 + pan.y + stripHeight) * print;
    updateSecondaryViewMatrix();
    fit.sound = true;
    return fit;
}

// At the opening the pan brings the model's projected top left to (80, 20) of the picture.
void panToTopLeft(int32_t width, int32_t height) {
    AdaptiveProcessState& s = adaptiveProcess;
    s.panOffset = {0, 0};
    const PictureFit fit = placePicture(width, height);
    if (!fit.sound) return;
    resetSecondaryProjectedBounds();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) fit.at(modelTables.nodeTable[i]);
    const ProjectedBounds& b = secondaryProjectedBounds;
    if (b.minX > b.maxX) return;
    s.panOffset = {openingCorner.x - b.minX, openingCorner.y + stripHeight - b.minY};
    // Pixels are truncated toward zero, so a corner left of or above the window's origin
    // lands a pixel short: placed again, the rest is made up.
    placePicture(width, height);
    resetSecondaryProjectedBounds();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) fit.at(modelTables.nodeTable[i]);
    s.panOffset.x += openingCorner.x - b.minX;
    s.panOffset.y += openingCorner.y + stripHeight - b.minY;
}

// A bar along each edge the model with its margins runs past, its range the hidden part; a
// bar along one edge narrows the room along the other.
void updateScrollBars(const PictureFit& fit, int32_t width, int32_t height) {
    AdaptiveProcessState& s = adaptiveProcess;
    resetSecondaryProjectedBounds();
    if (fit.sound)
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) fit.at(modelTables.nodeTable[i]);
    const ProjectedBounds& b = secondaryProjectedBounds;
    const bool any = b.minX <= b.maxX;
    const int32_t needX = any ? b.maxX - b.minX + 2 * openingCorner.x : 0;
    const int32_t needY = any ? b.maxY - b.minY + 2 * openingCorner.y : 0;
    const int32_t picture = height - stripHeight;
    const ScrollBarsNeeded need = scrollBarsFor(needX, needY, width, picture, scrollBarThickness);
    const bool across = need.across, down = need.down;
    const int32_t visibleWidth = need.visibleWidth, visibleHeight = need.visibleHeight;
    struct Bar {
        bool shown;
        int32_t hidden, position, line, page;
        PixelRect place;
    } bars[2] = {
        {across, needX - visibleWidth, openingCorner.x - b.minX, lineAcross, visibleWidth,
         {0, height - scrollBarThickness, visibleWidth, height}},
        {down, needY - visibleHeight, openingCorner.y + stripHeight - b.minY, lineDown, visibleHeight,
         {visibleWidth, stripHeight, width, stripHeight + visibleHeight}},
    };
    for (int k = 0; k < 2; ++k) {
        const Bar& bar = bars[k];
        s.hidden[k] = bar.shown ? bar.hidden : 0;
        s.position[k] = bar.position;
        WindowRef control = s.bars[k];
        if (!control) continue;
        if (bar.shown) {
            moveWindow(control, bar.place.left, bar.place.top, bar.place.right - bar.place.left,
                       bar.place.bottom - bar.place.top, false);
            setTrackbarRange(control, 0, bar.hidden);
            setScrollBarSteps(control, bar.line, bar.page);
            setTrackbarPosition(control, std::clamp(bar.position, 0, bar.hidden));
        }
        showWindow(control, bar.shown ? showNormal : showHide);
    }
}

// An element's corners: midside nodes follow the corners of six- and eight-node elements.
int32_t cornersOf(const Element* element, const Node* corners[4]) {
    int32_t n = element->nodeCount, count = n == 6 || n == 8 ? n / 2 : n;
    if (count > 4) return 0;
    int32_t step = count == n ? 1 : 2;
    for (int32_t k = 0; k < count; ++k) corners[k] = element->nodes[k * step];
    return count;
}

// The outlines of the surface elements.
void drawMesh(const PictureFit& fit) {
    if (!fit.sound) return;
    selectForegroundPen();
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Node* corners[4];
            int32_t n = cornersOf(surface->elements[e], corners);
            if (n < 2) continue;
            PixelPoint p = fit.at(corners[0]);
            moveToPoint(p.x, p.y);
            for (int32_t k = 1; k <= n; ++k) {
                p = fit.at(corners[k % n]);
                lineToPoint(p.x, p.y);
            }
        }
    }
}

// The values of the chosen item in the cycle whose model is current; false when it has none.
bool readItemValues(int32_t* count) {
    ContourSettings.currentItem = ContourSettings.contourItem;
    return loadCurrentResultStep() && computeContourItemValues(count, false) && *count > 0;
}

// The loaded values at each node (by table position): its own entry, or the mean of the
// entries of the elements (or element corners) that use it.
std::vector<double> valuesAtNodes(int32_t count) {
    const int32_t nodes = modelTables.nodeCount;
    std::vector<double> sum((size_t)nodes, 0.0), users((size_t)nodes, 0.0);
    std::unordered_map<const Node*, int32_t> position;
    for (int32_t i = 0; i < nodes; ++i) position[modelTables.nodeTable[i]] = i;
    if (currentResultLocation == resultAtNodes) {
        for (int32_t i = 0, slot = 0; i < nodes; ++i)
            if (modelTables.nodeTable[i]->dofCount > 0) {
                if (slot < count) sum[(size_t)i] = getResultValue(slot), users[(size_t)i] = 1.0;
                ++slot;
            }
    } else {
        for (int32_t e = 0, running = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                int32_t entry = currentResultLocation == resultAtElementNodes ? running + k : e;
                auto at = position.find(element->nodes[k]);
                if (entry < count && at != position.end())
                    sum[(size_t)at->second] += getResultValue(entry), users[(size_t)at->second] += 1.0;
            }
            running += element->nodeCount;
        }
    }
    for (int32_t i = 0; i < nodes; ++i)
        if (users[(size_t)i] > 0.0) sum[(size_t)i] /= users[(size_t)i];
    return sum;
}

// The levels from the lowest and the highest value of the item over every kept cycle; the
// cycle shown is current again afterwards.
void computeCommonLevels() {
    AdaptiveProcessState& s = adaptiveProcess;
    s.levels.clear();
    const int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    const int32_t shown = adaptiveProcessStep();
    double low = 1e29, high = -1e29;
    for (int32_t k = 0; k < steps().count; ++k) {
        if (!hasData(steps(), k)) continue;
        if (k != currentAdaptiveCycle() && !showAdaptiveCycleModel((int16_t)k)) continue;
        CurrentResultStep.adaptiveCycle = (int16_t)k;
        int32_t count = 0;
        if (!readItemValues(&count)) continue;
        for (int32_t i = 0; i < count; ++i) low = std::min(low, getResultValue(i)), high = std::max(high, getResultValue(i));
    }
    if (shown != currentAdaptiveCycle()) showAdaptiveCycleModel((int16_t)shown);
    CurrentResultStep.adaptiveCycle = (int16_t)currentAdaptiveCycle();
    if (!(high >= low)) return;
    s.levels.assign((size_t)n + 1, 0.0);
    computeContourLevels(high, low, s.levels.data(), n);
}

// The cycle's bands on the common levels, then the legend beside them.
void drawResults(const PictureFit& fit) {
    const std::vector<double>& levels = adaptiveProcess.levels;
    const int16_t n = (int16_t)levels.size() - 1;
    int32_t count = 0;
    if (!fit.sound || n < 1 || !readItemValues(&count)) return;
    const std::vector<double> value = valuesAtNodes(count);
    std::unordered_map<const Node*, double> at;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) at[modelTables.nodeTable[i]] = value[(size_t)i];
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Node* corners[4];
            int32_t c = cornersOf(surface->elements[e], corners);
            for (int32_t k = 1; k + 1 < c; ++k) {
                const Node* t[3] = {corners[0], corners[k], corners[k + 1]};
                double mean = (at[t[0]] + at[t[1]] + at[t[2]]) / 3.0;
                uint8_t rgb[3];
                contourBandColour(contourBandOfValue(mean, levels.data(), n), n, rgb);
                PixelPoint points[3] = {fit.at(t[0]), fit.at(t[1]), fit.at(t[2])};
                fillTriangleInColour(points, rgbColor(rgb[0], rgb[1], rgb[2]));
            }
        }
    }
    // The legend reads the contour levels; the main view keeps its own.
    const ContourLevelsRecord kept = ContourLevels;
    std::copy(levels.begin(), levels.end(), ContourLevels.levels);
    selectBlackPenBrushAndText();
    selectFontArial12();
    drawAdaptiveViewContourScale(stripHeight);
    ContourLevels = kept;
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
    const PictureFit fit = placePicture(client.right - client.left, client.bottom - client.top - stripHeight);
    if (s.displayKind != pictureOfMesh) drawResults(fit);
    if (s.displayKind != pictureOfResults) drawMesh(fit);
    endTeachingPicture(&s.image, adaptiveProcessWindow, client, stripHeight);
    if (s.recording) saveStepImage();
    if (OutputTarget != outputToPrinter) updateScrollBars(fit, client.right - client.left, client.bottom - client.top);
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
    computeCommonLevels();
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

namespace {

void putBackContourSettings() {
    const AdaptiveProcessState& s = adaptiveProcess;
    if (s.keptBandCount > 0) ContourSettings.bandCount = s.keptBandCount, ContourSettings.currentItem = s.keptCurrentItem;
    toolState[wordPreviewOption] = (int16_t)((toolState[wordPreviewOption] & ~0xff) | s.keptAlgorithm);
    setContourScaleShown(s.keptScaleShown != 0);
}

// Elements are picked in the main view while the window is open; leaving the command closes it.
void takeAdaptiveCommand() {
    AdaptiveProcessState& s = adaptiveProcess;
    if (isRunningCommand(commandElementStiffnessView)) return;
    leaveCurrentCommand(commandAdaptiveProcessWindow);
    setRunningCommand(commandAdaptiveProcessWindow);
    s.ownsCommand = true;
    s.savedTool = toolState[wordCurrentTool];
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
}

}  // namespace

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
    // The pictures take 21 bands while the window is open.
    s.keptBandCount = ContourSettings.bandCount, s.keptCurrentItem = ContourSettings.currentItem;
    s.keptScaleShown = contourScaleShown;
    s.keptAlgorithm = (uint8_t)(toolState[wordPreviewOption] & 0xff);
    ContourSettings.bandCount = adaptiveBandCount;
    showContourScale();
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
    if (!adaptiveProcessWindow) {
        putBackContourSettings();
        return;
    }
    showWindow(adaptiveProcessWindow, showNormal);
    s.bars[0] = createWindowItem(adaptiveProcessWindow, adaptiveHorizontalBarId, itemScrollBar, itemStyleHidden, 0, 0, 10, 10);
    s.bars[1] = createWindowItem(adaptiveProcessWindow, adaptiveVerticalBarId, itemScrollBar,
                                 itemStyleHidden | itemStyleVertical, 0, 0, 10, 10);
    // The picture starts as the main view shows the model; zoom and turns then go to it.
    saveViewForSecondary();
    PixelRect client{};
    getClientRect(adaptiveProcessWindow, &client);
    panToTopLeft(client.right - client.left, client.bottom - client.top - stripHeight);
    // The tool bar comes only with the combo: without result items there is nothing to step.
    if (!createItemCombo()) {
        drawStep();
        takeAdaptiveCommand();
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
    computeCommonLevels();
    drawStep();
    takeAdaptiveCommand();
}

namespace {

// A command that came while the cycle was drawn: the empty button, previous and next take
// over and end the play; another play and the mesh and mesh-over-results displays are
// dropped; the others are carried out and the play goes on. True when the play ends.
bool takePendingPlayCommand() {
    AdaptiveProcessState& s = adaptiveProcess;
    const int16_t pending = s.pendingCommand;
    s.pendingCommand = 0;
    if (pending == 0) return false;
    if (pending == adaptivePlay || pending == adaptiveShowMesh || pending == adaptiveShowBoth) return false;
    s.playing = false;
    runAdaptiveProcessCommand(pending);
    if (pending == adaptiveNothing || pending == adaptivePrevious || pending == adaptiveNext) return true;
    if (adaptiveProcessWindow) adaptiveProcess.playing = true;
    return false;
}

// Every kept cycle from the shown one to the last; the messages that came meanwhile are
// handled after each, so that the user can stop the play or close the window.
void play() {
    AdaptiveProcessState& s = adaptiveProcess;
    s.playing = true, s.pendingCommand = 0;
    for (int32_t k = adaptiveProcessStep(); k < steps().count; ++k) {
        if (!hasData(steps(), k)) continue;
        showStep(k);
        MessageRecord waiting{};
        while (adaptiveProcessWindow && peekMessage(&waiting, true)) {
            translateMessage(&waiting);
            dispatchMessage(&waiting);
        }
        if (!adaptiveProcessWindow) return;   // closed meanwhile: its record is gone
        if (takePendingPlayCommand()) break;
    }
    adaptiveProcess.playing = false;
    adaptiveProcess.pendingCommand = 0;
}

}  // namespace

bool runAdaptiveProcessCommand(int16_t command) {
    AdaptiveProcessState& s = adaptiveProcess;
    if (!adaptiveProcessWindow) return false;
    if (s.playing && (command == adaptiveItemComboId || (command >= adaptiveNothing && command <= adaptiveShowBoth))) {
        if (s.pendingCommand == 0) s.pendingCommand = command;
        return true;
    }
    switch (command) {
    case adaptiveItemComboId:
        // The picture keeps the keys: the combo gives the focus back.
        setFocusWindow(adaptiveProcessWindow);
        if (s.itemCombo) setAdaptiveResultItem((int16_t)(getControlSelection(s.itemCombo) + 1));
        break;
    case adaptiveNothing: break;
    case adaptivePrevious: goTo(-1); break;
    case adaptiveNext: goTo(1); break;
    case adaptivePlay: play(); break;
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
    // Zoom and turns went to the picture meanwhile; the main view's own come back.
    restoreSavedView();
    const int32_t opened = s.openedStep;
    putBackContourSettings();
    if (s.ownsCommand) {
        endRunningCommand(commandAdaptiveProcessWindow);
        setLastCommand(commandAdaptiveProcessWindow);
        toolState[wordCurrentTool] = s.savedTool;
    }
    s = AdaptiveProcessState{};
    if (opened != currentAdaptiveCycle() && hasData(steps(), opened) && showAdaptiveCycleModel((int16_t)opened))
        CurrentResultStep.adaptiveCycle = (int16_t)opened;
    requestRedraw(viewRedrawModel);
}

PixelPoint adaptiveProcessPanOffset() { return adaptiveProcess.panOffset; }

WindowRef adaptiveProcessScrollBar(bool down) { return adaptiveProcess.bars[down ? 1 : 0]; }

int32_t adaptiveProcessHiddenPart(bool down) { return adaptiveProcess.hidden[down ? 1 : 0]; }

void registerAdaptiveProcessScrolling() {
    ScrolledWindowHook hook;
    hook.window = [] { return adaptiveProcessWindow; };
    hook.bar = [](int16_t axis) { return adaptiveProcess.bars[axis == 0 ? 0 : 1]; };
    hook.position = [](int16_t axis) { return adaptiveProcess.position[axis == 0 ? 0 : 1]; };
    // The model's corner comes to the margin less the thumb's place: a bar moved on moves
    // the picture back.
    hook.scrollBy = [](int16_t axis, int32_t diff) {
        (axis == 0 ? adaptiveProcess.panOffset.x : adaptiveProcess.panOffset.y) -= diff;
        drawStep();
    };
    registerScrolledWindow(hook);
}

const std::vector<double>& adaptiveProcessLevels() { return adaptiveProcess.levels; }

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
