// Surfaces meshed again over their boundary curves after a corner node moved: a mapped
// mesh keeps its elements and nodes, which take their places on the new shape (for
// straight sides the transfinite map is the bilinear map of the corners); a mesh of the
// automatic mesher is made again over the new outline; other surfaces are left alone.
#include <gtest/gtest.h>

#include "geometry/curve_end_moves.h"
#include "geometry/curve_lifecycle.h"
#include "mesh/auto_meshing.h"
#include "mesh/extrusion_generators.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/sweep_generators.h"
#include "mesh/region_mesh_records.h"
#include "mesh/surface_remeshing.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "tests/mesh/mapped_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

class SurfaceRemeshing : public MappedModel {
protected:
    void TearDown() override {
        toolState[wordCurrentCommand] = 0;
        MappedModel::TearDown();
    }
    // The rectangle (0, 0)-(4, 2) meshed by the command with the shape; its sides in order
    // bottom, right, top, left.
    SurfaceMesh* meshRectangle(int16_t command, int16_t shape, int divisions) {
        sides = rectangle(4, 2, divisions, divisions);
        pick(sides);
        toolState[wordCurrentCommand] = command;
        bool made = command == meshAutoSurface ? autoMeshCurves(sides.data(), 4, true)
                                               : generate(mapFourEdgeRegion, shape);
        EXPECT_TRUE(made);
        toolState[wordCurrentCommand] = 0;
        return made ? lastSurface() : nullptr;
    }
    // The corner where side `first` ends and the next side begins (0: (4, 0), 1: (4, 2),
    // 3: (0, 0)) taken to `to`, with the two sides; ends holds them for the re-mesh.
    void moveCorner(const std::array<double, 2>& to, int first = 1) {
        ends[0] = sides[(size_t)first];
        ends[1] = sides[(size_t)(first + 1) % sides.size()];
        Node* corner = ends[0]->nodes[ends[0]->nodeCount - 1];
        corner->coordinates[0] = to[0];
        corner->coordinates[1] = to[1];
        updateCurvesAtMovedNode(corner, ends, 2);
    }
    Curve* ends[2] = {};
    std::vector<Curve*> sides;
};

