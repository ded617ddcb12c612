// Writers of the node, element, point, curve, surface primitive, surface mesh and
// volume mesh sections and of the anchor links.
// LEAST: sets without a record type of their own yet (field conditions, dynamic
// motions, connectivities) are written as none.
#include "model/geometry_section_writer.h"

#include "attributes/records/boundary_conditions.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/view_aids.h"
#include "model/attribute_set_sections.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/notices.h"

#include <cstring>
#include <vector>
#include <unordered_map>

// Set by writeElementTriangles at the first triangle corner missing from the surface's facet
// points. It holds back repeats of the notice and nothing else: writing goes on, and such a corner
// goes out as -1.
uint8_t corruptTrianglesReported = 0;

// ---- Set numbers -------------------------------------------------------------------

// In a staged model with stages an object's set is the first non-empty entry of its
// per-stage list; otherwise its own link.
const void* stageAwareLink(const void* own, const void* const* perStage) {
    // A null list means the object has no per-stage links, so its own link counts even in a staged
    // model. With three stages and a list of null, B, C the result is B.
    if (analysisSettings.staged && stageTables.stageCount > 0 && perStage) {
        for (int32_t i = 0; i < stageTables.stageCount; i++)
            if (perStage[i]) return perStage[i];
        // A list that is empty for every stage means no set. The object's own link is not used as
        // a fallback here.
        return nullptr;
    }
    return own;
}

// A set is written by its number only when it is in its table; anything else is none.
int32_t boundaryNumber(const BoundarySet* set) {
    // The range test comes first so that the table is never indexed outside its count. The pointer
    // comparison then rejects a set whose number is out of date because another set now stands in
    // that slot.
    if (!set || set->number < 0 || set->number >= attributeSetTables.boundarySetCount ||
        attributeSetTables.boundarySetTable[set->number] != set)
        return -1;
    return set->number;
}
// Looks in three places in a fixed order: the four seepage interface sets, the property table,
// then the second-field table. The two tables share one number range, so a 3 does not tell which
// of them it came from; that has to follow from the field it is written in.
int32_t propertyNumber(const PropertySet* set) {
    if (!set) return -1;
    // These four sets are recognised by address and get the fixed numbers 10001 to 10004, whatever
    // their own number says. An empty entry cannot match, because a null set has already returned.
    for (int i = 0; i < 4; i++)
        if (set == seepageInterfaceSets[i]) return 10001 + i;
    if (set->number >= 0 && set->number < attributeSetTables.propertySetCount &&
        attributeSetTables.propertySetTable[set->number] == set)
        return set->number;
    if (set->number >= 0 && set->number < attributeSetTables.secondFieldPropertySetCount &&
        attributeSetTables.secondFieldPropertySetTable[set->number] == set)
        return set->number;
    return -1;
}

// Unlike the set numbers, an object's index is taken as it stands, with no check against the
// table. It must therefore equal the object's written position before any record refers to it.
static int32_t nodeNumber(const Node* node) { return node ? node->index : -1; }
static int32_t pointNumber(const ModelPoint* point) { return point ? point->index : -1; }

int32_t fileIndexOfCurve(const Curve* curve) { return curve ? curve->index : -1; }
int32_t fileIndexOfElement(const Element* element) { return element ? element->index : -1; }

// The number is the position in the layer table, found by searching for the address, so it follows
// the table's current order. A layer that is not in the table counts as none.
static int32_t layerNumber(const ObjectLayer* layer) {
    if (!layer) return -1;
    for (int32_t i = 0; i < objectLayerCount; i++)
        if (objectLayerTable[i] == layer) return i;
    return -1;
}

// One byte of the buffer is left for the terminator, so a name that fills a buffer of 32 counts as
// 31. The terminator is not part of the length, and callers write exactly this many bytes.
static int32_t nameLength(const char* name, int32_t capacity) {
    return (int32_t)strnlen(name, (size_t)capacity - 1);
}

// The number of reals per point follows the analysis setup, so it can differ between models. The
// control nets of surface primitives do not come through here and always have three.
static bool writeCoordinates(const double* values) {
    return writeDoubles(values, analysisSetup.CoordinateCount);
}

