// Symbols of line elements by their property set.
// LEAST: end releases live in connectivity sets, which are not built, so no member
// end counts as released; the interface symbols of the property display arrive with the
// property windows.
#include "graphics/rendering/line_element_symbols.h"

#include "analysis/elements/shape_functions.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/element_normals.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"
#include "platform/product_variants.h"
#include "results/sections_isosurfaces.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Turns each line element into window-pixel or OpenGL strokes chosen by its property set in the
// current stage. The segment and model walks hand their elements to one dispatcher, which picks a
// member polyline with end marks, an interface, a bar, an anchor or a plain line. Most symbols
// read the nodes' stored screen positions, so the nodes must be projected first; the spring
// symbols project their own two nodes. Strokes use whatever pen is current, and few routines
// select one. Embedded bars also depend on a shared record table, which is rebuilt when it is
// marked stale.
int16_t springSymbolSize = 8;
uint8_t memberMarksSuppressed = 0;

namespace {

// Casting drops the fraction toward zero, so 12.9 becomes 12. The result is only as fresh as the
// node's last projection.
PixelPoint screenOf(const Node* node) {
    return PixelPoint{(int32_t)node->screenCoordinates[0], (int32_t)node->screenCoordinates[1]};
}

void line(double x0, double y0, double x1, double y1) {
    moveToPoint((int32_t)x0, (int32_t)y0);
    lineToPoint((int32_t)x1, (int32_t)y1);
}

// When this holds, the stick drawing of members is left out, because the shaded rendering shows
// them instead.
bool isShadedLineModel() {
    return (renderStyle == styleShaded || renderStyle == styleShadedWithLines) &&
           DisplayFlags[flagFrameMembersShaded] && !isGreenhouseVariant();
}

// Sizes given in screen pixels grow by the print scale on a printer and stay as they are on other
// targets.
double printScaled(double v) { return OutputTarget == outputToPrinter ? v * printScale : v; }

// The six corners of a zigzag from the base point along the unit direction u.
void drawZigzagFrom(double bx, double by, double ux, double uy) {
    // With size 8 on screen, h is 2: the corners lie 0, 2, 6, 10, 14 and 16 pixels along u and
    // swing 8 to either side, so the symbol is 16 long. The floor of 1 keeps the zigzag from
    // collapsing along u when the size is below 4.
    double s = printScaled(springSymbolSize), h = std::max(s / 4, 1.0);
    const double corners[6][2] = {{0, 0}, {-s, h}, {s, 3 * h}, {-s, 5 * h}, {s, 7 * h}, {0, 8 * h}};
    double px[6], py[6];
    for (int i = 0; i < 6; ++i) {
        px[i] = std::trunc(bx + corners[i][0] * uy + corners[i][1] * ux);
        py[i] = std::trunc(by - corners[i][0] * ux + corners[i][1] * uy);
    }
    for (int i = 0; i < 5; ++i) line(px[i], py[i], px[i + 1], py[i + 1]);
}

// Draws two parallels, each w to one side of a-b. From (10,10) to (50,10) with w = 1 they run at y
// = 9 and y = 11; with w = 0.5 truncation puts them at 9 and 10.
void offsetDoubleLine(PixelPoint a, PixelPoint b, double w) {
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // Ends closer than 0.1 pixel give no usable direction, so the offset stays horizontal and the
    // division by the length is avoided.
    double ox = w, oy = 0;
    if (length >= 0.1) {
        ox = w * dy / length;
        oy = -w * dx / length;
    }
    line(a.x + ox, a.y + oy, b.x + ox, b.y + oy);
    line(a.x - ox, a.y - oy, b.x - ox, b.y - oy);
}

// Overwrites the node's stored screen position, which screenOf and the other symbols then read.
void projectNode(Node* node) { projectPointToScreen(node->coordinates, node->screenCoordinates, 3); }

// A segment whose curve is not displayed still shows its line elements as long as its display flag
// 3 is clear.
bool isLineElementSegmentShown(const Curve* segment) {
    return isCurveDisplayed(segment) || !segment->displayFlags[3];
}

}  // namespace

// In a shaded line model the whole segment is skipped, whatever types its elements have.
// drawAllMemberLineElements has no such test and leaves the choice to the dispatcher, which skips
// only members.
void drawLineElementsOfSegment(Curve* segment) {
    if (lineElementsHidden || isShadedLineModel()) return;
    if (!isLineElementSegmentShown(segment)) return;
    for (int16_t i = 0; i < segment->lineElementCount; ++i) drawLineElementByProperty(segment->lineElements[i]);
}

