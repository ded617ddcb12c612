// Load sets with their targets, load combinations, field-condition sets and local axis
// sets in the model file. Targets are written as table positions (an element as its owner and its place
// in the owner's list) and resolved against the tables read before; a target that names
// nothing is dropped with the loader's notice. Counts and lengths are checked against
// the data left before anything is allocated.
#include "model/attribute_set_sections.h"

#include "attributes/records/boundary_conditions.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "model/analysis_kind.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_sections.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The file's target kind of a load set that names elements of no kind of its own.
constexpr int16_t otherElementTarget = 4;

// Where an element lies: its owner's position and its place in the owner's list.
using ElementPlace = std::pair<int32_t, int32_t>;

// A save builds this index once, so finding an element by its pointer needs no walk through the
// tables for each target. The keys are addresses, so the maps hold only as long as the model's
// objects stay where they are, which is why writeLoadSetSection makes a fresh one for each save.
struct TargetPlaces {
    std::unordered_map<const Element*, ElementPlace> lineElements, surfaceElements, volumeElements;
    std::unordered_map<const void*, int32_t> primitives;
};

// emplace keeps the first place when an element is met twice. The places must count just as
// elementOfChain and elementOfMesh count on reading, or a saved target would name another element.
TargetPlaces collectTargetPlaces() {
    TargetPlaces places;
    for (int32_t c = 0; c < modelTables.curveCount; c++) {
        // The position runs on across the segments of the chain and restarts only with the next
        // curve. With segments of 3 and 4 elements, the second element of the second segment gets
        // place 4.
        int32_t position = 0;
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++)
                places.lineElements.emplace(s->lineElements[i], ElementPlace{c, position++});
    }
    // The key is the mesh's own index and not the loop counter, while reading takes it as a table
    // position. The index must therefore equal the position in the table when the model is saved.
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        // An empty slot is passed over and the meshes after it still count.
        if (!surface) continue;
        for (int32_t i = 0; i < surface->elementCount; i++)
            places.surfaceElements.emplace(surface->elements[i], ElementPlace{surface->index, i});
    }
    // Here the first empty slot ends the walk, so elements of volumes behind a gap would not be
    // found.
    for (int32_t v = 0; v < modelTables.volumeMeshCount && modelTables.volumeMeshTable[v]; v++) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t i = 0; i < volume->elementCount; i++)
            places.volumeElements.emplace(volume->elements[i], ElementPlace{v, i});
    }
    // Primitives are found by address because targetWords needs their table position.
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; p++)
        places.primitives.emplace(modelTables.surfacePrimitiveTable[p], p);
    return places;
}

// The two target words of one object; an object no table holds is written as -1, 0.
void targetWords(const LoadSet* set, int32_t i, const TargetPlaces& places, int32_t words[2]) {
    const void* object = set->objects[i];
    // This is the answer for everything not found below. On reading, -1 fails each range test of
    // resolveTarget, so the target is dropped there and not tied to a wrong object.
    words[0] = -1, words[1] = 0;
    // A target named by its member number alone keeps that number; one in the tables
    // is written by its place, as the other editions read it.
    if (!object) {
        if (isGreenhouseVariant() && set->objectNumbers) words[0] = set->objectNumbers[i];
        return;
    }
    // Leaves the words at -1, 0 when the element is in no owner's list. The void pointer may be
    // cast because the element kinds below store Element pointers.
    auto place = [&](const std::unordered_map<const Element*, ElementPlace>& map) {
        auto found = map.find(static_cast<const Element*>(object));
        if (found != map.end()) words[0] = found->second.first, words[1] = found->second.second;
    };
    // Curves, meshes and nodes give their own index, which has to match their table position.
    // Primitives and elements go through the maps, and only elements fill the second word.
    switch (set->objectKind) {
    case loadObjectCurves: words[0] = static_cast<const Curve*>(object)->index; break;
    case loadObjectSurfaces: words[0] = static_cast<const SurfaceMesh*>(object)->index; break;
    case loadObjectVolumes: words[0] = static_cast<const VolumeMesh*>(object)->index; break;
    case loadObjectNodes: words[0] = static_cast<const Node*>(object)->index; break;
    case loadObjectEntities: {
        auto found = places.primitives.find(object);
        if (found != places.primitives.end()) words[0] = found->second;
        break;
    }
    case loadObjectLineElements: place(places.lineElements); break;
    case loadObjectSurfaceElements: place(places.surfaceElements); break;
    case loadObjectVolumeElements: place(places.volumeElements); break;
    default: words[0] = 0; break;
    }
}

// The stage a set enters in, counted in the stages the save writes; 0 outside staged models.
int32_t writtenLoadSetStage(const LoadSet* set) {
    // Example: when the save begins at stage 2, a set of stage 5 is written as 3, and one of stage
    // 1, which would give -1, is written as 0.
    if (!analysisSettings.staged || set->stageIndex <= 0) return 0;
    int32_t stage = set->stageIndex - firstWrittenStage();
    return stage < 0 ? 0 : stage;
}

// The order of the record is name, ten 32-bit words, values by dynamic state, load factor, corner
// block of a bilinear load, then two words a target. readLoadSet reads the same order, so a change
// here needs its counterpart there and a version test for older files.
bool writeLoadSet(const LoadSet* set, const TargetPlaces& places) {
    // A step table left on a static or harmonic set is ignored, and its step count is then written
    // as 0.
    const LoadStepTable* table = set->dynamicState == loadTransient ? set->stepTable : nullptr;
    int32_t head[10] = {};
    head[0] = set->loadKind;
    head[1] = set->dynamicState;
    head[2] = set->direction;
    head[3] = set->locationMode;
    head[4] = table ? table->stepCount : 0;
    head[5] = set->objectKind;
    head[6] = set->objectCount;
    head[7] = set->loadClass;
    // The stage rides above the flag byte of word 8, which readers take as its low byte
    // alone: saves without it read as the first stage.
    head[8] = set->projectedArea | (writtenLoadSetStage(set) << 8);
    head[9] = set->arrowTowardObject;
    bool sound = writeSetName(set->name, sizeof set->name) && writeLongs(head, 10);
    // The dynamic state alone decides which values follow, and the reader knows their number from
    // head[1] and head[4], which are written before.
    if (set->dynamicState == loadHarmonic) {
        double timing[4] = {set->harmonicStart, set->harmonicEnd, set->harmonicDelay, set->harmonicFrequency};
        sound = sound && writeDoubles(timing, 4) && writeDoubles(set->harmonicAmplitudes, 4);
    } else if (set->dynamicState == loadTransient) {
        if (table) sound = sound && writeDoubles(table->times, table->stepCount) &&
                           writeDoubles(&table->rows[0][0], 4 * table->stepCount);
    } else {
        sound = sound && writeDoubles(set->values, 4);
    }
    // The factor is written for every dynamic state, not for transient loads alone.
    sound = sound && writeDoubles(&set->timeSeriesScale, 1);
    // A bilinear load without corner points still writes a full block of four clear marks and
    // twelve zeros, because the reader expects the block from the load kind alone.
    if (sound && set->loadKind == loadBilinear) {
        LoadCornerPoints none = {};
        const LoadCornerPoints* corners = set->cornerPoints ? set->cornerPoints : &none;
        int16_t used[4];
        for (int k = 0; k < 4; k++) used[k] = corners->defined[k] ? 1 : 0;
        sound = writeShorts(used, 4) && writeDoubles(&corners->points[0][0], 12);
    }
    // Every object gets its two words, even one that cannot be placed, since the count in head[6]
    // was written before and the next set begins right after the last pair.
    for (int32_t i = 0; i < set->objectCount && sound; i++) {
        int32_t words[2];
        targetWords(set, i, places, words);
        sound = writeLongs(words, 2);
    }
    return sound;
}