// Two groups of set number, flag and three reserved words.
static bool writePropertyBlock(PropertySet* const sets[2], const uint8_t flags[2]) {
    // Zeroing the whole block first gives the reserved words, 2 to 4 and 7 to 9, their value. The
    // second group starts at word 5.
    int32_t block[10] = {};
    for (int g = 0; g < 2; g++) {
        block[5 * g] = propertyNumber(sets[g]);
        block[5 * g + 1] = flags[g] ? 1 : 0;
    }
    return writeLongs(block, 10);
}

// ---- Nodes, elements, points -------------------------------------------------------

bool writeNodeSection() {
    bool sound = true;
    // Nodes carry no number of their own in the file. Their position in this loop is what other
    // records refer to, so the table order must agree with each node's index.
    for (int32_t i = 0; i < modelTables.nodeCount && sound; i++) {
        const Node* node = modelTables.nodeTable[i];
        int16_t sets[nodeRecordWords] = {
            (int16_t)boundaryNumber(stageAwareSet(node->boundarySet, node->stageBoundarySets)),
            (int16_t)fieldConditionSetNumber(0, stageAwareSet(node->fieldSetA, node->stageFieldSetsA)),
            (int16_t)dynamicMotionSetNumber(node->dynamicMotionSet),
            (int16_t)fieldConditionSetNumber(1, node->fieldSetB),
            (int16_t)fieldConditionSetNumber(2, stageAwareSet(node->fieldSetC, node->stageFieldSetsC))};
        sound = writeShorts(sets, nodeRecordWords) && writeCoordinates(node->coordinates) &&
                writeDoubles(&node->extraValue, 1);
    }
    return sound;
}

// Gives every element its file index while writing it. Sections that refer to elements through
// fileIndexOfElement get these positions if they are written afterwards; written earlier, they
// would use whatever index the element held before.
bool writeElementSection() {
    bool sound = true;
    for (size_t i = 0; i < writtenElements.size() && sound; i++) {
        Element* element = writtenElements[i];
        element->index = (int32_t)i;
        bool anchor = isAnchorElement(element);
        // The byte-sized codes pass through uint8_t so that they stay within 0 to 255: a byte of
        // 200 goes out as 200, not as -56. The set number for fieldSetB is shifted by one, so none
        // becomes 0 and set 4 becomes 5; this agrees with the plain 0 that earlier file versions
        // hold in that word.
        int16_t head[elementRecordWords] = {
            -1,
            (int16_t)(uint8_t)element->shapeCode,
            (int16_t)(uint8_t)element->nodeCount,
            (int16_t)propertyNumber(getPropertySetOfObject(element)),
            (int16_t)(anchor ? -1 : connectivitySetNumber(element->connectivitySet)),
            (int16_t)fieldConditionSetNumber(0, stageAwareSet(element->fieldSetA, element->stageFieldSetsA)),
            (int16_t)propertyNumber(element->secondFieldPropertySet),
            (int16_t)fieldConditionSetNumber(2, element->fieldSetC),
            (int16_t)(modelFileState.modelFileVersion >= firstElementInitialSetVersion
                          ? fieldConditionSetNumber(1, element->fieldSetB) + 1
                          : 0),
            (int16_t)(uint8_t)element->elementOption,
            (int16_t)localAxisSetNumber(element->localAxisSet)};
        sound = writeShorts(head, elementRecordWords);
        for (int32_t k = 0; k < element->nodeCount && sound; k++) sound = writeLong(nodeNumber(element->nodes[k]));
        // A polygonal face element keeps its triangles where the second scalar lives.
        double scalars[2] = {element->scalar1, element->triangleCount > 0 ? 0.0 : element->scalar2};
        // Files before version 220 have no reals behind the record.
        if (sound && modelFileState.modelFileVersion >= 220) sound = writeDoubles(scalars, 2);
    }
    return sound;
}

// Tests the same condition as writeInPlaneAxisCodeSection. When this is false, that section would
// consist of a count of 0 alone.
bool anyInPlaneAxisCodeSet() {
    for (const Element* element : writtenElements)
        if (element->inPlaneAxisCode != 0) return true;
    return false;
}

bool writeInPlaneAxisCodeSection() {
    int32_t count = 0;
    // The count stands in front of the pairs, so it takes a pass of its own. Codes 0, 2, 0, 5 are
    // written as 2, then 1 and 2, then 3 and 5.
    for (const Element* element : writtenElements) count += element->inPlaneAxisCode != 0 ? 1 : 0;
    bool sound = writeLong(count);
    // The position comes from the loop and not from the element's index, so this section does not
    // depend on writeElementSection having run.
    for (size_t i = 0; i < writtenElements.size() && sound; i++)
        if (writtenElements[i]->inPlaneAxisCode != 0)
            sound = writeLong((int32_t)i) && writeLong(writtenElements[i]->inPlaneAxisCode);
    return sound;
}

