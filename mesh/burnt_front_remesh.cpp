// The run keeps the record lists of its start: a regeneration only takes records out of
// the tables, never frees one of the start, so that the start's tables can be put back
// as they were. The records a step made are freed once a later step (or the run's end)
// no longer shows them. The old mesh is read (corner values, property sets, the removed
// curves' conditions) before anything of it leaves the tables.
#include "mesh/burnt_front_remesh.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/isotherm_tracing.h"
#include "analysis/drivers/remesh_targets.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "attributes/records/property_set_records.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "model/analysis_kind.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The division rule of an isotherm curve: a segment's target size is the mean of its
// ends' element sizes over this factor.
constexpr double isothermSizeFactor = 1.2;

struct TableLists {
    std::vector<Node*> nodes;
    std::vector<ModelPoint*> points;
    std::vector<Curve*> curves;
    std::vector<SurfaceMesh*> surfaces;
};

struct RegenerationRun {
    bool kept = false;      // the start's lists hold a mesh
    TableLists start;
    std::vector<Element*> startElements;
    std::unordered_set<const void*> startRecords;
    // The nodes a reshaping turn leaves where they are: all of the start's until a step
    // regenerates, then none after overall remeshing, the untouched elements' after partial.
    std::unordered_set<const Node*> fixedNodes;
};
RegenerationRun regenerationRun;

TableLists currentLists() {
    TableLists t;
    const ModelTables& m = modelTables;
    t.nodes.assign(m.nodeTable, m.nodeTable + m.nodeCount);
    t.points.assign(m.pointTable, m.pointTable + m.pointCount);
    t.curves.assign(m.curveTable, m.curveTable + m.curveCount);
    t.surfaces.assign(m.surfaceMeshTable, m.surfaceMeshTable + m.surfaceMeshCount);
    return t;
}

template <typename T>
void fill(T**& table, int32_t& count, const std::vector<T*>& list, void (*ensure)(int32_t)) {
    if (!list.empty()) ensure((int32_t)list.size() - 1);
    for (int32_t i = 0; i < count; ++i) table[i] = nullptr;
    for (size_t i = 0; i < list.size(); ++i) table[i] = list[i];
    count = (int32_t)list.size();
}

void installLists(const TableLists& t) {
    ModelTables& m = modelTables;
    fill(m.nodeTable, m.nodeCount, t.nodes, ensureNodeTableCapacity);
    fill(m.pointTable, m.pointCount, t.points, ensurePointTableCapacity);
    fill(m.curveTable, m.curveCount, t.curves, ensureCurveTableCapacity);
    fill(m.surfaceMeshTable, m.surfaceMeshCount, t.surfaces, ensureSurfaceMeshTableCapacity);
    for (int32_t i = 0; i < m.nodeCount; ++i) m.nodeTable[i]->index = i;
    for (int32_t i = 0; i < m.pointCount; ++i) m.pointTable[i]->index = i;
    for (int32_t i = 0; i < m.curveCount; ++i) m.curveTable[i]->index = i;
    for (int32_t i = 0; i < m.surfaceMeshCount; ++i) m.surfaceMeshTable[i]->index = (int16_t)i;
}

// Frees the records of the lists that neither the start nor the tables shown hold.
void releaseLists(const TableLists& gone) {
    std::unordered_set<const void*> shown;
    TableLists now = currentLists();
    shown.insert(now.nodes.begin(), now.nodes.end());
    shown.insert(now.points.begin(), now.points.end());
    shown.insert(now.curves.begin(), now.curves.end());
    shown.insert(now.surfaces.begin(), now.surfaces.end());
    auto free = [&](const void* record) { return record && !shown.count(record) && !regenerationRun.startRecords.count(record); };
    // A surface freed takes its elements along, but not those the start or a surface shown
    // still lists: partial remeshing keeps the untouched elements in the new surface.
    std::unordered_set<const Element*> held(regenerationRun.startElements.begin(), regenerationRun.startElements.end());
    for (const SurfaceMesh* s : now.surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) held.insert(s->elements[e]);
    std::unordered_set<const void*> done;
    for (SurfaceMesh* s : gone.surfaces)
        if (free(s) && done.insert(s).second) {
            int32_t n = 0;
            for (int32_t e = 0; e < s->elementCount; ++e)
                if (!held.count(s->elements[e])) s->elements[n++] = s->elements[e];
            s->elementCount = n;
            destroySurfaceMeshRecord(s);
        }
    for (Curve* c : gone.curves)
        if (free(c) && done.insert(c).second) destroyCurveRecord(c);
    for (Node* n : gone.nodes)
        if (free(n) && done.insert(n).second) freeNodeRecord(n);
    for (ModelPoint* p : gone.points)
        if (free(p) && done.insert(p).second) freeBlock(p);
}

void keepStart() {
    RegenerationRun& r = regenerationRun;
    r.start = currentLists();
    r.startElements.assign(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    r.startRecords.clear();
    r.startRecords.insert(r.start.nodes.begin(), r.start.nodes.end());
    r.startRecords.insert(r.start.points.begin(), r.start.points.end());
    r.startRecords.insert(r.start.curves.begin(), r.start.curves.end());
    r.startRecords.insert(r.start.surfaces.begin(), r.start.surfaces.end());
    r.fixedNodes.clear();
    r.fixedNodes.insert(r.start.nodes.begin(), r.start.nodes.end());
    r.kept = true;
}

std::vector<Node*> chainNodes(const Curve* chain) {
    std::vector<Node*> out;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; s->nodes && i < s->nodeCount; ++i)
            if (out.empty() || out.back() != s->nodes[i]) out.push_back(s->nodes[i]);
    return out;
}

// An old element as it stood: its values at its corners, read before its nodes change.
struct OldElement {
    const Element* element;
    double now[4], before[4];
    PropertySet* set;
    PropertySet* secondSet;
};

// The value pair at a point in the first old element that holds it; false (zeros) when none.
bool interpolateOld(const std::vector<OldElement>& old, const double* p, double values[2]) {
    values[0] = values[1] = 0.0;
    for (const OldElement& o : old) {
        const Node* corners[4];
        double w[4];
        int32_t n = 0;
        if (!computeElementWeightsAt(o.element, p, corners, w, &n)) continue;
        for (int32_t k = 0; k < n; ++k) values[0] += w[k] * o.now[k], values[1] += w[k] * o.before[k];
        return true;
    }
    return false;
}

// The last old element that holds the point.
const OldElement* oldElementAt(const std::vector<OldElement>& old, const double* p) {
    for (size_t i = old.size(); i-- > 0;) {
        const Node* corners[4];
        double w[4];
        int32_t n = 0;
        if (computeElementWeightsAt(old[i].element, p, corners, w, &n)) return &old[i];
    }
    return nullptr;
}

// The divisions of an isotherm curve: each segment adds its length over its target size;
// every whole number passed puts a division there, scaled so that the last ends the curve.
std::vector<double> isothermDivisions(const IsothermPolyline& line, double length) {
    std::vector<double> at{0.0};
    double count = 0.0, arc = 0.0, next = 1.0;
    for (size_t j = 0; j + 1 < line.points.size(); ++j) {
        const IsothermPoint *a = line.points[j], *b = line.points[j + 1];
        double l = computeDistance(a->coordinates, b->coordinates);
        double target = (a->meanEdgeLength + b->meanEdgeLength) * 0.5 / isothermSizeFactor;
        double d = target > 0.0 ? l / target : 0.0;
        while (d > 0.0 && count + d >= next) {
            at.push_back(arc + (next - count) / d * l);
            next += 1.0;
        }
        count += d;
        arc += l;
    }
    // A closed curve needs three divisions to bound anything.
    if (at.size() < 4) {
        at.assign(4, 0.0);
        for (int k = 1; k <= 3; ++k) at[(size_t)k] = length * k / 3.0;
    }
    double last = at.back();
    for (double& p : at) p = last > 0.0 ? p * length / last : p;
    at.back() = length;
    return at;
}

