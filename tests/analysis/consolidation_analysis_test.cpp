// Terzaghi's one-dimensional consolidation of a column with a drained top and an
// impervious base under a sudden load, solved by the solve command with time steps
// growing by the factor 1.5: degree of consolidation, excess pore pressures and the
// final settlement against the series solution.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/embedded_bars.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "results/result_windows.h"
#include "tests/analysis/field_models.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double modulus = 1000.0, permeability = 0.01, fluidWeight = 10.0, surfaceLoad = 10.0, height = 1.0;

// Excess pore pressure over the load at depth z below the drained top.
double excessPressureRatio(double z, double Tv) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        sum += 2.0 / M * std::sin(M * z / height) * std::exp(-M * M * Tv);
    }
    return sum;
}

class Consolidation : public FieldModel {
protected:
    // The column of the Terzaghi case: drained top, impervious base, held sideways.
    Grid column(int cells, double width) {
        return consolidationColumn(cells, width, height, modulus, permeability, fluidWeight, surfaceLoad);
    }
    // 21 steps from dt0 = 0.001, each 1.5 times the one before.
    static void startTerzaghiSteps() {
        initialTimeStep = 0.001;
        timeIncrementFactor = 1.5;
        timeStepCount = 21;
    }
    void expectTerzaghiColumn(Grid& g, int cells);
    // Solved from the session, saved in each, reopened: both sessions' values unchanged.
    void storesBothPartsThroughTheFile(int16_t solvedFrom);
    void TearDown() override {
        coupledRun = 0;
        analysisSettings.fieldKind = kindNone;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        unitWeightOfFluid = 9.8;
        analysisSettings.materialNonlinear = 0;
        FieldModel::TearDown();
    }
};

TEST_F(Consolidation, SeriesValuesOfTheDegreeOfConsolidation) {
    const double Tv[5] = {0.05, 0.1, 0.2, 0.5, 1.0}, U[5] = {0.252, 0.357, 0.504, 0.764, 0.931};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(degreeOfConsolidation(Tv[k]), U[k], 0.002) << Tv[k];
}

// The solved column against the series: the degree of consolidation of every step from
// Tv = 0.04 to 1.2, the excess and total pore pressures at Tv = 0.2 (the soil saturated up
// to the top, so the total is gamma_w z plus the excess), steps growing by the factor 1.5
// and the final oedometric settlement.
void Consolidation::expectTerzaghiColumn(Grid& g, int cells) {
    // cv = k E_oed / gamma_w = 1: Tv is the time.
    const double cv = permeability * modulus / fluidWeight;
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    const double finalSettlement = surfaceLoad * height / modulus;
    Node* top = g.node(0, 2 * cells);
    bool sawTv02 = false;
    for (int32_t k = 1; k < list.count; ++k) {
        double Tv = cv * list.stepValues[k] / (height * height);
        SCOPED_TRACE(testing::Message() << "Tv = " << Tv);
        ASSERT_TRUE(selectTransientStep(k));
        std::vector<double> u = nodeValues(resultNodalValues, top, 3);
        if (Tv >= 0.04 && Tv <= 1.2) {
            EXPECT_NEAR(-u[1] / finalSettlement, degreeOfConsolidation(Tv), 0.02);
        }
        if (sawTv02 || Tv < 0.2) continue;
        sawTv02 = true;
        for (int j = 0; j < 2 * cells; j += 8) {
            Node* n = g.node(0, j);
            double z = -n->coordinates[1];
            double p = nodeValues(resultNodalValues, n, 3)[2];
            EXPECT_NEAR(std::fabs(p) / surfaceLoad, excessPressureRatio(z, Tv), 0.03) << "z = " << z;
        }
        std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
        size_t slots = 0;
        for (Element* e : g.elements) slots += (size_t)e->nodeCount;
        ASSERT_EQ(excess.size(), slots);
        int32_t slot = 0;
        for (Element* e : g.elements)
            for (int j = 0; j < e->nodeCount; ++j, ++slot) {
                double z = -e->nodes[j]->coordinates[1];
                EXPECT_NEAR(excess[slot] / surfaceLoad, excessPressureRatio(z, Tv), 0.03) << "z = " << z;
                EXPECT_NEAR(total[slot], fluidWeight * z + excess[slot], 1e-9);
            }
        std::vector<double> meshTotals = component(resultMeshPorePressures, 0);
        EXPECT_EQ(meshTotals, total) << "one mesh: mesh order is element order";
    }
    EXPECT_TRUE(sawTv02);
    // The time steps grow by the factor: dt0, 1.5 dt0, 2.25 dt0 ...
    EXPECT_NEAR(list.stepValues[2] - list.stepValues[1], 1.5 * 1.5 * 0.001, 1e-12);
    // Long after the consolidation time the settlement is the oedometric one.
    ASSERT_TRUE(selectTransientStep(list.count - 1));
    EXPECT_GT(cv * list.stepValues[list.count - 1], 5.0);
    EXPECT_NEAR(-nodeValues(resultNodalValues, top, 3)[1], finalSettlement, 0.005 * finalSettlement);
}

