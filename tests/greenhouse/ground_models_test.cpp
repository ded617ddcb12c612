// The ground under the house and the joints on its members, against closed forms and
// published values: the box edge divisions, Terzaghi's bearing factors, Rankine's passive
// pressure in the spring limits, the restraint table of the solid ground, the supports at
// the member bases, the clamps on the purlins, the refusal of the solid ground for a house
// of three spans; and the face patches of a drawing's 3-D faces.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "greenhouse/box_edge_divisions.h"
#include "mesh/curve_division.h"
#include "greenhouse/clamp_symbols.h"
#include "greenhouse/dxf_face_patches.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/ground_springs.h"
#include "greenhouse/ground_spring_model.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/secondary_members.h"
#include "greenhouse/house_cover_surfaces.h"
#include "greenhouse/greenhouse_model_view.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/ground_supports.h"
#include "greenhouse/member_clamps.h"
#include "greenhouse/solid_ground_box.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/product_variants.h"
#include "graphics/rendering/render_switches.h"
#include "shell/fresh_model.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const double pi = std::acos(-1.0);

void expectPositions(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "point " << i;
}

TEST(BoxEdgeDivisions, EachKindPlacesItsPointsAsTheTableAndTheRowsSay) {
    BoxEdgeDivision boxEdgeDivision;
    boxEdgeDivision.refinementLength = 0.05;
    // 1.0 m graded: row 6 is the first with 24 h = 1.2 above 1.0, its inner unit 0.8 / 20.
    boxEdgeDivision.gradingRow = noBoxGradingRow;
    expectPositions(computeBoxEdgeDivisions(boxEdgeDivision, 1.0, 1, boxGradedInterval),
                    {0, .05, .10, .20, .36, .64, .80, .90, .95, 1.0});
    EXPECT_EQ(boxEdgeDivision.gradingRow, 6);
    // The next edge of the group keeps row 6 although 0.5 would choose row 3 by itself; each of
    // its two intervals of 0.25 is graded alike, u = (0.25 - 0.2) / 20.
    const double u = 0.05 / 20;
    // Interval i: a, a + h, a + 2h, a + 4h, a + 4h + 4u | b - 4h - 4u, b - 4h, b - 2h, b - h.
    std::vector<double> two;
    for (double a : {0.0, 0.25}) {
        const double b = a + 0.25;
        for (double x : {a, a + .05, a + .10, a + .20, a + .20 + 4 * u, b - .20 - 4 * u, b - .20, b - .10, b - .05})
            two.push_back(x);
    }
    two.push_back(0.5);
    expectPositions(computeBoxEdgeDivisions(boxEdgeDivision, 0.5, 2, boxGradedInterval), two);
    EXPECT_EQ(boxEdgeDivision.gradingRow, 6);
    // An edge no row covers (160 h = 8 below 10): the last row at h throughout, remembered.
    boxEdgeDivision.gradingRow = noBoxGradingRow;
    const std::vector<double> longEdge = computeBoxEdgeDivisions(boxEdgeDivision, 10.0, 1, boxGradedInterval);
    EXPECT_EQ(longEdge.size(), 16u);
    EXPECT_EQ(boxEdgeDivision.gradingRow, boxGradingRowCount - 1);
    EXPECT_NEAR(longEdge[1], 0.05, 1e-12);
    EXPECT_NEAR(longEdge[15], 10.0, 1e-12);

    expectPositions(computeBoxEdgeDivisions(boxEdgeDivision, 1.0, 1, boxRefinedAtStart), {0, .05, .1, .2, .4, 1.0});
    expectPositions(computeBoxEdgeDivisions(boxEdgeDivision, 1.0, 1, boxRefinedAtEnd), {0, .6, .8, .9, .95, 1.0});
    expectPositions(computeBoxEdgeDivisions(boxEdgeDivision, 1.0, 2, boxUnchanged), {0, .5, 1.0});
    std::vector<double> depth;
    for (int i = 0; i <= 8; ++i) depth.push_back(0.125 * i);
    for (double x : {1.1875, 1.5625, 2.0}) depth.push_back(x);
    expectPositions(computeBoxEdgeDivisions(boxEdgeDivision, 2.0, 8, boxGroundDepth), depth);
}

// Terzaghi's factors as textbooks tabulate them (Nq, Nc) and the undrained Nc of 5.14 at no
// friction, where the drained formula would tend to 5.71.
TEST(GroundSprings, BearingFactorsMeetTerzaghisTableAndFiveFourteenAtNoFriction) {
    struct Row {
        double phi, nq, nc;
    };
    for (const Row& r : {Row{20, 7.44, 17.69}, Row{30, 22.46, 37.16}, Row{35, 41.44, 57.75}}) {
        SCOPED_TRACE(r.phi);
        const BearingCapacityFactors f = computeBearingCapacityFactors(r.phi);
        EXPECT_NEAR(f.nq, r.nq, r.nq * 1e-3);
        EXPECT_NEAR(f.nc, r.nc, r.nc * 1e-3);
    }
    const BearingCapacityFactors none = computeBearingCapacityFactors(0);
    EXPECT_DOUBLE_EQ(none.nc, 5.14);
    EXPECT_NEAR(none.nq, 1.0, 1e-12);
    EXPECT_NEAR(none.ngamma, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(computeBearingCapacityFactors(0.00009).nc, 5.14);
    // Just above the threshold the drained formula holds: 1 + 3 pi / 2 in the limit.
    EXPECT_NEAR(computeBearingCapacityFactors(0.00011).nc, 1 + 1.5 * pi, 1e-3);
    // No friction: gamma D + 5.14 c; a given coefficient above 0.001 stands.
    EXPECT_NEAR(computeBearingPressure(0.0, 17000, 0.5, 20000, 0, 0.05), 17000 * 0.5 + 5.14 * 20000, 1e-6);
    EXPECT_DOUBLE_EQ(computeBearingPressure(0.002, 17000, 0.5, 20000, 30, 0.05), 0.002);
    const BearingCapacityFactors f30 = computeBearingCapacityFactors(30);
    EXPECT_NEAR(computeBearingPressure(0.001, 17000, 0.5, 20000, 30, 0.05),
                17000 * 0.5 * f30.nq + 20000 * f30.nc + 0.3 * 17000 * 0.05 * f30.ngamma, 1e-6);
}

TEST(GroundSprings, LateralLimitsFollowRankineDownTheUndergroundPart) {
    EXPECT_NEAR(passiveEarthPressureCoefficient(30), 3.0, 1e-12);
    // Kp 3, gamma 17 000, depth 0.4 in 8 intervals: springs at 1, 3, 5 and 7 eighths.
    const std::vector<double> limits = groundSpringLevelLimits(3.0, 17000, 0.4, 7);
    ASSERT_EQ(limits.size(), 4u);
    const double want[4] = {2550, 7650, 12750, 17850};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(limits[(size_t)i], want[i], 1e-9);
    // Beyond 8 intervals each odd node still gets its own level: 12 intervals, 6 levels, the
    // last at 11 twelfths.
    const std::vector<double> more = groundSpringLevelLimits(3.0, 17000, 0.4, 11);
    ASSERT_EQ(more.size(), 6u);
    EXPECT_NEAR(more[5], 3.0 * 17000 * 11 * 0.4 / 12, 1e-9);
}

class GreenhouseGround : public testing::Test {
protected:
    void SetUp() override {
        keptDefinition = greenhouseDefinition;
        keptSetup = houseSetup;
        keptSimple = simpleArchHouse;
        keptGround = groundSupportKind;
        startFreshModel();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        groundSupportKind = groundFixed;
    }
    void TearDown() override {
        greenhouseDefinition = keptDefinition;
        houseSetup = keptSetup;
        simpleArchHouse = keptSimple;
        groundSupportKind = keptGround;
        startFreshModel();
    }
    GreenhouseDefinition keptDefinition;
    GreenhouseHouseSetup keptSetup;
    uint8_t keptSimple;
    int16_t keptGround;
};

TEST_F(GreenhouseGround, TheResetMakesEighteenSetsAndEachRestraintStepsAsItsTableSays) {
    groundSupportKind = groundHinged;
    createGreenhouseBoundarySets();
    ASSERT_EQ(attributeSetTables.boundarySetCount, greenhouseBoundarySetCount);
    EXPECT_EQ(groundSupportKind, groundFixed);
    BoundarySet* const* s = greenhouseSupportSets();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s[fixedBoundaryEntry]->dofFree[k], 0) << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s[hingedBoundaryEntry]->dofFree[k], 0) << k;
    EXPECT_EQ(s[hingedBoundaryEntry]->dofFree[3], 1);
    // The translations each set restrains (x, y, z; 1 restrained).
    const int restrained[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s[restrainedXEntry + i]->dofFree[k], 1 - restrained[i][k]) << i << k;
    for (int e = firstFreeBoundaryEntry; e < greenhouseBoundarySetCount; ++e)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s[e]->dofFree[k], 1);

    // Row by row: the set before, then the set after adding x, y and z.
    struct Row {
        int16_t before, after[3];
    };
    constexpr int16_t none = -1;
    const Row rows[] = {
        {none, {restrainedXEntry, restrainedYEntry, restrainedZEntry}},
        {restrainedXEntry, {restrainedXEntry, restrainedXYEntry, restrainedXZEntry}},
        {restrainedYEntry, {restrainedXYEntry, restrainedYEntry, restrainedYZEntry}},
        {restrainedZEntry, {restrainedXZEntry, restrainedYZEntry, restrainedZEntry}},
        {restrainedXYEntry, {restrainedXYEntry, restrainedXYEntry, restrainedXYZEntry}},
        {restrainedXZEntry, {restrainedXZEntry, restrainedXYZEntry, restrainedXZEntry}},
        {restrainedYZEntry, {restrainedXYZEntry, restrainedYZEntry, restrainedYZEntry}},
        {restrainedXYZEntry, {restrainedXYZEntry, restrainedXYZEntry, restrainedXYZEntry}},
        {fixedBoundaryEntry, {fixedBoundaryEntry, fixedBoundaryEntry, fixedBoundaryEntry}},
        {hingedBoundaryEntry, {hingedBoundaryEntry, hingedBoundaryEntry, hingedBoundaryEntry}},
    };
    const double at[3] = {0, 0, 0};
    Node* node = addNodeAt(at);
    for (const Row& r : rows)
        for (int16_t axis = 0; axis < 3; ++axis) {
            node->boundarySet = r.before == none ? nullptr : s[r.before];
            addNodeRestraint(node, axis);
            EXPECT_EQ(node->boundarySet, s[r.after[axis]]) << "from " << r.before << " axis " << axis;
        }
    node->boundarySet = nullptr;
    addNodeRestraint(node, 3);
    EXPECT_EQ(node->boundarySet, nullptr);
    // A node whose edge lies on a side face and the bottom: x then y gives XY; a corner XYZ.
    addNodeRestraint(node, 0), addNodeRestraint(node, 1);
    EXPECT_EQ(node->boundarySet, s[restrainedXYEntry]);
    addNodeRestraint(node, 2);
    EXPECT_EQ(node->boundarySet, s[restrainedXYZEntry]);
}

