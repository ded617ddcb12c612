// Frames are read from the file on every step, not cached; the header's offsets let the
// player seek straight to any frame.
#include "results/animation_player.h"

#include "model/companion_files.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "platform/tool_bar_controls.h"

#include <algorithm>
#include <cstring>

namespace {

// Plays a recorded animation by reading one frame at a time from the open file into an offscreen
// image and copying that image to the window. The functions share this one state, so there is one
// player at a time and starting another closes the first. Timer messages end in
// stepAnimationPlayer and tool bar commands in handleAnimationToolbarCommand; both can move
// currentFrame and call showAnimationFrame, which reads the frame and then presents it. Deleting
// and appending need the file closed, rewritten and reopened, in that order, before the next frame
// is read.
AnimationPlayerState player;
// Room for the seven entries of playerButtons. The frame counter starts at this x, and the least
// window width is built on it.
constexpr int32_t barWidth = 7 * toolButtonWidth + 4;

// A button added here needs a wider barWidth and a case in handleAnimationToolbarCommand.
const ToolBarButtonSpec playerButtons[] = {
    {playerPause, 0, "||"}, {playerStepBack, 0, "<|"}, {playerStepOn, 0, "|>"}, {playerPlayOn, 0, ">"},
    {playerDeleteFrames, 0, "Del"}, {playerAppendFrames, 0, "Ins"}, {playerBitmapFiles, 1, "BMP"},
};

enum : int16_t { deleteFromField = 3, deleteToField = 4 };
const DialogItemTemplate deleteItems[] = {
    {itemHeadline, itemStaticText, "Frames to Delete", 6, 4, 128, 12, itemStyleCentred},
    {-1, itemStaticText, "From", 10, 22, 24, 10, 0},
    {deleteFromField, itemEdit, "", 36, 20, 30, 12, 0},
    {-1, itemStaticText, "To", 72, 22, 14, 10, 0},
    {deleteToField, itemEdit, "", 88, 20, 30, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 48, 46, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 74, 48, 46, 14, 0},
};

// The fields show frames counted from 1 while the state counts from 0, so typing 5 stores 4. Edits
// go straight into deleteFirst and deleteLast, which are therefore current when O.K. ends the
// dialog; after Cancel the caller does not use them.
intptr_t framesToDeleteDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        // Both ends start at the frame on the screen. currentFrame would not do, because playback
        // has already moved it on to the next frame.
        player.deleteFirst = player.deleteLast = player.lastShownFrame;
        setDialogItemInt(dialog, deleteFromField, player.deleteFirst + 1);
        setDialogItemInt(dialog, deleteToField, player.deleteLast + 1);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    int32_t v = 0;
    // While getDialogItemInt returns false, the last number that was read stays in force.
    if (control == deleteFromField && getDialogItemInt(dialog, control, &v)) player.deleteFirst = v - 1;
    else if (control == deleteToField && getDialogItemInt(dialog, control, &v)) player.deleteLast = v - 1;
    else if (control == itemOk || control == itemCancel) endDialog(dialog, control);
    return 1;
}

const DialogTemplate playerTemplates[] = {
    {framesToDeleteDialog, "Frames to Delete", 140, 70, deleteItems, (int32_t)(sizeof deleteItems / sizeof deleteItems[0]),
     framesToDeleteDialogProc},
};
DialogTemplateTable playerTemplateTable(playerTemplates, 1);

// "runs/beam.ani" gives "beam.ani"; a path without a slash comes back whole.
std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the header again after an edit; false leaves the player paused on what it had.
bool reopenFile() {
    // The edit commands close the file and null the pointer beforehand; the test keeps it from
    // being closed twice.
    if (player.file) std::fclose(player.file);
    player.file = std::fopen(player.path.c_str(), "rb");
    const char* refusal = nullptr;
    AnimationFrameTable table;
    if (!player.file || !readAnimationHeader(player.file, &table, &refusal)) {
        // refusal is still null when the file could not be opened at all.
        if (refusal) reportNotice(refusal);
        return false;
    }
    player.table = std::move(table);
    player.bitmapWritten.resize((size_t)player.table.frameCount(), 0);
    return true;
}

