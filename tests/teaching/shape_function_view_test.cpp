// The shape function view's own numbers: the logarithmic trackbar scale, and the surface
// of a unit value at one node raised over the element by the model image scale; the
// surfaces drawn from above, where an upper surface hides the lines of a lower one.
#include <gtest/gtest.h>

#include "tests/model/model_fixture.h"

#include "tests/graphics/offscreen_canvas.h"
#include "tests/support/test_support.h"

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/stock_pens.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/analysis_kind.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "teaching/shape_function_view.h"

#include <array>
#include <cmath>
#include <vector>
#include <utility>

namespace {

TEST(ShapeFunctionScale, TrackbarPositionIsThousandTimesLogTwoOfTheScalePlusSixThousand) {
    const struct {
        double scale;
        int16_t position;
    } cases[] = {{1.0, 6000}, {2.0, 7000}, {0.5, 5000}, {1.5, 6584}, {64.0, 12000}, {1.0 / 64, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(scaleToTrackbarPosition(c.scale), c.position) << c.scale;
        EXPECT_NEAR(trackbarPositionToScale(c.position), c.scale, c.scale * 1e-3) << c.position;
    }
}

class ShapeFunctionSurfaces : public EmptyModel {
protected:
    void TearDown() override {
        for (ElementSurfaceGrid* grid : shapeFunctions.grids) freeElementGrid(grid);
        shapeFunctions.grids.clear();
        EmptyModel::TearDown();
    }
};

TEST_F(ShapeFunctionSurfaces, UnitValueAtANodeRaisesItsShapeFunctionOverTheElement) {
    initShapeFunctionViewDefaults();
    Element* e = loose(createElementRecord(4, 2));
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    shapeFunctions.nodalDataKind = nodalVertical;
    shapeFunctions.displayedFunction = functionValue;
    shapeFunctions.renderStyle = shapeWireframe;
    shapeFunctions.modelImageScale[functionValue] = 0.5;
    for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
    shapeFunctions.nodalData[0][e->nodes[2]->index] = 1.0;
    shapeFunctions.grids.push_back(createElementGrid(e, 10));
    ASSERT_TRUE(computeAllGridHeights());
    for (const GridPoint& p : shapeFunctions.grids[0]->points) {
        double s = p.natural[0], t = p.natural[1];
        EXPECT_NEAR(p.values[0], (1 + s) * (1 + t) / 4, 1e-14);
        EXPECT_NEAR(p.surface[2] - p.base[2], 0.5 * (1 + s) * (1 + t) / 4, 1e-14);
    }
}

// Solved data on one 2 x 1 element: a plane model's surface moves in its plane by the
// displacements; a plate's rises by its deflection (its second value is a slope).
TEST_F(ShapeFunctionSurfaces, SolvedDataMoveThePlaneSurfaceAndRaiseThePlateSurface) {
    initShapeFunctionViewDefaults();
    Element* e = loose(createElementRecord(4, 2));
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    const int16_t keptKind = analysisSettings.activeAnalysisKind;
    // First values 0.1 x + 0.2 y; the plane model's second values 0.3 at every node, the
    // plate's slopes those of its deflection; scale 2.
    const struct {
        int16_t kind;
        double shift[3][3];   // per unit of (first value, second value, 1): x, y, z movement
        double second, third;
    } cases[] = {{elementPlaneStress, {{2, 0, 0}, {0, 2, 0}, {0, 0, 0}}, 0.3, 0.0},
                 {elementPlate, {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}}, 0.1, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        analysisSettings.activeAnalysisKind = c.kind;
        shapeFunctions.nodalDataKind = nodalSolved;
        shapeFunctions.displayedFunction = functionValue;
        shapeFunctions.renderStyle = shapeWireframe;
        shapeFunctions.solvedDataScale = 2.0;
        for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
        for (int i = 0; i < 4; ++i) {
            shapeFunctions.nodalData[0][e->nodes[i]->index] = 0.1 * corners[i][0] + 0.2 * corners[i][1];
            shapeFunctions.nodalData[1][e->nodes[i]->index] = c.second;
            shapeFunctions.nodalData[2][e->nodes[i]->index] = c.third;
        }
        for (ElementSurfaceGrid* grid : shapeFunctions.grids) freeElementGrid(grid);
        shapeFunctions.grids = {createElementGrid(e, 4)};
        ASSERT_TRUE(computeAllGridHeights());
        for (const GridPoint& p : shapeFunctions.grids[0]->points) {
            const double first = 0.1 * p.base[0] + 0.2 * p.base[1], second = c.second;
            for (int d = 0; d < 3; ++d)
                EXPECT_NEAR(p.surface[d] - p.base[d], c.shift[0][d] * first + c.shift[1][d] * second, 1e-14) << d;
        }
    }
    analysisSettings.activeAnalysisKind = keptKind;
}

// A plate's 4-node element draws its deflection with the element's Hermite functions and
// the nodes' slopes: w = x^3 - 2y^3 + x^2 + 0.5xy + y + 1 lies in their span on a rectangle
// (its twist is the constant 0.5, which the neighbours' slopes give), so the surface and
// its derivatives are exact everywhere, where interpolating the corner values alone is not.
TEST_F(ShapeFunctionSurfaces, PlateSurfaceFollowsTheCubicDeflectionThroughTheNodeSlopes) {
    initShapeFunctionViewDefaults();
    Element* e = loose(createElementRecord(4, 2));
    const double corners[4][2] = {{1, 0}, {3, 0}, {3, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    const int16_t keptKind = analysisSettings.activeAnalysisKind;
    analysisSettings.activeAnalysisKind = elementPlate;
    auto w = [](double x, double y) { return x * x * x - 2 * y * y * y + x * x + 0.5 * x * y + y + 1; };
    const struct {
        int16_t function;
        double (*exact)(double x, double y);
    } cases[] = {
        {functionValue, [](double x, double y) { return x * x * x - 2 * y * y * y + x * x + 0.5 * x * y + y + 1; }},
        {functionDx, [](double x, double y) { return 3 * x * x + 2 * x + 0.5 * y; }},
        {functionDy, [](double x, double y) { return -6 * y * y + 0.5 * x + 1; }},
        {functionDxDy, [](double, double) { return 0.5; }},
        {functionDx2, [](double x, double) { return 6 * x + 2; }},
        {functionDy2, [](double, double y) { return -12 * y; }},
    };
    shapeFunctions.nodalDataKind = nodalVertical;
    shapeFunctions.renderStyle = shapeWireframe;
    for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
    for (int i = 0; i < 4; ++i) {
        double x = corners[i][0], y = corners[i][1];
        shapeFunctions.nodalData[0][e->nodes[i]->index] = w(x, y);
        shapeFunctions.nodalData[1][e->nodes[i]->index] = 3 * x * x + 2 * x + 0.5 * y;
        shapeFunctions.nodalData[2][e->nodes[i]->index] = -6 * y * y + 0.5 * x + 1;
    }
    shapeFunctions.grids = {createElementGrid(e, 8)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        shapeFunctions.displayedFunction = c.function;
        shapeFunctions.modelImageScale[c.function] = 1.0;
        ASSERT_TRUE(computeAllGridHeights());
        for (const GridPoint& p : shapeFunctions.grids[0]->points) {
            EXPECT_NEAR(p.values[0], c.exact(p.base[0], p.base[1]), 1e-11) << p.base[0] << "," << p.base[1];
            EXPECT_NEAR(p.surface[2] - p.base[2], p.values[0], 1e-12);
        }
    }
    // The middle of the element: the mean of the corner values misses the cubic terms.
    shapeFunctions.displayedFunction = functionValue;
    ASSERT_TRUE(computeAllGridHeights());
    const GridPoint* middle = nullptr;
    for (const GridPoint& p : shapeFunctions.grids[0]->points)
        if (std::fabs(p.natural[0]) < 1e-12 && std::fabs(p.natural[1]) < 1e-12) middle = &p;
    ASSERT_NE(middle, nullptr);
    const double cornerMean = (w(1, 0) + w(3, 0) + w(3, 1) + w(1, 1)) / 4;
    EXPECT_NEAR(middle->values[0], w(2, 0.5), 1e-12);
    EXPECT_GT(std::fabs(cornerMean - w(2, 0.5)), 0.5);
    analysisSettings.activeAnalysisKind = keptKind;
}

// Surfaces drawn into an image, seen from straight above: x right, y up, z toward the viewer.
class ShapeFunctionDrawing : public ShapeFunctionSurfaces {
protected:
    static constexpr int size = 260;
    static constexpr double scale = 80.0;
    void SetUp() override {
        ShapeFunctionSurfaces::SetUp();
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_TRUE(prepareOffscreenCanvas(&image, size));
        setCurrentDrawingDc(image.dc);
        createPenTable();
        keptView = ViewState;
        keptCount = analysisSetup.CoordinateCount;
        analysisSetup.CoordinateCount = 3;
        ViewState.perspectiveOn = 0;
        const double view[3][3] = {{scale, 0, 0}, {0, -scale, 0}, {0, 0, scale}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ViewState.scaledView[i][j] = view[i][j];
        for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = 0.0;
        ViewState.panOffset[0] = 50, ViewState.panOffset[1] = 210, ViewState.panOffset[2] = 0;
        ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    }
    void TearDown() override {
        ViewState = keptView;
        analysisSetup.CoordinateCount = keptCount;
        deleteOffscreenImage(&image);
        ShapeFunctionSurfaces::TearDown();
    }
    // Two unit squares side by side, (0, 0) to (2, 1), in one mesh with its edge records;
    // no nodal data yet, no grid.
    std::pair<Element*, Element*> twoSquaresWithEdges(int16_t kind) {
        initShapeFunctionViewDefaults();
        Node* n[6] = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
        Element* left = element({n[0], n[1], n[4], n[3]}, nullptr);
        Element* right = element({n[1], n[2], n[5], n[4]}, nullptr);
        SurfaceMesh* mesh = surfaceWith({left, right});
        const int pairs[7][2] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}};
        mesh->edgeCount = 7;
        mesh->edges = allocateArray<SurfaceEdge*>(7);
        for (int k = 0; k < 7; ++k) mesh->edges[k] = createSurfaceEdgeRecord(n[pairs[k][0]], n[pairs[k][1]]);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
        shapeFunctions.nodalDataKind = kind;
        shapeFunctions.displayedFunction = functionValue;
        shapeFunctions.renderStyle = shapeWireframe;
        shapeFunctions.showNodeLegs = 0;
        for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
        return {left, right};
    }
    Element* square(double x0, double y0, double x1, double y1, double z) {
        Element* e = loose(createElementRecord(4, 2));
        const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1], z);
        return e;
    }
    bool drawnAt(const double p[3]) {
        int32_t w[2];
        projectPointToWindow(p, w);
        return getPixelColor(image.dc, w[0], w[1]) != rgbColor(255, 255, 255);
    }
    OffscreenImage image = {nullptr, nullptr, nullptr};
    ViewStateRecord keptView;
    int16_t keptCount = 2;
};

TEST_F(ShapeFunctionDrawing, UpperSurfaceHidesTheLinesBelowAndKeepsItsOwn) {
    initShapeFunctionViewDefaults();
    // A unit square at z = 0 under a larger square at z = 1; no values: flat surfaces.
    Element* lower = square(0, 0, 1, 1, 0);
    Element* upper = square(-0.5, -0.5, 1.5, 1.5, 1);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    shapeFunctions.nodalDataKind = nodalVertical;
    shapeFunctions.displayedFunction = functionValue;
    shapeFunctions.renderStyle = shapeWireframe;
    shapeFunctions.showElementEdges = 1;
    shapeFunctions.showNodeLegs = 0;
    for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
    shapeFunctions.grids = {createElementGrid(lower, 8), createElementGrid(upper, 8)};
    ASSERT_TRUE(computeAllGridHeights());
    drawShapeFunctionSurfaces();
    // The upper square's lines lie at -0.5, 0, 0.5, 1, 1.5: a lower line point on one of them is skipped.
    auto onUpperLine = [](double v) { return std::fabs(v * 2 - std::round(v * 2)) < 1e-9; };
    for (int g = 0; g < 2; ++g) {
        const ElementSurfaceGrid* grid = shapeFunctions.grids[g];
        int checked = 0;
        for (const GridLine& line : grid->edges) {
            double middle[3];
            for (int k = 0; k < 3; ++k) middle[k] = (grid->points[line.a].surface[k] + grid->points[line.b].surface[k]) / 2;
            if (g == 0 && (onUpperLine(middle[0]) || onUpperLine(middle[1]))) continue;
            ++checked;
            EXPECT_EQ(drawnAt(middle), g == 1) << (g ? "upper" : "lower") << " line through " << middle[0] << ","
                                               << middle[1];
        }
        EXPECT_GT(checked, 10);
    }
}

// The common side of two flat surfaces is an edge of both: neither hides it.
TEST_F(ShapeFunctionDrawing, CommonSideOfTwoFlatSurfacesStaysDrawn) {
    auto [left, right] = twoSquaresWithEdges(nodalVertical);
    shapeFunctions.showElementEdges = 0;
    shapeFunctions.showBasePlaneEdges = 0;
    shapeFunctions.grids = {createElementGrid(left, 4), createElementGrid(right, 4)};
    ASSERT_TRUE(computeAllGridHeights());
    drawShapeFunctionSurfaces();
    for (double y : {0.3, 0.5, 0.7}) {
        const double side[3] = {1, y, 0};
        EXPECT_TRUE(drawnAt(side)) << y;
    }
}

// Two unit squares in one mesh with its edge records; the left one carries a grid whose
// planar data move it half a unit up, off its own edges.
TEST_F(ShapeFunctionDrawing, BasePlaneEdgesFollowTheirSwitchAndTheRestOfTheMeshStays) {
    auto [left, right] = twoSquaresWithEdges(nodalPlanar);
    for (int i = 0; i < 4; ++i) shapeFunctions.nodalData[1][left->nodes[i]->index] = 0.5;
    shapeFunctions.grids = {createElementGrid(left, 4)};
    ASSERT_TRUE(computeAllGridHeights());
    // Under the left square: its bottom and left edges; the right square's edges and the
    // shared one (both ends on the plain element) are the rest of the mesh.
    const double leftBottom[3] = {0.5, 0, 0}, leftSide[3] = {0, 0.25, 0}, rightBottom[3] = {1.5, 0, 0},
                 rightTop[3] = {1.5, 1, 0}, shared[3] = {1, 0.25, 0};
    for (uint8_t on : {1, 0}) {
        SCOPED_TRACE(on ? "base plane edges on" : "base plane edges off");
        shapeFunctions.showBasePlaneEdges = on;
        eraseRectToWhite(0, 0, size, size);
        drawShapeFunctionSurfaces();
        EXPECT_EQ(drawnAt(leftBottom), on == 1);
        EXPECT_EQ(drawnAt(leftSide), on == 1);
        for (const double* p : {rightBottom, rightTop, shared}) EXPECT_TRUE(drawnAt(p)) << p[0] << "," << p[1];
    }
}

}  // namespace