bool writePointSection() {
    bool sound = true;
    // Neither a count nor a number is written with the points. A reference to a point is its place
    // in this order.
    for (int32_t i = 0; i < modelTables.pointCount && sound; i++)
        sound = writeCoordinates(modelTables.pointTable[i]->coordinates);
    return sound;
}

// ---- Curves ------------------------------------------------------------------------

void prepareCurvesForWriting() {
    // The marks serve as scratch here; the ones the joint and beam-interface steps left
    // wait for the user's next step and come back afterwards.
    std::vector<uint8_t> kept;
    // The marks are saved in the order of this walk over tables and chains, and the last loop
    // hands them back by the same walk. Nothing in between may add, remove or reorder a segment,
    // or marks would return to the wrong ones.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            kept.push_back(s->marked);
            s->marked = 0;
        }
    // From here until the marks are restored, a set mark means that some surface primitive names
    // this segment as a boundary curve.
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; p++) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        for (int32_t b = 0; b < primitive->boundaryCurveCount; b++)
            if (primitive->boundaryCurves[b]) primitive->boundaryCurves[b]->marked = 1;
    }
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            // A segment that bounds a primitive keeps its -1, and positive counts are left alone.
            // The change stays in the model after writing; it is not undone with the marks.
            if (!s->marked && s->attachedElementCount == -1) s->attachedElementCount = 0;
        }
    size_t k = 0;
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) s->marked = kept[k++];
}

// The head of an earlier curve or surface-mesh record: its version's count of the first
// words, the last of them the name length (word 16) from version 13 on. The words behind
// are left as they were; the count to write is returned.
static int32_t shortenRecordWords(int32_t* head, int32_t currentWords, int16_t version) {
    if (version >= currentWords) return currentWords;
    // A record of version 13 has words 0 to 12, so the name length overwrites word 12 and the
    // value that stood there is not written. For version 17 the word is copied onto itself.
    if (version >= 13) head[version - 1] = head[16];
    return version;
}

// Also used for the facet points of surface meshes, so a change of this layout changes both
// sections. A point without a node gets -1.
bool writeCurveSeedPoint(const SeedPoint* point) {
    return writeCoordinates(point->coordinates) && writeLong(nodeNumber(point->node));
}

static bool writeCurveSegment(const Curve* s) {
    int32_t name = nameLength(s->name, curveNameLength);
    int32_t head[curveRecordWords] = {
        s->displayFlags[5] ? 1 : 0,
        s->kind,
        s->nodeCount,
        s->lineElementCount,
        s->controlPointCount,
        fileIndexOfCurve(s->linkedCurve),
        boundaryNumber(stageAwareSet(s->boundarySet, s->stageBoundarySets)),
        fieldConditionSetNumber(0, stageAwareSet(s->fieldSetA, s->stageFieldSetsA)),
        dynamicMotionSetNumber(s->dynamicMotionSet),
        fieldConditionSetNumber(1, s->fieldSetB),
        s->seedPointCount,
        layerNumber(s->layer),
        localAxisSetNumber(s->localAxisSet),
        fieldConditionSetNumber(2, stageAwareSet(s->fieldSetC, s->stageFieldSetsC)),
        (int32_t)s->attachedElementCount,
        propertyNumber(s->propertySets[0]),
        name,
        (int32_t)s->degree};
    // Records of an earlier version hold fewer words, and nothing of the words they lack.
    const int16_t version = modelFileState.curveRecordVersion;
    // The shortened head decides which lists may follow, and each limit below matches a word
    // position. The seed count is word 10, held from version 11. The attached-element count is
    // word 14, but in version 15 the name length takes that place, so those elements start at
    // version 16. In the same way the property number, word 15, survives from version 17.
    const int32_t words = shortenRecordWords(head, curveRecordWords, version);
    // Without a length word in the head, a reader could not tell the name bytes from the end
    // points that come next.
    if (version < 13) name = 0;
    const int32_t seeds = version >= 11 ? s->seedPointCount : 0;
    bool sound = writeIndexWords(head, words);
    // A count of -1, which prepareCurvesForWriting leaves on segments bounding a primitive, is
    // written in the head but lists no elements.
    for (int32_t i = 0; version >= 16 && i < s->attachedElementCount && sound; i++)
        sound = writeLong(fileIndexOfElement(s->attachedElements[i]));
    // The first property set decides for both groups: a second set without a first one is not
    // written.
    if (sound && version >= 17 && s->propertySets[0]) sound = writePropertyBlock(s->propertySets, s->propertyFlags);
    if (sound && name > 0) sound = writeBytes(s->name, name);
    int32_t ends[2] = {pointNumber(s->endPoints[0]), pointNumber(s->endPoints[1])};
    if (sound) sound = writeIndexWords(ends, 2);
    for (int32_t i = 0; i < s->nodeCount && sound; i++) sound = writeLong(nodeNumber(s->nodes[i]));
    for (int32_t i = 0; i < s->lineElementCount && sound; i++) sound = writeLong(fileIndexOfElement(s->lineElements[i]));
    for (int32_t i = 0; i < s->controlPointCount && sound; i++) sound = writeCoordinates(s->controlPoints[i]);
    for (int32_t i = 0; i < seeds && sound; i++) sound = writeCurveSeedPoint(s->seedPoints[i]);
    for (int32_t i = 0; i < 3 && sound; i++) sound = writeCoordinates(s->geometry[i]);
    if (sound) sound = writeDoubles(s->weights, 2) && writeDoubles(s->geometryValues, 3);
    // Tells a reader whether another segment of the same chain follows. A chain of three segments
    // writes 1, 1, 0.
    if (sound) sound = writeShort(s->next ? 1 : 0);
    return sound;
}

