// A frame set whose freeform section is a half disc of radius R, an arc and its chord in
// the model file: opened from File > Open, the section form of the property window shows
// the constants of the arc's points (A = pi R^2 / 2 and the centroid 4 R / (3 pi) above
// the chord, to what 80 points per half turn allow); saved with File > Save As and opened
// again, the section is the same loop.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/freeform_section_page.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/model/freeform_section_bytes.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846, R = 0.3;

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

struct SectionShown {
    bool shown = false;
    std::string area, centroidY;
} shownSection;
std::string sectionScreenshot = "freeform-half-disc-from-file";

// The freeform form as it opens: its constants read, then Cancel.
void readSectionForm(WindowRef dialog, uint16_t number) {
    if (number != freeformSectionDialog) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    for (int waited = 0; waited < 3000 && itemText(dialog, freeformAreaValue).empty(); waited += 50) pumpFor(50);
    shownSection.shown = true;
    shownSection.area = itemText(dialog, freeformAreaValue);
    shownSection.centroidY = itemText(dialog, freeformCentroidYValue);
    saveScreenshot(dialog, sectionScreenshot.c_str());
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

class FreeformSectionFromFile : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        file = testSettingsFolder() + "/half-disc-section.mtr";
        copy = testSettingsFolder() + "/half-disc-section-saved.mtr";
        for (const std::string* f : {&file, &copy}) std::remove(f->c_str());
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) shutDownProgram();
    }

    // A cantilever of one frame member whose set has a square section, written by the
    // program; the square's block then replaced by the section of the points and curves
    // given (with the section's two reals behind every curve as earlier builds put them),
    // and the program started.
    void writeModelAndStart(const std::vector<std::array<double, 2>>& points, const std::vector<SectionCurveBytes>& curves,
                            bool realsBehindEveryCurve) {
        writeModelWithBlockAndStart([&](const PropertyRecordBytes& f) {
            return freeformSectionBytes(f, points, curves, true, realsBehindEveryCurve);
        });
    }
    template <typename Block>
    void writeModelWithBlockAndStart(Block block) {
        PropertySet* set = startMemberModel(elementFrame2d, 2.0e8, 0.3, 1.0, 1.0);
        double a[3] = {0, 0, 0}, b[3] = {3, 0, 0};
        addMember(addNodeAt(a), addNodeAt(b), set);
        const std::vector<std::vector<std::array<double, 2>>> square = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        const int16_t size = 4;
        const double flat[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        set->sectionMode = sectionModeFreeform;
        set->sectionShape = 0;
        setFreeformSectionLoops(set, 1, &size, flat, nullptr);
        snprintf(modelFileName, sizeof modelFileName, "%s", "half-disc-section.mtr");
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        PropertyRecordBytes f{bytesOf(file)};
        const std::string written = freeformLoopBytes(f, square, true);
        const size_t at = f.bytes.find(written, (size_t)f.entry(slotPropertySets));
        ASSERT_NE(at, std::string::npos);
        f.replace(at, written.size(), block(f));
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(f.bytes.data(), (std::streamsize)f.bytes.size());
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }

    void writeHalfDiscModel() {
        const std::array<std::array<double, 3>, 3> up = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
        writeModelAndStart(
            {{R, 0}, {-R, 0}},
            {{curveCounterClockwiseArc, 0, 1, {{0, 0}}, up, {}, {pi, R, 0}}, {curveStraightLine, 1, 0, {}}}, false);
    }

    // Assign > Element Property (Structure), "Section specified" of the frame set: the
    // freeform form's constants, Cancel; then the property window is closed again.
    static SectionShown showSectionForm() {
        shownSection = SectionShown();
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
        pumpProgramUntil([] { return elementPropertyWindow != nullptr; }, 5000);
        EXPECT_NE(elementPropertyWindow, nullptr);
        if (!elementPropertyWindow) return shownSection;
        setModalDialogObserver(readSectionForm);
        EXPECT_TRUE(clickDialogItem(elementPropertyWindow, 14));
        pumpProgramUntil([] { return shownSection.shown; }, 10000);
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        pumpFor(100);
        return shownSection;
    }

    static const PropertySet* frameSet() {
        return attributeSetTables.propertySetCount == 1 ? attributeSetTables.propertySetTable[0] : nullptr;
    }

    std::string file, copy;
};

