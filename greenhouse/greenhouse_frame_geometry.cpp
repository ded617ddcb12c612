// The frames of the house made from its definition: geometry (x across with 0 on the
// centre line, y up from the ground, z along the house from the first frame), members
// meshed at their cross points with shared nodes, member-kind property sets, regeneration.
#include "greenhouse/greenhouse_frame_geometry.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/member_colours.h"

#include "greenhouse/analysis_saves.h"

#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/ground_supports.h"
#include "greenhouse/member_clamps.h"
#include "greenhouse/solid_ground_box.h"
#include "greenhouse/working_section_sets.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/span_settings_strip.h"

#include "analysis/drivers/analysis_element_list.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include "platform/interface_language.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/tool_state.h"
#include "shell/view_menu.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The pointer arrays in these lists are allocated here and freed by releaseFrameLists. The curves
// they point to belong to the model's curve table and can go without the lists knowing, which is
// what greenhouseFramesInModel checks.
GreenhouseFrameLists greenhouseFrames = {};
// Nodes added between two neighbouring joints of a member. The roof value is a lower bound:
// roofMiddleNodeCount raises it for roofs with few purlins.
int16_t middleNodesOnSide = 0, middleNodesOnRoof = 0, middleNodesOnPurlin = 0;
// Entry i is expected at place i of the property set table. The pointers may outlast their sets
// when the table is emptied, so the functions here look a set up in the table before they rely on
// its contents.
PropertySet* memberKindSets[memberKindSetCount] = {};

namespace {

// Wraps the three coordinates in a struct so that places can be kept in vectors and returned by
// value, which a bare array does not allow.
struct Point3 {
    double x[3];
};

void releaseFrameLists() {
    GreenhouseFrameLists& f = greenhouseFrames;
    // Walks the whole capacity and not memberListCount, so the arrays are released whatever the
    // count says at that moment.
    for (int16_t i = 0; i < memberListCapacity; ++i) {
        freeBlock(f.frameMembers[i]);
        freeBlock(f.longitudinalMembers[i]);
    }
    // Resetting the whole record also clears the counts, crest purlins and framed members, so no
    // pointer into the freed arrays or to cleared curves stays behind.
    f = {};
}

// Adds a purlin at the end of a list. The order of the calls matters twice: it gives the purlin's
// index within the list, and the first list to receive a shared purlin becomes its place, from
// which numberRaftersAndPurlins builds its key.
void appendLongitudinal(int16_t list, Curve* curve) {
    GreenhouseFrameLists& f = greenhouseFrames;
    int16_t& n = f.longitudinalMemberCounts[list];
    // A purlin shared by two lists (eave, crest, valley) keeps the place of the list it was
    // made for.
    if (greenhouseMemberPlace(curve).sideNumber == 0) {
        int16_t side = 0;
        const int16_t span = spanAndSideOfMemberList(list, &side);
        // Span and side are stored one higher than counted, so that a sideNumber of 0 can mean "no
        // place yet". The first purlin of the left wall gets span 1, side 1, index 0. The index is
        // n before it is raised, the purlin's own position.
        setGreenhouseMemberPlace(curve, {(uint8_t)(span + 1), (uint8_t)(side + 1), n});
    }
    f.longitudinalMembers[list] = reallocateArray(f.longitudinalMembers[list], n + 1);
    // n refers to the list's count, so the increment also updates the record.
    f.longitudinalMembers[list][n++] = curve;
}

// The point at a place, the first of the table within the coincidence tolerance or a new
// one, as findOrAddPoint gives it, found through cells of a grid: a framed house has
// thousands of member ends.
class PointGrid {
public:
    // Returns the point with the lowest table index among those that match, so the result agrees
    // with a search of the table from its start.
    ModelPoint* at(const double* x) {
        // The cells are built on three coordinates; with another number of them the plain search
        // does the work.
        if (analysisSetup.CoordinateCount != 3) return findOrAddPoint(x);
        // Done at each call, since points join the table both through this grid and through other
        // code.
        indexNewPoints();
        const int64_t cx = cell(x[0]), cy = cell(x[1]), cz = cell(x[2]);
        int32_t best = -1;
        // The cell size is at least twice the tolerance, so a match lies in the place's own cell
        // or in one of its 26 neighbours. Looking in the own cell alone would miss a match just
        // across a cell border and create a second point there.
        for (int64_t i = -1; i <= 1; ++i)
            for (int64_t j = -1; j <= 1; ++j)
                for (int64_t k = -1; k <= 1; ++k) {
                    const auto it = cells.find(key(cx + i, cy + j, cz + k));
                    if (it == cells.end()) continue;
                    for (int32_t n : it->second)
                        if ((best < 0 || n < best) &&
                            isSamePoint(modelTables.pointTable[n]->coordinates, x, CoincidenceTolerance))
                            best = n;
                }
        if (best >= 0) return modelTables.pointTable[best];
        // A new point is made by filling the scratch record and committing it. The next call finds
        // it through the raised point count.
        for (int k = 0; k < 3; ++k) scratchPoint->coordinates[k] = x[k];
        // The pointer is taken before the commit, so the result does not depend on what
        // scratchPoint refers to afterwards.
        ModelPoint* point = scratchPoint;
        commitScratchPoint();
        return point;
    }

private:
    // floor and not a plain cast: a cast rounds toward zero and would join the cells on both sides
    // of 0 into one of double width.
    int64_t cell(double v) const { return (int64_t)std::floor(v / size); }
    static uint64_t key(int64_t x, int64_t y, int64_t z) {
        return ((uint64_t)x * 73856093ULL) ^ ((uint64_t)y * 19349663ULL << 1) ^ ((uint64_t)z * 83492791ULL << 2);
    }
    void indexNewPoints() {
        // Fewer points than were indexed means that the table was cleared or cut, and the stored
        // indexes no longer fit. The grid then starts again from the first point.
        if (indexed > modelTables.pointCount) indexed = 0, cells.clear();
        for (; indexed < modelTables.pointCount; ++indexed) {
            const double* x = modelTables.pointTable[indexed]->coordinates;
            cells[key(cell(x[0]), cell(x[1]), cell(x[2]))].push_back(indexed);
        }
    }
    // The lower limit keeps the division in cell() away from zero when the tolerance is 0.
    double size = std::max(2 * CoincidenceTolerance, 1e-9);
    // Table index of the first point that is not in the cells yet.
    int32_t indexed = 0;
    // Keys of different cells may share a bucket; the distance test sorts them out.
    std::unordered_map<uint64_t, std::vector<int32_t>> cells;
};

// Makes a straight member and enters it in the curve table. The end points are shared with members
// meeting there, which joins the geometry; nodes and elements come later, from the meshing
// functions.
Curve* memberLine(PointGrid& points, const double* a, const double* b, int16_t kind, int16_t index) {
    Curve* c = createCurveRecord();
    c->kind = curveStraightLine;
    c->endPoints[0] = points.at(a);
    c->endPoints[1] = points.at(b);
    resizeCurveControlPoints(c, 2);
    // The control points keep the given coordinates, while the end points may be existing ones
    // that lie within the tolerance of them.
    for (int k = 0; k < 3; ++k) c->controlPoints[0][k] = a[k], c->controlPoints[1][k] = b[k];
    appendCurve(c);
    // Kind and index are what later steps go by when they ask for a member's type.
    setGreenhouseMember(c, kind, index);
    return c;
}

// A circular arc in its frame's plane, turning counter-clockwise about its axis (0, 0, ±1).
Curve* memberArc(PointGrid& points, const double* start, const double* end, const double* centre, int16_t kind,
                 int16_t index) {
    Curve* c = createCurveRecord();
    c->kind = curveAcuteArc;
    c->endPoints[0] = points.at(start);
    c->endPoints[1] = points.at(end);
    resizeCurveControlPoints(c, 1);
    for (int k = 0; k < 3; ++k) c->controlPoints[0][k] = centre[k];
    // Vectors from the centre to both ends. The arc lies in a plane of constant z, so x and y are
    // enough for direction, radius and sweep.
    const double ux = start[0] - centre[0], uy = start[1] - centre[1];
    const double vx = end[0] - centre[0], vy = end[1] - centre[1];
    // The sign of the cross product gives the turning sense. Start (-3, 0), end (0, 3) and centre
    // (0, 0) give -3 * 3 - 0 = -9, so the axis points to -z, as for a left roof half rising from
    // eave to crest.
    c->geometry[curvePlaneNormal][2] = ux * vy - uy * vx > 0 ? 1.0 : -1.0;
    // Measured at the start only: the caller must give a centre equally far from both ends, as the
    // roof and wall centre functions work it out.
    c->geometryValues[curveFirstRadius] = std::hypot(ux, uy);
    // The angle between the two vectors, from 0 to pi. An arc of more than half a turn cannot be
    // expressed this way.
    c->geometryValues[curveSweepAngle] = std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
    setGreenhouseMember(c, kind, index);
    return c;
}

// The element has no property set yet. The assign functions give it one after meshing.
Element* lineElementBetween(Node* a, Node* b) {
    Element* e = createElementRecord(2, 1);
    e->nodes[0] = a;
    e->nodes[1] = b;
    return e;
}

// Deletes the elements and frees both arrays, but leaves the nodes in the table, because crossing
// members may share them.
void dropCurveMesh(Curve* curve) {
    for (int16_t i = 0; i < curve->lineElementCount; ++i) deleteElement(curve->lineElements[i]);
    freeBlock(curve->lineElements);
    freeBlock(curve->nodes);
    // Pointers and counts go back to empty together, so a curve left without a new mesh is a valid
    // unmeshed curve.
    curve->lineElements = nullptr;
    curve->nodes = nullptr;
    curve->lineElementCount = curve->nodeCount = 0;
}

// Exactly the given nodes in order, and one line element between each two.
void meshMemberCurve(Curve* curve, const std::vector<Node*>& nodes) {
    // The old node array is freed here, so the list passed in must be a separate copy; the
    // functions below build or copy a vector first. The new elements carry no property set, which
    // means that a remeshed member has to be given its set again.
    dropCurveMesh(curve);
    const int16_t n = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(n);
    for (int16_t i = 0; i < n; ++i) curve->nodes[i] = nodes[(size_t)i];
    curve->nodeCount = n;
    // A single node is kept on the curve, but there is nothing to connect.
    if (n < 2) return;
    curve->lineElements = allocateArray<Element*>(n - 1);
    for (int16_t i = 0; i + 1 < n; ++i) curve->lineElements[i] = lineElementBetween(nodes[(size_t)i], nodes[(size_t)i + 1]);
    curve->lineElementCount = (int16_t)(n - 1);
}

// The node at a place, the first of the table within the coincidence tolerance or a new
// one, as addNodeMergedAt gives it; the table's nodes are found through cells of a grid
// instead of one by one, since a house of many frames has thousands of them.
class MergedNodeGrid {
public:
    // Shares nodes between members: two members that ask for the same place get one node and are
    // thereby joined. A new node is made only when no mergeable one lies within the tolerance.
    Node* at(const double* x) {
        if (analysisSetup.CoordinateCount != 3) return addNodeMergedAt(x);
        indexNewNodes();
        const Cell c = cellOf(x);
        int32_t best = -1;
        for (int64_t i = -1; i <= 1; ++i)
            for (int64_t j = -1; j <= 1; ++j)
                for (int64_t k = -1; k <= 1; ++k) {
                    const auto it = cells.find({c.x + i, c.y + j, c.z + k});
                    if (it == cells.end()) continue;
                    for (int32_t n : it->second) {
                        const Node* candidate = modelTables.nodeTable[n];
                        // Nodes excluded from merging are passed over, so a place where only such
                        // a node stands gets a second node. Indexes above the best one found are
                        // skipped before the distance test.
                        if (candidate->excludedFromMerge || (best >= 0 && n > best)) continue;
                        if (isSamePoint(candidate->coordinates, x, CoincidenceTolerance)) best = n;
                    }
                }
        return best >= 0 ? modelTables.nodeTable[best] : addNodeAt(x);
    }

private:
    // The cell's three numbers are the key itself, unlike in PointGrid, so different cells do not
    // share an entry even when their hashes are equal.
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        size_t operator()(const Cell& c) const {
            return (size_t)(c.x * 73856093LL) ^ (size_t)(c.y * 19349663LL) ^ (size_t)(c.z * 83492791LL);
        }
    };
    // floor keeps cells on the negative side the same width as the others; the house lies on both
    // sides of x = 0.
    Cell cellOf(const double* x) const {
        return {(int64_t)std::floor(x[0] / size), (int64_t)std::floor(x[1] / size), (int64_t)std::floor(x[2] / size)};
    }
    void indexNewNodes() {
        // Nodes only join the table while a house is meshed.
        if (indexed > modelTables.nodeCount) indexed = 0, cells.clear();
        // Takes in the nodes made since the last call, including those that at() added itself.
        for (; indexed < modelTables.nodeCount; ++indexed)
            cells[cellOf(modelTables.nodeTable[indexed]->coordinates)].push_back(indexed);
    }
    // A cell no smaller than the tolerance: a node within it of a place lies in the place's
    // cell or one of the 26 around it.
    double size = std::max(2 * CoincidenceTolerance, 1e-9);
    // Table index of the first node that has not been put into a cell.
    int32_t indexed = 0;
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells;
};

// Takes the places as they come. Callers whose places may be out of order or coincide go through
// meshMemberAtOrderedPoints instead.
void meshMemberAtPoints(Curve* curve, const std::vector<Point3>& points, MergedNodeGrid& grid) {
    std::vector<Node*> nodes;
    for (const Point3& p : points) nodes.push_back(grid.at(p.x));
    meshMemberCurve(curve, nodes);
}


// n middle nodes between every two nodes: evenly along a line, at the curve's radius
// along an arc.
void insertMiddleNodes(Curve* curve, int16_t n, MergedNodeGrid& grid) {
    // Nothing to divide without a count or without at least two joints, so a call on an unmeshed
    // curve has no effect.
    if (n < 1 || curve->nodeCount < 2) return;
    if (curve->kind != curveAcuteArc && curve->kind != curveStraightLine) return;
    std::vector<Node*> nodes;
    // The joints stay the same nodes and only the gaps are filled, so connections to other members
    // survive. Three joints and n = 2 give 3 + 2 * 2 = 7 nodes and 6 elements.
    for (int16_t i = 0; i + 1 < curve->nodeCount; ++i) {
        const double* a = curve->nodes[i]->coordinates;
        const double* b = curve->nodes[i + 1]->coordinates;
        nodes.push_back(curve->nodes[i]);
        for (int16_t k = 1; k <= n; ++k) {
            double at[3];
            middleNodePlace(curve, a, b, k, n, at);
            // Through the grid, so a node already standing at that place is used rather than
            // doubled.
            nodes.push_back(grid.at(at));
        }
    }
    // The loop adds the left joint of each gap, so the last joint has to follow here.
    nodes.push_back(curve->nodes[curve->nodeCount - 1]);
    meshMemberCurve(curve, nodes);
}

