/*
 * Builds the text deck for an unsaturated-flow run from the model, the run options and an
 * initial-head profile. formatUnsaturatedInput drives the work: the collect functions first turn
 * boundary sets into groups of nodes or element faces, because their counts stand in the deck's
 * early lines, and the sections follow in a fixed order. The model counts nodes, elements and sets
 * from 0, while the deck counts from 1 and leaves out elements of cut-off property sets, so the
 * passes that number elements share one test. Initial heads come from projecting nodes vertically
 * onto boundary objects and the water table. A collector that runs over its group limit posts a
 * notice and returns false, which ends the formatting with the text still empty.
 */
#include "exchange/unsaturated_input.h"

#include "attributes/records/field_conditions.h"
#include "exchange/deck_text.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>

namespace {

using Marks = std::vector<uint8_t>;

// Null for a negative or too large index, so an object without a condition can be passed in
// directly. The pointer goes into model.sets and lasts only as long as that vector is left
// unchanged.
const UnsaturatedBoundarySet* setOf(const UnsaturatedModel& model, int32_t set) {
    return set >= 0 && (size_t)set < model.sets.size() ? &model.sets[(size_t)set] : nullptr;
}
// True also proves that c.set is a valid index, which lets callers use model.sets[c.set] without a
// second test.
bool carries(const UnsaturatedModel& model, const UnsaturatedCarrier& c, int16_t kind) {
    const UnsaturatedBoundarySet* s = setOf(model, c.set);
    return s && s->kind == kind;
}
// Adds to the marks already there, so calling it for several objects gives the union of their
// nodes. Numbers outside the mark array are skipped.
void markCarrier(const UnsaturatedCarrier& c, Marks& marks) {
    for (const std::vector<int32_t>& segment : c.segments)
        for (int32_t n : segment)
            if (n >= 0 && (size_t)n < marks.size()) marks[(size_t)n] = 1;
}
// One shared node is enough to touch; nodes that merely lie at the same place under different
// numbers do not count.
bool touchesMark(const UnsaturatedCarrier& c, const Marks& marks) {
    for (const std::vector<int32_t>& segment : c.segments)
        for (int32_t n : segment)
            if (n >= 0 && (size_t)n < marks.size() && marks[(size_t)n]) return true;
    return false;
}
// Turns marks by 0-based index into the deck's 1-based numbers, ascending and without duplicates
// however often a node was marked: marks {0, 1, 1} give {2, 3}.
std::vector<int32_t> markedNumbers(const Marks& marks) {
    std::vector<int32_t> numbers;
    for (size_t n = 0; n < marks.size(); ++n)
        if (marks[n]) numbers.push_back((int32_t)n + 1);
    return numbers;
}
// Decides which elements reach the deck. Element numbers are counted over the elements that pass
// here, so facesUnder and the element section must both use this test or the faces would name the
// wrong elements.
bool written(const UnsaturatedModel& model, const UnsaturatedElement& e) {
    return e.propertySet >= 0 && (size_t)e.propertySet < model.properties.size() &&
           !model.properties[(size_t)e.propertySet].cutoff;
}
// Steady runs give each series its one value at time 0.
void seriesOf(const UnsaturatedModel& model, const UnsaturatedBoundarySet& set, std::vector<double>& times,
              std::vector<double>& values) {
    if (model.transient) {
        times = set.times;
        values = set.values;
        // Pads with zeros or cuts, so that values has an entry for each time and the two can be
        // read with one index.
        values.resize(times.size(), 0.0);
    } else {
        times = {0.0};
        values = {set.value};
    }
}

// Seepage faces and outflow-forbidden boundaries: objects of a set that touch, node by
// node, form one group.
template <typename Group, typename Fill>
bool collectTouchingGroups(const UnsaturatedModel& model, int16_t kind, const char* notice, std::vector<Group>& groups,
                           Fill fill) {
    groups.clear();
    const std::vector<UnsaturatedCarrier>& objects = model.threeD() ? model.surfaces : model.curves;
    std::vector<uint8_t> grouped(objects.size(), 0);
    for (size_t j = 0; j < objects.size(); ++j) {
        if (grouped[j] || !carries(model, objects[j], kind)) continue;
        // The index needs no test here, since carries has just found the set. Objects that join
        // below have the same set, so the value holds for the whole group.
        const double value = model.sets[(size_t)objects[j].set].value;
        Marks marks(model.nodes.size(), 0);
        markCarrier(objects[j], marks);
        grouped[j] = 1;
        // Repeats until a pass adds nothing, because an object passed over earlier may touch one
        // that joined later. If object 2 touches 0, and 1 touches only 2, the first pass skips 1
        // and takes 2, and the second takes 1.
        for (bool changed = true; changed;) {
            changed = false;
            // Starting after j is enough: earlier objects of this kind have already been put into
            // a group.
            for (size_t k = j + 1; k < objects.size(); ++k) {
                if (grouped[k] || objects[k].set != objects[j].set || !touchesMark(objects[k], marks)) continue;
                markCarrier(objects[k], marks);
                grouped[k] = 1;
                changed = true;
            }
        }
        std::vector<int32_t> nodes = markedNumbers(marks);
        // An object without a valid node makes no group, so it does not count towards the limit.
        if (nodes.empty()) continue;
        // Tested before the push, so the list never grows past the limit. On failure the groups
        // found so far stay in the list; the caller goes by the return value.
        if (groups.size() >= unsaturatedGroupLimit) {
            reportNoticeFormat(notice, (int)unsaturatedGroupLimit);
            return false;
        }
        groups.push_back(fill(std::move(nodes), value));
    }
    return true;
}

// Solver corner positions of each face.
struct FaceTable {
    // The entries are positions in solver order, not node numbers. Rows shorter than four corners
    // are filled up: the wedge's triangles repeat their last corner, and the tetrahedron's fourth
    // entry is not read because perFace is 3.
    int count;
    int corners[6][4];
    int perFace;
};
// Linear and quadratic elements share a table, since corners alone identify a face. The dimension
// has to be known as well: 6 nodes mean a wedge in 3-D but a triangle in 2-D, and 4 a tetrahedron
// or a quadrilateral. Null for other node counts.
const FaceTable* faceTable(bool threeD, size_t nodeCount) {
    static const FaceTable tetrahedron = {4, {{0, 1, 2}, {3, 0, 1}, {3, 1, 2}, {3, 2, 0}}, 3};
    static const FaceTable wedge = {5, {{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}, 4};
    static const FaceTable brick = {6, {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}, 4};
    static const FaceTable triangle = {3, {{0, 1}, {1, 2}, {2, 0}}, 2};
    static const FaceTable quadrilateral = {4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 2};
    if (threeD) {
        if (nodeCount == 4 || nodeCount == 10) return &tetrahedron;
        if (nodeCount == 6 || nodeCount == 15) return &wedge;
        if (nodeCount == 8 || nodeCount == 20) return &brick;
        return nullptr;
    }
    if (nodeCount == 3 || nodeCount == 6) return &triangle;
    if (nodeCount == 4 || nodeCount == 8) return &quadrilateral;
    return nullptr;
}

// Finds the model elements that lie against the carriers by marking the carriers' element nodes
// and looking for an element face whose corners are all marked. An element gives at most one face,
// the first that matches.
ElementFaceSeries facesUnder(const UnsaturatedModel& model, const std::vector<const UnsaturatedCarrier*>& carriers) {
    ElementFaceSeries series;
    Marks marks(model.nodes.size(), 0);
    size_t capacity = 0;
    for (const UnsaturatedCarrier* c : carriers) {
        for (const std::vector<int32_t>& element : c->elements)
            for (int32_t n : element)
                if (n >= 0 && (size_t)n < marks.size()) marks[(size_t)n] = 1;
        capacity += c->elements.size();
    }
    // The arrays keep this size whatever is found, so entries without a match stay 0 and the
    // deck's face count equals the number of carrier elements.
    series.elements.assign(capacity, 0);
    series.faces.assign(capacity, 0);
    size_t filled = 0;
    int32_t number = 0;
    for (const UnsaturatedElement& e : model.elements) {
        if (!written(model, e)) continue;
        // Counted before the face test, so that elements without a face use up a number too, as
        // they do in the deck's element section.
        ++number;
        const int16_t face = findMarkedElementFace(e, model.threeD(), marks);
        // The record has room for one face per carrier element; more are not the solver's.
        if (face <= 0 || filled >= capacity) continue;
        series.elements[filled] = number;
        series.faces[filled] = face;
        ++filled;
    }
    return series;
}

// ---- Initial pressure heads ----

struct Axes {
    // Coordinate indexes from 0 to 2. Only the first horizontalCount entries of horizontal are
    // meaningful.
    int vertical;
    int horizontal[2];
    int horizontalCount;
};
// The horizontals are the remaining axes in ascending order: in 3-D a vertical axis of 2 gives {0,
// 1}, in 2-D a vertical axis of 1 gives {0} with a count of 1.
Axes axesOf(const UnsaturatedModel& model) {
    Axes a{model.verticalAxis, {0, 0}, 0};
    const int span = model.threeD() ? 3 : 2;
    for (int k = 0; k < span; ++k)
        if (k != a.vertical) a.horizontal[a.horizontalCount++] = k;
    return a;
}
double horizontalDistance(const Axes& a, const double* p, const double* q) {
    double sum = 0.0;
    for (int k = 0; k < a.horizontalCount; ++k) sum += (p[a.horizontal[k]] - q[a.horizontal[k]]) * (p[a.horizontal[k]] - q[a.horizontal[k]]);
    return std::sqrt(sum);
}

// Where an object lies straight above or below a point. A positive offset means that the object is
// above the point. With on false, the offset belongs to the nearest node considered, and a
// distance still at 1e29 means that there was none.
struct Projection {
    bool on = false;
    double offset = 0.0;     // object minus point, vertically
    double distance = 1e29;  // horizontal distance to the nearest end point when not on
};

// Takes the first piece whose horizontal range includes the point, in segment order, even if
// another piece passes above or below it as well. From (0, 10) to (10, 20), a point at 4 with
// elevation 5 meets the piece at 14 and gets the offset 9.
Projection projectOntoCurve(const UnsaturatedModel& model, const Axes& a, const double* p, const UnsaturatedCarrier& curve) {
    Projection result;
    const int h = a.horizontal[0], v = a.vertical;
    auto consider = [&](int32_t n) {
        const double* q = model.nodes[(size_t)n].data();
        const double d = std::fabs(q[h] - p[h]);
        if (d < result.distance) {
            result.distance = d;
            result.offset = q[v] - p[v];
        }
    };
    for (const std::vector<int32_t>& segment : curve.segments) {
        if (segment.empty()) continue;
        // Only the segment's two ends compete as nearest points. They matter when no piece covers
        // the point, that is, when it lies beside the curve.
        consider(segment.front());
        consider(segment.back());
        for (size_t k = 0; k + 1 < segment.size(); ++k) {
            const double* q0 = model.nodes[(size_t)segment[k]].data();
            const double* q1 = model.nodes[(size_t)segment[k + 1]].data();
            const double lo = std::min(q0[h], q1[h]), hi = std::max(q0[h], q1[h]);
            if (p[h] < lo || p[h] > hi) continue;
            double at;
            // An almost vertical piece would make the division blow up, so below a width of 1e-5
            // the lower end's elevation is used instead.
            if (hi - lo >= 1e-5) at = q0[v] + (q1[v] - q0[v]) * (p[h] - q0[h]) / (q1[h] - q0[h]);
            else at = std::min(q0[v], q1[v]);
            return Projection{true, at - p[v], 0.0};
        }
    }
    return result;
}

// Corner positions in program order of a surface element.
std::vector<int32_t> cornersOf(const std::vector<int32_t>& element) {
    // In six- and eight-node surface elements corners and midside nodes alternate, so the corners
    // are the even positions. Other sizes come back unchanged.
    if (element.size() == 6) return {element[0], element[2], element[4]};
    if (element.size() == 8) return {element[0], element[2], element[4], element[6]};
    return element;
}

// Looks along the vertical axis: the point is located in the plan view of each triangle, and the
// elevation is interpolated there. The first triangle that holds the point decides; without one,
// the nearest segment node in plan supplies the offset.
Projection projectOntoSurface(const UnsaturatedModel& model, const Axes& a, const double* p, const UnsaturatedCarrier& surface) {
    const int h0 = a.horizontal[0], h1 = a.horizontal[1], v = a.vertical;
    for (const std::vector<int32_t>& element : surface.elements) {
        const std::vector<int32_t> corners = cornersOf(element);
        // Triangles of the corner fan; each interpolates linearly.
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            const double* q[3] = {model.nodes[(size_t)corners[0]].data(), model.nodes[(size_t)corners[k]].data(),
                                  model.nodes[(size_t)corners[k + 1]].data()};
            // Twice the signed plan area of the triangle. A triangle standing upright has
            // practically none and cannot be solved for s and t, so it is skipped.
            const double det = (q[1][h0] - q[0][h0]) * (q[2][h1] - q[0][h1]) - (q[2][h0] - q[0][h0]) * (q[1][h1] - q[0][h1]);
            if (std::fabs(det) < 1e-30) continue;
            // s and t are the weights of the second and third corner. With plan corners (0, 0),
            // (10, 0), (0, 10) at elevations 0, 10, 20, the point (2, 3) gives s = 0.2, t = 0.3
            // and the elevation 2 + 6 = 8.
            const double s = ((p[h0] - q[0][h0]) * (q[2][h1] - q[0][h1]) - (q[2][h0] - q[0][h0]) * (p[h1] - q[0][h1])) / det;
            const double t = ((q[1][h0] - q[0][h0]) * (p[h1] - q[0][h1]) - (p[h0] - q[0][h0]) * (q[1][h1] - q[0][h1])) / det;
            // The small margin keeps a point on an edge shared by two triangles from falling
            // between them through rounding.
            const double eps = 1e-9;
            if (s < -eps || t < -eps || s + t > 1 + eps) continue;
            const double at = q[0][v] + s * (q[1][v] - q[0][v]) + t * (q[2][v] - q[0][v]);
            return Projection{true, at - p[v], 0.0};
        }
    }
    Projection result;
    for (const std::vector<int32_t>& segment : surface.segments)
        for (int32_t n : segment) {
            const double* q = model.nodes[(size_t)n].data();
            const double d = horizontalDistance(a, p, q);
            if (d < result.distance) {
                result.distance = d;
                result.offset = q[v] - p[v];
            }
        }
    return result;
}

// Curves are read through their segments. Surfaces are read through their elements, and through
// their segments only for the nearest-node fallback, so a surface needs both filled.
Projection project(const UnsaturatedModel& model, const Axes& a, const double* p, const UnsaturatedCarrier& object) {
    return model.threeD() ? projectOntoSurface(model, a, p, object) : projectOntoCurve(model, a, p, object);
}

// The first object that holds the point, else the nearest; found false when there is none.
bool offsetTo(const UnsaturatedModel& model, const Axes& a, const double* p, const std::vector<const UnsaturatedCarrier*>& objects,
              double& offset) {
    bool found = false;
    double best = 1e29;
    for (const UnsaturatedCarrier* object : objects) {
        const Projection q = project(model, a, p, *object);
        if (q.on) {
            offset = q.offset;
            return true;
        }
        // Strictly less, so an object without nodes, whose distance is still 1e29, is not taken as
        // found.
        if (q.distance < best) {
            best = q.distance;
            offset = q.offset;
            found = true;
        }
    }
    // When nothing was found, offset keeps the value the caller gave it; offsetsAt relies on this
    // for its 1e29.
    return found;
}

// Everything evaluateHead needs beyond the node itself, prepared once per run. It holds references
// and pointers into the model and the profile, so it must not outlive them.
struct HeadContext {
    const UnsaturatedModel& model;
    const InitialPressureProfile& profile;
    Axes axes;
    std::vector<const UnsaturatedCarrier*> ground, waterTable;
    double height = 0.0;   // ground minus water table at the reference location
    // Table depths divided by height, one for each table row and in the same order, because
    // interpolateTable reads both with one index.
    std::vector<double> headDepths, contentDepths;
    // Lists only elements that pass written, so their propertySet can be used as an index without
    // a test.
    std::vector<std::vector<int32_t>> elementsOfNode;
};

// Vertical offsets from a point to the ground and to the water table, positive upwards. 1e29
// stands for none, and also for a water table that is switched off, so a comparison of the two
// then finds no table below the ground.
void offsetsAt(const HeadContext& c, const double* p, double& ground, double& water) {
    ground = 1e29;
    water = 1e29;
    const UnsaturatedWaterTable& table = c.model.waterTable;
    if (table.on) {
        if (table.horizontal) water = table.level - p[c.axes.vertical];
        else offsetTo(c.model, c.axes, p, c.waterTable, water);
    }
    offsetTo(c.model, c.axes, p, c.ground, ground);
}

// Interpolates the second column against the normalised depths; past the last depth the
// last value holds.
double interpolateTable(const std::vector<double>& depths, const std::vector<std::array<double, 2>>& table, double at) {
    // Expects the depths in ascending order and as many as there are rows. For depths 0, 0.5, 1
    // with values -10, -4, 0, the position 0.75 falls in the last interval with t = 0.5 and gives
    // -2.
    if (table.empty()) return 0.0;
    if (table.size() == 1 || at <= depths.front()) return table.front()[1];
    for (size_t k = 1; k < table.size(); ++k) {
        if (depths[k] < at) continue;
        const double span = depths[k] - depths[k - 1];
        const double t = span != 0.0 ? (at - depths[k - 1]) / span : 1.0;
        return (1 - t) * table[k - 1][1] + t * table[k][1];
    }
    return table.back()[1];
}

// Pressure head at a node, where a is the offset to the object it was projected on and b that
// object's total head, or a negative number for none.
double evaluateHead(const HeadContext& c, size_t node, double a, double b) {
    const double* p = c.model.nodes[node].data();
    // At or below the object, or with no profile, a given head wins: head 8 at elevation 3 makes
    // 5. Without one, the depth below the object is the pressure head, so a water level 6 above
    // the node gives 6. The lines after this one therefore handle only nodes above the object with
    // the profile on.
    if (a >= 0 || !c.profile.on) return b >= 0 ? b - p[c.axes.vertical] : a;
    // Here a is negative, and the suction grows by one for each unit of height above the object.
    if (c.profile.method == profileHydrostatic) return a;
    double g, w;
    offsetsAt(c, p, g, w);
    // With no distance between ground and water table, here or at the reference location, the
    // position cannot be formed, and the hydrostatic value stands in.
    if (g - w == 0.0 || c.height == 0.0) return a;
    // 0 at the ground and 1 at the water table. A node 2 below the ground and 6 above the water
    // has g = 2, w = -6 and the position 2 / 8 = 0.25.
    const double position = g / (g - w);
    if (c.profile.method == profilePressureHeadTable) {
        if (c.profile.pressureHeadTable.size() < 2) return a;
        return interpolateTable(c.headDepths, c.profile.pressureHeadTable, position);
    }
    // A node in no element has no soil to take the water content from.
    const std::vector<int32_t>& elements = c.elementsOfNode[node];
    if (elements.empty()) return a;
    // A node on the border of several soils takes the plain mean of its elements' contents, with
    // each element counting alike whatever its size.
    double saturated = 0.0, residual = 0.0;
    for (int32_t e : elements) {
        const UnsaturatedProperty& set = c.model.properties[(size_t)c.model.elements[(size_t)e].propertySet];
        saturated += set.saturatedWaterContent;
        residual += set.residualWaterContent;
    }
    saturated /= (double)elements.size();
    residual /= (double)elements.size();
    const double content = c.profile.method == profileConstantWaterContent
                               ? c.profile.constantWaterContent
                               : interpolateTable(c.contentDepths, c.profile.waterContentTable, position);
    // Equal contents would make the division below one by zero.
    if (saturated == residual) return a;
    // s is the share of the range between residual and saturated content, and m scales its
    // distance from 1 by the local height over the reference height. With contents 0.1 and 0.5,
    // content 0.2 gives s = 0.25; at half the reference height m = 1 - 0.75 * 0.5 = 0.625 and the
    // result is -(0.1 + 0.4 * 0.625) = -0.35. The value returned is thus a water content with a
    // minus sign.
    const double s = (content - residual) / (saturated - residual);
    const double m = 1 - (1 - s) * (g - w) / c.height;
    return -std::fabs(residual + (saturated - residual) * m);
}

// An empty node list gives the origin, because the divisor is at least 1.
std::array<double, 3> centroid(const UnsaturatedModel& model, const std::vector<int32_t>& nodes) {
    std::array<double, 3> sum{0, 0, 0};
    for (int32_t n : nodes)
        for (int k = 0; k < 3; ++k) sum[k] += model.nodes[(size_t)n][k];
    for (double& s : sum) s /= std::max<size_t>(1, nodes.size());
    return sum;
}
// A zero vector comes back unchanged instead of being divided by its length.
std::array<double, 3> unit(std::array<double, 3> v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
        for (double& x : v) x /= length;
    return v;
}
std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
std::array<double, 3> minus(const std::array<double, 3>& a, const std::array<double, 3>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// A boundary whose normal into the element on its side points down.
bool isGround(const UnsaturatedModel& model, const UnsaturatedCarrier& object, int vertical) {
    if (object.elements.empty()) return false;
    // The object's first element speaks for the whole object, and the first model element found on
    // it decides the side.
    const std::vector<int32_t>& first = object.elements.front();
    for (const UnsaturatedElement& e : model.elements) {
        std::array<double, 3> n;
        if (model.threeD()) {
            // In 3-D every node of the surface element, midside nodes included, has to belong to
            // the volume element.
            if (!std::all_of(first.begin(), first.end(), [&](int32_t k) { return std::find(e.nodes.begin(), e.nodes.end(), k) != e.nodes.end(); }))
                continue;
            const std::vector<int32_t> c = cornersOf(first);
            if (c.size() < 3) return false;
            n = unit(cross(minus(model.nodes[(size_t)c[1]], model.nodes[(size_t)c[0]]), minus(model.nodes[(size_t)c[2]], model.nodes[(size_t)c[0]])));
        } else {
            if (first.size() < 2) return false;
            bool consecutive = false;
            // The search runs round the element's node ring, including the step from last to
            // first, and accepts either direction, as neighbours may run opposite ways.
            for (size_t k = 0; k < e.nodes.size() && !consecutive; ++k) {
                const int32_t a = e.nodes[k], b = e.nodes[(k + 1) % e.nodes.size()];
                consecutive = (a == first[0] && b == first[1]) || (a == first[1] && b == first[0]);
            }
            if (!consecutive) continue;
            const std::array<double, 3> d = unit(minus(model.nodes[(size_t)first[1]], model.nodes[(size_t)first[0]]));
            const std::array<double, 3> r = unit(minus(centroid(model, e.nodes), centroid(model, first)));
            // The double cross product stays in the element's plane and is perpendicular to the
            // edge. It points away from the element at this stage; the sign test below turns it
            // inwards.
            n = unit(cross(d, unit(cross(d, r))));
        }
        const std::array<double, 3> r = unit(minus(centroid(model, e.nodes), centroid(model, first)));
        if (dot(r, n) < 0)
            for (double& x : n) x = -x;
        // An inward normal that points down means that the soil lies below the boundary. For an
        // edge at elevation 10 over an element centred at 9 the component is -1, and for a bottom
        // edge it is +1. The small threshold keeps upright sides from passing through rounding.
        return n[(size_t)vertical] < -1e-6;
    }
    return false;
}

// How many meshes each boundary object bounds: curves by the surface meshes, surface
// meshes (3-D flow) by the volume meshes.
std::vector<int32_t> countBoundingUses(const UnsaturatedModel& model) {
    // A count of 1 marks an outer boundary and 2 an interface between two meshes;
    // computeInitialPressureHeads looks for ground among the first kind.
    const std::vector<UnsaturatedCarrier>& meshes = model.threeD() ? model.volumes : model.surfaces;
    std::vector<int32_t> uses((model.threeD() ? model.surfaces : model.curves).size(), 0);
    for (const UnsaturatedCarrier& mesh : meshes)
        for (int32_t k : mesh.bounds)
            if (k >= 0 && (size_t)k < uses.size()) ++uses[(size_t)k];
    return uses;
}

}  // namespace

// The deck's code for the element's shape. A linear element and its quadratic form share a code,
// and the node count written beside it tells them apart. Volume elements of other node counts fall
// to 24; an element type not named here gives 0.
int16_t unsaturatedShapeCode(int16_t elementType, size_t nodeCount) {
    if (elementType == elementVolumeSeepage) return nodeCount == 8 || nodeCount == 20 ? 21 : nodeCount == 4 || nodeCount == 10 ? 22 : 24;
    if (elementType == elementPlaneSeepage || elementType == elementAxisymmetricSeepage) return nodeCount == 4 || nodeCount == 8 ? 1 : 2;
    return 0;
}

// order[k] is the position in the program's node list of the solver's node k, with corners before
// midside nodes. A six-node triangle stored as corner, midside, corner and so on is read as 0, 2,
// 4, 1, 3, 5. Elements not listed keep their order. findMarkedElementFace needs the corners to
// come first.
std::vector<int32_t> solverNodeOrder(int16_t elementType, size_t nodeCount) {
    std::vector<int32_t> order;
    if (elementType == elementVolumeSeepage && nodeCount == 10) order = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
    else if (elementType == elementVolumeSeepage && nodeCount == 15) order = {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8};
    else if (elementType == elementVolumeSeepage && nodeCount == 20)
        order = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};
    else if ((elementType == elementPlaneSeepage || elementType == elementAxisymmetricSeepage) && nodeCount == 6) order = {0, 2, 4, 1, 3, 5};
    else if ((elementType == elementPlaneSeepage || elementType == elementAxisymmetricSeepage) && nodeCount == 8) order = {0, 2, 4, 6, 1, 3, 5, 7};
    else
        for (size_t k = 0; k < nodeCount; ++k) order.push_back((int32_t)k);
    return order;
}

