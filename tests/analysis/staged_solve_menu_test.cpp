// The user's road to a staged construction run: in the running frame, a plane-stress
// column of two blocks, each a surface mesh of its own, is given two stages and solved
// by choosing Solve from the Solve menu, the "Sequential Analysis Options" answered.
// The column is one wide, E = 1000 and Poisson's ratio 0, so each block follows the bar
// u(y) = -N y / E exactly: eight-node elements hold the linear and quadratic fields.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/model_file_commands.h"
#include "model/result_area_writer.h"
#include "model/stage_object_lists.h"
#include "model/stage_run_table.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/user_input.h"

#include <array>
#include <cmath>
#include <map>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

std::function<void(WindowRef)> optionsScript;
void answerOptions(WindowRef dialog, uint16_t number) {
    if ((number == sequentialOptions || number == sequentialNonlinearOptions) && optionsScript) optionsScript(dialog);
}
void click(WindowRef dialog, int16_t item) {
    clickDialogButton(getDialogItem(dialog, item));
    if (item != itemOk && item != itemCancel) pumpOneMessage();
}

// What the user chooses in the options dialog: one session, or a session of several
// ending at "to", started at "From" when given (both counted from 1).
struct SessionChoice {
    bool multiple = false;
    const char* to = nullptr;
    const char* from = nullptr;
    const char* shot = nullptr;
    const char* perFile = nullptr;   // "Save to multiple files" with that many stages a file
};

constexpr double E = 1000.0;
// The supports are held by a penalty: the closed forms hold to about 1e-7 of the values.
constexpr double uTol = 2e-8, sTol = 1e-6;

class StagedSolveMenu : public InRunningFrame<SolvedModel> {
protected:
    void TearDown() override {
        optionsScript = nullptr;
        setModalDialogObserver(nullptr);
        InRunningFrame<SolvedModel>::TearDown();
    }

    // Nodes on the half-element grid of x in [0, 1], y in [0, 2]; two elements a block.
    std::vector<Node*> grid;
    Node* at(int i, int j) { return grid[(size_t)j * 3 + i]; }
    int32_t indexOf(int i, int j) {
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k] == at(i, j)) return k;
        return -1;
    }
    SurfaceMesh* lower = nullptr;
    SurfaceMesh* upper = nullptr;

    // Two stages first, so that the attributes given afterwards serve both.
    void buildColumn(double unitWeight) {
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        // The first stage clears its displacements unless told otherwise.
        stageTables.stageTable[0]->clearDisplacements = 0;
        PropertySet* set = material(elementPlaneStress, E, 0.0, 1.0, unitWeight);
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 2; ++i) grid.push_back(i == 1 && j % 2 == 1 ? nullptr : node(0.5 * i, 0.25 * j));
        std::vector<Element*> blocks[2];
        for (int e = 0; e < 4; ++e) {
            int j = 2 * e;
            blocks[e / 2].push_back(elementOf({at(0, j), at(1, j), at(2, j), at(2, j + 1), at(2, j + 2), at(1, j + 2),
                                               at(0, j + 2), at(0, j + 1)},
                                              set, 2));
        }
        lower = surfaceOf(blocks[0]);
        upper = surfaceOf(blocks[1]);
        BoundarySet* base = support(3);
        for (int i = 0; i <= 2; ++i) at(i, 0)->boundarySet = base;
        // The property and the supports are given in every stage, as assigning them in each would.
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
        }
    }
    // The column under its own weight gamma whose second stage removes the upper block,
    // with P2 on the lower block's top edge, a curve that only stage 2 holds: its load
    // enters when the curve first does, in any session.
    void buildExcavatedColumn(double gamma, double P2) {
        buildColumn(gamma);
        holdMeshes(0, {lower, upper});
        holdMeshes(1, {lower});
        LoadSet* weight = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {lower, upper});
        weight->stageIndex = 0;
        Curve* top = edge({at(0, 4), at(1, 4), at(2, 4)});
        load(loadUniform, loadDirectionY, -P2, loadObjectCurves, {top});
        stageTables.stageTable[0]->curveCount = 0;
        ensureStageCurveCapacity(stageTables.stageTable[1], 1);
        stageTables.stageTable[1]->curves[0] = top;
        stageTables.stageTable[1]->curveCount = 1;
        saveModel();
    }
    static void holdMeshes(int16_t stage, const std::vector<SurfaceMesh*>& meshes) {
        Stage* s = stageTables.stageTable[stage];
        ensureStageSurfaceMeshCapacity(s, (int32_t)meshes.size());
        for (size_t k = 0; k < meshes.size(); ++k) s->surfaceMeshes[k] = meshes[k];
        s->surfaceMeshCount = (int32_t)meshes.size();
    }
    // A downward total force P spread over the row j as the edge of an eight-node element takes it.
    void topLoad(int j, double P, int16_t stage) {
        LoadSet* corners = load(loadNodalForce, loadDirectionY, -P / 6.0, loadObjectNodes, {at(0, j), at(2, j)});
        LoadSet* middle = load(loadNodalForce, loadDirectionY, -4.0 * P / 6.0, loadObjectNodes, {at(1, j)});
        corners->stageIndex = middle->stageIndex = stage;
    }

    void chooseSolve(const SessionChoice& choice, std::vector<std::string>* notices = nullptr) {
        static SessionChoice c;
        c = choice;
        setModalDialogObserver(answerOptions);
        optionsScript = [](WindowRef dialog) {
            if (c.multiple) click(dialog, sequentialMultipleSessions);
            if (c.from) {
                EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, c.from));
            }
            if (c.to) setItemWindowText(getDialogItem(dialog, sequentialEndStage), c.to);
            if (c.perFile) {
                click(dialog, sequentialMultipleFiles);
                setItemWindowText(getDialogItem(dialog, sequentialStagesPerFile), c.perFile);
            }
            if (c.shot) saveScreenshot(dialog, c.shot);
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerYes);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) {
            if (notices) {
                notices->push_back(box.text);
            } else {
                ADD_FAILURE() << "unexpected box: " << box.text;
            }
        }
    }

    // The vertical displacement of node (i, j) in stored stage k.
    double uy(int32_t stage, int32_t node) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage)) << stage;
        return nodeValues(resultNodalValues, modelTables.nodeTable[node], 2)[1];
    }
    std::vector<int32_t> columnNodes() {
        std::vector<int32_t> out;
        for (int j = 0; j <= 8; ++j) out.push_back(indexOf(0, j));
        return out;
    }
    // The stored point stresses syy of stage k, element by element of the table; none
    // (and a failure, not the notice of a missing item) when the stage holds none.
    std::vector<std::vector<double>> pointStresses(int32_t stage) {
        EXPECT_TRUE(loadResultStep(stageStepList, stage));
        std::vector<std::vector<double>> out(modelTables.elementCount);
        const bool held = resultArea.resultDirectory[resultPointStresses] != 0;
        EXPECT_TRUE(held) << "stage " << stage << " holds no point stresses";
        if (!held) return out;
        std::vector<double> all = component(resultPointStresses, 1);
        size_t per = modelTables.elementCount > 0 ? all.size() / modelTables.elementCount : 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            out[e].assign(all.begin() + e * per, all.begin() + (e + 1) * per);
        return out;
    }
    static double centreY(int32_t e) {
        const Element* element = modelTables.elementTable[e];
        double y = 0;
        for (int k = 0; k < element->nodeCount; ++k) y += element->nodes[k]->coordinates[1];
        return y / element->nodeCount;
    }
};

