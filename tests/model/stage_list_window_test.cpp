// The Stage List window in the running program on two-surfaces.mtr made a staged model:
// opened from the View menu, curves and surface meshes picked in the view, the
// three-state boxes, the property fields with their red warnings, Apply and its
// refusals, the row markers and the scrolling of a long stage table.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_list_window.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_item_colours.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/model/stage_picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class StageList : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        clearStageTable();
        analysisSettings.staged = 1;
        stageTables.currentStageIndex = -1;
    }
    void TearDown() override {
        if (stageListWindow) closeStageListUnlessKept(0);
        if (stageWindow) closeStageWindowUnlessKept(0);
        TwoSurfacesInFrame::TearDown();
    }

    static std::string text(int16_t item) {
        char buffer[256] = {};
        getDialogItemText(stageListWindow, item, buffer);
        return buffer;
    }
    static bool visible(int16_t item) { return isWindowVisible(getDialogItem(stageListWindow, item)); }
    static int32_t boxState(int16_t row) {
        return getButtonCheckState(getDialogItem(stageListWindow, (int16_t)(stageListFirstBox + row)));
    }
    static Curve* curveThrough(double x, double y) {
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            Curve* c = modelTables.curveTable[i];
            const double* a = c->endPoints[0]->coordinates;
            const double* b = c->endPoints[1]->coordinates;
            if (std::fabs((a[0] + b[0]) / 2 - x) < 1e-9 && std::fabs((a[1] + b[1]) / 2 - y) < 1e-9) return c;
        }
        return nullptr;
    }
    // Takes the curve out of the stage's live list, as an earlier exclusion would have.
    static void dropFromStage(Stage* stage, Curve* curve) {
        for (int32_t i = 0; i < stage->curveCount; ++i)
            if (stage->curves[i] == curve) {
                stage->curves[i] = stage->curves[stage->curveCount - 1];
                stage->curves[--stage->curveCount] = curve;
                return;
            }
    }
    static void clickToolButton(int16_t button) {
        PixelRect r = toolButtonRect(button);
        simulateClick(toolBarWindowOfButton(button), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pumpFor(100);
    }
    void openStagesInWindow(int count) {
        choose("Assign", "Sequential Stage");
        ASSERT_NE(stageWindow, nullptr);
        for (int i = 1; i < count; ++i) press(stageWindow, 1);
        ASSERT_EQ(stageTables.stageCount, count);
    }
};

TEST_F(StageList, WithoutStagesOnlyTheNoticeShows) {
    AnsweredMessageBoxes boxes;
    choose("View", "Stage List View");
    EXPECT_EQ(stageListWindow, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No sequential stages are defined!");
}

TEST_F(StageList, TwoCurvesInAndOutOfAStageAreIncludedByTheBoxAndApply) {
    openStagesInWindow(3);
    Curve* left = curveThrough(0.0, 1.0);
    Curve* right = curveThrough(2.0, 0.0);
    ASSERT_TRUE(left && right);
    for (int16_t s = 0; s < 3; ++s)
        ASSERT_TRUE(stageHoldsCurve(stageTables.stageTable[s], left) &&
                    stageHoldsCurve(stageTables.stageTable[s], right));
    dropFromStage(stageTables.stageTable[1], right);
    PropertySet* frame = createPropertySet(elementFrame2d, 0);

    choose("View", "Stage List View");
    ASSERT_NE(stageListWindow, nullptr);
    EXPECT_NE(stageWindow, nullptr) << "the Sequential Stage window stays";
    EXPECT_EQ(stageListRowCount, 3);
    EXPECT_FALSE(visible(stageListFirstBox + 3));
    EXPECT_FALSE(visible(stageListScrollDown)) << "three stages need no scrolling";
    EXPECT_EQ(text(stageListFirstBox), " 1.Sq1");
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListFirstMarker + 2, pictureCurrentMarker))
        << "the third stage is current";
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListFirstMarker, pictureRowMarker));
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListScrollUp, pictureScrollUp));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(stageListWindow, stageListFirstBox))) << "nothing selected";

    clickToolButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    ASSERT_NE(stageListWindow, nullptr) << "a selection tool keeps the window";
    clickAt(0.0, 0.5);
    clickAt(1.0, 0.0, simulatedShift);
    ASSERT_TRUE(left->selected && right->selected);
    EXPECT_EQ(boxState(0), 1);
    EXPECT_EQ(boxState(1), 2) << "one curve in, one out";
    EXPECT_EQ(boxState(2), 1);
    EXPECT_EQ(text(stageListFirstField), " ") << "their line elements carry no set yet";
    saveScreenshot(mainFrameWindow, "stage-list-indeterminate");

    press(stageListWindow, stageListFirstBox + 1);
    EXPECT_EQ(boxState(1), 1);
    EXPECT_FALSE(stageHoldsCurve(stageTables.stageTable[1], right)) << "nothing changes before Apply";
    // Apply needs a suitable set in every stage: the line elements get a frame set.
    std::string frameNumber = std::to_string(attributeSetTables.propertySetCount);
    for (int16_t row = 0; row < 3; ++row) typeInto(stageListWindow, stageListFirstField + row, frameNumber.c_str());
    EXPECT_EQ(text(stageListFirstName + 2), frame->name);
    {
        AnsweredMessageBoxes boxes;
        press(stageListWindow, stageListApply);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_TRUE(stageHoldsCurve(stageTables.stageTable[1], left));
    EXPECT_TRUE(stageHoldsCurve(stageTables.stageTable[1], right));
    EXPECT_EQ(stageInclusionBefore[1], stageInclusionAll);
    ASSERT_NE(right->lineElements[0]->stagePropertySets, nullptr);
    EXPECT_EQ(right->lineElements[0]->stagePropertySets[1], frame);

    // The marker of another row visits that stage; the current stage's marker leaves
    // the stages and closes the Sequential Stage window.
    press(stageListWindow, stageListFirstMarker + 1);
    EXPECT_EQ(stageTables.currentStageIndex, 1);
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListFirstMarker + 1, pictureCurrentMarker));
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListFirstMarker + 2, pictureRowMarker));
    press(stageListWindow, stageListFirstMarker + 1);
    EXPECT_EQ(stageTables.currentStage, nullptr);
    EXPECT_EQ(stageWindow, nullptr);
    EXPECT_EQ(text(stageListFirstMarker + 1), "");
}

