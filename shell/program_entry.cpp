// WinMain: settings folder and logs, edition, window classes, display, frame,
// command-line model, main loop, and the ordered shut-down.
#include "shell/program_entry.h"

#include "analysis/drivers/analysis_control.h"
#include "exchange/outside_solvers.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_frames.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/greenhouse_views.h"
#include "mesh/mesh_regions.h"
#include "mesh/primitive_regions.h"
#include "model/model_change_record.h"
#include "model/model_file_commands.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/settings_folder.h"
#include "results/member_diagrams.h"
#include "results/member_shading.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_states.h"
#include "model/model_tables.h"
#include "shell/program_hooks.h"
#include "shell/variant_start_up.h"
#include "shell/view_windows.h"

#include <cstring>
#include <string>

FILE* logFile = nullptr;
FILE* convergenceFile = nullptr;
int16_t colourDepthClass = 4;
uint8_t hostByteOrderMark = 1;
char frameTitlePrefix[256];
char currentModelName[256];
uint8_t quitRequested = 0;

void closeLogFiles() {
    if (logFile) fclose(logFile);
    logFile = nullptr;
    if (convergenceFile) fclose(convergenceFile);
    convergenceFile = nullptr;
}

int16_t colourDepthClassFor(int32_t planes, int32_t bitsPerPixel) {
    int32_t depth = planes * bitsPerPixel;
    return depth >= 24 ? 4 : (depth >= 16 ? 2 : 1);
}

void measureDisplay(const DisplayMetrics& metrics) {
    toolState[wordScreenWidth] = (int16_t)metrics.width;
    toolState[wordScreenHeight] = (int16_t)metrics.height;
    toolState[wordFrameWidth] = (int16_t)metrics.width;
    toolState[wordFrameHeight] = (int16_t)metrics.height;
    if (metrics.bitsPerPixel < 24)
        showNotice("Set the display device to 24 bit or higher color mode. Otherwise, the program may not work properly.");
    colourDepthClass = colourDepthClassFor(metrics.planes, metrics.bitsPerPixel);
}

