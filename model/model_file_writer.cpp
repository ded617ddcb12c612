// The save sequence of the model file: numbering pass, header and directory, model
// summary and model header record, the attribute, settings and step sections, and
// the final rewrite of header, directory and summary. Every write and the flush are
// checked, so an incomplete file is never reported as saved.
#include "model/model_file_writer.h"
#include "model/custom_view_section.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/initial_seepage_section.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "graphics/views/light_sources.h"
#include "graphics/views/stored_views.h"
#include "graphics/views/working_planes.h"
#include "exchange/sibling_options_dialog.h"
#include "greenhouse/region_table.h"
#include "mesh/curve_division.h"
#include "model/analysis_kind.h"
#include "model/attribute_set_sections.h"
#include "model/buffered_file_stream.h"
#include "model/element_type_codes.h"
#include "model/embedded_bar_section.h"
#include "model/geometry_section_writer.h"
#include "model/model_file_layout.h"
#include "model/unsaturated_flow_records.h"
#include "model/model_file_reader.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/property_set_sections.h"
#include "model/stage_sections.h"
#include "model/water_table_sections.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/traveling_load_section.h"
#include "model/working_plane_section.h"
#include "platform/file_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// Streams the sections through a write buffer while noting where each one starts, then goes back
// to the start of the file to replace reserved zeros with the finished header, directory and
// summary. Records refer to each other by indices kept in the shared model objects, so the
// elements are collected and numbered before a section names them. The nodal loads are converted
// ahead of the first section, and the model state which that conversion disturbs is put back. A
// flag named sound carries failure along: once a write fails the later ones are skipped, yet the
// buffered transfer is still closed.
std::vector<Element*> writtenElements;
// The first this many entries of writtenElements are the analysis elements; the rest belong to
// meshes only. With 120 written elements and 100 here, summary word 3 is 100 and word 4 is 20.
int32_t writtenAnalysisElementCount = 0;
// This count and the two below go into summary words 17 to 19. The summary is composed after the
// sections are streamed, so a count settled while its section is written still reaches the file.
int32_t writtenEdgeCount = 0;
int32_t writtenSurfaceMeshCount = 0, writtenVolumeMeshCount = 0;

// The release this program stands for, times 100 (the first release of format 231).
constexpr double programRelease = 2.31;

// ---- Typed writers -----------------------------------------------------------------

bool writeBytes(const void* bytes, int32_t n) {
    // An empty run counts as success and leaves the file alone, so callers may pass an empty list
    // without testing for it first.
    if (n <= 0) return true;
    return writeFileChunked(modelFileHandle, bytes, n);
}
// Values of width bytes, reversed when the other byte order is asked for.
static bool writeValues(const void* values, int32_t n, int32_t width) {
    // In the machine's own byte order the values go out directly from the caller's memory, in a
    // single call.
    if (!writeOtherByteOrder) return writeBytes(values, n * width);
    // The reversal works on a copy in this buffer, because the caller's array is live model data
    // and must keep its byte order.
    uint8_t run[1024];
    const uint8_t* at = static_cast<const uint8_t*>(values);
    bool sound = true;
    // Each round takes what fits in 1024 bytes: 512 shorts, 256 longs or 128 doubles. 300 longs go
    // out as 256 and then 44.
    for (int32_t done = 0; done < n && sound; done += 1024 / width) {
        int32_t count = n - done < 1024 / width ? n - done : 1024 / width;
        std::memcpy(run, at + (size_t)done * width, (size_t)count * width);
        reverseValueBytes(run, count, width);
        sound = writeBytes(run, count * width);
    }
    return sound;
}

bool writeShorts(const int16_t* values, int32_t n) { return writeValues(values, n, 2); }
bool writeLongs(const int32_t* values, int32_t n) { return writeValues(values, n, 4); }
bool writeDoubles(const double* values, int32_t n) { return writeValues(values, n, 8); }
static bool writeWide(const int64_t* values, int32_t n) { return writeValues(values, n, 8); }
bool writeShort(int32_t value) {
    // The value is cut to 16 bits, so a caller has to keep it between -32768 and 32767.
    int16_t v = (int16_t)value;
    return writeShorts(&v, 1);
}
bool writeLong(int32_t value) { return writeLongs(&value, 1); }
bool writeIndexWords(const int32_t* values, int32_t n) {
    // The same record has 4-byte index words from firstWideIndexVersion on and 2-byte ones before.
    // The file version must therefore be settled before the first record, or the widths would
    // differ within one file.
    if (modelFileState.modelFileVersion >= firstWideIndexVersion) return writeLongs(values, n);
    bool sound = true;
    for (int32_t i = 0; i < n && sound; i++) sound = writeShort(values[i]);
    return sound;
}
// Directory entries are 64-bit from version 214, 32-bit before.
static bool directoryIsWide() { return modelFileState.modelFileVersion >= 214; }

bool writeSetName(const char* name, int32_t capacity) {
    // The name is cut to capacity - 1 characters, which also covers one that fills its field
    // without a terminator. Capacity must lie between 1 and 256 for the text and its closing zero
    // to fit the buffer below.
    int32_t length = (int32_t)strnlen(name, (size_t)capacity - 1);
    char bytes[256] = {};
    std::memcpy(bytes, name, (size_t)length);
    // The count includes the closing zero, which comes from the cleared buffer: "clay" is written
    // as 5 followed by five bytes, and an empty name as 1 and a single zero.
    return writeLong(length + 1) && writeBytes(bytes, length + 1);
}

// ---- Directory ---------------------------------------------------------------------

void initSectionDirectory() {
    modelFileState.modelDirectorySize = sectionDirectoryCapacity;
    modelFileState.sectionEndSlot = slotResultArea;
}

void clearFileDirectories() {
    std::memset(modelFileState.modelSectionDirectory, 0, sizeof modelFileState.modelSectionDirectory);
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    std::memset(resultArea.savedResultDirectory, 0, sizeof resultArea.savedResultDirectory);
}

void recordSectionOffset(int16_t slot) {
    // The position is that of the buffered stream, so this has meaning only while the buffered
    // transfer runs. It must come directly before the section's first write. A section that turns
    // out to write nothing shares its offset with the next one.
    modelFileState.modelSectionDirectory[slot] = bufferedStream.position;
}

bool bufferOffsetsAsInt64(const int32_t* table, int32_t n) {
    bool sound = true;
    for (int32_t i = 0; i < n && sound; i++) {
        // Each 32-bit entry is widened and sent through the same buffered path as the sections, so
        // the stream position counts 8 bytes per entry. That keeps the offsets recorded afterwards
        // right.
        int64_t wide = table[i];
        sound = writeWide(&wide, 1);
    }
    return sound;
}

bool writeOffsetsAsInt64(const int64_t* table, int32_t n) {
    // The table is copied here before a possible byte reversal, since the directory in memory goes
    // on being used after the save.
    int64_t wide[sectionDirectoryCapacity];
    bool sound = true;
    for (int32_t done = 0; done < n && sound; done += sectionDirectoryCapacity) {
        int32_t count = n - done < sectionDirectoryCapacity ? n - done : sectionDirectoryCapacity;
        std::memcpy(wide, table + done, (size_t)count * 8);
        if (writeOtherByteOrder) reverseValueBytes(wide, count, 8);
        // This writes to the file handle directly instead of through writeBytes, because it runs
        // after the buffered transfer has ended, at the place the handle stands.
        sound = writeFileBytes(modelFileHandle, wide, count * 8);
    }
    return sound;
}

// ---- Numbering ---------------------------------------------------------------------

