// The tetrahedral splits of volume elements, the cut of a tetrahedron at a level and the
// section mesh it fills. Every shared point (midpoint, face centre, cut point) is found by
// a linear search, so neighbouring elements and tetrahedra meet at one node; the vertex
// searches of a cut start at the first-vertex mark, so two cuts never share vertices.
#include "results/section_mesh.h"

#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/render_faces.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/analysis_kind.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "results/clipping_plane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Turns volume elements into tetrahedra and cuts those at a level of the nodes' iso value, giving
// a mesh of triangles. cutVolumeElementsByClipPlane picks the crossed elements, splits one into
// TetraWorkList and cuts its tetrahedra before splitting the next, since the list holds a single
// element. Values, parents and side of a node live beside it in sectionData, while grids and
// parent tables find points made before. All of these are keyed by node addresses, so
// beginSectionMesh clears them together with the mesh, and iso values must be set after it and
// before the cut. The render and value splits add nothing to the mesh tables.
TetraWorkListTable TetraWorkList = {};
// Scratch vertices of the render split, enough for a hexahedron's 8 corners, 12 edge midpoints, 6
// face centres and body centre. The next render split overwrites them, so work list entries
// pointing here last until then.
Node RenderVertexLattice[27] = {};

// Splits over the element's own nodes without added points. Each row names four nodes by their
// place in the element.
const int8_t linearWedgeSplit[3][4] = {{0, 1, 2, 4}, {0, 2, 3, 4}, {2, 3, 4, 5}};
// The two forms cut all six faces along opposite diagonals: face 0-1-2-3 is cut along 0-2 in form
// A and along 1-3 in form B. Each form fills the whole hexahedron by itself, with one inner
// tetrahedron and four at corners.
const int8_t hexahedronFormA[5][4] = {{0, 2, 5, 1}, {0, 5, 2, 7}, {0, 5, 7, 4}, {2, 5, 6, 7}, {0, 2, 3, 7}};
const int8_t hexahedronFormB[5][4] = {{0, 1, 3, 4}, {1, 4, 5, 6}, {1, 3, 6, 2}, {1, 6, 3, 4}, {3, 4, 6, 7}};
// Corners are 0, 2, 4 and 9, the others lie on the edges. Four tetrahedra cut off the corners, and
// the other four fill the inner octahedron round its diagonal 3-6.
const int8_t quadraticTetrahedronSplit[8][4] = {{0, 1, 5, 6}, {1, 2, 3, 7}, {3, 4, 5, 8}, {1, 3, 5, 6},
                                                {3, 5, 6, 8}, {1, 3, 6, 7}, {3, 7, 8, 6}, {6, 7, 8, 9}};
// Over 18 lattice points: the 15 nodes in quadratic order, then the centres of the three side
// faces as 15 to 17. A linear wedge is raised to the same lattice first.
const int8_t wedgeLatticeSplit[24][4] = {
    {3, 4, 5, 8},    {5, 16, 8, 17},  {3, 8, 5, 16},    {0, 1, 5, 6},     {1, 15, 5, 6},    {5, 6, 15, 17},
    {1, 2, 3, 7},    {1, 7, 3, 16},   {1, 7, 16, 15},   {8, 17, 16, 14},  {12, 8, 16, 14},  {8, 14, 12, 13},
    {6, 15, 17, 14}, {6, 15, 14, 10}, {6, 10, 14, 9},   {7, 16, 15, 10},  {7, 16, 10, 12},  {7, 12, 10, 11},
    {1, 3, 5, 16},   {1, 16, 5, 15},  {5, 15, 16, 17},  {15, 16, 17, 14}, {14, 15, 16, 10}, {10, 16, 14, 12}};
// Over 27 lattice points, five rows for each of the eight small hexahedra. Point 25 is the body
// centre, and it belongs to all eight of them.
const int8_t hexahedronLatticeSplit[40][4] = {
    {0, 1, 7, 8},     {1, 25, 8, 21},   {1, 20, 7, 25},   {7, 8, 25, 24},   {1, 8, 25, 7},
    {1, 2, 3, 9},     {1, 3, 25, 9},    {3, 25, 9, 22},   {1, 9, 25, 21},   {1, 25, 3, 20},
    {5, 7, 20, 25},   {5, 11, 7, 25},   {5, 11, 25, 23},  {7, 25, 11, 24},  {5, 7, 11, 6},
    {3, 5, 20, 25},   {3, 10, 25, 22},  {3, 4, 5, 10},    {5, 25, 10, 23},  {3, 25, 10, 5},
    {8, 21, 25, 13},  {8, 25, 19, 13},  {13, 25, 19, 26}, {8, 13, 19, 12},  {8, 19, 25, 24},
    {9, 25, 21, 13},  {9, 15, 13, 14},  {9, 22, 25, 15},  {13, 15, 25, 26}, {9, 13, 15, 25},
    {11, 24, 25, 19}, {17, 19, 25, 26}, {11, 25, 23, 17}, {11, 19, 17, 18}, {17, 25, 19, 11},
    {10, 25, 22, 15}, {10, 17, 25, 15}, {10, 17, 15, 16}, {15, 17, 25, 26}, {10, 25, 17, 23}};
const int8_t quadraticWedgeCentres[3][2] = {{6, 7}, {7, 8}, {8, 6}};
// The two edge nodes whose midpoint gives lattice points 20 to 26, in that order. The sixth pair,
// 8 and 10, lies on opposite upright edges and gives the body centre 25.
const int8_t quadraticHexahedronCentres[7][2] = {{3, 7}, {8, 9}, {9, 10}, {10, 11}, {11, 8}, {8, 10}, {15, 19}};

namespace {

// The data of the model nodes sit in a slot by table position, read a million times a
// cut; any other node (split and cut points, a node away from its table place) finds its
// data by the word it carries, checked against the data's owner (a word left from an
// earlier cut, or copied with the record, points at data owned by another). The data are
// kept where a reference to them stays valid while more are added.
struct OtherNodeData {
    struct Held {
        const Node* owner = nullptr;  // null once erased
        SectionNodeData data{};
    };
    static constexpr size_t blockBits = 12, blockSize = (size_t)1 << blockBits;
    std::vector<std::unique_ptr<Held[]>> blocks;
    size_t heldCount = 0;

