// The stage section, the step data and the water-table and rainfall records of the
// model file: a staged model saved in either byte order and reopened keeps every stage
// with its lists, option words, relaxation rows and per-stage assignments, and every
// water-table and rainfall record; stage lists that name deleted objects are cleaned on
// the way out; damaged sections are refused with the open model kept.
#include "tests/model/model_file_fixture.h"

#include "model/model_file_layout.h"
#include "model/stage_sections.h"

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/loads.h"
#include "attributes/records/field_conditions.h"
#include "model/model_purge.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace {

// Every stage field the file carries and every per-stage slot, with references as table
// positions so that the dump does not share code with the writer's numbering.
std::string dumpStages() {
    std::ostringstream out;
    out.precision(17);
    const ModelTables& t = modelTables;
    std::unordered_map<const void*, int> id;
    for (int i = 0; i < t.curveCount; i++) id[t.curveTable[i]] = i;
    for (int i = 0; i < t.surfaceMeshCount; i++) id[t.surfaceMeshTable[i]] = i;
    for (int i = 0; i < t.volumeMeshCount; i++) id[t.volumeMeshTable[i]] = i;
    for (int i = 0; i < attributeSetTables.propertySetCount; i++) id[attributeSetTables.propertySetTable[i]] = i;
    for (int i = 0; i < attributeSetTables.boundarySetCount; i++) id[attributeSetTables.boundarySetTable[i]] = i;
    for (int f = 0; f < 3; f++)
        for (int i = 0; i < attributeSetTables.fieldConditionTables[f].count; i++)
            id[attributeSetTables.fieldConditionTables[f].sets[i]] = 100 * (f + 1) + i;
    auto number = [&](const void* p) { return p ? (id.count(p) ? id[p] : -2) : -1; };
    out << "stages " << stageTables.stageCount << " next " << stageTables.nextStageSerial << " current "
        << stageTables.currentStageIndex << "\n";
    out << dumpInSituStressField();
    for (int s = 0; s < stageTables.stageCount; s++) {
        const Stage* g = stageTables.stageTable[s];
        out << "stage '" << g->name << "' " << (int)g->createdFlag << (int)g->clearDisplacements
            << (int)g->assumedInSituStress << (int)g->stepwiseRelaxation << (int)g->clearStressIfPropertyChanged
            << (int)g->applyByStage << " steps " << g->stepCount << " out " << g->outputInterval << " serial "
            << g->serialNumber << " nl " << g->nonlinearOptions[0] << "," << g->nonlinearOptions[1] << " dt "
            << g->initialTimeStep << "," << g->timeStepFactor << " curves";
        for (int i = 0; i < g->curveCount; i++) out << " " << number(g->curves[i]);
        out << " surfaces";
        for (int i = 0; i < g->surfaceMeshCount; i++) out << " " << number(g->surfaceMeshes[i]);
        out << " volumes";
        for (int i = 0; i < g->volumeMeshCount; i++) out << " " << number(g->volumeMeshes[i]);
        out << " relax";
        for (int i = 0; i < g->relaxationRowCount; i++)
            out << " (" << g->relaxationRows[i][0] << "," << g->relaxationRows[i][1] << "," << g->relaxationRows[i][2]
                << ")";
        out << "\n";
    }
    auto slots = [&](const char* what, int at, void* const* list) {
        if (!list) return;
        out << what << at;
        for (int s = 0; s < stageTables.stageCount; s++) out << " " << number(list[s]);
        out << "\n";
    };
    auto asVoid = [](auto** list) { return reinterpret_cast<void* const*>(list); };
    for (int i = 0; i < t.nodeCount; i++) {
        slots("node", i, asVoid(t.nodeTable[i]->stageBoundarySets));
        slots("node first-table ", i, asVoid(t.nodeTable[i]->stageFieldSetsA));
        slots("node third-table ", i, asVoid(t.nodeTable[i]->stageFieldSetsC));
    }
    int k = 0;
    auto element = [&](Element* e) {
        slots("element", k, asVoid(e->stagePropertySets));
        slots("element first-table ", k++, asVoid(e->stageFieldSetsA));
    };
    for (int v = 0; v < t.volumeMeshCount; v++)
        for (int i = 0; i < t.volumeMeshTable[v]->elementCount; i++) element(t.volumeMeshTable[v]->elements[i]);
    for (int m = 0; m < t.surfaceMeshCount; m++)
        for (int i = 0; i < t.surfaceMeshTable[m]->elementCount; i++) element(t.surfaceMeshTable[m]->elements[i]);
    for (int c = 0; c < t.curveCount; c++) {
        int segment = 0;
        for (Curve* s = t.curveTable[c]; s; s = s->next, segment++) {
            slots("curve", 10 * c + segment, asVoid(s->stageBoundarySets));
            slots("curve first-table ", 10 * c + segment, asVoid(s->stageFieldSetsA));
            slots("curve third-table ", 10 * c + segment, asVoid(s->stageFieldSetsC));
            for (int i = 0; i < s->lineElementCount; i++) element(s->lineElements[i]);
        }
    }
    for (int m = 0; m < t.surfaceMeshCount; m++) {
        slots("surface", m, asVoid(t.surfaceMeshTable[m]->stageBoundarySets));
        slots("surface first-table ", m, asVoid(t.surfaceMeshTable[m]->stageFieldSetsA));
    }
    for (int v = 0; v < t.volumeMeshCount; v++) slots("volume first-table ", v, asVoid(t.volumeMeshTable[v]->stageFieldSetsA));
    return out.str();
}