// The written element list: analysis elements, then the other mesh elements in volume,
// surface, curve order.
static void collectWrittenElements() {
    writtenElements.clear();
    // Mesh elements are first marked -1, so that an index of 0 or more later means "already
    // listed". The walk over volume meshes ends at the first empty entry, whereas empty surface
    // mesh entries are only skipped.
    for (int32_t v = 0; v < modelTables.volumeMeshCount && modelTables.volumeMeshTable[v]; v++)
        for (int32_t i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
            modelTables.volumeMeshTable[v]->elements[i]->index = -1;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
        if (modelTables.surfaceMeshTable[m])
            for (int32_t i = 0; i < modelTables.surfaceMeshTable[m]->elementCount; i++)
                modelTables.surfaceMeshTable[m]->elements[i]->index = -1;
    // A curve is a chain of segments and each segment holds line elements of its own, so the whole
    // chain is followed.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++) s->lineElements[i]->index = -1;
    // Analysis elements come first, so their number in the file equals their place in the element
    // table.
    for (int32_t i = 0; i < modelTables.elementCount; i++) {
        modelTables.elementTable[i]->index = i;
        writtenElements.push_back(modelTables.elementTable[i]);
    }
    writtenAnalysisElementCount = modelTables.elementCount;
    auto add = [](Element* element) {
        // An element reached a second time, through the analysis list or another mesh, already has
        // its number and is passed over, so it is written once. With 3 analysis elements and a
        // surface mesh of 5 that contains them, the other two get 3 and 4.
        if (element->index >= 0) return;
        element->index = (int32_t)writtenElements.size();
        writtenElements.push_back(element);
    };
    // These loops must visit the same elements as the marking loops above; one left unmarked would
    // keep an old index and be taken for listed.
    for (int32_t v = 0; v < modelTables.volumeMeshCount && modelTables.volumeMeshTable[v]; v++)
        for (int32_t i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
            add(modelTables.volumeMeshTable[v]->elements[i]);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
        if (modelTables.surfaceMeshTable[m])
            for (int32_t i = 0; i < modelTables.surfaceMeshTable[m]->elementCount; i++)
                add(modelTables.surfaceMeshTable[m]->elements[i]);
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++) add(s->lineElements[i]);
}

void numberModelRecords() {
    // From here on a record names a point or node by its place in its table, so the tables must
    // not be reordered or purged until the sections that use these numbers are written.
    for (int32_t i = 0; i < modelTables.pointCount; i++) modelTables.pointTable[i]->index = i;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) modelTables.nodeTable[i]->index = i;
    // Every segment of a chain carries the chain's number, so that links between
    // segments of paired chains name a curve of the table.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) s->index = c;
    // The set numbers are 16-bit, so these tables are numbered rightly only up to 32768 entries.
    for (int32_t i = 0; i < attributeSetTables.boundarySetCount; i++)
        attributeSetTables.boundarySetTable[i]->number = (int16_t)i;
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++)
        attributeSetTables.propertySetTable[i]->number = (int16_t)i;
    for (int32_t i = 0; i < attributeSetTables.secondFieldPropertySetCount; i++)
        attributeSetTables.secondFieldPropertySetTable[i]->number = (int16_t)i;
    numberFieldConditionSets();
    numberConnectivityAndMotionSets();
    // The nodal load conversion runs between collecting the elements and this step and may change
    // the element list for a time. The places in writtenElements are therefore assigned again.
    for (size_t i = 0; i < writtenElements.size(); i++) writtenElements[i]->index = (int32_t)i;
    // Empty entries get no number, so the surface meshes are numbered without gaps: a table
    // holding a mesh, an empty entry and another mesh gives 0 and 1. The index then differs from
    // the table place.
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
        if (modelTables.surfaceMeshTable[i]) modelTables.surfaceMeshTable[i]->index = (int16_t)n++;
    for (int32_t v = 0; v < modelTables.volumeMeshCount && modelTables.volumeMeshTable[v]; v++)
        modelTables.volumeMeshTable[v]->index = (int16_t)v;
}

// ---- Header, summary, model header record ------------------------------------------

// The loaded nodes of one load case: node indices and, per node, one value per DOF.
struct LoadedNodeList {
    // The three lists run together: dofs has one entry per node, and values holds the nodes'
    // components end to end. A node's first value lies at the sum of the DOF counts before it.
    std::vector<int32_t> nodes;
    std::vector<int16_t> dofs;
    std::vector<double> values;
};

// The nodal loads the section holds, computed before the first section is written, so
// that the conversion's numbering and marks never meet a section half written.
static bool nodalLoadsComputed = false;
static std::vector<double> nodalLoadTimes;         // the dynamic form's steps, ascending
static std::vector<LoadedNodeList> nodalLoadLists; // one per time; the static form's one
static int32_t computedLoadedNodeCount = 0;

static int32_t countLoadedNodes() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (modelTables.nodeTable[i]->queryFlag && modelTables.nodeTable[i]->nodalLoads) n++;
    // Once the section has been computed its own count wins, because the node marks have been put
    // back to what they were before the conversion and no longer describe the list. The marks
    // count only when no section was computed.
    return nodalLoadsComputed ? computedLoadedNodeCount : n;
}

static void composeModelSummary(int32_t* w) {
    const AnalysisSettings& a = analysisSettings;
    const ModelSummarySettings& m = modelFileState.modelSummarySettings;
    // Words that are not assigned below stay 0, among them the ones that depend on the product
    // variant.
    std::memset(w, 0, modelSummaryWords * sizeof(int32_t));
    // The kind of the active family goes into word 0 and the other into word 1. A structural or
    // fluid model puts its structural kind first, other families their field kind.
    bool structuralFirst = a.analysisFamily == analysisStructural || a.analysisFamily == analysisFluid;
    w[0] = structuralFirst ? a.structuralKind : a.fieldKind;
    w[1] = structuralFirst ? a.fieldKind : a.structuralKind;
    w[2] = modelTables.nodeCount;
    w[3] = writtenAnalysisElementCount;
    // Only valid while writtenElements is still filled, so the summary must be composed before
    // writeModelFile clears the list.
    w[4] = (int32_t)writtenElements.size() - writtenAnalysisElementCount;
    w[5] = attributeSetTables.boundarySetCount;
    w[6] = attributeSetTables.propertySetCount;
    w[7] = attributeSetTables.loadSetCount;
    // The static nodal load section carries no count of its own, so this word must equal the
    // number of nodes it writes.
    w[8] = countLoadedNodes();
    w[9] = attributeSetTables.connectivitySetCount;
    w[10] = writtenFieldConditionCount(0);
    w[12] = attributeSetTables.dynamicMotionSetCount;
    w[13] = attributeSetTables.loadCombinationCount;
    w[14] = modelTables.pointCount;
    w[15] = modelTables.curveCount;
    w[16] = modelTables.surfacePrimitiveCount;
    w[17] = writtenSurfaceMeshCount;
    w[18] = writtenVolumeMeshCount;
    w[19] = writtenEdgeCount;
    w[20] = workingPlanes.workingPlaneCount;
    w[22] = a.materialNonlinear != 0;
    w[23] = a.geometricNonlinear != 0;
    w[24] = a.dynamic != 0;
    w[25] = a.transient != 0;
    w[26] = a.geotechnical != 0;
    w[27] = a.staged != 0;
    w[28] = a.coupled ? attributeSetTables.secondFieldPropertySetCount : 0;
    w[29] = writtenFieldConditionCount(1);
    w[30] = ElementOrder;
    w[31] = resultBlockHeaderWords;
    // Words 32 to 39 depend on the variant: two variants use word 33 alone, two use word 32 alone,
    // and one fills all eight from its edition words.
    switch (productVariant) {
    case variantStandard:
    case variantFlow:
        w[33] = a.viscoPlastic;
        break;
    case variantDistributor:
    case variantGeotechnical:
        w[32] = m.editionWords[0];
        break;
    case variantPreAndPostProcessing:
        for (int i = 0; i < 8; i++) w[32 + i] = m.editionWords[i];
        break;
    default:
        break;
    }
    w[50] = 1;
    w[51] = waterTableSummaryWord();
    w[52] = rainfallSummaryWord();
    w[53] = attributeSetTables.loadCombinationsOn;
    w[54] = a.geotechnicalMode;
    w[55] = a.consolidationSettlement;
    w[56] = inSituStress.inSituStressDefined != 0;
    w[57] = inSituStress.inSituStressField.method;
    w[58] = analysisSetup.maxNodeDofCount;
    w[59] = attributeSetTables.propertyLayerCount;
    w[60] = a.heatNonlinear != 0;
    w[61] = m.resultsAsDoubles ? 1 : 0;
    w[62] = travelingPointLoadCountWord();
    w[63] = a.destructive != 0;
    w[64] = m.coupledStructuralOption ? 1 : 0;
    w[65] = m.destructiveCriterion;
    // Three options share this word as decimal digits: mode 2, choice 3 and the third option on
    // give 2 + 30 + 100 = 132. The digits can be told apart only while mode and choice each stay
    // between 0 and 9.
    w[66] = m.destructiveMode + 10 * m.destructiveChoice + 100 * (m.destructiveThirdOption ? 1 : 0);
    w[67] = m.destructiveStepOption;
    w[68] = attributeSetTables.localAxisSetCount;
    w[69] = !a.staged && inSituStress.inSituStressDefined ? 1 : 0;
    w[70] = writtenFieldConditionCount(2);
    w[99] = productVariant;
}

