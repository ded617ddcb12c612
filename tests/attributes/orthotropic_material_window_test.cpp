// Orthotropic materials made in the property window of the running program, their axes
// turned by the typed angles of orthotropy, pulled along x and solved from the Solve
// menu: a plane-stress strip on two-surfaces.mtr (4 by 2, unit elements) turned about Z,
// and a unit brick in space turned about Z and Y. The displacements follow the turned
// compliance and the stored stresses are the pull alone in the model axes (the recovery
// once took the unturned matrix and gave, at 90 degrees, sigma x = 25.4 for p = 10).
#include <gtest/gtest.h>

#include "analysis/solvers/solver_status.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/preferences.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void pressOk(WindowRef dialog, uint16_t) {
    if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
}

// Every stored stress point of the solved model carries (p, 0, ...) in its first
// components.
void expectUniaxialStresses(double p, int32_t components) {
    for (int32_t c = 0; c < components; ++c) {
        SCOPED_TRACE(c);
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultStresses, c, 1, evaluateStoredComponent, &count));
        ASSERT_GT(count, 0);
        for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(getResultValue(i), c == 0 ? p : 0.0, 1e-9 * p) << i;
    }
}

class OrthotropicStrip : public QuietSolvesInFrame {
protected:
    // Rollers along the left edge (x held) and the bottom-left node held in y: the strip
    // may shear and narrow freely, so a uniform stress state needs no reaction but p.
    void holdLeftEdgeOnRollers() {
        choose("Assign", "Boundary Condition (Structure)");
        ASSERT_NE(boundaryConditionPanel, nullptr);
        restrainOnly(1);
        useTool(toolSelectCurve);
        clickAt(0.0, 0.5);
        press(boundaryConditionPanel, attributeAssign);
        for (double y : {0.0, 1.0, 2.0}) ASSERT_NE(nodeAt(0, y)->boundarySet, nullptr) << y;
        press(boundaryConditionPanel, attributeNew);
        restrainOnly(2);
        useTool(toolSelectNode);
        ASSERT_TRUE(clickDialogItem(boundaryConditionPanel, 9));
        pumpFor(150);
        clickAt(0.0, 0.0);
        press(boundaryConditionPanel, attributeAssign);
        BoundarySet* corner = nodeAt(0, 0)->boundarySet;
        ASSERT_NE(corner, nullptr);
        ASSERT_EQ(corner->dofFree[0] + corner->dofFree[1], 0);
        leaveCurrentCommand(commandNone);
    }
};

// Model strains of the uniaxial stress p along x for a material whose axis 1 lies at
// theta from x (textbook transformation of the plane-stress compliance S11 = 1/E1,
// S12 = -nu12/E1, S22 = 1/E2, S66 = 1/G12): stress into material axes, compliance,
// strains back with the engineering shear strain.
struct ModelStrains {
    double x, y, xy;
};
ModelStrains rotatedComplianceStrains(double p, double e1, double e2, double nu12, double g12, double degrees) {
    const double t = degrees * 3.141592653589793 / 180.0, c = std::cos(t), s = std::sin(t);
    const double s1 = c * c * p, s2 = s * s * p, t12 = -s * c * p;
    const double e11 = s1 / e1 - nu12 * s2 / e1, e22 = -nu12 * s1 / e1 + s2 / e2, g = t12 / g12;
    return {c * c * e11 + s * s * e22 - s * c * g, s * s * e11 + c * c * e22 + s * c * g,
            2 * s * c * (e11 - e22) + (c * c - s * s) * g};
}

