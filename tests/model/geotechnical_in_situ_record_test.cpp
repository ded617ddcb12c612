// The geotechnical edition's in-situ option and point table: saved with the model and
// reopened in either byte order, left out while they are a new model's, and an older
// file without them opening with a new model's option and no table.
#include "tests/model/model_file_fixture.h"

#include "attributes/records/in_situ_stress.h"
#include "model/model_file_layout.h"
#include "platform/product_variants.h"

namespace {

class GeotechnicalInSituRecord : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        keptVariant = productVariant;
        productVariant = variantGeotechnical;
        clear();
    }
    void TearDown() override {
        clear();
        productVariant = keptVariant;
        ModelFileTest::TearDown();
    }
    static void clear() {
        inSituStress.geotechnicalInSituOption = inSituByLayers;
        inSituStress.pointTable = InSituPointTable{};
    }
    bool reopen(const std::string& file) {
        clearModelTables();
        resetModelFileState();
        return readModelFile(file.c_str());
    }
    static int64_t entryOf(const std::string& bytes) { return valueAt<int64_t>(bytes, 120 + 8 * slotGeotechnicalInSitu); }
    int16_t keptVariant = 0;
};

// Two elements, a quad of four points and a triangle of one, three values a point; values
// no single-precision text would keep.
InSituPointTable pointTable() {
    InSituPointTable t{3, {}};
    InSituPointElement quad{7, 4, {}}, triangle{12, 1, {}};
    for (int p = 0; p < 4; ++p) quad.rows.push_back({-10.0 * (p + 1) - 1.0 / 3.0, -5.0 * (p + 1), 0.1 + 0.2});
    triangle.rows.push_back({1e-7, -123456.78901234567, 2.5});
    t.elements = {quad, triangle};
    return t;
}

void expectSameTable(const InSituPointTable& a, const InSituPointTable& b) {
    ASSERT_EQ(a.valuesPerPoint, b.valuesPerPoint);
    ASSERT_EQ(a.elements.size(), b.elements.size());
    for (size_t e = 0; e < a.elements.size(); ++e) {
        EXPECT_EQ(a.elements[e].number, b.elements[e].number);
        EXPECT_EQ(a.elements[e].pointCount, b.elements[e].pointCount);
        EXPECT_EQ(a.elements[e].rows, b.elements[e].rows) << e;
    }
}

TEST_F(GeotechnicalInSituRecord, TheOptionAndPointTableComeBackFromTheFileInEitherByteOrder) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "this byte order");
        inSituStress.geotechnicalInSituOption = inSituAtPoints;
        inSituStress.pointTable = pointTable();
        const std::string file = path("points.mtr");
        writeOtherByteOrder = swapped;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        clear();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopen(file));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(inSituStress.geotechnicalInSituOption, inSituAtPoints);
        expectSameTable(inSituStress.pointTable, pointTable());
    }
    // The zero option without a table is kept too.
    clear();
    inSituStress.geotechnicalInSituOption = inSituZero;
    const std::string file = path("zero.mtr");
    ASSERT_TRUE(writeTo(file));
    clear();
    ASSERT_TRUE(reopen(file));
    EXPECT_EQ(inSituStress.geotechnicalInSituOption, inSituZero);
    EXPECT_TRUE(inSituStress.pointTable.elements.empty());
}

TEST_F(GeotechnicalInSituRecord, ANewModelsOptionAndOtherEditionsWriteNoRecord) {
    const std::string plain = path("plain.mtr");
    ASSERT_TRUE(writeTo(plain));
    EXPECT_EQ(entryOf(bytesOf(plain)), 0);
    productVariant = variantStandard;
    inSituStress.geotechnicalInSituOption = inSituAtPoints;
    inSituStress.pointTable = pointTable();
    const std::string standard = path("standard.mtr");
    ASSERT_TRUE(writeTo(standard));
    EXPECT_EQ(entryOf(bytesOf(standard)), 0);
}

// A file of before the record: its directory entry is 0. It opens, and the option and the
// table of the model open before do not stay.
TEST_F(GeotechnicalInSituRecord, AFileWithoutTheRecordOpensWithANewModelsOption) {
    inSituStress.geotechnicalInSituOption = inSituAtPoints;
    inSituStress.pointTable = pointTable();
    const std::string file = path("older.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    ASSERT_NE(entryOf(bytes), 0);
    setValueAt<int64_t>(bytes, 120 + 8 * slotGeotechnicalInSitu, 0);
    putBytes(file, bytes);
    ASSERT_TRUE(reopen(file));
    EXPECT_EQ(inSituStress.geotechnicalInSituOption, inSituByLayers);
    EXPECT_TRUE(inSituStress.pointTable.elements.empty());
}

// A record whose counts are out of range is refused, and what the model held stays.
TEST_F(GeotechnicalInSituRecord, ARecordWithCountsOutOfRangeIsRefused) {
    inSituStress.geotechnicalInSituOption = inSituAtPoints;
    inSituStress.pointTable = pointTable();
    const std::string file = path("damaged.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string bytes = bytesOf(file);
    const size_t at = (size_t)entryOf(bytes);
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"layout", 0, 2}, {"option", 4, 3}, {"values a point", 8, 11}, {"element count", 12, -1},
        {"point count", 16 + 4, 28}, {"point count zero", 16 + 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = bytes;
        setValueAt<int32_t>(damaged, at + c.offset, c.value);
        putBytes(file, damaged);
        inSituStress.geotechnicalInSituOption = inSituZero;
        inSituStress.pointTable = InSituPointTable{};
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(reopen(file));
        EXPECT_EQ(inSituStress.geotechnicalInSituOption, inSituZero);
        EXPECT_TRUE(inSituStress.pointTable.elements.empty());
    }
}

}  // namespace
