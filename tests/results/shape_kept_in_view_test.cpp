// The deformed shape of a plane model at its automatic scale is drawn whole inside the
// view: the scale carries the largest displacement to a fifth of the model's size, which
// ran past the view fitted to the undeformed model.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include "graphics/views/view_projection.h"
#include "graphics/rendering/render_switches.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "results/deformed_shape.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cmath>
#include <string>

namespace {

constexpr double E = 1000.0, nu = 0.25, stress = 10.0, side = 1.0;

// A unit square of plane stress on rollers at its base, pulled up along its top edge.
class PulledSquare : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* set = material(0, E, nu, 1.0);
        square = quadraticMesh(set, 0.0, side, 0.0, side, 4, 4);
        BoundarySet* rollers = support(2);
        for (Node* n : square.row(0)) n->boundarySet = rollers;
        square.at(0, 0)->boundarySet = support(3);
        load(loadUniform, loadDirectionY, stress, loadObjectCurves, {edge(square.row(8), 3)});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    }
    QuadraticMesh square;
};

class ShapeInView : public InRunningFrame<PulledSquare> {
protected:
    void SetUp() override {
        InRunningFrame<PulledSquare>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<PulledSquare>::TearDown();
    }
};

TEST_F(ShapeInView, ThePulledSquaresShapeAtItsAutomaticScaleLiesInsideTheView) {
    solveFromTheSolveMenu();
    ASSERT_FALSE(HasFatalFailure());
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                          menuHandleById(menuDeformedShape), "Display"));
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "pulled-square-deformed-inside-the-view");

    // Uniaxial stress: v = stress y / E, u = -nu stress x / E, so the largest
    // displacement measures stress / E sqrt(1 + nu^2) and the scale takes it to side / 5.
    const double magnitude = stress / E * std::sqrt(1 + nu * nu);
    const double factor = getDistortionFactor();
    EXPECT_NEAR(factor, 0.2 * side / magnitude, 1e-6 * factor);

    PixelRect view;
    getWindowContentRect(&view, currentViewWindow);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        const double x = n->coordinates[0], y = n->coordinates[1];
        // Where the closed form puts the node, whether or not the view moved it there.
        double moved[3] = {x, y, 0.0};
        if (!modelDeformed) moved[0] += factor * (-nu * stress * x / E), moved[1] += factor * stress * y / E;
        double screen[3];
        projectPointToScreen(moved, screen, 2);
        EXPECT_TRUE(screen[0] >= view.left && screen[0] < view.right && screen[1] >= view.top && screen[1] < view.bottom)
            << "node at (" << x << ", " << y << ") drawn at " << screen[0] << ", " << screen[1];
    }
}

}  // namespace

namespace {

constexpr int16_t distortionFactorField = 33;

std::string fieldText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    return text;
}

// The automatic distortion factor, shown shortened, is kept whole by O.K.; a factor typed by
// keys draws the shape at it and is shown again as typed when the dialog opens next (six
// digits showed 12.3457).
TEST_F(ShapeInView, ATypedDistortionFactorIsShownAgainAsTyped) {
    solveFromTheSolveMenu();
    ASSERT_FALSE(HasFatalFailure());
    static std::string shown;
    static const char* typed = nullptr;
    setModalDialogObserver([](WindowRef dialog, uint16_t) {
        shown = fieldText(dialog, distortionFactorField);
        if (typed) EXPECT_TRUE(typeIntoDialogItem(dialog, distortionFactorField, typed));
        saveScreenshot(dialog, typed ? "distortion-factor-typed" : "distortion-factor-shown");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    auto display = [] {
        shown.clear();
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                              menuHandleById(menuDeformedShape), "Display"));
        ASSERT_TRUE(pumpProgramUntil([] { return !shown.empty() && DisplayMode == displayDeformedShape; }, 5000));
    };
    const double magnitude = stress / E * std::sqrt(1 + nu * nu);
    display();
    EXPECT_NEAR(getDistortionFactor(), 0.2 * side / magnitude, 1e-6 * getDistortionFactor());
    const double automatic = getDistortionFactor();
    display();
    EXPECT_EQ(getDistortionFactor(), automatic) << "shown as " << shown;

    typed = "12.3456789";
    display();
    EXPECT_NEAR(getDistortionFactor(), 12.3456789, 1e-12);
    typed = nullptr;
    display();
    EXPECT_EQ(shown, "12.3456789");
    EXPECT_NEAR(getDistortionFactor(), 12.3456789, 1e-12);
}

}  // namespace