// Every water-table and rainfall field, objects as table positions.
std::string dumpWaterTables() {
    std::ostringstream out;
    out.precision(17);
    auto curve = [](const Curve* c) {
        for (int i = 0; i < modelTables.curveCount; i++)
            if (modelTables.curveTable[i] == c) return i;
        return -2;
    };
    auto surface = [](const SurfaceMesh* m) {
        for (int i = 0; i < modelTables.surfaceMeshCount; i++)
            if (modelTables.surfaceMeshTable[i] == m) return i;
        return -2;
    };
    const WaterTableData& d = waterTable.waterTableData;
    out << "water " << (int)waterTable.waterTableDefined << " rain " << (int)d.rainfallOn << "\n";
    for (int i = 0; waterTable.waterTableDefined && i < d.waterTableCount; i++) {
        const WaterTableDefinition& w = d.waterTables[i];
        out << "table " << (int)w.flagA << " " << w.kind << " " << (int)w.flagB << " " << (int)w.flagC << " "
            << w.level << " c";
        for (int k = 0; k < w.curveCount; k++) out << " " << curve(w.curves[k]);
        out << " s";
        for (int k = 0; k < w.surfaceCount; k++) out << " " << surface(w.surfaces[k]);
        out << " reals";
        for (int k = 0; k < w.realCount; k++) out << " " << w.reals[k];
        out << " points";
        for (int a = 0; a < 3; a++)
            for (int k = 0; w.points[a] && k < w.pointCount; k++) out << " " << a << ":" << w.points[a][k];
        out << "\n";
    }
    for (int i = 0; d.rainfallOn && i < d.rainfallCount; i++) {
        const RainfallDefinition& r = d.rainfalls[i];
        out << "rain " << (int)r.defined;
        if (r.defined) {
            for (double v : r.values) out << " " << v;
            out << " c";
            for (int k = 0; k < r.curveCount; k++) out << " " << curve(r.curves[k]);
            out << " s";
            for (int k = 0; k < r.surfaceCount; k++) out << " " << surface(r.surfaces[k]);
            for (int k = 0; k < r.pairCount; k++) out << " (" << r.pairs[k][0] << "," << r.pairs[k][1] << ")";
        }
        out << "\n";
    }
    return out.str();
}

class ModelFileStages : public ModelFileTest {
protected:
    void TearDown() override {
        stageRangeExport = false;
        writtenModelFileVersion = currentModelFileVersion;
        clearFieldConditionTables();
        ModelFileTest::TearDown();
    }
    // buildModel made staged: three stages that differ in every field the file keeps,
    // property sets and boundary sets that change from stage to stage, and a step table.
    void buildStagedModel() {
        buildModel();
        analysisSettings.staged = 1;
        analysisSettings.transient = 1;
        StoredAnalysisSettings& stored = modelFileState.storedAnalysisSettings;
        stored.optionWords[11] = 1;   // nonlinear settings per stage
        stored.optionWords[22] = 1;   // time steps per stage
        BoundarySet* roller = appendBoundarySet();
        std::snprintf(roller->name, sizeof roller->name, "Roller");
        roller->dofFree[0] = 1;
        // Field-condition sets on objects of every kind, before the stages copy them.
        clearFieldConditionTables();
        FieldConditionSet* hot = appendFieldConditionSet(0, 1, 80.0);
        FieldConditionSet* cold = appendFieldConditionSet(0, 1, 5.0);
        FieldConditionSet* level = appendFieldConditionSet(2, 2, 3.5);
        Node* heated = modelTables.nodeTable[4];
        heated->fieldSetA = hot, heated->fieldSetC = level;
        Element* warm = modelTables.surfaceMeshTable[0]->elements[2];
        warm->fieldSetA = hot;
        modelTables.curveTable[0]->next->fieldSetA = cold;
        modelTables.curveTable[1]->fieldSetC = level;
        modelTables.surfaceMeshTable[1]->fieldSetA = cold;
        modelTables.volumeMeshTable[0]->fieldSetA = hot;
        for (int s = 0; s < 3; s++) ASSERT_TRUE(createStage());
        ASSERT_NE(heated->stageFieldSetsA, nullptr);
        ASSERT_NE(heated->stageFieldSetsC, nullptr);
        ASSERT_NE(warm->stageFieldSetsA, nullptr);
        ASSERT_NE(modelTables.curveTable[1]->stageFieldSetsC, nullptr);
        ASSERT_NE(modelTables.volumeMeshTable[0]->stageFieldSetsA, nullptr);
        heated->stageFieldSetsA[1] = cold, heated->stageFieldSetsC[2] = nullptr;
        warm->stageFieldSetsA[0] = cold;
        modelTables.curveTable[1]->stageFieldSetsC[1] = nullptr;
        modelTables.volumeMeshTable[0]->stageFieldSetsA[2] = cold;
        const char* names[3] = {"Excavate", "Fill to crest", "Impound"};
        for (int s = 0; s < 3; s++) {
            Stage* g = stageTables.stageTable[s];
            std::snprintf(g->name, sizeof g->name, "%s", names[s]);
            g->createdFlag = (uint8_t)(s != 1);
            g->clearDisplacements = (uint8_t)(s == 0);
            g->assumedInSituStress = (uint8_t)(s == 2);
            g->stepwiseRelaxation = 1;
            g->clearStressIfPropertyChanged = (uint8_t)(s == 1);
            g->applyByStage = (uint8_t)(s % 2);
            g->stepCount = (int16_t)(4 + s);
            g->outputInterval = (int16_t)(2 - s);
            g->nonlinearOptions[0] = (int16_t)(10 + s);
            g->nonlinearOptions[1] = (int16_t)(-s);
            g->initialTimeStep = 0.5 * (s + 1);
            g->timeStepFactor = 1.25 + s;
            g->relaxationRowCount = (int16_t)(s + 1);
            for (int r = 0; r <= s; r++) g->relaxationRows[r][0] = 10 * r, g->relaxationRows[r][1] = 0.3 + s,
                                          g->relaxationRows[r][2] = -r;
        }
        // Stage 2 without the second curve chain and the second surface; stage 3 without the volume.
        Stage* second = stageTables.stageTable[1];
        second->curves[1] = second->curves[--second->curveCount];
        second->surfaceMeshes[1] = second->surfaceMeshes[--second->surfaceMeshCount];
        stageTables.stageTable[2]->volumeMeshCount = 0;
        // Line elements have no property in a stage that leaves their curve out.
        clearLineElementPropertiesOutsideStage();

        PropertySet* solid = attributeSetTables.propertySetTable[0];
        PropertySet* frame = attributeSetTables.propertySetTable[2];
        BoundarySet* fixed = attributeSetTables.boundarySetTable[0];
        Element* quad = modelTables.surfaceMeshTable[0]->elements[1];
        quad->stagePropertySets[0] = nullptr, quad->stagePropertySets[1] = solid, quad->stagePropertySets[2] = frame;
        Node* corner = modelTables.nodeTable[0];
        ASSERT_NE(corner->stageBoundarySets, nullptr);
        corner->stageBoundarySets[0] = nullptr, corner->stageBoundarySets[1] = roller;
        corner->stageBoundarySets[2] = fixed;
        Curve* edge = modelTables.curveTable[0];
        ASSERT_NE(edge->stageBoundarySets, nullptr);
        edge->stageBoundarySets[2] = roller;
        SurfaceMesh* sheet = modelTables.surfaceMeshTable[0];
        ASSERT_NE(sheet->stageBoundarySets, nullptr);
        sheet->stageBoundarySets[0] = roller;

        fillInSituStressField(2, 3);
        // The first stage is current, as after a read.
        applyStageActivation(0);
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        applyStageActivation(1);
    }

