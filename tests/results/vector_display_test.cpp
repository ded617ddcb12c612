// The vector view: line arrows by their pixels, the sample filter, the colour steps,
// the principal axis of an element, solid arrow frames and faces, facet lighting, the
// dialog's refusal; and a plane-stress patch under a known uniform stress whose principal
// directions the user shows from Postpro > "Vector..." in the running frame.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/uniform_stress_patch.h"
#include "tests/support/user_input.h"

#include "analysis/drivers/analysis_element_list.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/result_items.h"
#include "graphics/rendering/model_drawing.h"
#include "results/vector_display.h"
#include "results/vector_lines.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// The view looking down z, its axes the model's.
void lookDownZ() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) ViewState.orientation[r][c] = r == c ? 1.0 : 0.0;
}

class VectorArrows : public ::testing::Test {
protected:
    void SetUp() override {
        resetVectorSettings();
        analysisSetup.CoordinateCount = 2;
        analysisSettings.analysisDimension = 2;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) keptOrientation[r][c] = ViewState.orientation[r][c];
        lookDownZ();
    }
    void TearDown() override {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) ViewState.orientation[r][c] = keptOrientation[r][c];
        freeSolidArrowTables();
        resetVectorSettings();
    }
    double keptOrientation[3][3];
};

double pixelLength(const int32_t a[2], const int32_t b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

TEST_F(VectorArrows, ALineArrowIsItsFactorInPixelsWithAHeadOfAtMostFive) {
    struct Case {
        double factor;
        int16_t placement, head;
        int32_t tipX, tailX;     // along x from the anchor at 100
        double headSize;
    };
    const Case cases[] = {
        {40, arrowAtMidPoint, arrowHeadAtEnd, 120, 80, 5.0},
        {10, arrowAtMidPoint, arrowHeadAtEnd, 105, 95, 4.0},
        {40, arrowAtStartPoint, arrowHeadAtEnd, 140, 100, 5.0},
        {40, arrowAtEndPoint, arrowHeadAtEnd, 100, 60, 5.0},
        // A negative length turns the line about the anchor.
        {-40, arrowAtMidPoint, arrowHeadAtEnd, 80, 120, 5.0},
    };
    const double d[3] = {1.0, 0.0, 0.0};
    const int32_t anchor[2] = {100, 50};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " placement " << c.placement);
        vectorView().settings.arrowPlacement = c.placement;
        vectorView().settings.arrowHead = c.head;
        LineArrowPixels a;
        computeLineArrow(d, c.factor, anchor, &a);
        EXPECT_EQ(a.tip[0], c.tipX);
        EXPECT_EQ(a.tail[0], c.tailX);
        EXPECT_EQ(a.tip[1], 50);
        EXPECT_EQ(a.tail[1], 50);
        EXPECT_DOUBLE_EQ(a.headSize, c.headSize);
        ASSERT_TRUE(a.headShown);
        // The barbs run back from the tip, against the way the arrow points.
        const double sense = c.factor > 0 ? 1.0 : -1.0;
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(a.headPoint[0], a.tip[0]);
            EXPECT_NEAR(pixelLength(a.barbs[side], a.tip), c.headSize, 1.5);
            EXPECT_LT(sense * (a.barbs[side][0] - a.tip[0]), 0);
        }
    }
    // The scale panel's factors and the length setting multiply the line.
    vectorView().settings.arrowPlacement = arrowAtStartPoint;
    vectorView().settings.arrowLength = 2.0;
    DisplayScaleFactors.vectorFineFactor = 1.5;
    LineArrowPixels a;
    computeLineArrow(d, 10, anchor, &a);
    EXPECT_EQ(a.tip[0] - a.tail[0], 30);
    // No head asked, or a direction straight at the viewer: no head.
    vectorView().settings.arrowHead = arrowHeadNone;
    computeLineArrow(d, 10, anchor, &a);
    EXPECT_FALSE(a.headShown);
    vectorView().settings.arrowHead = arrowHeadAtEnd;
    analysisSetup.CoordinateCount = 3;
    const double toward[3] = {0.0, 0.0, 1.0};
    computeLineArrow(toward, 40, anchor, &a);
    EXPECT_FALSE(a.headShown);
    EXPECT_EQ(a.tip[0], a.tail[0]);
    EXPECT_EQ(a.tip[1], a.tail[1]);
}

TEST_F(VectorArrows, AHeadAtTheStartOpensTowardTheTip) {
    vectorView().settings.arrowHead = arrowHeadAtStart;
    const double d[3] = {0.0, 1.0, 0.0};   // up the model: up the window
    const int32_t anchor[2] = {100, 100};
    LineArrowPixels a;
    computeLineArrow(d, 40, anchor, &a);
    EXPECT_EQ(a.tip[1], 80);
    EXPECT_EQ(a.tail[1], 120);
    EXPECT_EQ(a.headPoint[1], a.tail[1]);
    for (int side = 0; side < 2; ++side) EXPECT_LT(a.barbs[side][1], a.tail[1]);
}