// Writes one column for each load set of the table, however many the combination holds. All marks
// come first and all factors after them, as readLoadCombination expects.
bool writeLoadCombination(const LoadCombination* combination) {
    bool sound = writeSetName(combination->name, sizeof combination->name);
    for (int16_t k = 0; k < attributeSetTables.loadSetCount && sound; k++) {
        // Load sets added after the combination was made have no column yet. With 5 sets and 3
        // columns, sets 3 and 4 are written as unused with factor 1.
        bool present = k < combination->columnCount;
        sound = writeShort(present ? combination->loadSetUsed[k] : 0);
    }
    for (int16_t k = 0; k < attributeSetTables.loadSetCount && sound; k++) {
        double factor = k < combination->columnCount ? combination->loadSetFactors[k] : 1.0;
        sound = writeDoubles(&factor, 1);
    }
    return sound;
}

// ---- Reading -----------------------------------------------------------------------

Element* elementOfChain(int32_t curve, int32_t position) {
    // Turns a place counted over the whole chain back into an element. Returns null for an unknown
    // curve, a negative place or one past the last segment.
    if (curve < 0 || curve >= modelTables.curveCount || position < 0) return nullptr;
    for (const Curve* s = modelTables.curveTable[curve]; s; s = s->next) {
        if (position < s->lineElementCount) return s->lineElements[position];
        // What is left counts from the start of the next segment. With segments of 3 and 4
        // elements, place 4 becomes 1 and names the second element of the second segment.
        position -= s->lineElementCount;
    }
    return nullptr;
}

// One body serves surface and volume meshes. A null mesh is allowed, so callers can pass the
// result of their table lookup straight on.
template <typename Mesh>
Element* elementOfMesh(Mesh* mesh, int32_t position) {
    return mesh && position >= 0 && position < mesh->elementCount ? mesh->elements[position] : nullptr;
}

// The inverse of targetWords. The second word matters for the element kinds alone; an unknown
// kind, a position outside its table and an empty slot all give null, which the callers treat as a
// lost target.
void* resolveTarget(int16_t kind, const int32_t words[2]) {
    int32_t at = words[0];
    switch (kind) {
    case loadObjectCurves: return at >= 0 && at < modelTables.curveCount ? modelTables.curveTable[at] : nullptr;
    case loadObjectSurfaces:
        return at >= 0 && at < modelTables.surfaceMeshCount ? modelTables.surfaceMeshTable[at] : nullptr;
    case loadObjectVolumes:
        return at >= 0 && at < modelTables.volumeMeshCount ? modelTables.volumeMeshTable[at] : nullptr;
    case loadObjectNodes: return at >= 0 && at < modelTables.nodeCount ? modelTables.nodeTable[at] : nullptr;
    case loadObjectEntities:
        return at >= 0 && at < modelTables.surfacePrimitiveCount ? modelTables.surfacePrimitiveTable[at] : nullptr;
    case loadObjectLineElements: return elementOfChain(at, words[1]);
    case loadObjectSurfaceElements:
        return elementOfMesh(at >= 0 && at < modelTables.surfaceMeshCount ? modelTables.surfaceMeshTable[at] : nullptr,
                             words[1]);
    case loadObjectVolumeElements:
        return elementOfMesh(at >= 0 && at < modelTables.volumeMeshCount ? modelTables.volumeMeshTable[at] : nullptr,
                             words[1]);
    default: return nullptr;
    }
}

// The record of a set read from the file: a fresh table entry with nothing of the
// defaults that would not be overwritten.
LoadSet* appendReadLoadSet() {
    LoadSet* set = appendLoadSet();
    // Only a transient record gets a step table again and only a bilinear one its corner points.
    // On other sets both have to stay empty, since writeLoadSet tests the corner pointer to see
    // whether there are points.
    freeStepTable(set);
    freeBlock(set->cornerPoints);
    set->cornerPoints = nullptr;
    return set;
}

// Reads the values in the form the dynamic state asks for, so the state must be set and checked
// before the call. stepCount counts for transient loads only.
bool readLoadSetValues(LoadSet* set, int32_t stepCount) {
    if (set->dynamicState == loadHarmonic) {
        double timing[4];
        if (!readReals(timing, 4) || !readReals(set->harmonicAmplitudes, 4)) return false;
        set->harmonicStart = timing[0], set->harmonicEnd = timing[1];
        set->harmonicDelay = timing[2], set->harmonicFrequency = timing[3];
        // The plain values and the harmonic amplitudes are kept alike, here and in the static case
        // below, so a set switched between the two states starts from the same numbers.
        std::memcpy(set->values, set->harmonicAmplitudes, sizeof set->values);
        return true;
    }
    if (set->dynamicState != loadTransient) {
        if (!readReals(set->values, 4)) return false;
        std::memcpy(set->harmonicAmplitudes, set->values, sizeof set->values);
        return true;
    }
    // A transient load has at least one step.
    if (stepCount < 1 || stepCount > INT16_MAX || !fitsInModelData(stepCount, 40)) return false;
    // The size test before this took 40 bytes a step, one time and four values of 8 bytes each, so
    // a false count is refused before memory is taken for it.
    allocateStepTable(set);
    {
        LoadStepTable* table = set->stepTable;
        // The table comes with a size of its own, so both blocks are brought to the file's step
        // count before that count is stored and the values are read into them.
        table->times = static_cast<double*>(reallocateBlock(table->times, stepCount, 8));
        table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, stepCount, 32));
        table->stepCount = (int16_t)stepCount;
        if (!readReals(table->times, stepCount) || !readReals(&table->rows[0][0], 4 * stepCount)) return false;
    }
    // Has to follow the reading of the rows, since the set's current values are to come from the
    // file's steps.
    loadCurrentStepValues(set);
    return true;
}

