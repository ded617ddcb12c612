// What the sibling programs bring and leave, read and converted: the output table and the
// component selection files, the framed sections of a result file (refused when short or
// wrongly marked), point values of quadrilaterals and hexahedra carried to the nodes, the
// principal directions and the member ends.
#include <gtest/gtest.h>

#include <array>

#include "analysis/elements/integration_points.h"
#include "exchange/sibling_files.h"
#include "exchange/sibling_import.h"
#include "exchange/sibling_solvers.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Feeds hand-made text, framed binary records and point values to the sibling import functions and
// checks what they return, write and refuse. A component table has to be parsed before a selection
// can be written or read against it. The selection calls also leave their result in the global
// GeotechnicalOutputItems, so the tests that use them clear it, together with
// siblingOutputComponentCount, at their end. The conversion tests use known numbers or a known
// field, so the expected nodal values can be worked out by hand. The averaging test numbers the
// element node slots first and frees them last.
TEST(SiblingOutputTable, NamesCommentsAndLimits) {
    SiblingOutputTable table;
    std::string refusal;
    // The first line gives version 3 and three components. A name absent from its own line, as for
    // component 3 and item 2, is taken from the next line. Text from the @ on is dropped, but the
    // blank before it stays in the name.
    const std::string text = "3 3\n1 1 Displacements\n2 2 Stress XX @ total stress\n3 6\nBeam forces\n"
                             "2\n1 0 1 Displacements and stresses\n2 1 2\n2 3 0\n3-D only\n1 3\n";
    ASSERT_TRUE(parseSiblingOutputTable(text, table, refusal)) << refusal;
    EXPECT_EQ(table.version, 3);
    ASSERT_EQ(table.components.size(), 3u);
    EXPECT_EQ(table.components[1].name, "Stress XX ");
    EXPECT_EQ(table.components[2].name, "Beam forces");
    // Component 3 is the one of kind 6, and its code is 100 + 3.
    EXPECT_EQ(table.kindSixCode, 103);
    ASSERT_EQ(table.items.size(), 2u);
    EXPECT_EQ(table.items[0].label, "Displacements and stresses");
    EXPECT_EQ(table.items[0].components, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(table.items[1].label, "3-D only");
    EXPECT_EQ(table.items[1].dimension, 3);

    // Apart from the 201 components the text is complete, so the count is the one reason to refuse
    // it.
    std::string many = "1 201\n";
    for (int k = 0; k < 201; ++k) many += "1 2 c\n";
    many += "1\n1 0 1 a\n1\n1\n";
    struct Case {
        std::string text;
        const char* refusal;
    } refused[] = {
        {many, "Too many output components: 201"},
        {"1 1\n1 1 d\n0\n", "Invalid number of items: 0"},
        {"1 1\n1 1 d\n201\n", "Invalid number of items: 201"},
        {"1 1\n1 1 d\n1\n4 0 1 x\n1\n2\n", "Item 4 names the component 2 outside the table."},
        {"1 1\n1 1 d\n1\n4 0 1 x\n11\n", "OutputTable.txt cannot be read."},
    };
    for (const Case& c : refused) {
        // Each case starts from a copy of the good table, so three components afterwards show that
        // a failed parse changed nothing.
        SiblingOutputTable kept = table;
        EXPECT_FALSE(parseSiblingOutputTable(c.text, kept, refusal));
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(kept.components.size(), 3u) << "a refused table leaves the one before";
    }
}

TEST(SiblingOutputTable, TheSelectionFilesHoldEachSelectedComponentOnce) {
    SiblingOutputTable table;
    std::string refusal;
    // Components 2 and 3 are of kind 2 and component 4 is of kind 3. The items name components {2,
    // 3}, {2} and {4}, for dimension 0, 2 and 3; the item of dimension 0 is used in a
    // two-dimensional selection as well.
    ASSERT_TRUE(parseSiblingOutputTable("1 4\n1 1 U\n2 2 SXX\n3 2 SYY\n4 3 P\n3\n"
                                        "1 0 1 Stresses\n2 2 3\n2 2 1 Normal\n1 2\n3 3 1 Pore\n1 4\n",
                                        table, refusal))
        << refusal;
    fs::path folder = fs::path(testSettingsFolder()) / "sibling selection";
    // Clears what an earlier run left, so a stale selection file cannot be taken for a new one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The second item repeats component 2; the third is of three dimensions only.
    ASSERT_TRUE(writeSiblingComponentSelection(folder.string(), table, {1, 1, 1}, 2));
    // The first line is the number of selected components; each code is 100 plus the component's
    // number in the table.
    EXPECT_EQ(readWholeFile(folder / "brenwick.ppd"), "2\n102  0    0   SXX\n103  0    0   SYY\n");
    // One flag per table component, here 0, 1, 1, 0, between two markers of 16, the byte length of
    // four int32 flags.
    int32_t expected[6] = {16, 0, 1, 1, 0, 16};
    EXPECT_EQ(readWholeFile(folder / "brenwick.ppi"), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    // The write also sets the global list, which must agree with the file just checked.
    EXPECT_EQ(GeotechnicalOutputItems.count, 2);
    EXPECT_EQ(GeotechnicalOutputItems.codes[0], 102);
    // The kind comes from the component table, not the selection: code 104 is component 4, which
    // was not selected, and still gives its kind 3.
    EXPECT_EQ(getGeotechnicalItemKind(104), 3);
    // The selection program's file read back; one short of a flag per component is refused.
    int32_t chosen[6] = {16, 1, 0, 0, 1, 16};
    // The unnamed stream is destroyed at the end of the statement, which closes the file before it
    // is read. The file read back is brenwic.ppi, a different name from the brenwick.ppi written
    // above.
    std::ofstream(folder / "brenwic.ppi", std::ios::binary).write(reinterpret_cast<const char*>(chosen), sizeof chosen);
    ASSERT_TRUE(readSiblingComponentSelection(folder.string(), table, 2));
    EXPECT_EQ(GeotechnicalOutputItems.count, 2);
    EXPECT_EQ(GeotechnicalOutputItems.codes[1], 104);
    // 20 of the 24 bytes leave out the closing marker, so the record is incomplete.
    std::ofstream(folder / "brenwic.ppi", std::ios::binary).write(reinterpret_cast<const char*>(chosen), 20);
    EXPECT_FALSE(readSiblingComponentSelection(folder.string(), table, 2));
    // An absent file must give false as well, not the selection read before.
    fs::remove(folder / "brenwic.ppi");
    EXPECT_FALSE(readSiblingComponentSelection(folder.string(), table, 2));
    // Both are globals, and a later test would otherwise start with this selection.
    GeotechnicalOutputItems = {};
    siblingOutputComponentCount = 0;
}

// The tensor slots name the list positions of the first tensor item's first three
// components: the item lists xx, yy, xy as table components 3, 5, 4.
TEST(SiblingOutputTable, TheTensorSlotsAreThePositionsOfTheFirstTensorItemsComponents) {
    SiblingOutputTable table;
    std::string refusal;
    // Item 2 lists P, SXX, TXY and item 3 lists SXX, SYY, TXY. As item 2 begins with a component
    // of kind 3, item 3 is the first tensor item.
    ASSERT_TRUE(parseSiblingOutputTable("1 5\n1 1 U\n2 3 P\n3 2 SXX\n4 2 TXY\n5 2 SYY\n4\n"
                                        "1 0 1 Displacements\n1 1\n2 0 0 Mixed\n3 2 3 4\n"
                                        "3 0 0 Stresses\n3 3 5 4\n4 0 0 Pore\n1 2\n",
                                        table, refusal))
        << refusal;
    fs::path folder = fs::path(testSettingsFolder()) / "sibling tensor slots";
    fs::remove_all(folder);
    fs::create_directories(folder);
    struct Case {
        const char* name;
        // One flag per item of the table. With all four set in two dimensions the list is U, P,
        // SXX, TXY, SYY at positions 0 to 4, so SXX, SYY, TXY are found at 2, 4, 3. With the
        // stresses alone the list shortens to SXX, TXY, SYY and the slots become 0, 2, 1.
        std::vector<int32_t> items;
        int16_t dimension;
        std::array<int32_t, 3> slots;
    } cases[] = {
        // U, P, SXX, TXY, SYY selected: the item whose first is of kind 3 is passed over.
        {"all", {1, 1, 1, 1}, 2, {2, 4, 3}},
        {"stresses alone", {0, 0, 1, 0}, 2, {0, 2, 1}},
        {"no tensor item", {1, 1, 0, 1}, 2, {-1, -1, -1}},
        {"three dimensions", {1, 1, 1, 1}, 3, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeSiblingComponentSelection(folder.string(), table, c.items, c.dimension));
        const int32_t* slots = GeotechnicalOutputItems.tensorComponentSlots;
        // Copied into an array because comparing the pointer would compare addresses, not the
        // three slots.
        EXPECT_EQ((std::array<int32_t, 3>{slots[0], slots[1], slots[2]}), c.slots);
    }
    // The selection program's flags: a tensor item counts when all its components are chosen.
    struct Chosen {
        const char* name;
        // A marker of 20 bytes, five component flags and the marker again. In the second record
        // TXY is not chosen, so the tensor item is incomplete and all three slots are -1, although
        // SXX and SYY are there.
        std::array<int32_t, 7> record;
        std::array<int32_t, 3> slots;
    } chosen[] = {
        {"the tensor", {20, 0, 0, 1, 1, 1, 20}, {0, 2, 1}},
        {"without xy", {20, 1, 0, 1, 0, 1, 20}, {-1, -1, -1}},
    };
    for (const Chosen& c : chosen) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / "brenwic.ppi", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.record.data()), sizeof c.record);
        ASSERT_TRUE(readSiblingComponentSelection(folder.string(), table, 2));
        const int32_t* slots = GeotechnicalOutputItems.tensorComponentSlots;
        EXPECT_EQ((std::array<int32_t, 3>{slots[0], slots[1], slots[2]}), c.slots);
    }
    GeotechnicalOutputItems = {};
    siblingOutputComponentCount = 0;
}

