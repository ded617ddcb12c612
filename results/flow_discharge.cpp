// The flow discharge of seepage results: the panel "Flow Discharge" (dialog 848 in planar
// models, 847 in volume models), its sections, surfaces or cutting plane, and their drawing
// with arrows and values over the model.
#include "results/flow_discharge.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/soil_functions.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_reshape.h"
#include "geometry/point_location.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/reporting.h"
#include "model/analysis_kind.h"
#include "results/clipping_plane.h"
#include "results/multi_step_view.h"
#include "results/section_mesh.h"
#include "results/result_menus.h"
#include "results/phreatic_surface.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>

// The sections of planar models, at most dischargeSectionCapacity of them. Each points to a curve
// of the model without owning it, so wherever the tool's curves are dropped the sections are
// cleared with them.
std::vector<DischargeSection> dischargeSections;
// Index into dischargeSections, or -1 for none, when the panel shows "Discharge=?". An index is
// kept rather than a reference because adding a section may move the vector's elements.
int32_t currentDischargeSection = -1;
WindowRef dischargePanel = nullptr;
// The radio button's offset from itemSelect: 0 picks curves or surfaces, 1 draws a line or sets
// the cutting plane, and 2 reshapes a curve, in planar models only. toolOfMode turns it into a
// tool and syncDischargeModeWithTool does the reverse.
int16_t dischargeMode = 1;
bool dischargeInstantDisplay = true, dischargeOnScreen = true;
// One mark per node, found by the node's index: 1 where markDryNodes found the node dry, 0
// elsewhere.
std::vector<int32_t> dryMark;
// The user's "Instant display" setting, kept while the cutting plane of volume models holds the
// live flag off.
bool dischargeInstantDisplaySaved = true;
// The value the panel shows in volume models. It holds either the discharge of the last cut or the
// sum over the selected surfaces, depending on dischargeMode.
double planeDischarge = 0.0;
// The discharge through each surface mesh, by its position in the surface table. The values keep
// the sign given by the node order of the surface elements; the readers take the magnitude.
std::vector<double> surfaceDischarge;

namespace {

constexpr uint16_t dischargePlanarDialog = 848, dischargeVolumeDialog = 847;
// itemSelect, itemInput and itemModify must stay consecutive and in this order: the mode is
// computed as item - itemSelect, and the radio group is addressed as the range from itemSelect to
// lastRadio().
enum : int16_t {
    itemDisplay = 1, itemClear = 2, itemSelect = 3, itemInput = 4, itemModify = 5, itemInstant = 6, itemOnScreen = 7,
    itemText = 8
};

const DialogItemTemplate planarItems[] = {
    {itemText, itemStaticText, "Discharge", 6, 4, 128, 10, 0},
    {20, itemGroupBox, "Section", 6, 16, 128, 48, 0},
    {itemSelect, itemRadioButton, "Select curve", 12, 28, 116, 10, itemStyleGroup},
    {itemInput, itemRadioButton, "Input curve", 12, 39, 116, 10, 0},
    {itemModify, itemRadioButton, "Modify curve", 12, 50, 116, 10, 0},
    {itemInstant, itemCheckBox, "Instant display", 6, 68, 128, 10, 0},
    {itemOnScreen, itemCheckBox, "On screen", 6, 80, 128, 10, 0},
    {itemClear, itemPushButton, "Clear", 6, 96, 60, 14, 0},
    {itemDisplay, itemDefaultButton, "Display", 74, 96, 60, 14, 0},
};
const DialogItemTemplate volumeItems[] = {
    {itemText, itemStaticText, "Discharge", 6, 4, 128, 10, 0},
    {20, itemGroupBox, "Section", 6, 16, 128, 37, 0},
    {itemSelect, itemRadioButton, "Select surface", 12, 28, 116, 10, itemStyleGroup},
    {itemInput, itemRadioButton, "Set cutting plane", 12, 39, 116, 10, 0},
    {itemInstant, itemCheckBox, "Instant display", 6, 57, 128, 10, 0},
    {itemOnScreen, itemCheckBox, "On screen", 6, 69, 128, 10, 0},
    {itemClear, itemPushButton, "Clear", 6, 85, 60, 14, 0},
    {itemDisplay, itemDefaultButton, "Display", 74, 85, 60, 14, 0},
};
const DialogTemplate dischargeTemplates[] = {
    {dischargePlanarDialog, "Flow Discharge", 140, 116, planarItems, (int32_t)(sizeof planarItems / sizeof planarItems[0]),
     nullptr},
    {dischargeVolumeDialog, "Flow Discharge", 140, 105, volumeItems, (int32_t)(sizeof volumeItems / sizeof volumeItems[0]),
     nullptr},
};
DialogTemplateTable dischargeTemplateTable(dischargeTemplates, 2);

// The tool that was current when the command started, selected again on exit unless it is a
// geometry tool.
int16_t returnToolCode = 0;
// The length of the curve table when the tool started. Curves from this position on count as the
// tool's own and are dropped by "Clear" in planar models and on exit.
int32_t toolCurveCount = 0;
// Components 0, 1 (and 2 in volume models) of the seepage velocity, one per element-node slot.
std::vector<double> slotVx, slotVy, slotVz;
// Volume models: each node's velocity, by node table position, from the soil elements
// that hold it (zero where none does, or where the node is dry).
std::vector<std::array<double, 3>> nodeVelocity;
// The triangles of the last plane cut, for the drawing.
std::vector<std::array<std::array<double, 3>, 3>> planeCutFaces;
// Set once a cut has been asked for. A step change then works the cut out again; before the first
// "Display" it leaves the cutting plane alone.
bool planeDischargeTaken = false;

// Copies one component of the step into the caller's vector. The vector is emptied first, so after
// a failed load eachElementSlots finds no slots for the elements and old velocities are not read
// as the new step's.
bool loadComponent(int32_t c, std::vector<double>& out) {
    out.clear();
    int32_t count = 0;
    if (!loadResultComponent(resultFluxes, c, 1, evaluateStoredComponent, &count)) return false;
    for (int32_t i = 0; i < count; ++i) out.push_back(getResultValue(i));
    return true;
}

// Calls visit(element, first slot) for each element whose slots the step holds.
template <class Visit> void eachElementSlots(Visit visit) {
    // Slots follow the element table, nodeCount per element, and null entries take none: elements
    // of 4 nodes, null and 3 nodes start at slots 0, none and 4. The running offset must therefore
    // advance for every element present, even if the visitor ignores it. The check covers slotVx
    // and slotVy; a visitor that reads slotVz has to check that itself.
    size_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element) continue;
        if (at + (size_t)element->nodeCount > slotVx.size() || at + (size_t)element->nodeCount > slotVy.size()) return;
        visit(element, at);
        at += (size_t)element->nodeCount;
    }
}

// Appends one segment and turns a wet one with negative discharge round: -2 from a to b is stored
// as 2 from b to a. The distances s0 and s1 are exchanged with the points, so start can be greater
// than end.
void storeSegment(DischargeSection& section, bool wet, double discharge, const double a[3], const double b[3], double s0,
                  double s1) {
    DischargeSegment segment;
    segment.wet = wet;
    segment.start = s0;
    segment.end = s1;
    // Kept positive: the flow then crosses from the right to the left of start -> end.
    bool swap = wet && discharge < 0.0;
    segment.discharge = swap ? -discharge : discharge;
    for (int i = 0; i < 3; ++i) {
        segment.startPoint[i] = swap ? b[i] : a[i];
        segment.endPoint[i] = swap ? a[i] : b[i];
    }
    if (swap) std::swap(segment.start, segment.end);
    section.segments.push_back(segment);
}