// Rows of the orthotropic plane-stress page: EX, EY, nu XY, G XY, the angle, thickness.
// Under rollers on the left edge the exact displacements are u = ex x and v = ey y + gxy x
// (the bilinear mesh holds them exactly): the right edge moves 4 ex along x, the
// bottom-right node 4 gxy and the top-left node 2 ey along y. Angle 0 leaves the axes
// alone, 90 swaps them; 30 and -50 couple shear to the pull.
TEST_F(OrthotropicStrip, TheTypedAngleTurnsTheComplianceOfTheSolvedStrip) {
    const double p = 10.0, e1 = 1000.0, e2 = 400.0, nu12 = 0.25, g12 = 150.0;
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    press(property, 14);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->choiceFlag, 0);
    const struct {
        int16_t row;
        const char* label;
        const char* text;
    } rows[] = {{31, "Modulus of elasticity in X dir.", "1000"}, {32, "Modulus of elasticity in Y dir.", "400"},
                {33, "Posson's ratio in XY plane", "0.25"},    {34, "Shear modulus in YX plane", "150"},
                {35, "Angle of orthotropy about Z axis", "30"}, {36, "Thickness", "1"}};
    for (const auto& r : rows) {
        char label[dialogTextCapacity] = "";
        ASSERT_TRUE(getDialogItemText(property, (int16_t)(r.row + 40), label)) << r.row;
        EXPECT_EQ(std::string(label).rfind(r.label, 0), 0u) << label;
        typeInto(property, r.row, r.text);
    }
    EXPECT_EQ(set->parameters.modulusX[0], e1);
    EXPECT_EQ(set->parameters.modulusY[0], e2);
    EXPECT_EQ(set->parameters.poissonXY[0], nu12);
    EXPECT_EQ(set->parameters.shearModulusXY[0], g12);
    EXPECT_EQ(set->parameters.orthotropyAngle[0], 30.0);
    clickAt(0.5, 0.5);
    clickAt(3.5, 0.5, simulatedShift);
    press(property, attributeAssign);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) ASSERT_EQ(modelTables.elementTable[i]->propertySet, set) << i;
    ASSERT_NO_FATAL_FAILURE(holdLeftEdgeOnRollers());
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, modelTables.curveCount));

    for (double angle : {30.0, -50.0, 0.0, 90.0}) {
        SCOPED_TRACE(angle);
        if (set->parameters.orthotropyAngle[0] != angle) {
            choose("Assign", "Element Property (Structure)");
            property = elementPropertyWindow;
            ASSERT_NE(property, nullptr);
            ASSERT_EQ(currentPropertySet, set);
            char text[32];
            snprintf(text, sizeof text, "%g", angle);
            // Changing a solved model's property asks first whether its results may go.
            setModalDialogObserver(pressOk);
            AnsweredMessageBoxes boxes(answerYes);
            typeInto(property, 35, text);
            press(property, 31);   // the row is stored as the focus leaves it
            setModalDialogObserver(nullptr);
            ASSERT_EQ(set->parameters.orthotropyAngle[0], angle);
        }
        char name[48];
        snprintf(name, sizeof name, "orthotropic-strip-%g", angle);
        std::vector<double> displacements = solveSavedModelFromMenu(name);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ModelStrains strain = rotatedComplianceStrains(p, e1, e2, nu12, g12, angle);
        const double scale = p / e2;
        for (double y : {0.0, 1.0, 2.0}) {
            Node* end = nodeAt(4, y);
            ASSERT_LT((size_t)end->firstDof + 1, displacements.size());
            EXPECT_NEAR(displacements[end->firstDof], 4 * strain.x, 1e-10 * scale) << y;
            EXPECT_NEAR(displacements[end->firstDof + 1], 4 * strain.xy + y * strain.y, 1e-10 * scale) << y;
        }
        Node* top = nodeAt(0, 2);
        EXPECT_NEAR(displacements[top->firstDof + 1], 2 * strain.y, 1e-10 * scale);
        // The stresses come back in the model axes: the pull alone, whatever the turn.
        expectUniaxialStresses(p, 3);
    }
    capture("orthotropic-strip.png");
}

// A unit brick in space pulled by p along x; the nodes of x = 0 held in x, the origin
// also in y and z and (0, 1, 0) in z, so that the brick strains freely and only the
// rigid motions are taken: u = ex x, v = ey y + gxy x + gyz z, w = ez z + gzx x.
class OrthotropicBrick : public InRunningFrame<SolvedModel>, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        useKind(elementSolid);
        analysisSettings.materialNonlinear = GetParam() ? 1 : 0;
        PropertySet* solid = material(elementSolid, 1.0, 0.0);
        std::vector<Node*> corners;
        for (int k = 0; k < 8; ++k) corners.push_back(node(k & 1, (k >> 1) & 1, (k >> 2) & 1));
        auto at = [&](int x, int y, int z) { return corners[(size_t)(x + 2 * y + 4 * z)]; };
        volumeWith({elementOf({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1), at(1, 0, 1),
                               at(1, 1, 1), at(0, 1, 1)},
                              solid, 3)});
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) at(0, y, z)->boundarySet = support(1);
        at(0, 0, 0)->boundarySet = support(7);
        at(0, 1, 0)->boundarySet = support(5);
        std::vector<void*> end;
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) end.push_back(at(1, y, z));
        load(loadNodalForce, loadDirectionX, pull / 4, loadObjectNodes, end);
        openSavedModelInView();
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandNone);
        InRunningFrame<SolvedModel>::TearDown();
    }
    static void press(WindowRef dialog, int16_t item) {
        ASSERT_TRUE(clickDialogItem(dialog, item)) << "item " << item;
        pumpFor(150);
    }
    static void typeInto(WindowRef dialog, int16_t item, const char* text) { typeIntoDialogItem(dialog, item, text); }
    static Node* cornerAt(double x, double y, double z) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->coordinates[0] == x && n->coordinates[1] == y && n->coordinates[2] == z) return n;
        }
        return nullptr;
    }
    static constexpr double pull = 10.0;
};

