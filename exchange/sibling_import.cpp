/*
 * Brings the results of a sibling program's run into the model's result groups. The component
 * files are all read and checked first; then the steps are stored through a callback that writes
 * one block per component, plus blocks that join principal values with their directions and member
 * values into records. Values at the sibling's points are carried to element nodes by reordering
 * them and using the program's own extrapolation, whose global state is borrowed and put back.
 * Element-node values rest on the slot numbering, which is made at the start of each step and
 * freed at its end.
 */
#include "exchange/sibling_import.h"

#include "analysis/elements/angle_weights.h"
#include "analysis/elements/integration_points.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/post_solution.h"
#include "exchange/sibling_files.h"
#include "exchange/sibling_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "model/stage_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Continues the line through the two outermost points at each end: with v[0] = 10 and v[1] = 8 the
// first end is 10 + 2 * siblingBeamEndFactor. A constant run of values keeps its value at both
// ends.
std::array<double, 2> extrapolateBeamEndValues(const double v[5]) {
    return {v[0] + (v[0] - v[1]) * siblingBeamEndFactor, v[4] + (v[4] - v[3]) * siblingBeamEndFactor};
}

// Rows are the first direction and the one a quarter turn counterclockwise from it: 90 degrees
// gives (0, 1) and (-1, 0). The third row and column are not written, so the caller clears them.
void computeDirectionFromAngle(double degrees, double direction[3][3]) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    direction[0][0] = c;
    direction[0][1] = s;
    direction[1][0] = -s;
    direction[1][1] = c;
}

namespace {

void unit(double v[3]) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of practically no length is left as it is, since dividing would give infinities or
    // NaN.
    if (length <= 1e-30) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The result must not share storage with either factor, because components are written while the
// factors are still being read.
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Sibling point index of each program point, by the element's family and the record's count.
std::vector<int> programPointOrder(int16_t type, int16_t nodes, int32_t points) {
    const bool plane = type == elementPlaneStrain || type == elementShell;
    // Entry k names the sibling point whose value goes to program point k; here program point 0
    // takes sibling point 6.
    if (plane && (nodes == 3 || nodes == 6) && points == 7) return {6, 3, 4, 5, 0, 1, 2};
    if (plane && (nodes == 4 || nodes == 8)) {
        if (points == 4) return {0, 1, 2, 3};
        if (points >= 9) return {0, 4, 1, 5, 2, 6, 3, 7, 8};
    }
    if (type == elementSolid) {
        if ((nodes == 4 || nodes == 10) && (points == 4 || points == 11)) {
            std::vector<int> same((size_t)points);
            for (int k = 0; k < points; ++k) same[(size_t)k] = k;
            return same;
        }
        if ((nodes == 6 || nodes == 15) && points == 8) return {4, 5, 3, 1, 2, 0};
        if ((nodes == 8 || nodes == 20) && points == 8) return {6, 2, 5, 1, 7, 3, 4, 0};
        if ((nodes == 8 || nodes == 20) && points == 27)
            return {0, 8, 1, 11, 20, 9, 3, 10, 2, 16, 22, 17, 25, 26, 23, 19, 24, 18, 4, 12, 5, 15, 21, 13, 7, 14, 6};
    }
    // An empty list tells mapSiblingPointValues that the combination is not known, and it falls
    // back to the mean.
    return {};
}

// Nodal values the sibling gives directly: the sibling index of each node's value.
std::vector<int> directNodeOrder(int16_t type, int16_t nodes, int32_t points) {
    const bool plane = type == elementPlaneStrain || type == elementShell;
    if (plane && points == 16) {
        if (nodes == 3) return {0, 1, 2};
        // Indexed by node: node 0 takes value 0, node 1 takes value 8, node 2 takes value 1.
        if (nodes == 6) return {0, 8, 1, 6, 2, 7};
    }
    if (type == elementSolid && points == 21) {
        if (nodes == 6) return {1, 2, 0, 4, 5, 3};
        if (nodes == 15) return {1, 7, 2, 8, 0, 6, 13, 14, 12, 4, 10, 5, 11, 3, 9};
    }
    if (type == elementSurfaceInterface) {
        // The two faces of an interface share their values: nodes 0 and 3 both take point 0, nodes
        // 1 and 2 both take point 4.
        if (nodes == 4) return {0, 4, 4, 0};
        if (nodes == 6) return {0, 2, 4, 4, 2, 0};
    }
    if (type == elementVolumeInterface) {
        if (nodes == 8) return {0, 1, 2, 3, 0, 1, 2, 3};
        // One face's order, repeated for the opposite face; the list is then brought to the node
        // count, since the caller reads one entry for each node.
        std::vector<int> order{0, 4, 1, 5, 2, 6, 3, 7};
        std::vector<int> both(order);
        both.insert(both.end(), order.begin(), order.end());
        both.resize((size_t)nodes, 0);
        return both;
    }
    // Empty means that the values have to be extrapolated instead.
    return {};
}

}  // namespace

