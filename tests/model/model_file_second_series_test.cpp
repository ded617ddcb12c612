// Model files of versions 100 to 126, made from a version-200 file by rewriting its bytes
// the way those programs laid them out: each reads back with what those versions kept and
// the defaults for what they did not, and the bar and the strip in them solve to their
// closed forms.
#include "tests/analysis/solved_model_fixture.h"
#include "tests/model/second_series_bytes.h"

#include "tests/support/test_support.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/loads.h"
#include "model/attribute_set_sections.h"
#include "analysis/drivers/seepage_slope.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/water_table_sections.h"
#include "model/stage_table.h"
#include "results/unit_system.h"

#include <cstdio>
#include <fstream>

namespace {

class SecondSeriesFiles : public SolvedModel {
protected:
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        writtenSurfaceMeshRecordVersion = surfaceMeshRecordWords;
        SolvedModel::TearDown();
    }
    // Saves the built model as version 200 with a chosen unit system, a load factor of
    // 2.5, a stored option real and a gravity of 9.5, then rewrites it as the version.
    std::string saveAs(int32_t version) {
        for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++)
            attributeSetTables.loadSetTable[i]->timeSeriesScale = 2.5;
        currentUnitSystem = UnitSystem{1, 2, 1, 1, 2};
        modelFileState.storedAnalysisSettings.optionReals[6] = 0.5;
        modelFileState.gravityAcceleration = 9.5;
        const std::string file = folder + "/series-" + std::to_string(version) + ".mtr";
        writtenModelFileVersion = 200;
        EXPECT_TRUE(saveModelToPath(file.c_str()));
        writtenModelFileVersion = currentModelFileVersion;
        SecondSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        EXPECT_TRUE(bytes.rewriteAs(version));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        clearModelTables();
        resetModelFileState();
        return file;
    }
    // What every version keeps, or gives in place of what it did not keep yet.
    static void expectSettingsOf(int32_t version) {
        ASSERT_EQ(modelFileState.modelFileVersion, version);
        const UnitSystem kept = {1, 2, 1, 1, 2};
        const UnitSystem& u = version >= 121 ? kept : preferredUnitSystem;
        EXPECT_EQ(currentUnitSystem.unitsOn, u.unitsOn);
        EXPECT_EQ(currentUnitSystem.forceUnit, u.forceUnit);
        EXPECT_EQ(currentUnitSystem.lengthUnit, u.lengthUnit);
        EXPECT_EQ(currentUnitSystem.timeUnit, u.timeUnit);
        EXPECT_EQ(currentUnitSystem.temperatureUnit, u.temperatureUnit);
        EXPECT_EQ(modelFileState.gravityAcceleration, version >= 103 ? 9.5 : 9.81);
        const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
        EXPECT_EQ(s.optionReals[6], version >= 104 ? 0.5 : 0.85);
        if (version < 104) {
            for (int k = 12; k < 30; k++) EXPECT_EQ(s.optionWords[k], k == 26 ? 5 : k == 27 ? 3 : 0) << "word " << k; }
        if (version < 101) { EXPECT_EQ(s.optionWords[6], 0); }
        ASSERT_GE(attributeSetTables.loadSetCount, 1);
        for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++)
            EXPECT_EQ(attributeSetTables.loadSetTable[i]->timeSeriesScale, version >= 118 ? 2.5 : 1.0);
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++) {
            const PropertySet* set = attributeSetTables.propertySetTable[i];
            EXPECT_EQ(set->relationKind, 0);
            EXPECT_EQ(set->sectionMode, 0);
            EXPECT_EQ(set->sectionPartCount, 0);
            EXPECT_EQ(set->sectionForceUnit, 0);
            EXPECT_EQ(set->sectionLengthUnit, 0);
            EXPECT_EQ(set->linksInUse, 0);
        }
    }
};

