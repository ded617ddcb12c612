// The frame window procedure and the start-up sequence. The frame turns
// commands into calls of the dispatchers, keeps the view fitted and ends the program.
#include "shell/frame_window.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/views.h"
#include "greenhouse/greenhouse_frames.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/region_table.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "shell/dialog_procedures.h"
#include "platform/printing.h"
#include "platform/product_variants.h"
#include "results/clipping_plane.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/document_commands.h"
#include "shell/menu_states.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/module_init.h"
#include "shell/pointer_polling.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "shell/tool_bars.h"
#include "shell/variant_start_up.h"
#include "shell/view_windows.h"
#include "shell/window_utilities.h"

#include <algorithm>

WindowRef mainFrameWindow = nullptr;
AcceleratorTable* acceleratorTable = nullptr;
uint8_t frameResizing = 0;
uint8_t lastToolCommand = 255;
uint8_t toolMenuSuppressed = 0;
uint8_t toolCommandPending = 0;
int32_t toolCommandTime = 0;
WindowRef activeInputWindow = nullptr;
WindowRef titleWindow = nullptr;
uint8_t frameEnlarged = 0;
PixelRect savedFrameRect = {0, 0, 0, 0};
uint8_t singleSpanGreenhouse = 1;

// Tool-bar layout of the pre- and post-processing variant places the view lower and narrower.
static bool usesProcessorToolbarLayout() { return isPreAndPostProcessingVariant(); }

static void runCommand(uintptr_t word) {
    closePassingNotice();
    int32_t command = lowWord(word);
    if (command >= 100) {
        routeMenuCommand(lastPopupMenu, command);
    } else {
        dispatchToolbarCommand(command, highWord(word));
        activeInputWindow = toolBarWindowOfButton(command);
        updateEditMenuState();
        toolCommandTime = getTicks();
        toolCommandPending = 1;
        if (command != lastToolCommand) toolMenuSuppressed = 1;
        lastToolCommand = (uint8_t)command;
    }
    if (quitRequested) postQuitMessage(0);
}

static void fitViewToFrame() {
    if (!currentViewWindow) return;
    PixelRect client, view;
    getClientRectOnScreen(mainFrameWindow, &client);
    getWindowRect(currentViewWindow, &view);
    int32_t width = (view.right - view.left) + (client.right - view.right);
    int32_t height = (view.bottom - view.top) + (client.bottom - view.bottom);
    if (isGreenhouseVariant() && greenhouseFullScreen) {
        moveWindow(currentViewWindow, 0, 0, toolState[wordScreenWidth], toolState[wordScreenHeight], true);
    } else {
        if (multiSpanBar) height -= multiSpanBarHeight();
        setWindowSize(currentViewWindow, width, height);
        replaceGreenhouseDefinitionBars();
        replaceFloatingToolPalette();
    }
    showWindow(currentViewWindow, showNormal);
    redrawGraphicView(-1, true, false);
}

static void runCreationSteps(WindowRef window) {
    mainFrameWindow = window;
    frameResizing = 0;
    quitRequested = 0;
    destroyAcceleratorTable(acceleratorTable);
    acceleratorTable = loadAcceleratorTable("KestrelAccelerators");
    setKeyboardHook(keyboardHookProc);
    dialogPlacementPoint.pickedObjectsOnScreen = selectedCurvesOnScreen;
    // The private heap and the first brush and pen serve the whole run, however often
    // the frame is made.
    if (!privateHeap) privateHeap = createPrivateHeap(systemPageSize());
    createDialogFonts();
    startUpInitialisation();
    showArrowCursor();
    static BrushRef frameFillBrush = createSolidBrush(rgbColor(0, 0, 0));
    static PenRef frameEdgePen = createSolidPen(1, rgbColor(0, 0, 0));
    currentFillBrush = frameFillBrush;
    currentEdgePen = frameEdgePen;
    messageSuppressionFlag = 0;
}

