// Field-condition, connectivity and dynamic motion sets in the model file: the three
// field-condition tables in the form of each edition with their time functions, the
// end releases of line elements, and every kind and form of motion, with the links of
// nodes, elements, curves, surface and volume meshes. Saved in either byte order and
// reopened, every set and link comes back; damaged sections are refused with the open
// model kept. Distributor files before version 110 numbered their first-table kinds
// otherwise and kept removed sets in the table.
#include "tests/model/model_file_fixture.h"
#include "tests/model/second_series_bytes.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "geometry/geometry_kinds.h"
#include "model/model_file_layout.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

#include <sstream>

namespace {

// Fixture for the three field-condition tables. The tables, the time stepping values, the product
// variant and the analysis switches are globals of the program, so SetUp brings the first two to a
// known state and TearDown undoes what a test changed. The usual path through a test is build,
// write, dump to text, reopen, dump again and compare.
class ModelFileFieldConditions : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        clearFieldConditionTables();
        applyTimeSteppingDefaults();
        // Kept so that tests can switch editions freely; TearDown and the loops over editions put
        // this value back.
        keptVariant = productVariant;
    }
    // A failed ASSERT leaves a test in the middle of a loop, past its own resets. The variant, the
    // transient and staged switches and all the sets are therefore put back here as well, before
    // the base fixture takes down its part.
    void TearDown() override {
        productVariant = keptVariant;
        analysisSettings.transient = 0;
        analysisSettings.staged = 0;
        clearStageTable();
        clearFieldConditionTables();
        clearAllConnectivitySets();
        clearAllDynamicMotionAssignments();
        ModelFileTest::TearDown();
    }

    static FieldConditionSet* fieldSet(int16_t table, const char* name, int16_t kind, double a, double b) {
        FieldConditionSet* set = appendFieldConditionSet(table, kind, a, b);
        // The name goes in as an argument, not as the format, and is cut to the size of the
        // record's field with its closing zero.
        std::snprintf(set->name, sizeof set->name, "%s", name);
        return set;
    }

    // buildModel with sets in all three tables, each table's sets carried by nodes,
    // elements, curves, surfaces and the volume, and a time function on a first-table set.
    void buildEveryFieldSet() {
        // The first table gets Hot edge and Air at positions 0 and 1, the second Start, the third
        // Level and Spare. Tests rely on these positions and on the counts 2, 1 and 2.
        buildModel();
        FieldConditionSet* hot = fieldSet(0, "Hot edge", heatTemperature, 80.5, 0);
        FieldConditionSet* air = fieldSet(0, "Air", heatConvection, 12.5, 21);
        air->headInPressure = 1;
        const double times[3] = {0, 2.5, 10};
        const double rows[3][2] = {{12.5, 21}, {14, 22}, {9, 18.5}};
        // Each row gives the two values of one time, but a stored row has four places; the next
        // line fills the last one of the second row.
        setFieldConditionSeries(air, 3, times, rows);
        air->series->values[1][3] = 7;   // the unused values travel too
        FieldConditionSet* start = fieldSet(1, "Start", heatTemperature, 15, 0);
        FieldConditionSet* level = fieldSet(2, "Level", 2, 3.75, -2);
        level->subKind = 5;
        level->values[2] = 0.125, level->values[3] = 9;
        level->headInPressure = 1;
        // No record built here is linked to Spare, so it shows that a set without links is written
        // and read as well.
        fieldSet(2, "Spare", 1, 0, 0);

        Node* n0 = modelTables.nodeTable[0];
        // fieldSetA, fieldSetB and fieldSetC point into the first, second and third table in that
        // order. A link to a set of another table would show up as -2 in the dump.
        n0->fieldSetA = hot, n0->fieldSetB = start, n0->fieldSetC = level;
        modelTables.nodeTable[5]->fieldSetA = air;
        SurfaceMesh* sheet = modelTables.surfaceMeshTable[0];
        sheet->fieldSetA = air, sheet->fieldSetB = start, sheet->fieldSetC = level;
        sheet->elements[2]->fieldSetA = hot;
        sheet->elements[3]->fieldSetC = level;
        sheet->elements[1]->fieldSetB = start;
        Curve* edge = modelTables.curveTable[0];
        // The second set goes to the next segment of the same chain, so links are checked segment
        // by segment and not only at the head of a curve.
        edge->fieldSetA = hot, edge->next->fieldSetB = start, edge->fieldSetC = level;
        VolumeMesh* block = modelTables.volumeMeshTable[0];
        block->fieldSetA = air, block->fieldSetB = start, block->fieldSetC = level;
    }

    // Turns every set and every link into text, so that a model can be compared with itself after
    // reopening, when all its records lie at new addresses. A difference then shows in the test
    // output as readable lines.
    static std::string dumpFieldSets() {
        std::ostringstream out;
        // Seventeen significant digits tell any two different doubles apart, so equal text means
        // equal values and not merely close ones.
        out.precision(17);
        for (int t = 0; t < 3; t++)
            for (int i = 0; i < attributeSetTables.fieldConditionTables[t].count; i++) {
                const FieldConditionSet* s = attributeSetTables.fieldConditionTables[t].sets[i];
                out << "table " << t << " '" << s->name << "' " << s->kind << "/" << s->subKind << " flag"
                    << (int)s->headInPressure;
                for (double v : s->values) out << " " << v;
                // A set without a time function adds nothing here, so one that is lost or gained
                // on the way through the file changes the text.
                if (s->series)
                    for (int k = 0; k < s->series->pointCount; k++) {
                        out << " t" << s->series->times[k];
                        for (double v : s->series->values[k]) out << "," << v;
                    }
                out << "\n";
            }
        // Gives a link as the position of its set in table t. No link gives -1 and a pointer that
        // is not in the table gives -2, so a link to a freed set or to a set of another table
        // cannot pass for a missing one. Only addresses are compared; the set itself is not read.
        auto at = [](int t, const FieldConditionSet* s) {
            for (int i = 0; i < attributeSetTables.fieldConditionTables[t].count; i++)
                if (attributeSetTables.fieldConditionTables[t].sets[i] == s) return i;
            return s ? -2 : -1;
        };
        // One generic lambda serves nodes, elements, curves, surface meshes and volume meshes,
        // because their records name the three links alike.
        auto links = [&](const char* what, const auto* r) {
            out << what << " " << at(0, r->fieldSetA) << " " << at(1, r->fieldSetB) << " " << at(2, r->fieldSetC) << "\n";
        };
        for (int i = 0; i < modelTables.nodeCount; i++) links("node", modelTables.nodeTable[i]);
        for (int c = 0; c < modelTables.curveCount; c++)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) links("curve", s);
        for (int m = 0; m < modelTables.surfaceMeshCount; m++) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            links("surface", s);
            for (int i = 0; i < s->elementCount; i++)
                links(" element", s->elements[i]);
        }
        for (int v = 0; v < modelTables.volumeMeshCount; v++) links("volume", modelTables.volumeMeshTable[v]);
        return out.str();
    }

    // Empties the model and the field-condition tables before reading, so that whatever the dump
    // finds afterwards came from the file. Tests of refused files call readModelFile directly
    // instead, since they need the open model to stay.
    bool reopen(const std::string& file) {
        clearModelTables();
        clearFieldConditionTables();
        resetModelFileState();
        return readModelFile(file.c_str());
    }

    int16_t keptVariant = variantStandard;
};