// Stage 1 holds the lower block under P1 on its top; stage 2 adds the upper block with
// P2 on its top. The stage-2 displacements are stage 1's plus those of P2 alone, and
// the new block's own nodes start from zero: u = -P2 y / E above y = 1. The lower block
// carries P1 + P2, the upper P2. Skyline and sparse solvers alike; the model after the
// run is the model before it, field by field.
TEST_F(StagedSolveMenu, AnAddedBlockTakesOnlyTheLoadOfItsOwnStage) {
    const double P1 = 3.0, P2 = 2.0;
    buildColumn(0.0);
    holdMeshes(0, {lower});
    holdMeshes(1, {lower, upper});
    topLoad(4, P1, 0);
    topLoad(8, P2, 1);
    saveModel();
    std::vector<int32_t> column = columnNodes();
    for (int32_t kind : {solverSkyline, solverSparse}) {
        SCOPED_TRACE(kind);
        analysisSetup.solverKind = kind;
        struct Fields {
            std::vector<const void*> links;
            std::vector<double> values;
            bool operator==(const Fields& o) const { return links == o.links && values == o.values; }
        };
        auto fields = [] {
            Fields f;
            f.values.push_back(modelTables.nodeCount);
            f.values.push_back(modelTables.elementCount);
            f.values.push_back(stageTables.currentStageIndex);
            f.links.push_back(stageTables.currentStage);
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const Node* n = modelTables.nodeTable[i];
                f.links.push_back(n);
                f.links.push_back(n->boundarySet);
                f.values.insert(f.values.end(), n->coordinates, n->coordinates + 3);
            }
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const Element* el = modelTables.elementTable[e];
                f.links.push_back(el);
                f.links.push_back(el->propertySet);
                f.links.push_back(el->stagePropertySets);
                f.values.push_back(el->destroyed);
                f.values.push_back(el->skip);
            }
            for (int16_t s = 0; s < stageTables.stageCount; ++s) {
                f.values.push_back(stageTables.stageTable[s]->surfaceMeshCount);
                f.values.push_back(stageTables.stageTable[s]->analysisElementCount);
                f.links.push_back(stageTables.stageTable[s]->surfaceMeshes[0]);
            }
            for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l)
                for (int32_t k = 0; k < attributeSetTables.loadSetTable[l]->objectCount; ++k)
                    f.values.push_back(attributeSetTables.loadSetTable[l]->objectAppliedFlags[k]);
            return f;
        };
        // The solve command lists the analysis elements before the driver takes the model.
        collectAnalysisElements();
        Fields before = fields();
        chooseSolve({false, nullptr, nullptr, kind == solverSkyline ? "staged-options-one-session" : nullptr});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        Fields after = fields();
        EXPECT_EQ(after.links, before.links);
        EXPECT_EQ(after.values, before.values);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        for (int j = 0; j <= 8; ++j) {
            double y = 0.25 * j;
            if (j <= 4) {
                EXPECT_NEAR(uy(0, column[j]), -P1 * y / E, uTol) << j;
            }
            else EXPECT_EQ(uy(0, column[j]), 0.0) << j;
            double stage2 = j <= 4 ? -(P1 + P2) * y / E : -P2 * y / E;
            EXPECT_NEAR(uy(1, column[j]), stage2, uTol) << j;
        }
        for (int32_t k = 0; k < 2; ++k) {
            std::vector<std::vector<double>> s = pointStresses(k);
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                bool low = centreY(e) < 1.0;
                double expected = k == 0 ? (low ? -P1 : 0.0) : (low ? -(P1 + P2) : -P2);
                ASSERT_FALSE(s[e].empty());
                for (double v : s[e]) EXPECT_NEAR(v, expected, sTol) << "stage " << k << " element " << e;
            }
        }
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-column-solved.png").c_str()));
}

