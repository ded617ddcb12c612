// Shadows in the software renderer: a 1000 x 800 shaded image of a plate of 100 x 100
// quadrilaterals 20 units over a floor of 100 x 100, the one light from (1, 0.5, 2),
// drawn with "Shadow" off and on in the same run; the seconds of a frame each, their
// ratio and the pixels the shadows darkened.
#include "bench/bench_support.h"
#include "graphics/rendering/cast_shadows.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/window_system.h"
#include "session/tool_state.h"
#include "shell/fresh_model.h"
#include "shell/module_init.h"
#include "shell/program_hooks.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 1000, height = 800, n = 100;

// n x n quadrilaterals of side h from the corner in a horizontal plane.
void plateOf(double x0, double y0, double z, double h, PropertySet* set) {
    std::vector<Node*> nodes;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            double at[3] = {x0 + i * h, y0 + j * h, z};
            nodes.push_back(addNodeAt(at));
        }
    auto at = [&](int i, int j) { return nodes[(size_t)j * (n + 1) + i]; };
    SurfaceMesh* mesh = createSurfaceMeshRecord();
    mesh->elementCount = n * n;
    mesh->elements = allocateArray<Element*>(mesh->elementCount);
    std::vector<SurfaceEdge*> edges;
    int e = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Element* quad = createElementRecord(4, 2);
            quad->propertySet = set;
            quad->nodes[0] = at(i, j), quad->nodes[1] = at(i + 1, j), quad->nodes[2] = at(i + 1, j + 1),
            quad->nodes[3] = at(i, j + 1);
            mesh->elements[e++] = quad;
        }
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            if (i < n) edges.push_back(createSurfaceEdgeRecord(at(i, j), at(i + 1, j)));
            if (j < n) edges.push_back(createSurfaceEdgeRecord(at(i, j), at(i, j + 1)));
        }
    mesh->nodeCount = (int32_t)nodes.size();
    mesh->nodes = allocateArray<Node*>(mesh->nodeCount);
    for (size_t k = 0; k < nodes.size(); ++k) mesh->nodes[k] = nodes[k];
    mesh->edgeCount = (int32_t)edges.size();
    mesh->edges = allocateArray<SurfaceEdge*>(mesh->edgeCount);
    for (size_t k = 0; k < edges.size(); ++k) mesh->edges[k] = edges[k];
    appendSurfaceMesh(mesh);
}

void setView() {
    const double angles[3] = {30, 0, 20};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    ViewState.zoom = 1.0;
    ViewState.baseScale = ViewState.mainScale = 700.0 / 150.0;
    ViewState.viewOrigin[0] = ViewState.viewOrigin[1] = 75.0, ViewState.viewOrigin[2] = 10.0;
    ViewState.panOffset[0] = width / 2.0, ViewState.panOffset[1] = height / 2.0;
    ViewState.windowRect = PixelRect{0, 0, width, height};
    drawingBounds = PixelRect{0, 0, width - 1, height - 1};
    updateScaledViewMatrix();
}

std::vector<ColorRef> picture() {
    std::vector<ColorRef> pixels;
    pixels.reserve((size_t)width * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels.push_back(getPixelColor(ViewCanvas.dc, x, y));
    return pixels;
}

}  // namespace

int main() {
    installProgramHooks();
    if (!initWindowSystem()) {
        std::printf("no window system: run under xvfb-run\n");
        return 1;
    }
    createStockPensAndBrushes();
    initAllModules();
    startFreshModel();
    analysisSettings.structuralKind = elementShell;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    PropertySet* shell = createPropertySet(elementShell, 1);
    plateOf(0, 0, 0, 1.5, shell);
    plateOf(25, 25, 20, 1.0, shell);
    OutputTarget = outputToWindow;
    openGlOn = 0;
    if (!createOffscreenImage(&ViewCanvas, nullptr, 0, 0, width - 1, height - 1)) return 1;
    setView();
    for (int i = 0; i < 3; ++i) LightSourceTable.on[i] = i == 0, LightSourceTable.intensity[i] = 10;
    LightSourceTable.relativeToView = 0;
    const double l = std::sqrt(1 + 0.25 + 4);
    LightSourceTable.direction[0][0] = 1 / l, LightSourceTable.direction[0][1] = 0.5 / l,
    LightSourceTable.direction[0][2] = 2 / l;
    buildLightFrames();
    toolState[wordPreviewOption] = 0;
    std::printf("model: %d quadrilaterals, %d nodes; image %d x %d\n", 2 * n * n, modelTables.nodeCount, width, height);

    shadowShown = 0;
    double plain = timed([] { renderShadedScene(&ViewCanvas); });
    std::vector<ColorRef> without = picture();
    shadowShown = 1;
    double shadowed = timed([] { renderShadedScene(&ViewCanvas); });
    const int32_t inShadow = castShadows().pixelsInShadow;
    std::vector<ColorRef> with = picture();
    int32_t darkened = 0;
    for (size_t k = 0; k < with.size(); ++k) darkened += with[k] != without[k];
    std::printf("without shadows: %.3f s a frame\n", plain);
    std::printf("with shadows:    %.3f s a frame (%zu faces in the grid of %d x %d cells)\n", shadowed,
                castShadows().faces.size(), castShadows().width, castShadows().height);
    std::printf("ratio %.2f (target at most 2); %d points found in shadow, %d pixels changed\n", shadowed / plain,
                inShadow, darkened);
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
