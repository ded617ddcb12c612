// The unsaturated-flow solver's input: two models against files written by hand from the
// line layouts (a steady plane model with every boundary group, a transient quadratic
// brick), the groups' own rules and limits, and the initial pressure heads.
#include <gtest/gtest.h>

#include "attributes/records/field_conditions.h"
#include "exchange/unsaturated_input.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Opened in binary so that line ends are compared byte for byte. A file that cannot be opened
// gives an empty string, and the comparison then fails.
std::string golden(const char* name) {
    std::ifstream in(std::string(QUADRIVEL_TEST_DATA) + "/unsaturated/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Without times the boundary is constant at its value; with them, times and values are parallel
// lists, as in {0, 5} with {1, 2}.
UnsaturatedBoundarySet boundary(int16_t kind, double value, std::vector<double> times = {}, std::vector<double> values = {}) {
    return UnsaturatedBoundarySet{kind, value, std::move(times), std::move(values)};
}
// Links neighbouring nodes into two-node elements: {0, 1, 4} gives (0, 1) and (1, 4). Writing the
// bound as k + 1 < size keeps an empty list from wrapping the unsigned size, so it gives no
// elements. The node indices count from 0, while the solver's input numbers nodes from 1.
UnsaturatedCarrier chain(int32_t set, std::vector<int32_t> nodes) {
    UnsaturatedCarrier c;
    c.set = set;
    c.segments = {nodes};
    for (size_t k = 0; k + 1 < nodes.size(); ++k) c.elements.push_back({nodes[k], nodes[k + 1]});
    return c;
}

// Three quadrilaterals, the middle one cut off, and a six-node triangle.
UnsaturatedModel steadyPlane() {
    UnsaturatedModel m;
    m.fieldKind = 13;
    m.nodes = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
               {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {3.5, 0, 0}, {3.5, 0.5, 0}, {3, 0.5, 0}};
    // The position in this list is the set number used by the curves and nodes below: 0 known
    // head, 1 seepage face, 2 flux, 3 point source, 4 outflow forbidden, 5 fluctuating water
    // level. Reordering it changes which boundary each curve carries.
    m.sets = {boundary(distributorKnownHead, 10),   boundary(distributorSeepageFace, 0.5),
              boundary(distributorFlux, -0.2, {0, 5}, {1, 2}), boundary(distributorPointSource, 3.5),
              boundary(distributorOutflowForbidden, 7), boundary(distributorFluctuatingWaterLevel, 0, {0, 10}, {1, 2})};
    // -1 means a node with no set of its own. Node 1 then takes the known head directly and node 2
    // the point source, besides whatever the curves give.
    m.nodeSets.assign(m.nodes.size(), -1);
    m.nodeSets[1] = 0;
    m.nodeSets[2] = 3;
    // The three curves of set 1 make two seepage faces: 3-4 and 4-5 share node 4 and join, while
    // 8-9 touches neither.
    m.curves = {chain(0, {0, 3}), chain(1, {3, 4}), chain(1, {4, 5}), chain(1, {8, 9}),
                chain(2, {0, 1}), chain(4, {6, 7}), chain(5, {5, 7})};
    // The last number of each element is its index in m.properties, so the second quadrilateral
    // takes the cut-off one. The triangle lists its nodes round the edge, corners and mid-sides in
    // turn: 6, 8 and 7 are the corners, 9, 10 and 11 the middles.
    m.elements = {{13, {0, 1, 4, 3}, 0}, {13, {1, 2, 5, 4}, 1}, {13, {2, 6, 7, 5}, 2}, {13, {6, 9, 8, 10, 7, 11}, 0}};
    UnsaturatedProperty table;
    table.permeability[0] = 1e-5;
    table.permeability[1] = 2e-5;
    table.residualWaterContent = 0.05;
    table.saturatedWaterContent = 0.4;
    table.specificStorage = 1e-4;
    // This material gives its curves as point tables, while the third one gives two conductivity
    // parameters, so the one model covers both forms of input. The tables run from the residual
    // water content 0.05 to the saturated 0.4.
    table.tableInput = true;
    table.conductivityFunction = {{0.05, 1e-9}, {0.4, 1e-5}};
    table.waterContentFunction = {{0.05, 100}, {0.2, 10}, {0.4, 0}};
    UnsaturatedProperty cutoff;
    cutoff.cutoff = true;
    UnsaturatedProperty parameters;
    parameters.permeability[0] = parameters.permeability[1] = 0.001;
    parameters.residualWaterContent = 0.1;
    parameters.saturatedWaterContent = 0.35;
    parameters.specificStorage = 0.001;
    parameters.conductivityParameters[0] = 0.5;
    parameters.conductivityParameters[1] = 2;
    m.properties = {table, cutoff, parameters};
    m.rainfall.carriers = {6};
    m.rainfall.direction[1] = -1;
    m.rainfall.times = {0, 4};
    m.rainfall.intensities = {0.01, 0.02};
    return m;
}

// One 20-node brick of the unit cube: known head 2.5 on its top, a flux through its bottom.
UnsaturatedModel transientBrick() {
    UnsaturatedModel m;
    m.fieldKind = 15;
    m.verticalAxis = 2;
    m.transient = true;
    // Nodes 0 to 7 go round the bottom face, corners and mid-sides in turn, 8 to 11 are the
    // middles of the upright edges, and 12 to 19 go round the top in the same order as the bottom.
    // The two carriers below rely on this numbering.
    m.nodes = {{0, 0, 0},   {0.5, 0, 0}, {1, 0, 0},   {1, 0.5, 0}, {1, 1, 0},   {0.5, 1, 0}, {0, 1, 0},
               {0, 0.5, 0}, {0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}, {0, 0, 1},   {0.5, 0, 1},
               {1, 0, 1},   {1, 0.5, 1}, {1, 1, 1},   {0.5, 1, 1}, {0, 1, 1},   {0, 0.5, 1}};
    m.nodeSets.assign(m.nodes.size(), -1);
    m.sets = {boundary(distributorKnownHead, 2.5), boundary(distributorFlux, -1, {0, 1}, {-0.5, -0.25})};
    UnsaturatedCarrier top, bottom;
    top.set = 0;
    top.segments = {{12, 13, 14, 15, 16, 17, 18, 19}};
    // The surface is a single eight-node face, so its outline and its one element are the same
    // node list.
    top.elements = top.segments;
    bottom.set = 1;
    bottom.segments = {{0, 1, 2, 3, 4, 5, 6, 7}};
    bottom.elements = bottom.segments;
    m.surfaces = {top, bottom};
    std::vector<int32_t> all;
    for (int32_t k = 0; k < 20; ++k) all.push_back(k);
    m.elements = {{15, all, 0}};
    UnsaturatedProperty soil;
    soil.permeability[0] = soil.permeability[1] = 1e-4;
    soil.permeability[2] = 5e-5;
    soil.residualWaterContent = 0.02;
    soil.saturatedWaterContent = 0.45;
    soil.specificStorage = 0.0002;
    soil.conductivityParameters[0] = 1.5;
    soil.conductivityParameters[1] = 0.8;
    m.properties = {soil};
    return m;
}

TEST(UnsaturatedInput, TheTwoModelsWriteTheFilesWrittenByHand) {
    {
        SCOPED_TRACE("steady plane");
        UnsaturatedRunOptions o;
        o.solver = unsaturatedPcgSolver;
        o.iterativeMaxIterations = 200;
        // Set against what a steady run uses, so that the check after the call shows the options
        // being changed by formatUnsaturatedInput, which writes back into the object it is given.
        o.consistentMass = 0;
        std::string text;
        ASSERT_TRUE(formatUnsaturatedInput(steadyPlane(), o, InitialPressureProfile{}, text));
        EXPECT_EQ(text, golden("steady-plane.dat"));
        EXPECT_EQ(o.consistentMass, 1) << "a steady run takes the consistent mass matrix";
    }
    {
        SCOPED_TRACE("transient brick");
        UnsaturatedRunOptions o;
        o.consistentMass = 0;
        // The history node count is not set here: the call fills it in from the model, giving 20
        // for the brick's 20 nodes.
        o.historyNodeMode = historyNodesAll;
        o.outputTimes = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
        o.outputTimeCount = 11;
        std::string text;
        ASSERT_TRUE(formatUnsaturatedInput(transientBrick(), o, InitialPressureProfile{}, text));
        EXPECT_EQ(text, golden("transient-brick.dat"));
        EXPECT_EQ(o.consistentMass, 0);
        EXPECT_EQ(o.historyNodeCount, 20);
    }
}

TEST(UnsaturatedInput, SeepageFacesOfOneSetGroupByTouchingNodes) {
    struct Case {
        const char* what;
        std::vector<std::vector<int32_t>> chains;
        // Expected node numbers count from 1 and the chains from 0, so the chains 0-1 and 1-2 give
        // the group 1, 2, 3.
        std::vector<std::vector<int32_t>> groups;
    };
    const Case cases[] = {
        {"touching at one node", {{0, 1}, {1, 2}}, {{1, 2, 3}}},
        {"apart", {{0, 1}, {2, 3}}, {{1, 2}, {3, 4}}},
        // The third touches the first only through the second, which comes later.
        {"through a later one", {{0, 1}, {4, 5}, {1, 4}}, {{1, 2, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnsaturatedModel m;
        // The six nodes share one position, so touching has to be judged by node number. Judged by
        // coordinates, the chains that are apart would fall into one group.
        m.nodes.assign(6, {0, 0, 0});
        m.sets = {boundary(distributorSeepageFace, -0.5)};
        for (const auto& nodes : c.chains) m.curves.push_back(chain(0, nodes));
        std::vector<SeepageFaceGroup> groups;
        ASSERT_TRUE(collectSeepageFaces(m, groups));
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].nodes, c.groups[g]);
            EXPECT_EQ(groups[g].parameter, -0.5);
        }
    }
}

TEST(UnsaturatedInput, TheFiftyFirstGroupGivesItsNoticeAndNothingIsWritten) {
    struct Case {
        int16_t kind;
        const char* notice;
    };
    const Case cases[] = {
        {distributorSeepageFace, "The number of seepage face should be less than 50."},
        {distributorOutflowForbidden, "The number of outflow forbidden boundaries should be less than 50."},
        {distributorFluctuatingWaterLevel, "The number of fluctuating water level should be less than 50."},
    };
    for (const Case& c : cases) {
        // Fifty is the largest count accepted, and one more is refused; testing both sides pins
        // the limit.
        for (int count : {50, 51}) {
            SCOPED_TRACE(std::string(c.notice) + " " + std::to_string(count));
            UnsaturatedModel m = steadyPlane();
            m.curves.clear();
            m.sets.clear();
            // The new nodes follow the model's own twelve, two for each object: k = 0 takes nodes
            // 12 and 13, k = 1 takes 14 and 15. No node is shared, so each object stays a group of
            // its own.
            const size_t first = m.nodes.size();
            for (int k = 0; k < count; ++k) {
                m.nodes.push_back({10.0 + k, 0, 0});
                m.nodes.push_back({10.0 + k, 1, 0});
                // Water levels are grouped by set, the others by touching objects.
                const int32_t set = c.kind == distributorFluctuatingWaterLevel ? k : 0;
                if (c.kind == distributorFluctuatingWaterLevel || k == 0) m.sets.push_back(boundary(c.kind, 1.0, {0}, {1}));
                m.curves.push_back(chain(set, {(int32_t)(first + 2 * k), (int32_t)(first + 2 * k + 1)}));
            }
            // Clears the node sets that came with steadyPlane as well as sizing the list. Node 2
            // would otherwise still name set 3, which went when the sets were cleared.
            m.nodeSets.assign(m.nodes.size(), -1);
            AnsweredMessageBoxes boxes;
            // Filled beforehand so that the empty text after a refusal shows that the call clears
            // it, rather than leaving old input to be taken for new.
            std::string text = "left over";
            UnsaturatedRunOptions o;
            const bool written = formatUnsaturatedInput(m, o, InitialPressureProfile{}, text);
            if (count == 50) {
                EXPECT_TRUE(written);
                EXPECT_TRUE(boxes.boxes().empty());
            } else {
                EXPECT_FALSE(written);
                EXPECT_TRUE(text.empty());
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text, c.notice);
            }
        }
    }
}

TEST(UnsaturatedInput, AFluxOnASurfaceOfTwelveElementsTakesTheTwelveVolumeFacesUnderIt) {
    // A 3 x 4 x 1 block of bricks; the flux surface is its top.
    UnsaturatedModel m;
    m.fieldKind = 15;
    m.verticalAxis = 2;
    // Four nodes to a row and twenty to a layer: at(3, 4, 1) = 20 + 16 + 3 = 39, the last of the
    // 40 nodes. The loops that push the nodes must run k, j, i from outside in to match.
    auto at = [](int i, int j, int k) { return (int32_t)(k * 20 + j * 4 + i); };
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 4; ++i) m.nodes.push_back({(double)i, (double)j, (double)k});
    m.nodeSets.assign(m.nodes.size(), -1);
    m.sets = {boundary(distributorFlux, 0.3)};
    m.properties = {UnsaturatedProperty{}};
    UnsaturatedCarrier top;
    top.set = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) {
            m.elements.push_back({15, {at(i, j, 0), at(i + 1, j, 0), at(i + 1, j + 1, 0), at(i, j + 1, 0), at(i, j, 1),
                                       at(i + 1, j, 1), at(i + 1, j + 1, 1), at(i, j + 1, 1)}, 0});
            // Each top quadrilateral is pushed together with the brick under it and uses that
            // brick's last four nodes. Surface element e therefore lies on volume element e, which
            // is written as e + 1.
            top.elements.push_back({at(i, j, 1), at(i + 1, j, 1), at(i + 1, j + 1, 1), at(i, j + 1, 1)});
        }
    // The segment holds the whole surface's 20 nodes, while the elements hold its 12
    // quadrilaterals.
    top.segments = {{}};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) top.segments[0].push_back(at(i, j, 1));
    m.surfaces = {top};
    const ElementFaceSeries faces = collectFluxBoundaryFaces(m, 0);
    ASSERT_EQ(faces.elements.size(), 12u);
    for (int32_t e = 0; e < 12; ++e) {
        EXPECT_EQ(faces.elements[(size_t)e], e + 1);
        EXPECT_EQ(faces.faces[(size_t)e], 2) << "the top face of each brick";
    }
    EXPECT_EQ(faces.times, std::vector<double>{0.0}) << "steady: one point at time 0";
    EXPECT_EQ(faces.values, std::vector<double>{0.3});
}