// Fixed ground holds the foot of every side member; hinged ground with the underground
// rafters also the lowest node of each underground part and the underground purlins.
TEST_F(GreenhouseGround, SupportsHoldTheMemberBasesOfTheirKind) {
    struct Case {
        const char* name;
        int16_t ground;
        uint8_t underground, purlin;
    };
    for (const Case c : {Case{"fixed", groundFixed, 0, 0}, Case{"hinged", groundHinged, 0, 0},
                         Case{"fixed, underground", groundFixed, 1, 1},
                         Case{"hinged, underground with purlin", groundHinged, 1, 1}}) {
        SCOPED_TRACE(c.name);
        groundSupportKind = c.ground;
        greenhouseDefinition.undergroundRafterOn = c.underground;
        greenhouseDefinition.undergroundPurlinOn = c.purlin;
        regenerateGreenhouseModel(4);
        ASSERT_TRUE(greenhouseBoundarySetsInTable());
        EXPECT_EQ(attributeSetTables.boundarySetCount, greenhouseBoundarySetCount);
        const GreenhouseFrameLists& f = greenhouseFrames;
        BoundarySet* set = greenhouseSupportSets()[c.ground == groundFixed ? fixedBoundaryEntry : hingedBoundaryEntry];
        std::unordered_set<const Node*> held;
        for (int16_t list : {leftWallList, f.rightWallList})
            for (int16_t i = 0; i < f.frameCount; ++i) {
                const Node* foot = f.frameMembers[list][i]->nodes[0];
                EXPECT_NEAR(foot->coordinates[1], 0.0, 1e-12);
                held.insert(foot);
            }
        if (c.ground == groundHinged && c.underground) {
            ASSERT_GE(f.leftUndergroundList, 0);
            for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList}) {
                for (int16_t i = 0; i < f.frameCount; ++i) {
                    const Curve* part = f.frameMembers[list][i];
                    held.insert(part->nodes[part->nodeCount - 1]);
                }
                for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
                    const Curve* p = f.longitudinalMembers[list][j];
                    for (int16_t k = 0; k < p->nodeCount; ++k) held.insert(p->nodes[k]);
                }
            }
        }
        int32_t supported = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            EXPECT_EQ(n->boundarySet, held.count(n) ? set : nullptr) << "node " << i;
            supported += n->boundarySet != nullptr;
        }
        EXPECT_EQ(supported, (int32_t)held.size());
    }
}

// A purlin with a clamp kind gets its own node at each rafter it crosses, joined to the
// rafter's by a zero-length beam-interface element; "Fixed" keeps the shared nodes.
TEST_F(GreenhouseGround, AClampedPurlinGetsAZeroLengthClampAtEachRafter) {
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 11);
    const int32_t nodesFixed = modelTables.nodeCount, curvesFixed = modelTables.curveCount;
    // "Fixed" everywhere: no clamp curve.
    EXPECT_EQ(greenhouseFrames.firstClampCurve, curvesFixed);
    Curve* purlin = f.longitudinalMembers[leftRoofList][1];
    int32_t purlinIndex = -1;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i] == purlin) purlinIndex = i;
    ASSERT_GE(purlinIndex, 0);
    PropertySet* clamp = memberKindSets[20];
    ASSERT_EQ(clamp->elementType, elementBeamInterface);
    setMemberClampEntry(purlin, clamp, clampLongitudinal);
    EXPECT_EQ(findMemberClampEntry(purlin).clampSet, clamp);
    // A curve without an entry, and a set of another kind, stand for "Fixed".
    EXPECT_EQ(findMemberClampEntry(f.frameMembers[leftRoofList][0]).clampSet, nullptr);
    setMemberClampEntry(f.longitudinalMembers[leftRoofList][2], memberKindSets[rafterSetEntry], clampLongitudinal);
    EXPECT_EQ(findMemberClampEntry(f.longitudinalMembers[leftRoofList][2]).clampSet, nullptr);

    regenerateGreenhouseModel(4);
    // The sets are made again with the tables.
    clamp = memberKindSets[20];
    purlin = modelTables.curveTable[purlinIndex];
    ASSERT_EQ(findMemberClampEntry(purlin).clampSet, clamp);
    EXPECT_EQ(findMemberClampEntry(purlin).direction, clampLongitudinal);
    EXPECT_EQ(modelTables.nodeCount, nodesFixed + 11);
    ASSERT_EQ(modelTables.curveCount, curvesFixed + 11);
    for (int32_t i = curvesFixed; i < modelTables.curveCount; ++i) {
        SCOPED_TRACE(i);
        const Curve* c = modelTables.curveTable[i];
        ASSERT_EQ(c->lineElementCount, 1);
        const Element* e = c->lineElements[0];
        EXPECT_EQ(e->propertySet, clamp);
        EXPECT_EQ(e->propertySet->elementType, elementBeamInterface);
        const Node *own = c->nodes[0], *rafter = c->nodes[1];
        EXPECT_NE(own, rafter);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(own->coordinates[k], rafter->coordinates[k]);
        EXPECT_EQ(findClampCurveAtNode(own), c);
        // The purlin's node is its own, the rafter keeps the shared one.
        bool onPurlin = false;
        for (int16_t k = 0; k < purlin->nodeCount; ++k) onPurlin = onPurlin || purlin->nodes[k] == own;
        EXPECT_TRUE(onPurlin);
        // The rafter's two elements at an arch purlin, then the purlin's one or two.
        const bool end = own == purlin->nodes[0] || own == purlin->nodes[purlin->nodeCount - 1];
        EXPECT_EQ(c->attachedElementCount, end ? 3 : 4);
    }
    // Back to "Fixed": the shared nodes again.
    setMemberClampEntry(purlin, nullptr, clampLongitudinal);
    regenerateGreenhouseModel(4);
    EXPECT_EQ(modelTables.nodeCount, nodesFixed);
    EXPECT_EQ(modelTables.curveCount, curvesFixed);
}