void normalizeImportedDirections(double d[3][3], int16_t dimension) {
    if (dimension == 2) {
        double length = std::hypot(d[0][0], d[0][1]);
        if (length <= 1e-6) return;
        d[0][0] /= length;
        d[0][1] /= length;
        // The second direction is derived from the first and whatever it held is dropped: (3, 4)
        // becomes (0.6, 0.8) with (-0.8, 0.6).
        d[1][0] = -d[0][1];
        d[1][1] = d[0][0];
        return;
    }
    // The first direction keeps its line. The third is rebuilt at right angles to the first two,
    // then the second from the third and first, which gives a right-handed triad even when the
    // imported axes are not quite perpendicular. The order matters, as each step uses the one
    // before.
    unit(d[0]);
    cross(d[0], d[1], d[2]);
    unit(d[2]);
    cross(d[2], d[0], d[1]);
    unit(d[1]);
}

// Carries one number per sibling point to one per node, by the first way that fits: a direct pick,
// a reordering followed by extrapolation, or the mean. The caller provides points values and room
// for nodes results; on false the output may be partly written.
bool mapSiblingPointValues(int16_t type, int16_t nodes, int32_t points, const double* values, double* out) {
    // The upper bound is the size of the arrays callers pass as output.
    if (nodes <= 0 || nodes > extrapolationNodeRows || points <= 0) return false;
    std::vector<int> direct = directNodeOrder(type, nodes, points);
    if (!direct.empty()) {
        for (int16_t i = 0; i < nodes; ++i) {
            int from = direct[(size_t)i];
            if (from >= points) return false;
            out[i] = values[from];
        }
        return true;
    }
    std::vector<int> order = programPointOrder(type, nodes, points);
    std::vector<double> programPoints;
    for (int from : order) {
        if (from >= points) return false;
        programPoints.push_back(values[from]);
    }
    if (order.empty()) {
        // A count no row lists: every point takes the mean.
        double mean = 0;
        // Extrapolating equal values is meant to return that same value at the nodes, so this path
        // needs no known point order. The count is held to the columns the weight table has.
        for (int32_t k = 0; k < points; ++k) mean += values[k];
        mean /= points;
        programPoints.assign((size_t)(points > extrapolationPointColumns ? extrapolationPointColumns : points), mean);
    }
    // The import's tables are the plain extrapolation, whatever the user's recovery method.
    const int16_t method = recoveryMethod;
    // A global setting, changed only for the calls below. Nothing between here and its restoring
    // may return early, or the user's method would be lost.
    recoveryMethod = 7;
    // Saved before the shape table and weights are rebuilt for this element; the matching call
    // with false below brings back what was there.
    saveOrRestoreExtrapolationState(true);
    PropertySet set{};
    set.elementType = type;
    set.materialModel = 1;
    // The rule's point count must agree with the number of rows handed to the extrapolation below.
    integrationPointTable.rulePointCount = (int16_t)programPoints.size();
    fillIntegrationPointShapeTable(nodes, type, fillRulePoints);
    buildExtrapolationWeightsForSet(&set, nodes);
    std::vector<double> rows(programPoints.size() * pointValueStride, 0.0);
    // The extrapolation works on rows of pointValueStride numbers; the value goes in the first
    // column, which is the component 0 asked for in the next call.
    for (size_t k = 0; k < programPoints.size(); ++k) rows[k * pointValueStride] = programPoints[k];
    extrapolatePointValuesToNodes(nodes, 0, rows.data(), out);
    saveOrRestoreExtrapolationState(false);
    recoveryMethod = method;
    return true;
}

