// Elastic matrices by element type (isotropic and orthotropic), and the point
// tangent matrix where it equals the elastic one.
#include "analysis/constitutive/constitutive_elastic.h"

#include "analysis/elements/element_axes.h"
#include "analysis/elements/element_damping.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"

#include <cstring>

// Elastic matrices are built from a property set by element type and handed out in two ways.
// buildElasticMatrix keeps the last one in thread-local storage, keyed by set, value set and type,
// while buildSetElasticMatrices fills both value sets of a block that elements then read through
// their elasticMatrices pointer. The point routines start from that second source:
// computePointTangentMatrix copies it into pointTangentMatrix and lets the nonlinear state of
// continua replace it, then updatePointConstitutiveMatrix turns it into the model axes and applies
// strain softening. Matrices are 6 x 6 with row stride 6, whatever part of them a type uses.
thread_local double elementElasticMatrix[6][6];
thread_local const PropertySet* elasticMatrixPropertySet = nullptr;
thread_local int16_t elasticMatrixStateIndex = 0;

namespace {
thread_local int16_t elasticMatrixElementType = -1;
}
thread_local double pointTangentMatrix[6][6];

namespace {

typedef double Matrix6[6][6];

void clear(Matrix6 D) {
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) D[i][j] = 0.0;
}

void symmetric(Matrix6 D, int i, int j, double value) { D[i][j] = D[j][i] = value; }

// Writes three rows from index first on: two normal components and a shear. The scale is 1 for
// plain stress or t^3 / 12 for bending. E = 200 and nu = 0.25 with scale 1 give d = 213.3,
// coupling 53.3 and shear 80.
void planeStressBlock(Matrix6 D, int first, double E, double nu, double scale) {
    double d = E / (1.0 - nu * nu) * scale;
    D[first][first] = D[first + 1][first + 1] = d;
    symmetric(D, first, first + 1, nu * d);
    D[first + 2][first + 2] = 0.5 * E / (1.0 + nu) * scale;
}

// Index 2 is the in-plane shear and index 3 the out-of-plane normal (hoop in axisymmetry). E = 100
// and nu = 0.25 give a = 120, b = 40 and shear 40. Poisson's ratio must stay below 0.5, where the
// divisor reaches zero.
void isotropicPlaneStrain(Matrix6 D, double E, double nu) {
    double a = (1.0 - nu) * E / ((1.0 + nu) * (1.0 - 2.0 * nu));
    double b = a * nu / (1.0 - nu);
    D[0][0] = D[1][1] = D[3][3] = a;
    symmetric(D, 0, 1, b);
    symmetric(D, 0, 3, b);
    symmetric(D, 1, 3, b);
    D[2][2] = 0.5 * E / (1.0 + nu);
}

void isotropicSolid(Matrix6 D, double E, double nu) {
    double a = (1.0 - nu) * E / ((1.0 + nu) * (1.0 - 2.0 * nu));
    double b = a * nu / (1.0 - nu);
    // This is E / (2 (1 + nu)) written through a: with a = 120 and nu = 0.25, 0.5 * 120 * 0.5 /
    // 0.75 = 40.
    double g = 0.5 * a * (1.0 - 2.0 * nu) / (1.0 - nu);
    for (int i = 0; i < 3; ++i) D[i][i] = a, D[3 + i][3 + i] = g;
    symmetric(D, 0, 1, b);
    symmetric(D, 0, 2, b);
    symmetric(D, 1, 2, b);
}

