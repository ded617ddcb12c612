#include "results/stress_point_pick.h"

#include "analysis/elements/integration_points.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/integration_scheme.h"
#include "geometry/point_in_shape.h"
#include "geometry/point_location.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/product_variants.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "results/result_windows.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

PickedStressPoint picked;

}  // namespace

PickedStressPoint& pickedStressPoint() { return picked; }

void resetPickedStressPoint() {
    picked = PickedStressPoint{};
    picked.integrationPoint = -1;
    const uint8_t families[8] = {0, 0, 1, 1, 1, 1, 1, 1};
    for (int k = 0; k < 8; ++k) picked.materialCompressionPositive[k] = families[k];
    picked.rangeOverModel = picked.rangeOverSteps = 1;
}

void forgetPickedStressPoint() {
    picked.element = nullptr;
    picked.propertySet = nullptr;
    picked.integrationPoint = -1;
    picked.face = nullptr;
    picked.nodeWeightsSet = 0;
}

int materialFamilyOf(int16_t code) {
    switch (code) {
    case materialVonMises: return 0;
    case materialTresca: return 1;
    case materialMohrCoulomb: return 2;
    case materialDruckerPrager: return 3;
    case materialCamClay: case materialModifiedCamClay: return 4;
    case materialHoekBrown: case materialHoekBrownExtended: return 5;
    case materialDuncanChang: return 6;
    case materialHyperelastic: return 7;
    default: return -1;
    }
}

bool getMaterialCompressionPositive(const PropertySet* set) {
    const int family = set ? materialFamilyOf(set->materialModel) : -1;
    return family >= 0 ? picked.materialCompressionPositive[family] != 0 : picked.compressionPositive != 0;
}

uint8_t toggleCompressionPositive() {
    if (!picked.element) {
        picked.compressionPositive = picked.compressionPositive ? 0 : 1;
        for (int family : {0, 1, 2, 3, 4, 5}) picked.materialCompressionPositive[family] ^= 1;
    } else if (picked.propertySet) {
        const int family = materialFamilyOf(picked.propertySet->materialModel);
        if (family >= 0) picked.materialCompressionPositive[family] ^= 1;
        else picked.compressionPositive = picked.compressionPositive ? 0 : 1;
        picked.compressionPositive = getMaterialCompressionPositive(picked.propertySet) ? 1 : 0;
    }
    return picked.compressionPositive;
}

bool isPlaneOrSolidStressElement(const PropertySet* set) {
    return set && (set->elementType == elementPlaneStress || set->elementType == elementPlaneStrain ||
                   set->elementType == elementAxisymmetric || set->elementType == elementSolid);
}

bool pickPlaneStressPoint(int32_t x, int32_t y, bool* changedSign) {
    const int32_t pixel[2] = {x, y};
    // Plane elements are found by the pixel among their nodes as the view shows them.
    projectAllNodesToScreen();
    const double screenPoint[3] = {(double)x, (double)y, 0.0};
    double point[3];
    windowPointToModel(pixel, point);
    point[2] = 0.0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element) continue;
        double natural[3] = {0, 0, 0};
        if (!locatePointInPlaneElement(element, screenPoint, natural)) continue;
        PropertySet* set = getPropertySetInCurrentStage(element);
        if (!isPlaneOrSolidStressElement(set)) return false;
        double shape[8];
        if (planeShapeValues(element->nodeCount, natural[0], natural[1], shape)) {
            for (int m = 0; m < 3; ++m) {
                point[m] = 0.0;
                for (int16_t k = 0; k < element->nodeCount; ++k) point[m] += shape[k] * element->nodes[k]->coordinates[m];
            }
        }
        picked.element = element;
        picked.propertySet = set;
        picked.face = nullptr;
        picked.nodeWeightsSet = 0;
        picked.screenPoint[0] = x, picked.screenPoint[1] = y;
        picked.integrationPoint = -1;
        const double pixelPoint[2] = {(double)x, (double)y};
        if (picked.integrationPointResults) {
            double at[3];
            picked.integrationPoint = findNearestIntegrationPoint(element, set, pixelPoint, at);
            if (picked.integrationPoint >= 0) {
                double screen[3];
                projectPointToScreen(at, screen, 2);
                picked.screenPoint[0] = (int32_t)screen[0], picked.screenPoint[1] = (int32_t)screen[1];
                for (int k = 0; k < 3; ++k) point[k] = at[k];
            }
        }
        for (int k = 0; k < 3; ++k) picked.naturalPoint[k] = natural[k], picked.modelPoint[k] = point[k];
        const uint8_t sign = getMaterialCompressionPositive(set) ? 1 : 0;
        if (changedSign) *changedSign = sign != picked.compressionPositive;
        picked.compressionPositive = sign;
        return true;
    }
    return false;
}