// Rafter pipe 22.2 x 1.2 mm in a frame of metres: A = pi t (2R - t), I = (pi / 4)(R^4 - (R - t)^4),
// J = 2I, and the steel's E 2.0e8 kN/m2 as 2.0e11 N/m2.
TEST_F(GreenhouseGround, TheRafterSetTakesThePipesSectionAndTheSteelInNewtonsAndMetres) {
    greenhouseDefinition.rafterSection = {pipeSectionShape, {22.2, 22.2, 1.2, 0}};
    regenerateGreenhouseModel(4);
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    const double r = 11.1, t = 1.2, mm = 1e-3;
    const double inertia = pi / 4 * (std::pow(r, 4) - std::pow(r - t, 4));
    EXPECT_NEAR(inertia, 4378.4, 0.1);
    EXPECT_NEAR(rafter->parameters.sectionArea[0], 7.917e-5, 1e-8);
    EXPECT_NEAR(rafter->parameters.sectionArea[0], pi * t * (2 * r - t) * mm * mm, 1e-15);
    EXPECT_NEAR(rafter->parameters.inertiaY[0], inertia * std::pow(mm, 4), 1e-20);
    EXPECT_NEAR(rafter->parameters.inertiaZ[0], inertia * std::pow(mm, 4), 1e-20);
    EXPECT_NEAR(rafter->parameters.torsionalConstant[0], 2 * inertia * std::pow(mm, 4), 1e-20);
    EXPECT_DOUBLE_EQ(rafter->parameters.modulusX[0], 2.0e11);
    EXPECT_DOUBLE_EQ(rafter->parameters.poissonXY[0], 0.3);
}

TEST_F(GreenhouseGround, ThreeSpansRefuseTheSolidGroundWithItsNotice) {
    struct Case {
        const char* name;
        int16_t spans, ground;
        size_t notices;
    };
    for (const Case c : {Case{"three spans, solid", 3, groundSolidModel, 1}, Case{"three spans, fixed", 3, groundFixed, 0}}) {
        SCOPED_TRACE(c.name);
        AnsweredMessageBoxes boxes;
        simpleArchHouse = 0;
        houseSetup.spanCount = c.spans;
        groundSupportKind = c.ground;
        analysisSettings.modelClass = modelPlane;
        EXPECT_FALSE(generateSolidGroundModel());
        ASSERT_EQ(boxes.boxes().size(), c.notices);
        if (c.notices) EXPECT_EQ(boxes.boxes()[0].text, "3D solid boundary conditions cannot be applied to this model.");
        // No box is made: the model class stays.
        EXPECT_EQ(analysisSettings.modelClass, modelPlane);
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            EXPECT_NE(modelTables.elementTable[i]->nodeCount, 8);
    }
}

// Two squares sharing an edge, the second turned about it by the fold angle.
DxfFacePatches foldedPair(double degrees, bool sameWay = false) {
    DxfFacePatches p = {};
    const double a = degrees * pi / 180;
    const double first[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    addDxfFace(p, first);
    const double far[2][3] = {{1 + std::cos(a), 0, std::sin(a)}, {1 + std::cos(a), 1, std::sin(a)}};
    // Shared side (1,0,0)-(1,1,0): the first face runs it upward, the second downward, unless
    // the second runs it the same way.
    if (!sameWay) {
        const double second[4][3] = {{1, 0, 0}, {far[0][0], far[0][1], far[0][2]}, {far[1][0], far[1][1], far[1][2]}, {1, 1, 0}};
        addDxfFace(p, second);
    } else {
        const double second[4][3] = {{1, 0, 0}, {1, 1, 0}, {far[1][0], far[1][1], far[1][2]}, {far[0][0], far[0][1], far[0][2]}};
        addDxfFace(p, second);
    }
    return p;
}

TEST(DxfFacePatches, AFoldOfThirtyDegreesSplitsThePatchesAndOneOfTenJoinsThem) {
    struct Case {
        double fold;
        bool sameWay;
        size_t patches;
    };
    for (const Case c : {Case{30, false, 2}, Case{10, false, 1}, Case{30, true, 2}, Case{10, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.fold << (c.sameWay ? " same way" : ""));
        DxfFacePatches p = foldedPair(c.fold, c.sameWay);
        buildDxfFacePatches(p);
        ASSERT_EQ(p.patches.size(), c.patches);
        if (c.patches == 1) {
            // One closed boundary round the six outer vertices.
            ASSERT_EQ(p.patchBoundaries[0].size(), 1u);
            EXPECT_EQ(p.patchBoundaries[0][0].size(), 7u);
            EXPECT_EQ(p.patchBoundaries[0][0].front(), p.patchBoundaries[0][0].back());
        } else {
            for (const auto& b : p.patchBoundaries) {
                ASSERT_EQ(b.size(), 1u);
                EXPECT_EQ(b[0].size(), 5u);
            }
        }
    }
    // The sign: faces that run the shared side the same way have opposite normals, and their
    // fold is counted reversed: flat either way.
    for (bool sameWay : {false, true}) {
        DxfFacePatches flat = foldedPair(0, sameWay);
        buildDxfFacePatches(flat);
        const FaceEdgeRecord* shared = nullptr;
        for (const FaceEdgeRecord& e : flat.edges)
            if (e.faceCount == 2) shared = &e;
        ASSERT_NE(shared, nullptr);
        EXPECT_NEAR(faceFoldCosine(flat, *shared), 1.0, 1e-12);
    }
}

TEST(DxfFacePatches, FacesOnOneEdgeBeyondTwoBoundTheirOwnPatches) {
    AnsweredMessageBoxes boxes;
    // Three fins on the edge (0,0,0)-(0,0,1) at 0, 120 and 240 degrees, in one plane each.
    DxfFacePatches p = {};
    for (int k = 0; k < 3; ++k) {
        const double a = k * 2 * pi / 3, c = std::cos(a), s = std::sin(a);
        const double fin[4][3] = {{0, 0, 0}, {c, s, 0}, {c, s, 1}, {0, 0, 1}};
        addDxfFace(p, fin);
    }
    buildDxfFacePatches(p);
    EXPECT_EQ(p.patches.size(), 3u);
    EXPECT_TRUE(boxes.boxes().empty());

    // Ten fins on one edge: the tenth is not listed by the edge, bounds its own patch and is
    // reported.
    DxfFacePatches ten = {};
    for (int k = 0; k < 10; ++k) {
        const double a = k * 2 * pi / 10, c = std::cos(a), s = std::sin(a);
        const double fin[4][3] = {{0, 0, 0}, {c, s, 0}, {c, s, 1}, {0, 0, 1}};
        addDxfFace(ten, fin);
    }
    buildDxfFacePatches(ten);
    EXPECT_EQ(ten.patches.size(), 10u);
    EXPECT_EQ(ten.facesBeyondEdgeCapacity, 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, edgeFaceCapacityText);
}

TEST(DxfFacePatches, CornersAndVertexNumbersMakeTheirFacesOrAreRefused) {
    AnsweredMessageBoxes boxes;
    DxfFacePatches p = {};
    const double triangle[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1 + 1e-9, 0}};
    const double quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1 + 1e-7, 0}};
    addDxfFace(p, triangle);
    addDxfFace(p, quad);
    ASSERT_EQ(p.faces.size(), 2u);
    EXPECT_EQ(p.faces[0].vertexCount, 3);
    EXPECT_EQ(p.faces[1].vertexCount, 4);
    // The corners shared by the two faces are the same vertices.
    EXPECT_EQ(p.vertices.size(), 4u);

    beginPolyfaceMesh(p);
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        const double at[3] = {x, 5, 0};
        addPolyfaceVertex(p, at);
    }
    const int32_t good[4] = {1, 2, 3, 3}, repeated[4] = {5, 5, 5, 0}, beyond[4] = {1, 2, 6, 0};
    EXPECT_TRUE(addPolyfaceFace(p, good));
    EXPECT_EQ(p.faces.back().vertexCount, 3);
    EXPECT_EQ(p.faces.back().vertices[0], 4);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(addPolyfaceFace(p, repeated));
    EXPECT_FALSE(addPolyfaceFace(p, beyond));
    EXPECT_EQ(p.faces.size(), 3u);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Insufficient node ");
    EXPECT_EQ(boxes.boxes()[1].text, polyfaceVertexBeyondCountText);
}

