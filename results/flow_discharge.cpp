// The flow discharge of planar seepage results: the panel "Flow Discharge" (dialog 848),
// its sections and their drawing with arrows and values over the model.
// LEAST: volume models (dialog 847, selected surfaces, the cutting plane) and the step
// browser of transient runs are not built.
#include "results/flow_discharge.h"

#include "analysis/shape_functions.h"
#include "attributes/property_set_records.h"
#include "attributes/soil_functions.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_reshape.h"
#include "geometry/point_location.h"
#include "geometry/geometry_kinds.h"
#include "graphics/element_drawing.h"
#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "graphics/selection_tools.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/reporting.h"
#include "model/analysis_kind.h"
#include "results/multi_step_view.h"
#include "results/result_menus.h"
#include "results/phreatic_surface.h"
#include "shell/command_dispatch.h"
#include "shell/dialog_procedures.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>

std::vector<DischargeSection> dischargeSections;
int32_t currentDischargeSection = -1;
WindowRef dischargePanel = nullptr;
int16_t dischargeMode = 1;
bool dischargeInstantDisplay = true, dischargeOnScreen = true;
std::vector<int32_t> dryMark;

namespace {

constexpr int16_t dischargeCommand = -318;
constexpr uint16_t dischargePlanarDialog = 848;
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
const DialogTemplate dischargeTemplates[] = {
    {dischargePlanarDialog, "Flow Discharge", 140, 116, planarItems, (int32_t)(sizeof planarItems / sizeof planarItems[0]),
     nullptr},
};
DialogTemplateTable dischargeTemplateTable(dischargeTemplates, 1);

int16_t returnToolCode = 0;
int32_t toolCurveCount = 0;
// Component 0 and 1 of the seepage velocity, one per element-node slot.
std::vector<double> slotVx, slotVy;

bool loadComponent(int32_t c, std::vector<double>& out) {
    out.clear();
    int32_t count = 0;
    if (!loadResultComponent(resultFluxes, c, 1, evaluateStoredComponent, &count)) return false;
    for (int32_t i = 0; i < count; ++i) out.push_back(getResultValue(i));
    return true;
}

// Calls visit(element, first slot) for each element whose slots the step holds.
template <class Visit> void eachElementSlots(Visit visit) {
    size_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element) continue;
        if (at + (size_t)element->nodeCount > slotVx.size() || at + (size_t)element->nodeCount > slotVy.size()) return;
        visit(element, at);
        at += (size_t)element->nodeCount;
    }
}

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

void computeMeshedCurveSection(DischargeSection& section) {
    double q = 0.0;
    bool any = false;
    const Node *first = nullptr, *last = nullptr;
    eachElementSlots([&](Element* element, size_t at) {
        for (Curve* c = section.curve; c; c = c->next)
            for (int16_t k = 0; k + 1 < c->nodeCount; ++k) {
                const Node* a = c->nodes[k];
                const Node* b = c->nodes[k + 1];
                int16_t i = 0;
                if (!hasEdge(element, a, b, &i)) continue;
                int16_t j = (int16_t)((i + 1) % element->nodeCount);
                double dx = b->coordinates[0] - a->coordinates[0], dy = b->coordinates[1] - a->coordinates[1];
                double length = std::sqrt(dx * dx + dy * dy);
                if (length <= 0.0) continue;
                double nx = -dy / length, ny = dx / length;
                double vi = nx * slotVx[at + (size_t)i] + ny * slotVy[at + (size_t)i];
                double vj = nx * slotVx[at + (size_t)j] + ny * slotVy[at + (size_t)j];
                q += (vi + vj) * length * 0.5;
                if (!any) first = a;
                any = true;
                last = b;
            }
    });
    if (!any) {
        const double zero[3] = {};
        storeSegment(section, false, 0.0, zero, zero, 0.0, 0.0);
        return;
    }
    storeSegment(section, true, q, first->coordinates, last->coordinates, 0.0, 0.0);
}

