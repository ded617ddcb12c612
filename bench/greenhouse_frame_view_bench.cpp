// The greenhouse model view's hidden pictures of a house of three spans and 61 rafters,
// milliseconds a redraw (best of three): the hidden-line picture drawn by the window
// system (members hidden behind the cover), and the OpenGL frame view opaque ("Hidden
// Removed") and veiled ("Hidden Removed(Translucent)"). The anchor in the same run is the
// plain wireframe of the same members drawn the same way (window system for the first,
// OpenGL for the others); target: every hidden picture within 4 anchors. That the hidden
// pictures hide is shown by the members' middles that lie behind a cover face: how many
// are left as background, and how many of the others no nearer member's ink explains.
#include "bench/bench_support.h"
#include "bench/greenhouse_gl_bench.h"
#include "bench/three_span_house.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_frame_view.h"
#include "greenhouse/greenhouse_model_view.h"
#include "geometry/point_in_shape.h"
#include "greenhouse/house_cover_surfaces.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 1000, height = 800;

std::vector<ColorRef> picture() {
    std::vector<ColorRef> p((size_t)width * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) p[(size_t)y * width + x] = getPixelColor(ViewCanvas.dc, x, y);
    return p;
}

// The drawn pixels and those unlike the anchor's picture: the hidden pictures differ.
void report(const char* name, double seconds, double anchor, const std::vector<ColorRef>& plain) {
    const std::vector<ColorRef> now = picture();
    int32_t changed = 0;
    for (size_t i = 0; i < now.size() && i < plain.size(); ++i) changed += now[i] != plain[i];
    std::printf("%-34s %8.2f ms  %5.2f anchors  %7d pixels drawn, %7d unlike the anchor's\n", name, 1000 * seconds,
                seconds / anchor, paintedBenchPixels(width, height), changed);
}

// The middles of the members that lie behind a face of the cover (screen depth: larger
// nearer), away from its corners; the wireframe inks each of them.
std::vector<int32_t> middlesBehindTheCover(const std::vector<ColorRef>& wire, std::vector<double>& depths) {
    std::vector<int32_t> out;
    const int32_t covers = houseCoverSurfaces().coverSurfaceCount;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* piece = modelTables.curveTable[c]; piece; piece = piece->next)
            for (int32_t e = 0; e < piece->lineElementCount; ++e) {
                const Element* member = piece->lineElements[e];
                if (!member || member->nodeCount < 2) continue;
                double m[3];
                for (int k = 0; k < 3; ++k)
                    m[k] = (member->nodes[0]->screenCoordinates[k] + member->nodes[1]->screenCoordinates[k]) / 2;
                const int32_t x = (int32_t)m[0], y = (int32_t)m[1];
                if (x < 0 || y < 0 || x >= width || y >= height || wire[(size_t)y * width + x] == wire[0]) continue;
                bool behind = false;
                for (int32_t s = 0; s < covers && !behind; ++s) {
                    const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
                    for (int32_t f = 0; f < surface->elementCount && !behind; ++f) {
                        const Element* face = surface->elements[f];
                        for (int t = 0; t + 2 < face->nodeCount && !behind; ++t) {
                            const Node* v[3] = {face->nodes[0], face->nodes[t + 1], face->nodes[t + 2]};
                            double w[3];
                            if (!computeBarycentricCoordinates(v[0]->screenCoordinates, v[1]->screenCoordinates,
                                                               v[2]->screenCoordinates, m, w) ||
                                std::fmin(w[0], std::fmin(w[1], w[2])) < 0.05)
                                continue;
                            double depth = 0;
                            for (int j = 0; j < 3; ++j) depth += w[j] * v[j]->screenCoordinates[2];
                            behind = m[2] < depth - 1.0;
                        }
                    }
                }
                if (behind) out.push_back(y * width + x), depths.push_back(m[2]);
            }
    return out;
}

// True when a member nearer than depth passes within 1.5 pixels of (x, y): its ink may
// stand there in a hidden picture.
bool nearerMemberCrosses(int32_t x, int32_t y, double depth) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* piece = modelTables.curveTable[c]; piece; piece = piece->next)
            for (int32_t e = 0; e < piece->lineElementCount; ++e) {
                const Element* member = piece->lineElements[e];
                if (!member || member->nodeCount < 2) continue;
                const double* a = member->nodes[0]->screenCoordinates;
                const double* b = member->nodes[1]->screenCoordinates;
                const double dx = b[0] - a[0], dy = b[1] - a[1], length2 = dx * dx + dy * dy;
                double t = length2 > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / length2 : 0;
                t = std::fmax(0.0, std::fmin(1.0, t));
                if (std::hypot(a[0] + t * dx - x, a[1] + t * dy - y) <= 1.5 && a[2] + t * (b[2] - a[2]) > depth + 1.0)
                    return true;
            }
    return false;
}

// How many of those middles the hidden picture leaves as background, and how many of the
// others no nearer member explains.
void reportHidden(const std::vector<int32_t>& middles, const std::vector<double>& depths) {
    const std::vector<ColorRef> now = picture();
    int32_t kept = 0, unexplained = 0;
    for (size_t i = 0; i < middles.size(); ++i) {
        if (now[(size_t)middles[i]] == now[0]) ++kept;
        else unexplained += !nearerMemberCrosses(middles[i] % width, middles[i] / width, depths[i]);
    }
    std::printf("%34s %d of %d member middles behind the cover left as background, %d drawn with no nearer member there\n",
                "", kept, (int32_t)middles.size(), unexplained);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!openGreenhouseGlBench(width, height)) return 1;
    setUpThreeSpanHouse(61);
    regenerateGreenhouseModel(4);
    setGreenhouseBenchView(width, height);
    std::printf("three spans, 61 rafters: %d curves, %d nodes, %d elements\n", modelTables.curveCount,
                modelTables.nodeCount, modelTables.elementCount);

    std::printf("stencil bits %d\n", stencilBitCount);
    // The window system's pictures.
    openGlOn = 0;
    DisplayMode = displayWireframe;
    const double plain = timed([] { drawModelViewGdi(); });
    const std::vector<ColorRef> wire = picture();
    report("anchor: plain wireframe", plain, plain, wire);
    DisplayMode = displayHiddenLines;
    const double hidden = timed([] { redrawGreenhouseModelView(1); });
    report("hidden-line picture", hidden, plain, wire);
    std::vector<double> depths;
    const std::vector<int32_t> behind = middlesBehindTheCover(wire, depths);
    reportHidden(behind, depths);
    std::printf("cover surfaces %d\n", houseCoverSurfaces().coverSurfaceCount);

    // The OpenGL pictures.
    openGlOn = 1;
    DisplayMode = displayWireframe;
    const double plainGl = timed([] { drawModelViewWithOpenGl(); });
    const std::vector<ColorRef> wireGl = picture();
    report("anchor: plain wireframe, OpenGL", plainGl, plainGl, wireGl);
    DisplayMode = displayHiddenLines;
    const double opaque = timed([] { renderGreenhouseFrameWithOpenGl(0, 0); });
    report("OpenGL frame, Hidden Removed", opaque, plainGl, wireGl);
    reportHidden(behind, depths);
    DisplayMode = displayHiddenWithBack;
    const double veiled = timed([] { renderGreenhouseFrameWithOpenGl(0, 1); });
    report("OpenGL frame, Translucent", veiled, plainGl, wireGl);

    const double worst = std::fmax(hidden / plain, std::fmax(opaque / plainGl, veiled / plainGl));
    std::printf("target: every hidden picture within 4 anchors: worst %.2f, %s\n", worst, worst <= 4 ? "met" : "not met");
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