namespace {

// The first analysis element, in table order, whose nodes hold every node of the face.
Element* findElementHoldingFace(const Element* face) {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element || element == face || element->nodeCount < face->nodeCount) continue;
        int16_t held = 0;
        for (int16_t k = 0; k < face->nodeCount; ++k)
            held += std::find(element->nodes, element->nodes + element->nodeCount, face->nodes[k]) !=
                    element->nodes + element->nodeCount;
        if (held == face->nodeCount) return element;
    }
    return nullptr;
}

}  // namespace

namespace {

// The solid element becomes the picked point at model point `at` with its nodes' weights
// there; the integration point is chosen for this element, by the distance in the model:
// on screen the points behind the point fall on the ones in front of it.
void takeSolidStressPoint(Element* element, PropertySet* set, Element* face, const double* weights,
                          const double natural[3], const double at[3], int32_t x, int32_t y, bool* changedSign) {
    picked.element = element;
    picked.propertySet = set;
    picked.face = face;
    for (double& w : picked.nodeWeights) w = 0.0;
    for (int16_t k = 0; k < element->nodeCount && k < 27; ++k) picked.nodeWeights[k] = weights[k];
    picked.nodeWeightsSet = 1;
    for (int m = 0; m < 3; ++m) picked.naturalPoint[m] = natural[m], picked.modelPoint[m] = at[m];
    picked.screenPoint[0] = x, picked.screenPoint[1] = y;
    double point[3];
    picked.integrationPoint = findNearestSolidIntegrationPoint(element, set, at, point);
    if (picked.integrationPointResults && picked.integrationPoint >= 0) {
        double screen[3];
        projectPointToScreen(point, screen, 3);
        picked.screenPoint[0] = (int32_t)screen[0], picked.screenPoint[1] = (int32_t)screen[1];
        for (int m = 0; m < 3; ++m) picked.modelPoint[m] = point[m];
    }
    const uint8_t sign = getMaterialCompressionPositive(set) ? 1 : 0;
    if (changedSign) *changedSign = sign != picked.compressionPositive;
    picked.compressionPositive = sign;
}

}  // namespace

bool isSectionStressView() {
    return DisplayMode == displayContours && !clipSectionDiagramWindow && (crossPlanesCutContour() || clipPlaneCutsContour());
}