bool writeCurveSection() {
    bool sound = true;
    // Each table entry is the head of a chain, and its segments are written directly behind one
    // another. The flag at the end of each segment is what separates the chains.
    for (int32_t c = 0; c < modelTables.curveCount && sound; c++)
        for (const Curve* s = modelTables.curveTable[c]; s && sound; s = s->next) sound = writeCurveSegment(s);
    return sound;
}

// ---- Surface primitives ------------------------------------------------------------

bool writeSurfacePrimitiveSection() {
    // The records below name points by index, so each index is first set to the table position,
    // the order writePointSection uses.
    for (int32_t i = 0; i < modelTables.pointCount; i++) modelTables.pointTable[i]->index = i;
    bool sound = true;
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount && sound; p++) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        int32_t points[2] = {pointNumber(primitive->firstPoint), pointNumber(primitive->secondPoint)};
        // The kind comes first because it decides the layout that follows. A kind that is neither
        // a control net nor analytic has no points or dimensions, just its boundary curves.
        sound = writeShort(primitive->kind);
        if (isControlNetKind(primitive->kind)) {
            int16_t counts[2] = {primitive->pointsInU, primitive->pointsInV};
            // The two degree bytes as two overlapping two-byte fields; the byte behind
            // the second degree has no meaning here and is written as 0.
            uint8_t degrees[4] = {primitive->degreeU, primitive->degreeV, primitive->degreeV, 0};
            // Degrees 3 and 2 go out as the bytes 3, 2, 2, 0.
            if (sound) sound = writeLongs(points, 2) && writeShorts(counts, 2) && writeBytes(degrees, 4);
            // A reader sizes the control net from the counts, so exactly that many follow.
            int32_t net = primitive->kind == primitiveFlatPlane ? 3 : primitive->pointsInU * primitive->pointsInV;
            for (int32_t k = 0; k < net && sound; k++) {
                double zero[3] = {};
                // Points the primitive does not hold are filled with zeros. With 12 called for and
                // 10 present, the last two are 0, 0, 0, which keeps the sections behind at the
                // place a reader expects.
                sound = writeDoubles(k < primitive->controlPointCount && primitive->controlPoints ? primitive->controlPoints[k] : zero, 3);
            }
        } else if (isAnalyticPrimitiveKind(primitive->kind)) {
            double radii[2] = {primitive->radius1, primitive->radius2};
            if (sound) sound = writeLongs(points, 2) && writeDoubles(radii, 2);
        }
        if (sound) sound = writeShort(primitive->boundaryCurveCount);
        for (int32_t b = 0; b < primitive->boundaryCurveCount && sound; b++)
            sound = writeLong(fileIndexOfCurve(primitive->boundaryCurves[b]));
    }
    return sound;
}

// ---- Surface meshes ----------------------------------------------------------------

