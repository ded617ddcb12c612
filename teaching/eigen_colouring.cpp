// The fields of a mode for its coloured pictures, and their levels.
#include "teaching/eigen_colouring.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/field_elements.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/recovery/principal_values.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "teaching/element_surface_grids.h"

#include <algorithm>
#include <cmath>

namespace {

const PropertySet* setOfAnyStage(const Element* element) {
    return element->propertySet ? element->propertySet : getFirstStagePropertySet(element);
}

bool isFlowType(int16_t type) { return type >= 10 && type <= 15; }

}  // namespace

std::vector<ModeFieldEntry> modeFieldEntries(int16_t kind) {
    if (kind >= 0 && kind <= 4)
        return {{"Normal Strain X", 0}, {"Normal Strain Y", 1}, {"Shear Strain XY", 2}, {"Principal Strain 1", 3},
                {"Principal Strain 2", 4}, {"Energy Density", 5}, {"Displacement", 10}};
    if (kind == elementSolid)
        return {{"Normal Strain X", 0}, {"Normal Strain Y", 1}, {"Normal Strain Z", 6}, {"Shear Strain XY", 2},
                {"Shear Strain YZ", 7}, {"Shear Strain ZX", 8}, {"Principal Strain 1", 3}, {"Principal Strain 2", 4},
                {"Principal Strain 3", 9}, {"Energy Density", 5}, {"Displacement", 10}};
    // The solids' z gradient is their "Flux Z".
    if (kind == elementVolumeHeat) return {{"Temperature", 0}, {"Flux X", 1}, {"Flux Y", 2}, {"Flux Z", 3}, {"Energy Density", 5}};
    if (kind == elementVolumeSeepage) return {{"Water Head", 0}, {"Flux X", 1}, {"Flux Y", 2}, {"Flux Z", 3}, {"Energy Density", 5}};
    if (kind >= 10 && kind <= 11) return {{"Temperature", 0}, {"Flux X", 1}, {"Flux Y", 2}, {"Energy Density", 5}};
    if (kind >= 13 && kind <= 14) return {{"Water Head", 0}, {"Flux X", 1}, {"Flux Y", 2}, {"Energy Density", 5}};
    return {};
}

int16_t planeNodeNaturalPoints(int16_t nodeCount, double points[8][2]) {
    static const double tri3[3][2] = {{0, 0}, {0, 1}, {1, 0}};
    static const double tri6[6][2] = {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 0.5}, {1, 0}, {0.5, 0}};
    static const double quad4[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const double quad8[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const double(*table)[2] = nodeCount == 3 ? tri3 : nodeCount == 6 ? tri6 : nodeCount == 4 ? quad4 : nodeCount == 8 ? quad8 : nullptr;
    if (!table) return 0;
    for (int16_t i = 0; i < nodeCount; ++i) points[i][0] = table[i][0], points[i][1] = table[i][1];
    return nodeCount;
}

bool evaluateModeField(const Element* element, const double (*nodal)[2], double s, double t, double x, int16_t code,
                       double* value) {
    *value = 0.0;
    const PropertySet* set = setOfAnyStage(element);
    int32_t n = element->nodeCount;
    if (!set || (n != 3 && n != 4 && n != 6 && n != 8)) return false;
    if (set->elementType == elementShell) return true;   // shells show the middle colour
    double N[8], gx[8], gy[8];
    if (!planeShapeGradients(element, s, t, N, gx, gy)) return false;
    if (isFlowType(set->elementType)) {
        double phi = 0.0, g[2] = {0.0, 0.0};
        for (int32_t i = 0; i < n; ++i) {
            phi += N[i] * nodal[i][0];
            g[0] += gx[i] * nodal[i][0];
            g[1] += gy[i] * nodal[i][0];
        }
        if (code == modeFieldValue) *value = phi;
        else if (code == modeFluxX) *value = x * g[0];
        else if (code == modeFluxY) *value = x * g[1];
        else if (code == modeEnergyDensity) {
            double k[3] = {0.0, 0.0, 0.0};
            getFieldConductivities(set, k);
            *value = x * 0.5 * (k[0] * g[0] * g[0] + k[1] * g[1] * g[1]);
        }
        return true;
    }
    double u[2] = {0.0, 0.0}, e[3] = {0.0, 0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
        u[0] += N[i] * nodal[i][0];
        u[1] += N[i] * nodal[i][1];
        e[0] += gx[i] * nodal[i][0];
        e[1] += gy[i] * nodal[i][1];
        e[2] += gy[i] * nodal[i][0] + gx[i] * nodal[i][1];
    }
    // The Mohr circle's radius takes half the engineering shear.
    double centre = (e[0] + e[1]) / 2, radius = std::sqrt(std::pow((e[0] - e[1]) / 2, 2) + std::pow(e[2] / 2, 2));
    switch (code) {
    case modeDisplacementLength: *value = x * std::hypot(u[0], u[1]); return true;
    case modeStrainX: *value = x * e[0]; return true;
    case modeStrainY: *value = x * e[1]; return true;
    case modeShearXY: *value = x * e[2]; return true;
    case modePrincipal1: *value = x * (centre + radius); return true;
    case modePrincipal2:
    case modePrincipal3: *value = x * (centre - radius); return true;
    case modeEnergyDensity: {
        SetElasticMatrices matrices;
        if (!buildSetElasticMatrices(set, &matrices)) return true;
        double energy = 0.0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) energy += e[a] * matrices.valueSet[0][a][b] * e[b];
        *value = x * 0.5 * energy;
        return true;
    }
    default: return true;
    }
}

