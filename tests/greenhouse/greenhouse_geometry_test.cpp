// The frames of single-span houses against their closed forms: curve counts, roof arcs
// through eave and crest at the roof radius, walls from foot to eave, purlins along the
// house at fixed height.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/ground_supports.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/span_settings_strip.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "platform/interface_language.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct House {
    const char* what;
    double base, crest, side, top, radius, interval;
    int16_t rafters, sidePurlins, archPurlins;
};

const double* at(const ModelPoint* p) { return p->coordinates; }

TEST(GreenhouseGeometry, SingleSpanHousesMeetTheirClosedForms) {
    const House houses[] = {
        {"the new simple arch", 6.0, 5.4, 1.5, 3.3, 3.0, 1.0, 11, 1, 3},
        {"base as wide as the crest", 5.4, 5.4, 1.5, 3.3, 3.0, 0.8, 6, 2, 2},
        {"a wide tall house", 8.0, 7.0, 2.0, 4.0, 4.5, 1.25, 9, 0, 1},
    };
    for (const House& h : houses) {
        SCOPED_TRACE(h.what);
        startFreshModel();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.baseWidth = h.base, d.crestWidth = h.crest, d.sideHeight = h.side, d.crestHeight = h.top;
        d.roofArcRadius = h.radius, d.rafterInterval = h.interval, d.rafterCount = h.rafters;
        d.sidePurlinsPerSide = h.sidePurlins, d.archPurlinsPerSide = h.archPurlins;
        regenerateGreenhouseModel(4);
        const GreenhouseFrameLists& f = greenhouseFrames;
        // Four members a frame; side purlins and the eave purlin per side; the arch purlins
        // per side; the crest purlin.
        EXPECT_EQ(modelTables.curveCount, 4 * h.rafters + 2 * (h.sidePurlins + 1) + 2 * h.archPurlins + 1);
        ASSERT_EQ(f.frameCount, h.rafters);
        for (int16_t i = 0; i < f.frameCount; ++i) {
            const double z = i * h.interval;
            for (int16_t list : {leftRoofList, f.rightRoofList}) {
                const Curve* roof = f.frameMembers[list][i];
                ASSERT_EQ(roof->kind, curveAcuteArc);
                const double* c = roof->controlPoints[0];
                const double sign = list == leftRoofList ? -1 : 1;
                const double* eave = at(roof->endPoints[0]);
                const double* crest = at(roof->endPoints[1]);
                EXPECT_NEAR(eave[0], sign * h.crest / 2, 1e-12);
                EXPECT_NEAR(eave[1], h.side, 1e-12);
                EXPECT_NEAR(crest[0], 0.0, 1e-12);
                EXPECT_NEAR(crest[1], h.top, 1e-12);
                EXPECT_NEAR(std::hypot(eave[0] - c[0], eave[1] - c[1]), h.radius, 1e-12);
                EXPECT_NEAR(std::hypot(crest[0] - c[0], crest[1] - c[1]), h.radius, 1e-12);
                EXPECT_NEAR(eave[2], z, 1e-12);
            }
            for (int16_t list : {leftWallList, f.rightWallList}) {
                const Curve* wall = f.frameMembers[list][i];
                const double sign = list == leftWallList ? -1 : 1;
                EXPECT_NEAR(at(wall->endPoints[0])[0], sign * h.base / 2, 1e-12);
                EXPECT_NEAR(at(wall->endPoints[0])[1], 0.0, 1e-12);
                EXPECT_NEAR(at(wall->endPoints[1])[0], sign * h.crest / 2, 1e-12);
                EXPECT_NEAR(at(wall->endPoints[1])[1], h.side, 1e-12);
            }
        }
        // Every purlin runs from the first frame to the last at one x and y.
        const double last = (h.rafters - 1) * h.interval;
        for (int16_t list = 0; list < f.memberListCount; ++list)
            for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
                const Curve* p = f.longitudinalMembers[list][j];
                const double *a = at(p->endPoints[0]), *b = at(p->endPoints[1]);
                EXPECT_NEAR(a[2], 0.0, 1e-12);
                EXPECT_NEAR(b[2], last, 1e-12);
                EXPECT_NEAR(a[0], b[0], 1e-12);
                EXPECT_NEAR(a[1], b[1], 1e-12);
            }
    }
    startFreshModel();
    resetGreenhouseDefinition();
}


// Houses beyond the single-span arch: spans of the base width between column lines, arc
// walls of a specified or automatic shield, side purlins of level or slant buttresses, and
// the underground part of a single-span house.
struct WideHouse {
    const char* what;
    int16_t spans, variant, frameType;
    double base, side, top, radius, shield;
    uint8_t automatic, level;
    int16_t buttresses, sidePurlins, archPurlins;
    uint8_t underground, pedestal;
    double crest;   // single-span only
};

double distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

