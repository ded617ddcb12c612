// File > Import > "Quadrivel Model" as a user reaches it: the placement dialog draws both
// models and zooms by its trackbar, scale and offset typed in place the part, Cancel leaves
// the model saving the same bytes, and the model imported over itself adds only load sets.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "exchange/imported_tables.h"
#include "exchange/part_placement.h"
#include "geometry/vector_math.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/model/saved_bytes.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Imports a copy of the open model through the menu and works the placement dialog from an
// observer that runs while the dialog is open. A test first fills in the wanted actions, the
// observer carries them out and stores its measurements, and the test judges these once the dialog
// is gone. The preview is measured by pixel colour: grey for the open model, black for the
// imported one. Both shared records are reset before each test. As the part equals the open model,
// the two coincide exactly until a scale or an offset is typed.
struct Answer {
    const char* scale = nullptr;
    const char* offsetX = nullptr;
    int16_t press = itemOk;
    bool zoomOnce = false;
    bool sideBySide = false;
    bool drag = false;
};
Answer answer;

struct Seen {
    bool opened = false;
    // The counts in a box tell whether a model is drawn where the placement puts it; black outside
    // the box would mean that it is drawn elsewhere.
    int32_t greyInOpenBox = 0, blackInImportedBox = 0, blackOutsideImportedBox = 0;
    int32_t spanAtZoom1 = 0, spanAtZoomHalf = 0;
    double zoom = 0, zoomHalf = 0;
    std::string emptyBase;
    // The drags: the imported model's black span before, turned and reset; the pan.
    int32_t width0 = 0, widthTurned = 0, widthReset = 0, height0 = 0, heightTurned = 0;
    double turned[3][3] = {};
    int32_t centreShift[2] = {0, 0}, leftShift = 0, topShift = 0;
    // Starts at a value the test does not expect, so a drag that never ran can't pass for "Move",
    // which is 0.
    uint8_t modeAfterMove = 9;
};
Seen seen;

// Projects two opposite corners and takes the rectangle between them, which encloses the model
// only while the view is not turned. The placed box is first carried through scale * p + offset.
// Minimum and maximum are needed since a larger coordinate may give a smaller pixel. One pixel is
// added all round, with right and bottom exclusive: corners at 10 and 40 give 9 to 42.
PixelRect boxOf(const double* lo, const double* hi, bool placedBox) {
    double a[3], b[3];
    const PlacementView& v = placementView();
    for (int k = 0; k < 3; ++k) {
        a[k] = placedBox ? v.scale * lo[k] + v.offset[k] : lo[k];
        b[k] = placedBox ? v.scale * hi[k] + v.offset[k] : hi[k];
    }
    int32_t x0, y0, x1, y1;
    placementPixelOf(a, &x0, &y0);
    placementPixelOf(b, &x1, &y1);
    return PixelRect{std::min(x0, x1) - 1, std::min(y0, y1) - 1, std::max(x0, x1) + 2, std::max(y0, y1) + 2};
}

// Far larger than the preview, so a count over it takes in the whole picture.
const PixelRect everywhere{0, 0, 1 << 20, 1 << 20};

