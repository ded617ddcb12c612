// Isotherm tracing and boundary loops: on T = a + b x every isotherm point lies on
// x = (Tc - a) / b, one per crossed edge, on meshes of 3-, 4-, 6- and 8-node elements,
// chained into one polyline across the plate; a radial field closes it on itself; a
// 2 x 2 plate's boundary is one loop of 9 entries.
#include <gtest/gtest.h>

#include "analysis/drivers/isotherm_tracing.h"
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace {

constexpr double a = 100.0, b = 200.0, Tc = 333.0;   // the isotherm at x = 1.165

class IsothermTracing : public EmptyModel {
protected:
    void TearDown() override {
        freeDestructionPictures(&pictures);
        setElementTable(nullptr, 0);
        EmptyModel::TearDown();
    }
    // A half-step grid of nodes over (0, 2) x (0, 1): (2 nx + 1) x (2 ny + 1).
    void grid(int nx, int ny) {
        this->nx = nx, this->ny = ny;
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i) nodes.push_back(node(1.0 * i / nx, 0.5 * j / ny));
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
        set = propertySet(elementPlaneHeat);
        set->parameters.durableTemperature[0] = Tc;
    }
    Node* at(int i, int j) const { return nodes[(size_t)j * (2 * nx + 1) + i]; }
    void add(std::initializer_list<Node*> list) { elements.push_back(loose(element(list, set))); }
    // Elements of one shape over the nx x ny cells.
    void mesh(int shape) {
        for (int ey = 0; ey < ny; ++ey)
            for (int ex = 0; ex < nx; ++ex) {
                int i = 2 * ex, j = 2 * ey;
                Node *c0 = at(i, j), *c1 = at(i + 2, j), *c2 = at(i + 2, j + 2), *c3 = at(i, j + 2);
                switch (shape) {
                case 3: add({c0, c1, c2}); add({c0, c2, c3}); break;
                case 4: add({c0, c1, c2, c3}); break;
                case 6:
                    add({c0, at(i + 1, j), c1, at(i + 2, j + 1), c2, at(i + 1, j + 1)});
                    add({c0, at(i + 1, j + 1), c2, at(i + 1, j + 2), c3, at(i, j + 1)});
                    break;
                default:
                    add({c0, at(i + 1, j), c1, at(i + 2, j + 1), c2, at(i + 1, j + 2), c3, at(i, j + 1)});
                }
            }
        setElementTable(elements.data(), (int32_t)elements.size());
    }
    std::vector<double> field(const std::function<double(const double*)>& T) const {
        std::vector<double> values(modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) values[i] = T(modelTables.nodeTable[i]->coordinates);
        return values;
    }
    int nx = 0, ny = 0;
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    PropertySet* set = nullptr;
    DestructionPictures pictures;
};

TEST_F(IsothermTracing, LinearFieldGivesTheStraightIsothermOnEveryElementShape) {
    struct Case {
        int shape;
        size_t points;   // crossed edges: 3 rows of edges, and the triangles' diagonals
    };
    const Case cases[] = {{3, 5}, {4, 3}, {6, 0}, {8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << "-node elements");
        freeDestructionPictures(&pictures);
        elements.clear();
        nodes.clear();
        grid(4, 2);
        mesh(c.shape);
        std::vector<double> values = field([](const double* x) { return a + b * x[0]; });
        traceDestructionIsotherm(&pictures, values.data());
        const double x = (Tc - a) / b;
        ASSERT_FALSE(pictures.points.empty());
        if (c.points) {
            EXPECT_EQ(pictures.points.size(), c.points);
        }
        std::set<std::pair<const Node*, const Node*>> keys;
        for (const IsothermPoint* p : pictures.points) {
            EXPECT_NEAR(p->coordinates[0], x, 1e-12);
            EXPECT_DOUBLE_EQ(p->value, Tc);
            const Node *e0 = std::min(p->edgeNodes[0], p->edgeNodes[1]), *e1 = std::max(p->edgeNodes[0], p->edgeNodes[1]);
            EXPECT_TRUE(keys.insert({e0, e1}).second) << "two points on one edge";
            // On its edge, between the edge's ends.
            double lo = std::min(e0->coordinates[1], e1->coordinates[1]), hi = std::max(e0->coordinates[1], e1->coordinates[1]);
            EXPECT_GE(p->coordinates[1], lo - 1e-12);
            EXPECT_LE(p->coordinates[1], hi + 1e-12);
        }
        // One open polyline from the bottom to the top.
        ASSERT_EQ(pictures.polylines.size(), 1u);
        const std::vector<IsothermPoint*>& line = pictures.polylines[0].points;
        ASSERT_GE(line.size(), 2u);
        double y0 = line.front()->coordinates[1], y1 = line.back()->coordinates[1];
        EXPECT_NEAR(std::min(y0, y1), 0.0, 1e-12);
        EXPECT_NEAR(std::max(y0, y1), 1.0, 1e-12);
        for (const IsothermPoint* p : line) EXPECT_NEAR(p->coordinates[0], x, 1e-12);
        size_t crossed = 0;
        for (uint8_t flag : pictures.elementCrossed) crossed += flag;
        EXPECT_GT(crossed, 0u);
    }
}

