// The in-situ stress field a first stage stands for, by each way of finding it, solved
// from the Solve menu with the "Sequential Analysis Options" answered: the weight of the
// ground by the columns of elements above a point or by the region boundaries its
// vertical line crosses, under a sloping surface and in layers; stress tables by
// elevation and by depth; stresses imported from another model; none; and the vertical
// stress of a solve with the horizontal ones K0 times it. Then the stiffer unloading
// modulus of ground a stage lifts. Plane models of eight-node elements, whose nodal
// stresses reproduce the linear fields of the closed forms.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/constitutive/depth_variation.h"
#include "analysis/drivers/model_snapshot.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* screenshot = nullptr;
void acceptStagedOptions(WindowRef dialog, uint16_t number) {
    if (number != sequentialOptions && number != sequentialNonlinearOptions) return;
    if (screenshot) saveScreenshot(dialog, screenshot);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

constexpr double E = 1000.0;

// A stress field in the plane: sxx, syy, sxy at (x, y).
using Field = std::function<std::array<double, 3>(double x, double y)>;

class StagedGround : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        InSituStressField& f = inSituStress.inSituStressField;
        f.gravityAcceleration = 1.0;
        f.horizontalFactor1 = f.horizontalFactor2 = 1.0;
        f.datumLevel = 0.0;
        f.referenceIsGroundSurface = f.addElementDepth = f.camClayVariables = false;
    }
    void TearDown() override {
        screenshot = nullptr;
        setModalDialogObserver(nullptr);
        clearImportedInSituStresses();
        inSituStress.inSituStressField.method = elevationTable;
        inSituStress.inSituStressField.rowCount = 0;
        analysisSettings.materialNonlinear = 0;
        InRunningFrame<SolvedModel>::TearDown();
    }

    PropertySet* soil(double gamma, double K0, int16_t type = elementPlaneStress) {
        PropertySet* set = material(type, E, 0.0, 1.0, gamma);
        for (double& k : set->parameters.earthPressureAtRest) k = K0;
        if (analysisSettings.materialNonlinear) {
            set->materialModel = materialMohrCoulomb;
            for (int k = 0; k < 2; ++k) {
                set->parameters.yieldStress[k] = 1e6;
                set->parameters.frictionAngle[k] = 0.0;
                set->parameters.tensileStrength[k] = 1e20;
            }
        }
        return set;
    }
    void beNonlinear() {
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 30;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.loadIncrementCount = 2;
        setUniformLoadSteps(2);
    }
    // The stages given, each holding every mesh built so far, the first standing for the
    // in-situ field of the method (none when negative); the base row of the first mesh held.
    void makeStages(int16_t count, int16_t method, const QuadraticMesh& base) {
        BoundarySet* held = support(3);
        for (Node* n : base.row(0)) n->boundarySet = held;
        makeStages(count, method);
    }
    void makeStages(int16_t count, int16_t method) {
        // The ground's weight, unless the model has its loads already.
        if (attributeSetTables.loadSetCount == 0) {
            std::vector<void*> meshes(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
            if (modelTables.volumeMeshCount > 0) {
                meshes.assign(modelTables.volumeMeshTable, modelTables.volumeMeshTable + modelTables.volumeMeshCount);
                load(loadBodyForce, loadDirectionY, -1.0, loadObjectVolumes, meshes)->stageIndex = 0;
            } else {
                load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, meshes)->stageIndex = 0;
            }
        }
        for (int16_t k = 0; k < count; ++k) ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, modelTables.surfaceMeshCount);
            for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) s->surfaceMeshes[m] = modelTables.surfaceMeshTable[m];
            s->surfaceMeshCount = modelTables.surfaceMeshCount;
            ensureStageVolumeMeshCapacity(s, modelTables.volumeMeshCount);
            for (int32_t m = 0; m < modelTables.volumeMeshCount; ++m) s->volumeMeshes[m] = modelTables.volumeMeshTable[m];
            s->volumeMeshCount = modelTables.volumeMeshCount;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        if (method < 0) return;
        stageTables.stageTable[0]->assumedInSituStress = 1;
        inSituStress.inSituStressField.method = method;
    }
    // A downward force P over the top row of the mesh as its element edges take it, in a stage.
    static void topLoad(const QuadraticMesh& m, double P, int16_t stage) {
        std::vector<Node*> row = m.row(2 * m.ny);
        double share = P / (6.0 * m.nx);
        for (size_t i = 0; i < row.size(); ++i) {
            double w = i % 2 ? 4.0 : (i == 0 || i + 1 == row.size() ? 1.0 : 2.0);
            load(loadNodalForce, loadDirectionY, -w * share, loadObjectNodes, {row[i]})->stageIndex = stage;
        }
    }

    void solveFromTheMenu(const char* shot, const std::string& notice = "") {
        saveModel();
        screenshot = shot;
        setModalDialogObserver(acceptStagedOptions);
        AnsweredMessageBoxes boxes(answerYes);
        analysisSetup.solutionState = 1;
        // What a command set aside before: Solve lets go of it, and of the current model
        // it names frees nothing (the record goes; the leak checker sees to both).
        setAsideModel = createModelSnapshot();
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        EXPECT_EQ(setAsideModel, nullptr);
        for (const RecordedBox& box : boxes.boxes())
            if (box.text != notice) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }

    // The stored nodal stresses of a stage against the field at every element node.
    void expectNodalStresses(int32_t stage, const Field& field, double tol,
                             const std::function<bool(const double* at)>& checked = nullptr) {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        std::vector<double> s[3] = {component(resultStresses, 0), component(resultStresses, 1),
                                    component(resultStresses, 2)};
        size_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int k = 0; k < element->nodeCount; ++k, ++slot) {
                const double* c = element->nodes[k]->coordinates;
                if (checked && !checked(c)) continue;
                std::array<double, 3> expected = field(c[0], c[1]);
                for (int i = 0; i < 3; ++i) {
                    ASSERT_LT(slot, s[i].size());
                    EXPECT_NEAR(s[i][slot], expected[i], tol) << "stage " << stage << " component " << i << " at ("
                                                              << c[0] << ", " << c[1] << ")";
                }
            }
        }
    }
    double uy(int32_t stage, const Node* n) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage));
        return nodeValues(resultNodalValues, n, 2)[1];
    }
};

