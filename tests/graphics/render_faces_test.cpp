// The render face list of solid blocks: exterior faces only, turned outward; the face-list
// slots; the hidden-line test of edges against faces drawn off screen; and the shade
// levels of known normals under the default lights.
#include <gtest/gtest.h>

#include "attributes/records/property_layer_table.h"
#include "geometry/geometry_kernel.h"
#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/zbuffer_rendering.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_targets.h"
#include "platform/drawing_primitives.h"
#include "results/contours_animation.h"
#include "shell/fresh_model.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/offscreen_canvas.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

Node* nodeAt(double x, double y, double z) {
    double p[3] = {x, y, z};
    return addNodeAt(p);
}

// Unit bricks x0..x0+1 with their six sides as surfaces; `inward` numbers the given
// sides against the outside, `sharedLeft` takes that side from another block.
struct Block {
    VolumeMesh* volume;
    SurfaceMesh* sides[6];   // x-, x+, y-, y+, z-, z+
};

Block brick(double x0, std::map<std::array<int, 3>, Node*>& grid, SurfaceMesh* sharedLeft, bool inward) {
    auto at = [&](int i, int j, int k) {
        Node*& n = grid[{(int)x0 + i, j, k}];
        if (!n) n = nodeAt(x0 + i, j, k);
        return n;
    };
    Block b{};
    b.volume = createVolumeMeshRecord();
    Element* solid = elementOver({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1), at(1, 0, 1),
                                  at(1, 1, 1), at(0, 1, 1)},
                                 nullptr, 3);
    // Outward node orders of the six sides.
    std::vector<std::vector<Node*>> quads = {
        {at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)}, {at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)},
        {at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)}, {at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)},
        {at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)}, {at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)}};
    for (int s = 0; s < 6; ++s) {
        if (s == 0 && sharedLeft) {
            b.sides[0] = sharedLeft;
            continue;
        }
        auto& q = quads[s];
        if (inward && s % 2 == 1) std::swap(q[1], q[3]);
        b.sides[s] = surfaceOver({elementOver({q[0], q[1], q[2], q[3]}, nullptr, 2)});
    }
    b.volume->elementCount = 1;
    b.volume->elements = allocateArray<Element*>(1);
    b.volume->elements[0] = solid;
    b.volume->surfaceCount = 6;
    b.volume->surfaces = allocateArray<SurfaceMesh*>(6);
    for (int s = 0; s < 6; ++s) b.volume->surfaces[s] = b.sides[s];
    appendVolumeMesh(b.volume);
    return b;
}

class RenderFaces : public testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        analysisSettings.modelClass = modelVolume;
        DisplayFlags[flagSkipInvisibleSurfaces] = 1;
        analysisSetup.CoordinateCount = 3;
    }
    void TearDown() override {
        releaseRenderFaceList();
        manageFaceListSlots(-1, 5);
        DisplayFlags[flagSkipInvisibleSurfaces] = 1;
    }
    std::map<std::array<int, 3>, Node*> grid;
};

double faceOutwardness(const RenderFace* f) {
    double c[3] = {0, 0, 0};
    for (const Node* v : f->vertices)
        for (int k = 0; k < 3; ++k) c[k] += v->coordinates[k] / 3;
    const double centre[3] = {1.0, 0.5, 0.5};
    double d = 0;
    for (int k = 0; k < 3; ++k) d += f->normal[k] * (c[k] - centre[k]);
    return d;
}

// Two bricks side by side as two volumes: sharing one surface mesh, or meeting over two
// coincident ones. Some sides are numbered inward; every face listed is an outside face
// of the block, turned outward.
TEST_F(RenderFaces, OnlyOutsideFacesAreListedAndTurnedOutward) {
    struct Case {
        const char* name;
        bool shared, exterior;
        int32_t faces;
    } cases[] = {{"shared surface", true, true, 20},
                 {"coincident surfaces", false, true, 20},
                 {"shared surface, solid exterior off", true, false, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        analysisSettings.modelClass = modelVolume;
        grid.clear();
        Block left = brick(0, grid, nullptr, true);
        brick(1, grid, c.shared ? left.sides[1] : nullptr, false);
        DisplayFlags[flagSkipInvisibleSurfaces] = c.exterior ? 1 : 0;
        markExteriorVolumeSurfaces();
        buildRenderFaceList(0);
        ASSERT_EQ(renderFaceList.faceCount, c.faces);
        int32_t inner = 0;
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace* face = renderFaceList.faces[f];
            bool atJoint = std::fabs(face->vertices[0]->coordinates[0] - 1) < 1e-12 &&
                           std::fabs(face->vertices[1]->coordinates[0] - 1) < 1e-12 &&
                           std::fabs(face->vertices[2]->coordinates[0] - 1) < 1e-12;
            if (atJoint) {
                ++inner;
                continue;
            }
            EXPECT_GT(faceOutwardness(face), 0) << "face " << f;
            double length = std::sqrt(face->normal[0] * face->normal[0] + face->normal[1] * face->normal[1] +
                                      face->normal[2] * face->normal[2]);
            EXPECT_NEAR(length, 1.0, 1e-12);
            // A flat quadrilateral side: its vertex normals are the face normal.
            for (const AuxiliaryVertex* r : face->auxiliaryVertices)
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(r->normal[k], face->normal[k], 1e-12);
        }
        EXPECT_EQ(inner, c.faces - 20);
        releaseRenderFaceList();
    }
}

