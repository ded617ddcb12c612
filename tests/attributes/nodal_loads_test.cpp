// Conversion of assigned loads into nodal forces: edge loads lumped along curve
// chains, area and nodal loads, the slots of moments, nodal temperatures.
#include <gtest/gtest.h>

#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "tests/attributes/attribute_model.h"

#include <cmath>
#include <vector>

namespace {

class NodalLoads : public AttributeModel {
protected:
    void SetUp() override {
        AttributeModel::SetUp();
        useAnalysis(0);
    }
};

TEST_F(NodalLoads, EdgeLoadsAreLumpedByTributaryLength) {
    struct Case {
        const char* name;
        int16_t kind;
        std::vector<double> values;
        std::vector<double> expected;
    } cases[] = {
        {"uniform", loadUniform, {3.0}, {1.5, 3.0, 1.5}},
        {"linear from 0 to 10", loadLinear, {0.0, 10.0}, {0.625, 5.0, 4.375}},
        {"parabola 1, 2, 1 over length 2", loadParabolic, {1.0, 2.0, 1.0}, {17.0 / 24, 23.0 / 12, 17.0 / 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        std::vector<Node*> nodes = {node(0, 0), node(1, 0), node(2, 0)};
        loadOn(c.kind, loadDirectionY, c.values, loadObjectCurves, edgeCurve(nodes));
        std::vector<double> forces = converted(nodes, 1);
        double total = 0.0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_NEAR(forces[i], c.expected[i], 1e-12) << "node " << i;
            total += forces[i];
        }
        // The lumped forces total the resultant of the law.
        double resultant = c.kind == loadUniform ? 6.0 : c.kind == loadLinear ? 10.0 : 2.0 * (1.0 + 4.0 * 2.0 + 1.0) / 6.0;
        EXPECT_NEAR(total, resultant, 1e-12);
    }
}

TEST_F(NodalLoads, TheJointOfTwoCurvesOfAChainIsLoadedOnce) {
    std::vector<Node*> nodes = {node(0, 0), node(1, 0), node(2, 0)};
    Curve* first = edgeCurve({nodes[0], nodes[1]});
    Curve* second = edgeCurve({nodes[1], nodes[2]});
    first->next = second;
    modelTables.curveCount = 1;   // the second segment belongs to the chain, not to the table
    loadOn(loadUniform, loadDirectionY, {3.0}, loadObjectCurves, first);
    std::vector<double> forces = converted(nodes, 1);
    EXPECT_NEAR(forces[0], 1.5, 1e-12);
    EXPECT_NEAR(forces[1], 3.0, 1e-12);
    EXPECT_NEAR(forces[2], 1.5, 1e-12);
    modelTables.curveCount = 2;
    first->next = nullptr;
}

TEST_F(NodalLoads, AQuadraticEdgeTakesASixthFourSixthsAndASixth) {
    // One 8-node element makes the middle node of its edge a mid-side node.
    std::vector<Node*> ring = {node(0, 0), node(1, 0), node(2, 0), node(2, 1), node(2, 2), node(1, 2), node(0, 2), node(0, 1)};
    surfaceWith({element({ring[0], ring[1], ring[2], ring[3], ring[4], ring[5], ring[6], ring[7]}, nullptr)});
    loadOn(loadUniform, loadDirectionX, {1.5}, loadObjectCurves, edgeCurve({ring[0], ring[1], ring[2]}, 3));
    std::vector<double> forces = converted({ring[0], ring[1], ring[2]}, 0);
    // The stored split of one third: a uniform load q on a length of 2 gives q/3, 4q/3, q/3.
    EXPECT_NEAR(forces[0], 0.5, 1e-7);
    EXPECT_NEAR(forces[1], 2.0, 1e-7);
    EXPECT_NEAR(forces[2], 0.5, 1e-7);
}

TEST_F(NodalLoads, AxisymmetricEdgeLoadsAndNodalForcesGoRoundTheRing) {
    useAnalysis(2);
    Node* inner = node(1, 0);
    Node* outer = node(3, 0);
    loadOn(loadUniform, loadDirectionY, {2.0}, loadObjectCurves, edgeCurve({inner, outer}));
    Node* single = node(2, 5);
    loadOn(loadNodalForce, loadDirectionY, {1.0}, loadObjectNodes, single);
    std::vector<double> forces = converted({inner, outer, single}, 1);
    EXPECT_NEAR(forces[0], 2.0 * 3 * piValue, 1e-12);
    EXPECT_NEAR(forces[1], 2.0 * 5 * piValue, 1e-12);
    EXPECT_NEAR(forces[2], 4 * piValue, 1e-12);
}

TEST_F(NodalLoads, InPlaneNormalPointsOutOfTheMaterialWhateverTheElementsTurn) {
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        clearModelTables();
        std::vector<Node*> corners = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
        std::vector<Node*> order = clockwise ? std::vector<Node*>{corners[0], corners[3], corners[2], corners[1]} : corners;
        surfaceWith({element({order[0], order[1], order[2], order[3]}, nullptr)});
        // A positive value on the right side pulls it outwards, along +x.
        loadOn(loadUniform, loadNormalToCurve, {4.0}, loadObjectCurves, edgeCurve({corners[1], corners[2]}));
        std::vector<double> forces = converted({corners[1], corners[2]}, 0);
        EXPECT_NEAR(forces[0], 2.0, 1e-12);
        EXPECT_NEAR(forces[1], 2.0, 1e-12);
    }
}

TEST_F(NodalLoads, ProjectedLoadsCountOnlyTheProjectedLength) {
    std::vector<Node*> flat = {node(0, 0), node(2, 0)};
    std::vector<Node*> sloped = {node(0, 1), node(3, 5)};
    loadOn(loadUniform, loadDirectionX, {1.0}, loadObjectCurves, edgeCurve(flat))->projectedArea = 1;
    loadOn(loadUniform, loadDirectionY, {1.0}, loadObjectCurves, edgeCurve(sloped))->projectedArea = 1;
    EXPECT_EQ(converted(flat, 0), (std::vector<double>{0.0, 0.0}));
    // A length of 5 projected normal to y: 3.
    std::vector<double> forces = converted(sloped, 1);
    EXPECT_NEAR(forces[0] + forces[1], 3.0, 1e-12);
}

TEST_F(NodalLoads, AreaLoadsSpreadOverTheElementsNodes) {
    useAnalysis(5);
    std::vector<Node*> face = {node(0, 0, 1), node(2, 0, 1), node(2, 3, 1), node(0, 3, 1)};
    SurfaceMesh* mesh = surfaceWith({element({face[0], face[1], face[2], face[3]}, nullptr)});
    loadOn(loadUniform, loadDirectionZ, {-2.0}, loadObjectSurfaces, mesh);
    for (double f : converted(face, 2)) EXPECT_NEAR(f, -2.0 * 6.0 / 4, 1e-12);
}

TEST_F(NodalLoads, MomentsTakeTheSlotsOfTheAnalysisKind) {
    struct Case {
        int16_t kind;
        int16_t loadKind, direction;
        int slot;
        double value;
    } cases[] = {{8, loadNodalMoment, loadDirectionX, 2, 5.0},   // 2-D frame: about the axis out of the plane
                 {9, loadNodalMoment, loadDirectionX, 3, 5.0},   // 3-D frame: about X
                 {3, loadNodalForce, loadDirectionZ, 0, 5.0},    // plate: the transverse force
                 {3, loadNodalForce, loadDirectionX, 0, 0.0}};   // plate: an in-plane force adds nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        clearModelTables();
        useAnalysis(c.kind);
        Node* n = node(1, 1);
        loadOn(c.loadKind, c.direction, {5.0}, loadObjectNodes, n);
        std::vector<double> slots = converted({n}, c.slot);
        EXPECT_NEAR(slots[0], c.value, 1e-12);
        double others = 0.0;
        for (int k = 0; k < 6; ++k)
            if (k != c.slot) others += std::fabs(n->loadSlots[k]);
        EXPECT_EQ(others, 0.0);
    }
}

