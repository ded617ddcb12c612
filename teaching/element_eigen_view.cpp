// The "Eigen Modes" panel (template 688) over the stored modes of the structure.
// LEAST: only the wireframe pictures of the structure's modes; the picked elements' own
// eigenproblem, the other render methods, the summary, the text listing, the drags and
// the animation are not built.
#include "teaching/element_eigen_view.h"

#include "analysis/recovery/eigen_result_blocks.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "teaching/shape_function_view.h"
#include "teaching/system_equations_views.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

ElementEigenViewState eigenView = {};

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t eigenPanelTemplate = 688;
constexpr int16_t drawingScaleLabel = 97, deformationScaleLabel = 98;

const DialogItemTemplate eigenPanelItems[] = {
    {drawingScaleLabel, itemStaticText, "Drawing scale", 6, 6, 60, 10, 0},
    {eigenDrawingScaleBar, itemTrackbar, "", 66, 4, 104, 14, 0},
    {deformationScaleLabel, itemStaticText, "Deformation", 6, 24, 60, 10, 0},
    {eigenDeformationScaleBar, itemTrackbar, "", 66, 22, 104, 14, 0},
};

intptr_t eigenPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate eigenPanelTemplates[] = {
    {eigenPanelTemplate, "Eigen Modes", 260, 250, eigenPanelItems, COUNT(eigenPanelItems), eigenPanelProc}};
DialogTemplateTable eigenPanelTemplateTable(eigenPanelTemplates, 1);

OffscreenImage panelImage = {nullptr, nullptr, nullptr};
int16_t savedTool = 0;
std::vector<double> eigenvalues;
std::vector<std::vector<double>> modeVectors;
std::vector<double> modeScales;

int16_t shownCount() { return eigenView.currentMode >= 0 ? (int16_t)1 : eigenView.modeCount; }
int16_t modeOfShown(int16_t shown) { return eigenView.currentMode >= 0 ? eigenView.currentMode : shown; }

double translation(const std::vector<double>& v, const Node* node, int16_t c) {
    if (node->dofCount <= c || node->firstDof < 0) return 0.0;
    size_t i = (size_t)node->firstDof + (size_t)c;
    return i < v.size() ? v[i] : 0.0;
}

int16_t translationCount() { return analysisSettings.analysisDimension == 3 ? (int16_t)3 : (int16_t)2; }

void computeSelectionExtent() {
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], modelTables.nodeTable[i]->coordinates[k]);
            high[k] = std::max(high[k], modelTables.nodeTable[i]->coordinates[k]);
        }
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (modelTables.nodeCount == 0) low[k] = high[k] = 0.0;
        eigenView.selectionCentre[k] = (low[k] + high[k]) * 0.5;
        sum += (high[k] - low[k]) * (high[k] - low[k]);
    }
    eigenView.selectionDiagonal = sum > 1e-99 ? std::sqrt(sum) : 0.0;
}

// Square cells of the picture size plus the gap; the picture is the model's diagonal
// on the panel's scale with a margin, never below 100 pixels.
void layoutModeImageCells() {
    double scale = eigenView.baseProjectionScale * eigenView.drawingScale;
    int32_t w = std::max<int32_t>((int32_t)(eigenView.selectionDiagonal * scale * 1.2 + 40.0), 100);
    w = std::min<int32_t>(w, 30000);
    eigenView.cellWidth = (int16_t)(w + eigenView.imageGap[0]);
    eigenView.cellHeight = (int16_t)(w + eigenView.imageGap[1]);
}

// Each mode's largest translation drawn at 8 % of the diagonal; 0 for a mode without one.
void computeModeShapes() {
    modeScales.assign((size_t)eigenView.modeCount, 0.0);
    for (int16_t k = 0; k < eigenView.modeCount; ++k) {
        double a = 0.0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (node->dofCount <= 0) continue;
            double sum = 0.0;
            for (int16_t c = 0; c < translationCount(); ++c) sum += std::pow(translation(modeVectors[k], node, c), 2);
            a = std::max(a, std::sqrt(sum));
        }
        if (a > 1e-35) modeScales[k] = eigenView.selectionDiagonal / a * 0.08 * eigenView.deformationScale;
    }
}