// Returns the face's 1-based number, or 0 for none or an unknown shape. If several faces are fully
// marked, the first in the table wins. In a quadrilateral with its second and third corners
// marked, the second row {1, 2} matches and the result is 2.
int16_t findMarkedElementFace(const UnsaturatedElement& element, bool threeD, const Marks& marks) {
    const FaceTable* table = faceTable(threeD, element.nodes.size());
    if (!table) return 0;
    const std::vector<int32_t> order = solverNodeOrder(element.elementType, element.nodes.size());
    for (int f = 0; f < table->count; ++f) {
        bool all = true;
        for (int k = 0; k < table->perFace && all; ++k) {
            // Two lookups: the face table gives a solver position, and order turns it into the
            // program's position in the element.
            const int32_t n = element.nodes[(size_t)order[(size_t)table->corners[f][k]]];
            all = n >= 0 && (size_t)n < marks.size() && marks[(size_t)n];
        }
        if (all) return (int16_t)(f + 1);
    }
    return 0;
}

// Later sources overwrite earlier ones: first the node's own set, then curves, surfaces and
// volumes. A node on a curve with head 5 and on a surface with head 8 is written once, with 8. The
// entries come out in ascending node order.
std::vector<KnownHeadEntry> collectKnownHeadNodes(const UnsaturatedModel& model) {
    Marks marks(model.nodes.size(), 0);
    std::vector<double> heads(model.nodes.size(), 0.0);
    for (size_t n = 0; n < model.nodes.size() && n < model.nodeSets.size(); ++n) {
        const UnsaturatedBoundarySet* set = setOf(model, model.nodeSets[n]);
        if (!set || set->kind != distributorKnownHead) continue;
        // A node of its own takes its set's head, as the objects' nodes do.
        marks[n] = 1;
        heads[n] = set->value;
    }
    for (const std::vector<UnsaturatedCarrier>* objects : {&model.curves, &model.surfaces, &model.volumes})
        for (const UnsaturatedCarrier& c : *objects) {
            // Makes the set index below valid. The segments' node numbers are used as indexes
            // directly, so they must lie within the model's nodes.
            if (!carries(model, c, distributorKnownHead)) continue;
            for (const std::vector<int32_t>& segment : c.segments)
                for (int32_t n : segment) {
                    marks[(size_t)n] = 1;
                    heads[(size_t)n] = model.sets[(size_t)c.set].value;
                }
        }
    std::vector<KnownHeadEntry> entries;
    for (size_t n = 0; n < marks.size(); ++n)
        if (marks[n]) entries.push_back({(int32_t)n + 1, heads[n]});
    return entries;
}

