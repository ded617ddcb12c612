// Views, navigation and selection. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "graphics/views/views.h"

#include "graphics/rendering/broken_mesh.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/working_planes.h"

PickState pickState = {0, 0, 0, {0, 0}, 0, {0, 0, 0}, defaultPickTolerance, defaultPickTolerance, {0, 0}, {noPointCoordinate, noPointCoordinate}, 0, 0};

void initBrokenMeshSettings() { resetBrokenMeshSettings(); }
void resetWorkingPlane() { initWorkingPlanes(); }
void resetViewDisplayFlags() {}
void resetCameraView() { resetCameraState(); }
// A new model starts the rotate tool free: no lock mode, no face cross.
void resetViewBox() {
    cubeLockMode = 0;
    ViewBox.faceCross.face = -1;
}
// The pixel shading works from the face list, which belongs to the model just closed.
void resetPixelShading() { releaseRenderFaceList(); }
void setShadedRendering(bool on) {
    (void)on;
}
void zoomViewByWheel(int16_t distance) { zoomWithWheel(distance); }

void redrawSurfacePickMarks() {}
