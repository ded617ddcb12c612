// The stage section and the non-staged step data of the model file. Stage lists are
// cleaned of objects no longer in their tables while they are written, so a stage's
// counts always match the lists that follow. The reader checks every count against
// the table it names before anything is allocated.
#include "model/stage_sections.h"

#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_set_references.h"
#include "model/analysis_kind.h"
#include "model/attribute_set_sections.h"
#include "model/geometry_section_reader.h"
#include "model/geometry_section_writer.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <cstring>

// Writes and reads the stages with their object lists, per-stage set numbers and option tables,
// and the step data and in-situ settings of a model without stages. Objects are stored as table
// positions, so the tables must be numbered before writing and filled before reading. Rows carry
// no markers: writer and reader walk the same objects in the same order under the same conditions,
// and a change to one needs its match in the other. The file version and the stored option words
// decide which rows exist. Results go to the global stageTables and inSituStress.
bool stageRangeExport = false;
// Zero-based and both inclusive, used only while stageRangeExport is set. With 10 stages, 3 and 5
// write three stages.
int16_t exportFromStage = 0, exportToStage = 0;

// Limits the start to the table: of 10 stages, a start of -2 gives 0 and a start of 12 gives 9.
int32_t firstWrittenStage() {
    if (!stageRangeExport || stageTables.stageCount == 0) return 0;
    return exportFromStage < 0                         ? 0
           : exportFromStage >= stageTables.stageCount ? stageTables.stageCount - 1
                                                       : exportFromStage;
}

// The end is limited like the start: of 10 stages, 3 to 20 ends at 9 and gives 7. A model without
// stages gives 0.
int32_t writtenStageCount() {
    if (!stageRangeExport || stageTables.stageCount == 0) return stageTables.stageCount;
    int32_t last = exportToStage >= stageTables.stageCount ? stageTables.stageCount - 1 : exportToStage;
    int32_t first = firstWrittenStage();
    // A range whose end lies before its start still writes one stage, the first.
    return last < first ? 1 : last - first + 1;
}

