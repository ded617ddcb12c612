// The in-situ stress field and its defaults.
#include "attributes/records/in_situ_stress.h"

#include "attributes/records/boundary_conditions.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <cctype>
#include <cmath>
#include <vector>

// Holds the model's one in-situ stress record, keeps it in step with the node numbering, and
// saves, loads and resets it. The six imported arrays are handled by an index k from 0 to 5, and
// the section is written and read in that order after a head of counts. Imported displacements are
// tied to nodes through the position stored in each node's insituFlag, so they are rearranged
// before saving and the positions are recorded again after loading. The integration-point table
// has its own section and a text reader, and both readers build a local copy that replaces the
// model's table only on success.
InSituStress inSituStress;

namespace {

constexpr int32_t sectionHeadWords = 10;   // six counts, four reserved

// The index k is also the order of the counts in the section head and of the arrays behind it, so
// countOf, isStored and readValues must keep to the same numbering. Changing the order here
// changes the file layout.
double** arrayOf(ImportedInSituStresses& r, int k) {
    double** arrays[6] = {&r.displacements, &r.stresses, &r.slipValues,
                          &r.lineNodeValues, &r.lineEndForces, &r.embeddedBarValues};
    return arrays[k];
}

int32_t* countOf(ImportedInSituStresses& r, int k) {
    int32_t* counts[6] = {&r.displacementCount, &r.stressCount, &r.slipValueCount,
                          &r.lineNodeValueCount, &r.lineEndForceCount, &r.embeddedBarValueCount};
    return counts[k];
}

// The line-element values go as a pair: both are stored exactly when there are end forces.
bool isStored(const ImportedInSituStresses& r, int k) {
    if (k == 3 || k == 4) return r.lineEndForceCount > 0;
    const int32_t counts[6] = {r.displacementCount, r.stressCount, r.slipValueCount, 0, 0, r.embeddedBarValueCount};
    return counts[k] > 0;
}

// The line-element values are reals, in the file's real format; the others are doubles.
bool readValues(double* values, int k, int32_t n) {
    if (k == 3 || k == 4) return readReals(values, n);
    return readBufferedDoubles(modelFileHandle, values, n);
}

}  // namespace

void clearImportedInSituStresses() {
    // The flag decides whether there is anything to free, so code that allocates these arrays has
    // to raise it, or this returns early and the blocks stay.
    if (!inSituStress.inSituStressesImported) return;
    inSituStress.inSituStressesImported = 0;
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    for (int k = 0; k < 6; k++) {
        freeBlock(*arrayOf(r, k));
        *arrayOf(r, k) = nullptr;
        *countOf(r, k) = 0;
    }
}

bool hasImportedInSituForDynamics() {
    return isDynamicStructural() && inSituStress.inSituStressesImported &&
           inSituStress.inSituStressField.method == importedStresses;
}

void recordImportedNodePositions() {
    // From here on insituFlag says where the node's displacements lie in the imported array,
    // whatever place the node table later gives it.
    for (int32_t i = 0; i < modelTables.nodeCount; i++) modelTables.nodeTable[i]->insituFlag = i;
}

void reorderImportedDisplacements() {
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    // The positions are used only for a dynamic analysis that starts from imported stresses; in
    // other cases the array keeps its order.
    if (!hasImportedInSituForDynamics() || r.displacementCount <= 0 || !r.displacements) return;
    int32_t n = modelTables.nodeCount;
    // The nodes by the positions they had; the values lie node by node in that order.
    std::vector<Node*> before((size_t)n, nullptr);
    bool moved = false;
    int64_t total = 0;
    for (int32_t i = 0; i < n; i++) {
        Node* node = modelTables.nodeTable[i];
        int32_t p = node->insituFlag;
        // The recorded positions must be a permutation of 0 to n-1. A position out of range, or
        // one held by two nodes, means they no longer describe this array, and nothing has been
        // changed yet when the function leaves.
        if (p < 0 || p >= n || before[(size_t)p]) return;
        before[(size_t)p] = node;
        moved = moved || p != i;
        total += node->dofCount > 0 ? node->dofCount : 0;
    }
    // This also covers an empty node table, where moved stays false, so the remainder and division
    // by n below never see zero.
    if (!moved) return;
    // Each node's share: its DOF count when the counts add up to the record, else an even
    // share (DOFs not yet counted); a record that fits neither stays as it is.
    bool byDofCount = total == r.displacementCount;
    // With 12 values on 4 nodes whose DOF counts do not add up to 12, each node gets 3. With 13
    // values the remainder is 1 and the array is left alone.
    if (!byDofCount && r.displacementCount % n != 0) return;
    int32_t even = r.displacementCount / n;
    auto share = [&](const Node* node) { return byDofCount ? (node->dofCount > 0 ? node->dofCount : 0) : even; };
    std::vector<int32_t> oldOffset((size_t)n);
    int32_t at = 0;
    // Running sum over the old order: shares of 2, 3 and 2 give old offsets 0, 2 and 5. Shares can
    // differ per node, so an offset cannot be had by multiplying.
    for (int32_t p = 0; p < n; p++) {
        oldOffset[(size_t)p] = at;
        at += share(before[(size_t)p]);
    }
    // The values are read from a copy because the loop below overwrites the same array, and a
    // later node's old share may already have been written over.
    std::vector<double> values(r.displacements, r.displacements + r.displacementCount);
    at = 0;
    for (int32_t i = 0; i < n; i++) {
        const Node* node = modelTables.nodeTable[i];
        // If node A had 2 values at offset 0 and B had 3 at offset 2, and B now comes first, B's
        // values go from 2-4 to 0-2 and A's from 0-1 to 3-4.
        int32_t k = share(node), from = oldOffset[(size_t)node->insituFlag];
        for (int32_t d = 0; d < k; d++) r.displacements[at + d] = values[(size_t)(from + d)];
        at += k;
    }
    // The array now follows the present table, so the positions are renewed; a second call then
    // finds nothing moved instead of shuffling the values again.
    recordImportedNodePositions();
}

