// Embedded bar records over volume hosts of every order, and over a shell model's surface
// hosts in a tilted plane: an oblique bar through a block of
// 2 x 2 x 2 unit cubes, as bricks of 8 and 20 nodes and as tetrahedra of 10 nodes (six to a
// cube, their faces on the planes x - y, y - z and x - z integral). Its pieces end where the
// bar crosses the faces, and each end's natural coordinates give back its point.
#include "tests/attributes/embedded_bar_blocks.h"
#include "tests/model/model_fixture.h"

#include "analysis/elements/shape_functions.h"
#include "attributes/records/embedded_bars.h"
#include "analysis/drivers/analysis_progress.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/progress_panel.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const double barStart[3] = {0.1, 0.2, 0.3}, barEnd[3] = {1.9, 1.7, 1.75};

class EmbeddedBarHosts : public EmptyModel {
protected:
    void TearDown() override {
        discardAllEmbeddedBars();
        EmptyModel::TearDown();
    }
    static Node* at(const double p[3]) { return node(p[0], p[1], p[2]); }
    static void volumeOf(const std::vector<Element*>& elements) {
        VolumeMesh* v = createVolumeMeshRecord();
        v->elementCount = (int32_t)elements.size();
        v->elements = allocateArray<Element*>(v->elementCount);
        for (size_t k = 0; k < elements.size(); ++k) v->elements[k] = elements[k];
        appendVolumeMesh(v);
    }
    // Where along the bar (0 to 1) it crosses x, y or z = 1, and with tetrahedra also the
    // planes x - y, y - z, x - z = -1, 0, 1.
    static std::vector<double> crossings(bool diagonals) {
        std::vector<double> t = {0.0, 1.0};
        double d[3];
        for (int c = 0; c < 3; ++c) d[c] = barEnd[c] - barStart[c];
        for (int c = 0; c < 3; ++c) t.push_back((1.0 - barStart[c]) / d[c]);
        if (diagonals)
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b)
                    for (int shift = -1; shift <= 1; ++shift) {
                        double rate = d[a] - d[b];
                        if (rate == 0.0) continue;
                        double s = (shift - (barStart[a] - barStart[b])) / rate;
                        if (s > 0.0 && s < 1.0) t.push_back(s);
                    }
        std::sort(t.begin(), t.end());
        return t;
    }
};

TEST_F(EmbeddedBarHosts, PiecesEndAtTheFaceCrossingsAndTheirEndsMapBack) {
    struct Case {
        const char* what;
        int nodes;
    };
    const Case cases[] = {{"8-node bricks", 8}, {"20-node bricks", 20}, {"10-node tetrahedra", 10}};
    double L = 0.0;
    for (int c = 0; c < 3; ++c) L += (barEnd[c] - barStart[c]) * (barEnd[c] - barStart[c]);
    L = std::sqrt(L);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshModel();
        analysisSettings.activeAnalysisKind = elementSolid;
        identifyExistingNodes = 1;
        volumeOf(c.nodes == 10 ? embedded_bar_blocks::tetrahedra(at) : embedded_bar_blocks::bricks(c.nodes, at));
        Element* bar = element({at(barStart), at(barEnd)}, nullptr, 1);
        discardAllEmbeddedBars();
        buildEmbeddedBar(nullptr, bar);
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* r = embeddedBars[0];
        std::vector<double> wanted = crossings(c.nodes == 10);
        ASSERT_EQ(r->pieceCount + 1, (int)wanted.size());
        for (int k = 0; k <= r->pieceCount; ++k) EXPECT_NEAR(r->boundaries[k], wanted[(size_t)k] * L, 1e-9 * L) << k;
        for (int16_t p = 0; p < r->pieceCount; ++p) {
            const Element* host = r->hosts[p];
            ASSERT_NE(host, nullptr) << p;
            for (int e = 0; e < 2; ++e) {
                ShapeFunctionRecord shape;
                ASSERT_NE(evaluateShapeFunctionsByType(elementSolid, host->nodeCount, r->pieceNaturalCoordinates[p][e], 1, &shape),
                          nullptr);
                double point[3] = {0, 0, 0};
                for (int16_t n = 0; n < host->nodeCount; ++n)
                    for (int a = 0; a < 3; ++a) point[a] += shape.entries[n][0] * host->nodes[n]->coordinates[a];
                double t = r->boundaries[p + e] / L;
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(point[a], barStart[a] + t * (barEnd[a] - barStart[a]), 1e-9) << p << " " << e;
            }
        }
        discardAllEmbeddedBars();
        destroyElementRecord(bar);
    }
}

