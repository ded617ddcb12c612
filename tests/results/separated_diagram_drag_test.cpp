// A member diagram pulled off its members with the right mouse button in the running
// program: a click leaves it alone, a short pull comes back onto the members while
// the automatic alignment is on and stays where it was dropped while it is off (turned
// off in "Extra Diagram Options"), and a long pull keeps its distance but aligns across.
// The dialog's value at the cursor and its square go together, and Cancel changes nothing.
// A diagram left away from the members carries its caption and the members' axes.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "model/element_type_codes.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "results/diagram_options.h"
#include "results/member_diagrams.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>

namespace {

constexpr double height = 4.0, span = 6.0, push = 10.0;
// 0-based entries of the plane frame's Diagram menu.
constexpr int32_t momentEntry = 2, extraOptionsEntry = 25;

struct ExtraAnswer {
    bool seen = false, cancel = false;
    int16_t toggle = 0;
    bool squareAfter = true, valueAfter = true;
};
ExtraAnswer extraAnswer;

bool boxChecked(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) == 1; }

void answerExtraOptions(WindowRef dialog, uint16_t number) {
    if (number != extraDiagramOptionsDialog) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    extraAnswer.seen = true;
    clickDialogItem(dialog, extraAnswer.toggle);
    pumpFor(50);
    extraAnswer.valueAfter = boxChecked(dialog, extraValueAtCursorBox);
    extraAnswer.squareAfter = boxChecked(dialog, extraForceSquareBox);
    saveScreenshot(dialog, extraAnswer.cancel ? "extra-diagram-options-cancel" : "extra-diagram-options-ok");
    clickDialogButton(getDialogItem(dialog, extraAnswer.cancel ? itemCancel : itemOk));
}

class SeparatedDiagramDrag : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        diagramDisplayOptions.extra.autoAlignSeparatedDiagrams = 1;
        path = testSettingsFolder() + "/drag-portal.mtr";
        PropertySet* set = startMemberModel(elementFrame2d, 2.0e5, 0.3, 0.01, 3.0e-5);
        double at[4][3] = {{0, 0, 0}, {0, height, 0}, {span, height, 0}, {span, 0, 0}};
        Node* n[4];
        for (int k = 0; k < 4; ++k) n[k] = addNodeAt(at[k]);
        addMember(n[0], n[1], set);
        addMember(n[1], n[2], set);
        addMember(n[3], n[2], set);
        BoundarySet* feet = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) feet->dofFree[k] = k < 3 ? 0 : 1, feet->dofValue[k] = 0.0;
        n[0]->boundarySet = n[3]->boundarySet = feet;
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionX;
        for (double& v : load->values) v = 0.0;
        load->values[0] = push;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, n[1]);
        snprintf(modelFileName, sizeof modelFileName, "%s", "drag-portal.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        diagramDisplayOptions.extra.autoAlignSeparatedDiagrams = 1;
        diagramDisplayOptions.areaFilled = keptAreaFilled;
        ViewFixture::TearDown();
    }
    static void chooseDiagram(int32_t index) {
        ASSERT_TRUE(chooseBarMenuEntry(614, index));
    }
    static int16_t shownKind() {
        for (int16_t k = 0; k < diagramKindCount; ++k)
            if (diagramDisplayOrder.order[k] >= 0) return k;
        return -1;
    }
    // The window pixel of the middle of the kind's drawn box.
    static PixelPoint boxMiddle(int16_t kind) {
        double p[3] = {0.5 * (diagramDisplayOrder.drag.boxes[kind][0][0] + diagramDisplayOrder.drag.boxes[kind][1][0]),
                       0.5 * (diagramDisplayOrder.drag.boxes[kind][0][1] + diagramDisplayOrder.drag.boxes[kind][1][1]), 0.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    }
    static void rightDrag(PixelPoint from, int32_t dx, int32_t dy) {
        ASSERT_TRUE(simulateMousePress(currentViewWindow, from.x, from.y, simulatedRight));
        pumpFor(50);
        if (dx != 0 || dy != 0) {
            ASSERT_TRUE(simulateMouseMove(currentViewWindow, from.x + dx / 2, from.y + dy / 2, simulatedRight));
            pumpFor(50);
            ASSERT_TRUE(simulateMouseMove(currentViewWindow, from.x + dx, from.y + dy, simulatedRight));
            pumpFor(50);
        }
        ASSERT_TRUE(simulateMouseRelease(currentViewWindow, from.x + dx, from.y + dy, simulatedRight));
        pumpFor(150);
    }
    void answerExtra(int16_t toggle, bool cancel) {
        extraAnswer = ExtraAnswer();
        extraAnswer.toggle = toggle;
        extraAnswer.cancel = cancel;
        setModalDialogObserver(answerExtraOptions);
        chooseDiagram(extraOptionsEntry);
        pumpProgramUntil([] { return extraAnswer.seen; }, 5000);
        pumpFor(100);
        setModalDialogObserver(nullptr);
        ASSERT_TRUE(extraAnswer.seen);
    }
    static const double* offsetOf(int16_t kind) { return diagramDisplayOrder.offsets[kind]; }
    std::string path;
    uint8_t keptAreaFilled = diagramDisplayOptions.areaFilled;
};