// A load assigned in stage 2 to a block that stage 1 already holds keeps its stage
// through File > Save As, Close and Open: solved again after the reopening, stage 1
// carries P1 alone, u = -P1 y / E, and stage 2 both, u = -(P1 + P2) y / E, as before
// the save.
TEST_F(StagedSolveMenu, ALoadOfStageTwoStaysInStageTwoAfterReopening) {
    const double P1 = 3.0, P2 = 2.0;
    buildColumn(0.0);
    holdMeshes(0, {lower, upper});
    holdMeshes(1, {lower, upper});
    topLoad(8, P1, 0);
    topLoad(8, P2, 1);
    openSavedModelInView();
    if (HasFatalFailure()) return;
    // The column's nodes at x = 0 by their heights: the reopened model has other records.
    auto column = [] {
        std::vector<int32_t> out(9, -1);
        for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
            const double* c = modelTables.nodeTable[k]->coordinates;
            int j = (int)std::lround(c[1] / 0.25);
            if (c[0] == 0.0 && std::fabs(c[1] - 0.25 * j) < 1e-12 && j >= 0 && j <= 8) out[(size_t)j] = k;
        }
        return out;
    };
    auto solveAndRead = [&] {
        std::vector<double> u;
        chooseSolve({});
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        if (analysisSetup.solutionState != statusSolved) return u;
        std::vector<int32_t> nodes = column();
        for (int32_t stage = 0; stage < 2; ++stage)
            for (int j = 0; j <= 8; ++j) {
                EXPECT_GE(nodes[(size_t)j], 0) << j;
                u.push_back(nodes[(size_t)j] < 0 ? 0.0 : uy(stage, nodes[(size_t)j]));
            }
        return u;
    };
    auto expectClosedForm = [&](const std::vector<double>& u) {
        ASSERT_EQ(u.size(), 18u);
        for (int j = 0; j <= 8; ++j) {
            double y = 0.25 * j;
            EXPECT_NEAR(u[(size_t)j], -P1 * y / E, uTol) << "stage 1, row " << j;
            EXPECT_NEAR(u[9 + (size_t)j], -(P1 + P2) * y / E, uTol) << "stage 2, row " << j;
        }
    };
    std::vector<double> before = solveAndRead();
    expectClosedForm(before);

    static std::string file;
    file = folder + "/reopened.mtr";
    {
        AnsweredMessageBoxes boxes;
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        bool saved = pumpProgramUntil([] { return std::string(modelFileName) == "reopened.mtr"; }, 10000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        EXPECT_TRUE(typing.typed()) << typing.dialogTitle();
        ASSERT_TRUE(saved) << modelFileName;
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        ASSERT_TRUE(
            pumpProgramUntil([] { return modelTables.nodeCount == 0 && attributeSetTables.loadSetCount == 0; }, 10000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(stageTables.stageCount, 0);
    {
        AnsweredMessageBoxes boxes;
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return stageTables.stageCount == 2 && attributeSetTables.loadSetCount == 4; },
                                     10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l)
        EXPECT_EQ(attributeSetTables.loadSetTable[l]->stageIndex, l < 2 ? 0 : 1) << l;
    std::vector<double> after = solveAndRead();
    expectClosedForm(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-column-reopened-solved.png").c_str()));
}

// "Clear displacements" on stage 1: its stored displacements are cleared, its stresses
// stay, and stage 2 starts from zero displacement: u = -P2 y / E over the whole column.
TEST_F(StagedSolveMenu, ClearedDisplacementsStartTheNextStageFromZero) {
    const double P1 = 3.0, P2 = 2.0;
    buildColumn(0.0);
    holdMeshes(0, {lower});
    holdMeshes(1, {lower, upper});
    topLoad(4, P1, 0);
    topLoad(8, P2, 1);
    stageTables.stageTable[0]->clearDisplacements = 1;
    saveModel();
    std::vector<int32_t> column = columnNodes();
    chooseSolve({});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int j = 0; j <= 8; ++j) {
        EXPECT_EQ(uy(0, column[j]), 0.0) << j;
        EXPECT_NEAR(uy(1, column[j]), -P2 * 0.25 * j / E, uTol) << j;
    }
    std::vector<std::vector<double>> s = pointStresses(0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (double v : s[e]) EXPECT_NEAR(v, centreY(e) < 1.0 ? -P1 : 0.0, sTol);
}

// A staged run keeps its integration-point stresses whether "Keep stresses at integration
// points" was on or off before its options dialog cleared it: the stages read them. The
// lower block of stage 1 carries syy = -P1 at every point, the upper one nothing yet.
TEST_F(StagedSolveMenu, AStagedRunKeepsItsPointStressesWithTheOptionOnOrOff) {
    const double P1 = 3.0;
    buildColumn(0.0);
    holdMeshes(0, {lower});
    holdMeshes(1, {lower, upper});
    topLoad(4, P1, 0);
    for (const uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep ? "kept before" : "not kept before");
        analysisSettings.keepIntegrationPointStresses = keep;
        saveModel();
        std::vector<std::string> notices;
        chooseSolve({}, &notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSettings.keepIntegrationPointStresses, 0);
        std::vector<std::vector<double>> s = pointStresses(0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            ASSERT_FALSE(s[e].empty()) << e;
            for (double v : s[e]) EXPECT_NEAR(v, centreY(e) < 1.0 ? -P1 : 0.0, sTol);
        }
    }
}

// Excavation: stage 1 holds both blocks under their own weight (gamma = 6); stage 2
// removes the upper one. The forces it released lift the lower block by gamma y / E, so
// that it ends as it would stand alone: u = -gamma (y - y^2 / 2) / E, syy = -gamma (1 - y);
// skyline and sparse solvers alike.
TEST_F(StagedSolveMenu, RemovingTheUpperBlockReleasesItsWeight) {
    const double gamma = 6.0;
    buildColumn(gamma);
    holdMeshes(0, {lower, upper});
    holdMeshes(1, {lower});
    LoadSet* weight = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {lower, upper});
    weight->stageIndex = 0;
    saveModel();
    std::vector<int32_t> column = columnNodes();
    for (int32_t kind : {solverSkyline, solverSparse}) {
        SCOPED_TRACE(kind);
        analysisSetup.solverKind = kind;
        chooseSolve({});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int j = 0; j <= 8; ++j) {
            double y = 0.25 * j;
            EXPECT_NEAR(uy(0, column[j]), -gamma * (2.0 * y - y * y / 2.0) / E, uTol) << j;
            if (j <= 4) {
                EXPECT_NEAR(uy(1, column[j]), -gamma * (y - y * y / 2.0) / E, uTol) << j;
            } else {
                EXPECT_EQ(uy(1, column[j]), 0.0) << j;
            }
        }
        // Smoothed nodal stresses of the lower block: the field is linear, so smoothing keeps it.
        ASSERT_TRUE(loadResultStep(stageStepList, 1));
        std::vector<double> syy = component(resultStresses, 1);
        int32_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int k = 0; k < element->nodeCount; ++k, ++slot) {
                double y = element->nodes[k]->coordinates[1];
                ASSERT_LT((size_t)slot, syy.size());
                if (centreY(e) < 1.0) {
                    EXPECT_NEAR(syy[slot], -gamma * (1.0 - y), sTol) << e << " " << k;
                }
                else EXPECT_EQ(syy[slot], 0.0);
            }
        }
    }
}

