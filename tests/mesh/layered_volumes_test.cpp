// Layered volumes from a meshed face turned or twisted about an axis: nodes at the closed
// form of the rotation, element volumes summing to the faceted solid of revolution (the
// faces between layers are flat, so each layer is a prism of its chord polygon), one
// Jacobian sign, faces shared by two elements inside, and the elements at the axis made
// the next smaller kind.
#include <gtest/gtest.h>

#include "geometry/curve_lifecycle.h"
#include "geometry/vector_math.h"
#include "mesh/axis_touching_dialog.h"
#include "mesh/defining_line.h"
#include "mesh/extrusion_generators.h"
#include "mesh/layered_volumes.h"
#include "mesh/sweep_generators.h"
#include "model/analysis_settings_change.h"
#include "model/model_file_commands.h"
#include "model/stage_table.h"
#include "session/selection_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/test_support.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace solid_measures;

class LayeredVolumes : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        // Axis along +y from (0, -1, 0): a positive angle t takes (r, y, 0) to (r cos t, y, r sin t).
        const double axis[2][3] = {{0, -1, 0}, {0, 2, 0}};
        std::copy(&axis[0][0], &axis[0][0] + 6, &extrusionDirectionPoints[0][0]);
    }
    // A meshed face over [x0, x0 + w] x [0, h] in the plane z = 0, picked as the seed.
    SurfaceMesh* face(double x0, double w, double h, int nu, int nv, int16_t shape) {
        pick({divided(line({x0, 0}, {x0 + w, 0}), nu), divided(line({x0 + w, 0}, {x0 + w, h}), nv),
              divided(line({x0 + w, h}, {x0, h}), nu), divided(line({x0, h}, {x0, 0}), nv)});
        EXPECT_TRUE(generate(mapFourEdgeRegion, shape));
        SurfaceMesh* seed = lastSurface();
        selectionState.pickedSurfaceCount = 0;
        ensurePickedSurfaceListCapacity(1);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = seed;
        return seed;
    }
    static bool sweep(bool (*generator)(), double angle, double height, int layers) {
        sweepSettings = SweepSettings{angle, (uint8_t)(360 - std::fabs(angle) < 1e-5), height};
        curveDivision.divisionCount = (int16_t)layers;
        setDivisionWeights(1, 1);
        curveDivision.weightRatio = 1;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        firstNewCurveIndex = modelTables.curveCount;
        return generator();
    }
    // Element volumes by their rules; every det J at every rule point of one sign.
    static double totalVolume(const VolumeMesh* v, int* sign) {
        double total = 0;
        int positive = 0, negative = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* el = v->elements[e];
            for (const Point& p : integrationPoints(el->nodeCount)) (jacobianAt(el, p) > 0 ? positive : negative)++;
            total += volumeOf(el);
        }
        *sign = positive && negative ? 0 : positive ? 1 : -1;
        return total;
    }
    // Corner faces counted over the volume: inside twice, on the boundary once.
    static std::map<std::set<const Node*>, int> faceUses(const VolumeMesh* v) {
        std::map<std::set<const Node*>, int> uses;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* el = v->elements[e];
            for (const auto& f : cornerFaces(el->nodeCount)) {
                std::set<const Node*> key;
                for (int k : f) key.insert(el->nodes[k]);
                uses[key]++;
            }
        }
        return uses;
    }
};

