// File > "Page Setup..." and File > "Print" in the running program: the page set-up
// dialog keeps its margins for the prints that follow; the cancel panel of a print under
// way abandons it with the frame enabled again and no page written; Cancel in the file
// dialog of the PDF prints nothing and says nothing.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/program_hooks.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/print_job_state.h"
#include "platform/printing.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>
#include <string>

namespace {

// Every test runs against a live program that SetUp starts on a private copy of the strip model,
// and drives it through real menu clicks. TearDown undoes what outlives a test body: the installed
// hooks, the running program and the page set-up margins.
class PrintCommand : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_FALSE(isPrinterAvailable()) << "these tests print to a PDF file, as a system without a printer does";
        std::string model = testSettingsFolder() + "/print-strip.mtr";
        std::filesystem::remove(model);
        // Called without options, copy_file reports an error when the target exists, so a copy
        // left by an earlier test has to be removed first.
        std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", model);
        // The last argument overwrites an inherited value, so the edition started does not depend
        // on the environment the tests run in.
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, model.c_str(), showNormal), 0);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        pumpProgramFor(100);
    }
    void TearDown() override {
        // googletest calls TearDown after a fatal failure in the test body too, so a hook set by a
        // test that stopped early does not reach the next one.
        setPrintPanelObserver(nullptr);
        setFileDialogResponder(nullptr);
        endStartedProgram();
        setPageSetupDefaults();
    }
    // The result goes out through a pointer because the ASSERT macros need a function returning
    // void. A fatal failure returns from this helper alone, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    static void printByMenu(const std::string& pdf, bool* typed) {
        // With any older file gone, a PDF found afterwards comes from this print, and a missing
        // one shows that nothing was written.
        std::filesystem::remove(pdf);
        FileDialogTyping typing(pdf);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Print"));
        // The condition never holds, so events are pumped for the whole limit, with the typing
        // helper still in scope to answer the file dialog.
        pumpProgramUntil([] { return false; }, 300);
        *typed = typing.typed();
    }
};

