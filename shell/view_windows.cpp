// View window procedures, the keyboard hook and the title window. The views
// hand painting, presses and closing to the pane dispatchers.
#include "shell/view_windows.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "teaching/adaptive_process.h"
#include "teaching/element_eigen_view.h"
#include "teaching/system_equations_views.h"
#include "teaching/system_equations.h"
#include "teaching/shape_function_view.h"

#include "greenhouse/geometry_edit_tool.h"
#include "greenhouse/greenhouse_views.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"

#include "attributes/windows/function_key_counts.h"
#include "graphics/views/aerial_view.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/view_scrolling.h"

#include "geometry/curve_drawing_tools.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/views.h"
#include "greenhouse/sunshine_panel.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_box.h"
#include "platform/drawing_primitives.h"
#include "platform/dialog_default_button.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/tool_bar_controls.h"
#include "results/animation_player.h"
#include "results/clip_section_diagram.h"
#include "results/frame_walk.h"
#include "results/member_diagrams.h"
#include "results/diagram_probe.h"
#include "results/value_label_tools.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/custom_views.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/object_numbers.h"
#include "shell/tool_bars.h"
#include "shell/view_images.h"
#include "shell/view_menu.h"
#include "shell/pane_repaint.h"
#include "shell/pointer_polling.h"
#include "shell/program_entry.h"
#include "shell/variant_start_up.h"

#ifndef QUADRIVEL_VERSION
// The fallback stays a quoted string because the title card joins it to "Version " as adjacent
// literals. A value set by the build must be a quoted string too, or that line does not compile.
#define QUADRIVEL_VERSION "0"
#endif

// Cleared when viewWindowProc starts on msgCreate and set once the off-screen image and the OpenGL
// context exist. Button presses that arrive before then are dropped.
uint8_t viewReadyForPresses = 0;
// Set by msgSizing and used up by the next msgSize of the aerial window, so only a size dragged by
// hand is made square and a size set by code is left alone.
uint8_t aerialResizePending = 0;
// One state serves both title window procedures, so only one title window can be followed at a
// time.
TitleWindowState titleWindowState = {0, 0, 0, 0};