intptr_t frameWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgCreate:
        runCreationSteps(window);
        return 0;
    case msgDestroy:
        postQuitMessage(0);
        return 0;
    case msgMove:
        if (isGreenhouseVariant()) replaceFloatingToolPalette();
        return 0;
    case msgSize:
        if (window == mainFrameWindow) fitViewToFrame();
        if (usesProcessorToolbarLayout()) showFloatingToolPalette(word != sizeMinimized);
        return 0;
    case msgActivate:
        // The user back from another window, not from one of the program's menus.
        if (word != 0 && lng != activationByOwnPopup && window == mainFrameWindow) showKeptNumbersInBar();
        return 0;
    case msgClose:
        closePassingNotice();
        leaveCurrentCommand(commandQuit);
        if (confirmCloseModel()) {
            quitRequested = 1;
            closeAllForQuit();
            postQuitMessage(0);
        }
        return 0;
    case msgNotify:
        answerToolTipRequest(window, lng);
        return 0;
    case msgCommand:
        runCommand(word);
        return 0;
    case msgInitMenuPopup:
        lastPopupMenu = (MenuRef)word;
        if (lastPopupMenu && lastPopupMenu == menuHandleById(menuClipping)) followClipPlaneMenuLayout();
        updateMenuStates();
        return 0;
    case msgMouseMove: {
        peekMainMessage();
        PixelRect client;
        getClientRectOnScreen(window, &client);
        trackPointerHover(PixelPoint{client.left + lowWordSigned(lng), client.top + highWordSigned(lng)});
        return 0;
    }
    case msgLeftButtonDown:
        toolMenuSuppressed = 0;
        return 0;
    case msgMouseWheel:
        if (currentViewWindow) zoomViewByWheel(highWordSigned((intptr_t)word));
        return 0;
    case msgSizing:
        frameResizing = 1;
        return 0;
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}

void startUpInitialisation() {
    initProductVariant();
    loadCursors();
    createButtonFaceBrush();
    createToolBars();
    buildMenuBar();
    initRecordSizes();
    setPageSetupDefaults();
    // The views draw into their image, which is then copied to the window.
    OutputTarget = outputToCanvas;
    createStockPensAndBrushes();
    recordStartFolder();
    if (modelTables.nodeTable) {
        // A model made before the frame (a fresh model at start-up) is let go in order:
        // the start below empties the tables, and what they held would be lost.
        releaseRenderFaceList();
        clearModelTables();
    }
    allocateModelWorkArrays();
    initAllModules();
    resetToEmptyModel();
    resetToolButtonsAndCoordinateBar();
    if (isGreenhouseVariant()) {
        resetGreenhouseAnalysisSettings();
        setFrameGenerationDefaults();
        // A new house's load settings; its region stays unchosen, as the saved site
        // section and the design worksheet expect of a house whose user chose none.
        resetGreenhouseLoadSettings();
        resetGreenhouseSite();
        loadGreenhouseDefaults();
        createDefinitionBar();
        if (!singleSpanGreenhouse) createMultiSpanBar();
        disableInapplicableDefinitionItems();
        loadGreenhouseBitmaps();
        createFloatingToolPalette();
        setCursorScreenPosition(0, 0);
    }
}

bool titleWindowSize(int32_t variant, int16_t brand, int32_t* width, int32_t* height) {
    if (brand == structuralBrand) {
        if (variant == 0 || variant == 3 || variant == -3) {
            *width = 500;
            *height = 350;
            return true;
        }
        *width = 400;
        *height = 300;
        return true;
    }
    if (variant == 0 || variant == 1) {
        *width = 332;
        *height = 210;
        return true;
    }
    // The geotechnical and greenhouse editions show the same card as variants 2 and 6.
    *width = 400;
    *height = 300;
    return true;
}

WindowRef createTitleWindow() {
    int32_t width, height;
    if (!titleWindowSize(productVariant, editionBrand, &width, &height)) return nullptr;
    PixelRect client;
    getClientRect(mainFrameWindow, &client);
    int32_t x = (client.left + client.right - width + 100) / 2;
    int32_t y = (client.top + client.bottom - height) / 2;
    titleWindow = createWindow("TitleWindow", "", windowStyleChild | windowStyleClipChildren | windowStyleClipSiblings,
                               x, y, width, height, mainFrameWindow, nullptr);
    showWindow(titleWindow, showNormal);
    updateWindow(titleWindow);
    return titleWindow;
}