    // Block number from the high bits, place from the low 12: entry 5000 is place 904 of block 1.
    Held& held(size_t i) { return blocks[i >> blockBits][i & (blockSize - 1)]; }
    // A node's live data is always the one its word points at: only operator[] sets the word.
    SectionNodeData* find(const Node* node) {
        // The word counts from 1, so that 0 can mean no data. A value beyond heldCount is left
        // from before a clear and is rejected before it can index a block.
        const size_t word = (size_t)(uint32_t)node->sectionDataHint;
        if (word == 0 || word > heldCount) return nullptr;
        Held& h = held(word - 1);
        return h.owner == node ? &h.data : nullptr;
    }
    SectionNodeData& operator[](const Node* node) {
        if (SectionNodeData* found = find(node)) return *found;
        if ((heldCount >> blockBits) >= blocks.size()) blocks.emplace_back(new Held[blockSize]);
        Held& h = held(heldCount++);
        h = Held{node, SectionNodeData{}};
        // heldCount was raised above, so the stored word is already the place plus 1. The node is
        // const to callers; the word is the one member changed here.
        const_cast<Node*>(node)->sectionDataHint = (int32_t)heldCount;
        return h.data;
    }
    void erase(const Node* node) {
        // The place is not reused before the next clear, so heldCount does not fall and empty()
        // keeps answering false after an erase.
        if (find(node)) held((size_t)node->sectionDataHint - 1).owner = nullptr;
    }
    bool empty() const { return heldCount == 0; }
    // The blocks stay: the next cut of the same view fills as many.
    void clear() {
        for (size_t i = 0; i < heldCount; ++i) held(i).owner = nullptr;
        heldCount = 0;
    }
};

// Chooses between a slot indexed by table position and the separate store for other nodes. A node
// may move from the second to the first when the table is renumbered, so lookups through at()
// check the slot, then the other store, before they start blank data.
struct SectionDataStore {
    struct Slot {
        const Node* owner = nullptr;
        SectionNodeData data{};
    };
    std::vector<Slot> slots;
    OtherNodeData others;

    bool atTablePlace(const Node* node) {
        // Sized while empty and then left at that size until clear, so references into the slots
        // stay valid as data are added. Nodes appended to the model table afterwards fall outside
        // and use the other store.
        if (slots.empty()) slots.resize((size_t)std::max(modelTables.nodeCount, 0));
        int32_t i = node->index;
        // The index alone proves nothing, as split and section vertices carry indices of other
        // tables or copied ones; the table entry must be this very node.
        return i >= 0 && (size_t)i < slots.size() && i < modelTables.nodeCount && modelTables.nodeTable[i] == node;
    }
    SectionNodeData& at(const Node* node) {
        // A slot is owned only by the node set in it at its table place.
        const int32_t i = node->index;
        if (i >= 0 && (size_t)i < slots.size() && slots[(size_t)i].owner == node) return slots[(size_t)i].data;
        if (atTablePlace(node)) {
            Slot& slot = slots[(size_t)node->index];
            if (slot.owner == node) return slot.data;
            // Set before the table renumbering put it in its place.
            if (SectionNodeData* found = others.find(node)) return *found;
            slot = Slot{node, SectionNodeData{}};
            return slot.data;
        }
        return others[node];
    }
    const SectionNodeData* find(const Node* node) {
        if (atTablePlace(node) && slots[(size_t)node->index].owner == node) return &slots[(size_t)node->index].data;
        return others.find(node);
    }
    void set(const Node* node, const SectionNodeData& data) {
        if (atTablePlace(node)) {
            // Drops what the node held before it had its table place, so that it does not keep two
            // sets of data.
            if (!others.empty()) others.erase(node);
            slots[(size_t)node->index] = Slot{node, data};
        } else {
            others[node] = data;
        }
    }
    void clear() {
        slots.clear();
        others.clear();
    }
} sectionData;

// The searches by position and by parents, kept fast for large models: each table entry
// sits in a grid cell of 16 times the coincidence tolerance, so a coincident point lies in
// the cells the tolerance box round the point overlaps (mostly one, at most eight); of the
// matches the first in table order is taken, as a search along the table would. A grid follows its table's appends and is
// built again when the table was emptied or replaced.
struct CellKey {
    int64_t i, j, k;
    bool operator==(const CellKey& o) const { return i == o.i && j == o.j && k == o.k; }
};
uint64_t cellHash(const CellKey& c) {
    // Mixed through all 64 bits: neighbouring cells of a regular block otherwise crowd
    // into a few buckets.
    uint64_t h = (uint64_t)c.i * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t)c.j + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= (uint64_t)c.k + 0x85157AF5ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}
// The occupied cells in one open-addressed block, each the head of a chain of its entries
// linked by table position: a cut fills it afresh with some hundred thousand points, and
// a block per cell made the allocator the larger cost.
struct CellTable {
    struct Cell {
        CellKey key;
        int32_t head = -1;  // -1: the cell is free
    };
    std::vector<Cell> cells;
    std::vector<int32_t> next;
    size_t used = 0;

    // Linear probing. The mask works because the size starts at 64 and doubles, and the loop ends
    // because add keeps at least half of the cells free.
    size_t placeOf(const CellKey& key) const {
        const size_t mask = cells.size() - 1;
        size_t at = (size_t)cellHash(key) & mask;
        while (cells[at].head >= 0 && !(cells[at].key == key)) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<Cell> old;
        old.swap(cells);
        // Just the heads move to new cells. The chains in next go by table position and remain as
        // they are.
        cells.assign(std::max<size_t>(64, old.size() * 2), Cell{});
        for (const Cell& c : old)
            if (c.head >= 0) cells[placeOf(c.key)] = c;
    }
    void add(const CellKey& key, int32_t entry) {
        // Grows before more than half would be occupied: with 64 cells, adding when 32 are in use
        // doubles the table to 128.
        if ((used + 1) * 2 > cells.size()) grow();
        if ((size_t)entry >= next.size()) next.resize(std::max<size_t>((size_t)entry + 1, next.size() * 2), -1);
        Cell& cell = cells[placeOf(key)];
        if (cell.head < 0) cell.key = key, ++used;
        // The new entry goes in front of the chain. As updateGrid adds entries in rising order, a
        // chain runs from high to low positions, and firstInGridAt relies on that to stop at its
        // lower bound.
        next[(size_t)entry] = cell.head;
        cell.head = entry;
    }
    // The first entry of the cell's chain, -1 when the cell is empty.
    int32_t first(const CellKey& key) const {
        if (cells.empty()) return -1;
        return cells[placeOf(key)].head;
    }
};
// The count and the last node record how far the table was read, and the size which cell width was
// used. These three tell whether the grid still matches its table; a different node at the last
// read position means the table was replaced.
struct PointGrid {
    CellTable cells;
    int32_t count = 0;
    const Node* last = nullptr;
    double size = 0;
    // A grid of the model nodes may hold only those in a box round the elements being cut:
    // every point those elements make lies inside it.
    bool boxed = false;
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};
PointGrid modelNodeGrid, newNodeGrid, vertexGrid;
namespace {
// Points by their two parents (the lower address first), in one open-addressed block
// kept from cut to cut.
template <typename Value>
struct ParentPairTable {
    struct Entry {
        const Node* low = nullptr;
        const Node* high = nullptr;
        Value value{};
    };
    std::vector<Entry> entries;
    size_t used = 0;