// A member's record has seven rows: row 0 and row 6 are the extrapolated ends, rows 1 to 5 the
// sibling's points. The offset, counted from the first line-element code, picks the column: offset
// 3 fills column 8. Other columns are untouched, so several components build up one record.
void fillSiblingLineElementRecord(double* record, int32_t offset, const double values[5]) {
    static const int16_t columns[] = {4, 5, 5, 8, 3, 7};
    if (offset < 0 || offset > 5) return;
    const int16_t column = columns[offset];
    const std::array<double, 2> ends = extrapolateBeamEndValues(values);
    record[column] = ends[0];
    for (int k = 0; k < 5; ++k) record[(k + 1) * siblingLineRecordColumns + column] = values[k];
    record[6 * siblingLineRecordColumns + column] = ends[1];
}

// Replaces the element-node values by node means, in place. The slot numbering must be in force,
// as values are addressed through elementNodeSlotStart.
void averageImportedElementNodeValues(std::vector<double>& values, const std::vector<uint8_t>& active, bool perMaterial) {
    // Continuum elements only; a node's weight is the number of them that hold it (per set
    // when per material).
    auto continuum = [&](int32_t e) -> const PropertySet* {
        // Elements that received no values are left out, so that their zeros do not pull the means
        // down.
        if (e >= (int32_t)active.size() || !active[(size_t)e]) return nullptr;
        const PropertySet* set = getPropertySetInCurrentStage(modelTables.elementTable[e]);
        return set && (set->elementType == elementPlaneStrain || set->elementType == elementShell ||
                       set->elementType == elementSolid)
                   ? set
                   : nullptr;
    };
    // A single null group stands for all sets together; per material, each distinct set gets a
    // group of its own and a node on a boundary keeps one mean for each side.
    std::vector<const PropertySet*> groups{nullptr};
    if (perMaterial) {
        groups.clear();
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (const PropertySet* set = continuum(e); set && std::find(groups.begin(), groups.end(), set) == groups.end())
                groups.push_back(set);
    }
    std::vector<double> sum((size_t)modelTables.nodeCount), weight((size_t)modelTables.nodeCount);
    for (const PropertySet* group : groups) {
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(weight.begin(), weight.end(), 0.0);
        // Summing has to finish over all elements before any value is replaced. A node with 2, 4
        // and 9 from three elements gets 15 / 3 = 5 in each of their slots.
        for (int pass = 0; pass < 2; ++pass)
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const PropertySet* set = continuum(e);
                if (!set || (group && set != group)) continue;
                const Element* element = modelTables.elementTable[e];
                for (int8_t k = 0; k < element->nodeCount; ++k) {
                    const int32_t n = element->nodes[k]->index;
                    if (n < 0 || n >= modelTables.nodeCount) continue;
                    double& value = values[(size_t)(elementNodeSlotStart[e] + k)];
                    if (pass == 0) sum[(size_t)n] += value, weight[(size_t)n] += 1.0;
                    else value = sum[(size_t)n] / (weight[(size_t)n] > 1e-20 ? weight[(size_t)n] : 1.0);
                }
            }
    }
}

