// The standard section library: unit tokens, the reading of catalogue tables (whole ones
// and ones cut short or with counts beyond their limits), and the geometric shape a
// catalogue row's dimensions describe.
#include <gtest/gtest.h>

#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "attributes/records/section_library.h"
#include "results/member_shading.h"
#include "results/unit_system.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <string>

namespace {

struct UnitCase {
    const char* token;
    int16_t length, force;   // 10: not set
    bool known;
};

TEST(SectionLibraryUnits, TokensNameTheirUnitsAndMegaAndMilliOnlyLetterForLetter) {
    const UnitCase cases[] = {
        {"m", 0, 10, true},   {"M", 0, 10, true},    {"cm", 1, 10, true},  {"MM", 2, 10, true},
        {"ft", 3, 10, true},  {"IN", 4, 10, true},   {"KN", 10, 1, true},  {"n", 10, 2, true},
        {"MN", 10, 0, true},  {"mN", 10, 8, true},   {"mn", 10, 10, false}, {"Mn", 10, 10, false},
        {"TON", 10, 3, true}, {"t", 10, 3, true},    {"KGF", 10, 4, true}, {"kg", 10, 4, true},
        {"gf", 10, 5, true},  {"G", 10, 5, true},    {"Kip", 10, 6, true}, {"LB", 10, 7, true},
        {"kips", 10, 10, false}, {"", 10, 10, false},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.token);
        int16_t length = 10, force = 10;
        EXPECT_EQ(applyLibraryUnitToken(c.token, &length, &force), c.known);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(force, c.force);
    }
}

// A table written to a file and read back.
bool parseText(const std::string& text, SectionTable* table) {
    const std::string path = testSettingsFolder() + "/section-table.txt";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    fputs(text.c_str(), file);
    fclose(file);
    file = fopen(path.c_str(), "rb");
    const bool read = parseSectionTable(file, table);
    fclose(file);
    return read;
}

const char* const wholeTable =
    "profile\tKN mm\n"
    "5 B H t1 t2 fillet_radius\n"
    "6 A IX iy Q ZZ zz\n"
    "2\n"
    "I200  100 200 5.5 8 12   2716 18.4e6 1.34e6 7 1 184000\n"
    "I300\n150 300 6.5 9 13   4678 72.1e6 5.08e6 7 2 481000\n";

TEST(SectionLibraryTables, AWholeTableGivesItsUnitsColumnsAndRows) {
    SectionTable t;
    ASSERT_TRUE(parseText(wholeTable, &t));
    EXPECT_EQ(t.picture, "profile.BMP");
    EXPECT_EQ(t.lengthUnit, 2);
    EXPECT_EQ(t.forceUnit, 1);
    ASSERT_EQ(t.dimensionLabels.size(), 5u);
    EXPECT_EQ(t.dimensionLabels[4], "fillet_ra") << "labels keep 9 characters";
    ASSERT_EQ(t.sectionNames.size(), 2u);
    EXPECT_EQ(t.sectionNames[1], "I300");
    EXPECT_EQ(t.dimensionColumns[2][1], 6.5);
    EXPECT_EQ(t.constantColumnOf[libraryArea], 0);
    EXPECT_EQ(t.constantColumnOf[libraryInertiaZ], 1) << "IX";
    EXPECT_EQ(t.constantColumnOf[libraryInertiaY], 2) << "keys ignore case";
    EXPECT_EQ(t.constantColumnOf[libraryElasticZ], 5) << "the later of two columns";
    EXPECT_EQ(t.constantColumnOf[libraryTorsion], -1);
    EXPECT_EQ(t.constantColumnOf[libraryWeight], -1);
    EXPECT_EQ(t.constantColumns[1][0], 18.4e6);
    EXPECT_EQ(t.constantColumns[5][1], 481000.0);

    SectionTable pictured;
    ASSERT_TRUE(parseText("shape.bmp m kN 1 B 1 A 1 s 1 2", &pictured));
    EXPECT_EQ(pictured.picture, "shape.bmp");
    ASSERT_TRUE(parseText("NONE m kN 1 B 1 A 1 s 1 2", &pictured));
    EXPECT_EQ(pictured.picture, "");
}

TEST(SectionLibraryTables, TablesCutShortOrBeyondTheirLimitsAreRefusedWhole) {
    const std::string head = "None m kN ";
    std::string manyColumns = head + "13";
    for (int k = 0; k < 13; ++k) manyColumns += " d";
    const std::string cases[] = {
        std::string(wholeTable).substr(0, std::string(wholeTable).size() - 12),   // the last row cut short
        head + "1 B 1 A 501",                                                      // more sections than 500
        manyColumns + " 1 A 1 s" + std::string(14, ' ') + "1",                     // 13 dimension columns
        head + "1 B 13 A",                                                         // 13 constant columns
        head + "-1 1 A 0",                                                         // a negative count
        head + "1 B 1 A 1 s 0.5 area",                                             // a value that is no number
        head + "two B 1 A 0",
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        SectionTable t;
        t.sectionNames = {"kept"};
        EXPECT_FALSE(parseText(text, &t));
        ASSERT_EQ(t.sectionNames.size(), 1u) << "nothing of it taken";
    }
}

