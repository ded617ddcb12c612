// Transverse shear forces of plates and shells from the gradients of the smoothed
// moments. Both equilibrium terms are taken (the twisting moment's as well): the
// shear of a plate whose moments vary in both directions needs them. Derivatives are
// taken at the element's own rule points and carried to the nodes with its
// extrapolation table; the thin 6- and 8-node forms, whose points belong to four
// sub-elements, are differentiated at the Gauss points of the whole element (3 or 2 x 2)
// and carried to the nodes linearly (bilinearly); the driver hands them moments fitted
// over the whole element through its sub-elements' values, since the displayed nodal
// means lie inside the element and would put the edge's shear inside too.
#include "analysis/recovery/surface_shear_recovery.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/plate_elements.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/elements/surface_frames.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

bool isCompositeThinForm(const PropertySet* set, int16_t nodes) {
    return isThinPlateOrShellProperty(set) && (nodes == 6 || nodes == 8);
}

bool extrapolateCompositeMomentsToNodes(int16_t nodes, const double* rows, int16_t first, double* out[3]) {
    if (nodes != 6 && nodes != 8) return false;
    int16_t total = integrationPointTable.rulePointCount, per = (int16_t)(total / 4);
    bool triangle = nodes == 6;
    int16_t functions = triangle ? 3 : 4;
    if (per <= 0 || 4 * per != total) return false;
    double positions[20][3];
    if (getFamilyNodePositions(elementShell, nodes, positions) != nodes) return false;
    positions[8][0] = positions[8][1] = positions[8][2] = 0.0;   // the quadrilateral's centre
    // One polynomial over the whole element through the points of its four sub-elements,
    // by least squares: bilinear through one point a sub-quadrilateral, serendipity
    // through more. The sub-triangles' moments are linear inside each, and that slope
    // does not converge (it left the edge shear some 12 % high however fine the mesh):
    // each sub-triangle gives its mean at its centroid, and one linear field goes
    // through the four.
    bool rich = per > 1 && !triangle;
    int16_t terms = triangle ? 3 : (rich ? 8 : 4);
    auto basis = [triangle, rich](double s, double t, double* p) {
        p[0] = 1.0, p[1] = s, p[2] = t;
        if (triangle) {
            if (rich) p[3] = s * s, p[4] = s * t, p[5] = t * t;
        } else {
            p[3] = s * t;
            if (rich) p[4] = s * s, p[5] = t * t, p[6] = s * s * t, p[7] = s * t * t;
        }
    };
    double a[8][8] = {}, b[3][8] = {};
    for (int16_t sub = 0; sub < 4; ++sub) {
        const int16_t* corners = triangle ? sixNodeSubTriangles[sub] : eightNodeSubQuadrilaterals[sub];
        for (int16_t j = 0; j < (triangle ? 1 : per); ++j) {
            double s = 0.0, t = 0.0, p[8], mean[3] = {};
            if (triangle) {
                for (int16_t i = 0; i < 3; ++i) s += positions[corners[i]][0] / 3.0, t += positions[corners[i]][1] / 3.0;
                for (int16_t q = 0; q < per; ++q)
                    for (int16_t k = 0; k < 3; ++k) mean[k] += rows[(size_t)(sub * per + q) * pointValueStride + first + k] / per;
            } else {
                const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[j];
                for (int16_t i = 0; i < functions; ++i)
                    s += record.entries[i][0] * positions[corners[i]][0], t += record.entries[i][0] * positions[corners[i]][1];
            }
            basis(s, t, p);
            const double* v = triangle ? mean : rows + (size_t)(sub * per + j) * pointValueStride + first;
            for (int16_t r = 0; r < terms; ++r) {
                for (int16_t c = 0; c < terms; ++c) a[r][c] += p[r] * p[c];
                for (int16_t k = 0; k < 3; ++k) b[k][r] += p[r] * v[k];
            }
        }
    }
    for (int16_t q = 0; q < terms; ++q) {
        int16_t pivot = q;
        for (int16_t r = q + 1; r < terms; ++r)
            if (std::fabs(a[r][q]) > std::fabs(a[pivot][q])) pivot = r;
        if (std::fabs(a[pivot][q]) < 1e-12) return false;
        for (int16_t c = 0; c < terms; ++c) std::swap(a[q][c], a[pivot][c]);
        for (int16_t k = 0; k < 3; ++k) std::swap(b[k][q], b[k][pivot]);
        for (int16_t r = 0; r < terms; ++r) {
            if (r == q) continue;
            double f = a[r][q] / a[q][q];
            for (int16_t c = 0; c < terms; ++c) a[r][c] -= f * a[q][c];
            for (int16_t k = 0; k < 3; ++k) b[k][r] -= f * b[k][q];
        }
    }
    for (int16_t i = 0; i < nodes; ++i) {
        double p[8];
        basis(positions[i][0], positions[i][1], p);
        for (int16_t k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (int16_t r = 0; r < terms; ++r) sum += p[r] * b[k][r] / a[r][r];
            out[k][i] = sum;
        }
    }
    return true;
}

