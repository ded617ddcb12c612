// Strain recovery against the patch test: a linear displacement field on distorted
// meshes of 3-, 4-, 6- and 8-node elements has constant strains, which every one of the
// five methods recovers at every sample point, so that "Method 1 - Method 2" is zero.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include "model/element_type_codes.h"
#include "teaching/strain_recovery.h"
#include "teaching/table_outline.h"

#include <cmath>
#include <map>
#include <string>

namespace {

// u = a + b x + c y, v = d + e x + f y: strains x b, y f, engineering shear c + e.
constexpr double a = 1e-3, b = 2e-3, c = -0.5e-3, d = 0.2e-3, e = 1.5e-3, f = -1e-3;

// The tests share one order of calls: patch() or elementOf() creates nodes and elements,
// imposeLinearField() writes the displacements, and only then are strains computed. No analysis is
// solved; the nodal displacements go straight into the global strainRecovery.
class StrainRecovery : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        // strainRecovery is a global that outlives the fixture, so it is replaced whole; slots,
        // component or methods left by an earlier test would otherwise show through.
        strainRecovery = StrainRecoveryState{};
        strainRecovery.lineCount = 10;
        strainRecovery.scale = 1.0;
    }
    void TearDown() override {
        // Tear-down runs in the reverse order of SetUp: the recovery grids are given back before
        // the base class ends the model they were made from.
        freeRecoveryGrids();
        SolvedModel::TearDown();
    }

    // Gives one node per place. Coordinates are rounded to whole millionths for the key, so 1.1
    // becomes 1100000, and two cells that compute the same point get the same node. Without this
    // the cells would not be connected along their edges.
    Node* at(double x, double y) {
        auto key = std::make_pair(std::lround(x * 1e6), std::lround(y * 1e6));
        auto found = shared.find(key);
        if (found != shared.end()) return found->second;
        return shared[key] = node(x, y);
    }
    // The mid node lies exactly halfway, which keeps the edges straight. Neighbouring cells pass
    // the ends of a common edge in opposite order and still reach the same node through at().
    Node* mid(Node* p, Node* q) {
        return at((p->coordinates[0] + q->coordinates[0]) / 2, (p->coordinates[1] + q->coordinates[1]) / 2);
    }

    // A 2 x 2 patch of distorted cells, meshed by the element kind.
    std::vector<Element*> patch(int nodeCount, PropertySet* set) {
        // Indexed as g[row][column][x or y]. The inner point (0.9, 1.2) and the shifted edge
        // points keep the cells from being parallelograms, so their Jacobians vary from point to
        // point; a regular mesh would test much less.
        const double g[3][3][2] = {{{0, 0}, {1.1, 0}, {2, 0.1}},
                                   {{0.1, 0.9}, {0.9, 1.2}, {2.1, 1}},
                                   {{0, 2}, {1.2, 2.1}, {2, 2}}};
        std::vector<Element*> elements;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // Corners run counter-clockwise from the lower left: g[j][i], g[j][i+1],
                // g[j+1][i+1], g[j+1][i]. The cell lists below keep this direction.
                Node* p[4] = {at(g[j][i][0], g[j][i][1]), at(g[j][i + 1][0], g[j][i + 1][1]),
                              at(g[j + 1][i + 1][0], g[j + 1][i + 1][1]), at(g[j + 1][i][0], g[j + 1][i][1])};
                std::vector<std::vector<Node*>> cells;
                if (nodeCount == 4) cells = {{p[0], p[1], p[2], p[3]}};
                // Corner and mid nodes alternate around the perimeter, starting at a corner.
                if (nodeCount == 8) cells = {{p[0], mid(p[0], p[1]), p[1], mid(p[1], p[2]), p[2], mid(p[2], p[3]), p[3], mid(p[3], p[0])}};
                // Each cell is cut along the diagonal from p[0] to p[2], so the triangular kinds
                // give 8 elements where the quadrilateral ones give 4.
                if (nodeCount == 3) cells = {{p[0], p[1], p[2]}, {p[0], p[2], p[3]}};
                // Both triangles ask for the mid node of the diagonal, once as (p[2], p[0]) and
                // once as (p[0], p[2]), and at() hands them the same node.
                if (nodeCount == 6)
                    cells = {{p[0], mid(p[0], p[1]), p[1], mid(p[1], p[2]), p[2], mid(p[2], p[0])},
                             {p[0], mid(p[0], p[2]), p[2], mid(p[2], p[3]), p[3], mid(p[3], p[0])}};
                for (auto& cell : cells) elements.push_back(elementOf(cell, set, 2));
            }
        surfaceOf(elements);
        return elements;
    }

    // Has to run after the last node is created, because the arrays take their length from the
    // node table as it stands. For the node at (2, 0.1), u = 0.001 + 0.004 - 0.00005 = 0.00495 and
    // v = 0.0002 + 0.003 - 0.0001 = 0.0031.
    void imposeLinearField() {
        strainRecovery.displacementX.assign(modelTables.nodeCount, 0.0);
        strainRecovery.displacementY.assign(modelTables.nodeCount, 0.0);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            // The index ties a node to its entry in the displacement arrays, so it is set to the
            // table position that the two lines below write to.
            n->index = i;
            strainRecovery.displacementX[i] = a + b * n->coordinates[0] + c * n->coordinates[1];
            strainRecovery.displacementY[i] = d + e * n->coordinates[0] + f * n->coordinates[1];
        }
    }

    // Nodes of the current patch by rounded position. The map must be emptied whenever a patch is
    // to have nodes of its own, or at() would hand back those of the previous one.
    std::map<std::pair<long, long>, Node*> shared;
};

