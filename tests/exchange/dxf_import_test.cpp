// DXF drawings: the two drawings written by ezdxf (tests/data/dxf) against the world
// coordinates ezdxf itself computed for them, INSERTs expanded; the pair reader's edge
// cases on small texts; damaged files refused; the drawing entered into the model.
#include <gtest/gtest.h>

#include "exchange/dxf_import.h"
#include "exchange/dxf_parse.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Three layers of the DXF reader are checked here: parseDxfText on whole drawings and on small
// texts, buildDxfObjectFrame, and importDxfFile with the model tables it fills. For the whole
// drawings, readWorld turns a text of expected coordinates into records, and expectMatchesWorld
// walks them beside the parsed curves, faces and solids, using near, distance and expectSameRound
// to compare. The small texts are put together by drawing as pairs of lines, a group code and its
// value, and read through parseText. The model tests parse the same file a second time and take
// that result as what the tables must hold.
constexpr double tolerance = 1e-9;

std::string fixturePath(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/dxf/" + name; }

// One line of a .world file, whose numbers are laid out by type. A line holds start and end; a
// polyline, spline or face holds a count and then its points; a solid holds eight points with no
// count. An arc holds centre, start, end and normal from indices 0, 3, 6 and 9, then radius at 12
// and sweep at 13; an ellipse has its two radii at 12 and 13 and its sweep at 14. A circle is read
// at 0 for the centre, 6 for the normal and 9 for the radius.
struct WorldRecord {
    std::string type;
    std::vector<double> values;
};

// A file that cannot be opened gives no records, so the caller has to check for an empty result.
// Of several # lines the last one stays in header, which must not be null.
std::vector<WorldRecord> readWorld(const std::string& path, std::string* header) {
    std::ifstream in(path);
    std::vector<WorldRecord> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            *header = line;
            continue;
        }
        std::istringstream words(line);
        WorldRecord r;
        words >> r.type;
        // Reading stops at the end of the line or at the first word that is no number, so a
        // damaged line gives a short record.
        double v;
        while (words >> v) r.values.push_back(v);
        records.push_back(r);
    }
    return records;
}

// The parser's result is dropped here; a test that cares whether the text was accepted looks at
// refusal in the returned drawing.
DxfDrawing parseText(const std::string& text) {
    DxfDrawing d;
    parseDxfText(text.data(), text.size(), d);
    return d;
}

// The index counts single numbers, not points, and is not checked: v must hold at least first + 3
// values.
DxfVector at(const std::vector<double>& v, size_t first) { return {v[first], v[first + 1], v[first + 2]}; }

::testing::AssertionResult near(const DxfVector& a, const DxfVector& b, const char* what) {
    // Each axis is compared by itself. The condition is written as not (difference <= tolerance)
    // so that a NaN coordinate fails; a plain > would let it through.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(a[(size_t)k] - b[(size_t)k]) <= tolerance))
            return ::testing::AssertionFailure() << what << ": (" << a[0] << ", " << a[1] << ", " << a[2] << ") against ("
                                                 << b[0] << ", " << b[1] << ", " << b[2] << ")";
    return ::testing::AssertionSuccess();
}

DxfVector negated(const DxfVector& v) { return {-v[0], -v[1], -v[2]}; }

