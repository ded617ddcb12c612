// The face tables of the solid elements, checked against the elements' own node places
// (where the node's shape function is one): every face closes with its neighbours (each
// edge met once in each direction) and faces away from the element's centre.
#include <gtest/gtest.h>

#include "analysis/elements/shape_functions.h"
#include "attributes/records/element_faces.h"
#include "model/element_type_codes.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// The natural place of every node: the lattice point where its function is 1 and the others 0.
std::vector<Point> naturalNodePlaces(int16_t nodeCount) {
    std::vector<Point> places(nodeCount);
    std::vector<bool> found(nodeCount, false);
    // A node whose natural place is not on this 5 x 5 x 5 lattice is never found, and the whole
    // result then comes back empty.
    const double steps[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
    for (double s : steps)
        for (double t : steps)
            for (double u : steps) {
                double point[3] = {s, t, u};
                ShapeFunctionRecord record{};
                if (!evaluateShapeFunctionsByType(elementSolid, nodeCount, point, 1, &record)) return {};
                for (int16_t i = 0; i < nodeCount; ++i) {
                    bool only = std::fabs(record.entries[i][0] - 1.0) < 1e-12;
                    for (int16_t j = 0; j < nodeCount && only; ++j)
                        if (j != i && std::fabs(record.entries[j][0]) > 1e-12) only = false;
                    // The comma keeps both assignments under the one condition, so the first
                    // matching lattice point stays.
                    if (only && !found[i]) places[i] = {s, t, u}, found[i] = true;
                }
            }
    for (bool f : found)
        if (!f) return {};
    return places;
}

TEST(ElementFaces, EveryFaceClosesWithItsNeighboursAndFacesOutward) {
    for (int16_t n : {4, 6, 8, 10, 15, 20}) {
        SCOPED_TRACE(n);
        std::vector<Point> places = naturalNodePlaces(n);
        // An empty list, returned when a shape function or a node place is missing, stops here
        // before places is indexed.
        ASSERT_EQ((int)places.size(), n);
        Point centre{0, 0, 0};
        for (const Point& p : places)
            for (int k = 0; k < 3; ++k) centre[k] += p[k] / n;
        std::map<std::pair<int, int>, int> directed;
        // Without this a count of zero would skip the loop and pass with nothing checked.
        ASSERT_GT(elementFaceCount(n), 0);
        for (int16_t f = 0; f < elementFaceCount(n); ++f) {
            SCOPED_TRACE(f);
            const int8_t* face = elementFaceNodes(n, f);
            std::vector<int> ring;
            // A negative entry ends a face shorter than the limit; the limit is tested first, so a
            // full face is not read past its end.
            for (int k = 0; k < elementFaceNodeLimit && face[k] >= 0; ++k) ring.push_back(face[k]);
            ASSERT_GE(ring.size(), 3u);
            Point normal{0, 0, 0}, middle{0, 0, 0};
            for (size_t k = 0; k < ring.size(); ++k) {
                const Point& a = places[ring[k]];
                const Point& b = places[ring[(k + 1) % ring.size()]];
                // The ring wraps from its last node to its first. Mid-side nodes in the ring split
                // a side into two entries, so neighbours must agree on them too.
                ++directed[{ring[k], ring[(k + 1) % ring.size()]}];
                // Newell's sum: twice the area vector, pointing to the side from which the ring
                // runs counterclockwise. For (0,0,0), (1,0,0), (0,1,0) it gives (0, 0, 1). Nodes
                // in line along a side do no harm.
                normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
                normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
                normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
                for (int c = 0; c < 3; ++c) middle[c] += a[c] / ring.size();
            }
            double away = 0;
            for (int c = 0; c < 3; ++c) away += normal[c] * (middle[c] - centre[c]);
            // The bound also fails a face whose normal vanishes.
            EXPECT_GT(away, 1e-9);
        }
        for (const auto& [edge, count] : directed) {
            // A count of 2 means two faces run along the edge the same way; a missing reverse
            // means the surface is open there.
            EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
            auto back = directed.find({edge.second, edge.first});
            EXPECT_TRUE(back != directed.end() && back->second == 1) << edge.first << "-" << edge.second;
        }
    }
    EXPECT_EQ(elementFaceCount(3), 0);
    // A brick's faces are 0 to 5, so 6 is the first index past the end.
    EXPECT_EQ(elementFaceNodes(8, 6), nullptr);
}

}  // namespace
