// Constitutive data of the current element: the 6 x 6 elastic (or conductivity) matrix
// of its property set, the one-entry cache that skips refilling the integration tables
// for consecutive elements of one kind, and the damping data the stiffness assemblies need.
#pragma once

#include <cstdint>

// The property-set values the constitutive matrix reads; each material value is stored
// for pore-pressure state 0 and state 1.
struct ElasticPropertyValues {
    int16_t elementTypeCode;      // 0 plane stress, 1 plane strain, 2 axisymmetric, 3 plate, 4 shell, 5 solid, ...
    int16_t materialModelCode;
    uint8_t isotropic;
    uint8_t plateShellOddVariant; // the plate and shell material variant with the odd layout
    uint8_t depthVariation;       // moduli vary with depth: the matrix is rebuilt for every element
    uint8_t porePressureSwitch;   // enables state 1
    double E1[2], E2[2], E3[2];
    double nu1[2], nu2[2], nu3[2];
    double G1[2], G2[2], G3[2];
    double thickness;
    double fluidUnitWeight[2];
    double k1[2], k2[2], k3[2];   // conductivities
    double stiffnessDamping;
    double massDamping;           // dry-state value
};

extern double constitutiveMatrix[6][6];
struct ConstitutiveCache {
    int16_t mode;
    int16_t nodeCount;
    int16_t elementTypeCode;
    uint8_t embedded;
};
extern ConstitutiveCache constitutiveCache;
extern const ElasticPropertyValues* elasticMatrixPropertySet;
extern int16_t preparedIntegrationPointCount;   // integration points of the prepared element
extern int16_t analysisFamilyForConstitutive;   // 0 structural, 2 heat, 3 seepage, 4 fluid
extern double fluidUnitWeight;                  // of the seepage run

// What the preparation asks of the element library and the property tables.
struct ConstitutiveDataSources {
    ElasticPropertyValues* (*propertyOf)(int32_t element);       // null: element without property
    int16_t (*porePressureStateOf)(int32_t element);              // 0 or 1
    bool (*hasNoIntegrationPoints)(int32_t element);              // special, cutoff or impermeable
    int16_t (*integrationSchemeOf)(int32_t element);              // point count setting of its shape
    int16_t (*nodeCountOf)(int32_t element);
    uint8_t (*embeddedOf)(int32_t element);
    void (*fillShapeTable)(int16_t nodeCount, int16_t elementTypeCode, int16_t mode);
    void (*buildExtrapolationWeights)(int32_t element);
    double (*applyDepthVariation)(int32_t element, const ElasticPropertyValues* values, int16_t modulus, double value);
};
extern ConstitutiveDataSources constitutiveDataSources;

void prepareElementConstitutiveData(int32_t element, int16_t mode, uint8_t plateOption);
void clearConstitutiveCache();
void buildElasticMatrix(int32_t element, const ElasticPropertyValues* values, int16_t stateIndex);
void buildIsotropicElasticMatrix(const ElasticPropertyValues* values, double E, double nu);
void fillElementIntegrationTables(int32_t element, const ElasticPropertyValues* values, int16_t mode, uint8_t plateOption);
// The fluid elements' reduced tables: the reduced point count and the shape table of mode 0.
void fillReducedIntegrationTables(int32_t element, int16_t spatialDimension);
// Reduced point count of fluid elements by spatial dimension, node count and the setting of that shape.
int16_t getReducedIntegrationPointCount(int16_t spatialDimension, int16_t nodeCount, int16_t shapeSetting);

// Damping of a dynamic run.
extern uint8_t dampingPresent;
bool isStrainDependentMaterial(const ElasticPropertyValues* values);
bool hasStrainDependentMaterials(const ElasticPropertyValues* const* elementProperties, int32_t elementCount);
void updateDampingPresence(int16_t dampingOption, bool anyDashpot, const ElasticPropertyValues* const* elementProperties,
                           int32_t elementCount);
// The stiffness damping coefficient, scaled for strain-dependent materials by the damping curve at
// the average point strain (solids: the largest shear component of each point, others: the third).
double computeElementStiffnessDampingCoefficient(const ElasticPropertyValues* values, const double* pointStrains,
                                                 int16_t pointCount, int16_t componentCount,
                                                 double (*dampingCurve)(const ElasticPropertyValues*, double));
