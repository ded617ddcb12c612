// The type-33 text form: gmsh meshes (written through meshio in both node conventions)
// against the counts and volume their script computed; round trips of every node count in
// both conventions and every number format; the writer's separating blank; damaged files.
#include <gtest/gtest.h>

#include "exchange/text_mesh_lines.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string fixture(const std::string& name) { return std::string(QUADRIVEL_TEST_DATA) + "/mesh-text/" + name; }

using Point = std::array<double, 3>;

// A sixth of the scalar triple product of the three edges that leave a. The absolute value makes
// the result independent of the corner order, so a sum of these volumes measures size and says
// nothing about orientation.
double tetVolume(const Point& a, const Point& b, const Point& c, const Point& d) {
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], v[k] = c[k] - a[k], w[k] = d[k] - a[k];
    return std::fabs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

// Volume of a straight-sided element from its corners, found at their places in the own order.
double elementVolume(const TextMesh& mesh, const TextMeshElement& e) {
    // Node references in a parsed mesh count from 0, so they index the node table directly. The
    // lambda hands back a copy of the point.
    auto corner = [&](int i) { return mesh.nodes[(size_t)e.nodes[(size_t)i]]; };
    size_t n = e.nodes.size();
    // With mid-side nodes the base ring alternates corner and mid-side node: 0, 2 and 4 are base
    // corners, 1, 3 and 5 lie between them. Places 6 to 8 are the mid-side nodes of the rising
    // edges, which puts the apex at 9.
    if (n == 4 || n == 10) {
        bool q = n == 10;
        return tetVolume(corner(0), corner(q ? 2 : 1), corner(q ? 4 : 2), corner(q ? 9 : 3));
    }
    // The 15-node prism has two rings of six, at 0 to 5 and 9 to 14, with three mid-side nodes
    // between them, so the upper corners stand at 9, 11 and 13. The prism is cut into three
    // tetrahedra, each after the first taking over three corners of the one before.
    if (n == 6 || n == 15) {
        bool q = n == 15;
        Point a = corner(0), b = corner(q ? 2 : 1), c = corner(q ? 4 : 2);
        Point d = corner(q ? 9 : 3), f = corner(q ? 11 : 4), g = corner(q ? 13 : 5);
        return tetVolume(a, b, c, d) + tetVolume(b, c, d, f) + tetVolume(c, d, f, g);
    }
    // What is left is taken as a hexahedron of 8 or 20 nodes. With 20, the lower ring fills 0 to
    // 7, the rising mid-side nodes 8 to 11 and the upper ring 12 to 19, so the upper corners are
    // 12, 14, 16 and 18.
    bool q = n == 20;
    Point a = corner(0), b = corner(q ? 2 : 1), c = corner(q ? 4 : 2), d = corner(q ? 6 : 3);
    Point e1 = corner(q ? 12 : 4), f = corner(q ? 14 : 5), g = corner(q ? 16 : 6), h = corner(q ? 18 : 7);
    // Four tetrahedra cut off the corners a, c, f and h, and a fifth fills the middle. For a unit
    // cube that is four times 1/6 plus 1/3, which gives 1.
    return tetVolume(a, b, d, e1) + tetVolume(b, c, d, g) + tetVolume(b, e1, f, g) + tetVolume(d, e1, g, h) +
           tetVolume(b, d, e1, g);
}