// Load kinds renumbered since: up to version 225 kinds 6 and 7 were the projected forms
// of kinds 2 and 3; versions 226 and 227 numbered kinds 6 and 7 as 18 and 19.
static void convertOldLoadKind(int32_t head[10]) {
    // Changes the kind in word 0 and, for projected forms, word 8, so it must run before either is
    // checked or stored. Files newer than version 227 pass unchanged.
    int16_t version = modelFileState.modelFileVersion;
    // Two kinds were put in at 6 after version 53.
    if (version <= 53 && head[0] > 5) head[0] += 2;
    // The shift above has to come first. Kind 6 of version 50 is 8 by now and is left alone, while
    // kind 6 of version 100 becomes kind 2 with the projected mark. In the other order the old
    // kind 6 would be taken for a projected load.
    if (version <= 225 && (head[0] == 6 || head[0] == 7)) {
        head[0] -= 4;
        // Replaces the whole word, so the stage bits above the flag byte become 0 as well.
        head[8] = 1;
    } else if ((version == 226 || version == 227) && (head[0] == 18 || head[0] == 19)) {
        head[0] -= 12;
    }
}

// The set stands in the table before anything is read, so a false return leaves a half-filled one
// behind and the load has to be given up, as readLoadSection does. Lost targets are no failure;
// they only set targetsDropped.
bool readLoadSet(bool* targetsDropped) {
    LoadSet* set = appendReadLoadSet();
    int32_t head[10];
    if (!readAttributeSetName(set->name, sizeof set->name) || !readLongs(head, 10)) return false;
    convertOldLoadKind(head);
    // The test is made on the 32-bit words, before they are narrowed. A kind of 65537 would
    // otherwise shrink to 1 and pass.
    if (head[0] < 0 || head[0] >= loadKindCount || head[1] < loadStatic || head[1] > loadTransient) return false;
    set->loadKind = (int16_t)head[0];
    set->dynamicState = (int16_t)head[1];
    set->direction = (int16_t)head[2];
    set->locationMode = (int16_t)head[3];
    set->objectKind = (int16_t)head[5];
    set->loadClass = (int16_t)head[7];
    // The cast keeps the low byte only. A word of 769, which is 3 * 256 + 1, gives the flag 1 here
    // and stage 3 below.
    set->projectedArea = (uint8_t)head[8];
    // The shift is unsigned so that a negative word becomes a large stage number and fails the
    // next test. A signed shift of -1 would stay -1 and pass it.
    int32_t stage = (int32_t)((uint32_t)head[8] >> 8);
    if (stage >= stageSlotCount) return false;
    set->stageIndex = (int16_t)stage;
    set->arrowTowardObject = head[9] != 0;
    // The load factor came with version 118.
    double scale = 1.0;
    // The values are read before the factor because they come first in the file. A file without
    // the factor keeps 1, which leaves its loads as they were.
    if (!readLoadSetValues(set, head[4]) || (modelFileState.modelFileVersion >= 118 && !readReals(&scale, 1)))
        return false;
    set->timeSeriesScale = scale;
    if (set->loadKind == loadBilinear) {
        // The points are read straight into this block, so it has to exist first. The marks pass
        // through 16-bit words because that is their size in the file.
        allocateCornerPoints(set);
        int16_t used[4];
        if (!readShorts(used, 4) || !readReals(&set->cornerPoints->points[0][0], 12)) return false;
        for (int k = 0; k < 4; k++) set->cornerPoints->defined[k] = used[k] != 0;
    }
    int32_t count = head[6];
    // Each target takes two 32-bit words, hence 8 bytes.
    if (!fitsInModelData(count, 8)) return false;
    // Follows the count in the file and not what is found below. A set that loses all its targets
    // is therefore not marked as one meant to have none.
    set->noTarget = count == 0;
    bool greenhouse = isGreenhouseVariant();
    std::unordered_set<const void*> named;
    for (int32_t i = 0; i < count; i++) {
        int32_t words[2];
        if (!readLongs(words, 2)) return false;
        // The greenhouse edition keeps the first word as the member number besides: a
        // model saved in another edition brings its targets all the same, and the
        // conversion of its loads finds them.
        void* object = resolveTarget(set->objectKind, words);
        if (!object) {
            *targetsDropped = true;
            continue;
        }
        // An object named twice carries the load once, as the set's own tools give it.
        if (!named.insert(object).second) continue;
        // The new object is the last in the list, so its member number belongs at objectCount - 1.
        // Skipped targets leave no gap between the two lists.
        appendLoadSetObject(set, object);
        if (greenhouse) set->objectNumbers[set->objectCount - 1] = (int16_t)words[0];
    }
    // Taken after the loop, so lost and repeated targets do not count. A record of 5 targets with
    // one lost and one named twice gives 3.
    set->savedObjectCount = set->objectCount;
    return true;
}

// The one target of a load record before version 32: a line element by its segment of
// the curve's chain and its place there, other kinds as the later records name them.
void* resolveOldTarget(int16_t kind, const int32_t* words) {
    // Word 3 holds the owner or object, word 4 the place in it and word 5 the segment. Other kinds
    // need only the first two, in the form resolveTarget takes.
    if (kind != loadObjectLineElements) {
        const int32_t target[2] = {words[3], words[4]};
        return resolveTarget(kind, target);
    }
    if (words[3] < 0 || words[3] >= modelTables.curveCount) return nullptr;
    const Curve* s = modelTables.curveTable[words[3]];
    // Each segment is counted from 0 on its own, unlike the later records, which count places
    // through the chain. Segment 1 with place 3 is the fourth element of the second segment.
    // Records without a segment number leave word 5 at 0 and so look in the first one; a number
    // past the end gives null.
    for (int32_t k = 0; s && k < words[5]; k++) s = s->next;
    return s && words[4] >= 0 && words[4] < s->lineElementCount ? s->lineElements[words[4]] : nullptr;
}

