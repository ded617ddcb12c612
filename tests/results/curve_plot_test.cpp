// The plot along a reference line: faces cut by the line sampled exactly for a linear
// field, overlaps in depth resolved to sorted, disjoint pieces, the listing's rows and
// start lines, the probe's label, the end drags with their constraints; and in the
// running program a patch whose displacement is linear in x and y, contoured, plotted from
// Postpro > "Curve Plot...", its samples against the closed form, an end dragged, the
// probe placed, the listing written from the "Plot" menu and the window closed.
#include <gtest/gtest.h>

#include "tests/results/uniform_stress_patch.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "attributes/records/embedded_bars.h"
#include "graphics/rendering/render_faces.h"
#include "shell/main_view_image.h"
#include "session/view_requests.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/hover_feedback.h"
#include "model/model_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "results/curve_plot.h"
#include "shell/coordinate_bar.h"
#include "shell/tool_bars.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "session/command_codes.h"
#include "session/tool_state.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small fan of triangles in the z = 0 plane carrying a field given per vertex.
struct FaceFixture {
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<RenderFace>> records;
    std::vector<RenderFace*> faces;

    Node* node(double x, double y, double z = 0) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->coordinates[0] = x, n->coordinates[1] = y, n->coordinates[2] = z;
        return n;
    }
    void face(Node* a, Node* b, Node* c, const std::function<double(const double*)>& field) {
        records.push_back(std::make_unique<RenderFace>());
        RenderFace* f = records.back().get();
        f->vertices[0] = a, f->vertices[1] = b, f->vertices[2] = c;
        for (int j = 0; j < 3; ++j) f->vertexValues[j] = field(f->vertices[j]->coordinates);
        faces.push_back(f);
    }
    // A grid of n x n squares, each cut into two triangles, over [0, n]².
    void grid(int n, const std::function<double(const double*)>& field, double z = 0) {
        std::vector<Node*> g;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) g.push_back(node(i, j, z));
        auto at = [&](int i, int j) { return g[(size_t)j * (n + 1) + i]; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                face(at(i, j), at(i + 1, j), at(i + 1, j + 1), field);
                face(at(i, j), at(i + 1, j + 1), at(i, j + 1), field);
            }
    }
};

const double upward[3] = {0, 0, 1}, away[3] = {0, 0, -1};

TEST(CurvePlotSampling, ALinearFieldIsSampledExactlyAndAConstantOneStaysConstant) {
    struct Case {
        const char* name;
        double p0[3], p1[3];
    };
    const Case cases[] = {
        {"across the middle", {-1, 1.5, 0}, {4, 1.5, 0}},
        {"slanted", {0.2, -0.5, 0}, {2.7, 3.9, 0}},
        {"through grid nodes", {0, 0, 0}, {3, 3, 0}},
    };
    auto linear = [](const double* p) { return 2.0 * p[0] - 3.0 * p[1] + 1.0; };
    for (const Case& c : cases) {
        FaceFixture model;
        model.grid(3, linear);
        std::vector<PlotSample> samples;
        sampleFacesAlongLine(model.faces.data(), (int32_t)model.faces.size(), c.p0, c.p1, upward, away, &samples);
        ASSERT_FALSE(samples.empty()) << c.name;
        const double length = std::hypot(c.p1[0] - c.p0[0], c.p1[1] - c.p0[1]);
        const double x[2] = {(c.p1[0] - c.p0[0]) / length, (c.p1[1] - c.p0[1]) / length};
        double covered = 0.0;
        for (size_t k = 0; k < samples.size(); ++k) {
            const PlotSample& s = samples[k];
            EXPECT_LE(s.rStart, s.rEnd) << c.name;
            if (k > 0) {
                EXPECT_LE(samples[k - 1].rStart, s.rStart) << c.name;
            }
            for (int end = 0; end < 2; ++end) {
                const double r = end == 0 ? s.rStart : s.rEnd;
                const double p[3] = {c.p0[0] + r * x[0], c.p0[1] + r * x[1], 0};
                EXPECT_NEAR(end == 0 ? s.valueStart : s.valueEnd, linear(p), 1e-9) << c.name << " sample " << k;
            }
            covered += s.rEnd - s.rStart;
        }
        // Each point of the grid's width along the line lies in one face but on the
        // diagonal cut through nodes, where faces touch the line along edges or at corners.
        if (c.name[0] == 'a') {
            EXPECT_NEAR(covered, 3.0, 1e-9);
        }
    }
    FaceFixture flat;
    flat.grid(2, [](const double*) { return 7.25; });
    std::vector<PlotSample> samples;
    const double p0[3] = {0, 0.3, 0}, p1[3] = {2, 1.9, 0};
    sampleFacesAlongLine(flat.faces.data(), (int32_t)flat.faces.size(), p0, p1, upward, away, &samples);
    ASSERT_FALSE(samples.empty());
    for (const PlotSample& s : samples) {
        EXPECT_DOUBLE_EQ(s.valueStart, 7.25);
        EXPECT_DOUBLE_EQ(s.valueEnd, 7.25);
    }
}

TEST(CurvePlotSampling, FacesOnOneSideGiveNothingAndAVertexOnTheCutCountsAsNotPositive) {
    FaceFixture model;
    auto field = [](const double* p) { return p[0]; };
    Node* a = model.node(0, 0);
    Node* b = model.node(1, 0);
    Node* c = model.node(0, 1);
    model.face(a, b, c, field);
    const double across[3] = {-1, 2, 0}, beyond[3] = {3, 2, 0};
    std::vector<PlotSample> samples;
    // The whole face on one side: no sample.
    sampleFacesAlongLine(model.faces.data(), 1, across, beyond, upward, away, &samples);
    EXPECT_TRUE(samples.empty());
    // The line along the edge a-b, the third vertex on the positive side: that edge.
    const double left[3] = {-1, 0, 0}, right[3] = {3, 0, 0};
    sampleFacesAlongLine(model.faces.data(), 1, left, right, upward, away, &samples);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0].rStart, 1.0, 1e-12);
    EXPECT_NEAR(samples[0].rEnd, 2.0, 1e-12);
    EXPECT_NEAR(samples[0].valueStart, 0.0, 1e-12);
    EXPECT_NEAR(samples[0].valueEnd, 1.0, 1e-12);
}

