// Elastic and conductivity matrices by element type, the one-entry preparation cache
// and the damping data of dynamic runs.
#include "analysis/constitutive_data.h"

#include <cstring>

double constitutiveMatrix[6][6];
// The -1 values and the null set pointer stand for an empty state, so the first element prepared
// finds nothing to reuse.
ConstitutiveCache constitutiveCache = {-1, 0, -1, 0};
const ElasticPropertyValues* elasticMatrixPropertySet = nullptr;
int16_t preparedIntegrationPointCount = 0;
int16_t analysisFamilyForConstitutive = 0;
double fluidUnitWeight = 9.81;
ConstitutiveDataSources constitutiveDataSources = {};
uint8_t dampingPresent = 0;

namespace {

double (&D)[6][6] = constitutiveMatrix;

void clearMatrix() { memset(constitutiveMatrix, 0, sizeof constitutiveMatrix); }

void symmetric(int r, int c, double value) { D[r][c] = D[c][r] = value; }

// E passed through the depth variation of the element (moduli 1, 2, 3).
double depthModulus(int32_t element, const ElasticPropertyValues* P, int16_t which, double value) {
    if (!P->depthVariation || !constitutiveDataSources.applyDepthVariation) return value;
    return constitutiveDataSources.applyDepthVariation(element, P, which, value);
}

// Adds nothing up and clears nothing: it writes one 3 x 3 block at rows offset to offset + 2, so
// the caller clears the matrix first. The factor is 1 for plain stress or t^3 / 12 for bending.
// With E = 200, nu = 0.25 and factor 1 the diagonal is 213.3, the coupling 53.3 and the shear term
// 80.
void planeStressBlock(int offset, double E, double nu, double factor) {
    double d = factor * E / (1.0 - nu * nu);
    D[offset][offset] = D[offset + 1][offset + 1] = d;
    symmetric(offset, offset + 1, nu * d);
    D[offset + 2][offset + 2] = factor * 0.5 * E / (1.0 + nu);
}

// The component order is x, y, xy, z, hence normal terms at 0, 1 and 3 and the shear at 2. E =
// 1000 and nu = 0.25 give 1200 on the diagonal, 400 for the coupling and 400 for the shear. The
// formula divides by 1 - 2 nu, so nu must stay below 0.5.
void planeStrainBlock(double E, double nu) {
    double a = (1.0 - nu) * E / ((1.0 + nu) * (1.0 - 2.0 * nu));
    D[0][0] = D[1][1] = D[3][3] = a;
    double b = a * nu / (1.0 - nu);
    symmetric(0, 1, b);
    symmetric(0, 3, b);
    symmetric(1, 3, b);
    D[2][2] = 0.5 * E / (1.0 + nu);
}

void solidBlock(double E, double nu) {
    double a = (1.0 - nu) * E / ((1.0 + nu) * (1.0 - 2.0 * nu));
    D[0][0] = D[1][1] = D[2][2] = a;
    double b = a * nu / (1.0 - nu);
    symmetric(0, 1, b);
    symmetric(0, 2, b);
    symmetric(1, 2, b);
    // This is E / (2 (1 + nu)) expressed through a: with E = 1000 and nu = 0.25, 0.5 * 1200 * 0.5
    // / 0.75 = 400.
    D[3][3] = D[4][4] = D[5][5] = 0.5 * a * (1.0 - 2.0 * nu) / (1.0 - nu);
}

}  // namespace

// Reuse is decided by comparing the set's pointer, so values edited in place go unnoticed until
// this is called. The matrix and the point count keep their contents; only the records that allow
// reuse are dropped.
void clearConstitutiveCache() {
    constitutiveCache = ConstitutiveCache{-1, 0, -1, 0};
    elasticMatrixPropertySet = nullptr;
}