namespace {

// Length of the section, stage and step data heads. Words that a writer does not set go out as 0.
constexpr int32_t headWords = 30;
// Stored in word 29 of the section and step data heads, where it tells the reader how many reals
// follow.
constexpr int32_t stepParameterCount = 4;

// Writer and reader both ask this, so they agree on whether the rows exist. The analysis settings
// and the stored option words must therefore be in place before either runs.
bool nonlinearTablesKept() {
    return analysisSettings.materialNonlinear && modelFileState.storedAnalysisSettings.optionWords[11] == 1;
}
// Consolidation steps in time as a transient field does, and its stages take their steps
// from the same tables.
bool transientTablesKept() {
    // Outside staged runs these rows do not exist, whatever the option word says.
    return analysisSettings.staged && (analysisSettings.transient || isGeotechnicalConsolidation()) &&
           modelFileState.storedAnalysisSettings.optionWords[22] == 1;
}

// ---- Writing -----------------------------------------------------------------------

// A stage list loses the objects that numbering their table leaves at index -1; the
// parked entries behind the live part move up with it.
template <typename T, typename NumberTable>
void cleanList(T** list, int32_t& count, int32_t& capacity, NumberTable numberTable) {
    // Marks the listed objects first: numbering touches only what is in the table, so whatever
    // still has -1 afterwards is no longer there. The marking writes through the list's pointers,
    // so the objects must still be allocated.
    for (int32_t i = 0; i < count; i++)
        if (list[i]) list[i]->index = -1;
    numberTable();
    int32_t kept = 0;
    // Keeps the order of the list and drops null entries too.
    for (int32_t i = 0; i < count; i++)
        if (list[i] && list[i]->index >= 0) list[kept++] = list[i];
    int32_t moved = kept;
    // Moving in place works because the target never gets ahead of the source. With count 4,
    // capacity 6 and one object gone, three stay, the two parked entries move to 3 and 4, and slot
    // 5 is cleared; count becomes 3 and capacity 5.
    for (int32_t i = count; i < capacity; i++) list[moved++] = list[i];
    for (int32_t i = moved; i < capacity; i++) list[i] = nullptr;
    // Only the recorded capacity shrinks, by the entries dropped; the block itself is not
    // reallocated.
    capacity -= count - kept;
    count = kept;
}

// Overwrites the index of the curves and meshes in the tables, which is why writeStageSection
// numbers the model again afterwards.
void cleanStageLists(Stage* stage) {
    const ModelTables& t = modelTables;
    // The pieces of a curve chained by next share its table position, so a stage that lists a
    // later piece keeps it. Reading the position back gives the first piece.
    cleanList(stage->curves, stage->curveCount, stage->curveCapacity, [&t] {
        for (int32_t c = 0; c < t.curveCount; c++)
            for (Curve* s = t.curveTable[c]; s; s = s->next) s->index = c;
    });
    cleanList(stage->surfaceMeshes, stage->surfaceMeshCount, stage->surfaceMeshCapacity, [&t] {
        for (int32_t i = 0; i < t.surfaceMeshCount; i++)
            if (t.surfaceMeshTable[i]) t.surfaceMeshTable[i]->index = (int16_t)i;
    });
    cleanList(stage->volumeMeshes, stage->volumeMeshCount, stage->volumeMeshCapacity, [&t] {
        for (int32_t i = 0; i < t.volumeMeshCount; i++)
            if (t.volumeMeshTable[i]) t.volumeMeshTable[i]->index = (int16_t)i;
    });
}

// The four reals behind a head: G, the two horizontal factors and the datum level.
bool writeInSituReals() {
    // The order is part of the file format; readInSituReals assigns the values by position.
    const InSituStressField& f = inSituStress.inSituStressField;
    const double reals[stepParameterCount] = {f.gravityAcceleration, f.horizontalFactor1, f.horizontalFactor2,
                                              f.datumLevel};
    return writeDoubles(reals, stepParameterCount);
}

bool writeInSituRows() {
    const InSituStressField& f = inSituStress.inSituStressField;
    bool sound = true;
    for (int32_t r = 0; r < f.rowCount && sound; r++) sound = writeDoubles(f.stressTable[r], f.valuesPerRow);
    return sound;
}

// The geotechnical variant stores a table mode: 0 none, 1 the stress table.
bool writeGeotechnicalInSituTable() {
    // The mode is written even without rows, since the reader expects it before it looks at the
    // row count.
    int16_t mode = inSituStress.inSituStressField.rowCount > 0 ? 1 : 0;
    return writeShort(mode) && (mode == 0 || writeInSituRows());
}

// The word positions are the file format. Words 13 and 14 must stay 0: they were the lengths of
// two old lists. Words 5 and 8 repeat model-wide settings that readStage does not take from here.
bool writeStageHead(const Stage* stage) {
    int32_t w[headWords] = {};
    w[0] = stage->createdFlag;
    w[1] = stage->clearDisplacements;
    w[2] = stage->assumedInSituStress;
    w[3] = stage->stepwiseRelaxation;
    w[4] = stage->clearStressIfPropertyChanged;
    w[5] = inSituStress.inSituStressField.method;
    w[6] = stage->stepCount;
    w[7] = stage->outputInterval;
    w[8] = inSituStress.inSituStressField.addElementDepth ? 1 : 0;
    w[10] = stage->curveCount;
    w[11] = stage->surfaceMeshCount;
    w[12] = stage->volumeMeshCount;
    w[15] = stage->serialNumber;
    w[20] = stage->applyByStage;
    w[21] = stage->relaxationRowCount;
    w[29] = stepParameterCount;
    return writeLongs(w, headWords);
}

// Stores name, head, the three lists and the relaxation rows in the order readStage takes them.
// The lists must have been cleaned and the tables numbered, because each entry's index is written
// without a check.
bool writeStage(const Stage* stage) {
    bool sound = writeSetName(stage->name, stageNameLength) && writeStageHead(stage);
    for (int32_t i = 0; i < stage->curveCount && sound; i++) sound = writeLong(stage->curves[i]->index);
    for (int32_t i = 0; i < stage->surfaceMeshCount && sound; i++) sound = writeLong(stage->surfaceMeshes[i]->index);
    for (int32_t i = 0; i < stage->volumeMeshCount && sound; i++) sound = writeLong(stage->volumeMeshes[i]->index);
    for (int32_t i = 0; i < stage->relaxationRowCount && sound; i++) sound = writeDoubles(stage->relaxationRows[i], 3);
    return sound;
}

// One row of set numbers of the written stages: the slot entries, or the own link in every stage
// when the object has no slots.
template <typename T, typename Number>
bool writeSlotRow(T* own, T* const* slots, Number number) {
    // Holds one number for each written stage. Exporting stages 3 to 5 puts slots 3, 4 and 5 into
    // row positions 0, 1 and 2.
    int32_t row[stageSlotCount];
    int32_t first = firstWrittenStage(), k = writtenStageCount();
    for (int32_t s = 0; s < k; s++) row[s] = number(slots ? slots[first + s] : own);
    return writeLongs(row, k);
}

// A row is written only for an object whose set the geometry sections wrote.
template <typename T, typename Number>
bool writeRowIfSet(T* own, T* const* slots, Number number) {
    // A negative number means that the object has no row at all. The reader decides the same from
    // the object's own set, so the set written by the geometry sections and this test must agree.
    if (number(stageAwareSet(own, slots)) < 0) return true;
    return writeSlotRow(own, slots, number);
}

// The first argument selects the table: 0 goes with fieldSetA and 2 with fieldSetC, as in
// firstFieldSet and thirdFieldSet.
int32_t firstFieldNumber(const FieldConditionSet* set) { return fieldConditionSetNumber(0, set); }
int32_t thirdFieldNumber(const FieldConditionSet* set) { return fieldConditionSetNumber(2, set); }

// The order of the blocks is fixed by readStageSlotRows: element property sets, second field
// property sets, nodes, element field sets, curves, surfaces, volumes.
bool writeStageSlotRows() {
    const ModelTables& t = modelTables;
    bool sound = true;
    for (size_t i = 0; i < writtenElements.size() && sound; i++) {
        Element* e = writtenElements[i];
        // Every written element gets this row, with or without a set. The own set is looked up
        // only when there are no slots, since writeSlotRow ignores it otherwise.
        sound = writeSlotRow(e->stagePropertySets ? nullptr : getPropertySetOfObject(e), e->stagePropertySets,
                             propertyNumber);
    }
    // The second field's rows follow as a block of their own behind all the first ones, not
    // element by element.
    if (analysisSettings.coupled)
        for (size_t i = 0; i < writtenElements.size() && sound; i++) {
            Element* e = writtenElements[i];
            sound = writeSlotRow(e->secondFieldPropertySet, e->stageSecondFieldPropertySets, propertyNumber);
        }
    for (int32_t i = 0; i < t.nodeCount && sound; i++) {
        Node* node = t.nodeTable[i];
        // Up to three rows follow for a node; && ends the writing at the first failure.
        sound = writeRowIfSet(node->boundarySet, node->stageBoundarySets, boundaryNumber) &&
                writeRowIfSet(node->fieldSetA, node->stageFieldSetsA, firstFieldNumber) &&
                writeRowIfSet(node->fieldSetC, node->stageFieldSetsC, thirdFieldNumber);
    }
    for (size_t i = 0; i < writtenElements.size() && sound; i++)
        sound = writeRowIfSet(writtenElements[i]->fieldSetA, writtenElements[i]->stageFieldSetsA, firstFieldNumber);
    for (int32_t c = 0; c < t.curveCount && sound; c++)
        for (Curve* s = t.curveTable[c]; s && sound; s = s->next)
            sound = writeRowIfSet(s->boundarySet, s->stageBoundarySets, boundaryNumber) &&
                    writeRowIfSet(s->fieldSetA, s->stageFieldSetsA, firstFieldNumber) &&
                    writeRowIfSet(s->fieldSetC, s->stageFieldSetsC, thirdFieldNumber);
    for (int32_t i = 0; i < t.surfaceMeshCount && sound; i++) {
        SurfaceMesh* surface = t.surfaceMeshTable[i];
        sound = writeRowIfSet(surface->boundarySet, surface->stageBoundarySets, boundaryNumber) &&
                writeRowIfSet(surface->fieldSetA, surface->stageFieldSetsA, firstFieldNumber);
    }
    // The walk ends at the first empty table entry, and the reader's does too.
    for (int32_t v = 0; v < t.volumeMeshCount && t.volumeMeshTable[v] && sound; v++) {
        VolumeMesh* volume = t.volumeMeshTable[v];
        sound = writeRowIfSet(volume->fieldSetA, volume->stageFieldSetsA, firstFieldNumber);
    }
    return sound;
}

// Stored by option rather than by stage: one row holds the same value for all written stages.
bool writeStageOptionTables() {
    int16_t shorts[stageSlotCount];
    double reals[stageSlotCount];
    bool sound = true;
    int32_t first = firstWrittenStage(), written = writtenStageCount();
    if (nonlinearTablesKept())
        for (int k = 0; k < 2 && sound; k++) {
            for (int32_t s = 0; s < written; s++) shorts[s] = stageTables.stageTable[first + s]->nonlinearOptions[k];
            sound = writeShorts(shorts, written);
        }
    // Four rows in fixed order: step counts, output intervals, initial time steps and, in files
    // from version 209 on, time step factors.
    if (transientTablesKept() && sound) {
        for (int32_t s = 0; s < written; s++) shorts[s] = stageTables.stageTable[first + s]->stepCount;
        sound = writeShorts(shorts, written);
        for (int32_t s = 0; s < written; s++) shorts[s] = stageTables.stageTable[first + s]->outputInterval;
        sound = sound && writeShorts(shorts, written);
        for (int32_t s = 0; s < written; s++) reals[s] = stageTables.stageTable[first + s]->initialTimeStep;
        sound = sound && writeDoubles(reals, written);
        for (int32_t s = 0; s < written; s++) reals[s] = stageTables.stageTable[first + s]->timeStepFactor;
        // An older format has no place for this row; its reader would take the factors for the
        // start of the next data.
        if (modelFileState.modelFileVersion >= 209) sound = sound && writeDoubles(reals, written);
    }
    return sound;
}

bool writeGeotechnicalStages() {
    // The number of shorts that each stage's record starts with; the reader uses it to accept
    // shorter and longer records.
    bool sound = writeShort(5);
    int32_t first = firstWrittenStage(), k = writtenStageCount();
    for (int32_t s = first; s < first + k && sound; s++) {
        const Stage* stage = stageTables.stageTable[s];
        // The first four values are the step count and three flags, each flag announcing an
        // optional block below. The closing 1 announces the time increment.
        int16_t v[5] = {stage->stepCount, stage->outputChoicesGiven, stage->nonuniformIncrements, stage->gravityFactorOn,
                        1};
        sound = writeShorts(v, 5);
        if (sound && stage->outputChoicesGiven) sound = writeBytes(stage->outputChoices, 5);
        if (sound && stage->nonuniformIncrements) {
            for (int32_t i = 0; i < stage->stepCount && sound; i++) {
                // Without ratios of its own the stage gets equal shares: 4 steps store 0.25 each.
                double ratio = stage->incrementRatios ? stage->incrementRatios[i] : 1.0 / stage->stepCount;
                sound = writeDoubles(&ratio, 1);
            }
        }
        if (sound && stage->gravityFactorOn) sound = writeDoubles(&stage->gravityFactor, 1);
        sound = sound && writeDoubles(&stage->timeIncrement, 1);
    }
    // In this variant the in-situ rows stand here at the end; in the others they follow the
    // section head directly.
    return sound && writeGeotechnicalInSituTable();
}

// ---- Reading -----------------------------------------------------------------------

// A head may give up to 100 values a row: a row keeps its first 11 and the values behind
// them up to 11 are cleared. Rows past the table's 100 are refused, since skipping them
// would leave every later section misread.
constexpr int32_t storedValueLimit = 100;

// Both numbers come from the file and are used as array bounds, so they are checked before any row
// is read.
bool checkedInSituShape(int32_t rows, int32_t values) {
    return rows >= 0 && rows <= inSituRowLimit && values >= 0 && values <= storedValueLimit;
}

bool readInSituRows(int32_t rows, int32_t values) {
    if (!checkedInSituShape(rows, values)) return false;
    InSituStressField& f = inSituStress.inSituStressField;
    // A row of 14 values is read in full to keep the file position right, but only the first 11
    // are stored. A row of 3 fills columns 0 to 2 and clears 3 to 10.
    int32_t kept = values < inSituValueLimit ? values : inSituValueLimit;
    double row[storedValueLimit];
    f.rowCount = 0;
    for (int32_t r = 0; r < rows; r++) {
        if (!readReals(row, values)) return false;
        for (int32_t c = 0; c < inSituValueLimit; c++) f.stressTable[r][c] = c < kept ? row[c] : 0;
        // The count grows with each complete row, so after a failed read it covers only rows that
        // were really filled.
        f.rowCount = (int16_t)(r + 1);
    }
    return true;
}

// Limited in the same way as the stored rows: a head that gives 14 values leaves 11 here.
void takeValuesPerRow(int32_t values) {
    inSituStress.inSituStressField.valuesPerRow = (int16_t)(values < inSituValueLimit ? values : inSituValueLimit);
}

bool readGeotechnicalInSituTable(int32_t rows, int32_t values) {
    int16_t mode;
    if (!readShorts(&mode, 1)) return false;
    // The mode must agree with the head read earlier: no table with a row count above 0 is
    // refused.
    if (mode == 0) return rows == 0;
    return mode == 1 && readInSituRows(rows, values);
}

// A stage list of count table positions: positions outside the table are dropped.
template <typename T>
bool readObjectList(T**& list, int32_t& count, int32_t& capacity, T* const* table, int32_t tableCount) {
    // The count comes from the file: it may not exceed the table, and its positions of 4 bytes
    // each must fit in the remaining data before a block is allocated.
    if (count < 0 || count > tableCount || !fitsInModelData(count, 4)) return false;
    capacity = count;
    // An empty list still gets a block of one slot, while its capacity stays 0.
    if (!allocateReadArray(&list, count > 0 ? count : 1)) return false;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t position;
        if (!readLongs(&position, 1)) return false;
        // With a table of 5, the positions 1, 7 and 4 leave two entries in a list of capacity 3.
        if (position >= 0 && position < tableCount) list[kept++] = table[position];
    }
    count = kept;
    return true;
}