// Under the ground surface t(x) = 2 + x/4 the vertical stress is -G gamma (t(x) - y) and
// the horizontal one K0 f1 times it, by either search; " G=" 0 takes each element's body
// force instead. The stage is not solved: nothing moves.
TEST_F(StagedGround, TheWeightOfTheGroundFollowsASlopingSurfaceByEitherSearch) {
    const double gamma = 6.0, K0 = 0.5, f1 = 0.8;
    struct Case {
        const char* name;
        bool elementDepth;
        double G, bodyForce, factor;
    } cases[] = {
        {"element columns", true, 2.0, 0.0, 2.0},
        {"region boundaries", false, 2.0, 0.0, 2.0},
        {"element columns, the body force's factor", true, 0.0, 1.5, 1.5},
        {"region boundaries, the body force's factor", false, 0.0, -1.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto t = [](double x) { return 2.0 + 0.25 * x; };
        QuadraticMesh m = mappedQuadraticMesh(soil(gamma, K0), 2, 2, [&](int i, int j) {
            double x = 0.5 * i;
            return std::array<double, 2>{x, 0.25 * j * t(x)};
        });
        if (c.bodyForce != 0.0)
            load(loadBodyForce, loadDirectionY, c.bodyForce, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        makeStages(1, gravityLoad, m);
        inSituStress.inSituStressField.addElementDepth = c.elementDepth;
        inSituStress.inSituStressField.gravityAcceleration = c.G;
        inSituStress.inSituStressField.horizontalFactor1 = f1;
        solveFromTheMenu(c.elementDepth ? "in-situ-slope-options" : nullptr);
        if (HasFatalFailure()) return;
        expectNodalStresses(
            0,
            [&](double x, double y) {
                double sv = -c.factor * gamma * (t(x) - y);
                return std::array<double, 3>{K0 * f1 * sv, sv, 0.0};
            },
            1e-9 * gamma * 2.5);
        for (Node* n : m.grid) {
            if (n) {
                EXPECT_EQ(uy(0, n), 0.0);
            }
        }
    }
}

// A column of two soils, gamma1 below y = 1 and gamma2 up to y = 3, sums the weight of
// each layer: sv = -gamma2 (3 - y) above, -2 gamma2 - gamma1 (1 - y) below. Lifted by an
// open gap of 0.5 the upper block no longer weighs on the lower one.
TEST_F(StagedGround, ALayeredColumnSumsEachLayersWeightAndAnOpenGapCutsIt) {
    const double g1 = 4.0, g2 = 10.0, K0 = 0.6;
    for (double gap : {0.0, 0.5})
        for (bool elementDepth : {true, false}) {
            SCOPED_TRACE(std::string(elementDepth ? "element columns" : "region boundaries") + (gap > 0 ? ", gap" : ""));
            TearDown();
            SetUp();
            QuadraticMesh lower;
            if (gap > 0.0) {
                lower = quadraticMesh(soil(g1, K0), 0.0, 1.0, 0.0, 1.0, 1, 2);
                quadraticMesh(soil(g2, K0), 0.0, 1.0, 1.0 + gap, 3.0 + gap, 1, 2);
            } else {
                // One column whose two upper elements become a region of their own, sharing
                // the nodes at y = 1.
                lower = mappedQuadraticMesh(soil(g1, K0), 1, 4, [](int i, int j) {
                    return std::array<double, 2>{0.5 * i, j <= 4 ? 0.25 * j : 1.0 + 0.5 * (j - 4)};
                });
                PropertySet* heavy = soil(g2, K0);
                std::vector<Element*> below(lower.elements.begin(), lower.elements.begin() + 2);
                std::vector<Element*> above(lower.elements.begin() + 2, lower.elements.end());
                for (Element* e : above) e->propertySet = heavy;
                SurfaceMesh* first = modelTables.surfaceMeshTable[0];
                freeBlock(first->elements);
                freeBlock(first->nodes);
                fillMesh(first, below);
                surfaceOf(above);
            }
            makeStages(1, gravityLoad, lower);
            inSituStress.inSituStressField.addElementDepth = elementDepth;
            solveFromTheMenu(nullptr);
            if (HasFatalFailure()) return;
            expectNodalStresses(
                0,
                [&](double, double y) {
                    double sv = y > 1.0 + 1e-9 ? -g2 * (3.0 + gap - y) : -(gap > 0 ? 0.0 : 2.0 * g2) - g1 * (1.0 - y);
                    return std::array<double, 3>{K0 * sv, sv, 0.0};
                },
                1e-9 * 30.0);
        }
}

// A unit weight varying with height as its set's depth-variation record gives,
// gamma0 (1 - b y) at each element's centroid. By the element columns, at the element
// boundaries the vertical stress is the integral -gamma0 ((H - y) - b (H^2 - y^2) / 2),
// and inside an element it runs linearly at the element's own weight. The region search
// finds one soil segment over the point, which weighs as the point's own element.
TEST_F(StagedGround, AUnitWeightVaryingWithDepthSumsToItsIntegral) {
    const double g0 = 10.0, b = 0.1, H = 4.0, K0 = 0.5;
    for (bool elementDepth : {true, false}) {
        SCOPED_TRACE(elementDepth ? "element columns" : "region boundaries");
        TearDown();
        SetUp();
        PropertySet* set = soil(g0, K0);
        set->linksInUse = 1;
        ItemFunctionLink& link = set->itemFunctionLinks[strengthVariationLink];
        link = ItemFunctionLink{};
        link.words[0] = 2;   // linear
        link.words[1] = 1;   // in the vertical coordinate
        link.words[2] = 1;
        link.words[3] = 1;   // minus
        link.values[0] = b;
        QuadraticMesh m = quadraticMesh(set, 0.0, 1.0, 0.0, H, 1, 4);
        makeStages(1, gravityLoad, m);
        inSituStress.inSituStressField.addElementDepth = elementDepth;
        solveFromTheMenu(elementDepth ? "in-situ-unit-weight-by-depth-options" : nullptr);
        if (HasFatalFailure()) return;
        auto integral = [&](double y) { return -g0 * ((H - y) - b * (H * H - y * y) / 2.0); };
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 0));
        std::vector<double> sxx = component(resultStresses, 0), syy = component(resultStresses, 1),
                            sxy = component(resultStresses, 2);
        size_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            double top = 0.0;
            for (int k = 0; k < element->nodeCount; ++k) top = std::max(top, element->nodes[k]->coordinates[1]);
            double own = g0 * (1.0 - b * (top - 0.5));
            for (int k = 0; k < element->nodeCount; ++k, ++slot) {
                double y = element->nodes[k]->coordinates[1];
                double sv = elementDepth ? integral(top) - own * (top - y) : -own * (H - y);
                ASSERT_LT(slot, syy.size());
                // There the stored nodal stresses are the mean of two elements' weights.
                bool shared = std::fabs(y - std::round(y)) < 1e-12 && y > 0.5 && y < H - 0.5;
                if (!elementDepth && shared) continue;
                EXPECT_NEAR(syy[slot], sv, 1e-10 * g0 * H) << "element " << e << " at y = " << y;
                EXPECT_NEAR(sxx[slot], K0 * sv, 1e-10 * g0 * H) << "element " << e << " at y = " << y;
                EXPECT_NEAR(sxy[slot], 0.0, 1e-10 * g0 * H);
                // The element boundaries against the integral itself.
                if (elementDepth && std::fabs(y - std::round(y)) < 1e-12) { EXPECT_NEAR(syy[slot], integral(y), 1e-10 * g0 * H); }
            }
        }
    }
}