// A framed record: its payload between two markers of its length.
struct RecordWriter {
    // Finished records gather in bytes, while payload holds the record being built until end()
    // frames it.
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> payload;
    // Returns the writer itself so that a record can be written as one chain ending in end(). The
    // bytes go in as they lie in memory, with no conversion of byte order.
    RecordWriter& word(int32_t v) {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&v);
        payload.insert(payload.end(), at, at + 4);
        return *this;
    }
    RecordWriter& real(double v) {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&v);
        payload.insert(payload.end(), at, at + 8);
        return *this;
    }
    // A negative marker means the true payload length. Any other value, zero included, is written
    // at both ends instead, which lets a test frame a record with a wrong length.
    void end(int32_t marker = -1) {
        int32_t length = marker >= 0 ? marker : (int32_t)payload.size();
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&length);
        bytes.insert(bytes.end(), at, at + 4);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        bytes.insert(bytes.end(), at, at + 4);
        // Without this the next record would begin with the values of the one before.
        payload.clear();
    }
};

TEST(SiblingResultFile, SectionsAreReadAndDamagedOnesRefused) {
    RecordWriter w;
    // A section opens with a record holding the element count, followed by one record per element:
    // its number, then its values.
    w.word(2).end();
    w.word(1).real(0.5).real(-0.25).end();
    w.word(2).real(1e-3).real(2e-3).end();
    size_t offset = 0;
    std::vector<SiblingResultRecord> records;
    ASSERT_TRUE(readSiblingResultSection(w.bytes, offset, 1, 2, records));
    // The offset has moved past the whole section, which is where a following section would start.
    EXPECT_EQ(offset, w.bytes.size());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].number, 2);
    EXPECT_EQ(records[1].values, (std::vector<double>{1e-3, 2e-3}));

    RecordWriter beam;
    beam.word(1).end();
    // A record of kind 6 carries its own point count after the element number, so five values come
    // back although the call passes 2.
    beam.word(3).word(5).real(1).real(2).real(3).real(4).real(5).end();
    offset = 0;
    // The same vector is used again, and the first entry must now be the beam's record, not the
    // one left from the earlier read.
    ASSERT_TRUE(readSiblingResultSection(beam.bytes, offset, 6, 2, records));
    EXPECT_EQ(records[0].values.size(), 5u);

    // Each case breaks one rule: a count of 2 with one record, a marker of 12 around 20 bytes,
    // counts of 2^30 and -1, 28 points without values, a beam of 4 points, 8 bytes too many in a
    // payload, and no bytes at all.
    struct Case {
        const char* name;
        std::function<void(RecordWriter&)> write;
        int16_t kind;
    } damaged[] = {
        {"short", [](RecordWriter& r) { r.word(2).end(); r.word(1).real(0.5).real(1).end(); }, 1},
        {"marker", [](RecordWriter& r) { r.word(1).end(); r.word(1).real(0.5).real(1).end(12); }, 1},
        {"count", [](RecordWriter& r) { r.word(1 << 30).end(); }, 1},
        {"negative count", [](RecordWriter& r) { r.word(-1).end(); }, 1},
        {"points", [](RecordWriter& r) { r.word(1).end(); r.word(1).word(28).end(); }, 2},
        {"beam points", [](RecordWriter& r) { r.word(1).end(); r.word(1).word(4).real(1).real(2).real(3).real(4).end(); }, 6},
        {"payload longer", [](RecordWriter& r) { r.word(1).end(); r.word(1).real(0.5).real(1).real(9).end(); }, 1},
        {"empty", [](RecordWriter&) {}, 1},
    };
    for (const Case& c : damaged) {
        RecordWriter r;
        c.write(r);
        // The reader moves the offset, so every case has to set it back to the start of its own
        // bytes.
        offset = 0;
        EXPECT_FALSE(readSiblingResultSection(r.bytes, offset, c.kind, 2, records)) << c.name;
    }
}