TEST_F(Consolidation, ColumnUnderASuddenLoadFollowsTerzaghi) {
    Grid g = column(40, 0.1);
    startTerzaghiSteps();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTerzaghiColumn(g, 40);
}

// The pore-pressure byte of a set is its "Undrained" option flag B, the one word the file
// keeps for both: the column saved and opened again has its soil set with pore pressures
// on and consolidates as Terzaghi's column; a set saved with them off opens with them off.
TEST_F(Consolidation, AColumnSavedWithPorePressuresOnOpensWithThemAndFollowsTerzaghi) {
    Grid g = column(40, 0.1);
    PropertySet* dry = propertySet(elementPlaneStrain);
    dry->drainageFlag = 0;
    dry->keepFlag = 1;
    const std::string file = testArtifactPath("pore-pressure-column.mtr");
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    // Grid places without a node (the centres of eight-node cells) stay empty.
    std::vector<std::array<double, 3>> places;
    std::vector<bool> held;
    for (Node* n : g.at) {
        held.push_back(n != nullptr);
        places.push_back(n ? std::array<double, 3>{n->coordinates[0], n->coordinates[1], n->coordinates[2]}
                           : std::array<double, 3>{});
    }
    clearModelTables();
    resetModelFileState();
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    EXPECT_EQ(attributeSetTables.propertySetTable[0]->drainageFlag, 1);
    EXPECT_EQ(attributeSetTables.propertySetTable[1]->drainageFlag, 0);
    // The grid over the model read back: nodes by their places, elements in mesh order.
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    g.mesh = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(g.mesh->elementCount, (int32_t)g.elements.size());
    for (size_t i = 0; i < g.elements.size(); ++i) g.elements[i] = g.mesh->elements[i];
    for (size_t i = 0; i < places.size(); ++i) {
        g.at[i] = nullptr;
        if (!held[i]) continue;
        for (int32_t k = 0; k < modelTables.nodeCount && !g.at[i]; ++k) {
            const double* c = modelTables.nodeTable[k]->coordinates;
            if (c[0] == places[i][0] && c[1] == places[i][1] && c[2] == places[i][2]) g.at[i] = modelTables.nodeTable[k];
        }
        ASSERT_NE(g.at[i], nullptr) << i;
    }
    EXPECT_EQ(g.elements[0]->propertySet, attributeSetTables.propertySetTable[0]);
    startTerzaghiSteps();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTerzaghiColumn(g, 40);
}

// Coupled consolidation: the seepage pass of the column, its top held at head 0 over an
// impervious base, finds still water (gamma_w times the depth, no seepage force); the
// skeleton then consolidates as Terzaghi's column under those steady pressures.
TEST_F(Consolidation, CoupledSolveConsolidatesTheColumnUnderItsSteadySeepagePressures) {
    Grid g = column(40, 0.1);
    coupleWithSeepage(g, permeability);
    fluidUnitWeight = fluidWeight;
    verticalAxis = 1;
    zeroHeadReferenceLevel = 0.0;
    edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, 0.0));
    startTerzaghiSteps();
    coupledRun = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
    expectTerzaghiColumn(g, 40);
}

