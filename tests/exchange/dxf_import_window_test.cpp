// File > Import > "DXF (2D/3D)" in the running program: the ezdxf drawing chosen in the
// file dialog joins the open model and is drawn; a damaged drawing gets its notice and the
// model keeps what it had.
#include <gtest/gtest.h>

#include "exchange/dxf_import.h"
#include "exchange/dxf_parse.h"
#include "exchange/part_placement.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "graphics/views/view_navigation.h"
#include "model/model_tables.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Two hooks observe the running import: watchProgress takes a snapshot of the progress window
// whenever it is called, and acceptPlacement confirms the placement dialog. Both leave their
// findings in the variables at the top of this namespace, which SetUp clears before it installs
// the hooks. Each test starts the import through importByMenu, pumps the program until an awaited
// state appears, and then compares model tables and snapshots. Conditions for the pump are lambdas
// without captures, so what they need is reached through static variables.
bool placementShown = false;

// What the progress window showed at each change, and whether it was gone by the placement.
struct ProgressShown {
    int32_t step;
    bool visible, converting, countsShown;
    std::string headline, fileName, version, curves, faces, solids, bar;
};
// In the order of the calls, so the first and last entries are the start and end of the progress.
std::vector<ProgressShown> progressSeen;
bool progressOpenAtPlacement = false;

// The buffer starts zeroed, so an item that yields no text gives an empty string.
std::string textOf(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// Everything is copied out at once, because the window no longer exists when the test looks at the
// results.
void watchProgress(WindowRef window) {
    ProgressShown shown;
    shown.step = lastDxfImport().progressStep;
    shown.visible = isWindowVisible(window);
    // Item 12 is the conversion line; items 3 and 9 belong to the counts, which must be hidden
    // while it shows.
    shown.converting = isWindowVisible(getDialogItem(window, 12));
    shown.countsShown = isWindowVisible(getDialogItem(window, 3)) && isWindowVisible(getDialogItem(window, 9));
    shown.headline = textOf(window, itemHeadline);
    shown.fileName = textOf(window, 7);
    shown.version = textOf(window, 8);
    shown.curves = textOf(window, 3);
    shown.faces = textOf(window, 5);
    shown.solids = textOf(window, 6);
    shown.bar = std::to_string(getProgressPosition(getDialogItem(window, 4)));
    if (shown.step == 20 && !shown.converting) saveScreenshot(window, "dxf-import-progress");
    if (shown.converting) saveScreenshot(window, "dxf-import-progress-converting");
    progressSeen.push_back(shown);
}

// The drawing is placed where the file puts it.
void acceptPlacement(WindowRef dialog, uint16_t number) {
    // Other modal dialogs are left alone and do not count as the placement.
    if (number != partPlacementDialog) return;
    placementShown = true;
    // An empty WindowRef means that no progress window is open. This is noted before OK is
    // pressed, while the placement dialog is still up.
    progressOpenAtPlacement = lastDxfImport().progressWindow != WindowRef{};
    saveScreenshot(dialog, "dxf-import-placement");
    pressDialogItem(dialog, itemOk);
}

class DxfImportWindow : public ViewFixture {
protected:
    // The model already has objects, so the tests can tell a drawing that joins it from one that
    // replaces it.
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        placementShown = false;
        progressOpenAtPlacement = false;
        progressSeen.clear();
        // Installed last, after the base has started the program and the old findings are cleared,
        // so that nothing from an earlier test is mixed in.
        watchDxfProgress(watchProgress);
        setModalDialogObserver(acceptPlacement);
    }
    void TearDown() override {
        // Both hooks are removed before the base tears down, so neither is called while the
        // program's windows are being closed.
        watchDxfProgress(nullptr);
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
    static std::string fixture(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/dxf/" + name; }
    // True means only that the name was typed into the file dialog. The import may still be
    // running, so callers go on pumping until they see its result.
    static bool importByMenu(const std::string& path) {
        // Made before the menu is chosen, to be ready when the file dialog opens, and kept alive
        // until the name is typed.
        FileDialogTyping typing(path);
        if (!chooseSubmenuItemByClicks(mainFrameWindow, "File", "Import", menuHandleById(menuImport), "DXF (2D/3D)"))
            return false;
        static const FileDialogTyping* waiting;
        // Assigned on every call, since the static pointer would otherwise keep pointing at the
        // typing object of an earlier call.
        waiting = &typing;
        return pumpProgramUntil([] { return waiting->typed(); }, 10000);
    }
};

TEST_F(DxfImportWindow, TheChosenDrawingJoinsTheModelAndIsDrawn) {
    const int32_t curvesBefore = modelTables.curveCount, surfacesBefore = modelTables.surfaceMeshCount;
    std::string text = readWholeFile(fixture("drawing-r2000.dxf"));
    DxfDrawing drawing;
    ASSERT_TRUE(parseDxfText(text.data(), text.size(), drawing));
    static int32_t wanted;
    // Set apart from the declaration, because a static's initialiser would run only once even if
    // the test is repeated in one process.
    wanted = curvesBefore + (int32_t)drawing.curves.size();
    {
        // Lives only around the import, so any box recorded in it comes from there; a clean import
        // shows none.
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(importByMenu(fixture("drawing-r2000.dxf")));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == wanted; }, 10000));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_TRUE(placementShown);
    EXPECT_EQ(lastDxfImport().versionLabel, "(AutoCAD 2000)");
    EXPECT_GT(modelTables.surfaceMeshCount, surfacesBefore);
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
    fitViewToModel();
    pumpFor(100);
    capture("dxf-import-r2000.png");
    saveScreenshot(mainFrameWindow, "dxf-import-r2000-frame");
}

