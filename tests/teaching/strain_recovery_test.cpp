// Strain recovery against the patch test: a linear displacement field on distorted
// meshes of 3-, 4-, 6- and 8-node elements has constant strains, which every one of the
// five methods recovers at every sample point, so that "Method 1 - Method 2" is zero.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include "model/element_type_codes.h"
#include "teaching/strain_recovery.h"

#include <cmath>
#include <map>
#include <string>

namespace {

// u = a + b x + c y, v = d + e x + f y: strains x b, y f, engineering shear c + e.
constexpr double a = 1e-3, b = 2e-3, c = -0.5e-3, d = 0.2e-3, e = 1.5e-3, f = -1e-3;

class StrainRecovery : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        strainRecovery = StrainRecoveryState{};
        strainRecovery.lineCount = 10;
        strainRecovery.scale = 1.0;
    }
    void TearDown() override {
        freeRecoveryGrids();
        SolvedModel::TearDown();
    }

    Node* at(double x, double y) {
        auto key = std::make_pair(std::lround(x * 1e6), std::lround(y * 1e6));
        auto found = shared.find(key);
        if (found != shared.end()) return found->second;
        return shared[key] = node(x, y);
    }
    Node* mid(Node* p, Node* q) {
        return at((p->coordinates[0] + q->coordinates[0]) / 2, (p->coordinates[1] + q->coordinates[1]) / 2);
    }

    // A 2 x 2 patch of distorted cells, meshed by the element kind.
    std::vector<Element*> patch(int nodeCount, PropertySet* set) {
        const double g[3][3][2] = {{{0, 0}, {1.1, 0}, {2, 0.1}},
                                   {{0.1, 0.9}, {0.9, 1.2}, {2.1, 1}},
                                   {{0, 2}, {1.2, 2.1}, {2, 2}}};
        std::vector<Element*> elements;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                Node* p[4] = {at(g[j][i][0], g[j][i][1]), at(g[j][i + 1][0], g[j][i + 1][1]),
                              at(g[j + 1][i + 1][0], g[j + 1][i + 1][1]), at(g[j + 1][i][0], g[j + 1][i][1])};
                std::vector<std::vector<Node*>> cells;
                if (nodeCount == 4) cells = {{p[0], p[1], p[2], p[3]}};
                if (nodeCount == 8) cells = {{p[0], mid(p[0], p[1]), p[1], mid(p[1], p[2]), p[2], mid(p[2], p[3]), p[3], mid(p[3], p[0])}};
                if (nodeCount == 3) cells = {{p[0], p[1], p[2]}, {p[0], p[2], p[3]}};
                if (nodeCount == 6)
                    cells = {{p[0], mid(p[0], p[1]), p[1], mid(p[1], p[2]), p[2], mid(p[2], p[0])},
                             {p[0], mid(p[0], p[2]), p[2], mid(p[2], p[3]), p[3], mid(p[3], p[0])}};
                for (auto& cell : cells) elements.push_back(elementOf(cell, set, 2));
            }
        surfaceOf(elements);
        return elements;
    }

    void imposeLinearField() {
        strainRecovery.displacementX.assign(modelTables.nodeCount, 0.0);
        strainRecovery.displacementY.assign(modelTables.nodeCount, 0.0);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            n->index = i;
            strainRecovery.displacementX[i] = a + b * n->coordinates[0] + c * n->coordinates[1];
            strainRecovery.displacementY[i] = d + e * n->coordinates[0] + f * n->coordinates[1];
        }
    }

    std::map<std::pair<long, long>, Node*> shared;
};