// A staged bar whose end node is held by another set in stage 2: up to version 100 the
// stages shared the boundary sets of nodes, so every stage of every node comes back with
// its own set; 101 keeps the stage's row.
TEST_F(SecondSeriesFiles, UpTo100EveryStageTakesTheBoundarySetOfItsNode) {
    for (int32_t version : {100, 101}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(2, 0);
        Curve* bar = edge({fixed, end});
        PropertySet* set = material(elementTruss2d, 2.0e5, 0.0);
        set->parameters.sectionArea[0] = 0.01;
        bar->lineElements[0]->propertySet = set;
        fixed->boundarySet = support(3);
        BoundarySet* roller = support(2);
        end->boundarySet = roller;
        BoundarySet* held = support(3);
        load(loadNodalForce, loadDirectionX, 30.0, loadObjectNodes, {end});
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        ASSERT_EQ(stageTables.stageCount, 2);
        ASSERT_NE(end->stageBoundarySets, nullptr);
        end->stageBoundarySets[1] = held;
        for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++)
            attributeSetTables.loadSetTable[i]->timeSeriesScale = 2.5;
        const std::string file = folder + "/staged-" + std::to_string(version) + ".mtr";
        writtenModelFileVersion = 200;
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        writtenModelFileVersion = currentModelFileVersion;
        SecondSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        ASSERT_TRUE(bytes.rewriteAs(version, 2));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        clearModelTables();
        resetModelFileState();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(stageTables.stageCount, 2);
        ASSERT_EQ(modelTables.nodeCount, 2);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_NE(n->boundarySet, nullptr);
            ASSERT_NE(n->stageBoundarySets, nullptr);
            const bool moved = n->coordinates[0] > 0 && version > 100;
            EXPECT_EQ(n->stageBoundarySets[0], n->boundarySet) << "node " << i;
            EXPECT_EQ(n->stageBoundarySets[1], moved ? attributeSetTables.boundarySetTable[2] : n->boundarySet)
                << "node " << i;
        }
    }
}

const int32_t seriesVersions[] = {100, 102, 103, 104, 110, 113, 114, 115, 117, 118, 120, 121, 122, 123, 125, 126};

// A truss bar (E = 2e5, A = 0.01, L = 2) fixed at one end and pulled by P = 30 at the
// other: u = P L / (E A) at the pulled end in every version of the series.
TEST_F(SecondSeriesFiles, ABarInEachVersionOfTheSeriesReadsItsSettingsAndSolvesToPLOverEA) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0;
    for (int32_t version : seriesVersions) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(L, 0);
        Curve* bar = edge({fixed, end});
        PropertySet* set = material(elementTruss2d, E, 0.0);
        set->parameters.sectionArea[0] = A;
        bar->lineElements[0]->propertySet = set;
        fixed->boundarySet = support(3);
        end->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
        const std::string file = saveAs(version);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        expectSettingsOf(version);
        ASSERT_EQ(modelTables.nodeCount, 2);
        ASSERT_EQ(attributeSetTables.propertySetCount, 1);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->elementType, elementTruss2d);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->parameters.modulusX[0], E);
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->parameters.sectionArea[0], A);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        expectBarEndStretchedBy(P * L / (E * A));
    }
}

// A plane-stress strip of two eight-node elements (E = 1000, nu = 0.25, L = 2, h = 1,
// t = 1) on rollers at its left end, pulled by P = 30 spread 1/6, 2/3, 1/6 over its right
// end, in a surface mesh whose record has no boundary set word before version 123:
// u = P x / (E h t) and v = -nu P y / (E h t) at every node.
TEST_F(SecondSeriesFiles, AStripInTheSurfaceRecordsBeforeAndAfterTheBoundaryWordSolvesToItsUniformStretch) {
    const double E = 1000.0, nu = 0.25, P = 30.0, L = 2.0;
    for (int32_t version : {110, 122, 123, 126}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        BoundarySet* roller = buildPulledStrip(E, nu, P, L);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        // The mesh's own boundary set, which files before 123 could not keep.
        modelTables.surfaceMeshTable[0]->boundarySet = roller;
        writtenSurfaceMeshRecordVersion = 14;
        const std::string file = saveAs(version);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        expectSettingsOf(version);
        ASSERT_EQ(modelFileState.surfaceMeshRecordVersion, 14);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        EXPECT_EQ(surface->elementCount, 2);
        EXPECT_EQ(surface->nodeCount, 13);
        EXPECT_EQ(surface->boundarySet, version >= 123 ? attributeSetTables.boundarySetTable[0] : nullptr);
        expectStripStretchedUniformly(E, nu, P, L);
    }
}