void setUpWideHouse(const WideHouse& h) {
    startFreshModel();
    resetGreenhouseDefinition();
    houseSetup.houseVariant = h.variant, houseSetup.spanCount = h.spans, houseSetup.multiSpanHouseType = h.frameType;
    houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    simpleArchHouse = h.spans == 1 && h.variant == 0;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.baseWidth = h.base, d.crestWidth = h.spans == 1 && h.variant == 0 ? h.crest : h.base;
    d.sideHeight = h.side, d.crestHeight = h.top, d.roofArcRadius = h.radius;
    d.windShieldWidth = h.shield, d.isAutomaticShieldWidth = h.automatic, d.isHorizontalButtress = h.level;
    d.buttressCount = h.buttresses;
    const double b[3] = {0.3 * h.side, 0.55 * h.side, 0.8 * h.side};
    for (int k = 0; k < 3; ++k) d.buttressHeights[k] = b[k];
    d.sidePurlinsPerSide = h.sidePurlins, d.archPurlinsPerSide = h.archPurlins;
    d.rafterCount = 5, d.rafterInterval = 1.5;
    d.trussTopSpace = 0.2, d.trussHeight = 0.5;
    d.undergroundRafterOn = d.undergroundPurlinOn = h.underground, d.concretePedestalOn = h.pedestal;
    d.undergroundRafterDepth = 0.6, d.undergroundPurlinPosition = 4, d.undergroundRafterMiddleNodeCount = 7;
    for (int16_t i = 0; i <= h.spans; ++i) d.columnPositions[i + 1] = (i - h.spans / 2.0) * h.base;
}