namespace {

// Area coordinates of p in the plane triangle (a, b, c); false for a degenerate one.
bool planeAreaCoordinates(const double* a, const double* b, const double* c, const double* p, double w[3]) {
    const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (std::fabs(det) < 1e-12) return false;
    w[1] = ((p[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (p[1] - a[1])) / det;
    w[2] = ((b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1])) / det;
    w[0] = 1.0 - w[1] - w[2];
    return true;
}

// Area coordinates of the model point p in the triangle (a, b, c), p in its plane.
bool modelAreaCoordinates(const double* a, const double* b, const double* c, const double* p, double w[3]) {
    double e1[3], e2[3], d[3];
    for (int m = 0; m < 3; ++m) e1[m] = b[m] - a[m], e2[m] = c[m] - a[m], d[m] = p[m] - a[m];
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const double g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2), det = g11 * g22 - g12 * g12;
    if (!(std::fabs(det) > 1e-24 * (g11 * g22 + 1e-300))) return false;
    w[1] = (dot(d, e1) * g22 - dot(d, e2) * g12) / det;
    w[2] = (dot(d, e2) * g11 - dot(d, e1) * g12) / det;
    w[0] = 1.0 - w[1] - w[2];
    return true;
}

// The point of a plane quadrilateral of the model (corners in order) under a window pixel,
// with its depth (greater nearer the viewer). A perspective view divides every point by its
// own distance from the eye, so area coordinates on the screen are not those in the model:
// the corner outside the triangle under the pixel, seen on the screen and known in the
// model, gives each vertex's divisor up to a common factor, and the screen's coordinates
// are divided by them. In a parallel view the divisors are equal.
bool quadPointAtPixel(const double corners[4][3], int32_t x, int32_t y, double point[3], double* depth) {
    double screen[4][3];
    for (int c = 0; c < 4; ++c) projectPointToScreen(corners[c], screen[c], 3);
    const double pixel[2] = {(double)x, (double)y};
    static const int halves[2][4] = {{0, 1, 2, 3}, {0, 2, 3, 1}};
    for (const auto& t : halves) {
        double w[3];
        if (!computeBarycentricCoordinates(screen[t[0]], screen[t[1]], screen[t[2]], pixel, w)) continue;
        double seen[3], known[3];
        if (planeAreaCoordinates(screen[t[0]], screen[t[1]], screen[t[2]], screen[t[3]], seen) &&
            modelAreaCoordinates(corners[t[0]], corners[t[1]], corners[t[2]], corners[t[3]], known)) {
            double divided[3], sum = 0.0;
            bool sound = true;
            for (int k = 0; k < 3 && sound; ++k) {
                // The divisor of vertex k is seen[k] / known[k], up to the common factor.
                sound = std::fabs(known[k]) > 1e-9 && seen[k] / known[k] > 0.0;
                if (sound) sum += divided[k] = w[k] * known[k] / seen[k];
            }
            if (sound && sum > 0.0)
                for (int k = 0; k < 3; ++k) w[k] = divided[k] / sum;
        }
        for (int m = 0; m < 3; ++m)
            point[m] = w[0] * corners[t[0]][m] + w[1] * corners[t[1]][m] + w[2] * corners[t[2]][m];
        double at[3];
        projectPointToScreen(point, at, 3);
        *depth = at[2];
        return true;
    }
    return false;
}

// The first solid element, in table order, holding the model point, and its natural
// coordinates there.
Element* findSolidHoldingPoint(const double point[3], double natural[3]) {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element || element->nodeCount > 27) continue;
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set || set->elementType != elementSolid) continue;
        if (locatePointInElementByModelCoordinates(element, point, natural)) return element;
    }
    return nullptr;
}

}  // namespace

bool sectionPointAtPixel(int32_t x, int32_t y, double point[3]) {
    // The cut faces: the clipping plane's quadrilateral, or the three cross planes' faces
    // round the octant taken away.
    double faces[3][4][3];
    int count = 0;
    if (crossPlanesCutContour()) {
        // For the view as it stands now.
        computeCrossPlaneFaces();
        for (int16_t k = 0; k < 3; ++k)
            if (isCrossPlaneShown(k)) std::copy(&CrossPlanes.crossPlaneFaces[k][0][0], &CrossPlanes.crossPlaneFaces[k][0][0] + 12,
                                                &faces[count++][0][0]);
    } else {
        std::copy(&clipPlaneCorners[0][0], &clipPlaneCorners[0][0] + 12, &faces[count++][0][0]);
    }
    bool found = false;
    double nearest = -1e300;
    for (int f = 0; f < count; ++f) {
        double at[3], depth = 0, natural[3];
        if (!quadPointAtPixel(faces[f], x, y, at, &depth) || depth <= nearest || !findSolidHoldingPoint(at, natural))
            continue;
        found = true, nearest = depth;
        std::copy(at, at + 3, point);
    }
    return found;
}

