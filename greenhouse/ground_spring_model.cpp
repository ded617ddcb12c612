// The spring ground: the spring sets from the soil values (Rankine's passive pressure down
// the part, Terzaghi's bearing capacity or the given coefficient under its tip, the pull-out
// resistance), and the springs, each a curve of one truss element with a fixed far node.
#include "greenhouse/ground_spring_model.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/ground_springs.h"
#include "greenhouse/ground_supports.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Builds the springs that hold the underground parts of the house, and keeps them with their
// property sets in this one model. A generation empties the lists, finds or makes the sets by
// name, fills them from the soil values and the section of a representative part, and then adds
// springs node by node. Springs of one family, level and direction share a set, so changing its
// values changes them all. Each spring that meshes properly is also linked to its node by role,
// which is how other code finds it again.
GroundSpringModel model = {};

// Below this height a member's first node stands on the ground.
constexpr double groundLevelTolerance = 1e-5;
// The tip sets' three further values, as the soil model expects them.
constexpr double tipSpringReserve = 100000.0;

const char* const familyNames[groundSpringFamilyCount] = {"Rafter", "Column", "Additional column"};

// The name is the key that lets a later generation reuse its sets rather than add more; sets of
// another element type are passed over even if the name matches.
PropertySet* findSetNamed(const char* name) {
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        PropertySet* s = attributeSetTables.propertySetTable[i];
        if (s && s->elementType == elementTruss3d && std::strcmp(s->name, name) == 0) return s;
    }
    return nullptr;
}

// The set of that name in the table, made when there is none; springs weigh nothing.
PropertySet* springSet(const char* name) {
    PropertySet* s = findSetNamed(name);
    if (!s) {
        s = createPropertySet(elementTruss3d, materialNonlinearElastic);
        std::snprintf(s->name, sizeof s->name, "%s", name);
    }
    s->parameters.unitWeight[0] = 0;
    return s;
}

// Must run before any fill or spring, since those use the pointers stored here. Levels count from
// 1 in the names and from 0 in the vectors, so inPlane[0] of the first family is "Ground spring:
// Rafter level 1 in-plane".
void ensureGroundSpringPropertySets(size_t levels) {
    char name[propertySetNameLength];
    model.purlinDownward = springSet("Ground spring: purlin downward");
    model.purlinSideways = springSet("Ground spring: purlin sideways");
    for (int16_t f = 0; f < groundSpringFamilyCount; ++f) {
        GroundSpringFamily& family = model.families[f];
        std::snprintf(name, sizeof name, "Ground spring: %s vertical", familyNames[f]);
        family.vertical = springSet(name);
        family.inPlane.resize(levels), family.longitudinal.resize(levels);
        for (size_t i = 0; i < levels; ++i) {
            std::snprintf(name, sizeof name, "Ground spring: %s level %d in-plane", familyNames[f], (int)i + 1);
            family.inPlane[i] = springSet(name);
            std::snprintf(name, sizeof name, "Ground spring: %s level %d longitudinal", familyNames[f], (int)i + 1);
            family.longitudinal[i] = springSet(name);
        }
    }
}

// The area is the patch of soil the spring stands for, so a truss of this set yields at strength
// times that patch, and its stiffness is modulus times area over the spring's length.
void setSpringValues(PropertySet* set, double modulus, double area, double compression, double tension) {
    PropertyParameters& p = set->parameters;
    p.modulusX[0] = modulus, p.sectionArea[0] = area;
    p.compressiveStrength[0] = compression, p.tensileStrength[0] = tension;
}

double soilUnitWeight() { return generalSettingSheet.soil.groundUnitWeight; }

