// Reinforcing bars of frame sections: the transformed section against the parallel-axis
// theorem, the checks of placing, duplicating and moving bars, and the text block.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
#include "attributes/records/section_constants.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

ReinforcementList listOf(const std::vector<ReinforcementBar>& bars, uint8_t enabled = 1) {
    ReinforcementList list;
    for (const ReinforcementBar& b : bars) appendReinforcement(&list, b);
    list.enabled = enabled;
    return list;
}

// A 0.3 x 0.5 rectangle with three bars of 20 mm, 50 mm above its base (y = -0.2 about
// the centroid) at z = -0.1, 0 and 0.1.
std::vector<ReinforcementBar> threeBars(double n) {
    std::vector<ReinforcementBar> bars;
    for (double z : {-0.1, 0.0, 0.1}) bars.push_back(ReinforcementBar{barCircle, {0.02, 0.0}, n, {z, -0.2}});
    return bars;
}

// A = b h + (n - 1) As; the centroid drops by (n - 1) As 0.2 / A; Iz by parallel axes.
TEST(ReinforcementBars, TheTransformedSectionFollowsTheParallelAxisTheorem) {
    const double b = 0.3, h = 0.5, D = 0.02, bar = pi * D * D / 4, own = pi * std::pow(D, 4) / 64;
    const double zero[2] = {0.0, 0.0};
    for (double n : {8.0, 1.0}) {
        SCOPED_TRACE(n);
        ReinforcementList list = listOf(threeBars(n));
        const TransformedSection t = addReinforcementToConstants(b * h, zero, b * h * h * h / 12, h * b * b * b / 12, list);
        const double As = 3 * bar, A = b * h + (n - 1) * As, ybar = (n - 1) * As * -0.2 / A;
        const double Iz = b * h * h * h / 12 + b * h * ybar * ybar + (n - 1) * (As * (-0.2 - ybar) * (-0.2 - ybar) + 3 * own);
        const double Iy = h * b * b * b / 12 + (n - 1) * (bar * 2 * 0.01 + 3 * own);
        EXPECT_NEAR(t.grossArea, b * h, 1e-15);
        EXPECT_NEAR(t.barArea, As, 1e-15);
        EXPECT_NEAR(t.area, A, 1e-10 * A);
        EXPECT_NEAR(t.centroid[0], 0.0, 1e-15);
        EXPECT_NEAR(t.centroid[1], ybar, 1e-12);
        EXPECT_NEAR(t.inertiaZ, Iz, 1e-10 * Iz);
        EXPECT_NEAR(t.inertiaY, Iy, 1e-10 * Iy);
        if (n == 1.0) {
            EXPECT_EQ(t.area, b * h) << "a bar of the section's own stiffness adds only its area to Ar";
            EXPECT_EQ(t.inertiaZ, b * h * h * h / 12);
        }
        clearReinforcements(&list);
    }
    // A rectangular bar B x H adds B H^3 / 12 about z and B^3 H / 12 about y; with the
    // switch off nothing is added.
    ReinforcementList one = listOf({ReinforcementBar{barRectangle, {0.04, 0.02}, 11.0, {0.0, 0.0}}});
    TransformedSection r = addReinforcementToConstants(1.0, zero, 0.0, 0.0, one);
    EXPECT_NEAR(r.inertiaZ, 10 * 0.04 * 0.008e-3 / 12, 1e-18);
    EXPECT_NEAR(r.inertiaY, 10 * 0.064e-3 * 0.02 / 12, 1e-18);
    one.enabled = 0;
    r = addReinforcementToConstants(1.0, zero, 0.0, 0.0, one);
    EXPECT_EQ(r.area, 1.0);
    EXPECT_EQ(r.barArea, 0.0);
    clearReinforcements(&one);
}

bool inRectangle(const void* context, double z, double y) {
    return isInsideSectionRings(*static_cast<const SectionRings*>(context), z, y);
}