TEST_F(StrainRecovery, LinearFieldGivesItsConstantStrainsByEveryMethodOnEveryElementKind) {
    const int kinds[] = {3, 4, 6, 8};
    // The counts fit 5 intervals per side for the kinds without mid nodes and 10 for those with
    // them: 6*7/2 = 21, 6*6 = 36, 11*12/2 = 66, 11*11 = 121.
    const size_t samples[] = {21, 36, 66, 121};   // per element at 10 grid lines
    for (int k = 0; k < 4; ++k) {
        startFreshModel();
        // The map still points at nodes of the model that has just been replaced, so it is cleared
        // before the next patch is built.
        shared.clear();
        std::vector<Element*> elements = patch(kinds[k], material(elementPlaneStress, 1000.0, 0.25, 0.1));
        imposeLinearField();
        listRecoveryElements(std::vector<const Element*>(elements.begin(), elements.end()));
        ASSERT_EQ(strainRecovery.grids.size(), elements.size());
        EXPECT_EQ(strainRecovery.grids[0]->points.size(), samples[k]) << kinds[k];
        // Indexed by the component constant itself, so the order must be strain x, strain y,
        // shear: 0.002, -0.001 and -0.0005 + 0.0015 = 0.001.
        const double exact[3] = {b, f, c + e};
        for (int16_t component : {recoveryStrainX, recoveryStrainY, recoveryShearXY}) {
            strainRecovery.component = component;
            // Walks the methods by number, which relies on their constants being consecutive from
            // methodPointwise to methodNodalSmoothed. Every run writes to slot 0 and is checked
            // before the next one overwrites it.
            for (int16_t method = methodPointwise; method <= methodNodalSmoothed; ++method) {
                computeRecoveryValues(method, 0);
                for (auto& values : strainRecovery.slots[0])
                    for (double v : values)
                        ASSERT_NEAR(v, exact[component], 1e-12)
                            << kinds[k] << " nodes, component " << component << ", method " << method;
            }
            strainRecovery.method1 = methodPointwise;
            strainRecovery.method2 = methodConjugate;
            // Value 2 selects the difference of method1 and method2. The result lands in slot 0 as
            // well, replacing the strains of the loop above, so the expected value is now zero
            // instead of exact[component].
            strainRecovery.displayedMethod = 2;
            computeDisplayedRecoveryValues();
            for (auto& values : strainRecovery.slots[0])
                for (double v : values) ASSERT_NEAR(v, 0.0, 1e-12) << kinds[k] << " nodes, difference";
        }
        // The grids belong to the elements of this kind and go before the next round starts a
        // fresh model.
        freeRecoveryGrids();
    }
}

TEST_F(StrainRecovery, ConjugateMethodSkipsAnElementWithoutPropertySetAndKeepsNoOldValues) {
    std::vector<Element*> elements = patch(4, material(elementPlaneStress, 1000.0, 0.25, 0.1));
    imposeLinearField();
    listRecoveryElements(std::vector<const Element*>(elements.begin(), elements.end()));
    strainRecovery.component = recoveryStrainX;
    // The first run fills the slots with the true strain 0.002. Only because of it can the zeros
    // expected after the second run show that old values were cleared and not merely never
    // written.
    computeRecoveryValues(methodConjugate, 0);
    elements[1]->propertySet = nullptr;
    // Created after the first run, so that it collects the notices of the second run alone: one
    // for the one element that lost its property set.
    ReportRecorder recorder;
    computeRecoveryValues(methodConjugate, 0);
    EXPECT_EQ(recorder.notices().size(), 1u);
    // Slots follow the order of the listed elements, so slots[0][1] belongs to elements[1]. Its
    // zeros are compared exactly, while its neighbour must still come out at 0.002.
    for (double v : strainRecovery.slots[0][1]) EXPECT_EQ(v, 0.0);
    for (double v : strainRecovery.slots[0][0]) EXPECT_NEAR(v, b, 1e-12);
}

