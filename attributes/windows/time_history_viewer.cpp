// The "Show Graph" of the load and motion series tables: one value column of the edited
// rows against time, stepped row by row, chosen by a click and zoomed about the current
// row. Only the table's current row changes.
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/time_history_scales.h"
#include "attributes/windows/point_graph.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/program_hooks.h"

#include <cstdio>
#include <cstring>

namespace {

// Shows one value column of the edited series rows as a graph in a modal dialog and lets the user
// move the current row. The rows and the current row are shared with the series table through
// seriesRows and seriesEditState, while the zoom, the chosen column and the last layout are kept
// in viewer. Buttons and clicks change this state and then call redraw, which lays the graph out
// again and draws it into an offscreen image. Paint messages copy that image, and a click is
// turned back into a row through the stored layout.
enum ViewerControl : int16_t {
    viewerFirstItem = 3, viewerBack = 7, viewerForward = 8, viewerZoomIn = 9, viewerZoomOut = 10, viewerTime = 11,
    viewerValue = 12, viewerCanvas = 20
};

// The layout is that of the last drawing, so clicks are read on the scale the user sees. The image
// outlives drawGraph because paint messages are served from it.
struct TimeHistoryViewState {
    WindowRef dialog = nullptr;
    int16_t dataItem = 0;
    double zoom = 1.0;
    bool zoomed = false;
    TimeHistoryLayout layout{};
    OffscreenImage image{};
};
TimeHistoryViewState viewer;

// Declared ahead because the template below names it before its body appears.
intptr_t timeHistoryViewerProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

// The four data radio buttons take items 3 to 6, directly before the back button at 7, so there is
// no room for a fifth.
const DialogItemTemplate viewerItems[] = {
    {itemHeadline, itemStaticText, "Data Item", 6, 4, 60, 10, 0},
    {viewerFirstItem + 0, itemRadioButton, "", 6, 16, 44, 10, 0},
    {viewerFirstItem + 1, itemRadioButton, "", 52, 16, 44, 10, 0},
    {viewerFirstItem + 2, itemRadioButton, "", 98, 16, 44, 10, 0},
    {viewerFirstItem + 3, itemRadioButton, "", 144, 16, 44, 10, 0},
    {viewerBack, itemPushButton, "<", 196, 4, 16, 14, 0},
    {viewerForward, itemPushButton, ">", 214, 4, 16, 14, 0},
    {viewerZoomIn, itemPushButton, "+", 232, 4, 16, 14, 0},
    {viewerZoomOut, itemPushButton, "-", 250, 4, 16, 14, 0},
    {viewerTime, itemStaticText, "", 196, 20, 54, 10, 0},
    {viewerValue, itemStaticText, "", 250, 20, 54, 10, 0},
    {viewerCanvas, itemCanvas, "", 0, 32, 305, 268, 0},
    {itemOk, itemDefaultButton, "Close", 250, 302, 50, 14, 0},
};
const DialogTemplate viewerTemplate[] = {{timeHistoryViewerDialog, "Time History", 305, 320, viewerItems,
                                          (int32_t)(sizeof viewerItems / sizeof viewerItems[0]), timeHistoryViewerProc}};
DialogTemplateTable viewerTemplateTable(viewerTemplate, 1);

WindowRef canvas() { return getDialogItem(viewer.dialog, viewerCanvas); }

void showReadout() {
    const int16_t row = seriesEditState.currentRow;
    // Without a current row the earlier texts stay as they are.
    if (row < 0 || row >= seriesEditState.rowCount) return;
    // Column 0 of a row is the time, so data item 0 is column 1.
    const double time = seriesRows[row][0], value = seriesRows[row][1 + viewer.dataItem];
    char text[48];
    // From 1 up to 100 two decimals are shown, otherwise up to six significant digits: 5.5 reads
    // 5.50, while 0.5 reads 0.5. Negative values take the second form as well.
    if (time >= 1.0 && time < 100.0) snprintf(text, sizeof text, "Time=%-7.2f", time);
    else snprintf(text, sizeof text, "Time=%-6g", time);
    setDialogItemText(viewer.dialog, viewerTime, text);
    if (value >= 1.0 && value < 100.0) snprintf(text, sizeof text, "Value=%-7.2f", value);
    else snprintf(text, sizeof text, "Value=%-7g", value);
    setDialogItemText(viewer.dialog, viewerValue, text);
}

void drawGraph() {
    PixelRect content;
    if (!getPointGraphCanvas(canvas(), &content)) return;
    const int32_t count = seriesEditState.rowCount, column = 1 + viewer.dataItem;
    // Computed anew at each drawing, because the canvas, column, zoom and current row all enter
    // into it.
    viewer.layout = layOutTimeHistory(seriesRows, count, (int16_t)column, content.right, content.bottom, viewer.zoom,
                                      viewer.zoomed, seriesEditState.currentRow);
    const TimeHistoryLayout& l = viewer.layout;
    PointGraphDrawing drawing;
    if (!beginPointGraphDrawing(&viewer.image, canvas(), content, &drawing)) return;
    // An out-of-range magnitude is reported in words. When all values are zero neither branch
    // runs, and no graph is drawn.
    if (l.tooLarge) drawTextAt(10, 20, "Invalid dynamic load.");
    if (l.valid) {
        const int32_t n = l.axis.intervals, p = l.intervalHeight;
        selectPen(drawing.grey);
        drawGraphSegment(l.frameLeft, l.middle, l.frameRight, l.middle);
        // Stops before n, since the outermost interval lines coincide with the frame.
        for (int32_t i = 1; i < n; ++i)
            for (int32_t y : {l.middle + i * p, l.middle - i * p}) {
                drawGraphSegment(l.frameLeft, y, l.frameLeft + 5, y);
                drawGraphSegment(l.frameRight - 1, y, l.frameRight - 6, y);
            }
        const double tick = chooseTimeTick(l.timePerPixel);
        const int32_t w = l.innerRight - l.innerLeft;
        // The same stepping and rounding as in labelledTickTimes; the two have to agree or the
        // labels would not stand under their ticks.
        for (int32_t j = (int32_t)(l.timeOrigin / tick);; ++j) {
            const int32_t d = (int32_t)((j * tick - l.timeOrigin) / l.timePerPixel);
            if (d < 0) continue;
            if (d > w) break;
            drawGraphSegment(l.innerLeft + d, l.frameTop, l.innerLeft + d, l.frameTop + 5);
            drawGraphSegment(l.innerLeft + d, l.frameBottom, l.innerLeft + d, l.frameBottom - 5);
        }
        PenRef black = createSolidPen(1, rgbColor(0, 0, 0));
        selectPen(black);
        drawRectangleOutline(l.frameLeft, l.frameTop, l.frameRight, l.frameBottom);
        char text[32];
        for (double t : labelledTickTimes(l.timeOrigin, l.timePerPixel, w)) {
            const int32_t d = (int32_t)((t - l.timeOrigin) / l.timePerPixel);
            snprintf(text, sizeof text, t == 0.0 ? "%.0f" : "%g", t);
            // Moves the text left by two pixels per character to centre it roughly: a label of
            // three characters starts 6 pixels before its tick.
            drawTextAt(l.innerLeft + d - 2 * (int32_t)std::strlen(text), l.frameBottom + 4, text);
        }
        for (int32_t i = 1; i <= n; ++i) {
            snprintf(text, sizeof text, "%8.3g", i * l.axis.unit);
            drawGraphLabel(l.frameLeft - 55, l.middle - i * p + 3, text);
            snprintf(text, sizeof text, "%8.3g", -i * l.axis.unit);
            drawGraphLabel(l.frameLeft - 55, l.middle + i * p + 3, text);
        }
        drawGraphLabel(l.frameLeft - 20, l.middle + 3, "0");
        drawTextAt((l.frameLeft + l.frameRight) / 2, l.frameBottom + 16, "Time");
        PenRef red = createSolidPen(1, rgbColor(255, 0, 0));
        selectPen(red);
        // The first visible point moves the pen and later ones draw to it. Points outside the
        // strip are left out, so the curve begins and ends at visible rows and not at the frame's
        // edge.
        bool started = false;
        for (int32_t r = 0; r < count; ++r) {
            int32_t x, y;
            timeHistoryPoint(l, seriesRows[r][0], seriesRows[r][column], &x, &y);
            if (x < l.innerLeft || x > l.innerRight) continue;
            if (!started) moveToPoint(x, y);
            else lineToPoint(x, y);
            started = true;
        }
        const int16_t row = seriesEditState.currentRow;
        if (row >= 0 && row < count) {
            int32_t x, y;
            timeHistoryPoint(l, seriesRows[row][0], seriesRows[row][column], &x, &y);
            // The current row can lie outside a zoomed strip, for instance in rows that do not fit
            // the window, and then gets no mark.
            if (x >= l.innerLeft && x <= l.innerRight) {
                selectPen(drawing.silver);
                drawGraphSegment(x, l.frameTop, x, l.frameBottom);
                PixelPoint mark{x, y};
                drawGraphPointChain(&mark, 1, drawing);
            }
        }
        // Besides colouring nothing of the text, selecting this pen releases the red one, as a pen
        // should not be deleted while it is selected for drawing.
        selectPen(drawing.grey);
        drawTextAt(70, l.frameTop - 14, "Click the graph to select the time step.");
        deleteGdiObject(black);
        deleteGdiObject(red);
    }
    // Also runs when the layout is not valid, to close the drawing begun above.
    endPointGraphDrawing(&viewer.image, canvas(), &drawing);
}

void redraw() {
    drawGraph();
    showReadout();
}

// The viewer outlives its dialog, so zoom and data item are reset at each opening. The handle is
// stored first, as redraw looks up the controls through it.
void init(WindowRef dialog) {
    viewer.dialog = dialog;
    viewer.zoom = 1.0;
    viewer.zoomed = false;
    viewer.dataItem = 0;
    setItemHeadlineFont(dialog, itemHeadline);
    for (int16_t k = 0; k < 4; ++k) {
        const int16_t item = (int16_t)(viewerFirstItem + k);
        // A series with two value columns, for example, shows the first two buttons with their
        // titles and hides the other two.
        if (k < seriesValueCount) {
            setDialogItemText(dialog, item, seriesColumnTitles[k]);
            showDialogItem(dialog, item);
        } else {
            hideDialogItem(dialog, item);
        }
    }
    checkRadioButton(dialog, viewerFirstItem, viewerFirstItem + 3, viewerFirstItem);
    redraw();
}

void onGraphClick(intptr_t position) {
    const TimeHistoryLayout& l = viewer.layout;
    // A layout that is not valid may have no usable time scale to convert the click with.
    if (!l.valid) return;
    PixelRect item;
    getDialogItemClientRect(viewer.dialog, viewerCanvas, &item);
    // The position packs x in the low word and y in the high word. Subtracting the item's corner
    // gives canvas pixels, in which the layout is expressed.
    const int32_t x = lowWordSigned(position) - item.left, y = highWordSigned(position) - item.top;
    if (x < l.innerLeft || x > l.innerRight || y < l.frameTop || y > l.frameBottom) return;
    // Reverses timeHistoryPoint: 100 pixels into the strip at 0.05 per pixel with the origin at 10
    // is time 15, and the row nearest to it is taken.
    const int32_t row = nearestTimeStep(seriesRows, seriesEditState.rowCount, (x - l.innerLeft) * l.timePerPixel + l.timeOrigin);
    if (row < 0 || row >= seriesEditState.rowCount) return;
    seriesEditState.currentRow = (int16_t)row;
    redraw();
}

intptr_t timeHistoryViewerProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    // Tested before everything else, so the initialising message is ignored as well while the flag
    // is set.
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        init(dialog);
        return 1;
    }
    if (message == msgLeftButtonDown) {
        onGraphClick(lng);
        return 0;
    }
    if (message == msgPaint) {
        // Nothing is drawn anew here. The low half of word names the item to paint and lng carries
        // the target it is copied to.
        if ((int16_t)(word & 0xffff) == viewerCanvas && isImageAllocated(&viewer.image))
            copyDcToWindow(viewer.image.dc, (WindowRef)lng);
        return 0;
    }
    if (message != msgCommand) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    SeriesEditState& s = seriesEditState;
    switch (item) {
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    // The stepping stops at the first and last rows; the break still leads to the redraw below.
    case viewerBack: if (s.currentRow > 0) --s.currentRow; break;
    case viewerForward: if (s.currentRow < s.rowCount - 1) ++s.currentRow; break;
    case viewerZoomIn: viewer.zoom = zoomTimeAxis(viewer.zoom, true, &viewer.zoomed); break;
    // Going out from 2 reaches 1 and clears zoomed, after which the layout covers the full time
    // span again.
    case viewerZoomOut: viewer.zoom = zoomTimeAxis(viewer.zoom, false, &viewer.zoomed); break;
    default:
        // Items 3 to 6 select data items 0 to 3; other items return without a redraw.
        if (item >= viewerFirstItem && item < viewerFirstItem + 4) viewer.dataItem = (int16_t)(item - viewerFirstItem);
        else return 1;
        break;
    }
    redraw();
    return 1;
}

}  // namespace

void showTimeHistoryViewer() {
    // With no rows there is nothing to draw, so the table dialog is not even hidden.
    if (seriesEditState.rowCount < 1) return;
    if (seriesDialog) showWindow(seriesDialog, showHide);
    runModalDialog(timeHistoryViewerDialog, programFrameWindow(), nullptr);
    // Deleted once the modal run has ended, because paint messages need the image until then.
    deleteOffscreenImage(&viewer.image);
    viewer.dialog = nullptr;
    if (seriesDialog) {
        showWindow(seriesDialog, showNormal);
        // The current row may have moved in the graph, so the table is brought up to date after it
        // reappears.
        showCurrentSeriesRow();
    }
}

// Returns a copy, which later drawings do not alter.
TimeHistoryLayout timeHistoryViewerLayout() { return viewer.layout; }