// The values are read and thrown away just to move the file position behind them.
static bool skipLongs(int32_t n) {
    if (n < 0 || !fitsInModelData(n, 4)) return false;
    for (int32_t i = 0; i < n; i++) {
        int32_t value;
        if (!readLongs(&value, 1)) return false;
    }
    return true;
}

// Needs the curve and mesh tables already read, since the lists are turned from positions into
// pointers here.
bool readStage(Stage* stage) {
    int32_t w[headWords];
    if (!readAttributeSetName(stage->name, stageNameLength) || !readLongs(w, headWords)) return false;
    stage->createdFlag = (uint8_t)w[0];
    stage->clearDisplacements = (uint8_t)w[1];
    stage->assumedInSituStress = (uint8_t)w[2];
    stage->stepwiseRelaxation = (uint8_t)w[3];
    stage->clearStressIfPropertyChanged = (uint8_t)w[4];
    stage->stepCount = (int16_t)w[6];
    stage->outputInterval = (int16_t)w[7];
    stage->serialNumber = (int16_t)w[15];
    stage->applyByStage = (uint8_t)w[20];
    // Tests the full words, because the step count was already cut to 16 bits above. The row limit
    // also bounds the loop that fills relaxationRows.
    if (w[6] < 0 || w[6] > INT16_MAX || w[21] < 0 || w[21] > relaxationRowLimit) return false;
    stage->relaxationRowCount = (int16_t)w[21];
    const ModelTables& t = modelTables;
    // These are still the counts as stored; readObjectList checks each one and lowers it by the
    // positions it drops.
    stage->curveCount = w[10];
    stage->surfaceMeshCount = w[11];
    stage->volumeMeshCount = w[12];
    if (!readObjectList(stage->curves, stage->curveCount, stage->curveCapacity, t.curveTable, t.curveCount) ||
        !readObjectList(stage->surfaceMeshes, stage->surfaceMeshCount, stage->surfaceMeshCapacity, t.surfaceMeshTable,
                        t.surfaceMeshCount) ||
        !readObjectList(stage->volumeMeshes, stage->volumeMeshCount, stage->volumeMeshCapacity, t.volumeMeshTable,
                        t.volumeMeshCount))
        return false;
    // Two lists of earlier versions, no longer used: word 13's up to 38, word 14's up to 39.
    const int16_t version = modelFileState.modelFileVersion;
    // Version 38 skips both lists, version 39 only the second, version 40 neither. They stand
    // between the object lists and the relaxation rows.
    if (version <= 38 && !skipLongs(w[13])) return false;
    if (version <= 39 && !skipLongs(w[14])) return false;
    for (int32_t i = 0; i < stage->relaxationRowCount; i++)
        if (!readReals(stage->relaxationRows[i], 3)) return false;
    return true;
}