bool writeModelFileHeader() {
    bool sound = true;
    // Only the first model of a file has the file header; an appended one starts with its
    // directory. writeModelSections reserves room by the same rule.
    if (modelFileState.appendedModelIndex == 0) {
        int32_t header[fileHeaderWords] = {};
        header[0] = (int32_t)modelFileMagic;
        header[1] = modelFileState.modelFileVersion;
        header[6] = nodeRecordWords;
        header[7] = elementRecordWords;
        header[8] = modelFileState.curveRecordVersion;
        header[9] = modelFileState.surfaceMeshRecordVersion;
        header[10] = volumeMeshRecordWords;
        header[11] = sectionDirectoryCapacity;
        header[12] = modelFileState.modelReleaseStamp;
        header[13] = modelFileState.preservedHeaderFlag ? 1 : 0;
        // The header is a local array, so it can be reversed in place.
        if (writeOtherByteOrder) reverseValueBytes(header, fileHeaderWords, 4);
        sound = writeFileBytes(modelFileHandle, header, sizeof header);
    }
    if (!directoryIsWide()) {
        // The 4-byte directory of earlier versions, for files within 2 GiB.
        int32_t entries[sectionDirectoryCapacity];
        for (int32_t i = 0; i < sectionDirectoryCapacity; i++) {
            // An offset that does not fit into 4 bytes fails the save here, as a cut one would
            // point to a wrong place in the file.
            if (modelFileState.modelSectionDirectory[i] > INT32_MAX) return false;
            entries[i] = (int32_t)modelFileState.modelSectionDirectory[i];
        }
        if (writeOtherByteOrder) reverseValueBytes(entries, sectionDirectoryCapacity, 4);
        return sound && writeFileBytes(modelFileHandle, entries, sizeof entries);
    }
    // The directory follows the header without a seek, so the caller must have placed the handle
    // at the start. Its size has to match the room reserved by writeModelSections, which asks
    // directoryIsWide as well.
    return sound && writeOffsetsAsInt64(modelFileState.modelSectionDirectory, sectionDirectoryCapacity);
}

bool writeModelSummary() {
    int32_t words[modelSummaryWords];
    composeModelSummary(words);
    if (writeOtherByteOrder) reverseValueBytes(words, modelSummaryWords, 4);
    // The summary overwrites the placeholder that writeModelHeaderRecord left at this offset and
    // has exactly its length, so the save times and title behind it stay untouched.
    seekFileFromStart(modelFileHandle, modelFileState.modelSectionDirectory[slotModelHeader]);
    return writeFileBytes(modelFileHandle, words, sizeof words);
}

bool writeUnitCodes() {
    int16_t codes[6];
    composeUnitCodes(codes);
    return writeShorts(codes, 6);
}

static bool writeModelHeaderRecord() {
    // The save time is taken before the outcome is known, so it changes in memory even when the
    // save fails later.
    modelFileState.modelSaveTime = (int64_t)time(nullptr);
    char title[modelTitleLength] = {};
    // At most modelTitleLength - 1 characters are copied into the cleared array, so the
    // fixed-length title on file keeps a closing zero.
    std::memcpy(title, modelFileState.modelTitle, strnlen(modelFileState.modelTitle, modelTitleLength - 1));
    // Zeros hold the place of the summary, because several of its counts are final only once the
    // sections have been written.
    uint8_t placeholder[modelSummaryWords * 4] = {};
    bool sound = writeBytes(placeholder, sizeof placeholder);
    // Up to version 213 the two times take 4 bytes each, later 8 each, so everything behind them
    // in the record moves by 8 bytes.
    if (modelFileState.modelFileVersion <= 213) {
        int32_t narrow[2] = {(int32_t)modelFileState.modelCreationTime, (int32_t)modelFileState.modelSaveTime};
        sound = sound && writeLongs(narrow, 2);
    } else {
        sound = sound && writeWide(&modelFileState.modelCreationTime, 1) && writeWide(&modelFileState.modelSaveTime, 1);
    }
    return sound && writeBytes(title, modelTitleLength) &&
           writeDoubles(&modelFileState.gravityAcceleration, 1) && writeUnitCodes();
}

// ---- Attribute sets ----------------------------------------------------------------

static bool writeBoundarySetSection() {
    bool sound = true;
    for (int32_t i = 0; i < attributeSetTables.boundarySetCount && sound; i++) {
        const BoundarySet* set = attributeSetTables.boundarySetTable[i];
        int32_t words[10] = {};
        words[0] = set->localDirections;
        words[1] = set->inputMode;
        words[2] = set->directionalSpring;
        words[3] = set->porePressureCondition;
        words[4] = set->porePressureKind;
        // No curve or surface is written as -1, because 0 is the index of the first one. The
        // surface index is the one given by numberModelRecords, which must have run. Word 5 stays
        // 0.
        words[6] = set->tangentCurve ? fileIndexOfCurve(set->tangentCurve) : -1;
        words[7] = set->tangentSurface ? set->tangentSurface->index : -1;
        words[8] = set->springPerUnitArea;
        words[9] = set->storedFlag;
        // Names vary in length, so a set has no fixed size on file and the sets can only be read
        // one after another.
        sound = writeSetName(set->name, sizeof set->name) && writeBytes(set->dofFree, 7) &&
                writeDoubles(set->dofValue, 7) && writeIndexWords(words, 10);
    }
    return sound;
}