void buildElasticMatrix(int32_t element, const ElasticPropertyValues* P, int16_t s) {
    if (!P || (P == elasticMatrixPropertySet && !P->depthVariation)) return;
    double E1 = depthModulus(element, P, 1, P->E1[s]), E2 = depthModulus(element, P, 2, P->E2[s]);
    double E3 = depthModulus(element, P, 3, P->E3[s]);
    double v1 = P->nu1[s], v2 = P->nu2[s], v3 = P->nu3[s];
    double t = P->thickness;
    // All three conductivities pass modulus number 1 to the depth variation, unlike the Young's
    // moduli, which pass 1, 2 and 3.
    double k1 = depthModulus(element, P, 1, P->k1[s]), k2 = depthModulus(element, P, 1, P->k2[s]);
    double k3 = depthModulus(element, P, 1, P->k3[s]);
    switch (P->elementTypeCode) {
    case 0:
        clearMatrix();
        if (P->isotropic) {
            planeStressBlock(0, E1, v1, 1.0);
        } else {
            // v1 * E2 / E1 is the opposite Poisson ratio, fixed by the symmetry of the compliance.
            // For E1 = 200, E2 = 100 and v1 = 0.2 it is 0.1, c is 1 / 0.98 and the coupling
            // becomes 20.4.
            double c = 1.0 / (1.0 - v1 * (v1 * E2 / E1));
            D[0][0] = E1 * c;
            symmetric(0, 1, v1 * E2 * c);
            D[1][1] = E2 * c;
            D[2][2] = P->G1[s];
        }
        break;
    case 1:
    case 2:
        clearMatrix();
        if (P->isotropic) {
            planeStrainBlock(E1, v1);
        } else {
            // The x and z directions share E1 and v1, while y has E2; d is the opposite ratio
            // between y and that plane. With E2 equal to E1 the normal terms reduce to those of
            // planeStrainBlock.
            double d = v1 * E2 / E1;
            double c = 1.0 / ((1.0 + v1) * ((1.0 - v1) - 2.0 * v1 * d));
            D[0][0] = D[3][3] = (1.0 - v1 * d) * E1 * c;
            symmetric(0, 1, (1.0 + v1) * E1 * d * c);
            symmetric(1, 3, (1.0 + v1) * E1 * d * c);
            symmetric(0, 3, (d + 1.0) * E1 * v1 * c);
            D[1][1] = (1.0 - v1 * v1) * E2 * c;
            D[2][2] = P->G1[s];
        }
        break;
    case 3:
        clearMatrix();
        if (P->plateShellOddVariant) {
            // Plates and shells read the stored moduli directly, so depth variation does not reach
            // them. This variant fills the bending block alone and leaves transverse shear at
            // zero.
            planeStressBlock(0, P->E1[s], v1, t * t * t / 12.0);
        } else {
            double e1 = P->E1[s], e2 = P->E2[s];
            if (P->isotropic) {
                D[0][0] = D[1][1] = e1 * t * t * t / (12.0 * (1.0 - v1 * v1));
                symmetric(0, 1, v1 * D[0][0]);
            } else {
                double c = 12.0 * (1.0 - v1 * (v1 * e2 / e1)) / (t * t * t);
                D[0][0] = e1 / c;
                D[1][1] = e2 / c;
                symmetric(0, 1, D[0][0] * v1 * e2 / e1);
            }
            D[2][2] = 0.5 * (1.0 - v1) * D[0][0];
            // Transverse shear is G t with the 5/6 correction written as a division by 1.2: E =
            // 12, t = 1 and v1 = 0 give 6 / 1.2 = 5.
            D[3][3] = D[4][4] = 0.5 * e1 * t / (1.2 * (1.0 + v1));
        }
        break;
    case 4:
        clearMatrix();
        if (P->plateShellOddVariant) {
            planeStressBlock(0, P->E1[s], v1, 1.0);
            // This variant uses the full matrix, membrane terms in rows 0 to 2 and bending in rows
            // 3 to 5. The other branch holds stresses at a point instead: plane stress, then two
            // transverse shears, with row 5 left at zero.
            planeStressBlock(3, P->E1[s], v1, t * t * t / 12.0);
        } else {
            double e1 = P->E1[s];
            D[0][0] = D[1][1] = e1 / (1.0 - v1 * v1);
            symmetric(0, 1, v1 * D[0][0]);
            D[2][2] = 0.5 * e1 / (1.0 + v1);
            D[3][3] = D[4][4] = D[2][2] / 1.2;
        }
        break;
    case 5:
        clearMatrix();
        if (P->isotropic) {
            solidBlock(E1, v1);
        } else {
            // v1, v2 and v3 couple x-y, y-z and z-x; p, r and w are their opposites from the
            // symmetry of the compliance. With all moduli 1000 and all ratios 0.25, c is 1.28 and
            // the diagonal 0.9375 * 1000 * 1.28 = 1200, the same as solidBlock gives.
            double p = v1 * E2 / E1, r = v2 * E3 / E2, w = v3 * E1 / E3;
            double c = 1.0 / (1.0 - 2.0 * v1 * v2 * v3 - w * v3 - v2 * r - v1 * p);
            D[0][0] = (1.0 - v2 * r) * E1 * c;
            symmetric(0, 1, (v3 * v2 + p) * E1 * c);
            symmetric(0, 2, (p * r + v3) * E1 * c);
            D[1][1] = (1.0 - w * v3) * E2 * c;
            symmetric(1, 2, (v3 * v1 + r) * E2 * c);
            D[2][2] = (1.0 - v1 * p) * E3 * c;
            D[3][3] = P->G1[s];
            D[4][4] = P->G2[s];
            D[5][5] = P->G3[s];
        }
        break;
    case 10: case 11: case 13: case 14:
        clearMatrix();
        D[0][0] = k1;
        D[1][1] = k2;
        break;
    case 12: case 15:
        clearMatrix();
        D[0][0] = k1;
        D[1][1] = k2;
        D[2][2] = k3;
        break;
    case 16: case 25:
        clearMatrix();
        D[0][0] = E1;
        D[1][1] = E2;
        break;
    case 23: case 26:
        clearMatrix();
        D[0][0] = E1;
        D[1][1] = D[2][2] = E2;
        break;
    // These types leave the matrix as it was but are still recorded below as the current set.
    case 35: case 36:
        break;
    default:
        // Returning before the record below keeps elasticMatrixPropertySet paired with the matrix
        // that is still in place.
        return;
    }
    elasticMatrixPropertySet = P;
}