// The footing width of a section for the bearing capacity: the diameter of a pipe, the
// first side of a rectangle.
double footingWidth(const PropertySet* section) {
    if (!section) return 0;
    // Converts from the section's own length unit to the house's: with sections in millimetres and
    // the house in metres, 48.6 becomes 0.0486.
    const double k = metresPerLengthUnit(section->sectionLengthUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
    return section->sectionValues[0] * k;
}

double bearingCapacity(const PropertySet* section, double depth) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    return computeBearingPressure(d.groundSpringValue, soilUnitWeight(), depth, d.groundCohesion, d.groundFrictionAngle,
                                  footingWidth(section));
}

// The first element's set stands for the whole member; a null or unmeshed curve gives null, which
// the measuring functions turn into a refusal.
const PropertySet* sectionOf(const Curve* c) {
    return c && c->lineElementCount > 0 ? c->lineElements[0]->propertySet : nullptr;
}

void fillFamilyFrom(GroundSpringFamily& family, const UndergroundSectionMeasures& m, const PropertySet* section,
                    double depth) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double kp = passiveEarthPressureCoefficient(d.groundFrictionAngle);
    // The lateral limits come from the definition's underground depth and node count for every
    // family; the depth argument affects the bearing capacity alone.
    const std::vector<double> limits =
        groundSpringLevelLimits(kp, soilUnitWeight(), d.undergroundRafterDepth, d.undergroundRafterMiddleNodeCount);
    for (size_t i = 0; i < family.inPlane.size(); ++i) {
        // Levels beyond the computed limits get zero strength. The same limit serves as
        // compression and tension, so the spring resists equally whichever way the part moves.
        const double p = i < limits.size() ? limits[i] : 0;
        setSpringValues(family.inPlane[i], d.groundElasticModulus, m.width1, p, p);
        setSpringValues(family.longitudinal[i], d.groundElasticModulus, m.width2, p, p);
    }
    setSpringValues(family.vertical, d.groundElasticModulus, m.bearingArea, bearingCapacity(section, depth),
                    m.perimeter * d.pullOutResistance);
    for (int k = 0; k < 3; ++k) family.vertical->parameters.springValues[k] = tipSpringReserve;
}

// The family's sets from the measures of its first part.
void fillFamily(GroundSpringFamily& family, const Curve* part, double depth) {
    UndergroundSectionMeasures m{};
    // A part that cannot be measured leaves the family's sets with the values they already hold.
    if (!computeUndergroundSectionMeasures(part, &m)) return;
    fillFamilyFrom(family, m, sectionOf(part), depth);
}

// One spring from the node to a new fixed node at the offset; the general curve drawing
// leaves it out.
Element* addSpring(Node* node, const double offset[3], PropertySet* set) {
    double far[3];
    for (int k = 0; k < 3; ++k) far[k] = node->coordinates[k] + offset[k];
    Curve* spring = createMemberLine(node->coordinates, far, -1, (int16_t)model.springs.size());
    meshMembersAtTheirEnds({spring});
    // The end node and element are indexed below, so a curve that did not mesh into exactly one
    // element is turned away here, and it enters neither the spring list nor the node links.
    if (spring->nodeCount != 2 || spring->lineElementCount != 1) return nullptr;
    // The grid may have found the far place taken: the spring still starts at this node.
    if (spring->nodes[0] != node) replaceMemberNode(spring, 0, node);
    // The set can be assigned only after meshing, which is what gives the curve its element.
    spring->lineElements[0]->propertySet = set;
    spring->displayFlags[0] = spring->displayFlags[2] = 0;
    spring->nodes[1]->boundarySet = greenhouseSupportSets()[fixedBoundaryEntry];
    model.springs.push_back(spring);
    return spring->lineElements[0];
}

// The node's link entry, made on its first spring.
NodeSpringLinks& linksOf(const Node* node) {
    for (NodeSpringLinks& l : model.nodeLinks)
        if (l.node == node) return l;
    // Growing the vector can move its entries, so the returned reference holds only until another
    // node is added; linkSpring uses it at once.
    model.nodeLinks.push_back({node, {nullptr, nullptr, nullptr}});
    return model.nodeLinks.back();
}