void answerDialog(WindowRef dialog, uint16_t number) {
    if (number != partPlacementDialog) return;
    seen.opened = true;
    const PlacementView& v = placementView();
    PixelRect span;
    if (answer.sideBySide) {
        // The part beside the model, half the model's width to the right.
        std::string shift = std::to_string(0.5 * (v.openMax[0] - v.openMin[0]));
        typeIntoDialogItem(dialog, placementOffsetX, shift.c_str());
        pumpProgramUntil([] { return placementView().offset[0] > 0; }, 5000);
    }
    seen.greyInOpenBox = countPreviewPixels(0x808080, boxOf(v.openMin, v.openMax, false), &span);
    int32_t black = countPreviewPixels(0, everywhere, &span);
    seen.blackInImportedBox = countPreviewPixels(0, boxOf(v.importedMin, v.importedMax, true), &span);
    // Whatever black is not inside the imported model's box must lie outside it, so one
    // subtraction does for the second count.
    seen.blackOutsideImportedBox = black - seen.blackInImportedBox;
    countPreviewPixels(0x808080, everywhere, &span);
    seen.spanAtZoom1 = span.right - span.left;
    saveScreenshot(dialog, "part-placement-dialog");
    if (answer.zoomOnce) {
        WindowRef bar = getDialogItem(dialog, placementZoomTrackbar);
        setTrackbarPosition(bar, 7000);
        // Setting the trackbar's position does not tell the dialog about it, so the message a
        // dragged thumb would send is sent by hand. Position 7000 must give zoom 2; the wait's
        // limit of 1.5 lies between that and the starting zoom.
        sendMessage(dialog, msgHorizontalScroll, scrollThumbTrack, (intptr_t)bar);
        pumpProgramUntil([] { return placementView().previewZoom > 1.5; }, 5000);
        seen.zoom = placementView().previewZoom;
        saveScreenshot(dialog, "part-placement-zoomed");
        // 5000 halves it: the drawing of the model spans half as many pixels.
        setTrackbarPosition(bar, 5000);
        sendMessage(dialog, msgHorizontalScroll, scrollThumbTrack, (intptr_t)bar);
        pumpProgramUntil([] { return placementView().previewZoom < 0.75; }, 5000);
        seen.zoomHalf = placementView().previewZoom;
        countPreviewPixels(0x808080, everywhere, &span);
        seen.spanAtZoomHalf = span.right - span.left;
    }
    if (answer.drag) {
        static WindowRef shown;
        shown = dialog;
        WindowRef canvas = getDialogItem(dialog, placementPreview);
        PixelRect pane;
        getClientRect(canvas, &pane);
        // The arcball's radius is half the shorter side of the pane, so the drag distances below
        // follow the pane's size.
        const int32_t w = pane.right - pane.left, h = pane.bottom - pane.top, radius = std::min(w, h) / 2;
        PixelRect black;
        countPreviewPixels(0, everywhere, &black);
        seen.width0 = black.right - black.left;
        seen.height0 = black.bottom - black.top;
        // "Rotate": the left button turns. From the ball's centre half its radius to the
        // right carries (0, 0, 1) to (1/2, 0, sqrt(3)/2): 30 degrees about the pane's
        // vertical, so the flat model's width shrinks by cos 30 and its height stays.
        pressDialogItem(dialog, placementRotateRadio);
        static int32_t drawn;
        // The drawing count is noted before the mouse acts. Noted afterwards, it could already
        // include the redraw, and the wait would run to its limit. The variable is static so that
        // a lambda without captures can read it.
        drawn = placementView().drawings;
        simulateMousePress(canvas, w / 2, h / 2);
        // The drag goes in two moves with a redraw between them. The turn must still depend on the
        // start and the end alone: 30 degrees, not the sum of the steps plus some drift.
        simulateMouseMove(canvas, w / 2 + radius / 4, h / 2, simulatedLeft);
        pumpProgramUntil([] { return placementView().drawings > drawn; }, 5000);
        drawn = placementView().drawings;
        simulateMouseMove(canvas, w / 2 + radius / 2, h / 2, simulatedLeft);
        pumpProgramUntil([] { return placementView().drawings > drawn; }, 5000);
        simulateMouseRelease(canvas, w / 2 + radius / 2, h / 2);
        // Copied now, because "Reset" is about to take the turn back.
        std::memcpy(seen.turned, placementView().rotation, sizeof seen.turned);
        countPreviewPixels(0, everywhere, &black);
        seen.widthTurned = black.right - black.left;
        seen.heightTurned = black.bottom - black.top;
        saveScreenshot(dialog, "part-placement-turned");
        drawn = placementView().drawings;
        pressDialogItem(dialog, placementResetButton);
        pumpProgramUntil([] { return placementView().drawings > drawn; }, 5000);
        countPreviewPixels(0, everywhere, &black);
        seen.widthReset = black.right - black.left;
        // "Move": the left button pans the picture with the pointer.
        pressDialogItem(dialog, placementMoveRadio);
        seen.modeAfterMove = placementView().dragMode;
        const PixelRect before = black;
        // Copied by value before the drag, so that the shift can be taken as a difference
        // afterwards. The picture's edges are kept just above for the same purpose, after the
        // reset and hence unturned.
        const int32_t centre[2] = {placementView().centrePixel[0], placementView().centrePixel[1]};
        drawn = placementView().drawings;
        simulateMousePress(canvas, w / 2, h / 2);
        simulateMouseMove(canvas, w / 2 + 12, h / 2 + 8, simulatedLeft);
        pumpProgramUntil([] { return placementView().drawings > drawn; }, 5000);
        simulateMouseRelease(canvas, w / 2 + 12, h / 2 + 8);
        seen.centreShift[0] = placementView().centrePixel[0] - centre[0];
        seen.centreShift[1] = placementView().centrePixel[1] - centre[1];
        countPreviewPixels(0, everywhere, &black);
        seen.leftShift = black.left - before.left;
        seen.topShift = black.top - before.top;
        saveScreenshot(dialog, "part-placement-panned");
    }
    // Typed after the measurements, which therefore see the placement before these entries. A null
    // leaves the dialog's own value standing.
    if (answer.scale) typeIntoDialogItem(dialog, placementScaleEdit, answer.scale);
    if (answer.offsetX) typeIntoDialogItem(dialog, placementOffsetX, answer.offsetX);
    pressDialogItem(dialog, answer.press);
}