// A dynamic model's record before version 32: the 16-bit word, the current step and the
// step count, the step times and four values a step.
bool readOldDynamicLoadValues(LoadSet* set) {
    // Replaces the static state the caller has set and fills the step table. It must read exactly
    // its own values, since the corner block of a bilinear load may follow.
    int16_t words[3];
    // Bodies whose other values ignore the file's byte-order mark keep these in its order.
    MarkedByteOrder marked;
    // The guard object lives until the function returns, so the times and rows below are read
    // under it too.
    if (!readShorts(words, 3)) return false;
    const int32_t steps = words[2];
    // The count comes from a 16-bit word and cannot be too large for the table's own count, so
    // only the lower bound and the data left are tested.
    if (steps < 1 || !fitsInModelData(steps, 40)) return false;
    set->locationMode = words[0];
    set->dynamicState = loadTransient;
    allocateStepTable(set);
    LoadStepTable* table = set->stepTable;
    table->times = static_cast<double*>(reallocateBlock(table->times, steps, 8));
    table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, steps, 32));
    table->stepCount = (int16_t)steps;
    // A current step outside the table falls back to the first one. With 10 steps the valid
    // numbers are 0 to 9, so 10 becomes 0. It must be settled before loadCurrentStepValues runs.
    table->currentStep = words[1] >= 0 && words[1] < steps ? words[1] : 0;
    if (!readReals(table->times, steps) || !readReals(&table->rows[0][0], 4 * steps)) return false;
    loadCurrentStepValues(set);
    return true;
}

// A load record before version 32: no name, one target named in the record's head, the
// values, and the corner block of a bilinear load.
bool readOldLoadRecord(bool* targetsDropped) {
    // Fills the same fields as readLoadSet, with set defaults for what the old record lacks: a
    // fixed name, factor 1 and the static state unless the model is dynamic.
    LoadSet* set = appendReadLoadSet();
    std::strcpy(set->name, "No Label");
    const int16_t version = modelFileState.modelFileVersion;
    // The bodies before 25 kept six words (the segment number without a spare), 25 to 27
    // five (no segment number), later ones seven. Up to 13 the words are 16-bit, and
    // before 6 there were four (no element index or segment number).
    int32_t words[7] = {0, 0, 0, -1, 0, 0, 0};
    // Words the version does not hold keep their start value 0, so a missing element place or
    // segment number means the first one.
    if (version <= lastNarrowBodyVersion) {
        int16_t narrow[6] = {};
        const int32_t count = version < firstSixWordOldLoadVersion ? 4 : 6;
        if (!readShorts(narrow, count)) return false;
        // Widening keeps the sign, so a target of -1 in 16 bits is still -1 for the tests below.
        for (int32_t k = 0; k < count; k++) words[k] = narrow[k];
    } else if (!readLongs(words, version >= 28 ? 7 : version >= oldestFirstSeriesVersion ? 5 : 6)) {
        return false;
    }
    // The kind is put into a head of the later form so that the same conversion serves both. At
    // these versions kinds above 5 move up by two, so 6 becomes 8.
    int32_t head[10] = {words[1]};
    convertOldLoadKind(head);
    if (head[0] < 0 || head[0] >= loadKindCount) return false;
    set->objectKind = (int16_t)words[0];
    set->loadKind = (int16_t)head[0];
    set->projectedArea = (uint8_t)head[8];
    set->direction = (int16_t)words[2];
    set->dynamicState = loadStatic;
    // The conditions of this chain do the reading themselves. A branch for the fifth value is
    // reached only when the four values, and from version 15 the location word, have been read; a
    // dynamic record has no fifth value.
    if (analysisSettings.dynamic) {
        if (!readOldDynamicLoadValues(set)) return false;
    } else if (!readReals(set->values, 4) || (version >= 15 && !readShorts(&set->locationMode, 1))) {
        return false;
    } else if (version <= lastKeptFifthLoadValueVersion) {
        if (!readReals(&set->fifthValue, 1)) return false;
    } else if (version < firstFourRealOldLoadVersion) {
        // A fifth value these programs did not use.
        double unused;
        // The value is read and let go, because otherwise all that follows would be read 8 bytes
        // too early.
        if (!readReals(&unused, 1)) return false;
    }
    std::memcpy(set->harmonicAmplitudes, set->values, sizeof set->values);
    set->timeSeriesScale = 1.0;
    // The corner block came with version 25.
    if (set->loadKind == loadBilinear && version >= oldestFirstSeriesVersion) {
        allocateCornerPoints(set);
        int16_t used[4];
        if (!readShorts(used, 4) || !readReals(&set->cornerPoints->points[0][0], 12)) return false;
        for (int k = 0; k < 4; k++) set->cornerPoints->defined[k] = used[k] != 0;
    }
    // Version 2 left the mark clear on sets without a target.
    set->noTarget = words[3] < 0 && version >= firstNoTargetFlagVersion;
    // A negative word means that the record names no target, which is not a loss and brings no
    // notice.
    if (words[3] >= 0) {
        // A target that names nothing is dropped, as in the later records.
        void* object = resolveOldTarget(set->objectKind, words);
        if (object) appendLoadSetObject(set, object);
        else *targetsDropped = true;
    }
    set->savedObjectCount = set->objectCount;
    return true;
}

// Needs the load sets in their table already, since their number tells how many marks and factors
// follow. The slot is taken before reading; readLoadSection has held the count to
// maxLoadCombinations beforehand.
bool readLoadCombination() {
    LoadCombination* combination = allocateArray<LoadCombination>(1);
    attributeSetTables.loadCombinations[attributeSetTables.loadCombinationCount++] = combination;
    combination->viewFactor = 1.0;
    if (!readSetName(combination->name, sizeof combination->name)) return false;
    // In a model without load sets nothing follows the name, and no arrays are made.
    if (attributeSetTables.loadSetCount > 0) {
        combination->loadSetUsed = allocateArray<uint8_t>(attributeSetTables.loadSetCount);
        combination->loadSetFactors = allocateArray<double>(attributeSetTables.loadSetCount);
        combination->columnCount = attributeSetTables.loadSetCount;
        for (int16_t k = 0; k < attributeSetTables.loadSetCount; k++) {
            // The file keeps each mark in 16 bits, the record in one byte, so they are read one at
            // a time. The factors have the same form in both and are read in one go.
            int16_t used;
            if (!readShorts(&used, 1)) return false;
            combination->loadSetUsed[k] = (uint8_t)used;
        }
        if (!readReals(combination->loadSetFactors, attributeSetTables.loadSetCount)) return false;
    }
    return true;
}

}  // namespace

// Load sets go before the combinations because reading a combination needs the number of sets.
// After a failed write both loops stop and nothing more is written.
bool writeLoadSetSection() {
    TargetPlaces places = collectTargetPlaces();
    bool sound = true;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount && sound; i++)
        sound = writeLoadSet(attributeSetTables.loadSetTable[i], places);
    for (int16_t i = 0; i < attributeSetTables.loadCombinationCount && sound; i++)
        sound = writeLoadCombination(attributeSetTables.loadCombinations[i]);
    return sound;
}

