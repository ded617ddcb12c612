// The placement of an imported model. The preview projects the models, turned by its
// rotation, onto the pane about the centre of both models' ranges; the imported model is
// drawn where the scale and offset will put it, so the user sees the result before
// anything is merged. A drag in the pane turns the preview (arcball) or pans it.
// LEAST: the DXF units line is not shown.
#include "exchange/part_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "attributes/windows/point_graph.h"
#include "exchange/imported_tables.h"
#include "geometry/curve_display_points.h"
#include "graphics/views/orientation_cube.h"
#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "model/model_set_aside.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/program_hooks.h"
#include "session/view_requests.h"

namespace {

// The dialog's unit: what it shows, the part it places and the preview image.
struct Placement {
    PlacementView view;
    // Points at the caller's tables while the dialog runs and is null at other times, so
    // drawPreview tests it before drawing the part.
    ImportedTables* part = nullptr;
    WindowRef dialog{};
    OffscreenImage image{};
    bool instantRefresh = true;
    // True while msgInitDialog fills the items. Commands, scrolls and button presses that arrive
    // meanwhile are ignored, so no half-filled dialog is read back into the view.
    bool initialising = false;
    int32_t fittedSize[2] = {-1, -1};    // the pane size the preview was last fitted to
    // The drag under way: 0 none, 1 pan, 2 turn; where it began and what it began from.
    int16_t drag = 0;
    // A drag is computed from this snapshot and the pointer's present place, not from the previous
    // move, so rounding does not build up over a long drag.
    PixelPoint anchor{};
    double startRotation[3][3] = {};
    int32_t startCentre[2] = {0, 0};
};
// One instance serves the dialog procedure, the drawing and the exported functions;
// placeAndMergeImportedTables resets the parts that must not carry over from one placement to the
// next.
Placement placement;

// The middle, 6000, gives zoom 1; the ends give 2^-6 = 1/64 and 2^6 = 64.
constexpr int32_t zoomRange = 12000;   // the trackbar: 2^((position - 6000) / 1000)

// Two runs of identifiers are computed rather than named: 22-27 and 28-33 hold minimum and maximum
// in turn for x, y and z (showRange), and the three offset edits must stay consecutive in the
// order X, Y, Z (readEdit and the dialog's start).
const DialogItemTemplate items[] = {
    {itemHeadline, itemStaticText, "Importing Model Adjustment", 6, 4, 220, 12, 0},
    {placementRotateRadio, itemRadioButton, "Rotate", 234, 4, 36, 10, 0},
    {placementMoveRadio, itemRadioButton, "Move", 272, 4, 32, 10, 0},
    {placementResetButton, itemPushButton, "Reset", 306, 2, 38, 13, 0},
    {placementPreview, itemCanvas, "", 6, 18, 220, 160, 0},
    {50, itemStaticText, "Zoom", 6, 184, 24, 10, 0},
    {placementZoomTrackbar, itemTrackbar, "", 32, 182, 120, 14, 0},
    {placementInstantBox, itemCheckBox, "Instant Image Refresh", 6, 200, 100, 10, 0},
    {placementRefreshButton, itemPushButton, "Refresh Image", 110, 198, 60, 14, 0},
    {51, itemGroupBox, "Offset", 234, 18, 110, 62, 0},
    {52, itemStaticText, "X", 240, 32, 10, 10, 0},
    {placementOffsetX, itemEdit, "", 252, 30, 84, 12, 0},
    {53, itemStaticText, "Y", 240, 46, 10, 10, 0},
    {placementOffsetY, itemEdit, "", 252, 44, 84, 12, 0},
    {54, itemStaticText, "Z", 240, 60, 10, 10, 0},
    {placementOffsetZ, itemEdit, "", 252, 58, 84, 12, 0},
    {55, itemStaticText, "Scale", 240, 88, 24, 10, 0},
    {placementScaleEdit, itemEdit, "", 266, 86, 70, 12, 0},
    {56, itemStaticText, "Imported model", 234, 106, 110, 10, 0},
    {22, itemStaticText, "", 234, 118, 55, 10, 0},
    {23, itemStaticText, "", 290, 118, 55, 10, 0},
    {24, itemStaticText, "", 234, 128, 55, 10, 0},
    {25, itemStaticText, "", 290, 128, 55, 10, 0},
    {26, itemStaticText, "", 234, 138, 55, 10, 0},
    {27, itemStaticText, "", 290, 138, 55, 10, 0},
    {57, itemStaticText, "Current model", 234, 152, 110, 10, 0},
    {28, itemStaticText, "", 234, 164, 55, 10, 0},
    {29, itemStaticText, "", 290, 164, 55, 10, 0},
    {30, itemStaticText, "", 234, 174, 55, 10, 0},
    {31, itemStaticText, "", 290, 174, 55, 10, 0},
    {32, itemStaticText, "", 234, 184, 55, 10, 0},
    {33, itemStaticText, "", 290, 184, 55, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 234, 198, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 292, 198, 50, 14, 0},
};

// Works on a range that starts inverted: the first point replaces both ends, and all three axes
// leave the inverted state together.
void widen(double* lo, double* hi, const double* p) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
    }
}