TEST_F(ModelFileFieldConditions, EveryTableReadsBackFieldByFieldInEitherByteOrder) {
    struct Case {
        const char* what;
        bool otherOrder;
        bool transient;
    };
    // Both byte orders are crossed with steady and transient, because the time functions are in
    // the file only for a transient model and their counts and values must be turned too.
    for (const Case& c : {Case{"machine order, steady", false, false}, Case{"other order, steady", true, false},
                          Case{"machine order, transient", false, true}, Case{"other order, transient", true, true}}) {
        SCOPED_TRACE(c.what);
        clearModelTables();
        clearFieldConditionTables();
        resetModelFileState();
        buildEveryFieldSet();
        analysisSettings.transient = c.transient;
        if (!c.transient) {
            // A steady model keeps no time functions: drop the one built.
            FieldConditionSet* air = attributeSetTables.fieldConditionTables[0].sets[1];
            // The two arrays go before the record that holds their addresses. The link is then
            // cleared, so the dump taken before reopening shows no time function, just as the
            // model read from a steady file does.
            freeBlock(air->series->times);
            freeBlock(air->series->values);
            freeBlock(air->series);
            air->series = nullptr;
        }
        std::string file = path(c.otherOrder ? "swapped.mtr" : "native.mtr");
        // The switch is a global that acts on the next write only while it is set, so it goes back
        // to false at once and later files get the machine's order.
        writeOtherByteOrder = c.otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string bytes = bytesOf(file);
        // The count of first-table sets is the 32-bit word at 920 + 4 * 10 = 960. It is 2, stored
        // as 02 00 00 00 or 00 00 00 02; the latter read in the machine's order gives 0x02000000,
        // which proves that the file really was written the other way round.
        EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 10), c.otherOrder ? 0x02000000 : 2);   // summary counts
        std::string before = dumpFieldSets() + dumpModel();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopen(file));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(dumpFieldSets() + dumpModel(), before);
        ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
        EXPECT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
        EXPECT_EQ(attributeSetTables.fieldConditionTables[2].count, 2);
        EXPECT_STREQ(attributeSetTables.fieldConditionTables[0].sets[1]->name, "Air");
        // Air has a time function after reading exactly when the model was transient.
        EXPECT_EQ(attributeSetTables.fieldConditionTables[0].sets[1]->series != nullptr, c.transient);
    }
}

// A transient model's step count, output interval and capacity switch come back in either
// byte order: the transient block is turned to the machine's order like every other.
TEST_F(ModelFileFieldConditions, TheTransientBlockReadsBackInEitherByteOrder) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        clearModelTables();
        clearFieldConditionTables();
        resetModelFileState();
        buildEveryFieldSet();
        // Only the two kinds are taken back from this copy at the end of the pass; the fixture's
        // TearDown resets the transient switch but not the kinds.
        const AnalysisSettings keptKinds = analysisSettings;
        // With no structural part and a plane heat field the model resolves to a field analysis,
        // which isTransientFieldAnalysis needs besides the transient switch.
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneHeat;
        resolveAnalysisKind();
        analysisSettings.transient = 1;
        timeStepCount = 12;
        outputStepInterval = 3;
        consistentCapacity = 1;
        std::string file = path(otherOrder ? "transient-swapped.mtr" : "transient.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        // The open values are overwritten after the write, so the 12, 3 and 1 found after
        // reopening can only have come from the file.
        applyTimeSteppingDefaults();
        consistentCapacity = 0;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopen(file));
        EXPECT_TRUE(isTransientFieldAnalysis());
        EXPECT_EQ(timeStepCount, 12);
        EXPECT_EQ(outputStepInterval, 3);
        EXPECT_EQ(consistentCapacity, 1);
        // The four stored words are the transient switch, the output interval, the step count and
        // the capacity switch. A word left in the other order would stand out: 12 would read as 12
        // * 256 = 3072 and 3 as 768.
        const int16_t* w = modelFileState.storedAnalysisSettings.transientWords;
        EXPECT_EQ(std::vector<int16_t>(w, w + 4), (std::vector<int16_t>{1, 3, 12, 1}));
        analysisSettings.structuralKind = keptKinds.structuralKind;
        analysisSettings.fieldKind = keptKinds.fieldKind;
        resolveAnalysisKind();
    }
}