// The tables: by elevation above the datum 0.5, rising, and by depth below the ground
// surface, falling; both are linear and are read beyond their two rows. "Do not apply"
// leaves the stage with no stress. Stage 2 puts q on top: the stresses it adds (syy -q)
// come on top of the field, which holds in elasto-plastic stages as in linear ones.
TEST_F(StagedGround, TheTablesAndNoFieldGiveTheirStressesAndTheNextStageAddsItsOwn) {
    const double q = 2.0, H = 2.0;
    auto elevationField = [](double, double y) {
        double level = y - 0.5;
        return std::array<double, 3>{-1.0 - 2.0 * level, -10.0 - 10.0 * level, 0.5};
    };
    auto depthField = [H](double, double y) {
        double depth = H - y;
        return std::array<double, 3>{-3.0 * depth, -6.0 * depth, -0.25 * depth};
    };
    auto none = [](double, double) { return std::array<double, 3>{0.0, 0.0, 0.0}; };
    struct Case {
        const char* name;
        int16_t method;
        bool nonlinear;
        std::function<std::array<double, 3>(double, double)> field;
    } cases[] = {
        {"elevation table", elevationTable, false, elevationField},
        {"depth table", depthTable, false, depthField},
        {"depth table, elasto-plastic", depthTable, true, depthField},
        {"no in-situ stress", noInSituStress, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.nonlinear) beNonlinear();
        QuadraticMesh m = quadraticMesh(soil(6.0, 0.5), 0.0, 1.0, 0.0, H, 1, 2);
        makeStages(2, c.method, m);
        topLoad(m, q, 1);
        InSituStressField& f = inSituStress.inSituStressField;
        f.valuesPerRow = 4;
        f.rowCount = 2;
        // Rows of level and sxx, syy, sxy: rising by elevation, falling by depth.
        const double rows[2][2][4] = {{{0.0, -1.0, -10.0, 0.5}, {1.0, -3.0, -20.0, 0.5}},
                                      {{1.0, -3.0, -6.0, -0.25}, {0.5, -1.5, -3.0, -0.125}}};
        int table = c.method == elevationTable ? 0 : 1;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 4; ++k) f.stressTable[r][k] = rows[table][r][k];
        f.datumLevel = 0.5;
        f.referenceIsGroundSurface = c.method == depthTable;
        solveFromTheMenu(c.method == depthTable && !c.nonlinear ? "in-situ-table-options" : nullptr);
        if (HasFatalFailure()) return;
        const double tol = 1e-6 * 20.0;
        expectNodalStresses(0, c.field, tol);
        expectNodalStresses(
            1,
            [&](double x, double y) {
                std::array<double, 3> s = c.field(x, y);
                s[1] -= q;
                return s;
            },
            tol);
        EXPECT_NEAR(uy(1, m.at(0, 4)), -q * H / E, 2e-8);
    }
}