namespace {

// The mapping readout against closed forms: a rectangle a x b maps with J = diag(a/2, b/2);
// a parallelogram with the halves of its edge vectors; dN/dx of the bilinear functions on
// the rectangle is xi_i (1 + eta_i eta) / (2a); a triangle reproduces x exactly.
TEST(MappingReadout, JacobiansAndCartesianDerivativesMatchClosedForms) {
    const double a = 3.0, b = 1.5;
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    struct Shape {
        const char* name;
        std::vector<std::array<double, 2>> nodes;
        double J[2][2];
    };
    const Shape shapes[] = {
        {"rectangle", {{0, 0}, {a, 0}, {a, b}, {0, b}}, {{a / 2, 0}, {0, b / 2}}},
        {"parallelogram", {{0, 0}, {2, 0}, {3, 1}, {1, 1}}, {{1, 0.5}, {0, 0.5}}},
    };
    const double points[][2] = {{0, 0}, {0.5, -0.25}, {-1, 1}, {0.9, 0.3}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<Node> nodes(4);
        std::vector<Node*> pointers;
        for (int i = 0; i < 4; ++i) {
            nodes[i] = Node{};
            nodes[i].coordinates[0] = shape.nodes[i][0];
            nodes[i].coordinates[1] = shape.nodes[i][1];
            pointers.push_back(&nodes[i]);
        }
        Element element{};
        element.nodeCount = 4;
        element.nodes = pointers.data();
        const double det = shape.J[0][0] * shape.J[1][1] - shape.J[0][1] * shape.J[1][0];
        for (const auto& p : points) {
            MappingReadout r;
            ASSERT_TRUE(computeMappingReadout(&element, p[0], p[1], &r));
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) EXPECT_NEAR(r.jacobian[i][j], shape.J[i][j], 1e-12) << i << j;
            EXPECT_NEAR(r.determinant, det, 1e-12);
            const double inverse[2][2] = {{shape.J[1][1] / det, -shape.J[0][1] / det}, {-shape.J[1][0] / det, shape.J[0][0] / det}};
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) EXPECT_NEAR(r.inverse[i][j], inverse[i][j], 1e-12) << i << j;
            if (&shape == &shapes[0])
                for (int i = 0; i < 4; ++i) {
                    EXPECT_NEAR(r.dNdx[i], corners[i][0] * (1 + corners[i][1] * p[1]) / (2 * a), 1e-12) << i;
                    EXPECT_NEAR(r.dNdy[i], corners[i][1] * (1 + corners[i][0] * p[0]) / (2 * b), 1e-12) << i;
                }
        }
    }
    // A triangle: linear completeness, sum of dN/dx x_i = 1 and of dN/dx y_i = 0.
    std::vector<Node> nodes(3);
    const double xy[3][2] = {{0.5, 0.2}, {4, 0.7}, {1, 3}};
    std::vector<Node*> pointers;
    for (int i = 0; i < 3; ++i) {
        nodes[i] = Node{};
        nodes[i].coordinates[0] = xy[i][0];
        nodes[i].coordinates[1] = xy[i][1];
        pointers.push_back(&nodes[i]);
    }
    Element triangle{};
    triangle.nodeCount = 3;
    triangle.nodes = pointers.data();
    MappingReadout r;
    ASSERT_TRUE(computeMappingReadout(&triangle, 0.2, 0.3, &r));
    double sx = 0, sy = 0, syx = 0, syy = 0;
    for (int i = 0; i < 3; ++i) {
        sx += r.dNdx[i] * xy[i][0], sy += r.dNdx[i] * xy[i][1];
        syx += r.dNdy[i] * xy[i][0], syy += r.dNdy[i] * xy[i][1];
    }
    EXPECT_NEAR(sx, 1.0, 1e-12);
    EXPECT_NEAR(sy, 0.0, 1e-12);
    EXPECT_NEAR(syx, 0.0, 1e-12);
    EXPECT_NEAR(syy, 1.0, 1e-12);
    // Twice the area: |det J| of a linear triangle.
    const double twiceArea = (xy[1][0] - xy[0][0]) * (xy[2][1] - xy[0][1]) - (xy[2][0] - xy[0][0]) * (xy[1][1] - xy[0][1]);
    EXPECT_NEAR(std::fabs(r.determinant), twiceArea, 1e-12);
}