double distance(const DxfVector& a, const DxfVector& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// An arc or elliptic arc may be given either way round: from the end back about the
// turned-over normal is the same curve.
void expectSameRound(const DxfCurve& c, const DxfVector& start, const DxfVector& end, const DxfVector& normal,
                     const std::string& where) {
    // Ends and normal must agree together. A quarter arc from (1,0,0) to (0,1,0) about +z equals
    // the one from (0,1,0) to (1,0,0) about -z, but swapped ends with an unturned normal would be
    // the other three quarters of the circle, and neither test accepts that.
    bool sameWay = distance(c.start, start) <= tolerance && distance(c.end, end) <= tolerance &&
                   distance(c.normal, normal) <= tolerance;
    bool otherWay = distance(c.start, end) <= tolerance && distance(c.end, start) <= tolerance &&
                    distance(c.normal, negated(normal)) <= tolerance;
    EXPECT_TRUE(sameWay || otherWay) << where;
}

// The records must stand in the order in which the parser stores objects of the same kind. A
// failed ASSERT leaves only this function, so the calling test goes on after it.
void expectMatchesWorld(const char* dxf, const char* world, const char* version, int32_t units) {
    std::string header;
    std::vector<WorldRecord> records = readWorld(fixturePath(world), &header);
    ASSERT_FALSE(records.empty());
    std::string text = readWholeFile(fixturePath(dxf));
    DxfDrawing d;
    ASSERT_TRUE(parseDxfText(text.data(), text.size(), d)) << d.refusal;
    EXPECT_EQ(d.versionLabel, version);
    EXPECT_EQ(d.drawingUnits, units);

    // Curves, faces and solids lie in separate vectors, so each has its own position; a face
    // between two lines in the world file does not shift the curves.
    size_t curve = 0, face = 0, solid = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        const WorldRecord& w = records[r];
        std::string where = std::string(world) + " record " + std::to_string(r + 1) + " (" + w.type + ")";
        if (w.type == "face") {
            ASSERT_LT(face, d.faces.size()) << where;
            const DxfFace& f = d.faces[face++];
            // Fatal, because the loop below takes its length from the drawing and would read past
            // a shorter record. Corner k starts at 1 + 3k, after the count: corner 2 is values 7
            // to 9.
            ASSERT_EQ(f.nodeCount, (int)w.values[0]) << where;
            for (int k = 0; k < f.nodeCount; ++k)
                EXPECT_TRUE(near(d.nodes[(size_t)f.nodes[k]], at(w.values, 1 + 3 * (size_t)k), where.c_str()));
            continue;
        }
        if (w.type == "solid") {
            ASSERT_LT(solid, d.solids.size()) << where;
            const DxfSolid& s = d.solids[solid++];
            // A solid has eight corners and no leading count, so corner k starts at 3k and the
            // record holds 24 numbers.
            for (int k = 0; k < 8; ++k)
                EXPECT_TRUE(near(d.nodes[(size_t)s.nodes[k]], at(w.values, 3 * (size_t)k), where.c_str()));
            continue;
        }
        ASSERT_LT(curve, d.curves.size()) << where;
        const DxfCurve& c = d.curves[curve++];
        if (w.type == "line") {
            EXPECT_EQ(c.kind, curveStraightLine) << where;
            // Fatal, since both points are indexed right after.
            ASSERT_EQ(c.points.size(), 2u) << where;
            EXPECT_TRUE(near(c.points[0], at(w.values, 0), where.c_str()));
            EXPECT_TRUE(near(c.points[1], at(w.values, 3), where.c_str()));
        } else if (w.type == "polyline" || w.type == "spline") {
            size_t n = (size_t)w.values[0];
            // With only two points a polyline or a spline is expected as a plain straight line,
            // whatever its type in the file.
            EXPECT_EQ(c.kind, n == 2 ? curveStraightLine : w.type == "spline" ? curveBSpline : curvePolyline) << where;
            ASSERT_EQ(c.points.size(), n) << where;
            for (size_t i = 0; i < n; ++i) EXPECT_TRUE(near(c.points[i], at(w.values, 1 + 3 * i), where.c_str()));
        } else if (w.type == "arc") {
            double sweep = w.values[13];
            // The limit is strict: 90 degrees (1.571) is below pi and gives curveAcuteArc, while a
            // sweep of pi or more, such as 270 degrees (4.712), gives curveClockwiseArc.
            EXPECT_EQ(c.kind, sweep < M_PI ? curveAcuteArc : curveClockwiseArc) << where;
            EXPECT_TRUE(near(c.centre, at(w.values, 0), where.c_str()));
            expectSameRound(c, at(w.values, 3), at(w.values, 6), at(w.values, 9), where);
            EXPECT_NEAR(c.radius, w.values[12], tolerance) << where;
            EXPECT_NEAR(c.sweep, sweep, tolerance) << where;
        } else if (w.type == "circle") {
            EXPECT_EQ(c.kind, curveClockwiseCircle) << where;
            EXPECT_TRUE(near(c.centre, at(w.values, 0), where.c_str()));
            DxfVector n = at(w.values, 6);
            // A full circle is the same curve seen from either side, so both senses of the normal
            // pass.
            EXPECT_TRUE(distance(c.normal, n) <= tolerance || distance(c.normal, negated(n)) <= tolerance) << where;
            EXPECT_NEAR(c.radius, w.values[9], tolerance) << where;
            // Any point of the circle may start it; it must lie on the circle.
            DxfVector d0{c.start[0] - c.centre[0], c.start[1] - c.centre[1], c.start[2] - c.centre[2]};
            EXPECT_NEAR(distance(c.start, c.centre), w.values[9], tolerance) << where;
            // The right distance from the centre alone would allow any point of a sphere; the zero
            // dot product with the normal also puts the start in the circle's plane.
            EXPECT_NEAR(d0[0] * n[0] + d0[1] * n[1] + d0[2] * n[2], 0.0, tolerance) << where;
        } else if (w.type == "ellipse") {
            double sweep = w.values[14];
            // The limits lie just above a quarter and a half turn so that rounding cannot push an
            // exact one into the next kind: 0.5 pi is a quarter, 0.75 pi and pi are halves, 1.5 pi
            // is a full ellipse.
            int16_t kind = sweep < 0.501 * M_PI ? curveQuarterEllipse : sweep < 1.001 * M_PI ? curveHalfEllipse
                                                                                              : curveFullEllipse;
            EXPECT_EQ(c.kind, kind) << where;
            EXPECT_TRUE(near(c.centre, at(w.values, 0), where.c_str()));
            expectSameRound(c, at(w.values, 3), at(w.values, 6), at(w.values, 9), where);
            EXPECT_NEAR(c.majorRadius, w.values[12], tolerance) << where;
            EXPECT_NEAR(c.minorRadius, w.values[13], tolerance) << where;
            EXPECT_NEAR(c.sweep, sweep, tolerance) << where;
        } else {
            // A type not handled above fails the test instead of being passed over in silence.
            ADD_FAILURE() << "unknown record " << where;
        }
    }
    // The loop only notices objects that are lacking; these three counts catch objects the parser
    // made beyond the records.
    EXPECT_EQ(curve, d.curves.size());
    EXPECT_EQ(face, d.faces.size());
    EXPECT_EQ(solid, d.solids.size());
}