// A square of side 1 from r = 1 to 2 turned 90 degrees in 3 layers of 30: 2 x 2 x 3
// bricks; each layer is the face's chord quadrilateral, of area (r2² - r1²) sin(30°) / 2,
// times the height 1; Pappus' r̄ A θ = 1.5 π / 2 times sin(Δθ) / Δθ.
TEST_F(LayeredVolumes, ARevolvedSquareGivesBricksAtTheTurnedNodesFillingTheFacetedRing) {
    face(1, 1, 1, 2, 2, shapeQuad4);
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 90, 0, 3));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 12);
    EXPECT_EQ(v->nodeCount, 36);
    for (int32_t e = 0; e < v->elementCount; ++e) EXPECT_EQ(v->elements[e]->shapeCode, shapeHexa8);
    for (double r : {1.0, 1.5, 2.0})
        for (double y : {0.0, 0.5, 1.0})
            for (int l = 0; l <= 3; ++l) {
                double t = l * piValue / 6, want[3] = {r * std::cos(t), y, r * std::sin(t)};
                int found = 0;
                for (int32_t n = 0; n < v->nodeCount; ++n) {
                    const double* p = v->nodes[n]->coordinates;
                    found += std::fabs(p[0] - want[0]) < 1e-12 && std::fabs(p[1] - want[1]) < 1e-12 &&
                             std::fabs(p[2] - want[2]) < 1e-12;
                }
                EXPECT_EQ(found, 1) << r << " " << y << " " << l;
            }
    int sign = 0;
    double dt = piValue / 6, pappus = 1.5 * 1.0 * piValue / 2;
    EXPECT_NEAR(totalVolume(v, &sign), pappus * std::sin(dt) / dt, 1e-12);
    EXPECT_NE(sign, 0);
    for (const auto& [key, count] : faceUses(v)) EXPECT_LE(count, 2);
    // Bounded by the seed, the cap at 90 degrees and four swept sides.
    ASSERT_EQ(v->surfaceCount, 6);
    EXPECT_EQ(v->surfaces[0], modelTables.surfaceMeshTable[0]);
    int faceElements = 0;
    for (int16_t s = 0; s < v->surfaceCount; ++s) faceElements += v->surfaces[s]->elementCount;
    int outside = 0;
    for (const auto& [key, count] : faceUses(v)) outside += count == 1;
    EXPECT_EQ(faceElements, outside);
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
}

// Height 2, 90 degrees, 4 layers: layer l at height 0.5 l turned 22.5 l degrees.
TEST_F(LayeredVolumes, ATwistedSquareRisesAndTurnsEqualStepsPerLayer) {
    face(1, 1, 1, 1, 1, shapeQuad4);
    ASSERT_TRUE(sweep(twistSurfacesIntoVolumes, 90, 2, 4));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 4);
    EXPECT_EQ(v->nodeCount, 4 * 5);
    std::map<int, int> perLayer;
    for (int32_t n = 0; n < v->nodeCount; ++n) {
        const double* p = v->nodes[n]->coordinates;
        // The seed's corners at (r, y) with y in {0, 1} rise to y + 0.5 l.
        double r = std::hypot(p[0], p[2]), t = std::atan2(p[2], p[0]);
        double l = std::round(t / (piValue / 8));
        EXPECT_NEAR(t, l * piValue / 8, 1e-12);
        double y = p[1] - 0.5 * l;
        EXPECT_TRUE(std::fabs(y) < 1e-12 || std::fabs(y - 1) < 1e-12) << n;
        EXPECT_TRUE(std::fabs(r - 1) < 1e-12 || std::fabs(r - 2) < 1e-12) << n;
        perLayer[(int)l]++;
    }
    EXPECT_EQ(perLayer, (std::map<int, int>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    int sign = 0;
    totalVolume(v, &sign);
    EXPECT_NE(sign, 0);
}

// A face touching the axis turned a full revolution: the seed is its own end, the axis
// nodes are shared by every layer, the bricks there become wedges, and the rings sum to
// the faceted cylinder of radius 1 and height 1: 8 sectors of sin(45°) / 2.
TEST_F(LayeredVolumes, AFullTurnTouchingTheAxisClosesOnTheSeedAndMakesWedgesAtTheAxis) {
    face(0, 1, 1, 2, 1, shapeQuad4);
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 360, 0, 8));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    int wedges = 0, bricks = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        wedges += v->elements[e]->shapeCode == shapeWedge6 && v->elements[e]->nodeCount == 6;
        bricks += v->elements[e]->shapeCode == shapeHexa8;
    }
    EXPECT_EQ(wedges, 8);
    EXPECT_EQ(bricks, 8);
    // Seed 3 x 2 nodes; the axis column of 2 once, the other 4 at 8 angles.
    EXPECT_EQ(v->nodeCount, 2 + 4 * 8);
    int sign = 0;
    EXPECT_NEAR(totalVolume(v, &sign), 8 * std::sin(piValue / 4) / 2, 1e-12);
    EXPECT_NE(sign, 0);
    for (const auto& [key, count] : faceUses(v)) EXPECT_LE(count, 2);
    // No seed or cap face: the outer cylinder and the two annular ends (the axis side is empty).
    EXPECT_EQ(v->surfaceCount, 3);
}