    // The pair must come with the lower address first, otherwise the same two nodes would be
    // looked for under another hash. A null low address marks a free entry.
    size_t placeOf(const Node* low, const Node* high) const {
        const size_t mask = entries.size() - 1;
        uint64_t h = (uint64_t)(uintptr_t)low * 0x9E3779B97F4A7C15ull;
        h ^= ((uint64_t)(uintptr_t)high + (h << 6) + (h >> 2)) * 0xBF58476D1CE4E5B9ull;
        size_t at = (size_t)(h ^ (h >> 29)) & mask;
        while (entries[at].low && !(entries[at].low == low && entries[at].high == high)) at = (at + 1) & mask;
        return at;
    }
    // Null when the pair is not held.
    const Value* find(const Node* low, const Node* high) const {
        if (entries.empty()) return nullptr;
        const Entry& e = entries[placeOf(low, high)];
        return e.low ? &e.value : nullptr;
    }
    void set(const Node* low, const Node* high, Value value) {
        if ((used + 1) * 2 > entries.size()) {
            std::vector<Entry> old;
            old.swap(entries);
            entries.assign(std::max<size_t>(1024, old.size() * 2), Entry{});
            for (const Entry& e : old)
                if (e.low) entries[placeOf(e.low, e.high)] = e;
        }
        Entry& e = entries[placeOf(low, high)];
        if (!e.low) ++used;
        // A pair already held gets the new value in place, and the number of used entries does not
        // rise.
        e = Entry{low, high, value};
    }
    void clear() {
        // Keeps the allocated size for the next cut, and skips the fill when nothing was entered.
        if (used) std::fill(entries.begin(), entries.end(), Entry{});
        used = 0;
    }
};
// The cut's points by their parents, kept from cut to cut.
struct CutPointLookup {
    // Holds the vertex's position in the section node table instead of its address, so a lookup
    // can compare it with the first-vertex mark.
    ParentPairTable<int32_t> vertexByParents;
    // The midpoint found or made for two nodes: the grids hold the same points until they
    // are reset, so a second search for the pair finds the same one.
    ParentPairTable<Node*> midpointByParents;
} cutPoints;
}  // namespace

CellKey cellOf(const double* p, double size) {
    // Rounded down so that cells have equal width on both sides of zero: at size 0.016, 0.05 falls
    // in cell 3 and -0.001 in cell -1. A cast would merge the two cells next to zero.
    return {(int64_t)std::floor(p[0] / size), (int64_t)std::floor(p[1] / size), (int64_t)std::floor(p[2] / size)};
}

// The lower limit keeps the division in cellOf away from zero when the tolerance is zero. A
// tolerance of 0.001 gives cells of 0.016.
double gridCellSize() { return 16.0 * std::max(CoincidenceTolerance, 1e-9); }

// False when the grid no longer follows the table and will be made afresh.
bool gridFollows(const PointGrid& grid, Node* const* table, int32_t count) {
    // A grid that has read nothing cannot disagree with the table, whatever its cell size.
    if (grid.count == 0) return true;
    return grid.size == gridCellSize() && count >= grid.count && table[grid.count - 1] == grid.last;
}

// Brings the grid up to the table's first `count` entries; `take` says which are searched.
template <typename Take>
void updateGrid(PointGrid& grid, Node* const* table, int32_t count, Take take) {
    double size = gridCellSize();
    // A changed tolerance, a shorter table or another node at the last read place makes the old
    // cells useless, so reading starts again from entry 0. The box is carried over because the
    // filter for model nodes reads it from the grid while the entries are added.
    if (grid.size != size || count < grid.count || (grid.count > 0 && table[grid.count - 1] != grid.last)) {
        PointGrid fresh;
        fresh.boxed = grid.boxed;
        std::copy(grid.low, grid.low + 3, fresh.low);
        std::copy(grid.high, grid.high + 3, fresh.high);
        grid = std::move(fresh);
    }
    grid.size = size;
    for (int32_t i = grid.count; i < count; ++i) {
        // The records lie apart: their reads are started ahead.
        if (i + 8 < count && table[i + 8]) __builtin_prefetch(table[i + 8]->screenCoordinates);
        // The filter and the coordinates are taken at the moment of entry. A node moved or given
        // another side later stays in its old cell until the grid is reset.
        if (table[i] && take(table[i])) grid.cells.add(cellOf(table[i]->screenCoordinates, size), i);
    }
    // Entries that were null or refused by the filter count as read too, so they are not offered
    // again.
    grid.count = count;
    grid.last = count > 0 ? table[count - 1] : nullptr;
}

// The first entry from `from` on whose current coordinates coincide with q; -1 when none.
int32_t firstInGridAt(const PointGrid& grid, Node* const* table, const double* q, int32_t from) {
    const double t = std::max(CoincidenceTolerance, 1e-9);
    const double below[3] = {q[0] - t, q[1] - t, q[2] - t}, above[3] = {q[0] + t, q[1] + t, q[2] + t};
    const CellKey lo = cellOf(below, grid.size), hi = cellOf(above, grid.size);
    int32_t best = -1;
    for (int64_t ci = lo.i; ci <= hi.i; ++ci)
        for (int64_t cj = lo.j; cj <= hi.j; ++cj)
            for (int64_t ck = lo.k; ck <= hi.k; ++ck) {
                // A chain runs from the latest entry back.
                for (int32_t i = grid.cells.first(CellKey{ci, cj, ck}); i >= from; i = grid.cells.next[(size_t)i])
                    if ((best < 0 || i < best) && isSamePoint(table[i]->screenCoordinates, q, CoincidenceTolerance))
                        best = i;
            }
    return best;
}

// Needed whenever nodes are freed: the parent tables go by address, and a new node at an old
// address would be taken for the former one.
void forgetSearches() {
    modelNodeGrid = PointGrid{};
    newNodeGrid = PointGrid{};
    vertexGrid = PointGrid{};
    cutPoints.vertexByParents.clear();
    cutPoints.midpointByParents.clear();
}

// Lattice points of the linear wedge and hexahedron: the corners' lattice places, the edge
// midpoints (lattice point, two nodes) and the face centres (lattice point, face a-b-c-d
// given as a, c, b, d), the hexahedron's body centre last, over its body diagonals.
const int8_t wedgeCorners[6] = {0, 2, 4, 9, 11, 13};
const int8_t wedgeMidpoints[9][3] = {{1, 0, 1}, {3, 1, 2}, {5, 2, 0}, {6, 0, 3}, {7, 1, 4},
                                     {8, 2, 5}, {10, 3, 4}, {12, 4, 5}, {14, 5, 3}};
