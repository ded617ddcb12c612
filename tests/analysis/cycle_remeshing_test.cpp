// The next cycle's mesh of an adaptive run on the curves of a quarter thick cylinder
// (a = 1, b = 2, plane strain, inner pressure, 3-node triangles): over five solutions
// the error measured with the Lame strains falls at every remeshing, the estimate stays
// within 0.7 to 1.5 of it, the supports and the pressure stay on their curves, and
// loads on elements are refused with their notice.
#include <gtest/gtest.h>

#include "mesh/cycle_remeshing.h"
#include "analysis/drivers/adaptive_solution.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "analysis/recovery/energy_error_estimate.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>

namespace {

// sigma_r = A - B / r^2, sigma_t = A + B / r^2, A = p a^2 / (b^2 - a^2), B = A b^2.
struct Lame {
    double E, nu, p, a, b;
    double A() const { return p * a * a / (b * b - a * a); }
    double B() const { return A() * b * b; }
    void strain(double x, double y, double e[3]) const {
        double r = std::hypot(x, y), c = x / r, s = y / r;
        double er = (1 + nu) / E * ((1 - 2 * nu) * A() - B() / (r * r));
        double et = (1 + nu) / E * ((1 - 2 * nu) * A() + B() / (r * r));
        e[0] = er * c * c + et * s * s;
        e[1] = er * s * s + et * c * c;
        e[2] = 2 * (er - et) * s * c;
    }
};

double strainEnergy(double E, double nu, const double e[3]) {
    double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    double trace = e[0] + e[1];
    return lambda * trace * trace + 2 * mu * (e[0] * e[0] + e[1] * e[1]) + mu * e[2] * e[2];
}

class CycleRemeshing : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.adaptiveAnalysis = 1;
    }
    void TearDown() override {
        analysisSettings.adaptiveAnalysis = 0;
        analysisSettings.adaptiveCycles = 0;
        analysisSettings.adaptiveByError = 0;
        setAdaptiveRemesher(nullptr);
        SolvedModel::TearDown();
    }
    // Solve runs the adaptive cycles as the settings say.
    void runCycles(int16_t cycles, uint8_t keptModels) {
        analysisSettings.adaptiveCycles = cycles;
        analysisSettings.intermediateModels = keptModels;
        setAdaptiveRemesher(remeshRegionsForNextCycle);
        solve();
    }
    static const ResultStepList& cycles() { return resultArea.resultStepCatalogue[adaptiveStepList]; }
    static std::vector<int32_t> storedOffsets() {
        return std::vector<int32_t>(cycles().offsets, cycles().offsets + cycles().count);
    }
    static Curve* line(double x0, double y0, double x1, double y1, BoundarySet* set, int divisions) {
        double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        Curve* c = appendStraightLine(a, b);
        c->boundarySet = set;
        divideCurveChain(c, divisions, 1);
        for (int32_t i = 0; i < c->nodeCount; ++i) c->nodes[i]->boundarySet = set;
        return c;
    }
    // Counter-clockwise quarter arc about the origin from the x axis.
    static Curve* quarterArc(double r, int divisions) {
        double start[3] = {r, 0, 0}, end[3] = {0, r, 0};
        Curve* arc = createCurveRecord();
        arc->kind = curveCounterClockwiseArc;
        arc->endPoints[0] = findOrAddPoint(start);
        arc->endPoints[1] = findOrAddPoint(end);
        resizeCurveControlPoints(arc, 1);
        arc->controlPoints[0][0] = arc->controlPoints[0][1] = arc->controlPoints[0][2] = 0;
        arc->geometry[curvePlaneNormal][0] = arc->geometry[curvePlaneNormal][1] = 0;
        arc->geometry[curvePlaneNormal][2] = 1;
        arc->geometryValues[curveFirstRadius] = r;
        arc->geometryValues[curveSweepAngle] = M_PI / 2;
        arc->weights[0] = arc->weights[1] = 1;
        appendCurve(arc);
        divideCurveChain(arc, divisions, 1);
        return arc;
    }
    // The quarter ring meshed from its four curves; the inner arc is returned.
    Curve* buildRing() {
        useKind(elementPlaneStrain);
        set = material(elementPlaneStrain, lame.E, lame.nu);
        rollerY = support(2), rollerX = support(1);
        Curve* bottom = line(lame.a, 0, lame.b, 0, rollerY, 2);
        Curve* outer = quarterArc(lame.b, 4);
        Curve* side = line(0, lame.b, 0, lame.a, rollerX, 2);
        Curve* inner = quarterArc(lame.a, 3);
        Curve* boundary[] = {bottom, outer, side, inner};
        int16_t shape = autoMeshElementShape;
        autoMeshElementShape = 1;
        EXPECT_TRUE(autoMeshCurves(boundary, 4, true));
        autoMeshElementShape = shape;
        for (int32_t e = 0; e < lastAutoMeshedSurface->elementCount; ++e) lastAutoMeshedSurface->elements[e]->propertySet = set;
        load(loadUniform, loadNormalToCurve, -lame.p, loadObjectCurves, {inner});
        return inner;
    }
    // 100 E / (S + E) with the Lame strains in place of the smoothed ones.
    double measuredError() {
        std::vector<double> u = component(resultNodalValues, 0);
        double E = 0.0, S = 0.0;
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        for (int32_t el = 0; el < surface->elementCount; ++el) {
            const Element* element = surface->elements[el];
            EXPECT_EQ(element->nodeCount, 3);
            double d[3][2], xy[3][2];
            for (int k = 0; k < 3; ++k) {
                const Node* n = element->nodes[k];
                d[k][0] = u.at(n->firstDof), d[k][1] = u.at(n->firstDof + 1);
                xy[k][0] = n->coordinates[0], xy[k][1] = n->coordinates[1];
            }
            double twice = (xy[1][0] - xy[0][0]) * (xy[2][1] - xy[0][1]) - (xy[2][0] - xy[0][0]) * (xy[1][1] - xy[0][1]);
            double eh[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                int i = (k + 1) % 3, j = (k + 2) % 3;
                double bx = (xy[i][1] - xy[j][1]) / twice, by = (xy[j][0] - xy[i][0]) / twice;
                eh[0] += bx * d[k][0];
                eh[1] += by * d[k][1];
                eh[2] += by * d[k][0] + bx * d[k][1];
            }
            double w = std::fabs(twice) / 6;
            for (int k = 0; k < 3; ++k) {
                double ex[3], gap[3];
                lame.strain(xy[k][0], xy[k][1], ex);
                for (int c = 0; c < 3; ++c) gap[c] = eh[c] - ex[c];
                E += std::sqrt(strainEnergy(lame.E, lame.nu, gap)) * w;
                S += std::sqrt(strainEnergy(lame.E, lame.nu, ex)) * w;
            }
        }
        return 100 * E / (S + E);
    }
    int32_t equations() const {
        int32_t count = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) count += modelTables.nodeTable[i]->boundarySet ? 1 : 2;
        return count;
    }
    const Lame lame{1000.0, 0.3, 10.0, 1.0, 2.0};
    PropertySet* set = nullptr;
    BoundarySet *rollerY = nullptr, *rollerX = nullptr;
};