TEST_F(PrintCommand, PageSetupKeepsItsMarginsForThePrintsThatFollow) {
    {
        PageSetupAnswer answer(1.0);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Page Setup..."));
        // The dialog takes 1.0 and the stored margin reads 1000, so margins are kept in
        // thousandths of the unit typed. An accepted 0.5 would read 500.
        ASSERT_TRUE(pumpProgramUntil([] { return pageSetupMargins().left == 1000; }, 10000));
        EXPECT_TRUE(answer.answered());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(pageSetupMargins().top, 1000);
    EXPECT_EQ(pageSetupMargins().right, 1000);
    EXPECT_EQ(pageSetupMargins().bottom, 1000);
    // Cancel keeps what was set.
    {
        // The waiting lambda captures nothing, so it reaches the local answer through a static
        // pointer, set anew before each use.
        static PageSetupAnswer* cancelling;
        PageSetupAnswer answer(0.5, false);
        cancelling = &answer;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Page Setup..."));
        EXPECT_TRUE(pumpProgramUntil([] { return cancelling->answered(); }, 10000));
    }
    // The answer being given does not yet mean that its effects are over; the extra pumping lets a
    // margin changed despite Cancel show up before it is read.
    pumpProgramFor(100);
    EXPECT_EQ(pageSetupMargins().left, 1000);
    std::string pdf = testArtifactPath("print-command-margins.pdf");
    bool typed = false;
    ASSERT_NO_FATAL_FAILURE(printByMenu(pdf, &typed));
    EXPECT_TRUE(typed);
    EXPECT_EQ(lastPrintedPdfPath(), pdf);
    PrintedPage page = rasterisePdfPage(pdf, 100);
    ASSERT_GT(page.width, 0);
}

TEST_F(PrintCommand, TheCancelPanelStopsThePrintAndGivesTheFrameBack) {
    // The observer lambda has no captures and reports through statics. This one starts as true, so
    // the later check for false needs the observer to have run and seen a disabled frame.
    static bool frameEnabledWhilePrinting = true;
    static WindowRef panel = nullptr;
    panel = nullptr;
    setPrintPanelObserver([](WindowRef shown) {
        panel = shown;
        frameEnabledWhilePrinting = isWindowEnabled(mainFrameWindow);
        WindowRef button = getDialogItem(shown, 2);
        // A fatal failure here leaves only the lambda; the test body goes on after the print
        // returns.
        ASSERT_NE(button, nullptr);
        clickDialogButton(button);
    });
    std::string pdf = testArtifactPath("print-command-cancelled.pdf");
    AnsweredMessageBoxes boxes(answerOk);
    bool typed = false;
    ASSERT_NO_FATAL_FAILURE(printByMenu(pdf, &typed));
    EXPECT_TRUE(typed);
    // Without this check an observer that never ran would leave a null panel, and the check that
    // the panel is no longer a window could pass for nothing.
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(frameEnabledWhilePrinting);
    EXPECT_TRUE(isWindowEnabled(mainFrameWindow));
    EXPECT_FALSE(isWindow(panel));
    EXPECT_EQ(printCancelPanel(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PrintCommand, CancelInTheFileDialogPrintsNothingAndSaysNothing) {
    setFileDialogResponder(cancelFileDialog);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Print"));
    pumpProgramFor(200);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(lastPrintedPdfPath(), "");
    EXPECT_TRUE(isWindowEnabled(mainFrameWindow));
}

// The wireframe model is drawn anew for the page without the grid the screen shows: the
// grid's pixels away from the model are white on the page, the nodes are on it where
// the 4 % corner and the page's scale put them.
TEST_F(PrintCommand, TheWireframeModelPrintsWithoutItsGrid) {
    ASSERT_EQ(DisplayMode, displayWireframe);
    const uint8_t gl = openGlOn;
    // The switch is a global, so its old value is kept in gl and put back at the end, after both
    // the screen picture and the print.
    openGlOn = 0;
    gridPlanes.gridShown = 1;
    for (uint8_t& shown : gridPlanes.planeShown) shown = 1;
    redrawGraphicView(0, true, true);
    pumpProgramFor(200);
    saveScreenshot(mainFrameWindow, "print-command-wireframe-screen");
    BitmapRef screen = getSelectedBitmap(ViewCanvas.dc);
    ASSERT_NE(screen, nullptr);
    const int32_t w = getBitmapWidth(screen), h = getBitmapHeight(screen), stride = getBitmapStride(screen);
    uint8_t* bits = copyBitmapBits(screen);
    // The bounds start inverted, so the first node replaces both of them; after the loop they
    // frame all projected nodes in window pixels.
    int32_t low[2] = {1 << 30, 1 << 30}, high[2] = {-(1 << 30), -(1 << 30)};
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        int32_t at[2];
        projectPointToWindow(modelTables.nodeTable[i]->coordinates, at);
        nodes.emplace_back(at[0], at[1]);
        for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], at[k]), high[k] = std::max(high[k], at[k]);
    }
    // The screen's grid: drawn pixels well away from the model (and from the logo corner).
    std::vector<std::pair<int32_t, int32_t>> grid;
    for (int32_t y = 60; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // A pixel is skipped only when it lies inside the widened frame on both axes. With
            // nodes from x 200 to 700, columns 189 to 711 are left out, but only in rows that are
            // near the model too.
            if (x > low[0] - 12 && x < high[0] + 12 && y > low[1] - 12 && y < high[1] + 12) continue;
            const uint8_t* p = bits + (size_t)y * stride + (size_t)x * 4;
            // The sum of three channels is compared with 720, so anything clearly off white
            // counts: 230 in each channel gives 690 and is kept, 245 gives 735 and is not.
            if (p[0] + p[1] + p[2] < 3 * 240) grid.emplace_back(x, y);
        }
    // The nodes of the strip's two ends, on the lines the screen draws.
    std::vector<std::pair<int32_t, int32_t>> drawnNodes;
    for (const auto& n : nodes) {
        // Only nodes in the leftmost or rightmost projected column are candidates.
        if (n.first != low[0] && n.first != high[0]) continue;
        bool dark = false;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                int32_t x = n.first + dx, y = n.second + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const uint8_t* p = bits + (size_t)y * stride + (size_t)x * 4;
                // Projection yields whole pixels, so the drawn line may lie one pixel off; the
                // nine pixels around the node are searched. Nodes with nothing dark near them are
                // dropped and not demanded of the page.
                dark = dark || p[0] + p[1] + p[2] < 3 * 120;
            }
        if (dark) drawnNodes.push_back(n);
    }
    freeBitmapBits(bits);
    // An empty list would make the later count of zero printed grid pixels pass without proving
    // anything.
    ASSERT_GE(grid.size(), 10u) << "the screen shows the grid";
    ASSERT_GE(drawnNodes.size(), 2u) << "the screen shows the model";
    PixelRect client;
    getClientRect(programMainView(), &client);

    std::string pdf = testArtifactPath("print-command-wireframe.pdf");
    ASSERT_TRUE(printToPdfFromMenu(pdf));
    PrintedPage page = rasterisePdfPage(pdf, 150);
    ASSERT_GT(page.width, 0);
    double scale = printerPageScale(page.width, page.height, client.right - client.left, client.bottom - client.top);
    auto place = [&](const std::pair<int32_t, int32_t>& p) {
        // The page position is a 4 % margin plus the scaled centre of the screen pixel, cut to a
        // whole number. On a page 1240 wide at scale 1.5, x 100 gives 49.6 + 150.75 = 200.35, so
        // 200.
        return std::make_pair((int32_t)(page.width * 0.04 + (p.first + 0.5) * scale),
                              (int32_t)(page.height * 0.04 + (p.second + 0.5) * scale));
    };
    size_t printedGrid = 0;
    for (const auto& g : grid) {
        auto [x, y] = place(g);
        printedGrid += page.anyNear(x, y, 0, [](int r, int g, int b) { return r + g + b < 3 * 240; }) ? 1 : 0;
    }
    EXPECT_EQ(printedGrid, 0u) << "of " << grid.size() << " grid pixels";
    for (const auto& n : drawnNodes) {
        auto [x, y] = place(n);
        // Nodes are searched with a reach of 2, against 0 for the grid, because a line that is
        // present may still land beside the rounded position.
        EXPECT_TRUE(page.anyNear(x, y, 2, [](int r, int g, int b) { return r + g + b < 3 * 160; }))
            << "node at " << n.first << "," << n.second;
    }
    gridPlanes.gridShown = 0;
    openGlOn = gl;
}

}  // namespace