// The window's pictures take the button face where they are white as it opens; the
// dark strokes stay dark.
TEST_F(StageList, ItsPicturesTakeTheButtonFaceWhereTheyAreWhite) {
    openStagesInWindow(2);
    choose("View", "Stage List View");
    ASSERT_NE(stageListWindow, nullptr);
    const uint32_t face = 240u | 240u << 8 | 240u << 16;
    struct Shown {
        int16_t item, picture;
    };
    ASSERT_GE(stageTables.currentStageIndex, 0);
    auto markerOf = [](int16_t row) {
        return row == stageTables.currentStageIndex ? pictureCurrentMarker : pictureRowMarker;
    };
    for (const Shown& shown : {Shown{stageListFirstMarker, markerOf(0)},
                               Shown{(int16_t)(stageListFirstMarker + 1), markerOf(1)}}) {
        SCOPED_TRACE(shown.item);
        BitmapRef fresh = drawStagePicture(shown.picture);
        ASSERT_NE(fresh, nullptr);
        const int32_t width = getBitmapWidth(fresh), height = getBitmapHeight(fresh), stride = getBitmapStride(fresh);
        std::vector<uint8_t> pixels((size_t)stride * height);
        readBitmapPixels(fresh, pixels.data(), (int32_t)pixels.size());
        deleteGdiObject(fresh);
        WindowRef control = getDialogItem(stageListWindow, shown.item);
        int32_t white = 0, black = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = &pixels[(size_t)y * stride + x * 4];
                uint32_t colour = 0;
                ASSERT_TRUE(readPicturePixel(control, x, y, &colour));
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                    ++white;
                    EXPECT_EQ(colour, face) << x << ", " << y;
                } else if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                    ++black;
                    EXPECT_EQ(colour, 0u) << x << ", " << y;
                }
            }
        EXPECT_GT(white, 0);
        EXPECT_GT(black, 0);
    }
    saveScreenshot(stageListWindow, "stage-list-pictures-on-the-button-face");
}