void drawFrameCounter() {
    WindowRef w = player.window;
    PixelRect client;
    getClientRect(w, &client);
    DcRef dc = getWindowDc(w);
    DcRef previous;
    getCurrentDrawingDc(&previous);
    setCurrentDrawingDc(dc);
    int32_t left = barWidth;
    BrushRef white = createSolidBrush(rgbColor(255, 255, 255));
    BrushRef kept = currentFillBrush;
    currentFillBrush = white;
    PixelRect strip;
    setPixelRect(&strip, left, 0, client.right, playerBarHeight);
    fillRectWithCurrentBrush(strip);
    // The earlier brush goes back before the white one is deleted, so currentFillBrush does not go
    // on naming a deleted brush.
    currentFillBrush = kept;
    deleteGdiObject(white);
    char text[64];
    std::snprintf(text, sizeof text, "%4d,  Total = %d", (int)(player.currentFrame + 1), (int)player.table.frameCount());
    setTextColor(rgbColor(0, 0, 0));
    // Text with a transparent background does not wipe what lies under it, which is why the strip
    // is filled white first.
    setTransparentBackground(true);
    drawTextAt(left + 6, 14, text);
    setCurrentDrawingDc(previous);
    releaseDc(dc);
}

// Saves what the image holds, so the frame's pixels must be in it already. With the base name
// "beam" and currentFrame 4 the file is "beam5.BMP".
void saveFrameAsBitmap() {
    size_t frame = (size_t)player.currentFrame;
    if (frame >= player.bitmapWritten.size() || player.bitmapWritten[frame]) return;
    std::string name = player.baseName + std::to_string(player.currentFrame + 1) + ".BMP";
    if (!player.bitmapFolder.empty()) name = player.bitmapFolder + "/" + name;
    // Marked before the write: playback returns to the same frames again and again, and a failing
    // write would otherwise repeat its notice on each pass.
    player.bitmapWritten[frame] = 1;
    if (!saveBitmapAsBmpFile(player.image.bitmap, name.c_str())) reportNoticeFormat("%s cannot be written.", name.c_str());
}

}  // namespace

AnimationPlayerState& animationPlayer() { return player; }
WindowRef animationPlayerWindow() { return player.window; }

bool startAnimationPlayer(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        reportNoticeFormat("The animation file %s cannot be opened.", path);
        return false;
    }
    AnimationFrameTable table;
    const char* refusal = nullptr;
    if (!readAnimationHeader(file, &table, &refusal)) {
        std::fclose(file);
        reportNotice(refusal);
        return false;
    }
    // The running player goes only after the new header has passed, so a refused file leaves it
    // playing. Closing resets the shared state and must therefore come before the new file and
    // table are stored in it.
    if (player.window) closeAnimationPlayer();
    player.file = file;
    player.path = path;
    player.table = std::move(table);
    // An empty file shows its notice in a window of some size.
    PixelRect frame = player.table.frameCount() > 0 ? player.table.rects[0] : PixelRect{0, 0, 299, 99};
    // The width is never less than the tool bar and 130 pixels for the counter, even for a narrow
    // frame. Rectangles are inclusive, hence the + 1: a frame with bottom 479 has 480 rows and,
    // with the 24 of the bar, a window height of 504.
    int32_t width = std::max<int32_t>(frame.right - frame.left + 1, barWidth + 130);
    int32_t height = frame.bottom - frame.top + 1 + playerBarHeight;
    // Without a program frame r.right stays 0 and the window is placed at x = 0, as is one wider
    // than the frame.
    PixelRect r = {0, 0, 0, 0};
    if (WindowRef owner = programFrameWindow()) getClientRect(owner, &r);
    std::string title = fileNameOf(player.path);
    // The class of the program's auxiliary windows: it passes paint, size, close, timer
    // and tool bar messages on to the player.
    player.window = createWindow("AuxWindow", title.c_str(),
                                 windowStyleOverlapped | windowStyleTopMost | windowStyleClipChildren |
                                     windowStyleClipSiblings,
                                 std::max(0, r.right - width), 0, width, height, nullptr, programMainView());
    if (!player.window) {
        std::fclose(player.file);
        // Clears the closed file and the stored table as well, so nothing later takes the player
        // for open.
        player = AnimationPlayerState{};
        reportNotice("The animation player cannot be opened.");
        return false;
    }
    player.currentFrame = player.lastShownFrame = 0;
    player.frameStep = 1;
    player.bitmapWritten.assign((size_t)player.table.frameCount(), 0);
    // "beam.v2.ani" gives "beam". Without a dot find returns npos, and the limit of 254 then cuts
    // the length.
    player.baseName = title.substr(0, std::min<size_t>(title.find('.'), 254));
    player.shownFrames.clear();
    player.bar = createToolBarWindow(player.window, 0, 0, barWidth, playerBarHeight, toolBarLine);
    if (player.bar) {
        addToolBarButtons(player.bar, playerButtons, (int32_t)(sizeof playerButtons / sizeof playerButtons[0]));
        for (const ToolBarButtonSpec& button : playerButtons)
            setToolBarButtonState(player.bar, button.command, true, false, false);
        showWindow(player.bar, showNormal);
    }
    createOffscreenImage(&player.image, player.window, 0, 0, frame.right - frame.left, frame.bottom - frame.top);
    showWindow(player.window, showNormal);
    player.playing = true;
    player.bitmapExport = false;
    setTimer(player.window, playerTimerId, playerFrameMilliseconds);
    // Shows the first frame at once instead of after the first timer interval.
    showAnimationFrame();
    return true;
}