TEST_F(VectorArrows, SampleStepThreeDrawsTheThirdSixthAndNinthOfTen) {
    vectorView().settings.sampleStep = 3;
    std::vector<int> drawn;
    for (int i = 1; i <= 10; ++i)
        if (advanceSampleCounter()) drawn.push_back(i);
    EXPECT_EQ(drawn, (std::vector<int>{3, 6, 9}));
    vectorView().settings.sampleStep = 1;
    vectorView().settings.sampleCounter = 0;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(advanceSampleCounter());
}

TEST_F(VectorArrows, ColourStepsRunFromTheLargestMagnitudeDown) {
    EXPECT_EQ(vectorColourIndex(8.0, 8.0, 0), 0);
    EXPECT_EQ(vectorColourIndex(8.0, -4.0, 0), 10);
    EXPECT_EQ(vectorColourIndex(8.0, 0.0, 0), 19);
    EXPECT_EQ(vectorColourIndex(8.0, 0.0, 1), 39);
    // Above the maximum (the centre of an eight-node quadrilateral can be): the first step.
    EXPECT_EQ(vectorColourIndex(8.0, 9.0, 0), 0);
}

TEST_F(VectorArrows, OppositeSensesOfOneAxisAverageToThatAxis) {
    const double c = std::cos(pi / 6), s = std::sin(pi / 6);
    const double rows[4][4] = {{c, s, 10}, {-c, -s, 20}, {c, s, 30}, {-c, -s, 40}};
    double u[3], v;
    averageElementPrincipalDirection(rows, u, &v, 4);
    EXPECT_NEAR(u[0], c, 1e-12);
    EXPECT_NEAR(u[1], s, 1e-12);
    EXPECT_NEAR(v, 25.0, 1e-12);
    // No node with a direction: the x axis, and the mean value still.
    const double none[2][4] = {{0, 0, 1}, {0.05, 0, 3}};
    averageElementPrincipalDirection(none, u, &v, 2);
    EXPECT_EQ(u[0], 1.0);
    EXPECT_EQ(u[1], 0.0);
    EXPECT_NEAR(v, 2.0, 1e-12);
}