// A plane-strain block of 3 x 3 eight-node cells (H = 3, nu = 0.3) under its weight,
// its base held and its sides on rollers; stage 2 digs out the top right cell, stage 3 the
// one below it. Linear elastic, the stages add up to the final shape solved at once under
// its weight: the same element-node stresses. Extrapolated to the nodes and interpolated
// back, the quadratic cells' stresses would release other forces than their points carry.
TEST_F(StagedSolveMenu, ABlockDugOutInTwoStagesEndsAsItsFinalShapeSolvedAtOnce) {
    const double gamma = 6.0, H = 3.0;
  for (bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "with a wall" : "soil alone");
    Curve* wallCurve = nullptr;
    // Element-node stresses (three components) keyed by the node's and the cell centre's place.
    using Field = std::map<std::array<long long, 5>, double>;
    auto build = [&](bool staged) {
        TearDown();
        SetUp();
        analysisSettings.staged = staged ? 1 : 0;
        useKind(elementPlaneStrain);
        if (staged)
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(createStage());
        PropertySet* set = material(elementPlaneStrain, E, 0.3, 1.0, gamma);
        std::map<std::pair<int, int>, Node*> nodes;
        auto at = [&](int i, int j) {
            Node*& n = nodes[{i, j}];
            if (!n) n = node(0.5 * i, 0.5 * j);
            return n;
        };
        std::vector<Element*> kept, first, second;
        for (int ey = 0; ey < 3; ++ey)
            for (int ex = 0; ex < 3; ++ex) {
                bool dugFirst = ex == 2 && ey == 2, dugSecond = ex == 2 && ey == 1;
                if (!staged && (dugFirst || dugSecond)) continue;
                int i = 2 * ex, j = 2 * ey;
                Element* e = elementOf({at(i, j), at(i + 1, j), at(i + 2, j), at(i + 2, j + 1), at(i + 2, j + 2),
                                        at(i + 1, j + 2), at(i, j + 2), at(i, j + 1)},
                                       set, 2);
                (dugFirst ? first : dugSecond ? second : kept).push_back(e);
            }
        SurfaceMesh* block = surfaceOf(kept);
        std::vector<void*> weighed = {block};
        SurfaceMesh *top = nullptr, *middle = nullptr;
        if (staged) {
            top = surfaceOf(first);
            middle = surfaceOf(second);
            weighed.push_back(top);
            weighed.push_back(middle);
        }
        BoundarySet* base = support(3);
        BoundarySet* side = support(1);
        for (auto& [ij, n] : nodes)
            n->boundarySet = ij.second == 0 ? base : (ij.first == 0 || ij.first == 6) ? side : nullptr;
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, weighed)->stageIndex = 0;
        if (wall) {
            PropertySet* frame = material(elementFrame2d, 20.0 * E, 0.3);
            for (int v = 0; v < 2; ++v) {
                frame->parameters.sectionArea[v] = 0.2;
                frame->parameters.inertiaZ[v] = 1e-3;
            }
            std::vector<Node*> line;
            for (int j = 0; j <= 6; ++j) line.push_back(at(4, j));
            wallCurve = edge(line);
            for (int16_t k = 0; k < wallCurve->lineElementCount; ++k) wallCurve->lineElements[k]->propertySet = frame;
        }
        if (!staged) return;
        holdMeshes(0, {block, top, middle});
        holdMeshes(1, {block, middle});
        holdMeshes(2, {block});
        for (int16_t k = 0; k < stageTables.stageCount && wallCurve; ++k) {
            Stage* st = stageTables.stageTable[k];
            ensureStageCurveCapacity(st, 1);
            st->curves[0] = wallCurve;
            st->curveCount = 1;
        }
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        saveModel();
    };
    auto field = [] {
        Field out;
        std::vector<double> parts[3] = {component(resultStresses, 0), component(resultStresses, 1),
                                        component(resultStresses, 2)};
        size_t slot = 0, all = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) all += (size_t)modelTables.elementTable[e]->nodeCount;
        EXPECT_EQ(parts[0].size(), all);
        auto key = [](double v) { return std::llround(v * 1e6); };
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            double cx = 0, cy = 0;
            for (int k = 0; k < element->nodeCount; ++k)
                cx += element->nodes[k]->coordinates[0] / element->nodeCount,
                    cy += element->nodes[k]->coordinates[1] / element->nodeCount;
            // The wall's members carry end forces, not element-node stresses.
            if (element->nodeCount != 8) {
                slot += (size_t)element->nodeCount;
                continue;
            }
            for (int k = 0; k < element->nodeCount; ++k, ++slot)
                for (int c = 0; c < 3; ++c)
                    if (slot < parts[c].size())
                        out[{key(cx), key(cy), key(element->nodes[k]->coordinates[0]),
                             key(element->nodes[k]->coordinates[1]), c}] = parts[c][slot];
        }
        return out;
    };
    // The wall's end forces, member by member down from the top.
    auto wallForces = [&wallCurve] {
        std::vector<double> out;
        if (!wallCurve || !readLineElementResults()) return out;
        for (int16_t k = 0; k < wallCurve->lineElementCount; ++k) {
            const double* f = memberEndForcesOf(wallCurve->lineElements[k]->lineElementNumber);
            out.insert(out.end(), f, f + 6);
        }
        return out;
    };
    build(false);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const Field once = field();
    const std::vector<double> wallOnce = wallForces();
    ASSERT_EQ(once.size(), 7u * 8u * 3u);

    build(true);
    chooseSolve({false, nullptr, nullptr, wall ? "staged-block-dug-out-wall" : "staged-block-dug-out"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(loadResultStep(stageStepList, 2));
    const Field staged = field();
    const std::vector<double> wallStaged = wallForces();
    ASSERT_EQ(wallStaged.size(), wallOnce.size());
    if (wall) ASSERT_EQ(wallOnce.size(), 36u);
    double wallLargest = 0.0;
    for (double v : wallOnce) wallLargest = std::max(wallLargest, std::fabs(v));
    for (size_t k = 0; k < wallOnce.size(); ++k)
        EXPECT_NEAR(wallStaged[k], wallOnce[k], 1e-8 * wallLargest) << "wall member " << k / 6 << " value " << k % 6;
    if (wall) { EXPECT_GT(wallLargest, 0.0); }
    double largest = 0.0;
    for (const auto& [key, value] : once) {
        auto found = staged.find(key);
        ASSERT_NE(found, staged.end());
        EXPECT_NEAR(found->second, value, 1e-8 * gamma * H) << key[0] << " " << key[1] << " " << key[2] << " " << key[3]
                                                            << " component " << key[4];
        largest = std::max(largest, std::fabs(value));
    }
    // The weight is carried: the deepest vertical stresses are of the order of gamma H.
    EXPECT_GT(largest, 0.5 * gamma * H);
  }
}