TEST(SectionLibraryTables, ALongTokenIsCutAfter255Characters) {
    const std::string path = testSettingsFolder() + "/long-token.txt";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(("  \t\n" + std::string(300, 'x') + "\ny").c_str(), file);
    fclose(file);
    file = fopen(path.c_str(), "rb");
    char token[libraryTokenCapacity];
    ASSERT_TRUE(readLibraryToken(file, token));
    EXPECT_EQ(std::string(token), std::string(255, 'x'));
    ASSERT_TRUE(readLibraryToken(file, token));
    EXPECT_EQ(std::string(token), std::string(45, 'x'));
    ASSERT_TRUE(readLibraryToken(file, token));
    EXPECT_EQ(std::string(token), "y");
    EXPECT_FALSE(readLibraryToken(file, token));
    fclose(file);
}

// A one-row table of these labels, dimensions and area (no area column when area < 0).
// With iy > 0 an "IY" column too.
SectionTable oneRow(std::initializer_list<const char*> labels, std::initializer_list<double> dims, double area,
                    double iy = 0) {
    SectionTable t;
    for (int16_t& c : t.constantColumnOf) c = -1;
    for (const char* label : labels) t.dimensionLabels.push_back(label);
    for (double d : dims) t.dimensionColumns.push_back({d});
    if (area >= 0) {
        t.constantColumnOf[libraryArea] = 0;
        t.constantColumns.push_back({area});
    }
    if (iy > 0) {
        t.constantColumnOf[libraryInertiaY] = (int16_t)t.constantColumns.size();
        t.constantColumns.push_back({iy});
    }
    t.sectionNames = {"row"};
    return t;
}

struct ShapeCase {
    const char* what;
    SectionTable table;
    int16_t shape;
};

TEST(SectionLibraryShapes, ARowIsTheShapeItsLabelsNameWhoseAreaItHas) {
    // B 100, H 200, web 5.5, flanges 8: I 2 B tf + (H - 2 tf) tw = 2656, T B tf + (H - tf) tw
    // = 1856 (an L of the same legs has that area and Iz too, but its Iy about its own
    // centroid), a rolled I with its fillets a little more than the plain I.
    const double I = 2 * 100 * 8 + (200 - 16) * 5.5, T = 100 * 8 + 192 * 5.5;
    const double teeIy = 8 * 1e6 / 12 + 192 * 5.5 * 5.5 * 5.5 / 12;
    const ShapeCase cases[] = {
        {"rolled I", oneRow({"B", "H", "t1", "t2", "r"}, {100, 200, 5.5, 8, 12}, 1.02 * I), shapeIBeam},
        {"plain I", oneRow({"b", "h", "T1", "T2"}, {100, 200, 5.5, 8}, I), shapeIBeam},
        {"tee by its Iy", oneRow({"B", "H", "t1", "t2"}, {100, 200, 5.5, 8}, T, teeIy), shapeTee},
        {"tee or angle alike by area", oneRow({"B", "H", "t1", "t2"}, {100, 200, 5.5, 8}, T), -1},
        {"no shape has that area", oneRow({"B", "H", "t1", "t2"}, {100, 200, 5.5, 8}, 5000), -1},
        {"rectangle, not triangle", oneRow({"B", "H"}, {100, 200}, 20000), shapeRectangle},
        {"triangle, not rectangle", oneRow({"B", "H"}, {100, 200}, 10000), shapeTriangle},
        {"B and H without area", oneRow({"B", "H"}, {100, 200}, -1), -1},
        {"a pipe without area", oneRow({"R", "t"}, {50, 4}, -1), shapeHollowCircle},
        {"labels of no shape", oneRow({"D", "tw"}, {50, 4}, 600), -1},
        {"a zero dimension", oneRow({"B", "H", "t1", "t2"}, {100, 200, 0, 8}, I), -1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(matchLibraryRowShape(c.table, 0), c.shape);
    }
    EXPECT_EQ(matchLibraryRowShape(cases[0].table, 1), -1) << "no such row";
}

}  // namespace