// Quadratic seeds give 20-node bricks over pairs of layers, the middle layer above the
// corners only; an odd division is refused with its notice and makes nothing.
TEST_F(LayeredVolumes, Quad8SeedsGiveTwentyNodeBricksAndNeedAnEvenDivision) {
    face(1, 1, 1, 2, 2, shapeQuad8);
    {
        ReportRecorder reports;
        EXPECT_FALSE(sweep(revolveSurfacesIntoVolumes, 90, 0, 3));
        EXPECT_EQ(reports.notices(), std::vector<std::string>{"Even number of division is required for compatible mesh generation."});
        EXPECT_EQ(modelTables.volumeMeshCount, 0);
        EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    }
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 90, 0, 4));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 2);
    // (L / 2 + 1) N + C L / 2 with N = 8 and C = 4 corners.
    EXPECT_EQ(v->nodeCount, 3 * 8 + 4 * 2);
    for (int32_t e = 0; e < v->elementCount; ++e) EXPECT_EQ(v->elements[e]->nodeCount, 20);
    int sign = 0;
    double dt = piValue / 4, pappus = 1.5 * piValue / 2;
    // The 20-node bricks follow the arc between layers: far closer to the ring than the chords.
    double v20 = totalVolume(v, &sign);
    EXPECT_NE(sign, 0);
    EXPECT_LT(std::fabs(v20 - pappus), 0.1 * (pappus - pappus * std::sin(dt) / dt));
}

// Triangles give wedges, six-node ones 15-node wedges over pairs of layers; the side faces
// are quadrilaterals of the matching order.
TEST_F(LayeredVolumes, TriangularSeedsGiveWedges) {
    struct Case {
        int16_t shape;
        int elements, wedgeNodes, faceNodes;
        int8_t wedge;
    };
    for (const Case& c : {Case{shapeTriangle3, 8 * 2, 6, 4, shapeWedge6}, Case{shapeTriangle6, 2 * 1, 15, 8, shapeWedge15}}) {
        SCOPED_TRACE(c.shape);
        face(1, 1, 1, 2, 2, c.shape);
        ASSERT_TRUE(sweep(twistSurfacesIntoVolumes, 30, 1, 2));
        const VolumeMesh* v = lastVolume();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->elementCount, c.elements);
        for (int32_t e = 0; e < v->elementCount; ++e) {
            EXPECT_EQ(v->elements[e]->shapeCode, c.wedge);
            EXPECT_EQ(v->elements[e]->nodeCount, c.wedgeNodes);
        }
        int sign = 0;
        totalVolume(v, &sign);
        EXPECT_NE(sign, 0);
        for (int16_t s = 2; s < v->surfaceCount; ++s)
            for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e)
                EXPECT_EQ(v->surfaces[s]->elements[e]->nodeCount, c.faceNodes);
        rollBackVolumeGeneration(0, 0, 0);
    }
}

// Tetrahedron mode: each prism of a triangulated face is cut into three tetrahedra, the
// cuts of shared faces alike and the boundary ones those of the side surfaces' triangles,
// so every face is used twice inside and once by a face triangle of the volume. Turned 90
// degrees about the axis the tetrahedra fill the same faceted ring as the bricks (all its
// faces are flat); turned a full revolution from the axis, those left flat there go.
struct TetrahedronCase {
    const char* name;
    double x0, angle;
    int divisions, layers;
    int16_t shape;
    int elements;
    double volume;   // < 0: not checked
};