const int8_t wedgeFaceCentres[3][5] = {{15, 0, 4, 1, 3}, {16, 1, 5, 2, 4}, {17, 2, 3, 0, 5}};
const int8_t hexahedronCorners[8] = {0, 2, 4, 6, 12, 14, 16, 18};
const int8_t hexahedronMidpoints[12][3] = {{1, 0, 1},  {3, 1, 2},  {5, 2, 3},  {7, 3, 0},  {8, 0, 4},  {9, 1, 5},
                                           {10, 2, 6}, {11, 3, 7}, {13, 4, 5}, {15, 5, 6}, {17, 6, 7}, {19, 7, 4}};
const int8_t hexahedronFaceCentres[7][5] = {{20, 0, 2, 1, 3}, {21, 0, 5, 1, 4}, {22, 1, 6, 2, 5}, {23, 2, 7, 3, 6},
                                            {24, 3, 4, 0, 7}, {26, 4, 6, 5, 7}, {25, 0, 6, 1, 7}};

struct SplitShape {
    const int8_t (*table)[4];
    int16_t count;
};

// Linear and quadratic twins share a table, because the linear corners are put at their places in
// the quadratic numbering. A null table with count 1 means the four nodes themselves; count 0
// means that the shape is not split.
SplitShape latticeSplitOf(int8_t nodeCount) {
    switch (nodeCount) {
    case 4: return {nullptr, 1};
    case 6:
    case 15: return {wedgeLatticeSplit, 24};
    case 8:
    case 20: return {hexahedronLatticeSplit, 40};
    case 10: return {quadraticTetrahedronSplit, 8};
    default: return {nullptr, 0};
    }
}

double distanceBetween(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// True when the diagonal a-c is the one the centre lies on.
bool centreOnFirstDiagonal(const double* a, const double* c, const double* b, const double* d, int32_t ia,
                           int32_t ic, int32_t ib, int32_t id) {
    double first = distanceBetween(a, c), second = distanceBetween(b, d);
    // The shorter diagonal wins. Diagonals within 1e-6 of each other are decided by the lowest
    // node index, so two elements naming the face in different orders still choose alike: with a =
    // 12, c = 30, b = 7 and d = 25 the lowest is b, and b-d is taken. The indices must therefore
    // be distinct and current.
    if (std::fabs(first - second) >= 1e-6) return first < second;
    int32_t lowest = std::min({ia, ic, ib, id});
    return lowest == ia || lowest == ic;
}

// Replaces the previous element's tetrahedra. The entries point at the nodes without copying them,
// so the points must live as long as the list is read.
void fillWorkList(const Element* element, Node* const* points, const int8_t (*table)[4], int16_t count) {
    for (int16_t t = 0; t < count; ++t) {
        SectionTetrahedron& r = TetraWorkList.tetrahedra[t];
        for (int c = 0; c < 4; ++c) r.nodes[c] = points[table ? table[t][c] : c];
        r.nodeCount = 4;
        r.parentElement = element;
    }
    TetraWorkList.count = count;
}

int8_t sideOfHeight(double height) {
    // Heights within the tolerance count as lying on the plane.
    if (std::fabs(height) < CoincidenceTolerance) return 0;
    return height > 0 ? 1 : -1;
}

// ---- The render split's vertices ----

void copyRenderVertex(Node* to, const Node* from) {
    for (int j = 0; j < 3; ++j) {
        to->coordinates[j] = from->coordinates[j];
        to->screenCoordinates[j] = from->screenCoordinates[j];
    }
    to->index = from->index;
    const SectionNodeData& d = sectionNodeData(from);
    setSectionNodeValues(to, d.isoValue, d.resultValue);
}

void averageRenderVertices(Node* to, const Node* a, const Node* b) {
    for (int j = 0; j < 3; ++j) {
        to->coordinates[j] = 0.5 * (a->coordinates[j] + b->coordinates[j]);
        to->screenCoordinates[j] = 0.5 * (a->screenCoordinates[j] + b->screenCoordinates[j]);
    }
    // Such a point has no table place, so its data go to the store for other nodes and cannot land
    // in a model node's slot.
    to->index = -1;
    const SectionNodeData& da = sectionNodeData(a);
    const SectionNodeData& db = sectionNodeData(b);
    setSectionNodeValues(to, 0.5 * (da.isoValue + db.isoValue), 0.5 * (da.resultValue + db.resultValue));
}

void makeRenderFaceCentre(Node* to, const Node* a, const Node* c, const Node* b, const Node* d) {
    if (centreOnFirstDiagonal(a->coordinates, c->coordinates, b->coordinates, d->coordinates, a->index, c->index,
                              b->index, d->index))
        averageRenderVertices(to, a, c);
    else
        averageRenderVertices(to, b, d);
}

}  // namespace

SectionNodeData& sectionNodeData(const Node* node) { return sectionData.at(node); }

// Looks without creating data. A node that names itself as a parent is not counted as split.
bool isSplitVertex(const Node* node) {
    const SectionNodeData* found = sectionData.find(node);
    if (!found) return false;
    Node* const* parents = found->parents;
    return parents[0] && parents[1] && parents[0] != node && parents[1] != node;
}

void setSectionNodeValues(const Node* node, double isoValue, double resultValue) {
    // Replaces the whole record: parents are cleared, so the node stops being a split vertex, and
    // the side returns to 0, the side that the midpoint search accepts among model nodes.
    sectionData.set(node, SectionNodeData{{nullptr, nullptr}, 0.0, resultValue, isoValue, 0});
}

void beginSectionMesh() {
    freeSectionMeshTables();
    // The data and the searches refer to nodes of the mesh freed above; kept on, they could be
    // matched with new nodes at the same addresses.
    sectionData.clear();
    forgetSearches();
    TetraWorkList.count = 0;
}

Node* createNewListNode() {
    ensureSectionNewNodeListCapacity();
    Node* n = createNodeRecord();
    sectionMeshTables.newNodes[sectionMeshTables.newNodeCount++] = n;
    return n;
}

// Brings the parents up to date first and then mixes their values: at t = 0.25, parents with 10
// and 20 give 12.5. The recursion ends at nodes without two parents, whose values stand, so a
// vertex must not be its own ancestor. The reference d stays valid although the calls below may
// add data.
void interpolateSplitVertex(Node* node) {
    SectionNodeData& d = sectionNodeData(node);
    if (!d.parents[0] || !d.parents[1]) return;
    for (Node* p : d.parents) interpolateSplitVertex(p);
    const SectionNodeData& a = sectionNodeData(d.parents[0]);
    const SectionNodeData& b = sectionNodeData(d.parents[1]);
    d.resultValue = (1 - d.t) * a.resultValue + d.t * b.resultValue;
    d.isoValue = (1 - d.t) * a.isoValue + d.t * b.isoValue;
}

