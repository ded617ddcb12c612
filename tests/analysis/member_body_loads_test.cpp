// Loads of a member's body, solved by the solve command against closed forms: self
// weight of a cantilever (tip w L^4 / 8EI, root moment w L^2 / 2), a temperature gradient
// g across a simply supported beam (mid-span alpha g L^2 / 8 towards the hotter side, no
// reactions) and across a clamped one (end moments E I alpha g, no deflection) in plane
// and space frames, a prescribed axial force, stress or strain between fixed ends, and
// the nodal loads of body forces, which sum to the whole load.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/records/nodal_loads.h"
#include "geometry/vector_math.h"
#include "results/unit_system.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 6.0;
constexpr double alpha = 1.2e-5, gradient = 50.0, unitWeight = 78.5;

class MemberBodyLoads : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        // No units: a unit weight is a mass density under a unit acceleration.
        currentUnitSystem = UnitSystem{0, 1, 0, 0, 0};
    }
    static bool near(double value, double expected) {
        return std::fabs(value - expected) <= 1e-9 * std::max(std::fabs(expected), 1e-12);
    }
    // A member section of the kind with unit weight and expansion; space frames twice as
    // stiff about local y.
    static PropertySet* memberSection(int16_t type) {
        PropertySet* set = section(E, A, I, type);
        for (int s = 0; s < 2; ++s) {
            set->parameters.inertiaY[s] = 2 * I;
            set->parameters.torsionalConstant[s] = I;
            set->parameters.unitWeight[s] = unitWeight;
            set->parameters.thermalExpansion[s] = alpha;
        }
        return set;
    }
    // Nodes along x, count members.
    static std::vector<Node*> nodesAlongX(int count, bool space) {
        std::vector<Node*> nodes;
        for (int k = 0; k <= count; ++k) nodes.push_back(space ? node(L * k / count, 0, 0) : node(L * k / count, 0));
        return nodes;
    }
    // The displacement of a node along local axis r of the member (rows of its axes).
    static double alongLocal(const Element* member, const Node* n, int r, bool space) {
        double T[3][3], length;
        EXPECT_TRUE(computeLineElementGeometry(member, T, &length));
        std::vector<double> u = nodeValues(resultNodalValues, n, space ? 3 : 2);
        double sum = 0.0;
        for (size_t c = 0; c < u.size(); ++c) sum += T[r][c] * u[c];
        return sum;
    }
};

struct BodyLoadCase {
    std::string name;
    std::function<void(MemberBodyLoads*)> check;
};

// Helpers the cases share, reached from the fixture's protected members.
class MemberBodyLoadCases : public MemberBodyLoads {
public:
    void selfWeightCantilever() {
        useKind(elementFrame2d);
        std::vector<Node*> n = nodesAlongX(4, false);
        Curve* beam = members(n, memberSection(elementFrame2d));
        n.front()->boundarySet = support(7);
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectCurves, {beam});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double w = unitWeight * A;
        EXPECT_PRED2(near, nodeValues(resultNodalValues, n.back(), 2)[1], -w * L * L * L * L / (8 * E * I));
        EXPECT_PRED2(near, reaction(n.front())[1], w * L);
        EXPECT_PRED2(near, reaction(n.front())[2], w * L * L / 2);
    }
    // A gradient across local y of a plane frame, or local y (k = 0) and z (k = 1) of a space frame.
    void simplySupportedGradient(bool space, int k) {
        useKind(space ? elementFrame3d : elementFrame2d);
        std::vector<Node*> n = nodesAlongX(2, space);
        Curve* beam = members(n, memberSection(space ? elementFrame3d : elementFrame2d));
        n.front()->boundarySet = support(space ? 1 | 2 | 4 | 8 : 3);
        n.back()->boundarySet = support(space ? 2 | 4 : 2);
        LoadSet* set = load(loadThermal, loadNoDirection, 0.0, loadObjectCurves, {beam});
        set->values[1 + k] = gradient;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // The hotter fibres lengthen: the beam bows towards them.
        EXPECT_PRED2(near, alongLocal(memberOf(beam), n[1], 1 + k, space), alpha * gradient * L * L / 8);
        EXPECT_NEAR(alongLocal(memberOf(beam), n[1], 2 - k, space), 0.0, 1e-15);
        for (Node* end : {n.front(), n.back()})
            for (int c = 0; c < (space ? 6 : 3); ++c) EXPECT_NEAR(reaction(end)[c], 0.0, 1e-9 * E * I * alpha * gradient);
    }
    void clampedGradient(bool space, int k) {
        useKind(space ? elementFrame3d : elementFrame2d);
        std::vector<Node*> n = nodesAlongX(2, space);
        Curve* beam = members(n, memberSection(space ? elementFrame3d : elementFrame2d));
        n.front()->boundarySet = support(space ? 63 : 7);
        n.back()->boundarySet = support(space ? 63 : 7);
        LoadSet* set = load(loadThermal, loadNoDirection, 0.0, loadObjectCurves, {beam});
        set->values[1 + k] = gradient;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double M = E * (k == 0 ? I : 2 * I) * alpha * gradient;
        std::vector<double> u = nodeValues(resultNodalValues, n[1], space ? 6 : 3);
        for (double value : u) EXPECT_NEAR(value, 0.0, 1e-15);
        // Held straight, the member carries the moment E I alpha g all along, bending
        // about local z for a gradient across y and about local y for one across z.
        int slot = space ? (k == 0 ? 5 : 4) : 2;
        for (int m = 0; m < 2; ++m) {
            const double* F = ends(memberOf(beam, m));
            EXPECT_PRED2(near, std::fabs(F[slot]), M);
            EXPECT_PRED2(near, F[slot], -F[6 + slot]);
            EXPECT_NEAR(F[1], 0.0, 1e-9 * M);
            EXPECT_NEAR(F[0], 0.0, 1e-9 * M);
        }
        // The ends that keep the hotter side from lengthening turn it in: the first end
        // turns the member from local y towards local x (clockwise about z) and from
        // local z towards x (anticlockwise about y).
        EXPECT_LT(ends(memberOf(beam, 0))[slot] * (k == 0 ? 1.0 : -1.0), 0.0);
    }
    void prescribedStrain(int16_t mode, double value, double force) {
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(L, 0);
        Curve* bar = members({a, b}, memberSection(elementFrame2d));
        a->boundarySet = support(7);
        b->boundarySet = support(7);
        LoadSet* set = load(loadSelfStraining, loadNoDirection, value, loadObjectCurves, {bar});
        set->locationMode = mode;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // Member end forces: tension pulls end 0 back and end 1 on.
        EXPECT_PRED2(near, ends(memberOf(bar))[6], force);
        EXPECT_PRED2(near, ends(memberOf(bar))[0], -force);
        EXPECT_PRED2(near, reaction(a)[0], -force);
    }
};