// A shell model's surface mesh in a plane of space, tilted or upright: 2 x 2 unit squares
// of plane coordinates (s, t) as quadrilaterals of 4 and 8 nodes and as triangles of 3 and
// 6 (two to a square, split along s - t integral). A bar lying in the plane is cut where it
// crosses s = 1, t = 1 and, with triangles, s - t = 0; each end's natural coordinates give
// back its point. A bar that passes through the plane, square on or slanting, has no
// length in it and gets no record.
TEST_F(EmbeddedBarHosts, InAShellModelABarInTheSurfacesPlaneIsCutAtItsElementsSides) {
    struct Plane {
        const char* what;
        double origin[3], U[3], V[3], N[3];   // orthonormal, N = U x V
    };
    const Plane planes[] = {
        {"tilted", {0.2, 0.1, 0.3}, {2.0 / 3, 1.0 / 3, 2.0 / 3}, {1.0 / 3, 2.0 / 3, -2.0 / 3}, {-2.0 / 3, 2.0 / 3, 1.0 / 3}},
        {"upright", {0.5, -0.4, 0.2}, {0.6, 0.8, 0.0}, {0.0, 0.0, 1.0}, {0.8, -0.6, 0.0}}};
    const double from[2] = {0.1, 0.2}, to[2] = {1.9, 1.7};
    const double L = std::hypot(to[0] - from[0], to[1] - from[1]);
    struct Case {
        const char* what;
        int nodes;
        std::vector<double> crossings;   // along the bar, 0 to 1
    };
    // s = 1 at (1 - 0.1) / 1.8, t = 1 at (1 - 0.2) / 1.5, s - t = 0 at 0.1 / 0.3.
    const Case cases[] = {{"4-node quadrilaterals", 4, {0.0, 0.5, 0.8 / 1.5, 1.0}},
                          {"8-node quadrilaterals", 8, {0.0, 0.5, 0.8 / 1.5, 1.0}},
                          {"3-node triangles", 3, {0.0, 1.0 / 3, 0.5, 0.8 / 1.5, 1.0}},
                          {"6-node triangles", 6, {0.0, 1.0 / 3, 0.5, 0.8 / 1.5, 1.0}}};
    // Plane positions of the nodes within a unit square, corners and mid-sides in turn;
    // linear elements take every second.
    const double quad8[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}};
    const double triangles[2][6][2] = {{{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 0.5}},
                                       {{0, 0}, {0.5, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}}};
    for (const Plane& plane : planes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plane.what) + ", " + c.what);
            auto model = [&plane](double s, double t, double off = 0.0) {
                std::array<double, 3> p;
                for (int a = 0; a < 3; ++a) p[(size_t)a] = plane.origin[a] + s * plane.U[a] + t * plane.V[a] + off * plane.N[a];
                return p;
            };
            startFreshModel();
            analysisSettings.activeAnalysisKind = elementShell;
            analysisSettings.analysisDimension = 3;
            identifyExistingNodes = 1;
            std::vector<Element*> elements;
            bool quadrilateral = c.nodes == 4 || c.nodes == 8;
            int every = c.nodes == 4 || c.nodes == 3 ? 2 : 1;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    for (int half = 0; half < (quadrilateral ? 1 : 2); ++half) {
                        Element* e = createElementRecord(c.nodes, 2);
                        for (int m = 0; m < c.nodes; ++m) {
                            const double* st = quadrilateral ? quad8[m * every] : triangles[half][m * every];
                            std::array<double, 3> p = model(i + st[0], j + st[1]);
                            e->nodes[m] = at(p.data());
                        }
                        elements.push_back(e);
                    }
            surfaceWith(elements);
            std::array<double, 3> a = model(from[0], from[1]), b = model(to[0], to[1]);
            Element* bar = element({at(a.data()), at(b.data())}, nullptr, 1);
            discardAllEmbeddedBars();
            buildEmbeddedBar(nullptr, bar);
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* r = embeddedBars[0];
            ASSERT_EQ(r->pieceCount + 1, (int)c.crossings.size());
            for (int k = 0; k <= r->pieceCount; ++k)
                EXPECT_NEAR(r->boundaries[k], c.crossings[(size_t)k] * L, 1e-9 * L) << k;
            for (int16_t p = 0; p < r->pieceCount; ++p) {
                const Element* host = r->hosts[p];
                ASSERT_NE(host, nullptr) << p;
                for (int e = 0; e < 2; ++e) {
                    ShapeFunctionRecord shape;
                    ASSERT_NE(evaluateShapeFunctionsByType(elementPlaneStress, host->nodeCount,
                                                           r->pieceNaturalCoordinates[p][e], 1, &shape),
                              nullptr);
                    double point[3] = {0, 0, 0};
                    for (int16_t n = 0; n < host->nodeCount; ++n)
                        for (int x = 0; x < 3; ++x) point[x] += shape.entries[n][0] * host->nodes[n]->coordinates[x];
                    double t = r->boundaries[p + e] / L;
                    std::array<double, 3> wanted = model(from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1]));
                    for (int x = 0; x < 3; ++x) EXPECT_NEAR(point[x], wanted[(size_t)x], 1e-9) << p << " " << e;
                }
            }
            discardAllEmbeddedBars();
            destroyElementRecord(bar);

            // Through the plane at (0.7, 0.6) square on, and from (0.3, 0.4) below to
            // (1.5, 1.3) above, half a unit to each side.
            const double through[2][2][3] = {{{0.7, 0.6, -0.5}, {0.7, 0.6, 0.5}}, {{0.3, 0.4, -0.5}, {1.5, 1.3, 0.5}}};
            for (const auto& ends : through) {
                std::array<double, 3> below = model(ends[0][0], ends[0][1], ends[0][2]);
                std::array<double, 3> above = model(ends[1][0], ends[1][1], ends[1][2]);
                Element* piercing = element({at(below.data()), at(above.data())}, nullptr, 1);
                buildEmbeddedBar(nullptr, piercing);
                EXPECT_EQ(embeddedBarCount, 0) << "through from " << ends[0][0];
                discardAllEmbeddedBars();
                destroyElementRecord(piercing);
            }
            analysisSettings.analysisDimension = 2;
        }
}

