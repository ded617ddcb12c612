// Pictures of the view as a user makes them: "Save Image..." to BMP and image files that
// read back to the view's pixels, "Open Image..." with "Replace" restoring them, the
// overlays and the picture's own window, damaged
// files refused with the view unchanged, "On Whole Window" on the clipboard, and F12
// writing numbered BMP files named after the model.
#include <gtest/gtest.h>

#include "platform/clipboard_text.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/image_files.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/view_images.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

PicturePixels viewNow() {
    PicturePixels p;
    EXPECT_TRUE(readViewPixels(&p));
    return p;
}

PicturePixels readPictureFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    PicturePixels p;
    EXPECT_TRUE(readWholeFile(path.c_str(), &bytes)) << path;
    const char* refusal = isBmpFileName(path.c_str()) ? decodeBmpFile(bytes.data(), bytes.size(), &p)
                                                      : decodeImageFile(bytes.data(), bytes.size(), &p, nullptr);
    EXPECT_EQ(refusal, nullptr) << path;
    return p;
}

// The placement the "Image Placement Option" dialog is answered with.
int16_t placementItem = 4;   // "Replace"
int placementAsked = 0;
void answerPlacement(WindowRef dialog, uint16_t number) {
    if (number != imagePlacementDialog) return;
    ++placementAsked;
    clickDialogButton(getDialogItem(dialog, placementItem));
    saveWindowImage(dialog, testArtifactPath("image-placement.png").c_str());
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class ViewImages : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openGlOn = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
        folder = testSettingsFolder();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
    static bool saveImageAs(const std::string& path) {
        std::filesystem::remove(path);
        FileDialogTyping typing(path);
        if (!chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Save Image...")) return false;
        static std::string wanted;
        wanted = path;
        return pumpProgramUntil([] { return std::filesystem::exists(wanted); }, 10000);
    }
    static bool openImage(const std::string& path) {
        FileDialogTyping typing(path);
        placementAsked = 0;
        setModalDialogObserver(answerPlacement);
        if (!chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Open Image...")) return false;
        static const FileDialogTyping* typist;
        typist = &typing;
        bool done = pumpProgramUntil([] { return typist->typed() && placementAsked > 0; }, 10000);
        pumpFor(100);
        setModalDialogObserver(nullptr);
        return done;
    }
    // Another picture in the view: the model zoomed out.
    static void changeTheView() {
        ASSERT_NE(zoomOutOneNotchAtViewCentre(), 0.0);
        pumpFor(50);
    }
    std::string folder;
};

}  // namespace

TEST_F(ViewImages, ASavedViewReadsBackAndReplacesTheViewPixelForPixel) {
    const PicturePixels shown = viewNow();
    ASSERT_GT(shown.width, 100);
    const std::string bmp = folder + "/view.bmp", img = folder + "/view.img";
    ASSERT_TRUE(saveImageAs(bmp));
    const PicturePixels fromBmp = readPictureFile(bmp);
    // Every row and column of the view.
    EXPECT_EQ(fromBmp.width, shown.width);
    EXPECT_EQ(fromBmp.height, shown.height);
    EXPECT_TRUE(fromBmp.pixels == shown.pixels);
    ASSERT_TRUE(saveImageAs(img));
    EXPECT_TRUE(readPictureFile(img).pixels == shown.pixels);

    changeTheView();
    ASSERT_FALSE(viewNow().pixels == shown.pixels);
    ASSERT_TRUE(openImage(img));
    EXPECT_EQ(placementAsked, 1);
    capture("view-image-replaced.png");
    EXPECT_TRUE(viewNow().pixels == shown.pixels);
    // And the BMP the same way.
    changeTheView();
    ASSERT_TRUE(openImage(bmp));
    EXPECT_TRUE(viewNow().pixels == shown.pixels);
}

TEST_F(ViewImages, DamagedPictureFilesAreRefusedWithANoticeAndTheViewKept) {
    const std::string img = folder + "/good.img", bmp = folder + "/good.bmp";
    ASSERT_TRUE(saveImageAs(img));
    ASSERT_TRUE(saveImageAs(bmp));
    changeTheView();
    const PicturePixels before = viewNow();
    std::vector<uint8_t> good;
    struct Case {
        const char* name;
        const std::string* source;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"count.img", &img, [](std::vector<uint8_t>& b) { b[7] = 0x7f; }},           // byte count beyond the file
        {"cut.img", &img, [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},  // truncated body
        {"packed.img", &img, [](std::vector<uint8_t>& b) { b[2] = 1; }},              // compression flag
        {"offset.bmp", &bmp, [](std::vector<uint8_t>& b) { b[13] = 0x7f; }},          // pixel offset beyond the file
        {"packed.bmp", &bmp, [](std::vector<uint8_t>& b) { b[30] = 1; }},             // compressed
        {"tall.bmp", &bmp, [](std::vector<uint8_t>& b) { b[24] = 0x10; }},            // height beyond the pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(readWholeFile(c.source->c_str(), &good));
        c.damage(good);
        const std::string path = folder + "/" + c.name;
        ASSERT_TRUE(writeWholeFile(path.c_str(), good));
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(openImage(path));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_FALSE(boxes.boxes()[0].text.empty());
        EXPECT_TRUE(viewNow().pixels == before.pixels);
    }
}

TEST_F(ViewImages, OnWholeWindowPutsTheViewOnTheClipboard) {
    const PicturePixels shown = viewNow();
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The clipboard is the display's: a test in another program can put its picture there
    // between our copy and our read, so the copy is made again while that is so.
    for (int attempt = 0; attempt < 4; ++attempt) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Capture Image",
                                              menuHandleById(menuCaptureImage), "On Whole Window"));
        pumpFor(100);
        ASSERT_TRUE(readClipboardPicture(&width, &height, &pixels));
        if (width == shown.width && height == shown.height) break;
    }
    EXPECT_EQ(width, shown.width);
    EXPECT_EQ(height, shown.height);
    EXPECT_TRUE(pixels == shown.pixels);
    // The confirming rectangles are taken off again: the window shows the view as before.
    const Picture before = windowPicture(currentViewWindow);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Capture Image",
                                          menuHandleById(menuCaptureImage), "On Whole Window"));
    pumpFor(100);
    capture("view-captured-after-flash.png");
    const Picture after = windowPicture(currentViewWindow);
    ASSERT_EQ(after.width(), before.width());
    ASSERT_EQ(after.height(), before.height());
    int32_t differing = 0;
    for (int32_t y = 0; y < after.height(); ++y)
        for (int32_t x = 0; x < after.width(); ++x) differing += after.at(x, y) != before.at(x, y);
    EXPECT_EQ(differing, 0);
}