// A line that ends inside the element crosses one of its edges only: its end there (s = 0
// or L) closes the piece, with the normal velocity interpolated at that point.
bool addLineEndInside(const Element* element, const std::vector<double>& s, const std::vector<double>& h,
                      const std::vector<double>& vn, double length, std::vector<std::pair<double, double>>& crossings) {
    const int16_t n = element->nodeCount;
    if (n > 8) return false;
    double local[8][3] = {};
    for (int16_t k = 0; k < n; ++k) {
        local[k][0] = s[(size_t)k];
        local[k][1] = h[(size_t)k];
    }
    double natural[3] = {};
    double end = 0.0;
    const double start[3] = {0.0, 0.0, 0.0}, finish[3] = {length, 0.0, 0.0};
    if (locatePointInPlaneNodes(local, n, start, natural)) end = 0.0;
    else if (locatePointInPlaneNodes(local, n, finish, natural)) end = length;
    else return false;
    ShapeFunctionRecord shape;
    const double at[3] = {natural[0], natural[1], 0.0};
    if (!evaluatePlaneShapeFunctionSet(n, at, 1, &shape)) return false;
    double v = 0.0;
    for (int16_t k = 0; k < n; ++k) v += shape.entries[k][0] * vn[(size_t)k];
    crossings.emplace_back(end, v);
    return true;
}

struct Piece {
    double low, high, middle, discharge;
};

void computeStraightLineSection(DischargeSection& section) {
    const double* a = section.curve->endPoints[0]->coordinates;
    const double* b = section.curve->endPoints[1]->coordinates;
    double ux = b[0] - a[0], uy = b[1] - a[1];
    double length = std::sqrt(ux * ux + uy * uy);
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
            s[(size_t)k] = (p[0] - a[0]) * ux + (p[1] - a[1]) * uy;
            h[(size_t)k] = (p[0] - a[0]) * nx + (p[1] - a[1]) * ny;
            vn[(size_t)k] = nx * slotVx[at + (size_t)k] + ny * slotVy[at + (size_t)k];
            sLow = std::min(sLow, s[(size_t)k]);
            sHigh = std::max(sHigh, s[(size_t)k]);
            hLow = std::min(hLow, h[(size_t)k]);
            hHigh = std::max(hHigh, h[(size_t)k]);
        }
        if (sLow > length || sHigh < 0.0 || hLow > 0.0 || hHigh < 0.0) return;
        std::vector<std::pair<double, double>> crossings;
        for (int16_t k = 0; k < n; ++k) {
            size_t m = (size_t)((k + 1) % n), kk = (size_t)k;
            if (h[kk] * h[m] > 0.0 || h[m] - h[kk] == 0.0) continue;  // an edge on the line crosses nowhere
            double t = h[m] / (h[m] - h[kk]);
            double sx = t * s[kk] + (1.0 - t) * s[m];
            if (sx >= 0.0 && sx <= length) crossings.emplace_back(sx, t * vn[kk] + (1.0 - t) * vn[m]);
        }
        if (crossings.size() == 1 && !addLineEndInside(element, s, h, vn, length, crossings)) return;
        if (crossings.size() < 2) return;
        std::stable_sort(crossings.begin(), crossings.end());
        const auto& p = crossings.front();
        const auto& q = crossings.back();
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
    const double tol = length / (100.0 * (double)pieces.size());
    // Short pieces are absorbed into a neighbour that touches them, from the last one.
    for (size_t i = pieces.size(); i-- > 0;) {
        Piece& p = pieces[i];
        if (p.high - p.low >= tol) continue;
        bool apart = i == 0 || p.low - pieces[i - 1].high >= tol;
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
        Piece& p = pieces[i];
        Piece& q = pieces[i + 1];
        if (p.high <= q.low) continue;
        double m = (p.high + q.low) * 0.5;
        if (p.high > p.low) p.discharge *= 1.0 - (p.high - m) / (p.high - p.low);
        if (q.high > q.low) q.discharge *= 1.0 - (m - q.low) / (q.high - q.low);
    }
    if (pieces.empty()) {
        segment(false, 0.0, 0.0, length);
        return;
    }
    if (pieces.front().low > tol) segment(false, 0.0, 0.0, pieces.front().low);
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

