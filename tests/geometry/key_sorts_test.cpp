// Shell sorts against std::sort, and the orientation of section faces: faces that share
// an edge run it once each way.
#include <gtest/gtest.h>

#include "geometry/key_sorts.h"
#include "model/section_faces.h"
#include "tests/model/model_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <utility>

namespace {

// Checks the key sorts against std::sort and hand-worked orders, and checks the face orientation
// through the direction in which each edge is run. The orientation routine gets its faces through
// the globals sectionFaceTable and sectionFaceCount, so a test fills `faces`, then `table` with
// pointers into it, then sets both globals before the call. Results are read back from `faces`,
// which the routine changes in place. `vertices` gives each small integer one node, so faces
// naming the same number share the same pointer.
class KeySorts : public EmptyModel {
protected:
    std::vector<SectionFace> faces;
    std::vector<SectionFace*> table;
    std::vector<Node*> vertices;
    // The global table points into this fixture's vector, so it is detached before the base
    // clean-up runs and before the members are destroyed.
    void TearDown() override {
        sectionFaceTable = nullptr;
        sectionFaceCount = 0;
        EmptyModel::TearDown();
    }
    // Creates all missing nodes up to i, so a first call with 5 makes six. Asking again returns
    // the same node, also in later cases of one test.
    Node* vertex(int i) {
        while ((int)vertices.size() <= i) vertices.push_back(node((double)vertices.size(), 0));
        return vertices[(size_t)i];
    }
    // An unknown node gives -1, which equals no expected index and so fails the comparison.
    int index(const Node* n) {
        for (size_t i = 0; i < vertices.size(); ++i)
            if (vertices[i] == n) return (int)i;
        return -1;
    }
};

TEST_F(KeySorts, ShellSortsAgreeWithTheStandardSort) {
    std::mt19937 random(8);
    for (int count : {0, 1, 2, 7, 100, 1000}) {
        std::vector<double> keys((size_t)count);
        std::uniform_int_distribution<int> value(0, count / 3 + 1);   // repeated keys
        for (double& k : keys) k = value(random) + 0.5 * value(random);
        std::vector<double> expected = keys;
        std::sort(expected.begin(), expected.end());
        // The sort reorders its keys in place, so it works on a copy; `keys` keeps the given order
        // that the indices refer to.
        std::vector<double> sorted = keys;
        std::vector<int16_t> indices((size_t)count);
        shellSortIndicesByKey(sorted.data(), indices.data(), count);
        EXPECT_EQ(sorted, expected) << count;
        // Ties are compared by value, since equal keys may come out in either order.
        for (int i = 0; i < count; ++i) EXPECT_EQ(keys[(size_t)indices[(size_t)i]], sorted[(size_t)i]);
        std::vector<void*> items((size_t)count);
        std::vector<double> again = keys;
        for (int i = 0; i < count; ++i) items[(size_t)i] = &keys[(size_t)i];
        shellSortByKey(items.data(), again.data(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(*static_cast<double*>(items[(size_t)i]), again[(size_t)i]);
    }
    // Sorted, the keys 1, 2, 3 come from positions 1, 2 and 0.
    double keys[3] = {3, 1, 2};
    int16_t indices[3];
    shellSortIndicesByKey(keys, indices, 3);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 2);
    EXPECT_EQ(indices[2], 0);
}

TEST_F(KeySorts, NodesSortByOneCoordinate) {
    Node* n[4] = {node(3, 1), node(1, 4), node(2, 2), node(0, 3)};
    Node* list[4] = {n[0], n[1], n[2], n[3]};
    // Coordinate 1 is y: the heights 1, 4, 2, 3 give n[0], n[2], n[3], n[1]. Sorting by x would
    // give n[3] first.
    sortNodesByCoordinate(list, 4, 1);
    EXPECT_EQ(list[0], n[0]);
    EXPECT_EQ(list[1], n[2]);
    EXPECT_EQ(list[2], n[3]);
    EXPECT_EQ(list[3], n[1]);
}

// Heights above a plane in the third current coordinate, highest first. Nodes of equal
// height are exchanged by the inner step as well (traced by hand): four at one height end
// as 1, 0, 3, 2; heights 0, h, -h, -h (a tetrahedron with one corner on the plane) as
// 1, 0, 3, 2 where a stable order would keep 2 before 3.
TEST_F(KeySorts, NodesSortByPlaneHeightHighestFirstExchangingEqualHeights) {
    struct Case {
        const char* name;
        std::vector<double> heights;
        std::vector<int> expected;   // positions in the given order
    };
    const double h = 1 / std::sqrt(3.0);
    // Ties are not simply reversed: in "five" both equal pairs, 1 and 2 at height 3 and 0 and 3 at
    // -2, keep their given order.
    const Case cases[] = {
        {"distinct", {0.5, 2, -1, 1}, {1, 3, 0, 2}},
        {"all equal", {7, 7, 7, 7}, {1, 0, 3, 2}},
        {"one on the plane, two equal below", {0, h, -h, -h}, {1, 0, 3, 2}},
        {"a triangle with two equal above", {1, 1, 0}, {1, 0, 2}},
        {"five", {-2, 3, 3, -2, 0}, {1, 2, 4, 0, 3}},
        {"one", {4}, {0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node*> given, list;
        for (double height : c.heights) {
            Node* n = node((double)given.size(), 0);
            n->screenCoordinates[2] = height;
            given.push_back(n);
        }
        list = given;
        sortNodesByPlaneHeight(list.data(), (int32_t)list.size());
        std::vector<int> order;
        // Looks nodes up by pointer, because nodes of equal height can't be told apart by their
        // value.
        for (Node* n : list) order.push_back((int)(std::find(given.begin(), given.end(), n) - given.begin()));
        EXPECT_EQ(order, c.expected);
    }
}

struct Orientation {
    const char* name;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<int, 3>> expected;
};

TEST_F(KeySorts, SharedEdgesRunOnceEachWayAfterOrienting) {
    // A flip exchanges the first and third corner. In the strip, faces 0 and 1 both run 1 to 2, so
    // face 1 becomes 3, 2, 1; it now runs 3 to 2, which suits face 2 as given; face 3 repeats 3 to
    // 4 and flips.
    const Orientation cases[] = {
        {"same direction: the second flips", {{1, 2, 3}, {2, 3, 4}}, {{1, 2, 3}, {4, 3, 2}}},
        {"already consistent", {{1, 2, 3}, {3, 2, 4}}, {{1, 2, 3}, {3, 2, 4}}},
        {"degenerate face left alone", {{1, 2, 3}, {5, 5, 6}, {3, 2, 4}}, {{1, 2, 3}, {5, 5, 6}, {3, 2, 4}}},
        {"a strip from its first face", {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}},
         {{0, 1, 2}, {3, 2, 1}, {2, 3, 4}, {5, 4, 3}}},
    };
    for (const Orientation& c : cases) {
        SCOPED_TRACE(c.name);
        faces.clear();
        table.clear();
        std::vector<SectionFace> made;
        for (const auto& f : c.faces) made.push_back(SectionFace{{vertex(f[0]), vertex(f[1]), vertex(f[2])}, 0});
        faces = made;
        // Pointers are taken only once `faces` has its final size, as growth could move the
        // elements.
        for (SectionFace& f : faces) table.push_back(&f);
        sectionFaceTable = table.data();
        sectionFaceCount = (int32_t)table.size();
        orientTriangleFacesConsistently(0, sectionFaceCount);
        for (size_t i = 0; i < faces.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(index(faces[i].vertices[k]), c.expected[i][(size_t)k]) << i;
    }
}

// A closed surface (an octahedron) with faces numbered at random: every shared edge is
// run once in each direction afterwards.
TEST_F(KeySorts, AClosedSurfaceIsOrientedThroughout) {
    const int octahedron[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    std::mt19937 random(9);
    for (int trial = 0; trial < 20; ++trial) {
        faces.clear();
        table.clear();
        for (const auto& f : octahedron) {
            SectionFace face{{vertex(f[0]), vertex(f[1]), vertex(f[2])}, 0};
            // Exchanging two corners reverses all three edges of the face.
            if (random() % 2) std::swap(face.vertices[0], face.vertices[2]);
            faces.push_back(face);
        }
        std::shuffle(faces.begin(), faces.end(), random);
        for (SectionFace& f : faces) table.push_back(&f);
        sectionFaceTable = table.data();
        sectionFaceCount = (int32_t)table.size();
        orientTriangleFacesConsistently(0, sectionFaceCount);
        // Counts directed edges: 8 faces give 24 runs, which must be the 12 edges once each way.
        // Either overall sense of the surface passes.
        std::map<std::pair<const Node*, const Node*>, int> runs;
        for (const SectionFace& f : faces)
            for (int k = 0; k < 3; ++k) runs[{f.vertices[k], f.vertices[(k + 1) % 3]}]++;
        for (const auto& run : runs) {
            EXPECT_EQ(run.second, 1);
            EXPECT_EQ(runs.count({run.first.second, run.first.first}), 1u);
        }
    }
}

}  // namespace
