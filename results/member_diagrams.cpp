// Member diagrams of trusses and plane frames: the shown kinds, values along members
// from the member end forces and the member loads, automatic scales and the pass that
// draws the diagrams and their value labels into the view.
// LEAST: space frames, reactions and deformed shapes, tint overlay, probe, dragging
// apart and the scale panel are still to come; number format and captions are the
// least form ("%.4g").
#include "results/member_diagrams.h"

#include "analysis/analysis_control.h"
#include "analysis/line_elements.h"
#include "analysis/member_loads.h"
#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int16_t frameWorkMode = 1;
uint8_t memberProbeShownA = 0;
uint8_t memberProbeShownB = 0;
uint8_t memberProbeShownC = 0;
WindowRef frameSectionPanel = nullptr;
// Every kind hidden until a diagram is chosen.
DiagramDisplayOrder diagramDisplayOrder = [] {
    DiagramDisplayOrder hidden{};
    for (int16_t k = 0; k < diagramKindCount; ++k) hidden.order[k] = hidden.previousOrder[k] = -1;
    hidden.latestCategory = -1;
    return hidden;
}();
DiagramSideSign diagramSideSign = {1, -1, -1};
double diagramFineFactor = 1.0;
DiagramValueLabel* diagramValueLabels = nullptr;
int32_t diagramValueLabelCount = 0;

namespace {

// The largest ordinate takes this share of the largest edge of the members' box.
constexpr double automaticOrdinateShare = 0.15;
// Samples along a member on screen, pixels.
constexpr double samplePixels = 4.0;
constexpr int32_t maxSamples = 4096;

int32_t labelCapacity = 0;
std::vector<int32_t> endPixels;   // per member, per kind: end 0 x, y, end 1 x, y

constexpr double gaussPoints[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
constexpr double gaussWeights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};

double quadratic(const double q[3], double t) {
    return q[0] * 2 * (t - 0.5) * (t - 1) + q[1] * 4 * t * (1 - t) + q[2] * 2 * t * (t - 0.5);
}

// Integrals over the loaded part left of x of q and of q (x - s), for one component.
void integratePiece(const MemberLoadPiece& p, int c, double x, double* force, double* moment) {
    double end = std::min(x, p.x1), W = p.x1 - p.x0;
    if (end <= p.x0 || W <= 0.0) return;
    for (int k = 0; k < 3; ++k) {
        double s = p.x0 + gaussPoints[k] * (end - p.x0);
        double w = gaussWeights[k] * (end - p.x0) * quadratic(p.q[c], (s - p.x0) / W);
        *force += w;
        *moment += w * (x - s);
    }
}

void addLabel(int32_t x, int32_t y, double value) {
    if (diagramValueLabelCount == labelCapacity) {
        labelCapacity += 64;
        diagramValueLabels = reallocateArray<DiagramValueLabel>(diagramValueLabels, labelCapacity);
    }
    diagramValueLabels[diagramValueLabelCount++] = DiagramValueLabel{x, y, value};
}

bool memberAxes(int32_t e, double axes[3][3], double* L) {
    return e >= 0 && e < lineElementCount && computeLineElementGeometry(numberedLineElements[e], axes, L);
}

double largestMemberEdge() {
    double box[2][3] = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (int32_t e = 0; e < lineElementCount; ++e)
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 3; ++i) {
                double v = numberedLineElements[e]->nodes[k]->coordinates[i];
                box[0][i] = std::min(box[0][i], v), box[1][i] = std::max(box[1][i], v);
            }
    double edge = 0.0;
    for (int i = 0; i < 3 && lineElementCount > 0; ++i) edge = std::max(edge, box[1][i] - box[0][i]);
    return edge;
}

int16_t shownKindsInOrder(int16_t* kinds) {
    int16_t n = 0;
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (diagramDisplayOrder.order[k] >= 0) kinds[n++] = k;
    std::sort(kinds, kinds + n, [](int16_t a, int16_t b) {
        return diagramDisplayOrder.order[a] < diagramDisplayOrder.order[b];
    });
    return n;
}

}  // namespace

int16_t currentFrameResultMenuId() {
    switch (analysisSettings.activeAnalysisKind) {
    case elementTruss2d: case elementTruss3d: return 613;
    case elementFrame2d: return 614;
    case elementFrame3d: return 615;
    default: return 0;
    }
}

DiagramDescription describeDiagramKind(int16_t menu, int16_t kind) {
    static const DiagramDescription truss[] = {{"Axial Force Diagram", diagramForce, 0},
                                               {"Axial Force Value", diagramAxialValue, -1},
                                               {"Reaction Diagram", diagramReaction, -1},
                                               {"Displacement Diagram", diagramDisplacement, -1}};
    static const DiagramDescription plane[] = {{"Axial Force Diagram", diagramForce, 0},
                                               {"Shear Force Diagram", diagramForce, 1},
                                               {"Bending Moment Diagram", diagramMoment, 2},
                                               {"Reaction Diagram", diagramReaction, -1},
                                               {"Displacement Diagram", diagramDisplacement, -1}};
    if (menu == 613 && kind >= 0 && kind < 4) return truss[kind];
    if (menu == 614 && kind >= 0 && kind < 5) return plane[kind];
    return DiagramDescription{nullptr, diagramNone, -1};
}