// Pieces of a line over a three-dimensional model: the nearer one keeps each stretch.
TEST(CurvePlotSampling, OverlapsInDepthEndSortedAndDisjointWithTheNearerKept) {
    auto piece = [](double r0, double r1, double v0, double v1, double depth) {
        return PlotSample{r0, r1, v0, v1, depth, depth, 0, 0};
    };
    struct Case {
        const char* name;
        std::vector<PlotSample> in;
        std::vector<std::array<double, 4>> out;   // rStart, rEnd, valueStart, valueEnd
    };
    const Case cases[] = {
        {"a nearer piece inside a farther one splits it",
         {piece(0, 10, 0, 10, 5), piece(2, 4, 100, 100, 1)},
         {{0, 2, 0, 2}, {2, 4, 100, 100}, {4, 10, 4, 10}}},
        {"a farther piece inside a nearer one is hidden",
         {piece(0, 10, 0, 10, 1), piece(2, 4, 100, 100, 5)},
         {{0, 10, 0, 10}}},
        {"a nearer later piece cuts the end of the earlier one",
         {piece(0, 6, 0, 6, 5), piece(4, 9, 40, 90, 1)},
         {{0, 4, 0, 4}, {4, 9, 40, 90}}},
        {"a farther later piece begins where the nearer one ends",
         {piece(0, 6, 0, 6, 1), piece(4, 9, 40, 90, 5)},
         {{0, 6, 0, 6}, {6, 9, 60, 90}}},
        {"apart pieces stay as they are",
         {piece(0, 1, 0, 1, 1), piece(2, 3, 2, 3, 5)},
         {{0, 1, 0, 1}, {2, 3, 2, 3}}},
    };
    for (const Case& c : cases) {
        std::vector<PlotSample> samples = c.in;
        resolveSampleOverlaps(&samples);
        ASSERT_EQ(samples.size(), c.out.size()) << c.name;
        for (size_t k = 0; k < samples.size(); ++k) {
            EXPECT_NEAR(samples[k].rStart, c.out[k][0], 1e-12) << c.name << " " << k;
            EXPECT_NEAR(samples[k].rEnd, c.out[k][1], 1e-12) << c.name << " " << k;
            EXPECT_NEAR(samples[k].valueStart, c.out[k][2], 1e-12) << c.name << " " << k;
            EXPECT_NEAR(samples[k].valueEnd, c.out[k][3], 1e-12) << c.name << " " << k;
            if (k > 0) {
                EXPECT_LE(samples[k - 1].rEnd, samples[k].rStart + 1e-12) << c.name;
            }
        }
    }
    // Two layers of the same grid, the upper one nearer: only its values remain.
    FaceFixture model;
    model.grid(2, [](const double* p) { return p[0]; }, 0.0);
    model.grid(2, [](const double* p) { return 10 + p[0]; }, 1.0);
    std::vector<PlotSample> samples;
    const double p0[3] = {0, 0.7, 0}, p1[3] = {2, 0.7, 0};
    sampleFacesAlongLine(model.faces.data(), (int32_t)model.faces.size(), p0, p1, upward, away, &samples);
    resolveSampleOverlaps(&samples);
    ASSERT_FALSE(samples.empty());
    for (size_t k = 0; k < samples.size(); ++k) {
        if (k > 0) {
            EXPECT_LE(samples[k - 1].rEnd, samples[k].rStart + 1e-12);
        }
        if (samples[k].rEnd - samples[k].rStart < 1e-12) continue;
        EXPECT_NEAR(samples[k].valueStart, 10 + samples[k].rStart, 1e-9);
        EXPECT_NEAR(samples[k].valueEnd, 10 + samples[k].rEnd, 1e-9);
    }
}

