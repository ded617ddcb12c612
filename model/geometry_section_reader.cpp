// Readers of the geometry and mesh sections of the current model file layout. Every
// count that sizes an array is checked against the bytes left in the model data (sums
// taken in 64 bits) and allocated without the fatal path, every name length against its
// field, every element may belong to one owner only, and links to elements must name
// one that a table keeps; a section that breaks any of this fails the read. Positions
// outside their tables give none.
#include "model/geometry_section_reader.h"
#include "model/model_file_reader.h"

#include "attributes/records/boundary_conditions.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_set_references.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/view_aids.h"
#include "model/analysis_kind.h"
#include "model/attribute_set_sections.h"
#include "model/buffered_file_stream.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"

#include <cstring>
#include <unordered_set>
#include <vector>

// Elements in file order, which is how the other sections name them. The list owns them from
// readElementSection until settleReadElements passes them on or discardReadElements frees them.
Element** readElementList = nullptr;
// Raised as each element is made, so after a failed read it covers exactly the elements that have
// to be freed.
int32_t readElementCount = 0;
uint8_t corruptTrianglesReadReported = 0;

// One byte for each slot of readElementList, set to 1 when a curve, surface or volume mesh takes
// the element. It enforces the single owner and decides what settling frees.
static uint8_t* elementClaimed = nullptr;
// The leading elements of the list, which go to the model's element table. Those behind them
// survive only when a mesh has claimed them.
static int32_t analysisElementsRead = 0;

// ---- Typed reads -------------------------------------------------------------------

bool readShorts(int16_t* values, int32_t n) { return readBufferedShorts(modelFileHandle, values, n); }
bool readLongs(int32_t* values, int32_t n) { return readBufferedLongs(modelFileHandle, values, n); }
// A count of zero or less reads nothing and succeeds. The byte count n * 8 is formed in 32 bits,
// so n must stay below 268435456.
bool readWideLongs(int64_t* values, int32_t n) {
    if (n <= 0) return true;
    if (!readFileChunked(modelFileHandle, values, n * 8)) return false;
    if (modelFileState.modelFileByteSwap) reverseValueBytes(values, n, 8);
    return true;
}
bool readReals(double* values, int32_t n) { return readBufferedReals(modelFileHandle, values, n); }
// Narrow files are read through a small buffer and widened with their sign, so a stored -1 stays
// -1. For 70 values the loop reads 32, 32 and then 6.
bool readIndexWords(int32_t* values, int32_t n) {
    if (modelFileState.modelFileVersion >= firstWideIndexVersion) return readLongs(values, n);
    int16_t narrow[32];
    for (int32_t done = 0; done < n; done += 32) {
        int32_t count = n - done < 32 ? n - done : 32;
        if (!readShorts(narrow, count)) return false;
        for (int32_t i = 0; i < count; i++) values[done + i] = narrow[i];
    }
    return true;
}
// Must agree with the width that readIndexWords consumes, as the size checks before curves and
// surfaces are built on it.
static int32_t indexBytes() { return modelFileState.modelFileVersion >= firstWideIndexVersion ? 4 : 2; }
bool readRawBytes(void* bytes, int32_t n) { return readBufferedBytes(modelFileHandle, bytes, n); }

// The length may equal the capacity, in which case the last byte gives way to the terminator: a
// length of 32 in a field of 32 keeps 31 characters. readName is stricter and refuses that length.
bool readSetName(char* field, int32_t capacity) {
    int32_t length;
    if (!readLongs(&length, 1) || length < 1 || length > capacity) return false;
    std::memset(field, 0, (size_t)capacity);
    if (!readRawBytes(field, length)) return false;
    field[capacity - 1] = 0;
    return true;
}

// Older files hold no name at this place, so the default is filled in without consuming any bytes;
// reading a length here would shift everything behind it.
bool readAttributeSetName(char* field, int32_t capacity) {
    if (modelFileState.modelFileVersion >= firstSetNameVersion) return readSetName(field, capacity);
    std::memset(field, 0, (size_t)capacity);
    std::strncpy(field, "No Label", (size_t)capacity - 1);
    return true;
}

// The least a stored name takes: four bytes of length and one byte of text, as readSetName refuses
// a length below 1.
int32_t leastSetNameBytes() { return modelFileState.modelFileVersion >= firstSetNameVersion ? 5 : 0; }

// With 100 bytes left, 25 records of 4 bytes fit and 26 do not. Callers with arrays of several
// kinds pass a count of 1 and the summed bytes. The product is formed in 64 bits without an
// overflow test, so the record size has to stay moderate.
bool fitsInModelData(int64_t count, int64_t recordBytes) {
    int64_t left = (int64_t)bufferedStream.readLimit - bufferedStream.position;
    return count >= 0 && left >= 0 && count * recordBytes <= left;
}

// Size of a real in the file, not in memory: the readers deliver doubles either way, but the size
// checks must count what is stored.
static int32_t realBytes() { return modelFileState.realsStoredAsDoubles ? 8 : 4; }

// Gives a zeroed block, so pointer slots that a failed read does not reach stay null. A count of
// zero succeeds even when the block is null; callers must not touch it then.
bool allocateReadBlock(void** out, int32_t count, int32_t size) {
    *out = tryAllocateZeroedBlock(count, size);
    if (count == 0 || *out) return true;
    // The counts were checked against the data: a block that could be had is refused by
    // the memory; one larger than any block is the damaged file's.
    if (count > 0 && size > 0 && (uint64_t)count * (uint64_t)size <= 0x7fffffffULL)
        readerNotice("Insufficient memory space!");
    // A request beyond 2147483647 bytes arrives here without a notice, for instance 300 million
    // pointers of 8 bytes each.
    return false;
}

// Only as many components are stored as the model has coordinates. With two of them out[2] keeps
// its earlier value, and a failed read leaves out untouched altogether. The buffer limits
// CoordinateCount to 3.
static bool readCoordinates(double* out) {
    double values[3] = {};
    if (!readReals(values, analysisSetup.CoordinateCount)) return false;
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) out[i] = values[i];
    return true;
}

static bool readLong(int32_t* value) { return readLongs(value, 1); }
static bool readShort(int16_t* value) { return readShorts(value, 1); }

// A name stored without terminator into a field of capacity bytes.
static bool readName(char* field, int32_t capacity, int32_t length) {
    // Clearing comes before the length test, so the field holds an empty string even when the name
    // is refused; the length limit of capacity - 1 leaves the last zero as terminator.
    std::memset(field, 0, (size_t)capacity);
    if (length < 0 || length > capacity - 1) return false;
    return readRawBytes(field, length);
}

// ---- References --------------------------------------------------------------------