// The compliance in the material axes (order x, y, z, xy, yz, zx; engineering shear):
// S11 = 1/E1, S12 = -nu12/E1, S23 = -nu23/E2, S13 = -nu31/E3, S44 = 1/G12 and so on. The
// material axes are the rows of Rz(theta z) Ry(theta y); the model stress p along x is
// p r r^T in them with r the first column of the rows.
std::array<double, 6> turnedSolidStrains(double p, const double e[3], const double nu[3], const double g[3], double z,
                                         double y) {
    const double tz = z * 3.141592653589793 / 180.0, ty = y * 3.141592653589793 / 180.0;
    const double R[3][3] = {{std::cos(tz) * std::cos(ty), std::sin(tz), -std::cos(tz) * std::sin(ty)},
                            {-std::sin(tz) * std::cos(ty), std::cos(tz), std::sin(tz) * std::sin(ty)},
                            {std::sin(ty), 0.0, std::cos(ty)}};
    double sigma[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sigma[i][j] = p * R[i][0] * R[j][0];
    double eps[3][3] = {};
    eps[0][0] = sigma[0][0] / e[0] - nu[0] * sigma[1][1] / e[0] - nu[2] * sigma[2][2] / e[2];
    eps[1][1] = -nu[0] * sigma[0][0] / e[0] + sigma[1][1] / e[1] - nu[1] * sigma[2][2] / e[1];
    eps[2][2] = -nu[2] * sigma[0][0] / e[2] - nu[1] * sigma[1][1] / e[1] + sigma[2][2] / e[2];
    eps[0][1] = eps[1][0] = sigma[0][1] / (2 * g[0]);
    eps[1][2] = eps[2][1] = sigma[1][2] / (2 * g[1]);
    eps[2][0] = eps[0][2] = sigma[2][0] / (2 * g[2]);
    // Back to the model axes: R^T eps R.
    double m[3][3] = {};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[a][b] += R[i][a] * eps[i][j] * R[j][b];
    return {m[0][0], m[1][1], m[2][2], 2 * m[0][1], 2 * m[1][2], 2 * m[2][0]};
}

TEST_P(OrthotropicBrick, TheTypedAnglesTurnTheComplianceOfTheSolvedBrick) {
    const double e[3] = {1000, 400, 250}, nu[3] = {0.25, 0.2, 0.1}, g[3] = {150, 90, 120};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->elementType, elementSolid);
    press(property, 14);
    ASSERT_EQ(set->choiceFlag, 0);
    const struct {
        const char* label;
        const char* text;
    } rows[] = {{"Modulus of elasticity in X dir.", "1000"}, {"Modulus of elasticity in Y dir.", "400"},
                {"Modulus of elasticity in Z dir.", "250"},  {"Posson's ratio in XY plane", "0.25"},
                {"Posson's ratio in YZ", "0.2"},             {"Posson's ratio in ZX", "0.1"},
                {"Shear modulus in YX plane", "150"},        {"Shear modulus in ZY", "90"},
                {"Shear modulus in XZ", "120"},              {"Angle of orthotropy about Z axis", "30"},
                {"Angle of orthotropy about Y axis", "-40"}};
    for (int16_t k = 0; k < (int16_t)(sizeof rows / sizeof rows[0]); ++k) {
        char label[dialogTextCapacity] = "";
        ASSERT_TRUE(getDialogItemText(property, (int16_t)(71 + k), label)) << k;
        EXPECT_EQ(std::string(label).rfind(rows[k].label, 0), 0u) << label;
        typeInto(property, (int16_t)(31 + k), rows[k].text);
    }
    press(property, 31);
    const PropertyParameters& typed = set->parameters;
    EXPECT_EQ(typed.modulusZ[0], e[2]);
    EXPECT_EQ(typed.poissonZX[0], nu[2]);
    EXPECT_EQ(typed.shearModulusZX[0], g[2]);
    EXPECT_EQ(typed.orthotropyAngle[0], 30.0);
    EXPECT_EQ(typed.orthotropyAngle2[0], -40.0);

    std::vector<double> u = solveSavedModelFromMenu(GetParam() ? "orthotropic-brick-nonlinear" : "orthotropic-brick", false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::array<double, 6> s = turnedSolidStrains(pull, e, nu, g, 30.0, -40.0);
    const double tolerance = 1e-10 * pull / e[2];
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                SCOPED_TRACE(std::to_string(x) + std::to_string(y) + std::to_string(z));
                Node* n = cornerAt(x, y, z);
                ASSERT_NE(n, nullptr);
                ASSERT_LT((size_t)n->firstDof + 2, u.size());
                EXPECT_NEAR(u[n->firstDof], s[0] * x, tolerance);
                EXPECT_NEAR(u[n->firstDof + 1], s[1] * y + s[3] * x + s[4] * z, tolerance);
                EXPECT_NEAR(u[n->firstDof + 2], s[2] * z + s[5] * x, tolerance);
            }
    expectUniaxialStresses(pull, 6);
    saveScreenshot(mainFrameWindow, GetParam() ? "orthotropic-brick-nonlinear" : "orthotropic-brick");
}

// A linear elastic set in a material-nonlinear run balances its internal forces with the
// same turned matrix (with the unturned one the run gave up: "The applied load exceeds
// the resisting capacity!").
INSTANTIATE_TEST_SUITE_P(LinearAndNonlinearRuns, OrthotropicBrick, ::testing::Bool());

}  // namespace