TEST(DxfDrawings, EveryEntityOfTheRelease12DrawingLiesWhereEzdxfPutsIt) {
    expectMatchesWorld("drawing-r12.dxf", "drawing-r12.world", "(Version 12)", 0);
}

TEST(DxfDrawings, EveryEntityOfTheRelease2000DrawingLiesWhereEzdxfPutsIt) {
    expectMatchesWorld("drawing-r2000.dxf", "drawing-r2000.world", "(AutoCAD 2000)", 6);
}

// A small drawing: the header's lines, then entity lines, then the end.
std::string drawing(const std::string& entities, const std::string& blocks = "", const std::string& header = "") {
    // HEADER and BLOCKS are written only when given, and come before ENTITIES although their
    // arguments come after it. Every piece passed in must end with a newline, or the next code
    // would join its last value.
    std::string text;
    if (!header.empty()) text += "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    if (!blocks.empty()) text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    text += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    return text;
}

// A block named UNIT with its base point at the origin, holding one line from (0,0,0) to (1,0,0).
const char* const unitLineBlock = "0\nBLOCK\n2\nUNIT\n10\n0\n20\n0\n30\n0\n"
                                  "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n0\nENDBLK\n";

TEST(DxfDrawings, TheInsertionOfTheUnitLineTurnsScalesAndPlacesIt) {
    // Scaled by 2, turned by 90 degrees, then moved to (10,5): the end (1,0) becomes (2,0), then
    // (0,2), then (10,7), while the start stays at the insertion point.
    DxfDrawing d = parseText(drawing("0\nINSERT\n2\nUNIT\n10\n10\n20\n5\n30\n0\n41\n2\n42\n2\n43\n1\n50\n90\n",
                                     unitLineBlock));
    ASSERT_EQ(d.curves.size(), 1u);
    EXPECT_TRUE(near(d.curves[0].points[0], {10, 5, 0}, "start"));
    EXPECT_TRUE(near(d.curves[0].points[1], {10, 7, 0}, "end"));
}

