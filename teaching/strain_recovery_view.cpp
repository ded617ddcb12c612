// The "Recovery & Smoothing" window: start and close of the strain recovery view, the
// solved displacements it reads, the "Recovery" menu and its popups, and the picture
// of the grids (wireframe, shading or contour bands) with its caption.
#include "session/running_command.h"
#include "session/tool_state.h"
#include "teaching/strain_recovery.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/angle_weights.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "results/contours_animation.h"
#include "results/result_windows.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "attributes/records/property_set_records.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations.h"
#include "teaching/table_outline.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <cmath>

namespace {

// Menu handlers, mouse handlers and painting all work on this one shared record. A handler changes
// a field and asks for a redraw, and the picture is built again from the fields.
StrainRecoveryState& R = strainRecovery;
// Holds the picture between paints. It is discarded when the window is resized or closed, so an
// image of the old size is not used again.
OffscreenImage recoveryImage = {nullptr, nullptr, nullptr};
constexpr uint16_t recoveryTemplate = 5982;

intptr_t recoveryProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
constexpr uint16_t recoveryTextTemplate = 5983;
intptr_t recoveryTextProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
OffscreenImage recoveryTextImage = {nullptr, nullptr, nullptr};
// These ids tie the two template items to the getDialogItem lookups that place the bars and
// recognise which one was moved.
constexpr int16_t textVerticalBar = 760, textHorizontalBar = 761;
constexpr int32_t textBarThickness = 16;
// Both bars start hidden, and the places given here do not last: setRecoveryTextScrollRange moves
// a bar to its edge and shows it once the listing needs it.
const DialogItemTemplate recoveryTextItems[] = {
    {textVerticalBar, itemScrollBar, "", 0, 0, 10, 40, itemStyleVertical | itemStyleHidden},
    {textHorizontalBar, itemScrollBar, "", 0, 50, 40, 10, itemStyleHidden},
};
const DialogTemplate recoveryTemplates[] = {
    {recoveryTemplate, "Recovery & Smoothing", 200, 185, nullptr, 0, recoveryProc},
    {recoveryTextTemplate, "Recovery Text", 200, 230, recoveryTextItems, 2, recoveryTextProc},
};
// The count must equal the number of entries in recoveryTemplates.
DialogTemplateTable recoveryTemplateTable(recoveryTemplates, 2);

// Menu positions of the "Recovery" menu.
enum : int16_t {
    // These numbers must follow the order of the items in the menu itself. Positions without a
    // name here fall to the default case of handleRecoveryMenu, which changes nothing and does not
    // redraw.
    itemWireframe = 6, itemShading = 7, itemContour = 8, itemHideLevel = 10, itemNodeLegs = 11, itemPointLegs = 12,
    itemPoints = 13, itemEnlarge = 15, itemReduce = 16, itemMoreLines = 17, itemFewerLines = 18, itemScaleBar = 20
};

// Solved displacements of every node, x and y, from the stored results of the current step.
void loadSolvedDisplacements() {
    // Both arrays are zeroed first, so a node that is skipped below, or a failed load of the
    // results, leaves zero displacement and not values from an earlier solution.
    R.displacementX.assign(modelTables.nodeCount, 0.0);
    R.displacementY.assign(modelTables.nodeCount, 0.0);
    int32_t count = 0;
    if (!loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count)) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        // The node is numbered with its row in the table, which is also its index in the two
        // displacement arrays.
        node->index = i;
        // Both components must lie inside the loaded values. With count 10, a node whose firstDof
        // is 8 reads values 8 and 9, while firstDof 9 would need value 10 and is skipped.
        if (node->dofCount <= 0 || node->firstDof < 0 || node->firstDof + 1 >= count) continue;
        R.displacementX[i] = getResultValue(node->firstDof);
        R.displacementY[i] = getResultValue(node->firstDof + 1);
    }
}

// Returns the selected elements, or all of them when none is selected, and records which case
// holds in R.allElements. Drawing and picking test that flag together with the element's own
// selection, so it has to be set from the same selection as the list.
std::vector<const Element*> shownElements() {
    std::vector<const Element*> all, selected;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        all.push_back(modelTables.elementTable[e]);
        if (modelTables.elementTable[e]->selected == 1) selected.push_back(modelTables.elementTable[e]);
    }
    R.allElements = selected.empty() ? 1 : 0;
    return selected.empty() ? all : selected;
}

