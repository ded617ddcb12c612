// Model files of versions 5 to 24: no magic and no section directory, a pre-magic
// header of offsets, a header section of switches, counts and settings, and one body in
// which every kind of record follows the one before in a fixed order. Versions up to 21
// keep their body in little-endian order whatever the file's mark says; the switches, the
// counts, the view, the working planes, the node reals and the element list follow it.
// Every count, length and index is checked: a file that breaks one is refused.
#include "model/model_file_reader.h"

#include "analysis/drivers/analysis_element_list.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/stored_views.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/attribute_set_sections.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_kinds.h"
#include "model/property_set_sections.h"
#include "model/result_area_reader.h"
#include "model/working_plane_section.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>
#include <vector>

bool oldBodyMarkSwap = false;

MarkedByteOrder::MarkedByteOrder() : kept(modelFileState.modelFileByteSwap) {
    if (isRawOldBody()) modelFileState.modelFileByteSwap = oldBodyMarkSwap;
}
MarkedByteOrder::~MarkedByteOrder() { modelFileState.modelFileByteSwap = kept; }

bool isRawOldBody() {
    const int16_t v = modelFileState.modelFileVersion;
    return v >= 2 && v <= lastRawBodyVersion;
}

namespace {

// The counts of the header section, in the order the body uses them.
struct OldCounts {
    int32_t nodes, elements, boundarySets, propertySets, loadSets, fieldSets, secondFieldSets;
    int32_t volumes, surfaces, curves, points, entities, connectivitySets, workingPlanes;
    // Values per property set; the short counts give it, later files only the kind's list.
    int32_t parameterCount;
};

// Header words of the pre-magic header that the body reader uses.
int32_t legacyWords[sectionDirectoryCapacity];

bool readShort(int16_t* value) { return readShorts(value, 1); }

// A node index of an element or an edge: 16-bit up to 13, widened with its sign.
bool readOldIndex(int32_t* value) {
    if (modelFileState.modelFileVersion > lastNarrowBodyVersion) return readLongs(value, 1);
    int16_t narrow;
    if (!readShort(&narrow)) return false;
    *value = narrow;
    return true;
}

Node* oldNodeAt(int32_t position) {
    return position >= 0 && position < modelTables.nodeCount ? modelTables.nodeTable[position] : nullptr;
}

// A set index of the file: negative is none; one past its table is damage.
template <typename T>
bool setAt(int32_t position, T* const* table, int32_t count, T** out) {
    *out = nullptr;
    if (position < 0) return true;
    if (position >= count) return false;
    *out = table[position];
    return true;
}

bool boundarySetOf(int32_t position, BoundarySet** out) {
    return setAt(position, attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount, out);
}
bool fieldSetOf(int32_t position, FieldConditionSet** out) {
    return setAt(position, attributeSetTables.fieldConditionTables[0].sets,
                 attributeSetTables.fieldConditionTables[0].count, out);
}
bool propertySetOf(int32_t position, PropertySet** out) {
    return setAt(position, attributeSetTables.propertySetTable, (int32_t)attributeSetTables.propertySetCount, out);
}
bool connectivitySetOf(int32_t position, ConnectivitySet** out) {
    return setAt(position, attributeSetTables.connectivitySetTable, (int32_t)attributeSetTables.connectivitySetCount,
                 out);
}

// ---- Pre-magic header and header section ---------------------------------------------

// Byte 0 the mark, then 100 int32 words: the version, the header section, the body, the
// view and the end of the model data.
bool readLegacyHeader() {
    seekFileFromStart(modelFileHandle, 1);
    if (readFileBytes(modelFileHandle, legacyWords, 4 * sectionDirectoryCapacity) != 0) return false;
    if (modelFileState.modelFileByteSwap) reverseValueBytes(legacyWords, sectionDirectoryCapacity, 4);
    const int32_t size = (int32_t)std::min<int64_t>(getModelFileSize(), INT32_MAX);
    int32_t* w = legacyWords;
    if (w[10] == 0) w[10] = size;
    // The oldest files keep their view in the body and this word unused.
    if (modelFileState.modelFileVersion <= lastStoredMeshNodeListVersion) w[8] = 0;
    const int32_t end = w[10], headerEnd = 1 + 4 * sectionDirectoryCapacity;
    if (end < headerEnd || end > size || w[1] < headerEnd || w[1] >= end || w[2] < headerEnd || w[2] >= end ||
        w[8] < 0 || w[8] > end || (w[8] > 0 && w[8] < headerEnd))
        return false;
    ModelFileState& f = modelFileState;
    f.modelDirectorySize = sectionDirectoryCapacity;
    f.sectionEndSlot = sectionDirectoryCapacity - 1;
    std::memset(f.modelSectionDirectory, 0, sizeof f.modelSectionDirectory);
    f.modelSectionDirectory[slotModelHeader] = w[1];
    f.modelSectionDirectory[slotNodes] = w[2];
    f.modelSectionDirectory[slotViewState] = w[8];
    f.modelSectionDirectory[f.sectionEndSlot] = end;
    f.modelReleaseStamp = -1;
    f.realsStoredAsDoubles = true;
    resultArea.resultAreaStart = end;
    analysisSetup.solutionState = analysisSetup.coupledSolutionState = 1;
    forgetStoredResults();
    // The header names the stored result groups: their values lie behind the model data.
    static const struct {
        int word;
        int16_t group;
    } results[] = {{11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}, {17, 6}, {19, 20},
                   {22, 51}, {23, 54}, {24, 55}, {25, 56}};
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    bool stored = false, inside = true;
    for (const auto& r : results) {
        resultArea.resultDirectory[r.group] = w[r.word];
        stored = stored || w[r.word] != 0;
        inside = inside && (w[r.word] == 0 || (w[r.word] >= end && w[r.word] < size));
    }
    // An offset outside the results names no values: the model opens unsolved.
    if (stored && inside) {
        resultArea.resultDirectorySize = sectionDirectoryCapacity;
        analysisSetup.solutionState = 2;
    } else {
        std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    }
    return true;
}

bool isCount(int32_t value) { return value >= 0 && value <= INT16_MAX; }

// The kinds these bodies can hold: one structural, heat or seepage kind, never coupled.
bool isOldBodyKind(int32_t kind) {
    if (kind != (int16_t)kind) return false;
    const int16_t family = getAnalysisFamilyOfKind((int16_t)kind);
    return family == analysisStructural || family == analysisHeat || family == analysisSeepage;
}

// The kind and the counts both layouts keep in the same words; returns the word after
// the dynamic switch. A heat or seepage kind is the model's field kind, as in the files
// of later versions.
int takeOldKindAndCounts(const int32_t w[30], OldCounts* c) {
    AnalysisSettings& a = analysisSettings;
    const int16_t kind = (int16_t)w[0];
    const bool field = getAnalysisFamilyOfKind(kind) != analysisStructural;
    a.activeAnalysisKind = kind;
    a.structuralKind = field ? kindNone : kind;
    a.fieldKind = field ? kind : kindNone;
    a.coupled = 0;
    a.coupledPass = field ? fieldPass : structuralPass;
    setAnalysisKindParameters(a.activeAnalysisKind, &a.analysisFamily, &a.modelClass);
    c->nodes = w[7], c->elements = w[8], c->boundarySets = w[9], c->propertySets = w[10];
    c->loadSets = w[11], c->fieldSets = w[12], c->secondFieldSets = w[13];
    int k = 17;
    c->volumes = a.modelClass == modelVolume ? w[k++] : 0;
    c->surfaces = w[k++];
    c->curves = w[k++];
    c->points = w[k++];
    a.dynamic = w[k++] != 0;
    return k;
}

bool finishOldCounts(const OldCounts* c) {
    for (int32_t n : {c->nodes, c->elements, c->boundarySets, c->propertySets, c->loadSets, c->fieldSets,
                      c->volumes, c->surfaces, c->curves, c->points, c->entities, c->connectivitySets,
                      c->workingPlanes})
        if (!isCount(n)) return false;
    // These bodies hold no records for second-field sets.
    if (c->secondFieldSets != 0) return false;
    resultArea.resultBlockHeaderWordCount = 4;
    return true;
}

// 30 int32: the structural kind, the counts and the switches of the model.
bool readOldCounts(OldCounts* c) {
    int32_t w[30];
    {
        MarkedByteOrder marked;
        if (!readLongs(w, 30)) return false;
    }
    const int16_t v = modelFileState.modelFileVersion;
    if (!isOldBodyKind(w[0])) return false;
    int k = takeOldKindAndCounts(w, c);
    c->entities = w[k++];
    int16_t* options = modelFileState.storedAnalysisSettings.optionWords;
    options[8] = (int16_t)(w[k] < 1 || w[k] > INT16_MAX ? 1 : w[k]);
    k++;
    c->connectivitySets = v <= 15 ? 0 : w[k];
    k++;
    c->workingPlanes = v <= 16 ? 0 : w[k];
    return finishOldCounts(c);
}

// 30 int16 up to version 12: the kind, the coordinates per point, the values per property
// set and the counts, without connectivity sets or working planes.
bool readOldShortCounts(OldCounts* c) {
    int16_t w[30];
    {
        MarkedByteOrder marked;
        if (!readShorts(w, 30)) return false;
    }
    const int16_t v = modelFileState.modelFileVersion;
    if (!isOldBodyKind(w[0])) return false;
    // Only plane and spatial points: any other value would misplace every real behind it.
    if (w[1] != 2 && w[1] != 3) return false;
    analysisSetup.CoordinateCount = w[1];
    c->parameterCount = w[4];
    if (c->parameterCount < 1 || c->parameterCount > storedValueListLength) return false;
    int32_t wide[30];
    for (int i = 0; i < 30; ++i) wide[i] = w[i];
    int k = takeOldKindAndCounts(wide, c);
    c->entities = v < firstOldEntityCountVersion ? 0 : w[k];
    k++;
    int16_t* options = modelFileState.storedAnalysisSettings.optionWords;
    options[8] = v < firstOldResultStepCountVersion || w[k] < 1 ? 1 : w[k];
    c->connectivitySets = c->workingPlanes = 0;
    return finishOldCounts(c);
}

// Before version 5 the kind and counts stand in line, 16-bit and in little-endian order:
// the words of the short counts up to the points, with no dynamic switch behind them.
bool readOldInlineCounts(OldCounts* c) {
    int16_t w[21] = {};
    if (!readShorts(w, 17)) return false;
    // These programs numbered their heat and seepage kinds from 6: today's codes less 4.
    if (w[0] < 0) return false;
    if (w[0] >= firstInlineFieldKindCode) w[0] = (int16_t)(w[0] + inlineFieldKindShift);
    const bool structural = getAnalysisFamilyOfKind(w[0]) == analysisStructural;
    if ((w[0] < firstInlineFieldKindCode) != structural || !isOldBodyKind(w[0])) return false;
    if (w[1] != 2 && w[1] != 3) return false;
    int16_t family, modelClass;
    setAnalysisKindParameters(w[0], &family, &modelClass);
    const int32_t tail = modelClass == modelVolume ? 4 : 3;
    if (!readShorts(w + 17, tail)) return false;
    analysisSetup.CoordinateCount = w[1];
    c->parameterCount = w[4];
    if (c->parameterCount < 1 || c->parameterCount > storedValueListLength) return false;
    int32_t wide[30] = {};
    for (int i = 0; i < 17 + tail; ++i) wide[i] = w[i];
    takeOldKindAndCounts(wide, c);
    c->entities = c->connectivitySets = c->workingPlanes = 0;
    modelFileState.storedAnalysisSettings.optionWords[8] = 1;
    return finishOldCounts(c);
}

// The 30 reals of the settings: the load-symbol scales, in the places of the versions
// up to 26 (the seventh and eighth scales came later).
bool readOldSettingsReals() {
    double r[30];
    if (!readReals(r, 30)) return false;
    double* v = modelFileState.storedAnalysisSettings.loadSymbolSettings;
    std::memcpy(v, r, 6 * sizeof(double));
    std::memcpy(v + 8, r + 6, 22 * sizeof(double));
    v[6] = v[7] = 1.0;
    if (v[9] > 1e+50) v[9] = 0;
    return true;
}

// ---- Body ---------------------------------------------------------------------------

bool createOldSetRecords(const OldCounts& c) {
    if (!fitsInModelData((int64_t)c.boundarySets + c.fieldSets + c.propertySets + c.connectivitySets, 2)) return false;
    for (int32_t i = 0; i < c.boundarySets; i++) appendBoundarySet();
    for (int32_t i = 0; i < c.propertySets; i++) createPropertySet(0, 0);
    const int32_t fieldCounts[3] = {c.fieldSets, 0, 0};
    return createFieldConditionSetRecords(fieldCounts) && createConnectivityAndMotionSetRecords(c.connectivitySets, 0);
}

// Mark word, node flag, boundary set, field condition set (up to 11 one more word), the
// coordinates.
bool readOldNodes(int32_t count) {
    const int32_t words = modelFileState.modelFileVersion <= lastShortRecordVersion ? 5 : 4;
    if (!fitsInModelData(count, 8 + 8 * analysisSetup.CoordinateCount)) return false;
    if (count > 0) ensureNodeTableCapacity(count - 1);
    for (int32_t i = 0; i < count; i++) {
        Node* node = createNodeRecord();
        node->index = i;
        modelTables.nodeTable[modelTables.nodeCount++] = node;
        int16_t head[5];
        if (!readShorts(head, words) || !readReals(node->coordinates, analysisSetup.CoordinateCount)) return false;
        node->editMark = head[0];
        node->queryFlag = head[1] != 0;
        if (!boundarySetOf(head[2], &node->boundarySet) || !fieldSetOf(head[3], &node->fieldSetA)) return false;
    }
    return true;
}

// Up to 18 the flags and values of the DOFs per node, then six of each; from 16 the
// option word, a byte up to 20.
bool readOldBoundarySets() {
    const int16_t v = modelFileState.modelFileVersion;
    const int32_t directions = v <= 18 ? analysisSetup.dofLayout.dofPerNode : 6;
    if (directions < 1 || directions > 6) return false;
    for (int32_t i = 0; i < attributeSetTables.boundarySetCount; i++) {
        BoundarySet* set = attributeSetTables.boundarySetTable[i];
        std::strcpy(set->name, "No Label");
        uint8_t flags[6];
        double values[6];
        if (!readRawBytes(flags, directions) || !readReals(values, directions)) return false;
        for (int k = 0; k < 7; k++) {
            set->dofFree[k] = k < directions ? flags[k] != 0 : 1;
            set->dofValue[k] = k < directions ? values[k] : 0.0;
        }
        if (v >= 21) {
            int16_t option;
            if (!readShort(&option)) return false;
            set->localDirections = option != 0;
        } else if (v >= 16) {
            uint8_t option;
            if (!readRawBytes(&option, 1)) return false;
            set->localDirections = option != 0;
        }
    }
    return true;
}

bool readOldFieldConditionSets() {
    for (int32_t i = 0; i < attributeSetTables.fieldConditionTables[0].count; i++) {
        FieldConditionSet* set = attributeSetTables.fieldConditionTables[0].sets[i];
        std::strcpy(set->name, "No Label");
        if (!readShort(&set->kind) || !readReals(set->values, 2)) return false;
    }
    return true;
}

bool readOldConnectivitySets() {
    for (int16_t i = 0; i < attributeSetTables.connectivitySetCount; i++) {
        uint8_t flags[2];
        if (!readRawBytes(flags, 2)) return false;
        attributeSetTables.connectivitySetTable[i]->endRelease[startReleased] = flags[0] != 0;
        attributeSetTables.connectivitySetTable[i]->endRelease[endReleased] = flags[1] != 0;
    }
    return true;
}

// Up to version 17 a set is its values alone, as many as every set of the model has, with
// the analysis kind as its type. Up to 12 the counts give that number; from 13 no word
// does: it is the length of the kind's positional list, which is what these programs stored.
bool readOldInlinePropertySets(int32_t parameterCount) {
    const int16_t type = analysisSettings.activeAnalysisKind;
    const int32_t count = parameterCount > 0 ? parameterCount : positionalListLength(type);
    if (count <= 0 && attributeSetTables.propertySetCount > 0) return false;
    if (!fitsInModelData(attributeSetTables.propertySetCount, 8LL * count)) return false;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; i++) {
        PropertySet* set = attributeSetTables.propertySetTable[i];
        double values[storedValueListLength] = {};
        if (!readReals(values, count)) return false;
        std::strcpy(set->name, "No Label");
        set->itemCount = (int16_t)count;
        set->elementType = type;
        set->materialModel = materialLinearElastic;
        set->optionFlagA = 1;
        set->sectionShape = -1;
        // No orthotropy yet.
        set->choiceFlag = 1;
        storePropertyValues(set, values, 0, modelFileState.modelFileVersion);
    }
    return true;
}