// Takes the caller's E and nu in place of the set's, which supplies only the element type; types
// other than 0, 1, 2 and 5 leave the matrix untouched. elasticMatrixPropertySet is not updated, so
// the matrix no longer has to be that of the recorded set.
void buildIsotropicElasticMatrix(const ElasticPropertyValues* P, double E, double nu) {
    if (!P) return;
    switch (P->elementTypeCode) {
    case 0: clearMatrix(); planeStressBlock(0, E, nu, 1.0); break;
    case 1: case 2: clearMatrix(); planeStrainBlock(E, nu); break;
    case 5: clearMatrix(); solidBlock(E, nu); break;
    default: break;
    }
}

void fillElementIntegrationTables(int32_t element, const ElasticPropertyValues* P, int16_t mode, uint8_t plateOption) {
    const ConstitutiveDataSources& src = constitutiveDataSources;
    int16_t nodes = src.nodeCountOf ? src.nodeCountOf(element) : 0;
    int16_t setting = src.integrationSchemeOf ? src.integrationSchemeOf(element) : 0;
    if (plateOption && P->plateShellOddVariant) {
        bool quadratic = nodes == 6 || nodes == 8;
        // For 6 and 8 nodes the count stands at a quarter while the corner-node table is filled
        // and is multiplied back afterwards: a setting of 12 is 3 during the call and 12 after it.
        // The integer division brings back only multiples of four exactly.
        preparedIntegrationPointCount = quadratic ? setting / 4 : setting;
        if (src.fillShapeTable) src.fillShapeTable(nodes == 3 || nodes == 6 ? 3 : 4, P->elementTypeCode, mode);
        if (quadratic) preparedIntegrationPointCount *= 4;
        return;
    }
    preparedIntegrationPointCount = setting;
    uint8_t embedded = src.embeddedOf ? src.embeddedOf(element) : 0;
    // An embedded element gets the table of twice its nodes, for example 8 for a 4-node element.
    if (src.fillShapeTable) src.fillShapeTable(embedded ? nodes * 2 : nodes, P->elementTypeCode, mode);
}

void prepareElementConstitutiveData(int32_t element, int16_t mode, uint8_t plateOption) {
    const ConstitutiveDataSources& src = constitutiveDataSources;
    ElasticPropertyValues* P = src.propertyOf ? src.propertyOf(element) : nullptr;
    if (!P) return;
    int16_t s = 0;
    if (P->porePressureSwitch && src.porePressureStateOf) s = src.porePressureStateOf(element) ? 1 : 0;
    // The matrix comes before the cache test because the cache describes only the integration
    // tables: two neighbours of the same kind may have different property sets.
    buildElasticMatrix(element, P, s);
    int16_t nodes = src.nodeCountOf ? src.nodeCountOf(element) : 0;
    uint8_t embedded = src.embeddedOf ? src.embeddedOf(element) : 0;
    if (analysisFamilyForConstitutive == 0) {
        const ConstitutiveCache& c = constitutiveCache;
        // Only structural runs take this shortcut; the other families refill the tables for each
        // element.
        if (c.nodeCount == nodes && c.elementTypeCode == P->elementTypeCode && c.mode == mode && c.embedded == embedded)
            return;
    } else if (analysisFamilyForConstitutive == 3) {
        // This writes into the property set itself, in the slot of the state chosen above, which
        // is why the set is fetched as non-const.
        P->fluidUnitWeight[s] = fluidUnitWeight;
    }
    if (src.hasNoIntegrationPoints && src.hasNoIntegrationPoints(element)) {
        preparedIntegrationPointCount = 0;
    } else {
        fillElementIntegrationTables(element, P, mode, plateOption);
        if ((mode == 1 || mode == 2) && src.buildExtrapolationWeights) src.buildExtrapolationWeights(element);
    }
    constitutiveCache = ConstitutiveCache{mode, nodes, P->elementTypeCode, embedded};
}

