// Point location in elements by fixed sub-triangles and tetrahedra, and the depth of a
// point below the top surface of the model.
#include "geometry/point_location.h"

#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "geometry/point_in_shape.h"
#include "geometry/vector_math.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

enum class ElementClass { none, line, plane, solid };

// A property set decides by its element type, with elementAnalysisType standing for the active
// analysis kind; the shape code counts only when there is no set. With a set, a type that is
// neither area nor volume gives none, so line comes from shapes alone.
ElementClass classOf(const Element* element) {
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) {
        int8_t shape = element->shapeCode;
        if (shape == shapeLine2 || shape == shapeLine3) return ElementClass::line;
        // These range tests rely on the shape codes being ordered by class, so a new code must be
        // placed inside the range of its class.
        if (shape >= shapeTriangle3 && shape <= shapeQuad8) return ElementClass::plane;
        if (shape >= shapeTetra4 && shape <= shapeHexa20) return ElementClass::solid;
        return ElementClass::none;
    }
    int16_t type = set->elementType == elementAnalysisType ? analysisSettings.activeAnalysisKind : set->elementType;
    if (isAreaElementType(type)) return ElementClass::plane;
    if (isVolumeElementType(type)) return ElementClass::solid;
    return ElementClass::none;
}

// ---- Plane elements ------------------------------------------------------------------

const double quad4Natural[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// Nodes run round the outline, corner then mid-side; row 8 is the added centre that the split
// table refers to.
const double quad8Natural[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}};
const double triangle6Natural[6][2] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};

const int quad4Split[2][3] = {{0, 1, 2}, {0, 2, 3}};
// A quadrilateral whose corner 1 or 3 is reflex is cut along the other diagonal.
const int quad4OtherSplit[2][3] = {{1, 2, 3}, {1, 3, 0}};
const int triangle6Split[4][3] = {{0, 1, 5}, {1, 2, 3}, {5, 3, 4}, {1, 3, 5}};
const int quad8Split[8][3] = {{0, 1, 8}, {0, 8, 7}, {1, 2, 3}, {1, 3, 8}, {8, 3, 4}, {8, 4, 5}, {7, 8, 5}, {7, 5, 6}};

