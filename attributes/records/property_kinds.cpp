// Property kind predicates: direct comparisons of element type codes. The
// line-element rule comes first, then the stage-aware lookup, then the codes.
#include "attributes/records/property_kinds.h"

#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/analysis_kind.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"

namespace {

// Tells what kind of element a property set describes, and the same for the set an object uses.
// The tests on a set compare its element type or, for a few, its material model, section or the
// analysis kind; the tests on an object fetch its set through lookUp and mostly hand it on to
// them. A missing set counts as elementNone and fits no kind; only the two tests for unassigned
// objects accept it. Nothing is stored here, but the answers depend on the product variant, the
// model kind and the stage, so they should not be kept across a change of these.
int16_t typeOf(const PropertySet* set) { return set ? set->elementType : elementNone; }

// The set's type answers the code predicate; false for a missing set.
bool typeIs(const PropertySet* set, bool (*predicate)(ElementTypeCode)) { return set && predicate(set->elementType); }

// The second argument is a yes or no switch, not a stage number: any nonzero value asks for the
// set in the current stage, zero for the object's own set. The callers treat the result as
// possibly null.
const PropertySet* lookUp(const Element* object, uint8_t currentStage) {
    return currentStage ? getPropertySetInCurrentStage(object) : getPropertySetOfObject(object);
}

// Object predicates that are false in line-element models look nothing up there.
bool notInLineModels() { return !isLineElementModel(); }

}  // namespace

bool isAreaElementPropertySet(const PropertySet* set) { return typeIs(set, isAreaElementType); }
bool isVolumeElementPropertySet(const PropertySet* set) { return typeIs(set, isVolumeElementType); }
bool isCurveElementPropertySet(const PropertySet* set) { return typeIs(set, isCurveElementType); }
bool isShellPropertySet(const PropertySet* set) { return typeOf(set) == elementShell; }
// The geotechnical variant knows only the three-dimensional trusses and frames.
bool isTrussOrFramePropertySet(const PropertySet* set) {
    // Compares with two codes in place of isTrussOrFrameType, so other codes which that predicate
    // accepts are refused in this variant.
    if (isGeotechnicalVariant()) return typeOf(set) == elementTruss3d || typeOf(set) == elementFrame3d;
    return typeIs(set, isTrussOrFrameType);
}
bool isImportedMemberPropertySet(const PropertySet* set) {
    // The type is first mapped by spaceMemberTypeOf, so a plane member counts if its mapped type
    // is a truss or frame, although isTrussOrFramePropertySet refuses it. The null test has to
    // precede the mapping, which reads the set.
    if (isGeotechnicalVariant()) return set && isTrussOrFrameType(spaceMemberTypeOf(set->elementType));
    return isTrussOrFramePropertySet(set);
}
bool isSectionedTrussOrFramePropertySet(const PropertySet* set) {
    // The first test is false for a null set, so the shape is read only from an existing one.
    // Shape 0 counts as a section; negative values do not.
    return isTrussOrFramePropertySet(set) && set->sectionShape >= 0;
}
bool is3dFramePropertySet(const PropertySet* set) { return typeOf(set) == elementFrame3d; }
bool isTaperedPropertySet(const PropertySet* set) {
    // Decided by the material model alone: the element type is not checked, so a caller that needs
    // a frame has to test for that too.
    return set && (set->materialModel == 25 || set->materialModel == 26);
}
bool isJointPropertySet(const PropertySet* set) { return typeOf(set) == elementJoint; }
bool isBeamInterfacePropertySet(const PropertySet* set) { return typeOf(set) == elementBeamInterface; }
bool isAxisymmetricShellPropertySet(const PropertySet* set) { return typeOf(set) == elementAxisymmetricShell; }
bool isInterfacePropertySet(const PropertySet* set) { return typeIs(set, isInterfaceType); }
bool isSurfaceInterfacePropertySet(const PropertySet* set) { return typeOf(set) == elementSurfaceInterface; }
bool isLineInterfacePropertySet(const PropertySet* set) { return typeOf(set) == elementLineInterface; }
bool isSlipBarPropertySet(const PropertySet* set) { return typeIs(set, isSlipType); }
bool isEmbeddedPropertySet(const PropertySet* set) { return typeIs(set, isEmbeddedType); }
bool testAnchorPropertySet(const PropertySet* set) { return typeOf(set) == elementAnchor; }
bool isCutoffPropertySet(const PropertySet* set) { return typeIs(set, isCutoffType); }
bool isImpermeablePropertySet(const PropertySet* set) { return typeOf(set) == elementImpermeable; }
bool isSpringPropertySet(const PropertySet* set) { return typeOf(set) == elementSpring; }
bool isHertzSpringPropertySet(const PropertySet* set) { return typeOf(set) == elementHertzSpring; }
bool isConsolidationContinuumPropertySet(const PropertySet* set) {
    // The type alone is not enough: the same set stops matching when the project is not a
    // geotechnical consolidation analysis.
    return typeIs(set, isThicknessFreeContinuumType) && isGeotechnicalConsolidation();
}
bool isCurveMemberPropertySet(const PropertySet* set) {
    // Uses the strict truss and frame rule, so in the geotechnical variant a plane member does not
    // count here, while isLineElementProperty accepts its object.
    return isTrussOrFramePropertySet(set) || isSlipBarPropertySet(set) || isEmbeddedPropertySet(set) ||
           testAnchorPropertySet(set);
}

