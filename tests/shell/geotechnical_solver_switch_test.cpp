// The edition with both solvers, started as the structural one: Edit > Preferences...,
// "Talmuro" on the Solver page and O.K. turn a plane stress model to the geotechnical
// solver. The user is asked whether the model's sets go; kept, the plane stress set
// becomes a plane strain one, the Project Setting shows "Plane Strain" and Solve gives
// the plane strain closed form of a block in uniaxial tension.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "exchange/geotechnical_project_setting.h"
#include "model/analysis_settings_change.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/property_sheets.h"
#include "platform/input_simulation.h"
#include "shell/preferences_sheet.h"
#include "tests/support/stage_water_tables.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t solverTab = 7;
constexpr double E = 1000.0, nu = 0.25, sigma = 10.0, L = 2.0, H = 1.0;

bool sheetDone = false;
std::string shownDimension;
bool settingSeen = false;

WindowRef chooseSolverPage(WindowRef sheet) {
    WindowRef tabs = getDialogItem(sheet, propertySheetTabsItem);
    PixelRect r;
    if (!tabs || !getTabItemRect(tabs, solverTab, &r)) return nullptr;
    simulateClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (int i = 0; i < 300 && getPropertySheetCurrentPage(sheet) != solverTab; i++) pumpProgramFor(10);
    pumpProgramFor(30);
    return getPropertySheetCurrentPage(sheet) == solverTab ? getPropertySheetPage(sheet, solverTab) : nullptr;
}

// The Solver page's "Talmuro", then O.K.; the Project Setting is read and accepted as it is.
void answerDialogs(WindowRef dialog, uint16_t number) {
    if (number == propertySheetTemplate) {
        WindowRef page = chooseSolverPage(dialog);
        EXPECT_NE(page, nullptr);
        if (page) {
            activateWindowForInput(dialog);
            EXPECT_TRUE(pressDialogItem(page, solverGeotechnicalStartItem));
            saveScreenshot(dialog, "solver-switch-preferences");
        }
        clickDialogItem(dialog, itemOk);
        sheetDone = true;
    } else if (number == geotechnicalProjectSettingDialog) {
        WindowRef combo = getDialogItem(dialog, settingDimension);
        char text[64] = {};
        if (getControlString(combo, getControlSelection(combo), text, sizeof text) >= 0) shownDimension = text;
        settingSeen = true;
        saveScreenshot(dialog, "solver-switch-project-setting");
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    } else if (number >= seepageStressOptions && number <= fluidOptions) {
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

class GeotechnicalSolverSwitch : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_BRAND", "3", 1);
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(editionBrand, structuralBrand);
        ASSERT_EQ(productVariant, variantStandard);
        sheetDone = settingSeen = false;
        shownDimension.clear();
        setModalDialogObserver(answerDialogs);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<SolvedModel>::TearDown();
        unsetenv("QUADRIVEL_BRAND");
    }

    // A 2 x 1 plane stress block of unit thickness: its left side on rollers, its
    // lower left corner held, a traction sigma along X on its right side.
    void buildPulledBlock() {
        useKind(elementPlaneStress);
        soil = material(elementPlaneStress, E, nu, 1.0);
        mesh = quadraticMesh(soil, 0.0, L, 0.0, H, 2, 1);
        BoundarySet* roller = support(1);
        for (Node* n : mesh.column(0)) n->boundarySet = roller;
        mesh.at(0, 0)->boundarySet = support(3);
        load(loadUniform, loadDirectionX, sigma, loadObjectCurves, {edge(mesh.column(4), 2)});
        openSavedModelInView();
    }

    // Edit > Preferences..., "Talmuro", O.K., the question answered with the button.
    std::string switchByPreferences(const char* answer) {
        MessageBoxClick question(answer);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
        pumpProgramUntil([] { return sheetDone && isGeotechnicalVariant(); }, 20000);
        pumpProgramFor(50);
        EXPECT_TRUE(question.answered());
        return question.text();
    }

    PropertySet* soil = nullptr;
    QuadraticMesh mesh{};
};