TEST(SiblingConversion, BeamEndsDirectionsAndTheirSigns) {
    const double values[5] = {1, 2, 3, 4, 5};
    // Each end lies on the line through its two outermost points: with a factor f of about
    // 0.255147, the far end is 5 + f * (5 - 4) = 5.255147 and the near end 1 - f = 0.744853.
    std::array<double, 2> ends = extrapolateBeamEndValues(values);
    // (1 - x2) / (x2 - x1) of the five-point Gauss-Legendre abscissae 0.5384693101, 0.9061798459.
    const double x1 = std::sqrt(5.0 - 2.0 * std::sqrt(10.0 / 7.0)) / 3.0, x2 = std::sqrt(5.0 + 2.0 * std::sqrt(10.0 / 7.0)) / 3.0;
    EXPECT_NEAR(siblingBeamEndFactor, (1 - x2) / (x2 - x1), 1e-15);
    EXPECT_NEAR(ends[0], 0.744853, 5e-7);
    EXPECT_NEAR(ends[1], 5.255147, 5e-7);

    double d[3][3] = {};
    // The rows are the directions: the first is (cos, sin) of the angle in degrees and the second
    // is the first turned by a right angle, (-sin, cos). At -30 degrees the sine is -0.5, which
    // shows a swapped sign at once.
    computeDirectionFromAngle(-30.0, d);
    EXPECT_NEAR(d[0][0], std::sqrt(3.0) / 2, 1e-15);
    EXPECT_NEAR(d[0][1], -0.5, 1e-15);
    EXPECT_NEAR(d[1][0], 0.5, 1e-15);
    EXPECT_NEAR(d[1][1], std::sqrt(3.0) / 2, 1e-15);

    // The first row has length 5 and becomes (0.6, 0.8). The second row given, (9, 9), does not
    // count in the plane: it is replaced by the perpendicular (-0.8, 0.6).
    double plane[3][3] = {{3, 4, 0}, {9, 9, 0}, {0, 0, 0}};
    normalizeImportedDirections(plane, 2);
    EXPECT_NEAR(plane[0][0], 0.6, 1e-15);
    EXPECT_NEAR(plane[1][0], -0.8, 1e-15);
    EXPECT_NEAR(plane[1][1], 0.6, 1e-15);
    // The second row loses its part along the first, so (1, 3, 0) becomes (0, 3, 0) and then (0,
    // 1, 0). The zero third row comes out as the normal of the other two.
    double solid[3][3] = {{2, 0, 0}, {1, 3, 0}, {0, 0, 0}};
    normalizeImportedDirections(solid, 3);
    const double triad[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(solid[i][j], triad[i][j], 1e-15) << i << j;
}

// A linear field given at the program's rule points, handed over in the sibling's order,
// lands on the element's nodes as the field's nodal values.
TEST(SiblingConversion, ALinearFieldAtThePointsOfQuadrilateralsAndHexahedraLandsOnTheNodes) {
    struct Case {
        int16_t type, nodes;
        int32_t points;
        std::vector<int> siblingOfProgram;   // the sibling index of each program point
    } cases[] = {
        {elementPlaneStrain, 4, 4, {0, 1, 2, 3}},
        {elementPlaneStrain, 8, 9, {0, 4, 1, 5, 2, 6, 3, 7, 8}},
        {elementSolid, 8, 8, {6, 2, 5, 1, 7, 3, 4, 0}},
        {elementSolid, 20, 27, {0, 8, 1, 11, 20, 9, 3, 10, 2, 16, 22, 17, 25, 26, 23, 19, 24, 18, 4, 12, 5, 15, 21, 13, 7, 14, 6}},
    };
    auto field = [](const double* p) { return 2.0 + 3.0 * p[0] - 1.5 * p[1] + 0.25 * p[2]; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        const bool solid = c.type == elementSolid;
        // The point count is set in the shared table before the fill, and the check after it
        // confirms that the rule has as many points as the case's index list.
        integrationPointTable.rulePointCount = (int16_t)c.points;
        fillIntegrationPointShapeTable(c.nodes, c.type, fillRulePoints);
        ASSERT_EQ(integrationPointTable.entryCount, c.points);
        std::vector<double> sibling((size_t)c.points);
        for (int32_t k = 0; k < c.points; ++k) {
            double at[3] = {0, 0, 0};
            for (int i = 0; i < (solid ? 3 : 2); ++i) at[i] = integrationPointTable.naturalCoordinates[k][i];
            // Stores the value where the sibling would have it: in the nine-point rule, program
            // point 1 goes to sibling index 4. An error in the mapping puts a value at the wrong
            // point and the linear field no longer fits.
            sibling[(size_t)c.siblingOfProgram[(size_t)k]] = field(at);
        }
        std::vector<double> out((size_t)c.nodes, 0.0);
        ASSERT_TRUE(mapSiblingPointValues(c.type, c.nodes, c.points, sibling.data(), out.data()));
        double positions[20][3] = {};
        ASSERT_EQ(getFamilyNodePositions(solid ? elementSolid : elementPlaneStress, c.nodes, positions), c.nodes);
        for (int16_t i = 0; i < c.nodes; ++i) {
            // The field has a term in the third coordinate, and the plane points were evaluated
            // with that coordinate at 0, so the nodes need the same.
            if (!solid) positions[i][2] = 0;
            EXPECT_NEAR(out[(size_t)i], field(positions[i]), 1e-10) << "node " << i;
        }
    }
}

TEST(SiblingConversion, DirectNodalValuesAndTheMeanOfAnUnlistedCount) {
    std::vector<double> p(16);
    // Each value is 10 plus its index, so a result tells which point it came from.
    for (int k = 0; k < 16; ++k) p[(size_t)k] = 10.0 + k;
    double six[6];
    ASSERT_TRUE(mapSiblingPointValues(elementPlaneStrain, 6, 16, p.data(), six));
    // The six nodes take points 0, 8, 1, 6, 2 and 7 unchanged, with no extrapolation.
    EXPECT_EQ(std::vector<double>(six, six + 6), (std::vector<double>{10, 18, 11, 16, 12, 17}));
    double joint[4];
    ASSERT_TRUE(mapSiblingPointValues(elementSurfaceInterface, 4, 5, p.data(), joint));
    // The four joint nodes take the first point, the last point twice and the first again; the
    // three points between are not used.
    EXPECT_EQ(std::vector<double>(joint, joint + 4), (std::vector<double>{10, 14, 14, 10}));
    // A tetrahedron record of 5 values: every node takes their mean.
    double tetra[4];
    ASSERT_TRUE(mapSiblingPointValues(elementSolid, 4, 5, p.data(), tetra));
    for (double v : tetra) EXPECT_NEAR(v, 12.0, 1e-12);
}


// A member's five values go to the column of their component's offset, with the ends
// extrapolated from the outer two points (1 - 0.2551467660 and 5 + 0.2551467660 for the
// values 1 to 5); offsets 1 and 2 share a column, the later winning; past 5 nowhere.
TEST(SiblingConversion, AMembersFiveValuesFillTheirColumnWithTheEnds) {
    const double values[5] = {1, 2, 3, 4, 5}, later[5] = {-1, -2, -3, -4, -5};
    // The column for each offset from 0 to 5; the two fives are the offsets that share one.
    const int columns[] = {4, 5, 5, 8, 3, 7};
    for (int offset = 0; offset < 6; ++offset) {
        SCOPED_TRACE(offset);
        double record[siblingLineRecordSize] = {};
        fillSiblingLineElementRecord(record, offset, values);
        const int c = columns[offset];
        EXPECT_NEAR(record[c], 0.744853, 5e-7);
        // The record has seven rows: row 0 and row 6 are the ends, rows 1 to 5 the five points in
        // order.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(record[(k + 1) * siblingLineRecordColumns + c], values[k]);
        EXPECT_NEAR(record[6 * siblingLineRecordColumns + c], 5.255147, 5e-7);
        int written = 0;
        // Counting nonzero entries works because the record starts at zero and none of the seven
        // values written is zero.
        for (double v : record) written += v != 0.0;
        EXPECT_EQ(written, 7) << "one column only";
    }
    double shared[siblingLineRecordSize] = {};
    fillSiblingLineElementRecord(shared, 1, values);
    fillSiblingLineElementRecord(shared, 2, later);
    // Row 3 is the middle point, where the second call has replaced 3 by -3.
    EXPECT_EQ(shared[3 * siblingLineRecordColumns + 5], -3.0);
    double none[siblingLineRecordSize] = {};
    fillSiblingLineElementRecord(none, 6, values);
    for (double v : none) EXPECT_EQ(v, 0.0);
}

// Two quadrilaterals of two materials share the edge x = 1. A field of 1 in the first and
// 2 in the second averaged per material keeps both values at the shared nodes; averaged
// over all elements the shared nodes take 1.5 in both. A linear field, continuous across
// the edge, is its own average either way. An element not in the step takes no part.
class SiblingAveraging : public EmptyModel {};

TEST_F(SiblingAveraging, PerMaterialAveragingKeepsBothValuesOfAFieldDiscontinuousAtTheSharedNodes) {
    // The first three nodes lie on y = 0 and the next three on y = 1, so n[1] and n[4] are the
    // shared edge.
    Node* n[6] = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
    PropertySet* clay = propertySet(elementPlaneStrain);
    PropertySet* sand = propertySet(elementPlaneStrain);
    Element* left = element({n[0], n[1], n[4], n[3]}, clay);
    Element* right = element({n[1], n[2], n[5], n[4]}, sand);
    surfaceWith({left, right});
    analyse({left, right});
    // Gives every element its own slot for each of its nodes, so a shared node can hold two
    // values. The helper below relies on the slot starts and the slot count set here.
    numberElementNodeSlots();
    // Evaluates a function at each node of both elements and lays the results out in slot order,
    // for the input and the expected values alike.
    auto slotsOf = [&](std::function<double(const Element*, const Node*)> f) {
        std::vector<double> v((size_t)elementNodeSlotCount);
        for (int32_t e = 0; e < 2; ++e)
            for (int8_t k = 0; k < 4; ++k) {
                const Element* el = modelTables.elementTable[e];
                v[(size_t)(elementNodeSlotStart[e] + k)] = f(el, el->nodes[k]);
            }
        return v;
    };
    auto byMaterial = [&](const Element* e, const Node*) { return e == left ? 1.0 : 2.0; };
    // (1 + 2) / 2 = 1.5 at the shared nodes. The exact comparison holds because the coordinate was
    // given as 1.
    auto shared = [&](const Element* e, const Node* node) { return node->coordinates[0] == 1.0 ? 1.5 : byMaterial(e, node); };
    auto linear = [](const Element*, const Node* node) { return 3.0 + node->coordinates[0] - 2.0 * node->coordinates[1]; };
    // One flag per element in the step. The cases keep references to these vectors, so they have
    // to live as long as the array of cases.
    const std::vector<uint8_t> both{1, 1}, leftOnly{1, 0};
    struct Case {
        const char* name;
        std::function<double(const Element*, const Node*)> given, expected;
        bool perMaterial;
        const std::vector<uint8_t>& active;
    } cases[] = {
        {"per material", byMaterial, byMaterial, true, both},
        {"over all", byMaterial, shared, false, both},
        {"linear per material", linear, linear, true, both},
        {"linear over all", linear, linear, false, both},
        {"one element in the step", byMaterial, byMaterial, false, leftOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values = slotsOf(c.given);
        // Averages in place. With the right element not in the step, the shared nodes of the left
        // keep 1 and the slots of the right keep the 2 they came with.
        averageImportedElementNodeValues(values, c.active, c.perMaterial);
        const std::vector<double> expected = slotsOf(c.expected);
        for (size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(values[k], expected[k], 1e-12) << k;
    }
    // The slot numbering is global and belongs to this model, so it goes before the fixture is
    // taken down.
    freeElementNodeSlots();
}

}  // namespace
