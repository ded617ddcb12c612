// Water-table and rainfall records. Object lists are written by table position and
// read back through the tables; counts and sizes beyond their lists refuse the file.
#include "model/water_table_sections.h"

#include "analysis/drivers/seepage_slope.h"
#include "model/analysis_kind.h"
#include "model/geometry_section_reader.h"
#include "model/geometry_section_writer.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_sections.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

namespace {

bool keptPerStage() {
    return analysisSettings.staged && stageTables.stageCount > 0;
}
int32_t recordCount() {
    return keptPerStage() ? stageTables.stageCount : 1;
}
// The rows of the point list: one per spatial axis of the analysis.
int32_t pointAxes() {
    return analysisSettings.analysisDimension == 3 ? 3 : 2;
}

bool writeObjectIndices(Curve* const* curves, int16_t curveCount, SurfaceMesh* const* surfaces, int16_t surfaceCount) {
    bool sound = true;
    for (int16_t i = 0; i < curveCount && sound; i++) {
        int32_t position = fileIndexOfCurve(curves[i]);
        sound = writeIndexWords(&position, 1);
    }
    for (int16_t i = 0; i < surfaceCount && sound; i++) sound = writeShort(surfaces[i] ? surfaces[i]->index : -1);
    return sound;
}

bool writeWaterTableRecord(const WaterTableDefinition& w) {
    int16_t head[8] = {w.flagA, w.kind, w.flagB, w.curveCount, w.surfaceCount, (int16_t)(w.flagC ? 1 : 0), 0, 0};
    int32_t sizes[8] = {w.realCount, w.pointCount};
    bool sound = writeShorts(head, 8) && writeLongs(sizes, 8) && writeDoubles(&w.level, 1) &&
                 writeObjectIndices(w.curves, w.curveCount, w.surfaces, w.surfaceCount);
    if (sound && w.realCount > 0) sound = writeDoubles(w.reals, w.realCount);
    const double zero = 0;
    for (int32_t axis = 0; axis < pointAxes() && sound && w.pointCount > 0; axis++) {
        if (w.points[axis]) sound = writeDoubles(w.points[axis], w.pointCount);
        else
            for (int32_t i = 0; i < w.pointCount && sound; i++) sound = writeDoubles(&zero, 1);
    }
    return sound;
}

bool writeRainfallRecord(const RainfallDefinition& r) {
    bool on = r.defined != 0;
    int16_t head[8] = {(int16_t)(on ? 1 : 0), on ? r.curveCount : (int16_t)0, on ? r.surfaceCount : (int16_t)0,
                       (int16_t)(on ? r.pairCount : 0)};
    bool sound = writeShorts(head, 8);
    if (!on || !sound) return sound;
    sound = writeDoubles(r.values, 5) && writeObjectIndices(r.curves, r.curveCount, r.surfaces, r.surfaceCount);
    if (sound && r.pairCount > 0) sound = writeDoubles(&r.pairs[0][0], 2 * r.pairCount);
    return sound;
}

Curve* curveAt(int32_t position) {
    return position >= 0 && position < modelTables.curveCount ? modelTables.curveTable[position] : nullptr;
}
SurfaceMesh* surfaceAt(int32_t position) {
    return position >= 0 && position < modelTables.surfaceMeshCount ? modelTables.surfaceMeshTable[position] : nullptr;
}

// Positions outside the tables are dropped from the lists.
bool readObjectIndices(Curve** curves, int16_t& curveCount, SurfaceMesh** surfaces, int16_t& surfaceCount) {
    int16_t curvesRead = curveCount, surfacesRead = surfaceCount;
    curveCount = surfaceCount = 0;
    for (int16_t i = 0; i < curvesRead; i++) {
        int32_t position;
        if (!readIndexWords(&position, 1)) return false;
        if (Curve* curve = curveAt(position)) curves[curveCount++] = curve;
    }
    for (int16_t i = 0; i < surfacesRead; i++) {
        int16_t position;
        if (!readShorts(&position, 1)) return false;
        if (SurfaceMesh* surface = surfaceAt(position)) surfaces[surfaceCount++] = surface;
    }
    return true;
}

bool readRealList(double** list, int32_t count) {
    if (count <= 0) return true;
    return allocateReadArray(list, count) && readReals(*list, count);
}

// Up to version 105 a record held its kind bytes and what the kind needs: two counts
// and the positions (int16 each) of curves and surfaces, or the second byte and a level.
bool readOldWaterTableRecord(WaterTableDefinition& w) {
    int16_t head[2];
    if (!readShorts(head, 2)) return false;
    w.flagA = (uint8_t)head[0];
    w.kind = head[1];
    if (w.kind == waterTableByLevel) {
        int16_t flag;
        if (!readShorts(&flag, 1) || !readReals(&w.level, 1)) return false;
        w.flagB = (uint8_t)flag;
        return true;
    }
    if (w.kind != waterTableBySelectedObjects && w.kind != waterTableByNewCurves) return true;
    int16_t counts[2];
    if (!readShorts(counts, 2)) return false;
    if (counts[0] < 0 || counts[0] > waterTableListLimit || counts[1] < 0 || counts[1] > waterTableListLimit)
        return false;
    int16_t positions[2 * waterTableListLimit];
    if (!readShorts(positions, counts[0] + counts[1])) return false;
    for (int16_t i = 0; i < counts[0]; i++)
        if (Curve* curve = curveAt(positions[i])) w.curves[w.curveCount++] = curve;
    for (int16_t i = 0; i < counts[1]; i++)
        if (SurfaceMesh* surface = surfaceAt(positions[counts[0] + i])) w.surfaces[w.surfaceCount++] = surface;
    return true;
}

bool readWaterTableRecord(WaterTableDefinition& w) {
    const int16_t version = modelFileState.modelFileVersion;
    if (version <= 105) return readOldWaterTableRecord(w);
    int16_t head[8];
    int32_t sizes[8] = {};
    // Before version 111 the record had one size word, the count of its reals.
    if (!readShorts(head, 8) || !readLongs(sizes, version >= 111 ? 8 : 1)) return false;
    if (head[3] < 0 || head[3] > waterTableListLimit || head[4] < 0 || head[4] > waterTableListLimit) return false;
    if (sizes[0] < 0 || sizes[0] > waterTablePointLimit || sizes[1] < 0 || sizes[1] > waterTablePointLimit) return false;
    if (!fitsInModelData((int64_t)sizes[0] + (int64_t)pointAxes() * sizes[1], 8)) return false;
    w.flagA = (uint8_t)head[0];
    w.kind = head[1];
    w.flagB = (uint8_t)head[2];
    w.flagC = head[5] != 0;
    w.curveCount = head[3];
    w.surfaceCount = head[4];
    if (!readReals(&w.level, 1) || !readObjectIndices(w.curves, w.curveCount, w.surfaces, w.surfaceCount)) return false;
    w.realCount = sizes[0];
    if (!readRealList(&w.reals, w.realCount)) return false;
    w.pointCount = sizes[1];
    for (int32_t axis = 0; axis < pointAxes(); axis++)
        if (!readRealList(&w.points[axis], w.pointCount)) return false;
    return true;
}

bool readRainfallRecord(RainfallDefinition& r) {
    int16_t head[8];
    if (!readShorts(head, 8)) return false;
    r.defined = head[0] != 0;
    // Version 108 wrote the rest of the record whether the rainfall was defined or not.
    if (!r.defined && modelFileState.modelFileVersion >= 109) return true;
    if (head[1] < 0 || head[1] > rainfallListLimit || head[2] < 0 || head[2] > rainfallListLimit || head[3] < 0 ||
        !fitsInModelData(head[3], 16))
        return false;
    r.curveCount = head[1];
    r.surfaceCount = head[2];
    if (!readReals(r.values, 5) || !readObjectIndices(r.curves, r.curveCount, r.surfaces, r.surfaceCount)) return false;
    r.pairCount = head[3];
    if (r.pairCount > 0 && (!allocateReadArray(&r.pairs, r.pairCount) || !readReals(&r.pairs[0][0], 2 * r.pairCount)))
        return false;
    if (!r.defined) {
        r.curveCount = r.surfaceCount = 0;
        r.pairCount = 0;
    }
    return true;
}

// Up to version 107 the rainfall was a list of pairs that nothing takes any more.
bool skipOldRainfall() {
    int16_t n;
    if (!readShorts(&n, 1) || n < 0 || !fitsInModelData(n, 16)) return false;
    double pair[2];
    for (int16_t i = 0; i < n; i++)
        if (!readReals(pair, 2)) return false;
    return true;
}

// The number of records a summary word announces: per stage needs the stages it names.
bool announcedRecords(int32_t word, int32_t* count) {
    if (word < 0 || word % 10 > 1 || word / 10 > 1) return false;
    if (word % 10 == 0) {
        *count = 0;
        return true;
    }
    bool perStage = word / 10 == 1;
    if (perStage != keptPerStage()) return false;
    *count = recordCount();
    return true;
}

}  // namespace