TEST_F(StageList, PropertyNumbersOutOfRangeOrIncompatibleShowRedAndApplyRefuses) {
    openStagesInWindow(2);
    PropertySet* plane = createPropertySet(elementPlaneStress, 0);
    int32_t planeNumber = attributeSetTables.propertySetCount;
    PropertySet* frame = createPropertySet(elementFrame2d, 0);
    int32_t frameNumber = attributeSetTables.propertySetCount;
    ASSERT_TRUE(plane && frame);
    SurfaceMesh* leftMesh = modelTables.surfaceMeshTable[0];
    SurfaceMesh* rightMesh = modelTables.surfaceMeshTable[1];

    choose("View", "Stage List View");
    ASSERT_NE(stageListWindow, nullptr);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh) << "a plane model picks surface meshes";
    clickAt(1.0, 1.0);
    ASSERT_EQ(leftMesh->selected, 1);
    EXPECT_EQ(text(stageListFirstField), " ") << "no set in the stage shows an empty field";
    EXPECT_FALSE(visible(stageListFirstName));
    {
        AnsweredMessageBoxes boxes;
        press(stageListWindow, stageListApply);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The property set numbers in red color are incompatible.");
    }

    typeInto(stageListWindow, stageListFirstField, std::to_string(planeNumber).c_str());
    EXPECT_EQ(text(stageListFirstName), plane->name);
    EXPECT_FALSE(isDialogItemTextRed(stageListWindow, stageListFirstName));
    std::string frameText = std::to_string(frameNumber);
    struct Case {
        const char* typed;
        const char* shown;
        const char* warning;
    };
    const Case cases[] = {{"99", "99", "Out of range"}, {"0", "0", "Out of range"}, {"20000", "1000", "Out of range"},
                          {frameText.c_str(), frameText.c_str(), "Incompatible"}};
    for (const Case& c : cases) {
        typeInto(stageListWindow, stageListFirstField + 1, c.typed);
        EXPECT_EQ(text(stageListFirstField + 1), c.shown) << c.typed;
        EXPECT_EQ(text(stageListFirstName + 1), c.warning) << c.typed;
        EXPECT_TRUE(isDialogItemTextRed(stageListWindow, stageListFirstName + 1)) << c.typed;
        EXPECT_TRUE(isDialogItemTextRed(stageListWindow, stageListFirstField + 1)) << c.typed;
    }
    saveScreenshot(stageListWindow, "stage-list-incompatible");
    {
        AnsweredMessageBoxes boxes;
        press(stageListWindow, stageListApply);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The property set number in red color is incompatible.");
    }
    Element* element = leftMesh->elements[0];
    EXPECT_TRUE(!element->stagePropertySets || !element->stagePropertySets[0]) << "a refused Apply changes nothing";

    press(stageListWindow, stageListReset);
    EXPECT_EQ(text(stageListFirstField), " ");
    typeInto(stageListWindow, stageListFirstField, std::to_string(planeNumber).c_str());
    typeInto(stageListWindow, stageListFirstField + 1, std::to_string(planeNumber).c_str());
    press(stageListWindow, stageListApply);
    for (int32_t i = 0; i < leftMesh->elementCount; ++i) {
        ASSERT_NE(leftMesh->elements[i]->stagePropertySets, nullptr) << i;
        EXPECT_EQ(leftMesh->elements[i]->stagePropertySets[0], plane) << i;
        EXPECT_EQ(leftMesh->elements[i]->stagePropertySets[1], plane) << i;
    }
    EXPECT_EQ(element->propertySet, plane) << "the current stage sees the new set";
    Element* other = rightMesh->elements[0];
    EXPECT_TRUE(!other->stagePropertySets || other->stagePropertySets[1] != plane);
    EXPECT_EQ(stagePropertyBefore[1], planeNumber - 1);
}

TEST_F(StageList, FortyFiveStagesScrollInThirtyRows) {
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(createStage());
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    choose("View", "Stage List View");
    ASSERT_NE(stageListWindow, nullptr);
    EXPECT_EQ(stageListRowCount, 30);
    EXPECT_EQ(stageListFirstRow, 0);
    EXPECT_TRUE(visible(stageListScrollUp));
    EXPECT_TRUE(visible(stageListScrollDown));
    EXPECT_TRUE(visible(stageListFirstBox + 29));
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListFirstMarker, pictureCurrentMarker));
    EXPECT_TRUE(showsStagePicture(stageListWindow, stageListScrollDown, pictureScrollDown));
    for (int i = 0; i < 20; ++i) press(stageListWindow, stageListScrollDown);
    EXPECT_EQ(stageListFirstRow, 15) << "scrolling stops with stage 45 in the last row";
    EXPECT_EQ(text(stageListFirstBox + 29).substr(0, 3), "45.");
    EXPECT_EQ(text(stageListFirstBox).substr(0, 3), "16.");
    for (int16_t r = 0; r < 30; ++r)
        EXPECT_TRUE(showsStagePicture(stageListWindow, (int16_t)(stageListFirstMarker + r), pictureRowMarker)) << r;
    saveScreenshot(stageListWindow, "stage-list-scrolled");
    press(stageListWindow, stageListScrollUp);
    EXPECT_EQ(stageListFirstRow, 14);
    EXPECT_EQ(text(stageListFirstBox).substr(0, 3), "15.");
}

// "?" shows the help picture over the view while the Stage List stands aside; O.K.
// brings the list back.
TEST_F(StageList, TheHelpShowsItsPictureWhileTheListStandsAside) {
    openStagesInWindow(2);
    choose("View", "Stage List View");
    ASSERT_NE(stageListWindow, nullptr);
    static bool shown, listHidden, pictureShown;
    static int32_t darkPixels;
    shown = listHidden = pictureShown = false;
    darkPixels = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != stageListHelpTemplate) return;
        shown = true;
        listHidden = !isWindowVisible(stageListWindow);
        pictureShown = showsStagePicture(dialog, stageListHelpPicture, pictureStageListHelp);
        darkPixels = darkPicturePixels(dialog, stageListHelpPicture);
        saveScreenshot(dialog, "stage-list-help");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    press(stageListWindow, stageListHelp);
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(listHidden);
    EXPECT_TRUE(pictureShown);
    EXPECT_GT(darkPixels, 300) << "the row, its pointers and the words";
    EXPECT_TRUE(isWindowVisible(stageListWindow));
}

}  // namespace