TEST(GreenhouseGeometry, WiderHousesMeetTheirClosedForms) {
    const WideHouse houses[] = {
        {"three spans, specified shield, level buttresses", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 0, 1, 3, 2, 2, 0, 0, 0},
        {"three spans, automatic shield, level buttresses", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 1, 1, 3, 3, 1, 0, 0, 0},
        {"three spans, specified shield, three slant buttresses", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 1.0, 0, 0, 3, 3, 2, 0, 0, 0},
        {"three spans, automatic shield, two slant buttresses, truss tops", 3, 0, 2, 8.0, 3.5, 5.0, 6.0, 1.0, 1, 0, 2, 4,
         3, 0, 0, 0},
        {"one span of the three-quarter kind", 1, 1, 1, 7.0, 3.0, 4.5, 5.0, 0.9, 0, 1, 3, 1, 1, 0, 0, 0},
        {"single span with its underground part", 1, 0, 1, 6.0, 1.5, 3.3, 3.0, 0, 0, 1, 3, 1, 3, 1, 0, 5.4},
        {"single span underground on pedestals", 1, 0, 1, 6.0, 1.5, 3.3, 3.0, 0, 0, 1, 3, 2, 1, 1, 1, 5.4},
        {"single span, base as wide as the crest, underground", 1, 0, 1, 5.4, 1.5, 3.3, 3.0, 0, 0, 1, 3, 1, 2, 1, 0,
         5.4},
    };
    for (const WideHouse& h : houses) {
        SCOPED_TRACE(h.what);
        setUpWideHouse(h);
        regenerateGreenhouseModel(4);
        const GreenhouseFrameLists& f = greenhouseFrames;
        const bool single = h.spans == 1 && h.variant == 0;
        const bool below = single && h.underground;
        ASSERT_EQ(f.frameCount, 5);
        EXPECT_EQ(f.memberListCount, 2 * h.spans + 2 + (below ? 2 : 0));
        EXPECT_EQ(f.rightRoofList, 2 * h.spans + (below ? 1 : 0));
        EXPECT_EQ(f.rightWallList, f.rightRoofList + 1);
        // Frames: two walls and two roof halves (two extensions below ground); side purlins
        // with the eave purlin (and the truss-top pair) per side, arch purlins per side, one
        // crest purlin, or one for each outer span, and the underground purlins.
        const int frameCurves = 5 * (below ? 6 : 4);
        const int longitudinal = 2 * (h.sidePurlins + 1) + (!single && h.frameType == 2 ? 2 : 0) +
                                 2 * h.archPurlins + (single ? 1 : 2) + (below ? 2 : 0);
        // The inner column lines: two roof halves a frame, the valley purlin, the arch purlins
        // of both halves, and a crest purlin for each inner span.
        const int inner = (h.spans - 1) * (2 * 5 + 1 + 2 * h.archPurlins) + std::max(h.spans - 2, 0);
        // A framed house: 4 / 3 + 1 = 2 truss frames (two sub-rafters between them), a column
        // per line and truss frame, two chords and 2 x 8 webs (and a vertical) per span and
        // truss frame, a truss purlin a span, and the buttresses of both walls (one per side
        // purlin when level) in every truss frame.
        const int trussFrames = 2, webs = 2 * 8;
        const int shield = h.level ? h.sidePurlins : h.buttresses;
        const int framed = single ? 0
                                  : (h.spans + 1) * trussFrames +
                                        h.spans * trussFrames * (2 + webs + (h.frameType == 2 ? 1 : 0)) + h.spans +
                                        2 * trussFrames * shield;
        EXPECT_EQ(modelTables.curveCount, frameCurves + longitudinal + inner + framed);
        for (int16_t k = 0; k + 1 < h.spans; ++k) {
            SCOPED_TRACE(k);
            const int16_t g0 = (int16_t)(f.firstInnerList + 2 * k), g1 = (int16_t)(g0 + 1);
            const double xb = (k + 1 - h.spans / 2.0) * h.base;
            ASSERT_EQ(f.frameMemberCounts[g0], 5);
            ASSERT_EQ(f.frameMemberCounts[g1], 5);
            ASSERT_EQ(f.longitudinalMemberCounts[g0], h.archPurlins + 2);
            ASSERT_EQ(f.longitudinalMemberCounts[g1], h.archPurlins + 2);
            EXPECT_EQ(f.longitudinalMembers[g0][0], f.longitudinalMembers[g1][0]) << "one valley purlin";
            for (int16_t i = 0; i < 5; ++i) {
                for (int16_t g : {g0, g1}) {
                    const Curve* roof = f.frameMembers[g][i];
                    const double *c = roof->controlPoints[0], *valley = at(roof->endPoints[0]),
                                 *crest = at(roof->endPoints[1]);
                    EXPECT_NEAR(valley[0], xb, 1e-12);
                    EXPECT_NEAR(valley[1], h.side, 1e-12);
                    EXPECT_NEAR(crest[0], xb + (g == g0 ? -1 : 1) * h.base / 2, 1e-12);
                    EXPECT_NEAR(crest[1], h.top, 1e-12);
                    // Every node of the meshed half on its arc.
                    for (int16_t n = 0; n < roof->nodeCount; ++n)
                        EXPECT_NEAR(distance(roof->nodes[n]->coordinates, c), h.radius, 1e-9);
                    EXPECT_NEAR(roof->nodes[0]->coordinates[2], i * 1.5, 1e-12);
                }
                // The valley is one node of both halves and of the valley purlin; the crest one
                // node with the neighbouring half of the span.
                EXPECT_EQ(f.frameMembers[g0][i]->nodes[0], f.frameMembers[g1][i]->nodes[0]);
                EXPECT_EQ(f.frameMembers[g0][i]->nodes[0], f.longitudinalMembers[g0][0]->nodes[i]);
                const Curve* left = k == 0 ? f.frameMembers[leftRoofList][i] : f.frameMembers[g0 - 1][i];
                EXPECT_EQ(f.frameMembers[g0][i]->nodes[f.frameMembers[g0][i]->nodeCount - 1],
                          left->nodes[left->nodeCount - 1]);
            }
        }
        // Frame i owns the table from i x its members a frame.
        for (int16_t i = 0; i < 5; ++i)
            EXPECT_EQ(modelTables.curveTable[i * f.frameListsPerFrame], f.frameMembers[leftWallList][i]);

        const double X0 = single ? -h.crest / 2 : -h.spans * h.base / 2, Xn = -X0;
        const double W = single ? h.crest : h.base;
        for (int16_t i = 0; i < f.frameCount; ++i) {
            const double z = i * 1.5;
            const struct {
                int16_t list;
                double eaveX, crestX;
            } roofs[] = {{leftRoofList, X0, X0 + W / 2}, {f.rightRoofList, Xn, Xn - W / 2}};
            for (const auto& r : roofs) {
                const Curve* roof = f.frameMembers[r.list][i];
                ASSERT_EQ(roof->kind, curveAcuteArc);
                const double *c = roof->controlPoints[0], *eave = at(roof->endPoints[0]), *crest = at(roof->endPoints[1]);
                EXPECT_NEAR(eave[0], r.eaveX, 1e-12);
                EXPECT_NEAR(eave[1], h.side, 1e-12);
                EXPECT_NEAR(crest[0], r.crestX, 1e-12);
                EXPECT_NEAR(crest[1], h.top, 1e-12);
                EXPECT_NEAR(distance(eave, c), h.radius, 1e-12);
                EXPECT_NEAR(distance(crest, c), h.radius, 1e-12);
                EXPECT_NEAR(eave[2], z, 1e-12);
            }
            for (int16_t side : {0, 1}) {
                const Curve* wall = f.frameMembers[side == 0 ? leftWallList : f.rightWallList][i];
                const Curve* roof = f.frameMembers[side == 0 ? leftRoofList : f.rightRoofList][i];
                const double sign = side == 0 ? -1 : 1;
                const double *foot = at(wall->endPoints[0]), *eave = at(wall->endPoints[1]);
                EXPECT_NEAR(foot[1], 0.0, 1e-12);
                EXPECT_NEAR(eave[0], sign * Xn, 1e-12);
                EXPECT_NEAR(eave[1], h.side, 1e-12);
                if (single) {
                    EXPECT_EQ(wall->kind, curveStraightLine);
                    EXPECT_NEAR(foot[0], sign * h.base / 2, 1e-12);
                    continue;
                }
                ASSERT_EQ(wall->kind, curveAcuteArc);
                const double* c = wall->controlPoints[0];
                // The foot lies outside the eave by the shield's width.
                EXPECT_NEAR(distance(foot, c), distance(eave, c), 1e-12);
                EXPECT_NEAR(distance(foot, c), wall->geometryValues[curveFirstRadius], 1e-12);
                const double width = std::fabs(foot[0] - eave[0]);
                if (!h.automatic) {
                    EXPECT_NEAR(width, h.shield, 1e-12);
                    // Vertical at the foot: the radius there is level.
                    EXPECT_NEAR(c[1], 0.0, 1e-12);
                } else {
                    // A width of whole tenths; tangent to the roof at the eave: the eave and
                    // both centres on one line.
                    EXPECT_NEAR(width * 10, std::round(width * 10), 1e-9);
                    const double* rc = roof->controlPoints[0];
                    const double cross = (c[0] - eave[0]) * (rc[1] - eave[1]) - (c[1] - eave[1]) * (rc[0] - eave[0]);
                    EXPECT_NEAR(cross / (distance(c, eave) * distance(rc, eave)), 0.0, 1e-12);
                    // Both centres on the same side of the eave: the curves continue each other.
                    EXPECT_GT((c[0] - eave[0]) * (rc[0] - eave[0]) + (c[1] - eave[1]) * (rc[1] - eave[1]), 0);
                }
            }
            if (below) {
                for (int16_t side : {0, 1}) {
                    const Curve* ext = f.frameMembers[side == 0 ? f.leftUndergroundList : f.rightUndergroundList][i];
                    const Curve* wall = f.frameMembers[side == 0 ? leftWallList : f.rightWallList][i];
                    const double sign = side == 0 ? -1 : 1;
                    const double *top = at(ext->endPoints[0]), *end = at(ext->endPoints[1]);
                    EXPECT_EQ(ext->endPoints[0], wall->endPoints[0]);
                    EXPECT_NEAR(end[1], -0.6, 1e-12);
                    // The wall's slope carried on below ground, or straight down on a pedestal.
                    const double run = h.pedestal ? 0 : (h.base - h.crest) / 2 * 0.6 / h.side;
                    EXPECT_NEAR(end[0], top[0] + sign * run, 1e-12);
                }
            }
        }
        const double last = 4 * 1.5;
        for (int16_t list = 0; list < f.memberListCount; ++list)
            for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
                const Curve* p = f.longitudinalMembers[list][j];
                const double *a = at(p->endPoints[0]), *b = at(p->endPoints[1]);
                EXPECT_NEAR(a[2], 0.0, 1e-12);
                EXPECT_NEAR(b[2], last, 1e-12);
                EXPECT_NEAR(a[0], b[0], 1e-12);
                EXPECT_NEAR(a[1], b[1], 1e-12);
            }
        // Side purlins on the wall: level buttresses at equal angles from the foot, slant
        // ones at the buttress heights of their table; the last one at the eave.
        if (!single)
            for (int16_t side : {0, 1}) {
                const int16_t list = side == 0 ? leftWallList : f.rightWallList;
                const Curve* wall = f.frameMembers[list][0];
                const double* c = wall->controlPoints[0];
                const double r = wall->geometryValues[curveFirstRadius];
                const double footAngle = std::atan2(at(wall->endPoints[0])[1] - c[1], at(wall->endPoints[0])[0] - c[0]);
                std::vector<const Curve*> sides;
                for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
                    const Curve* p = f.longitudinalMembers[list][j];
                    EXPECT_NEAR(distance(at(p->endPoints[0]), c), r, 1e-12);
                    const double y = at(p->endPoints[0])[1];
                    if (h.frameType == 2 && std::fabs(y - (h.side - 0.2)) < 1e-12) continue;
                    sides.push_back(p);
                }
                ASSERT_EQ((int)sides.size(), h.sidePurlins + 1);
                EXPECT_NEAR(at(sides.back()->endPoints[0])[1], h.side, 1e-12);
                for (int16_t j = 0; j < h.sidePurlins; ++j) {
                    const double* p = at(sides[(size_t)j]->endPoints[0]);
                    if (h.level) {
                        const double turned = std::fabs(std::remainder(std::atan2(p[1] - c[1], p[0] - c[0]) - footAngle,
                                                                       2 * M_PI));
                        EXPECT_NEAR(turned, wall->geometryValues[curveSweepAngle] * (j + 1) / (h.sidePurlins + 1),
                                    1e-12);
                    } else {
                        const double b1 = 0.3 * h.side, b2 = 0.55 * h.side, b3 = 0.8 * h.side;
                        const double three[3] = {b1, b2, b3}, two[4] = {b1, (b1 + b2) * 0.5, b2, (b2 + h.side) * 0.5};
                        EXPECT_NEAR(p[1], h.buttresses == 3 ? three[j] : two[j], 1e-12);
                    }
                }
                if (h.frameType == 2) {
                    ASSERT_EQ(f.longitudinalMemberCounts[list], h.sidePurlins + 2);
                    EXPECT_NEAR(at(f.longitudinalMembers[list][h.sidePurlins]->endPoints[0])[1], h.side - 0.2, 1e-12);
                }
            }
        if (below) {
            // The underground purlins at 4 of 8 steps down each extension of frame 0.
            for (int16_t side : {0, 1}) {
                const int16_t list = side == 0 ? f.leftUndergroundList : f.rightUndergroundList;
                ASSERT_EQ(f.longitudinalMemberCounts[list], 1);
                const double *top = at(f.frameMembers[list][0]->endPoints[0]), *end = at(f.frameMembers[list][0]->endPoints[1]);
                const double* p = at(f.longitudinalMembers[list][0]->endPoints[0]);
                EXPECT_NEAR(p[0], (top[0] + end[0]) / 2, 1e-12);
                EXPECT_NEAR(p[1], -0.3, 1e-12);
            }
        }
    }
    startFreshModel();
    resetGreenhouseDefinition();
}