// Writes only the entries a type uses, so D must be cleared beforehand. s picks the value set and
// has to be 0 or 1.
void buildForType(Matrix6 D, const PropertySet* set, int16_t s) {
    const PropertyParameters& p = set->parameters;
    double E1 = p.modulusX[s], E2 = p.modulusY[s], E3 = p.modulusZ[s];
    double nu1 = p.poissonXY[s], nu2 = p.poissonYZ[s], nu3 = p.poissonZX[s];
    double G1 = p.shearModulusXY[s], G2 = p.shearModulusYZ[s], G3 = p.shearModulusZX[s];
    double t = p.thickness[s];
    bool iso = set->choiceFlag;
    switch (set->elementType) {
    case elementPlaneStress:
        if (iso) {
            planeStressBlock(D, 0, E1, nu1, 1.0);
        } else {
            // nu1 * E2 / E1 is the Poisson's ratio of the other direction, which keeps the matrix
            // symmetric. E1 = 200, E2 = 100, nu1 = 0.2 give 0.1, so c = 1 / 0.98 and the coupling
            // is 20 / 0.98 = 20.4.
            double c = 1.0 / (1.0 - nu1 * (nu1 * E2 / E1));
            D[0][0] = E1 * c;
            symmetric(D, 0, 1, nu1 * E2 * c);
            D[1][1] = E2 * c;
            D[2][2] = G1;
        }
        break;
    case elementPlaneStrain: case elementAxisymmetric:
        if (iso) {
            isotropicPlaneStrain(D, E1, nu1);
        } else {
            // x and the out-of-plane direction share E1 and nu1, and only y has its own modulus;
            // the z modulus and the other two Poisson's ratios are not read. With E1 = E2 the
            // normal entries fall back to the isotropic ones.
            double d = nu1 * E2 / E1;
            double c = 1.0 / ((1.0 + nu1) * ((1.0 - nu1) - 2.0 * nu1 * d));
            D[0][0] = D[3][3] = (1.0 - nu1 * d) * E1 * c;
            symmetric(D, 0, 1, (1.0 + nu1) * E1 * d * c);
            symmetric(D, 1, 3, (1.0 + nu1) * E1 * d * c);
            symmetric(D, 0, 3, (d + 1.0) * E1 * nu1 * c);
            D[1][1] = (1.0 - nu1 * nu1) * E2 * c;
            D[2][2] = G1;
        }
        break;
    case elementPlate:
        // This variant has bending rows only. The other plates add two transverse shear rows at 3
        // and 4, G t divided by the shear factor 1.2. For E = 30e6, nu = 0.2, t = 0.2 the bending
        // entry is 20833 and the shear entry 2.083e6.
        if (isPlateShellOddMaterialVariant(set)) {
            planeStressBlock(D, 0, E1, nu1, t * t * t / 12.0);
        } else if (iso) {
            double d = E1 * t * t * t / (12.0 * (1.0 - nu1 * nu1));
            D[0][0] = D[1][1] = d;
            symmetric(D, 0, 1, nu1 * d);
            D[2][2] = 0.5 * (1.0 - nu1) * d;
            D[3][3] = D[4][4] = 0.5 * E1 * t / (1.2 * (1.0 + nu1));
        } else {
            double c = 12.0 * (1.0 - nu1 * (nu1 * E2 / E1)) / (t * t * t);
            D[0][0] = E1 / c;
            D[1][1] = E2 / c;
            symmetric(D, 0, 1, D[0][0] * nu1 * E2 / E1);
            D[2][2] = 0.5 * (1.0 - nu1) * D[0][0];
            D[3][3] = D[4][4] = 0.5 * E1 * t / (1.2 * (1.0 + nu1));
        }
        break;
    case elementShell:
        // Rows 3 to 5 are bending in this variant, while otherwise rows 3 and 4 are transverse
        // shear, so code that reads a shell matrix must make the same distinction.
        if (isPlateShellOddMaterialVariant(set)) {
            planeStressBlock(D, 0, E1, nu1, 1.0);
            planeStressBlock(D, 3, E1, nu1, t * t * t / 12.0);
        } else {
            planeStressBlock(D, 0, E1, nu1, 1.0);
            D[3][3] = D[4][4] = D[2][2] / 1.2;
        }
        break;
    case elementSolid:
        if (iso) {
            isotropicSolid(D, E1, nu1);
        } else {
            // These are the opposite Poisson's ratios, from the symmetry of the compliance. In
            // their triple product the moduli cancel, which is why the determinant can use nu1 *
            // nu2 * nu3 directly. The shear rows run xy, yz, zx.
            double pp = nu1 * E2 / E1, r = nu2 * E3 / E2, w = nu3 * E1 / E3;
            double c = 1.0 / (1.0 - 2.0 * nu1 * nu2 * nu3 - w * nu3 - nu2 * r - nu1 * pp);
            D[0][0] = (1.0 - nu2 * r) * E1 * c;
            symmetric(D, 0, 1, (nu3 * nu2 + pp) * E1 * c);
            symmetric(D, 0, 2, (pp * r + nu3) * E1 * c);
            D[1][1] = (1.0 - w * nu3) * E2 * c;
            symmetric(D, 1, 2, (nu3 * nu1 + r) * E2 * c);
            D[2][2] = (1.0 - nu1 * pp) * E3 * c;
            D[3][3] = G1, D[4][4] = G2, D[5][5] = G3;
        }
        break;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
        D[0][0] = p.conductivityX[s];
        D[1][1] = p.conductivityY[s];
        break;
    case elementVolumeHeat: case elementVolumeSeepage:
        D[0][0] = p.conductivityX[s];
        D[1][1] = p.conductivityY[s];
        D[2][2] = p.conductivityZ[s];
        break;
    case elementSurfaceInterface: case elementLineInterface:
        // Interfaces have no coupling between components: the first takes modulusX, the others
        // modulusY, as stiffnesses of their own.
        D[0][0] = E1;
        D[1][1] = E2;
        break;
    case elementVolumeInterface: case elementSurfaceInterface3d:
        D[0][0] = E1;
        D[1][1] = D[2][2] = E2;
        break;
    default: break;
    }
}

