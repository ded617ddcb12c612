// Drawn freeform sections: arcs traced on their circle, loops that cross or touch found,
// loops of many curves and past the limit, and the curve text file read back to the same
// doubles, loops and bars, refused whole when it is another kind of file or damaged.
#include <gtest/gtest.h>

#include "attributes/records/drawn_section_text.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
#include "exchange/text_mesh_lines.h"
#include "geometry/geometry_kinds.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

double ringArea(const std::vector<double>& ring) {
    double sum = 0;
    const size_t n = ring.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) sum += ring[2 * j] * ring[2 * i + 1] - ring[2 * i] * ring[2 * j + 1];
    return sum / 2;
}

// A whole counter-clockwise circle of radius r is the regular 160-gon inscribed in it;
// a quarter arc keeps its radius and ends exactly on its stored points.
TEST(DrawnCurves, ArcsLieOnTheirCircleAndEndOnTheirPoints) {
    const double r = 0.15;
    DrawnSection s;
    s.points = {{1.0 + r, 2.0}, {1.0, 2.0}, {1.0, 2.0 + r}};
    const DrawnCurve circle{curveCounterClockwiseArc, {0, 0, 1}};
    std::vector<double> ring = drawnCurveDisplayPoints(s, circle);
    ASSERT_EQ(ring.size(), 2u * 161);
    ring.resize(ring.size() - 2);   // the closing point repeats the first
    const double n = 160, polygon = n * r * r * std::sin(2 * pi / n) / 2;
    EXPECT_NEAR(ringArea(ring), polygon, 1e-14);
    const DrawnCurve quarter{curveCounterClockwiseArc, {0, 2, 1}}, back{curveClockwiseArc, {2, 0, 1}};
    for (const DrawnCurve& c : {quarter, back}) {
        const std::vector<double> arc = drawnCurveDisplayPoints(s, c);
        ASSERT_EQ(arc.size(), 2u * 41);
        for (size_t i = 0; i < arc.size(); i += 2) {
            EXPECT_NEAR(std::hypot(arc[i] - 1.0, arc[i + 1] - 2.0), r, 1e-15);
            EXPECT_GE(arc[i], 1.0 - 1e-15) << "the quarter between the two ends";
            EXPECT_GE(arc[i + 1], 2.0 - 1e-15);
        }
        const auto& first = s.points[(size_t)c.points[0]];
        const auto& last = s.points[(size_t)c.points[1]];
        EXPECT_EQ(arc[0], first[0]);
        EXPECT_EQ(arc[1], first[1]);
        EXPECT_EQ(arc[arc.size() - 2], last[0]);
        EXPECT_EQ(arc.back(), last[1]);
    }
    // A closed curve passes through its points.
    s.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<double> curve = drawnCurveDisplayPoints(s, DrawnCurve{curveCubicSpline, {0, 1, 2, 3, 0}});
    ASSERT_EQ(curve.size(), 2u * 33);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(curve[16 * k], s.points[(size_t)k][0]);
        EXPECT_EQ(curve[16 * k + 1], s.points[(size_t)k][1]);
    }
    // Curves of unknown kinds or with points beyond the table trace nothing.
    EXPECT_TRUE(drawnCurveDisplayPoints(s, DrawnCurve{curveBezier, {0, 1}}).empty());
    EXPECT_TRUE(drawnCurveDisplayPoints(s, DrawnCurve{curveStraightLine, {0, 9}}).empty());
    EXPECT_TRUE(drawnCurveDisplayPoints(s, DrawnCurve{curveCounterClockwiseArc, {0, 1, 0}}).empty());
}

class LoopCrossing : public testing::Test {
protected:
    void TearDown() override { releaseFreeformSectionLoops(&set); }
    void take(const std::vector<std::vector<double>>& loops) {
        std::vector<int16_t> counts;
        std::vector<double> points;
        for (const auto& loop : loops) {
            counts.push_back((int16_t)(loop.size() / 2));
            points.insert(points.end(), loop.begin(), loop.end());
        }
        set.sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(&set, (int16_t)counts.size(), counts.data(), points.data(), nullptr);
    }
    PropertySet set{};
};