TEST(CurvePlotListing, RowsAreTwoColumnsAndAJumpOrAGapGetsItsStartLine) {
    auto piece = [](double r0, double r1, double v0, double v1) { return PlotSample{0, 0, v0, v1, 0, 0, r0, r1}; };
    const std::string heading = "       r          value\n  ----------   ----------\n\n";
    struct Case {
        const char* name;
        std::vector<PlotSample> samples;
        std::string rows;
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"continued", {piece(0, 0.5, 1, 2), piece(0.5, 1, 2, 4)},
         "         0            1\n       0.5            2\n         1            4\n"},
        {"a jump at a border", {piece(0, 0.5, 1, 2), piece(0.5, 1, 3, 4)},
         "         0            1\n       0.5            2\n       0.5            3\n         1            4\n"},
        {"a gap", {piece(0, 0.25, 1, 2), piece(0.75, 1, 2, 4)},
         "         0            1\n      0.25            2\n      0.75            2\n         1            4\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatCurvePlotListing(c.samples), heading + c.rows) << c.name;
}

TEST(CurvePlotListing, TheProbeLabelTakesWholeHundredthsAndMirrors) {
    EXPECT_EQ(probePositionLabel(0.257, false), "0.25");
    EXPECT_EQ(probePositionLabel(0.257, true), "0.75");
    EXPECT_EQ(probePositionLabel(0.5, false), "0.5");
    EXPECT_EQ(probePositionLabel(0.999, true), "0.01");
}

// The rectangle on the screen: corners (0, 0), (200, 0), (200, 100), (0, 100).
class CurvePlotEnds : public ::testing::Test {
protected:
    void SetUp() override {
        kept = curvePlotState().rAxisHorizontal;
        CurvePlotState& s = curvePlotState();
        const int32_t pixels[4][2] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
        for (int k = 0; k < 4; ++k) {
            s.cornerPixels[k][0] = pixels[k][0], s.cornerPixels[k][1] = pixels[k][1];
            s.corners[k][0] = pixels[k][0], s.corners[k][1] = pixels[k][1], s.corners[k][2] = 0;
        }
        s.endEdge[0] = 0, s.endEdge[1] = 2;
        s.endRatio[0] = s.endRatio[1] = 0.5;
        s.lineConstraint = lineNoConstraint;
    }
    void TearDown() override {
        curvePlotState().lineConstraint = lineNoConstraint;
        curvePlotState().endEdge[0] = curvePlotState().endEdge[1] = -1;
        curvePlotState().rAxisHorizontal = kept;
    }
    uint8_t kept = 1;
};

TEST_F(CurvePlotEnds, AnEndFollowsItsEdgePassesCornersAndTheConstraintsPlaceTheOther) {
    CurvePlotState& s = curvePlotState();
    // Along edge 0 (200 pixels): 40 pixels right is 0.2.
    moveReferenceEnd(0, 40, 7);
    EXPECT_EQ(s.endEdge[0], 0);
    EXPECT_NEAR(s.endRatio[0], 0.7, 1e-12);
    EXPECT_NEAR(s.ends[0][0], 140, 1e-9);
    // Past the end: clamped to the corner, then down onto edge 1 where the move is larger.
    moveReferenceEnd(0, 100, 0);
    EXPECT_EQ(s.endEdge[0], 0);
    EXPECT_DOUBLE_EQ(s.endRatio[0], 1.0);
    moveReferenceEnd(0, 0, 30);
    EXPECT_EQ(s.endEdge[0], 1);
    EXPECT_NEAR(s.endRatio[0], 0.3, 1e-12);
    // Back up past the corner onto edge 0 at its end.
    moveReferenceEnd(0, 0, -30);
    moveReferenceEnd(0, -50, -1);
    EXPECT_EQ(s.endEdge[0], 0);
    EXPECT_NEAR(s.endRatio[0], 0.75, 1e-12);
    // The other end does not give way: end 1 on edge 2 at its start keeps end 0 off it.
    s.endEdge[0] = 1, s.endRatio[0] = 1.0;
    moveReferenceEnd(0, -60, 0);
    EXPECT_EQ(s.endEdge[0], 1);
    EXPECT_DOUBLE_EQ(s.endRatio[0], 1.0);

    struct Case {
        int16_t constraint;
        double ratio;
        int16_t otherEdge;
        double otherRatio;
    };
    const Case cases[] = {{lineOrthogonal, 0.3, 2, 0.7}, {lineDiagonal, 0.3, 2, 0.3}};
    for (const Case& c : cases) {
        s.endEdge[0] = 0, s.endRatio[0] = 0.25, s.endEdge[1] = 3, s.endRatio[1] = 0.9;
        s.lineConstraint = c.constraint;
        moveReferenceEnd(0, 10, 0);
        EXPECT_NEAR(s.endRatio[0], c.ratio, 1e-12);
        EXPECT_EQ(s.endEdge[1], c.otherEdge) << c.constraint;
        EXPECT_NEAR(s.endRatio[1], c.otherRatio, 1e-12) << c.constraint;
    }
    // Orthogonal: straight across; diagonal: through the centre (100, 50).
    EXPECT_NEAR(s.ends[0][0] + s.ends[1][0], 200, 1e-9);
    EXPECT_NEAR(s.ends[0][1] + s.ends[1][1], 100, 1e-9);
}

TEST_F(CurvePlotEnds, ParallelKeepsTheLinesDirectionAndTypedRatiosLeadFromTheActiveEnd) {
    CurvePlotState& s = curvePlotState();
    // The line from (50, 0) on edge 0 to (100, 100) on edge 2 runs along (1, 2).
    s.endEdge[0] = 0, s.endRatio[0] = 0.25, s.endEdge[1] = 2, s.endRatio[1] = 0.5;
    moveReferenceEnd(0, 0, 0);
    s.lineConstraint = lineParallel;
    computeReferenceLineFrame();
    EXPECT_NEAR(s.lineFrame[0][0], 1 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(s.lineFrame[0][1], 2 / std::sqrt(5.0), 1e-12);
    struct Case {
        int32_t dx;
        int16_t otherEdge;
        double otherRatio;   // where the line through the moved end along (1, 2) leaves
    };
    const Case cases[] = {
        {20, 2, 0.4},                  // (70, 0) to (120, 100): edge 2 runs from x 200 to 0
        {-40, 2, 0.6},                 // (30, 0) to (80, 100)
        {130, 1, 0.8},                 // (160, 0) to (200, 80) on edge 1
    };
    double at = 50;
    for (const Case& c : cases) {
        moveReferenceEnd(0, c.dx, 0);
        at += c.dx;
        EXPECT_NEAR(s.ends[0][0], at, 1e-9);
        double d[2] = {s.ends[1][0] - s.ends[0][0], s.ends[1][1] - s.ends[0][1]};
        EXPECT_NEAR(d[1], 2 * d[0], 1e-9) << c.dx;
        EXPECT_EQ(s.endEdge[1], c.otherEdge) << c.dx;
        EXPECT_NEAR(s.endRatio[1], c.otherRatio, 1e-12) << c.dx;
    }
    // At the far corner the parallel line touches the rectangle only there: the other end
    // goes to the corner next to the active end.
    moveReferenceEnd(0, 200, 0);
    EXPECT_DOUBLE_EQ(s.endRatio[0], 1.0);
    EXPECT_EQ(s.endEdge[1], 1);
    EXPECT_DOUBLE_EQ(s.endRatio[1], 0.0);

    // Typed ratios: the active end keeps its typed ratio and the constraint sets the other.
    struct Typed {
        int16_t constraint, active;
        double typed[2], wanted[2];
    };
    const Typed typed[] = {
        {lineNoConstraint, 0, {0.3, 0.9}, {0.3, 0.9}},
        {lineOrthogonal, 0, {0.3, 0.9}, {0.3, 0.7}},
        {lineOrthogonal, 1, {0.3, 0.9}, {0.1, 0.9}},
        {lineDiagonal, 0, {0.2, 0.5}, {0.2, 0.2}},
        {lineNoConstraint, 0, {-0.5, 1.5}, {0.0, 1.0}},
    };
    for (const Typed& t : typed) {
        s.endEdge[0] = 0, s.endEdge[1] = 2;
        s.lineConstraint = t.constraint, s.activeEnd = t.active;
        applyTypedReferenceRatios(t.typed);
        EXPECT_NEAR(s.endRatio[0], t.wanted[0], 1e-12) << t.constraint << " " << t.active;
        EXPECT_NEAR(s.endRatio[1], t.wanted[1], 1e-12) << t.constraint << " " << t.active;
    }
    // Under "Parallel" a typed ratio moves the master and the line keeps (1, 2).
    s.endEdge[0] = 0, s.endRatio[0] = 0.25, s.endEdge[1] = 2, s.endRatio[1] = 0.5;
    s.lineConstraint = lineNoConstraint;
    moveReferenceEnd(0, 0, 0);
    s.lineConstraint = lineParallel;
    computeReferenceLineFrame();
    s.activeEnd = 0;
    const double parallel[2] = {0.35, 0.9};
    applyTypedReferenceRatios(parallel);
    EXPECT_EQ(s.endEdge[1], 2);
    EXPECT_NEAR(s.endRatio[1], 0.4, 1e-12);
}

// The hosted pieces of a straight reference through the patch's 4 x 4 unit squares: a
// linear field's node values weighed by the shape functions give the field itself.
class CurvePlotHostedPieces : public UniformStressPatch {};

double linearField(const double* p) { return 3 * p[0] - 2 * p[1] + 1; }
bool linearNodeValues(const Element* host, double* values) {
    for (int16_t j = 0; j < host->nodeCount; ++j) values[j] = linearField(host->nodes[j]->coordinates);
    return true;
}

TEST_F(CurvePlotHostedPieces, ALinearFieldIsExactAlongTheLineAndAGapOutsideTheElementsStays) {
    struct Case {
        double p0[3], p1[3];
        double inside[2];   // the stretch of the line inside the patch, from p0
    };
    const double diagonal = std::sqrt(20.0);
    const Case cases[] = {
        {{0, 1, 0}, {4, 3, 0}, {0, diagonal}},
        {{0.5, 0.25, 0}, {3.5, 3.75, 0}, {0, std::hypot(3, 3.5)}},
        {{-1, 2.5, 0}, {5, 2.5, 0}, {1, 5}},
    };
    for (const Case& c : cases) {
        EmbeddedBarRecord* record = cutReferenceByHosts(c.p0, c.p1, nullptr);
        ASSERT_NE(record, nullptr);
        std::vector<PlotSample> samples;
        sampleHostedPieces(*record, linearNodeValues, &samples);
        const double length = std::hypot(c.p1[0] - c.p0[0], c.p1[1] - c.p0[1]);
        ASSERT_FALSE(samples.empty());
        EXPECT_NEAR(samples.front().rStart, c.inside[0], 1e-9);
        EXPECT_NEAR(samples.back().rEnd, c.inside[1], 1e-9);
        double last = samples.front().rStart;
        for (const PlotSample& p : samples) {
            // In order along the line and touching: the line never leaves the patch between.
            EXPECT_NEAR(p.rStart, last, 1e-9);
            EXPECT_GT(p.rEnd, p.rStart);
            last = p.rEnd;
            for (double r : {p.rStart, p.rEnd}) {
                const double at[3] = {c.p0[0] + r / length * (c.p1[0] - c.p0[0]), c.p0[1] + r / length * (c.p1[1] - c.p0[1]), 0};
                EXPECT_NEAR(r == p.rStart ? p.valueStart : p.valueEnd, linearField(at), 1e-9) << r;
            }
            EXPECT_EQ(p.depthStart, 0.0);
        }
        // At least one piece per square crossed.
        EXPECT_GE(samples.size(), 4u);
        freeEmbeddedBarRecord(record);
    }
    // A reference that meets no element gives no pieces and the model's own bars stay.
    const int32_t bars = embeddedBarCount;
    const double away0[3] = {6, 0, 0}, away1[3] = {9, 4, 0};
    EXPECT_EQ(cutReferenceByHosts(away0, away1, nullptr), nullptr);
    EXPECT_EQ(embeddedBarCount, bars);
}

// ----------------------------------------------------------------------------
// In the running program.

// Under the patch's uniform stress with (0, 0) held and (4, 0) on a roller the
// displacement is u = εx x + γ y: εx = (σx − ν σy)/E, γ = τ / G with G = E / 2(1 + ν).
constexpr double strainX = (50 + 0.25 * 10) / 1000.0, shearStrain = 40 / (1000.0 / 2.5);
double closedFormUx(const double p[3]) { return strainX * p[0] + shearStrain * p[1]; }

std::string contourItemWanted;
void answerContourDialog(WindowRef dialog, uint16_t number) {
    if (number != 650) {
        if (number >= 800 && number <= 900) clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    WindowRef items = getDialogItem(dialog, 4);
    char text[128];
    for (int32_t i = 0; i < getControlStringCount(items); ++i) {
        getControlString(items, i, text, sizeof text);
        if (contourItemWanted == text) {
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class CurvePlotInFrame : public UniformStressPatchInView {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (curvePlotState().window) leaveCurvePlot(0);
        UniformStressPatchInView::TearDown();
    }
    // Solved, the contour of the item, and Postpro > "Curve Plot...".
    void openPlotOf(const char* item) {
        ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
        contourItemWanted = item;
        setModalDialogObserver(answerContourDialog);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
        pumpFor(50);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Curve Plot..."));
        ASSERT_TRUE(pumpUntil([] { return curvePlotState().window != nullptr; }, 5000));
        pumpFor(60);
    }
    // The plot's window opens over the top right of the view; one end of a square patch's
    // line may lie under it. Moved aside, as a user would drag it by its caption.
    static void movePlotWindowAside() {
        PixelRect view, plot;
        getWindowRect(currentViewWindow, &view);
        getWindowRect(curvePlotState().window, &plot);
        moveWindow(curvePlotState().window, view.left, view.bottom - (plot.bottom - plot.top), plot.right - plot.left,
                   plot.bottom - plot.top, true);
        pumpFor(60);
    }
    // Every sample's ends against u at the model point the position along the line stands for.
    static void expectClosedForm(const char* where) {
        const CurvePlotState& s = curvePlotState();
        ASSERT_FALSE(s.samples.empty()) << where;
        double x[3];
        for (int m = 0; m < 3; ++m) x[m] = (s.ends[1][m] - s.ends[0][m]) / s.referenceLength;
        double covered = 0;
        for (const PlotSample& p : s.samples) {
            for (int end = 0; end < 2; ++end) {
                const double r = end == 0 ? p.rStart : p.rEnd;
                const double at[3] = {s.ends[0][0] + r * x[0], s.ends[0][1] + r * x[1], 0};
                EXPECT_NEAR(end == 0 ? p.valueStart : p.valueEnd, closedFormUx(at), 1e-9) << where << " r " << r;
            }
            covered += p.rEnd - p.rStart;
        }
        // The line runs across the whole patch, rectangle edge to edge; the rectangle's
        // corners are whole pixels, so the patch may stand out of it by a pixel.
        EXPECT_NEAR(covered, s.referenceLength, 0.01 * s.referenceLength) << where;
    }
};

bool isDark(uint32_t c) { return (c & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90; }

TEST_F(CurvePlotInFrame, ALinearDisplacementPlotsStraightAlongTheLineAndFollowsItsEnds) {
    ASSERT_NO_FATAL_FAILURE(openPlotOf("Displacement X"));
    CurvePlotState& s = curvePlotState();
    EXPECT_EQ(toolState[wordCurrentCommand], pierceLineCommand);
    EXPECT_GE(findMenuBarEntry(mainFrameWindow, "Plot"), 0);
    char title[96] = {0};
    getWindowTitle(s.window, title, sizeof title);
    EXPECT_STREQ(title, "Displacement X");
    saveScreenshot(s.window, "curve-plot-window");
    saveScreenshot(currentViewWindow, "curve-plot-view");
    // The rectangle encloses the patch's picture; the default line joins the middles of its
    // two longer edges.
    const PixelPoint low = pixelOfModelPoint(0, 4), high = pixelOfModelPoint(4, 0);
    EXPECT_NEAR(s.cornerPixels[0][0], low.x, 1);
    EXPECT_NEAR(s.cornerPixels[0][1], low.y, 1);
    EXPECT_NEAR(s.cornerPixels[2][0], high.x, 1);
    EXPECT_NEAR(s.cornerPixels[2][1], high.y, 1);
    const int32_t wide = s.cornerPixels[1][0] - s.cornerPixels[0][0], tall = s.cornerPixels[2][1] - s.cornerPixels[1][1];
    EXPECT_EQ(s.endEdge[0], wide > tall ? 0 : 1);
    EXPECT_EQ(s.endEdge[1], wide > tall ? 2 : 3);
    EXPECT_DOUBLE_EQ(s.endRatio[0], 0.5);
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("default line"));
    // The curve at its pixels: the first sample's start and the last one's end.
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(s.window, curvePlotCanvas, "curve-plot-canvas", &width);
    ASSERT_GT(width, 0);
    auto darkNear = [&](int32_t px, int32_t py) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t x = px + dx, y = py + dy;
                if (x >= 0 && x < width && y >= 0 && (size_t)(y * width + x) < pixels.size() &&
                    isDark(pixels[(size_t)y * width + x]))
                    return true;
            }
        return false;
    };
    for (const PlotSample* p : {&s.samples.front(), &s.samples.back()}) {
        const double r = p == &s.samples.front() ? p->rStart : p->rEnd;
        const double v = p == &s.samples.front() ? p->valueStart : p->valueEnd;
        const CurvePlotLayout& l = s.layout;
        const double px = l.x0 + r * l.rLength / s.referenceLength;
        const double py = l.y0 - (v - l.valueMin) * l.valueLength / (l.valueMax - l.valueMin);
        EXPECT_TRUE(darkNear((int32_t)px, (int32_t)py)) << "curve at r " << r;
    }

    // End 0 dragged down its edge in the view: the line turns, the samples follow.
    // End 0 dragged 40 pixels along its edge in the view: the line turns, the samples follow.
    const int16_t edge = s.endEdge[0];
    const int32_t ex = s.cornerPixels[(edge + 1) % 4][0] - s.cornerPixels[edge][0];
    const int32_t ey = s.cornerPixels[(edge + 1) % 4][1] - s.cornerPixels[edge][1];
    const double edgeLength = std::hypot(ex, ey);
    const int32_t sx = ex > 0 ? 1 : ex < 0 ? -1 : 0, sy = ey > 0 ? 1 : ey < 0 ? -1 : 0;
    ASSERT_NO_FATAL_FAILURE(movePlotWindowAside());
    const PixelPoint start{s.endPixels[0][0], s.endPixels[0][1]};
    dragInView({start, {start.x + 20 * sx, start.y + 20 * sy}, {start.x + 40 * sx, start.y + 40 * sy}});
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().endRatio[0] != 0.5; }, 3000));
    EXPECT_EQ(s.endEdge[0], edge);
    EXPECT_NEAR(s.endRatio[0], 0.5 + 40 / edgeLength, 1.0 / edgeLength);
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("dragged end"));
    saveScreenshot(currentViewWindow, "curve-plot-dragged");

    // A click on the line's middle puts the probe there.
    const PixelPoint middle{(s.endPixels[0][0] + s.endPixels[1][0]) / 2, (s.endPixels[0][1] + s.endPixels[1][1]) / 2};
    clickInView(middle.x, middle.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().showProbe != 0; }, 3000));
    EXPECT_NEAR(s.probeRatio, 0.5, 0.02);
    saveScreenshot(s.window, "curve-plot-probe");
    // A press in the plot at a quarter of the r axis moves the probe there.
    {
        const CurvePlotLayout& l = s.layout;
        WindowRef canvas = getDialogItem(s.window, curvePlotCanvas);
        ASSERT_TRUE(simulateClick(canvas, l.x0 + l.rLength / 4, (l.y0 + l.y1) / 2));
        ASSERT_TRUE(pumpUntil([] { return std::fabs(curvePlotState().probeRatio - 0.25) < 0.02; }, 3000));
        EXPECT_NEAR(s.probeRatio, 0.25, 1.0 / l.rLength);
        EXPECT_NE(s.showProbe, 0);
        // Below the frame the press counts for nothing and the probe goes.
        ASSERT_TRUE(simulateClick(canvas, l.x0 + l.rLength / 2, l.y0 + 5));
        ASSERT_TRUE(pumpUntil([] { return curvePlotState().showProbe == 0; }, 3000));
        EXPECT_NEAR(s.probeRatio, 0.25, 1.0 / l.rLength);
    }

    // "Orthogonal" puts the other end straight across.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "Orthogonal"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().lineConstraint == lineOrthogonal; }, 3000));
    EXPECT_EQ(s.endEdge[1], (s.endEdge[0] + 2) % 4);
    EXPECT_NEAR(s.endRatio[1], 1.0 - s.endRatio[0], 1e-12);
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("orthogonal"));

    // The band over the model: halfway up it, at the line's middle, the view is tinted;
    // without "Display Graph Over Contour" it is not.
    {
        const double ux = s.endPixels[1][0] - s.endPixels[0][0], uy = s.endPixels[1][1] - s.endPixels[0][1];
        const double l = std::hypot(ux, uy);
        const double at[3] = {(s.ends[0][0] + s.ends[1][0]) / 2, (s.ends[0][1] + s.ends[1][1]) / 2, 0};
        const double h = s.graphScale * s.layout.valueScale * closedFormUx(at) / 2;
        const int32_t mx = (int32_t)((s.endPixels[0][0] + s.endPixels[1][0]) / 2.0 - uy / l * h);
        const int32_t my = (int32_t)((s.endPixels[0][1] + s.endPixels[1][1]) / 2.0 + ux / l * h);
        int32_t width = 0;
        const std::vector<uint32_t> banded = windowColours(currentViewWindow, "curve-plot-band", &width);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "Display Graph Over Contour"));
        ASSERT_TRUE(pumpUntil([] { return curvePlotState().graphOverModel == 0; }, 3000));
        pumpFor(50);
        const std::vector<uint32_t> plain = windowColours(currentViewWindow, "curve-plot-no-band", &width);
        const size_t k = (size_t)my * width + mx;
        ASSERT_LT(k, plain.size());
        EXPECT_NE(banded[k], plain[k]);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "Display Graph Over Contour"));
        ASSERT_TRUE(pumpUntil([] { return curvePlotState().graphOverModel == 1; }, 3000));
    }

    // The listing, written into the current folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("curve-plot-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path kept = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Plot", "CurvePlot.txt");
    pumpFor(50);
    std::filesystem::current_path(kept);
    ASSERT_TRUE(chosen);
    std::ifstream file(folder / "CurvePlot.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "       r          value");
    std::getline(file, line);
    EXPECT_EQ(line, "  ----------   ----------");
    std::getline(file, line);
    EXPECT_EQ(line, "");
    int rows = 0;
    double lastRatio = -1;
    while (std::getline(file, line)) {
        double ratio = 0, value = 0;
        std::istringstream in(line);
        ASSERT_TRUE(in >> ratio >> value) << line;
        EXPECT_GE(ratio, lastRatio - 1e-3);
        lastRatio = ratio;
        ++rows;
    }
    // A continuous curve: one start line, then one end line per sample.
    EXPECT_EQ(rows, (int)s.samples.size() + 1);
    std::filesystem::remove_all(folder);

    // Closing the window ends the tool and takes its menu away.
    sendMessage(s.window, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().window == nullptr; }, 3000));
    EXPECT_NE(toolState[wordCurrentCommand], pierceLineCommand);
    EXPECT_EQ(findMenuBarEntry(mainFrameWindow, "Plot"), -1);
}