TEST_F(LayeredVolumes, TetrahedraFillTheFacetedRingAndMeetTheirFacesConformingly) {
    const TetrahedronCase cases[] = {
        {"quarter turn", 1, 90, 2, 3, shapeTriangle3, 3 * 3 * 8, 3 * 0.5 * 3 * 0.5},
        {"full turn from the axis", 0, 360, 2, 8, shapeTriangle3, -1, 8 * std::sin(piValue / 4) / 2},
        {"ten-node", 1, 90, 4, 2, shapeTriangle6, 3 * 1 * 8, -1},
    };
    for (const TetrahedronCase& c : cases) {
        SCOPED_TRACE(c.name);
        meshPanelSettings.volumeElementKind = 0;
        face(c.x0, 1, 1, c.divisions, c.divisions, c.shape);
        ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, c.angle, 0, c.layers));
        const VolumeMesh* v = lastVolume();
        ASSERT_NE(v, nullptr);
        if (c.elements > 0) {
            EXPECT_EQ(v->elementCount, c.elements);
        }
        for (int32_t e = 0; e < v->elementCount; ++e)
            EXPECT_EQ(v->elements[e]->shapeCode, c.shape == shapeTriangle3 ? shapeTetra4 : shapeTetra10);
        int sign = 0;
        double total = totalVolume(v, &sign);
        EXPECT_NE(sign, 0);
        if (c.volume > 0) {
            EXPECT_NEAR(total, c.volume, 1e-12);
        }
        std::map<std::set<const Node*>, int> uses = faceUses(v);
        std::set<std::set<const Node*>> boundary;
        for (int16_t f = 0; f < v->surfaceCount; ++f)
            for (int32_t e = 0; e < v->surfaces[f]->elementCount; ++e) {
                const Element* t = v->surfaces[f]->elements[e];
                std::set<const Node*> key;
                for (int k = 0; k < t->nodeCount; k += (t->nodeCount == 6 ? 2 : 1)) key.insert(t->nodes[k]);
                boundary.insert(key);
            }
        int once = 0;
        for (const auto& [key, count] : uses) {
            EXPECT_LE(count, 2);
            if (count == 1) {
                ++once;
                EXPECT_TRUE(boundary.count(key));
            }
        }
        EXPECT_EQ(once, (int)boundary.size());
        rollBackVolumeGeneration(0, 0, 0);
    }
}

// Tetrahedra need triangles, and boundary curves divided in pairs.
TEST_F(LayeredVolumes, TetrahedronModeRefusesQuadrilateralsAndOddBoundaryDivisions) {
    meshPanelSettings.volumeElementKind = 0;
    struct Refusal {
        int16_t shape;
        int divisions;
        const char* notice;
    };
    const Refusal refusals[] = {{shapeQuad4, 2, "The shape of seed surface elements is not triangle."},
                                {shapeTriangle3, 3, "The bounding curves of seed surface should be divided in multiples of 2."},
                                {shapeTriangle6, 2, "The bounding curves of seed surface should be divided in multiples of 4."}};
    for (const Refusal& r : refusals) {
        face(1, 1, 1, r.divisions, r.divisions, r.shape);
        ReportRecorder reports;
        EXPECT_FALSE(sweep(revolveSurfacesIntoVolumes, 90, 0, 2));
        EXPECT_EQ(reports.notices(), std::vector<std::string>{r.notice});
        EXPECT_EQ(modelTables.volumeMeshCount, 0);
        rollBackVolumeGeneration(0, 0, 0);
    }
}

// A seed corner on the axis: each brick there keeps seven distinct nodes and is split into
// a wedge and two tetrahedra, all of one Jacobian sign (the pieces are turned to the
// layers' sense), cut alike in every layer; the quadratic brick the same way into a
// 15-node wedge and two 10-node tetrahedra.
TEST_F(LayeredVolumes, ABrickTouchingTheAxisAtOneCornerIsSplitIntoAWedgeAndTwoTetrahedra) {
    suppressAxisTouchingPrompt = 1;
    for (int16_t shape : {shapeQuad4, shapeQuad8}) {
        SCOPED_TRACE(shape);
        int n = shape == shapeQuad4 ? 1 : 2;
        pick({divided(line({0, 0}, {1, 0}), n), divided(line({1, 0}, {1.5, 1}), n), divided(line({1.5, 1}, {0.5, 1}), n),
              divided(line({0.5, 1}, {0, 0}), n)});
        ASSERT_TRUE(generate(mapFourEdgeRegion, shape));
        selectionState.pickedSurfaceCount = 0;
        ensurePickedSurfaceListCapacity(1);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = lastSurface();
        ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 360, 0, shape == shapeQuad4 ? 4 : 8));
        const VolumeMesh* v = lastVolume();
        ASSERT_NE(v, nullptr);
        std::map<int, int> kinds;
        for (int32_t e = 0; e < v->elementCount; ++e) kinds[v->elements[e]->nodeCount]++;
        if (shape == shapeQuad4) {
            EXPECT_EQ(kinds, (std::map<int, int>{{4, 8}, {6, 4}}));
        } else {
            EXPECT_EQ(kinds, (std::map<int, int>{{10, 8}, {15, 4}}));
        }
        int sign = 0;
        totalVolume(v, &sign);
        EXPECT_NE(sign, 0);
        for (const auto& [key, count] : faceUses(v)) EXPECT_LE(count, 2);
        rollBackVolumeGeneration(0, 0, 0);
    }
    // Triangles with a side on the axis become tetrahedra, with a corner there a tetrahedron
    // pair; with the wedges they fill the faceted cylinder, all of one sense.
    face(0, 1, 1, 2, 2, shapeTriangle3);
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 360, 0, 8));
    int sign = 0;
    EXPECT_NEAR(totalVolume(lastVolume(), &sign), 8 * std::sin(piValue / 4) / 2, 1e-12);
    EXPECT_NE(sign, 0);
    suppressAxisTouchingPrompt = 0;
}

