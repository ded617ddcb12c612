// The members the definition adds to the default simple arch house (base 6.0, crest width
// 5.4, eave 1.5, crest 3.3, roof radius 3.0, 11 rafters 1.0 apart, one side purlin), their
// end points and lengths worked out by hand from that geometry.
#include <gtest/gtest.h>

#include "tests/greenhouse/fresh_house.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_quantities.h"
#include "greenhouse/secondary_members.h"
#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "shell/fresh_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double R = 3.0, eaveX = 2.7, eaveY = 1.5, crestY = 3.3, footX = 3.0;

// The left roof arc's centre: on the bisector of the chord eave-crest, R from both ends,
// below the chord.
void leftArcCentre(double c[2]) {
    const double mx = -eaveX / 2, my = (eaveY + crestY) / 2, dx = eaveX, dy = crestY - eaveY;
    const double chord = std::hypot(dx, dy), h = std::sqrt(R * R - chord * chord / 4);
    c[0] = mx + h * dy / chord, c[1] = my - h * dx / chord;
}

const double* p0(const Curve* c) { return c->endPoints[0]->coordinates; }
const double* p1(const Curve* c) { return c->endPoints[1]->coordinates; }
double length(const Curve* c) { return std::hypot(p1(c)[0] - p0(c)[0], p1(c)[1] - p0(c)[1], p1(c)[2] - p0(c)[2]); }
bool hasNode(const Curve* c, const Node* n) { return std::find(c->nodes, c->nodes + c->nodeCount, n) != c->nodes + c->nodeCount; }

void expectPoint(const double* p, double x, double y, double z, const char* what) {
    EXPECT_NEAR(p[0], x, 1e-9) << what;
    EXPECT_NEAR(p[1], y, 1e-9) << what;
    EXPECT_NEAR(p[2], z, 1e-9) << what;
}

class SecondaryMembersOfTheDefaultHouse : public testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        startAfresh();
        simpleArchHouse = 1;
    }
    void TearDown() override {
        startAfresh();
        greenhouseFrames.secondary = {};
    }
    GreenhouseDefinition& d = greenhouseDefinition;
};

// A front entrance 2.0 wide and 1.2 high, below the eave: ten members in the last frame
// (z = 10), the lintel split by the middle riser, the risers ending on the arches, the
// wall ties on the side parts at 1.2 and the lower ties at 0.35 of them (one side purlin).
// The lintel and ties are the horizontal length, the posts and risers the vertical one.
TEST_F(SecondaryMembersOfTheDefaultHouse, AFrontEntranceStandsInTheLastFrameJoinedToItsArchesAndSides) {
    d.entranceKind = 1, d.entranceWidth[0] = 2.0, d.entranceHeight[0] = 1.2;
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    const SecondaryMembers& m = f.secondary;
    ASSERT_EQ(m.endWallSlots.size(), 2u);
    ASSERT_EQ(m.endWallSlots[0].size(), 10u);
    EXPECT_TRUE(m.endWallSlots[1].empty()) << "front only";
    EXPECT_EQ(modelTables.curveCount, 4 * 11 + 2 * 2 + 2 * 3 + 1 + 10);
    const std::vector<Curve*>& s = m.endWallSlots[0];
    const double z = 10.0, w = 1.0, h = 1.2;
    double c[2];
    leftArcCentre(c);
    // The right arc's centre mirrors the left one.
    const double riserTop = c[1] + std::sqrt(R * R - (-w - c[0]) * (-w - c[0]));
    const double wallX = footX - (footX - eaveX) * h / eaveY;                   // 2.76
    const double lowX = 0.65 * footX + 0.35 * eaveX, lowY = 0.35 * eaveY;       // 2.895, 0.525
    expectPoint(p0(s[entranceLintel]), -w, h, z, "lintel");
    expectPoint(p1(s[entranceLintel]), w, h, z, "lintel");
    expectPoint(p0(s[entranceLeftPost]), -w, 0, z, "left post");
    expectPoint(p0(s[entranceRightPost]), w, 0, z, "right post");
    expectPoint(p1(s[entranceMiddleRiser]), 0, crestY, z, "middle riser");
    expectPoint(p1(s[entranceLeftRiser]), -w, riserTop, z, "left riser");
    expectPoint(p1(s[entranceRightRiser]), w, riserTop, z, "right riser");
    expectPoint(p1(s[entranceLeftWallTie]), -wallX, h, z, "left wall tie");
    expectPoint(p1(s[entranceRightWallTie]), wallX, h, z, "right wall tie");
    expectPoint(p1(s[entranceLeftLowerTie]), -lowX, lowY, z, "left lower tie");
    expectPoint(p1(s[entranceRightLowerTie]), lowX, lowY, z, "right lower tie");
    const double lowTie = std::hypot(lowX - w, h - lowY);
    const double horizontal = 2 * w + 2 * (wallX - w) + 2 * lowTie;
    const double vertical = 2 * h + (crestY - h) + 2 * (riserTop - h);
    EXPECT_NEAR(m.lengths[secondaryLintelLength], horizontal, 1e-9);
    EXPECT_NEAR(m.lengths[secondaryPostLength], vertical, 1e-9);
    double summed = 0;
    for (const Curve* member : s) summed += length(member);
    EXPECT_NEAR(summed, horizontal + vertical, 1e-9);

    // The joints: the lintel carries the riser's foot, the crest node ends the middle riser,
    // the arches and sides of the last frame carry the risers' and ties' ends, and the posts
    // stand on supported nodes.
    const Curve* leftArch = f.frameMembers[leftRoofList][10];
    const Curve* rightArch = f.frameMembers[f.rightRoofList][10];
    const Curve* leftSide = f.frameMembers[leftWallList][10];
    ASSERT_EQ(s[entranceLintel]->lineElementCount, 2);
    EXPECT_TRUE(hasNode(s[entranceLintel], s[entranceMiddleRiser]->nodes[0]));
    EXPECT_EQ(s[entranceMiddleRiser]->nodes[1], leftArch->nodes[leftArch->nodeCount - 1]);
    EXPECT_TRUE(hasNode(leftArch, s[entranceLeftRiser]->nodes[1]));
    EXPECT_TRUE(hasNode(rightArch, s[entranceRightRiser]->nodes[1]));
    EXPECT_TRUE(hasNode(leftSide, s[entranceLeftWallTie]->nodes[1]));
    EXPECT_TRUE(hasNode(leftSide, s[entranceLeftLowerTie]->nodes[1]));
    for (int16_t k : {entranceLeftPost, entranceRightPost}) EXPECT_NE(s[(size_t)k]->nodes[0]->boundarySet, nullptr);
    for (const Curve* member : s) EXPECT_EQ(member->lineElements[0]->propertySet != nullptr, true);

    // The breakdown bills them: every entrance member is in a class of its set, and the
    // gate length is the two summed lengths.
    computeGreenhouseQuantities();
    EXPECT_NEAR(greenhouseQuantities.gateLength, horizontal + vertical, 1e-9);
    const PipeBreakdown& b = greenhouseQuantities.breakdown;
    double billed = 0;
    int16_t members = 0;
    for (int16_t k = 0; k < b.count; ++k) {
        const int16_t set = b.classes[k].propertySet;
        for (int16_t entry : {portalHorizontalSetEntry, portalVerticalSetEntry, portalPostSetEntry})
            if (set == indexOfPropertySet(memberKindSets[entry])) {
                billed += b.classes[k].length * b.classes[k].count;
                members += b.classes[k].count;
            }
    }
    EXPECT_EQ(members, 10);
    // Classes merge lengths within half a per cent: the billed length is within that.
    EXPECT_NEAR(billed, horizontal + vertical, 0.005 * (horizontal + vertical));
    EXPECT_GT(billed, 0.0);
}

