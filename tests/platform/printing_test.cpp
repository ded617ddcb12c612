// Printing one page: the picture scaled to 92 % of the page from a corner 4 % inside it,
// clipped to the page set-up's margins counted in whole inches; the page set-up dialog
// and the PDF file answered as a user does, the page read back as pixels; the cancel
// panel abandons the job and leaves no page.
#include <gtest/gtest.h>

#include "platform/device_contexts.h"
#include "platform/drawing_surface.h"
#include "platform/printing.h"
#include "platform/window_system.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <QPainter>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

TEST(PrintingPage, MarginsCountInWholeInchesAndThePictureFillsNinetyTwoPercent) {
    struct Case {
        int32_t margin, dpi, offset;
        PixelRect expected;
    } cases[] = {
        {0, 600, 0, {0, 0, 4800, 6600}},
        {750, 600, 0, {0, 0, 4800, 6600}},        // three quarters of an inch is none
        {1000, 600, 0, {600, 600, 4200, 6000}},
        {1999, 600, 0, {600, 600, 4200, 6000}},
        {2000, 300, 25, {575, 575, 4175, 5975}},  // the physical offset moves the whole rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        PixelRect r = computePrintableRect(PageMargins{c.margin, c.margin, c.margin, c.margin}, c.dpi, c.dpi, 4800,
                                           6600, c.offset, c.offset);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // 4416 / 1000 against 6072 / 500: the width decides.
    EXPECT_DOUBLE_EQ(printerPageScale(4800, 6600, 1000, 500), 4.416);
    EXPECT_DOUBLE_EQ(printerPageScale(4800, 6600, 500, 1000), 6.072);
}

class PrintingToPdf : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_FALSE(isPrinterAvailable()) << "these tests print to a PDF file, as a system without a printer does";
        setPageSetupDefaults();
    }
    void TearDown() override {
        setPrintPanelObserver(nullptr);
        setPageSetupDefaults();
    }
    static bool pageSetUp(double inches) {
        PageSetupAnswer answer(inches);
        bool accepted = runPageSetup(nullptr);
        return accepted && answer.answered();
    }
    // A white picture of 1000 x 500 with a black 10 x 10 marker at (500, 250), or all black.
    static BitmapRef picture(bool black) {
        BitmapRef bitmap = createCompatibleBitmap(nullptr, 1000, 500);
        bitmap->image.fill(black ? Qt::black : Qt::white);
        if (!black) {
            QPainter painter(&bitmap->image);
            painter.fillRect(500, 250, 10, 10, Qt::black);
        }
        return bitmap;
    }
    static bool printTo(const std::string& pdf, BitmapRef bitmap) {
        std::filesystem::remove(pdf);
        FileDialogTyping typing(pdf);
        return printBitmapPage(nullptr, bitmap) && typing.typed();
    }
};

TEST_F(PrintingToPdf, TheMarkerLandsWhereTheCornerAndTheScalePutIt) {
    ASSERT_TRUE(pageSetUp(0.75));
    EXPECT_EQ(pageSetupMargins().left, 750);
    EXPECT_EQ(pageSetupMargins().bottom, 750);
    BitmapRef bitmap = picture(false);
    std::string pdf = testArtifactPath("printed-marker.pdf");
    ASSERT_TRUE(printTo(pdf, bitmap));
    deleteGdiObject(bitmap);
    PrintedPage page = rasterisePdfPage(pdf, 100);
    ASSERT_GT(page.width, 0);
    // The landscape picture on the page as it came: 4 % in, 92 % of the width.
    double scale = printerPageScale(page.width, page.height, 1000, 500);
    int32_t x = (int32_t)(page.width * 0.04 + 505 * scale), y = (int32_t)(page.height * 0.04 + 255 * scale);
    EXPECT_LT(page.at(x, y), 64) << x << "," << y;
    // Two pixels past the marker's scaled edge the page is white.
    EXPECT_GT(page.at((int32_t)(page.width * 0.04 + 510 * scale) + 2, y), 192);
    EXPECT_GT(page.at(x, (int32_t)(page.height * 0.04 + 260 * scale) + 2), 192);
    EXPECT_GT(page.at(x, (int32_t)(page.height * 0.04 + 250 * scale) - 2), 192);
}

TEST_F(PrintingToPdf, AOneInchMarginClipsAnInchInsideTheCornerAndThreeQuartersDoNot) {
    BitmapRef bitmap = picture(true);
    const int32_t dpi = 100;
    for (double inches : {0.75, 1.0}) {
        SCOPED_TRACE(inches);
        ASSERT_TRUE(pageSetUp(inches));
        std::string pdf = testArtifactPath(inches < 1 ? "printed-margin-750.pdf" : "printed-margin-1000.pdf");
        ASSERT_TRUE(printTo(pdf, bitmap));
        PrintedPage page = rasterisePdfPage(pdf, dpi);
        ASSERT_GT(page.width, 0);
        int32_t cornerX = (int32_t)(page.width * 0.04), cornerY = (int32_t)(page.height * 0.04);
        int32_t cut = inches < 1 ? 0 : dpi;
        // Black from the clip's edge on, white before it.
        EXPECT_LT(page.at(cornerX + cut + 3, cornerY + cut + 3), 64);
        if (cut) {
            EXPECT_GT(page.at(cornerX + cut - 3, cornerY + cut + 3), 192);
            EXPECT_GT(page.at(cornerX + cut + 3, cornerY + cut - 3), 192);
        }
    }
    deleteGdiObject(bitmap);
}

TEST_F(PrintingToPdf, TheCancelPanelAbandonsTheJobAndLeavesNoPage) {
    static WindowRef seenPanel = nullptr;
    seenPanel = nullptr;
    setPrintPanelObserver([](WindowRef panel) {
        seenPanel = panel;
        EXPECT_TRUE(isWindowVisible(panel));
        postMessage(panel, msgCommand, 2, 0);   // the panel's Cancel
    });
    BitmapRef bitmap = picture(true);
    std::string pdf = testArtifactPath("printed-cancelled.pdf");
    EXPECT_FALSE(printTo(pdf, bitmap));
    deleteGdiObject(bitmap);
    ASSERT_NE(seenPanel, nullptr);
    EXPECT_FALSE(isWindow(seenPanel));
    EXPECT_EQ(printCancelPanel(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(lastPrintedPdfPath(), "");
}

}  // namespace