// Both counts come from outside this section and are tested before the first record is made. A
// false return leaves the sets read so far in the table.
bool readLoadSection(int32_t setCount, int32_t combinationCount) {
    // A set takes at least its name, head, values and factor; before version 32 its head
    // and a 16-bit word.
    const bool oldRecords = modelFileState.modelFileVersion < firstLoadSectionVersion;
    if (setCount > INT16_MAX || !fitsInModelData(setCount, oldRecords ? 22 : leastSetNameBytes() + 40 + 8) ||
        combinationCount < 0 || combinationCount > maxLoadCombinations)
        return false;
    bool dropped = false;
    for (int32_t i = 0; i < setCount; i++) {
        bool lost = false;
        if (!(oldRecords ? readOldLoadRecord(&lost) : readLoadSet(&lost))) return false;
        // One notice per set that lost targets.
        if (lost) showNotice("Invalid load object detected and removed.");
        dropped = dropped || lost;
    }
    // The first set becomes the current one, or null when there is none, so no pointer from before
    // the load stays in use.
    attributeSetTables.currentLoadSet =
        attributeSetTables.loadSetCount > 0 ? attributeSetTables.loadSetTable[0] : nullptr;
    for (int32_t i = 0; i < combinationCount; i++)
        if (!readLoadCombination()) return false;
    // -1 stands for no current combination.
    attributeSetTables.currentLoadCombinationIndex = attributeSetTables.loadCombinationCount > 0 ? 0 : -1;
    // Runs that cannot take load combinations open with them switched off.
    if (isDynamicStructural() || isTransientFieldAnalysis() ||
        (analysisSettings.staged && attributeSetTables.loadCombinationCount > 1)) {
        // The combinations have been read in full by now, so the reading position is right
        // although they are thrown away. A staged model may keep a single one.
        clearLoadCombinations();
        attributeSetTables.loadCombinationsOn = 0;
    }
    return true;
}

// ---- Local axis sets ---------------------------------------------------------------

int32_t localAxisSetNumber(const LocalAxisSet* set) { return findLocalAxisSetIndex(set); }

// The lookup for a number read from the file. -1, as written for no set, and numbers past the
// table give null.
LocalAxisSet* localAxisSetAt(int32_t position) {
    return position >= 0 && position < attributeSetTables.localAxisSetCount
               ? attributeSetTables.localAxisSetTable[position]
               : nullptr;
}

// Each set takes its name, ten 16-bit words and four points, two for each axis. A point has as
// many coordinates as the model, so the section cannot be read before that number is known.
bool writeLocalAxisSetSection() {
    bool sound = true;
    for (int16_t k = 0; k < attributeSetTables.localAxisSetCount && sound; k++) {
        const LocalAxisSet* set = attributeSetTables.localAxisSetTable[k];
        int16_t words[10];
        packLocalAxisSetWords(set, words);
        sound = writeSetName(set->name, sizeof set->name) && writeShorts(words, 10);
        const double* points[4] = {set->axisA[0], set->axisA[1], set->axisB[0], set->axisB[1]};
        for (const double* point : points) sound = sound && writeDoubles(point, analysisSetup.CoordinateCount);
    }
    return sound;
}

// Makes the records from the count alone, and readLocalAxisSetSection fills them later. In between
// localAxisSetAt already gives valid pointers, so links can be set before the sets themselves are
// read.
bool createLocalAxisSetRecords(int32_t count) {
    // The least size is the name, 20 bytes for ten 16-bit words and four points of 8 bytes a
    // coordinate. In a 2-D model that is 64 bytes of points.
    if (count > INT16_MAX - 1 || !fitsInModelData(count, leastSetNameBytes() + 20 + 32 * analysisSetup.CoordinateCount))
        return false;
    for (int32_t k = 0; k < count; k++) allocateLocalAxisSet();
    return true;
}

// Reads as many sets as the table holds, so createLocalAxisSetRecords must have run with the
// file's count.
bool readLocalAxisSetSection() {
    for (int16_t k = 0; k < attributeSetTables.localAxisSetCount; k++) {
        LocalAxisSet* set = attributeSetTables.localAxisSetTable[k];
        int16_t words[10];
        if (!readAttributeSetName(set->name, sizeof set->name) || !readShorts(words, 10)) return false;
        unpackLocalAxisSetWords(set, words);
        double* points[4] = {set->axisA[0], set->axisA[1], set->axisB[0], set->axisB[1]};
        for (double* point : points)
            if (!readReals(point, analysisSetup.CoordinateCount)) return false;
        // The stored index has to agree with the place in the table, which is the set's number in
        // the file.
        set->tableIndex = k;
    }
    attributeSetTables.currentLocalAxisSet =
        attributeSetTables.localAxisSetCount > 0 ? attributeSetTables.localAxisSetTable[0] : nullptr;
    return true;
}

// ---- Field-condition sets ----------------------------------------------------------

