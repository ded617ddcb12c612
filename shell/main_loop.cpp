// The main loop never blocks while a display is live: an empty queue runs one
// idle step. When no display wants time, it waits briefly for the window
// system instead of spinning.
#include "shell/main_loop.h"

#include "graphics/views/hover_feedback.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_aids.h"
#include "greenhouse/greenhouse_views.h"
#include "mesh/mesh_regions.h"
#include "platform/keys_and_time.h"
#include "platform/window_system.h"
#include "results/contours_animation.h"
#include "results/dynamic_response.h"
#include "results/member_diagrams.h"
#include "results/pointer_disc.h"
#include "results/mode_shape_control.h"
#include "results/result_views.h"
#include "results/slip_surface_sets.h"
#include "results/value_label_tools.h"
#include "shell/slip_circle_window.h"
#include "analysis/drivers/seepage_slope.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/pointer_polling.h"
#include "shell/view_menu.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations_views.h"

IdleTurnObserver idleTurnObserver = nullptr;

namespace {

bool idleTurnTaken = false;

// Milliseconds to wait for the window system when nothing is live. Any event ends the
// wait at once; a short one only wakes an idle program for nothing, which costs a
// loaded machine a few percent of a core.
constexpr int idleWaitMilliseconds = 100;

// The rest timer of the region tip: where the pointer rests and since when (ticks, -1
// none), and whether the tip is shown.
struct RegionTipRest {
    PixelPoint point{-10000, -10000};
    int32_t since = -1;
    bool shown = false;
};
RegionTipRest regionTipRest;
constexpr int32_t regionTipRestTicks = 30;   // half a second

void dropRegionTip() {
    if (regionTipRest.shown) showCursorInfoTip(-1000, -1000, -1, 0, nullptr);
    regionTipRest.shown = false;
}

// With "Show Object Tip" on and a region command current, the "Right-button click" tip
// comes once the pointer has rested over a region for half a second, and goes when it moves.
void pollRegionHoverTip() {
    if (!currentViewWindow || !showObjectTip || !isRegionMeshCommand()) {
        dropRegionTip();
        regionTipRest.since = -1;
        return;
    }
    const PixelPoint at = pointerState.position;
    if (at.x != regionTipRest.point.x || at.y != regionTipRest.point.y) {
        regionTipRest.point = at;
        regionTipRest.since = getTicks();
        dropRegionTip();
        return;
    }
    if (regionTipRest.since < 0 || getTicks() - regionTipRest.since <= regionTipRestTicks) return;
    const bool over = pickRegionAtPointer() != nullptr;
    if (over == regionTipRest.shown) return;
    if (over) showCursorInfoTip(at.x, at.y, 0, 0, nullptr);
    else showCursorInfoTip(-1000, -1000, -1, 0, nullptr);
    regionTipRest.shown = over;
}

void turn(const char* name, void (*run)()) {
    if (idleTurnObserver) idleTurnObserver(name);
    idleTurnTaken = true;
    run();
}

}  // namespace

bool takeDoubleClickFlag() {
    bool pending = pointerState.doubleClickFlag != 0;
    pointerState.doubleClickFlag = 0;
    return pending;
}

bool runIdleStep() {
    idleTurnTaken = false;
    if (framePlayerRunning) turn("stepFramePlayer", stepFramePlayer);
    if (elementEigenView) turn("stepElementEigenAnimation", stepElementEigenAnimation);
    if (realtimeInspectionWindow) turn("pollRealtimeInspection", pollRealtimeInspection);
    if (DynamicResponseState.playing) turn("stepDynamicResponseAnimation", stepDynamicResponseAnimation);
    if (modeShapePlaying) turn("stepModeShapeAnimation", stepModeShapeAnimation);
    if (multiStepAnimating) turn("stepMultiStepAnimation", stepMultiStepAnimation);

    bool control = isKeyDown(keyControl), shift = isKeyDown(keyShift);
    if (control && shift) {
        turn("trackMemberProbeShiftCtrl", trackMemberProbeShiftCtrl);
    } else if (control) {
        turn("trackMemberProbeCtrl", trackMemberProbeCtrl);
    } else if (isKeyDown(keyAlt) || isKeyDown(keyEitherAlt)) {
        turn("trackMemberProbeAlt", trackMemberProbeAlt);
    } else if (memberProbeShownA) {
        turn("endMemberProbeA", endMemberProbeA);
    } else if (memberProbeShownB) {
        turn("endMemberProbeB", endMemberProbeB);
        memberProbeShownB = 0;
    } else if (memberProbeShownC) {
        if (idleTurnObserver) idleTurnObserver("clearMemberProbeC");
        memberProbeShownC = 0;
    }

    // The label tools end when their keys are let go.
    if (!control && !shift && !isKeyDown(keyAlt) && !isKeyDown(keyEitherAlt) && isLabelToolModeOn())
        turn("leaveLabelTools", leaveLabelTools);

    if (isMemberProbeActive()) turn("updateMemberProbe", [] { updateMemberProbe(cursorPointInView()); });

    if (systemEquationsView && elementStiffnessView)
        turn("trackEquationViewsTogether", trackEquationViewsTogether);
    else if (systemEquationsView)
        turn("trackSystemEquationsView", [] { trackSystemEquationsView(0); });
    else if (elementStiffnessView)
        turn("trackElementStiffnessView", [] { trackElementStiffnessView(0); });
    if (shapeFunctionView) turn("trackShapeFunctionView", trackShapeFunctionView);
    if (recoveryView) turn("trackRecoveryView", trackRecoveryView);
    if (safetyFactorWindow) turn("trackSafetyFactorWindow", trackSafetyFactorWindow);
    if (frameSectionPanel) turn("trackFrameSectionPanel", trackFrameSectionPanel);
    if (sunshineAnalysisWindow) turn("trackSunshineAnalysis", trackSunshineAnalysis);
    if (toolState[wordCurrentTool] == toolSelectRegionBoundary) {
        // The readout follows the pointer, which moves only with a message: the loop may wait.
        if (idleTurnObserver) idleTurnObserver("updateCoordinateReadout");
        updateCoordinateReadout();
        // A tip saves the pixels under it: it goes before the hover fill changes them.
        pollRegionHoverTip();
        trackRegionHover();
    }
    return idleTurnTaken;
}

void pumpOneMessage() {
    if (peekMessage(&mainMessageRecord, true)) {
        if (mainFrameWindow && translateAccelerator(mainFrameWindow, acceleratorTable, &mainMessageRecord)) return;
        translateMessage(&mainMessageRecord);
        dispatchMessage(&mainMessageRecord);
        return;
    }
    if (!runIdleStep()) waitForWindowSystemEvents(idleWaitMilliseconds);
}
