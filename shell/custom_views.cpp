// Custom views: five stored views of the model to call back, and the transition
// frames drawn from view 1 to view 2. The slots are the model's: they go into its file
// and come back with it.
#include "shell/custom_views.h"

#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/tool_bars.h"
#include "shell/view_file_commands.h"

#include <cstring>

// Stores the current view in one of the model's slots, calls stored, preset or saved views back,
// and draws a run of frames between the first two slots. Menu handlers turn 1-based menu positions
// into 0-based slots and then work on modelFileState.customViews, where the used flag decides
// whether a slot may be restored. Restoring goes through a StoredView that is completed from the
// live view, and the handlers then refresh pads, coordinate bar and picture. In delete mode the
// storing menu empties slots instead of filling them.
uint8_t customViewDeleteMode = 0;
int16_t transitionFrameCount = defaultTransitionFrameCount;

namespace {

// Positions of the get-custom-view submenu; the five slots follow "Last Saved".
constexpr int16_t initialViewPosition = 1, lastSavedViewPosition = 2, firstSlotPosition = 3,
                  transitionPosition = 8, frameCountPosition = 9;
// Redraw kind after a view change.
constexpr int16_t viewChangeRedraw = 3;

constexpr int16_t frameCountField = 3;
constexpr int16_t fewestTransitionFrames = 5, mostTransitionFrames = 9999;

const DialogItemTemplate frameCountItems[] = {
    {-1, itemStaticText, "Num. of trans frames ", 6, 8, 76, 10, 0},
    {frameCountField, itemEdit, "", 84, 6, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 14, 26, 46, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 70, 26, 46, 14, 0},
};
const DialogTemplate frameCountTemplates[] = {
    {transitionFramesTemplate, "View Transition Frames", 130, 46, frameCountItems,
     (int32_t)(sizeof frameCountItems / sizeof frameCountItems[0]), nullptr},
};
DialogTemplateTable frameCountTemplateTable(frameCountTemplates, 1);

// The typed count, kept whatever it is; O.K. accepts it only within the limits.
int32_t typedFrameCount = defaultTransitionFrameCount;

// Keeps the typed number in typedFrameCount while the dialog is open and checks it only on itemOk.
// A refused count shows a notice and leaves the dialog open; the result is 1 when accepted and -1
// when cancelled.
intptr_t transitionFramesDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        typedFrameCount = transitionFrameCount;
        setDialogItemInt(dialog, frameCountField, transitionFrameCount);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t id = lowWordSigned((intptr_t)word);
    if (id == frameCountField && highWord(word) == notifyEditChange) {
        int32_t typed = 0;
        // Text that is no number counts as 0, which itemOk then refuses as too small.
        typedFrameCount = getDialogItemInt(dialog, frameCountField, &typed) ? typed : 0;
    } else if (id == itemOk) {
        if (typedFrameCount < fewestTransitionFrames) showNotice("The number of frames is too small.");
        else if (typedFrameCount > mostTransitionFrames) showNotice("The number of frames is too large.");
        else endDialog(dialog, 1);
    } else if (id == itemCancel) {
        endDialog(dialog, -1);
    }
    return 1;
}

void refreshAfterViewChange() {
    redrawNavigationPads();
    refreshCoordinateBar();
    redrawGraphicView(viewChangeRedraw, true, true);
}

}  // namespace

// Takes a 0-based slot and does not check it. The used flag is not touched here;
// handleSetCustomViewMenu sets it.
void storeCustomView(int16_t slot) {
    const StoredView view = takeCurrentView();
    CustomViewSlot& kept = modelFileState.customViews[slot];
    kept.kind = ViewState.perspectiveOn ? 1 : 0;
    kept.zoom = view.zoom;
    kept.scale = ViewState.mainScale;
    std::memcpy(kept.angles, view.angles, sizeof kept.angles);
    std::memcpy(kept.pans, view.pans, sizeof kept.pans);
    std::memcpy(kept.orientation, view.orientation, sizeof kept.orientation);
}

// Starts from the current view so that the fields a slot does not hold have valid values, then
// overwrites the rest. The result thus depends on the live view at the time of the call.
StoredView customSlotView(int16_t slot) {
    // Grid and window are the live ones: a slot keeps the view's turn, zoom and pans only.
    StoredView view = takeCurrentView();
    const CustomViewSlot& kept = modelFileState.customViews[slot];
    view.zoom = kept.zoom;
    std::memcpy(view.angles, kept.angles, sizeof view.angles);
    std::memcpy(view.pans, kept.pans, sizeof view.pans);
    std::memcpy(view.orientation, kept.orientation, sizeof view.orientation);
    return view;
}

void restoreCustomView(int16_t slot) {
    applyStoredView(customSlotView(slot));
    // Set after the view is applied, so previousZoom equals the restored zoom and not the zoom
    // before it.
    ViewState.previousZoom = ViewState.zoom;
}

// Resets the slots and removes their ticks together, so that the menu agrees with the data. The
// menu may not exist yet, hence the test of its handle.
void forgetCustomViews() {
    for (int16_t k = 0; k < customViewSlotCount; ++k) {
        modelFileState.customViews[k] = CustomViewSlot{};
        if (menuHandles.customViewSet) checkMenuItemAt(menuHandles.customViewSet, (int16_t)(k + 1), false);
    }
}