namespace {

// The editions differ in the first table's form and in whether the third table is kept.
bool longFirstTableForm() { return isGeotechnicalVariant(); }
// In editions that do not keep it, the third table counts as empty on writing, and
// fieldConditionSetNumber gives -1 for its sets, so no object refers to a set that is not in the
// file.
bool keepsThirdTable() { return !isGeotechnicalVariant() && !isPreAndPostProcessingVariant(); }

// The pre- and post-processing edition stores kinds 3 and 4 (flux and point source, of
// heat sets alike) one higher; its stored kind 3 is a head given in pressure.
constexpr int16_t storedPressureHeadKind = 3, storedFluxKind = 4, storedPointSourceKind = 5;
// Stored kind 4 stands for kind 3 and stored 5 for kind 4; readFieldConditionSet takes them back
// down. Other kinds pass unchanged, and a head in pressure is carried by the word written after
// the values.
int16_t fileKindOfFirstTable(int16_t kind) {
    if (!isPreAndPostProcessingVariant()) return kind;
    return kind == seepageFlux ? storedFluxKind : kind == seepagePointSource ? storedPointSourceKind : kind;
}

// A set without a series writes a count of 0 and nothing else. Otherwise all times come first and
// then four values a point, 40 bytes for each point.
bool writeTimeFunction(const FieldConditionSet* set) {
    const FieldConditionSeries* series = set->series;
    int16_t n = series ? series->pointCount : 0;
    return writeShort(n) && (n == 0 || (writeDoubles(series->times, n) && writeDoubles(&series->values[0][0], 4 * n)));
}

// There are three forms. The second table has a kind and two values, the third a kind, a sub-kind,
// four values and the pressure word. The first takes the long form or one with two values and the
// pressure word, by edition. readFieldConditionSet has to choose by the same tests.
bool writeFieldConditionSet(const FieldConditionSet* set, int16_t table) {
    bool sound = writeSetName(set->name, sizeof set->name);
    bool longForm = table == 2 || (table == 0 && longFirstTableForm());
    if (table == 1) return sound && writeShort(set->kind) && writeDoubles(set->values, 2);
    if (longForm) sound = sound && writeShort(set->kind) && writeShort(set->subKind) && writeDoubles(set->values, 4);
    else sound = sound && writeShort(fileKindOfFirstTable(set->kind)) && writeDoubles(set->values, 2);
    sound = sound && writeShort(set->headInPressure);
    // Only the first table of a transient model has time functions, and not even an empty count is
    // written elsewhere.
    if (sound && table == 0 && analysisSettings.transient) sound = writeTimeFunction(set);
    return sound;
}

// Tied to the set before its values are read, so a failed read leaves the series with its owner. A
// count of 0 leaves the set without one.
bool readTimeFunction(FieldConditionSet* set) {
    int16_t n;
    if (!readShorts(&n, 1) || n < 0 || !fitsInModelData(n, 40)) return false;
    if (n == 0) return true;
    FieldConditionSeries* series = allocateArray<FieldConditionSeries>(1);
    set->series = series;
    series->pointCount = n;
    series->times = allocateArray<double>(n);
    series->values = static_cast<double(*)[4]>(allocateZeroedBlock(n, (int32_t)sizeof(double[4])));
    if (!readReals(series->times, n) || !readReals(&series->values[0][0], 4 * n)) return false;
    // The set's own two values take the first point of the series, replacing those read from the
    // record, so they match the start of the time function.
    set->values[0] = series->values[0][0];
    set->values[1] = series->values[0][1];
    return true;
}

// Distributor files before version 110 numbered the first table's kinds 4 and 5 one lower
// and kept removed sets in the table under kind 6.
constexpr int16_t firstCurrentDistributorKindVersion = 110;
// These kinds overlap after the change: stored 5 becomes 6, the number that used to mark a removed
// set. Removed sets therefore need a mark outside the range of kinds.
constexpr int16_t storedRemovedKind = 6;
constexpr int16_t firstShiftedOldDistributorKind = 4, lastShiftedOldDistributorKind = 5;
// What a removed set holds until it is taken out: no kind a set can have.
constexpr int16_t removedOnReadingKind = INT16_MIN;

// Reading and the later removal both ask here, so they agree on which files are meant. The file's
// version must still be in modelFileState when the removal runs.
bool takesOldDistributorKinds() {
    return isDistributorVariant() && modelFileState.modelFileVersion < firstCurrentDistributorKindVersion;
}

// Reads one set in the form writeFieldConditionSet gives it and turns older or edition-specific
// kinds into the current ones. The record exists already and is filled in place.
bool readFieldConditionSet(FieldConditionSet* set, int16_t table) {
    if (!readAttributeSetName(set->name, sizeof set->name) || !readShorts(&set->kind, 1)) return false;
    if (table == 0 && takesOldDistributorKinds()) {
        // One test excludes the other, so each kind is changed once at most: 4 becomes 5, 5
        // becomes 6, and a stored 6 becomes the removed mark. A set raised from 5 to 6 is not
        // taken for a removed one.
        if (set->kind == storedRemovedKind) set->kind = removedOnReadingKind;
        else if (set->kind == firstShiftedOldDistributorKind || set->kind == lastShiftedOldDistributorKind) set->kind++;
    }
    if (table == 1) return readReals(set->values, 2);
    bool longForm = table == 2 || (table == 0 && longFirstTableForm());
    if (longForm && !readShorts(&set->subKind, 1)) return false;
    int16_t flag;
    // The flag passes through a 16-bit word because that is its size in the file.
    if (!readReals(set->values, longForm ? 4 : 2) || !readShorts(&flag, 1)) return false;
    set->headInPressure = flag != 0;
    if (table == 0 && isPreAndPostProcessingVariant()) {
        // Stored 3 becomes kind 0 with the pressure mark, whatever the flag word said. Stored 4
        // and 5 become 3 and 4.
        if (set->kind == storedPressureHeadKind) set->kind = 0, set->headInPressure = 1;
        else if (set->kind == storedFluxKind || set->kind == storedPointSourceKind) set->kind = (int16_t)(set->kind - 1);
    }
    // The second and third tables and steady models end here with success; for the first table of
    // a transient model the time function decides.
    return table != 0 || !analysisSettings.transient || readTimeFunction(set);
}

// Works for nodes, elements, curves and meshes alike, as all hold a link for the model and, if
// staged, one for each stage. Null records and records without a stage list are allowed.
template <typename Record>
void unlinkFirstTableSet(Record* record, const FieldConditionSet* set) {
    if (!record) return;
    if (record->fieldSetA == set) record->fieldSetA = nullptr;
    for (int32_t s = 0; record->stageFieldSetsA && s < stageTables.stageCount; s++)
        if (record->stageFieldSetsA[s] == set) record->stageFieldSetsA[s] = nullptr;
}

// Has to reach every holder of a link, since the set is freed right afterwards. An element listed
// both in the element table and by its owner is met twice, which does no harm because its link is
// null the second time.
void unlinkFirstTableSetEverywhere(const FieldConditionSet* set) {
    const ModelTables& m = modelTables;
    for (int32_t i = 0; i < m.nodeCount; i++) unlinkFirstTableSet(m.nodeTable[i], set);
    for (int32_t i = 0; i < m.elementCount; i++) unlinkFirstTableSet(m.elementTable[i], set);
    for (int32_t c = 0; c < m.curveCount; c++)
        for (Curve* segment = m.curveTable[c]; segment; segment = segment->next) {
            unlinkFirstTableSet(segment, set);
            for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; e++)
                unlinkFirstTableSet(segment->lineElements[e], set);
        }
    for (int32_t s = 0; s < m.surfaceMeshCount; s++) {
        SurfaceMesh* surface = m.surfaceMeshTable[s];
        unlinkFirstTableSet(surface, set);
        for (int32_t e = 0; surface && surface->elements && e < surface->elementCount; e++)
            unlinkFirstTableSet(surface->elements[e], set);
    }
    for (int32_t v = 0; v < m.volumeMeshCount; v++) {
        VolumeMesh* volume = m.volumeMeshTable[v];
        unlinkFirstTableSet(volume, set);
        for (int32_t e = 0; volume && volume->elements && e < volume->elementCount; e++)
            unlinkFirstTableSet(volume->elements[e], set);
    }
}

}  // namespace