// A block of 4 x 3 x 2 unit bricks as two volumes, x below 2 and above, with a side of
// each numbered inward: sharing the surface at x = 2, or each with its own over the same
// nodes. Its outside is 2 (4 x 3 + 4 x 2 + 3 x 2) = 52 brick faces of one brick each, two
// triangles apiece, all turned outward; with the solid exterior off the shared surface's
// 3 x 2 faces are listed too. The ring of twelve bricks (its inner side numbered inward)
// lists its 4 x 12 outside faces, turned outward.
TEST_F(RenderFaces, TheTwoVolumeBlockAndTheBrickRingListTheirOutsideFacesTurnedOutward) {
    // The side of the bricks [x0, x1) x [0, 3) x [0, 2) where axis a stands at `at`, its
    // quadrilaterals turned toward +a when `plus`.
    std::map<std::array<int, 3>, Node*> nodes;
    auto node = [&](int i, int j, int k) {
        Node*& n = nodes[{i, j, k}];
        if (!n) n = nodeAt(i, j, k);
        return n;
    };
    auto side = [&](int x0, int x1, int a, int at, bool plus) {
        const int hi[3] = {x1, 3, 2}, lo[3] = {x0, 0, 0};
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        std::vector<Element*> quads;
        for (int v = lo[c]; v < hi[c]; ++v)
            for (int u = lo[b]; u < hi[b]; ++u) {
                int q[4][3] = {};
                const int uv[4][2] = {{u, v}, {u + 1, v}, {u + 1, v + 1}, {u, v + 1}};
                for (int m = 0; m < 4; ++m) q[m][a] = at, q[m][b] = uv[m][0], q[m][c] = uv[m][1];
                if (!plus) std::swap(q[1], q[3]);
                quads.push_back(elementOver({node(q[0][0], q[0][1], q[0][2]), node(q[1][0], q[1][1], q[1][2]),
                                             node(q[2][0], q[2][1], q[2][2]), node(q[3][0], q[3][1], q[3][2])},
                                            nullptr, 2));
            }
        return surfaceOver(quads);
    };
    auto volumeOfBricks = [&](int x0, int x1, std::vector<SurfaceMesh*> sides) {
        std::vector<Element*> bricks;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = x0; i < x1; ++i)
                    bricks.push_back(elementOver({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                                                  node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                                                  node(i, j + 1, k + 1)},
                                                 nullptr, 3));
        std::vector<Node*> own;
        for (auto& [at, n] : nodes)
            if (at[0] >= x0 && at[0] <= x1) own.push_back(n);
        volumeOver(bricks, sides, own);
    };
    const double high[3] = {4, 3, 2};
    auto onBlockSide = [&](const double* c) {
        for (int m = 0; m < 3; ++m)
            if (std::fabs(c[m]) < 1e-12 || std::fabs(c[m] - high[m]) < 1e-12) return true;
        return false;
    };
    struct Case {
        const char* name;
        bool ring, shared, exterior;
        int32_t faces, joint;
    } cases[] = {{"shared surface", false, true, true, 104, 0},
                 {"coincident surfaces", false, false, true, 104, 0},
                 {"shared surface, solid exterior off", false, true, false, 116, 12},
                 {"ring of bricks", true, false, true, 96, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        analysisSettings.modelClass = modelVolume;
        analysisSetup.CoordinateCount = 3;
        nodes.clear();
        if (c.ring) {
            brickRing(12, 1, 2, nullptr, nullptr);
        } else {
            SurfaceMesh* joint = side(0, 2, 0, 2, true);
            volumeOfBricks(0, 2, {side(0, 2, 0, 0, false), joint, side(0, 2, 1, 0, false), side(0, 2, 1, 3, true),
                                  side(0, 2, 2, 0, false), side(0, 2, 2, 2, false)});   // its top numbered inward
            volumeOfBricks(2, 4, {c.shared ? joint : side(2, 4, 0, 2, false), side(2, 4, 0, 4, true), side(2, 4, 1, 0, true),
                                  side(2, 4, 1, 3, true), side(2, 4, 2, 0, false), side(2, 4, 2, 2, true)});   // its front
        }
        DisplayFlags[flagSkipInvisibleSurfaces] = c.exterior ? 1 : 0;
        markExteriorVolumeSurfaces();
        buildRenderFaceList(0);
        EXPECT_EQ(renderFaceList.faceCount, c.faces);
        int32_t joint = 0, inward = 0, inside = 0;
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace* face = renderFaceList.faces[f];
            double centre[3] = {0, 0, 0};
            for (const Node* v : face->vertices)
                for (int m = 0; m < 3; ++m) centre[m] += v->coordinates[m] / 3;
            const double* n = face->normal;
            if (c.ring) {
                // Tops and bottoms face up or down away from the middle height, the outer
                // side away from the axis, the inner side toward it.
                const double radial = n[0] * centre[0] + n[1] * centre[1];
                const bool level = std::fabs(std::fabs(n[2]) - 1) < 1e-12;
                const bool out = level ? n[2] * (centre[2] - 0.5) > 0
                                       : (std::hypot(centre[0], centre[1]) > 1.5 ? radial > 0 : radial < 0);
                inward += !out;
                continue;
            }
            if (!onBlockSide(centre)) {
                inside += std::fabs(centre[0] - 2) > 1e-12;
                ++joint;
                continue;
            }
            double d = 0;
            for (int m = 0; m < 3; ++m) d += n[m] * (centre[m] - 0.5 * high[m]);
            inward += d <= 0;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(joint, c.joint) << "faces off the outside, all on the shared surface";
        EXPECT_EQ(inside, 0);
        releaseRenderFaceList();
    }
}

TEST_F(RenderFaces, SlotsPushRestoreAndKeepTheirCapacity) {
    brick(0, grid, nullptr, false);
    markExteriorVolumeSurfaces();
    EXPECT_EQ(manageFaceListSlots(-1, 3), -1) << "nothing current to push";
    buildRenderFaceList(0);
    RenderFace** built = renderFaceList.faces;
    int32_t capacity = renderFaceList.auxiliaryVertexCapacity;
    manageFaceListSlots(2, 1);
    EXPECT_EQ(manageFaceListSlots(-1, 3), 2) << "a list held in slot 2 takes no automatic slot";
    EXPECT_EQ(manageFaceListSlots(2, 4), 2);

    // Five nested pushes: the fifth reports the depth once and lands in slot 9.
    ReportRecorder recorder;
    clearFaceListGlobals();
    std::vector<int32_t> pushed;
    for (int i = 0; i < 5; ++i) {
        buildRenderFaceList(0);
        pushed.push_back(manageFaceListSlots(-1, 3));
        clearFaceListGlobals();
    }
    EXPECT_EQ(pushed, (std::vector<int32_t>{6, 7, 8, 9, 9}));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The rendering depth exceeds the maximum level."});
    manageFaceListSlots(7, 2);
    EXPECT_EQ(renderFaceList.faceCount, 12);
    EXPECT_EQ(renderFaceList.auxiliaryVertexCapacity, capacity) << "the capacity travels with the list";
    EXPECT_EQ(faceListSlot(7).faces, nullptr) << "restoring an automatic slot frees it";
    // Growing the restored list stays within its array.
    reserveAuxiliaryVertexList(renderFaceList.auxiliaryVertexCount + 1500);
    EXPECT_GT(renderFaceList.auxiliaryVertexCapacity, renderFaceList.auxiliaryVertexCount + 1500);
    releaseFaceList(&renderFaceList);   // restoring a slot replaces the current list
    manageFaceListSlots(2, 2);
    EXPECT_EQ(renderFaceList.faces, built);
}

// A section's vertex data stands in the current list without faces of its own (its faces
// live in the section's tables): a push keeps it in an automatic slot, and restoring that
// slot gives the same array back, instead of the next clear dropping it.
TEST_F(RenderFaces, VertexDataWithoutFacesIsPushedAndComesBack) {
    manageFaceListSlots(-1, 5);
    clearFaceListGlobals();
    reserveAuxiliaryVertexList(0);
    AuxiliaryVertex** data = renderFaceList.auxiliaryVertices;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(renderFaceList.faces, nullptr);
    const int32_t pushed = manageFaceListSlots(-1, 3);
    EXPECT_EQ(pushed, 6);
    clearFaceListGlobals();
    manageFaceListSlots((int16_t)pushed, 2);
    EXPECT_EQ(renderFaceList.auxiliaryVertices, data);
    reserveAuxiliaryVertexList(-1);
}

// A flat 8-node quadrilateral 2 x 2 from (x0, 0) as its own surface mesh, nodes in the
// ring order corner, mid-side, corner...; its serendipity centre is (x0 + 1, 1, 0).
SurfaceMesh* quadraticSquare(double x0) {
    const int ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    Element* e = createElementRecord(8, 2);
    for (int c = 0; c < 8; ++c) e->nodes[c] = nodeAt(x0 + ring[c][0], ring[c][1], 0);
    e->renderMark = 1;
    e->exteriorMark = 1;
    SurfaceMesh* surface = surfaceOver({e});
    surface->renderFlag = 1;
    return surface;
}