TEST_F(CycleRemeshing, FiveSolutionsOfTheQuarterCylinderLowerTheErrorAgainstTheLameSolution) {
    Curve* inner = buildRing();
    std::vector<double> measured;
    std::vector<int32_t> sizes;
    for (int cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle > 0) ASSERT_TRUE(remeshRegionsForNextCycle());
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << ::testing::PrintToString(recorder.notices()) << recorder.logText();
        double error = measuredError(), estimate = lastEnergyErrorEstimate().errorPercent;
        measured.push_back(error);
        sizes.push_back(equations());
        EXPECT_GT(estimate / error, 0.7) << estimate << " % against " << error << " %";
        EXPECT_LT(estimate / error, 1.5) << estimate << " % against " << error << " %";
        // Every element keeps the property; the supports stay on the straight sides.
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        for (int32_t e = 0; e < surface->elementCount; ++e) ASSERT_EQ(surface->elements[e]->propertySet, set);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            bool onBottom = std::fabs(n->coordinates[1]) < 1e-9, onSide = std::fabs(n->coordinates[0]) < 1e-9;
            EXPECT_EQ(n->boundarySet, onBottom ? rollerY : onSide ? rollerX : nullptr)
                << n->coordinates[0] << ", " << n->coordinates[1];
        }
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->objects[0], inner);
    }
    for (size_t k = 1; k < measured.size(); ++k) {
        EXPECT_LT(measured[k], measured[k - 1]) << k;
        EXPECT_GT(sizes[k], sizes[k - 1]) << k;
    }
    double slope = std::log(measured.back() / measured.front()) / std::log((double)sizes.back() / sizes.front());
    EXPECT_GT(slope, -0.7);
    EXPECT_LT(slope, -0.4);
}