TEST_F(VectorArrows, SolidArrowFramesAreRightHandedAndOrthonormal) {
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    std::vector<std::array<double, 3>> directions = {{0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 200; ++i) {
        std::array<double, 3> d = {normal(random), normal(random), normal(random)};
        double l = std::sqrt(dot(d.data(), d.data()));
        for (double& x : d) x /= l;
        directions.push_back(d);
    }
    for (const auto& d : directions) {
        double e0[3], e1[3], e2[3];
        computeArrowFrame(d.data(), e0, e1, e2);
        EXPECT_NEAR(dot(e0, e0), 1.0, 1e-12);
        EXPECT_NEAR(dot(e1, e1), 1.0, 1e-12);
        EXPECT_NEAR(dot(e2, e2), 1.0, 1e-12);
        EXPECT_NEAR(dot(e0, e1), 0.0, 1e-12);
        EXPECT_NEAR(dot(e0, e2), 0.0, 1e-12);
        EXPECT_NEAR(dot(e1, e2), 0.0, 1e-12);
        const double cross[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
        EXPECT_NEAR(dot(cross, e2), 1.0, 1e-12);
        EXPECT_NEAR(std::fabs(dot(e0, d.data())), 1.0, 1e-12);
    }
}

TEST_F(VectorArrows, SolidArrowsHaveSixtyFacesInFourGroupsWithAHeadAndFortyInThreeWithout) {
    analysisSetup.CoordinateCount = 3;
    VectorSettingsRecord& s = vectorView().settings;
    s.headSize = 10, s.shaftRadius = 5;
    const double anchor[3] = {200, 200, 0};
    s.arrowHead = arrowHeadAtEnd;
    buildArrowProfileRings();
    double d[3] = {3, 0, 0};
    ASSERT_TRUE(buildSolidArrow(anchor, d, 50));
    EXPECT_NEAR(d[0], 1.0, 1e-15);   // normalised in place
    double e[3] = {0, 2, 0};
    ASSERT_TRUE(buildSolidArrow(anchor, e, 50));
    const SolidArrowTables& t = vectorView().arrows;
    EXPECT_EQ(t.vertexCount, 64);
    EXPECT_EQ(t.faceCount, 120);
    EXPECT_EQ(t.groupCount, 8);
    for (int32_t f = 0; f < 60; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_LT(t.faces[f].vertex[k], 32);
    for (int32_t f = 60; f < 120; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_GE(t.faces[f].vertex[k], 32);
    // Mid-point placement: the tip (axis point 30) and the back cap (31) 25 pixels either side.
    EXPECT_NEAR(t.vertices[30][0], 225.0, 1e-12);
    EXPECT_NEAR(t.vertices[31][0], 175.0, 1e-12);
    // Up the model is up the window.
    EXPECT_NEAR(t.vertices[32 + 30][1], 175.0, 1e-12);
    // The head ring has the head's radius, the shaft rings the shaft's.
    EXPECT_NEAR(std::hypot(t.vertices[0][1] - 200, t.vertices[0][2]), 10.0, 1e-12);
    EXPECT_NEAR(std::hypot(t.vertices[15][1] - 200, t.vertices[15][2]), 5.0, 1e-12);

    freeSolidArrowTables();
    s.arrowHead = arrowHeadNone;
    buildArrowProfileRings();
    double f[3] = {1, 1, 1};
    ASSERT_TRUE(buildSolidArrow(anchor, f, 40));
    EXPECT_EQ(vectorView().arrows.vertexCount, 22);
    EXPECT_EQ(vectorView().arrows.faceCount, 40);
    EXPECT_EQ(vectorView().arrows.groupCount, 3);
    // No movement at the anchor: no arrow.
    double zero[3] = {0, 0, 0};
    EXPECT_FALSE(buildSolidArrow(anchor, zero, 40));
    EXPECT_EQ(vectorView().arrows.faceCount, 40);
}

TEST(FacetLight, IntensitiesOfTheWorkedCases) {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double behind[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, side[3] = {1, 0, 0};
    struct Case {
        const double* normal;
        const double (*light)[3];
        int16_t form;
        double intensity;
    };
    const Case cases[] = {
        {up, identity, 1, 1.7},   {up, identity, 2, 2.0},  {down, identity, 1, 1.7}, {down, identity, 2, 2.0},
        {up, behind, 1, 0.3},     {up, behind, 2, 0.0},    {side, identity, 1, 0.15}, {side, identity, 2, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(computeLightIntensityFor(c.normal, c.light, c.form), c.intensity, 1e-12)
            << "normal (" << c.normal[0] << ", " << c.normal[1] << ", " << c.normal[2] << ") form " << c.form;
    // Two identity lights: 2.0 + 0.5 x 2.0; the third alone: 1.7.
    double kept[3][3][3];
    std::memcpy(kept, lightFrames, sizeof kept);
    for (auto& frame : lightFrames) std::memcpy(frame, identity, sizeof identity);
    LightSourceTable.twoLightShading = 1;
    EXPECT_NEAR(computeLightIntensity(up), 3.0, 1e-12);
    LightSourceTable.twoLightShading = 0;
    EXPECT_NEAR(computeLightIntensity(up), 1.7, 1e-12);
    std::memcpy(lightFrames, kept, sizeof kept);
}

TEST_F(VectorArrows, ANonPositiveLengthThicknessOrSampleStepKeepsTheDialogOpen) {
    struct Case {
        double length, thickness;
        int32_t step;
    };
    const Case refused[] = {{0, 1, 1}, {-1, 1, 1}, {1, 0, 1}, {1, -2, 1}, {1, 1, 0}};
    for (const Case& c : refused) {
        AnsweredMessageBoxes boxes;
        VectorSettingsRecord& s = vectorView().settings;
        s.arrowLength = c.length, s.arrowThickness = c.thickness, s.sampleStep = c.step;
        EXPECT_EQ(handleVectorDisplayCommand(itemOk, 0), 0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "Invalid Setting!                               The scale should be greater than zero.");
    }
    // Accepted: the sizes of solid arrows follow.
    VectorSettingsRecord& s = vectorView().settings;
    s.arrowLength = 2, s.arrowThickness = 0.5, s.sampleStep = 1;
    DisplayScaleFactors.vectorFineFactor = 2, DisplayScaleFactors.vectorStepFactor = 1;
    EXPECT_EQ(handleVectorDisplayCommand(itemOk, 0), 1);
    EXPECT_DOUBLE_EQ(s.lengthScale, 200.0);
    EXPECT_DOUBLE_EQ(s.headSize, 5.0);
    EXPECT_DOUBLE_EQ(s.shaftRadius, 2.5);
    EXPECT_EQ(handleVectorDisplayCommand(itemCancel, 0), -1);
}

// ---- Lines along the field -----------------------------------------------------------

// A 4 x 2 rectangle of four- or eight-node elements bounded by four curves listed by its
// surface, bottom, right, top and left.
class LinesAlongTheField : public SolvedModel {
protected:
    void build(bool quadratic) {
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
        SurfaceMesh* surface;
        std::vector<Node*> bottom, right, top, left;
        if (quadratic) {
            QuadraticMesh m = quadraticMesh(set, 0.0, 4.0, 0.0, 2.0, 4, 2);
            bottom = m.row(0), right = m.column(8), top = m.row(4), left = m.column(0);
            surface = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        } else {
            std::vector<Node*> grid;
            for (int j = 0; j <= 2; ++j)
                for (int i = 0; i <= 4; ++i) grid.push_back(node(i, j));
            auto at = [&](int i, int j) { return grid[(size_t)j * 5 + i]; };
            std::vector<Element*> elements;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 4; ++i) elements.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, set, 2));
            surface = surfaceOf(elements);
            for (int i = 0; i <= 4; ++i) bottom.push_back(at(i, 0)), top.push_back(at(4 - i, 2));
            for (int j = 0; j <= 2; ++j) right.push_back(at(4, j)), left.push_back(at(0, 2 - j));
        }
        if (quadratic) std::reverse(top.begin(), top.end()), std::reverse(left.begin(), left.end());
        // Curves carry a two-node line element between each pair of their nodes.
        Curve* curves[4] = {edge(bottom), edge(right), edge(top), edge(left)};
        surface->curveCount = 4;
        surface->curves = allocateArray<Curve*>(4);
        for (int k = 0; k < 4; ++k) surface->curves[k] = curves[k];
        leftSegments = quadratic ? 4 : 2;
    }
    // The same vector at every node.
    static std::vector<double> uniform(double x, double y) {
        std::vector<double> v;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) v.insert(v.end(), {x, y, 0.0});
        return v;
    }
    int leftSegments = 0;
};

TEST_F(LinesAlongTheField, AUniformFieldGivesStraightLinesFromTheInflowSideToTheOther) {
    for (bool quadratic : {false, true}) {
        SCOPED_TRACE(quadratic ? "eight-node" : "four-node");
        startFreshModel();
        build(quadratic);
        const std::vector<FlowLine> lines = traceStreamLines(uniform(1.0, 0.0));
        // From the left segments only: top and bottom are parallel, the right ones outflow.
        ASSERT_EQ((int)lines.size(), leftSegments);
        std::vector<double> starts;
        for (const FlowLine& line : lines) {
            ASSERT_GE(line.size(), 3u);
            EXPECT_NEAR(line.front()[0], 0.0, 1e-12);
            starts.push_back(line.front()[1]);
            for (const auto& p : line) EXPECT_NEAR(p[1], line.front()[1], 1e-9);
            EXPECT_NEAR(line.back()[0], 4.0, 1e-9);
            for (size_t i = 1; i < line.size(); ++i) EXPECT_GT(line[i][0], line[i - 1][0] - 1e-12);
            // The magnitude rides along the line.
            EXPECT_NEAR(line.back()[2], 1.0, 1e-12);
        }
        std::sort(starts.begin(), starts.end());
        for (int k = 0; k < leftSegments; ++k) EXPECT_NEAR(starts[k], (k + 0.5) * 2.0 / leftSegments, 1e-12);
    }
}

TEST_F(LinesAlongTheField, AUniaxialStressDrawsOneHorizontalTrajectoryPerFacingPair) {
    for (bool quadratic : {false, true}) {
        SCOPED_TRACE(quadratic ? "eight-node" : "four-node");
        startFreshModel();
        build(quadratic);
        std::vector<double> families;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) families.insert(families.end(), {1.0, 0.0, 50.0, 0.0, 1.0, 0.0});
        const std::vector<FlowLine> lines = tracePrincipalTrajectories(families, 0);
        ASSERT_EQ((int)lines.size(), leftSegments);
        std::vector<double> heights;
        for (const FlowLine& line : lines) {
            heights.push_back(line.front()[1]);
            for (const auto& p : line) EXPECT_NEAR(p[1], line.front()[1], 1e-9);
            EXPECT_NEAR(std::fabs(line.back()[0] - line.front()[0]), 4.0, 1e-9);
        }
        std::sort(heights.begin(), heights.end());
        for (int k = 0; k < leftSegments; ++k) EXPECT_NEAR(heights[k], (k + 0.5) * 2.0 / leftSegments, 1e-12);
        // The second family runs up: one trajectory per facing pair of bottom and top segments.
        EXPECT_EQ((int)tracePrincipalTrajectories(families, 1).size(), 2 * leftSegments);
    }
}

TEST(SerendipityCentre, ReproducesEveryQuadraticField) {
    // Nodes of the square (-1, 1)^2 in element order: corner, side, corner, side ...
    const double xy[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coefficient(-5, 5);
    for (int trial = 0; trial < 20; ++trial) {
        double c[6];
        for (double& k : c) k = coefficient(random);
        // Shifted and scaled onto a rectangle centred at (x0, y0) of half sides (a, b).
        const double x0 = coefficient(random), y0 = coefficient(random), a = 2.0, b = 0.5;
        auto f = [&](double x, double y) { return c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y; };
        double v[8];
        for (int k = 0; k < 8; ++k) v[k] = f(x0 + a * xy[k][0], y0 + b * xy[k][1]);
        EXPECT_NEAR(serendipityCentreValue(v), f(x0, y0), 1e-9);
    }
}

// ---- In the running frame ------------------------------------------------------------

struct VectorAnswer {
    std::string item;
    std::vector<std::string> names;
    bool opened = false;
    int16_t rendering = 5, surface = 10;   // radios: "Line arrow on surface", "Wireframe"
    std::string sample = "1";
};
VectorAnswer vectorAnswer;

void answerVectorDialog(WindowRef dialog, uint16_t number) {
    if (number != vectorDisplayDialog) {
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    vectorAnswer.opened = true;
    WindowRef combo = getDialogItem(dialog, 4);
    char text[128];
    int32_t chosen = -1;
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        getControlString(combo, i, text, sizeof text);
        vectorAnswer.names.push_back(text);
        if (vectorAnswer.item == text) chosen = i;
    }
    if (chosen >= 0) {
        setControlSelection(combo, chosen);
        sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
    }
    clickDialogButton(getDialogItem(dialog, vectorAnswer.rendering));
    clickDialogButton(getDialogItem(dialog, vectorAnswer.surface));
    setDialogItemText(dialog, 23, vectorAnswer.sample.c_str());
    sendMessage(dialog, msgCommand, (uintptr_t)23 | ((uintptr_t)notifyEditChange << 16), (intptr_t)getDialogItem(dialog, 23));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class PatchInFrame : public UniformStressPatchInView {
protected:
    void SetUp() override {
        UniformStressPatchInView::SetUp();
        vectorAnswer = VectorAnswer{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        UniformStressPatchInView::TearDown();
    }
};

bool isBlue(ColorRef c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return b > 150 && r < 100 && g < 100;
}
bool isRed(ColorRef c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return r > 150 && g < 100 && b < 100;
}

// The line of the colour's pixels near a centre: its length in pixels along its own axis and that
// axis's angle to the model's x, in degrees (the window's y runs down).
struct FoundLine {
    int32_t pixels;
    double length, degrees;
};
FoundLine lineNear(const Picture& picture, int32_t cx, int32_t cy, int32_t radius, bool (*colour)(ColorRef)) {
    std::vector<std::array<double, 2>> points;
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
        for (int32_t x = cx - radius; x <= cx + radius; ++x)
            if (colour(picture.at(x, y))) points.push_back({(double)(x - cx), (double)(cy - y)});
    FoundLine found{(int32_t)points.size(), 0.0, 0.0};
    if (points.size() < 2) return found;
    double mx = 0, my = 0;
    for (auto& p : points) mx += p[0], my += p[1];
    mx /= points.size(), my /= points.size();
    double sxx = 0, syy = 0, sxy = 0;
    for (auto& p : points) {
        sxx += (p[0] - mx) * (p[0] - mx), syy += (p[1] - my) * (p[1] - my), sxy += (p[0] - mx) * (p[1] - my);
    }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    double lo = 1e9, hi = -1e9;
    for (auto& p : points) {
        const double along = p[0] * std::cos(angle) + p[1] * std::sin(angle);
        lo = std::min(lo, along), hi = std::max(hi, along);
    }
    // Pixels along the line: the distance between its first and last pixel and one more.
    found.length = hi - lo + 1;
    found.degrees = angle * 180 / pi;
    if (found.degrees < 0) found.degrees += 180;
    return found;
}

TEST_F(PatchInFrame, PrincipalDirectionsOfAUniformStressStandAtEveryCentroid) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerVectorDialog);
    vectorAnswer.item = "Pri Stress Dir";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayVectors; }, 5000));
    pumpFor(60);
    ASSERT_TRUE(vectorAnswer.opened);
    EXPECT_EQ(vectorAnswer.names,
              (std::vector<std::string>{"Displacement X", "Displacement Y", "Displacement Norm", "Pri Stress Dir 1",
                                        "Pri Stress Dir 2", "Pri Stress Dir"}));
    // Both families: no heads, the first blue and the second red.
    EXPECT_EQ(vectorView().settings.arrowHead, arrowHeadNone);
    EXPECT_EQ(vectorView().settings.lineColor, vectorComponentColours);
    const std::string shot = saveScreenshot(mainFrameWindow, "vector-principal-directions");
    const Picture picture = Picture::of(ViewCanvas.dc);
    // s1 = 20 + 50 = 70 at atan(80 / 60) / 2 = 26.57 degrees, s2 = -30 across it; the
    // larger magnitude gets 40 pixels.
    const double theta = 0.5 * std::atan2(2 * patch::txy, patch::sx - patch::sy) * 180 / pi;
    for (const Element* e : patchElements) {
        double at[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 2; ++c) at[c] += e->nodes[k]->coordinates[c] / 4;
        int32_t p[2];
        projectPointToWindow(at, p);
        SCOPED_TRACE(testing::Message() << "centroid (" << at[0] << ", " << at[1] << ") at pixel (" << p[0] << ", "
                                        << p[1] << ") " << shot);
        const FoundLine first = lineNear(picture, p[0], p[1], 24, isBlue);
        const FoundLine second = lineNear(picture, p[0], p[1], 24, isRed);
        ASSERT_GT(first.pixels, 20);
        ASSERT_GT(second.pixels, 8);
        EXPECT_NEAR(first.length, 40.0, 1.0);
        EXPECT_NEAR(first.degrees, theta, 1.0);
        EXPECT_NEAR(second.length, 40.0 * 30 / 70, 1.0);
        EXPECT_NEAR(second.degrees, theta + 90, 1.0);
    }
    // The contour items fill the catalogue again (another window asks for them): a redraw
    // of the view still shows the same directions.
    fillContourItemCatalogue();
    redrawGraphicView(-1, false, false);
    pumpFor(30);
    const Picture again = Picture::of(ViewCanvas.dc);
    int32_t same = 0, blue = 0;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x) {
            blue += isBlue(picture.at(x, y));
            same += isBlue(picture.at(x, y)) && isBlue(again.at(x, y));
        }
    EXPECT_GT(blue, 16 * 20);
    EXPECT_EQ(same, blue);
}