TEST_F(SeparatedDiagramDrag, ARightButtonPullMovesTheDiagramAndTheAlignmentDecidesWhereItStays) {
    chooseDiagram(momentEntry);
    int16_t kind = shownKind();
    ASSERT_GE(kind, 0);
    ASSERT_TRUE(diagramDisplayOrder.drag.measured[kind]);
    const double scale = ViewState.mainScale;
    ASSERT_GT(scale, 0.0);

    // A click without moving: nothing changes.
    rightDrag(boxMiddle(kind), 0, 0);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 0);
    EXPECT_EQ(offsetOf(kind)[0], 0.0);
    EXPECT_EQ(offsetOf(kind)[1], 0.0);

    // A short pull with the alignment on: the diagram still overlaps the members and
    // comes back onto them, separated.
    rightDrag(boxMiddle(kind), 25, 30);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    EXPECT_EQ(offsetOf(kind)[0], 0.0);
    EXPECT_EQ(offsetOf(kind)[1], 0.0);

    // Cancel leaves the options as they were, though the boxes went together meanwhile.
    ExtraDiagramOptions before = diagramDisplayOptions.extra;
    ASSERT_NO_FATAL_FAILURE(answerExtra(extraValueAtCursorBox, true));
    EXPECT_FALSE(extraAnswer.valueAfter);
    EXPECT_FALSE(extraAnswer.squareAfter);
    EXPECT_EQ(diagramDisplayOptions.extra.showValueAtCursor, before.showValueAtCursor);
    EXPECT_EQ(diagramDisplayOptions.extra.showForceSquare, before.showForceSquare);
    EXPECT_EQ(diagramDisplayOptions.extra.autoAlignSeparatedDiagrams, 1);

    // The alignment turned off: a pull stays where it was dropped.
    ASSERT_NO_FATAL_FAILURE(answerExtra(extraAlignBox, false));
    EXPECT_EQ(diagramDisplayOptions.extra.autoAlignSeparatedDiagrams, 0);
    rightDrag(boxMiddle(kind), 25, 30);
    capture("separated-moment-dropped.png");
    // Window pixels turn into model lengths at the view's scale (to a pixel's rounding).
    EXPECT_NEAR(offsetOf(kind)[0], 25.0 / scale, 0.5 / scale);
    EXPECT_NEAR(offsetOf(kind)[1], -30.0 / scale, 0.5 / scale);

    // On again, and a long pull down clear of the members: it keeps its height below
    // them and comes back across.
    diagramDisplayOptions.extra.autoAlignSeparatedDiagrams = 1;
    double y0 = offsetOf(kind)[1];
    // Pressed near the top of the diagram, so that the pull stays in the window.
    int32_t w[2];
    double middle[3] = {0.5 * (diagramDisplayOrder.drag.boxes[kind][0][0] + diagramDisplayOrder.drag.boxes[kind][1][0]),
                        diagramDisplayOrder.drag.boxes[kind][1][1], 0.0};
    projectPointToWindow(middle, w);
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const int32_t pull = std::min(800, client.bottom - 3 - (w[1] + 5));
    ASSERT_GT(pull, 600);
    rightDrag(PixelPoint{w[0], w[1] + 5}, 10, pull);
    capture("separated-moment-below.png");
    EXPECT_EQ(offsetOf(kind)[0], 0.0);
    EXPECT_NEAR(offsetOf(kind)[1], y0 - pull / scale, 0.5 / scale);
}

}  // namespace

// Pulled clear of the members with the alignment off, the moment diagram carries its
// caption "[B.M.D.]" 80 pixels left of the members' top left corner moved with it, and in
// the line style the members' axes moved with it; where it was, only the members stay.
TEST_F(SeparatedDiagramDrag, APulledDiagramCarriesItsCaptionAndTheMembersAxes) {
    diagramDisplayOptions.areaFilled = 0;
    diagramDisplayOptions.extra.autoAlignSeparatedDiagrams = 0;
    chooseDiagram(momentEntry);
    int16_t kind = shownKind();
    ASSERT_GE(kind, 0);
    Picture before = capture("separated-caption-before.png");
    rightDrag(boxMiddle(kind), 300, 200);
    Picture after = capture("separated-caption-after.png");
    ASSERT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    ASSERT_TRUE(isDiagramDisplaced(kind));

    auto at = [&](double x, double y) {
        double p[3] = {x + offsetOf(kind)[0], y + offsetOf(kind)[1], 0.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    };
    auto dark = [](const Picture& picture, int32_t x, int32_t y) {
        uint16_t rgb[3];
        splitColorRef(picture.at(x, y), &rgb[0], &rgb[1], &rgb[2]);
        return rgb[0] < 100 && rgb[1] < 100 && rgb[2] < 100;
    };
    auto changed = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t n = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) n += dark(after, x, y) && !dark(before, x, y);
        return n;
    };
    // The caption beside the moved top left corner, the portal's node (0, h).
    PixelPoint corner = at(0.0, height);
    ASSERT_GT(corner.x - 80, 0);
    EXPECT_GT(changed(corner.x - 80, corner.y - 12, corner.x - 30, corner.y + 8), 20) << "the caption's letters";
    EXPECT_EQ(changed(corner.x - 80, corner.y + 30, corner.x - 30, corner.y + 50), 0) << "nothing below it";
    // The moved axes: halfway up the left column and along the beam.
    for (PixelPoint p : {at(0.0, height / 2), at(span / 4, height)}) {
        bool drawn = false;
        for (int32_t d = -1; d <= 1; ++d) drawn = drawn || dark(after, p.x + d, p.y) || dark(after, p.x, p.y + d);
        EXPECT_TRUE(drawn) << p.x << ", " << p.y;
        EXPECT_FALSE(dark(before, p.x, p.y)) << p.x << ", " << p.y;
    }
    // The members stay where they are: the left column's middle is drawn in both.
    int32_t w[2];
    double middle[3] = {0.0, height / 2, 0.0};
    projectPointToWindow(middle, w);
    EXPECT_TRUE(dark(before, w[0], w[1]));
    EXPECT_TRUE(dark(after, w[0], w[1]));
}
