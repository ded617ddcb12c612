// The layer palette of the single tool bar. Its two boxes are drawn by the palette
// itself and act on their own press; the rows are small windows holding their command.
#include "shell/layer_palette.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/model_layers.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/tool_bar_controls.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/pointer_polling.h"
#include "shell/program_entry.h"
#include "shell/tool_bars.h"

#include <cstdio>

WindowRef layerSwitchBox = nullptr;
WindowRef hideDimmedBox = nullptr;
WindowRef layerPaletteWindow = nullptr;
WindowRef layerPaletteButtons = nullptr;

namespace {

constexpr const char* itemClass = "ToolPalletItem";
constexpr const char* boxClass = "LayerCheckBox";
constexpr const char* paletteClass = "LayerPalette";

// Columns: marker, number, shown mark, dimmed mark.
struct Column {
    int16_t firstCode;
    int32_t x, y, width, height;
};
// Must stay in ascending order of firstCode, because columnOf searches from the last entry back.
const Column columns[4] = {{layerCommandMarker, 8, 34, 9, 8},
                           {layerCommandNumber, 18, 30, 15, 15},
                           {layerCommandShown, 42, 30, 15, 15},
                           {layerCommandDimmed, 62, 30, 15, 15}};

// Indexed by column, then by row. Entries are null until createLayerPaletteItems has run, and the
// drawing and showing helpers test for that.
WindowRef rowItems[4][maxModelLayers] = {};

// The last column starting at or below the code wins: 140 is below 166 but not below 136, giving
// column 2 and hence row 4. Codes under 76 give -1. There is no upper limit here, so
// layerPaletteItem checks that itself.
int16_t columnOf(int16_t code) {
    for (int16_t c = 3; c >= 0; --c)
        if (code >= columns[c].firstCode) return c;
    return -1;
}

// The tick follows layerState through isLayerBoxChecked; the window keeps no state of its own.
// Drawing goes to the window acquired here until it is released at the end.
void drawCheckBox(WindowRef box) {
    PixelRect r;
    getClientRect(box, &r);
    acquireWindowDc(box);
    eraseRectToWhite(r.left, r.top, r.right, r.bottom);
    selectFontArial12();
    drawRectangleOutline(1, 2, 11, 12);
    if (isLayerBoxChecked(box)) {
        moveToPoint(3, 7);
        lineToPoint(5, 10);
        lineToPoint(10, 3);
    }
    drawTextAt(15, 12, box == layerSwitchBox ? "Model Layer" : "Hide Dimmed");
    releaseWindowDc();
}

// The arrow of the current-layer column: filled for the current layer, outlined otherwise.
void drawCurrentLayerMarker(WindowRef item, int32_t row) {
    static const PixelPoint arrow[7] = {{0, 3}, {4, 3}, {4, 0}, {8, 4}, {4, 7}, {4, 5}, {0, 5}};
    PixelRect r;
    getClientRect(item, &r);
    acquireWindowDc(item);
    eraseRectToWhite(r.left, r.top, r.right, r.bottom);
    // The row is compared with the count before the table is read, so a row without a layer gets
    // the outlined arrow.
    if (row < objectLayerCount && objectLayerTable[row] == layerState.currentLayer) {
        selectBrush((BrushRef)getStockObject(stockBlackBrush));
        fillPolygon(arrow, 7);
    } else {
        drawClosedPolyline(arrow, 7);
    }
    releaseWindowDc();
}

void drawLayerNumberItem(WindowRef item, int32_t row) {
    PixelRect r;
    getClientRect(item, &r);
    acquireWindowDc(item);
    eraseRectToWhite(r.left, r.top, r.right, r.bottom);
    char text[8];
    // Rows count from 0 but are numbered from 1: row 0 reads " 1".
    snprintf(text, sizeof text, "%2d", row + 1);
    selectFontArial12();
    drawTextAt(1, 10, text);
    releaseWindowDc();
}

// The shown mark is an open eye, the dimmed mark a half-filled square, the empty mark a frame.
void drawStateMark(WindowRef item, bool marked, bool shownColumn) {
    PixelRect r;
    getClientRect(item, &r);
    acquireWindowDc(item);
    eraseRectToWhite(r.left, r.top, r.right, r.bottom);
    drawRectangleOutline(1, 1, 14, 14);
    if (marked) {
        selectBrush((BrushRef)getStockObject(stockBlackBrush));
        if (shownColumn) {
            fillEllipse(4, 4, 11, 11);
        } else {
            // The three corners cover the half of the frame below its rising diagonal.
            PixelPoint half[3] = {{2, 13}, {13, 2}, {13, 13}};
            fillPolygon(half, 3);
        }
    }
    releaseWindowDc();
}

// Column 0 stands for the whole row, as the items are created together. A layer has a single
// state, so at most one of the two marks is set, and a layer neither shown nor dimmed has both
// empty. A row without a layer is drawn as shown.
void drawLayerRow(int32_t row) {
    if (!rowItems[0][row]) return;
    int16_t state = row < objectLayerCount ? objectLayerTable[row]->state : layerShown;
    drawCurrentLayerMarker(rowItems[0][row], row);
    drawLayerNumberItem(rowItems[1][row], row);
    drawStateMark(rowItems[2][row], state == layerShown, true);
    drawStateMark(rowItems[3][row], state == layerDimmed, false);
}

void showLayerRow(int32_t row, bool show) {
    for (auto& column : rowItems)
        if (column[row]) showWindow(column[row], show ? showNormal : showHide);
}

// Every layer's arrow is redrawn, because when the current layer changes the former one has to
// lose its fill as well.
void drawLayerMarkers() {
    for (int32_t row = 0; row < objectLayerCount; ++row)
        if (rowItems[0][row]) drawCurrentLayerMarker(rowItems[0][row], row);
}

// Draws the rows directly the first time only; rowsRefreshed is cleared again by
// refreshLayerPaletteAfterLoad.
void refreshLayerRowsOnce() {
    if (layerState.rowsRefreshed) return;
    layerState.rowsRefreshed = 1;
    for (int32_t row = 0; row < objectLayerCount; ++row) drawLayerRow(row);
}

// The palette below the "Model Layer" box shows while the layer display is on.
void updateLayerPaletteVisibility() {
    // The "Model Layer" box itself is never hidden here, since it is what turns the display back
    // on.
    if (!layerPaletteWindow) return;
    bool on = layerState.layersShown != 0;
    showWindow(hideDimmedBox, on ? showNormal : showHide);
    showWindow(layerPaletteWindow, on ? showNormal : showHide);
    // Rows are shown by layer count alone, whether the display is on or off; being children of the
    // palette window, they disappear with it.
    for (int32_t row = 0; row < maxModelLayers; ++row) showLayerRow(row, row < objectLayerCount);
    invalidateWindow(layerSwitchBox, true);
    invalidateWindow(hideDimmedBox, true);
    if (on) {
        for (int32_t row = 0; row < objectLayerCount; ++row)
            for (auto& column : rowItems) invalidateWindow(column[row], true);
    }
}

intptr_t checkBoxProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgPaint:
        drawCheckBox(window);
        // The drawing does not go through a paint session, so the area has to be marked valid or
        // paint messages would keep coming.
        validateWindowArea(window);
        return 0;
    case msgLeftButtonDown:
        handleLayerPaletteClick(window == layerSwitchBox ? layerCommandSwitch : layerCommandHideDimmed);
        return 0;
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}