Curve* makeIsothermCurve(const IsothermPolyline& line) {
    Curve* c = createCurveRecord();
    c->kind = curvePolyline;
    // The closing point repeats the first: it is the curve's end point, not a control point.
    int32_t n = (int32_t)line.points.size();
    resizeCurveControlPoints(c, n);
    for (int32_t k = 0; k < n; ++k) std::memcpy(c->controlPoints[k], line.points[(size_t)k]->coordinates, 3 * sizeof(double));
    // An open isotherm ends where it meets the outer boundary.
    c->endPoints[0] = findOrAddPoint(line.points[0]->coordinates);
    c->endPoints[1] = line.points.back() == line.points.front() ? c->endPoints[0] : findOrAddPoint(line.points.back()->coordinates);
    appendCurve(c);
    double length = 0.0;
    for (int32_t k = 0; k + 1 < n; ++k)
        length += computeDistance(line.points[(size_t)k]->coordinates, line.points[(size_t)k + 1]->coordinates);
    std::vector<double> at = isothermDivisions(line, length);
    if (!divideCurveChainAtPositions(c, at.data(), (int32_t)at.size() - 1)) return nullptr;
    return c;
}

// A removed curve's conditions as they were: its nodes' places and sets, its line elements' middles.
struct RemovedCurve {
    const Curve* curve;
    std::vector<Node*> nodes;
    std::vector<std::pair<const Element*, std::array<double, 3>>> lines;
};

// A curve leaving the tables, with its line elements' middles, which find the fresh
// curve's lines its conditions go to.
RemovedCurve removedCurveOf(const Curve* c, std::vector<Node*> nodes) {
    RemovedCurve r{c, std::move(nodes), {}};
    for (const Curve* s = c; s; s = s->next)
        for (int32_t k = 0; s->lineElements && k < s->lineElementCount; ++k) {
            const Element* line = s->lineElements[k];
            if (!line || line->nodeCount < 2) continue;
            std::array<double, 3> middle;
            for (int q = 0; q < 3; ++q) middle[q] = 0.5 * (line->nodes[0]->coordinates[q] + line->nodes[1]->coordinates[q]);
            r.lines.push_back({line, middle});
        }
    return r;
}

void transferConditions(const std::vector<RemovedCurve>& removed, Curve* fresh) {
    if (removed.empty()) return;
    std::vector<Node*> nodes = chainNodes(fresh);
    bool first = true;
    for (Node* node : nodes) {
        double best = 1e300;
        const Node* nearest = nullptr;
        const Curve* from = nullptr;
        for (const RemovedCurve& r : removed)
            for (const Node* n : r.nodes) {
                double d = computeDistance(node->coordinates, n->coordinates);
                if (d < best) best = d, nearest = n, from = r.curve;
            }
        if (!nearest) continue;
        node->fieldSetA = nearest->fieldSetA;
        node->fieldSetC = nearest->fieldSetC;
        if (first) {
            fresh->fieldSetA = from->fieldSetA;
            fresh->fieldSetB = from->fieldSetB;
            fresh->fieldSetC = from->fieldSetC;
            first = false;
        }
    }
    for (Curve* s = fresh; s; s = s->next)
        for (int32_t k = 0; s->lineElements && k < s->lineElementCount; ++k) {
            Element* line = s->lineElements[k];
            if (!line || line->nodeCount < 2) continue;
            double middle[3];
            for (int c = 0; c < 3; ++c) middle[c] = 0.5 * (line->nodes[0]->coordinates[c] + line->nodes[1]->coordinates[c]);
            double best = 1e300;
            const Element* nearest = nullptr;
            for (const RemovedCurve& r : removed)
                for (const auto& [old, at] : r.lines) {
                    double d = computeDistance(middle, at.data());
                    if (d < best) best = d, nearest = old;
                }
            if (nearest) line->fieldSetA = nearest->fieldSetA, line->fieldSetC = nearest->fieldSetC;
        }
}

// The closed isotherms as curves, taking the removed curves' conditions, added to the
// bounds (and to the isotherms when asked); false when one could not be made.
bool addIsothermCurves(const std::vector<const IsothermPolyline*>& closed, const std::vector<RemovedCurve>& removed,
                       std::vector<Curve*>* bounds, std::vector<Curve*>* isotherms) {
    for (const IsothermPolyline* line : closed) {
        Curve* c = makeIsothermCurve(*line);
        if (!c) return false;
        transferConditions(removed, c);
        bounds->push_back(c);
        if (isotherms) isotherms->push_back(c);
    }
    return true;
}

// The isotherms that end on the outer boundary.
std::vector<const IsothermPolyline*> openIsotherms(const DestructionPictures& pictures) {
    std::vector<const IsothermPolyline*> open;
    for (const IsothermPolyline& line : pictures.polylines)
        if (line.points.size() >= 2 && line.points.front() != line.points.back()) open.push_back(&line);
    return open;
}

std::vector<const IsothermPolyline*> closedIsotherms(const DestructionPictures& pictures) {
    std::vector<const IsothermPolyline*> closed;
    for (const IsothermPolyline& line : pictures.polylines)
        if (line.points.size() >= 4 && line.points.front() == line.points.back()) closed.push_back(&line);
    return closed;
}

// A stretch of a removed curve on the cold side of an open isotherm: the curve is cut where
// the isotherm leaves the mesh, and what stays cold bounds the new mesh with the curve's conditions.
struct ColdPiece {
    const RemovedCurve* from;
    std::vector<std::array<double, 3>> points;
};