// One group for each set, whether or not its objects touch, since the whole set shares a single
// time series. collectTouchingGroups, by contrast, splits a set into separate patches.
bool collectFluctuatingWaterLevels(const UnsaturatedModel& model, std::vector<FluctuatingWaterLevelGroup>& groups) {
    groups.clear();
    const std::vector<UnsaturatedCarrier>& objects = model.threeD() ? model.surfaces : model.curves;
    for (size_t s = 0; s < model.sets.size(); ++s) {
        if (model.sets[s].kind != distributorFluctuatingWaterLevel) continue;
        Marks marks(model.nodes.size(), 0);
        for (const UnsaturatedCarrier& c : objects)
            if (c.set == (int32_t)s) markCarrier(c, marks);
        std::vector<int32_t> nodes = markedNumbers(marks);
        // A set that no object uses is dropped here and does not appear in the deck's count of
        // water levels.
        if (nodes.empty()) continue;
        if (groups.size() >= unsaturatedGroupLimit) {
            reportNoticeFormat("The number of fluctuating water level should be less than %d.", (int)unsaturatedGroupLimit);
            return false;
        }
        FluctuatingWaterLevelGroup group;
        group.nodes = std::move(nodes);
        group.times = model.sets[s].times;
        group.levels = model.sets[s].values;
        // Missing levels become 0, so that the deck can write a pair for each time.
        group.levels.resize(group.times.size(), 0.0);
        groups.push_back(std::move(group));
    }
    return true;
}