// The same strip in files whose records are of earlier versions than the writer's: each
// record holds its version's words, a surface record of a file before 123 no boundary
// set word among them (13 words in version 13, the name length last; 8 in version 8,
// without a node list, so the nodes are those of its elements), curve records of 5 to 7
// words. The hand-made file is the writer's record one version on, less that word.
TEST_F(SecondSeriesFiles, AStripInRecordsOfEarlierVersionsSolvesToItsUniformStretch) {
    const double E = 1000.0, nu = 0.25, P = 30.0, L = 2.0;
    struct Row {
        int32_t version;
        int16_t written, read, curve;
    };
    for (const Row& row : {Row{122, 14, 13, 7}, Row{110, 10, 9, 6}, Row{122, 9, 8, 5}, Row{123, 13, 13, 5}}) {
        SCOPED_TRACE(std::to_string(row.version) + " surface " + std::to_string(row.read) + " curve " +
                     std::to_string(row.curve));
        TearDown();
        SetUp();
        buildPulledStrip(E, nu, P, L);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        std::snprintf(modelTables.surfaceMeshTable[0]->name, sizeof modelTables.surfaceMeshTable[0]->name, "Strip");
        writtenSurfaceMeshRecordVersion = row.written;
        writtenCurveRecordVersion = row.curve;
        std::string file = saveAs(row.version);
        writtenCurveRecordVersion = curveRecordWords;
        SecondSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        bytes.put32(36, row.read);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(modelFileState.surfaceMeshRecordVersion, row.read);
        ASSERT_EQ(modelFileState.curveRecordVersion, row.curve);
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
        EXPECT_EQ(surface->elementCount, 2);
        EXPECT_STREQ(surface->name, row.read >= 13 ? "Strip" : "");
        // Its 13 nodes: as stored where the record holds their count (word 9: from
        // version 9 without the boundary word, from 10 with it), else in node-table order.
        ASSERT_EQ(surface->nodeCount, 13);
        std::vector<Node*> nodes(surface->nodes, surface->nodes + 13);
        if (row.read >= (row.version < 123 ? 9 : 10)) std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
        for (int32_t i = 0; i < 13; i++) EXPECT_EQ(nodes[(size_t)i], modelTables.nodeTable[i]) << i;
        expectStripStretchedUniformly(E, nu, P, L);
    }
}

// The edition word came with version 123: before it any word opens; from it a file of
// another edition is refused with its notice.
TEST_F(SecondSeriesFiles, TheEditionWordIsCheckedFromVersion123) {
    for (int32_t version : {122, 123}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *end = node(1, 0);
        Curve* bar = edge({fixed, end});
        bar->lineElements[0]->propertySet = material(elementTruss2d, 1.0, 0.0);
        fixed->boundarySet = support(3);
        load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, {end});
        const std::string file = saveAs(version);
        SecondSeriesBytes bytes;
        bytes.bytes = readWholeFile(file);
        bytes.put32(bytes.summaryWord(99), 3);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        AnsweredMessageBoxes boxes;
        EXPECT_EQ(readModelFile(file.c_str()), version < 123);
        if (version < 123) {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(modelTables.nodeCount, 2);
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, "Not a Quadrivel data file!");
            EXPECT_EQ(modelTables.nodeCount, 0);
        }
    }
}

}  // namespace