TEST(TextMeshRecords, GmshMeshesReadInBothConventionsWithTheirCountsAndVolume) {
    for (const char* base : {"tetra-box-order1", "tetra-box-order2", "hexa-box-order1", "hexa-box-order2",
                             "prism-plate-order1", "prism-plate-order2"}) {
        // The counts file holds four numbers in this order: nodes, surface elements, volume
        // elements, total volume.
        std::istringstream counts(readWholeFile(fixture(std::string(base) + ".counts")));
        size_t nodes = 0, surfaces = 0, volumes = 0;
        double volume = 0;
        counts >> nodes >> surfaces >> volumes >> volume;
        // A counts file that is empty or cannot be read leaves zeros here. Stopping at that point
        // keeps the per-element loops below from passing without having compared anything.
        ASSERT_GT(volumes, 0u) << base;
        TextMesh read[2];
        // Index 0 holds the file in the alternative convention and index 1 the one in the own
        // convention; the comparison at the end relies on both being filled.
        for (int own = 0; own < 2; ++own) {
            TextMeshLayout layout;
            layout.ownNumbering = own == 1;
            std::string text = readWholeFile(fixture(std::string(base) + (own ? ".own.txt" : ".alt.txt")));
            std::string refusal;
            ASSERT_TRUE(parseTextMesh(text.data(), text.size(), layout, read[own], refusal)) << base << refusal;
            EXPECT_EQ(read[own].nodes.size(), nodes) << base;
            EXPECT_EQ(read[own].surfaces.size(), surfaces) << base;
            ASSERT_EQ(read[own].volumes.size(), volumes) << base;
            double total = 0;
            for (const TextMeshElement& e : read[own].volumes) total += elementVolume(read[own], e);
            // The corner places in elementVolume are those of the own order, so a file whose
            // references were put in the wrong places would generally give another total. The
            // margin only absorbs rounding.
            EXPECT_NEAR(total, volume, 1e-9) << base << (own ? " own" : " alternative");
        }
        // Both conventions give the elements the same nodes in the program's order.
        for (size_t e = 0; e < volumes; ++e) EXPECT_EQ(read[0].volumes[e].nodes, read[1].volumes[e].nodes) << base;
        for (size_t e = 0; e < surfaces; ++e) EXPECT_EQ(read[0].surfaces[e].nodes, read[1].surfaces[e].nodes) << base;
    }
}

// One element of every node count, on nodes whose coordinates every format writes exactly.
TextMesh everyShape() {
    TextMesh m;
    const double values[] = {1.25, -2.5, 0.75, 12.5, 100, -375, 0, 0.5};
    // The offsets 3 and 5 make the three coordinates of a node differ: node 0 is (1.25, 12.5,
    // -375). The pattern repeats after eight nodes, so nodes 0, 8 and 16 coincide, and the round
    // trip also shows that the reader does not merge nodes at one place.
    for (int i = 0; i < 24; ++i) m.nodes.push_back({values[i % 8], values[(i + 3) % 8], values[(i + 5) % 8]});
    auto element = [](int32_t n, int32_t group, int32_t property, int32_t shift) {
        TextMeshElement e;
        e.group = group;
        e.property = property;
        // Since 5 and 24 have no common factor, the references within an element stay distinct up
        // to 24 nodes. The 4-node volume, with shift 5, gets 5, 10, 15, 20, an order that is
        // neither consecutive nor sorted.
        for (int32_t i = 0; i < n; ++i) e.nodes.push_back((i * 5 + shift) % 24);
        return e;
    };
    // Surface properties run from -7 to -2 and volume properties from 4 to 20, so both signs are
    // written and read. Volume groups start above 100 and cannot be mistaken for a node count.
    for (int32_t n : {3, 4, 6, 8}) m.surfaces.push_back(element(n, n, n - 10, n));
    for (int32_t n : {4, 6, 8, 10, 15, 20}) m.volumes.push_back(element(n, 100 + n, n, n + 1));
    return m;
}