double signedArea(const double* a, const double* b, const double* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// Finds the sub-triangle that holds the point and interpolates the nodes' natural coordinates in
// it. On a false result with 3, 4, 6 or 8 nodes, natural still holds values extrapolated from the
// triangle itself or the nearest one; with another count it is left unwritten.
bool locateInPlaneNodes(const double (*x)[3], int32_t count, const double* point, double* natural) {
    double w[3];
    if (count == 3) {
        bool inside = computeBarycentricCoordinates(x[0], x[1], x[2], point, w);
        natural[0] = w[0], natural[1] = w[1], natural[2] = w[2];
        return inside;
    }
    const int(*split)[3];
    const double(*nat)[2];
    int32_t triangles;
    double corners[9][3];
    for (int32_t i = 0; i < count; ++i) corners[i][0] = x[i][0], corners[i][1] = x[i][1], corners[i][2] = 0.0;
    switch (count) {
    case 4: {
        double first = signedArea(x[0], x[1], x[2]), second = signedArea(x[0], x[2], x[3]);
        // Both halves turn the same way unless corner 1 or 3 is reflex. For (0,0), (4,0), (4,4),
        // (3,1) the doubled areas are 16 and -8, so the cut runs from corner 1 to corner 3.
        split = first * second > 0.0 ? quad4Split : quad4OtherSplit;
        nat = quad4Natural, triangles = 2;
        break;
    }
    case 6: split = triangle6Split, nat = triangle6Natural, triangles = 4; break;
    case 8:
        split = quad8Split, nat = quad8Natural, triangles = 8;
        for (int k = 0; k < 2; ++k) corners[8][k] = 0.25 * (x[1][k] + x[3][k] + x[5][k] + x[7][k]);
        break;
    default: return false;
    }
    double best = searchNone, bestWeights[3] = {0, 0, 0};
    int bestTriangle = -1;
    bool found = false;
    for (int32_t t = 0; t < triangles && !found; ++t) {
        const int* v = split[t];
        if (computeBarycentricCoordinates(corners[v[0]], corners[v[1]], corners[v[2]], point, w)) {
            found = true;
            bestTriangle = t;
            for (int k = 0; k < 3; ++k) bestWeights[k] = w[k];
            break;
        }
        // The sum of the negative weights measures how far outside the point lies: 1.2, -0.1 and
        // -0.1 give 0.2. A degenerate triangle's markers add up to 3.3e29 and rank behind ordinary
        // ones.
        double measure = 0.0;
        for (int k = 0; k < 3; ++k)
            if (w[k] < 0.0) measure -= w[k];
        if (measure < best) {
            best = measure, bestTriangle = t;
            for (int k = 0; k < 3; ++k) bestWeights[k] = w[k];
        }
    }
    // The result is linear within each triangle, so on curved or distorted elements it
    // approximates the inverse of the shape functions. On the unit square, (0.75,0.25) has weights
    // 0.25, 0.5 and 0.25 in triangle 0, 1, 2 and yields (0.5,-0.5).
    natural[0] = natural[1] = 0.0;
    if (bestTriangle >= 0)
        for (int k = 0; k < 3; ++k) {
            natural[0] += bestWeights[k] * nat[split[bestTriangle][k]][0];
            natural[1] += bestWeights[k] * nat[split[bestTriangle][k]][1];
        }
    // Six-node triangles use area coordinates, whose third value completes the sum to 1.
    natural[2] = count == 6 ? 1.0 - natural[0] - natural[1] : 0.0;
    return found;
}

// ---- Solid elements ------------------------------------------------------------------

struct SolidTable {
    // Also the index of the first added point: in the tetrahedra rows, indices below this name
    // element nodes and the others name added points in table order.
    int32_t nodes;
    const double (*natural)[3];
    const int (*added)[2];      // added points as midpoints of two nodes
    int32_t addedCount;
    const int (*tetrahedra)[4];
    int32_t tetrahedronCount;
};

// The first three volume coordinates; the last corner is all zeros because its own coordinate is
// the one left out.
const double tetra4Natural[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
// Two area coordinates across the triangle, then -1 to 1 along the axis.
const double wedge6Natural[6][3] = {{1, 0, -1}, {0, 1, -1}, {0, 0, -1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}};
const double hexa8Natural[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const double tetra10Natural[10][3] = {{1, 0, 0},     {0.5, 0.5, 0}, {0, 1, 0},     {0, 0.5, 0.5}, {0, 0, 1},
                                      {0.5, 0, 0.5}, {0.5, 0, 0},   {0, 0.5, 0},   {0, 0, 0.5},   {0, 0, 0}};
const double wedge15Natural[15][3] = {{1, 0, -1}, {0.5, 0.5, -1}, {0, 1, -1}, {0, 0.5, -1}, {0, 0, -1},
                                      {0.5, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1},
                                      {0.5, 0.5, 1}, {0, 1, 1}, {0, 0.5, 1}, {0, 0, 1}, {0.5, 0, 1}};
const double hexa20Natural[20][3] = {
    {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1}, {-1, 0, -1},
    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}, {-1, -1, 1}, {0, -1, 1}, {1, -1, 1}, {1, 0, 1},
    {1, 1, 1},    {0, 1, 1},   {-1, 1, 1},  {-1, 0, 1}};

const int tetra4Split[1][4] = {{0, 1, 2, 3}};
const int wedge6Split[3][4] = {{0, 1, 2, 4}, {0, 2, 3, 4}, {2, 3, 4, 5}};
// Two complete divisions of five tetrahedra each, with cores 0, 5, 2, 7 and 1, 6, 3, 4. Together
// they cut each face along both diagonals, which matters when faces are warped. They cover the
// element twice, so their volumes must not be summed as the element's volume.
const int hexa8Split[10][4] = {{0, 2, 5, 1}, {0, 5, 2, 7}, {0, 5, 7, 4}, {2, 5, 6, 7}, {0, 2, 3, 7},
                               {0, 1, 3, 4}, {1, 4, 5, 6}, {1, 3, 6, 2}, {1, 6, 3, 4}, {3, 4, 6, 7}};
// Four tetrahedra take the corners; the octahedron left between the mid-side nodes is cut into
// four around its diagonal 3-6.
const int tetra10Split[8][4] = {{0, 1, 5, 6}, {1, 2, 3, 7}, {3, 4, 5, 8}, {1, 3, 5, 6},
                                {3, 5, 6, 8}, {1, 3, 6, 7}, {3, 7, 8, 6}, {6, 7, 8, 9}};
// Points 15, 16 and 17: the centres of the three quadrilateral faces, taken between mid-height
// nodes.
const int wedge15Added[3][2] = {{6, 7}, {7, 8}, {8, 6}};
const int wedge15Split[24][4] = {
    {3, 4, 5, 8},    {5, 16, 8, 17},  {3, 8, 5, 16},   {0, 1, 5, 6},    {1, 15, 5, 6},   {5, 6, 15, 17},
    {1, 2, 3, 7},    {1, 7, 3, 16},   {1, 7, 16, 15},  {8, 17, 16, 14}, {12, 8, 16, 14}, {8, 14, 12, 13},
    {6, 15, 17, 14}, {6, 15, 14, 10}, {6, 10, 14, 9},  {7, 16, 15, 10}, {7, 16, 10, 12}, {7, 12, 10, 11},
    {1, 3, 5, 16},   {1, 16, 5, 15},  {5, 15, 16, 17}, {15, 16, 17, 14}, {14, 15, 16, 10}, {10, 16, 14, 12}};
// Points 20 to 26. Point 25, midway between nodes 8 and 10, is the element's centre and the rest
// are face centres. Order matters, since the split rows use these indices.
const int hexa20Added[7][2] = {{3, 7}, {8, 9}, {9, 10}, {10, 11}, {11, 8}, {8, 10}, {15, 19}};
const int hexa20Split[40][4] = {
    {0, 1, 7, 8},     {1, 25, 8, 21},   {1, 20, 7, 25},   {7, 8, 25, 24},   {1, 8, 25, 7},    {1, 2, 3, 9},
    {1, 3, 25, 9},    {3, 25, 9, 22},   {1, 9, 25, 21},   {1, 25, 3, 20},   {5, 7, 20, 25},   {5, 11, 7, 25},
    {5, 11, 25, 23},  {7, 25, 11, 24},  {5, 7, 11, 6},    {3, 5, 20, 25},   {3, 10, 25, 22},  {3, 4, 5, 10},
    {5, 25, 10, 23},  {3, 25, 10, 5},   {8, 21, 25, 13},  {8, 25, 19, 13},  {13, 25, 19, 26}, {8, 13, 19, 12},
    {8, 19, 25, 24},  {9, 25, 21, 13},  {9, 15, 13, 14},  {9, 22, 25, 15},  {13, 15, 25, 26}, {9, 13, 15, 25},
    {11, 24, 25, 19}, {17, 19, 25, 26}, {11, 25, 23, 17}, {11, 19, 17, 18}, {17, 25, 19, 11}, {10, 25, 22, 15},
    {10, 17, 25, 15}, {10, 17, 15, 16}, {15, 17, 25, 26}, {10, 25, 17, 23}};

bool solidTableOf(int32_t nodes, SolidTable* table) {
    switch (nodes) {
    case 4: *table = {4, tetra4Natural, nullptr, 0, tetra4Split, 1}; return true;
    case 6: *table = {6, wedge6Natural, nullptr, 0, wedge6Split, 3}; return true;
    case 8: *table = {8, hexa8Natural, nullptr, 0, hexa8Split, 10}; return true;
    case 10: *table = {10, tetra10Natural, nullptr, 0, tetra10Split, 8}; return true;
    case 15: *table = {15, wedge15Natural, wedge15Added, 3, wedge15Split, 24}; return true;
    case 20: *table = {20, hexa20Natural, hexa20Added, 7, hexa20Split, 40}; return true;
    default: return false;
    }
}


}  // namespace

// Gives each tetrahedron corner both its place and its natural coordinates, so a caller can go
// from one to the other with the same weights. The array needs room for 40 rows, the hexa20 case;
// a null element or unsupported node count gives a count of 0.
void splitSolidElementIntoTetrahedra(const Element* element, TetrahedronCorner (*tetrahedra)[4], int32_t* count) {
    SolidTable table;
    *count = 0;
    if (!element || !solidTableOf(element->nodeCount, &table)) return;
    // Node points, then the added midpoints, in current and natural coordinates.
    TetrahedronCorner points[27];
    for (int32_t i = 0; i < table.nodes; ++i) {
        copyCoordinates(element->nodes[i]->screenCoordinates, points[i].coordinates);
        copyCoordinates(table.natural[i], points[i].natural);
    }
    for (int32_t a = 0; a < table.addedCount; ++a) {
        const TetrahedronCorner& p = points[table.added[a][0]];
        const TetrahedronCorner& q = points[table.added[a][1]];
        TetrahedronCorner& mid = points[table.nodes + a];
        for (int k = 0; k < 3; ++k) {
            mid.coordinates[k] = 0.5 * (p.coordinates[k] + q.coordinates[k]);
            mid.natural[k] = 0.5 * (p.natural[k] + q.natural[k]);
        }
    }
    for (int32_t t = 0; t < table.tetrahedronCount; ++t)
        for (int k = 0; k < 4; ++k) tetrahedra[t][k] = points[table.tetrahedra[t][k]];
    *count = table.tetrahedronCount;
}

// Returns at the first tetrahedron that holds the point. On a false result natural keeps
// searchNone, unless nearest is set and the element could be split: then it holds an estimate from
// the best-ranked tetrahedron.
bool locatePointInSolidElement(const Element* element, const double* point, double* natural, bool nearest) {
    natural[0] = natural[1] = natural[2] = searchNone;
    TetrahedronCorner tetrahedra[solidTetrahedronLimit][4];
    int32_t count = 0;
    splitSolidElementIntoTetrahedra(element, tetrahedra, &count);
    double best = searchNone;
    for (int32_t t = 0; t < count; ++t) {
        double corners[4][3], w[4];
        for (int k = 0; k < 4; ++k) copyCoordinates(tetrahedra[t][k].coordinates, corners[k]);
        int16_t result = locatePointInTetrahedron(corners, point, w);
        // Writes straight into natural, so each better candidate replaces the one before it.
        auto weighted = [&](const double* weights) {
            for (int c = 0; c < 3; ++c) {
                natural[c] = 0.0;
                for (int k = 0; k < 4; ++k) natural[c] += weights[k] * tetrahedra[t][k].natural[c];
            }
        };
        if (result == 1) {
            weighted(w);
            return true;
        }
        if (!nearest) continue;
        if (result == 0) {
            // A degenerate tetrahedron has no weights to rank, so its centroid serves as a rough
            // place only until another has been ranked.
            if (best > 9e28) {
                const double quarter[4] = {0.25, 0.25, 0.25, 0.25};
                weighted(quarter);
            }
            continue;
        }
        double measure = -searchNone;
        for (int k = 0; k < 4; ++k) {
            // How far a weight leaves the range 0 to 1; the largest of the four ranks the
            // tetrahedron. Weights 2, 1, 1 and 1 give 1.
            double excess = w[k] <= 0.0 ? -w[k] : w[k] >= 1.0 ? w[k] - 1.0 : 0.0;
            if (excess > measure) measure = excess;
        }
        if (measure < best) {
            best = measure;
            weighted(w);
        }
    }
    return false;
}

bool locatePointInPlaneNodes(const double (*nodes)[3], int32_t count, const double* point, double* natural) {
    return locateInPlaneNodes(nodes, count, point, natural);
}

bool locatePointInPlaneElement(const Element* element, const double* point, double* natural) {
    // The node limit protects the fixed array below.
    if (!element || element->nodeCount > 8) return false;
    double x[8][3];
    for (int32_t i = 0; i < element->nodeCount; ++i) copyCoordinates(element->nodes[i]->screenCoordinates, x[i]);
    return locateInPlaneNodes(x, element->nodeCount, point, natural);
}

bool locateCursorInPlaneElement(const Element* element, double* natural) {
    // The pointer is a pixel position, comparable with the nodes because the element test reads
    // their screen coordinates.
    double pointer[3] = {(double)pickState.pointer[0], (double)pickState.pointer[1], 0.0};
    return locatePointInPlaneElement(element, pointer, natural);
}

// The nearest flag reaches solids only; plane elements leave their estimate in natural either way.
// Line elements and those without a class return false with natural untouched.
bool locatePointInElement(const Element* element, const double* point, double* natural, bool nearest) {
    if (!element) return false;
    switch (classOf(element)) {
    case ElementClass::plane: return locatePointInPlaneElement(element, point, natural);
    case ElementClass::solid: return locatePointInSolidElement(element, point, natural, nearest);
    default: return false;
    }
}

// The location routines read current coordinates, so the model ones are swapped in for the search
// and swapped back after it. A return added between the two loops would leave the nodes exchanged,
// and nothing else may read them meanwhile.
bool locatePointInElementByModelCoordinates(Element* element, const double* point, double* natural) {
    if (!element) return false;
    for (int32_t i = 0; i < element->nodeCount; ++i) swapModelAndCurrentCoordinates(element->nodes[i]);
    bool found = locatePointInElement(element, point, natural, true);
    for (int32_t i = 0; i < element->nodeCount; ++i) swapModelAndCurrentCoordinates(element->nodes[i]);
    return found;
}

// Reads the nodes' own coordinates, not the screen ones, and puts the height third in each corner.
// The caller provides room for 8 triangles; an unsupported node count returns 0.
int32_t splitElementIntoTriangles(const Element* element, double (*triangles)[3][3]) {
    static const int triangle3[1][3] = {{0, 1, 2}};
    static const int quad4[2][3] = {{0, 1, 2}, {0, 2, 3}};
    static const int triangle6[4][3] = {{0, 1, 5}, {1, 2, 3}, {3, 4, 5}, {1, 3, 5}};
    static const int quad8[8][3] = {{0, 1, 8}, {1, 2, 8}, {2, 3, 8}, {3, 4, 8}, {4, 5, 8}, {5, 6, 8}, {6, 7, 8}, {7, 0, 8}};
    const int(*split)[3];
    int32_t count;
    switch (element->nodeCount) {
    case 3: split = triangle3, count = 1; break;
    case 4: split = quad4, count = 2; break;
    case 6: split = triangle6, count = 4; break;
    case 8: split = quad8, count = 8; break;
    default: return 0;
    }
    // The plan axes come first in ascending order and the vertical last: vertical axis 1 gives 2,
    // 0, 1 and, after the swap, 0, 2, 1. spatialDepth must order its plan point the same way.
    int axes[3] = {(VerticalAxis + 1) % 3, (VerticalAxis + 2) % 3, VerticalAxis};
    if (axes[0] > axes[1]) std::swap(axes[0], axes[1]);
    double points[9][3];
    for (int32_t i = 0; i < element->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) points[i][k] = element->nodes[i]->coordinates[axes[k]];
    if (element->nodeCount == 8)
        for (int k = 0; k < 3; ++k) points[8][k] = 0.25 * (points[1][k] + points[3][k] + points[5][k] + points[7][k]);
    for (int32_t t = 0; t < count; ++t)
        for (int c = 0; c < 3; ++c) copyCoordinates(points[split[t][c]], triangles[t][c]);
    return count;
}

namespace {

double planeDepth(const double* point) {
    std::map<const Curve*, int32_t> counted;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; c < surface->curveCount; ++c) counted[surface->curves[c]]++;
    }
    double highest = -searchNone;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        auto found = counted.find(curve);
        // A curve used by two surfaces lies between them and cannot be the top; one used once or
        // not at all stays a candidate.
        if (found != counted.end() && found->second >= 2) continue;
        for (const Curve* s = curve; s; s = s->next) {
            // The buffer is shared, so it is emptied for each segment and read before the next one
            // is tessellated.
            CurvePointBuffer.pointCount = 0;
            tessellateCurve(s);
            for (int32_t i = 1; i < CurvePointBuffer.pointCount; ++i) {
                const double* a = CurvePointBuffer.points[i - 1];
                const double* b = CurvePointBuffer.points[i];
                if (point[0] < std::fmin(a[0], b[0]) || point[0] > std::fmax(a[0], b[0])) continue;
                double extent = std::fabs(b[0] - a[0]);
                // A vertical piece would divide by zero, so its upper end counts. Otherwise the
                // height is linear: from (0,2) to (4,4), x = 1 gives 2.5.
                double height = extent < 1e-15 ? std::fmax(a[1], b[1])
                                                : a[1] + (b[1] - a[1]) * (point[0] - a[0]) / (b[0] - a[0]);
                highest = std::fmax(highest, height);
            }
        }
    }
    // Positive below the top and negative above it. If no curve spans the point's x, highest is
    // still -searchNone and the result is a huge negative number that callers must expect.
    return highest - point[1];
}

