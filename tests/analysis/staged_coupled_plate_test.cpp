// Plates and shells in staged heat-stress and seepage-stress runs, solved with "Coupled
// Solve" from the Solve menu in the running frame, the run's options answered O.K. A strip
// 5 x 1 (t = 0.1, E = 1e6, Poisson's ratio 0, so it bends as a beam of rigidity D per unit
// width) clamped at x = 0 carries q = 1 in stage 1 and the same q again in stage 2, while
// the heat pass holds its edges at 60 in stage 1 and 30 in stage 2 (reference 20), or the
// seepage pass its ends at heads 12 and 9, then 14 and 9 (gamma_w = 10). Plates heated with
// the strip take no load from a temperature, plates seeping with it none from their pore
// pressures; shells of a 3-D solid model without field sets are left out of the field
// pass, which then runs over a held brick beside them alone, and keep the reference
// temperature and take no pore pressure. Either way each stage adds a cantilever's
// w = q x^2 (6 L^2 - 4 L x + x^2) / 24 D: q L^4 / 8 D at the tip after stage 1, twice that
// after stage 2, as in the run without a heat pass, and the shells do not stretch. In
// linear and in elasto-plastic stages alike, as plates and shells stay elastic.
#include <gtest/gtest.h>

#include "tests/support/staged_steps.h"
#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_coupled.h"
#include "analysis/options/step_table_dialogs.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/loads.h"
#include "model/model_file_commands.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "results/result_windows.h"
#include "shell/menu_states.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double span = 5.0, width = 1.0, thickness = 0.1, modulus = 1.0e6, q = 1.0;
constexpr double expansion = 1.2e-5;
constexpr double rigidity = modulus * thickness * thickness * thickness / 12.0, reference = 20.0;
constexpr double stageTemperature[2] = {60.0, 30.0};
constexpr double stageHead[2][2] = {{12.0, 9.0}, {14.0, 9.0}};   // x = 0, x = L
constexpr double fluidWeight = 10.0;
constexpr int along = 10, across = 2;

double cantilever(double x) {
    return q * x * x * (6.0 * span * span - 4.0 * span * x + x * x) / (24.0 * rigidity);
}

AnsweredMessageBoxes* shownBoxes = nullptr;