bool collectSeepageFaces(const UnsaturatedModel& model, std::vector<SeepageFaceGroup>& groups) {
    return collectTouchingGroups(model, distributorSeepageFace, "The number of seepage face should be less than %d.", groups,
                                 [](std::vector<int32_t> nodes, double value) { return SeepageFaceGroup{std::move(nodes), value}; });
}

bool collectOutflowForbiddenBoundaries(const UnsaturatedModel& model, std::vector<OutflowForbiddenGroup>& groups) {
    return collectTouchingGroups(model, distributorOutflowForbidden,
                                 "The number of outflow forbidden boundaries should be less than %d.", groups,
                                 [](std::vector<int32_t> nodes, double value) {
                                     // Has to be built before the return statement moves nodes
                                     // away, as it takes its length from them.
                                     std::vector<double> values(nodes.size(), value);
                                     return OutflowForbiddenGroup{std::move(nodes), std::move(values)};
                                 });
}

// Joins all objects of one set into a single boundary, touching or not. Its series holds one pair
// at time 0 in a steady run.
ElementFaceSeries collectFluxBoundaryFaces(const UnsaturatedModel& model, int32_t set) {
    std::vector<const UnsaturatedCarrier*> carriers;
    for (const UnsaturatedCarrier& c : model.threeD() ? model.surfaces : model.curves)
        if (c.set == set) carriers.push_back(&c);
    ElementFaceSeries series = facesUnder(model, carriers);
    // The face list is sized by the carrier elements, so it is empty only if the carriers have no
    // elements; the series then stays empty as well.
    if (series.elements.empty()) return series;
    if (const UnsaturatedBoundarySet* s = setOf(model, set)) seriesOf(model, *s, series.times, series.values);
    return series;
}