// The faces of the selected surfaces come with centre nodes of their own: the current
// list's faces keep theirs, at their element's centre, and a second build frees the first.
TEST_F(RenderFaces, TheSelectedSurfaceFacesLeaveTheCurrentListsCentreNodesAlone) {
    quadraticSquare(0);
    SurfaceMesh* chosen = quadraticSquare(10);
    chosen->renderFlag = 0;
    chosen->selected = 1;
    buildRenderFaceList(0);
    ASSERT_EQ(renderFaceList.faceCount, 8);
    ASSERT_EQ(renderFaceList.centreNodeCount, 1);
    Node** centres = renderFaceList.centreNodes;
    Node* centre = centres[0];

    auto centreOfFaces = [](RenderFace** faces, int32_t count) {
        std::vector<std::array<double, 3>> found;
        for (int32_t f = 0; f < count; ++f)
            for (const Node* v : faces[f]->vertices)
                if (v->queryFlag == -1) found.push_back({v->coordinates[0], v->coordinates[1], v->coordinates[2]});
        return found;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int32_t count = 0;
        RenderFace** faces = buildSelectedSurfaceFaceList(&count);
        ASSERT_EQ(count, 8);
        std::vector<std::array<double, 3>> made = centreOfFaces(faces, count);
        ASSERT_FALSE(made.empty());
        for (const auto& c : made) EXPECT_EQ(c, (std::array<double, 3>{11, 1, 0}));
        EXPECT_EQ(renderFaceList.centreNodes, centres);
        ASSERT_EQ(renderFaceList.centreNodeCount, 1);
        EXPECT_EQ(renderFaceList.centreNodes[0], centre);
        std::vector<std::array<double, 3>> kept = centreOfFaces(renderFaceList.faces, renderFaceList.faceCount);
        ASSERT_EQ(kept.size(), made.size());
        for (const auto& c : kept) EXPECT_EQ(c, (std::array<double, 3>{1, 1, 0}));
        EXPECT_EQ(centre->spareLink, modelTables.surfaceMeshTable[0]->elements[0]);
    }
    releaseSelectedSurfaceFaceList();
    EXPECT_EQ(selectedSurfaceFaceList.faces, nullptr);
}

// A brick whose top nodes lie in the second layer's region and whose bottom nodes lie
// just across a boundary: the top's faces take mark 2, the sides' faces the boundary code
// of their first node's mark and the other one, the bottom keeps its own colour; layer
// regions colour the faces unless property colours are on.
TEST_F(RenderFaces, FacesTakeTheirNodesLayerRegionAsTheirColour) {
    Block b = brick(0, grid, nullptr, false);
    b.volume->colourWord = 5;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        Node* node = modelTables.nodeTable[n];
        node->layerNumber = node->coordinates[1] > 0.5 ? 2 : -1;
    }
    markExteriorVolumeSurfaces();
    buildRenderFaceList(0);
    ASSERT_EQ(renderFaceList.faceCount, 12);
    int top = 0, bottom = 0, sides = 0;
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
        const RenderFace* face = renderFaceList.faces[f];
        int high = 0;
        for (const Node* v : face->vertices) high += v->coordinates[1] > 0.5 ? 1 : 0;
        SCOPED_TRACE(f);
        if (high == 3) {
            ++top;
            EXPECT_EQ(face->layerCode, 2);
        } else if (high == 0) {
            ++bottom;
            EXPECT_EQ(face->layerCode, -1);
            EXPECT_EQ(getFaceColorCode(face), 5);
        } else {
            ++sides;
            bool firstHigh = face->vertices[0]->coordinates[1] > 0.5;
            EXPECT_EQ(face->layerCode, firstHigh ? 20199 : 19902);
        }
        if (high > 0) EXPECT_EQ(getFaceColorCode(face), 2);
    }
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 2);
    EXPECT_EQ(sides, 8);
    faceColorMode = 1;
    colorByPropertySet = 1;
    EXPECT_EQ(getFaceColorCode(renderFaceList.faces[0]), 5);
    faceColorMode = 0;
    colorByPropertySet = 0;
    // Without marks every face keeps its surface's colour.
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->layerNumber = 0;
    buildRenderFaceList(0);
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
        EXPECT_EQ(renderFaceList.faces[f]->layerCode, 0);
        EXPECT_EQ(getFaceColorCode(renderFaceList.faces[f]), 5);
    }
    EXPECT_EQ(layerRegionColour(layerBoundaryFaceCode(-3, 0)), 0);
    EXPECT_EQ(layerRegionColour(layerBoundaryFaceCode(0, 3)), 3);
}

TEST_F(RenderFaces, QuadrilateralsSplitAtTheirLargestAngle) {
    struct Case {
        double corners[4][2];
        int8_t first[3], second[3];
    } cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2}, {0, 2, 3}},             // all equal: corner 0
        {{{0, 0}, {4, 0}, {1.5, 0.5}, {0, 4}}, {2, 3, 0}, {2, 0, 1}},         // largest at corner 2
    };
    for (const Case& c : cases) {
        Node* n[4];
        for (int i = 0; i < 4; ++i) n[i] = nodeAt(c.corners[i][0], c.corners[i][1], 0);
        Element* e = elementOver({n[0], n[1], n[2], n[3]}, nullptr, 2);
        int8_t t[8][3];
        ASSERT_EQ(selectElementTriangulation(e, t), 2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t[0][k], c.first[k]);
            EXPECT_EQ(t[1][k], c.second[k]);
        }
        freeElementRecord(e);   // no surface owns it
    }
}

// Edges against faces whose screen positions are set by hand, drawn into an image.
class HiddenLineTest : public testing::Test {
protected:
    static constexpr int size = 120;
    OffscreenImage image = {nullptr, nullptr, nullptr};
    std::vector<Node*> nodes;
    std::vector<RenderFace> records;

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_TRUE(prepareOffscreenCanvas(&image, size));
        setCurrentDrawingDc(image.dc);
        createPenTable();
        selectBlackPen();
        records.reserve(16);
    }
    void TearDown() override {
        for (Node* n : nodes) freeNodeRecord(n);
        deleteOffscreenImage(&image);
    }
    Node* at(double x, double y, double depth) {
        Node* n = createNodeRecord();
        n->screenCoordinates[0] = x, n->screenCoordinates[1] = y, n->screenCoordinates[2] = depth;
        nodes.push_back(n);
        return n;
    }
    // A square as two faces facing the viewer, at one depth.
    void square(double x0, double y0, double x1, double y1, double depth) {
        Node* a = at(x0, y0, depth);
        Node* b = at(x1, y0, depth);
        Node* c = at(x1, y1, depth);
        Node* d = at(x0, y1, depth);
        face(a, b, c);
        face(a, c, d);
    }
    RenderFace* face(Node* a, Node* b, Node* c) {
        RenderFace f = {};
        f.vertices[0] = a, f.vertices[1] = b, f.vertices[2] = c;
        f.viewNormal[2] = 1;
        records.push_back(f);
        return &records.back();
    }
    std::vector<RenderFace*> list() {
        std::vector<RenderFace*> faces;
        for (RenderFace& f : records) faces.push_back(&f);
        computeFaceScreenBounds(faces.data(), (int32_t)faces.size());
        return faces;
    }
    bool drawn(int x, int y) { return getPixelColor(image.dc, x, y) != rgbColor(255, 255, 255); }
    // The drawn pixels along row y from x0 to x1 as runs [start, end].
    std::vector<std::pair<int, int>> runs(int y, int x0, int x1) {
        std::vector<std::pair<int, int>> r;
        for (int x = x0; x <= x1; ++x) {
            if (!drawn(x, y)) continue;
            if (!r.empty() && r.back().second == x - 1) r.back().second = x;
            else r.push_back({x, x});
        }
        return r;
    }
};