// An empty target slot (a target kept by its number alone) carries no load, whatever
// the object kind, and the set's other targets still take theirs.
TEST_F(NodalLoads, AnEmptyTargetSlotCarriesNoLoad) {
    const int16_t kinds[] = {loadObjectNodes, loadObjectCurves, loadObjectSurfaces, loadObjectVolumes,
                             loadObjectLineElements, loadObjectSurfaceElements, loadObjectVolumeElements};
    for (int16_t loadKind : {loadNodalForce, loadThermal}) {
        for (int16_t kind : kinds) {
            SCOPED_TRACE(testing::Message() << "load kind " << loadKind << ", object kind " << kind);
            clearModelTables();
            Node* n = node(1, 1);
            appendLoadSetObject(loadOn(loadKind, loadDirectionY, {5.0}, kind, nullptr), nullptr);
            LoadSet* kept = loadOn(loadKind, loadDirectionY, {5.0}, loadObjectNodes, nullptr);
            appendLoadSetObject(kept, nullptr);
            appendLoadSetObject(kept, n);
            std::vector<double> slots = converted({n}, 1);
            EXPECT_DOUBLE_EQ(slots[0], loadKind == loadNodalForce ? 5.0 : 0.0);
            EXPECT_DOUBLE_EQ(n->fieldValueSum, loadKind == loadThermal ? 5.0 : 0.0);
        }
    }
}