// Follows the next links from the given segment to the end of the chain; segments before it are
// not drawn.
void drawSegmentLineElements(Curve* curve) {
    for (Curve* segment = curve; segment; segment = segment->next) drawLineElementsOfSegment(segment);
}

void drawAllMemberLineElements() {
    // The pen and fill are selected before the visibility test, so they change even when nothing
    // is drawn.
    selectForegroundPenAndFill();
    if (lineElementsHidden) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            if (!isLineElementSegmentShown(segment)) continue;
            for (int16_t i = 0; i < segment->lineElementCount; ++i) drawLineElementByProperty(segment->lineElements[i]);
        }
}

void drawLineElementByProperty(Element* element) {
    if (!element) return;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    // Without a set an element is drawn only in a line-element model, where it counts as a member
    // of type none.
    if (!set && !isLineElementModel()) return;
    int16_t type = set ? set->elementType : elementNone;
    // In a line-element model this branch takes every element, whatever its type, so the tests
    // below see only elements with a property set.
    if (isLineElementModel() || isTrussOrFrameType(type) || type == elementAxisymmetricShell) {
        if (!isShadedLineModel()) {
            drawMemberPolyline(element);
            drawMemberEndMarks(element);
        }
        return;
    }
    // Of the interface types only the surface interface has a symbol here; the others return
    // without drawing and must not fall through to the plain line at the end.
    if (isInterfaceType(type)) {
        if (type == elementSurfaceInterface) drawInterfaceElement(element);
        return;
    }
    if (isEmbeddedType(type)) drawEmbeddedBarElement(element);
    else if (isSlipType(type)) drawSlipBarElement(element);
    else if (type == elementAnchor) drawAnchorElement(element);
    else if (isCutoffType(type)) drawCutoffElement(element);
    else drawLineElement(element);
}

// Differs from drawLineElementByProperty in that an element without a set gets a plain line
// instead of being passed over.
void drawLineElementOrUnassigned(Element* element) {
    if (!element) return;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) {
        drawLineElement(element);
        return;
    }
    bool member = isTrussOrFrameType(set->elementType) || set->elementType == elementAxisymmetricShell;
    if (member && isShadedLineModel()) return;   // the shaded members draw themselves
    drawLineElementByProperty(element);
}

// Joins the first two nodes only, so further nodes of a longer element do not bend the line;
// drawMemberPolyline goes through all of them.
void drawLineElement(Element* element) {
    if (element && element->nodeCount >= 2) drawNodeToNodeLine(element->nodes[0], element->nodes[1]);
}

void drawMemberPolyline(Element* element) {
    if (!element || element->nodeCount < 2) return;
    // The OpenGL branch takes model coordinates and leaves projection to the view, while the pixel
    // branch below needs projected nodes.
    if (openGlViewFlag) {
        // The first two nodes alone decide whether the whole strip is drawn 2 wide.
        bool wide = isSegmentOnGridPlane(element->nodes[0]->coordinates, element->nodes[1]->coordinates);
        glLineWidth(wide ? 2.0f : (float)currentPenWidth);
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < element->nodeCount; ++i) glVertex3dv(element->nodes[i]->coordinates);
        glEnd();
        // The line width is lasting OpenGL state, so the pen's width is put back or later lines
        // would come out 2 wide as well.
        if (wide) glLineWidth((float)currentPenWidth);
        return;
    }
    PixelPoint p = screenOf(element->nodes[0]);
    moveToPoint(p.x, p.y);
    for (int i = 1; i < element->nodeCount; ++i) {
        p = screenOf(element->nodes[i]);
        lineToPoint(p.x, p.y);
    }
}

// Marks every node, middle nodes included. A truss analysis gives hollow squares throughout; a
// frame or axisymmetric shell analysis gives filled ones except on truss elements; under any other
// kind the element's own type decides, and types outside these families get no mark.
void drawMemberEndMarks(Element* element) {
    if (memberMarksSuppressed || !element) return;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    int16_t kind = analysisSettings.activeAnalysisKind;
    bool trussKind = isTrussType(kind), frameKind = isFrameType(kind) || kind == elementAxisymmetricShell;
    int16_t type = set ? set->elementType : elementNone;
    for (int i = 0; i < element->nodeCount; ++i) {
        if (trussKind) drawNodeMark2(element->nodes[i]);
        else if (frameKind) isTrussType(type) ? drawNodeMark2(element->nodes[i]) : drawNodeMark1(element->nodes[i]);
        else if (isTrussType(type)) drawNodeMark2(element->nodes[i]);
        else if (isFrameType(type) || type == elementAxisymmetricShell) drawNodeMark1(element->nodes[i]);
    }
}