TEST(GreenhouseGeometry, ButtressHeightsFollowTheirTableAndRefuseOtherCounts) {
    const double b[3] = {1, 2, 2.5}, H = 3;
    double h[4] = {9, 9, 9, 9};
    ASSERT_TRUE(computeButtressPurlinHeights(1, 4, b, H, h));
    EXPECT_DOUBLE_EQ(h[2], 0.6666667 + 3 * 0.3333333);
    EXPECT_DOUBLE_EQ(h[3], 0.3333333 + 3 * 0.6666667);
    ASSERT_TRUE(computeButtressPurlinHeights(2, 1, b, H, h));
    EXPECT_DOUBLE_EQ(h[0], 2);
    ASSERT_TRUE(computeButtressPurlinHeights(3, 4, b, H, h));
    EXPECT_DOUBLE_EQ(h[3], (2.5 + 3) * 0.5);
    // Five purlins have no table: nothing written.
    double untouched[4] = {9, 9, 9, 9};
    EXPECT_FALSE(computeButtressPurlinHeights(1, 5, b, H, untouched));
    EXPECT_EQ(untouched[0], 9);
}

TEST(GreenhouseGeometry, AnAutomaticShieldRoundsItsWidthUpToTheNextTenth) {
    // Roof centre straight below a point 3 right of the eave: the wall's centre at foot level
    // is 3 x 3 / 4 from the eave along that line, its foot 3.75 - 2.25 = 1.5 left of the eave
    // before rounding, 1.6 after.
    double foot[2] = {-10, 0}, centre[2] = {-5 + 3, 3 - 4};
    const double eave[2] = {-5, 3};
    fitWallArcToRoofCentre(foot, eave, centre);
    EXPECT_NEAR(foot[0], -5 - 1.6, 1e-12);
    EXPECT_NEAR(std::hypot(foot[0] - centre[0], foot[1] - centre[1]),
                std::hypot(eave[0] - centre[0], eave[1] - centre[1]), 1e-12);
}