TEST_F(StrainRecovery, LinearFieldGivesItsConstantStrainsByEveryMethodOnEveryElementKind) {
    const int kinds[] = {3, 4, 6, 8};
    const size_t samples[] = {21, 36, 66, 121};   // per element at 10 grid lines
    for (int k = 0; k < 4; ++k) {
        startFreshModel();
        shared.clear();
        std::vector<Element*> elements = patch(kinds[k], material(elementPlaneStress, 1000.0, 0.25, 0.1));
        imposeLinearField();
        listRecoveryElements(std::vector<const Element*>(elements.begin(), elements.end()));
        ASSERT_EQ(strainRecovery.grids.size(), elements.size());
        EXPECT_EQ(strainRecovery.grids[0]->points.size(), samples[k]) << kinds[k];
        const double exact[3] = {b, f, c + e};
        for (int16_t component : {recoveryStrainX, recoveryStrainY, recoveryShearXY}) {
            strainRecovery.component = component;
            for (int16_t method = methodPointwise; method <= methodNodalSmoothed; ++method) {
                computeRecoveryValues(method, 0);
                for (auto& values : strainRecovery.slots[0])
                    for (double v : values)
                        ASSERT_NEAR(v, exact[component], 1e-12)
                            << kinds[k] << " nodes, component " << component << ", method " << method;
            }
            strainRecovery.method1 = methodPointwise;
            strainRecovery.method2 = methodConjugate;
            strainRecovery.displayedMethod = 2;
            computeDisplayedRecoveryValues();
            for (auto& values : strainRecovery.slots[0])
                for (double v : values) ASSERT_NEAR(v, 0.0, 1e-12) << kinds[k] << " nodes, difference";
        }
        freeRecoveryGrids();
    }
}

TEST_F(StrainRecovery, ConjugateMethodSkipsAnElementWithoutPropertySetAndKeepsNoOldValues) {
    std::vector<Element*> elements = patch(4, material(elementPlaneStress, 1000.0, 0.25, 0.1));
    imposeLinearField();
    listRecoveryElements(std::vector<const Element*>(elements.begin(), elements.end()));
    strainRecovery.component = recoveryStrainX;
    computeRecoveryValues(methodConjugate, 0);
    elements[1]->propertySet = nullptr;
    ReportRecorder recorder;
    computeRecoveryValues(methodConjugate, 0);
    EXPECT_EQ(recorder.notices().size(), 1u);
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
    ASSERT_EQ(strainRecovery.levels.size(), 22u);
    EXPECT_NEAR(strainRecovery.levels.front(), -std::fabs(f), 1e-15);
    EXPECT_NEAR(strainRecovery.levels.back(), std::fabs(f), 1e-15);
    char caption[128];
    strainRecovery.component = recoveryShearXY;
    strainRecovery.method1 = methodPointwise;
    strainRecovery.method2 = methodConjugate;
    strainRecovery.displayedMethod = 2;
    formatRecoveryCaption(caption, sizeof caption);
    EXPECT_STREQ(caption, "Shear strain xy (point-wisely computed - conjugate recovery)");
    strainRecovery.component = recoveryNone;
    formatRecoveryCaption(caption, sizeof caption);
    EXPECT_STREQ(caption, "Strain component is not selected.");
}

// The marks of a rectangle's 2 x 2 points lie at its centre plus or minus a half side over
// the square root of 3, lifted by the pointwise strain times the height factor.
TEST_F(StrainRecovery, IntegrationPointMarksLieAtTheGaussPointsOfTheElement) {
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25, 0.1);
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
    std::vector<double> plane, lifted;
    ASSERT_EQ(computeIntegrationPointMarks(e, &plane, &lifted), 4);
    for (int p = 0; p < 4; ++p) {
        // Stored abscissae carry seven digits.
        EXPECT_NEAR(std::fabs(plane[p * 3] - 3.0), 2.0 / std::sqrt(3.0), 1e-6);
        EXPECT_NEAR(std::fabs(plane[p * 3 + 1] - 2.0), 1.0 / std::sqrt(3.0), 1e-6);
        EXPECT_NEAR(lifted[p * 3 + 2], b * 100.0 * 2.0, 1e-12);
    }
}

}  // namespace