class StagedCoupledPlate : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSettings.staged = 0;
        analysisSettings.coupled = 0;
        analysisSettings.transient = 0;
        analysisSettings.materialNonlinear = 0;
        coupledRun = 0;
        storage = 0.0;
        setVariableStepProcessing(true);
        timeStepCount = 0;
        initialTimeStep = timeIncrementFactor = 0.0;
        outputStepInterval = 1;
        referenceTemperature = 0.0;
        fluidUnitWeight = 9.81;
        unitWeightOfFluid = 9.8;
        verticalAxis = 1;
        InRunningFrame<FieldModel>::TearDown();
    }

    std::vector<Node*> grid;
    double storage = 0.0;   // of the seepage sets: above 0 the seepage stages step in time
    Node* at(int i, int j) const { return grid[(size_t)j * (along + 1) + i]; }

    // The cases: plates whose field pass runs over the strip itself (plane heat or seepage
    // sets on its elements, or to its inner half), and shells without field sets beside a
    // heated or seeping brick in a 3-D solid model.
    struct Case {
        const char* name;
        int16_t type, structuralKind, fieldKind;
        bool stripHeated;
        int clampMask, deflection;   // the held DOFs, w's DOF
        // Coupling switched on once the stages are made, the heat sets given to the inner
        // half only: the outer half has no set at all in the heat pass.
        bool coupledLate = false;
        bool seepage() const { return fieldKind == elementPlaneSeepage || fieldKind == elementVolumeSeepage; }
    };

    // The strip of the file comment in two stages, both holding it, or unstaged under the
    // first stage's load and field; the field pass current or the structural one.
    // Heated plates, and shells beside a heated brick: the strips of the transient runs.
    static std::vector<Case> heatedStrips() {
        return {{"plates heated", elementPlate, elementPlate, elementPlaneHeat, true, 7, 0},
                {"shells beside a heated brick", elementShell, elementSolid, elementVolumeHeat, false, 63, 2}};
    }
    // The strip of the case made afresh for a transient heat-stress run of the given
    // coupled steps a stage, from dt0 = 0.1 growing by 1.3.
    void buildTransientHeatStrip(const Case& c, int16_t steps) {
        TearDown();
        SetUp();
        grid.clear();
        buildStrip(c, structuralPass);
        analysisSettings.transient = 1;
        resolveAnalysisKind();
        timeStepCount = steps;
        initialTimeStep = 0.1;
        timeIncrementFactor = 1.3;
        outputStepInterval = 1;
    }
    void buildStrip(const Case& c, int16_t pass, bool staged = true) {
        analysisSettings.staged = staged ? 1 : 0;
        analysisSettings.coupled = 1;
        analysisSettings.structuralKind = c.structuralKind;
        analysisSettings.fieldKind = c.coupledLate ? kindNone : c.fieldKind;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
        PropertySet* plate = material(c.type, modulus, 0.0, thickness);
        plate->parameters.thermalExpansion[0] = plate->parameters.thermalExpansion[1] = expansion;
        PropertySet* heat = createSecondFieldPropertySet(c.fieldKind, 1);
        heat->choiceFlag = 1;
        if (c.seepage()) {
            heat->materialModel = 1;
            for (int v = 0; v < 2; ++v) heat->parameters.specificStorage[v] = storage;
            analysisSettings.transient = storage > 0.0 ? 1 : 0;
            unitWeightOfFluid = fluidUnitWeight = fluidWeight;
            verticalAxis = c.type == elementShell ? 2 : 1;
            zeroHeadReferenceLevel = 0.0;
        }
        for (int v = 0; v < 2; ++v) {
            heat->parameters.conductivityX[v] = heat->parameters.conductivityY[v] = 1.0;
            heat->parameters.conductivityZ[v] = 1.0;
            heat->parameters.specificHeat[v] = heat->parameters.unitWeight[v] = 1.0;
            heat->parameters.thickness[v] = thickness;
        }
        for (int j = 0; j <= across; ++j)
            for (int i = 0; i <= along; ++i) grid.push_back(node(span * i / along, width * j / across));
        std::vector<Element*> elements;
        for (int j = 0; j < across; ++j)
            for (int i = 0; i < along; ++i)
                elements.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, plate, 2));
        if (c.stripHeated && !c.coupledLate)
            for (Element* e : elements) e->secondFieldPropertySet = heat;
        SurfaceMesh* mesh = surfaceOf(elements);
        BoundarySet* clamp = support(c.clampMask);
        for (int j = 0; j <= across; ++j) at(0, j)->boundarySet = clamp;
        std::vector<Curve*> heated;
        std::vector<int> ends;   // which end's head each heated curve holds
        VolumeMesh* block = nullptr;
        if (c.stripHeated) {
            std::vector<Node*> left, right;
            int end = c.coupledLate ? along / 2 : along;
            for (int j = 0; j <= across; ++j) left.push_back(at(0, j)), right.push_back(at(end, j));
            heated = {edge(left), edge(right)};
            ends = {0, 1};
        } else {
            // A held steel brick at 2 <= x <= 3, 2 <= y <= 3 whose every edge up is at the
            // stage's temperature: its heat pass has no free equation.
            PropertySet* steel = material(elementSolid, modulus, 0.0);
            std::vector<Node*> corners;
            const double square[4][2] = {{2, 2}, {3, 2}, {3, 3}, {2, 3}};
            for (int k = 0; k <= 1; ++k)
                for (const auto& xy : square) corners.push_back(node(xy[0], xy[1], 1.0 + k));
            Element* brick = elementOf(corners, steel, 3);
            brick->secondFieldPropertySet = heat;
            block = volumeWith({brick});
            BoundarySet* held = support(7);
            for (Node* n : corners) n->boundarySet = held;
            for (int k = 0; k < 4; ++k) heated.push_back(edge({corners[(size_t)k], corners[(size_t)k + 4]})), ends.push_back(0);
        }
        if (!staged) {
            load(loadUniform, loadDirectionZ, q, loadObjectSurfaces, {mesh});
            for (size_t h = 0; h < heated.size(); ++h)
                heated[h]->fieldSetA = c.seepage() ? appendFieldConditionSet(0, seepageConfinedHead, stageHead[0][ends[h]])
                                                   : appendFieldConditionSet(0, heatTemperature, stageTemperature[0]);
            referenceTemperature = reference;
            coupledRun = 1;
            if (pass == fieldPass) switchAnalysisPass(true);
            return;
        }
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        load(loadUniform, loadDirectionZ, q, loadObjectSurfaces, {mesh})->stageIndex = 0;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = mesh;
            s->surfaceMeshCount = 1;
            if (block) {
                ensureStageVolumeMeshCapacity(s, 1);
                s->volumeMeshes[0] = block;
                s->volumeMeshCount = 1;
            }
            s->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        load(loadUniform, loadDirectionZ, q, loadObjectSurfaces, {mesh})->stageIndex = 1;
        if (c.coupledLate) {
            analysisSettings.fieldKind = c.fieldKind;
            resolveAnalysisKind();
            for (int j = 0; j < across; ++j)
                for (int i = 0; i < along / 2; ++i) elements[(size_t)(j * along + i)]->secondFieldPropertySet = heat;
        }
        for (size_t h = 0; h < heated.size(); ++h) {
            Curve* end = heated[h];
            end->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
            for (int16_t k = 0; k < stageTables.stageCount; ++k)
                end->stageFieldSetsA[k] = c.seepage() ? appendFieldConditionSet(0, seepageConfinedHead, stageHead[k][ends[h]])
                                                      : appendFieldConditionSet(0, heatTemperature, stageTemperature[k]);
            end->fieldSetA = end->stageFieldSetsA[0];
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        referenceTemperature = reference;
        coupledRun = 1;
        setVariableStepProcessing(false);
        if (pass == fieldPass) switchAnalysisPass(true);
    }

    // Coupled Solve of a staged model's options (template `number`): one session, a first one
    // of stage 1, or the one from stage 2 to the end; `steps` types the template's own step
    // settings first.
    void solveStagedSession(uint16_t number, bool firstOnly, bool fromSecond,
                            std::function<void(WindowRef)> steps) {
        openedDialogs.clear();
        dialogScript = [=](WindowRef dialog, uint16_t opened) {
            ASSERT_EQ(opened, number);
            steps(dialog);
            if (firstOnly || fromSecond) click(dialog, sequentialMultipleSessions);
            if (fromSecond) {
                EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, "2"));
            }
            if (firstOnly || fromSecond) type(dialog, fieldEndStep, firstOnly ? "1" : "2");
            click(dialog, itemOk);
        };
        setModalDialogObserver(answerDialog);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        shownBoxes = &boxes;
        pumpProgramUntil([] { return analysisSetup.solutionState != 1 || !shownBoxes->boxes().empty(); }, 20000);
        shownBoxes = nullptr;
        dialogScript = nullptr;
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{number}));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }

    // The staged seepage-stress options: a transient stage in 10 steps from dt0 = 0.1
    // growing by 1.3, each coupled.
    void solveSession(bool firstOnly, bool fromSecond) {
        solveStagedSession(stagedSeepageStressOptions, firstOnly, fromSecond, [](WindowRef dialog) {
            click(dialog, coupledConstantSteps);
            type(dialog, coupledStepCount, "10");
            type(dialog, fieldInitialStep, "0.1");
            type(dialog, fieldIncrementFactor, "1.3");
            type(dialog, coupledCouplingInterval, "1");
        });
    }

    // Coupled Solve of the heat-stress options, answered O.K. with the steps already set.
    void solveHeatStages(const char* shot) {
        openedDialogs.clear();
        dialogScript = [shot](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, heatStressOptions);
            saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        };
        setModalDialogObserver(answerDialog);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        shownBoxes = &boxes;
        pumpProgramUntil([] { return analysisSetup.solutionState != 1 || !shownBoxes->boxes().empty(); }, 20000);
        shownBoxes = nullptr;
        dialogScript = nullptr;
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{heatStressOptions}));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }

    // Every node's deflection at each stored step.
    std::vector<std::vector<double>> storedDeflections(int deflection) {
        std::vector<std::vector<double>> steps;
        for (int32_t k = 0; k < flatStagedSteps().count; ++k) {
            std::vector<double>& w = steps.emplace_back();
            for (Node* n : grid) w.push_back(displacement(k, n)[(size_t)deflection]);
        }
        return steps;
    }

    // Solve > Coupled Solve by clicks, the run's options answered O.K.; the notices shown.
    std::vector<std::string> coupledSolveFromMenu(const char* shot) {
        openedDialogs.clear();
        dialogScript = [shot](WindowRef dialog, uint16_t) {
            if (shot) saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        };
        setModalDialogObserver(answerDialog);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        EXPECT_NE(solve, nullptr);
        if (solve) {
            EXPECT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        }
        shownBoxes = &boxes;
        pumpProgramUntil([] { return analysisSetup.solutionState != 1 || !shownBoxes->boxes().empty(); }, 20000);
        shownBoxes = nullptr;
        dialogScript = nullptr;
        std::vector<std::string> notices;
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        return notices;
    }

    static std::vector<double> displacement(int32_t stage, const Node* n) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadStoredStagedStep(stage));
        return nodeValues(resultNodalValues, n, 3);
    }
};