// The loop of a clamp in the middle of a purlin crossing a rafter of the arch: the purlin
// runs along the house (+z), so the loop spans twice the purlin's depth that way and twice
// the rafter's across it; its offset axis is square to both members and turns over with
// the clamp's direction while the along-house part stays.
TEST_F(GreenhouseGround, AClampLoopIsSizedByBothMembersAndTurnsWithTheDirection) {
    regenerateGreenhouseModel(4);
    const int32_t curvesFixed = modelTables.curveCount;
    Curve* purlin = greenhouseFrames.longitudinalMembers[leftRoofList][1];
    int32_t purlinIndex = -1;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i] == purlin) purlinIndex = i;
    setMemberClampEntry(purlin, memberKindSets[20], clampLateral);
    regenerateGreenhouseModel(4);
    ASSERT_EQ(modelTables.curveCount, curvesFixed + 11);
    const Curve* clamp = modelTables.curveTable[curvesFixed + 5];
    ASSERT_EQ(clamp->attachedElementCount, 4);
    // Pipes in millimetres in a house in metres: the depth is the diameter.
    const double rafterDepth = memberKindSets[rafterSetEntry]->sectionValues[0] * 0.001;
    const double purlinDepth = memberKindSets[purlinSetEntry]->sectionValues[0] * 0.001;
    ASSERT_GT(rafterDepth, 0.0);
    EXPECT_DOUBLE_EQ(getSectionDepth(memberKindSets[rafterSetEntry]), rafterDepth);
    const double s1 = 2 * rafterDepth, s2 = 2 * purlinDepth, s3 = rafterDepth + purlinDepth;
    const double* a = clamp->nodes[0]->coordinates;
    double lateral[8][3], longitudinal[8][3];
    ASSERT_EQ(computeClampSymbolCorners(clamp, lateral), clampSymbolMade);
    auto distance = [](const double* p, const double* q) {
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    };
    EXPECT_NEAR(distance(lateral[0], lateral[1]), s1, 1e-12);
    EXPECT_NEAR(lateral[0][2] - lateral[5][2], 2 * s2, 1e-12);
    // The mean of the corners with f3 = +1 lies s3 along the offset axis.
    double offset[3];
    for (int k = 0; k < 3; ++k) offset[k] = (lateral[0][k] + lateral[1][k] + lateral[4][k] + lateral[5][k]) / 4 - a[k];
    EXPECT_NEAR(std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]), s3, 1e-12);
    EXPECT_NEAR(offset[2], 0.0, 1e-12);
    // Square to the rafter: to the chord between its nodes either side of the crossing.
    std::vector<const double*> fars;
    for (int j = 0; j < clamp->attachedElementCount; ++j) {
        const Element* e = clamp->attachedElements[j];
        if (e->propertySet != memberKindSets[rafterSetEntry]) continue;
        const double* n0 = e->nodes[0]->coordinates;
        fars.push_back(distance(n0, a) < 1e-9 ? e->nodes[1]->coordinates : n0);
    }
    ASSERT_EQ(fars.size(), 2u);
    const double chord[3] = {fars[1][0] - fars[0][0], fars[1][1] - fars[0][1], fars[1][2] - fars[0][2]};
    EXPECT_NEAR(offset[0] * chord[0] + offset[1] * chord[1] + offset[2] * chord[2], 0.0, 1e-12);
    setMemberClampEntry(modelTables.curveTable[purlinIndex], memberKindSets[20], clampLongitudinal);
    ASSERT_EQ(computeClampSymbolCorners(clamp, longitudinal), clampSymbolMade);
    const double f2[8] = {1, 1, 0.5, -0.5, -1, -1, -0.5, 0.5};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(lateral[c][0] - a[0] + longitudinal[c][0] - a[0], 0.0, 1e-12);
        EXPECT_NEAR(lateral[c][1] - a[1] + longitudinal[c][1] - a[1], 0.0, 1e-12);
        EXPECT_NEAR(lateral[c][2] - a[2] + longitudinal[c][2] - a[2], 2 * f2[c] * s2, 1e-12);
    }
    // Not a beam interface, or a crossing on no member: no loop.
    Element* link = clamp->lineElements[0];
    PropertySet* kept = link->propertySet;
    link->propertySet = memberKindSets[rafterSetEntry];
    EXPECT_EQ(computeClampSymbolCorners(clamp, lateral), clampNotInterface);
    link->propertySet = kept;
    Node loose{};
    Node* crossing = clamp->nodes[0];
    clamp->nodes[0] = &loose;
    EXPECT_EQ(computeClampSymbolCorners(clamp, lateral), clampOnNoMember);
    {
        // Told once in the run, however many such clamps are drawn.
        AnsweredMessageBoxes boxes;
        drawClampSymbol(clamp);
        drawClampSymbol(clamp);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Assigned stringer curve cannot be found.");
    }
    clamp->nodes[0] = crossing;
}

// Depths in the frame unit by shape; other shapes add nothing to the maxima.
TEST_F(GreenhouseGround, ASectionDepthIsTheDiameterOrTheLargerSideAndOtherShapesHaveNone) {
    regenerateGreenhouseModel(4);
    PropertySet set{};
    set.sectionLengthUnit = 2;   // mm, the house in m
    const struct {
        int16_t shape;
        double values[3], depth;
    } cases[] = {{0, {40, 0, 0}, 0.04},      {15, {48.1, 48.1, 2.1}, 0.0481}, {10, {60, 60, 3}, 0.06},
                 {2, {30, 60, 0}, 0.06},    {7, {200, 100, 5}, 0.2},         {12, {80, 50, 3}, 0.08},
                 {5, {100, 100, 100}, 0.0}, {1, {100, 100, 0}, 0.0}};
    for (const auto& c : cases) {
        set.sectionShape = c.shape;
        for (int k = 0; k < 3; ++k) set.sectionValues[k] = c.values[k];
        EXPECT_NEAR(getSectionDepth(&set), c.depth, 1e-15) << c.shape;
    }
    EXPECT_EQ(getSectionDepth(nullptr), 0.0);
    memberKindSets[rafterSetEntry]->sectionShape = 5;
    memberKindSets[purlinSetEntry]->sectionShape = 5;
    EXPECT_EQ(getRafterPurlinDepth(), 0.0);
    memberKindSets[purlinSetEntry]->sectionShape = 15;
    EXPECT_DOUBLE_EQ(getRafterPurlinDepth(), memberKindSets[purlinSetEntry]->sectionValues[0] * 0.001);
}

// The shaded colour: the set's own at weight 1 and grey 0.7 at 0 in the greenhouse; elsewhere
// the set's own only when the views colour by set.
TEST(SetColours, TheShadedColourBlendsTowardGreyInTheGreenhouseOnly) {
    const ProductVariant keptVariant = productVariant;
    const uint8_t keptByProperty = colorByPropertySet;
    PropertySet set{};
    set.colour[0] = 255, set.colour[1] = 51, set.colour[2] = 0;
    float c[4];
    setColourFractions(&set, c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.2f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    productVariant = variantGreenhouse;
    const struct {
        double weight;
        float rgb[3];
    } blends[] = {{1, {1.0f, 0.2f, 0.0f}}, {0, {0.7f, 0.7f, 0.7f}}, {0.5, {0.85f, 0.45f, 0.35f}}};
    for (const auto& b : blends) {
        shadedSetColourFractions(&set, b.weight, c);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], b.rgb[k], 1e-6) << b.weight << " " << k;
        EXPECT_FLOAT_EQ(c[3], 1.0f);
    }
    productVariant = variantStandard;
    colorByPropertySet = 1;
    shadedSetColourFractions(&set, 0.0, c);
    EXPECT_FLOAT_EQ(c[1], 0.2f);
    colorByPropertySet = 0;
    shadedSetColourFractions(&set, 1.0, c);
    EXPECT_FLOAT_EQ(c[0], 0.7f);
    productVariant = keptVariant;
    colorByPropertySet = keptByProperty;
}