// The palette passes its buttons' commands on to the frame, which dispatches them.
intptr_t paletteProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgCommand && mainFrameWindow) return sendMessage(mainFrameWindow, msgCommand, word, lng);
    return defaultWindowProc(window, message, word, lng);
}

void registerPaletteClasses() {
    // Each class is registered only if it is not yet known, so the palette can be created more
    // than once. The item class asks for double-click messages; the box class does not, so a quick
    // second press on a box comes as an ordinary press.
    if (!isWindowClassRegistered(itemClass))
        registerWindowClass(WindowClassSpec{itemClass, classStyleOwnDc | classStyleDoubleClicks,
                                            layerPaletteItemWindowProc, stockBrushWhite, nullptr, nullptr});
    if (!isWindowClassRegistered(boxClass))
        registerWindowClass(WindowClassSpec{boxClass, classStyleOwnDc, checkBoxProc, stockBrushWhite, nullptr, nullptr});
    if (!isWindowClassRegistered(paletteClass))
        registerWindowClass(WindowClassSpec{paletteClass, classStyleOwnDc, paletteProc, stockBrushWhite, nullptr, nullptr});
}

void createLayerPaletteItems() {
    for (int16_t c = 0; c < 4; ++c)
        for (int16_t i = 0; i < maxModelLayers; ++i) {
            const Column& col = columns[c];
            WindowRef item = createWindow(itemClass, "", windowStyleChild, col.x, col.y + layerRowPitch * i, col.width,
                                          col.height, layerPaletteWindow, nullptr);
            // The stored code is all an item knows of itself; the window procedure works out
            // column and row from it. Column 2, row 4 holds 136 + 4 = 140 and stands at y = 30 + 4
            // * 17 = 98.
            setWindowUserData(item, col.firstCode + i);
            rowItems[c][i] = item;
        }
}

// The layers' effect on the model is settled before the view is redrawn; without a current view
// only that first step is done.
void redrawViewForLayers() {
    applyLayerVisibility();
    if (currentViewWindow) redrawGraphicView(-1, true, true);
}

}  // namespace

bool isLayerBoxChecked(WindowRef box) {
    return box == layerSwitchBox ? layerState.layersShown != 0 : layerState.hideDimmed != 0;
}

WindowRef layerPaletteItem(int16_t code) {
    int16_t c = columnOf(code);
    if (c < 0 || code > layerCommandLast) return nullptr;
    return rowItems[c][code - columns[c].firstCode];
}