static Node* nodeAt(int32_t position) {
    // A null result is not an error in itself. Callers with optional links store it, and those
    // filling lists that must have no gaps go through readNodePosition or test it themselves.
    return position >= 0 && position < modelTables.nodeCount ? modelTables.nodeTable[position] : nullptr;
}
static ModelPoint* pointAt(int32_t position) {
    return position >= 0 && position < modelTables.pointCount ? modelTables.pointTable[position] : nullptr;
}
static Curve* curveAt(int32_t position) {
    return position >= 0 && position < modelTables.curveCount ? modelTables.curveTable[position] : nullptr;
}
static SurfaceMesh* surfaceAt(int32_t position) {
    return position >= 0 && position < modelTables.surfaceMeshCount ? modelTables.surfaceMeshTable[position] : nullptr;
}
static Element* elementAt(int32_t position) {
    // Bounded by the elements read so far, not by the model's element table, so it gives results
    // only between readElementSection and forgetReadElements.
    return position >= 0 && position < readElementCount ? readElementList[position] : nullptr;
}
// Gives only elements that a mesh owns already. Ask after the curve, surface and volume sections:
// before them nothing is claimed and each position yields null.
Element* claimedElementReadAt(int32_t position) {
    Element* element = elementAt(position);
    return element && elementClaimed && elementClaimed[position] ? element : nullptr;
}
static BoundarySet* boundarySetAt(int32_t position) {
    return position >= 0 && position < attributeSetTables.boundarySetCount
               ? attributeSetTables.boundarySetTable[position]
               : nullptr;
}
static ObjectLayer* layerAt(int32_t position) {
    // The count comes later, with the view section: any position of the pool is taken.
    return position >= 0 && position < maxModelLayers && objectLayerTable ? objectLayerTable[position] : nullptr;
}

// Lists that the rest of the program walks without testing for gaps take only
// records of their tables: a position outside makes the section inconsistent.
static bool readNodePosition(Node** out) {
    int32_t position;
    if (!readLongs(&position, 1)) return false;
    *out = nodeAt(position);
    return *out != nullptr;
}

// An element taken into a curve, surface or volume mesh; false when another owner has
// it or the position names no element.
static bool claimElement(int32_t position, Element** out) {
    *out = elementAt(position);
    if (!*out) return false;
    if (elementClaimed[position]) return false;
    // The claim also saves an element behind the analysis elements from being freed in
    // settleReadElements.
    elementClaimed[position] = 1;
    return true;
}

// Two groups of set number, flag and three reserved words.
static bool readPropertyBlock(PropertySet** sets, uint8_t* flags) {
    // Words 0 and 5 are the set numbers and words 1 and 6 the flags. The other six are read only
    // to keep the stream in step.
    int32_t block[10];
    if (!readLongs(block, 10)) return false;
    for (int g = 0; g < 2; g++) {
        sets[g] = propertySetFromNumber(block[5 * g], attributeSetTables.propertySetCount, true);
        flags[g] = block[5 * g + 1] ? 1 : 0;
    }
    return true;
}

// ---- Elements kept while reading ---------------------------------------------------

static bool isConnectivitySetRecord(const ConnectivitySet* set) {
    // Compares addresses without looking into the record, so it can be asked about a field that
    // really holds an anchor block. Null gives false.
    for (int16_t i = 0; set && i < attributeSetTables.connectivitySetCount; i++)
        if (attributeSetTables.connectivitySetTable[i] == set) return true;
    return false;
}

// Frees the element with the blocks it owns. Nodes, property sets and field sets belong to their
// tables and are left alone.
static void freeReadElement(Element* element) {
    if (!element) return;
    freeBlock(element->nodes);
    freeBlock(element->nodeValues);
    freeBlock(element->nodalPorePressures);
    freeBlock(element->nodeWorkValues);
    freeBlock(element->stagePropertySets);
    freeBlock(element->stageSecondFieldPropertySets);
    freeBlock(element->stageFieldSetsA);
    // The table holds pointers to facet points of the surface. Only the table goes here, not the
    // points.
    if (element->triangleCount > 0) freeBlock(element->triangles);
    // The field holds a connectivity set of the table or an anchor block the reader made.
    if (!isConnectivitySetRecord(element->connectivitySet)) freeBlock(element->anchorAttachment);
    // The projected block is reached through the cache record, so it has to go first.
    if (element->displayCache) {
        freeBlock(element->displayCache->projected);
        freeBlock(element->displayCache);
    }
    freeBlock(element);
}

// Anchors keep their attachment in the field that other elements use for the connectivity set, and
// readElementSection fills it for every element. This has to run before readAnchorLinks:
// afterwards it would wipe the links just made and lose their blocks.
void dropConnectivityOfAnchors() {
    for (int32_t i = 0; i < readElementCount; i++) {
        Element* element = readElementList[i];
        if (element->propertySet && element->propertySet->elementType == elementAnchor) element->connectivitySet = nullptr;
    }
}

void discardReadElements() {
    for (int32_t i = 0; i < readElementCount; i++) freeReadElement(readElementList[i]);
    forgetReadElements();
}

// Releases the list and the claim bytes but not the elements, which must have been freed or handed
// on already. With the count at 0, each later lookup by position gives null.
void forgetReadElements() {
    readElementList = static_cast<Element**>(releaseBlock(readElementList));
    elementClaimed = static_cast<uint8_t*>(releaseBlock(elementClaimed));
    readElementCount = 0;
    analysisElementsRead = 0;
}

// ---- Nodes and elements ------------------------------------------------------------

// The nodes as coordinates alone, for a look at another file's mesh.
static bool readPlainNodes(int32_t count, ForeignMesh* plain) {
    // The record version is also its number of 16-bit words, so records of different age are read
    // by the same loop.
    const int32_t words = modelFileState.nodeRecordVersion;
    // Three values for each node whatever the model's dimension, with the third left at 0 in a
    // plane model. The element reader divides by three to get the node count back.
    plain->coordinates.assign((size_t)count * 3, 0.0);
    for (int32_t i = 0; i < count; i++) {
        int16_t sets[nodeRecordWords];
        double extra;
        if (!readShorts(sets, words) || !readCoordinates(&plain->coordinates[(size_t)i * 3]) || !readReals(&extra, 1))
            return false;
    }
    return true;
}