double shoelace(const std::vector<std::array<double, 2>>& polygon) {
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const auto& a = polygon[i];
        const auto& b = polygon[(i + 1) % polygon.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice / 2;
}

// Linear and quadratic quadrilaterals of "4 Edges": every node, the inner ones too, goes
// to the bilinear image of its old place (u, v) = (x / 4, y / 2) under the new corners;
// the records and the element count stay. A corner that was square where the last side
// meets the first moved askew makes the mesher start its grid at another side unless the
// first pick is kept: the old elements still keep their nodes.
TEST_F(SurfaceRemeshing, AMappedMeshKeepsItsNodesAndElementsAtTheBilinearPlacesOfTheMovedCorner) {
    using Point = std::array<double, 2>;
    struct Case {
        int16_t shape;
        int divisions;
        int32_t elements;
        int firstSide;
        Point to;
        Point corners[4];   // (0, 0), (4, 0), (4, 2), (0, 2) after the move
    };
    const Case cases[] = {
        {shapeQuad4, 2, 4, 1, {6, 4}, {{0, 0}, {4, 0}, {6, 4}, {0, 2}}},
        {shapeQuad8, 4, 4, 1, {6, 4}, {{0, 0}, {4, 0}, {6, 4}, {0, 2}}},
        {shapeQuad4, 3, 9, 1, {6, 4}, {{0, 0}, {4, 0}, {6, 4}, {0, 2}}},
        {shapeQuad4, 2, 4, 3, {-1, -1}, {{-1, -1}, {4, 0}, {4, 2}, {0, 2}}},
        {shapeQuad4, 2, 4, 0, {5, -1}, {{0, 0}, {5, -1}, {4, 2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        SCOPED_TRACE(c.firstSide);
        SurfaceMesh* surface = meshRectangle(meshFourEdgeSurface, c.shape, c.divisions);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->elementCount, c.elements);
        std::vector<Element*> elements(surface->elements, surface->elements + surface->elementCount);
        std::map<Node*, Point> place;
        for (int32_t i = 0; i < surface->nodeCount; ++i)
            place[surface->nodes[i]] = {surface->nodes[i]->coordinates[0] / 4, surface->nodes[i]->coordinates[1] / 2};
        const int32_t nodes = surface->nodeCount, surfaces = modelTables.surfaceMeshCount;

        moveCorner(c.to, c.firstSide);
        ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
        EXPECT_EQ(modelTables.surfaceMeshTable[surfaces - 1], surface);
        ASSERT_EQ(std::vector<Element*>(surface->elements, surface->elements + surface->elementCount), elements);
        ASSERT_EQ(surface->nodeCount, nodes);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        for (auto& [node, uv] : place) {
            const double u = uv[0], v = uv[1];
            const double w[4] = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
            for (int k = 0; k < 2; ++k) {
                double expected = 0;
                for (int q = 0; q < 4; ++q) expected += w[q] * c.corners[q][(size_t)k];
                EXPECT_NEAR(node->coordinates[k], expected, 1e-9) << u << " " << v;
            }
        }
        clearModelTables();
    }
}

// Five curves picked from the left side, (0, 2) down to (0, 0), with the bottom in two:
// the grid starts at the left side (both starts meet square corners). The corner (0, 2)
// moved askew would make the mesher start at the bottom, turning the grid; the old
// elements keep their nodes, each at the bilinear image of its old place.
TEST_F(SurfaceRemeshing, AMappedMeshWhoseGridWouldStartElsewhereKeepsItsElements) {
    sides = {divided(line({0, 2}, {0, 0}), 2), divided(line({0, 0}, {2, 0}), 1), divided(line({2, 0}, {4, 0}), 1),
             divided(line({4, 0}, {4, 2}), 2), divided(line({4, 2}, {0, 2}), 2)};
    pick(sides);
    toolState[wordCurrentCommand] = meshFourEdgeSurface;
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* surface = lastSurface();
    ASSERT_EQ(surface->elementCount, 4);
    std::vector<Element*> elements(surface->elements, surface->elements + 4);
    std::map<Node*, std::array<double, 2>> place;
    for (int32_t i = 0; i < surface->nodeCount; ++i)
        place[surface->nodes[i]] = {surface->nodes[i]->coordinates[0] / 4, surface->nodes[i]->coordinates[1] / 2};
    Node* corner = sides[0]->nodes[0];
    corner->coordinates[0] = -1;
    corner->coordinates[1] = 3;
    ends[0] = sides[4];
    ends[1] = sides[0];
    updateCurvesAtMovedNode(corner, ends, 2);
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    ASSERT_EQ(std::vector<Element*>(surface->elements, surface->elements + surface->elementCount), elements);
    for (auto& [node, uv] : place) {
        const double u = uv[0], v = uv[1];
        EXPECT_NEAR(node->coordinates[0], u * 4 + (1 - u) * v * -1, 1e-9) << u << " " << v;
        EXPECT_NEAR(node->coordinates[1], v * 2 + (1 - u) * v * 1, 1e-9) << u << " " << v;
    }
}

// "3 Edges" on the triangle (0, 0), (4, 0), (0, 4), sides divided in 4: the node where its
// three patches meet starts at the centroid and, the corner (4, 0) moved to (6, 0), is at
// the new centroid (2, 4/3), the same record, with the element count kept.
TEST_F(SurfaceRemeshing, AThreeEdgeMeshKeepsItsMeetingNodeAtTheCentroid) {
    sides = {divided(line({0, 0}, {4, 0}), 4), divided(line({4, 0}, {0, 4}), 4), divided(line({0, 4}, {0, 0}), 4)};
    pick(sides);
    toolState[wordCurrentCommand] = meshThreeEdgeSurface;
    ASSERT_TRUE(generate(mapThreeEdgeRegion, shapeQuad4));
    SurfaceMesh* surface = lastSurface();
    Node* meeting = nullptr;
    for (int32_t i = 0; i < surface->nodeCount; ++i)
        if (std::fabs(surface->nodes[i]->coordinates[0] - 4.0 / 3) < 1e-9 &&
            std::fabs(surface->nodes[i]->coordinates[1] - 4.0 / 3) < 1e-9)
            meeting = surface->nodes[i];
    ASSERT_NE(meeting, nullptr);
    const int32_t elements = surface->elementCount;
    Node* corner = sides[0]->nodes[sides[0]->nodeCount - 1];
    corner->coordinates[0] = 6;
    ends[0] = sides[0];
    ends[1] = sides[1];
    updateCurvesAtMovedNode(corner, ends, 2);
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    EXPECT_EQ(surface->elementCount, elements);
    ASSERT_NE(std::find(surface->nodes, surface->nodes + surface->nodeCount, meeting), surface->nodes + surface->nodeCount);
    EXPECT_NEAR(meeting->coordinates[0], 2, 1e-9);
    EXPECT_NEAR(meeting->coordinates[1], 4.0 / 3, 1e-9);
}

// The automatic mesher's triangles over the square (0, 0)-(4, 2) made again after the
// corner went out to (6, 4): they cover the new outline's area, every node lies in the
// node table, every element keeps the property set, and the surface keeps its record,
// its name and its place in the table.
TEST_F(SurfaceRemeshing, AnAutomaticMeshIsMadeAgainOverTheNewOutline) {
    autoMeshElementShape = autoShapeTriangles;
    SurfaceMesh* surface = meshRectangle(meshAutoSurface, shapeTriangle3, 4);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->commandCode, meshAutoSurface);
    snprintf(surface->name, sizeof surface->name, "plate");
    PropertySet* plate = propertySet(elementPlaneStress);
    for (int32_t e = 0; e < surface->elementCount; ++e) surface->elements[e]->propertySet = plate;
    const Element* first = surface->elements[0];
    moveCorner({6, 4});
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], surface);
    EXPECT_STREQ(surface->name, "plate");
    double area = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        ASSERT_EQ(element->nodeCount, 3);
        EXPECT_NE(element, first);   // made anew over the new outline
        EXPECT_EQ(element->propertySet, plate);
        const double* a = element->nodes[0]->coordinates;
        const double* b = element->nodes[1]->coordinates;
        const double* c = element->nodes[2]->coordinates;
        area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, element->nodes[k]),
                      modelTables.nodeTable + modelTables.nodeCount);
    }
    EXPECT_NEAR(area, shoelace({{0, 0}, {4, 0}, {6, 4}, {0, 2}}), 1e-9);
    EXPECT_EQ(surface->nodeCount, modelTables.nodeCount);
}