// Every sample of a curve or node-pair reference against u along it.
void expectClosedFormAlongBar(const char* where) {
    const CurvePlotState& s = curvePlotState();
    ASSERT_FALSE(s.samples.empty()) << where;
    const double length = std::hypot(s.barEnds[1][0] - s.barEnds[0][0], s.barEnds[1][1] - s.barEnds[0][1]);
    ASSERT_GT(length, 0) << where;
    EXPECT_NEAR(s.referenceLength, length, 1e-9) << where;
    double covered = 0;
    for (const PlotSample& p : s.samples) {
        for (int end = 0; end < 2; ++end) {
            const double r = end == 0 ? p.rStart : p.rEnd, f = r / length;
            const double at[3] = {s.barEnds[0][0] + f * (s.barEnds[1][0] - s.barEnds[0][0]),
                                  s.barEnds[0][1] + f * (s.barEnds[1][1] - s.barEnds[0][1]), 0};
            EXPECT_NEAR(end == 0 ? p.valueStart : p.valueEnd, closedFormUx(at), 1e-9) << where << " r " << r;
        }
        covered += p.rEnd - p.rStart;
    }
    EXPECT_NEAR(covered, length, 1e-9) << where;
}

TEST_F(CurvePlotInFrame, ANodePairAndAStraightCurveArePlottedThroughTheElementsTheyCross) {
    ASSERT_NO_FATAL_FAILURE(openPlotOf("Displacement X"));
    CurvePlotState& s = curvePlotState();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "By Selected Nodes"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().referenceKind == referenceSelectedNodes; }, 3000));
    // Nodes (0, 3) and (4, 1) (the plot window stands over the top right): the line
    // crosses six squares away from their corners.
    const PixelPoint first = pixelOfModelPoint(0, 3), second = pixelOfModelPoint(4, 1);
    // Resting on a node highlights it.
    const PixelPoint rest = pixelOfModelPoint(1, 2);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, rest.x, rest.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredNode != nullptr; }, 3000));
    EXPECT_DOUBLE_EQ(hoveredNode->coordinates[0], 1.0);
    EXPECT_DOUBLE_EQ(hoveredNode->coordinates[1], 2.0);
    clickInView(first.x, first.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().pickedNodes[0] != nullptr; }, 3000));
    EXPECT_EQ(s.pickedNodes[1], nullptr);
    EXPECT_DOUBLE_EQ(s.pickedNodes[0]->coordinates[1], 3.0);
    clickInView(second.x, second.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().pickedNodes[1] != nullptr; }, 3000));
    ASSERT_TRUE(pumpUntil([] { return !curvePlotState().samples.empty(); }, 3000));
    EXPECT_DOUBLE_EQ(s.barEnds[1][0], 4.0);
    EXPECT_DOUBLE_EQ(s.barEnds[1][1], 1.0);
    ASSERT_NO_FATAL_FAILURE(expectClosedFormAlongBar("node pair"));
    saveScreenshot(currentViewWindow, "curve-plot-node-pair");
    saveScreenshot(s.window, "curve-plot-node-pair-window");
    // The reference in red over the model at the middle of the pair.
    {
        const PixelPoint middle = pixelOfModelPoint(2, 2);
        int32_t width = 0;
        const std::vector<uint32_t> view = windowColours(currentViewWindow, "curve-plot-node-pair-pixels", &width);
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t c = view[(size_t)(middle.y + dy) * width + middle.x + dx];
                red = red || ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60);
            }
        EXPECT_TRUE(red);
    }
    // A third pick starts a new pair: the plot keeps the old one until the fourth.
    const size_t kept = s.samples.size();
    const PixelPoint third = pixelOfModelPoint(1, 0);
    clickInView(third.x, third.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().pickedNodes[1] == nullptr; }, 3000));
    EXPECT_DOUBLE_EQ(s.pickedNodes[0]->coordinates[0], 1.0);
    EXPECT_EQ(s.samples.size(), kept);
    EXPECT_DOUBLE_EQ(s.barEnds[1][1], 1.0);

    // "By Selected Curve": the patch's left side, x = 0, where u = γ y.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "By Selected Curve"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().referenceKind == referenceSelectedCurve; }, 3000));
    EXPECT_TRUE(s.samples.empty());
    const PixelPoint side = pixelOfModelPoint(0, 1.5);
    // Resting on it highlights the curve a press would take.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, side.x + 1, side.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredCurve != nullptr; }, 3000));
    clickInView(side.x, side.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().referenceCurve != nullptr; }, 3000));
    ASSERT_TRUE(pumpUntil([] { return !curvePlotState().samples.empty(); }, 3000));
    for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(s.barEnds[i][0], 0.0) << i;
    ASSERT_NO_FATAL_FAILURE(expectClosedFormAlongBar("left side"));
    saveScreenshot(s.window, "curve-plot-curve-window");
    // A press on the curve's middle puts the probe there.
    clickInView(side.x, side.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().showProbe != 0; }, 3000));
    const double probeY = s.barEnds[0][1] + s.probeRatio * (s.barEnds[1][1] - s.barEnds[0][1]);
    EXPECT_NEAR(probeY, 1.5, 0.05);

    // Back to the rectangle: its line is plotted again.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "By Bounding Rectangle"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().referenceKind == referenceAcrossRectangle; }, 3000));
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("rectangle again"));
}