void playAnimationFromMenu() {
    std::string path = chooseDataFile(5);
    if (!path.empty()) startAnimationPlayer(path.c_str());
}

// One timer tick shows the current frame and then moves on. Three frames run 0, 1, 2, 1, 0, 1 and
// so on: the direction turns at both ends and an end frame is not shown twice in a row.
void stepAnimationPlayer() {
    if (!player.window || !player.playing) return;
    int32_t n = player.table.frameCount();
    // With no frames the upper limit is max(0, -1), so the clamp still has a valid range and gives
    // 0.
    player.currentFrame = std::clamp<int32_t>(player.currentFrame, 0, std::max(0, n - 1));
    showAnimationFrame();
    player.shownFrames.push_back(player.currentFrame);
    if (player.currentFrame <= 0) player.frameStep = 1;
    if (player.currentFrame >= n - 1) player.frameStep = -1;
    // With a single frame both tests above hold and frameStep ends as -1; the guard keeps
    // currentFrame from going to -1.
    if (n > 1) player.currentFrame += player.frameStep;
}

namespace {

// The frame in the player's image (or the vacant notice) copied to the frame area.
void presentFrame(bool fresh) {
    WindowRef w = player.window;
    PixelRect client;
    getClientRect(w, &client);
    int32_t n = player.table.frameCount();
    DcRef dc = getWindowDc(w);
    DcRef previous;
    getCurrentDrawingDc(&previous);
    setCurrentDrawingDc(dc);
    // The frame area is cleared first only for a repaint or an empty file. Clearing it at every
    // tick would make the playback flicker.
    if (n <= 0 || !fresh) {
        fillRectWithBackground(0, playerBarHeight, client.right, client.bottom);
    }
    if (n <= 0) {
        FontRef font = createFontObject("arial", 18, 400, false);
        FontRef kept = selectFont(font);
        setTextColor(rgbColor(0, 0, 0));
        drawTextAt(50, playerBarHeight + 50, "Vacant animation file.");
        // A font must not be deleted while it is selected, so the earlier one is put back first.
        selectFont(kept);
        deleteGdiObject(font);
    } else {
        // The image holds lastShownFrame, which may differ from currentFrame, so the size has to
        // come from that entry.
        const PixelRect& r = player.table.rects[(size_t)player.lastShownFrame];
        int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
        // Clears only what the frame does not cover, to its right and below it, as the window can
        // be larger than the frame.
        if (client.right > width) fillRectWithBackground(width, playerBarHeight, client.right, client.bottom);
        if (client.bottom > playerBarHeight + height)
            fillRectWithBackground(0, playerBarHeight + height, client.right, client.bottom);
    }
    setCurrentDrawingDc(previous);
    releaseDc(dc);
    if (n > 0) {
        const PixelRect& r = player.table.rects[(size_t)player.lastShownFrame];
        copyDcToWindowRect(player.image.dc, w, 0, playerBarHeight, r.right - r.left, playerBarHeight + r.bottom - r.top);
    }
    drawFrameCounter();
}

}  // namespace