// Over the display points of the curves and the nodes of the surface meshes.
void measure(const ModelTables& t, double* lo, double* hi) {
    // A model with no points keeps this inverted range, and lo > hi is how showRanges and
    // fitPreview recognise an empty model.
    for (int k = 0; k < 3; ++k) lo[k] = 1e29, hi[k] = -1e29;
    for (int32_t i = 0; i < t.curveCount; ++i)
        for (const Curve* s = t.curveTable[i]; s; s = s->next) {
            // The points land in the shared CurvePointBuffer, which the next tessellation reuses,
            // so they are taken up before moving to the next curve.
            tessellateCurve(s);
            for (int32_t j = 0; j < CurvePointBuffer.pointCount; ++j) widen(lo, hi, CurvePointBuffer.points[j]);
        }
    for (int32_t i = 0; i < t.surfaceMeshCount; ++i)
        for (int32_t j = 0; j < t.surfaceMeshTable[i]->nodeCount; ++j)
            widen(lo, hi, t.surfaceMeshTable[i]->nodes[j]->coordinates);
}

// Scales about the model origin, then shifts: coordinate 10 with scale 2 and offset 5 becomes 25.
// The same scale and offset go to placeImportedTables after O.K., which is why the preview matches
// the merge.
void placed(const double* p, double* out) {
    const PlacementView& v = placement.view;
    for (int k = 0; k < 3; ++k) out[k] = v.scale * p[k] + v.offset[k];
}

// Fills six consecutive items, the minimum of axis k at first + 2k and its maximum one further;
// with first = 22 the z pair goes to 26 and 27.
void showRange(int16_t first, const double* lo, const double* hi) {
    const char* axis[3] = {"x = %-10.2f", "y = %-10.2f", "z = %-10.2f"};
    char text[40];
    for (int k = 0; k < 3; ++k) {
        std::snprintf(text, sizeof text, axis[k], lo[k]);
        setDialogItemText(placement.dialog, first + 2 * k, text);
        std::snprintf(text, sizeof text, "%10.2f", hi[k]);
        setDialogItemText(placement.dialog, first + 2 * k + 1, text);
    }
}

void showRanges() {
    const PlacementView& v = placement.view;
    double lo[3], hi[3];
    // Placing the two corners is enough, since there is no rotation in the placement itself and
    // readEdit refuses scales below 1e-5, so minimum and maximum do not swap.
    placed(v.importedMin, lo);
    placed(v.importedMax, hi);
    showRange(22, lo, hi);
    // Testing x alone suffices, because widen moves all three axes for each point.
    if (v.openMin[0] > v.openMax[0]) {
        setDialogItemText(placement.dialog, 28, "The base");
        setDialogItemText(placement.dialog, 30, "model is");
        setDialogItemText(placement.dialog, 32, "empty.");
        for (int16_t item : {29, 31, 33}) setDialogItemText(placement.dialog, item, "");
    } else {
        showRange(28, v.openMin, v.openMax);
    }
}

