// The font cache and its selectors, the printer fonts and the dialog fonts.
#include <gtest/gtest.h>

#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/window_wrappers.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

struct FontMessage {
    WindowRef window;
    uintptr_t font;
    intptr_t lng;
};
std::vector<FontMessage> fontMessages;

intptr_t recordingProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgSetFont) fontMessages.push_back(FontMessage{window, word, lng});
    return defaultWindowProc(window, message, word, lng);
}

class Fonts : public testing::Test {
protected:
    OffscreenImage image = {nullptr, nullptr, nullptr};
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        OutputTarget = outputToWindow;
        createFontCache();
        createDialogFonts();
        ASSERT_TRUE(createOffscreenImage(&image, nullptr, 0, 0, 99, 49));
    }
    void TearDown() override { deleteOffscreenImage(&image); }
    FontRef selected() { return getSelectedFont(currentDrawingDc.dc); }
};

TEST_F(Fonts, EveryCachedFontIsMadeWithTheCellHeightAskedFor) {
    const int32_t heights[fontCacheSize] = {10, 12, 13, 14, 16, 18, 13, 15, 16, 18, 10, 10,
                                            12, 12, 13, 13, 14, 14, 10, 12, 14, 16, 16};
    for (int i = 0; i < fontCacheSize; ++i) {
        ASSERT_NE(FontCache[i], nullptr) << "entry " << i + 1;
        EXPECT_EQ(getFontHeight(FontCache[i]), heights[i]) << "entry " << i + 1;
        selectFont(FontCache[i]);
        int32_t width, height;
        measureTextExtent("Ag", &width, &height);
        EXPECT_LE(height, heights[i]) << "entry " << i + 1;
        EXPECT_GE(height, heights[i] - 2) << "entry " << i + 1;
        EXPECT_TRUE(isCachedFont(FontCache[i]));
    }
    EXPECT_FALSE(isCachedFont(dialogFonts.dialogFont));
    EXPECT_FALSE(isCachedFont(nullptr));
}

TEST_F(Fonts, BoldComesFromTheFaceName) {
    int32_t plainWidth, boldWidth, height;
    selectFontArial16();
    measureTextExtent("Displacement", &plainWidth, &height);
    selectFontArialBold16();
    measureTextExtent("Displacement", &boldWidth, &height);
    EXPECT_GT(boldWidth, plainWidth);
}

TEST_F(Fonts, SelectorsReturnThePreviousFont) {
    selectFontArial10();
    EXPECT_EQ(selected(), FontCache[0]);
    EXPECT_EQ(selectSymbolFont14(), FontCache[0]);
    EXPECT_EQ(selected(), FontCache[20]);
    EXPECT_EQ(selectSmallFontArialBold14(), FontCache[20]);
    EXPECT_EQ(selected(), FontCache[17]);
}

TEST_F(Fonts, SizeClassChoosesAmongFourFontsAndOtherClassesSelectNothing) {
    struct Case {
        int16_t sizeClass;
        bool bold, small;
        int entry;     // 1-based; 0 selects nothing
    } cases[] = {
        {9, false, false, 3},  {9, true, false, 7},   {9, false, true, 11},  {9, true, true, 12},
        {10, false, false, 4}, {10, true, false, 8},  {10, false, true, 13}, {10, true, true, 14},
        {11, false, false, 5}, {11, true, false, 9},  {11, false, true, 15}, {11, true, true, 16},
        {12, false, false, 6}, {12, true, false, 10}, {12, false, true, 17}, {12, true, true, 18},
        {8, false, false, 0},  {13, true, true, 0},
    };
    for (const Case& c : cases) {
        selectFontArial18();
        selectFontBySizeClass(c.sizeClass, c.bold, c.small);
        EXPECT_EQ(selected(), c.entry ? FontCache[c.entry - 1] : FontCache[5])
            << c.sizeClass << (c.bold ? " bold" : "") << (c.small ? " small" : "");
    }
}

TEST_F(Fonts, PrinterFontIsOneAndAHalfTimesTheScaledSize) {
    selectFontArial12();
    selectPrinterFont(printerFontKind, 10 * 4.2);
    FontRef first = selected();
    ASSERT_NE(first, FontCache[1]);
    EXPECT_EQ(getFontHeight(first), 63);
    EXPECT_NE(FontCache[1], nullptr);       // the cached font it replaced lives on

    selectPrinterFont(2, 30.0);             // not a printer font kind
    EXPECT_EQ(selected(), first);
    selectPrinterFont(1, 20.0);
    EXPECT_EQ(getFontHeight(selected()), 30);
    selectPrinterFont(4, 8.0);
    EXPECT_EQ(getFontHeight(selected()), 12);
}

TEST_F(Fonts, DialogFontsGoToTheWindowTheHeadlineAndTheEmphasisItem) {
    registerWindowClass(WindowClassSpec{"FontTestDialog", 0, recordingProc, stockBrushGrey, nullptr, nullptr});
    WindowRef dialog = createWindow("FontTestDialog", "dialog", windowStylePopup, 0, 0, 200, 100, nullptr, nullptr);
    WindowRef headline = createWindow("FontTestDialog", "Headline", windowStyleChild, 5, 5, 150, 20, dialog, nullptr);
    WindowRef label = createWindow("FontTestDialog", "Label", windowStyleChild, 5, 40, 150, 20, dialog, nullptr);
    setWindowItemNumber(headline, 9999);
    setWindowItemNumber(label, 12);
    ASSERT_EQ(getDialogItemWindow(dialog, 9999), headline);

    fontMessages.clear();
    applyDialogFont(dialog);
    applyHeadlineFont(dialog);
    applyEmphasisFont(dialog, 12);
    applyEmphasisFont(dialog, 13);     // no such item
    ASSERT_EQ(fontMessages.size(), 3u);
    EXPECT_EQ(fontMessages[0].window, dialog);
    EXPECT_EQ(fontMessages[0].font, (uintptr_t)dialogFonts.dialogFont);
    EXPECT_EQ(fontMessages[1].window, headline);
    EXPECT_EQ(fontMessages[1].font, (uintptr_t)dialogFonts.headlineFont);
    EXPECT_EQ(fontMessages[2].window, label);
    EXPECT_EQ(fontMessages[2].font, (uintptr_t)dialogFonts.emphasisFont);
    for (const FontMessage& m : fontMessages) EXPECT_EQ(m.lng, 65536);
    EXPECT_EQ(getFontHeight(dialogFonts.headlineFont), 16);
    EXPECT_EQ(getFontHeight(dialogFonts.emphasisFont), 14);

    // A dialog without a headline keeps its font.
    fontMessages.clear();
    destroyWindow(headline);
    applyHeadlineFont(dialog);
    EXPECT_TRUE(fontMessages.empty());
    destroyWindow(dialog);
}

}  // namespace