bool pickSectionStressPoint(int32_t x, int32_t y, bool* changedSign) {
    double at[3], natural[3];
    if (!sectionPointAtPixel(x, y, at)) return false;
    Element* element = findSolidHoldingPoint(at, natural);
    if (!element) return false;
    ShapeFunctionRecord record;
    if (!evaluateShapeFunctionsByType(elementSolid, element->nodeCount, natural, 1, &record)) return false;
    double weights[27];
    for (int16_t k = 0; k < element->nodeCount; ++k) weights[k] = record.entries[k][0];
    takeSolidStressPoint(element, getPropertySetInCurrentStage(element), nullptr, weights, natural, at, x, y, changedSign);
    return true;
}

bool pickSolidStressPoint(int32_t x, int32_t y, bool* changedSign) {
    projectAllNodesToScreen();
    // On a cut the click picks inside the model; off the cut the faces.
    if (isSectionStressView() && pickSectionStressPoint(x, y, changedSign)) return true;
    double hit[3] = {0, 0, 0};
    int32_t s = -1, e = -1;
    if (!findAnySurfaceElementAtPoint(PixelPoint{x, y}, hit, &s, &e) || s < 0 || e < 0) return false;
    Element* face = modelTables.surfaceMeshTable[s]->elements[e];
    if (!face || face->nodeCount > 8) return false;
    Element* element = findElementHoldingFace(face);
    if (!element || element->nodeCount > 27) return false;
    PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set || set->elementType != elementSolid) return false;
    double corners[8][3], natural[2] = {0, 0}, shape[8] = {};
    for (int16_t k = 0; k < face->nodeCount; ++k)
        for (int m = 0; m < 3; ++m) corners[k][m] = face->nodes[k]->coordinates[m];
    if (!findPlaneNaturalCoordinates(face->nodeCount, corners, hit, natural) ||
        !planeShapeValues(face->nodeCount, natural[0], natural[1], shape))
        return false;
    double weights[27] = {};
    for (int16_t k = 0; k < face->nodeCount; ++k) {
        const int16_t j = (int16_t)(std::find(element->nodes, element->nodes + element->nodeCount, face->nodes[k]) -
                                    element->nodes);
        weights[j] += shape[k];
    }
    const double faceNatural[3] = {natural[0], natural[1], 0.0};
    takeSolidStressPoint(element, set, face, weights, faceNatural, hit, x, y, changedSign);
    return true;
}

bool pickStressPointAtPixel(int32_t x, int32_t y, int32_t componentCount, bool* changedSign) {
    return componentCount == 6 ? pickSolidStressPoint(x, y, changedSign) : pickPlaneStressPoint(x, y, changedSign);
}

int16_t findNearestSolidIntegrationPoint(const Element* element, const PropertySet* set, const double point[3],
                                         double modelPoint[3]) {
    if (!element || !set) return -1;
    const int16_t count = element->integrationPointCount > 0 ? element->integrationPointCount
                                                            : getElementIntegrationScheme(element, element->nodeCount);
    if (count <= 0) return -1;
    const IntegrationPointTable kept = integrationPointTable;
    integrationPointTable.rulePointCount = count;
    fillIntegrationRule(element->nodeCount, elementSolid, fillRulePoints);
    const IntegrationPointTable rule = integrationPointTable;
    integrationPointTable = kept;
    int16_t best = -1;
    double nearest = 0;
    for (int16_t p = 0; p < std::min(rule.entryCount, count); ++p) {
        ShapeFunctionRecord record;
        if (!evaluateShapeFunctionsByType(elementSolid, element->nodeCount, rule.naturalCoordinates[p], 1, &record))
            return -1;
        double at[3] = {0, 0, 0};
        for (int m = 0; m < 3; ++m)
            for (int16_t k = 0; k < element->nodeCount; ++k) at[m] += record.entries[k][0] * element->nodes[k]->coordinates[m];
        const double d = (at[0] - point[0]) * (at[0] - point[0]) + (at[1] - point[1]) * (at[1] - point[1]) +
                         (at[2] - point[2]) * (at[2] - point[2]);
        if (best >= 0 && !(d < nearest)) continue;
        best = p, nearest = d;
        for (int m = 0; m < 3; ++m) modelPoint[m] = at[m];
    }
    return best;
}