TEST_F(CycleRemeshing, RegionLoadsFollowTheirRegionAndLoadsOnElementsAreRefused) {
    buildRing();
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    LoadSet* onElements = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaceElements, {surface->elements[0]});
    LoadSet* onRegion = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {surface});
    std::snprintf(surface->name, sizeof surface->name, "%s", "ring");
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ReportRecorder recorder;
    ASSERT_TRUE(remeshRegionsForNextCycle());
    EXPECT_EQ(recorder.notices(),
              std::vector<std::string>{"Load should be assigned to region instead of element for adaptive analysis"});
    EXPECT_EQ(onElements->objectCount, 0);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(onRegion->objectCount, 1);
    EXPECT_EQ(onRegion->objects[0], modelTables.surfaceMeshTable[0]);
    EXPECT_STREQ(modelTables.surfaceMeshTable[0]->name, "ring");
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
}

TEST_F(CycleRemeshing, SolveRunsTheCyclesAndKeepsTheOriginalAndTheFinalModels) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    runCycles(4, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<int32_t> offsets = storedOffsets();
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], -1);
    EXPECT_EQ(offsets[2], -1);
    EXPECT_GT(offsets[3], 0);
    EXPECT_EQ(currentAdaptiveCycle(), 3);
    // The final mesh is current with its own results.
    const int32_t finalNodes = modelTables.nodeCount;
    EXPECT_GT(finalNodes, initialNodes);
    const double finalError = measuredError();

    ReportRecorder recorder;
    EXPECT_FALSE(showAdaptiveCycleModel(2));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The model of this adaptive cycle is not stored."});
    EXPECT_EQ(modelTables.nodeCount, finalNodes);

    ASSERT_TRUE(showAdaptiveCycleModel(0));
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    EXPECT_GT(measuredError(), finalError);
    ASSERT_TRUE(showAdaptiveCycleModel(3));
    EXPECT_EQ(modelTables.nodeCount, finalNodes);
    EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);
    // The read-back model keeps its supports and its pressure on the inner arc.
    ASSERT_EQ(attributeSetTables.loadSetCount, 1);
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
    int32_t held = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) held += modelTables.nodeTable[i]->boundarySet != nullptr;
    EXPECT_GT(held, 0);
}

TEST_F(CycleRemeshing, EveryKeptCycleReadsBackWithAnErrorBelowTheOneBefore) {
    buildRing();
    runCycles(3, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<int32_t> offsets = storedOffsets();
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_GT(offsets[1], 0);
    EXPECT_GT(offsets[2], offsets[1]);
    double before = 1e30;
    for (int16_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(showAdaptiveCycleModel(c));
        double error = measuredError();
        EXPECT_LT(error, before);
        before = error;
        // The stored estimate is within the bounds the remeshing test sets against the Lame error.
        EXPECT_GT(cycles().stepValues[c] / error, 0.7);
        EXPECT_LT(cycles().stepValues[c] / error, 1.5);
    }
}

TEST_F(CycleRemeshing, AnErrorBelowTheTargetEndsTheRunAndOneCycleMeansNoRemeshing) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    analysisSettings.adaptiveByError = 1;
    analysisSettings.adaptiveErrorPercent = 99.0;
    runCycles(5, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(storedOffsets(), std::vector<int32_t>{0});
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    analysisSettings.adaptiveByError = 0;
    runCycles(1, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(storedOffsets(), std::vector<int32_t>{0});
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
}

}  // namespace