bool evaluateSolidModeField(const Element* element, const double (*nodal)[3], const double point[3], double x,
                            int16_t code, double* value) {
    *value = 0.0;
    const PropertySet* set = setOfAnyStage(element);
    const int32_t n = element->nodeCount;
    if (!set || (n != 4 && n != 8 && n != 10 && n != 20)) return false;
    ShapeFunctionRecord record;
    const int16_t type = isFlowType(set->elementType) ? elementSolid : set->elementType;
    if (!evaluateShapeFunctionsByType(type, (int16_t)n, point, 0, &record)) return false;
    double J[3][3] = {};
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d) J[k][d] += record.entries[i][k + 1] * element->nodes[i]->coordinates[d];
    // The inverse by cofactors.
    double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                 J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
    double inv[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            int a1 = (a + 1) % 3, a2 = (a + 2) % 3, b1 = (b + 1) % 3, b2 = (b + 2) % 3;
            inv[b][a] = (J[a1][b1] * J[a2][b2] - J[a1][b2] * J[a2][b1]) / det;
        }
    double g[20][3], N[20];
    for (int32_t i = 0; i < n; ++i) {
        N[i] = record.entries[i][0];
        for (int a = 0; a < 3; ++a) {
            g[i][a] = 0.0;
            for (int k = 0; k < 3; ++k) g[i][a] += inv[a][k] * record.entries[i][k + 1];
        }
    }
    if (isFlowType(set->elementType)) {
        double phi = 0.0, grad[3] = {0.0, 0.0, 0.0};
        for (int32_t i = 0; i < n; ++i) {
            phi += N[i] * nodal[i][0];
            for (int a = 0; a < 3; ++a) grad[a] += g[i][a] * nodal[i][0];
        }
        if (code == modeFieldValue) *value = phi;
        else if (code == modeFluxX) *value = x * grad[0];
        else if (code == modeFluxY) *value = x * grad[1];
        else if (code == modeFluxZ) *value = x * grad[2];
        else if (code == modeEnergyDensity) {
            double k[3] = {0.0, 0.0, 0.0};
            getFieldConductivities(set, k);
            *value = x * 0.5 * (k[0] * grad[0] * grad[0] + k[1] * grad[1] * grad[1] + k[2] * grad[2] * grad[2]);
        }
        return true;
    }
    // ex, ey, ez, gxy, gyz, gzx.
    double u[3] = {0.0, 0.0, 0.0}, e[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            u[a] += N[i] * nodal[i][a];
            e[a] += g[i][a] * nodal[i][a];
        }
        e[3] += g[i][1] * nodal[i][0] + g[i][0] * nodal[i][1];
        e[4] += g[i][2] * nodal[i][1] + g[i][1] * nodal[i][2];
        e[5] += g[i][0] * nodal[i][2] + g[i][2] * nodal[i][0];
    }
    switch (code) {
    case modeDisplacementLength: *value = x * std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); return true;
    case modeStrainX: *value = x * e[0]; return true;
    case modeStrainY: *value = x * e[1]; return true;
    case modeStrainZ: *value = x * e[2]; return true;
    case modeShearXY: *value = x * e[3]; return true;
    case modeShearYZ: *value = x * e[4]; return true;
    case modeShearZX: *value = x * e[5]; return true;
    case modePrincipal1:
    case modePrincipal2:
    case modePrincipal3: {
        // Principal strains of the tensor (half the engineering shears), largest first.
        double values[3], rows[3][4];
        computePrincipalStresses(e, values, rows, false, 0);
        std::sort(values, values + 3, [](double a, double b) { return a > b; });
        *value = x * values[code == modePrincipal1 ? 0 : code == modePrincipal2 ? 1 : 2];
        return true;
    }
    case modeEnergyDensity: {
        SetElasticMatrices matrices;
        if (!buildSetElasticMatrices(set, &matrices)) return true;
        double energy = 0.0;
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b) energy += e[a] * matrices.valueSet[0][a][b] * e[b];
        *value = x * 0.5 * energy;
        return true;
    }
    default: return true;
    }
}