// Curves that hold nodes but no line elements (the edges of a heat model's meshes, where
// its temperatures are set) come back from the file with their sets, whatever their kind,
// in plane and volume models alike.
TEST_F(ModelFileFieldConditions, CurvesWithoutLineElementsComeBackWithTheirSets) {
    // One curve to add to the built model. The nodes are given by position in the node table, and
    // a closed circle names its first node again at the end, so {0, 1, 4, 3, 0} makes five entries
    // on four nodes.
    struct Case {
        const char* what;
        int16_t kind;
        std::vector<int> nodes;   // positions in the node table
        bool endPoints;
        bool solid;
    };
    const Case cases[] = {
        {"plane, straight edge without end points", curveStraightLine, {0, 1, 2}, false, false},
        {"plane, arc with end points", curveThreePointArc, {0, 3, 6}, true, false},
        {"plane, closed circle", curveCounterClockwiseCircle, {0, 1, 4, 3, 0}, false, false},
        {"plane, point curve on one node", curvePoint, {4}, false, false},
        {"volume, straight edge without end points", curveStraightLine, {9, 10}, false, true},
        {"volume, arc with end points", curveThreePointArc, {9, 10, 11}, true, true},
        {"volume, closed circle", curveClockwiseCircle, {9, 10, 11, 12, 9}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearModelTables();
        clearFieldConditionTables();
        resetModelFileState();
        buildEveryFieldSet();
        analysisSettings.transient = 1;   // keeps the time function built
        if (c.solid) takeAsSolidModel();
        // Appended behind Hot edge and Air, this set takes position 2 of the first table, so the
        // curve's link cannot come back right by falling to the first entry.
        FieldConditionSet* edgeSet = fieldSet(0, "Edge", heatTemperature, 20, 0);
        // Position 1 of the third table is the set named Spare, which nothing else in the model is
        // linked to.
        FieldConditionSet* level = attributeSetTables.fieldConditionTables[2].sets[1];
        // The curve is given nodes but no line elements, so the file has to keep it for its own
        // sake and cannot rebuild it from elements.
        Curve* bare = createCurveRecord();
        bare->kind = c.kind;
        bare->nodeCount = (int16_t)c.nodes.size();
        // The curve holds its own array of node addresses while the nodes belong to the model's
        // table. The array has to match nodeCount, the repeated node of a closed circle included.
        bare->nodes = allocateArray<Node*>(bare->nodeCount);
        for (size_t i = 0; i < c.nodes.size(); i++) bare->nodes[i] = modelTables.nodeTable[c.nodes[i]];
        if (c.endPoints) {
            bare->endPoints[0] = modelTables.pointTable[0];
            bare->endPoints[1] = modelTables.pointTable[1];
        }
        bare->fieldSetA = edgeSet;
        bare->fieldSetC = level;
        bare->boundarySet = attributeSetTables.boundarySetTable[0];
        appendCurve(bare);
        // Counted after the append, so the added curve is the last one, at position curves - 1,
        // and must be found there again after reopening.
        const int32_t curves = modelTables.curveCount;
        const std::string file = path("bare-curve.mtr");
        ASSERT_TRUE(writeTo(file));
        const std::string before = dumpFieldSets() + dumpModel();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopen(file));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(modelTables.curveCount, curves);
        // A lost curve would make the index below wrong. Going on to the next case, instead of
        // ending the test, still reports the other kinds of curve.
        if (modelTables.curveCount != curves) continue;
        const Curve* back = modelTables.curveTable[curves - 1];
        EXPECT_EQ(back->kind, c.kind);
        EXPECT_EQ(back->lineElementCount, 0);
        EXPECT_EQ(back->nodeCount, (int16_t)c.nodes.size());
        // The checks that follow read through this link, so a missing set is reported and the case
        // is left before they run.
        if (!back->fieldSetA) {
            ADD_FAILURE() << "the curve lost its set";
            continue;
        }
        EXPECT_STREQ(back->fieldSetA->name, "Edge");
        EXPECT_EQ(back->fieldSetA->kind, heatTemperature);
        EXPECT_EQ(back->fieldSetA->values[0], 20.0);
        EXPECT_EQ(back->fieldSetC, attributeSetTables.fieldConditionTables[2].sets[1]);
        EXPECT_EQ(dumpFieldSets() + dumpModel(), before);
    }
}