// A node has one slot per role. A second spring of the same role on that node takes over the slot,
// while both remain in the spring list.
void linkSpring(Node* node, const double offset[3], PropertySet* set, int16_t role) {
    Element* spring = addSpring(node, offset, set);
    if (spring) linksOf(node).links[role] = spring;
}

// Expects the part to run from the ground down, with its tip as last node. Odd inner nodes carry
// the side springs and the tip the vertical one: five nodes give side springs at 1 and 3 and the
// vertical at 4.
void addMemberGroundSprings(const Curve* part, const GroundSpringFamily& family) {
    if (!part || part->nodeCount < 2) return;
    const double* a = part->endPoints[0]->coordinates;
    const double* b = part->endPoints[1]->coordinates;
    double dir[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l = std::hypot(dir[0], dir[1], dir[2]);
    // A part of no length has no direction, and dividing by l would spoil the offsets.
    if (l <= 0) return;
    for (double& v : dir) v /= l;
    // n = (0, 0, 1) x d, turned outward by the part's lean.
    const double s = dir[0] > 0 ? groundSpringLength : -groundSpringLength;
    const double across[3] = {-dir[1] * s, dir[0] * s, 0}, along[3] = {0, 0, groundSpringLength};
    size_t level = 0;
    for (int16_t k = 1; k < part->nodeCount - 1; k = (int16_t)(k + 2), ++level) {
        // Nodes deeper than the last level share its set. The family must have at least one level,
        // or size() - 1 would wrap round.
        const size_t i = std::min(level, family.inPlane.size() - 1);
        linkSpring(part->nodes[k], across, family.inPlane[i], springLinkInPlane);
        linkSpring(part->nodes[k], along, family.longitudinal[i], springLinkLongitudinal);
    }
    // Continues the part's own axis beyond the tip, so the vertical spring of a leaning part leans
    // with it.
    const double below[3] = {dir[0] * groundSpringLength, dir[1] * groundSpringLength, dir[2] * groundSpringLength};
    linkSpring(part->nodes[part->nodeCount - 1], below, family.vertical, springLinkVertical);
}

// Uses the same odd-node rule as the parts, but with springs one unit long. The downward spring
// sits in the in-plane slot and the sideways one in the longitudinal slot, which matters to
// readers of the links.
void addPurlinGroundSprings(const Curve* purlin) {
    if (!purlin) return;
    const double down[3] = {0, -1.0, 0}, side[3] = {1.0, 0, 0};
    for (int16_t k = 1; k < purlin->nodeCount - 1; k = (int16_t)(k + 2)) {
        linkSpring(purlin->nodes[k], down, model.purlinDownward, springLinkInPlane);
        linkSpring(purlin->nodes[k], side, model.purlinSideways, springLinkLongitudinal);
    }
}

void fillPurlinSets(const Curve* purlin) {
    UndergroundSectionMeasures m{};
    if (!computeUndergroundSectionMeasures(purlin, &m)) return;
    const GreenhouseDefinition& d = greenhouseDefinition;
    // The bearing depth is the purlin's own, taken from the frame lists rather than from the
    // rafter depth.
    setSpringValues(model.purlinDownward, d.groundElasticModulus, m.width1,
                    bearingCapacity(sectionOf(purlin), greenhouseFrames.undergroundPurlinDepth),
                    m.perimeter * d.pullOutResistance);
    setSpringValues(model.purlinSideways, d.groundElasticModulus, m.width2, 0, 0);
}

// A member standing on the ground with nothing below it: the rafters' first springs under
// its foot, across, along and down.
void addFootSprings(Node* foot) {
    const GroundSpringFamily& family = model.families[rafterSprings];
    if (!foot || family.inPlane.empty()) return;
    // Several members may meet at one foot; the first brings the springs and the rest add none, so
    // the ground is not counted twice.
    for (const Node* n : model.standingFeet)
        if (n == foot) return;
    const double across[3] = {-groundSpringLength, 0, 0}, along[3] = {0, 0, groundSpringLength},
                 down[3] = {0, -groundSpringLength, 0};
    linkSpring(foot, across, family.inPlane[0], springLinkInPlane);
    linkSpring(foot, along, family.longitudinal[0], springLinkLongitudinal);
    linkSpring(foot, down, family.vertical, springLinkVertical);
    model.standingFeet.push_back(foot);
}

// Tests the first node only, so a member drawn from the top down is not recognised by its lower
// end.
bool standsOnTheGround(const Curve* c) {
    return c && c->nodeCount > 0 && std::fabs(c->nodes[0]->coordinates[1]) < groundLevelTolerance;
}

}  // namespace