TEST(DxfDrawings, BlockDefinitionsAloneAddNothing) {
    DxfDrawing d = parseText(drawing("", unitLineBlock));
    // An ENTITIES section with nothing in it is a valid drawing, not a refused one.
    EXPECT_TRUE(d.refusal.empty()) << d.refusal;
    EXPECT_TRUE(d.curves.empty());
    // An insertion of a block the drawing lacks makes nothing either.
    d = parseText(drawing("0\nINSERT\n2\nOTHER\n10\n1\n20\n1\n30\n0\n", unitLineBlock));
    EXPECT_TRUE(d.curves.empty());
}

TEST(DxfDrawings, HeaderVariablesGiveTheVersionLabelAndUnits) {
    // AC1001 shows that a version without a label of its own is given back as its bare code. The
    // $LIMMIN case puts a variable with two values before $ACADVER, which must still be found.
    struct Case {
        std::string header;
        const char* label;
        int32_t units;
    } cases[] = {
        {"", "(No version number)", 0},
        {"9\n$ACADVER\n1\nAC1009\n", "(Version 12)", 0},
        {"9\n$ACADVER\n1\nAC1001\n9\n$INSUNITS\n70\n4\n", "AC1001", 4},
        {"9\n$LIMMIN\n10\n0\n20\n0\n9\n$ACADVER\n1\nAC1032\n", "(AutoCAD 2018)", 0},
    };
    for (const Case& c : cases) {
        // The line carries no z groups (30 and 31) and must still be read as a curve.
        DxfDrawing d = parseText(drawing("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n", "", c.header));
        EXPECT_EQ(d.versionLabel, c.label) << c.header;
        EXPECT_EQ(d.drawingUnits, c.units) << c.header;
        EXPECT_EQ(d.curves.size(), 1u) << c.header;
    }
}

TEST(DxfDrawings, EmptyValueLinesAndCarriageReturnsKeepThePairsInStep) {
    // An empty layer name and an empty text value: each is one value line.
    std::string text = drawing("0\nLINE\n8\n\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n"
                               "0\nTEXT\n1\n\n10\n9\n20\n9\n"
                               "0\nLINE\n10\n7\n20\n8\n30\n9\n11\n1\n21\n1\n31\n1\n");
    // The same text is read with bare newlines and with carriage returns before them.
    for (bool crlf : {false, true}) {
        std::string input = text;
        if (crlf) {
            input.clear();
            for (char ch : text) {
                // An empty value line becomes a lone carriage return and must still count as one
                // value. Were it skipped, the next code would be taken as the value and every
                // later pair would be off by one line.
                if (ch == '\n') input += '\r';
                input += ch;
            }
        }
        DxfDrawing d = parseText(input);
        ASSERT_TRUE(d.refusal.empty()) << d.refusal;
        ASSERT_EQ(d.curves.size(), 2u);
        EXPECT_TRUE(near(d.curves[0].points[0], {1, 2, 3}, "first line"));
        EXPECT_TRUE(near(d.curves[0].points[1], {4, 5, 6}, "first line"));
        EXPECT_TRUE(near(d.curves[1].points[0], {7, 8, 9}, "second line"));
    }
}

// The sweep of an arc from its two angles, always in (0, 360] degrees: angles beyond a turn,
// equal ones (a full turn) and one of 1e52 degrees, which stepped by whole turns never ended.
TEST(DxfDrawings, AnArcsSweepIsItsAnglesDifferenceWithinOneTurn) {
    struct Case {
        const char* start;
        const char* end;
        // From 120 to 30 the difference is -90, so 270; from -30 to 750 it is 780, less two turns,
        // so 60. The value -1 marks a case checked only for its range: near 1e52 neighbouring
        // doubles lie much further apart than 360, so no exact sweep can be expected.
        double sweep;   // degrees
    } cases[] = {{"30", "120", 90}, {"120", "30", 270}, {"0", "720", 360}, {"45", "45", 360},
                 {"-30", "750", 60}, {"1e52", "10", -1}};
    for (const Case& c : cases) {
        DxfDrawing d = parseText(drawing(std::string("0\nARC\n10\n0\n20\n0\n40\n1\n50\n") + c.start + "\n51\n" + c.end + "\n"));
        ASSERT_EQ(d.curves.size(), 1u) << c.start;
        const double sweep = d.curves[0].sweep;
        EXPECT_GT(sweep, 0.0) << c.start;
        EXPECT_LE(sweep, 2 * M_PI) << c.start;
        if (c.sweep > 0) EXPECT_NEAR(sweep, c.sweep * M_PI / 180, 1e-12) << c.start;
    }
}

