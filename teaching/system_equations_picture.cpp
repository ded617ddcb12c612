// The picture of the system equations view as numbers and rectangles: the picture
// copies in shown order, the text of a cell by number format, the common power of
// ten, the cell sizes, the panels of the storage forms and the rectangle of a cell.
#include "teaching/system_equations.h"

#include "teaching/frontal_demonstration.h"

#include "platform/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Cell sizes, gaps, panels and the scroll offset live in this shared state, so computeMatrixLayout
// must have run before a cell rectangle is asked for.
SystemEquationsView& V = systemEquations;

// Pixel widths for number formats 1 to 6, indexed by the format minus 1. They follow the text
// length: format 1 prints 5 characters in 26 pixels, format 5 prints 9 in 50.
constexpr int16_t numericCellWidths[6] = {26, 32, 38, 44, 50, 50};

// Panels and cells are computed as if nothing were scrolled; this turns them into window pixels.
// findCellAtPoint adds the same offset back, so the two must stay opposite.
PixelRect shifted(PixelRect r) {
    r.left -= V.pictureScroll.x;
    r.right -= V.pictureScroll.x;
    r.top -= V.pictureScroll.y;
    r.bottom -= V.pictureScroll.y;
    return r;
}

}  // namespace

// The working system stays in natural equation order and is rearranged just for the picture. With
// n = 3 and equationOrder {2, 0, 1}, shown column 0, row 1 takes entry 2 * 3 + 0 = 6 and goes to
// index 1.
void copyMatrixForPicture() {
    size_t count = (size_t)V.n * V.n;
    V.shownMatrix.resize(count);
    V.shownFilled.resize(count);
    for (int32_t c = 0; c < V.n; ++c)
        for (int32_t r = 0; r < V.n; ++r) {
            size_t from = (size_t)V.equationOrder[c] * V.n + V.equationOrder[r];
            V.shownMatrix[(size_t)c * V.n + r] = V.workMatrix[from];
            V.shownFilled[(size_t)c * V.n + r] = V.workFilled[from];
        }
}

// The order is that of the matrix copy, so row i of the force column belongs to the same equation
// as matrix row i.
void copyForceForPicture() {
    V.shownForce.resize(V.n);
    V.shownForceFilled.resize(V.n);
    for (int32_t i = 0; i < V.n; ++i) {
        V.shownForce[i] = V.workForce[V.equationOrder[i]];
        V.shownForceFilled[i] = V.workForceFilled[V.equationOrder[i]];
    }
}

// State 1 is a value, 0 a stored zero and anything else an empty place. A negative column means
// the force column, whose layout depends on V.solved and not on the number format.
void formatCellValue(int32_t column, int16_t state, double value, char* text, int32_t capacity) {
    if (column < 0) {
        if (state == 0) snprintf(text, capacity, "    0    ");
        else if (state != 1) snprintf(text, capacity, "    .    ");
        else if (!V.solved) snprintf(text, capacity, "%8g ", value);
        else snprintf(text, capacity, value > 0.0 ? " %.3e " : "%.3e ", value);
        return;
    }
    static const char* zeros[6] = {"  0  ", "  0   ", "   0   ", "   0    ", "    0    ", "    0    "};
    static const char* empties[6] = {"  .  ", "  .   ", "   .   ", "   .    ", "    .    ", "    .    "};
    // The clamp keeps a format outside 1 to 6 from indexing past the six-entry tables.
    int16_t f = std::clamp<int16_t>(V.matrixNumberFormat, 1, 6) - 1;
    if (state == 0) {
        snprintf(text, capacity, "%s", zeros[f]);
        return;
    }
    if (state != 1) {
        snprintf(text, capacity, "%s", empties[f]);
        return;
    }
    // The first five formats show the value over the common scale: 12345 at scale 10000 prints as
    // 1.23 in format 2. The last one carries its own exponent and stays unscaled.
    switch (f) {
    case 0: snprintf(text, capacity, "%4.1f ", value / V.displayScale); break;
    case 1: snprintf(text, capacity, "%5.2f ", value / V.displayScale); break;
    case 2: snprintf(text, capacity, "%6.3f ", value / V.displayScale); break;
    case 3: snprintf(text, capacity, "%7.4f ", value / V.displayScale); break;
    case 4: snprintf(text, capacity, "%8.5f ", value / V.displayScale); break;
    default: snprintf(text, capacity, "%8.2g ", value); break;
    }
}

// Finds the power of ten that brings the largest value between 1 and 10: 12345 gives exponent 4,
// and 0.02 has logarithm -1.7, less 1 is -2.7, cut to -2, so it shows as 2.
void computeDisplayScale(double largest, int16_t* exponent, double* scale) {
    // The logarithm of zero is minus infinity, so a vanishing system gets the neutral scale 1.
    if (largest < 1e-50) {
        *exponent = 0;
        *scale = 1.0;
        return;
    }
    double power = std::log10(largest);
    *exponent = (int16_t)std::trunc(largest >= 1.0 ? power : power - 1.0);
    *scale = std::pow(10.0, *exponent);
}