// "On Selected Part": the rectangle dragged next in the view goes to the clipboard 1:1,
// the tool untouched; a click without a drag copies nothing and disarms the capture.
TEST_F(ViewImages, OnSelectedPartPutsTheDraggedRectangleOnTheClipboard) {
    const PicturePixels shown = viewNow();
    auto choosePart = [] {
        return chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Capture Image", menuHandleById(menuCaptureImage),
                                         "On Selected Part");
    };
    ASSERT_TRUE(putPictureOnClipboard(1, 1, std::vector<uint32_t>{0x123456u}.data()));
    ASSERT_TRUE(choosePart());
    pumpFor(50);
    ASSERT_TRUE(isViewCaptureArmed());
    const int16_t tool = toolState[wordCurrentTool];
    const PixelPoint from{120, 90}, to{260, 170};
    dragInView({from, {180, 120}, to});
    ASSERT_TRUE(pumpProgramUntil([] { return !isViewCaptureArmed(); }, 3000));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], tool);
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(readClipboardPicture(&width, &height, &pixels));
    ASSERT_EQ(width, to.x - from.x + 1);
    ASSERT_EQ(height, to.y - from.y + 1);
    int32_t differing = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            differing += pixels[(size_t)y * width + x] != shown.pixels[(size_t)(from.y + y) * shown.width + from.x + x];
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(viewNow().pixels == shown.pixels) << "the band is taken off the view";

    // Armed again, a click: nothing copied, the capture disarmed.
    ASSERT_TRUE(putPictureOnClipboard(1, 1, std::vector<uint32_t>{0x123456u}.data()));
    ASSERT_TRUE(choosePart());
    pumpFor(50);
    ASSERT_TRUE(isViewCaptureArmed());
    clickInView(200, 150);
    ASSERT_TRUE(pumpProgramUntil([] { return !isViewCaptureArmed(); }, 3000));
    ASSERT_TRUE(readClipboardPicture(&width, &height, &pixels));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