// The drawing settings, the grid frame, the zoom, the view angles and the pans; the
// orientation is made from the angles.
bool readOldViewBlock() {
    MarkedByteOrder marked;
    StoredView view = {};
    double frame[9];
    if (!readShorts(&view.gridPitch, 1) || !readReals(&view.gridScale, 1) ||
        !readReals(frame, analysisSetup.CoordinateCount * analysisSetup.CoordinateCount) ||
        !readReals(&view.zoom, 1) || !readReals(view.angles, 3) || !readReals(view.pans, 2))
        return false;
    makeRotationFromAngles(view.angles, view.orientation);
    pendingModelView = view;
    modelViewPending = true;
    return true;
}

// Version 2 keeps its view in the body, raw: the grid pitch and value; then, when the
// pitch is set, the grid frame, the zoom, the view angles and the pans; when it is 0, the
// zoom times 16, the orientation and the pans as 16-bit words (the pitch becomes 16).
bool readViewBlockOfVersion2() {
    StoredView view = {};
    if (!readShorts(&view.gridPitch, 1) || !readReals(&view.gridScale, 1)) return false;
    const int32_t n = analysisSetup.CoordinateCount;
    if (view.gridPitch != 0) {
        double frame[9];
        if (!readReals(frame, n * n) || !readReals(&view.zoom, 1) || !readReals(view.angles, 3) ||
            !readReals(view.pans, 2))
            return false;
        makeRotationFromAngles(view.angles, view.orientation);
    } else {
        view.gridPitch = 16;
        double scaled, rows[9];
        int16_t pans[3];
        if (!readReals(&scaled, 1) || !readReals(rows, n * n) || !readShorts(pans, n)) return false;
        view.zoom = scaled / 16.0;
        view.orientation[2][2] = 1.0;
        for (int32_t r = 0; r < n; r++)
            for (int32_t k = 0; k < n; k++) view.orientation[r][k] = rows[r * n + k];
        view.pans[0] = pans[0], view.pans[1] = pans[1];
        extractViewAngles(view.orientation, view.angles);
    }
    pendingModelView = view;
    modelViewPending = true;
    return true;
}