TEST(DxfDrawings, OtherSectionsAndUnknownEntitiesArePassedOver) {
    // ENTITIES stands here as a layer name and as a text value, and HEADER as a text value. They
    // name a section only straight after SECTION, so none of them may start one.
    std::string text = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nENTITIES\n0\nENDTAB\n0\nENDSEC\n" +
                       drawing("0\nHATCH\n10\n1\n20\n1\n0\nDIMENSION\n1\nHEADER\n0\nTEXT\n1\nENTITIES\n");
    DxfDrawing d = parseText(text);
    EXPECT_TRUE(d.refusal.empty()) << d.refusal;
    EXPECT_TRUE(d.curves.empty());
    EXPECT_TRUE(d.faces.empty());
}

TEST(DxfDrawings, DamagedFilesAreRefusedWithTheirReason) {
    std::string good = drawing("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n");
    struct Case {
        std::string text;
        // Only a part of the refusal, so the rest of its wording may change.
        const char* reason;
    } cases[] = {
        {good.substr(0, good.find("0\nENDSEC")), "ends before its EOF marker"},
        {good.substr(0, good.find("20\n0\n11")) + "20\n", "without its value"},
        {drawing("0\nLINE\n10\nabc\n20\n0\n11\n1\n21\n1\n"), "line 8 holds no number"},
        {drawing("0\nLWPOLYLINE\n90\n2.5\n10\n0\n20\n0\n"), "no whole number"},
        {drawing("0\nPOLYLINE\n66\n1\n70\n64\n0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nVERTEX\n10\n1\n20\n0\n70\n192\n"
                 "0\nVERTEX\n10\n0\n20\n0\n70\n128\n71\n1\n72\n2\n73\n9\n0\nSEQEND\n"),
         "a vertex its mesh does not have"},
    };
    for (const Case& c : cases) {
        DxfDrawing d;
        EXPECT_FALSE(parseDxfText(c.text.data(), c.text.size(), d));
        EXPECT_NE(d.refusal.find(c.reason), std::string::npos) << d.refusal;
    }
}

TEST(DxfDrawings, ObjectFramesFollowTheArbitraryAxisAlgorithm) {
    // Each extrusion's x axis by the algorithm: (0,1,0) x N near the z axis, (0,0,1) x N otherwise.
    struct Case {
        // The y axis is N x X, which keeps each frame right-handed: for N = (0,0,-1), X = (-1,0,0)
        // gives Y = (0,1,0).
        DxfVector n, x, y;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The axes are the rows of the frame: x, y, then the normal.
        double f[3][3];
        buildDxfObjectFrame(c.n, f);
        EXPECT_TRUE(near({f[0][0], f[0][1], f[0][2]}, c.x, "x axis"));
        EXPECT_TRUE(near({f[1][0], f[1][1], f[1][2]}, c.y, "y axis"));
        EXPECT_TRUE(near({f[2][0], f[2][1], f[2][2]}, c.n, "normal"));
    }
}

TEST(DxfDrawings, AFourByThreePolygonMeshIsOneSolidAndFacesShareNodes) {
    std::string text = readWholeFile(fixturePath("drawing-r2000.dxf"));
    DxfDrawing d;
    ASSERT_TRUE(parseDxfText(text.data(), text.size(), d));
    ASSERT_EQ(d.solids.size(), 1u);
    // Two 3DFACEs along x = 1 share that edge's two nodes.
    ASSERT_GE(d.faces.size(), 2u);
    // Node indices are compared, not coordinates, so two separate nodes at one place would fail.
    // The first face passes the edge from its corner 1 to 2, the second from its corner 3 to 0,
    // the opposite way.
    EXPECT_EQ(d.faces[0].nodes[1], d.faces[1].nodes[0]);
    EXPECT_EQ(d.faces[0].nodes[2], d.faces[1].nodes[3]);
}

