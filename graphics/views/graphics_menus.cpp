// The menus of views, rendering and view aids.
// LEAST: the view aids are not built yet: their menus say so plainly and their
// windows never open.
#include "graphics/views/camera_view.h"
#include "graphics/views/graphics_menus.h"

#include "graphics/views/data_info_window.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/light_sources.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/working_planes.h"
#include "greenhouse/model_direction.h"
#include "greenhouse/sun_dome.h"
#include "greenhouse/sunshine_analysis.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/object_numbers.h"

void handleRenderMenu(int16_t position) { handleRenderMenuCommand(position); }
void handleGreenhouseGraphicMenu(int16_t position) {
    // "Light Source": the sun of the sunshine study.
    constexpr int16_t depthQueuingPosition = greenhouseDepthQueuingItem, lightDirectionPosition = greenhouseLightDirectionItem,
                      lightSourcePosition = greenhouseLightSourceItem,
                      sunshineAnalysisPosition = greenhouseSunshineAnalysisItem,
                      lengthDirectionPosition = greenhouseLengthDirectionItem;
    if (position == lightSourcePosition) openLightSourceWindow();
    else if (position == lightDirectionPosition) {
        toggleGreenhouseLightArrow(position);
        startSunDome();
    }
    else if (position == depthQueuingPosition) toggleGreenhouseDepthQueuing(position);
    else if (position == greenhouseCameraViewItem) openCameraViewWindow();
    else if (position == sunshineAnalysisPosition) showSunshineAnalysisDialog(nullptr, false);
    else if (position == lengthDirectionPosition) openModelDirectionDialog();
    else if (position == greenhouseShadedFrameItem || position == greenhouseShadedSurfaceItem)
        showGreenhouseShadedImage(position);
    else if (position >= greenhouseWireframeItem && position <= greenhouseTranslucentItem) {
        if (isLightWindowOpen()) closeLightWindow();
        showGreenhouseLineRendering(position);
    }
    else if (position == greenhouseGroundPlaneItem || position == greenhouseShadowItem)
        toggleGreenhouseGroundItem(position);
    else if (position == greenhouseConstructionItem) playConstructionSequence();
    else if (position == greenhouseDiagramOpenGlItem) {
        // The light window of the old choice goes first.
        if (isLightWindowOpen()) closeLightWindow();
        toggleGreenhouseDiagramOpenGl(position);
    }
    else reportChosenItemNotAvailable(position);
}
void handleGetPlaneMenu(int16_t position) { selectPlaneFromMenu(position); }
void handleLightSourceMenu(int16_t position) {
    // "Ray Direction": the lights' own directions, without the sun's ground plane.
    if (position != 1) {
        handleLightSourceKindCommand(menuLightSource, position);
        return;
    }
    groundPlaneShown = 0;
    openLightSourceWindow();
}
void handleElementSelectMenu(int16_t position) {
    setElementPickKind(position);
    if (position == 5 || position == 6) showElementToolNumbers(position == 6);
}
void updateRenderMenuState() { refreshRenderMenuOnOpen(); }

void closeCameraView(int16_t code) { closeCameraViewWindow(code); }
void closeLightSourcePanel(int16_t) { closeLightWindow(); }
void closeInfoWindow(int16_t code, int16_t) {
    if (code == dataInfoCommand) closeDataInfoWindow();
    if (code == nodeInfoCommand) closeNodeInfoWindow();
    if (code == curveInfoCommand) closeCurveInfoWindow();
    if (code == primitiveInfoCommand) closePrimitiveInfoWindow();
    if (code == elementInfoCommand) closeElementInfoWindow();
    if (code == surfaceInfoCommand) closeSurfaceInfoWindow();
    if (code == volumeInfoCommand) closeVolumeInfoWindow();
    finishCommandExit();
}

void registerGraphicsCommandExits() {
    // The camera view and the light sources stay open for each other.
    registerCommandExit(cameraViewCommand, cameraViewCommand, closeCameraView, lightSourceCommand);
    registerCommandExit(lightSourceCommand, lightSourceCommand, closeLightSourcePanel, cameraViewCommand);
    registerCommandExit(constructPlaneCommand, constructPlaneCommand, closeConstructPlanePanel, toolPlanePointPick);
    registerCommandExitOfCode(nodeInfoCommand, dataInfoCommand, closeInfoWindow);
}
