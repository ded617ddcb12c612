// Embedded bar records over volume hosts of every order: an oblique bar through a block of
// 2 x 2 x 2 unit cubes, as bricks of 8 and 20 nodes and as tetrahedra of 10 nodes (six to a
// cube, their faces on the planes x - y, y - z and x - z integral). Its pieces end where the
// bar crosses the faces, and each end's natural coordinates give back its point.
#include "tests/model/model_fixture.h"

#include "analysis/elements/shape_functions.h"
#include "attributes/records/embedded_bars.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const double barStart[3] = {0.1, 0.2, 0.3}, barEnd[3] = {1.9, 1.7, 1.75};

// The corner positions of the 20-node brick in natural coordinates, corners and mid-sides
// in the element's order.
const double brick20[20][3] = {
    {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1}, {-1, 0, -1},
    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},   {-1, 1, 0},
    {-1, -1, 1},  {0, -1, 1},  {1, -1, 1},  {1, 0, 1},  {1, 1, 1},  {0, 1, 1},  {-1, 1, 1},  {-1, 0, 1}};
const double brick8[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

class EmbeddedBarHosts : public EmptyModel {
protected:
    void TearDown() override {
        discardAllEmbeddedBars();
        EmptyModel::TearDown();
    }
    static Node* at(const double p[3]) { return node(p[0], p[1], p[2]); }
    static Element* solid(const std::vector<Node*>& nodes) {
        Element* e = createElementRecord((int32_t)nodes.size(), 3);
        for (size_t k = 0; k < nodes.size(); ++k) e->nodes[k] = nodes[k];
        return e;
    }
    static void volumeOf(const std::vector<Element*>& elements) {
        VolumeMesh* v = createVolumeMeshRecord();
        v->elementCount = (int32_t)elements.size();
        v->elements = allocateArray<Element*>(v->elementCount);
        for (size_t k = 0; k < elements.size(); ++k) v->elements[k] = elements[k];
        appendVolumeMesh(v);
    }
    static void bricks(const double (*positions)[3], int n) {
        std::vector<Element*> elements;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k) {
                    std::vector<Node*> nodes;
                    for (int m = 0; m < n; ++m) {
                        double p[3] = {i + 0.5 * (positions[m][0] + 1), j + 0.5 * (positions[m][1] + 1),
                                       k + 0.5 * (positions[m][2] + 1)};
                        nodes.push_back(at(p));
                    }
                    elements.push_back(solid(nodes));
                }
        volumeOf(elements);
    }
    // Six tetrahedra to a cube, one for each order of the axes walked from its low corner
    // to its high one; each of 10 nodes: corners A, B, C, D with mid-sides between.
    static void tetrahedra() {
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        std::vector<Element*> elements;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    for (const auto& order : orders) {
                        double v[4][3] = {{(double)i, (double)j, (double)k}};
                        for (int s = 1; s < 4; ++s) {
                            for (int c = 0; c < 3; ++c) v[s][c] = v[s - 1][c];
                            v[s][order[s - 1]] += 1.0;
                        }
                        // Corners A, B, C and D of the element are v1, v2, v3 and v0.
                        const double* A = v[1];
                        const double* B = v[2];
                        const double* C = v[3];
                        const double* D = v[0];
                        auto mid = [](const double* a, const double* b) {
                            double p[3];
                            for (int c = 0; c < 3; ++c) p[c] = 0.5 * (a[c] + b[c]);
                            return at(p);
                        };
                        elements.push_back(solid({at(A), mid(A, B), at(B), mid(B, C), at(C), mid(C, A), mid(A, D),
                                                  mid(B, D), mid(C, D), at(D)}));
                    }
        volumeOf(elements);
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
        if (c.nodes == 8) bricks(brick8, 8);
        else if (c.nodes == 20) bricks(brick20, 20);
        else tetrahedra();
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

}  // namespace