static bool writePropertySetSection() {
    const AnalysisSettings& a = analysisSettings;
    if (!a.coupled)
        return writePropertySetTable(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount,
                                     a.analysisFamily) &&
               writePropertyLayerSection();
    // In a coupled model the live table belongs to the pass in hand and the second table to the
    // other one. In the field pass the live table is therefore written under the field family and
    // the second as structural; otherwise it is the reverse.
    int16_t fieldFamily = getAnalysisFamilyOfKind(a.fieldKind);
    int16_t first = a.coupledPass == fieldPass ? fieldFamily : analysisStructural;
    int16_t second = a.coupledPass == fieldPass ? analysisStructural : fieldFamily;
    return writePropertySetTable(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount, first) &&
           writePropertySetTable(attributeSetTables.secondFieldPropertySetTable,
                                 attributeSetTables.secondFieldPropertySetCount, second) &&
           writePropertyLayerSection();
}

// ---- Analysis settings -------------------------------------------------------------

// File word k holds entry integrationSchemeOrder[k] of the scheme table.
static const int16_t integrationSchemeOrder[15] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 4, 5, 6, 7, 14};

static bool writeIntegrationSchemes() {
    int16_t words[30] = {};
    // The file order differs from the table order from word 4 on: word 4 takes entry 8, word 10
    // takes entry 4 and word 14 entry 14. Words 15 to 29 are written as 0.
    for (int k = 0; k < 15; k++)
        words[k] = modelFileState.storedAnalysisSettings.integrationScheme[integrationSchemeOrder[k]];
    return writeShorts(words, 30);
}

// The run options of the options dialogs, at the places readRunOptions takes them from.
static void storeRunOptions(StoredAnalysisSettings* stored) {
    const AnalysisSettings& a = analysisSettings;
    // Both pointers lead into the stored settings themselves, so what is set here stays in memory
    // after the save.
    int16_t* w = stored->optionWords;
    double* r = stored->optionReals;
    w[0] = (int16_t)analysisSetup.solverKind;
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    w[2] = q.continuation;
    w[3] = q.startStage;
    w[4] = q.endStage;
    w[5] = q.outputMode;
    w[6] = analysisSetup.bucklingTrialModes;
    w[8] = q.stagesPerFile;
    w[10] = a.adaptiveAnalysis;
    w[12] = a.intermediateModels;
    w[13] = a.adaptiveCycles;
    w[14] = a.adaptiveByCycles;
    w[15] = a.adaptiveByError;
    w[16] = a.safetyFactorAnalysis;
    w[17] = a.failureFactorAnalysis;
    w[18] = a.keepIntermediateResults;
    w[19] = a.keepIntegrationPointStresses;
    w[20] = a.loadIncrementCount;
    w[21] = a.iterationsPerStep;
    w[23] = a.displayUpdatedMesh;
    w[24] = a.visualizeProcess;
    w[25] = a.factorMethod == 0 ? 1 : 0;   // the strength-reduction search
    // Where the reader puts a default in place of an empty word, a setting never made
    // leaves the stored word as it is.
    if (a.factorIterationLimit >= 1) w[26] = a.factorIterationLimit;
    // Only 1, 2 and 3 count as a choice; with another value the word keeps what it held.
    if (a.stiffnessUpdate >= 1 && a.stiffnessUpdate <= 3) w[27] = a.stiffnessUpdate;
    w[28] = a.displayEnergyNormError;
    w[29] = fieldSettingsStoredMark;
    w[30] = a.effectiveStressAnalysis;
    r[0] = a.adaptiveErrorPercent;
    r[1] = a.convergenceTolerance;
    // Exactly -1 is taken as a value in its own right, besides factors from 0.000001 up. A 0
    // counts as never set and leaves the stored number alone.
    if (a.maximumFactor == -1.0 || a.maximumFactor >= 0.000001) r[4] = a.maximumFactor;
    if (a.factorPrecision >= 0.000001) r[5] = a.factorPrecision;
}

static bool writeAnalysisOptions() {
    // This is a reference: the changes made through it last beyond the save, unlike those made to
    // the local words further down.
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    // The visco-plastic time stepping is edited in the run's options: the stored copy takes
    // it, except lengths and factors never set, which the reader would replace.
    const AnalysisSettings& a = analysisSettings;
    s.optionWords[32] = a.timeSteppingAlgorithm;
    s.optionWords[33] = analysisSetup.fluidPressureDofMode;
    const double live[3] = {a.initialTimeStepLength, a.timeStepIncrementFactor, a.timeStepStabilityFactor};
    // A length or factor below 0.000001 counts as not set. With live values of 0.5, 0 and 2, reals
    // 7 and 9 are replaced and real 8 keeps its stored value.
    for (int k = 0; k < 3; k++)
        if (live[k] >= 0.000001) s.optionReals[7 + k] = live[k];
    storeRunOptions(&s);
    storeFieldSettings(&s);
    int16_t words[50];
    // The copy is taken after both store calls, so it holds their settings. The clearing and the
    // gravity mark below then affect only the file.
    std::memcpy(words, s.optionWords, sizeof words);
    words[1] = words[7] = words[9] = 0;
    // Word 1 was always written 0 and is read by no earlier build: it keeps the gravity
    // direction + 1 for models whose stage and in-situ sections do not hold it.
    int16_t gravity = analysisSettings.gravityDirection;
    // The shift by one keeps 0 free for "no direction held": direction 0 is written as 1 and
    // direction 2 as 3.
    if (gravity >= 0 && gravity <= 2) words[1] = (int16_t)(gravity + 1);
    // Word 34 keeps the plastic-hinge criterion (word 29 carries the stored-options mark),
    // word 45 the error-reduction cycle count; the rest stay 0.
    for (int k = 35; k < 50; k++) words[k] = 0;
    // This must follow the loop that clears words 35 to 49, or the cycle count would be wiped.
    words[45] = a.errorReductionCycleCount;
    double reals[30] = {};
    std::memcpy(reals, s.optionReals, 10 * sizeof(double));
    // Before version 215 only the first 30 words are written, so the time stepping words 32 and
    // 33, the hinge word 34 and the cycle count in word 45 exist only in files from 215 on.
    return writeShorts(words, modelFileState.modelFileVersion >= 215 ? 50 : 30) && writeDoubles(reals, 30);
}

static bool writeOutputSwitches() {
    // Word 15 is left out of the copy and stays 0, as do words 23 to 29. The other flags are
    // reduced to 0 or 1.
    int16_t words[30] = {};
    for (int k = 0; k < 23; k++)
        if (k != 15) words[k] = modelFileState.analysisOptionFlags[k] ? 1 : 0;
    return writeShorts(words, 30);
}

static bool writeDynamicSettings() {
    const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    int16_t words[30] = {};
    std::memcpy(words, s.dynamicWords, 10 * sizeof(int16_t));
    int16_t method = words[3];
    double reals[30] = {};
    reals[0] = s.dynamicReals[0];
    // Reals 1 and 2 are written only for methods 1 and 2; for another method they are 0 in the
    // file, while the stored values remain in memory.
    if (method == 1 || method == 2) reals[1] = s.dynamicReals[1], reals[2] = s.dynamicReals[2];
    bool sound = writeShorts(words, 30) && writeDoubles(reals, 30);
    if (method == 3) {
        for (int32_t i = 0; i < words[6] && sound; i++) {
            double pair[2] = {};
            // The file must hold as many pairs as word 6 announces, so a shorter table is filled
            // up with zero pairs: with word 6 at 5 and 3 stored pairs, the last two are 0, 0.
            if (i < s.dynamicTableCount) pair[0] = s.dynamicTable[2 * i], pair[1] = s.dynamicTable[2 * i + 1];
            sound = writeDoubles(pair, 2);
        }
    }
    return sound;
}