// Where the frame curve of a frame crosses a purlin: the purlin's x and y, the frame's z.
Point3 crossing(const Curve* frame, const Curve* purlin) {
    // Purlins run parallel to the z axis, so the x and y of their start hold along the whole
    // length, and a frame lies at one z. No intersection has to be computed.
    const double* p = purlin->endPoints[0]->coordinates;
    return {{p[0], p[1], frame->endPoints[0]->coordinates[2]}};
}

// The row is the entry number in memberKindSets and the column is English or Korean. The order is
// tied to the entry constants used elsewhere; moving a row would rename another kind.
const char* const memberKindSetNames[memberKindSetCount][2] = {
    {"Rafter", "서까래"}, {"Subsidiary Rafter", "보조 서까래"}, {"Purlin", "도리"}, {"Eave Purlin", "지붕 도리"},
    {"PortalH", "출입문수평"}, {"PortalV", "출입문수직"}, {"Brace", "보강재"}, {"Column", "기둥"},
    {"PortalPost", "출입문설주"}, {"Truss Pillar", "트러스 기둥"}, {"Truss Upper Chord", "트러스 상현재"},
    {"Truss Lower Chord", "트러스 하현재"}, {"Truss Inclined Chord", "트러스 사재"},
    {"Truss Vertical Chord", "트러스 수직재"}, {"Truss Cross Bar", "트러스 거치대"},
    {"Truss Purline", "트러스 도리"}, {"Truss Column", "트러스 소기둥"}, {"Buttress", "방풍벽 지지대"},
    {"Truss Side Beam", "트러스 측면보"}, {"Front or Back Column", "전후방 기둥"},
    {"Steel wire clamp", "강선 죔쇠"}, {"Steel wire reinforced clamp", "강선보강형 죔쇠"},
    {"Steel plate clamp", "강판 죔쇠"}, {"Wire plate clamp", "선판 죔쇠"}, {"U type clamp", "U자형 죔쇠"},
    {"Ground", "지반"}, {"Column of Multi House", "연동 기둥"}};
// Entries 0 to 19 are frame members, 20 to 24 the clamps, and the last two the ground and the
// column of a multi-span house: 27 in all.
constexpr int16_t frameMemberSetCount = 20, clampSetCount = 5;

constexpr int32_t hollowCircleShape = 10;

// Dimensions and derived properties have to change together, so the properties are computed again
// right after the copy. The dimensions are taken to be in the set's own section unit.
void setPropertySetSection(PropertySet* set, const SectionSpec& section) {
    set->sectionShape = (int16_t)section.shape;
    for (int k = 0; k < 3; ++k) set->sectionValues[k] = section.dimensions[k];
    computePipeSectionProperties(set);
}

// The steel of the member kinds: E 2.0e8 kN/m2, Poisson 0.3, unit weight 78.5 kN/m3,
// allowable stress 215 000 and yield strength 295 000 kN/m2, in N and the frame unit.
void applySteelMaterial(PropertySet* set) {
    const double m = metresPerLengthUnit(houseSetup.lengthUnit), kilo = 1000.0;
    PropertyParameters& p = set->parameters;
    // From kN/m2 to N per square frame unit. With millimetres m is 0.001, so 2.0e8 kN/m2 times
    // 1000 * 1e-6 gives 2.0e5 N/mm2. Weight has a third factor m because it is per volume.
    const double stress = kilo * m * m, weight = kilo * m * m * m;
    p.modulusX[0] = p.modulusY[0] = p.modulusZ[0] = steelElasticModulusKnPerSquareMetre * stress;
    p.poissonXY[0] = steelPoissonRatio;
    p.unitWeight[0] = steelUnitWeightKnPerCubicMetre * weight;
    // The field names mislead here: the compressive field holds the allowable stress and the
    // tensile one the yield strength.
    p.compressiveStrength[0] = steelAllowableStressKnPerSquareMetre * stress;
    p.tensileStrength[0] = steelYieldStrengthKnPerSquareMetre * stress;
    // The hinges of the elasto-plastic run form at the yield stress times the plastic modulus.
    p.yieldStress[0] = steelYieldStrengthKnPerSquareMetre * stress;
}

// The clamp springs, the same for every kind: C1 of k_G, k_Sy, k_Sz (N/m) and of k_T, k_Ry,
// k_Rz (N-m/rad), C2 none, then the yield strengths (N, N-m).
void setClampDefaults(PropertySet* set) {
    const double values[18] = {200000.0, 300000.0, 300000.0, 100.0, 500.0, 500.0, 0, 0, 0, 0, 0, 0,
                               1800.0,   200.0,    200.0,    30.0,  16.0,  16.0};
    for (int k = 0; k < 18; ++k) set->parameters.springValues[k] = values[k];
}

// A property set belongs to the elements and not to the curve, so an unmeshed curve takes nothing,
// and meshing again after this call loses the set.
void giveCurveSet(Curve* curve, PropertySet* set) {
    for (int16_t i = 0; i < curve->lineElementCount; ++i) curve->lineElements[i]->propertySet = set;
}

}  // namespace

// Place k of n between a and b, with k from 1 to n. On an arc it is found by turning from a toward
// b about the centre, so the nodes lie on the curve and not on the chord.
void middleNodePlace(const Curve* curve, const double* a, const double* b, int16_t k, int16_t n, double at[3]) {
    if (curve->kind != curveAcuteArc) {
        // n nodes make n + 1 equal steps: with n = 3, k = 1 lies a quarter of the way.
        for (int j = 0; j < 3; ++j) at[j] = a[j] + k * (b[j] - a[j]) / (n + 1);
        return;
    }
    const double* c = curve->controlPoints[0];
    const double r = curve->geometryValues[curveFirstRadius];
    double u[3], w[3], v[3];
    // Each vector is scaled by its own length, since merged nodes may lie slightly off the radius.
    // The result is placed with the curve's radius in either case.
    const double lu = std::hypot(a[0] - c[0], a[1] - c[1], a[2] - c[2]);
    const double lw = std::hypot(b[0] - c[0], b[1] - c[1], b[2] - c[2]);
    for (int j = 0; j < 3; ++j) u[j] = (a[j] - c[j]) / lu, w[j] = (b[j] - c[j]) / lw;
    const double d = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    // Rounding can push the product of two unit vectors just past 1, where acos has no value; the
    // limits prevent that.
    const double theta = std::acos(std::fmax(-1.0, std::fmin(1.0, d)));
    // v: in the plane, perpendicular to u, toward b.
    for (int j = 0; j < 3; ++j) v[j] = w[j] - d * u[j];
    // v gets a length only when a and b lie in different and not opposite directions from the
    // centre; neighbouring nodes of the house's arcs are expected to.
    const double lv = std::hypot(v[0], v[1], v[2]);
    for (int j = 0; j < 3; ++j) v[j] /= lv;
    // The angle is split evenly, so the middle nodes cut the arc into equal pieces.
    const double t = k * theta / (n + 1);
    for (int j = 0; j < 3; ++j) at[j] = c[j] + r * (std::cos(t) * u[j] + std::sin(t) * v[j]);
}

int16_t greenhouseSpanCount() { return simpleArchHouse ? 1 : houseSetup.spanCount; }

// Names the lists that belong to one span, with -1 where the span has no wall on that side. When
// no frames are built or the span does not exist, all four are -1.
SpanFrameLines selectSpanFrameLines(int16_t span) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.memberListCount < 4 || span < 0 || span >= f.spanCount) return {-1, -1, -1, -1};
    // An inner column line stands between two spans: the right roof of the span on its
    // left, then the left roof of the span on its right.
    const int16_t last = (int16_t)(f.spanCount - 1);
    SpanFrameLines lines;
    // Only the outermost spans have a wall list. The upright members between two spans are the
    // columns that interiorColumnLine gives.
    lines.leftColumn = span == 0 ? leftWallList : (int16_t)-1;
    lines.rightColumn = span == last ? f.rightWallList : (int16_t)-1;
    // With three spans and no underground lists, the inner lists are 2 to 5. The middle span,
    // number 1, takes list 2 + 0 + 1 = 3 as its left roof and 2 + 2 = 4 as its right.
    lines.leftRoof = span == 0 ? leftRoofList : (int16_t)(f.firstInnerList + 2 * (span - 1) + 1);
    lines.rightRoof = span == last ? f.rightRoofList : (int16_t)(f.firstInnerList + 2 * span);
    return lines;
}

// The boundary counts column lines from the left, from 0 up to the number of spans, so the last
// one is equal to the span capacity and still valid. Null means that no columns stand there.
const std::vector<Curve*>* interiorColumnLine(int16_t boundary) {
    const FramedHouseMembers& m = greenhouseFrames.framed;
    if (boundary < 0 || boundary > frameSpanCapacity || m.columns[boundary].empty()) return nullptr;
    return &m.columns[boundary];
}

int16_t spanAndSideOfMemberList(int16_t list, int16_t* side) {
    // Lists 0 and 1 are the left wall and the first left roof, then two a span; a simple
    // arch with its underground part puts the left one between the roof halves.
    const int16_t d = isUndergroundRafterExtended() ? 2 : 1;
    // Without underground lists d is 1: lists 1 and 2 give span 0, lists 3 and 4 give span 1. For
    // list 0 the division -1 / 2 cuts to 0, the first span.
    int16_t span = (int16_t)((list - d) / 2);
    // The right wall of a two-span house is list 5, which divides to 2; the limit brings it back
    // to the last span, 1.
    span = std::clamp<int16_t>(span, 0, (int16_t)(greenhouseSpanCount() - 1));
    // What remains is the side: in the same two-span house list 3 gives 1, list 4 gives 2 and list
    // 5 gives 3.
    if (side) *side = (int16_t)(list - 2 * span);
    return span;
}

// True for odd column lines of a double-roof house, whose columns start at the truss's lower chord
// and not at the ground. The frame has no influence.
bool isDoubleRoofSecondUnit(int16_t unit, int16_t /*frame*/) { return houseSetup.isDoubleRoof && unit % 2 == 1; }

// Gives one running number to the curves that form one rafter or purlin. Each curve gets a sorting
// key, the curves are sorted by it, and the number rises whenever the key changes. The kind is
// read from the set of the first element, so meshing and set assignment must be done before.
void numberRaftersAndPurlins() {
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    const PropertySet* subsidiary = memberKindSets[subsidiaryRafterSetEntry];
    const PropertySet* purlin = memberKindSets[purlinSetEntry];
    std::vector<std::pair<int32_t, const Curve*>> keyed;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        // A curve without elements is passed over entirely: it gets neither a number nor the -1 of
        // the other members.
        if (c->lineElementCount < 1) continue;
        const PropertySet* set = c->lineElements[0]->propertySet;
        const int16_t row = greenhouseRowIndex(c);
        int32_t key = -1;
        // Rafters sort by their row, subsidiary rafters follow from 200, and purlins start above
        // 10000, so rafters get the lowest numbers.
        if (set && set == rafter) key = row;
        else if (set && set == subsidiary) key = row + 200;
        else if (set && set == purlin) {
            const GreenhouseMemberPlace p = greenhouseMemberPlace(c);
            // Span, side and index take separate decimal places. Stored side 2, span 1, index 3
            // gives 200 + 20000 + 3 = 20203. Purlins thus go up span by span, then side by side,
            // then along the list.
            key = p.sideNumber * 100 + (p.spanNumber + 1) * 10000 + p.indexInList;
        }
        // Other kinds of member and keys out of range are marked with -1 and take no part in the
        // count.
        if (key < 0 || key > 999999) {
            setGreenhouseMemberNumber(c, -1);
            continue;
        }
        keyed.push_back({key, c});
    }
    // The curves of one key (the frame curves of one rafter) go up together: one number.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Starting at -1 makes the first key number 0. No accepted key is negative, so the first
    // comparison always finds a change.
    int32_t number = -1, lastKey = -1;
    for (const auto& [key, c] : keyed) {
        if (key != lastKey) ++number, lastKey = key;
        setGreenhouseMemberNumber(c, number);
    }
    // Highest number plus one, which is 0 when nothing was numbered.
    greenhouseFrames.numberedMemberCount = number + 1;
}

// Finds the centre of the arc through the eave and the crest of one roof half. The offset is
// measured from the crest line toward the eave, so the caller subtracts it on a left half and adds
// it on a right half. Width 8, side 2, crest 5 and radius 6.5 give chord 5 and distance 6 from its
// middle, hence offset 2 - 0.6 * 6 = -1.6 and height 3.5 - 0.8 * 6 = -1.3.
void computeRoofArcCentre(double w, double* offset, double* height) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double rise = d.crestHeight - d.sideHeight;
    const double chord = std::sqrt(rise * rise + w * w / 4), half = chord / 2;
    // Angle of the chord from the vertical. Its cosine and sine also give the direction from the
    // chord's middle to the centre, at right angles to the chord.
    const double alpha = std::atan2(w / 2, rise);
    // The defined radius holds for the crest width and is scaled to the span, so all spans have
    // arcs in the same proportion: a span half as wide gets half the radius.
    const double radius = d.crestWidth > 0 ? d.roofArcRadius * w / d.crestWidth : 0;
    // A radius below half the chord has no arc through eave and crest: the half circle on
    // the chord is the nearest one (the square root would give no number at all).
    const double d2 = radius * radius - half * half;
    const double dist = d2 > 0 ? std::sqrt(d2) : 0;
    *offset = w / 4 - std::cos(alpha) * dist;
    *height = (d.sideHeight + d.crestHeight) / 2 - std::sin(alpha) * dist;
}

// Few roof purlins leave long arc pieces, which then need more nodes to follow the curve: 8 with
// no purlins, 4 with one a side, 3 with two. The user's own count wins when it is larger.
int16_t roofMiddleNodeCount() {
    const int16_t a = greenhouseDefinition.archPurlinsPerSide;
    const int16_t byPurlins = a == 0 ? 8 : a == 1 ? 4 : a == 2 ? 3 : middleNodesOnRoof;
    return byPurlins > middleNodesOnRoof ? byPurlins : middleNodesOnRoof;
}