// The coupled consolidation stores both parts: the seepage session shows the still
// water's heads (0 everywhere under the held top head), the structural one Terzaghi's
// settlements. Saved in either session and opened again, each session gives the same
// values without a solve in either order of switching, the settlement still within 0.02
// of U(Tv); a copy whose seepage area points past its end is refused, the model kept.
void Consolidation::storesBothPartsThroughTheFile(int16_t solvedFrom) {
    // Every node's stored values of the group in each transient step of the current session.
    auto storedSteps = [this](int32_t group, int count) {
        std::vector<std::vector<double>> steps;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            EXPECT_TRUE(selectTransientStep(k)) << k;
            std::vector<double> all;
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                std::vector<double> v = nodeValues(group, modelTables.nodeTable[i], count);
                all.insert(all.end(), v.begin(), v.end());
            }
            steps.push_back(all);
        }
        return steps;
    };
    // The seepage field is one steady step: the values its area's first directory gives.
    auto loadedValues = [this](int32_t group, int count) {
        std::vector<double> all;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            std::vector<double> v = nodeValues(group, modelTables.nodeTable[i], count);
            all.insert(all.end(), v.begin(), v.end());
        }
        return all;
    };
    Grid g = column(40, 0.1);
    coupleWithSeepage(g, permeability);
    fluidUnitWeight = fluidWeight;
    verticalAxis = 1;
    zeroHeadReferenceLevel = 0.0;
    edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, 0.0));
    startTerzaghiSteps();
    coupledRun = 1;
    if (solvedFrom == fieldPass) ASSERT_TRUE(switchSession(fieldPass));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    EXPECT_GT(resultArea.fieldStepStructuralOffset, 0);
    expectTerzaghiColumn(g, 40);
    const std::vector<std::vector<double>> settlements = storedSteps(resultNodalValues, 3);
    {
        ReportRecorder recorder;
        ASSERT_TRUE(switchSession(fieldPass));
        EXPECT_TRUE(recorder.notices().empty());
    }
    ASSERT_TRUE(isSolutionAvailable());
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        EXPECT_NEAR(nodeValues(resultFieldValues, modelTables.nodeTable[i], 1)[0], 0.0, 1e-9) << i;
    const std::vector<double> heads = loadedValues(resultFieldValues, 1);
    const double cv = permeability * modulus / fluidWeight, finalSettlement = surfaceLoad * height / modulus;

    // Saved in the seepage session, which writes no nodal loads of the skeleton, the
    // results stay where they lie; saved in Structure again, they are carried as before.
    for (int16_t savedIn : {fieldPass, structuralPass}) {
        SCOPED_TRACE(savedIn);
        if (analysisSettings.coupledPass != savedIn) ASSERT_TRUE(switchSession(savedIn));
        saveModel();
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(analysisSettings.coupledPass, savedIn);
        for (int turn = 0; turn < 3; ++turn) {
            EXPECT_TRUE(isSolutionAvailable()) << turn;
            if (analysisSettings.coupledPass == fieldPass) {
                EXPECT_EQ(loadedValues(resultFieldValues, 1), heads) << turn;
            } else {
                EXPECT_EQ(storedSteps(resultNodalValues, 3), settlements) << turn;
                // The top's settlement, as read back, against the series.
                const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
                ASSERT_EQ(list.count, 21);
                const Node* top = nullptr;
                for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                    if (modelTables.nodeTable[i]->coordinates[0] == 0.0 && modelTables.nodeTable[i]->coordinates[1] == 0.0)
                        top = modelTables.nodeTable[i];
                ASSERT_NE(top, nullptr);
                for (int32_t k = 1; k < list.count; ++k) {
                    double Tv = cv * list.stepValues[k] / (height * height);
                    if (Tv < 0.04 || Tv > 1.2) continue;
                    ASSERT_TRUE(selectTransientStep(k));
                    EXPECT_NEAR(-nodeValues(resultNodalValues, top, 3)[1] / finalSettlement, degreeOfConsolidation(Tv), 0.02)
                        << "Tv = " << Tv;
                }
            }
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
    }

    std::string bytes;
    {
        std::ifstream in(path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const int64_t areaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    int32_t pointer = (int32_t)bytes.size() + 100;
    if (modelFileState.modelFileByteSwap) pointer = (int32_t)__builtin_bswap32((uint32_t)pointer);
    std::memcpy(&bytes[(size_t)areaStart + 28 * 4], &pointer, 4);
    const std::string damaged = folder + "/damaged.mtr";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << bytes;
    }
    const int32_t nodes = modelTables.nodeCount;
    const int64_t second = resultArea.fieldStepStructuralOffset;
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_FALSE(openModelFile(damaged.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(resultArea.fieldStepStructuralOffset, second);
}

// Solved from either session: run from the seepage session, the results first lie behind
// its shorter sections, and the Structure session's save must carry them along.
TEST_F(Consolidation, CoupledSolveStoresTheSeepageAndTheConsolidationAndTheFileKeepsBoth) {
    storesBothPartsThroughTheFile(structuralPass);
}
TEST_F(Consolidation, CoupledSolveFromTheSeepageSessionKeepsBothPartsThroughAStructureSave) {
    storesBothPartsThroughTheFile(fieldPass);
}

// A bar (E b, A b) embedded along the column's axis stiffens the soil skeleton only: the
// pore pressures keep their own DOFs, and the final settlement is the drained one of
// the reinforced section, q w H / (E w + (E b - E) A b), with the bar force E b A b e.
TEST_F(Consolidation, AnEmbeddedBarStiffensTheSkeletonOfAConsolidatingColumn) {
    const double width = 0.1, Eb = 21000.0, Ab = 0.005;
    Grid g = column(10, width);
    PropertySet* bar = material(elementEmbeddedBar, Eb, 0.0);
    bar->parameters.sectionArea[0] = Ab;
    edge({node(width / 2, -height), node(width / 2, 0.0)})->lineElements[0]->propertySet = bar;
    initialTimeStep = 0.001;
    timeIncrementFactor = 1.5;
    timeStepCount = 21;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(embeddedBarCount, 1);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    // The reinforced column consolidates twice as fast (cv = 2): long over by the last step.
    ASSERT_TRUE(selectTransientStep(list.count - 1));
    const double settlement = surfaceLoad * width * height / (modulus * width + (Eb - modulus) * Ab);
    Node* top = g.node(0, 2 * 10);
    EXPECT_NEAR(-nodeValues(resultNodalValues, top, 3)[1], settlement, 0.005 * settlement);
    ASSERT_TRUE(readEmbeddedBarResults());
    const EmbeddedBarRecord& r = *embeddedBars[0];
    for (int j = 0; j <= r.pieceCount; ++j)
        EXPECT_NEAR(r.resultArrays[embeddedCurrentForce][j], -Eb * Ab * settlement / height, 0.01 * Eb * Ab * settlement / height)
            << j;
}

// A von Mises skeleton of yield stress sY, balanced at every time step by Newton-Raphson.
// Far stronger than the load, it consolidates as the elastic column does: Terzaghi's
// degree of consolidation, and the linear run's settlement at every step. Below the
// load (nu = 0: the column yields once the effective stress reaches sY), the drained end
// is the plastic oedometer: the lateral stress follows at sY from the vertical one and
// the volume stays elastic, so the settlement is H (3q - 2 sY) / E, twice the elastic one.
TEST_F(Consolidation, PlasticSkeletonConsolidatesToItsDrainedPlasticSettlement) {
    std::vector<double> elastic;
    {
        Grid g = column(20, 0.1);
        startTerzaghiSteps();
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            ASSERT_TRUE(selectTransientStep(k));
            elastic.push_back(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1]);
        }
    }
    ASSERT_EQ(elastic.size(), 21u);
    // The stiffness formed at every iteration, once per step (the points' tangent of the
    // step's start, too soft where they unload: it gives way to the elastic stiffness), or
    // the elastic one throughout.
    struct Case {
        double yield;
        double finalSettlement;
        int16_t stiffnessUpdate;
    };
    const double plastic = height * (3.0 * surfaceLoad - 2.0 * 5.0) / modulus;
    const Case cases[] = {
        {1e6, surfaceLoad * height / modulus, stiffnessEachIteration},
        {5.0, plastic, stiffnessEachIteration},
        {5.0, plastic, stiffnessEachIncrement},
        {5.0, plastic, stiffnessConstant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yield stress " << c.yield << ", stiffness update " << c.stiffnessUpdate);
        TearDown();
        SetUp();
        Grid g = column(20, 0.1);
        makeSkeletonVonMises(g, c.yield);
        analysisSettings.convergenceTolerance = 1e-3;
        analysisSettings.stiffnessUpdate = c.stiffnessUpdate;
        startTerzaghiSteps();
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_EQ(list.count, 21);
        const double cv = permeability * modulus / fluidWeight;
        for (int32_t k = 0; k < list.count; ++k) {
            SCOPED_TRACE(testing::Message() << "step " << k);
            ASSERT_TRUE(selectTransientStep(k));
            double s = -nodeValues(resultNodalValues, g.node(0, 40), 3)[1];
            double Tv = cv * list.stepValues[k] / (height * height);
            if (c.yield > 1e3) {
                EXPECT_NEAR(s, elastic[(size_t)k], 1e-6 * c.finalSettlement);
                if (Tv >= 0.04 && Tv <= 1.2) {
                    EXPECT_NEAR(s / c.finalSettlement, degreeOfConsolidation(Tv), 0.02);
                }
                EXPECT_EQ(list.stepFlags[k], 0);
            } else {
                // The drained top yields first: the softer skeleton settles further at every step.
                EXPECT_GT(s, elastic[(size_t)k]);
                EXPECT_EQ(list.stepFlags[k], 1);
            }
        }
        ASSERT_TRUE(selectTransientStep(list.count - 1));
        EXPECT_NEAR(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1], c.finalSettlement, 0.005 * c.finalSettlement);
    }
}

// A set without dry values keeps its second value pair unused (a model file does not
// store it): wet points take the first pair, so a second pair of another modulus and
// strength leaves the drained end at H (3q - 2 sY) / E of the first pair.
TEST_F(Consolidation, PlasticPointsBelowTheWaterTakeTheSetsOwnValues) {
    Grid g = column(20, 0.1);
    makeSkeletonVonMises(g, 5.0);
    PropertySet* soil = g.elements[0]->propertySet;
    ASSERT_EQ(soil->dryValuesPresent, 0);
    soil->parameters.modulusX[1] = soil->parameters.modulusY[1] = soil->parameters.modulusZ[1] = 3.0 * modulus;
    soil->parameters.yieldStress[1] = 8.0;
    analysisSettings.convergenceTolerance = 1e-3;
    startTerzaghiSteps();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    ASSERT_TRUE(selectTransientStep(list.count - 1));
    const double drained = height * (3.0 * surfaceLoad - 2.0 * 5.0) / modulus;
    EXPECT_NEAR(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1], drained, 0.005 * drained);
}