namespace {

constexpr int32_t titleLifetimeMilliseconds = 10000;
constexpr int16_t editClearPosition = 7;   // "&Clear" of the Edit menu
constexpr uint32_t titleTimerId = 1;

// Ticks count 60 to the second: 90 ticks give 90 * 1000 / 60 = 1500 ms. The product is taken in 64
// bits because it would overflow 32 bits after about ten hours. A clock that ran backwards gives
// -1, which the title window treats as time being up.
int32_t millisecondsSince(int32_t ticks) {
    int32_t elapsed = getTicks() - ticks;
    return elapsed < 0 ? -1 : (int32_t)((int64_t)elapsed * 1000 / 60);
}

PixelPoint clientToScreen(WindowRef window, PixelPoint p) {
    PixelRect r;
    getClientRectOnScreen(window, &r);
    return PixelPoint{r.left + p.x, r.top + p.y};
}

// Both halves are read as signed words, so a pointer left of or above the client area stays a
// small negative number (0xFFFF is -1, not 65535).
void recordPointer(intptr_t lng) { pointerState.position = PixelPoint{lowWordSigned(lng), highWordSigned(lng)}; }

// The window and position are stored before the press is handed on, because pressInWindowByRole
// receives no coordinates. The focus moves last, and the keyboard hook's view keys depend on it:
// Delete, Ctrl and Esc act only when the view has the focus.
void pressInWindow(WindowRef window, uint32_t message, intptr_t lng) {
    closePassingNotice();
    pointerState.pointerWindow = window;
    recordPointer(lng);
    pressInWindowByRole(window, message);
    setFocusWindow(window);
}

// Painting and presses as the auxiliary and aerial windows share them.
bool handleAuxiliaryPaintAndPresses(WindowRef window, uint32_t message, intptr_t lng) {
    switch (message) {
    case msgPaint:
        repaintWindowByRole(window);
        return true;
    // A double click runs as an ordinary left press with doubleClickFlag raised beforehand, so the
    // press code needs no second entry.
    case msgLeftButtonDoubleClick:
        pointerState.doubleClickFlag = 1;
        pressInWindow(window, msgLeftButtonDown, lng);
        return true;
    case msgLeftButtonDown:
    case msgRightButtonDown:
    case msgMiddleButtonDown:
        pressInWindow(window, message, lng);
        return true;
    default:
        return false;
    }
}

// Destroying a window sends it further messages, among them a loss of focus that would lead back
// here. The suppression flag sends those to the default procedure until the window is gone.
// titleWindow is cleared only if it still names this window.
void destroyTitleWindow(WindowRef window) {
    titleWindowState.bitmap = 0;
    messageSuppressionFlag = 1;
    destroyWindow(window);
    messageSuppressionFlag = 0;
    if (titleWindow == window) titleWindow = nullptr;
}

// The edition's title card: name, purpose and version on the edition's colour.
void drawTitleCard(WindowRef window) {
    PixelRect client;
    getClientRect(window, &client);
    acquireWindowDc(window);
    // The shared fill brush is borrowed and put back before the new brush is deleted, so
    // currentFillBrush never refers to a deleted object.
    BrushRef saved = currentFillBrush;
    BrushRef background = createSolidBrush(isGreenhouseVariant() ? rgbColor(24, 92, 48) : rgbColor(24, 48, 96));
    currentFillBrush = background;
    fillRectWithCurrentBrush(client);
    currentFillBrush = saved;
    deleteGdiObject(background);
    setTextColor(rgbColor(255, 255, 255));
    // Only this first selection's result is kept: it is the font to restore. The later change to
    // the smaller font would return the bold one instead.
    FontRef previousFont = selectFontArialBold16();
    const char* prefix = frameTitlePrefixFor(productVariant, editionBrand, shadeEdition);
    char name[64];
    snprintf(name, sizeof name, "%s", prefix ? prefix : "Quadrivel");
    // The text ends at the first colon, so a prefix such as "Arbolet :  " is drawn without its
    // colon and what follows it.
    for (char* p = name; *p; ++p)
        if (*p == ':') *p = 0;
    drawTextAt(24, client.bottom / 2 - 24, name);
    selectFontArial14();
    // The middle of the card stays in the edition's colour.
    drawTextAt(24, client.bottom / 2 + 24, "Finite element analysis from geometry to results");
    drawTextAt(24, client.bottom - 24, "Version " QUADRIVEL_VERSION);
    if (previousFont) selectFont(previousFont);
    releaseWindowDc();
}

// Both title procedures run through here and differ only in threshold and bitmap number. The
// window ends in one of three ways: a pointer move or loss of focus once it has been up long
// enough, the timer, or a paint that finds its time over.
intptr_t handleTitleWindow(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng, int32_t thresholdMs,
                           int32_t bitmap) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgCreate: {
        // Messages sent while the pointer is being placed go to the default procedure, so they
        // cannot be counted as user events before the state below is filled in.
        messageSuppressionFlag = 1;
        PixelRect client;
        getClientRectOnScreen(window, &client);
        setCursorScreenPosition(client.left + 100, client.top + 100);
        messageSuppressionFlag = 0;
        // The count starts at 1 and closing needs 3, so the first two moves or focus losses only
        // raise it and the third can close the window. With a threshold of 50 ms that third event
        // must also come at least 4 ticks (66 ms) after creation, as 3 ticks give exactly 50.
        titleWindowState.eventCount = 1;
        titleWindowState.painted = 0;
        titleWindowState.bitmap = bitmap;
        setTimer(window, titleTimerId, titleLifetimeMilliseconds);
        titleWindowState.creationTicks = getTicks();
        return 0;
    }
    case msgMouseMove:
    case msgKillFocus: {
        int32_t elapsed = millisecondsSince(titleWindowState.creationTicks);
        // Events before the threshold still count. A negative time closes the window, so a clock
        // that jumped back cannot keep it open.
        if ((elapsed > thresholdMs || elapsed < 0) && titleWindowState.eventCount >= 3) {
            destroyTitleWindow(window);
            return 0;
        }
        titleWindowState.eventCount++;
        return 0;
    }
    case msgTimer:
        destroyTitleWindow(window);
        return 0;
    case msgPaint: {
        // Checks the same lifetime as the timer, so an overdue window is closed on painting even
        // when the timer message has not been handled yet.
        int32_t elapsed = millisecondsSince(titleWindowState.creationTicks);
        if (elapsed > titleLifetimeMilliseconds || elapsed < 0) {
            destroyTitleWindow(window);
            return 0;
        }
        // Only the first paint draws the card and writes the frame title; later ones return at
        // once.
        if (!titleWindowState.painted) {
            drawTitleCard(window);
            const char* prefix = nullptr;
            // The brand is tested before the variants, so a structural brand takes its own prefix
            // whatever the variant. When no branch applies, the frame title and its stored prefix
            // stay as they are.
            if (editionBrand == structuralBrand)
                prefix = productVariant == variantStandard ? "Trelvane :  " : "Talmuro :  ";
            else if (isDistributorVariant())
                prefix = "Quadrivel/Pellund :  ";
            else if (isPreAndPostProcessingVariant())
                prefix = "KORMAT Meridex :  ";
            else if (isGreenhouseVariant())
                prefix = "Arbolet :  ";
            if (prefix) {
                snprintf(frameTitlePrefix, sizeof frameTitlePrefix, "%s", prefix);
                setFrameTitle("");
            }
            titleWindowState.painted = 1;
        }
        return 0;
    }
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}

}  // namespace