// Makes the set of one entry; the entry number alone decides its element type, material and
// default values. The order of the ranges is the one of memberKindSetNames.
PropertySet* createDefaultMemberKindSet(int16_t i) {
    const bool clamp = i >= frameMemberSetCount && i < frameMemberSetCount + clampSetCount;
    const bool ground = i == memberKindSetCount - 2, multiColumn = i == memberKindSetCount - 1;
    PropertySet* set = ground        ? createPropertySet(elementSolid, materialMohrCoulomb)
                       : multiColumn ? createPropertySet(elementSolid, materialLinearElastic)
                       : clamp       ? createPropertySet(elementBeamInterface, materialNonlinearElastic)
                                     : createPropertySet(elementFrame3d, materialNonlinearElastic);
    // A clamp's shape is its number among the clamps, 0 to 4; the other entries start as pipes.
    set->sectionShape = clamp ? (int16_t)(i - frameMemberSetCount) : (int16_t)pipeSectionShape;
    set->sectionLengthUnit = houseSetup.sectionUnit;
    // Ground and multi-house column are solid elements and get no steel values here.
    if (!clamp && !ground && !multiColumn) applySteelMaterial(set);
    if (clamp) setClampDefaults(set);
    std::snprintf(set->name, sizeof set->name, "%s", memberKindSetNames[i][greenhouseKoreanTexts ? 1 : 0]);
    return set;
}

// Empties the table first and creates the sets in entry order, because memberKindSetsInTable
// accepts entry i only at place i. Sets added by the user go with the table, so restoreHouseSets
// has to bring them back afterwards.
void createDefaultMemberPropertySets() {
    clearAllPropertySets();
    for (int16_t i = 0; i < memberKindSetCount; ++i) memberKindSets[i] = createDefaultMemberKindSet(i);
    nameMemberKindSets();
    applyMemberColourChoices();
}

// Writes the names again in the current language without touching any other value of the sets.
void nameMemberKindSets() {
    if (!memberKindSets[8]) return;
    for (int16_t i = 0; i < memberKindSetCount; ++i) {
        PropertySet* set = memberKindSets[i];
        // A set of an emptied table is no longer there to be named.
        if (!set || indexOfPropertySet(set) < 0) continue;
        std::snprintf(set->name, sizeof set->name, "%s", memberKindSetNames[i][greenhouseKoreanTexts ? 1 : 0]);
    }
}

namespace {

// A pipe's radius: half its diameter, from section units into frame units.
double sectionRadiusOf(const PropertySet* set) {
    // A set of an emptied table is no longer there to be read.
    if (indexOfPropertySet(set) < 0) return 0;
    // With the section in millimetres and the frame in metres, a 25.4 pipe gives 12.7 * 0.001 / 1
    // = 0.0127.
    return set->sectionValues[0] / 2 * metresPerLengthUnit(houseSetup.sectionUnit) /
           metresPerLengthUnit(houseSetup.lengthUnit);
}

}  // namespace

namespace {

// The set whose section a member curve takes: its first element's, or the rafter's when it
// has no element or that element no set.
const PropertySet* sectionSetOf(const Curve* curve) {
    // A null curve is allowed and leads to the rafter's set. The result can still be null when
    // that set does not exist.
    const PropertySet* set = curve && curve->lineElementCount > 0 ? curve->lineElements[0]->propertySet : nullptr;
    return set ? set : memberKindSets[rafterSetEntry];
}

}  // namespace

double getCurveSectionRadius(const Curve* curve) { return sectionRadiusOf(sectionSetOf(curve)); }

// Gives the first four section values in the frame unit. They are all 0 when the set is no longer
// in the table, so a caller gets defined numbers in that case too.
void getCurveSectionDimensions(const Curve* curve, double dimensions[4]) {
    const PropertySet* set = sectionSetOf(curve);
    for (int k = 0; k < 4; ++k) dimensions[k] = 0;
    if (indexOfPropertySet(set) < 0) return;
    const double u = metresPerLengthUnit(houseSetup.sectionUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
    for (int k = 0; k < 4; ++k) dimensions[k] = set->sectionValues[k] * u;
}

// Derives area, inertia, torsion and plastic modulus of a round pipe from its outer diameter and
// wall. It has to run after a change of dimensions, since the analysis values are stored and not
// derived on use.
void computePipeSectionProperties(PropertySet* set) {
    // Other shapes, the clamps among them, keep the values they have.
    if (set->sectionShape != pipeSectionShape && set->sectionShape != hollowCircleShape) return;
    // Dimensions stay in the set's section unit, the properties go into the frame unit.
    const double k = metresPerLengthUnit(set->sectionLengthUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
    // Value 0 is the outer diameter and value 2 the wall thickness, the same places the bill of
    // quantities reads.
    const double r = set->sectionValues[0] / 2, t = set->sectionValues[2], ri = r - t;
    const double pi = std::acos(-1.0);
    // In section units: 25.4 x 1.5 gives an area of pi * 1.5 * 23.9 = 112.6.
    const double area = pi * t * (2 * r - t), inertia = pi / 4 * (r * r * r * r - ri * ri * ri * ri);
    const double plastic = 4.0 / 3.0 * (r * r * r - ri * ri * ri);
    PropertyParameters& p = set->parameters;
    // The power of k follows the dimension: 2 for an area, 4 for an inertia, 3 for a modulus. From
    // millimetres to metres, 112.6 becomes 1.126e-4.
    p.sectionArea[0] = area * k * k;
    p.inertiaY[0] = p.inertiaZ[0] = inertia * k * k * k * k;
    // For a circular ring the torsional constant is the polar inertia, twice the bending one.
    p.torsionalConstant[0] = 2 * inertia * k * k * k * k;
    p.plasticModulus[0] = p.plasticModulusY[0] = plastic * k * k * k;
}

// True when each entry still has its set at the place of its own number. One missing or moved set
// makes it false, and regenerateHouse then makes the sets again.
bool memberKindSetsInTable() {
    for (int16_t i = 0; i < memberKindSetCount; ++i)
        if (!memberKindSets[i] || indexOfPropertySet(memberKindSets[i]) != i) return false;
    return true;
}

// Tells whether the lists still describe the model. It compares pointers with those of the curve
// table and does not read the listed curves, which may already have been deleted.
bool greenhouseFramesInModel() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.frameCount < 1) return false;
    // Collected once, so the check costs one lookup a member rather than a search through the
    // table.
    std::unordered_set<const Curve*> curves;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) curves.insert(modelTables.curveTable[i]);
    // Unused lists have a count of 0 and pass without a test.
    for (int16_t i = 0; i < memberListCapacity; ++i) {
        for (int16_t k = 0; k < f.frameMemberCounts[i]; ++k)
            if (!curves.count(f.frameMembers[i][k])) return false;
        for (int16_t k = 0; k < f.longitudinalMemberCounts[i]; ++k)
            if (!curves.count(f.longitudinalMembers[i][k])) return false;
    }
    return true;
}

// The thickest pipe radius among the frame kinds, in the frame unit. Clamps, ground and the
// multi-house column are left out, since the first are not pipes and the others are solids.
double getFrameCoverOffset() {
    double r = 0;
    for (int16_t i = 0; i < frameMemberSetCount; ++i)
        if (memberKindSets[i]) r = std::fmax(r, sectionRadiusOf(memberKindSets[i]));
    return r;
}

// Only the two kinds that lie under the roof cover count here, in contrast to getFrameCoverOffset.
double getRoofCoverOffset() {
    return std::fmax(sectionRadiusOf(memberKindSets[rafterSetEntry]), sectionRadiusOf(memberKindSets[purlinSetEntry]));
}

// Relies on the order of the kinds: those from memberLeftSide to memberRightUnderground must stay
// contiguous. The inner roof halves lie outside that range and are named one by one.
bool isFrameMemberKind(int16_t kind) {
    return (kind >= memberLeftSide && kind <= memberRightUnderground) || kind == memberInnerRightRoof ||
           kind == memberInnerLeftRoof;
}

// A multi-span house with the same option on gets underground columns from
// buildMultiSpanFrameAdditions instead, so the extra lists exist for the simple arch alone.
bool isUndergroundRafterExtended() {
    return greenhouseDefinition.undergroundRafterOn && simpleArchHouse;
}

int16_t memberListOf(int16_t role) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    switch (role) {
    case leftWallRole: return leftWallList;
    case leftRoofRole: return leftRoofList;
    // Before any frames are built the answer is the one of a single span without underground
    // lists, where the roof halves are 1 and 2 and the walls 0 and 3.
    case rightRoofRole: return f.memberListCount ? f.rightRoofList : (int16_t)2;
    case rightWallRole: return f.memberListCount ? f.rightWallList : (int16_t)3;
    case leftUndergroundRole: return f.memberListCount ? f.leftUndergroundList : (int16_t)-1;
    case rightUndergroundRole: return f.memberListCount ? f.rightUndergroundList : (int16_t)-1;
    default: return -1;
    }
}

// Puts the centre at the level of the foot, so the wall leaves the ground upright and curves in to
// the eave.
void computeWallArcCentre(const double foot[2], const double eave[2], double centre[2]) {
    const double dx = std::fabs(foot[0] - eave[0]), dy = std::fabs(eave[1] - foot[1]);
    // A wall without width is straight: its centre lies far off at foot level.
    const double r = dx > 0 ? (dx * dx + dy * dy) / (2 * dx) : 1e12;
    // The centre lies on the inner side of the wall: to the left of a right foot, to the right of
    // a left one.
    centre[0] = foot[0] >= 0 ? foot[0] - r : foot[0] + r;
    centre[1] = foot[1];
}

// Moves the centre along its line through the eave until it is as far from the foot as from the
// eave. The arc's direction at the eave stays the same, because the radius there keeps its line.
void recentreWallArc(const double foot[2], const double eave[2], double centre[2]) {
    // The point eave + s (centre - eave) as far from the foot as from the eave:
    // |u + s v|^2 = s^2 |v|^2 with u = eave - foot, v = centre - eave.
    const double ux = eave[0] - foot[0], uy = eave[1] - foot[1];
    const double vx = centre[0] - eave[0], vy = centre[1] - eave[1];
    const double uv = ux * vx + uy * vy;
    // No point of the line is equally far from both when it runs at right angles to the wall's
    // chord, so the centre is left where it is.
    if (uv == 0) return;
    // The equation reduces to |u|^2 + 2 s u.v = 0. With foot (0, 0), eave (1, 3) and centre (5,
    // 0), u = (1, 3), v = (4, -3) and s = 10 / 10 = 1: a centre that already fits does not move.
    const double s = -(ux * ux + uy * uy) / (2 * uv);
    centre[0] = eave[0] + s * vx, centre[1] = eave[1] + s * vy;
}

// Chooses the wall's width so that the wall arc continues the roof arc smoothly. On entry the
// centre is the roof's; it slides along the line through the eave, and foot and centre are both
// overwritten with the result.
void fitWallArcToRoofCentre(double foot[2], const double eave[2], double centre[2]) {
    const double rise = centre[1] - eave[1];
    if (rise == 0) return;
    // The share of the line that covers the height from eave to foot. With the roof's centre below
    // the eave, the wall's centre comes to lie at foot level.
    const double t = std::fabs((eave[1] - foot[1]) / rise);
    const double vx = centre[0] - eave[0], vy = centre[1] - eave[1];
    centre[0] = eave[0] + t * vx, centre[1] = eave[1] + t * vy;
    // Distance from the new centre to the eave, which is the wall's radius; laid off sideways it
    // gives the foot.
    const double rho = t * std::hypot(vx, vy);
    // Walls left of the middle open to the left, the others to the right.
    const double side = foot[0] <= 0 ? -1.0 : 1.0;
    foot[0] = centre[0] + side * rho;
    // The shield's width goes up to the next tenth.
    const double d = std::fabs(foot[0] - eave[0]);
    // A width of 0.83 becomes floor(9.3) / 10 = 0.9. A width already on a tenth also moves up: 0.5
    // becomes 0.6.
    foot[0] = eave[0] + side * std::floor(10 * d + 1) / 10;
    // Rounding moved the foot off the arc, so the centre is fitted again. It stays on the line
    // through the eave, which preserves the smooth joint with the roof.
    recentreWallArc(foot, eave, centre);
}

// Picks purlin heights that include the buttress heights where the number of purlins allows it, so
// that buttresses meet the wall at purlins. H is the eave height and h must hold four values.
// False means no table for this combination; the caller then spaces the purlins evenly.
bool computeButtressPurlinHeights(int16_t buttresses, int16_t purlins, const double b[3], double H, double h[4]) {
    // Writes the listed heights from the lowest up and returns true, so each case can fill and
    // return in one statement. Entries of h beyond the list stay as they were.
    auto put = [&](std::initializer_list<double> v) {
        int k = 0;
        for (double x : v) h[k++] = x;
        return true;
    };
    // Here an unsuitable purlin count returns false without the notice that two or three
    // buttresses bring up.
    if (buttresses == 1) {
        switch (purlins) {
        case 1: return put({b[0]});
        case 2: return put({b[0], (b[0] + H) * 0.5});
        // Buttress at 1 and eave at 2 give 0.5, 1 and 1.5.
        case 3: return put({b[0] * 0.5, b[0], (b[0] + H) * 0.5});
        // The two upper purlins divide the stretch from the buttress to the eave into thirds.
        case 4: return put({b[0] * 0.5, b[0], b[0] * 0.6666667 + H * 0.3333333, b[0] * 0.3333333 + H * 0.6666667});
        default: return false;
        }
    }
    if (buttresses == 2) {
        switch (purlins) {
        // With fewer purlins than buttresses, the second buttress height is the one kept.
        case 1: return put({b[1]});
        case 2: return put({b[0], b[1]});
        case 3: return put({b[0], b[1], (b[1] + H) * 0.5});
        case 4: return put({b[0], (b[0] + b[1]) * 0.5, b[1], (b[1] + H) * 0.5});
        default: break;
        }
    } else if (buttresses == 3) {
        switch (purlins) {
        case 1: return put({b[1]});
        case 2: return put({b[0], b[1]});
        case 3: return put({b[0], b[1], b[2]});
        case 4: return put({b[0], b[1], b[2], (b[2] + H) * 0.5});
        default: break;
        }
    } else {
        return false;
    }
    showNotice("Improper number of purlins on wind shield.");
    return false;
}