// The check counts the set words, the coordinates and one extra real. Five words, three
// coordinates and 8-byte reals make 2 * 5 + 8 * 4 = 42 bytes for each node.
bool readNodeSection(int32_t count, ForeignMesh* plain) {
    int32_t words = modelFileState.nodeRecordVersion;
    if (!fitsInModelData(count, 2 * words + realBytes() * (analysisSetup.CoordinateCount + 1))) return false;
    if (plain) return readPlainNodes(count, plain);
    // The capacity call takes the highest index to be used, not the count, hence the test for
    // zero.
    if (count > 0) ensureNodeTableCapacity(count - 1);
    for (int32_t i = 0; i < count; i++) {
        Node* node = createNodeRecord();
        // The index matches the table position only if the table was empty at the start. Later
        // steps depend on that match when they use node->index to subscript marks sized by the
        // node count.
        node->index = i;
        // Entered in the table before its data are read, so a node is still reachable when the
        // read fails halfway.
        modelTables.nodeTable[modelTables.nodeCount++] = node;
        // Words that a shorter record lacks stay -1, which is outside the tables and so means no
        // set.
        int16_t sets[nodeRecordWords] = {-1, -1, -1, -1, -1};
        if (!readShorts(sets, words) || !readCoordinates(node->coordinates) || !readReals(&node->extraValue, 1))
            return false;
        // The file's word order differs from that of the fields: word 1 is field set A, word 2 the
        // motion set, word 3 set B and word 4 set C.
        node->boundarySet = boundarySetAt(sets[0]);
        node->dynamicMotionSet = dynamicMotionSetAt(sets[2]);
        node->fieldSetA = fieldConditionSetAt(0, sets[1]);
        node->fieldSetB = fieldConditionSetAt(1, sets[3]);
        node->fieldSetC = fieldConditionSetAt(2, sets[4]);
    }
    return true;
}

// The two reals behind each element record came with version 220.
static bool elementRealsKept() { return modelFileState.modelFileVersion >= 220; }

// The element records as node positions, type and freedoms of their property set; those
// past the analysis elements are read over.
static bool readPlainElements(int32_t elementSlots, int32_t analysisCount, ForeignMesh* plain) {
    const int32_t words = modelFileState.elementRecordVersion;
    const int32_t nodes = (int32_t)(plain->coordinates.size() / 3);
    // Running offsets into elementNodes, one more than there are elements. A triangle of 3 nodes
    // followed by a quadrilateral of 4 gives 0, 3, 7, so element e owns the entries from
    // elementStart[e] up to elementStart[e + 1].
    plain->elementStart.assign(1, 0);
    plain->elementNodes.reserve((size_t)analysisCount * 8);
    plain->elementTypes.reserve((size_t)analysisCount);
    plain->elementDofsPerNode.reserve((size_t)analysisCount);
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < elementSlots; i++) {
        int16_t head[elementRecordWords] = {-1, 0, 0, -1, -1, -1, -1, -1, 0, 0, -1};
        if (!readShorts(head, words)) return false;
        // Taken as an unsigned byte, so a stored 200 stays 200 and is refused below instead of
        // turning into a negative count.
        const int32_t count = (uint8_t)head[2];
        if (count > 127 || !fitsInModelData(count, 4)) return false;
        positions.resize((size_t)count);
        if (!readLongs(positions.data(), count)) return false;
        // The plain mesh keeps numbers where the model keeps pointers, so a position that names no
        // node must be refused here.
        for (int32_t p : positions)
            if (p < 0 || p >= nodes) return false;
        double extra[3], scalars[2];
        if (modelFileState.modelFileVersion < 203 && head[8] != 0 && !readReals(extra, analysisSetup.CoordinateCount))
            return false;
        if (elementRealsKept() && !readReals(scalars, 2)) return false;
        // The skip comes after the reads because records vary in length with their node count: the
        // place of the next one is known only once this one has been consumed.
        if (i >= analysisCount) continue;
        plain->elementNodes.insert(plain->elementNodes.end(), positions.begin(), positions.end());
        plain->elementStart.push_back((int32_t)plain->elementNodes.size());
        // An element without a property set stays in the mesh, with type -1 and no freedoms, so
        // the arrays keep one entry for each element.
        const PropertySet* set = propertySetFromNumber(head[3], attributeSetTables.propertySetCount, true);
        plain->elementTypes.push_back(set ? set->elementType : (int16_t)-1);
        plain->elementDofsPerNode.push_back(set ? getDofPerNodeOfType(set) : (int16_t)0);
    }
    return true;
}

// Reads the elements after the nodes and the attribute sets, since both are resolved to pointers
// at once. The first size check covers only the fixed part of a record; the node positions are
// checked record by record.
bool readElementSection(int32_t elementSlots, int32_t analysisCount, ForeignMesh* plain) {
    int32_t words = modelFileState.elementRecordVersion;
    if (analysisCount < 0 || analysisCount > elementSlots ||
        !fitsInModelData(elementSlots, 2 * words + (elementRealsKept() ? 2 * realBytes() : 0)))
        return false;
    if (plain) return readPlainElements(elementSlots, analysisCount, plain);
    // Frees what an earlier read left behind, before the list is replaced.
    discardReadElements();
    if (!allocateReadArray(&readElementList, elementSlots) || !allocateReadArray(&elementClaimed, elementSlots))
        return false;
    analysisElementsRead = analysisCount;
    for (int32_t i = 0; i < elementSlots; i++) {
        // Defaults for words that a shorter record lacks. Most mean no set, while word 8 defaults
        // to 0, which means no initial set and no extra point.
        int16_t head[elementRecordWords] = {-1, 0, 0, -1, -1, -1, -1, -1, 0, 0, -1};
        if (!readShorts(head, words)) return false;
        int32_t count = (uint8_t)head[2];
        // The record keeps its node count in a signed byte.
        if (count > 127 || !fitsInModelData(count, 4)) return false;
        Element* element = allocateArray<Element>(1);
        // Counted before the next read that can fail, so discardReadElements also frees an element
        // that is only partly filled.
        readElementList[readElementCount++] = element;
        element->index = i;
        element->auxiliaryIndex = -1;
        element->shapeCode = (int8_t)(uint8_t)head[1];
        element->nodeCount = (int8_t)count;
        element->nodes = allocateArray<Node*>(count);
        element->nodeValues = allocateArray<double>(count);
        element->propertySet = propertySetFromNumber(head[3], attributeSetTables.propertySetCount, true);
        element->secondFieldPropertySet =
            propertySetFromNumber(head[6], attributeSetTables.secondFieldPropertySetCount, false);
        element->connectivitySet = connectivitySetAt(head[4]);
        element->fieldSetA = fieldConditionSetAt(0, head[5]);
        element->fieldSetC = fieldConditionSetAt(2, head[7]);
        if (modelFileState.modelFileVersion >= firstElementInitialSetVersion)
            element->fieldSetB = fieldConditionSetAt(1, head[8] - 1);
        element->elementOption = (int8_t)(uint8_t)head[9];
        element->localAxisSet = localAxisSetAt(head[10]);
        for (int32_t k = 0; k < count; k++)
            if (!readNodePosition(&element->nodes[k])) return false;
        // Before version 203 a set word 8 is followed by an extra point, not kept.
        double extra[3];
        if (modelFileState.modelFileVersion < 203 && head[8] != 0 && !readReals(extra, analysisSetup.CoordinateCount))
            return false;
        // Files older than these reals leave both scalars at 0.
        double scalars[2] = {0, 0};
        if (elementRealsKept() && !readReals(scalars, 2)) return false;
        element->scalar1 = scalars[0];
        element->scalar2 = scalars[1];
    }
    return true;
}

