// The animation player as the user meets it: Postpro > "Play Animation..." opens a
// recorded file, the frames play back and forth on the player's timer and show pixel for
// pixel (the last row too), the tool bar pauses, steps, deletes frames through "Frames to
// Delete" and writes each shown frame once as a ".BMP" file; a damaged file is refused
// and a resized player paints its frame again.
#include <gtest/gtest.h>

#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "results/animation_files.h"
#include "results/animation_player.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const PixelRect frameRect = {0, 0, 59, 39};   // 60 x 40, inclusive

// Frame k: a colour of its own, its last row another, so a lost row shows.
uint32_t frameColour(int k) { return rgbColor((uint8_t)(40 + 50 * (k % 4)), (uint8_t)(200 - 20 * k), (uint8_t)(17 * k)); }
uint32_t lastRowColour(int k) { return rgbColor((uint8_t)(250 - k), 5, (uint8_t)(100 + k)); }
std::vector<uint8_t> framePixels(int k) {
    std::vector<uint8_t> p((size_t)animationFrameBytes(frameRect));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            uint32_t c = y == 39 ? lastRowColour(k) : frameColour(k);
            uint8_t* px = &p[((size_t)y * 60 + x) * 4];
            px[0] = (uint8_t)(c >> 16), px[1] = (uint8_t)(c >> 8), px[2] = (uint8_t)c, px[3] = 0;
        }
    return p;
}

std::string record(const std::string& path, int frames) {
    AnimationWriter writer;
    EXPECT_TRUE(writer.open(path.c_str(), frames, frameRect));
    for (int k = 0; k < frames; ++k) {
        std::vector<uint8_t> p = framePixels(k);
        EXPECT_TRUE(writer.addFrame(p.data(), (int32_t)p.size(), (int16_t)k));
    }
    EXPECT_TRUE(writer.finish());
    return path;
}

class AnimationPlayerInFrame : public InRunningFrame<EmptyModel> {
protected:
    void SetUp() override {
        InRunningFrame<EmptyModel>::SetUp();
        static int serial = 0;
        folder = testSettingsFolder() + "/player-" + std::to_string(++serial);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        closeAnimationPlayer();
        setModalDialogObserver(nullptr);
        InRunningFrame<EmptyModel>::TearDown();
    }
    // Postpro > "Play Animation..." with the path typed into the Open dialog.
    void playFromTheMenu(const std::string& path) {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Play Animation..."));
        pumpProgramFor(100);
        EXPECT_TRUE(typing.typed());
    }
    // The colour of the player's frame area at a frame pixel.
    static uint32_t shownAt(int x, int y) {
        DcRef dc = getWindowDc(animationPlayerWindow());
        uint32_t c = getPixelColor(dc, x, playerBarHeight + y);
        releaseDc(dc);
        return c;
    }
    static void clickPlayerButton(int16_t command) {
        WindowRef bar = animationPlayer().bar;
        ASSERT_NE(bar, nullptr);
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, command, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(60);
    }
    std::string folder;
};

TEST_F(AnimationPlayerInFrame, PlaysTheFramesBackAndForthPixelForPixel) {
    std::string path = record(folder + "/three.ani", 3);
    ASSERT_NO_FATAL_FAILURE(playFromTheMenu(path));
    ASSERT_NE(animationPlayerWindow(), nullptr);
    EXPECT_EQ(animationPlayer().table.frameCount(), 3);
    ASSERT_TRUE(pumpUntil([] { return animationPlayer().shownFrames.size() >= 7; }, 10000));
    std::vector<int32_t> order(animationPlayer().shownFrames.begin(), animationPlayer().shownFrames.begin() + 7);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 1, 0, 1, 2}));   // the timer's steps
    // Paused, then stepped: each frame shows whole, its last row included.
    clickPlayerButton(playerPause);
    EXPECT_FALSE(animationPlayer().playing);
    while (animationPlayer().currentFrame > 0) clickPlayerButton(playerStepBack);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        if (k > 0) clickPlayerButton(playerStepOn);
        EXPECT_EQ(animationPlayer().lastShownFrame, k);
        EXPECT_EQ(shownAt(0, 0), frameColour(k));
        EXPECT_EQ(shownAt(59, 38), frameColour(k));
        EXPECT_EQ(shownAt(30, 39), lastRowColour(k));
    }
    saveScreenshot(animationPlayerWindow(), "animation-player-frame-three");
    // On the last frame "One step forward" only pauses.
    clickPlayerButton(playerStepOn);
    EXPECT_EQ(animationPlayer().currentFrame, 2);
    // A resized player paints its frame again.
    PixelRect outer;
    getWindowRect(animationPlayerWindow(), &outer);
    setWindowSize(animationPlayerWindow(), outer.right - outer.left + 40, outer.bottom - outer.top + 30);
    pumpFor(100);
    EXPECT_EQ(shownAt(30, 39), lastRowColour(2));
    EXPECT_EQ(shownAt(60 + 20, 10), rgbColor(255, 255, 255));   // beside the frame: erased
    // The close box ends the player.
    sendMessage(animationPlayerWindow(), msgClose, 0, 0);
    pumpFor(30);
    EXPECT_EQ(animationPlayerWindow(), nullptr);
}

