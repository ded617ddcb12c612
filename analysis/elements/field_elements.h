// Conduction matrices of the heat elements (plane, axisymmetric, volume, line) and
// conductance matrices of the seepage elements and seepage interfaces: one DOF per
// node, the temperature or the total head. Conductivities and permeabilities act
// along the model axes.
#pragma once

#include <cstdint>

struct Element;
struct LibraryElement;
struct PropertySet;
struct SetElasticMatrices;

// Each returns the element's DOF count (its node count), or 0 when none was formed.
int16_t computeHeatConductionMatrix(LibraryElement* element);
int16_t computeAxisymmetricHeatConductionMatrix(LibraryElement* element);
int16_t computeLineHeatConductionMatrix(LibraryElement* element);
int16_t computeSeepageConductanceMatrix(LibraryElement* element);
int16_t computeAxisymmetricSeepageConductanceMatrix(LibraryElement* element);
int16_t computeSeepageInterfaceMatrix(LibraryElement* element);

// (kx, ky, kz) of a set; an isotropic set gives its first value three times.
void getFieldConductivities(const PropertySet* set, double k[3]);
// The factor of relation layer of the set at temperature x: 1 at or below 0, for sets
// without their temperature switch (option flag B) and for types that do not follow
// the temperature; else the relation's value. In nonlinear heat runs the conduction
// matrices scale the conductivities by layer 0 at each point's temperature of the last
// iteration (the line element at its nodes' mean), and the capacity of transient runs
// by layer 1, the specific heat's.
double getTemperatureFactor(const PropertySet* set, int16_t layer, double x);
// The set's conductivities (as getFieldConductivities) times the layer-0 factor at T.
void getTemperatureConductivities(const PropertySet* set, double T, double k[3]);
// The structural pass of a coupled heat-stress run whose heat part is nonlinear: a
// structural set with its "Thermal nonlinearity" box (option flag B) checked takes its
// modulus by relation layer 0 and its thermal expansion by layer 1 at the temperature
// rise over the reference (the nodes' fieldValueSum).
bool structuralSetFollowsTemperature(const PropertySet* set);
// The mean temperature rise of the element's nodes.
double getElementMeanTemperature(const Element* element);
// For such a set, the element's material matrices times the layer-0 factor at its mean
// rise, copied into scaled, which the element then uses; returns the factor (1, with
// nothing changed, otherwise). The caller puts the shared matrices back afterwards.
double scaleFieldConductivityMatrix(LibraryElement* element, const PropertySet* set, SetElasticMatrices* scaled);
// Convection over a boundary chain of the element (positions in its node list) with
// coefficient h, added to the packed matrix: segments of plane and axisymmetric
// elements, the face of a volume element; a shell of a 3-D model over its face, or
// along the line of one of its edges when alongEdge (per unit thickness, as it conducts).
void addConvectionMatrix(const LibraryElement* element, const int16_t* positions, int16_t count, double h,
                         bool alongEdge = false);
// A three-node side of a plane or axisymmetric element: which of the three is the end
// pair (order[0], order[2]) and which the middle (order[1]); then the integrals of
// Ni Nj and of Ni along the quadratic side (times 2 pi r in axisymmetric models).
void orderQuadraticSide(const double* const points[3], int16_t order[3]);
void integrateQuadraticSide(const double* const points[3], const int16_t order[3], bool axisymmetric,
                            double products[3][3], double integrals[3]);
// The element's capacity (heat capacity or storage) into packed, consistent or lumped by
// consistentCapacity (row sums; the diagonal scaled to the element's total where a row
// sum is not positive); returns its DOF count, 0 for elements without one.
int16_t computeFieldCapacityMatrix(LibraryElement* element, double* packed);
// Relative permeability of a point: 1 at saturated points and before the first heads
// of a step are known, a small factor above the phreatic line.
double getRelativePermeability(const LibraryElement* element, int16_t point);
// The conductance that ties the two faces of a seepage interface: 1000 times the
// largest directional permeability of all property sets.
extern double seepageInterfaceConductance;
void computeSeepageInterfaceConductance();