// Read while the node indices still name the step's values.
std::vector<ColdPiece> coldPiecesOf(const std::vector<RemovedCurve>& removed, const double* values, double Tc,
                                    const std::vector<const IsothermPolyline*>& open) {
    std::vector<ColdPiece> pieces;
    auto hot = [&](const Node* n) { return values[n->index] > Tc; };
    // Where the isotherm crosses the side from a cold node to a hot one: the isotherm's own end
    // on that side when it has one, so that both curves end on one point.
    auto crossing = [&](const Node* cold, const Node* warm) {
        for (const IsothermPolyline* line : open)
            for (const IsothermPoint* end : {line->points.front(), line->points.back()})
                if ((end->edgeNodes[0] == cold && end->edgeNodes[1] == warm) || (end->edgeNodes[0] == warm && end->edgeNodes[1] == cold))
                    return std::array<double, 3>{end->coordinates[0], end->coordinates[1], end->coordinates[2]};
        double tc = values[cold->index], th = values[warm->index];
        double s = th != tc ? std::clamp((Tc - tc) / (th - tc), 0.0, 1.0) : 0.0;
        std::array<double, 3> p;
        for (int q = 0; q < 3; ++q) p[(size_t)q] = cold->coordinates[q] + s * (warm->coordinates[q] - cold->coordinates[q]);
        return p;
    };
    auto add = [](std::vector<std::array<double, 3>>& points, const std::array<double, 3>& p) {
        if (points.empty() || computeDistance(points.back().data(), p.data()) > 1e-12) points.push_back(p);
    };
    for (const RemovedCurve& r : removed) {
        std::vector<const Node*> nodes(r.nodes.begin(), r.nodes.end());
        const bool loop = nodes.size() > 2 && nodes.front() == nodes.back();
        if (loop) {
            nodes.pop_back();
            auto first = std::find_if(nodes.begin(), nodes.end(), hot);
            if (first == nodes.end()) continue;
            std::rotate(nodes.begin(), first, nodes.end());
        }
        const size_t n = nodes.size();
        for (size_t i = 0; i < n;) {
            if (hot(nodes[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < n && !hot(nodes[j])) ++j;
            ColdPiece piece{&r, {}};
            if (i > 0) add(piece.points, crossing(nodes[i], nodes[i - 1]));
            for (size_t k = i; k < j; ++k) add(piece.points, {nodes[k]->coordinates[0], nodes[k]->coordinates[1], nodes[k]->coordinates[2]});
            if (j < n) add(piece.points, crossing(nodes[j - 1], nodes[j]));
            else if (loop) add(piece.points, crossing(nodes[n - 1], nodes[0]));
            if (piece.points.size() >= 2) pieces.push_back(std::move(piece));
            i = j;
        }
    }
    return pieces;
}

// A cold piece as a polyline curve divided at the old nodes it passes, with its curve's conditions.
Curve* makeColdPieceCurve(const ColdPiece& piece) {
    const int32_t n = (int32_t)piece.points.size();
    Curve* c = createCurveRecord();
    c->kind = curvePolyline;
    resizeCurveControlPoints(c, n);
    for (int32_t k = 0; k < n; ++k) std::memcpy(c->controlPoints[k], piece.points[(size_t)k].data(), 3 * sizeof(double));
    c->endPoints[0] = findOrAddPoint(piece.points.front().data());
    c->endPoints[1] = findOrAddPoint(piece.points.back().data());
    appendCurve(c);
    std::vector<double> at{0.0};
    for (int32_t k = 0; k + 1 < n; ++k) at.push_back(at.back() + computeDistance(piece.points[(size_t)k].data(), piece.points[(size_t)k + 1].data()));
    if (!divideCurveChainAtPositions(c, at.data(), n - 1)) return nullptr;
    transferConditions({*piece.from}, c);
    return c;
}

// The removed curves wholly on the fire's side: their conditions are the ones the isotherm takes.
// None such (every removed curve reaches the cold side), all of them.
std::vector<RemovedCurve> fireSideCurves(const std::vector<RemovedCurve>& removed, const double* values, double Tc) {
    std::vector<RemovedCurve> fire;
    for (const RemovedCurve& r : removed)
        if (std::all_of(r.nodes.begin(), r.nodes.end(), [&](const Node* n) { return values[n->index] > Tc; })) fire.push_back(r);
    return fire.empty() ? removed : fire;
}

void finishTables() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    setElementTable(nullptr, 0);
    collectAnalysisElements();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    // The next step's conditions are set before its pass counts the DOFs: the new nodes need theirs now.
    assignNodeDofCounts();
    redrawAfterDestructionStep();
}

// ---- The block ------------------------------------------------------------------------

struct BlockWriter {
    std::vector<uint8_t> bytes;
    void put(const void* value, int32_t width) {
        uint8_t v[8];
        std::memcpy(v, value, (size_t)width);
        if (!modelFileNativeByteOrder) reverseValueBytes(v, 1, width);
        bytes.insert(bytes.end(), v, v + width);
    }
    void word(int32_t v) { put(&v, 4); }
    void real(double v) { put(&v, 8); }
};

struct BlockReader {
    FILE* file;
    long left;       // bytes the file holds after the position
    bool sound = true;
    bool take(void* value, int32_t width) {
        if (!sound || left < width || fread(value, (size_t)width, 1, file) != 1) return sound = false;
        left -= width;
        if (!modelFileNativeByteOrder) reverseValueBytes(value, 1, width);
        return true;
    }
    int32_t word() {
        int32_t v = 0;
        take(&v, 4);
        return v;
    }
    double real() {
        double v = 0.0;
        take(&v, 8);
        if (sound && !std::isfinite(v)) sound = false;
        return v;
    }
    // A count the rest of the file can hold, each entry at least the width given.
    int32_t count(int32_t width) {
        int32_t n = word();
        if (sound && (n < 0 || (long)n * width > left)) sound = false;
        return sound ? n : 0;
    }
    // An index into a list of n entries (-1 allowed where asked).
    int32_t index(int32_t n, bool none = false) {
        int32_t i = word();
        if (sound && !(i >= 0 && i < n) && !(none && i == -1)) sound = false;
        return sound ? i : -1;
    }
};

// What a read made, so that a refused block frees it all.
struct ReadMesh {
    TableLists lists;
    std::vector<Element*> elements;
    std::vector<Element*> looseLines;   // line elements not in the element table
    void discard() {
        for (SurfaceMesh* s : lists.surfaces) {
            s->elementCount = 0;   // the elements are freed below, once
            destroySurfaceMeshRecord(s);
        }
        for (Curve* c : lists.curves)
            for (Curve* s = c; s; s = s->next) s->lineElementCount = 0;
        for (Curve* c : lists.curves) destroyCurveRecord(c);
        for (Element* e : elements) destroyElementRecord(e);
        for (Element* e : looseLines) destroyElementRecord(e);
        for (Node* n : lists.nodes) freeNodeRecord(n);
        for (ModelPoint* p : lists.points) freeBlock(p);
    }
};

// The start element under the point, for the property set of a read element.
const Element* startElementAt(const double* p) {
    const Element* first = nullptr;
    for (const SurfaceMesh* s : regenerationRun.start.surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            if (!first) first = element;
            const Node* corners[4];
            double w[4];
            int32_t n = 0;
            if (computeElementWeightsAt(element, p, corners, w, &n)) return element;
        }
    return first;
}

bool readBlock(BlockReader& in, ReadMesh& out) {
    const int32_t nodes = in.count(24), points = in.count(24), elements = in.count(8), curves = in.count(16),
                  surfaces = in.count(16);
    if (!in.sound) return false;
    for (int32_t i = 0; i < nodes && in.sound; ++i) {
        Node* n = createNodeRecord();
        out.lists.nodes.push_back(n);
        for (int k = 0; k < 3; ++k) n->coordinates[k] = in.real();
        n->index = i;
    }
    for (int32_t i = 0; i < points && in.sound; ++i) {
        ModelPoint* p = createModelPointRecord();
        out.lists.points.push_back(p);
        for (int k = 0; k < 3; ++k) p->coordinates[k] = in.real();
        p->index = i;
    }
    for (int32_t i = 0; i < elements && in.sound; ++i) {
        int32_t shape = in.word(), n = in.count(4);
        if (!in.sound || n < 2 || n > 8) return in.sound = false;
        Element* e = createElementRecord(n, n == 2 ? 1 : 2);
        out.elements.push_back(e);
        e->shapeCode = (int8_t)shape;
        for (int32_t k = 0; k < n; ++k) {
            int32_t at = in.index(nodes);
            e->nodes[k] = in.sound ? out.lists.nodes[(size_t)at] : nullptr;
        }
        e->index = i;
    }
    for (int32_t i = 0; i < curves && in.sound; ++i) {
        Curve* top = nullptr;
        Curve* last = nullptr;
        for (bool more = true; more && in.sound;) {
            more = in.word() != 0;
            int32_t kind = in.word(), n = in.count(4), lines = in.count(4);
            int32_t start = in.index(points, true), end = in.index(points, true);
            if (!in.sound) return false;
            Curve* c = createCurveRecord();
            if (!top) top = c, out.lists.curves.push_back(c);
            else last->next = c;
            last = c;
            // The block keeps no arc or spline geometry: a curve is drawn through its nodes.
            c->kind = kind == curveStraightLine || kind == curvePolyline ? (int16_t)kind : curveSegmented;
            c->endPoints[0] = start >= 0 ? out.lists.points[(size_t)start] : nullptr;
            c->endPoints[1] = end >= 0 ? out.lists.points[(size_t)end] : nullptr;
            c->nodes = allocateArray<Node*>(n > 0 ? n : 1);
            c->nodeCount = (int16_t)n;
            for (int32_t k = 0; k < n && in.sound; ++k) {
                int32_t at = in.index(nodes);
                if (in.sound) c->nodes[k] = out.lists.nodes[(size_t)at];
            }
            c->lineElements = allocateArray<Element*>(lines > 0 ? lines : 1);
            c->lineElementCount = (int16_t)lines;
            for (int32_t k = 0; k < lines && in.sound; ++k) {
                int32_t at = in.index(elements, true);
                if (!in.sound) break;
                if (at >= 0) {
                    c->lineElements[k] = out.elements[(size_t)at];
                } else if (n >= 2) {
                    Element* line = createElementRecord(2, 1);
                    line->nodes[0] = c->nodes[std::min(k, n - 1)];
                    line->nodes[1] = c->nodes[std::min(k + 1, n - 1)];
                    out.looseLines.push_back(line);
                    c->lineElements[k] = line;
                }
            }
            if (in.sound && n > 0) {
                resizeCurveControlPoints(c, n);
                for (int32_t k = 0; k < n; ++k) std::memcpy(c->controlPoints[k], c->nodes[k]->coordinates, 3 * sizeof(double));
            }
        }
    }
    const SurfaceMesh* model = regenerationRun.start.surfaces.empty() ? nullptr : regenerationRun.start.surfaces[0];
    for (int32_t i = 0; i < surfaces && in.sound; ++i) {
        int32_t n = in.count(4), m = in.count(4), edges = in.count(8), bounds = in.count(4);
        if (!in.sound) return false;
        SurfaceMesh* s = createSurfaceMeshRecord();
        out.lists.surfaces.push_back(s);
        if (model) {
            std::memcpy(s->name, model->name, sizeof s->name);
            s->fieldSetA = model->fieldSetA, s->fieldSetB = model->fieldSetB, s->fieldSetC = model->fieldSetC;
            s->boundarySet = model->boundarySet;
            s->layer = model->layer;
            std::copy(model->propertySets, model->propertySets + 2, s->propertySets);
            std::copy(model->propertyFlags, model->propertyFlags + 2, s->propertyFlags);
        }
        s->nodes = allocateArray<Node*>(n > 0 ? n : 1);
        s->elements = allocateArray<Element*>(m > 0 ? m : 1);
        s->edges = allocateArray<SurfaceEdge*>(edges > 0 ? edges : 1);
        s->curves = allocateArray<Curve*>(bounds > 0 ? bounds : 1);
        for (int32_t k = 0; k < n && in.sound; ++k) {
            int32_t at = in.index(nodes);
            if (in.sound) s->nodes[s->nodeCount++] = out.lists.nodes[(size_t)at];
        }
        for (int32_t k = 0; k < m && in.sound; ++k) {
            int32_t at = in.index(elements);
            if (in.sound) s->elements[s->elementCount++] = out.elements[(size_t)at];
        }
        for (int32_t k = 0; k < edges && in.sound; ++k) {
            int32_t a = in.index(nodes), b = in.index(nodes);
            if (!in.sound) break;
            SurfaceEdge* edge = createSurfaceEdgeRecord(out.lists.nodes[(size_t)a], out.lists.nodes[(size_t)b]);
            edge->holders = 1;
            s->edges[s->edgeCount++] = edge;
        }
        for (int32_t k = 0; k < bounds && in.sound; ++k) {
            int32_t at = in.index(curves);
            if (in.sound) s->curves[s->curveCount++] = out.lists.curves[(size_t)at];
        }
    }
    if (!in.sound) return false;
    for (Element* e : out.elements) {
        double c[3];
        computeElementCentroid(e, c);
        if (const Element* under = startElementAt(c)) {
            e->propertySet = under->propertySet;
            e->secondFieldPropertySet = under->secondFieldPropertySet;
        }
    }
    return true;
}


// The old mesh as it stands: each element's corner values and sets, before any of it
// leaves the tables.
std::vector<OldElement> readOldMesh(const TableLists& step) {
    std::vector<OldElement> old;
    for (const SurfaceMesh* s : step.surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            OldElement o{element, {0, 0, 0, 0}, {0, 0, 0, 0}, element->propertySet, element->secondFieldPropertySet};
            const Node* corners[4];
            double w[4];
            int32_t n = 0;
            computeElementWeightsAt(element, element->nodes[0]->coordinates, corners, w, &n);
            for (int32_t k = 0; k < n && k < 4; ++k) {
                const NodeFieldHistory* h = getNodeFieldHistory(corners[k]);
                o.now[k] = h && !isUnsetFieldValue(h->current) ? h->current : 0.0;
                o.before[k] = h ? h->previous : 0.0;
            }
            old.push_back(o);
        }
    return old;
}

int32_t elementCorners(const Element* element, Node* corners[4]) {
    int32_t n = element->nodeCount, count = n == 6 || n == 8 ? n / 2 : n;
    if (count < 3 || count > 4) return 0;
    for (int32_t k = 0; k < count; ++k) corners[k] = element->nodes[k * (count == n ? 1 : 2)];
    return count;
}

using EdgeKey = std::pair<const Node*, const Node*>;
struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const { return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second); }
};
EdgeKey edgeKey(const Node* a, const Node* b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }

// The closed chains of the zone's boundary edges; empty when an edge does not chain into
// a closed loop (each node of the boundary must join exactly two of its edges). Given a
// place for them, chains that end (where an isotherm meets the outer boundary) go there,
// each from one end to the other.
std::vector<std::vector<Node*>> chainEdges(const std::vector<std::pair<Node*, Node*>>& edges,
                                           std::vector<std::vector<Node*>>* openChains = nullptr) {
    std::unordered_map<const Node*, std::vector<Node*>> next;
    for (const auto& [a, b] : edges) next[a].push_back(b), next[b].push_back(a);
    for (const auto& [n, list] : next)
        if (list.size() != 2 && !(openChains && list.size() == 1)) return {};
    std::unordered_set<const Node*> used;
    std::vector<std::vector<Node*>> loops;
    if (openChains)
        for (const auto& [a, b] : edges)
            for (Node* end : {a, b}) {
                if (next[end].size() != 1 || used.count(end)) continue;
                std::vector<Node*> chain{end};
                used.insert(end);
                Node* prev = end;
                Node* at = next[end][0];
                for (;;) {
                    if (!used.insert(at).second) return {};
                    chain.push_back(at);
                    const std::vector<Node*>& around = next[at];
                    if (around.size() == 1) break;
                    Node* following = around[0] == prev ? around[1] : around[0];
                    prev = at, at = following;
                }
                openChains->push_back(chain);
            }
    for (const auto& [a, b] : edges) {
        if (used.count(a)) continue;
        std::vector<Node*> loop{a};
        used.insert(a);
        Node* prev = a;
        Node* at = b;
        while (at != a) {
            if (!used.insert(at).second) return {};
            loop.push_back(at);
            const std::vector<Node*>& two = next[at];
            Node* following = two[0] == prev ? two[1] : two[0];
            prev = at, at = following;
        }
        loops.push_back(loop);
    }
    return loops;
}