    // n water-table and n rainfall records that differ in every field (record 1 of the
    // rainfall is not defined).
    static void defineWaterTables(int n) {
        ASSERT_TRUE(sizeWaterTableData(n, n));
        waterTable.waterTableDefined = 1;
        waterTable.waterTableData.rainfallOn = 1;
        for (int i = 0; i < n; i++) {
            WaterTableDefinition& w = waterTable.waterTableData.waterTables[i];
            w.flagA = 1, w.kind = (int16_t)(i + 1), w.flagB = (uint8_t)(i % 2), w.flagC = 1, w.level = -2.5 * i;
            w.curveCount = 2, w.curves[0] = modelTables.curveTable[1], w.curves[1] = modelTables.curveTable[0];
            w.surfaceCount = 1, w.surfaces[0] = modelTables.surfaceMeshTable[i % 2];
            w.realCount = i + 1;
            w.reals = allocateArray<double>(w.realCount);
            for (int k = 0; k <= i; k++) w.reals[k] = 0.5 * k + i;
            w.pointCount = 2;
            for (int a = 0; a < pointAxes(); a++) {
                w.points[a] = allocateArray<double>(2);
                w.points[a][0] = a, w.points[a][1] = 10 * a + i;
            }
            RainfallDefinition& r = waterTable.waterTableData.rainfalls[i];
            if (i == 1) continue;
            r.defined = 1;
            for (int k = 0; k < 5; k++) r.values[k] = k * 0.125 + i;
            r.curveCount = 1, r.curves[0] = modelTables.curveTable[i % 2];
            r.surfaceCount = 2, r.surfaces[0] = modelTables.surfaceMeshTable[1], r.surfaces[1] = modelTables.surfaceMeshTable[0];
            r.pairCount = 3;
            r.pairs = static_cast<double(*)[2]>(allocateZeroedBlock(3, 16));
            for (int k = 0; k < 3; k++) r.pairs[k][0] = k, r.pairs[k][1] = 1.5 * k + i;
        }
    }

    // The point list has a row per spatial axis of the analysis.
    static int pointAxes() { return analysisSettings.analysisDimension == 3 ? 3 : 2; }

    // An empty model; the settings of the model before stay, as when a file is opened.
    void clearModel() {
        clearModelTables();
        resetModelFileState();
    }
    void startOver() {
        TearDown();
        SetUp();
    }
};

TEST_F(ModelFileStages, EveryStageReadsBackFieldByFieldInEitherByteOrder) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        startOver();
        buildStagedModel();
        std::string file = path(otherOrder ? "swapped.mtr" : "native.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string before = dumpStages();
        clearModel();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(dumpStages(), before);
        ASSERT_EQ(stageTables.stageCount, 3);
        EXPECT_STREQ(stageTables.stageTable[1]->name, "Fill to crest");
        EXPECT_EQ(stageTables.stageTable[1]->curveCount, 1);
        EXPECT_EQ(stageTables.nextStageSerial, 3);
        // The first stage's assignments are live.
        EXPECT_EQ(stageTables.currentStage, stageTables.stageTable[0]);
        EXPECT_EQ(modelTables.nodeTable[0]->boundarySet, nullptr);
        EXPECT_EQ(modelTables.surfaceMeshTable[0]->boundarySet, attributeSetTables.boundarySetTable[1]);
    }
}

TEST_F(ModelFileStages, StageSectionHeadFollowsTheLayout) {
    buildStagedModel();
    std::string file = path("staged.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    size_t at = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotStages);
    EXPECT_EQ(valueAt<int32_t>(bytes, at), 3);              // stages written
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 1), 0);      // vertical along X
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 3), 2);      // in-situ rows
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 4), 1);      // table edited
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 5), 6);      // by depth
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 6), 1);      // from the ground surface
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 7), 3);      // values a row
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 8), 1);      // element depth
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 29), 4);     // reals that follow
    EXPECT_EQ(valueAt<double>(bytes, at + 120), 9.80665);
    EXPECT_EQ(valueAt<double>(bytes, at + 120 + 8 * 2), 1.375);
    EXPECT_EQ(valueAt<double>(bytes, at + 120 + 8 * 3), -12.25);
    EXPECT_EQ(valueAt<double>(bytes, at + 120 + 32 + 8 * 4), -1.5 - 0.125);   // row 1, value 1
    size_t stage = at + 120 + 32 + 6 * 8;
    EXPECT_EQ(valueAt<int32_t>(bytes, stage), 9);           // "Excavate" and its zero
    EXPECT_EQ(std::string(bytes.data() + stage + 4), "Excavate");
    size_t head = stage + 4 + 9;
    EXPECT_EQ(valueAt<int32_t>(bytes, head + 4 * 6), 4);    // time steps
    EXPECT_EQ(valueAt<int32_t>(bytes, head + 4 * 10), 2);   // curves
    EXPECT_EQ(valueAt<int32_t>(bytes, head + 4 * 21), 1);   // relaxation rows
    EXPECT_EQ(valueAt<int32_t>(bytes, head + 4 * 29), 4);
}

// The head's words come back as their fields: the next serial above the stages' own (the
// last stages deleted left theirs unused) and the in-situ field of the staged model.
TEST_F(ModelFileStages, TheStageSectionHeadReadsBackAsItsFields) {
    buildStagedModel();
    stageTables.nextStageSerial = 9;
    const InSituStressField kept = inSituStress.inSituStressField;
    ASSERT_TRUE(kept.tableEdited && kept.referenceIsGroundSurface && kept.addElementDepth);
    std::string file = path("staged-head.mtr");
    ASSERT_TRUE(writeTo(file));
    clearModel();
    stageTables.nextStageSerial = 0;
    inSituStress.inSituStressField = InSituStressField{};
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(stageTables.nextStageSerial, 9);
    const InSituStressField& f = inSituStress.inSituStressField;
    EXPECT_EQ(f.method, kept.method);
    EXPECT_EQ(f.verticalDirection, kept.verticalDirection);
    EXPECT_EQ(f.tableEdited, kept.tableEdited);
    EXPECT_EQ(f.referenceIsGroundSurface, kept.referenceIsGroundSurface);
    EXPECT_EQ(f.addElementDepth, kept.addElementDepth);
    EXPECT_EQ(f.gravityAcceleration, kept.gravityAcceleration);
    EXPECT_EQ(f.horizontalFactor2, kept.horizontalFactor2);
    EXPECT_EQ(f.datumLevel, kept.datumLevel);
    ASSERT_EQ(f.rowCount, kept.rowCount);
    ASSERT_EQ(f.valuesPerRow, kept.valuesPerRow);
    for (int r = 0; r < f.rowCount; r++)
        for (int v = 0; v < f.valuesPerRow; v++) EXPECT_EQ(f.stressTable[r][v], kept.stressTable[r][v]) << r << "," << v;
}