// Draws curves only; surface meshes count towards the measured range but are not drawn. The caller
// selects the pen.
void drawCurves(const ModelTables& t, bool asPlaced) {
    for (int32_t i = 0; i < t.curveCount; ++i)
        for (const Curve* s = t.curveTable[i]; s; s = s->next) {
            tessellateCurve(s);
            // Each curve is copied out of the shared buffer, so the open model and the imported
            // one go through the same projection and the buffer stays unchanged.
            std::vector<std::array<double, 3>> points((size_t)CurvePointBuffer.pointCount);
            for (int32_t j = 0; j < CurvePointBuffer.pointCount; ++j) {
                if (asPlaced) placed(CurvePointBuffer.points[j], points[(size_t)j].data());
                else std::copy(CurvePointBuffer.points[j], CurvePointBuffer.points[j] + 3, points[(size_t)j].data());
            }
            for (size_t j = 0; j < points.size(); ++j) {
                int32_t x, y;
                placementPixelOf(points[j].data(), &x, &y);
                if (j == 0) moveToPoint(x, y);
                else lineToPoint(x, y);
            }
        }
}

void fitPreview();

void drawPreview() {
    WindowRef canvas = getDialogItem(placement.dialog, placementPreview);
    PixelRect content;
    if (!getPointGraphCanvas(canvas, &content)) return;
    // The pane takes its final size only once the dialog is laid out.
    fitPreview();
    PointGraphDrawing drawing;
    // The black pen is created after this check, so an early return leaves nothing to delete.
    if (!beginPointGraphDrawing(&placement.image, canvas, content, &drawing)) return;
    PenRef black = createSolidPen(1, rgbColor(0, 0, 0));
    selectPen(drawing.grey);
    drawCurves(modelTables, false);
    // The imported model is drawn second and so lies on top of the grey open model where they
    // cross.
    selectPen(black);
    if (placement.part) drawCurves(placement.part->tables, true);
    // The black pen must be out of the device context before it is deleted below; GDI does not
    // delete a selected pen properly.
    selectPen(drawing.grey);
    endPointGraphDrawing(&placement.image, canvas, &drawing);
    deleteGdiObject(black);
    // Counts completed drawings; the early returns above leave it unchanged.
    placement.view.drawings++;
}

// Sets the projection's centre on each call, but its scale and centre pixel only when the pane has
// changed size. The zoom is a separate factor and survives a refit.
void fitPreview() {
    PlacementView& v = placement.view;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        // The imported range is taken as read, without scale and offset, so editing those moves
        // the part in the pane and not the view. An empty model's inverted range drops out of min
        // and max; with both empty the centre becomes 0.
        lo[k] = std::min(v.openMin[k], v.importedMin[k]);
        hi[k] = std::max(v.openMax[k], v.importedMax[k]);
        v.centre[k] = lo[k] > hi[k] ? 0.0 : 0.5 * (lo[k] + hi[k]);
    }
    PixelRect pane{};
    getClientRect(getDialogItem(placement.dialog, placementPreview), &pane);
    // A pan is kept until the pane changes size.
    if (placement.fittedSize[0] == pane.right - pane.left && placement.fittedSize[1] == pane.bottom - pane.top) return;
    placement.fittedSize[0] = pane.right - pane.left;
    placement.fittedSize[1] = pane.bottom - pane.top;
    double w = pane.right - pane.left, h = pane.bottom - pane.top;
    // Fits the unturned x and y extents into nine tenths of the pane. A pane of 440 by 320 and a
    // range of 100 by 40 give 3.96 and 7.2, and the smaller wins. A flat or empty axis gives 1e29
    // so that it does not limit the other; if neither axis limits, the scale falls back to 1.
    double sx = hi[0] - lo[0] < 1e-15 ? 1e29 : w / (hi[0] - lo[0]) * 0.9;
    double sy = hi[1] - lo[1] < 1e-15 ? 1e29 : h / (hi[1] - lo[1]) * 0.9;
    v.previewScale = std::min(sx, sy);
    if (v.previewScale >= 1e29) v.previewScale = 1.0;
    v.centrePixel[0] = pane.left + (int32_t)(w / 2);
    v.centrePixel[1] = pane.top + (int32_t)(h / 2);
}

// With the instant refresh off, edits change the view but not the image; "always" is for callers
// that must redraw regardless.
void refresh(bool always = false) {
    if (placement.instantRefresh || always) drawPreview();
}

