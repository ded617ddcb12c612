// The frames of the house made from its definition: geometry (x across with 0 on the
// centre line, y up from the ground, z along the house from the first frame), members
// meshed at their cross points with shared nodes, member-kind property sets, regeneration.
#include "greenhouse/greenhouse_frame_geometry.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"

#include "analysis/drivers/analysis_element_list.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include "platform/interface_language.h"
#include "platform/memory_blocks.h"
#include "shell/view_menu.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

GreenhouseFrameLists greenhouseFrames = {};
int16_t middleNodesOnSide = 0, middleNodesOnRoof = 0, middleNodesOnPurlin = 0;
PropertySet* memberKindSets[memberKindSetCount] = {};

namespace {

struct Point3 {
    double x[3];
};

void releaseFrameLists() {
    GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t i = 0; i < memberListCapacity; ++i) {
        freeBlock(f.frameMembers[i]);
        freeBlock(f.longitudinalMembers[i]);
    }
    f = {};
}

void appendLongitudinal(int16_t list, Curve* curve) {
    GreenhouseFrameLists& f = greenhouseFrames;
    int16_t& n = f.longitudinalMemberCounts[list];
    f.longitudinalMembers[list] = reallocateArray(f.longitudinalMembers[list], n + 1);
    f.longitudinalMembers[list][n++] = curve;
}

Curve* memberLine(const double* a, const double* b, int16_t kind, int16_t index) {
    Curve* c = appendStraightLine(a, b);
    setGreenhouseMember(c, kind, index);
    return c;
}

// A circular arc in its frame's plane, turning counter-clockwise about its axis (0, 0, ±1).
Curve* memberArc(const double* start, const double* end, const double* centre, int16_t kind, int16_t index) {
    Curve* c = createCurveRecord();
    c->kind = curveAcuteArc;
    c->endPoints[0] = findOrAddPoint(start);
    c->endPoints[1] = findOrAddPoint(end);
    resizeCurveControlPoints(c, 1);
    for (int k = 0; k < 3; ++k) c->controlPoints[0][k] = centre[k];
    const double ux = start[0] - centre[0], uy = start[1] - centre[1];
    const double vx = end[0] - centre[0], vy = end[1] - centre[1];
    c->geometry[curvePlaneNormal][2] = ux * vy - uy * vx > 0 ? 1.0 : -1.0;
    c->geometryValues[curveFirstRadius] = std::hypot(ux, uy);
    c->geometryValues[curveSweepAngle] = std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
    setGreenhouseMember(c, kind, index);
    return c;
}

Element* lineElementBetween(Node* a, Node* b) {
    Element* e = createElementRecord(2, 1);
    e->nodes[0] = a;
    e->nodes[1] = b;
    return e;
}

void dropCurveMesh(Curve* curve) {
    for (int16_t i = 0; i < curve->lineElementCount; ++i) deleteElement(curve->lineElements[i]);
    freeBlock(curve->lineElements);
    freeBlock(curve->nodes);
    curve->lineElements = nullptr;
    curve->nodes = nullptr;
    curve->lineElementCount = curve->nodeCount = 0;
}

// Exactly the given nodes in order, and one line element between each two.
void meshMemberCurve(Curve* curve, const std::vector<Node*>& nodes) {
    dropCurveMesh(curve);
    const int16_t n = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(n);
    for (int16_t i = 0; i < n; ++i) curve->nodes[i] = nodes[(size_t)i];
    curve->nodeCount = n;
    if (n < 2) return;
    curve->lineElements = allocateArray<Element*>(n - 1);
    for (int16_t i = 0; i + 1 < n; ++i) curve->lineElements[i] = lineElementBetween(nodes[(size_t)i], nodes[(size_t)i + 1]);
    curve->lineElementCount = (int16_t)(n - 1);
}

void meshMemberAtPoints(Curve* curve, const std::vector<Point3>& points) {
    std::vector<Node*> nodes;
    for (const Point3& p : points) nodes.push_back(addNodeMergedAt(p.x));
    meshMemberCurve(curve, nodes);
}