TEST_F(CurvePlotInFrame, TypedRatiosAndParallelPlaceTheOtherEnd) {
    ASSERT_NO_FATAL_FAILURE(openPlotOf("Displacement X"));
    CurvePlotState& s = curvePlotState();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "Orthogonal"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().lineConstraint == lineOrthogonal; }, 3000));
    // Typed into the bar: the first end leads, the other goes straight across.
    ASSERT_TRUE(typeIntoCoordinateBarFields({"0.3", "0.6"}));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(curvePlotState().endRatio[1] - 0.7) < 1e-12; }, 3000));
    EXPECT_DOUBLE_EQ(s.endRatio[0], 0.3);
    EXPECT_EQ(s.endEdge[1], (s.endEdge[0] + 2) % 4);
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("typed"));
    char shown[64] = "";
    getBarItemText(coordinateBarWindow(), firstValueField + 1, shown, sizeof shown);
    EXPECT_STREQ(shown, "0.7");
    saveScreenshot(currentViewWindow, "curve-plot-typed");

    // "Parallel" then end 0 dragged 30 pixels along its edge: the line keeps its direction.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "Parallel"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().lineConstraint == lineParallel; }, 3000));
    const double before[2] = {s.ends[1][0] - s.ends[0][0], s.ends[1][1] - s.ends[0][1]};
    const int16_t edge = s.endEdge[0];
    const int32_t ex = s.cornerPixels[(edge + 1) % 4][0] - s.cornerPixels[edge][0];
    const int32_t ey = s.cornerPixels[(edge + 1) % 4][1] - s.cornerPixels[edge][1];
    const int32_t sx = ex > 0 ? 1 : ex < 0 ? -1 : 0, sy = ey > 0 ? 1 : ey < 0 ? -1 : 0;
    ASSERT_NO_FATAL_FAILURE(movePlotWindowAside());
    const PixelPoint start{s.endPixels[0][0], s.endPixels[0][1]};
    dragInView({start, {start.x + 15 * sx, start.y + 15 * sy}, {start.x + 30 * sx, start.y + 30 * sy}});
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().endRatio[0] != 0.3; }, 3000));
    const double after[2] = {s.ends[1][0] - s.ends[0][0], s.ends[1][1] - s.ends[0][1]};
    EXPECT_NEAR(before[0] * after[1] - before[1] * after[0], 0.0, 1e-9 * std::hypot(before[0], before[1]) * std::hypot(after[0], after[1]));
    EXPECT_GT(s.endRatio[0], 0.3);
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("parallel"));
    saveScreenshot(currentViewWindow, "curve-plot-parallel");

    // A double click on the left edge, a quarter up it, without a constraint: the line
    // runs from that edge's middle to the middle of the right edge.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Plot", "No Constraint"));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().lineConstraint == lineNoConstraint; }, 3000));
    const int32_t* from = s.cornerPixels[3];
    const int32_t* to = s.cornerPixels[0];
    const PixelPoint onEdge{from[0] + (to[0] - from[0]) / 4, from[1] + (to[1] - from[1]) / 4};
    simulateDoubleClick(currentViewWindow, onEdge.x, onEdge.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().endEdge[0] == 3 && curvePlotState().endRatio[0] == 0.5; }, 3000));
    EXPECT_EQ(s.endEdge[1], 1);
    EXPECT_DOUBLE_EQ(s.endRatio[1], 0.5);
    // Across the patch at mid-height: the ends' heights are the rectangle's middle.
    EXPECT_NEAR(s.ends[0][1], s.ends[1][1], 1e-9);
    ASSERT_NO_FATAL_FAILURE(expectClosedForm("double click"));
}