// Two faces side by side turned together: the side surface they share is made once and
// bounds both volumes, whose bricks meet on it node for node.
TEST_F(LayeredVolumes, TwoNeighbouringFacesShareTheSideSurfaceBetweenTheirVolumes) {
    SurfaceMesh* inner = face(1, 1, 1, 2, 2, shapeQuad4);
    Curve* shared = inner->curves[1];
    pick({divided(line({2, 0}, {3, 0}), 2), divided(line({3, 0}, {3, 1}), 2), divided(line({3, 1}, {2, 1}), 2), shared});
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* outer = lastSurface();
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(2);
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = inner;
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = outer;
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 90, 0, 3));
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    const VolumeMesh* a = modelTables.volumeMeshTable[0];
    const VolumeMesh* b = modelTables.volumeMeshTable[1];
    std::vector<SurfaceMesh*> common;
    for (int16_t i = 0; i < a->surfaceCount; ++i)
        for (int16_t j = 0; j < b->surfaceCount; ++j)
            if (a->surfaces[i] == b->surfaces[j]) common.push_back(a->surfaces[i]);
    ASSERT_EQ(common.size(), 1u);
    for (int32_t n = 0; n < common[0]->nodeCount; ++n) {
        const double* p = common[0]->nodes[n]->coordinates;
        EXPECT_NEAR(std::hypot(p[0], p[2]), 2, 1e-12);
    }
    // Two seeds, two caps and 4 + 4 - 1 sides.
    EXPECT_EQ(modelTables.surfaceMeshCount, 2 + 2 + 7);
    std::map<std::set<const Node*>, int> uses;
    for (const VolumeMesh* v : {a, b})
        for (const auto& [key, count] : faceUses(v)) uses[key] += count;
    // The 2 x 3 faces on the shared surface each between a brick of either volume.
    int sharedFaces = 0;
    for (const auto& [key, count] : uses) {
        bool onShared = true;
        for (const Node* n : key) onShared = onShared && std::fabs(std::hypot(n->coordinates[0], n->coordinates[2]) - 2) < 1e-12;
        sharedFaces += onShared && count == 2;
    }
    EXPECT_EQ(sharedFaces, 2 * 3);
}