// Tests neighbouring nodes of the element's ring, the last one closing back to the first, and
// accepts the edge in either direction. On success, at receives the position i of the edge's first
// node in the element's own order; the other end is (i + 1) % n.
bool hasEdge(const Element* element, const Node* a, const Node* b, int16_t* at) {
    int16_t n = element->nodeCount;
    for (int16_t i = 0; i < n; ++i) {
        const Node* p = element->nodes[i];
        const Node* q = element->nodes[(i + 1) % n];
        if ((p == a && q == b) || (p == b && q == a)) {
            if (at) *at = i;
            return true;
        }
    }
    return false;
}

// Each mesh edge of the chain is counted once, in the first element of the table that has
// it: a curve between two elements would otherwise carry its flow twice. Cut-off walls
// carry none.
void computeMeshedCurveSection(DischargeSection& section) {
    struct Edge {
        const Node *a, *b;
        const Element* owner;
    };
    std::vector<Edge> edges;
    for (Curve* c = section.curve; c; c = c->next)
        for (int16_t k = 0; k + 1 < c->nodeCount; ++k) {
            // An edge whose owner stays null, because no element or only cut-off walls have it,
            // adds nothing to the discharge.
            Edge edge{c->nodes[k], c->nodes[k + 1], nullptr};
            for (int32_t e = 0; e < modelTables.elementCount && !edge.owner; ++e) {
                const Element* element = modelTables.elementTable[e];
                if (!element || !hasEdge(element, edge.a, edge.b, nullptr)) continue;
                const PropertySet* set = getPropertySetOfObject(element);
                if (!set || set->elementType != elementCutoff) edge.owner = element;
            }
            edges.push_back(edge);
        }
    double q = 0.0;
    bool any = false;
    const Node *first = nullptr, *last = nullptr;
    // The walk goes over elements rather than edges because the position of an element's
    // velocities is known only from the running slot offset.
    eachElementSlots([&](Element* element, size_t at) {
        for (const Edge& edge : edges) {
            if (edge.owner != element) continue;
            const Node* a = edge.a;
            const Node* b = edge.b;
            int16_t i = 0;
            if (!hasEdge(element, a, b, &i)) continue;
            int16_t j = (int16_t)((i + 1) % element->nodeCount);
            double dx = b->coordinates[0] - a->coordinates[0], dy = b->coordinates[1] - a->coordinates[1];
            double length = std::sqrt(dx * dx + dy * dy);
            if (length <= 0.0) continue;
            // The unit normal points to the left of a -> b. For an edge from (0,0) to (2,0) it is
            // (0,1); with vy of 3 and 5 at the ends the edge adds (3 + 5) * 2 * 0.5 = 8. It does
            // not matter whether i matches a or b, since the two velocities are only averaged.
            double nx = -dy / length, ny = dx / length;
            double vi = nx * slotVx[at + (size_t)i] + ny * slotVy[at + (size_t)i];
            double vj = nx * slotVx[at + (size_t)j] + ny * slotVy[at + (size_t)j];
            q += (vi + vj) * length * 0.5;
            if (!any) first = a;
            any = true;
            last = b;
        }
    });
    // Without a contributing edge one dry segment is stored, so the curve is still drawn, in black
    // and without an arrow.
    if (!any) {
        const double zero[3] = {};
        storeSegment(section, false, 0.0, zero, zero, 0.0, 0.0);
        return;
    }
    // A meshed curve gets a single segment for its whole chain. Its start and end stay 0, as no
    // distance along a straight line applies here.
    storeSegment(section, true, q, first->coordinates, last->coordinates, 0.0, 0.0);
}

// A line that ends inside the element crosses one of its edges only: its end there (s = 0
// or L) closes the piece, with the normal velocity interpolated at that point.
bool addLineEndInside(const Element* element, const std::vector<double>& s, const std::vector<double>& h,
                      const std::vector<double>& vn, double length, std::vector<std::pair<double, double>>& crossings) {
    const int16_t n = element->nodeCount;
    // The local array and the plane elements handled here have at most eight nodes; a larger
    // element is left out rather than written past the array.
    if (n > 8) return false;
    double local[8][3] = {};
    for (int16_t k = 0; k < n; ++k) {
        local[k][0] = s[(size_t)k];
        local[k][1] = h[(size_t)k];
    }
    double natural[3] = {};
    double end = 0.0;
    // In the local system s runs along the line and h is the offset from it, so the line's ends
    // are simply (0, 0) and (length, 0). The element is located in the same system, which saves
    // turning the ends back into model coordinates.
    const double start[3] = {0.0, 0.0, 0.0}, finish[3] = {length, 0.0, 0.0};
    if (locatePointInPlaneNodes(local, n, start, natural)) end = 0.0;
    else if (locatePointInPlaneNodes(local, n, finish, natural)) end = length;
    else return false;
    ShapeFunctionRecord shape;
    const double at[3] = {natural[0], natural[1], 0.0};
    if (!evaluatePlaneShapeFunctionSet(n, at, 1, &shape)) return false;
    double v = 0.0;
    // The normal velocity at the line's end is the shape-function sum of the nodal normal
    // velocities, so it can be paired with the edge crossing like a second crossing.
    for (int16_t k = 0; k < n; ++k) v += shape.entries[k][0] * vn[(size_t)k];
    crossings.emplace_back(end, v);
    return true;
}

// The part of the line inside one element: low and high are distances from the line's start,
// middle is the sorting key, and discharge keeps its sign until storeSegment.
struct Piece {
    double low, high, middle, discharge;
};