// An export of stages 2 to 3 of three writes two stages with everything per stage for
// those two: the per-stage rows, the option tables and the water tables.
TEST_F(ModelFileStages, AStageRangeExportWritesThoseStagesOnly) {
    buildStagedModel();
    defineWaterTables(3);
    stageRangeExport = true;
    exportFromStage = 1, exportToStage = 2;
    std::string file = path("range.mtr");
    ASSERT_TRUE(writeTo(file));
    stageRangeExport = false;
    ASSERT_EQ(stageTables.stageCount, 3);
    std::string bytes = bytesOf(file);
    size_t at = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotStages);
    EXPECT_EQ(valueAt<int32_t>(bytes, at), 2);
    size_t stage = at + 120 + 32 + 6 * 8;
    EXPECT_EQ(std::string(bytes.data() + stage + 4), "Fill to crest");

    // What the whole model reads back as, less its first stage: the stage lines, and the
    // first of the three entries of every per-stage row.
    std::string whole = path("whole.mtr");
    ASSERT_TRUE(writeTo(whole));
    clearModel();
    ASSERT_TRUE(readModelFile(whole.c_str()));
    std::istringstream full(dumpStages());
    std::string expected, line;
    while (std::getline(full, line)) {
        if (line.rfind("stages 3", 0) == 0) line.replace(0, 8, "stages 2");
        else if (line.rfind("stage 'Excavate'", 0) == 0) continue;
        else if (line.rfind("node", 0) == 0 || line.rfind("element", 0) == 0 || line.rfind("curve", 0) == 0 ||
                 line.rfind("surface", 0) == 0 || line.rfind("volume", 0) == 0) {
            size_t third = line.rfind(' '), second = line.rfind(' ', third - 1), first = line.rfind(' ', second - 1);
            line.erase(first, second - first);
        }
        expected += line + "\n";
    }

    clearModel();
    waterTable.waterTableDefined = 0;
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(stageTables.stageCount, 2);
    EXPECT_STREQ(stageTables.stageTable[0]->name, "Fill to crest");
    EXPECT_STREQ(stageTables.stageTable[1]->name, "Impound");
    EXPECT_EQ(dumpStages(), expected);
    for (int s = 0; s < 2; s++) {
        SCOPED_TRACE(s);
        EXPECT_EQ(stageTables.stageTable[s]->stepCount, 5 + s);
        EXPECT_EQ(stageTables.stageTable[s]->nonlinearOptions[0], 11 + s);
        EXPECT_EQ(stageTables.stageTable[s]->initialTimeStep, 0.5 * (s + 2));
        EXPECT_EQ(waterTable.waterTableData.waterTables[s].kind, s + 2);
    }
    EXPECT_EQ(waterTable.waterTableData.waterTableCount, 2);
    EXPECT_EQ(waterTable.waterTableData.rainfalls[0].defined, 0);   // the second record of three was not defined
    const Node* corner = modelTables.nodeTable[0];
    ASSERT_NE(corner->stageBoundarySets, nullptr);
    EXPECT_STREQ(corner->stageBoundarySets[0]->name, "Roller");
    EXPECT_STREQ(corner->stageBoundarySets[1]->name, "Fixed");
}

// A load set keeps the stage it entered in: above the flag byte of head word 8 (the flag
// itself stays the low byte), in the stages the save writes; a stage outside the table
// is refused.
TEST_F(ModelFileStages, ALoadSetKeepsItsStageAboveItsFlagByte) {
    struct Case {
        int16_t stage;
        uint8_t projected;
    };
    const Case cases[] = {{0, 1}, {2, 0}, {1, 1}};
    auto build = [&] {
        buildStagedModel();
        for (const Case& c : cases) {
            LoadSet* set = appendLoadSet();
            std::snprintf(set->name, sizeof set->name, "L%d", c.stage);   // three bytes with its zero
            set->loadKind = loadNodalForce, set->objectKind = loadObjectNodes, set->dynamicState = loadStatic;
            freeStepTable(set);
            appendLoadSetObject(set, modelTables.nodeTable[4]);
            set->stageIndex = c.stage;
            set->projectedArea = c.projected;
        }
    };
    // Word 8 of the n-th set's head: each set is its name, ten words, four magnitudes,
    // the factor and one target.
    auto headWord8 = [](const std::string& bytes, int n, bool swapped) {
        size_t at = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotLoadSets);
        if (swapped) at = __builtin_bswap64((uint64_t)at);
        at += (size_t)n * (4 + 3 + 40 + 40 + 8) + 4 + 3 + 4 * 8;
        uint32_t word = valueAt<uint32_t>(bytes, at);
        return std::make_pair(at, swapped ? __builtin_bswap32(word) : word);
    };
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        startOver();
        build();
        std::string file = path(otherOrder ? "stages-swapped.mtr" : "stages-native.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string bytes = bytesOf(file);
        for (int n = 0; n < 3; n++)
            EXPECT_EQ(headWord8(bytes, n, otherOrder).second, (uint32_t)(cases[n].stage << 8 | cases[n].projected)) << n;
        clearModel();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        ASSERT_EQ(attributeSetTables.loadSetCount, 3);
        for (int n = 0; n < 3; n++) {
            EXPECT_EQ(attributeSetTables.loadSetTable[n]->stageIndex, cases[n].stage) << n;
            EXPECT_EQ(attributeSetTables.loadSetTable[n]->projectedArea, cases[n].projected) << n;
        }
    }
    // Stages 2 to 3 exported: stage 3 is the export's second, stages 1 and 2 its first.
    startOver();
    build();
    stageRangeExport = true;
    exportFromStage = 1, exportToStage = 2;
    std::string file = path("stages-range.mtr");
    ASSERT_TRUE(writeTo(file));
    stageRangeExport = false;
    EXPECT_EQ(attributeSetTables.loadSetTable[1]->stageIndex, 2);   // the model's own stays
    clearModel();
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);
    const int16_t exported[3] = {0, 1, 0};
    for (int n = 0; n < 3; n++) EXPECT_EQ(attributeSetTables.loadSetTable[n]->stageIndex, exported[n]) << n;
    // A model without stages writes the first stage whatever the set kept.
    startOver();
    build();
    analysisSettings.staged = 0;
    file = path("stages-off.mtr");
    ASSERT_TRUE(writeTo(file));
    EXPECT_EQ(headWord8(bytesOf(file), 1, false).second, 0u);
    // Damaged: a stage past the table's 300 slots.
    startOver();
    build();
    file = path("stages-damaged.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    expectDamagesRefused(file, good, {{"stage past the table", headWord8(good, 1, false).first, 300 << 8, false}},
                         [] { return dumpStages() + dumpModel(); });
}

