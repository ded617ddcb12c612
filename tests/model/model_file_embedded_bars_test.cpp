// Embedded bar records in the model file: an oblique bar through 2 x 2 x 2 bricks keeps its
// pieces, hosts and natural points through a save and a read in either byte order (the
// read gives the same bytes again); stale records are built before they are written; a
// model without bars writes no section; damaged records are refused with the open model's
// records kept as they were.
#include "tests/model/model_file_fixture.h"

#include "attributes/records/embedded_bars.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "tests/model/saved_bytes.h"

#include <sstream>
#include <string>

namespace {

class ModelFileEmbeddedBars : public ModelFileTest {
protected:
    void TearDown() override {
        discardAllEmbeddedBars();
        ModelFileTest::TearDown();
    }

    // Eight unit bricks sharing their nodes and, on a curve of its own, a bar from
    // (0.1, 0.2, 0.3) to (1.9, 1.7, 1.75) that crosses x, y and z = 1 inside the block.
    void buildBarModel() {
        analysisSettings.structuralKind = elementSolid;
        resolveAnalysisKind();
        PropertySet* concrete = propertySet(elementSolid, 14);
        std::snprintf(concrete->name, sizeof concrete->name, "Concrete");
        PropertySet* steel = propertySet(elementEmbeddedBar, 1);
        std::snprintf(steel->name, sizeof steel->name, "Steel");
        identifyExistingNodes = 1;
        VolumeMesh* block = createVolumeMeshRecord();
        std::snprintf(block->name, sizeof block->name, "Block");
        block->elementCount = 8;
        block->elements = allocateArray<Element*>(8);
        const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int b = 0; b < 8; ++b) {
            Element* brick = createElementRecord(8, 3);
            for (int k = 0; k < 8; ++k)
                brick->nodes[k] = node(b % 2 + corner[k][0], b / 2 % 2 + corner[k][1], b / 4 + corner[k][2]);
            brick->propertySet = concrete;
            block->elements[b] = brick;
        }
        block->nodeCount = 27;
        block->nodes = allocateArray<Node*>(27);
        for (int32_t n = 0; n < 27; ++n) block->nodes[n] = modelTables.nodeTable[n];
        appendVolumeMesh(block);
        identifyExistingNodes = 0;
        Curve* bar = edgeCurve({node(0.1, 0.2, 0.3), node(1.9, 1.7, 1.75)});
        bar->lineElements[0]->propertySet = steel;
        analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = 1;
    }

    // Every record: its curve and bar, then each piece's boundary, host (its place in the
    // block) and natural points.
    static std::string records() {
        std::ostringstream out;
        out.precision(17);
        out << embeddedBarCount << (embeddedBarsStale ? " stale" : "") << "\n";
        const VolumeMesh* block = modelTables.volumeMeshCount > 0 ? modelTables.volumeMeshTable[0] : nullptr;
        for (int32_t k = 0; k < embeddedBarCount; ++k) {
            const EmbeddedBarRecord* r = embeddedBars[k];
            out << (r->curve == modelTables.curveTable[0]) << (r->barElement == r->curve->lineElements[0]) << " n"
                << r->pieceCount << " frame";
            for (double v : r->frameOrigin) out << " " << v;
            for (const auto& row : r->frameAxes)
                for (double v : row) out << " " << v;
            for (int16_t p = 0; p <= r->pieceCount; ++p) {
                out << "\n " << r->boundaries[p];
                if (p == r->pieceCount) break;
                int32_t host = -1;
                for (int32_t e = 0; block && e < block->elementCount; ++e)
                    if (block->elements[e] == r->hosts[p]) host = e;
                out << " host " << host;
                for (const auto& end : r->pieceNaturalCoordinates[p])
                    for (double v : end) out << " " << v;
            }
            out << "\n";
        }
        return out.str();
    }

    static size_t sectionAt(const std::string& bytes, bool otherOrder = false) {
        int64_t slot = valueAt<int64_t>(bytes, 120 + 8 * slotEmbeddedBars);
        return (size_t)(otherOrder ? (int64_t)__builtin_bswap64((uint64_t)slot) : slot);
    }
};

TEST_F(ModelFileEmbeddedBars, RecordsSurviveASaveAndAReadInEitherByteOrder) {
    buildBarModel();
    const std::string bare = path("no-bars.mtr");
    modelTables.curveTable[0]->lineElements[0]->propertySet = nullptr;
    ASSERT_TRUE(writeTo(bare));
    EXPECT_EQ(valueAt<int64_t>(bytesOf(bare), 120 + 8 * slotEmbeddedBars), 0) << "no records, no section";
    modelTables.curveTable[0]->lineElements[0]->propertySet = attributeSetTables.propertySetTable[1];

    // Stale records are built before the save writes them.
    discardAllEmbeddedBars();
    const std::string file = path("bars.mtr");
    ASSERT_TRUE(writeTo(file));
    ASSERT_EQ(embeddedBarCount, 1);
    EXPECT_EQ(embeddedBars[0]->pieceCount, 4) << "three faces crossed inside the block";
    const std::string want = records();
    const std::string good = bytesOf(file);
    const size_t at = sectionAt(good);
    ASSERT_GT(at, 0u);
    EXPECT_EQ(valueAt<int32_t>(good, at), 1);
    EXPECT_EQ(valueAt<int32_t>(good, at + 4), 0) << "curve";
    EXPECT_EQ(valueAt<int32_t>(good, at + 8), 0) << "ordinal";
    EXPECT_EQ(valueAt<int32_t>(good, at + 12), 4) << "pieces";

    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "this byte order");
        writeOtherByteOrder = otherOrder;
        const std::string written = path(otherOrder ? "bars-other.mtr" : "bars-this.mtr");
        ASSERT_TRUE(writeTo(written));
        writeOtherByteOrder = false;
        ASSERT_TRUE(readModelFile(written.c_str()));
        EXPECT_EQ(records(), want);
        const std::string again = path("bars-again.mtr");
        ASSERT_TRUE(writeTo(again));
        EXPECT_EQ(withoutSaveTime(bytesOf(again)), withoutSaveTime(good));
    }

    // A file without the section leaves the records to be built.
    ASSERT_TRUE(readModelFile(bare.c_str()));
    EXPECT_EQ(records(), "0 stale\n");

    ASSERT_TRUE(readModelFile(file.c_str()));
    const size_t firstHost = at + 16 + 12 * 8 + 5 * 8;
    expectDamagesRefused(file, good,
                         {{"record count negative", at, -1, false},
                          {"more records than line elements", at, 2, false},
                          {"curve past the table", at + 4, 1, false},
                          {"ordinal past the chain", at + 8, 1, false},
                          {"no pieces", at + 12, 0, false},
                          {"more pieces than the file holds", at + 12, 1 << 20, false},
                          {"host past the elements", firstHost, 1 << 20, false},
                          {"the bar as its own host", firstHost, 8, false},
                          {"host below none", firstHost, -2, false}},
                         [] { return records(); });
    // Boundaries that run backwards are refused too.
    std::string backwards = good;
    setValueAt<double>(backwards, at + 16 + 12 * 8 + 8, -1.0);
    putBytes(file, backwards);
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
    }
    EXPECT_EQ(records(), want);
}

}  // namespace