bool writeInSituSection() {
    recordSectionOffset(slotInSituStress);
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    int32_t head[sectionHeadWords] = {};
    for (int k = 0; k < 6; k++) head[k] = *countOf(r, k);
    // The reader takes the file's displacements to be in node table order, so they must be
    // rearranged before they are written. The counts already in the head stay valid, since
    // rearranging changes no count.
    if (r.displacementCount > 0) reorderImportedDisplacements();
    bool sound = writeLongs(head, sectionHeadWords);
    for (int k = 0; k < 6 && sound; k++) {
        if (!isStored(r, k)) continue;
        int32_t n = *countOf(r, k);
        // A count whose array is missing would write what is not there.
        if (n > 0 && !*arrayOf(r, k)) return false;
        if (n > 0) sound = writeDoubles(*arrayOf(r, k), n);
    }
    return sound;
}

bool readInSituSection() {
    // The old arrays go first, because the counts and pointers are about to be overwritten and
    // their blocks could no longer be reached.
    clearImportedInSituStresses();
    int32_t head[sectionHeadWords];
    if (!readLongs(head, sectionHeadWords)) return false;
    for (int k = 0; k < 6; k++)
        if (head[k] < 0) return false;
    ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    // isStored looks at the end-force count even for the node values that come before it, so all
    // six counts have to be in place before the first array is read.
    for (int k = 0; k < 6; k++) *countOf(r, k) = head[k];
    // Raised first: whatever is allocated below goes with the flag's clear.
    inSituStress.inSituStressesImported = 1;
    int32_t realWidth = modelFileState.realsStoredAsDoubles ? 8 : 4;
    for (int k = 0; k < 6; k++) {
        if (!isStored(r, k)) continue;
        int32_t n = *countOf(r, k);
        // The order matters: the size is checked against the model data before memory is taken for
        // it, and reading starts only once the block exists.
        if (!fitsInModelData(n, k == 3 || k == 4 ? realWidth : 8) || !allocateReadArray(arrayOf(r, k), n) ||
            !readValues(*arrayOf(r, k), k, n))
            return false;
    }
    // The displacements lie in the order of the nodes as read.
    if (r.displacementCount > 0) recordImportedNodePositions();
    // A node-value count without end forces names no stored array: nothing may index it.
    if (r.lineEndForceCount == 0) r.lineNodeValueCount = 0;
    return true;
}

namespace {
constexpr int32_t geotechnicalInSituLayout = 1;
constexpr int32_t geotechnicalInSituWords = 4;  // layout, option, values a point, elements
}  // namespace

bool hasGeotechnicalInSituRecord() {
    return isGeotechnicalVariant() &&
           (inSituStress.geotechnicalInSituOption != inSituByLayers || !inSituStress.pointTable.elements.empty());
}

bool writeGeotechnicalInSituSection() {
    const InSituPointTable& t = inSituStress.pointTable;
    const int32_t head[geotechnicalInSituWords] = {geotechnicalInSituLayout, inSituStress.geotechnicalInSituOption,
                                                   t.valuesPerPoint, (int32_t)t.elements.size()};
    bool sound = writeLongs(head, geotechnicalInSituWords);
    for (const InSituPointElement& e : t.elements) {
        // Each element is its number and point count followed by its rows. Only the first
        // valuesPerPoint entries of a row are written, not the full width of the array.
        const int32_t words[2] = {e.number, e.pointCount};
        sound = sound && writeLongs(words, 2);
        for (const auto& row : e.rows) sound = sound && writeDoubles(row.data(), t.valuesPerPoint);
    }
    return sound;
}