// The first curve gives head 4 to nodes 4 and 3, the second gives 9 to nodes 2 and 0, and node 5
// has 9 from its own set. Numbered from 1 and sorted, these are 1, 3, 4, 5, 6; node 1, written as
// 2, has no head and is left out.
TEST(UnsaturatedInput, KnownHeadNodesComeInNodeOrderWhateverTheOrderOfTheObjects) {
    UnsaturatedModel m;
    m.nodes.assign(6, {0, 0, 0});
    m.nodeSets.assign(6, -1);
    m.sets = {boundary(distributorKnownHead, 4), boundary(distributorKnownHead, 9)};
    m.nodeSets[5] = 1;
    m.curves = {chain(0, {4, 3}), chain(1, {2, 0})};
    const std::vector<KnownHeadEntry> heads = collectKnownHeadNodes(m);
    ASSERT_EQ(heads.size(), 5u);
    const int32_t nodes[5] = {1, 3, 4, 5, 6};
    const double values[5] = {9, 9, 4, 4, 9};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(heads[k].node, nodes[k]);
        EXPECT_EQ(heads[k].head, values[k]);
    }
}

// A column of nodes under a ground line from (0, 10) to (4, 10).
UnsaturatedModel column(std::vector<double> heights) {
    UnsaturatedModel m;
    m.nodes.push_back({0, 10, 0});
    m.nodes.push_back({4, 10, 0});
    for (double y : heights) m.nodes.push_back({2, y, 0});
    m.nodeSets.assign(m.nodes.size(), -1);
    m.properties = {UnsaturatedProperty{}};
    return m;
}