// Must run after the objects have been linked to their sets. It moves later sets down, so a number
// taken from the file would name a different set afterwards. The numbers stored in the sets are
// not updated here.
void dropFieldConditionSetsRemovedInTheFile() {
    if (!takesOldDistributorKinds()) return;
    FieldConditionTable& t = attributeSetTables.fieldConditionTables[0];
    // Going from the end, the shift moves only sets that have been looked at. Of sets 0 to 4 with
    // 1 and 3 removed, the pass leaves 0, 2, 4.
    for (int32_t i = t.count - 1; i >= 0; i--) {
        FieldConditionSet* set = t.sets[i];
        if (set->kind != removedOnReadingKind) continue;
        unlinkFirstTableSetEverywhere(set);
        for (int32_t k = i; k + 1 < t.count; k++) t.sets[k] = t.sets[k + 1];
        t.sets[--t.count] = nullptr;
        // Last of all, when neither an object nor the table points to the set any more.
        freeFieldConditionSet(set);
    }
}

// Has to run after the last change to the tables and before links are written, since
// fieldConditionSetNumber relies on these numbers.
void numberFieldConditionSets() {
    for (const FieldConditionTable& t : attributeSetTables.fieldConditionTables)
        for (int32_t i = 0; i < t.count; i++) t.sets[i]->number = i;
}

// The count for the file, which may be smaller than the table's: a third table the edition does
// not keep counts as 0, as does an unknown table number.
int32_t writtenFieldConditionCount(int16_t table) {
    if (table < 0 || table > 2 || (table == 2 && !keepsThirdTable())) return 0;
    return attributeSetTables.fieldConditionTables[table].count;
}

// The slot is compared with the set itself, so a number gone stale, or a set of another table,
// gives -1 instead of naming the wrong set. The set must still exist, because its number is read
// from it.
int32_t fieldConditionSetNumber(int16_t table, const FieldConditionSet* set) {
    if (!set || set->number < 0 || set->number >= writtenFieldConditionCount(table) ||
        attributeSetTables.fieldConditionTables[table].sets[set->number] != set)
        return -1;
    return set->number;
}

// The tables follow one another without any counts between them, so the reader needs all three
// counts beforehand.
bool writeFieldConditionSetSection() {
    bool sound = true;
    for (int16_t table = 0; table < 3; table++)
        for (int32_t i = 0; i < writtenFieldConditionCount(table) && sound; i++)
            sound = writeFieldConditionSet(attributeSetTables.fieldConditionTables[table].sets[i], table);
    return sound;
}

// Makes placeholders of kind 0 that readFieldConditionSetSection fills. A refused count leaves the
// records of the tables before it in place.
bool createFieldConditionSetRecords(const int32_t counts[3]) {
    for (int16_t table = 0; table < 3; table++) {
        // A set takes at least its name, kind and two values.
        if (counts[table] < 0 || counts[table] > INT16_MAX || !fitsInModelData(counts[table], leastSetNameBytes() + 2 + 16)) return false;
        for (int32_t i = 0; i < counts[table]; i++) appendFieldConditionSet(table, 0, 0.0);
    }
    return true;
}

// Reads into the records made before, table by table. Initial-condition sets are read even for the
// distributor edition and emptied afterwards, since the third table lies behind them in the file.
bool readFieldConditionSetSection() {
    for (int16_t table = 0; table < 3; table++) {
        const FieldConditionTable& t = attributeSetTables.fieldConditionTables[table];
        for (int32_t i = 0; i < t.count; i++)
            if (!readFieldConditionSet(t.sets[i], table)) return false;
    }
    // The distributor edition keeps no initial-condition sets.
    if (isDistributorVariant()) emptyFieldConditionTable(1);
    return true;
}

// ---- Connectivity and dynamic motion sets ------------------------------------------

namespace {

// Motion sets get their numbers from this map, not from a field of their own. It describes the
// table as it was at the last call of numberConnectivityAndMotionSets.
std::unordered_map<const DynamicMotionSet*, int32_t> motionSetNumbers;

// The forms of a prescribed motion; an initial value keeps its direction values too, so a
// saved model starts from the same state.
bool motionHasDirectionValues(const DynamicMotionSet* set) {
    if (set->motionType >= motionDisplacement && set->motionType <= motionAcceleration)
        return set->motionState == motionHarmonic || set->motionState == motionInitial;
    // The other types, from dashpot to directional mass, have one value for each direction in any
    // state. A motion given by a table has its rows instead. Writer and reader both ask here, so
    // they agree on whether the values follow.
    return set->motionType >= motionDashpot && set->motionType <= motionDirectionalMass;
}

}  // namespace

// To be called before either set's number is asked for in a save. The map is cleared first, so
// that sets freed since the last save leave no entries behind.
void numberConnectivityAndMotionSets() {
    for (int16_t i = 0; i < attributeSetTables.connectivitySetCount; i++)
        attributeSetTables.connectivitySetTable[i]->number = i;
    motionSetNumbers.clear();
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount; i++)
        motionSetNumbers.emplace(attributeSetTables.dynamicMotionSetTable[i], i);
}

// Gives -1 for null and for a set whose number no longer leads back to it in the table.
int32_t connectivitySetNumber(const ConnectivitySet* set) {
    if (!set || set->number < 0 || set->number >= attributeSetTables.connectivitySetCount ||
        attributeSetTables.connectivitySetTable[set->number] != set)
        return -1;
    return set->number;
}

// Looks the pointer up without reading the set. The table is compared as well, because sets may
// have been added or taken out since the numbering; null, unknown and moved sets give -1.
int32_t dynamicMotionSetNumber(const DynamicMotionSet* set) {
    auto found = set ? motionSetNumbers.find(set) : motionSetNumbers.end();
    return found != motionSetNumbers.end() && found->second < attributeSetTables.dynamicMotionSetCount &&
                   attributeSetTables.dynamicMotionSetTable[found->second] == set
               ? found->second
               : -1;
}

// The two release flags go out as single bytes, start before end.
bool writeConnectivitySetSection() {
    bool sound = true;
    for (int16_t i = 0; i < attributeSetTables.connectivitySetCount && sound; i++) {
        const ConnectivitySet* set = attributeSetTables.connectivitySetTable[i];
        uint8_t flags[2] = {set->endRelease[startReleased], set->endRelease[endReleased]};
        sound = writeSetName(set->name, sizeof set->name) && writeBytes(flags, 2);
    }
    return sound;
}