std::vector<double> square(double z, double y, double side) { return {z, y, z + side, y, z + side, y + side, z, y + side}; }

TEST_F(LoopCrossing, LoopsThatCrossOrTouchAreFound) {
    const std::vector<double> outer = square(0, 0, 4);
    struct Case {
        const char* name;
        std::vector<std::vector<double>> loops;
        bool crossing;
    };
    const Case cases[] = {
        {"a hole well inside", {outer, square(1, 1, 2)}, false},
        {"two squares apart", {outer, square(5, 0, 2)}, false},
        {"a hole across the outer edge", {outer, square(3, 1, 2)}, true},
        {"a hole on the outer edge", {outer, square(2, 1, 2)}, true},
        {"a hole touching a corner", {outer, {4, 4, 3, 3.5, 3.5, 3}}, true},
        {"a hole sharing a point of the edge", {outer, {2, 0, 3, 1, 1, 1}}, true},
        {"two squares side by side", {outer, square(4, 0, 2)}, true},
        {"a loop crossing itself", {{0, 0, 2, 2, 2, 0, 0, 2}}, true},
        {"a triangle", {{0, 0, 2, 0, 1, 1}}, false},
    };
    for (const Case& c : cases) {
        take(c.loops);
        EXPECT_EQ(freeformLoopsCross(&set), c.crossing) << c.name;
        releaseFreeformSectionLoops(&set);
    }
}

// Loops take as many curves as chain into them: a square of 4 x 10 straight lines.
TEST_F(LoopCrossing, ALoopOfFortyLinesIsOneLoop) {
    std::vector<double> points;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k) {
            const double t = k / 10.0;
            const double p[4][2] = {{t, 0}, {1, t}, {1 - t, 1}, {0, 1 - t}};
            points.push_back(p[side][0]), points.push_back(p[side][1]);
        }
    std::vector<FreeformSectionCurve> curves;
    for (int16_t k = 0; k < 40; ++k)
        curves.push_back({k, (int16_t)((k + 1) % 40), 2, nullptr});
    std::vector<std::vector<double>> ends(40);
    for (int16_t k = 0; k < 40; ++k) {
        const int16_t next = (int16_t)((k + 1) % 40);
        ends[k] = {points[2 * k], points[2 * k + 1], points[2 * next], points[2 * next + 1]};
        curves[k].points = ends[k].data();
    }
    set.sectionMode = sectionModeFreeform;
    ASSERT_TRUE(rebuildFreeformSection(&set, curves.data(), 40));
    ASSERT_EQ(set.outlineCount, 1);
    EXPECT_EQ(set.outlineSizes[0], 40);
    EXPECT_NEAR(computeOutlineProperties(&set).area, 1.0, 1e-12);
    EXPECT_FALSE(freeformLoopsCross(&set));
}

// A 0.4 x 0.3 outline whose top right corner is a counter-clockwise quarter arc, with a
// hole whose left side is a clockwise half turn and whose right side a spline; points
// whose coordinates do not print short, so that only exact reals read back to them.
DrawnSection outlineWithAHole() {
    DrawnSection s;
    const double r = 0.1, third = 1.0 / 3;
    s.points = {{0, 0},          {0.4, 0},        {0.4, 0.3 - r},  {0.4 - r, 0.3}, {0, 0.3},
                {0.3, 0.3 - r},  {0.2, 0.1},      {0.2, 0.2},      {0.2, 0.15},    {0.1 + third / 10, 0.15 + 1e-16}};
    s.curves = {{curveStraightLine, {0, 1}},        {curveStraightLine, {1, 2}},
                {curveCounterClockwiseArc, {2, 3, 5}}, {curvePolyline, {3, 4, 0}},
                {curveClockwiseArc, {6, 7, 8}},     {curveCubicSpline, {7, 9, 6}}};
    return s;
}