namespace {

// Derivatives along the frame's first two axes at one natural point.
void differentiateAt(const LibraryElement* element, const double natural[3], int16_t column, double dx[20][27],
                     double dy[20][27]) {
    int16_t n = element->nodeCount;
    ShapeFunctionRecord record = {};
    if (!evaluateShapeFunctionsByType(elementShell, n, natural, 0, &record)) return;
    double g[2][3] = {};
    for (int16_t i = 0; i < n; ++i)
        for (int16_t k = 0; k < 3; ++k) {
            g[0][k] += record.entries[i][1] * element->nodes[i].coordinates[k];
            g[1][k] += record.entries[i][2] * element->nodes[i].coordinates[k];
        }
    // Plates lie in the model's x-y plane and keep their moments in its axes.
    double frame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (element->propertySet->elementType == elementShell) computeSurfaceFrameFromRecord(element, &record, frame);
    double G[2][2];
    for (int16_t r = 0; r < 2; ++r)
        for (int16_t c = 0; c < 2; ++c) G[r][c] = g[r][0] * frame[0][c] + g[r][1] * frame[1][c] + g[r][2] * frame[2][c];
    double det = G[0][0] * G[1][1] - G[0][1] * G[1][0];
    if (det == 0.0) return;
    for (int16_t i = 0; i < n; ++i) {
        double s = record.entries[i][1], t = record.entries[i][2];
        dx[i][column] = (G[1][1] * s - G[0][1] * t) / det;
        dy[i][column] = (-G[1][0] * s + G[0][0] * t) / det;
    }
}

// The whole element's Gauss points of the composite forms: the corners of the linear
// element drawn towards the centre c by lambda (1/2 for triangles, 1/sqrt 3 for quads).
constexpr double triangleCentre = 1.0 / 3.0, triangleShrink = 0.5, quadShrink = 0.57735026918962576;

void compositePoint(int16_t n, int16_t j, double point[3]) {
    const double tri3[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    const double quad4[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    bool triangle = n == 6;
    double c = triangle ? triangleCentre : 0.0, lambda = triangle ? triangleShrink : quadShrink;
    const double* corner = triangle ? tri3[j] : quad4[j];
    point[0] = c + lambda * (corner[0] - c), point[1] = c + lambda * (corner[1] - c), point[2] = 0.0;
}

// Node values of the composite forms from their Gauss points' values (stride pointValueStride).
void extrapolateCompositeToNodes(int16_t n, int16_t component, const double* rows, double* out) {
    double positions[20][3];
    int16_t count = getFamilyNodePositions(elementShell, n, positions);
    bool triangle = n == 6;
    double c = triangle ? triangleCentre : 0.0, lambda = triangle ? triangleShrink : quadShrink;
    for (int16_t i = 0; i < count; ++i) {
        double s = c + (positions[i][0] - c) / lambda, t = c + (positions[i][1] - c) / lambda, sum = 0.0;
        for (int16_t j = 0; j < (triangle ? 3 : 4); ++j)
            sum += (triangle ? evaluateTriangle3ShapeComponent(j, componentValue, s, t)
                             : evaluateQuad4ShapeComponent(j, componentValue, s, t)) *
                   rows[j * pointValueStride + component];
        out[i] = sum;
    }
}

// The 8-node forms with a 2 x 2 rule reach their nodes by bilinear extrapolation: it
// misses a moment's curvature by -M'' h^2 / 12 at the corners but by +M'' h^2 / 24 at the
// midsides, an error that alternates node to node and that the quadratic functions turn
// into a first-order error of the shear, largest on a clamped edge where M'' is largest.
// The corners' error is smooth, so each midside is taken from its edge's corners instead,
// the curvature along the edge read from the corners of the edges that continue it:
// Mm = (Ma + Mb) / 2 - M'' L^2 / 8. A linear field keeps its values.
class MidsideMoments {
public:
    MidsideMoments(const ElementNodeTable& A, int16_t first) : table(A), a(first) {
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (element->nodeCount != 8) continue;
            for (int16_t c = 0; c < 8; c += 2) {
                const Node* from = element->nodes[c];
                holder.emplace(from, std::make_pair(e, c));
                for (int16_t side : {-2, 2}) joined[from].push_back(element->nodes[(c + side + 8) % 8]);
            }
        }
    }
    // The element's three moments with its midsides evened; false when none could be.
    bool even(int32_t e, const double* given[3], double out[3][8]) const {
        const Element* element = modelTables.elementTable[e];
        bool any = false;
        for (int16_t k = 0; k < 3; ++k)
            for (int16_t i = 0; i < 8; ++i) out[k][i] = given[k][i];
        for (int16_t m = 1; m < 8; m += 2) {
            const Node *na = element->nodes[m - 1], *nb = element->nodes[(m + 1) % 8];
            double length = distance(na, nb);
            const Node* beyond[2] = {continuation(na, nb), continuation(nb, na)};
            double curvature[3] = {}, count = 0;
            for (int side = 0; side < 2; ++side) {
                const Node *mid = side == 0 ? na : nb, *far = side == 0 ? nb : na, *out = beyond[side];
                if (!out) continue;
                double d1 = distance(out, mid), d2 = length;
                for (int16_t k = 0; k < 3; ++k)
                    curvature[k] += 2.0 * ((value(far, k) - value(mid, k)) / d2 - (value(mid, k) - value(out, k)) / d1) / (d1 + d2);
                ++count;
            }
            if (count == 0) continue;
            for (int16_t k = 0; k < 3; ++k)
                out[k][m] = 0.5 * (given[k][m - 1] + given[k][(m + 1) % 8]) - curvature[k] / count * length * length / 8.0;
            any = true;
        }
        return any;
    }

private:
    static double distance(const Node* p, const Node* q) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k) d += (p->coordinates[k] - q->coordinates[k]) * (p->coordinates[k] - q->coordinates[k]);
        return std::sqrt(d);
    }
    // The corner joined to `at` that carries the line from `from` on, nearly straight.
    const Node* continuation(const Node* at, const Node* from) const {
        auto found = joined.find(at);
        if (found == joined.end()) return nullptr;
        double u[3], lu = distance(at, from);
        for (int k = 0; k < 3; ++k) u[k] = (at->coordinates[k] - from->coordinates[k]) / lu;
        const Node* best = nullptr;
        double straightest = 0.95;
        for (const Node* next : found->second) {
            double ln = distance(next, at), cosine = 0.0;
            if (ln == 0.0) continue;
            for (int k = 0; k < 3; ++k) cosine += u[k] * (next->coordinates[k] - at->coordinates[k]) / ln;
            if (cosine > straightest) straightest = cosine, best = next;
        }
        return best;
    }
    double value(const Node* node, int16_t k) const {
        auto found = holder.find(node);
        return elementNodeValues(table, (int16_t)(a + k), found->second.first)[found->second.second];
    }
    const ElementNodeTable& table;
    int16_t a;
    std::unordered_map<const Node*, std::pair<int32_t, int16_t>> holder;
    std::unordered_map<const Node*, std::vector<const Node*>> joined;
};