// One element of a curve, surface or volume mesh: the mark word, the node count, two
// words not read (up to 11 one) and, from 24, the field condition set; then the node
// indices, 16-bit up to 13.
bool readOldElement(int32_t dimension, Element** out) {
    const int16_t v = modelFileState.modelFileVersion;
    int16_t words[5] = {0, 0, -1, 0, -1};
    // Version 2: elements of plane models' surfaces and of volumes keep their property
    // and field sets in words 2 and 3; surfaces of volume models the first two words only.
    const bool ownSets = v <= lastStoredMeshNodeListVersion;
    const int32_t count = ownSets ? (dimension == 2 && analysisSettings.modelClass == modelVolume ? 2 : 5)
                          : v >= 24                    ? 5
                          : v > lastShortRecordVersion ? 4
                                                       : 3;
    if (!readShorts(words, count)) return false;
    if (ownSets && count == 5) words[4] = words[3];
    // Up to 13 the node indices are 16-bit: a mesh's last element may end the data.
    if (words[1] < 1 || words[1] > 27 || !fitsInModelData(words[1], v > lastNarrowBodyVersion ? 4 : 2)) return false;
    Element* element = createElementRecord(words[1], dimension);
    element->markWord = words[0];
    bool sound = fieldSetOf(words[4], &element->fieldSetA) && (!ownSets || propertySetOf(words[2], &element->propertySet));
    for (int32_t k = 0; sound && k < words[1]; k++) {
        int32_t position;
        sound = readOldIndex(&position) && (element->nodes[k] = oldNodeAt(position)) != nullptr;
    }
    // Only a whole element goes to its owner, which frees it with itself.
    if (!sound) {
        destroyElementRecord(element);
        return false;
    }
    *out = element;
    return true;
}