// Checks the bytes themselves, which a round trip cannot do: a writer and a reader that share the
// same mistake would still agree with each other.
TEST_F(ModelFileFieldConditions, FirstTableRecordFollowsTheLayout) {
    buildModel();
    FieldConditionSet* set = fieldSet(0, "Wall", heatFlux, 6.5, 0);
    set->headInPressure = 1;
    std::string file = path("layout.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    // The header holds a table of 64-bit section positions from byte 120 on, one for each slot,
    // and 0 would mean that the section is absent.
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotFieldConditionSets);
    ASSERT_GT(at, 0);
    EXPECT_EQ(valueAt<int32_t>(bytes, at), 5);   // "Wall" and its zero
    // Past the 4-byte length and the five bytes of the name the record has its kind at 0, two
    // doubles at 2 and 10, and the flag at 18, which is 2 + 16.
    at += 4 + 5;
    EXPECT_EQ(valueAt<int16_t>(bytes, at), heatFlux);
    EXPECT_EQ(valueAt<double>(bytes, at + 2), 6.5);
    EXPECT_EQ(valueAt<int16_t>(bytes, at + 2 + 16), 1);
}

// The editions write their own forms: the geotechnical edition a long first-table
// record and no third table, the pre- and post-processing edition kinds 3 and 4 one up.
TEST_F(ModelFileFieldConditions, EachEditionReadsBackItsOwnForm) {
    // What one edition is expected to put in the file: the number of third-table sets in the
    // summary and the kind number of the one first-table set.
    struct Case {
        const char* what;
        int16_t variant;
        int32_t thirdTableCount;
        int16_t kindOnFile;
    };
    const Case cases[] = {{"geotechnical", variantGeotechnical, 0, heatFlux},
                          {"pre- and post-processing", variantPreAndPostProcessing, 0, heatFlux + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearModelTables();
        clearFieldConditionTables();
        resetModelFileState();
        productVariant = c.variant;
        buildModel();
        // The set is given a sub-kind and four values although only the long record has room for
        // all of them; what comes back shows which form was used.
        FieldConditionSet* wall = fieldSet(0, "Wall", heatFlux, 6.5, 2);
        wall->subKind = 4;
        wall->values[2] = 1.25, wall->values[3] = -3;
        fieldSet(1, "Start", 1, 15, 0);
        fieldSet(2, "Level", 2, 3, 0);
        modelTables.nodeTable[3]->fieldSetC = attributeSetTables.fieldConditionTables[2].sets[0];
        std::string file = path("edition.mtr");
        ASSERT_TRUE(writeTo(file));
        std::string bytes = bytesOf(file);
        // The word at 920 + 4 * 70 = 1200 counts the third table. It is 0 for both editions even
        // though a set stands in that table in memory.
        EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 70), c.thirdTableCount);
        int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotFieldConditionSets);
        // The kind follows the 4-byte length and the five bytes of "Wall", so it lies 9 bytes into
        // the section. The pre- and post-processing edition stores it one higher.
        EXPECT_EQ(valueAt<int16_t>(bytes, at + 4 + 5), c.kindOnFile);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopen(file));
        ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 1);
        const FieldConditionSet* read = attributeSetTables.fieldConditionTables[0].sets[0];
        // Both editions must give the same kind in memory, so the reader has to take back the step
        // of one that the writer added.
        EXPECT_EQ(read->kind, heatFlux);
        EXPECT_EQ(read->values[0], 6.5);
        EXPECT_EQ(read->values[1], 2);
        bool longForm = c.variant == variantGeotechnical;
        // The geotechnical record brings back sub-kind 4 and the fourth value -3. The short record
        // holds neither, and the set read from it has zeros there.
        EXPECT_EQ(read->subKind, longForm ? 4 : 0);
        EXPECT_EQ(read->values[3], longForm ? -3 : 0);
        EXPECT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
        EXPECT_EQ(attributeSetTables.fieldConditionTables[2].count, 0);
        // The third table was not written, so the node's link to it must come back empty rather
        // than point to a set that no longer exists.
        EXPECT_EQ(modelTables.nodeTable[3]->fieldSetC, nullptr);
    }
}