int16_t computeModeContourLevels(double modeMinimum, double modeMaximum, double commonRange, bool individual,
                                 int16_t bands, std::vector<double>* levels) {
    const int16_t N = std::max<int16_t>(bands, 2), h = (int16_t)(N / 2);
    double r = commonRange;
    if (individual) {
        r = std::max(std::fabs(modeMinimum), std::fabs(modeMaximum));
        if (!(commonRange > 0.0) || r / commonRange < 1e-4) return 0;
        // A uniform field is coloured on its own side of the middle.
        if ((modeMaximum - modeMinimum) / r < 0.01)
            return (int16_t)(std::fabs(modeMinimum) > std::fabs(modeMaximum) ? -(N / 4) : N / 4);
    }
    // a[1..N]: 0, 1, e, e^2, ... as running sums, the last made 1.
    std::vector<double> a((size_t)N + 1, 0.0);
    const double e = std::pow(10.0, 1.0 / (N - 1));
    a[1] = 0.0;
    a[2] = 1.0;
    for (int k = 2; k <= N - 1; ++k) a[k + 1] = e * a[k];
    for (int k = 1; k <= N - 1; ++k) a[k + 1] += a[k];
    for (int k = 2; k <= N; ++k) a[k] /= a[N];
    levels->assign((size_t)N, 0.0);
    std::vector<double>& L = *levels;
    if (N % 2 == 0) {
        for (int q = 0; q <= h - 1; ++q) {
            L[h + q] = r * a[2 + 2 * q];
            L[h - 1 - q] = -L[h + q];
        }
    } else {
        L[h] = 0.0;
        for (int q = 1; q <= h; ++q) {
            L[h + q] = r * a[1 + 2 * q];
            L[h - q] = -L[h + q];
        }
    }
    return colourByValue;
}

int16_t modeFieldPixelCode(int16_t kind, double value, double x, const std::vector<double>& levels, int16_t bands,
                           int16_t firstColour) {
    const int16_t N = (int16_t)levels.size();
    if (kind == colourByValue) {
        int16_t k = 0;
        while (k < N && !(value < levels[(size_t)k])) ++k;
        return (int16_t)std::max(firstColour + k - 1, 0);
    }
    return (int16_t)(int32_t)(kind * x + bands / 2 + firstColour);
}
