// The yield-surface window's failure surface plot: milliseconds per redraw of a
// Mohr-Coulomb surface with its phi plane, transparent, at 600 x 600, through the plot's
// depth buffer, against QPainter filling the same projected triangles into a QImage (the
// anchor, same run). Run under xvfb-run.
#include "bench/bench_support.h"

#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "results/stress_point_pick.h"
#include "results/yield_loci.h"
#include "results/yield_surface.h"
#include "shell/program_hooks.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int main() {
    installProgramHooks();
    if (!initWindowSystem()) {
        std::printf("no window system: run under xvfb-run\n");
        return 1;
    }
    createStockPensAndBrushes();
    initYieldSurfaceViewState();
    PropertySet* set = allocatePropertySet();
    set->elementType = elementPlaneStrain;
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = 12;
    set->parameters.frictionAngle[0] = 30;
    pickedStressPoint().propertySet = set;
    YieldSurfaceView& view = yieldSurfaceView();
    view.componentCount = 4;
    const double stress[4] = {-40, -90, 10, -60};
    std::copy(stress, stress + 4, view.pointStress);
    view.showPhiPlane = 1, view.phiPlaneValue = -150, view.transparencyRendering = 1;
    OffscreenImage image = {nullptr, nullptr, nullptr};
    constexpr int32_t size = 600;
    if (!createOffscreenImage(&image, nullptr, 0, 0, size - 1, size - 1)) return 1;
    const PixelRect area = {0, 0, size, size};
    const int rounds = 20;
    const double ours = timed([&] {
        for (int i = 0; i < rounds; ++i) {
            beginOffscreenDrawing(&image, nullptr, &area, true);
            drawYieldSurfacePlot(area);
        }
    }) / rounds;
    // The drawn image's pixels as one number, so that a faster redraw can be seen to draw the same.
    auto digest = [&] {
        uint64_t checksum = 1469598103934665603ull;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) checksum = (checksum ^ getPixelColor(image.dc, x, y)) * 1099511628211ull;
        return checksum;
    };
    const uint64_t checksum = digest();
    // Redraws that must rasterise the surfaces again: the phi plane moves by one each round
    // (the rounds above meet the facets the last one drew and keep its surface layers).
    const double anew = timed([&] {
        for (int i = 0; i < rounds; ++i) {
            view.phiPlaneValue = i % 2 ? -150 : -151;
            beginOffscreenDrawing(&image, nullptr, &area, true);
            drawYieldSurfacePlot(area);
        }
    }) / rounds;
    const uint64_t checksumAnew = digest();
    // The anchor: the same triangles (the surface's own facets, and the phi plane's four),
    // projected by the same view and filled by QPainter.
    const FailureFacetTable& table = drawnFailureFacets();
    // Projected as the plot projects them, so that both fill the same pixels.
    std::vector<QPointF> screen;
    for (const auto& v : table.vertices) {
        double x = 0, y = 0;
        plotPointPixel(v.data(), &x, &y);
        screen.emplace_back(x, y);
    }
    QImage canvas(size, size, QImage::Format_RGB32);
    const double anchor = timed([&] {
        for (int i = 0; i < rounds; ++i) {
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            painter.setBrush(QColor(120, 160, 120));
            painter.setPen(Qt::NoPen);
            for (const auto& f : table.facets) {
                QPolygonF triangle;
                triangle << screen[(size_t)f[0]] << screen[(size_t)f[1]] << screen[(size_t)f[2]];
                painter.drawPolygon(triangle);
            }
            painter.setBrush(QColor(127, 255, 255, 128));
            for (int t = 0; t < 4; ++t) {
                QPolygonF triangle;
                triangle << QPointF(300, 300) << QPointF(300 + 150 * std::cos(t * 1.5708), 300 + 150 * std::sin(t * 1.5708))
                         << QPointF(300 + 150 * std::cos((t + 1) * 1.5708), 300 + 150 * std::sin((t + 1) * 1.5708));
                painter.drawPolygon(triangle);
            }
        }
    }) / rounds;
    std::printf("Mohr-Coulomb surface, %d triangles, phi plane, transparent, 600 x 600: %.3f ms per redraw; "
                "QPainter anchor %.3f ms (ratio %.2f); image %016llx\n"
                "  with the surfaces rasterised anew each redraw: %.3f ms (ratio %.2f); image %016llx\n",
                (int)table.facets.size() + 4, ours * 1e3, anchor * 1e3, ours / anchor, (unsigned long long)checksum,
                anew * 1e3, anew / anchor, (unsigned long long)checksumAnew);
    deleteOffscreenImage(&image);
    freePropertySet(set);
    return 0;
}