int32_t waterTableSummaryWord() {
    return (waterTable.waterTableDefined ? 1 : 0) + (keptPerStage() ? 10 : 0);
}
int32_t rainfallSummaryWord() {
    return (waterTable.waterTableData.rainfallOn ? 1 : 0) + (keptPerStage() ? 10 : 0);
}

bool writeWaterTables() {
    if (!waterTable.waterTableDefined) return true;
    WaterTableDefinition empty = {};
    bool sound = true;
    // One record per written stage, or the one record of a model without stages.
    int32_t first = keptPerStage() ? firstWrittenStage() : 0, n = keptPerStage() ? writtenStageCount() : 1;
    for (int32_t i = first; i < first + n && sound; i++)
        sound = writeWaterTableRecord(
            i < waterTable.waterTableData.waterTableCount ? waterTable.waterTableData.waterTables[i] : empty);
    return sound;
}

bool writeRainfall() {
    if (!waterTable.waterTableData.rainfallOn) return true;
    RainfallDefinition empty = {};
    // Without stages the one rainfall is the one its window edits and the solve takes.
    if (!keptPerStage() && liveRainfall.defined) return writeRainfallRecord(liveRainfall);
    bool sound = true;
    int32_t first = keptPerStage() ? firstWrittenStage() : 0, n = keptPerStage() ? writtenStageCount() : 1;
    for (int32_t i = first; i < first + n && sound; i++)
        sound = writeRainfallRecord(i < waterTable.waterTableData.rainfallCount ? waterTable.waterTableData.rainfalls[i]
                                                                                : empty);
    return sound;
}