double computeMemberDiagramValue(int32_t e, int16_t component, double x, bool right) {
    if (e < 0 || e >= lineElementResults.elementCount) return 0.0;
    const double* ends = memberEndForcesOf(e);
    double force[3] = {0, 0, 0}, moment = 0.0, pointMoment = 0.0;
    for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
        const MemberLoadPiece& p = memberLoadPieces[k];
        if (p.member != e) continue;
        if (p.shape == memberLoadDistributed) {
            double ignored = 0.0;
            integratePiece(p, 0, x, &force[0], &ignored);
            integratePiece(p, 1, x, &force[1], &moment);
            continue;
        }
        bool left = right ? p.x0 <= x : p.x0 < x;
        if (!left) continue;
        if (p.shape == memberLoadPoint) {
            force[0] += p.q[0][0], force[1] += p.q[1][0];
            moment += p.q[1][0] * (x - p.x0);
        } else {
            pointMoment += p.q[2][0];
        }
    }
    switch (component) {
    case 0: return -(ends[0] + force[0]);
    case 1: return ends[1] + force[1];
    case 2: return -ends[2] + ends[1] * x + moment - pointMoment;
    default: return 0.0;
    }
}

int32_t sampleMemberPositions(int32_t e, double step, double* positions, int32_t capacity) {
    double axes[3][3], L;
    if (!memberAxes(e, axes, &L) || capacity < 2) return 0;
    std::vector<double> xs;
    int32_t n = step > 0.0 ? (int32_t)std::min<double>(std::ceil(L / step), maxSamples) : 1;
    for (int32_t k = 0; k <= n; ++k) xs.push_back(L * k / n);
    for (int32_t k = 0; k < memberLoadPieceCount; ++k)
        if (memberLoadPieces[k].member == e) xs.push_back(memberLoadPieces[k].x0), xs.push_back(memberLoadPieces[k].x1);
    // Zero-shear points, where the moment turns.
    std::vector<double> base(xs);
    std::sort(base.begin(), base.end());
    for (size_t k = 1; k < base.size(); ++k) {
        double a = base[k - 1], b = base[k];
        double va = computeMemberDiagramValue(e, 1, a, true), vb = computeMemberDiagramValue(e, 1, b, false);
        if (b - a <= 1e-12 * L || va * vb >= 0.0) continue;
        for (int i = 0; i < 100 && b - a > 1e-14 * L; ++i) {
            double m = 0.5 * (a + b), vm = computeMemberDiagramValue(e, 1, m, true);
            if ((vm < 0) == (va < 0)) a = m, va = vm;
            else b = m;
        }
        xs.push_back(0.5 * (a + b));
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [&](double a, double b) { return std::fabs(a - b) <= 1e-12 * L; }),
             xs.end());
    int32_t count = 0;
    for (double x : xs)
        if (x >= 0.0 && x <= L && count < capacity) positions[count++] = x;
    return count;
}

double trackbarScaleFactor(int32_t position) { return std::pow(2.0, (position - 6000) / 1000.0); }

double computeAutomaticDiagramScale(int16_t component) {
    double largest = 0.0;
    double step = ViewState.mainScale > 0.0 ? samplePixels / ViewState.mainScale : 0.0;
    std::vector<double> xs(maxSamples + 64);
    for (int32_t e = 0; e < lineElementCount; ++e) {
        int32_t n = sampleMemberPositions(e, step, xs.data(), (int32_t)xs.size());
        for (int32_t k = 0; k < n; ++k)
            for (bool right : {false, true})
                largest = std::max(largest, std::fabs(computeMemberDiagramValue(e, component, xs[k], right)));
    }
    double edge = largestMemberEdge();
    return largest > 0.0 && edge > 0.0 ? automaticOrdinateShare * edge / largest : -1.0;
}

int32_t lastDiagramEndPixel(int32_t e, int16_t kind, int end, int axis) {
    size_t at = ((size_t)e * diagramKindCount + kind) * 4 + end * 2 + axis;
    return at < endPixels.size() ? endPixels[at] : -1;
}

bool anyDiagramShown() {
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (diagramDisplayOrder.order[k] >= 0) return true;
    return false;
}

