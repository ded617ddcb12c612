// A model holding an element type or a load that the analysis has no routine for is
// refused when the user chooses Solve, with a notice naming it, before anything is
// saved: run, it would leave them out and end as solved with wrong results. The same
// block without them solves to the closed-form stretch.
#include <gtest/gtest.h>

#include "tests/support/user_input.h"

#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/records/embedded_bars.h"
#include "model/model_file_layout.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

constexpr double modulus = 1000.0, length = 4.0, height = 1.0, traction = 10.0;

class UnservedRun : public SolvedModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        acceptRunOptionsAsTheyOpen(true);
        SolvedModel::SetUp();
        enableMenusForModel(true);
    }
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        SolvedModel::TearDown();
    }

    // A plane stress strip of four quads held at its left end and pulled by a uniform
    // traction on its right edge; returns the lower right corner.
    Node* buildStrip() {
        useKind(elementPlaneStress);
        PropertySet* block = material(elementPlaneStress, modulus, 0.25, 1.0);
        const int cells = 4;
        for (int i = 0; i <= cells; ++i) bottom.push_back(node(length * i / cells, 0)), top.push_back(node(length * i / cells, height));
        std::vector<Element*> quads;
        for (int i = 0; i < cells; ++i) quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, block, 2));
        surfaceOf(quads);
        bottom[0]->boundarySet = support(3);
        top[0]->boundarySet = support(1);
        load(loadUniform, loadDirectionX, traction, loadObjectCurves, {edge({bottom[cells], top[cells]})});
        return bottom[cells];
    }

public:
    // A curve of one line element between two nodes carrying a set of the type.
    static Curve* member(Node* a, Node* b, int16_t type) {
        PropertySet* set = material(type, modulus, 0.0);
        set->parameters.sectionArea[0] = 0.01;
        Curve* curve = edge({a, b});
        curve->lineElements[0]->propertySet = set;
        return curve;
    }

protected:
    void chooseSolve() {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }

public:
    // The strip's lower and upper nodes, for the cases that add to it.
    std::vector<Node*> bottom, top;
};

TEST_F(UnservedRun, ElementTypesAndLoadsWithoutARoutineAreRefusedBeforeAnythingIsSaved) {
    struct Case {
        const char* name;
        std::function<void(UnservedRun*)> add;
        const char* notice;
    };
    const Case cases[] = {
        {"fluid element", [](UnservedRun* t) { member(t->top[1], t->top[2], elementPlaneFluid); },
         "Elements of the type \"51\" cannot be analysed in this version of the program yet. The model is "
         "not solved."},
        {"load on an anchor",
         [](UnservedRun* t) {
             Curve* anchor = member(t->top[4], t->node(length + 1, height), elementAnchor);
             t->load(loadUniform, loadDirectionY, -5.0, loadObjectCurves, {anchor});
         },
         "Loads of the kind \"Uniform Force\" on members and line elements (load set \"L2\") cannot be analysed in this "
         "version of the program yet. The model is not solved."},
        {"load on line elements",
         [](UnservedRun* t) {
             Curve* side = t->edge({t->bottom[0], t->bottom[1]});
             t->load(loadPointForce, loadDirectionY, -5.0, loadObjectLineElements, {side->lineElements[0]});
         },
         "Loads of the kind \"Point Force\" on members and line elements (load set \"L2\") cannot be analysed in this "
         "version of the program yet. The model is not solved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        bottom.clear();
        top.clear();
        buildStrip();
        c.add(this);
        saveModel();
        std::string before = readWholeFile(path());
        AnsweredMessageBoxes boxes(answerOk);
        chooseSolve();
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        EXPECT_EQ(readWholeFile(path()), before);
        EXPECT_FALSE(std::filesystem::exists(folder + "/Quadrivel_Analysis.mtr"));
        EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    }
}

// The bar's stiffness would go in through a continuum's shape functions, which a shell
// square does not have: the run is refused rather than solved without sound coupling.
TEST_F(UnservedRun, AnEmbeddedBarInsideAShellSurfaceIsRefused) {
    useKind(elementShell);
    ASSERT_EQ(analysisSettings.analysisDimension, 3);
    PropertySet* plate = material(elementShell, modulus, 0.25, 0.1);
    Node* corners[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    surfaceOf({elementOf({corners[0], corners[1], corners[2], corners[3]}, plate, 2)});
    for (Node* n : {corners[0], corners[3]}) n->boundarySet = support(63);
    load(loadNodalForce, loadDirectionX, traction, loadObjectNodes, {corners[1], corners[2]});
    member(corners[0], corners[2], elementEmbeddedBar);
    embeddedBarsStale = 1;
    saveModel();
    std::string before = readWholeFile(path());
    AnsweredMessageBoxes boxes(answerOk);
    chooseSolve();
    ASSERT_EQ(embeddedBarCount, 1);
    EXPECT_EQ(embeddedBars[0]->hosts[0]->nodes[0], corners[0]);
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Embedded bars and frames inside shell or surface elements cannot be analysed in this version of the "
              "program yet. The model is not solved.");
    EXPECT_EQ(readWholeFile(path()), before);
    EXPECT_FALSE(std::filesystem::exists(folder + "/Quadrivel_Analysis.mtr"));
}

TEST_F(UnservedRun, TheStripWithoutThemSolvesToItsStretch) {
    // The traction sits on an edge curve of the continuum: an edge load, not a member load.
    Node* corner = buildStrip();
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    double u = traction * length / modulus;
    EXPECT_NEAR(nodeValues(resultNodalValues, corner, 2)[0], u, 1e-9 * u);
}

}  // namespace
