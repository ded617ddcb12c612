// How the member-section contours read a frame member's displacement: from its stored
// curve of six values sampled every four pixels of the member on screen and interpolated
// between its samples, against reading it directly on its elastic line (the cubic through
// its end motions plus the deflection of its loads) at every section point. A continuous beam of 2,000
// members of 2 m under a uniform load, in a view of 100 pixels per metre (a sample every
// 4 cm); 200 readings per member, as a colour field of 20 stations x 10 section points
// asks. Printed: the seconds of the readings both ways, of building the stored curves,
// their samples, and the largest gap between the two readings over the beam's largest
// deflection (the sampling error the stored curves bring).
#include "bench/bench_support.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/member_diagrams.h"
#include "results/member_value_curves.h"
#include "shell/fresh_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t memberCount = 2000;
constexpr int32_t stations = 20, pointsPerStation = 10;
constexpr double span = 2.0, E = 2.1e8, A = 0.01, I = 1e-4, w = 10.0, pixelsPerMetre = 100.0;

bool buildAndSolveBeam() {
    startFreshModel();
    analysisSettings.structuralKind = elementFrame2d;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    PropertySet* set = createPropertySet(elementFrame2d, 1);
    set->materialModel = 1, set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        PropertyParameters& p = set->parameters;
        p.modulusX[s] = E, p.poissonXY[s] = 0.3, p.sectionArea[s] = A, p.inertiaZ[s] = I;
    }
    BoundarySet* pin = appendBoundarySet();
    BoundarySet* roller = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) {
        pin->dofFree[k] = k < 2 ? 0 : 1, roller->dofFree[k] = k == 1 ? 0 : 1;
        pin->dofValue[k] = roller->dofValue[k] = 0.0;
    }
    LoadSet* load = appendLoadSet();
    load->loadKind = loadUniform;
    load->direction = loadDirectionY;
    for (double& v : load->values) v = 0.0;
    load->values[0] = -w;
    load->objectKind = loadObjectCurves;
    load->dynamicState = loadStatic;
    double at[3] = {0, 0, 0};
    Node* from = addNodeAt(at);
    from->boundarySet = pin;
    for (int32_t m = 1; m <= memberCount; ++m) {
        at[0] = m * span;
        Node* to = addNodeAt(at);
        to->boundarySet = roller;
        Curve* curve = createLineCurveBetween(from, to);
        for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
        appendCurve(curve);
        appendLoadSetObject(load, curve);
        from = to;
    }
    solveLineElementModel();
    return lineElementCount == memberCount;
}

// Where a colour field reads: 20 stations along the member, 10 points at each (the
// section points differ across it, but the elastic line is read at the axis).
double ratioOf(int32_t k) { return (k / pointsPerStation + 0.5 * (k % pointsPerStation) / pointsPerStation) / stations; }

}  // namespace

int main() {
    if (!buildAndSolveBeam()) {
        std::printf("the beam was not solved\n");
        return 1;
    }
    ViewState.mainScale = pixelsPerMetre;
    const double step = memberCurveSampleStep(span);
    const int32_t readings = stations * pointsPerStation;
    double sink = 0.0;
    const double direct = timed([&] {
        for (int32_t e = 0; e < memberCount; ++e)
            for (int32_t k = 0; k < readings; ++k) {
                double d[3], value;
                computeMemberDeflection(e, ratioOf(k) * span, d, &value);
                sink += d[0] + d[1];
            }
    });
    std::vector<MemberDisplacementCurve> curves((size_t)memberCount);
    const double building = timed([&] {
        for (int32_t e = 0; e < memberCount; ++e) buildMemberDisplacementCurve(numberedLineElements[e], &curves[(size_t)e]);
    });
    const double stored = timed([&] {
        for (int32_t e = 0; e < memberCount; ++e)
            for (int32_t k = 0; k < readings; ++k) {
                double values[6];
                interpolateDisplacementCurve(curves[(size_t)e], ratioOf(k), values);
                sink += values[0] + values[1];
            }
    });
    double gap = 0.0, largest = 0.0;
    for (int32_t e = 0; e < memberCount; ++e)
        for (int32_t k = 0; k < readings; ++k) {
            double d[3], value, values[6];
            computeMemberDeflection(e, ratioOf(k) * span, d, &value);
            interpolateDisplacementCurve(curves[(size_t)e], ratioOf(k), values);
            gap = std::max(gap, std::hypot(d[0] - values[0], d[1] - values[1]));
            largest = std::max(largest, std::hypot(d[0], d[1]));
        }
    const double total = (double)memberCount * readings;
    std::printf("members %d, readings %.0f, samples per member %zu (step %.4f m)\n", memberCount, total,
                curves[0].size(), step);
    std::printf("direct reading on the elastic line: %.4f s (%.1f ns a reading)\n", direct, 1e9 * direct / total);
    std::printf("stored curves: building %.4f s, reading %.4f s (%.1f ns a reading)\n", building, stored,
                1e9 * stored / total);
    std::printf("largest gap of the stored reading %.3e m over the largest deflection %.3e m (%.2e)\n", gap, largest,
                largest > 0 ? gap / largest : 0.0);
    std::printf("peak memory %.1f MB%s\n", peakMegabytes(), sink == 12345.678 ? " " : "");
    return 0;
}