TEST_F(StrainRecovery, ContourLevelsAreSymmetricAndTheCaptionNamesTheMethods) {
    std::vector<Element*> elements = patch(4, material(elementPlaneStress, 1000.0, 0.25, 0.1));
    imposeLinearField();
    listRecoveryElements(std::vector<const Element*>(elements.begin(), elements.end()));
    strainRecovery.component = recoveryStrainY;
    strainRecovery.renderStyle = recoveryContour;
    strainRecovery.displayedMethod = 0;
    strainRecovery.method1 = methodNodal;
    computeDisplayedRecoveryValues();
    computeRecoveryValueRange();
    // Strain y is -0.001 everywhere, so the values themselves span no range. The levels still run
    // from -0.001 to +0.001, the largest magnitude taken to both sides of zero.
    ASSERT_EQ(strainRecovery.levels.size(), 22u);
    EXPECT_NEAR(strainRecovery.levels.front(), -std::fabs(f), 1e-15);
    EXPECT_NEAR(strainRecovery.levels.back(), std::fabs(f), 1e-15);
    char caption[128];
    // The caption is made from the component and method settings alone; no values are recomputed
    // between these changes and the call.
    strainRecovery.component = recoveryShearXY;
    strainRecovery.method1 = methodPointwise;
    strainRecovery.method2 = methodConjugate;
    strainRecovery.displayedMethod = 2;
    formatRecoveryCaption(caption, sizeof caption);
    EXPECT_STREQ(caption, "Shear strain xy (point-wisely computed - conjugate recovery)");
    // With no component chosen the caption says so, although both methods and the difference
    // display are still set.
    strainRecovery.component = recoveryNone;
    formatRecoveryCaption(caption, sizeof caption);
    EXPECT_STREQ(caption, "Strain component is not selected.");
}

// The marks of a rectangle's 2 x 2 points lie at its centre plus or minus a half side over
// the square root of 3, lifted by the pointwise strain times the height factor.
TEST_F(StrainRecovery, IntegrationPointMarksLieAtTheGaussPointsOfTheElement) {
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25, 0.1);
    // A 4 by 2 rectangle with centre (3, 2) and half sides 2 and 1, so the marks lie at x = 3 plus
    // or minus 1.1547 and y = 2 plus or minus 0.5774.
    std::vector<Node*> corners = {node(1, 1), node(5, 1), node(5, 3), node(1, 3)};
    Element* e = elementOf(corners, set, 2);
    surfaceOf({e});
    imposeLinearField();
    listRecoveryElements({e});
    strainRecovery.component = recoveryStrainX;
    strainRecovery.displayedMethod = 0;
    strainRecovery.method1 = methodPointwise;
    strainRecovery.heightFactor = 100.0;
    strainRecovery.scale = 2.0;
    // Both vectors hold x, y, z triples, one per integration point, which is why they are read at
    // p * 3.
    std::vector<double> plane, lifted;
    ASSERT_EQ(computeIntegrationPointMarks(e, &plane, &lifted), 4);
    for (int p = 0; p < 4; ++p) {
        // Stored abscissae carry seven digits.
        EXPECT_NEAR(std::fabs(plane[p * 3] - 3.0), 2.0 / std::sqrt(3.0), 1e-6);
        EXPECT_NEAR(std::fabs(plane[p * 3 + 1] - 2.0), 1.0 / std::sqrt(3.0), 1e-6);
        // The display scale enters the height too: 0.002 * 100 * 2 = 0.4.
        EXPECT_NEAR(lifted[p * 3 + 2], b * 100.0 * 2.0, 1e-12);
    }
}

}  // namespace

