// "Dim Above Water Level" over the pore pressure of a plane seepage model with a face where
// the water may leave: a layer 10 by 4 of unit elements between a confined head of 3.5 on
// the left and 2.5 on the right, whose right side is a confined-head line below y = 2 and
// an open-head line above it. Solved from the Solve menu, then Postpro > Contour... with
// "Pore Pressure" and the dimming ticked.
// The heads lie between 2.5 and 3.5 everywhere, so the two lower rows (y <= 2) are under
// water at every node. The elements that touch a node of the open-head line, the right
// column's upper three, are dimmed as a whole; every other element under water is not.
// Postpro > Vector... over the same run draws no flow above the water.
#include <gtest/gtest.h>

#include "analysis/drivers/open_head_boundary.h"
#include "analysis/options/solve_menu_commands.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/menus.h"
#include "results/contours_animation.h"
#include "results/result_windows.h"
#include "results/vector_display.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double width = 10.0, height = 4.0, leftHead = 3.5, rightHead = 2.5, gammaW = 10.0;
constexpr int columns = 10, rows = 4;
constexpr uint16_t contourDialog = 650;
constexpr int16_t contourItemList = 4, dimBox = 40, dimPercent = 41;

bool dim = false;

void answerContourDialog(WindowRef dialog, uint16_t number) {
    if (number != contourDialog) {
        click(dialog, itemOk);
        return;
    }
    if (isCheckBoxChecked(dialog, dimBox) != dim) click(dialog, dimBox);
    pumpFor(20);
    if (dim) type(dialog, dimPercent, "40");
    WindowRef items = getDialogItem(dialog, contourItemList);
    char text[128];
    int32_t wanted = -1;
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        getControlString(items, i, text, sizeof text);
        if (std::string(text) == "Pore Pressure") wanted = i;
    }
    EXPECT_GE(wanted, 0) << "the dialog offers \"Pore Pressure\"";
    if (wanted >= 0) {
        setControlSelection(items, wanted);
        sendMessage(dialog, msgCommand, (uintptr_t)contourItemList | ((uintptr_t)notifySelectionChange << 16),
                    (intptr_t)items);
    }
    click(dialog, wanted >= 0 ? itemOk : itemCancel);
}

class SeepageFaceMask : public InRunningFrame<FieldModel> {
protected:
    void solveLayer() {
        useFieldKind(elementPlaneSeepage);
        verticalAxis = 1;
        fluidUnitWeight = gammaW;
        openHeadCriterion = 0;
        seepageIterationLimit = 100;
        convergenceTolerance = 1.0;
        openHeadIncrement = 0.5;
        layer = grid(fieldMaterial(elementPlaneSeepage, 1e-3), columns, rows, 0.0, width, 0.0, height);
        edgeWith(layer.side(3), appendFieldConditionSet(0, seepageConfinedHead, leftHead));
        std::vector<Node*> right = layer.side(1), lower(right.begin(), right.begin() + 3), upper(right.begin() + 2, right.end());
        edgeWith(lower, appendFieldConditionSet(0, seepageConfinedHead, rightHead));
        edgeWith(upper, appendFieldConditionSet(0, seepageOpenHead, rightHead));
        openSavedModelInView();
        if (HasFatalFailure()) return;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialog);
        dialogScript = [](WindowRef dialog, uint16_t) { click(dialog, itemOk); };
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        InRunningFrame<FieldModel>::TearDown();
    }
    static void contourWith(bool on) {
        dim = on;
        dialogScript = answerContourDialog;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_EQ(ContourSettings.dimAboveWaterLevel, on ? 1 : 0);
    }
    Grid layer{};
};