void drawMemberDiagramPass() {
    diagramValueLabelCount = 0;
    endPixels.assign((size_t)lineElementCount * diagramKindCount * 4, -1);
    if (!isSolutionAvailable() || !lineElementResults.allocated || lineElementCount == 0) return;
    int16_t menu = currentFrameResultMenuId(), kinds[diagramKindCount];
    int16_t shown = shownKindsInOrder(kinds);
    double step = ViewState.mainScale > 0.0 ? samplePixels / ViewState.mainScale : 0.0;
    std::vector<double> xs(maxSamples + 64);
    for (int16_t s = 0; s < shown; ++s) {
        DiagramDescription d = describeDiagramKind(menu, kinds[s]);
        if ((d.category != diagramForce && d.category != diagramMoment) || d.component < 0) continue;
        double scale = computeAutomaticDiagramScale(d.component);
        if (scale <= 0.0) continue;
        scale *= diagramFineFactor * (d.category == diagramMoment ? diagramSideSign.moment : diagramSideSign.force);
        if (d.category == diagramMoment) selectRedPen();
        else selectForegroundPen();
        for (int32_t e = 0; e < lineElementCount; ++e) {
            double axes[3][3], L;
            if (!memberAxes(e, axes, &L)) continue;
            const double* a = numberedLineElements[e]->nodes[0]->coordinates;
            int32_t n = sampleMemberPositions(e, step, xs.data(), (int32_t)xs.size());
            auto pixel = [&](double x, double value, int32_t out[2]) {
                double p[3];
                for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * x + axes[1][i] * value * scale;
                projectPointToWindow(p, out);
            };
            int32_t base[2], first[2] = {0, 0}, last[2] = {0, 0}, w[2];
            pixel(0.0, 0.0, base);
            moveToPoint(base[0], base[1]);
            double extremeValue[2] = {0.0, 0.0};
            int32_t extremePixel[2][2] = {};
            for (int32_t k = 0; k < n; ++k)
                for (bool right : {false, true}) {
                    if ((k == 0 && !right) || (k == n - 1 && right)) continue;
                    double v = computeMemberDiagramValue(e, d.component, xs[k], right);
                    pixel(xs[k], v, w);
                    lineToPoint(w[0], w[1]);
                    if (k == 0) first[0] = w[0], first[1] = w[1];
                    if (k == n - 1) last[0] = w[0], last[1] = w[1];
                    if (v > extremeValue[0]) extremeValue[0] = v, extremePixel[0][0] = w[0], extremePixel[0][1] = w[1];
                    if (v < extremeValue[1]) extremeValue[1] = v, extremePixel[1][0] = w[0], extremePixel[1][1] = w[1];
                }
            pixel(L, 0.0, w);
            lineToPoint(w[0], w[1]);
            size_t at = ((size_t)e * diagramKindCount + kinds[s]) * 4;
            endPixels[at] = first[0], endPixels[at + 1] = first[1], endPixels[at + 2] = last[0], endPixels[at + 3] = last[1];
            // Values at the member ends and at the extremes along it.
            double v0 = computeMemberDiagramValue(e, d.component, 0.0, true);
            double v1 = computeMemberDiagramValue(e, d.component, L, false);
            addLabel(first[0], first[1], v0);
            addLabel(last[0], last[1], v1);
            for (int i = 0; i < 2; ++i)
                if (extremeValue[i] != 0.0 && extremeValue[i] != v0 && extremeValue[i] != v1)
                    addLabel(extremePixel[i][0], extremePixel[i][1], extremeValue[i]);
        }
    }
    // Labels are written once, after every diagram.
    setTransparentBackground(true);
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", diagramValueLabels[k].value);
        drawTextAt(diagramValueLabels[k].x + 2, diagramValueLabels[k].y - 14, text);
    }
    selectForegroundPen();
}

void initMemberDiagramDefaults() {
    for (int16_t k = 0; k < diagramKindCount; ++k) diagramDisplayOrder.order[k] = diagramDisplayOrder.previousOrder[k] = -1;
    diagramDisplayOrder.latestCategory = -1;
    diagramSideSign = DiagramSideSign{1, -1, -1};
}
void initMemberRendering() {}
void resetInfluenceLines() {}
void clearShownDiagrams() {
    for (int16_t k = 0; k < diagramKindCount; ++k) {
        diagramDisplayOrder.previousOrder[k] = diagramDisplayOrder.order[k];
        diagramDisplayOrder.order[k] = -1;
    }
    diagramDisplayOrder.latestCategory = -1;
    diagramValueLabelCount = 0;
}
void resetDisplayScaleFactors() { diagramFineFactor = 1.0; }
void resetInfluenceLinePanel() {}
void resetFrameSectionDisplay() {}
void resetMemberDiagramDisplay() {}
void trackMemberProbeShiftCtrl() {}
void trackMemberProbeCtrl() {}
void trackMemberProbeAlt() {}
void endMemberProbeA() {
    memberProbeShownA = 0;
}
void endMemberProbeB() {}
void trackFrameSectionPanel() {}

bool modelHasMemberElements() {
    if (isLineElementModel()) return true;
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; e++)
                if (isTrussOrFramePropertySet(getPropertySetOfObject(s->lineElements[e])) ||
                    isEmbeddedPropertySet(getPropertySetOfObject(s->lineElements[e])))
                    return true;
    return false;
}