TEST_F(FreeformSectionFromFile, AHalfDiscOfArcAndChordOpensWithItsConstantsAndIsKeptBySaveAs) {
    ASSERT_NO_FATAL_FAILURE(writeHalfDiscModel());
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(file, "half-disc-section.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    const PropertySet* set = frameSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->sectionMode, sectionModeFreeform);
    ASSERT_EQ(set->outlineCount, 1);
    // Every point on the arc: moved to the lowest corner, its centre is (R, 0).
    const int16_t n = set->outlineSizes[0];
    ASSERT_GE(n, 41);
    const double* p = freeformLoopPoints(set, 0);
    for (int16_t i = 0; i < n; ++i) EXPECT_NEAR(std::hypot(p[2 * i] - R, p[2 * i + 1]), R, 1e-12) << i;
    const std::vector<double> read(p, p + 2 * n);

    const SectionShown first = showSectionForm();
    ASSERT_TRUE(first.shown);
    // The form shows six digits of the area of the points, n - 1 equal steps over the
    // half turn: A = (n - 1) R^2 sin(pi / (n - 1)) / 2.
    const double steps = n - 1, polygon = steps * R * R * std::sin(pi / steps) / 2;
    EXPECT_NEAR(std::stod(first.area), polygon, 1e-5 * polygon);
    EXPECT_NEAR(std::stod(first.area), pi * R * R / 2, 3e-4 * pi * R * R / 2);
    EXPECT_NEAR(std::stod(first.centroidY), 4 * R / (3 * pi), 3e-4 * 4 * R / (3 * pi));
    saveScreenshot(mainFrameWindow, "freeform-half-disc-opened");

    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(copy);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(modelFileName) == "half-disc-section-saved.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow == nullptr; }, 10000));
        ASSERT_TRUE(openModelFileFromMenu(copy, "half-disc-section-saved.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    set = frameSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->outlineCount, 1);
    ASSERT_EQ(set->outlineSizes[0], n);
    for (int16_t i = 0; i < 2 * n; ++i) EXPECT_EQ(freeformLoopPoints(set, 0)[i], read[(size_t)i]) << i;
    const SectionShown again = showSectionForm();
    EXPECT_EQ(again.area, first.area);
    EXPECT_EQ(again.centroidY, first.centroidY);
}

// A section of 21 squares from another program's file: File > Open says that only the
// first 20 loops are kept, and the form shows their area.
TEST_F(FreeformSectionFromFile, MoreLoopsThanASetKeepsOpenWithANotice) {
    std::vector<std::array<double, 2>> points;
    std::vector<SectionCurveBytes> curves;
    for (int16_t k = 0; k <= freeformLoopLimit; ++k) {
        const double z = 2.0 * k;
        points.push_back({z, 0});
        curves.push_back({curvePolyline, k, k, {{z, 0}, {z + 1, 0}, {z + 1, 1}, {z, 1}, {z, 0}}});
    }
    ASSERT_NO_FATAL_FAILURE(writeModelAndStart(points, curves, false));
    std::vector<std::string> texts;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(file, "half-disc-section.mtr"));
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "A frame section of the file has more than 20 loops. Only the first 20 are kept.");
    const PropertySet* set = frameSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->outlineCount, freeformLoopLimit);
    sectionScreenshot = "freeform-twenty-loops-from-file";
    const SectionShown shown = showSectionForm();
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.area, "20") << "twenty unit squares";
    sectionScreenshot = "freeform-half-disc-from-file";
}

// A hollow square of two loops saved by an earlier build of this program, the section's
// two reals behind each of its polylines: File > Open takes it, and the form shows the
// constants of the square with its hole, A = 1 - 0.25 = 0.75 and the centroid at 0.5.
TEST_F(FreeformSectionFromFile, AHollowSquareOfAnEarlierBuildOpensWithItsConstants) {
    std::vector<std::array<double, 2>> points;
    std::vector<SectionCurveBytes> curves;
    freeformLoopCurves({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}},
                       &points, &curves);
    ASSERT_NO_FATAL_FAILURE(writeModelAndStart(points, curves, true));
    sectionScreenshot = "freeform-hollow-square-of-an-earlier-build";
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(file, "half-disc-section.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    const PropertySet* set = frameSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->outlineCount, 2);
    EXPECT_EQ(set->outlineSizes[0], 4);
    EXPECT_EQ(set->outlineSizes[1], 4);
    const SectionShown shown = showSectionForm();
    ASSERT_TRUE(shown.shown);
    EXPECT_NEAR(std::stod(shown.area), 0.75, 1e-6);
    EXPECT_NEAR(std::stod(shown.centroidY), 0.5, 1e-6);
}

// The form of a section kept as loops without curves, as a user meets it: the drawing
// items disabled, "Delete" in place of "Undo", the constants of the loops; Cancel. With
// deleting set, "Delete" gives the drawing back (items enabled, "Undo"), a rectangle of
// 2 x 1 is typed in and taken with O.K.
struct ReadOnlyForm {
    bool deleting = false, shown = false, drawingDisabled = false, drawingEnabledAfterDelete = false;
    std::string button, area, buttonAfterDelete, drawnArea;
} readOnlyForm;

bool drawingItemsEnabled(WindowRef dialog, bool all) {
    bool any = false, every = true;
    for (int16_t item : {freeformLineTool, freeformRectangleTool, freeformXEdit, freeformEnterButton, freeformGridEdit}) {
        const bool enabled = isWindowEnabled(getDialogItem(dialog, item));
        any = any || enabled, every = every && enabled;
    }
    return all ? every : any;
}