TEST_F(AnimationPlayerInFrame, FramesAreDeletedFromTheToolBarAndShownFramesWrittenOnceAsBitmaps) {
    std::string path = record(folder + "/Bridge.Stage2.ani", 10);
    ASSERT_NO_FATAL_FAILURE(playFromTheMenu(path));
    ASSERT_NE(animationPlayerWindow(), nullptr);
    clickPlayerButton(playerPause);
    while (animationPlayer().currentFrame > 0) clickPlayerButton(playerStepBack);
    // "Create bitmap files", then forward over frames 2 and 3 and back over 2.
    animationPlayer().bitmapFolder = folder;
    clickPlayerButton(playerBitmapFiles);
    EXPECT_TRUE(animationPlayer().bitmapExport);
    for (int16_t step : {playerStepOn, playerStepOn, playerStepBack}) clickPlayerButton(step);
    for (int k : {2, 3}) {
        SCOPED_TRACE(k);
        std::string bytes = readWholeFile(folder + "/Bridge" + std::to_string(k) + ".BMP");
        BitmapRef bitmap = createBitmapFromBmpBytes((const uint8_t*)bytes.data(), (int32_t)bytes.size());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(getBitmapWidth(bitmap), 60);
        EXPECT_EQ(getBitmapHeight(bitmap), 40);
        std::vector<uint8_t> pixels((size_t)getBitmapStride(bitmap) * 40);
        readBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
        deleteGdiObject(bitmap);
        std::vector<uint8_t> expected = framePixels(k - 1);
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
        EXPECT_EQ(pixels, expected);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/Bridge1.BMP"));   // shown before the switch
    EXPECT_FALSE(std::filesystem::exists(folder + "/Bridge4.BMP"));
    clickPlayerButton(playerBitmapFiles);

    // "Delete animation frame": frames 3 to 5 typed into "Frames to Delete".
    bool answered = false;
    static std::function<void(WindowRef, uint16_t)> script;
    script = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, framesToDeleteDialog);
        answered = true;
        pumpFor(20);
        char text[dialogTextCapacity] = {};
        getDialogItemText(dialog, 3, text);
        EXPECT_STREQ(text, "2");   // the frame shown last
        ASSERT_TRUE(typeIntoDialogItem(dialog, 3, "3"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 4, "5"));
        saveScreenshot(dialog, "frames-to-delete");
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    setModalDialogObserver([](WindowRef dialog, uint16_t number) { script(dialog, number); });
    WindowRef bar = animationPlayer().bar;
    PixelRect r;
    ASSERT_TRUE(getToolBarButtonRect(bar, playerDeleteFrames, &r));
    ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return animationPlayer().table.frameCount() == 7; }, 10000));
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(animationPlayer().playing);   // from frame 0 again
    // The frames kept are the old 1, 2, 6 to 10, in order.
    const int kept[] = {0, 1, 5, 6, 7, 8, 9};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(animationPlayer().table.colorMaps[(size_t)i], kept[i]);
}

TEST_F(AnimationPlayerInFrame, ADamagedFileIsRefusedAndNoPlayerOpens) {
    std::string path = record(folder + "/cut.ani", 3);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_NO_FATAL_FAILURE(playFromTheMenu(path));
    EXPECT_EQ(animationPlayerWindow(), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The animation file is damaged: a frame lies past the end of the file.");
}

}  // namespace
