// The 3-D stress solver's input deck against decks written by hand from the card
// layouts: a block of a hexahedron, a wedge interface, thirteen rods and two frames (one
// with end releases) in two stages, the second adding the thirteen rods (ADD1 lines of
// 6, 6 and 1), excavating the interface, changing a set and a boundary; and the two plate
// passes with their own numbering.
#include <gtest/gtest.h>

#include "attributes/records/local_axis_sets.h"
#include "exchange/seepage_deck.h"
#include "exchange/stress_deck.h"
#include "exchange/stress_deck_model.h"
#include "model/model_records.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Builds solver input as plain records in memory, has it formatted as a text deck and compares the
// text exactly, because the cards are laid out in columns. The functions block and slope return
// complete inputs for the 3-D and the 2-D deck; some tests use them whole, others change a few
// fields of a new copy to see what ends the deck or gets it refused. The two largest decks are
// written to disk and compared with files kept in the test data. The last two tests format nothing
// and call barOrientationVector on members built on the stack.
std::string deckOf(const StressDeckInput& input) {
    std::string deck, refusal;
    EXPECT_TRUE(formatStress3dDeck(input, deck, refusal)) << refusal;
    return deck;
}

std::string readAll(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file, so a comparison covers them too.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

StressDeckElement element(int16_t cls, std::vector<int32_t> nodes, int32_t material) {
    StressDeckElement e;
    e.elementClass = cls;
    e.nodes = std::move(nodes);
    e.material = material;
    return e;
}

// Elements, nodes and materials are referred to by their place in the input's lists, counted from
// 1. The order of the push_back calls below therefore sets the numbers that the stages use.
StressDeckInput block() {
    StressDeckInput input;
    input.title = "block.qdv";
    input.listOutputFlag = 1;
    input.solutionStage = 1;
    input.stiffnessCutoff = 1e-6;
    input.modelType = 2;
    StressDeckMaterial soil;
    soil.modulus = 2.0e4, soil.poisson = 0.25, soil.cohesion = 10.0, soil.friction = 30.0, soil.unitWeight = 18.5,
    soil.earthPressure = 0.5;
    StressDeckMaterial bar;
    bar.materialClass = stressMaterialBar;
    bar.modulus = 2.1e8, bar.sectionArea = 0.02, bar.shearModulus = 8.1e7, bar.unitWeight = 78.5;
    bar.inertiaZ = 1e-4, bar.inertiaY = 2e-4, bar.torsionalConstant = 3e-4;
    StressDeckMaterial joint;
    joint.materialClass = stressMaterialJoint2;
    joint.shearStiffness = 1000, joint.normalShearStiffness = 2000, joint.shearStrength = 15,
    joint.slippingShearStiffness = 50, joint.tensileStrength = 5;
    StressDeckMaterial duncan;
    duncan.code = stressDuncanChang;
    duncan.modulus = 3.0e4, duncan.poisson = 0.3, duncan.cohesion = 5.0, duncan.friction = 35.0,
    duncan.unitWeight = 19.0, duncan.earthPressure = 0.43, duncan.failureFactor = 0.9;
    duncan.janbuK = 300, duncan.janbuN = 0.5, duncan.janbuKur = 600, duncan.tangentD = 4.0, duncan.tangentG = 0.3,
    duncan.tangentF = 0.1;
    StressDeckMaterial rod;
    rod.materialClass = stressMaterialRod;
    rod.modulus = 2.1e8, rod.sectionArea = 0.01, rod.unitWeight = 77.0;
    // These are sets 1 to 5. No element starts with set 4, the Duncan-Chang soil; the second stage
    // gives it to element 1.
    input.materials = {soil, bar, joint, duncan, rod};
    // Nodes 1 to 8 are the corners of a unit cube. Nodes 9 to 14 are two equal triangles 0.001
    // apart, which make the thin wedge, and nodes 15 and 16 carry the frames.
    const double at[16][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                              {2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {2, 0, 0.001}, {3, 0, 0.001}, {2, 1, 0.001},
                              {0, 0, 2}, {0, 2, 2}};
    // Only three of the six digits are listed in each row; the others become zero, so the last
    // three directions stay free.
    const uint8_t fixity[4][6] = {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    for (int n = 0; n < 16; ++n) {
        StressDeckNode node;
        for (int k = 0; k < 3; ++k) node.coordinates[k] = at[n][k];
        if (n < 4)
            for (int k = 0; k < 6; ++k) node.fixity[k] = fixity[n][k];
        input.nodes.push_back(node);
    }
    input.elements.push_back(element(0, {1, 2, 3, 4, 5, 6, 7, 8}, 1));
    input.elements.push_back(element(8, {9, 10, 11, 12, 13, 14}, 3));
    StressDeckElement plain = element(4, {5, 15}, 2);
    // This frame runs along z from node 5 to node 15 and the next along y from node 15 to node 16.
    // Their vectors, y and -x, are the ones barOrientationVector is expected to give for these
    // directions further down.
    plain.orientation[1] = 1.0;
    StressDeckElement pinned = element(4, {15, 16}, 2);
    pinned.orientation[0] = -1.0;
    pinned.hasReleases = true;
    pinned.released[0] = true;
    input.elements.push_back(plain);
    input.elements.push_back(pinned);
    // Rods from nodes 1 to 13 to node 16. They come after four elements, so their numbers are 5 to
    // 17.
    for (int k = 0; k < 13; ++k) input.elements.push_back(element(3, {k + 1, 16}, 5));
    input.initialWaterLevel = -1.5;
    input.waterUnitWeight = 9.81;
    StressDeckStage first;
    first.loadSteps = 2;
    first.stressField = true;
    first.listOption = 101;
    first.relaxationRate = 0.5;
    first.added = {1, 2, 3, 4};
    StressDeckLoadedNode held;
    held.node = 2;
    // Node 2 has its first direction free in the fixity table, and this prescribes a movement of
    // 0.01 in just that direction.
    held.prescribed[0] = 1;
    held.values[0] = 0.01;
    StressDeckLoadedNode pushed;
    pushed.node = 7;
    pushed.forces[2] = -10.0;
    pushed.forces[5] = 2.5;
    first.loads = {held, pushed};
    StressDeckStage second;
    for (int k = 5; k <= 17; ++k) second.added.push_back(k);
    // Element 2 is the wedge interface, which the first stage added.
    second.excavated = {2};
    StressDeckGroup changed;
    changed.setNumber = 4;
    changed.members = {1};
    second.changes = {changed};
    StressDeckGroup freed;
    freed.members = {1, 2, 3, 4, 5, 6};
    // The digits lie in one flat list, six for each member in the members' order, so digit k of
    // the member at place m is at 6 * m + k. Six members need 36 digits; nodes 1 to 4 repeat their
    // fixity and nodes 5 and 6 get zeros.
    for (int n = 0; n < 6; ++n)
        for (int k = 0; k < 6; ++k) freed.digits.push_back(n < 4 ? fixity[n][k] : 0);
    second.bounds = {freed};
    input.stages = {first, second};
    return input;
}

TEST(Stress3dDeck, TheBlockIsWrittenAsTheDeckWrittenByHand) {
    const std::string path = testSettingsFolder() + "/zeph3d.dat";
    // The deck goes through writeDeckFile and is read back, so the comparison covers the writing
    // as well as the formatting.
    ASSERT_TRUE(writeDeckFile(path, deckOf(block())));
    EXPECT_EQ(readAll(path), readAll(std::string(QUADRIVEL_TEST_DATA) + "/outside-decks/zeph3d-block.dat"));
}

TEST(Stress3dDeck, AModelWithoutStagesEndsWithItsLoadCard) {
    StressDeckInput input = block();
    input.stages.clear();
    const std::string deck = deckOf(input);
    const std::string last = "LOAD                      -1.5      9.81\n";
    // Without this check a deck shorter than the card would make the unsigned subtraction below
    // wrap round, and substr would throw.
    ASSERT_GE(deck.size(), last.size());
    EXPECT_EQ(deck.substr(deck.size() - last.size()), last);
}

// Plates: the material pass numbers them 1, 2 under "MATP " and five blanks, the plate
// pass again from 1 under their own labels.
TEST(Stress3dDeck, PlatesAreNumberedInBothPasses) {
    StressDeckInput input;
    input.title = "pl";
    StressDeckMaterial isotropic;
    isotropic.materialClass = stressMaterialPlate;
    isotropic.thickness = 0.2, isotropic.bendingStiffness = 1.5, isotropic.neutralAxisDistance = 0.1,
    isotropic.outOfPlaneShear = 0.8, isotropic.unitWeight = 24, isotropic.modulus = 3e7, isotropic.poisson = 0.2;
    // The copy carries over the thickness, stiffness, distance, shear and weight, so the first
    // cards of both plates differ only in their numbers.
    StressDeckMaterial anisotropic = isotropic;
    anisotropic.isotropic = false;
    anisotropic.modulusX = 1e7, anisotropic.modulusY = 2e7, anisotropic.modulusZ = 3e7, anisotropic.shearModulusYX = 4e6;
    anisotropic.poissonXY = 0.1, anisotropic.poissonYZ = 0.2, anisotropic.poissonZX = 0.3;
    anisotropic.localAxes[0] = 1, anisotropic.localAxes[1] = 0, anisotropic.localAxes[2] = 0;
    StressDeckMaterial soil;
    input.materials = {soil, isotropic, anisotropic};
    const std::string deck = deckOf(input);
    // A plate's first card has its place in the material list and then its number among the
    // plates: the sets at places 2 and 3 are plates 1 and 2. The MATP1 and MATP2 cards use the
    // plate numbers. The first material, left at its defaults, is written as an ordinary set of
    // zeros.
    const std::string expected =
        "TITLE     pl                                               0\n"
        "ANALYSIS      0    0         0    0    0\n"
        "MAT1          1              0 0.00 0.00 0.000.000         0\n"
        "MATP          2              1       0.2         1       1.5       0.1\n"
        "                             1       0.8                            24\n"
        "              3              2       0.2         2       1.5       0.1\n"
        "                             2       0.8                            24\n"
        "MATP1         1          3e+07       0.2\n"
        "MATP2         2          1e+07     2e+07     3e+07     4e+06\n"
        "                           0.1       0.2       0.3\n"
        "XYZC                                   1         0         0\n"
        "LOAD                         0         0\n";
    EXPECT_EQ(deck, expected);
}

// The solid cards have no line for the elasto-plastic Mohr-Coulomb, visco-elastic and
// no-tension models: a label alone would run into the next card, so the deck is refused.
TEST(Stress3dDeck, MaterialModelsWithoutASolidCardAreRefusedNamingTheSet) {
    for (int16_t code : {6, 10, 19}) {
        StressDeckInput input = block();
        // The changed set is number 4, which elements reach only through the second stage's
        // change, and the deck is refused all the same.
        input.materials[3].code = code;
        input.materials[3].name = "clay";
        std::string deck, refusal;
        EXPECT_FALSE(formatStress3dDeck(input, deck, refusal)) << code;
        EXPECT_EQ(refusal, "The material model of the property set \"clay\" has no card in the input file of ZEPH-3D.");
        // A refusal must leave no part of a deck behind that a caller could write to disk.
        EXPECT_TRUE(deck.empty());
    }
}

// The 2-D deck of a slope: a quadrilateral, a triangle (blank fourth node), a beam pinned
// at its second end and a plain one, a joint and a rod, which the 2-D solver has no card
// for; the linear-elastic record followed by its empty line.
StressDeckInput slope() {
    StressDeckInput input;
    input.title = "slope.qdv";
    input.modelType = 1;
    input.safetyFactorFormula = 2;
    input.nonlinearSolution = 1;
    input.atmosphericPressure = 101.36673;
    StressDeckMaterial soil;
    soil.modulus = 2.0e4, soil.poisson = 0.3, soil.cohesion = 12.0, soil.friction = 28.0, soil.unitWeight = 18.0,
    soil.earthPressure = 0.53;
    StressDeckMaterial rod;
    rod.materialClass = stressMaterialRod;
    StressDeckMaterial beam;
    beam.materialClass = stressMaterialBar;
    beam.modulus = 2.1e8, beam.inertiaZ = 8e-6, beam.sectionArea = 0.01, beam.unitWeight = 78.5;
    StressDeckMaterial joint;
    joint.materialClass = stressMaterialJoint1;
    joint.shearStiffness = 1000, joint.normalShearStiffness = 5000, joint.cohesion = 2.0, joint.friction = 20.0,
    joint.slippingShearStiffness = 10, joint.tensileStrength = 1.5, joint.thickness = 0.1;
    // The rod set keeps place 2 although it has no card, so the elements refer to the beam as 3
    // and the joint as 4.
    input.materials = {soil, rod, beam, joint};
    const double at[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {1, 2}, {0, 2}};
    for (int n = 0; n < 8; ++n) {
        StressDeckNode node;
        node.coordinates[0] = at[n][0], node.coordinates[1] = at[n][1];
        // Node 1 is held in both directions, and node 2 only in the second.
        if (n == 0) node.fixity[0] = node.fixity[1] = 1;
        if (n == 1) node.fixity[1] = 1;
        input.nodes.push_back(node);
    }
    input.elements.push_back(element(5, {1, 2, 3, 4}, 1));
    input.elements.push_back(element(6, {2, 5, 6}, 1));
    StressDeckElement pinned = element(4, {3, 7}, 3);
    pinned.hasReleases = true;
    pinned.released[1] = true;
    input.elements.push_back(pinned);
    input.elements.push_back(element(4, {4, 8}, 3));
    // The joint's four nodes are the corners of the square above the first quadrilateral, and the
    // two beams run up its sides.
    input.elements.push_back(element(7, {3, 4, 8, 7}, 4));
    // The rod is element 6, the last one, so leaving it out shifts no other element's number.
    input.elements.push_back(element(3, {1, 5}, 2));
    input.initialWaterLevel = 0.5;
    input.waterUnitWeight = 9.8;
    StressDeckStage first;
    first.loadSteps = 3;
    first.stressField = true;
    first.stageFactorA = 0.5, first.relaxationRate = 0.25, first.stageFactorB = 0.75, first.listOption = 11;
    first.added = {1, 2};
    StressDeckLoadedNode held;
    held.node = 2;
    // The boundary is marked by this one flag for the whole node, where the 3-D input above marks
    // a single direction in prescribed.
    held.hasBoundary = true;
    held.values[0] = 0.05;
    StressDeckLoadedNode pushed;
    pushed.node = 3;
    pushed.forces[0] = 5, pushed.forces[1] = -20;
    first.loads = {held, pushed};
    StressDeckStage second;
    // These are 13 numbers, 3 to 15, while the input holds six elements. The formatter has to take
    // the list as given, since a check against the element list would refuse this input.
    for (int k = 3; k <= 15; ++k) second.added.push_back(k);
    second.excavated = {2};
    StressDeckGroup changed;
    changed.setNumber = 3;
    changed.members = {4};
    second.changes = {changed};
    StressDeckGroup bound;
    for (int n = 1; n <= 11; ++n) {
        bound.members.push_back(n);
        // Each of the 11 members gets six digits, 66 in all. Only the first two digits of node 1
        // are set.
        for (int k = 0; k < 6; ++k) bound.digits.push_back(n == 1 && k < 2 ? 1 : 0);
    }
    second.bounds = {bound};
    input.stages = {first, second};
    return input;
}

TEST(Stress2dDeck, TheSlopeIsWrittenAsTheDeckWrittenByHand) {
    std::string deck, refusal;
    // A refusal stops the test here with its text, before anything is written or compared.
    ASSERT_TRUE(formatStress2dDeck(slope(), deck, refusal)) << refusal;
    const std::string path = testSettingsFolder() + "/zeph.dat";
    ASSERT_TRUE(writeDeckFile(path, deck));
    EXPECT_EQ(readAll(path), readAll(std::string(QUADRIVEL_TEST_DATA) + "/outside-decks/zeph-slope.dat"));
}

// The 2-D solver has no solid card for the elasto-plastic Mohr-Coulomb, visco-elastic and
// no-tension models, in either solid class; its anisotropic class is chosen by the model.
TEST(Stress2dDeck, MaterialModelsWithoutASolidCardAreRefusedInBothSolidClasses) {
    for (int16_t cls : {stressMaterialSolid, stressMaterialAnisotropic})
        for (int16_t code : {6, 10, 19}) {
            // A new input is made for every pair of class and model, so no change carries over
            // from the pair before.
            StressDeckInput input = slope();
            input.materials[0].materialClass = cls;
            input.materials[0].code = code;
            input.materials[0].name = "fill";
            std::string deck, refusal;
            EXPECT_FALSE(formatStress2dDeck(input, deck, refusal)) << cls << " " << code;
            EXPECT_EQ(refusal, "The material model of the property set \"fill\" has no card in the input file of ZEPH-2D.");
        }
    // The 3-D anisotropic card takes any model.
    StressDeckInput input = block();
    // The same code 19 was refused above for a set of the ordinary solid class, so here the class
    // alone makes the difference.
    input.materials[0].materialClass = stressMaterialAnisotropic;
    input.materials[0].code = 19;
    std::string deck, refusal;
    EXPECT_TRUE(formatStress3dDeck(input, deck, refusal)) << refusal;
}

// A frame's orientation vector is square to it: along x or z it is y, along y (where the
// helper is z) it is -x, and along (1, 0, 1) the unit y again.
TEST(Stress3dDeck, TheFramesOrientationVectorStandsSquareToIt) {
    struct Case {
        double direction[3], vector[3];
    };
    // The directions have lengths from 1 to 5, yet every expected vector has length 1, so the
    // result must not grow with the member.
    const Case cases[] = {{{2, 0, 0}, {0, 1, 0}}, {{0, 0, 3}, {0, 1, 0}}, {{0, 5, 0}, {-1, 0, 0}},
                          {{1, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        Node start{}, end{};
        // The start is at (1, 1, 1), not at the origin, so a direction taken from the end's
        // coordinates alone would give wrong vectors.
        for (int k = 0; k < 3; ++k) start.coordinates[k] = 1.0, end.coordinates[k] = 1.0 + c.direction[k];
        Node* ends[2] = {&start, &end};
        Element member{};
        // The member only points to this array and to the two nodes, so they have to live until
        // the call has returned.
        member.nodes = ends;
        member.nodeCount = 2;
        double v[3];
        barOrientationVector(&member, v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.vector[k], 1e-15) << c.direction[0] << c.direction[1] << c.direction[2];
    }
}

// A member with a local axis set whose second axis is drawn takes the unit vector along
// that axis; one whose second axis is not drawn, or drawn as a point, keeps the default.
TEST(Stress3dDeck, ALocalAxisSetsSecondAxisGivesTheFramesOrientationVector) {
    struct Case {
        bool drawn;
        double from[3], to[3], vector[3];
    };
    // In the second case the drawn line (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). The member
    // runs along x, so that vector is not square to it: the axis is taken as drawn. The third case
    // has two distinct points but its flag is off, so the flag decides. The fourth has length zero
    // and cannot be made a unit vector, so the default y stays.
    const Case cases[] = {{true, {1, 1, 1}, {1, 1, 4}, {0, 0, 1}},
                          {true, {0, 0, 0}, {3, 0, 4}, {0.6, 0, 0.8}},
                          {false, {0, 0, 0}, {0, 0, 5}, {0, 1, 0}},
                          {true, {2, 2, 2}, {2, 2, 2}, {0, 1, 0}}};
    for (const Case& c : cases) {
        Node start{}, end{};
        end.coordinates[0] = 2.0;
        Node* ends[2] = {&start, &end};
        LocalAxisSet axes{};
        axes.axisBDefined = c.drawn ? 1 : 0;
        for (int k = 0; k < 3; ++k) axes.axisB[0][k] = c.from[k], axes.axisB[1][k] = c.to[k];
        Element member{};
        member.nodes = ends;
        member.nodeCount = 2;
        member.localAxisSet = &axes;
        double v[3];
        barOrientationVector(&member, v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.vector[k], 1e-15) << c.to[0] << c.to[2];
    }
}

}  // namespace