namespace {

Node* findOrCreateMidpointNodeBySearch(Node* a, Node* b) {
    double q[3];
    for (int j = 0; j < 3; ++j) q[j] = 0.5 * (a->screenCoordinates[j] + b->screenCoordinates[j]);
    updateGrid(modelNodeGrid, modelTables.nodeTable, modelTables.nodeCount, [](const Node* n) {
        const PointGrid& g = modelNodeGrid;
        if (g.boxed)
            for (int j = 0; j < 3; ++j)
                if (n->screenCoordinates[j] < g.low[j] || n->screenCoordinates[j] > g.high[j]) return false;
        // Of the model nodes in the box, those with side 0 may serve as midpoints. The others are
        // passed over, even when one coincides with the point.
        return sectionNodeData(n).side == 0;
    });
    int32_t at = firstInGridAt(modelNodeGrid, modelTables.nodeTable, q, 0);
    if (at >= 0) return modelTables.nodeTable[at];
    SectionMeshTables& t = sectionMeshTables;
    auto every = [](const Node*) { return true; };
    updateGrid(newNodeGrid, t.newNodes, t.newNodeCount, every);
    at = firstInGridAt(newNodeGrid, t.newNodes, q, 0);
    if (at >= 0) return t.newNodes[at];
    Node* n = createNewListNode();
    for (int j = 0; j < 3; ++j) n->screenCoordinates[j] = q[j];
    // Comes after the coordinates are written, because the grid files the node by them.
    updateGrid(newNodeGrid, t.newNodes, t.newNodeCount, every);
    SectionNodeData& d = sectionNodeData(n);
    // The third current coordinate is the height from which the side is taken. The two zeros are
    // filled in by the interpolation that follows, which needs the parents and t set here.
    d = SectionNodeData{{a, b}, 0.5, 0.0, 0.0, sideOfHeight(q[2])};
    interpolateSplitVertex(n);
    return n;
}

}  // namespace

Node* findOrCreateMidpointNode(Node* a, Node* b) {
    // Ordered by address, so that edge a-b and edge b-a from two elements share one entry.
    const Node* low = std::min<const Node*>(a, b);
    const Node* high = std::max<const Node*>(a, b);
    // A grid made afresh may hold other points: what was found before no longer holds.
    if (!gridFollows(modelNodeGrid, modelTables.nodeTable, modelTables.nodeCount) ||
        !gridFollows(newNodeGrid, sectionMeshTables.newNodes, sectionMeshTables.newNodeCount))
        cutPoints.midpointByParents.clear();
    if (Node* const* found = cutPoints.midpointByParents.find(low, high)) return *found;
    Node* made = findOrCreateMidpointNodeBySearch(a, b);
    cutPoints.midpointByParents.set(low, high, made);
    return made;
}

// The centre is made as the midpoint of one chosen diagonal, so it carries that diagonal's two
// ends as parents. A neighbour that picks the same diagonal gets the same node from the pair
// table.
Node* findOrCreateFaceCentreNode(Node* a, Node* c, Node* b, Node* d) {
    if (centreOnFirstDiagonal(a->screenCoordinates, c->screenCoordinates, b->screenCoordinates, d->screenCoordinates,
                              a->index, c->index, b->index, d->index))
        return findOrCreateMidpointNode(a, c);
    return findOrCreateMidpointNode(b, d);
}

// Fills the work list and returns its length. The linear wedge and hexahedron get midpoints and
// centres, the quadratic ones just centres, and elements of 4 or 10 nodes use their own nodes.
// Points not found are added to the new node list, so the cut of a neighbour meets the same
// vertices. An unknown node count gives 0.
int16_t splitElementIntoSectionTetrahedra(const Element* element) {
    Node* const* nodes = element->nodes;
    Node* lattice[27];
    switch (element->nodeCount) {
    case 6:
        for (int k = 0; k < 6; ++k) lattice[wedgeCorners[k]] = nodes[k];
        for (auto& m : wedgeMidpoints) lattice[m[0]] = findOrCreateMidpointNode(nodes[m[1]], nodes[m[2]]);
        for (auto& f : wedgeFaceCentres)
            lattice[f[0]] = findOrCreateFaceCentreNode(nodes[f[1]], nodes[f[2]], nodes[f[3]], nodes[f[4]]);
        nodes = lattice;
        break;
    case 8:
        for (int k = 0; k < 8; ++k) lattice[hexahedronCorners[k]] = nodes[k];
        for (auto& m : hexahedronMidpoints) lattice[m[0]] = findOrCreateMidpointNode(nodes[m[1]], nodes[m[2]]);
        for (auto& f : hexahedronFaceCentres)
            lattice[f[0]] = findOrCreateFaceCentreNode(nodes[f[1]], nodes[f[2]], nodes[f[3]], nodes[f[4]]);
        nodes = lattice;
        break;
    case 15:
        std::copy(nodes, nodes + 15, lattice);
        for (int k = 0; k < 3; ++k)
            lattice[15 + k] = findOrCreateMidpointNode(nodes[quadraticWedgeCentres[k][0]], nodes[quadraticWedgeCentres[k][1]]);
        nodes = lattice;
        break;
    case 20:
        std::copy(nodes, nodes + 20, lattice);
        for (int k = 0; k < 7; ++k)
            lattice[20 + k] =
                findOrCreateMidpointNode(nodes[quadraticHexahedronCentres[k][0]], nodes[quadraticHexahedronCentres[k][1]]);
        nodes = lattice;
        break;
    default: break;
    }
    SplitShape shape = latticeSplitOf(element->nodeCount);
    fillWorkList(element, nodes, shape.table, shape.count);
    return shape.count;
}