// The contour colours of the view's bands, as its legend shows them.
ColorRef bandColour(double value) {
    // Fewer than two levels, or a range of zero width, cannot be split into bands, so every value
    // gets one green.
    if (R.levels.size() < 2 || R.levels.back() <= R.levels.front()) return rgbColor(0, 160, 0);
    // The levels are the band boundaries, so there is one band fewer than there are levels: 22
    // levels give 21 bands.
    const int16_t n = (int16_t)(R.levels.size() - 1);
    uint8_t rgb[3];
    contourBandColour(contourBandOfValue(value, R.levels.data(), n), n, rgb);
    return rgbColor(rgb[0], rgb[1], rgb[2]);
}

// The projection from model coordinates to pixels: x0 and y0 are the pixel where R.centre lands,
// and scale is pixels per model unit.
struct PictureFit {
    double scale, x0, y0;
};

// The y axis is turned over because window rows grow downwards, and the third coordinate lifts the
// point by half the scale. With scale 2, x0 150, y0 160 and the centre at the origin, the point
// (10, 20, 4) lands at x = 150 + 20 = 170 and y = 160 - 40 - 4 = 116.
PixelPoint toWindow(const PictureFit& fit, const double p[3]) {
    return PixelPoint{(int32_t)std::lround(fit.x0 + (p[0] - R.centre[0]) * fit.scale),
                      (int32_t)std::lround(fit.y0 - (p[1] - R.centre[1]) * fit.scale - p[2] * fit.scale * 0.5)};
}

// Draws in the current drawing target, fitted to the given rectangle, so the window and the page
// share it. The values, the levels and the surface points must have been computed before the call,
// as both callers do.
void drawRecoveryPicture(const PixelRect& client) {
    // The tiny start values keep the divisions for the scale defined when there are no elements or
    // all nodes lie on the centre line.
    double width = 1e-30, height = 1e-30;
    for (const Element* element : R.elements)
        for (int32_t i = 0; i < element->nodeCount; ++i) {
            // Twice the largest distance from the centre, not the plain extent, so that the part
            // fits on both sides even when the centre is not midway.
            width = std::max(width, 2 * std::fabs(element->nodes[i]->coordinates[0] - R.centre[0]));
            height = std::max(height, 2 * std::fabs(element->nodes[i]->coordinates[1] - R.centre[1]));
        }
    PictureFit fit;
    // The smaller ratio wins, so the part fits both ways undistorted. In a 300 by 300 window a
    // part 10 wide and 5 high gives min(260 / 10, 240 / 5) = 26. Only plane coordinates are
    // measured, so the height of the surface does not change the scale.
    fit.scale = std::min((client.right - 40) / width, (client.bottom - 60) / height);
    fit.x0 = client.right / 2.0;
    fit.y0 = client.bottom / 2.0 + 10;
    // findRecoveryPointAt projects the triangles again with these stored numbers, so a click is
    // matched against the picture as it was last drawn.
    R.pictureScale = fit.scale, R.pictureX0 = fit.x0, R.pictureY0 = fit.y0;
    for (size_t g = 0; g < R.grids.size(); ++g) {
        const ElementSurfaceGrid* grid = R.grids[g];
        bool shown = R.allElements || grid->element->selected == 1;
        if (shown && !R.hideLevelSurface && R.renderStyle != recoveryWireframe && R.component != recoveryNone) {
            for (const GridTriangle& t : grid->triangles) {
                // Each triangle gets one flat colour, taken from the mean of its corner values:
                // corners of 1, 2 and 6 are coloured as 3.
                double value = (grid->points[t.v[0]].values[0] + grid->points[t.v[1]].values[0] +
                                grid->points[t.v[2]].values[0]) / 3;
                PixelPoint points[3];
                for (int k = 0; k < 3; ++k) points[k] = toWindow(fit, grid->points[t.v[k]].surface);
                fillTriangleInColour(points, bandColour(value));
            }
        }
        // Boundary lines are black and inner ones grey, so the outline of the grid stands out from
        // its mesh.
        if (shown && R.renderStyle == recoveryWireframe)
            for (const GridLine& edge : grid->edges) {
                if (edge.boundary) selectBlackPen();
                else selectGreyPen();
                PixelPoint p = toWindow(fit, grid->points[edge.a].surface), q = toWindow(fit, grid->points[edge.b].surface);
                moveToPoint(p.x, p.y);
                lineToPoint(q.x, q.y);
            }
        if (shown && R.showNodeLegs && R.renderStyle != recoveryContour) {
            selectGreyPen();
            for (int32_t k : grid->nodePoints) {
                // A negative entry stands for no grid point and must not be used as an index.
                if (k < 0) continue;
                PixelPoint p = toWindow(fit, grid->points[k].surface), q = toWindow(fit, grid->points[k].base);
                moveToPoint(p.x, p.y);
                lineToPoint(q.x, q.y);
            }
        }
        // This loop is outside the test of shown, so the segments in the base plane are drawn even
        // for a grid whose surface is left out.
        selectBlackPen();
        for (const GridLine& segment : grid->segments) {
            PixelPoint p = toWindow(fit, grid->points[segment.a].base), q = toWindow(fit, grid->points[segment.b].base);
            moveToPoint(p.x, p.y);
            lineToPoint(q.x, q.y);
        }
    }
    // The marks take a second pass over the grids, after all surfaces are filled. Drawn in the
    // first loop, they could be painted over by the triangles of a later grid.
    for (const ElementSurfaceGrid* grid : R.grids) {
        bool shown = R.allElements || grid->element->selected == 1;
        if (shown && (R.showPointLegs || R.showPoints)) {
            std::vector<double> plane, lifted;
            // Both arrays hold three numbers per point, which is why point p starts at index p *
            // 3.
            int32_t points = computeIntegrationPointMarks(grid->element, &plane, &lifted);
            for (int32_t p = 0; p < points; ++p) {
                PixelPoint top = toWindow(fit, &lifted[p * 3]), foot = toWindow(fit, &plane[p * 3]);
                if (R.showPointLegs) {
                    selectGreyPen();
                    moveToPoint(top.x, top.y);
                    lineToPoint(foot.x, foot.y);
                }
                if (R.showPoints) {
                    selectBluePen();
                    drawRectangleOutline(top.x - 2, top.y - 2, top.x + 3, top.y + 3);
                }
            }
        }
    }
    // The legend is drawn only if the levels match the band count, one more level than bands, and
    // fit the fixed room of the contour record, because the copy below does not check its length.
    if (R.scaleBar && R.renderStyle == recoveryContour && R.component != recoveryNone &&
        R.levels.size() == (size_t)ContourSettings.bandCount + 1 && R.levels.size() <= (size_t)contourLevelRoom) {
        // The legend reads the contour levels; the main view keeps its own.
        const ContourLevelsRecord kept = ContourLevels;
        std::copy(R.levels.begin(), R.levels.end(), ContourLevels.levels);
        selectBlackPenBrushAndText();
        selectFontArial12();
        drawRecoveryViewContourScale();
        // The whole record is put back before this function does anything else, so the borrowed
        // levels last only while the legend is drawn.
        ContourLevels = kept;
    }
    selectBlackPenBrushAndText();
    selectFontArial12();
    char caption[160];
    formatRecoveryCaption(caption, sizeof caption);
    drawTextAt(5, 20, caption);
}