void computeStraightLineSection(DischargeSection& section) {
    const double* a = section.curve->endPoints[0]->coordinates;
    const double* b = section.curve->endPoints[1]->coordinates;
    double ux = b[0] - a[0], uy = b[1] - a[1];
    double length = std::sqrt(ux * ux + uy * uy);
    // A line without length leaves the section without segments: its total is 0 and
    // drawDischargeSection skips it.
    if (length <= 0.0) return;
    ux /= length;
    uy /= length;
    const double nx = -uy, ny = ux;
    std::vector<Piece> pieces;
    eachElementSlots([&](Element* element, size_t at) {
        int16_t n = element->nodeCount;
        std::vector<double> s((size_t)n), h((size_t)n), vn((size_t)n);
        double sLow = 1e29, sHigh = -1e29, hLow = 1e29, hHigh = -1e29;
        for (int16_t k = 0; k < n; ++k) {
            const double* p = element->nodes[k]->coordinates;
            // Each node is expressed as distance s along the line and offset h to its left, with
            // its velocity reduced to the component normal to the line. From here on the crossing
            // is a search for sign changes of h.
            s[(size_t)k] = (p[0] - a[0]) * ux + (p[1] - a[1]) * uy;
            h[(size_t)k] = (p[0] - a[0]) * nx + (p[1] - a[1]) * ny;
            vn[(size_t)k] = nx * slotVx[at + (size_t)k] + ny * slotVy[at + (size_t)k];
            sLow = std::min(sLow, s[(size_t)k]);
            sHigh = std::max(sHigh, s[(size_t)k]);
            hLow = std::min(hLow, h[(size_t)k]);
            hHigh = std::max(hHigh, h[(size_t)k]);
        }
        // Drops elements that lie wholly beyond an end or on one side of the line. The comparisons
        // are strict, so an element that merely touches the line goes on to the crossing test.
        if (sLow > length || sHigh < 0.0 || hLow > 0.0 || hHigh < 0.0) return;
        std::vector<std::pair<double, double>> crossings;
        for (int16_t k = 0; k < n; ++k) {
            size_t m = (size_t)((k + 1) % n), kk = (size_t)k;
            // Both ends on the same side give a positive product and no crossing. A node lying
            // exactly on the line has h = 0 and is found by both edges that share it; the
            // duplicates do no harm, because only the outermost crossings are used.
            if (h[kk] * h[m] > 0.0 || h[m] - h[kk] == 0.0) continue;  // an edge on the line crosses nowhere
            // t is the weight of node k. With h = -1 at k and 3 at m, t = 3 / 4; for s = 2 at k
            // and 6 at m the crossing lies at 0.75 * 2 + 0.25 * 6 = 3, nearer to k. The normal
            // velocity takes the same weights.
            double t = h[m] / (h[m] - h[kk]);
            double sx = t * s[kk] + (1.0 - t) * s[m];
            if (sx >= 0.0 && sx <= length) crossings.emplace_back(sx, t * vn[kk] + (1.0 - t) * vn[m]);
        }
        // One crossing means the line enters the element but does not leave it through another
        // edge. The missing end is then looked for inside the element.
        if (crossings.size() == 1 && !addLineEndInside(element, s, h, vn, length, crossings)) return;
        if (crossings.size() < 2) return;
        // Pairs sort by distance first, so front and back are the outermost crossings; those
        // between them are ignored.
        std::stable_sort(crossings.begin(), crossings.end());
        const auto& p = crossings.front();
        const auto& q = crossings.back();
        // The trapezoid rule over the piece: normal velocities 2 and 4 over a width of 0.5 give (2
        // + 4) * 0.5 * 0.5 = 1.5.
        pieces.push_back({std::min(p.first, q.first), std::max(p.first, q.first), (p.first + q.first) * 0.5,
                          (p.second + q.second) * std::fabs(p.first - q.first) * 0.5});
    });
    auto pointAt = [&](double at, double out[3]) {
        for (int i = 0; i < 3; ++i) out[i] = a[i] + at / length * (b[i] - a[i]);
    };
    auto segment = [&](bool wet, double discharge, double s0, double s1) {
        double p[3], q[3];
        pointAt(s0, p);
        pointAt(s1, q);
        storeSegment(section, wet, discharge, p, q, s0, s1);
    };
    if (pieces.empty()) {
        segment(false, 0.0, 0.0, length);
        return;
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& l, const Piece& r) { return l.middle < r.middle; });
    // One hundredth of the average piece length, for example 0.02 for a line of length 10 with
    // five pieces. It is fixed before pieces are erased, so the same limit serves the absorbing,
    // the joining and the dry gaps.
    const double tol = length / (100.0 * (double)pieces.size());
    // Short pieces are absorbed into a neighbour that touches them, from the last one.
    for (size_t i = pieces.size(); i-- > 0;) {
        // Going backwards keeps the positions still to be visited valid after an erase. The
        // reference must not be used once the piece is erased.
        Piece& p = pieces[i];
        if (p.high - p.low >= tol) continue;
        bool apart = i == 0 || p.low - pieces[i - 1].high >= tol;
        // The piece before is preferred; the one after is tried if there is none before or the gap
        // to it reaches the tolerance. A short piece with no neighbour on either side is erased
        // together with its discharge.
        if (apart) {
            if (i + 1 < pieces.size() && pieces[i + 1].low - p.high < tol) {
                pieces[i + 1].low = p.low;
                pieces[i + 1].discharge += p.discharge;
            }
        } else {
            pieces[i - 1].high = p.high;
            pieces[i - 1].discharge += p.discharge;
        }
        pieces.erase(pieces.begin() + (std::ptrdiff_t)i);
    }
    // Overlapping pieces share the overlap half and half.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        // A line that runs along an edge shared by two elements yields the same piece from both,
        // and counting both in full would double the flow. Pieces from 0 to 4 twice give m = 2,
        // and each keeps 1 - 2 / 4 = half of its discharge. Only the discharges change; the ranges
        // stay as they are for the joining below.
        Piece& p = pieces[i];
        Piece& q = pieces[i + 1];
        if (p.high <= q.low) continue;
        double m = (p.high + q.low) * 0.5;
        if (p.high > p.low) p.discharge *= 1.0 - (p.high - m) / (p.high - p.low);
        if (q.high > q.low) q.discharge *= 1.0 - (m - q.low) / (q.high - q.low);
    }
    // The absorbing loop can erase every piece, and front() and back() below need at least one.
    if (pieces.empty()) {
        segment(false, 0.0, 0.0, length);
        return;
    }
    if (pieces.front().low > tol) segment(false, 0.0, 0.0, pieces.front().low);
    // Joins pieces that touch into one wet segment and fills the gaps with dry ones. On a line of
    // length 6, pieces 0-2, 2-3 and 5-6 become wet 0-3, dry 3-5 and wet 5-6. high is a running
    // maximum because a piece can end before an earlier one does.
    size_t i = 0;
    while (i < pieces.size()) {
        double low = pieces[i].low, high = pieces[i].high, q = pieces[i].discharge;
        size_t j = i + 1;
        for (; j < pieces.size() && pieces[j].low - high <= tol; ++j) {
            high = std::max(high, pieces[j].high);
            q += pieces[j].discharge;
        }
        segment(true, q, low, high);
        if (j < pieces.size()) segment(false, 0.0, high, pieces[j].low);
        i = j;
    }
    if (length - pieces.back().high > tol) segment(false, 0.0, pieces.back().high, length);
}

// Returns the position of the section that belongs to the curve, or -1. The same curve matches by
// its pointer, and a different straight-line record matches by the coordinates of its ends, so
// drawing a line twice does not use up a second section.
int32_t sectionOfCurve(const Curve* curve) {
    for (size_t i = 0; i < dischargeSections.size(); ++i) {
        const Curve* own = dischargeSections[i].curve;
        if (own == curve) return (int32_t)i;
        // A straight line drawn again over a section's two ends, either way round, is that section.
        if (curve->kind == curveStraightLine && own && own->kind == curveStraightLine && own->endPoints[0] &&
            own->endPoints[1] && curve->endPoints[0] && curve->endPoints[1]) {
            // The ends are compared by coordinates, each within 1e-6, because two lines drawn over
            // each other need not share their end points.
            auto same = [](const ModelPoint* p, const ModelPoint* q) {
                for (int k = 0; k < 3; ++k)
                    if (std::fabs(p->coordinates[k] - q->coordinates[k]) > 1e-6) return false;
                return true;
            };
            if ((same(own->endPoints[0], curve->endPoints[0]) && same(own->endPoints[1], curve->endPoints[1])) ||
                (same(own->endPoints[0], curve->endPoints[1]) && same(own->endPoints[1], curve->endPoints[0])))
                return (int32_t)i;
        }
    }
    return -1;
}

// The common path of picked, newly drawn and reshaped curves: it updates the matching section or
// adds one, makes it current, then refreshes the text and, with instant display, the view. When
// the section limit is reached the panel and the view keep what they showed.
void takeSectionCurve(Curve* curve) {
    int32_t found = sectionOfCurve(curve);
    if (found >= 0) {
        // The section follows the curve record handed in, which may be a new line over the old
        // one's ends.
        dischargeSections[(size_t)found].curve = curve;
        computeSectionDischarge(dischargeSections[(size_t)found]);
        currentDischargeSection = found;
    } else if (!addDischargeSection(curve)) {
        return;
    }
    showDischargeText();
    if (dischargeOnScreen && dischargeInstantDisplay) redrawDischargeOverlay();
}

