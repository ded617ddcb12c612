// The model in the tables written as a program of the versions 5 to 24 laid out its
// files: a byte-order mark and 100 header words, the header section (option switches,
// counts, settings reals, integration scheme) and one body of records in a fixed order.
// Up to version 21 the body lies in little-endian order whatever the mark says; the
// switches, counts, view, working planes, node reals and element list follow the mark.
// Up to 12 the counts are 16-bit and give the coordinates per point and the values per
// property set; up to 13 node indices of elements and edges and load records are 16-bit;
// up to 11 nodes, curve, element and surface heads have a layout of their own and the
// element list is 16-bit; 12 and 13 keep none. Words the readers must pass over hold
// values no reader may take. Before 5 the counts stand in line and curves keep no line
// elements; version 2 keeps its view in the body, the meshes' node lists, the sets of
// plane models' and volumes' mesh elements, and the element list only when header word 7
// says so. Geometry entities (from 9) follow the curves: a code, the net's point counts
// and control points or the radii, and two 16-bit points. Heat and seepage models write
// their field kind, before 5 four below today's code.
// Stored nodal values follow the model data as bare floats.
#pragma once

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct OldBodyBytes {
    int32_t version = 24;
    bool otherOrder = false;        // the file of a machine of the other byte order
    int16_t coordinateCount = 3;    // up to 12 the counts may say 2: plane points
    int16_t kind = -1;              // the analysis kind written; -1 the model's
    // The positional value list of each property set, in table order.
    std::vector<std::vector<double>> propertyValues;
    // The settings the header section carries.
    int16_t solverSetting = 0;
    int16_t optionFlags[30] = {};   // option words 0 to 21 that the switches keep
    double symbolScales[30] = {};   // in the places of the versions up to 26
    int16_t scheme[30] = {};
    // Version 2: the view's grid pitch (0 the other form of the block) and whether the
    // element list is stored.
    int16_t viewPitch = 5;
    bool elementListStored = true;
    // A solution's nodal values in DOF order, stored as floats behind the model data and
    // named by header word 12; none when empty.
    std::vector<float> nodalValues;
    // The second and third values of every volume record (the third from 10).
    int16_t volumeValueB = 41, volumeValueC = 42;
    std::string bytes;

    // Writes the image; false when the model holds what these files cannot.
    bool write() {
        bytes.assign(1 + 4 * 100, '\0');
        bytes[0] = otherOrder ? 0 : 1;
        const int32_t headerAt = (int32_t)bytes.size();
        writeHeaderSection();
        const int32_t bodyAt = (int32_t)bytes.size();
        int32_t viewAt = 0;
        if (!writeBody(&viewAt)) return false;
        int32_t words[100];
        for (int k = 0; k < 100; k++) words[k] = 9000 + k;
        words[0] = version, words[1] = headerAt, words[2] = bodyAt, words[8] = viewAt;
        // Version 2 does not use word 8.
        if (version <= 2) words[8] = -5, words[7] = elementListStored ? 1 : 0;
        words[10] = (int32_t)bytes.size();
        // No stored results but the nodal values.
        for (int k : {11, 12, 13, 14, 15, 16, 17, 19, 22, 23, 24, 25}) words[k] = 0;
        if (!nodalValues.empty()) words[12] = (int32_t)bytes.size();
        for (float v : nodalValues) bytes += encode(v, true);
        std::string head;
        for (int32_t w : words) head += encode(w, true);
        bytes.replace(1, head.size(), head);
        return true;
    }

private:
    template <typename T>
    std::string encode(T value, bool typed) const {
        char b[sizeof(T)];
        std::memcpy(b, &value, sizeof b);
        // Up to version 21 the body ignores the mark.
        if (otherOrder && (typed || version > 21)) std::reverse(b, b + sizeof b);
        return std::string(b, sizeof b);
    }
    void s16(int32_t v, bool typed = false) { bytes += encode<int16_t>((int16_t)v, typed); }
    void s32(int32_t v, bool typed = false) { bytes += encode<int32_t>(v, typed); }
    void real(double v, bool typed = false) { bytes += encode<double>(v, typed); }
    void byte(int32_t v) { bytes += (char)(uint8_t)v; }
    // A node index of an element or an edge.
    void index(int32_t v) {
        if (version <= 13) s16(v);
        else s32(v);
    }
    int16_t writtenKind() const { return kind >= 0 ? kind : analysisSettings.activeAnalysisKind; }
    // Before 5 the heat and seepage kinds stood four below today's codes.
    int16_t inlineKind() const {
        const int16_t k = writtenKind();
        return getAnalysisFamilyOfKind(k) == analysisStructural ? k : (int16_t)(k - 4);
    }
    int32_t coordinates() const { return version <= 12 ? coordinateCount : 3; }
    int32_t setIndex(const PropertySet* set) const {
        return positionOf(attributeSetTables.propertySetTable, (int32_t)attributeSetTables.propertySetCount, set);
    }
    void point(const double* xyz, bool typed = false) {
        for (int c = 0; c < coordinates(); c++) real(xyz[c], typed);
    }

    template <typename T>
    static int32_t positionOf(T* const* table, int32_t count, const T* item) {
        for (int32_t i = 0; i < count; i++)
            if (table[i] == item) return i;
        return -1;
    }
    static int32_t nodeIndex(const Node* n) { return positionOf(modelTables.nodeTable, modelTables.nodeCount, n); }
    static int32_t fieldIndex(const FieldConditionSet* set) {
        return set ? positionOf(attributeSetTables.fieldConditionTables[0].sets,
                                attributeSetTables.fieldConditionTables[0].count, set)
                   : -1;
    }

    // Elements of the analysis, by owner: curve line elements (head segments), surface
    // mesh elements, volume mesh elements.
    struct Entry {
        int16_t ownerKind, owner;
        int32_t place;
        const Element* element;
    };
    std::vector<Entry> elementList() const {
        std::vector<Entry> list;
        for (int32_t c = 0; c < modelTables.curveCount; c++) {
            const Curve* s = modelTables.curveTable[c];
            for (int32_t i = 0; i < s->lineElementCount; i++) list.push_back({1, (int16_t)c, i, s->lineElements[i]});
        }
        // The surfaces of volume models bound the volumes: no analysis elements.
        for (int32_t m = 0; m < modelTables.surfaceMeshCount && analysisSettings.modelClass != modelVolume; m++) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            for (int32_t i = 0; i < s->elementCount; i++) list.push_back({2, (int16_t)m, i, s->elements[i]});
        }
        for (int32_t m = 0; m < modelTables.volumeMeshCount; m++) {
            const VolumeMesh* s = modelTables.volumeMeshTable[m];
            for (int32_t i = 0; i < s->elementCount; i++) list.push_back({3, (int16_t)m, i, s->elements[i]});
        }
        return list;
    }

    // One record per load target: these files keep one target in each load set.
    int32_t loadRecordCount() const {
        int32_t n = 0;
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; i++)
            n += std::max<int32_t>(1, attributeSetTables.loadSetTable[i]->objectCount);
        return n;
    }

    void writeHeaderSection() {
        // The switches: word 0 the solver, 8 to 15 option words 0 to 7, then 15, 16, 19,
        // 18 and 21, the four output flags in 21 to 24.
        int16_t sw[30];
        for (int k = 0; k < 30; k++) sw[k] = (int16_t)(7000 + k);
        sw[0] = solverSetting;
        for (int k = 0; k < 8; k++) sw[8 + k] = optionFlags[k];
        const int later[][2] = {{16, 15}, {17, 16}, {18, 19}, {19, 18}, {20, 21}};
        for (const auto& p : later) sw[p[0]] = optionFlags[p[1]];
        for (int k = 0; k < 4; k++) sw[21 + k] = 0;
        for (int16_t w : sw) s16(w, true);
        const bool volume = analysisSettings.modelClass == modelVolume;
        if (version <= 4) {
            writeInlineCounts(volume);
        } else if (version <= 12) {
            writeShortCounts(volume);
        } else {
            writeCounts(volume);
        }
        if (version >= 7)
            for (double r : symbolScales) real(r);
        if (version >= 8)
            for (int16_t w : scheme) s16(w);
    }

    // Raw 16-bit words, ending with the point count.
    void writeInlineCounts(bool volume) {
        int16_t counts[21];
        for (int k = 0; k < 21; k++) counts[k] = (int16_t)(6000 + k);
        counts[0] = inlineKind();
        counts[1] = coordinateCount;
        counts[4] = (int16_t)(propertyValues.empty() ? 4 : propertyValues[0].size());
        counts[7] = (int16_t)modelTables.nodeCount;
        counts[8] = (int16_t)elementList().size();
        counts[9] = attributeSetTables.boundarySetCount;
        counts[10] = attributeSetTables.propertySetCount;
        counts[11] = (int16_t)loadRecordCount();
        counts[12] = (int16_t)attributeSetTables.fieldConditionTables[0].count, counts[13] = 0, counts[14] = 0,
        counts[16] = (int16_t)modelTables.surfaceMeshCount;
        int k = 17;
        if (volume) counts[k++] = (int16_t)modelTables.volumeMeshCount;
        counts[k++] = (int16_t)modelTables.surfaceMeshCount;
        counts[k++] = (int16_t)modelTables.curveCount;
        counts[k++] = (int16_t)modelTables.pointCount;
        for (int i = 0; i < k; i++) s16(counts[i]);
    }

    void writeShortCounts(bool volume) {
        int16_t counts[30];
        for (int k = 0; k < 30; k++) counts[k] = (int16_t)(6000 + k);
        counts[0] = writtenKind();
        counts[1] = coordinateCount;
        counts[4] = (int16_t)(propertyValues.empty() ? 4 : propertyValues[0].size());
        counts[7] = (int16_t)modelTables.nodeCount;
        counts[8] = (int16_t)elementList().size();
        counts[9] = attributeSetTables.boundarySetCount;
        counts[10] = attributeSetTables.propertySetCount;
        counts[11] = (int16_t)loadRecordCount();
        counts[12] = (int16_t)attributeSetTables.fieldConditionTables[0].count, counts[13] = 0, counts[14] = 0,
        counts[16] = (int16_t)modelTables.surfaceMeshCount;
        int k = 17;
        if (volume) counts[k++] = (int16_t)modelTables.volumeMeshCount;
        counts[k++] = (int16_t)modelTables.surfaceMeshCount;
        counts[k++] = (int16_t)modelTables.curveCount;
        counts[k++] = (int16_t)modelTables.pointCount;
        counts[k++] = 0;   // not dynamic
        // Up to 8 the entity word was not kept, up to 10 the result steps.
        counts[k++] = (int16_t)(version <= 8 ? 5 : modelTables.surfacePrimitiveCount);
        counts[k++] = 3;
        for (int16_t w : counts) s16(w, true);
    }

    void writeCounts(bool volume) {
        int32_t counts[30];
        for (int k = 0; k < 30; k++) counts[k] = 6000 + k;
        counts[0] = writtenKind();
        counts[7] = modelTables.nodeCount;
        counts[8] = (int32_t)elementList().size();
        counts[9] = attributeSetTables.boundarySetCount;
        counts[10] = attributeSetTables.propertySetCount;
        counts[11] = loadRecordCount();
        counts[12] = attributeSetTables.fieldConditionTables[0].count, counts[13] = 0, counts[14] = 0,
        counts[16] = modelTables.surfaceMeshCount;
        int k = 17;
        if (volume) counts[k++] = modelTables.volumeMeshCount;
        counts[k++] = modelTables.surfaceMeshCount;
        counts[k++] = modelTables.curveCount;
        counts[k++] = modelTables.pointCount;
        counts[k++] = 0;   // not dynamic
        counts[k++] = modelTables.surfacePrimitiveCount;
        counts[k++] = 3;   // result steps kept
        counts[k++] = 0;   // connectivity sets
        counts[k++] = 0;   // working planes
        for (int32_t w : counts) s32(w, true);
    }

    bool writeBody(int32_t* viewAt) {
        // Geometry entities came with 9.
        if (version <= 8 && modelTables.surfacePrimitiveCount > 0) return false;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            s16(-7), s16(0);
            s16(positionOf(attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount, n->boundarySet));
            s16(fieldIndex(n->fieldSetA));
            if (version <= 11) s16(0x4d4d);
            point(n->coordinates);
        }
        const int32_t directions = version <= 18 ? analysisSetup.dofLayout.dofPerNode : 6;
        for (int32_t i = 0; i < attributeSetTables.boundarySetCount; i++) {
            const BoundarySet* b = attributeSetTables.boundarySetTable[i];
            for (int k = 0; k < directions; k++) byte(b->dofFree[k]);
            for (int k = 0; k < directions; k++) real(b->dofValue[k]);
            if (version >= 21) s16(b->localDirections);
            else if (version >= 16) byte(b->localDirections);
        }
        for (int32_t i = 0; i < attributeSetTables.fieldConditionTables[0].count; i++) {
            const FieldConditionSet* set = attributeSetTables.fieldConditionTables[0].sets[i];
            s16(set->kind), real(set->values[0]), real(set->values[1]);
        }
        if ((int32_t)propertyValues.size() != attributeSetTables.propertySetCount) return false;
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++) {
            const std::vector<double>& values = propertyValues[(size_t)i];
            const int16_t type = attributeSetTables.propertySetTable[i]->elementType;
            // Before 18 a set was its values alone, of the analysis kind's type.
            if (version < 18 && type != writtenKind()) return false;
            // These programs had no plane seepage type: from 13 they numbered one below today.
            if (version >= 18 && type == 13) return false;
            if (version >= 18) s16((int16_t)values.size()), s16(type > 13 ? type - 1 : type);
            for (double v : values) real(v);
        }
        for (int32_t i = 0; i < modelTables.pointCount; i++) point(modelTables.pointTable[i]->coordinates);
        if (version <= 2) {
            // The view right here, raw.
            s16(viewPitch), real(0.25);
            if (viewPitch != 0) {
                for (int k = 0; k < coordinates() * coordinates(); k++) real(k % (coordinates() + 1) == 0 ? 1.0 : 0.0);
                real(1.5);
                real(0.5), real(0.25), real(0.0);
                real(12.0), real(-3.0);
            } else {
                // The zoom times 16, an orientation turned a quarter about the view axis, the pans.
                real(1.5 * 16.0);
                const double turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
                for (int r = 0; r < coordinates(); r++)
                    for (int c = 0; c < coordinates(); c++) real(turned[r][c]);
                s16(12), s16(-3);
                if (coordinates() == 3) s16(77);
            }
        } else {
            // The view, a little further on: its offset is header word 8.
            for (int k = 0; k < 6; k++) byte(0x5A);
            *viewAt = (int32_t)bytes.size();
            s16(5, true), real(0.25, true);
            for (int k = 0; k < coordinates() * coordinates(); k++) real(k % (coordinates() + 1) == 0 ? 1.0 : 0.0, true);
            real(1.5, true);
            real(0.5, true), real(0.25, true), real(0.0, true);
            real(12.0, true), real(-3.0, true);
        }
        if (version >= 23)
            for (int32_t i = 0; i < modelTables.nodeCount; i++) real(modelTables.nodeTable[i]->extraValue, true);
        for (int32_t c = 0; c < modelTables.curveCount; c++) {
            s16(1);
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                if (!writeCurveSegment(s, modelTables.curveTable[c])) return false;
        }
        for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; i++) writeEntity(modelTables.surfacePrimitiveTable[i]);
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            if (version <= 2) {
                s16(1), s16(-1), s16(-5), s16(-5), s16(-5), s16(s->elementCount), s16(s->edgeCount);
                s16(s->nodeCount), s16(s->curveCount), s16(s->styleWord), s16(s->splitCode);
                for (int32_t k = 0; k < s->nodeCount; k++) s16(nodeIndex(s->nodes[k]));
            } else if (version <= 11) {
                // No boundary curves and no values yet.
                if (s->curveCount > 0) return false;
                s16(1), s16(-1), s16(-5), s16(-5), s16(-5), s16(s->elementCount), s16(s->edgeCount), s16(-5);
            } else {
                s16(1), s16(-1), s16(-5), s16(-5), s16(s->elementCount), s16(s->edgeCount);
                s16(s->curveCount), s16(s->styleWord), s16(s->splitCode);
            }
            for (int32_t e = 0; e < s->edgeCount; e++) index(nodeIndex(s->edges[e]->nodes[0])), index(nodeIndex(s->edges[e]->nodes[1]));
            for (int16_t k = 0; k < s->curveCount && (version > 11 || version <= 2); k++)
                s16(positionOf(modelTables.curveTable, modelTables.curveCount, s->curves[k]));
        }
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            for (int32_t e = 0; e < s->elementCount; e++) writeElement(s->elements[e], 2);
        }
        for (int32_t m = 0; m < modelTables.volumeMeshCount; m++) {
            const VolumeMesh* s = modelTables.volumeMeshTable[m];
            // The state, the field set, words not read (one more up to 11), value A.
            s16(1), s16(-1), s16(-5), s16(-5);
            if (version <= 11) s16(-5);
            s16(s->colourWord);
            if (version <= 2) s16(s->nodeCount);
            if (version >= 19) s32(s->elementCount);
            else s16(s->elementCount);
            // The surface count, value B and, from 10, value C.
            s16(s->surfaceCount), s16(volumeValueB);
            if (version >= 10) s16(volumeValueC);
            for (int32_t k = 0; k < s->nodeCount && version <= 2; k++) s16(nodeIndex(s->nodes[k]));
            for (int16_t k = 0; k < s->surfaceCount; k++)
                s16(positionOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, s->surfaces[k]));
        }
        for (int32_t m = 0; m < modelTables.volumeMeshCount; m++) {
            const VolumeMesh* s = modelTables.volumeMeshTable[m];
            for (int32_t e = 0; e < s->elementCount; e++) writeElement(s->elements[e], 3);
        }
        // The element list, with the node indices the readers pass over: 16-bit up to 11,
        // none in 12 and 13.
        for (const Entry& e : elementList()) {
            if (version > 11 || (version <= 2 && !elementListStored)) break;
            const int32_t set = setIndex(e.element->propertySet);
            s16(e.ownerKind, true), s16(e.place, true), s16(e.owner, true), s16(set, true), s16(-1, true);
            s16(-3, true), s16(-3, true), s16(-3, true);
            for (int k = 0; k < e.element->nodeCount; k++) s16(0x5eed, true);
        }
        for (const Entry& e : elementList()) {
            if (version <= 13) break;
            s32(e.place, true);
            const int32_t set = positionOf(attributeSetTables.propertySetTable,
                                           (int32_t)attributeSetTables.propertySetCount, e.element->propertySet);
            s16(e.ownerKind, true), s16(e.owner, true), s16(set, true), s16(-1, true), s16(-3, true), s16(e.element->markWord, true);
            s16(0x7700 | e.element->nodeCount, true), s16(-3, true);
            for (int k = 0; k < e.element->nodeCount; k++) s32(nodeIndex(e.element->nodes[k]), true);
        }
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; i++) {
            const LoadSet* set = attributeSetTables.loadSetTable[i];
            if (set->dynamicState != loadStatic || set->loadKind > 5) return false;
            for (int32_t t = 0; t < std::max<int32_t>(1, set->objectCount); t++) {
                int32_t target = -1;
                if (set->objectCount > 0) {
                    if (set->objectKind != loadObjectNodes) return false;
                    target = nodeIndex(static_cast<const Node*>(set->objects[t]));
                }
                if (version > 13) {
                    s32(set->objectKind), s32(set->loadKind), s32(set->direction), s32(target), s32(0), s32(0);
                } else {
                    s16(set->objectKind), s16(set->loadKind), s16(set->direction), s16(target);
                    if (version >= 6) s16(0), s16(0);
                }
                for (double v : set->values) real(v);
                // A fifth value up to 6: the set's own up to 4, later one no reader takes.
                if (version <= 4) real(set->fifthValue);
                else if (version <= 6) real(-1.0e6);
                if (version >= 15) s16(set->locationMode);
            }
        }
        return true;
    }

    // The element records inside curves and meshes: 24 keeps the field set word, up to
    // 11 one word follows the node count.
    void writeElement(const Element* e, int32_t dimension) {
        if (version <= 2) {
            // Elements keep their sets but on surfaces of volume models: two words there.
            s16(e->markWord), s16(e->nodeCount);
            if (dimension == 3 || analysisSettings.modelClass != modelVolume) s16(setIndex(e->propertySet)), s16(-1), s16(-9);
            for (int k = 0; k < e->nodeCount; k++) index(nodeIndex(e->nodes[k]));
            return;
        }
        s16(e->markWord), s16(e->nodeCount), s16(-9);
        if (version > 11) s16(-9);
        if (version >= 24) s16(-1);
        for (int k = 0; k < e->nodeCount; k++) index(nodeIndex(e->nodes[k]));
    }

    // A geometry entity: its code, the net's point counts, its control points of three
    // reals and its two points, or the two radii (a sphere's second unused) and the two
    // points; codes 88 and 89 nothing more. No degrees and no boundary curves.
    void writeEntity(const SurfacePrimitive* p) {
        s16(p->kind);
        auto pointIndex = [](const ModelPoint* m) { return positionOf(modelTables.pointTable, modelTables.pointCount, m); };
        if (isControlNetKind(p->kind)) {
            s16(p->pointsInU), s16(p->pointsInV);
        } else if (isAnalyticPrimitiveKind(p->kind)) {
            real(p->radius1), real(p->kind == 82 ? -77.0 : p->radius2);
            s16(pointIndex(p->firstPoint)), s16(pointIndex(p->secondPoint));
            return;
        } else {
            return;
        }
        for (int32_t k = 0; k < p->controlPointCount; k++)
            for (int c = 0; c < 3; c++) real(p->controlPoints[k][c]);
        s16(pointIndex(p->firstPoint)), s16(pointIndex(p->secondPoint));
    }

    bool writeCurveSegment(const Curve* s, const Curve* head) {
        // Up to 11 the chain's field set stands in its last segment.
        const int32_t chainField = s->next ? 1234 : fieldIndex(head->fieldSetA);
        const int32_t set = positionOf(attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount, s->boundarySet);
        s16(1);
        if (version <= 4) {
            // No line elements, no third direction vector, the three reals in another order.
            if (s->lineElementCount > 0) return false;
            s16(chainField), s16(1234), s16(1234), s16(1234);
            s16(s->kind), s16(s->nodeCount), s16(s->controlPointCount);
            for (const ModelPoint* p : s->endPoints) s16(positionOf(modelTables.pointTable, modelTables.pointCount, p));
            for (int32_t i = 0; i < s->nodeCount; i++) s32(nodeIndex(s->nodes[i]));
            for (int32_t i = 0; i < s->controlPointCount; i++) point(s->controlPoints[i]);
            point(s->geometry[0]);
            real(s->geometryValues[1]), real(s->geometryValues[0]), real(s->geometryValues[2]);
            s16(s->next ? 1 : 0);
            return true;
        }
        if (version <= 11) {
            s16(chainField), s16(1234), s16(1234), s16(1234);
        } else {
            if (version >= 22) s16(set), s16(fieldIndex(s->fieldSetA));
            else s16(fieldIndex(s->fieldSetA)), s16(1234);
            s16(version >= 19 && s->linkedCurve ? positionOf(modelTables.curveTable, modelTables.curveCount, s->linkedCurve) : -1);
        }
        s16(s->kind), s16(s->nodeCount), s16(s->lineElementCount), s16(s->controlPointCount);
        for (const ModelPoint* p : s->endPoints) s16(positionOf(modelTables.pointTable, modelTables.pointCount, p));
        for (int32_t i = 0; i < s->nodeCount; i++) s32(nodeIndex(s->nodes[i]));
        for (int32_t i = 0; i < s->lineElementCount; i++) writeElement(s->lineElements[i], 1);
        for (int32_t i = 0; i < s->controlPointCount; i++) point(s->controlPoints[i]);
        point(s->geometry[0]);
        point(s->geometry[2]);
        for (int c = 0; c < 3; c++) real(s->geometryValues[c]);
        s16(s->next ? 1 : 0);
        return true;
    }
};