// In a model of two stages the new triangles take the old first element's set of each
// stage, the sets differing from stage to stage.
TEST_F(SurfaceRemeshing, InAStagedModelTheNewElementsTakeTheSetsStageByStage) {
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    autoMeshElementShape = autoShapeTriangles;
    SurfaceMesh* surface = meshRectangle(meshAutoSurface, shapeTriangle3, 4);
    ASSERT_NE(surface, nullptr);
    PropertySet* sets[2] = {propertySet(elementPlaneStress), propertySet(elementPlaneStrain)};
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        Element* element = surface->elements[e];
        if (!element->stagePropertySets)
            element->stagePropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
        element->stagePropertySets[0] = sets[0];
        element->stagePropertySets[1] = sets[1];
        element->propertySet = sets[1];
    }
    const Element* first = surface->elements[0];
    moveCorner({6, 4});
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    ASSERT_GT(surface->elementCount, 0);
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        ASSERT_NE(element, first);
        ASSERT_NE(element->stagePropertySets, nullptr);
        EXPECT_EQ(element->stagePropertySets[0], sets[0]);
        EXPECT_EQ(element->stagePropertySets[1], sets[1]);
    }
}

// Only the surfaces bounded by the changed curves are meshed again: a second rectangle
// beside the first keeps its nodes, and curves that bound no mesh re-mesh nothing.
TEST_F(SurfaceRemeshing, SurfacesNotBoundedByTheCurvesAreLeftAlone) {
    SurfaceMesh* first = meshRectangle(meshFourEdgeSurface, shapeQuad4, 2);
    ASSERT_NE(first, nullptr);
    std::vector<Curve*> other = {divided(line({10, 0}, {14, 0}), 2), divided(line({14, 0}, {14, 2}), 2),
                                 divided(line({14, 2}, {10, 2}), 2), divided(line({10, 2}, {10, 0}), 2)};
    pick(other);
    toolState[wordCurrentCommand] = meshFourEdgeSurface;
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* second = lastSurface();
    std::vector<std::array<double, 3>> kept;
    for (int32_t i = 0; i < second->nodeCount; ++i)
        kept.push_back({second->nodes[i]->coordinates[0], second->nodes[i]->coordinates[1], 0});
    moveCorner({6, 4});
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    for (int32_t i = 0; i < second->nodeCount; ++i) {
        EXPECT_EQ(second->nodes[i]->coordinates[0], kept[(size_t)i][0]);
        EXPECT_EQ(second->nodes[i]->coordinates[1], kept[(size_t)i][1]);
    }
    Curve* loose = divided(line({20, 0}, {24, 0}), 2);
    EXPECT_FALSE(remeshSurfacesOfCurves(&loose, 1));
    EXPECT_FALSE(remeshSurfacesOfCurves(nullptr, 0));
}

