// The program's answers to the window layer: its frame and main view, where the
// picture of each window with a strip of controls starts, the views' background
// and banner, and what is closed before a fatal end; and the routines every
// subsystem registers with the session.
#include "shell/program_hooks.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/solution_status_window.h"
#include "exchange/outside_solvers.h"
#include "attributes/windows/section_editor_window.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_reader.h"
#include "greenhouse/frame_diagram_windows.h"
#include "greenhouse/greenhouse_views.h"
#include "shell/object_numbers.h"
#include "platform/program_hooks.h"
#include "results/burnt_front_marks.h"
#include "results/member_diagrams.h"
#include "results/member_section_faces.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/frame_window.h"
#include "shell/object_list_window.h"
#include "shell/module_init.h"
#include "shell/program_entry.h"
#include "shell/report_handler.h"
#include "shell/screen_preferences.h"
#include "teaching/adaptive_process.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations_views.h"

namespace {

// Gives the window layer its view of the program through small functions collected in one table,
// which installProgramHooks fills before it registers the handlers and hooks of the other
// subsystems. The functions read the global window variables and switches at the moment of the
// call, so a window opened or closed later is seen without registering again. The two rectangle
// functions edit the caller's rectangle in place and leave it unchanged for a window they do not
// list.
WindowRef frameWindow() { return mainFrameWindow; }
WindowRef mainViewWindow() { return currentViewWindow; }

// The first matching window decides. Two of the windows have the whole rectangle replaced by their
// own drawing area; the others only lose a strip, so a top of 0 becomes 110 for the Mohr circle
// window. The strip is added to what the caller passes, so a second call on the same rectangle
// would add it again.
void adjustContentRect(WindowRef window, PixelRect* rect) {
    if (window == sectionEditorDialog) *rect = sectionEditorDrawingRect;
    else if (window == dynamicResponseWindow) rect->top += 90;
    else if (window == clipSectionDiagramWindow) rect->top += 102;
    else if (window == frameSectionPanel) rect->top += 40;
    else if (window == mohrCircleWindow || window == frameDiagram.window) rect->top += 110;
    else if (window == yieldSurfaceWindow) rect->top += 130;
    else if (window == shapeFunctionView || window == elementEigenView) rect->top += 144;
    else if (window == performanceCurveWindow) rect->top += 110;
    else if (window == sunshineAnalysisWindow) rect->top += 120;
    else if (window == multiStepViewWindow) {
        rect->top += 105;
        // A right edge under 150 is widened to 300, not to 150: 120 becomes 300, while 150 stays
        // as it is.
        if (rect->right < 150) rect->right = 300;
    } else if (window == multiStepViewWindowB) rect->top += 105;
    else if (window == objectListWindow) *rect = getPreviewCanvasRect();
    else if (window == frameAnimationWindow) rect->right -= 16;
}

// Here the top is set, not added to, so repeating the call changes nothing.
void adjustDrawingRect(WindowRef window, PixelRect* rect) {
    if (window == systemEquationsView) rect->top = 50;
    else if (window == adaptiveProcessWindow || window == frameAnimationWindow) rect->top = 20;
}

bool gdiCopiesSuspended() { return openGlViewFlag != 0; }
bool lightBackground() { return screenPreferences.windowBackground == 1; }

void drawViewBanner() {
    if (viewBannerOption) drawViewTitleBanner();
}

// The log files are closed even when there is no frame to destroy.
void beforeFatalEnd() {
    closeLogFiles();
    if (!mainFrameWindow) return;
    WindowRef frame = mainFrameWindow;
    // Cleared before the window is destroyed, so a second fatal end during the destruction finds
    // no frame and returns.
    mainFrameWindow = nullptr;
    // Window procedures that test this flag ignore the messages the destruction sends. The former
    // value is put back rather than 0, since suppression may already have been on.
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    destroyWindow(frame);
    messageSuppressionFlag = saved;
}

void memoryExhausted() { logMemoryStatus("Quadrivel Failed:"); }

const char* openModelPath() { return currentViewWindow ? modelFilePath : nullptr; }

// An outside run's results arrive in a timer tick, after the Solve command has returned:
// the menus follow the solved model here, as after the program's own solve.
void showOutsideSolverResultMenus() {
    installAnalysisMenus();
    chooseDiagramMenu();
    updateResultMenus();
}

}  // namespace

void installProgramHooks() {
    // Assigns the whole table at once, so hooks set earlier are replaced, not added to.
    programHooks = ProgramHooks{
        .frameWindow = frameWindow,
        .mainViewWindow = mainViewWindow,
        .adjustContentRect = adjustContentRect,
        .adjustDrawingRect = adjustDrawingRect,
        .gdiCopiesSuspended = gdiCopiesSuspended,
        .lightBackground = lightBackground,
        .drawViewBanner = drawViewBanner,
        .beforeFatalEnd = beforeFatalEnd,
        .memoryExhausted = memoryExhausted,
        .openModelPath = openModelPath,
    };
    installReportHandler(&programReportHandler);
    registerSessionRoutines();
    installSolutionStatusHooks();
    installBurntFrontMarks();
    installMemberSectionFaces();
    setOutsideResultsStoredHook(showOutsideSolverResultMenus);
    // Only the sign counts: -3 steps back once, 0 goes to the first number.
    frameDiagram.stepObjectNumber = [](int16_t how) {
        if (how < 0) stepToPreviousNumber();
        else if (how > 0) stepToNextNumber();
        else stepToFirstNumber();
    };
}