void readEdit(int16_t item) {
    double value = 0;
    // Unreadable text leaves the old value in force. The comparison is written negated so that a
    // NaN, which fails every comparison, is refused along with values of 1e29 and beyond.
    if (!getDialogItemReal(placement.dialog, item, &value) || !(std::fabs(value) < 1e29)) return;
    PlacementView& v = placement.view;
    if (item == placementScaleEdit) {
        if (value < 1e-5) return;   // the scale in force stays
        v.scale = value;
    } else {
        // The item's distance from the X edit is the axis index, 0 to 2.
        v.offset[item - placementOffsetX] = value;
    }
    showRanges();
    refresh();
}

void readZoom() {
    int32_t position = getTrackbarPosition(getDialogItem(placement.dialog, placementZoomTrackbar));
    // Each 1000 steps doubles or halves: 7000 gives 2, 5000 gives 0.5.
    placement.view.previewZoom = std::pow(2.0, (position - zoomRange / 2) / 1000.0);
    refresh(true);
}

void showDragMode() {
    checkRadioButton(placement.dialog, placementRotateRadio, placementMoveRadio,
                     placement.view.dragMode ? placementRotateRadio : placementMoveRadio);
}

// The pointer in the pane's own pixels.
PixelPoint panePoint(intptr_t position, PixelRect* pane) {
    PixelRect r;
    getDialogItemClientRect(placement.dialog, placementPreview, &r);
    *pane = PixelRect{0, 0, r.right - r.left, r.bottom - r.top};
    // The message carries the pointer in the dialog's client pixels, so the pane's corner is
    // subtracted. The words are read signed because a pointer left of or above the dialog has
    // negative coordinates.
    return PixelPoint{lowWordSigned(position) - r.left, highWordSigned(position) - r.top};
}

// The middle button always turns; else the left turns in "Rotate" and pans in "Move", the
// right the other way round.
void startDrag(uint32_t message, intptr_t position) {
    PixelRect pane;
    PixelPoint p = panePoint(position, &pane);
    // Presses outside the pane start nothing; the right and bottom edges are exclusive.
    if (p.x < pane.left || p.x >= pane.right || p.y < pane.top || p.y >= pane.bottom) return;
    bool turn = message == msgMiddleButtonDown || ((message == msgLeftButtonDown) == (placement.view.dragMode != 0));
    if (turn) {
        // The ball: centred on the pane, radius half its smaller side; a press outside the
        // square round the centre starts nothing.
        PixelPoint centre{pane.right / 2, pane.bottom / 2};
        int16_t radius = (int16_t)(std::min(pane.right, pane.bottom) / 2);
        if (!isWithinSquareOfCentre(p, centre, radius)) return;
    }
    // Set only after all checks have passed, since a non-zero value makes mouse moves act. A
    // second button pressed during a drag starts afresh from the view as it then stands.
    placement.drag = turn ? 2 : 1;
    placement.anchor = p;
    std::memcpy(placement.startRotation, placement.view.rotation, sizeof placement.startRotation);
    placement.startCentre[0] = placement.view.centrePixel[0];
    placement.startCentre[1] = placement.view.centrePixel[1];
}

void followDrag(intptr_t position) {
    PixelRect pane;
    PixelPoint p = panePoint(position, &pane);
    PlacementView& v = placement.view;
    if (placement.drag == 1) {
        // With a start centre of 220, a press at 100 and the pointer now at 130, the centre goes
        // to 250.
        v.centrePixel[0] = placement.startCentre[0] + p.x - placement.anchor.x;
        v.centrePixel[1] = placement.startCentre[1] + p.y - placement.anchor.y;
    } else {
        PixelPoint centre{pane.right / 2, pane.bottom / 2};
        int16_t radius = (int16_t)(std::min(pane.right, pane.bottom) / 2);
        // Beyond the ball's rim the pointer turns nothing.
        if (distanceFromCentre(p, centre) > radius) return;
        double d[3][3];
        computeArcballRotation(placement.anchor.x, placement.anchor.y, p.x, p.y, centre.x, centre.y, radius, d);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double sum = 0;
                // Points are multiplied as rows (see placementPixelOf), so start times drag
                // applies the earlier rotation first and then turns about the screen's axes.
                // Swapping the factors would turn about the model's axes instead.
                for (int k = 0; k < 3; ++k) sum += placement.startRotation[i][k] * d[k][j];
                v.rotation[i][j] = sum;
            }
    }
    // A drag always redraws, whatever "Instant Image Refresh" says.
    drawPreview();
}