// When the frame cannot be read, the image and lastShownFrame stay as they were and the previous
// picture is presented again. lastShownFrame changes only once the new pixels are in the image, so
// the two stay in step.
void showAnimationFrame() {
    if (!player.window) return;
    std::vector<uint8_t> pixels;
    int32_t n = player.table.frameCount();
    int32_t frame = std::clamp<int32_t>(player.currentFrame, 0, std::max(0, n - 1));
    if (n > 0 && readAnimationFrame(player.file, player.table, frame, &pixels)) {
        writeBitmapPixels(player.image.bitmap, pixels.data(), (int32_t)pixels.size());
        player.lastShownFrame = frame;
        if (player.bitmapExport) saveFrameAsBitmap();
    }
    presentFrame(true);
}

// Draws from the image without reading the file, and clears the whole frame area because any part
// of it may have been uncovered.
void repaintAnimationPlayer() {
    if (player.window) presentFrame(false);
}

void handleAnimationToolbarCommand(int16_t command) {
    int32_t n = player.table.frameCount();
    switch (command) {
    case playerPause: player.playing = false; break;
    case playerStepBack:
        // Playback stops before the step, or the next timer tick would carry the frame on.
        player.playing = false;
        // The comma puts both actions under the condition, so at frame 0 neither happens.
        if (player.currentFrame > 0) --player.currentFrame, showAnimationFrame();
        break;
    case playerStepOn:
        player.playing = false;
        if (player.currentFrame < n - 1) ++player.currentFrame, showAnimationFrame();
        break;
    case playerPlayOn: player.playing = true; break;
    case playerDeleteFrames: {
        if (runModalDialog(framesToDeleteDialog, programMainView(), nullptr) != itemOk) break;
        // The edit gives a new file the old name, so the player's own handle is closed first. The
        // header must be read again afterwards, because the old offsets do not fit the new file.
        std::fclose(player.file);
        player.file = nullptr;
        bool deleted = deleteAnimationFrames(player.path.c_str(), player.deleteFirst, player.deleteLast);
        // Needed even when nothing was deleted, since the handle was closed either way.
        if (!reopenFile()) {
            player.playing = false;
            break;
        }
        if (deleted) {
            // The old frame number may lie beyond the shortened table, so playback starts again
            // from the first frame.
            player.currentFrame = player.lastShownFrame = 0;
            player.frameStep = 1;
            player.playing = true;
        }
        showAnimationFrame();
        break;
    }
    case playerAppendFrames: {
        std::string other = chooseDataFile(12);
        if (other.empty()) break;
        std::fclose(player.file);
        player.file = nullptr;
        appendAnimationFrames(player.path.c_str(), other.c_str());
        // Appended frames come after the last one, so currentFrame stays valid and playback can go
        // on where it was.
        if (!reopenFile()) player.playing = false;
        break;
    }
    case playerBitmapFiles:
        // Switching this off and on again does not write frames a second time, because the marks
        // in bitmapWritten stay.
        player.bitmapExport = !player.bitmapExport;
        if (player.bar) setToolBarButtonState(player.bar, playerBitmapFiles, true, player.bitmapExport, false);
        break;
    default: break;
    }
}

// Takes its own timer and tool bar commands; false tells the caller that the message was not
// handled here.
bool handleAnimationPlayerMessage(uint32_t message, uintptr_t word) {
    if (message == msgTimer && (word & 0xffffffff) == playerTimerId) {
        stepAnimationPlayer();
        return true;
    }
    if (message == msgCommand) {
        handleAnimationToolbarCommand((int16_t)(word & 0xffff));
        return true;
    }
    return false;
}

void closeAnimationPlayer() {
    if (!player.window) return;
    // The timer stops first, so that no tick asks for a frame while the window and image are being
    // taken down.
    killTimer(player.window, playerTimerId);
    uint8_t kept = messageSuppressionFlag;
    // Destroying a window sends messages, and procedures that test this flag pass over them. The
    // value found is put back afterwards, not 0, in case a caller had already set it.
    messageSuppressionFlag = 1;
    destroyWindow(player.window);
    messageSuppressionFlag = kept;
    deleteOffscreenImage(&player.image);
    if (player.file) std::fclose(player.file);
    // Comes last because the lines above still need the handles. With the window null again,
    // stepping, showing and repainting return at once.
    player = AnimationPlayerState{};
}