// Sets every mark from the state instead of toggling the item just chosen. One call after any
// change therefore also clears the mark of the choice that was replaced.
void checkMenuMarks() {
    MenuRef menu = menuHandleById(menuRecovery);
    checkMenuItemAt(menu, itemWireframe, R.renderStyle == recoveryWireframe);
    checkMenuItemAt(menu, itemShading, R.renderStyle == recoveryShading);
    checkMenuItemAt(menu, itemContour, R.renderStyle == recoveryContour);
    checkMenuItemAt(menu, itemHideLevel, R.hideLevelSurface);
    checkMenuItemAt(menu, itemNodeLegs, R.showNodeLegs);
    checkMenuItemAt(menu, itemPointLegs, R.showPointLegs);
    checkMenuItemAt(menu, itemPoints, R.showPoints);
    checkMenuItemAt(menu, itemScaleBar, R.scaleBar);
    MenuRef methods1 = menuHandleById(menuRecoveryMethod1), methods2 = menuHandleById(menuRecoveryMethod2);
    MenuRef shown = menuHandleById(menuDisplayedRecoveryMethod), components = menuHandleById(menuRecoveryComponent);
    for (int16_t i = 1; i <= 5; ++i) {
        checkMenuItemAt(methods1, i, R.method1 == i);
        checkMenuItemAt(methods2, i, R.method2 == i);
    }
    // Menu positions start at 1 and displayedMethod at 0, so the first item stands for method 0.
    for (int16_t i = 1; i <= 3; ++i) checkMenuItemAt(shown, i, R.displayedMethod == i - 1);
    // The codes follow the order in which buildRecoveryComponentMenu appends its items, with -1 in
    // the place of the separator. The same table stands in setRecoveryComponentByMenu, and all
    // three must be changed together.
    const int16_t codes[6] = {recoveryStrainX, recoveryStrainY, recoveryShearXY, recoveryEnergyDensity, -1, recoveryNone};
    for (int16_t i = 1; i <= 6; ++i) checkMenuItemAt(components, i, codes[i - 1] == R.component);
}