// A brick block 2 x 0.5 x 1.5 (x by y by depth z, nu = 0.3) under its weight, its base held,
// its sides on rollers, with a shell wall of three panels in the plane x = 1. Stage 2
// digs out the top cell right of the wall, stage 3 the cell below it. Linear elastic, the
// stages add up to the final shape solved at once: the same element-node stresses of
// bricks and shells and the same displacements.
TEST_F(StagedSolveMenu, ABrickBlockWithAShellWallDugOutInTwoStagesEndsAsItsFinalShape) {
    const double gamma = 6.0, H = 1.5;
  // Stage 3 also removes the wall's top panel, or keeps the whole wall. The removed panel's
  // top nodes stay in the bricks with rotations nothing holds any more; it gives back the
  // forces and moments its points carried.
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "the top panel removed" : "the whole wall kept");
    using Field = std::map<std::array<long long, 7>, double>;
    std::vector<Node*> all;
    auto build = [&](bool staged) {
        TearDown();
        SetUp();
        analysisSettings.staged = staged ? 1 : 0;
        useKind(elementSolid);
        if (staged)
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(createStage());
        if (staged) stageTables.stageTable[0]->clearDisplacements = 0;
        PropertySet* soil = material(elementSolid, E, 0.3, 1.0, gamma);
        PropertySet* wall = material(elementShell, 20.0 * E, 0.3, 0.1);
        std::map<std::array<int, 3>, Node*> nodes;
        auto at = [&](int i, int j, int k) {
            Node*& n = nodes[{i, j, k}];
            if (!n) n = node(0.5 * i, 0.5 * j, 0.5 * k);
            return n;
        };
        std::vector<Element*> kept, first, second;
        for (int ez = 0; ez < 3; ++ez)
            for (int ex = 0; ex < 4; ++ex) {
                bool dugFirst = ex >= 2 && ez == 2, dugSecond = ex >= 2 && ez == 1;
                if (!staged && (dugFirst || dugSecond)) continue;
                std::vector<Node*> corners;
                for (int k : {ez, ez + 1})
                    for (const auto& ij : {std::array<int, 2>{ex, 0}, {ex + 1, 0}, {ex + 1, 1}, {ex, 1}})
                        corners.push_back(at(ij[0], ij[1], k));
                (dugFirst ? first : dugSecond ? second : kept).push_back(elementOf(corners, soil, 3));
            }
        std::vector<Element*> panels[3];
        for (int ez = 0; ez < 3; ++ez) {
            if (!staged && removed && ez == 2) continue;
            panels[ez].push_back(elementOf({at(2, 0, ez), at(2, 1, ez), at(2, 1, ez + 1), at(2, 0, ez + 1)}, wall, 2));
        }
        VolumeMesh* block = volumeWith(kept);
        std::vector<void*> weighed = {block};
        VolumeMesh *top = nullptr, *middle = nullptr;
        if (staged) {
            top = volumeWith(first);
            middle = volumeWith(second);
            weighed.push_back(top);
            weighed.push_back(middle);
        }
        SurfaceMesh* lowerWall = surfaceOf({panels[0][0], panels[1][0]});
        SurfaceMesh* topWall = staged || !removed ? surfaceOf(panels[2]) : nullptr;
        BoundarySet* base = support(7);
        BoundarySet* xSide = support(1);
        BoundarySet* ySide = support(2);
        BoundarySet* corner = support(1 | 2);
        for (auto& [ijk, n] : nodes) {
            bool onX = ijk[0] == 0 || ijk[0] == 4, onY = ijk[1] == 0 || ijk[1] == 1;
            n->boundarySet = ijk[2] == 0 ? base : onX && onY ? corner : onX ? xSide : onY ? ySide : nullptr;
        }
        load(loadBodyForce, loadDirectionZ, -1.0, loadObjectVolumes, weighed)->stageIndex = 0;
        all.clear();
        for (auto& [ijk, n] : nodes) all.push_back(n);
        if (!staged) return;
        const std::vector<VolumeMesh*> volumes[3] = {{block, top, middle}, {block, middle}, {block}};
        const std::vector<SurfaceMesh*> walls[3] = {{lowerWall, topWall}, {lowerWall, topWall},
                                                    removed ? std::vector<SurfaceMesh*>{lowerWall}
                                                            : std::vector<SurfaceMesh*>{lowerWall, topWall}};
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* st = stageTables.stageTable[k];
            ensureStageVolumeMeshCapacity(st, (int32_t)volumes[k].size());
            for (size_t m = 0; m < volumes[k].size(); ++m) st->volumeMeshes[m] = volumes[k][m];
            st->volumeMeshCount = (int32_t)volumes[k].size();
            ensureStageSurfaceMeshCapacity(st, (int32_t)walls[k].size());
            for (size_t m = 0; m < walls[k].size(); ++m) st->surfaceMeshes[m] = walls[k][m];
            st->surfaceMeshCount = (int32_t)walls[k].size();
            st->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = st;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        saveModel();
    };
    // Element-node stresses keyed by the element's centre, the node's place and the component;
    // only the elements of the final shape hold values in the staged run's last stage.
    auto field = [] {
        Field out;
        auto key = [](double v) { return std::llround(v * 1e6); };
        for (int c = 0; c < 8; ++c) {
            std::vector<double> part = component(resultStresses, c);
            size_t slot = 0;
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const Element* element = modelTables.elementTable[e];
                double centre[3] = {};
                for (int k = 0; k < element->nodeCount; ++k)
                    for (int d = 0; d < 3; ++d) centre[d] += element->nodes[k]->coordinates[d] / element->nodeCount;
                for (int k = 0; k < element->nodeCount; ++k, ++slot)
                    if (slot < part.size())
                        out[{key(centre[0]), key(centre[1]), key(centre[2]), key(element->nodes[k]->coordinates[0]),
                             key(element->nodes[k]->coordinates[1]), key(element->nodes[k]->coordinates[2]), c}] =
                            part[slot];
            }
        }
        return out;
    };
    auto moves = [&all] {
        std::map<std::array<long long, 4>, double> out;
        for (Node* n : all) {
            std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            for (int d = 0; d < 3; ++d)
                out[{std::llround(n->coordinates[0] * 1e6), std::llround(n->coordinates[1] * 1e6),
                     std::llround(n->coordinates[2] * 1e6), d}] = u[(size_t)d];
        }
        return out;
    };
    build(false);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const Field once = field();
    const auto movesOnce = moves();
    ASSERT_FALSE(once.empty());

    build(true);
    chooseSolve({false, nullptr, nullptr, removed ? "staged-brick-block-shell-wall-cut" : "staged-brick-block-shell-wall"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(loadResultStep(stageStepList, 2));
    const Field staged = field();
    const auto movesStaged = moves();
    double largest[8] = {}, shellLargest = 0.0;
    for (const auto& [key, value] : once) {
        largest[key[6]] = std::max(largest[key[6]], std::fabs(value));
        if (key[0] == 1000000) shellLargest = std::max(shellLargest, std::fabs(value));
    }
    for (const auto& [key, value] : once) {
        auto found = staged.find(key);
        ASSERT_NE(found, staged.end());
        EXPECT_NEAR(found->second, value, 1e-8 * largest[key[6]] + 1e-12)
            << key[0] << " " << key[1] << " " << key[2] << " node " << key[3] << " " << key[4] << " " << key[5]
            << " component " << key[6];
    }
    // The wall carries forces and the soil its weight.
    EXPECT_GT(shellLargest, 0.0);
    EXPECT_GT(largest[2], 0.5 * gamma * H);
    double farthest = 0.0;
    for (const auto& [key, u] : movesOnce) farthest = std::max(farthest, std::fabs(u));
    for (const auto& [key, u] : movesOnce) {
        auto found = movesStaged.find(key);
        ASSERT_NE(found, movesStaged.end());
        EXPECT_NEAR(found->second, u, 1e-8 * farthest) << key[0] << " " << key[1] << " " << key[2] << " dof " << key[3];
    }
  }
}