// Replaces an object's slots by one row of the file, with one entry for each stage. stageCount
// must already be final, since it is the length of the row.
template <typename T, typename Lookup>
bool readSlotRow(T**& slots, Lookup lookup) {
    int32_t row[stageSlotCount];
    // The row is read before the old block is freed, so a failed read leaves the earlier slots in
    // place.
    if (!readLongs(row, stageTables.stageCount)) return false;
    freeBlock(slots);
    // Cleared so that a failed allocation does not leave a pointer to the freed block.
    slots = nullptr;
    if (!allocateReadArray(&slots, stageTables.stageCount)) return false;
    for (int32_t s = 0; s < stageTables.stageCount; s++) slots[s] = lookup(row[s]);
    return true;
}

// A position outside the table, such as the negative number of a stage without a set, becomes
// null.
BoundarySet* boundaryAt(int32_t position) {
    return position >= 0 && position < attributeSetTables.boundarySetCount ? attributeSetTables.boundarySetTable[position]
                                                                           : nullptr;
}
// The count and the last argument go together: true with the first property table, false with the
// second field's table.
PropertySet* firstTableSet(int32_t number) {
    return propertySetFromNumber((int16_t)number, attributeSetTables.propertySetCount, true);
}
PropertySet* secondTableSet(int32_t number) {
    return propertySetFromNumber((int16_t)number, attributeSetTables.secondFieldPropertySetCount, false);
}