// The painter's order: a square half behind a larger one comes first whichever was listed
// first; two squares apart on the screen at one depth keep their order; no face or one
// face stays as it is.
TEST_F(HiddenLineTest, TheFarFacesAreSortedFirstAndFacesApartKeepTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 5>> squares;   // x0, y0, x1, y1, depth in listing order
        std::vector<int> order;                        // listed square of each sorted face pair
    } cases[] = {{"larger in front listed first", {{10, 10, 110, 110, 10}, {60, 40, 160, 80, 0}}, {1, 0}},
                 {"larger in front listed last", {{60, 40, 160, 80, 0}, {10, 10, 110, 110, 10}}, {0, 1}},
                 {"apart at one depth", {{10, 10, 50, 50, 5}, {100, 10, 140, 50, 5}, {10, 100, 50, 140, 5}}, {0, 1, 2}},
                 {"one square", {{10, 10, 50, 50, 5}}, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        records.reserve(2 * c.squares.size());
        for (const auto& q : c.squares) square(q[0], q[1], q[2], q[3], q[4]);
        std::vector<RenderFace*> faces = list();
        shellSortFacesByDepth(faces.data(), (int32_t)faces.size());
        std::vector<int> order;
        for (size_t f = 0; f < faces.size(); f += 2) {
            const int listed = (int)((faces[f] - records.data()) / 2);
            EXPECT_EQ((faces[f + 1] - records.data()) / 2, listed) << "a square's two faces stay together";
            order.push_back(listed);
        }
        EXPECT_EQ(order, c.order);
    }
    std::vector<RenderFace*> none;
    shellSortFacesByDepth(none.data(), 0);
}

// A larger square in front (depth 10) and an edge behind it (depth 0) at y = 60 from
// x = 10 to x = 110; the square covers x 40 to 80: drawn to its sides (by hand).
TEST_F(HiddenLineTest, AnEdgeIsDrawnOnlyWhereNoFaceCoversIt) {
    square(40, 20, 80, 100, 10);
    Node* a = at(10, 60, 0);
    Node* b = at(110, 60, 0);
    auto faces = list();
    drawEdgeHiddenLine(faces.data(), EdgeToDraw{{a, b}, 0}, (int32_t)faces.size(), hiddenKindPlain);
    auto r = runs(60, 0, size - 1);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].first, 10, 1);
    EXPECT_NEAR(r[0].second, 40, 1);
    EXPECT_NEAR(r[1].first, 80, 1);
    EXPECT_NEAR(r[1].second, 110, 1);
}

// Behind two separate squares the edge comes out in three pieces; in front of them it is whole.
TEST_F(HiddenLineTest, AnEdgeBehindTwoFacesComesOutInThreePieces) {
    square(30, 40, 50, 80, 10);
    square(70, 40, 90, 80, 10);
    Node* a = at(10, 60, 0);
    Node* b = at(110, 60, 0);
    Node* c = at(10, 30, 20);
    Node* d = at(110, 30, 20);
    Node* e = at(10, 70, 20);
    Node* f = at(110, 70, 20);
    auto faces = list();
    drawEdgeHiddenLine(faces.data(), EdgeToDraw{{a, b}, 0}, (int32_t)faces.size(), hiddenKindPlain);
    EXPECT_EQ(runs(60, 0, size - 1).size(), 3u);
    (void)c, (void)d;
    drawEdgeHiddenLine(faces.data(), EdgeToDraw{{e, f}, 0}, (int32_t)faces.size(), hiddenKindPlain);
    auto front = runs(70, 0, size - 1);
    ASSERT_EQ(front.size(), 1u);
    EXPECT_NEAR(front[0].first, 10, 1);
    EXPECT_NEAR(front[0].second, 110, 1);
}

// Edges drawn together against faces indexed once come out as each alone (by hand): behind
// two squares (x 30-50 and 70-90, y 40-80) in three pieces, in front of them whole, and
// below them, where no face's box reaches, whole.
TEST_F(HiddenLineTest, EdgesDrawnTogetherComeOutAsEachDrawnAlone) {
    square(30, 40, 50, 80, 10);
    square(70, 40, 90, 80, 10);
    const std::vector<EdgeToDraw> edges = {
        {{at(10, 60, 0), at(110, 60, 0)}, 0}, {{at(10, 70, 20), at(110, 70, 20)}, 0}, {{at(10, 100, 0), at(110, 100, 0)}, 0}};
    auto faces = list();
    drawEdgesHiddenLine(faces.data(), edges, (int32_t)faces.size(), hiddenKindPlain);
    const std::vector<std::pair<int, int>> behind = {{10, 30}, {50, 70}, {90, 110}};
    auto r = runs(60, 0, size - 1);
    ASSERT_EQ(r.size(), behind.size());
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_NEAR(r[i].first, behind[i].first, 1) << i;
        EXPECT_NEAR(r[i].second, behind[i].second, 1) << i;
    }
    for (int row : {70, 100}) {
        auto whole = runs(row, 0, size - 1);
        ASSERT_EQ(whole.size(), 1u) << row;
        EXPECT_NEAR(whole[0].first, 10, 1) << row;
        EXPECT_NEAR(whole[0].second, 110, 1) << row;
    }
}

// The diagonal shared by the two coplanar halves of a square: a smooth fold in kinds 1
// and 2, an edge in kinds 0 and 3.
TEST_F(HiddenLineTest, ACoplanarSharedEdgeIsSkippedOnlyByTheFoldKinds) {
    square(20, 20, 100, 100, 5);
    auto faces = list();
    Node* a = records[0].vertices[0];
    Node* c = records[0].vertices[2];
    struct Case {
        int16_t kind;
        bool drawnAtCentre;
    } cases[] = {{hiddenKindPlain, true}, {hiddenKindFold, false}, {hiddenKindFoldWhole, false}, {hiddenKindClipped, true}};
    for (const Case& k : cases) {
        patBlt(image.dc, 0, 0, size, size, ropWhiteness);
        drawEdgeHiddenLine(faces.data(), EdgeToDraw{{a, c}, 0}, (int32_t)faces.size(), k.kind);
        bool any = drawn(60, 60) || drawn(59, 60) || drawn(61, 60);
        EXPECT_EQ(any, k.drawnAtCentre) << "kind " << k.kind;
    }
}