// The size assertions come before the loops that index both meshes. A failed one leaves just this
// helper, not the calling test. Coordinates are compared exactly, so callers must pass values that
// the chosen format can represent.
void expectSameMesh(const TextMesh& a, const TextMesh& b, const std::string& where) {
    ASSERT_EQ(a.nodes.size(), b.nodes.size()) << where;
    for (size_t i = 0; i < a.nodes.size(); ++i) EXPECT_EQ(a.nodes[i], b.nodes[i]) << where << " node " << i;
    ASSERT_EQ(a.surfaces.size(), b.surfaces.size()) << where;
    ASSERT_EQ(a.volumes.size(), b.volumes.size()) << where;
    auto same = [&](const TextMeshElement& x, const TextMeshElement& y) {
        EXPECT_EQ(x.nodes, y.nodes) << where;
        EXPECT_EQ(x.group, y.group) << where;
        EXPECT_EQ(x.property, y.property) << where;
    };
    for (size_t i = 0; i < a.surfaces.size(); ++i) same(a.surfaces[i], b.surfaces[i]);
    for (size_t i = 0; i < a.volumes.size(); ++i) same(a.volumes[i], b.volumes[i]);
}

TEST(TextMeshRecords, EveryNodeCountRoundTripsInBothConventionsAndEveryFormat) {
    TextMesh mesh = everyShape();
    for (int16_t format = 0; format < textNumberFormatCount; ++format)
        for (bool own : {true, false}) {
            TextMeshLayout layout;
            layout.ownNumbering = own;
            // expectSameMesh compares the property too, so the layout has to carry these numbers
            // in the text.
            layout.propertyNumbers = true;
            layout.numberFormat = format;
            std::string text = writeTextMesh(mesh, layout);
            TextMesh back;
            std::string refusal;
            std::string where = std::string(textNumberFormatLabel(format)) + (own ? " own" : " alternative");
            ASSERT_TRUE(parseTextMesh(text.data(), text.size(), layout, back, refusal)) << where << refusal;
            expectSameMesh(mesh, back, where);
        }
}

TEST(TextMeshRecords, WideNumbersOfTheNarrowestFormatStaySeparate) {
    TextMesh mesh;
    // With two decimals these values take nine characters, such as 123456.75 or -12345.67. The
    // strings expected of format 0 below are ten long, which leaves a single blank between
    // neighbours.
    mesh.nodes = {{123456.75, -12345.67, 100000.0}, {-99999.99, 5.0, 999999.5}};
    TextMeshLayout layout;
    // The mesh has nodes and no elements, so both element kinds are switched off in the one layout
    // that serves writing and reading.
    layout.surfaces = layout.volumes = false;
    layout.numberFormat = 0;
    std::string text = writeTextMesh(mesh, layout);
    TextMesh back;
    std::string refusal;
    ASSERT_TRUE(parseTextMesh(text.data(), text.size(), layout, back, refusal)) << refusal;
    expectSameMesh(mesh, back, "format 0.00");
    // Below the format's threshold a value is written as zero; above it keeps its sign.
    EXPECT_EQ(formatTextReal(-0.0005, 0), "      0.00");
    // Rounding to two decimals gives zero here too, but the minus stays. For format 0 the
    // threshold therefore lies between the magnitudes 0.0005 and 0.004.
    EXPECT_EQ(formatTextReal(-0.004, 0), "     -0.00");
    EXPECT_EQ(formatTextReal(1.5e-7, 5), "      0.0000000");
    // The same value that format 5 turns into zero survives in format 6, which writes an exponent.
    EXPECT_EQ(formatTextReal(1.5e-7, 6), "     1.50E-07");
}