// In a staged model the stages list the new volumes and their faces; the duplicate of
// the shared side is freed by the merge, so each stage must name its twin instead, once,
// and after the volumes are deleted no stage may name a freed mesh.
TEST_F(LayeredVolumes, StagesNameTheMergedSideOnceAndNoFreedMeshAfterDeletion) {
    // A solid model: the first volume of a plane one would take its stages away.
    transformModelTo3dSolid();
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    SurfaceMesh* inner = face(1, 1, 1, 2, 2, shapeQuad4);
    Curve* shared = inner->curves[1];
    pick({divided(line({2, 0}, {3, 0}), 2), divided(line({3, 0}, {3, 1}), 2), divided(line({3, 1}, {2, 1}), 2), shared});
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* outer = lastSurface();
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(2);
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = inner;
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = outer;
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 90, 0, 3));
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    auto live = [](const SurfaceMesh* m) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i] == m) return true;
        return false;
    };
    auto kept = [](const SurfaceMesh* m) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCapacity && modelTables.surfaceMeshTable[i]; ++i)
            if (modelTables.surfaceMeshTable[i] == m) return true;
        return false;
    };
    auto expectOnlyLiveEntries = [&](const char* when) {
        ASSERT_GE(stageTables.stageCount, 2) << when;
        for (int16_t s = 0; s < stageTables.stageCount; ++s) {
            const Stage* stage = stageTables.stageTable[s];
            std::set<const SurfaceMesh*> seen;
            for (int32_t i = 0; i < stage->surfaceMeshCount; ++i) {
                EXPECT_TRUE(live(stage->surfaceMeshes[i])) << when << ", stage " << s << " entry " << i;
                EXPECT_TRUE(seen.insert(stage->surfaceMeshes[i]).second) << when << ", stage " << s << " entry " << i;
            }
            // Entries behind the live part may name parked records, never freed ones.
            for (int32_t i = stage->surfaceMeshCount; i < stage->surfaceMeshCapacity; ++i)
                if (stage->surfaceMeshes[i]) {
                    EXPECT_TRUE(kept(stage->surfaceMeshes[i])) << when << ", stage " << s << " entry " << i;
                }
            for (int32_t i = 0; i < stage->volumeMeshCount; ++i) {
                bool isLive = false;
                for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
                    isLive = isLive || modelTables.volumeMeshTable[v] == stage->volumeMeshes[i];
                EXPECT_TRUE(isLive) << when << ", stage " << s << " volume entry " << i;
            }
        }
    };
    expectOnlyLiveEntries("after the merge");
    // Both volumes and all eleven surfaces are in every stage.
    for (int16_t s = 0; s < stageTables.stageCount; ++s) {
        EXPECT_EQ(stageTables.stageTable[s]->volumeMeshCount, 2) << s;
        EXPECT_EQ(stageTables.stageTable[s]->surfaceMeshCount, modelTables.surfaceMeshCount) << s;
    }
    deleteVolumeMeshAt(1);
    deleteVolumeMeshAt(0);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    for (int16_t s = 0; s < stageTables.stageCount; ++s) EXPECT_EQ(stageTables.stageTable[s]->volumeMeshCount, 0) << s;
    expectOnlyLiveEntries("after deleting the volumes");
}

// Extruded volumes: along an axis, along a line with graded layers, and along the face's
// normal; a box's bricks at the layer heights fill area x height, every face shared or on
// a face surface.
TEST_F(LayeredVolumes, AnExtrudedFaceFillsAreaTimesHeightAtTheLayerHeights) {
    struct Case {
        const char* name;
        int16_t kind;
        double w1, w2;
    };
    for (const Case& c : {Case{"along Z", extrudeAlongZ, 1, 1}, Case{"along a line, graded 1 : 4", extrudeAlongLine, 1, 4},
                          Case{"along the normal", extrudeAlongNormal, 1, 1}}) {
        SCOPED_TRACE(c.name);
        face(1, 1, 1, 2, 2, shapeQuad4);
        const double line[2][3] = {{5, 5, 5}, {5, 5, 7}};
        std::copy(&line[0][0], &line[0][0] + 6, &extrusionDirectionPoints[0][0]);
        extrusionDirectionKind = c.kind;
        sweepSettings.extrusionHeight = 2;
        curveDivision.divisionCount = 4;
        setDivisionWeights(c.w1, c.w2);
        curveDivision.weightRatio = c.w2 / c.w1;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        firstNewCurveIndex = modelTables.curveCount;
        ASSERT_TRUE(extrudeSurfacesIntoVolumes());
        const VolumeMesh* v = lastVolume();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->elementCount, 4 * 4);
        EXPECT_EQ(v->nodeCount, 9 * 5);
        int sign = 0;
        EXPECT_NEAR(totalVolume(v, &sign), 2, 1e-12);
        EXPECT_NE(sign, 0);
        double graded[5];
        computeGradedPositions(4, c.w2 / c.w1, graded);
        double side = 0;
        for (int32_t n = 0; n < v->nodeCount; ++n) {
            double z = v->nodes[n]->coordinates[2];
            if (std::fabs(z) > 1e-12) side = z > 0 ? 1 : -1;
            bool atLayer = false;
            for (double t : graded) atLayer = atLayer || std::fabs(std::fabs(z) - 2 * t) < 1e-12;
            EXPECT_TRUE(atLayer) << z;
        }
        if (c.kind != extrudeAlongNormal) {
            EXPECT_EQ(side, 1);
        }
        int outside = 0, faceElements = 0;
        for (const auto& [key, count] : faceUses(v)) {
            EXPECT_LE(count, 2);
            outside += count == 1;
        }
        for (int16_t f = 0; f < v->surfaceCount; ++f) faceElements += v->surfaces[f]->elementCount;
        EXPECT_EQ(v->surfaceCount, 6);
        EXPECT_EQ(outside, faceElements);
        rollBackVolumeGeneration(0, 0, 0);
    }
}