TEST_F(SeepageFaceMask, ElementsOnTheOpenHeadLineAreDimmedAsAWholeAndTheRestOnlyAboveTheWater) {
    solveLayer();
    if (HasFatalFailure()) return;
    // Every node of the two lower rows is under water.
    for (int j = 0; j <= 2 * 2; j += 2)
        for (int i = 0; i <= 2 * columns; i += 2) {
            const Node* n = layer.node(i, j);
            ASSERT_GT(value(n) - n->coordinates[1], 0.0) << "node at " << n->coordinates[0] << ", " << n->coordinates[1];
        }
    contourWith(false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(waterLevelMask, nullptr);
    Picture plain = Picture::of(ViewCanvas.dc);
    contourWith(true);
    if (HasFatalFailure()) return;
    ASSERT_NE(waterLevelMask, nullptr);
    Picture shown = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, "seepage-face-water-dimming");

    auto channel = [](ColorRef c, int k) { return (int)(c >> (8 * k) & 0xff); };
    auto isBand = [&](ColorRef c) {
        for (int16_t k = 0; k < ContourSettings.bandCount; ++k) {
            uint8_t rgb[3];
            contourBandColour(k, ContourSettings.bandCount, rgb);
            if (channel(c, 0) == rgb[0] && channel(c, 1) == rgb[1] && channel(c, 2) == rgb[2]) return true;
        }
        return false;
    };
    auto faded = [&](ColorRef p, ColorRef c) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(channel(c, k) - std::min(255, (int)(102 + channel(p, k) * 0.6))) > 1) return false;
        return true;
    };
    // Each element of the lower two rows and of the right column, over its pixels 3 away
    // from its edges: all faded or all as the plain picture.
    struct Case {
        int column, row;
        bool dimmed;
    };
    std::vector<Case> cases;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < columns - 1; ++column) cases.push_back({column, row, false});
    cases.push_back({columns - 1, 0, false});   // wholly below the open-head line's lowest node
    for (int row = 1; row < rows; ++row) cases.push_back({columns - 1, row, true});
    for (const Case& c : cases) {
        SCOPED_TRACE("element in column " + std::to_string(c.column) + ", row " + std::to_string(c.row));
        double box[4] = {1e30, 1e30, -1e30, -1e30};
        for (double x : {(double)c.column, c.column + 1.0})
            for (double y : {(double)c.row, c.row + 1.0}) {
                const double point[3] = {x * width / columns, y * height / rows, 0.0};
                double screen[3];
                projectPointToScreen(point, screen, 3);
                box[0] = std::min(box[0], screen[0]), box[1] = std::min(box[1], screen[1]);
                box[2] = std::max(box[2], screen[0]), box[3] = std::max(box[3], screen[1]);
            }
        ASSERT_GT(box[2] - box[0], 12.0);
        int32_t seen = 0, wrong = 0;
        for (int32_t y = (int32_t)box[1] + 3; y < (int32_t)box[3] - 2; ++y)
            for (int32_t x = (int32_t)box[0] + 3; x < (int32_t)box[2] - 2; ++x) {
                ColorRef p = plain.at(x, y), s = shown.at(x, y);
                if (!isBand(p)) continue;
                ++seen;
                wrong += c.dimmed ? !faded(p, s) : s != p;
            }
        EXPECT_GT(seen, 50);
        EXPECT_EQ(wrong, 0) << (c.dimmed ? "expected faded" : "expected the plain picture");
    }
}

// Postpro > "Vector..." of the flow as line arrows at the element centroids: an element
// whose every node stands above its head (negative pore pressure) draws no arrow, every
// element of the two lower rows does, and the caption keeps the vector item's name.
TEST_F(SeepageFaceMask, TheVectorViewDrawsNoFlowWhereThePorePressureIsNegative) {
    solveLayer();
    if (HasFatalFailure()) return;
    static std::string sample, chosen;
    static std::vector<std::string> offered;
    dialogScript = [](WindowRef dialog, uint16_t number) {
        if (number != vectorDisplayDialog) {
            click(dialog, itemOk);
            return;
        }
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        offered.clear();
        int32_t wanted = -1;
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            offered.push_back(text);
            // The whole flow vector: the item of the group's every component.
            if (std::string(text) == "Flow Direction") wanted = i;
        }
        if (wanted >= 0) {
            chosen = offered[(size_t)wanted];
            setControlSelection(items, wanted);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
        click(dialog, 5);    // "Line arrow on surface"
        click(dialog, 10);   // "Wireframe"
        type(dialog, 23, sample.c_str());
        click(dialog, wanted >= 0 ? itemOk : itemCancel);
    };
    auto vectors = [](const char* every) {
        sample = every;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
        pumpFor(60);
        return Picture::of(ViewCanvas.dc);
    };
    // A sample step longer than the model draws the backdrop alone.
    const Picture bare = vectors("1000");
    ASSERT_FALSE(chosen.empty()) << "offered: " << ::testing::PrintToString(offered);
    ASSERT_EQ(DisplayMode, displayVectors);
    const Picture drawn = vectors("1");
    saveScreenshot(mainFrameWindow, "seepage-vectors-above-water");
    EXPECT_EQ(std::string(contourItemName), chosen);
    int32_t dry = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            bool allAbove = true;
            for (int di = 0; di <= 2; di += 2)
                for (int dj = 0; dj <= 2; dj += 2) {
                    const Node* n = layer.node(2 * column + di, 2 * row + dj);
                    allAbove = allAbove && value(n) < n->coordinates[1];
                }
            if (!allAbove && row >= 2) continue;   // partly wet: a shorter arrow, not checked
            dry += allAbove;
            const double centre[3] = {(column + 0.5) * width / columns, (row + 0.5) * height / rows, 0.0};
            int32_t w[2];
            projectPointToWindow(centre, w);
            int32_t changed = 0;
            for (int32_t dy = -3; dy <= 3; ++dy)
                for (int32_t dx = -3; dx <= 3; ++dx) changed += drawn.at(w[0] + dx, w[1] + dy) != bare.at(w[0] + dx, w[1] + dy);
            SCOPED_TRACE("element in column " + std::to_string(column) + ", row " + std::to_string(row));
            if (allAbove) EXPECT_EQ(changed, 0) << "an arrow above the water";
            else EXPECT_GT(changed, 0) << "no arrow under water";
        }
    EXPECT_GE(dry, 3) << "the top row's right part stands above the water";
}

}  // namespace