// The cover of the arch of 11 frames: each outer line of rafters gets 10 bays of
// quadrilaterals between neighbouring rafters, each gable its wall strips, its roof strips
// and one ridge triangle, and the floor one quadrilateral on the four corner feet, at
// x = +-baseWidth/2 and z = 0 and 10 rafter intervals.
TEST_F(GreenhouseGround, TheCoverSurfacesSpanTheOuterRaftersTheGablesAndTheFloorOnce) {
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_EQ(f.frameCount, 11);
    ASSERT_EQ(modelTables.surfaceMeshCount, 0);
    buildHouseCoverSurfaces();
    ASSERT_EQ(modelTables.surfaceMeshCount, 7);
    EXPECT_EQ(houseCoverSurfaces().coverSurfaceCount, 6);
    EXPECT_EQ(houseFloorSurface(), modelTables.surfaceMeshTable[6]);
    Curve* const* walls = f.frameMembers[leftWallList];
    Curve* const* roofs = f.frameMembers[leftRoofList];
    const int w = walls[0]->nodeCount, k = roofs[0]->nodeCount;
    ASSERT_GE(w, 2);
    ASSERT_GE(k, 3);
    const int lists[4] = {leftWallList, f.rightWallList, leftRoofList, f.rightRoofList};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const SurfaceMesh* s = modelTables.surfaceMeshTable[g];
        Curve* const* c = f.frameMembers[lists[g]];
        EXPECT_EQ(s->elementCount, 10 * (c[0]->nodeCount - 1));
        EXPECT_EQ(s->nodeCount, 11 * c[0]->nodeCount);
        const Element* e = s->elements[0];
        ASSERT_EQ(e->nodeCount, 4);
        EXPECT_EQ(e->nodes[0], c[0]->nodes[0]);
        EXPECT_EQ(e->nodes[1], c[0]->nodes[1]);
        EXPECT_EQ(e->nodes[2], c[1]->nodes[1]);
        EXPECT_EQ(e->nodes[3], c[1]->nodes[0]);
        EXPECT_EQ(e->propertySet, coverPropertySet());
        EXPECT_TRUE(s->shown && s->visible);
    }
    for (int g = 4; g < 6; ++g) {
        SCOPED_TRACE(g);
        const int r = g == 4 ? 0 : 10;
        const SurfaceMesh* s = modelTables.surfaceMeshTable[g];
        ASSERT_EQ(s->elementCount, w + k - 2);
        const Element* ridge = s->elements[s->elementCount - 1];
        ASSERT_EQ(ridge->nodeCount, 3);
        const Curve* left = f.frameMembers[leftRoofList][r];
        const Curve* right = f.frameMembers[f.rightRoofList][r];
        EXPECT_EQ(ridge->nodes[0], left->nodes[k - 2]);
        EXPECT_EQ(ridge->nodes[1], right->nodes[k - 2]);
        EXPECT_EQ(ridge->nodes[2], left->nodes[k - 1]);
        const Element* foot = s->elements[0];
        EXPECT_EQ(foot->nodes[0], f.frameMembers[leftWallList][r]->nodes[0]);
        EXPECT_EQ(foot->nodes[3], f.frameMembers[f.rightWallList][r]->nodes[0]);
    }
    const SurfaceMesh* floor = modelTables.surfaceMeshTable[6];
    ASSERT_EQ(floor->elementCount, 1);
    const double half = greenhouseDefinition.baseWidth / 2, length = 10 * greenhouseDefinition.rafterInterval;
    const double corners[4][2] = {{-half, 0}, {half, 0}, {half, length}, {-half, length}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(floor->elements[0]->nodes[c]->coordinates[0], corners[c][0], 1e-9) << c;
        EXPECT_NEAR(floor->elements[0]->nodes[c]->coordinates[2], corners[c][1], 1e-9) << c;
    }
    // Once only; discarded, it starts again from the walls.
    buildHouseCoverSurfaces();
    EXPECT_EQ(modelTables.surfaceMeshCount, 7);
    discardHouseCoverSurfaces();
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(houseFloorSurface(), nullptr);
    buildHouseCoverSurfaces();
    ASSERT_EQ(modelTables.surfaceMeshCount, 7);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elements[0]->nodes[0], walls[0]->nodes[0]);
    // A rebuild of the frame takes them away with the model.
    regenerateGreenhouseModel(4);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(houseFloorSurface(), nullptr);
}

// Only the floor's faces take the floor's shading class 32730: a cover's face, a face of no
// surface and any face while no floor is built take 0, and the second code is always 0.
// The floor's projection places its four corner feet and leaves the other nodes alone.
TEST_F(GreenhouseGround, OnlyTheFloorFacesTakeTheFloorShadingCodeAndTheFloorNodesAreProjected) {
    regenerateGreenhouseModel(4);
    RenderFace face{};
    int16_t code = -1, second = -1;
    getFloorFaceShadingCode(&face, &code, &second);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(second, 0);
    buildHouseCoverSurfaces();
    ASSERT_EQ(modelTables.surfaceMeshCount, 7);
    const struct {
        int32_t surface;
        int16_t code;
    } cases[] = {{-1, 0}, {0, 0}, {3, 0}, {5, 0}, {6, 32730}};
    for (const auto& c : cases) {
        face.surface = c.surface < 0 ? nullptr : modelTables.surfaceMeshTable[c.surface];
        code = second = -1;
        getFloorFaceShadingCode(&face, &code, &second);
        EXPECT_EQ(code, c.code) << "surface " << c.surface;
        EXPECT_EQ(second, 0) << "surface " << c.surface;
    }
    const SurfaceMesh* floor = modelTables.surfaceMeshTable[6];
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        for (double& s : modelTables.nodeTable[n]->screenCoordinates) s = -12345;
    projectFloorSurfaceNodes();
    for (int32_t n = 0; n < floor->nodeCount; ++n) {
        double want[3];
        projectPointToScreen(floor->nodes[n]->coordinates, want, 3);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(floor->nodes[n]->screenCoordinates[k], want[k]) << n << " " << k;
    }
    const Node* eaveNode = greenhouseFrames.frameMembers[leftRoofList][0]->nodes[1];
    EXPECT_EQ(eaveNode->screenCoordinates[0], -12345) << "a roof node is not the floor's";
    discardHouseCoverSurfaces();
    face.surface = nullptr;
    getFloorFaceShadingCode(&face, &code, &second);
    EXPECT_EQ(code, 0);
}

}  // namespace

