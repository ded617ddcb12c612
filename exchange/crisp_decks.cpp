// The CRISP writers: fixed columns by the runtime's formatted output. Vertex nodes are all
// the nodes of 8-node hexahedra, the corners of 20-node ones; mid-side nodes follow them.
#include "exchange/crisp_decks.h"

#include "exchange/text_mesh_model.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_conditions.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"

namespace {

// Both tables assume the stored 20-node order alternates corner and mid-side nodes at 0 to 7 and
// again at 12 to 19, with four mid-side nodes at 8 to 11 between them.
const int cornerPositions[8] = {0, 2, 4, 6, 12, 14, 16, 18};
// Corners come first, then the twelve mid-side nodes: output slot 0 reads position 0, slot 8 reads
// position 1, and slot 16 reads position 8.
const int fullOrder[20] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};

// Looks at element 0 alone, which holds only because collectCrispMesh refuses a mix of node
// counts. A mesh without elements counts as 8-node.
bool isQuadratic(const CrispMesh& m) { return !m.elements.empty() && m.elements[0].nodes.size() == 20; }

std::vector<bool> vertexNodes(const CrispMesh& m) {
    // In an 8-node mesh even a node that no element uses counts as a vertex. In a 20-node mesh
    // such a node stays false and is listed with the mid-side nodes.
    if (!isQuadratic(m)) return std::vector<bool>(m.nodes.size(), true);
    std::vector<bool> vertex(m.nodes.size(), false);
    for (const auto& e : m.elements)
        for (int p : cornerPositions) vertex[(size_t)e.nodes[(size_t)p]] = true;
    return vertex;
}

void append(std::string& out, const char* format, auto... values) {
    // One call holds at most 255 characters; more is cut without a sign, so long lines are built
    // up field by field, and the base name is added to the text directly.
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    out += line;
}

// Mid-side nodes per element, not in the whole mesh: 20 - 8 = 12.
int32_t midsideCount(const CrispMesh& m) { return isQuadratic(m) ? 12 : 0; }

// Lines of numbers, ten to a line, each " %10d", closed by a line end.
void appendInTens(std::string& out, const std::vector<int32_t>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        append(out, " %10d", (int)values[i]);
        // When the count is a multiple of ten, the closing line end leaves an empty line: 20
        // values give two full lines and a blank one. An empty list gives just the blank line.
        if ((i + 1) % 10 == 0) out += "\n";
    }
    out += "\n";
}

}  // namespace

// The cast comes before the product because f * (f + 1) leaves the 32-bit range once f passes
// about 46,000. For f = 24 the result is 300 + 48 + 502 = 850.
int64_t crispCoreWords(int32_t f) { return (int64_t)f * (f + 1) / 2 + 2 * (int64_t)f + 502; }

// Two passes: the first finds the last element that uses each node, the second lets nodes enter at
// their first element and leave after their last. Two 8-node elements sharing four nodes in 3-D
// give 24, then 12 after the first element's own nodes leave, then 24 again, so the widest is 24.
// Supports are not looked at, so held freedoms count too.
int32_t computeCrispFrontWidth(const CrispMesh& m) {
    std::vector<int32_t> last(m.nodes.size(), -1);
    for (size_t e = 0; e < m.elements.size(); ++e)
        for (int32_t n : m.elements[e].nodes) last[(size_t)n] = (int32_t)e;
    std::vector<bool> active(m.nodes.size(), false);
    int32_t front = 0, widest = 0;
    for (size_t e = 0; e < m.elements.size(); ++e) {
        for (int32_t n : m.elements[e].nodes)
            if (!active[(size_t)n]) {
                active[(size_t)n] = true;
                front += m.dimension;
            }
        // The width is taken while all nodes of the element are in the front, so this must stay
        // between the entering and the leaving loop.
        widest = std::max(widest, front);
        // The active test keeps a node that is listed twice in one element from being subtracted
        // twice.
        for (int32_t n : m.elements[e].nodes)
            if (last[(size_t)n] == (int32_t)e && active[(size_t)n]) {
                active[(size_t)n] = false;
                front -= m.dimension;
            }
    }
    return widest;
}