int16_t findNearestIntegrationPoint(const Element* element, const PropertySet* set, const double pixel[2],
                                    double modelPoint[3]) {
    if (!element || !set || element->integrationPointCount <= 0) return -1;
    // The table is the element kernels' and their caches trust its last fill: it is put back.
    const IntegrationPointTable kept = integrationPointTable;
    integrationPointTable.rulePointCount = element->integrationPointCount;
    fillIntegrationRule(element->nodeCount, set->elementType, fillRulePoints);
    const IntegrationPointTable rule = integrationPointTable;
    integrationPointTable = kept;
    const int16_t count = std::min(rule.entryCount, element->integrationPointCount);
    int16_t best = -1;
    double nearest = 0;
    for (int16_t p = 0; p < count; ++p) {
        const double* natural = rule.naturalCoordinates[p];
        double shape[27] = {}, at[3] = {0, 0, 0}, screen[3];
        if (!planeShapeValues(element->nodeCount, natural[0], natural[1], shape)) return -1;
        for (int m = 0; m < 3; ++m)
            for (int16_t k = 0; k < element->nodeCount; ++k) at[m] += shape[k] * element->nodes[k]->coordinates[m];
        projectPointToScreen(at, screen, 2);
        const double d = (screen[0] - pixel[0]) * (screen[0] - pixel[0]) + (screen[1] - pixel[1]) * (screen[1] - pixel[1]);
        if (best >= 0 && !(d < nearest)) continue;
        best = p, nearest = d;
        for (int m = 0; m < 3; ++m) modelPoint[m] = at[m];
    }
    return best;
}

bool pickedIntegrationPointStress(const std::vector<std::vector<std::array<double, 6>>>& stepPoints,
                                  int32_t componentCount, double out[6]) {
    const Element* element = picked.element;
    if (!element || picked.integrationPoint < 0 || element->index < 0 || (size_t)element->index >= stepPoints.size())
        return false;
    const auto& rows = stepPoints[(size_t)element->index];
    if ((size_t)picked.integrationPoint >= rows.size()) return false;
    for (int c = 0; c < 6; ++c) out[c] = c < componentCount ? rows[(size_t)picked.integrationPoint][(size_t)c] : 0.0;
    return true;
}

namespace {

struct PickStepStresses {
    int32_t componentCount;
    std::vector<std::vector<std::array<double, 6>>> nodes;
    StepNodeStresses points;             // empty unless loaded for the step
};
PickStepStresses stepStresses = {3, {}, {}};

// Asked quietly: results of other runs hold no integration-point stresses.
bool holdsPointStresses() {
    return resultPointStresses < resultArea.resultDirectorySize && resultArea.resultDirectory[resultPointStresses] != 0;
}

// The sibling programs' stresses are components of their own, each at the list position
// the step's tensor slots give; the out-of-plane one they do not give stays 0.
bool loadImportedTensorStresses(int32_t n) {
    int32_t slots[3];
    if (!loadStepTensorSlots(slots)) return false;
    for (int32_t c = 0; c < n && c < 3; ++c) {
        int32_t count = 0;
        if (!loadResultComponent(slots[c], 0, 1, evaluateStoredComponent, &count)) return false;
        int32_t at = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (!element) continue;
            auto& nodes = stepStresses.nodes[(size_t)e];
            if (c == 0) nodes.assign((size_t)element->nodeCount, {0, 0, 0, 0, 0, 0});
            for (int16_t k = 0; k < element->nodeCount; ++k, ++at)
                if (at < count) nodes[(size_t)k][(size_t)c] = getResultValue(at);
        }
    }
    return true;
}

}  // namespace

