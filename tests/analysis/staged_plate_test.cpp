// Plates and shells in a staged run, reached as the user reaches it: the model is given
// two stages and solved by Solve in the Solve menu, the "Sequential Analysis Options"
// answered. Stage 1 carries a load; stage 2 adds the same load again and makes the
// material 4 times stiffer. The stage-2 displacements are then 1.25 times stage 1's,
// while the moments and membrane forces, which the modulus does not enter, double:
// the quarter of a simply supported square plate under q (centre 0.00406 q a^4 / D) and
// the quarter of an open cylinder under internal pressure (expansion p R^2 / E t).
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/analysis_options.h"
#include "analysis/sequential_analysis_options.h"
#include "analysis/solver_status.h"
#include "attributes/loads.h"
#include "attributes/property_set_records.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/plate_models.h"
#include "tests/analysis/shell_models.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const char* optionsShot = nullptr;
void answerSequentialOptions(WindowRef dialog, uint16_t number) {
    if (number != sequentialOptions && number != sequentialNonlinearOptions) return;
    if (optionsShot) saveScreenshot(dialog, optionsShot);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The staging and solving steps shared by the plate and shell cases.
template <class Model>
class StagedSurfaceModel : public InRunningFrame<Model> {
protected:
    // Two stages over the one surface mesh of the model, whose load set goes to stage 1; the
    // second stage, unless it leaves the mesh out, has another such load and the stiffer set.
    static void stageTheMesh(SurfaceMesh* mesh, bool secondHoldsIt, PropertySet* stiffer, int16_t loadKind,
                             int16_t direction, double value) {
        analysisSettings.staged = 1;
        ASSERT_EQ(loadSetCount, 1);
        loadSetTable[0]->stageIndex = 0;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTable[0]->clearDisplacements = 0;
        for (int16_t k = 0; k < stageCount; ++k) {
            currentStageIndex = k;
            currentStage = stageTable[k];
            applyStageActivation(0);
            Stage* s = stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = mesh;
            s->surfaceMeshCount = k == 1 && !secondHoldsIt ? 0 : 1;
        }
        Model::load(loadKind, direction, value, loadObjectSurfaces, {mesh})->stageIndex = 1;
        for (int32_t k = 0; k < mesh->elementCount; ++k) {
            Element* element = mesh->elements[k];
            ASSERT_NE(element->stagePropertySets, nullptr);
            element->stagePropertySets[1] = stiffer;
            element->propertySet = stiffer;   // stage 2 is the current one
        }
    }

    static std::vector<std::string> chooseStagedSolve(const char* shot) {
        optionsShot = shot;
        setModalDialogObserver(answerSequentialOptions);
        AnsweredMessageBoxes boxes(answerOk);
        solutionState = 1;
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && solutionState == 1 && boxes.boxes().empty(); ++turn) pumpOneMessage();
        setModalDialogObserver(nullptr);
        std::vector<std::string> notices;
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        return notices;
    }

    // The stored stress components of stage 2 are twice stage 1's, to 1e-9 of the largest.
    static void expectStressesDoubled(int16_t components) {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 0));
        std::vector<std::vector<double>> first;
        double largest = 0.0;
        for (int16_t c = 0; c < components; ++c) {
            first.push_back(Model::component(resultStresses, c));
            for (double v : first.back()) largest = std::max(largest, std::fabs(v));
        }
        ASSERT_GT(largest, 0.0);
        ASSERT_TRUE(loadResultStep(stageStepList, 1));
        for (int16_t c = 0; c < components; ++c) {
            std::vector<double> second = Model::component(resultStresses, c);
            ASSERT_EQ(second.size(), first[c].size());
            for (size_t k = 0; k < second.size(); ++k)
                EXPECT_NEAR(second[k], 2.0 * first[c][k], 1e-9 * largest) << c << " " << k;
        }
    }

    static double valueOfStage(int32_t stage, const Node* node, int16_t component) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage));
        return Model::nodeValues(resultNodalValues, node, 3)[component];
    }
};

const char* const refusal = "This analysis is not available in this version of the program yet.";