// A polyline curve through the points, its divisions at them: the division's own nodes are
// traded for the nearest of the nodes given (within a rounding of them when an end lies off
// them), so that the new mesh joins the old one. The points repeat the first to close it.
Curve* makePolylineOnNodes(const std::vector<const double*>& points, const std::vector<Node*>& on, std::vector<Node*>* duplicates,
                           bool endsOff = false) {
    const int32_t n = (int32_t)points.size() - 1;
    const bool closed = points.front() == points.back();
    Curve* c = createCurveRecord();
    c->kind = curvePolyline;
    resizeCurveControlPoints(c, n + 1);
    for (int32_t k = 0; k <= n; ++k) std::memcpy(c->controlPoints[k], points[(size_t)k], 3 * sizeof(double));
    c->endPoints[0] = findOrAddPoint(points.front());
    c->endPoints[1] = closed ? c->endPoints[0] : findOrAddPoint(points.back());
    appendCurve(c);
    std::vector<double> at{0.0};
    for (int32_t k = 0; k < n; ++k) at.push_back(at.back() + computeDistance(points[(size_t)k], points[(size_t)k + 1]));
    if (!divideCurveChainAtPositions(c, at.data(), n)) return nullptr;
    std::unordered_map<Node*, Node*> trade;
    for (Curve* s = c; s; s = s->next)
        for (int32_t k = 0; s->nodes && k < s->nodeCount; ++k) {
            Node* made = s->nodes[k];
            Node* best = nullptr;
            double distance = 1e300;
            for (Node* old : on) {
                double d = computeDistance(made->coordinates, old->coordinates);
                if (d < distance) distance = d, best = old;
            }
            if (endsOff && distance > 1e-9 * (1.0 + std::fabs(made->coordinates[0]) + std::fabs(made->coordinates[1]))) continue;
            if (best && made != best && !trade.count(made)) trade[made] = best, duplicates->push_back(made);
        }
    for (Curve* s = c; s; s = s->next) {
        for (int32_t k = 0; s->nodes && k < s->nodeCount; ++k)
            if (auto t = trade.find(s->nodes[k]); t != trade.end()) s->nodes[k] = t->second;
        for (int32_t k = 0; s->lineElements && k < s->lineElementCount; ++k)
            for (int32_t q = 0; s->lineElements[k] && q < s->lineElements[k]->nodeCount; ++q)
                if (auto t = trade.find(s->lineElements[k]->nodes[q]); t != trade.end()) s->lineElements[k]->nodes[q] = t->second;
    }
    return c;
}

// A closed polyline curve through the loop's nodes, on those nodes. Given its two ends (where
// an open isotherm leaves the mesh), the curve runs from the first through the chain to the
// second instead, and its end nodes are its own.
Curve* makeZoneBoundaryCurve(const std::vector<Node*>& loop, std::vector<Node*>* duplicates, const double* head = nullptr,
                             const double* tail = nullptr) {
    std::vector<const double*> points;
    if (head) points.push_back(head);
    for (const Node* node : loop) points.push_back(node->coordinates);
    points.push_back(tail ? tail : loop[0]->coordinates);
    return makePolylineOnNodes(points, loop, duplicates, head != nullptr);
}