TEST_F(ModelFileStages, AStageListNamingADeletedCurveIsWrittenWithoutIt) {
    buildStagedModel();
    Stage* first = stageTables.stageTable[0];
    // A curve that left the table but stays in the first stage's list.
    Curve* gone = createLineCurveBetween(modelTables.nodeTable[3], modelTables.nodeTable[4]);
    first->curves = reallocateArray(first->curves, first->curveCount + 1);
    first->curves[first->curveCount++] = first->curves[0];
    first->curves[0] = gone;
    first->curveCapacity = first->curveCount;
    std::string file = path("cleaned.mtr");
    ASSERT_TRUE(writeTo(file));
    EXPECT_EQ(first->curveCount, 2);   // the list lost the curve and its count followed
    destroyCurveRecord(gone);
    clearModel();
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(stageTables.stageTable[0]->curveCount, 2);
    EXPECT_EQ(stageTables.stageTable[0]->curves[0], modelTables.curveTable[1]);
    EXPECT_EQ(stageTables.stageTable[0]->curves[1], modelTables.curveTable[0]);
}

TEST_F(ModelFileStages, AModelWithoutStagesKeepsItsInSituStressFieldWhileDefined) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        startOver();
        buildModel();
        ASSERT_FALSE(analysisSettings.staged);
        inSituStress.inSituStressDefined = 1;
        fillInSituStressField(3, 11);
        inSituStress.inSituStressField.tableEdited = false;
        std::string file = path("in-situ.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string before = dumpInSituStressField();
        if (!otherOrder) {
            std::string bytes = bytesOf(file);
            EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 69), 1);   // the switch of the step data
            EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 57), 6);   // the method with the settings
            size_t at = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotStepData);
            const int32_t words[][2] = {{0, 0}, {1, 3}, {2, 6}, {3, 1}, {4, 11}, {5, 1}, {6, 1}, {7, 0}, {29, 4}};
            for (const auto& w : words) EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * w[0]), w[1]) << "word " << w[0];
            EXPECT_EQ(valueAt<double>(bytes, at + 120 + 8), 0.625);
            EXPECT_EQ(valueAt<double>(bytes, at + 120 + 32 + 8 * (11 * 2 + 10)), -3 - 1.25);   // row 2, value 10
        }
        clearModel();
        resetInSituStressField();
        resetInSituStageFields(1, 1);
        analysisSettings.gravityDirection = 1;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        // Step data read into a model without stages mark the table as the user's.
        EXPECT_TRUE(inSituStress.inSituStressField.tableEdited);
        inSituStress.inSituStressField.tableEdited = false;
        EXPECT_EQ(dumpInSituStressField(), before);
    }
    // Not defined: the step data's slot is recorded and holds nothing; the table and the
    // switches have a section of their own and come back as they were, still undefined.
    startOver();
    buildModel();
    inSituStress.inSituStressDefined = 0;
    fillInSituStressField(3, 5);
    inSituStress.inSituStressField.tableEdited = false;
    std::string before = dumpInSituStressField();
    std::string file = path("no-in-situ.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 69), 0);
    EXPECT_EQ(valueAt<int64_t>(bytes, 120 + 8 * slotStepData), valueAt<int64_t>(bytes, 120 + 8 * slotLoadSymbols));
    EXPECT_NE(valueAt<int64_t>(bytes, 120 + 8 * slotUnstagedInSitu), 0);
    clearModel();
    resetInSituStressField();
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(inSituStress.inSituStressDefined, 0);
    EXPECT_FALSE(inSituStress.inSituStressField.tableEdited) << "the mark as it was saved";
    EXPECT_EQ(dumpInSituStressField(), before);
    // Saved again and read: the same field; the section the same bytes.
    std::string again = path("no-in-situ-again.mtr");
    ASSERT_TRUE(writeTo(again));
    std::string second = bytesOf(again);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotUnstagedInSitu), at2 = valueAt<int64_t>(second, 120 + 8 * slotUnstagedInSitu);
    const size_t sectionBytes = 4 * 10 + 8 * 4 + 8 * 3 * 5;
    EXPECT_EQ(second.substr((size_t)at2, sectionBytes), bytes.substr((size_t)at, sectionBytes));
    clearModel();
    resetInSituStressField();
    ASSERT_TRUE(readModelFile(again.c_str()));
    EXPECT_EQ(dumpInSituStressField(), before);
    // A model with nothing of the kind writes no such section.
    startOver();
    buildModel();
    ASSERT_TRUE(writeTo(file));
    EXPECT_EQ(valueAt<int64_t>(bytesOf(file), 120 + 8 * slotUnstagedInSitu), 0);
}

// The gravity direction is kept by the stage section, by the in-situ words of a model
// without stages and, for a model with neither, by word 1 of the analysis options
// (direction + 1); a file of earlier builds, whose word 1 is 0, opens along Y whatever the
// model open before it had, and a read that fails leaves the open model's direction.
TEST_F(ModelFileStages, GravityComesFromTheFileOrIsANewModelsY) {
    struct Case {
        const char* name;
        bool staged, inSitu, otherOrder;
        int16_t saved;
        bool wordCleared;   // word 1 set to 0, as earlier builds wrote it
        int16_t expected;
    };
    const Case cases[] = {{"neither", false, false, false, 2, false, 2},
                          {"neither, other byte order", false, false, true, 2, false, 2},
                          {"neither, along X", false, false, true, 0, false, 0},
                          {"neither, earlier build", false, false, false, 2, true, 1},
                          {"neither, earlier build, other byte order", false, false, true, 2, true, 1},
                          {"in-situ field", false, true, false, 2, false, 2},
                          {"in-situ field, earlier build", false, true, false, 2, true, 2},
                          {"stages", true, false, false, 2, false, 2},
                          {"stages, earlier build", true, false, true, 2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        if (c.staged) buildStagedModel();
        else buildModel();
        inSituStress.inSituStressDefined = c.inSitu ? 1 : 0;
        analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = c.saved;
        std::string file = path("gravity.mtr");
        writeOtherByteOrder = c.otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string bytes = bytesOf(file);
        int64_t options = valueAt<int64_t>(bytes, 120 + 8 * slotAnalysisSettings);
        if (c.otherOrder) reverseValueBytes(&options, 1, 8);
        const size_t word1 = (size_t)options + 60 + 2;
        int16_t stored = valueAt<int16_t>(bytes, word1);
        if (c.otherOrder) reverseValueBytes(&stored, 1, 2);
        EXPECT_EQ(stored, c.saved + 1);
        if (c.wordCleared) setValueAt<int16_t>(bytes, word1, 0);
        putBytes(file, bytes);
        clearModel();
        analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = c.saved == 0 ? 2 : 0;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(analysisSettings.gravityDirection, c.expected);
        EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, c.expected);
        // The word is the direction's only: the stored option words keep 0 there.
        EXPECT_EQ(modelFileState.storedAnalysisSettings.optionWords[1], 0);
        if (c.staged || c.inSitu || c.otherOrder || c.wordCleared) continue;
        putBytes(file, bytes.substr(0, bytes.size() / 2));
        analysisSettings.gravityDirection = 0;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(analysisSettings.gravityDirection, 0);
    }
}