namespace {

// The x of a frame member at height y: along a line, or on an arc the point of the
// arc's side of its centre (the side its start lies on).
double curveXAtHeight(const Curve* c, double y) {
    const double *a = c->endPoints[0]->coordinates, *b = c->endPoints[1]->coordinates;
    // A level line has no single x for a height, so its start is used.
    if (c->kind != curveAcuteArc) return b[1] == a[1] ? a[0] : a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]);
    const double* centre = c->controlPoints[0];
    const double r = c->geometryValues[curveFirstRadius], dy = y - centre[1];
    // A height beyond the top or bottom of the circle gives the x of the centre instead of a root
    // of a negative number.
    const double dx = std::sqrt(std::fmax(0.0, r * r - dy * dy));
    return a[0] < centre[0] ? centre[0] - dx : centre[0] + dx;
}

// Overwrites the pointer without freeing it, so releaseFrameLists must have run before.
void resizeFrameList(int16_t list, int16_t frames) {
    greenhouseFrames.frameMembers[list] = allocateArray<Curve*>(frames);
}

// The z of truss frame t, on the rafter frame it stands in.
double trussFrameZ(const FramedHouseMembers& m, int16_t t) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // Equal rafter gaps allow a plain multiple of the truss interval. Edited gaps do not, and the
    // station of the rafter itself is taken: with two subsidiary rafters between trusses, truss
    // frame 3 stands on rafter 9.
    if (!hasEditedRafterGaps(d)) return t * m.trussInterval;
    return rafterStation(d, (int16_t)(t * (std::max<int16_t>(d.subsidiaryRafterCount, 0) + 1)));
}

}  // namespace

void buildGreenhouseFrameGeometry() {
    // The user's load sets stay, to find their members again by number.
    holdUserLoadSetsThroughRebuild();
    // The curves go before the lists that point to them. From here to the end the model holds just
    // what this function and its successors add.
    clearModelTables();
    clearGreenhouseMembers();
    releaseFrameLists();
    GreenhouseDefinition& d = greenhouseDefinition;
    const bool single = simpleArchHouse;
    const int16_t spans = single ? (int16_t)1 : houseSetup.spanCount;
    // On a definition that cannot be built, the tables are already empty and memberListCount is 0,
    // which generateGreenhouseMembers and others test before using the lists.
    if (d.rafterCount < 1 || spans < 1 || spans > frameSpanCapacity) return;
    const bool extended = isUndergroundRafterExtended();
    GreenhouseFrameLists& f = greenhouseFrames;
    // Created after the tables were cleared and used for the whole build, so all members made here
    // share their end points.
    PointGrid points;
    f.spanCount = spans;
    f.singleSpan = single ? 1 : 0;
    f.frameCount = d.rafterCount;
    setGreenhouseRafterCount(d.rafterCount);
    // Horizontal buttresses start at the side purlins, so there are as many as purlins; slant ones
    // have their own count.
    f.effectiveButtressCount = d.isHorizontalButtress ? d.sidePurlinsPerSide : d.buttressCount;
    f.frameListsPerFrame = extended ? 6 : 4;
    // Two walls and two roof halves a span, plus the two underground lists. A two-span house has
    // 6: left wall, left roof, two inner halves, right roof, right wall.
    f.memberListCount = (int16_t)(2 * spans + 2 + (extended ? 2 : 0));
    f.leftUndergroundList = extended ? (int16_t)2 : (int16_t)-1;
    // The inner roof lists begin right after the left-hand ones, two for each column line between
    // spans.
    f.firstInnerList = extended ? 3 : 2;
    f.rightRoofList = (int16_t)(2 * spans + (extended ? 1 : 0));
    f.rightWallList = (int16_t)(f.rightRoofList + 1);
    f.rightUndergroundList = extended ? (int16_t)(f.rightWallList + 1) : (int16_t)-1;
    f.sideDivisionCount = (int16_t)(d.sidePurlinsPerSide + 1);
    f.roofDivisionCount = (int16_t)(d.archPurlinsPerSide + 1);
    const bool purlinsUnderground = extended && d.undergroundPurlinOn;
    // The purlin's position counts node steps down the underground rafter. With one middle node
    // there are two steps, so position 1 lies at half the depth. This makes the purlin meet a node
    // of the rafter.
    f.undergroundPurlinDepth = d.undergroundPurlinOn ? d.undergroundPurlinPosition /
                                                           (d.undergroundRafterMiddleNodeCount + 1.0) *
                                                           d.undergroundRafterDepth
                                                     : 0;
    // The planned counts take in the inner spans, which the multi-span builder adds.
    f.plannedFrameCurveCount = (int16_t)(d.rafterCount * f.memberListCount);
    const int16_t roofPurlins = (int16_t)((d.archPurlinsPerSide * 2 + 2) * spans);
    const bool eaveAndSides = !single && houseSetup.multiSpanHouseType != multiSpanTenMultiOne;
    const int16_t sidePurlins = (int16_t)(eaveAndSides ? (d.sidePurlinsPerSide + 1) * 2 : d.sidePurlinsPerSide * 2);
    f.plannedLongitudinalCurveCount = (int16_t)(roofPurlins + sidePurlins + 1 + (purlinsUnderground ? 2 : 0));
    f.plannedCurveCount = (int16_t)(f.plannedFrameCurveCount + f.plannedLongitudinalCurveCount);
    // Gives the inner lists their arrays as well. Their counts stay 0 until the inner roof halves
    // are made further down.
    for (int16_t list = 0; list < f.memberListCount; ++list) resizeFrameList(list, f.frameCount);

    // Widths: a house that is not single-span has spans of its base width between its
    // column lines, and its walls outside them.
    if (!single) {
        // Written back into the definition: in a multi-span house the roof spans the base width,
        // and computeRoofArcCentre scales its radius by this value.
        d.crestWidth = d.baseWidth;
        f.halfOuterWidth = d.baseWidth / 2 + d.windShieldWidth;
    } else {
        f.halfOuterWidth = d.baseWidth / 2;
    }
    f.halfCrestWidth = d.crestWidth / 2;
    // Column lines that do not rise across the house (a house set up but never given its
    // lines) stand a base width apart about the centre line.
    bool rising = true;
    // Column line i is stored at columnPositions[i + 1].
    for (int16_t i = 0; i < spans; ++i) rising = rising && d.columnPositions[i + 2] > d.columnPositions[i + 1];
    // Two spans of base width 6 get their lines at -6, 0 and 6.
    if (!single && !rising)
        for (int16_t i = 0; i <= spans; ++i) d.columnPositions[i + 1] = (i - spans / 2.0) * d.baseWidth;
    // One more column line than spans. A simple arch has just its two eaves, half the crest width
    // to each side.
    double columns[frameSpanCapacity + 1];
    for (int16_t i = 0; i <= spans; ++i)
        columns[i] = single ? (i == 0 ? -d.crestWidth / 2 : d.crestWidth / 2) : d.columnPositions[i + 1];
    for (int16_t i = 0; i < spans; ++i) {
        f.spanWidths[i] = columns[i + 1] - columns[i];
        // Spans may differ in width, so each has its own arc centre.
        computeRoofArcCentre(f.spanWidths[i], &f.roofArcCentreOffsets[i], &f.roofArcCentreHeights[i]);
    }
    const double X0 = columns[0], Xn = columns[spans];
    const double W0 = f.spanWidths[0], Wn = f.spanWidths[spans - 1];
    const double O0 = f.roofArcCentreOffsets[0], On = f.roofArcCentreOffsets[spans - 1];
    const double H0 = f.roofArcCentreHeights[0], Hn = f.roofArcCentreHeights[spans - 1];
    // How far each wall's foot stands outside its eave: the lean of a simple arch's straight wall,
    // or the width of the wind shield.
    const double footOffset = single ? f.halfOuterWidth - f.halfCrestWidth : d.windShieldWidth;
    double leftFoot[2] = {X0 - footOffset, 0}, rightFoot[2] = {Xn + footOffset, 0};
    const double leftEave[2] = {X0, d.sideHeight}, rightEave[2] = {Xn, d.sideHeight};
    double leftCentre[2] = {0, 0}, rightCentre[2] = {0, 0};
    // The straight walls of a simple arch have no centre, and the zeros stay.
    if (!single) {
        if (!d.isAutomaticShieldWidth) {
            computeWallArcCentre(leftFoot, leftEave, leftCentre);
            computeWallArcCentre(rightFoot, rightEave, rightCentre);
        } else {
            // Starts from the centre of the adjoining roof half, which fitWallArcToRoofCentre
            // needs to line the wall up with it. The call may also move the foot, so the feet are
            // read only after this step.
            leftCentre[0] = X0 + W0 / 2 - O0, leftCentre[1] = H0;
            rightCentre[0] = Xn - Wn / 2 + On, rightCentre[1] = Hn;
            fitWallArcToRoofCentre(leftFoot, leftEave, leftCentre);
            fitWallArcToRoofCentre(rightFoot, rightEave, rightCentre);
        }
    }
    for (int k = 0; k < 2; ++k) {
        f.wallFeet[0][k] = leftFoot[k], f.wallFeet[1][k] = rightFoot[k];
        f.wallCentres[0][k] = leftCentre[k], f.wallCentres[1][k] = rightCentre[k];
    }

    // Frames, in the order other steps find them in the curve table.
    for (int16_t i = 0; i < f.frameCount; ++i) {
        const double z = rafterStation(d, i);
        const double lf[3] = {leftFoot[0], 0, z}, le[3] = {X0, d.sideHeight, z};
        const double rf[3] = {rightFoot[0], 0, z}, re[3] = {Xn, d.sideHeight, z};
        if (single) {
            // Wall members run from the foot up to the eave. The x at a height, the purlin angles
            // and the mesh order all count from the start, so the direction must stay.
            f.frameMembers[leftWallList][i] = memberLine(points, lf, le, memberLeftSide, i);
            f.frameMembers[f.rightWallList][i] = memberLine(points, rf, re, memberRightSide, i);
        } else {
            const double lc[3] = {leftCentre[0], leftCentre[1], z}, rc[3] = {rightCentre[0], rightCentre[1], z};
            f.frameMembers[leftWallList][i] = memberArc(points, lf, le, lc, memberLeftRoof, i);
            f.frameMembers[f.rightWallList][i] = memberArc(points, rf, re, rc, memberLeftRoof, i);
        }
        const double leftCrest[3] = {X0 + W0 / 2, d.crestHeight, z}, rightCrest[3] = {Xn - Wn / 2, d.crestHeight, z};
        const double lrc[3] = {X0 + W0 / 2 - O0, H0, z}, rrc[3] = {Xn - Wn / 2 + On, Hn, z};
        // Roof halves run from the eave to the crest, on the right as well as on the left, which
        // makes both mesh and number in the same order.
        f.frameMembers[leftRoofList][i] = memberArc(points, le, leftCrest, lrc, memberLeftRoof, i);
        f.frameMembers[f.rightRoofList][i] = memberArc(points, re, rightCrest, rrc, memberRightRoof, i);
        if (extended) {
            const double depth = d.undergroundRafterDepth;
            // Below ground the rafter goes on in the line of the wall: a lean of 0.2 on a height
            // of 1 gives 0.1 more at a depth of 0.5. On a pedestal, or with no side height to
            // divide by, it goes straight down.
            const double slope = d.concretePedestalOn || d.sideHeight <= 0 ? 0 : footOffset * depth / d.sideHeight;
            const double lu[3] = {leftFoot[0] - slope, -depth, z}, ru[3] = {rightFoot[0] + slope, -depth, z};
            f.frameMembers[f.leftUndergroundList][i] = memberLine(points, lf, lu, memberLeftUnderground, i);
            f.frameMembers[f.rightUndergroundList][i] = memberLine(points, rf, ru, memberRightUnderground, i);
        }
    }
    // Counts are set only for the lists filled so far. The inner roof lists get theirs when their
    // curves exist.
    for (int16_t list = 0; list < f.memberListCount; ++list)
        if (list == leftWallList || list == leftRoofList || list == f.rightRoofList || list == f.rightWallList ||
            list == f.leftUndergroundList || list == f.rightUndergroundList)
            f.frameMemberCounts[list] = f.frameCount;

    const double lastZ = rafterStation(d, (int16_t)(f.frameCount - 1));
    // Each purlin runs from the first frame to the last at one x and y, which is what crossing()
    // depends on.
    auto purlin = [&](double x, double y, int16_t kind, int16_t index) {
        const double a[3] = {x, y, 0}, b[3] = {x, y, lastZ};
        return memberLine(points, a, b, kind, index);
    };
    // A purlin the geometry tool may move, at its edited place while its even one holds.
    auto movable = [&](int16_t list, double x, double y, int16_t kind, int16_t index) {
        // The index asked for is the list's present count, the place this purlin is about to take,
        // so the lookup has to come before the append.
        placeEditedPurlin(d, list, f.longitudinalMemberCounts[list], &x, &y);
        appendLongitudinal(list, purlin(x, y, kind, index));
    };
    // The first frame stands for the rest: frames differ only in z, so positions found on it hold
    // for the whole length.
    const Curve* w0 = f.frameMembers[leftWallList][0];
    const Curve* wn = f.frameMembers[f.rightWallList][0];
    if (single) {
        // Side purlins from the foot upward; the last one lies at the eave.
        for (int16_t j = 1; j <= f.sideDivisionCount; ++j) {
            // Two side purlins make three divisions, at 1/3, 2/3 and 1 of the wall, the last being
            // the eave purlin.
            const double t = (double)j / f.sideDivisionCount;
            movable(leftWallList, (1 - t) * leftFoot[0] + t * X0, t * d.sideHeight, memberLeftSidePurlin, (int16_t)(j - 1));
            movable(f.rightWallList, (1 - t) * rightFoot[0] + t * Xn, t * d.sideHeight, memberRightSidePurlin,
                    (int16_t)(j - 1));
        }
    } else {
        // A truss never given its sizes (-1) has those the multi-span bar would show.
        const double topSpace = d.trussTopSpace > 0 ? d.trussTopSpace : d.sideHeight * 0.05;
        const double trussHeight = d.trussHeight > 0 ? d.trussHeight : d.sideHeight * 0.1;
        // With a side height of 4 and unset sizes the space is 0.2 and the height 0.4, so the
        // chords lie at 3.8 and 3.4.
        f.trussTopLevel = d.sideHeight - topSpace;
        f.trussBottomLevel = f.trussTopLevel - trussHeight;
        // The upper chord reaches beyond the column to the curved wall, so its end is found on the
        // arc.
        f.trussTopWallX[0] = curveXAtHeight(w0, f.trussTopLevel);
        f.trussTopWallX[1] = curveXAtHeight(wn, f.trussTopLevel);
        double heights[4] = {0, 0, 0, 0};
        // The table of heights is tried only for slant buttresses. When it has no row,
        // slantHeights is false and the loop below spaces the purlins evenly.
        const bool slantHeights = !d.isHorizontalButtress &&
                                  computeButtressPurlinHeights(d.buttressCount, d.sidePurlinsPerSide,
                                                               d.buttressHeights, d.sideHeight, heights);
        int16_t k = 0;
        for (int16_t j = 0; j < f.sideDivisionCount; ++j) {
            const bool last = j == f.sideDivisionCount - 1;
            // This house type has one more purlin at the level of the upper chord, put in just
            // before the eave purlin so that the eave purlin stays last in its list. k runs ahead
            // of j from here on.
            if (houseSetup.multiSpanHouseType == multiSpanTwelveMultiOne && last) {
                appendLongitudinal(leftWallList, purlin(f.trussTopWallX[0], f.trussTopLevel, memberLeftSidePurlin, k));
                appendLongitudinal(f.rightWallList,
                                   purlin(f.trussTopWallX[1], f.trussTopLevel, memberLeftSidePurlin, k));
                ++k;
            }
            double lx, rx, ly, ry;
            // The eave is given its exact place rather than computed on the arc, so that the roof
            // halves start on the same purlin.
            if (last) {
                lx = X0, rx = Xn, ly = ry = d.sideHeight;
            } else if (d.isHorizontalButtress) {
                // Equal angles along each wall arc from its foot.
                auto onArc = [&](const Curve* wall, double side, double* x, double* y) {
                    const double* c = wall->controlPoints[0];
                    const double r = wall->geometryValues[curveFirstRadius];
                    const double step = wall->geometryValues[curveSweepAngle] / f.sideDivisionCount;
                    // Starts from the angle of the foot, at height 0, and goes up by equal parts
                    // of the sweep. The limits guard asin against rounding.
                    const double theta = std::asin(std::fmax(-1.0, std::fmin(1.0, (0 - c[1]) / r))) + step * (j + 1);
                    *x = c[0] + side * r * std::cos(theta), *y = c[1] + r * std::sin(theta);
                };
                onArc(w0, -1, &lx, &ly);
                onArc(wn, 1, &rx, &ry);
            } else {
                // LEAST: a slant-buttress house of more than four side purlins, which has no
                // table of heights, gets them evenly up the wall.
                ly = ry = slantHeights ? heights[j] : d.sideHeight * (j + 1) / f.sideDivisionCount;
                lx = curveXAtHeight(w0, ly), rx = curveXAtHeight(wn, ry);
            }
            movable(leftWallList, lx, ly, memberLeftSidePurlin, k);
            movable(f.rightWallList, rx, ry, memberRightSidePurlin, k);
            ++k;
        }
    }
    // The eave purlins are also the first purlins of the roof halves.
    appendLongitudinal(leftRoofList, f.longitudinalMembers[leftWallList][f.longitudinalMemberCounts[leftWallList] - 1]);
    // The wall's last purlin is the eave one, which is why the wall lists must be complete before
    // this point.
    appendLongitudinal(f.rightRoofList,
                       f.longitudinalMembers[f.rightWallList][f.longitudinalMemberCounts[f.rightWallList] - 1]);
    // Roof purlins at equal angles from the eave toward the crest.
    const Curve* r0 = f.frameMembers[leftRoofList][0];
    const Curve* rn = f.frameMembers[f.rightRoofList][0];
    if (f.roofDivisionCount > 1) {
        auto angles = [&](const Curve* roof, double* first, double* step) {
            const double* c = roof->controlPoints[0];
            const double r = roof->geometryValues[curveFirstRadius];
            *step = roof->geometryValues[curveSweepAngle] / f.roofDivisionCount;
            *first = r > 0 ? std::asin(std::fmax(-1.0, std::fmin(1.0, (d.sideHeight - c[1]) / r))) : 0;
        };
        double lFirst, lStep, rFirst, rStep;
        angles(r0, &lFirst, &lStep);
        angles(rn, &rFirst, &rStep);
        const double *lc = r0->controlPoints[0], *rc = rn->controlPoints[0];
        const double lr = r0->geometryValues[curveFirstRadius], rr = rn->geometryValues[curveFirstRadius];
        // The eave is already in the list and the crest follows, so only the divisions between
        // them are filled: four divisions give three purlins.
        for (int16_t j = 0; j + 2 <= f.roofDivisionCount; ++j) {
            const double lt = lFirst + lStep * (j + 1), rt = rFirst + rStep * (j + 1);
            // Angles rise from the horizontal through the centre. The left half lies to the left
            // of its centre, so the cosine is subtracted; on the right it is added.
            movable(leftRoofList, lc[0] - lr * std::cos(lt), lc[1] + lr * std::sin(lt), memberLeftRoofPurlin, j);
            movable(f.rightRoofList, rc[0] + rr * std::cos(rt), rc[1] + rr * std::sin(rt), memberRightRoofPurlin, j);
        }
    }
    const double* leftTop = r0->endPoints[1]->coordinates;
    if (single) {
        Curve* crestPurlin = purlin(leftTop[0], leftTop[1], memberCrestPurlin, f.roofDivisionCount);
        // Both roof halves share the one crest purlin. It goes to the right list first and so
        // keeps its place there.
        appendLongitudinal(f.rightRoofList, crestPurlin);
        appendLongitudinal(leftRoofList, crestPurlin);
        f.crestPurlins[0] = crestPurlin;
    } else {
        const double* rightTop = rn->endPoints[1]->coordinates;
        Curve* left = purlin(leftTop[0], leftTop[1], memberCrestPurlin, f.roofDivisionCount);
        appendLongitudinal(leftRoofList, left);
        Curve* right = purlin(rightTop[0], rightTop[1], memberCrestPurlin, f.roofDivisionCount);
        appendLongitudinal(f.rightRoofList, right);
        // Crests of the outer spans. The inner ones are filled while the valleys are built.
        f.crestPurlins[0] = left, f.crestPurlins[spans - 1] = right;
    }
    // The roof halves rising from each inner column line to the crests beside it, after the
    // outer frames and purlins in the curve table.
    for (int16_t k = 0; k + 1 < spans; ++k) {
        // g0 is the right half of the span on the left and g1 the left half of the span on the
        // right, in the order selectSpanFrameLines reads them.
        const int16_t g0 = (int16_t)(f.firstInnerList + 2 * k), g1 = (int16_t)(g0 + 1);
        const double xb = columns[k + 1], wl = f.spanWidths[k], wr = f.spanWidths[k + 1];
        for (int16_t i = 0; i < f.frameCount; ++i) {
            const double z = rafterStation(d, i);
            const double valley[3] = {xb, d.sideHeight, z};
            const double leftCrest[3] = {xb - wl / 2, d.crestHeight, z}, rightCrest[3] = {xb + wr / 2, d.crestHeight, z};
            // Mirror images of the outer halves: the offset points from the crest toward the eave,
            // here toward the column line xb, so it is added for the left span and subtracted for
            // the right one.
            const double lc[3] = {leftCrest[0] + f.roofArcCentreOffsets[k], f.roofArcCentreHeights[k], z};
            const double rc[3] = {rightCrest[0] - f.roofArcCentreOffsets[k + 1], f.roofArcCentreHeights[k + 1], z};
            f.frameMembers[g0][i] = memberArc(points, valley, leftCrest, lc, memberInnerRightRoof, i);
            f.frameMembers[g1][i] = memberArc(points, valley, rightCrest, rc, memberInnerLeftRoof, i);
        }
        f.frameMemberCounts[g0] = f.frameMemberCounts[g1] = f.frameCount;
        // The valley purlin is placed with the half on its right and heads both lists.
        Curve* valleyPurlin = purlin(xb, d.sideHeight, memberInnerRightRoofPurlin, 0);
        // The call for g1 comes first, since the first list decides the purlin's place.
        appendLongitudinal(g1, valleyPurlin);
        appendLongitudinal(g0, valleyPurlin);
        const Curve* a0 = f.frameMembers[g0][0];
        const Curve* a1 = f.frameMembers[g1][0];
        const double *c0 = a0->controlPoints[0], *c1 = a1->controlPoints[0];
        const double r0i = a0->geometryValues[curveFirstRadius], r1i = a1->geometryValues[curveFirstRadius];
        const double step0 = a0->geometryValues[curveSweepAngle] / f.roofDivisionCount;
        const double step1 = a1->geometryValues[curveSweepAngle] / f.roofDivisionCount;
        const double first0 = std::asin(std::fmax(-1.0, std::fmin(1.0, (d.sideHeight - c0[1]) / r0i)));
        const double first1 = std::asin(std::fmax(-1.0, std::fmin(1.0, (d.sideHeight - c1[1]) / r1i)));
        // Division 0 is the valley purlin and the last division the crest, both added outside the
        // loop, so the lists stay in order from valley to crest.
        for (int16_t j = 1; j < f.roofDivisionCount; ++j) {
            const double t0 = first0 + step0 * j, t1 = first1 + step1 * j;
            appendLongitudinal(g0, purlin(c0[0] + r0i * std::cos(t0), c0[1] + r0i * std::sin(t0),
                                          memberInnerRightRoofPurlin, j));
            appendLongitudinal(g1, purlin(c1[0] - r1i * std::cos(t1), c1[1] + r1i * std::sin(t1),
                                          memberInnerLeftRoofPurlin, j));
        }
        // The crest on the left is there already: it is the outer one for the first valley, and
        // later ones come from the previous pass.
        appendLongitudinal(g0, f.crestPurlins[k]);
        // Makes the crest on the right unless it is that of the last span, which exists since the
        // outer halves. With three spans only the first pass adds one.
        if (k + 2 < spans) {
            const double* top = f.frameMembers[g1][0]->endPoints[1]->coordinates;
            f.crestPurlins[k + 1] = purlin(top[0], top[1], memberCrestPurlin, f.roofDivisionCount);
        }
        appendLongitudinal(g1, f.crestPurlins[k + 1]);
    }
    if (purlinsUnderground) {
        const double t = d.undergroundPurlinPosition / (d.undergroundRafterMiddleNodeCount + 1.0);
        auto along = [&](const Curve* c, int16_t kind, int16_t list) {
            // The same share of the way down as undergroundPurlinDepth, but measured along the
            // rafter, so x follows its slope too.
            const double *a = c->endPoints[0]->coordinates, *b = c->endPoints[1]->coordinates;
            movable(list, (1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1], kind, 0);
        };
        along(f.frameMembers[f.leftUndergroundList][0], memberLeftUndergroundPurlin, f.leftUndergroundList);
        along(f.frameMembers[f.rightUndergroundList][0], memberRightUndergroundPurlin, f.rightUndergroundList);
    }
    f.footprintWidth = 2 * std::fabs(w0->endPoints[0]->coordinates[0]);
    // Comes last because it uses the wall arcs, side purlins, span widths and truss levels set
    // above.
    if (!single) buildMultiSpanFrameAdditions();
}

