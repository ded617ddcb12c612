// Pore pressures of seepage results and imported states, and seepage forces.
// LEAST: the water-table and depth sources of the structural load vector, and the
// coupled field blocks (77 and 80), are not read by the structural load vector yet.
#include "analysis/pore_pressures.h"

#include "analysis/field_time_stepping.h"
#include "analysis/integration_points.h"
#include "analysis/library_element.h"
#include "analysis/point_jacobians.h"
#include "analysis/element_preparation.h"
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>

// Turns heads into pore pressures, hands an imported list of pore pressures out to the elements,
// and adds seepage forces to the node loads. The list is held here as one flat array:
// setImportedPorePressures must fill it before distributeImportedPorePressures runs. Counting and
// handing out share one mesh walk, so the order of that walk decides which value belongs to which
// element node.
uint8_t initialPorePressuresImported = 0;
double* importedPorePressures = nullptr;
int32_t importedPorePressureCount = 0;

namespace {

// Visits volume meshes in a three-dimensional analysis and surface meshes otherwise. Null meshes
// are skipped, but a null element is passed on, so the visitor must test for it.
template <typename Visit>
void forEachMeshElement(Visit visit) {
    if (analysisSettings.analysisDimension == 3) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) visit(mesh->elements[e]);
        }
        return;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) visit(mesh->elements[e]);
    }
}

}  // namespace

// Takes a copy, so the caller keeps its array. The values must not lie in the array held here,
// which is freed before the copy. A count of 0 or less leaves no list.
void setImportedPorePressures(const double* values, int32_t count) {
    freeBlock(importedPorePressures);
    importedPorePressures = nullptr;
    importedPorePressureCount = count > 0 ? count : 0;
    if (count > 0) {
        importedPorePressures = allocateArray<double>(count);
        std::copy(values, values + count, importedPorePressures);
    }
}

double computePorePressureFromHead(const Node* node, double head) {
    // With head 12, elevation 4, reference level 0 and unit weight 10 the pressure is 80; above
    // the head it turns negative.
    return (head - node->coordinates[verticalAxis] + zeroHeadReferenceLevel) * fluidUnitWeight;
}

int32_t countElementNodeEntries() {
    int32_t count = 0;
    // A node shared by several elements counts once for each of them.
    forEachMeshElement([&](const Element* element) { count += element ? element->nodeCount : 0; });
    return count;
}

bool distributeImportedPorePressures() {
    if (!importedPorePressures || importedPorePressureCount <= 0) {
        reportNotice("Improperly defined imported porepressure data");
        return false;
    }
    // Checked before any element is changed, so a refused list leaves the elements as they were.
    if (importedPorePressureCount != countElementNodeEntries()) {
        reportNotice("Miss matching imported porepressure data");
        return false;
    }
    int32_t at = 0;
    forEachMeshElement([&](Element* element) {
        if (!element) return;
        // An array already there is reused and overwritten.
        if (!element->nodalPorePressures) element->nodalPorePressures = allocateArray<double>(element->nodeCount);
        for (int32_t k = 0; k < element->nodeCount; ++k) element->nodalPorePressures[k] = importedPorePressures[at++];
    });
    return true;
}

void addElementSeepageForces(Element* element, const double* gradient) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return;
    LibraryElement view{};
    LibraryNode nodes[27] = {};
    int16_t n = element->nodeCount;
    // The local node array holds 27 entries; larger elements get no forces.
    if (n > 27) return;
    for (int16_t k = 0; k < n; ++k) std::copy(element->nodes[k]->coordinates, element->nodes[k]->coordinates + 3, nodes[k].coordinates);
    view.nodeCount = n;
    view.nodes = nodes;
    // The view has its own copies of the coordinates, while the loads below go to the real
    // element's nodes.
    view.links = element;
    resolveLibraryElement(&view);
    prepareElementConstitutiveData(&view, 0, 1);
    int16_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        double J[3][3], Jinv[3][3];
        double d = evaluateIntegrationPoint(&view, p, J, Jinv) * integrationPointTable.weights[p];
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int16_t k = 0; k < n; ++k) {
            double w = fluidUnitWeight * record.entries[k][0] * d;
            // Adds to what the slots hold, against the gradient: w = 5 and a gradient of 0.4
            // change the load by -2. A second call for the same element would add the force again.
            for (int16_t j = 0; j < dimension; ++j) element->nodes[k]->loadSlots[j] -= w * gradient[j];
        }
    }
    clearConstitutiveCache();
}
