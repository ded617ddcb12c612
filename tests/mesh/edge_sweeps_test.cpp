// "Surf & Edge": a 2 x 2 square swept along four edges to a square half its size 2 above it,
// the frustum whose hexahedra are the trilinear lattice worked by hand (the far cap's free
// node smoothed to the centre of the far square); an edge drawn from the far side is turned
// round; the refusals of edges that do not fit the seed and of a boundary node no side
// surface holds.
#include <gtest/gtest.h>

#include "geometry/curve_lifecycle.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/edge_sweeps.h"
#include "session/selection_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

class EdgeSweeps : public MappedModel {
protected:
    SurfaceMesh* seed = nullptr;
    void SetUp() override {
        MappedModel::SetUp();
        pick(rectangle(2, 2, 2, 2));
        ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
        seed = lastSurface();
    }
    // The edge from seed corner (x, y, 0) to (0.5 + x / 2, 0.5 + y / 2, 2), divided in n.
    static Curve* edge(double x, double y, int n, bool fromFar = false) {
        Point a = {x, y, 0}, b = {0.5 + x / 2, 0.5 + y / 2, 2};
        if (fromFar) std::swap(a, b);
        return divided(line({a[0], a[1], a[2]}, {b[0], b[1], b[2]}), n);
    }
    bool sweep(const std::vector<Curve*>& edges) {
        pick(edges);
        selectionState.pickedSurfaceCount = 0;
        ensurePickedSurfaceListCapacity(1);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = seed;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        return sweepSurfaceAlongEdges();
    }
};

TEST_F(EdgeSweeps, ASquareSweptToAHalfSizeSquareFillsTheFrustum) {
    ASSERT_TRUE(sweep({edge(0, 0, 2), edge(2, 0, 2, true), edge(2, 2, 2), edge(0, 2, 2)}));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->elementCount, 8);
    ASSERT_EQ(v->nodeCount, 27);
    EXPECT_EQ(v->surfaceCount, 6);
    int found = 0;
    for (double x : {0.0, 1.0, 2.0})
        for (double y : {0.0, 1.0, 2.0})
            for (double t : {0.0, 0.5, 1.0}) {
                Point want = {(1 - t) * x + t * (0.5 + x / 2), (1 - t) * y + t * (0.5 + y / 2), 2 * t};
                for (int32_t n = 0; n < v->nodeCount; ++n) {
                    const double* p = v->nodes[n]->coordinates;
                    if (std::fabs(p[0] - want[0]) < 1e-12 && std::fabs(p[1] - want[1]) < 1e-12 &&
                        std::fabs(p[2] - want[2]) < 1e-12) {
                        ++found;
                        break;
                    }
                }
            }
    EXPECT_EQ(found, 27);
    // h / 3 (A1 + A2 + sqrt(A1 A2)) with areas 4 and 1.
    double total = 0;
    int positive = 0, negative = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* el = v->elements[e];
        for (const auto& p : solid_measures::integrationPoints(el->nodeCount))
            (solid_measures::jacobianAt(el, p) > 0 ? positive : negative)++;
        total += solid_measures::volumeOf(el);
    }
    EXPECT_NEAR(total, 2.0 / 3 * (4 + 1 + 2), 1e-12);
    EXPECT_TRUE(positive == 0 || negative == 0);
    // The edge drawn from the far side now starts on the seed.
    EXPECT_NEAR(modelTables.curveTable[5]->nodes[0]->coordinates[2], 0, 1e-12);
}

TEST_F(EdgeSweeps, EdgesThatDoNotFitTheSeedAreRefused) {
    struct Case {
        const char* notice;
        std::vector<int> divisions;   // per corner; 0 leaves the corner without an edge
        bool undivided;
    } cases[] = {
        {"Inconsistent number of divisions in sweep edges.", {2, 2, 3, 2}, false},
        {"Missing sweep edges(s) at the marked node(s)!", {2, 2, 2, 0}, false},
        {"No divisions in sweep edges.", {1, 1, 1, 1}, true},
    };
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (const Case& c : cases) {
        std::vector<Curve*> edges;
        for (int k = 0; k < 4; ++k)
            if (c.divisions[(size_t)k] > 0) {
                Curve* e = edge(corners[k][0], corners[k][1], c.divisions[(size_t)k]);
                if (c.undivided) clearCurveChainDivision(e);
                edges.push_back(e);
            }
        int32_t curves = modelTables.curveCount, surfaces = modelTables.surfaceMeshCount;
        ReportRecorder reports;
        EXPECT_FALSE(sweep(edges)) << c.notice;
        EXPECT_EQ(reports.notices(), std::vector<std::string>{c.notice});
        EXPECT_EQ(modelTables.volumeMeshCount, 0);
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
        EXPECT_EQ(modelTables.curveCount, curves);
        for (Curve* e : edges) destroyCurveInTable(e);
    }
    // A seed curve as a sweep edge.
    ReportRecorder reports;
    EXPECT_FALSE(sweep({seed->curves[0]}));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Invalid sweep edges!"});
}