// Stresses imported from another model, one value per element node, component by
// component in the order of the element table: the points take the field they
// interpolate, here linear, s = (1 + x, -4 + 2y, 0.5 x y) at the nodes.
TEST_F(StagedGround, ImportedStressesAreInterpolatedAtThePoints) {
    QuadraticMesh m = quadraticMesh(soil(6.0, 0.5), 0.0, 1.0, 0.0, 2.0, 1, 2);
    makeStages(1, importedStresses, m);
    // A first run without them gives the element table their order follows.
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    ASSERT_GT(modelTables.elementCount, 0);
    auto field = [](double x, double y) { return std::array<double, 3>{1.0 + x, -4.0 + 2.0 * y, 0.5 * (x + y)}; };
    int32_t total = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) total += modelTables.elementTable[e]->nodeCount;
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    r.stressCount = 3 * total;
    r.stresses = static_cast<double*>(allocateZeroedBlock(r.stressCount, sizeof(double)));
    inSituStress.inSituStressesImported = 1;
    int32_t slot = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int k = 0; k < element->nodeCount; ++k, ++slot) {
            std::array<double, 3> s = field(element->nodes[k]->coordinates[0], element->nodes[k]->coordinates[1]);
            for (int c = 0; c < 3; ++c) r.stresses[c * total + slot] = s[c];
        }
    }
    solveFromTheMenu("in-situ-imported-options", "The number of assigned elements is not compaitible with previous "
                                                 "processing.   Processing will be started from stage 1.");
    if (HasFatalFailure()) return;
    expectNodalStresses(0, field, 1e-9);
}