void createMainWindow(const char* title) {
    if (keepLastFrameSize && lastFrameWidth > 100 && lastFrameHeight > 100) {
        int32_t width = std::min<int32_t>(lastFrameWidth, toolState[wordScreenWidth]);
        int32_t height = std::min<int32_t>(lastFrameHeight, toolState[wordScreenHeight]);
        messageSuppressionFlag = 1;
        setWindowSize(mainFrameWindow, width, height);
        messageSuppressionFlag = 0;
    }
    PixelRect client;
    getClientRect(mainFrameWindow, &client);
    int32_t x = 88, y = 0;
    if (usesProcessorToolbarLayout()) {
        x = 32;
        y = 50;
    }
    int32_t width = client.right - x, height = client.bottom - y;
    if (isGreenhouseVariant()) {
        if (greenhouseFullScreen) {
            getWindowRect(mainFrameWindow, &savedFrameRect);
            setWindowSize(mainFrameWindow, toolState[wordScreenWidth], toolState[wordScreenHeight]);
            frameEnlarged = 1;
            x = 0;
            y = 0;
            width = toolState[wordScreenWidth];
            height = toolState[wordScreenHeight];
        } else {
            if (frameEnlarged) {
                moveWindow(mainFrameWindow, savedFrameRect.left, savedFrameRect.top,
                           savedFrameRect.right - savedFrameRect.left, savedFrameRect.bottom - savedFrameRect.top, true);
                getClientRect(mainFrameWindow, &client);
                frameEnlarged = 0;
            }
            x = greenhouseSideBarWidth();
            y = 0;
            width = client.right - x;
            height = client.bottom - (multiSpanBar ? multiSpanBarHeight() : 0);
        }
    }
    WindowRef view = createWindow("MainWindow", title,
                                  windowStyleChild | windowStyleClipChildren | windowStyleClipSiblings |
                                      windowStyleHorizontalScroll | windowStyleVerticalScroll,
                                  x, y, width, height, mainFrameWindow, nullptr);
    showWindow(view, showNormal);
    updateWindow(view);
}

WindowRef openMainWindow(const char* title) {
    createMainWindow(title);
    return currentViewWindow;
}

WindowRef openAuxWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom, bool scrollBars) {
    return createAuxWindow(title, left, top, right, bottom, scrollBars);
}

WindowRef openOverlayWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return createOverlayWindow(title, left, top, right, bottom, false);
}

void getFrameClientRect(PixelRect* rect) { getClientRect(mainFrameWindow, rect); }

void getViewAreaRect(PixelRect* rect) {
    getClientRect(mainFrameWindow, rect);
    rect->left = 87;
    rect->top = 41;
}

static WindowRef createOwnedAuxWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      uint32_t style) {
    int32_t width = (int16_t)(right - left);
    int32_t height = (int16_t)(bottom - top);
    WindowRef window = createWindow("AuxWindow", title, style, left, top, width, height, nullptr, currentViewWindow);
    showWindow(window, showNormal);
    return window;
}

WindowRef createAuxWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom, bool scrollBars) {
    uint32_t style = windowStyleOverlapped | windowStyleTopMost | windowStyleClipChildren | windowStyleClipSiblings;
    if (scrollBars) style |= windowStyleHorizontalScroll | windowStyleVerticalScroll;
    return createOwnedAuxWindow(title, left, top, right, bottom, style);
}

WindowRef createOverlayWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom, bool) {
    return createOwnedAuxWindow(title, left, top, right, bottom,
                                windowStylePopup | windowStyleTransparent | windowStyleDisabled);
}

void applyWindowSizePreference() {
    int32_t width = toolState[wordFrameWidth], height = toolState[wordFrameHeight];
    switch (windowSizeChoice) {
    case 1: width = 640; height = 480; break;
    case 2: width = 800; height = 600; break;
    case 3: width = 1024; height = isGreenhouseVariant() ? 768 + 25 : 768; break;
    case 4: width = 1280; height = 1024; break;
    case 5: width = 1536; height = 1152; break;
    default: break;
    }
    toolState[wordFrameWidth] = (int16_t)width;
    toolState[wordFrameHeight] = (int16_t)height;
    if (!mainFrameWindow) return;
    messageSuppressionFlag = 1;
    setWindowSize(mainFrameWindow, width, height);
    messageSuppressionFlag = 0;
}