// A far square meshed before the sweep is the volume's far face: its curves are the far
// curves, the cap takes its nodes and the two are one surface; no node is doubled.
TEST_F(EdgeSweeps, AFarSurfaceMeshedBeforeIsTheVolumesFarFace) {
    pick({divided(line({0.5, 0.5, 2}, {1.5, 0.5, 2}), 2), divided(line({1.5, 0.5, 2}, {1.5, 1.5, 2}), 2),
          divided(line({1.5, 1.5, 2}, {0.5, 1.5, 2}), 2), divided(line({0.5, 1.5, 2}, {0.5, 0.5, 2}), 2)});
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* far = lastSurface();
    int32_t curves = modelTables.curveCount;
    ASSERT_TRUE(sweep({edge(0, 0, 2), edge(2, 0, 2), edge(2, 2, 2), edge(0, 2, 2)}));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    bool listed = false;
    for (int16_t f = 0; f < v->surfaceCount; ++f) listed = listed || v->surfaces[f] == far;
    EXPECT_TRUE(listed);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
    EXPECT_EQ(v->nodeCount, 27);
    std::set<const Node*> used;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t n = 0; n < modelTables.surfaceMeshTable[s]->nodeCount; ++n) used.insert(modelTables.surfaceMeshTable[s]->nodes[n]);
    for (int32_t n = 0; n < v->nodeCount; ++n) used.insert(v->nodes[n]);
    EXPECT_EQ(used.size(), 27u);
    // The four edges were added; no far curve was made.
    EXPECT_LE(modelTables.curveCount, curves + 4 + 4);
}

}  // namespace

// A boundary node of the seed that no side surface holds: the builder gets none, the user
// the notice, and the log the node numbers to find it by (its place in the node table from 1,
// and the seed's boundary chains).
TEST_F(EdgeSweeps, ABoundaryNodeWithoutASideSurfaceNodeIsReportedAndLogged) {
    std::vector<Curve*> edges = {edge(0, 0, 2), edge(2, 0, 2), edge(2, 2, 2), edge(0, 2, 2)};
    beginEdgeSweep(seed, edges.data(), (int32_t)edges.size());
    CurveNodeChain* chain = buildCurveNodeChain(&seed->curves[0], 1);
    ASSERT_EQ(chain->nodeCount, 3);
    const Node* middle = chain->nodes[1];
    std::vector<int32_t> tableNumbers;
    for (int32_t i = 0; i < chain->nodeCount; ++i)
        for (int32_t t = 0; t < modelTables.nodeCount; ++t)
            if (modelTables.nodeTable[t] == chain->nodes[i]) tableNumbers.push_back(t + 1);
    destroyCurveNodeChain(chain);
    ASSERT_EQ(tableNumbers.size(), 3u);
    int32_t k = 0;
    while (k < seed->nodeCount && seed->nodes[k] != middle) ++k;
    ASSERT_LT(k, seed->nodeCount);
    ReportRecorder reports;
    EXPECT_EQ(edgeSweepLayerNode(1, k), nullptr);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"No matching side surface node."});
    std::string log = reports.logText();
    EXPECT_NE(log.find("theNode " + std::to_string(tableNumbers[1]) + "\n"), std::string::npos) << log;
    std::string firstCurve = "curve 1:";
    for (int32_t n : tableNumbers) firstCurve += std::to_string(n) + "  ";
    EXPECT_NE(log.find(firstCurve + "\n"), std::string::npos) << log;
    endEdgeSweep();
    // Once the sweep has ended nothing is asked of it.
    ReportRecorder after;
    EXPECT_EQ(edgeSweepLayerNode(1, k), nullptr);
    EXPECT_TRUE(after.notices().empty());
}