// "Vertial stress=as computed": the stage is solved under its weight and q on top, keeps
// the vertical stress of the solve, -gamma (H - y) - q, and takes K0 f1 times it as the
// horizontal one (the free column itself has none); the column settles as the bar does.
TEST_F(StagedGround, AsComputedKeepsTheSolvedVerticalStressAndScalesTheHorizontal) {
    const double gamma = 6.0, q = 2.0, H = 2.0, K0 = 0.5, f1 = 0.8;
    for (bool nonlinear : {false, true}) {
        SCOPED_TRACE(nonlinear ? "elasto-plastic" : "linear");
        TearDown();
        SetUp();
        if (nonlinear) beNonlinear();
        QuadraticMesh m = quadraticMesh(soil(gamma, K0), 0.0, 1.0, 0.0, H, 1, 2);
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]})->stageIndex = 0;
        topLoad(m, q, 0);
        makeStages(1, asComputed, m);
        inSituStress.inSituStressField.horizontalFactor1 = f1;
        solveFromTheMenu(nonlinear ? "in-situ-as-computed-options" : nullptr);
        if (HasFatalFailure()) return;
        expectNodalStresses(
            0,
            [&](double, double y) {
                double sv = -gamma * (H - y) - q;
                return std::array<double, 3>{K0 * f1 * sv, sv, 0.0};
            },
            1e-5 * gamma * H);
        double top = -(gamma * H * H / 2.0 + q * H) / E;
        EXPECT_NEAR(uy(0, m.at(0, 4)), top, 1e-5 * std::fabs(top));
    }
}

