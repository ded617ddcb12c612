// Spring curves. The direction is the curve's first axis vector; a curve that holds
// none (a plain line between two points) takes the direction of its first line
// element. One-sided springs switch off only in material-nonlinear static runs.
#include "analysis/elements/spring_elements.h"

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"

#include "attributes/records/property_set_records.h"
#include "attributes/records/spring_generation.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Material models of one-sided springs.
constexpr int16_t compressionSpring = 19, tensionSpring = 21;

// A flag of 0 means the last assembly switched the spring off. New entries are filled with 1, so a
// curve that has not been assembled yet counts as active.
std::vector<uint8_t> activeFlags;   // by curve index
bool incompatibleSpringReported = false;

// Gives null unless the curve's first line element exists and has a spring property set in the
// current stage. After a non-null result the callers use lineElements[0] without testing it again.
const PropertySet* springSetOf(const Curve* curve) {
    if (!curve || curve->lineElementCount <= 0 || !curve->lineElements || !curve->lineElements[0]) return nullptr;
    const PropertySet* set = getPropertySetInCurrentStage(curve->lineElements[0]);
    if (!set || set == placeholderPropertySet || !isSpringType(set->elementType)) return nullptr;
    return set;
}

// Grows the table on demand. The returned reference holds only until a later call enlarges the
// vector, since that may move its storage.
uint8_t& activeFlagOf(const Curve* curve) {
    int32_t index = curve->index >= 0 ? curve->index : 0;
    if ((int32_t)activeFlags.size() <= index) activeFlags.resize((size_t)index + 1, 1);
    return activeFlags[(size_t)index];
}

}  // namespace

void resetSpringStates() {
    activeFlags.clear();
}

Node* getSpringNode(const Curve* curve) {
    if (!springSetOf(curve)) return nullptr;
    const Element* first = curve->lineElements[0];
    return first->nodeCount > 0 ? first->nodes[0] : nullptr;
}

// The array d may already be overwritten when the result is false, so test the result before using
// it.
bool getSpringDirection(const Curve* curve, double d[3]) {
    const PropertySet* set = springSetOf(curve);
    if (!set) return false;
    for (int i = 0; i < 3; ++i) d[i] = curve->geometry[0][i];
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length == 0.0) {
        const Element* first = curve->lineElements[0];
        if (first->nodeCount < 2) return false;
        for (int i = 0; i < 3; ++i) d[i] = first->nodes[1]->coordinates[i] - first->nodes[0]->coordinates[i];
        length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Coincident nodes leave no direction, and returning here also avoids a division by zero
        // below.
        if (length == 0.0) return false;
    }
    // "Length" not positive reverses the direction.
    double sign = set->parameters.sectionArea[0] > 0.0 ? 1.0 : -1.0;
    // One factor both normalises and orients: (0, 3, 0) with a "Length" of -1 is multiplied by
    // -1/3 and becomes (0, -1, 0). The reversal leaves the product d d' unchanged, but it does
    // change which movement switches a one-sided spring off.
    for (int i = 0; i < 3; ++i) d[i] *= sign / length;
    return true;
}

bool computeSpringCurveStiffness(Curve* curve, double S[3][3], bool assembly, const double* displacement) {
    const PropertySet* set = springSetOf(curve);
    double d[3];
    if (!set || !getSpringDirection(curve, d)) return false;
    int16_t dimension = getModelDimension();
    uint8_t& active = activeFlagOf(curve);
    if (assembly) {
        // Each assembly starts from an active spring, so one that was switched off can return when
        // its node moves the other way.
        active = 1;
        if (isMaterialNonlinearStatic()) {
            if (!displacement) {
                if (!incompatibleSpringReported) reportNotice("There is(are) incompatible spring element(s)!");
                incompatibleSpringReported = true;
                return false;
            }
            double e = 0.0;
            // Minus the movement along d. With d = (0, -1, 0) and a displacement of (0, -0.01, 0),
            // e is -0.01: a compression spring stays active and a tension spring is switched off.
            for (int i = 0; i < dimension; ++i) e -= displacement[i] * d[i];
            // At e = 0 a one-sided spring stays active.
            int16_t model = set->materialModel;
            if ((model == compressionSpring && e > 0.0) || (model == tensionSpring && e < 0.0)) {
                active = 0;
                return false;
            }
        }
    } else if (!active) {
        return false;
    }
    double k = set->parameters.modulusX[0];
    // "Spring const. per area": the constant times the length or area the spring stands for.
    if (set->elementType == elementSpring && set->drainageFlag) k *= getSpringTributaryMeasure(curve);
    // All nine entries are written, with zeros beyond the model dimension. In 2D, k = 100 and d =
    // (0.6, 0.8, 0) give 36 and 64 on the diagonal and 48 beside it.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) S[i][j] = i < dimension && j < dimension ? k * d[i] * d[j] : 0.0;
    return true;
}

void addSpringNodalForces(const double* total, const double* start, double* internal) {
    if (!solveState.nodeFirstDofPositions) return;
    int16_t dimension = getModelDimension();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        const Node* node = getSpringNode(curve);
        double S[3][3];
        if (!node || node->dofCount <= 0 || node->index < 0 || !computeSpringCurveStiffness(curve, S, false, nullptr))
            continue;
        int32_t first = solveState.nodeFirstDofPositions[node->index];
        // The smaller value limits both loops: dimension 3 with a word of 2 uses only the 2 x 2
        // corner of S.
        int16_t count = std::min<int16_t>(dimension, getNodeDofWord(node->index));
        for (int16_t i = 0; i < count; ++i)
            for (int16_t j = 0; j < count; ++j)
                internal[first + i] += S[i][j] * (total[first + j] - (start ? start[first + j] : 0.0));
    }
}

void addNodeSpringStiffness(const Node* node, int16_t n, double block[7][7]) {
    // The block is cleared before the loop over the curves because several springs may share the
    // node and their matrices add up. It has seven rows and columns, so a larger n is cut to 7.
    for (int16_t i = 0; i < n && i < 7; ++i)
        for (int16_t j = 0; j < n && j < 7; ++j) block[i][j] = 0.0;
    int16_t dimension = getModelDimension();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        double S[3][3];
        // The node is compared first, so that only the springs of this node get their active flags
        // rewritten.
        if (getSpringNode(curve) != node || !computeSpringCurveStiffness(curve, S, true, nullptr)) continue;
        for (int16_t i = 0; i < dimension && i < n; ++i)
            for (int16_t j = 0; j < dimension && j < n; ++j) block[i][j] += S[i][j];
    }
}
