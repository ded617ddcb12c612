// Display filters of the views.
// LEAST: layers, hiding and the stage view do not filter yet; a surface mesh is shown
// when visible and shown, a curve by its shown mark and visibility; faces are tested
// in the plan projection, which has no depth order, so none hides a node.
#include "graphics/display_filters.h"

#include "model/model_records.h"
#include "model/model_tables.h"

bool isSurfaceMeshDisplayed(const SurfaceMesh* surface) { return surface && surface->visible && surface->shown; }

bool isCurveDisplayed(const Curve* curve) { return curve && curve->displayFlags[0] && curve->displayFlags[5]; }

void markExteriorVolumeSurfaces() {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->workMark = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t i = 0; i < volume->surfaceCount; ++i)
            if (volume->surfaces[i]) volume->surfaces[i]->workMark++;
    }
}

bool hitTestElementAtScreenPoint(const Element*, const double*) { return false; }