// A sparse list of position and code for elements that differ from the default. Positions must
// rise strictly, which rules out duplicates: 4, 9, 12 passes, and 4, 4 or 9, 4 refuses the file.
// The codes allowed are -2, -1, 1 and 2.
bool readInPlaneAxisCodeSection() {
    int32_t count = 0;
    if (!readLongs(&count, 1) || count < 0 || count > readElementCount || !fitsInModelData(count, 8)) return false;
    int32_t previous = -1;
    for (int32_t k = 0; k < count; k++) {
        int32_t entry[2] = {-1, 0};
        if (!readLongs(entry, 2) || entry[0] <= previous || entry[0] >= readElementCount || entry[1] < -2 ||
            entry[1] > 2 || entry[1] == 0)
            return false;
        previous = entry[0];
        readElementList[entry[0]]->inPlaneAxisCode = (int8_t)entry[1];
    }
    return true;
}

// The section carries no count or element numbers, just three words for each anchor in element
// order. Which elements are anchors follows from their property sets, so another type in a set
// would shift all links behind it.
bool readAnchorLinks() {
    for (int32_t i = 0; i < readElementCount; i++) {
        Element* element = readElementList[i];
        if (!element->propertySet || element->propertySet->elementType != elementAnchor) continue;
        int32_t words[3];
        if (!readLongs(words, 3)) return false;
        AnchorAttachment* link = allocateArray<AnchorAttachment>(1);
        // The curve is the last of the three words, behind the two hosts. A position outside its
        // table leaves that link null, which later checks accept as no host.
        link->curve = curveAt(words[2]);
        link->hosts[0] = elementAt(words[0]);
        link->hosts[1] = elementAt(words[1]);
        element->anchorAttachment = link;
        analysisSetup.anchorsPresent = 1;
    }
    return true;
}

// An element that settling keeps: an analysis element or one that a mesh took.
static bool isKeptElement(const Element* element) {
    // Subscripting by index works because readElementSection gives each element its position in
    // the list as index.
    return element && (element->index < analysisElementsRead || elementClaimed[element->index]);
}

// Curves and anchors name elements by position without owning them: a link to an
// element that settling frees would be left pointing at freed memory.
static bool linksNameKeptElements() {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->attachedElementCount; i++)
                if (!isKeptElement(s->attachedElements[i])) return false;
    for (int32_t i = 0; i < readElementCount; i++) {
        const Element* element = readElementList[i];
        // Links of an element that is itself about to be freed do not matter and are passed over.
        if (!isKeptElement(element) || !isAnchorElement(element) || !element->anchorAttachment) continue;
        for (const Element* host : element->anchorAttachment->hosts)
            if (host && !isKeptElement(host)) return false;
    }
    return true;
}

// Tests that each element uses only nodes that its owner lists, going through volumes, surfaces
// and then curve segments. The order matters: meshNode must be complete before the anchors on
// curves are looked at. Every node index must be a position in the node table, as the marks are
// subscripted by it.
bool elementNodesAreListedByOwners() {
    // mark[n] holds the number of the last owner that listed node n.
    std::vector<int32_t> mark((size_t)modelTables.nodeCount, -1);
    // An anchor with an end inside an element lists its host's nodes, which a mesh lists.
    std::vector<uint8_t> meshNode((size_t)modelTables.nodeCount, 0);
    bool meshes = true;
    int32_t owner = 0;
    auto listed = [&](Node* const* nodes, int32_t nodeCount, Element* const* elements, int32_t elementCount) {
        for (int32_t i = 0; i < nodeCount; i++) {
            // Marks are not cleared between owners. The owner number rises after each one, so
            // marks left by owner 4 mean nothing while owner 5 is tested, and the cost follows the
            // lists and not the whole table.
            mark[(size_t)nodes[i]->index] = owner;
            if (meshes) meshNode[(size_t)nodes[i]->index] = 1;
        }
        for (int32_t e = 0; e < elementCount; e++) {
            bool anchor = !meshes && elements[e]->propertySet && elements[e]->propertySet->elementType == elementAnchor;
            for (int32_t k = 0; k < elements[e]->nodeCount; k++) {
                size_t n = (size_t)elements[e]->nodes[k]->index;
                // An anchor's node passes if its curve lists it or if some volume or surface does;
                // for other elements only the owner's own list counts.
                if (mark[n] != owner && !(anchor && meshNode[n])) return false;
            }
        }
        owner++;
        return true;
    };
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume && !listed(volume->nodes, volume->nodeCount, volume->elements, volume->elementCount)) return false;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (surface && !listed(surface->nodes, surface->nodeCount, surface->elements, surface->elementCount))
            return false;
    }
    // From here on meshNode is no longer added to and the allowance for anchors applies.
    meshes = false;
    // The 4-node elements of a slip bar or interface curve join its nodes to the nodes
    // of the curve it is paired with.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            // The partner's nodes are marked with the number that the coming call will use, so
            // they count as listed by this segment too.
            if (const Curve* partner = s->linkedCurve)
                for (int32_t i = 0; i < partner->nodeCount; i++) mark[(size_t)partner->nodes[i]->index] = owner;
            if (!listed(s->nodes, s->nodeCount, s->lineElements, s->lineElementCount)) return false;
        }
    return true;
}

// All tests come before the first change, so after a refusal the list is still whole and
// discardReadElements can free it.
bool settleReadElements() {
    // Every element belongs to a curve, surface or volume mesh; one that none took would
    // be lost with the element table.
    for (int32_t i = 0; i < analysisElementsRead; i++)
        if (!elementClaimed[i]) return false;
    if (!linksNameKeptElements()) return false;
    // Only the elements behind the analysis elements are candidates. A claimed one stays alive
    // with its mesh although it does not enter the element table.
    for (int32_t i = analysisElementsRead; i < readElementCount; i++) {
        if (elementClaimed[i]) continue;
        freeReadElement(readElementList[i]);
        readElementList[i] = nullptr;
    }
    // Passes on just the leading elements. The next call then drops the list and the claims
    // without freeing any element.
    setElementTable(readElementList, analysisElementsRead);
    forgetReadElements();
    return true;
}

// ---- Points ------------------------------------------------------------------------