bool readGeotechnicalInSituSection() {
    int32_t head[geotechnicalInSituWords];
    if (!readLongs(head, geotechnicalInSituWords)) return false;
    const int32_t option = head[1], values = head[2], elements = head[3];
    // Without elements, zero values a point is accepted, as an unused table has none. With
    // elements it must be 1 to inSituPointValueLimit, since each row is a fixed array of that
    // size. The factor 8 is the two 4-byte words that every element takes at least, which bounds
    // the loop before it starts.
    if (head[0] != geotechnicalInSituLayout || option < inSituZero || option > inSituAtPoints || elements < 0 ||
        (elements > 0 && (values < 1 || values > inSituPointValueLimit)) || values < 0 ||
        values > inSituPointValueLimit || !fitsInModelData(elements, 8))
        return false;
    InSituPointTable read{values, {}};
    for (int32_t k = 0; k < elements; ++k) {
        // The point count is limited before rows are allocated for it, and the product is formed
        // in 64 bits.
        int32_t words[2];
        if (!readLongs(words, 2) || words[0] < 1 || words[1] < 1 || words[1] > inSituPointLimit ||
            !fitsInModelData((int64_t)words[1] * values, 8))
            return false;
        InSituPointElement e{words[0], words[1], {}};
        e.rows.assign((size_t)words[1], {});
        for (auto& row : e.rows)
            if (!readBufferedDoubles(modelFileHandle, row.data(), values)) return false;
        read.elements.push_back(std::move(e));
    }
    // Option and table are taken together after the last read, so a failure above leaves both as
    // they were.
    inSituStress.geotechnicalInSituOption = (int16_t)option;
    inSituStress.pointTable = std::move(read);
    return true;
}

void resetInSituStressField() {
    InSituStressField& f = inSituStress.inSituStressField;
    inSituStress.inSituStressDefined = 0;
    inSituStress.geotechnicalInSituOption = inSituByLayers;
    inSituStress.pointTable = InSituPointTable{};
    // The model reset has freed the imported arrays, or the set-aside image holds them.
    inSituStress.importedInSituStresses = ImportedInSituStresses{};
    inSituStress.inSituStressesImported = 0;
    f.method = elevationTable;
    f.verticalDirection = analysisSettings.gravityDirection;
    f.referenceIsGroundSurface = false;
    f.camClayVariables = false;
    f.addElementDepth = false;
    f.tableEdited = false;
    f.rowCount = 0;
    // Both the capacity and the values per row start at the variant's full width, 11 or 9.
    f.tableColumnCapacity = f.valuesPerRow = isGeotechnicalVariant() ? 11 : 9;
    for (auto& row : f.stressTable)
        for (double& v : row) v = 0;
}

void resetInSituStageFields(double modelGravity, double unitGravity) {
    InSituStressField& f = inSituStress.inSituStressField;
    // A model gravity of 0.0001 or less, including zero and negative values, counts as not set and
    // the unit system's value is used.
    f.gravityAcceleration = modelGravity > 0.0001 ? modelGravity : unitGravity;
    f.horizontalFactor1 = f.horizontalFactor2 = 1.0;
    f.datumLevel = 0;
    f.currentRow = 0;
}

bool readInSituPointTable(FILE* file, InSituPointTable& table, std::string& refusal) {
    if (!file) return false;
    char text[160];
    auto refuse = [&](const char* why) {
        refusal = why;
        return false;
    };
    int elements = 0, values = 0;
    if (fscanf(file, "%d %d", &elements, &values) != 2) return refuse("The element in-situ stress file has no header.");
    // The bounds on both header numbers are checked before the loop; the value count in particular
    // must not exceed the fixed row width that the inner loop indexes.
    if (elements < 1 || elements > 10000000) {
        snprintf(text, sizeof text, "The number of elements (%d) in the in-situ stress file is not valid.", elements);
        return refuse(text);
    }
    if (values < 1 || values > inSituPointValueLimit) {
        snprintf(text, sizeof text, "The number of values per point (%d) exceeds the limit (%d).", values,
                 (int)inSituPointValueLimit);
        return refuse(text);
    }
    // The whole file is read before the table takes any of it.
    InSituPointTable read{values, {}};
    for (int e = 0; e < elements; ++e) {
        InSituPointElement element{0, 0, {}};
        if (fscanf(file, "%d %d", &element.number, &element.pointCount) != 2) {
            snprintf(text, sizeof text, "The in-situ stress file ends before its element %d.", e + 1);
            return refuse(text);
        }
        if (element.number < 1 || element.pointCount < 1 || element.pointCount > inSituPointLimit) {
            snprintf(text, sizeof text, "Element %d of the in-situ stress file has %d points.", element.number,
                     element.pointCount);
            return refuse(text);
        }
        // Rows start zeroed, so entries past the file's values per point hold 0.
        element.rows.assign((size_t)element.pointCount, {});
        for (auto& row : element.rows)
            for (int k = 0; k < values; ++k) {
                // Single precision, as the sibling programs write them.
                float value = 0;
                // The scan accepts words such as "nan" and "inf" as numbers, so the finite test is
                // needed as well to refuse them.
                if (fscanf(file, "%f", &value) != 1 || !std::isfinite(value)) {
                    snprintf(text, sizeof text, "The in-situ stress values of element %d are incomplete.", element.number);
                    return refuse(text);
                }
                row[(size_t)k] = value;
            }
        read.elements.push_back(std::move(element));
    }
    int c = 0;
    // Trailing blanks and line ends are allowed. Anything else means that the header counts are
    // smaller than the content, and the table is refused instead of being taken cut short.
    while ((c = fgetc(file)) != EOF)
        if (!isspace(c)) return refuse("The in-situ stress file holds more than its header says.");
    table = std::move(read);
    return true;
}