namespace {

struct ImportedComponent {
    int16_t kind = 0;
    int16_t code = 0;
    std::string file;
    std::vector<std::vector<SiblingResultRecord>> sections;   // one per step
};

// The context of writeImportedStep. The values are shared working room, refilled for each
// component that is written from them.
struct ImportedResults {
    std::vector<ImportedComponent> components;
    int16_t dimension = 2;
    std::vector<double> values;
};

double storedValue(int32_t, int32_t index, bool* widens, void* context) {
    *widens = true;
    return static_cast<const std::vector<double>*>(context)->at((size_t)index);
}

// Reads and checks one component's file: a section per step, every number within the model.
bool readComponentFile(const std::string& folder, int16_t code, int32_t steps, int16_t dimension,
                       ImportedComponent& component) {
    char name[32];
    snprintf(name, sizeof name, "PP_%d.prn", (int)code);
    component.file = (std::filesystem::path(folder) / name).string();
    // The kind comes from the program's component list, not from the file; it decides how the
    // file's records are laid out and whether their numbers mean nodes or elements.
    component.kind = getGeotechnicalItemKind(code);
    component.code = code;
    std::ifstream in(component.file, std::ios::binary);
    if (!in || component.kind < siblingNodalKind) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t offset = 0;
    const int32_t limit = component.kind == siblingNodalKind ? modelTables.nodeCount : modelTables.elementCount;
    // The offset carries on from section to section, so the steps must be read in file order.
    for (int32_t step = 0; step < steps; ++step) {
        std::vector<SiblingResultRecord> records;
        if (!readSiblingResultSection(bytes, offset, component.kind, dimension, records)) return false;
        // Only numbers above the model's count are refused. Zero and negative ones are kept, and
        // the storing loops pass over them.
        for (const SiblingResultRecord& record : records)
            if (record.number > limit) return false;
        component.sections.push_back(std::move(records));
    }
    return true;
}

// Pass p of a principal group: its direction and value at every element-node slot.
// In two dimensions the first pass's angle gives both directions.
void addPrincipalPass(const std::vector<SiblingResultRecord>& records, int16_t dimension, int16_t pass,
                      std::vector<double>& rows) {
    // A slot's row is its direction followed by its value, three numbers in 2-D and four in 3-D.
    const size_t perSlot = (size_t)dimension + 1, perPoint = dimension == 2 ? 2 : 4;
    double nodal[extrapolationNodeRows], angles[extrapolationNodeRows], axis[3][extrapolationNodeRows];
    std::vector<double> pointValues;
    // Rows lie pass after pass: with 100 slots in 2-D, pass 1 of slot 5 starts at (100 + 5) * 3 =
    // 315.
    auto at = [&](int16_t p, int32_t slot) { return &rows[((size_t)p * elementNodeSlotCount + slot) * perSlot]; };
    for (const SiblingResultRecord& record : records) {
        if (record.number <= 0) continue;
        const int32_t e = record.number - 1;
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set || element->nodeCount > extrapolationNodeRows) continue;
        // Picks one number of each point and maps it to the nodes: entry 3 with four numbers a
        // point takes positions 3, 7, 11 and so on.
        auto map = [&](size_t entry, double* out) {
            pointValues.clear();
            for (size_t k = entry; k < record.values.size(); k += perPoint) pointValues.push_back(record.values[k]);
            return mapSiblingPointValues(set->elementType, element->nodeCount, record.pointCount, pointValues.data(), out);
        };
        // The principal value is the last number of each point. An element that cannot be mapped
        // keeps the zeros its rows started with.
        if (!map(perPoint - 1, nodal)) continue;
        if (dimension == 2 && pass == 0 && !map(0, angles)) continue;
        if (dimension == 3 && !(map(0, axis[0]) && map(1, axis[1]) && map(2, axis[2]))) continue;
        for (int16_t k = 0; k < element->nodeCount; ++k) {
            const int32_t slot = elementNodeSlotStart[e] + k;
            // The angle of the first pass fills the directions of both rows; the second pass then
            // adds just its value, in a column of its own.
            if (dimension == 2 && pass == 0) {
                double d[3][3] = {};
                computeDirectionFromAngle(angles[k], d);
                for (int16_t p = 0; p < 2; ++p) at(p, slot)[0] = d[p][0], at(p, slot)[1] = d[p][1];
            }
            if (dimension == 3) {
                double v[3] = {axis[0][k], axis[1][k], axis[2][k]};
                // Direction components are extrapolated separately and lose their unit length on
                // the way, so it is restored at each node.
                const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                for (int c = 0; c < 3; ++c) at(pass, slot)[c] = length > 1e-30 ? v[c] / length : 0.0;
            }
            at(pass, slot)[dimension] = nodal[k];
        }
    }
}

// A group's directions made unit (and in 3-D a right-handed triad), every slot having
// one contribution a pass, so no division by the node weights.
void normalizePrincipalRows(int16_t dimension, std::vector<double>& rows) {
    const size_t perSlot = (size_t)dimension + 1;
    for (int32_t slot = 0; slot < elementNodeSlotCount; ++slot) {
        // Cleared for each slot, because in 2-D only four of the nine entries are filled from the
        // rows.
        double d[3][3] = {};
        for (int16_t p = 0; p < dimension; ++p)
            for (int16_t c = 0; c < dimension; ++c) d[p][c] = rows[((size_t)p * elementNodeSlotCount + slot) * perSlot + c];
        normalizeImportedDirections(d, dimension);
        for (int16_t p = 0; p < dimension; ++p)
            for (int16_t c = 0; c < dimension; ++c) rows[((size_t)p * elementNodeSlotCount + slot) * perSlot + c] = d[p][c];
    }
}

// The result code of the table's first line-element component, 0 when none.
int32_t firstLineElementCode() {
    for (int16_t k = 0; k < siblingOutputComponentCount; ++k)
        if (siblingOutputComponents[k].kind == siblingLineElementKind) return 101 + k;
    return 0;
}