// The solid ground of the default house (6 m between the feet, 11 frames 1 m apart,
// underground depth 0.5 m, model depth x2, pedestal 0.1 m, so h = 0.05 and the box 1 m deep
// and 1 m beyond the feet): across, 5 fine intervals in each outer cell and row 11's 14
// between the feet (128 h = 6.4 is the first above 6); along, 5 + 10 x 9 (row 6, 24 h = 1.2
// above 1) + 5; down, the rafters' 8 intervals over the upper half and 3 below. So
// 25 x 101 x 12 nodes, 24 x 100 x 11 hexahedra, 8 x 12 x 1 m3, 9 cells of 6 faces of which
// 12 are shared, and 30 faces outside, all but the 9 on top with rollers across them.
TEST_F(GreenhouseGround, TheSolidGroundIsABoxOfHexahedraUnderTheFeetSharingTheirNodes) {
    struct Case {
        const char* name;
        uint8_t underground;
    };
    for (const Case c : {Case{"no underground part", 0}, Case{"underground rafters and purlins", 1}}) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        groundSupportKind = groundSolidModel;
        greenhouseDefinition.undergroundRafterOn = c.underground;
        greenhouseDefinition.undergroundPurlinOn = c.underground;
        const int16_t order = ElementOrder;
        regenerateGreenhouseModel(4);
        EXPECT_EQ(ElementOrder, order);
        const SolidGroundBox& box = solidGroundBox();
        ASSERT_EQ(box.volumeCount, 9);
        EXPECT_EQ(analysisSettings.modelClass, modelVolume);
        EXPECT_NEAR(box.depth, 1.0, 1e-12);
        EXPECT_NEAR(greenhouseDefinition.groundBoxMargin, 1.0, 1e-12);
        std::unordered_set<const Node*> nodes;
        std::unordered_set<const SurfaceMesh*> faces;
        int32_t elements = 0;
        double volume = 0, lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
        int32_t negative = 0;
        for (int32_t v = modelTables.volumeMeshCount - box.volumeCount; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* cell = modelTables.volumeMeshTable[v];
            for (int16_t k = 0; k < cell->surfaceCount; ++k) faces.insert(cell->surfaces[k]);
            for (int32_t e = 0; e < cell->elementCount; ++e) {
                const Element* hexa = cell->elements[e];
                ASSERT_EQ(hexa->nodeCount, 8);
                ASSERT_EQ(hexa->propertySet, memberKindSets[groundSetEntry]) << "the soil";
                ++elements;
                volume += solid_measures::volumeOf(hexa);
                for (const solid_measures::Point& p : solid_measures::integrationPoints(8))
                    negative += solid_measures::jacobianAt(hexa, p) <= 0;
                for (int q = 0; q < 8; ++q) {
                    nodes.insert(hexa->nodes[q]);
                    for (int k = 0; k < 3; ++k)
                        lo[k] = std::fmin(lo[k], hexa->nodes[q]->coordinates[k]),
                        hi[k] = std::fmax(hi[k], hexa->nodes[q]->coordinates[k]);
                }
            }
        }
        EXPECT_EQ(nodes.size(), 25u * 101u * 12u);
        EXPECT_EQ(elements, 24 * 100 * 11);
        EXPECT_EQ(negative, 0);
        EXPECT_NEAR(volume, 8.0 * 12.0 * 1.0, 1e-9);
        const double wantLo[3] = {-4, -1, -1}, wantHi[3] = {4, 0, 11};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], wantLo[k], 1e-9) << k;
            EXPECT_NEAR(hi[k], wantHi[k], 1e-9) << k;
        }
        EXPECT_EQ(faces.size(), 9u * 6u - 12u);
        EXPECT_EQ(box.faces.size(), 30u);
        for (const Node* n : nodes) {
            if (std::fabs(n->coordinates[1]) < 1e-9) EXPECT_EQ(n->layerNumber, 0);
            if (std::fabs(n->coordinates[1] + 1) < 1e-9) EXPECT_EQ(n->layerNumber, 11);
        }
        // The frames stand on the box: their feet, and the underground parts inside it, are its nodes.
        const GreenhouseFrameLists& f = greenhouseFrames;
        int32_t missing = 0, members = 0;
        for (int16_t list : {leftWallList, f.rightWallList})
            for (int16_t i = 0; i < f.frameCount; ++i) missing += !nodes.count(f.frameMembers[list][i]->nodes[0]);
        if (c.underground) {
            for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList}) {
                ASSERT_GE(list, 0);
                for (int16_t i = 0; i < f.frameCount; ++i) {
                    const Curve* part = f.frameMembers[list][i];
                    for (int16_t k = 0; k < part->nodeCount; ++k) missing += !nodes.count(part->nodes[k]);
                }
                ASSERT_GT(f.longitudinalMemberCounts[list], 0);
                const Curve* purlin = f.longitudinalMembers[list][0];
                EXPECT_GT(purlin->lineElementCount, 0);
                for (int16_t k = 0; k < purlin->nodeCount; ++k) missing += !nodes.count(purlin->nodes[k]);
                members += purlin->nodeCount;
            }
            EXPECT_EQ(members, 2 * (10 * 9 + 1));
        }
        EXPECT_EQ(missing, 0);

        // Rollers on the outer faces but the ground's surface: of the 25 x 101 x 12 nodes all
        // but the 23 x 99 x 10 inside and the 23 x 99 inside the top, the feet among those free.
        const BoundarySet* const* sets = greenhouseSupportSets();
        int32_t held = 0;
        for (const Node* n : nodes) held += n->boundarySet != nullptr;
        EXPECT_EQ(held, 25 * 101 * 12 - 23 * 99 * 10 - 23 * 99);
        auto setAt = [&](double x, double y, double z) -> const BoundarySet* {
            for (const Node* n : nodes)
                if (std::fabs(n->coordinates[0] - x) + std::fabs(n->coordinates[1] - y) + std::fabs(n->coordinates[2] - z) < 1e-9)
                    return n->boundarySet;
            ADD_FAILURE() << "no node at " << x << ", " << y << ", " << z;
            return nullptr;
        };
        EXPECT_EQ(setAt(-4, -1, -1), sets[restrainedXYZEntry]) << "a bottom corner";
        EXPECT_EQ(setAt(4, -1, 5), sets[restrainedXYEntry]) << "side and bottom";
        EXPECT_EQ(setAt(0, -1, 11), sets[restrainedYZEntry]) << "end and bottom";
        EXPECT_EQ(setAt(-4, 0, 11), sets[restrainedXZEntry]) << "side and end, at the surface";
        EXPECT_EQ(setAt(-4, 0, 5), sets[restrainedXEntry]) << "a side at the surface";
        EXPECT_EQ(setAt(0, -1, 5), sets[restrainedYEntry]) << "the bottom";
        EXPECT_EQ(setAt(0, 0, 11), sets[restrainedZEntry]) << "an end at the surface";
        EXPECT_EQ(setAt(3, 0, 5), nullptr) << "a foot";
        EXPECT_EQ(setAt(0, 0, 5), nullptr) << "the surface";
        EXPECT_EQ(setAt(0, -0.5, 5), nullptr) << "inside";
    }
    groundSupportKind = groundFixed;
}

// Framed houses of one and two spans: 5 and 6 cells across (the walls and each column
// line between), 3 along, every hexahedron positive, the volume the outline's area times the
// depth, 1 m beyond the feet of the outer walls.
TEST_F(GreenhouseGround, AFramedHousesBoxHasACellColumnForEachColumnLine) {
    for (const int16_t spans : {1, 2}) {
        SCOPED_TRACE(spans);
        startFreshModel();
        simpleArchHouse = 0;
        houseSetup.spanCount = spans;
        groundSupportKind = groundSolidModel;
        regenerateGreenhouseModel(4);
        const SolidGroundBox& box = solidGroundBox();
        ASSERT_EQ(box.volumeCount, 3 * (spans == 1 ? 5 : 6));
        const GreenhouseFrameLists& f = greenhouseFrames;
        const double* left = f.frameMembers[leftWallList][0]->endPoints[0]->coordinates;
        const double* right = f.frameMembers[f.rightWallList][f.frameCount - 1]->endPoints[0]->coordinates;
        const double want = (right[0] - left[0] + 2 * box.depth) * (right[2] - left[2] + 2 * box.depth) * box.depth;
        double volume = 0;
        int32_t negative = 0;
        for (int32_t v = modelTables.volumeMeshCount - box.volumeCount; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* cell = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; e < cell->elementCount; ++e) {
                volume += solid_measures::volumeOf(cell->elements[e]);
                for (const solid_measures::Point& p : solid_measures::integrationPoints(8))
                    negative += solid_measures::jacobianAt(cell->elements[e], p) <= 0;
            }
        }
        EXPECT_EQ(negative, 0);
        EXPECT_NEAR(volume, want, 1e-9 * want);
    }
    groundSupportKind = groundFixed;
}