bool readPointSection(int32_t count) {
    // A negative count is refused here too, since fitsInModelData tests its sign.
    if (!fitsInModelData(count, realBytes() * analysisSetup.CoordinateCount)) return false;
    if (count > 0) ensurePointTableCapacity(count - 1);
    for (int32_t i = 0; i < count; i++) {
        ModelPoint* point = createModelPointRecord();
        point->index = i;
        // As with the nodes, index and position agree only when the table starts empty; curves and
        // primitives name points by that position.
        modelTables.pointTable[modelTables.pointCount++] = point;
        if (!readCoordinates(point->coordinates)) return false;
    }
    return true;
}

// ---- Curves ------------------------------------------------------------------------

static bool readSeedPoint(SeedPoint** out) {
    // Handed to the caller before anything is read, so the record stays reachable from its curve
    // or surface when the read fails.
    SeedPoint* point = createPointRecord();
    *out = point;
    int32_t node;
    double dropped[2];
    // Up to version 58 each point carried two reals more.
    if (!readCoordinates(point->coordinates) || (modelFileState.modelFileVersion <= 58 && !readReals(dropped, 2)) ||
        !readLong(&node))
        return false;
    // A seed point may lie on no node: a position outside the table leaves null and the read goes
    // on.
    point->node = nodeAt(node);
    return true;
}

// Fixed bytes of a curve segment behind its head: end points, the three vectors, the
// weights, the three doubles and the continuation word.
// The second vector came with version 58, the weights with 48.
static int32_t curveVectorCount() { return modelFileState.modelFileVersion >= 58 ? 3 : 2; }
static bool curveWeightsKept() { return modelFileState.modelFileVersion >= 48; }
// The factor 5 stands for two weights and the three geometry values, 3 for the values alone, and
// the last 2 bytes for the continuation word. With wide indices, three coordinates and 8-byte
// reals this is 2 * 4 + 8 * (9 + 5) + 2 = 122 bytes.
static int32_t curveTailBytes() {
    return 2 * indexBytes() +
           realBytes() * (curveVectorCount() * analysisSetup.CoordinateCount + (curveWeightsKept() ? 5 : 3)) + 2;
}
// The coordinates and a 4-byte node position: three coordinates of 8 bytes make 28, or 44 with the
// two extra reals of old files. It has to match what readSeedPoint consumes.
static int32_t seedPointBytes() {
    return realBytes() * (analysisSetup.CoordinateCount + (modelFileState.modelFileVersion <= 58 ? 2 : 0)) + 4;
}

// The words of an earlier curve or surface-mesh record in their current places: each
// version up to the current one added one word, and from 13 on the last word is the name
// length (word 16). The words a record lacks keep the defaults the caller put there.
// A record may lack one of its words (absentWord, -1 for none), which then reads as -1:
// records from version 14 count it among their version's words, older ones do not.
static bool readRecordWords(int32_t* head, int32_t currentWords, int16_t version, bool indexWords,
                            int32_t absentWord = -1) {
    // The local buffer bounds currentWords to 32. Reading into it first leaves the caller's
    // defaults intact until the whole record has arrived.
    int32_t words[32];
    int32_t count = version < currentWords ? version : currentWords;
    // Older records do not count the absent word in their version, so one is added to get the
    // number of places the words fill after the gap is opened.
    if (absentWord >= 0 && version < firstSurfaceBoundaryWordRecordVersion && absentWord < count) count++;
    const int32_t stored = absentWord >= 0 && absentWord < count ? count - 1 : count;
    if (!(indexWords ? readIndexWords(words, stored) : readLongs(words, stored))) return false;
    if (stored < count) {
        // Opens a gap for the missing word. With nine words stored and word 6 absent, words 6 to 8
        // move to 7 to 9 and word 6 becomes -1.
        std::memmove(words + absentWord + 1, words + absentWord, sizeof(int32_t) * (size_t)(stored - absentWord));
        words[absentWord] = -1;
    }
    if (count == currentWords) {
        std::memcpy(head, words, sizeof(int32_t) * (size_t)count);
        return true;
    }
    // In a shorter named record the last word is the name length, whatever its place. Of 14 words,
    // the first 13 go to head[0] to head[12] and the last to head[16]; head[13] to head[15] keep
    // their defaults.
    const bool named = version >= firstNamedRecordVersion;
    const int32_t fields = named ? count - 1 : count;
    std::memcpy(head, words, sizeof(int32_t) * (size_t)fields);
    if (named) head[16] = words[count - 1];
    return true;
}