static bool writeElementTriangles(const Element* element, const std::unordered_map<const SeedPoint*, int32_t>& points) {
    // The count is written even when it is 0, because the caller writes one such list for each
    // element of the surface and a reader has to step through them all.
    int16_t count = element->triangleCount > 0 ? element->triangleCount : 0;
    bool sound = writeShort(count);
    for (int32_t t = 0; t < count && sound; t++) {
        int32_t corners[3];
        for (int k = 0; k < 3; k++) {
            // Triangles hold pointers to facet points, while the file needs their positions in the
            // surface's list. The map gives that position without searching the list for every
            // corner.
            auto found = points.find(element->triangles[3 * t + k]);
            corners[k] = found == points.end() ? -1 : found->second;
            if (corners[k] < 0 && !corruptTrianglesReported) {
                corruptTrianglesReported = 1;
                showNotice("Corrupt snd data saved.");
            }
        }
        sound = writeLongs(corners, 3);
    }
    return sound;
}

// Writes one record in the order head, name, edges, curves, elements, nodes, facets, property
// block. The paired surface is named by its index, which is why writeSurfaceMeshSection numbers
// all surfaces before the first call.
static bool writeSurfaceMesh(const SurfaceMesh* surface) {
    int32_t name = nameLength(surface->name, objectNameLength);
    // Word 0 is the flag the surface was made with: 0 for a face made as part of a volume.
    int32_t head[surfaceMeshRecordWords] = {
        surface->isStandalone ? 1 : 0,
        surface->styleWord,
        surface->elementCount,
        surface->edgeCount,
        surface->curveCount,
        surface->splitCode,
        boundaryNumber(stageAwareSet(surface->boundarySet, surface->stageBoundarySets)),
        fieldConditionSetNumber(0, stageAwareSet(surface->fieldSetA, surface->stageFieldSetsA)),
        fieldConditionSetNumber(1, surface->fieldSetB),
        surface->nodeCount,
        surface->facetPointCount,
        surface->pairedSurface ? surface->pairedSurface->index : -1,
        layerNumber(surface->layer),
        localAxisSetNumber(surface->localAxisSet),
        fieldConditionSetNumber(2, stageAwareSet(surface->fieldSetC, surface->stageFieldSetsC)),
        propertyNumber(surface->propertySets[0]),
        name};
    // Records of an earlier version hold fewer words, and nothing of the words they lack:
    // no name before 13, no node list before 10 and no facets before 11.
    const int16_t version = modelFileState.surfaceMeshRecordVersion;
    if (version < firstNamedRecordVersion) name = 0;
    const int32_t nodes = version >= 10 ? surface->nodeCount : 0;
    const int32_t facets = version >= 11 ? surface->facetPointCount : 0;
    bool sound = writeLongs(head, shortenRecordWords(head, surfaceMeshRecordWords, version));
    if (sound && name > 0) sound = writeBytes(surface->name, name);
    for (int32_t i = 0; i < surface->edgeCount && sound; i++) {
        int32_t ends[2] = {nodeNumber(surface->edges[i]->nodes[0]), nodeNumber(surface->edges[i]->nodes[1])};
        sound = writeLongs(ends, 2);
    }
    // Adds up the edges surface by surface, so an edge listed by two surfaces counts twice. The
    // sum starts at 0 in writeSurfaceMeshSection.
    writtenEdgeCount += surface->edgeCount;
    for (int32_t i = 0; i < surface->curveCount && sound; i++) {
        int32_t position = fileIndexOfCurve(surface->curves[i]);
        sound = writeIndexWords(&position, 1);
    }
    for (int32_t i = 0; i < surface->elementCount && sound; i++)
        sound = writeLong(fileIndexOfElement(surface->elements[i]));
    for (int32_t i = 0; i < nodes && sound; i++) sound = writeLong(nodeNumber(surface->nodes[i]));
    // Without facet points, not even the triangle counts of the elements are written; a reader
    // learns this from word 10 of the head. With them, the points go out first, and the map is
    // complete before the first triangle is looked up.
    if (facets != 0) {
        std::unordered_map<const SeedPoint*, int32_t> numbers;
        for (int32_t i = 0; i < surface->facetPointCount && sound; i++) {
            numbers[surface->facetPoints[i]] = i;
            sound = writeCurveSeedPoint(surface->facetPoints[i]);
        }
        for (int32_t i = 0; i < surface->elementCount && sound; i++)
            sound = writeElementTriangles(surface->elements[i], numbers);
    }
    // The property block closes the record here, whereas a curve segment has it before the name.
    if (sound && version >= 17 && surface->propertySets[0])
        sound = writePropertyBlock(surface->propertySets, surface->propertyFlags);
    return sound;
}