int32_t sectionOfCurve(const Curve* curve) {
    for (size_t i = 0; i < dischargeSections.size(); ++i) {
        const Curve* own = dischargeSections[i].curve;
        if (own == curve) return (int32_t)i;
        // A straight line drawn again over a section's two ends, either way round, is that section.
        if (curve->kind == curveStraightLine && own && own->kind == curveStraightLine && own->endPoints[0] &&
            own->endPoints[1] && curve->endPoints[0] && curve->endPoints[1]) {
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

void takeSectionCurve(Curve* curve) {
    int32_t found = sectionOfCurve(curve);
    if (found >= 0) {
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
    dischargeInstantDisplay ? disableDialogItem(dischargePanel, itemDisplay) : enableDialogItem(dischargePanel, itemDisplay);
}

void initDischargePanel() {
    bool clearable = !(dischargeOnScreen && !dischargeSections.empty());
    clearable ? enableDialogItem(dischargePanel, itemClear) : disableDialogItem(dischargePanel, itemClear);
    setDisplayEnabled();
    checkRadioButton(dischargePanel, itemSelect, itemModify, itemSelect + dischargeMode);
    setCheckBox(dischargePanel, itemInstant, dischargeInstantDisplay);
    setCheckBox(dischargePanel, itemOnScreen, dischargeOnScreen);
    showDischargeText();
}

int16_t toolOfMode(int16_t mode) { return mode == 0 ? toolSelectCurve : mode == 1 ? toolStraightLine : toolReshapeCurve; }

// The curves drawn since the tool started go with it.
void dropToolCurves() {
    if (modelTables.curveCount <= toolCurveCount) return;
    modelTables.curveCount = toolCurveCount;
    purgeDiscardedCurves();
}

void arrowAndLabel(double cx, double cy, double dx, double dy, double discharge) {
    // Shaft across the direction D, 15 pixels, 70 % ahead of the centre.
    const double sx = 15.0 * dy, sy = -15.0 * dx;
    const int32_t tipX = (int32_t)(cx + 0.7 * sx), tipY = (int32_t)(cy + 0.7 * sy);
    const int32_t tailX = (int32_t)(cx - 0.3 * sx), tailY = (int32_t)(cy - 0.3 * sy);
    selectBluePen();
    moveToPoint(tailX, tailY);
    lineToPoint(tipX, tipY);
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
    int32_t x = vx >= -0.3 ? (int32_t)(tipX + 3.0 * vx) : (int32_t)(tipX - 6 * (int32_t)std::strlen(text) - 4);
    int32_t y = vy > 0.3 ? (int32_t)(tipY + 3.0 * vy + 7.0) : tipY;
    setTextColor(stockPenColor(penBlue1));
    drawTextAt(x, y, text);
}

void drawDischargeSection(const DischargeSection& section) {
    if (section.segments.empty() || !section.curve) return;
    if (section.curve->nodeCount > 0) {
        const DischargeSegment& s = section.segments[0];
        s.wet ? selectRedPen() : selectBlackPen();
        const Node *middleA = nullptr, *middleB = nullptr;
        int32_t total = 0;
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
        if (d <= 0) continue;
        arrowAndLabel(0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), dx / d, dy / d, s.discharge);
    }
}

}  // namespace

double DischargeSection::total() const {
    double sum = 0.0;
    for (const DischargeSegment& s : segments) sum += s.discharge;
    return sum;
}

static bool isDryNode(const Node* node) {
    return node && node->index >= 0 && (size_t)node->index < dryMark.size() && dryMark[(size_t)node->index] == 1;
}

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
                if (pressure[at + k] < 0.0 && node && node->index >= 0 && (size_t)node->index < dryMark.size())
                    dryMark[(size_t)node->index] = 1;
            }
        at += element->nodeCount;
    }
}

bool loadDischargeVelocities() {
    if (!loadComponent(0, slotVx) || !loadComponent(1, slotVy)) return false;
    // A dry node carries no flow.
    eachElementSlots([](Element* element, size_t at) {
        for (int16_t k = 0; k < element->nodeCount; ++k)
            if (isDryNode(element->nodes[k])) slotVx[at + (size_t)k] = slotVy[at + (size_t)k] = 0.0;
    });
    return true;
}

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
    dischargeSections.push_back(DischargeSection{curve, {}});
    currentDischargeSection = (int32_t)dischargeSections.size() - 1;
    computeSectionDischarge(dischargeSections.back());
    return true;
}

void computeFlowDischarge() {
    if (!dischargePanel) return;
    markDryNodes();
    loadDischargeVelocities();
    // Every section is worked out again: values kept from the step shown before would be
    // read as this step's.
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
    returnToolCode = (int16_t)toolState[wordCurrentTool];
    leaveCurrentCommand(dischargeCommand);
    toolState[wordCurrentCommand] = dischargeCommand;
    toolCurveCount = modelTables.curveCount;
    dischargePanel = createPlacedModelessDialog(dischargePlanarDialog, "Flow Discharge", &anchorToolPanel);
    if (!dischargePanel) {
        toolState[wordCurrentCommand] = 0;
        return;
    }
    currentDischargeSection = -1;
    markDryNodes();
    loadDischargeVelocities();
    selectDischargeSectionOfSelectedCurve();
    initDischargePanel();
    curveDrawnHook = addDischargeSectionForNewCurve;
    curvePickObserver = selectDischargeSectionOfSelectedCurve;
    curveChangedHook = onDischargeCurveChanged;
    projectVisibleNodesToScreen();
    snapshotMainViewImage(false);
    DisplayMode = displayFlowDischarge;
    redrawDischargeOverlay();
    if (isTransientFieldAnalysis()) {
        // The browser's own command gives way to the tool's, which stays current.
        openStepBrowserForAnalysis();
        toolState[wordCurrentCommand] = dischargeCommand;
        placeUnderStepBrowser(dischargePanel);
    }
    selectTool(toolOfMode(dischargeMode));
}