// Type and state come first because they tell the reader which values follow: steps, harmonic
// parameters, the per-area word or none of these, and then the direction values where the form has
// them.
bool writeDynamicMotionSetSection() {
    bool sound = true;
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount && sound; i++) {
        const DynamicMotionSet* set = attributeSetTables.dynamicMotionSetTable[i];
        sound = writeSetName(set->name, sizeof set->name) && writeShort(set->motionType);
        if (set->motionType >= motionDisplacement && set->motionType <= motionAcceleration) {
            sound = sound && writeShort(set->motionState);
            if (set->motionState == motionTable) {
                // A table without times is written as 0 steps, so no rows are taken from a missing
                // block.
                int32_t n = set->stepCount > 0 && set->times ? set->stepCount : 0;
                sound = sound && writeShort(n) && writeDoubles(set->times, n) &&
                        writeDoubles(set->rows, n * motionDirectionCount);
            } else if (set->motionState == motionHarmonic) {
                // The order is start, phase, frequency, end, which differs from the timing of a
                // harmonic load set. The reader takes them by position.
                double parameters[4] = {set->harmonicStart, set->harmonicPhase, set->harmonicFrequency, set->harmonicEnd};
                sound = sound && writeDoubles(parameters, 4);
            }
        } else if (set->motionType == motionDashpot) {
            sound = sound && writeShort(set->valuesPerUnitArea);
        }
        if (sound && motionHasDirectionValues(set)) sound = writeDoubles(set->values, motionDirectionCount);
    }
    return sound;
}

// Both counts are tested together before a record is made, so a false pair adds nothing to either
// table. The two bytes are the release flags of one kind and the type word of the other.
bool createConnectivityAndMotionSetRecords(int32_t connectivityCount, int32_t motionCount) {
    // A set takes at least its name and two bytes.
    if (connectivityCount < 0 || connectivityCount > INT16_MAX - 1 || motionCount < 0 ||
        motionCount > INT16_MAX - 1 || !fitsInModelData((int64_t)connectivityCount + motionCount, leastSetNameBytes() + 2))
        return false;
    for (int32_t i = 0; i < connectivityCount; i++) appendConnectivitySet();
    for (int32_t i = 0; i < motionCount; i++) appendDynamicMotionSet();
    return true;
}

// Fills the records made by createConnectivityAndMotionSetRecords and reads nothing when there are
// none.
bool readConnectivitySetSection() {
    for (int16_t i = 0; i < attributeSetTables.connectivitySetCount; i++) {
        ConnectivitySet* set = attributeSetTables.connectivitySetTable[i];
        uint8_t flags[2];
        if (!readAttributeSetName(set->name, sizeof set->name) || !readRawBytes(flags, 2)) return false;
        set->endRelease[startReleased] = flags[0];
        set->endRelease[endReleased] = flags[1];
    }
    return true;
}

// The mirror of writeDynamicMotionSetSection, with version tests for what older files lack. Type
// and state are stored first, since motionHasDirectionValues looks at them in the set.
bool readDynamicMotionSetSection() {
    // Up to version 51 a motion had six directions; the seventh stays 0.
    const int32_t directions = modelFileState.modelFileVersion <= 51 ? 6 : motionDirectionCount;
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount; i++) {
        DynamicMotionSet* set = attributeSetTables.dynamicMotionSetTable[i];
        if (!readAttributeSetName(set->name, sizeof set->name) || !readShorts(&set->motionType, 1)) return false;
        if (set->motionType >= motionDisplacement && set->motionType <= motionAcceleration) {
            if (!readShorts(&set->motionState, 1)) return false;
            if (set->motionState == motionTable) {
                int16_t n;
                if (!readShorts(&n, 1) || n < 0 || !fitsInModelData(n, 8 * (1 + motionDirectionCount))) return false;
                // Gives room for the times and all rows, so it has to follow the test of the count
                // and come before the reads.
                allocateMotionHistory(set, n);
                if (!readReals(set->times, n)) return false;
                for (int16_t row = 0; row < n; row++) {
                    // Rows lie one after another with the full number of directions, even when the
                    // file holds only six. Row 2 starts at value 14 and not at 12.
                    double* values = set->rows + (size_t)row * motionDirectionCount;
                    // Set before the read, which overwrites it when the file has all directions
                    // and leaves it 0 when it has six.
                    values[motionDirectionCount - 1] = 0.0;
                    if (!readReals(values, directions)) return false;
                }
            } else if (set->motionState == motionHarmonic) {
                double parameters[4];
                if (!readReals(parameters, 4)) return false;
                set->harmonicStart = parameters[0];
                set->harmonicPhase = parameters[1];
                set->harmonicFrequency = parameters[2];
                set->harmonicEnd = parameters[3];
            }
        } else if (set->motionType == motionDashpot) {
            // The per-area switch came with version 117.
            int16_t option = 0;
            // Without the word the option keeps 0, so a dashpot of an older file does not count
            // per unit area.
            if (modelFileState.modelFileVersion >= 117 && !readShorts(&option, 1)) return false;
            set->valuesPerUnitArea = option != 0;
        }
        if (motionHasDirectionValues(set)) {
            // As with the rows above, a file with six directions leaves the last value at 0.
            set->values[motionDirectionCount - 1] = 0.0;
            if (!readReals(set->values, directions)) return false;
        }
    }
    return true;
}

// ---- Arrow scale of the field boundary values ----------------------------------------

bool fluxArrowSettingsHeld() {
    // True as soon as one value differs from scale 1 and reference 0, the pair that leaves nothing
    // worth keeping.
    const FluxArrowSettings& f = modelFileState.fluxArrows;
    return f.scale != 1.0 || f.reference != 0.0;
}

bool writeFluxArrowSection() {
    const double values[2] = {modelFileState.fluxArrows.scale, modelFileState.fluxArrows.reference};
    return writeDoubles(values, 2);
}

// The range tests are written as negated conditions so that a value that is no number fails them,
// since each comparison with it is false. An infinite reference is refused too.
bool readFluxArrowSection() {
    double values[2] = {0.0, 0.0};
    if (!readReals(values, 2)) return false;
    // The trackbar reaches factors from 1/64 to 64; a reference is a magnitude.
    if (!(values[0] >= 1.0 / 64.0 && values[0] <= 64.0) || !(values[1] >= 0.0 && std::isfinite(values[1])))
        return false;
    // Both values are stored together and only after the tests, so a refused section leaves the
    // settings as they were.
    modelFileState.fluxArrows = FluxArrowSettings{values[0], values[1]};
    return true;
}
