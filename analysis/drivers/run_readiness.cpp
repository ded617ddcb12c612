// Pre-run refusal of what the element library and the load conversion cannot take
// yet: run anyway, such elements would be left out of the matrix and such loads out
// of the load vector, and the run would end as solved with plainly wrong results.
#include "analysis/drivers/run_readiness.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/elements/embedded_members.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <cstdio>

namespace {

// The load kinds as the Load menu names them.
const char* loadKindName(int16_t kind) {
    static const char* const names[loadKindCount] = {
        "Nodal Force", "Point Force", "Uniform Force", "Trapeziform Force", "Parabolic Force", "Bilinear Force",
        "Partial Uniform Force", "Partial Trapeziform Force", "Nodal Moment", "Point Moment", "Uniform Moment",
        "Body Force", "Hydrastatic in X", "Hydrastatic in Y", "Hydrastatic in Z", "Self-straining", "Thermal Load",
        "Centrifugal Force"};
    return kind >= 0 && kind < loadKindCount ? names[kind] : "unknown";
}

bool refuseElementTypes() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const PropertySet* set = modelTables.elementTable[e]->propertySet;
        if (!set) continue;
        // The fluid-flow run serves its fluid elements and nothing else.
        bool served = isFluidAnalysis() ? isFluidType((ElementTypeCode)set->elementType) : hasElementRoutine(set->elementType);
        if (served) continue;
        char name[256];
        getElementTypeName(set->elementType, name);
        if (!name[0]) snprintf(name, sizeof name, "%d", (int)set->elementType);
        reportNoticeFormat("Elements of the type \"%s\" cannot be analysed in this version of the program yet. "
                           "The model is not solved.", name);
        return true;
    }
    return false;
}

// The element a member load's object stands for: the element, or a curve's first.
const PropertySet* memberLoadOwner(const LoadSet* set, const void* object) {
    const Element* element = nullptr;
    if (set->objectKind == loadObjectLineElements) element = static_cast<const Element*>(object);
    else if (auto* curve = static_cast<const Curve*>(object); curve && curve->lineElements)
        element = curve->lineElements[0];
    return element ? getPropertySetInCurrentStage(element) : nullptr;
}

// Trusses and frames take member loads as fixed-end forces, and anchors a prescribed strain
// in static runs, staged ones too; other line elements have no such routine yet.
bool isServedMemberLoad(const LoadSet* set, const void* object) {
    const PropertySet* owner = memberLoadOwner(set, object);
    if (!owner) return false;
    if (isTrussOrFrameType(owner->elementType)) return true;
    return set->loadKind == loadSelfStraining && owner->elementType == elementAnchor && !isDynamicStructural();
}

// An embedded member holds its prescribed strain or its temperature's expansion in
// linear static and dynamic runs, each load case its own, in iterated static ones of
// small displacements, staged or not, with a bond law or not, its prescribed strain in
// nonlinear dynamic ones, and bars in runs of large displacements, staged or not; frames
// in those do not carry it in the member's pieces yet, nor is a temperature followed in
// nonlinear dynamic runs. A temperature gradient would bend an embedded frame, which
// nothing holds yet.
bool isUnservedEmbeddedStrain(const LoadSet* set, const void* object) {
    bool thermal = set->loadKind == loadThermal;
    if ((set->loadKind != loadSelfStraining && !thermal) ||
        (set->objectKind != loadObjectLineElements && set->objectKind != loadObjectCurves))
        return false;
    const PropertySet* owner = memberLoadOwner(set, object);
    if (!owner || !isEmbeddedType(owner->elementType)) return false;
    if (thermal && (set->values[1] != 0.0 || set->values[2] != 0.0)) return true;
    return (isGeometricNonlinear() && owner->elementType != elementEmbeddedBar) || (thermal && isNonlinearDynamic());
}

bool refuseMemberLoads() {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set) continue;
        for (int32_t k = 0; k < set->objectCount; ++k) {
            bool unserved = isMemberLoadObject(set, set->objects[k]) ? !isServedMemberLoad(set, set->objects[k])
                                                                      : isUnservedEmbeddedStrain(set, set->objects[k]);
            if (!unserved) continue;
            reportNoticeFormat("Loads of the kind \"%s\" on members and line elements (load set \"%s\") cannot be "
                               "analysed in this version of the program yet. The model is not solved.",
                               loadKindName(set->loadKind), set->name);
            return true;
        }
    }
    return false;
}

// The embedded members' stiffness goes in through the host's continuum shape functions;
// a shell or membrane host of a spatial model has no such field across its thickness and
// takes rotations the bar would ignore, so its run would be unsound.
bool refuseSurfaceHostedEmbeddedBars() {
    if (analysisSettings.analysisDimension != 3) return false;
    if (embeddedBarsStale) buildAllEmbeddedBars();
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        for (int16_t s = 0; r && s < r->pieceCount; ++s) {
            if (!r->hosts[s] || isSolidShapeCode(r->hosts[s]->shapeCode)) continue;
            reportNotice("Embedded bars and frames inside shell or surface elements cannot be analysed in this "
                     "version of the program yet. The model is not solved.");
            return true;
        }
    }
    return false;
}

}  // namespace

bool checkModelBeforeRun() {
    return !refuseElementTypes() && !refuseMemberLoads() && !refuseSurfaceHostedEmbeddedBars();
}