// "Continuous line (2-D only)" over the patch: its principal directions as trajectories
// of both families, the first in the blue ramp and the second in the red; the uniform
// field gives straight lines across the patch.
TEST_F(PatchInFrame, ContinuousLinesDrawBothFamiliesOfTrajectories) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerVectorDialog);
    vectorAnswer.item = "Pri Stress Dir";
    vectorAnswer.rendering = 9;   // "Continuous line (2-D only)"
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayVectors; }, 5000));
    pumpFor(60);
    const std::string shot = saveScreenshot(mainFrameWindow, "vector-trajectories");
    const Picture picture = Picture::of(ViewCanvas.dc);
    auto bluish = [](ColorRef c) {
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        return b > r + 60 && b > g + 60;
    };
    auto reddish = [](ColorRef c) {
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        return r > b + 60 && r > g + 60;
    };
    int32_t blue = 0, red = 0;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x) blue += bluish(picture.at(x, y)), red += reddish(picture.at(x, y));
    // Each family crosses the patch several times, hundreds of pixels each.
    EXPECT_GT(blue, 1000) << shot;
    EXPECT_GT(red, 1000) << shot;
}

// "Continuous line (2-D only)" of the displacements: stream lines drawn from the menu stand
// on the window points of the lines the tracer gives for the solved nodal displacements,
// each point within 2 pixels of the drawing.
TEST_F(PatchInFrame, ContinuousLinesOfTheDisplacementsFollowTheTracedStreamLines) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerVectorDialog);
    vectorAnswer.item = "Displacement Norm";
    vectorAnswer.rendering = 9;   // "Continuous line (2-D only)"
    vectorAnswer.surface = 14;    // no backdrop: every inked pixel is a line's
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayVectors; }, 5000));
    pumpFor(60);
    const std::string shot = saveScreenshot(mainFrameWindow, "vector-stream-lines");
    const Picture picture = Picture::of(ViewCanvas.dc);
    std::vector<double> vectors((size_t)modelTables.nodeCount * 3, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) getNodeDisplacement(i, &vectors[(size_t)i * 3]);
    const std::vector<FlowLine> lines = traceStreamLines(vectors);
    ASSERT_FALSE(lines.empty());
    const ColorRef white = rgbColor(255, 255, 255);
    int32_t points = 0, missed = 0;
    for (const FlowLine& line : lines)
        for (size_t k = 1; k < line.size(); ++k) {
            // Midpoints of the pieces, clear of the arrow heads at the starts.
            const double p[3] = {(line[k - 1][0] + line[k][0]) / 2, (line[k - 1][1] + line[k][1]) / 2, 0.0};
            int32_t w[2];
            projectPointToWindow(p, w);
            bool inked = false;
            for (int32_t dy = -2; dy <= 2 && !inked; ++dy)
                for (int32_t dx = -2; dx <= 2 && !inked; ++dx) inked = picture.at(w[0] + dx, w[1] + dy) != white;
            points += 1;
            missed += !inked;
        }
    EXPECT_GT(points, 20) << shot;
    EXPECT_EQ(missed, 0) << shot;
}