TEST(GreenhouseGeometry, AHouseOfSpansWithoutItsColumnLinesGetsThemABaseWidthApart) {
    setUpWideHouse({"three spans", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 0, 1, 3, 2, 2, 0, 0, 0});
    for (double& x : greenhouseDefinition.columnPositions) x = 0;
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 5);
    EXPECT_NEAR(at(f.frameMembers[leftRoofList][0]->endPoints[0])[0], -10.5, 1e-12);
    EXPECT_NEAR(at(f.frameMembers[f.rightRoofList][0]->endPoints[0])[0], 10.5, 1e-12);
    for (int16_t i = 0; i < 3; ++i) EXPECT_NEAR(f.spanWidths[i], 7.0, 1e-12);
    startFreshModel();
    resetGreenhouseDefinition();
}


// The wind shield width the walls were built with. A specified shield keeps its width; an
// automatic one puts the foot where a wall arc tangent to the roof at the eave meets the
// ground, a distance from the eave rounded up to the next tenth. Without frames it is 0.
double automaticShieldWidthByHand(double w, double side, double crest, double r) {
    // The roof arc through the eave (0, side) and the crest (w/2, crest): its centre lies on
    // the chord's perpendicular bisector, below the chord, sqrt(r^2 - (c/2)^2) from it.
    const double dx = w / 2, dy = crest - side, c = std::hypot(dx, dy);
    const double h = std::sqrt(r * r - c * c / 4);
    const double cx = dx / 2 + h * dy / c, cy = side + dy / 2 - h * dx / c;
    // The wall's centre on the line eave - roof centre at the ground, its foot a radius
    // outside it.
    const double t = side / (side - cy), wx = t * cx;
    const double foot = std::hypot(wx, side) - wx;
    return std::ceil(foot * 10 - 1e-9) / 10;
}

TEST(GreenhouseGeometry, TheBuiltShieldWidthIsTheSpecifiedOneOrTheTenthAboveTheTangentFoot) {
    struct Case {
        WideHouse house;
        double width;
    } cases[] = {
        {{"specified 0.8", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 0, 1, 3, 2, 2, 0, 0, 0}, 0.8},
        {{"automatic", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 1, 1, 3, 2, 2, 0, 0, 0}, automaticShieldWidthByHand(7, 3, 4.5, 5)},
        {{"automatic, two spans of 8", 2, 0, 1, 8.0, 3.5, 5.0, 6.0, 1.0, 1, 1, 3, 2, 2, 0, 0, 0},
         automaticShieldWidthByHand(8, 3.5, 5, 6)},
    };
    // The hand value of the first automatic house: foot 1.2249 outside the eave, so 1.3.
    EXPECT_NEAR(cases[1].width, 1.3, 1e-12);
    for (const Case& c : cases) {
        setUpWideHouse(c.house);
        regenerateGreenhouseModel(4);
        EXPECT_NEAR(builtWindShieldWidth(), c.width, 1e-9) << c.house.what;
    }
    startFreshModel();
    EXPECT_EQ(builtWindShieldWidth(), 0.0);
    resetGreenhouseDefinition();
}