// A row of more than 11 values keeps its first 11; the cells behind a shorter row are
// cleared; a count past the table is refused with the model left as it was.
TEST_F(ModelFileStages, InSituRowsOfAModelWithoutStagesAreCheckedAndCut) {
    buildModel();
    inSituStress.inSituStressDefined = 1;
    fillInSituStressField(2, 4);
    std::string file = path("in-situ-rows.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    size_t at = (size_t)valueAt<int64_t>(good, 120 + 8 * slotStepData);
    clearModel();
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(inSituStress.inSituStressField.stressTable[1][3], -1.5 - 0.375);
    EXPECT_EQ(inSituStress.inSituStressField.stressTable[1][4], 0);   // the stale 77 is gone

    // Two rows of four read as one row of eight.
    std::string bytes = good;
    setValueAt<int32_t>(bytes, at + 4 * 1, 1);
    setValueAt<int32_t>(bytes, at + 4 * 4, 8);
    putBytes(file, bytes);
    clearModel();
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(inSituStress.inSituStressField.rowCount, 1);
    EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, 8);
    EXPECT_EQ(inSituStress.inSituStressField.stressTable[0][4], -1.5);   // row 1, value 0 of the file

    putBytes(file, good);
    ASSERT_TRUE(readModelFile(file.c_str()));
    auto dump = [] { return dumpInSituStressField() + dumpModel(); };
    const std::string openModel = dump();
    expectDamagesRefused(file, good,
                         {{"rows past the table", at + 4 * 1, 101, false},
                          {"rows negative", at + 4 * 1, -5, false},
                          {"values past a stored row", at + 4 * 4, 101, false},
                          {"method unknown", at + 4 * 2, -1, false},
                          {"vertical direction negative", at, -1, false},
                          {"reals past their room", at + 4 * 29, 40, false}},
                         dump);
    for (size_t end : {at + 50, at + 120 + 16, at + 120 + 32 + 8 * 5}) {
        SCOPED_TRACE(end);
        putBytes(file, good.substr(0, end));
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(dump(), openModel);
    }
}

// Staged files of earlier builds wrote 0 for both the direction and the next stage serial
// of the stage head: they open with gravity along Y. A head of this build (a serial
// above 0 once stages exist) keeps its X, and any other stored direction stays.
TEST_F(ModelFileStages, AStageHeadOfEarlierBuildsGivesGravityAlongY) {
    const std::string good = bytesOf(std::string(QUADRIVEL_TEST_DATA) + "/model-files/two-surfaces-staged.mtr");
    size_t at = (size_t)valueAt<int64_t>(good, 120 + 8 * slotStages);
    ASSERT_GT(valueAt<int32_t>(good, at), 0);
    ASSERT_EQ(valueAt<int32_t>(good, at + 4 * 1), 0);
    ASSERT_EQ(valueAt<int32_t>(good, at + 4 * 2), 0);
    struct Case {
        const char* name;
        int32_t direction, serial, expected;
    };
    const Case cases[] = {{"earlier build", 0, 0, 1}, {"earlier build, Z", 2, 0, 2}, {"this build, X", 0, 7, 0}};
    std::string file = path("earlier-staged.mtr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        setValueAt<int32_t>(bytes, at + 4 * 1, c.direction);
        setValueAt<int32_t>(bytes, at + 4 * 2, c.serial);
        putBytes(file, bytes);
        analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection =
            (int16_t)((c.expected + 1) % 3);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(analysisSettings.gravityDirection, c.expected);
        EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, c.expected);
    }
}

TEST_F(ModelFileStages, DamagedStageSectionsAreRefusedAndTheOpenModelStays) {
    buildStagedModel();
    std::string file = path("staged.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    std::string openModel = dumpStages() + dumpModel();
    size_t at = (size_t)valueAt<int64_t>(good, 120 + 8 * slotStages);
    size_t stage = at + 120 + 32 + 6 * 8;
    size_t head = stage + 4 + 9;
    struct Damage {
        const char* what;
        size_t at;
        int32_t value;
    };
    const Damage damages[] = {
        {"over 300 stages", at, 301},
        {"negative stage count", at, -1},
        {"in-situ values past a row", at + 4 * 7, 101},
        {"in-situ rows past the table", at + 4 * 3, 101},
        {"in-situ rows negative", at + 4 * 3, -1},
        {"in-situ method unknown", at + 4 * 5, 7},
        {"vertical direction past Z", at + 4 * 1, 3},
        {"in-situ reals past their room", at + 4 * 29, 31},
        {"stage name longer than its field", stage, 65},
        {"curve count past the table", head + 4 * 10, 3},
        {"relaxation rows past their room", head + 4 * 21, 21},
        {"volume count past the table", head + 4 * 12, 1 << 20},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        setValueAt<int32_t>(bytes, d.at, d.value);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
        EXPECT_EQ(dumpStages() + dumpModel(), openModel);
    }
    // A file cut inside the stage section.
    size_t end = (size_t)valueAt<int64_t>(good, 120 + 8 * slotLoadSymbols);
    for (size_t cut : {at + 10, head + 20, end - 6}) {
        SCOPED_TRACE(cut);
        std::string bytes = good.substr(0, cut);
        setValueAt<int64_t>(bytes, 120 + 8 * slotLoadSymbols, 0);
        setValueAt<int64_t>(bytes, 120 + 8 * slotResultArea, (int64_t)cut);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(dumpStages() + dumpModel(), openModel);
    }
}

// Stresses taken over from other results have a section of their own at directory entry 9,
// between the seepage nodes and the analysis settings: ten words (six counts, four
// reserved), then the arrays back to back. Both byte orders read back value by value.
TEST_F(ModelFileStages, ImportedInSituStressesHaveASectionOfTheirOwn) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        startOver();
        buildModel();
        ASSERT_EQ(inSituStress.inSituStressesImported, 1);
        std::string file = path("imported.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        const std::string before = dumpImportedInSituStresses();
        if (!otherOrder) {
            std::string bytes = bytesOf(file);
            size_t at = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotInSituStress);
            EXPECT_EQ(at, (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotSeepageNodes));
            const int32_t words[10] = {9, 12, 3, 4, 5, 2, 0, 0, 0, 0};
            for (int k = 0; k < 10; k++) EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * k), words[k]) << "word " << k;
            // Value i of array k is 1000 (k + 1) + i + i²/16.
            size_t stresses = at + 40 + 8 * 9, ends = stresses + 8 * (12 + 3 + 4), bars = ends + 8 * 5;
            EXPECT_EQ(valueAt<double>(bytes, at + 40 + 8 * 8), 1000 + 8 + 4.0);
            EXPECT_EQ(valueAt<double>(bytes, stresses + 8 * 11), 2000 + 11 + 0.0625 * 121);
            EXPECT_EQ(valueAt<double>(bytes, ends), 5000.0);
            EXPECT_EQ(valueAt<double>(bytes, bars + 8), 6000 + 1 + 0.0625);
            EXPECT_EQ((size_t)valueAt<int64_t>(bytes, 120 + 8 * slotAnalysisSettings), bars + 16);
        }
        clearModel();
        resetInSituStressField();
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_EQ(dumpImportedInSituStresses(), before);
        EXPECT_EQ(inSituStress.importedInSituStresses.stresses[4], 2000 + 4 + 1.0);
    }
}