// The patch's displacements as solid arrows: every arrow between twice the head size and
// the length scale long, the longest exactly that; seen tilted, the opaque backdrop hides
// the half of each arrow below the plane that no backdrop leaves in view.
TEST_F(PatchInFrame, SolidDisplacementArrowsKeepTheirLengthsAndHideBehindAnOpaqueModel) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerVectorDialog);
    const double angles[3] = {-60, 0, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    // Every arrow pixel of a drawing: where it differs from the backdrop drawn without
    // arrows (a sample step longer than the patch).
    auto arrowPixels = [&](int16_t surface, const char* shot) {
        vectorAnswer = VectorAnswer{};
        vectorAnswer.item = "Displacement Norm";
        vectorAnswer.rendering = 7;   // "Solid arrow on surface"
        vectorAnswer.surface = surface;
        vectorAnswer.sample = "1000";
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
        pumpFor(60);
        const Picture bare = Picture::of(ViewCanvas.dc);
        vectorAnswer.sample = "1";
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
        pumpFor(60);
        saveScreenshot(mainFrameWindow, shot);
        const Picture drawn = Picture::of(ViewCanvas.dc);
        std::vector<uint8_t> marks((size_t)drawn.width() * drawn.height(), 0);
        for (int32_t y = 0; y < drawn.height(); ++y)
            for (int32_t x = 0; x < drawn.width(); ++x) marks[(size_t)y * drawn.width() + x] = drawn.at(x, y) != bare.at(x, y);
        return marks;
    };
    const std::vector<uint8_t> none = arrowPixels(14, "vector-solid-arrows-no-backdrop");
    ASSERT_EQ(DisplayMode, displayVectors);
    const SolidArrowTables& t = vectorView().arrows;
    ASSERT_EQ(t.vertexCount, 16 * 32);   // one arrow with a head per element
    const VectorSettingsRecord& s = vectorView().settings;
    double longest = 0;
    for (int32_t a = 0; a < 16; ++a) {
        const double* tip = t.vertices[a * 32 + 30];
        const double* back = t.vertices[a * 32 + 31];
        const double length = std::sqrt((tip[0] - back[0]) * (tip[0] - back[0]) + (tip[1] - back[1]) * (tip[1] - back[1]) +
                                        (tip[2] - back[2]) * (tip[2] - back[2]));
        EXPECT_GE(length, 2 * s.headSize - 1e-9);
        EXPECT_LE(length, s.lengthScale + 1e-9);
        longest = std::max(longest, length);
    }
    // The scale is set by the largest nodal displacement, the arrows by their elements' mean.
    double nodal = 0, mean = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        double d[3];
        getNodeDisplacement(i, d);
        nodal = std::max(nodal, std::hypot(d[0], d[1]));
    }
    for (const Element* e : patchElements) {
        double m[2] = {0, 0};
        for (int k = 0; k < 4; ++k) {
            double d[3];
            getNodeDisplacement(e->nodes[k]->index, d);
            m[0] += d[0] / 4, m[1] += d[1] / 4;
        }
        mean = std::max(mean, std::hypot(m[0], m[1]));
    }
    EXPECT_NEAR(longest, s.lengthScale * mean / nodal, 1e-9);
    const std::vector<uint8_t> opaque = arrowPixels(11, "vector-solid-arrows-opaque");
    int32_t shownNone = 0, shownOpaque = 0, onlyOpaque = 0;
    for (size_t i = 0; i < none.size(); ++i) {
        shownNone += none[i], shownOpaque += opaque[i];
        onlyOpaque += opaque[i] && !none[i];
    }
    EXPECT_GT(shownNone, 16 * 200);
    EXPECT_LT(shownOpaque, shownNone * 9 / 10);
    EXPECT_GT(shownOpaque, shownNone / 4);
    EXPECT_LT(onlyOpaque, shownOpaque / 50);
}