// Three spans of 7 have column lines at -10.5, -3.5, 3.5 and 10.5. An inner line may come
// within a tenth of a span of its neighbours: line 2 (1-based) between -9.8 and 2.8; the
// outer lines have no outer bound. A refused position changes nothing and says so.
TEST(GreenhouseGeometry, AColumnLineStaysATenthOfASpanFromItsNeighboursAndASpanCountIsEvenFromFour) {
    struct Move {
        int16_t line;
        double x;
        bool taken;
    } moves[] = {{1, -9.9, false}, {1, 2.9, false}, {1, -9.7, true}, {0, -1000, true}, {3, 1000, true}};
    for (const Move& m : moves) {
        setUpWideHouse({"three spans", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 0, 1, 3, 2, 2, 0, 0, 0});
        regenerateGreenhouseModel(4);
        const double before = greenhouseDefinition.columnPositions[m.line + 1];
        EXPECT_EQ(validateColumnPosition(m.line, m.x), m.taken) << m.line << " " << m.x;
        EXPECT_EQ(greenhouseDefinition.columnPositions[m.line + 1], m.taken ? m.x : before);
        EXPECT_EQ(pickedMemberPanels().message, m.taken ? "" : (greenhouseKoreanTexts ? "허용 범위를 벗어났습니다." : "Out of acceptable range."));
    }
    // The outer line moved out widens the first span: its left roof starts there.
    setUpWideHouse({"three spans", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 0, 1, 3, 2, 2, 0, 0, 0});
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(validateColumnPosition(0, -11));
    EXPECT_NEAR(at(greenhouseFrames.frameMembers[leftRoofList][0]->endPoints[0])[0], -11, 1e-12);
    EXPECT_NEAR(greenhouseFrames.spanWidths[0], 7.5, 1e-12);

    struct Count {
        int32_t typed;
        int16_t stored;
        const char* english;
    } counts[] = {{1, 4, "The number of spans should be greater than 3."},
                  {3, 4, "The number of spans should be greater than 3."},
                  {5, 6, "The number of spans should be even."},
                  {6, 6, ""}};
    for (const Count& c : counts) {
        EXPECT_EQ(validateTrussSpanCount(1, c.typed), c.stored) << c.typed;
        EXPECT_EQ(greenhouseDefinition.spanTrussPanelCounts[1], c.stored) << c.typed;
        if (!greenhouseKoreanTexts) EXPECT_EQ(pickedMemberPanels().message, c.english) << c.typed;
    }
    startFreshModel();
    resetGreenhouseDefinition();
}

// The construction order of the new simple arch (11 rafters, one side and three arch
// purlins a side): the four curves of frame i rise together as step i, then the purlins
// side by side, left wall from the foot, left roof from the eave, right roof to the crest,
// right wall from the foot; 11 + 11 steps.
TEST(GreenhouseGeometry, TheConstructionOrderRaisesFrameByFrameThenThePurlinsSideBySide) {
    startFreshModel();
    resetGreenhouseDefinition();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    houseSetup.isDoubleRoof = 0;
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 11);
    for (int16_t i = 0; i < f.frameCount; ++i)
        for (int16_t list : {leftWallList, leftRoofList, f.rightRoofList, f.rightWallList})
            EXPECT_EQ(greenhouseMemberNumber(f.frameMembers[list][i]), i) << "frame " << i << " list " << list;
    std::vector<const Curve*> order;
    auto take = [&](int16_t list, int16_t from, int16_t to) {
        for (int16_t j = from; j <= to; ++j) order.push_back(f.longitudinalMembers[list][j]);
    };
    take(leftWallList, 0, 1);            // side purlin, eave purlin
    take(leftRoofList, 1, 3);            // the arch purlins (the eave's is the wall's)
    take(f.rightRoofList, 1, 4);         // the arch purlins and the crest purlin
    take(f.rightWallList, 0, 1);
    ASSERT_EQ(order.size(), 11u);
    EXPECT_EQ(f.longitudinalMembers[f.rightRoofList][4], f.longitudinalMembers[leftRoofList][4]) << "one crest";
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(greenhouseMemberNumber(order[k]), (int32_t)(11 + k)) << k;
    EXPECT_EQ(f.numberedMemberCount, 22);

    // A curve without line elements keeps its number; a member of another set has none.
    Curve* purlin = const_cast<Curve*>(order[3]);
    const int16_t elements = purlin->lineElementCount;
    purlin->lineElementCount = 0;
    setGreenhouseMemberNumber(purlin, 77);
    numberRaftersAndPurlins();
    EXPECT_EQ(greenhouseMemberNumber(purlin), 77);
    EXPECT_EQ(f.numberedMemberCount, 21);
    purlin->lineElementCount = elements;
    Curve* side = f.frameMembers[leftWallList][0];
    PropertySet* rafter = side->lineElements[0]->propertySet;
    for (int16_t e = 0; e < side->lineElementCount; ++e) side->lineElements[e]->propertySet = memberKindSets[7];
    numberRaftersAndPurlins();
    EXPECT_EQ(greenhouseMemberNumber(side), -1);
    EXPECT_EQ(greenhouseMemberNumber(f.frameMembers[leftRoofList][0]), 0) << "frame 0 still rises first";
    for (int16_t e = 0; e < side->lineElementCount; ++e) side->lineElements[e]->propertySet = rafter;

    // Span and side of a member list: the right wall of three spans (list 7) is span 2,
    // side 3; the double roof's odd units are its second, in every frame.
    simpleArchHouse = 0, houseSetup.spanCount = 3;
    greenhouseDefinition.undergroundRafterOn = 0;
    struct Place {
        int16_t list, span, side;
    } places[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 1}, {6, 2, 2}, {7, 2, 3}};
    for (const Place& p : places) {
        int16_t side = -1;
        EXPECT_EQ(spanAndSideOfMemberList(p.list, &side), p.span) << p.list;
        EXPECT_EQ(side, p.side) << p.list;
    }
    houseSetup.isDoubleRoof = 1;
    for (int16_t unit = 0; unit < 6; ++unit)
        for (int16_t frame : {0, 1, 10}) EXPECT_EQ(isDoubleRoofSecondUnit(unit, frame), unit % 2 == 1) << unit;
    houseSetup.isDoubleRoof = 0;
    EXPECT_FALSE(isDoubleRoofSecondUnit(1, 0));

    // Three spans: after the 5 frames the purlins rise span by span, within a span side by
    // side from the left wall, each once (the valley and crest purlins shared by two halves).
    setUpWideHouse({"three spans", 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 0.8, 0, 1, 3, 2, 2, 0, 0, 0});
    regenerateGreenhouseModel(4);
    std::vector<std::pair<std::tuple<int, int, int>, int32_t>> purlins;
    std::unordered_set<const Curve*> seen;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
            const Curve* c = f.longitudinalMembers[list][j];
            if (!seen.insert(c).second) continue;
            const GreenhouseMemberPlace p = greenhouseMemberPlace(c);
            purlins.push_back({{p.spanNumber, p.sideNumber, p.indexInList}, greenhouseMemberNumber(c)});
        }
    std::sort(purlins.begin(), purlins.end());
    ASSERT_FALSE(purlins.empty());
    EXPECT_EQ(std::get<0>(purlins.front().first), 1) << "the first span";
    EXPECT_EQ(std::get<0>(purlins.back().first), 3) << "the last span";
    for (size_t k = 0; k < purlins.size(); ++k) EXPECT_EQ(purlins[k].second, (int32_t)(5 + k)) << k;
    EXPECT_EQ(f.numberedMemberCount, (int32_t)(5 + purlins.size()));
    startFreshModel();
    resetGreenhouseDefinition();
    simpleArchHouse = 1, houseSetup.spanCount = 1;
}

}  // namespace