// A shell cantilever 4 x 1 of four thin 8-node shells (E = 1000, nu = 0.3, t = 0.1) under
// its weight, clamped at x = 0; stage 2 removes its outer half. The kept half ends as the
// half-length cantilever solved at once: the same displacements and element-node stresses.
// The removed shells give back what their points carried: the plain nodal means of these
// shells interpolated back would release other forces and moments.
TEST_F(StagedSolveMenu, AShellCantileverCutInTheSecondStageEndsAsTheShortOneSolvedAtOnce) {
    using Field = std::map<std::array<long long, 4>, double>;
    std::vector<Node*> all;
    auto build = [&](bool staged) {
        TearDown();
        SetUp();
        analysisSettings.staged = staged ? 1 : 0;
        useKind(elementShell);
        if (staged)
            for (int k = 0; k < 2; ++k) ASSERT_TRUE(createStage());
        if (staged) stageTables.stageTable[0]->clearDisplacements = 0;
        PropertySet* set = material(elementShell, E, 0.3, 0.1, 6.0);
        set->materialModel = 1;
        std::map<std::array<int, 2>, Node*> nodes;
        auto at = [&](int i, int j) {
            Node*& n = nodes[{i, j}];
            if (!n) n = node(0.5 * i, 0.5 * j, 0.0);
            return n;
        };
        std::vector<Element*> inner, outer;
        for (int ex = 0; ex < (staged ? 4 : 2); ++ex) {
            int i = 2 * ex;
            (ex < 2 ? inner : outer)
                .push_back(elementOf({at(i, 0), at(i + 1, 0), at(i + 2, 0), at(i + 2, 1), at(i + 2, 2), at(i + 1, 2),
                                      at(i, 2), at(i, 1)},
                                     set, 2));
        }
        SurfaceMesh* kept = surfaceOf(inner);
        SurfaceMesh* cut = staged ? surfaceOf(outer) : nullptr;
        std::vector<void*> weighed = {kept};
        if (cut) weighed.push_back(cut);
        BoundarySet* clamp = support(63);
        for (auto& [ij, n] : nodes)
            if (ij[0] == 0) n->boundarySet = clamp;
        load(loadBodyForce, loadDirectionZ, -1.0, loadObjectSurfaces, weighed)->stageIndex = 0;
        all.clear();
        for (auto& [ij, n] : nodes) all.push_back(n);
        if (!staged) return;
        holdMeshes(0, {kept, cut});
        holdMeshes(1, {kept});
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.stageTable[k]->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        saveModel();
    };
    auto key = [](double v) { return std::llround(v * 1e6); };
    // Element-node stresses of the kept half keyed by the element's first node, the node and the component.
    auto field = [&key] {
        Field out;
        for (int c = 0; c < 8; ++c) {
            std::vector<double> part = component(resultStresses, c);
            size_t slot = 0;
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const Element* element = modelTables.elementTable[e];
                for (int k = 0; k < element->nodeCount; ++k, ++slot)
                    if (slot < part.size() && element->nodes[0]->coordinates[0] < 1.5)
                        out[{key(element->nodes[0]->coordinates[0]), key(element->nodes[k]->coordinates[0]),
                             key(element->nodes[k]->coordinates[1]), c}] = part[slot];
            }
        }
        return out;
    };
    auto moves = [&all, &key] {
        Field out;
        for (Node* n : all) {
            if (n->coordinates[0] > 2.0 + 1e-9) continue;
            std::vector<double> u = nodeValues(resultNodalValues, n, 6);
            for (int d = 0; d < 6; ++d) out[{key(n->coordinates[0]), key(n->coordinates[1]), 0, d}] = u[(size_t)d];
        }
        return out;
    };
    build(false);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const Field once = field(), movesOnce = moves();
    ASSERT_FALSE(once.empty());

    build(true);
    chooseSolve({false, nullptr, nullptr, "staged-shell-cantilever-cut"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(loadResultStep(stageStepList, 1));
    const Field staged = field(), movesStaged = moves();
    for (const Field* f : {&once, &movesOnce}) {
        const Field& other = f == &once ? staged : movesStaged;
        double largest[8] = {};
        for (const auto& [k, value] : *f) largest[k[3]] = std::max(largest[k[3]], std::fabs(value));
        for (const auto& [k, value] : *f) {
            auto found = other.find(k);
            ASSERT_NE(found, other.end());
            EXPECT_NEAR(found->second, value, 1e-8 * largest[k[3]] + 1e-14)
                << (f == &once ? "stress " : "move ") << k[0] << " " << k[1] << " " << k[2] << " component " << k[3];
        }
    }
    // The tip of the half-length cantilever sags under its weight.
    double tip = 0.0;
    for (const auto& [k, u] : movesOnce)
        if (k[3] == 2) tip = std::max(tip, std::fabs(u));
    EXPECT_GT(tip, 0.0);
}

// A stage may give a block another property: stage 2 stiffens the lower block to 4 E.
// Its change under P2 then follows 4 E; with "Clear stress if property changed" on, the
// stresses it carried from stage 1 are dropped and it holds those of P2 alone.
TEST_F(StagedSolveMenu, AChangedPropertyTakesTheStagesChangeAndMayClearTheStresses) {
    const double P1 = 3.0, P2 = 2.0;
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        TearDown();
        SetUp();
        buildColumn(0.0);
        holdMeshes(0, {lower});
        holdMeshes(1, {lower});
        topLoad(4, P1, 0);
        topLoad(4, P2, 1);
        PropertySet* stiff = material(elementPlaneStress, 4.0 * E, 0.0);
        for (int32_t k = 0; k < lower->elementCount; ++k) {
            Element* element = lower->elements[k];
            ASSERT_NE(element->stagePropertySets, nullptr);
            element->stagePropertySets[1] = stiff;
            element->propertySet = stiff;   // stage 2 is the current one
        }
        stageTables.stageTable[1]->clearStressIfPropertyChanged = clear ? 1 : 0;
        saveModel();
        std::vector<int32_t> column = columnNodes();
        chooseSolve({});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int j = 0; j <= 4; ++j) {
            double y = 0.25 * j;
            EXPECT_NEAR(uy(0, column[j]), -P1 * y / E, uTol) << j;
            EXPECT_NEAR(uy(1, column[j]), -P1 * y / E - P2 * y / (4.0 * E), uTol) << j;
        }
        std::vector<std::vector<double>> s = pointStresses(1);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            if (centreY(e) >= 1.0) continue;
            for (double v : s[e]) EXPECT_NEAR(v, clear ? -P2 : -(P1 + P2), sTol) << e;
        }
        grid.clear();
    }
}

// A support the second stage frees lets go of what it carried. The column held at its
// base and, in stage 1 only, at its top carries P at mid-height: half of it goes to each
// support, u(1) = -P / 2E. Freed at the top in stage 2, the lower half carries it all:
// u = -P min(y, 1) / E, the upper half following the middle rigidly, and the base
// carries all of P.
TEST_F(StagedSolveMenu, AFreedSupportReleasesTheForceItCarried) {
    const double P = 4.0;
    buildColumn(0.0);
    holdMeshes(0, {lower, upper});
    holdMeshes(1, {lower, upper});
    topLoad(4, P, 0);
    // The top is held in stage 1 only; stage 2, the current one, holds nothing there.
    BoundarySet* held = support(2);
    for (int i = 0; i <= 2; ++i) {
        Node* top = at(i, 8);
        top->boundarySet = nullptr;
        top->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
        top->stageBoundarySets[0] = held;
    }
    saveModel();
    std::vector<int32_t> column = columnNodes();
    chooseSolve({});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int j = 0; j <= 8; ++j) {
        double y = 0.25 * j;
        EXPECT_NEAR(uy(0, column[j]), -P * std::min(y, 2.0 - y) / (2.0 * E), uTol) << j;
        EXPECT_NEAR(uy(1, column[j]), -P * std::min(y, 1.0) / E, uTol) << j;
    }
    std::vector<std::vector<double>> s = pointStresses(1);
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (double v : s[e]) EXPECT_NEAR(v, centreY(e) < 1.0 ? -P : 0.0, sTol) << e;
    // The stored reactions are the supports' totals: P / 2 at each end, then P at the base.
    for (int32_t k = 0; k < 2; ++k) {
        ASSERT_TRUE(loadResultStep(stageStepList, k));
        double base = 0.0, top = 0.0;
        for (int i = 0; i <= 2; ++i) {
            base += nodeValues(resultReactions, modelTables.nodeTable[indexOf(i, 0)], 2)[1];
            top += nodeValues(resultReactions, modelTables.nodeTable[indexOf(i, 8)], 2)[1];
        }
        EXPECT_NEAR(std::fabs(base), k == 0 ? P / 2.0 : P, sTol) << k;
        EXPECT_NEAR(std::fabs(top), k == 0 ? P / 2.0 : 0.0, sTol) << k;
    }
}

