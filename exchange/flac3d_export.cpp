// The FLAC3D grid export. Zones list their corners so that (p1 - p0) x (p2 - p0) . (p3 - p0)
// is positive, the sense FLAC3D takes for a zone of positive volume.
#include "exchange/flac3d_export.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "exchange/text_mesh_model.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/file_references.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"

namespace {

// Corners of the quadratic shapes at their places in the program's own node order.
const int tetCorners[] = {0, 2, 4, 9};
const int prismCorners[] = {0, 2, 4, 9, 11, 13};
// Corners 0 to 3 of the linear shape are nodes 0, 2, 4 and 6, and corner 4 is node 12. The nodes
// between them are not exported.
const int hexCorners[] = {0, 2, 4, 6, 12, 14, 16, 18};

// The element's corners in the linear shape's order; empty for a shape without a zone.
std::vector<const Node*> cornersOf(const Element* e) {
    // The node count alone decides the shape. An unlisted count gives an empty list, which the
    // writer takes as a sign to skip the element.
    std::vector<const Node*> c;
    auto take = [&](const int* positions, int n) {
        for (int i = 0; i < n; ++i) c.push_back(e->nodes[positions[i]]);
    };
    switch (e->nodeCount) {
    case 4:
    case 6:
    case 8:
        for (int i = 0; i < e->nodeCount; ++i) c.push_back(e->nodes[i]);
        break;
    case 10: take(tetCorners, 4); break;
    case 15: take(prismCorners, 6); break;
    case 20: take(hexCorners, 8); break;
    default: break;
    }
    return c;
}

// Positive when d lies on the side the right-hand normal of a, b, c points to, zero when the four
// are coplanar. zoneOrder uses only the sign, so the lengths of the vectors do not matter.
double sideOfNormal(const Node* a, const Node* b, const Node* c, const Node* d) {
    // unit(a to b) x unit(b to c), against the direction from a to d.
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b->coordinates[k] - a->coordinates[k];
        v[k] = c->coordinates[k] - b->coordinates[k];
        w[k] = d->coordinates[k] - a->coordinates[k];
    }
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return n[0] * w[0] + n[1] * w[1] + n[2] * w[2];
}

// Positions (0-based, in the linear order) of the corners in zone order.
std::vector<int> zoneOrder(const std::vector<const Node*>& c) {
    // Both orders of a shape hold the same corners; the second mirrors the first so that the
    // volume comes out positive whichever way the element was numbered. Zero counts as positive.
    switch (c.size()) {
    case 4: return sideOfNormal(c[0], c[1], c[2], c[3]) >= 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2, 1, 3};
    case 6:
        // For a positive prism p1, p2, p3 are corners 2, 3, 1, a cyclic shift of 1, 2, 3, which
        // keeps the sign. For a negative one they are 1, 3, 2, a single swap, which reverses it.
        return sideOfNormal(c[0], c[1], c[2], c[3]) >= 0 ? std::vector<int>{0, 2, 3, 1, 5, 4}
                                                         : std::vector<int>{0, 1, 3, 2, 4, 5};
    case 8:
        return sideOfNormal(c[0], c[1], c[3], c[4]) >= 0 ? std::vector<int>{0, 1, 3, 4, 2, 7, 5, 6}
                                                         : std::vector<int>{0, 3, 1, 4, 2, 5, 7, 6};
    default: return {};
    }
}

}  // namespace

bool isFlac3dExportAvailable() { return true; }

