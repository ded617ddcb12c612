// Shape functions of every element family: values and natural derivatives at a
// natural point, by element type and node count; single components of the plane
// families; the optional bubble function of plate and shell analyses.
#pragma once

#include <cstdint>

struct LibraryElement;

// Entry i: node i's N, dN/ds, dN/dt, dN/du. With bubbleOption on, the plane
// families write the bubble into the entry after the last node.
struct ShapeFunctionRecord {
    double entries[20][4];
};

extern int16_t bubbleOption;    // 0 or 1

enum ShapeComponent : int16_t {
    componentValue = 0, componentDs, componentDt, componentDsDt, componentDs2, componentDt2
};

// Line families take s only and always write both columns.
ShapeFunctionRecord* evaluateLine2ShapeFunctions(const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateLine3ShapeFunctions(const double point[3], ShapeFunctionRecord* record);
// Plane families: values only when valuesOnly is 1 and the type is not a shell (4).
ShapeFunctionRecord* evaluateTriangle3ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                     ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateQuad4ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                 ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateTriangle6ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                     ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateQuad8ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                 ShapeFunctionRecord* record);
// Solid families.
ShapeFunctionRecord* evaluateTetra4ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateWedge6ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateHexa8ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateTetra10ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateWedge15ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateHexa20ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateWedge12ShapeFunctions(const double point[3], ShapeFunctionRecord* record);
ShapeFunctionRecord* evaluateHexa16ShapeFunctions(const double point[3], ShapeFunctionRecord* record);

// The family of an element type code and node count; null (record untouched) when
// the type has no isoparametric functions or the node count no family.
ShapeFunctionRecord* evaluateShapeFunctionsByType(int16_t elementType, int16_t nodeCount, const double point[3],
                                                  int16_t valuesOnly, ShapeFunctionRecord* record);
// The same for an element, by its set regardless of stage; nothing without a set.
void evaluateElementShapeFunctions(const LibraryElement* element, const double point[3], int16_t valuesOnly,
                                   ShapeFunctionRecord* record);
// The plane family of 3, 4, 6 or 8 nodes as element type 0; null for other counts.
ShapeFunctionRecord* evaluatePlaneShapeFunctionSet(int16_t nodeCount, const double point[3], int16_t valuesOnly,
                                                   ShapeFunctionRecord* record);

// One component of one node's function; the bubble's index (3, 4, 6, 8) is accepted.
// Components outside 0 to 5 give 0.
double evaluateTriangle3ShapeComponent(int16_t node, int16_t component, double s, double t);
double evaluateQuad4ShapeComponent(int16_t node, int16_t component, double s, double t);
double evaluateTriangle6ShapeComponent(int16_t node, int16_t component, double s, double t);
double evaluateQuad8ShapeComponent(int16_t node, int16_t component, double s, double t);
// values[i] for every node of a 3-, 4-, 6- or 8-node element (the bubble excluded).
void evaluatePlaneShapeComponent(const LibraryElement* element, int16_t component, double s, double t,
                                 double* values);

// Natural position (s, t) of node `node` of the plane family of 3, 4, 6 or 8 nodes; false
// for another count or node.
bool planeNodeNaturalPosition(int16_t nodeCount, int16_t node, double natural[2]);
// Values N_i(s, t) of the plane family of 3, 4, 6 or 8 nodes (no bubble); false otherwise.
bool planeShapeValues(int16_t nodeCount, double s, double t, double* values);
// The inverse isoparametric map of a face of 3, 4, 6 or 8 nodes (`nodes` its node
// coordinates in element order): the natural point whose image sum N_i x_i lies nearest
// to `point` (for a point on the face, the image is the point itself). False for another
// node count, a degenerate face or no convergence; `natural` is then left alone.
bool findPlaneNaturalCoordinates(int16_t nodeCount, const double (*nodes)[3], const double point[3], double natural[2]);
