// Property kind predicates: direct comparisons of element type codes. The
// line-element rule comes first, then the stage-aware lookup, then the codes.
#include "attributes/property_kinds.h"

#include "attributes/property_set_records.h"
#include "model/model_records.h"
#include "model/analysis_kind.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"

#include <initializer_list>

namespace {

// A missing set becomes -1, which matches none of the codes compared below, so callers need no
// null test of their own.
int16_t typeOf(const PropertySet* set) { return set ? set->elementType : -1; }

bool typeIn(const PropertySet* set, std::initializer_list<int16_t> types) {
    if (!set) return false;
    for (int16_t type : types)
        if (set->elementType == type) return true;
    return false;
}

// A nonzero flag asks for the set in the current stage, zero for the object's own set. The result
// can be null, which the set predicates answer with false.
const PropertySet* lookUp(const Element* object, uint8_t currentStage) {
    return currentStage ? getPropertySetInCurrentStage(object) : getPropertySetOfObject(object);
}

// Object predicates that are false in line-element models look nothing up there.
bool notInLineModels() { return !isLineElementModel(); }

}  // namespace

bool isAreaElementPropertySet(const PropertySet* set) { return typeIn(set, {0, 1, 2, 3, 4, 10, 11, 13, 14}); }
bool isVolumeElementPropertySet(const PropertySet* set) { return typeIn(set, {5, 12, 15}); }
// This list is not the union of the member predicates: slip bar code 34 satisfies
// isCurveMemberPropertySet but is absent here.
bool isCurveElementPropertySet(const PropertySet* set) {
    return typeIn(set, {6, 7, 8, 9, 17, 18, 19, 20, 21, 22, 27, 37});
}
bool isShellPropertySet(const PropertySet* set) { return typeOf(set) == 4; }
// The geotechnical variant accepts only codes 7 and 9; elsewhere 6 and 8 count too. Predicates
// built on this one, such as the sectioned and curve member tests, change with the variant as
// well.
bool isTrussOrFramePropertySet(const PropertySet* set) {
    if (isGeotechnicalVariant()) return typeIn(set, {7, 9});
    return typeIn(set, {6, 7, 8, 9});
}
// A negative sectionShape means that no section shape applies. The null test is covered by the
// first condition, which must stay in front.
bool isSectionedTrussOrFramePropertySet(const PropertySet* set) {
    return isTrussOrFramePropertySet(set) && set->sectionShape >= 0;
}
bool is3dFramePropertySet(const PropertySet* set) { return typeOf(set) == 9; }
// Decided by the material model, not the element type, so it needs its own null check and says
// nothing about the kind of element.
bool isTaperedPropertySet(const PropertySet* set) {
    return set && (set->materialModel == 25 || set->materialModel == 26);
}
bool isJointPropertySet(const PropertySet* set) { return typeOf(set) == 35; }
bool isBeamInterfacePropertySet(const PropertySet* set) { return typeOf(set) == 36; }
bool isAxisymmetricShellPropertySet(const PropertySet* set) { return typeOf(set) == 22; }
// The joint (35) and beam interface (36) codes are included, so a set can satisfy this and one of
// the narrower predicates at once.
bool isInterfacePropertySet(const PropertySet* set) { return typeIn(set, {16, 23, 25, 26, 35, 36}); }
bool isSurfaceInterfacePropertySet(const PropertySet* set) { return typeOf(set) == 16; }
bool isLineInterfacePropertySet(const PropertySet* set) { return typeOf(set) == 25; }
bool isSlipBarPropertySet(const PropertySet* set) { return typeIn(set, {17, 34}); }
bool isEmbeddedPropertySet(const PropertySet* set) { return typeIn(set, {18, 19}); }
bool testAnchorPropertySet(const PropertySet* set) { return typeOf(set) == 20; }
bool isCutoffPropertySet(const PropertySet* set) { return typeIn(set, {24, 28}); }
bool isImpermeablePropertySet(const PropertySet* set) { return typeOf(set) == 29; }
bool isSpringPropertySet(const PropertySet* set) { return typeOf(set) == 27; }
bool isHertzSpringPropertySet(const PropertySet* set) { return typeOf(set) == 37; }
// Depends on the analysis as well as the set: the same set of type 1, 2 or 5 stops matching when
// the model is not a geotechnical consolidation.
bool isConsolidationContinuumPropertySet(const PropertySet* set) {
    return typeIn(set, {1, 2, 5}) && isGeotechnicalConsolidation();
}
bool isCurveMemberPropertySet(const PropertySet* set) {
    return isTrussOrFramePropertySet(set) || isSlipBarPropertySet(set) || isEmbeddedPropertySet(set) ||
           testAnchorPropertySet(set);
}

