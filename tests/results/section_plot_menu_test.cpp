// Postpro > "Section Plot..." on shell models in space, solved from the Solve menu and
// contoured: a model whose displayed surfaces are all flat and parallel is refused as
// planar; a flat plate with a wall at right angles, or a plate bent out of its plane, is not.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/solver_status.h"
#include "graphics/rendering/render_switches.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_menus.h"
#include "shell/main_loop.h"
#include "shell/menu_states.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// "Displacement Z" chosen in the contour dialog.
void chooseDisplacementZ(WindowRef dialog, uint16_t number) {
    if (number != 650 && number != 651) {
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    WindowRef items = getDialogItem(dialog, 4);
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        char text[128];
        getControlString(items, i, text, sizeof text);
        if (std::string(text) == "Displacement Z") {
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class ShellSections : public InRunningFrame<SolvedModel> {
protected:
    // A square of 2 x 2 four-node shells on the corner points (each a function of the grid
    // position 0..4 along and across).
    SurfaceMesh* plate(PropertySet* set, const std::function<std::array<double, 3>(int, int)>& at,
                       std::vector<Node*>* grid) {
        grid->assign(9, nullptr);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                std::array<double, 3> p = at(i, j);
                (*grid)[(size_t)j * 3 + i] = findOrMake(p);
            }
        std::vector<Element*> elements;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                elements.push_back(elementOf({(*grid)[(size_t)j * 3 + i], (*grid)[(size_t)j * 3 + i + 1],
                                              (*grid)[(size_t)(j + 1) * 3 + i + 1], (*grid)[(size_t)(j + 1) * 3 + i]},
                                             set, 2));
        return surfaceOf(elements);
    }
    Node* findOrMake(const std::array<double, 3>& p) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* c = modelTables.nodeTable[i]->coordinates;
            if (c[0] == p[0] && c[1] == p[1] && c[2] == p[2]) return modelTables.nodeTable[i];
        }
        return node(p[0], p[1], p[2]);
    }
    // The plate held along x = 0 and pushed out of its plane at x = 2; a second surface
    // shaped by wall, if given.
    void solveAndContour(const std::function<std::array<double, 3>(int, int)>& second) {
        useKind(elementShell);
        PropertySet* set = material(elementShell, 1e6, 0.3, 0.1);
        std::vector<Node*> flat, other;
        plate(set, [](int i, int j) { return std::array<double, 3>{i * 1.0, j * 1.0, 0.0}; }, &flat);
        if (second) plate(set, second, &other);
        BoundarySet* fixed = support(63);
        for (int j = 0; j < 3; ++j) flat[(size_t)j * 3]->boundarySet = fixed;
        for (Node* n : other)
            if (n->coordinates[0] == 0.0) n->boundarySet = fixed;
        load(loadNodalForce, loadDirectionZ, -1.0, loadObjectNodes, {flat[2], flat[5], flat[8]});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        openSavedModelInView();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(chooseDisplacementZ);
        // Models with shell elements may get the menu whose contour item asks for the part.
        if (currentPostMenuId == menuSolidShellPostprocessing)
            ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Contour", menuHandleById(menuContourKind),
                                                  "Shell"));
        else
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(50);
        ASSERT_EQ(DisplayMode, displayContours);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<SolvedModel>::TearDown();
    }
    // The notices that "Section Plot..." gives.
    static std::vector<std::string> chooseSectionPlot() {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Section Plot..."));
        pumpFor(100);
        std::vector<std::string> said;
        for (const RecordedBox& box : boxes.boxes()) said.push_back(box.text);
        return said;
    }
};

const char* const planarRefusal = "This function is not applicable to this planar model!";

}  // namespace

TEST_F(ShellSections, AFlatPlateAloneIsRefusedAsPlanar) {
    solveAndContour(nullptr);
    std::vector<std::string> said = chooseSectionPlot();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], planarRefusal);
}

TEST_F(ShellSections, TwoParallelPlatesAreRefusedAsPlanar) {
    // A second plate 1 above the first, parallel to it.
    solveAndContour([](int i, int j) { return std::array<double, 3>{i * 1.0, j * 1.0, 1.0}; });
    std::vector<std::string> said = chooseSectionPlot();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], planarRefusal);
}

TEST_F(ShellSections, AWallAtRightAnglesToThePlateIsNotPlanar) {
    // A wall standing on the plate's edge y = 0.
    solveAndContour([](int i, int j) { return std::array<double, 3>{i * 1.0, 0.0, j * 1.0}; });
    std::vector<std::string> said = chooseSectionPlot();
    for (const std::string& text : said) EXPECT_NE(text, planarRefusal);
}

TEST_F(ShellSections, APlateBentOutOfItsPlaneIsNotPlanar) {
    // The second square continues the first, folded up by 45 degrees at x = 2.
    solveAndContour([](int i, int j) { return std::array<double, 3>{2.0 + i * 0.5, j * 1.0, i * 0.5}; });
    std::vector<std::string> said = chooseSectionPlot();
    for (const std::string& text : said) EXPECT_NE(text, planarRefusal);
}