// Carriers are indexes into the surfaces or curves, and those out of range are skipped. The
// intensity curve is taken as it stands in steady runs too, unlike the series of flux boundaries
// and point sources.
ElementFaceSeries collectRainfallFaces(const UnsaturatedModel& model) {
    std::vector<const UnsaturatedCarrier*> carriers;
    const std::vector<UnsaturatedCarrier>& objects = model.threeD() ? model.surfaces : model.curves;
    for (int32_t k : model.rainfall.carriers)
        if (k >= 0 && (size_t)k < objects.size()) carriers.push_back(&objects[(size_t)k]);
    ElementFaceSeries series = facesUnder(model, carriers);
    series.times = model.rainfall.times;
    series.values = model.rainfall.intensities;
    series.values.resize(series.times.size(), 0.0);
    return series;
}

// Takes a 0-based node and stores the deck's 1-based number. An unknown set leaves the series
// empty, which the deck shows as a count of 0.
PointSourceEntry fillPointSourceRecord(const UnsaturatedModel& model, int32_t node, int32_t set) {
    PointSourceEntry entry;
    entry.node = node + 1;
    if (const UnsaturatedBoundarySet* s = setOf(model, set)) seriesOf(model, *s, entry.times, entry.values);
    return entry;
}

// One value for each node, in node order. The boundary objects give a first value, which the water
// table may then replace. The context must be complete before the loop, because evaluateHead reads
// the lists, the reference height and the scaled depths from it.
std::vector<double> computeInitialPressureHeads(const UnsaturatedModel& model, const InitialPressureProfile& profile) {
    // The initialiser follows the order of HeadContext's fields, so a field added or moved there
    // has to be matched here.
    HeadContext c{model, profile, axesOf(model), {}, {}, 0.0, {}, {}, {}};
    const std::vector<UnsaturatedCarrier>& objects = model.threeD() ? model.surfaces : model.curves;
    // An object counts as ground if it is flagged so, or if it bounds exactly one mesh and
    // isGround finds the soil beneath it.
    const std::vector<int32_t> uses = countBoundingUses(model);
    for (size_t k = 0; k < objects.size(); ++k)
        if (objects[k].groundSurface || (uses[k] == 1 && isGround(model, objects[k], c.axes.vertical)))
            c.ground.push_back(&objects[k]);
    for (const UnsaturatedCarrier& object : model.waterTable.objects) c.waterTable.push_back(&object);
    // Nodes that belong only to elements left out of the deck keep an empty list, which
    // evaluateHead answers with the hydrostatic value.
    c.elementsOfNode.assign(model.nodes.size(), {});
    for (size_t e = 0; e < model.elements.size(); ++e)
        if (written(model, model.elements[e]))
            for (int32_t n : model.elements[e].nodes) c.elementsOfNode[(size_t)n].push_back((int32_t)e);
    // The tables' depths count from the ground at the reference location, in parts of the
    // height of the ground above the water table there.
    double reference[3] = {0, 0, 0};
    // The vertical coordinate of the reference point stays 0. It cancels out of the height g - w,
    // so its value does not matter.
    reference[c.axes.horizontal[0]] = profile.referenceX;
    if (c.axes.horizontalCount > 1) reference[c.axes.horizontal[1]] = profile.referenceY;
    double g, w;
    offsetsAt(c, reference, g, w);
    c.height = g - w;
    // With the ground at 20 and the water at 12 the height is 8, and a table depth of 2 becomes
    // 0.25. For a height of 0 the entries are only fillers, as evaluateHead returns before it
    // reads them.
    for (const auto& pair : profile.pressureHeadTable) c.headDepths.push_back(c.height != 0 ? pair[0] / c.height : 0.0);
    for (const auto& pair : profile.waterContentTable) c.contentDepths.push_back(c.height != 0 ? pair[0] / c.height : 0.0);

    std::vector<double> heads(model.nodes.size(), noInitialHead);
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const double* p = model.nodes[n].data();
        // noInitialHead stays for a node that neither a boundary object nor the water table gives
        // a value.
        double best = 1e29, result = noInitialHead;
        bool contained = false;
        for (const UnsaturatedCarrier& object : objects) {
            const UnsaturatedBoundarySet* set = setOf(model, object.set);
            if (!set) continue;
            double b;
            // Known-head and outflow-forbidden sets pass on their value as total head. A seepage
            // face passes -1, so that evaluateHead uses the distance to the face itself. Other
            // kinds have no say in the initial heads.
            if (set->kind == distributorKnownHead || set->kind == distributorOutflowForbidden) b = set->value;
            else if (set->kind == distributorSeepageFace) b = -1;
            else continue;
            const Projection q = project(model, c.axes, p, object);
            // The first object straight above or below the node settles the boundary's part; until
            // then the nearest one so far is kept.
            if (q.on) {
                result = evaluateHead(c, n, q.offset, b);
                contained = true;
                break;
            }
            if (q.distance < best) {
                best = q.distance;
                result = evaluateHead(c, n, q.offset, b);
            }
        }
        if (model.waterTable.on) {
            double ground, water;
            offsetsAt(c, p, ground, water);
            // The table counts only where it lies below the ground; elsewhere the boundary's value
            // stays. Without a ground object, ground is still 1e29 and the table applies.
            if (water < ground) {
                if (model.waterTable.horizontal) {
                    // A level table lies over the whole model, so it replaces the boundary's value
                    // at once.
                    result = evaluateHead(c, n, model.waterTable.level - p[c.axes.vertical], -1);
                } else {
                    for (const UnsaturatedCarrier* object : c.waterTable) {
                        const Projection q = project(model, c.axes, p, *object);
                        if (q.on) {
                            result = evaluateHead(c, n, q.offset, -1);
                            break;
                        }
                        // A table beside the node may only replace a value that was itself taken
                        // from a merely nearest object, and only if it is closer; best still holds
                        // that object's distance.
                        if (!contained && q.distance < best) {
                            best = q.distance;
                            result = evaluateHead(c, n, q.offset, -1);
                        }
                    }
                }
            }
        }
        heads[n] = result;
    }
    return heads;
}