// Has to name the same types as the switch in buildForType: a type missing here is never built,
// and one listed only here would get a zero matrix.
bool hasElasticMatrix(int16_t type) {
    switch (type) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate: case elementShell:
    case elementSolid: case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat:
    case elementPlaneSeepage: case elementAxisymmetricSeepage: case elementVolumeSeepage:
    case elementSurfaceInterface: case elementVolumeInterface: case elementLineInterface:
    case elementSurfaceInterface3d:
        return true;
    default: return false;
    }
}

// Plane strain takes one row more than its stress components, so that with three of them the
// out-of-plane normal at index 3 is carried along.
int16_t tangentSize(const PropertySet* set) {
    int16_t n = getStressComponentCount(set);
    return set->elementType == elementPlaneStrain ? n + 1 : n;
}

}  // namespace

void buildElasticMatrix(const LibraryElement*, const PropertySet* set, int16_t stateIndex) {
    // A missing set or a type without a matrix leaves the previous contents and key standing.
    if (!set || !hasElasticMatrix(set->elementType)) return;
    int16_t s = stateIndex == 1 ? 1 : 0;
    // The matrix stays valid while consecutive elements share a set and value set.
    if (set == elasticMatrixPropertySet && s == elasticMatrixStateIndex && set->elementType == elasticMatrixElementType)
        return;
    clear(elementElasticMatrix);
    buildForType(elementElasticMatrix, set, s);
    // The key holds the set's address, not its values: after a change of values in place,
    // elasticMatrixPropertySet must be cleared or the old matrix is used again.
    elasticMatrixPropertySet = set;
    elasticMatrixStateIndex = s;
    elasticMatrixElementType = set->elementType;
}

// Takes the modulus and Poisson's ratio from the caller and only the type from the set. D is
// untouched when false comes back.
bool buildIsotropicMatrixOfType(const PropertySet* set, double modulus, double poisson, double D[6][6]) {
    if (!set) return false;
    switch (set->elementType) {
    case elementPlaneStress: clear(D), planeStressBlock(D, 0, modulus, poisson, 1.0); return true;
    case elementPlaneStrain: case elementAxisymmetric: clear(D), isotropicPlaneStrain(D, modulus, poisson); return true;
    case elementSolid: clear(D), isotropicSolid(D, modulus, poisson); return true;
    default: return false;
    }
}

// If the key stayed, the next buildElasticMatrix for the same set would return early and keep
// these foreign values.
void buildIsotropicElasticMatrix(const PropertySet* set, double modulus, double poisson) {
    if (!buildIsotropicMatrixOfType(set, modulus, poisson, elementElasticMatrix)) return;
    // The matrix no longer belongs to a set's own values.
    elasticMatrixPropertySet = nullptr;
}