// Builds the whole grid as text in memory. An empty string means there was no mesh to write.
std::string writeFlac3dGrid(bool selectedOnly) {
    std::vector<const VolumeMesh*> taken;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
        if (!selectedOnly || modelTables.volumeMeshTable[i]->selected) taken.push_back(modelTables.volumeMeshTable[i]);
    if (taken.empty()) return "";
    // Grid points: the zones' corners, numbered in node table order.
    std::unordered_map<const Node*, int32_t> number;
    // This pass only marks which nodes are corners, with 0 as a placeholder; nodes shared by
    // elements enter once. The real numbers must be filled in before the zones are written.
    for (const VolumeMesh* v : taken)
        for (int32_t e = 0; e < v->elementCount; ++e)
            for (const Node* n : cornersOf(v->elements[e])) number.emplace(n, 0);
    std::vector<const Node*> nodes;
    // Walking the node table, not the map, gives a repeatable order, since a hash map's order is
    // unspecified.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (number.count(modelTables.nodeTable[i])) nodes.push_back(modelTables.nodeTable[i]);
    std::string out = "*GRIDPOINTS\n";
    char line[160];
    for (size_t i = 0; i < nodes.size(); ++i) {
        number[nodes[i]] = (int32_t)i + 1;
        std::snprintf(line, sizeof line, "G %d %15.6e, %15.6e, %15.6e\n", (int)i + 1, nodes[i]->coordinates[0],
                      nodes[i]->coordinates[1], nodes[i]->coordinates[2]);
        out += line;
    }
    out += "*ZONES\n";
    std::vector<std::vector<int32_t>> groups;
    int32_t element = 0;
    for (const VolumeMesh* v : taken) {
        groups.emplace_back();
        for (int32_t e = 0; e < v->elementCount; ++e) {
            // Counts before the skip below, so a skipped element leaves a gap: if the second of
            // three has no zone, the zones are numbered 1 and 3. The groups list these same
            // numbers.
            ++element;
            std::vector<const Node*> c = cornersOf(v->elements[e]);
            if (c.empty()) continue;   // a shape FLAC3D has no zone for
            // Indexed by corner count. cornersOf yields 4, 6 or 8 here, so the blank entries are
            // not reached.
            static const char* const headers[9] = {"", "", "", "", "T4", "", "W6", "", "B8"};
            std::snprintf(line, sizeof line, "Z %s %d", headers[c.size()], (int)element);
            out += line;
            std::vector<int> order = zoneOrder(c);
            for (size_t k = 0; k < order.size(); ++k) {
                std::snprintf(line, sizeof line, k + 1 < order.size() ? " %d," : " %d", (int)number[c[(size_t)order[k]]]);
                out += line;
            }
            out += "\n";
            groups.back().push_back(element);
        }
    }
    out += "*GROUPS\n";
    // groups runs parallel to taken. The name comes from the mesh's own index, so a mesh of index
    // 4 is group5 even when it is the only one selected.
    for (size_t g = 0; g < taken.size(); ++g) {
        std::snprintf(line, sizeof line, "ZGROUP group%d\n", (int)taken[g]->index + 1);
        out += line;
        for (size_t i = 0; i < groups[g].size(); ++i) {
            std::snprintf(line, sizeof line, "%8d ", (int)groups[g][i]);
            out += line;
            if ((i + 1) % 10 == 0) out += "\n";
        }
        out += "\n";
    }
    return out;
}

// The text is complete before the path is used, so with nothing to export the user gets a notice
// and no file is written.
bool exportFlac3dGridTo(const char* path, bool selectedOnly) {
    std::string text = writeFlac3dGrid(selectedOnly);
    if (text.empty()) {
        reportNotice(selectedOnly ? "No volume meshes are selected." : "No volume meshes.");
        return false;
    }
    return writeTextBesideAndRename(path, text);
}

bool exportFlac3dGrid() {
    // Checked first so that the user is not asked for a file name when there is nothing to export.
    if (modelTables.volumeMeshCount == 0) {
        reportNotice("No volume meshes.");
        return false;
    }
    WindowRef owner = programHooks.frameWindow ? programHooks.frameWindow() : WindowRef{};
    // Label and pattern pairs separated by null characters; the literal's own terminator supplies
    // the second null that ends the list.
    static const char filter[] = "Flac 3D mesh files (*.flac3D)\0*.flac3D\0Text files (*.txt)\0*.txt\0";
    std::string path = chooseFilePath(true, owner, filter, "flac3D", "untitled.flac3D", 0);
    if (path.empty()) return false;
    return exportFlac3dGridTo(path.c_str(), false);
}