FieldConditionSet* firstFieldSet(int32_t position) { return fieldConditionSetAt(0, position); }
FieldConditionSet* thirdFieldSet(int32_t position) { return fieldConditionSetAt(2, position); }

// The row of an object that carries the set, as the writer gave it one.
template <typename T, typename Lookup>
bool readRowIfSet(const T* own, T**& slots, Lookup lookup) {
    // An object without a set of its own has no row in the file, so nothing is read and its slots
    // stay as they are.
    return !own || readSlotRow(slots, lookup);
}

// Every stage's entry holds the object's own set.
template <typename T>
bool fillSlotRow(T* own, T**& slots) {
    // The slots share the object's set: pointers are stored, not copies.
    if (!own) return true;
    freeBlock(slots);
    slots = nullptr;
    if (!allocateReadArray(&slots, stageTables.stageCount)) return false;
    for (int32_t s = 0; s < stageTables.stageCount; s++) slots[s] = own;
    return true;
}

// Walks the objects in the order of writeStageSlotRows. Each object's own set must already be
// read, since it decides whether a row follows.
bool readStageSlotRows() {
    const ModelTables& t = modelTables;
    // Up to version 37 an element kept its property set in every stage.
    if (modelFileState.modelFileVersion <= 37) {
        // Nothing is read from the file here; the slots are filled from the set that came with the
        // element.
        for (int32_t i = 0; i < readElementCount; i++)
            if (!fillSlotRow(readElementList[i]->propertySet, readElementList[i]->stagePropertySets)) return false;
    } else if (!fitsInModelData(readElementCount, 4LL * stageTables.stageCount)) {
        // Each element needs 4 bytes a stage: 1000 elements and 20 stages ask for 80000 bytes of
        // remaining data.
        return false;
    }
    // The version test in the loop condition skips this for old files, whose slots were filled
    // above.
    for (int32_t i = 0; i < readElementCount && modelFileState.modelFileVersion > 37; i++)
        if (!readSlotRow(readElementList[i]->stagePropertySets, firstTableSet)) return false;
    if (analysisSettings.coupled)
        for (int32_t i = 0; i < readElementCount; i++)
            if (!readSlotRow(readElementList[i]->stageSecondFieldPropertySets, secondTableSet)) return false;
    // Up to version 100 the stages shared the boundary sets of nodes and curves, and
    // kept no other per-stage attribute.
    if (modelFileState.modelFileVersion <= 100) {
        for (int32_t i = 0; i < t.nodeCount; i++)
            if (!fillSlotRow(t.nodeTable[i]->boundarySet, t.nodeTable[i]->stageBoundarySets)) return false;
        for (int32_t c = 0; c < t.curveCount; c++)
            for (Curve* s = t.curveTable[c]; s; s = s->next)
                if (!fillSlotRow(s->boundarySet, s->stageBoundarySets)) return false;
        // Such a file has no further slot rows, so reading on would take the option tables for set
        // numbers.
        return true;
    }
    for (int32_t i = 0; i < t.nodeCount; i++) {
        Node* node = t.nodeTable[i];
        if (!readRowIfSet(node->boundarySet, node->stageBoundarySets, boundaryAt) ||
            !readRowIfSet(node->fieldSetA, node->stageFieldSetsA, firstFieldSet) ||
            !readRowIfSet(node->fieldSetC, node->stageFieldSetsC, thirdFieldSet))
            return false;
    }
    // The elements come round a second time, now for their field sets, because the writer put
    // these behind the nodes.
    for (int32_t i = 0; i < readElementCount; i++) {
        Element* element = readElementList[i];
        if (!readRowIfSet(element->fieldSetA, element->stageFieldSetsA, firstFieldSet)) return false;
    }
    for (int32_t c = 0; c < t.curveCount; c++)
        for (Curve* s = t.curveTable[c]; s; s = s->next)
            if (!readRowIfSet(s->boundarySet, s->stageBoundarySets, boundaryAt) ||
                !readRowIfSet(s->fieldSetA, s->stageFieldSetsA, firstFieldSet) ||
                !readRowIfSet(s->fieldSetC, s->stageFieldSetsC, thirdFieldSet))
                return false;
    for (int32_t i = 0; i < t.surfaceMeshCount; i++) {
        SurfaceMesh* surface = t.surfaceMeshTable[i];
        if (!readRowIfSet(surface->boundarySet, surface->stageBoundarySets, boundaryAt) ||
            !readRowIfSet(surface->fieldSetA, surface->stageFieldSetsA, firstFieldSet))
            return false;
    }
    // Stops at the first empty entry just as the writer does, or the number of rows would differ.
    for (int32_t v = 0; v < t.volumeMeshCount && t.volumeMeshTable[v]; v++) {
        VolumeMesh* volume = t.volumeMeshTable[v];
        if (!readRowIfSet(volume->fieldSetA, volume->stageFieldSetsA, firstFieldSet)) return false;
    }
    return true;
}