// A curve segment: the head, the end points, the nodes, the line elements, the
// definition points, the first and third direction vectors, three reals and the
// continuation word. Up to 11 the head has three words between the field set and the
// kind, and the field set is the chain's: *fieldSet gets it.
bool readOldCurveSegment(Curve* s, int32_t* partner, int32_t* fieldSet, bool* more) {
    const int16_t v = modelFileState.modelFileVersion;
    int16_t head[9];
    const bool shortHead = v <= lastShortRecordVersion;
    // Before 5 curves had no line elements: the head has no count of them.
    const bool noLines = v < firstOldCountsBlockVersion;
    if (!readShorts(head, shortHead && !noLines ? 9 : 8)) return false;
    if (noLines) {
        head[4] = head[5], head[5] = head[6], head[6] = 0;
    } else if (shortHead) {
        // The short head's words 5 to 8 in the places of the later head's 4 to 7.
        std::memmove(head + 4, head + 5, 4 * sizeof(int16_t));
    }
    const int32_t nodes = head[5], lines = head[6], controls = head[7];
    if (nodes < 0 || lines < 0 || controls < 0 ||
        !fitsInModelData(1, 4 + 4LL * nodes + 12LL * lines + 8LL * analysisSetup.CoordinateCount * (controls + 2) + 26))
        return false;
    s->createdFlag = head[0] != 0;
    s->displayFlags[5] = 1;
    s->hideable = 1;
    *fieldSet = head[1];
    if (v >= 22) {
        if (!boundarySetOf(head[1], &s->boundarySet) || !fieldSetOf(head[2], &s->fieldSetA)) return false;
    } else if (!shortHead && !fieldSetOf(head[1], &s->fieldSetA)) {
        return false;
    }
    *partner = v >= 19 ? head[3] : -1;
    s->kind = head[4];
    int16_t ends[2];
    if (!readShorts(ends, 2)) return false;
    for (int k = 0; k < 2; k++) {
        if (ends[k] >= modelTables.pointCount) return false;
        s->endPoints[k] = ends[k] >= 0 ? modelTables.pointTable[ends[k]] : nullptr;
    }
    s->nodeCount = (int16_t)nodes;
    s->nodes = allocateArray<Node*>(nodes);
    for (int32_t i = 0; i < nodes; i++) {
        int32_t position;
        if (!readLongs(&position, 1) || !(s->nodes[i] = oldNodeAt(position))) return false;
    }
    s->lineElements = allocateArray<Element*>(lines);
    for (int32_t i = 0; i < lines; i++) {
        if (!readOldElement(1, &s->lineElements[i])) return false;
        s->lineElementCount = (int16_t)(i + 1);
    }
    s->controlPointCount = (int16_t)controls;
    allocateCurveControlPoints(s);
    for (int32_t i = 0; i < controls; i++)
        if (!readReals(s->controlPoints[i], analysisSetup.CoordinateCount)) return false;
    int16_t continuation;
    if (!readReals(s->geometry[0], analysisSetup.CoordinateCount) ||
        (!noLines && !readReals(s->geometry[2], analysisSetup.CoordinateCount)))
        return false;
    if (noLines) {
        // The three reals of these files stood in the order second, first, third.
        double r[3];
        if (!readReals(r, 3)) return false;
        s->geometryValues[1] = r[0], s->geometryValues[0] = r[1], s->geometryValues[2] = r[2];
    } else if (!readReals(s->geometryValues, 3)) {
        return false;
    }
    if (!readShort(&continuation)) return false;
    *more = continuation != 0;
    return true;
}