namespace {

// Listing tests also build the global table outline, which is freed before the grids and the model
// are.
class RecoveryListingOfOneElement : public StrainRecovery {
protected:
    void TearDown() override {
        freeTableOutline();
        StrainRecovery::TearDown();
    }
    // Collects the titles in section order, so that a single vector comparison checks their
    // number, wording and sequence together.
    static std::vector<std::string> sectionTitles() {
        std::vector<std::string> titles;
        for (const TableNode& s : tableSections) titles.push_back(s.title);
        return titles;
    }
};

// A unit square, 2 x 2 points, the conjugate method: the eight sections in their order and
// the square's extrapolation matrix, 1/4 (1 + 3 xi_n xi_p)(1 + 3 eta_n eta_p).
TEST_F(RecoveryListingOfOneElement, TheConjugateListingOfASquareHasEightSectionsAndItsExtrapolationMatrix) {
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
    Element* square = elementOf({node(0, 0), node(1, 0), node(1, 1), node(0, 1)}, set, 2);
    surfaceOf({square});
    imposeLinearField();
    // The listing works from the element and the displacements; listRecoveryElements() is not
    // called for it. The last two arguments are the clicked point in natural coordinates.
    ASSERT_TRUE(computeRecoveryListing(square, methodConjugate, 0.3, -0.2));
    // buildRecoveryTables() lays out the sections and returns their number; fillRecoveryTables()
    // then works on that layout, so the order of the two calls matters.
    EXPECT_EQ(buildRecoveryTables(), 8);
    fillRecoveryTables();
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"Node data", "Property", "Shape function and Jacobian matrix",
                                                         "Strain-displacement matrix at integration points",
                                                         "Strains at integration points", "Extrapolation matrix",
                                                         "Strains at nodes", "Strains and stresses at the clicked point"}));
    const RecoveryListing& L = strainRecovery.listing;
    ASSERT_EQ(L.pointCount, 4);
    // Natural coordinates of the corners in the node order of the square, counter-clockwise from
    // (-1, -1).
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The element library's table holds the Gauss abscissa 1/sqrt(3) to seven digits (0.5773502).
    const double table = 1e-6;
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(std::fabs(L.places[p].natural[c]), 1 / std::sqrt(3.0), table);
    for (int n = 0; n < 4; ++n)
        for (int p = 0; p < 4; ++p) {
            const double* g = L.places[p].natural;
            // sx and sy are +1 where node and point lie on the same side and -1 otherwise. Only
            // the signs are taken from the stored abscissae, so the expected value uses the full
            // square root of 3.
            const double r = std::sqrt(3.0), sx = corners[n][0] * (g[0] > 0 ? 1 : -1), sy = corners[n][1] * (g[1] > 0 ? 1 : -1);
            // Same side both ways gives 1.866, one way -0.5, neither way 0.134. The four weights
            // of a node add up to 1, as they must for a constant strain to be reproduced.
            double want = 0.25 * (1 + r * sx) * (1 + r * sy);   // 1 + sqrt(3)/2, -1/2 or 1 - sqrt(3)/2
            EXPECT_NEAR(L.extrapolation[(size_t)n * 4 + p], want, table) << n << "," << p;
        }
    // The 4 x 4 table of the listing holds it; the square's Jacobian is diag(1/2, 1/2).
    EXPECT_EQ(tableSections[5].children[0].cells.size(), 4u);
    EXPECT_NEAR(L.places[0].jacobian[0][0], 0.5, 1e-12);
    EXPECT_NEAR(L.places[0].jacobian[0][1], 0.0, 1e-12);
    EXPECT_NEAR(L.places[0].inverse[1][1], 2.0, 1e-12);
}

// Under u = a + bx + cy, v = d + ex + fy every method lists the exact strains at the clicked
// point, and the stresses are D times them (plane stress, the textbook D).
TEST_F(RecoveryListingOfOneElement, EveryMethodListsTheExactStrainsAndTheirStresses) {
    const double E = 1000.0, nu = 0.25;
    // Here k = 1000 / 0.9375 = 1066.67, the coupling term is 266.67 and the shear term 400. The
    // expected stresses are therefore 1.8667, -0.5333 and 0.4.
    const double k = E / (1 - nu * nu), D[3][3] = {{k, k * nu, 0}, {k * nu, k, 0}, {0, 0, k * (1 - nu) / 2}};
    const double strains[3] = {b, f, c + e};
    for (int nodes : {3, 4, 6, 8}) {
        PropertySet* set = material(elementPlaneStress, E, nu);
        // The model is not renewed between kinds. Clearing the map gives each patch its own nodes
        // beside the earlier ones, and imposeLinearField() then covers the longer node table.
        shared.clear();
        std::vector<Element*> elements = patch(nodes, set);
        imposeLinearField();
        for (int16_t method = methodPointwise; method <= methodNodalSmoothed; ++method) {
            SCOPED_TRACE(std::to_string(nodes) + " nodes, method " + std::to_string(method));
            ASSERT_TRUE(computeRecoveryListing(elements[0], method, 0.2, 0.1));
            const RecoveryListing& L = strainRecovery.listing;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(L.clickedStrains[i], strains[i], 1e-12) << i;
            for (int i = 0; i < 3; ++i) {
                double stress = 0.0;
                for (int j = 0; j < 3; ++j) stress += D[i][j] * strains[j];
                EXPECT_NEAR(L.clickedStresses[i], stress, 1e-9) << i;
            }
            const int sections = buildRecoveryTables();
            // Indexed by method number; entry 0 is a filler, since the loop starts at
            // methodPointwise. The number of sections depends on the method and not on the element
            // kind.
            const int want[6] = {0, 5, 8, 9, 6, 7};
            EXPECT_EQ(sections, want[method]);
        }
    }
}