namespace {

// Nodes of the model joined by line elements, counted as groups.
int connectedNodeGroups() {
    std::vector<int32_t> parent((size_t)modelTables.nodeCount);
    std::unordered_map<const Node*, int32_t> index;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) parent[(size_t)i] = i, index[modelTables.nodeTable[i]] = i;
    auto root = [&](int32_t i) {
        while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
        return i;
    };
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        for (int16_t k = 0; k + 1 < curve->nodeCount; ++k)
            parent[(size_t)root(index[curve->nodes[k]])] = root(index[curve->nodes[k + 1]]);
    }
    std::unordered_set<int32_t> roots;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) roots.insert(root(i));
    return (int)roots.size();
}

bool hasNode(const Curve* c, const Node* n) { return std::find(c->nodes, c->nodes + c->nodeCount, n) != c->nodes + c->nodeCount; }

}  // namespace

// Framed houses as a table of cases: truss frames every sub-rafters + 1 rafters, webs of
// both diagonal directions, the double roof's short columns and the slant buttresses'
// chain; every house one connected frame.
TEST(GreenhouseGeometry, FramedHousesPlaceTheirTrussesColumnsAndButtressesAsTheirCountsSay) {
    struct Case {
        const char* what;
        int16_t rafters, subRafters, panels;
        uint8_t diagonalW, doubleRoof, underground;
        int16_t buttresses;
        int16_t trussFrames;
    } cases[] = {
        {"21 rafters, 3 sub-rafters, 3 panels M", 21, 3, 3, 0, 0, 0, 3, 6},
        {"21 rafters, 3 sub-rafters, 3 panels W", 21, 3, 3, 1, 0, 0, 3, 6},
        {"double roof of 3 with underground columns", 5, 1, 4, 0, 1, 1, 2, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Three spans of 7.0 m, side 3.0 m, truss top 2.8 m and bottom 2.3 m, slant buttresses.
        setUpWideHouse({k.what, 3, 0, 1, 7.0, 3.0, 4.5, 5.0, 1.0, 0, 0, k.buttresses, 3, 2, 0, 0, 0});
        GreenhouseDefinition& d = greenhouseDefinition;
        d.rafterCount = k.rafters, d.rafterInterval = 1.0, d.subsidiaryRafterCount = k.subRafters;
        for (int16_t& p : d.spanTrussPanelCounts) p = k.panels;
        d.diagonalDirectionW = k.diagonalW, houseSetup.isDoubleRoof = k.doubleRoof;
        d.undergroundRafterOn = d.undergroundPurlinOn = k.underground;
        regenerateGreenhouseModel(4);
        const FramedHouseMembers& m = greenhouseFrames.framed;
        ASSERT_EQ(m.trussFrameCount, k.trussFrames);
        EXPECT_NEAR(m.trussInterval, k.subRafters + 1.0, 1e-12);
        const double top = 2.8, bottom = 2.3, X0 = -10.5;
        for (int16_t s = 0; s < 3; ++s) {
            const double xa = X0 + 7.0 * s, w = 7.0 / k.panels;
            ASSERT_EQ(m.webs[s].size(), (size_t)(2 * k.panels * k.trussFrames));
            for (int16_t t = 0; t < k.trussFrames; ++t)
                for (int16_t p = 0; p < k.panels; ++p)
                    for (int16_t e = 0; e < 2; ++e) {
                        const Curve* web = m.webs[s][(size_t)(2 * k.panels * t + 2 * p + e)];
                        const double *a = at(web->endPoints[0]), *b = at(web->endPoints[1]);
                        // M: inverted V from the top at the panel's middle; W: V from the bottom.
                        EXPECT_NEAR(a[0], xa + (p + 0.5) * w, 1e-9);
                        EXPECT_NEAR(a[1], k.diagonalW ? bottom : top, 1e-12);
                        EXPECT_NEAR(b[0], xa + (p + e) * w, 1e-9);
                        EXPECT_NEAR(b[1], k.diagonalW ? top : bottom, 1e-12);
                        EXPECT_NEAR(a[2], 4.0 * t * (k.subRafters + 1) / 4.0, 1e-12);
                        ASSERT_EQ(web->nodeCount, 2);
                        const Curve* lower = m.lowerChords[s][(size_t)t];
                        const Curve* upper = m.upperChords[s][(size_t)t];
                        EXPECT_TRUE(hasNode(k.diagonalW ? lower : upper, web->nodes[0])) << "web joined to its chord";
                        EXPECT_TRUE(hasNode(k.diagonalW ? upper : lower, web->nodes[1]));
                    }
        }
        for (int16_t b = 0; b <= 3; ++b) {
            SCOPED_TRACE(b);
            const bool second = k.doubleRoof && b % 2 == 1;
            ASSERT_EQ(m.columns[b].size(), (size_t)k.trussFrames);
            EXPECT_NEAR(at(m.columns[b][0]->endPoints[0])[1], second ? bottom : 0.0, 1e-12);
            EXPECT_EQ(m.undergroundColumns[b].size(), k.underground && !second ? (size_t)k.trussFrames : 0u);
        }
        // Buttresses: each truss frame's chain starts on the wall at its height and its first
        // member ends 0.1 m above the column foot; every further one 0.1 m along the one before.
        const Curve* wall = greenhouseFrames.frameMembers[leftWallList][0];
        const double* wc = wall->controlPoints[0];
        ASSERT_EQ(m.buttresses[0].size(), (size_t)(k.buttresses * k.trussFrames));
        for (int16_t t = 0; t < k.trussFrames; ++t)
            for (int16_t j = 0; j < k.buttresses; ++j) {
                const Curve* c = m.buttresses[0][(size_t)(t * k.buttresses + j)];
                const double *p1 = at(c->endPoints[0]), *p2 = at(c->endPoints[1]);
                // Its lower end (the next member may have joined it on the way).
                const Node* last = c->nodes[c->nodeCount - 1];
                EXPECT_NEAR(last->coordinates[1], p2[1], 1e-12);
                EXPECT_NEAR(p1[1], d.buttressHeights[j], 1e-12);
                EXPECT_NEAR(distance(p1, wc), wall->geometryValues[curveFirstRadius], 1e-9) << "on the wall arc";
                if (j == 0) {
                    EXPECT_NEAR(p2[0], X0, 1e-12);
                    EXPECT_NEAR(p2[1], 0.1, 1e-12);
                    EXPECT_TRUE(hasNode(m.columns[0][(size_t)t], last)) << "the first on the column";
                    continue;
                }
                const Curve* before = m.buttresses[0][(size_t)(t * k.buttresses + j - 1)];
                const double *q1 = at(before->endPoints[0]), *q2 = at(before->endPoints[1]);
                EXPECT_NEAR(distance(p2, q2), 0.1, 1e-12);
                EXPECT_NEAR((q1[0] - q2[0]) * (p2[1] - q2[1]) - (q1[1] - q2[1]) * (p2[0] - q2[0]), 0.0, 1e-12)
                    << "on the member before";
                EXPECT_TRUE(hasNode(before, last)) << "chained to the member before";
                EXPECT_FALSE(hasNode(m.columns[0][(size_t)t], last));
            }
        EXPECT_EQ(connectedNodeGroups(), 1);
        // The frames between two truss frames are subsidiary rafters.
        for (int16_t i = 0; i < greenhouseFrames.frameCount; ++i)
            EXPECT_EQ(greenhouseFrames.frameMembers[leftRoofList][i]->lineElements[0]->propertySet,
                      memberKindSets[i % (k.subRafters + 1) ? subsidiaryRafterSetEntry : rafterSetEntry])
                << "frame " << i;
        // Held: the wall feet and the column feet on the ground, nothing else; hinged, the
        // underground columns' ends as well.
        for (int16_t ground : {groundFixed, groundHinged}) {
            SCOPED_TRACE(ground);
            groundSupportKind = ground;
            regenerateGreenhouseModel(4);
            const BoundarySet* set = greenhouseSupportSets()[ground == groundFixed ? fixedBoundaryEntry : hingedBoundaryEntry];
            std::unordered_set<const Node*> held;
            for (int16_t list : {leftWallList, greenhouseFrames.rightWallList})
                for (int16_t i = 0; i < greenhouseFrames.frameCount; ++i)
                    held.insert(greenhouseFrames.frameMembers[list][i]->nodes[0]);
            for (int16_t b = 0; b <= 3; ++b) {
                const bool second = k.doubleRoof && b % 2 == 1;
                for (const Curve* c : m.columns[b])
                    if (!second) held.insert(c->nodes[0]);
                if (ground == groundHinged)
                    for (const Curve* c : m.undergroundColumns[b]) held.insert(c->nodes[c->nodeCount - 1]);
            }
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const Node* n = modelTables.nodeTable[i];
                ASSERT_EQ(n->boundarySet, held.count(n) ? set : nullptr) << "node " << i << " at " << n->coordinates[0]
                                                                        << ", " << n->coordinates[1];
            }
        }
        groundSupportKind = groundFixed;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int32_t j = i + 1; j < modelTables.nodeCount; ++j)
                ASSERT_GT(distance(modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[j]->coordinates) +
                              std::fabs(modelTables.nodeTable[i]->coordinates[2] - modelTables.nodeTable[j]->coordinates[2]),
                          1e-6)
                    << "nodes " << i << " and " << j << " at one place";
    }
    houseSetup.isDoubleRoof = 0;
}