bool readStoredModes() {
    eigenvalues.assign(1000, 0.0);
    int32_t count = 0;
    if (!modelFilePath[0] || !readEigenValues(modelFilePath, eigenvalues.data(), 1000, &count) || count <= 0)
        return false;
    eigenvalues.resize((size_t)count);
    int32_t length = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->firstDof >= 0) length = std::max(length, node->firstDof + node->dofCount);
    }
    modeVectors.assign((size_t)count, std::vector<double>((size_t)std::max(length, 1), 0.0));
    for (int32_t k = 0; k < count; ++k) {
        int32_t read = 0;
        if (!readModeShape(modelFilePath, k, modeVectors[k].data(), (int32_t)modeVectors[k].size(), &read)) return false;
    }
    eigenView.modeCount = (int16_t)count;
    return true;
}

void setScaleBar(int16_t item, double scale) {
    WindowRef bar = getDialogItem(elementEigenView, item);
    if (!bar) return;
    messageSuppressionFlag = 1;
    setTrackbarRange(bar, 0, 12000);
    setTrackbarPosition(bar, scaleToTrackbarPosition(scale));
    messageSuppressionFlag = 0;
}

void onScaleBar(WindowRef bar) {
    if (!bar) return;
    double scale = trackbarPositionToScale(getTrackbarPosition(bar));
    if (bar == getDialogItem(elementEigenView, eigenDrawingScaleBar)) {
        eigenView.drawingScale = scale;
    } else if (bar == getDialogItem(elementEigenView, eigenDeformationScaleBar)) {
        eigenView.deformationScale = scale;
        computeModeShapes();
    } else {
        return;
    }
    layoutModeImageCells();
    redrawElementEigenView();
}

void drawModeImage(int16_t shown, const PixelRect& area) {
    int16_t mode = modeOfShown(shown);
    PixelRect cell = eigenModeCell(shown);
    if (cell.top > area.bottom || cell.bottom < area.top || cell.left > area.right || cell.right < area.left) return;
    std::vector<double> x((size_t)modelTables.nodeCount * 2);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        eigenModeNodePosition(mode, shown, modelTables.nodeTable[i], 1.0, &x[(size_t)i * 2]);
    selectBluePen();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        NodePair edges[elementEdgeLimit];
        int16_t count = 0;
        getElementEdges(modelTables.elementTable[e], 100, edges, &count);
        for (int16_t k = 0; k < count && k < elementEdgeLimit; ++k) {
            if (!edges[k].first || !edges[k].second) continue;
            const double* a = &x[(size_t)edges[k].first->index * 2];
            const double* b = &x[(size_t)edges[k].second->index * 2];
            moveToPoint((int32_t)a[0], (int32_t)a[1]);
            lineToPoint((int32_t)b[0], (int32_t)b[1]);
        }
    }
    selectBlackPen();
    char text[64];
    double lambda = eigenvalues[(size_t)mode];
    if (std::fabs(lambda) >= 1e-20) std::snprintf(text, sizeof text, "\xce\xbb%d = %.3E", mode + 1, lambda);
    else std::snprintf(text, sizeof text, "\xce\xbb%d = 0", mode + 1);
    int32_t labelHeight = 12;
    drawTextAt((cell.left + cell.right) / 2 - 30, cell.bottom - labelHeight - (int32_t)(0.2 * eigenView.imageGap[1]), text);
}

void destroyPanel() {
    WindowRef panel = elementEigenView;
    elementEigenView = nullptr;
    closeWindowQuietly(panel);
    discardOffscreenImage(&panelImage);
}

intptr_t eigenPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != elementEigenView) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint: redrawElementEigenView(); return 0;
    case msgSize:
        discardOffscreenImage(&panelImage);
        redrawElementEigenView();
        return 0;
    case msgHorizontalScroll: onScaleBar((WindowRef)lng); return 1;
    case msgClose:
    case msgCommand:
        if (message == msgCommand && lowWord(word) != itemCancel) return 0;
        closeElementEigenView(commandNone);
        return 1;
    default: return 0;
    }
}

}  // namespace

void resetElementEigenViewSettings() {
    eigenView.drawingScale = eigenView.deformationScale = 1.0;
    eigenView.columnCount = 2;
    eigenView.gridOffset[0] = eigenView.gridOffset[1] = 0;
    eigenView.imageGap[0] = eigenView.imageGap[1] = 0;
    eigenView.currentMode = -1;
}

double eigenModeScale(int16_t mode) {
    return mode >= 0 && mode < (int16_t)modeScales.size() ? modeScales[(size_t)mode] : 0.0;
}

