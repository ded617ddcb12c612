// The intermediates of one element's stiffness, kept while a teaching view shows
// the element: the continuum and line-element routines of the element library fill
// the record when teachingRecord points to one whose element is the element they compute.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

struct ElementTeachingRecord {
    uint8_t active;                 // the element's type has teaching tables
    const Element* element;
    int16_t elementType;
    int16_t nodeCount, dofPerNode, pointCount, strainCount;
    int16_t constitutiveSize, jacobianSize, naturalCount, elementDof;
    // DOFs of the internal (bubble) functions after the nodes' ones, in elementDof; the
    // stiffness shown is the sum over the points before they are condensed out.
    int16_t internalDof;
    int16_t strainRows, strainColumns;
    // Thick shells: the membrane rows of the translations are the strain matrix; the
    // thickness-linear strains of the rotations and the transverse shears follow.
    int16_t shearRows, shearColumns, bendingRows, bendingColumns;
    int16_t poissonCount;
    // Trusses and frames: the order of the local stiffness, the direction cosines of
    // the member axis and the rotation matrix (local rows, global columns).
    uint8_t lineElement;
    // Heat and seepage continua: one value per node, a gradient matrix of a row per
    // axis, the conductivities (or permeabilities) on the diagonal of the constitutive matrix.
    uint8_t fieldElement;
    int16_t localDof, directionCosineCount, rotationRows, rotationColumns;
    uint8_t showThickness, showArea, showTorsion, showIy, showIz, showAngle, showLength, showNodalForces;
    double modulus, poissonRatio, thickness;
    double area, torsionConstant, momentIy, momentIz, angle, length;
    std::vector<double> nodeCoordinates;      // nodeCount x 3
    std::vector<double> weights;              // per point
    std::vector<double> naturalCoordinates;   // per point, naturalCount
    std::vector<double> pointCoordinates;     // per point, 3
    std::vector<double> jacobianDeterminants; // per point
    std::vector<double> shapeValues;          // per point, nodeCount
    std::vector<double> naturalDerivatives;   // per point, naturalCount x nodeCount
    std::vector<double> cartesianDerivatives; // per point, naturalCount x nodeCount
    std::vector<double> jacobians, inverseJacobians;   // per point, jacobianSize squared
    std::vector<double> strainMatrices;       // per point, strainRows x strainColumns
    std::vector<double> shearMatrices;        // per point, shearRows x shearColumns
    std::vector<double> bendingMatrices;      // per point, bendingRows x bendingColumns
    std::vector<double> constitutiveMatrix;   // constitutiveSize squared
    std::vector<double> pointIntegrands;      // per point, elementDof squared
    std::vector<double> stiffnessMatrix;      // elementDof squared
    std::vector<double> directionCosines;     // directionCosineCount
    std::vector<double> rotationMatrix;       // rotationRows x rotationColumns
    std::vector<double> localStiffnessMatrix; // localDof squared
};

extern ElementTeachingRecord* teachingRecord;

struct LibraryElement;
// One integration point of a plane or solid element from the shape function table:
// weight, det J, natural and Cartesian coordinates, N and its derivatives, J and its
// inverse. cartesian: per node `stride` values, d/dx first.
void recordTeachingPointShape(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, const double J[3][3],
                              const double Jinv[3][3], double detJ, double weight, const double* cartesian,
                              int16_t stride);
// The same for a point of a sub-element of a composite element: the table's point
// `tablePoint` is the record's point p, the sub-element's node a the element's node
// positions[a].
void recordTeachingSubElementPoint(ElementTeachingRecord* r, const LibraryElement* element, int16_t tablePoint,
                                   int16_t p, const int16_t* positions, const double J[3][3], const double Jinv[3][3],
                                   double detJ, double weight, const double* cartesian, int16_t stride);

// The element matrix as assembled (packed), before any condensation, as the record's stiffness.
void recordAssembledStiffness(ElementTeachingRecord* r);

// The record of the element's set in the current stage, its arrays sized and zeroed;
// null when the element has no set. Inactive (no arrays) for the types without tables.
ElementTeachingRecord* createTeachingRecord(const Element* element);
void freeTeachingRecord();