// A stage lifting Mohr-Coulomb ground stiffens it by its unloading factor k in proportion
// to the lift its trial solve finds, against the largest: a plane-strain column pulled
// up by P at its top is lifted u = P y / E in the trial, so the stiffness grows as
// 1 + (k - 1) y / H and the top rises by P H ln(k) / (E (k - 1)). Pushed down, or
// with k = 1, it keeps E; the first stage never stiffens.
TEST_F(StagedGround, AStageThatLiftsTheGroundMeetsItsStifferUnloadingModulus) {
    const double H = 2.0, P = 3.0;
    struct Case {
        const char* name;
        double k, force, stretch;   // stretch: the top's rise against P H / E
        bool nonlinear;
    } cases[] = {
        {"lifted, k = 3", 3.0, P, std::log(3.0) / 2.0, false},
        {"lifted, k = 3, elasto-plastic", 3.0, P, std::log(3.0) / 2.0, true},
        {"lifted, k = 1.5", 1.5, P, std::log(1.5) / 0.5, false},
        {"pushed down, k = 3", 3.0, -P, 1.0, false},
        {"lifted, k = 1", 1.0, P, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        useKind(elementPlaneStrain);
        if (c.nonlinear) beNonlinear();
        analysisSettings.materialNonlinear = 1;   // the soil's Mohr-Coulomb set
        PropertySet* set = soil(0.0, 0.5, elementPlaneStrain);
        analysisSettings.materialNonlinear = c.nonlinear ? 1 : 0;
        for (double& f : set->parameters.unloadingFactor) f = c.k;
        QuadraticMesh m = quadraticMesh(set, 0.0, 1.0, 0.0, H, 1, 4);
        // The first stage pulls it up as well: it keeps E.
        topLoad(m, -P, 0);
        topLoad(m, -c.force, 1);
        makeStages(2, -1, m);
        solveFromTheMenu(c.k == 3.0 && c.force > 0 ? (c.nonlinear ? "staged-unloading-nonlinear-options" : "staged-unloading-options")
                                                   : nullptr);
        if (HasFatalFailure()) return;
        const Node* top = m.at(0, 8);
        double first = uy(0, top), second = uy(1, top) - first;
        EXPECT_NEAR(first, P * H / E, 1e-6 * P * H / E);
        EXPECT_NEAR(second, c.stretch * c.force * H / E, 2e-4 * P * H / E);
    }
}

// A yielded point a stage unloads answers with the elastic modulus: a plane-strain
// column (nu = 0, sides on rollers, phi = 0 and cohesion c) pressed to q = 3c yields
// (Mohr-Coulomb at q = 2c); a second stage taking c/2 off lifts its top by c H / (2 E), the
// elastic unloading. Its stiffness is formed once (constant stiffness), so an
// elasto-plastic tangent kept at the unloading points would leave the iteration short of
// that; a column loaded from q = c to 1.5c, never yielding, settles by the same.
TEST_F(StagedGround, AYieldedColumnAStageUnloadsAnswersWithTheElasticModulus) {
    const double H = 2.0, c = 4.0;
    struct Case {
        const char* name;
        MaterialModelCode model;
        double first, second;   // top pressures of the two stages
    } cases[] = {
        {"yielded, then unloaded", materialMohrCoulomb, 3.0 * c, -0.5 * c},
        {"elastic, then loaded", materialMohrCoulomb, c, 0.5 * c},
        // Drucker-Prager at phi = 0 yields at sqrt(J2) = c, q = sqrt(3) c.
        {"Drucker-Prager, yielded, then unloaded", materialDruckerPrager, 3.0 * c, -0.5 * c},
        {"Drucker-Prager, elastic, then loaded", materialDruckerPrager, c, 0.5 * c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        useKind(elementPlaneStrain);
        beNonlinear();
        analysisSettings.stiffnessUpdate = stiffnessConstant;
        analysisSettings.iterationsPerStep = 60;
        PropertySet* set = soil(0.0, 0.0, elementPlaneStrain);
        for (int i = 0; i < 2; ++i) set->parameters.yieldStress[i] = c;
        set->materialModel = k.model;
        QuadraticMesh m = quadraticMesh(set, 0.0, 1.0, 0.0, H, 1, 1);
        BoundarySet* roller = support(1);
        for (Node* n : m.column(0)) n->boundarySet = roller;
        for (Node* n : m.column(2)) n->boundarySet = roller;
        topLoad(m, k.first, 0);
        topLoad(m, k.second, 1);
        makeStages(2, -1, m);
        solveFromTheMenu(k.second < 0.0 ? "staged-unloading-yielded-options" : nullptr);
        if (HasFatalFailure()) return;
        const Node* top = m.at(1, 2);
        double first = uy(0, top), second = uy(1, top) - first;
        if (k.second < 0.0) EXPECT_LT(first, -k.first * H / E * (1.0 + 1e-3));   // it yielded
        else EXPECT_NEAR(first, -k.first * H / E, 1e-6 * k.first * H / E);
        // The iterations stop at their convergence tolerance.
        EXPECT_NEAR(second, -k.second * H / E, 1e-6 * std::fabs(k.second) * H / E);
    }
}

// Seepage forces imported per stage, a uniform upward-pointing gradient of total head g
// in each (force -gamma_w g a volume): each stage solves the change from the stage
// before, so the column stands at u(y) = -gamma_w g_k (H y - y^2 / 2) / E after stage k;
// a stage that keeps the record of the one before adds nothing.
TEST_F(StagedGround, EachStageTakesTheChangeOfItsImportedSeepageForces) {
    const double H = 2.0, gw = 10.0;
    struct Case {
        const char* name;
        double g[2];
    } cases[] = {
        {"a stronger gradient", {0.3, 0.5}},
        {"the same record", {0.3, 0.3}},
    };
    double savedFluid = unitWeightOfFluid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        unitWeightOfFluid = gw;
        QuadraticMesh m = quadraticMesh(soil(0.0, 0.5), 0.0, 1.0, 0.0, H, 1, 2);
        makeStages(2, -1, m);
        waterTable.waterTableDefined = 1;
        ASSERT_TRUE(sizeWaterTableData(2, 0));
        for (int k = 0; k < 2; ++k) {
            WaterTableDefinition& record = waterTable.waterTableData.waterTables[k];
            record.kind = waterTableImported;
            record.realCount = countElementNodeEntries();
            record.reals = allocateArray<double>(record.realCount);   // dry: zero pressures
            record.pointCount = (int32_t)m.elements.size();
            for (int j = 0; j < 2; ++j) record.points[j] = allocateArray<double>(record.pointCount);
            for (int32_t e = 0; e < record.pointCount; ++e) record.points[1][e] = c.g[k];
        }
        copyWaterTableDefinition(liveWaterTable, waterTable.waterTableData.waterTables[stageTables.currentStageIndex]);
        solveFromTheMenu(c.g[1] != c.g[0] ? "staged-seepage-forces-options" : nullptr);
        if (HasFatalFailure()) return;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j <= 4; ++j) {
                double y = 0.5 * j;
                EXPECT_NEAR(uy(k, m.at(0, j)), -gw * c.g[k] * (H * y - y * y / 2.0) / E, 1e-7) << k << " " << y;
            }
        freeWaterTableData();
        clearWaterTableDefinition(liveWaterTable);
        waterTable.waterTableDefined = 0;
    }
    unitWeightOfFluid = savedFluid;
}