// Three unit bricks along x held on x = 0 and pulled by P at x = 3: σx = P everywhere.
class PulledBricks : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementSolid);
        PropertySet* set = material(elementSolid, 1000.0, 0.25);
        const double origin[3] = {0, 0, 0};
        bar = brickBlock(origin, 3, set, nullptr);
        holdAndPullBrickBar(bar, 3.0, 1.0);
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        modelFileState.analysisOptionFlags[outputPrincipalStressDirection] = 1;
    }
    VolumeMesh* bar = nullptr;
};

class BricksInFrame : public InRunningFrame<PulledBricks> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<PulledBricks>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        vectorAnswer = VectorAnswer{};
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<PulledBricks>::TearDown();
        openGlOn = 1;
    }
};

// "Line arrow on surface" in a volume model: the first principal direction (x, by σx) is
// drawn at the centroid of every face of the bar that is in view, with its brick's values,
// and nowhere else: not at the bricks' own centroids, not on the faces turned away.
TEST_F(BricksInFrame, PrincipalLinesOnSurfaceStandAtTheFacesInView) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    acceptRunOptionsAsTheyOpen(false);
    setModalDialogObserver(answerVectorDialog);
    const double angles[3] = {-60, 20, 30};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    fitViewToModel();
    updateScaledViewMatrix();
    vectorAnswer.item = "Pri Stress Dir 1";
    vectorAnswer.sample = "1000";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayVectors; }, 5000));
    pumpFor(60);
    ASSERT_TRUE(vectorAnswer.opened);
    ASSERT_NE(std::find(vectorAnswer.names.begin(), vectorAnswer.names.end(), "Pri Stress Dir 1"), vectorAnswer.names.end());
    const Picture bare = Picture::of(ViewCanvas.dc);
    vectorAnswer.sample = "1";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    pumpFor(60);
    const std::string shot = saveScreenshot(mainFrameWindow, "vector-principal-lines-on-faces");
    const Picture drawn = Picture::of(ViewCanvas.dc);
    // The face centroids in view: the depth of a point just outside the face is nearer.
    std::vector<std::array<int32_t, 2>> inView;
    int32_t turnedAway = 0;
    for (int16_t f = 0; f < bar->surfaceCount; ++f) {
        const SurfaceMesh* side = bar->surfaces[f];
        for (int32_t i = 0; i < side->elementCount; ++i) {
            const Element* face = side->elements[i];
            double c[3] = {0, 0, 0}, out[3];
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 3; ++j) c[j] += face->nodes[k]->coordinates[j] / 4;
            // Outward: away from the bar's axis (y = z = 0.5) or past its ends.
            for (int j = 0; j < 3; ++j) out[j] = c[j];
            if (c[0] == 0.0 || c[0] == 3.0) out[0] += c[0] == 0.0 ? -0.1 : 0.1;
            else for (int j = 1; j < 3; ++j) out[j] += (c[j] - 0.5) * 0.2;
            double a[3], b[3];
            projectPointToScreen(c, a, 3);
            projectPointToScreen(out, b, 3);
            int32_t w[2];
            projectPointToWindow(c, w);
            if (b[2] > a[2]) inView.push_back({w[0], w[1]});
            else turnedAway += 1;
        }
    }
    ASSERT_EQ(inView.size(), 7u) << "top, front or back, and one end";
    EXPECT_EQ(turnedAway, 7);
    for (auto [x, y] : inView) {
        int32_t near = 0;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) near += drawn.at(x + dx, y + dy) != bare.at(x + dx, y + dy);
        EXPECT_GT(near, 0) << "no line at the face centroid (" << x << ", " << y << ") " << shot;
    }
    // Every changed pixel belongs to a line of a face in view: within its half length of 20
    // and the head's 5 pixels.
    int32_t stray = 0, changed = 0;
    for (int32_t y = 0; y < drawn.height(); ++y)
        for (int32_t x = 0; x < drawn.width(); ++x) {
            if (drawn.at(x, y) == bare.at(x, y)) continue;
            changed += 1;
            bool close = false;
            for (auto [cx, cy] : inView) close = close || std::hypot(x - cx, y - cy) <= 26;
            stray += !close;
        }
    EXPECT_GT(changed, 7 * 10) << shot;
    EXPECT_EQ(stray, 0) << shot;
}

}  // namespace