void fillReducedIntegrationTables(int32_t element, int16_t spatialDimension) {
    const ConstitutiveDataSources& src = constitutiveDataSources;
    const ElasticPropertyValues* P = src.propertyOf ? src.propertyOf(element) : nullptr;
    int16_t nodes = src.nodeCountOf ? src.nodeCountOf(element) : 0;
    int16_t setting = src.integrationSchemeOf ? src.integrationSchemeOf(element) : 0;
    preparedIntegrationPointCount = getReducedIntegrationPointCount(spatialDimension, nodes, setting);
    // An element without a property set passes type code -1. constitutiveCache is left alone here.
    if (src.fillShapeTable) src.fillShapeTable(nodes, P ? P->elementTypeCode : -1, 0);
}

// Steps down to a smaller rule of the same shape: a quadrilateral goes from 9 points to 4 or from
// 4 to 1, a brick from 27 to 8 or from 8 to 1. A combination not listed, including a setting of 1,
// returns 0.
int16_t getReducedIntegrationPointCount(int16_t dimension, int16_t nodes, int16_t setting) {
    if (dimension == 2) {
        if (nodes == 3 || nodes == 6) return setting == 7 ? 3 : (setting == 4 || setting == 3) ? 1 : 0;
        if (nodes == 4 || nodes == 8) return setting == 9 ? 4 : setting == 4 ? 1 : 0;
    } else if (dimension == 3) {
        if (nodes == 4 || nodes == 10) return setting == 5 || setting == 4 ? 1 : 0;
        if (nodes == 6 || nodes == 15) return setting == 9 ? 6 : setting == 6 ? 2 : 0;
        if (nodes == 8 || nodes == 20) return setting == 27 ? 8 : setting == 8 ? 1 : 0;
    }
    return 0;
}

bool isStrainDependentMaterial(const ElasticPropertyValues* P) {
    return P && (P->materialModelCode == 23 || P->materialModelCode == 24 || P->materialModelCode == 26);
}

bool hasStrainDependentMaterials(const ElasticPropertyValues* const* properties, int32_t count) {
    for (int32_t e = 0; e < count; ++e)
        if (isStrainDependentMaterial(properties[e])) return true;
    return false;
}

void updateDampingPresence(int16_t dampingOption, bool anyDashpot, const ElasticPropertyValues* const* properties,
                           int32_t count) {
    // Damping is assumed until the scan finds no source, so each early return leaves the flag at
    // 1. A strain-dependent material counts even when both its coefficients are zero.
    dampingPresent = 1;
    if (dampingOption != 0 || anyDashpot) return;
    for (int32_t e = 0; e < count; ++e) {
        const ElasticPropertyValues* P = properties[e];
        if (!P) continue;
        if (P->stiffnessDamping > 1e-6 || P->massDamping > 1e-6 || isStrainDependentMaterial(P)) return;
    }
    dampingPresent = 0;
}

double computeElementStiffnessDampingCoefficient(const ElasticPropertyValues* P, const double* strains, int16_t points,
                                                 int16_t components,
                                                 double (*dampingCurve)(const ElasticPropertyValues*, double)) {
    if (!P) return 0.0;
    double coefficient = P->stiffnessDamping;
    if (!isStrainDependentMaterial(P) || points <= 0 || !strains) return coefficient;
    double sum = 0.0;
    for (int16_t p = 0; p < points; ++p) {
        const double* point = strains + (int64_t)p * components;
        if (P->elementTypeCode == 5) {
            // The start value lies below any real strain, so the first shear component replaces
            // it; solids therefore need more than three components per point. Two points with
            // largest shears 0.003 and 0.005 average to 0.004, and a curve value of 1.5 there
            // turns a coefficient of 0.02 into 0.03.
            double largest = -1e29;
            for (int16_t c = 3; c < 6 && c < components; ++c)
                if (point[c] > largest) largest = point[c];
            sum += largest;
        } else {
            sum += point[2];
        }
    }
    double average = sum / points;
    return dampingCurve ? coefficient * dampingCurve(P, average) : coefficient;
}