TEST_F(MemberBodyLoadCases, MemberLoadsMatchTheClosedForms) {
    const double strain = 1e-3;
    std::vector<BodyLoadCase> cases = {
        {"self weight of a cantilever", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->selfWeightCantilever(); }},
        {"gradient, simply supported plane frame", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->simplySupportedGradient(false, 0); }},
        {"gradient across y, simply supported space frame", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->simplySupportedGradient(true, 0); }},
        {"gradient across z, simply supported space frame", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->simplySupportedGradient(true, 1); }},
        {"gradient, clamped plane frame", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->clampedGradient(false, 0); }},
        {"gradient across y, clamped space frame", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->clampedGradient(true, 0); }},
        {"gradient across z, clamped space frame", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->clampedGradient(true, 1); }},
        {"prescribed axial force", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->prescribedStrain(0, 7.0, 7.0); }},
        {"prescribed axial stress", [](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->prescribedStrain(1, 300.0, 300.0 * A); }},
        {"prescribed axial strain", [=](MemberBodyLoads* f) { static_cast<MemberBodyLoadCases*>(f)->prescribedStrain(2, strain, E * A * strain); }},
    };
    for (const BodyLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        c.check(this);
    }
}

// Body forces on trusses and axisymmetric shell members are shared by their nodes: a
// truss chain's nodal loads sum to gamma A times its length, an axisymmetric cone's to
// the weight of its ring, pi (r1 + r2) s t gamma over the slant length s.
TEST_F(MemberBodyLoads, NodalLoadsOfABodyForceSumToTheWholeLoad) {
    useKind(elementTruss2d);
    Node *a = node(0, 0), *b = node(3, 4), *c = node(9, 4);
    Curve* chain = members({a, b, c}, memberSection(elementTruss2d));
    load(loadBodyForce, loadDirectionY, -2.0, loadObjectCurves, {chain});
    computeNodalLoads(0);
    double sum = 0.0, sumX = 0.0;
    for (Node* n : {a, b, c}) sum += n->loadSlots[1], sumX += n->loadSlots[0];
    EXPECT_PRED2(near, sum, -2.0 * unitWeight * A * (5.0 + 6.0));
    EXPECT_NEAR(sumX, 0.0, 1e-12);

    clearModelTables();
    useKind(elementAxisymmetricShell);
    const double t = 0.02, r1 = 1.0, r2 = 2.5, h = 2.0, s = std::sqrt((r2 - r1) * (r2 - r1) + h * h);
    PropertySet* shell = material(elementAxisymmetricShell, E, 0.3, t, unitWeight);
    Node *p = node(r1, 0), *m = node((r1 + r2) / 2, h / 2), *q = node(r2, h);
    Curve* meridian = members({p, m, q}, shell);
    load(loadBodyForce, loadDirectionY, -1.0, loadObjectCurves, {meridian});
    computeNodalLoads(0);
    // A unit acceleration on the shell's own weight per area: gamma t, over the ring.
    double total = -piValue * (r1 + r2) * s * t * unitWeight;
    EXPECT_PRED2(near, p->loadSlots[1] + m->loadSlots[1] + q->loadSlots[1], total);
}

}  // namespace