void updateScaleItems() {
    MenuRef menu = menuHandleById(menuRecovery);
    // The limits gate the next step and do not cap the value. Starting from 1.0 in steps of 1.5,
    // enlarging is still offered at about 7.59, so the scale can reach 11.39. Reducing is still
    // offered at about 0.088 and ends at about 0.059.
    if (R.scale >= 8.0) disableMenuItemAt(menu, itemEnlarge);
    else enableMenuItemAt(menu, itemEnlarge);
    if (R.scale > 0.0625) enableMenuItemAt(menu, itemReduce);
    else disableMenuItemAt(menu, itemReduce);
}

void updateLineItems() {
    MenuRef menu = menuHandleById(menuRecovery);
    // The count moves by doubling and halving, 10, 20, 40, so these limits disable an item exactly
    // at the end of that row, where handleRecoveryMenu would no longer change the count.
    if (R.lineCount > 39) disableMenuItemAt(menu, itemMoreLines);
    else enableMenuItemAt(menu, itemMoreLines);
    if (R.lineCount < 11) disableMenuItemAt(menu, itemFewerLines);
    else enableMenuItemAt(menu, itemFewerLines);
}

void buildRecoveryComponentMenu() {
    MenuRef menu = menuHandleById(menuRecoveryComponent);
    if (!menu) return;
    // The menu is emptied first, so that opening the view again does not append a second set of
    // items.
    deleteAllMenuItems(menu);
    int16_t kind = analysisSettings.activeAnalysisKind;
    // For any kind outside 0 to 2 the menu stays empty; the same range is required by
    // startStrainRecoveryView.
    if (kind < 0 || kind > 2) return;
    for (const char* text : {"Normal Strain X", "Normal Strain Y", "Shear Strain XY", "Energy Density", "-", "None"})
        appendMenuItem(menu, text);
}

// Needed after a change of selection or of line count. The elements are listed before they are
// measured, and shownElements settles R.allElements on the way.
void rebuildGrids() {
    listRecoveryElements(shownElements());
    measureRecoveryElements();
}

intptr_t recoveryProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // recoveryView is still null while the dialog is being created and is cleared before it is
    // destroyed, so messages sent during either are ignored here. That is why
    // startStrainRecoveryView draws the picture itself at the end.
    if (messageSuppressionFlag || window != recoveryView) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint: redrawStrainRecoveryView(); return 0;
    case msgSize:
        // The image has the old window size, so it is dropped before the redraw asks for one.
        discardOffscreenImage(&recoveryImage);
        redrawStrainRecoveryView();
        return 0;
    case msgLeftButtonDown:
        R.textWindowUsedLast = 0;
        pickRecoveryPoint(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    case msgMouseMove:
        // The held button lists every point it passes.
        if (word & mouseKeyLeft) pickRecoveryPoint(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    case msgClose:
    case msgCommand:
        // Of the commands, only cancel closes the view; the others are left unhandled.
        if (message == msgCommand && lowWord(word) != itemCancel) return 0;
        // The exit table keeps a view open for code 0: the view is closed here.
        closeRecoveryView(commandNone);
        return 1;
    default: return 0;
    }
}

