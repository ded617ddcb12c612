// Embedded bar records over volume hosts of every order: an oblique bar through a block of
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