// The rows are as long as the stage count and go to the stages by position, so the stages must
// already exist.
bool readStageOptionTables() {
    int16_t shorts[stageSlotCount];
    double reals[stageSlotCount];
    if (nonlinearTablesKept())
        for (int k = 0; k < 2; k++) {
            if (!readShorts(shorts, stageTables.stageCount)) return false;
            for (int32_t s = 0; s < stageTables.stageCount; s++)
                stageTables.stageTable[s]->nonlinearOptions[k] = shorts[s];
        }
    if (transientTablesKept()) {
        if (!readShorts(shorts, stageTables.stageCount)) return false;
        // Replaces the step count that the stage's own head gave; the output interval is replaced
        // in the same way below.
        for (int32_t s = 0; s < stageTables.stageCount; s++) stageTables.stageTable[s]->stepCount = shorts[s];
        if (!readShorts(shorts, stageTables.stageCount)) return false;
        for (int32_t s = 0; s < stageTables.stageCount; s++) stageTables.stageTable[s]->outputInterval = shorts[s];
        if (!readReals(reals, stageTables.stageCount)) return false;
        for (int32_t s = 0; s < stageTables.stageCount; s++) stageTables.stageTable[s]->initialTimeStep = reals[s];
        // Per-stage factors came with version 209; before, every stage takes the model's.
        for (int32_t s = 0; s < stageTables.stageCount; s++) reals[s] = timeIncrementFactor;
        // The array already holds the model's factor, so a file of version 208 skips the read and
        // still gives each stage a value.
        if (modelFileState.modelFileVersion >= 209 && !readReals(reals, stageTables.stageCount)) return false;
        for (int32_t s = 0; s < stageTables.stageCount; s++) stageTables.stageTable[s]->timeStepFactor = reals[s];
    }
    return true;
}

// Takes the in-situ row and value counts from the section head, because the table itself comes
// last, behind all the stages.
bool readGeotechnicalStages(int32_t rows, int32_t columns) {
    int16_t m;
    // At least the step count and three flags must be there, and 30 is the size of the buffer the
    // shorts are read into.
    if (!readShorts(&m, 1) || m < 4 || m > 30) return false;
    for (int32_t s = 0; s < stageTables.stageCount; s++) {
        Stage* stage = stageTables.stageTable[s];
        int16_t v[30] = {};
        // Shorts beyond the fifth are read but not used. The step count replaces the one taken
        // from the stage's head.
        if (!readShorts(v, m) || v[0] < 0) return false;
        stage->stepCount = v[0];
        stage->outputChoicesGiven = v[1] != 0;
        stage->nonuniformIncrements = v[2] != 0;
        stage->gravityFactorOn = v[3] != 0;
        if (stage->outputChoicesGiven && !readRawBytes(stage->outputChoices, 5)) return false;
        // The old ratios go first because the step count may have changed; a stage with 0 steps
        // keeps a null pointer.
        freeBlock(stage->incrementRatios);
        stage->incrementRatios = nullptr;
        if (stage->stepCount > 0) {
            // The array is needed in both cases, but only stored ratios take space in the file, so
            // equal shares are checked with a count of 0.
            if (!fitsInModelData(stage->nonuniformIncrements ? stage->stepCount : 0, 8) ||
                !allocateReadArray(&stage->incrementRatios, stage->stepCount))
                return false;
            if (stage->nonuniformIncrements) {
                if (!readReals(stage->incrementRatios, stage->stepCount)) return false;
            } else {
                // With 5 steps, each ratio becomes 0.2.
                for (int32_t i = 0; i < stage->stepCount; i++) stage->incrementRatios[i] = 1.0 / stage->stepCount;
            }
        }
        if (stage->gravityFactorOn && !readReals(&stage->gravityFactor, 1)) return false;
        // Stays in force for records of 4 shorts and for those whose fifth short is not 1, as
        // neither has an increment in the file.
        stage->timeIncrement = 10000;
        if (m > 4 && v[4] == 1 && !readReals(&stage->timeIncrement, 1)) return false;
    }
    return readGeotechnicalInSituTable(rows, columns);
}

// Accepts the whole range between the two codes, so a method numbered outside it would be refused
// on reading.
bool validMethod(int32_t code) { return code >= gravityLoad && code <= depthTable; }
bool validDirection(int32_t code) { return code >= 0 && code <= 2; }

// The direction is kept in two places; setting it through here keeps them equal.
void takeVerticalDirection(int32_t direction) {
    inSituStress.inSituStressField.verticalDirection = (int16_t)direction;
    analysisSettings.gravityDirection = (int16_t)direction;
}

// Reads as many reals as the head says and uses the first four. With 6 the last two are dropped;
// with 2 the horizontal factor 2 and the datum level keep their present values.
bool readInSituReals(int32_t n) {
    if (n < 0 || n > 30) return false;
    double values[30];
    if (!readReals(values, n)) return false;
    InSituStressField& f = inSituStress.inSituStressField;
    double* targets[stepParameterCount] = {&f.gravityAcceleration, &f.horizontalFactor1, &f.horizontalFactor2,
                                           &f.datumLevel};
    for (int32_t i = 0; i < n && i < stepParameterCount; i++) *targets[i] = values[i];
    return true;
}

}  // namespace

// ---- Section entry points ----------------------------------------------------------