// Reads one segment of a chain, strictly in file order. The word naming the paired curve is only
// passed back, because that curve may not have been read yet, and more tells whether another
// segment follows.
static bool readCurveSegment(Curve* s, int32_t* linkedWord, bool* more) {
    // Records before 18 take the type of the curves drawn next.
    int32_t head[curveRecordWords] = {0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 0, -1, -1, -1, 0, -1, 0, currentCurveDegree};
    if (!readRecordWords(head, curveRecordWords, modelFileState.curveRecordVersion, true)) return false;
    int32_t nodes = head[2], lines = head[3], controls = head[4], seeds = head[10], attached = head[14];
    // Version 230 wrote a curve without the second list with any negative byte.
    if (modelFileState.modelFileVersion <= 230 && attached < 0 && attached >= INT8_MIN) attached = 0;
    // The limits are those of the fields the counts are stored in: 16 bits for most and 8 for the
    // attached elements, so the casts further down lose nothing.
    if (nodes < 0 || nodes > INT16_MAX || lines < 0 || lines > INT16_MAX || controls < 0 || controls > INT16_MAX ||
        seeds < 0 || seeds > INT16_MAX || attached < -1 || attached > INT8_MAX)
        return false;
    // The least the segment can take, summed in 64 bits before anything is allocated. The name and
    // the optional property block are left out, as their own reads fail at the end of the data.
    int64_t bytes = 4LL * (nodes + lines + (attached > 0 ? attached : 0)) +
                    (int64_t)realBytes() * analysisSetup.CoordinateCount * controls +
                    (int64_t)seedPointBytes() * seeds + curveTailBytes();
    if (!fitsInModelData(1, bytes)) return false;
    s->displayFlags[5] = head[0] ? 1 : 0;
    s->kind = (int16_t)head[1];
    *linkedWord = head[5];
    s->boundarySet = boundarySetAt(head[6]);
    s->fieldSetA = fieldConditionSetAt(0, head[7]);
    s->dynamicMotionSet = dynamicMotionSetAt(head[8]);
    s->fieldSetB = fieldConditionSetAt(1, head[9]);
    s->fieldSetC = fieldConditionSetAt(2, head[13]);
    s->layer = layerAt(head[11]);
    s->localAxisSet = localAxisSetAt(head[12]);
    // A count of -1 is kept as it is and not turned into 0; loops over the list do nothing for
    // either.
    s->attachedElementCount = (int8_t)attached;
    s->degree = (int8_t)head[17];
    if (attached > 0) {
        s->attachedElements = allocateArray<Element*>(attached);
        for (int32_t i = 0; i < attached; i++) {
            int32_t position;
            if (!readLong(&position)) return false;
            // Attached elements are named but not claimed, since the segment does not own them.
            // Whether they outlive settling is checked in linksNameKeptElements.
            s->attachedElements[i] = elementAt(position);
            if (!s->attachedElements[i]) return false;
        }
    }
    // Word 15 serves only as a sign that a property block follows; when it is negative no bytes
    // are there to be read.
    if (head[15] >= 0 && !readPropertyBlock(s->propertySets, s->propertyFlags)) return false;
    if (!readName(s->name, curveNameLength, head[16])) return false;
    int32_t ends[2];
    if (!readIndexWords(ends, 2)) return false;
    // An end may have no point, so a position outside the table is stored as null and not refused.
    s->endPoints[0] = pointAt(ends[0]);
    s->endPoints[1] = pointAt(ends[1]);
    s->nodeCount = (int16_t)nodes;
    s->nodes = allocateArray<Node*>(nodes);
    for (int32_t i = 0; i < nodes; i++)
        if (!readNodePosition(&s->nodes[i])) return false;
    s->lineElementCount = (int16_t)lines;
    s->lineElements = allocateArray<Element*>(lines);
    for (int32_t i = 0; i < lines; i++) {
        int32_t position;
        // The segment owns its line elements, so a position already taken by another mesh refuses
        // the file.
        if (!readLong(&position) || !claimElement(position, &s->lineElements[i])) return false;
    }
    // The count must be set first: the allocation is given only the curve and takes the size from
    // it.
    s->controlPointCount = (int16_t)controls;
    allocateCurveControlPoints(s);
    for (int32_t i = 0; i < controls; i++)
        if (!readCoordinates(s->controlPoints[i])) return false;
    s->seedPointCount = (int16_t)seeds;
    s->seedPoints = allocateArray<SeedPoint*>(seeds);
    for (int32_t i = 0; i < seeds; i++)
        if (!readSeedPoint(&s->seedPoints[i])) return false;
    // The vector at index 1 is the one that older files lack. It is then skipped in the stream
    // order and keeps the value it got when the record was created.
    for (int32_t i = 0; i < 3; i++)
        if ((i != 1 || curveVectorCount() == 3) && !readCoordinates(s->geometry[i])) return false;
    int16_t continuation;
    if ((curveWeightsKept() && !readReals(s->weights, 2)) || !readReals(s->geometryValues, 3) ||
        !readShort(&continuation))
        return false;
    *more = continuation != 0;
    return true;
}

// Makes all records empty before any is read, so positions resolve whatever the order: a surface
// can name a partner that comes later in the table. The curve and surface sections then fill these
// records and do not append their own.
void createCurveAndSurfaceRecords(int32_t curves, int32_t surfaces) {
    for (int32_t i = 0; i < curves; i++) appendCurve(createCurveRecord());
    for (int32_t i = 0; i < surfaces; i++) appendSurfaceMesh(createSurfaceMeshRecord());
}

// Chains named as pairs are linked segment by segment, both ways. A chain already
// paired keeps its partner: a damaged file naming it twice must not re-pair it, or each
// save would write other pairs.
static void linkPairedChains(const std::vector<int32_t>& linkedWords) {
    for (int32_t c = 0; c < modelTables.curveCount; c++) {
        Curve* head = modelTables.curveTable[c];
        // Needs one word for each curve of the table; -1 or a position outside it means unpaired.
        Curve* partner = curveAt(linkedWords[c]);
        if (head->linkedCurve || !partner || partner == head || partner->linkedCurve) continue;
        // Stops at the end of the shorter chain. With three segments against two, the third stays
        // without a partner. When both curves name each other, the second visit finds the link and
        // passes on.
        for (Curve *a = head, *b = partner; a && b; a = a->next, b = b->next) {
            a->linkedCurve = b;
            b->linkedCurve = a;
        }
    }
}

bool readCurveSection() {
    std::vector<int32_t> linkedWords((size_t)modelTables.curveCount, -1);
    for (int32_t c = 0; c < modelTables.curveCount; c++) {
        Curve* s = modelTables.curveTable[c];
        bool more = true;
        int32_t linked = -1;
        for (bool first = true; more; first = false) {
            if (!first) {
                Curve* next = createCurveRecord();
                // Hung onto the chain before it is read, so a failed read leaves no segment
                // outside the tables.
                s->next = next;
                s = next;
            }
            if (!readCurveSegment(s, &linked, &more)) return false;
            // Only the first segment's word speaks for the chain; those of the later segments are
            // read and dropped.
            if (first) linkedWords[c] = linked;
        }
    }
    // Each segment carries the table position of its chain, not a number of its own.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) s->index = c;
    // Pairing waits until all chains are complete, because it walks both of them to the end.
    linkPairedChains(linkedWords);
    return true;
}

// ---- Surface primitives ------------------------------------------------------------

static bool readSurfacePrimitive(SurfacePrimitive* primitive) {
    // The kind decides the layout: a control net, two points with two radii, or nothing. The list
    // of boundary curves follows in each case.
    if (!readShort(&primitive->kind)) return false;
    // These flags are not stored in the file, so a read primitive starts with all of them shown.
    for (uint8_t& flag : primitive->shownFlags) flag = 1;
    int32_t points[2];
    if (isControlNetKind(primitive->kind)) {
        int16_t counts[2];
        uint8_t degrees[4];
        if (!readLongs(points, 2) || !readShorts(counts, 2) || !readRawBytes(degrees, 4)) return false;
        if (counts[0] < 0 || counts[1] < 0) return false;
        // A flat plane has three control points whatever the two counts say; other nets have their
        // product, so 4 by 5 gives 20. The product of two 16-bit counts fits in 32 bits, and the
        // limit below keeps it within the 16-bit field.
        int32_t controls = primitive->kind == primitiveFlatPlane ? 3 : counts[0] * counts[1];
        if (controls > INT16_MAX || !fitsInModelData(controls, 3 * realBytes())) return false;
        primitive->pointsInU = counts[0];
        primitive->pointsInV = counts[1];
        primitive->degreeU = degrees[0];
        primitive->degreeV = degrees[1];
        primitive->controlPointCount = (int16_t)controls;
        primitive->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(controls, 3 * sizeof(double)));
        for (int32_t k = 0; k < controls; k++)
            if (!readReals(primitive->controlPoints[k], 3)) return false;
        // The two points are optional and may be null, unlike the boundary curves further down.
        primitive->firstPoint = pointAt(points[0]);
        primitive->secondPoint = pointAt(points[1]);
    } else if (isAnalyticPrimitiveKind(primitive->kind)) {
        double radii[2];
        if (!readLongs(points, 2) || !readReals(radii, 2)) return false;
        primitive->firstPoint = pointAt(points[0]);
        primitive->secondPoint = pointAt(points[1]);
        primitive->radius1 = radii[0];
        primitive->radius2 = radii[1];
        // The file keeps the points: the axis is theirs.
        settlePrimitiveAxis(primitive);
    }
    int16_t boundaries;
    if (!readShort(&boundaries) || boundaries < 0 || !fitsInModelData(boundaries, 4)) return false;
    primitive->boundaryCurveCount = boundaries;
    primitive->boundaryCurves = allocateArray<Curve*>(boundaries);
    for (int32_t b = 0; b < boundaries; b++) {
        int32_t position;
        if (!readLong(&position)) return false;
        primitive->boundaryCurves[b] = curveAt(position);
        // A boundary list must have no gaps, so a position that names no curve refuses the file.
        if (!primitive->boundaryCurves[b]) return false;
    }
    return true;
}