void handleDischargePanelCommand(int16_t item) {
    switch (item) {
    case itemDisplay:
        redrawDischargeOverlay();
        showDischargeText();
        break;
    case itemClear:
        dropToolCurves();
        clearDischargeSections();
        if (currentViewWindow) redrawModelView();
        showDischargeText();
        break;
    case itemSelect: case itemInput: case itemModify:
        dischargeMode = (int16_t)(item - itemSelect);
        checkRadioButton(dischargePanel, itemSelect, itemModify, item);
        selectTool(toolOfMode(dischargeMode));
        break;
    case itemInstant:
        dischargeInstantDisplay = !dischargeInstantDisplay;
        setCheckBox(dischargePanel, itemInstant, dischargeInstantDisplay);
        setDisplayEnabled();
        break;
    case itemOnScreen:
        dischargeOnScreen = !dischargeOnScreen;
        setCheckBox(dischargePanel, itemOnScreen, dischargeOnScreen);
        break;
    default: break;
    }
}

void showDischargeText() {
    if (!dischargePanel) return;
    char text[64] = "Discharge=?";
    if (currentDischargeSection >= 0 && currentDischargeSection < (int32_t)dischargeSections.size())
        std::snprintf(text, sizeof text, "Discharge=%g", dischargeSections[(size_t)currentDischargeSection].total());
    setDialogItemText(dischargePanel, itemText, text);
}

void addDischargeSectionForNewCurve() {
    if (!dischargePanel || modelTables.curveCount <= 0) return;
    takeSectionCurve(modelTables.curveTable[modelTables.curveCount - 1]);
}

void onDischargeCurveChanged(Curve* curve) {
    if (!dischargePanel || !curve) return;
    takeSectionCurve(curve);
}

bool isDischargeModeTool(int16_t tool) {
    return tool == toolStraightLine || tool == toolSelectCurve || tool == toolReshapeCurve ||
           tool == toolSelectSurfaceMesh || tool == toolClippingPlane;
}

void syncDischargeModeWithTool(int16_t tool) {
    if (!dischargePanel || tool == toolState[wordCurrentTool]) return;
    int16_t mode = -1;
    if (tool == toolStraightLine || tool == toolClippingPlane) mode = 1;
    else if (tool == toolSelectCurve || tool == toolSelectSurfaceMesh) mode = 0;
    else if (tool == toolReshapeCurve) mode = 2;
    if (mode < 0) return;
    dischargeMode = mode;
    checkRadioButton(dischargePanel, itemSelect, itemModify, (int16_t)(itemSelect + mode));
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
    drawMainViewFromSnapshot();
    if (!dischargeOnScreen) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    for (const DischargeSection& section : dischargeSections) drawDischargeSection(section);
    selectForegroundPen();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void drawDischargeOverlay() {
    if (!dischargePanel || !currentViewWindow) return;
    snapshotMainViewImage(false);
    redrawDischargeOverlay();
}

void exitFlowDischargeTool(int16_t code) {
    // The tools of its own modes starting are no leave: the panel's radio follows them.
    if (code == 620 || code == 621 || code == dischargeCommand || isDischargeModeTool(code)) return;
    if (dischargePanel) destroyWindow(dischargePanel);
    dischargePanel = nullptr;
    closeStepBrowser(code);
    curveDrawnHook = nullptr;
    curvePickObserver = nullptr;
    curveChangedHook = nullptr;
    dropToolCurves();
    clearDischargeSections();
    // The drawn sections' curves are gone: the model is drawn again, not the snapshot.
    if (currentViewWindow) redrawModelView();
    finishCommandExit();
    // A result tool gives way without asking to drop the results it showed.
    selectTool(isGeometryTool(returnToolCode) ? toolSelectCurve : returnToolCode);
}

void resetFlowDischargeModule() {
    clearDischargeSections();
    dischargeMode = 1;
    dischargeInstantDisplay = dischargeOnScreen = true;
}