void setDisplayEnabled() {
    if (!dischargePanel) return;
    // "Display" is offered only while instant display is off, when results are not drawn on their
    // own.
    dischargeInstantDisplay ? disableDialogItem(dischargePanel, itemDisplay) : enableDialogItem(dischargePanel, itemDisplay);
}

// The end of the radio range. The volume dialog has no itemModify, so its group ends one button
// earlier.
int16_t lastRadio() { return isVolumeDischargeModel() ? itemInput : itemModify; }

void initDischargePanel() {
    bool clearable = !(dischargeOnScreen && !dischargeSections.empty());
    clearable ? enableDialogItem(dischargePanel, itemClear) : disableDialogItem(dischargePanel, itemClear);
    // Saved before the cutting plane turns the flag off below; taken afterwards, the user's
    // setting would be lost on leaving that mode.
    dischargeInstantDisplaySaved = dischargeInstantDisplay;
    if (isVolumeDischargeModel()) {
        // The cutting plane is computed on "Display" only.
        if (dischargeMode == 1) {
            dischargeInstantDisplay = false;
            disableDialogItem(dischargePanel, itemInstant);
        } else {
            enableDialogItem(dischargePanel, itemInstant);
        }
    }
    setDisplayEnabled();
    checkRadioButton(dischargePanel, itemSelect, lastRadio(), itemSelect + dischargeMode);
    setCheckBox(dischargePanel, itemInstant, dischargeInstantDisplay);
    setCheckBox(dischargePanel, itemOnScreen, dischargeOnScreen);
    showDischargeText();
}

int16_t toolOfMode(int16_t mode) {
    if (isVolumeDischargeModel()) return mode == 1 ? toolClippingPlane : toolSelectSurfaceMesh;
    return mode == 0 ? toolSelectCurve : mode == 1 ? toolStraightLine : toolReshapeCurve;
}

// The tool of the mode; the clipping plane and the selection tools draw the plain model
// as they start, and the display stays the discharge's, which a step change renews.
void selectPanelTool() {
    selectTool(toolOfMode(dischargeMode));
    if (dischargePanel) DisplayMode = displayFlowDischarge;
}

// The curves drawn since the tool started go with it.
void dropToolCurves() { dropCurvesFrom(toolCurveCount); }

void arrowAndLabel(double cx, double cy, double dx, double dy, double discharge) {
    // Shaft across the direction D, 15 pixels, 70 % ahead of the centre.
    const double sx = 15.0 * dy, sy = -15.0 * dx;
    // (dx, dy) must be a unit vector in pixels. For D = (1, 0) and the centre (100, 100) the shaft
    // vector is (0, -15): the tip lands at (100, 89) and the tail at (100, 104) after truncation,
    // which is to the left of D with y growing downwards.
    const int32_t tipX = (int32_t)(cx + 0.7 * sx), tipY = (int32_t)(cy + 0.7 * sy);
    const int32_t tailX = (int32_t)(cx - 0.3 * sx), tailY = (int32_t)(cy - 0.3 * sy);
    selectBluePen();
    moveToPoint(tailX, tailY);
    lineToPoint(tipX, tipY);
    // The two barbs go back 4 pixels along the shaft and 2 to either side of it.
    lineToPoint((int32_t)(tipX + (-2 * dx - 4 * dy)), (int32_t)(tipY + (4 * dx - 2 * dy)));
    moveToPoint(tipX, tipY);
    lineToPoint((int32_t)(tipX + (2 * dx - 4 * dy)), (int32_t)(tipY + (2 * dy + 4 * dx)));
    double vx = tipX - tailX, vy = tipY - tailY, v = std::sqrt(vx * vx + vy * vy);
    if (v > 0) {
        vx /= v;
        vy /= v;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%g", discharge);
    // The label stands beyond the tip, or to the left of it when the arrow points left. Text width
    // is estimated at 6 pixels a character, so "12.5" starts 6 * 4 + 4 = 28 pixels left of the
    // tip.
    int32_t x = vx >= -0.3 ? (int32_t)(tipX + 3.0 * vx) : (int32_t)(tipX - 6 * (int32_t)std::strlen(text) - 4);
    // An arrow pointing down pushes the text further down, so the label does not cover the
    // arrowhead.
    int32_t y = vy > 0.3 ? (int32_t)(tipY + 3.0 * vy + 7.0) : tipY;
    setTextColor(stockPenColor(penBlue1));
    drawTextAt(x, y, text);
}

void drawDischargeSection(const DischargeSection& section) {
    if (section.segments.empty() || !section.curve) return;
    // A meshed curve is drawn along its mesh nodes with one colour and one arrow, from its single
    // segment. The loop at the end serves unmeshed lines, where each wet or dry segment is drawn
    // for itself. The branch must follow the same nodeCount test as computeSectionDischarge.
    if (section.curve->nodeCount > 0) {
        const DischargeSegment& s = section.segments[0];
        s.wet ? selectRedPen() : selectBlackPen();
        const Node *middleA = nullptr, *middleB = nullptr;
        int32_t total = 0;
        // Counts the mesh edges of the whole chain, so the arrow can sit on the middle one: with 5
        // edges it is number 2, counted from 0.
        for (Curve* c = section.curve; c; c = c->next) total += c->nodeCount > 1 ? c->nodeCount - 1 : 0;
        int32_t at = 0;
        for (Curve* c = section.curve; c; c = c->next)
            for (int16_t k = 0; k + 1 < c->nodeCount; ++k, ++at) {
                const Node* a = c->nodes[k];
                const Node* b = c->nodes[k + 1];
                moveToPoint((int32_t)a->screenCoordinates[0], (int32_t)a->screenCoordinates[1]);
                lineToPoint((int32_t)b->screenCoordinates[0], (int32_t)b->screenCoordinates[1]);
                if (at == total / 2) {
                    middleA = a;
                    middleB = b;
                }
            }
        if (!s.wet || !middleA) return;
        double dx = middleB->screenCoordinates[0] - middleA->screenCoordinates[0];
        double dy = middleB->screenCoordinates[1] - middleA->screenCoordinates[1];
        double d = std::sqrt(dx * dx + dy * dy);
        if (d <= 0) return;
        dx /= d;
        dy /= d;
        // storeSegment may have exchanged the ends, and the middle edge still runs in the chain's
        // order. The sign of the dot product, taken in model coordinates, shows whether the two
        // agree; if not, the screen direction is reversed so that the arrow points along the flow.
        double along = 0;
        for (int i = 0; i < 2; ++i)
            along += (s.endPoint[i] - s.startPoint[i]) * (middleB->coordinates[i] - middleA->coordinates[i]);
        if (along < 0) {
            dx = -dx;
            dy = -dy;
        }
        arrowAndLabel(0.5 * (middleA->screenCoordinates[0] + middleB->screenCoordinates[0]),
                      0.5 * (middleA->screenCoordinates[1] + middleB->screenCoordinates[1]), dx, dy, s.discharge);
        return;
    }
    for (const DischargeSegment& s : section.segments) {
        double p[3], q[3];
        projectPointToScreen(s.startPoint, p, 3);
        projectPointToScreen(s.endPoint, q, 3);
        s.wet ? selectRedPen() : selectBlackPen();
        moveToPoint((int32_t)p[0], (int32_t)p[1]);
        lineToPoint((int32_t)q[0], (int32_t)q[1]);
        if (!s.wet) continue;
        double dx = q[0] - p[0], dy = q[1] - p[1], d = std::sqrt(dx * dx + dy * dy);
        // A segment that shrinks to a point in the view has no direction for an arrow.
        if (d <= 0) continue;
        arrowAndLabel(0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), dx / d, dy / d, s.discharge);
    }
}