// Five first-table sets on the five nodes of an edge, stored with kinds 1, 4, 6, 5, 2 in a file of the
// version (from 200 the bytes as written, below it rewritten as the series 100 to 126
// wrote them). In the distributor edition before 110, kinds 4 and 5 are today's 5 and 6
// and kind 6 is a removed set: it leaves the table, its node has none, and the later sets
// move up with their nodes. From 110, and in the standard edition, the kinds stand.
TEST_F(ModelFileFieldConditions, DistributorFilesBefore110TakeTheirKindsAndDropTheirRemovedSets) {
    // The field named old marks the files whose kinds have to be translated: distributor edition
    // and version below 110. The standard edition at 109 shows that the version alone is not
    // enough, the distributor edition at 110 that the edition alone is not.
    struct Case {
        const char* what;
        int16_t variant;
        int16_t version;
        bool old;
    };
    const Case cases[] = {{"distributor 109", variantDistributor, 109, true},
                          {"distributor 101", variantDistributor, 101, true},
                          {"distributor 110", variantDistributor, 110, false},
                          {"distributor 200", variantDistributor, 200, false},
                          {"standard 109", variantStandard, 109, false}};
    const char* names[5] = {"Head", "Flux", "Gone", "Open", "Last"};
    const int16_t stored[5] = {1, 4, 6, 5, 2};
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", other byte order" : ""));
            clearModelTables();
            clearFieldConditionTables();
            resetModelFileState();
            productVariant = c.variant;
            std::vector<Node*> nodes;
            for (int k = 0; k < 5; k++) {
                nodes.push_back(node(k, 0));
                // The values carry the stored position k, so set 3 has 13 and 1.5. They show which
                // set arrived even where its kind and position have changed.
                nodes.back()->fieldSetA = fieldSet(0, names[k], stored[k], 10.0 + k, 0.5 * k);
            }
            edgeCurve(nodes);   // the nodes stay with the mesh edge they lie on
            writeOtherByteOrder = swapped;
            // The file is first written as version 200, because rewriteAs starts from those bytes
            // to make the older form; the 200 case uses them unchanged.
            writtenModelFileVersion = 200;
            const std::string file = path("distributor.mtr");
            ASSERT_TRUE(writeTo(file));
            writtenModelFileVersion = currentModelFileVersion;
            writeOtherByteOrder = false;
            SecondSeriesBytes bytes;
            bytes.bytes = bytesOf(file);
            // The rewriting has to read and write words in the order of the file, so it is told
            // which one was used.
            bytes.otherOrder = swapped;
            if (c.version < 200) { ASSERT_TRUE(bytes.rewriteAs(c.version)); }
            putBytes(file, bytes.bytes);

            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(reopen(file));
            ASSERT_EQ(modelFileState.modelFileVersion, c.version);
            const FieldConditionTable& t = attributeSetTables.fieldConditionTables[0];
            // For each place in the table after reading, the stored position of the set expected
            // there. In an old file place 2 holds stored set 3, "Open", whose kind 5 has become 6,
            // while "Flux" has gone from 4 to 5.
            const std::vector<int> kept = c.old ? std::vector<int>{0, 1, 3, 4} : std::vector<int>{0, 1, 2, 3, 4};
            const std::vector<int16_t> kinds = c.old ? std::vector<int16_t>{1, 5, 6, 2} : std::vector<int16_t>{1, 4, 6, 5, 2};
            ASSERT_EQ(t.count, (int32_t)kept.size());
            for (size_t i = 0; i < kept.size(); i++) {
                SCOPED_TRACE(names[kept[i]]);
                EXPECT_STREQ(t.sets[i]->name, names[kept[i]]);
                EXPECT_EQ(t.sets[i]->kind, kinds[i]);
                EXPECT_EQ(t.sets[i]->values[0], 10.0 + kept[i]);
                EXPECT_EQ(t.sets[i]->values[1], 0.5 * kept[i]);
            }
            ASSERT_EQ(modelTables.nodeCount, 5);
            for (int k = 0; k < 5; k++) {
                SCOPED_TRACE(k);
                const FieldConditionSet* set = modelTables.nodeTable[k]->fieldSetA;
                // Only the third node was linked to the removed set. The node behind it must still
                // name "Open", although that set moved from position 3 to 2; a link resolved by
                // stored position after the removal would give "Last".
                if (c.old && k == 2) {
                    EXPECT_EQ(set, nullptr);
                } else {
                    ASSERT_NE(set, nullptr);
                    EXPECT_STREQ(set->name, names[k]);
                }
            }
            // Saved again, the model writes the sets it kept and reads them back the same.
            const std::string before = dumpFieldSets();
            // This file has the current version, so its kinds must be read as they stand. The dump
            // holds the kinds, and translating them a second time would make the two texts differ.
            const std::string again = path("distributor-again.mtr");
            ASSERT_TRUE(writeTo(again));
            ASSERT_TRUE(reopen(again));
            EXPECT_EQ(dumpFieldSets(), before);
            productVariant = keptVariant;
        }
    }
}