// A scroll bar along each edge the listing runs past, its range the hidden part; steps of
// 64 pixels across and 15 down, a page the visible part.
void setRecoveryTextScrollRange() {
    if (!R.textWindow) return;
    PixelRect client;
    getClientRect(R.textWindow, &client);
    const int32_t width = client.right - client.left, height = client.bottom - client.top;
    // A bar takes room from the other direction, so the need for both and the visible part that
    // remains are settled together.
    const ScrollBarsNeeded need = scrollBarsFor(tableContentWidth, tableContentHeight, width, height, textBarThickness);
    const bool across = need.across, down = need.down;
    const int32_t visibleWidth = need.visibleWidth, visibleHeight = need.visibleHeight;
    // One description serves both bars. The offset is a pointer into R.textScroll, so the loop
    // below corrects the stored scroll position itself.
    struct Bar {
        int16_t item;
        bool shown;
        int32_t hidden, line, page, *offset;
        PixelRect place;
    } bars[2] = {
        {textVerticalBar, down, tableContentHeight - visibleHeight, 15, visibleHeight, &R.textScroll.y,
         {visibleWidth, 0, width, visibleHeight}},
        {textHorizontalBar, across, tableContentWidth - visibleWidth, 64, visibleWidth, &R.textScroll.x,
         {0, visibleHeight, visibleWidth, height}},
    };
    for (Bar& b : bars) {
        *b.offset = b.shown ? std::clamp(*b.offset, 0, b.hidden) : 0;
        WindowRef bar = getDialogItem(R.textWindow, b.item);
        if (!bar) continue;
        if (b.shown) {
            moveWindow(bar, b.place.left, b.place.top, b.place.right - b.place.left, b.place.bottom - b.place.top, false);
            setTrackbarRange(bar, 0, b.hidden);
            setScrollBarSteps(bar, b.line, b.page);
            setTrackbarPosition(bar, *b.offset);
        }
        showWindow(bar, b.shown ? showNormal : showHide);
    }
}

void onRecoveryTextScroll(WindowRef bar) {
    if (!bar || !R.textWindow) return;
    const int32_t position = getTrackbarPosition(bar);
    // The bar's handle tells which offset moved; an unknown control changes nothing. The repaint
    // then passes through setRecoveryTextScrollRange, which limits the new offset.
    if (bar == getDialogItem(R.textWindow, textVerticalBar)) R.textScroll.y = position;
    else if (bar == getDialogItem(R.textWindow, textHorizontalBar)) R.textScroll.x = position;
    else return;
    paintRecoveryTextWindow();
}

// A press on a toggle opens or closes its node; on a cell it turns that cell alone
// between its number and its symbol.
void onRecoveryTextMouseDown(int32_t x, int32_t y) {
    R.textWindowUsedLast = 1;
    // Window pixels become positions in the whole listing, which is what the outline searches by:
    // a press at y 40 with the listing scrolled by 100 looks at y 140.
    x += R.textScroll.x, y += R.textScroll.y;
    if (TableNode* node = findToggleAtPoint(x, y)) {
        if (node->expanded) collapseTableNode(node);
        else node->expanded = 1;
    } else if (TableCell* cell = findTableCellAtPoint(x, y)) {
        cell->symbolMode = cell->symbolMode ? 0 : 1;
    } else {
        // A press on empty ground changes nothing, so layout and painting are skipped.
        return;
    }
    // Opening a node or changing a cell can change the size of the content, so the layout must be
    // new before painting sets the scroll ranges from it.
    layoutTableOutline();
    paintRecoveryTextWindow();
}

intptr_t recoveryTextProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // The same guard as in recoveryProc: R.textWindow is null during creation and closing, so
    // messages sent then have no effect.
    if (messageSuppressionFlag || window != R.textWindow) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint: paintRecoveryTextWindow(); return 0;
    case msgSize:
        discardOffscreenImage(&recoveryTextImage);
        paintRecoveryTextWindow();
        return 0;
    case msgLeftButtonDown: onRecoveryTextMouseDown(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgVerticalScroll:
    case msgHorizontalScroll: onRecoveryTextScroll(reinterpret_cast<WindowRef>(lng)); return 0;
    case msgClose:
    case msgCommand:
        if (message == msgCommand && lowWord(word) != itemCancel) return 0;
        closeRecoveryTextWindow();
        return 1;
    default: return 0;
    }
}