class StagedPlate : public StagedSurfaceModel<PlateModel> {
protected:
    PlateSpec spec{4, 6, false, false, 0.1};
    Node* centre = nullptr;

    void build(bool secondHoldsIt) {
        centre = buildPlate(spec);
        PropertySet* stiff = material(elementPlate, 4.0 * plateModulus, platePoisson, spec.thickness);
        stageTheMesh(modelTables.surfaceMeshTable[0], secondHoldsIt, stiff, loadUniform, loadDirectionZ, plateLoad);
        saveModel();
    }
};

TEST_F(StagedPlate, AStiffenedPlateUnderASecondLoadAddsAQuarterOfItsDeflectionAndDoublesItsMoments) {
    build(true);
    EXPECT_EQ(chooseStagedSolve("staged-plate-options"), std::vector<std::string>{});
    ASSERT_EQ(solutionState, statusSolved);
    double w1 = valueOfStage(0, centre, 0), w2 = valueOfStage(1, centre, 0);
    double kirchhoff = 0.00406 * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
    EXPECT_NEAR(w1, kirchhoff, 0.01 * kirchhoff);
    EXPECT_NEAR(w2, 1.25 * w1, 1e-9 * std::fabs(w1));
    expectStressesDoubled(3);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-plate-solved.png").c_str()));
}

// A stage that leaves out a plate it held would have to give its moments back to what
// stays, and elasto-plastic stages do not carry plate moments: both are refused before
// anything runs.
TEST_F(StagedPlate, WhatAStagedPlateCannotCarryIsRefused) {
    struct Case {
        const char* name;
        bool secondHoldsIt, elastoPlastic;
    };
    for (const Case& c : {Case{"stage 2 removes the plate", false, false}, Case{"elasto-plastic stages", true, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        build(c.secondHoldsIt);
        analysisSettings.materialNonlinear = c.elastoPlastic ? 1 : 0;
        EXPECT_EQ(chooseStagedSolve(nullptr), std::vector<std::string>{refusal});
        EXPECT_EQ(solutionState, 1);
        analysisSettings.materialNonlinear = 0;
    }
}

class StagedShell : public StagedSurfaceModel<ShellModel> {
protected:
    Panel cylinder{0, 0, {}};

    void build(int16_t model, int nodes, int axial, int round) {
        cylinder = buildPressurisedCylinder(model, nodes, axial, round);
        PropertySet* stiff = material(elementShell, 4.0 * cylinderModulus, 0.3, cylinderThickness);
        stiff->materialModel = model;
        stageTheMesh(modelTables.surfaceMeshTable[0], true, stiff, loadUniform, loadNormalToSurface, -cylinderPressure);
        saveModel();
    }
};

TEST_F(StagedShell, AStiffenedCylinderUnderASecondPressureAddsAQuarterOfItsExpansionAndDoublesItsForces) {
    struct Case {
        const char* name;
        int16_t model;
        int nodes, axial, round;
    };
    for (const Case& c : {Case{"thick, 8 nodes", 2, 8, 4, 6}, Case{"thin, 4 nodes", 1, 4, 6, 12}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        build(c.model, c.nodes, c.axial, c.round);
        EXPECT_EQ(chooseStagedSolve("staged-shell-options"), std::vector<std::string>{});
        ASSERT_EQ(solutionState, statusSolved);
        int checked = 0;
        for (const Node* n : cylinder.grid) {
            if (!n || n->coordinates[0] > 7.5) continue;
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, 0));
            double u1 = radialDisplacement(nodeValues(resultNodalValues, n, 3), n);
            ASSERT_TRUE(loadResultStep(stageStepList, 1));
            double u2 = radialDisplacement(nodeValues(resultNodalValues, n, 3), n);
            EXPECT_NEAR(u1, membraneExpansion(), 0.01 * membraneExpansion());
            EXPECT_NEAR(u2, 1.25 * u1, 1e-9 * membraneExpansion());
            ++checked;
        }
        EXPECT_GT(checked, 10);
        expectStressesDoubled(8);
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-shell-solved.png").c_str()));
}

}  // namespace