bool isExcludedFromAnalysisType(int16_t type) {
    // In this variant cut-off types alone decide; the embedded, spring and impermeable tests below
    // apply to the other variants only.
    if (isGeotechnicalVariant()) return isCutoffType(type);
    return isEmbeddedType(type) || isSpringType(type) || type == elementImpermeable;
}

bool isAreaElementProperty(const Element* o, uint8_t s) { return isAreaElementPropertySet(lookUp(o, s)); }
bool isShellProperty(const Element* o, uint8_t s) { return isShellPropertySet(lookUp(o, s)); }
// An object's set also when a plane model's file was read with its members' plane twins.
bool isLineElementProperty(const Element* o, uint8_t s) { return isImportedMemberPropertySet(lookUp(o, s)); }
// Does not map plane members to their space types: in the geotechnical variant an object with a
// plane frame set is a line element but not a frame.
bool isFrameProperty(const Element* o, uint8_t s) {
    const PropertySet* set = lookUp(o, s);
    if (isGeotechnicalVariant()) return typeOf(set) == elementFrame3d;
    return typeIs(set, isFrameType);
}
// Takes no stage switch and always reads the object's own set, even if another one applies in the
// current stage.
bool isTaperedProperty(const Element* o) { return isTaperedPropertySet(getPropertySetOfObject(o)); }
bool isJointProperty(const Element* o, uint8_t s) { return isJointPropertySet(lookUp(o, s)); }
bool isBeamInterfaceProperty(const Element* o, uint8_t s) { return isBeamInterfacePropertySet(lookUp(o, s)); }
bool isAxisymmetricShellProperty(const Element* o, uint8_t s) {
    return isAxisymmetricShellPropertySet(lookUp(o, s));
}
bool isInterfaceProperty(const Element* o, uint8_t s) {
    // The model test has to stay on the left, as it is what keeps the lookup from running in
    // line-element models; the tests below follow the same pattern.
    return notInLineModels() && isInterfacePropertySet(lookUp(o, s));
}
bool isLineInterfaceProperty(const Element* o, uint8_t s) {
    return notInLineModels() && isLineInterfacePropertySet(lookUp(o, s));
}
bool isSlipBarProperty(const Element* o, uint8_t s) {
    return notInLineModels() && isSlipBarPropertySet(lookUp(o, s));
}
bool isEmbeddedProperty(const Element* o, uint8_t s) {
    return notInLineModels() && isEmbeddedPropertySet(lookUp(o, s));
}
bool isEmbeddedBarProperty(const Element* o, uint8_t s) {
    return notInLineModels() && typeOf(lookUp(o, s)) == elementEmbeddedBar;
}
bool isEmbeddedFrameProperty(const Element* o, uint8_t s) {
    return notInLineModels() && typeOf(lookUp(o, s)) == elementEmbeddedFrame;
}
bool testAnchorProperty(const Element* o, uint8_t s) {
    return notInLineModels() && testAnchorPropertySet(lookUp(o, s));
}
bool isCutoffProperty(const Element* o, uint8_t s) {
    return notInLineModels() && isCutoffPropertySet(lookUp(o, s));
}
bool isImpermeableProperty(const Element* o, uint8_t s) {
    return notInLineModels() && isImpermeablePropertySet(lookUp(o, s));
}
// The spring tests have no model test in front, so unlike the embedded or cut-off tests they can
// be true in line-element models.
bool isSpringProperty(const Element* o, uint8_t s) { return isSpringPropertySet(lookUp(o, s)); }
bool isHertzSpringProperty(const Element* o, uint8_t s) { return isHertzSpringPropertySet(lookUp(o, s)); }
bool isExcludedFromAnalysisProperty(const Element* o, uint8_t s) {
    if (!notInLineModels()) return false;
    const PropertySet* set = lookUp(o, s);
    return set && isExcludedFromAnalysisType(set->elementType);
}
bool isMemberSlipOrEmbeddedProperty(const Element* o, uint8_t s) {
    // In a line-element model the last two tests are false, so the answer is that of
    // isLineElementProperty. Each test makes its own lookup.
    return isLineElementProperty(o, s) || isSlipBarProperty(o, s) || isEmbeddedProperty(o, s);
}
bool isInterfaceOrSlipBarProperty(const Element* o, uint8_t s) {
    return isInterfaceProperty(o, s) || isSlipBarProperty(o, s);
}
bool isSpecialElementProperty(const Element* o, uint8_t s) {
    // In a line-element model only the first and the last test can be true: line elements and
    // axisymmetric shells.
    return isLineElementProperty(o, s) || isInterfaceProperty(o, s) || isSlipBarProperty(o, s) ||
           isEmbeddedProperty(o, s) || testAnchorProperty(o, s) || isAxisymmetricShellProperty(o, s);
}
bool isUnassignedProperty(const Element* o, uint8_t s) {
    // Line-element models never report an unassigned object, even if it has no set.
    if (!notInLineModels()) return false;
    const PropertySet* set = lookUp(o, s);
    // The placeholder is recognised by its address, not its contents, so a copy of it would count
    // as an assigned set.
    return !set || set == placeholderPropertySet;
}
bool isBarrierOrUnassignedProperty(const Element* o, uint8_t s) {
    if (!notInLineModels()) return false;
    const PropertySet* set = lookUp(o, s);
    // The order matters: the null test guards the read of the element type at the end.
    return !set || set == placeholderPropertySet || isBarrierType(set->elementType);
}
