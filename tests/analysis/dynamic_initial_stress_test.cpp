// A dynamic run reports total stresses: the ground's initial stresses of a stress table
// by level (or imported) are added to the response at every integration point. A block
// that no dynamic load moves keeps the table's stresses; static runs, destroyed
// elements and the methods without a table add nothing.
#include <gtest/gtest.h>

#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/in_situ_field.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/in_situ_stress.h"
#include "model/result_area_reader.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Plane strain, tension positive, x y xy z; linear in the level y between its two rows.
constexpr double tableRows[2][5] = {{0.0, -10.0, -20.0, 0.0, -10.0}, {2.0, -6.0, -12.0, 0.0, -6.0}};
double tableValue(int c, double y) { return tableRows[0][c + 1] + (tableRows[1][c + 1] - tableRows[0][c + 1]) * y / 2.0; }

class DynamicInitialStress : public SolvedModel {
protected:
    void TearDown() override {
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        analysisSettings.destructive = 0;
        analysisSettings.inSituStressDefined = analysisSettings.inSituStressApplied = 0;
        resetInSituStressField();
        SolvedModel::TearDown();
    }
    // A 2 x 2 block of 8-node plane-strain elements on its held base, with the table.
    QuadraticMesh block() {
        useKind(elementPlaneStrain);
        QuadraticMesh m = quadraticMesh(material(elementPlaneStrain, 1.0e4, 0.3, 1.0, 20.0), 0.0, 2.0, 0.0, 2.0, 2, 2);
        for (Node* n : m.row(0)) n->boundarySet = support(3);
        analysisSettings.gravityDirection = 1;
        analysisSettings.inSituStressDefined = analysisSettings.inSituStressApplied = 1;
        InSituStressField& f = inSituStress.inSituStressField;
        f.method = elevationTable;
        f.datumLevel = 0.0;
        f.referenceIsGroundSurface = false;
        f.rowCount = 2;
        f.valuesPerRow = 5;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c) f.stressTable[r][c] = tableRows[r][c];
        return m;
    }
    void prepareStillBlock() {
        QuadraticMesh m = block();
        // The run wants a load condition: one of no magnitude.
        load(loadNodalForce, loadDirectionX, 0.0, loadObjectNodes, {m.at(4, 4)});
        analysisSettings.dynamic = 1;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.integrationMethod = integrateNewmark;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = 0.01;
        dynamicSettings.lastStep = 4;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 1;
        storeDynamicSettingsInModel();
    }
    void expectTableStressesInLastStep() {
        const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_GT(steps.count, 1);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(readResultDirectory(file, steps.offsets[steps.count - 1]));
        fclose(file);
        // Plane strain stores x, y and xy.
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            std::vector<double> values = component(resultStresses, k);
            ASSERT_FALSE(values.empty());
            size_t slot = 0;
            for (int32_t e = 0; e < modelTables.elementCount; ++e)
                for (int16_t i = 0; i < modelTables.elementTable[e]->nodeCount; ++i, ++slot) {
                    ASSERT_LT(slot, values.size());
                    double y = modelTables.elementTable[e]->nodes[i]->coordinates[1];
                    EXPECT_NEAR(values[slot], tableValue(k, y), 1e-10 * 20.0);
                }
        }
    }
    // The rows of element 0's points after the call, from rows of 1.0; and the points' y.
    std::vector<double> rowsAfterCall(std::vector<double>* ys) {
        releaseSolveModelView();
        EXPECT_TRUE(collectAnalysisElements());
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
        LibraryElement* view = getSolveElementView(0);
        clearConstitutiveCache();
        prepareElementConstitutiveData(view, 1, 1);
        int16_t points = integrationPointTable.rulePointCount;
        std::vector<double> rows((size_t)points * pointValueStride, 1.0);
        ys->clear();
        for (int16_t p = 0; p < points; ++p) {
            double y = 0.0;
            for (int16_t a = 0; a < view->nodeCount; ++a)
                y += integrationPointTable.shapeRecords[p].entries[a][0] * view->links->nodes[a]->coordinates[1];
            ys->push_back(y);
        }
        addInitialStressAtPoints(view, 4, points, rows.data());
        return rows;
    }
};

TEST_F(DynamicInitialStress, TheTableIsAddedAtThePointsOfDynamicRunsOnly) {
    struct Case {
        const char* name;
        bool dynamic, applied, destroyed;
        int16_t method;
        bool adds;
    };
    const Case cases[] = {
        {"dynamic, elevation table", true, true, false, elevationTable, true},
        {"static run", false, true, false, elevationTable, false},
        {"table not applied", true, false, false, elevationTable, false},
        {"destroyed element", true, true, true, elevationTable, false},
        {"imported, no table held", true, true, false, importedStresses, false},
        {"weight of the ground", true, true, false, gravityLoad, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Element* first = block().elements[0];
        analysisSettings.dynamic = c.dynamic ? 1 : 0;
        analysisSettings.inSituStressApplied = c.applied ? 1 : 0;
        analysisSettings.destructive = c.destroyed ? 1 : 0;
        first->destroyed = c.destroyed ? 1 : 0;
        inSituStress.inSituStressField.method = c.method;
        std::vector<double> ys;
        std::vector<double> rows = rowsAfterCall(&ys);
        ASSERT_FALSE(ys.empty());
        for (size_t p = 0; p < ys.size(); ++p)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(rows[p * pointValueStride + k], 1.0 + (c.adds ? tableValue(k, ys[p]) : 0.0), 1e-12)
                    << "point " << p << " component " << k;
        first->destroyed = 0;
    }
}

// A block that no dynamic load moves keeps the table's stresses at every node of the
// stored steps (the table is linear in the level, and so are the nodal values).
TEST_F(DynamicInitialStress, ABlockNoDynamicLoadMovesKeepsTheTableStresses) {
    prepareStillBlock();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTableStressesInLastStep();
}

// The user's road: the same block solved by choosing Solve, the dynamic options accepted.
using DynamicInitialStressInFrame = InRunningFrame<DynamicInitialStress>;

TEST_F(DynamicInitialStressInFrame, SolvedFromTheMenuTheStillBlockKeepsTheTableStresses) {
    prepareStillBlock();
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    analysisSetup.solutionState = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTableStressesInLastStep();
    saveScreenshot(mainFrameWindow, "dynamic-block-keeps-table-stresses");
}

}  // namespace