static bool writeHeatSettings() {
    const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    // Only one word and three reals carry settings; the block is still filled up to 30 and 30, the
    // size shared by the other settings blocks.
    int16_t words[30] = {s.heatWords[0]};
    double reals[30] = {s.heatReals[0], s.heatReals[1], s.heatReals[2]};
    return writeShorts(words, 30) && writeDoubles(reals, 30);
}

static bool writeSeepageSettings() {
    const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    int16_t words[30] = {};
    std::memcpy(words, s.seepageWords, 7 * sizeof(int16_t));
    // The table switch counts from version 105.
    words[6] = words[6] && modelFileState.modelFileVersion >= 105 ? 1 : 0;
    double reals[30] = {};
    std::memcpy(reals, s.seepageReals, 5 * sizeof(double));
    bool sound = writeShorts(words, 30) && writeDoubles(reals, 30);
    // The count is the number of doubles that follow it, not a number of pairs.
    if (sound && words[6]) sound = writeLong(s.seepageTableCount) && writeDoubles(s.seepageTable, s.seepageTableCount);
    return sound;
}

static bool writeTransientSettings() {
    int16_t words[30] = {};
    std::memcpy(words, modelFileState.storedAnalysisSettings.transientWords, 4 * sizeof(int16_t));
    words[0] = words[0] ? 1 : 0;
    return writeShorts(words, 30);
}

static bool writeFieldSettings() {
    // Consolidation writes the transient block whatever the transient switch says, so it has to be
    // tested before the kinds that ask the switch.
    if (isGeotechnicalConsolidation()) return writeSeepageSettings() && writeTransientSettings();
    int16_t kind = analysisSettings.fieldKind;
    bool transient = analysisSettings.transient != 0;
    if (isSeepageContinuumType(kind)) return writeSeepageSettings() && (!transient || writeTransientSettings());
    // A kind that is not seepage ends up here, so the caller asks needsFieldSettings first;
    // otherwise a model without a field analysis would get a heat block.
    return writeHeatSettings() && (!transient || writeTransientSettings());
}

static bool needsFieldSettings() {
    int16_t kind = analysisSettings.fieldKind;
    return isGeotechnicalConsolidation() || isHeatType(kind) || isSeepageContinuumType(kind);
}

static bool writesNodalLoads() {
    // Both the conversion and the section writer ask this one test. If they used different ones, a
    // section could be recorded whose loads were never computed.
    const AnalysisSettings& a = analysisSettings;
    return a.analysisFamily == analysisStructural && !a.staged &&
           !(a.coupled && modelFileState.modelSummarySettings.coupledStructuralOption) && !isGeotechnicalVariant();
}


static LoadedNodeList collectLoadedNodes() {
    LoadedNodeList list;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* node = modelTables.nodeTable[i];
        // The query flag marks a node as loaded, so this must run after the load computation and
        // before restoreConversionState puts the old flags back.
        if (!node->queryFlag) continue;
        list.nodes.push_back(i);
        list.dofs.push_back(node->dofCount);
        // Forces on the first CoordinateCount DOFs, the further components on the rest.
        for (int16_t k = 0; k < node->dofCount; k++) {
            // With 2 coordinates and 3 DOFs, k = 0 and 1 take slots 0 and 1 and k = 2 takes slot
            // 3, skipping the unused third force. With 3 coordinates the slot equals k.
            int16_t slot = k < analysisSetup.CoordinateCount ? k : (int16_t)(3 + k - analysisSetup.CoordinateCount);
            // A node has six load slots, so a DOF beyond them is written as 0. The node thereby
            // still gives dofCount values.
            list.values.push_back(slot < 6 ? node->loadSlots[slot] : 0.0);
        }
    }
    return list;
}

// What a conversion changes outside the load sets, kept so that a save leaves the
// solved model's loads and member results as it found them.
struct ConversionState {
    // There are six slot values per node, and two sums per node with the value before the weight.
    // The lists follow the node table, so it must keep its order until the restore.
    std::vector<double> slots, sums;
    std::vector<int16_t> flags;
    std::vector<double> fixedEnds;
    std::vector<const Element*> heldMembers;
    std::vector<double> heldForces;
    std::vector<MemberLoadPiece> pieces;
};

static ConversionState keepConversionState() {
    ConversionState kept;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* node = modelTables.nodeTable[i];
        kept.slots.insert(kept.slots.end(), node->loadSlots, node->loadSlots + 6);
        kept.sums.push_back(node->fieldValueSum);
        kept.sums.push_back(node->fieldWeightSum);
        kept.flags.push_back(node->queryFlag);
    }
    const LineElementResults& r = lineElementResults;
    // The arrays may not exist yet; fixedEnds then stays empty, and restoreConversionState sees
    // from its size that there is nothing to copy back. Each element has 12 values.
    if (r.allocated && r.fixedEndForces) kept.fixedEnds.assign(r.fixedEndForces, r.fixedEndForces + (size_t)r.elementCount * 12);
    for (int32_t k = 0; k < r.prescribedAxialForceCount; ++k)
        kept.heldMembers.push_back(r.prescribedAxialMembers[k]), kept.heldForces.push_back(r.prescribedAxialForces[k]);
    if (memberLoadPieces) kept.pieces.assign(memberLoadPieces, memberLoadPieces + memberLoadPieceCount);
    return kept;
}

static void restoreConversionState(const ConversionState& kept) {
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        Node* node = modelTables.nodeTable[i];
        std::memcpy(node->loadSlots, &kept.slots[(size_t)i * 6], sizeof node->loadSlots);
        node->fieldValueSum = kept.sums[(size_t)i * 2];
        node->fieldWeightSum = kept.sums[(size_t)i * 2 + 1];
        node->queryFlag = kept.flags[(size_t)i];
    }
    LineElementResults& r = lineElementResults;
    // The size test skips the copy when the arrays were first made during the conversion, or hold
    // another number of elements than the kept values.
    if (r.allocated && r.fixedEndForces && kept.fixedEnds.size() == (size_t)r.elementCount * 12)
        std::copy(kept.fixedEnds.begin(), kept.fixedEnds.end(), r.fixedEndForces);
    // The list is emptied and filled again from the kept pairs, which drops the forces added by
    // the conversion.
    r.prescribedAxialForceCount = 0;
    for (size_t k = 0; k < kept.heldMembers.size(); ++k) addPrescribedAxialForce(kept.heldMembers[k], kept.heldForces[k]);
    // The piece list only grows its room, so the kept pieces fit where they were.
    if (!kept.pieces.empty()) std::copy(kept.pieces.begin(), kept.pieces.end(), memberLoadPieces);
    memberLoadPieceCount = (int32_t)kept.pieces.size();
}

// The time table a run follows: a static or harmonic set may keep one from its
// definition, but the run reads it only while the set is transient.
static LoadStepTable* timeTableOf(const LoadSet* set) {
    return set->dynamicState == loadTransient ? set->stepTable : nullptr;
}