// The brand outranks the variant here as well: variant 2 under structuralBrand gives 4111, not
// 4000. Variants 6 and -3 share one number, and unlisted variants get 129.
int32_t titleBitmapFor(int32_t variant, int16_t brand) {
    if (brand == structuralBrand) return 4111;
    switch (variant) {
    case 0: return 139;
    case 2: return 4000;
    case 6: return 3000;
    case -3: return 3000;
    default: return 129;
    }
}

// Does nothing until the main frame window exists.
void showTitleWindow() {
    if (!mainFrameWindow) return;
    createTitleWindow();
}

intptr_t titleWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return handleTitleWindow(window, message, word, lng, 50, titleBitmapFor(productVariant, editionBrand));
}

// Differs from titleWindowProc in its fixed bitmap number and in waiting longer: over 100 ms, so 7
// ticks (116 ms) rather than 4 before an event may close it.
intptr_t oldTitleWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return handleTitleWindow(window, message, word, lng, 100, 231);
}

namespace {

// The range test relies on the selection tools having consecutive numbers from toolSelectNode to
// toolSelectVolumeElement. A tool number placed between them would also get the arrow, Home and
// End stepping of the keyboard hook.
bool isNumberingTool(int16_t tool) {
    return (tool >= toolSelectNode && tool <= toolSelectVolumeElement) || tool == toolBaseCurvePick;
}

// Tab goes round the coordinate bar's shown fields.
void focusNextCoordinateField() {
    WindowRef bar = coordinateBarWindow();
    int16_t count = coordinateBar.coordinateFieldCount;
    if (!bar || count <= 0) return;
    int16_t focused = focusedBarItem(bar);
    // With three fields, focus on the second moves to the third. From the third, or from anything
    // that is not a value field, it goes to the first.
    int16_t next = focused >= firstValueField && focused < firstValueField + count - 1 ? (int16_t)(focused + 1)
                                                                                        : firstValueField;
    focusBarItem(bar, next);
}

// Shift, Caps Lock and Num Lock show and hide the values beside the member diagrams.
uint8_t valuesBeforeShift = 0;
// Without a diagram on show the switch is left untouched and false is returned, so these keys
// cannot change the setting unseen.
bool setDiagramValues(uint8_t on) {
    if (!anyDiagramShown()) return false;
    diagramDisplayOptions.showDiagramValues = on;
    redrawGraphicView(-1, true, true);
    return true;
}

// Return outside the open panel presses the panel's default button when it may be pressed.
// Within the panel the dialog's own keys have done so already.
void pressPanelDefaultButton(WindowRef panel) {
    WindowRef focus = getFocusWindow();
    // The focus may be the panel itself or a control in it. Either way the dialog has already
    // answered the key, and going on would press the button twice.
    if (focus && (focus == panel || getItemDialog(focus) == panel)) return;
    // The reply carries the button's number in its low word and a tag in its high word. Without
    // the tag the panel has no default button and nothing is pressed.
    uintptr_t answer = (uintptr_t)sendMessage(panel, msgGetDefaultButton, 0, 0);
    if (highWord(answer) != defaultButtonTag) return;
    WindowRef button = getDialogItem(panel, lowWord(answer));
    if (button && isWindowEnabled(button)) clickDialogButton(button);
}

}  // namespace

