// The hash grid of boxes against a scan of every box: a search finds each box that meets
// it exactly once, never a removed one, and nothing more than a cell away, while boxes
// are added, moved and taken out, some of them too large for the cells.
#include <gtest/gtest.h>

#include "mesh/box_grid.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

namespace {

struct Box {
    std::array<double, 3> lo, hi;
};

bool meets(const Box& a, const Box& b) {
    for (int i = 0; i < 3; ++i)
        if (a.hi[i] < b.lo[i] || a.lo[i] > b.hi[i]) return false;
    return true;
}

// The widest gap between the boxes along one axis.
double gap(const Box& a, const Box& b) {
    double g = 0;
    for (int i = 0; i < 3; ++i) g = std::max({g, b.lo[i] - a.hi[i], a.lo[i] - b.hi[i]});
    return g;
}

Box randomBox(std::mt19937& random, double size) {
    std::uniform_real_distribution<double> at(-3, 5), extent(0, size);
    Box b;
    for (int i = 0; i < 3; ++i) {
        b.lo[i] = at(random);
        b.hi[i] = b.lo[i] + extent(random);
    }
    return b;
}

TEST(BoxGrid, SearchesFindExactlyTheBoxesAScanFindsAndOnlyNearOnes) {
    const double cell = 0.25;
    std::mt19937 random(7);
    BoxGrid grid;
    grid.reset(cell);
    std::map<int32_t, Box> listed;
    std::vector<int32_t> found;
    // Mostly boxes of about a cell, some points and some larger than the cell limit.
    auto nextBox = [&](int k) { return randomBox(random, k % 17 == 0 ? 6.0 : k % 5 == 0 ? 0.0 : 0.4); };
    for (int32_t item = 0; item < 600; ++item) {
        Box b = nextBox(item);
        grid.insert(item, b.lo.data(), b.hi.data());
        listed[item] = b;
    }
    for (int round = 0; round < 400; ++round) {
        int32_t item = (int32_t)(random() % 700);
        switch (random() % 3) {
        case 0:
            if (listed.count(item)) {
                grid.remove(item);
                listed.erase(item);
            }
            break;
        case 1:
            if (listed.count(item)) {
                Box b = nextBox(round);
                grid.move(item, b.lo.data(), b.hi.data());
                listed[item] = b;
            }
            break;
        default: {
            Box b = nextBox(round);
            grid.insert(item, b.lo.data(), b.hi.data());
            listed[item] = b;
        }
        }
        // Searches of points, cell-sized boxes and one wider than the limit.
        Box q = randomBox(random, round % 50 == 0 ? 7.0 : round % 3 == 0 ? 0.0 : 0.6);
        grid.query(q.lo.data(), q.hi.data(), found);
        std::vector<int32_t> sorted = found;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "an item twice in round " << round;
        for (int32_t f : sorted) {
            ASSERT_TRUE(listed.count(f)) << "removed item " << f << " found in round " << round;
            const Box& b = listed[f];
            bool large = false;
            for (int i = 0; i < 3; ++i) large = large || b.hi[i] - b.lo[i] > 1.0;
            if (!large && q.hi[0] - q.lo[0] < 1.0) EXPECT_LT(gap(b, q), cell) << "item " << f << " in round " << round;
        }
        for (const auto& [id, b] : listed)
            if (meets(b, q)) EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), id)) << "item " << id << " missed in round " << round;
    }
}

TEST(BoxGrid, BoxesOnCellBordersAndAtNegativePlacesAreFound) {
    BoxGrid grid;
    grid.reset(1.0);
    const double at[][3] = {{0, 0, 0}, {-1, -1, -1}, {1, 2, 3}, {-0.5, 0, 0.5}};
    for (int32_t i = 0; i < 4; ++i) grid.insert(i, at[i], at[i]);
    std::vector<int32_t> found;
    for (int32_t i = 0; i < 4; ++i) {
        grid.query(at[i], at[i], found);
        EXPECT_NE(std::find(found.begin(), found.end(), i), found.end()) << i;
    }
    grid.remove(2);
    grid.query(at[2], at[2], found);
    EXPECT_EQ(std::find(found.begin(), found.end(), 2), found.end());
}

}  // namespace
