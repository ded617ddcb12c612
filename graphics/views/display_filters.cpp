// The display filters of the model objects.
// The objects' visible bytes are set by the Hide Objects commands (graphics/views/object_hiding);
// with the layer display on, the object's effective layer must pass too.
#include "graphics/views/display_filters.h"

#include "graphics/views/model_layers.h"
#include "graphics/rendering/render_switches.h"
#include "model/model_records.h"

uint8_t curvesHiddenGlobally = 0;
uint8_t surfacesHiddenGlobally = 0;
uint8_t unmeshedCurvesHidden = 0;
uint8_t lineElementsHidden = 0;
uint8_t primitiveSurfacesHidden = 0;
uint8_t surfaceElementsHidden = 0;

// The curve's last display flag is its stored visibility; the first is its shown mark.
bool passesCurveDisplayFilter(const Curve* curve) {
    return curve && curve->displayFlags[5] && !curvesHiddenGlobally && curvePassesLayerFilter(curve);
}

bool passesPrimitiveDisplayFilter(const SurfacePrimitive* primitive) {
    return primitive && primitive->shownFlags[0] && !curvesHiddenGlobally && !primitiveSurfacesHidden;
}

bool passesSurfaceDisplayFilter(const SurfaceMesh* surface) {
    return surface && surface->visible && !surfacesHiddenGlobally && surfacePassesLayerFilter(surface);
}

bool passesVolumeDisplayFilter(const VolumeMesh* volume) {
    return volume && volume->visible && !surfacesHiddenGlobally && volumePassesLayerFilter(volume);
}

bool isCurveDisplayed(const Curve* curve) { return passesCurveDisplayFilter(curve) && curve->displayFlags[0]; }
bool isSurfaceMeshDisplayed(const SurfaceMesh* surface) {
    return passesSurfaceDisplayFilter(surface) && surface->shown;
}
bool isVolumeMeshDisplayed(const VolumeMesh* volume) { return passesVolumeDisplayFilter(volume) && volume->shown; }