bool readSurfacePrimitiveSection(int32_t count) {
    // Four bytes is the least a primitive takes: its kind and the number of its boundary curves,
    // two bytes each.
    if (count > INT16_MAX || !fitsInModelData(count, 4)) return false;
    for (int32_t i = 0; i < count; i++) {
        SurfacePrimitive* primitive = createSurfacePrimitiveRecord();
        // Appended first, so a primitive that fails halfway belongs to the table already.
        appendSurfacePrimitive(primitive);
        if (!readSurfacePrimitive(primitive)) return false;
    }
    return true;
}

// ---- Surface meshes ----------------------------------------------------------------

static bool readFacetTriangles(SurfaceMesh* surface, Element* element) {
    int16_t count;
    // Each triangle takes three 4-byte corner positions, hence 12 bytes.
    if (!readShort(&count) || count < 0 || !fitsInModelData(count, 12)) return false;
    if (count == 0) return true;
    if (element) {
        // The count has to stand before the table is made, as the allocation is given only the
        // element. It also tells freeReadElement that there is a table to free.
        element->triangleCount = count;
        allocateFacetTriangleTable(element);
    }
    for (int32_t t = 0; t < count; t++) {
        int32_t corners[3];
        if (!readLongs(corners, 3)) return false;
        for (int k = 0; k < 3; k++) {
            // A corner outside the facet points does not refuse the file. It becomes null, so
            // users of the triangles must expect that, and the notice appears once until the flag
            // is cleared.
            bool valid = corners[k] >= 0 && corners[k] < surface->facetPointCount;
            if (!valid && !corruptTrianglesReadReported) {
                corruptTrianglesReadReported = 1;
                showNotice("Corrupt snd data read.");
            }
            if (element) element->triangles[3 * t + k] = valid ? surface->facetPoints[corners[k]] : nullptr;
        }
    }
    return true;
}

// Works in two passes: the first counts distinct nodes so the block has the exact size, the second
// collects them in table order. Two triangles that share an edge refer to six nodes but give a
// list of four.
static bool takeNodesOfElements(SurfaceMesh* surface) {
    std::vector<uint8_t> marks((size_t)modelTables.nodeCount, 0);
    int32_t marked = 0;
    for (int32_t i = 0; i < surface->elementCount; i++) {
        const Element* element = surface->elements[i];
        for (int32_t k = 0; element && k < element->nodeCount; k++) {
            const Node* node = element->nodes[k];
            if (node && node->index >= 0 && node->index < modelTables.nodeCount && !marks[(size_t)node->index]) {
                marks[(size_t)node->index] = 1;
                marked++;
            }
        }
    }
    freeBlock(surface->nodes);
    surface->nodes = nullptr;
    if (!allocateReadArray(&surface->nodes, marked)) return false;
    // Counted up as the slots are filled, so the count does not run ahead of the list.
    surface->nodeCount = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (marks[(size_t)i]) surface->nodes[surface->nodeCount++] = modelTables.nodeTable[i];
    return true;
}

static bool readSurfaceMesh(SurfaceMesh* surface) {
    int32_t head[surfaceMeshRecordWords] = {0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, -1, -1, -1, -1, 0};
    // The boundary set word (6) came with version 123.
    const int32_t absent = modelFileState.modelFileVersion < 123 ? 6 : -1;
    const bool narrowHead = modelFileState.modelFileVersion < firstWideSurfaceHeadVersion;
    // The head has to be read in the width of its version: narrow heads go through readIndexWords,
    // later ones are full 32-bit words.
    if (!readRecordWords(head, surfaceMeshRecordWords, modelFileState.surfaceMeshRecordVersion, narrowHead, absent))
        return false;
    int32_t elements = head[2], edges = head[3], curves = head[4], nodes = head[9], facets = head[10];
    if (elements < 0 || edges < 0 || curves < 0 || curves > INT16_MAX || nodes < 0 || facets < 0) return false;
    // An edge takes two node positions, each element and node 4 bytes, each facet point its
    // coordinates and a node position, and with facets each element a 2-byte triangle count. For
    // 10 edges, 4 wide curve positions, 100 elements and 121 nodes without facets this is 80 + 16
    // + 884 = 980 bytes.
    int64_t bytes = 8LL * edges + (int64_t)indexBytes() * curves + 4LL * ((int64_t)elements + nodes) +
                    (int64_t)(realBytes() * analysisSetup.CoordinateCount + 4) * facets + (facets ? 2LL * elements : 0);
    if (!fitsInModelData(1, bytes)) return false;
    surface->isStandalone = head[0] ? 1 : 0;
    surface->styleWord = (int16_t)head[1];
    surface->splitCode = (int16_t)head[5];
    surface->boundarySet = boundarySetAt(head[6]);
    surface->fieldSetA = fieldConditionSetAt(0, head[7]);
    surface->fieldSetB = fieldConditionSetAt(1, head[8]);
    surface->fieldSetC = fieldConditionSetAt(2, head[14]);
    // Resolves forwards as well as backwards, because all surface records exist before the first
    // is read.
    surface->pairedSurface = surfaceAt(head[11]);
    surface->layer = layerAt(head[12]);
    surface->localAxisSet = localAxisSetAt(head[13]);
    if (!readName(surface->name, objectNameLength, head[16])) return false;
    if (!allocateReadArray(&surface->edges, edges) || !allocateReadArray(&surface->curves, curves) ||
        !allocateReadArray(&surface->elements, elements) || !allocateReadArray(&surface->nodes, nodes) ||
        !allocateReadArray(&surface->facetPoints, facets))
        return false;
    for (int32_t i = 0; i < edges; i++) {
        surface->edges[i] = createSurfaceEdgeRecord(nullptr, nullptr);
        // Raised with each edge made, so after a failure the count covers just the edges that
        // exist.
        surface->edgeCount = i + 1;
        if (!readNodePosition(&surface->edges[i]->nodes[0]) || !readNodePosition(&surface->edges[i]->nodes[1]))
            return false;
    }
    for (int32_t i = 0; i < curves; i++) {
        int32_t position;
        if (!readIndexWords(&position, 1)) return false;
        // A curve that cannot be found is left out and the rest close up, so curveCount may be
        // smaller than the number stored.
        if (Curve* curve = curveAt(position)) surface->curves[surface->curveCount++] = curve;
    }
    // The count is set before the slots are filled. The block is zeroed, so after a failure the
    // rest of them are null.
    surface->elementCount = elements;
    for (int32_t i = 0; i < elements; i++) {
        int32_t position;
        if (!readLong(&position) || !claimElement(position, &surface->elements[i])) return false;
    }
    surface->nodeCount = nodes;
    for (int32_t i = 0; i < nodes; i++)
        if (!readNodePosition(&surface->nodes[i])) return false;
    // Without a node list, as records before version 10 are, the surface's nodes are the
    // nodes of its elements in node-table order.
    if (nodes == 0 && elements > 0 && !takeNodesOfElements(surface)) return false;
    if (facets > 0) {
        for (int32_t i = 0; i < facets; i++) {
            // The count must have reached its final value before the triangles are read, because
            // their corners are tested against it.
            surface->facetPointCount = i + 1;
            if (!readSeedPoint(&surface->facetPoints[i])) return false;
        }
        for (int32_t i = 0; i < elements; i++)
            if (!readFacetTriangles(surface, surface->elements[i])) return false;
    }
    // For a surface the property block comes last, while a curve segment has it before its name.
    if (head[15] >= 0 && !readPropertyBlock(surface->propertySets, surface->propertyFlags)) return false;
    return true;
}

