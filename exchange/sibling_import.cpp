#include "exchange/sibling_import.h"

#include "analysis/elements/angle_weights.h"
#include "analysis/elements/integration_points.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "attributes/records/property_set_records.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/post_solution.h"
#include "exchange/sibling_files.h"
#include "exchange/sibling_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "model/stage_table.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

std::array<double, 2> extrapolateBeamEndValues(const double v[5]) {
    return {v[0] + (v[0] - v[1]) * siblingBeamEndFactor, v[4] + (v[4] - v[3]) * siblingBeamEndFactor};
}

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
    if (length <= 1e-30) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Sibling point index of each program point, by the element's family and the record's count.
std::vector<int> programPointOrder(int16_t type, int16_t nodes, int32_t points) {
    const bool plane = type == elementPlaneStrain || type == elementShell;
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
    return {};
}

// Nodal values the sibling gives directly: the sibling index of each node's value.
std::vector<int> directNodeOrder(int16_t type, int16_t nodes, int32_t points) {
    const bool plane = type == elementPlaneStrain || type == elementShell;
    if (plane && points == 16) {
        if (nodes == 3) return {0, 1, 2};
        if (nodes == 6) return {0, 8, 1, 6, 2, 7};
    }
    if (type == elementSolid && points == 21) {
        if (nodes == 6) return {1, 2, 0, 4, 5, 3};
        if (nodes == 15) return {1, 7, 2, 8, 0, 6, 13, 14, 12, 4, 10, 5, 11, 3, 9};
    }
    if (type == elementSurfaceInterface) {
        if (nodes == 4) return {0, 4, 4, 0};
        if (nodes == 6) return {0, 2, 4, 4, 2, 0};
    }
    if (type == elementVolumeInterface) {
        if (nodes == 8) return {0, 1, 2, 3, 0, 1, 2, 3};
        std::vector<int> order{0, 4, 1, 5, 2, 6, 3, 7};
        std::vector<int> both(order);
        both.insert(both.end(), order.begin(), order.end());
        both.resize((size_t)nodes, 0);
        return both;
    }
    return {};
}

}  // namespace

void normalizeImportedDirections(double d[3][3], int16_t dimension) {
    if (dimension == 2) {
        double length = std::hypot(d[0][0], d[0][1]);
        if (length <= 1e-6) return;
        d[0][0] /= length;
        d[0][1] /= length;
        d[1][0] = -d[0][1];
        d[1][1] = d[0][0];
        return;
    }
    unit(d[0]);
    cross(d[0], d[1], d[2]);
    unit(d[2]);
    cross(d[2], d[0], d[1]);
    unit(d[1]);
}

bool mapSiblingPointValues(int16_t type, int16_t nodes, int32_t points, const double* values, double* out) {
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
        for (int32_t k = 0; k < points; ++k) mean += values[k];
        mean /= points;
        programPoints.assign((size_t)(points > extrapolationPointColumns ? extrapolationPointColumns : points), mean);
    }
    // The import's tables are the plain extrapolation, whatever the user's recovery method.
    const int16_t method = recoveryMethod;
    recoveryMethod = 7;
    saveOrRestoreExtrapolationState(true);
    PropertySet set{};
    set.elementType = type;
    set.materialModel = 1;
    integrationPointTable.rulePointCount = (int16_t)programPoints.size();
    fillIntegrationPointShapeTable(nodes, type, fillRulePoints);
    buildExtrapolationWeightsForSet(&set, nodes);
    std::vector<double> rows(programPoints.size() * pointValueStride, 0.0);
    for (size_t k = 0; k < programPoints.size(); ++k) rows[k * pointValueStride] = programPoints[k];
    extrapolatePointValuesToNodes(nodes, 0, rows.data(), out);
    saveOrRestoreExtrapolationState(false);
    recoveryMethod = method;
    return true;
}

namespace {

struct ImportedComponent {
    int16_t kind = 0;
    std::string file;
    std::vector<std::vector<SiblingResultRecord>> sections;   // one per step
};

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
    component.kind = getGeotechnicalItemKind(code);
    std::ifstream in(component.file, std::ios::binary);
    if (!in || component.kind < siblingNodalKind) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t offset = 0;
    const int32_t limit = component.kind == siblingNodalKind ? modelTables.nodeCount : modelTables.elementCount;
    for (int32_t step = 0; step < steps; ++step) {
        std::vector<SiblingResultRecord> records;
        if (!readSiblingResultSection(bytes, offset, component.kind, dimension, records)) return false;
        for (const SiblingResultRecord& record : records)
            if (record.number > limit) return false;
        component.sections.push_back(std::move(records));
    }
    return true;
}

bool writeImportedStep(int32_t step, void* context) {
    ImportedResults& r = *static_cast<ImportedResults*>(context);
    numberElementNodeSlots();
    bool sound = true;
    for (size_t i = 0; sound && i < r.components.size(); ++i) {
        const ImportedComponent& component = r.components[i];
        const std::vector<SiblingResultRecord>& records = component.sections[(size_t)step];
        const int16_t group = (int16_t)i;
        if (component.kind == siblingNodalKind) {
            r.values.assign((size_t)modelTables.nodeCount * r.dimension, 0.0);
            for (const SiblingResultRecord& record : records)
                if (record.number > 0)
                    for (int16_t d = 0; d < r.dimension; ++d)
                        r.values[(size_t)(record.number - 1) * r.dimension + d] = record.values[(size_t)d];
            sound = writeResultGroupBlock(group, 1, (int32_t)r.values.size(), resultByNodeDofs, resultAtNodes, true,
                                          false, storedValue, &r.values);
        } else if (component.kind != siblingLineElementKind) {
            // Principal components offer their value, the last of each point's numbers.
            const bool principal = component.kind >= siblingFirstPrincipalKind;
            const size_t perPoint = principal ? (r.dimension == 2 ? 2 : 4) : 1;
            r.values.assign((size_t)elementNodeSlotCount, 0.0);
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
                for (int16_t k = 0; k < element->nodeCount; ++k) r.values[(size_t)(elementNodeSlotStart[e] + k)] = nodal[k];
            }
            sound = writeComponentMajorBlock(group, 1, elementNodeSlotCount, resultAtElementNodes, r.values);
        }
    }
    freeElementNodeSlots();
    return sound;
}

}  // namespace

bool prepareSiblingSolverData(const std::string& folder, bool deleteResultFiles) {
    collectAnalysisElements();
    ImportedResults results;
    results.dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    const int32_t steps = analysisSettings.staged && stageTables.stageCount > 0 ? stageTables.stageCount : 1;
    const SelectedComponentList& list = GeotechnicalOutputItems;
    if (list.count <= 0) return false;
    for (int16_t i = 0; i < list.count; ++i) {
        ImportedComponent component;
        if (!readComponentFile(folder, list.codes[i], steps, results.dimension, component)) return false;
        results.components.push_back(std::move(component));
    }
    if (!storeOutsideSolvedSteps(steps, nullptr, writeImportedStep, &results)) return false;
    std::error_code ignored;
    if (deleteResultFiles)
        for (const ImportedComponent& component : results.components) std::filesystem::remove(component.file, ignored);
    std::filesystem::remove(std::filesystem::path(folder) / "ProgressReport", ignored);
    return true;
}