// n middle nodes between every two nodes: evenly along a line, at the curve's radius
// along an arc.
void insertMiddleNodes(Curve* curve, int16_t n) {
    if (n < 1 || curve->nodeCount < 2) return;
    const bool arc = curve->kind == curveAcuteArc;
    if (!arc && curve->kind != curveStraightLine) return;
    const double* c = curve->controlPoints[0];
    const double r = curve->geometryValues[curveFirstRadius];
    std::vector<Node*> nodes;
    for (int16_t i = 0; i + 1 < curve->nodeCount; ++i) {
        const double* a = curve->nodes[i]->coordinates;
        const double* b = curve->nodes[i + 1]->coordinates;
        nodes.push_back(curve->nodes[i]);
        double u[3], w[3], v[3];
        double theta = 0;
        if (arc) {
            const double lu = std::hypot(a[0] - c[0], a[1] - c[1], a[2] - c[2]);
            const double lw = std::hypot(b[0] - c[0], b[1] - c[1], b[2] - c[2]);
            for (int k = 0; k < 3; ++k) u[k] = (a[k] - c[k]) / lu, w[k] = (b[k] - c[k]) / lw;
            theta = std::acos(std::fmax(-1.0, std::fmin(1.0, u[0] * w[0] + u[1] * w[1] + u[2] * w[2])));
            // v: in the plane, perpendicular to u, toward b.
            double d = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
            for (int k = 0; k < 3; ++k) v[k] = w[k] - d * u[k];
            const double lv = std::hypot(v[0], v[1], v[2]);
            for (int k = 0; k < 3; ++k) v[k] /= lv;
        }
        for (int16_t k = 1; k <= n; ++k) {
            double at[3];
            if (arc) {
                const double t = k * theta / (n + 1);
                for (int j = 0; j < 3; ++j) at[j] = c[j] + r * (std::cos(t) * u[j] + std::sin(t) * v[j]);
            } else {
                for (int j = 0; j < 3; ++j) at[j] = a[j] + k * (b[j] - a[j]) / (n + 1);
            }
            nodes.push_back(addNodeMergedAt(at));
        }
    }
    nodes.push_back(curve->nodes[curve->nodeCount - 1]);
    meshMemberCurve(curve, nodes);
}

// Where the frame curve of a frame crosses a purlin: the purlin's x and y, the frame's z.
Point3 crossing(const Curve* frame, const Curve* purlin) {
    const double* p = purlin->endPoints[0]->coordinates;
    return {{p[0], p[1], frame->endPoints[0]->coordinates[2]}};
}

void meshFrameCurvesOfList(int16_t list, bool withStart) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        Curve* frame = f.frameMembers[list][i];
        std::vector<Point3> points;
        if (withStart) points.push_back({{frame->endPoints[0]->coordinates[0], frame->endPoints[0]->coordinates[1],
                                          frame->endPoints[0]->coordinates[2]}});
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j)
            points.push_back(crossing(frame, f.longitudinalMembers[list][j]));
        meshMemberAtPoints(frame, points);
    }
}

void meshPurlinOverFrames(int16_t list, int16_t purlin, int16_t nodeIndex) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<Node*> nodes;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) nodes.push_back(f.frameMembers[list][i]->nodes[nodeIndex]);
    meshMemberCurve(f.longitudinalMembers[list][purlin], nodes);
}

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
constexpr int16_t frameMemberSetCount = 20, clampSetCount = 5;

void setPropertySetSection(PropertySet* set, const SectionSpec& section) {
    set->sectionShape = (int16_t)section.shape;
    for (int k = 0; k < 3; ++k) set->sectionValues[k] = section.dimensions[k];
}

void giveCurveSet(Curve* curve, PropertySet* set) {
    for (int16_t i = 0; i < curve->lineElementCount; ++i) curve->lineElements[i]->propertySet = set;
}

}  // namespace

int16_t greenhouseSpanCount() { return simpleArchHouse ? 1 : houseSetup.spanCount; }

SpanFrameLines selectSpanFrameLines(int16_t span) {
    if (span != 0 || greenhouseFrames.memberListCount < 4) return {-1, -1, -1, -1};
    return {leftWallList, rightWallList, leftRoofList, rightRoofList};
}

