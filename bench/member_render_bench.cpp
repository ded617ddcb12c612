// A space frame of 5,000 I-section members (a cubic lattice of 4 m bays, its members taken
// in order up to that count) shaded in software in a 1024 x 768 view turned (30, 45, 60):
// the seconds to build the members' solids and to render the whole frame, the triangles
// and the peak memory. The anchor, in the same run: a plain face list of about the same
// triangle count (the outside of a flat block of bricks) rendered by the same path.
// The target is building the solids within half the anchor's frame.
#include "bench/bench_support.h"
#include "bench/brick_block.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/window_system.h"
#include "results/member_shading.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int width = 1024, height = 768;
constexpr int memberCount = 5000, lattice = 12;
constexpr double bay = 4.0;

// The view of a box from the origin to extent, its diagonal in 740 pixels.
void setView(const double extent[3]) {
    const double angles[3] = {30, 45, 60};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    ViewState.zoom = 1.0;
    ViewState.baseScale = ViewState.mainScale =
        740.0 / std::sqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2]);
    for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = extent[k] / 2.0;
    ViewState.panOffset[0] = width / 2.0, ViewState.panOffset[1] = height / 2.0;
    ViewState.windowRect = PixelRect{0, 0, width, height};
    drawingBounds = PixelRect{0, 0, width - 1, height - 1};
    updateScaledViewMatrix();
}

int32_t paintedPixels() {
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) n += getPixelColor(ViewCanvas.dc, x, y) != rgbColor(255, 255, 255);
    return n;
}

void buildSpaceFrame() {
    startFreshModel();
    analysisSettings.structuralKind = elementFrame3d;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    analysisSettings.modelClass = modelLineElements;
    analysisSetup.CoordinateCount = 3;
    PropertySet* set = createPropertySet(elementFrame3d, 1);
    set->materialModel = 1, set->choiceFlag = 1;
    // An I of flanges 0.3 wide and 0.03 thick on a web 0.5 deep and 0.02 thick.
    set->sectionMode = 0, set->sectionShape = shapeIBeam;
    const double d[4] = {0.3, 0.5, 0.02, 0.03};
    std::copy(d, d + 4, set->sectionValues);
    const double area = d[0] * d[1] - (d[0] - d[2]) * (d[1] - 2 * d[3]);
    for (int s = 0; s < 2; ++s) set->parameters.modulusX[s] = 2.1e8, set->parameters.sectionArea[s] = area;
    std::vector<Node*> grid((size_t)(lattice + 1) * (lattice + 1) * (lattice + 1));
    auto at = [&](int i, int j, int k) -> Node*& { return grid[((size_t)k * (lattice + 1) + j) * (lattice + 1) + i]; };
    for (int k = 0; k <= lattice; ++k)
        for (int j = 0; j <= lattice; ++j)
            for (int i = 0; i <= lattice; ++i) {
                const double p[3] = {bay * i, bay * j, bay * k};
                at(i, j, k) = addNodeAt(p);
            }
    int made = 0;
    auto member = [&](Node* a, Node* b) {
        if (made >= memberCount) return;
        Curve* curve = createLineCurveBetween(a, b);
        for (int16_t e = 0; e < curve->lineElementCount; ++e) curve->lineElements[e]->propertySet = set;
        appendCurve(curve);
        ++made;
    };
    for (int k = 0; k <= lattice; ++k)
        for (int j = 0; j <= lattice; ++j)
            for (int i = 0; i <= lattice; ++i) {
                if (i < lattice) member(at(i, j, k), at(i + 1, j, k));
                if (j < lattice) member(at(i, j, k), at(i, j + 1, k));
                if (k < lattice) member(at(i, j, k), at(i, j, k + 1));
            }
    std::printf("space frame: %d I-section members, %d nodes\n", made, modelTables.nodeCount);
}

// A block of n x n x 1 bricks: its outside 2 n^2 + 4 n quadrilaterals, two triangles each.
void buildFlatBlock(int n, double extent[3]) {
    startFreshModel();
    analysisSettings.modelClass = modelVolume;
    analysisSetup.CoordinateCount = 3;
    DisplayFlags[flagSkipInvisibleSurfaces] = 1;
    buildBrickBlock(n, n, 1);
    extent[0] = extent[1] = n, extent[2] = 1;
}

}  // namespace

int main() {
    installProgramHooks();
    if (!initWindowSystem()) {
        std::printf("no window system: run under xvfb-run\n");
        return 1;
    }
    createStockPensAndBrushes();
    OutputTarget = outputToWindow;
    openGlOn = 0;
    DisplayMode = displayShaded;
    if (!createOffscreenImage(&ViewCanvas, nullptr, 0, 0, width - 1, height - 1)) return 1;

    buildSpaceFrame();
    if (!isLineElementModel()) return 1;
    const double frameExtent[3] = {bay * lattice, bay * lattice, bay * lattice};
    setView(frameExtent);
    projectAllNodesToScreen();
    // The solids alone, the best of three, each after a fresh face list of the model.
    int32_t triangles = 0;
    double solids = 1e30;
    for (int i = 0; i < 3; ++i) {
        buildRenderFaceList(0);
        const double start = benchSeconds();
        buildMemberShadingSolids();
        solids = std::min(solids, benchSeconds() - start);
        triangles = renderFaceList.faceCount;
    }
    const double render = timed([] { buildAndRenderShadedScene(&ViewCanvas); });
    std::printf("members: %d triangles, solids built in %.4f s, shaded frame %.4f s, %d pixels, peak memory %.0f MB\n",
                triangles, solids, render, paintedPixels(), peakMegabytes());

    // The anchor: 4 n^2 + 8 n triangles as near the members' count as a whole n gives.
    const int n = std::max(1, (int)std::lround((-8.0 + std::sqrt(64.0 + 16.0 * triangles)) / 8.0));
    double blockExtent[3];
    buildFlatBlock(n, blockExtent);
    setView(blockExtent);
    markExteriorVolumeSurfaces();
    projectAllNodesToScreen();
    buildRenderFaceList(0);
    const int32_t anchorTriangles = renderFaceList.faceCount;
    const double anchor = timed([] { buildAndRenderShadedScene(&ViewCanvas); });
    std::printf("anchor: plain face list of %d triangles, shaded frame %.4f s, %d pixels\n", anchorTriangles, anchor,
                paintedPixels());
    std::printf("solids / anchor frame: %.3f (target at most 0.5)\n", solids / anchor);
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