// The height counts from the start of the curve, not from the ground as in curveXAtHeight. For a
// wall that starts at the ground both are the same.
double arcXAtHeight(const Curve* c, double h) {
    const double *p = c->endPoints[0]->coordinates, *q = c->endPoints[1]->coordinates;
    if (c->kind != curveAcuteArc) return q[1] == p[1] ? p[0] : p[0] + h / (q[1] - p[1]) * (q[0] - p[0]);
    const double* centre = c->controlPoints[0];
    const double r = c->geometryValues[curveFirstRadius];
    const double a = std::asin(std::fmax(-1.0, std::fmin(1.0, (p[1] - centre[1] + h) / r)));
    // The side of the circle follows the sign of the start's x, so it suits curves of the outer
    // walls.
    return p[0] <= 0 ? centre[0] - r * std::cos(a) : centre[0] + r * std::cos(a);
}

// Adds columns, trusses, side beams, cross bars and wall buttresses to a multi-span house. Most
// stand only on truss frames, and the order within each list is used later for finding members by
// position.
void buildMultiSpanFrameAdditions() {
    GreenhouseFrameLists& f = greenhouseFrames;
    FramedHouseMembers& m = f.framed;
    const GreenhouseDefinition& d = greenhouseDefinition;
    // Emptied before the test below, so a simple arch is left with no framed members.
    m = {};
    if (f.singleSpan || f.frameCount < 1) return;
    // A new grid indexes the points already in the table at its first use, so the additions join
    // the frames' points.
    PointGrid points;
    const int16_t spans = f.spanCount;
    m.windShieldPurlinCount = d.isHorizontalButtress ? d.sidePurlinsPerSide : d.buttressCount;
    // A truss stands on every such rafter frame, with the subsidiary rafters between them. 13
    // frames and two subsidiaries give 12 / 3 + 1 = 5 truss frames.
    const int16_t every = (int16_t)(std::max<int16_t>(d.subsidiaryRafterCount, 0) + 1);
    m.trussFrameCount = (int16_t)((f.frameCount - 1) / every + 1);
    m.trussInterval = every * d.rafterInterval;
    const double top = f.trussTopLevel, bottom = f.trussBottomLevel;
    const bool twelve = houseSetup.multiSpanHouseType == multiSpanTwelveMultiOne;
    const bool underground = d.undergroundRafterOn != 0;
    auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1, int16_t kind, int16_t index) {
        const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
        return memberLine(points, a, b, kind, index);
    };
    auto x = [&](int16_t b) { return d.columnPositions[b + 1]; };
    // A span's own panel count goes before the common one, and at least one panel is used because
    // the panel width divides by it.
    auto panels = [&](int16_t s) {
        const int16_t p = d.spanTrussPanelCounts[s] > 0 ? d.spanTrussPanelCounts[s] : d.trussPanelCount;
        return p > 0 ? p : (int16_t)1;
    };
    for (int16_t b = 0; b <= spans; ++b) {
        const int16_t s = (int16_t)(b - 1);
        const double xb = x(b);
        for (int16_t t = 0; t < m.trussFrameCount; ++t) {
            const double z = trussFrameZ(m, t);
            const bool second = isDoubleRoofSecondUnit(b, t);
            // In a double-roof house the second units carry columns that rest on the truss; they
            // begin at the lower chord and get no part underground.
            m.columns[b].push_back(line(xb, second ? bottom : 0, z, xb, d.sideHeight, z, memberColumn, t));
            if (underground && !second)
                m.undergroundColumns[b].push_back(
                    line(xb, 0, z, xb, -d.undergroundRafterDepth, z, memberUndergroundColumn, t));
            if (s < 0) continue;
            const double xa = x(s), w = f.spanWidths[s];
            // At the outer walls the upper chord goes on to the curved wall, while the lower one
            // ends at the columns.
            const double upperLeft = s == 0 ? f.trussTopWallX[0] : xa;
            const double upperRight = s == spans - 1 ? f.trussTopWallX[1] : xb;
            m.upperChords[s].push_back(line(upperLeft, top, z, upperRight, top, z, memberUpperChord, t));
            m.lowerChords[s].push_back(line(xa, bottom, z, xb, bottom, z, memberLowerChord, t));
            const int16_t p = panels(s);
            const double pw = w / p;
            for (int16_t k = 0; k < p; ++k) {
                const double left = xa + k * pw, mid = left + pw / 2, right = left + pw;
                // Each truss frame has two webs a panel, and the index equals the web's position
                // in the vector: 4 panels, frame 1, panel 2 give 8 + 4 = 12 and 13. The cross bars
                // count on this order.
                const int16_t index = (int16_t)(2 * p * t + 2 * k);
                // Both forms start at the middle of the panel: from the top chord down to the
                // panel's corners, or from the bottom chord up to them. Either way endPoints[1] is
                // a corner, which the cross bars use.
                if (!d.diagonalDirectionW) {
                    m.webs[s].push_back(line(mid, top, z, left, bottom, z, memberTrussWeb, index));
                    m.webs[s].push_back(line(mid, top, z, right, bottom, z, memberTrussWeb, (int16_t)(index + 1)));
                } else {
                    m.webs[s].push_back(line(mid, bottom, z, left, top, z, memberTrussWeb, index));
                    m.webs[s].push_back(line(mid, bottom, z, right, top, z, memberTrussWeb, (int16_t)(index + 1)));
                }
            }
            if (twelve) m.verticals[s].push_back(line((xa + xb) / 2, top, z, (xa + xb) / 2, bottom, z, memberTrussVertical, t));
        }
        // A cross bar links two neighbouring truss frames, so fewer than two leave nothing to
        // link.
        if (s >= 0 && d.crossBeamOn && m.trussFrameCount >= 2) {
            // Between the webs of the two end truss frames at each end of the house.
            const int16_t p = panels(s), q = (int16_t)(p / 4 * 2), n = m.trussFrameCount;
            // Web numbers within one truss frame: the first on the frame one step in, the second
            // on the end frame. With 8 panels q is 4 and the pairs are 0-3, 7-3, 8-11 and 15-11.
            const int16_t pairs[4][2] = {{0, (int16_t)(q - 1)},
                                         {(int16_t)(p - 1), (int16_t)(p - 1 - q)},
                                         {p, (int16_t)(p + q - 1)},
                                         {(int16_t)(2 * p - 1), (int16_t)(2 * p - 1 - q)}};
            // First the second and first truss frames, then the last but one and the last.
            const int16_t ends[2][2] = {{1, 0}, {(int16_t)(n - 2), (int16_t)(n - 1)}};
            for (int16_t e = 0; e < 2; ++e)
                for (int16_t k = 0; k < 4; ++k) {
                    // With fewer than 4 panels q is 0 and the first pair asks for web -1, which
                    // does not exist; such a pair is left out.
                    if (pairs[k][1] < 0 || pairs[k][1] >= 2 * p) continue;
                    const double* a = m.webs[s][(size_t)(2 * p * ends[e][0] + pairs[k][0])]->endPoints[1]->coordinates;
                    const double* c = m.webs[s][(size_t)(2 * p * ends[e][1] + pairs[k][1])]->endPoints[1]->coordinates;
                    m.crossBars[s].push_back(memberLine(points, a, c, memberCrossBar, (int16_t)(4 * e + k)));
                }
        }
        const double length = hasEditedRafterGaps(d) ? rafterStation(d, (int16_t)(f.frameCount - 1))
                              : d.houseLength > 0    ? d.houseLength
                                                     : (f.frameCount - 1) * d.rafterInterval;
        // Second units have no underground column for the purlin to meet.
        if (underground && d.undergroundPurlinOn && !isDoubleRoofSecondUnit(b, 1))
            m.undergroundPurlins[b] = line(xb, -f.undergroundPurlinDepth, 0, xb, -f.undergroundPurlinDepth, length,
                                           memberColumnUndergroundPurlin, b);
        if (d.sideBeamOn) {
            m.upperSideBeams[b] = line(xb, top, 0, xb, top, length, memberTrussPurlin, b);
            m.lowerSideBeams[b] = line(xb, bottom, 0, xb, bottom, length, memberTrussPurlin, b);
        }
        if (b < spans) {
            // Halfway across the span. In the type with a vertical it runs at that member's
            // middle, where meshFramedHouseMembers gives the vertical a node; otherwise it lies at
            // the lower chord.
            const double px = xb + f.spanWidths[b] / 2, py = twelve ? (top + bottom) / 2 : bottom;
            m.trussPurlins[b] = line(px, py, 0, px, py, length, memberTrussPurlin, b);
        }
    }
    // The buttresses of the walls: slant ones chained from the wall down to the column foot,
    // each ending 10 cm along the one before; horizontal ones from a side purlin across.
    const double o = 0.1 / metresPerLengthUnit(houseSetup.lengthUnit);
    for (int16_t wall = 0; wall < 2; ++wall) {
        const int16_t b = wall == 0 ? (int16_t)0 : spans;
        const int16_t list = wall == 0 ? leftWallList : f.rightWallList;
        // The wall of the first frame serves for all truss frames, since only z changes.
        const Curve* side = f.frameMembers[list][0];
        for (int16_t t = 0; t < m.trussFrameCount; ++t) {
            const double z = trussFrameZ(m, t);
            const Curve* column = m.columns[b][(size_t)t];
            const double cx = column->endPoints[0]->coordinates[0], cy = column->endPoints[0]->coordinates[1];
            // Ends of the buttress before, at the wall and at the column. The first slant one ends
            // a little above the column's foot.
            double p1[3] = {0, 0, z}, p2[3] = {cx, cy + o, z};
            for (int16_t k = 0; k < m.windShieldPurlinCount; ++k) {
                const int16_t index = (int16_t)(t * m.windShieldPurlinCount + k);
                if (d.isHorizontalButtress) {
                    // Stops when the wall has fewer purlins than buttresses are asked for, as
                    // there is nothing to start from.
                    if (k >= f.longitudinalMemberCounts[list]) break;
                    const double* s0 = f.longitudinalMembers[list][k]->endPoints[0]->coordinates;
                    const double a[3] = {s0[0], s0[1], z}, c[3] = {cx, s0[1], z};
                    m.buttresses[wall].push_back(memberLine(points, a, c, memberButtress, index));
                    continue;
                }
                // Levels beyond the stored ones use the last stored height, which keeps the index
                // inside the array.
                const double h = d.buttressHeights[k < buttressLevelCapacity ? k : buttressLevelCapacity - 1];
                double q1[3] = {arcXAtHeight(side, h), h, z}, q2[3] = {p2[0], p2[1], z};
                if (k > 0) {
                    const double len = std::hypot(p1[0] - p2[0], p1[1] - p2[1]);
                    // Share of the previous buttress that o makes up: 0.1 on a length of 2 gives
                    // 0.05. The new end lies that far from the lower end toward the wall.
                    const double lambda = len > 0 ? o / len : 0;
                    for (int j = 0; j < 2; ++j) q2[j] = lambda * p1[j] + (1 - lambda) * p2[j];
                }
                m.buttresses[wall].push_back(memberLine(points, q1, q2, memberButtress, index));
                // The buttress just made becomes the one the next is chained to.
                for (int j = 0; j < 3; ++j) p1[j] = q1[j], p2[j] = q2[j];
            }
        }
    }
}