// Bit 31 of the flags is set when a key is released. Apart from the probe point's arrows, every
// action waits for the release, so a held key acts once instead of repeating. Returning 1 keeps
// the key from the window it was meant for; 0 lets it through.
intptr_t keyboardHookProc(int32_t, uintptr_t key, intptr_t flags) {
    bool released = (flags & ((intptr_t)1 << 31)) != 0;
    // While the shape function panel is open the arrow keys move its probe point.
    if (!released && shapeFunctionView && key >= vkLeft && key <= vkDown) {
        // The four arrow codes are consecutive, so the range test admits just these. Left gives
        // (-1, 0) and Up gives (0, 1). If the probe does not take the move, the press passes on
        // like any other.
        const int16_t dxi = key == vkLeft ? -1 : key == vkRight ? 1 : 0, deta = key == vkUp ? 1 : key == vkDown ? -1 : 0;
        if (moveProbePointByArrowKeys(dxi, deta)) return 1;
    }
    if (!released) return 0;
    // F1 turns the grid subdivision off, F2 to F12 on, before the key's own action.
    if (key == vkF1) subdivisionOn = 0;
    else if (key >= vkF2 && key <= vkF12) subdivisionOn = 1;
    // F1 gives 1 and F11 gives 11. F12 is left out: it has switched the subdivision on above, then
    // goes on to the switch below to save the view.
    if (key >= vkF1 && key <= vkF11) {
        setStepCountFromFunctionKey((int16_t)(key - vkF1 + 1));
        return 0;
    }
    int16_t tool = toolState[wordCurrentTool];
    switch (key) {
    case vkBackspace:
    case vkDelete: {
        // In the section diagram's window (not its angle field) the keys hide the picked labels.
        WindowRef focus = getFocusWindow();
        // The angle field, item 15, is excepted so that Backspace and Delete still edit its text.
        if (sectionDiagramWindow && focus && (focus == sectionDiagramWindow || getItemDialog(focus) == sectionDiagramWindow) &&
            focus != getDialogItem(sectionDiagramWindow, 15)) {
            hideSelectedDiagramLabels();
            return 1;
        }
        // In the view the keys clear the selection as Edit > Clear does.
        if (!currentViewWindow || getFocusWindow() != currentViewWindow) return 0;
        // Reached only with the focus in the view, so deleting characters in a text field does not
        // clear the selection.
        dispatchMenuCommand(menuEdit, editClearPosition, 0);
        return 1;
    }
    case vkControl:
        // The section tools show or hide their box, as their start hint says.
        if (!currentViewWindow || getFocusWindow() != currentViewWindow) return 0;
        if (sectionPlaneKind < 2 || sectionPlaneKind > 4) return 0;
        toggleSectionDisplayBoxes();
        return 1;
    case vkShift:
        // The value is read at the moment of release and then inverted, so each Shift stroke flips
        // the display. Num Lock flips it too, while Caps Lock only switches it on.
        valuesBeforeShift = diagramDisplayOptions.showDiagramValues;
        setDiagramValues(valuesBeforeShift ? 0 : 1);
        return 0;
    case vkCapsLock:
        setDiagramValues(1);
        return 0;
    case vkNumLock:
        setDiagramValues(diagramDisplayOptions.showDiagramValues ? 0 : 1);
        return 0;
    case vkTab:
        // With the input box or a panel open the release is swallowed and the coordinate bar's
        // focus stays where it is.
        if (coordinateInputBox || activePanel) return 1;
        focusNextCoordinateField();
        return 1;
    case vkReturn:
        // The order matters: coordinates being typed keep their Return, then an open panel takes
        // it, and only with neither does it finish the current tool's pick.
        if (isTypingCoordinates()) return 0;
        if (activePanel) {
            pressPanelDefaultButton(activePanel);
            return 1;
        }
        return finishPickOnReturn(tool) ? 1 : 0;
    case vkF12:
        saveViewAsNumberedBmp();
        return 1;
    case vkEscape:
        // Esc also closes menus and dialogs: only in the view, and only with both views
        // set, does it play the transition (the menu item tells what is missing).
        if (currentViewWindow && getFocusWindow() == currentViewWindow && isCustomViewSlotUsed(1) &&
            isCustomViewSlotUsed(2))
            makeTransitionFrames();
        // Esc is passed on even after the transition was made, so whatever else waits for it still
        // receives it.
        return 0;
    case vkSpace:
        if (isTypingCoordinates()) return 0;
        return repeatLastPickedPoint(tool) ? 1 : 0;
    // These keys have several possible takers, tried in a fixed order, and the first to accept
    // ends the search. Stepping through object numbers comes last and only with a numbering tool,
    // so a new taker placed earlier can take the keys away from it.
    case vkEnd:
    case vkHome:
    case vkLeft:
    case vkRight:
    case vkUp:
    case vkDown:
        // The open eigen view's box of mode components takes the arrows.
        if (elementEigenView && key != vkEnd && key != vkHome &&
            scrollEigenvectorTip(key == vkLeft ? 1 : key == vkRight ? 2 : key == vkUp ? 3 : 4))
            return 1;
        // While either sunshine window is open it takes all six keys, Home and End included, so no
        // later taker sees them.
        if (isGreenhouseVariant() && (lightSourcePanel || sunshineAnalysisWindow)) {
            toggleProbeBarMode();
            handleSunshineKey((uint16_t)key);
            return 1;
        }
        // The covers' frame count is tried only when the clipping plane has refused the key, so
        // one stroke never moves both.
        if (isGreenhouseVariant() && (moveGreenhouseClipPlane((uint16_t)key) || stepCoverClipFrames((uint16_t)key)))
            return 1;
        // With member diagrams shown the arrows walk the highlight over the members.
        if (isGreenhouseVariant() && key != vkEnd && key != vkHome && stepHighlightedMembers((uint16_t)key)) return 1;
        if ((key == vkUp || key == vkDown) && stepOverlappedCurve(key == vkUp)) return 1;
        if (!isNumberingTool(tool)) return 0;
        showToolInCoordinateBar(tool);
        // Up and Down step through the objects under the last pick.
        if (key == vkUp || key == vkDown) openCandidateDialog(key == vkUp);
        else if (key == vkEnd) stepToLastNumber();
        else if (key == vkHome) stepToFirstNumber();
        else if (key == vkLeft) stepToPreviousNumber();
        else if (key == vkRight) stepToNextNumber();
        return 1;
    default: return 0;
    }
}