ReinforcementList sampleBars() {
    ReinforcementList bars;
    appendReinforcement(&bars, ReinforcementBar{barCircle, {0.02, 0.02}, 8.0, {-0.1, -0.2}});
    appendReinforcement(&bars, ReinforcementBar{barRectangle, {0.03, 1.0 / 3}, 7.5, {0.1, 2.0 / 3}});
    bars.enabled = 1;
    return bars;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The loops of a drawing, as the page builds them.
struct BuiltLoops {
    PropertySet set{};
    explicit BuiltLoops(const DrawnSection& d) {
        std::vector<std::vector<double>> shapes;
        std::vector<FreeformSectionCurve> curves;
        for (const DrawnCurve& c : d.curves) shapes.push_back(drawnCurveDisplayPoints(d, c));
        for (size_t k = 0; k < d.curves.size(); ++k) {
            const DrawnCurve& c = d.curves[k];
            const bool arc = c.kind == curveClockwiseArc || c.kind == curveCounterClockwiseArc;
            curves.push_back({(int16_t)c.points.front(), (int16_t)(arc ? c.points[1] : c.points.back()),
                              (int32_t)(shapes[k].size() / 2), shapes[k].data()});
        }
        set.sectionMode = sectionModeFreeform;
        rebuildFreeformSection(&set, curves.data(), (int16_t)curves.size());
    }
    ~BuiltLoops() { releaseFreeformSectionLoops(&set); }
    std::vector<double> loop(int16_t k) const {
        const double* p = freeformLoopPoints(&set, k);
        return std::vector<double>(p, p + 2 * set.outlineSizes[k]);
    }
};

// Out as the exchange's curve text file and back: the same points in the same order to
// the last bit, the same curves, the same loops and bars; written again, the same bytes.
TEST(DrawnSectionFile, AnOutlineWithAHoleComesBackExactlyThroughTheCurveTextFile) {
    const std::string folder = testSettingsFolder() + "/drawn-section-file";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/outline.txt";
    const DrawnSection s = outlineWithAHole();
    ReinforcementList bars = sampleBars();
    ASSERT_TRUE(saveDrawnSectionFile(path, s, bars));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left behind";

    // The exchange's own reader takes it as curves: arcs as centre, start and end about
    // the normal they turn positively round, the spline with its count.
    const std::string text = fileText(path);
    TextCurves curves;
    std::string refusal;
    size_t end = 0;
    ASSERT_TRUE(parseTextCurves(text.data(), text.size(), TextMeshLayout{}, curves, refusal, &end)) << refusal;
    ASSERT_EQ(curves.points.size(), s.points.size());
    EXPECT_EQ(curves.points[9][0], s.points[9][0]);
    EXPECT_EQ(curves.points[9][2], 0.0);
    const int16_t codes[] = {textCurveLine, textCurveLine, textCurveArc, textCurvePolyline, textCurveArc, textCurveCubicSpline};
    ASSERT_EQ(curves.curves.size(), 6u);
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(curves.curves[k].code, codes[k]) << k;
    EXPECT_EQ(curves.curves[2].points, (std::vector<int32_t>{5, 2, 3}));
    EXPECT_EQ(curves.curves[2].normal[2], 1.0);
    EXPECT_EQ(curves.curves[4].normal[2], -1.0);
    int barCount = 0;
    std::istringstream(text.substr(end)) >> barCount;
    EXPECT_EQ(barCount, 2) << "the bar block follows the curves";

    DrawnSection read;
    ReinforcementList readBars;
    ASSERT_TRUE(readDrawnSectionText(text, &read, &readBars, &refusal)) << refusal;
    ASSERT_EQ(read.points.size(), s.points.size());
    for (size_t k = 0; k < s.points.size(); ++k) EXPECT_EQ(read.points[k], s.points[k]) << k;
    ASSERT_EQ(read.curves.size(), s.curves.size());
    for (size_t k = 0; k < s.curves.size(); ++k) {
        EXPECT_EQ(read.curves[k].kind, s.curves[k].kind) << k;
        EXPECT_EQ(read.curves[k].points, s.curves[k].points) << k;
    }
    const BuiltLoops before(s), after(read);
    ASSERT_EQ(before.set.outlineCount, 2);
    ASSERT_EQ(after.set.outlineCount, 2);
    for (int16_t k = 0; k < 2; ++k) EXPECT_TRUE(after.loop(k) == before.loop(k)) << "loop " << k;
    // The outline minus its hole: 0.12 less the corner beyond the quarter arc, r^2 (1 - pi / 4)
    // within the arc's chords, less the hole between a half disc and its chords' polygon.
    const FreeformSectionConstants c = computeOutlineProperties(&after.set);
    EXPECT_GT(c.area, 0.12 - 0.01 * (1 - pi / 4) - pi * 0.05 * 0.05 / 2 - 0.1 * 0.05);
    EXPECT_LT(c.area, 0.12 - 0.01 * (1 - pi / 4));

    ASSERT_EQ(readBars.count, 2);
    EXPECT_EQ(readBars.enabled, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(readBars.bars[k].shape, bars.bars[k].shape);
        EXPECT_EQ(readBars.bars[k].size[1], bars.bars[k].size[1]);
        EXPECT_EQ(readBars.bars[k].stressRatio, bars.bars[k].stressRatio);
        EXPECT_EQ(readBars.bars[k].centre[1], bars.bars[k].centre[1]);
    }
    const std::string again = folder + "/again.txt";
    ASSERT_TRUE(saveDrawnSectionFile(again, read, readBars));
    EXPECT_EQ(fileText(again), text);
    // Nothing to write: false, and the chosen file keeps its bytes.
    EXPECT_FALSE(saveDrawnSectionFile(path, DrawnSection{}, bars));
    EXPECT_EQ(fileText(path), text);
    clearReinforcements(&bars);
    clearReinforcements(&readBars);
}

// A curve file as the program's curve export writes it, four decimals: a rectangle is
// four lines over two added corners and a circle a whole arc, so that a 2 x 1 plate with
// a hole of radius 0.25 has its area 2 - pi r^2 within the circle's chords.
TEST(DrawnSectionFile, RectanglesAndCirclesOfOtherCurveFilesAreDrawnAsLinesAndArcs) {
    TextCurves curves;
    curves.points = {{0, 0, 0}, {2, 1, 0}, {1, 0.5, 0}};
    TextCurve rectangle, circle;
    rectangle.code = textCurveRectangle, rectangle.points = {0, 1};
    circle.code = textCurveCircle, circle.points = {2}, circle.radius = 0.25, circle.normal = {0, 0, -1};
    curves.curves = {rectangle, circle};
    const std::string text = writeTextCurves(curves, TextMeshLayout{});
    DrawnSection read;
    ReinforcementList bars;
    std::string refusal;
    ASSERT_TRUE(readDrawnSectionText(text, &read, &bars, &refusal)) << refusal;
    ASSERT_EQ(read.curves.size(), 5u);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(read.curves[k].kind, curveStraightLine) << k;
    EXPECT_EQ(read.curves[4].kind, curveClockwiseArc);
    EXPECT_EQ(read.curves[4].points[0], read.curves[4].points[1]) << "a whole turn";
    EXPECT_EQ(bars.count, 0);
    const BuiltLoops loops(read);
    ASSERT_EQ(loops.set.outlineCount, 2);
    const double area = computeOutlineProperties(&loops.set).area, r = 0.25;
    EXPECT_LT(area, 2 - 160 * r * r * std::sin(2 * pi / 160) / 2 + 1e-12);
    EXPECT_GT(area, 2 - pi * r * r);
}

// Another kind of file, a damaged one or a curve the section cannot draw changes nothing
// and says why.
TEST(DrawnSectionFile, OtherFilesAndDamagedOnesAreRefusedWhole) {
    struct Case {
        const char* name;
        const char* text;
        const char* refusal;   // its start
    };
    const char* damaged = "The mesh data file is damaged";
    const Case cases[] = {
        {"another file type", "34\n1 0\n1 0 0 0\n", "Not a mesh data file. The file type code should be 33 instead of 34."},
        {"no number", "outline\n", damaged},
        {"points cut short", "33\n3 1\n1 0 0 0\n2 1 0 0\n", damaged},
        {"a point beyond the table", "33\n2 1\n1 0 0 0\n2 1 0 0\n1 1 1 3\n", damaged},
        {"an unknown kind", "33\n2 1\n1 0 0 0\n2 1 0 0\n1 77 1 2\n", damaged},
        {"a huge count", "33\n999999999 1\n", damaged},
        {"a negative count", "33\n2 -1\n", damaged},
        {"a line from a point to itself", "33\n2 1\n1 0 0 0\n2 1 0 0\n1 1 1 1\n", damaged},
        {"a bar block cut short", "33\n2 1\n1 0 0 0\n2 1 0 0\n1 1 1 2\n 2\n1 0.02 0.02 8 0 0\n", damaged},
        {"a coordinate not a number", "33\n2 1\n1 nan 0 0\n2 1 0 0\n1 1 1 2\n", damaged},
        {"an ellipse", "33\n3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 12 1 2 2 1 0.5 0 0 1\n",
         "A frame section cannot be drawn with the curve of type code 12 in the file."},
        {"an arc across the plane", "33\n3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 2 1 2 3 1 0 0\n",
         "A frame section cannot be drawn with the curve of type code 2 in the file."},
        {"a point off the plane", "33\n2 1\n1 0 0 0\n2 1 0 0.5\n1 1 1 2\n",
         "The curves of a frame section must lie in the plane z = 0."},
    };
    for (const Case& c : cases) {
        DrawnSection kept = outlineWithAHole();
        ReinforcementList bars = sampleBars();
        std::string refusal;
        EXPECT_FALSE(readDrawnSectionText(c.text, &kept, &bars, &refusal)) << c.name;
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << c.name << ": " << refusal;
        EXPECT_EQ(kept.points.size(), 10u) << c.name;
        EXPECT_EQ(bars.count, 2) << c.name;
        clearReinforcements(&bars);
    }
    // A file without a bar block reads with no bars.
    DrawnSection read;
    ReinforcementList bars = sampleBars();
    std::string refusal;
    EXPECT_TRUE(readDrawnSectionText("33\n2 1\n1 0 0 0\n2 1 0 0\n1 1 1 2\n", &read, &bars, &refusal)) << refusal;
    EXPECT_EQ(read.curves.size(), 1u);
    EXPECT_EQ(bars.count, 0);
    EXPECT_EQ(bars.enabled, 0);
}

// Loops past the limit a section keeps are said to be left out, not dropped unsaid.
TEST_F(LoopCrossing, LoopsPastTheLimitAreReported) {
    for (int16_t loops : {freeformLoopLimit, (int16_t)(freeformLoopLimit + 1)}) {
        std::vector<std::vector<double>> squares;
        for (int16_t k = 0; k < loops; ++k) squares.push_back(square(2.0 * k, 0, 1));
        std::vector<std::vector<double>> edges;
        std::vector<FreeformSectionCurve> curves;
        for (int16_t k = 0; k < loops; ++k) edges.push_back(squares[k]), edges.back().push_back(squares[k][0]),
                                             edges.back().push_back(squares[k][1]);
        for (int16_t k = 0; k < loops; ++k) curves.push_back({(int16_t)(2 * k), (int16_t)(2 * k), 5, edges[k].data()});
        set.sectionMode = sectionModeFreeform;
        bool tooMany = true;
        ASSERT_TRUE(rebuildFreeformSection(&set, curves.data(), (int16_t)curves.size(), &tooMany));
        EXPECT_EQ(tooMany, loops > freeformLoopLimit) << loops;
        EXPECT_EQ(set.outlineCount, freeformLoopLimit);
        releaseFreeformSectionLoops(&set);
    }
}

}  // namespace