TEST_F(StagedCoupledPlate, EachStageAddsTheCantileverDeflectionOfItsLoadAndNoneOfItsTemperature) {
    const Case cases[] = {
        {"plates heated", elementPlate, elementPlate, elementPlaneHeat, true, 7, 0},
        {"plates heated in part", elementPlate, elementPlate, elementPlaneHeat, true, 7, 0, true},
        {"shells beside a heated brick", elementShell, elementSolid, elementVolumeHeat, false, 63, 2},
        {"plates seeping", elementPlate, elementPlate, elementPlaneSeepage, true, 7, 0},
        {"plates seeping in part", elementPlate, elementPlate, elementPlaneSeepage, true, 7, 0, true},
        {"shells beside a seeping brick", elementShell, elementSolid, elementVolumeSeepage, false, 63, 2},
    };
    for (uint8_t plastic : {0, 1})
    for (const Case& c : cases)
    for (int16_t pass : {structuralPass, fieldPass}) {
        SCOPED_TRACE(std::string(c.name) + (pass == structuralPass ? ", structural pass current" : ", field pass current") +
                     (plastic ? ", elasto-plastic stages" : ", linear stages"));
        TearDown();
        SetUp();
        grid.clear();
        // Elasto-plastic stages take their loads in 4 increments; plates and shells stay elastic.
        analysisSettings.materialNonlinear = plastic;
        if (plastic) {
            analysisSettings.loadIncrementCount = 4;
            setUniformLoadSteps(4);
        }
        buildStrip(c, pass);
        saveModel();
        EXPECT_EQ(coupledSolveFromMenu(pass == structuralPass ? "staged-coupled-plate-options" : nullptr),
                  std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, 2);
        for (int32_t k = 0; k < 2; ++k)
            for (int i = 0; i <= along; ++i)
                for (int j = 0; j <= across; ++j) {
                    double x = span * i / along;
                    std::vector<double> u = displacement(k, at(i, j));
                    EXPECT_NEAR(u[(size_t)c.deflection], (k + 1) * cantilever(x), 0.01 * (k + 1) * cantilever(span))
                        << "stage " << k + 1 << " at " << i << " " << j;
                    // Left out of the heat pass, a shell keeps the reference temperature: no stretch.
                    if (c.type == elementShell) {
                        EXPECT_NEAR(u[0], 0.0, 1e-3 * expansion * span) << "stage " << k + 1 << " at " << i << " " << j;
                        EXPECT_NEAR(u[1], 0.0, 1e-3 * expansion * span) << "stage " << k + 1 << " at " << i << " " << j;
                    }
                }
        // The brick beside the shells did seep: gamma_w (h - z) at its nodes, stage by stage
        // (the stored item lists the volume's elements first).
        if (c.seepage() && !c.stripHeated)
            for (int32_t k = 0; k < 2; ++k) {
                AnsweredMessageBoxes boxes(answerOk);
                ASSERT_TRUE(loadStoredStagedStep(k));
                std::vector<double> p = component(resultPorePressures, 0);
                const Element* brick = modelTables.volumeMeshTable[0]->elements[0];
                ASSERT_GE(p.size(), (size_t)brick->nodeCount);
                for (int n = 0; n < brick->nodeCount; ++n) {
                    double z = brick->nodes[n]->coordinates[2];
                    EXPECT_NEAR(p[(size_t)n], fluidWeight * (stageHead[k][0] - z), 1e-5)
                        << "stage " << k + 1 << " node " << n;
                }
            }
        if (pass == structuralPass) saveScreenshot(mainFrameWindow, "staged-coupled-plate-solved");
        analysisSettings.materialNonlinear = 0;
    }
}