namespace {

struct FactorCase {
    const char* what;
    int16_t lengthUnit, shape, orientation;
    double scale;         // dimensions given in metres times this
    double areaFactor;    // the set's area over the shape's
    bool carried;
};

// An I of B 0.125, H 0.25, web 0.006 and flanges 0.009 m stored with a standard section:
// Q / b about z is the half I's first moment over the web, B tf (H - tf) / 2 + tw (H/2 -
// tf)^2 / 2 over tw, in the model's metres whatever the section's unit.
TEST(StandardSectionFactors, ACatalogueIShearsByItsHalfsFirstMomentInTheModelsUnits) {
    const double B = 0.125, H = 0.25, tw = 0.006, tf = 0.009;
    const double zOverB = (B * tf * (H - tf) / 2 + tw * (H / 2 - tf) * (H / 2 - tf) / 2) / tw;
    const double yOverB = ((H - 2 * tf) * tw * tw + 2 * tf * B * B) / 8 / H;
    const double area = 2 * B * tf + (H - 2 * tf) * tw;
    const FactorCase cases[] = {
        {"metres", 0, shapeIBeam, 0, 1.0, 1.0, true},
        {"millimetres", 2, shapeIBeam, 0, 1000.0, 1.0, true},
        {"a rolled section's 5 % more area", 2, shapeIBeam, 0, 1000.0, 1.05, true},
        {"Rotate Left exchanges the axes", 0, shapeIBeam, 3, 1.0, 1.0, true},
        {"an area a fifth off is another section", 0, shapeIBeam, 0, 1.0, 1.2, false},
        {"millimetres taken for metres", 0, shapeIBeam, 0, 1000.0, 1.0, false},
        {"no shape named", 0, 0, 0, 0.0, 1.0, false},
    };
    const UnitSystem kept = currentUnitSystem;
    currentUnitSystem.unitsOn = 1, currentUnitSystem.lengthUnit = 0;
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.what);
        PropertySet set{};
        set.sectionMode = sectionModeStandard;
        set.sectionShape = c.shape;
        set.sectionLengthUnit = c.lengthUnit;
        set.directionCode = (uint16_t)c.orientation;
        const double d[4] = {B, H, tw, tf};
        for (int k = 0; k < 4; ++k) set.sectionValues[k] = d[k] * c.scale;
        set.parameters.sectionArea[0] = area * c.areaFactor;
        double factors[6] = {0, 0, 0, 0, 0, 0};
        ASSERT_EQ(computeMemberSectionFactors(&set, factors), c.carried);
        if (!c.carried) continue;
        const bool turned = c.orientation == 3;
        EXPECT_NEAR(factors[turned ? 1 : 0], zOverB, 1e-12);
        EXPECT_NEAR(factors[turned ? 0 : 1], yOverB, 1e-12);
        EXPECT_NEAR(factors[2], turned ? -H / 2 : -B / 2, 1e-12) << "the outline's extremes";
        EXPECT_NEAR(factors[5], turned ? B / 2 : H / 2, 1e-12);
    }
    currentUnitSystem = kept;
}

}  // namespace

#include "platform/device_contexts.h"
#include "tests/attributes/bmp_file.h"

#include <filesystem>

namespace {

// A table's picture: a whole BMP gives its pixels the right way up; a file missing, a
// name reaching outside the folder or a header claiming more bytes than the file holds
// gives none (the first two with the file notice).
TEST(SectionLibraryPictures, ABmpBesideTheTableIsReadAndABrokenOrOutsideOneIsNot) {
    const std::string folder = testSettingsFolder() + "/picture-library";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> whole = bmpFileBytes(8, 6, quadrantColour);
    ASSERT_TRUE(writeBytes(folder + "/swatch.BMP", whole));
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 20);
    ASSERT_TRUE(writeBytes(folder + "/cut.BMP", cut));
    std::vector<uint8_t> farOffset = whole;
    farOffset[10] = 0xff, farOffset[11] = 0xff;   // pixels beyond the file's end
    ASSERT_TRUE(writeBytes(folder + "/offset.BMP", farOffset));
    ASSERT_TRUE(writeBytes(testSettingsFolder() + "/outside.BMP", whole));

    {
        AnsweredMessageBoxes boxes;
        BitmapRef picture = loadLibraryBitmap((folder + "/").c_str(), "swatch.BMP");
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(boxes.boxes().empty());
        ASSERT_EQ(getBitmapWidth(picture), 8);
        ASSERT_EQ(getBitmapHeight(picture), 6);
        std::vector<uint8_t> pixels((size_t)getBitmapStride(picture) * 6);
        readBitmapPixels(picture, pixels.data(), (int32_t)pixels.size());
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const uint8_t* p = &pixels[(size_t)y * getBitmapStride(picture) + (size_t)x * 4];
                EXPECT_EQ((uint32_t)p[2] | (uint32_t)p[1] << 8 | (uint32_t)p[0] << 16, quadrantColour(x, y))
                    << x << ", " << y;
            }
        deleteGdiObject(picture);
    }
    struct Refused {
        const char* name;
        const char* notice;   // "" for none
    };
    const Refused refused[] = {
        {"gone.BMP", "File opening error. File gone.BMP not found!"},
        {"../outside.BMP", "File opening error. File ../outside.BMP not found!"},
        {"cut.BMP", ""},
        {"offset.BMP", ""},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        AnsweredMessageBoxes boxes;
        EXPECT_EQ(loadLibraryBitmap(folder.c_str(), r.name), nullptr);
        if (r.notice[0]) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, r.notice);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

}  // namespace