// The concrete pedestals of the default house with its underground rafters (9 nodes, 0.5 m
// deep, 1/16 m apart, each a line of box nodes): one per rafter foot, 22. Around its part,
// from the top node down, the 4 hexahedra touching the part and the 12 beyond their far
// corners, 16 a layer over 8 - top layers, leave the soil for the pedestal's own volume,
// each in one volume only. Its outside faces, 16 on top, 16 below and 4 x 4 a layer round
// it, are shared by the pedestal and the soil cell beside them; with the top at the
// surface its top faces border no cell. A square pedestal keeps the grid, so the box's
// volume stays 96 m3; a circular one pulls the off-axis nodes of its outer ring onto the
// circle of radius "Diameter/width" 0.1, the nodes on the axes through the part staying.
TEST_F(GreenhouseGround, EachUndergroundPartStandsInAPedestalTakenOutOfTheSoil) {
    struct Case {
        uint16_t top;
        uint8_t circular;
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << (c.circular ? " circle" : " square"));
        startFreshModel();
        groundSupportKind = groundSolidModel;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.undergroundRafterOn = 1;
        d.concretePedestalOn = 1, d.pedestalTopPosition = c.top, d.pedestalCircular = c.circular;
        // The pedestal's concrete as the ground page stores it.
        d.pedestalElasticModulus = 2.1e10, d.pedestalPoissonRatio = 0.18, d.pedestalUnitWeight = 23500;
        regenerateGreenhouseModel(4);
        const SolidGroundBox& box = solidGroundBox();
        ASSERT_EQ(box.volumeCount, 9);
        ASSERT_EQ(box.pedestalCount, 22);
        const PropertyParameters& concrete = memberKindSets[pedestalSetEntry]->parameters;
        EXPECT_EQ(concrete.modulusX[0], 2.1e10);
        EXPECT_EQ(concrete.poissonXY[0], 0.18);
        EXPECT_EQ(concrete.unitWeight[0], 23500.0);
        const int32_t layers = 8 - c.top, firstPedestal = modelTables.volumeMeshCount - box.pedestalCount;
        const int32_t firstSoil = firstPedestal - box.volumeCount;
        std::unordered_map<const Element*, int32_t> owners;
        int32_t soilElements = 0, negative = 0;
        double volume = 0;
        for (int32_t v = firstSoil; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            const bool pedestal = v >= firstPedestal;
            if (pedestal) EXPECT_EQ(mesh->elementCount, 16 * layers) << "pedestal " << v - firstPedestal;
            else soilElements += mesh->elementCount;
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                const Element* hexa = mesh->elements[e];
                ++owners[hexa];
                EXPECT_EQ(hexa->propertySet, memberKindSets[pedestal ? pedestalSetEntry : groundSetEntry]);
                volume += solid_measures::volumeOf(hexa);
                for (const solid_measures::Point& p : solid_measures::integrationPoints(8))
                    negative += solid_measures::jacobianAt(hexa, p) <= 0;
            }
        }
        EXPECT_EQ(soilElements, 24 * 100 * 11 - 22 * 16 * layers);
        for (const auto& [element, count] : owners) EXPECT_EQ(count, 1);
        EXPECT_EQ(negative, 0);
        if (!c.circular) EXPECT_NEAR(volume, 8.0 * 12.0 * 1.0, 1e-9);

        // The first pedestal, under the first rafter's left foot.
        const VolumeMesh* pedestal = modelTables.volumeMeshTable[firstPedestal];
        const Curve* part = greenhouseFrames.frameMembers[greenhouseFrames.leftUndergroundList][0];
        const double* axis = part->endPoints[0]->coordinates;
        int32_t faces = 0, onTop = 0;
        for (int16_t k = 0; k < pedestal->surfaceCount; ++k) {
            const SurfaceMesh* s = pedestal->surfaces[k];
            faces += s->elementCount;
            int32_t cells = 0;
            for (int32_t v = firstSoil; v < firstPedestal; ++v)
                for (int16_t j = 0; j < modelTables.volumeMeshTable[v]->surfaceCount; ++j)
                    cells += modelTables.volumeMeshTable[v]->surfaces[j] == s;
            bool top = true;
            for (int32_t n = 0; n < s->nodeCount; ++n) top = top && std::fabs(s->nodes[n]->coordinates[1] - axis[1]) < 1e-9;
            if (top && c.top == 0) {
                onTop += s->elementCount;
                EXPECT_EQ(cells, 0) << "no soil above";
            } else {
                EXPECT_EQ(cells, 1) << "one soil cell beside";
            }
        }
        EXPECT_EQ(faces, 16 + 16 + 16 * layers);
        EXPECT_EQ(onTop, c.top == 0 ? 16 : 0);
        // No face of a soil cell is left inside a pedestal.
        std::unordered_set<const Node*> inside(pedestal->nodes, pedestal->nodes + pedestal->nodeCount);
        int32_t leftInside = 0;
        for (int32_t v = firstSoil; v < firstPedestal; ++v)
            for (int16_t j = 0; j < modelTables.volumeMeshTable[v]->surfaceCount; ++j) {
                const SurfaceMesh* s = modelTables.volumeMeshTable[v]->surfaces[j];
                for (int32_t e = 0; e < s->elementCount; ++e) {
                    bool all = true;
                    for (int8_t q = 0; q < s->elements[e]->nodeCount; ++q) all = all && inside.count(s->elements[e]->nodes[q]);
                    leftInside += all && std::find(pedestal->surfaces, pedestal->surfaces + pedestal->surfaceCount, s) ==
                                             pedestal->surfaces + pedestal->surfaceCount;
                }
            }
        EXPECT_EQ(leftInside, 0);
        // The outer ring: the nodes farthest across from the part.
        double far = 0;
        for (int32_t n = 0; n < pedestal->nodeCount; ++n) {
            const double* p = pedestal->nodes[n]->coordinates;
            far = std::fmax(far, std::fmax(std::fabs(p[0] - axis[0]), std::fabs(p[2] - axis[2])));
        }
        int32_t ring = 0, onAxes = 0;
        for (int32_t n = 0; n < pedestal->nodeCount; ++n) {
            const double* p = pedestal->nodes[n]->coordinates;
            const double dx = p[0] - axis[0], dz = p[2] - axis[2];
            if (std::fabs(dx) < 1e-9 || std::fabs(dz) < 1e-9) {
                onAxes += std::fabs(std::fabs(dx) + std::fabs(dz) - far) < 1e-9;
                continue;
            }
            const double r = std::sqrt(dx * dx + dz * dz);
            if (c.circular && r > 0.75 * far) {
                EXPECT_NEAR(r, d.pedestalDiameter, 1e-12) << dx << " " << dz;
                ++ring;
            }
            if (!c.circular && std::fmax(std::fabs(dx), std::fabs(dz)) > far - 1e-9) ++ring;
        }
        EXPECT_EQ(onAxes, 4 * (layers + 1)) << "the ring's four nodes on the axes, each level";
        EXPECT_EQ(ring, 12 * (layers + 1)) << "the ring's twelve others, each level";
    }
    groundSupportKind = groundFixed;
}