// Unstaged, a seepage-stress run gives plates and shells no pore pressures either: the strip
// bends as the cantilever under q alone.
TEST_F(StagedCoupledPlate, AnUnstagedSeepageStressRunLeavesPlatesAndShellsToTheirLoad) {
    const Case cases[] = {
        {"plates seeping", elementPlate, elementPlate, elementPlaneSeepage, true, 7, 0},
        {"shells beside a seeping brick", elementShell, elementSolid, elementVolumeSeepage, false, 63, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        grid.clear();
        buildStrip(c, structuralPass, false);
        saveModel();
        EXPECT_EQ(coupledSolveFromMenu(nullptr), std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int i = 0; i <= along; ++i)
            for (int j = 0; j <= across; ++j) {
                double x = span * i / along;
                std::vector<double> u = nodeValues(resultNodalValues, at(i, j), 3);
                EXPECT_NEAR(u[(size_t)c.deflection], cantilever(x), 0.01 * cantilever(span)) << "at " << i << " " << j;
            }
    }
}

// Seeping plates and shells in steady stages and in transient ones (each coupling step of a
// stage from the state it began with, so every one adds the stage's cantilever), and a
// second session from stage 2 after reopening the file ends as the whole run did.
TEST_F(StagedCoupledPlate, SeepingStagesInTimeStepsAndInASecondSessionAddTheCantileverOfEachLoad) {
    const Case cases[] = {
        {"plates seeping", elementPlate, elementPlate, elementPlaneSeepage, true, 7, 0},
        {"shells beside a seeping brick", elementShell, elementSolid, elementVolumeSeepage, false, 63, 2},
    };
    for (double stored : {0.0, 0.01})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (stored > 0.0 ? ", transient" : ", steady"));
        TearDown();
        SetUp();
        grid.clear();
        storage = stored;
        buildStrip(c, structuralPass);
        saveModel();
        solveSession(false, false);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::vector<double>> whole = storedDeflections(c.deflection);
        const size_t steps = whole.size();
        ASSERT_EQ(steps, stored > 0.0 ? 20u : 2u);
        for (size_t k = 0; k < steps; ++k)
            for (int i = 0; i <= along; ++i) {
                double expected = (k < steps / 2 ? 1 : 2) * cantilever(span * i / along);
                EXPECT_NEAR(whole[k][(size_t)i], expected, 0.02 * cantilever(span)) << "step " << k << " at " << i;
            }
        solveSession(true, false);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ((size_t)flatStagedSteps().count, steps / 2);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        // The nodes read back in the table's order, as they were made.
        grid.assign(modelTables.nodeTable, modelTables.nodeTable + grid.size());
        solveSession(false, true);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::vector<double>> later = storedDeflections(c.deflection);
        ASSERT_EQ(later.size(), steps);
        for (size_t k = steps / 2; k < steps; ++k)
            for (size_t n = 0; n < grid.size(); ++n)
                EXPECT_NEAR(later[k][n], whole[k][n], 1e-9 * cantilever(span)) << "step " << k << " node " << n;
    }
}

