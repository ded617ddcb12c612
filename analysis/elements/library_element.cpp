// Resolving what the element kernels compute from: one pass over the element's
// property links, so that the kernels read plain fields.
#include "analysis/elements/library_element.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/drivers/staged_construction.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"

void resolveLibraryElement(LibraryElement* element) {
    const Element* links = element->links;
    element->propertySet = getPropertySetInCurrentStage(links);
    element->objectPropertySet = getPropertySetOfObject(links);
    element->integrationPointCount = links ? getElementIntegrationScheme(links, element->nodeCount) : 0;
    // Members, slip bars, embedded members and the barriers integrate nothing; the
    // axisymmetric shell and the interfaces keep their rules.
    element->integrationSkipped = links && (isLineElementProperty(links, 1) || isSlipBarProperty(links, 1) ||
                                            isEmbeddedProperty(links, 1) || isCutoffProperty(links, 1) ||
                                            isImpermeableProperty(links, 1));
    // An element without a set of its own in this pass (the placeholder) has no DOFs: it
    // is skipped, not taken for an unknown element type.
    int16_t extra = 0;
    bool unassigned = !links || isUnassignedProperty(links, 1);
    element->dofPerNode = unassigned ? 0 : getElementDofPerNodeExtra(links, &extra);
    element->dofPerNodeExtra = extra;
    element->elasticMatrices = nullptr;
    element->stageRatios = getStageUnloadingRatios(links);
}

void resolveLibraryElement(LibraryElement* element, SetElasticMatrices* ownMatrices) {
    resolveLibraryElement(element);
    if (buildSetElasticMatrices(element->propertySet, ownMatrices)) element->elasticMatrices = ownMatrices;
}