void drawHingeMark(Element* element, int16_t end) {
    if (!element || element->nodeCount < 2 || end < 0 || end > 1) return;
    // The direction comes from the neighbouring node, not the far end, so on a member with middle
    // nodes the mark follows the last stretch.
    const Node* at = element->nodes[end == 0 ? 0 : element->nodeCount - 1];
    const Node* other = element->nodes[end == 0 ? 1 : element->nodeCount - 2];
    double d[2] = {at->screenCoordinates[0] - other->screenCoordinates[0],
                   at->screenCoordinates[1] - other->screenCoordinates[1]};
    // Stepping along the axis with the larger difference keeps the ratio d[o] / d[k] within -1 to
    // 1, so the mark moves at most 2 pixels on either axis.
    int k = std::fabs(d[0]) > std::fabs(d[1]) ? 0 : 1, o = 1 - k;
    // Less than 2 pixels along the main axis leaves no room for the mark. This also catches
    // coincident nodes before the division by d[k].
    if (std::trunc(std::fabs(d[k])) <= 1) return;
    double s = d[k] <= 0 ? 1 : -1;
    double mark[2];
    // With the end at (100,50) and its neighbour at (60,30), d is (40,20) and s is -1, so the mark
    // lands at (98,49).
    mark[k] = at->screenCoordinates[k] + 2 * s;
    mark[o] = at->screenCoordinates[o] + 2 * s * d[o] / d[k];
    drawPointMarker(PixelPoint{(int32_t)mark[0], (int32_t)mark[1]}, markerHollowSquare);
}

// While printing, the mark goes through the pixel route even if the view is an OpenGL one, so the
// node must have a screen position then.
void drawNodeMark1(Node* node) {
    if (openGlViewFlag && OutputTarget != outputToPrinter) drawPointMarkerGl(node->coordinates, markerFilledSquare);
    else drawPointMarker(screenOf(node), markerFilledSquare);
}

void drawNodeMark2(Node* node) {
    if (openGlViewFlag && OutputTarget != outputToPrinter) drawPointMarkerGl(node->coordinates, markerHollowSquare);
    else drawPointMarker(screenOf(node), markerHollowSquare);
}

void drawSpringZigzag(PixelPoint from, PixelPoint to) {
    double dx = to.x - from.x, dy = to.y - from.y, length2 = dx * dx + dy * dy;
    // Coincident ends have no direction: only the (empty) straight line is drawn.
    if (length2 > 0) {
        // The zigzag starts a little before the middle. The floor of 0 keeps the start from
        // falling behind `from` on short springs: at length 4, 0.5 - 16 / 16 is negative and
        // becomes 0.
        double t = std::max(0.5 - 16 / length2, 0.0), length = std::sqrt(length2);
        drawZigzagFrom((1 - t) * from.x + t * to.x, (1 - t) * from.y + t * to.y, dx / length, dy / length);
    }
    line(from.x, from.y, to.x, to.y);
}

// Projects both end nodes itself, so it can be called without an earlier projection pass, but it
// changes their stored screen positions.
void drawSpringSymbol(Curve* curve) {
    if (isGreenhouseVariant() || !curve || curve->nodeCount < 2) return;
    projectNode(curve->nodes[0]);
    projectNode(curve->nodes[1]);
    drawSpringZigzag(screenOf(curve->nodes[0]), screenOf(curve->nodes[1]));
}

void drawHertzSpringSymbol(Curve* curve) {
    if (isGreenhouseVariant() || !curve || curve->nodeCount < 2) return;
    projectNode(curve->nodes[0]);
    projectNode(curve->nodes[1]);
    PixelPoint a = screenOf(curve->nodes[0]), b = screenOf(curve->nodes[1]);
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // The zigzag starts at the first node and has no straight line through it. The second node
    // gives only the direction, so the symbol's length does not follow the distance between the
    // nodes.
    if (length > 0) drawZigzagFrom(a.x, a.y, dx / length, dy / length);
}