// Coupled Solve of the same plastic column under still water (its top at head 0): the
// seepage pass adds no seepage force, and the skeleton consolidates step by step as the
// uncoupled run does, to the drained plastic settlement.
TEST_F(Consolidation, CoupledSolveConsolidatesAPlasticSkeletonAsTheUncoupledRunDoes) {
    const double yield = 5.0;
    auto plasticColumn = [&]() {
        Grid g = column(20, 0.1);
        makeSkeletonVonMises(g, yield);
        analysisSettings.convergenceTolerance = 1e-3;
        analysisSettings.stiffnessUpdate = stiffnessEachIteration;
        startTerzaghiSteps();
        return g;
    };
    std::vector<double> uncoupled;
    {
        Grid g = plasticColumn();
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int32_t k = 0; k < 21; ++k) {
            ASSERT_TRUE(selectTransientStep(k));
            uncoupled.push_back(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1]);
        }
    }
    TearDown();
    SetUp();
    Grid g = plasticColumn();
    coupleWithSeepage(g, permeability);
    fluidUnitWeight = fluidWeight;
    verticalAxis = 1;
    zeroHeadReferenceLevel = 0.0;
    edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, 0.0));
    coupledRun = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    for (int32_t k = 0; k < list.count; ++k) {
        ASSERT_TRUE(selectTransientStep(k));
        EXPECT_NEAR(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1], uncoupled[(size_t)k], 1e-9) << "step " << k;
        EXPECT_EQ(list.stepFlags[k], 1);
    }
    const double drained = height * (3.0 * surfaceLoad - 2.0 * yield) / modulus;
    EXPECT_NEAR(uncoupled.back(), drained, 0.005 * drained);
}