namespace {

// The frame curves of a list meshed at their cross points with the list's purlins, in
// order from the curve's start; with the start itself when no purlin is there.
void meshFrameCurvesAtPurlins(int16_t list, bool withStart, MergedNodeGrid& grid) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        Curve* frame = f.frameMembers[list][i];
        const double* s = frame->endPoints[0]->coordinates;
        std::vector<Point3> points;
        // Walls start at the foot, where no purlin lies, so the start is added. Roof halves begin
        // with their eave or valley purlin, and adding the start again would put two nodes in one
        // place.
        if (withStart) points.push_back({{s[0], s[1], s[2]}});
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j)
            points.push_back(crossing(frame, f.longitudinalMembers[list][j]));
        // Purlins of a list come from the foot or eave upward, but a truss-top purlin may
        // sit above the last side purlin below the eave.
        std::stable_sort(points.begin() + (withStart ? 1 : 0), points.end(), [&](const Point3& a, const Point3& b) {
            // Distance from the curve's start, which grows along these arcs and lines and so gives
            // the order of the nodes.
            return std::hypot(a.x[0] - s[0], a.x[1] - s[1]) < std::hypot(b.x[0] - s[0], b.x[1] - s[1]);
        });
        // The list's last purlin lies at the eave or crest, so the mesh reaches the end of the
        // curve without adding it.
        meshMemberAtPoints(frame, points, grid);
    }
}

// An extension meshed at equal steps from its foot, the underground purlin at one of them.
void meshExtensions(int16_t list, int16_t steps, MergedNodeGrid& grid) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    // A house without extensions has -1 here.
    if (list < 0) return;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        Curve* c = f.frameMembers[list][i];
        const double *a = c->endPoints[0]->coordinates, *b = c->endPoints[1]->coordinates;
        std::vector<Point3> points;
        for (int16_t k = 0; k <= steps; ++k) {
            // Steps are one more than the middle nodes, the same division from which the
            // underground purlin's place is worked out. An unmoved purlin therefore falls on one
            // of these nodes.
            const double t = (double)k / steps;
            points.push_back({{(1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1], (1 - t) * a[2] + t * b[2]}});
        }
        meshMemberAtPoints(c, points, grid);
    }
}

// A purlin over the nodes where it crosses the frames of its list.
void meshPurlinAcrossFrames(int16_t list, Curve* purlin, MergedNodeGrid& grid) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<Node*> nodes;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        // The same places the frames were meshed at, so the grid returns the frames' own nodes and
        // the purlin is joined to them. Frames are listed from the front to the back, which puts
        // the nodes in order.
        const Point3 p = crossing(f.frameMembers[list][i], purlin);
        nodes.push_back(grid.at(p.x));
    }
    meshMemberCurve(purlin, nodes);
}

// A member meshed at the given points, ordered from its start and each place once.
void meshMemberAtOrderedPoints(Curve* curve, std::vector<Point3> points, MergedNodeGrid& grid) {
    const double* s = curve->endPoints[0]->coordinates;
    // Measured in all three directions, since these members may run across, upward or along the
    // house.
    auto from = [&](const Point3& p) { return std::hypot(p.x[0] - s[0], p.x[1] - s[1], p.x[2] - s[2]); };
    std::stable_sort(points.begin(), points.end(), [&](const Point3& a, const Point3& b) { return from(a) < from(b); });
    std::vector<Point3> kept;
    // After sorting, places that coincide are neighbours, so comparing with the last one kept is
    // enough. Without this an element of zero length could arise.
    for (const Point3& p : points)
        if (kept.empty() || !isSamePoint(kept.back().x, p.x, CoincidenceTolerance)) kept.push_back(p);
    meshMemberAtPoints(curve, kept, grid);
}

// The node of a meshed member at a place on it: the member's own node there, or a new one
// put between the two it lies between.
Node* spliceNodeIntoMember(Curve* curve, const double* at, MergedNodeGrid& grid) {
    // A copy, because meshing the curve again frees its own array.
    std::vector<Node*> nodes(curve->nodes, curve->nodes + curve->nodeCount);
    // First choice is a node the member already has; the mesh then stays as it is.
    for (Node* n : nodes)
        if (isSamePoint(n->coordinates, at, CoincidenceTolerance)) return n;
    const double* s = curve->endPoints[0]->coordinates;
    auto from = [&](const double* p) { return std::hypot(p[0] - s[0], p[1] - s[1], p[2] - s[2]); };
    Node* added = grid.at(at);
    size_t k = 0;
    while (k < nodes.size() && from(nodes[k]->coordinates) < from(at)) ++k;
    // Placed before the first node that is not nearer to the start. The member is then meshed
    // anew, so this has to happen before property sets are assigned.
    nodes.insert(nodes.begin() + (std::ptrdiff_t)k, added);
    meshMemberCurve(curve, nodes);
    return added;
}

Point3 pointOf(const double* p) { return {{p[0], p[1], p[2]}}; }
Point3 startOf(const Curve* c) { return pointOf(c->endPoints[0]->coordinates); }
Point3 endOf(const Curve* c) { return pointOf(c->endPoints[1]->coordinates); }