// Saved and read again, the house made from what was read has its entrance and columns
// back, each member in the set of its kind.
TEST_F(SecondaryMembersOfTheDefaultHouse, AHouseWithItsAddedMembersOpensWithThemInTheirSets) {
    d.entranceKind = 1, d.entranceWidth[0] = 2.0, d.entranceHeight[0] = 1.2;
    d.additionalColumnCount = 1, d.additionalColumnInterval = 2;
    regenerateGreenhouseModel(4);
    const int32_t curves = modelTables.curveCount;
    const std::string path = testing::TempDir() + "added-members.kvm";
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    startAfresh();
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFrames.secondary.endWallSlots[0].empty());
    // The house read is made again from its definition, as the opening does.
    ASSERT_TRUE(readGreenhouseModelFile(path.c_str()));
    std::remove(path.c_str());
    regenerateGreenhouseModel(4);
    EXPECT_EQ(modelTables.curveCount, curves);
    const SecondaryMembers& m = greenhouseFrames.secondary;
    ASSERT_EQ(m.endWallSlots[0].size(), 10u);
    ASSERT_EQ(m.additionalColumns.size(), 5u);
    for (const Curve* c : m.endWallSlots[0]) {
        const PropertySet* set = c->lineElements[0]->propertySet;
        const int16_t kind = greenhouseMemberType(c);
        EXPECT_EQ(set, memberKindSets[kind == memberEntranceTie     ? portalHorizontalSetEntry
                                      : kind == memberEntranceRiser ? portalVerticalSetEntry
                                                                    : portalPostSetEntry]);
    }
    for (const Curve* c : m.additionalColumns) EXPECT_EQ(c->lineElements[0]->propertySet, memberKindSets[columnSetEntry]);
}

