// The lit greenhouse scene through OpenGL: full and quick redraws, milliseconds a frame
// (best of three), with shadows, ground, covers, top curtains and box crops under the
// 9:00 sun of the end of June at 37.5 degrees N, for the default simple arch and a house
// of three spans and 61 rafters. The anchor in the same run is an empty OpenGL frame of
// the same size cleared and read back into the view's image; target: the default house's
// quick redraw within 3 anchors.
#include "bench/bench_support.h"
#include "bench/greenhouse_gl_bench.h"
#include "bench/three_span_house.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/sunshine_panel.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int width = 1000, height = 800;

void setUpDefaultHouse() {
    startFreshModel();
    resetGreenhouseDefinition();
    simpleArchHouse = 1;
}

void setUpThreeSpanHouseOf61() { setUpThreeSpanHouse(61); }

void emptyFrame() {
    beginViewDrawing(&ViewCanvas, true);
    beginGlFrame(1, 1);
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!openGreenhouseGlBench(width, height)) return 1;
    siteLatitude = 37.5, sunPeriod = 17, sunTimeStep = 27;
    computeSunDirection();
    std::printf("sun (east, up, south) %.4f %.4f %.4f\n", sunDirection[0], sunDirection[1], sunDirection[2]);

    const double anchor = timed([] {
        for (int i = 0; i < 10; ++i) emptyFrame();
    }) / 10;
    std::printf("anchor, an empty %d x %d frame cleared and read back: %.2f ms\n", width, height, 1000 * anchor);

    struct House {
        const char* name;
        void (*setUp)();
    } houses[] = {{"default simple arch", setUpDefaultHouse}, {"three spans, 61 rafters", setUpThreeSpanHouseOf61}};
    double defaultQuick = 0;
    for (const House& house : houses) {
        house.setUp();
        regenerateGreenhouseModel(4);
        setGreenhouseBenchView(width, height);
        shadowShown = groundPlaneShown = coverSurfacesShown = 1;
        ShadeCurtainsAndCrops& shade = shadeCurtainsAndCrops;
        shade.curtainOn[0] = shade.curtainOn[1] = 1;
        shade.cropOn = 1;
        const double full = timed([] { redrawGreenhouseSceneWithOpenGl(); });
        const double quick = timed([] { refreshGreenhouseSceneWithOpenGl(1); });
        if (&house == &houses[0]) defaultQuick = quick;
        std::printf("%-24s %6d curves: full %.2f ms (%.1f anchors), quick %.2f ms (%.1f anchors), %d pixels drawn\n",
                    house.name, modelTables.curveCount, 1000 * full, full / anchor, 1000 * quick, quick / anchor,
                    paintedBenchPixels(width, height));
    }
    std::printf("target: the default house's quick redraw within 3 anchors: %.1f, %s\n", defaultQuick / anchor,
                defaultQuick <= 3 * anchor ? "met" : "not met");
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