// A soil element: one that carries flow in this step.
bool carriesFlow(const Element* element) {
    return !isElementDestroyed(element) && !isBarrierOrUnassignedProperty(element, 1);
}

// A triangle corner with its velocity, held by value because the centre point of eight-node
// elements is not a node of the model.
struct FluxCorner {
    double x[3];
    std::array<double, 3> v;
};

// The triangles of a surface element: a fan of the corners of three- and four-node
// elements, the corner and mid-side triangles of six-node ones, and the eight triangles
// round the centre of eight-node ones (the centre and its velocity from the serendipity
// weights -1/4 at the corners, 1/2 at the mid-sides).
void surfaceElementTriangles(const Element* element, std::vector<std::array<FluxCorner, 3>>& out) {
    // Nodes are numbered round the element, corners even and mid-sides odd in the six- and
    // eight-node types. All triangles go round the same way as the element, so their area normals
    // add up instead of cancelling. Any other node count leaves out empty, and the element then
    // has no flux and no fill.
    out.clear();
    const int16_t n = element->nodeCount;
    auto corner = [&](int16_t k) {
        FluxCorner c{};
        std::copy(element->nodes[k]->coordinates, element->nodes[k]->coordinates + 3, c.x);
        c.v = soilNodeVelocity(element->nodes[k]);
        return c;
    };
    if (n == 3 || n == 4) {
        for (int16_t k = 1; k + 1 < n; ++k) out.push_back({corner(0), corner(k), corner((int16_t)(k + 1))});
    } else if (n == 6) {
        out.push_back({corner(0), corner(1), corner(5)});
        out.push_back({corner(1), corner(2), corner(3)});
        out.push_back({corner(3), corner(4), corner(5)});
        out.push_back({corner(1), corner(3), corner(5)});
    } else if (n == 8) {
        FluxCorner centre{};
        for (int16_t k = 0; k < 8; ++k) {
            // The weights sum to 4 * -0.25 + 4 * 0.5 = 1, so a velocity that is constant over the
            // element is kept at the centre.
            const double w = k % 2 == 0 ? -0.25 : 0.5;
            FluxCorner c = corner(k);
            for (int j = 0; j < 3; ++j) centre.x[j] += w * c.x[j], centre.v[(size_t)j] += w * c.v[(size_t)j];
        }
        for (int16_t k = 0; k < 8; ++k) out.push_back({corner(k), corner((int16_t)((k + 1) % 8)), centre});
    }
}

// The flux through a triangle, its normal (p1 - p0) x (p2 - p0) the way round its corners
// go: area times the normal velocity averaged over the corners. Also the area normal.
double triangleFlux(const double* p0, const double* p1, const double* p2, const double* v0, const double* v1,
                    const double* v2, double areaNormal[3]) {
    // Half the cross product has the triangle's area as its length. With legs 2 and 3 along x and
    // y the area normal is (0, 0, 3), and vz of 1, 2 and 3 at the corners gives 3 * (1 + 2 + 3) /
    // 3 = 6. Reversing the corner order changes the sign.
    const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double w[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    areaNormal[0] = 0.5 * (u[1] * w[2] - u[2] * w[1]);
    areaNormal[1] = 0.5 * (u[2] * w[0] - u[0] * w[2]);
    areaNormal[2] = 0.5 * (u[0] * w[1] - u[1] * w[0]);
    double q = 0.0;
    for (int j = 0; j < 3; ++j) q += areaNormal[j] * (v0[j] + v1[j] + v2[j]) / 3.0;
    return q;
}

// Adds up the triangles' fluxes and area normals. The summed normal is not of unit length;
// drawSurfaceDischarge scales it before using it as a direction.
double surfaceElementFlux(const Element* element, double areaNormal[3]) {
    std::vector<std::array<FluxCorner, 3>> triangles;
    surfaceElementTriangles(element, triangles);
    double q = 0.0;
    for (int j = 0; j < 3; ++j) areaNormal[j] = 0.0;
    for (const auto& t : triangles) {
        double normal[3];
        q += triangleFlux(t[0].x, t[1].x, t[2].x, t[0].v.data(), t[1].v.data(), t[2].v.data(), normal);
        for (int j = 0; j < 3; ++j) areaNormal[j] += normal[j];
    }
    return q;
}

// Fits carriesFlow to the filter callback of cutVolumeElementsByClipPlane; the extra pointer is
// not needed.
bool isCarryingFlowElement(const Element* element, void*) { return carriesFlow(element); }

PixelPoint windowPointOf(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

// A blue arrow from the window point of p along the window direction of d, and the value
// beside it, left of the point.
void volumeArrowAndLabel(const double p[3], const double d[3], double value) {
    // Projecting both p and p + d gives the direction as the current view shows it. Only the
    // direction is used: the arrow is 30 pixels long whatever the length of d.
    double q[3];
    for (int j = 0; j < 3; ++j) q[j] = p[j] + d[j];
    const PixelPoint from = windowPointOf(p), to = windowPointOf(q);
    double dx = to.x - from.x, dy = to.y - from.y, length = std::sqrt(dx * dx + dy * dy);
    selectBluePen();
    // A direction seen nearly end-on has no usable window direction, so only the value is written.
    if (length > 0.5) {
        dx /= length;
        dy /= length;
        const int32_t tipX = (int32_t)(from.x + 30.0 * dx), tipY = (int32_t)(from.y + 30.0 * dy);
        moveToPoint(from.x, from.y);
        lineToPoint(tipX, tipY);
        lineToPoint((int32_t)(tipX - 6 * dx + 3 * dy), (int32_t)(tipY - 6 * dy - 3 * dx));
        moveToPoint(tipX, tipY);
        lineToPoint((int32_t)(tipX - 6 * dx - 3 * dy), (int32_t)(tipY - 6 * dy + 3 * dx));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    setTextColor(stockPenColor(penBlue1));
    drawTextAt(from.x - 6 * (int32_t)std::strlen(text) - 4, from.y - 3, text);
}

void fillSilverTriangle(const double* a, const double* b, const double* c) {
    double points[3][2];
    const double* corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        double screen[3];
        projectPointToScreen(corners[k], screen, 3);
        points[k][0] = screen[0];
        points[k][1] = screen[1];
    }
    setSilverFillBrush();
    fillFractionalPolygon(points, 3);
}

// Each selected surface filled in silver, with an arrow along the flow through it at the
// element nearest its middle and its discharge.
void drawSurfaceDischarge() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface || !surface->selected || surface->elementCount <= 0) continue;
        std::vector<std::array<FluxCorner, 3>> triangles;
        double middle[3] = {};
        // The middle is the mean of the surface's nodes. It need not lie on a curved surface,
        // hence the search for the element whose centre is nearest.
        for (int32_t k = 0; k < surface->nodeCount; ++k)
            for (int j = 0; j < 3; ++j) middle[j] += surface->nodes[k]->coordinates[j] / surface->nodeCount;
        const Element* nearest = nullptr;
        double nearestCentre[3] = {}, best = 1e300;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            if (!element) continue;
            surfaceElementTriangles(element, triangles);
            for (const auto& t : triangles) fillSilverTriangle(t[0].x, t[1].x, t[2].x);
            double centre[3] = {}, distance = 0.0;
            for (int16_t k = 0; k < element->nodeCount; ++k)
                for (int j = 0; j < 3; ++j) centre[j] += element->nodes[k]->coordinates[j] / element->nodeCount;
            for (int j = 0; j < 3; ++j) distance += (centre[j] - middle[j]) * (centre[j] - middle[j]);
            if (distance < best) best = distance, nearest = element, std::copy(centre, centre + 3, nearestCentre);
        }
        if (!nearest) continue;
        double normal[3];
        // The nearest element gives only the arrow's direction; the value beside it is that of the
        // whole surface. A negative flux flips the normal, so the arrow points the way the water
        // goes through that element.
        const double flux = surfaceElementFlux(nearest, normal);
        double length = std::sqrt(computeDotProduct3(normal, normal));
        if (length <= 0.0) continue;
        for (double& c : normal) c *= (flux < 0.0 ? -1.0 : 1.0) / length;
        // A surface without an entry in surfaceDischarge, such as one added since the fluxes were
        // computed, shows 0.
        const double value = (size_t)s < surfaceDischarge.size() ? std::fabs(surfaceDischarge[(size_t)s]) : 0.0;
        volumeArrowAndLabel(nearestCentre, normal, value);
    }
}