TEST_F(ViewImages, F12TwiceWritesTwoNumberedBmpFilesNamedAfterTheModel) {
    const std::string model = folder + "/bridge.mtr";
    std::filesystem::copy_file(std::filesystem::path(QUADRIVEL_TEST_DATA) / "model-files" / "drawing.mtr", model,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(openModelFileFromMenu(model, "bridge.mtr"));
    openGlOn = 0;
    redrawGraphicView(0, true, true);
    pumpFor(50);
    for (const char* name : {"bridge1.BMP", "bridge2.BMP"}) std::filesystem::remove(folder + "/" + name);
    const PicturePixels shown = viewNow();
    for (int i = 0; i < 2; ++i) {
        activateWindowForInput(currentViewWindow);
        setFocusWindow(currentViewWindow);
        pumpFor(40);
        simulateKey(vkF12);
        pumpFor(60);
    }
    for (const char* name : {"bridge1.BMP", "bridge2.BMP"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_TRUE(readPictureFile(path).pixels == shown.pixels);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/bridge3.BMP"));
}

// A picture of the background colour with a few marks, smaller than the view, placed
// "Overlay": the marks stand over the view, nothing else changes; "Overlay Reverse":
// the view turns to the background where the marks are; "New window": the picture in a
// window of its own and the view untouched. A picture wider and taller than the view
// touches the view's area only, an all-background one placed in reverse changes nothing.
TEST_F(ViewImages, OverlaysPutOnlyThePictureMarksOverTheViewAndNewWindowShowsItAlone) {
    const PicturePixels shown = viewNow();
    ASSERT_GT(shown.width, 200);
    const uint32_t background = isLightBackground() ? 0xffffffu : 0u;
    auto pictureOf = [&](int32_t width, int32_t height) {
        PicturePixels p;
        p.width = width, p.height = height;
        p.pixels.assign((size_t)width * height, background);
        return p;
    };
    const uint32_t mark = 0x3366ccu;
    PicturePixels small = pictureOf(120, 90);
    for (int32_t x = 10; x < 110; ++x) small.pixels[(size_t)45 * 120 + x] = mark;
    for (int32_t y = 5; y < 85; ++y) small.pixels[(size_t)y * 120 + 60] = mark;
    const std::string path = folder + "/marks.img";
    ASSERT_TRUE(writeWholeFile(path.c_str(), encodeImageFile(small, 0)));
    auto expectedAfter = [&](const PicturePixels& picture, bool reverse) {
        PicturePixels want = shown;
        for (int32_t y = 0; y < picture.height && y < want.height; ++y)
            for (int32_t x = 0; x < picture.width && x < want.width; ++x) {
                const uint32_t p = picture.pixels[(size_t)y * picture.width + x];
                if (p != background) want.pixels[(size_t)y * want.width + x] = reverse ? background : p;
            }
        return want;
    };
    const struct {
        int16_t item;
        bool reverse;
        const char* shot;
    } overlays[] = {{5, false, "view-image-overlay.png"}, {6, true, "view-image-overlay-reverse.png"}};
    for (const auto& c : overlays) {
        SCOPED_TRACE(c.shot);
        redrawGraphicView(0, true, true);
        pumpFor(50);
        ASSERT_TRUE(viewNow().pixels == shown.pixels);
        placementItem = c.item;
        ASSERT_TRUE(openImage(path));
        capture(c.shot);
        const PicturePixels after = viewNow();
        int32_t differing = 0;
        const PicturePixels want = expectedAfter(small, c.reverse);
        for (size_t i = 0; i < want.pixels.size(); ++i) differing += after.pixels[i] != want.pixels[i];
        EXPECT_EQ(differing, 0);
    }

    // Larger than the view: marks past its right and lower edges are left out.
    redrawGraphicView(0, true, true);
    pumpFor(50);
    PicturePixels large = pictureOf(shown.width + 40, shown.height + 30);
    for (int32_t x = 0; x < large.width; ++x) large.pixels[(size_t)(shown.height - 2) * large.width + x] = mark;
    for (int32_t y = 0; y < large.height; ++y) large.pixels[(size_t)y * large.width + shown.width + 10] = mark;
    ASSERT_TRUE(writeWholeFile(path.c_str(), encodeImageFile(large, 0)));
    placementItem = 5;
    ASSERT_TRUE(openImage(path));
    EXPECT_TRUE(viewNow().pixels == expectedAfter(large, false).pixels);
    // All background, in reverse: nothing changes.
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_TRUE(writeWholeFile(path.c_str(), encodeImageFile(pictureOf(200, 100), 0)));
    placementItem = 6;
    ASSERT_TRUE(openImage(path));
    EXPECT_TRUE(viewNow().pixels == shown.pixels);

    // "New window": the picture alone in its own window, the view as it was.
    ASSERT_TRUE(writeWholeFile(path.c_str(), encodeImageFile(small, 0)));
    placementItem = 3;
    ASSERT_TRUE(openImage(path));
    ASSERT_NE(viewImageWindow(), nullptr);
    EXPECT_TRUE(viewNow().pixels == shown.pixels);
    saveWindowImage(viewImageWindow(), testArtifactPath("view-image-new-window.png").c_str());
    const Picture own = windowPicture(viewImageWindow());
    int32_t differing = 0;
    for (int32_t y = 0; y < small.height; ++y)
        for (int32_t x = 0; x < small.width; ++x)
            differing += (own.at(x, y) & 0xffffffu) != ((small.pixels[(size_t)y * small.width + x] & 0xff00u) |
                                                        (small.pixels[(size_t)y * small.width + x] >> 16 & 0xffu) |
                                                        (small.pixels[(size_t)y * small.width + x] & 0xffu) << 16);
    EXPECT_EQ(differing, 0);
    // One picture window at a time: "Open Image..." is greyed until the user closes it.
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Postpro", "Open Image...") & menuEntryGrayed);
    sendMessage(viewImageWindow(), msgClose, 0, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return viewImageWindow() == nullptr; }, 5000));
    EXPECT_FALSE(menuItemState(mainFrameWindow, "Postpro", "Open Image...") & menuEntryGrayed);
    placementItem = 3;
    ASSERT_TRUE(openImage(path));   // and it opens again
    ASSERT_NE(viewImageWindow(), nullptr);
    closeImageWindow();
    EXPECT_FALSE(menuItemState(mainFrameWindow, "Postpro", "Open Image...") & menuEntryGrayed);
    placementItem = 4;
}