// The spring ground of the default house with underground rafters and purlins (7 middle
// nodes, so 8 intervals of 0.5 / 8 = 0.0625 m; friction 30 degrees, Kp = 3; soil 16000 N/m3)
// and a 2.0 x 1.2 front entrance: each underground part gets the two lateral springs at
// nodes 1, 3, 5 and 7 with limits Kp gamma (2i + 1) dz = 3000, 9000, 15000, 21000 and a tip
// spring; each entrance post, which has no underground part, gets three springs under its
// foot. Every spring is 0.01 long, one truss element, its far node fixed.
TEST_F(GreenhouseGround, TheSpringGroundHoldsTheUndergroundPartsAndTheFeetOfTheAddedMembers) {
    GreenhouseDefinition& d = greenhouseDefinition;
    const double keptUnitWeight = generalSettingSheet.soil.groundUnitWeight;
    groundSupportKind = groundSprings;
    d.undergroundRafterOn = 1, d.undergroundPurlinOn = 1, d.undergroundRafterDepth = 0.5;
    d.undergroundRafterMiddleNodeCount = 7;
    d.groundFrictionAngle = 30, d.groundElasticModulus = 50000, d.groundSpringValue = 250000, d.pullOutResistance = 1200;
    generalSettingSheet.soil.groundUnitWeight = 16000;
    d.entranceKind = 1, d.entranceWidth[0] = 2.0, d.entranceHeight[0] = 1.2;
    regenerateGreenhouseModel(4);
    const GreenhouseFrameLists& f = greenhouseFrames;
    ASSERT_GE(f.leftUndergroundList, 0);
    const GroundSpringModel& springs = groundSpringModel();
    const BoundarySet* fixed = greenhouseSupportSets()[fixedBoundaryEntry];
    // Springs by the node they hold.
    std::unordered_map<const Node*, std::vector<const Curve*>> at;
    for (const Curve* s : springs.springs) {
        ASSERT_EQ(s->nodeCount, 2);
        ASSERT_EQ(s->lineElementCount, 1);
        const double* a = s->nodes[0]->coordinates;
        const double* b = s->nodes[1]->coordinates;
        const PropertySet* set = s->lineElements[0]->propertySet;
        const bool purlin = set == springs.purlinDownward || set == springs.purlinSideways;
        EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), purlin ? 1.0 : groundSpringLength, 1e-12);
        EXPECT_EQ(s->nodes[1]->boundarySet, fixed);
        EXPECT_EQ(s->nodes[0]->boundarySet, nullptr) << "the member's node itself stands on its springs";
        EXPECT_EQ(s->lineElements[0]->propertySet->elementType, elementTruss3d);
        EXPECT_EQ(s->lineElements[0]->propertySet->parameters.unitWeight[0], 0.0);
        at[s->nodes[0]].push_back(s);
    }
    const GroundSpringFamily& rafters = springs.families[rafterSprings];
    ASSERT_EQ(rafters.inPlane.size(), 4u);
    for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList})
        for (int16_t i = 0; i < f.frameCount; ++i) {
            const Curve* part = f.frameMembers[list][i];
            ASSERT_EQ(part->nodeCount, 9);
            for (int16_t k = 0; k < 9; ++k) {
                const auto it = at.find(part->nodes[k]);
                const size_t want = k == 8 ? 1 : k % 2 == 1 ? 2 : 0;
                EXPECT_EQ(it == at.end() ? 0u : it->second.size(), want) << "frame " << i << " node " << k;
                if (k % 2 == 1 && it != at.end() && it->second.size() == 2) {
                    EXPECT_EQ(it->second[0]->lineElements[0]->propertySet, rafters.inPlane[(size_t)k / 2]);
                    EXPECT_EQ(it->second[1]->lineElements[0]->propertySet, rafters.longitudinal[(size_t)k / 2]);
                }
                if (k == 8 && it != at.end()) EXPECT_EQ(it->second[0]->lineElements[0]->propertySet, rafters.vertical);
            }
        }
    // The rafter's pipe, outer radius r and wall t in metres, over s = 2 L / 8, L the part's
    // length (it leans out with the wall, 0.5 m down).
    const Curve* first = f.frameMembers[f.leftUndergroundList][0];
    const double* top = first->endPoints[0]->coordinates;
    const double* tip = first->endPoints[1]->coordinates;
    const double L = std::hypot(tip[0] - top[0], tip[1] - top[1], tip[2] - top[2]);
    EXPECT_NEAR(top[1] - tip[1], 0.5, 1e-12);
    const PropertySet* pipe = first->lineElements[0]->propertySet;
    const double k = metresPerLengthUnit(pipe->sectionLengthUnit);
    const double r = pipe->sectionValues[0] * k / 2, t = pipe->sectionValues[2] * k, pi = std::acos(-1.0);
    for (size_t i = 0; i < 4; ++i) {
        const double limit = 3.0 * 16000 * (2 * i + 1) * 0.0625;
        for (const PropertySet* s : {rafters.inPlane[i], rafters.longitudinal[i]}) {
            EXPECT_NEAR(s->parameters.compressiveStrength[0], limit, 1e-9 * limit) << i;
            EXPECT_NEAR(s->parameters.tensileStrength[0], limit, 1e-9 * limit) << i;
            EXPECT_EQ(s->parameters.modulusX[0], 50000.0);
            EXPECT_NEAR(s->parameters.sectionArea[0], r * 2 * L / 8, 1e-15) << i;
        }
    }
    const double area = pi * (r * r - (r - t) * (r - t)), perimeter = 2 * pi * r;
    EXPECT_NEAR(rafters.vertical->parameters.sectionArea[0], area + perimeter * L * 0.3333333, 1e-15);
    EXPECT_EQ(rafters.vertical->parameters.compressiveStrength[0], 250000.0) << "the given coefficient";
    EXPECT_NEAR(rafters.vertical->parameters.tensileStrength[0], perimeter * 1200, 1e-9);
    // The underground purlins: a downward and a sideways spring at every second node.
    size_t purlinSprings = 0;
    for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList})
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
            const Curve* p = f.longitudinalMembers[list][j];
            for (int16_t n = 1; n < p->nodeCount - 1; n += 2) purlinSprings += 2;
        }
    EXPECT_GT(purlinSprings, 0u);
    // The entrance's posts stand on the ground: three springs under each foot.
    const std::vector<Curve*>& gate = f.secondary.endWallSlots[0];
    ASSERT_EQ(gate.size(), 10u);
    for (int16_t post : {entranceLeftPost, entranceRightPost}) {
        const Node* foot = gate[(size_t)post]->nodes[0];
        EXPECT_NEAR(foot->coordinates[1], 0.0, 1e-12);
        const auto it = at.find(foot);
        ASSERT_NE(it, at.end()) << "post " << post << " stands on nothing";
        ASSERT_EQ(it->second.size(), 3u);
        EXPECT_EQ(it->second[2]->lineElements[0]->propertySet, rafters.vertical);
        EXPECT_LT(it->second[2]->nodes[1]->coordinates[1], foot->coordinates[1]) << "the bearing spring is below";
    }
    EXPECT_EQ(springs.springs.size(), 22u * 9u + purlinSprings + 6u);

    // Each node's links name its springs by role: a part's odd node its in-plane and
    // longitudinal ones, its tip the vertical one, a purlin node its downward and sideways
    // ones, a post's foot all three. Every spring is linked once.
    const auto linked = [&](const Node* n, int16_t role) -> const PropertySet* {
        const NodeSpringLinks* l = groundSpringLinksOf(n);
        return l && l->links[role] ? l->links[role]->propertySet : nullptr;
    };
    size_t links = 0;
    for (const NodeSpringLinks& l : springs.nodeLinks)
        for (const Element* e : l.links)
            if (e) {
                ++links;
                EXPECT_EQ(e->nodes[0], l.node) << "a link is a spring of its own node";
            }
    EXPECT_EQ(links, springs.springs.size());
    const Curve* part = f.frameMembers[f.rightUndergroundList][3];
    for (int16_t k = 1; k < 8; k += 2) {
        EXPECT_EQ(linked(part->nodes[k], springLinkInPlane), rafters.inPlane[(size_t)k / 2]) << k;
        EXPECT_EQ(linked(part->nodes[k], springLinkLongitudinal), rafters.longitudinal[(size_t)k / 2]) << k;
        EXPECT_EQ(linked(part->nodes[k], springLinkVertical), nullptr) << k;
        EXPECT_EQ(groundSpringLinksOf(part->nodes[k + 1 < 8 ? k + 1 : 0]), nullptr) << "even node " << k + 1;
    }
    EXPECT_EQ(linked(part->nodes[8], springLinkVertical), rafters.vertical);
    EXPECT_EQ(linked(part->nodes[8], springLinkInPlane), nullptr);
    const Curve* buried = f.longitudinalMembers[f.leftUndergroundList][0];
    EXPECT_EQ(linked(buried->nodes[1], springLinkInPlane), springs.purlinDownward);
    EXPECT_EQ(linked(buried->nodes[1], springLinkLongitudinal), springs.purlinSideways);
    const Node* foot = gate[(size_t)entranceLeftPost]->nodes[0];
    EXPECT_EQ(linked(foot, springLinkInPlane), rafters.inPlane[0]);
    EXPECT_EQ(linked(foot, springLinkLongitudinal), rafters.longitudinal[0]);
    EXPECT_EQ(linked(foot, springLinkVertical), rafters.vertical);

    // Another ground has no springs; the spring sets stay for the next spring build.
    groundSupportKind = groundFixed;
    regenerateGreenhouseModel(4);
    EXPECT_TRUE(groundSpringModel().springs.empty());
    EXPECT_TRUE(groundSpringModel().nodeLinks.empty());
    generalSettingSheet.soil.groundUnitWeight = keptUnitWeight;
}

// The solid ground under a house with a 2.0 x 1.2 front entrance: the posts' feet at
// x = -1 and 1 are slots of the box of their own, so across it holds the cells -4 to -3,
// -3 to -1, -1 to 1, 1 to 3 and 3 to 4, five by three, still 8 x 12 x 1 m3, and each foot
// is a node of the box's hexahedra on its free surface.
TEST_F(GreenhouseGround, TheEntrancePostsOnTheSolidGroundStandOnNodesOfItsBox) {
    groundSupportKind = groundSolidModel;
    greenhouseDefinition.entranceKind = 1, greenhouseDefinition.entranceWidth[0] = 2.0;
    greenhouseDefinition.entranceHeight[0] = 1.2;
    regenerateGreenhouseModel(4);
    const SolidGroundBox& box = solidGroundBox();
    ASSERT_EQ(box.volumeCount, 5 * 3);
    std::unordered_set<const Node*> nodes;
    double volume = 0;
    int32_t negative = 0;
    for (int32_t v = modelTables.volumeMeshCount - box.volumeCount; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < cell->elementCount; ++e) {
            const Element* hexa = cell->elements[e];
            volume += solid_measures::volumeOf(hexa);
            for (const solid_measures::Point& p : solid_measures::integrationPoints(8))
                negative += solid_measures::jacobianAt(hexa, p) <= 0;
            for (int q = 0; q < hexa->nodeCount; ++q) nodes.insert(hexa->nodes[q]);
        }
    }
    EXPECT_EQ(negative, 0);
    EXPECT_NEAR(volume, 96.0, 1e-9);
    const std::vector<Curve*>& gate = greenhouseFrames.secondary.endWallSlots[0];
    ASSERT_EQ(gate.size(), 10u);
    for (int16_t post : {entranceLeftPost, entranceRightPost}) {
        const Node* foot = gate[(size_t)post]->nodes[0];
        EXPECT_NEAR(std::fabs(foot->coordinates[0]), 1.0, 1e-12);
        EXPECT_TRUE(nodes.count(foot)) << "post " << post << " stands beside the box's nodes";
        EXPECT_EQ(foot->boundarySet, nullptr);
    }
    groundSupportKind = groundFixed;
}