// Same lattices as the section split, but without searches or new list nodes: added points are
// averaged into RenderVertexLattice, so neighbouring elements get separate copies. Corners of
// linear shapes are copied there as well, while quadratic shapes keep pointing at their own nodes.
// The list has to be used up before the next call.
int16_t splitElementIntoRenderTetrahedra(const Element* element) {
    Node* const* nodes = element->nodes;
    Node* lattice[27];
    Node* L = RenderVertexLattice;
    switch (element->nodeCount) {
    case 6:
        for (int k = 0; k < 6; ++k) copyRenderVertex(&L[wedgeCorners[k]], nodes[k]);
        for (auto& m : wedgeMidpoints) averageRenderVertices(&L[m[0]], nodes[m[1]], nodes[m[2]]);
        for (auto& f : wedgeFaceCentres) makeRenderFaceCentre(&L[f[0]], nodes[f[1]], nodes[f[2]], nodes[f[3]], nodes[f[4]]);
        for (int k = 0; k < 18; ++k) lattice[k] = &L[k];
        nodes = lattice;
        break;
    case 8:
        for (int k = 0; k < 8; ++k) copyRenderVertex(&L[hexahedronCorners[k]], nodes[k]);
        for (auto& m : hexahedronMidpoints) averageRenderVertices(&L[m[0]], nodes[m[1]], nodes[m[2]]);
        for (auto& f : hexahedronFaceCentres)
            makeRenderFaceCentre(&L[f[0]], nodes[f[1]], nodes[f[2]], nodes[f[3]], nodes[f[4]]);
        for (int k = 0; k < 27; ++k) lattice[k] = &L[k];
        nodes = lattice;
        break;
    case 15:
        std::copy(nodes, nodes + 15, lattice);
        for (int k = 0; k < 3; ++k) {
            averageRenderVertices(&L[15 + k], nodes[quadraticWedgeCentres[k][0]], nodes[quadraticWedgeCentres[k][1]]);
            lattice[15 + k] = &L[15 + k];
        }
        nodes = lattice;
        break;
    case 20:
        std::copy(nodes, nodes + 20, lattice);
        for (int k = 0; k < 7; ++k) {
            averageRenderVertices(&L[20 + k], nodes[quadraticHexahedronCentres[k][0]], nodes[quadraticHexahedronCentres[k][1]]);
            lattice[20 + k] = &L[20 + k];
        }
        nodes = lattice;
        break;
    default: break;
    }
    SplitShape shape = latticeSplitOf(element->nodeCount);
    fillWorkList(element, nodes, shape.table, shape.count);
    return shape.count;
}

// Writes plain numbers instead of nodes: x, y, z and the value for each of four corners. The
// values passed in come before the element's own, and with neither they are 0. The caller's array
// needs room for up to 40 tetrahedra, the 20-node case. Section data, the work list and the mesh
// stay untouched.
int16_t splitElementIntoValueTetrahedra(const Element* element, double (*out)[4][4], int16_t* count,
                                        const double* values) {
    if (!values) values = element->nodeValues;
    // Points by lattice index: the nodes, then the centre points of the quadratic shapes.
    double points[27][4];
    int16_t n = element->nodeCount;
    for (int16_t k = 0; k < n && k < 20; ++k) {
        for (int j = 0; j < 3; ++j) points[k][j] = element->nodes[k]->coordinates[j];
        points[k][3] = values ? values[k] : 0.0;
    }
    auto centre = [&](int to, int a, int b) {
        for (int j = 0; j < 4; ++j) points[to][j] = 0.5 * (points[a][j] + points[b][j]);
    };
    struct Part {
        const int8_t (*table)[4];
        int16_t rows;
    } parts[2] = {};
    static const int8_t single[1][4] = {{0, 1, 2, 3}};
    switch (n) {
    case 4: parts[0] = {single, 1}; break;
    case 6: parts[0] = {linearWedgeSplit, 3}; break;
    // Both forms are written, so the ten tetrahedra cover the hexahedron twice, once with each
    // choice of face diagonals. A sum of volumes over them is twice the element's.
    case 8: parts[0] = {hexahedronFormA, 5}, parts[1] = {hexahedronFormB, 5}; break;
    case 10: parts[0] = {quadraticTetrahedronSplit, 8}; break;
    case 15:
        for (int k = 0; k < 3; ++k) centre(15 + k, quadraticWedgeCentres[k][0], quadraticWedgeCentres[k][1]);
        parts[0] = {wedgeLatticeSplit, 24};
        break;
    case 20:
        for (int k = 0; k < 7; ++k) centre(20 + k, quadraticHexahedronCentres[k][0], quadraticHexahedronCentres[k][1]);
        parts[0] = {hexahedronLatticeSplit, 40};
        break;
    default: break;
    }
    int16_t written = 0;
    for (const Part& part : parts)
        for (int16_t t = 0; t < part.rows; ++t, ++written)
            for (int c = 0; c < 4; ++c)
                for (int j = 0; j < 4; ++j) out[written][c][j] = points[part.table[t][c]][j];
    *count = written;
    return written;
}