class PartPlacementWindow : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        answer = Answer{};
        seen = Seen{};
        part = testSettingsFolder() + "/placed-part.mtr";
        // The copy has the same content as the started model but another path. Overwriting is
        // allowed because the file of an earlier test may still be there.
        std::filesystem::copy_file(std::filesystem::path(QUADRIVEL_TEST_DATA) / "model-files" / "two-surfaces.mtr", part,
                                   std::filesystem::copy_options::overwrite_existing);
        setModalDialogObserver(answerDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
    bool importByMenu() {
        // Types the path into the file dialog that the menu command opens, so it has to stay alive
        // until the wait below is over.
        FileDialogTyping typing(part);
        if (!chooseSubmenuItemByClicks(mainFrameWindow, "File", "Import", menuHandleById(menuImport), "Quadrivel Model"))
            return false;
        // True means that the placement dialog was seen, not that the import is complete. Tests
        // pump on or wait for the node count before they look at the model.
        return pumpProgramUntil([] { return seen.opened; }, 15000);
    }
    std::string part;
};

TEST_F(PartPlacementWindow, TheDialogDrawsBothModelsZoomsByItsTrackbarAndCancelChangesNothing) {
    const std::string before = testSettingsFolder() + "/before-cancel.mtr", after = testSettingsFolder() + "/after-cancel.mtr";
    ASSERT_TRUE(saveModelToPath(before.c_str()));
    answer.press = itemCancel;
    answer.zoomOnce = true;
    // The typed offset also gives Cancel something to discard.
    answer.sideBySide = true;
    ASSERT_TRUE(importByMenu());
    pumpProgramFor(100);
    EXPECT_GT(seen.greyInOpenBox, 0);
    EXPECT_GT(seen.blackInImportedBox, 0);
    EXPECT_EQ(seen.blackOutsideImportedBox, 0);
    EXPECT_DOUBLE_EQ(seen.zoom, 2.0);
    EXPECT_DOUBLE_EQ(seen.zoomHalf, 0.5);
    // Makes sure that the drawing is wide enough for the comparison below, with its tolerance of 3
    // pixels, to mean something.
    EXPECT_GT(seen.spanAtZoom1, 50);
    EXPECT_NEAR(seen.spanAtZoomHalf, seen.spanAtZoom1 / 2, 3);
    ASSERT_TRUE(saveModelToPath(after.c_str()));
    // The saved files carry the time of saving, which differs between the two and is taken out
    // before the comparison.
    EXPECT_TRUE(withoutSaveTime(readWholeFile(before)) == withoutSaveTime(readWholeFile(after)));
}