// Columns jointed at both chords, trusses at their web ends, and the members along the
// house through the joints of every truss frame.
void meshFramedHouseMembers(MergedNodeGrid& grid) {
    // Collects for each member the places where others meet it and meshes it there, so that the
    // shared grid joins them. The same places are computed on both sides of a joint; leaving one
    // out would let the members cross without a connection.
    const GreenhouseFrameLists& f = greenhouseFrames;
    const FramedHouseMembers& m = f.framed;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double top = f.trussTopLevel, bottom = f.trussBottomLevel;
    const bool twelve = houseSetup.multiSpanHouseType == multiSpanTwelveMultiOne;
    for (int16_t b = 0; b <= f.spanCount; ++b)
        for (Curve* c : m.columns[b]) {
            const Point3 s = startOf(c), e = endOf(c);
            // Places that coincide are dropped, as for a second-unit column that begins at the
            // lower chord's level itself.
            meshMemberAtOrderedPoints(c, {s, {{s.x[0], bottom, s.x[2]}}, {{s.x[0], top, s.x[2]}}, e}, grid);
        }
    for (int16_t s = 0; s < f.spanCount; ++s) {
        // The webs of one truss frame lie together in the vector, so its size divided by the
        // frames gives their number.
        const size_t perFrame = m.trussFrameCount > 0 ? m.webs[s].size() / (size_t)m.trussFrameCount : 0;
        for (int16_t t = 0; t < (int16_t)m.upperChords[s].size(); ++t) {
            Curve* upper = m.upperChords[s][(size_t)t];
            Curve* lower = m.lowerChords[s][(size_t)t];
            const double z = upper->endPoints[0]->coordinates[2];
            // The upper chord may reach beyond the columns, so it also needs joints above both
            // ends of the lower chord, where the columns stand.
            std::vector<Point3> up = {startOf(upper), endOf(upper), {{lower->endPoints[0]->coordinates[0], top, z}},
                                      {{lower->endPoints[1]->coordinates[0], top, z}}};
            std::vector<Point3> low = {startOf(lower), endOf(lower)};
            for (size_t k = 0; k < perFrame; ++k) {
                Curve* web = m.webs[s][perFrame * (size_t)t + k];
                meshMemberAtPoints(web, {startOf(web), endOf(web)}, grid);
                // Webs start at the upper or the lower chord depending on diagonalDirectionW.
                // Their ends are sorted to the chord they lie on.
                const bool startsAtTop = web->endPoints[0]->coordinates[1] == top;
                up.push_back(startsAtTop ? startOf(web) : endOf(web));
                low.push_back(startsAtTop ? endOf(web) : startOf(web));
            }
            if (twelve && (size_t)t < m.verticals[s].size()) {
                Curve* v = m.verticals[s][(size_t)t];
                const Point3 a = startOf(v), c = endOf(v);
                // The middle node is where this house type's truss purlin passes.
                const Point3 mid = {{a.x[0], (a.x[1] + c.x[1]) / 2, z}};
                meshMemberAtPoints(v, {a, mid, c}, grid);
                up.push_back(a), low.push_back(c);
            }
            // The truss purlin meets the lower chord where it crosses it.
            if (!twelve && m.trussPurlins[s]) {
                const double* p = m.trussPurlins[s]->endPoints[0]->coordinates;
                low.push_back({{p[0], p[1], z}});
            }
            // Only after all webs have added their ends, and with the order left to the called
            // function, since the places were collected by member.
            meshMemberAtOrderedPoints(upper, up, grid);
            meshMemberAtOrderedPoints(lower, low, grid);
        }
        // Their ends are web ends, which are already joints of the chords.
        for (Curve* bar : m.crossBars[s]) meshMemberAtPoints(bar, {startOf(bar), endOf(bar)}, grid);
    }
    // Members along the house get a node at each truss frame, where a chord, column or vertical
    // has its joint. Absent ones are null and skipped.
    auto alongTrussFrames = [&](Curve* c) {
        if (!c) return;
        const double* p = c->endPoints[0]->coordinates;
        std::vector<Point3> points;
        for (int16_t t = 0; t < m.trussFrameCount; ++t) points.push_back({{p[0], p[1], trussFrameZ(m, t)}});
        meshMemberAtPoints(c, points, grid);
    };
    for (int16_t b = 0; b <= f.spanCount; ++b) {
        for (Curve* c : m.undergroundColumns[b]) {
            std::vector<Point3> points = {startOf(c), endOf(c)};
            // The joint with the purlin along the house, which sits at the same depth in all
            // columns of the line.
            if (m.undergroundPurlins[b]) points.push_back({{c->endPoints[0]->coordinates[0], -f.undergroundPurlinDepth,
                                                             c->endPoints[0]->coordinates[2]}});
            meshMemberAtOrderedPoints(c, points, grid);
        }
        alongTrussFrames(m.undergroundPurlins[b]);
        alongTrussFrames(m.upperSideBeams[b]);
        alongTrussFrames(m.lowerSideBeams[b]);
        if (b < f.spanCount) alongTrussFrames(m.trussPurlins[b]);
    }
    (void)d;
}

// The buttresses of the walls, after the middle nodes: the first of each truss frame (every
// horizontal one) joined to the column, each further slant one to the one before it.
void meshWallButtresses(MergedNodeGrid& grid) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const FramedHouseMembers& m = f.framed;
    // Buttresses of one truss frame follow each other, so the position divided by this gives the
    // frame and the remainder the level. With three levels, number 7 is the second buttress of
    // frame 2.
    const int16_t per = m.windShieldPurlinCount;
    for (int16_t wall = 0; wall < 2; ++wall) {
        const int16_t b = wall == 0 ? (int16_t)0 : f.spanCount;
        const std::vector<Curve*>& list = m.buttresses[wall];
        for (size_t i = 0; i < list.size(); ++i) {
            Curve* c = list[i];
            meshMemberAtPoints(c, {startOf(c), endOf(c)}, grid);
            const size_t t = per > 0 ? i / (size_t)per : 0;
            const bool first = per <= 0 || i % (size_t)per == 0 || greenhouseDefinition.isHorizontalButtress;
            // A further slant buttress leans on the one made before it, which was meshed in the
            // previous pass and can take the new node.
            Curve* onto = first ? m.columns[b][t] : list[i - 1];
            Node* joint = spliceNodeIntoMember(onto, c->endPoints[1]->coordinates, grid);
            // Takes the node found on the other member itself, which may differ from the one at
            // the buttress's own end. This makes the connection certain.
            meshMemberCurve(c, {c->nodes[0], joint});
        }
    }
}

}  // namespace

// For single members added later. The grid is new at each call and reads the whole point table, so
// building many members this way costs more than within one build.
Curve* createMemberLine(const double a[3], const double b[3], int16_t kind, int16_t index) {
    PointGrid points;
    return memberLine(points, a, b, kind, index);
}

// One grid for the whole group, so members that meet at an end share the node. Crossings between
// the ends are not joined; joinMemberToCurve does that.
void meshMembersAtTheirEnds(const std::vector<Curve*>& members) {
    MergedNodeGrid grid;
    for (Curve* c : members) meshMemberAtPoints(c, {startOf(c), endOf(c)}, grid);
}

// Swaps one node and meshes the member again, so its elements are new and have no property set.
// The replaced node stays in the table.
void replaceMemberNode(Curve* member, int16_t nodeIndex, Node* node) {
    if (!member || nodeIndex < 0 || nodeIndex >= member->nodeCount || !node) return;
    std::vector<Node*> nodes(member->nodes, member->nodes + member->nodeCount);
    if (nodes[(size_t)nodeIndex] == node) return;
    nodes[(size_t)nodeIndex] = node;
    meshMemberCurve(member, nodes);
}

// Connects a member's node to a target curve that passes through it. The axis names the coordinate
// along which the target runs, and it is used to find the right gap; a node outside the target's
// range changes nothing.
void joinMemberToCurve(Curve* target, Curve* member, int16_t nodeIndex, int16_t axis) {
    if (!target || !member || nodeIndex < 0 || nodeIndex >= member->nodeCount || target->nodeCount < 2) return;
    Node* joint = member->nodes[nodeIndex];
    std::vector<Node*> nodes(target->nodes, target->nodes + target->nodeCount);
    for (Node* n : nodes) {
        // Joined already, so a second call does no harm.
        if (n == joint) return;
        // A node of the target's kept out of merging stands there: the member takes it.
        if (isSamePoint(n->coordinates, joint->coordinates, CoincidenceTolerance)) {
            replaceMemberNode(member, nodeIndex, n);
            return;
        }
    }
    const double v = joint->coordinates[axis];
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        const double a = nodes[k]->coordinates[axis], b = nodes[k + 1]->coordinates[axis];
        // Negative only when v lies strictly between the two: with nodes at 0 and 2 and v = 0.5
        // the product is -0.75. A place on a node itself was dealt with in the loop above.
        if ((a - v) * (b - v) < 0) {
            nodes.insert(nodes.begin() + (std::ptrdiff_t)k + 1, joint);
            meshMemberCurve(target, nodes);
            return;
        }
    }
}

void insertMemberMiddleNodes(Curve* curve, int16_t count) {
    MergedNodeGrid grid;
    insertMiddleNodes(curve, count, grid);
}

// Meshes all frame members in an order that builds on itself: frame curves at their crossings,
// purlins through those nodes, framed members, then middle nodes, and the buttresses last. One
// grid serves all steps, which is what ties the members together. Property sets have to be
// assigned after it.
void generateGreenhouseMembers() {
    GreenhouseFrameLists& f = greenhouseFrames;
    // Four lists are the least a built house has, so this also stops after a build that gave up.
    if (f.memberListCount < 4) return;
    const GreenhouseDefinition& d = greenhouseDefinition;
    MergedNodeGrid grid;
    // Frame curves at their cross points: the sides from their foot, the roof halves from
    // the eave purlin to the crest purlin, the extensions from the foot down.
    meshFrameCurvesAtPurlins(leftWallList, true, grid);
    meshFrameCurvesAtPurlins(f.rightWallList, true, grid);
    meshFrameCurvesAtPurlins(leftRoofList, false, grid);
    meshFrameCurvesAtPurlins(f.rightRoofList, false, grid);
    // One past the last inner list: two lists for each line between spans, none for a simple arch.
    const int16_t innerEnd = f.singleSpan ? f.firstInnerList : (int16_t)(f.firstInnerList + 2 * (f.spanCount - 1));
    for (int16_t list = f.firstInnerList; list < innerEnd; ++list) meshFrameCurvesAtPurlins(list, false, grid);
    const int16_t undergroundSteps = (int16_t)(d.undergroundRafterMiddleNodeCount + 1);
    meshExtensions(f.leftUndergroundList, undergroundSteps, grid);
    meshExtensions(f.rightUndergroundList, undergroundSteps, grid);
    // Each purlin once, over the frames of the first list it is in.
    std::vector<std::pair<Curve*, int16_t>> purlins;
    // Shared purlins stand in two lists, and meshing them a second time would throw away the first
    // mesh.
    std::unordered_set<const Curve*> meshed;
    // The walls come first, so an eave purlin is meshed over the wall frames.
    std::vector<int16_t> lists = {leftWallList, f.rightWallList, leftRoofList, f.rightRoofList, f.leftUndergroundList,
                                  f.rightUndergroundList};
    for (int16_t list = f.firstInnerList; list < innerEnd; ++list) lists.push_back(list);
    for (int16_t list : lists) {
        if (list < 0) continue;
        const bool underground = list == f.leftUndergroundList || list == f.rightUndergroundList;
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
            Curve* p = f.longitudinalMembers[list][j];
            if (!meshed.insert(p).second) continue;
            meshPurlinAcrossFrames(list, p, grid);
            // The count is kept for later, because middle nodes may go in only when the crossings
            // are in place.
            purlins.push_back({p, underground ? d.undergroundPurlinMiddleNodeCount : middleNodesOnPurlin});
        }
    }
    if (!f.singleSpan) meshFramedHouseMembers(grid);
    // Middle nodes, the frames' first.
    for (int16_t i = 0; i < f.frameCount; ++i) {
        insertMiddleNodes(f.frameMembers[leftWallList][i], middleNodesOnSide, grid);
        insertMiddleNodes(f.frameMembers[f.rightWallList][i], middleNodesOnSide, grid);
        insertMiddleNodes(f.frameMembers[leftRoofList][i], roofMiddleNodeCount(), grid);
        insertMiddleNodes(f.frameMembers[f.rightRoofList][i], roofMiddleNodeCount(), grid);
        for (int16_t list = f.firstInnerList; list < innerEnd; ++list)
            insertMiddleNodes(f.frameMembers[list][i], roofMiddleNodeCount(), grid);
    }
    for (const auto& [p, n] : purlins) insertMiddleNodes(p, n, grid);
    if (f.singleSpan) return;
    for (int16_t b = 0; b <= f.spanCount; ++b) {
        for (Curve* c : f.framed.undergroundColumns[b]) insertMiddleNodes(c, d.undergroundRafterMiddleNodeCount, grid);
        if (f.framed.undergroundPurlins[b])
            insertMiddleNodes(f.framed.undergroundPurlins[b], d.undergroundPurlinMiddleNodeCount, grid);
    }
    // After the middle nodes, so the buttresses find the columns in their final division and add
    // just their own joints.
    meshWallButtresses(grid);
}

void assignRafterPropertySets() {
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!rafter) return;
    // A framed house's frames between two truss frames are its subsidiary rafters.
    PropertySet* subsidiary = memberKindSets[subsidiaryRafterSetEntry];
    // With two subsidiary rafters, frames 0, 3 and 6 are main rafters and those between are
    // subsidiary. A simple arch uses the rafter set throughout.
    const int16_t every = (int16_t)(std::max<int16_t>(greenhouseDefinition.subsidiaryRafterCount, 0) + 1);
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i)
            giveCurveSet(f.frameMembers[list][i], !f.singleSpan && subsidiary && i % every != 0 ? subsidiary : rafter);
    // Only the main rafter's section is set here; assignMultiSpanTrussPropertySets sets the
    // subsidiary one.
    setPropertySetSection(rafter, greenhouseDefinition.rafterSection);
}

// A purlin in two lists is simply given the same set twice.
void assignPurlinPropertySets() {
    PropertySet* purlin = memberKindSets[purlinSetEntry];
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!purlin) return;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) giveCurveSet(f.longitudinalMembers[list][j], purlin);
    setPropertySetSection(purlin, greenhouseDefinition.purlinSection);
}

// Gives the sets of entrances, braces, extra columns and end columns to their elements, then
// brings the sections of those sets up to date from the definition. The members must be meshed
// already.
void assignSecondaryMemberSections() {
    GreenhouseDefinition& d = greenhouseDefinition;
    const SecondaryMembers& m = greenhouseFrames.secondary;
    auto give = [](Curve* c, int16_t entry) {
        if (PropertySet* set = memberKindSets[entry]) giveCurveSet(c, set);
    };
    for (const std::vector<Curve*>& slot : m.endWallSlots)
        for (Curve* c : slot) {
            // Ties are the horizontal parts and risers the vertical ones; what else stands in the
            // end walls counts as a post.
            const int16_t kind = greenhouseMemberType(c);
            give(c, kind == memberEntranceTie     ? portalHorizontalSetEntry
                    : kind == memberEntranceRiser ? portalVerticalSetEntry
                                                  : portalPostSetEntry);
        }
    for (Curve* c : m.bracers) give(c, braceSetEntry);
    for (Curve* c : m.additionalColumns) give(c, columnSetEntry);
    if (isUndergroundRafterExtended())
        for (Curve* c : m.additionalUndergroundColumns) give(c, columnSetEntry);
    for (Curve* c : m.frontBackColumns) give(c, frontBackColumnSetEntry);
    // Links each kind's entry to the record in the definition that holds its section.
    const struct {
        int16_t entry, record;
    } kinds[] = {{portalHorizontalSetEntry, entranceHorizontalSectionRecord},
                 {portalVerticalSetEntry, entranceVerticalSectionRecord},
                 {braceSetEntry, bracerSectionRecord},
                 {columnSetEntry, additionalColumnSectionRecord}};
    for (const auto& k : kinds)
        if (PropertySet* set = memberKindSets[k.entry]) setPropertySetSection(set, d.memberSections[k.record]);
    // The entrance posts are half again the lintel's pipe.
    if (PropertySet* post = memberKindSets[portalPostSetEntry]) {
        SectionSpec section;
        scaleSectionSpec(d.memberSections[entranceHorizontalSectionRecord], section, 1.5);
        setPropertySetSection(post, section);
        // The columns of the front and back take the same enlarged section as the entrance posts.
        if (PropertySet* column = memberKindSets[frontBackColumnSetEntry]) setPropertySetSection(column, section);
    }
}