// Every distinct time of the load sets' time tables, ascending; per time the sets with
// a point at exactly that time are active with that point's magnitudes.
static void computeDynamicLoadSteps() {
    nodalLoadTimes.reserve(1000);
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; s++) {
        const LoadStepTable* table = timeTableOf(attributeSetTables.loadSetTable[s]);
        for (int16_t j = 0; table && j < table->stepCount; j++) {
            // The search finds the place that keeps the times ascending, and an equal time is not
            // added twice. Tables with times 0, 1, 2 and 0.5, 1 give 0, 0.5, 1, 2. Times count as
            // equal only when they match exactly.
            auto at = std::lower_bound(nodalLoadTimes.begin(), nodalLoadTimes.end(), table->times[j]);
            if (at == nodalLoadTimes.end() || *at != table->times[j]) nodalLoadTimes.insert(at, table->times[j]);
        }
    }
    // Loading a step overwrites a set's magnitudes, and the tables remember the step shown, so
    // both are saved before the first time is visited.
    std::vector<double> magnitudes((size_t)attributeSetTables.loadSetCount * 4);
    std::vector<int16_t> shownSteps((size_t)attributeSetTables.loadSetCount, 0);
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; s++) {
        std::memcpy(&magnitudes[(size_t)s * 4], attributeSetTables.loadSetTable[s]->values,
                    sizeof attributeSetTables.loadSetTable[s]->values);
        if (attributeSetTables.loadSetTable[s]->stepTable)
            shownSteps[(size_t)s] = attributeSetTables.loadSetTable[s]->stepTable->currentStep;
    }
    for (double t : nodalLoadTimes) {
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; s++) {
            LoadSet* set = attributeSetTables.loadSetTable[s];
            // A set without a point at this time sits out; nothing is interpolated. With the
            // tables 0, 1, 2 and 0.5, 1, only the second set acts at 0.5 and both act at 1.
            set->inLoadPass = 0;
            LoadStepTable* table = timeTableOf(set);
            // The loop ends once the set is marked, so the first of several points with the same
            // time is the one used.
            for (int16_t j = 0; table && j < table->stepCount && !set->inLoadPass; j++) {
                if (table->times[j] != t) continue;
                table->currentStep = j;
                loadCurrentStepValues(set);
                set->inLoadPass = 1;
            }
        }
        // The loads of the previous time must go first, or they would add up from step to step.
        clearNodalLoads();
        computeNodalLoads(1);
        // A list is added even when no node is loaded, so that nodalLoadLists[k] keeps belonging
        // to nodalLoadTimes[k].
        nodalLoadLists.push_back(collectLoadedNodes());
    }
    // The sets keep the magnitudes and the step their window shows: the load set section
    // is written after this one.
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; s++) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        std::memcpy(set->values, &magnitudes[(size_t)s * 4], sizeof set->values);
        if (set->stepTable) set->stepTable->currentStep = shownSteps[(size_t)s];
        // The pass marks are not kept beforehand; they are set so that only the current load set
        // carries one.
        set->inLoadPass = set == attributeSetTables.currentLoadSet ? 1 : 0;
    }
}

// A model not solved since it was built or opened keeps no element list, or an older
// one: its loads are converted over the list a solve would take, so that each loaded
// node has its DOFs. The model's own list, and the DOFs and member numbers made from it,
// come back after; so do the solved member and shell arrays.
struct SolveElementList {
    std::vector<Element*> modelList;
    SetAsideLineResults results{};
    // Stays false when the model's list already was the one a solve takes; nothing has to be given
    // back then.
    bool inPlace = false;
};

static SolveElementList takeSolveElementList() {
    SolveElementList taken;
    // The list must be copied before the collecting call, which replaces the contents of the
    // element table.
    taken.modelList.assign(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    collectAnalysisElements();
    const std::vector<Element*>& kept = taken.modelList;
    // The same elements in the same order mean that DOFs, member numbers and solved arrays already
    // fit the list, so they are left as they are. A mere change of order counts as a difference.
    if ((size_t)modelTables.elementCount == kept.size() &&
        std::equal(kept.begin(), kept.end(), modelTables.elementTable))
        return taken;
    taken.inPlace = true;
    // The solved arrays are put aside before the members are renumbered, so that the conversion
    // works on arrays of its own.
    taken.results = setAsideLineElementResults();
    assignNodeDofCounts();
    numberLineElementsAndNodes();
    return taken;
}

static void giveBackModelElementList(const SolveElementList& taken) {
    if (!taken.inPlace) return;
    putBackLineElementResults(taken.results);
    // The model's list has to be back before the calls below, since the node counts, DOFs and
    // member numbers are made from it.
    setElementTable(taken.modelList.data(), (int32_t)taken.modelList.size());
    countAnalysisElementNodes();
    assignNodeDofCounts();
    numberLineElementsAndNodes();
}

static void computeNodalLoadSection(bool collectElements) {
    // Clears what an earlier save left. On the early return below the flag stays false, and
    // countLoadedNodes falls back to the node marks.
    nodalLoadsComputed = false;
    nodalLoadTimes.clear();
    nodalLoadLists.clear();
    computedLoadedNodeCount = 0;
    if (modelFileState.appendedModelIndex != 0 || !writesNodalLoads()) return;
    // The state is kept before the element list is exchanged, because the exchange already changes
    // DOFs and arrays.
    ConversionState kept = keepConversionState();
    SolveElementList taken;
    if (collectElements && attributeSetTables.loadSetCount > 0) taken = takeSolveElementList();
    if (isDynamicStructural()) {
        computeDynamicLoadSteps();
    } else {
        // Member loads add their fixed-end forces into the line-element result arrays.
        allocateLineElementResultArrays();
        clearNodalLoads();
        if (attributeSetTables.loadSetCount > 0) computeNodalLoads(0);
        nodalLoadLists.push_back(collectLoadedNodes());
    }
    // For the dynamic form the summary gets the count of the last time only: lists of 4, 6 and 2
    // nodes give 2. Each time writes its own count in the section.
    if (!nodalLoadLists.empty()) computedLoadedNodeCount = (int32_t)nodalLoadLists.back().nodes.size();
    // The order matters: the solved line-element arrays must be in place again before
    // restoreConversionState copies the kept fixed-end forces into them.
    giveBackModelElementList(taken);
    restoreConversionState(kept);
    nodalLoadsComputed = true;
}

static bool writeLoadedNodes(const LoadedNodeList& list) {
    bool sound = true;
    size_t at = 0;
    for (size_t i = 0; i < list.nodes.size() && sound; i++) {
        int16_t dofs = list.dofs[i];
        // The DOF count itself is not written; the number of values follows from the node. With
        // DOF counts 3 and 2, the second node's values start at place 3 of the list.
        sound = writeLong(list.nodes[i]) && writeDoubles(list.values.data() + at, dofs);
        at += (size_t)dofs;
    }
    return sound;
}

// The one list is written without a count in front, so its length is known only from the summary.
static bool writeStaticNodalLoads() { return nodalLoadLists.empty() || writeLoadedNodes(nodalLoadLists[0]); }

static bool writeDynamicLoadSteps() {
    // The number of times is a 16-bit word, so at most 32767 distinct times can be announced.
    bool sound = writeShort((int32_t)nodalLoadTimes.size());
    for (size_t k = 0; k < nodalLoadTimes.size() && sound; k++)
        sound = writeDoubles(&nodalLoadTimes[k], 1) && writeLong((int32_t)nodalLoadLists[k].nodes.size()) &&
                writeLoadedNodes(nodalLoadLists[k]);
    return sound;
}

static bool writeNodalLoadSection() { return isDynamicStructural() ? writeDynamicLoadSteps() : writeStaticNodalLoads(); }

// Per node its flag and head from the first field-condition table; nothing when the table
// is empty or the model is no seepage model.
static bool writeSeepageNodeValues() {
    // Writing nothing is a success here. The section offset has been recorded by then, so it alone
    // does not tell that values follow.
    if (!isSeepageContinuumType(analysisSettings.fieldKind) || attributeSetTables.fieldConditionTables[0].count <= 0)
        return true;
    std::vector<int16_t> flags((size_t)modelTables.nodeCount);
    std::vector<double> values((size_t)modelTables.nodeCount);
    evaluateFieldConditionsToNodes(flags.data(), values.data());
    bool sound = true;
    // Every node gets a 2-byte flag and an 8-byte value in table order, so 100 nodes take 1000
    // bytes. No count or node number is written.
    for (int32_t i = 0; i < modelTables.nodeCount && sound; i++) sound = writeShort(flags[(size_t)i]) && writeDoubles(&values[(size_t)i], 1);
    return sound;
}

static bool writeLoadSymbolSettings() {
    double values[30] = {};
    // The 20 stored values are followed by ten zeros, which gives the record a fixed size of 240
    // bytes.
    std::memcpy(values, modelFileState.storedAnalysisSettings.loadSymbolSettings, 20 * sizeof(double));
    return writeDoubles(values, 30);
}

// ---- Save sequence -----------------------------------------------------------------

const char* unwritableModelData() {
    // Gives the first kind of data that cannot be saved, or null when there is none.
    // writeModelFile does not ask this itself, so the question belongs before a save is started.
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        if (set->sectionMode == 2 && set->freeformGeometry) return "freeform sections";
    }
    return nullptr;
}