void drawDoubleLine(PixelPoint a, PixelPoint b) { offsetDoubleLine(a, b, 1.0); }
void drawNarrowDoubleLine(PixelPoint a, PixelPoint b) { offsetDoubleLine(a, b, 0.5); }

// Draws each element of the curve as an interface without looking at its property set, unlike the
// dispatcher.
void drawInterfaceSegment(Curve* curve) {
    if (!curve) return;
    for (int16_t i = 0; i < curve->lineElementCount; ++i) drawInterfaceElement(curve->lineElements[i]);
}

void drawInterfaceElement(Element* element) {
    if (!element || element->nodeCount < 2) return;
    // On a deformed shape the two sides can part, so nodes 0-1 and nodes 2-3 each get their own
    // pair of lines, set closer together. Otherwise the first side stands for both.
    if (deformedShapeShown && element->nodeCount >= 4) {
        drawNarrowDoubleLine(screenOf(element->nodes[0]), screenOf(element->nodes[1]));
        drawNarrowDoubleLine(screenOf(element->nodes[2]), screenOf(element->nodes[3]));
        return;
    }
    drawDoubleLine(screenOf(element->nodes[0]), screenOf(element->nodes[1]));
}

void drawSlipBarElement(Element* element) {
    if (element && element->nodeCount >= 2) drawDoubleLine(screenOf(element->nodes[0]), screenOf(element->nodes[1]));
}

void drawCutoffElement(Element* element) { drawSlipBarElement(element); }

namespace {

const EmbeddedBarRecord* embeddedBarRecordOf(const Element* bar) {
    // The table must be current before the search, since the match is by element pointer. The
    // search is linear, and empty slots are skipped.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    for (int32_t k = 0; k < embeddedBarCount; ++k)
        if (embeddedBars[k] && embeddedBars[k]->barElement == bar) return embeddedBars[k];
    return nullptr;
}

// The host's shape functions at a piece end applied to a quantity of its nodes.
bool hostQuantityAt(const Element* host, const double natural[3], int width, const NodeQuantity& quantity,
                    double* out) {
    // The host's shape code picks solid or plane shape functions, and its node count picks the
    // variant.
    const bool volume = isSolidShapeCode(host->shapeCode);
    ShapeFunctionRecord record;
    if (!evaluateShapeFunctionsByType(volume ? elementSolid : elementPlaneStress, host->nodeCount, natural, 1, &record))
        return false;
    for (int k = 0; k < width; ++k) out[k] = 0.0;
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        double v[3] = {0, 0, 0};
        // A node without a value makes the whole result invalid. `out` may by then hold a partial
        // sum, so callers must discard it on false.
        if (!quantity(host->nodes[a], v)) return false;
        for (int k = 0; k < width; ++k) out[k] += record.entries[a][0] * v[k];
    }
    return true;
}

}  // namespace