// Transient heat-stress stages of 10 coupled steps from dt0 = 0.1 growing by 1.3 (about 43
// a stage; the strip's diffusion time L^2 / kappa is 25, so its temperature is still on the
// move): whatever the temperature of a step, plates and shells take none of it, and each
// stored step carries its stage's cantilever; the shells do not stretch.
TEST_F(StagedCoupledPlate, HeatedStagesInTimeStepsCarryTheCantileverOfTheirLoadAtEveryStep) {
    constexpr int32_t steps = 10;
    for (const Case& c : heatedStrips()) {
        SCOPED_TRACE(c.name);
        buildTransientHeatStrip(c, steps);
        saveModel();
        ASSERT_TRUE(canRunCoupledStagedAnalysis());
        solveHeatStages("staged-coupled-plate-transient-heat-options");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::vector<double>> stored = storedDeflections(c.deflection);
        ASSERT_EQ(stored.size(), (size_t)(2 * steps));
        for (size_t k = 0; k < stored.size(); ++k)
            for (int i = 0; i <= along; ++i)
                for (int j = 0; j <= across; ++j) {
                    double expected = (k < (size_t)steps ? 1 : 2) * cantilever(span * i / along);
                    EXPECT_NEAR(stored[k][(size_t)(j * (along + 1) + i)], expected, 0.02 * cantilever(span))
                        << "step " << k << " at " << i << " " << j;
                }
        if (c.type == elementShell)
            for (int32_t k : {0, steps - 1, steps, 2 * steps - 1})
                for (Node* n : grid) {
                    std::vector<double> u = displacement(k, n);
                    EXPECT_NEAR(u[0], 0.0, 1e-3 * expansion * span) << "step " << k;
                    EXPECT_NEAR(u[1], 0.0, 1e-3 * expansion * span) << "step " << k;
                }
    }
}