// The line-element values go together: without end forces none are written and the
// node-value count comes back 0, with no array behind it. Without imported stresses the
// entry stays 0 and a reopened model has none; counts of 0 give arrays of none.
TEST_F(ModelFileStages, ImportedInSituArraysAreWrittenUnderTheirConditions) {
    struct Case {
        const char* name;
        int32_t endForces;
        bool imported, emptied;
        const char* after;
    };
    const Case cases[] = {
        {"no end forces", 0, true, false, nullptr},
        {"not imported", 5, false, false, "imported 0 [0 none] [0 none] [0 none] [0 none] [0 none] [0 none]\n"},
        {"imported, all counts 0", 5, true, true, "imported 1 [0 none] [0 none] [0 none] [0 none] [0 none] [0 none]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        buildModel();
        fillImportedInSituStresses(c.endForces);
        if (!c.imported) clearImportedInSituStresses();
        if (c.emptied) {
            clearImportedInSituStresses();
            inSituStress.inSituStressesImported = 1;
        }
        std::string file = path("conditions.mtr");
        ASSERT_TRUE(writeTo(file));
        std::string bytes = bytesOf(file);
        size_t at = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotInSituStress);
        size_t settings = (size_t)valueAt<int64_t>(bytes, 120 + 8 * slotAnalysisSettings);
        if (!c.imported) {
            EXPECT_EQ(at, 0u);
        }
        else if (c.emptied) EXPECT_EQ(settings - at, 40u);
        else EXPECT_EQ(settings - at, 40u + 8 * (9 + 12 + 3 + 2));
        clearModel();
        resetInSituStressField();
        ASSERT_TRUE(readModelFile(file.c_str()));
        if (c.after) {
            EXPECT_EQ(dumpImportedInSituStresses(), c.after);
        } else {
            const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
            EXPECT_EQ(r.lineNodeValueCount, 0);
            EXPECT_EQ(r.lineEndForceCount, 0);
            EXPECT_EQ(r.lineNodeValues, nullptr);
            EXPECT_EQ(r.lineEndForces, nullptr);
            EXPECT_EQ(r.displacementCount, 9);
            EXPECT_EQ(r.embeddedBarValues[1], 6000 + 1 + 0.0625);
        }
    }
}