// A step that finds no balance within its iterations (one, while the top yields) is kept
// with the flag of a failed increment and ends the run, with the capacity notice once.
// A run over steps 1 to 5 in the first of several sessions, then the soil's pore
// pressures switched off: the stored end holds the values of other equations, so a
// session from 6 is refused and the stored run stays as it was.
TEST_F(Consolidation, ASessionWhoseStoredEndFitsNoLongerIsRefused) {
    Grid g = column(10, 0.1);
    startTerzaghiSteps();
    timeStepCount = 5;
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    q.continuation = 1;
    q.startStage = 0;
    q.outputMode = outputAppend;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(stageTables.stageRunTable.entries[0].lastStage, 4);
    g.elements[0]->propertySet->drainageFlag = 0;
    timeStepCount = 10;
    q.startStage = 5;
    ReportRecorder recorder;
    runSolveCommand();
    q = SequentialProcessing{};
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"Improper output in the last processing."}));
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 5);
    EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 4);
}

// A linear skeleton's stored end keeps no point states: the skeleton made von Mises
// between the sessions cannot go on from it, and the stored run stays as it was.
TEST_F(Consolidation, APlasticSessionRefusesTheStoredEndOfALinearSkeleton) {
    Grid g = column(10, 0.1);
    startTerzaghiSteps();
    timeStepCount = 5;
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    q.continuation = 1;
    q.startStage = 0;
    q.outputMode = outputAppend;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(stageTables.stageRunTable.entries[0].lastStage, 4);
    makeSkeletonVonMises(g, 5.0);
    startTerzaghiSteps();
    timeStepCount = 10;
    q.continuation = 1;
    q.startStage = 5;
    q.outputMode = outputAppend;
    ReportRecorder recorder;
    runSolveCommand();
    q = SequentialProcessing{};
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"Improper output in the last processing."}));
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 5);
    EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 4);
}