// Eight-node mesh under σx, its centre node (2, 1) nearly isotropic (principal values 25.1
// and 25.0 against a range of 50) with its two families given the other way round. The
// second family's trajectories are the verticals x = const. Those crossing the node's
// elements (1 < x < 3) exchange its families where they would turn against their
// course and stay within 0.4 of their verticals (without the exchange one veers 0.8
// away); the others run exactly vertical, in a pass whose range is taken over the
// families as given (taken over the exchanged slots it fell below zero and made every
// node uncertain).
TEST_F(LinesAlongTheField, ATrajectoryExchangesTheFamiliesOfANearlyIsotropicNodeToKeepItsCourse) {
    startFreshModel();
    build(true);
    std::vector<double> families;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        if (std::fabs(x[0] - 2) < 1e-9 && std::fabs(x[1] - 1) < 1e-9) families.insert(families.end(), {0.0, 1.0, 25.1, 1.0, 0.0, 25.0});
        else families.insert(families.end(), {1.0, 0.0, 50.0, 0.0, 1.0, 0.0});
    }
    const std::vector<FlowLine> lines = tracePrincipalTrajectories(families, 1);
    std::map<double, double> farthestOff;   // start x -> largest |x - start x|
    for (const FlowLine& line : lines) {
        if (std::fabs(line.front()[1]) > 1e-12) continue;   // the upward ones, from the bottom
        double off = 0;
        for (const auto& p : line) off = std::max(off, std::fabs(p[0] - line.front()[0]));
        farthestOff[std::round(line.front()[0] * 100) / 100] = off;
        EXPECT_NEAR(line.back()[1], 2.0, 1e-9) << line.front()[0];
    }
    ASSERT_EQ(farthestOff.size(), 8u);
    for (auto [x, off] : farthestOff) EXPECT_LT(off, x > 1 && x < 3 ? 0.4 : 1e-9) << x;
}