bool prepareIntegrationPointStresses() {
    if (!holdsPointStresses()) return false;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (Element* element = modelTables.elementTable[e])
            element->integrationPointCount = getElementIntegrationScheme(element, element->nodeCount);
    return true;
}

// Values run component by component, then element by element, point by point.
bool loadIntegrationPointStresses(int32_t n, StepNodeStresses& rows) {
    rows.clear();
    if (!holdsPointStresses()) return false;
    int32_t count = 0, points = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (const Element* element = modelTables.elementTable[e]) points += element->integrationPointCount;
    if (points <= 0 || !loadResultComponent(resultPointStresses, 0, n, evaluateStoredComponent, &count)) return false;
    rows.assign((size_t)modelTables.elementCount, {});
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        rows[(size_t)e].assign((size_t)std::max<int16_t>(element->integrationPointCount, 0), {0, 0, 0, 0, 0, 0});
        for (auto& row : rows[(size_t)e]) {
            for (int32_t c = 0; c < n; ++c)
                if ((int64_t)c * points + at < count) row[(size_t)c] = getResultValue(c * points + at);
            ++at;
        }
    }
    return true;
}

bool loadPickStepPointStresses(int32_t n) { return loadIntegrationPointStresses(n, stepStresses.points); }

const StepNodeStresses& pickStepPointStresses() { return stepStresses.points; }

bool loadPickStepStresses(int32_t n) {
    stepStresses.componentCount = n;
    stepStresses.nodes.assign((size_t)modelTables.elementCount, {});
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (Element* element = modelTables.elementTable[e]) element->index = e;
    if (isGeotechnicalVariant()) return loadImportedTensorStresses(n);
    int32_t count = 0;
    if (!loadResultComponent(resultStresses, 0, n, evaluateStoredComponent, &count)) return false;
    const int32_t perComponent = count / n;
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        auto& nodes = stepStresses.nodes[(size_t)e];
        nodes.assign((size_t)element->nodeCount, {0, 0, 0, 0, 0, 0});
        for (int16_t k = 0; k < element->nodeCount; ++k, ++at) {
            if (at >= perComponent) continue;
            for (int32_t c = 0; c < n; ++c) nodes[(size_t)k][(size_t)c] = getResultValue(c * perComponent + at);
        }
    }
    return true;
}

const std::vector<std::vector<std::array<double, 6>>>& pickStepNodeStresses() { return stepStresses.nodes; }

void clearPickStepStresses() {
    stepStresses.nodes.clear();
    stepStresses.points.clear();
}

void computePickedPointStress(double out[6]) {
    if (picked.integrationPointResults &&
        pickedIntegrationPointStress(stepStresses.points, stepStresses.componentCount, out))
        return;
    interpolatePickedPointStress(stepStresses.nodes, stepStresses.componentCount, out);
}

void interpolatePickedPointStress(const std::vector<std::vector<std::array<double, 6>>>& stepNodes,
                                  int32_t componentCount, double out[6]) {
    for (int c = 0; c < 6; ++c) out[c] = 0.0;
    const Element* element = picked.element;
    if (!element || element->index < 0 || (size_t)element->index >= stepNodes.size()) return;
    const auto& nodes = stepNodes[(size_t)element->index];
    if (componentCount == 6 && picked.nodeWeightsSet) {
        for (size_t k = 0; k < nodes.size() && k < 27; ++k)
            for (int c = 0; c < componentCount; ++c) out[c] += picked.nodeWeights[k] * nodes[k][(size_t)c];
        return;
    }
    double shape[27] = {};
    const bool interpolated = componentCount != 6 &&
                              planeShapeValues(element->nodeCount, picked.naturalPoint[0], picked.naturalPoint[1], shape);
    for (size_t k = 0; k < nodes.size(); ++k) {
        const double w = interpolated ? shape[k] : 1.0 / (double)nodes.size();
        for (int c = 0; c < componentCount; ++c) out[c] += w * nodes[k][(size_t)c];
    }
}