// A plate's derivative transform from its closed form: with x_xi = p, y_xi = q, x_eta = r,
// y_eta = u and no second derivatives of the map (a parallelogram), [H] holds [p q; r u],
// then the squares and cross products of the chain rule; its inverse times [H] is I.
TEST(MappingReadout, APlatesDerivativeTransformIsTheChainRulesMatrix) {
    struct Shape {
        const char* name;
        double nodes[4][2];
        double p, q, r, u;
    };
    const Shape shapes[] = {
        {"rectangle 2 x 1", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 1.0, 0.0, 0.0, 0.5},
        {"parallelogram", {{0, 0}, {2, 0}, {3, 1}, {1, 1}}, 1.0, 0.0, 0.5, 0.5},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Node nodes[4] = {};
        Node* pointers[4];
        for (int i = 0; i < 4; ++i) {
            nodes[i].coordinates[0] = shape.nodes[i][0];
            nodes[i].coordinates[1] = shape.nodes[i][1];
            pointers[i] = &nodes[i];
        }
        Element element{};
        element.nodeCount = 4;
        element.nodes = pointers;
        const double p = shape.p, q = shape.q, r = shape.r, u = shape.u;
        const double want[5][5] = {{p, q, 0, 0, 0},
                                   {r, u, 0, 0, 0},
                                   {0, 0, p * p, q * q, 2 * p * q},
                                   {0, 0, r * r, u * u, 2 * r * u},
                                   {0, 0, p * r, q * u, p * u + q * r}};
        for (const auto& at : {std::array<double, 2>{0, 0}, std::array<double, 2>{0.5, -0.5}}) {
            double H[5][5], inverse[5][5];
            ASSERT_TRUE(computePlateDerivativeTransform(&element, at[0], at[1], H, inverse));
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    EXPECT_NEAR(H[i][j], want[i][j], 1e-12) << i << j;
                    double product = 0;
                    for (int k = 0; k < 5; ++k) product += inverse[i][k] * want[k][j];
                    EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-12) << i << j;
                }
        }
    }
    // A collapsed element has no transform.
    Node flat[4] = {};
    Node* pointers[4];
    for (int i = 0; i < 4; ++i) flat[i].coordinates[0] = i, pointers[i] = &flat[i];
    Element element{};
    element.nodeCount = 4;
    element.nodes = pointers;
    double H[5][5], inverse[5][5];
    EXPECT_FALSE(computePlateDerivativeTransform(&element, 0, 0, H, inverse));
}