intptr_t placementProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        placement.dialog = dialog;
        placement.initialising = true;
        setItemHeadlineFont(dialog, itemHeadline);
        PlacementView& v = placement.view;
        setDialogItemReal(dialog, placementScaleEdit, v.scale);
        for (int k = 0; k < 3; ++k) setDialogItemReal(dialog, placementOffsetX + k, v.offset[k]);
        WindowRef bar = getDialogItem(dialog, placementZoomTrackbar);
        setTrackbarRange(bar, 0, zoomRange);
        setTrackbarPosition(bar, zoomRange / 2);
        fitPreview();
        showRanges();
        setCheckBox(dialog, placementInstantBox, placement.instantRefresh);
        disableDialogItem(dialog, placementRefreshButton);
        showDragMode();
        drawPreview();
        placement.initialising = false;
        return 1;
    }
    if (message == msgLeftButtonDown || message == msgRightButtonDown || message == msgMiddleButtonDown) {
        if (!placement.initialising) startDrag(message, lng);
        return 0;
    }
    if (message == msgMouseMove) {
        if (placement.drag) followDrag(lng);
        return 0;
    }
    if (message == msgLeftButtonUp || message == msgRightButtonUp || message == msgMiddleButtonUp) {
        // Releasing any button ends the drag, whichever one began it.
        placement.drag = 0;
        return 0;
    }
    if (message == msgPaint) {
        // Repainting copies the kept image without drawing the models again; before the first
        // drawing there is no image to copy.
        if ((int16_t)(word & 0xffff) == placementPreview && isImageAllocated(&placement.image))
            copyDcToWindow(placement.image.dc, (WindowRef)lng);
        return 0;
    }
    if (message == msgHorizontalScroll) {
        if (!placement.initialising) readZoom();
        return 1;
    }
    if (message != msgCommand || placement.initialising) return 0;
    switch ((int16_t)(word & 0xffff)) {
    // Only the result 1 leads to a merge in placeAndMergeImportedTables.
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    case placementZoomTrackbar: readZoom(); return 1;
    case placementOffsetX:
    case placementOffsetY:
    case placementOffsetZ:
    case placementScaleEdit: readEdit((int16_t)(word & 0xffff)); return 1;
    case placementInstantBox:
        // The flag decides and the box is set from it, so the two cannot drift apart here.
        placement.instantRefresh = !placement.instantRefresh;
        setCheckBox(dialog, placementInstantBox, placement.instantRefresh);
        if (placement.instantRefresh) disableDialogItem(dialog, placementRefreshButton);
        else enableDialogItem(dialog, placementRefreshButton);
        // Switching the box on draws at once, which shows edits made while it was off; switching
        // it off draws nothing.
        refresh();
        return 1;
    case placementRefreshButton: refresh(true); return 1;
    case placementRotateRadio:
    case placementMoveRadio:
        placement.view.dragMode = (int16_t)(word & 0xffff) == placementRotateRadio ? 1 : 0;
        showDragMode();
        return 1;
    case placementResetButton:
        // Restores the unturned view only; pan, zoom, scale and offsets keep their values.
        placement.view.rotation[0][0] = placement.view.rotation[1][1] = placement.view.rotation[2][2] = 1;
        placement.view.rotation[0][1] = placement.view.rotation[0][2] = placement.view.rotation[1][0] = 0;
        placement.view.rotation[1][2] = placement.view.rotation[2][0] = placement.view.rotation[2][1] = 0;
        drawPreview();
        return 1;
    default: return 0;
    }
}

const DialogTemplate templates[] = {
    {partPlacementDialog, "Importing Model Adjustment", 350, 218, items, (int32_t)(sizeof items / sizeof items[0]),
     placementProc},
};
DialogTemplateTable placementTemplates(templates, 1);

}  // namespace

// Refers to the live state, not a copy. The scale and offsets stay readable after the dialog
// closes, until the next placement resets them.
const PlacementView& placementView() { return placement.view; }