// The placing rules as one table over a 0.3 x 0.5 rectangle holding one bar of D 0.02 at
// the origin (and, where a case says so, a second bar at (0.1, 0)).
TEST(ReinforcementBars, PlacingDuplicatingAndMovingFollowTheRules) {
    const double rectangle[6] = {0.3, 0.5};
    const SectionRings rings = geometricShapeRings(shapeRectangle, rectangle);
    const ReinforcementBar at0{barCircle, {0.02, 0.0}, 8.0, {0.0, 0.0}};
    struct Case {
        const char* name;
        char action;   // o overlap at (dz, dy), d duplicate, m move, x delete
        double dz, dy;
        int32_t sets;
        bool select;
        bool expectedOverlap;
        int32_t expectedCount;
        PlacementCounts expected;
    } cases[] = {
        {"on the bar's centre", 'o', 0.0, 0.0, 0, false, true, 1, {}},
        {"just inside the half-size", 'o', 0.0099, 0.0, 0, false, true, 1, {}},
        {"just outside the half-size", 'o', 0.0101, 0.0, 0, false, false, 1, {}},
        {"Delete with nothing selected", 'x', 0, 0, 0, false, false, 1, {}},
        {"Delete of the selected bar", 'x', 0, 0, 0, true, false, 0, {}},
        {"Duplicate of 0 sets adds nothing", 'd', 0.0, 0.1, 0, true, false, 1, {0, 0, 0}},
        {"Duplicate of 3 sets adds three", 'd', 0.0, 0.05, 3, true, false, 4, {3, 0, 0}},
        {"Duplicate past the boundary", 'd', 0.0, 0.1, 3, true, false, 3, {2, 1, 0}},
        {"Duplicate onto another bar", 'd', 0.05, 0.0, 2, true, false, 3, {1, 0, 1}},
        {"Duplicate of an unselected bar", 'd', 0.0, 0.1, 3, false, false, 1, {}},
        {"a move shorter than the half-size", 'm', 0.005, 0.0, 0, true, false, 1, {1, 0, 0}},
        {"a move out of the section", 'm', 0.2, 0.0, 0, true, false, 1, {0, 1, 0}},
        {"a move onto another bar", 'm', 0.1, 0.0, 0, true, false, 2, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReinforcementList list = listOf({at0});
        const bool second = std::strstr(c.name, "another bar") != nullptr, high = std::strstr(c.name, "boundary") != nullptr;
        if (second) appendReinforcement(&list, ReinforcementBar{barCircle, {0.02, 0.0}, 8.0, {0.1, 0.0}});
        if (high) list.bars[0].centre[1] = 0.02;   // copies at 0.12, 0.22 and 0.32 (past 0.25)
        list.selected[0] = c.select ? 1 : 0;
        PlacementCounts got;
        switch (c.action) {
        case 'o': EXPECT_EQ(overlapsReinforcement(list, c.dz, c.dy), c.expectedOverlap); break;
        case 'x': EXPECT_EQ(deleteSelectedReinforcements(&list), c.select ? 1 : 0); break;
        case 'd': got = duplicateSelectedReinforcements(&list, c.dz, c.dy, c.sets, inRectangle, &rings); break;
        case 'm': got = moveSelectedReinforcements(&list, c.dz, c.dy, inRectangle, &rings); break;
        }
        EXPECT_EQ(list.count, c.expectedCount);
        EXPECT_EQ(got.placed, c.expected.placed);
        EXPECT_EQ(got.outside, c.expected.outside);
        EXPECT_EQ(got.overlapping, c.expected.overlapping);
        if (c.action == 'd' && got.placed == 3)
            for (int k = 1; k <= 3; ++k) {
                EXPECT_EQ(list.bars[k].centre[1], k * 0.05);
                EXPECT_EQ(list.selected[(size_t)k], 0) << "copies start unselected";
            }
        if (c.action == 'm') EXPECT_EQ(list.bars[0].centre[0], got.placed ? c.dz : 0.0);
        clearReinforcements(&list);
    }
}

// The odd-even rule: a point on the hole of a hollow rectangle is outside; in the wall inside.
TEST(ReinforcementBars, APointOnAHoleIsOutsideTheSection) {
    const double hollow[6] = {0.3, 0.5, 0.05, 0.05};
    const SectionRings rings = geometricShapeRings(shapeHollowRectangle, hollow);
    ASSERT_EQ(rings.size(), 2u);
    const struct {
        double z, y;
        bool inside;
    } points[] = {{0.0, 0.0, false}, {0.125, 0.0, true}, {0.0, 0.225, true}, {0.16, 0.0, false}, {0.0, -0.26, false}};
    for (const auto& p : points) EXPECT_EQ(isInsideSectionRings(rings, p.z, p.y), p.inside) << p.z << ", " << p.y;
    // The I shape's outline: inside its web, outside beside it.
    const double beam[6] = {0.2, 0.4, 0.01, 0.02};
    const SectionRings i = geometricShapeRings(shapeIBeam, beam);
    EXPECT_TRUE(isInsideSectionRings(i, 0.0, 0.0));
    EXPECT_FALSE(isInsideSectionRings(i, 0.05, 0.0));
    EXPECT_TRUE(isInsideSectionRings(i, 0.09, 0.19));
}

// Written and read back the bars keep every bit (the text keeps 17 digits); the switch off
// writes " 0", and reading " 0" leaves the switch as it was; a cut-short block or an
// unreasonable count is refused with the list untouched.
TEST(ReinforcementBars, TheTextBlockReadsBackToTheSameBars) {
    ReinforcementList list = listOf({ReinforcementBar{barCircle, {0.1 / 3, 0.0}, 8.0, {1.0 / 7, -0.2}},
                                     ReinforcementBar{barRectangle, {0.04, 2.0 / 3}, 11.25, {-1e-9, 0.123456789012345678}}});
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(writeReinforcementText(file, list));
    rewind(file);
    ReinforcementList read;
    ASSERT_TRUE(readReinforcementText(file, &read));
    ASSERT_EQ(read.count, 2);
    EXPECT_EQ(read.enabled, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(read.bars[k].shape, list.bars[k].shape);
        EXPECT_EQ(std::memcmp(read.bars[k].size, list.bars[k].size, 5 * sizeof(double)), 0) << k;
    }
    fclose(file);

    list.enabled = 0;
    file = tmpfile();
    ASSERT_TRUE(writeReinforcementText(file, list));
    rewind(file);
    char text[16] = {};
    ASSERT_NE(fgets(text, sizeof text, file), nullptr);
    EXPECT_STREQ(text, " 0\n");
    rewind(file);
    read.enabled = 1;
    ASSERT_TRUE(readReinforcementText(file, &read));
    EXPECT_EQ(read.count, 0);
    EXPECT_EQ(read.enabled, 1) << "the switch stays as it was";
    fclose(file);

    for (const char* bad : {" 2\n1 0.02 0 8 0 0 \n", " 99999999\n", " 1\n1 0.02 nan 8 0 0\n", ""}) {
        SCOPED_TRACE(bad);
        ReinforcementList kept = listOf({ReinforcementBar{barCircle, {0.02, 0.0}, 8.0, {0.0, 0.0}}});
        file = tmpfile();
        fputs(bad, file);
        rewind(file);
        EXPECT_FALSE(readReinforcementText(file, &kept));
        EXPECT_EQ(kept.count, 1);
        fclose(file);
        clearReinforcements(&kept);
    }
    clearReinforcements(&list);
    clearReinforcements(&read);
}

// Each orientation turned and back gives the same point; a quarter turn left takes z to y.
TEST(ReinforcementBars, OrientationsTurnBack) {
    for (int16_t o = 0; o <= 5; ++o) {
        double p[2] = {0.3, -0.7};
        orientSectionPointBy(o, p);
        unorientSectionPointBy(o, p);
        EXPECT_EQ(p[0], 0.3) << o;
        EXPECT_EQ(p[1], -0.7) << o;
    }
    double p[2] = {1.0, 0.0};
    orientSectionPointBy(3, p);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 1.0);
}

// The set's bars are copied out and given back whole; giving an empty list frees them.
TEST(ReinforcementBars, TheSetOwnsWhatItIsGiven) {
    PropertySet set{};
    ReinforcementList list = listOf(threeBars(8.0));
    giveReinforcementsToSet(&set, &list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.bars, nullptr);
    ASSERT_EQ(set.sectionPartCount, 3);
    EXPECT_EQ(set.sectionPartsSwitch, 1);
    ReinforcementList copy = copySetReinforcements(&set);
    ASSERT_EQ(copy.count, 3);
    EXPECT_NE(copy.bars, set.sectionParts);
    EXPECT_EQ(std::memcmp(copy.bars, set.sectionParts, 3 * sizeof(ReinforcementBar)), 0);
    clearReinforcements(&copy);
    ReinforcementList none;
    giveReinforcementsToSet(&set, &none);
    EXPECT_EQ(set.sectionPartCount, 0);
    EXPECT_EQ(set.sectionParts, nullptr);
    EXPECT_EQ(set.sectionPartsSwitch, 0);
}

}  // namespace