bool collectCrispMesh(CrispMesh& m, std::string& refusal) {
    // Whatever the caller's mesh held is discarded, also when the call ends in a refusal.
    m = CrispMesh{};
    // The name ends at its first dot, so "a.b.c" becomes "a". Without a dot, find gives npos and
    // substr keeps the whole name.
    m.baseName = modelFileName[0] ? std::string(modelFileName).substr(0, std::string(modelFileName).find('.')) : "untitled";
    // Any setting other than 2 is treated as 3-D.
    m.dimension = analysisSettings.analysisDimension == 2 ? 2 : 3;
    std::unordered_map<const Node*, int32_t> position;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) position[modelTables.nodeTable[i]] = i;
    // Set positions are stored from 1 so that 0 stays free to mean no set, here and for the
    // boundary sets below.
    std::unordered_map<const PropertySet*, int32_t> property;
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        property[attributeSetTables.propertySetTable[i]] = i + 1;
    std::unordered_map<const BoundarySet*, int32_t> boundary;
    for (int32_t i = 0; i < attributeSetTables.boundarySetCount; ++i)
        boundary[attributeSetTables.boundarySetTable[i]] = i + 1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        m.nodes.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
        auto b = boundary.find(n->boundarySet);
        m.boundarySet.push_back(b == boundary.end() ? 0 : b->second);
        std::array<bool, 3> held{};
        // A direction is held where dofFree is 0. The set pointer is part of the loop condition,
        // so a node without a boundary set is never dereferenced and stays free in all directions.
        for (int k = 0; k < 3 && n->boundarySet; ++k) held[(size_t)k] = n->boundarySet->dofFree[k] == 0;
        m.fixed.push_back(held);
    }
    // Elements of all volumes go into one list, volume by volume. The writers number elements by
    // their place in this list, and the front width depends on the same order.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* el = volume->elements[e];
            CrispMesh::Element out;
            for (int k = 0; k < el->nodeCount; ++k) out.nodes.push_back(position[el->nodes[k]]);
            auto p = property.find(el->propertySet);
            out.property = p == property.end() ? 0 : p->second;
            m.elements.push_back(std::move(out));
        }
    }
    // Must come before the node count is read from element 0.
    if (m.elements.empty()) {
        refusal = "No volume meshes.";
        return false;
    }
    // The first element sets the count that all others must match, so 8-node and 20-node elements
    // cannot occur together.
    size_t n = m.elements[0].nodes.size();
    for (const auto& e : m.elements)
        if ((n != 8 && n != 20) || e.nodes.size() != n) {
            refusal = "CRISP files take meshes of 8-node or of 20-node hexahedra only.";
            m.elements.clear();
            return false;
        }
    // Needs the complete element list; the input summary and the geometry input read the stored
    // value and do not compute it again.
    m.frontWidth = computeCrispFrontWidth(m);
    return true;
}

namespace {

// Equation of each node's freedom, -1 where it is held.
std::vector<std::array<int32_t, 3>> numberCrispEquations(const CrispMesh& m, int32_t* count) {
    std::vector<std::array<int32_t, 3>> equation(m.nodes.size(), {-1, -1, -1});
    int32_t next = 0;
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int k = 0; k < m.dimension; ++k)
            if (i >= m.fixed.size() || !m.fixed[i][(size_t)k]) equation[i][(size_t)k] = next++;
    *count = next;
    return equation;
}

}  // namespace

int32_t crispEquationCount(const CrispMesh& m) {
    int32_t count = 0;
    numberCrispEquations(m, &count);
    return count;
}

int64_t crispProfileEntries(const CrispMesh& m) {
    int32_t count = 0;
    std::vector<std::array<int32_t, 3>> equation = numberCrispEquations(m, &count);
    std::vector<int32_t> low((size_t)count);
    // Each column starts at its own diagonal, so an equation that no element couples still adds
    // one entry.
    for (int32_t q = 0; q < count; ++q) low[(size_t)q] = q;
    for (const auto& e : m.elements) {
        // Starts above every valid equation. If all freedoms of the element are held it keeps that
        // value, and the next loop changes nothing.
        int32_t smallest = count;
        for (int32_t n : e.nodes)
            for (int k = 0; k < m.dimension; ++k)
                if (equation[(size_t)n][(size_t)k] >= 0) smallest = std::min(smallest, equation[(size_t)n][(size_t)k]);
        for (int32_t n : e.nodes)
            for (int k = 0; k < m.dimension; ++k)
                if (int32_t q = equation[(size_t)n][(size_t)k]; q >= 0) low[(size_t)q] = std::min(low[(size_t)q], smallest);
    }
    int64_t total = 0;
    // Column q reaches from low[q] to q, both included. A single 8-node element with 24 free
    // freedoms has low = 0 throughout, so the total is 1 + 2 + ... + 24 = 300.
    for (int32_t q = 0; q < count; ++q) total += q - low[(size_t)q] + 1;
    return total;
}