// The view's image as it stands, pixel by pixel.
std::vector<ColorRef> viewCanvasPixels() {
    std::vector<ColorRef> pixels;
    int32_t width = 0, height = 0;
    getDcSize(ViewCanvas.dc, &width, &height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels.push_back(getPixelColor(ViewCanvas.dc, x, y));
    return pixels;
}

size_t countDifferentPixels(const std::vector<ColorRef>& a, const std::vector<ColorRef>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t differ = 0;
    for (size_t k = 0; k < a.size(); ++k) differ += (a[k] & 0xFFFFFF) != (b[k] & 0xFFFFFF);
    return differ;
}

// A pan by the right button over the contour with the plot's line, band and probe: while
// held the view is rebuilt from its snapshot, and that picture is the one the full redraw
// at the release draws, pixel for pixel. Closed, the plot's drawing leaves the view; a view
// change without a snapshot draws in full, which leaves one. A uniform item: the band edges of a linear field fall on
// pixel ties, which the full redraw at the new pan may round the other way.
TEST_F(CurvePlotInFrame, APanRedrawsFromTheSnapshotThePictureAFullRedrawDraws) {
    ASSERT_NO_FATAL_FAILURE(openPlotOf("Normal Stress X"));
    CurvePlotState& s = curvePlotState();
    ASSERT_NO_FATAL_FAILURE(movePlotWindowAside());
    const PixelPoint middle{(s.endPixels[0][0] + s.endPixels[1][0]) / 2, (s.endPixels[0][1] + s.endPixels[1][1]) / 2};
    clickInView(middle.x, middle.y);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().showProbe != 0; }, 3000));
    pumpFor(30);
    const std::vector<ColorRef> before = viewCanvasPixels();
    saveScreenshot(currentViewWindow, "curve-plot-before-pan");

    static int32_t quick, full;
    quick = full = 0;
    redrawRouteObserver = [](const char* renderer) {
        quick += std::strcmp(renderer, "redrawResultViewFromSnapshot") == 0;
        full += std::strcmp(renderer, "drawContourView") == 0;
    };
    struct ObserverOff {
        ~ObserverOff() { redrawRouteObserver = nullptr; }
    } observerOff;
    static int32_t wanted[2];
    wanted[0] = (int32_t)ViewState.panOffset[0] + 23, wanted[1] = (int32_t)ViewState.panOffset[1] + 11;
    const PixelPoint from{middle.x - 40, middle.y - 30}, to{from.x + 23, from.y + 11};
    static std::vector<ColorRef> held;
    static bool released;
    held.clear(), released = false;
    pressAndMoveInView({from, {from.x + 10, from.y + 5}, to}, simulatedRight);
    actWhenTrue([] { return (int32_t)ViewState.panOffset[0] == wanted[0] && (int32_t)ViewState.panOffset[1] == wanted[1] && quick; },
                [to] {
                    pumpFor(30);
                    held = viewCanvasPixels();
                    full = 0;
                    releaseInView(to.x, to.y, simulatedRight);
                },
                5000, &released);
    ASSERT_TRUE(pumpUntil([] { return released && full > 0; }, 8000));
    pumpFor(60);
    EXPECT_NE(curvePlotState().window, nullptr);
    ASSERT_FALSE(held.empty());
    const std::vector<ColorRef> after = viewCanvasPixels();
    saveScreenshot(currentViewWindow, "curve-plot-after-pan");
    EXPECT_GT(countDifferentPixels(before, held), 1000u) << "the pan moved the picture";
    EXPECT_EQ(countDifferentPixels(held, after), 0u) << "quick against full redraw";

    // The plot window closed: the line, the probe and the band leave the view, which shows
    // what a full redraw draws. No snapshot to stretch: the view is drawn in full, which
    // leaves one, and the next view change draws from it.
    sendMessage(curvePlotState().window, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().window == nullptr; }, 3000));
    pumpFor(60);
    saveScreenshot(currentViewWindow, "curve-plot-closed");
    const std::vector<ColorRef> contour = viewCanvasPixels();
    for (int round = 0; round < 2; ++round) {
        if (round == 0) discardViewSnapshot();
        ASSERT_EQ(isImageAllocated(&viewSnapshotImage), round == 1);
        quick = full = 0;
        redrawGraphicView(redrawKindViewChange, false, false);
        EXPECT_EQ(quick, round) << round;
        EXPECT_EQ(full, 1 - round) << round;
        EXPECT_TRUE(isImageAllocated(&viewSnapshotImage)) << round;
        EXPECT_EQ(countDifferentPixels(contour, viewCanvasPixels()), 0u) << round;
    }
}

}  // namespace