// A staged version-109 file whose stage rows name the removed set and the sets behind
// it. The distributor edition runs no stages: it leaves the stage section aside, so no
// row can keep the freed set or name a set by the position it had before the removal.
// The standard edition takes the rows, each to the set at the position it names.
TEST_F(ModelFileFieldConditions, StageRowsNamingTheRemovedSetOrALaterOneOfADistributorFileBefore110) {
    // The same five names and kinds as in the test without stages: position 2 is the set that the
    // distributor edition removes, 3 and 4 are the ones that move up.
    const char* names[5] = {"Head", "Flux", "Gone", "Open", "Last"};
    const int16_t stored[5] = {1, 4, 6, 5, 2};
    // Per node, the set of each of the two stages, by stored position; the first is
    // the node's own, as the node's record holds it.
    const int rows[5][2] = {{0, 2}, {1, 4}, {2, 3}, {3, 2}, {4, 3}};
    for (int16_t variant : {variantDistributor, variantStandard}) {
        for (bool swapped : {false, true}) {
            const bool distributor = variant == variantDistributor;
            SCOPED_TRACE(std::string(distributor ? "distributor" : "standard") + (swapped ? ", other byte order" : ""));
            clearModelTables();
            clearFieldConditionTables();
            resetModelFileState();
            clearStageTable();
            // The file is built and written in the standard edition whichever one reads it, since
            // the distributor edition runs no stages and could not supply the stage rows.
            productVariant = variantStandard;
            std::vector<Node*> nodes;
            std::vector<FieldConditionSet*> sets;
            for (int k = 0; k < 5; k++) {
                nodes.push_back(node(k, 0));
                sets.push_back(fieldSet(0, names[k], stored[k], 10.0 + k, 0.5 * k));
                nodes.back()->fieldSetA = sets.back();
            }
            edgeCurve(nodes);
            analysisSettings.staged = 1;
            for (int s = 0; s < 2; s++) ASSERT_TRUE(createStage());
            for (int k = 0; k < 5; k++) {
                // The per-stage links of a node exist only once stages have been created, so the
                // array is checked before it is filled.
                ASSERT_NE(nodes[k]->stageFieldSetsA, nullptr);
                // Rows name sets by stored position: node 1 gets "Flux" in the first stage and
                // "Last" in the second, node 0 gets "Head" and then the removed "Gone".
                for (int s = 0; s < 2; s++) nodes[k]->stageFieldSetsA[s] = sets[rows[k][s]];
            }
            writeOtherByteOrder = swapped;
            writtenModelFileVersion = 200;
            const std::string file = path("distributor-staged.mtr");
            ASSERT_TRUE(writeTo(file));
            writtenModelFileVersion = currentModelFileVersion;
            writeOtherByteOrder = false;
            SecondSeriesBytes bytes;
            bytes.bytes = bytesOf(file);
            bytes.otherOrder = swapped;
            ASSERT_TRUE(bytes.rewriteAs(109, 1));
            putBytes(file, bytes.bytes);
            // The stage rows as stored: the sets' positions in the file.
            analysisSettings.staged = 0;
            // reopen does not clear the stage table. It is emptied here, with the staged switch
            // off, so that any stages found afterwards were read from the file.
            clearStageTable();

            // From here on the edition under test is in force, for the reading as well as for the
            // second write further down.
            productVariant = variant;
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(reopen(file));
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
            ASSERT_EQ(modelFileState.modelFileVersion, 109);
            const FieldConditionTable& t = attributeSetTables.fieldConditionTables[0];
            // The distributor edition drops "Gone" and keeps four sets; the standard edition keeps
            // all five with their kinds as stored.
            ASSERT_EQ(t.count, distributor ? 4 : 5);
            // Compares addresses without reading through them, so a link to a set that has been
            // freed is caught before its name or kind is looked at.
            auto inTable = [&t](const FieldConditionSet* set) {
                for (int32_t i = 0; i < t.count; i++)
                    if (t.sets[i] == set) return true;
                return false;
            };
            ASSERT_EQ(modelTables.nodeCount, 5);
            for (int k = 0; k < 5; k++) {
                SCOPED_TRACE(names[k]);
                const Node* n = modelTables.nodeTable[k];
                if (distributor && k == 2) {
                    EXPECT_EQ(n->fieldSetA, nullptr);
                } else {
                    ASSERT_TRUE(n->fieldSetA && inTable(n->fieldSetA));
                    EXPECT_STREQ(n->fieldSetA->name, names[k]);
                }
                // Without stages the node must have no per-stage array at all. The other checks of
                // the loop read that array and are left out for this edition.
                if (distributor) {
                    EXPECT_EQ(n->stageFieldSetsA, nullptr);
                    continue;
                }
                ASSERT_NE(n->stageFieldSetsA, nullptr);
                for (int s = 0; s < 2; s++) {
                    ASSERT_TRUE(inTable(n->stageFieldSetsA[s])) << "stage " << s;
                    // The name is looked up through the stored row: node 4 in the second stage has
                    // row value 3, so the set there must be "Open" with kind 5.
                    EXPECT_STREQ(n->stageFieldSetsA[s]->name, names[rows[k][s]]) << "stage " << s;
                    EXPECT_EQ(n->stageFieldSetsA[s]->kind, stored[rows[k][s]]) << "stage " << s;
                }
            }
            // The switch and the stage count have to agree with the rows: both are 0 where the
            // section was left aside, 1 and 2 where it was read.
            EXPECT_EQ(analysisSettings.staged, distributor ? 0 : 1);
            EXPECT_EQ(stageTables.stageCount, distributor ? 0 : 2);
            // Saved again, the model reads back the same.
            const std::string before = dumpFieldSets();
            const std::string again = path("distributor-staged-again.mtr");
            ASSERT_TRUE(writeTo(again));
            ASSERT_TRUE(reopen(again));
            EXPECT_EQ(dumpFieldSets(), before);
            // The next pass builds its model as a fresh one, so the stages are dropped before the
            // edition is put back.
            analysisSettings.staged = 0;
            clearStageTable();
            productVariant = keptVariant;
        }
    }
}