// A box extruded along Z from the rectangle (0, 0)-(4, 2) meshed 2 x 2, of height 2 in
// `layers` layers; its base corner (4, 2, 0) taken to (6, 4, 0) with every curve ending
// there. With even layers the base, the side faces (made as two-edge surfaces) and the
// volume's inner nodes all take the trilinear image of their old place (x / 4, y / 2,
// z / 2) under the box's corners, of which only that one moved; records and element
// counts stay. Taken back, every node returns to its first place, the graded layers too
// (the inside follows the faces' moves rather than being smoothed afresh).
TEST_F(SurfaceRemeshing, AVolumeOnAMovedFaceTakesTheTrilinearPlacesOfItsNodes) {
    using Point = std::array<double, 3>;
    struct Case {
        int layers;
        double ratio;   // last layer to first
    };
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{4, 1}, Case{4, 4}}) {
        const int layers = c.layers;
        SCOPED_TRACE(layers);
        SCOPED_TRACE(c.ratio);
        SurfaceMesh* base = meshRectangle(meshFourEdgeSurface, shapeQuad4, 2);
        ASSERT_NE(base, nullptr);
        selectionState.pickedSurfaceCount = 0;
        ensurePickedSurfaceListCapacity(1);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = base;
        extrusionDirectionKind = extrudeAlongZ;
        sweepSettings.extrusionHeight = 2;
        curveDivision.divisionCount = (int16_t)layers;
        setDivisionWeights(1, c.ratio);
        curveDivision.weightRatio = c.ratio;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        firstNewCurveIndex = modelTables.curveCount;
        toolState[wordCurrentCommand] = meshExtrudedVolume;
        ASSERT_TRUE(extrudeSurfacesIntoVolumes());
        toolState[wordCurrentCommand] = 0;
        VolumeMesh* box = lastVolume();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->elementCount, 4 * layers);
        std::vector<Element*> elements(box->elements, box->elements + box->elementCount);
        std::map<Node*, Point> place;
        for (int32_t i = 0; i < box->nodeCount; ++i) {
            const double* x = box->nodes[i]->coordinates;
            place[box->nodes[i]] = {x[0] / 4, x[1] / 2, x[2] / 2};
        }
        ASSERT_EQ(place.size(), (size_t)(9 * (layers + 1)));
        Node* corner = nullptr;
        for (auto& [node, uvw] : place)
            if (uvw == Point{1, 1, 0}) corner = node;
        ASSERT_NE(corner, nullptr);
        std::vector<Curve*> atCorner;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->nodeCount > 0 && (curve->nodes[0] == corner || curve->nodes[curve->nodeCount - 1] == corner))
                atCorner.push_back(curve);
        }
        ASSERT_EQ(atCorner.size(), 3u);
        const int32_t nodes = modelTables.nodeCount, surfaces = modelTables.surfaceMeshCount;
        keepCurveNodePlacesBeforeMove(atCorner.data(), 3);
        corner->coordinates[0] = 6;
        corner->coordinates[1] = 4;
        updateCurvesAtMovedNode(corner, atCorner.data(), 3);
        ASSERT_TRUE(remeshSurfacesOfCurves(atCorner.data(), 3));

        EXPECT_EQ(modelTables.nodeCount, nodes);
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
        EXPECT_EQ(std::vector<Element*>(box->elements, box->elements + box->elementCount), elements);
        for (auto& [node, uvw] : place) {
            if (c.ratio != 1) break;
            const double u = uvw[0], v = uvw[1], w = uvw[2];
            // The box (4, 2, 2) with the corner (u, v, w) = (1, 1, 0) moved by (2, 2, 0).
            const double lift = u * v * (1 - w);
            EXPECT_NEAR(node->coordinates[0], 4 * u + 2 * lift, 1e-9) << u << " " << v << " " << w;
            EXPECT_NEAR(node->coordinates[1], 2 * v + 2 * lift, 1e-9) << u << " " << v << " " << w;
            EXPECT_NEAR(node->coordinates[2], 2 * w, 1e-9) << u << " " << v << " " << w;
        }

        keepCurveNodePlacesBeforeMove(atCorner.data(), 3);
        corner->coordinates[0] = 4;
        corner->coordinates[1] = 2;
        updateCurvesAtMovedNode(corner, atCorner.data(), 3);
        ASSERT_TRUE(remeshSurfacesOfCurves(atCorner.data(), 3));
        for (auto& [node, uvw] : place) {
            EXPECT_NEAR(node->coordinates[0], 4 * uvw[0], 1e-9) << uvw[0] << " " << uvw[1] << " " << uvw[2];
            EXPECT_NEAR(node->coordinates[1], 2 * uvw[1], 1e-9) << uvw[0] << " " << uvw[1] << " " << uvw[2];
            EXPECT_NEAR(node->coordinates[2], 2 * uvw[2], 1e-9) << uvw[0] << " " << uvw[1] << " " << uvw[2];
        }
        rollBackVolumeGeneration(0, 0, 0);
        for (int32_t c = modelTables.curveCount; c > 0; --c) destroyCurveInTable(modelTables.curveTable[c - 1]);
    }
}