// Writes one step. Component i goes to result group i, except that member components are gathered
// into one record block and principal ones also feed a joint block. Failures are carried in a flag
// rather than returned, so that the slots are freed at the end.
bool writeImportedStep(int32_t step, void* context) {
    ImportedResults& r = *static_cast<ImportedResults*>(context);
    numberElementNodeSlots();
    const int16_t count = (int16_t)r.components.size();
    const size_t perSlot = (size_t)r.dimension + 1;
    // The line-element records of the step: 7 rows of 10 a member, in element order.
    std::vector<int32_t> lineIndex((size_t)modelTables.elementCount, -1);
    int32_t lines = 0;
    // Members get consecutive record positions; other elements keep -1, which later drops any
    // line-element values given for them.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (isImportedMemberPropertySet(getPropertySetInCurrentStage(modelTables.elementTable[e]))) lineIndex[(size_t)e] = lines++;
    // Starts at zero, so columns that no component fills stay zero.
    std::vector<double> lineRecords((size_t)lines * siblingLineRecordSize, 0.0);
    int16_t firstLineComponent = -1, displacementSlot = -1;
    int16_t groupFirst = -1, pass = 0;
    std::vector<double> principalRows;
    bool sound = true;
    for (int16_t i = 0; sound && i < count; ++i) {
        const ImportedComponent& component = r.components[(size_t)i];
        const std::vector<SiblingResultRecord>& records = component.sections[(size_t)step];
        // Groups from siblingFirstKeptGroup on are reserved. A component beyond that gets no block
        // of its own, but is still read for the member records and principal groups.
        const bool room = i < siblingFirstKeptGroup;
        if (component.kind == siblingNodalKind) {
            r.values.assign((size_t)modelTables.nodeCount * r.dimension, 0.0);
            for (const SiblingResultRecord& record : records)
                if (record.number > 0)
                    for (int16_t d = 0; d < r.dimension; ++d)
                        r.values[(size_t)(record.number - 1) * r.dimension + d] = record.values[(size_t)d];
            sound = !room || writeResultGroupBlock(i, 1, (int32_t)r.values.size(), resultByNodeDofs, resultAtNodes, true,
                                                   false, storedValue, &r.values);
            if (room) displacementSlot = i;
        } else if (component.kind == siblingLineElementKind) {
            if (firstLineComponent < 0) firstLineComponent = i;
            // Codes count on from the first line-element component: with the first at 107, code
            // 109 has offset 2.
            const int32_t offset = component.code - firstLineElementCode();
            for (const SiblingResultRecord& record : records)
                if (record.number > 0 && lineIndex[(size_t)(record.number - 1)] >= 0 && record.values.size() >= 5)
                    fillSiblingLineElementRecord(
                        &lineRecords[(size_t)lineIndex[(size_t)(record.number - 1)] * siblingLineRecordSize], offset,
                        record.values.data());
        } else {
            // Principal components offer their value, the last of each point's numbers.
            const bool principal = component.kind >= siblingFirstPrincipalKind;
            // Starting the pick at perPoint - 1 skips the angle or direction components; with one
            // number a point it takes them all.
            const size_t perPoint = principal ? (r.dimension == 2 ? 2 : 4) : 1;
            r.values.assign((size_t)elementNodeSlotCount, 0.0);
            std::vector<uint8_t> active((size_t)modelTables.elementCount, 0);
            double nodal[extrapolationNodeRows];
            std::vector<double> pointValues;
            for (const SiblingResultRecord& record : records) {
                if (record.number <= 0) continue;
                pointValues.clear();
                for (size_t k = perPoint - 1; k < record.values.size(); k += perPoint) pointValues.push_back(record.values[k]);
                const int32_t e = record.number - 1;
                const Element* element = modelTables.elementTable[e];
                const PropertySet* set = getPropertySetInCurrentStage(element);
                if (!set || element->nodeCount > extrapolationNodeRows) continue;
                if (!mapSiblingPointValues(set->elementType, element->nodeCount, record.pointCount, pointValues.data(),
                                           nodal))
                    continue;
                active[(size_t)e] = 1;
                for (int16_t k = 0; k < element->nodeCount; ++k) r.values[(size_t)(elementNodeSlotStart[e] + k)] = nodal[k];
            }
            // Principal values stay as mapped for each element, and recovery method 10 leaves the
            // others unaveraged too. Keeping materials apart applies to firstSiblingValueKind
            // alone, when averageByPropertySet is set.
            if (!principal && recoveryMethod != 10)
                averageImportedElementNodeValues(r.values, active,
                                                 component.kind == firstSiblingValueKind && averageByPropertySet);
            sound = !room || writeComponentMajorBlock(i, 1, elementNodeSlotCount, resultAtElementNodes, r.values);
            if (principal) {
                // The first principal component opens a group and clears its rows; those that
                // follow are its further passes, one for each principal direction.
                if (groupFirst < 0) {
                    groupFirst = i, pass = 0;
                    principalRows.assign((size_t)r.dimension * elementNodeSlotCount * perSlot, 0.0);
                }
                addPrincipalPass(records, r.dimension, pass, principalRows);
                ++pass;
            }
        }
        // A group ends with its last pass, or short of it where the principal components do.
        const bool nextPrincipal =
            i + 1 < count && r.components[(size_t)i + 1].kind >= siblingFirstPrincipalKind &&
            r.components[(size_t)i + 1].kind <= siblingSecondPrincipalKind;
        if (sound && groupFirst >= 0 && (pass == r.dimension || !nextPrincipal)) {
            normalizePrincipalRows(r.dimension, principalRows);
            // Joint blocks lie past the single ones, so they cannot overwrite them: with 10
            // components and a group starting at component 3, the block goes to group 13.
            const int32_t slot = count + groupFirst;
            if (slot < siblingFirstKeptGroup)
                sound = writeLaidOutResultBlock((int16_t)slot, r.dimension, elementNodeSlotCount, (int32_t)perSlot,
                                                resultAtElementNodes, true, principalRows);
            groupFirst = -1;
        }
    }
    // The records go in the group of the first line-element component, which the loop left
    // unwritten.
    const bool members = firstLineComponent >= 0 && firstLineComponent < siblingFirstKeptGroup && lines > 0;
    if (sound && members)
        sound = writeLaidOutResultBlock(firstLineComponent, 1, lines, siblingLineRecordSize, resultAtElements, true,
                                        lineRecords);
    // Every step keeps where the run put its tensor, displacements and member records: the
    // file, not the program's list, tells an opened model's views. Placed at no model object.
    if (sound) {
        const int32_t* slots = GeotechnicalOutputItems.tensorComponentSlots;
        // No sibling program gives reactions: the step has no reaction block.
        std::vector<double> kept = {(double)slots[0], (double)slots[1], (double)slots[2], 0.0, 0.0, -1.0};
        kept[stepSlotDisplacements] = displacementSlot;
        kept[stepSlotMemberRecords] = members ? firstLineComponent : -1;
        sound = writeComponentMajorBlock(siblingTensorSlotGroup, 1, stepSlotCount, 0, kept);
    }
    freeElementNodeSlots();
    return sound;
}

}  // namespace