bool readOldCurves(int32_t count) {
    const int16_t v = modelFileState.modelFileVersion;
    if (!fitsInModelData(count, 2)) return false;
    if (count > 0) ensureCurveTableCapacity(count - 1);
    std::vector<int32_t> partners((size_t)count, -1);
    for (int32_t c = 0; c < count; c++) {
        int16_t present;
        // A slot left empty would be a hole in the table that no part of the program takes.
        if (!readShort(&present) || present == 0) return false;
        Curve* s = createCurveRecord();
        appendCurve(s);
        bool more = true;
        for (bool first = true; more; first = false) {
            if (!first) {
                Curve* next = createCurveRecord();
                s->next = next;
                s = next;
            }
            int32_t partner, fieldSet;
            if (!readOldCurveSegment(s, &partner, &fieldSet, &more)) return false;
            if (first) partners[(size_t)c] = partner;
            // Up to 11 the chain's field set stands in its last segment and goes to its head.
            if (!more && v <= lastShortRecordVersion && !fieldSetOf(fieldSet, &modelTables.curveTable[c]->fieldSetA))
                return false;
        }
    }
    for (int32_t c = 0; c < count; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) s->index = c;
    // Partners are paired segment by segment, both ways; a chain paired already keeps its own.
    for (int32_t c = 0; c < count; c++) {
        const int32_t p = partners[(size_t)c];
        if (p >= count) return false;
        Curve* head = modelTables.curveTable[c];
        if (p < 0 || p == c || head->linkedCurve || modelTables.curveTable[p]->linkedCurve) continue;
        for (Curve *a = head, *b = modelTables.curveTable[p]; a && b; a = a->next, b = b->next) {
            a->linkedCurve = b;
            b->linkedCurve = a;
        }
    }
    return true;
}

// A model point of the file: negative is none; one past the table is damage.
bool oldPointOf(int16_t position, ModelPoint** out) {
    *out = nullptr;
    if (position < 0) return true;
    if (position >= modelTables.pointCount) return false;
    *out = modelTables.pointTable[position];
    return true;
}

// One geometry entity: its code, then for patches and planes the net's point counts, the
// control points (the degrees are the primitive tools') and the two points; for spheres,
// cylinders and tori the two radii (a sphere's second unused) and the two points. Codes
// 88 and 89 keep nothing more, and no entity keeps boundary curves.
bool readOldGeometryEntity(SurfacePrimitive* p) {
    if (!readShort(&p->kind)) return false;
    for (uint8_t& flag : p->shownFlags) flag = 1;
    int16_t points[2] = {-1, -1};
    if (isControlNetKind(p->kind)) {
        int16_t counts[2];
        if (!readShorts(counts, 2) || counts[0] < 0 || counts[1] < 0) return false;
        const int32_t controls = p->kind == primitiveFlatPlane ? 3 : counts[0] * counts[1];
        if (controls > INT16_MAX || !fitsInModelData(controls, 24)) return false;
        p->pointsInU = counts[0];
        p->pointsInV = counts[1];
        p->degreeU = (uint8_t)primitiveSettings.degreeU;
        p->degreeV = (uint8_t)primitiveSettings.degreeV;
        p->controlPointCount = (int16_t)controls;
        p->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(controls, 3 * sizeof(double)));
        for (int32_t k = 0; k < controls; k++)
            if (!readReals(p->controlPoints[k], 3)) return false;
        if (!readShorts(points, 2)) return false;
    } else if (isAnalyticPrimitiveKind(p->kind)) {
        double radii[2];
        if (!readReals(radii, 2) || !readShorts(points, 2)) return false;
        p->radius1 = radii[0];
        p->radius2 = p->kind == primitiveSphere ? 0.0 : radii[1];
    } else if (p->kind != oldEntityWithoutData[0] && p->kind != oldEntityWithoutData[1]) {
        // No layout is known for any other code.
        return false;
    }
    if (!oldPointOf(points[0], &p->firstPoint) || !oldPointOf(points[1], &p->secondPoint)) return false;
    settlePrimitiveAxis(p);
    return true;
}