namespace {

// A line break before the 11th, 21st, ... item of a list.
void breakEveryTen(std::string& text, size_t k) {
    if (k > 0 && k % 10 == 0) text += "\n";
}
void putFaces(std::string& text, const ElementFaceSeries& series) {
    for (size_t k = 0; k < series.elements.size(); ++k) {
        breakEveryTen(text, k);
        putDeckText(text, "%d  %d  ", (int)series.elements[k], (int)series.faces[k]);
    }
    text += "\n";
}

}  // namespace

// Besides filling text, this changes the options: a steady run sets consistentMass to 1, and a
// transient one sets historyNodeCount. False means that a group limit was passed, with the notice
// already given.
bool formatUnsaturatedInput(const UnsaturatedModel& model, UnsaturatedRunOptions& o, const InitialPressureProfile& profile,
                            std::string& text) {
    text.clear();
    // Deck numbers of the property sets, consecutive over those written: of three sets with the
    // second cut off, the numbers are 1, 0, 2.
    std::vector<int32_t> setNumbers(model.properties.size(), 0);
    int32_t writtenSets = 0;
    for (size_t s = 0; s < model.properties.size(); ++s)
        if (!model.properties[s].cutoff) setNumbers[s] = ++writtenSets;
    int32_t writtenElements = 0;
    size_t largest = 0;
    for (const UnsaturatedElement& e : model.elements)
        if (written(model, e)) {
            ++writtenElements;
            largest = std::max(largest, e.nodes.size());
        }
    const bool transient = model.transient;
    const int flowType = model.fieldKind == elementAxisymmetricSeepage ? 1 : model.fieldKind == elementPlaneSeepage && model.horizontalPlaneFlow ? 0 : 2;

    std::vector<FluctuatingWaterLevelGroup> levels;
    std::vector<SeepageFaceGroup> faces;
    std::vector<OutflowForbiddenGroup> outflow;
    // Runs before any text is added, because the Basic Condition line needs the counts, and
    // because a failure then leaves no half-written deck behind.
    if (!collectFluctuatingWaterLevels(model, levels) || !collectSeepageFaces(model, faces) ||
        !collectOutflowForbiddenBoundaries(model, outflow))
        return false;
    const std::vector<KnownHeadEntry> known = collectKnownHeadNodes(model);
    std::vector<ElementFaceSeries> fluxes;
    const std::vector<UnsaturatedCarrier>& carriers = model.threeD() ? model.surfaces : model.curves;
    for (size_t s = 0; s < model.sets.size(); ++s) {
        if (model.sets[s].kind != distributorFlux) continue;
        // A flux set that no object uses is left out and does not count towards the limit.
        if (std::none_of(carriers.begin(), carriers.end(), [&](const UnsaturatedCarrier& c) { return c.set == (int32_t)s; })) continue;
        // The solver lists no more flux boundaries than this.
        if (fluxes.size() >= unsaturatedGroupLimit) {
            reportNoticeFormat("The number of flux boundaries should be less than %d.", (int)unsaturatedGroupLimit);
            return false;
        }
        fluxes.push_back(collectFluxBoundaryFaces(model, (int32_t)s));
    }

    if (!transient) o.consistentMass = 1;
    text += "# Analysis Condition\n";
    putDeckText(text, "%d %d %d %d\n", (int)model.stageField, (int)o.solver, o.consistentMass ? 1 : 2, 1);
    // Only the iterative solvers have this line; for the skyline solver the next section follows
    // directly.
    if (o.solver != unsaturatedSkylineSolver)
        putDeckText(text, "%d %10.5g %d %10.5g\n", (int)o.iterativeMaxIterations, o.iterativePrecision, (int)o.effectiveEntries,
                    o.iterativeTolerance);
    text += "# Basic Condition\n";
    // 2 is written only for a steady run with a water-content profile. The comparison depends on
    // the order of the profile methods, with those for water content from
    // profileConstantWaterContent on.
    const int initialKind = transient ? 1 : profile.method >= profileConstantWaterContent ? 2 : 1;
    // The solver reads these by position. The numbers of seepage faces, water levels, outflow
    // boundaries and known heads stand only here, which is why their sections below can be left
    // out when empty.
    putDeckText(text, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %g\n", (int)model.dimension(), (int)largest, transient ? 3 : 1,
                flowType, (int)model.nodes.size(), (int)writtenElements, (int)writtenSets, initialKind,
                (int)model.fieldMaxIterations, (int)faces.size(), (int)levels.size(), (int)outflow.size(), (int)known.size(), 0,
                o.errorTolerance);
    if (transient) {
        std::vector<int32_t> history;
        if (o.historyNodeMode == historyNodesAll)
            for (size_t n = 0; n < model.nodes.size(); ++n) history.push_back((int32_t)n + 1);
        else if (o.historyNodeMode == historyNodesSelected)
            history = model.historyNodes;
        // Set before the time-step line, which ends with this count. The node list itself follows
        // further down.
        o.historyNodeCount = (int32_t)history.size();
        text += "# Time step for transient analysis\n";
        putDeckText(text, "%g %g %g %g %g %g %d %d\n", o.initialSpan, o.minimumSpan, o.maximumSpan, o.spanIncrementFactor,
                    o.spanDecrementFactor, o.endingTime, (int)o.outputTimeCount, (int)o.historyNodeCount);
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge number, and the list's own length bounds the loop.
        const size_t count = std::min((size_t)std::max(0, o.outputTimeCount), o.outputTimes.size());
        if (o.outputTimeCount > 0) {
            text += "# Time steps for output\n";
            for (size_t k = 0; k < count; ++k) {
                breakEveryTen(text, k);
                // The solver starts at the first span: an earlier time is written as it.
                const double time = k == 0 && o.outputTimes[k] < o.initialSpan ? o.initialSpan : o.outputTimes[k];
                putDeckText(text, "%g ", time);
            }
            text += "\n";
        }
        if (!history.empty()) {
            text += "# Node with time history output\n";
            for (size_t k = 0; k < history.size(); ++k) {
                breakEveryTen(text, k);
                putDeckText(text, "%d ", (int)history[k]);
            }
            text += "\n";
        }
    }
    std::vector<PointSourceEntry> sources;
    // Point sources come only from the nodes' own sets, not from curves, surfaces or volumes.
    for (size_t n = 0; n < model.nodes.size() && n < model.nodeSets.size(); ++n) {
        const UnsaturatedBoundarySet* set = setOf(model, model.nodeSets[n]);
        if (set && set->kind == distributorPointSource) sources.push_back(fillPointSourceRecord(model, (int32_t)n, model.nodeSets[n]));
    }
    // Point sources, flux boundaries and rainfall carry their counts in their own sections, so
    // these headings are written even when the count is 0.
    putDeckText(text, "# Point Source\n%d\n", (int)sources.size());
    for (const PointSourceEntry& source : sources) {
        putDeckText(text, "%d %d\n", (int)source.node, (int)source.times.size());
        for (size_t k = 0; k < source.times.size(); ++k) putDeckText(text, "%g %g\n", source.times[k], source.values[k]);
    }
    putDeckText(text, "# Flux Boundaries\n%d\n", (int)fluxes.size());
    if (!fluxes.empty()) {
        // Three runs over the same list: first the sizes of all boundaries, then all faces, then
        // all series. The sizes tell the reader where one boundary's data ends and the next
        // begins, so the order must be the same in each run.
        for (const ElementFaceSeries& flux : fluxes) putDeckText(text, "%d %d\n", (int)flux.elements.size(), (int)flux.times.size());
        for (const ElementFaceSeries& flux : fluxes) putFaces(text, flux);
        text += "\n";
        for (const ElementFaceSeries& flux : fluxes)
            for (size_t k = 0; k < flux.times.size(); ++k) putDeckText(text, "%g %g\n", flux.times[k], flux.values[k]);
    }
    if (!known.empty()) {
        text += "# Nodes with known hydraulic head\n";
        for (const KnownHeadEntry& entry : known) putDeckText(text, "%d %g\n", (int)entry.node, entry.head);
    }
    if (!faces.empty()) {
        text += "# Seepage face parameters\n";
        // Size and parameter of all faces come first, then the node lists in the same order.
        for (const SeepageFaceGroup& face : faces) putDeckText(text, "%d %g\n", (int)face.nodes.size(), face.parameter);
        for (const SeepageFaceGroup& face : faces) {
            for (size_t k = 0; k < face.nodes.size(); ++k) {
                breakEveryTen(text, k);
                putDeckText(text, "%d ", (int)face.nodes[k]);
            }
            text += "\n";
        }
    }
    const ElementFaceSeries rainfall = collectRainfallFaces(model);
    putDeckText(text, "# Rainfall data\n%d %d\n", (int)rainfall.elements.size(), (int)rainfall.times.size());
    // Without rainfall faces the section ends after its counts, and the direction and the
    // intensity curve are left out.
    if (!rainfall.elements.empty()) {
        for (int k = 0; k < model.dimension(); ++k) putDeckText(text, "%g ", model.rainfall.direction[k]);
        text += "\n";
        putFaces(text, rainfall);
        if (!rainfall.times.empty()) {
            text += "# Rainfall intensity curve\n";
            for (size_t k = 0; k < rainfall.times.size(); ++k) putDeckText(text, "%g %g\n", rainfall.times[k], rainfall.values[k]);
        }
    }
    if (!levels.empty()) {
        text += "# Fluctuating water levels\n";
        for (const FluctuatingWaterLevelGroup& level : levels) putDeckText(text, "%d %d\n", (int)level.nodes.size(), (int)level.times.size());
        text += "# Nodes on boundaries with fluctuation boundary\n";
        for (const FluctuatingWaterLevelGroup& level : levels) {
            for (int32_t n : level.nodes) putDeckText(text, "%d ", (int)n);
            text += "\n";
        }
        text += "# Time series of fluctuating water level\n";
        for (const FluctuatingWaterLevelGroup& level : levels)
            for (size_t k = 0; k < level.times.size(); ++k) putDeckText(text, "%g %g\n", level.times[k], level.levels[k]);
    }
    // The sizes of all boundaries share one line, and the nodes with their values follow, boundary
    // by boundary.
    if (!outflow.empty()) {
        text += "# Outflow forbidden boundary\n";
        for (const OutflowForbiddenGroup& boundary : outflow) putDeckText(text, "%d ", (int)boundary.nodes.size());
        text += "\n";
        for (const OutflowForbiddenGroup& boundary : outflow)
            for (size_t k = 0; k < boundary.nodes.size(); ++k) putDeckText(text, "%d %g\n", (int)boundary.nodes[k], boundary.values[k]);
    }
    text += "# Number of nodes for pumping well\n0 0\n";
    text += "# Hydraulic properties\n";
    // These lines carry no set number, so their order alone ties them to setNumbers; both skip
    // cut-off sets in the same way.
    for (const UnsaturatedProperty& set : model.properties) {
        if (set.cutoff) continue;
        for (int k = 0; k < model.dimension(); ++k) putDeckText(text, "%g ", set.permeability[k]);
        putDeckText(text, "%g %g %g %d\n", set.residualWaterContent, set.saturatedWaterContent, set.specificStorage, 0);
    }
    text += "# Input method for hydraulic properties of unsaturated soil\n";
    for (size_t s = 0; s < model.properties.size(); ++s) {
        const UnsaturatedProperty& set = model.properties[s];
        if (set.cutoff) continue;
        // 1 announces tables, with the lengths of the conductivity and the water-content table; 2
        // announces parameters, with both lengths 0. The next section holds the data and must
        // follow the same order and the same choice.
        if (set.tableInput)
            putDeckText(text, "%d %d %d %d\n", (int)setNumbers[s], 1, (int)set.conductivityFunction.size(), (int)set.waterContentFunction.size());
        else
            putDeckText(text, "%d %d %d %d\n", (int)setNumbers[s], 2, 0, 0);
    }
    text += "# Hydaulic properties of unsaturated soil\n";
    for (const UnsaturatedProperty& set : model.properties) {
        if (set.cutoff) continue;
        if (set.tableInput) {
            // The two tables follow each other without a mark between them; the lengths given in
            // the section before tell them apart.
            for (const auto& point : set.conductivityFunction) putDeckText(text, "%g %g\n", point[0], point[1]);
            for (const auto& point : set.waterContentFunction) putDeckText(text, "%g %g\n", point[0], point[1]);
        } else {
            putDeckText(text, "%g %g\n", set.conductivityParameters[0], set.conductivityParameters[1]);
        }
    }
    text += "# Element data\n";
    // Counts exactly as facesUnder does, so that the faces listed above refer to these numbers.
    int32_t number = 0;
    for (const UnsaturatedElement& e : model.elements) {
        if (!written(model, e)) continue;
        // written has checked propertySet and ruled out cut-off sets, so the index is valid and
        // the set number is at least 1.
        putDeckText(text, "%d %d %d %d ", (int)++number, (int)setNumbers[(size_t)e.propertySet],
                    (int)unsaturatedShapeCode(e.elementType, e.nodes.size()), (int)e.nodes.size());
        for (int32_t k : solverNodeOrder(e.elementType, e.nodes.size())) putDeckText(text, "%d ", (int)e.nodes[(size_t)k] + 1);
        text += "\n";
    }
    const std::vector<double> heads = computeInitialPressureHeads(model, profile);
    text += "# Node data\n";
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        putDeckText(text, "%d ", (int)n + 1);
        for (int k = 0; k < model.dimension(); ++k) putDeckText(text, "%g ", model.nodes[n][(size_t)k]);
        text += "\n";
    }
    // Only a transient deck carries the heads. Every node gets a line, with noInitialHead written
    // as it is where no value was found.
    if (transient) {
        text += "# Initital Head Data\n";
        for (size_t n = 0; n < model.nodes.size(); ++n) putDeckText(text, "%d %g\n", (int)n + 1, heads[n]);
    }
    return true;
}