void placementPixelOf(const double* p, int32_t* x, int32_t* y) {
    const PlacementView& v = placement.view;
    // Scale and zoom combine into pixels per model unit.
    double k = v.previewScale * v.previewZoom;
    // Each screen coordinate sums the turned model coordinates, the second column negated
    // so that y runs up the pane; truncated after every addition.
    int32_t screen[2];
    for (int j = 0; j < 2; ++j) {
        double sum = 0;
        // Without rotation, at 2 pixels per unit, a point 10.4 right of and above the centre gives
        // 20 and -20, so it lands 20 pixels right of and above the centre pixel. Truncating per
        // step matters: terms of 0.6 and 0.6 give 0, where their sum cut once would give 1. The
        // third rotation column, the depth, is not used, so there is no perspective.
        for (int c = 0; c < 3; ++c) sum = (double)(int32_t)(sum + (p[c] - v.centre[c]) * v.rotation[c][j] * (j ? -k : k));
        screen[j] = (int32_t)(sum + v.centrePixel[j]);
    }
    *x = screen[0];
    *y = screen[1];
}

int32_t countPreviewPixels(uint32_t rgb, const PixelRect& within, PixelRect* span) {
    *span = PixelRect{1, 1, 0, 0};
    // Starts inverted, so a count of 0 comes with left > right. After a match, right and bottom
    // are the last matching pixels themselves, unlike the exclusive edges of "within".
    span->left = 1 << 30, span->top = 1 << 30, span->right = -1, span->bottom = -1;
    if (!isImageAllocated(&placement.image)) return 0;
    BitmapRef bitmap = placement.image.bitmap;
    int32_t width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap), stride = getBitmapStride(bitmap);
    std::vector<uint8_t> pixels((size_t)stride * height);
    readBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
    int32_t count = 0;
    // The wanted rectangle is clipped to the bitmap, so one reaching beyond it reads no stray
    // memory.
    for (int32_t y = std::max(0, within.top); y < std::min(height, within.bottom); ++y)
        for (int32_t x = std::max(0, within.left); x < std::min(width, within.right); ++x) {
            const uint8_t* p = &pixels[(size_t)y * stride + x * 4];
            // The bitmap stores blue, green, red and an ignored fourth byte; the value compared
            // has red lowest, so bytes 0, 0, 255 become 255, pure red.
            uint32_t colour = (uint32_t)p[2] | ((uint32_t)p[1] << 8) | ((uint32_t)p[0] << 16);
            if (colour != rgb) continue;
            ++count;
            span->left = std::min(span->left, x);
            span->right = std::max(span->right, x);
            span->top = std::min(span->top, y);
            span->bottom = std::max(span->bottom, y);
        }
    return count;
}

bool placeBuiltImport(void (*build)(const void* context), const void* context) {
    // The build writes into the global model tables, so the open model must be set aside before
    // they are reset, or it would be lost.
    holdOpenModelForPart();
    resetModelTables();
    growPropertySetTable();
    growSecondFieldPropertySetTable();
    build(context);
    ImportedTables part;
    // Takes the built tables into the part and brings the open model back; the placement below
    // needs both, as it measures and draws modelTables against the part.
    returnOpenModelWithPart(&part.tables, &part.sets);
    return placeAndMergeImportedTables(part);
}

bool placeAndMergeImportedTables(ImportedTables& part) {
    // Each placement starts unturned and fitted; the drag mode carries over.
    const uint8_t dragMode = placement.view.dragMode;
    placement.view = PlacementView{};
    placement.view.dragMode = dragMode;
    // No pane has size -1, so the first fitPreview is forced to fit.
    placement.fittedSize[0] = placement.fittedSize[1] = -1;
    placement.drag = 0;
    measure(modelTables, placement.view.openMin, placement.view.openMax);
    measure(part.tables, placement.view.importedMin, placement.view.importedMax);
    // Must be set before the dialog runs, because its initialisation already draws the part.
    placement.part = &part;
    WindowRef owner = programHooks.frameWindow ? programHooks.frameWindow() : WindowRef{};
    intptr_t end = runModalDialog(partPlacementDialog, owner, placementProc);
    placement.part = nullptr;
    placement.dialog = WindowRef{};
    if (isImageAllocated(&placement.image)) deleteOffscreenImage(&placement.image);
    // Cancel and any other ending than O.K. drop the part and leave the open model as it was.
    if (end != 1) {
        discardImportedTables(part);
        return false;
    }
    // Placed while still apart from the open model, so the scale and offset reach the imported
    // tables alone; the merge has to come second.
    placeImportedTables(part, placement.view.scale, placement.view.offset);
    mergeImportedTables(part);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}