TEST_F(NodalLoads, SharedNodesTakeTheMeanTemperatureOfTheirSets) {
    Node* shared = node(0, 0);
    Node* alone = node(5, 0);
    loadOn(loadThermal, loadNoDirection, {10.0}, loadObjectNodes, shared);
    loadOn(loadThermal, loadNoDirection, {30.0}, loadObjectNodes, shared);
    clearNodalLoads();
    computeNodalLoads(0);
    EXPECT_DOUBLE_EQ(shared->fieldValueSum, 20.0);
    EXPECT_DOUBLE_EQ(shared->fieldWeightSum, 20.0);
    EXPECT_EQ(alone->fieldValueSum, 0.0);
    EXPECT_EQ(alone->fieldWeightSum, 0.0);
}

// Two weightless plane elements side by side share the middle edge; a body force
// value g along its direction weighs each nodal mass m once as m g, and a mass with a
// value per direction weighs only with its component along the load.
TEST_F(NodalLoads, BodyForceWeighsEachNodalMassOfADynamicModelOnce) {
    struct Case {
        const char* name;
        int16_t kind;               // analysis kind
        int16_t motion;             // motion kind of the shared node's set
        int16_t objectKind;         // what the body force is assigned to
        int16_t direction;
        uint8_t dynamic;
        int slot;
        double expected;            // in that slot of the shared node
    } cases[] = {
        {"one mass, on the elements", 0, motionNodalMass, loadObjectSurfaces, loadDirectionY, 1, 1, 3.0 * -2.0},
        {"one mass, on the node", 0, motionNodalMass, loadObjectNodes, loadDirectionY, 1, 1, 3.0 * -2.0},
        {"along X", 0, motionNodalMass, loadObjectSurfaceElements, loadDirectionX, 1, 0, 3.0 * -2.0},
        {"mass per direction along Y", 0, motionDirectionalMass, loadObjectSurfaces, loadDirectionY, 1, 1, 7.0 * -2.0},
        {"mass per direction: nothing across", 0, motionDirectionalMass, loadObjectSurfaces, loadDirectionY, 1, 0, 0.0},
        {"Z is out of a plane model", 0, motionNodalMass, loadObjectSurfaces, loadDirectionZ, 1, 2, 0.0},
        {"plate: Z is the translation", 3, motionDirectionalMass, loadObjectSurfaces, loadDirectionZ, 1, 0, 5.0 * -2.0},
        {"static model: masses weigh nothing", 0, motionNodalMass, loadObjectSurfaces, loadDirectionY, 0, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearAllDynamicMotionAssignments();
        useAnalysis(c.kind);
        analysisSettings.dynamic = c.dynamic;
        PropertySet* set = propertySet(c.kind);
        set->parameters.unitWeight[0] = 0.0;
        Node *a = node(0, 0), *b = node(1, 0), *m0 = node(1, 1), *m1 = node(0, 1), *c0 = node(2, 0), *c1 = node(2, 1);
        Element* left = element({a, b, m0, m1}, set);
        Element* right = element({b, c0, c1, m0}, set);
        SurfaceMesh* mesh = surfaceWith({left, right});
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = c.motion;
        mass->values[0] = c.motion == motionNodalMass ? 3.0 : 5.0;
        mass->values[1] = 7.0;
        b->dynamicMotionSet = mass;
        if (c.objectKind == loadObjectSurfaceElements) {
            appendLoadSetObject(loadOn(loadBodyForce, c.direction, {-2.0}, c.objectKind, left), right);
        } else {
            loadOn(loadBodyForce, c.direction, {-2.0}, c.objectKind, c.objectKind == loadObjectNodes ? (void*)b : mesh);
        }
        // A second conversion counts the mass again, once.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<double> slot = converted({b, a}, c.slot);
            EXPECT_NEAR(slot[0], c.expected, 1e-12) << "pass " << pass;
            EXPECT_EQ(slot[1], 0.0);
        }
    }
    analysisSettings.dynamic = 0;
    clearAllDynamicMotionAssignments();
}

}  // namespace
