// The sunshine of one floor point through a day in minutes: 1441 shadow pictures of the
// default simple arch drawn off-screen from above, each reading the point's pixel, at the
// end of June at 37.5 degrees N; milliseconds a sample (best of three). The anchor in the
// same run: as many bare clears and read-backs of the off-screen buffer at its size;
// target: within 2 anchors, the off-screen buffer made once for the series.
#include "bench/bench_support.h"
#include "bench/greenhouse_gl_bench.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shaded_floor_ratio.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/drawing_targets.h"
#include "platform/gl_context.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int width = 1000, height = 800;

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!openGreenhouseGlBench(width, height)) return 1;
    startFreshModel();
    resetGreenhouseDefinition();
    simpleArchHouse = 1;
    regenerateGreenhouseModel(4);
    siteLatitude = 37.5, sunPeriod = 17, sunTimeStep = 36;
    analysisArea = 2, analysisPeriod = 1, probePointSet = true;
    sunshineProbePoint[0] = 0.6, sunshineProbePoint[1] = 0, sunshineProbePoint[2] = 1.25;

    int16_t samples = 0;
    const double series = timed([&] { samples = (int16_t)(computeSunshineSeries() + 1); });
    const int32_t w = shadedRatio.backBufferWidth, h = shadedRatio.backBufferHeight;
    int32_t shaded = 0;
    for (int16_t i = 0; i < samples; ++i) shaded += sunshineSeries.shadeRate[i] > 0.5;

    std::vector<float> pixels((size_t)w * h * 3);
    const double anchor = timed([&] {
        if (!beginSideGlFramebuffer(w, h)) return;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int16_t i = 0; i < samples; ++i) {
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glReadPixels(0, 0, w, h, GL_RGB, GL_FLOAT, pixels.data());
        }
        endSideGlFramebuffer();
    });
    const double perSample = 1000 * series / samples, perAnchor = 1000 * anchor / samples;
    std::printf("probe series: %d samples (%d shaded) on a %d x %d buffer: %.3f ms a sample\n", samples, shaded, w, h, perSample);
    std::printf("anchor, a bare clear and read-back of that buffer: %.3f ms\n", perAnchor);
    std::printf("target: within 2 anchors: %.2f, %s\n", perSample / perAnchor, perSample <= 2 * perAnchor ? "met" : "not met");
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