bool refuseSaveOfUnwritableData(const char* what) {
    char text[300];
    snprintf(text, sizeof text,
             "The model holds %s, which this version of the program cannot save yet. The model file is left as it was.",
             what);
    showNotice(text);
    // The result is false in every case, so a save routine can return this call directly as its
    // own failure.
    return false;
}

bool writeModelSections(bool collectElements) {
    bool main = modelFileState.appendedModelIndex == 0;
    if (collectElements) {
        // DOF counts and member numbers are renewed first, then unused entities are purged. Both
        // come before the elements are collected, so that nothing purged gets a number.
        assignNodeDofCounts();
        computeMaxDofCounts();
        numberLineElementsAndNodes();
        purgeUnusedModelEntities();
    }
    collectWrittenElements();
    // Must stay ahead of numberModelRecords, as the conversion may renumber elements and nodes for
    // its own use.
    computeNodalLoadSection(collectElements);
    bool sound = true;
    // The zeros only reserve room: the real header can be written once all the offsets are known.
    // The size must equal that of writeModelFileHeader.
    if (main) {
        int32_t zeros[fileHeaderWords] = {};
        sound = writeLongs(zeros, fileHeaderWords);
    }
    int32_t emptyDirectory[sectionDirectoryCapacity] = {};
    if (directoryIsWide()) sound = sound && bufferOffsetsAsInt64(emptyDirectory, sectionDirectoryCapacity);
    else sound = sound && writeLongs(emptyDirectory, sectionDirectoryCapacity);
    recordSectionOffset(slotModelHeader);
    sound = sound && writeModelHeaderRecord();
    // The header record above names no other record, so numbering can wait until here; the nodes
    // below are the first to need it.
    numberModelRecords();
    prepareCurvesForWriting();

    // Nodes and curves name the model-wide sets: the current stage is set aside.
    Stage* keptStage = stageTables.currentStage;
    stageTables.currentStage = nullptr;
    recordSectionOffset(slotNodes);
    sound = sound && writeNodeSection();
    stageTables.currentStage = keptStage;
    if (!writtenElements.empty()) {
        recordSectionOffset(slotElements);
        sound = sound && writeElementSection();
    } else {
        // An offset of 0 marks the section as absent, which works because the file header lies
        // there and no section can start at 0.
        modelFileState.modelSectionDirectory[slotElements] = 0;
    }
    if (main) {
        recordSectionOffset(slotBoundarySets);
        sound = sound && writeBoundarySetSection();
        recordSectionOffset(slotPropertySets);
        sound = sound && writePropertySetSection();
        recordSectionOffset(slotConnectivitySets);
        sound = sound && writeConnectivitySetSection();
        recordSectionOffset(slotDynamicMotionSets);
        sound = sound && writeDynamicMotionSetSection();
    }
    if (writesNodalLoads()) {
        recordSectionOffset(slotNodalLoads);
        sound = sound && writeNodalLoadSection();
    }
    recordSectionOffset(slotSeepageNodes);
    if (main) sound = sound && writeSeepageNodeValues();
    if (main && inSituStress.inSituStressesImported) sound = sound && writeInSituSection();
    if (main) {
        recordSectionOffset(slotAnalysisSettings);
        sound = sound && writeIntegrationSchemes() && writeAnalysisOptions();
        recordSectionOffset(slotOutputSwitches);
        sound = sound && writeOutputSwitches();
        if (analysisSettings.structuralKind != kindNone && analysisSettings.dynamic) {
            recordSectionOffset(slotDynamicSettings);
            sound = sound && writeDynamicSettings();
        }
    }
    recordSectionOffset(slotPoints);
    sound = sound && writePointSection();
    stageTables.currentStage = nullptr;
    recordSectionOffset(slotCurves);
    sound = sound && writeCurveSection();
    stageTables.currentStage = keptStage;
    recordSectionOffset(slotSurfacePrimitives);
    sound = sound && writeSurfacePrimitiveSection();
    recordSectionOffset(slotSurfaceMeshes);
    sound = sound && writeSurfaceMeshSection();
    recordSectionOffset(slotVolumeMeshes);
    sound = sound && writeVolumeMeshSection();
    recordSectionOffset(slotLoadSets);
    sound = sound && writeLoadSetSection() && (!travelingLoadBlockWritten() || writeTravelingLoadBlock());
    recordSectionOffset(slotFieldConditionSets);
    sound = sound && writeFieldConditionSetSection();
    if (needsFieldSettings()) {
        recordSectionOffset(slotFieldSettings);
        sound = sound && writeFieldSettings();
    }
    // A section written only on a condition leaves its directory entry at 0 when the condition
    // fails, as the directory was cleared before the sequence began. The entry thus tells whether
    // the section exists.
    if (attributeSetTables.localAxisSetCount > 0) {
        recordSectionOffset(slotLocalAxisSets);
        sound = sound && writeLocalAxisSetSection();
    }
    recordSectionOffset(slotAnchorLinks);
    sound = sound && writeAnchorLinks();
    if (main && embeddedBarSectionHeld()) {
        recordSectionOffset(slotEmbeddedBars);
        sound = sound && writeEmbeddedBarSection();
    }
    if (anyPropertySetHasMaterialAxes()) {
        recordSectionOffset(slotMaterialAxes);
        sound = sound && writeMaterialAxisSection();
    }
    if (anyHertzSpringPropertySet()) {
        recordSectionOffset(slotHertzSpringDirections);
        sound = sound && writeHertzSpringDirectionSection();
    }
    if (anyObjectUnhooked()) {
        recordSectionOffset(slotUnhookedObjects);
        sound = sound && writeUnhookedObjectsSection();
    }
    if (main && fluxArrowSettingsHeld()) {
        recordSectionOffset(slotFluxArrowScale);
        sound = sound && writeFluxArrowSection();
    }
    if (anyInPlaneAxisCodeSet()) {
        recordSectionOffset(slotInPlaneAxisCodes);
        sound = sound && writeInPlaneAxisCodeSection();
    }
    if (main && hasUnstagedInSituSettings()) {
        recordSectionOffset(slotUnstagedInSitu);
        sound = sound && writeUnstagedInSituSection();
    }
    const int16_t solverKind = modelFileState.modelSummarySettings.editionWords[editionWordSolverKind];
    if (main && isPreAndPostProcessingVariant() && outsideSolverOptionsStored(solverKind)) {
        recordSectionOffset(slotOutsideSolverOptions);
        sound = sound && writeOutsideSolverOptionsSection(solverKind);
    }
    if (main && isGeotechnicalVariant()) {
        recordSectionOffset(slotSiblingRunOptions);
        sound = sound && writeSiblingRunOptions(false);
    }
    if (main && hasGeotechnicalInSituRecord()) {
        recordSectionOffset(slotGeotechnicalInSitu);
        sound = sound && writeGeotechnicalInSituSection();
    }
    if (main && isDistributorVariant()) {
        recordSectionOffset(slotUnsaturatedRunOptions);
        sound = sound && writeUnsaturatedRunOptions(false);
        recordSectionOffset(slotInitialPressureProfile);
        sound = sound && writeInitialProfileSection();
    }
    if (main && isGreenhouseVariant()) {
        recordSectionOffset(slotGreenhouseSite);
        sound = sound && writeGreenhouseSiteSection();
    }
    if (main && isGreenhouseVariant() && greenhousePerformanceSectionDue()) {
        recordSectionOffset(slotGreenhousePerformance);
        sound = sound && writeGreenhousePerformanceSection();
    }
    // The stage offset is recorded even for an unstaged model, where no stage section follows;
    // whether there is one is told by summary word 27.
    recordSectionOffset(slotStages);
    if (main && analysisSettings.staged) sound = sound && writeStageSection();
    if (!analysisSettings.staged) {
        recordSectionOffset(slotStepData);
        if (main && inSituStress.inSituStressDefined) sound = sound && writeStepData();
    }
    if (main) sound = sound && writeWaterTables() && writeRainfall() && writeInitialSeepageSection();
    return sound;
}