// Cuts the element's faces into triangles over its corner nodes, up to 12 for a hexahedron; nodes
// on edges are passed over. Flag k belongs to the edge from corner k to the next one, and is 0
// where that edge is a diagonal inside a face. In {0, 1, 3} of the hexahedron the flags {1, 0, 1}
// hide 1-3. An unknown node count gives none.
int16_t triangulateElementFacesWithEdgeFlags(const Element* element, EdgeFlaggedTriangle* triangles, int16_t* count) {
    static const int8_t tetrahedron[4][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 3}, {0, 3, 1}};
    static const int8_t quadraticTetrahedron[4][3] = {{0, 2, 4}, {0, 9, 2}, {2, 9, 4}, {0, 4, 9}};
    static const int8_t tetrahedronFlags[4][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    static const int8_t wedge[8][3] = {{0, 1, 2}, {3, 5, 4}, {0, 3, 1}, {1, 3, 4}, {1, 5, 2}, {1, 4, 5}, {0, 2, 5}, {0, 5, 3}};
    static const int8_t wedgeFlags[8][3] = {{1, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 1, 1},
                                            {0, 1, 1}, {1, 1, 0}, {1, 1, 0}, {0, 1, 1}};
    static const int8_t hexahedron[12][3] = {{0, 1, 3}, {1, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 1}, {1, 4, 5},
                                             {1, 6, 2}, {1, 5, 6}, {2, 6, 3}, {3, 6, 7}, {0, 3, 4}, {3, 7, 4}};
    static const int8_t hexahedronFlags[12][3] = {{1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                                                  {0, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    // Node numbers of the table entries: the quadratic wedge and hexahedron use their linear
    // twin's table over their corners.
    static const int8_t linearCorners[4] = {0, 1, 2, 3};
    static const int8_t quadraticTetrahedronNodes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int8_t wedgeCornerNodes[6] = {0, 1, 2, 3, 4, 5};
    static const int8_t quadraticWedgeCorners[6] = {0, 2, 4, 9, 11, 13};
    static const int8_t hexahedronCornerNodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    static const int8_t quadraticHexahedronCorners[8] = {0, 2, 4, 6, 12, 14, 16, 18};
    const int8_t(*table)[3] = nullptr;
    const int8_t(*flags)[3] = nullptr;
    const int8_t* corners = nullptr;
    int16_t n = 0;
    switch (element->nodeCount) {
    case 4: table = tetrahedron, flags = tetrahedronFlags, corners = linearCorners, n = 4; break;
    case 10: table = quadraticTetrahedron, flags = tetrahedronFlags, corners = quadraticTetrahedronNodes, n = 4; break;
    case 6: table = wedge, flags = wedgeFlags, corners = wedgeCornerNodes, n = 8; break;
    case 15: table = wedge, flags = wedgeFlags, corners = quadraticWedgeCorners, n = 8; break;
    case 8: table = hexahedron, flags = hexahedronFlags, corners = hexahedronCornerNodes, n = 12; break;
    case 20: table = hexahedron, flags = hexahedronFlags, corners = quadraticHexahedronCorners, n = 12; break;
    default: break;
    }
    for (int16_t t = 0; t < n; ++t) {
        EdgeFlaggedTriangle& r = triangles[t];
        for (int k = 0; k < 3; ++k) {
            // The table entry is a corner number, turned into the element's node number here:
            // corner 5 is node 5 of an 8-node element and node 14 of a 20-node one.
            r.nodes[k] = element->nodes[corners[table[t][k]]];
            r.edgeFlags[k] = (uint8_t)flags[t][k];
        }
        r.cleared = 0;
    }
    *count = n;
    return n;
}

// Sorts the corners above the level to the front of s and the rest to the back, then pairs one
// above with one below for each vertex. A value equal to the level counts as below. For values {1,
// -1, 2, -1} at level 0, s becomes {0, 2, 3, 1}; the triangles run over edges 0-3, 0-1, 2-3 and
// 0-1, 2-3, 2-1, two halves of one quadrilateral.
int16_t tetrahedronCutEdges(const double values[4], double level, int8_t edges[2][3][2]) {
    int8_t s[4];
    int front = 0, back = 3;
    for (int8_t k = 0; k < 4; ++k) {
        if (values[k] > level) s[front++] = k;
        else s[back--] = k;
    }
    auto put = [&](int triangle, int vertex, int above, int below) {
        edges[triangle][vertex][0] = s[above];
        edges[triangle][vertex][1] = s[below];
    };
    switch (front) {
    case 1: put(0, 0, 0, 1), put(0, 1, 0, 2), put(0, 2, 0, 3); return 1;
    case 2:
        put(0, 0, 0, 2), put(0, 1, 0, 3), put(0, 2, 1, 2);
        put(1, 0, 0, 3), put(1, 1, 1, 2), put(1, 2, 1, 3);
        return 2;
    case 3: put(0, 0, 0, 3), put(0, 1, 1, 3), put(0, 2, 2, 3); return 1;
    default: return 0;
    }
}

Node* findSectionVertexByParents(const Node* a, const Node* b) {
    const SectionMeshTables& t = sectionMeshTables;
    const int32_t* held = cutPoints.vertexByParents.find(std::min(a, b), std::max(a, b));
    if (!held || *held < 0) return nullptr;
    const int32_t i = *held;
    // A vertex before the mark belongs to an earlier cut, and one past the count to a table since
    // emptied. The parents are compared again below, because the vertex at that place may have
    // been given other ones.
    if (i < std::max(0, t.firstVertexMark) || i >= t.nodeCount) return nullptr;
    Node* v = t.nodes[i];
    const SectionNodeData& d = sectionNodeData(v);
    bool same = (d.parents[0] == a && d.parents[1] == b) || (d.parents[0] == b && d.parents[1] == a);
    return same ? v : nullptr;
}

Node* findSectionVertexAt(const double currentCoordinates[3]) {
    const SectionMeshTables& t = sectionMeshTables;
    updateGrid(vertexGrid, t.nodes, t.nodeCount, [](const Node*) { return true; });
    int32_t at = firstInGridAt(vertexGrid, t.nodes, currentCoordinates, std::max(0, t.firstVertexMark));
    return at >= 0 ? t.nodes[at] : nullptr;
}

// Position in the current coordinates decides whether a vertex is shared. A vertex found keeps its
// model coordinates, and those passed in serve just a new one. Its index is its place in the
// section node table, which the parent lookup and later numbering use.
Node* findOrCreateSectionVertexAt(const double coordinates[3], const double currentCoordinates[3]) {
    if (Node* v = findSectionVertexAt(currentCoordinates)) return v;
    Node* v = createSectionNode();
    for (int j = 0; j < 3; ++j) {
        v->coordinates[j] = coordinates[j];
        v->screenCoordinates[j] = currentCoordinates[j];
    }
    v->index = sectionMeshTables.nodeCount;
    sectionMeshTables.nodes[sectionMeshTables.nodeCount++] = v;
    setSectionNodeValues(v, 0.0, 0.0);
    return v;
}

Node* findOrCreateLevelVertex(Node* a, Node* b, double level) {
    if (Node* v = findSectionVertexByParents(a, b)) return v;
    const SectionNodeData& da = sectionNodeData(a);
    const SectionNodeData& db = sectionNodeData(b);
    double delta = db.isoValue - da.isoValue;
    // For level 0 between values -1 and 3, t is 0.25, counted from a. When the values differ by
    // less than 1e-6 the quotient would be unreliable, and the middle of the edge is taken.
    double t = std::fabs(delta) >= 1e-6 ? (level - da.isoValue) / delta : 0.5;
    double p[3], q[3];
    for (int j = 0; j < 3; ++j) {
        p[j] = (1 - t) * a->coordinates[j] + t * b->coordinates[j];
        q[j] = (1 - t) * a->screenCoordinates[j] + t * b->screenCoordinates[j];
    }
    Node* v = findOrCreateSectionVertexAt(p, q);
    // The search by position can return an end node itself. Giving it parents that include itself
    // would make interpolateSplitVertex run without end.
    if (v != a && v != b) {
        SectionNodeData& d = sectionNodeData(v);
        d.parents[0] = a, d.parents[1] = b;
        cutPoints.vertexByParents.set(std::min<const Node*>(a, b), std::max<const Node*>(a, b), v->index);
        d.t = t;
        d.isoValue = level;
        interpolateSplitVertex(v);
        // Set again because the interpolation overwrites it with a mix of the parents' values,
        // which differs by rounding, or by more when t fell back to 0.5.
        d.isoValue = level;
    }
    return v;
}

bool areThreeVerticesDistinct(const Node* a, const Node* b, const Node* c) { return a != b && b != c && a != c; }

RenderFace* appendSectionFace() {
    ensureSectionFaceTableCapacity();
    RenderFace* face = allocateArray<RenderFace>(1);
    sectionMeshTables.faces[sectionMeshTables.faceCount++] = face;
    return face;
}

// Appends up to two triangles for the tetrahedron and returns how many were added. The iso value
// of its nodes must be up to date, midpoints included. The faces refer back to the element that
// the tetrahedron was split from.
int16_t cutTetrahedronAtLevel(SurfaceMesh* surface, const SectionTetrahedron& tetrahedron, double level) {
    double values[4];
    for (int c = 0; c < 4; ++c) values[c] = sectionNodeData(tetrahedron.nodes[c]).isoValue;
    int8_t edges[2][3][2];
    int16_t triangles = tetrahedronCutEdges(values, level, edges);
    int16_t added = 0;
    for (int16_t t = 0; t < triangles; ++t) {
        Node* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = findOrCreateLevelVertex(tetrahedron.nodes[edges[t][k][0]], tetrahedron.nodes[edges[t][k][1]], level);
        // Edges that cross the level close to a shared corner can yield one merged vertex, which
        // leaves a triangle without area. It is skipped; its vertices stay in the table for
        // neighbours.
        if (!areThreeVerticesDistinct(v[0], v[1], v[2])) continue;
        RenderFace* face = appendSectionFace();
        face->surface = surface;
        face->element = const_cast<Element*>(tetrahedron.parentElement);
        for (int k = 0; k < 3; ++k) face->vertices[k] = v[k];
        ++added;
    }
    return added;
}

// Works on the vertices from first up to, but not including, end, clipped to the table. The offset
// is taken off the current coordinates in place, so a range must pass through once. The rows of
// PlaneFrame are the plane's axes, and the sum replaces the model coordinates that interpolation
// gave.
void transformPointsFromPlaneFrame(int32_t first, int32_t end) {
    first = std::max(first, 0);
    end = std::min(end, sectionMeshTables.nodeCount);
    for (int32_t i = first; i < end; ++i) {
        Node* v = sectionMeshTables.nodes[i];
        double q[3];
        for (int j = 0; j < 3; ++j) v->screenCoordinates[j] -= clipPlaneFrameOffset[j];
        for (int j = 0; j < 3; ++j) q[j] = v->screenCoordinates[j];
        for (int j = 0; j < 3; ++j) v->coordinates[j] = PlaneFrame[0][j] * q[0] + PlaneFrame[1][j] * q[1] + PlaneFrame[2][j] * q[2];
    }
}

int32_t cutVolumeElementsByClipPlane(SurfaceMesh* surface, SectionElementFilter filter, void* context) {
    // The node data slots and the tie between equal face diagonals both depend on the index being
    // the table position.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]) modelTables.nodeTable[i]->index = i;
    bool anySelected = false;
    // One selected volume mesh is enough to limit the cut to the selected ones; with none selected
    // all take part.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) anySelected = anySelected || modelTables.volumeMeshTable[v]->selected;
    const Stage* stage = analysisSettings.staged ? stageTables.currentStage : nullptr;
    // The elements the level runs through, and the box of their nodes.
    std::vector<const Element*> crossed;
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || volume->kindCode == interfaceVolumeCode || (anySelected && !volume->selected)) continue;
        if (stage && !stageHoldsVolumeMesh(stage, volume)) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* element = volume->elements[e];
            // The node records lie far apart: the reads of the elements ahead are started
            // early so that they are not waited for one after another.
            if (e + 8 < volume->elementCount && volume->elements[e + 8])
                __builtin_prefetch(volume->elements[e + 8]->nodes);
            if (e + 4 < volume->elementCount && volume->elements[e + 4])
                for (int32_t k = 0; k < volume->elements[e + 4]->nodeCount; ++k)
                    __builtin_prefetch(&volume->elements[e + 4]->nodes[k]->index);
            if (!element) continue;
            int32_t above = 0;
            // Same strict test as in tetrahedronCutEdges: a node on the plane counts as below. An
            // element that touches the plane from below is left out, one that touches it from
            // above is cut.
            for (int32_t k = 0; k < element->nodeCount; ++k) above += sectionNodeData(element->nodes[k]).isoValue > 0.0;
            if (above == 0 || above == element->nodeCount) continue;
            crossed.push_back(element);
            for (int32_t k = 0; k < element->nodeCount; ++k)
                for (int j = 0; j < 3; ++j) {
                    low[j] = std::min(low[j], element->nodes[k]->screenCoordinates[j]);
                    high[j] = std::max(high[j], element->nodes[k]->screenCoordinates[j]);
                }
        }
    }
    // A model node the cut meets lies within the tolerance of that box.
    const double margin = 2.0 * std::max(CoincidenceTolerance, 1e-9);
    // The old grid has to go before the box is set, since updateGrid would otherwise go on from
    // entries chosen without this box. The remembered midpoints were found through that grid and
    // go with it.
    modelNodeGrid = PointGrid{};
    cutPoints.midpointByParents.clear();
    modelNodeGrid.boxed = true;
    for (int j = 0; j < 3; ++j) modelNodeGrid.low[j] = low[j] - margin, modelNodeGrid.high[j] = high[j] + margin;
    int32_t added = 0;
    for (const Element* element : crossed) {
        if (filter && !filter(element, context)) continue;
        // The filter is asked just for elements that the level crosses. The tetrahedra are cut at
        // once, because the next split overwrites the work list.
        int16_t count = splitElementIntoSectionTetrahedra(element);
        for (int16_t t = 0; t < count; ++t) added += cutTetrahedronAtLevel(surface, TetraWorkList.tetrahedra[t], 0.0);
    }
    // A grid limited to this box would miss model nodes elsewhere, so later midpoint searches
    // start from a fresh one.
    modelNodeGrid = PointGrid{};
    cutPoints.midpointByParents.clear();
    return added;
}