bool readOldGeometryEntities(int32_t count) {
    if (!fitsInModelData(count, 2)) return false;
    if (count > 0) ensureSurfacePrimitiveTableCapacity(count - 1);
    for (int32_t i = 0; i < count; i++) {
        SurfacePrimitive* primitive = createSurfacePrimitiveRecord();
        appendSurfacePrimitive(primitive);
        if (!readOldGeometryEntity(primitive)) return false;
    }
    return true;
}

// The owner's nodes are the nodes its elements use, in node-table order.
Node** collectUsedNodes(Element* const* elements, int32_t count, int32_t* nodeCount) {
    std::vector<uint8_t> marks((size_t)modelTables.nodeCount, 0);
    int32_t marked = 0;
    for (int32_t i = 0; i < count; i++)
        for (int32_t k = 0; k < elements[i]->nodeCount; k++) {
            const int32_t n = elements[i]->nodes[k]->index;
            if (!marks[(size_t)n]) marks[(size_t)n] = 1, marked++;
        }
    Node** nodes = allocateArray<Node*>(marked);
    int32_t at = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (marks[(size_t)i]) nodes[at++] = modelTables.nodeTable[i];
    *nodeCount = marked;
    return nodes;
}

// A mesh's node list as version 2 stored it: 16-bit node indices, each node once.
bool readStoredNodeList(int32_t count, Node*** nodes, int32_t* nodeCount) {
    *nodes = allocateArray<Node*>(count);
    std::vector<uint8_t> listed((size_t)modelTables.nodeCount, 0);
    for (int32_t k = 0; k < count; k++) {
        int16_t position;
        if (!readShort(&position) || !((*nodes)[k] = oldNodeAt(position)) || listed[(size_t)position]++) return false;
        *nodeCount = k + 1;
    }
    return true;
}

// Heads of all surface meshes (state, field set, two words not read, element and edge
// counts, curve count, two values), their edges and curves; then their elements.
bool readOldSurfaceMeshes(int32_t count) {
    if (!fitsInModelData(count, 18)) return false;
    if (count > 0) ensureSurfaceMeshTableCapacity(count - 1);
    for (int32_t i = 0; i < count; i++) {
        SurfaceMesh* surface = createSurfaceMeshRecord();
        appendSurfaceMesh(surface);
        surface->index = (int16_t)i;
    }
    std::vector<int32_t> elementCounts((size_t)count, 0);
    for (int32_t i = 0; i < count; i++) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[i];
        // Up to 11: the state, the field set, three words not read, the element and edge
        // counts and a word not read; no curves and no values.
        int16_t head[11] = {};
        const bool shortHead = modelFileState.modelFileVersion <= lastShortRecordVersion;
        const bool storedNodes = modelFileState.modelFileVersion <= lastStoredMeshNodeListVersion;
        int32_t storedNodeCount = 0;
        if (!readShorts(head, storedNodes ? 11 : shortHead ? 8 : 9)) return false;
        if (storedNodes) {
            // Version 2: the state, the field set, three words not read, the element and
            // edge counts, then the node and curve counts and the two values.
            storedNodeCount = head[7];
            head[4] = head[5], head[5] = head[6], head[6] = head[8], head[7] = head[9], head[8] = head[10];
        } else if (shortHead) {
            head[4] = head[5], head[5] = head[6], head[6] = head[7] = 0;
        }
        const int32_t elements = head[4], edges = head[5], curves = head[6];
        if (elements < 0 || edges < 0 || curves < 0 || storedNodeCount < 0 ||
            !fitsInModelData(1, 2LL * storedNodeCount + 8LL * edges + 2LL * curves + 12LL * elements))
            return false;
        surface->isStandalone = 1;
        surface->visible = surface->shown = surface->hideable = 1;
        surface->meshState[0] = (uint8_t)head[0];
        surface->styleWord = head[7];
        surface->splitCode = head[8];
        if (!fieldSetOf(head[1], &surface->fieldSetA)) return false;
        elementCounts[(size_t)i] = elements;
        if (storedNodes && !readStoredNodeList(storedNodeCount, &surface->nodes, &surface->nodeCount)) return false;
        surface->edges = allocateArray<SurfaceEdge*>(edges);
        for (int32_t e = 0; e < edges; e++) {
            int32_t ends[2];
            if (!readOldIndex(&ends[0]) || !readOldIndex(&ends[1])) return false;
            surface->edges[e] = createSurfaceEdgeRecord(oldNodeAt(ends[0]), oldNodeAt(ends[1]));
            surface->edgeCount = e + 1;
            if (!surface->edges[e]->nodes[0] || !surface->edges[e]->nodes[1]) return false;
        }
        surface->curves = allocateArray<Curve*>(curves);
        for (int32_t k = 0; k < curves; k++) {
            int16_t position;
            if (!readShort(&position) || position < 0 || position >= modelTables.curveCount) return false;
            surface->curves[surface->curveCount++] = modelTables.curveTable[position];
        }
    }
    for (int32_t i = 0; i < count; i++) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[i];
        const int32_t elements = elementCounts[(size_t)i];
        surface->elements = allocateArray<Element*>(elements);
        for (int32_t e = 0; e < elements; e++) {
            if (!readOldElement(2, &surface->elements[e])) return false;
            surface->elementCount = e + 1;
        }
        if (modelFileState.modelFileVersion > lastStoredMeshNodeListVersion)
            surface->nodes = collectUsedNodes(surface->elements, elements, &surface->nodeCount);
    }
    return true;
}