// Nodal recovery lists no integration-point section and no extrapolation matrix: one
// shape-function group and one strain-displacement group per node.
TEST_F(RecoveryListingOfOneElement, TheNodalListingHasNoIntegrationPointSections) {
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
    Element* square = elementOf({node(0, 0), node(2, 0), node(2, 1), node(0, 1)}, set, 2);
    surfaceOf({square});
    imposeLinearField();
    ASSERT_TRUE(computeRecoveryListing(square, methodNodal, 0.0, 0.0));
    EXPECT_EQ(buildRecoveryTables(), 6);
    fillRecoveryTables();
    // The whole outline is searched by substring, so a section of either sort is caught wherever
    // it stands.
    for (const std::string& title : sectionTitles()) {
        EXPECT_EQ(title.find("integration point"), std::string::npos) << title;
        EXPECT_EQ(title.find("Extrapolation"), std::string::npos) << title;
    }
    // Sections 2 and 3 hold the shape functions and the strain-displacement matrices, each with
    // one child per node. Child 1 is titled "Node  2" because the titles count from 1.
    EXPECT_EQ(tableSections[2].children.size(), 4u);
    EXPECT_EQ(tableSections[3].children.size(), 4u);
    EXPECT_STREQ(tableSections[2].children[1].title, "Node  2");
}

// A node shared with an element of another material: the smoothed listing averages only
// the elements of the picked element's set, as the picture does. Under u = x squared the
// left square's nodal strain is 1 and the right one's 3.
TEST_F(RecoveryListingOfOneElement, SmoothingAtAMaterialBoundaryKeepsToThePickedElementsSet) {
    // The linear elements see only the end values of x squared: 0 to 1 on the left gives slope 1,
    // 1 to 4 on the right gives slope 3. Averaging over both gives 2; the left one alone gives 1.
    const struct {
        const char* name;
        bool sameSet;
        double shared;
    } cases[] = {{"one material", true, 2.0}, {"two materials", false, 1.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        PropertySet* left = material(elementPlaneStress, 1000.0, 0.25);
        PropertySet* right = k.sameSet ? left : material(elementPlaneStress, 2000.0, 0.25);
        Node* n[6] = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
        // The six nodes are numbered row by row, so the upper two are named in reverse to go
        // around the square counter-clockwise.
        Element* a = elementOf({n[0], n[1], n[4], n[3]}, left, 2);
        Element* bElement = elementOf({n[1], n[2], n[5], n[4]}, right, 2);
        surfaceOf({a, bElement});
        strainRecovery.displacementX.assign(modelTables.nodeCount, 0.0);
        strainRecovery.displacementY.assign(modelTables.nodeCount, 0.0);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            modelTables.nodeTable[i]->index = i;
            double x = modelTables.nodeTable[i]->coordinates[0];
            strainRecovery.displacementX[i] = x * x;
        }
        ASSERT_TRUE(computeRecoveryListing(a, methodNodalSmoothed, 0.0, 0.0));
        const RecoveryListing& L = strainRecovery.listing;
        // Entries are stored as node * 3 + component. The unsmoothed strain is 1 in both cases;
        // only the smoothed one may depend on the neighbour's property set.
        EXPECT_NEAR(L.nodeStrains[1 * 3 + 0], 1.0, 1e-12);          // node 2 of the left square lies on x = 1
        EXPECT_NEAR(L.smoothedNodeStrains[1 * 3 + 0], k.shared, 1e-12);
        EXPECT_NEAR(L.smoothedNodeStrains[0 * 3 + 0], 1.0, 1e-12);  // x = 0 is the left square's alone
    }
}

}  // namespace