void registerWindowClasses() {
    const char* frameClass = frameClassNameFor(productVariant, editionBrand, shadeEdition);
    const char* largeIcon = productVariant == variantStandard ? "101"
                          : productVariant == variantDistributor ? "Corvanta"
                          : productVariant == variantGreenhouse ? frameClass : "Quadrivel";
    const char* smallIcon = (productVariant == 0 || productVariant == 1 || productVariant == 3 || productVariant == 6)
                              ? "Quadrivel" : largeIcon;
    if (frameClass)
        registerWindowClass(WindowClassSpec{frameClass, classStyleRedrawOnResize, frameWindowProc, stockBrushGrey,
                                            largeIcon, smallIcon});
    const uint32_t viewStyle = classStyleRedrawOnResize | classStyleDoubleClicks | classStyleOwnDc;
    registerWindowClass(WindowClassSpec{"TitleWindow", viewStyle, titleWindowProc, stockBrushGrey, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{"TitleWindow_OLD", viewStyle, oldTitleWindowProc, stockBrushGrey, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{"MainWindow", viewStyle, viewWindowProc, stockBrushWhite, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{"AuxWindow", viewStyle, auxWindowProc, stockBrushWhite, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{"AerialWindow", viewStyle, aerialWindowProc, stockBrushWhite, nullptr, nullptr});
}

void setFrameTitle(const char* suffix) {
    // The title holds at most 255 characters.
    std::string title = std::string(frameTitlePrefix) + (suffix ? suffix : "");
    if (title.size() > 255) title.resize(255);
    setWindowTitle(mainFrameWindow, title.c_str());
}

void updateWindowTitles() {
    const char* name = currentModelName[0] ? currentModelName : "untitled";
    if (currentViewWindow)
        setWindowTitle(currentViewWindow, name);
    else
        createMainWindow(name);
    setFrameTitle(name);
    resetViewPalette();
}

void closeViewWindow() {
    if (!currentViewWindow) return;
    destroyWindow(currentViewWindow);
    setFrameTitle("");
    currentViewWindow = nullptr;
}

void requestQuit() {
    leaveCurrentCommand(commandQuit);
    if (!confirmCloseModel()) return;
    quitRequested = 1;
    closeOutsideSolverMonitor();
    if (isGreenhouseVariant()) closeRealtimeInspection();
}

static int refuseStart(const char* text) {
    fprintf(stderr, "quadrivel: %s\n", text);
    if (isWindowSystemReady()) messageBox(nullptr, text, "Notice", boxOk | boxIconWarning);
    closeLogFiles();
    return startFailureExitCode;
}

int startProgram(void* instance, const char* commandLine, int32_t showCommand) {
    installProgramHooks();
    createSettingsFolder();
    logFile = openFileStream(settingsFilePath("LogFile.txt").c_str(), "w");
    convergenceFile = openFileStream(settingsFilePath("Convergence.txt").c_str(), "w");
    programInstance = instance;

    if (!initWindowSystem()) return refuseStart("No display can be opened: the program needs a graphical desktop.");
    // Modal dialogs and message boxes keep the idle step of the main loop going.
    setModalPump(pumpOneMessage);

    int32_t variant = 0;
    int16_t brand = 0;
    uint8_t shade = 0;
    if (!readStartUpEdition(&variant, &brand, &shade))
        return refuseStart("The product variant to start is not a number. The program cannot start.");
    initProductVariant();
    if (!isKnownBrand(brand)) {
        char text[160];
        snprintf(text, sizeof text, "Brand %d is not an edition of this program. The program cannot start.", (int)brand);
        return refuseStart(text);
    }
    if (!frameClassNameFor(variant, editionBrand, shadeEdition)) {
        char text[160];
        snprintf(text, sizeof text, "Product variant %d is not an edition of this program. The program cannot start.",
                 (int)variant);
        return refuseStart(text);
    }

    registerWindowClasses();

    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    measureDisplay(metrics);

    hostByteOrderMark = 1;
    recordAvailableMemory(0);

    greenhouseKoreanTexts = (isGreenhouseVariant() && editionBrand != structuralBrand) ? 1 : 0;
    // No run yet: the bar built with the frame greys the results of the house's frames.
    greenhouseRunKind = 0;
    snprintf(frameTitlePrefix, sizeof frameTitlePrefix, "%s",
             frameTitlePrefixFor(productVariant, editionBrand, shadeEdition));
    // A frame of the screen's size fills the area left to windows instead, title bar
    // and borders included: shown maximized, the window manager fits it there.
    PixelRect area;
    getDisplayWorkArea(&area);
    bool fillsScreen = toolState[wordFrameWidth] >= toolState[wordScreenWidth] &&
                       toolState[wordFrameHeight] >= toolState[wordScreenHeight];
    if (fillsScreen) {
        toolState[wordFrameWidth] = (int16_t)(area.right - area.left);
        toolState[wordFrameHeight] = (int16_t)(area.bottom - area.top);
    }
    WindowRef frame = createWindow(frameClassNameFor(productVariant, editionBrand, shadeEdition), frameTitlePrefix,
                                   windowStyleOverlapped | windowStyleClipChildren, area.left, area.top,
                                   toolState[wordFrameWidth], toolState[wordFrameHeight], nullptr, nullptr);
    if (!frame) return refuseStart("The main window cannot be created. The program cannot start.");

    PixelRect outer;
    getWindowRect(frame, &outer);
    bool stillFills = outer.right - outer.left >= area.right - area.left && outer.bottom - outer.top >= area.bottom - area.top;
    showWindow(frame, fillsScreen && stillFills && showCommand == showNormal ? showMaximized : showCommand);
    updateWindow(frame);

    if (isGreenhouseVariant()) {
        bool opened = openGreenhouseModelAtStart(commandLine);
        frameWorkMode = 10;
        // The house named on the command line shows in its view, as File > Open shows it.
        if (opened) {
            showModelUnderItsFile();
            // Made from the file, the house keeps the view it finds, at start the bare unit
            // scale that puts it in a few pixels: it is fitted to its view instead, as a
            // house made from the definition is.
            fitViewToModel();
            updateScaledViewMatrix();
            setPixelOrthoProjection();
            redrawGraphicView(-1, true, true);
        } else {
            runStartupProjectDialog();
            // A house set up at start is solved as one opened from its file.
            enableGreenhouseMenusForModel(currentViewWindow && modelTables.curveCount > 0);
        }
    } else {
        openModelFromCommandLine(commandLine);
    }
    return 0;
}

int runMainLoopUntilQuit() {
    do {
        pumpOneMessage();
    } while (mainMessageRecord.message != msgQuit);
    return (int)(int32_t)(uint32_t)mainMessageRecord.word;
}

void shutDownProgram() {
    // The model's records are left to the system, but what a change kept for Undo took
    // out of the tables only that change holds.
    forgetModelChange();
    // Windows left open (a result window, a panel) go quietly before what they draw with.
    messageSuppressionFlag = 1;
    destroyOpenDialogs();
    messageSuppressionFlag = 0;
    // The solids drawn for members and thick shells are kept between pictures.
    freeMemberShadingTables();
    freeMemberColourFieldFaces();
    freeThickShellSurfaces();
    // The regions of the region tool and of the primitive mesh panel, when still open.
    freeMeshRegions();
    freePrimitiveRegions();
    closeLogFiles();
    deleteStockPensAndBrushes();
    destroyAllMenus();
    destroyAcceleratorTable(acceleratorTable);
    acceleratorTable = nullptr;
    if (mainFrameWindow) {
        // The frame may still stand after a confirmed close; take it down quietly.
        messageSuppressionFlag = 1;
        destroyWindow(mainFrameWindow);
        messageSuppressionFlag = 0;
        mainFrameWindow = nullptr;
    }
}

int WinMain(void* instance, void*, const char* commandLine, int32_t showCommand) {
    int failure = startProgram(instance, commandLine, showCommand);
    if (failure) return failure;
    int exitCode = runMainLoopUntilQuit();
    shutDownProgram();
    return exitCode;
}