// Adds nothing to EmptyModel; it gives these tests a suite name of their own.
class DxfModel : public EmptyModel {};

TEST_F(DxfModel, TheDrawingEntersTheModelOnMergedPoints) {
    ReportRecorder reports;
    ASSERT_TRUE(importDxfFile(fixturePath("drawing-r2000.dxf").c_str()));
    std::string text = readWholeFile(fixturePath("drawing-r2000.dxf"));
    DxfDrawing d;
    ASSERT_TRUE(parseDxfText(text.data(), text.size(), d));
    // Fatal, because the loop below uses one index for both the table and the parsed curves, which
    // must therefore also be in the same order.
    ASSERT_EQ(modelTables.curveCount, (int32_t)d.curves.size());
    EXPECT_EQ(lastDxfImport().curvesAdded, (int32_t)d.curves.size());
    // The first two lines share their middle point: two curves, three points.
    EXPECT_EQ(modelTables.curveTable[0]->endPoints[1], modelTables.curveTable[1]->endPoints[0]);
    // Every curve's ends lie where the drawing puts them.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        const DxfCurve& w = d.curves[(size_t)i];
        EXPECT_EQ(c->kind, w.kind);
        // Curves without a point list, such as arcs, carry their ends in start and end instead.
        DxfVector first = w.points.empty() ? w.start : w.points.front();
        DxfVector last = w.points.empty() ? w.end : w.points.back();
        const double* a = c->endPoints[0]->coordinates;
        const double* b = c->endPoints[1]->coordinates;
        // Ends are merged with points already in the model, so the bound is the merging distance
        // and not the 1e-9 used for the parser alone.
        EXPECT_LE(distance({a[0], a[1], a[2]}, first), CoincidenceTolerance) << i;
        EXPECT_LE(distance({b[0], b[1], b[2]}, last), CoincidenceTolerance) << i;
    }
    // Faces: the two 3DFACEs sharing an edge make one surface, the separate triangle another,
    // the polyface a third, and each inserted face one more; the polygon mesh one volume.
    EXPECT_EQ(lastDxfImport().volumesAdded, 1);
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->elementCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 2);
    // Two four-sided faces have 4 + 4 corners, less the 2 they share.
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->nodeCount, 6);
    EXPECT_EQ(modelTables.surfaceMeshTable[1]->elementCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[2]->elementCount, 2);
    EXPECT_TRUE(reports.notices().empty());
}

TEST_F(DxfModel, ARefusedFileLeavesTheModelAsItWas) {
    double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    // With one curve and its two points present beforehand, a model that was emptied by the
    // refusal would be noticed as well as one that was added to.
    appendStraightLine(a, b);
    int32_t curves = modelTables.curveCount, points = modelTables.pointCount;
    std::string path = testSettingsFolder() + "/damaged.dxf";
    std::string good = readWholeFile(fixturePath("drawing-r12.dxf"));
    {
        // The inner block closes the file, so that all of it is on disk before the import reads
        // it. Keeping two thirds of the text cuts off the EOF marker.
        std::ofstream out(path, std::ios::binary);
        out << good.substr(0, good.size() * 2 / 3);
    }
    ReportRecorder reports;
    EXPECT_FALSE(importDxfFile(path.c_str()));
    EXPECT_FALSE(importDxfFile((testSettingsFolder() + "/absent.dxf").c_str()));
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.pointCount, points);
    // One notice for each refused call, in the order of the calls; fatal because both are indexed
    // below.
    ASSERT_EQ(reports.notices().size(), 2u);
    EXPECT_NE(reports.notices()[0].find("damaged"), std::string::npos);
    EXPECT_NE(reports.notices()[1].find("cannot be opened"), std::string::npos);
}

}  // namespace
