// The tables of the element stiffness view for a plane-stress 4-node element: the
// constitutive matrix against its closed form, four integration-point groups, and the
// stiffness against the sum of w det J t B^T D B computed here from the closed-form
// derivatives of the bilinear functions; the number format of a table by its scale.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"

#include "analysis/element_teaching_record.h"
#include "model/element_type_codes.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/table_outline.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double E = 2.1e5, nu = 0.3, thickness = 0.2;

class ElementStiffnessTables : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
    }
    void TearDown() override {
        freeTeachingRecord();
        freeTableOutline();
        SolvedModel::TearDown();
    }
    Element* quad() {
        PropertySet* set = material(elementPlaneStress, E, nu, thickness);
        const double xy[4][2] = {{0, 0}, {2, 0}, {2.5, 1.5}, {0.5, 1}};
        for (auto& p : xy) corners.push_back(node(p[0], p[1]));
        Element* e = elementOf(corners, set, 2);
        surfaceOf({e});
        return e;
    }
    std::vector<Node*> corners;
};

TEST_F(ElementStiffnessTables, FourNodePlaneStressTablesMatchTheirClosedForms) {
    Element* e = quad();
    teachingRecord = createTeachingRecord(e);
    ASSERT_NE(teachingRecord, nullptr);
    ASSERT_TRUE(teachingRecord->active);
    buildElementStiffnessTables();
    fillElementStiffnessTables(e);
    const ElementTeachingRecord& r = *teachingRecord;

    ASSERT_EQ(tableSections.size(), 8u);
    const char* titles[8] = {"Geometry", "Property", "Integration scheme", "Shape function", "Jacobian matrix",
                             "Strain displacement matrix", "Stiffness integration", "Stiffness matrix"};
    for (int s = 0; s < 8; ++s) EXPECT_STREQ(tableSections[s].title, titles[s]);
    ASSERT_EQ(tableSections[0].children.size(), 2u);
    EXPECT_STREQ(tableSections[0].children[1].children[0].title, "Thickness ");
    for (int s = 2; s <= 6; ++s) {
        ASSERT_EQ(tableSections[s].children.size(), 4u) << titles[s];
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(std::string(tableSections[s].children[p].title), "Integration point " + std::to_string(p + 1));
    }

    // D = E/(1 - nu^2) [[1, nu, 0], [nu, 1, 0], [0, 0, (1 - nu)/2]]
    double f = E / (1 - nu * nu);
    const double D[3][3] = {{f, f * nu, 0}, {f * nu, f, 0}, {0, 0, f * (1 - nu) / 2}};
    TableNode& constitutive = tableSections[1].children[2].children[0];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.constitutiveMatrix[i * 3 + k], D[i][k], 1e-9 * f);
            char text[15];
            formatNumberByScale(D[i][k], text, f);
            EXPECT_STREQ(constitutive.cells[i][k].numberText, text);
        }

    // K = sum over the points of w |J| t B^T D B, with the bilinear derivatives in closed form.
    ASSERT_EQ(r.pointCount, 4);
    std::vector<double> K(64, 0.0);
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int p = 0; p < 4; ++p) {
        double s = r.naturalCoordinates[p * 2], t = r.naturalCoordinates[p * 2 + 1];
        EXPECT_NEAR(std::fabs(s), 1 / std::sqrt(3.0), 1e-6);
        double dNds[4], dNdt[4], J[2][2] = {};
        for (int a = 0; a < 4; ++a) {
            dNds[a] = signs[a][0] * (1 + signs[a][1] * t) / 4;
            dNdt[a] = signs[a][1] * (1 + signs[a][0] * s) / 4;
            for (int d = 0; d < 2; ++d) {
                J[0][d] += dNds[a] * corners[a]->coordinates[d];
                J[1][d] += dNdt[a] * corners[a]->coordinates[d];
            }
        }
        double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        EXPECT_NEAR(r.jacobianDeterminants[p], det, 1e-12);
        double B[3][8] = {};
        for (int a = 0; a < 4; ++a) {
            double gx = (J[1][1] * dNds[a] - J[0][1] * dNdt[a]) / det;
            double gy = (-J[1][0] * dNds[a] + J[0][0] * dNdt[a]) / det;
            B[0][2 * a] = gx;
            B[1][2 * a + 1] = gy;
            B[2][2 * a] = gy;
            B[2][2 * a + 1] = gx;
        }
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 8; ++k) {
                double sum = 0.0;
                for (int m = 0; m < 3; ++m)
                    for (int n = 0; n < 3; ++n) sum += B[m][i] * D[m][n] * B[n][k];
                K[i * 8 + k] += r.weights[p] * det * thickness * sum;
                EXPECT_NEAR(r.pointIntegrands[(p * 8 + i) * 8 + k], r.weights[p] * det * thickness * sum, 1e-9 * f);
            }
    }
    TableNode& stiffness = tableSections[7].children[0];
    double scale = 0.0;
    for (double k : K) scale = std::max(scale, std::fabs(k));
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k) {
            EXPECT_NEAR(r.stiffnessMatrix[i * 8 + k], K[i * 8 + k], 1e-10 * scale) << i << "," << k;
            char text[15];
            formatNumberByScale(K[i * 8 + k], text, scale);
            EXPECT_STREQ(stiffness.cells[i][k].numberText, text);
        }
}