// Gives the section's vertices one auxiliary record each and links the faces to them. Vertex i
// must find its record at place i of the list, so the numbering and the records are made in the
// same loop, and the list has to be empty when that loop starts.
void attachSectionVertexData() {
    SectionMeshTables& t = sectionMeshTables;
    reserveAuxiliaryVertexList(-1);
    reserveAuxiliaryVertexList(t.nodeCount);
    RenderFaceListRecord& list = renderFaceList;
    for (int32_t i = 0; i < t.nodeCount; ++i) {
        t.nodes[i]->index = i;
        AuxiliaryVertex* record = allocateArray<AuxiliaryVertex>(1);
        *record = AuxiliaryVertex{};
        list.auxiliaryVertices[list.auxiliaryVertexCount++] = record;
    }
    for (int32_t f = 0; f < t.faceCount; ++f) {
        RenderFace* face = static_cast<RenderFace*>(t.faces[f]);
        for (int k = 0; k < 3; ++k) {
            // Relies on the numbering done above. A missing vertex or an index outside the table
            // leaves the face's link null.
            int32_t at = face->vertices[k] ? face->vertices[k]->index : -1;
            face->auxiliaryVertices[k] = at >= 0 && at < t.nodeCount ? list.auxiliaryVertices[at] : nullptr;
        }
    }
}