// Handles the main view. For moves and presses the special modes are asked first, and the general
// hover or press code runs only when none of them claims the message. A handler that claims a
// message must return here, or the same click would act twice.
intptr_t viewWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgCreate: {
        viewReadyForPresses = 0;
        // Set before anything else is built, since the other messages compare their window with it
        // and ignore those that do not match.
        currentViewWindow = window;
        PixelRect content;
        getWindowContentRect(&content, window);
        // The image is given its last pixel, the OpenGL context its size: for a content area of
        // 800 by 600 that is (799, 599) here and 800, 600 below.
        createOffscreenImage(&ViewCanvas, window, 0, 0, content.right - content.left - 1,
                             content.bottom - content.top - 1);
        setDoubleClickTime(800);
        // The view's OpenGL context draws off screen at the image's size.
        openViewGlContext(content.right - content.left, content.bottom - content.top);
        viewReadyForPresses = 1;
        return 0;
    }
    case msgSize: {
        if (window != currentViewWindow) return 0;
        PixelRect content;
        getWindowContentRect(&content, window);
        // The drawing surface takes the new size before the redraw, which would otherwise draw at
        // the old one.
        resizeViewGl(content.right - content.left, content.bottom - content.top);
        redrawGraphicView(-1, true, true);
        return 0;
    }
    case msgPaint:
        repaintWindowByRole(window);
        return 0;
    case msgClose:
        // The context is closed while its window still exists. If closing the window then leads to
        // msgDestroy, closeViewGlContext may be called again and has to accept that.
        closeViewGlContext();
        closeWindowByRole(window);
        return 0;
    case msgDestroy:
        // The program closes its view by destroying it: the context goes with it.
        if (window == currentViewWindow) closeViewGlContext();
        return 0;
    case msgMouseMove:
        closePassingNotice();
        recordPointer(lng);
        // The first active drag takes the move and ends the handling, so hover marks do not follow
        // the pointer during a drag. The two tracking calls between the drags do not return, so
        // they run along with what comes after them.
        if (isEquationDragActive()) {
            moveEquationDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (isShapeNodeDragActive()) {
            moveShapeNodeDrag(lowWordSigned(lng), highWordSigned(lng), (word & mouseKeyShift) != 0);
            return 0;
        }
        if (isMemberDragActive()) {
            moveMemberDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (shapeFunctionView && window == currentViewWindow) trackProbeOverSurfaces(lowWordSigned(lng), highWordSigned(lng));
        if (diagramDisplayOrder.drag.dragging) {
            moveDiagramDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (isDiagramLabelDragActive()) {
            moveDiagramLabelDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (isProbePickDragActive()) {
            moveProbePickDrag(PixelPoint{lowWordSigned(lng), highWordSigned(lng)});
            return 0;
        }
        if (systemEquationsView && window == currentViewWindow) trackModelHover(lowWordSigned(lng), highWordSigned(lng));
        trackPointerHover(clientToScreen(window, pointerState.position));
        return 0;
    case msgLeftButtonDoubleClick:
        // A double click on a node of the shape function surfaces shows that node's function.
        if (window == currentViewWindow && viewReadyForPresses && shapeFunctionView &&
            pressShapeFunctionNode(lowWordSigned(lng), highWordSigned(lng), true))
            return 0;
        // Raised only after the shape function surfaces have declined the click. A double click
        // they took leaves no flag behind for the next press.
        pointerState.doubleClickFlag = 1;
        if (viewReadyForPresses) pressInWindow(window, msgLeftButtonDown, lng);
        return 0;
    case msgLeftButtonDown:
    case msgMiddleButtonDown:
    case msgRightButtonDown:
        // The tools ahead of pressInWindow claim a press by returning true. The general press is
        // then skipped, and with it the move of the focus to the view.
        if (message == msgLeftButtonDown && window == currentViewWindow && viewReadyForPresses && shapeFunctionView) {
            recordPointer(lng);
            if (pressShapeFunctionNode(lowWordSigned(lng), highWordSigned(lng), false)) return 0;
        }
        // A diagram under the right button is pulled away from its members.
        if (message == msgRightButtonDown && window == currentViewWindow && viewReadyForPresses &&
            beginDiagramDrag(lowWordSigned(lng), highWordSigned(lng)))
            return 0;
        // Over a member diagram, Ctrl hides or shows a value label, Alt drags one.
        if (message == msgLeftButtonDown && window == currentViewWindow && viewReadyForPresses) {
            const int32_t x = lowWordSigned(lng), y = highWordSigned(lng);
            const bool control = (word & mouseKeyControl) != 0, shift = (word & mouseKeyShift) != 0;
            // Ctrl with Shift and Ctrl alone reach different label actions, so Shift is tested
            // both ways. Alt is read from the keyboard because a mouse message reports Ctrl and
            // Shift but not Alt.
            if (control && shift && toggleChosenLabel(x, y)) return 0;
            if (control && !shift && toggleHiddenLabel(x, y)) return 0;
            if (!control && isKeyDown(keyAlt) && beginDiagramLabelDrag(x, y)) return 0;
        }
        // In manual assembly an element or a load is picked up and carried to the equations.
        if (message == msgLeftButtonDown && window == currentViewWindow && viewReadyForPresses) {
            recordPointer(lng);
            if (beginEquationDrag(lowWordSigned(lng), highWordSigned(lng))) return 0;
        }
        if (viewReadyForPresses) pressInWindow(window, message, lng);
        return 0;
    case msgMouseWheel:
        // The high word is the signed wheel turn, 120 for one notch forward and -120 for one notch
        // back; read unsigned, a backward turn would look like a large forward one.
        if (window == currentViewWindow) zoomViewByWheel(highWordSigned((intptr_t)word));
        return 0;
    case msgHorizontalScroll:
    case msgVerticalScroll:
        if (window == currentViewWindow) handleViewScrollMessage(window, message, word);
        return 0;
    case msgLeftButtonUp:
    case msgRightButtonUp:
        // Recorded before any drag ends, so the shared position is already the point of release.
        recordPointer(lng);
        if (message == msgLeftButtonUp && isEquationDragActive()) {
            endEquationDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (message == msgLeftButtonUp && isDiagramLabelDragActive()) {
            endDiagramLabelDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (message == msgLeftButtonUp && isProbePickDragActive()) {
            endProbePickDrag(PixelPoint{lowWordSigned(lng), highWordSigned(lng)});
            return 0;
        }
        if (message == msgLeftButtonUp && isShapeNodeDragActive()) {
            endShapeNodeDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        if (message == msgLeftButtonUp && isMemberDragActive()) {
            endMemberDrag(lowWordSigned(lng), highWordSigned(lng));
            return 0;
        }
        // The diagram pull starts with the right button, so only the right button's release ends
        // it; releasing the left one meanwhile leaves it running.
        if (message == msgRightButtonUp && diagramDisplayOrder.drag.dragging) endDiagramDrag(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    case msgCommand:
        handleToolOptionsCommand(lowWord(word));
        return 0;
    case msgMenuSelect:
        hoverPickPopupItem((int32_t)lowWord(word));
        return 0;
    case msgChar:
    case msgSizing:
        return 0;
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}

// The window is repainted at once, without erasing first. The equations' layout is renewed
// whichever auxiliary window changed size, and even when no window is given.
void refreshAfterAuxResize(WindowRef window) {
    if (window) {
        invalidateWindow(window, false);
        updateWindow(window);
    }
    relayoutSystemEquationsView();
}

// Serves several windows with one procedure, so messages are offered to each possible owner in
// turn and go to the default procedure when none takes them.
intptr_t auxWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgDestroy:
    case msgClose:
        closeWindowByRole(window);
        return 0;
    case msgSize:
        refreshAfterAuxResize(window);
        return 0;
    case msgTimer: case msgCommand:
        if (window == animationPlayerWindow() && handleAnimationPlayerMessage(message, word)) return 0;
        // The test for a null window matters because adaptiveProcessWindow may be null as well,
        // and two nulls would compare equal.
        if (message == msgCommand && window && window == adaptiveProcessWindow &&
            runAdaptiveProcessCommand((int16_t)(word & 0xffff)))
            return 0;
        return defaultWindowProc(window, message, word, lng);
    default:
        // Scrolling is offered the message first, then the adaptive process's mouse handling, and
        // the shared painting and presses last. An adaptive process press that is claimed
        // therefore never reaches pressInWindow.
        if (handleScrolledWindowMessage(window, message, word, lng)) return 0;
        if (window && window == adaptiveProcessWindow &&
            handleAdaptiveProcessMouse(message, PixelPoint{lowWordSigned(lng), highWordSigned(lng)}))
            return 0;
        if (handleAuxiliaryPaintAndPresses(window, message, lng)) return 0;
        return defaultWindowProc(window, message, word, lng);
    }
}

intptr_t aerialWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgCreate:
        aerialResizePending = 0;
        return 0;
    case msgDestroy:
    case msgClose:
        closeAerialView();
        return 0;
    case msgSizing:
        aerialResizePending = 1;
        return 0;
    case msgSize: {
        if (aerialResizePending) {
            // Cleared before the window is resized below, because that resize brings another
            // msgSize, which must not start the squaring again.
            aerialResizePending = 0;
            int32_t width = lowWordSigned(lng), height = highWordSigned(lng);
            if (width != height) {
                PixelRect outer;
                getWindowRect(window, &outer);
                // The longer side wins and the frame's share is added back. A client area of 300
                // by 200 in an outer window of 316 by 239 has 16 and 39 extra, so the window is
                // set to 316 by 339 and its client area becomes 300 by 300.
                int32_t side = width > height ? width : height;
                int32_t extraW = (outer.right - outer.left) - width, extraH = (outer.bottom - outer.top) - height;
                setWindowSize(window, side + extraW, side + extraH);
            }
        }
        if (window == aerialWindow) aerialWindowSized();
        return 0;
    }
    case msgPaint:
        // Messages are ignored while aerialWindow does not name this window, as can happen during
        // creation or closing.
        if (window == aerialWindow) repaintAerialView();
        return 0;
    case msgLeftButtonDoubleClick:
    case msgLeftButtonDown:
    case msgRightButtonDown:
    case msgMiddleButtonDown:
        closePassingNotice();
        // Follows pressInWindow in flag and stored pointer but does not take the focus, so the
        // view keeps its keys after a click in the aerial window.
        if (message == msgLeftButtonDoubleClick) pointerState.doubleClickFlag = 1;
        pointerState.pointerWindow = window;
        recordPointer(lng);
        if (window == aerialWindow) handleAerialMouseDown(message == msgLeftButtonDoubleClick ? msgLeftButtonDown : message);
        return 0;
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}