// The progress window shows the file, its version and the counts read, then the conversion
// line in their place, and is gone before the placement dialog opens.
TEST_F(DxfImportWindow, TheProgressWindowShowsTheFileAndTheCountsWhileTheDrawingIsRead) {
    std::string text = readWholeFile(fixture("drawing-r2000.dxf"));
    DxfDrawing drawing;
    ASSERT_TRUE(parseDxfText(text.data(), text.size(), drawing));
    ASSERT_TRUE(importByMenu(fixture("drawing-r2000.dxf")));
    // Without this wait the next check could pass merely because the placement had not come up yet
    // and the flag was still false.
    ASSERT_TRUE(pumpProgramUntil([] { return placementShown; }, 10000));
    EXPECT_FALSE(progressOpenAtPlacement);
    EXPECT_EQ(lastDxfImport().progressWindow, WindowRef{});

    // Both point into progressSeen, so the program must not be pumped while they are in use:
    // another snapshot could move the vector's storage.
    const ProgressShown* read = nullptr;
    const ProgressShown* converting = nullptr;
    for (const ProgressShown& p : progressSeen) {
        // The last snapshot at step 20 wins, as it holds the final counts, whereas for the
        // conversion the first one is kept.
        if (p.step == 20 && !p.converting) read = &p;
        if (p.converting && !converting) converting = &p;
    }
    ASSERT_NE(read, nullptr);
    ASSERT_NE(converting, nullptr);
    EXPECT_TRUE(read->visible);
    EXPECT_EQ(read->headline, "Importing DXF data and creating model...");
    EXPECT_EQ(read->fileName, fixture("drawing-r2000.dxf"));
    EXPECT_EQ(read->version, "(AutoCAD 2000)");           // the label of AC1015
    char count[16];
    // The counts are shown right-aligned in seven columns, so 12 is expected as five spaces and
    // 12.
    std::snprintf(count, sizeof count, "%7d", (int)drawing.curves.size());
    EXPECT_EQ(read->curves, count);
    std::snprintf(count, sizeof count, "%7d", (int)drawing.faces.size());
    EXPECT_EQ(read->faces, count);
    EXPECT_TRUE(read->countsShown);
    EXPECT_EQ(read->bar, "20");
    EXPECT_FALSE(converting->countsShown);               // the conversion line takes their place
    // The last position seen is 40, not 100: the window closes before the placement, with the
    // import not yet finished.
    EXPECT_EQ(progressSeen.back().bar, "40");
    EXPECT_EQ(progressSeen.front().bar, "0");
}

TEST_F(DxfImportWindow, ADamagedDrawingIsRefusedWithANoticeAndTheModelKeepsItsObjects) {
    const int32_t curves = modelTables.curveCount, points = modelTables.pointCount, nodes = modelTables.nodeCount;
    std::string damaged = testSettingsFolder() + "/damaged.dxf";
    {
        // The block closes the file before the import opens it; half of the text leaves the
        // drawing without its end.
        std::string text = readWholeFile(fixture("drawing-r12.dxf"));
        std::ofstream out(damaged, std::ios::binary);
        out << text.substr(0, text.size() / 2);
    }
    // Made before the import so that the notice is answered; an open message box would otherwise
    // hold up the program.
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(importByMenu(damaged));
    static const AnsweredMessageBoxes* recorded;
    recorded = &boxes;
    ASSERT_TRUE(pumpProgramUntil([] { return !recorded->boxes().empty(); }, 10000));
    EXPECT_NE(boxes.boxes()[0].text.find("The DXF file is damaged"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.pointCount, points);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    // The refusal comes before the placement, so the user is not asked where to put a drawing that
    // cannot be read.
    EXPECT_FALSE(placementShown);
    EXPECT_EQ(lastDxfImport().progressWindow, WindowRef{});   // the progress window is gone with the refusal
    saveScreenshot(mainFrameWindow, "dxf-import-refused");
}

}  // namespace