struct ShearSource {
    const ElementNodeTable* table;
    const std::vector<int32_t>* slotElement;
    const std::vector<uint8_t>* wrote;
};

double shearValue(int32_t component, int32_t index, bool* widens, void* context) {
    const ShearSource& s = *static_cast<const ShearSource*>(context);
    *widens = (*s.wrote)[(*s.slotElement)[index]] != 0;
    return s.table->components[component][index];
}

}  // namespace

int16_t computeShellPointShapeDerivatives(const LibraryElement* element, double dx[20][27], double dy[20][27]) {
    const PropertySet* set = element->propertySet;
    int16_t n = element->nodeCount;
    std::memset(dx, 0, sizeof(double) * 20 * 27);
    std::memset(dy, 0, sizeof(double) * 20 * 27);
    if (!set || n > 20) return 0;
    if (isCompositeThinForm(set, n)) {
        double positions[3];
        int16_t count = n == 6 ? 3 : 4;
        for (int16_t j = 0; j < count; ++j) {
            compositePoint(n, j, positions);
            differentiateAt(element, positions, j, dx, dy);
        }
        return count;
    }
    clearConstitutiveCache();
    prepareElementConstitutiveData(element, 1, 1);
    int16_t points = integrationPointTable.rulePointCount;
    if (points > extrapolationPointColumns) points = extrapolationPointColumns;
    for (int16_t j = 0; j < points; ++j) differentiateAt(element, integrationPointTable.naturalCoordinates[j], j, dx, dy);
    return points;
}