void computeRoofArcCentre(double w, double* offset, double* height) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double rise = d.crestHeight - d.sideHeight;
    const double chord = std::sqrt(rise * rise + w * w / 4), half = chord / 2;
    const double alpha = std::atan2(w / 2, rise);
    const double radius = d.crestWidth > 0 ? d.roofArcRadius * w / d.crestWidth : 0;
    // A radius below half the chord has no arc through eave and crest: the half circle on
    // the chord is the nearest one (the square root would give no number at all).
    const double d2 = radius * radius - half * half;
    const double dist = d2 > 0 ? std::sqrt(d2) : 0;
    *offset = w / 4 - std::cos(alpha) * dist;
    *height = (d.sideHeight + d.crestHeight) / 2 - std::sin(alpha) * dist;
}

int16_t roofMiddleNodeCount() {
    const int16_t a = greenhouseDefinition.archPurlinsPerSide;
    const int16_t byPurlins = a == 0 ? 8 : a == 1 ? 4 : a == 2 ? 3 : middleNodesOnRoof;
    return byPurlins > middleNodesOnRoof ? byPurlins : middleNodesOnRoof;
}

PropertySet* createDefaultMemberKindSet(int16_t i) {
    const bool clamp = i >= frameMemberSetCount && i < frameMemberSetCount + clampSetCount;
    const bool ground = i == memberKindSetCount - 2, multiColumn = i == memberKindSetCount - 1;
    PropertySet* set = ground        ? createPropertySet(elementSolid, materialMohrCoulomb)
                       : multiColumn ? createPropertySet(elementSolid, materialLinearElastic)
                       : clamp       ? createPropertySet(elementBeamInterface, materialNonlinearElastic)
                                     : createPropertySet(elementFrame3d, materialNonlinearElastic);
    set->sectionShape = clamp ? (int16_t)(i - frameMemberSetCount) : (int16_t)pipeSectionShape;
    set->sectionLengthUnit = houseSetup.sectionUnit;
    std::snprintf(set->name, sizeof set->name, "%s", memberKindSetNames[i][greenhouseKoreanTexts ? 1 : 0]);
    return set;
}

void createDefaultMemberPropertySets() {
    clearAllPropertySets();
    for (int16_t i = 0; i < memberKindSetCount; ++i) memberKindSets[i] = createDefaultMemberKindSet(i);
    nameMemberKindSets();
}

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
    return set->sectionValues[0] / 2 * metresPerLengthUnit(houseSetup.sectionUnit) /
           metresPerLengthUnit(houseSetup.lengthUnit);
}

}  // namespace

namespace {

// The set whose section a member curve takes: its first element's, or the rafter's when it
// has no element or that element no set.
const PropertySet* sectionSetOf(const Curve* curve) {
    const PropertySet* set = curve && curve->lineElementCount > 0 ? curve->lineElements[0]->propertySet : nullptr;
    return set ? set : memberKindSets[rafterSetEntry];
}

}  // namespace

double getCurveSectionRadius(const Curve* curve) { return sectionRadiusOf(sectionSetOf(curve)); }

void getCurveSectionDimensions(const Curve* curve, double dimensions[4]) {
    const PropertySet* set = sectionSetOf(curve);
    for (int k = 0; k < 4; ++k) dimensions[k] = 0;
    if (indexOfPropertySet(set) < 0) return;
    const double u = metresPerLengthUnit(houseSetup.sectionUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
    for (int k = 0; k < 4; ++k) dimensions[k] = set->sectionValues[k] * u;
}

bool memberKindSetsInTable() {
    for (int16_t i = 0; i < memberKindSetCount; ++i)
        if (!memberKindSets[i] || indexOfPropertySet(memberKindSets[i]) != i) return false;
    return true;
}

bool greenhouseFramesInModel() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.frameCount < 1) return false;
    std::unordered_set<const Curve*> curves;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) curves.insert(modelTables.curveTable[i]);
    for (int16_t i = 0; i < memberListCapacity; ++i) {
        for (int16_t k = 0; k < f.frameMemberCounts[i]; ++k)
            if (!curves.count(f.frameMembers[i][k])) return false;
        for (int16_t k = 0; k < f.longitudinalMemberCounts[i]; ++k)
            if (!curves.count(f.longitudinalMembers[i][k])) return false;
    }
    return true;
}

double getFrameCoverOffset() {
    double r = 0;
    for (int16_t i = 0; i < frameMemberSetCount; ++i)
        if (memberKindSets[i]) r = std::fmax(r, sectionRadiusOf(memberKindSets[i]));
    return r;
}