// Partial remeshing: the burnt elements and those that touch them make the zone; the
// zone's boundary with the untouched elements (and its cold outer sides) and the closed
// isotherms bound the region meshed again; the untouched elements stay with their nodes.
bool remeshBurntZone(const double* nodeValues) {
    ModelTables& m = modelTables;
    for (int32_t i = 0; i < m.nodeCount; ++i) m.nodeTable[i]->index = i;
    const TableLists step = currentLists();
    if (step.surfaces.empty()) return false;
    std::vector<OldElement> old = readOldMesh(step);
    std::unordered_set<const Node*> burntNodes;
    for (const OldElement& o : old)
        if (o.element->destroyed)
            for (int32_t k = 0; k < o.element->nodeCount; ++k) burntNodes.insert(o.element->nodes[k]);
    std::unordered_set<const Element*> zone;
    std::vector<Element*> untouched;
    for (const OldElement& o : old) {
        bool touches = false;
        for (int32_t k = 0; k < o.element->nodeCount && !touches; ++k) touches = burntNodes.count(o.element->nodes[k]) != 0;
        if (touches) zone.insert(o.element);
        else untouched.push_back(const_cast<Element*>(o.element));
    }
    auto standAgain = [&]() {
        for (const OldElement& o : old) const_cast<Element*>(o.element)->destroyed = 0;
    };
    // The surface's durable temperature, from its first element.
    const PropertySet* first = step.surfaces[0]->elementCount ? step.surfaces[0]->elements[0]->propertySet : nullptr;
    const double Tc = first ? first->parameters.durableTemperature[0] : 0.0;
    struct Use {
        int32_t untouched = 0, zone = 0;
        Node *a = nullptr, *b = nullptr;
    };
    std::unordered_map<EdgeKey, Use, EdgeKeyHash> uses;
    std::vector<EdgeKey> order;
    for (const OldElement& o : old) {
        Node* c[4];
        int32_t n = elementCorners(o.element, c);
        for (int32_t k = 0; k < n; ++k) {
            EdgeKey key = edgeKey(c[k], c[(k + 1) % n]);
            auto [it, added] = uses.try_emplace(key);
            if (added) order.push_back(key), it->second.a = c[k], it->second.b = c[(k + 1) % n];
            (zone.count(o.element) ? it->second.zone : it->second.untouched)++;
        }
    }
    std::vector<std::pair<Node*, Node*>> boundary;
    std::vector<std::array<const Node*, 2>> seams, coldSides;
    for (const EdgeKey& key : order) {
        const Use& u = uses[key];
        bool seam = u.untouched > 0 && u.zone > 0;
        bool cold = u.untouched == 0 && u.zone == 1 && !(nodeValues[u.a->index] > Tc) && !(nodeValues[u.b->index] > Tc);
        if (seam || cold) boundary.push_back({u.a, u.b});
        if (seam) seams.push_back({u.a, u.b});
        else if (cold) coldSides.push_back({u.a, u.b});
    }
    const DestructionDrawingHooks* views = showsRemeshingProgress() ? destructionDrawingHooks() : nullptr;
    if (views && views->zoneBoundary) views->zoneBoundary(seams, coldSides);
    std::vector<std::vector<Node*>> openChains;
    std::vector<std::vector<Node*>> loops = chainEdges(boundary, &openChains);
    DestructionPictures pictures;
    traceDestructionIsotherm(&pictures, nodeValues);
    if (views && views->zoneIsotherms) views->zoneIsotherms(pictures);
    std::vector<const IsothermPolyline*> closed = closedIsotherms(pictures);
    const std::vector<const IsothermPolyline*> open = openIsotherms(pictures);
    // An open chain ends at the cold node of a boundary edge an open isotherm crosses: the
    // isotherm's end there closes the zone's boundary.
    auto isothermEndBeside = [&](const Node* cold) -> const IsothermPoint* {
        for (const IsothermPolyline* line : open)
            for (const IsothermPoint* end : {line->points.front(), line->points.back()})
                if (end->edgeNodes[0] == cold || end->edgeNodes[1] == cold) {
                    const Node* other = end->edgeNodes[0] == cold ? end->edgeNodes[1] : end->edgeNodes[0];
                    if (other && nodeValues[other->index] > Tc) return end;
                }
        return nullptr;
    };
    std::vector<std::array<const IsothermPoint*, 2>> chainEnds;
    for (const std::vector<Node*>& chain : openChains)
        chainEnds.push_back({isothermEndBeside(chain.front()), isothermEndBeside(chain.back())});
    const bool endsFound = std::all_of(chainEnds.begin(), chainEnds.end(), [](const auto& e) { return e[0] && e[1] && e[0] != e[1]; });
    if ((loops.empty() && openChains.empty()) || (closed.empty() && open.empty()) || !endsFound) {
        freeDestructionPictures(&pictures);
        standAgain();
        return false;
    }
    // The tables while the zone is meshed: the curves no zone node lies on, their points,
    // and the nodes of the untouched elements.
    std::unordered_set<const Node*> zoneNodes;
    for (const Element* e : zone)
        for (int32_t k = 0; k < e->nodeCount; ++k) zoneNodes.insert(e->nodes[k]);
    std::unordered_set<const Node*> keptNodes;
    for (const Element* e : untouched)
        for (int32_t k = 0; k < e->nodeCount; ++k) keptNodes.insert(e->nodes[k]);
    std::vector<Curve*> kept;
    std::vector<RemovedCurve> removed;
    for (Curve* c : step.curves) {
        std::vector<Node*> nodes = chainNodes(c);
        bool inZone = std::any_of(nodes.begin(), nodes.end(), [&](const Node* n) { return zoneNodes.count(n) && !keptNodes.count(n); });
        if (inZone) removed.push_back(removedCurveOf(c, std::move(nodes)));
        else kept.push_back(c);
    }
    const std::vector<RemovedCurve> fire = fireSideCurves(removed, nodeValues, Tc);
    const std::vector<ColdPiece> pieces = coldPiecesOf(removed, nodeValues, Tc, open);
    TableLists next;
    next.curves = kept;
    std::unordered_set<const void*> seen;
    for (Curve* c : kept)
        for (const Curve* s = c; s; s = s->next)
            for (ModelPoint* p : s->endPoints)
                if (p && seen.insert(p).second) next.points.push_back(p);
    for (Node* n : step.nodes)
        if (keptNodes.count(n)) next.nodes.push_back(n);
    installLists(next);
    std::vector<Curve*> bounds, isotherms;
    std::vector<Node*> duplicates;
    bool sound = true;
    for (const std::vector<Node*>& loop : loops) {
        Curve* c = loop.size() >= 3 ? makeZoneBoundaryCurve(loop, &duplicates) : nullptr;
        if (!c) {
            sound = false;
            break;
        }
        bounds.push_back(c);
    }
    for (size_t k = 0; sound && k < openChains.size(); ++k) {
        Curve* c = makeZoneBoundaryCurve(openChains[k], &duplicates, chainEnds[k][0]->coordinates, chainEnds[k][1]->coordinates);
        if (!c) sound = false;
        else bounds.push_back(c);
    }
    closed.insert(closed.end(), open.begin(), open.end());
    if (sound) sound = addIsothermCurves(closed, fire, &bounds, &isotherms);
    freeDestructionPictures(&pictures);
    auto nodeChains = [](const std::vector<Curve*>& curves) {
        std::vector<std::vector<const Node*>> chains;
        for (const Curve* c : curves) {
            std::vector<Node*> nodes = chainNodes(c);
            chains.emplace_back(nodes.begin(), nodes.end());
        }
        return chains;
    };
    if (sound && views && views->pickedCurves) views->pickedCurves(nodeChains(bounds));
    int16_t shape = autoMeshElementShape;
    autoMeshElementShape = 1;
    SurfaceMesh* made = sound && autoMeshCurves(bounds.data(), (int32_t)bounds.size(), true) ? lastAutoMeshedSurface : nullptr;
    autoMeshElementShape = shape;
    // The zone's boundary curves only bounded the meshing.
    std::vector<Curve*> zoneCurves(bounds.begin(), bounds.end() - (ptrdiff_t)isotherms.size());
    if (!made) {
        TableLists tried = currentLists();
        for (Curve* c : zoneCurves)
            if (std::find(tried.curves.begin(), tried.curves.end(), c) == tried.curves.end()) tried.curves.push_back(c);
        tried.nodes.insert(tried.nodes.end(), duplicates.begin(), duplicates.end());
        installLists(step);
        releaseLists(tried);
        standAgain();
        finishTables();
        return false;
    }
    // The cold stretches of the sides the zone reached stay curves of the surface, with their
    // conditions, on the nodes the new mesh has there; a stretch off those nodes is dropped.
    std::vector<Node*> meshNodes(made->nodes, made->nodes + made->nodeCount);
    for (Node* n : step.nodes)
        if (keptNodes.count(n)) meshNodes.push_back(n);
    std::vector<Curve*> stretches;
    for (const ColdPiece& piece : pieces) {
        std::vector<Node*> at;
        for (const auto& p : piece.points) {
            Node* found = nullptr;
            for (Node* n : meshNodes)
                if (computeDistance(n->coordinates, p.data()) <= 1e-9 * (1.0 + std::fabs(p[0]) + std::fabs(p[1]))) found = n;
            if (!found) break;
            at.push_back(found);
        }
        if (at.size() != piece.points.size()) continue;
        std::vector<const double*> points;
        for (const auto& p : piece.points) points.push_back(p.data());
        if (Curve* c = makePolylineOnNodes(points, at, &duplicates)) {
            transferConditions({*piece.from}, c);
            stretches.push_back(c);
        }
    }
    // One surface: the untouched elements, then the new ones.
    const SurfaceMesh* model = step.surfaces[0];
    SurfaceMesh* joined = createSurfaceMeshRecord();
    std::memcpy(joined->name, model->name, sizeof joined->name);
    joined->fieldSetA = model->fieldSetA, joined->fieldSetB = model->fieldSetB, joined->fieldSetC = model->fieldSetC;
    joined->boundarySet = model->boundarySet;
    joined->localAxisSet = model->localAxisSet;
    joined->layer = model->layer;
    std::copy(model->propertySets, model->propertySets + 2, joined->propertySets);
    std::copy(model->propertyFlags, model->propertyFlags + 2, joined->propertyFlags);
    const int32_t elements = (int32_t)untouched.size() + made->elementCount;
    joined->elements = allocateArray<Element*>(elements > 0 ? elements : 1);
    for (Element* e : untouched) joined->elements[joined->elementCount++] = e;
    PropertySet* set = first ? model->elements[0]->propertySet : nullptr;
    PropertySet* secondSet = model->elementCount ? model->elements[0]->secondFieldPropertySet : nullptr;
    for (int32_t e = 0; e < made->elementCount; ++e) {
        Element* element = made->elements[e];
        element->propertySet = set;
        element->secondFieldPropertySet = secondSet;
        element->fieldSetA = nullptr;
        joined->elements[joined->elementCount++] = element;
    }
    std::vector<Node*> nodes;
    seen.clear();
    for (int32_t e = 0; e < joined->elementCount; ++e)
        for (int32_t k = 0; k < joined->elements[e]->nodeCount; ++k)
            if (seen.insert(joined->elements[e]->nodes[k]).second) nodes.push_back(joined->elements[e]->nodes[k]);
    joined->nodes = allocateArray<Node*>(nodes.empty() ? 1 : (int32_t)nodes.size());
    for (Node* n : nodes) joined->nodes[joined->nodeCount++] = n;
    std::vector<SurfaceEdge*> edges;
    for (const SurfaceMesh* s : step.surfaces)
        for (int32_t k = 0; k < s->edgeCount; ++k) {
            SurfaceEdge* edge = s->edges[k];
            if (keptNodes.count(edge->nodes[0]) && keptNodes.count(edge->nodes[1]) && uses.count(edgeKey(edge->nodes[0], edge->nodes[1])) &&
                uses[edgeKey(edge->nodes[0], edge->nodes[1])].untouched > 0 &&
                std::find(edges.begin(), edges.end(), edge) == edges.end()) {
                ++edge->holders;
                edges.push_back(edge);
            }
        }
    for (int32_t k = 0; k < made->edgeCount; ++k) edges.push_back(made->edges[k]);
    joined->edges = allocateArray<SurfaceEdge*>(edges.empty() ? 1 : (int32_t)edges.size());
    for (SurfaceEdge* e : edges) joined->edges[joined->edgeCount++] = e;
    std::vector<Curve*> sides;
    for (const SurfaceMesh* s : step.surfaces)
        for (int32_t k = 0; k < s->curveCount; ++k)
            if (std::find(kept.begin(), kept.end(), s->curves[k]) != kept.end() &&
                std::find(sides.begin(), sides.end(), s->curves[k]) == sides.end())
                sides.push_back(s->curves[k]);
    sides.insert(sides.end(), stretches.begin(), stretches.end());
    sides.insert(sides.end(), isotherms.begin(), isotherms.end());
    joined->curves = allocateArray<Curve*>(sides.empty() ? 1 : (int32_t)sides.size());
    for (Curve* c : sides) joined->curves[joined->curveCount++] = c;
    // The mesher's own record goes; its elements and edges now belong to the joined one.
    made->elementCount = 0;
    made->edgeCount = 0;
    TableLists after = currentLists();
    for (SurfaceMesh*& s : after.surfaces)
        if (s == made) s = joined;
    after.curves.erase(std::remove_if(after.curves.begin(), after.curves.end(),
                                      [&](Curve* c) { return std::find(zoneCurves.begin(), zoneCurves.end(), c) != zoneCurves.end(); }),
                       after.curves.end());
    after.nodes.clear();
    seen.clear();
    for (Node* n : nodes)
        if (seen.insert(n).second) after.nodes.push_back(n);
    for (Curve* c : after.curves)
        for (Node* n : chainNodes(c))
            if (seen.insert(n).second) after.nodes.push_back(n);
    std::vector<Node*> dropped;
    for (int32_t i = 0; i < m.nodeCount; ++i)
        if (!seen.count(m.nodeTable[i])) dropped.push_back(m.nodeTable[i]);
    // The points the curves that stay end at; the zone curves' go.
    std::unordered_set<const ModelPoint*> ends;
    for (Curve* c : after.curves)
        for (const Curve* q = c; q; q = q->next) ends.insert(q->endPoints[0]), ends.insert(q->endPoints[1]);
    std::vector<ModelPoint*> loosePoints;
    after.points.erase(std::remove_if(after.points.begin(), after.points.end(),
                                      [&](ModelPoint* p) { return !ends.count(p) && (loosePoints.push_back(p), true); }),
                       after.points.end());
    installLists(after);
    destroySurfaceMeshRecord(made);
    // The zone curves' line elements name kept nodes: they go with the curves.
    for (Curve* c : zoneCurves) destroyCurveRecord(c);
    std::vector<double> carried((size_t)m.nodeCount * 2, 0.0);
    for (int32_t i = 0; i < m.nodeCount; ++i) interpolateOld(old, m.nodeTable[i]->coordinates, &carried[(size_t)i * 2]);
    allocateNodeHistoryRecords();
    for (int32_t i = 0; i < m.nodeCount; ++i)
        if (NodeFieldHistory* h = getNodeFieldHistory(m.nodeTable[i])) {
            h->current = carried[(size_t)i * 2];
            h->previous = carried[(size_t)i * 2 + 1];
        }
    standAgain();
    TableLists gone = step;
    gone.nodes.insert(gone.nodes.end(), dropped.begin(), dropped.end());
    gone.points.insert(gone.points.end(), loosePoints.begin(), loosePoints.end());
    for (Node* n : duplicates)
        if (!seen.count(n)) gone.nodes.push_back(n);
    releaseLists(gone);
    regenerationRun.fixedNodes.clear();
    for (const Element* e : untouched)
        for (int32_t k = 0; k < e->nodeCount; ++k) regenerationRun.fixedNodes.insert(e->nodes[k]);
    finishTables();
    // Over the new mesh the redraw showed, the isotherm curves it was meshed to.
    if (views && views->newCurves) views->newCurves(nodeChains(isotherms));
    return true;
}

}  // namespace