int32_t differentiateMomentsOverElements(const ElementNodeTable& A, ElementNodeTable* out, uint8_t* wrote) {
    int32_t elements = modelTables.elementCount, count = 0;
    double dx[20][27], dy[20][27];
    std::unique_ptr<MidsideMoments> midsides[2];   // plates' moments, shells'
    for (int32_t e = 0; e < elements; ++e) {
        wrote[e] = 0;
        Element* element = modelTables.elementTable[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set || !isPlateOrShellType(set->elementType) || isElementDestroyed(element) ||
            isUnassignedProperty(element, 1) || !isRecoveredSurfaceElement(set, element->nodeCount))
            continue;
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet) continue;
        int16_t a = set->elementType == elementPlate ? 0 : 5;
        if (a + 2 >= A.componentCount) continue;
        int16_t n = element->nodeCount;
        int16_t positions = computeShellPointShapeDerivatives(view, dx, dy);
        if (positions <= 0) continue;
        const double *mx = elementNodeValues(A, a, e), *my = elementNodeValues(A, (int16_t)(a + 1), e),
                     *mxy = elementNodeValues(A, (int16_t)(a + 2), e);
        double evened[3][8];
        if (n == 8 && positions == 4 && !isCompositeThinForm(set, n)) {
            if (!midsides[a == 0 ? 0 : 1]) midsides[a == 0 ? 0 : 1].reset(new MidsideMoments(A, a));
            const double* given[3] = {mx, my, mxy};
            if (midsides[a == 0 ? 0 : 1]->even(e, given, evened)) mx = evened[0], my = evened[1], mxy = evened[2];
        }
        double rows[extrapolationPointColumns * pointValueStride] = {};
        for (int16_t j = 0; j < positions; ++j) {
            double qx = 0.0, qy = 0.0;
            for (int16_t i = 0; i < n; ++i) {
                qx += mx[i] * dx[i][j] + mxy[i] * dy[i][j];
                qy += mxy[i] * dx[i][j] + my[i] * dy[i][j];
            }
            rows[j * pointValueStride] = qx;
            rows[j * pointValueStride + 1] = qy;
        }
        double* q[2] = {elementNodeValues(*out, 0, e), elementNodeValues(*out, 1, e)};
        for (int16_t c = 0; c < 2; ++c) {
            if (isCompositeThinForm(set, n)) extrapolateCompositeToNodes(n, c, rows, q[c]);
            else extrapolatePointValuesToNodes(n, c, rows, q[c]);
        }
        wrote[e] = 1;
        ++count;
    }
    clearConstitutiveCache();
    return count;
}

bool recoverTransverseShearFromMomentGradients(const ElementNodeTable& A) {
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind != elementPlate && kind != elementShell && !shellsInSolidModel) return true;
    ElementNodeTable out = allocateElementNodeTable(2);
    int32_t elements = modelTables.elementCount;
    std::vector<uint8_t> wrote(elements + 1, 0);
    differentiateMomentsOverElements(A, &out, wrote.data());
    smoothNodalValuesByGroup(&out, 2);

    bool written = true;
    if (isResultFileOpen()) {
        std::vector<int32_t> slotElement(elementNodeSlotCount + 1, 0);
        for (int32_t e = 0; e < elements; ++e)
            for (int32_t s = elementNodeSlotStart[e]; s < elementNodeSlotStart[e + 1]; ++s) slotElement[s] = e;
        ShearSource source = {&out, &slotElement, &wrote};
        written = writeResultGroupBlock(resultShellTransverseShear, 2, elementNodeSlotCount, 1, resultAtElementNodes,
                                        resultPrecisionOption != 0, false, shearValue, &source);
    }
    freeElementNodeTable(&out);
    return written;
}