double getRoofCoverOffset() {
    return std::fmax(sectionRadiusOf(memberKindSets[rafterSetEntry]), sectionRadiusOf(memberKindSets[purlinSetEntry]));
}

void buildGreenhouseFrameGeometry() {
    clearModelTables();
    // The user's load sets went with the tables.
    clearUserLoadSets();
    clearGreenhouseMembers();
    releaseFrameLists();
    const GreenhouseDefinition& d = greenhouseDefinition;
    // LEAST: only the single span of the simple arch is generated.
    if (!simpleArchHouse || d.rafterCount < 1) return;
    GreenhouseFrameLists& f = greenhouseFrames;
    f.memberListCount = 4;
    f.frameCount = d.rafterCount;
    greenhouseRafterCount = d.rafterCount;
    for (int16_t list = 0; list < f.memberListCount; ++list) f.frameMembers[list] = allocateArray<Curve*>(f.frameCount);
    const double w = d.crestWidth, x0 = -w / 2, xn = w / 2;
    const double foot = (d.baseWidth - d.crestWidth) / 2;
    double offset, height;
    computeRoofArcCentre(w, &offset, &height);
    for (int16_t i = 0; i < f.frameCount; ++i) {
        const double z = i * d.rafterInterval;
        const double leftFoot[3] = {x0 - foot, 0, z}, leftEave[3] = {x0, d.sideHeight, z};
        const double rightFoot[3] = {xn + foot, 0, z}, rightEave[3] = {xn, d.sideHeight, z};
        const double crest[3] = {x0 + w / 2, d.crestHeight, z};
        const double leftCentre[3] = {x0 + w / 2 - offset, height, z}, rightCentre[3] = {xn - w / 2 + offset, height, z};
        f.frameMembers[leftWallList][i] = memberLine(leftFoot, leftEave, memberLeftSide, i);
        f.frameMembers[rightWallList][i] = memberLine(rightFoot, rightEave, memberRightSide, i);
        f.frameMembers[leftRoofList][i] = memberArc(leftEave, crest, leftCentre, memberLeftRoof, i);
        f.frameMembers[rightRoofList][i] = memberArc(rightEave, crest, rightCentre, memberRightRoof, i);
    }
    for (int16_t list = 0; list < f.memberListCount; ++list) f.frameMemberCounts[list] = f.frameCount;
    const double lastZ = (f.frameCount - 1) * d.rafterInterval;
    auto purlin = [&](double x, double y, int16_t kind, int16_t index) {
        const double a[3] = {x, y, 0}, b[3] = {x, y, lastZ};
        return memberLine(a, b, kind, index);
    };
    // Side purlins from the foot upward; the last one lies at the eave.
    const int16_t sideDivisions = (int16_t)(d.sidePurlinsPerSide + 1);
    for (int16_t j = 1; j <= sideDivisions; ++j) {
        const double t = (double)j / sideDivisions;
        appendLongitudinal(leftWallList, purlin((1 - t) * (x0 - foot) + t * x0, t * d.sideHeight, memberLeftSidePurlin,
                                                (int16_t)(j - 1)));
        appendLongitudinal(rightWallList, purlin((1 - t) * (xn + foot) + t * xn, t * d.sideHeight,
                                                 memberRightSidePurlin, (int16_t)(j - 1)));
    }
    // The eave purlins are also the first purlins of the roof halves.
    appendLongitudinal(leftRoofList, f.longitudinalMembers[leftWallList][sideDivisions - 1]);
    appendLongitudinal(rightRoofList, f.longitudinalMembers[rightWallList][sideDivisions - 1]);
    // Roof purlins at equal angles from the eave toward the crest.
    const Curve* leftRoof = f.frameMembers[leftRoofList][0];
    const double* centre = leftRoof->controlPoints[0];
    const double radius = leftRoof->geometryValues[curveFirstRadius];
    const int16_t roofDivisions = (int16_t)(d.archPurlinsPerSide + 1);
    if (roofDivisions > 1 && radius > 0) {
        const double step = leftRoof->geometryValues[curveSweepAngle] / roofDivisions;
        const double first = std::asin(std::fmax(-1.0, std::fmin(1.0, (d.sideHeight - centre[1]) / radius)));
        const double rightCentreX = f.frameMembers[rightRoofList][0]->controlPoints[0][0];
        for (int16_t j = 0; j + 2 <= roofDivisions; ++j) {
            const double theta = first + step * (j + 1);
            const double y = centre[1] + radius * std::sin(theta);
            appendLongitudinal(leftRoofList, purlin(centre[0] - radius * std::cos(theta), y, memberLeftRoofPurlin, j));
            appendLongitudinal(rightRoofList,
                               purlin(rightCentreX + radius * std::cos(theta), y, memberRightRoofPurlin, j));
        }
    }
    Curve* crestPurlin = purlin(x0 + w / 2, d.crestHeight, memberCrestPurlin, roofDivisions);
    appendLongitudinal(rightRoofList, crestPurlin);
    appendLongitudinal(leftRoofList, crestPurlin);
}