// The element and natural point under a picture pixel, by the triangles of the shown grids.
bool findRecoveryPointAt(int32_t x, int32_t y, const Element** element, double natural[2]) {
    PictureFit fit = {R.pictureScale, R.pictureX0, R.pictureY0};
    for (const ElementSurfaceGrid* grid : R.grids) {
        if (!(R.allElements || grid->element->selected == 1)) continue;
        for (const GridTriangle& t : grid->triangles) {
            PixelPoint p[3];
            for (int k = 0; k < 3; ++k) p[k] = toWindow(fit, grid->points[t.v[k]].surface);
            // Twice the signed area in pixels. A triangle that collapses to a line on screen gives
            // 0 and is skipped, because the weights divide by it. The sign may be either, since
            // the weights carry the same sign and it cancels.
            double area = (double)(p[1].x - p[0].x) * (p[2].y - p[0].y) - (double)(p[2].x - p[0].x) * (p[1].y - p[0].y);
            if (std::fabs(area) < 1e-9) continue;
            // The weights are the shares of the area facing each corner. For corners (0,0),
            // (10,0), (0,10) and the pixel (2,3) the area term is 100, and l1 = (56 - 6) / 100 =
            // 0.5, l2 = 20 / 100 = 0.2, l3 = 0.3.
            double l1 = ((double)(p[1].x - x) * (p[2].y - y) - (double)(p[2].x - x) * (p[1].y - y)) / area;
            double l2 = ((double)(p[2].x - x) * (p[0].y - y) - (double)(p[0].x - x) * (p[2].y - y)) / area;
            double l3 = 1.0 - l1 - l2;
            // A negative weight means the pixel is outside. The small tolerance keeps rounding
            // from losing a pixel on an edge shared by two triangles.
            if (l1 < -1e-9 || l2 < -1e-9 || l3 < -1e-9) continue;
            for (int c = 0; c < 2; ++c)
                natural[c] = l1 * grid->points[t.v[0]].natural[c] + l2 * grid->points[t.v[1]].natural[c] +
                             l3 * grid->points[t.v[2]].natural[c];
            *element = grid->element;
            return true;
        }
    }
    return false;
}

void afterMenuChange() {
    checkMenuMarks();
    redrawStrainRecoveryView();
}

}  // namespace

void refreshStrainRecoveryForSelection() {
    if (!recoveryView) return;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // An element needs a property set of its own or by stage. One selected element with
        // neither stops the refresh before the grids are touched, so the picture stays as it was.
        if (element->selected == 1 && !element->propertySet && !element->stagePropertySets) {
            reportNotice("Strain recovery cannot be displayed for unassigned elements!");
            return;
        }
    }
    rebuildGrids();
    redrawStrainRecoveryView();
}


void redrawStrainRecoveryView() {
    if (!recoveryView) return;
    // The order matters: the values come first, their range next, then the surface points, and the
    // drawing uses all three. They are computed anew on each redraw, so a menu handler needs only
    // to change the state.
    computeDisplayedRecoveryValues();
    computeRecoveryValueRange();
    placeRecoverySurfacePoints();
    PixelRect client;
    if (!beginTeachingPicture(&recoveryImage, recoveryView, &client)) return;
    drawRecoveryPicture(client);
    endTeachingPicture(&recoveryImage, recoveryView, client, 0);
}

BitmapRef drawStrainRecoveryPage() {
    if (!recoveryView) return nullptr;
    // Fitted anew to a page twice the window's size, not the window's pixels stretched.
    static PixelRect page;
    PixelRect client;
    getClientRect(recoveryView, &client);
    page = PixelRect{0, 0, 2 * (client.right - client.left), 2 * (client.bottom - client.top)};
    computeDisplayedRecoveryValues();
    computeRecoveryValueRange();
    placeRecoverySurfacePoints();
    return drawTeachingPage(recoveryView, page.right, page.bottom, [] { drawRecoveryPicture(page); });
}

void startStrainRecoveryView() {
    if (!isSolutionAvailable()) {
        reportNotice("The stress recovery image cannot be displayed for unsolved problems!");
        return;
    }
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind < 0 || kind > 2) {
        reportNotice("This function is applicable only for plane elasticity!");
        return;
    }
    // A view that is already open is only raised. Going on would overwrite the saved settings
    // below with the ones this view has put in place.
    if (recoveryView) {
        raiseWindow(recoveryView);
        return;
    }
    R.method1 = methodPointwise;
    R.method2 = methodConjugate;
    R.displayedMethod = 0;
    R.renderStyle = recoveryContour;
    R.hideLevelSurface = R.showNodeLegs = R.showPointLegs = R.showPoints = 0;
    // Smoothing method 7 extrapolates with the elements' own matrices.
    R.savedBandCount = ContourSettings.bandCount;
    R.savedSmoothingMethod = recoveryMethod;
    R.savedNumberFormat = contourNumberFormat;
    ContourSettings.bandCount = 21;
    recoveryMethod = 7;
    contourNumberFormat = 7;
    leaveCurrentCommand(recoveryCommand);
    setRunningCommand(recoveryCommand);
    // Read after the previous command has been left, so closing returns to the tool that was
    // current at this point.
    R.savedTool = toolState[wordCurrentTool];
    loadSolvedDisplacements();
    // With the selection cleared, the shownElements call inside rebuildGrids lists the whole
    // model, so the view opens with every element.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->selected = 0;
    rebuildGrids();
    PixelRect frame = {0, 0, 1024, 768};
    if (WindowRef f = programFrameWindow()) getClientRect(f, &frame);
    recoveryView = createDialogFromTemplate(recoveryTemplate, programMainView(), recoveryProc);
    if (recoveryView) {
        // The window is placed 100 pixels from the right edge of the frame, 1024 - 400 = 624 for
        // the default width, and never left of 0.
        moveWindow(recoveryView, std::max(0, frame.right - 100 - 300), 0, 300, 300, false);
        showWindow(recoveryView, showNormal);
    }
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    if (MenuRef menu = menuHandleById(menuRecovery)) insertMenuBarPopup(menu);
    // The component items must exist before checkMenuMarks can mark one of them.
    buildRecoveryComponentMenu();
    redrawMenuBar();
    checkMenuMarks();
    updateScaleItems();
    updateLineItems();
    updateTeachingMenus();
    redrawStrainRecoveryView();
}