// An entrance 0.5 above the eave reaches the arches with its wall ties and gets the two
// eave ties, which end on the eave nodes: 12 members.
TEST_F(SecondaryMembersOfTheDefaultHouse, AnEntranceAboveTheEaveGetsItsEaveTies) {
    d.entranceKind = 2, d.entranceWidth[1] = 2.0, d.entranceHeight[1] = 2.0;
    d.entranceWidth[0] = 2.0, d.entranceHeight[0] = 1.2;
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    const std::vector<Curve*>& rear = f.secondary.endWallSlots[1];
    ASSERT_EQ(rear.size(), 12u);
    EXPECT_EQ(f.secondary.endWallSlots[0].size(), 10u);
    double c[2];
    leftArcCentre(c);
    const double tieX = c[0] - std::sqrt(R * R - (2.0 - c[1]) * (2.0 - c[1]));
    expectPoint(p1(rear[entranceLeftWallTie]), tieX, 2.0, 0, "on the arch");
    const Curve* leftArch = f.frameMembers[leftRoofList][0];
    EXPECT_EQ(rear[entranceLeftEaveTie]->nodes[1], leftArch->nodes[0]);
    expectPoint(p0(rear[entranceLeftEaveTie]), -1.0, eaveY, 0, "eave tie");
    EXPECT_TRUE(hasNode(rear[entranceLeftPost], rear[entranceLeftEaveTie]->nodes[0]));
    EXPECT_TRUE(hasNode(leftArch, rear[entranceLeftWallTie]->nodes[1]));
}

// Three additional columns every second frame away from the ends stand in frames 1, 3, 5,
// 7 and 9: one at the centre up to the crest node, two at +-(3.0 - L1) up to the arches;
// bracers of 0.6 in frames 1 to 9 on both sides with their ties across: 27.
TEST_F(SecondaryMembersOfTheDefaultHouse, ColumnsAndBracersStandInTheirFramesOnTheArches) {
    d.additionalColumnCount = 3, d.additionalColumnInterval = 2, d.additionalColumnL1 = 1.0;
    generalSettingSheet.additions.columnsAtEnds = 0;
    d.sideBracerOn = 1, d.bracerInterval = 1, d.bracerCrossBar = 1, d.bracerLength = 0.6, d.bracerMedianHeight = 0.5;
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    const SecondaryMembers& m = f.secondary;
    EXPECT_EQ(m.additionalColumnFrames, (std::vector<int16_t>{1, 3, 5, 7, 9}));
    ASSERT_EQ(m.additionalColumns.size(), 15u);
    double c[2];
    leftArcCentre(c);
    // The right arc's centre is (-c[0], c[1]).
    const double sideTop = c[1] + std::sqrt(R * R - (2.0 + c[0]) * (2.0 + c[0]));
    double columns = 0;
    for (size_t k = 0; k < 3; ++k) {
        const Curve* column = m.additionalColumns[k];
        const double x = k == 0 ? 0.0 : k == 1 ? -2.0 : 2.0;
        expectPoint(p0(column), x, 0, 1.0, "column foot");
        expectPoint(p1(column), x, k == 0 ? crestY : sideTop, 1.0, "column top");
        EXPECT_NE(column->nodes[0]->boundarySet, nullptr);
    }
    columns = 5 * (crestY + 2 * sideTop);
    EXPECT_NEAR(m.lengths[secondaryColumnLength], columns, 1e-9);
    const Curve* arch = f.frameMembers[leftRoofList][1];
    EXPECT_EQ(m.additionalColumns[0]->nodes[1], arch->nodes[arch->nodeCount - 1]);
    EXPECT_TRUE(hasNode(arch, m.additionalColumns[1]->nodes[1]));

    EXPECT_EQ(m.bracerFrames, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m.bracerTieCount, 9);
    ASSERT_EQ(m.bracers.size(), 27u);
    // Each bracer is its length from its foot on the side part, its top on the roof circle;
    // the foot at D = (L/2)/sin(omega/2) below the eave, omega the eave corner's angle.
    const double sx = -eaveX + footX, sy = eaveY, sl = std::hypot(sx, sy);
    const double rx = -eaveX - c[0], ry = eaveY - c[1];
    const double cosTheta = std::fabs((sx * -ry + sy * rx) / (sl * R));
    const double omega = M_PI - std::acos(cosTheta), D = 0.3 / std::sin(omega / 2);
    const Curve* bracer = m.bracers[0];
    EXPECT_NEAR(length(bracer), 0.6, 1e-9);
    EXPECT_NEAR(std::hypot(p1(bracer)[0] - c[0], p1(bracer)[1] - c[1]), R, 1e-9);
    EXPECT_GT(p1(bracer)[1], eaveY);
    expectPoint(p0(bracer), -eaveX - (footX - eaveX) * D / sl, eaveY - eaveY * D / sl, 1.0, "bracer foot");
    EXPECT_TRUE(hasNode(f.frameMembers[leftWallList][1], bracer->nodes[0]));
    EXPECT_TRUE(hasNode(arch, bracer->nodes[1]));
    // A tie joins the tops of the left and the right bracer of its frame.
    EXPECT_EQ(m.bracers[18]->nodes[0], m.bracers[0]->nodes[1]);
    EXPECT_EQ(m.bracers[18]->nodes[1], m.bracers[9]->nodes[1]);

    // A median at or below the one the corner gives a bracer of that length builds none.
    d.bracerMedianHeight = 0.9 * 0.3 / std::tan(omega / 2);
    regenerateGreenhouseModel(4);
    EXPECT_TRUE(greenhouseFrames.secondary.bracers.empty());
}

}  // namespace