PixelRect eigenModeCell(int16_t shown) {
    PixelRect area = {0, 0, 0, 0};
    if (elementEigenView) getWindowContentRect(&area, elementEigenView);
    int16_t columns = std::max<int16_t>(eigenView.columnCount, 1);
    int32_t left = area.left + eigenView.gridOffset[0] + (shown % columns) * eigenView.cellWidth;
    int32_t top = area.top + eigenView.gridOffset[1] + (shown / columns) * eigenView.cellHeight;
    return PixelRect{left, top, left + eigenView.cellWidth, top + eigenView.cellHeight};
}

// The cell's middle, 10 pixels up, is the model's centre; the picture turns as the main view.
bool eigenModeNodePosition(int16_t mode, int16_t shown, const Node* node, double phase, double out[2]) {
    if (!node || mode < 0 || mode >= eigenView.modeCount) return false;
    PixelRect cell = eigenModeCell(shown);
    double cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2 - 10;
    double factor = eigenView.drawingScale * eigenView.baseProjectionScale / ViewState.mainScale;
    double p[3];
    for (int k = 0; k < 3; ++k) {
        double u = k < translationCount() ? translation(modeVectors[(size_t)mode], node, (int16_t)k) : 0.0;
        p[k] = node->coordinates[k] + modeScales[(size_t)mode] * u * phase - eigenView.selectionCentre[k];
    }
    out[0] = cx, out[1] = cy;
    for (int k = 0; k < 3; ++k) {
        out[0] += factor * p[k] * ViewState.scaledView[k][0];
        out[1] += factor * p[k] * ViewState.scaledView[k][1];
    }
    return true;
}

bool startStructureEigenModeView(int16_t mode) {
    if (elementEigenView) {
        showEigenViewMode(mode);
        return true;
    }
    if (!readStoredModes()) {
        showNotice("Solve before selecting this item.");
        return false;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    eigenView.elementMode = 0;
    resetElementEigenViewSettings();
    eigenView.currentMode = mode < eigenView.modeCount ? mode : (int16_t)-1;
    eigenView.baseProjectionScale = ViewState.mainScale;
    computeSelectionExtent();
    computeModeShapes();
    layoutModeImageCells();
    leaveCurrentCommand(eigenCommand);
    setRunningCommand(eigenCommand);
    savedTool = toolState[wordCurrentTool];
    elementEigenView = createPlacedDialog(eigenPanelTemplate, "Eigen Modes", &anchorParentTopRight, eigenPanelProc);
    if (!elementEigenView) {
        finishCommandExit();
        return false;
    }
    setScaleBar(eigenDrawingScaleBar, eigenView.drawingScale);
    setScaleBar(eigenDeformationScaleBar, eigenView.deformationScale);
    updateTeachingMenus();
    redrawElementEigenView();
    return true;
}

void showEigenViewMode(int16_t mode) {
    if (!elementEigenView || mode == eigenView.currentMode) return;
    eigenView.currentMode = mode < eigenView.modeCount ? mode : (int16_t)-1;
    computeModeShapes();
    layoutModeImageCells();
    redrawElementEigenView();
}

void closeElementEigenView(int16_t newCode) {
    if (newCode == eigenCommand) return;
    bool current = toolState[wordCurrentCommand] == eigenCommand;
    if (elementEigenView) {
        destroyPanel();
        toolState[wordCurrentTool] = savedTool;
    }
    eigenvalues.clear();
    modeVectors.clear();
    modeScales.clear();
    eigenView.modeCount = 0;
    updateTeachingMenus();
    if (current) finishCommandExit();
    setLastCommand(eigenCommand);
}

BitmapRef drawElementEigenPage() {
    if (!elementEigenView) return nullptr;
    PixelRect client;
    getClientRect(elementEigenView, &client);
    static PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // The pictures drawn anew for the page, where the panel shows them.
    return drawTeachingPage(elementEigenView, client.right - client.left, client.bottom - client.top, [] {
        for (int16_t shown = 0; shown < shownCount(); ++shown) drawModeImage(shown, area);
    });
}

void redrawElementEigenView() {
    if (!elementEigenView) return;
    PixelRect client, area;
    getWindowContentRect(&area, elementEigenView);
    if (!beginTeachingPicture(&panelImage, elementEigenView, &client)) return;
    for (int16_t shown = 0; shown < shownCount(); ++shown) drawModeImage(shown, area);
    endTeachingPicture(&panelImage, elementEigenView, client, area.top);
}