bool writeStageSection() {
    // Must come before any count is written, since cleaning changes the counts. All stages are
    // cleaned, also those outside an exported range.
    for (int32_t s = 0; s < stageTables.stageCount; s++) cleanStageLists(stageTables.stageTable[s]);
    // The cleaning numbered the tables again: the set numbers stay as the save set them.
    numberModelRecords();
    int32_t h[headWords] = {};
    int32_t first = firstWrittenStage(), k = writtenStageCount();
    // The number of stages written, not of those in the model: exporting 3 to 5 makes a file that
    // reads as a model of three stages.
    h[0] = k;
    const InSituStressField& f = inSituStress.inSituStressField;
    h[1] = analysisSettings.gravityDirection;
    h[2] = stageTables.nextStageSerial;
    h[3] = f.rowCount;
    h[4] = f.tableEdited ? 1 : 0;
    h[5] = f.method;
    h[6] = f.referenceIsGroundSurface ? 1 : 0;
    h[7] = f.valuesPerRow;
    h[8] = f.addElementDepth ? 1 : 0;
    h[29] = stepParameterCount;
    bool geotechnical = isGeotechnicalVariant();
    // The geotechnical variant gives the row count here too, but its rows follow only in
    // writeGeotechnicalStages.
    bool sound = writeLongs(h, headWords) && writeInSituReals() && (geotechnical || writeInSituRows());
    for (int32_t s = first; s < first + k && sound; s++) sound = writeStage(stageTables.stageTable[s]);
    // Without stages there are no slot rows; the reader makes the same test.
    if (k > 0) sound = sound && writeStageSlotRows();
    sound = sound && writeStageOptionTables();
    if (geotechnical) sound = sound && writeGeotechnicalStages();
    return sound;
}

// The words stand elsewhere than in the stage section head: the row count is word 1 here and word
// 3 there, the method word 2 instead of 5.
bool writeStepData() {
    const InSituStressField& f = inSituStress.inSituStressField;
    int32_t h[headWords] = {};
    h[0] = analysisSettings.gravityDirection;
    h[1] = f.rowCount;
    h[2] = f.method;
    h[3] = f.referenceIsGroundSurface ? 1 : 0;
    h[4] = f.valuesPerRow;
    h[5] = f.camClayVariables ? 1 : 0;
    h[6] = f.addElementDepth ? 1 : 0;
    h[29] = stepParameterCount;
    if (!writeLongs(h, headWords) || !writeInSituReals()) return false;
    return isGeotechnicalVariant() ? writeGeotechnicalInSituTable() : writeInSituRows();
}

// The head of the section: the stage count, the gravity direction and the in-situ
// settings and rows of the stages.
static bool readStageSectionHead(int32_t* h) {
    // The words stay in the caller's array, because readStageSection still needs the stage count,
    // the next serial and the shape of the table.
    if (!readLongs(h, headWords)) return false;
    // The stage count is limited to the slot count because the row buffers of the readers have
    // that size.
    if (h[0] < 0 || h[0] > stageSlotCount || !validDirection(h[1]) || !validMethod(h[5])) return false;
    int32_t rows = h[3], values = h[7];
    if (!checkedInSituShape(rows, values)) return false;
    InSituStressField& f = inSituStress.inSituStressField;
    // Saves of earlier builds held no in-situ words here and wrote 0 for the next stage
    // serial, which a save of stages never writes now: their 0 is no choice of X.
    bool earlierHead = h[0] > 0 && h[2] == 0;
    // A head with 3 stages, serial 0 and direction 0 is taken as direction 1; a direction of 2 is
    // kept even then.
    takeVerticalDirection(earlierHead && h[1] == 0 ? 1 : h[1]);
    f.tableEdited = h[4] != 0;
    f.method = (int16_t)h[5];
    // Only the low byte of the word counts, here and for the element depth below.
    f.referenceIsGroundSurface = (h[6] & 0xff) != 0;
    takeValuesPerRow(values);
    f.addElementDepth = (h[8] & 0xff) != 0;
    if (!readInSituReals(h[29])) return false;
    // For the geotechnical variant the rows come at the end of the section, so only the shape is
    // known by now.
    return isGeotechnicalVariant() || readInSituRows(rows, values);
}

// Up to version 40 the section began with the stage count alone: gravity along Y and
// no in-situ rows.
static bool readOldStageSectionHead(int32_t* h) {
    // The old head is a single 16-bit number, not 30 words.
    int16_t count;
    if (!readShorts(&count, 1) || count < 0 || count > stageSlotCount) return false;
    // The zeros stand in for the words this format lacks: no rows, no values and no next serial.
    std::memset(h, 0, sizeof(int32_t) * headWords);
    h[0] = count;
    takeVerticalDirection(1);
    return true;
}

bool readStageSection() {
    int32_t h[headWords];
    const int16_t version = modelFileState.modelFileVersion;
    if (!(version <= 40 ? readOldStageSectionHead(h) : readStageSectionHead(h))) return false;
    const int32_t rows = h[3], values = h[7];
    bool geotechnical = isGeotechnicalVariant();
    // Each stage takes at least its name and 30 words of 4 bytes, 120 bytes, so an impossible
    // count is refused before any stage is allocated.
    if (!fitsInModelData(h[0], leastSetNameBytes() + 4 * headWords)) return false;
    // An unusable number becomes 0 and is raised by the loop below: with stages 1, 4 and 2 the
    // next serial is 5.
    stageTables.nextStageSerial = h[2] > 0 && h[2] <= INT16_MAX ? (int16_t)h[2] : 0;
    for (int32_t s = 0; s < h[0]; s++) {
        Stage* stage = allocateStage();
        stageTables.stageTable[s] = stage;
        // The stage is entered and counted before it is read, so after a failure it can still be
        // reached through the table.
        stageTables.stageCount = (int16_t)(s + 1);
        if (!readStage(stage)) return false;
        if (stage->serialNumber >= stageTables.nextStageSerial)
            stageTables.nextStageSerial = (int16_t)(stage->serialNumber + 1);
    }
    // Comes after the loop because every row has one number for each stage, and stageCount grows
    // until the last stage is read.
    if (stageTables.stageCount > 0 && !readStageSlotRows()) return false;
    clearLineElementPropertiesOutsideStage();
    if (!readStageOptionTables()) return false;
    if (geotechnical && !readGeotechnicalStages(rows, values)) return false;
    // The first stage becomes the current one; a file without stages leaves the current stage
    // untouched.
    if (stageTables.stageCount > 0) {
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
    }
    return true;
}