// Expects the component files in the folder and the selected component list filled. False when the
// list is empty, a file is missing or does not fit the model, or storing fails; in those cases no
// file is removed.
bool prepareSiblingSolverData(const std::string& folder, bool deleteResultFiles) {
    // Comes before any reading, since record numbers are checked against the element count and
    // later used as positions in the element table.
    collectAnalysisElements();
    ImportedResults results;
    results.dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    // A staged analysis has one section for each stage in every component file; otherwise a single
    // section is read.
    const int32_t steps = analysisSettings.staged && stageTables.stageCount > 0 ? stageTables.stageCount : 1;
    const SelectedComponentList& list = GeotechnicalOutputItems;
    if (list.count <= 0) return false;
    for (int16_t i = 0; i < list.count; ++i) {
        ImportedComponent component;
        // All files are read before the first block is stored, so a bad last file cannot leave
        // half an import behind.
        if (!readComponentFile(folder, list.codes[i], steps, results.dimension, component)) return false;
        results.components.push_back(std::move(component));
    }
    if (!storeOutsideSolvedSteps(steps, nullptr, writeImportedStep, &results)) return false;
    std::error_code ignored;
    // Removal waits until the results are stored, and its errors are ignored because the import
    // has already succeeded by then.
    if (deleteResultFiles)
        for (const ImportedComponent& component : results.components) std::filesystem::remove(component.file, ignored);
    std::filesystem::remove(std::filesystem::path(folder) / "ProgressReport", ignored);
    return true;
}