// Below a water table at y = 1.2 the soil weighs its wet unit weight, above it the dry
// one: sv = -gd (2 - y) above, -gd 0.8 - gs (1.2 - y) below, the element the water
// table crosses weighing each part by its own (its nodes, where the kink lies, are not checked).
TEST_F(StagedGround, BelowTheWaterTableTheGroundWeighsItsWetUnitWeight) {
    const double gd = 16.0, gs = 20.0, level = 1.2, K0 = 0.5;
    double savedFluid = unitWeightOfFluid;
    unitWeightOfFluid = 10.0;
    PropertySet* set = soil(gd, K0);
    set->parameters.unitWeight[1] = gs;
    QuadraticMesh m = quadraticMesh(set, 0.0, 1.0, 0.0, 2.0, 1, 4);
    makeStages(1, gravityLoad, m);
    inSituStress.inSituStressField.addElementDepth = true;
    waterTable.waterTableDefined = 1;
    ASSERT_TRUE(sizeWaterTableData(1, 0));
    waterTable.waterTableData.waterTables[0].kind = waterTableByLevel;
    waterTable.waterTableData.waterTables[0].level = level;
    copyWaterTableDefinition(liveWaterTable, waterTable.waterTableData.waterTables[0]);
    solveFromTheMenu("in-situ-water-table-options");
    if (!HasFatalFailure()) {
        // The nodal values are averaged over the elements at a node: those of the element
        // the water table crosses are left out.
        auto clearOfTheKink = [](const double* c) { return c[1] < 1.0 - 1e-9 || c[1] > 1.5 + 1e-9; };
        expectNodalStresses(
            0,
            [&](double, double y) {
                double sv = y >= level ? -gd * (2.0 - y) : -gd * (2.0 - level) - gs * (level - y);
                return std::array<double, 3>{K0 * sv, sv, 0.0};
            },
            1e-9 * 40.0, clearOfTheKink);
    }
    freeWaterTableData();
    clearWaterTableDefinition(liveWaterTable);
    waterTable.waterTableDefined = 0;
    unitWeightOfFluid = savedFluid;
}