bool embeddedBarHostedBoundaries(const EmbeddedBarRecord& r, int width, const NodeQuantity& quantity,
                                 const std::function<void(double*)>& convert, double* values) {
    const int16_t n = r.pieceCount;
    if (n < 1 || !r.boundaries || !r.hosts || !r.pieceNaturalCoordinates || width < 1 || width > 3) return false;
    // n pieces have n + 1 boundaries, and boundary i is shared by pieces i - 1 and i. With pieces
    // 1 and 2 of four hosted, the counts become 0, 1, 2, 1, 0: boundary 2 is a mean of two, and
    // boundaries 0 and 4 must be extrapolated.
    std::vector<double> sums(((size_t)n + 1) * (size_t)width, 0.0);
    std::vector<int32_t> counts((size_t)n + 1, 0);
    std::vector<uint8_t> hosted((size_t)n, 0);
    for (int16_t i = 0; i < n; ++i) {
        if (!r.hosts[i]) continue;
        double p[2][3];
        // Both ends are evaluated before anything is added. If either fails, the piece counts as
        // free and leaves no half contribution in the sums.
        if (!hostQuantityAt(r.hosts[i], r.pieceNaturalCoordinates[i][0], width, quantity, p[0]) ||
            !hostQuantityAt(r.hosts[i], r.pieceNaturalCoordinates[i][1], width, quantity, p[1]))
            continue;
        hosted[(size_t)i] = 1;
        for (int e = 0; e < 2; ++e) {
            for (int k = 0; k < width; ++k) sums[(size_t)(i + e) * (size_t)width + (size_t)k] += p[e][k];
            ++counts[(size_t)(i + e)];
        }
    }
    int16_t first = -1, last = -1;
    for (int16_t i = 0; i < n; ++i)
        if (hosted[(size_t)i]) last = i, first = first < 0 ? i : first;
    // This return comes before the first write to `values`, which is what leaves them untouched on
    // failure.
    if (first < 0) return false;
    auto at = [&](int16_t i) { return values + (size_t)i * (size_t)width; };
    for (int16_t i = 0; i <= n; ++i)
        if (counts[(size_t)i] > 0) {
            for (int k = 0; k < width; ++k) at(i)[k] = sums[(size_t)i * (size_t)width + (size_t)k] / counts[(size_t)i];
            // The conversion is applied to the mean, not to each contribution. Free boundaries are
            // filled in afterwards from converted values and are not converted again.
            if (convert) convert(at(i));
        }
    const double tolerance = 1e-6;
    const double* x = r.boundaries;
    // Along the line of boundaries p and q (by their x), at the x of boundary i.
    auto along = [&](int16_t p, int16_t q, int16_t i) {
        const double span = x[q] - x[p];
        for (int k = 0; k < width; ++k) {
            const double from = at(p)[k], to = at(q)[k];
            // Outside p to q the fraction falls below 0 or above 1, which extends the line. With x
            // = 2 and 4 holding 10 and 14, a boundary at x = 0 gets 10 - 1 * 4 = 6. A hosted piece
            // of almost no length has no slope, so its nearer end value is held.
            at(i)[k] = span < tolerance ? (i < p ? from : to) : from + (x[i] - x[p]) / span * (to - from);
        }
    };
    for (int16_t i = 0; i < first; ++i) along(first, (int16_t)(first + 1), i);
    // Boundary last + 1 ends the last hosted piece and already has a mean, so extrapolation starts
    // one further on.
    for (int16_t i = (int16_t)(last + 2); i <= n; ++i) along(last, (int16_t)(last + 1), i);
    // A run of free pieces between two hosted ones: its inner boundaries between the two.
    for (int16_t i = first; i <= last; ++i) {
        if (hosted[(size_t)i]) continue;
        // The search finds the next hosted piece; as piece `last` is hosted, it ends there at the
        // latest. Boundaries i and next then both have means. With pieces 1 and 2 free between 0
        // and 3, only boundary 2 is filled in.
        int16_t next = (int16_t)(i + 1);
        while (next <= last && !hosted[(size_t)next]) ++next;
        for (int16_t j = (int16_t)(i + 1); j < next; ++j) {
            // A run of almost no length would divide by about zero, so its inner boundaries take
            // the value at its end.
            if (x[next] - x[i] < tolerance) {
                for (int k = 0; k < width; ++k) at(j)[k] = at(next)[k];
                continue;
            }
            for (int k = 0; k < width; ++k)
                at(j)[k] = at(i)[k] + (x[j] - x[i]) / (x[next] - x[i]) * (at(next)[k] - at(i)[k]);
        }
        // The loop's own increment then resumes at the hosted piece `next`.
        i = (int16_t)(next - 1);
    }
    return true;
}

void embeddedBarBoundaryPoints(const EmbeddedBarRecord& r, bool followHosts, double (*points)[3]) {
    const double* a = r.barElement->nodes[0]->coordinates;
    const double* b = r.barElement->nodes[1]->coordinates;
    const double length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                    (b[2] - a[2]) * (b[2] - a[2]));
    for (int16_t i = 0; i <= r.pieceCount; ++i)
        for (int k = 0; k < 3; ++k) points[i][k] = length > 0 ? a[k] + r.boundaries[i] / length * (b[k] - a[k]) : a[k];
    if (!followHosts) return;
    std::vector<double> moved(((size_t)r.pieceCount + 1) * 3);
    const NodeQuantity coordinates = [](const Node* node, double* v) {
        for (int k = 0; k < 3; ++k) v[k] = node->coordinates[k];
        return true;
    };
    // If no piece could be evaluated in its host, the points on the straight bar computed above
    // remain the result.
    if (!embeddedBarHostedBoundaries(r, 3, coordinates, nullptr, moved.data())) return;
    for (int16_t i = 0; i <= r.pieceCount; ++i)
        for (int k = 0; k < 3; ++k) points[i][k] = moved[(size_t)i * 3 + (size_t)k];
}