// The cut of the last "Display" filled in silver, its arrow along the plane's normal at the
// face nearest the cut's middle.
void drawPlaneDischarge() {
    if (planeCutFaces.empty()) return;
    // The middle is the mean of all face corners, each weighted by 1 / (3 * number of faces). The
    // arrow starts at a face centre instead of there, so it sits on the cut even if the cut has a
    // hole or several parts.
    double middle[3] = {};
    for (const auto& f : planeCutFaces) {
        fillSilverTriangle(f[0].data(), f[1].data(), f[2].data());
        for (const auto& p : f)
            for (int j = 0; j < 3; ++j) middle[j] += p[(size_t)j] / (3.0 * (double)planeCutFaces.size());
    }
    double best = 1e300, at[3] = {};
    for (const auto& f : planeCutFaces) {
        double centre[3], distance = 0.0;
        for (int j = 0; j < 3; ++j) centre[j] = (f[0][(size_t)j] + f[1][(size_t)j] + f[2][(size_t)j]) / 3.0;
        for (int j = 0; j < 3; ++j) distance += (centre[j] - middle[j]) * (centre[j] - middle[j]);
        if (distance < best) best = distance, std::copy(centre, centre + 3, at);
    }
    volumeArrowAndLabel(at, ClippingPlane.normal, planeDischarge);
}

}  // namespace

// Wet segments are stored with positive discharge, so the parts of one line add up as magnitudes:
// flows of 3 one way and 2 the other give 5.
double DischargeSection::total() const {
    double sum = 0.0;
    for (const DischargeSegment& s : segments) sum += s.discharge;
    return sum;
}

// A null node, or one whose index has no mark, counts as not dry.
static bool isDryNode(const Node* node) {
    return node && node->index >= 0 && (size_t)node->index < dryMark.size() && dryMark[(size_t)node->index] == 1;
}

// Must run before loadDischargeVelocities, which uses the marks to clear velocities. If the pore
// pressures cannot be computed, all marks stay 0 and no velocity is cleared.
void markDryNodes() {
    dryMark.assign((size_t)std::max<int32_t>(modelTables.nodeCount, 0), 0);
    if (!computePhreaticPorePressures()) return;
    int32_t count = 0;
    const double* pressure = phreaticPorePressureSlots(&count);
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        if (at + element->nodeCount > count) break;
        // Only a soil without unsaturated behaviour runs dry where the water pulls.
        const PropertySet* set = getPropertySetOfObject(element);
        if (set && set->conductivityFunction && set->conductivityFunction->inUse == 0)
            for (int16_t k = 0; k < element->nodeCount; ++k) {
                const Node* node = element->nodes[k];
                // A negative pressure in one such element is enough: the mark belongs to the node
                // and so also holds for the other elements that share it.
                if (pressure[at + k] < 0.0 && node && node->index >= 0 && (size_t)node->index < dryMark.size())
                    dryMark[(size_t)node->index] = 1;
            }
        at += element->nodeCount;
    }
}

// Gives zero velocity where nothing is stored, including every node while nodeVelocity is empty,
// as in planar models or after a failed load.
std::array<double, 3> soilNodeVelocity(const Node* node) {
    if (!node || node->index < 0 || (size_t)node->index >= nodeVelocity.size()) return {0.0, 0.0, 0.0};
    return nodeVelocity[(size_t)node->index];
}

bool isVolumeDischargeModel() { return analysisSettings.activeAnalysisKind == elementVolumeSeepage; }

bool loadDischargeVelocities() {
    // Cleared first, so that a failed load leaves no node velocities of an earlier step behind.
    nodeVelocity.clear();
    slotVz.clear();
    if (!loadComponent(0, slotVx) || !loadComponent(1, slotVy)) return false;
    // A dry node carries no flow.
    eachElementSlots([](Element* element, size_t at) {
        // The clearing is done in the slots, before node velocities are taken from them, so one
        // pass serves both the planar sections and the volume models.
        for (int16_t k = 0; k < element->nodeCount; ++k)
            if (isDryNode(element->nodes[k])) slotVx[at + (size_t)k] = slotVy[at + (size_t)k] = 0.0;
    });
    if (!isVolumeDischargeModel()) return true;
    if (!loadComponent(2, slotVz)) return false;
    // nodeVelocity is reached through node->index in some places and by table position in
    // computePlaneDischarge, so the two must agree before it is filled.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]) modelTables.nodeTable[i]->index = i;
    nodeVelocity.assign((size_t)std::max<int32_t>(modelTables.nodeCount, 0), {0.0, 0.0, 0.0});
    // Only soil elements give their nodes a velocity: a node shared with a face element,
    // a barrier or a destroyed element keeps the soil's.
    eachElementSlots([](Element* element, size_t at) {
        if (!carriesFlow(element) || at + (size_t)element->nodeCount > slotVz.size()) return;
        for (int16_t k = 0; k < element->nodeCount; ++k) {
            const Node* node = element->nodes[k];
            if (!node || node->index < 0 || (size_t)node->index >= nodeVelocity.size()) continue;
            const size_t slot = at + (size_t)k;
            // Values are overwritten, not averaged: a node shared by several soil elements keeps
            // the velocity of the last one in the element table.
            nodeVelocity[(size_t)node->index] = {slotVx[slot], slotVy[slot], slotVz[slot]};
        }
    });
    return true;
}

// Works out every surface, selected or not, from the node velocities loaded before. A change of
// selection then only needs a new sum.
void computeSurfaceElementFluxes() {
    surfaceDischarge.assign((size_t)std::max<int32_t>(modelTables.surfaceMeshCount, 0), 0.0);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; surface && e < surface->elementCount; ++e) {
            double normal[3];
            if (surface->elements[e]) surfaceDischarge[(size_t)s] += surfaceElementFlux(surface->elements[e], normal);
        }
    }
}

// Takes the magnitude of each surface before adding, since the sign depends on how a surface's
// elements are numbered: surfaces with 4 and -1.5 give 5.5.
void sumSelectedSurfaceDischarge() {
    planeDischarge = 0.0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && (size_t)s < surfaceDischarge.size(); ++s)
        if (modelTables.surfaceMeshTable[s] && modelTables.surfaceMeshTable[s]->selected)
            planeDischarge += std::fabs(surfaceDischarge[(size_t)s]);
}