namespace {

// Dark pixels of a picture inside a rectangle.
size_t darkPixelsIn(const uint8_t* bits, int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The right and bottom edges are exclusive, and nothing is clipped: the caller must pass a
    // rectangle that lies inside the bitmap.
    size_t dark = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const uint8_t* p = bits + (size_t)y * stride + (size_t)x * 4;
            dark += p[0] + p[1] + p[2] < 3 * 160 ? 1 : 0;
        }
    return dark;
}

// The line pictures are drawn anew at the printer's scale, not stretched from the screen:
// their one-pixel lines grow in length by the scale but stay one printer pixel wide, so
// the model's dark pixels grow by the scale, where a stretched image's grow by its square.
// The grid stays off the page and the display mode is kept.
TEST_F(PrintCommand, TheLinePicturesAreDrawnAnewAtThePrintersScale) {
    const std::string model = testSettingsFolder() + "/print-dam.mtr";
    std::filesystem::remove(model);
    std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/dam.mtr", model);
    {
        FileDialogTyping typing(model);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramFor(300);
    }
    ASSERT_GT(modelTables.elementCount, 0);
    const uint8_t gl = openGlOn;
    openGlOn = 0;
    const struct {
        const char* item;
        int16_t mode;
    } cases[] = {{"Wireframe", displayWireframe},
                 {"Hidden Removed", displayHiddenLines},
                 {"Hidden Removed With Back", displayHiddenWithBack},
                 {"Outline", displayOutline}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", c.item));
        pumpProgramFor(200);
        // The menu click must really have switched the mode, or the same picture would be measured
        // again under another name.
        ASSERT_EQ(DisplayMode, c.mode);
        saveScreenshot(mainFrameWindow, (std::string("print-command-lines-screen-") + std::to_string(c.mode)).c_str());
        int32_t low[2] = {1 << 30, 1 << 30}, high[2] = {-(1 << 30), -(1 << 30)};
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            int32_t at[2];
            projectPointToWindow(modelTables.nodeTable[i]->coordinates, at);
            for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], at[k]), high[k] = std::max(high[k], at[k]);
        }
        BitmapRef screen = getSelectedBitmap(ViewCanvas.dc);
        ASSERT_NE(screen, nullptr);
        uint8_t* bits = copyBitmapBits(screen);
        // The frame reaches two pixels beyond the nodes on each side. As the far edges are
        // exclusive they get 3: with the highest x at 500, the last column counted is 502.
        const size_t onScreen =
            darkPixelsIn(bits, getBitmapStride(screen), low[0] - 2, low[1] - 2, high[0] + 3, high[1] + 3);
        freeBitmapBits(bits);
        ASSERT_GT(onScreen, 100u);
        PixelRect client;
        getClientRect(programMainView(), &client);

        std::string pdf = testArtifactPath((std::string("print-command-lines-") + std::to_string(c.mode) + ".pdf").c_str());
        ASSERT_TRUE(printToPdfFromMenu(pdf));
        EXPECT_EQ(DisplayMode, c.mode);
        EXPECT_EQ(printScale, 1.0) << "the job's scale ends with it";
        // Read back at the page's own resolution, so a printer pixel is a raster pixel.
        PrintedPage page = rasterisePdfPage(pdf, 300);
        ASSERT_GT(page.width, 0);
        const double scale =
            printerPageScale(page.width, page.height, client.right - client.left, client.bottom - client.top);
        // The upper bound below separates the two ways of drawing only when the scale is well
        // above 1.6. At 2.0 a stretched image gives 4 times the pixels, and the bound allows 3.2
        // times.
        ASSERT_GT(scale, 2.0);
        // Axis 0 uses the page width and 1 its height. Unlike a pixel's centre, a rectangle edge
        // needs no added half.
        auto px = [&](int32_t v, int axis) {
            return (int32_t)((axis ? page.height : page.width) * 0.04 + v * scale);
        };
        size_t onPage = 0;
        // Negative results of page.at are not counted as ink.
        for (int32_t y = px(low[1] - 2, 1); y < px(high[1] + 3, 1); ++y)
            for (int32_t x = px(low[0] - 2, 0); x < px(high[0] + 3, 0); ++x) onPage += page.at(x, y) >= 0 && page.at(x, y) < 160;
        EXPECT_GT(onPage, onScreen * scale * 0.5);
        // The two bounds leave room for line joins and rasterising. With 1000 dark pixels on
        // screen and a scale of 4, the page must hold between 2000 and 6400; stretching would give
        // about 16000.
        EXPECT_LT(onPage, onScreen * scale * 1.6) << "a stretched screen image gives about " << onScreen * scale * scale;
    }
    openGlOn = gl;
}

}  // namespace