// Works in the caller's block alone and leaves the thread-local matrix and its key as they are.
bool buildSetElasticMatrices(const PropertySet* set, SetElasticMatrices* matrices) {
    if (!set || !hasElasticMatrix(set->elementType)) return false;
    for (int16_t s = 0; s < 2; ++s) {
        clear(matrices->valueSet[s]);
        buildForType(matrices->valueSet[s], set, s);
    }
    return true;
}

// The result points into the element's stored matrices and is null when it has none; a state index
// other than 1 means the first value set.
const double* getElementElasticMatrix(const LibraryElement* element, int16_t stateIndex) {
    if (!element->elasticMatrices) return nullptr;
    return &element->elasticMatrices->valueSet[stateIndex == 1 ? 1 : 0][0][0];
}

// Returns either the stored matrix or buffer, so the caller must use the returned pointer and keep
// buffer alive as long as it does.
const double* getElementElasticMatrixInModelAxes(const LibraryElement* element, int16_t stateIndex,
                                                 double buffer[6][6]) {
    const double* D = getElementElasticMatrix(element, stateIndex);
    const PropertySet* set = element->propertySet;
    if (!D || !set) return D;
    // Plates and shells turn as their stiffness turned them.
    int16_t type = set->elementType;
    bool turned = type == elementPlaneStress || type == elementPlaneStrain || type == elementAxisymmetric ||
                  type == elementSolid || type == elementPlate || type == elementShell;
    if (!turned || !isMaterialAxisRotationNeeded(set, element->localAxisSet)) return D;
    // The rotation works in place, so it gets a copy; turning the stored matrix would change it
    // for every later reader and turn it again at the next call.
    std::memcpy(buffer, D, sizeof(double) * 36);
    double triad[3][3];
    computeElementLocalAxes(element, set, triad);
    rotateElementConstitutiveMatrix(set, triad, buffer);
    return &buffer[0][0];
}

const double* getElementElasticMatrix(const LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    double average;
    // The average pore pressure is computed only when the set has dry values; otherwise the first
    // value set applies.
    int16_t stateIndex = set && set->dryValuesPresent ? computeElementAveragePorePressure(element, &average) : 0;
    return getElementElasticMatrix(element, stateIndex);
}

// Without a property set, pointTangentMatrix keeps what the previous point left; with a set but no
// elastic matrix it ends up zero.
void computePointTangentMatrix(const LibraryElement* element, int16_t p) {
    const PropertySet* set = element->propertySet;
    if (!set) return;
    int16_t n = tangentSize(set);
    const double* D = getElementElasticMatrix(element);
    // Elastic materials, plates, shells, joints and beam interfaces, and every point
    // outside a tangent assembly without a stored state take the elastic matrix.
    std::memset(pointTangentMatrix, 0, sizeof pointTangentMatrix);
    if (!D) return;
    size_t m = n <= 0 ? 0 : n < 6 ? (size_t)n : 6;
    // Only the leading m x m block is copied, and the rest stays zero: plane strain with three
    // stress components copies 4 x 4.
    for (size_t i = 0; i < m; ++i) std::memcpy(pointTangentMatrix[i], D + i * 6, m * sizeof(double));
    // Continua of a nonlinear run assemble the tangent of their points' state.
    if (isContinuumType(set->elementType)) computeNonlinearPointTangent(element, p, (int16_t)m, &pointTangentMatrix[0][0]);
}

// The order matters: the tangent is formed in the material axes, then turned, and the modulus
// factors of strain-dependent materials act last, on the matrix in the model axes.
void updatePointConstitutiveMatrix(const LibraryElement* element, int16_t p) {
    computePointTangentMatrix(element, p);
    const PropertySet* set = element->propertySet;
    if (isMaterialAxisRotationNeeded(set, element->localAxisSet)) {
        // The matrix is given in the material axes: turn it into the model axes.
        double triad[3][3];
        computeElementLocalAxes(element, set, triad);
        rotateElementConstitutiveMatrix(set, triad, pointTangentMatrix);
    }
    // Strain-dependent materials of dynamic runs soften in shear by their modulus curve at
    // the point's strains of the last step (at rest before the first).
    if (isDynamicStructural() && isStrainDependentMaterial(set))
        applyStrainModulusFactors(set, getDynamicPointStrains(element->links, p), pointTangentMatrix);
}