TEST_F(Consolidation, APlasticStepWithoutBalanceIsStoredAsFailedAndEndsTheRun) {
    Grid g = column(20, 0.1);
    makeSkeletonVonMises(g, 5.0);
    analysisSettings.iterationsPerStep = 1;
    analysisSettings.convergenceTolerance = 1e-3;
    analysisSettings.stiffnessUpdate = stiffnessEachIteration;
    startTerzaghiSteps();
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.stepFlags[0], 2);
    std::vector<std::string> notices = recorder.notices();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "The applied load exceeds the resisting capacity!"), 1);
}

}  // namespace

namespace {

class ConsolidationParts : public Consolidation {
protected:
    void TearDown() override {
        analysisSetup.sequentialProcessing = SequentialProcessing{};
        Consolidation::TearDown();
    }
    // The top's settlement at every stored step.
    static std::vector<double> settlements(Grid& g, int cells) {
        std::vector<double> out;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            EXPECT_TRUE(loadResultStep(transientStepList, k)) << k;
            out.push_back(-nodeValues(resultNodalValues, g.node(0, 2 * cells), 3)[1]);
        }
        return out;
    }
    static void runSession(int16_t first, int16_t outputMode, int16_t perFile) {
        SequentialProcessing& q = analysisSetup.sequentialProcessing;
        q.continuation = 1;
        q.startStage = first;
        q.endStage = 20;
        q.outputMode = outputMode;
        q.stagesPerFile = perFile;
        timeStepCount = 21;
        runSolveCommand();
    }
    static void expectWhole(const std::vector<double>& kept, const std::vector<double>& whole) {
        ASSERT_EQ(kept.size(), whole.size());
        for (size_t k = 0; k < kept.size(); ++k) EXPECT_NEAR(kept[k], whole[k], 1e-10 * std::fabs(whole.back())) << k;
    }
};

// "Save to multiple files, 1 for" 5 steps: the column's 21 steps go to 5 stored runs
// (0-4, 5-9, 10-14, 15-19, 20), each with its own end record, whose settlements are the
// whole run's and Terzaghi's; a session from the second part's end, saved to a new file,
// is the whole run again.
TEST_F(ConsolidationParts, ARunSavedToMultipleFilesSplitsIntoPartsThatGoOnAsOneWholeRun) {
    const int cells = 20;
    Grid g = column(cells, 0.1);
    startTerzaghiSteps();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<double> whole = settlements(g, cells);
    ASSERT_EQ(whole.size(), 21u);
    runSession(0, outputMultipleFiles, 5);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const StageRunTable& t = stageTables.stageRunTable;
    ASSERT_EQ(t.stageRunCount, 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(t.entries[n].ownFile, 1) << n;
        EXPECT_EQ(t.entries[n].firstStage, 5 * n) << n;
        EXPECT_EQ(t.entries[n].lastStage, std::min(5 * n + 4, 20)) << n;
        EXPECT_GT(t.entries[n].recordOffset, 0) << n;
    }
    const std::vector<double> parts = settlements(g, cells);
    expectWhole(parts, whole);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    const double finalSettlement = surfaceLoad * height / modulus;
    for (int32_t k = 1; k < list.count; ++k) {
        double Tv = permeability * modulus / fluidWeight * list.stepValues[k];
        if (Tv >= 0.04 && Tv <= 1.2) {
            EXPECT_NEAR(parts[k] / finalSettlement, degreeOfConsolidation(Tv), 0.02) << Tv;
        }
    }
    runSession(10, outputNewFile, 1);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(t.stageRunCount, 3);
    EXPECT_EQ(t.entries[2].firstStage, 10);
    EXPECT_EQ(t.entries[2].lastStage, 20);
    expectWhole(settlements(g, cells), whole);
}

}  // namespace