// A standalone two-edge surface between the bottom (0, 0)-(4, 0) and the top (0, 2)-(4, 2)
// with its side lines: the top's end (4, 2) taken to (6, 4) meshes it again over the four
// curves, every node at the bilinear image of its old place, the records kept.
TEST_F(SurfaceRemeshing, ATwoEdgeSurfaceIsMeshedAgainOverItsEdgesAndSideLines) {
    using Point = std::array<double, 2>;
    pick({divided(line({0, 0}, {4, 0}), 2), divided(line({0, 2}, {4, 2}), 2)});
    curveDivision.divisionCount = 2;
    setDivisionWeights(1, 1);
    toolState[wordCurrentCommand] = meshTwoEdgeSurface;
    meshWorkLists.elementShapeCode = shapeQuad4;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    ASSERT_TRUE(generateTwoEdgeSurface());
    toolState[wordCurrentCommand] = 0;
    SurfaceMesh* surface = lastSurface();
    ASSERT_EQ(surface->commandCode, meshTwoEdgeSurface);
    ASSERT_EQ(surface->curveCount, 4);
    ASSERT_EQ(surface->elementCount, 4);
    std::vector<Element*> elements(surface->elements, surface->elements + surface->elementCount);
    std::map<Node*, Point> place;
    Node* corner = nullptr;
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        Node* n = surface->nodes[i];
        place[n] = {n->coordinates[0] / 4, n->coordinates[1] / 2};
        if (n->coordinates[0] == 4 && n->coordinates[1] == 2) corner = n;
    }
    ASSERT_NE(corner, nullptr);
    Curve* atCorner[4];
    int32_t count = 0;
    for (int16_t c = 0; c < surface->curveCount; ++c) {
        Curve* curve = surface->curves[c];
        if (curve->nodes[0] == corner || curve->nodes[curve->nodeCount - 1] == corner) atCorner[count++] = curve;
    }
    ASSERT_EQ(count, 2);
    corner->coordinates[0] = 6;
    corner->coordinates[1] = 4;
    updateCurvesAtMovedNode(corner, atCorner, count);
    ASSERT_TRUE(remeshSurfacesOfCurves(atCorner, count));
    EXPECT_EQ(std::vector<Element*>(surface->elements, surface->elements + surface->elementCount), elements);
    for (auto& [node, uv] : place) {
        const double lift = uv[0] * uv[1];
        EXPECT_NEAR(node->coordinates[0], 4 * uv[0] + 2 * lift, 1e-9) << uv[0] << " " << uv[1];
        EXPECT_NEAR(node->coordinates[1], 2 * uv[1] + 2 * lift, 1e-9) << uv[0] << " " << uv[1];
    }
}

// The element's nodes after the first reversed, as i and n - i swap for i up to (n - 1) / 2:
// the order round the outline runs the other way from the same first node.
TEST(ElementNodeReversal, NodesAfterTheFirstComeInReverseOrder) {
    struct Case {
        std::vector<int> before, after;
    } cases[] = {
        {{0, 1, 2, 3, 4}, {0, 4, 3, 2, 1}},
        {{0, 1, 2, 3}, {0, 3, 2, 1}},
        {{0, 1, 2}, {0, 2, 1}},
        {{0, 1, 2, 3, 4, 5}, {0, 5, 4, 3, 2, 1}},   // six-node triangle: corner, mid-side, ...
        {{0, 1}, {0, 1}},
        {{0}, {0}},
    };
    Node nodes[6] = {};
    for (const Case& c : cases) {
        std::vector<Node*> list;
        for (int k : c.before) list.push_back(&nodes[k]);
        Element element{};
        element.nodeCount = (int32_t)list.size();
        element.nodes = list.data();
        reverseElementNodesAfterFirst(&element);
        std::vector<int> seen;
        for (Node* n : list) seen.push_back((int)(n - nodes));
        EXPECT_EQ(seen, c.after) << c.before.size() << " nodes";
    }
}