TEST(TextMeshRecords, TheAlternativeConventionPutsCornersFirst) {
    // An 8-node quadrilateral whose references are 1 to 8 takes records 1, 5, 2, 6, 3, 7, 4, 8.
    std::string text = "33\n8 1\n";
    for (int i = 1; i <= 8; ++i) text += std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
    // The third number is the node count, and the references after it count records from 1.
    text += "1 1 8 1 2 3 4 5 6 7 8\n";
    TextMeshLayout layout;
    // Without volumes the count line has two entries, nodes and surfaces, as in "8 1" above.
    layout.volumes = false;
    layout.ownNumbering = false;
    TextMesh mesh;
    std::string refusal;
    ASSERT_TRUE(parseTextMesh(text.data(), text.size(), layout, mesh, refusal)) << refusal;
    // Parsed references count from 0, so record 5, the first mid-side node of the file, appears as
    // 4. It moves between corners 0 and 1 because the own order alternates corners and mid-side
    // nodes.
    EXPECT_EQ(mesh.surfaces[0].nodes, (std::vector<int32_t>{0, 4, 1, 5, 2, 6, 3, 7}));
    // The file positions are a permutation for every count with mid-side nodes.
    for (auto [surface, n] : {std::pair{true, 6}, {true, 8}, {false, 10}, {false, 15}, {false, 20}}) {
        std::vector<int> seen((size_t)n, 0);
        // Counting the hits per place exposes a doubled position as a 2 and the place it left out
        // as a 0. The position is used as an index directly, so it has to lie in 0 to n - 1.
        for (int i = 0; i < n; ++i) ++seen[(size_t)alternativeFilePosition(surface, n, i)];
        for (int s : seen) EXPECT_EQ(s, 1) << n;
    }
}

TEST(TextMeshRecords, DamagedFilesAreRefusedWithTheirReason) {
    // The default layout reads both element kinds, so the second line of these texts holds three
    // counts: nodes, surfaces, volumes.
    TextMeshLayout layout;
    struct Case {
        const char* text;
        // A piece of the message is enough, since the check below searches for it within the whole
        // refusal.
        const char* reason;
    } cases[] = {
        {"32\n1 0 0\n", "The file type code should be 33 instead of 32."},
        {"33\n2 0 0\n1 0 0 0\n2 0 0\n", "the file ends early"},
        {"33\n3 1 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 1 3 1 2 4\n", "refers to record 4 of 3"},
        {"33\n3 1 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 1 5 1 2 3 1 2\n", "is no surface element's"},
        {"33\n3 0 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 1 21 1 2 3\n", "is no volume element's"},
        {"33\n2000000000 0 0\n", "is more than the file holds"},
        {"33\n1 0 0\n1 0 x 0\n", "is not a number"},
        {"33\n-1 0 0\n", "is more than the file holds"},
    };
    for (const Case& c : cases) {
        TextMesh mesh;
        std::string refusal;
        EXPECT_FALSE(parseTextMesh(c.text, std::strlen(c.text), layout, mesh, refusal)) << c.text;
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
        // Nothing may be handed over from a refused text, even where the fault comes late: in the
        // "record 4 of 3" case three good node records precede the bad element.
        EXPECT_TRUE(mesh.nodes.empty());
    }
}