bool readStepData() {
    int32_t h[headWords];
    if (!readLongs(h, headWords)) return false;
    int32_t rows = h[1], values = h[4];
    // All checks on the head come before the first assignment, so a refused head leaves the
    // present settings unchanged.
    if (!validDirection(h[0]) || !validMethod(h[2]) || !checkedInSituShape(rows, values)) return false;
    InSituStressField& f = inSituStress.inSituStressField;
    takeVerticalDirection(h[0]);
    f.method = (int16_t)h[2];
    f.referenceIsGroundSurface = (h[3] & 0xff) != 0;
    takeValuesPerRow(values);
    f.camClayVariables = (h[5] & 0xff) != 0;
    f.addElementDepth = (h[6] & 0xff) != 0;
    // The table of a model without stages is the user's: it no longer follows the extent.
    f.tableEdited = true;
    if (!readInSituReals(h[29])) return false;
    // This variant has a table mode before the rows; the others go straight to the rows.
    if (isGeotechnicalVariant()) return readGeotechnicalInSituTable(rows, values);
    return readInSituRows(rows, values);
}

// ---- The in-situ settings of a model without stages ---------------------------------

namespace {
constexpr int32_t unstagedInSituWords = 10;
// Stored as the first word; the reader refuses any other value.
constexpr int32_t unstagedInSituLayout = 1;
}  // namespace

// True when a setting differs from off or empty and no other section carries it. One such setting
// is enough.
bool hasUnstagedInSituSettings() {
    // A defined field travels with the step data; the method and the direction have
    // their words in the analysis settings.
    if (analysisSettings.staged || inSituStress.inSituStressDefined) return false;
    const InSituStressField& f = inSituStress.inSituStressField;
    return f.tableEdited || f.rowCount > 0 || f.camClayVariables || f.referenceIsGroundSurface || f.addElementDepth;
}

bool writeUnstagedInSituSection() {
    const InSituStressField& f = inSituStress.inSituStressField;
    int32_t w[unstagedInSituWords] = {};
    w[0] = unstagedInSituLayout;
    // One bit for each flag: an edited table with the ground surface as reference gives 1 + 4 = 5.
    // The reader tests the same bits.
    w[1] = (f.tableEdited ? 1 : 0) | (f.camClayVariables ? 2 : 0) | (f.referenceIsGroundSurface ? 4 : 0) |
           (f.addElementDepth ? 8 : 0);
    w[4] = f.rowCount;
    w[5] = f.valuesPerRow;
    // Written as it stands; the reader accepts only 1 up to the number of table columns.
    w[6] = f.tableColumnCapacity;
    const double reals[stepParameterCount] = {f.gravityAcceleration, f.horizontalFactor1, f.horizontalFactor2,
                                              f.datumLevel};
    bool sound = writeLongs(w, unstagedInSituWords) && writeDoubles(reals, stepParameterCount);
    for (int32_t r = 0; r < f.rowCount && sound; r++) sound = writeDoubles(f.stressTable[r], f.valuesPerRow);
    return sound;
}

bool readUnstagedInSituSection() {
    int32_t w[unstagedInSituWords];
    if (!readLongs(w, unstagedInSituWords)) return false;
    int32_t rows = w[4], values = w[5];
    // No values a row is what the step data and the stage head may leave a field with, and
    // what the writer then stores here: refused, the model's own save would not open again.
    if (w[0] != unstagedInSituLayout || rows < 0 ||
        rows > inSituRowLimit || values < 0 || values > inSituValueLimit || w[6] < 1 || w[6] > inSituValueLimit)
        return false;
    // Reals and table are first read into local storage. The field changes only after everything
    // has arrived, so a failed read leaves it as it was.
    double reals[stepParameterCount];
    if (!readReals(reals, stepParameterCount)) return false;
    double table[inSituRowLimit][inSituValueLimit] = {};
    for (int32_t r = 0; r < rows; r++)
        if (!readReals(table[r], values)) return false;
    InSituStressField& f = inSituStress.inSituStressField;
    f.tableEdited = (w[1] & 1) != 0;
    f.camClayVariables = (w[1] & 2) != 0;
    f.referenceIsGroundSurface = (w[1] & 4) != 0;
    f.addElementDepth = (w[1] & 8) != 0;
    f.rowCount = (int16_t)rows;
    f.valuesPerRow = (int16_t)values;
    f.tableColumnCapacity = (int16_t)w[6];
    f.gravityAcceleration = reals[0], f.horizontalFactor1 = reals[1], f.horizontalFactor2 = reals[2],
    f.datumLevel = reals[3];
    // Columns behind the stored ones are cleared: with 4 values a row, column 4 and those after it
    // become 0. Table rows past the new count are not touched.
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < inSituValueLimit; c++) f.stressTable[r][c] = c < values ? table[r][c] : 0.0;
    return true;
}