void useReadOnlyForm(WindowRef dialog, uint16_t number) {
    if (number != freeformSectionDialog) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ReadOnlyForm& f = readOnlyForm;
    for (int waited = 0; waited < 3000 && itemText(dialog, freeformAreaValue).empty(); waited += 50) pumpFor(50);
    f.shown = true;
    f.drawingDisabled = !drawingItemsEnabled(dialog, false);
    f.button = itemText(dialog, freeformUndoButton);
    f.area = itemText(dialog, freeformAreaValue);
    if (!f.deleting) {
        saveScreenshot(dialog, "freeform-loops-without-curves-read-only");
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    // A disabled item takes no click: Delete is the way back to drawing.
    pressDialogItem(dialog, freeformRectangleTool);
    pressDialogItem(dialog, freeformUndoButton);
    f.drawingEnabledAfterDelete = drawingItemsEnabled(dialog, true);
    f.buttonAfterDelete = itemText(dialog, freeformUndoButton);
    pressDialogItem(dialog, freeformRectangleTool);
    const char* corners[2][2] = {{"0", "0"}, {"2", "1"}};
    for (const auto& c : corners) {
        typeIntoDialogItem(dialog, freeformXEdit, c[0]);
        typeIntoDialogItem(dialog, freeformYEdit, c[1]);
        pressDialogItem(dialog, freeformEnterButton);
    }
    for (int waited = 0; waited < 3000 && itemText(dialog, freeformAreaValue) != "2"; waited += 50) pumpFor(50);
    f.drawnArea = itemText(dialog, freeformAreaValue);
    saveScreenshot(dialog, "freeform-loops-without-curves-deleted-and-drawn");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// A hollow square kept as loops without curves, opened from File > Open: the set holds
// the two loops read-only, the form shows them so with A = 0.75; Save As writes the
// block as it came. Deleted in the form and replaced by a 2 x 1 rectangle, the set holds
// the rectangle (A = 2), which File > Save keeps through Close and Open.
TEST_F(FreeformSectionFromFile, LoopsKeptWithoutCurvesShowReadOnlyAndAreSavedAsTheyCame) {
    const std::vector<std::vector<std::array<double, 2>>> squares = {
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}};
    ASSERT_NO_FATAL_FAILURE(writeModelWithBlockAndStart(
        [&](const PropertyRecordBytes& f) { return freeformStoredLoopBytes(f, squares, {0, 1}, {0.5, 0.5}); }));
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(file, "half-disc-section.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    const PropertySet* set = frameSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->outlineCount, 2);
    EXPECT_TRUE(set->outlineWithoutCurves);

    auto runForm = [](bool deleting) {
        readOnlyForm = ReadOnlyForm();
        readOnlyForm.deleting = deleting;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
        pumpProgramUntil([] { return elementPropertyWindow != nullptr; }, 5000);
        ASSERT_NE(elementPropertyWindow, nullptr);
        setModalDialogObserver(useReadOnlyForm);
        EXPECT_TRUE(clickDialogItem(elementPropertyWindow, 14));
        pumpProgramUntil([] { return readOnlyForm.shown && !freeformPageDialog; }, 10000);
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        pumpFor(100);
    };
    runForm(false);
    ASSERT_TRUE(readOnlyForm.shown);
    EXPECT_TRUE(readOnlyForm.drawingDisabled);
    EXPECT_EQ(readOnlyForm.button, "Delete");
    EXPECT_NEAR(std::stod(readOnlyForm.area), 0.75, 1e-6);

    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(copy);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(modelFileName) == "half-disc-section-saved.mtr"; }, 10000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    {
        const PropertyRecordBytes saved{bytesOf(copy)};
        const std::string block = freeformStoredLoopBytes(saved, squares, {0, 1}, {0.5, 0.5});
        EXPECT_NE(saved.bytes.find(block, (size_t)saved.entry(slotPropertySets)), std::string::npos)
            << "the loops written as they came";
    }

    runForm(true);
    EXPECT_TRUE(readOnlyForm.drawingEnabledAfterDelete);
    EXPECT_EQ(readOnlyForm.buttonAfterDelete, "Undo");
    EXPECT_EQ(readOnlyForm.drawnArea, "2");
    set = frameSet();
    ASSERT_EQ(set->outlineCount, 1);
    EXPECT_FALSE(set->outlineWithoutCurves);
    EXPECT_NEAR(set->parameters.sectionArea[0], 2.0, 1e-12);
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelFileState.modelModifiedFlag == 0; }, 10000));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow == nullptr; }, 10000));
        ASSERT_TRUE(openModelFileFromMenu(copy, "half-disc-section-saved.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    set = frameSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->outlineCount, 1);
    EXPECT_FALSE(set->outlineWithoutCurves);
    EXPECT_NEAR(computeOutlineProperties(set).area, 2.0, 1e-12);
}

}  // namespace