// Volume heads (four words, the first field set word 1, a value, the element count, int16
// up to 18, the surface count and two values) with their surfaces; then their elements.
bool readOldVolumeMeshes(int32_t count) {
    if (!fitsInModelData(count, 16)) return false;
    std::vector<int32_t> elementCounts((size_t)count, 0);
    for (int32_t i = 0; i < count; i++) {
        VolumeMesh* volume = createVolumeMeshRecord();
        appendVolumeMesh(volume);
        volume->index = (int16_t)i;
        volume->visible = volume->hideable = 1;
        // Up to 11 the head has one word more, and the third value came with 10.
        const int16_t v = modelFileState.modelFileVersion;
        const int32_t headWords = v <= lastShortRecordVersion ? 6 : 5;
        int16_t head[6];
        int32_t elements = 0;
        int16_t narrow, tail[3] = {}, storedNodeCount = 0;
        const bool storedNodes = v <= lastStoredMeshNodeListVersion;
        if (!readShorts(head, headWords) || (storedNodes && !readShort(&storedNodeCount))) return false;
        if (modelFileState.modelFileVersion >= 19) {
            if (!readLongs(&elements, 1)) return false;
        } else if (!readShort(&narrow)) {
            return false;
        } else {
            elements = narrow;
        }
        if (!readShorts(tail, v < firstOldVolumeValueCVersion ? 2 : 3)) return false;
        const int32_t surfaces = tail[0];
        if (elements < 0 || surfaces < 0 || storedNodeCount < 0 ||
            !fitsInModelData(1, 2LL * storedNodeCount + 2LL * surfaces + 12LL * elements))
            return false;
        if (!fieldSetOf(head[1], &volume->fieldSetA)) return false;
        volume->colourWord = head[headWords - 1];
        elementCounts[(size_t)i] = elements;
        if (storedNodes && !readStoredNodeList(storedNodeCount, &volume->nodes, &volume->nodeCount)) return false;
        volume->surfaces = allocateArray<SurfaceMesh*>(surfaces);
        for (int32_t k = 0; k < surfaces; k++) {
            int16_t position;
            if (!readShort(&position) || position < 0 || position >= modelTables.surfaceMeshCount) return false;
            volume->surfaces[k] = modelTables.surfaceMeshTable[position];
            volume->surfaceCount = (int16_t)(k + 1);
            volume->surfaces[k]->isStandalone = 0;
        }
    }
    for (int32_t i = 0; i < count; i++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[i];
        const int32_t elements = elementCounts[(size_t)i];
        volume->elements = allocateArray<Element*>(elements);
        for (int32_t e = 0; e < elements; e++) {
            if (!readOldElement(3, &volume->elements[e])) return false;
            volume->elementCount = e + 1;
        }
        if (modelFileState.modelFileVersion > lastStoredMeshNodeListVersion)
            volume->nodes = collectUsedNodes(volume->elements, elements, &volume->nodeCount);
    }
    return true;
}

// The element of an owner (1 curve, 2 surface mesh, 3 volume mesh) at its place there.
Element* ownedElement(int16_t kind, int16_t owner, int32_t place) {
    Element* const* list = nullptr;
    int32_t listCount = 0;
    if (kind == objectCurve && owner >= 0 && owner < modelTables.curveCount) {
        list = modelTables.curveTable[owner]->lineElements, listCount = modelTables.curveTable[owner]->lineElementCount;
    } else if (kind == objectSurfaceMesh && owner >= 0 && owner < modelTables.surfaceMeshCount) {
        list = modelTables.surfaceMeshTable[owner]->elements, listCount = modelTables.surfaceMeshTable[owner]->elementCount;
    } else if (kind == objectVolumeMesh && owner >= 0 && owner < modelTables.volumeMeshCount) {
        list = modelTables.volumeMeshTable[owner]->elements, listCount = modelTables.volumeMeshTable[owner]->elementCount;
    }
    return list && place >= 0 && place < listCount ? list[place] : nullptr;
}

// Up to 11 the list is 8 int16 an element (owner kind, place, owner, property set, field
// set, three words not read) and its node indices, which the owner's element holds already.
bool readOldShortElementList(int32_t count) {
    MarkedByteOrder marked;
    if (!fitsInModelData(count, 16)) return false;
    std::vector<Element*> table((size_t)count, nullptr);
    std::unordered_set<const Element*> listed;
    for (int32_t i = 0; i < count; i++) {
        int16_t w[8];
        if (!readShorts(w, 8)) return false;
        Element* element = ownedElement(w[0], w[2], w[1]);
        // An element listed twice would be one record under two table places.
        if (!element || !listed.insert(element).second) return false;
        for (int32_t k = 0; k < element->nodeCount; k++) {
            int16_t dropped;
            if (!readShort(&dropped)) return false;
        }
        table[(size_t)i] = element;
        element->index = i;
        if (!propertySetOf(w[3], &element->propertySet) || !fieldSetOf(w[4], &element->fieldSetA)) return false;
    }
    setElementTable(table.data(), count);
    return true;
}