namespace {

// Records as the series wrote them, read from a file that holds only them and a closing
// word, in a model of two curves and no stages.
class SecondSeriesRecords : public SolvedModel {
protected:
    std::string bytes;
    void put16(int16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); }
    void put32(int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void putReal(double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }
    // Reads the records at the version; true when the sections were taken and the closing
    // word follows them.
    bool readRecords(int16_t version, bool (*sections)() = readWaterTablesAndRainfall) {
        put16(0x7777);
        const std::string file = folder + "/records.bin";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return false;
        modelFileState.modelFileVersion = version;
        int16_t closing = 0;
        bool sound = beginBufferedRead(f, 0, (int32_t)bytes.size()) && sections() && readShorts(&closing, 1);
        sound = endBufferedTransfer() && sound;
        std::fclose(f);
        modelFileState.modelFileVersion = currentModelFileVersion;
        return sound && closing == 0x7777;
    }
    static bool readWaterTablesAndRainfall() { return readWaterTableSection(1) && readRainfallSection(1); }
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        Node *a = node(0, 0), *b = node(1, 0), *c = node(1, 1);
        edge({a, b});
        edge({b, c});
        analysisSettings.staged = 0;
        ASSERT_EQ(modelTables.curveCount, 2);
    }
};

// Up to 105 a curve-kind record held two counts and int16 positions, a level-kind one its
// second byte and the level; up to 107 the rainfall was a list of pairs, dropped.
TEST_F(SecondSeriesRecords, RecordsUpTo105HoldOnlyWhatTheirKindNeeds) {
    for (int16_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        bytes.clear();
        put16(1), put16(kind);
        if (kind == 1) {
            put16(2), put16(0);
            put16(1), put16(0);
        } else {
            put16(1), putReal(-3.5);
        }
        put16(2);
        for (int k = 0; k < 4; k++) putReal(k);
        ASSERT_TRUE(readRecords(105));
        ASSERT_TRUE(waterTable.waterTableDefined);
        const WaterTableDefinition& w = waterTable.waterTableData.waterTables[0];
        EXPECT_EQ(w.flagA, 1);
        EXPECT_EQ(w.kind, kind);
        EXPECT_EQ(w.flagB, kind == 2 ? 1 : 0);
        EXPECT_EQ(w.level, kind == 2 ? -3.5 : 0.0);
        ASSERT_EQ(w.curveCount, kind == 1 ? 2 : 0);
        if (kind == 1) {
            EXPECT_EQ(w.curves[0], modelTables.curveTable[1]);
            EXPECT_EQ(w.curves[1], modelTables.curveTable[0]);
        }
        EXPECT_EQ(w.realCount, 0);
        EXPECT_FALSE(waterTable.waterTableData.rainfallOn);
    }
}

// From 106 the record has its eight words, with one size word (the reals) up to 110 and
// eight from 111; version 108 wrote a rainfall record whole even when not defined.
TEST_F(SecondSeriesRecords, LaterRecordsTakeTheirSizeWordsAndTheRainfallItsWholeRecord) {
    for (int16_t version : {108, 111}) {
        SCOPED_TRACE(version);
        bytes.clear();
        const int16_t head[8] = {1, 0, 0, 1, 0, 1, 0, 0};
        for (int16_t h : head) put16(h);
        put32(2);
        if (version >= 111)
            for (int k = 1; k < 8; k++) put32(0);
        putReal(4.25);
        put16(1);                      // the curve
        putReal(0.5), putReal(1.5);    // the two reals
        // Rainfall: not defined, with one curve and one pair.
        put16(0), put16(1), put16(0), put16(1);
        for (int k = 4; k < 8; k++) put16(0);
        if (version < 109) {
            for (int k = 0; k < 5; k++) putReal(k);
            put16(0);
            putReal(7), putReal(8);
        }
        ASSERT_TRUE(readRecords(version));
        const WaterTableDefinition& w = waterTable.waterTableData.waterTables[0];
        EXPECT_EQ(w.level, 4.25);
        EXPECT_TRUE(w.flagC);
        ASSERT_EQ(w.curveCount, 1);
        EXPECT_EQ(w.curves[0], modelTables.curveTable[1]);
        ASSERT_EQ(w.realCount, 2);
        EXPECT_EQ(w.reals[1], 1.5);
        EXPECT_EQ(w.pointCount, 0);
        ASSERT_TRUE(waterTable.waterTableData.rainfallOn);
        EXPECT_FALSE(waterTable.waterTableData.rainfalls[0].defined);
        EXPECT_EQ(waterTable.waterTableData.rainfalls[0].curveCount, 0);
        EXPECT_EQ(waterTable.waterTableData.rainfalls[0].pairCount, 0);
    }
}

