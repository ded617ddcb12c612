// Views, navigation and selection. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "graphics/views.h"

#include "graphics/render_faces.h"
#include "graphics/view_navigation.h"

PickState pickState = {0, 0, 0, {0, 0}, 0, {0, 0, 0}, 5, 5, {0, 0}, {noPointCoordinate, noPointCoordinate}, 0, 0};

void initBrokenMeshSettings() {}
void resetWorkingPlane() {}
void resetViewDisplayFlags() {}
void resetCameraView() {}
void resetViewBox() {}
// The pixel shading works from the face list, which belongs to the model just closed.
void resetPixelShading() { releaseRenderFaceList(); }
void setShadedRendering(bool on) {
    (void)on;
}
void zoomViewByWheel(int16_t distance) { zoomWithWheel(distance); }

void redrawSurfacePickMarks() {}
