// Drawn freeform sections: arcs traced on their circle, loops that cross or touch found,
// loops of many curves, and the mesh data text file read back to the same doubles and
// bars, refused whole when it is another kind of file or damaged.
#include <gtest/gtest.h>

#include "attributes/records/drawn_section_text.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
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

DrawnSection sampleSection() {
    DrawnSection s;
    s.points = {{0.1, 0.2}, {0.3 + 1e-16, 0.2}, {0.3, 0.7 / 3}, {0.2, 0.7 / 3}, {1.0 / 7, 0.25}};
    s.curves = {{curveStraightLine, {0, 1}}, {curveCounterClockwiseArc, {1, 3, 2}}, {curveCubicSpline, {3, 4, 0}},
                {curvePolyline, {0, 1, 2, 3, 4, 0}}};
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

TEST(DrawnSectionFile, ReadsBackToTheSameDoublesAndBars) {
    const std::string folder = testSettingsFolder() + "/drawn-section-file";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/outline.txt";
    const DrawnSection s = sampleSection();
    ReinforcementList bars = sampleBars();
    ASSERT_TRUE(saveDrawnSectionFile(path, s, bars));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left behind";
    FILE* file = fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    DrawnSection read;
    ReinforcementList readBars;
    int32_t code = 0;
    ASSERT_EQ(readDrawnSectionText(file, &read, &readBars, &code), DrawnSectionReading::read);
    fclose(file);
    EXPECT_EQ(code, 33);
    ASSERT_EQ(read.points.size(), s.points.size());
    for (size_t k = 0; k < s.points.size(); ++k) EXPECT_EQ(read.points[k], s.points[k]) << k;
    ASSERT_EQ(read.curves.size(), s.curves.size());
    for (size_t k = 0; k < s.curves.size(); ++k) {
        EXPECT_EQ(read.curves[k].kind, s.curves[k].kind);
        EXPECT_EQ(read.curves[k].points, s.curves[k].points);
    }
    ASSERT_EQ(readBars.count, 2);
    EXPECT_EQ(readBars.enabled, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(readBars.bars[k].shape, bars.bars[k].shape);
        EXPECT_EQ(readBars.bars[k].size[1], bars.bars[k].size[1]);
        EXPECT_EQ(readBars.bars[k].stressRatio, bars.bars[k].stressRatio);
        EXPECT_EQ(readBars.bars[k].centre[1], bars.bars[k].centre[1]);
    }
    // Written again, the file is the same to the byte.
    const std::string again = folder + "/again.txt";
    ASSERT_TRUE(saveDrawnSectionFile(again, read, readBars));
    EXPECT_EQ(fileText(again), fileText(path));
    // Nothing to write: false, and the chosen file keeps its bytes.
    const std::string before = fileText(path);
    EXPECT_FALSE(saveDrawnSectionFile(path, DrawnSection{}, bars));
    EXPECT_EQ(fileText(path), before);
    clearReinforcements(&bars);
    clearReinforcements(&readBars);
}

// Another kind of file or a damaged one changes nothing.
TEST(DrawnSectionFile, OtherFilesAndDamagedOnesAreRefusedWhole) {
    struct Case {
        const char* name;
        const char* text;
        DrawnSectionReading expected;
        int32_t code;
    };
    const Case cases[] = {
        {"another file type", "34\n1 0\n1 0 0\n", DrawnSectionReading::wrongCode, 34},
        {"no number", "outline\n", DrawnSectionReading::wrongCode, 0},
        {"points cut short", "33\n3 1\n1 0 0\n2 1 0\n", DrawnSectionReading::damaged, 33},
        {"a point beyond the table", "33\n2 1\n1 0 0\n2 1 0\n1 1 2 1 3\n", DrawnSectionReading::damaged, 33},
        {"an unknown kind", "33\n2 1\n1 0 0\n2 1 0\n1 77 2 1 2\n", DrawnSectionReading::damaged, 33},
        {"an arc without its centre", "33\n2 1\n1 0 0\n2 1 0\n1 12 2 1 2\n", DrawnSectionReading::damaged, 33},
        {"a huge count", "33\n999999999 1\n", DrawnSectionReading::damaged, 33},
        {"a negative count", "33\n2 -1\n", DrawnSectionReading::damaged, 33},
        {"a bar block cut short", "33\n2 1\n1 0 0\n2 1 0\n1 1 2 1 2\n 2\n1 0.02 0.02 8 0 0\n", DrawnSectionReading::damaged, 33},
        {"a coordinate not a number", "33\n2 1\n1 nan 0\n2 1 0\n1 1 2 1 2\n", DrawnSectionReading::damaged, 33},
    };
    for (const Case& c : cases) {
        FILE* file = tmpfile();
        ASSERT_NE(file, nullptr);
        fputs(c.text, file);
        rewind(file);
        DrawnSection kept = sampleSection();
        ReinforcementList bars = sampleBars();
        int32_t code = -1;
        EXPECT_EQ(readDrawnSectionText(file, &kept, &bars, &code), c.expected) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(kept.points.size(), 5u) << c.name;
        EXPECT_EQ(bars.count, 2) << c.name;
        fclose(file);
        clearReinforcements(&bars);
    }
    // A file without a bar block reads with no bars.
    FILE* file = tmpfile();
    fputs("33\n2 1\n1 0 0\n2 1 0\n1 1 2 1 2\n", file);
    rewind(file);
    DrawnSection read;
    ReinforcementList bars = sampleBars();
    int32_t code = 0;
    EXPECT_EQ(readDrawnSectionText(file, &read, &bars, &code), DrawnSectionReading::read);
    EXPECT_EQ(read.curves.size(), 1u);
    EXPECT_EQ(bars.count, 0);
    EXPECT_EQ(bars.enabled, 0);
    fclose(file);
}

}  // namespace