namespace {

// The bar piece by piece in the style: a line with a square at both ends, a line, or a
// double line.
void drawEmbeddedBarPieces(const EmbeddedBarRecord& record, int16_t style, bool followHosts) {
    if (record.pieceCount < 1 || !record.boundaries) return;
    std::vector<std::array<double, 3>> points((size_t)record.pieceCount + 1);
    embeddedBarBoundaryPoints(record, followHosts, reinterpret_cast<double(*)[3]>(points.data()));
    // Temporary nodes carry the piece ends, so the drawing routines that take nodes can be used
    // without touching the model's own. Only their coordinates and screen positions are filled in.
    std::vector<Node> ends(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        for (int k = 0; k < 3; ++k) ends[i].coordinates[k] = points[i][(size_t)k];
        projectPointToScreen(ends[i].coordinates, ends[i].screenCoordinates, 3);
    }
    for (size_t i = 0; i + 1 < ends.size(); ++i) {
        if (style == 3) {
            drawDoubleLine(screenOf(&ends[i]), screenOf(&ends[i + 1]));
            continue;
        }
        drawNodeToNodeLine(&ends[i], &ends[i + 1]);
        if (style != 1) continue;
        // Inner boundaries are marked twice, once by each adjoining piece, at the same point.
        drawMarkerAtModelPoint(ends[i].coordinates, markerHollowSquare);
        drawMarkerAtModelPoint(ends[i + 1].coordinates, markerHollowSquare);
    }
}

}  // namespace

void drawEmbeddedBarElement(Element* element) {
    if (!element || element->nodeCount < 2) return;
    // The property is tested first, so an element that fails it causes neither a table rebuild nor
    // a search.
    const EmbeddedBarRecord* record = isEmbeddedProperty(element, 1) ? embeddedBarRecordOf(element) : nullptr;
    // A bar no host holds is a plain line.
    if (!record) {
        drawLineElement(element);
        return;
    }
    const int16_t style = embeddedBarRendering;
    // Not shown, or shaded with the members.
    if (style < 1 || style > 3) return;
    // Over a contour of node values the view draws the bars in their hosts' colours itself:
    // what comes here then is a highlight or a hover, which keeps its pen along the bar.
    if (isNodalContourDisplay()) {
        drawLineElement(element);
        return;
    }
    // On a deformed shape the pieces follow their hosts.
    if (style == 1 || deformedShapeShown) drawEmbeddedBarPieces(*record, style, deformedShapeShown != 0);
    else if (style == 2) drawLineElement(element);
    else drawDoubleLine(screenOf(element->nodes[0]), screenOf(element->nodes[1]));
}

void drawAllEmbeddedBars() {
    // Rebuilding before the loop makes the count and the records it walks belong to the current
    // table.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* record = embeddedBars[k];
        if (record && record->barElement && isEmbeddedProperty(record->barElement, 1))
            drawEmbeddedBarElement(record->barElement);
    }
}

void drawAnchorElement(Element* element) {
    if (!element || !element->anchorAttachment || !element->anchorAttachment->curve) return;
    // The line runs along the curve the anchor is attached to, not between the element's own
    // nodes; without such a curve nothing is drawn.
    const Curve* curve = element->anchorAttachment->curve;
    if (curve->nodeCount < 2) return;
    PixelPoint a = screenOf(curve->nodes[0]), b = screenOf(curve->nodes[1]);
    line(a.x, a.y, b.x, b.y);
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length <= 0) return;
    // Rounding can push the quotient just past 1, where acos gives no number, hence the clamp.
    // acos covers only 0 to pi, so the sign of dy supplies the other half turn.
    double theta = std::acos(std::clamp(dx / length, -1.0, 1.0));
    if (dy < 0) theta = -theta;
    theta += M_PI / 4;
    // Each end gets two ticks at 45 degrees to the line, pointing inward. The arm is 4 pixels, or
    // 0.4 of the length up to 10 pixels, so ticks from both ends do not meet on a short anchor: at
    // length 5 the arm is 2.
    double arm = length > 10.0 ? 4.0 : 0.4 * length, c = std::cos(theta), s = std::sin(theta);
    line(a.x, a.y, a.x + arm * c, a.y + arm * s);
    line(a.x, a.y, a.x + arm * s, a.y - arm * c);
    line(b.x, b.y, b.x - arm * c, b.y - arm * s);
    line(b.x, b.y, b.x - arm * s, b.y + arm * c);
}