void closeRecoveryView(int16_t) {
    closeRecoveryTextWindow();
    // Taken before the handle is cleared. The shared settings are restored only if a view was
    // open, because otherwise no values were saved for this closing.
    bool wasOpen = recoveryView != nullptr;
    freeRecoveryGrids();
    removeMenuFromMenuBar(menuRecovery);
    redrawMenuBar();
    if (recoveryView) {
        WindowRef window = recoveryView;
        // The handle is cleared before the window is closed, so messages sent while it is
        // destroyed fail the guard in recoveryProc and cannot start this function again.
        recoveryView = nullptr;
        closeWindowQuietly(window);
    }
    discardOffscreenImage(&recoveryImage);
    updateTeachingMenus();
    if (wasOpen) {
        ContourSettings.bandCount = R.savedBandCount;
        recoveryMethod = R.savedSmoothingMethod;
        contourNumberFormat = R.savedNumberFormat;
    }
    endRunningCommand(recoveryCommand);
    setLastCommand(recoveryCommand);
    toolState[wordCurrentTool] = R.savedTool;
}

// Sets the choices that startStrainRecoveryView leaves alone. Scale, line count, component and
// scale bar therefore carry over from one opening of the view to the next.
void resetStrainRecoveryViewSettings() {
    recoveryView = nullptr;
    R.scale = 1.0;
    R.lineCount = 10;
    R.component = recoveryNone;
    R.scaleBar = 1;
}

void handleRecoveryMenu(int16_t position) {
    if (!recoveryView) return;
    switch (position) {
    case itemWireframe: R.renderStyle = recoveryWireframe; break;
    case itemShading: R.renderStyle = recoveryShading; break;
    case itemContour: R.renderStyle = recoveryContour; break;
    case itemHideLevel: R.hideLevelSurface = !R.hideLevelSurface; break;
    case itemNodeLegs: R.showNodeLegs = !R.showNodeLegs; break;
    case itemPointLegs: R.showPointLegs = !R.showPointLegs; break;
    case itemPoints: R.showPoints = !R.showPoints; break;
    case itemEnlarge: R.scale *= 1.5; updateScaleItems(); break;
    case itemReduce: R.scale /= 1.5; updateScaleItems(); break;
    case itemMoreLines:
        // A changed line count needs new grids, unlike the other items, which only change how the
        // existing ones are placed or drawn.
        if (R.lineCount < 40) R.lineCount = (int16_t)(R.lineCount * 2);
        rebuildGrids();
        updateLineItems();
        break;
    case itemFewerLines:
        if (R.lineCount > 10) R.lineCount = (int16_t)(R.lineCount / 2);
        rebuildGrids();
        updateLineItems();
        break;
    case itemScaleBar: R.scaleBar = !R.scaleBar; break;
    default: return;
    }
    afterMenuChange();
}

void setRecoveryComponentByMenu(int16_t position) {
    if (!recoveryView) return;
    const int16_t codes[6] = {recoveryStrainX, recoveryStrainY, recoveryShearXY, recoveryEnergyDensity, -1, recoveryNone};
    // The position is tested before it is used as an index, and the separator's -1 is refused as
    // well.
    if (position < 1 || position > 6 || codes[position - 1] < 0) return;
    R.component = codes[position - 1];
    afterMenuChange();
}

void setRecoveryMethod1ByMenu(int16_t position) {
    // Choosing the method already in use returns early, which saves computing all values again for
    // the same picture.
    if (!recoveryView || position < 1 || position > 5 || R.method1 == position) return;
    R.method1 = position;
    afterMenuChange();
}