TEST_F(HiddenLineTest, ScreenSegmentsCrossOnlyWithinBothSides) {
    const double p0[3] = {0, 0, 0}, p1[3] = {10, 0, 0};
    const double q0[3] = {5, -5, 0}, q1[3] = {5, 5, 0}, r0[3] = {5, 0, 0}, r1[3] = {5, 5, 0};
    double t = 0, u = 0;
    EXPECT_EQ(intersectScreenSegments(p0, p1, q0, q1, &t, &u), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_NEAR(u, 0.5, 1e-12);
    EXPECT_EQ(intersectScreenSegments(p0, p1, r0, r1, &t, &u), -1) << "on the side's first vertex";
    EXPECT_EQ(intersectScreenSegments(p0, p1, p0, p1, &t, &u), 0) << "parallel";
}

TEST(ColourPositions, ValuesMapToTheirBandAndPlaceWithinIt) {
    double even[11], flat[11], uneven[4] = {0, 10, 40, 100};
    for (int i = 0; i <= 10; ++i) even[i] = 10.0 * i, flat[i] = 7.0;
    struct Case {
        const double* levels;
        int16_t n;
        double value, position;
    } cases[] = {
        {even, 10, 25, 2.5},       {even, 10, 100, 9.9999}, {even, 10, -5, 0.0001}, {even, 10, 0, 0.0001},
        {even, 10, 1e9, 9.9999},   {flat, 10, 7, 5.5},      {flat, 10, -3, 5.5},    {uneven, 3, 25, 1.5},
        {uneven, 3, 10, 1.0},      {uneven, 3, 70, 2.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(valueToColorPosition(c.value, c.levels, c.n), c.position, 1e-12) << c.value;
}

// Ramp positions 0.5, 1.5, 3.2 at (0, 0), (100, 0), (0, 100): the lines of levels 1, 2
// and 3 cross the long edge at 19, 56 and 93 (t = 0.185, 0.556, 0.926 of 100 steps);
// level 1 crosses edge 0-1 at its middle, levels 2 and 3 edge 1-2 at 29 and 88 steps of
// (-1, 1) from (100, 0), each step rounded by trunc(i u + 0.5): x = 100 - 28, 100 - 87.
TEST(BandStrips, LevelLinesCutTheTriangleWhereTheRampCrossesWholeNumbers) {
    flatBandTolerance = 1e-5;
    int32_t points[3][2] = {{100, 0}, {0, 100}, {0, 0}};
    double values[3] = {1.5, 3.2, 0.5};
    BandStrip strips[8];
    ASSERT_EQ(cutTriangleIntoBandStrips(points, values, strips, 8), 3);
    const BandStrip expected[3] = {{1, 4, {{0, 19}, {50, 0}, {100, 0}, {0, 100}}},
                                   {2, 3, {{0, 56}, {72, 29}, {0, 100}, {0, 0}}},
                                   {3, 3, {{0, 93}, {13, 88}, {0, 100}, {0, 0}}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strips[i].level, expected[i].level);
        ASSERT_EQ(strips[i].pointCount, expected[i].pointCount) << i;
        for (int k = 0; k < strips[i].pointCount; ++k) {
            EXPECT_EQ(strips[i].points[k][0], expected[i].points[k][0]) << i << "," << k;
            EXPECT_EQ(strips[i].points[k][1], expected[i].points[k][1]) << i << "," << k;
        }
    }
    // Within one band: one fill, no strips; a flat triangle the same.
    int32_t again[3][2] = {{0, 0}, {100, 0}, {0, 100}};
    double low[3] = {0.2, 0.7, 0.9}, same[3] = {2.5, 2.5, 2.5};
    EXPECT_EQ(cutTriangleIntoBandStrips(again, low, strips, 8), 0);
    EXPECT_EQ(cutTriangleIntoBandStrips(again, same, strips, 8), 0);
}


// Two quadrilaterals side by side, each cut along a diagonal (n0-n4, n1-n5), sharing the
// side n1-n4; a fifth triangle standing on that side makes it a side of three faces. The
// links inside elements mark the element borders and the turn; the edge table joins the
// faces across elements by their nodes.
struct TwoQuads {
    Node n[7] = {};
    RenderFace a1{}, a2{}, b1{}, b2{}, c{};
    SurfaceMesh surfaces[2] = {};
    TwoQuads() {
        auto set = [](RenderFace& f, Node* p, Node* q, Node* r, SurfaceMesh* s) {
            f.vertices[0] = p, f.vertices[1] = q, f.vertices[2] = r;
            f.surface = s;
            f.viewNormal[2] = 1;
        };
        set(a1, &n[0], &n[1], &n[4], &surfaces[0]);
        set(a2, &n[0], &n[4], &n[3], &surfaces[0]);
        set(b1, &n[1], &n[2], &n[5], &surfaces[0]);
        set(b2, &n[1], &n[5], &n[4], &surfaces[0]);
        set(c, &n[4], &n[1], &n[6], &surfaces[0]);
        a1.neighbours[2] = &a2, a2.neighbours[0] = &a1;
        b1.neighbours[2] = &b2, b2.neighbours[0] = &b1;
    }
};

TEST(OutlineFlags, TheEdgeTableOutlinesSurfaceBordersAndTurnsWhereTheLinksOutlineElementBorders) {
    struct Case {
        const char* name;
        bool otherSurface;
        double a2Facing;
        uint8_t tableShared, tableDiagonal, linkShared, linkDiagonal;
    };
    const Case cases[] = {
        {"one surface, all toward the viewer", false, 1, 0, 0, 1, 0},
        {"the second quadrilateral on another surface", true, 1, 1, 0, 1, 0},
        {"folded along the diagonal", false, -1, 0, 1, 1, 1},
        {"half edge-on", false, 0, 0, 1, 1, 0},
    };
    const RenderFaceListRecord kept = renderFaceList;
    for (const Case& k : cases) {
        TwoQuads q;
        if (k.otherSurface) q.b1.surface = q.b2.surface = &q.surfaces[1];
        q.a2.viewNormal[2] = k.a2Facing;
        RenderFace* faces[4] = {&q.a1, &q.a2, &q.b1, &q.b2};
        renderFaceList.faces = faces;
        renderFaceList.faceCount = 4;
        buildFaceEdgeTable();
        markEdgeTableSilhouettes(faces, 4);
        EXPECT_EQ(faceEdgeCount, 9) << k.name;
        EXPECT_EQ(q.a1.silhouette[1], k.tableShared) << k.name;
        EXPECT_EQ(q.b2.silhouette[2], k.tableShared) << k.name;
        EXPECT_EQ(q.a1.silhouette[2], k.tableDiagonal) << k.name;
        EXPECT_EQ(q.a2.silhouette[0], k.tableDiagonal) << k.name;
        EXPECT_EQ(q.a1.silhouette[0], 1) << k.name << ": the outer side";
        EXPECT_EQ(q.b1.silhouette[1], 1) << k.name << ": the outer side";
        markSilhouetteEdges(faces, 4);
        EXPECT_EQ(q.a1.silhouette[1], k.linkShared) << k.name;
        EXPECT_EQ(q.a1.silhouette[2], k.linkDiagonal) << k.name;
        EXPECT_EQ(q.a2.silhouette[0], k.linkDiagonal) << k.name;
        EXPECT_EQ(q.b1.silhouette[2], 0) << k.name << ": the other diagonal";
    }
    renderFaceList = kept;
    forgetFaceEdgeTable();
}

// A side of three faces: the first two share one edge record, the third has one of its
// own and is outlined. The table keeps its records when it grows and is empty when forgotten.
TEST(OutlineFlags, AThirdFaceOnASideStartsAnEdgeOfItsOwnAndTheTableGrowsKeepingItsRecords) {
    TwoQuads q;
    RenderFace* faces[5] = {&q.a1, &q.a2, &q.b1, &q.b2, &q.c};
    const RenderFaceListRecord kept = renderFaceList;
    renderFaceList.faces = faces;
    renderFaceList.faceCount = 5;
    buildFaceEdgeTable();
    markEdgeTableSilhouettes(faces, 5);
    renderFaceList = kept;
    EXPECT_EQ(faceEdgeCount, 12);
    ASSERT_EQ(q.a1.edges[1], q.b2.edges[2]);
    EXPECT_EQ(q.a1.edges[1]->firstFace, &q.a1);
    EXPECT_EQ(q.a1.edges[1]->secondFace, &q.b2);
    ASSERT_NE(q.c.edges[0], q.a1.edges[1]);
    EXPECT_EQ(q.c.edges[0]->secondFace, nullptr);
    EXPECT_EQ(q.c.edges[0]->endNodes[0], &q.n[4]);
    EXPECT_EQ(q.c.silhouette[0], 1);
    EXPECT_EQ(q.a1.silhouette[1], 0);

    const int32_t capacity = faceEdgeCapacity;
    ASSERT_GE(capacity, 15);
    reserveFaceEdgeTable(capacity - 1);
    EXPECT_EQ(faceEdgeCapacity, capacity);
    reserveFaceEdgeTable(capacity);
    EXPECT_EQ(faceEdgeCapacity, capacity + 100);
    EXPECT_EQ(faceEdgeTable[11].firstFace, &q.c);
    EXPECT_EQ(faceEdgeTable[0].endNodes[1], &q.n[1]);
    reserveFaceEdgeTable(-1);
    EXPECT_EQ(faceEdgeTable, nullptr);
    EXPECT_EQ(faceEdgeCapacity, 0);
    reserveFaceEdgeTable(5);
    EXPECT_EQ(faceEdgeCapacity, 105);
    forgetFaceEdgeTable();
    EXPECT_EQ(faceEdgeTable, nullptr);
    EXPECT_EQ(faceEdgeCount, 0);
    EXPECT_EQ(faceEdgeCapacity, 0);
}

// The bands multiplied by the grey shading image, every pixel to the last row and
// column: a 16-bit 5-6-5 pixel by its shading red / 31 with the lowest green bit kept,
// a 32-bit one by the shading blue / 255; white stays white.
TEST(BandShading, TheShadingGreyScalesEachChannelOfTheBandsAndLeavesWhite) {
    struct Case {
        uint16_t band, shading, want;
    };
    // (30, 41, 9) under red 15: each 5-bit channel times 15/31 truncated (14.5, 9.7 from
    // the green's upper five bits 20, 4.4), bit 5 kept.
    const uint16_t band16 = (uint16_t)(30 << 11 | 41 << 5 | 9);
    const Case cases16[] = {
        {band16, (uint16_t)(15 << 11), (uint16_t)(14 << 11 | 9 << 6 | 1 << 5 | 4)},
        {band16, 0xFFFF, band16},
        {band16, 0, (uint16_t)(1 << 5)},
        {0xFFFF, 0, 0xFFFF},
    };
    for (const Case& c : cases16) {
        // A 2 x 2 image, the case in its last pixel.
        uint8_t band[8] = {}, shading[8] = {};
        band[6] = (uint8_t)(c.band & 255), band[7] = (uint8_t)(c.band >> 8);
        shading[6] = (uint8_t)(c.shading & 255), shading[7] = (uint8_t)(c.shading >> 8);
        modulatePixelsByShading(band, shading, 2, 2, 4, 2);
        EXPECT_EQ((uint16_t)(band[6] | band[7] << 8), c.want) << std::hex << c.band << " under " << c.shading;
    }
    struct Case32 {
        std::array<uint8_t, 3> band;
        uint8_t shadingBlue;
        std::array<uint8_t, 3> want;
    };
    const Case32 cases32[] = {
        {{200, 100, 51}, 128, {100, 50, 25}},  // 200 x 128 / 255 = 100.39
        {{200, 100, 51}, 255, {200, 100, 51}},
        {{200, 100, 51}, 0, {0, 0, 0}},
        {{255, 255, 255}, 0, {255, 255, 255}},
        {{255, 255, 254}, 0, {0, 0, 0}},
    };
    for (const Case32& c : cases32) {
        // A 3 x 2 image with rows of 16 bytes, the case in its last pixel.
        std::vector<uint8_t> band(32, 7), shading(32, 0);
        const int32_t at = 2 * 4 + 1 * 16;
        for (int k = 0; k < 3; ++k) band[(size_t)(at + k)] = c.band[(size_t)k];
        shading[(size_t)at] = c.shadingBlue;
        shading[(size_t)at + 1] = shading[(size_t)at + 2] = 99;  // only the first byte counts
        modulatePixelsByShading(band.data(), shading.data(), 3, 2, 16, 4);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(band[(size_t)(at + k)], c.want[(size_t)k]) << (int)c.shadingBlue;
        // Under a black shading every other pixel of the image goes black too.
        EXPECT_EQ(band[0], 0);
    }
}

// The enlarged pass of anti-aliasing: the two faces of a square share two corners, which
// are scaled once (x4, not x16) and come back to where they were; in a plane model the
// depth is left alone.
TEST_F(HiddenLineTest, SharedCornersAreScaledOnceAndComeBack) {
    const int16_t keptCount = analysisSetup.CoordinateCount;
    for (int16_t count : {3, 2}) {
        SCOPED_TRACE(count);
        analysisSetup.CoordinateCount = count;
        records.clear();
        square(10.5, 20.25, 30.75, 40.5, 7.0);
        std::vector<RenderFace*> faces = list();
        std::vector<std::array<double, 3>> before;
        for (const RenderFace* f : faces)
            for (const Node* v : f->vertices)
                before.push_back({v->screenCoordinates[0], v->screenCoordinates[1], v->screenCoordinates[2]});
        scaleFaceScreenPositions(faces.data(), 2, 4);
        size_t n = 0;
        for (const RenderFace* f : faces)
            for (const Node* v : f->vertices) {
                EXPECT_EQ(v->screenCoordinates[0], 4 * before[n][0]);
                EXPECT_EQ(v->screenCoordinates[1], 4 * before[n][1]);
                EXPECT_EQ(v->screenCoordinates[2], count == 3 ? 28.0 : 7.0);
                ++n;
            }
        EXPECT_EQ(faces[0]->screenMin[0], 42.0);
        EXPECT_EQ(faces[0]->screenMax[1], 162.0);
        unscaleFaceScreenPositions(faces.data(), 2, 4);
        n = 0;
        for (const RenderFace* f : faces)
            for (const Node* v : f->vertices) {
                for (int k = 0; k < 3; ++k) EXPECT_EQ(v->screenCoordinates[k], before[n][k]);
                ++n;
            }
        EXPECT_EQ(faces[0]->screenMin[0], 10.5);
    }
    analysisSetup.CoordinateCount = keptCount;
}

// The polygon and z-buffer passes over faces set by hand in the image.
class RenderPasses : public HiddenLineTest {
protected:
    void TearDown() override {
        releaseZBuffer();
        HiddenLineTest::TearDown();
    }
    static ColorRef band(int16_t k) {
        uint8_t rgb[3];
        resultBandRgb(k, rgb);
        return rgbColor(rgb[0], rgb[1], rgb[2]);
    }
    ColorRef pixel(int x, int y) { return getPixelColor(image.dc, x, y); }
    void clear() { patBlt(image.dc, 0, 0, size, size, ropWhiteness); }
    // A square of one band at one depth.
    void bandSquare(double x0, double y0, double x1, double y1, double depth, double level) {
        size_t first = records.size();
        square(x0, y0, x1, y1, depth);
        for (size_t f = first; f < records.size(); ++f)
            for (double& l : records[f].vertexLevels) l = level;
    }
    void paint(int pass, std::vector<RenderFace*>& faces) {
        if (pass == 0) {
            for (RenderFace* f : faces) drawFaceBandPolygons(f, paintResultBands);
        } else {
            fillZBufferAndPaint(0, 0, size - 1, size - 1, faces.data(), (int32_t)faces.size(), paintResultBands);
        }
    }
};

// A rectangle from x = 10 to 110 carrying v = 2 + 0.5 x at its corners, in ten bands from
// 7 to 57: band k runs from the x where v = B[k] to the x where v = B[k + 1]
// (x = 2 (B - 2) = 10 + 10 k), each in its own colour, in both passes.
TEST_F(RenderPasses, BandBoundariesLieWhereTheValueCrossesItsLevels) {
    resultBandCount = 10;
    flatBandTolerance = 1e-5;
    double B[11];
    for (int i = 0; i <= 10; ++i) B[i] = 7 + 5.0 * i;
    auto v = [](double x) { return 2 + 0.5 * x; };
    for (int pass = 0; pass < 2; ++pass) {
        records.clear();
        clear();
        square(10, 20, 110, 100, 0);
        for (RenderFace& f : records)
            for (int j = 0; j < 3; ++j)
                f.vertexLevels[j] = valueToColorPosition(v(f.vertices[j]->screenCoordinates[0]), B, 10);
        auto faces = list();
        paint(pass, faces);
        for (int y : {25, 60, 95}) {
            for (int k = 0; k < 10; ++k) {
                double from = 2 * (B[k] - 2), to = 2 * (B[k + 1] - 2);
                for (int x = (int)from + 1; x <= (int)to - 1; ++x)
                    ASSERT_EQ(pixel(x, y), band((int16_t)k)) << "pass " << pass << " band " << k << " x " << x;
                if (k > 0) {
                    EXPECT_TRUE(pixel((int)from - 1, y) == band((int16_t)(k - 1)) ||
                                pixel((int)from, y) == band((int16_t)(k - 1)))
                        << "pass " << pass << " boundary " << k;
                }
            }
        }
    }
}

// Two squares over each other at depths 10 and 0, painted in either order: the nearer
// one (the larger depth) owns the overlap; at one depth the face scanned later does.
TEST_F(RenderPasses, TheZBufferKeepsTheNearerFaceAndGivesTiesToTheLater) {
    resultBandCount = 10;
    struct Case {
        double firstDepth, secondDepth;
        int16_t owner;   // band of the overlap: 2 the first square, 7 the second
    } cases[] = {{10, 0, 2}, {0, 10, 7}, {5, 5, 7}};
    for (const Case& c : cases) {
        records.clear();
        clear();
        bandSquare(20, 20, 80, 80, c.firstDepth, 2.5);
        bandSquare(50, 50, 110, 110, c.secondDepth, 7.5);
        auto faces = list();
        paint(1, faces);
        EXPECT_EQ(pixel(65, 65), band(c.owner)) << c.firstDepth << " " << c.secondDepth;
        EXPECT_EQ(pixel(30, 30), band(2));
        EXPECT_EQ(pixel(100, 100), band(7));
        // The last row and column of the box are written.
        EXPECT_EQ(pixel(110, 110), band(7));
        EXPECT_EQ(pixel(110, 60), band(7));
    }
    // A smaller box after the larger keeps the buffer; its extra cells stay empty.
    int32_t capacity = ZBuffer.capacity;
    records.clear();
    clear();
    bandSquare(30, 30, 40, 40, 0, 4.5);
    auto small = list();
    paint(1, small);
    EXPECT_EQ(ZBuffer.capacity, capacity);
    EXPECT_EQ(pixel(35, 35), band(4));
    EXPECT_EQ(pixel(65, 65), rgbColor(255, 255, 255));
    // A face squeezed into one pixel has a span of no width: it paints that pixel, no more.
    records.clear();
    clear();
    Node* p = at(60, 60, 0);
    RenderFace* dot = face(p, p, p);
    for (double& l : dot->vertexLevels) l = 3.5;
    auto single = list();
    paint(1, single);
    EXPECT_EQ(pixel(60, 60), band(3));
    EXPECT_EQ(pixel(61, 60), rgbColor(255, 255, 255));
}

// The polygon pass's other modes colour a face of one band: lit result bands take the
// band colour under the light factor L of the face's shade level (held in its intensity),
// toward white above t = 1 - 0.005 brightness, scaled by L / t below; two-tone paints grey
// 180 where the face's pixel level is above 0 and white elsewhere.
TEST_F(RenderPasses, LitAndTwoToneModesColourTheBandsOfAFace) {
    int16_t savedClass = analysisSettings.modelClass, savedBrightness = shadingBrightness, savedContrast = shadingContrast,
            savedShades = shadeCount;
    analysisSettings.modelClass = modelVolume;
    shadingBrightness = 50;
    shadingContrast = 60;
    resultBandCount = 10;
    flatBandTolerance = 1e-5;
    shadeCount = 60;
    struct Case {
        const char* name;
        int16_t mode;
        double shade, pixelLevel;
    } cases[] = {{"lit, dim face", paintLitResultBands, 12.0, 0},
                 {"lit, bright face", paintLitResultBands, 57.0, 0},
                 {"two-tone, above 0", paintTwoTone, 0, 0.5},
                 {"two-tone, at 0", paintTwoTone, 0, 0.0}};
    for (const Case& c : cases) {
        records.clear();
        patBlt(image.dc, 0, 0, size, size, ropBlackness);
        bandSquare(20, 20, 100, 100, 0, 4.5);
        for (RenderFace& f : records) f.intensity = c.shade, f.pixelLevel = c.pixelLevel;
        auto faces = list();
        for (RenderFace* f : faces) drawFaceBandPolygons(f, c.mode);
        ColorRef want;
        if (c.mode == paintTwoTone) {
            int32_t g = c.pixelLevel > 0 ? 180 : 255;
            want = rgbColor(g, g, g);
        } else {
            uint8_t rgb[3];
            resultBandRgb(4, rgb);
            double L = c.shade / 60 * 0.6 + 0.4, t = 1 - 0.005 * 50;
            int32_t out[3];
            for (int k = 0; k < 3; ++k) {
                if (L > t) {
                    double h = 2 * (L - t);
                    out[k] = std::min(255, (int32_t)std::trunc(std::trunc(255 * h) + rgb[k] * (1 - h)));
                } else {
                    out[k] = (int32_t)std::trunc(rgb[k] * L / t);
                }
            }
            want = rgbColor(out[0], out[1], out[2]);
        }
        EXPECT_EQ(pixel(60, 60), want) << c.name;
        EXPECT_EQ(pixel(30, 80), want) << c.name;
        EXPECT_EQ(pixel(10, 10), rgbColor(0, 0, 0)) << c.name;
    }
    analysisSettings.modelClass = savedClass;
    shadingBrightness = savedBrightness;
    shadingContrast = savedContrast;
    shadeCount = savedShades;
}

// Translucent layers over white, front to back, computed by hand: a layer of transparency
// t keeps (1 - t) of the light left for itself, and the light it passes on is the share
// left times (1 - its light factor); whatever no layer takes is white. Without shading
// every face takes the fixed level, and colour entry 0 (white) lit by it.
TEST_F(RenderPasses, TranslucentLayersShareTheLightFrontToBackOverWhite) {
    selectModelColorMap();
    ASSERT_EQ(rgbColor(ColorTable[0][0], ColorTable[0][1], ColorTable[0][2]), rgbColor(255, 255, 255));
    uint8_t savedContourShading = ContourSettings.withShading, savedTranslucent = translucentOn;
    int16_t savedRange[2] = {transparencyRange[0], transparencyRange[1]};
    double savedExponent = transparencyExponent;
    ContourSettings.withShading = 0;
    translucentOn = 1;
    transparencyExponent = 2.0;
    double f = lightFactorOfShade(0.85 * (shadeCount - 1));
    double lit = std::trunc(255 * f);
    SurfaceMesh glass = {}, solid = {};
    glass.shadingCode = 32761;
    solid.shadingCode = 32760;
    struct Case {
        const char* name;
        int16_t low, high;
        double frontFacing;          // the front square's view normal depth component
        bool backSquare;             // an opaque square behind it at the sampled pixel
        bool frontOpaque;
    } cases[] = {
        {"one layer, t = 0.3", 30, 30, 1.0, false, false},
        {"face-on takes the upper percentage", 60, 90, 1.0, false, false},
        {"edge-on takes the lower", 60, 90, 0.0, false, false},
        {"half turned", 60, 90, 0.6, false, false},
        {"over an opaque face", 60, 90, 1.0, true, false},
        {"an opaque front face hides what lies behind", 60, 90, 1.0, true, true},
    };
    for (const Case& c : cases) {
        transparencyRange[0] = c.low;
        transparencyRange[1] = c.high;
        records.clear();
        clear();
        square(20, 20, 80, 80, 10);
        for (RenderFace& face : records) {
            face.surface = c.frontOpaque ? &solid : &glass;
            face.viewNormal[2] = c.frontFacing;
        }
        if (c.backSquare) {
            size_t first = records.size();
            square(40, 40, 100, 100, 0);
            for (size_t i = first; i < records.size(); ++i) records[i].surface = &solid;
        }
        auto faces = list();
        rasterizeFacesBySubdivision(0, 0, size - 1, size - 1, faces.data(), (int32_t)faces.size(), 0);
        double t = c.frontOpaque ? 0.0
                   : std::fabs(c.frontFacing) < 1e-5
                       ? c.low * 0.01
                       : (c.low + std::pow(std::fabs(c.frontFacing), 2.0) * (c.high - c.low)) * 0.01;
        double front = 1 - t, behind = c.backSquare && !c.frontOpaque ? (1 - front) * (1 - f) : 0.0;
        double rest = 1 - front - behind;
        int32_t expected = std::min(255, (int32_t)std::trunc(lit * front) + (int32_t)std::trunc(lit * behind) +
                                             (int32_t)std::trunc(rest * 255));
        EXPECT_EQ(pixel(60, 60), rgbColor(expected, expected, expected)) << c.name;
        // Beside the front square only the back one, a single opaque layer.
        if (c.backSquare) {
            EXPECT_EQ(pixel(90, 90), rgbColor(lit, lit, lit)) << c.name;
        }
        EXPECT_EQ(pixel(10, 10), rgbColor(255, 255, 255)) << c.name;
    }
    ContourSettings.withShading = savedContourShading;
    translucentOn = savedTranslucent;
    transparencyRange[0] = savedRange[0];
    transparencyRange[1] = savedRange[1];
    transparencyExponent = savedExponent;
}

// The value-range filter: a model face carrying v = x in its iso values is drawn only
// where 40 <= v <= 80; the record exempts an iso face (code 32763 lit, 32762 at full
// brightness) and a face whose surface has a colour: they are drawn whole.
TEST_F(RenderPasses, TheValueRangeFilterDrawsModelFacesWithinTheRangeOnly) {
    selectModelColorMap();
    const uint8_t savedShading = ContourSettings.withShading;
    ContourSettings.withShading = 0;
    const struct { const char* name; int16_t code, style; bool whole; } cases[] = {
        {"model face", 32760, 0, false}, {"iso face", 32763, 0, true}, {"unlit iso face", 32762, 0, true},
        {"coloured surface", 32760, 3, true}, {"translucent model face", 32761, 0, false}};
    for (const auto& c : cases) {
        SurfaceMesh surface = {};
        surface.shadingCode = c.code;
        surface.styleWord = c.style;
        records.clear();
        clear();
        square(20, 20, 100, 100, 10);
        for (RenderFace& face : records) {
            face.surface = &surface;
            for (int k = 0; k < 3; ++k) face.secondVertexValues[k] = face.vertices[k]->screenCoordinates[0];
        }
        auto faces = list();
        pixelFilter = 3;
        opaqueValueRange[0] = 40;
        opaqueValueRange[1] = 80;
        rasterizeFacesBySubdivision(0, 0, size - 1, size - 1, faces.data(), (int32_t)faces.size(), 0);
        pixelFilter = 0;
        opaqueValueRange[0] = -1e29;
        opaqueValueRange[1] = 1e29;
        for (int x : {30, 39, 41, 60, 79, 81, 95}) {
            const bool inside = x >= 40 && x <= 80;
            EXPECT_EQ(drawn(x, 50), inside || c.whole) << c.name << " x = " << x;
        }
    }
    ContourSettings.withShading = savedShading;
}

// The 32.111 frame of a view-space direction (x, y, z): its third row (x, -y, sqrt(z)).
double linearTerm(const double n[3], const double d[3]) {
    double c = d[0] * n[0] - d[1] * n[1] + std::sqrt(std::max(d[2], 0.0)) * n[2];
    return c > 0 ? c : 0;
}

TEST(ShadeLevels, KnownNormalsUnderTheDefaultLightsTakeTheirLevels) {
    setLightSourceDefaults();
    analysisSetup.CoordinateCount = 3;
    ViewState.perspectiveOn = 0;
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) ViewState.orientation[r][c] = identity[r][c];
    optimumContrast = 0;
    ContourSettings.withShading = 1;
    shadeCount = 60;
    std::vector<std::array<double, 3>> normals = {{0, 0, 1}, {0.6, 0, 0.8}, {0, -0.6, 0.8}, {-1, 0, 0}};
    std::vector<AuxiliaryVertex> records(normals.size());
    std::vector<AuxiliaryVertex*> pointers;
    for (size_t i = 0; i < normals.size(); ++i) {
        records[i] = AuxiliaryVertex{};
        for (int k = 0; k < 3; ++k) records[i].viewNormal[k] = normals[i][k];
        pointers.push_back(&records[i]);
    }
    computeVertexLightIntensities(pointers.data(), (int32_t)pointers.size());
    const auto& L = LightSourceTable;
    auto intensity = [&](const double n[3]) {
        double sum = 0;
        for (int i = 0; i < 3; ++i)
            if (L.on[i]) sum += linearTerm(n, L.direction[i]) * L.intensity[i] * 0.1;
        return sum;
    };
    double maximum = 0;
    for (int i = 0; i < 3; ++i)
        if (L.on[i]) maximum = std::max(maximum, intensity(L.direction[i]));
    double minimum = 0;   // the linear term is never negative
    EXPECT_NEAR(IntensityRange.maximum, maximum, 1e-12);
    EXPECT_NEAR(IntensityRange.minimum, minimum, 1e-12);
    for (size_t i = 0; i < normals.size(); ++i) {
        double I = intensity(normals[i].data());
        EXPECT_NEAR(records[i].intensity, I, 1e-12);
        double expected = I >= maximum ? 57.0 : 57.0 * (I - minimum) / (maximum - minimum);
        EXPECT_NEAR(computeVertexShadeLevel(&records[i]), expected, 1e-12) << i;
    }
    // No light on: every level is the fixed one.
    LightSourceTable.on[0] = LightSourceTable.on[1] = LightSourceTable.on[2] = 0;
    computeVertexLightIntensities(pointers.data(), (int32_t)pointers.size());
    EXPECT_NEAR(computeVertexShadeLevel(&records[0]), 0.85 * 59, 1e-12);
    setLightSourceDefaults();
}

}  // namespace