double spatialDepth(const double* point) {
    std::map<const SurfaceMesh*, int32_t> counted;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t s = 0; s < volume->surfaceCount; ++s) counted[volume->surfaces[s]]++;
    }
    int axes[3] = {(VerticalAxis + 1) % 3, (VerticalAxis + 2) % 3, VerticalAxis};
    if (axes[0] > axes[1]) std::swap(axes[0], axes[1]);
    double plan[3] = {point[axes[0]], point[axes[1]], 0.0};
    double highest = -searchNone;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        auto found = counted.find(surface);
        // The same rule as for curves: a surface shared by two volumes is internal.
        if (found != counted.end() && found->second >= 2) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            double triangles[8][3][3], w[3];
            int32_t count = splitElementIntoTriangles(surface->elements[e], triangles);
            for (int32_t t = 0; t < count; ++t) {
                // Only the two plan coordinates enter this test; the third is the height
                // interpolated next.
                if (!computeBarycentricCoordinates(triangles[t][0], triangles[t][1], triangles[t][2], plan, w)) continue;
                double height = w[0] * triangles[t][0][2] + w[1] * triangles[t][1][2] + w[2] * triangles[t][2][2];
                highest = std::fmax(highest, height);
            }
        }
    }
    return highest - point[VerticalAxis];
}

}  // namespace

// In two dimensions height is y; otherwise it is the coordinate along VerticalAxis.
double computeDepthBelowTopSurface(const double* point) {
    return analysisSettings.analysisDimension == 2 ? planeDepth(point) : spatialDepth(point);
}