// Blends angles, zoom and pans linearly: t = 0 gives the first view's values and t = 1 the
// second's. Everything else is taken from the second view.
StoredView transitionFrameView(const StoredView& first, const StoredView& second, double t) {
    StoredView frame = second;
    double from[3], to[3];
    for (int k = 0; k < 3; ++k) {
        from[k] = first.angles[k];
        to[k] = second.angles[k];
        // The transition turns the short way round.
        if (from[k] - to[k] > 180) from[k] -= 360;
        else if (from[k] - to[k] < -180) to[k] -= 360;
        frame.angles[k] = (1 - t) * from[k] + t * to[k];
    }
    frame.zoom = (1 - t) * first.zoom + t * second.zoom;
    for (int k = 0; k < 2; ++k) frame.pans[k] = (1 - t) * first.pans[k] + t * second.pans[k];
    // The matrix is rebuilt from the blended angles, because the copied one still belongs to the
    // second view.
    makeRotationFromAngles(frame.angles, frame.orientation);
    return frame;
}

void makeTransitionFrames() {
    if (!modelFileState.customViews[0].used && !modelFileState.customViews[1].used) {
        showNotice("Set view 1 and 2 before creating the transition frames.");
        return;
    }
    if (!modelFileState.customViews[0].used) {
        showNotice("View 1 has not been set.");
        return;
    }
    if (!modelFileState.customViews[1].used) {
        showNotice("View 2 has not been set.");
        return;
    }
    // t stops short of 1: with 5 frames it is 0, 0.2, 0.4, 0.6 and 0.8. The exact second view is
    // drawn after the loop.
    for (int16_t frame = 0; frame < transitionFrameCount; ++frame) {
        applyStoredView(transitionFrameView(customSlotView(0), customSlotView(1), (double)frame / transitionFrameCount));
        redrawGraphicView(viewChangeRedraw, true, true);
    }
    restoreCustomView(1);
    redrawGraphicView(viewChangeRedraw, true, true);
}

void editTransitionFrameCount() {
    // The cast loses nothing, as the dialog returns 1 only for counts from 5 to 9999. On cancel
    // the old count stays.
    if (runModalDialog(transitionFramesTemplate, mainFrameWindow, transitionFramesDialogProc) == 1)
        transitionFrameCount = (int16_t)typedFrameCount;
}

void handleSetCustomViewMenu(int16_t position) {
    if (position < 1 || position > customViewSlotCount) return;
    bool storing = !customViewDeleteMode;
    checkMenuItemAt(menuHandles.customViewSet, position, storing);
    // Deleting clears only the flag and the tick; the stored numbers remain but are no longer
    // offered, since restoring checks the flag.
    modelFileState.customViews[position - 1].used = storing ? 1 : 0;
    if (storing) storeCustomView((int16_t)(position - 1));
}

// Slots start at position 3, so position 5 is slot 2, the third view. An empty slot or a missing
// saved view returns early, without the refresh at the end.
void handleGetCustomViewMenu(int16_t position) {
    if (position == initialViewPosition) {
        resetView();
    } else if (position == lastSavedViewPosition) {
        if (!modelHasSavedView()) return reportChosenItemNotAvailable(position);
        reloadViewFromModelFile();
    } else if (position >= firstSlotPosition && position < firstSlotPosition + customViewSlotCount) {
        int16_t slot = (int16_t)(position - firstSlotPosition);
        if (!modelFileState.customViews[slot].used) return;
        restoreCustomView(slot);
    } else if (position == transitionPosition) {
        makeTransitionFrames();
    } else if (position == frameCountPosition) {
        editTransitionFrameCount();
    }
    refreshAfterViewChange();
}

namespace {

// The angles of the preset views by menu position; position 10 is the separator.
struct PresetAngles {
    int16_t position;
    double angles[3];
};
// Angles in degrees, looked up by position and not by index, so the gap at 10 needs no filler
// entry.
const PresetAngles presetViewAngles[] = {
    {1, {0, 0, 0}},        {2, {0, 180, 0}},      {3, {90, 0, 0}},       {4, {-90, 0, 0}},
    {5, {-90, 180, 0}},    {6, {0, 90, 0}},       {7, {0, -90, 0}},      {8, {0, 270, 270}},
    {9, {0, 90, 90}},      {11, {45, 324.7, 330}}, {12, {135, 324.7, 210}}, {13, {315, 324.7, 30}},
    {14, {225, 324.7, 150}}, {15, {45, 35.2, 30}}, {16, {135, 35.2, 150}}, {17, {315, 35.2, 330}},
    {18, {225, 35.2, 210}},
};

}  // namespace

// A position not in the table leaves the angles as they are. The matrix must be rebuilt from the
// angles before the scaled view matrix and the centring that follow.
void applyPresetView(int16_t position) {
    for (const PresetAngles& preset : presetViewAngles)
        if (preset.position == position)
            for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = preset.angles[k];
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
}

void handlePresetViewMenu(int16_t position) {
    applyPresetView(position);
    refreshAfterViewChange();
}

// The slot counts from 1 here, unlike in storeCustomView and restoreCustomView, and numbers out of
// range simply give false.
bool isCustomViewSlotUsed(int16_t slot) {
    return slot >= 1 && slot <= customViewSlotCount && modelFileState.customViews[slot - 1].used != 0;
}
// Needs both a view section in the model's directory and a file path, because the saved view is
// reloaded from the file.
bool modelHasSavedView() { return modelFileState.modelSectionDirectory[slotViewState] > 0 && modelFilePath[0]; }