// An arc extruded along its in-plane normal: a band of the annulus, every node at the arc's
// radius or moved the height straight out or in.
TEST_F(LayeredVolumes, AnArcExtrudedAlongItsNormalGivesABandOfTheAnnulus) {
    const double centre[3] = {0, 0, 0}, start[3] = {2, 0, 0};
    pick({divided(arc(centre, start, piValue / 2), 4)});
    extrusionDirectionKind = extrudeAlongNormal;
    sweepSettings.extrusionHeight = 0.5;
    curveDivision.divisionCount = 2;
    setDivisionWeights(1, 1);
    curveDivision.weightRatio = 1;
    meshWorkLists.elementShapeCode = shapeQuad4;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    firstNewCurveIndex = modelTables.curveCount;
    ASSERT_TRUE(extrudeCurvesIntoSurface());
    const SurfaceMesh* s = lastSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->elementCount, 4 * 2);
    std::set<long> radii;
    for (int32_t n = 0; n < s->nodeCount; ++n) {
        const double* p = s->nodes[n]->coordinates;
        EXPECT_NEAR(p[2], 0, 1e-12);
        double r = std::hypot(p[0], p[1]);
        EXPECT_NEAR(4 * r, std::round(4 * r), 1e-9) << r;
        radii.insert(std::lround(4 * r));
    }
    EXPECT_TRUE(radii == (std::set<long>{8, 9, 10}) || radii == (std::set<long>{6, 7, 8}));
}

// Every kind the builder makes goes through the model file: the quadratic bricks split at
// the axis (15-node wedges and 10-node tetrahedra) and a tetrahedral twist read back with
// their node counts, volumes and faces.
TEST_F(LayeredVolumes, SplitAndTetrahedralVolumesAreKeptByTheModelFile) {
    suppressAxisTouchingPrompt = 1;
    pick({divided(line({0, 0}, {1, 0}), 2), divided(line({1, 0}, {1.5, 1}), 2), divided(line({1.5, 1}, {0.5, 1}), 2),
          divided(line({0.5, 1}, {0, 0}), 2)});
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad8));
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(1);
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = lastSurface();
    ASSERT_TRUE(sweep(revolveSurfacesIntoVolumes, 360, 0, 8));
    suppressAxisTouchingPrompt = 0;
    meshPanelSettings.volumeElementKind = 0;
    face(3, 1, 1, 2, 2, shapeTriangle3);
    ASSERT_TRUE(sweep(twistSurfacesIntoVolumes, 30, 1, 2));
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    struct Kept {
        std::map<int, int> kinds;
        double volume;
        int16_t faces;
    };
    auto keep = [](const VolumeMesh* v) {
        Kept k{{}, 0, v->surfaceCount};
        for (int32_t e = 0; e < v->elementCount; ++e) k.kinds[v->elements[e]->nodeCount]++;
        int sign = 0;
        k.volume = totalVolume(v, &sign);
        EXPECT_NE(sign, 0);
        return k;
    };
    std::vector<Kept> before = {keep(modelTables.volumeMeshTable[0]), keep(modelTables.volumeMeshTable[1])};
    EXPECT_EQ(before[0].kinds, (std::map<int, int>{{10, 8}, {15, 4}}));
    EXPECT_EQ(before[1].kinds, (std::map<int, int>{{4, 3 * 8 * 2}}));
    std::string file = testSettingsFolder() + "/layered-volumes.mtr";
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    for (int i = 0; i < 2; ++i) {
        Kept after = keep(modelTables.volumeMeshTable[i]);
        EXPECT_EQ(after.kinds, before[(size_t)i].kinds) << i;
        EXPECT_NEAR(after.volume, before[(size_t)i].volume, 1e-12) << i;
        EXPECT_EQ(after.faces, before[(size_t)i].faces) << i;
    }
}

}  // namespace