// Nodes renumbered since the stresses were read: a dynamic run from imported stresses
// saves each node's two displacements where the node now stands; a static run, or a
// record that does not share out over the nodes, is saved as it stands.
TEST_F(ModelFileStages, ImportedDisplacementsMoveWithRenumberedNodes) {
    struct Case {
        const char* name;
        bool dynamic;
        int32_t extra;    // values past two per node
        bool follows;
    };
    const Case cases[] = {{"dynamic", true, 0, true}, {"static", false, 0, false}, {"dynamic, an uneven record", true, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        buildModel();
        analysisSettings.dynamic = c.dynamic ? 1 : 0;
        inSituStress.inSituStressField.method = importedStresses;
        int32_t n = modelTables.nodeCount;
        ASSERT_GT(n, 2);
        auto value = [](const Node* node, int d) { return 1000.0 * (node->coordinates[0] + 1) + node->coordinates[1] + 0.25 * d; };
        // Two values of each node in table order, then the record's extra values.
        auto layout = [&] {
            std::vector<double> v;
            for (int32_t i = 0; i < n; i++)
                for (int d = 0; d < 2; d++) v.push_back(value(modelTables.nodeTable[i], d));
            for (int32_t k = 0; k < c.extra; k++) v.push_back(-1);
            return v;
        };
        clearImportedInSituStresses();
        ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        const std::vector<double> stored = layout();
        r.displacementCount = (int32_t)stored.size();
        r.displacements = allocateArray<double>(r.displacementCount);
        std::copy(stored.begin(), stored.end(), r.displacements);
        inSituStress.inSituStressesImported = 1;
        recordImportedNodePositions();
        std::reverse(modelTables.nodeTable, modelTables.nodeTable + n);
        for (int32_t i = 0; i < n; i++) modelTables.nodeTable[i]->index = i;
        const std::vector<double> moved = layout();
        ASSERT_NE(moved, stored);
        std::string file = path("renumbered.mtr");
        ASSERT_TRUE(writeTo(file));
        clearModel();
        resetInSituStressField();
        ASSERT_TRUE(readModelFile(file.c_str()));
        const ImportedInSituStresses& back = inSituStress.importedInSituStresses;
        EXPECT_EQ(std::vector<double>(back.displacements, back.displacements + back.displacementCount),
                  c.follows ? moved : stored);
    }
}

TEST_F(ModelFileStages, DamagedImportedInSituSectionsAreRefusedAndTheOpenModelStays) {
    buildModel();
    std::string file = path("imported-damaged.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    size_t at = (size_t)valueAt<int64_t>(good, 120 + 8 * slotInSituStress);
    ASSERT_TRUE(readModelFile(file.c_str()));
    expectDamagesRefused(file, good,
                         {{"displacement count negative", at, -1, false},
                          {"stress count past the model data", at + 4 * 1, 1 << 28, false},
                          {"slip count negative", at + 4 * 2, -7, false},
                          {"line node values past the model data", at + 4 * 3, 1 << 29, false},
                          {"end forces past the model data", at + 4 * 4, 1 << 27, false},
                          {"embedded bar values past the model data", at + 4 * 5, 0x7fffffff, false}},
                         [] { return dumpModel(); });
}

TEST_F(ModelFileStages, WaterTablesAndRainfallReadBackPerStageAndSingle) {
    for (bool staged : {true, false})
        for (bool otherOrder : {false, true}) {
            SCOPED_TRACE(std::string(staged ? "per stage" : "single") + (otherOrder ? ", other byte order" : ""));
            startOver();
            if (staged) buildStagedModel();
            else buildModel();
            defineWaterTables(staged ? 3 : 1);
            std::string file = path("water.mtr");
            writeOtherByteOrder = otherOrder;
            ASSERT_TRUE(writeTo(file));
            writeOtherByteOrder = false;
            std::string bytes = bytesOf(file);
            int32_t word51 = valueAt<int32_t>(bytes, 920 + 4 * 51);
            if (otherOrder) reverseValueBytes(&word51, 1, 4);
            EXPECT_EQ(word51, staged ? 11 : 1);
            std::string before = dumpWaterTables() + dumpStages();
            clearModel();
            waterTable.waterTableDefined = 0;
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(readModelFile(file.c_str()));
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(dumpWaterTables() + dumpStages(), before);
            EXPECT_EQ(waterTable.waterTableData.waterTableCount, staged ? 3 : 1);
        }
}

// A model without stages keeps one rainfall, the one its window edits and its solve
// takes: saved, it comes back there (in both byte orders).
TEST_F(ModelFileStages, TheRainfallOfAModelWithoutStagesIsSavedAndTakenBack) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "this byte order");
        startOver();
        buildModel();
        ASSERT_EQ(analysisSettings.staged, 0);
        RainfallDefinition& r = liveRainfall;
        clearRainfallDefinition(r);
        r.defined = 1;
        for (int k = 0; k < 5; k++) r.values[k] = 0.25 * k - 0.5;
        r.curveCount = 1, r.curves[0] = modelTables.curveTable[1];
        r.pairCount = 2;
        r.pairs = static_cast<double(*)[2]>(allocateZeroedBlock(2, 16));
        r.pairs[0][0] = 0.0, r.pairs[0][1] = 3e-6, r.pairs[1][0] = 2.0, r.pairs[1][1] = 5e-6;
        waterTable.waterTableData.rainfallOn = 1;
        std::string file = path("rain.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        clearRainfallDefinition(r);
        clearModel();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(waterTable.waterTableData.rainfallOn, 1);
        EXPECT_EQ(r.defined, 1);
        for (int k = 0; k < 5; k++) EXPECT_EQ(r.values[k], 0.25 * k - 0.5) << k;
        ASSERT_EQ(r.curveCount, 1);
        EXPECT_EQ(r.curves[0], modelTables.curveTable[1]);
        ASSERT_EQ(r.pairCount, 2);
        ASSERT_NE(r.pairs, nullptr);
        EXPECT_EQ(r.pairs[1][0], 2.0);
        EXPECT_EQ(r.pairs[1][1], 5e-6);
        clearRainfallDefinition(r);
        waterTable.waterTableData.rainfallOn = 0;
    }
}

// Files of versions 200 to 220 in their own layouts: water-table and rainfall curves as
// int16 positions before 221, and the per-stage time-step factors only from 209 (before,
// every stage takes the model's factor).
TEST_F(ModelFileStages, StagesAndWaterTablesOfVersions200To220ReadBackWithTheirGates) {
    struct Row {
        int16_t version;
        bool otherOrder;
    };
    const double keptFactor = timeIncrementFactor;
    for (const Row& row : {Row{200, true}, Row{208, false}, Row{209, true}, Row{220, false}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.otherOrder ? " other byte order" : ""));
        startOver();
        buildStagedModel();
        defineWaterTables(3);
        timeIncrementFactor = 1.75;
        std::string file = path("older-staged.mtr");
        writeOtherByteOrder = row.otherOrder;
        writtenModelFileVersion = row.version;
        ASSERT_TRUE(writeTo(file));
        writtenModelFileVersion = currentModelFileVersion;
        writeOtherByteOrder = false;
        if (row.version < 209)
            for (int s = 0; s < stageTables.stageCount; s++) stageTables.stageTable[s]->timeStepFactor = 1.75;
        std::string before = dumpWaterTables() + dumpStages();
        clearModel();
        waterTable.waterTableDefined = 0;
        timeIncrementFactor = 1.75;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(modelFileState.modelFileVersion, row.version);
        EXPECT_EQ(dumpWaterTables() + dumpStages(), before);
        ASSERT_EQ(stageTables.stageCount, 3);
        EXPECT_EQ(stageTables.stageTable[2]->timeStepFactor, row.version < 209 ? 1.75 : 3.25);
    }
    timeIncrementFactor = keptFactor;
}

TEST_F(ModelFileStages, ADeletedCurveLeavesTheWaterTables) {
    buildModel();
    defineWaterTables(1);
    removeWaterTableCurve(modelTables.curveTable[1]);
    ASSERT_EQ(waterTable.waterTableData.waterTables[0].curveCount, 1);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].curves[0], modelTables.curveTable[0]);
    EXPECT_EQ(waterTable.waterTableData.rainfalls[0].curveCount, 1);   // named the other curve
}

TEST_F(ModelFileStages, DamagedWaterTablesAreRefusedAndTheOpenModelStays) {
    buildModel();
    inSituStress.inSituStressDefined = 0;   // the water tables follow the empty step-data slot
    defineWaterTables(1);
    std::string file = path("water.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    size_t at = (size_t)valueAt<int64_t>(good, 120 + 8 * slotStepData);
    expectDamagesRefused(file, good,
                         {{"per-stage records in a model without stages", 920 + 4 * 51, 11, false},
                          {"a switch that is not one", 920 + 4 * 52, 3, false},
                          {"curve count past the list", at + 6, 21, true},
                          {"point count past the data", at + 16 + 4, 1 << 20, false},
                          {"rainfall pairs past the data", at + 74 + 16 * (size_t)pointAxes() + 6, 30000, true}},
                         [] { return dumpWaterTables() + dumpModel(); });
}

}  // namespace