// A dashpot set had no per-area switch before version 117: the direction values follow
// its kind, and the mass set behind it reads whole.
TEST_F(SecondSeriesRecords, ADashpotSetTakesItsPerAreaSwitchFrom117) {
    for (int16_t version : {116, 117}) {
        SCOPED_TRACE(version);
        bytes.clear();
        appendDynamicMotionSet();
        appendDynamicMotionSet();
        ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 2);
        for (int16_t kind : {motionDashpot, motionNodalMass}) {
            put32(2);
            bytes += kind == motionDashpot ? "DP" : "MS";
            put16(kind);
            if (kind == motionDashpot && version >= 117) put16(1);
            for (int k = 0; k < motionDirectionCount; k++) putReal(kind * 10 + k);
        }
        ASSERT_TRUE(readRecords(version, readDynamicMotionSetSection));
        const DynamicMotionSet* dashpot = attributeSetTables.dynamicMotionSetTable[0];
        const DynamicMotionSet* mass = attributeSetTables.dynamicMotionSetTable[1];
        EXPECT_STREQ(dashpot->name, "DP");
        EXPECT_EQ(dashpot->valuesPerUnitArea, version >= 117 ? 1 : 0);
        EXPECT_EQ(dashpot->values[0], 40.0);
        EXPECT_EQ(dashpot->values[6], 46.0);
        EXPECT_STREQ(mass->name, "MS");
        EXPECT_EQ(mass->motionType, motionNodalMass);
        EXPECT_EQ(mass->values[6], 56.0);
        TearDown();
        SetUp();
    }
}

// The seepage block's table switch (word 6) counts from version 105, and the heat
// block's factor (real 1) is 1 before 112 whatever the file holds.
TEST_F(SecondSeriesRecords, TheFieldBlocksTakeTheirTableSwitchAndFactorByVersion) {
    for (int16_t version : {104, 105, 111, 112}) {
        SCOPED_TRACE(version);
        bytes.clear();
        for (int k = 0; k < 30; k++) put16(k == 6 ? 1 : 0);
        for (int k = 0; k < 30; k++) putReal(k == 4 ? 2.0 : 0.0);
        if (version >= 105) {
            put32(2);
            putReal(3.5), putReal(4.5);
        }
        for (int k = 0; k < 30; k++) put16(0);
        for (int k = 0; k < 30; k++) putReal(k == 1 ? 0.5 : 0.0);
        ASSERT_TRUE(readRecords(version, [] { return readSeepageOptions() && readHeatOptions(); }));
        const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
        EXPECT_EQ(s.seepageWords[6], version >= 105 ? 1 : 0);
        ASSERT_EQ(s.seepageTableCount, version >= 105 ? 2 : 0);
        if (version >= 105) { EXPECT_EQ(s.seepageTable[1], 4.5); }
        EXPECT_EQ(s.seepageReals[4], 2.0);
        EXPECT_EQ(s.heatReals[1], version >= 112 ? 0.5 : 1.0);
        TearDown();
        SetUp();
    }
}