// The variants exclude separate groups with no code in common: 24 and 28 in the geotechnical one,
// 18, 19, 27, 29 and 37 elsewhere. Type 18 is therefore excluded in one and kept in the other.
bool isExcludedFromAnalysisType(int16_t type) {
    if (isGeotechnicalVariant()) return type == 24 || type == 28;
    return type == 18 || type == 19 || type == 27 || type == 29 || type == 37;
}

// The object forms find the set and pass it to the set predicate. Those without the
// notInLineModels test, like this one, can also be true in a line-element model.
bool isAreaElementProperty(const Element* o, uint8_t s) { return isAreaElementPropertySet(lookUp(o, s)); }
bool isShellProperty(const Element* o, uint8_t s) { return isShellPropertySet(lookUp(o, s)); }
bool isLineElementProperty(const Element* o, uint8_t s) { return isTrussOrFramePropertySet(lookUp(o, s)); }
// Narrower than isLineElementProperty: types 6 and 7 are left out, and type 8 counts only outside
// the geotechnical variant.
bool isFrameProperty(const Element* o, uint8_t s) {
    const PropertySet* set = lookUp(o, s);
    if (isGeotechnicalVariant()) return typeOf(set) == 9;
    return typeIn(set, {8, 9});
}
// Takes no stage flag and reads the object's own set, so a set that differs in the current stage
// is not seen.
bool isTaperedProperty(const Element* o) { return isTaperedPropertySet(getPropertySetOfObject(o)); }
// Not limited by the model kind, unlike isInterfaceProperty. In a line-element model an object of
// type 35 is a joint here but not an interface there.
bool isJointProperty(const Element* o, uint8_t s) { return isJointPropertySet(lookUp(o, s)); }
bool isBeamInterfaceProperty(const Element* o, uint8_t s) { return isBeamInterfacePropertySet(lookUp(o, s)); }
bool isAxisymmetricShellProperty(const Element* o, uint8_t s) {
    return isAxisymmetricShellPropertySet(lookUp(o, s));
}
// The model test comes first and short-circuits, so in line-element models the set is not looked
// up and the answer is false.
bool isInterfaceProperty(const Element* o, uint8_t s) {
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
// This and isEmbeddedFrameProperty split the two codes that isEmbeddedProperty accepts together:
// 18 here, 19 there.
bool isEmbeddedBarProperty(const Element* o, uint8_t s) {
    return notInLineModels() && typeOf(lookUp(o, s)) == 18;
}
bool isEmbeddedFrameProperty(const Element* o, uint8_t s) {
    return notInLineModels() && typeOf(lookUp(o, s)) == 19;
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
bool isSpringProperty(const Element* o, uint8_t s) { return isSpringPropertySet(lookUp(o, s)); }
bool isHertzSpringProperty(const Element* o, uint8_t s) { return isHertzSpringPropertySet(lookUp(o, s)); }
bool isExcludedFromAnalysisProperty(const Element* o, uint8_t s) {
    if (!notInLineModels()) return false;
    const PropertySet* set = lookUp(o, s);
    // An object without a set is not excluded; isUnassignedProperty is the test that reports it.
    return set && isExcludedFromAnalysisType(set->elementType);
}
// In a line-element model the last two tests are false, which leaves only the truss or frame test.
bool isMemberSlipOrEmbeddedProperty(const Element* o, uint8_t s) {
    return isLineElementProperty(o, s) || isSlipBarProperty(o, s) || isEmbeddedProperty(o, s);
}
bool isInterfaceOrSlipBarProperty(const Element* o, uint8_t s) {
    return isInterfaceProperty(o, s) || isSlipBarProperty(o, s);
}
// In line-element models only the first and last tests can succeed, as the four between them are
// false there.
bool isSpecialElementProperty(const Element* o, uint8_t s) {
    return isLineElementProperty(o, s) || isInterfaceProperty(o, s) || isSlipBarProperty(o, s) ||
           isEmbeddedProperty(o, s) || testAnchorProperty(o, s) || isAxisymmetricShellProperty(o, s);
}
bool isUnassignedProperty(const Element* o, uint8_t s) {
    if (!notInLineModels()) return false;
    const PropertySet* set = lookUp(o, s);
    // An object counts as unassigned with no set or with the shared placeholder, which is compared
    // by address and not by content.
    return !set || set == placeholderPropertySet;
}
bool isBarrierOrUnassignedProperty(const Element* o, uint8_t s) {
    if (!notInLineModels()) return false;
    const PropertySet* set = lookUp(o, s);
    // Adds the cutoff codes 24 and 28 and the impermeable code 29 to the unassigned case, reading
    // the set once for all of them.
    return !set || set == placeholderPropertySet || typeIn(set, {24, 28, 29});
}