// The analysis elements: each names its owner (1 curve, 2 surface mesh, 3 volume mesh)
// and its place there, with its property set and its connectivity or field set.
bool readOldElementList(int32_t count) {
    MarkedByteOrder marked;
    if (!fitsInModelData(count, 20)) return false;
    std::vector<Element*> table((size_t)count, nullptr);
    std::unordered_set<const Element*> listed;
    const bool members = modelHasBeamOrTrussMembers();
    for (int32_t i = 0; i < count; i++) {
        int32_t place;
        int16_t w[8];
        if (!readLongs(&place, 1) || !readShorts(w, 8)) return false;
        const int32_t nodes = (uint8_t)w[6];
        if (!fitsInModelData(nodes, 4)) return false;
        for (int32_t k = 0; k < nodes; k++) {
            int32_t dropped;
            if (!readLongs(&dropped, 1)) return false;
        }
        Element* element = ownedElement(w[0], w[1], place);
        // An element listed twice would be one record under two table places.
        if (!element || !listed.insert(element).second) return false;
        table[(size_t)i] = element;
        element->index = i;
        element->markWord = w[5];
        if (!propertySetOf(w[2], &element->propertySet)) return false;
        if (members) {
            if (!connectivitySetOf(w[3], &element->connectivitySet)) return false;
            element->fieldSetA = nullptr;
        } else if (!fieldSetOf(w[3], &element->fieldSetA)) {
            return false;
        }
    }
    setElementTable(table.data(), count);
    return true;
}

// The body at header word 2.
bool readOldBody(const OldCounts& c) {
    const int16_t v = modelFileState.modelFileVersion;
    if (!createOldSetRecords(c) || !readOldNodes(c.nodes) || !readOldBoundarySets() || !readOldFieldConditionSets())
        return false;
    const AnalysisSettings& a = analysisSettings;
    // From 18 each set begins with its value count and type, as the short layout of the
    // later files does.
    if (!(v >= 18 ? readPropertySetTable(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount,
                                         a.analysisFamily, a.activeAnalysisKind)
                  : readOldInlinePropertySets(c.parameterCount)) ||
        !readOldConnectivitySets() || !readPointSection(c.points))
        return false;
    // The view stands where header word 8 says, or right here when it is 0; in version 2
    // right here in a form of its own.
    int64_t here = 0;
    getBufferedPosition(&here);
    if (legacyWords[8] == 0) modelFileState.modelSectionDirectory[slotViewState] = legacyWords[8] = here;
    if (v <= lastStoredMeshNodeListVersion) {
        if (!readViewBlockOfVersion2()) return false;
    } else if (setBufferedPosition(legacyWords[8]) != legacyWords[8] || !readOldViewBlock()) {
        return false;
    }
    {
        MarkedByteOrder marked;
        if (c.workingPlanes > 0 && !readWorkingPlaneSection(c.workingPlanes)) return false;
        for (int32_t i = 0; v >= 23 && i < modelTables.nodeCount; i++)
            if (!readReals(&modelTables.nodeTable[i]->extraValue, 1)) return false;
    }
    if (!readOldCurves(c.curves) || !readOldGeometryEntities(c.entities)) return false;
    if (!readOldSurfaceMeshes(c.surfaces) || !readOldVolumeMeshes(c.volumes)) return false;
    // 12 and 13 keep no element list: their elements stay out of the analysis until the
    // user assigns them properties. Version 2 stored it only when header word 7 says so;
    // else the list is made from the meshes' elements and the sets they keep.
    if (v <= lastStoredMeshNodeListVersion && c.elements > 0 && legacyWords[7] == 0) {
        setElementTable(nullptr, 0);
        collectAnalysisElements();
        for (int32_t i = 0; i < modelTables.elementCount; i++) modelTables.elementTable[i]->index = i;
    } else if (v <= lastShortRecordVersion ? !readOldShortElementList(c.elements)
                                           : v > lastNarrowBodyVersion && !readOldElementList(c.elements)) {
        return false;
    }
    return readLoadSection(c.loadSets, 0);
}

}  // namespace

bool readOldModelVersion() {
    if (!readLegacyHeader()) return false;
    analysisSetup.CoordinateCount = 3;
    oldBodyMarkSwap = modelFileState.modelFileByteSwap;
    const bool raw = isRawOldBody();
    const int64_t end = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    if (!beginBufferedRead(modelFileHandle, 0, end)) {
        endBufferedTransfer();
        return false;
    }
    OldCounts counts = {};
    // The switches and counts follow the mark; the settings behind them lie as the body does.
    if (raw) modelFileState.modelFileByteSwap = false;
    bool sound = setBufferedPosition(legacyWords[1]) == legacyWords[1];
    {
        MarkedByteOrder marked;
        sound = sound && readOptionSwitches();
    }
    const int16_t v = modelFileState.modelFileVersion;
    sound = sound &&
            (v < firstOldCountsBlockVersion ? readOldInlineCounts(&counts)
             : v <= lastShortCountsVersion  ? readOldShortCounts(&counts)
                                            : readOldCounts(&counts)) &&
            (v < firstOldSettingsRealsVersion || readOldSettingsReals()) &&
            (v < firstOldIntegrationSchemeVersion || readIntegrationScheme());
    resolveAnalysisKind();
    sound = sound && setBufferedPosition(legacyWords[2]) == legacyWords[2] && readOldBody(counts);
    modelFileState.modelFileByteSwap = oldBodyMarkSwap;
    sound = endBufferedTransfer() && sound;
    // Plane points of the oldest files are read; the program keeps three coordinates.
    analysisSetup.CoordinateCount = 3;
    if (!sound) return false;
    assignNodeDofCountsAllStages();
    computeMaxDofCountsAllStages();
    return true;
}

void deriveVolumeNodeLists() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || !volume->nodes) continue;
        std::unordered_set<const Node*> used;
        for (int32_t e = 0; e < volume->elementCount; e++)
            for (int32_t k = 0; volume->elements[e] && k < volume->elements[e]->nodeCount; k++)
                used.insert(volume->elements[e]->nodes[k]);
        // A stored list keeps its order.
        int32_t kept = 0;
        for (int32_t i = 0; i < volume->nodeCount; i++)
            if (used.count(volume->nodes[i])) volume->nodes[kept++] = volume->nodes[i];
        volume->nodeCount = kept;
    }
}