// The records of the versions 44 to 60 that hold less: the same readers take them.
class FirstSeriesRecords : public SecondSeriesRecords {};

// Up to version 51 a motion held six directions: a history of two rows of six and a
// mass set of six values read whole, the seventh direction 0; from 52 seven of each.
TEST_F(FirstSeriesRecords, AMotionSetHoldsSixDirectionsUpTo51) {
    for (int16_t version : {51, 52}) {
        SCOPED_TRACE(version);
        bytes.clear();
        const int directions = version <= 51 ? 6 : 7;
        appendDynamicMotionSet();
        appendDynamicMotionSet();
        ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 2);
        put32(2), bytes += "HT";
        put16(motionDisplacement), put16(motionTable), put16(2);
        putReal(0.0), putReal(0.5);
        for (int row = 0; row < 2; row++)
            for (int k = 0; k < directions; k++) putReal(100 * (row + 1) + k);
        put32(2), bytes += "MS";
        put16(motionNodalMass);
        for (int k = 0; k < directions; k++) putReal(50 + k);
        ASSERT_TRUE(readRecords(version, readDynamicMotionSetSection));
        const DynamicMotionSet* history = attributeSetTables.dynamicMotionSetTable[0];
        const DynamicMotionSet* mass = attributeSetTables.dynamicMotionSetTable[1];
        EXPECT_STREQ(history->name, "HT");
        EXPECT_EQ(history->times[1], 0.5);
        for (int row = 0; row < 2; row++) {
            const double* values = history->rows + row * motionDirectionCount;
            EXPECT_EQ(values[0], 100.0 * (row + 1)) << "row " << row;
            EXPECT_EQ(values[5], 100.0 * (row + 1) + 5) << "row " << row;
            EXPECT_EQ(values[6], directions == 7 ? 100.0 * (row + 1) + 6 : 0.0) << "row " << row;
        }
        EXPECT_STREQ(mass->name, "MS");
        EXPECT_EQ(mass->values[5], 55.0);
        EXPECT_EQ(mass->values[6], directions == 7 ? 56.0 : 0.0);
        TearDown();
        SetUp();
    }
}

// Before version 47 the seepage block held three options, four settings and a fourth
// option, the heat block one option and one setting; the factors then take 1.
TEST_F(FirstSeriesRecords, TheFieldBlocksBefore47HoldTheirFewWords) {
    for (int16_t version : {46, 47}) {
        SCOPED_TRACE(version);
        bytes.clear();
        const double settings[4] = {0.25, 1.5, 2.5, 3.5};
        if (version < 47) {
            put16(1), put16(2), put16(3);
            for (double v : settings) putReal(v);
            put16(4);
            put16(7), putReal(8.5);
        } else {
            for (int k = 0; k < 30; k++) put16(k < 4 ? k + 1 : 0);
            for (int k = 0; k < 30; k++) putReal(k < 4 ? settings[k] : k == 4 ? 2.0 : 0.0);
            for (int k = 0; k < 30; k++) put16(k == 0 ? 7 : 0);
            for (int k = 0; k < 30; k++) putReal(k == 0 ? 8.5 : 0.0);
        }
        ASSERT_TRUE(readRecords(version, [] { return readSeepageOptions() && readHeatOptions(); }));
        const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(s.seepageWords[k], k + 1) << k;
            EXPECT_EQ(s.seepageReals[k], settings[k]) << k;
        }
        EXPECT_EQ(s.seepageReals[4], version < 47 ? 1.0 : 2.0);
        EXPECT_EQ(s.seepageTableCount, 0);
        EXPECT_EQ(s.heatWords[0], 7);
        EXPECT_EQ(s.heatReals[0], 8.5);
        EXPECT_EQ(s.heatReals[1], 1.0);
        TearDown();
        SetUp();
    }
}

}  // namespace