void computePlaneDischarge() {
    planeDischarge = 0.0;
    planeCutFaces.clear();
    // Set before the early return, so a step without velocities shows 0 and the next step with
    // them is cut again.
    planeDischargeTaken = true;
    if (nodeVelocity.empty()) return;
    const double* n = ClippingPlane.normal;
    // The cut is made on copies of the coordinates, the window positions put back after.
    std::vector<std::array<double, 3>> screens((size_t)modelTables.nodeCount);
    beginSectionMesh();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node) continue;
        std::copy(node->screenCoordinates, node->screenCoordinates + 3, screens[(size_t)i].data());
        std::copy(node->coordinates, node->coordinates + 3, node->screenCoordinates);
        const std::array<double, 3>& v = nodeVelocity[(size_t)i];
        // Each node carries its distance from the plane and its velocity along the plane's normal.
        // The cut's points get their normal velocity from these node values, which is read back
        // below as resultValue.
        setSectionNodeValues(node, clipPlaneDistance(node->coordinates), n[0] * v[0] + n[1] * v[1] + n[2] * v[2]);
    }
    cutVolumeElementsByClipPlane(nullptr, isCarryingFlowElement, nullptr);
    double q = 0.0;
    const SectionMeshTables& t = sectionMeshTables;
    for (int32_t f = 0; f < t.faceCount; ++f) {
        const RenderFace* face = static_cast<const RenderFace*>(t.faces[f]);
        std::array<std::array<double, 3>, 3> corners;
        double normalVelocity = 0.0;
        for (int k = 0; k < 3; ++k) {
            // The cut's points are where the copies put them.
            const double* at = face->vertices[k]->screenCoordinates;
            std::copy(at, at + 3, corners[(size_t)k].data());
            normalVelocity += sectionNodeData(face->vertices[k]).resultValue;
        }
        // The plane's own normal gives the sign, whichever way the face goes round.
        double u[3], w[3], c[3];
        for (int j = 0; j < 3; ++j) {
            u[j] = corners[1][(size_t)j] - corners[0][(size_t)j];
            w[j] = corners[2][(size_t)j] - corners[0][(size_t)j];
        }
        computeCrossProduct(u, w, c);
        // Area times the mean of the three corner velocities: an area of 2 with 1, 2 and 3 at the
        // corners adds 2 * 6 / 3 = 4.
        q += 0.5 * std::sqrt(computeDotProduct3(c, c)) * normalVelocity / 3.0;
        planeCutFaces.push_back(corners);
    }
    // The drawing of the model reads screenCoordinates, so the real positions must be back before
    // anything is drawn. Null entries are skipped as in the loop that saved them.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (Node* node = modelTables.nodeTable[i])
            std::copy(screens[(size_t)i].begin(), screens[(size_t)i].end(), node->screenCoordinates);
    beginSectionMesh();
    // The magnitude is taken after summing, so flows through the plane in opposite directions
    // cancel within one cut.
    planeDischarge = std::fabs(q);
}

// Called when the picked surfaces change. The fluxes are already there from the step's load, so
// only the sum, the text and the drawing are renewed.
void onDischargeSurfaceSelectionChanged() {
    if (!dischargePanel || !isVolumeDischargeModel()) return;
    sumSelectedSurfaceDischarge();
    showDischargeText();
    if (dischargeOnScreen && dischargeInstantDisplay) redrawDischargeOverlay();
}

// Replaces the section's segments with those of the step loaded. A curve with mesh nodes is summed
// along its edges; one without is taken as the straight line between its two end points. Without a
// curve or an end point the section stays empty.
void computeSectionDischarge(DischargeSection& section) {
    section.segments.clear();
    if (!section.curve) return;
    if (section.curve->nodeCount > 0) computeMeshedCurveSection(section);
    else if (section.curve->endPoints[0] && section.curve->endPoints[1]) computeStraightLineSection(section);
}

bool addDischargeSection(Curve* curve) {
    if ((int32_t)dischargeSections.size() >= dischargeSectionCapacity) {
        reportNoticeFormat("No more than %d discharge sections can be set.", dischargeSectionCapacity);
        return false;
    }
    // The vector may reallocate here, so references to sections taken earlier are no longer valid.
    dischargeSections.push_back(DischargeSection{curve, {}});
    currentDischargeSection = (int32_t)dischargeSections.size() - 1;
    computeSectionDischarge(dischargeSections.back());
    return true;
}

// Renews everything for the step now shown. The order matters: the dry marks go into the
// velocities, and the velocities into the surface, plane and section values. Nothing is drawn here
// apart from the panel's text.
void computeFlowDischarge() {
    if (!dischargePanel) return;
    markDryNodes();
    loadDischargeVelocities();
    // Every section is worked out again: values kept from the step shown before would be
    // read as this step's.
    if (isVolumeDischargeModel()) {
        computeSurfaceElementFluxes();
        if (dischargeMode == 1) {
            if (planeDischargeTaken) computePlaneDischarge();
        } else {
            sumSelectedSurfaceDischarge();
        }
    }
    for (DischargeSection& section : dischargeSections) computeSectionDischarge(section);
    showDischargeText();
}

void clearDischargeSections() {
    dischargeSections.clear();
    currentDischargeSection = -1;
}

void startFlowDischargeTool() {
    if (dischargePanel && toolState[wordCurrentCommand] == dischargeCommand) {
        raiseWindow(dischargePanel);
        return;
    }
    // Read before the running command is left and the panel selects its own tool, because exit
    // goes back to this one.
    returnToolCode = (int16_t)toolState[wordCurrentTool];
    leaveCurrentCommand(dischargeCommand);
    setRunningCommand(dischargeCommand);
    toolCurveCount = modelTables.curveCount;
    const bool volume = isVolumeDischargeModel();
    // A volume model has no "Modify curve".
    if (volume && dischargeMode > 1) dischargeMode = 0;
    dischargePanel = createPlacedModelessDialog(volume ? dischargeVolumeDialog : dischargePlanarDialog, "Flow Discharge",
                                                &anchorToolPanel);
    // Without a panel the command is given up before any hook is set, so there is nothing else to
    // undo.
    if (!dischargePanel) {
        setRunningCommand(commandNone);
        return;
    }
    currentDischargeSection = -1;
    planeDischarge = 0.0;
    planeCutFaces.clear();
    planeDischargeTaken = false;
    markDryNodes();
    loadDischargeVelocities();
    if (volume) {
        computeSurfaceElementFluxes();
        if (dischargeMode == 0) sumSelectedSurfaceDischarge();
        // The hooks lead picks and drawn curves back into this module while the panel is open.
        // exitFlowDischargeTool takes down all four, whichever kind of model set them.
        surfacePickObserver = onDischargeSurfaceSelectionChanged;
    } else {
        selectDischargeSectionOfSelectedCurve();
        curveDrawnHook = addDischargeSectionForNewCurve;
        curvePickObserver = selectDischargeSectionOfSelectedCurve;
        curveChangedHook = onDischargeCurveChanged;
    }
    initDischargePanel();
    projectVisibleNodesToScreen();
    // The snapshot holds the model without arrows and values. Each overlay redraw starts from it,
    // so it has to be taken before the first one.
    snapshotMainViewImage(false);
    DisplayMode = displayFlowDischarge;
    redrawDischargeOverlay();
    if (isTransientFieldAnalysis()) {
        // The browser's own command gives way to the tool's, which stays current.
        openStepBrowserForAnalysis();
        setRunningCommand(dischargeCommand);
        placeUnderStepBrowser(dischargePanel);
    }
    selectPanelTool();
}

