// An element's node numbers and in-plane axis arrows, drawn straight on the view window
// over its picture: the next redraw takes them away.
#include "graphics/rendering/element_marks.h"

#include "analysis/elements/element_axes.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"
#include "shell/object_numbers.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

void drawElementNodeNumbers(const Element* element) {
    if (!element || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    setTextColorBlue();
    selectLabelFont();
    for (int32_t k = 0; k < element->nodeCount; ++k)
        if (const Node* node = element->nodes[k]) drawNumberAtPoint(node->index + 1, node->coordinates);
    endWindowDrawing();
}

namespace {

// Model axes of the arrows: the tangents along s and t at the centre, or rows X and Y of
// the local triad.
bool computeModelAxes(const Element* element, int16_t kind, double axes[2][3]) {
    int32_t n = element->nodeCount;
    if (n <= 0 || n > 20) return false;
    LibraryNode nodes[20] = {};
    for (int32_t k = 0; k < n; ++k) {
        std::memcpy(nodes[k].coordinates, element->nodes[k]->coordinates, sizeof nodes[k].coordinates);
        nodes[k].firstDof = -1;
    }
    LibraryElement view = {};
    view.nodeCount = (int16_t)n;
    view.nodes = nodes;
    view.links = element;
    view.localAxisSet = element->localAxisSet;
    resolveLibraryElement(&view);
    if (kind == localAxisSurface) {
        const PropertySet* set = view.objectPropertySet;
        if (!set) return false;
        double centre[3] = {0.0, 0.0, 0.0};
        if (n != 4 && n != 8) centre[0] = centre[1] = 1.0 / 3.0;
        ShapeFunctionRecord record;
        if (!evaluateShapeFunctionsByType(set->elementType, (int16_t)n, centre, 0, &record)) return false;
        for (int a = 0; a < 2; ++a)
            for (int j = 0; j < 3; ++j) {
                axes[a][j] = 0.0;
                for (int32_t k = 0; k < n; ++k) axes[a][j] += record.entries[k][1 + a] * nodes[k].coordinates[j];
            }
        return true;
    }
    if (kind != localAxisLine && kind != localAxisVolume) return false;
    double triad[3][3];
    computeElementLocalAxes(&view, view.propertySet, triad);
    for (int a = 0; a < 2; ++a)
        for (int j = 0; j < 3; ++j) axes[a][j] = triad[a][j];
    return true;
}

}  // namespace

bool computeElementAxisArrows(const Element* element, int16_t kind, double centre[2], double directions[2][2]) {
    if (!element || element->nodeCount <= 0) return false;
    double axes[2][3];
    if (!computeModelAxes(element, kind, axes)) return false;
    double middle[3] = {0.0, 0.0, 0.0};
    centre[0] = centre[1] = 0.0;
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double screen[3];
        projectPointToScreen(element->nodes[k]->coordinates, screen, 2);
        centre[0] += screen[0] / element->nodeCount;
        centre[1] += screen[1] / element->nodeCount;
        for (int j = 0; j < 3; ++j) middle[j] += element->nodes[k]->coordinates[j] / element->nodeCount;
    }
    // A short step along each axis from the model centre gives its screen direction.
    for (int a = 0; a < 2; ++a) {
        double length = std::sqrt(axes[a][0] * axes[a][0] + axes[a][1] * axes[a][1] + axes[a][2] * axes[a][2]);
        if (length <= 0.0) return false;
        double size = 0.0;
        for (int j = 0; j < 3; ++j)
            size = std::fmax(size, std::fabs(element->nodes[0]->coordinates[j] - middle[j]));
        double step = (size > 0.0 ? size : 1.0) * 1e-3 / length;
        double from[3], to[3], a0[3], a1[3];
        for (int j = 0; j < 3; ++j) {
            a0[j] = middle[j];
            a1[j] = middle[j] + step * axes[a][j];
        }
        projectPointToScreen(a0, from, 2);
        projectPointToScreen(a1, to, 2);
        double dx = to[0] - from[0], dy = to[1] - from[1], d = std::sqrt(dx * dx + dy * dy);
        if (d <= 1e-12) return false;
        directions[a][0] = dx / d;
        directions[a][1] = dy / d;
    }
    return true;
}

void drawElementAxisArrows(const Element* element, int16_t kind) {
    double centre[2], directions[2][2];
    if (!currentViewWindow || !computeElementAxisArrows(element, kind, centre, directions)) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    setCopyPenMode();
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    for (int a = 0; a < 2; ++a) {
        double ux = directions[a][0], uy = directions[a][1];
        int32_t tipX = (int32_t)std::lround(centre[0] + axisArrowLength * ux);
        int32_t tipY = (int32_t)std::lround(centre[1] + axisArrowLength * uy);
        moveToPoint((int32_t)std::lround(centre[0]), (int32_t)std::lround(centre[1]));
        lineToPoint(tipX, tipY);
        // The head lines lean back 30 degrees either side of the shaft.
        for (double side : {1.0, -1.0}) {
            double hx = -(c * ux - side * s * uy), hy = -(side * s * ux + c * uy);
            moveToPoint(tipX, tipY);
            lineToPoint((int32_t)std::lround(tipX + axisArrowHead * hx), (int32_t)std::lround(tipY + axisArrowHead * hy));
        }
    }
    setTextColorBlue();
    selectLabelFont();
    const char* labels[2] = {"x", "y"};
    for (int a = 0; a < 2; ++a) {
        int32_t x = (int32_t)std::lround(centre[0] + axisArrowLabelDistance * directions[a][0]);
        int32_t y = (int32_t)std::lround(centre[1] + axisArrowLabelDistance * directions[a][1]);
        // The letter's box is centred on its point.
        drawTextAt(x - 3, y + 5, labels[a]);
    }
    selectForegroundPenAndBrush();
    endWindowDrawing();
}