// The column of the test above, held at its top in stage 1 only, is given another
// modulus E' in stage 2. A changed element at the freed support lets go of the share
// (E - E') / E of its force there besides the support's P / 2: F = (2 - E'/E) P / 2 at
// the top, so stage 2 adds u = -F y / E' when the whole column changes, and
// -F (min(y, 1) / E + max(y - 1, 0) / E') when only the upper block does (the lower one,
// unchanged, sheds nothing). Held in both stages, the change releases nothing.
TEST_F(StagedSolveMenu, AChangedPropertyAtAFreedSupportLetsGoOfTheShareOfItsModulusLost) {
    const double P = 4.0;
    struct Case {
        double modulus;
        bool freed;
        bool upperOnly;
    };
    for (const Case& c : {Case{0.5 * E, true, false}, Case{2.0 * E, true, false}, Case{E, true, false},
                          Case{0.5 * E, false, false}, Case{0.25 * E, true, true}}) {
        SCOPED_TRACE(c.modulus);
        SCOPED_TRACE(c.freed);
        SCOPED_TRACE(c.upperOnly);
        TearDown();
        SetUp();
        buildColumn(0.0);
        holdMeshes(0, {lower, upper});
        holdMeshes(1, {lower, upper});
        topLoad(4, P, 0);
        // A set of its own even at the same modulus: a change of set with nothing to shed.
        PropertySet* changed = material(elementPlaneStress, c.modulus, 0.0);
        for (SurfaceMesh* block : {lower, upper})
            for (int32_t k = 0; k < block->elementCount && !(c.upperOnly && block == lower); ++k) {
                Element* element = block->elements[k];
                ASSERT_NE(element->stagePropertySets, nullptr);
                element->stagePropertySets[1] = changed;
                element->propertySet = changed;   // stage 2 is the current one
            }
        BoundarySet* held = support(2);
        for (int i = 0; i <= 2; ++i) {
            Node* top = at(i, 8);
            top->boundarySet = c.freed ? nullptr : held;
            top->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
            top->stageBoundarySets[0] = held;
            if (!c.freed) top->stageBoundarySets[1] = held;
        }
        saveModel();
        std::vector<int32_t> column = columnNodes();
        chooseSolve({});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double released = c.freed ? (2.0 - c.modulus / E) * P / 2.0 : 0.0;
        for (int j = 0; j <= 8; ++j) {
            double y = 0.25 * j;
            double before = -P * std::min(y, 2.0 - y) / (2.0 * E);
            EXPECT_NEAR(uy(0, column[j]), before, uTol) << j;
            double lowerModulus = c.upperOnly ? E : c.modulus;
            double change = std::min(y, 1.0) / lowerModulus + std::max(y - 1.0, 0.0) / c.modulus;
            EXPECT_NEAR(uy(1, column[j]), before - released * change, uTol) << j;
        }
        grid.clear();
    }
}

// The stage marks follow the stage the run is in: after a run ending in the stage that
// has dropped the upper block, exactly the lower block's elements and nodes are marked;
// after a session of stage 1 alone, the whole column's.
TEST_F(StagedSolveMenu, TheStageMarksAreTheElementsOfTheStageAndTheirNodes) {
    buildExcavatedColumn(6.0, 2.0);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->stageMark = 7;
        if (whole) chooseSolve({false, nullptr, nullptr, "staged-options-stage-marks"});
        else chooseSolve({true, "1"});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            bool inLower = centreY(e) < 1.0;
            EXPECT_EQ(modelTables.elementTable[e]->stageMark, whole && !inLower ? 0 : 1) << e;
        }
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            bool below = node->coordinates[1] <= 1.0 + 1e-12;
            EXPECT_EQ(node->stageMark, whole && !below ? 0 : 1) << i << " y " << node->coordinates[1];
        }
    }
}

// The same under the column's own weight gamma, loads at the freed nodes themselves: held
// at both ends in stage 1, u = -gamma y (H - y) / 2E; freed at the top, the column hangs
// on its base, u = -gamma (H y - y^2 / 2) / E. The support lets go of what it carried,
// not of the weight its nodes take. Linear and elasto-plastic stages alike.
TEST_F(StagedSolveMenu, AFreedSupportLetsGoOfItsReactionNotOfTheWeightAtItsNodes) {
    const double gamma = 6.0, H = 2.0;
    for (bool nonlinear : {false, true}) {
        SCOPED_TRACE(nonlinear ? "elasto-plastic" : "linear");
        TearDown();
        SetUp();
        if (nonlinear) {
            analysisSettings.materialNonlinear = 1;
            initAnalysisOptionDefaults();
            analysisSettings.iterationsPerStep = 30;
            analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
            analysisSettings.loadIncrementCount = 2;
            setUniformLoadSteps(2);
        }
        buildColumn(gamma);
        holdMeshes(0, {lower, upper});
        holdMeshes(1, {lower, upper});
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {lower, upper})->stageIndex = 0;
        BoundarySet* held = support(2);
        for (int i = 0; i <= 2; ++i) {
            Node* top = at(i, 8);
            top->boundarySet = nullptr;
            top->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
            top->stageBoundarySets[0] = held;
        }
        saveModel();
        std::vector<int32_t> column = columnNodes();
        chooseSolve({});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int j = 0; j <= 8; ++j) {
            double y = 0.25 * j;
            EXPECT_NEAR(uy(0, column[j]), -gamma * y * (H - y) / (2.0 * E), uTol) << j;
            EXPECT_NEAR(uy(1, column[j]), -gamma * (H * y - y * y / 2.0) / E, uTol) << j;
        }
        analysisSettings.materialNonlinear = 0;
        grid.clear();
    }
}

// Stage 1 stands for the in-situ field of the whole column (H = 2) under its unit weight
// gamma and is not solved: no displacement, syy = -gamma (H - y), sxx = K0 syy. Stage 2
// puts q on the top: its displacements are those of q alone, u = -q y / E (Poisson's
// ratio 0, so E is the constrained modulus), and its stresses the field's plus -q in y.
// Linear and elasto-plastic stages alike (the Mohr-Coulomb strength far above the
// stresses); the fields are linear in y, so smoothing keeps them at the nodes.
TEST_F(StagedSolveMenu, AnAssumedInSituStageHoldsTheWeightOfTheGroundWithoutMoving) {
    const double gamma = 6.0, K0 = 0.5, q = 2.0, H = 2.0;
    // The stresses here reach gamma H: the solver's part in 1e-7 of them.
    const double tol = sTol * gamma * H;
    for (bool nonlinear : {false, true}) {
        SCOPED_TRACE(nonlinear ? "elasto-plastic" : "linear");
        TearDown();
        SetUp();
        if (nonlinear) {
            analysisSettings.materialNonlinear = 1;
            initAnalysisOptionDefaults();
            analysisSettings.iterationsPerStep = 30;
            analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
            analysisSettings.loadIncrementCount = 2;
            setUniformLoadSteps(2);
        }
        buildColumn(gamma);
        PropertySet* set = lower->elements[0]->propertySet;
        for (int k = 0; k < 2; ++k) set->parameters.earthPressureAtRest[k] = K0;
        if (nonlinear) {
            set->materialModel = materialMohrCoulomb;
            for (int k = 0; k < 2; ++k) {
                set->parameters.yieldStress[k] = 1e6;
                set->parameters.frictionAngle[k] = 0.0;
                set->parameters.tensileStrength[k] = 1e20;
            }
        }
        holdMeshes(0, {lower, upper});
        holdMeshes(1, {lower, upper});
        stageTables.stageTable[0]->assumedInSituStress = 1;
        inSituStress.inSituStressField.method = gravityLoad;
        // " G=" 1: the unit weights are weights.
        inSituStress.inSituStressField.gravityAcceleration = 1.0;
        topLoad(8, q, 1);
        saveModel();
        std::vector<int32_t> column = columnNodes();
        SessionChoice choice;
        choice.shot = nonlinear ? "staged-in-situ-nonlinear-options" : "staged-in-situ-options";
        chooseSolve(choice);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int j = 0; j <= 8; ++j) {
            EXPECT_EQ(uy(0, column[j]), 0.0) << j;
            EXPECT_NEAR(uy(1, column[j]), -q * 0.25 * j / E, uTol) << j;
        }
        for (int32_t stage : {0, 1}) {
            ASSERT_TRUE(loadResultStep(stageStepList, stage));
            std::vector<double> sxx = component(resultStresses, 0), syy = component(resultStresses, 1);
            int32_t slot = 0;
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const Element* element = modelTables.elementTable[e];
                for (int k = 0; k < element->nodeCount; ++k, ++slot) {
                    double y = element->nodes[k]->coordinates[1], field = -gamma * (H - y);
                    ASSERT_LT((size_t)slot, syy.size());
                    EXPECT_NEAR(syy[slot], field - (stage == 1 ? q : 0.0), tol) << stage << " " << e << " " << k;
                    EXPECT_NEAR(sxx[slot], K0 * field, tol) << stage << " " << e << " " << k;
                }
            }
        }
        analysisSettings.materialNonlinear = 0;
        inSituStress.inSituStressField.method = elevationTable;
        grid.clear();
    }
}