const GroundSpringModel& groundSpringModel() { return model; }

// Null means the node has no springs; in a found entry, single roles may still be null. The
// pointer leads into the model's vector, so it must not be kept across a generation.
const NodeSpringLinks* groundSpringLinksOf(const Node* node) {
    for (const NodeSpringLinks& l : model.nodeLinks)
        if (l.node == node) return &l;
    return nullptr;
}

// Length is the straight distance between the end points. On false the output is left untouched.
bool computeUndergroundSectionMeasures(const Curve* part, UndergroundSectionMeasures* out) {
    const PropertySet* set = sectionOf(part);
    if (!set || part->nodeCount < 2) return false;
    const double* a = part->endPoints[0]->coordinates;
    const double* b = part->endPoints[1]->coordinates;
    return measureSection(set, std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), part->nodeCount, out);
}

bool measureSection(const PropertySet* set, double length, int32_t nodeCount, UndergroundSectionMeasures* out) {
    if (!set || nodeCount < 2) return false;
    const double k = metresPerLengthUnit(set->sectionLengthUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
    // Springs sit on every second node, so each covers two intervals: a length of 0.4 with five
    // nodes gives 0.2.
    const double s = 2 * length / (nodeCount - 1);
    const double pi = std::acos(-1.0);
    double perimeter = 0, area = 0, w1 = 0, w2 = 0;
    switch (set->sectionShape) {
    case 10: case 15: {
        // A pipe: its outer diameter and its wall, as the member sections hold them.
        const double r = set->sectionValues[0] * k / 2, t = set->sectionValues[2] * k;
        // The widths are already multiplied by s, making them areas. With diameter 0.05, wall
        // 0.002 and s = 0.2, the steel area is about 0.0003 and each width 0.005.
        perimeter = 2 * pi * r, area = pi * (r * r - (r - t) * (r - t)), w1 = w2 = r * s;
        break;
    }
    case 0: {
        // The first value is used as the radius here, without the halving of the pipe case.
        const double r = set->sectionValues[0] * k;
        perimeter = 2 * pi * r, area = pi * r * r, w1 = w2 = r * s;
        break;
    }
    case 2: {
        const double bw = set->sectionValues[0] * k, h = set->sectionValues[1] * k;
        // The first side sets the patch for the in-plane springs and the second the one for the
        // longitudinal springs.
        perimeter = 2 * (bw + h), area = bw * h, w1 = bw * s, w2 = h * s;
        break;
    }
    default: return false;
    }
    out->perimeter = perimeter, out->area = area, out->width1 = w1, out->width2 = w2;
    // Adds a third of the side surface to the section's own area: perimeter 0.157 over length 0.4
    // adds about 0.021.
    out->bearingArea = area + perimeter * length * 0.3333333;
    return true;
}

// Needs the frames built and their members meshed, because it walks their nodes. The lists are
// emptied before the ground kind is tested, so changing to another kind leaves no old links; the
// curves themselves are not removed here.
void generateGroundSprings() {
    model.springs.clear();
    model.standingFeet.clear();
    model.nodeLinks.clear();
    if (groundSupportKind != groundSprings) return;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.memberListCount < 4) return;
    // A level a pair of odd nodes down the part: more than eight intervals get more levels.
    const size_t levels =
        std::max<size_t>(1, groundSpringLevelLimits(1, 1, 1, d.undergroundRafterMiddleNodeCount).size());
    ensureGroundSpringPropertySets(levels);
    const SecondaryMembers& added = f.secondary;
    const double depth = d.undergroundRafterDepth;
    if (isUndergroundRafterExtended()) {
        GroundSpringFamily& rafters = model.families[rafterSprings];
        // One part sizes the family for both sides, so the left and right underground rafters
        // share their springs' values.
        fillFamily(rafters, f.frameMembers[f.leftUndergroundList][0], depth);
        for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList})
            for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) addMemberGroundSprings(f.frameMembers[list][i], rafters);
        if (d.undergroundPurlinOn && f.longitudinalMemberCounts[f.leftUndergroundList] > 0) {
            fillPurlinSets(f.longitudinalMembers[f.leftUndergroundList][0]);
            for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList})
                for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j)
                    addPurlinGroundSprings(f.longitudinalMembers[list][j]);
        }
        if (!added.additionalUndergroundColumns.empty()) {
            GroundSpringFamily& columns = model.families[additionalColumnSprings];
            fillFamily(columns, added.additionalUndergroundColumns[0], depth);
            for (const Curve* c : added.additionalUndergroundColumns) addMemberGroundSprings(c, columns);
        }
    } else if (!f.singleSpan && !f.framed.undergroundColumns[0].empty()) {
        // With several spans and no extended rafters, the framed columns carry the ground springs
        // instead, sized from the first column of the first line.
        GroundSpringFamily& columns = model.families[columnSprings];
        fillFamily(columns, f.framed.undergroundColumns[0][0], depth);
        for (int16_t b = 0; b <= f.spanCount; ++b)
            for (size_t t = 0; t < f.framed.undergroundColumns[b].size(); ++t)
                if (!isDoubleRoofSecondUnit(b, (int16_t)t)) addMemberGroundSprings(f.framed.undergroundColumns[b][t], columns);
        if (d.undergroundPurlinOn && f.framed.undergroundPurlins[0]) {
            fillPurlinSets(f.framed.undergroundPurlins[0]);
            for (int16_t b = 0; b <= f.spanCount; ++b)
                if (!isDoubleRoofSecondUnit(b, 1)) addPurlinGroundSprings(f.framed.undergroundPurlins[b]);
        }
    }
    // The added members standing on the ground with nothing of theirs below: the rafters'
    // springs, sized from the rafter (or, without an underground part, from the wall
    // member over the definition's depth) under each foot.
    GroundSpringFamily& rafters = model.families[rafterSprings];
    // The foot springs below use the rafter sets, which nothing has filled yet in this case.
    if (!isUndergroundRafterExtended()) {
        const Curve* wall = f.frameMemberCounts[leftWallList] > 0 ? f.frameMembers[leftWallList][0] : nullptr;
        UndergroundSectionMeasures m{};
        // Middle nodes plus the two ends give the node count a real part would have: 3 becomes 5.
        if (measureSection(sectionOf(wall), depth, d.undergroundRafterMiddleNodeCount + 2, &m))
            fillFamilyFrom(rafters, m, sectionOf(wall), depth);
    }
    for (const std::vector<Curve*>& slot : added.endWallSlots)
        for (const Curve* c : slot)
            if (standsOnTheGround(c)) addFootSprings(c->nodes[0]);
    for (const Curve* c : added.frontBackColumns)
        if (standsOnTheGround(c)) addFootSprings(c->nodes[0]);
    // Additional columns with underground parts already got springs along those parts, so foot
    // springs are added only when there are none.
    if (added.additionalUndergroundColumns.empty())
        for (const Curve* c : added.additionalColumns)
            if (standsOnTheGround(c)) addFootSprings(c->nodes[0]);
}