bool writeModelFile(bool collectElements) {
    // Without a file the function leaves before the purges and version changes below touch the
    // model.
    if (!modelFileHandle) return false;
    modelFileState.appendedModelIndex = 0;
    resultArea.stepResultHeader[0] = 0;
    resultArea.storedResultNodeCount = modelTables.nodeCount;
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    purgeDiscardedSurfacePrimitives();
    // The versions must be set before the first write: index widths, directory size and time
    // widths follow them, and the header reports them at the end.
    modelFileState.nodeRecordVersion = nodeRecordWords;
    modelFileState.elementRecordVersion = elementRecordWords;
    modelFileState.curveRecordVersion = writtenCurveRecordVersion;
    modelFileState.surfaceMeshRecordVersion = writtenSurfaceMeshRecordVersion;
    modelFileState.volumeMeshRecordVersion = volumeMeshRecordWords;
    modelFileState.modelFileVersion = writtenModelFileVersion;
    // A stamp already held is kept; only a negative one is replaced. The small addition guards the
    // cut to a whole number: (2.31 + 0.0001) * 100 is about 231.01 and gives 231, even if 2.31 *
    // 100 came out just below 231.
    if (modelFileState.modelReleaseStamp < 0)
        modelFileState.modelReleaseStamp = (int32_t)((programRelease + 0.0001) * 100);
    // Results stored behind a file without the light record are carried over only while
    // the sections end where they ended: such a file keeps doing without the record.
    const int64_t* old = modelFileState.modelSectionDirectory;
    // This and the two values below are read from the old directory, so they must come before it
    // is cleared. Each is 0 unless results are stored and the old file lacks the record concerned.
    int64_t oldEnd = hasStoredSolution() && old[slotLightSources] == 0 ? old[slotResultArea] : 0;
    int64_t viewlessEnd = hasStoredSolution() && old[slotViewState] == 0 ? old[slotResultArea] : 0;
    int64_t customlessEnd = hasStoredSolution() && old[slotCustomViews] == 0 ? old[slotResultArea] : 0;
    // A coupled model's results stay where they lie: each session's sections end short
    // of them (the run placed them behind the longer of the two).
    int64_t resultAreaFloor = analysisSettings.coupled && hasStoredSolution() ? old[slotResultArea] : 0;
    // A floor requested from outside is used for this save only, which is why it is cleared right
    // after. The larger of the two floors wins.
    resultAreaFloor = std::max(resultAreaFloor, modelFileState.resultAreaFloor);
    modelFileState.resultAreaFloor = 0;
    initSectionDirectory();
    std::memset(modelFileState.modelSectionDirectory, 0, sizeof modelFileState.modelSectionDirectory);

    beginBufferedWrite(modelFileHandle, 0);
    bool sound = writeModelSections(collectElements);
    recordSectionOffset(slotWorkingPlanes);
    sound = sound && writeWorkingPlaneSection();
    recordSectionOffset(slotLoadSymbols);
    sound = sound && writeLoadSymbolSettings();
    recordSectionOffset(slotLightSources);
    // Left out only when the view goes too: a view behind it would move the results anyway.
    if (oldEnd > 0 && viewlessEnd > 0 && modelFileState.modelSectionDirectory[slotLightSources] == oldEnd) {
        modelFileState.modelSectionDirectory[slotLightSources] = 0;
    } else if (modelFileState.modelFileVersion < 216) {
        modelFileState.modelSectionDirectory[slotLightSources] = 0;
    } else if (modelFileState.modelFileVersion < 229) {
        // The shorter light record of those versions: its words are not taken back.
        int16_t words[12] = {};
        sound = sound && writeShorts(words, 12);
    } else if (modelFileState.modelFileVersion < 230) {
        int16_t words[22] = {};
        sound = sound && writeShorts(words, 22);
    } else {
        sound = sound && writeLightSettings();
    }
    // The view goes last, so that results stored behind a file saved without it are carried
    // over in the same way as for the light record.
    recordSectionOffset(slotViewState);
    if (viewlessEnd > 0 && modelFileState.modelSectionDirectory[slotViewState] == viewlessEnd)
        modelFileState.modelSectionDirectory[slotViewState] = 0;
    else
        sound = sound && writeViewSection();
    // The custom views follow the view, when there are any; behind a file saved without
    // them they are left out while its stored results lie here, as the view is.
    if (anyCustomViewStored()) {
        recordSectionOffset(slotCustomViews);
        // When the condition above fails, the entry is simply never set and stays 0 from the
        // clearing at the start.
        if (customlessEnd > 0 && modelFileState.modelSectionDirectory[slotCustomViews] == customlessEnd)
            modelFileState.modelSectionDirectory[slotCustomViews] = 0;
        else
            sound = sound && writeCustomViewSection();
    }
    // The sessions of a coupled model write sections of different lengths (the heat or
    // seepage one none of the structure's nodal loads): zeros fill the gap to the results.
    if (resultAreaFloor > bufferedStream.position) {
        std::vector<uint8_t> gap((size_t)(resultAreaFloor - bufferedStream.position), 0);
        sound = sound && writeBytes(gap.data(), (int32_t)gap.size());
    }
    // Recorded after the gap, so the entry names the place of the results and not the end of the
    // last section.
    recordSectionOffset(slotResultArea);
    resultArea.resultAreaStart = modelFileState.modelSectionDirectory[slotResultArea];
    // The flush and the closing call stand before && so that they run even after a failed write;
    // the other way round the buffered transfer would stay open.
    sound = flushWriteWindow(modelFileHandle, bufferedStream.windowOffset) && sound;
    bufferedStream.windowOffset = 0;
    sound = endBufferedTransfer() && sound;

    if (sound) {
        // Reached only when every section and the flush succeeded; otherwise the reserved start of
        // the file is not filled in. The seek is needed because the header is written where the
        // handle stands.
        seekFileFromStart(modelFileHandle, 0);
        // The summary seeks away, so the header and directory must come first. The fflush result
        // counts too, because a full disk may show only when the library's own buffer is written
        // out.
        sound = writeModelFileHeader() && writeModelSummary() && fflush(modelFileHandle) == 0;
    }
    // The list holds bare pointers to elements the model may delete later, so it is emptied on
    // failure as well as on success.
    writtenElements.clear();
    return sound;
}