void setRecoveryMethod2ByMenu(int16_t position) {
    if (!recoveryView || position < 1 || position > 5 || R.method2 == position) return;
    R.method2 = position;
    afterMenuChange();
}

void setDisplayedRecoveryMethodByMenu(int16_t position) {
    if (!recoveryView || position < 1 || position > 3 || R.displayedMethod == position - 1) return;
    R.displayedMethod = (int16_t)(position - 1);
    afterMenuChange();
}

namespace {

// The set of the current stage comes before the element's own. An element with neither gives -1,
// so two such elements compare as the same type.
int16_t elementTypeOf(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) set = element->propertySet;
    return set ? set->elementType : (int16_t)-1;
}

}  // namespace

bool pickRecoveryPoint(int32_t x, int32_t y) {
    const Element* element = nullptr;
    double natural[2];
    if (!recoveryView || !findRecoveryPointAt(x, y, &element, natural)) return false;
    // The listing is computed before anything else changes. If that fails, the window and its
    // tables keep the element shown before.
    if (!computeRecoveryListing(element, getListingRecoveryMethod(true), natural[0], natural[1])) return false;
    // The element listed so far is read here because R.listedElement is overwritten below, after
    // the comparison.
    const Element* listed = R.listedElement;
    // Another element of the same kind keeps the outline, with its open sections.
    const bool sameKind = R.textWindow && listed && listed->nodeCount == element->nodeCount &&
                          elementTypeOf(listed) == elementTypeOf(element) && !tableSections.empty();
    if (!sameKind) {
        // Only a new kind of element needs other pictures and tables. The values are filled in for
        // every pick, including another point of the same element.
        loadRecoveryPictures(elementTypeOf(element));
        buildRecoveryTables();
    }
    R.listedElement = element;
    fillRecoveryTables();
    layoutTableOutline();
    if (!R.textWindow) {
        R.textWindow = createDialogFromTemplate(recoveryTextTemplate, programMainView(), recoveryTextProc);
        if (!R.textWindow) return false;
        // The scroll position is reset only for a new window, so picking further points while it
        // is open keeps the reader's place in the listing.
        R.textScroll = PixelPoint{0, 0};
        R.textWindowUsedLast = 0;
        PixelRect r = placeTeachingWindowRect(300, 300);
        // The window is 300 wide, so moving it 320 to the left leaves a gap of 20 before the
        // standard place, unless the left edge of the screen stops it.
        moveWindow(R.textWindow, std::max(0, r.left - 320), r.top, 300, 300, false);
        showWindow(R.textWindow, showNormal);
    }
    paintRecoveryTextWindow();
    return true;
}

void paintRecoveryTextWindow() {
    if (!R.textWindow) return;
    PixelRect client;
    if (!beginTeachingPicture(&recoveryTextImage, R.textWindow, &client)) return;
    // This comes before drawing because it corrects the scroll offsets that drawTableOutline is
    // given.
    setRecoveryTextScrollRange();
    selectWhitePenAndBrush();
    fillRectWithCurrentBrush(client);
    drawTableOutline(R.textScroll.x, R.textScroll.y);
    endTeachingPicture(&recoveryTextImage, R.textWindow, client, 0);
}

BitmapRef drawRecoveryTextPage() {
    if (!R.textWindow || tableSections.empty()) return nullptr;
    // The page holds the whole listing, wherever the window is scrolled.
    return drawTeachingPage(R.textWindow, std::max<int32_t>(tableContentWidth, 1), std::max<int32_t>(tableContentHeight, 1),
                            [] {
                                selectWhitePenAndBrush();
                                fillRectWithCurrentBrush(PixelRect{0, 0, tableContentWidth, tableContentHeight});
                                drawTableOutline(0, 0);
                            });
}

void closeRecoveryTextWindow() {
    // Forgetting the element makes the next pick build the tables again, which is needed because
    // the outline is freed below.
    R.listedElement = nullptr;
    if (R.textWindow) {
        WindowRef window = R.textWindow;
        // Cleared first, as in closeRecoveryView, so that messages during the closing do not reach
        // tables about to be freed.
        R.textWindow = nullptr;
        closeWindowQuietly(window);
        freeTableOutline();
        freeElementStiffnessPictures();
    }
    discardOffscreenImage(&recoveryTextImage);
    R.listing = RecoveryListing{};
}