void drawLineInterfaceTicks(Curve* curve, bool reproject) {
    if (!curve) return;
    if (reproject)
        for (int16_t i = 0; i < curve->lineElementCount; ++i)
            for (int k = 0; k < 2 && k < curve->lineElements[i]->nodeCount; ++k) projectNode(curve->lineElements[i]->nodes[k]);
    const SurfaceMesh* host = nullptr;
    // The first surface in table order that lists this curve is taken as the host, so a curve
    // shared by two surfaces gets its ticks toward that one only.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && !host; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int16_t c = 0; c < surface->curveCount && !host; ++c)
            if (surface->curves[c] == curve) host = surface;
    }
    if (!host || !isSurfaceMeshDisplayed(host) || ViewState.mainScale <= 0) return;
    // The tick is a model length that shrinks as the scale grows: 0.3 at scale 10. The test above
    // keeps the divisor positive.
    double tick = 3.0 / ViewState.mainScale;
    for (int16_t i = 0; i < curve->lineElementCount; ++i) {
        const Element* line = curve->lineElements[i];
        if (line->nodeCount < 2) continue;
        const Node* a = line->nodes[0];
        const Node* b = line->nodes[1];
        for (int32_t e = 0; e < host->elementCount; ++e) {
            const Element* face = host->elements[e];
            bool edge = false;
            for (int k = 0; k < face->nodeCount && !edge; ++k) {
                const Node* p = face->nodes[k];
                // The modulo closes the ring, so the edge from the last node back to the first is
                // compared too. Both directions count, since the line may run against the face's
                // node order.
                const Node* q = face->nodes[(k + 1) % face->nodeCount];
                edge = (p == a && q == b) || (p == b && q == a);
            }
            if (!edge) continue;
            double n[3] = {0, 0, 1}, along[3] = {0, 0, 0}, p[3] = {0, 0, 0}, centre[3] = {0, 0, 0}, middle[3],
                toCentre[3] = {0, 0, 0};
            computeSurfaceElementNormalAtNode(face, face->nodeCount, n);
            computeUnitDirection(a->coordinates, b->coordinates, along);
            // The cross product of face normal and edge direction lies in the face, at right
            // angles to the edge. Its sign depends on which way the edge runs, so it is flipped
            // below if it points away from the mean of the face's nodes.
            computeUnitCrossProduct(n, along, p);
            for (int k = 0; k < face->nodeCount; ++k)
                for (int c = 0; c < 3; ++c) centre[c] += face->nodes[k]->coordinates[c] / face->nodeCount;
            for (int c = 0; c < 3; ++c) middle[c] = (a->coordinates[c] + b->coordinates[c]) / 2;
            computeUnitDirection(middle, centre, toCentre);
            if (computeDotProduct3(p, toCentre) < 0)
                for (double& v : p) v = -v;
            double tip[3];
            for (int c = 0; c < 3; ++c) tip[c] = middle[c] + tick * p[c];
            drawModelLine(middle, tip);
            drawMarkerAtModelPoint(tip, markerHollowSquare);
            // One face is enough: each line element gets a single tick, from the first face that
            // has it as an edge.
            break;
        }
    }
}

void drawTaperArrow(Element* element) {
    if (!element || element->nodeCount < 2) return;
    PixelPoint a = screenOf(element->nodes[0]), b = screenOf(element->nodes[1]);
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length < 1e-15) return;
    // The tip is at the second node and the base 8 pixels back, 4 to each side. From (0,0) to
    // (100,0) the base corners are (92,-4) and (92,4).
    double ux = dx / length, uy = dy / length, cx = b.x - 8 * ux, cy = b.y - 8 * uy;
    PixelPoint triangle[3] = {b, {(int32_t)(cx + 4 * uy), (int32_t)(cy - 4 * ux)},
                              {(int32_t)(cx - 4 * uy), (int32_t)(cy + 4 * ux)}};
    fillPolygon(triangle, 3);
}

// The arrows show while a tapered set is being assigned, in the property window, which is not built.
void drawTaperArrowAtChainEnd(Curve*) {}
void drawTaperArrowIfAssigning(Element*) {}