bool writeSurfaceMeshSection() {
    // Every surface mesh gets its file index before any refers to another.
    int32_t n = 0;
    // Empty slots are skipped and take no number, so slots holding A, nothing, B give A the index
    // 0 and B the index 1. The writing loop skips the same slots, which keeps index and written
    // position equal.
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
        if (modelTables.surfaceMeshTable[i]) modelTables.surfaceMeshTable[i]->index = (int16_t)n++;
    writtenSurfaceMeshCount = n;
    writtenEdgeCount = 0;
    bool sound = true;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount && sound; i++)
        if (modelTables.surfaceMeshTable[i]) sound = writeSurfaceMesh(modelTables.surfaceMeshTable[i]);
    return sound;
}

// ---- Volume meshes -----------------------------------------------------------------

bool writeVolumeMeshSection() {
    bool sound = true;
    writtenVolumeMeshCount = 0;
    // Ends at the first empty slot instead of skipping it, so the slot number is also the written
    // position. A volume behind a gap would not be written.
    for (int32_t v = 0; v < modelTables.volumeMeshCount && sound && modelTables.volumeMeshTable[v]; v++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        volume->index = (int16_t)v;
        writtenVolumeMeshCount++;
        int16_t name = (int16_t)nameLength(volume->name, objectNameLength);
        int16_t head[volumeMeshRecordWords] = {
            1,
            volume->colourWord,
            volume->surfaceCount,
            volume->kindCode,
            (int16_t)fieldConditionSetNumber(0, stageAwareSet(volume->fieldSetA, volume->stageFieldSetsA)),
            (int16_t)fieldConditionSetNumber(1, volume->fieldSetB),
            (int16_t)layerNumber(volume->layer),
            (int16_t)localAxisSetNumber(volume->localAxisSet),
            (int16_t)fieldConditionSetNumber(2, stageAwareSet(volume->fieldSetC, volume->stageFieldSetsC)),
            name};
        sound = writeShorts(head, volumeMeshRecordWords);
        if (sound && name > 0) sound = writeBytes(volume->name, name);
        // The element count is not among the 16-bit words of the head; it follows the name as a
        // long.
        if (sound) sound = writeLong(volume->elementCount);
        // Surfaces are named by the index writeSurfaceMeshSection gave them, so that section has
        // to come first. An empty entry is written as -1 to keep the number of entries equal to
        // the count in the head.
        for (int32_t i = 0; i < volume->surfaceCount && sound; i++)
            sound = writeShort(volume->surfaces[i] ? volume->surfaces[i]->index : -1);
        for (int32_t i = 0; i < volume->elementCount && sound; i++)
            sound = writeLong(fileIndexOfElement(volume->elements[i]));
    }
    return sound;
}

// ---- Anchor links ------------------------------------------------------------------

// The curve whose segments hold the element as a line element.
static int32_t curveOfLineElement(const Element* element) {
    // Returns the position in the curve table of the chain that holds the element, not the segment
    // within it. The first match wins, and each call may walk every curve.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++)
                if (s->lineElements[i] == element) return c;
    return -1;
}

bool writeAnchorLinks() {
    bool sound = true;
    // Writes three words for each anchor, with neither a count nor an element number. A reader has
    // to match them by going through the elements in written order and picking out the anchors, so
    // this order must stay that of writeElementSection.
    for (size_t i = 0; i < writtenElements.size() && sound; i++) {
        const Element* element = writtenElements[i];
        if (!isAnchorElement(element)) continue;
        const AnchorAttachment* link = element->anchorAttachment;
        // An anchor without an attachment has -1 for both hosts. Its curve is then found through
        // the line elements, as it also is when the attachment names no curve. The hosts go out by
        // element index, so the elements must have been numbered by now.
        int32_t words[3] = {link ? fileIndexOfElement(link->hosts[0]) : -1, link ? fileIndexOfElement(link->hosts[1]) : -1,
                            link && link->curve ? fileIndexOfCurve(link->curve) : curveOfLineElement(element)};
        sound = writeLongs(words, 3);
    }
    return sound;
}