void handleDischargePanelCommand(int16_t item) {
    switch (item) {
    case itemDisplay:
        // Setting the plane alone computes nothing; the cut is made here, before the redraw that
        // shows its faces.
        if (isVolumeDischargeModel() && dischargeMode == 1) computePlaneDischarge();
        redrawDischargeOverlay();
        showDischargeText();
        break;
    case itemClear:
        if (isVolumeDischargeModel()) {
            for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
                if (modelTables.surfaceMeshTable[s]) modelTables.surfaceMeshTable[s]->selected = 0;
            planeDischarge = 0.0;
            planeCutFaces.clear();
            // No curve is removed in a volume model, so the snapshot is still right. In planar
            // models the dropped curves are part of it, and the model itself has to be drawn
            // again.
            if (currentViewWindow) drawMainViewFromSnapshot();
        } else {
            dropToolCurves();
            clearDischargeSections();
            if (currentViewWindow) redrawModelView();
        }
        showDischargeText();
        break;
    case itemSelect: case itemInput: case itemModify:
        // Volume models have no "Modify curve", so that item is ignored there.
        if (item > lastRadio()) break;
        dischargeMode = (int16_t)(item - itemSelect);
        checkRadioButton(dischargePanel, itemSelect, lastRadio(), item);
        if (isVolumeDischargeModel()) {
            // The cutting plane waits for "Display"; the surfaces get their instant display back.
            if (item == itemInput) {
                dischargeInstantDisplaySaved = dischargeInstantDisplay;
                dischargeInstantDisplay = false;
                enableDialogItem(dischargePanel, itemDisplay);
                disableDialogItem(dischargePanel, itemInstant);
            } else {
                dischargeInstantDisplay = dischargeInstantDisplaySaved;
                enableDialogItem(dischargePanel, itemInstant);
                setDisplayEnabled();
            }
            setCheckBox(dischargePanel, itemInstant, dischargeInstantDisplay);
        }
        selectPanelTool();
        break;
    case itemInstant:
        dischargeInstantDisplay = !dischargeInstantDisplay;
        setCheckBox(dischargePanel, itemInstant, dischargeInstantDisplay);
        setDisplayEnabled();
        break;
    case itemOnScreen:
        // Only the flag and its check box change here; redrawDischargeOverlay reads the flag the
        // next time it runs.
        dischargeOnScreen = !dischargeOnScreen;
        setCheckBox(dischargePanel, itemOnScreen, dischargeOnScreen);
        break;
    default: break;
    }
}

void showDischargeText() {
    if (!dischargePanel) return;
    // The question mark stays when a planar model has no current section; volume models show a
    // number in every case.
    char text[64] = "Discharge=?";
    if (isVolumeDischargeModel())
        std::snprintf(text, sizeof text, "Discharge=%g", planeDischarge);
    else if (currentDischargeSection >= 0 && currentDischargeSection < (int32_t)dischargeSections.size())
        std::snprintf(text, sizeof text, "Discharge=%g", dischargeSections[(size_t)currentDischargeSection].total());
    setDialogItemText(dischargePanel, itemText, text);
}

void addDischargeSectionForNewCurve() {
    if (!dischargePanel || modelTables.curveCount <= 0) return;
    // The hook passes no curve: the one just drawn is taken from the end of the curve table.
    takeSectionCurve(modelTables.curveTable[modelTables.curveCount - 1]);
}

void onDischargeCurveChanged(Curve* curve) {
    if (!dischargePanel || !curve) return;
    takeSectionCurve(curve);
}

// Covers the tools of both kinds of model; exitFlowDischargeTool uses it to tell a change of mode
// from leaving the command.
bool isDischargeModeTool(int16_t tool) {
    return tool == toolStraightLine || tool == toolSelectCurve || tool == toolReshapeCurve ||
           tool == toolSelectSurfaceMesh || tool == toolClippingPlane;
}

void syncDischargeModeWithTool(int16_t tool) {
    // Only a change to another tool counts. The function sets the mode and the radio button but
    // selects no tool itself, so it does not call back into selectPanelTool.
    if (!dischargePanel || tool == toolState[wordCurrentTool]) return;
    int16_t mode = -1;
    if (tool == toolStraightLine || tool == toolClippingPlane) mode = 1;
    else if (tool == toolSelectCurve || tool == toolSelectSurfaceMesh) mode = 0;
    else if (tool == toolReshapeCurve) mode = 2;
    if (mode < 0) return;
    const bool volume = isVolumeDischargeModel();
    // A tool belonging to the other kind of model leaves the mode alone: a curve tool in a volume
    // model, or the clipping plane in a planar one.
    if (volume != (tool == toolClippingPlane || tool == toolSelectSurfaceMesh)) return;
    dischargeMode = mode;
    checkRadioButton(dischargePanel, itemSelect, lastRadio(), (int16_t)(itemSelect + mode));
}

void selectDischargeSectionOfSelectedCurve() {
    if (!dischargePanel) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] && modelTables.curveTable[c]->selected) {
            takeSectionCurve(modelTables.curveTable[c]);
            return;
        }
}

void redrawDischargeOverlay() {
    if (!dischargePanel || !currentViewWindow) return;
    // Going back to the snapshot removes the previous arrows and values. With "On screen" off,
    // that is all that happens.
    drawMainViewFromSnapshot();
    if (!dischargeOnScreen) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    if (!isVolumeDischargeModel())
        for (const DischargeSection& section : dischargeSections) drawDischargeSection(section);
    else if (dischargeMode == 1)
        drawPlaneDischarge();
    else
        drawSurfaceDischarge();
    // Drawing left a coloured pen selected; the foreground pen is put back before the finished
    // canvas is copied to the window in one go.
    selectForegroundPen();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

// Unlike redrawDischargeOverlay, this first takes a new snapshot of the main view, for use after
// the model itself has been drawn again. Called over a view that still shows the overlay, it would
// keep the old arrows in the snapshot.
void drawDischargeOverlay() {
    if (!dischargePanel || !currentViewWindow) return;
    snapshotMainViewImage(false);
    redrawDischargeOverlay();
}

void exitFlowDischargeTool(int16_t code) {
    // The tools of its own modes starting are no leave: the panel's radio follows them.
    if (code == dynamicStepViewCommand || code == multiStepViewCommand || code == dischargeCommand || isDischargeModeTool(code)) return;
    // The cutting plane only held instant display off: the user's setting is the kept one.
    if (isVolumeDischargeModel() && dischargeMode == 1) dischargeInstantDisplay = dischargeInstantDisplaySaved;
    // The handle is cleared before the step browser is closed and the curves are dropped: the
    // module's callbacks return at once without a panel, so none of them works on sections that
    // are being taken down.
    if (dischargePanel) destroyWindow(dischargePanel);
    dischargePanel = nullptr;
    closeStepBrowser(code);
    curveDrawnHook = nullptr;
    curvePickObserver = nullptr;
    curveChangedHook = nullptr;
    surfacePickObserver = nullptr;
    planeCutFaces.clear();
    // The reshape tool lets go of its curve before the tool's curves are freed.
    finishCurveReshapeTarget();
    dropToolCurves();
    clearDischargeSections();
    // The drawn sections' curves are gone: the model is drawn again, not the snapshot.
    if (currentViewWindow) redrawModelView();
    finishCommandExit();
    // A result tool gives way without asking to drop the results it showed.
    selectTool(isGeometryTool(returnToolCode) ? toolSelectCurve : returnToolCode);
}

// Brings the mode and the two check box settings back to their starting values and forgets the
// sections. The panel and the hooks are not touched; those are left to exitFlowDischargeTool.
void resetFlowDischargeModule() {
    clearDischargeSections();
    dischargeMode = 1;
    dischargeInstantDisplay = dischargeOnScreen = true;
}