// A staged heat-stress run in sessions, the stages keeping 10 time steps each: the options
// open with "to" at the stage count; stage 1 alone stores its 10 steps, and after the file
// is opened again stage 2 from the stored end ends as the whole run did, each step the
// cantilever of the loads so far.
TEST_F(StagedCoupledPlate, HeatedStagesInASecondSessionEndAsTheWholeRun) {
    constexpr size_t steps = 10;
    for (const Case& c : heatedStrips()) {
        SCOPED_TRACE(c.name);
        buildTransientHeatStrip(c, (int16_t)steps);
        saveModel();
        auto stages = [](WindowRef dialog) {
            EXPECT_EQ(textOf(dialog, fieldEndStep), "2");
            saveScreenshot(dialog, "staged-heat-stress-session-options");
        };
        solveStagedSession(heatStressOptions, false, false, stages);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::vector<double>> whole = storedDeflections(c.deflection);
        ASSERT_EQ(whole.size(), 2 * steps);
        for (size_t k = 0; k < whole.size(); ++k)
            for (int i = 0; i <= along; ++i)
                EXPECT_NEAR(whole[k][(size_t)i], (k < steps ? 1 : 2) * cantilever(span * i / along), 0.02 * cantilever(span))
                    << "step " << k << " at " << i;
        solveStagedSession(heatStressOptions, true, false, stages);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ((size_t)flatStagedSteps().count, steps);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        grid.assign(modelTables.nodeTable, modelTables.nodeTable + grid.size());
        solveStagedSession(heatStressOptions, false, true, stages);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::vector<double>> later = storedDeflections(c.deflection);
        ASSERT_EQ(later.size(), 2 * steps);
        for (size_t k = steps; k < later.size(); ++k)
            for (size_t n = 0; n < grid.size(); ++n)
                EXPECT_NEAR(later[k][n], whole[k][n], 1e-9 * cantilever(span)) << "step " << k << " node " << n;
    }
}

}  // namespace