// What the staged run does not carry from stage to stage is refused before anything is
// saved: the creep of the visco-plastic method.
TEST_F(StagedSolveMenu, WhatAStageCannotCarryIsRefused) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"the visco-plastic method", [] {
             analysisSettings.materialNonlinear = 1;
             analysisSettings.viscoPlastic = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        buildColumn(0.0);
        holdMeshes(0, {lower});
        holdMeshes(1, {lower, upper});
        topLoad(4, 1.0, 0);
        c.change();
        saveModel();
        std::vector<std::string> notices;
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && boxes.boxes().empty(); ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        EXPECT_EQ(notices, (std::vector<std::string>{"This analysis is not available in this version of the program yet."}));
        EXPECT_EQ(analysisSetup.solutionState, 1);
        grid.clear();
    }
}

// Sessions: a first session of stage 1 alone ("to" 1) stores that stage only; the model
// is opened again and a second session from stage 2 equals the whole run. A start whose
// stored end state cannot be read is refused before any stage runs, with status 5.
TEST_F(StagedSolveMenu, ASecondSessionFromStageTwoEqualsTheWholeRun) {
    const double gamma = 6.0, P2 = 2.0;
    buildExcavatedColumn(gamma, P2);
    std::vector<int32_t> column = columnNodes();
    chooseSolve({});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> whole[2];
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t n : column) whole[k].push_back(uy(k, n));
    std::vector<std::vector<double>> wholeStress = pointStresses(1);
    // The second stage: the lower block alone, under its weight and P2.
    for (int j = 0; j <= 4; ++j) {
        double y = 0.25 * j;
        EXPECT_NEAR(whole[1][j], -gamma * (y - y * y / 2.0) / E - P2 * y / E, uTol) << j;
    }

    chooseSolve({true, "1", nullptr, "staged-options-first-session"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 1);
    EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 0);
    for (size_t j = 0; j < column.size(); ++j) EXPECT_NEAR(uy(0, column[j]), whole[0][j], 1e-15);

    // The stored end state made unreadable: its count of values runs past the file. The
    // session is refused before any stage runs.
    int32_t record = stageTables.stageRunTable.entries[0].recordOffset;
    ASSERT_GT(record, 0);
    const long countAt = record + 20;   // magic, version, node and element counts, stage ids
    int32_t kept = 0, damaged = 0x7fffffff;
    {
        FILE* file = fopen(path().c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fseek(file, countAt, SEEK_SET), 0);
        ASSERT_EQ(fread(&kept, 4, 1, file), 1u);
        ASSERT_EQ(fseek(file, countAt, SEEK_SET), 0);
        ASSERT_EQ(fwrite(&damaged, 4, 1, file), 1u);
        fclose(file);
    }
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    std::vector<std::string> notices;
    chooseSolve({true, "2", "2"}, &notices);
    EXPECT_EQ(notices, (std::vector<std::string>{"Improper output in the last processing."}));
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 1);

    // Mended, the model opened again: the session from stage 2 equals the whole run.
    {
        FILE* file = fopen(path().c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fseek(file, countAt, SEEK_SET), 0);
        ASSERT_EQ(fwrite(&kept, 4, 1, file), 1u);
        fclose(file);
    }
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    chooseSolve({true, "2", "2", "staged-options-second-session"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    for (int32_t k = 0; k < 2; ++k)
        for (size_t j = 0; j < column.size(); ++j) EXPECT_NEAR(uy(k, column[j]), whole[k][j], 1e-15) << k << " " << j;
    std::vector<std::vector<double>> stress = pointStresses(1);
    ASSERT_EQ(stress.size(), wholeStress.size());
    for (size_t e = 0; e < stress.size(); ++e)
        for (size_t p = 0; p < stress[e].size(); ++p) EXPECT_NEAR(stress[e][p], wholeStress[e][p], 1e-12);
}

// Output to multiple files, one stage a file: each stage's results lie in a stage result
// file of its own and read back as the whole run's; the model opened again offers each
// file's end in "From", and a session from stage 2 equals the whole run.
TEST_F(StagedSolveMenu, StagesSavedToAFileEachReadBackAndContinue) {
    const double gamma = 6.0, P2 = 2.0;
    buildExcavatedColumn(gamma, P2);
    std::vector<int32_t> column = columnNodes();
    chooseSolve({});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> whole[2];
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t n : column) whole[k].push_back(uy(k, n));

    chooseSolve({true, "2", nullptr, "staged-options-multiple-files", "1"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const StageRunTable& t = stageTables.stageRunTable;
    ASSERT_EQ(t.stageRunCount, 2);
    for (int16_t e = 0; e < 2; ++e) {
        EXPECT_EQ(t.entries[e].ownFile, 1) << e;
        EXPECT_EQ(t.entries[e].firstStage, e);
        EXPECT_EQ(t.entries[e].lastStage, e);
        char file[1400];
        makeStageResultFilePath(e, file, sizeof file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    for (int32_t k = 0; k < 2; ++k)
        for (size_t j = 0; j < column.size(); ++j) EXPECT_NEAR(uy(k, column[j]), whole[k][j], 1e-15) << k << " " << j;

    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    chooseSolve({true, "2", "2", nullptr, "1"});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int32_t k = 0; k < 2; ++k)
        for (size_t j = 0; j < column.size(); ++j) EXPECT_NEAR(uy(k, column[j]), whole[k][j], 1e-15) << k << " " << j;
}

}  // namespace