std::string writeCrispInputSummary(const CrispMesh& m) {
    std::vector<bool> vertex = vertexNodes(m);
    int32_t v = (int32_t)std::count(vertex.begin(), vertex.end(), true);
    int32_t n = (int32_t)m.nodes.size(), e = (int32_t)m.elements.size();
    std::string out = "          ====================\n          Input Data for CRISP\n"
                      "          Created by Quadrivel\n          ====================\n\n";
    out += m.baseName + "\n" + "Link Number =0\n";
    append(out, "Total Number of Vertex Node                  %10d\n", (int)v);
    append(out, "Total Number of Elements                     %10d\n", (int)e);
    append(out, "Max. Number of Vertex Node in an Element     %10d\n", 8);
    append(out, "Element Type with Max. Number of Nodes       %10d\n", 8);
    append(out, "Spatial Dimension                            %10d\n", (int)m.dimension);
    append(out, "Plotting Code                                %10d\n", 0);
    // Nodes keep their table position as number in this file, so corners of a 20-node mesh may be
    // numbered with gaps up to n, not just up to v.
    append(out, "Maximum Value of Vertex Node Number          %10d\n", (int)n);
    append(out, "Maximum Value of Element Number   \t\t      %10d\n", (int)e);
    append(out, "Max Number of Displacement Nodes Along Side  %10d\n", 1);
    append(out, "Max Number of Pore Pressure Nodes Along Side %10d\n", 0);
    append(out, "Max Number of Curved Sides(Dispalcement)     %10d\n", 0);
    append(out, "Max Number of Curved Sides(Pore Pressure)    %10d\n", 0);
    auto appendNode = [&](int32_t i) {
        const auto& p = m.nodes[(size_t)i];
        append(out, "%10d %10.3f %10.3f %10.3f\n", (int)i + 1, p[0], p[1], p[2]);
    };
    out += "\n\nCoordinates of Vertex\n\n";
    for (int32_t i = 0; i < n; ++i)
        if (vertex[(size_t)i]) appendNode(i);
    out += "\n\nOptimized Solution Order of Elements\n\n";
    // Elements are listed in the mesh's own order, 1 to e, the order for which frontWidth was
    // computed. The break precedes every group of eight, the first included.
    for (int32_t i = 0; i < e; ++i) {
        if (i % 8 == 0) out += "\n";
        append(out, "%10d", (int)i + 1);
    }
    append(out, "\n\nIRNFR %10d\n\n", 0);
    // A null `order` takes the nodes as stored. The second column is 8 in both listings, also when
    // 20 nodes follow.
    auto appendElement = [&](int32_t i, const int* order, int count) {
        const auto& el = m.elements[(size_t)i];
        append(out, "%10d %10d %10d", (int)i + 1, 8, (int)el.property);
        for (int k = 0; k < count; ++k) append(out, " %10d", (int)el.nodes[(size_t)(order ? order[k] : k)] + 1);
        out += "\n";
    };
    for (int32_t i = 0; i < e; ++i) appendElement(i, isQuadratic(m) ? cornerPositions : nullptr, 8);
    // An 8-node mesh has no mid-side nodes, so it skips these sections and goes straight to the
    // totals.
    if (isQuadratic(m)) {
        out += "\n\nCoordinates of Displacement Nodes Along Element Sides\n\n";
        for (int32_t i = 0; i < n; ++i)
            if (!vertex[(size_t)i]) appendNode(i);
        const int32_t f = m.frontWidth;
        append(out, "\n\nMaximum Front Width For Solution %d DOF\n", (int)f);
        // Only the triangular part F (F + 1) / 2, without the further terms that crispCoreWords
        // adds.
        append(out, "Minimum Core Required to Solve Equations %lld Words (frontal solver)\n", (long long)f * (f + 1) / 2);
        append(out, "Additional Core Required for Incore Solution %lld Words (skyline solver)\n\n",
               (long long)crispProfileEntries(m));
        out += "\n\nElement Material Type and Node Numbers\n\n";
        for (int32_t i = 0; i < e; ++i) appendElement(i, fullOrder, 20);
    }
    append(out, "\n\nTotal Number of Nodes %10d\n", (int)n);
    // Counts free freedoms only, while the node total above includes every node.
    append(out, "\n\nTotal DOF in Solution %10d\n", (int)crispEquationCount(m));
    return out;
}

bool exportCrispFormat(int32_t format, const char* path) {
    CrispMesh mesh;
    std::string refusal;
    // An unknown format fails without a notice. The check also lets the last branch of the choice
    // below stand for format 4 alone.
    if (format < 1 || format > 4) return false;
    if (!collectCrispMesh(mesh, refusal)) {
        reportNotice(refusal.c_str());
        return false;
    }
    std::string text = format == 1   ? writeCrispVertexModel(mesh)
                       : format == 2 ? writeCrispInputSummary(mesh)
                       : format == 3 ? writeCrispGeometryInput(mesh)
                                     : writeNodeElementTable(mesh);
    return writeTextBesideAndRename(path, text);
}