bool readWaterTableSection(int32_t waterTableWord) {
    int32_t n;
    if (!announcedRecords(waterTableWord, &n)) return false;
    waterTable.waterTableDefined = n > 0;
    if (n == 0) return true;
    if (!sizeWaterTableData(n, waterTable.waterTableData.rainfallCount)) return false;
    for (int32_t i = 0; i < n; i++)
        if (!readWaterTableRecord(waterTable.waterTableData.waterTables[i])) return false;
    return true;
}

bool readRainfallSection(int32_t rainfallWord) {
    int32_t n;
    if (!announcedRecords(rainfallWord, &n)) return false;
    if (modelFileState.modelFileVersion <= 107) {
        waterTable.waterTableData.rainfallOn = 0;
        return n == 0 || skipOldRainfall();
    }
    waterTable.waterTableData.rainfallOn = n > 0;
    if (n == 0) return true;
    RainfallDefinition* records = static_cast<RainfallDefinition*>(tryAllocateZeroedBlock(n, sizeof(RainfallDefinition)));
    if (!records) return false;
    freeBlock(waterTable.waterTableData.rainfalls);
    waterTable.waterTableData.rainfalls = records;
    waterTable.waterTableData.rainfallCount = n;
    for (int32_t i = 0; i < n; i++)
        if (!readRainfallRecord(waterTable.waterTableData.rainfalls[i])) return false;
    if (!keptPerStage()) copyRainfallDefinition(liveRainfall, waterTable.waterTableData.rainfalls[0]);
    return true;
}