TEST(UnsaturatedInput, InitialHeadsFollowTheBoundariesAndTheWaterTable) {
    {
        SCOPED_TRACE("under a known head of 10");
        UnsaturatedModel m = column({4});
        m.sets = {boundary(distributorKnownHead, 10)};
        m.curves = {chain(0, {0, 1})};
        // The head less the node's height: 10 - 4 = 6.
        EXPECT_EQ(computeInitialPressureHeads(m, InitialPressureProfile{})[2], 6.0);
    }
    {
        SCOPED_TRACE("2 above a horizontal water table");
        UnsaturatedModel m = column({5});
        m.waterTable.on = m.waterTable.horizontal = true;
        m.waterTable.level = 3;
        // The level less the height, 3 - 5 = -2; above the water table the pressure head is
        // negative.
        EXPECT_EQ(computeInitialPressureHeads(m, InitialPressureProfile{})[2], -2.0);
    }
    {
        SCOPED_TRACE("a water table below the ground overrides the head above");
        UnsaturatedModel m = column({4});
        m.sets = {boundary(distributorKnownHead, 10)};
        m.curves = {chain(0, {0, 1})};
        // The ground flag matters here, since the water table takes over for lying below the
        // ground. The result is 1 - 4 = -3 instead of the 6 that the known head alone gives.
        m.curves[0].groundSurface = true;
        m.waterTable.on = m.waterTable.horizontal = true;
        m.waterTable.level = 1;
        EXPECT_EQ(computeInitialPressureHeads(m, InitialPressureProfile{})[2], -3.0);
    }
    {
        SCOPED_TRACE("a seepage face gives the offset");
        UnsaturatedModel m = column({7});
        m.sets = {boundary(distributorSeepageFace, 0)};
        m.curves = {chain(0, {0, 1})};
        // The set's own value is 0, so the 3 comes from the position of the face: 10 - 7, the
        // node's depth under it.
        EXPECT_EQ(computeInitialPressureHeads(m, InitialPressureProfile{})[2], 3.0);
    }
    {
        SCOPED_TRACE("nothing reaches");
        UnsaturatedModel m = column({4, 8});
        // With neither a curve nor a water table, the two ground nodes get noInitialHead as well,
        // so the whole result is checked rather than one node.
        for (double head : computeInitialPressureHeads(m, InitialPressureProfile{})) EXPECT_EQ(head, noInitialHead);
    }
}