// The build's progress panel: its title, text and no Stop; from 201 embedded elements on
// a build opens it with a total of a tenth of them plus one, below that not at all, and
// never while progress is switched off. Every bar gets its record either way.
TEST_F(EmbeddedBarHosts, ManyBarsAreBuiltUnderTheirProgressPanel) {
    REQUIRE_WINDOW_SYSTEM();
    createDialogFonts();
    WindowRef earlier = activePanel;
    openEmbeddedBarProgress(26);
    WindowRef panel = progressPanel.window;
    ASSERT_NE(panel, nullptr);
    char text[256];
    getWindowTitle(panel, text, sizeof text);
    EXPECT_STREQ(text, "Embedded Bar Construction");
    getWindowTitle(getDialogItemWindow(panel, progressTextItem), text, sizeof text);
    EXPECT_STREQ(text, "Building embedded bar data...");
    EXPECT_FALSE(isWindowVisible(getDialogItemWindow(panel, progressStopItem)));
    EXPECT_EQ(progressPanel.maximum, 26);
    closeEmbeddedBarProgress();
    EXPECT_EQ(progressPanel.window, nullptr);
    EXPECT_EQ(activePanel, earlier);

    struct Case {
        int bars;
        uint8_t progressShown;
        int32_t total;   // the panel's total, 0 when none opened
    };
    const Case cases[] = {{200, 1, 0}, {201, 1, 21}, {250, 1, 26}, {250, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars, progress " << (int)c.progressShown);
        startFreshModel();
        analysisSettings.activeAnalysisKind = elementSolid;
        identifyExistingNodes = 1;
        std::vector<Element*> block = embedded_bar_blocks::bricks(8, at);
        identifyExistingNodes = 0;
        volumeOf(block);
        PropertySet* steel = propertySet(elementEmbeddedBar);
        for (int b = 0; b < c.bars; ++b) {
            double y = 0.1 + 1.8 * b / c.bars;
            Curve* curve = edgeCurve({node(0.1, y, 0.5), node(1.9, y, 1.5)});
            curve->lineElements[0]->propertySet = steel;
        }
        progressDisplayOption = c.progressShown;
        progressPanel.maximum = 0;
        discardAllEmbeddedBars();
        buildAllEmbeddedBars();
        progressDisplayOption = 1;
        EXPECT_EQ(embeddedBarCount, c.bars);
        EXPECT_EQ(embeddedBarsStale, 0);
        EXPECT_EQ(progressPanel.maximum, c.total);
        EXPECT_EQ(progressPanel.window, nullptr);
        discardAllEmbeddedBars();
    }
}

}  // namespace