// Does nothing without the tool bar, the parent of it all. Classes are registered before their
// windows, and the palette window is made before the buttons and rows it holds. The second box and
// the palette start hidden, and the refresh at the end decides whether they show.
void createLayerPalette() {
    if (!toolBarWindow) return;
    registerPaletteClasses();
    uint32_t style = windowStyleChild | windowStyleVisible;
    layerSwitchBox = createWindow(boxClass, "Model Layer", style, 3, layerPaletteTop, 88, 14, toolBarWindow, nullptr);
    hideDimmedBox = createWindow(boxClass, "Hide Dimmed", windowStyleChild, 3, layerPaletteTop + 14, 88, 14,
                                 toolBarWindow, nullptr);
    layerPaletteWindow = createWindow(paletteClass, "", windowStyleChild, 0, layerPaletteTop + 31, 88, 600,
                                      toolBarWindow, nullptr);
    layerPaletteButtons = createToolBarWindow(layerPaletteWindow, 0, 0, 88, 26, toolBarLine);
    const ToolBarButtonSpec buttons[3] = {
        {layerCommandNew, 0, "New"}, {layerCommandAssign, 0, "Asg"}, {layerCommandDelete, 0, "Del"}};
    addToolBarButtons(layerPaletteButtons, buttons, 3);
    // Relies on the new, assign and delete codes being consecutive, 73 to 75.
    for (int16_t n = layerCommandNew; n <= layerCommandDelete; ++n)
        setToolBarButtonState(layerPaletteButtons, n, true, false, false);
    showWindow(layerPaletteButtons, showNormal);
    createLayerPaletteItems();
    refreshLayerPaletteAfterLoad();
}

void refreshLayerPaletteAfterLoad() {
    // The layers are taken over first, since the steps below depend on their count and states.
    // Clearing rowsRefreshed lets the rows be drawn again for the new model.
    adoptReadLayers();
    layerState.rowsRefreshed = 0;
    updateLayerPaletteVisibility();
    if (layerState.layersShown) refreshLayerRowsOnce();
    drawLayerMarkers();
}

intptr_t layerPaletteItemWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return 0;
    int16_t code = (int16_t)getWindowUserData(window);
    switch (message) {
    case msgPaint: {
        int16_t c = columnOf(code);
        if (c < 0) return 0;
        int32_t row = code - columns[c].firstCode;
        if (c == 0) drawCurrentLayerMarker(window, row);
        else if (c == 1) drawLayerNumberItem(window, row);
        else {
            int16_t state = row < objectLayerCount ? objectLayerTable[row]->state : layerShown;
            drawStateMark(window, state == (c == 2 ? layerShown : layerDimmed), c == 2);
        }
        validateWindowArea(window);
        return 0;
    }
    case msgLeftButtonDoubleClick:
    case msgRightButtonDoubleClick:
        // A second quick press arrives as a double click in place of a button-down; falling
        // through makes it act as a press too, so a mark double-clicked is toggled twice.
        pointerState.doubleClickFlag = 1;
        [[fallthrough]];
    case msgLeftButtonDown:
    case msgRightButtonDown:
    case msgMiddleButtonDown:
        if (logFile) fprintf(logFile, "word=%d\n", code);
        handleLayerPaletteClick(code);
        return 0;
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}

// Every recognised code ends in a recalculation of layer visibility and a redraw of the view, even
// if adding or deleting a layer did not succeed. An unknown code returns before that.
void handleLayerPaletteClick(int16_t code) {
    if (code == layerCommandSwitch) {
        layerState.layersShown = !layerState.layersShown;
        if (layerState.layersShown) refreshLayerRowsOnce();
        updateLayerPaletteVisibility();
    } else if (code == layerCommandHideDimmed) {
        layerState.hideDimmed = !layerState.hideDimmed;
        invalidateWindow(hideDimmedBox, true);
    } else if (code == layerCommandNew) {
        // The count before adding is the position of the new row: with 3 layers, row 3 appears.
        int32_t before = objectLayerCount;
        if (addModelLayer()) {
            showLayerRow(before, true);
            drawLayerRow(before);
            drawLayerMarkers();
        }
    } else if (code == layerCommandAssign) {
        assignCurrentLayerToSelection();
    } else if (code == layerCommandDelete) {
        if (deleteCurrentLayer()) {
            // The count has already dropped, so it names the row left over at the end: from 5
            // layers to 4, row 4 is hidden. Rows 0 to 3 are all redrawn, as layers may have moved
            // up.
            showLayerRow(objectLayerCount, false);
            for (int32_t row = 0; row < objectLayerCount; ++row) drawLayerRow(row);
        }
    } else if (code >= layerCommandMarker && code < layerCommandShown) {
        // The marker and the number select alike: 80 and 110 both mean position 4.
        selectCurrentLayer(code < layerCommandNumber ? code - layerCommandMarker : code - layerCommandNumber);
        drawLayerMarkers();
    } else if (code >= layerCommandShown && code < layerCommandDimmed) {
        toggleLayerShown(code - layerCommandShown);
        // The whole row is redrawn, not just the mark pressed, because both marks depend on the
        // one state.
        drawLayerRow(code - layerCommandShown);
    } else if (code >= layerCommandDimmed && code <= layerCommandLast) {
        toggleLayerDimmed(code - layerCommandDimmed);
        drawLayerRow(code - layerCommandDimmed);
    } else {
        return;
    }
    redrawViewForLayers();
}