TEST(UnsaturatedInput, EachProfileMethodAboveTheWaterTable) {
    // Ground at 10 flagged, water table at 2: H = 8; the node at 6 is halfway, a = -4.
    auto model = [] {
        UnsaturatedModel m = column({6});
        m.curves = {chain(-1, {0, 1})};
        m.curves[0].groundSurface = true;
        m.waterTable.on = m.waterTable.horizontal = true;
        m.waterTable.level = 2;
        m.elements = {{13, {0, 1, 2}, 0}};
        m.properties[0].residualWaterContent = 0.1;
        m.properties[0].saturatedWaterContent = 0.5;
        return m;
    };
    InitialPressureProfile p;
    p.on = 1;
    p.referenceX = 2;
    // Depths 0, 4, 8 normalise to 0, 0.5, 1.
    p.pressureHeadTable = {{0, -6}, {2, -5}, {8, 0}};
    p.waterContentTable = {{0, 0.2}, {8, 0.4}};
    p.constantWaterContent = 0.3;
    struct Case {
        int16_t method;
        double expected;
    };
    // Halfway: g = 4, w = -4, position 0.5.
    // 1: between depths 0.25 and 1: t = 1/3, -5 + (5/3) = -10/3.
    // 2: S = (0.3 - 0.1) / 0.4 = 0.5; m = 1 - 0.5 * 8 / 8 = 0.5; -(0.1 + 0.4 * 0.5) = -0.3.
    // 3: theta = 0.3 at halfway, as method 2.
    const Case cases[] = {{profileHydrostatic, -4.0}, {profilePressureHeadTable, -10.0 / 3.0},
                          {profileConstantWaterContent, -0.3}, {profileWaterContentTable, -0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        p.method = c.method;
        EXPECT_NEAR(computeInitialPressureHeads(model(), p)[2], c.expected, 1e-12);
    }
    // The method is still the water content table from the last case, which would give -0.3.
    // Getting 2 - 6 = -4 shows that the switch is looked at before the method.
    p.on = 0;
    EXPECT_EQ(computeInitialPressureHeads(model(), p)[2], -4.0) << "a profile that is off leaves the offset";
}

TEST(UnsaturatedInput, ATopBoundaryIsGroundWhateverItsSlope) {
    // One quadrilateral whose upper edge slopes at 30 degrees, its mesh bounded by the two curves.
    for (double slope : {0.0, 30.0}) {
        SCOPED_TRACE(slope);
        UnsaturatedModel m;
        const double rise = 4 * std::tan(slope * M_PI / 180);
        m.nodes = {{0, 0, 0}, {4, 0, 0}, {4, 5 + rise, 0}, {0, 5, 0}, {2, 1, 0}};
        m.nodeSets.assign(m.nodes.size(), -1);
        m.properties = {UnsaturatedProperty{}};
        m.elements = {{13, {0, 1, 2, 3}, 0}};
        // Neither curve is flagged as ground. The upper one has to be recognised from the mesh it
        // bounds, which is why the surface below names both curves in its bounds.
        m.curves = {chain(-1, {3, 2}), chain(-1, {0, 1})};
        m.surfaces = {UnsaturatedCarrier{}};
        m.surfaces[0].bounds = {0, 1};
        m.waterTable.on = m.waterTable.horizontal = true;
        m.waterTable.level = 0;
        InitialPressureProfile p;
        p.on = 1;
        p.method = profilePressureHeadTable;
        p.referenceX = 2;
        // The ground's height at the reference x = 2, halfway along the edge. For the level edge
        // it is 5, so the node at 1 sits at 4 / 5 = 0.8 and expects -2. At 30 degrees it is about
        // 6.155, the position about 0.838 and the head about -1.62.
        const double height = 5 + rise / 2;
        p.pressureHeadTable = {{0, -10}, {height, 0}};
        // Node 4 at (2, 1): ground offset height - 1, water -1: position (height - 1) / height.
        const double expected = -10 * (1 - (height - 1) / height);
        EXPECT_NEAR(computeInitialPressureHeads(m, p)[4], expected, 1e-12);
    }
}

// Two layers, one above the other: the curve between them has the lower layer below it
// and so looks like ground from there, but it bounds both meshes, so only the top counts.
// Water table at 0, the top at 10: the node at 7 is 0.3 of the way down, -10 + 3 = -7.
// Taken for ground, the middle curve would make H = 5 and put the node above the ground.
TEST(UnsaturatedInput, OnlyTheModelsOutsideIsGround) {
    struct Case {
        const char* name;
        bool threeD;
    } cases[] = {{"plane", false}, {"3-D", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnsaturatedModel m;
        m.properties = {UnsaturatedProperty{}};
        InitialPressureProfile p;
        p.on = 1;
        p.method = profilePressureHeadTable;
        p.pressureHeadTable = {{0, -10}, {10, 0}};
        m.waterTable.on = m.waterTable.horizontal = true;
        m.waterTable.level = 0;
        size_t node = 0;
        if (!c.threeD) {
            m.fieldKind = 13;
            m.nodes = {{0, 0, 0}, {4, 0, 0}, {4, 5, 0}, {0, 5, 0}, {4, 10, 0}, {0, 10, 0}, {2, 7, 0}};
            m.elements = {{13, {0, 1, 2, 3}, 0}, {13, {3, 2, 4, 5}, 0}};
            // Listed as middle, top, bottom. Curve 0 is therefore in the bounds of both surfaces,
            // while 1 and 2 each bound one, and this sharing is what tells the middle curve from
            // the outside.
            m.curves = {chain(-1, {3, 2}), chain(-1, {5, 4}), chain(-1, {0, 1})};
            m.surfaces = {UnsaturatedCarrier{}, UnsaturatedCarrier{}};
            m.surfaces[0].bounds = {2, 0};
            m.surfaces[1].bounds = {0, 1};
            p.referenceX = 2;
            node = 6;
        } else {
            m.fieldKind = 15;
            m.verticalAxis = 2;
            // Two bricks stacked in z; the faces at z = 0, 5 and 10 as surface meshes.
            for (double z : {0.0, 5.0, 10.0})
                for (auto xy : {std::array<double, 2>{0, 0}, {4, 0}, {4, 4}, {0, 4}}) m.nodes.push_back({xy[0], xy[1], z});
            m.nodes.push_back({2, 2, 7});
            m.elements = {{15, {0, 1, 2, 3, 4, 5, 6, 7}, 0}, {15, {4, 5, 6, 7, 8, 9, 10, 11}, 0}};
            auto face = [](std::vector<int32_t> nodes) {
                UnsaturatedCarrier f;
                f.segments = {nodes};
                f.elements = {nodes};
                return f;
            };
            // The same order as the plane case, middle, top, bottom, so the bounds below read
            // alike; here surfaces bound volumes where curves bounded surfaces.
            m.surfaces = {face({4, 5, 6, 7}), face({8, 9, 10, 11}), face({0, 1, 2, 3})};
            m.volumes = {UnsaturatedCarrier{}, UnsaturatedCarrier{}};
            m.volumes[0].bounds = {2, 0};
            m.volumes[1].bounds = {0, 1};
            p.referenceX = p.referenceY = 2;
            node = 12;
        }
        // Sized after both branches, because the plane model has 7 nodes and the 3-D one 13.
        m.nodeSets.assign(m.nodes.size(), -1);
        EXPECT_NEAR(computeInitialPressureHeads(m, p)[node], -7.0, 1e-12);
    }
}

}  // namespace