TEST(TextMeshRecords, EveryCurveCodeRoundTripsQuarterEllipsesToo) {
    TextCurves curves;
    // These coordinates have at most two decimals, for example (2, -2.75, 0.75) for i = 4, so the
    // points can be compared exactly after the round trip.
    for (int i = 0; i < 12; ++i) curves.points.push_back({i * 0.5, 1.25 - i, i % 3 * 0.75});
    auto curve = [](int16_t code, std::vector<int32_t> points) {
        TextCurve c;
        c.code = code;
        c.points = std::move(points);
        // One more than the code, so a reader that took one field for the other would be noticed.
        c.property = code + 1;
        return c;
    };
    curves.curves.push_back(curve(textCurveLine, {0, 1}));
    TextCurve arc = curve(textCurveArc, {2, 3, 4});
    arc.normal = {0, 0, -1};
    curves.curves.push_back(arc);
    TextCurve circle = curve(textCurveCircle, {5});
    circle.radius = 2.5;
    circle.normal = {0, 1, 0};
    curves.curves.push_back(circle);
    curves.curves.push_back(curve(textCurveRectangle, {6, 7}));
    for (int16_t code : {textCurvePolyline, textCurveCubicSpline, textCurveBSpline, textCurveBezier, textCurveParabola})
        curves.curves.push_back(curve(code, {0, 3, 6, 9}));
    for (int16_t code : {textCurveQuarterEllipse, textCurveHalfEllipse, textCurveFullEllipse}) {
        TextCurve e = curve(code, {8, 9, 10});
        e.shape[0] = 3.5;
        e.shape[1] = 1.25;
        e.normal = {1, 0, 0};
        curves.curves.push_back(e);
    }
    // A net carries its rows and columns beside the points, and their product, here 2 times 3,
    // matches the six points.
    TextCurve net = curve(textCurvePointNet, {0, 1, 2, 3, 4, 5});
    net.rows = 2;
    net.columns = 3;
    curves.curves.push_back(net);
    for (bool properties : {false, true}) {
        TextMeshLayout layout;
        layout.curves = true;
        layout.propertyNumbers = properties;
        std::string text = writeTextCurves(curves, layout);
        TextCurves back;
        std::string refusal;
        ASSERT_TRUE(parseTextCurves(text.data(), text.size(), layout, back, refusal)) << refusal;
        EXPECT_EQ(back.points, curves.points);
        ASSERT_EQ(back.curves.size(), curves.curves.size());
        for (size_t i = 0; i < curves.curves.size(); ++i) {
            const TextCurve &a = curves.curves[i], &b = back.curves[i];
            EXPECT_EQ(b.code, a.code) << i;
            EXPECT_EQ(b.points, a.points) << i;
            // A text without property numbers reads back as -1, whatever the curve held when it
            // was written.
            EXPECT_EQ(b.property, properties ? a.property : -1) << i;
            EXPECT_EQ(b.radius, a.radius) << i;
            EXPECT_EQ(b.shape[0], a.shape[0]) << i;
            EXPECT_EQ(b.shape[1], a.shape[1]) << i;
            EXPECT_EQ(b.normal, a.normal) << i;
            EXPECT_EQ(b.rows, a.rows) << i;
            EXPECT_EQ(b.columns, a.columns) << i;
        }
    }
    // With property numbers the number stands between the type code and the points.
    TextMeshLayout layout;
    layout.propertyNumbers = true;
    layout.numberFormat = 0;
    TextCurves one;
    one.points = {{0, 0, 0}, {1, 0, 0}};
    one.curves.push_back(curve(textCurveLine, {0, 1}));
    std::string text = writeTextCurves(one, layout);
    // In columns of ten this is curve 1, type code 1, property 2 and points 1 and 2, counted from
    // 1 in the text. The line breaks at both ends pin the whole record, so an extra field would
    // fail the search.
    EXPECT_NE(text.find("\n         1         1         2         1         2\n"), std::string::npos) << text;
}

TEST(TextMeshRecords, DamagedCurveFilesAreRefused) {
    TextMeshLayout layout;
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"33\n2 1\n1 0 0 0\n2 1 0 0\n1 14 1 2\n", "is none of 1 to 13"},
        {"33\n2 1\n1 0 0 0\n2 1 0 0\n1 1 1 3\n", "refers to record 3 of 2"},
        {"33\n2 1\n1 0 0 0\n2 1 0 0\n1 13 41 1 1\n", "outside 1 to 40"},
        {"33\n2 1\n1 0 0 0\n2 1 0 0\n1 5 1 1\n", "outside 2 to 32767"},
        {"33\n2 1\n1 0 0 0\n2 1 0 0\n1 2 1 2 1 0 0\n", "the file ends early"},
    };
    // The texts hold two points and one curve. Their faults are, in turn, an unknown type code, a
    // reference past the points, a net size and a point count out of range, and a record that
    // breaks off before its numbers are complete.
    for (const Case& c : cases) {
        TextCurves curves;
        std::string refusal;
        EXPECT_FALSE(parseTextCurves(c.text, std::strlen(c.text), layout, curves, refusal)) << c.text;
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    }
}

}  // namespace