// A mesh facing the other way (its triangles clockwise, as the reversal leaves them) made
// again over the moved outline faces that way still: every new triangle is clockwise.
TEST_F(SurfaceRemeshing, ANewMeshFacesTheWayTheOldOneFaced) {
    autoMeshElementShape = autoShapeTriangles;
    SurfaceMesh* surface = meshRectangle(meshAutoSurface, shapeTriangle3, 4);
    ASSERT_NE(surface, nullptr);
    auto signedArea = [](const Element* element) {
        const double* a = element->nodes[0]->coordinates;
        const double* b = element->nodes[1]->coordinates;
        const double* c = element->nodes[2]->coordinates;
        return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    };
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        ASSERT_GT(signedArea(surface->elements[e]), 0.0) << "the mesher's triangles run anticlockwise";
        reverseElementNodesAfterFirst(surface->elements[e]);
    }
    moveCorner({6, 4});
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    double area = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        EXPECT_LT(signedArea(surface->elements[e]), 0.0) << "element " << e;
        area += signedArea(surface->elements[e]);
    }
    EXPECT_NEAR(area, -shoelace({{0, 0}, {4, 0}, {6, 4}, {0, 2}}), 1e-9);
}

}  // namespace

// A surface no generator made (eight triangles fanned round the centre of the square
// (0, 0)-(2, 2), each side a line of two divisions) has its corner (2, 2) taken to (3, 4):
// the moved sides' middle nodes go to (2.5, 2) and (1.5, 3), and the centre, whose
// neighbours are the eight outline nodes and which has no free neighbour, lands on their
// mean ((0 + 1 + 2 + 2.5 + 3 + 1.5 + 0 + 0) / 8, (0 + 0 + 0 + 2 + 4 + 3 + 2 + 1) / 8) =
// (1.25, 1.5). The outline nodes stay where the curves put them, the elements stay.
TEST_F(SurfaceRemeshing, AMeshNoGeneratorMadeHasItsFreeNodesSmoothedOverTheMovedOutline) {
    sides = rectangle(2, 2, 2, 2);
    std::vector<Node*> outline;
    for (Curve* side : sides)
        for (int32_t i = 0; i + 1 < side->nodeCount; ++i) outline.push_back(side->nodes[i]);
    ASSERT_EQ(outline.size(), 8u);
    Node* centre = node(1, 1);
    PropertySet* set = propertySet(elementPlaneStress);
    std::vector<Element*> fan;
    for (size_t i = 0; i < outline.size(); ++i) {
        Element* e = element({centre, outline[i], outline[(i + 1) % outline.size()]}, set);
        e->shapeCode = shapeTriangle3;
        fan.push_back(e);
    }
    SurfaceMesh* surface = surfaceWith(fan);
    surface->curveCount = 4;
    surface->curves = allocateArray<Curve*>(4);
    for (int c = 0; c < 4; ++c) surface->curves[c] = sides[(size_t)c];
    surface->commandCode = 0;

    moveCorner({3, 4});
    std::vector<std::array<double, 3>> placed;
    for (const Node* n : outline) placed.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    ASSERT_TRUE(remeshSurfacesOfCurves(ends, 2));
    EXPECT_NEAR(outline[3]->coordinates[0], 2.5, 1e-12);
    EXPECT_NEAR(outline[3]->coordinates[1], 2, 1e-12);
    EXPECT_NEAR(outline[5]->coordinates[0], 1.5, 1e-12);
    EXPECT_NEAR(outline[5]->coordinates[1], 3, 1e-12);
    EXPECT_NEAR(centre->coordinates[0], 1.25, 1e-12);
    EXPECT_NEAR(centre->coordinates[1], 1.5, 1e-12);
    EXPECT_EQ(centre->coordinates[2], 0.0);
    for (size_t i = 0; i < outline.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(outline[i]->coordinates[k], placed[i][(size_t)k]) << i;
    ASSERT_EQ(surface->elementCount, 8);
    for (int32_t e = 0; e < 8; ++e) EXPECT_EQ(surface->elements[e], fan[(size_t)e]);
}