TEST_F(ModelFileFieldConditions, DamagedSectionsAreRefusedAndTheOpenModelStays) {
    // Time functions are written for transient models only, and two of the damages below need
    // their counts in the file.
    analysisSettings.transient = 1;
    buildEveryFieldSet();
    std::string file = path("damaged.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    // Taken while the undamaged model is open; it must still be this text after each file that is
    // refused.
    std::string openModel = dumpFieldSets() + dumpModel();
    int64_t at = valueAt<int64_t>(good, 120 + 8 * slotFieldConditionSets);
    // "Hot edge": name, kind, two values, flag, then its empty time function.
    size_t airName = (size_t)at + 4 + 9 + 2 + 16 + 2 + 2;
    size_t airPoints = airName + 4 + 4 + 2 + 16 + 2;
    // Guards the sums above: if the record form changes, the test stops here instead of damaging
    // bytes that mean something else.
    ASSERT_EQ(valueAt<int32_t>(good, airName), 4);   // "Air" and its zero
    auto dump = [] { return dumpFieldSets() + dumpModel(); };
    // Each entry names a damage, the byte position, the value put there and whether the word is a
    // short one; only the time function counts, which take two bytes, are marked true. The values
    // try both ends: negative, and far more than the file can hold.
    expectDamagesRefused(file, good,
                         {{"first table count past the data", 920 + 4 * 10, 1 << 27, false},
                          {"third table count negative", 920 + 4 * 70, -1, false},
                          {"name longer than its field", (size_t)at, 65, false},
                          {"time function count negative", airPoints, -2, true},
                          {"time function count past the data", airPoints, 30000, true}},
                         dump);
    // Files cut short at three places: at + 3 within the length of the first name, at + 40 after
    // the first letter of "Air", and airPoints + 5 just behind the time function's count, within
    // its data.
    for (int64_t end : {at + 3, at + 40, (int64_t)airPoints + 5}) {
        SCOPED_TRACE(end);
        putBytes(file, good.substr(0, (size_t)end));
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(dumpFieldSets() + dumpModel(), openModel);
    }
}

// Adds connectivity and dynamic motion sets to the field-condition fixture. It needs no TearDown
// of its own, because the inherited one already clears both kinds of set.
class ModelFileMotionSets : public ModelFileFieldConditions {
protected:
    static DynamicMotionSet* motion(const char* name, int16_t kind, int16_t form) {
        DynamicMotionSet* set = appendDynamicMotionSet();
        std::snprintf(set->name, sizeof set->name, "%s", name);
        set->motionType = kind;
        set->motionState = form;
        // Every kind and direction gets its own number, so swapped directions or records show in
        // the dump: a kind numbered 2 has 23.5 in direction 3.
        for (int d = 0; d < motionDirectionCount; d++) set->values[d] = kind * 10 + d + 0.5;
        return set;
    }

    // buildModel with two connectivity sets on the frame chain's elements and a motion set
    // of every kind and form on nodes and a curve.
    void buildEveryMotionSet() {
        buildModel();
        ConnectivitySet* pinned = appendConnectivitySet();
        std::snprintf(pinned->name, sizeof pinned->name, "Pinned start");
        // One set releases the start only and the other both ends, so exchanged or merged flags
        // cannot go unnoticed.
        pinned->endRelease[startReleased] = 1;
        ConnectivitySet* both = appendConnectivitySet();
        std::snprintf(both->name, sizeof both->name, "Both ends");
        both->endRelease[startReleased] = both->endRelease[endReleased] = 1;
        Curve* edge = modelTables.curveTable[0];
        edge->lineElements[0]->connectivitySet = pinned;
        edge->next->lineElements[0]->connectivitySet = both;

        DynamicMotionSet* history = motion("History", motionAcceleration, motionTable);
        // The history has two rows, stored one behind the other in a flat array: direction d of
        // row r is at r * motionDirectionCount + d. Row 1 runs 1, 0.5, 0 and so on, at time 0.25.
        allocateMotionHistory(history, 2);
        for (int r = 0; r < 2; r++) {
            history->times[r] = 0.25 * r;
            for (int d = 0; d < motionDirectionCount; d++) history->rows[r * motionDirectionCount + d] = r - d * 0.5;
        }
        for (double& v : history->values) v = 0;   // a history keeps no direction values
        DynamicMotionSet* shake = motion("Shake", motionDisplacement, motionHarmonic);
        shake->harmonicStart = 0.5, shake->harmonicPhase = 0.125, shake->harmonicFrequency = 6.25;
        motion("Start", motionVelocity, motionInitial);
        motion("Damper", motionDashpot, 0)->valuesPerUnitArea = 1;
        motion("Mass", motionNodalMass, 0);
        motion("Tilted mass", motionDirectionalMass, 0);
        // Set i goes to node i + 1, so the six sets lie on nodes 1 to 6 while node 0 has none and
        // must come back without one.
        for (int i = 0; i < attributeSetTables.dynamicMotionSetCount; i++)
            modelTables.nodeTable[i + 1]->dynamicMotionSet = attributeSetTables.dynamicMotionSetTable[i];
        edge->dynamicMotionSet = shake;
    }

    // The counterpart of dumpFieldSets for the two other families of sets, also with links given
    // as positions. Tests join it with dumpModel, so a change in the rest of the model is noticed
    // too.
    static std::string dumpMotionSets() {
        std::ostringstream out;
        out.precision(17);
        for (int i = 0; i < attributeSetTables.connectivitySetCount; i++) {
            const ConnectivitySet* s = attributeSetTables.connectivitySetTable[i];
            out << "joint '" << s->name << "' " << (int)s->endRelease[0] << (int)s->endRelease[1] << "\n";
        }
        for (int i = 0; i < attributeSetTables.dynamicMotionSetCount; i++) {
            const DynamicMotionSet* s = attributeSetTables.dynamicMotionSetTable[i];
            out << "motion '" << s->name << "' " << s->motionType << "/" << s->motionState << " h" << s->harmonicStart << ","
                << s->harmonicPhase << "," << s->harmonicFrequency << " area" << (int)s->valuesPerUnitArea;
            for (double v : s->values) out << " " << v;
            // Only a history has steps; for the other forms the loop does not run and the line
            // ends with the direction values.
            for (int r = 0; r < s->stepCount; r++) {
                out << " t" << s->times[r];
                for (int d = 0; d < motionDirectionCount; d++) out << "," << s->rows[r * motionDirectionCount + d];
            }
            out << "\n";
        }
        // Uses the same codes as the field-condition links: -1 for no set, -2 for a pointer that
        // is not in the table.
        auto motionAt = [](const DynamicMotionSet* s) {
            for (int i = 0; i < attributeSetTables.dynamicMotionSetCount; i++)
                if (attributeSetTables.dynamicMotionSetTable[i] == s) return i;
            return s ? -2 : -1;
        };
        for (int i = 0; i < modelTables.nodeCount; i++) out << "node " << motionAt(modelTables.nodeTable[i]->dynamicMotionSet) << "\n";
        for (int c = 0; c < modelTables.curveCount; c++)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
                out << "curve " << motionAt(s->dynamicMotionSet);
                // The end releases belong to the line elements and not to the curve, so each
                // element of a segment adds its own position to the line.
                for (int k = 0; k < s->lineElementCount; k++) {
                    const ConnectivitySet* joint = s->lineElements[k]->connectivitySet;
                    int at = -1;
                    for (int i = 0; i < attributeSetTables.connectivitySetCount; i++)
                        if (attributeSetTables.connectivitySetTable[i] == joint) at = i;
                    out << " joint " << at;
                }
                out << "\n";
            }
        return out.str();
    }

    // Clears the two families that reopen does not touch, then lets it do the rest, so none of the
    // sets compared afterwards can be left over from the model that was written.
    bool reopenWithMotions(const std::string& file) {
        clearAllConnectivitySets();
        clearAllDynamicMotionAssignments();
        return reopen(file);
    }
};