void generateGreenhouseMembers() {
    GreenhouseFrameLists& f = greenhouseFrames;
    if (f.memberListCount < 4) return;
    // Frame curves at their cross points: the sides from their foot, the roof halves from
    // the eave purlin to the crest purlin.
    meshFrameCurvesOfList(leftWallList, true);
    meshFrameCurvesOfList(rightWallList, true);
    meshFrameCurvesOfList(leftRoofList, false);
    meshFrameCurvesOfList(rightRoofList, false);
    // Purlins over the frames' nodes; the eave purlins with the sides, the crest purlin
    // (shared by both halves) with the left half.
    for (int16_t list : {leftWallList, rightWallList})
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) meshPurlinOverFrames(list, j, (int16_t)(j + 1));
    for (int16_t j = 1; j < f.longitudinalMemberCounts[leftRoofList]; ++j) meshPurlinOverFrames(leftRoofList, j, j);
    for (int16_t j = 1; j + 1 < f.longitudinalMemberCounts[rightRoofList]; ++j) meshPurlinOverFrames(rightRoofList, j, j);
    // Middle nodes.
    for (int16_t i = 0; i < f.frameCount; ++i) {
        insertMiddleNodes(f.frameMembers[leftWallList][i], middleNodesOnSide);
        insertMiddleNodes(f.frameMembers[rightWallList][i], middleNodesOnSide);
        insertMiddleNodes(f.frameMembers[leftRoofList][i], roofMiddleNodeCount());
        insertMiddleNodes(f.frameMembers[rightRoofList][i], roofMiddleNodeCount());
    }
    for (int16_t list : {leftWallList, rightWallList})
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j)
            insertMiddleNodes(f.longitudinalMembers[list][j], middleNodesOnPurlin);
    for (int16_t j = 1; j < f.longitudinalMemberCounts[leftRoofList]; ++j)
        insertMiddleNodes(f.longitudinalMembers[leftRoofList][j], middleNodesOnPurlin);
    for (int16_t j = 1; j + 1 < f.longitudinalMemberCounts[rightRoofList]; ++j)
        insertMiddleNodes(f.longitudinalMembers[rightRoofList][j], middleNodesOnPurlin);
}

void assignRafterPropertySets() {
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!rafter) return;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) giveCurveSet(f.frameMembers[list][i], rafter);
    setPropertySetSection(rafter, greenhouseDefinition.rafterSection);
}

void assignPurlinPropertySets() {
    PropertySet* purlin = memberKindSets[purlinSetEntry];
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!purlin) return;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) giveCurveSet(f.longitudinalMembers[list][j], purlin);
    setPropertySetSection(purlin, greenhouseDefinition.purlinSection);
}

void regenerateGreenhouseModel(int16_t mode) {
    if (!simpleArchHouse) mode = 0;
    buildGreenhouseFrameGeometry();
    generateGreenhouseMembers();
    // The member-kind sets of the house (read with it or made before) stay; a table that
    // lost them gets the defaults.
    if (!memberKindSetsInTable()) createDefaultMemberPropertySets();
    assignRafterPropertySets();
    assignPurlinPropertySets();
    computeGreenhouseLoadSets();
    if (mode == 4) return;
    computeModelExtents();
    collectAnalysisElements();
    redrawGraphicView(-1, true, true);
}

void resetGreenhouseModel(int16_t mode) {
    regenerateGreenhouseModel(mode);
    // The new members are all shown, and the View menu and its Hide items follow them.
    resetGreenhouseViewMenu();
    if (mode == 3) return;
    fitViewToModel();
    updateScaledViewMatrix();
    redrawGraphicView(-1, true, true);
}