void beginRegenerationRun() {
    clearDestructionFlags();
    // A run starts from the start's mesh, whatever an earlier browse left shown.
    if (regenerationRun.kept && showsRegeneratedMesh()) restoreRegenerationStart();
    keepStart();
}

bool showsRegeneratedMesh() {
    if (!regenerationRun.kept) return false;
    const TableLists& s = regenerationRun.start;
    const ModelTables& m = modelTables;
    return m.nodeCount != (int32_t)s.nodes.size() || m.surfaceMeshCount != (int32_t)s.surfaces.size() ||
           m.curveCount != (int32_t)s.curves.size() || m.pointCount != (int32_t)s.points.size() ||
           !std::equal(s.nodes.begin(), s.nodes.end(), m.nodeTable) ||
           !std::equal(s.surfaces.begin(), s.surfaces.end(), m.surfaceMeshTable);
}

bool regenerateBurntMesh(const double* nodeValues) {
    if (!regenerationRun.kept) keepStart();
    if (!isOverallRegeneration(modelFileState.modelSummarySettings.destructiveChoice)) return remeshBurntZone(nodeValues);
    ModelTables& m = modelTables;
    for (int32_t i = 0; i < m.nodeCount; ++i) m.nodeTable[i]->index = i;
    DestructionPictures pictures;
    traceDestructionIsotherm(&pictures, nodeValues);
    std::vector<const IsothermPolyline*> closed = closedIsotherms(pictures);
    const std::vector<const IsothermPolyline*> open = openIsotherms(pictures);
    const TableLists step = currentLists();
    if (closed.empty() && open.empty()) {
        freeDestructionPictures(&pictures);
        return false;
    }
    // The old mesh as it stands, before any of it leaves the tables.
    const std::vector<OldElement> old = readOldMesh(step);
    std::unordered_set<const Node*> burnt;
    for (const OldElement& o : old)
        if (o.element->destroyed)
            for (int32_t k = 0; k < o.element->nodeCount; ++k) burnt.insert(o.element->nodes[k]);
    // The curves the burnt elements touch go; their conditions move to the isotherm.
    std::vector<Curve*> kept;
    std::vector<RemovedCurve> removed;
    for (Curve* c : step.curves) {
        std::vector<Node*> nodes = chainNodes(c);
        bool touched = std::any_of(nodes.begin(), nodes.end(), [&](const Node* n) { return burnt.count(n) != 0; });
        if (!touched) {
            kept.push_back(c);
            continue;
        }
        removed.push_back(removedCurveOf(c, std::move(nodes)));
    }
    const SurfaceMesh* firstSurface = step.surfaces.empty() ? nullptr : step.surfaces[0];
    const PropertySet* firstSet = firstSurface && firstSurface->elementCount ? firstSurface->elements[0]->propertySet : nullptr;
    const double Tc = firstSet ? firstSet->parameters.durableTemperature[0] : 0.0;
    const std::vector<RemovedCurve> fire = fireSideCurves(removed, nodeValues, Tc);
    const std::vector<ColdPiece> pieces = open.empty() ? std::vector<ColdPiece>{} : coldPiecesOf(removed, nodeValues, Tc, open);
    TableLists next;
    next.curves = kept;
    std::unordered_set<const void*> seen;
    for (Curve* c : kept) {
        for (const Curve* s = c; s; s = s->next)
            for (ModelPoint* p : s->endPoints)
                if (p && seen.insert(p).second) next.points.push_back(p);
        for (Node* n : chainNodes(c))
            if (seen.insert(n).second) next.nodes.push_back(n);
    }
    installLists(next);
    std::vector<Curve*> bounds = kept;
    bool sound = true;
    for (const ColdPiece& piece : pieces) {
        Curve* c = makeColdPieceCurve(piece);
        if (!c) sound = false;
        else bounds.push_back(c);
    }
    closed.insert(closed.end(), open.begin(), open.end());
    sound = sound && addIsothermCurves(closed, fire, &bounds, nullptr);
    freeDestructionPictures(&pictures);
    int16_t shape = autoMeshElementShape;
    autoMeshElementShape = 1;
    SurfaceMesh* made = sound && autoMeshCurves(bounds.data(), (int32_t)bounds.size(), true) ? lastAutoMeshedSurface : nullptr;
    autoMeshElementShape = shape;
    if (!made) {
        // Nothing meshed: the step's mesh stands again, whole.
        TableLists tried = currentLists();
        installLists(step);
        releaseLists(tried);
        for (const OldElement& o : old) const_cast<Element*>(o.element)->destroyed = 0;
        finishTables();
        return false;
    }
    if (!step.surfaces.empty()) {
        const SurfaceMesh* first = step.surfaces[0];
        std::memcpy(made->name, first->name, sizeof made->name);
        made->fieldSetA = first->fieldSetA, made->fieldSetB = first->fieldSetB, made->fieldSetC = first->fieldSetC;
        made->boundarySet = first->boundarySet;
        made->localAxisSet = first->localAxisSet;
        made->layer = first->layer;
        std::copy(first->propertySets, first->propertySets + 2, made->propertySets);
        std::copy(first->propertyFlags, first->propertyFlags + 2, made->propertyFlags);
    }
    for (int32_t e = 0; e < made->elementCount; ++e) {
        Element* element = made->elements[e];
        double c[3];
        computeElementCentroid(element, c);
        const OldElement* under = oldElementAt(old, c);
        element->propertySet = under ? under->set : nullptr;
        element->secondFieldPropertySet = under ? under->secondSet : nullptr;
        element->fieldSetA = nullptr;
    }
    // The node table: the new mesh's nodes in the order it lists them.
    TableLists after = currentLists();
    after.nodes.clear();
    seen.clear();
    for (int32_t k = 0; k < made->nodeCount; ++k)
        if (seen.insert(made->nodes[k]).second) after.nodes.push_back(made->nodes[k]);
    for (Curve* c : bounds)
        for (Node* n : chainNodes(c))
            if (seen.insert(n).second) after.nodes.push_back(n);
    std::vector<Node*> dropped;
    for (int32_t i = 0; i < m.nodeCount; ++i)
        if (!seen.count(m.nodeTable[i])) dropped.push_back(m.nodeTable[i]);
    installLists(after);
    // The values at the new places, taken on the old mesh.
    std::vector<double> carried((size_t)m.nodeCount * 2, 0.0);
    for (int32_t i = 0; i < m.nodeCount; ++i) interpolateOld(old, m.nodeTable[i]->coordinates, &carried[(size_t)i * 2]);
    allocateNodeHistoryRecords();
    for (int32_t i = 0; i < m.nodeCount; ++i)
        if (NodeFieldHistory* h = getNodeFieldHistory(m.nodeTable[i])) {
            h->current = carried[(size_t)i * 2];
            h->previous = carried[(size_t)i * 2 + 1];
        }
    for (const OldElement& o : old) const_cast<Element*>(o.element)->destroyed = 0;
    TableLists gone = step;
    gone.nodes.insert(gone.nodes.end(), dropped.begin(), dropped.end());
    releaseLists(gone);
    regenerationRun.fixedNodes.clear();
    finishTables();
    return true;
}