// Refreshes the sections from the definition without building the house again. The last call also
// hands out the secondary sets once more, to the same members.
void copyDefinitionSectionsToMemberKindSets() {
    if (PropertySet* rafter = memberKindSets[rafterSetEntry]) setPropertySetSection(rafter, greenhouseDefinition.rafterSection);
    if (PropertySet* purlin = memberKindSets[purlinSetEntry]) setPropertySetSection(purlin, greenhouseDefinition.purlinSection);
    assignSecondaryMemberSections();
}

void assignMultiSpanTrussPropertySets() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const FramedHouseMembers& m = f.framed;
    if (f.singleSpan || f.memberListCount < 4) return;
    // The entries of these kinds stand at the places of their stored sections.
    enum : int16_t {
        // These numbers are rows of memberKindSetNames and also select the stored section below,
        // so they must change together with both.
        pillar = 9, upperChord = 10, lowerChord = 11, inclined = 12, vertical = 13, crossBar = 14, trussPurlin = 15,
        trussColumn = 16, buttress = 17, sideBeam = 18
    };
    // Accepts null, since side beams and truss purlins exist only for some houses and lines.
    auto give = [](Curve* c, int16_t entry) {
        if (c && memberKindSets[entry]) giveCurveSet(c, memberKindSets[entry]);
    };
    for (int16_t b = 0; b <= f.spanCount; ++b) {
        for (size_t t = 0; t < m.columns[b].size(); ++t)
            give(m.columns[b][t], isDoubleRoofSecondUnit(b, (int16_t)t) ? trussColumn : pillar);
        for (Curve* c : m.undergroundColumns[b]) give(c, pillar);
        // Underground purlins of a framed house count as ordinary purlins and not as truss
        // members.
        if (m.undergroundPurlins[b] && memberKindSets[purlinSetEntry])
            giveCurveSet(m.undergroundPurlins[b], memberKindSets[purlinSetEntry]);
        give(m.upperSideBeams[b], sideBeam);
        give(m.lowerSideBeams[b], sideBeam);
    }
    for (int16_t s = 0; s < f.spanCount; ++s) {
        for (Curve* c : m.upperChords[s]) give(c, upperChord);
        for (Curve* c : m.lowerChords[s]) give(c, lowerChord);
        for (Curve* c : m.webs[s]) give(c, inclined);
        for (Curve* c : m.verticals[s]) give(c, vertical);
        for (Curve* c : m.crossBars[s]) give(c, crossBar);
        give(m.trussPurlins[s], trussPurlin);
    }
    for (const std::vector<Curve*>& wall : m.buttresses)
        for (Curve* c : wall) give(c, buttress);
    GreenhouseDefinition& d = greenhouseDefinition;
    if (memberKindSets[subsidiaryRafterSetEntry])
        setPropertySetSection(memberKindSets[subsidiaryRafterSetEntry], storedMemberSection(d, subsidiaryRafterSetEntry));
    // All entries from pillar to side beam get their stored section, including kinds the house has
    // no members of at the moment.
    for (int16_t entry = pillar; entry <= sideBeam; ++entry)
        if (memberKindSets[entry]) setPropertySetSection(memberKindSets[entry], storedMemberSection(d, entry));
}

namespace {
// The values of a set that are its own (no links to other records): what a set made again
// takes from the one it stands for.
void copySetValues(PropertySet* to, const PropertySet& from) {
    // Shape, section values, element type and material model are not copied here. restoreHouseSets
    // creates the set with the last two and copies the others itself.
    std::memcpy(to->name, from.name, sizeof to->name);
    std::memcpy(to->colour, from.colour, sizeof to->colour);
    to->itemCount = from.itemCount;
    to->sectionMode = from.sectionMode;
    to->directionCode = from.directionCode;
    to->sectionForceUnit = from.sectionForceUnit, to->sectionLengthUnit = from.sectionLengthUnit;
    to->parameters = from.parameters;
    std::memcpy(to->materialLocalAxes, from.materialLocalAxes, sizeof to->materialLocalAxes);
    to->seventhSectionValue = from.seventhSectionValue;
    std::memcpy(to->taperingFactors, from.taperingFactors, sizeof to->taperingFactors);
    to->choiceFlag = from.choiceFlag, to->dryValuesPresent = from.dryValuesPresent;
    std::memcpy(to->sectionNames, from.sectionNames, sizeof to->sectionNames);
    to->optionFlagA = from.optionFlagA, to->drainageFlag = from.drainageFlag;
}
}  // namespace

// Takes copies by value, because the table may be emptied before they are needed. When the member
// kinds are not in place the result is empty, which restoreHouseSets reads as nothing to restore.
KeptHouseSets keepHouseSets() {
    KeptHouseSets kept;
    if (!memberKindSetsInTable()) return kept;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        kept.sets.push_back(*attributeSetTables.propertySetTable[i]);
    return kept;
}

void restoreHouseSets(const KeptHouseSets& kept) {
    // An empty or short copy would leave entries without a source, so nothing is done.
    if (kept.sets.size() < (size_t)memberKindSetCount) return;
    // The defaults have to stand in the table first: the loop writes into them, and the further
    // sets must come behind them.
    if (!memberKindSetsInTable()) createDefaultMemberPropertySets();
    // The member kinds keep their names in the interface's language, and what the user
    // gave them: material values and section.
    for (int16_t i = 0; i < memberKindSetCount; ++i) {
        PropertySet* set = memberKindSets[i];
        const PropertySet& k = kept.sets[(size_t)i];
        // Parameters, shape and values go back together, as the stored properties were derived
        // from those dimensions.
        set->parameters = k.parameters;
        set->sectionShape = k.sectionShape;
        std::copy(k.sectionValues, k.sectionValues + 6, set->sectionValues);
    }
    // The further sets behind them, at their places.
    for (size_t i = (size_t)memberKindSetCount; i < kept.sets.size(); ++i) {
        const PropertySet& k = kept.sets[i];
        // Each set must return to its old index, so restoring ends as soon as the table's length
        // does not match.
        if (attributeSetTables.propertySetCount != (int16_t)i) break;
        PropertySet* set = createPropertySet(k.elementType, k.materialModel);
        copySetValues(set, k);
        set->sectionShape = k.sectionShape;
        std::copy(k.sectionValues, k.sectionValues + 6, set->sectionValues);
    }
}

void convertHouseUnits(int16_t fromFrame, int16_t toFrame, int16_t fromSection, int16_t toSection) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // Factors from old to new numbers: metres to millimetres gives 1 / 0.001 = 1000. Frame lengths
    // and section dimensions have separate units and factors.
    const double r = metresPerLengthUnit(fromFrame) / metresPerLengthUnit(toFrame);
    const double s = metresPerLengthUnit(fromSection) / metresPerLengthUnit(toSection);
    if (r != 1) {
        // Lengths of the house only; counts, switches and ratios have no unit and are left alone.
        for (double* v : {&d.rafterInterval, &d.inputRafterInterval, &d.baseWidth, &d.inputBaseWidth, &d.crestWidth,
                          &d.inputCrestWidth, &d.sideHeight, &d.inputSideHeight, &d.crestHeight, &d.inputCrestHeight,
                          &d.roofArcRadius, &d.inputRoofArcRadius, &d.houseLength, &d.windShieldWidth,
                          &d.additionalColumnL1, &d.additionalColumnL2, &d.bracerLength, &d.bracerMedianHeight,
                          &d.undergroundRafterDepth})
            *v *= r;
        for (double& v : d.rafterIntervals) v *= r;
        for (EditedPurlinPlace& e : d.editedPurlinPlaces)
            for (int k = 0; k < 2; ++k) e.even[k] *= r, e.placed[k] *= r;
        for (double& v : d.columnPositions) v *= r;
        for (double& v : d.buttressHeights) v *= r;
        for (int k = 0; k < 2; ++k) d.entranceWidth[k] *= r, d.entranceHeight[k] *= r;
        // The truss sizes are -1 while not set.
        for (double* v : {&d.trussTopSpace, &d.trussHeight})
            if (*v > 0) *v *= r;
    }
    if (s != 1) {
        // Only the rafter and purlin sections: the sections in memberSections are converted by the
        // call below, and doing it here too would apply the factor twice.
        for (SectionSpec* section : {&d.rafterSection, &d.purlinSection})
            for (double& v : section->dimensions) v *= s;
    }
    convertMemberKindSetUnits(fromFrame, toFrame, fromSection, toSection);
}

void convertMemberKindSetUnits(int16_t fromFrame, int16_t toFrame, int16_t fromSection, int16_t toSection) {
    const double r = metresPerLengthUnit(fromFrame) / metresPerLengthUnit(toFrame);
    const double s = metresPerLengthUnit(fromSection) / metresPerLengthUnit(toSection);
    // The steel of the member kinds stays the same steel in N and the new frame unit; the
    // sets' sections are given in the new section unit.
    const double m = 1 / r;
    if (s != 1)
        for (SectionSpec& section : greenhouseDefinition.memberSections)
            for (double& v : section.dimensions) v *= s;
    for (int16_t i = 0; i < memberKindSetCount; ++i) {
        PropertySet* set = memberKindSets[i];
        if (!set || indexOfPropertySet(set) != i) continue;
        // Clamps, the ground and the multi-house column are left out, as their values are not the
        // frame steel's.
        if (i < frameMemberSetCount && i != groundSetEntry) {
            PropertyParameters& p = set->parameters;
            for (double* v : {&p.modulusX[0], &p.modulusY[0], &p.modulusZ[0], &p.compressiveStrength[0], &p.tensileStrength[0]})
                *v *= m * m;
            // A weight per volume changes with the cube: going from metres to millimetres, m is
            // 0.001 and 78500 N/m3 becomes 7.85e-5 N/mm3.
            p.unitWeight[0] *= m * m * m;
        }
        // A set given in another section unit keeps its own numbers and its own unit.
        if (set->sectionLengthUnit == fromSection) {
            for (double& v : set->sectionValues) v *= s;
            set->sectionLengthUnit = toSection;
        }
    }
}

namespace {

// A new house (a new project, the project set up anew, a house read) starts with no member
// sets of its own; the same house rebuilt keeps them.
void regenerateHouse(int16_t mode, bool keepOwnSets) {
    // The members change under any results but those read with the house they belong to.
    if (mode != 3) markModelWithoutResults();
    // Comes after the test for mode 3 above, which therefore still sees the caller's mode. Below,
    // the early return of mode 4 can apply to a simple arch only.
    if (!simpleArchHouse) mode = 0;
    // Copied before the build, which starts by clearing the model.
    const KeptHouseSets kept = keepHouseSets();
    // Taken while the old members still exist, since the build removes them.
    const KeptMemberSets ownSets = keepOwnSets ? keepMembersWorkingSets() : KeptMemberSets{};
    // Geometry of the frames first, then the members that lean on them, then the meshes in the
    // same order. The shield widths are shown after the build because it may compute them.
    buildGreenhouseFrameGeometry();
    buildSecondaryMemberGeometry();
    showWindShieldWidths();
    generateGreenhouseMembers();
    generateSecondaryMembers();
    generateSolidGroundModel();
    // The sets of the house (read with it or made before) stay; a table that lost them
    // gets the defaults, and the sets and values it had when it was emptied.
    if (!memberKindSetsInTable()) {
        // Restoring comes after the defaults, so a set without a kept copy still has usable
        // values.
        createDefaultMemberPropertySets();
        restoreHouseSets(kept);
    }
    // The assign calls follow all meshing, because sets are held by the elements and meshing makes
    // new ones.
    assignRafterPropertySets();
    assignPurlinPropertySets();
    assignMultiSpanTrussPropertySets();
    assignSolidGroundPropertySet();
    assignSecondaryMemberSections();
    // The members the section tool gave sets of their own keep them.
    restoreMembersWorkingSets(ownSets);
    generateMemberClamps();
    applyGreenhouseSupports();
    // Numbering reads the assigned sets, and the load sets find their members by these numbers, so
    // it stands between the two.
    numberRaftersAndPurlins();
    computeGreenhouseLoadSets();
    keepDefinitionInPreset();
    // Mode 4 ends with a complete model but leaves out the extents, the element list and the
    // redraw.
    if (mode == 4) return;
    computeModelExtents();
    collectAnalysisElements();
    redrawGraphicView(-1, true, true);
}

}  // namespace

// Rebuilds the house after a change of its definition; sets that single members were given
// survive.
void regenerateGreenhouseModel(int16_t mode) { regenerateHouse(mode, true); }

// Starts over with a new house: lists of the bar, view state, members, menu and tool are all
// reset, and member sets of their own are not carried over. The view state is set before the house
// is built, because building ends with a redraw.
void resetGreenhouseModel(int16_t mode) {
    // No frame is drawn over the bar while its lists and the house are remade.
    BarHoverFramesHeld held;
    refillDefinitionBarLists();
    toolState[wordGreenhouseViewState] = houseViewAfterReset;
    regenerateHouse(mode, false);
    // The new members are all shown, and the View menu and its Hide items follow them.
    resetGreenhouseViewMenu();
    // In mode 3 the view is left as it is and not fitted to the new model.
    if (mode != 3) {
        fitViewToModel();
        updateScaledViewMatrix();
        redrawGraphicView(-1, true, true);
    }
    // The new house starts with no edit tool: its buttons released, the neutral tool
    // current. Left first, so that the switch also redoes the main tool bar's buttons when
    // the neutral tool was current already.
    enableToolButtons(true);
    if (toolState[wordCurrentTool] == toolGreenhouseNeutral) leaveCurrentTool();
    selectTool(toolGreenhouseNeutral);
}