// The three formatters at the boundaries of their ladders, and a value that is no number.
TEST(MappingReadout, NumberFormatsFollowTheirLadders) {
    const double nan = std::nan("");
    const struct {
        char formatter;   // m matrix entry, d determinant, v derivative value
        double value;
        const char* text;
    } cases[] = {
        {'m', 0.00005, " 0.0000"},   {'m', -0.00005, " 0.0000"}, {'m', 0.5, " 0.5000 "},  {'m', -0.5, "-0.5000"},
        {'m', 150000, " 1.5e+05"},   {'m', -150000, "-1.5e+05"}, {'m', 1000, " 1000.0 "}, {'m', -1000, "-1000.0"},
        {'m', 10000, " 10000  "},    {'m', 2.5, " 2.500  "},     {'m', nan, "nan    "},
        {'d', 0.0005, " 0.0"},       {'d', 0.005, "0.0050000"},  {'d', 2e6, "2.0000e+06"}, {'d', 0.5, "0.50000 "},
        {'d', nan, " 0.0"},
        {'v', 0.05, "=5.0e-02"},     {'v', 0.00005, "= 0.0"},    {'v', 0.5, "=0.5000 "},   {'v', -12.5, "=-12.50 "},
        {'v', nan, "= 0.0"},
    };
    for (const auto& c : cases) {
        char text[32];
        if (c.formatter == 'm') formatMatrixEntry(c.value, text, sizeof text);
        else if (c.formatter == 'd') formatDeterminant(c.value, text, sizeof text);
        else formatDerivativeValue(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.formatter << " " << c.value;
    }
}

// Probe coordinates in steps of 0.01 land on two decimals and do not drift.
TEST(MappingReadout, ProbeCoordinatesRoundToTwoDecimals) {
    const struct {
        double value, rounded;
    } cases[] = {{0.0, 0.0}, {0.29 + 0.01, 0.30}, {-0.29 - 0.01, -0.30}, {0.999, 1.0}, {0.125, 0.12}, {-0.005, 0.0},
                 {0.7 + 0.01, 0.71}, {1.0, 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundProbeCoordinate(c.value), c.rounded) << c.value;
    double v = 0.0;
    for (int step = 1; step <= 100; ++step) {
        v = roundProbeCoordinate(v + 0.01);
        EXPECT_DOUBLE_EQ(v, step / 100.0) << step;
    }
}

// The panel's picture: an element point to the picture, each plot's slot, and the rows.
TEST(FunctionPlots, ElementPointsSlotsAndRowsFollowTheirRules) {
    // (point - centre) scale, y negated, plus origin.
    const struct {
        double point[2], scale, centre[2], origin[2], want[2];
    } points[] = {
        {{0, 0}, 80, {1, 0.5}, {95, 67}, {15, 107}},
        {{2, 1}, 80, {1, 0.5}, {95, 67}, {175, 27}},
        {{-3, 4}, 0.5, {0, 0}, {10, 20}, {8.5, 18}},
    };
    for (const auto& c : points) {
        double out[2];
        mapElementPointToPicture(c.point, out, c.scale, c.centre, c.origin);
        EXPECT_DOUBLE_EQ(out[0], c.want[0]);
        EXPECT_DOUBLE_EQ(out[1], c.want[1]);
    }
    const struct {
        int32_t nodes;
        bool plate;
        std::vector<double> offsets;
    } slots[] = {
        {3, false, {-150, 0, 150}},
        {6, false, {-150, 0, 150, -150, 0, 150}},
        {4, false, {-225, -75, 75, 225}},
        {8, false, {-225, -75, 75, 225, -225, -75, 75, 225}},
        {4, true, {-210, -70, 70, 210, -210, -70, 70, 210, -210, -70, 70, 210, -210, -70, 70, 210}},
    };
    for (const auto& c : slots)
        for (size_t f = 0; f < c.offsets.size(); ++f)
            EXPECT_EQ(functionPlotSlotOffset(c.nodes, c.plate, (int32_t)f), c.offsets[f]) << c.nodes << " " << f;

    // Sixteen plate plots in four rows of four from 160: each row from its start less the
    // row's smallest y, the next 45 px below the row's bottom.
    double extents[16][2];
    for (int f = 0; f < 16; ++f) extents[f][0] = -30 - (f % 4), extents[f][1] = 10 + (f % 4);
    int16_t tops[16], bottoms[16];
    layoutFunctionRows(16, 4, 160, extents, tops, bottoms);
    const int16_t wantTop[4] = {193, 284, 375, 466};   // 160 + 33, then the bottom (top + 13) + 45 + 33
    for (int f = 0; f < 16; ++f) {
        EXPECT_EQ(tops[f], wantTop[f / 4]) << f;
        EXPECT_EQ(bottoms[f], wantTop[f / 4] + 13) << f;
    }
    // Rows of three for a 6-node triangle: two rows.
    layoutFunctionRows(6, 3, 100, extents, tops, bottoms);
    EXPECT_EQ(tops[0], 132);
    EXPECT_EQ(tops[2], 132);
    EXPECT_EQ(tops[3], 132 + 12 + 45 + 33);

    // Two rows of 8-node plots 70 px high, 93 apart, with 72 px of labels: from 100 the second
    // row's labels end at 405. In an area of 420 the rows stay; in one of 380 they go up by 25
    // (to end at 380); in one of 300 no start fits, and the rows keep a third of the gap on top.
    double tall[8][2];
    for (auto& e : tall) e[0] = -60, e[1] = 10;
    const struct {
        double height, start;
    } fits[] = {{420, 100}, {380, 75}, {300, 31}};
    for (const auto& c : fits) {
        EXPECT_DOUBLE_EQ(fitFunctionRowsStart(8, 4, 100, tall, c.height, 93, 72), c.start) << c.height;
        layoutFunctionRows(8, 4, c.start, tall, tops, bottoms, 93);
        if (c.height > 300) EXPECT_LE(bottoms[7] + 72, c.height) << c.height;
    }
}

// Each function's formula from its node's place in the parent element.
// The shading and contour styles paint each plot as small triangles: 64 over a triangle,
// 128 over a square, far ones first. Over a 3-node element N1 = xi is linear, so a face's
// value is xi at its centroid: from 1/24 at the corner face by node 2's side to 11/12 at
// node 1. A flat plot (the second derivative of a bilinear function) faces the turned view
// at the cosine of its 60 degree tilt.
TEST(FunctionPlots, PaintedFacesCarryTheFunctionAndFaceTheLight) {
    const double c = 0.5, sn = std::sqrt(0.75);
    const double R[3][3] = {{1, 0, 0}, {0, c, -sn}, {0, sn, c}};
    std::copy(&R[0][0], &R[0][0] + 9, &shapeFunctions.pictureRotation[0][0]);
    shapeFunctions.plotSizeFactor = 0.5;
    for (double& v : shapeFunctions.functionValueScale) v = 1.0;
    const double origin[2] = {200, 100};
    shapeFunctions.displayedFunction = functionValue;
    std::vector<PlotFace> faces = buildFunctionPlotFaces(3, 0, origin);
    ASSERT_EQ(faces.size(), 64u);
    double low = 1e300, high = -1e300;
    for (size_t k = 0; k < faces.size(); ++k) {
        low = std::min(low, faces[k].value), high = std::max(high, faces[k].value);
        if (k) EXPECT_LE(faces[k - 1].depth, faces[k].depth);
    }
    EXPECT_NEAR(low, 1.0 / 24, 1e-12);
    EXPECT_NEAR(high, 11.0 / 12, 1e-12);
    EXPECT_EQ(buildFunctionPlotFaces(4, 0, origin).size(), 128u);
    shapeFunctions.displayedFunction = functionDx2;
    for (const PlotFace& face : buildFunctionPlotFaces(4, 2, origin)) {
        EXPECT_NEAR(face.value, 0.0, 1e-12);
        EXPECT_NEAR(face.light, c, 0.02);   // the corners are rounded to pixels
    }
    shapeFunctions.displayedFunction = functionValue;
}

// A plate's 16 plots are its nodes' Hermite functions, f being node f mod 4's DOF f div 4:
// each is 1 in its own DOF at its own node and 0 in every other there and at the others.
TEST(FunctionPlots, APlatesSixteenFunctionsAreItsNodesDeflectionsSlopesAndTwists) {
    const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int16_t dofCode[4] = {functionValue, functionDx, functionDy, functionDxDy};
    for (int32_t f = 0; f < 16; ++f)
        for (int node = 0; node < 4; ++node)
            for (int dof = 0; dof < 4; ++dof) {
                const double want = node == f % 4 && dof == f / 4 ? 1.0 : 0.0;
                EXPECT_NEAR(plotFunctionComponent(plateFunctionKind, f, dofCode[dof], corner[node][0], corner[node][1]),
                            want, 1e-12)
                    << "function " << f << " node " << node << " dof " << dof;
            }
    // Between the nodes: node 1's deflection is H(s) H(t), H(x) = (1 - x)^2 (2 + x) / 4.
    auto H = [](double x) { return (1 - x) * (1 - x) * (2 + x) / 4; };
    EXPECT_NEAR(plotFunctionComponent(plateFunctionKind, 0, functionValue, 0.5, -0.5), H(0.5) * H(-0.5), 1e-12);
    // The plane kinds keep their own functions: the bilinear N1 at the centre is 1/4.
    EXPECT_NEAR(plotFunctionComponent(4, 0, functionValue, 0.0, 0.0), 0.25, 1e-12);
}

// Twenty-one equal bands over the range, blue at the bottom, green in the middle, red on top.
TEST(FunctionPlots, ContourBandsSplitTheRangeInTwentyOne) {
    const struct {
        double value;
        ColorRef colour;
    } cases[] = {
        {0.0, rgbColor(0, 0, 255)},
        {0.99 / 21, rgbColor(0, 0, 255)},           // still the first band
        {10.5 / 21, rgbColor(0, 255, 0)},           // the middle band, 10 of 20
        {20.5 / 21, rgbColor(255, 0, 0)},
        {1.0, rgbColor(255, 0, 0)},                 // the top value stays in the last band
        {-0.5, rgbColor(0, 0, 255)},                // outside the range: its end bands
        {1.5, rgbColor(255, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(contourBandColour(c.value, 0.0, 1.0), c.colour) << c.value;
    EXPECT_EQ(contourBandColour(3.0, 3.0, 3.0), rgbColor(0, 255, 0));   // no range: the middle
}

TEST(FunctionPlots, FormulasNameEachNodesFunction) {
    const struct {
        int32_t nodes, node;
        const char* want;
    } cases[] = {
        {3, 0, "\u03be"}, {3, 1, "\u03b7"}, {3, 2, "\u03b6"},
        {6, 0, "\u03be(2\u03be-1)"}, {6, 1, "4\u03be\u03b7"}, {6, 3, "4\u03b7\u03b6"}, {6, 5, "4\u03be\u03b6"},
        {4, 0, "(1-\u03be)(1-\u03b7)/4"}, {4, 1, "(1+\u03be)(1-\u03b7)/4"}, {4, 3, "(1-\u03be)(1+\u03b7)/4"},
        {8, 0, "(1-\u03be)(1-\u03b7)(-\u03be-\u03b7-1)/4"}, {8, 4, "(1+\u03be)(1+\u03b7)(\u03be+\u03b7-1)/4"},
        {8, 1, "(1-\u03be\u00b2)(1-\u03b7)/2"}, {8, 7, "(1-\u03be)(1-\u03b7\u00b2)/2"},
    };
    for (const auto& c : cases) {
        char text[64];
        writeShapeFunctionFormula(c.nodes, c.node, text, sizeof text);
        EXPECT_STREQ(text, c.want) << c.nodes << " " << c.node;
    }
}

}  // namespace