std::string writeCrispVertexModel(const CrispMesh& m) {
    std::vector<bool> vertex = vertexNodes(m);
    int32_t v = (int32_t)std::count(vertex.begin(), vertex.end(), true);
    int32_t n = (int32_t)m.nodes.size(), e = (int32_t)m.elements.size();
    // The guard lets the writer take a mesh without elements.
    int32_t maxNodes = m.elements.empty() ? 0 : (int32_t)m.elements[0].nodes.size();
    std::string out = m.baseName + "\n" + "0    4.301\n";
    append(out, "%10d %10d %10d %10d %10d %10d\n", (int)v, (int)e, (int)maxNodes, (int)maxNodes, (int)m.dimension, 0);
    append(out, "%10d %10d\n", (int)n, (int)e);
    append(out, "%10d %10d %10d %10d %10d %10d %10d %10d %10d %10d\n", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    append(out, "%10d %10d %10d %10d\n", 1, 0, 0, 0);
    // Vertex nodes keep their table numbers, gaps included, and the element lines below refer to
    // the same numbers. Mid-side nodes appear in neither.
    for (int32_t i = 0; i < n; ++i)
        if (vertex[(size_t)i])
            append(out, "%10d %10.3f %10.3f %10.3f\n", (int)i + 1, m.nodes[(size_t)i][0], m.nodes[(size_t)i][1],
                   m.nodes[(size_t)i][2]);
    append(out, "%10d\n", 0);
    for (int32_t i = 0; i < e; ++i) {
        const auto& el = m.elements[(size_t)i];
        append(out, "%10d %10d %10d", (int)i + 1, 8, (int)el.property);
        for (int k = 0; k < 8; ++k)
            append(out, " %10d", (int)el.nodes[(size_t)(isQuadratic(m) ? cornerPositions[k] : k)] + 1);
        out += "\n";
    }
    return out;
}

std::string writeCrispGeometryInput(const CrispMesh& m) {
    std::vector<bool> vertex = vertexNodes(m);
    int32_t n = (int32_t)m.nodes.size(), e = (int32_t)m.elements.size();
    int32_t v = (int32_t)std::count(vertex.begin(), vertex.end(), true);
    // Mid-side numbers start at 751 or later, however few vertices there are. One 20-node element
    // has v = 8 and b = 750, so its mid-side nodes get 751 to 762.
    int32_t b = std::max(v, 750);
    // Vertex nodes 1 to V, mid-side nodes from B + 1, each in table order.
    std::vector<int32_t> number((size_t)n);
    // Table positions in output order. The coordinates, the node map, the number list and the
    // freedom lines all follow it and must agree.
    std::vector<int32_t> written;
    int32_t nextVertex = 1, nextMid = b + 1;
    for (int32_t i = 0; i < n; ++i)
        if (vertex[(size_t)i]) number[(size_t)i] = nextVertex++, written.push_back(i);
    for (int32_t i = 0; i < n; ++i)
        if (!vertex[(size_t)i]) number[(size_t)i] = nextMid++, written.push_back(i);
    // The length of the node map: 750 + 12 = 762 for that single element, and just b for an 8-node
    // mesh.
    int32_t h = b + (n - v);
    int32_t maxNodes = e > 0 ? (int32_t)m.elements[0].nodes.size() : 0;
    int32_t f = m.frontWidth;
    long long c = crispCoreWords(f);
    std::string out = "0    2000.4   1\n";
    append(out, "%10d %10d %10d %10d %10d %10d %10d %10d\n", (int)n, (int)v, (int)n, (int)m.dimension, (int)h, (int)b,
           (int)h, (int)midsideCount(m));
    append(out, "%10d %10d\n", (int)e, (int)e);
    append(out, "%10d %10d %10d %10d %10d %10d\n", (int)(m.dimension * n), (int)m.dimension, (int)maxNodes, 21, 40, 20);
    // The first value never falls below 2000: one 20-node element in 3-D needs 60 and gets 2000, a
    // hundred need 6000.
    append(out, "%10d %10d %10lld %10lld\n", (int)std::max(maxNodes * e * m.dimension, 2000), (int)f, c, c);
    // Forty values in four lines of ten, all 0 but the eighth, which is the element count.
    for (int i = 0; i < 40; ++i) {
        append(out, "%10d ", i == 7 ? (int)e : 0);
        if ((i + 1) % 10 == 0) out += "\n";
    }
    out += "\n";
    for (int32_t i : written) {
        const auto& p = m.nodes[(size_t)i];
        if (m.dimension == 2) append(out, "%10d %10.3f %10.3f\n", (int)number[(size_t)i], p[0], p[1]);
        else append(out, "%10d %10.3f %10.3f %10.3f\n", (int)number[(size_t)i], p[0], p[1], p[2]);
    }
    for (int32_t i = 0; i < e; ++i) {
        const auto& el = m.elements[(size_t)i];
        append(out, "%10d %10d", (int)i + 1, (int)el.property);
        if (isQuadratic(m))
            for (int k : fullOrder) append(out, " %10d", (int)number[(size_t)el.nodes[(size_t)k]]);
        else
            for (int k = 0; k < 8; ++k) append(out, " %10d", (int)number[(size_t)el.nodes[(size_t)k]]);
        out += "\n";
    }
    // The node map: the written position of the node of each number, 0 for none.
    std::vector<int32_t> map((size_t)h, 0);
    // Numbers start at 1, hence the shift. For the single 20-node element, entries 1 to 8 hold 1
    // to 8, entries 9 to 750 stay 0, and entry 751 holds 9.
    for (size_t w = 0; w < written.size(); ++w) map[(size_t)number[(size_t)written[w]] - 1] = (int32_t)w + 1;
    appendInTens(out, map);
    std::vector<int32_t> elements((size_t)e);
    for (int32_t i = 0; i < e; ++i) elements[(size_t)i] = i + 1;
    appendInTens(out, elements);
    std::vector<int32_t> numbers;
    // The reverse of the map: the number of each node in written order, with no zeros for the gap.
    for (int32_t i : written) numbers.push_back(number[(size_t)i]);
    appendInTens(out, numbers);
    appendInTens(out, elements);
    appendInTens(out, std::vector<int32_t>((size_t)e, 8));
    int32_t dof = 0;
    for (size_t w = 0; w < written.size(); ++w) {
        // Every freedom is numbered here, held ones too, so the last number is n times the
        // dimension, unlike the count from crispEquationCount.
        for (int k = 0; k < m.dimension; ++k) append(out, " %10d", (int)++dof);
        out += "\n";
    }
    return out;
}

std::string writeNodeElementTable(const CrispMesh& m) {
    std::vector<bool> vertex = vertexNodes(m);
    int32_t n = (int32_t)m.nodes.size(), e = (int32_t)m.elements.size();
    int32_t v = (int32_t)std::count(vertex.begin(), vertex.end(), true);
    // Element lines and node lines alike number the vertex nodes first, then the mid-side ones.
    std::vector<int32_t> number((size_t)n);
    // No gap is left here, unlike in the geometry input: the mid-side nodes of a single 20-node
    // element get 9 to 20.
    int32_t next = 1;
    for (int32_t i = 0; i < n; ++i)
        if (vertex[(size_t)i]) number[(size_t)i] = next++;
    for (int32_t i = 0; i < n; ++i)
        if (!vertex[(size_t)i]) number[(size_t)i] = next++;
    std::string out;
    append(out, " %10d  %10d  %10d  %10d  %10d\n", (int)n, (int)e, (int)(n * m.dimension), (int)midsideCount(m), (int)v);
    std::vector<int32_t> byNumber((size_t)n);
    // Inverts the numbering so that the node lines come out in rising number.
    for (int32_t i = 0; i < n; ++i) byNumber[(size_t)number[(size_t)i] - 1] = i;
    for (int32_t i : byNumber) {
        // boundarySet is read without a bounds check, so it needs an entry for every node, whereas
        // `fixed` may be empty.
        append(out, " %10d %10d %10d", (int)number[(size_t)i], (int)m.boundarySet[(size_t)i], (int)m.dimension);
        for (int k = 0; k < m.dimension; ++k) append(out, " %10.3f", m.nodes[(size_t)i][(size_t)k]);
        out += "\n";
    }
    for (int32_t i = 0; i < e; ++i) {
        const auto& el = m.elements[(size_t)i];
        int32_t count = (int32_t)el.nodes.size();
        // The last field is the corner count: 20 - 12 or 8 - 0, so 8 either way.
        append(out, " %10d %10d %10d %10d %10d", (int)i + 1, 8, (int)el.property, (int)count,
               (int)(count - midsideCount(m)));
        // Nodes keep the element's stored order, corners and mid-side nodes mixed; only their
        // numbers change.
        for (int32_t k : el.nodes) append(out, " %10d", (int)number[(size_t)k]);
        out += "\n";
    }
    return out;
}
