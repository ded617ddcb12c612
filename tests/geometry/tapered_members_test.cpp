// Tapered frame members: the condensed stiffness of prismatic sub-elements equals the
// single prismatic member, a tapered cantilever deflects as the integral of its
// flexibility, and a uniform load condenses onto the fixed-end forces wL/2 and wL^2/12.
#include <gtest/gtest.h>

#include "analysis/elements/frame_members.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/connectivity_sets.h"
#include "geometry/tapered_members.h"
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <vector>

namespace {

// Checks the tapered member by cutting it into 20 sub-elements, condensing them onto its two ends
// and comparing with beam theory. The fixture builds a property set with taper factors, places a
// member of the given length along x and returns its condensed stiffness as a square matrix stored
// by rows. Stiffness tests read entries of that matrix or solve its end block for a tip
// deflection. The load test instead goes through a temporary curve of sub-elements: subdivide,
// load the pieces, condense back, in that order.
constexpr double modulus = 2.0e5, area = 0.03, inertia = 4.0e-4, inertia1 = 1.5e-4, torsion = 2.0e-4, length = 6.0;

class TaperedMembers : public EmptyModel {
protected:
    PropertySet* taperedSet(int16_t type, double wL, double hL, double wR, double hR) {
        PropertySet* set = propertySet(type, 25);
        set->parameters.modulusX[0] = modulus;
        // Poisson's ratio 0.25 makes the shear modulus E / (2 * 1.25) = E / 2.5, the value used in
        // the torsion check.
        set->parameters.poissonXY[0] = 0.25;
        set->parameters.sectionArea[0] = area;
        set->parameters.inertiaY[0] = inertia1;
        set->parameters.inertiaZ[0] = inertia;
        set->parameters.torsionalConstant[0] = torsion;
        // Width and depth factors at the start, then at the end; four ones mean no taper.
        set->taperingFactors[0] = wL, set->taperingFactors[1] = hL;
        set->taperingFactors[2] = wR, set->taperingFactors[3] = hR;
        return set;
    }
    Element* member(PropertySet* set) {
        Element* e = loose(element({node(0, 0), node(length, 0)}, set, 1));
        // The element covers its whole member from 0 to 1. The number of sub-elements depends on
        // this span.
        e->memberPositions[0] = 0, e->memberPositions[1] = 1;
        return e;
    }
    std::vector<double> condensed(const Element* e, int32_t* size) {
        TaperedCondensation record{};
        EXPECT_EQ(buildTaperedCondensation(e, &record), 20);
        *size = record.endCount;
        std::vector<double> k((size_t)record.endCount * record.endCount);
        condensedTaperedStiffness(&record, k.data());
        // Freed after the stiffness has been written into the vector, which then stands on its
        // own.
        freeTaperedCondensation(&record);
        return k;
    }
};

TEST_F(TaperedMembers, UnitTaperFactorsGiveThePrismaticMember) {
    for (int16_t type : {elementFrame2d, elementFrame3d}) {
        SCOPED_TRACE(type);
        int32_t n = 0;
        std::vector<double> k = condensed(member(taperedSet(type, 1, 1, 1, 1)), &n);
        // Freedoms per end: 3 for the plane frame, 6 for the space frame. Column d + i is freedom
        // i of the far end.
        int32_t d = n / 2;
        auto at = [&](int i, int j) { return k[(size_t)i * n + j]; };
        double ei = modulus * inertia, L = length;
        // The tolerance is relative because the entries differ widely in size; EA / L is 1000
        // while 12 EI / L^3 is 4.44.
        auto near = [](double value, double expected) { EXPECT_NEAR(value, expected, 1e-10 * std::fabs(expected)); };
        near(at(0, 0), modulus * area / L);
        near(at(0, d), -modulus * area / L);
        near(at(1, 1), 12 * ei / (L * L * L));
        near(at(1, d + 1), -12 * ei / (L * L * L));
        // The rotation that goes with bending in the x-y plane is the last freedom of an end in
        // both layouts.
        int rz = d == 3 ? 2 : 5;
        near(at(1, rz), 6 * ei / (L * L));
        near(at(rz, rz), 4 * ei / L);
        near(at(rz, d + rz), 2 * ei / L);
        if (d == 6) {
            double ei1 = modulus * inertia1;
            near(at(2, 2), 12 * ei1 / (L * L * L));
            // Bending in the other plane couples deflection and rotation with the opposite sign to
            // the entry at (1, rz).
            near(at(2, 4), -6 * ei1 / (L * L));
            near(at(4, 4), 4 * ei1 / L);
            near(at(3, 3), modulus / 2.5 * torsion / L);
        }
    }
}

// Tip deflection under a tip load P of a cantilever fixed at its start: the end block
// of the condensed stiffness solved by Cramer's rule.
double tipDeflection(const std::vector<double>& k, int32_t n, double load) {
    // The 3 x 3 block read below is the whole end block only for a plane frame, so n must be 6.
    int32_t d = n / 2;
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = k[(size_t)(d + i) * n + d + j];
    auto det3 = [](double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    // Cramer's rule for the transverse freedom: its column, number 1, is replaced by the load
    // vector, which is zero except in that row.
    double withLoad[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) withLoad[i][j] = j == 1 ? (i == 1 ? load : 0.0) : m[i][j];
    return det3(withLoad) / det3(m);
}

TEST_F(TaperedMembers, ATaperedCantileverDeflectsAsItsFlexibilityIntegral) {
    // Root at the start, tip at half the width and half the depth: I = I0 (1 - s/2)^4.
    Element* e = member(taperedSet(elementFrame2d, 1, 1, 0.5, 0.5));
    int32_t n = 0;
    std::vector<double> k = condensed(e, &n);
    const double load = 10.0;
    double computed = tipDeflection(k, n, load);
    // The integral of x^2 / E I(x) with x from the tip, by Simpson's rule on 2000 intervals.
    auto integrand = [&](double x) {
        // Measured from the tip, the factor runs from 0.5 at x = 0 to 1 at the root. Width times
        // depth cubed makes the inertia follow its fourth power.
        double factor = 0.5 * (1 + x / length);
        return x * x / (modulus * inertia * std::pow(factor, 4));
    };
    // Simpson's rule needs an even number of intervals.
    const int steps = 2000;
    double h = length / steps, sum = integrand(0) + integrand(length);
    for (int i = 1; i < steps; ++i) sum += (i % 2 ? 4 : 2) * integrand(i * h);
    double exact = load * sum * h / 3;
    // The sub-elements are prismatic, so the taper is followed in 20 steps and 0.3 per cent is
    // allowed.
    EXPECT_NEAR(computed / exact, 1.0, 0.003);
    // A prismatic cantilever: P L^3 / 3 E I exactly.
    std::vector<double> prismatic = condensed(member(taperedSet(elementFrame2d, 1, 1, 1, 1)), &n);
    // With EI = 80 this is 10 * 216 / 240 = 9.
    EXPECT_NEAR(tipDeflection(prismatic, n, load), load * std::pow(length, 3) / (3 * modulus * inertia),
                1e-9 * load * std::pow(length, 3) / (3 * modulus * inertia));
}

TEST_F(TaperedMembers, ReleasesReachOnlyTheEndSubElements) {
    ConnectivitySet pinnedStart{};
    pinnedStart.endRelease[startReleased] = 1;
    Element* e = member(taperedSet(elementFrame2d, 1, 1, 1, 1));
    // The element refers to a local record, which has to live as long as the element is used here.
    e->connectivitySet = &pinnedStart;
    int32_t n = 0;
    std::vector<double> k = condensed(e, &n);
    double ei = modulus * inertia, L = length;
    // Pinned at the start, fixed at the end: 3EI/L^3, 3EI/L^2 and 3EI/L, no moment at the pin.
    EXPECT_NEAR(k[1 * 6 + 1], 3 * ei / (L * L * L), 1e-9 * ei);
    // The release belongs to the first sub-element alone; hinges along the chain would not leave
    // the 3 EI / L of a member pinned at one end.
    EXPECT_NEAR(k[5 * 6 + 5], 3 * ei / L, 1e-9 * ei);
    EXPECT_NEAR(k[1 * 6 + 5], 3 * ei / (L * L), 1e-9 * ei);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(k[2 * 6 + j], 0.0, 1e-9 * ei);
    // An element covering five per cent of its member is one sub-element with both releases.
    e->memberPositions[0] = 0.50, e->memberPositions[1] = 0.55;
    // 0.05 of 20 sub-elements is one, which is then both the first and the last of its chain.
    EXPECT_EQ(countTaperedSubElements(e), 1);
    e->memberPositions[0] = 0, e->memberPositions[1] = 1;
    EXPECT_EQ(countTaperedSubElements(e), 20);
}

TEST_F(TaperedMembers, AUniformLoadCondensesOntoTheFixedEndForces) {
    Element* e = member(taperedSet(elementFrame2d, 1, 1, 1, 1));
    e->lineElementNumber = 0;
    // The counts are set before the result arrays are allocated, and the element uses entry 0 of
    // them.
    numberedNodeCount = 0, lineElementCount = 1;
    allocateLineElementResultArrays();
    LoadSet* condition = appendLoadSet();
    condition->loadKind = loadUniform;
    condition->values[0] = -3.0;
    LoadSet* copy = nullptr;
    Curve* temporary = nullptr;
    subdivideTaperedElementForLoad(condition, e, &copy, &temporary);
    ASSERT_EQ(temporary->lineElementCount, 20);
    ASSERT_EQ(temporary->nodeCount, 21);
    EXPECT_EQ(copy->objects[0], temporary);
    EXPECT_EQ(copy->loadKind, loadUniform);
    // What the load conversion puts on each sub-element: its own fixed-end forces.
    const double w = -3.0, h = length / 20;
    for (int32_t i = 0; i < temporary->lineElementCount; ++i) {
        Element* sub = temporary->lineElements[i];
        EXPECT_EQ(sub->parentElement, e);
        // The loads are added, not assigned, because an inner node belongs to two sub-elements:
        // its forces sum to w h and its moments cancel.
        sub->nodes[0]->loadSlots[1] += w * h / 2, sub->nodes[0]->loadSlots[2] += w * h * h / 12;
        sub->nodes[1]->loadSlots[1] += w * h / 2, sub->nodes[1]->loadSlots[2] -= w * h * h / 12;
    }
    // Carries the loads of the 21 nodes to the two real ends: w L / 2 = -9 as force and w L^2 / 12
    // = -9 as moment at the start.
    condenseElementLoadBack(condition, e, copy, temporary);
    const double* start = e->nodes[0]->loadSlots;
    const double* end = e->nodes[1]->loadSlots;
    EXPECT_NEAR(start[0], 0.0, 1e-10);
    EXPECT_NEAR(start[1], w * length / 2, 1e-10);
    EXPECT_NEAR(start[2], w * length * length / 12, 1e-10);
    EXPECT_NEAR(end[1], w * length / 2, 1e-10);
    EXPECT_NEAR(end[2], -w * length * length / 12, 1e-10);
    // The stored fixed-end forces oppose the nodal loads, here +9 against -9. The second end
    // begins at offset 6 even for a plane frame.
    EXPECT_NEAR(fixedEndForcesOf(0)[1], -w * length / 2, 1e-10);
    EXPECT_NEAR(fixedEndForcesOf(0)[6 + 2], w * length * length / 12, 1e-10);
    freeLineElementResultArrays();
    lineElementCount = 0;
}

TEST_F(TaperedMembers, PositionsFollowTheChainOrResetWhenItMixesSets) {
    PropertySet* set = taperedSet(elementFrame2d, 1, 1, 0.5, 0.5);
    Node *a = node(0, 0), *b = node(1, 0), *c = node(4, 0);
    Curve* chain = edgeCurve({a, b, c});
    for (int i = 0; i < 2; ++i) chain->lineElements[i]->propertySet = set;
    updateTaperedMemberPositions(set, 25);
    // The two elements are 1 and 3 long, so the joint lies at 1 / 4 of the member.
    EXPECT_NEAR(chain->lineElements[0]->memberPositions[1], 0.25, 1e-12);
    EXPECT_NEAR(chain->lineElements[1]->memberPositions[0], 0.25, 1e-12);
    EXPECT_NEAR(chain->lineElements[1]->memberPositions[1], 1.0, 1e-12);
    double w, h;
    interpolateTaperedFactors(chain->lineElements[1], set, 0.5, &w, &h);
    // Halfway along the second element is (0.25 + 1) / 2 = 0.625 of the member, where the width
    // factor is 1 - 0.5 * 0.625 = 0.6875.
    EXPECT_NEAR(w, 1 - 0.5 * 0.625, 1e-12);
    // With two sets in the chain there is no common member to measure along, so the element goes
    // back to covering 0 to 1 by itself.
    chain->lineElements[1]->propertySet = propertySet(elementFrame2d);
    updateTaperedMemberPositions(set, 25);
    EXPECT_EQ(chain->lineElements[0]->memberPositions[0], 0.0);
    EXPECT_EQ(chain->lineElements[0]->memberPositions[1], 1.0);
}

}  // namespace