// The first layout after preparation, or a call without an area, takes the size from a table by n;
// otherwise the cells are fitted to the area. The pending flag is used up by the first call.
void computeAutoCellSize(const PixelRect* area) {
    int32_t n = std::max(V.n, 1);
    if (V.firstLayoutPending || !area) {
        V.firstLayoutPending = 0;
        static const int32_t limits[5] = {25, 50, 100, 130, 200};
        static const int16_t sizes[6] = {10, 5, 3, 2, 2, 1}, gaps[6] = {1, 1, 1, 1, 0, 0};
        // With n = 60 the limits 25 and 50 are passed, so k = 2 gives cells of 3 pixels with a gap
        // of 1.
        int k = 0;
        while (k < 5 && n >= limits[k]) ++k;
        V.autoCellSize = sizes[k];
        V.autoCellGap = gaps[k];
        return;
    }
    int32_t width = area->right - area->left, height = area->bottom - area->top;
    // s is the whole step, cell plus gap. An area of 600 x 500 with n = 40 gives min(550 / 42, 468
    // / 40) = 11, hence gap 2 and cell 9.
    int32_t s = std::min((width - 50) / (n + 2), (height - 32) / n);
    V.autoCellGap = s > 10 ? 2 : (s > 2 ? 1 : 0);
    V.autoCellSize = (int16_t)std::max(1, s - V.autoCellGap);
}

void setCellDimensions() {
    if (V.pictureMode) {
        V.cellWidth = V.cellHeight = V.forceCellWidth = V.autoCellSize;
        V.cellGapX = V.cellGapY = V.autoCellGap;
        return;
    }
    V.cellWidth = numericCellWidths[std::clamp<int16_t>(V.matrixNumberFormat, 1, 6) - 1];
    V.cellHeight = 12;
    V.cellGapX = 4;
    V.cellGapY = 0;
    V.forceCellWidth = 50;
}

// The rectangle ends at the main view's right edge; width 510 and height 200 in a view 800 wide
// give {280, 40, 800, 291}. The default view serves when there is no main window.
PixelRect placeTeachingWindowRect(int32_t width, int32_t height) {
    PixelRect view = {0, 0, 800, 600};
    if (WindowRef main = programMainView()) getWindowRect(main, &view);
    return PixelRect{view.right - width - 10, 40, view.right, height + 91};
}

void layoutMatrixPanels() {
    int32_t n = V.n;
    int32_t X = V.cellWidth + V.cellGapX, Y = V.cellHeight + V.cellGapY;
    int32_t W = X * n, H = Y * n, Fw = V.forceCellWidth + V.cellGapX;
    // The larger count of the two orders sets the panel width, so partitioning does not change it.
    // For n = 10 and 34 entries the panel gets 34 / 10 + 2 = 5 columns.
    int64_t skyline = std::max(V.skylineEntryCountPartitioned, V.skylineEntryCountNatural);
    int32_t C = (int32_t)(n > 0 ? skyline / n : 0) + 2, S = X * C;
    V.matrixPanel = PixelRect{8, 50, W + 12, H + 54};
    V.skylinePanel = PixelRect{V.matrixPanel.right + 5, 50, V.matrixPanel.right + S + 9, H + 54};
    V.secondPanelOffset = V.matrixPanel.right - V.matrixPanel.left + 5;
    V.forcePanel = PixelRect{V.matrixPanel.right + 5, 50, V.matrixPanel.right + Fw + 9, H + 54};
    V.skylineForcePanel = PixelRect{V.skylinePanel.right + 5, 50, V.skylinePanel.right + Fw + 9, H + 54};
    int32_t w1 = std::max(V.forcePanel.right - V.matrixPanel.left + 20, 510);
    int32_t w5 = std::max(V.skylineForcePanel.right - V.matrixPanel.left + 20, 510);
    V.squareFormsWindowRect = placeTeachingWindowRect(w1, H + 62);
    V.symmetricSkylineWindowRect = placeTeachingWindowRect(w5, H + 62);
    layoutFrontalPanels();
}

// Built on matrixPanel, so that must be laid out first; the width follows frontRowCount and has to
// be computed again when that changes.
void layoutFrontalPanels() {
    int32_t X = V.cellWidth + V.cellGapX, Y = V.cellHeight + V.cellGapY, Fw = V.forceCellWidth + V.cellGapX;
    int32_t R = X * std::max(frontal.frontRowCount, 0);
    V.frontPanel = V.matrixPanel;
    V.frontPanel.right = V.matrixPanel.left + R + 4;
    V.frontForcePanel = PixelRect{V.frontPanel.right + 5, V.frontPanel.top, V.frontPanel.right + Fw + 9, V.frontPanel.bottom};
    int32_t w6 = std::max(V.frontForcePanel.right - V.frontPanel.left + 20, 510);
    V.frontalWindowRect = placeTeachingWindowRect(w6, Y * V.n + 62);
}

void computeMatrixLayout(const PixelRect* area) {
    computeAutoCellSize(area);
    setCellDimensions();
    layoutMatrixPanels();
}