// A solid block of 2 x 2 x 2 bricks under the plane top y = 2 + x / 2 + z / 4, gravity
// along Y: sy = -gamma (top - y) by either search, through the bricks' faces; the first
// horizontal axis after Y is Z, taking f1, and X takes f2.
TEST_F(StagedGround, ASolidBlockTakesTheWeightAboveEachPointAndBothDirectionalFactors) {
    const double gamma = 5.0, K0 = 0.5, f1 = 0.8, f2 = 0.6;
    auto top = [](double x, double z) { return 2.0 + 0.5 * x + 0.25 * z; };
    for (bool elementDepth : {true, false}) {
        SCOPED_TRACE(elementDepth ? "element columns" : "region boundaries");
        TearDown();
        SetUp();
        useKind(elementSolid);
        analysisSettings.gravityDirection = 1;
        PropertySet* set = soil(gamma, K0, elementSolid);
        Node* grid[3][3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) grid[i][j][k] = node(i, 0.5 * j * top(i, k), k);
        std::vector<Element*> bricks;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k) {
                    auto at = [&](int s, int t, int u) { return grid[i + s][j + u][k + t]; };
                    bricks.push_back(elementOf({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1),
                                                at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)},
                                               set, 3));
                }
        volumeWith(bricks);
        BoundarySet* held = support(7);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) grid[i][0][k]->boundarySet = held;
        makeStages(1, gravityLoad);
        InSituStressField& f = inSituStress.inSituStressField;
        f.addElementDepth = elementDepth;
        f.horizontalFactor1 = f1;
        f.horizontalFactor2 = f2;
        solveFromTheMenu(elementDepth ? "in-situ-solid-options" : nullptr);
        if (HasFatalFailure()) return;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 0));
        std::vector<double> s[6];
        for (int c = 0; c < 6; ++c) s[c] = component(resultStresses, c);
        size_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int n = 0; n < element->nodeCount; ++n, ++slot) {
                const double* c = element->nodes[n]->coordinates;
                double sy = -gamma * (top(c[0], c[2]) - c[1]);
                const double expected[6] = {K0 * f2 * sy, sy, K0 * f1 * sy, 0.0, 0.0, 0.0};
                for (int i = 0; i < 6; ++i) {
                    ASSERT_LT(slot, s[i].size());
                    EXPECT_NEAR(s[i][slot], expected[i], 1e-9 * gamma * 3.5)
                        << "component " << i << " at (" << c[0] << ", " << c[1] << ", " << c[2] << ")";
                }
            }
        }
    }
}

}  // namespace