TEST_F(GeotechnicalSolverSwitch, KeptSetsTurnToPlaneStrainAndSolveToItsClosedForm) {
    buildPulledBlock();
    const std::string question = switchByPreferences("No");
    ASSERT_TRUE(isGeotechnicalVariant());
    EXPECT_NE(question.find("property sets"), std::string::npos) << question;
    EXPECT_NE(question.find("load sets"), std::string::npos) << question;
    EXPECT_NE(question.find("boundary sets"), std::string::npos) << question;
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.gravityDirection, 1);
    EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, 9);
    EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, 8);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(soil->elementType, elementPlaneStrain);
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
    for (Element* e : mesh.elements) EXPECT_EQ(e->propertySet, soil);

    // The Project Setting shows the mapped dimension; its O.K. keeps the sets.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
    pumpProgramUntil([] { return settingSeen; }, 10000);
    pumpProgramFor(50);
    EXPECT_EQ(shownDimension, "Plane Strain");
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);

    saveModel();
    {
        MessageBoxClick finished("OK");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramUntil([] { return isSolutionAvailable(); }, 60000);
        pumpProgramFor(200);
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    saveScreenshot(mainFrameWindow, "solver-switch-solved");
    // Uniaxial stress with the strain out of the plane held: ex = (1 - nu^2) sigma / E,
    // ey = -nu (1 + nu) sigma / E (plane stress would give sigma / E and -nu sigma / E).
    const double ex = (1 - nu * nu) * sigma / E, ey = -nu * (1 + nu) * sigma / E;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 4; ++i) {
            Node* n = mesh.at(i, j);
            if (!n) continue;
            std::vector<double> u = nodeValues(resultNodalValues, n, 2);
            EXPECT_NEAR(u[0], ex * n->coordinates[0], 1e-6 * ex * L) << i << "," << j;
            EXPECT_NEAR(u[1], ey * n->coordinates[1], 1e-6 * ex * L) << i << "," << j;
        }
}

TEST_F(GeotechnicalSolverSwitch, ClearingTheSetsLeavesTheMappedKindAndNoSets) {
    buildPulledBlock();
    switchByPreferences("Yes");
    ASSERT_TRUE(isGeotechnicalVariant());
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.boundarySetCount, 0);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    for (Element* e : mesh.elements) EXPECT_EQ(e->propertySet, nullptr);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(mesh.at(0, i)->boundarySet, nullptr);
}

// A model without sets is switched without a question.
TEST_F(GeotechnicalSolverSwitch, AModelWithoutSetsIsNotAsked) {
    useKind(elementAxisymmetric);
    AnsweredMessageBoxes boxes(answerNo);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
    pumpProgramUntil([] { return sheetDone && isGeotechnicalVariant(); }, 20000);
    ASSERT_TRUE(isGeotechnicalVariant());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementAxisymmetric);
}

// The stages' water tables and rainfall were given for the structural solver's analysis:
// the turn empties every stage's copy, whether the sets are kept or not.
TEST_F(GeotechnicalSolverSwitch, TheTurnEmptiesTheStagesWaterTablesAndRainfall) {
    useKind(elementPlaneStrain);
    analysisSettings.staged = 1;
    giveStagesWaterTablesAndRainfall(3);
    AnsweredMessageBoxes boxes(answerNo);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
    pumpProgramUntil([] { return sheetDone && isGeotechnicalVariant(); }, 20000);
    ASSERT_TRUE(isGeotechnicalVariant());
    ASSERT_EQ(analysisSettings.staged, 1);
    expectStagesWaterTablesAndRainfall(3, true);
    dropStagesWaterTablesAndRainfall();
}

// The kinds of the structural solver and the geotechnical kinds they become.
TEST(GeotechnicalKinds, EachStructuralKindMapsToTheEditionsThree) {
    const struct {
        int16_t from, to;
    } cases[] = {{elementPlaneStress, elementPlaneStrain}, {elementPlaneStrain, elementPlaneStrain},
                 {elementPlate, elementPlaneStrain},       {elementTruss2d, elementPlaneStrain},
                 {elementFrame2d, elementPlaneStrain},     {elementPlaneHeat, elementPlaneStrain},
                 {elementPlaneSeepage, elementPlaneStrain}, {elementAxisymmetric, elementAxisymmetric},
                 {elementAxisymmetricHeat, elementAxisymmetric}, {elementAxisymmetricSeepage, elementAxisymmetric},
                 {elementShell, elementSolid},             {elementSolid, elementSolid},
                 {elementVolumeHeat, elementSolid},        {elementVolumeSeepage, elementSolid},
                 {elementTruss3d, elementTruss3d},         {elementFrame3d, elementFrame3d},
                 {elementVolumeFluid, elementVolumeFluid}};
    for (const auto& c : cases) EXPECT_EQ(geotechnicalKindFor(c.from), c.to) << c.from;
}

}  // namespace