bool readSurfaceMeshSection() {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++) modelTables.surfaceMeshTable[i]->index = (int16_t)i;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
        if (!readSurfaceMesh(modelTables.surfaceMeshTable[i])) return false;
    return true;
}

// ---- Volume meshes -----------------------------------------------------------------

// Records of earlier versions end sooner: the local axis set came with 9, field
// condition set C with 10, and the name length, always the last word, with 8.
static bool readVolumeMesh(VolumeMesh* volume, std::vector<uint8_t>& marks) {
    // The record version is the number of words. Words beyond it keep the defaults, which mean no
    // layer, axis set or field set.
    const int32_t words = modelFileState.volumeMeshRecordVersion;
    int16_t head[volumeMeshRecordWords] = {0, 0, 0, 0, -1, -1, -1, -1, -1, 0};
    if (!readShorts(head, words)) return false;
    if (head[2] < 0) return false;
    int16_t nameLength = words >= 8 ? head[words - 1] : 0;
    // The name length of a short record sits where a later version keeps a set. In a 9-word record
    // it is head[8], in an 8-word one head[7]; once saved, it has to be replaced by -1 or it would
    // be taken for a set position.
    if (words < 10) head[8] = -1;
    if (words < 9) head[7] = -1;
    volume->colourWord = head[1];
    volume->kindCode = head[3];
    volume->fieldSetA = fieldConditionSetAt(0, head[4]);
    volume->fieldSetB = fieldConditionSetAt(1, head[5]);
    volume->fieldSetC = fieldConditionSetAt(2, head[8]);
    volume->layer = layerAt(head[6]);
    volume->localAxisSet = localAxisSetAt(head[7]);
    int32_t elements;
    if (!readName(volume->name, objectNameLength, nameLength) || !readLong(&elements)) return false;
    // Two bytes for each surface position and four for each element, checked together before
    // either list is allocated.
    if (elements < 0 || !fitsInModelData(1, 2LL * head[2] + 4LL * elements)) return false;
    volume->surfaceCount = head[2];
    volume->surfaces = allocateArray<SurfaceMesh*>(head[2]);
    for (int32_t i = 0; i < head[2]; i++) {
        int16_t position;
        if (!readShort(&position)) return false;
        // Surfaces are not claimed as elements are, so two volumes may list the same face between
        // them.
        volume->surfaces[i] = surfaceAt(position);
        if (!volume->surfaces[i]) return false;
    }
    if (!allocateReadArray(&volume->elements, elements)) return false;
    volume->elementCount = elements;
    for (int32_t i = 0; i < elements; i++) {
        int32_t position;
        if (!readLong(&position) || !claimElement(position, &volume->elements[i])) return false;
    }
    // The volume's nodes are the nodes of its elements, in node-table order.
    std::fill(marks.begin(), marks.end(), 0);
    int32_t marked = 0;
    for (int32_t i = 0; i < elements; i++) {
        const Element* element = volume->elements[i];
        for (int32_t k = 0; element && k < element->nodeCount; k++) {
            const Node* node = element->nodes[k];
            // The index is used without a range test: it is the node's table position, and marks
            // has one entry for each node in the table.
            if (node && !marks[node->index]) {
                marks[node->index] = 1;
                marked++;
            }
        }
    }
    if (!allocateReadArray(&volume->nodes, marked)) return false;
    volume->nodeCount = marked;
    int32_t n = 0;
    // Going through the table and not the elements gives the order and makes the number of entries
    // equal marked.
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (marks[i]) volume->nodes[n++] = modelTables.nodeTable[i];
    return true;
}

bool readVolumeMeshSection(int32_t count) {
    // The least a volume takes is its head words and the 4-byte element count, so a 10-word record
    // needs 24 bytes.
    if (count > INT16_MAX || !fitsInModelData(count, 2 * modelFileState.volumeMeshRecordVersion + 4)) return false;
    // One vector serves all volumes. readVolumeMesh clears it each time, since marks left by one
    // volume would add foreign nodes to the next.
    std::vector<uint8_t> marks((size_t)modelTables.nodeCount, 0);
    for (int32_t v = 0; v < count; v++) {
        VolumeMesh* volume = createVolumeMeshRecord();
        appendVolumeMesh(volume);
        if (!readVolumeMesh(volume, marks)) return false;
    }
    return true;
}

// Has to follow both the surface and the volume section. It only sets marks: a surface stored as
// standalone stays so even when a volume lists it.
void settleReadFaceMarks() {
    // A face that no volume lists is a surface of its own: only a volume's faces go with it.
    std::unordered_set<const SurfaceMesh*> faces;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++)
        for (int16_t i = 0; i < modelTables.volumeMeshTable[v]->surfaceCount; i++)
            faces.insert(modelTables.volumeMeshTable[v]->surfaces[i]);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; s++)
        if (!faces.count(modelTables.surfaceMeshTable[s])) modelTables.surfaceMeshTable[s]->isStandalone = 1;
}