// a is the column and b the row; b = -1 means row a of the force column, whose panel follows
// V.storageForm, not the form passed in. False means the form has no place for the entry, and the
// rectangle is left alone.
bool computeMatrixCellRect(int32_t a, int32_t b, PixelRect* rect, int16_t form) {
    int32_t X = V.cellWidth + V.cellGapX, Y = V.cellHeight + V.cellGapY;
    int32_t left, top;
    if (b < 0) {
        const PixelRect& panel = V.storageForm == formSymmetricSkyline ? V.skylineForcePanel
                                 : V.storageForm == formFrontal        ? V.frontForcePanel
                                                                       : V.forcePanel;
        left = panel.left + 2;
        top = a * Y + 52;
        *rect = shifted(PixelRect{left, top, left + V.forceCellWidth, top + V.cellHeight});
        return true;
    }
    switch (form) {
    case formSquare:
    case formFrontal:
        left = a * X + 10;
        top = b * Y + 52;
        break;
    case formSymmetric:
        if (a < b) return false;
        left = a * X + 10;
        top = b * Y + 52;
        break;
    case formBand:
        if (a < b) return false;
        // Diagonals become picture columns: entry column 5, row 3 stands in picture column 2, row
        // 3.
        left = (a - b) * X + 10;
        top = b * Y + 52;
        break;
    case formSkyline: {
        if (a < b || a >= V.n || (int32_t)V.skylinePointers.size() <= a + 1) return false;
        // A skyline column is stored from its diagonal upward and the array is wrapped every n
        // entries. With pointers {0, 1, 3, 6} and n = 3, column 2, row 1 has p = 3 + 1 = 4, so
        // picture column 1, row 1.
        int32_t p = V.skylinePointers[a] + (a - b);
        if (p >= V.skylinePointers[a + 1]) return false;
        left = (p / V.n) * X + 10 + (V.storageForm == formSymmetricSkyline ? V.secondPanelOffset : 0);
        top = (p % V.n) * Y + 52;
        break;
    }
    default: return false;
    }
    *rect = shifted(PixelRect{left, top, left + V.cellWidth, top + V.cellHeight});
    return true;
}

// The inverse of computeMatrixCellRect for matrix cells; both results stay -1 where the form
// stores nothing.
void mapPictureCellToEntry(int32_t column, int32_t row, int16_t form, int32_t* columnEquation,
                           int32_t* rowEquation) {
    *columnEquation = *rowEquation = -1;
    if (row < 0 || column < 0 || column >= V.n || row >= V.n) return;
    int32_t c = column, r = row;
    switch (form) {
    case formSquare: break;
    case formSymmetric:
        if (column < row) return;
        break;
    case formBand:
        c = column + row;
        if (c >= V.n) return;
        break;
    case formSkyline: {
        int64_t address = (int64_t)V.n * column + row;
        if (address >= V.skylinePointers[V.n]) return;
        // upper_bound finds the first pointer beyond the address, one past the owning column. With
        // pointers {0, 1, 3, 6}, address 4 stops at index 3, so column 2 and row 2 - (4 - 3) = 1.
        c = (int32_t)(std::upper_bound(V.skylinePointers.begin(), V.skylinePointers.end(), (int32_t)address) -
                      V.skylinePointers.begin()) - 1;
        r = c - (int32_t)(address - V.skylinePointers[c]);
        break;
    }
    default: return;
    }
    *columnEquation = c;
    *rowEquation = r;
}

PixelRect elementMatrixCellRect(int32_t column, int32_t row, PixelPoint origin) {
    int32_t left = origin.x + column * (V.cellWidth + V.cellGapX), top = origin.y + row * (V.cellHeight + V.cellGapY);
    return PixelRect{left, top, left + V.cellWidth, top + V.cellHeight};
}

// A move of 300 by 400 pixels in steps of 20 gives 25 steps of 12 and 16. A distance shorter than
// one step gives no flight, which also avoids dividing by zero.
ElementFlight planElementFlight(PixelPoint centre, PixelPoint target, int32_t stepPixels) {
    if (stepPixels <= 0) return ElementFlight{0, 0.0, 0.0};
    double dx = target.x - centre.x, dy = target.y - centre.y;
    int32_t steps = (int32_t)(std::sqrt(dx * dx + dy * dy) / stepPixels);
    if (steps <= 0) return ElementFlight{0, 0.0, 0.0};
    return ElementFlight{steps, dx / steps, dy / steps};
}

// The top-left corner moves while the source size is kept; the target's size comes with the last
// frame. From left 10 to 110, frame 5 of 10 stands at 60.
PixelRect interpolateFlightRect(const PixelRect& target, const PixelRect& source, int32_t frame, int32_t frames) {
    if (frame <= 0 || frames <= 0) return source;
    if (frame >= frames) return target;
    double f = (double)frame / frames;
    int32_t left = (int32_t)(target.left * f + source.left * (1.0 - f));
    int32_t top = (int32_t)(target.top * f + source.top * (1.0 - f));
    return PixelRect{left, top, left + (source.right - source.left), top + (source.bottom - source.top)};
}