TEST(TableOutline, ScaleChoosesTheFormatOfItsDecade) {
    struct Case {
        double value, scale;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 0.0, " 0.000E+00"},     {12345.0, 100000.0, "  12345.00"}, {1.0, 100000.5, " 1.000E+00"},
        {0.25, 12345.0, "      0.25"}, {1e-9, 12345.0, "      0.00"},    {0.5, 1000.0, "     0.500"},
        {0.5, 100.0, "    0.5000"},    {0.5, 10.0, "   0.50000"},      {0.5, 1.0, "  0.500000"},
        {0.005, 0.01, " 0.0050000"},   {0.5, 0.5, " 0.5000000"},       {-0.5, -0.5, "-5.000E-01"},
    };
    for (const Case& c : cases) {
        char text[15];
        formatNumberByScale(c.value, text, c.scale);
        EXPECT_STREQ(text, c.text) << c.value << " at scale " << c.scale;
    }
}

TEST(TableOutline, CollapsingClearsDescendantsAndASymbolClickTurnsTheWholeTable) {
    freeTableOutline();
    tableSections.assign(1, TableNode{});
    initTableNode(&tableSections[0], "Section", 0, 1, 0, 0, -1, 0, 1);
    initTableNode(&tableSections[0].children[0], "Group", 1, 1, 0, 0, -1, 0, 1);
    initTableNode(&tableSections[0].children[0].children[0], "Table", 2, 0, 2, 2, -1, 1, 1, "  K(%d,%d)");
    tableSections[0].expanded = tableSections[0].children[0].expanded = 1;
    layoutTableOutline();
    TableNode& table = tableSections[0].children[0].children[0];
    EXPECT_STREQ(table.cells[1][0].labelText, "  K(2,1)");
    TableCell* cell = findTableCellAtPoint(table.cells[1][1].x + 3, table.cells[1][1].y + 3);
    ASSERT_EQ(cell, &table.cells[1][1]);
    setTableSymbolMode(cell, 1);
    for (auto& row : table.cells)
        for (TableCell& c : row) EXPECT_EQ(c.symbolMode, 1);
    ASSERT_EQ(findToggleAtPoint(tableSections[0].x + 2, tableSections[0].y + 2), &tableSections[0]);
    collapseTableNode(&tableSections[0]);
    EXPECT_FALSE(tableSections[0].children[0].expanded);
    tableSections[0].expanded = 1;
    layoutTableOutline();
    EXPECT_EQ(findTableCellAtPoint(table.cells[1][1].x + 3, table.cells[1][1].y + 3), nullptr);
    freeTableOutline();
}

}  // namespace