bool keepsNodeInReshaping(const Node* node) { return regenerationRun.fixedNodes.count(node) != 0; }

void forgetRegenerationStart() { regenerationRun = RegenerationRun{}; }

void restoreRegenerationStart() {
    if (!regenerationRun.kept) return;
    if (!showsRegeneratedMesh()) {
        forgetRegenerationStart();
        return;
    }
    TableLists shown = currentLists();
    installLists(regenerationRun.start);
    releaseLists(shown);
    for (const SurfaceMesh* s : regenerationRun.start.surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) s->elements[e]->destroyed = 0;
    // The start's element order, and whatever else the collection adds.
    const std::vector<Element*>& elements = regenerationRun.startElements;
    setElementTable(elements.data(), (int32_t)elements.size());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    collectAnalysisElements();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    assignNodeDofCounts();
    // The results in memory belong to a step's mesh, not the start's: the model is drawn plain.
    requestRedraw(viewRedrawModel);
    // The start is current again: a later step shown keeps it afresh.
    forgetRegenerationStart();
}

void endRegenerationRun() { restoreRegenerationStart(); }

bool writeRegeneratedMeshBlock(FILE* file) {
    long at = ftell(file);
    if (at < 0) return false;
    resultArea.resultDirectory[regeneratedMeshDirectoryEntry] = at;
    const ModelTables& m = modelTables;
    std::unordered_map<const void*, int32_t> number;
    for (int32_t i = 0; i < m.nodeCount; ++i) number[m.nodeTable[i]] = i;
    for (int32_t i = 0; i < m.pointCount; ++i) number[m.pointTable[i]] = i;
    for (int32_t i = 0; i < m.elementCount; ++i) number[m.elementTable[i]] = i;
    for (int32_t i = 0; i < m.curveCount; ++i) number[m.curveTable[i]] = i;
    auto of = [&](const void* record) {
        auto found = record ? number.find(record) : number.end();
        return found == number.end() ? -1 : found->second;
    };
    BlockWriter out;
    for (int32_t count : {m.nodeCount, m.pointCount, m.elementCount, m.curveCount, m.surfaceMeshCount}) out.word(count);
    for (int32_t i = 0; i < m.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) out.real(m.nodeTable[i]->coordinates[k]);
    for (int32_t i = 0; i < m.pointCount; ++i)
        for (int k = 0; k < 3; ++k) out.real(m.pointTable[i]->coordinates[k]);
    for (int32_t i = 0; i < m.elementCount; ++i) {
        const Element* e = m.elementTable[i];
        out.word(e->shapeCode);
        out.word(e->nodeCount);
        for (int32_t k = 0; k < e->nodeCount; ++k) out.word(of(e->nodes[k]));
    }
    for (int32_t i = 0; i < m.curveCount; ++i)
        for (const Curve* c = m.curveTable[i]; c; c = c->next) {
            out.word(c->next ? 1 : 0);
            out.word(c->kind);
            out.word(c->nodes ? c->nodeCount : 0);
            out.word(c->lineElements ? c->lineElementCount : 0);
            out.word(of(c->endPoints[0]));
            out.word(of(c->endPoints[1]));
            for (int32_t k = 0; c->nodes && k < c->nodeCount; ++k) out.word(of(c->nodes[k]));
            for (int32_t k = 0; c->lineElements && k < c->lineElementCount; ++k) out.word(of(c->lineElements[k]));
        }
    for (int32_t i = 0; i < m.surfaceMeshCount; ++i) {
        const SurfaceMesh* s = m.surfaceMeshTable[i];
        out.word(s->nodeCount);
        out.word(s->elementCount);
        out.word(s->edgeCount);
        out.word(s->curveCount);
        for (int32_t k = 0; k < s->nodeCount; ++k) out.word(of(s->nodes[k]));
        for (int32_t k = 0; k < s->elementCount; ++k) out.word(of(s->elements[k]));
        for (int32_t k = 0; k < s->edgeCount; ++k) out.word(of(s->edges[k]->nodes[0])), out.word(of(s->edges[k]->nodes[1]));
        for (int32_t k = 0; k < s->curveCount; ++k) out.word(of(s->curves[k]));
    }
    return out.bytes.empty() || fwrite(out.bytes.data(), 1, out.bytes.size(), file) == out.bytes.size();
}

bool readRegeneratedMeshBlock(const char* path) {
    int64_t at = resultArea.resultDirectory[regeneratedMeshDirectoryEntry];
    if (at <= 0 || !path || !path[0]) return false;
    FILE* file = openFileStream(path, "rb");
    if (!file) return false;
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (size < at || fseek(file, at, SEEK_SET) != 0) {
        fclose(file);
        return false;
    }
    // A model read from its file has no start kept: the mesh it holds is it.
    if (!regenerationRun.kept) keepStart();
    BlockReader in{file, size - at};
    ReadMesh read;
    bool sound = readBlock(in, read);
    fclose(file);
    if (!sound) {
        read.discard();
        return false;
    }
    // Every element of the block outside a surface is a curve's line element in the table.
    TableLists shown = currentLists();
    installLists(read.lists);
    setElementTable(read.elements.data(), (int32_t)read.elements.size());
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    releaseLists(shown);
    collectAnalysisElements();
    assignNodeDofCounts();
    requestRedraw(viewRedrawModel);
    return true;
}