TEST_F(IsothermTracing, RadialFieldClosesTheIsothermOnItself) {
    grid(8, 4);
    mesh(4);
    std::vector<double> values =
        field([](const double* x) { return 1000.0 * ((x[0] - 1.0) * (x[0] - 1.0) + (x[1] - 0.5) * (x[1] - 0.5)); });
    set->parameters.durableTemperature[0] = 160.0;   // r = 0.4
    traceDestructionIsotherm(&pictures, values.data());
    ASSERT_EQ(pictures.polylines.size(), 1u);
    const std::vector<IsothermPoint*>& line = pictures.polylines[0].points;
    ASSERT_GT(line.size(), 4u);
    EXPECT_EQ(line.front(), line.back());
    // The field is linear along each edge of length h = 0.25 only by interpolation: the
    // crossing of r^2 = 0.16 moves inward by at most h^2 / (8 r).
    const double h = 0.25, bound = h * h / (8 * 0.38);
    for (const IsothermPoint* p : line) {
        double r = std::hypot(p->coordinates[0] - 1.0, p->coordinates[1] - 0.5);
        EXPECT_LE(r, 0.4 + 1e-12);
        EXPECT_GE(r, 0.4 - bound);
    }
}

TEST_F(IsothermTracing, TwoByTwoPlateHasOneBoundaryLoopOfNineEntries) {
    grid(2, 2);
    mesh(4);
    collectBoundaryLoops(&pictures);
    ASSERT_EQ(pictures.loops.size(), 1u);
    const BoundaryLoop& loop = pictures.loops[0];
    EXPECT_EQ(loop.nodes.size(), 9u);
    EXPECT_EQ(loop.nodes.front(), loop.nodes.back());
    EXPECT_EQ(loop.polyline, -1);
    std::set<const Node*> distinct(loop.nodes.begin(), loop.nodes.end());
    EXPECT_EQ(distinct.size(), 8u);
    for (const Node* n : distinct) {
        const double* x = n->coordinates;
        EXPECT_TRUE(x[0] == 0.0 || x[0] == 2.0 || x[1] == 0.0 || x[1] == 1.0) << x[0] << ", " << x[1];
    }
}

TEST_F(IsothermTracing, ANodeAtTheValueGivesTwoPointsAtItsPlace) {
    grid(1, 1);
    Node* corner = at(2, 2);
    Node* triangle[3] = {at(0, 0), at(2, 0), corner};
    std::vector<double> values(modelTables.nodeCount, 0.0);
    values[at(0, 0)->index] = 100.0, values[at(2, 0)->index] = 500.0, values[corner->index] = Tc;
    EXPECT_TRUE(addIsothermSegmentOfPolygon(&pictures, triangle, 3, values.data(), Tc));
    ASSERT_EQ(pictures.points.size(), 2u);
    int atCorner = 0;
    for (const IsothermPoint* p : pictures.points)
        if (std::hypot(p->coordinates[0] - corner->coordinates[0], p->coordinates[1] - corner->coordinates[1]) < 1e-12)
            ++atCorner;
    EXPECT_GE(atCorner, 1);
    // The same polygon again finds the same points: no second point on an edge.
    EXPECT_TRUE(addIsothermSegmentOfPolygon(&pictures, triangle, 3, values.data(), Tc));
    EXPECT_EQ(pictures.points.size(), 2u);
}

}  // namespace