// Drags in the preview: in "Rotate" the left button turns it by the arcball, "Reset"
// takes the turn back, in "Move" it pans the picture by the pointer's move; Cancel after.
TEST_F(PartPlacementWindow, DraggingInThePreviewTurnsItByTheArcballAndPansItWithThePointer) {
    answer.press = itemCancel;
    answer.drag = true;
    ASSERT_TRUE(importByMenu());
    pumpProgramFor(100);
    ASSERT_GT(seen.width0, 100);
    const double c = std::cos(M_PI / 6), s = 0.5;
    // The rows are the images of the axes: the third, (1/2, 0, cos 30), is where the drag carries
    // (0, 0, 1). The tolerance of 0.02 allows for a pointer that moves in whole pixels.
    const double expected[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(seen.turned[i][j], expected[i][j], 0.02) << i << ", " << j;
    // The flat model narrows by the cosine: 200 pixels become about 173. The height must stay,
    // since the turn is about the vertical.
    EXPECT_NEAR(seen.widthTurned, c * seen.width0, 3);
    EXPECT_NEAR(seen.heightTurned, seen.height0, 1);
    EXPECT_NEAR(seen.widthReset, seen.width0, 1);
    EXPECT_EQ(seen.modeAfterMove, 0);
    EXPECT_EQ(seen.centreShift[0], 12);
    EXPECT_EQ(seen.centreShift[1], 8);
    // The centre's pixel and the drawn picture are checked apart: a pan that moved only the stored
    // centre would pass the checks above and fail here.
    EXPECT_EQ(seen.leftShift, 12);
    EXPECT_EQ(seen.topShift, 8);
}

TEST_F(PartPlacementWindow, ScaleTwoAndOffsetTenPlaceEveryNodeAtTwiceItsPositionPlusTheOffset) {
    // The positions are copied before the import, which adds nodes to the table.
    std::vector<std::array<double, 3>> original;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* c = modelTables.nodeTable[i]->coordinates;
        original.push_back({c[0], c[1], c[2]});
    }
    ASSERT_FALSE(original.empty());
    answer.scale = "2";
    answer.offsetX = "10";
    static int32_t wanted;
    // The node count before the import. Once it has grown, the placed nodes have begun to arrive;
    // the variable is static for the lambda that waits on it.
    wanted = modelTables.nodeCount;
    ASSERT_TRUE(importByMenu());
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.nodeCount > wanted; }, 10000));
    EXPECT_DOUBLE_EQ(placementView().scale, 2.0);
    EXPECT_DOUBLE_EQ(placementView().offset[0], 10.0);
    int32_t found = 0;
    for (const auto& p : original) {
        // The scale applies first and the offset after it, in x alone: a node at (3, 1, 0) must
        // turn up at (16, 2, 0).
        const double target[3] = {2 * p[0] + 10, 2 * p[1], 2 * p[2]};
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (isSamePoint(modelTables.nodeTable[i]->coordinates, target, 1e-9)) {
                ++found;
                // Stops at the first match, so a position counts once even if several nodes share
                // it, and found can't exceed the number of originals.
                break;
            }
    }
    EXPECT_EQ(found, (int32_t)original.size());
    saveScreenshot(mainFrameWindow, "part-placed");
}

TEST_F(PartPlacementWindow, TheModelImportedOverItselfAddsOnlyItsLoadSets) {
    const int32_t nodes = modelTables.nodeCount, curves = modelTables.curveCount, surfaces = modelTables.surfaceMeshCount;
    const int16_t loads = attributeSetTables.loadSetCount, properties = attributeSetTables.propertySetCount;
    // The answer is left at its defaults: O.K. with nothing typed, so each imported node falls on
    // one that is already there and must be merged with it.
    ASSERT_TRUE(importByMenu());
    pumpProgramFor(100);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    EXPECT_EQ(attributeSetTables.propertySetCount, properties);
    EXPECT_EQ(lastImportMerge().setsAdded, 0);
    // Load sets are added, not matched with equal ones, and the growth of the table must agree
    // with the merge's own count.
    EXPECT_EQ(attributeSetTables.loadSetCount, loads + lastImportMerge().loadSetsAdded);
}

}  // namespace