TEST_F(ModelFileMotionSets, EveryKindAndFormReadsBackInEitherByteOrder) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        // The second pass starts while the sets read in the first are still there. They have to
        // go, or they would add to the 2 and 6 counted at the end.
        clearAllConnectivitySets();
        clearAllDynamicMotionAssignments();
        clearModelTables();
        resetModelFileState();
        buildEveryMotionSet();
        std::string file = path(otherOrder ? "swapped.mtr" : "native.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        // Taken before the model is cleared. It covers the sets, their links and the rest of the
        // model, so one comparison checks everything that came back.
        std::string before = dumpMotionSets() + dumpModel();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopenWithMotions(file));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(dumpMotionSets() + dumpModel(), before);
        EXPECT_EQ(attributeSetTables.connectivitySetCount, 2);
        EXPECT_EQ(attributeSetTables.dynamicMotionSetCount, 6);
    }
}

TEST_F(ModelFileMotionSets, RecordsFollowTheLayout) {
    buildModel();
    ConnectivitySet* joint = appendConnectivitySet();
    std::snprintf(joint->name, sizeof joint->name, "Hinge");
    joint->endRelease[endReleased] = 1;
    DynamicMotionSet* history = motion("Run", motionDisplacement, motionTable);
    allocateMotionHistory(history, 1);
    history->times[0] = 2;
    // Index 6 is the last of the seven directions, so finding this value in the file also fixes
    // the length of a row.
    history->rows[6] = 3;
    std::string file = path("layout.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    // The summary words at 920 + 4 * 9 = 956 and 920 + 4 * 12 = 968 count the connectivity sets
    // and the motion sets.
    EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 9), 1);
    EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 12), 1);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotConnectivitySets);
    EXPECT_EQ(valueAt<int32_t>(bytes, at), 6);   // "Hinge" and its zero
    // The two releases are single bytes behind the name, start first: 0 at byte 10 of the section
    // and 1 at byte 11.
    EXPECT_EQ(bytes[at + 4 + 6], 0);
    EXPECT_EQ(bytes[at + 4 + 6 + 1], 1);
    at = valueAt<int64_t>(bytes, 120 + 8 * slotDynamicMotionSets);
    at += 4 + 4;   // "Run" and its zero
    // Kind, form and number of rows are three 16-bit words, so the first time lies at 6 and the
    // directions of its row follow from 14 on.
    EXPECT_EQ(valueAt<int16_t>(bytes, at), motionDisplacement);
    EXPECT_EQ(valueAt<int16_t>(bytes, at + 2), motionTable);
    EXPECT_EQ(valueAt<int16_t>(bytes, at + 4), 1);
    EXPECT_EQ(valueAt<double>(bytes, at + 6), 2.0);
    // The seventh direction is at 6 + 8 + 6 * 8 = 62. The row ends 8 bytes later, at 6 + 8 + 56 =
    // 70, where the next section present in the file must begin: nodal loads or, if their position
    // is 0, seepage nodes.
    EXPECT_EQ(valueAt<double>(bytes, at + 6 + 8 + 6 * 8), 3.0);
    // A history is the end of its record: the file ends the section there.
    EXPECT_EQ(at + 6 + 8 + 56, valueAt<int64_t>(bytes, 120 + 8 * slotNodalLoads) > 0
                                   ? valueAt<int64_t>(bytes, 120 + 8 * slotNodalLoads)
                                   : valueAt<int64_t>(bytes, 120 + 8 * slotSeepageNodes));
}

TEST_F(ModelFileMotionSets, DamagedSectionsAreRefusedAndTheOpenModelStays) {
    buildEveryMotionSet();
    std::string file = path("damaged.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    int64_t motions = valueAt<int64_t>(good, 120 + 8 * slotDynamicMotionSets);
    // The history is the first motion record: 4 bytes of length, 8 for "History" and its zero,
    // then kind and form with 2 bytes each, so its row count is 16 bytes into the section.
    size_t historyRows = (size_t)motions + 4 + 8 + 2 + 2;
    // Makes sure the position is right before it is overwritten; the history was built with two
    // rows.
    ASSERT_EQ(valueAt<int16_t>(good, historyRows), 2);
    // The first two damages hit the counts in the summary, the others the first motion record. The
    // row count is a 16-bit word, hence the true and the limit of 32000. The dump compared after
    // each refusal includes the motion sets and their links.
    expectDamagesRefused(file, good,
                         {{"connectivity count past the data", 920 + 4 * 9, 1 << 28, false},
                          {"motion count negative", 920 + 4 * 12, -3, false},
                          {"motion name longer than its field", (size_t)motions, 200, false},
                          {"history rows negative", historyRows, -1, true},
                          {"history rows past the data", historyRows, 32000, true}},
                         [] { return dumpMotionSets() + dumpModel(); });
}

}  // namespace
